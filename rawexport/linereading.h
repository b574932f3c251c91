// Small pieces shared by the record line writers of the profile, velocimeter,
// wave, range and stage records: unchecked little-endian loads for layouts
// whose extent has already been checked against the record size, the bit
// columns without a temporary string, the profile record layouts and the
// vertical cell geometry of profile rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/config.h"
#include "format/qmconf.h"
#include "platform/le.h"
#include "rawexport/qmfile.h"

namespace linereading {

// Loads at `offset`; the caller has checked that the bytes lie inside the
// record.
inline std::uint8_t U8(fw::Bytes r, std::size_t offset) noexcept { return r[offset]; }
inline std::int8_t I8(fw::Bytes r, std::size_t offset) noexcept { return static_cast<std::int8_t>(r[offset]); }
inline std::uint16_t U16(fw::Bytes r, std::size_t offset) noexcept
{
    return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}
inline std::int16_t I16(fw::Bytes r, std::size_t offset) noexcept { return static_cast<std::int16_t>(U16(r, offset)); }
inline std::uint32_t U32(fw::Bytes r, std::size_t offset) noexcept
{
    return static_cast<std::uint32_t>(U16(r, offset)) | (static_cast<std::uint32_t>(U16(r, offset + 2)) << 16);
}
inline std::int32_t I32(fw::Bytes r, std::size_t offset) noexcept { return static_cast<std::int32_t>(U32(r, offset)); }
inline float F32(fw::Bytes r, std::size_t offset) noexcept { return fw::LoadLE<float>(r, offset); }

// True when `needed` bytes of data lie in front of the record's checksum
// word (the last two bytes of `record`).
inline bool HoldsData(fw::Bytes record, std::size_t needed) noexcept
{
    return record.size() >= 2 && needed <= record.size() - 2;
}

// Eight characters '0' or '1' of the low byte, most significant bit first.
inline void AppendBits8(std::string& out, unsigned value)
{
    char bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = (value & (0x80u >> i)) != 0 ? '1' : '0';
    out.append(bits, 8);
}

// Where the cells of a profile record lie, for `beams` beams and `cells`
// cells (the object's counts).
struct ProfileLayout {
    std::uint8_t id = 0;
    bool hr = false;           // 0x2A: milliseconds, lag-2 words, correlations
    bool hasVelocity = true;   // 0x29 carries amplitudes only
    int beams = 0;
    int cells = 0;
    std::size_t velocity = 0;    // first i16 velocity (beam-major)
    std::size_t amplitude = 0;   // first u8 amplitude
    std::size_t correlation = 0; // first u8 correlation (0x2A)

    std::size_t Index(int beam, int cell) const noexcept
    {
        return static_cast<std::size_t>(cell) + static_cast<std::size_t>(beam) * static_cast<std::size_t>(cells);
    }
};

// The layout of a profile record (ids 0x20, 0x21, 0x24, 0x28, 0x29, 0x2A).
// False for another id, beams outside 1..4, no cells, or a record whose
// cells would reach its checksum word or beyond.
bool GetProfileLayout(fw::Bytes record, int beams, int cells, ProfileLayout& layout) noexcept;

// Vertical geometry of profile cells: cell i (from 0) is numbered
// `Number(i)` and lies at `Distance(i)` metres.
struct CellGeometry {
    double cellSize = 0; // m, vertical
    double offset = 0;   // m, vertical, first-cell offset
    bool fromZero = false; // cells numbered from 0, no offset

    int Number(int i) const noexcept { return fromZero ? i : i + 1; }
    double Distance(int i) const noexcept
    {
        return fromZero ? i * cellSize : (i + 1) * cellSize + offset;
    }
};

// The geometry of profile rows: high-resolution rows keep millimetres; the
// others round the offset to the nearest 0.05 m (halves away from zero).
// `honourCellZero`: the user configuration may number the cells from 0.
CellGeometry ProfileCellGeometry(bool hr, const CConfig& config, const CQmConf& conf, bool honourCellZero = true);

// `pattern` with every "%s" replaced by `separator` (whose '%' are doubled),
// for formats that take no separator argument.
std::string WithSeparator(std::string_view pattern, std::string_view separator);

} // namespace linereading

// The formats of the profile rows with the column separator written in: the
// rows print hundreds of numbers per record, and a separator argument per
// number costs as much as the number.
struct CQmFile::HotFormats {
    explicit HotFormats(const std::string& separatorText);

    std::string separator;
    std::string beamVelocity;       // "%s%8.3f"
    std::string beamVelocityFine;   // "%s%8.4f"
    std::string beamAmplitude;      // "%s%6.1f"
    std::string rowStart;           // "%3d%s%6.2f"
    std::string rowStartHr;         // "%3d%s%7.3f"
    std::string rowVelocity;        // "%s%7.3f"
    std::string rowVelocityFine;    // "%s%7.4f"
    std::string rowAmplitude;       // "%s%5.1f"
    std::string rowDirection;       // "%s%7.2f"
};
