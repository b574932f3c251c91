// A transform keeps the matrix of its last attitude: the same attitude gives
// the same matrix as a fresh build, and every change that matters (attitude,
// mounting, the beam matrix) builds it again. Matrices hold at most 6 x 6.
#include "records/coordtrans.h"
#include "records/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int kCoordEnu = 0;
constexpr int kCoordXyz = 1;
constexpr int kCoordBeam = 2;

const std::array<double, 9> kBeams = {1.6484, -0.8242, -0.8242, 0.0, -1.4277, 1.4277, 0.3677, 0.3677, 0.3677};

// Flattens the current matrix row by row, so that two transforms can be compared with ==. The
// comparison is exact: a kept matrix has to hold the same values as a new one, not merely close
// ones.
std::vector<double> Elements(const CCoordTrans& t)
{
    const Matrix& m = t.GetTransform();
    std::vector<double> v;
    for (std::size_t r = 0; r < m.Rows(); ++r)
        for (std::size_t c = 0; c < m.Cols(); ++c)
            v.push_back(m.At(r, c));
    return v;
}

// The matrix a fresh transform builds for this attitude.
std::vector<double> Fresh(int source, int target, bool down, double h, double p, double r)
{
    CCoordTrans t;
    EXPECT_TRUE(t.SetMatrix(source, target, kBeams, down, 3));
    EXPECT_TRUE(t.SetAttitude(h, p, r));
    return Elements(t);
}

TEST(AttitudeCache, EveryStepGivesTheMatrixOfAFreshBuild)
{
    struct Step {
        double heading, pitch, roll;
        bool down;
    };
    // Step 2 repeats step 1; then heading, pitch, roll and mounting change one at a time, so a
    // cache that ignored one of them would show a stale matrix. The last step returns to the first
    // attitude after others have come between.
    const Step steps[] = {{10, 2, -3, false}, {10, 2, -3, false}, {11, 2, -3, false}, {11, 2.5, -3, false},
                          {11, 2.5, -1, false}, {11, 2.5, -1, true}, {11, 2.5, -1, true}, {11, 2.5, -1, false},
                          {0, 0, 0, false}, {10, 2, -3, false}};
    for (const auto& [source, target] : {std::pair{kCoordXyz, kCoordEnu}, std::pair{kCoordEnu, kCoordXyz},
                                         std::pair{kCoordBeam, kCoordEnu}, std::pair{kCoordEnu, kCoordBeam}}) {
        CCoordTrans t;
        ASSERT_TRUE(t.SetMatrix(source, target, kBeams, false, 3));
        for (const Step& s : steps) {
            // In the sixth step the attitude equals that of the fifth and the mounting alone
            // differs, so the new flag by itself has to lead to a new matrix.
            t.SetDownLooking(s.down);
            ASSERT_TRUE(t.SetAttitude(s.heading, s.pitch, s.roll));
            EXPECT_EQ(Elements(t), Fresh(source, target, s.down, s.heading, s.pitch, s.roll))
                << source << "->" << target << " heading " << s.heading << " down " << s.down;
        }
    }
}

TEST(AttitudeCache, ANewBeamMatrixIsUsedAtTheSameAttitude)
{
    CCoordTrans t;
    ASSERT_TRUE(t.SetMatrix(kCoordBeam, kCoordEnu, kBeams, false, 3));
    ASSERT_TRUE(t.SetAttitude(30, 1, 2));
    std::array<double, 9> other = kBeams;
    other[0] = 2.0;
    ASSERT_TRUE(t.SetMatrix(kCoordBeam, kCoordEnu, other, false, 3));
    // The angles are the same as before the second SetMatrix; a matrix kept by angles alone would
    // still be built from 1.6484 instead of 2.0.
    ASSERT_TRUE(t.SetAttitude(30, 1, 2));
    CCoordTrans fresh;
    ASSERT_TRUE(fresh.SetMatrix(kCoordBeam, kCoordEnu, other, false, 3));
    ASSERT_TRUE(fresh.SetAttitude(30, 1, 2));
    EXPECT_EQ(Elements(t), Elements(fresh));
}

TEST(AttitudeCache, MatricesHoldAtMostThirtySixElements)
{
    EXPECT_NO_THROW(Matrix(6, 6));
    EXPECT_NO_THROW(Matrix(36, 1));
    // The limit is on rows x columns: 36 x 1 fits although it has more than six rows, while 7 x 6
    // = 42 does not.
    EXPECT_THROW(Matrix(7, 6), math::matrix_error);
    Matrix m(2, 2);
    EXPECT_THROW(m.Resize(37, 1), math::matrix_error);
    // A refused Resize leaves the old size in place.
    EXPECT_EQ(m.Rows(), 2u);
    // A copy carries the elements in use.
    m.At(1, 1) = 5.0;
    const Matrix copy = m;
    EXPECT_EQ(copy.At(1, 1), 5.0);
    EXPECT_EQ(copy.At(0, 0), 0.0);
}

} // namespace
