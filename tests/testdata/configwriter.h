// testdata configuration part: the three configuration structures of a
// synthetic data file (hardware 48, head 224, user 512 bytes) for every
// instrument kind and data file extension, made the way the program makes
// them: CQmConf::SetDefaults, CQmConf::BuildHeadConfig and
// CQmConf::BuildHardwareConfig, with serial texts that tell the kind and
// fresh checksums.
//
//     testdata::ConfigSpec spec = testdata::ConfigSpecFor(".wpr");
//     spec.firmwareOption = FirmwareOption::kAst;   // surface tracking
//     CQmConf conf = testdata::MakeConfig(spec);    // kind 3, AST
//     conf.SetNumberOfCells(40);
//     std::vector<std::uint8_t> block = testdata::ConfigBlock(conf);  // 784 bytes
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/qmconf.h"
#include "platform/clock.h"

namespace testdata {

struct ConfigSpec {
    std::string extension;        // ".svt", ... (informative)
    int kind = 0;                 // the kind the serials must tell
    std::string hardwareSerial;   // hardware bytes 4-11 (at most 8 characters)
    std::string headSerial;       // head bytes 10-20 (at most 11 characters)
    int headFrequencyKHz = 2000;
    int beams = 3;                // head beams and beams used
    int cells = 1;
    std::uint16_t headSensors = 0x0007;   // head word 4: pressure, compass, tilt
    std::string firmwareVersion = "3.41"; // hardware bytes 42-45
    std::uint16_t firmwareOption = 0;     // hardware word 30 (FirmwareOption codes)
    std::uint16_t hardwareOptionBits = 0; // hardware word 18 (IMM, add-on, SD card)
    std::uint16_t analogIn2CalA1 = 0;     // hardware word 36 (FirmwareOption::kPlus)
    fw::SYSTEMTIME deploymentStart{2021, 3, 0, 5, 14, 7, 9, 0};
};

// The description of an extension the program opens (".svt", ".pnx", ".qtr",
// ".prf", ".wpr", ".cpr", ".ywt", ".sld", ".wpb"); throws
// std::invalid_argument for any other.
ConfigSpec ConfigSpecFor(std::string_view extension);
std::vector<std::string> ConfigExtensions();
// The description of an instrument kind (0..6), taken from its first extension.
ConfigSpec ConfigSpecForKind(int kind);
// The newest family (hardware serial "VL3RX..."; `wave` for its wave
// sub-kind), whose structures the deployment model builds from its header.
ConfigSpec NewestFamilyConfigSpec(bool wave);

// The configuration a description names: default user configuration of its kind,
// the head and hardware structures built from the description, beams, cells and
// the deployment start set. Throws std::logic_error when the serials do not
// tell the kind the description names.
CQmConf MakeConfig(const ConfigSpec& spec);

// The three structures with fresh checksums, as a data file begins with
// them (784 bytes).
std::vector<std::uint8_t> ConfigBlock(CQmConf& conf);
std::vector<std::uint8_t> ConfigBlock(const ConfigSpec& spec);

// Writes the checksum word of a configuration structure (48, 224 or 512
// bytes) over the words before it.
void SetStructureChecksum(std::span<std::uint8_t> structure);

} // namespace testdata
