// Small dense linear algebra of the channel preparation.
#include "wavestate.h"

#include <cmath>
#include <utility>

namespace tmx {

void MultiplyMatrix3(const double a[3][3], const double b[3][3], double out[3][3])
{
    double r[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[i][j] = r[i][j];
    }
}

// Gauss-Jordan elimination with full pivoting on the n x n row-major matrix a
// (n <= kMaxChannels) with m right-hand columns in the n x m row-major b.
// Writes the inverse of a to inverse and the solution over b and returns 0;
// returns -1 and writes nothing when a is singular.
int SolveGaussJordan(double* a, int n, double* b, int m, double* inverse)
{
    constexpr int N = kMaxChannels;
    if (n < 1 || n > N || m < 0 || m > N)
        return -1;
    double w[N][N];
    double rhs[N][N];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            w[i][j] = a[i * n + j];
        for (int j = 0; j < m; ++j)
            rhs[i][j] = b[i * m + j];
    }
    int indxc[N], indxr[N], ipiv[N] = {};
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        int irow = -1, icol = -1;
        for (int j = 0; j < n; ++j) {
            if (ipiv[j] == 1)
                continue;
            for (int k = 0; k < n; ++k) {
                if (ipiv[k] == 0 && std::fabs(w[j][k]) >= big) {
                    big = std::fabs(w[j][k]);
                    irow = j;
                    icol = k;
                }
            }
        }
        if (icol < 0 || ++ipiv[icol] > 1)
            return -1;
        if (irow != icol) {
            for (int l = 0; l < n; ++l)
                std::swap(w[irow][l], w[icol][l]);
            for (int l = 0; l < m; ++l)
                std::swap(rhs[irow][l], rhs[icol][l]);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        if (w[icol][icol] == 0.0 || !std::isfinite(w[icol][icol]))
            return -1;
        const double pivinv = 1.0 / w[icol][icol];
        w[icol][icol] = 1.0;
        for (int l = 0; l < n; ++l)
            w[icol][l] *= pivinv;
        for (int l = 0; l < m; ++l)
            rhs[icol][l] *= pivinv;
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol)
                continue;
            const double dum = w[ll][icol];
            w[ll][icol] = 0.0;
            for (int l = 0; l < n; ++l)
                w[ll][l] -= w[icol][l] * dum;
            for (int l = 0; l < m; ++l)
                rhs[ll][l] -= rhs[icol][l] * dum;
        }
    }
    for (int l = n - 1; l >= 0; --l) {
        if (indxr[l] != indxc[l]) {
            for (int k = 0; k < n; ++k)
                std::swap(w[k][indxr[l]], w[k][indxc[l]]);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            inverse[i * n + j] = w[i][j];
        for (int j = 0; j < m; ++j)
            b[i * m + j] = rhs[i][j];
    }
    return 0;
}

} // namespace tmx

