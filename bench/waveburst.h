// One burst through the wave library as the program feeds it, for the wave
// benchmarks.
#pragma once

#include "wavelib/tidemathix64.h"

#include <vector>

// The header, one loader call per sample, the pre-processing with the
// program's surface-track margins and the processing; true when the burst
// was processed. The configuration and processing parameters are set before.
inline bool FeedAndProcessBurst(WaveHeader header, std::vector<WaveSample>& samples, WavePreProcessData& pre)
{
    QMSetWaveHeader(&header);
    for (WaveSample& s : samples)
        QMSetWaveSample(&s);
    pre.astMarginBelow = 1.25f;
    pre.astMarginAbove = 2.0f;
    QMPreProcess(0, &pre);
    return QMProcess() != 0;
}
