// The out-of-memory mark: set where a reader, the processing run or an
// export meets std::bad_alloc or ENOMEM, read by the one report of it
// (ReportOutOfMemory) after the failure. Process-wide, like the system's
// last error it stands for.
#pragma once

namespace fw {

void SetOutOfMemoryMark() noexcept;
void ClearOutOfMemoryMark() noexcept;
bool IsOutOfMemoryMarkSet() noexcept;

} // namespace fw
