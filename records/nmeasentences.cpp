/*
 * Turns binary records and configuration values into "$PKZV" text sentences, each finished by
 * AppendNmeaChecksumTo. The formatters that take a record first pass it through RecordData and
 * return an empty string when it is too short; the helpers then read fixed offsets without further
 * checks. FormatNmeaSentences chains the info, sensor and current sentences of one profile record,
 * while the wave formatters also insist on their own record id. No state is kept between calls.
 */
#include "records/nmeasentences.h"

#include "format/config.h"
#include "format/nmea.h"
#include "format/oceanhelpers.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/fastformat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kCoordEnuCode = 0;
constexpr int kCoordXyzCode = 1;
constexpr int kMaxSentenceBeams = 4;

// The record up to its checksum word, when the span holds all of it and the
// data reach `end`.
std::optional<fw::Bytes> RecordData(fw::Bytes record, std::size_t end)
{
    // Later reads rely on this check, so `end` must be the offset just past the last byte the
    // caller reads: 30 for sensor words, whose last one starts at 28.
    const int size = QmRecord::GetSize(record);
    if (size < QmRecord::kMinSize)
        return std::nullopt;
    const std::size_t dataEnd = QmRecord::GetChecksumOffset(record[QmRecord::kIdOffset], size);
    if (!fw::Fits(record.size(), dataEnd, 2) || end > dataEnd)
        return std::nullopt;
    return record.first(dataEnd);
}

BcdClockView ClockOf(fw::Bytes rec)
{
    return BcdClockView(rec.subspan(QmRecord::kClockOffset, 6).data(), 6);
}

// "MMDDYY,hhmmss" of the record's clock through the date-time value; every
// field of a clock that is no calendar time prints -1.
void AppendProfileDateTime(std::string& out, fw::Bytes rec)
{
    fw::SYSTEMTIME st{};
    // Zero is tested on its own because it is also a valid OLE date, 30 December 1899, and would
    // otherwise be printed as one.
    const fw::DATE date = BcdClockToDateTime(ClockOf(rec));
    if (date == 0.0 || !fw::OleDateToSystemTime(date, st)) {
        fw::AppendPrintf(out, "%2.2d%2.2d%2.2d,%2.2d%2.2d%2.2d", -1, -1, -1, -1, -1, -1);
        return;
    }
    fw::AppendPrintf(out, "%2.2d%2.2d%2.2d,%2.2d%2.2d%2.2d", st.wMonth, st.wDay, st.wYear % 100, st.wHour,
                     st.wMinute, st.wSecond);
}

// "MMDDYY,hhmmss" of a wave result record's clock, field by field.
void AppendWaveDateTime(std::string& out, fw::Bytes rec)
{
    // Unlike the profile variant this has no fallback: whatever fields the conversion returns are
    // printed.
    const fw::SYSTEMTIME st = BcdClockToSystemTime(ClockOf(rec), 0);
    fw::AppendPrintf(out, "%2.2d%2.2d%2.2d,%2.2d%2.2d%2.2d", st.wMonth, st.wDay, st.wYear % 100, st.wHour,
                     st.wMinute, st.wSecond);
}

// A scaled 16-bit wave value; 0xFFFF is missing.
double Scaled(fw::Bytes rec, std::size_t offset, double scale)
{
    // The marker is tested before scaling, so a missing value prints -9.00 under every scale; 1234
    // at 0.001 gives 1.234 and prints 1.23.
    const std::uint16_t w = fw::U16(rec, offset);
    return w == 0xFFFF ? -9.0 : w * scale;
}

// The hexadecimal form of a code: its value widened with its sign.
unsigned SignExtendedHex(int value) noexcept
{
    // A signed byte 0x80 prints as FFFFFF80, not 80, because the format's width of two is only a
    // minimum.
    return static_cast<unsigned>(value);
}

std::string HeadSerialWithoutBlanks(const CQmConf& conf)
{
    std::string serial = conf.GetHeadSerial();
    serial.erase(std::remove(serial.begin(), serial.end(), ' '), serial.end());
    return serial;
}

std::string InfoSentence(int kind, const CQmConf& conf, unsigned beams, unsigned cells, double blanking,
                         double cellSize, int coordinateSystem)
{
    const std::string serial = HeadSerialWithoutBlanks(conf);
    std::string s;
    fw::AppendPrintf(s, "$PKZVI,%d,%s,%u,%u,%.2f,%.2f,%d", kind, serial.c_str(), beams, cells, blanking, cellSize,
                     coordinateSystem);
    return AppendNmeaChecksumTo(s);
}

// Sensor words of a profile record (all read within the first 30 bytes).
constexpr std::size_t kSensorEnd = 30;

std::string SensorSentence(fw::Bytes rec, const CQmConf& conf, const CConfig& config)
{
    const int id = rec[QmRecord::kIdOffset];
    const bool analogInUse = conf.HasAnalogInput();
    const double temperature = fw::I16(rec, 28) * 0.01;
    // The pressure has 24 bits: the high byte at 24 and the low word at 26, with a separate code
    // byte between them. High 1 and low 34464 make 100000, printed as 100.000.
    const double pressure = (fw::U8(rec, 24) * 65536.0 + fw::U16(rec, 26)) * 0.001;
    // The word at 16 has two uses. With an analog input it is that input's raw value, printed as
    // the last field, and the sound speed comes from the configuration or is computed from
    // salinity, temperature and pressure.
    double soundSpeed = fw::U16(rec, 16) * 0.1;
    if (analogInUse)
        soundSpeed = config.m_soundSpeedUserSpecified != 0 ? config.m_soundSpeed
                                                           : SoundSpeed(config.m_salinity, temperature, pressure);
    // A raw angle of 250 means 2.5 in the new family's profile and 25.0 elsewhere.
    const double angleScale = id == kQmNewFamilyProfile ? 0.01 : 0.1;
    std::string s = "$PKZVS,";
    AppendProfileDateTime(s, rec);
    fw::AppendPrintf(s, ",%2.2X,%2.2X,%.1f,%.1f,%.1f,%.1f,%.1f,%.3f,%.2f,%d,%d",
                     SignExtendedHex(fw::I16(rec, 10)), SignExtendedHex(fw::I8(rec, 25)), fw::U16(rec, 14) * 0.1,
                     soundSpeed, fw::I16(rec, 18) * angleScale, fw::I16(rec, 20) * angleScale,
                     fw::I16(rec, 22) * angleScale, pressure, temperature, static_cast<int>(fw::U16(rec, 12)),
                     analogInUse ? static_cast<int>(fw::U16(rec, 16)) : 0);
    return AppendNmeaChecksumTo(s);
}

std::size_t VelocityOffset(int id) noexcept
{
    // Ids not listed are not rejected; they get offset 118, and the caller's length check decides
    // whether the arrays fit.
    switch (id) {
    case kQmProfile:
    case 0x28:
        return 30;
    case kQmHrProfile:
    case kQmNewFamilyProfile:
        return 54;
    default:
        return 118;
    }
}

void AppendCurrentSentences(std::string& out, fw::Bytes rec, const CConfig& config, const NmeaFileValues& file)
{
    const int id = rec[QmRecord::kIdOffset];
    // The arrays hold every beam of the file; a sentence shows at most four.
    const int beams = std::min(file.beams, kMaxSentenceBeams);
    const int cells = file.cells;
    if (beams <= 0 || cells <= 0)
        return;
    // Counts every beam of the file, not just those shown: with 6 beams of 10 cells the amplitudes
    // start 120 bytes after the velocities, while four beams would give 80, still among the
    // velocities.
    const auto n = static_cast<std::size_t>(file.beams) * static_cast<std::size_t>(cells);
    // An amplitude record (0x29) carries no velocities: only its amplitudes,
    // from the same place.
    const bool amplitudesOnly = id == 0x29;
    const std::size_t velocities = VelocityOffset(id);
    const std::size_t amplitudes = amplitudesOnly ? velocities : velocities + 2 * n;
    // A record too short for the file's layout adds no current sentences; the info and sensor
    // sentences already in `out` stay.
    if (!fw::Fits(rec.size(), amplitudes, n))
        return;
    // Other coordinate systems print speed and direction as 0, since their first two values are
    // not horizontal components.
    const bool horizontal = config.m_coordinateSystem == kCoordEnuCode || config.m_coordinateSystem == kCoordXyzCode;

    for (int c = 0; c < cells; ++c) {
        double v[kMaxSentenceBeams] = {};
        unsigned amp[kMaxSentenceBeams] = {};
        for (int b = 0; b < beams; ++b) {
            // Arrays run beam by beam. With 3 beams of 20 cells, beam 2 and cell 4 give i = 44:
            // the velocity is at 30 + 88 = 118 and the amplitude at 30 + 120 + 44 = 194 for a
            // profile starting at 30.
            const auto i = static_cast<std::size_t>(b) * static_cast<std::size_t>(cells) + static_cast<std::size_t>(c);
            if (!amplitudesOnly)
                v[b] = fw::I16(rec, velocities + 2 * i) * file.velocityScale;
            amp[b] = fw::U8(rec, amplitudes + i);
        }
        double speed = 0.0;
        double direction = 0.0;
        if (horizontal) {
            speed = std::sqrt(v[0] * v[0] + v[1] * v[1]);
            if (v[0] != 0.0 || v[1] != 0.0) {
                // The arguments are swapped so that the angle runs clockwise from the second
                // component: (1, 0) gives 90, and (-1, 0) gives -90, which becomes 270.
                direction = std::atan2(v[0], v[1]) * kDegreesPerRadian;
                if (direction < 0.0)
                    direction += 360.0;
            }
        }
        std::string s = "$PKZVC,";
        AppendProfileDateTime(s, rec);
        // For one to three beams, empty fields keep the speed in fifth place after the clock; a
        // single beam leaves speed and direction empty.
        switch (beams) {
        case 1:
            fw::AppendPrintf(s, ",%d,%.2f,,,,,C,%u,,,,,", c + 1, v[0], amp[0]);
            break;
        case 2:
            fw::AppendPrintf(s, ",%d,%.2f,%.2f,,%.2f,%.1f,C,%u,%u,,,,", c + 1, v[0], v[1], speed, direction, amp[0],
                             amp[1]);
            break;
        case 3:
            fw::AppendPrintf(s, ",%d,%.2f,%.2f,%.2f,%.2f,%.1f,C,%u,%u,%u,,,", c + 1, v[0], v[1], v[2], speed,
                             direction, amp[0], amp[1], amp[2]);
            break;
        default:
            fw::AppendPrintf(s, ",%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.1f,C,%u,%u,%u,%u,,,,", c + 1, v[0], v[1], v[2], v[3],
                             speed, direction, amp[0], amp[1], amp[2], amp[3]);
            break;
        }
        out += AppendNmeaChecksumTo(s);
    }
}

// First frequency and step of a spectrum record, in single precision.
double FrequencyOf(fw::Bytes rec, std::size_t offset)
{
    // Single precision can change the printed digits: 45 becomes 0.0450000018 and prints 0.05,
    // while the double 0.045 lies just below the tie and prints 0.04.
    return static_cast<double>(static_cast<float>(fw::U16(rec, offset)) / 1000.0f);
}

bool IsRecordOf(fw::Bytes record, int id) noexcept
{
    return record.size() >= QmRecord::kHeaderSize && record[QmRecord::kIdOffset] == id;
}

} // namespace

// Describes the file through its own values, whereas the info sentence inside FormatNmeaSentences
// is built from the configuration alone.
std::string FormatInfoSentence(const CQmConf& conf, const CConfig& config, const NmeaFileValues& file)
{
    const int kind = conf.IsVl3rxFamily() ? 4 : file.kind;
    return InfoSentence(kind, conf, static_cast<unsigned>(file.beams), static_cast<unsigned>(file.cells),
                        file.verticalBlanking, file.verticalCellSize, config.m_coordinateSystem);
}

// The id is not checked here: a record of any type that reaches byte 30 is read as a profile, so
// callers must pass only profile records.
std::string FormatNmeaSentences(fw::Bytes record, const CQmConf& conf, const CConfig& config,
                                const NmeaFileValues& file)
{
    const auto rec = RecordData(record, kSensorEnd);
    if (!rec)
        return {};
    const int id = (*rec)[QmRecord::kIdOffset];
    double blanking = 0.0;
    double cellSize = 0.0;
    if (id == kQmHrProfile || id == kQmNewFamilyProfile) {
        // Rounds to the nearest multiple of 0.05: a vertical value of 0.47 is 9.4 steps, so 9
        // steps or 0.45.
        blanking = std::round(BeamToVertical(config.m_blanking * 0.01) / 0.05) * 0.05;
        cellSize = BeamToVertical(config.m_cellSize);
    } else {
        blanking = BeamToVerticalMm(config.m_blanking) * 0.01;
        cellSize = BeamToVerticalMm(config.m_cellSize);
    }
    std::string text = InfoSentence(config.m_kind, conf, static_cast<unsigned>(config.m_beams),
                                    static_cast<unsigned>(config.m_cells), blanking, cellSize,
                                    config.m_coordinateSystem);
    text += SensorSentence(*rec, conf, config);
    AppendCurrentSentences(text, *rec, config, file);
    return text;
}

std::string FormatWaveSentence(fw::Bytes record)
{
    const auto rec = IsRecordOf(record, kQmWaveParameters) ? RecordData(record, 50) : std::nullopt;
    if (!rec)
        return {};
    const fw::Bytes r = *rec;
    // This signed 32-bit field has its own missing marker, the smallest value, so Scaled cannot
    // read it.
    const std::int32_t meanPressure = fw::I32(r, 34);
    std::string s = "$PKZVW,";
    AppendWaveDateTime(s, r);
    // The word at 32 is a fraction of 65535, so 32768 prints 0.50. The closing code is padded to
    // four digits but may take eight.
    fw::AppendPrintf(s,
                     ",%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%d,%d,%.2f,%.2f,%4.4X",
                     fw::U8(r, 10), fw::U8(r, 11), Scaled(r, 12, 0.001), Scaled(r, 14, 0.001), Scaled(r, 16, 0.001),
                     Scaled(r, 18, 0.001), Scaled(r, 20, 0.01), Scaled(r, 22, 0.01), Scaled(r, 24, 0.01),
                     Scaled(r, 26, 0.01), Scaled(r, 28, 0.01), Scaled(r, 30, 0.01), Scaled(r, 32, 1.0 / 65535.0),
                     meanPressure == std::numeric_limits<std::int32_t>::min() ? -9.0 : meanPressure * 0.001,
                     static_cast<int>(fw::U16(r, 38)), static_cast<int>(fw::U16(r, 40)), Scaled(r, 42, 0.001),
                     Scaled(r, 44, 0.01), static_cast<unsigned>(fw::U32(r, 46)));
    return AppendNmeaChecksumTo(s);
}

std::string FormatBandSentence(fw::Bytes record)
{
    const auto rec = IsRecordOf(record, kQmWaveBandEstimate) ? RecordData(record, 32) : std::nullopt;
    if (!rec)
        return {};
    const fw::Bytes r = *rec;
    std::string s = "$PKZVB,";
    AppendWaveDateTime(s, r);
    // Fields follow the record's order, except that the word at 26 is printed before the one at
    // 24.
    fw::AppendPrintf(s, ",%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%4.4X", fw::U8(r, 10), fw::U8(r, 11),
                     Scaled(r, 12, 0.001), Scaled(r, 14, 0.001), Scaled(r, 16, 0.001), Scaled(r, 18, 0.01),
                     Scaled(r, 20, 0.01), Scaled(r, 22, 0.01), Scaled(r, 26, 0.01), Scaled(r, 24, 0.01),
                     static_cast<unsigned>(fw::U32(r, 28)));
    return AppendNmeaChecksumTo(s);
}

std::string FormatSpectrumSentence(fw::Bytes record)
{
    auto rec = IsRecordOf(record, kQmEnergySpectrum) ? RecordData(record, 42) : std::nullopt;
    if (!rec)
        return {};
    const std::size_t n = fw::U16(*rec, 12);
    // The count had to be read before the full length was known, so the record is checked again:
    // 98 values need 42 + 196 = 238 bytes.
    rec = RecordData(record, 42 + 2 * n);
    if (!rec)
        return {};
    const fw::Bytes r = *rec;
    // Each value is a fraction of this multiplier: a raw 20000 gives 2.0, and a word of 13107 is
    // 0.2 of it, printed as 0.4000000.
    const double multiplier = fw::U32(r, 38) * 0.0001;
    std::string s = "$PKZVE,";
    s.reserve(64 + 12 * n);
    AppendWaveDateTime(s, r);
    fw::AppendPrintf(s, ",%d,%.2f,%.2f,%d", fw::U8(r, 10), FrequencyOf(r, 14), FrequencyOf(r, 18),
                     static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t w = fw::U16(r, 42 + 2 * i);
        fw::AppendPrintf(s, ",%.7f", w == 0xFFFF ? -9.0 : multiplier * w / 65535.0);
    }
    return AppendNmeaChecksumTo(s);
}

std::string FormatFourierSentences(fw::Bytes record)
{
    auto rec = IsRecordOf(record, kQmFourierCoefficients) ? RecordData(record, 30) : std::nullopt;
    if (!rec)
        return {};
    const std::size_t n = fw::U16(*rec, 12);
    // Four arrays of n 16-bit values follow the 30 fixed bytes, hence 8 bytes per frequency.
    rec = RecordData(record, 30 + 8 * n);
    if (!rec)
        return {};
    const fw::Bytes r = *rec;
    // The order must match the arrays in the record, as the index also selects the data.
    static constexpr const char* kNames[4] = {"A1", "B1", "A2", "B2"};
    std::string text;
    for (std::size_t a = 0; a < 4; ++a) {
        std::string s;
        s.reserve(64 + 8 * n);
        fw::AppendPrintf(s, "$PKZVF,%s,", kNames[a]);
        AppendWaveDateTime(s, r);
        // The A1 sentence carries the method byte, the others the type byte.
        fw::AppendPrintf(s, ",%d,%.2f,%.2f,%d", fw::U8(r, a == 0 ? 11 : 10), FrequencyOf(r, 14), FrequencyOf(r, 18),
                         static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            // With n = 10, value 2 of B2 (a = 3) is at 30 + 2 * 32 = 94.
            const std::int16_t w = fw::I16(r, 30 + 2 * (a * n + i));
            // The smallest value marks a missing coefficient; the rest map -32767 to 32767 onto -1
            // to 1.
            fw::AppendPrintf(s, ",%.4f", w == -32768 ? -9.0 : w / 32767.0);
        }
        text += AppendNmeaChecksumTo(s);
    }
    return text;
}
