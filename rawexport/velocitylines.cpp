// The common column rules of the line writers, and the lines of the
// single-point current meter (0x01, 0x70, 0x80, 0x81) and of id 0x02.
#include <cmath>

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "rawexport/qmfile.h"
#include "records/analoginput.h"

namespace {

// Turns the radians of std::atan2 into degrees for the direction column.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Bytes a single-point record must hold for the words the line reads: the
// velocities and amplitudes of up to three beams after `velocityOffset`.
std::size_t PointRecordNeeds(std::size_t velocityOffset, int beams) noexcept
{
    // Beam counts outside 1 to 3 are clamped, matching ReadPointValues. Each beam takes 3 bytes, a
    // 16-bit velocity and an 8-bit amplitude, so two beams at offset 40 need 46 bytes. Change both
    // functions together, or the size check no longer covers the reads.
    const std::size_t b = beams <= 1 ? 1 : (beams == 2 ? 2 : 3);
    return velocityOffset + 3 * b;
}

// Bit text of the low 8 bits, most significant first (as FormatBits8),
// written into `out` without allocating.
void Bits8(unsigned value, char* out) noexcept
{
    // Exactly eight characters are written and no terminator, so the caller must supply a zeroed
    // buffer with room for the final null. The value 5 gives 00000101; bits above the low 8 are
    // ignored.
    for (int i = 0; i < 8; ++i)
        out[i] = (value & (0x80u >> i)) != 0 ? '1' : '0';
}

// An f32 column of the record, or -9 when the record does not hold it.
double FloatOrMissing(fw::Bytes record, std::size_t offset, bool present) noexcept
{
    if (!present || !fw::Fits(record.size(), offset, 4))
        return -9.0;
    return fw::LoadLE<float>(record, offset);
}

} // namespace

// Appends month, day, year, hour, minute and second as separate columns without a trailing
// separator, so a caller can still extend the seconds. A negative `milliseconds` gives whole
// seconds; otherwise three digits follow, so 7 s and 250 ms read "07.250". The wMilliseconds
// member of `time` is not consulted.
void CQmFile::AppendTimeColumns(std::string& out, const fw::SYSTEMTIME& time, int milliseconds) const
{
    const char* s = Sep();
    if (milliseconds < 0)
        fw::AppendPrintf(out, "%2.2d%s%2.2d%s%4.4d%s%2.2d%s%2.2d%s%2.2d", time.wMonth, s, time.wDay, s, time.wYear, s,
                         time.wHour, s, time.wMinute, s, time.wSecond);
    else
        fw::AppendPrintf(out, "%2.2d%s%2.2d%s%4.4d%s%2.2d%s%2.2d%s%2.2d.%3.3d", time.wMonth, s, time.wDay, s,
                         time.wYear, s, time.wHour, s, time.wMinute, s, time.wSecond, milliseconds);
}

// Scaling needs the setting and the first input's object; `withSecond` also demands the second. A
// line that prints both inputs thus shows either two scaled values or two raw counts, not a
// mixture.
bool CQmFile::ScalesAnalogInputs(bool withSecond) const noexcept
{
    return m_analogScaling != 0 && m_analogInput1 != nullptr && (!withSecond || m_analogInput2 != nullptr);
}

void CQmFile::AppendAnalogColumn(std::string& out, int input, std::uint16_t counts, double temperature,
                                 bool withSecond) const
{
    if (ScalesAnalogInputs(withSecond)) {
        const CAnalogInput* scaling = input == 2 ? m_analogInput2 : m_analogInput1;
        // Input 2 can still be null here when `withSecond` is false, because the check above then
        // covers the first input alone. In that case the raw count is printed.
        if (scaling != nullptr) {
            fw::AppendPrintf(out, "%5.1lf", scaling->Scale(counts, temperature, m_config.m_salinity));
            return;
        }
    }
    fw::AppendPrintf(out, "%5d", int{counts});
}

// Combines the first two velocity components. Both results are set to 0 first, so a coordinate
// system other than 0 or 1 leaves defined values for the columns.
void CQmFile::SpeedAndDirection(double v1, double v2, double& speed, double& direction) const noexcept
{
    speed = 0.0;
    direction = 0.0;
    const int coordinates = m_config.m_coordinateSystem;
    if (coordinates != 0 && coordinates != 1)
        return;
    speed = std::sqrt(v1 * v1 + v2 * v2);
    // Without this exit a signed zero could decide the angle, since atan2(0.0, -0.0) is pi and
    // would print 180 for no flow.
    if (v1 == 0.0 && v2 == 0.0)
        return;
    // The first component is the y argument, so the angle is counted from the positive v2 axis
    // towards positive v1: v1 = 1, v2 = 0 gives 90. With v1 = -1, v2 = 0, atan2 gives -90, which
    // the next step turns into 270.
    direction = std::atan2(v1, v2) * kDegreesPerRadian;
    if (direction < 0.0)
        direction += 360.0;
}

namespace {

// The values of one single-point record after the common rules.
struct PointLine {
    double v[3] = {0, 0, 0};
    int amp[3] = {0, 0, 0};
    std::uint16_t errorWord = 0;
    std::uint8_t status = 0;
    std::uint16_t analog1 = 0;
    std::uint16_t analog2 = 0;
    double battery = 0;
    double soundSpeed = 0;
    double heading = 0, pitch = 0, roll = 0;
    double pressure = 0;
    double temperature = 0;
    double conductivity = 0;
    double salinity = 0;
    double soundSpeedUsed = 0;
    double depth = 0;
    double speed = 0, direction = 0;
};

// Velocities and amplitudes of up to three beams (absent beams stay 0),
// and the sensor words 10 to 28.
void ReadPointValues(fw::Bytes record, std::size_t velocityOffset, int beams, PointLine& p)
{
    const int used = beams <= 1 ? 1 : (beams == 2 ? 2 : 3);
    // The amplitudes follow the last velocity directly, so their place moves with the beam count.
    // With two beams at offset 30 the velocities take bytes 30 to 33 and the amplitudes 34 and 35.
    const std::size_t ampOffset = velocityOffset + 2 * static_cast<std::size_t>(used);
    for (int i = 0; i < used; ++i) {
        p.v[i] = fw::I16(record, velocityOffset + 2 * static_cast<std::size_t>(i)) * 0.001;
        p.amp[i] = fw::U8(record, ampOffset + static_cast<std::size_t>(i));
    }
    p.errorWord = fw::U16(record, 10);
    p.analog1 = fw::U16(record, 12);
    p.battery = fw::U16(record, 14) * 0.1;
    p.heading = fw::I16(record, 18) * 0.1;
    p.pitch = fw::I16(record, 20) * 0.1;
    p.roll = fw::I16(record, 22) * 0.1;
    p.status = fw::U8(record, 25);
    // The pressure count has 24 bits, its high byte at 24 and its low word at 26, with the status
    // byte lying between them. A high byte of 1 and a low word of 1000 make 66536 counts, or
    // 66.536.
    p.pressure = (fw::U8(record, 24) * 65536.0 + fw::U16(record, 26)) * 0.001;
    p.temperature = fw::I16(record, 28) * 0.01;
}

// Writes the columns from the velocities to the direction and leaves the line open, because the
// caller may add more columns before the newline. `factor` scales the velocities and the speed;
// the direction needs no change, as a common factor leaves the angle as it was.
void AppendPointColumns(const CQmFile& file, std::string& out, const PointLine& p, bool headSubtype, bool ct,
                        double factor, const char* s)
{
    fw::AppendPrintf(out, "%8.3f%s%8.3f%s%8.3f%s%5d%s%5d%s%5d%s", p.v[0] * factor, s, p.v[1] * factor, s,
                     p.v[2] * factor, s, p.amp[0], s, p.amp[1], s, p.amp[2], s);
    // The head subtype adds two columns, the sound speed used after the measured one and the depth
    // after the pressure, so its column positions differ from there on.
    if (headSubtype)
        fw::AppendPrintf(out, "%5.1f%s%6.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s%7.3f%s%7.3f%s", p.battery, s, p.soundSpeed, s,
                         p.soundSpeedUsed, s, p.heading, s, p.pitch, s, p.roll, s, p.pressure, s, p.depth, s);
    else
        fw::AppendPrintf(out, "%5.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s%7.3f%s", p.battery, s, p.soundSpeed, s, p.heading,
                         s, p.pitch, s, p.roll, s, p.pressure, s);
    if (ct && !headSubtype)
        fw::AppendPrintf(out, "%7.3f%s", p.temperature, s);
    else
        fw::AppendPrintf(out, "%6.2f%s", p.temperature, s);
    if (ct) {
        // The CT form has conductivity and salinity in place of the second analog input, so
        // scaling here must not depend on that input's object.
        file.AppendAnalogColumn(out, 1, p.analog1, p.temperature, false);
        fw::AppendPrintf(out, "%s%8.4f%s%8.3f%s", s, p.conductivity, s, p.salinity, s);
    } else {
        file.AppendAnalogColumn(out, 1, p.analog1, p.temperature);
        out += s;
        file.AppendAnalogColumn(out, 2, p.analog2, p.temperature);
        out += s;
    }
    fw::AppendPrintf(out, "%8.3f%s%8.2f", p.speed * factor, s, p.direction);
}

} // namespace

void CQmFile::FormatVelocityLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record)
{
    // The zero burst and sample are placeholders; they are printed for diagnostics lines alone.
    FormatPointLine(out, time, record, false, 0, 0);
}

std::string CQmFile::FormatVelocityLine(const fw::SYSTEMTIME& time, fw::Bytes record)
{
    std::string out;
    FormatVelocityLine(out, time, record);
    return out;
}

void CQmFile::FormatDiagnosticsLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record,
                                    std::int32_t burst, std::int32_t sample)
{
    FormatPointLine(out, time, record, true, burst, sample);
}

std::string CQmFile::FormatDiagnosticsLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                                           std::int32_t sample)
{
    std::string out;
    FormatDiagnosticsLine(out, time, record, burst, sample);
    return out;
}

void CQmFile::FormatPointLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record, bool diagnostics,
                              std::int32_t burst, std::int32_t sample)
{
    const int beams = m_beams;
    // Diagnostics records hold their own sound speed at 30 and magnetometer words at 34 to 39,
    // which pushes the velocities from 30 to 40.
    const std::size_t velocityOffset = diagnostics ? 40 : 30;
    // A record that cannot hold its layout gives no line.
    if (record.size() < 30 || record.size() < PointRecordNeeds(velocityOffset, beams))
        return;

    PointLine p;
    ReadPointValues(record, velocityOffset, beams, p);
    // Word 16 has several readings: the second analog input, the sound speed in tenths (15000 is
    // 1500.0), or the conductivity in the CT case further down. It is kept raw so that each branch
    // can scale it its own way.
    const std::uint16_t word16 = fw::U16(record, 16);
    if (diagnostics) {
        p.soundSpeed = fw::U16(record, 30) * 0.1;
        p.analog2 = word16;
    } else if (!m_conf.HasAnalogInput()) {
        p.soundSpeed = word16 * 0.1;
        p.analog2 = 0;
    } else {
        p.analog2 = word16;
        // With word 16 taken by the analog input, the record has no sound speed, so it comes from
        // the user's setting or is computed from salinity, temperature and pressure.
        p.soundSpeed = m_config.m_soundSpeedUserSpecified == 1 ? m_config.m_soundSpeed
                                                               : SoundSpeed(m_config.m_salinity, p.temperature, p.pressure);
    }
    SpeedAndDirection(p.v[0], p.v[1], p.speed, p.direction);

    // Time, with the running milliseconds of a 4 Hz file.
    int milliseconds = -1;
    // The clock has whole seconds, so the fraction is counted across calls: records sharing a
    // second get 0, 250, 500 and 750, and a new second restarts at 0. Lines must therefore be
    // formatted once each and in record order. Too short a record has already returned and does
    // not advance the count.
    if (m_4Hz) {
        if (time.wSecond == m_lastSecond) {
            milliseconds = m_runningMs;
        } else {
            m_runningMs = 0;
            milliseconds = 0;
        }
        m_runningMs = static_cast<std::uint16_t>((m_runningMs + 250) % 1000);
        m_lastSecond = time.wSecond;
    }

    const bool headSubtype = m_conf.IsHeadSubtype();
    const bool ct = (diagnostics || record[1] == 0x01) && m_config.m_serialCt == 1;
    const bool ms5 = m_conf.GetUser68Bit12() != 0;

    if (ct) {
        // This error bit marks that words 28 and 16 hold CT values. The temperature is then
        // unsigned with an offset of 10000, so 32500 gives 22.500. It must be replaced before the
        // sound speed, which depends on it. With the bit clear, the conductivity stays 0.
        if (p.errorWord & 0x100) {
            p.temperature = (fw::U16(record, 28) - 10000) * 0.001;
            p.conductivity = word16 * 0.0001;
            p.soundSpeed = SoundSpeed(m_config.m_salinity, p.temperature, p.pressure);
        }
        p.salinity = SalinityFromConductivity(p.conductivity * 10.0, p.temperature, p.pressure);
    }
    double factor = 1.0;
    // Runs after the CT block because it uses the temperature and sound speed that block may
    // replace. Velocities are rescaled by the ratio of the sound speeds: 1530 used against 1500
    // measured gives 1.02, so 1.000 prints as 1.020. A user-specified sound speed leaves the
    // factor at 1, and the test for positive values prevents a division by zero.
    if (headSubtype) {
        if (m_config.m_soundSpeedUserSpecified == 1) {
            p.soundSpeedUsed = m_config.m_soundSpeed;
        } else {
            p.soundSpeedUsed = SoundSpeed(m_conf.GetSalinity(), p.temperature, p.pressure);
            if (p.soundSpeedUsed > 0.0 && p.soundSpeed > 0.0)
                factor = p.soundSpeedUsed / p.soundSpeed;
        }
        p.depth = DepthFromPressure(p.pressure, 0.0);
    }

    // Error high byte and status byte: the status column shows the status
    // byte, the last 11 characters of both in the CT variants, and both in
    // the plain variant of a sonde configuration.
    char bits[17] = {};
    // The buffer holds the error high byte in characters 0 to 7 and the status in 8 to 15, with a
    // null at 16, so a start pointer alone selects the shown part. Starting at 5 keeps the 0x100
    // error bit, character 7, visible in the CT variants.
    Bits8(p.errorWord >> 8, bits);
    Bits8(p.status, bits + 8);
    const char* statusText = bits + 8;
    if (ct)
        statusText = bits + 5;
    else if (!headSubtype && ms5)
        statusText = bits;
    char errorText[9] = {};
    Bits8(p.errorWord & 0xFFu, errorText);

    const char* s = Sep();
    AppendTimeColumns(out, time, milliseconds);
    if (diagnostics)
        fw::AppendPrintf(out, "%s%5d%s%5d", s, burst, s, sample);
    // The trailing separator is needed, as AppendPointColumns starts with a value and not with a
    // separator.
    fw::AppendPrintf(out, "%s%s%s%s%s", s, errorText, s, statusText, s);
    AppendPointColumns(*this, out, p, headSubtype, ct, factor, s);

    if (diagnostics) {
        const bool hasMagnetometer = fw::Fits(record.size(), 34, 6);
        const auto mag = [&](std::size_t o) { return hasMagnetometer ? int{fw::I16(record, o)} : -9; };
        fw::AppendPrintf(out, "%s%5d%s%5d%s%5d", s, mag(34), s, mag(36), s, mag(38));
    }
    if (!headSubtype && !ct && ms5) {
        // The sonde's values follow a 0x70 record's data; a 0x81 record has
        // none, so its four columns show -9.
        const bool sonde = !diagnostics;
        // Each float is tested on its own, so a 58-byte record still shows the first three values
        // and -9 for the one at 60.
        fw::AppendPrintf(out, "%s%6.2f%s%5.2f%s%6.1f%s%8.4f", s, FloatOrMissing(record, 42, sonde), s,
                         FloatOrMissing(record, 48, sonde), s, FloatOrMissing(record, 54, sonde), s,
                         FloatOrMissing(record, 60, sonde));
    }
    out += '\n';
}

void CQmFile::FormatSensorRecordLine(std::string& out, fw::Bytes record)
{
    // The last word read starts at 22, hence 24 bytes. A shorter record appends nothing, and the
    // string overload then returns an empty string.
    if (record.size() < 24)
        return;
    const char* s = Sep();
    const double pressure = (fw::U8(record, 12) * 65536.0 + fw::U16(record, 14)) * 0.001;
    fw::AppendPrintf(out, "%5.1f%s%5.1f%s%5.1f%s%5.1f%s%5d%s%7.3f%s%6.2f%s%5d%s%5d%s%5d\n", fw::U16(record, 4) * 0.1, s,
                     fw::I16(record, 6) * 0.1, s, fw::I16(record, 8) * 0.1, s, fw::I16(record, 10) * 0.1, s,
                     int{fw::I8(record, 12)}, s, pressure, s, fw::I16(record, 16) * 0.01, s, int{fw::I16(record, 18)}, s,
                     int{fw::I16(record, 20)}, s, int{fw::I16(record, 22)});
}

std::string CQmFile::FormatSensorRecordLine(fw::Bytes record)
{
    std::string out;
    FormatSensorRecordLine(out, record);
    return out;
}

void CQmFile::FormatDistanceRecordLine(std::string& out, fw::Bytes record)
{
    // The last word read starts at 10, hence 12 bytes; a shorter record leaves `out` unchanged.
    if (record.size() < 12)
        return;
    const char* s = Sep();
    // The first word is signed, so -250 prints as -2.50, while the next two are unsigned with
    // their own scales and the last is printed as a plain count.
    fw::AppendPrintf(out, "%6.2f%s%5.1f%s%9.4f%s%5d\n", fw::I16(record, 4) * 0.01, s, fw::U16(record, 6) * 0.1, s,
                     fw::U16(record, 8) * 0.0001, s, int{fw::I16(record, 10)});
}

std::string CQmFile::FormatDistanceRecordLine(fw::Bytes record)
{
    std::string out;
    FormatDistanceRecordLine(out, record);
    return out;
}
