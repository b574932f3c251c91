/*
 * Builds the reference set-up of a wave method and runs one synthetic burst through the library.
 * Process gives the library its own copies, so the const burst stays unchanged, and the processing
 * parameters and header that the library writes back land in the returned RunResult.
 */
#include "seadriver.h"

#include <memory>

namespace sea {

Instrument ReferenceInstrument(int method)
{
    Instrument in;
    in.method = method;
    const bool track = method == WaveMethodSUV || method == WaveMethodMLMST;
    // Code 0 gives east/north/up velocities and code 2 beam velocities, which MakeBurst requires
    // for both array methods.
    in.coordCode = method == WaveMethodPUV || method == WaveMethodSUV ? 0 : 2;
    in.spectrumBasis = track ? WaveBasisAst : WaveBasisPressure;
    in.beamsIncluded = track ? 15 : 7;
    in.rateCode = track ? 2 : 1;
    in.sampleCount = track ? 2048 : 1024;
    in.endFrequency = track ? 0.99f : 0.49f;
    in.endFrequencyAst = track ? 1.99f : 0.99f;
    return in;
}

RunResult Process(const Burst& burst, bool suvLoader)
{
    RunResult r;
    WaveInstrumentConfig config = burst.config;
    QMSetInstrumentConfig(&config);
    r.procPar = burst.procPar;
    QMSetProcPar(&r.procPar);
    r.header = burst.header;
    QMSetWaveHeader(&r.header);
    auto pre = std::make_unique<WavePreProcessData>();
    pre->astMarginBelow = 1.25f;
    pre->astMarginAbove = 2.0f;
    if (suvLoader) {
        for (WaveSampleSUV s : ToSuvSamples(burst))
            QMSetWaveSampleSUV(&s);
        QMPreProcessSUV(0, pre.get());
    } else {
        for (WaveSample s : burst.samples)
            QMSetWaveSample(&s);
        QMPreProcess(0, pre.get());
    }
    r.preProcessed = pre->done != 0;
    r.astValid = pre->astValid != 0;
    r.processed = QMProcess() != 0;
    return r;
}

} // namespace sea
