// A fast printf-style formatter for the export lines. The raw and processed
// exports print hundreds of numbers per record, so their writers append into
// reused buffers through this formatter instead of snprintf. It gives the
// same text as snprintf in the "C" locale, byte for byte, for the
// conversions the export lines use: d i u x X c s % and f (with l, ll, h, hh
// and z lengths; flags - + space 0 #-less; width and precision, also '*').
// Any other conversion makes the whole call fall back to the C library.
#pragma once

#include <cstdarg>
#include <string>

namespace fw {

void AppendPrintf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendPrintfV(std::string& out, const char* fmt, std::va_list args);

// The same, returning a new text.
std::string FastFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace fw
