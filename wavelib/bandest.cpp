// Band estimates. Placeholder with the neutral result until it is written.
#include "wavestate.h"

using namespace tmx;

extern "C" int32_t QMGetBandEst(WaveBandEst* band)
{
    if (band == nullptr)
        return 1;
    band->Hm0 = band->Tm02 = band->Tp = band->DirTp = band->Mdir = band->SprTp = band->meanSpread = kMissing;
    band->status = 32;
    band->spectrumType = 0;
    return 1;
}
