// Feeds a synthetic burst through the library's exports in the order the
// program's wave driver uses.
#pragma once

#include "seagen.h"

namespace sea {

struct RunResult {
    bool processed = false;
    WaveProcPar procPar{};     // as the library wrote it back
    WaveHeader header{};
    bool preProcessed = false; // `done` of the pre-processing record
    bool astValid = false;
};

// QMSetInstrumentConfig, QMSetProcPar, QMSetWaveHeader, one sample loader
// call per sample (the longer form when suvLoader is set), the
// pre-processing with the program's margins and flags, QMProcess.
RunResult Process(const Burst& burst, bool suvLoader = false);

} // namespace sea
