/*
 * Turns a series type number into one value of a burst record, and fills the arrays of the
 * frequency and directional spectra from the same record. WaveSeriesValue picks a sample, header
 * or result reader by the range of the type, and gaps come back as kNoWaveValue. FillRawSpectrum
 * goes through that function for its values, while FillRawDirectionalSpectrum reads the energies
 * itself and multiplies them by the directional distribution. The caller owns the output vectors,
 * which are resized here.
 */
#include "documents/waveseries.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kDirectionColumns = 90;

// One element of a float array inside the library's packed spectrum record:
// read by bytes, since the array need not be aligned.
float At(const WaveSpectrum& s, std::size_t offset, std::size_t count, int index)
{
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        return kNoWaveValue;
    float v = 0.0f;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&s) + offset + static_cast<std::size_t>(index) * sizeof v,
                sizeof v);
    return v;
}

// Offset and element count both come from the member's declaration, so the bound follows if an
// array in WaveSpectrum changes length.
#define KALVO_SPECTRUM_AT(s, member, index) \
    At((s), offsetof(WaveSpectrum, member), sizeof(WaveSpectrum::member) / sizeof(float), (index))

// The wave library marks a missing result with -9.
float Library(float v)
{
    // A tolerance is used because the marker is a float; a real result within 0.0001 of -9 would
    // also read as missing.
    if (!std::isfinite(v) || std::fabs(static_cast<double>(v) + 9.0) < 0.0001)
        return kNoWaveValue;
    return v;
}

float Finite(double v)
{
    return std::isfinite(v) ? static_cast<float>(v) : kNoWaveValue;
}

float DetectPercent(std::int32_t count, int samplesPerBurst)
{
    // A configuration without samples has no percentage.
    if (samplesPerBurst <= 0)
        return kNoWaveValue;
    // The count is taken against twice the samples: 512 detects in a burst of 1024 samples give
    // 51200 / 2048 = 25 percent.
    return Finite(static_cast<double>(count) * 100.0 / (2.0 * samplesPerBurst));
}

float EnergyOfKind(const WaveSpectrum& s, std::int32_t kind, int bin)
{
    switch (kind) {
    case 0: return KALVO_SPECTRUM_AT(s, pressureEnergy, bin);
    case 1: return KALVO_SPECTRUM_AT(s, velocityEnergy, bin);
    case 3: return KALVO_SPECTRUM_AT(s, astEnergy, bin);
    default: return kNoWaveValue;
    }
}

float SampleValue(const CWaveDataEx& rec, const WaveSeriesContext& ctx, int index, int type)
{
    if (index < 0 || index >= rec.SampleCount())
        return kNoWaveValue;
    const WaveBurstSample& s = rec.samples[static_cast<std::size_t>(index)];
    switch (type) {
    case 8: case 9: case 10: case 11:
        return Finite(s.velocity[type - 8]);
    case 12: case 13: case 14: case 15: {
        const int beam = type - 12;
        // Both terms are widened to int so that an amplitude below the noise gives a negative
        // result: 100 over a noise of 40 gives 60 x 0.43 = 25.8.
        const int difference = static_cast<int>(s.amplitude[beam]) - static_cast<int>(rec.noiseAmplitude[beam]);
        return static_cast<float>(difference * 0.43);
    }
    case 17: case 18: case 19: case 20:
        return static_cast<float>(s.amplitude[type - 17]);
    case 27: return Finite(s.pressure);
    case 33: return Finite(static_cast<double>(s.analogInput) * ctx.analogScale1);
    case 38: return static_cast<float>(s.astQuality);
    // A quality of 0 means the distance holds no measurement, so the line gets a gap rather than
    // the stored number.
    case 39: return s.astQuality != 0 ? Finite(s.astDistance1) : kNoWaveValue;
    default: return kNoWaveValue;
    }
}

float HeaderValue(const CWaveDataEx& rec, int type)
{
    switch (type) {
    case 100: return Finite(rec.batteryVoltage);
    case 101: return Finite(rec.heading);
    case 102: return Finite(rec.pitch);
    case 103: return Finite(rec.roll);
    case 104: return Finite(rec.temperature);
    case 105: return Finite(rec.soundSpeed);
    case 106: return Finite(rec.cellPositionFromBlanking * 0.01);
    case 107: return Finite(rec.cellSize);
    case 108: return Finite(rec.cellPosition);
    case 109: return Finite(rec.minimumPressure);
    case 110: return Finite(rec.maximumPressure);
    case 111: return Finite(rec.maximumPressure - rec.minimumPressure);
    case 112: case 113: case 114: case 115:
        return static_cast<float>(rec.noiseAmplitude[type - 112]);
    case 116: return Finite(rec.astWindowOffset);
    case 117: return Finite(rec.astWindowSize);
    default: return kNoWaveValue;
    }
}

float ResultValue(const CWaveDataEx& rec, int index, int type)
{
    const WavePar& p = rec.wavePar;
    const WaveSpectrum& s = rec.spectrum;
    switch (type) {
    case 215: return p.Hm0;
    case 216: return p.H10;
    case 217: return p.Hmax;
    case 218: return p.H3;
    case 219: return p.T3;
    case 220: return p.T10;
    case 221: return p.Tmax;
    case 222: return p.Tp;
    case 223: return p.Tm02;
    case 224: return p.meanAstDistance;
    case 225: return p.DirTp;
    case 226: return p.SprTp;
    case 227: return p.Mdir;
    case 228: return p.UI;
    case 229: return p.meanPressure;
    // Both types follow the spectrum the burst was processed from; types 232 to 234 name their
    // spectrum outright.
    case 230: case 231: return EnergyOfKind(s, p.spectrumType, index);
    case 232: return KALVO_SPECTRUM_AT(s, velocityEnergy, index);
    case 233: return KALVO_SPECTRUM_AT(s, pressureEnergy, index);
    case 234: return KALVO_SPECTRUM_AT(s, astEnergy, index);
    case 235: return KALVO_SPECTRUM_AT(s, direction, index);
    case 236: return KALVO_SPECTRUM_AT(s, spread, index);
    case 238: return p.Tz;
    case 239: return p.Hmean;
    case 241: return p.meanAstDistanceIce;
    default: return kNoWaveValue;
    }
}

} // namespace

float WaveSeriesValue(const CWaveDataEx& rec, const WaveSeriesContext& ctx, int index, int type)
{
    // Numbers inside a range that a reader's switch does not list, such as 16 or 237, still end as
    // kNoWaveValue through its default.
    if (type >= 8 && type <= 39)
        return SampleValue(rec, ctx, index, type);
    if (type >= 100 && type <= 117)
        return HeaderValue(rec, type);
    if (type == 200)
        return static_cast<float>(ctx.burstsRead);
    if (type == 201)
        return DetectPercent(rec.wavePar.noDetects, ctx.samplesPerBurst);
    if (type == 202)
        return DetectPercent(rec.wavePar.badDetects, ctx.samplesPerBurst);
    if (type >= 203 && type <= 214) {
        const int k = type - 202;
        const auto code = static_cast<std::uint32_t>(rec.wavePar.errorCode);
        // Type 209 gives k = 7 and tests bit 6, the 0x40 the fill functions check; a set bit
        // returns k itself, so each error is drawn at its own height.
        return (code >> (k - 1) & 1u) != 0 ? static_cast<float>(k) : kNoWaveValue;
    }
    if (type >= 215 && type <= 241)
        return Library(ResultValue(rec, index, type));
    return kNoWaveValue;
}

// With largest 1.54 and 100 points, m is 0.0154; the scale climbs to 100, where 1.54 rounds up to
// 2, giving 0.02. From m = 1 on the scale stays 1 and m rounds up to a whole number.
double DirectionalColourStep(double largest, int points, int frequencyCount)
{
    if (frequencyCount <= 0 || points <= 0 || !std::isfinite(largest))
        return 0.25;
    const double m = largest / points;
    if (!(m > 0.0))
        return 0.25;
    double scale = 1.0;
    // m is finite and positive: at most a few hundred decades to climb.
    for (int k = 0; k < 400 && scale * m < 1.0; ++k)
        scale *= 10.0;
    return std::ceil(scale * m) / scale;
}

int FillRawSpectrum(const CWaveDataEx& rec, const WaveSeriesContext& ctx, int method,
                    const std::vector<int>& types, std::vector<float>& x, std::vector<float>& values)
{
    if (!rec.HasResults())
        return 0;
    // The counts come from the record, so they are clamped before they size the arrays or index
    // the axes.
    const int normal = std::clamp(rec.dirAxisCount, 0, CWaveDataEx::kMaxAstBins);
    const int ast = std::clamp(rec.astAxisCount, 0, CWaveDataEx::kMaxAstBins);
    const int f = method == WaveMethodMLMST ? ast : normal;
    const std::size_t n = types.size();
    x.assign(n * static_cast<std::size_t>(f), 0.0f);
    values.assign(n * static_cast<std::size_t>(f), 0.0f);
    const bool astOutOfBounds = (rec.wavePar.errorCode & 0x40) != 0;
    for (std::size_t k = 0; k < n; ++k) {
        const int type = types[k];
        for (int i = 0; i < f; ++i) {
            const std::size_t at = k * static_cast<std::size_t>(f) + static_cast<std::size_t>(i);
            // The surface-track series has its own frequency axis, and an out-of-bounds error
            // blanks it alone; the other series keep their values.
            if (type == 234) {
                x[at] = rec.astAxis[i];
                values[at] = astOutOfBounds ? kNoWaveValue : WaveSeriesValue(rec, ctx, i, 234);
            } else if (i < normal) {
                x[at] = rec.dirAxis[i];
                float v = WaveSeriesValue(rec, ctx, i, type);
                if (type == 236 && v > 100.0f)
                    v = kNoWaveValue;
                values[at] = v;
            } else {
                // With 49 normal and 98 AST bins, bins 49 to 97 of the other series take the AST
                // frequencies and no value, so every series keeps the same length F.
                x[at] = rec.astAxis[i];
                values[at] = kNoWaveValue;
            }
        }
    }
    return f;
}

int FillRawDirectionalSpectrum(const CWaveDataEx& rec, int method, int points, int spectrumType,
                               double& scale, std::vector<float>& x, std::vector<float>& y,
                               std::vector<float>& values)
{
    // The early returns of 0 leave scale and the three vectors as the caller passed them; a record
    // with no bins instead empties them and sets scale to 0.25.
    if (!rec.HasResults() || points <= 0)
        return 0;
    const std::int32_t code = rec.wavePar.errorCode;
    // These two error bits rule out every directional spectrum, while 0x40 matters only for the
    // surface-track one.
    if ((code & 0x30) != 0)
        return 0;
    if (spectrumType == 234 && ((method != WaveMethodSUV && method != WaveMethodMLMST) || (code & 0x40) != 0))
        return 0;
    const int f = std::clamp(rec.dirAxisCount, 0, CWaveDataEx::kMaxDirectionalBins);
    // The directions the settings asked for; a row holds 90 at most.
    const int d = std::clamp(rec.procPar.directionCount, 1, kDirectionColumns);
    const std::size_t total = static_cast<std::size_t>(points) * static_cast<std::size_t>(f);
    x.assign(total, 0.0f);
    y.assign(total, 0.0f);
    values.assign(total, 0.0f);
    const float cutoff = rec.wavePar.aliasCutoffFrequency;
    double largest = 0.0;
    for (int j = 0; j < points; ++j) {
        // One point spans the whole circle: the divisor is never 0.
        const int column = points > 1 ? std::min(j * d / (points - 1), d - 1) : 0;
        float direction = 10.0f * static_cast<float>(j);
        if (direction < 0.0f)
            direction += 360.0f;
        for (int i = 0; i < f; ++i) {
            const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(f) + static_cast<std::size_t>(i);
            const float frequency = rec.dirAxis[i];
            x[at] = frequency;
            y[at] = direction;
            // Bins at or above the alias cut-off keep this small positive floor, not kNoWaveValue.
            float v = 1e-7f;
            if (BelowAliasCutoff(frequency, cutoff)) {
                // Any type other than 234 and 232 takes the pressure energy. The energy does not
                // pass through Library, so a missing -9 times a positive share is negative and
                // fails the test below.
                const float energy = spectrumType == 234   ? KALVO_SPECTRUM_AT(rec.spectrum, astEnergy, i)
                                     : spectrumType == 232 ? KALVO_SPECTRUM_AT(rec.spectrum, velocityEnergy, i)
                                                           : KALVO_SPECTRUM_AT(rec.spectrum, pressureEnergy, i);
                const float density = rec.fullDirSpectrum.value[i][column] * energy;
                // What is no density stays at the floor; the colour scale
                // follows the densities held.
                if (std::isfinite(density) && density > 0.0f) {
                    v = density;
                    largest = std::max(largest, static_cast<double>(density));
                }
            }
            values[at] = v;
        }
    }
    // The scale can only be set here, since it needs the largest density of all points and bins.
    scale = DirectionalColourStep(largest, points, f);
    return f;
}
