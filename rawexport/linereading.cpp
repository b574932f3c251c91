/*
 * Locates the data blocks inside a binary profile record, derives the cell geometry from the
 * configuration, and prepares printf patterns with the column separator already built in. The
 * patterns are cached per CQmFile and rebuilt when the separator changes.
 */
#include "rawexport/linereading.h"

#include "format/oceanhelpers.h"
#include "platform/numeric.h"

namespace linereading {

// Returns false for a short record, an unknown id or counts out of range; `layout` is written only
// on success.
bool GetProfileLayout(fw::Bytes record, int beams, int cells, ProfileLayout& layout) noexcept
{
    if (record.size() < 2 || beams < 1 || beams > 4 || cells < 1)
        return false;
    const std::uint8_t id = record[1];
    std::size_t data = 0;
    switch (id) {
    case 0x21:
    case 0x28:
        data = 30;
        break;
    case 0x2A:
        data = 54;
        break;
    case 0x20:
    case 0x24:
    case 0x29:
        data = 118;
        break;
    default:
        return false;
    }
    // Counts are small ints; the products cannot overflow a size_t.
    const std::size_t bc = static_cast<std::size_t>(beams) * static_cast<std::size_t>(cells);
    ProfileLayout l;
    l.id = id;
    l.hr = id == 0x2A;
    l.hasVelocity = id != 0x29;
    l.beams = beams;
    l.cells = cells;
    std::size_t end = 0;
    if (id == 0x29) {
        // Amplitudes only, where the other kinds begin their velocities.
        l.velocity = data;
        l.amplitude = data;
        end = data + bc;
    } else {
        // Velocities take two bytes per beam and cell, the other blocks one. With id 0x2A, 4 beams
        // and 10 cells, bc is 40: velocity starts at 54, amplitude at 134, correlation at 174, and
        // the data ends at 214. For the other ids here the correlation offset equals the end, so
        // no such block is counted.
        l.velocity = data;
        l.amplitude = data + 2 * bc;
        l.correlation = data + 3 * bc;
        end = data + (l.hr ? 4 : 3) * bc;
    }
    if (!HoldsData(record, end))
        return false;
    layout = l;
    return true;
}

CellGeometry ProfileCellGeometry(bool hr, const CConfig& config, const CQmConf& conf, bool honourCellZero)
{
    CellGeometry g;
    if (hr) {
        g.cellSize = BeamToVerticalMm(config.m_cellSize);
        g.offset = BeamToVerticalMm(config.m_blanking) * 0.01;
    } else {
        // For example, a vertical blanking of 0.43 gives 8.6, rounds to 9 and becomes 0.45.
        g.cellSize = BeamToVertical(config.m_cellSize);
        // To the nearest multiple of 0.05 m, halves away from zero.
        g.offset = fw::RoundHalfAway(BeamToVertical(config.m_blanking * 0.01) * 20.0) / 20.0;
    }
    g.fromZero = honourCellZero && conf.GetUser68Bit15() != 0;
    return g;
}

std::string WithSeparator(std::string_view pattern, std::string_view separator)
{
    // The result is used as a printf format, so a "%" in the separator is doubled to print as
    // itself. Pattern "%s%8.3f" with ";" becomes ";%8.3f".
    std::string escaped;
    for (char c : separator) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += escaped;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace linereading

CQmFile::HotFormats::HotFormats(const std::string& separatorText)
    : separator(separatorText),
      beamVelocity(linereading::WithSeparator("%s%8.3f", separatorText)),
      beamVelocityFine(linereading::WithSeparator("%s%8.4f", separatorText)),
      beamAmplitude(linereading::WithSeparator("%s%6.1f", separatorText)),
      rowStart(linereading::WithSeparator("%3d%s%6.2f", separatorText)),
      rowStartHr(linereading::WithSeparator("%3d%s%7.3f", separatorText)),
      rowVelocity(linereading::WithSeparator("%s%7.3f", separatorText)),
      rowVelocityFine(linereading::WithSeparator("%s%7.4f", separatorText)),
      rowAmplitude(linereading::WithSeparator("%s%5.1f", separatorText)),
      rowDirection(linereading::WithSeparator("%s%7.2f", separatorText))
{
}

const CQmFile::HotFormats& CQmFile::GetHotFormats() const
{
    // The raw separator is compared, not the escaped one. A rebuild replaces the whole set, so
    // don't keep the returned reference across a separator change.
    if (!m_hotFormats || m_hotFormats->separator != m_columnSeparator)
        m_hotFormats = std::make_shared<HotFormats>(m_columnSeparator);
    return *m_hotFormats;
}
