// testdata sensor and inertial records: the sensor words of the common
// record layout (single-point, diagnostics and profile records) and the
// inertial records (0x71) of each sub-kind with their inner byte sums.
//
//     testdata::SensorWords w;  w.status = 0x81;
//     auto rec = testdata::SensorRecord(0x20, w);   // a 3-beam, 1-cell profile
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace testdata {

// The sensor words shared by ids 0x01, 0x70, 0x81 and the profile ids 0x20,
// 0x21, 0x24, 0x28, 0x29, at their record offsets.
struct SensorWords {
    fw::SYSTEMTIME time{2021, 3, 0, 5, 14, 7, 9, 0};
    std::uint16_t error = 0;       // 10
    std::uint16_t analog1 = 0;     // 12
    std::uint16_t battery = 123;   // 14, 0.1 V
    std::uint16_t word16 = 15000;  // 16: sound speed (0.1 m/s) or analog input 2
    std::int16_t heading = 1234;   // 18
    std::int16_t pitch = -15;      // 20
    std::int16_t roll = 20;        // 22
    std::uint32_t pressure = 10123; // 0.001 dbar: bits 16-23 at 24, low word at 26
    std::uint8_t status = 0;       // 25
    std::int16_t temperature = 1525; // 28, 0.01 degree C
};

// A record of `id` (sized for 3 beams and `cells` cells) carrying `w`.
std::vector<std::uint8_t> SensorRecord(std::uint8_t id, const SensorWords& w, unsigned cells = 1);

struct InertialValues {
    std::uint8_t subKind = 195;
    std::uint8_t byte4 = 7;
    std::uint64_t value8 = 0x0102030405060708ull;
    std::int32_t value32 = -5;
    std::array<float, 3> acceleration{0.0f, 0.0f, 1.0f}; // g
    std::array<std::array<float, 3>, 6> triples{};       // 204, 210: the triples
    std::array<float, 9> orientation{1, 0, 0, 0, 1, 0, 0, 0, 1}; // 195, row by row
    std::uint64_t value8b = 0x1112131415161718ull;        // 211
    std::int32_t value32b = 99;                           // 211
    std::int32_t status = 0x55;
    bool badInnerSum = false; // 204, 210, 211: the inner byte sum is off by one
};

// A 0x71 record of `GetImuRecordSize` bytes for the sub-kind (`size` > 0
// gives another size).
std::vector<std::uint8_t> InertialRecord(const InertialValues& v, int size = 0);

} // namespace testdata
