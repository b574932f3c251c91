/*
 * Filters records by time, estimates how many bytes the time window covers, and turns byte
 * positions into percentages of that estimate for the progress pane. The window check keeps no
 * state here: the first and last accepted times live in the caller's objects and carry over from
 * call to call.
 */
#include "workspace/recordwalk.h"

#include "platform/outofmemory.h"
#include "platform/prompt.h"

#include <cmath>

namespace walk {

bool IsInTimeWindow(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end,
                    CSystemTime& firstInWindow, CSystemTime& lastInWindow)
{
    if (time.IsNull() || start.IsNull() || end.IsNull())
        return false;
    // With an end of 12:00:00.000, a record at 12:00:00.700 still counts as inside.
    fw::SYSTEMTIME st = time.GetSystemTime();
    st.wMilliseconds = 0;
    const CSystemTime whole(st);
    if (whole < start || whole > end)
        return false;
    if (firstInWindow.IsNull())
        firstInWindow = time;
    // This is the latest accepted call, not the greatest time, if records come out of order.
    lastInWindow = time;
    return true;
}

double ExpectedLength(std::uint64_t length, const CSystemTime& windowStart, const CSystemTime& windowEnd,
                      const CSystemTime& fileFirst, const CSystemTime& fileLast)
{
    const auto whole = static_cast<double>(length);
    const double start = windowStart.GetOleDate();
    const double end = windowEnd.GetOleDate();
    const double first = fileFirst.GetOleDate();
    const double last = fileLast.GetOleDate();
    // 0.0 is no calendar time: an unset time has no share of the file.
    if (first == 0.0 || last == 0.0 || start == 0.0 || end == 0.0 || !(last - first > 0.0))
        return whole;
    // For 1000 bytes over 10 days, a 2-day window gives 200.
    const double expected = whole * (end - start) / (last - first);
    // A window that ends before it starts gives a negative share and lands here too.
    if (!std::isfinite(expected) || !(expected >= 1.0))
        return whole;
    return expected;
}

std::int32_t Percent(std::uint64_t position, double expected)
{
    if (!(expected >= 1.0))
        return 0;
    const double share = std::floor(static_cast<double>(position) * 100.0 / expected);
    // Capping before the cast keeps a huge share from overflowing the integer.
    if (share >= 100.0)
        return 100;
    return share > 0.0 ? static_cast<std::int32_t>(share) : 0;
}

void Progress::Begin()
{
    last_ = 0;
    if (pane_ != nullptr)
        pane_->SetProgress(0);
}

void Progress::Report(std::uint64_t position)
{
    const std::int32_t percent = Percent(position, expected_);
    if (percent <= last_)
        return;
    last_ = percent;
    if (pane_ != nullptr)
        pane_->SetProgress(percent);
}

void ReportFileError(const fw::FileException& e)
{
    // Marking comes first, since the next call's answer decides which message appears.
    fw::MarkOutOfMemoryIf(e.GetOsError());
    if (!fw::ReportOutOfMemory())
        fw::Notify(e.GetFileName() + e.GetMessageText(), fw::PromptKind::Error);
}

} // namespace walk
