// Seawater formulas, beam distances, directions, noise levels, the AST peak
// and message composition.
#include "format/oceanhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/stringtable.h"

namespace {

// One row of the check table. All formulas are called through the same three-argument pointer, so
// the meaning of a, b and c depends on fn.
struct SeawaterCase {
    const char* name;
    double (*fn)(double, double, double);
    double a, b, c;
    double expected;
    double tolerance;
};

// Adapts the two-argument depth formula to the pointer type of SeawaterCase by ignoring the third
// value.
double Depth(double p, double lat, double) { return DepthFromPressure(p, lat); }

TEST(OceanHelpers, PublishedCheckValues)
{
    // SoundSpeed takes salinity, temperature, pressure; SalinityFromConductivity takes
    // conductivity, temperature, pressure. Its second row turns a conductivity ratio into a
    // conductivity: 1.888091 x 42.914 is about 81.026. The tolerance of 0.0005 is half a unit of
    // the third decimal, the precision of the expected values. The two depth rows differ in the
    // sign of the latitude only and must agree.
    const SeawaterCase cases[] = {
        {"sound speed S40 T40 P10000", SoundSpeed, 40, 40, 10000, 1731.995, 0.0005},
        {"sound speed S35 T0 P0", SoundSpeed, 35, 0, 0, 1449.139, 0.0005},
        {"sound speed S0 T0 P0", SoundSpeed, 0, 0, 0, 1402.388, 1e-9},
        {"salinity standard seawater", SalinityFromConductivity, 42.914, 15, 0, 35.000, 0.0005},
        {"salinity S40 T40 P10000", SalinityFromConductivity, 1.888091 * 42.914, 40, 10000, 40.000, 0.0005},
        {"depth 10000 dbar lat 30", Depth, 10000, 30, 0, 9712.653, 0.0005},
        {"depth 10000 dbar lat -30", Depth, 10000, -30, 0, 9712.653, 0.0005},
    };
    for (const SeawaterCase& c : cases)
        EXPECT_NEAR(c.fn(c.a, c.b, c.c), c.expected, c.tolerance) << c.name;
}

TEST(OceanHelpers, PracticalSalinityOfNegativeRatioIsThatOfZero)
{
    // The practical salinity scale works with the square root of the ratio, which is not a number
    // below zero. NaN compares unequal to everything, so this check would also catch an unclamped
    // ratio.
    EXPECT_DOUBLE_EQ(PracticalSalinity(-0.5, 10.0), PracticalSalinity(0.0, 10.0));
    EXPECT_NEAR(PracticalSalinity(1.0, 15.0), 35.0, 1e-9);
}

// The beam angle is shared by the whole program. TearDown restores it even after a failed
// assertion, so no test here inherits the angle another one set.
class BeamAngleTest : public ::testing::Test {
protected:
    void TearDown() override { ResetProgramBeamAngle(); }
};

TEST_F(BeamAngleTest, StartsAt25AndResets)
{
    EXPECT_EQ(GetProgramBeamAngle(), 25.0);
    SetProgramBeamAngle(20.0);
    EXPECT_EQ(GetProgramBeamAngle(), 20.0);
    ResetProgramBeamAngle();
    EXPECT_EQ(GetProgramBeamAngle(), 25.0);
}

TEST_F(BeamAngleTest, Conversions)
{
    struct Case {
        double angle;
        double (*fn)(double);
        double in;
        double expected;
    };
    // The expected factors are cosines rounded to a fixed number of decimals: cos 25 = 0.9063
    // becomes 0.91 in BeamToVertical and 0.906 in BeamToVerticalMm. With a tolerance of 1e-12, an
    // unrounded cosine would fail. VerticalToBeamFine uses the reciprocal, 1 / 0.9063 = 1.10338.
    const Case cases[] = {
        {25, BeamToVertical, 1.0, 0.91},
        {25, VerticalToBeam, 0.91, 1.0},
        {20, BeamToVertical, 1.0, 0.94},
        {25, BeamToVerticalMm, 1.0, 0.906},
        {20, BeamToVerticalMm, 1.0, 0.940},
        {25, VerticalToBeamFine, 1.0, 1.10338},
        {25, BeamToVertical, -1.0, -0.91},
    };
    for (const Case& c : cases) {
        // Set for every row, since the rows switch between 20 and 25 degrees and the conversions
        // read the shared angle.
        SetProgramBeamAngle(c.angle);
        EXPECT_NEAR(c.fn(c.in), c.expected, 1e-12) << c.angle << " " << c.in;
    }
}

TEST(OceanHelpers, Directions)
{
    // No movement has no direction; the agreed answer is exactly 0.
    EXPECT_EQ(DirectionFromComponents(0, 0), 0.0);
    EXPECT_NEAR(DirectionFromComponents(0, -1), 180.0, 1e-12);
    // Angles run clockwise from the positive second component, and negative ones are wrapped: 270
    // here, not -90.
    EXPECT_NEAR(DirectionFromComponents(-1, 0), 270.0, 1e-12);
    EXPECT_NEAR(DirectionFromComponents(1, 0), 90.0, 1e-12);
    EXPECT_NEAR(DirectionFromComponents(0, 1), 0.0, 1e-12);

    // The mean is taken across north: 350 and 20 give 5, where a plain average would give 185.
    EXPECT_NEAR(MeanDirection(350, 20), 5.0, 1e-9);
    EXPECT_NEAR(MeanDirection(80, 100), 90.0, 1e-9);
    const double d = MeanDirection(350, 10);
    // The true mean is 0, but rounding may leave it a hair below 360. Either side is accepted,
    // while 360 itself is not, as the range is half open.
    EXPECT_TRUE(d < 1e-9 || d > 360.0 - 1e-9) << d;
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 360.0);
}

TEST(OceanHelpers, DefaultNoiseLevel)
{
    struct Case {
        int kind, f, level;
    };
    // In these rows kinds 1, 5 and 6 give 45 whatever f is, and kinds 2, 3 and 4 depend on f. Kind
    // 0 and the out-of-range kinds 7 and -1 end at 25.
    const Case cases[] = {
        {1, 6000, 45}, {5, 1000, 45}, {6, 0, 45},   {2, 400, 33},  {2, 600, 33},  {2, 1000, 25},
        {2, 2000, 18}, {4, 1000, 25}, {4, 600, 18}, {3, 600, 33},  {3, 1000, 20}, {0, 2000, 25},
        {7, 600, 25},  {-1, 0, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultNoiseLevel(c.kind, c.f), c.level) << c.kind << " at " << c.f;
}

// A beam of flat samples with an exact parabola y = 250 - a (x - v)^2 over
// the fit window around its vertex v; the surface peak is then v - 6.
std::vector<std::uint8_t> ParabolaBeam(double vertex, int count)
{
    std::vector<std::uint8_t> s(std::size_t(count), 10);
    // With a half-integer vertex the nearest samples are 0.5 away, and 4 x 0.25 = 1 gives exactly
    // 249. Other fractions would be truncated by the cast and spoil the parabola, so vertices must
    // be whole or half numbers.
    const double a = (vertex == std::floor(vertex)) ? 1.0 : 4.0; // integer samples
    const int p = int(std::floor(vertex));
    // Only the upper end is limited by count; the vertex must be at least 5 or the index goes
    // negative. The range p - 5 to p + 6 lies evenly around a half-integer vertex.
    for (int x = p - 5; x <= p + 6 && x < count; ++x)
        s[std::size_t(x)] = static_cast<std::uint8_t>(250.0 - a * (x - vertex) * (x - vertex));
    return s;
}

TEST(OceanHelpers, FindAstPeakOfExactParabola)
{
    const std::vector<std::uint8_t> beam = ParabolaBeam(130.0, 256);
    EXPECT_NEAR(FindAstPeak(beam.data(), 256), 124.0f, 1e-3f);
    // Samples 127 and 128 are both 249, so no single sample is the maximum; only the fit can place
    // the vertex between them, at 127.5 - 6 = 121.5.
    const std::vector<std::uint8_t> half = ParabolaBeam(127.5, 256);
    EXPECT_NEAR(FindAstPeak(half.data(), 256), 121.5f, 1e-3f);
}

TEST(OceanHelpers, FindAstPeakWithoutRiseOrTooFewSamples)
{
    std::vector<std::uint8_t> flat(256, 40);
    EXPECT_EQ(FindAstPeak(flat.data(), 256), -1.0f);
    const std::vector<std::uint8_t> beam = ParabolaBeam(130.0, 256);
    EXPECT_EQ(FindAstPeak(beam.data(), 120), -1.0f); // scan never starts
    EXPECT_EQ(FindAstPeak(nullptr, 256), -1.0f);
    EXPECT_EQ(FindAstPeak(beam.data(), 0), -1.0f);
}

TEST(OceanHelpers, FindAstPeakNeverReadsPastTheSamples)
{
    // A rise at the very end: the maximum is the last sample but one, and
    // the fit window would need four samples more. Exactly n bytes are
    // allocated, so the address sanitizer catches any over-read.
    constexpr int n = 200;
    std::vector<std::uint8_t> s(n, 10);
    // Fills samples 189 to 198 with 100 to 190 in steps of 10; the final 0 makes sample 198 a
    // genuine maximum.
    for (int x = n - 11; x < n - 1; ++x)
        s[std::size_t(x)] = static_cast<std::uint8_t>(100 + 10 * (x - (n - 11)));
    s[n - 1] = 0;
    auto heap = std::make_unique<std::uint8_t[]>(n);
    std::copy(s.begin(), s.end(), heap.get());
    EXPECT_EQ(FindAstPeak(heap.get(), n), -1.0f);
}

TEST(OceanHelpers, CombineBeamEstimates)
{
    struct Case {
        int beams;
        float v[3];
        float expected;
    };
    // Estimates that agree are averaged and an outlier is dropped: 100 and 101.5 give 100.75
    // without the 150. The two-beam rows bracket the limit, as a difference of 2.5 is accepted and
    // 3 is refused. With 100, 105 and 110 no pair is close enough, so the result is -1.
    const Case cases[] = {
        {3, {100.0f, 101.5f, 150.0f}, 100.75f},
        {3, {100.0f, 105.0f, 110.0f}, -1.0f},
        {3, {100.0f, 101.0f, 102.0f}, 101.0f},
        {3, {100.0f, 150.0f, 101.0f}, 100.5f},
        {3, {150.0f, 100.0f, 101.0f}, 100.5f},
        {3, {-1.0f, 100.0f, 100.0f}, 100.0f},
        {1, {42.0f, 0, 0}, 42.0f},
        {1, {-1.0f, 0, 0}, -1.0f},
        {2, {100.0f, 102.5f, 0}, 101.25f},
        {2, {100.0f, 103.0f, 0}, -1.0f},
        {2, {-1.0f, -1.0f, 0}, -1.0f},
        {0, {1, 2, 3}, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CombineBeamEstimates(c.beams, c.v), c.expected) << c.v[0] << " " << c.v[1] << " " << c.v[2];
}

TEST(OceanHelpers, AverageBeamEstimateOfThreeBeams)
{
    constexpr int stride = 256;
    // Lays the beams one after the other, so beam k starts at byte k x stride.
    auto block = [&](double v1, double v2, double v3) {
        std::vector<std::uint8_t> b;
        for (double v : {v1, v2, v3}) {
            const auto beam = ParabolaBeam(v, stride);
            b.insert(b.end(), beam.begin(), beam.end());
        }
        return b;
    };
    float out[3] = {9, 9, 9};
    // Peaks 120, 121.5 and 170: beams 1 and 2 agree.
    std::vector<std::uint8_t> b = block(126.0, 127.5, 176.0);
    // Only the agreeing pair counts, (120 + 121.5) / 2, yet out still reports the third beam's own
    // peak.
    EXPECT_NEAR(AverageBeamEstimate(b.data(), b.size(), 3, stride, out), 120.75f, 1e-3f);
    EXPECT_NEAR(out[0], 120.0f, 1e-3f);
    EXPECT_NEAR(out[1], 121.5f, 1e-3f);
    EXPECT_NEAR(out[2], 170.0f, 1e-3f);
    // Peaks 120, 125 and 130 disagree.
    b = block(126.0, 131.0, 136.0);
    EXPECT_EQ(AverageBeamEstimate(b.data(), b.size(), 3, stride, out), -1.0f);
    // Two beams used: the third value is 0.
    b = block(126.0, 127.0, 176.0);
    EXPECT_NEAR(AverageBeamEstimate(b.data(), b.size(), 2, stride, out), 120.5f, 1e-3f);
    // The third beam in the block would have its peak at 170, so 0 shows that it was not
    // evaluated.
    EXPECT_EQ(out[2], 0.0f);
}

TEST(OceanHelpers, AverageBeamEstimateStaysInsideTheBlock)
{
    constexpr int stride = 256;
    const auto beam = ParabolaBeam(126.0, stride);
    // Only one beam's bytes although three are announced.
    auto heap = std::make_unique<std::uint8_t[]>(stride);
    std::copy(beam.begin(), beam.end(), heap.get());
    float out[3];
    // One usable beam is not enough when three are asked for; the same bytes succeed below when
    // only one is.
    EXPECT_EQ(AverageBeamEstimate(heap.get(), stride, 3, stride, out), -1.0f);
    EXPECT_NEAR(out[0], 120.0f, 1e-3f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], -1.0f);
    EXPECT_NEAR(AverageBeamEstimate(heap.get(), stride, 1, stride, out), 120.0f, 1e-3f);
    // A stride of 0 leaves no samples to search.
    EXPECT_EQ(AverageBeamEstimate(heap.get(), stride, 1, 0, out), -1.0f);
}

TEST(OceanHelpers, AstSampleToDistance)
{
    // The numerator x^2 - 5780.98 reaches zero at x = 76.03276. Up to that point there is no
    // positive distance and -99999 is returned.
    EXPECT_EQ(AstSampleToDistance(76.0, 480.0), -99999.0);
    EXPECT_EQ(AstSampleToDistance(76.0327560989341, 480.0), -99999.0);
    // x = 100: (10000 - 5780.98) / (2 x 74.7)
    EXPECT_NEAR(AstSampleToDistance(100.0, 480.0), (10000.0 - 5780.98) / 149.4, 1e-12);
    // The sample number is scaled by the second argument over 480: 50 x 960 / 480 = 100, hence the
    // same distance as above, about 28.24.
    EXPECT_NEAR(AstSampleToDistance(50.0, 960.0), (10000.0 - 5780.98) / 149.4, 1e-12);
}

TEST(OceanHelpers, ComposeMessage)
{
    fw::RegisterStrings({{990101, "First."}, {990102, "\rSecond."}});
    std::string out = "stale";
    // Id 0 and a null text add nothing, and the old content of out must be gone.
    EXPECT_EQ(ComposeMessage(out, 0, "text", 0), "text");
    // The parts are joined without a separator; the carriage return belongs to the second string
    // itself.
    EXPECT_EQ(ComposeMessage(out, 990101, nullptr, 990102), "First.\rSecond.");
    EXPECT_EQ(ComposeMessage(out, 990101, " mid ", 990102), "First. mid \rSecond.");
    EXPECT_EQ(ComposeMessage(out, 0, nullptr, 0), "");
    EXPECT_EQ(out, "");
}

} // namespace
