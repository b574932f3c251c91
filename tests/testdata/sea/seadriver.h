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

// The reference set-up of each method: PUV with east/north/up velocities
// at 1 Hz and 1024 samples on the pressure basis; MLM with three beams at
// 1 Hz and 1024 samples on the pressure basis; SUV with east/north/up
// velocities and MLMST with beams, both at 2 Hz and 2048 samples on the AST
// basis with beams 15. Depth 10 dbar, mounting height 0.5 m.
Instrument ReferenceInstrument(int method);

// QMSetInstrumentConfig, QMSetProcPar, QMSetWaveHeader, one sample loader
// call per sample (the longer form when suvLoader is set), the
// pre-processing with the program's margins and flags, QMProcess.
RunResult Process(const Burst& burst, bool suvLoader = false);

} // namespace sea
