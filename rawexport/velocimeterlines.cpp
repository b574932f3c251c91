// Lines of the high-rate velocimeters: the velocity sample (0x10), system
// (0x11) and burst header (0x12) records of the first kind with its inertial
// unit (0x71), the header (0x50) and velocity (0x51) records of the
// laboratory kind, and the probe checks (0x07).
#include "rawexport/qmfile.h"

#include <cmath>

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "rawexport/linereading.h"

using namespace linereading;

namespace {

// Factor from multiples of g to m/s2; the one below turns radians into degrees.
constexpr double kGravity = 9.80665;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Inertial data descriptors: the values after the counter, how each is
// scaled and printed, and where the timer follows them.
enum class Scale { kAcceleration, kAngular, kNone };
// One 4-byte float of the record and how it is printed; the format takes the separator first.
struct InertialColumn {
    Scale scale;
    const char* format; // "%s%8.4f" or "%s%9.5f"
};
// The values start at offset 6 and the timer follows the last one, so the timer offset must be 6 +
// 4 * columns: 18 columns give 78, 9 give 42 and 15 give 66. Keep the two in step when adding a
// layout.
struct InertialLayout {
    std::uint8_t descriptor;
    std::size_t timer;
    std::initializer_list<InertialColumn> columns;
};

constexpr InertialColumn kAcc{Scale::kAcceleration, "%s%8.4f"};
constexpr InertialColumn kAng{Scale::kAngular, "%s%8.4f"};
constexpr InertialColumn kVal{Scale::kNone, "%s%8.4f"};
constexpr InertialColumn kDeltaVel{Scale::kAcceleration, "%s%9.5f"};

const InertialLayout kInertialLayouts[] = {
    // acceleration, angular rate, magnetometer, orientation matrix
    {0xCC, 78, {kAcc, kAcc, kAcc, kAng, kAng, kAng, kVal, kVal, kVal, kVal, kVal, kVal, kVal, kVal, kVal, kVal,
                kVal, kVal}},
    // stabilised acceleration, angular rate, stabilised magnetometer
    {0xD2, 42, {kAcc, kAcc, kAcc, kAng, kAng, kAng, kVal, kVal, kVal}},
    // delta angle, delta velocity, magnetic field
    {0xD3, 42, {kAng, kAng, kAng, kDeltaVel, kDeltaVel, kDeltaVel, kVal, kVal, kVal}},
    // delta angle, delta velocity, orientation matrix
    {0xC3, 66, {kAng, kAng, kAng, kDeltaVel, kDeltaVel, kDeltaVel, kVal, kVal, kVal, kVal, kVal, kVal, kVal, kVal,
                kVal}},
};

// Null for an unknown descriptor, in which case FormatInertialLine writes no values.
const InertialLayout* FindInertialLayout(std::uint8_t descriptor)
{
    for (const InertialLayout& layout : kInertialLayouts)
        if (layout.descriptor == descriptor)
            return &layout;
    return nullptr;
}

// Sample periods of the inertial unit's sampling-rate codes 0 to 6.
constexpr double kImuIntervals[] = {1.0, 0.5, 0.25, 0.125, 0.063, 0.031, 0.016};

bool HasId(fw::Bytes r, std::uint8_t id) { return r.size() >= 2 && r[1] == id; }

} // namespace

// Appends one sample line with a fixed set of columns whatever the number of beams. Nothing is
// appended when the record is too short.
bool CQmFile::FormatPellanVelocityLine(std::string& out, fw::Bytes r, std::int32_t burst, std::int32_t sample,
                                       int velocityValid, double temperature, bool endWithNewline) const
{
    if (!HoldsData(r, 22))
        return false;
    // Velocity, amplitude and correlation offsets by the number of beams.
    double v[3] = {};
    int amp[3] = {};
    int corr[3] = {};
    // Three beams put velocities at 10 to 15, amplitudes at 16 to 18 and correlations at 19 to 21,
    // which is what the 22 bytes checked above hold. With fewer beams the blocks move forward, and
    // the missing beams print velocity, amplitude and correlation as 0.
    const int beams = m_beams <= 1 ? 1 : (m_beams == 2 ? 2 : 3);
    const std::size_t ampAt = 10 + 2 * static_cast<std::size_t>(beams);
    const std::size_t corrAt = 10 + 3 * static_cast<std::size_t>(beams);
    for (int j = 0; j < beams; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        v[j] = I16(r, 10 + 2 * jj) * m_velocityScale;
        amp[j] = U8(r, ampAt + jj);
        corr[j] = U8(r, corrAt + jj);
    }
    double snr[3];
    // An amplitude of 120 over a noise of 45 gives 75 * 0.43 = 32.25.
    for (int j = 0; j < 3; ++j)
        snr[j] = (amp[j] - static_cast<int>(m_noiseAmplitude[static_cast<std::size_t>(j)])) * 0.43;
    // A 24-bit value in thousandths, split into a high byte at 4 and a low word at 6: a high byte
    // of 1 alone gives 65.536.
    const double pressure = (U8(r, 4) * 65536.0 + U16(r, 6)) * 0.001;
    // The second analog input is split as well, with its high byte at 5 and its low byte at 2.
    const auto analog2 = static_cast<std::uint16_t>((U8(r, 5) << 8) | U8(r, 2));

    const char* sep = Sep();
    // The sample number comes in zero-based, as UpdateRecordNumbering counts 0x10 records, and is
    // shown from 1.
    fw::AppendPrintf(out, "%5d%s%5d%s%8.4f%s%8.4f%s%8.4f%s%5d%s%5d%s%5d%s%6.1f%s%6.1f%s%6.1f%s%5d%s%5d%s%5d%s%7.3f%s",
                     burst, sep, sample + 1, sep, v[0], sep, v[1], sep, v[2], sep, amp[0], sep, amp[1], sep, amp[2],
                     sep, snr[0], sep, snr[1], sep, snr[2], sep, corr[0], sep, corr[1], sep, corr[2], sep, pressure,
                     sep);
    AppendAnalogColumn(out, 1, U16(r, 8), temperature);
    out += sep;
    AppendAnalogColumn(out, 2, analog2, temperature);
    // The column marks bad data, so it is the inverse of the argument: 1 when velocityValid is 0.
    fw::AppendPrintf(out, "%s%2d", sep, velocityValid == 0 ? 1 : 0);
    // Without a newline the line ends in a separator, so that further columns can be appended to
    // it.
    out += endWithNewline ? "\n" : sep;
    return true;
}

// Drops the success flag, so a record that is too short gives an empty string. The string forms of
// the other formatters that return bool behave the same way.
std::string CQmFile::FormatPellanVelocityLine(fw::Bytes record, std::int32_t burst, std::int32_t sample,
                                              int velocityValid, double temperature, bool endWithNewline) const
{
    std::string out;
    FormatPellanVelocityLine(out, record, burst, sample, velocityValid, temperature, endWithNewline);
    return out;
}

bool CQmFile::FormatSystemDataLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r, int systemValid) const
{
    if (!HoldsData(r, 26))
        return false;
    const char* sep = Sep();
    const double temperature = I16(r, 20) * 0.01;
    AppendTimeColumns(out, time);
    out += sep;
    // The bytes at 22 and 23 are the ones the system-state log reads as error and status code of a
    // 0x11 record; here they are spelled out bit by bit.
    AppendBits8(out, U8(r, 22));
    out += sep;
    AppendBits8(out, U8(r, 23));
    fw::AppendPrintf(out, "%s%5.1f%s%6.1f%s", sep, U16(r, 10) * 0.1, sep, U16(r, 12) * 0.1, sep);
    // The attitude comes from the inertial unit when it delivers type 3.
    if (!(m_config.m_imuMode != 0 && m_config.m_imuDataType == 3))
        fw::AppendPrintf(out, "%5.1f%s%5.1f%s%5.1f%s", I16(r, 14) * 0.1, sep, I16(r, 16) * 0.1, sep, I16(r, 18) * 0.1,
                         sep);
    fw::AppendPrintf(out, "%6.2f%s", temperature, sep);
    // Only the first input exists here, so only the first scaling counts.
    AppendAnalogColumn(out, 1, U16(r, 24), temperature, false);
    fw::AppendPrintf(out, "%s%2d\n", sep, systemValid == 0 ? 1 : 0);
    return true;
}

std::string CQmFile::FormatSystemDataLine(const fw::SYSTEMTIME& time, fw::Bytes record, int systemValid) const
{
    std::string out;
    FormatSystemDataLine(out, time, record, systemValid);
    return out;
}

// The line ends in a separator and not in a newline, which leaves room for the columns of
// FormatBurstDistanceColumns, which bring the newline. Byte 15 of the record is not printed.
bool CQmFile::FormatVelocityHeaderLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r,
                                       std::int32_t burst) const
{
    if (!HoldsData(r, 19))
        return false;
    const char* sep = Sep();
    AppendTimeColumns(out, time);
    fw::AppendPrintf(out, "%s%5d%s%5d%s%5d%s%5d%s%5d%s%5d%s%5d%s%5d%s", sep, burst, sep, static_cast<int>(U16(r, 10)),
                     sep, U8(r, 12), sep, U8(r, 13), sep, U8(r, 14), sep, U8(r, 16), sep, U8(r, 17), sep, U8(r, 18),
                     sep);
    return true;
}

std::string CQmFile::FormatVelocityHeaderLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst) const
{
    std::string out;
    FormatVelocityHeaderLine(out, time, record, burst);
    return out;
}

// Five columns for the burst's start, then the same five for its end: three beam values, the
// distance, and the distance less the offset. They are aligned by width and use no separator.
// StoreBoundaryDistance must have filled them before.
void CQmFile::FormatBurstDistanceColumns(std::string& out) const
{
    fw::AppendPrintf(out, "%8.1f%8.1f%8.1f%8.1f%8.1f%8.1f%8.1f%8.1f%8.1f%8.1f\n",
                     static_cast<double>(m_startBeamValues[0]), static_cast<double>(m_startBeamValues[1]),
                     static_cast<double>(m_startBeamValues[2]), static_cast<double>(m_boundaryDistanceStart),
                     static_cast<double>(m_distanceMinusOffsetStart), static_cast<double>(m_endBeamValues[0]),
                     static_cast<double>(m_endBeamValues[1]), static_cast<double>(m_endBeamValues[2]),
                     static_cast<double>(m_boundaryDistanceEnd), static_cast<double>(m_distanceMinusOffsetEnd));
}

std::string CQmFile::FormatBurstDistanceColumns() const
{
    std::string out;
    FormatBurstDistanceColumns(out);
    return out;
}

// Not const, because it extends the record's one-byte counter across calls. Records must therefore
// be passed in file order.
bool CQmFile::FormatInertialLine(std::string& out, fw::Bytes r, bool endWithNewline)
{
    if (!HoldsData(r, 6))
        return false;
    const InertialLayout* layout = FindInertialLayout(U8(r, 5));
    // A known descriptor must bring all its values and the timer.
    if (layout != nullptr && !HoldsData(r, layout->timer + 4))
        return false;

    const int counter = layout != nullptr ? U8(r, 4) : 0;
    // When the counter falls from 255 to 0 the wrap count rises and the extended number goes on to
    // 256. After 255 wraps it starts again, so the number stays between 0 and 65535.
    if (counter < (m_inertialLastCounter & 0xFF)) {
        ++m_inertialWrap;
        if (m_inertialWrap > 255)
            m_inertialWrap = 0;
    }
    const std::int32_t extended = m_inertialWrap * 256 + counter;
    m_inertialLastCounter = extended;

    const char* sep = Sep();
    if (layout != nullptr) {
        // The timer runs at 62500 ticks per second: 125000 ticks are 2.000 s.
        double timer = U32(r, layout->timer) / 62500.0;
        // The rate table has seven entries; other codes keep the unit's own
        // timer.
        const int code = m_config.m_samplingRateCode;
        // Here the time comes from the extended counter instead: number 10 with code 3 gives 10 *
        // 0.125 = 1.25 s. The range test keeps the index inside the table.
        if (m_conf.IsImuModelCv5() != 0 && code >= 0 && code < 7)
            timer = extended * kImuIntervals[code];
        fw::AppendPrintf(out, "%5d%s%10.3f", extended + 1, sep, timer);
        std::size_t at = 6;
        // The columns are read one after another, 4 bytes apart; the length check against the
        // timer offset has already covered them all.
        for (const InertialColumn& column : layout->columns) {
            double value = F32(r, at);
            if (column.scale == Scale::kAcceleration)
                value *= kGravity;
            else if (column.scale == Scale::kAngular)
                value *= kDegreesPerRadian;
            fw::AppendPrintf(out, column.format, sep, value);
            at += 4;
        }
    }
    // Written for an unknown descriptor too, so a line begun by another formatter is still ended
    // or separated.
    out += endWithNewline ? "\n" : sep;
    return true;
}

std::string CQmFile::FormatInertialLine(fw::Bytes record, bool endWithNewline)
{
    std::string out;
    FormatInertialLine(out, record, endWithNewline);
    return out;
}

void CQmFile::FormatAttitudeLine(std::string& out, double heading, double pitch, double roll) const
{
    const char* sep = Sep();
    fw::AppendPrintf(out, "%5.1f%s%5.1f%s%5.1f\n", heading, sep, pitch, sep, roll);
}

std::string CQmFile::FormatAttitudeLine(double heading, double pitch, double roll) const
{
    std::string out;
    FormatAttitudeLine(out, heading, pitch, roll);
    return out;
}

bool CQmFile::FormatQuintaroHeaderText(std::string& out, fw::Bytes r) const
{
    if (!HoldsData(r, 24))
        return false;
    // Stored in steps of 0.1 mm: 1234 prints as 0.1234 m.
    fw::AppendPrintf(out, "Distance                              %.4lf m\n", U16(r, 4) * 0.0001);
    fw::AppendPrintf(out, "Quality                               %d counts\n", static_cast<int>(I16(r, 6)));
    fw::AppendPrintf(out, "Lag1 & Lag2 used                      %d %d counts\n", static_cast<int>(U16(r, 8)),
                     static_cast<int>(U16(r, 10)));
    fw::AppendPrintf(out, "Noise amplitude (beam1-4)             %d %d %d %d counts\n", U8(r, 12), U8(r, 13),
                     U8(r, 14), U8(r, 15));
    fw::AppendPrintf(out, "Noise correlation (beam1-4)           %d %d %d %d %%\n", U8(r, 16), U8(r, 17), U8(r, 18),
                     U8(r, 19));
    fw::AppendPrintf(out, "Temperature                           %.2lf degrees C\n", I16(r, 20) * 0.01);
    fw::AppendPrintf(out, "Soundspeed                            %.1lf m/s\n", U16(r, 22) * 0.1);
    return true;
}

std::string CQmFile::FormatQuintaroHeaderText(fw::Bytes record) const
{
    std::string out;
    FormatQuintaroHeaderText(out, record);
    return out;
}

// Prints all cells of a sample on one line, and for each cell the velocities, amplitudes,
// signal-to-noise values and correlations of its beams.
bool CQmFile::FormatQuintaroVelocityLine(std::string& out, fw::Bytes r, std::int32_t sample,
                                         std::int32_t /*fileMark*/) const
{
    if (!HasId(r, 0x51) || r.size() < 3)
        return false;
    // The record's own layout byte tells its beams and cells, so the
    // columns never reach the checksum word.
    const std::uint8_t layoutByte = U8(r, 2);
    const int beams = QmRecord::GetLayoutBeams(layoutByte);
    const int cells = QmRecord::GetLayoutCells(layoutByte);
    const auto bc = static_cast<std::size_t>(beams * cells);
    // Each value takes two velocity bytes, one amplitude byte and one correlation byte. Four beams
    // of 30 cells are 120 values: velocities start at 4, amplitudes at 244, correlations at 364,
    // and the data ends at 484.
    if (!HoldsData(r, 4 + 4 * bc))
        return false;

    const char* sep = Sep();
    // The sample number is zero-based, so the first line of a count has time 0.
    if (m_includeVelocityTime != 0)
        fw::AppendPrintf(out, "%9.3lf%s", sample * m_sampleInterval, sep);
    fw::AppendPrintf(out, "%8d%s", sample + 1, sep);
    AppendBits8(out, layoutByte);
    // The record stores all cells of one beam before the next beam, while the line goes cell by
    // cell. With 30 cells, beam 1 and cell 2 are at index 32.
    auto index = [&](int beam, int cell) {
        return static_cast<std::size_t>(cell) + static_cast<std::size_t>(beam) * static_cast<std::size_t>(cells);
    };
    for (int c = 0; c < cells; ++c) {
        for (int j = 0; j < beams; ++j)
            fw::AppendPrintf(out, "%s%8.4f", sep, I16(r, 4 + 2 * index(j, c)) * m_velocityScale);
        for (int j = 0; j < beams; ++j)
            fw::AppendPrintf(out, "%s%5d", sep, U8(r, 4 + 2 * bc + index(j, c)));
        for (int j = 0; j < beams; ++j) {
            // Noise is known for four beams only. A missing noise value, or one below 1, is
            // replaced by 1 in the division below, which rules out dividing by zero. An amplitude
            // of 100 over a noise of 10 gives 20.0.
            const double noise = j < 4 ? m_noiseAmplitude[static_cast<std::size_t>(j)] : 0.0;
            fw::AppendPrintf(out, "%s%6.1f", sep,
                             20.0 * std::log10(U8(r, 4 + 2 * bc + index(j, c)) / (noise < 1.0 ? 1.0 : noise)));
        }
        for (int j = 0; j < beams; ++j)
            fw::AppendPrintf(out, "%s%5d", sep, U8(r, 4 + 3 * bc + index(j, c)));
    }
    out += '\n';
    return true;
}

std::string CQmFile::FormatQuintaroVelocityLine(fw::Bytes record, std::int32_t sample, std::int32_t fileMark) const
{
    std::string out;
    FormatQuintaroVelocityLine(out, record, sample, fileMark);
    return out;
}

// Writes one line per sample position with the values of all beams side by side. A record whose
// announced samples do not fit gives false and writes nothing.
bool CQmFile::FormatProbeCheckLines(std::string& out, fw::Bytes r) const
{
    if (r.size() < 6)
        return false;
    const bool laboratory = m_kind == 6;
    const std::size_t start = laboratory ? 14 : 8;
    const int beams = laboratory ? 4 : m_config.m_beams;
    // The count is per beam, so the record must hold it once for each beam. Testing the start
    // offset against the size first keeps the subtraction below from wrapping.
    const std::size_t samples = U16(r, 4);
    // Older firmware writes probe checks without a checksum word, so the
    // samples may run to the record's last byte, but never beyond it.
    if (beams < 1 || start > r.size() || samples * static_cast<std::size_t>(beams) > r.size() - start)
        return false;
    const char* sep = Sep();
    const bool keepDeadZone = (m_selection & kExportHeaderOption) != 0;
    for (std::size_t i = 0; i < samples; ++i) {
        // The distance depends on the sound speed held at the time of the call, which is 1500 m/s
        // after ResetBurstDistances until another is set.
        const double distance = AstSampleToDistance(static_cast<double>(i), m_distanceSoundSpeed);
        // Positions with no positive distance are left out unless the header option is selected.
        // The printed number still counts from the first sample, so the list may begin above 1.
        if (distance <= 0.0 && !keepDeadZone)
            continue;
        fw::AppendPrintf(out, "%5d%s%8.2lf", static_cast<int>(i + 1), sep, distance);
        // Each beam's samples are stored as one run: with 300 samples and a start at 8, the second
        // beam begins at 308.
        for (int j = 0; j < beams; ++j)
            fw::AppendPrintf(out, "%s%5d", sep, U8(r, start + i + static_cast<std::size_t>(j) * samples));
        out += '\n';
    }
    return true;
}

std::string CQmFile::FormatProbeCheckLines(fw::Bytes record) const
{
    std::string out;
    FormatProbeCheckLines(out, record);
    return out;
}
