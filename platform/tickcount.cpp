#include "platform/tickcount.h"

#include <atomic>
#include <chrono>

namespace fw {

namespace {

std::uint64_t MonotonicMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::atomic<CTickCount::TickSource> g_source{nullptr};

} // namespace

std::uint32_t CTickCount::Stamp() noexcept
{
    const TickSource source = g_source.load();
    // Only the low 32 bits are kept, as the tick count wraps.
    m_stamp = static_cast<std::uint32_t>(source ? source() : MonotonicMilliseconds());
    return m_stamp;
}

void CTickCount::SetTickSource(TickSource source) noexcept { g_source.store(source); }

} // namespace fw
