// Flexible estimation: the linear solver of the fits and the covariance of a fitted model.
#include <cmath>
#include "platform/FailurePoints.h"

#include "estimation/QELEstLibrary.h"
#include "numeric/CheckedMath.h"

namespace qel {

// Asks the solver for the inverse of the matrix left by DerivativePass and accepts it only after
// testing it against a saved copy. A false result covers a parameter count outside 2 to 4, a
// cancelled run, a singular matrix, a failed test or an EMathError, and FitWork.Matrix may already
// have been overwritten by then.
bool FlexibleEngine::ComputeFlexibleCovariance()
{
    try {
        FailurePoint("covariance");
        const int N = FitWork.ParamCount;
        if (N < 2 || N > 4)
            return false;
        FitWork.SolveMode = 1;
        DerivativePass();
        // The solver works in place, so the product test below needs this copy. Indices start at
        // 1, hence size 5 for up to 4 parameters.
        double M0[5][5] = {};
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j)
                M0[i][j] = FitWork.Matrix[i][j];
        if (Cancelled())
            return false;
        SolveFitSystem();
        // SolveFitSystem reports a singular matrix by putting 1e300 on the whole diagonal, not
        // through a return value.
        bool allHuge = true;
        for (int i = 1; i <= N; ++i)
            allHuge = allHuge && FitWork.Matrix[i][i] > 1e290;
        if (allHuge)
            return false;
        for (int k = 1; k <= N; ++k) {
            double d = 0;
            for (int j = 1; j <= N; ++j)
                d += FitWork.Matrix[k][j] * M0[j][k];
            // Each diagonal element of inverse times original should be near 1. The negated form
            // also rejects NaN.
            if (!(d >= InverseCheckLow && d <= InverseCheckHigh))
                return false;
        }
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

void FlexibleEngine::SolveFitSystem()
{
    qel::SolveFitSystem(FitWork);
}

// Gaussian elimination with row exchanges on columns added to the right of Matrix: the gradient,
// or in mode 1 the identity. With N = 3, these are column 4 or columns 4 to 6.
void SolveFitSystem(FitWorkRecord& FitWork)
{
    auto& M = FitWork.Matrix;
    const int N = FitWork.ParamCount;
    const bool invert = FitWork.SolveMode == 1;
    const int cols = invert ? 2 * N : N + 1;
    for (int i = 1; i <= N; ++i) {
        FitWork.Step[i] = 0;
        if (!invert)
            M[i][N + 1] = FitWork.Gradient[i];
        else
            for (int k = 1; k <= N; ++k)
                M[i][N + k] = k == i ? 1 : 0;
    }
    for (int j = 1; j <= N - 1; ++j) {
        int p = j;
        double largest = 0;
        for (int r = j; r <= N; ++r)
            if (std::fabs(M[r][j]) > largest) {
                largest = std::fabs(M[r][j]);
                p = r;
            }
        if (p != j)
            for (int k = j; k <= cols; ++k)
                std::swap(M[j][k], M[p][k]);
        for (int r = j + 1; r <= N; ++r) {
            const double f = CheckedDiv(M[r][j], M[j][j]);
            for (int k = j; k <= cols; ++k)
                M[r][k] = Checked(M[r][k] - f * M[j][k]);
        }
    }
    bool singular = false;
    // Back substitution handles one right-hand column at a time, from the last row up.
    for (int c = N + 1; c <= cols && !singular; ++c) {
        try {
            if (M[N][N] == 0) {
                singular = true;
                break;
            }
            M[N][c] = CheckedDiv(M[N][c], M[N][N]);
            for (int r = N - 1; r >= 1; --r) {
                double s = M[r][c];
                for (int q = r + 1; q <= N; ++q)
                    s -= M[r][q] * M[q][c];
                M[r][c] = CheckedDiv(Checked(s), M[r][r]);
            }
        } catch (const EMathError&) {
            singular = true;
        }
    }
    if (singular) {
        for (int i = 1; i <= N; ++i)
            M[i][i] = 1e300;
        return;
    }
    if (!invert) {
        for (int i = 1; i <= N; ++i)
            FitWork.Step[i] = M[i][N + 1];
        return;
    }
    for (int i = 1; i <= N; ++i) {
        double s = 0;
        for (int k = 1; k <= N; ++k)
            s += M[i][N + k] * FitWork.Gradient[k];
        FitWork.Step[i] = s;
    }
    // The inverse moves to the left half, where ComputeFlexibleCovariance reads it.
    for (int i = 1; i <= N; ++i)
        for (int k = 1; k <= N; ++k)
            M[i][k] = M[i][N + k];
}

} // namespace qel
