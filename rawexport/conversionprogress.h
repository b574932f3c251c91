// The progress a conversion reports: the integer percentage of the bytes
// read up to the end of the export window, handed to the progress callback
// only when it grows. The callback therefore sees strictly increasing values
// from 1 to at most 100, at most 100 calls, whatever the window: an empty
// window, one beyond the file, or a file whose first and last times are
// equal never divide by zero.
#pragma once

#include <cstdint>

#include "platform/progress.h"

class ConversionProgress {
public:
    ConversionProgress() = default;
    // `windowBytes`: the bytes from the file's start to the window's end,
    // when the window's end is known; the file's length otherwise. Clamped
    // to 1 .. `fileLength` (and to at least 1 for an empty file).
    ConversionProgress(fw::ProgressCallback callback, std::uint64_t fileLength, std::uint64_t windowBytes);

    // The read position has reached `position`.
    void Report(std::uint64_t position);

    double WindowSize() const noexcept { return window_; }
    std::int32_t LastPercentage() const noexcept { return last_; }

private:
    fw::ProgressCallback callback_;
    double window_ = 1.0;
    std::int32_t last_ = 0;
};
