// The progress callback of long operations: takes a percentage (1..100) that
// becomes the progress bar's position, or 0 to advance the bar by one step.
// The raw conversion calls it only with strictly increasing percentages.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fw {

using ProgressCallback = std::function<void(std::int32_t percentage)>;

// Test double: keeps every value it was called with.
struct RecordingProgress {
    std::vector<std::int32_t> calls;
    ProgressCallback Callback()
    {
        return [this](std::int32_t p) { calls.push_back(p); };
    }
};

} // namespace fw
