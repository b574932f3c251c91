// Instrument kinds and coordinate-system codes, as the configuration, the
// record classes, the transforms and every export use them.
#pragma once

enum InstrumentKind : int {
    kSorvantaCurrentMeter = 0,
    kPellanVelocimeter = 1,
    kSorvantaProfiler = 2, // high-resolution variant with the HR firmware option
    kTavoProfiler = 3,     // wave and current profiler
    kYwtInstrument = 4,
    kLongRangeProfiler = 5,
    kQuintaroVelocimeter = 6,
};

enum CoordinateSystem : int {
    kCoordEnu = 0,
    kCoordXyz = 1,
    kCoordBeam = 2,
};
