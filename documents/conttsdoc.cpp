/*
 * Reads a continuous data file into the chart series and serves the deployment values, title,
 * playback position and commands of its document. ReadData opens a file: it reads the header,
 * settles the time span, sets up the profile and sensor records and then calls ReadSeries. That
 * second pass maps the file again, decodes and transforms record after record and puts points into
 * m_graphData, with extra points where records are missing. A change of settings repeats only the
 * second pass, which relies on the path, span and record set-up the first one left behind.
 */
#include "documents/conttsdoc.h"

#include "documents/recordtally.h"
#include "format/memmapfile.h"
#include "format/oceanhelpers.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/archive.h"
#include "platform/le.h"
#include "platform/numeric.h"
#include "platform/outofmemory.h"
#include "platform/prompt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kInvalidHeader = "Invalid data file header";
constexpr const char* kSpanRefused = "Invalid data file - Time span check failed.\r\n\r\n"
                                     "This may be due to an incomplete processed data file.\r\nPlease try reprocessing.";
constexpr const char* kUpdating = "Updating...  ";
// The view-settings sheet's pages for a continuous document.
constexpr std::uint32_t kViewSheetPages = 51;

// Ids of the raw current data whose documents are titled ":curr(raw)".
bool IsRawCurrentId(int id)
{
    switch (id) {
    case 0x01: case 0x20: case 0x21: case 0x24: case 0x2A: case 0x2B: case 0x81:
        return true;
    default:
        return false;
    }
}

// Maps a data file for one scan; marks a lack of memory for the report.
bool MapFile(CMemMapFile& map, const std::string& path)
{
    // Open answers nonzero on success, the reverse of the usual system call.
    if (map.Open(path) != 0)
        return true;
    // Read directly after the failed open, before another call can change errno. Other causes
    // return false without setting the mark.
    if (errno == ENOMEM)
        fw::SetOutOfMemoryMark();
    return false;
}

} // namespace

bool IsProfileQuantity(int quantity) { return quantity >= 13 && quantity <= 34; }

// Quantities 6 to 12 and those above 34 do not depend on a cell.
bool IsCellQuantity(int quantity) { return (quantity >= 0 && quantity <= 5) || IsProfileQuantity(quantity); }

double DefaultMountingDepth(int cells, double cellSize, double blankingCm)
{
    // The cell size is in metres and the blanking in centimetres: 20 cells of 0.5 m with 50 cm
    // blanking reach 10.5 m, which gives a depth of 11.
    return std::ceil(cells * cellSize + blankingCm * 0.01);
}

CContTSDoc::CContTSDoc() = default;
CContTSDoc::~CContTSDoc() = default;

bool CContTSDoc::OnNewDocument() { return CMyDocument::OnNewDocument(); }

DataSetSource& CContTSDoc::GetDataSet()
{
    AppState* app = GetAppState();
    // Without an application state the lookup runs with a null workspace, so Get has to accept
    // one.
    return m_dataSet.Get(app != nullptr ? app->workspace : nullptr);
}

CFileInfo& CContTSDoc::GetFileInfo() { return GetDataSet().GetRawFileInfo(); }

// ---------------------------------------------------------------------------
// Deployment values

int CContTSDoc::GetInstrumentFamily() { return GetFileInfo().m_config.m_kind; }

bool CContTSDoc::IsProfilerFile()
{
    const int family = GetInstrumentFamily();
    return family == 2 || family == 3;
}

bool CContTSDoc::IsWaveEnabled() { return GetFileInfo().m_config.m_waveEnabled != 0; }

// At least one cell, so that the series store has a cell to hold even when the configuration
// states none. IsMultiCell reads the configured number itself.
int CContTSDoc::GetCellCount() { return std::max<int>(GetFileInfo().m_config.m_cells, 1); }

bool CContTSDoc::IsMultiCell() { return GetFileInfo().m_config.m_cells > 1; }

int CContTSDoc::GetBeamCount() { return GetFileInfo().m_config.m_beams; }

int CContTSDoc::GetSampleInterval() { return GetFileInfo().m_config.m_measurementInterval; }

// OLE dates count in days, hence the division by the 86400 seconds of a day.
double CContTSDoc::GetSampleIntervalDays() { return GetSampleInterval() / 86400.0; }

// A window shorter than the sample interval could hold no complete step, so the interval is its
// lower bound.
int CContTSDoc::GetAveragingWindow() { return std::max(m_averagingWindow, GetSampleInterval()); }

double CContTSDoc::GetAveragingWindowDays()
{
    // Stores the widened window back into the member, so this getter changes the document where
    // GetAveragingWindow does not.
    m_averagingWindow = GetAveragingWindow();
    return m_averagingWindow / 86400.0;
}

double CContTSDoc::GetVerticalBlanking()
{
    // The cells lie where the exported files' column titles put them: the
    // blanking to the nearest 0.05 m (halves away from zero), or to the
    // millimetre for the high-resolution profiles, so that a cell's
    // distance reads the same on screen and in the files.
    const double blanking = GetFileInfo().m_config.m_blanking;
    if (GetDataKindId() == 0x2A)
        return BeamToVerticalMm(blanking) * 0.01;
    // Twenty steps of 0.05 m make a metre: a vertical blanking of 0.37 m becomes 7.4, rounds to 7
    // and gives 0.35 m.
    return fw::RoundHalfAway(BeamToVertical(blanking * 0.01) * 20.0) / 20.0;
}

double CContTSDoc::GetVerticalCellSize() { return BeamToVertical(GetFileInfo().m_config.m_cellSize); }

bool CContTSDoc::HasSecondHead() { return GetFileInfo().m_conf.GetUser68Bit15() != 0; }

bool CContTSDoc::IsVl3rxData() { return GetFileInfo().m_conf.IsVl3rxFamily(); }

bool CContTSDoc::IsSerialLetterA() { return GetFileInfo().m_conf.IsSerialLetterA(); }

int CContTSDoc::GetSampleCount()
{
    // Counts the places on the sampling grid, not the records present: a span of 600 s at 60 s has
    // 11 places, first and last included. An interval of 0 is taken as 1 to keep the division
    // defined.
    const std::int64_t seconds = GetLastTime().DiffSeconds(GetFirstTime());
    if (seconds < 0)
        return 0;
    const std::int64_t n = seconds / std::max(GetSampleInterval(), 1) + 1;
    return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// The start of the span settled in ReadData, which may lie inside the range the file covers.
CSystemTime CContTSDoc::GetFirstTime() { return GetFileInfo().m_mainData.m_spanFirst; }

CSystemTime CContTSDoc::GetLastTime() { return GetFileInfo().m_mainData.m_spanLast; }

// ---------------------------------------------------------------------------
// Title and views

void CContTSDoc::SetDocumentTitle(const std::string& title)
{
    m_title = title;
    SetTitle(title);
}

void CContTSDoc::UpdateTitle()
{
    CFileInfo& info = GetFileInfo();
    std::string title = info.GetFileTitle();
    if (IsRawCurrentId(info.m_mainData.m_structureId))
        title += ":curr(raw)";
    SetDocumentTitle(title);
}

void CContTSDoc::CreateDefaultGraphs()
{
    // Views that do not offer a default graph are passed over.
    for (fw::DocumentObserver* view : GetViews())
        if (auto* graphView = dynamic_cast<DefaultGraphView*>(view))
            graphView->CreateDefaultGraph();
}

// ---------------------------------------------------------------------------
// Reading

void CContTSDoc::InitRecords(CFileInfo& info)
{
    // Takes everything from the configuration blocks, so it has to run after ReadHeader and before
    // the first record is decoded.
    CQmConf& conf = info.m_conf;
    const CConfig& config = info.m_config;
    const auto head = conf.GetHeadBytes();
    int mode1 = 0;
    int mode2 = 0;
    conf.GetAnalogInputSettings(mode1, mode2);

    CurrentSetup setup;
    setup.instrumentKind = conf.DetectInstrumentKind();
    // Bounded to the record's arrays: the configuration is read from the file.
    setup.beams = std::clamp(conf.GetNumberOfBeams(), 0, CCurrentData::kMaxBeams);
    setup.cells = std::clamp(conf.GetNumberOfCells(), 0, CCurrentData::kMaxCells);
    setup.secondHead = conf.IsKind2HeadZ() ? 1 : 0;
    setup.hrFirmware = conf.IsHrFirmware() ? 1 : 0;
    setup.newestFamily = conf.IsVl3rxFamily() ? 1 : 0;
    setup.reserved = 0;
    setup.coordinateSystem = conf.GetCoordinateSystem();
    setup.averageInterval = conf.GetAverageInterval();
    // Nearest 0.05 m, halves away from zero.
    setup.blanking = std::round(BeamToVertical(config.m_blanking * 0.01) * 20.0) * 0.05;
    setup.cellSize = BeamToVertical(config.m_cellSize);
    setup.velocityResolution = conf.GetVelocityScaling() == 1 ? 0.0001 : 0.001;
    setup.analogMode1 = mode1;
    setup.analogMode2 = mode2;
    // One default level, chosen by instrument and head frequency, serves for all entries. The
    // clamp keeps the narrowing to 16 bits from wrapping.
    const int noise = GetDefaultNoiseLevel(setup.instrumentKind, conf.GetHeadFrequency());
    for (auto& n : setup.noise)
        n = static_cast<std::uint16_t>(std::clamp(noise, 0, 0xFFFF));
    // Sixteen signed 16-bit entries from bytes 30 to 61 of the head block, taken unscaled.
    for (std::size_t i = 0; i < 16; ++i)
        setup.beamMatrix[i] = fw::I16(head, 30 + 2 * i);
    m_profile.Init(setup);

    SensorSetup sensor;
    sensor.instrumentKind = setup.instrumentKind;
    sensor.analogMode1 = mode1;
    sensor.analogMode2 = mode2;
    // As the raw conversion fills them: the configuration's sound speed.
    sensor.soundSpeedMode = conf.IsSoundSpeedUserSpecified();
    sensor.fixedSoundSpeed = conf.GetSoundSpeedSetting();
    sensor.salinity = conf.GetSalinity();
    m_sensor.Init(sensor);

    TransformSetup transform;
    // The transformation gets the blanking as computed, while the profile set-up above holds it
    // rounded to 0.05 m.
    transform.distanceOffset = 0.0;
    transform.blanking = BeamToVertical(config.m_blanking * 0.01);
    transform.cellSize = setup.cellSize;
    for (std::size_t i = 0; i < 16; ++i)
        transform.beamMatrix[i] = setup.beamMatrix[i];
    // The same flag as HasSecondHead, and not the IsKind2HeadZ test that fills the profile set-up
    // above; the two conditions are separate and must not be merged.
    const bool secondHead = conf.GetUser68Bit15() != 0;
    if (secondHead)
        for (std::size_t i = 0; i < 9; ++i)
            transform.secondHeadMatrix[i] = fw::I16(head, 200 + 2 * i);
    transform.secondHead = secondHead ? 1 : 0;
    m_profile.SetTransformation(transform);
}

bool CContTSDoc::ReadData(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                          CSystemTime& windowStart, CSystemTime& windowEnd, const fw::ProgressCallback& progress)
{
    if (path.empty())
        return false;
    CMemMapFile map;
    if (!MapFile(map, path)) {
        fw::ReportOutOfMemory();
        return false;
    }
    const std::uint8_t* base = map.Lock();
    const std::uint64_t length = map.GetViewSize();
    // Created without interval, beams and cells, which are known only once the header has been
    // read; ReadSeriesWith builds its own scanner with them.
    CQmDataBuffer scanner(base, length);
    CFileInfo& info = GetFileInfo();
    // Kept in the file info because ReadSeriesWith maps the file again from this path, also long
    // after this call.
    info.m_path = path;
    if (!info.ReadHeader(base, static_cast<std::size_t>(length))) {
        fw::Notify(kInvalidHeader, fw::PromptKind::Error);
        map.Unlock();
        map.Close();
        return false;
    }

    CDataInfo& data = info.m_mainData;
    data.ClearCounts();
    // The span is the chosen window within the data kind's first and last
    // record; an empty bound takes the record's time.
    const auto id = static_cast<std::uint8_t>(data.m_structureId);
    // The record times are looked up for the id the header names, so the header has to be read
    // first. They are null-checked below before they narrow the window.
    const CSystemTime firstRecord = scanner.GetFirstRecordTime(id);
    const CSystemTime lastRecord = scanner.GetLastRecordTime(id);
    // A window from 08:00 on a file whose first record is at 09:00 starts at 09:00; one from 10:00
    // stays as it is.
    CSystemTime spanStart = windowStart;
    if (spanStart.IsNull() || (!firstRecord.IsNull() && spanStart < firstRecord))
        spanStart = firstRecord;
    CSystemTime spanEnd = windowEnd;
    if (spanEnd.IsNull() || (!lastRecord.IsNull() && spanEnd > lastRecord))
        spanEnd = lastRecord;
    data.SetTimeRange(fileFirst, fileLast);
    // The statistics count over the chosen window; a bound that does not
    // cut into the records leaves that side open, so that a record refused
    // before the first good one (or after the last) still counts.
    m_countFrom = !windowStart.IsNull() && !firstRecord.IsNull() && windowStart > firstRecord ? windowStart
                                                                                             : CSystemTime();
    m_countTo = !windowEnd.IsNull() && !lastRecord.IsNull() && windowEnd < lastRecord ? windowEnd : CSystemTime();
    // On refusal the caller's window is untouched, as it is written only further down, but the
    // file info already holds the new path and header.
    if (!data.SetSpan(spanStart, spanEnd)) {
        fw::Notify(kSpanRefused, fw::PromptKind::Error);
        map.Unlock();
        map.Close();
        return false;
    }

    // Comes after the header, because the title's suffix depends on the structure id.
    UpdateTitle();
    InitRecords(info);

    // The caller's window is narrowed in place, so that it learns what was really taken, and the
    // document keeps a copy.
    if (windowStart.IsNull() || windowStart < spanStart)
        windowStart = spanStart;
    if (windowEnd.IsNull() || windowEnd > spanEnd)
        windowEnd = spanEnd;
    m_windowStart = windowStart;
    m_windowEnd = windowEnd;

    // Only while a data set is being loaded; a later read must not throw away settings. It has to
    // come before ReadSeries, which takes the compass offset from these parameters.
    if (AppState* app = GetAppState(); app != nullptr && app->dataSetLoading)
        GetDataSet().GetProfProcParam().SetDefaults();
    // A negative depth means none has been set. A depth of 0 or more is left alone when another
    // file is read.
    if (m_viewSettings.m_mountingDepth < 0.0)
        m_viewSettings.m_mountingDepth =
            DefaultMountingDepth(info.m_config.m_cells, info.m_config.m_cellSize, info.m_config.m_blanking);

    // The bytes are no longer needed here, and ReadSeries makes a mapping of its own.
    map.Unlock();
    map.Close();
    // The number of points is not looked at: once header and span are accepted the read counts as
    // done, even with an empty series.
    ReadSeries(progress);
    UpdateAllViews(nullptr, kHintNewSeries);
    return true;
}

int CContTSDoc::ReadSeries(const fw::ProgressCallback& progress)
{
    SeriesRules rules;
    return ReadSeriesWith(rules, progress);
}

int CContTSDoc::ReadSeriesWith(const SeriesRules& rules, const fw::ProgressCallback& progress)
{
    // An empty callback is allowed, so the calls further down need no test of their own.
    const auto report = [&progress](std::int32_t percent) {
        if (progress)
            progress(percent);
    };
    const int beams = GetBeamCount();
    const int cells = GetCellCount();
    const int interval = GetSampleInterval();
    const int count = GetSampleCount();
    // Returns before anything is touched, so a span without places leaves the previous series
    // standing.
    if (count <= 0)
        return 0;
    const CSystemTime first = GetFirstTime();
    const CSystemTime last = GetLastTime();
    CSystemTime expected = first;
    m_profile.EnableAllCells();
    // Fetched again on every pass, so that a changed view setting takes effect with the next read.
    m_averagingWindow = m_viewSettings.GetAveragingWindow(interval);

    // The file is mapped before the store starts anew, so that a file that
    // went away leaves the previous series.
    CFileInfo& info = GetFileInfo();
    CMemMapFile map;
    if (!MapFile(map, info.m_path)) {
        fw::ReportOutOfMemory();
        return 0;
    }
    m_undecodable = 0;
    m_gaps = 0;
    // The previous series is given up at this point. A failed Init therefore sets the point count
    // to 0.
    if (!m_graphData.Init(beams, cells, count, m_averagingWindow)) {
        m_pointCount = 0;
        map.Close();
        fw::ReportOutOfMemory();
        return 0;
    }
    m_graphData.SetGeometry(GetVerticalBlanking(), GetVerticalCellSize(), GetMountingDepth(), HasSecondHead(),
                            IsDownLooking(), IsDepthAxis());
    m_graphData.SetAnalogScales(m_viewSettings.m_analogScale1, m_viewSettings.m_analogScale2);

    const std::uint8_t* base = map.Lock();
    const std::uint64_t length = map.GetViewSize();
    CQmDataBuffer scanner(base, length, interval, beams, cells);

    // Progress runs over the part of the file the span covers; when the
    // file's first and last record times are equal, over the whole file.
    double expectedBytes = static_cast<double>(length);
    const double fileSpan = info.m_mainData.m_fileLast.GetOleDate() - info.m_mainData.m_fileFirst.GetOleDate();
    // A file of 100 MB covering 10 days, with a span of one day, is expected to take 10 MB.
    if (fileSpan > 0.0)
        expectedBytes = static_cast<double>(length) * (last.GetOleDate() - first.GetOleDate()) / fileSpan;
    // Catches NaN as well as a share below one byte, so the percentage below does not divide by
    // zero.
    if (!(expectedBytes >= 1.0))
        expectedBytes = std::max(1.0, static_cast<double>(length));
    int lastPercent = 0;
    const auto reportPosition = [&] {
        const double percent = std::min(100.0, static_cast<double>(scanner.Tell()) * 100.0 / expectedBytes);
        const int whole = static_cast<int>(percent);
        // Reports only when the whole percentage rises, which keeps the callback from running for
        // each record.
        if (whole > lastPercent) {
            lastPercent = whole;
            report(whole);
        }
    };
    report(0);

    // Averaged data may come up to one interval late: at 600 s, a record 500 s behind its expected
    // time makes no gap. Without this rule a single millisecond of delay does.
    const std::int64_t thresholdMs =
        rules.averagedThreshold && GetDataSet().IsAveragedData() ? static_cast<std::int64_t>(interval) * 1000 : 0;
    const bool showGaps = m_viewSettings.m_showDataGaps != 0;
    const double compassOffset = GetDataSet().GetProfProcParam().m_compassOffset;
    const auto id = static_cast<std::uint8_t>(GetDataKindId());
    bool lookAhead = rules.qualityLookAhead;
    int points = 0;

    const std::uint8_t* record = scanner.FindFirstRecord(id);
    while (record != nullptr && points < count) {
        // The record's length is the distance from its start to the position the scanner stopped
        // at behind it.
        const auto size = static_cast<std::size_t>(scanner.Tell() - scanner.GetLastRecordPosition());
        const fw::Bytes bytes(record, size);
        if (!m_profile.Decode(nullptr, bytes, false)) {
            record = scanner.FindNextRecord();
            if (rules.countUndecodable) {
                ++m_undecodable;
                reportPosition();
            }
            continue;
        }
        const CSystemTime t = CQmDataBuffer::RecordTime(record, size);
        // A record outside the span is skipped without ending the scan, so that one of the span
        // standing further on is still found.
        if (!IsTimeInRange(t, first, last)) {
            record = scanner.FindNextRecord();
            continue;
        }
        m_sensor.Decode(nullptr, bytes);
        // A profile record carries no quality flags: those of an earlier
        // quality record must not reject cells of this one.
        m_profile.cellQuality.fill(0);

        if (lookAhead) {
            // The quality record that follows the profile in a processed
            // file: applied when its time is the profile's. Otherwise the
            // scan goes on behind the profile, so that no profile is passed
            // over; with none left, the look-ahead ends.
            const std::int64_t behindProfile = scanner.Tell();
            scanner.m_wantedId = kQmCurrentQuality;
            const std::uint8_t* quality = scanner.FindNextRecord();
            if (quality == nullptr) {
                lookAhead = false;
                scanner.Seek(behindProfile);
            } else {
                const auto qualitySize = static_cast<std::size_t>(scanner.Tell() - scanner.GetLastRecordPosition());
                const CSystemTime qualityTime = CQmDataBuffer::RecordTime(quality, qualitySize);
                // The null test comes first, so that two records without a time are not taken for
                // a pair.
                if (!qualityTime.IsNull() && qualityTime == t)
                    m_profile.Decode(nullptr, fw::Bytes(quality, qualitySize), false);
                else
                    scanner.Seek(behindProfile);
            }
            // Restored on all branches; otherwise the next search would go on looking for quality
            // records and miss the profiles.
            scanner.m_wantedId = id;
        }

        // Transformed before any gap point, so that a filler point carries
        // this record's values throughout.
        m_profile.EnableAllCells();
        // The compass offset enters the transformation itself, so a change of it shows only after
        // the series has been read again.
        m_profile.Transform(m_sensor.heading + compassOffset, m_sensor.pitch, m_sensor.roll,
                            (m_sensor.status & 1) != 0);

        // Both kinds add a point and count as a gap; only the mark on the point differs.
        const int gapKind = showGaps ? CGraphData::kGap : CGraphData::kFiller;
        // With an interval of 60 s and 10:00 expected, a record of 10:03 first brings points for
        // 10:00, 10:01 and 10:02. Their times are computed from the span's start and the point
        // number.
        while (points < count && t.DiffMilliseconds(expected) > thresholdMs) {
            m_graphData.AddSample(expected, m_profile, m_sensor, gapKind);
            ++m_gaps;
            ++points;
            expected = first;
            expected.AddSeconds(static_cast<std::int64_t>(points) * interval);
        }
        // The gap points have used up the places of the span, so this record is not added.
        if (points >= count)
            break;
        m_graphData.AddSample(t, m_profile, m_sensor, CGraphData::kRecord);
        // Counted from the record's own time, so that a slow clock is judged from record to record
        // and its delays do not add up.
        expected = t;
        expected.AddSeconds(interval);
        ++points;
        record = scanner.FindNextRecord();
        reportPosition();
    }

    report(100);
    // An empty scan has nothing to finish or count. The statistics have to be made here, before
    // the unmapping, because they walk the same bytes.
    if (points > 0) {
        m_graphData.Finish();
        m_pointCount = m_graphData.GetPointCount();
        if (rules.writeCounters)
            WriteStatistics(info, base, length);
    }
    map.Unlock();
    map.Close();
    return m_graphData.GetPointCount();
}

void CContTSDoc::WriteStatistics(CFileInfo& info, const std::uint8_t* base, std::uint64_t length)
{
    CDataInfo& main = info.m_mainData;
    CDataInfo& second = info.m_secondData;
    // Walks the records a second time, within the bounds ReadData derived from the chosen window.
    // It needs m_gaps and m_pointCount in their final state.
    const RecordTally tally =
        TallyRecords(base, length, main.m_structureId, second.m_structureId, m_countFrom, m_countTo);
    // The file's statistics as a person reads them: the measurements that
    // hold data (the gap points added for the chart are none of them), the
    // records refused for their checksum, and the gaps. Set outright: a
    // read again after a change of settings may find fewer.
    main.m_counters[0] = std::max(0, m_pointCount - m_gaps);
    main.m_counters[1] = tally.kinds[0].refused;
    // With 1000 points of which 40 are gaps, counter 0 above reads 960 and this one 40.
    main.m_counters[5] = m_gaps;

    // The second data kind (wave bursts, diagnostics) as the same walk found
    // it; the wave reader, when it runs, counts its own slots again.
    const RecordTally::Kind& kind = tally.kinds[1];
    // No second data kind in the file: its statistics stay as they are.
    if (kind.id < 0)
        return;
    second.ClearCounts();
    second.SetTimeRange(main.m_fileFirst, main.m_fileLast);
    // Clears the span so that times of an earlier read do not remain beside a count of 0.
    if (kind.accepted == 0) {
        second.m_spanFirst.Clear();
        second.m_spanLast.Clear();
        second.m_spanSamples = 0;
    } else if (!second.SetSpan(kind.first, kind.last)) {
        second.m_spanSamples = 1; // one record: a span of no length
    }
    second.m_counters[0] = kind.accepted;
    second.m_counters[1] = kind.refused;
    // The places of the span without an accepted record: 24 places and 22 records leave 2. Records
    // closer together than expected give 0, not a negative number.
    second.m_counters[5] = std::max(0, second.m_spanSamples - kind.accepted);
}

// ---------------------------------------------------------------------------
// Playback

bool CContTSDoc::SetPlaybackPosition(int positionOrStep)
{
    // Held in 64 bits so that a large step cannot overflow before the position is clamped.
    std::int64_t position = m_playbackPosition;
    const std::int64_t step = m_viewSettings.m_playbackInterval;
    const std::int64_t points = GetPointCount();
    switch (positionOrStep) {
    case kFirstPoint:
        position = 0;
        break;
    case kStepBack:
        position -= step;
        break;
    case kStepForward:
        position += step;
        break;
    case kLastPoint:
        position = points - 1;
        break;
    // These values leave the position alone; they must not reach the default, which would take
    // them for a position.
    case -3:
    case -4:
    case -5:
        break;
    default:
        position = positionOrStep;
        break;
    }
    // Judged before the clamp, so that a player learns it ran past the end: with 100 points, a
    // step from 99 to 100 gives true and stays at 99, while jumping to the last point gives false.
    // An empty series gives true.
    const bool atOrBeyondEnd = position >= points;
    // The inner maximum keeps the upper bound at 0 for an empty series, since clamp requires
    // bounds in order.
    m_playbackPosition = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(points - 1, 0)));
    return atOrBeyondEnd;
}

// ---------------------------------------------------------------------------
// Commands

bool CContTSDoc::OnCommand(int id) { return RouteDataDocumentCommand(*this, id); }

bool CContTSDoc::GetCommandState(int id, DocumentCommandState& state)
{
    return DataDocumentCommandState(*this, id, {true, m_viewSettings.m_showDataGaps != 0}, state);
}

void CContTSDoc::OnSettings()
{
    AppState* app = GetAppState();
    if (app != nullptr && app->processingSheet != nullptr)
        app->processingSheet->ShowSheet();
}

void CContTSDoc::OnViewSettings()
{
    AppState* app = GetAppState();
    if (app == nullptr || app->viewSheet == nullptr)
        return;
    // Bound before it is shown, so that the sheet opens with this document's pages.
    app->viewSheet->Bind(this, kViewSheetPages, 0);
    app->viewSheet->ShowSheet();
}

void CContTSDoc::OnStartProcessing()
{
    AppState* app = GetAppState();
    // The handler is tested too, because it may not have been set.
    if (app != nullptr && app->runProcessing)
        app->runProcessing();
}

void CContTSDoc::OnShowDataGaps()
{
    // Switched before the read below, which chooses the mark of the gap points by this flag.
    m_viewSettings.m_showDataGaps = m_viewSettings.m_showDataGaps != 0 ? 0 : 1;
    AppState* app = GetAppState();
    fw::ProgressPane* pane = app != nullptr ? app->progressPane : nullptr;
    if (pane != nullptr) {
        pane->SetWaitCursor(true);
        pane->ShowProgress(kUpdating);
    }
    // The mark is stored with each point, so the whole series is read again instead of only
    // redrawn.
    ReadSeries(pane != nullptr ? pane->Callback() : fw::ProgressCallback{});
    UpdateAllViews(nullptr, kHintNewSeries);
    if (pane != nullptr) {
        // The pane is given back only after the views have been updated, so the wait cursor covers
        // their redrawing.
        pane->HideProgress();
        pane->SetWaitCursor(false);
    }
}

void CContTSDoc::ReloadAfterSettings(std::intptr_t hint)
{
    AppState* app = GetAppState();
    fw::ProgressPane* pane = app != nullptr ? app->progressPane : nullptr;
    // Reports to the pane but neither shows nor hides it, unlike the data gap command. The hint
    // goes on to the views unchanged.
    ReadSeries(pane != nullptr ? pane->Callback() : fw::ProgressCallback{});
    UpdateAllViews(nullptr, hint);
}

// ---------------------------------------------------------------------------
// Archive

void CContTSDoc::Serialize(fw::Archive& ar) { SerializeTitleAndFrames(ar, kViewsPerFrame); }
