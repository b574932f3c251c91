// The one workspace document: the data file the user opened, its raw and
// processed companions beside it, the information read from both, the three
// settings records, the record objects that processing and the processed
// export fill, the current-quality exchange areas and the export state. It
// is saved and loaded as the workspace file (".qwf").
//
// The document holds no window and reaches the application only through the
// AppState it is given at construction.
#pragma once

#include "format/fileinfo.h"
#include "format/systemtime.h"
#include "platform/calendar.h"
#include "platform/document.h"
#include "platform/file.h"
#include "records/analoginput.h"
#include "records/profiledata.h"
#include "records/profprocparam.h"
#include "records/sensordata.h"
#include "records/viewsettings.h"
#include "records/wavedataex.h"
#include "records/waveprocparam.h"
#include "workspace/currentquality.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct AppState;
class CQmDataBuffer;
class ProcessedOutput;
struct ProcessingContext;

// File-name classifiers. Each looks at the extension (or, for the averaged
// mark, the name) of the last path component only, so a folder named
// "x.wpr.d" makes nothing in it raw and "x.wpb.bak" is no processed file.
// Raw data files: ".wpr", ".cpr", ".svt", ".prf" (any letter case). The
// endings ".pnx", ".ywt", ".sld" and ".qtr" do not count as raw here.
bool IsRawDataFileName(std::string_view path);
// Processed data files: ".wpb" (any letter case).
bool IsProcessedDataFileName(std::string_view path);
// Averaged data sets: the file name holds "_avgd." or "_avgd_" (any case).
bool IsAveragedDataFileName(std::string_view path);

class COmbrelGUIDoc : public fw::Document {
public:
    static constexpr const char* kClassName = "COmbrelGUIDoc";
    // The workspace file begins with this int32.
    static constexpr std::int32_t kWorkspaceMarker = 110;
    // Shown when a workspace file does not begin with the marker.
    static constexpr const char* kInvalidWorkspaceText = "Invalid or incompatible workspace file!";
    // The caller's message after the path when SetDataFile finds nothing.
    static constexpr const char* kNoCompanionText = "\rNo raw or processed data file of this name was found.";
    // The configuration comparison covers hardware (48), head (224) and the
    // user structure up to its processing settings (344 bytes).
    static constexpr std::size_t kComparedConfigBytes = 616;

    explicit COmbrelGUIDoc(AppState& app);
    ~COmbrelGUIDoc() override;

    const char* GetRuntimeClassName() const override { return kClassName; }
    AppState& GetAppState() noexcept { return m_app; }

    // Attaches a data file: clears the flags and paths, keeps `path` as the
    // path as opened, and looks in the file's own folder for files of the
    // same name (letter case ignored) with any extension: the last raw one
    // (by name order) becomes the raw path, the last ".wpb" the processed
    // path. When both are found but begin with different configurations,
    // only the kind opened is kept. With a raw file and no processed one,
    // the processed path is where processing will write (folder + name +
    // ".wpb"). True when a raw or a processed file was found. An empty path
    // is false at once; a raw file that its own processed path would
    // overwrite (the same file, also through a link) is refused.
    bool SetDataFile(const std::string& path);

    // True when both files begin with the same configuration (the first 616
    // bytes). A head frequency stored as 200 counts as 190 and the head
    // checksum word is not compared: processing rewrites both. A file that
    // cannot be read, or is shorter than 616 bytes, makes them differ.
    static bool CompareConfigurations(const std::string& rawPath, const std::string& processedPath);

    std::string GetDataFilePath() const { return m_dataFilePath; }
    std::string GetRawDataPath() const { return m_rawDataPath; }
    std::string GetProcessedDataPath() const { return m_processedDataPath; }
    bool HasRawDataFile() const noexcept { return m_hasRawFile; }
    bool HasProcessedDataFile() const noexcept { return m_hasProcessedFile; }
    bool IsAveragedDataSet() const noexcept { return m_isAveraged; }

    // "&Save Workspace" (32841) and "Save Workspace &As..." (32842): the
    // framework's save through the document's save hook.
    // "Technical &Support...": mails the support request with the file at
    // `attachmentPath` (the application log) attached. The document's paths
    // and modified flag are not touched.
    void OnTechnicalSupport(const std::string& attachmentPath) const;
    // The command is offered where a mail client can be reached (asked once
    // per process) and removed from its menu elsewhere.
    enum class SupportCommandState { Enabled, Removed };
    SupportCommandState OnUpdateTechnicalSupport() const;

    // --- the ASCII exports

    // What an export dialog starts with: the export command's preparation
    // before the dialog runs. The folder, the span and the selection come
    // from the raw file for the raw export and from the processed file for
    // the processed one.
    struct ExportDialogInputs {
        int instrumentKind = 3;
        std::string folder;
        std::string separator;
        fw::OleDateTime start;
        fw::OleDateTime end;
        std::uint32_t bits = 0;
        std::int32_t includeVelocityTime = 0;
        std::int32_t profileInterpolation = 0;
        std::int32_t analogInputScaling = 0;
        std::int32_t rawPings = 0;
        // The data file whose name the export files take: the raw path, or
        // the processed path when there is no raw one (processed export).
        std::string dataPath;
        // Processed export: the file's deployment records waves, so its
        // processed file holds wave results to export (with surface
        // tracking, its series too).
        bool waveResults = false;
        bool astResults = false;
    };
    // "Export Ra&w Data..." (33096) resp. "Expor&t Processed Data..."
    // (33092) up to the dialog: the document's folder becomes the data
    // file's folder and its selection the command's preset, every time.
    ExportDialogInputs PrepareExportDialog(bool processed);

    // Every "Export" of a dialog: stores the separator and the analog input
    // scaling option, then runs the raw conversion (raw) or the processed
    // current part and the processed wave part (processed) that the bits ask
    // for, under the progress pane. False, the pane hidden, at the first
    // part that fails; that part has shown its message.
    bool Export(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                std::int32_t includeVelocityTime, std::int32_t profileInterpolation, std::int32_t rawPings,
                std::int32_t analogInputScaling, const std::string& separator, std::uint32_t bits, bool raw,
                bool processed);
    // The raw export of the raw data file through its converter; the
    // measurement and checksum-error counts become the converter's.
    bool ExportRawData(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                       std::int32_t includeVelocityTime, std::int32_t profileInterpolation, std::int32_t rawPings,
                       std::int32_t analogInputScaling, const std::string& separator, std::uint32_t bits);
    // The processed current files of the processed data file between `from`
    // and `to` (inclusive, whole seconds), and the ".whr" when asked.
    virtual bool ExportProcessedData(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                                     std::int32_t profileInterpolation, std::int32_t rawPings, std::uint32_t bits);
    // The processed wave files. `rawPings` is the export's "&Raw pings"
    // option: it shapes the header's data file format section only.
    virtual bool ExportWaveData(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                                std::int32_t rawPings, std::uint32_t bits);
    // The processed header asked for alone (0x8000001 and no data file
    // bit): the ".whr" is written by itself; true only when it was.
    bool ExportProcessedHeaderOnly(const std::string& folder, std::int32_t rawPings, std::uint32_t bits);

    // The export base: `folder`, a "/" unless it ends with one, and the name
    // (no folder, no extension) of `dataPath`.
    static std::string BuildExportBaseName(const std::string& folder, const std::string& dataPath);
    // The file whose name the processed export files take.
    std::string GetProcessedExportDataPath() const;

    // --- the processed current export's parts

    // Opens the files the bits ask for, in the table's order (the per-beam
    // files for the beams of the set-up); the CSV file gets its title line.
    // False, with a message naming the file and its cause, at the first
    // file that cannot be created; the caller closes those opened before.
    bool OpenProcessedExportFiles(const std::string& base, std::uint32_t bits);
    // Closes every open export file, ignoring errors.
    void CloseProcessedExportFiles();
    // Closes every open export file; a failed write raises fw::FileException.
    void FlushProcessedExportFiles();
    // The lines of the current profile and sensor record, in the order
    // velocity, amplitude, correlation, sensor, profile, CSV, NMEA.
    void WriteExportLines(std::uint32_t bits, std::int32_t burstCounter, std::int32_t ensembleCounter);
    // "$PKZVI,kind,serial,beams,cells,blanking,cell size,coordinates*hh".
    std::string FormatInfoSentence();
    // The next profile of the window decoded with its current-quality record
    // of the same time into the first profile and sensor record.
    bool ReadNextProfile(CQmDataBuffer& scanner, const CSystemTime& start, const CSystemTime& end);
    // The middle record between the previous (second) and the current
    // (first) profile and sensor record, into the first.
    void InterpolateProfile();
    // The next wave burst of the window: its result group decoded into the
    // wave record. The record that ends a group is left for the next search.
    enum class WaveBurstRead { None, NoSpectrum, Burst };
    WaveBurstRead ReadNextWaveBurst(CQmDataBuffer& scanner, const CSystemTime& start, const CSystemTime& end);
    // The full directional spectra of the decoded burst; always true.
    bool PrepareDirectionalSpectra();

    // The ".whr" text, in its order: the header text, the wave processing
    // configuration (with 0x100000), the current-data quality settings and
    // the "Data file format" section.
    std::string AssembleProcessedHeader(const std::string& base, std::uint32_t bits, bool rawPings);

    bool OnFileSaveWorkspace();
    bool OnFileSaveWorkspaceAs();

    // The workspace file: marker, three paths, both file informations, the
    // three settings records, then the five template parts (AppState's
    // workspaceParts). A wrong marker is reported and ends the load with
    // fw::UserException; damaged input raises fw::ArchiveException after
    // every template part begun has discarded what it made. The
    // workspace-loading flag is cleared on every way out.
    void Serialize(fw::Archive& ar) override;
    // Clears the paths, the flags and both file informations.
    void DeleteContents() override;

    // --- the processing run (processingrun.h), on the members below

    // Sets up the record objects and the current-quality engine from the raw
    // file's configuration (the processed file's when there is no raw file).
    bool PrepareProcessing();
    // Writes the processing settings into `conf` and sets the noise level.
    bool ApplyProcessingSettings(CQmConf& conf);
    // Writes the processed data file; false, with a message, on failure.
    bool RunProcessing();
    // Rates the scanner's current profile record and writes it and its
    // quality record to `out`.
    bool ProcessProfileRecord(CQmDataBuffer& scanner, ProcessedOutput& out);
    // Writes the record unchanged (2 x its size word bytes).
    bool CopyRecord(fw::Bytes record, ProcessedOutput& out);
    // The time window test of processing and the processed exports; keeps
    // the first and last in-window time.
    bool IsInTimeWindow(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end);
    // The engine that rates the profiles: ours unless another is set (tests).
    void SetCurrentQualityEngine(CurrentQualityEngine& engine) noexcept { m_qualityEngine = &engine; }
    // The members the processing run works on.
    ProcessingContext ProcessingMembers();

    // --- the processed export's header file (".whr"), which
    // AssembleProcessedHeader puts together

    // The title line "[base + extension]" (the extension of the raw file
    // information's path, or of the processed one's when the document holds
    // no raw file; the data file path when the information has no path yet),
    // the rule, the
    // statistics, the user setup, hardware and head sections of the raw
    // slot's configuration, then "\n". With no raw file the processed
    // file's configuration and deployment model are first copied over the
    // raw slot's, and stay there.
    std::string WriteHeaderFile(const std::string& base);
    // Measurement and checksum-error counts, the burst counts when any burst
    // was exported, and the first and last measurement times. A time is the
    // in-window time, else the start (end) of the chosen span of the raw
    // file's main data kind, else of its second kind; the fallback is stored
    // as the in-window time. "N/A" when none is set.
    std::string FormatStatistics();
    // The "Data file format" section of the selected files (export bits),
    // from the raw slot's deployment model; empty for bits 0.
    std::string FormatDataFileFormat(const std::string& base, std::uint32_t bits, bool rawPings) const;

    // --- members, in the order the program keeps them

    // 1-3: the path as opened, the raw and the processed data file paths.
    std::string m_dataFilePath;
    std::string m_rawDataPath;
    std::string m_processedDataPath;

    // 4: the workspace's settings; the settings sheet edits copies.
    CProfProcParam m_profProcParam;
    CWaveProcParam m_waveProcParam;
    CViewSettings m_viewSettings;

    // 5: the application (its main frame's progress pane among it); not owned.
    AppState& m_app;

    // 6-8: a raw companion was found; the data set is averaged; a processed
    // companion was found or processing wrote one.
    bool m_hasRawFile = false;
    bool m_isAveraged = false;
    bool m_hasProcessedFile = false;

    // 9: export statistics.
    std::int32_t m_measurementCount = 0;
    std::int32_t m_checksumErrorCount = 0;
    std::int32_t m_waveBurstCount = 0;
    std::int32_t m_badBurstCount = 0;

    // 10: what was read from each file.
    CFileInfo m_rawFileInfo;
    CFileInfo m_processedFileInfo;

    // 11: the first and last record time the time window accepted.
    CSystemTime m_firstInWindowTime;
    CSystemTime m_lastInWindowTime;

    // 12: the configuration structures as the processed data file begins
    // with them.
    std::array<std::uint8_t, 512> m_userConfig{};
    std::array<std::uint8_t, 48> m_hardwareConfig{};
    std::array<std::uint8_t, 224> m_headConfig{};

    // 13: current, previous and spare record of the processed current
    // export; the first of each also serves processing.
    CProfileData m_profileData[3];
    CSensorData m_sensorData[3];

    // 14: the wave burst of processing and of the processed wave export.
    CWaveDataEx m_waveData;

    // 15: the current-quality engine's exchange records and areas, laid out
    // as currentquality.h states.
    CurrentDataInfo m_currentDataInfo{};
    CurrentQualityParams m_qualityParams{};
    CurrentQualityArea1 m_qualityArea1{};
    CurrentQualityArea2 m_qualityArea2{};

    // 16: the default amplitude noise level (counts).
    std::uint16_t m_noiseLevel = 0;

    // 17: the previous exported record time (profile interpolation).
    CSystemTime m_previousExportTime;
    // The structure id of the profile ReadNextProfile delivered last.
    std::uint8_t m_lastProfileId = 0;

    // 18: export state.
    std::uint32_t m_rawExportBits = 0;
    std::uint32_t m_processedExportBits = 0;
    std::string m_exportFolder;
    std::string m_separator = ";";
    std::int32_t m_includeVelocityTime = 1;
    std::int32_t m_profileInterpolation = 0;
    std::int32_t m_analogInputScaling = 0;
    std::int32_t m_rawPings = 0;

    // 19: scaling of analog inputs 1 and 2.
    CAnalogInput m_analogInput1;
    CAnalogInput m_analogInput2;

    // 20: the processed export's files (closed until an export opens them).
    fw::TextFile m_headerFile;
    fw::TextFile m_velocityFiles[4];
    fw::TextFile m_amplitudeFiles[4];
    fw::TextFile m_correlationFiles[4];
    fw::TextFile m_sensorFile;
    fw::TextFile m_profileFile;
    fw::TextFile m_csvFile;
    fw::TextFile m_nmeaFile;

private:
    CurrentQualityEngine* m_qualityEngine = &DefaultCurrentQualityEngine();
};

// Registers "COmbrelGUIDoc" with the document class registry; the documents
// it creates use `app`.
void RegisterWorkspaceDocumentClass(AppState& app);
