// The saved placement of a document's child frame, as the workspace file
// stores it: the 44-byte window-placement record (length, flags, show
// command, minimised position, maximised position, normal rectangle), all
// fields 32-bit little-endian. All 44 bytes zero means "no placement".
#pragma once

#include <array>
#include <cstdint>

namespace fw {

struct WindowPlacement {
    static constexpr std::size_t kSize = 44;

    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;          // 1 normal, 2 minimised, 3 maximised
    std::int32_t minPosition[2] = {0, 0};
    std::int32_t maxPosition[2] = {0, 0};
    std::int32_t normalPosition[4] = {0, 0, 0, 0}; // left, top, right, bottom

    bool IsEmpty() const noexcept;
    std::array<std::uint8_t, kSize> ToBytes() const noexcept;
    static WindowPlacement FromBytes(const std::array<std::uint8_t, kSize>& bytes) noexcept;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

} // namespace fw
