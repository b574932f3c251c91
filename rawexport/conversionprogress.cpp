/*
 * Turns read positions into whole percentages of a window fixed at construction and calls back
 * only on growth.
 */
#include "rawexport/conversionprogress.h"

#include <algorithm>
#include <utility>

ConversionProgress::ConversionProgress(fw::ProgressCallback callback, std::uint64_t fileLength,
                                       std::uint64_t windowBytes)
    : callback_(std::move(callback))
{
    // Without the raise to 1, an empty file would give std::clamp an upper bound below its lower
    // one.
    const double length = static_cast<double>(std::max<std::uint64_t>(fileLength, 1));
    window_ = std::clamp(static_cast<double>(windowBytes), 1.0, length);
}

void ConversionProgress::Report(std::uint64_t position)
{
    if (!callback_ || last_ >= 100)
        return;
    const double p = static_cast<double>(position) * 100.0 / window_;
    // 49.9 truncates to 49.
    const std::int32_t percentage = p >= 100.0 ? 100 : static_cast<std::int32_t>(p);
    if (percentage > last_) {
        last_ = percentage;
        callback_(percentage);
    }
}
