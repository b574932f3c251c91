// Wave-by-wave analysis of the surface track. Placeholder until it is written:
// leaves the results of the per-burst reset and accepts the series.
#include "wavestate.h"

namespace tmx {

void ZeroCrossingAnalysis(float* x)
{
    (void)x;
}

void SortHeightsWithPeriods(float* heights, float* periods, int n)
{
    (void)heights;
    (void)periods;
    (void)n;
}

void CheckWaveByWaveParameters()
{
}

} // namespace tmx
