/*
 * Synthesises a wave burst with known statistics in the form the library loads. MakeBurst places
 * components on the frequency bins of the record, solves each one's wave number in the current,
 * and turns them through a linear response per channel into pressure, velocity and surface series
 * by inverse FFT. The truth comes from the same components and series as the samples, so both
 * describe one realisation. A single random generator serves the burst in a fixed order of draws,
 * so the same seed and options repeat it. ToSuvSamples and TruthInBand work on a finished burst.
 */
#include "seagen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <utility>

namespace sea {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kG = 9.81;
constexpr double kDeg = kPi / 180.0;

using Complex = std::complex<double>;
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<std::array<double, 3>, 3>;

// SplitMix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; } // [0, 1)
    // Box-Muller transform. It takes two uniform draws per value and drops the sine partner, so
    // each call advances the state by two steps. u1 is flipped to (0, 1] because log(0) would give
    // an infinite value.
    double Gaussian()
    {
        const double u1 = 1.0 - Uniform(); // (0, 1]
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// In-place radix-2 transform, x_n = sum_k X_k exp(+2 pi i k n / L).
void InverseFft(std::vector<Complex>& a)
{
    // The length must be a power of two; MakeBurst checks this for n, and 2n follows. The result
    // is not divided by the length, so the amplitude of a bin is the amplitude of its wave in the
    // series.
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = 2.0 * kPi / static_cast<double>(len);
        for (size_t i = 0; i < n; i += len) {
            for (size_t k = 0; k < len / 2; ++k) {
                const Complex w = std::polar(1.0, ang * static_cast<double>(k));
                const Complex u = a[i + k];
                const Complex v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Real series of length L from complex amplitudes per bin:
// x_n = Re(sum_j X_j exp(2 pi i j n / L)).
std::vector<double> Synthesize(std::vector<Complex> bins)
{
    InverseFft(bins);
    std::vector<double> x(bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        x[i] = bins[i].real();
    return x;
}

// Gives the spectrum's shape without its level; AddSpectrumComponents scales it to the wanted
// height. At f = fp the exponent r is 1 and the full gamma applies, while far from the peak the
// factor tends to 1. Zero frequency is answered first because f^-5 would be infinite there.
double Jonswap(double f, double fp, double gamma)
{
    if (f <= 0.0)
        return 0.0;
    const double sigma = f <= fp ? 0.07 : 0.09;
    const double r = std::exp(-(f - fp) * (f - fp) / (2.0 * sigma * sigma * fp * fp));
    return std::pow(f, -5.0) * std::exp(-1.25 * std::pow(fp / f, 4.0)) * std::pow(gamma, r);
}

// Inverse of the cumulative cos-2s distribution, as offsets from the mean
// direction in radians, on a fine table.
class SpreadingQuantile {
public:
    // Integrates |cos(d/2)|^(2s) from -180 to 180 degrees by the trapezoidal rule in steps of 0.05
    // degrees, then divides by the total so that the table ends at 1. A larger s gathers the
    // directions around the mean; s = 0 spreads them evenly.
    explicit SpreadingQuantile(double s)
    {
        constexpr int kPoints = 7200;
        angle_.resize(kPoints + 1);
        cumulative_.resize(kPoints + 1);
        double sum = 0.0;
        double previous = 0.0;
        for (int i = 0; i <= kPoints; ++i) {
            const double d = -kPi + 2.0 * kPi * i / kPoints;
            const double p = std::pow(std::fabs(std::cos(d / 2.0)), 2.0 * s);
            if (i > 0)
                sum += 0.5 * (p + previous);
            previous = p;
            angle_[static_cast<size_t>(i)] = d;
            cumulative_[static_cast<size_t>(i)] = sum;
        }
        for (double& c : cumulative_)
            c /= sum;
    }
    double operator()(double q) const
    {
        // Finds the first entry not below q, so q lies between entries i - 1 and i and the offset
        // is interpolated there. q = 0 gives -pi and q = 0.5 about 0, as the distribution is
        // symmetric.
        const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), q);
        if (it == cumulative_.begin())
            return angle_.front();
        if (it == cumulative_.end())
            return angle_.back();
        const size_t i = static_cast<size_t>(it - cumulative_.begin());
        const double c0 = cumulative_[i - 1];
        const double c1 = cumulative_[i];
        const double t = c1 > c0 ? (q - c0) / (c1 - c0) : 0.0;
        return angle_[i - 1] + t * (angle_[i] - angle_[i - 1]);
    }

private:
    std::vector<double> angle_;
    std::vector<double> cumulative_;
};

// Wave number of apparent frequency omega with the current component u along
// the wave: (omega - k u)^2 = g k tanh(k h), the root that joins the one
// without current. Returns 0 when the current blocks the wave.
double WaveNumber(double omega, double u, double h)
{
    auto f = [&](double k) {
        const double sigma = omega - k * u;
        return kG * k * std::tanh(k * h) - sigma * sigma;
    };
    auto intrinsicPositive = [&](double k) { return omega - k * u > 0.0; };
    // Geometric scan for the first sign change, then bisection.
    double lo = 0.0;
    double k = 1e-6;
    double hi = 0.0;
    // f starts near -omega^2, so the scan begins on the negative side and steps of 1 percent meet
    // the smallest root first. Against a strong opposing current sigma^2 outgrows g k tanh(k h),
    // no sign change comes before k = 200, and hi stays 0.
    while (k < 200.0) {
        if (!intrinsicPositive(k))
            return 0.0;
        if (f(k) >= 0.0) {
            hi = k;
            break;
        }
        lo = k;
        k *= 1.01;
    }
    if (hi == 0.0)
        return 0.0;
    for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (f(mid) >= 0.0)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

// cosh(k d) / sinh(k h) and sinh(k d) / sinh(k h) for 0 <= d <= h without
// overflow in deep water.
double CoshOverSinh(double k, double d, double h)
{
    // Both parts of the fraction are multiplied by 2 exp(-k h), which leaves no positive exponent.
    // k and h must be above zero or the denominator vanishes; MakeBurst drops components with k <=
    // 0 first.
    return (std::exp(k * (d - h)) + std::exp(-k * (d + h))) / (1.0 - std::exp(-2.0 * k * h));
}
double SinhOverSinh(double k, double d, double h)
{
    return (std::exp(k * (d - h)) - std::exp(-k * (d + h))) / (1.0 - std::exp(-2.0 * k * h));
}
// cosh(k (h - z)) / cosh(k h) for a point z below the surface.
double PressureResponse(double k, double z, double h)
{
    return (std::exp(-k * z) + std::exp(-k * (2.0 * h - z))) / (1.0 + std::exp(-2.0 * k * h));
}

Mat3 Multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

Mat3 Inverse(const Mat3& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12)
        throw std::invalid_argument("beam geometry cannot be inverted");
    Mat3 r{};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

Vec3 Apply(const Mat3& m, const Vec3& v)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Instrument XYZ (levelled) to east/north/up at a heading: x points to the
// heading.
Mat3 HeadingMatrix(double headingDeg)
{
    // A heading of 90 gives the identity, with x to the east; a heading of 0 maps (1, 0, 0) to (0,
    // 1, 0), north.
    const double psi = (headingDeg - 90.0) * kDeg;
    return Mat3{{{std::cos(psi), std::sin(psi), 0.0}, {-std::sin(psi), std::cos(psi), 0.0}, {0.0, 0.0, 1.0}}};
}

// Applies roll about x first, then pitch about y; positive pitch lifts the x axis. The last column
// is the tilted vertical axis, whose up part cos(roll) cos(pitch) is the cosine of the tilt.
Mat3 TiltMatrix(double pitchDeg, double rollDeg)
{
    const double p = pitchDeg * kDeg;
    const double r = rollDeg * kDeg;
    return Mat3{{{std::cos(p), -std::sin(p) * std::sin(r), -std::cos(r) * std::sin(p)},
                 {0.0, std::cos(r), -std::sin(r)},
                 {std::sin(p), std::sin(r) * std::cos(p), std::cos(r) * std::cos(p)}}};
}

Mat3 BeamMatrix(const int16_t words[9])
{
    Mat3 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i][j] = words[3 * i + j] / 4096.0;
    return t;
}

// A measuring channel: what it sees of a component.
struct Channel {
    enum Kind { Surface, Pressure, Velocity } kind = Surface;
    Vec3 position{};   // east, north (m from the instrument), depth below the mean surface (m)
    Vec3 direction{};  // east, north, up unit vector of the velocity it measures
    double delay = 0.0; // s
};

// The bins hold apparent frequencies, as seen at the fixed instrument, but orbital velocities
// follow the intrinsic frequency omega - k u. Both are therefore kept; without current they are
// equal.
struct ComponentPhysics {
    double omega = 0.0; // apparent (bin) frequency, rad/s
    double sigma = 0.0; // intrinsic frequency
    double k = 0.0;
    Vec3 khat{};        // east, north
};

// Gives the complex amplitude of one component in one channel. With the transform's exp(+i omega
// t), the term -kx makes the wave travel along khat, and -omega delay makes the sample at time t
// show the sea at t - delay.
Complex Response(const Channel& ch, const Component& c, const ComponentPhysics& p, double h)
{
    const double kx = p.k * (ch.position[0] * p.khat[0] + ch.position[1] * p.khat[1]);
    const Complex carrier = c.amplitude * std::polar(1.0, -(kx + c.phase) - p.omega * ch.delay);
    switch (ch.kind) {
    case Channel::Surface:
        return carrier;
    case Channel::Pressure:
        return carrier * PressureResponse(p.k, ch.position[2], h);
    case Channel::Velocity: {
        const double d = h - ch.position[2]; // height above the bottom
        const double horizontal = p.sigma * CoshOverSinh(p.k, d, h) *
                                  (ch.direction[0] * p.khat[0] + ch.direction[1] * p.khat[1]);
        const double vertical = p.sigma * SinhOverSinh(p.k, d, h) * ch.direction[2];
        // The imaginary part puts the vertical velocity a quarter period ahead of the surface,
        // since it is the surface's rate of rise: at d = h the factor is i sigma. The horizontal
        // velocity is in phase with the surface.
        return carrier * Complex(horizontal, vertical);
    }
    }
    return {};
}

// Family 0 has one fixed delay in seconds, and families other than 0 and 1 go by the rate code.
// Family 1 and unlisted rate codes reuse the delay of the last filled slot, so the caller must
// assign the slots first.
double PressureDelay(const Instrument& in, double previousDelay)
{
    if (in.familyCode == 0)
        return 0.32;
    if (in.familyCode == 1)
        return previousDelay;
    switch (in.rateCode) {
    case 2:
        return 0.17;
    case 1:
        return 0.42;
    case 0:
        return 0.587;
    default:
        return previousDelay;
    }
}

double GridCount(float start, float end, float step)
{
    // Counts both ends: 0.02 to 0.49 in steps of 0.01 is trunc(47.000002) + 1 = 48. The floats are
    // widened before the subtraction, so their own rounding decides on which side of a whole
    // number the ratio falls.
    return std::trunc((static_cast<double>(end) - static_cast<double>(start)) / static_cast<double>(step)) + 1.0;
}

void AddSpectrumComponents(const WaveSystem& sys, const Instrument& in, double fs, int blockSize, Random& rng,
                           std::vector<Component>& out)
{
    const int n = in.sampleCount;
    const double df = fs / n;
    const double fp = 1.0 / sys.tp;
    std::vector<double> s(static_cast<size_t>(n / 2), 0.0);
    double m0 = 0.0;
    // Bin 0 would only shift the mean and bin n / 2 cannot carry a free phase, so energy goes to
    // bins 1 to n / 2 - 1.
    for (int j = 1; j < n / 2; ++j) {
        s[static_cast<size_t>(j)] = Jonswap(j * df, fp, sys.gamma);
        m0 += s[static_cast<size_t>(j)] * df;
    }
    if (m0 <= 0.0)
        return;
    // Since Hs = 4 sqrt(m0), hs = 2 asks for m0 = 0.25. Scaling by the sum over the bins rather
    // than by an analytic integral gives the system this energy however coarse df is.
    const double scale = (sys.hs / 4.0) * (sys.hs / 4.0) / m0;
    const SpreadingQuantile quantile(sys.spreadS);
    const int block = std::max(1, blockSize);
    // Each block of neighbouring bins covers the whole spreading distribution. Blocks of 4 use the
    // quantiles 0.125, 0.375, 0.625 and 0.875; a block of 1 uses 0.5 alone, so every component
    // runs in the mean direction. With n = 1024 and blocks of 8, the last one holds 7 bins.
    for (int first = 1; first < n / 2; first += block) {
        const int count = std::min(block, n / 2 - first);
        // Directions at the quantile centres of the block, in random order.
        std::vector<double> offsets(static_cast<size_t>(count));
        for (int m = 0; m < count; ++m)
            offsets[static_cast<size_t>(m)] = quantile((m + 0.5) / count);
        // Without this shuffle the direction would climb with frequency inside each block.
        for (int m = count - 1; m > 0; --m)
            std::swap(offsets[static_cast<size_t>(m)], offsets[static_cast<size_t>(rng.Below(m + 1))]);
        for (int m = 0; m < count; ++m) {
            const int j = first + m;
            Component c;
            c.bin = j;
            c.amplitude = std::sqrt(2.0 * s[static_cast<size_t>(j)] * scale * df);
            c.directionTo = WrapDegrees(sys.directionTo + offsets[static_cast<size_t>(m)] / kDeg);
            // Drawn before the amplitude test, so a bin without energy still uses up its number
            // and later bins keep their phases.
            c.phase = 2.0 * kPi * rng.Uniform();
            if (c.amplitude > 0.0)
                out.push_back(c);
        }
    }
}

struct Moments {
    double m0 = 0.0, m2 = 0.0, east = 0.0, north = 0.0;
};

// Sums the energy a^2 / 2 of the components in [fLow, fHigh); the upper end is left out so that
// adjoining bands do not count a bin twice. east and north add up direction vectors weighted by
// energy, from which the callers take the mean direction and r1.
Moments MomentsInBand(const std::vector<Component>& comps, double fs, int n, double fLow, double fHigh)
{
    Moments m;
    for (const Component& c : comps) {
        const double f = c.bin * fs / n;
        if (f < fLow || f >= fHigh)
            continue;
        const double e = 0.5 * c.amplitude * c.amplitude;
        m.m0 += e;
        m.m2 += e * f * f;
        m.east += e * std::sin(c.directionTo * kDeg);
        m.north += e * std::cos(c.directionTo * kDeg);
    }
    return m;
}

double Variance(const std::vector<double>& x)
{
    if (x.empty())
        return 0.0;
    double mean = 0.0;
    for (double v : x)
        mean += v;
    mean /= static_cast<double>(x.size());
    double var = 0.0;
    for (double v : x)
        var += (v - mean) * (v - mean);
    return var / static_cast<double>(x.size());
}

} // namespace

// The result lies in [0, 360). The last test is for tiny negative input: -1e-20 + 360 rounds to
// 360 and must become 0.
double WrapDegrees(double a)
{
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    if (r >= 360.0)
        r -= 360.0;
    return r;
}

// Signed turn from b to a in (-180, 180]: 10 and 350 give 20, 350 and 10 give -20, and opposite
// directions give +180.
double AngleDifference(double a, double b)
{
    double d = WrapDegrees(a - b);
    if (d > 180.0)
        d -= 360.0;
    return d;
}

// The rate code is the rate in Hz, except that code 0 means 0.75 Hz at an acoustic frequency of
// exactly 400000. Code 0 at another frequency returns 0, which MakeBurst rejects.
double SamplingRate(const WaveInstrumentConfig& config)
{
    if (config.rateCode == 0 && config.acousticFrequency == 400000.0f)
        return 0.75;
    return static_cast<double>(config.rateCode);
}

// Gives the distance to the cell along the beam in metres. The position is floored to hundredths
// of a centimetre for family 1 and to whole centimetres for the others, so rearranging the formula
// or dropping a float cast can shift the result by a step.
double CellDistance(const WaveInstrumentConfig& config, const WaveHeader& header)
{
    const double f = config.acousticFrequency;
    const double w = header.cellSizeRaw;
    const double a0 = header.cellPositionRaw * 100.0 * 0.02288818359375;
    double cellSizeCm;
    if (config.familyCode == 1)
        cellSizeCm = config.cellWord * 100.0 * 16.0 * 750.0 / 6000000.0;
    else
        cellSizeCm = 750.0 / (f * 0.0625) * (config.cellWord * 100.0);
    const double storedCellSize = static_cast<float>(cellSizeCm);
    double cs;
    double d;
    if (config.familyCode == 1) {
        cs = std::floor(w * 100.0 * 750.0 / 480000.0 * 100.0) * 0.01 * 0.01 / 256.0;
        d = std::floor((a0 - std::floor(100.0 * storedCellSize) * 0.01) * 100.0) * 0.0001;
    } else if (config.familyCode == 3) {
        cs = std::floor(w * 100.0 * 750.0 / (f * 4.0 / 255.0)) * 0.01 / 256.0;
        d = std::floor(a0 - 100.0 * cs) * 0.01;
    } else {
        cs = std::floor(w * 100.0 * 750.0 / (f * 4.0 / 255.0)) * 0.01 / 256.0;
        // For a raw position of 100, a0 is 228.88 cm; less a stored cell size of 50.7, floored to
        // 50, that is 178.88, floored to 178, so d is 1.78 m.
        d = std::floor(a0 - std::floor(storedCellSize)) * 0.01;
    }
    return static_cast<double>(static_cast<float>(static_cast<float>(d) + static_cast<float>(cs)));
}

Burst MakeBurst(const Instrument& in, const SeaOptions& options)
{
    if (!IsPowerOfTwo(in.sampleCount) || in.sampleCount < 64 || in.sampleCount > 2048)
        throw std::invalid_argument("burst length must be a power of two from 64 to 2048");
    if (in.familyCode == 16)
        throw std::invalid_argument("family 16 is not modelled");
    const bool arrayMethod = in.method == WaveMethodMLM || in.method == WaveMethodMLMST;
    if (arrayMethod && in.coordCode != 2)
        throw std::invalid_argument("array methods are modelled with beam velocities only");

    Burst burst;
    WaveInstrumentConfig& cfg = burst.config;
    cfg.pingCount = in.pingCount;
    cfg.rateCode = in.rateCode;
    cfg.samplesPerBurst = in.sampleCount;
    cfg.acousticFrequency = in.acousticFrequency;
    cfg.beamAngle = in.beamAngle;
    cfg.familyCode = in.familyCode;
    cfg.coordCode = in.coordCode;
    for (int i = 0; i < 9; ++i)
        cfg.beamGeometry[i] = in.beamGeometry[i];
    cfg.cellWord = in.cellWord;
    cfg.waveModeFlags = 0;

    WaveProcPar& par = burst.procPar;
    par.method = in.method;
    par.startFrequency = in.startFrequency;
    par.endFrequency = in.endFrequency;
    par.startFrequencyAst = in.startFrequencyAst;
    par.endFrequencyAst = in.endFrequencyAst;
    par.frequencyStep = in.frequencyStep;
    par.mountingHeight = static_cast<float>(in.mountingHeight);
    par.directionalOffset = in.directionalOffset;
    par.smoothingBins = in.smoothingBins;
    par.smoothingBinsAst = in.smoothingBinsAst;
    par.spectrumBasis = in.spectrumBasis;
    par.beamsIncluded = in.beamsIncluded;
    par.directionCount = in.directionCount;
    par.pressureOffset = 0.0f;
    par.directionConvention = static_cast<uint8_t>(in.directionConvention);

    WaveHeader& hdr = burst.header;
    hdr.sampleCount = static_cast<uint16_t>(in.sampleCount);
    hdr.cellPositionRaw = in.cellPositionRaw;
    hdr.batteryVoltage = 12.0f;
    hdr.soundSpeed = 1500.0f;
    hdr.heading = static_cast<float>(in.heading);
    hdr.pitch = static_cast<float>(in.pitch);
    hdr.roll = static_cast<float>(in.roll);
    hdr.temperature = 10.0f;
    hdr.cellSizeRaw = in.cellSizeRaw;
    hdr.headerFlag = 0;
    hdr.astOffset = 0.0f;

    const int n = in.sampleCount;
    const double fs = SamplingRate(cfg);
    if (fs <= 0.0)
        throw std::invalid_argument("sampling rate must be positive");
    // in.depth is the depth of the instrument, so the water depth adds its height above the
    // bottom: 10 + 0.5 gives 10.5 m.
    const double h = in.depth + in.mountingHeight;
    const double cellDistance = CellDistance(cfg, hdr);
    Truth& truth = burst.truth;
    truth.waterDepth = h;
    truth.cellDistance = cellDistance;

    // The sea.
    Random rng(options.seed);
    // The systems draw from the generator in turn, so appending a system leaves the components of
    // the earlier ones unchanged.
    std::vector<Component> comps;
    for (const WaveSystem& sys : options.systems)
        AddSpectrumComponents(sys, in, fs, options.stratifyBlock, rng, comps);
    // Explicit components outside bins 1 to n / 2 - 1 are skipped without notice. A bin may hold
    // several components; synthesize adds them.
    for (const Component& c : options.components) {
        if (c.bin >= 1 && c.bin < n / 2)
            comps.push_back(c);
    }

    // Wave numbers with the current.
    std::vector<ComponentPhysics> physics;
    std::vector<Component> kept;
    for (const Component& c : comps) {
        ComponentPhysics p;
        p.omega = 2.0 * kPi * c.bin * fs / n;
        p.khat = {std::sin(c.directionTo * kDeg), std::cos(c.directionTo * kDeg), 0.0};
        const double along = options.currentEast * p.khat[0] + options.currentNorth * p.khat[1];
        p.k = WaveNumber(p.omega, along, h);
        if (p.k <= 0.0) {
            ++truth.blockedComponents;
            continue;
        }
        p.sigma = p.omega - p.k * along;
        // kept and physics are filled together and must stay in step index for index, as
        // synthesize pairs them. Blocked components are counted but enter neither the series nor
        // the truth.
        physics.push_back(p);
        kept.push_back(c);
    }
    burst.components = kept;

    // Geometry in the earth frame: beams are the rows of (H P T)^-1, the
    // vertical beam is H P z.
    const Mat3 hp = Multiply(HeadingMatrix(in.heading), TiltMatrix(in.pitch, in.roll));
    const Mat3 hpt = Multiply(hp, BeamMatrix(in.beamGeometry));
    // hpt turns beam velocities into east/north/up, so row b of its inverse is the direction whose
    // dot product with a velocity gives the reading of beam b.
    const Mat3 beams = Inverse(hpt);
    const Vec3 vertical = Apply(hp, Vec3{0.0, 0.0, 1.0});
    // The cell lies cellDistance along dir from the instrument, so dir must have unit length. For
    // an instrument at 10 m depth, a cell 5 m out with dir[2] = 0.9 sits 5.5 m below the surface.
    auto beamChannel = [&](const Vec3& dir, double delay) {
        Channel ch;
        ch.kind = Channel::Velocity;
        ch.position = {cellDistance * dir[0], cellDistance * dir[1], in.depth - cellDistance * dir[2]};
        ch.direction = dir;
        ch.delay = delay;
        return ch;
    };
    const Vec3 beam0 = {beams[0][0], beams[0][1], beams[0][2]};
    const double tauOf = 0.0625; // per array slot

    // Velocity channels in the order of the series the library loads, with the
    // delay of the store slot each one ends in.
    std::vector<Channel> velocityChannels; // series 0..3 (as many as needed)
    std::vector<bool> seriesIsBeam;
    int slots = 0;
    double lastDelay = 0.0;
    Channel track;
    track.kind = Channel::Surface;
    // A tilted vertical beam has a longer way to the surface, so track distances are divided by
    // the cosine of the tilt. With east/north/up velocities they stay vertical distances.
    const double trackCosine = (in.coordCode == 0 && !arrayMethod) ? 1.0 : vertical[2];
    track.position = {in.depth * vertical[0], in.depth * vertical[1], 0.0};
    track.delay = in.sampleDelays ? 0.1875 : 0.0;
    bool hasTrack = false;
    if (arrayMethod) {
        for (int b = 0; b < 3; ++b) {
            // Included beams take consecutive slots: with mask 5, beams 0 and 2 get delays of 0
            // and 0.0625 s. A beam left out still gets a channel, so that the index in
            // velocityChannels stays the beam number.
            if (in.beamsIncluded & (1 << b)) {
                const double tau = in.sampleDelays ? tauOf * slots : 0.0;
                velocityChannels.push_back(beamChannel({beams[b][0], beams[b][1], beams[b][2]}, tau));
                lastDelay = tau;
                ++slots;
            } else {
                velocityChannels.push_back(beamChannel({beams[b][0], beams[b][1], beams[b][2]}, 0.0));
            }
        }
        if ((in.beamsIncluded & 8) && in.method == WaveMethodMLM) {
            const double tau = in.sampleDelays ? tauOf * slots : 0.0;
            velocityChannels.push_back(beamChannel(vertical, tau));
            lastDelay = tau;
            ++slots;
        }
        if ((in.beamsIncluded & 8) && in.method == WaveMethodMLMST) {
            lastDelay = track.delay;
            ++slots;
        }
        hasTrack = in.method == WaveMethodMLMST;
    } else {
        // East, north and up at the depth of the cells, above the instrument.
        Channel point = beamChannel(beam0, 0.0);
        point.position[0] = 0.0;
        point.position[1] = 0.0;
        const Vec3 axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
        for (int c = 0; c < 3; ++c) {
            Channel ch = point;
            ch.direction = axes[c];
            ch.delay = in.sampleDelays ? tauOf * c : 0.0;
            velocityChannels.push_back(ch);
            lastDelay = ch.delay;
        }
        slots = 3;
        if (in.method == WaveMethodSUV) {
            lastDelay = track.delay;
            ++slots;
        }
        hasTrack = in.method == WaveMethodSUV;
    }
    Channel pressure;
    pressure.kind = Channel::Pressure;
    pressure.position = {0.0, 0.0, in.depth};
    pressure.delay = in.sampleDelays ? PressureDelay(in, lastDelay) : 0.0;

    // length may be n or 2n. Bin j is j fs / n Hz in both cases, because 2n points come at a rate
    // of 2 fs, so the same components give twice the samples over the same time.
    auto synthesize = [&](const Channel& ch, int length) {
        std::vector<Complex> bins(static_cast<size_t>(length));
        for (size_t i = 0; i < kept.size(); ++i)
            bins[static_cast<size_t>(kept[i].bin)] += Response(ch, kept[i], physics[i], h);
        return Synthesize(std::move(bins));
    };

    // Series.
    Channel surfaceAtInstrument;
    surfaceAtInstrument.kind = Channel::Surface;
    burst.surface = synthesize(surfaceAtInstrument, n);
    const std::vector<double> p = synthesize(pressure, n);
    std::vector<std::vector<double>> v;
    for (const Channel& ch : velocityChannels)
        v.push_back(synthesize(ch, n));
    // Surface track: two values per sample, at t and t + 1 / (2 fs).
    if (!options.surfaceOverride.empty()) {
        burst.trackSurface = options.surfaceOverride;
        burst.trackSurface.resize(static_cast<size_t>(2 * n), 0.0);
    } else {
        Channel undelayed = track;
        undelayed.delay = 0.0;
        burst.trackSurface = synthesize(undelayed, 2 * n);
    }
    std::vector<double> trackSeen = burst.trackSurface;
    if (options.surfaceOverride.empty() && track.delay != 0.0)
        trackSeen = synthesize(track, 2 * n);

    // Velocities in the form the library loads.
    const double ce = options.currentEast;
    const double cn = options.currentNorth;
    std::vector<std::array<double, 4>> vel(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::array<double, 4> s{};
        if (arrayMethod) {
            for (size_t c = 0; c < velocityChannels.size() && c < 4; ++c) {
                const Vec3& d = velocityChannels[c].direction;
                s[c] = v[c][static_cast<size_t>(i)] + ce * d[0] + cn * d[1];
            }
        } else {
            const Vec3 enu = {v[0][static_cast<size_t>(i)] + ce, v[1][static_cast<size_t>(i)] + cn,
                              v[2][static_cast<size_t>(i)]};
            if (in.coordCode == 2) {
                // The point velocity, current included, is turned into the readings three beams
                // would give if they all looked at that one point.
                const Vec3 b = Apply(beams, enu);
                s = {b[0], b[1], b[2], 0.0};
            } else {
                s = {enu[0], enu[1], enu[2], 0.0};
            }
        }
        // Noise is drawn after the whole sea, so switching it on leaves the waves of a seed
        // unchanged. Index 3, the vertical beam or the second track value, gets none.
        if (options.velocityNoise > 0.0) {
            for (int c = 0; c < 3; ++c)
                s[static_cast<size_t>(c)] += options.velocityNoise * rng.Gaussian();
        }
        vel[static_cast<size_t>(i)] = s;
    }

    burst.samples.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        WaveSample& smp = burst.samples[static_cast<size_t>(i)];
        smp.valid = 1;
        smp.pressure = static_cast<float>(in.depth + p[static_cast<size_t>(i)]);
        const double ast1 = (in.depth + trackSeen[static_cast<size_t>(2 * i)]) / trackCosine;
        const double ast2 = (in.depth + trackSeen[static_cast<size_t>(2 * i + 1)]) / trackCosine;
        smp.astDistance = hasTrack ? static_cast<float>(ast1) : 0.0f;
        for (int c = 0; c < 4; ++c)
            smp.velocity[c] = static_cast<float>(vel[static_cast<size_t>(i)][static_cast<size_t>(c)]);
        // Overwrites the value copied just above, so it must come after that loop. No velocity is
        // lost, as the vertical beam's own velocity channel is made for MLM alone, which has no
        // track.
        if (hasTrack)
            smp.velocity[3] = static_cast<float>(ast2);
        for (int c = 0; c < 4; ++c)
            smp.amplitude[c] = 100;
    }

    // Truth of the realised record.
    const double inf = 1e30;
    const Moments all = MomentsInBand(kept, fs, n, -inf, inf);
    truth.m0 = all.m0;
    truth.m2 = all.m2;
    truth.tm02 = all.m2 > 0.0 ? std::sqrt(all.m0 / all.m2) : 0.0;
    // Taken from the series, whereas m0 adds up component energies. They agree unless components
    // share a bin, where they interfere in the series.
    truth.hm0 = 4.0 * std::sqrt(Variance(burst.surface));
    const double step = in.frequencyStep;
    const double start = in.startFrequency;
    const double startAst = in.startFrequencyAst;
    const double nDir = std::min(200.0, GridCount(in.startFrequency, in.endFrequency, in.frequencyStep));
    const double nEnergy = std::min(400.0, GridCount(in.startFrequencyAst, in.endFrequencyAst, in.frequencyStep));
    // Each grid point stands for half a step to either side: 48 points from 0.02 in steps of 0.01
    // cover 0.015 to 0.495 Hz.
    const Moments dir = MomentsInBand(kept, fs, n, start - step / 2, start + (nDir - 0.5) * step);
    truth.m0Dir = dir.m0;
    truth.m2Dir = dir.m2;
    truth.hm0Dir = 4.0 * std::sqrt(dir.m0);
    truth.tm02Dir = dir.m2 > 0.0 ? std::sqrt(dir.m0 / dir.m2) : 0.0;
    const Moments energy = MomentsInBand(kept, fs, n, startAst - step / 2, startAst + (nEnergy - 0.5) * step);
    truth.m0Energy = energy.m0;
    truth.hm0Energy = 4.0 * std::sqrt(energy.m0);
    truth.tm02Energy = energy.m2 > 0.0 ? std::sqrt(energy.m0 / energy.m2) : 0.0;
    double largest = 0.0;
    for (const Component& c : kept) {
        if (c.amplitude > largest) {
            largest = c.amplitude;
            truth.peakFrequency = c.bin * fs / n;
        }
    }
    if (all.m0 > 0.0) {
        truth.meanDirection = WrapDegrees(std::atan2(all.east, all.north) / kDeg);
        // r1 is the length of the mean direction vector: 1 when all waves run one way, near 0 when
        // their directions cancel out.
        truth.r1 = std::hypot(all.east, all.north) / all.m0;
    }
    truth.trackHm0 = 4.0 * std::sqrt(Variance(burst.trackSurface));
    {
        const std::vector<double>& x = burst.trackSurface;
        double mean = 0.0;
        for (double value : x)
            mean += value;
        mean /= static_cast<double>(x.size());
        int first = -1;
        int last = -1;
        int count = 0;
        for (size_t i = 1; i < x.size(); ++i) {
            if (x[i - 1] <= mean && x[i] > mean) {
                if (first < 0)
                    first = static_cast<int>(i);
                last = static_cast<int>(i);
                ++count;
            }
        }
        truth.trackUpCrossings = count;
        // count crossings enclose count - 1 waves: at fs = 1, crossings at 10, 26 and 42 give 32 /
        // 2 / 2 = 8 s. With fewer than two, trackTz keeps its default.
        if (count > 1)
            truth.trackTz = (last - first) / (2.0 * fs) / (count - 1);
    }
    truth.currentSpeed = std::hypot(ce, cn);
    truth.currentDirection = truth.currentSpeed > 0.0 ? WrapDegrees(std::atan2(ce, cn) / kDeg) : 0.0;
    return burst;
}

// The longer form carries an attitude per sample while the burst has just one, so the header's
// heading, pitch and roll are repeated in every sample.
std::vector<WaveSampleSUV> ToSuvSamples(const Burst& burst)
{
    std::vector<WaveSampleSUV> out(burst.samples.size());
    for (size_t i = 0; i < burst.samples.size(); ++i) {
        const WaveSample& s = burst.samples[i];
        WaveSampleSUV& o = out[i];
        o.valid = s.valid;
        o.sampleHeading = burst.header.heading;
        o.sampleRoll = burst.header.roll;
        o.samplePitch = burst.header.pitch;
        o.pressure = s.pressure;
        o.astDistance = s.astDistance;
        for (int c = 0; c < 4; ++c) {
            o.velocity[c] = s.velocity[c];
            o.amplitude[c] = s.amplitude[c];
        }
    }
    return out;
}

// Rate and length come from the burst's own config, so the bins map to the same frequencies as in
// MakeBurst. An empty band gives zero moments, hm0 and tm02, and leaves direction and r1 at their
// defaults.
BandTruth TruthInBand(const Burst& burst, double fLow, double fHigh)
{
    const double fs = SamplingRate(burst.config);
    const Moments m = MomentsInBand(burst.components, fs, burst.config.samplesPerBurst, fLow, fHigh);
    BandTruth t;
    t.m0 = m.m0;
    t.m2 = m.m2;
    t.hm0 = 4.0 * std::sqrt(m.m0);
    t.tm02 = m.m2 > 0.0 ? std::sqrt(m.m0 / m.m2) : 0.0;
    if (m.m0 > 0.0) {
        t.meanDirection = WrapDegrees(std::atan2(m.east, m.north) / kDeg);
        t.r1 = std::hypot(m.east, m.north) / m.m0;
    }
    return t;
}

} // namespace sea
