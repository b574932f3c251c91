/*
 * Hands the library copies of the burst's configuration, parameters, header and samples, so the
 * const burst stays unchanged while r.procPar and r.header keep what the calls write back.
 */
#include "seadriver.h"

#include <memory>

namespace sea {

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
    // The record is read only after the pre-processing call, which receives its address.
    r.preProcessed = pre->done != 0;
    r.astValid = pre->astValid != 0;
    r.processed = QMProcess() != 0;
    return r;
}

} // namespace sea
