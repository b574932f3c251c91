// Output side of the library: the spectra of a processed burst, their 16-bit
// scaled form, the burst-mean current, and the re-derivation of directions and
// full directional spectra from Fourier coefficients stored by the caller.
#include "wavestate.h"

#include <cmath>
#include <complex>
#include <cstring>

using namespace tmx;

namespace {

// The stored record carries -b1, -a1, -a2 and b2 (sign inverted except b2).
constexpr float kFullScale = 65535.0f;
constexpr float kScaleFactor = 10000.0f;
constexpr double kAllTypeLimit = 65534.0;
// A stored coefficient within this distance of -9 is missing.
constexpr double kMissingTolerance = 0.0001;

int ClampCount(int n, int max)
{
    return n < 0 ? 0 : (n > max ? max : n);
}

int DirCount()
{
    return ClampCount(gState.nDir, kMaxDirFreq);
}

int EnergyCount()
{
    return ClampCount(gState.nEnergy, kMaxEnergyFreq);
}

int DirectionBins()
{
    const int n = gState.directionCount;
    return n < 1 || n > kMaxDirections ? kMaxDirections : n;
}

bool IsStoredMissing(float v)
{
    return !std::isfinite(v) || !(std::fabs(static_cast<double>(v) + 9.0) > kMissingTolerance);
}

// Compass direction (degrees, towards which the energy travels, or where it
// comes from with the convention flag) of the first-harmonic coefficients.
float DirectionOf(double a1, double b1, bool comingFrom)
{
    double d = (kPi / 2.0 - std::atan2(b1, a1)) * 180.0 / kPi;
    if (d < 0.0)
        d += 360.0;
    d = std::fmod(d, 360.0);
    if (comingFrom) {
        d -= 180.0;
        if (d < 0.0)
            d += 360.0;
    }
    return static_cast<float>(d);
}

// Circular spread sqrt(2 (1 - r1)) in degrees, r1 limited to 1.
float SpreadOf(double a1, double b1)
{
    double r1 = std::sqrt(a1 * a1 + b1 * b1);
    if (r1 > 1.0)
        r1 = 1.0;
    return static_cast<float>(std::fmod(std::sqrt(2.0 * (1.0 - r1)) * 180.0 / kPi, 360.0));
}

// Scale of a spectrum: the largest of 0 and every value times 10000.
float ScaleOf(const float* s, int n)
{
    float scale = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float v = s[i] * kScaleFactor;
        if (v > scale)
            scale = v;
    }
    return scale;
}

int32_t ScaleWord(float scale)
{
    if (!(scale < 2147483647.0f))
        return scale > 0.0f ? INT32_MAX : 0;
    return static_cast<int32_t>(scale);
}

// All-types form: quotient in double, limited to 65534; a spectrum without a
// positive value (scale 0) gives 65534 throughout. The record's fields are
// unaligned: the result goes out through memcpy.
void ScaleAllType(const float* s, int n, void* scaleOut, void* out)
{
    const float scale = ScaleOf(s, n);
    const int32_t word = ScaleWord(scale);
    std::memcpy(scaleOut, &word, sizeof word);
    uint16_t values[kMaxEnergyFreq];
    for (int i = 0; i < n; ++i) {
        double q = kAllTypeLimit;
        if (scale > 0.0f)
            q = static_cast<double>(s[i]) * 65535.0 * 10000.0 / static_cast<double>(scale);
        if (!(q == q) || q > kAllTypeLimit)
            q = kAllTypeLimit;
        if (q < 0.0)
            q = 0.0;
        values[i] = static_cast<uint16_t>(q);
    }
    std::memcpy(out, values, static_cast<size_t>(n) * sizeof values[0]);
}

} // namespace

extern "C" {

int32_t QMGetWaveSpectrum(WaveSpectrum* spectrum)
{
    if (spectrum == nullptr)
        return 0;
    const WaveProcessingState& s = gState;
    WaveSpectrum& r = *spectrum;
    std::memset(r.pressureEnergy, 0, sizeof r.pressureEnergy);
    std::memset(r.velocityEnergy, 0, sizeof r.velocityEnergy);
    std::memset(r.astEnergy, 0, sizeof r.astEnergy);
    std::memset(r.direction, 0, sizeof r.direction);
    std::memset(r.spread, 0, sizeof r.spread);
    std::memset(r.minusB1, 0, sizeof r.minusB1);
    std::memset(r.minusA1, 0, sizeof r.minusA1);
    std::memset(r.minusA2, 0, sizeof r.minusA2);
    std::memset(r.b2, 0, sizeof r.b2);
    std::memset(r.energyRatio, 0, sizeof r.energyRatio);

    const int nDir = DirCount();
    const int nEnergy = EnergyCount();
    r.nDir = nDir;
    r.nEnergy = nEnergy;
    // A burst that was not processed has no surface track and no directions,
    // whatever an earlier burst left in the state.
    const bool trackValid = s.processed && s.trackValid == 1;
    const int cutoff = s.processed ? s.aliasCutoffIndex : 0;
    r.spectrumKind = trackValid ? 15 : 11;
    // Without its surface track an AST-based result does not exist.
    const bool noAstResult = s.spectrumBasis == WaveBasisAst && !trackValid;

    for (int i = 0; i < nEnergy; ++i)
        r.astEnergy[i] = noAstResult ? kMissing : s.energyFromTrack[i];

    for (int i = 0; i < nDir; ++i) {
        r.pressureEnergy[i] = s.energyFromPressure[i];
        r.velocityEnergy[i] = s.energyFromVelocity[i];
        if (i < cutoff && !noAstResult) {
            r.direction[i] = s.direction[i];
            r.spread[i] = s.spread[i];
            r.minusB1[i] = -s.fourierB1[i];
            r.minusA1[i] = -s.fourierA1[i];
            r.minusA2[i] = -s.fourierA2[i];
            r.b2[i] = s.fourierB2[i];
            r.energyRatio[i] = static_cast<float>(s.energyRatio[i]);
        } else {
            // Beyond the array's aliasing limit the directions are ambiguous.
            r.direction[i] = r.spread[i] = kMissing;
            r.minusB1[i] = r.minusA1[i] = r.minusA2[i] = r.b2[i] = kMissing;
            r.energyRatio[i] = kMissing;
        }
    }

    // A single-point method has no aliasing limit: its directional results
    // hold for every frequency (the energy ratio keeps the rule above).
    if (s.method == WaveMethodPUV && s.processed) {
        for (int i = 0; i < nDir; ++i) {
            r.pressureEnergy[i] = s.energyFromPressure[i];
            r.velocityEnergy[i] = s.energyFromVelocity[i];
            r.direction[i] = s.direction[i];
            r.spread[i] = s.spread[i];
            r.minusB1[i] = -s.fourierB1[i];
            r.minusA1[i] = -s.fourierA1[i];
            r.minusA2[i] = -s.fourierA2[i];
            r.b2[i] = s.fourierB2[i];
        }
    }
    return 0;
}

int32_t QMGetScaledEnergySpecAllType(ScaledEnergySpectra* spectra)
{
    if (spectra == nullptr)
        return 0;
    const WaveProcessingState& s = gState;
    std::memset(spectra->pressureScaled, 0, sizeof spectra->pressureScaled);
    std::memset(spectra->velocityScaled, 0, sizeof spectra->velocityScaled);
    std::memset(spectra->astScaled, 0, sizeof spectra->astScaled);
    ScaleAllType(s.energyFromTrack, EnergyCount(), &spectra->scaleAst, spectra->astScaled);
    ScaleAllType(s.energyFromVelocity, DirCount(), &spectra->scaleVelocity, spectra->velocityScaled);
    ScaleAllType(s.energyFromPressure, DirCount(), &spectra->scalePressure, spectra->pressureScaled);
    return 0;
}

int32_t QMGetScaledEnergySpec(ScaledEnergySpectrum* spectrum)
{
    if (spectrum == nullptr)
        return 0;
    const WaveProcessingState& s = gState;
    std::memset(spectrum->scaled, 0, sizeof spectrum->scaled);
    const int n = s.spectrumTypeUsed == WaveBasisAst ? EnergyCount() : DirCount();
    const float scale = ScaleOf(s.selectedSpectrum, n);
    spectrum->scale = ScaleWord(scale);
    for (int i = 0; i < n; ++i) {
        // Single precision without a limit: the largest value gives 65535 or
        // 65534 by rounding. A zero scale gives 0 throughout.
        float q = 0.0f;
        if (scale > 0.0f)
            q = s.selectedSpectrum[i] * kFullScale * kScaleFactor / scale;
        if (!(q >= 0.0f))
            q = 0.0f;
        if (q > kFullScale)
            q = kFullScale;
        spectrum->scaled[i] = static_cast<uint16_t>(q);
    }
    return 0;
}

int32_t QMGetMeanBurstCurrent(MeanBurstCurrent* current)
{
    if (current == nullptr)
        return 0;
    const WaveProcessingState& s = gState;
    // A burst that was not processed has no mean current; the state may still
    // hold the one of an earlier burst.
    if (!s.processed && (current->kind == 0 || current->kind == 1)) {
        current->value[0] = current->value[1] = current->value[2] = kMissing;
        return 0;
    }
    switch (current->kind) {
    case 0:
        current->value[0] = s.meanVelocity[0];
        current->value[1] = s.meanVelocity[1];
        current->value[2] = s.meanVelocity[2];
        break;
    case 1:
        current->value[0] = s.meanCurrentSpeed;
        current->value[1] = static_cast<float>(static_cast<double>(s.meanCurrentDirection) * 180.0 / kPi);
        current->value[2] = 0.0f;
        break;
    default:
        break;
    }
    return 0;
}

int32_t QMSetSpectraUsed(const WaveSpectraUsed* spectra)
{
    if (spectra == nullptr)
        return 0;
    // Kinds 0 and 1 are on the directional grid, any other kind on the
    // energy grid. The counts come from the caller: never past the array.
    const int n = ClampCount(spectra->kind <= 1u ? spectra->nDir : spectra->nEnergy, kMaxEnergyFreq);
    for (int i = 0; i < n; ++i)
        gState.selectedSpectrum[i] = spectra->values[i];
    return 0;
}

int32_t QMSetFourierCoefficientSpectra(WaveSpectrum* spectrum)
{
    if (spectrum == nullptr)
        return 0;
    WaveProcessingState& s = gState;
    const bool comingFrom = s.directionConvention != 0;
    const int n = ClampCount(spectrum->nDir, kMaxDirFreq);
    for (int i = 0; i < n; ++i) {
        const float b = spectrum->minusB1[i];
        const float a = spectrum->minusA1[i];
        float d = kMissing;
        float r = kMissing;
        const bool present = !IsStoredMissing(b) && !IsStoredMissing(a) && std::isfinite(spectrum->minusA2[i]) &&
                             std::isfinite(spectrum->b2[i]);
        if (present) {
            s.fourierB1[i] = -b;
            s.fourierA1[i] = -a;
            s.fourierA2[i] = -spectrum->minusA2[i];
            s.fourierB2[i] = spectrum->b2[i];
            d = DirectionOf(s.fourierA1[i], s.fourierB1[i], comingFrom);
            r = SpreadOf(s.fourierA1[i], s.fourierB1[i]);
        } else {
            s.fourierA1[i] = s.fourierB1[i] = s.fourierA2[i] = s.fourierB2[i] = kMissing;
        }
        s.directionValid[i] = present ? 1 : 0;
        s.direction[i] = d;
        s.spread[i] = r;
        spectrum->direction[i] = d;
        spectrum->spread[i] = r;
    }
    // Stored coefficients carry their own aliasing limit as -9 rows; the
    // limit of whatever burst was processed last does not apply to them.
    s.aliasCutoffIndex = DirCount();
    return 0;
}

int32_t QMGetDirectionalSpectrum(WaveSpectrum* spectrum)
{
    if (spectrum == nullptr)
        return 0;
    const bool comingFrom = gState.directionConvention != 0;
    const int n = DirCount();
    for (int i = 0; i < n; ++i) {
        const float x = spectrum->minusB1[i];
        const float y = spectrum->minusA1[i];
        if (IsStoredMissing(x) || IsStoredMissing(y)) {
            spectrum->direction[i] = kMissing;
            spectrum->spread[i] = kMissing;
            continue;
        }
        // The record holds the coefficients with inverted sign.
        spectrum->direction[i] = DirectionOf(-static_cast<double>(y), -static_cast<double>(x), comingFrom);
        spectrum->spread[i] = SpreadOf(x, y);
    }
    return 0;
}

int32_t QMGetFullWaveDirSpectrum(FullDirSpectrum* spectrum)
{
    WaveProcessingState& s = gState;
    using C = std::complex<float>;
    const int nDir = DirCount();
    const int bins = DirectionBins();
    const float pi = static_cast<float>(kPi);
    const float t0 = s.directionConvention != 0 ? pi : 0.0f;
    // exp(-i theta) and exp(-2 i theta) of every direction bin, the same for
    // every frequency.
    C turn1[kMaxDirections];
    C turn2[kMaxDirections];
    for (int j = 0; j < bins; ++j) {
        const float theta = pi / 2.0f - 2.0f * pi * static_cast<float>(j) / static_cast<float>(bins);
        turn1[j] = std::polar(1.0f, -theta);
        turn2[j] = std::polar(1.0f, -2.0f * theta);
    }
    for (int i = 0; i < nDir; ++i) {
        // Maximum-entropy distribution of the four Fourier coefficients.
        const C c1 = C(s.fourierA1[i], s.fourierB1[i]) * std::polar(1.0f, -t0);
        const C c2 = C(s.fourierA2[i], s.fourierB2[i]) * std::polar(1.0f, -2.0f * t0);
        const float d = 1.0f - std::norm(c1);
        // A perfectly concentrated first harmonic (|c1| = 1) has no
        // maximum-entropy form: that row has no distribution.
        const bool solvable = std::isfinite(d) && d != 0.0f;
        const C phi1 = solvable ? (c1 - c2 * std::conj(c1)) / d : C(0.0f, 0.0f);
        const C phi2 = c2 - phi1 * c1;
        const C num = 1.0f - phi1 * std::conj(c1) - phi2 * std::conj(c2);
        const bool missingRow = s.fourierA1[i] == kMissing;
        for (int j = 0; j < bins; ++j) {
            // den = 1 - phi1 turn1 - phi2 turn2, written out (finite operands).
            const float denRe = 1.0f - (phi1.real() * turn1[j].real() - phi1.imag() * turn1[j].imag()) -
                                (phi2.real() * turn2[j].real() - phi2.imag() * turn2[j].imag());
            const float denIm = -(phi1.real() * turn1[j].imag() + phi1.imag() * turn1[j].real()) -
                                (phi2.real() * turn2[j].imag() + phi2.imag() * turn2[j].real());
            // Density divided by 2 pi, times the bin width 2 pi / bins: the
            // share of direction bin j.
            float v = num.real() / (denRe * denRe + denIm * denIm) / (2.0f * pi) * (2.0f * pi) /
                      static_cast<float>(bins);
            if (!solvable || !std::isfinite(v))
                v = std::nanf("");
            s.fullDirSpectrum[i][j] = v;
            if (spectrum != nullptr) {
                float out = v;
                if (out < 0.0f)
                    out = 0.0f;
                if (missingRow || !std::isfinite(out))
                    out = kMissing;
                spectrum->value[i][j] = out;
            }
        }
    }
    return 0;
}

int32_t QMGetFullDirSpectraWithEnergy(FullDirSpectrum* spectrum)
{
    int32_t rc = 0;
    if (spectrum == nullptr)
        return rc;
    const WaveProcessingState& s = gState;
    const int nDir = DirCount();
    const int bins = DirectionBins();
    for (int i = 0; i < nDir; ++i) {
        const bool missingRow = i >= s.aliasCutoffIndex || s.fourierA1[i] == kMissing;
        for (int j = 0; j < bins; ++j) {
            // The unclamped distribution: negative bins stay negative.
            const float v = s.fullDirSpectrum[i][j] * s.selectedSpectrum[i];
            spectrum->value[i][j] = missingRow || !std::isfinite(v) ? kMissing : v;
        }
    }
    return rc;
}

} // extern "C"
