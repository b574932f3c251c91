// The record dispatch of the conversion: each record that passed the size
// and checksum tests goes, by its structure id, to the record object that
// decodes it, the transform of its velocities, and the line writer whose
// text goes into the export file the selection opened for it.
#include <algorithm>
#include <array>
#include <span>

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "platform/le.h"
#include "platform/numeric.h"
#include "rawexport/conversionstate.h"
#include "rawexport/qmfile.h"
#include "records/analoginput.h"
#include "records/nmeasentences.h"

namespace {

// The enumerator none has to keep the value 0: MakeBranches starts from a zeroed table, and each
// id it does not name falls to none through that zero.
enum class Branch : std::uint8_t {
    none,
    singlePoint,
    velocimeterSystem,
    velocimeterHeader,
    velocimeterVelocity,
    inertial,
    sensor,
    labHeader,
    labVelocity,
    profile,
    burstPing,
    waveHeader,
    waveSample,
    waveResult,
    rangeProfile,
    stage,
    probeCheck,
    rangeBeams,
};

// Structure ids to their branch; ids of no branch are only read, checked
// and logged (also 0x06, 0x08, 0x09, 0x0F, 0x22, 0x23, 0x25 and 0x26).
constexpr std::array<Branch, 256> MakeBranches()
{
    // A later assignment to the same id would silently replace an earlier one, so an id belongs in
    // one place here. A new record type needs its id in this table as well as a case in
    // DispatchRecord.
    std::array<Branch, 256> t{};
    for (int id : {0x01, 0x70, 0x80, 0x81})
        t[static_cast<std::size_t>(id)] = Branch::singlePoint;
    t[0x11] = Branch::velocimeterSystem;
    t[0x12] = Branch::velocimeterHeader;
    t[0x10] = Branch::velocimeterVelocity;
    t[0x71] = Branch::inertial;
    t[0x02] = Branch::sensor;
    t[0x50] = Branch::labHeader;
    t[0x51] = Branch::labVelocity;
    for (int id : {0x20, 0x21, 0x24, 0x28, 0x29, 0x2A})
        t[static_cast<std::size_t>(id)] = Branch::profile;
    t[0x2B] = Branch::burstPing;
    t[0x31] = Branch::waveHeader;
    for (int id : {0x30, 0x36, 0x39})
        t[static_cast<std::size_t>(id)] = Branch::waveSample;
    for (int id : {0x60, 0x61, 0x62, 0x63})
        t[static_cast<std::size_t>(id)] = Branch::waveResult;
    t[0x40] = Branch::rangeProfile;
    t[0x42] = Branch::stage;
    t[0x07] = Branch::probeCheck;
    t[0x41] = Branch::rangeBeams;
    return t;
}

// Built at compile time. With 256 entries each value of the one-byte id has a slot, so
// DispatchRecord indexes it without a range test.
constexpr std::array<Branch, 256> kBranches = MakeBranches();

// Instrument kind a profile id tells.
int ProfileKind(std::uint8_t id) noexcept
{
    // The ids 0x21, 0x28, 0x29 and 0x2A reach the default. It is called for ids of the profile
    // branch; 0x2B sets its kind itself.
    switch (id) {
    case 0x20: return kTavoProfiler;
    case 0x24: return kLongRangeProfiler;
    default: return kSorvantaProfiler;
    }
}

// Bit 0 of a record byte (the down-looking flag), false beyond the record.
bool DownLookingBit(fw::Bytes record, std::size_t offset) noexcept
{
    return offset < record.size() && (record[offset] & 1) != 0;
}

std::uint16_t U16At(fw::Bytes record, std::size_t offset) noexcept
{
    // A word that does not fit completely reads as 0. In a 12 byte record offset 10 still gives a
    // word, while offset 11 gives 0.
    return offset + 2 <= record.size() ? fw::U16(record, offset) : std::uint16_t{0};
}

std::int16_t I16At(fw::Bytes record, std::size_t offset) noexcept
{
    return offset + 2 <= record.size() ? fw::I16(record, offset) : std::int16_t{0};
}

std::array<std::int16_t, 16> HeadMatrix(const CQmConf& conf)
{
    // Sixteen little-endian words from byte 30 on: element 1 comes from byte 32 and the last one
    // from bytes 60 and 61, so the head block has to be at least 62 bytes long.
    std::array<std::int16_t, 16> m{};
    const auto head = conf.GetHeadBytes();
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = fw::I16(head, 30 + 2 * i);
    return m;
}

// Bytes a text takes on disk, where every "\n" is written as "\r\n".
std::uint64_t DiskBytes(std::string_view text) noexcept
{
    // "a\nb\n" has 4 characters and 2 line ends, which makes 6 bytes on disk. Text that already
    // held "\r\n" would be counted as if it got one more "\r".
    return text.size() + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

// Noise amplitudes from the four bytes at `offset`.
std::array<std::uint16_t, 4> NoiseBytes(fw::Bytes record, std::size_t offset) noexcept
{
    // Bytes are widened to 16 bits one by one; those past the record's end stay 0, so a short
    // record still gives four values.
    std::array<std::uint16_t, 4> noise{};
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = offset + i < record.size() ? record[offset + i] : std::uint8_t{0};
    return noise;
}

} // namespace

// Returns true only when a window check gives a positive result. A negative result drops the
// record and returns false, the same value as a record that was written or ignored. Branches that
// both open files and check the window open first, so an export file can exist before it has a
// line. A file that cannot be opened or a transform that fails leaves by ConversionError, not by
// the return value.
bool CQmFile::DispatchRecord(ConversionState& s, std::uint8_t id, fw::MutableBytes recordBytes)
{
    const fw::Bytes rec(recordBytes.data(), recordBytes.size());
    std::string& line = s.line;
    const std::int32_t sel = m_selection;
    const auto has = [sel](std::int32_t bit) { return (sel & bit) != 0; };

    // Repeated for each record that needs files. The count is the number of beams to open for:
    // m_beams in nearly all branches, the record's own limited beam count for 0x41.
    const auto openFiles = [&](std::uint8_t forId, std::int32_t count) {
        std::string error;
        if (!OpenExportFiles(forId, sel, count, s.baseName, error))
            throw ConversionError{error};
    };
    // The result refers to s.recordTime, not to a copy, so the time stays available to later
    // records: wave samples and short stage records have none read from them and use the last one
    // stored here. The record must hold six bytes from kClockOffset on.
    const auto takeTime = [&]() -> const fw::SYSTEMTIME& {
        s.recordTime = BcdClockToSystemTime(BcdClockView(rec.data() + QmRecord::kClockOffset, 6), 0);
        s.recordTimeKnown = true;
        return s.recordTime;
    };
    const auto windowCheck = [&](const fw::SYSTEMTIME& time) {
        int result = 0;
        CheckRecordTime(time, s.from, s.to, result);
        return result;
    };
    // Records without a time of their own follow the last velocimeter
    // system or header record into and out of a window that starts after
    // the file's first record.
    const auto velocimeterWindowCheck = [&]() {
        // Zero means "write it". With no valid start, or one not later than m_firstTime, the
        // sensor time is not consulted at all.
        if (!s.from.IsValid() || !(s.from.GetValue() > m_firstTime))
            return 0;
        // No system or header record has given a time yet, so the record cannot be placed in the
        // window. The negative value makes callers drop it and return false.
        if (!s.lastSensorTimeKnown)
            return -1;
        return windowCheck(s.lastSensorTime);
    };
    // The data and ENU files' lengths are kept for cutting them back.
    const auto putData = [&](std::string_view text) {
        // The byte count grows only together with a write. Counting text while the file is closed
        // would put dataFileLength beyond what the file holds.
        if (m_dataFile.IsOpen() && !text.empty()) {
            m_dataFile.WriteString(text);
            s.dataFileBytes += DiskBytes(text);
        }
    };
    const auto putEnu = [&](std::string_view text) {
        if (m_enuFile.IsOpen() && !text.empty()) {
            m_enuFile.WriteString(text);
            s.enuFileBytes += DiskBytes(text);
        }
    };
    const auto transformError = [&]() { throw ConversionError{s.transform.GetErrorText()}; };

    switch (kBranches[id]) {
    case Branch::none:
        return false;

    case Branch::singlePoint: {
        // Only 0x80 goes to the diagnostics file under its own selection bit. 0x81 has the
        // diagnostics line layout but is selected, written and counted as velocity data, like 0x01
        // and 0x70.
        const bool diagnostics = id == 0x80;
        if (!has(diagnostics ? kExportDiagnostics : kExportVelocity))
            return false;
        // A profiler's diagnostics records do not make it a current meter.
        if (m_kind != kSorvantaProfiler && m_kind != kTavoProfiler && m_kind != kLongRangeProfiler)
            m_kind = kSorvantaCurrentMeter;
        s.baseNameCopy = s.baseName;
        openFiles(id, m_beams);
        const fw::SYSTEMTIME& time = takeTime();
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        // Numbering comes after the window check, so records outside the window do not advance it,
        // and before the formatting, which prints the new burst and sample numbers.
        if (id == 0x81)
            UpdateRecordNumbering(rec);
        line.clear();
        if (id == 0x81) {
            FormatDiagnosticsLine(line, time, rec, m_burstNumber, m_sampleNumber);
        } else {
            FormatVelocityLine(line, time, rec);
        }
        if (diagnostics) {
            Put(m_diagnosticsFile, line);
            m_diagnosticsWritten = 1;
        } else {
            putData(line);
            ++m_measurementCount;
            m_dataWritten = 1;
        }
        // Kept for later records: the inertial and wave header branches pass this flag to the
        // transform when they set the head matrix. The byte that holds it differs by record type.
        s.downLooking = DownLookingBit(rec, 25);
        return false;
    }

    case Branch::velocimeterSystem: {
        m_kind = kPellanVelocimeter;
        // Everything down to the sensor time happens before the selection is tested, because
        // velocity lines need the sound speed, temperature and time even when no sensor file is
        // wanted. The word counts tenths: 15000 gives 1500.0.
        SetSoundSpeed(U16At(rec, 12) * 0.1);
        if (m_sampleNumber == 0)
            StoreBoundaryDistance();
        // At most 28 bytes are kept. A shorter record overwrites only the front, and the rest
        // stays from the record before it, or zero at the start.
        std::copy_n(rec.begin(), std::min(rec.size(), s.keptSystem.size()), s.keptSystem.begin());
        // Hundredths of a degree, signed: 1234 gives 12.34 and -150 gives -1.5. Each velocity line
        // up to the next system record prints this value.
        s.temperature = fw::I16(s.keptSystem, 20) * 0.01;
        const fw::SYSTEMTIME& time = takeTime();
        s.lastSensorTime = time;
        s.lastSensorTimeKnown = true;
        if (!has(kExportSensors))
            return false;
        openFiles(id, m_beams);
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        line.clear();
        // The last argument is 0 when the checksum policy replaced this record, 1 when it is the
        // record as read.
        FormatSystemDataLine(line, time, rec, s.systemReplaced ? 0 : 1);
        Put(m_sensorFile, line);
        m_sensorWritten = 1;
        s.downLooking = DownLookingBit(rec, 23);
        return false;
    }

    case Branch::velocimeterHeader: {
        if (!has(kExportVelocity))
            return false;
        m_kind = kPellanVelocimeter;
        // Tested before UpdateRecordNumbering, so the number is still the one earlier records
        // left. At 0 there is no earlier burst whose distance could be stored.
        if (m_burstNumber > 0)
            StoreBoundaryDistance();
        openFiles(id, m_beams);
        SetNoiseAmplitudes(NoiseBytes(rec, 12));
        // Unlike the single point branch, numbering runs before the window check, so headers ahead
        // of the window still advance the burst number and a gap among them is counted.
        if (UpdateRecordNumbering(rec))
            ++m_dataGapCount;
        ResetInertialEnsemble();
        const fw::SYSTEMTIME& time = takeTime();
        // Set before the window check: the velocity and inertial records that follow are judged by
        // this time, also when the header itself is dropped.
        s.lastSensorTime = time;
        s.lastSensorTimeKnown = true;
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        line.clear();
        if (m_velocityHeaderWritten != 0)
            FormatBurstDistanceColumns(line); // closes the previous burst's line
        FormatVelocityHeaderLine(line, time, rec, m_burstNumber);
        Put(m_velocityHeaderFile, line);
        m_velocityHeaderWritten = 1;
        // Has to follow FormatBurstDistanceColumns, which puts the finished burst's distances at
        // the end of its line. Resetting first would lose them; not resetting would carry them
        // into the new burst.
        ResetBurstDistances();
        return false;
    }

    case Branch::velocimeterVelocity: {
        m_kind = kPellanVelocimeter;
        // Kept even when velocity is not selected, since the inertial record that follows rotates
        // these bytes. A record shorter than 24 bytes leaves the old tail in place.
        std::copy_n(rec.begin(), std::min(rec.size(), s.keptVelocity.size()), s.keptVelocity.begin());
        if (!has(kExportVelocity))
            return false;
        s.baseNameCopy = s.baseName;
        openFiles(id, m_beams);
        // Runs before the window check, so the numbers printed inside the window also count the
        // samples ahead of it.
        UpdateRecordNumbering(rec);
        if (const int r = velocimeterWindowCheck(); r != 0)
            return r > 0;
        ++m_measurementCount;
        // Taken before the line is written, so cutting the file to this length removes the line.
        // With 500 bytes written and a line of 79 characters plus "\n", dataFileBytes becomes 581
        // while dataFileLength stays 500.
        s.dataFileLength = s.dataFileBytes;
        line.clear();
        // With an inertial mode set the last argument is false, the value the ENU line also passes
        // before it appends the inertial text.
        FormatPellanVelocityLine(line, rec, m_burstNumber, m_sampleNumber, s.velocityValid, s.temperature,
                                 m_config.m_imuMode == 0);
        putData(line);
        m_dataWritten = 1;
        return false;
    }

    case Branch::inertial: {
        // This branch opens no files itself. Until a velocity record has opened the data file, an
        // inertial record has no line to belong to and is ignored.
        if (!m_dataFile.IsOpen())
            return false;
        double heading = 0.0;
        double pitch = 0.0;
        double roll = 0.0;
        std::array<float, 3> enu{};
        // Done before the selection and window tests, so m_insData also decodes records that write
        // nothing. Without the ENU option the angles and velocities stay 0 and are not printed.
        if (m_enuOption != 0) {
            m_insData.Decode(s.lastSensorTimeKnown ? &s.lastSensorTime : nullptr, rec);
            const fw::Bytes kept(s.keptVelocity);
            // The three words of the last velocity record, scaled: a word of 250 at a scale of
            // 0.001 is 0.25. They must be read here, before the ENU part below overwrites them.
            std::array<double, 3> velocity{fw::I16(kept, 10) * m_velocityScale, fw::I16(kept, 12) * m_velocityScale,
                                           fw::I16(kept, 14) * m_velocityScale};
            // Beam velocities are turned to XYZ first; in other coordinate systems they go to the
            // inertial transform as they are. The matrix is set again for each record because the
            // down-looking flag can change between records.
            if (m_config.m_coordinateSystem == kCoordBeam) {
                const auto matrix = HeadMatrix(m_conf);
                if (!s.transform.SetMatrixFromCounts(kCoordBeam, kCoordXyz, matrix, s.downLooking, 3))
                    transformError();
                std::array<double, 3> xyz{};
                if (!s.transform.Transform(velocity, xyz))
                    transformError();
                velocity = xyz;
            }
            m_insData.Transform(velocity.data(), enu.data(), heading, pitch, roll);
        }
        if (!has(kExportVelocity))
            return false;
        if (const int r = velocimeterWindowCheck(); r != 0)
            return r > 0;
        line.clear();
        // Without the ENU option the inertial text is a complete line. Otherwise the false
        // argument lets FormatAttitudeLine add the angles to it, and the same text later ends the
        // ENU line too.
        if (m_enuOption == 0) {
            FormatInertialLine(line, rec, true);
            putData(line);
            return false;
        }
        FormatInertialLine(line, rec, false);
        FormatAttitudeLine(line, heading, pitch, roll);
        putData(line);
        if (m_enuFile.IsOpen()) {
            // The ENU velocities as velocity words; beyond the word's range
            // they saturate.
            const fw::MutableBytes kept(s.keptVelocity);
            for (std::size_t i = 0; i < 3; ++i) {
                // Back from velocity to counts, so the ordinary velocity formatter can print it:
                // 0.25 at a scale of 0.001 gives 250, while 40.0 gives 40000 and is held at 32767.
                // A zero scale gives 0 instead of a division by zero.
                const double counts = m_velocityScale != 0.0 ? static_cast<double>(enu[i]) / m_velocityScale : 0.0;
                fw::StoreLE<std::int16_t>(kept, 10 + 2 * i, fw::ToInt16(counts));
            }
            std::string enuLine;
            FormatPellanVelocityLine(enuLine, fw::Bytes(s.keptVelocity), m_burstNumber, m_sampleNumber,
                                     s.velocityValid, s.temperature, false);
            enuLine += line;
            putEnu(enuLine);
            s.enuFileLength = s.enuFileBytes;
        }
        return false;
    }

    case Branch::sensor: {
        // The length decides between two layouts: 32 bytes is a full sensor record, and other
        // lengths are printed as distance records, which also settle the instrument kind.
        const bool full = rec.size() == 32;
        if (full) {
            // A sound speed set by the user wins over the computed one. The third argument is a 24
            // bit count in thousandths: byte 12 = 1 and word 14 = 34464 make 65536 + 34464 =
            // 100000, which is 100.0. The temperature word 1850 is 18.5. This comes before the
            // selection test because the sound speed matters to more than the sensor file.
            const double speed = m_config.m_soundSpeedUserSpecified != 0
                ? m_config.m_soundSpeed
                : SoundSpeed(m_config.m_salinity, fw::I16(rec, 16) * 0.01,
                             (rec[12] * 65536.0 + fw::U16(rec, 14)) * 0.001);
            SetSoundSpeed(speed);
        }
        if (!has(kExportSensors))
            return false;
        openFiles(id, m_beams);
        line.clear();
        if (full) {
            FormatSensorRecordLine(line, rec);
        } else {
            m_kind = kQuintaroVelocimeter;
            FormatDistanceRecordLine(line, rec);
        }
        Put(m_sensorFile, line);
        m_sensorWritten = 1;
        return false;
    }

    case Branch::labHeader: {
        openFiles(id, m_beams);
        m_kind = kQuintaroVelocimeter;
        UpdateRecordNumbering(rec); // sample number and wrap counter 0
        SetNoiseAmplitudes(NoiseBytes(rec, 12));
        if (has(kExportVelocity)) {
            // The header is kept as text in a member and not put into a file here; the native
            // export writes its own header from the same record.
            m_velocityHeaderText.clear();
            FormatQuintaroHeaderText(m_velocityHeaderText, rec);
        }
        if (has(kExportNative))
            WriteNativeHeader(rec);
        m_velocityHeaderWritten = 1;
        return false;
    }

    case Branch::labVelocity: {
        // These records carry one cell. They are not checked against the time window, and no time
        // is taken from them.
        m_cells = 1;
        openFiles(id, m_beams);
        ++m_measurementCount;
        UpdateRecordNumbering(rec);
        if (has(kExportVelocity)) {
            line.clear();
            FormatQuintaroVelocityLine(line, rec, m_sampleNumber);
            putData(line);
        }
        if (has(kExportNative))
            WriteNativeSample(rec);
        m_dataWritten = 1;
        return false;
    }

    case Branch::profile: {
        s.baseNameCopy = s.baseName;
        openFiles(id, m_beams);
        const fw::SYSTEMTIME& time = takeTime();
        m_kind = ProfileKind(id);
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        const fw::OleDateTime when(time);
        // Built after m_kind is set from this record's id, since the kind is among its values. The
        // mean profile and the record itself share it.
        NmeaFileValues nmea{m_kind, m_beams, m_cells, m_velocityScale, m_verticalBlanking, m_verticalCellSize};
        // This comes before the record's own numbering and output, so the mean stands ahead of it
        // in the files, under the numbers the previous record left.
        if (InterpolateMissingProfile(rec, when)) {
            // The mean of the kept profile and this one stands for the
            // missing profile; it sets no written flag.
            const std::vector<std::uint8_t> mean(m_keptProfile);
            const fw::Bytes m(mean.data(), mean.size());
            WriteProfileBeamLines(m, sel, 0, 0);
            if (has(kExportProfile)) {
                line.clear();
                FormatProfileBlock(line, m, m_burstNumber, m_sampleNumber);
                putData(line);
            }
            if (has(kExportCsv)) {
                line.clear();
                FormatProfileCsvLine(line, s.recordTime, m, m_burstNumber, m_sampleNumber);
                Put(m_csvFile, line);
            }
            if (has(kExportNmea))
                Put(m_nmeaFile, FormatNmeaSentences(m, m_conf, m_config, nmea));
        }
        // These profiles get their burst and sample numbers here, before the writers below print
        // them.
        if (id == kQmHrProfile) {
            NumberHrProfile(rec, when);
            if (m_hrLag2File.IsOpen()) {
                line.clear();
                FormatHrLag2Line(line, time, rec);
                Put(m_hrLag2File, line);
            }
        }
        m_currentData.Decode(&time, rec, false);
        m_sensorData.Decode(&time, rec);
        WriteProfileBeamLines(rec, sel, m_burstNumber, m_sampleNumber);
        if (has(kExportProfile)) {
            line.clear();
            FormatProfileBlock(line, rec, m_burstNumber, m_sampleNumber);
            putData(line);
            m_dataWritten = 1;
        }
        if (has(kExportCsv)) {
            line.clear();
            FormatProfileCsvLine(line, time, rec, m_burstNumber, m_sampleNumber);
            Put(m_csvFile, line);
            m_csvWritten = 1;
        }
        if (has(kExportNmea)) {
            Put(m_nmeaFile, FormatNmeaSentences(rec, m_conf, m_config, nmea));
            m_nmeaWritten = 1;
        }
        // Last on purpose: InterpolateMissingProfile compares a record with the profile kept
        // before it. Keeping this one earlier would set it against itself and no gap could show.
        KeepProfile(rec, when);
        s.downLooking = DownLookingBit(rec, 25);
        return false;
    }

    case Branch::burstPing: {
        s.baseNameCopy = s.baseName;
        openFiles(id, m_beams);
        // The time goes into a local and s.recordTime is left alone, so this branch checks against
        // the window limits held as CSystemTime.
        const CSystemTime time = RecordTimeToSystemTime(rec);
        m_kind = kSorvantaProfiler;
        int result = 0;
        CheckRecordSystemTime(time, s.fromSt, s.toSt, result);
        if (result != 0)
            return result > 0;
        const fw::SYSTEMTIME st = time.GetSystemTime();
        const bool decoded = m_currentData.Decode(&st, rec, false);
        m_sensorData.Decode(&st, rec);
        // The numbers come from the decoded ensemble, so this has to follow Decode and precede the
        // output. Without raw pings or that firmware flag the numbers stay as they are.
        if (m_currentData.setup.hrFirmware != 0 || m_rawPings != 0)
            SetRecordNumbers(m_currentData.ensembleCounter, m_currentData.ensembleNumber);
        bool write = decoded;
        if (decoded && m_rawPings == 0 && m_currentData.averagingMode) {
            // A ping that went into the running average writes nothing; the
            // first ping of the next burst finishes the average and is read
            // again to start the next one (once: never the same record twice).
            write = m_currentData.ensembleCount == 0;
            // Suppose the record at 4096 finishes an average: position goes back to 4096 and
            // reReadPosition becomes 4096. On the second pass the two are equal, so position is
            // not moved again and the record loop can go on. Without this test a count of 0 on the
            // second pass would repeat the record forever.
            if (write && s.reReadPosition != static_cast<std::int64_t>(s.headerPosition)) {
                s.position = s.headerPosition;
                s.reReadPosition = static_cast<std::int64_t>(s.headerPosition);
            }
        }
        if (write) {
            ++m_measurementCount;
            WriteDecodedProfileOutputs(sel, m_burstNumber, m_sampleNumber);
        }
        s.downLooking = DownLookingBit(rec, 25);
        return false;
    }

    case Branch::waveHeader: {
        if (!has(kExportWave | kExportWaveProcessing | kExportWaveResults))
            return false;
        openFiles(id, m_beams);
        const fw::SYSTEMTIME& time = takeTime();
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        m_waveData.Decode(&time, rec, true);
        UpdateRecordNumbering(rec);
        UpdateWaveSampleTime(id, time, s.recordTimeKnown);
        // Sets up the transform the following wave samples use; they only apply it. The word at 18
        // is unsigned and those at 20 and 22 are signed, all in tenths: 1800 gives 180.0 and -25
        // gives -2.5.
        if (m_kind == kSorvantaProfiler) {
            const auto matrix = HeadMatrix(m_conf);
            if (!s.transform.SetMatrixFromCounts(kCoordBeam, m_config.m_coordinateSystem, matrix, s.downLooking, 3))
                transformError();
            if (!s.transform.SetAttitude(U16At(rec, 18) * 0.1, I16At(rec, 20) * 0.1, I16At(rec, 22) * 0.1))
                transformError();
        }
        if (has(kExportWave)) {
            line.clear();
            if (m_config.m_newestFamily != 0)
                FormatConvertedWaveHeaderLine(line, time, rec, m_burstNumber);
            else
                FormatWaveHeaderLine(line, time, rec, m_burstNumber, sel);
            Put(m_waveHeaderFile, line);
        }
        // The leading "\n" ends a row the previous burst may have left unfinished and sets the
        // titles apart. The value count restarts so that the new burst begins with a full row.
        if (m_levelFile.IsOpen()) {
            line.clear();
            if (m_measurementCount > 1)
                line += "\n";
            FormatPressureBurstTitle(line, time, rec);
            Put(m_levelFile, line);
            m_levelValues = 0;
        }
        // Set only after the window check and the transform setup. The sample branch skips samples
        // until then, as they would have neither a time nor a matrix.
        m_waveHeaderSeen = 1;
        return false;
    }

    case Branch::waveSample: {
        if (!has(kExportWave | kExportWaveProcessing) || m_waveHeaderSeen == 0)
            return false;
        s.baseNameCopy = s.baseName;
        openFiles(id, m_beams);
        // Thousandths to whole units: 1500 gives 1.5. A word beyond the record counts as 0.
        std::array<double, 4> velocity{I16At(rec, 10) * 0.001, I16At(rec, 12) * 0.001, I16At(rec, 14) * 0.001,
                                       I16At(rec, 16) * 0.001};
        if (m_kind == kSorvantaProfiler && m_config.m_coordinateSystem != kCoordBeam) {
            std::array<double, 3> out{};
            if (!s.transform.Transform(std::span<const double>(velocity.data(), 3), out))
                transformError();
            // Only the first three values are replaced; the fourth has no part in the 3 by 3
            // transform and keeps its measured value.
            std::copy(out.begin(), out.end(), velocity.begin());
        }
        UpdateRecordNumbering(rec);
        // s.recordTime is still the time stored by an earlier record, normally the wave header.
        // The update has to run before GetWaveSampleTime, whose result is used both in the printed
        // line and in the decoding.
        UpdateWaveSampleTime(id, s.recordTime, s.recordTimeKnown);
        const fw::SYSTEMTIME& sampleTime = GetWaveSampleTime();
        if (has(kExportWave)) {
            line.clear();
            // 0x39 has its own block layout whatever the time option says. The others print a time
            // if one is wanted and known, and burst and sample numbers if not.
            if (id == 0x39)
                FormatWaveCellBlock(line, rec, m_burstNumber, m_sampleNumber);
            else if (m_includeVelocityTime != 0 && s.recordTimeKnown)
                id == 0x36 ? FormatSuvWaveSampleLine(line, sampleTime, rec, velocity)
                           : FormatWaveSampleLine(line, sampleTime, rec, velocity);
            else
                id == 0x36 ? FormatSuvWaveSampleLineNumbered(line, rec, velocity, m_burstNumber, m_sampleNumber)
                           : FormatWaveSampleLineNumbered(line, rec, velocity, m_burstNumber, m_sampleNumber);
            Put(m_waveDataFile, line);
        }
        m_waveDataWritten = 1;
        m_waveData.Decode(&sampleTime, rec, s.checksumOk != 0);
        if (m_levelFile.IsOpen()) {
            line.clear();
            // The word is in thousandths, so 12340 prints as "  12.34". Ten fields of 7 characters
            // make a row: 17 samples fill one row and leave 7 values on the next, which the next
            // burst title ends.
            fw::AppendPrintf(line, "%7.2f", U16At(rec, 4) * 0.001);
            if (++m_levelValues >= 10) {
                line += "\n";
                m_levelValues = 0;
            }
            Put(m_levelFile, line);
        }
        return false;
    }

    case Branch::waveResult: {
        openFiles(id, m_beams);
        if (has(kExportWave)) {
            line.clear();
            switch (id) {
            case 0x60: FormatWaveParameterLine(line, rec); Put(m_waveParameterFile, line); break;
            case 0x61: FormatWaveBandLine(line, rec); Put(m_waveBandFile, line); break;
            case 0x62: FormatEnergySpectrumLine(line, rec); Put(m_energySpectrumFile, line); break;
            // The default can only be 0x63, the one id of this branch without a case; the same
            // holds for the sentences below.
            default: FormatFourierCoefficientLines(line, rec); Put(m_fourierFile, line); break;
            }
        }
        if (has(kExportNmea)) {
            switch (id) {
            case 0x60: Put(m_nmeaFile, FormatWaveSentence(rec)); break;
            case 0x61: Put(m_nmeaFile, FormatBandSentence(rec)); break;
            case 0x62: Put(m_nmeaFile, FormatSpectrumSentence(rec)); break;
            default: Put(m_nmeaFile, FormatFourierSentences(rec)); break;
            }
        }
        return false;
    }

    case Branch::rangeProfile: {
        if (!has(kExportVelocity))
            return false;
        m_kind = kYwtInstrument;
        // Derived from each record's own size, so a record of another length changes the cell
        // count for it and for what follows.
        m_cells = GetCellsFromRecordSize(id, static_cast<int>(rec.size()), m_beams);
        openFiles(id, m_beams);
        const fw::SYSTEMTIME& time = takeTime();
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        ++m_measurementCount;
        line.clear();
        FormatRangeProfileLine(line, time, rec);
        putData(line);
        m_dataWritten = 1;
        s.downLooking = DownLookingBit(rec, 19);
        return false;
    }

    case Branch::stage: {
        // A size word of 18 or more marks a full stage record; 17 or less goes to the sensor file
        // below.
        if (U16At(rec, QmRecord::kSizeOffset) > 17) {
            openFiles(id, m_beams);
            if (!m_stageFile.IsOpen())
                return false;
            // A stage record alone points to this kind, but not once a wave header has been seen
            // or a profiler is known, since those can contain stage records as well.
            if (m_waveHeaderSeen == 0 && m_kind != kSorvantaProfiler && m_kind != kTavoProfiler)
                m_kind = kYwtInstrument;
            ++m_measurementCount;
            line.clear();
            if (m_kind == kTavoProfiler)
                FormatStageLineNumbered(line, rec, m_burstNumber, m_sampleNumber);
            else
                FormatStageLine(line, rec);
            Put(m_stageFile, line);
            m_stageWritten = 1;
            return false;
        }
        // Opened under the sensor id, not the record's own, because the line belongs in the sensor
        // file. It prints the time of an earlier record, so it waits until data has been written.
        openFiles(kQmSensor, m_beams);
        if (m_dataWritten != 0 && m_sensorFile.IsOpen()) {
            line.clear();
            FormatStageSensorLine(line, s.recordTime, rec);
            Put(m_sensorFile, line);
            m_sensorWritten = 1;
        }
        return false;
    }

    case Branch::probeCheck: {
        if (m_kind != kPellanVelocimeter && m_kind != kQuintaroVelocimeter)
            return false;
        // The estimate is updated even if no probe check file is open.
        UpdateProbeEstimate(rec);
        openFiles(id, m_beams);
        if (m_probeCheckFile.IsOpen()) {
            line.clear();
            FormatProbeCheckLines(line, rec);
            Put(m_probeCheckFile, line);
            m_probeCheckWritten = 1;
        }
        return false;
    }

    case Branch::rangeBeams: {
        if (!has(kExportRange))
            return false;
        m_kind = kYwtInstrument;
        const int rangeBeams = U16At(rec, 10);
        if (rangeBeams <= 0)
            return false; // nothing to write, and no length to divide
        // The length is divided by the full beam count, although files are opened for
        // kMaxSlotBeams at most. Using the limited count would make each beam look too long and
        // shift where the later beams begin.
        const int length = GetCellsFromRecordSize(id, static_cast<int>(rec.size()), rangeBeams);
        const int files = std::min(rangeBeams, kMaxSlotBeams);
        openFiles(id, files);
        const fw::SYSTEMTIME& time = takeTime();
        if (const int r = windowCheck(time); r != 0)
            return r > 0;
        // Counted once for the record, not once for each beam file.
        ++m_measurementCount;
        for (int beam = 0; beam < files; ++beam) {
            CStdioFileExt& file = m_rangeFiles[static_cast<std::size_t>(beam)];
            if (!file.IsOpen())
                continue;
            line.clear();
            FormatRangeBeamLine(line, time, rec, length, beam);
            Put(file, line);
        }
        m_rangeWritten = 1;
        return false;
    }
    }
    return false;
}

// Prints what m_currentData and m_sensorData hold, so both must have decoded the same record just
// before, as the burst ping branch does. After an average that is the mean, not a single ping.
void CQmFile::WriteDecodedProfileOutputs(std::int32_t selection, std::int32_t burst, std::int32_t sample)
{
    const auto has = [selection](std::int32_t bit) { return (selection & bit) != 0; };
    // Without scaling objects the analog inputs print as counts.
    static const CAnalogInput kNoScaling;
    const CAnalogInput& input1 = m_analogInput1 != nullptr ? *m_analogInput1 : kNoScaling;
    const CAnalogInput& input2 = m_analogInput2 != nullptr ? *m_analogInput2 : kNoScaling;
    // The file arrays have kMaxSlotBeams entries; beams beyond that get no file line, though the
    // profile block still prints the full count.
    const int beams = std::min(m_currentData.BeamCount(), static_cast<int>(kMaxSlotBeams));

    // One row for each kind of beam file: its selection bit, its files, its written flag and the
    // member function that makes a line. Another beam quantity needs only another row.
    struct BeamFiles {
        std::int32_t bit;
        std::array<CStdioFileExt, kMaxSlotBeams>* files;
        std::int32_t* written;
        std::string (CCurrentData::*format)(int, int, int) const;
    };
    const BeamFiles beamFiles[] = {
        {kExportVelocity, &m_velocityFiles, &m_velocityWritten, &CCurrentData::FormatVelocityLine},
        {kExportAmplitude, &m_amplitudeFiles, &m_amplitudeWritten, &CCurrentData::FormatAmplitudeLine},
        {kExportCorrelation, &m_correlationFiles, &m_correlationWritten, &CCurrentData::FormatCorrelationLine},
    };
    for (const BeamFiles& row : beamFiles) {
        if (!has(row.bit))
            continue;
        for (int beam = 0; beam < beams; ++beam)
            Put((*row.files)[static_cast<std::size_t>(beam)], (m_currentData.*row.format)(beam, burst, sample));
        *row.written = 1;
    }

    if (has(kExportSensors) || has(kExportProfile)) {
        const std::string sensorLine =
            m_sensorData.FormatAsciiLine(input1, input2, m_analogScaling != 0, burst, sample);
        if (has(kExportSensors)) {
            Put(m_sensorFile, sensorLine);
            m_sensorWritten = 1;
        }
        if (has(kExportProfile)) {
            // The last "\n" is taken out so the beam and cell counts join the sensor line: 3 beams
            // and 20 cells add " 3  20" and a new line end. The profile rows follow below. The
            // copy leaves sensorLine whole.
            std::string block = sensorLine;
            if (const std::size_t lineEnd = block.rfind('\n'); lineEnd != std::string::npos)
                block.erase(lineEnd, 1);
            fw::AppendPrintf(block, "%s%1d%s%3d\n", " ", m_currentData.BeamCount(), " ",
                             m_currentData.cellsInRecord);
            block += m_currentData.FormatProfileRow(burst, sample);
            Put(m_dataFile, block);
            m_dataWritten = 1;
        }
    }
    if (has(kExportCsv)) {
        std::string csv = m_sensorData.FormatCsvFields(m_csvSeparator, input1, input2);
        // The sensor fields and the profile values form one CSV line, so line ends inside the
        // first part have to go; the one that closes the line comes from FormatCsvLine.
        std::erase(csv, '\n');
        csv += m_currentData.FormatCsvLine(m_csvSeparator);
        Put(m_csvFile, csv);
        m_csvWritten = 1;
    }
    if (has(kExportNmea)) {
        const NmeaFileValues nmea{m_kind, m_beams, m_cells, m_velocityScale, m_verticalBlanking, m_verticalCellSize};
        std::string text = FormatInfoSentence(m_conf, m_config, nmea);
        text += m_sensorData.FormatNmea(input1, input2);
        text += m_currentData.FormatNmeaSentences();
        Put(m_nmeaFile, text);
        m_nmeaWritten = 1;
    }
}
