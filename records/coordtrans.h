// Conversion of one velocity between the BEAM, XYZ and ENU coordinate systems
// for 2, 3 or 4 beams, with heading, pitch, roll and a down-looking mounting.
#pragma once

#include "records/matrix.h"

#include <cstdint>
#include <span>
#include <string>

class CCoordTrans {
public:
    CCoordTrans();
    virtual ~CCoordTrans() = default;
    CCoordTrans(const CCoordTrans&) = default;
    CCoordTrans& operator=(const CCoordTrans&) = default;

    // Beam-to-XYZ matrix in counts of 1/4096, row-major, beams x beams of them.
    bool SetMatrixFromCounts(std::int32_t source, std::int32_t target, std::span<const std::int16_t> counts,
                             bool downLooking, std::int32_t beams);
    // Beam-to-XYZ matrix, row-major, beams x beams values. False (and nothing
    // changed) unless beams is 2, 3 or 4 and enough values are given.
    bool SetMatrix(std::int32_t source, std::int32_t target, std::span<const double> values, bool downLooking,
                   std::int32_t beams);
    // Takes effect at the next SetAttitude.
    void SetDownLooking(bool downLooking) noexcept { downLooking_ = downLooking; }
    // Builds the applied matrix for this attitude (degrees); the matrix of
    // the same attitude and mounting as the last call is kept.
    bool SetAttitude(double heading, double pitch, double roll);
    // output = M x input, `beams` elements each.
    bool Transform(std::span<const double> input, std::span<double> output);
    // The same for the common 3 x 3 matrix, inline for the per-cell loops;
    // false (nothing written) for any other size.
    bool Transform3(const double* input, double* output) const noexcept
    {
        if (m_.Rows() != 3 || m_.Cols() != 3)
            return false;
        // Each sum starts at 0.0 and adds the products in column order, as
        // the general product does, so a zero velocity stays +0.
        const double* const m = m_.Data();
        const double x0 = input[0], x1 = input[1], x2 = input[2];
        const double r0 = 0.0 + m[0] * x0 + m[1] * x1 + m[2] * x2;
        const double r1 = 0.0 + m[3] * x0 + m[4] * x1 + m[5] * x2;
        const double r2 = 0.0 + m[6] * x0 + m[7] * x1 + m[8] * x2;
        output[0] = r0;
        output[1] = r1;
        output[2] = r2;
        return true;
    }

    const std::string& GetErrorText() const noexcept { return errorText_; }

    std::int32_t Beams() const noexcept { return beams_; }
    std::int32_t Source() const noexcept { return source_; }
    std::int32_t Target() const noexcept { return target_; }
    bool IsDownLooking() const noexcept { return downLooking_; }
    bool IsFourBeam() const noexcept { return fourBeam_; }
    // The matrix that Transform applies.
    const Matrix& GetTransform() const noexcept { return m_; }

private:
    void BuildAttitude(double heading, double pitch, double roll);
    void ExpandFourBeams();
    void NegateDownLookingColumns();

    Matrix h_;   // heading
    Matrix p_;   // pitch and roll
    Matrix w_;   // intermediate product
    Matrix inv_; // inverse of w_
    Matrix e_;   // four-beam expansion of w_
    Matrix m_;   // applied by Transform
    Matrix in_;  // input column
    Matrix out_; // output column
    std::int32_t beams_ = 3;
    std::int32_t source_ = 2;
    std::int32_t target_ = 2;
    bool downLooking_ = false;
    bool fourBeam_ = false; // set once a 4 x 4 beam matrix was loaded
    std::string errorText_;
    // The attitude m_ was built for, while attitudeValid_.
    bool attitudeValid_ = false;
    bool attitudeDownLooking_ = false;
    double heading_ = 0.0;
    double pitch_ = 0.0;
    double roll_ = 0.0;
    Matrix t_;     // beam to XYZ
    Matrix tDown_; // t_ with every row but the first negated
};
