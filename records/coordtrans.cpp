/*
 * Builds a single matrix that takes a velocity from one coordinate system to another and applies
 * it to vectors. SetMatrix loads the beam matrix and the two system codes and then builds for zero
 * attitude; SetAttitude rebuilds the applied matrix m_ when attitude or mounting changes;
 * Transform multiplies by m_ and nothing else. SetMatrix therefore comes first, and SetAttitude
 * must run before the vectors of a record are transformed. Matrix errors are caught in both
 * setters and kept as error text.
 */
#include "records/coordtrans.h"

#include <array>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Coordinate-system codes.
constexpr std::int32_t kEnu = 0;
constexpr std::int32_t kXyz = 1;
constexpr std::int32_t kBeam = 2;

bool IsCoordinateCode(std::int32_t code) noexcept
{
    return code >= kEnu && code <= kBeam;
}

bool IsBeamCount(std::int32_t beams) noexcept
{
    return beams >= 2 && beams <= 4;
}

} // namespace

CCoordTrans::CCoordTrans()
    : h_(6, 6), p_(6, 6), w_(6, 6), inv_(6, 6), e_(6, 6), m_(6, 6), in_(6, 6), out_(6, 6), t_(6, 6), tDown_(6, 6)
{
    m_.Resize(3, 3);
    t_.Resize(3, 3);
    tDown_.Resize(3, 3);
    h_.Resize(3, 3);
    p_.Resize(3, 3);
    w_.Resize(3, 3);
    inv_.Resize(3, 3);
    e_.Resize(4, 4);
    in_.Resize(3, 1);
    out_.Resize(3, 1);
}

bool CCoordTrans::SetMatrixFromCounts(std::int32_t source, std::int32_t target, std::span<const std::int16_t> counts,
                                      bool downLooking, std::int32_t beams)
{
    if (!IsBeamCount(beams))
        return false;
    const auto n = static_cast<std::size_t>(beams * beams);
    if (counts.size() < n)
        return false;
    std::array<double, 16> values{};
    for (std::size_t i = 0; i < n; ++i)
        values[i] = counts[i] / 4096.0;
    // A count of 4096 stands for 1.0, so -2048 becomes -0.5. The beam check above limits n to 16,
    // the size of the array.
    return SetMatrix(source, target, std::span<const double>(values.data(), n), downLooking, beams);
}

bool CCoordTrans::SetMatrix(std::int32_t source, std::int32_t target, std::span<const double> values,
                            bool downLooking, std::int32_t beams)
{
    if (!IsBeamCount(beams))
        return false;
    const auto b = static_cast<std::size_t>(beams);
    if (values.size() < b * b)
        return false;
    try {
        beams_ = beams;
        source_ = source;
        target_ = target;
        m_.Resize(b, b);
        t_.Resize(b, b);
        tDown_.Resize(b, b);
        w_.Resize(b, b);
        h_.Resize(3, 3);
        p_.Resize(3, 3);
        in_.Resize(b, 1);
        out_.Resize(b, 1);
        m_.SetIdentity();
        for (std::size_t r = 0; r < b; ++r) {
            for (std::size_t c = 0; c < b; ++c) {
                t_.At(r, c) = values[r * b + c];
                // Turning the head over about its x axis keeps x and reverses the other
                // components, hence the sign change from the second row on.
                tDown_.At(r, c) = r == 0 ? values[r * b + c] : -values[r * b + c];
            }
        }
        downLooking_ = downLooking;
        // The flag is not cleared when a smaller matrix is loaded later, so ExpandFourBeams tests
        // the beam count as well.
        if (beams == 4)
            fourBeam_ = true;
    } catch (const math::matrix_error& e) {
        errorText_ = e.what();
        return false;
    }
    // The new matrix makes the cached result stale even for an equal attitude; without this line
    // SetAttitude could return early and keep the old m_.
    attitudeValid_ = false;
    SetAttitude(0.0, 0.0, 0.0);
    return true;
}

void CCoordTrans::BuildAttitude(double heading, double pitch, double roll)
{
    // These are the exact cosine and sine of -90 degrees. Computing them would leave a tiny
    // nonzero cosine that mixes the horizontal components at heading 0.
    double ch = 0.0;
    double sh = -1.0;
    if (heading != 0.0) {
        // x points north at heading 0, hence the quarter turn.
        const double h = (heading - 90.0) / kDegreesPerRadian;
        ch = std::cos(h);
        sh = std::sin(h);
    }
    // At heading 0 the x axis maps to (0, 1, 0), which is north; at heading 90 the angle is 0 and
    // the matrix is the identity, so x points east.
    h_.Resize(3, 3);
    h_.At(0, 0) = ch;
    h_.At(0, 1) = sh;
    h_.At(0, 2) = 0.0;
    h_.At(1, 0) = -sh;
    h_.At(1, 1) = ch;
    h_.At(1, 2) = 0.0;
    h_.At(2, 0) = 0.0;
    h_.At(2, 1) = 0.0;
    h_.At(2, 2) = 1.0;

    const double cp = std::cos(pitch / kDegreesPerRadian);
    const double sp = std::sin(pitch / kDegreesPerRadian);
    const double cr = std::cos(roll / kDegreesPerRadian);
    const double sr = std::sin(roll / kDegreesPerRadian);
    p_.Resize(3, 3);
    p_.At(0, 0) = cp;
    p_.At(0, 1) = -sp * sr;
    p_.At(0, 2) = -cr * sp;
    p_.At(1, 0) = 0.0;
    p_.At(1, 1) = cr;
    p_.At(1, 2) = -sr;
    p_.At(2, 0) = sp;
    p_.At(2, 1) = sr * cp;
    p_.At(2, 2) = cr * cp;

    w_ = h_;
    w_ *= p_;
    // For four beams the 3 x 3 product has to become 4 x 4 here, because SetAttitude goes on to
    // multiply it by a beam matrix of that size.
    ExpandFourBeams();
}

// The two vertical beams of a four-beam head give two separate vertical
// estimates; the horizontal rows share the vertical term between them.
void CCoordTrans::ExpandFourBeams()
{
    // The copy is needed because w_ is resized on the way to its new contents.
    const Matrix product = w_; // 3 x 3
    const auto b = static_cast<std::size_t>(beams_);
    w_.Resize(b, b);
    if (!fourBeam_ || beams_ != 4)
        return;
    e_.Resize(4, 4);
    for (std::size_t r = 0; r < 2; ++r) {
        e_.At(r, 0) = product.At(r, 0);
        e_.At(r, 1) = product.At(r, 1);
        // A vertical term of 0.2 becomes 0.1 and 0.1. When both vertical estimates agree, their
        // sum contributes the same as in the three-beam case.
        e_.At(r, 2) = product.At(r, 2) / 2.0;
        e_.At(r, 3) = product.At(r, 2) / 2.0;
    }
    // The last two output rows share the horizontal terms, but each takes its own vertical
    // estimate and has 0 for the other.
    e_.At(2, 0) = product.At(2, 0);
    e_.At(2, 1) = product.At(2, 1);
    e_.At(2, 2) = product.At(2, 2);
    e_.At(2, 3) = 0.0;
    e_.At(3, 0) = product.At(2, 0);
    e_.At(3, 1) = product.At(2, 1);
    e_.At(3, 2) = 0.0;
    e_.At(3, 3) = product.At(2, 2);
    w_ = e_;
}

// Flipping these columns reverses every XYZ component except x before the rotation. It serves the
// conversions between XYZ and ENU; those between BEAM and ENU use tDown_, which already contains
// the flip.
void CCoordTrans::NegateDownLookingColumns()
{
    if (!downLooking_)
        return;
    for (std::size_t r = 0; r < w_.Rows(); ++r)
        for (std::size_t c = 1; c < w_.Cols(); ++c)
            w_.At(r, c) = -w_.At(r, c);
}

bool CCoordTrans::SetAttitude(double heading, double pitch, double roll)
{
    // Records in a row mostly share their attitude: the matrix is built once
    // for it.
    if (attitudeValid_ && heading == heading_ && pitch == pitch_ && roll == roll_ &&
        downLooking_ == attitudeDownLooking_)
        return true;
    // Cleared before the build, so that after an exception the next call with the same attitude
    // tries again.
    attitudeValid_ = false;
    try {
        const auto b = static_cast<std::size_t>(beams_);
        // Equal or unknown codes are not an error: the velocities pass through an identity matrix.
        if (source_ == target_ || !IsCoordinateCode(source_) || !IsCoordinateCode(target_)) {
            m_.Resize(b, b);
            m_.SetIdentity();
        } else if (source_ == kBeam && target_ == kXyz) {
            m_ = t_; // the down-looking flag does not apply here
        } else if (source_ == kBeam && target_ == kEnu) {
            BuildAttitude(heading, pitch, roll);
            w_ *= downLooking_ ? tDown_ : t_;
            m_ = w_;
        } else if (source_ == kXyz && target_ == kBeam) {
            t_.Inverse(inv_);
            m_ = inv_;
        } else if (source_ == kXyz && target_ == kEnu) {
            BuildAttitude(heading, pitch, roll);
            NegateDownLookingColumns();
            m_ = w_;
        } else if (source_ == kEnu && target_ == kXyz) {
            BuildAttitude(heading, pitch, roll);
            NegateDownLookingColumns();
            // The inverse covers rotation and mounting together, so this undoes exactly what the
            // XYZ to ENU branch builds.
            w_.Inverse(inv_);
            m_ = inv_;
        } else { // ENU to BEAM
            BuildAttitude(heading, pitch, roll);
            w_ *= downLooking_ ? tDown_ : t_;
            w_.Inverse(inv_);
            m_ = inv_;
        }
    } catch (const math::matrix_error& e) {
        errorText_ = e.what();
        return false;
    }
    heading_ = heading;
    pitch_ = pitch;
    roll_ = roll;
    attitudeDownLooking_ = downLooking_;
    attitudeValid_ = true;
    return true;
}

bool CCoordTrans::Transform(std::span<const double> input, std::span<double> output)
{
    // Once per cell and record: no temporaries.
    const std::size_t rows = m_.Rows();
    const std::size_t cols = m_.Cols();
    if (input.size() < cols || output.size() < rows) {
        errorText_ = math::kIndexOutOfRange;
        return false;
    }
    // Each sum starts at 0.0 and adds the products in column order, so a
    // zero velocity stays +0.
    const double* const m = m_.Data();
    if (Transform3(input.data(), output.data()))
        return true;
    // The results are collected first and copied afterwards, so `output` may be the same memory as
    // `input`. A loaded matrix has at most four rows, which fits the buffer.
    double result[8] = {};
    for (std::size_t r = 0; r < rows && r < std::size(result); ++r) {
        const double* const row = m + r * cols;
        double sum = 0.0;
        for (std::size_t k = 0; k < cols; ++k)
            sum += row[k] * input[k];
        result[r] = sum;
    }
    for (std::size_t r = 0; r < rows && r < std::size(result); ++r)
        output[r] = result[r];
    return true;
}
