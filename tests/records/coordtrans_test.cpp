/*
 * Checks how CCoordTrans turns velocities between beam, XYZ and ENU coordinates. A test first
 * gives SetMatrix the two systems, the beam matrix, the mounting and the beam count, then gives
 * SetAttitude the angles in degrees, and sends vectors through Transform by way of Apply.
 * SetMatrix alone leaves a usable matrix for zero angles. Set-up, attitude and transform each
 * report failure by returning false, so each result is tested; fixed axis directions, hand-worked
 * tilts and round trips cover the arithmetic.
 */
#include "records/coordtrans.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Coordinate-system codes.
constexpr int kCoordEnu = 0;
constexpr int kCoordXyz = 1;
constexpr int kCoordBeam = 2;

// With the identity as beam matrix, the results of the XYZ to ENU tests depend on attitude and
// mounting alone.
const std::array<double, 9> kIdentity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::array<double, 16> kIdentity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Works with four slots for any beam count; the ones a smaller transform does not use are passed
// as zero. A failure is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value, so the caller runs on.
std::array<double, 4> Apply(CCoordTrans& t, std::array<double, 4> in)
{
    std::array<double, 4> out{};
    EXPECT_TRUE(t.Transform(in, out)) << t.GetErrorText();
    return out;
}

struct Case {
    const char* name;
    bool downLooking;
    std::array<double, 3> in;
    std::array<double, 3> out;
};

// North, west and up form a right-handed set with x, y and z. Looking down is a half turn about x:
// y and z change sign and x stays. The comparison is exact because sin 0 and cos 0 are exact.
TEST(CoordTrans, HeadingZeroXyzToEnu)
{
    // At heading 0 the instrument's x axis points north.
    const Case cases[] = {
        {"x is north", false, {1, 0, 0}, {0, 1, 0}},
        {"y is west", false, {0, 1, 0}, {-1, 0, 0}},
        {"z is up", false, {0, 0, 1}, {0, 0, 1}},
        {"down-looking y is east", true, {0, 1, 0}, {1, 0, 0}},
        {"down-looking z is down", true, {0, 0, 1}, {0, 0, -1}},
        {"down-looking x stays north", true, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        CCoordTrans t;
        ASSERT_TRUE(t.SetMatrix(kCoordXyz, kCoordEnu, kIdentity3, c.downLooking, 3));
        ASSERT_TRUE(t.SetAttitude(0.0, 0.0, 0.0));
        const auto out = Apply(t, {c.in[0], c.in[1], c.in[2], 0});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.out[i]) << c.name << " component " << i;
    }
}

TEST(CoordTrans, HeadingZeroMatrixIsExact)
{
    // No SetAttitude here: SetMatrix by itself has to build the matrix for zero angles. Each
    // column is where one instrument axis goes, so column 0 puts x on north, the second row.
    CCoordTrans t;
    ASSERT_TRUE(t.SetMatrix(kCoordXyz, kCoordEnu, kIdentity3, false, 3));
    const double expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(t.GetTransform().At(r, c), expected[r][c]);
}

TEST(CoordTrans, HeadingNinetyPointsXEast)
{
    CCoordTrans t;
    ASSERT_TRUE(t.SetMatrix(kCoordXyz, kCoordEnu, kIdentity3, false, 3));
    ASSERT_TRUE(t.SetAttitude(90.0, 0.0, 0.0));
    const auto out = Apply(t, {1, 0, 0, 0});
    // A tolerance is needed because the cosine of 90 degrees, computed from a rounded pi, is about
    // 6e-17 and not 0.
    EXPECT_NEAR(out[0], 1.0, 1e-15);
    EXPECT_NEAR(out[1], 0.0, 1e-15);
}

TEST(CoordTrans, FourBeamExpansion)
{
    CCoordTrans t;
    // With four beams the vectors are x, y and two vertical estimates on the way in, and east,
    // north and two vertical estimates on the way out.
    ASSERT_TRUE(t.SetMatrix(kCoordXyz, kCoordEnu, kIdentity4, false, 4));
    EXPECT_TRUE(t.IsFourBeam());
    // Zero tilt: both vertical estimates pass unchanged.
    auto out = Apply(t, {0, 0, 0.3, 0.5});
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], 0.0, 1e-15);
    EXPECT_EQ(out[2], 0.3);
    EXPECT_EQ(out[3], 0.5);

    // With a pitch, half of each vertical estimate enters the horizontal rows.
    ASSERT_TRUE(t.SetAttitude(90.0, 10.0, 0.0));
    // With both estimates at 1.0 the halves add up to one full share: east = -sin 10 = -0.174 and
    // each vertical row gives cos 10 = 0.985.
    const double sp = std::sin(10.0 * kPi / 180.0);
    const double cp = std::cos(10.0 * kPi / 180.0);
    out = Apply(t, {0, 0, 1.0, 1.0});
    // Heading 90: H is the identity; row 1 of P has -cr sp in its third column.
    EXPECT_NEAR(out[0], -sp, 1e-12);
    EXPECT_NEAR(out[1], 0.0, 1e-12);
    EXPECT_NEAR(out[2], cp, 1e-12);
    EXPECT_NEAR(out[3], cp, 1e-12);
    // With one estimate at 1.0, half of the share reaches east, -0.087. The vertical rows do not
    // mix: the first keeps its full cos 10 and the second stays at 0.
    out = Apply(t, {0, 0, 1.0, 0.0});
    EXPECT_NEAR(out[0], -sp / 2, 1e-12);
    EXPECT_NEAR(out[2], cp, 1e-12);
    EXPECT_NEAR(out[3], 0.0, 1e-12);
}

TEST(CoordTrans, SingularBeamMatrix)
{
    // The first two rows are equal, so the determinant is 0. XYZ to beam needs the inverse of this
    // matrix, which means that a true result from SetMatrix is not enough and SetAttitude has to
    // be checked as well.
    const std::array<double, 9> singular = {1, 1, 0, 1, 1, 0, 0, 0, 1};
    CCoordTrans t;
    // The set-up itself succeeds; building the inverse does not.
    EXPECT_TRUE(t.SetMatrix(kCoordXyz, kCoordBeam, singular, false, 3));
    EXPECT_FALSE(t.SetAttitude(0.0, 0.0, 0.0));
    EXPECT_EQ(t.GetErrorText(), "Inversion of a singular matrix");
}

TEST(CoordTrans, BeamCountsOutsideTwoToFourAreRefused)
{
    const std::array<std::int16_t, 25> counts{};
    const std::array<double, 25> values{};
    // The 25 values would be enough for 5 x 5, so five beams are refused for their count and not
    // for a short array. After a refusal the transform still has its starting state, three beams
    // from beam to beam.
    for (int beams : {-1, 0, 1, 5, 100}) {
        CCoordTrans t;
        EXPECT_FALSE(t.SetMatrix(kCoordBeam, kCoordXyz, values, false, beams));
        EXPECT_FALSE(t.SetMatrixFromCounts(kCoordBeam, kCoordXyz, counts, false, beams));
        EXPECT_EQ(t.Beams(), 3);
        EXPECT_EQ(t.Source(), kCoordBeam);
        EXPECT_EQ(t.Target(), kCoordBeam);
    }
    // Too few values for the beam count.
    CCoordTrans t;
    // Three beams need 3 x 3 = 9 values, and the span holds 8.
    EXPECT_FALSE(t.SetMatrix(kCoordBeam, kCoordXyz, std::span<const double>(values.data(), 8), false, 3));
}

TEST(CoordTrans, CountsAreScaledBy4096)
{
    // Read row by row these are 1, 0.5 and -1, 0.25, so the input (1, 1) gives 1.5 and -0.75.
    // Division by a power of two is exact, hence EXPECT_EQ.
    const std::array<std::int16_t, 4> counts = {4096, 2048, -4096, 1024};
    CCoordTrans t;
    ASSERT_TRUE(t.SetMatrixFromCounts(kCoordBeam, kCoordXyz, counts, false, 2));
    const auto out = Apply(t, {1, 1, 0, 0});
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(out[1], -0.75);
}

TEST(CoordTrans, SameSystemAndUnknownCodesGiveIdentity)
{
    // The matrix would double each component if it were used, so unchanged output proves the
    // identity. Unknown codes are accepted with a true result and not refused.
    const std::array<double, 9> values = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    for (auto [s, d] : {std::pair{0, 0}, {1, 1}, {2, 2}, {7, 0}, {1, -3}}) {
        CCoordTrans t;
        ASSERT_TRUE(t.SetMatrix(s, d, values, false, 3));
        const auto out = Apply(t, {0.1, 0.2, 0.3, 0});
        EXPECT_EQ(out[0], 0.1);
        EXPECT_EQ(out[1], 0.2);
        EXPECT_EQ(out[2], 0.3);
    }
}

// Beam to XYZ stays within the instrument's own axes, so the mounting must not change a sign here.
TEST(CoordTrans, BeamToXyzIgnoresDownLooking)
{
    const std::array<double, 9> t3 = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    CCoordTrans up;
    CCoordTrans down;
    ASSERT_TRUE(up.SetMatrix(kCoordBeam, kCoordXyz, t3, false, 3));
    ASSERT_TRUE(down.SetMatrix(kCoordBeam, kCoordXyz, t3, true, 3));
    EXPECT_EQ(Apply(up, {1, 1, 1, 0}), Apply(down, {1, 1, 1, 0}));
}

// Beam-to-XYZ matrices of the instrument geometries: 2 beams in one plane,
// 3 slanted beams 120 degrees apart, 4 slanted beams 90 degrees apart with
// two vertical estimates.
std::vector<double> BeamMatrix(int beams)
{
    // The beams slant 25 degrees from the vertical, so a beam sees the horizontal velocity times s
    // and the vertical times c.
    const double th = 25.0 * kPi / 180.0;
    const double s = std::sin(th);
    const double c = std::cos(th);
    switch (beams) {
    case 2:
        // A beam pair measures s x + c z and -s x + c z: the difference over 2s gives x and the
        // sum over 2c gives z.
        return {1 / (2 * s), -1 / (2 * s), 1 / (2 * c), 1 / (2 * c)};
    case 3: {
        // Inverse of the beam direction matrix, written out.
        const double k = 2.0 / (3.0 * s);
        const double r3 = std::sqrt(3.0);
        return {k, -k / 2, -k / 2, 0, k * r3 / 2 * -1, k * r3 / 2, 1 / (3 * c), 1 / (3 * c), 1 / (3 * c)};
    }
    default:
        // Beams 1 and 3 give x and the first vertical estimate, beams 2 and 4 give y and the
        // second.
        return {1 / (2 * s), 0, -1 / (2 * s), 0, 0, 1 / (2 * s), 0, -1 / (2 * s),
                1 / (2 * c), 0, 1 / (2 * c), 0, 0, 1 / (2 * c), 0, 1 / (2 * c)};
    }
}

TEST(CoordTrans, BeamToEnuToBeamRoundTrip)
{
    struct Attitude {
        double heading, pitch, roll;
        bool down;
    };
    const Attitude attitudes[] = {
        {0, 0, 0, false}, {123.4, 3.5, -7.25, false}, {359.9, -12, 15, true}, {45, 0, 0, true}, {270, 20, 5, false},
    };
    const std::array<double, 4> input = {0.123, -0.456, 0.789, -0.321};
    for (int beams : {2, 3, 4}) {
        // Counts as the head configuration stores them.
        std::vector<std::int16_t> counts;
        // The largest element, 2 / (3 sin 25) = 1.577, becomes 6461 counts and fits 16 bits.
        // Rounding shifts the geometry a little, but both directions start from the same counts,
        // so the round trip still closes to 1e-9.
        for (double v : BeamMatrix(beams))
            counts.push_back(static_cast<std::int16_t>(std::lround(v * 4096)));
        for (const Attitude& a : attitudes) {
            CCoordTrans toEnu, toBeam, toXyz, xyzToEnu, enuToXyz, xyzToBeam;
            ASSERT_TRUE(toEnu.SetMatrixFromCounts(kCoordBeam, kCoordEnu, counts, a.down, beams));
            ASSERT_TRUE(toBeam.SetMatrixFromCounts(kCoordEnu, kCoordBeam, counts, a.down, beams));
            ASSERT_TRUE(toXyz.SetMatrixFromCounts(kCoordBeam, kCoordXyz, counts, a.down, beams));
            ASSERT_TRUE(xyzToEnu.SetMatrixFromCounts(kCoordXyz, kCoordEnu, counts, a.down, beams));
            ASSERT_TRUE(enuToXyz.SetMatrixFromCounts(kCoordEnu, kCoordXyz, counts, a.down, beams));
            ASSERT_TRUE(xyzToBeam.SetMatrixFromCounts(kCoordXyz, kCoordBeam, counts, a.down, beams));
            for (CCoordTrans* t : {&toEnu, &toBeam, &toXyz, &xyzToEnu, &enuToXyz, &xyzToBeam})
                ASSERT_TRUE(t->SetAttitude(a.heading, a.pitch, a.roll)) << t->GetErrorText();

            std::array<double, 4> in{};
            for (int i = 0; i < beams; ++i)
                in[i] = input[i];
            const auto back = Apply(toBeam, Apply(toEnu, in));
            // The longer way passes through XYZ in both directions. It closes only if the mounting
            // is applied in the XYZ and ENU steps alike and left out of the beam steps.
            const auto viaXyz = Apply(xyzToBeam, Apply(enuToXyz, Apply(xyzToEnu, Apply(toXyz, in))));
            for (int i = 0; i < beams; ++i) {
                EXPECT_NEAR(back[i], in[i], 1e-9) << beams << " beams, heading " << a.heading;
                EXPECT_NEAR(viaXyz[i], in[i], 1e-9) << beams << " beams via XYZ, heading " << a.heading;
            }
        }
    }
}

TEST(CoordTrans, FourBeamFlagStaysOnceSet)
{
    CCoordTrans t;
    ASSERT_TRUE(t.SetMatrix(kCoordXyz, kCoordEnu, kIdentity4, false, 4));
    ASSERT_TRUE(t.SetMatrix(kCoordXyz, kCoordEnu, kIdentity3, false, 3));
    // The flag says that a four-beam matrix was set at some time, not that the present one has
    // four beams.
    EXPECT_TRUE(t.IsFourBeam());
}

TEST(CoordTrans, TransformRefusesShortArrays)
{
    CCoordTrans t;
    ASSERT_TRUE(t.SetMatrix(kCoordBeam, kCoordXyz, kIdentity3, false, 3));
    // Two elements cannot feed a three-beam matrix; the call answers with false and an error text
    // and throws nothing.
    std::array<double, 2> small{};
    std::array<double, 4> out{};
    EXPECT_FALSE(t.Transform(small, out));
    EXPECT_EQ(t.GetErrorText(), "Matrix index out of range!");
}

} // namespace
