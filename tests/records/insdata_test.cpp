/*
 * Builds inertial records from chosen values, passes them to CINSData::Decode and compares the
 * decoded members with the input. Transform is tested on objects that have decoded a record first,
 * because it turns the caller's velocity by the matrix taken from that record. The remaining tests
 * feed damaged, short or unfamiliar records and check which of them are refused and what a refusal
 * leaves in the object.
 */
#include "records/insdata.h"

#include "format/qmrecord.h"
#include "testdata/recordbuilder.h"
#include "testdata/sensorrecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testdata::InertialValues;

// Callers pass temporary vectors here; those live until the end of the full expression, so the
// bytes stay valid during a Decode call but should not be kept beyond it.
fw::Bytes B(const std::vector<std::uint8_t>& v)
{
    return fw::Bytes(v.data(), v.size());
}

const fw::SYSTEMTIME kCaller = testdata::MakeTime(2022, 8, 1, 12, 0, 0, 125);

TEST(InsDataTest, OrientationRecord)
{
    InertialValues v;
    v.acceleration = {0.5f, -0.25f, 1.0f};
    // The nine values are listed row by row and land in triples 3 to 5: element 1 is
    // triples[3][1], element 3 is triples[4][0] and element 8 is triples[5][2].
    v.orientation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    CINSData ins;
    ASSERT_TRUE(ins.Decode(&kCaller, B(testdata::InertialRecord(v))));
    EXPECT_EQ(ins.time, kCaller);
    EXPECT_EQ(ins.secondTime, kCaller);
    EXPECT_EQ(ins.recordByte4, 7);
    EXPECT_EQ(ins.value8, v.value8);
    EXPECT_EQ(ins.value32, -5);
    // The record holds acceleration in units of standard gravity and Decode converts it to m/s²,
    // so 0.5 becomes 4.903325.
    EXPECT_FLOAT_EQ(ins.acceleration[0], 0.5f * 9.80665f);
    EXPECT_FLOAT_EQ(ins.acceleration[1], -0.25f * 9.80665f);
    EXPECT_FLOAT_EQ(ins.acceleration[2], 9.80665f);
    EXPECT_EQ(ins.triples[3][1], 1.0f);
    EXPECT_EQ(ins.triples[4][0], -1.0f);
    EXPECT_EQ(ins.triples[5][2], 1.0f);
    EXPECT_EQ(ins.insStatus, 0x55);
    EXPECT_EQ(ins.decoded, 1);
}

TEST(InsDataTest, IdentityOrientationRotation)
{
    CINSData ins;
    ASSERT_TRUE(ins.Decode(nullptr, B(testdata::InertialRecord(InertialValues{}))));
    // D = A x I x B = [[0,0,1],[1,0,0],[0,1,0]]; the velocity turns by D'.
    const double v[3] = {1.0, 2.0, 3.0};
    float out[3] = {};
    double heading = -1, pitch = -1, roll = -1;
    // Turning by D' takes sums down the columns of D: column 0 has its one in row 1 and picks v[1]
    // = 2, column 1 picks v[2] = 3 and column 2 picks v[0] = 1.
    ASSERT_TRUE(ins.Transform(v, out, heading, pitch, roll));
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 3.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_DOUBLE_EQ(ins.rotatedVelocity[0], 2.0);
    // Row 0 of D is (0, 0, 1), so the forward axis is vertical: pitch is 90, and the heading has
    // no horizontal part to go by and comes out as 90 - atan2(0, 0) = 90.
    EXPECT_NEAR(heading, 90.0, 1e-12);
    EXPECT_NEAR(pitch, 90.0, 1e-12);
    EXPECT_EQ(roll, 0.0);
    EXPECT_EQ(ins.heading, heading);
}

TEST(InsDataTest, HeadingStaysWithinACircle)
{
    // Row 0 of D = A M B is (-m21, -m20, m22) of the third row of M.
    const struct {
        float m20, m21;
        // Heading is 90 minus the angle of the first two terms of row 0. In the first case these
        // are (-0.8, 0.6) at 143.13 degrees, giving -53.13, which has to wrap to 306.87. In the
        // second they are (0.8, -0.6) at -36.87, giving 126.87 with no wrap.
        double heading;
    } cases[] = {{-0.6f, 0.8f, 360.0 + 90.0 - 143.13010235415598}, {0.6f, -0.8f, 90.0 + 36.86989764584402}};
    for (const auto& c : cases) {
        InertialValues v;
        v.orientation = {1, 0, 0, 0, 1, 0, c.m20, c.m21, 0};
        CINSData ins;
        ASSERT_TRUE(ins.Decode(nullptr, B(testdata::InertialRecord(v))));
        const double vel[3] = {0, 0, 0};
        float out[3];
        double h, p, r;
        ins.Transform(vel, out, h, p, r);
        // The tolerance is wider than in the identity test because 0.6f and 0.8f are rounded
        // floats.
        EXPECT_NEAR(h, c.heading, 1e-5);
        EXPECT_GE(h, 0.0);
        EXPECT_LT(h, 360.0);
    }
}

TEST(InsDataTest, SubKindsWithInnerSums)
{
    InertialValues v;
    // Each value encodes its own position, so a misplaced triple shows at once: 52 is triple 5,
    // element 2.
    for (std::size_t t = 0; t < 6; ++t)
        for (std::size_t i = 0; i < 3; ++i)
            v.triples[t][i] = static_cast<float>(t * 10 + i);

    v.subKind = 204;
    CINSData ins;
    ASSERT_TRUE(ins.Decode(nullptr, B(testdata::InertialRecord(v))));
    EXPECT_EQ(ins.triples[5][2], 52.0f);
    EXPECT_EQ(ins.insStatus, 0x55);

    // A fresh object for each sub-kind, so a zero below means this decode did not write the
    // member. Sub-kind 210 carries only the first three triples: triples[3][0] stays 0 although
    // the input had 30 there.
    CINSData three;
    v.subKind = 210;
    v.status = 3;
    ASSERT_TRUE(three.Decode(nullptr, B(testdata::InertialRecord(v))));
    EXPECT_EQ(three.triples[2][1], 21.0f);
    EXPECT_EQ(three.triples[3][0], 0.0f);
    EXPECT_EQ(three.insStatus, 3);

    CINSData accel;
    v.subKind = 211;
    v.status = 4;
    ASSERT_TRUE(accel.Decode(nullptr, B(testdata::InertialRecord(v))));
    EXPECT_EQ(accel.value8b, v.value8b);
    EXPECT_EQ(accel.value32b, 99);
    EXPECT_FLOAT_EQ(accel.acceleration[2], 9.80665f);
    EXPECT_EQ(accel.insStatus, 4);
}

// Decode must check the inner sum before it stores anything. The second record differs from the
// first in both values and time, so a partial store would show in either expectation.
TEST(InsDataTest, WrongInnerSumLeavesTheValuesUnchanged)
{
    InertialValues v;
    v.subKind = 204;
    v.triples[0] = {1.0f, 2.0f, 3.0f};
    CINSData ins;
    ASSERT_TRUE(ins.Decode(&kCaller, B(testdata::InertialRecord(v))));
    v.triples[0] = {9.0f, 9.0f, 9.0f};
    v.badInnerSum = true;
    const fw::SYSTEMTIME later = testdata::MakeTime(2030, 1, 1);
    EXPECT_FALSE(ins.Decode(&later, B(testdata::InertialRecord(v))));
    EXPECT_EQ(ins.triples[0][0], 1.0f);
    EXPECT_EQ(ins.time, kCaller);
    for (int sub : {210, 211}) {
        v.subKind = static_cast<std::uint8_t>(sub);
        EXPECT_FALSE(ins.Decode(nullptr, B(testdata::InertialRecord(v)))) << sub;
    }
}

TEST(InsDataTest, RefusedRecords)
{
    CINSData ins;
    // Shorter than its sub-kind's size, with a matching checksum.
    for (int sub : {195, 204, 210, 211}) {
        InertialValues v;
        v.subKind = static_cast<std::uint8_t>(sub);
        const auto rec = testdata::RecordBuilder(0x71, GetImuRecordSize(sub) - 2).U8(5, v.subKind).Build();
        EXPECT_FALSE(ins.Decode(nullptr, B(rec))) << sub;
    }
    // Another id.
    EXPECT_FALSE(ins.Decode(nullptr, B(testdata::RecordBuilder(0x70, 72).U8(5, 195).Build())));
    // A damaged checksum.
    auto rec = testdata::InertialRecord(InertialValues{});
    // Flipping one bit without building the record again leaves the stored checksum out of step
    // with the content.
    rec[20] ^= 1;
    EXPECT_FALSE(ins.Decode(nullptr, B(rec)));
    EXPECT_EQ(ins.decoded, 0);
    // Cuts of a good record.
    const auto good = testdata::InertialRecord(InertialValues{});
    // Runs through each shorter length, starting with the empty record, so no length check may
    // depend on bytes beyond the cut.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ins.Decode(nullptr, B(cut))) << n;
    }
}

// An unfamiliar sub-kind is not an error: Decode returns true and sets decoded, but the values
// keep their initial zeros. Callers can't take decoded == 1 as proof that values were filled.
TEST(InsDataTest, UnknownSubKindOnlyMarksTheRecord)
{
    InertialValues v;
    v.subKind = 17;
    CINSData ins;
    ASSERT_TRUE(ins.Decode(nullptr, B(testdata::InertialRecord(v, 20))));
    EXPECT_EQ(ins.decoded, 1);
    EXPECT_EQ(ins.insStatus, 0);
    EXPECT_EQ(ins.value8, 0u);
}

TEST(InsDataTest, HugeOrientationDoesNotOverflowTheFloatVelocity)
{
    InertialValues v;
    // 3e38 is just below the largest float (about 3.4e38), so a product with 1e10 fits a double
    // but not a float.
    v.orientation = {3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f};
    CINSData ins;
    ASSERT_TRUE(ins.Decode(nullptr, B(testdata::InertialRecord(v))));
    const double vel[3] = {1e10, -1e10, 1e10};
    float out[3];
    double h, p, r;
    ins.Transform(vel, out, h, p, r);
    // Infinity is accepted here; only NaN fails. The pitch checks also fail on NaN, which an
    // arcsine argument outside -1 to 1 would give.
    EXPECT_TRUE(std::isinf(out[0]) || std::isfinite(out[0]));
    EXPECT_GE(p, -90.0);
    EXPECT_LE(p, 90.0);
}

} // namespace
