/*
 * Decodes inertial records into plain fields and rotates a velocity with the orientation they
 * carry. Decode makes its checks before the first store, then reads fixed offsets chosen by
 * sub-kind. Transform uses only the last three triples, which sub-kinds 195 and 204 fill, so one
 * of these must be decoded first.
 */
#include "records/insdata.h"

#include "format/qmrecord.h"
#include "records/matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr float kStandardGravity = 9.80665f; // m/s^2 per g

// A computed value as float; values beyond the float range become infinite.
float ToFloat(double v) noexcept
{
    // Casting an out-of-range double to float is undefined, so the range is tested first; NaN
    // fails both tests and stays NaN.
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (v > kMax)
        return std::numeric_limits<float>::infinity();
    if (v < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

bool InnerSumMatches(fw::Bytes rec, std::size_t count, std::size_t sumOffset)
{
    return ComputeByteChecksum(rec.subspan(5, count)) == fw::U16(rec, sumOffset);
}

void ReadTriples(fw::Bytes rec, std::size_t offset, int count, float (*triples)[3])
{
    // Triples lie 12 bytes apart: component 1 of triple 2 is 4 * (3 * 2 + 1) = 28 bytes past
    // offset.
    for (int t = 0; t < count; ++t)
        for (int i = 0; i < 3; ++i)
            triples[t][i] = fw::F32(rec, offset + 4 * static_cast<std::size_t>(3 * t + i));
}

void ReadAccelerations(fw::Bytes rec, std::size_t offset, float* acceleration)
{
    for (std::size_t i = 0; i < 3; ++i)
        acceleration[i] = fw::F32(rec, offset + 4 * i) * kStandardGravity;
}

} // namespace

bool CINSData::Decode(const fw::SYSTEMTIME* t, fw::Bytes record)
{
    if (!QmRecord::IsValid(record) || record[QmRecord::kIdOffset] != kQmInertial)
        return false;
    const int size = QmRecord::GetSize(record);
    const fw::Bytes rec = record.first(static_cast<std::size_t>(size));
    if (rec.size() < 6)
        return false;
    const int subKind = rec[5];
    if (size < GetImuRecordSize(subKind))
        return false;
    if ((subKind == kSixTriples && !InnerSumMatches(rec, 76, 82)) ||
        ((subKind == kThreeTriples || subKind == kAcceleration) && !InnerSumMatches(rec, 40, 46)))
        return false;

    if (t != nullptr) {
        time = *t;
        secondTime = *t;
    }
    // Fields outside the record's sub-kind keep their earlier values: sub-kind 210 fills triples 0
    // to 2 and leaves the orientation matrix alone.
    recordByte4 = rec[4];
    switch (subKind) {
    case kOrientation:
        value8 = fw::U64(rec, 6);
        value32 = fw::I32(rec, 14);
        ReadAccelerations(rec, 18, acceleration);
        ReadTriples(rec, 30, 3, triples + 3);
        insStatus = fw::I32(rec, 66);
        break;
    case kSixTriples:
        ReadTriples(rec, 6, 6, triples);
        insStatus = fw::I32(rec, 78);
        break;
    case kThreeTriples:
        ReadTriples(rec, 6, 3, triples);
        insStatus = fw::I32(rec, 42);
        break;
    case kAcceleration:
        value8 = fw::U64(rec, 6);
        value32 = fw::I32(rec, 14);
        ReadAccelerations(rec, 18, acceleration);
        value8b = fw::U64(rec, 30);
        value32b = fw::I32(rec, 38);
        insStatus = fw::I32(rec, 42);
        break;
    default:
        break;
    }
    decoded = 1;
    return true;
}

bool CINSData::Transform(const double velocity[3], float rotated[3], double& outHeading, double& outPitch,
                         double& outRoll)
{
    Matrix m(3, 3);
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            m.At(r, c) = static_cast<double>(triples[3 + r][c]);
    // The unit's axes against the instrument's: A before, B after.
    Matrix a(3, 3);
    // A swaps rows 0 and 2 and negates the new row 0; B swaps columns 0 and 1 and negates column
    // 2. Thus d(0,2) is m(2,2), both signs cancelling.
    a.At(0, 2) = -1.0;
    a.At(1, 1) = 1.0;
    a.At(2, 0) = 1.0;
    Matrix b(3, 3);
    b.At(0, 1) = 1.0;
    b.At(1, 0) = 1.0;
    b.At(2, 2) = -1.0;
    const Matrix d = a * m * b;

    // Index j runs down a column, so this applies the transpose of d, which for a rotation is its
    // inverse.
    for (std::size_t i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < 3; ++j)
            sum += d.At(j, i) * velocity[j];
        rotatedVelocity[i] = sum;
        rotated[i] = ToFloat(sum);
    }
    // Two zeros give 0 whatever their signs; plain atan2(0, -0) would give pi.
    const auto angle = [](double y, double x) { return y == 0.0 && x == 0.0 ? 0.0 : std::atan2(y, x); };
    // Turns a counterclockwise angle into a clockwise heading: 180 gives 90 - 180 = -90, and
    // adding 360 makes it 270.
    heading = 90.0 - angle(d.At(0, 1), d.At(0, 0)) * kDegreesPerRadian;
    heading = std::fmod(heading, 360.0);
    if (heading < 0.0)
        heading += 360.0;
    // Rounding can push the element just past 1, where asin gives NaN.
    pitch = std::asin(std::clamp(d.At(0, 2), -1.0, 1.0)) * kDegreesPerRadian;
    roll = angle(d.At(1, 2), d.At(2, 2)) * kDegreesPerRadian;
    outHeading = heading;
    outPitch = pitch;
    outRoll = roll;
    return true;
}
