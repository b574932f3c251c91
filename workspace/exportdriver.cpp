// The export driver: the preparation of both export dialogs, the dispatch of
// every "Export" to the raw conversion and to the processed current and wave
// parts, the raw export itself and the processed header written alone.
#include "workspace/ombrelguidoc.h"

#include "format/instrumentkind.h"
#include "platform/file.h"
#include "platform/splitpath.h"
#include "rawexport/exportselection.h"
#include "rawexport/qmfile.h"
#include "workspace/appstate.h"
#include "workspace/recordwalk.h"

#include <memory>

namespace {

constexpr const char* kExportingText = "Exporting data...  ";

// An OLE date of a record time; invalid when the time is unset or has no
// OLE form.
fw::OleDateTime ToOleDateTime(const CSystemTime& time)
{
    if (time.IsNull())
        return InvalidDateTime();
    fw::OleDateTime dt = time.GetDateTime();
    return dt;
}

// The progress pane of one export: shown with the wait cursor on entry,
// hidden on every way out.
class ExportProgress {
public:
    explicit ExportProgress(fw::ProgressPane* pane) : pane_(pane)
    {
        if (pane_ != nullptr) {
            pane_->SetWaitCursor(true);
            pane_->ShowProgress(kExportingText);
        }
    }
    ~ExportProgress()
    {
        if (pane_ != nullptr) {
            pane_->HideProgress();
            pane_->SetWaitCursor(false);
        }
    }
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    fw::ProgressCallback Callback() const
    {
        if (pane_ == nullptr)
            return [](std::int32_t) {};
        return pane_->Callback();
    }

private:
    fw::ProgressPane* pane_;
};

} // namespace

std::string COmbrelGUIDoc::BuildExportBaseName(const std::string& folder, const std::string& dataPath)
{
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    return base + fw::CSplitPath(dataPath).name;
}

std::string COmbrelGUIDoc::GetProcessedExportDataPath() const
{
    return m_rawDataPath.empty() ? m_processedDataPath : m_rawDataPath;
}

COmbrelGUIDoc::ExportDialogInputs COmbrelGUIDoc::PrepareExportDialog(bool processed)
{
    CFileInfo& info = processed ? m_processedFileInfo : m_rawFileInfo;
    const std::string& filePath = processed ? m_processedDataPath : m_rawDataPath;
    const fw::CSplitPath split(filePath);
    m_exportFolder = split.drive + split.folder;
    if (processed)
        m_processedExportBits = kProcessedExportPreset;
    else
        m_rawExportBits = kRawExportPreset;

    ExportDialogInputs in;
    in.instrumentKind = info.m_conf.DetectInstrumentKind();
    in.folder = m_exportFolder;
    in.separator = m_separator;
    // The user's window when one is set, else the file's first and last
    // record time.
    CSystemTime start = info.GetStartTime();
    CSystemTime end = info.GetEndTime();
    if (start.IsNull())
        start = info.m_mainData.m_fileFirst;
    if (end.IsNull())
        end = info.m_mainData.m_fileLast;
    in.start = ToOleDateTime(start);
    in.end = ToOleDateTime(end);
    in.bits = processed ? m_processedExportBits : m_rawExportBits;
    if (processed) {
        const int kind = in.instrumentKind;
        in.waveResults = (kind == kSorvantaProfiler || kind == kTavoProfiler) && info.m_config.m_waveEnabled != 0;
        in.astResults = in.waveResults && info.m_conf.HasAst();
    }
    in.includeVelocityTime = m_includeVelocityTime;
    in.profileInterpolation = m_profileInterpolation;
    in.analogInputScaling = m_analogInputScaling;
    in.rawPings = m_rawPings;
    in.dataPath = processed ? GetProcessedExportDataPath() : m_rawDataPath;
    return in;
}

bool COmbrelGUIDoc::Export(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                           std::int32_t includeVelocityTime, std::int32_t profileInterpolation, std::int32_t rawPings,
                           std::int32_t analogInputScaling, const std::string& separator, std::uint32_t bits,
                           bool raw, bool processed)
{
    ExportProgress progress(m_app.progressPane);
    m_separator = separator;
    m_analogInputScaling = analogInputScaling;
    // A header never shows the times of an earlier walk.
    m_firstInWindowTime.Clear();
    m_lastInWindowTime.Clear();
    // The record objects take the set-up of the raw file's configuration.
    PrepareProcessing();

    if (raw
        && !ExportRawData(from, to, folder, includeVelocityTime, profileInterpolation, rawPings != 0 ? 1 : 0,
                          analogInputScaling, separator, bits))
        return false;
    if (processed) {
        const bool current = HasProcessedCurrentFiles(bits);
        const bool wave = HasProcessedWaveFiles(bits);
        if (current && !ExportProcessedData(from, to, folder, profileInterpolation, rawPings, bits))
            return false;
        if (wave && !ExportWaveData(from, to, folder, rawPings, bits))
            return false;
        // The header asked for alone is still written: a user who asked for
        // a ".whr" is never told of a success that wrote nothing.
        if (!current && !wave && (bits & kExportHeaderContents) != 0
            && !ExportProcessedHeaderOnly(folder, rawPings, bits))
            return false;
    }
    return true;
}

bool COmbrelGUIDoc::ExportRawData(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                                  std::int32_t includeVelocityTime, std::int32_t profileInterpolation,
                                  std::int32_t rawPings, std::int32_t analogInputScaling, const std::string& separator,
                                  std::uint32_t bits)
{
    const std::string base = BuildExportBaseName(folder, m_rawDataPath);
    auto file = std::make_unique<CQmFile>();
    // The data file reports why it cannot be opened.
    if (!file->OpenDataFile(m_rawDataPath))
        return false;
    file->SetAnalogInputs(m_analogInput1, m_analogInput2);
    fw::OleDateTime first = from;
    fw::OleDateTime last = to;
    const fw::ProgressCallback report = m_app.progressPane != nullptr ? m_app.progressPane->Callback()
                                                                      : fw::ProgressCallback([](std::int32_t) {});
    const bool ok = file->ConvertToAscii(base, 0, first, last, static_cast<std::int32_t>(bits), 0, 1,
                                         includeVelocityTime, profileInterpolation, rawPings, 0, analogInputScaling,
                                         0, separator.c_str(), report);
    if (ok) {
        m_measurementCount = file->GetMeasurementCount();
        m_checksumErrorCount = file->GetChecksumErrorCount();
    }
    return ok;
}

bool COmbrelGUIDoc::ExportProcessedHeaderOnly(const std::string& folder, std::int32_t rawPings, std::uint32_t bits)
{
    const std::string base = BuildExportBaseName(folder, GetProcessedExportDataPath());
    const std::string path = base + ".whr";
    fw::TextFile header;
    try {
        fw::FileException error(fw::FileException::none, path);
        if (!header.Open(path, fw::File::modeCreate | fw::File::modeWrite, &error))
            throw error;
        header.WriteString(AssembleProcessedHeader(base, bits, rawPings != 0));
        header.Close();
    } catch (const fw::FileException& e) {
        header.Abort();
        walk::ReportFileError(e);
        return false;
    }
    return true;
}

std::string COmbrelGUIDoc::AssembleProcessedHeader(const std::string& base, std::uint32_t bits, bool rawPings)
{
    std::string text = WriteHeaderFile(base);
    if ((bits & kExportWaveParameters) != 0)
        m_waveData.WriteProcessingHeader(text, true);
    text += CQmFile::FormatCurrentQcSettings(m_processedFileInfo.m_conf);
    text += FormatDataFileFormat(base, bits, rawPings);
    return text;
}
