// The three configuration sections of a header file (user setup, hardware
// configuration, head configuration), shared by the raw export's header file
// and the processed export's header. Each is one function of the
// configuration, the deployment model, the instrument family and the
// variant; where the two headers differ, the variant picks the line.
#pragma once

#include <string>

#include "format/config.h"
#include "format/qmconf.h"

namespace headertext {

// Raw: the header file the raw export writes beside its conversion.
// Processed: the header of an export of the processed data file, which
// shows no inertial-unit lines, no raw magnetometer switch, and the classic
// profiler lines for the newest family.
enum class HeaderVariant { Raw, Processed };

// "\nUser setup", the rule, then the family block, the common lines, the raw
// user words, the start command and the CRC download line. A family outside
// 0 to 6 has no family block. Reads only.
std::string FormatUserSetup(const CConfig& config, const CQmConf& conf, int family, HeaderVariant variant);
// "\nHardware configuration", the rule, then serial number, firmware,
// recorder, power, analog calibrations, serial and sync timing and the
// add-on board.
std::string FormatHardwareConfiguration(const CConfig& config, const CQmConf& conf, int family,
                                        HeaderVariant variant);
// "\nHead configuration", the rule, then sensors, frequency, serial number,
// matrices, calibrations and the raw head words. Reads a copy of the
// configuration (the head frequency accessor may rewrite its word).
std::string FormatHeadConfiguration(const CConfig& config, const CQmConf& conf, int family, HeaderVariant variant);

} // namespace headertext
