// Rules shared by every walk over the records of a mapped data file: the
// processing run, the processed current export and the processed wave
// export. Each walk keeps the records of a time window and reports its
// progress by the scanner's byte position; all three do both alike.
#pragma once

#include "format/systemtime.h"
#include "platform/file.h"
#include "platform/progresspane.h"

#include <cstdint>

namespace walk {

// Both ends included, the time's milliseconds dropped; false when any of the
// three is empty. An accepted time becomes `lastInWindow`, and `firstInWindow`
// too when that is still empty (it keeps its earliest value, milliseconds
// included).
bool IsInTimeWindow(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end,
                    CSystemTime& firstInWindow, CSystemTime& lastInWindow);

// The bytes a walk over `length` mapped bytes is expected to cover: the
// length times (window end - window start) / (file last - file first), the
// times taken as day numbers. A window wider than the file gives more than
// the length (the bar then ends below 100 until the walk's final 100). The
// whole length when a time is unset, the file's span has no length, or the
// share is not a finite number of at least one byte.
double ExpectedLength(std::uint64_t length, const CSystemTime& windowStart, const CSystemTime& windowEnd,
                      const CSystemTime& fileFirst, const CSystemTime& fileLast);

// Whole percent of `position` against `expected` bytes, 0 to 100.
std::int32_t Percent(std::uint64_t position, double expected);

// The progress of one walk: only increases are reported, at most 100.
class Progress {
public:
    Progress(fw::ProgressPane* pane, double expected) : pane_(pane), expected_(expected) {}
    // Reports 0: the walk begins.
    void Begin();
    void Report(std::uint64_t position);

private:
    fw::ProgressPane* pane_;
    double expected_;
    std::int32_t last_ = 0;
};

// The one report of a failed read or write of a walk: the out-of-memory text
// when the failure was a lack of memory, else the file's name and the cause.
void ReportFileError(const fw::FileException& e);

} // namespace walk
