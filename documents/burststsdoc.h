// The raw wave document: the wave bursts of one data file inside a time
// window. The window is divided into burst slots, one per burst interval,
// each remembering where its burst starts in the file, so any burst is one
// seek away. The current burst is decoded into one burst record, processed
// on demand through the wave library, and handed to the views as series.
#pragma once

#include "documents/conttsdoc.h"
#include "documents/datasetsource.h"
#include "documents/mydocument.h"
#include "documents/waveseries.h"
#include "format/qmdatabuffer.h"
#include "records/viewsettings.h"
#include "records/waveprocparam.h"
#include "workspace/appstate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMemMapFile;

// The wave settings every wave document and view uses: the workspace
// document's, else a record of the program's own.
CWaveProcParam& GetWorkspaceWaveProcParam(AppState* app);

// The workspace's wave settings for a data file being loaded: the settings
// the configuration carries (on-board processing, or a processed file),
// set up on `burst`; else the end frequencies the sampling allows and the
// method and spectrum basis the instrument supports.
void PrepareWorkspaceWaveSettings(CWaveProcParam& settings, const CQmConf& conf, const CConfig& model,
                                  bool processedFile, CWaveDataEx& burst);

// A view of a wave document that makes its chart anew on request.
class WaveGraphView {
public:
    virtual ~WaveGraphView() = default;
    virtual void CreateGraph() = 0;
};

class CBurstTSDoc : public CMyDocument, public SettingsSheetTarget, public DataDocumentCommands {
public:
    static constexpr const char* kClassName = "CBurstTSDoc";
    // Each child frame stores its main view and three pane views.
    static constexpr int kViewsPerFrame = 4;
    static constexpr std::intptr_t kHintNewSeries = 1;
    enum BurstStep : int {
        kFirstBurst = -1,
        kStepBack = -2,
        kStepForward = -6,
        kLastBurst = -7,
    };

    CBurstTSDoc();
    ~CBurstTSDoc() override;

    const char* GetRuntimeClassName() const override { return kClassName; }
    bool OnNewDocument() override;
    void Serialize(fw::Archive& ar) override;

    // Asks every view of the document to make its chart anew.
    virtual void CreateViewGraphs();
    virtual void UpdateTitle();
    virtual CSystemTime GetFirstTime();
    virtual CSystemTime GetLastTime();
    virtual int ReadData() { return 0; }
    virtual float GetSeriesValue(int index, int type);
    virtual int ReadSpectrum(const std::vector<int>& types, const float** x, const float** values);
    virtual int ReadDirectionalSpectrum(int points, int spectrumType, double* scale, const float** x,
                                        const float** y, const float** values);
    virtual CFileInfo& GetFileInfo();

    // Fills the document from a data file; the window is written back with
    // the window actually used. False (the document as it was) when the file
    // cannot be mapped, its header is invalid or the span is under a second.
    bool OpenDataFile(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                      CSystemTime& windowStart, CSystemTime& windowEnd);

    int GetBurstInterval();
    double GetBurstIntervalDays() { return GetBurstInterval() / 86400.0; }
    int CountBursts();
    bool HasAst();
    bool IsNewestFamily();
    int GetBurstSampleCount();

    int GetBurstCount() const noexcept { return m_burstCount; }
    int GetCurrentBurst() const noexcept { return m_currentBurst; }
    // A slot or a step code; true when the requested slot lies at or beyond
    // the burst count. The slot is then clamped to the bursts.
    bool SetCurrentBurst(int code);
    // Decodes the burst that starts at the scanner's position: a burst
    // header (0x31, or one built from a 0x06 record) or a header-less 0x12
    // record starts it, its samples follow; the next start ends it.
    bool ReadBurst(CQmDataBuffer& scanner);
    bool LoadCurrentBurst();
    bool ProcessCurrentBurst();

    // The samples of the current burst: element (series k, row r) at
    // k x M + r; a classic instrument with AST interleaves an AST row after
    // every sample row. Returns the row count M, or 0.
    int ReadBurstSamples(const std::vector<int>& types, const double** x, const float** values);

    // Header series: one point per slot, element (series k, slot i) at
    // k x N + i; gaps hold -99999. Returns the burst count, or 0.
    int ReadHeaderSeries(int structureId, const std::vector<int>& types, const double** x, const float** values);

    // --- commands (the child frame routes them here; the processed document
    // adds none). The ids are those of the continuous documents.
    bool OnCommand(int id) override;
    bool GetCommandState(int id, DocumentCommandState& state) override;
    void OnSettings();
    void OnViewSettings();
    void OnStartProcessing();
    void OnShowDataGaps();

    // --- the settings sheets' view of the document
    CViewSettings& GetSheetViewSettings() override { return m_viewSettings; }
    std::string GetSheetTitle() const override { return GetTitle(); }
    bool IsWaveDocument() const override { return true; }
    void ReloadAfterSettings(std::intptr_t hint) override;

    void SetDataSetSource(DataSetSource* source) noexcept { m_dataSet.Set(source); }
    DataSetSource& GetDataSet();
    CViewSettings& GetViewSettings() noexcept { return m_viewSettings; }
    CWaveDataEx& GetBurst() noexcept { return *m_burst; }
    const std::vector<std::uint64_t>& GetBurstOffsets() const noexcept { return m_burstOffsets; }
    double GetSampleInterval() const noexcept { return m_sampleInterval; }
    int GetSamplesPerBurst() const noexcept { return m_samplesPerBurst; }
    const CSystemTime& GetWindowStart() const noexcept { return m_windowStart; }
    const CSystemTime& GetWindowEnd() const noexcept { return m_windowEnd; }

protected:
    void SetDocumentTitle(const std::string& title);
    WaveSeriesContext SeriesContext();
    // Maps `path` read-only; false (the out-of-memory mark set when memory
    // ran out) when it cannot be mapped.
    static bool MapDataFile(CMemMapFile& map, const std::string& path);
    // The record the scanner returned last, bounded by the scanner's position.
    static fw::Bytes LastScannedRecord(const CQmDataBuffer& scanner);
    // The main frame's progress bar (SetMainFrameProgress), when there is one.
    void SetMainFrameProgress(int percent);

    CViewSettings m_viewSettings;
    std::unique_ptr<CWaveDataEx> m_burst;
    CSystemTime m_windowStart;
    CSystemTime m_windowEnd;
    std::vector<std::uint64_t> m_burstOffsets;
    // The four re-used series buffers.
    std::vector<double> m_xDates;
    std::vector<float> m_xValues;
    std::vector<float> m_yValues;
    std::vector<float> m_values;
    std::int32_t m_burstCount = 0;
    std::int32_t m_currentBurst = 0;
    std::int32_t m_samplesPerBurst = 0;
    double m_sampleInterval = 1.0;

private:
    DataSetChoice m_dataSet;
    std::unique_ptr<CWaveProcParam> m_ownWaveProcParam;
};
