// The set-up blocks that the owners of the current and profile records build
// from the configuration and the deployment model. Their byte layout is the
// one the processing run and the data documents hand over, so one definition
// serves every owner; the offsets are checked below.
#pragma once

#include "format/instrumentkind.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// A code that indexes the three velocity arrays of a profile cell.
inline constexpr bool IsCoordinateSystem(std::int32_t code) noexcept
{
    return code >= kCoordEnu && code <= kCoordBeam;
}

// Settings of a `CCurrentData` (96 bytes).
struct CurrentSetup {
    std::int32_t instrumentKind = 0;
    std::int32_t beams = 3;
    std::int32_t cells = 1;
    // A second head's vertical beam, decoded as the extra cell and shown as
    // the profile's first cell; that cell is never masked.
    std::uint8_t secondHead = 0;
    std::uint8_t hrFirmware = 0;
    std::uint8_t newestFamily = 0;
    std::uint8_t reserved = 0;
    std::int32_t coordinateSystem = kCoordEnu;
    std::int32_t averageInterval = 1; // s
    double blanking = 1.0;            // m, vertical
    double cellSize = 1.0;            // m, vertical
    double velocityResolution = 0.001; // m/s per count
    std::int32_t analogMode1 = 0;     // 0 none, 1 slow, 2 fast
    std::int32_t analogMode2 = 0;
    std::uint16_t noise[4] = {0, 0, 0, 0}; // default noise level per beam, counts
    std::int16_t beamMatrix[16] = {};      // main head, 1/4096, row-major
};

static_assert(sizeof(CurrentSetup) == 96);
static_assert(offsetof(CurrentSetup, secondHead) == 12);
static_assert(offsetof(CurrentSetup, reserved) == 15);
static_assert(offsetof(CurrentSetup, coordinateSystem) == 16);
static_assert(offsetof(CurrentSetup, averageInterval) == 20);
static_assert(offsetof(CurrentSetup, blanking) == 24);
static_assert(offsetof(CurrentSetup, cellSize) == 32);
static_assert(offsetof(CurrentSetup, velocityResolution) == 40);
static_assert(offsetof(CurrentSetup, analogMode1) == 48);
static_assert(offsetof(CurrentSetup, noise) == 56);
static_assert(offsetof(CurrentSetup, beamMatrix) == 64);

// Settings of the transforms of a `CProfileData`.
struct TransformSetup {
    double distanceOffset = 0.0; // m
    double blanking = 0.0;       // m
    double cellSize = 0.0;       // m
    std::int16_t beamMatrix[16] = {};      // main head, 1/4096, row-major, beams x beams used
    std::int16_t secondHeadMatrix[9] = {}; // second head 3 x 3, 1/4096, row-major
    std::uint8_t secondHead = 0;
};

static_assert(offsetof(TransformSetup, blanking) == 8);
static_assert(offsetof(TransformSetup, cellSize) == 16);
static_assert(offsetof(TransformSetup, beamMatrix) == 24);
static_assert(offsetof(TransformSetup, secondHeadMatrix) == 56);
static_assert(offsetof(TransformSetup, secondHead) == 74);
static_assert(sizeof(TransformSetup) == 80);

// The blocks are copied byte for byte into and out of files and other
// records of the same layout.
static_assert(std::endian::native == std::endian::little);
