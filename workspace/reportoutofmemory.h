// The one report of a lack of memory, called by the readers, the processing
// run and the exports right after an operation failed.
#pragma once

// When the out-of-memory mark is set, shows "Not enough memory." with the
// hint to install the 64-bit version of the program, and clears the mark;
// otherwise does nothing. True when it reported.
bool ReportOutOfMemory();
