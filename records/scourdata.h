// A holder the data file keeps for the scour measurements: two distances,
// three values, the table dimensions, a flag, a 128-byte block and a
// 4096-byte table. Nothing interprets the values; a conversion resets it.
#pragma once

#include <array>
#include <cstdint>

class CScourData {
public:
    CScourData() = default;
    CScourData(const CScourData&) = default;
    CScourData& operator=(const CScourData&) = default;
    virtual ~CScourData() = default;

    // Keeps the dimensions; clears the flag, the block and the table.
    void Reset(std::int32_t cellCount, std::int32_t beamCount) noexcept;

    double distance1 = 0.1;
    double distance2 = 0.15;
    double values[3] = {};
    std::int32_t cells = 10;
    std::int32_t beams = 4;
    std::uint8_t flag = 0;
    std::array<std::uint8_t, 128> block{};
    std::array<std::uint8_t, 4096> table{};
};
