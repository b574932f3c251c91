// A small dense matrix of doubles for the coordinate transforms and the
// inertial rotation, at most 6 x 6. Plain value semantics: copies are
// independent (the results are those of a shared copy-on-write
// representation). The elements live inside the object: the transforms run
// once per record and cell and never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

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
    // Rows x cols of at most this many elements.
    static constexpr std::size_t kMaxElements = 36;

    // Contents are zero after construction. More than kMaxElements elements
    // throw math::matrix_error (index out of range).
    Matrix() = default;
    Matrix(std::size_t rows, std::size_t cols);
    // Copies carry the elements in use only.
    Matrix(const Matrix& other) noexcept;
    Matrix& operator=(const Matrix& other) noexcept;

    std::size_t Rows() const noexcept { return rows_; }
    std::size_t Cols() const noexcept { return cols_; }

    // Bounds-checked element access; throws math::matrix_error.
    double& At(std::size_t row, std::size_t col) { return data_[Index(row, col)]; }
    double At(std::size_t row, std::size_t col) const { return data_[Index(row, col)]; }

    // The elements in use, row-major (Rows() x Cols() of them).
    const double* Data() const noexcept { return data_.data(); }

    // this = this x other; this.Cols() must equal other.Rows().
    Matrix& operator*=(const Matrix& other);
    friend Matrix operator*(Matrix a, const Matrix& b) { return a *= b; }

    // Square of side min(rows, cols), set to the identity.
    void SetIdentity();

    // New size; the overlapping top-left block is kept, everything beyond the
    // previous size is 0. More than kMaxElements elements throw like the
    // constructor.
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
    // Row-major, rows_ x cols_ in use; the elements beyond are not read.
    std::array<double, kMaxElements> data_;
};
