// The data document of a continuous current data set: the current profiles
// and sensor values of a data file within a time window, averaged into a
// time series (CGraphData) that the contour, time-series and profile views
// of its child frame draw. It also answers what the views, the child frame
// and the application ask about the data set, keeps the playback position,
// offers the document's commands and archives its title, placement and
// views into the workspace file.
#pragma once

#include "documents/datasetsource.h"
#include "documents/graphdata.h"
#include "documents/mydocument.h"
#include "platform/progress.h"
#include "records/profiledata.h"
#include "records/sensordata.h"
#include "records/viewsettings.h"
#include "workspace/appstate.h"

#include <cstdint>
#include <memory>
#include <string>

// A view that carries the default time-series graph of a continuous
// document (the time-series pane view).
class DefaultGraphView {
public:
    virtual ~DefaultGraphView() = default;
    virtual void CreateDefaultGraph() = 0;
};

// The commands of the continuous documents.
namespace ContTSCommand {
inline constexpr int kSettings = 32876;          // "&Settings..."
inline constexpr int kViewSettings = 32908;      // "&View Settings..."
inline constexpr int kStart = 32862;             // "S&tart"
inline constexpr int kInitialProcessing = 32884; // "Initial data processing"
inline constexpr int kShowDataGaps = 33127;      // "Show data gaps"
} // namespace ContTSCommand

struct DocumentCommandState {
    bool enabled = true;
    bool checked = false;
};

// The commands every data document answers alike: the two settings sheets,
// starting the processing (not for averaged data) and the data gaps, whose
// state the document gives. False for an id that is not one of them.
template <typename DataDocument>
bool RouteDataDocumentCommand(DataDocument& doc, int id)
{
    switch (id) {
    case ContTSCommand::kSettings: doc.OnSettings(); return true;
    case ContTSCommand::kViewSettings: doc.OnViewSettings(); return true;
    case ContTSCommand::kStart:
        if (!doc.GetDataSet().IsAveragedData())
            doc.OnStartProcessing();
        return true;
    case ContTSCommand::kInitialProcessing: doc.OnStartProcessing(); return true;
    case ContTSCommand::kShowDataGaps: doc.OnShowDataGaps(); return true;
    default: return false;
    }
}

template <typename DataDocument>
bool DataDocumentCommandState(DataDocument& doc, int id, DocumentCommandState gaps, DocumentCommandState& state)
{
    switch (id) {
    case ContTSCommand::kSettings:
    case ContTSCommand::kViewSettings:
    case ContTSCommand::kInitialProcessing: state = {true, false}; return true;
    case ContTSCommand::kStart: state = {!doc.GetDataSet().IsAveragedData(), false}; return true;
    case ContTSCommand::kShowDataGaps: state = gaps; return true;
    default: return false;
    }
}

// Per-cell quantities of the time-series axes (13..34) and the quantities
// that need a cell (0..5 and 13..34).
bool IsProfileQuantity(int quantity);
bool IsCellQuantity(int quantity);

// The mounting depth a data set gets while its view settings hold none:
// the profile's far end along the beam, rounded up to whole metres.
double DefaultMountingDepth(int cells, double cellSize, double blankingCm);

class CContTSDoc : public CMyDocument, public SettingsSheetTarget {
public:
    static constexpr const char* kClassName = "CContTSDoc";
    // Each child frame of a continuous document stores three views.
    static constexpr int kViewsPerFrame = 3;
    // Update hint of a re-read series.
    static constexpr std::intptr_t kHintNewSeries = 1;
    // The playback step codes of SetPlaybackPosition.
    enum PlaybackStep : int {
        kFirstPoint = -1,
        kStepBack = -2,
        kStepForward = -6,
        kLastPoint = -7,
    };

    CContTSDoc();
    ~CContTSDoc() override;

    const char* GetRuntimeClassName() const override { return kClassName; }
    bool OnNewDocument() override;
    void Serialize(fw::Archive& ar) override;

    // --- the document's own virtual operations, in slot order
    virtual void CreateDefaultGraphs();
    virtual void UpdateTitle();
    virtual CSystemTime GetFirstTime();
    virtual CSystemTime GetLastTime();
    // Reads the data file at `path`: header, span, record set-ups, then the
    // series. The window is written back with the window actually read.
    // False (the previous series kept) when the file cannot be mapped, its
    // header is not valid or its span is refused.
    virtual bool ReadData(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                          CSystemTime& windowStart, CSystemTime& windowEnd, const fw::ProgressCallback& progress);
    // Reads the series of the span again; returns the point count.
    virtual int ReadSeries(const fw::ProgressCallback& progress);
    virtual CFileInfo& GetFileInfo();

    // --- deployment values of the file information
    int GetInstrumentFamily();
    bool IsProfilerFile();
    bool IsWaveEnabled();
    int GetCellCount();
    bool IsMultiCell();
    int GetBeamCount();
    int GetSampleInterval();
    double GetSampleIntervalDays();
    int GetAveragingWindow();
    double GetAveragingWindowDays();
    double GetVerticalBlanking();
    double GetVerticalCellSize();
    bool HasSecondHead();
    bool IsVl3rxData();
    bool IsSerialLetterA();
    double GetMountingDepth() const { return m_viewSettings.m_mountingDepth; }
    bool IsDepthAxis() const { return m_viewSettings.m_depthAxis != 0; }
    bool IsDownLooking() const { return m_viewSettings.m_downLooking != 0; }
    int GetPointCount() const { return m_graphData.GetPointCount(); }
    int GetSampleCount();

    // --- playback
    int GetPlaybackPosition() const { return m_playbackPosition; }
    // A position or a step code; true when the requested position lies at
    // or beyond the point count. The position is then clamped to the points.
    bool SetPlaybackPosition(int positionOrStep);

    // --- commands (the child frame routes them here)
    bool OnCommand(int id);
    // False for an id that is not a command of the document.
    bool GetCommandState(int id, DocumentCommandState& state);
    void OnSettings();
    void OnViewSettings();
    void OnStartProcessing();
    void OnShowDataGaps();

    // --- the settings sheets' view of the document
    CViewSettings& GetSheetViewSettings() override { return m_viewSettings; }
    std::string GetSheetTitle() const override { return GetTitle(); }
    bool IsWaveDocument() const override { return false; }
    void ReloadAfterSettings(std::intptr_t hint) override;

    // The workspace's records the document reads; without one set, those of
    // the workspace document, else records of its own.
    void SetDataSetSource(DataSetSource* source) noexcept { m_dataSet.Set(source); }
    DataSetSource& GetDataSet();

    CViewSettings& GetViewSettings() noexcept { return m_viewSettings; }
    CGraphData& GetGraphData() noexcept { return m_graphData; }
    // The profile record as the last read set it up and left it.
    const CProfileData& GetProfile() const noexcept { return m_profile; }
    const CGraphData& GetGraphData() const noexcept { return m_graphData; }
    const CSystemTime& GetWindowStart() const noexcept { return m_windowStart; }
    const CSystemTime& GetWindowEnd() const noexcept { return m_windowEnd; }
    bool GetRawPings() const noexcept { return m_rawPings != 0; }
    void SetRawPings(bool on) noexcept { m_rawPings = on ? 1 : 0; }
    // Records of the last read that did not decode, and gap points it added.
    int GetUndecodableCount() const noexcept { return m_undecodable; }
    int GetGapCount() const noexcept { return m_gaps; }

protected:
    // How a reader walks the records (the raw and the processed reader
    // differ only in these).
    struct SeriesRules {
        bool qualityLookAhead = false;      // apply the 0x6A record after each profile
        bool countUndecodable = true;       // count refused records and report progress after them
        bool averagedThreshold = true;      // averaged files: a record one interval late is no gap
        bool writeCounters = true;          // store the counts in the file information
    };
    int ReadSeriesWith(const SeriesRules& rules, const fw::ProgressCallback& progress);
    void SetDocumentTitle(const std::string& title);
    // Data kind's structure id of the file information.
    int GetDataKindId() { return GetFileInfo().m_mainData.m_structureId; }

    CViewSettings m_viewSettings;
    std::int32_t m_averagingWindow = 1;
    std::uint8_t m_rawPings = 0;
    std::int32_t m_pointCount = 0;
    std::int32_t m_playbackPosition = 0;
    CProfileData m_profile;
    CSensorData m_sensor;
    CGraphData m_graphData;
    CSystemTime m_windowStart;
    CSystemTime m_windowEnd;

private:
    void InitRecords(CFileInfo& info);
    // The counts of both data kinds of the file information, from the read
    // just made and a walk over the mapped file.
    void WriteStatistics(CFileInfo& info, const std::uint8_t* base, std::uint64_t length);

    DataSetChoice m_dataSet;
    std::int32_t m_undecodable = 0;
    std::int32_t m_gaps = 0;
    // The window the statistics count over; empty bounds are open.
    CSystemTime m_countFrom;
    CSystemTime m_countTo;
};
