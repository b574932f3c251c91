/*
 * Converts a placement to and from eleven 32-bit words, stored low byte first. Words sets the
 * field order for both ToBytes and IsEmpty; FromBytes repeats that order by index, so a change to
 * one must be made in the other.
 */
#include "platform/windowplacement.h"

namespace fw {

namespace {

std::array<std::int32_t, 11> Words(const WindowPlacement& p) noexcept
{
    return {static_cast<std::int32_t>(p.length), static_cast<std::int32_t>(p.flags),
            static_cast<std::int32_t>(p.showCmd), p.minPosition[0], p.minPosition[1],
            p.maxPosition[0], p.maxPosition[1], p.normalPosition[0], p.normalPosition[1],
            p.normalPosition[2], p.normalPosition[3]};
}

} // namespace

bool WindowPlacement::IsEmpty() const noexcept
{
    // The length field counts too: a placement with only its length set is not empty.
    for (std::int32_t w : Words(*this))
        if (w != 0)
            return false;
    return true;
}

std::array<std::uint8_t, WindowPlacement::kSize> WindowPlacement::ToBytes() const noexcept
{
    std::array<std::uint8_t, kSize> out{};
    const auto words = Words(*this);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(words[i]);
        // 300 (0x12C) becomes 2C 01 00 00, and -2 becomes FE FF FF FF, whatever the machine's byte
        // order.
        for (std::size_t b = 0; b < 4; ++b)
            out[i * 4 + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    return out;
}

WindowPlacement WindowPlacement::FromBytes(const std::array<std::uint8_t, kSize>& bytes) noexcept
{
    std::array<std::int32_t, 11> w{};
    for (std::size_t i = 0; i < w.size(); ++i) {
        std::uint32_t v = 0;
        // Widening to unsigned before the shift keeps a top byte of 0x80 or more from overflowing
        // a signed int.
        for (std::size_t b = 0; b < 4; ++b)
            v |= static_cast<std::uint32_t>(bytes[i * 4 + b]) << (8 * b);
        w[i] = static_cast<std::int32_t>(v);
    }
    WindowPlacement p;
    p.length = static_cast<std::uint32_t>(w[0]);
    p.flags = static_cast<std::uint32_t>(w[1]);
    p.showCmd = static_cast<std::uint32_t>(w[2]);
    p.minPosition[0] = w[3];
    p.minPosition[1] = w[4];
    p.maxPosition[0] = w[5];
    p.maxPosition[1] = w[6];
    for (std::size_t i = 0; i < 4; ++i)
        p.normalPosition[i] = w[7 + i];
    return p;
}

} // namespace fw
