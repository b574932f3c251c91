/*
 * Opens a wave data file through a memory map, cuts its time window into burst slots and serves
 * header, sample and spectrum series from it. OpenDataFile stores the path, window and slot count
 * in the shared file info and the document, and later reads map the file again by that path.
 * ReadHeaderSeries has to run first, as it fills m_burstOffsets, which LoadCurrentBurst needs to
 * seek to a slot and decode it into m_burst. The spectrum methods process whatever m_burst holds,
 * so the samples must be loaded before them. The pointers handed out lead into shared buffers and
 * hold only until the next read.
 */
#include "documents/burststsdoc.h"

#include "format/memmapfile.h"
#include "format/qmrecord.h"
#include "platform/archive.h"
#include "platform/outofmemory.h"
#include "platform/prompt.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/processingrun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kInvalidHeader = "Invalid data file header";
constexpr const char* kSpanRefused = "Invalid data file - Time span check failed.\r\n\r\n"
                                     "This may be due to an incomplete processed data file.\r\nPlease try reprocessing.";

// The ids for which GetBurstInterval takes the wave interval. 0x80 is not among them, because it
// has an interval of its own.
bool IsWaveStructureId(int id)
{
    switch (id) {
    case 0x30: case 0x31: case 0x36: case 0x39: case 0x60: case 0x61: case 0x62:
    case 0x63: case 0x65: case 0x66: case 0x67: case 0x68: case 0x6A:
        return true;
    default:
        return false;
    }
}

} // namespace

// The result is a reference that callers change in place, so a change made through one document is
// seen by every other user of the same workspace.
CWaveProcParam& GetWorkspaceWaveProcParam(AppState* app)
{
    if (app != nullptr && app->workspace != nullptr)
        return app->workspace->m_waveProcParam;
    // Built at the first call without a workspace and kept until the program ends, so settings
    // made then are still there at the next such call.
    static CWaveProcParam own;
    return own;
}

// Open reports success with a nonzero value, the reverse of the usual error code.
bool CBurstTSDoc::MapDataFile(CMemMapFile& map, const std::string& path)
{
    if (map.Open(path) != 0)
        return true;
    // errno has to be read right after Open, before another library call can change it. Other
    // failures set no mark.
    if (errno == ENOMEM)
        fw::SetOutOfMemoryMark();
    return false;
}

// The length is the distance from the record's start to the scanner's position: a record at 1000
// with the scanner at 1060 gives 60 bytes. Call it straight after a find, since a Seek in between
// would give a wrong length. No record, or a length of zero or less, gives an empty result.
fw::Bytes CBurstTSDoc::LastScannedRecord(const CQmDataBuffer& scanner)
{
    const std::int64_t size = scanner.Tell() - scanner.GetLastRecordPosition();
    if (scanner.GetLastRecord() == nullptr || size <= 0)
        return {};
    return fw::Bytes(scanner.GetLastRecord(), static_cast<std::size_t>(size));
}

void CBurstTSDoc::SetMainFrameProgress(int percent)
{
    AppState* app = GetAppState();
    if (app != nullptr && app->progressPane != nullptr)
        app->progressPane->SetProgress(percent);
}

// The burst record exists from construction on and is not replaced in this class, which is why the
// methods use m_burst without a null test.
CBurstTSDoc::CBurstTSDoc() : m_burst(std::make_unique<CWaveDataEx>()) {}
CBurstTSDoc::~CBurstTSDoc() = default;

bool CBurstTSDoc::OnNewDocument() { return CMyDocument::OnNewDocument(); }

// The workspace is looked up on each call, so the document keeps no pointer that could outlive it.
DataSetSource& CBurstTSDoc::GetDataSet()
{
    AppState* app = GetAppState();
    return m_dataSet.Get(app != nullptr ? app->workspace : nullptr);
}

// The file info belongs to the data set, not to the document, so what OpenDataFile and
// ReadHeaderSeries write here is seen by everyone who uses that data set.
CFileInfo& CBurstTSDoc::GetFileInfo() { return GetDataSet().GetRawFileInfo(); }

CSystemTime CBurstTSDoc::GetFirstTime() { return GetFileInfo().m_mainData.m_spanFirst; }
CSystemTime CBurstTSDoc::GetLastTime() { return GetFileInfo().m_mainData.m_spanLast; }

// Views that do not implement WaveGraphView fail the cast and are passed over.
void CBurstTSDoc::CreateViewGraphs()
{
    for (fw::DocumentObserver* view : GetViews())
        if (auto* graphView = dynamic_cast<WaveGraphView*>(view))
            graphView->CreateGraph();
}

void CBurstTSDoc::SetDocumentTitle(const std::string& title)
{
    m_title = title;
    SetTitle(title);
}

// The suffix follows the structure id, written here in decimal: 48, 49, 54 and 57 are 0x30, 0x31,
// 0x36 and 0x39. A file opened as 0x31 gets ":wave(raw)", while one opened as 0x60 keeps the bare
// file title.
void CBurstTSDoc::UpdateTitle()
{
    CFileInfo& info = GetFileInfo();
    std::string title = info.GetFileTitle();
    switch (info.m_mainData.m_structureId) {
    case 16: title += ":burst(raw)"; break;
    case 48: case 49: case 54: case 57: title += ":wave(raw)"; break;
    case 128: title += ":diag(raw)"; break;
    default: break;
    }
    SetDocumentTitle(title);
}

// ---------------------------------------------------------------------------
// Deployment values

int CBurstTSDoc::GetBurstInterval()
{
    CFileInfo& info = GetFileInfo();
    const int id = info.m_mainData.m_structureId;
    if (IsWaveStructureId(id))
        return info.m_config.m_waveInterval;
    // The diagnostic interval is unsigned, so it is capped before the cast: 0xFFFFFFFF becomes
    // 0x7FFFFFFF instead of -1.
    if (id == 0x80)
        return static_cast<int>(std::min<std::uint32_t>(info.m_config.m_diagInterval, 0x7FFFFFFF));
    return info.m_config.m_measurementInterval;
}

// Both ends of the span count as slots: 3600 seconds at an interval of 600 give 3600 / 600 + 1 =
// 7. A span that runs backwards gives 0.
int CBurstTSDoc::CountBursts()
{
    const int interval = GetBurstInterval();
    // An interval of 0 or less counts as one second, which also keeps the division below from
    // dividing by zero. ReadHeaderSeries uses the same floor, and the two must agree for the slots
    // to fit.
    const std::int64_t d = interval > 1 ? interval : 1;
    const std::int64_t seconds = GetLastTime().DiffSeconds(GetFirstTime());
    if (seconds < 0)
        return 0;
    // A slot table of a few million entries is the most a window can hold.
    return static_cast<int>(std::min<std::int64_t>(seconds / d + 1, 1 << 24));
}

bool CBurstTSDoc::HasAst() { return GetFileInfo().m_conf.HasAst(); }

bool CBurstTSDoc::IsNewestFamily() { return GetFileInfo().m_conf.IsVl3rxFamily(); }

// Where the count comes from depends on the instrument kind. A disabled mode or an unknown kind
// gives 0, on which ReadBurstSamples returns no rows.
int CBurstTSDoc::GetBurstSampleCount()
{
    CFileInfo& info = GetFileInfo();
    switch (info.m_config.m_kind) {
    case 0: return info.m_config.m_diagEnabled != 0 ? info.m_config.m_diagSamples : 0;
    case 1: return info.m_conf.GetSamplesPerBurst();
    case 2:
    case 3: return info.m_config.m_waveEnabled != 0 ? info.m_conf.GetWaveSamples() : 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Opening

bool CBurstTSDoc::OpenDataFile(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                               CSystemTime& windowStart, CSystemTime& windowEnd)
{
    if (path.empty())
        return false;
    CMemMapFile map;
    if (!MapDataFile(map, path)) {
        fw::ReportOutOfMemory();
        return false;
    }
    const std::uint8_t* base = map.Lock();
    const std::uint64_t length = map.GetViewSize();
    CQmDataBuffer scanner(base, length, 1, 3, 1);
    CFileInfo& info = GetFileInfo();
    // LoadCurrentBurst and ReadHeaderSeries map the file again from this path.
    info.m_path = path;
    if (!info.ReadHeader(base, static_cast<std::size_t>(length))) {
        fw::Notify(kInvalidHeader, fw::PromptKind::Error);
        map.Unlock();
        map.Close();
        return false;
    }
    const bool processed = IsProcessedDataFileName(path);
    CDataInfo& data = info.m_mainData;
    // This id picks the records whose times bound the file and also decides the title suffix. Both
    // values are wave ids, so GetBurstInterval answers with the wave interval from here on.
    data.m_structureId = processed ? 0x60 : 0x31;
    const auto id = static_cast<std::uint8_t>(data.m_structureId);
    const CSystemTime firstRecord = scanner.GetFirstRecordTime(id);
    const CSystemTime lastRecord = scanner.GetLastRecordTime(id);
    data.m_spanFirst = firstRecord;
    data.m_spanLast = lastRecord;
    data.ClearCounts();
    // A null bound means no limit on that side, so the time of the file's first or last record
    // stands in for it.
    const CSystemTime start = windowStart.IsNull() ? firstRecord : windowStart;
    const CSystemTime end = windowEnd.IsNull() ? lastRecord : windowEnd;
    data.SetTimeRange(fileFirst, fileLast);
    if (!data.SetSpan(start, end)) {
        fw::Notify(kSpanRefused, fw::PromptKind::Error);
        map.Unlock();
        map.Close();
        return false;
    }
    // Needs the structure id chosen above, as the suffix depends on it.
    UpdateTitle();

    CQmConf& conf = info.m_conf;
    const CConfig& model = info.m_config;
    const bool newest = conf.IsVl3rxFamily();
    // The burst record is set up exactly as the processing run sets up its
    // own, so both hand the library the same instrument.
    m_burst->Init(ProcessingRun::BuildWaveSetup(conf, model));

    // The caller's window is cut back to the span the data info holds after SetSpan, so the caller
    // gets back the window really used. A null bound is filled in the same way.
    if (windowStart.IsNull() || windowStart < data.m_spanFirst)
        windowStart = data.m_spanFirst;
    if (windowEnd.IsNull() || windowEnd > data.m_spanLast)
        windowEnd = data.m_spanLast;
    m_windowStart = windowStart;
    m_windowEnd = windowEnd;

    // CountBursts works from the span and the configured interval, so it has to come after SetSpan
    // and ReadHeader.
    m_burstCount = CountBursts();
    m_samplesPerBurst = GetBurstSampleCount();
    if (newest) {
        const int rate = model.m_waveSamplingRate;
        // Seconds between samples: a rate of 2 per second gives 0.5. A rate of zero or less falls
        // back to one second.
        m_sampleInterval = rate > 0 ? 1.0 / rate : 1.0;
    } else {
        // Classic instruments store a mode instead of a rate: mode 1 is 2 samples per second, mode
        // 2 is 0.75 per second (one every 4/3 s), and the rest is 1 per second.
        m_sampleInterval = model.m_waveSamplingMode == 1   ? 0.5
                           : model.m_waveSamplingMode == 2 ? 4.0 / 3.0
                                                           : 1.0;
    }
    AppState* app = GetAppState();
    // The wave settings are shared through the workspace, so they are set from the file only while
    // a data set is being loaded. Opening a file at another time leaves the present settings
    // alone.
    if (app != nullptr && app->dataSetLoading)
        PrepareWorkspaceWaveSettings(GetWorkspaceWaveProcParam(app), conf, model, processed, *m_burst);
    // The map is released before ReadData because the read methods open a map of their own.
    map.Unlock();
    map.Close();
    // ReadData is virtual and does nothing in this class. It runs before the views are told, so
    // that they draw from the new series.
    ReadData();
    UpdateAllViews(nullptr, kHintNewSeries);
    return true;
}

void PrepareWorkspaceWaveSettings(CWaveProcParam& settings, const CQmConf& conf, const CConfig& model,
                                  bool processedFile, CWaveDataEx& burst)
{
    if (model.m_onboardProcessing != 0 || processedFile) {
        // The settings the instrument (or the processing run) stored.
        settings.SetDefaultsFromConfig(conf);
        WaveProcPar par{};
        settings.GetProcPar(par);
        // Only this branch sets up the burst record. After the other one the settings reach it
        // later, when ProcessCurrentBurst passes them on.
        burst.SetupProcessing(par);
        return;
    }
    // The band the sampling rate allows.
    if (conf.IsVl3rxFamily()) {
        // The band ends just below half the sampling rate: 0.49 at 1 sample per second, else 0.99.
        // AST gets the same limit here, since this family has no interleaved AST rows at twice the
        // rate.
        const double end = model.m_waveSamplingRate == 1 ? 0.49 : 0.99;
        settings.m_endFrequency = end;
        settings.m_astEndFrequency = end;
    } else {
        // Again just below half the sampling rate: 0.75 samples per second allow 0.375, hence
        // 0.37. AST is sampled twice as often on these instruments, so its limit is about double,
        // 0.74 in that mode.
        switch (model.m_waveSamplingMode) {
        case 1: settings.m_endFrequency = 0.99; settings.m_astEndFrequency = 1.99; break;
        case 2: settings.m_endFrequency = 0.37; settings.m_astEndFrequency = 0.74; break;
        default: settings.m_endFrequency = 0.49; settings.m_astEndFrequency = 0.99; break;
        }
    }
    // The method the instrument's measurements support.
    switch (model.m_kind) {
    // With AST the method depends on whether SUV data were collected. Without AST only the
    // pressure can serve as the basis.
    case 3:
        if (conf.HasAst()) {
            settings.m_method = conf.GetSuvDataCollection() != 0 ? WaveMethodSUV : WaveMethodMLMST;
            settings.m_spectrumBasis = WaveBasisOptimized;
        } else {
            settings.m_method = WaveMethodMLM;
            settings.m_spectrumBasis = WaveBasisPressure;
        }
        break;
    case 0: case 1: case 2:
        settings.m_method = WaveMethodPUV;
        settings.m_spectrumBasis = WaveBasisPressure;
        break;
    // An unknown kind keeps the method and basis it had, although the end frequencies have already
    // been set.
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Navigation

bool CBurstTSDoc::SetCurrentBurst(int code)
{
    // Held in 64 bits so that adding or taking away the playback interval cannot overflow before
    // the clamp.
    std::int64_t slot = m_currentBurst;
    const std::int64_t step = m_viewSettings.m_playbackInterval;
    switch (code) {
    case kFirstBurst: slot = 0; break;
    case kStepBack: slot -= step; break;
    case kStepForward: slot += step; break;
    case kLastBurst: slot = m_burstCount - 1; break;
    // Codes between the step codes leave the slot where it is. Without this case they would be
    // taken as slot numbers and clamped to 0.
    case -3: case -4: case -5: break;
    default: slot = code; break;
    }
    // Tested before the clamp, so that a step past the end can be told from one that lands on the
    // last slot. With 10 bursts, slot 8 and an interval of 5, a step forward asks for 13: the slot
    // becomes 9 and the result is true. kLastBurst also gives 9, but the result is false.
    const bool atOrBeyondEnd = slot >= m_burstCount;
    // Without bursts the slot is -1, which LoadCurrentBurst refuses.
    m_currentBurst = m_burstCount > 0 ? static_cast<std::int32_t>(std::clamp<std::int64_t>(slot, 0, m_burstCount - 1)) : -1;
    // The old samples belong to the slot just left. The new ones come only with the next
    // LoadCurrentBurst.
    m_burst->ClearSamples();
    return atOrBeyondEnd;
}

bool CBurstTSDoc::ReadBurst(CQmDataBuffer& scanner)
{
    // Start records, sample records and foreign ones must all be returned, because the loop tells
    // by the id where the burst ends.
    scanner.m_wantedId = CQmDataBuffer::kAnyKnownId;
    bool started = false;
    for (;;) {
        // Seeking back to this position hands a record that was read too far to the next read.
        const std::int64_t before = scanner.Tell();
        if (scanner.FindNextRecord() == nullptr)
            break;
        const fw::Bytes rec = LastScannedRecord(scanner);
        // The id is the second byte, so a shorter record cannot be classified and ends the read.
        if (rec.size() < 2)
            break;
        const int id = rec[1];
        if (id == 0x31) {
            if (started) {
                // The next burst starts here: leave it to the next read.
                scanner.Seek(before);
                break;
            }
            m_burst->DecodeProcessed(rec);
            started = true;
        } else if (id == 0x06) {
            if (started) {
                // The next burst starts here: leave it to the next read.
                scanner.Seek(before);
                break;
            }
            // A burst header built from the 0x06 record, completed by a
            // following 0x80 record; each only when it is that long.
            std::array<std::uint8_t, 60> header{};
            header[1] = 0x31;
            header[2] = 30;
            // The last copy reads bytes 16 and 17, hence at least 18 bytes. After a shorter record
            // these fields stay zero, and the 0x80 record may still fill bytes 4 to 9.
            if (rec.size() >= 18) {
                header[0] = rec[0];
                std::memcpy(&header[4], rec.data() + 12, 4);
                std::memcpy(&header[8], rec.data() + 16, 2);
                std::memcpy(&header[10], rec.data() + 4, 2);
            }
            // Kept so that the record after the header can be given back if it turns out not to be
            // an 0x80 record.
            const std::int64_t afterHeader = scanner.Tell();
            bool took80 = false;
            if (scanner.FindNextRecord() != nullptr) {
                const fw::Bytes next = LastScannedRecord(scanner);
                if (next.size() >= 30 && next[1] == 0x80) {
                    took80 = true;
                    // The 0x06 record has precedence for bytes 4 to 9. The 0x80 record supplies
                    // them only when byte 8 is still zero.
                    if (header[8] == 0) {
                        std::memcpy(&header[4], next.data() + 4, 4);
                        std::memcpy(&header[8], next.data() + 8, 2);
                    }
                    std::memcpy(&header[14], next.data() + 14, 6);
                    std::memcpy(&header[20], next.data() + 20, 4);
                    std::memcpy(&header[28], next.data() + 28, 2);
                }
            }
            // The 0x80 record belongs to the header; any other record is the
            // burst's own.
            if (!took80)
                scanner.Seek(afterHeader);
            // The built header carries its own checksum, as every record the
            // decoder accepts.
            const std::uint16_t sum = ComputeChecksum(header.data(), 29);
            // The sum is stored low byte first in the last two bytes, so 0x1234 becomes 0x34,
            // 0x12. It must be taken after all the other fields are set, or it would not match
            // them.
            header[58] = static_cast<std::uint8_t>(sum & 0xFF);
            header[59] = static_cast<std::uint8_t>(sum >> 8);
            m_burst->DecodeProcessed(fw::Bytes(header.data(), header.size()));
            started = true;
        } else if (id == 0x12) {
            if (started) {
                // The next burst starts here: leave it to the next read.
                scanner.Seek(before);
                break;
            }
            // Nothing is decoded from this record. It only marks the burst as begun, so that the
            // sample records after it are accepted.
            started = true;
        } else if (id == 0x2B || id == 0x42) {
            // These ids neither start nor end a burst and are skipped wherever they turn up.
            continue;
        } else if (id == 0x30 || id == 0x36 || id == 0x39) {
            // Samples ahead of any start record belong to a burst whose beginning was not read, so
            // they are dropped.
            if (started)
                m_burst->DecodeProcessed(rec);
        } else {
            if (started) {
                // The record belongs to whatever follows the burst.
                scanner.Seek(before);
                break;
            }
        }
    }
    // True even when the data ran out or no burst was found. Whether the burst is usable is
    // decided by the checks in ProcessCurrentBurst.
    return true;
}

// Works only after ReadHeaderSeries has filled the offset table; until then every slot is refused.
bool CBurstTSDoc::LoadCurrentBurst()
{
    CMemMapFile map;
    if (!MapDataFile(map, GetFileInfo().m_path)) {
        fw::ReportOutOfMemory();
        return false;
    }
    const std::uint8_t* base = map.Lock();
    CQmDataBuffer scanner(base, map.GetViewSize(), GetBurstInterval(), 3, 1);
    bool ok = false;
    if (m_currentBurst >= 0 && static_cast<std::size_t>(m_currentBurst) < m_burstOffsets.size()) {
        const std::uint64_t offset = m_burstOffsets[static_cast<std::size_t>(m_currentBurst)];
        // ReadHeaderSeries clears the table to 0, so 0 marks a slot it never reached.
        if (offset != 0 && scanner.Seek(static_cast<std::int64_t>(offset)))
            ok = ReadBurst(scanner);
    }
    map.Unlock();
    map.Close();
    return ok;
}

// Processes the samples already in m_burst and loads nothing itself. The settings are fetched anew
// each time, so a change in the workspace takes effect at the next call without reloading the
// burst.
bool CBurstTSDoc::ProcessCurrentBurst()
{
    if (!m_burst->IsBurstComplete() || !m_burst->IsBurstValid())
        return false;
    WaveProcPar par;
    GetWorkspaceWaveProcParam(GetAppState()).GetProcPar(par);
    m_burst->SetupProcessing(par);
    m_burst->ProcessBurst(true);
    return m_burst->HasResults();
}

// ---------------------------------------------------------------------------
// Series

WaveSeriesContext CBurstTSDoc::SeriesContext()
{
    // Built for each read, because the view settings and the counters can change in between.
    WaveSeriesContext ctx;
    ctx.analogScale1 = m_viewSettings.m_analogScale1;
    ctx.samplesPerBurst = m_samplesPerBurst;
    ctx.burstsRead = GetFileInfo().m_mainData.m_counters[0];
    return ctx;
}

float CBurstTSDoc::GetSeriesValue(int index, int type) { return WaveSeriesValue(*m_burst, SeriesContext(), index, type); }

// Returns 0 and leaves the outputs alone when the burst cannot be processed. Either output pointer
// may be null.
int CBurstTSDoc::ReadSpectrum(const std::vector<int>& types, const float** x, const float** values)
{
    if (!ProcessCurrentBurst())
        return 0;
    const int method = GetWorkspaceWaveProcParam(GetAppState()).m_method;
    const int f = FillRawSpectrum(*m_burst, SeriesContext(), method, types, m_xValues, m_values);
    if (x != nullptr)
        *x = m_xValues.data();
    if (values != nullptr)
        *values = m_values.data();
    return f;
}

int CBurstTSDoc::ReadDirectionalSpectrum(int points, int spectrumType, double* scale, const float** x,
                                         const float** y, const float** values)
{
    if (!ProcessCurrentBurst())
        return 0;
    const int method = GetWorkspaceWaveProcParam(GetAppState()).m_method;
    double step = 0.25;
    const int f = FillRawDirectionalSpectrum(*m_burst, method, points, spectrumType, step, m_xValues, m_yValues, m_values);
    // An empty result leaves all the outputs untouched, unlike ReadSpectrum, which still hands out
    // its pointers.
    if (f == 0)
        return 0;
    if (scale != nullptr)
        *scale = step;
    if (x != nullptr)
        *x = m_xValues.data();
    if (y != nullptr)
        *y = m_yValues.data();
    if (values != nullptr)
        *values = m_values.data();
    return f;
}

int CBurstTSDoc::ReadBurstSamples(const std::vector<int>& types, const double** x, const float** values)
{
    // Loading comes first, since the burst time and the sample count below are those of the
    // decoded burst.
    if (!LoadCurrentBurst() || m_samplesPerBurst <= 0)
        return 0;
    int rows = CWaveData::ClampSampleCount(m_samplesPerBurst);
    // OLE dates count in days, so the sample interval is turned from seconds into a part of a day.
    double dt = m_sampleInterval / 86400.0;
    const bool astRows = HasAst() && !IsNewestFamily();
    // Each sample then takes two rows at half the spacing: 1024 samples one second apart become
    // 2048 rows half a second apart.
    if (astRows) {
        rows *= 2;
        dt /= 2.0;
    }
    const std::size_t count = types.size();
    const auto m = static_cast<std::size_t>(rows);
    m_xDates.assign(count * m, 0.0);
    m_values.assign(count * m, 0.0f);
    const double t0 = CSystemTime(m_burst->burstTime).GetOleDate();
    const WaveSeriesContext ctx = SeriesContext();
    int r = 0;
    // The burst may hold fewer or more samples than configured, so the loop stops at whichever
    // limit comes first.
    const int samples = m_burst->SampleCount();
    for (int j = 0; j < samples && r < rows; ++j) {
        for (std::size_t k = 0; k < count; ++k) {
            // The series lie one after another: with 2048 rows, row 3 of series 1 is element 2048
            // + 3 = 2051.
            m_xDates[k * m + static_cast<std::size_t>(r)] = t0 + r * dt;
            m_values[k * m + static_cast<std::size_t>(r)] = WaveSeriesValue(*m_burst, ctx, j, types[k]);
        }
        ++r;
        // The extra row holds the second AST distance and only type 39 has a value for it. The
        // other types, a quality of 0 and a distance that is not finite all give a gap.
        if (astRows && r < rows) {
            const WaveBurstSample& s = m_burst->samples[static_cast<std::size_t>(j)];
            for (std::size_t k = 0; k < count; ++k) {
                m_xDates[k * m + static_cast<std::size_t>(r)] = t0 + r * dt;
                float v = kNoWaveValue;
                if (types[k] == 39 && s.astQuality != 0 && std::isfinite(s.astDistance2))
                    v = static_cast<float>(s.astDistance2);
                m_values[k * m + static_cast<std::size_t>(r)] = v;
            }
            ++r;
        }
    }
    // Type 237 exists only after processing, so its column is overwritten here from the
    // preprocessed AST series. If processing fails, it keeps the values set in the loop above.
    if (HasAst() && ProcessCurrentBurst()) {
        const WavePreProcessData& pre =
            m_burst->settings.suvDataCollection != 0 ? m_burst->preProcessSuv : m_burst->preProcess;
        // The quality-controlled series holds at most its own length.
        const int held = std::min<int>(rows, CWaveDataEx::kMaxAstSeries);
        for (std::size_t k = 0; k < count; ++k) {
            if (types[k] != 237)
                continue;
            for (int i = 0; i < held; ++i) {
                const float v = pre.astOut[i];
                m_values[k * m + static_cast<std::size_t>(i)] = std::isfinite(v) ? v : kNoWaveValue;
            }
        }
    }
    if (r == 0)
        return 0;
    // A short burst is filled up with gaps at regular times, so the row count does not depend on
    // how many samples were found. This comes after the type 237 copy and so also blanks its
    // values beyond the last row read.
    for (int i = r; i < rows; ++i) {
        for (std::size_t k = 0; k < count; ++k) {
            m_xDates[k * m + static_cast<std::size_t>(i)] = t0 + i * dt;
            m_values[k * m + static_cast<std::size_t>(i)] = kNoWaveValue;
        }
    }
    if (x != nullptr)
        *x = m_xDates.data();
    if (values != nullptr)
        *values = m_values.data();
    return rows;
}

int CBurstTSDoc::ReadHeaderSeries(int structureId, const std::vector<int>& types, const double** x,
                                  const float** values)
{
    const int n = m_burstCount;
    if (n <= 0)
        return 0;
    const std::size_t count = types.size();
    const auto slots = static_cast<std::size_t>(n);
    m_xDates.assign(count * slots, 0.0);
    m_values.assign(count * slots, 0.0f);
    // Cleared before the file is mapped, so that after a failed read LoadCurrentBurst refuses the
    // slots instead of using old offsets.
    m_burstOffsets.assign(slots, 0);
    const CSystemTime first = GetFirstTime();
    const CSystemTime last = GetLastTime();
    const int interval = GetBurstInterval();
    const int d = interval > 1 ? interval : 1;

    CMemMapFile map;
    if (!MapDataFile(map, GetFileInfo().m_path)) {
        fw::ReportOutOfMemory();
        return 0;
    }
    const std::uint8_t* base = map.Lock();
    CQmDataBuffer scanner(base, map.GetViewSize(), interval, 3, 1);
    AppState* app = GetAppState();
    SetMainFrameProgress(0);
    int i = 0;
    int shown = 0;
    CSystemTime expected = first;
    const WaveSeriesContext ctx = SeriesContext();
    for (const std::uint8_t* p = scanner.FindFirstRecord(static_cast<std::uint8_t>(structureId)); p != nullptr && i < n;
         p = scanner.FindNextRecord()) {
        const fw::Bytes rec = LastScannedRecord(scanner);
        // Each header is decoded into the one burst record, so afterwards m_burst no longer holds
        // the current burst and it has to be loaded again.
        m_burst->DecodeProcessed(rec);
        const CSystemTime time(m_burst->burstTime);
        if (!IsTimeInRange(time, first, last))
            continue;
        const auto offset = static_cast<std::uint64_t>(scanner.GetLastRecordPosition());
        // Fills the slots skipped before this record. With an interval of 600 and records at 0,
        // 600 and 2400 seconds, the third finds 1200 expected: slots 2 and 3 become gaps at 1200
        // and 1800, and the record lands in slot 4.
        while (i < n && time > expected) {
            for (std::size_t k = 0; k < count; ++k) {
                m_xDates[k * slots + static_cast<std::size_t>(i)] = expected.GetOleDate();
                m_values[k * slots + static_cast<std::size_t>(i)] = kNoWaveValue;
            }
            // A gap slot points at the next burst found, so choosing it loads that burst.
            m_burstOffsets[static_cast<std::size_t>(i)] = offset;
            ++i;
            // Counted from the window's start and not from the last record, so the dates of the
            // gap slots stay on the regular grid.
            expected = first;
            expected.AddSeconds(static_cast<std::int64_t>(i) * d);
        }
        // Filling gaps may have used up the last slot, in which case the record has no place left.
        if (i < n) {
            for (std::size_t k = 0; k < count; ++k) {
                m_xDates[k * slots + static_cast<std::size_t>(i)] = time.GetOleDate();
                m_values[k * slots + static_cast<std::size_t>(i)] = WaveSeriesValue(*m_burst, ctx, i, types[k]);
            }
            m_burstOffsets[static_cast<std::size_t>(i)] = offset;
            // The next record is expected one interval after this one's own time, so a steady
            // small offset of the clock does not open a gap at each burst.
            expected = time;
            expected.AddSeconds(d);
            ++i;
        }
        const int percent = static_cast<int>(static_cast<std::int64_t>(i) * 100 / n);
        // The bar moves only when the whole percentage grows, not at every record.
        if (percent > shown) {
            shown = percent;
            SetMainFrameProgress(percent);
        }
    }
    if (i > 0) {
        // The count includes the gap slots, as i advances for them too.
        GetFileInfo().m_mainData.SetCounts(i, 0, 0, 0, 0);
        if (app != nullptr && app->showFileInfo)
            app->showFileInfo();
    }
    map.Unlock();
    map.Close();
    SetMainFrameProgress(100);
    if (x != nullptr)
        *x = m_xDates.data();
    if (values != nullptr)
        *values = m_values.data();
    return n;
}

// ---------------------------------------------------------------------------
// Commands

namespace {

// The processing sheet shows the quality page and the wave page, as it is
// bound when the wave data are read (the processing run processes the
// bursts with the wave settings); the view sheet the pages of a wave
// document's view settings.
constexpr std::uint32_t kProcessingSheetPages = 4 | 8;
constexpr std::uint32_t kViewSheetPages = 50;
constexpr const char* kUpdating = "Updating...  ";

} // namespace

bool CBurstTSDoc::OnCommand(int id) { return RouteDataDocumentCommand(*this, id); }

// "Show data gaps" is offered disabled; its handler stays for a caller that
// routes it all the same.
bool CBurstTSDoc::GetCommandState(int id, DocumentCommandState& state)
{
    return DataDocumentCommandState(*this, id, {false, false}, state);
}

// The sheet is bound to this document before it is shown, so that it opens on this document's
// settings. Without a sheet the command does nothing.
void CBurstTSDoc::OnSettings()
{
    AppState* app = GetAppState();
    if (app == nullptr || app->processingSheet == nullptr)
        return;
    app->processingSheet->Bind(this, kProcessingSheetPages, 0);
    app->processingSheet->ShowSheet();
}

void CBurstTSDoc::OnViewSettings()
{
    AppState* app = GetAppState();
    if (app == nullptr || app->viewSheet == nullptr)
        return;
    app->viewSheet->Bind(this, kViewSheetPages, 0);
    app->viewSheet->ShowSheet();
}

void CBurstTSDoc::OnStartProcessing()
{
    AppState* app = GetAppState();
    if (app != nullptr && app->runProcessing)
        app->runProcessing();
}

void CBurstTSDoc::OnShowDataGaps()
{
    // Any nonzero value counts as on and becomes 0, so the setting is plain 0 or 1 from then on.
    m_viewSettings.m_showDataGaps = m_viewSettings.m_showDataGaps != 0 ? 0 : 1;
    AppState* app = GetAppState();
    fw::ProgressPane* pane = app != nullptr ? app->progressPane : nullptr;
    if (pane != nullptr) {
        pane->SetWaitCursor(true);
        pane->ShowProgress(kUpdating);
    }
    // The series are read again before the views are told, and the wait cursor and progress text
    // stay up until both are done.
    ReadData();
    UpdateAllViews(nullptr, kHintNewSeries);
    if (pane != nullptr) {
        pane->HideProgress();
        pane->SetWaitCursor(false);
    }
}

// The hint goes on to the views unchanged, after the series have been read with the new settings.
void CBurstTSDoc::ReloadAfterSettings(std::intptr_t hint)
{
    ReadData();
    UpdateAllViews(nullptr, hint);
}

// ---------------------------------------------------------------------------
// Archive

void CBurstTSDoc::Serialize(fw::Archive& ar) { SerializeTitleAndFrames(ar, kViewsPerFrame); }
