// The set-up block of a sensor record (`CSensorData::Init`), built by the
// owners from the configuration; 32 bytes, the layout every owner hands over.
#pragma once

#include <cstddef>
#include <cstdint>

struct SensorSetup {
    std::int32_t instrumentKind = 0;
    // 0 none, 1 slow, 2 fast; 3 is taken like 1.
    std::int32_t analogMode1 = 0;
    std::int32_t analogMode2 = 0;
    // 1: the fixed sound speed below; otherwise computed from salinity,
    // temperature and pressure.
    std::int32_t soundSpeedMode = 0;
    double fixedSoundSpeed = 1500.0; // m/s
    double salinity = 35.0;          // ppt
};

static_assert(sizeof(SensorSetup) == 32);
static_assert(offsetof(SensorSetup, fixedSoundSpeed) == 16);
static_assert(offsetof(SensorSetup, salinity) == 24);
