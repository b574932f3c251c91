// Seawater formulas, beam distances, directions, noise level, AST peak and
// message composition.
#include "format/oceanhelpers.h"

#include <cmath>
#include <numbers>

#include "platform/numeric.h"
#include "platform/stringtable.h"

namespace {

constexpr double kStartBeamAngle = 25.0;
double g_beamAngle = kStartBeamAngle;

// Worked out anew at each call, so a changed program angle takes effect at once; 25 degrees gives
// about 0.9063.
double CosBeamAngle() { return std::cos(g_beamAngle * std::numbers::pi / 180.0); }

double RoundTo(double x, double factor) { return fw::RoundHalfAway(x * factor) / factor; }

} // namespace

double SoundSpeed(double s, double t, double p)
{
    const double pb = p / 10.0; // dbar to bar
    const double sr = std::sqrt(std::fabs(s));

    // S^2 term
    const double d = 1.727e-3 - 7.9836e-6 * pb;
    // S^3/2 term
    const double b1 = 7.3637e-5 + 1.7945e-7 * t;
    const double b0 = -1.922e-2 - 4.42e-5 * t;
    const double b = b0 + b1 * pb;
    // S^1 term
    const double a3 = (-3.389e-13 * t + 6.649e-12) * t + 1.100e-10;
    const double a2 = ((7.988e-12 * t - 1.6002e-10) * t + 9.1041e-9) * t - 3.9064e-7;
    const double a1 = (((-2.0122e-10 * t + 1.0507e-8) * t - 6.4885e-8) * t - 1.2580e-5) * t + 9.4742e-5;
    const double a0 = (((-3.21e-8 * t + 2.006e-6) * t + 7.164e-5) * t - 1.262e-2) * t + 1.389;
    const double a = ((a3 * pb + a2) * pb + a1) * pb + a0;
    // S^0 term
    const double c3 = (-2.3643e-12 * t + 3.8504e-10) * t - 9.7729e-9;
    const double c2 = (((1.0405e-12 * t - 2.5335e-10) * t + 2.5974e-8) * t - 1.7107e-6) * t + 3.1260e-5;
    const double c1 = (((-6.1185e-10 * t + 1.3621e-7) * t - 8.1788e-6) * t + 6.8982e-4) * t + 0.153563;
    const double c0 =
        ((((3.1464e-9 * t - 1.47800e-6) * t + 3.3420e-4) * t - 5.80852e-2) * t + 5.03711) * t + 1402.388;
    const double c = ((c3 * pb + c2) * pb + c1) * pb + c0;

    return c + (a + b * sr + d * s) * s;
}

// Sums two series in powers of the root of rt, the second weighted by the distance from 15
// degrees. For rt = 1 the coefficients of a add up to 35 and those of b to 0, so the temperature
// term drops out.
double PracticalSalinity(double rt, double t)
{
    static constexpr double a[6] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    static constexpr double b[6] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    constexpr double k = 0.0162;

    const double r = std::sqrt(rt < 0.0 ? 0.0 : rt);
    double sa = 0.0;
    double sb = 0.0;
    double rp = 1.0;
    for (int i = 0; i < 6; ++i) {
        sa += a[i] * rp;
        sb += b[i] * rp;
        rp *= r;
    }
    const double dt = t - 15.0;
    return sa + dt / (1.0 + k * dt) * sb;
}

double SalinityFromConductivity(double c, double t, double p)
{
    const double r = c / 42.914;
    // Temperature correction of the standard seawater conductivity ratio.
    const double rT = (((1.0031e-9 * t - 6.9698e-7) * t + 1.104259e-4) * t + 2.00564e-2) * t + 0.6766097;
    // Pressure correction.
    const double e = ((3.989e-15 * p - 6.370e-10) * p + 2.070e-5) * p;
    const double dd = 1.0 + 3.426e-2 * t + 4.464e-4 * t * t + (4.215e-1 - 3.107e-3 * t) * r;
    const double rp = 1.0 + e / dd;
    return PracticalSalinity(r / (rp * rT), t);
}

// Divides a pressure polynomial by gravity at that latitude. The absolute value makes both
// hemispheres alike; 100 dbar at the equator gives about 99.43 m.
double DepthFromPressure(double p, double latitude)
{
    const double sl = std::sin(std::fabs(latitude) * std::numbers::pi / 180.0);
    const double x = sl * sl;
    const double g = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * p;
    return ((((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p) / g;
}

double GetProgramBeamAngle() { return g_beamAngle; }
void SetProgramBeamAngle(double degrees) { g_beamAngle = degrees; }
void ResetProgramBeamAngle() { g_beamAngle = kStartBeamAngle; }

// At 25 degrees, 10 along the beam is 9.06 vertically, 9.063 in the finer form, and 9.06 goes back
// to 10.00.
double BeamToVertical(double d) { return RoundTo(d * CosBeamAngle(), 100.0); }
double BeamToVerticalMm(double d) { return RoundTo(d * CosBeamAngle(), 1000.0); }
double VerticalToBeam(double v) { return RoundTo(v / CosBeamAngle(), 100.0); }
double VerticalToBeamFine(double v) { return RoundTo(v / CosBeamAngle(), 100000.0); }

double DirectionFromComponents(double x, double y)
{
    // Handled apart because atan2 gives 180 degrees for x = 0 and y = -0.0; no movement reads as
    // 0.
    if (x == 0.0 && y == 0.0)
        return 0.0;
    // With x first, the angle runs clockwise from north: (1, 0) gives 90, and (-1, 0) gives -90,
    // which becomes 270 below.
    double deg = std::atan2(x, y) * 180.0 / std::numbers::pi;
    if (deg < 0.0)
        deg += 360.0;
    if (deg >= 360.0) // -tiny + 360 rounds up to 360
        deg -= 360.0;
    return deg;
}

// Averages unit vectors, not the angles: 350 and 10 meet close to north, where the plain mean
// would say 180.
double MeanDirection(double a, double b)
{
    const double ra = a * std::numbers::pi / 180.0;
    const double rb = b * std::numbers::pi / 180.0;
    return DirectionFromComponents((std::sin(ra) + std::sin(rb)) / 2.0, (std::cos(ra) + std::cos(rb)) / 2.0);
}

// Rows with a frequency come before the catch-all row of the same kind, and that order must stay:
// kind 2 gives 33 at 600 kHz, 25 at 1000 and 18 at 2000.
int GetDefaultNoiseLevel(int kind, int frequencyKHz)
{
    struct Row {
        unsigned kinds;   // bit k set for kind k
        int freqA, freqB; // the frequencies of the row; -1 for any
        int level;
    };
    constexpr auto K = [](int k) { return 1u << k; };
    // First matching row decides; any other kind has 25.
    static constexpr Row kRows[] = {
        {K(1) | K(5) | K(6), -1, -1, 45},
        {K(2), 400, 600, 33},
        {K(2) | K(4), 1000, 1000, 25},
        {K(2) | K(4), -1, -1, 18},
        {K(3), 600, 600, 33},
        {K(3), -1, -1, 20},
    };
    // Must precede the table search: shifting 1u by a negative or too large count is undefined.
    if (kind < 0 || kind > 31)
        return 25;
    for (const Row& r : kRows) {
        const bool kindMatch = (r.kinds & K(kind)) != 0;
        const bool freqMatch = r.freqA < 0 || frequencyKHz == r.freqA || frequencyKHz == r.freqB;
        if (kindMatch && freqMatch)
            return r.level;
    }
    return 25;
}

// Finds the first steep rise, takes the highest sample shortly after it, then fits a parabola
// around that sample to place the peak between samples.
float FindAstPeak(const std::uint8_t* samples, int n)
{
    constexpr int kStart = 110;
    constexpr int kRise = 15;
    constexpr int kHalfWindow = 5;
    if (samples == nullptr || n <= 0)
        return -1.0f;
    // Leaves room for the reads at i + 5 and i + 14 below. As the search starts at 110, fewer than
    // 126 samples always give -1.
    const int m = n - 15;
    int i = kStart;
    while (i < m && int(samples[i + 5]) - int(samples[i]) < kRise)
        ++i;
    if (i >= m)
        return -1.0f;

    // Looks at the 15 samples from the rise on; of equal maxima the first one wins.
    int p = i;
    for (int j = i + 1; j <= i + 14; ++j)
        if (samples[j] > samples[p])
            p = j;
    // The fit takes five samples on each side of the maximum; refuse when
    // they would lie past the samples given.
    if (p + kHalfWindow >= n || p - kHalfWindow < 0)
        return -1.0f;

    // Least squares y = A u^2 + B u + C over u = x - p, centred on the means.
    constexpr int kPoints = 2 * kHalfWindow + 1;
    double mu = 0, mu2 = 0, my = 0;
    for (int u = -kHalfWindow; u <= kHalfWindow; ++u) {
        mu += u;
        mu2 += double(u) * u;
        my += samples[p + u];
    }
    mu /= kPoints;
    mu2 /= kPoints;
    my /= kPoints;
    double sxx = 0, sxx2 = 0, sx2x2 = 0, sxy = 0, sx2y = 0;
    for (int u = -kHalfWindow; u <= kHalfWindow; ++u) {
        const double dx = u - mu;
        const double dx2 = double(u) * u - mu2;
        const double dy = samples[p + u] - my;
        sxx += dx * dx;
        sxx2 += dx * dx2;
        sx2x2 += dx2 * dx2;
        sxy += dx * dy;
        sx2y += dx2 * dy;
    }
    const double det = sxx * sx2x2 - sxx2 * sxx2;
    if (det == 0.0)
        return -1.0f;
    // The quadratic coefficient, with bu the linear one. For a = -1, bu = 1 and p = 200 the vertex
    // lies half a sample past p, and the result is 194.5.
    const double a = (sxx * sx2y - sxx2 * sxy) / det;
    const double bu = (sx2x2 * sxy - sxx2 * sx2y) / det;
    // On a nearly flat curve the division by 2a would throw the vertex far outside the window.
    if (std::fabs(a) <= 0.01)
        return -1.0f;
    // Vertex in sample positions, less the 6 samples of the receive delay.
    return static_cast<float>(p - bu / (2.0 * a) - 6.0);
}

// Prefers agreement of all beams, then of a pair. A lone beam is passed on unchecked, even as -1;
// more than three beams fall under the three-beam rule.
float CombineBeamEstimates(int beams, const float v[3])
{
    if (beams <= 0)
        return -1.0f;
    if (beams == 1)
        return v[0];
    if (beams == 2) {
        if (v[0] >= 0 && v[1] >= 0 && std::fabs(v[0] - v[1]) < 3.0f)
            return (v[0] + v[1]) / 2.0f;
        return -1.0f;
    }
    // The huge value stands for a pair with a beam that has no surface, so the limits below reject
    // that pair.
    auto diff = [](float x, float y) { return (x > 0 && y > 0) ? std::fabs(x - y) : 1e10f; };
    const float d12 = diff(v[0], v[1]);
    const float d13 = diff(v[0], v[2]);
    const float d23 = diff(v[1], v[2]);
    if (d12 < 3.0f && d13 < 3.0f && d23 < 3.0f)
        return (v[0] + v[1] + v[2]) / 3.0f;
    // A pair must agree more closely than a full set, and the first pair that fits wins: 100, 101,
    // 110 gives 100.5, while 100, 102.5, 105 gives -1.
    if (d12 < 2.0f)
        return (v[0] + v[1]) / 2.0f;
    if (d13 < 2.0f)
        return (v[0] + v[2]) / 2.0f;
    if (d23 < 2.0f)
        return (v[1] + v[2]) / 2.0f;
    return -1.0f;
}

float AverageBeamEstimate(const std::uint8_t* block, std::size_t blockLength, int beams, int stride,
                          float out[3])
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (block != nullptr && stride > 0) {
        const int used = beams < 3 ? beams : 3;
        for (int j = 0; j < used; ++j) {
            const std::size_t start = std::size_t(j) * std::size_t(stride);
            // A beam that does not lie wholly in the block has no surface.
            if (start > blockLength || std::size_t(stride) > blockLength - start)
                v[j] = -1.0f;
            else
                v[j] = FindAstPeak(block + start, stride);
        }
    }
    if (out != nullptr)
        for (int j = 0; j < 3; ++j)
            out[j] = v[j];
    if (block == nullptr || stride <= 0)
        return -1.0f;
    return CombineBeamEstimates(beams, v);
}

double AstSampleToDistance(double n, double s)
{
    constexpr double kOffsetSquared = 5780.98;
    const double x = s / 480.0 * n;
    // The limit is the root of 5780.98, so the numerator is positive and the divisor well above 0.
    // With n = 200 and s = 480, x is 200 and the distance about 97.94.
    if (x > 76.0327560989341)
        return (x * x - kOffsetSquared) / (2.0 * (x - 25.3));
    return -99999.0;
}

std::string& ComposeMessage(std::string& out, int id1, const char* text, int id2)
{
    // Cleared first, so text must not point into out.
    out.clear();
    if (id1 != 0)
        out += fw::LoadString(id1);
    if (text != nullptr)
        out += text;
    if (id2 != 0)
        out += fw::LoadString(id2);
    return out;
}
