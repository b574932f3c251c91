// The processed current export: the profiles of the processed data file
// inside a window, each decoded together with its current-quality record,
// become the "_p.*" text files; a single missing profile may be filled with
// the mean of its neighbours. Also the two reading services of the processed
// wave export.
#include "workspace/ombrelguidoc.h"

#include "format/memmapfile.h"
#include "format/nmea.h"
#include "format/oceanhelpers.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/splitpath.h"
#include "platform/strformat.h"
#include "rawexport/exportselection.h"
#include "rawexport/qmfile.h"
#include "workspace/appstate.h"
#include "workspace/recordwalk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

namespace {

// ReadNextProfile takes only these ids as current profiles and passes over the other known
// records. A further profile id has to be added here, and in CarriesOwnCounters too if its records
// number themselves.
constexpr std::array<std::uint8_t, 7> kProfileIds{0x01, 0x20, 0x21, 0x24, 0x2A, 0x2B, 0x81};
// Each profile needs a record of this id with the same time before it is exported.
constexpr std::uint8_t kQualityRecordId = 0x6A;
// A record of this id opens a wave burst's group, and the records after it with the same time
// complete it.
constexpr std::uint8_t kWaveParameterId = 0x60;

bool IsCurrentProfileId(std::uint8_t id)
{
    return std::find(kProfileIds.begin(), kProfileIds.end(), id) != kProfileIds.end();
}

// The newest family's profiles number their bursts and pings themselves.
bool CarriesOwnCounters(std::uint8_t id) { return id == 0x2A || id == 0x2B; }

// The record at the scanner's last find, bounded by the bytes that are left.
fw::Bytes LastRecord(const CQmDataBuffer& scanner)
{
    // Null means the scanner has no find to offer. The callers then get an empty record, so its
    // size must be tested before a byte is read.
    const std::uint8_t* p = scanner.GetLastRecord();
    if (p == nullptr)
        return {};
    const std::uint64_t position = static_cast<std::uint64_t>(scanner.GetLastRecordPosition());
    // The subtraction is unsigned, so the comparison comes first: a length of 100 and a position
    // of 120 give 0 bytes left instead of a huge wrapped number.
    const std::uint64_t available = scanner.GetLength() > position ? scanner.GetLength() - position : 0;
    const std::size_t size = CQmDataBuffer::AcceptedSize(p, available, CQmDataBuffer::kAnyKnownId);
    return {p, size};
}

// The wanted id stays set in the scanner after the call. A search that goes past this helper would
// therefore look for whatever the last one wanted.
const std::uint8_t* FindNext(CQmDataBuffer& scanner, std::uint8_t id)
{
    scanner.m_wantedId = id;
    return scanner.FindNextRecord();
}

double Mean(double a, double b) { return (a + b) / 2.0; }
// The sum is formed as int, so 65535 and 65535 do not overflow before the division. The half is
// cut off: 3 and 4 give 3.
std::uint16_t HalfSum(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>((a + b) / 2); }

} // namespace

// --- files

bool COmbrelGUIDoc::OpenProcessedExportFiles(const std::string& base, std::uint32_t bits)
{
    // The beam count comes from whatever slot 0 of the profile data holds before the first record
    // is read. The clamp keeps the index within four files per kind.
    const int beams = std::clamp(m_profileData[0].BeamCount(), 0, 4);
    struct Row {
        std::uint32_t bit;
        const char* ending; // per-beam rows: followed by the beam number
        fw::TextFile* files;
        int count; // 0: one file
    };
    // One row describes one kind of output. For per-beam rows the pointer is the start of an
    // array, for the others it is the address of a single file, which lets one loop open both.
    const Row rows[] = {
        {kExportHeader, ".whr", &m_headerFile, 0},
        {kExportVelocity, "_p.v", m_velocityFiles, beams},
        {kExportAmplitude, "_p.a", m_amplitudeFiles, beams},
        {kExportCorrelation, "_p.c", m_correlationFiles, beams},
        {kExportSensors, "_p.sen", &m_sensorFile, 0},
        {kExportProfile, "_p.dat", &m_profileFile, 0},
        {kExportCsv, "_p.csv", &m_csvFile, 0},
        {kExportNmea, "_p.nmea", &m_nmeaFile, 0},
    };
    for (const Row& row : rows) {
        if ((bits & row.bit) == 0)
            continue;
        for (int i = 0; i < std::max(row.count, 1); ++i) {
            if (row.count == 0 && i > 0)
                break;
            // Beam numbers in names count from 1: with base "a" and three beams the velocity files
            // are a_p.v1, a_p.v2 and a_p.v3, while the sensor file is a_p.sen.
            const std::string path = base + row.ending + (row.count > 0 ? std::to_string(i + 1) : std::string());
            fw::FileException error(fw::FileException::none, path);
            if (!row.files[i].Open(path, fw::File::modeCreate | fw::File::modeWrite, &error)) {
                walk::ReportFileError(error);
                return false;
            }
        }
    }
    // The column header goes in right after opening, so it precedes the first data row.
    if (m_csvFile.IsOpen())
        m_csvFile.WriteString(m_profileData[0].FormatCsvHeader(m_separator));
    return true;
}

// Serves both a failed open and the end of an export. Files that FlushProcessedExportFiles has
// already closed are skipped by the IsOpen test, so calling it after a complete flush does nothing
// more.
void COmbrelGUIDoc::CloseProcessedExportFiles()
{
    auto close = [](fw::TextFile& f) {
        if (f.IsOpen())
            f.Abort();
    };
    close(m_headerFile);
    for (auto& f : m_velocityFiles)
        close(f);
    for (auto& f : m_amplitudeFiles)
        close(f);
    for (auto& f : m_correlationFiles)
        close(f);
    close(m_sensorFile);
    close(m_profileFile);
    close(m_csvFile);
    close(m_nmeaFile);
}

// Closes the files normally, which is where a late write error can surface as an exception. The
// export calls it inside a try block for that reason, and leaves any files not reached to
// CloseProcessedExportFiles.
void COmbrelGUIDoc::FlushProcessedExportFiles()
{
    auto flush = [](fw::TextFile& f) {
        if (f.IsOpen())
            f.Close();
    };
    for (auto& f : m_velocityFiles)
        flush(f);
    for (auto& f : m_amplitudeFiles)
        flush(f);
    for (auto& f : m_correlationFiles)
        flush(f);
    flush(m_sensorFile);
    flush(m_profileFile);
    flush(m_csvFile);
    flush(m_nmeaFile);
    // The header text must be written before this call, since the header file is closed here with
    // the rest.
    flush(m_headerFile);
}

// --- lines

std::string COmbrelGUIDoc::FormatInfoSentence()
{
    // Formatting changes the document here: without a raw file, the raw file's configuration
    // members are overwritten with the processed ones on each call.
    if (!m_hasRawFile) {
        // Only a processed file: its configuration stands for the raw one.
        m_rawFileInfo.m_conf = m_processedFileInfo.m_conf;
        m_rawFileInfo.m_config = m_processedFileInfo.m_config;
    }
    const CConfig& model = m_rawFileInfo.m_config;
    std::string serial = m_rawFileInfo.m_conf.GetHeadSerial();
    // The serial number is one field of a comma-separated sentence, so its blanks are taken out:
    // "AB 12" becomes "AB12".
    serial.erase(std::remove(serial.begin(), serial.end(), ' '), serial.end());
    // Negative beam and cell counts are raised to 0 before the unsigned cast, as -1 would
    // otherwise print as 4294967295. Blanking and cell size pass through the beam-to-vertical
    // conversions, so the sentence gives vertical distances and not those along the beam.
    const std::string sentence = fw::Format("$PKZVI,%d,%s,%u,%u,%.2f,%.2f,%d", static_cast<int>(model.m_kind),
                                            serial.c_str(), static_cast<unsigned>(std::max<int>(model.m_beams, 0)),
                                            static_cast<unsigned>(std::max<int>(model.m_cells, 0)),
                                            BeamToVerticalMm(model.m_blanking * 0.01),
                                            BeamToVertical(model.m_cellSize),
                                            static_cast<int>(model.m_coordinateSystem));
    return AppendNmeaChecksum(sentence);
}

// Writes whatever slot 0 of the profile and sensor data holds, be it a measured or an interpolated
// profile. A kind is written only if its bit is set and its file is open. The counters are printed
// as passed in, so the caller has to update them first.
void COmbrelGUIDoc::WriteExportLines(std::uint32_t bits, std::int32_t burstCounter, std::int32_t ensembleCounter)
{
    const CProfileData& profile = m_profileData[0];
    const CSensorData& sensor = m_sensorData[0];
    const int beams = std::clamp(profile.BeamCount(), 0, 4);
    // The text is formatted inside the loop, only for beams whose file is open.
    auto perBeam = [&](std::uint32_t bit, fw::TextFile* files, auto format) {
        if ((bits & bit) == 0)
            return;
        for (int b = 0; b < beams; ++b)
            if (files[b].IsOpen())
                files[b].WriteString(format(b));
    };
    perBeam(kExportVelocity, m_velocityFiles,
            [&](int b) { return profile.FormatVelocityLine(b, burstCounter, ensembleCounter); });
    perBeam(kExportAmplitude, m_amplitudeFiles,
            [&](int b) { return profile.FormatAmplitudeLine(b, burstCounter, ensembleCounter); });
    perBeam(kExportCorrelation, m_correlationFiles,
            [&](int b) { return profile.FormatCorrelationLine(b, burstCounter, ensembleCounter); });
    const bool scaled = m_analogInputScaling != 0;
    if ((bits & kExportSensors) != 0 && m_sensorFile.IsOpen())
        m_sensorFile.WriteString(
            sensor.FormatAsciiLine(m_analogInput1, m_analogInput2, scaled, burstCounter, ensembleCounter));
    if ((bits & kExportProfile) != 0 && m_profileFile.IsOpen()) {
        std::string line =
            sensor.FormatAsciiLine(m_analogInput1, m_analogInput2, scaled, burstCounter, ensembleCounter);
        // The sensor line ends with its own line break, which must go so that the beam and cell
        // counts can follow on the same line.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The counts have fixed widths: 3 beams and 20 cells add " 3  20" and a line break. The
        // profile rows then start on a new line.
        fw::AppendFormat(line, "%s%1d%s%3d\n", " ", beams, " ", profile.CellCount());
        line += profile.FormatProfileRow(burstCounter, ensembleCounter);
        m_profileFile.WriteString(line);
    }
    if ((bits & kExportCsv) != 0 && m_csvFile.IsOpen()) {
        std::string line = sensor.FormatCsvFields(m_separator, m_analogInput1, m_analogInput2);
        // Sensor fields and profile values share one CSV row, so line breaks from the sensor part
        // are removed before the profile part is added.
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        line += profile.FormatCsvLine(m_separator);
        m_csvFile.WriteString(line);
    }
    if ((bits & kExportNmea) != 0 && m_nmeaFile.IsOpen()) {
        // The information sentence is repeated before each profile's sensor and profile sentences,
        // so every block in the file can be read by itself.
        std::string text = FormatInfoSentence();
        text += sensor.FormatNmea(m_analogInput1, m_analogInput2);
        text += profile.FormatNmeaSentences();
        m_nmeaFile.WriteString(text);
    }
}

// --- reading

bool COmbrelGUIDoc::ReadNextProfile(CQmDataBuffer& scanner, const CSystemTime& start, const CSystemTime& end)
{
    for (;;) {
        // Every search asks afresh for any known record: the quality search
        // below leaves the scanner wanting 0x6A.
        const std::uint8_t* p = FindNext(scanner, CQmDataBuffer::kAnyKnownId);
        if (p == nullptr)
            return false;
        const fw::Bytes record = LastRecord(scanner);
        // The size is tested first, so the id byte at index 1 is not read from an empty or too
        // short record.
        if (record.size() < CQmDataBuffer::kMinRecordSize || !IsCurrentProfileId(record[1]))
            continue;
        const CSystemTime time = RecordTimeToSystemTime(record);
        // A record outside the window is skipped and does not end the walk, so later records
        // inside the window are still found even if times are not in order.
        if (!IsInTimeWindow(time, start, end))
            continue;
        // ExportProcessedData reads this id afterwards to decide whether the record's own counters
        // are used.
        m_lastProfileId = record[1];
        const fw::SYSTEMTIME st = time.GetSystemTime();
        // A record the profile cannot take (cut short, another cell count)
        // is passed over rather than exported with the previous values.
        if (!m_profileData[0].Decode(&st, record, false) || !m_sensorData[0].Decode(&st, record))
            continue;

        // The search moves the scanner on to the quality record, so the next call continues behind
        // it.
        if (FindNext(scanner, kQualityRecordId) == nullptr)
            continue; // the next search finds nothing either
        const fw::Bytes quality = LastRecord(scanner);
        const CSystemTime qualityTime = RecordTimeToSystemTime(quality);
        // A quality record of another time belongs to no profile here: the
        // profile is dropped and the search goes on after it.
        if (qualityTime.IsNull() || qualityTime != time)
            continue;
        // The profile record's time is used for the quality data too; the two were just found
        // equal.
        if (!m_profileData[0].Decode(&st, quality, false))
            continue;
        return true;
    }
}

// Turns slot 0 into the midpoint between itself and slot 1, in place. The caller must save the
// measured profile first and put it back afterwards. Slot 1 is only read.
void COmbrelGUIDoc::InterpolateProfile()
{
    CProfileData& cur = m_profileData[0];
    const CProfileData& prev = m_profileData[1];
    CSensorData& sen = m_sensorData[0];
    const CSensorData& psen = m_sensorData[1];

    CSystemTime previous(&prev.time);
    CSystemTime current(&cur.time);
    CSystemTime middle = previous;
    // Half the difference is added to the earlier time: 12:00:00 and 12:20:00 give 12:10:00. Both
    // times are read before the current one is overwritten below.
    middle.AddMilliseconds(current.DiffMilliseconds(previous) / 2);
    const fw::SYSTEMTIME st = middle.GetSystemTime();
    cur.time = st;
    sen.time = st;

    sen.analogInput1 = HalfSum(sen.analogInput1, psen.analogInput1);
    sen.analogInput2 = HalfSum(sen.analogInput2, psen.analogInput2);
    sen.battery = Mean(sen.battery, psen.battery);
    sen.soundSpeed = Mean(sen.soundSpeed, psen.soundSpeed);
    // Heading wraps at north and needs the directional mean, whereas pitch and roll are averaged
    // as plain numbers.
    sen.heading = MeanDirection(sen.heading, psen.heading);
    sen.pitch = Mean(sen.pitch, psen.pitch);
    sen.roll = Mean(sen.roll, psen.roll);
    sen.temperature = Mean(sen.temperature, psen.temperature);
    sen.pressure = Mean(sen.pressure, psen.pressure);
    sen.auxValue1 = Mean(sen.auxValue1, psen.auxValue1);
    sen.auxValue2 = Mean(sen.auxValue2, psen.auxValue2);

    cur.pressure = Mean(cur.pressure, prev.pressure);
    cur.analogInput1 = HalfSum(cur.analogInput1, prev.analogInput1);
    cur.analogInput2 = HalfSum(cur.analogInput2, prev.analogInput2);
    // These arrays are averaged over all four entries, whatever the beam count is.
    for (int b = 0; b < 4; ++b) {
        cur.beamAuxValues[b] = Mean(cur.beamAuxValues[b], prev.beamAuxValues[b]);
        cur.noise[b] = HalfSum(cur.noise[b], prev.noise[b]);
    }
    // The counts come from the current profile and are also used to index the previous one. The
    // clamps keep both within the fixed arrays.
    const int cells = std::clamp(cur.CellCount(), 0, CCurrentData::kMaxCells);
    const int beams = std::clamp(cur.BeamCount(), 0, 4);
    for (int c = 0; c < cells; ++c) {
        CurrentCell& cell = cur.cells[static_cast<std::size_t>(c)];
        const CurrentCell& pcell = prev.cells[static_cast<std::size_t>(c)];
        ProfileCell& pc = cur.profile[static_cast<std::size_t>(c)];
        const ProfileCell& ppc = prev.profile[static_cast<std::size_t>(c)];
        for (int b = 0; b < beams; ++b) {
            cell.velocity[b] = Mean(cell.velocity[b], pcell.velocity[b]);
            cell.amplitude[b] = HalfSum(cell.amplitude[b], pcell.amplitude[b]);
            cell.snr[b] = Mean(cell.snr[b], pcell.snr[b]);
            cell.correlation[b] = HalfSum(cell.correlation[b], pcell.correlation[b]);
            pc.beam[b] = Mean(pc.beam[b], ppc.beam[b]);
            pc.xyz[b] = Mean(pc.xyz[b], ppc.xyz[b]);
            pc.enu[b] = Mean(pc.enu[b], ppc.enu[b]);
        }
        cell.meanAmplitude = HalfSum(cell.meanAmplitude, pcell.meanAmplitude);
        cell.meanSnr = Mean(cell.meanSnr, pcell.meanSnr);
        cell.meanCorrelation = HalfSum(cell.meanCorrelation, pcell.meanCorrelation);
        // The speed is the mean of the two speeds and is not recomputed from the averaged
        // components: 1.0 and 3.0 give 2.0 whatever their directions.
        pc.speed = Mean(pc.speed, ppc.speed);
        // A direction is an angle: 350 and 10 meet at north, not south.
        pc.direction = MeanDirection(pc.direction, ppc.direction);
    }
}

// --- the export

bool COmbrelGUIDoc::ExportProcessedData(const fw::OleDateTime& from, const fw::OleDateTime& to,
                                        const std::string& folder, std::int32_t profileInterpolation,
                                        std::int32_t rawPings, std::uint32_t bits)
{
    m_measurementCount = 0;
    m_checksumErrorCount = 0;
    // Both counters stay at -1 for the whole export unless a profile carries its own or raw pings
    // are asked for.
    std::int32_t burstCounter = -1;
    std::int32_t ensembleCounter = -1;
    if (m_processedDataPath.empty())
        return false;
    // No interpolation against a profile of an earlier export.
    m_previousExportTime.Clear();

    CSystemTime start(from);
    CSystemTime end(to);
    // The window's limits are cut to whole seconds: a start of 10:00:00.400 becomes 10:00:00.000,
    // so a record stamped exactly 10:00:00 is still inside.
    start.AddMilliseconds(-static_cast<std::int64_t>(start.GetSystemTime().wMilliseconds));
    end.AddMilliseconds(-static_cast<std::int64_t>(end.GetSystemTime().wMilliseconds));
    const std::string base = BuildExportBaseName(folder, GetProcessedExportDataPath());
    // The open has already reported its error, so only the files opened before it need closing.
    if (!OpenProcessedExportFiles(base, bits)) {
        CloseProcessedExportFiles();
        return false;
    }

    // One failure, one message: once a file has failed, a later failure
    // (the files flushed after a full disk) is not reported again.
    bool ok = true;
    // Shared by both try blocks below, so the first failure gives the message and later ones only
    // keep the result false.
    auto fail = [&ok](const fw::FileException& e) {
        if (ok)
            walk::ReportFileError(e);
        ok = false;
    };
    CMemMapFile mapping;
    bool locked = false;
    try {
        errno = 0; // a stale value would name another cause
        if (mapping.Open(m_processedDataPath) == 0) {
            // If the mapping fails without setting errno, the failure is reported as a missing
            // file.
            const int err = errno != 0 ? errno : ENOENT;
            throw fw::FileException(fw::FileException::CauseFromErrno(err), m_processedDataPath, err);
        }
        const std::uint8_t* view = mapping.Lock();
        // Set only once Lock has returned, so that Unlock below is not called after a failed open.
        locked = true;
        const std::uint64_t length = mapping.GetViewSize();
        CQmDataBuffer scanner(view, length, 1, 3, 1);
        walk::Progress progress(m_app.progressPane,
                                walk::ExpectedLength(length, start, end, m_processedFileInfo.m_mainData.m_fileFirst,
                                                     m_processedFileInfo.m_mainData.m_fileLast));
        progress.Begin();
        const std::int64_t interval = m_rawFileInfo.m_config.m_measurementInterval;
        while (ReadNextProfile(scanner, start, end)) {
            // This comes before the interpolation, so an interpolated profile is printed with the
            // counters of the measured profile that follows it.
            if (CarriesOwnCounters(m_lastProfileId) || rawPings != 0) {
                burstCounter = m_profileData[0].ensembleCounter;
                ensembleCounter = m_profileData[0].ensembleNumber;
            }
            if (profileInterpolation != 0) {
                const CSystemTime t(&m_profileData[0].time);
                // The first profile has no predecessor and is only remembered for the next one.
                if (!m_previousExportTime.IsNull()) {
                    // The gap is in whole seconds, to match the measurement interval; fractions
                    // are cut off.
                    const std::int64_t gap = t.DiffMilliseconds(m_previousExportTime) / 1000;
                    // Only a gap strictly between one and three intervals is filled. With an
                    // interval of 600, a gap of 1200 means one missing profile and gets one
                    // midpoint; 600 means none is missing, and at 1800 two are, which a single
                    // mean would not replace.
                    if (interval < gap && gap < 3 * interval) {
                        // InterpolateProfile overwrites slot 0, so the measured profile waits in
                        // slot 2 and is restored after the interpolated lines are written.
                        m_profileData[2] = m_profileData[0];
                        m_sensorData[2] = m_sensorData[0];
                        InterpolateProfile();
                        ++m_measurementCount;
                        WriteExportLines(bits, burstCounter, ensembleCounter);
                        m_profileData[0] = m_profileData[2];
                        m_sensorData[0] = m_sensorData[2];
                    }
                }
                // This runs after the restore, so the next gap is measured from, and averaged
                // with, a measured profile and not an interpolated one.
                m_previousExportTime = t;
                m_profileData[1] = m_profileData[0];
                m_sensorData[1] = m_sensorData[0];
            }
            // Interpolated and measured profiles both count as measurements, and the interpolated
            // one is written first to keep the lines in time order.
            ++m_measurementCount;
            WriteExportLines(bits, burstCounter, ensembleCounter);
            // A negative position would become a huge number in the unsigned cast, so it is raised
            // to 0 first.
            progress.Report(static_cast<std::uint64_t>(std::max<std::int64_t>(scanner.Tell(), 0)));
        }
    } catch (const fw::FileException& e) {
        fail(e);
    }
    // The mapping is released on both paths, after success and after a caught file error. The
    // scanner points into the locked view, so the walk has to be over by now.
    if (locked)
        mapping.Unlock();
    mapping.Close();

    // The header is written when asked for, even after a failed walk.
    try {
        if ((bits & kExportHeaderContents) != 0 && m_headerFile.IsOpen())
            m_headerFile.WriteString(AssembleProcessedHeader(base, bits, rawPings != 0));
        // Closing can fail as writing can, so it sits in the try block and an error here still
        // turns the result false.
        FlushProcessedExportFiles();
    } catch (const fw::FileException& e) {
        fail(e);
    }
    // Picks up files left open when the flush was cut short by an exception.
    CloseProcessedExportFiles();
    // The pane is optional. It is set to 100 after a failure as well, so the bar does not stay
    // part way.
    if (m_app.progressPane != nullptr)
        m_app.progressPane->SetProgress(100);
    return ok;
}

// --- the wave export's reading services

COmbrelGUIDoc::WaveBurstRead COmbrelGUIDoc::ReadNextWaveBurst(CQmDataBuffer& scanner, const CSystemTime& start,
                                                              const CSystemTime& end)
{
    for (;;) {
        if (FindNext(scanner, kWaveParameterId) == nullptr)
            return WaveBurstRead::None;
        const fw::Bytes record = LastRecord(scanner);
        const CSystemTime time = RecordTimeToSystemTime(record);
        // Records without a valid time are passed over, as the group below is held together by its
        // time alone.
        if (time.IsNull() || !IsInTimeWindow(time, start, end))
            continue;
        // The type byte tells whether this burst's group held a spectrum.
        m_waveData.spectrum.spectrumKind = 0;
        const fw::SYSTEMTIME st = time.GetSystemTime();
        m_waveData.DecodeProcessed(&st, record, true);
        m_waveData.burstTime = st;
        // The rest of the burst's group: the records of the same time.
        for (;;) {
            // The position is taken before each search so that a record of another time can be
            // handed back. With records timed T, T, T and U, the first three join this burst and
            // the next call starts its search at U.
            const std::int64_t before = scanner.Tell();
            if (FindNext(scanner, CQmDataBuffer::kAnyKnownId) == nullptr)
                break;
            const fw::Bytes next = LastRecord(scanner);
            const CSystemTime nextTime = RecordTimeToSystemTime(next);
            if (nextTime.IsNull() || nextTime != time) {
                // That record begins what follows (the next group's 0x60
                // among them): the next search starts at it.
                scanner.Seek(before);
                break;
            }
            m_waveData.DecodeProcessed(&st, next, true);
        }
        // The kind was set to 0 before decoding, so a nonzero value can only come from this group
        // and not from the burst before.
        return m_waveData.spectrum.spectrumKind != 0 ? WaveBurstRead::Burst : WaveBurstRead::NoSpectrum;
    }
}

// Needs a burst already loaded by ReadNextWaveBurst, because the spectrum type may be taken from
// it. The current parameters are handed to the wave data before the computation, so changed
// settings apply from the next burst on.
bool COmbrelGUIDoc::PrepareDirectionalSpectra()
{
    WaveProcPar par{};
    m_waveProcParam.GetProcPar(par);
    m_waveData.SetupProcessing(par);
    // The spectrum basis selects the spectrum; "optimised" (2) takes the
    // type the burst's processing used (0 pressure, 1 velocity, 3 AST, the
    // type byte of its 0x60), as a burst without surface tracking has no
    // AST energy. The spectrum record's presence bits (1, 2, 4) are no type.
    const std::int32_t kind = par.spectrumBasis == 2 ? m_waveData.wavePar.spectrumType : par.spectrumBasis;
    // With basis 1 the kind is 1 for each burst. With basis 2 it follows the burst: one processed
    // with type 3 is computed with 3, and one processed with type 0 with 0.
    m_waveData.ComputeDirectionalSpectra(kind);
    return true;
}
