// The chart's data as text (export entry 28, to a file or the clipboard):
// a line with the x label and the subset labels, then one line per point
// with x and each subset's value; tab-separated, CR LF, in the "C" locale.
// x is the OLE date of 3013 as "yyyy-MM-dd HH:mm:ss" when 3016 is set, else
// the float of 2135; subset 0's x row serves the line. -99999 (no value) is
// written as it is; a value that is not finite, or an element the arrays do
// not hold, is written as -99999 too.
#pragma once

#include "charts/propertystore.h"

#include <string>

namespace pe {

std::string DataText(const PropertyStore& store);

// Writes `bytes` to `path` through a temporary file beside it that is
// renamed at the end; on any failure no file (partial or temporary) is
// left and false is returned.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

} // namespace pe
