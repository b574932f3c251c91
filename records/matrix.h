// A small dense matrix of doubles for the coordinate transforms and the
// inertial rotation. Plain value semantics: copies are independent (the
// results are those of a shared copy-on-write representation).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace math {

// Every matrix failure. The texts are shown to the user by the conversion.
class matrix_error : public std::logic_error {
public:
    explicit matrix_error(const std::string& what) : std::logic_error(what) {}
    explicit matrix_error(const char* what) : std::logic_error(what) {}
};

inline constexpr const char* kIndexOutOfRange = "Matrix index out of range!";
inline constexpr const char* kInconsistentSizes = "Inconsistent matrix sizes in multiplication!";
inline constexpr const char* kNonSquareInversion = "Inversion of a non-square matrix";
inline constexpr const char* kSingularInversion = "Inversion of a singular matrix";

} // namespace math

class Matrix {
public:
    // Contents are zero after construction.
    Matrix() = default;
    Matrix(std::size_t rows, std::size_t cols);

    std::size_t Rows() const noexcept { return rows_; }
    std::size_t Cols() const noexcept { return cols_; }

    // Bounds-checked element access; throws math::matrix_error.
    double& At(std::size_t row, std::size_t col) { return data_[Index(row, col)]; }
    double At(std::size_t row, std::size_t col) const { return data_[Index(row, col)]; }

    // this = this x other; this.Cols() must equal other.Rows().
    Matrix& operator*=(const Matrix& other);
    friend Matrix operator*(Matrix a, const Matrix& b) { return a *= b; }

    // Square of side min(rows, cols), set to the identity.
    void SetIdentity();

    // New size; the overlapping top-left block is kept, everything beyond the
    // previous size is 0.
    void Resize(std::size_t rows, std::size_t cols);

    // Gauss-Jordan elimination with partial pivoting into `result`. Throws
    // for a non-square or singular matrix; `result` is then unspecified.
    void Inverse(Matrix& result) const;

private:
    std::size_t Index(std::size_t row, std::size_t col) const
    {
        if (row >= rows_ || col >= cols_)
            ThrowIndexOutOfRange();
        return row * cols_ + col;
    }
    [[noreturn]] static void ThrowIndexOutOfRange();

    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::vector<double> data_; // row-major, rows_ x cols_
};
