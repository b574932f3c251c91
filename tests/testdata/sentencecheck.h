// testdata::HasGoodSentenceChecksum: the checksum tail of an NMEA-style
// sentence recomputed in the tests, independently of the program's helper.
#pragma once

#include <string>

namespace testdata {

// True when the sentence starts with "$" and ends with "*", the two-digit
// exclusive-or of everything between "$" and "*", and a line feed.
bool HasGoodSentenceChecksum(const std::string& sentence);

} // namespace testdata
