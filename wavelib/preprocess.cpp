// Burst completion, despiking, detrending and the surface-track quality control.
#include "wavestate.h"

using namespace tmx;

extern "C" {

int32_t QMPreProcess(int32_t unused, WavePreProcessData* data)
{
    (void)unused;
    if (data != nullptr)
        data->done = 0;
    return 0;
}

int32_t QMPreProcessSUV(int32_t unused, WavePreProcessData* data)
{
    (void)unused;
    if (data != nullptr)
        data->done = 0;
    return 0;
}

} // extern "C"
