/*
 * Keeps each matrix in the front of a fixed 36-element array, packed row by row, so element (r, c)
 * sits at r * cols + c. Changing the column count therefore shifts the rows. New sizes are checked
 * before any element is written; products, resizes and inverses are built aside and copied over at
 * the end.
 */
#include "records/matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

void CheckElementCount(std::size_t rows, std::size_t cols)
{
    // Dividing avoids overflow in rows * cols: 5 columns allow 36 / 5 = 7 rows. Zero columns pass
    // with any row count.
    if (cols != 0 && rows > Matrix::kMaxElements / cols)
        throw math::matrix_error(math::kIndexOutOfRange);
}

} // namespace

Matrix::Matrix(std::size_t rows, std::size_t cols) : rows_(rows), cols_(cols)
{
    CheckElementCount(rows, cols);
    std::fill_n(data_.begin(), rows * cols, 0.0);
}

Matrix::Matrix(const Matrix& other) noexcept : rows_(other.rows_), cols_(other.cols_)
{
    // No size check is needed: the source already fits. Its unused elements may be uninitialised.
    std::copy_n(other.data_.begin(), rows_ * cols_, data_.begin());
}

Matrix& Matrix::operator=(const Matrix& other) noexcept
{
    rows_ = other.rows_;
    cols_ = other.cols_;
    std::copy_n(other.data_.begin(), rows_ * cols_, data_.begin());
    return *this;
}

void Matrix::ThrowIndexOutOfRange()
{
    throw math::matrix_error(math::kIndexOutOfRange);
}

Matrix& Matrix::operator*=(const Matrix& other)
{
    if (cols_ != other.rows_)
        throw math::matrix_error(math::kInconsistentSizes);
    // A separate product keeps both operands readable, so x *= x works. If its size exceeds 36
    // elements the constructor throws and this matrix is unchanged.
    Matrix product(rows_, other.cols_);
    for (std::size_t r = 0; r < rows_; ++r) {
        for (std::size_t c = 0; c < other.cols_; ++c) {
            double sum = 0.0;
            for (std::size_t k = 0; k < cols_; ++k)
                sum += data_[r * cols_ + k] * other.data_[k * other.cols_ + c];
            product.data_[r * product.cols_ + c] = sum;
        }
    }
    *this = product;
    return *this;
}

void Matrix::SetIdentity()
{
    // A 3 x 5 matrix becomes 3 x 3, so the capacity cannot be exceeded.
    const std::size_t n = std::min(rows_, cols_);
    rows_ = n;
    cols_ = n;
    std::fill_n(data_.begin(), n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        data_[i * n + i] = 1.0;
}

void Matrix::Resize(std::size_t rows, std::size_t cols)
{
    if (rows == rows_ && cols == cols_)
        return;
    CheckElementCount(rows, cols);
    // Rows are copied one by one since the stride changes: growing 2 x 2 to 3 x 3 moves element
    // (1, 0) from index 2 to 3.
    std::array<double, kMaxElements> fresh{};
    const std::size_t keepRows = std::min(rows, rows_);
    const std::size_t keepCols = std::min(cols, cols_);
    for (std::size_t r = 0; r < keepRows; ++r)
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(r * cols_), keepCols,
                    fresh.begin() + static_cast<std::ptrdiff_t>(r * cols));
    rows_ = rows;
    cols_ = cols;
    data_ = fresh;
}

void Matrix::Inverse(Matrix& result) const
{
    if (rows_ != cols_)
        throw math::matrix_error(math::kNonSquareInversion);
    const std::size_t n = rows_;
    // The row operations that reduce a to the identity turn inv into the inverse. Working on
    // copies lets result be this matrix itself.
    Matrix a(*this);
    Matrix inv(n, n);
    inv.SetIdentity();
    auto row = [n](Matrix& m, std::size_t r) { return m.data_.begin() + static_cast<std::ptrdiff_t>(r * n); };

    for (std::size_t i = 0; i < n; ++i) {
        // Largest magnitude at or below the diagonal; the first on ties.
        std::size_t pivotRow = i;
        double best = std::fabs(a.data_[i * n + i]);
        for (std::size_t r = i + 1; r < n; ++r) {
            const double v = std::fabs(a.data_[r * n + i]);
            if (v > best) {
                best = v;
                pivotRow = r;
            }
        }
        if (best == 0.0)
            throw math::matrix_error(math::kSingularInversion);
        if (pivotRow != i) {
            std::swap_ranges(row(a, i), row(a, i) + static_cast<std::ptrdiff_t>(n), row(a, pivotRow));
            std::swap_ranges(row(inv, i), row(inv, i) + static_cast<std::ptrdiff_t>(n), row(inv, pivotRow));
        }
        // Saved first, as the loop overwrites this element.
        const double pivot = a.data_[i * n + i];
        for (std::size_t c = 0; c < n; ++c) {
            a.data_[i * n + c] /= pivot;
            inv.data_[i * n + c] /= pivot;
        }
        // Clearing the column above the diagonal as well makes back substitution unnecessary.
        for (std::size_t r = 0; r < n; ++r) {
            if (r == i)
                continue;
            const double f = a.data_[r * n + i];
            for (std::size_t c = 0; c < n; ++c) {
                a.data_[r * n + c] -= f * a.data_[i * n + c];
                inv.data_[r * n + c] -= f * inv.data_[i * n + c];
            }
        }
    }
    result = inv;
}
