// Lines of the wave bursts: the burst header (0x31) in the wave-header file
// and as the title of the pressure-level file, the samples (0x30 and the SUV
// form 0x36) with a time or with burst and sample numbers, and the cell
// block of the wave cell record (0x39).
#include "rawexport/qmfile.h"

#include <cmath>

#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "rawexport/linereading.h"

using namespace linereading;

namespace {

constexpr double kDistanceCount = 0.02288818359375; // m per cell position count
constexpr double kAstWindowCount = 0.02390625;      // m per AST window count
// About 0.9063, the factor that projects a length along a line tilted by 25 degrees onto the axis.
// It is const and not constexpr because std::cos is not portably usable in a constant expression.
const double kCos25 = std::cos(25.0 / 57.29577951308232);

// Header record (0x31): every field lies before offset 58.
constexpr std::size_t kHeaderData = 58;
// Sample records (0x30, 0x36): every field lies before offset 22.
constexpr std::size_t kSampleData = 22;

// The size test comes first so that r[1] is not read from an empty or one-byte record.
bool HasId(fw::Bytes r, std::uint8_t id) { return r.size() >= 2 && r[1] == id; }

// The millisecond field after the seconds of a sample time: ".0" for a
// whole second, else three digits, so 99 ms reads ".099".
void AppendSampleMilliseconds(std::string& out, int milliseconds)
{
    if (milliseconds == 0)
        out += ".0";
    else
        fw::AppendPrintf(out, ".%03d", milliseconds);
}

} // namespace

// Appends the full header line for one burst. Both checks come before the first append, so a false
// result means `out` is unchanged.
bool CQmFile::FormatWaveHeaderLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r, std::int32_t burst,
                                   std::int32_t selection) const
{
    if (!HasId(r, 0x31) || !HoldsData(r, kHeaderData))
        return false;
    const char* sep = Sep();
    const std::uint8_t flags = U8(r, 56);
    // Bits of the flags byte extend the range of the two 16-bit values, 0x04 for the minimum and
    // 0x02 for the maximum. A count of 2000 reads 2.000 with the bit clear and 67.535 with it set.
    const double minimum = U16(r, 24) * 0.001 + ((flags & 0x04) != 0 ? 65.535 : 0.0);
    const double maximum = U16(r, 26) * 0.001 + ((flags & 0x02) != 0 ? 65.535 : 0.0);
    double cellSize = m_config.CellSizeFromCount(U16(r, 30));
    // With AST the cell size is projected by the cosine as well, so a size of 1.00 prints as 0.91.
    if (m_config.m_hasAst != 0)
        cellSize *= kCos25;
    // This value goes into two columns: projected by kCos25 near the start of the line and
    // unprojected further on. A count of 1000 gives 22.89 unprojected and 20.74 projected.
    const double distance = U16(r, 12) * kDistanceCount;

    AppendTimeColumns(out, time);
    fw::AppendPrintf(out,
                     "%s%5d%s%5d%s%6.2f%s%5.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s%7.3f%s%7.3f%s%6.2f%s%6.2f"
                     "%s%5d%s%5d%s%5d%s%5d%s%6.2f%s%6.2f%s%6.2f",
                     sep, burst, sep, static_cast<int>(U16(r, 10)), sep, distance * kCos25, sep, U16(r, 14) * 0.1,
                     sep, U16(r, 16) * 0.1, sep, U16(r, 18) * 0.1, sep, I16(r, 20) * 0.1, sep, I16(r, 22) * 0.1, sep,
                     minimum, sep, maximum, sep, I16(r, 28) * 0.01, sep, cellSize, sep, U8(r, 32), sep, U8(r, 33), sep,
                     U8(r, 34), sep, U8(r, 35), sep, distance, sep, U16(r, 46) * kAstWindowCount, sep,
                     U16(r, 54) * 0.01);
    // The option adds one last column from word 44. Each branch writes its own newline, so the
    // line ends exactly once.
    if ((selection & kExportHeaderOption) != 0)
        fw::AppendPrintf(out, "%s%6.2f\n", sep, U16(r, 44) * kAstWindowCount);
    else
        out += '\n';
    return true;
}

std::string CQmFile::FormatWaveHeaderLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                                          std::int32_t selection) const
{
    std::string out;
    // The bool result can be dropped: a refused record appends nothing, so the caller recognises
    // it by the empty string.
    FormatWaveHeaderLine(out, time, record, burst, selection);
    return out;
}

bool CQmFile::FormatConvertedWaveHeaderLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r,
                                            std::int32_t burst) const
{
    // This form reads nothing beyond the word at 28, so 30 bytes suffice where the full header
    // line asks for 58.
    if (!HasId(r, 0x31) || !HoldsData(r, 30))
        return false;
    const char* sep = Sep();
    // Passing the milliseconds explicitly gives the seconds three decimals even when they are
    // zero, as in "07.000".
    AppendTimeColumns(out, time, time.wMilliseconds);
    // Words 18, 20 and 22 are taken in hundredths here but in tenths by FormatWaveHeaderLine, so a
    // count of 1234 at 18 prints 12.3 here and 123.4 there. The two methods are not
    // interchangeable for the same record.
    fw::AppendPrintf(out, "%s%5d%s%5d%s%5.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s%6.2f\n", sep, burst, sep,
                     static_cast<int>(U16(r, 10)), sep, U16(r, 14) * 0.1, sep, U16(r, 16) * 0.1, sep,
                     U16(r, 18) * 0.01, sep, I16(r, 20) * 0.01, sep, I16(r, 22) * 0.01, sep, I16(r, 28) * 0.01);
    return true;
}

std::string CQmFile::FormatConvertedWaveHeaderLine(const fw::SYSTEMTIME& time, fw::Bytes record,
                                                   std::int32_t burst) const
{
    std::string out;
    FormatConvertedWaveHeaderLine(out, time, record, burst);
    return out;
}

bool CQmFile::FormatPressureBurstTitle(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r) const
{
    if (!HasId(r, 0x31) || !HoldsData(r, 12))
        return false;
    // The title has a fixed layout that ignores Sep(). m_measurementCount is printed as it stands
    // and not advanced, so it must be current before the call.
    fw::AppendPrintf(out, "%6d    %4.4d/%2.2d/%2.2d.%2.2d:%2.2d TAVO pressure data     %4.4d\n", m_measurementCount,
                     time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, static_cast<int>(U16(r, 10)));
    return true;
}

std::string CQmFile::FormatPressureBurstTitle(const fw::SYSTEMTIME& time, fw::Bytes record) const
{
    std::string out;
    FormatPressureBurstTitle(out, time, record);
    return out;
}

namespace {

// The columns of a wave sample after its time or numbers. With surface
// tracking the fourth velocity word is the second AST distance and the
// fourth amplitude the AST quality.
struct SampleColumns {
    double pressure, ast1, ast2;
    int quality, analog;
    double heading, pitch, roll;
    int amplitude[4];
};

// Decodes the parts shared by both sample forms, apart from the velocities, which callers pass
// separately. `suv` must match the record id, because it decides how the words at 2 and 8 are
// read. The caller must have checked for kSampleData bytes.
SampleColumns ReadSample(fw::Bytes r, double astOffset, double byteScale, bool suv)
{
    // Zeroed first because each form fills just its own fields: the SUV form leaves `analog` at 0,
    // the other leaves heading, pitch and roll at 0.
    SampleColumns s{};
    // The same offset is added to the pressure and both distances. With an offset of 10, a count
    // of 2500 becomes 12.500.
    s.pressure = U16(r, 4) * 0.001 + astOffset;
    s.ast1 = U16(r, 6) * 0.001 + astOffset;
    s.ast2 = U16(r, 16) * 0.001 + astOffset;
    // Byte 21 is read twice, here as quality and below as the fourth amplitude.
    // AppendSampleColumns prints one or the other, depending on `ast`.
    s.quality = U8(r, 21);
    if (suv) {
        s.heading = I16(r, 2) * 0.1;
        // The word that is one unsigned analog count in the plain form is split into two signed
        // bytes here. A byte of -20 with a scale of 0.5 gives -10.0.
        s.pitch = I8(r, 8) * byteScale;
        s.roll = I8(r, 9) * byteScale;
    } else {
        s.analog = U16(r, 8);
    }
    for (std::size_t j = 0; j < 4; ++j)
        s.amplitude[j] = U8(r, 18 + j);
    return s;
}

void AppendSampleColumns(std::string& out, const char* sep, const SampleColumns& s, bool suv, bool ast,
                         const std::array<double, 4>& v)
{
    // With AST the fourth velocity and amplitude are left out, since their bytes carry the second
    // distance and the quality, and those appear near the start instead. Without AST all four
    // beams are printed. Either way the first distance is shown, each column begins with a
    // separator, and the line is finished with a newline.
    if (ast) {
        fw::AppendPrintf(out, "%s%7.3f%s%7.3f%s%7.3f%s%5d", sep, s.pressure, sep, s.ast1, sep, s.ast2, sep, s.quality);
        if (suv)
            fw::AppendPrintf(out, "%s%5.1f%s%5.1f%s%5.1f", sep, s.heading, sep, s.pitch, sep, s.roll);
        else
            fw::AppendPrintf(out, "%s%5d", sep, s.analog);
        fw::AppendPrintf(out, "%s%8.3f%s%8.3f%s%8.3f%s%5d%s%5d%s%5d\n", sep, v[0], sep, v[1], sep, v[2], sep,
                         s.amplitude[0], sep, s.amplitude[1], sep, s.amplitude[2]);
    } else {
        fw::AppendPrintf(out, "%s%7.3f%s%7.3f", sep, s.pressure, sep, s.ast1);
        if (suv)
            fw::AppendPrintf(out, "%s%5.1f%s%5.1f%s%5.1f", sep, s.heading, sep, s.pitch, sep, s.roll);
        else
            fw::AppendPrintf(out, "%s%5d", sep, s.analog);
        fw::AppendPrintf(out, "%s%8.3f%s%8.3f%s%8.3f%s%8.3f%s%5d%s%5d%s%5d%s%5d\n", sep, v[0], sep, v[1], sep, v[2],
                         sep, v[3], sep, s.amplitude[0], sep, s.amplitude[1], sep, s.amplitude[2], sep,
                         s.amplitude[3]);
    }
}

} // namespace

bool CQmFile::FormatWaveSampleLine(std::string& out, const fw::SYSTEMTIME& sampleTime, fw::Bytes r,
                                   const std::array<double, 4>& velocities) const
{
    if (!HasId(r, 0x30) || !HoldsData(r, kSampleData))
        return false;
    AppendTimeColumns(out, sampleTime);
    // Must directly follow the time columns: the fraction is joined to the seconds, and the next
    // separator comes from AppendSampleColumns.
    AppendSampleMilliseconds(out, sampleTime.wMilliseconds);
    // The velocities are printed as given, without scaling or comparison with the record, so the
    // caller must pass those belonging to this same sample. The offset and byte scale come from
    // m_waveData, which has to describe the current burst.
    AppendSampleColumns(out, Sep(), ReadSample(r, m_waveData.astWindowOffset, m_waveData.sampleByteScale, false),
                        false, m_conf.HasAst(), velocities);
    return true;
}

std::string CQmFile::FormatWaveSampleLine(const fw::SYSTEMTIME& sampleTime, fw::Bytes record,
                                          const std::array<double, 4>& velocities) const
{
    std::string out;
    FormatWaveSampleLine(out, sampleTime, record, velocities);
    return out;
}

bool CQmFile::FormatWaveSampleLineNumbered(std::string& out, fw::Bytes r, const std::array<double, 4>& velocities,
                                           std::int32_t burst, std::int32_t sample) const
{
    if (!HasId(r, 0x30) || !HoldsData(r, kSampleData))
        return false;
    const char* sep = Sep();
    // Burst and sample number take the place of the time columns; the columns after them are the
    // same as in the timed line.
    fw::AppendPrintf(out, "%5d%s%5d", burst, sep, sample);
    AppendSampleColumns(out, sep, ReadSample(r, m_waveData.astWindowOffset, m_waveData.sampleByteScale, false), false,
                        m_conf.HasAst(), velocities);
    return true;
}

std::string CQmFile::FormatWaveSampleLineNumbered(fw::Bytes record, const std::array<double, 4>& velocities,
                                                  std::int32_t burst, std::int32_t sample) const
{
    std::string out;
    FormatWaveSampleLineNumbered(out, record, velocities, burst, sample);
    return out;
}

bool CQmFile::FormatSuvWaveSampleLine(std::string& out, const fw::SYSTEMTIME& sampleTime, fw::Bytes r,
                                      const std::array<double, 4>& velocities) const
{
    // The id test keeps out 0x30 records, which have the same minimum length but hold other data
    // in the bytes that the SUV form reads as heading, pitch and roll.
    if (!HasId(r, 0x36) || !HoldsData(r, kSampleData))
        return false;
    AppendTimeColumns(out, sampleTime);
    AppendSampleMilliseconds(out, sampleTime.wMilliseconds);
    AppendSampleColumns(out, Sep(), ReadSample(r, m_waveData.astWindowOffset, m_waveData.sampleByteScale, true), true,
                        m_conf.HasAst(), velocities);
    return true;
}

std::string CQmFile::FormatSuvWaveSampleLine(const fw::SYSTEMTIME& sampleTime, fw::Bytes record,
                                             const std::array<double, 4>& velocities) const
{
    std::string out;
    FormatSuvWaveSampleLine(out, sampleTime, record, velocities);
    return out;
}

bool CQmFile::FormatSuvWaveSampleLineNumbered(std::string& out, fw::Bytes r, const std::array<double, 4>& velocities,
                                              std::int32_t burst, std::int32_t sample) const
{
    if (!HasId(r, 0x36) || !HoldsData(r, kSampleData))
        return false;
    const char* sep = Sep();
    // No separator follows the sample number, because AppendSampleColumns puts one before its
    // first column.
    fw::AppendPrintf(out, "%5d%s%5d", burst, sep, sample);
    AppendSampleColumns(out, sep, ReadSample(r, m_waveData.astWindowOffset, m_waveData.sampleByteScale, true), true,
                        m_conf.HasAst(), velocities);
    return true;
}

std::string CQmFile::FormatSuvWaveSampleLineNumbered(fw::Bytes record, const std::array<double, 4>& velocities,
                                                     std::int32_t burst, std::int32_t sample) const
{
    std::string out;
    FormatSuvWaveSampleLineNumbered(out, record, velocities, burst, sample);
    return out;
}

// Writes one summary line and then one line per cell. The beam and cell counts come from the file
// object and not from the record, so they must match the layout of the record passed in.
bool CQmFile::FormatWaveCellBlock(std::string& out, fw::Bytes r, std::int32_t burst, std::int32_t sample) const
{
    // The range test keeps the product below positive and bounds the beam loops before any offset
    // is derived from the counts.
    if (!HasId(r, 0x39) || m_beams < 1 || m_beams > 4 || m_cells < 1)
        return false;
    const int beams = m_beams;
    const int cells = m_cells;
    const auto bc = static_cast<std::size_t>(beams) * static_cast<std::size_t>(cells);
    // Each beam and cell pair takes 4 bytes: a 16-bit velocity, an amplitude byte and a
    // correlation byte. Four beams and 20 cells need 38 + 320 = 358 bytes. Passing this check
    // covers the fixed fields before 38 too.
    if (!HoldsData(r, 38 + 4 * bc))
        return false;
    const char* sep = Sep();
    const fw::SYSTEMTIME clock = BcdClockToSystemTime(BcdClockView(r.subspan(24, 6)), U16(r, 30));
    // The milliseconds are passed again because AppendTimeColumns prints its own argument and
    // ignores the one inside `clock`.
    AppendTimeColumns(out, clock, U16(r, 30));
    // Ending with the beam and cell counts tells a reader of the text how many columns and lines
    // follow.
    fw::AppendPrintf(out, "%s%5d%s%5d%s%7.3f%s%7.3f%s%5d%s%7.3f%s%5d%s%5.1f%s%5.1f%s%5.1f%s%5d%s%1d%s%3d\n", sep, burst,
                     sep, sample, sep, static_cast<double>(F32(r, 20)), sep, static_cast<double>(F32(r, 4)), sep,
                     static_cast<int>(U16(r, 8)), sep, static_cast<double>(F32(r, 12)), sep,
                     static_cast<int>(U16(r, 16)), sep, U16(r, 32) * 0.01, sep, I16(r, 34) * 0.01, sep,
                     I16(r, 36) * 0.01, sep, static_cast<int>(I16(r, 18)), sep, beams, sep, cells);

    const CellGeometry geometry = ProfileCellGeometry(false, m_config, m_conf, false);
    // One format serves the velocities and the speed, so both gain the fourth decimal together. It
    // contains two conversions, the separator and the value, and any replacement must keep them in
    // that order.
    const char* velocityFormat = m_conf.GetVelocityScaling() == 1 ? "%s%7.4f" : "%s%7.3f";
    // Values are stored beam by beam, with all cells of one beam together, while the output runs
    // cell by cell. With 20 cells, beam 1 and cell 3 (both from 0) give index 23, so that velocity
    // lies at 38 + 46 = 84.
    auto index = [&](int beam, int cell) {
        return static_cast<std::size_t>(cell) + static_cast<std::size_t>(beam) * static_cast<std::size_t>(cells);
    };
    // The amplitude block starts after all velocities and the correlation block after all
    // amplitudes. For 4 beams and 20 cells they start at 198 and 278.
    const std::size_t amplitudes = 38 + 2 * bc;
    const std::size_t correlations = 38 + 3 * bc;
    for (int c = 0; c < cells; ++c) {
        // The printed cell number starts at 1, while Distance takes the index from 0.
        fw::AppendPrintf(out, "%3d%s%7.3f", c + 1, sep, geometry.Distance(c));
        // Reset for every cell. With a single beam the second component stays 0, so the speed is
        // the magnitude of the first.
        double v[2] = {};
        for (int j = 0; j < beams; ++j) {
            const double velocity = I16(r, 38 + 2 * index(j, c)) * m_velocityScale;
            if (j < 2)
                v[j] = velocity;
            fw::AppendPrintf(out, velocityFormat, sep, velocity);
        }
        // Amplitudes are in half units, so a byte of 101 prints as 50.5; the correlations below
        // are printed unscaled. Separate loops keep each kind of value in adjacent columns.
        for (int j = 0; j < beams; ++j)
            fw::AppendPrintf(out, "%s%5.1f", sep, U8(r, amplitudes + index(j, c)) * 0.5);
        for (int j = 0; j < beams; ++j)
            fw::AppendPrintf(out, "%s%5.1f", sep, static_cast<double>(U8(r, correlations + index(j, c))));
        double speed = 0.0;
        double direction = 0.0;
        // Both columns are printed in any case; for coordinate systems other than 0 and 1 they
        // show zeros, so the column count stays the same.
        SpeedAndDirection(v[0], v[1], speed, direction);
        fw::AppendPrintf(out, velocityFormat, sep, speed);
        fw::AppendPrintf(out, "%s%7.2f\n", sep, direction);
    }
    return true;
}

std::string CQmFile::FormatWaveCellBlock(fw::Bytes record, std::int32_t burst, std::int32_t sample) const
{
    std::string out;
    FormatWaveCellBlock(out, record, burst, sample);
    return out;
}
