// Export lines of a decoded current record: the per-beam lines, the profile
// rows, the CSV title and current columns and the current sentences. Every
// number prints in the "C" locale; masked cells print -9 in the column's own
// format.
#include "records/currentdata.h"

#include "format/nmea.h"
#include "platform/dateformat.h"
#include "platform/fastformat.h"
#include "platform/stringtable.h"

#include <cmath>
#include <numbers>

namespace {

// Masking happens only while printing: this value stands in for the stored number, and the cell
// itself stays unchanged.
constexpr double kMasked = -9.0;
constexpr const char* kBlank = " ";

// The line's sample number and count, when the caller gives them.
bool HasCounters(int a, int b) noexcept
{
    // A negative a or a b below 1 turns the counters off. The same test also helps choose the
    // velocity precision, so it changes more than the prefix.
    return a >= 0 && b >= 1;
}

void AppendCounters(std::string& out, int a, int b)
{
    // Prints a 1-based sample number: a = 0 and b = 10 give "    1    10 ". The closing blank
    // already separates the prefix from the first value.
    fw::AppendPrintf(out, "%5d%s%5d%s", a + 1, kBlank, b, kBlank);
}

// Removes the separator after the last column, then ends the line.
void EndSeparatedLine(std::string& out, std::string_view separator)
{
    // Compares the whole separator text, so one of several characters is removed complete and an
    // empty one removes nothing. Only one is taken off: "1,2," becomes "1,2" before the line end.
    if (!separator.empty() && out.size() >= separator.size()
        && std::string_view(out).substr(out.size() - separator.size()) == separator)
        out.resize(out.size() - separator.size());
    out += '\n';
}

} // namespace

double CCurrentData::CellDistance(int cell) const noexcept
{
    // A second head's profile starts with its own cell 0 at the head, and
    // none of its distances has the blanking distance.
    if (setup.secondHead != 0)
        return cell * setup.cellSize;
    // With a cell size of 2 m and blanking of 0.4 m, cells 0 and 1 lie at 2.4 m and 4.4 m. For a
    // second head they lie at 0 m and 2 m.
    return (cell + 1) * setup.cellSize + setup.blanking;
}

int CCurrentData::CellNumber(int cell) const noexcept
{
    // Shifts the number under the same condition as CellDistance, so number and distance in a
    // profile row stay in step.
    return setup.secondHead != 0 ? cell : cell + 1;
}

CCurrentData::SpeedDirection CCurrentData::CellSpeedDirection(int cell) const noexcept
{
    // Speed and direction exist only for ENU and XYZ velocities.
    if (setup.coordinateSystem != kCoordEnu && setup.coordinateSystem != kCoordXyz)
        return {0.0, 0.0};
    // The second head's extra cell, index kMaxCells, also ends here, because cellQuality has no
    // entry for it.
    if (cell < 0 || cell >= kMaxCells)
        return {0.0, 0.0};
    const auto i = static_cast<std::size_t>(cell);
    if (IsMasked(cellQuality[i], cell))
        return {kMasked, kMasked};
    const double e = cells[i].velocity[0];
    const double n = cells[i].velocity[1];
    // Negative zero also compares equal to 0 here. Without this exit, atan2(0.0, -0.0) would give
    // a motionless cell a direction of 180 degrees.
    if (e == 0.0 && n == 0.0)
        return {0.0, 0.0};
    // The first component is the first argument, so the angle runs from the second axis towards
    // the first: (1, 0) gives 90, and (-1, 0) gives -90, which becomes 270. Components 0.3 and 0.4
    // give a speed of 0.5 and about 36.87 degrees.
    double direction = std::atan2(e, n) * 180.0 / std::numbers::pi;
    if (direction < 0.0)
        direction += 360.0;
    return {std::sqrt(e * e + n * n), direction};
}

// Shared body of the three per-beam formatters. An index outside the beam arrays yields no values,
// only the optional counters and the line end.
std::string CCurrentData::FormatBeamLine(BeamQuantity quantity, int index, int a, int b) const
{
    std::string out;
    const bool counters = HasCounters(a, b);
    if (counters)
        AppendCounters(out, a, b);
    const char* format = "%6.1f";
    // Four decimals need both the counters and a resolution finer than 0.001. The width stays 8
    // either way, so columns keep their positions.
    if (quantity == BeamQuantity::velocity)
        format = counters && setup.velocityResolution < 0.001 ? "%8.4f" : "%8.3f";
    const bool inRange = index >= 0 && index < kMaxBeams;
    const int n = CellCount();
    // The inRange test in the loop condition keeps a bad index from reaching the beam arrays.
    for (int c = 0; c < n && inRange; ++c) {
        const CurrentCell& cell = cells[static_cast<std::size_t>(c)];
        double value = 0.0;
        switch (quantity) {
        case BeamQuantity::velocity: value = cell.velocity[index]; break;
        case BeamQuantity::amplitude: value = cell.amplitude[index]; break;
        case BeamQuantity::correlation: value = cell.correlation[index]; break;
        }
        if (IsMasked(cellQuality[static_cast<std::size_t>(c)], c))
            value = kMasked;
        // The blank goes before every value but the first, so the line has no trailing blank.
        if (c > 0)
            out += kBlank;
        fw::AppendPrintf(out, format, value);
    }
    out += '\n';
    return out;
}

std::string CCurrentData::FormatVelocityLine(int component, int a, int b) const
{
    return FormatBeamLine(BeamQuantity::velocity, component, a, b);
}

std::string CCurrentData::FormatAmplitudeLine(int beam, int a, int b) const
{
    return FormatBeamLine(BeamQuantity::amplitude, beam, a, b);
}

std::string CCurrentData::FormatCorrelationLine(int beam, int a, int b) const
{
    return FormatBeamLine(BeamQuantity::correlation, beam, a, b);
}

std::string CCurrentData::FormatProfileRow(int a, int b) const
{
    // The leading %s takes the column blank. Velocities and speed share this format, so their
    // precision changes together.
    const char* value = HasCounters(a, b) && setup.velocityResolution < 0.001 ? "%s%7.4f" : "%s%7.3f";
    // This depends on the set-up alone, so all rows of one record have the same columns.
    const bool correlations = setup.hrFirmware != 0 || setup.newestFamily != 0;
    const int beams = BeamCount();
    const int n = CellCount();
    std::string out;
    for (int c = 0; c < n; ++c) {
        const CurrentCell& cell = cells[static_cast<std::size_t>(c)];
        const bool masked = IsMasked(cellQuality[static_cast<std::size_t>(c)], c);
        fw::AppendPrintf(out, "%3d%s%6.2f", CellNumber(c), kBlank, CellDistance(c));
        for (int beam = 0; beam < beams; ++beam)
            fw::AppendPrintf(out, value, kBlank, masked ? kMasked : cell.velocity[beam]);
        for (int beam = 0; beam < beams; ++beam)
            fw::AppendPrintf(out, "%s%5.1f", kBlank, masked ? kMasked : static_cast<double>(cell.amplitude[beam]));
        if (correlations) {
            for (int beam = 0; beam < beams; ++beam)
                fw::AppendPrintf(out, "%s%5.1f", kBlank, masked ? kMasked : static_cast<double>(cell.correlation[beam]));
        }
        // CellSpeedDirection applies the mask itself, so a masked cell needs no test here.
        const SpeedDirection sd = CellSpeedDirection(c);
        fw::AppendPrintf(out, value, kBlank, sd.speed);
        fw::AppendPrintf(out, "%s%7.2f", kBlank, sd.direction);
        // These six columns are constant zeros; no record value feeds them.
        if (setup.hrFirmware != 0) {
            for (int k = 0; k < 6; ++k)
                fw::AppendPrintf(out, "%s%1d", kBlank, 0);
        }
        out += '\n';
    }
    return out;
}

std::string CCurrentData::FormatCsvHeader(std::string_view separator) const
{
    // FormatCsvLine prints only the speed and direction pairs, so a full row needs values for
    // these nine columns ahead of it.
    static constexpr const char* kTitles[] = {"DateTime", "Battery", "Heading", "Pitch", "Roll",
                                             "Pressure", "Temperature", "AnalogIn1", "AnalogIn2"};
    const std::string sep(separator);
    std::string out;
    for (const char* title : kTitles) {
        out += title;
        out += sep;
    }
    const bool hr = setup.hrFirmware != 0;
    const int n = CellCount();
    for (int c = 0; c < n; ++c) {
        const double distance = CellDistance(c);
        // Titles count from 1 for every set-up, while the distance follows CellDistance: a second
        // head's first pair reads "Speed#1(0.00m)" and "Dir#1(0.00m)", with three decimals when
        // hrFirmware is set.
        fw::AppendPrintf(out, hr ? "Speed#%d(%.3fm)" : "Speed#%d(%.2fm)", c + 1, distance);
        out += sep;
        fw::AppendPrintf(out, hr ? "Dir#%d(%.3fm)" : "Dir#%d(%.2fm)", c + 1, distance);
        out += sep;
    }
    EndSeparatedLine(out, sep);
    return out;
}

std::string CCurrentData::FormatCsvHeader(int separatorId) const
{
    return FormatCsvHeader(fw::LoadString(separatorId));
}

std::string CCurrentData::FormatCsvLine(std::string_view separator) const
{
    const std::string sep(separator);
    std::string out;
    const int n = CellCount();
    for (int c = 0; c < n; ++c) {
        // Pairs must keep the header's order, speed before direction, or values fall under the
        // wrong titles.
        const SpeedDirection sd = CellSpeedDirection(c);
        fw::AppendPrintf(out, "%7.3f", sd.speed);
        out += sep;
        fw::AppendPrintf(out, "%7.2f", sd.direction);
        out += sep;
    }
    EndSeparatedLine(out, sep);
    return out;
}

std::string CCurrentData::FormatCsvLine(int separatorId) const
{
    return FormatCsvLine(fw::LoadString(separatorId));
}

std::string CCurrentData::FormatNmeaSentences() const
{
    // Built once, so all sentences of a record carry the same stamp. The string must outlive the
    // loop because stamp points into it.
    const std::string when = fw::FormatLocaleDate(time) + " " + fw::FormatLocaleTime(time);
    const char* const stamp = when.c_str();
    const int n = CellCount();
    std::string out;
    std::string sentence;
    for (int c = 0; c < n; ++c) {
        const CurrentCell& cell = cells[static_cast<std::size_t>(c)];
        const double* v = cell.velocity;
        // The cast matches %u, since a 16-bit value would otherwise be promoted to int in the
        // variable argument list.
        const auto amp = [&cell](int beam) { return static_cast<unsigned>(cell.amplitude[beam]); };
        const SpeedDirection sd = CellSpeedDirection(c);
        sentence.clear();
        // Switches on the raw set-up count, not the bounded BeamCount, so that an out-of-range
        // count reaches the default case.
        switch (setup.beams) {
        case 1:
            // Empty fields hold the places of the second and third velocities, speed and
            // direction, so "C" stays at the same position for one to three beams.
            fw::AppendPrintf(sentence, "$PKZVC,%s,%d,%.2f,,,,,C,%u,,,,,", stamp, c + 1, v[0], amp(0));
            break;
        case 2:
            fw::AppendPrintf(sentence, "$PKZVC,%s,%d,%.2f,%.2f,,%.2f,%.1f,C,%u,%u,,,,", stamp, c + 1, v[0], v[1],
                             sd.speed, sd.direction, amp(0), amp(1));
            break;
        case 3:
            fw::AppendPrintf(sentence, "$PKZVC,%s,%d,%.2f,%.2f,%.2f,%.2f,%.1f,C,%u,%u,%u,,,", stamp, c + 1, v[0],
                             v[1], v[2], sd.speed, sd.direction, amp(0), amp(1), amp(2));
            break;
        case 4:
            // The fourth velocity adds a field before the speed, which moves the later fields one
            // place compared with the smaller layouts.
            fw::AppendPrintf(sentence, "$PKZVC,%s,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.1f,C,%u,%u,%u,%u,,,,", stamp, c + 1,
                             v[0], v[1], v[2], v[3], sd.speed, sd.direction, amp(0), amp(1), amp(2), amp(3));
            break;
        default:
            // No sentence layout exists for other beam counts.
            return {};
        }
        out += AppendNmeaChecksum(sentence);
    }
    return out;
}
