// Flat-argument forms of the exports: each builds the record on its own stack,
// calls the record form and copies the results out. None writes adjusted
// inputs back.
#include "wavestate.h"

#include <cstring>

extern "C" {

// The status is whatever QMSetInstrumentConfig returns; no argument is range-checked here.
// beamGeometry is optional, but a non-null pointer must supply as many elements as the record's
// own array, because the copy length comes from the record and not from the caller.
int32_t QMSetInstrumentConfigLV(int32_t pingCount, int32_t rateCode, int32_t samplesPerBurst, float acousticFrequency,
                                float beamAngle, int32_t familyCode, int32_t coordCode, const int16_t* beamGeometry,
                                uint16_t cellWord)
{
    // Value-initialising zeroes the whole record, so the geometry reads as zeros when the pointer
    // is null, and a field without an argument in this form still has a defined value.
    WaveInstrumentConfig config{};
    config.pingCount = pingCount;
    config.rateCode = rateCode;
    config.samplesPerBurst = samplesPerBurst;
    config.acousticFrequency = acousticFrequency;
    config.beamAngle = beamAngle;
    config.familyCode = familyCode;
    config.coordCode = coordCode;
    if (beamGeometry != nullptr)
        std::memcpy(config.beamGeometry, beamGeometry, sizeof config.beamGeometry);
    // The cast keeps the 16 bits and changes only how they are read: 65535 is stored as -1 and
    // 40000 as -25536.
    config.cellWord = static_cast<int16_t>(cellWord);
    config.waveModeFlags = 0; // no ice mode in this form
    return QMSetInstrumentConfig(&config);
}

int32_t QMSetProcParLV(int32_t method, float startFrequency, float endFrequency, float startFrequencyAst,
                       float endFrequencyAst, float frequencyStep, float mountingHeight, float directionalOffset,
                       int32_t smoothingBins, int32_t smoothingBinsAst, int32_t spectrumBasis, int32_t beamsIncluded,
                       int32_t directionCount, float pressureOffset, int32_t directionConvention)
{
    WaveProcPar par{};
    par.method = method;
    par.startFrequency = startFrequency;
    par.endFrequency = endFrequency;
    par.startFrequencyAst = startFrequencyAst;
    par.endFrequencyAst = endFrequencyAst;
    par.frequencyStep = frequencyStep;
    par.mountingHeight = mountingHeight;
    par.directionalOffset = directionalOffset;
    par.smoothingBins = smoothingBins;
    par.smoothingBinsAst = smoothingBinsAst;
    par.spectrumBasis = spectrumBasis;
    par.beamsIncluded = beamsIncluded;
    par.directionCount = directionCount;
    par.pressureOffset = pressureOffset;
    // Any non-zero argument counts as set, so -1 and 1 both store 1.
    par.directionConvention = directionConvention != 0 ? 1 : 0;
    return QMSetProcPar(&par);
}

// The integer arguments are wider than their record fields, so they are clamped before the cast. A
// negative sampleCount becomes 0, and 70000 becomes 65535 where a bare cast would wrap to 4464. A
// null noiseAmplitude leaves the noise values at zero.
int32_t QMSetWaveHeaderLV(int32_t sampleCount, int32_t cellPositionRaw, float batteryVoltage, float soundSpeed,
                          float heading, float pitch, float roll, float temperature, int32_t cellSizeRaw,
                          const uint16_t* noiseAmplitude, int32_t headerFlag)
{
    WaveHeader header{};
    // The record's fields are 16 bits wide; larger counts saturate.
    header.sampleCount = static_cast<uint16_t>(sampleCount < 0 ? 0 : (sampleCount > 65535 ? 65535 : sampleCount));
    // Clamped at both ends because this field is signed: -40000 is stored as -32768, where
    // wrapping would turn it into the positive 25536.
    header.cellPositionRaw =
        static_cast<int16_t>(cellPositionRaw < -32768 ? -32768 : (cellPositionRaw > 32767 ? 32767 : cellPositionRaw));
    header.batteryVoltage = batteryVoltage;
    header.soundSpeed = soundSpeed;
    header.heading = heading;
    header.pitch = pitch;
    header.roll = roll;
    header.temperature = temperature;
    header.cellSizeRaw =
        static_cast<int16_t>(cellSizeRaw < -32768 ? -32768 : (cellSizeRaw > 32767 ? 32767 : cellSizeRaw));
    if (noiseAmplitude != nullptr)
        std::memcpy(header.noiseAmplitude, noiseAmplitude, sizeof header.noiseAmplitude);
    header.headerFlag = headerFlag != 0 ? 1 : 0;
    header.astOffset = 0.0f; // no AST offset in this form
    return QMSetWaveHeader(&header);
}

// Hands over one sample per call. A null velocity or amplitude is accepted and read as all zeros;
// a non-null one must cover the record's full array, whatever number of beams the caller uses.
int32_t QMSetWaveSampleLV(int32_t valid, float pressure, float astDistance, const float* velocity,
                          const uint16_t* amplitude)
{
    WaveSample sample{};
    sample.valid = valid != 0 ? 1 : 0;
    sample.pressure = pressure;
    sample.astDistance = astDistance;
    if (velocity != nullptr)
        std::memcpy(sample.velocity, velocity, sizeof sample.velocity);
    if (amplitude != nullptr)
        std::memcpy(sample.amplitude, amplitude, sizeof sample.amplitude);
    return QMSetWaveSample(&sample);
}

// astOut is both input and output: its contents go into the record before the call and the
// record's array comes back afterwards. The buffer must therefore hold the record's full array and
// be initialised by the caller. With a null pointer the call still runs, on zeros, and the series
// is dropped.
int32_t QMPreProcessLV(int32_t unused, float* astOut, float astMarginBelow, float astMarginAbove,
                       int32_t useAstMargins, int32_t astValid, int32_t keepAstRaw, int32_t done)
{
    WavePreProcessData data{};
    if (astOut != nullptr)
        std::memcpy(data.astOut, astOut, sizeof data.astOut);
    data.astMarginBelow = astMarginBelow;
    data.astMarginAbove = astMarginAbove;
    data.useAstMargins = useAstMargins != 0 ? 1 : 0;
    data.astValid = astValid != 0 ? 1 : 0;
    data.keepAstRaw = keepAstRaw != 0 ? 1 : 0;
    data.done = done != 0 ? 1 : 0;
    // The status is kept in a local so that the copy back happens before returning, whether the
    // call succeeded or not.
    const int32_t rc = QMPreProcess(unused, &data);
    if (astOut != nullptr)
        std::memcpy(astOut, data.astOut, sizeof data.astOut);
    return rc;
}

int32_t QMProcessReturnIntLV(void)
{
    return QMProcessReturnInt();
}

// Every output pointer is optional, and a null one is skipped. The outputs are written whatever
// the status is, so the caller has to check the return value before using them.
int32_t QMGetWaveParLV(float* Tm02, float* Tp, float* DirTp, float* SprTp, float* Mdir, float* UI, float* Hm0,
                       float* H3, float* T3, float* H10, float* T10, float* Hmax, float* Tmax, float* Tz,
                       float* meanPressure, int32_t* noDetects, int32_t* badDetects, int32_t* errorCode,
                       int32_t* spectrumType, float* meanAstDistance)
{
    // Zeroed so that a field QMGetWavePar leaves unset reaches the caller as 0 and not as stack
    // garbage.
    WavePar par{};
    const int32_t rc = QMGetWavePar(&par);
    // Each row pairs a destination with a copy of its value, taken when the table is built. The
    // table must therefore stay below the QMGetWavePar call; built earlier, it would hold only
    // zeros.
    const struct {
        float* out;
        float value;
    } floats[] = {{Tm02, par.Tm02}, {Tp, par.Tp},     {DirTp, par.DirTp}, {SprTp, par.SprTp},
                  {Mdir, par.Mdir}, {UI, par.UI},     {Hm0, par.Hm0},     {H3, par.H3},
                  {T3, par.T3},     {H10, par.H10},   {T10, par.T10},     {Hmax, par.Hmax},
                  {Tmax, par.Tmax}, {Tz, par.Tz},     {meanPressure, par.meanPressure},
                  {meanAstDistance, par.meanAstDistance}};
    for (const auto& f : floats) {
        if (f.out != nullptr)
            *f.out = f.value;
    }
    const struct {
        int32_t* out;
        int32_t value;
    } ints[] = {{noDetects, par.noDetects}, {badDetects, par.badDetects}, {errorCode, par.errorCode},
                {spectrumType, par.spectrumType}};
    for (const auto& v : ints) {
        if (v.out != nullptr)
            *v.out = v.value;
    }
    return rc;
}

// The caller must provide room for up to 400 floats in astEnergy and up to 200 in each of the
// other arrays. Null pointers are skipped.
int32_t QMGetWaveSpectrumLV(float* pressureEnergy, float* velocityEnergy, float* astEnergy, float* direction,
                            float* spread, float* minusB1, float* minusA1, float* minusA2, float* b2, int32_t* kind,
                            int32_t* nDir, int32_t* nEnergy)
{
    WaveSpectrum spectrum{};
    const int32_t rc = QMGetWaveSpectrum(&spectrum);
    int dirCount = spectrum.nDir;
    int energyCount = spectrum.nEnergy;
    // The clamp bounds the memcpy lengths below: a count of 250 copies 200 elements, and a
    // negative one copies none instead of turning into a huge unsigned size.
    dirCount = dirCount < 0 ? 0 : (dirCount > 200 ? 200 : dirCount);
    energyCount = energyCount < 0 ? 0 : (energyCount > 400 ? 400 : energyCount);
    // Unlike the scalar tables, the rows point into the local spectrum record, and each carries
    // its own length because astEnergy runs on the energy grid and the rest on the directional
    // one.
    const struct {
        float* out;
        const float* in;
        int n;
    } arrays[] = {{pressureEnergy, spectrum.pressureEnergy, dirCount},
                  {velocityEnergy, spectrum.velocityEnergy, dirCount},
                  {astEnergy, spectrum.astEnergy, energyCount},
                  {direction, spectrum.direction, dirCount},
                  {spread, spectrum.spread, dirCount},
                  {minusB1, spectrum.minusB1, dirCount},
                  {minusA1, spectrum.minusA1, dirCount},
                  {minusA2, spectrum.minusA2, dirCount},
                  {b2, spectrum.b2, dirCount}};
    for (const auto& a : arrays) {
        // Only the first n elements are written; the rest of the caller's array keeps its old
        // contents.
        if (a.out != nullptr && a.n > 0)
            std::memcpy(a.out, a.in, sizeof(float) * static_cast<std::size_t>(a.n));
    }
    if (kind != nullptr)
        *kind = spectrum.spectrumKind;
    if (nDir != nullptr)
        *nDir = spectrum.nDir;
    if (nEnergy != nullptr)
        *nEnergy = spectrum.nEnergy;
    return rc;
}

int32_t QMGetBandEstLV(float* Hm0, float* Tm02, float* Tp, float* DirTp, float* Mdir, float* SprTp,
                       float* meanSpread, int16_t* status)
{
    // No band limits in this form: the band is the whole grid in use.
    WaveBandEst band{};
    band.fLow = 0.0f;
    band.fHigh = 1.0e6f;
    const int32_t rc = QMGetBandEst(&band);
    const struct {
        float* out;
        float value;
    } floats[] = {{Hm0, band.Hm0},   {Tm02, band.Tm02},   {Tp, band.Tp},
                  {DirTp, band.DirTp}, {Mdir, band.Mdir}, {SprTp, band.SprTp},
                  {meanSpread, band.meanSpread}};
    for (const auto& f : floats) {
        if (f.out != nullptr)
            *f.out = f.value;
    }
    // The band's own status is passed out separately from the return code, so a caller can receive
    // both.
    if (status != nullptr)
        *status = band.status;
    return rc;
}

// The three values are inputs as well as outputs, so the caller must initialise the floats it
// points to.
int32_t QMGetMeanBurstCurrentLV(int32_t kind, float* value0, float* value1, float* value2)
{
    MeanBurstCurrent current{};
    current.kind = kind;
    float* const outs[] = {value0, value1, value2};
    // A null pointer feeds 0 into the call. As the caller's numbers are loaded first, a component
    // that QMGetMeanBurstCurrent leaves alone returns unchanged, not as zero.
    for (int c = 0; c < 3; ++c)
        current.value[c] = outs[c] != nullptr ? *outs[c] : 0.0f;
    const int32_t rc = QMGetMeanBurstCurrent(&current);
    for (int c = 0; c < 3; ++c) {
        if (outs[c] != nullptr)
            *outs[c] = current.value[c];
    }
    return rc;
}

} // extern "C"
