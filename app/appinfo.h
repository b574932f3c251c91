// The program's name, version and the build-time texts that the windows
// show. The version number comes from the project version (1.15.7 gives
// 11507).
#pragma once

#include <string>

namespace app {

inline constexpr const char* kApplicationName = "Kalvo";
inline constexpr int kVersionNumber = KALVO_VERSION_NUMBER;
// The text of status-bar pane 59142.
inline constexpr const char* kCompanyName = KALVO_COMPANY_NAME;
// The program's help collection, in the program's folder (the help pages
// themselves are in "Kalvo.qch" beside it, which the collection names).
inline constexpr const char* kHelpFile = "Kalvo.qhc";

// "Version %d.%2.2d.%2.2d" of number / 10000, (number % 10000) / 100 and
// number % 100: 11507 gives "Version 1.15.07".
std::string VersionText(int number = kVersionNumber);

} // namespace app
