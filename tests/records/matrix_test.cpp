/*
 * Checks the Matrix class through small matrices whose results can be worked out by hand, plus one
 * property test on random ones. FromRows builds the inputs and ErrorOf turns a thrown matrix_error
 * into its text, so that the exact messages can be compared. Products and SetIdentity can change
 * the shape of the object they are called on, which is why sizes are asserted before elements are
 * read.
 */
#include "records/matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Needs at least one row, since the column count comes from the first. A shorter later row leaves
// zeros at its end.
Matrix FromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    Matrix m(rows.size(), rows.begin()->size());
    std::size_t r = 0;
    for (const auto& row : rows) {
        std::size_t c = 0;
        for (double v : row)
            m.At(r, c++) = v;
        ++r;
    }
    return m;
}

// Returns an empty string when nothing is thrown, so a missing error fails the comparison. Other
// exception types pass through to the test framework.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const math::matrix_error& e) {
        return e.what();
    }
    return {};
}

TEST(Matrix, ContentsAreZeroAfterConstruction)
{
    Matrix m(4, 5);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 5; ++c)
            EXPECT_EQ(m.At(r, c), 0.0);
}

TEST(Matrix, ErrorsCarryTheirExactTexts)
{
    Matrix m(2, 3);
    // Index 2 equals the row count, the first value out of range; the next line does the same for
    // columns.
    EXPECT_EQ(ErrorOf([&] { m.At(2, 0); }), "Matrix index out of range!");
    EXPECT_EQ(ErrorOf([&] { m.At(0, 3); }), "Matrix index out of range!");
    EXPECT_EQ(ErrorOf([&] { m *= Matrix(2, 2); }), "Inconsistent matrix sizes in multiplication!");
    Matrix inv;
    EXPECT_EQ(ErrorOf([&] { m.Inverse(inv); }), "Inversion of a non-square matrix");
    // Row 1 is twice row 0. Such small integers stay exact in doubles, so the singularity is not
    // hidden by rounding.
    const Matrix singular = FromRows({{1, 2, 3}, {2, 4, 6}, {0, 1, 1}});
    EXPECT_EQ(ErrorOf([&] { singular.Inverse(inv); }), "Inversion of a singular matrix");
    EXPECT_EQ(ErrorOf([&] { Matrix(3, 3).Inverse(inv); }), "Inversion of a singular matrix");
    // The error type is a logic error.
    EXPECT_THROW(m.At(5, 5), std::logic_error);
}

TEST(Matrix, ProductReplacesThis)
{
    // The result is 2 x 2 while the left operand was 2 x 3, so the old elements must survive until
    // the sums are done: 1*1 + 2*0 + 3*1 = 4 needs the third column.
    Matrix a = FromRows({{1, 2, 3}, {4, 5, 6}});
    const Matrix b = FromRows({{1, 0}, {0, 1}, {1, 1}});
    a *= b;
    ASSERT_EQ(a.Rows(), 2u);
    ASSERT_EQ(a.Cols(), 2u);
    EXPECT_EQ(a.At(0, 0), 4);
    EXPECT_EQ(a.At(0, 1), 5);
    EXPECT_EQ(a.At(1, 0), 10);
    EXPECT_EQ(a.At(1, 1), 11);
}

TEST(Matrix, CopiesAreIndependent)
{
    Matrix a = FromRows({{1, 2}, {3, 4}});
    Matrix b = a;
    b.At(0, 0) = 9;
    EXPECT_EQ(a.At(0, 0), 1);
    EXPECT_EQ(b.At(0, 0), 9);
}

TEST(Matrix, SetIdentityMakesTheSmallerSideSquare)
{
    Matrix m = FromRows({{5, 5, 5}, {5, 5, 5}});
    m.SetIdentity();
    ASSERT_EQ(m.Rows(), 2u);
    ASSERT_EQ(m.Cols(), 2u);
    EXPECT_EQ(m.At(0, 0), 1);
    EXPECT_EQ(m.At(0, 1), 0);
    EXPECT_EQ(m.At(1, 0), 0);
    EXPECT_EQ(m.At(1, 1), 1);
}

TEST(Matrix, ResizeKeepsTheTopLeftAndZeroesTheRest)
{
    Matrix m = FromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Shrinking first matters: the 3, 6 and the last row are dropped here and must come back as
    // zeros, not old values, when the matrix grows.
    m.Resize(2, 2);
    m.Resize(4, 4);
    const double expected[4][4] = {{1, 2, 0, 0}, {4, 5, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(m.At(r, c), expected[r][c]) << r << "," << c;
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    // The fixed seed makes runs repeatable with a given standard library. A nearly singular draw
    // could miss the 1e-12 tolerance, so take care when changing the seed or range.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-2.0, 2.0);
    for (std::size_t n : {2u, 3u, 4u}) {
        Matrix m(n, n);
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c)
                m.At(r, c) = dist(gen);
        Matrix inv;
        m.Inverse(inv);
        // The product replaces its left operand, so it is formed in a copy of the inverse.
        Matrix p = inv;
        p *= m;
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c)
                EXPECT_NEAR(p.At(r, c), r == c ? 1.0 : 0.0, 1e-12);
    }
}

TEST(Matrix, InverseNeedsAPivotSwap)
{
    // A zero on the diagonal is handled by the row swap.
    const Matrix m = FromRows({{0, 1}, {1, 0}});
    Matrix inv;
    m.Inverse(inv);
    EXPECT_EQ(inv.At(0, 0), 0);
    EXPECT_EQ(inv.At(0, 1), 1);
    EXPECT_EQ(inv.At(1, 0), 1);
    EXPECT_EQ(inv.At(1, 1), 0);
}

} // namespace
