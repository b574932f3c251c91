// The out-of-memory mark: set where a reader, the processing run or an
// export meets std::bad_alloc or ENOMEM, read by the one report of it
// (ReportOutOfMemory) after the failure. Process-wide, like the system's
// last error it stands for.
#pragma once

#include <string_view>

namespace fw {

void SetOutOfMemoryMark() noexcept;
void ClearOutOfMemoryMark() noexcept;
bool IsOutOfMemoryMarkSet() noexcept;
// Sets the mark when `err` (an errno value) is ENOMEM.
void MarkOutOfMemoryIf(int err) noexcept;

// The text of the report.
inline constexpr std::string_view kOutOfMemoryText =
    "Not enough memory.\nConsider installing the 64-bit version of Kalvo.";

// After a failed read or write: when the mark is set, shows the text above
// through the prompt in force (an error) and clears the mark; otherwise says
// nothing. True when it spoke.
bool ReportOutOfMemory();

} // namespace fw
