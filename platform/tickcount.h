// A stamp in milliseconds of the system's monotonic clock, 32 bits wide: it
// wraps after about 49.7 days, so users subtract two stamps modulo 2^32.
#pragma once

#include <cstdint>

namespace fw {

class CTickCount {
public:
    CTickCount() = default; // stamp 0
    virtual ~CTickCount() = default;

    // Reads the millisecond tick count, keeps it as the stamp and returns it.
    std::uint32_t Stamp() noexcept;
    std::uint32_t GetStamp() const noexcept { return m_stamp; }

    // The millisecond source (tests install one; null: the monotonic clock).
    using TickSource = std::uint64_t (*)();
    static void SetTickSource(TickSource source) noexcept;

private:
    std::uint32_t m_stamp = 0;
};

} // namespace fw
