// Flexible estimation: the standard function V = (B1 + B2*U)**J, its exponent search and
// refinement, and the constant-variance and straight-line short cuts.
#include <cmath>
#include <cstring>

#include "estimation/QELEstLibrary.h"
#include "numeric/CheckedMath.h"

namespace qel {

// The fit runs in stages kept in StdTrace.Stage: 1 once the exponent grid is done, 2 once a usable
// model is stored. SearchExponentGrid picks candidate exponents, RefineStandardFit frees the
// exponent, and the end decides whether the straight line is selected instead. Cancelled() is
// tested after each long step, and an early return leaves whatever has been stored so far.
void FlexibleEngine::FitStandardVF()
{
    if (Cancelled())
        return;
    StdCandidateCount = 0;
    StdRefineCount = 0;
    StdGridLogLRMax = 0;
    std::memset(StdRows, 0, sizeof StdRows);
    std::memset(StdRefineRows, 0, sizeof StdRefineRows);
    // -1 marks a grid point without a fit. RecordGridPoint stores nothing below 0, so the test >
    // -0.5 used throughout separates fitted points from the rest.
    for (int i = 1; i <= 22; ++i)
        GridLogLR[i] = -1;

    if (Cancelled())
        return;
    try {
        SearchExponentGrid();
    } catch (const EMathError&) {
        // An exponent of -1000 signals a numerical failure; the checks against -999 below turn it
        // into an early return.
        WorkPar[3] = -1000;
    }
    if (Cancelled() || WorkPar[3] < -999)
        return;
    StdTrace.Stage = 1;

    // IsConstantVariance has already put the pooled variance and a zero slope into WorkPar, so the
    // result is stored as a line (model 1) and neither the table rows nor the refinement are
    // needed.
    if (ConstantVariance) {
        StdTrace.Stage = 2;
        StdTrace.ConstVar = 1;
        VF.SelModel = 1;
        VF.Hook = false;
        VF.OfferLine = true;
        VF.FitAvail[1] = true;
        VF.FitAvail[2] = false;
        VF.VFAvail[1] = true;
        VF.VFAvail[2] = false;
        VF.VFPara[1][1] = WorkPar[1];
        VF.VFPara[1][2] = WorkPar[2];
        LineLogLR = WorkLogLR;
        StoreLineOrStdCovariance(2);
        return;
    }

    // Copies the grid into the table rows, which are also the input of the steps below:
    // RefineStandardFit takes its start values from columns 2 to 6, and row 5 supplies the line.
    for (int i = 1; i <= 22; ++i) {
        double* row = StdRows[i];
        if (GridLogLR[i] > -0.5) {
            row[1] = GridPointIterations[i];
            row[2] = GridB1[i];
            row[3] = GridB2[i];
            row[4] = JGrid[i];
            row[5] = GridPowerForm[i];
            row[6] = GridLogLR[i];
            StdTrace.GridIterations += GridPointIterations[i];
        } else {
            row[1] = row[2] = row[3] = row[5] = 0;
            row[4] = JGrid[i];
            row[6] = -1;
        }
    }
    // Row 5 holds the fit at J = 1, the straight line; the value is -1 when that fit failed, which
    // withdraws the line offer further down.
    LineLogLR = StdRows[5][6];

    if (Cancelled())
        return;
    // Points 11 and 12 are where the two outward scans of the grid end. When the minimum lies
    // there the grid point is taken as it stands and Stage becomes 2, which skips the refinement.
    // Form 0 is right for both, since only the small-exponent scans switch to the power form.
    if (StdCandidates[1] == 11 || StdCandidates[1] == 12) {
        const double* row = StdRows[StdCandidates[1]];
        StdTrace.Stage = 2;
        StdTrace.LargeJ = 1;
        VF.SelModel = 2;
        VF.FitAvail[2] = true;
        VF.VFAvail[2] = true;
        VF.VFPara[2][1] = row[2];
        VF.VFPara[2][2] = row[3];
        VF.VFPara[2][3] = row[4];
        VF.VFPara[2][4] = 0;
        StdLogLR = row[6];
        StoreLineOrStdCovariance(3);
    }
    StdTrace.CandidateCount = StdCandidateCount;
    for (int k = 1; k <= StdCandidateCount; ++k)
        StdTrace.Candidates[k - 1] = StdCandidates[k];

    if (StdTrace.Stage == 1) {
        try {
            RefineStandardFit();
            if (Cancelled())
                return;
            // A refinement without a usable point stores nothing: the stage has no result.
            if (WorkLogLR > -0.5) {
                StdTrace.Stage = 2;
                VF.SelModel = 2;
                VF.FitAvail[2] = true;
                VF.VFAvail[2] = true;
                for (int k = 1; k <= 3; ++k)
                    VF.VFPara[2][k] = WorkPar[k];
                VF.VFPara[2][4] = PowerForm;
                StdLogLR = WorkLogLR;
                StoreLineOrStdCovariance(3);
            }
        } catch (const EMathError&) {
            WorkPar[3] = -1000;
        }
    }
    if (Cancelled() || WorkPar[3] < -999 || StdTrace.Stage < 2)
        return;

    // The power form (0, 1 or -1) is kept among the double parameters, hence the rounding back to
    // int.
    VF.Hook = HookNearRangeEnd(
        int(std::lround(VF.VFPara[2][4])), VF.VFPara[2][1], VF.VFPara[2][2], Sets.UMin, Sets.UMax);
    VF.OfferLine = VF.Hook;
    if (!VF.OfferLine) {
        const double J = VF.VFPara[2][3];
        VF.OfferLine = J >= 0.99 && J <= 1.01;
    }
    // The line is also offered when the extra exponent gains less than 0.5 % in Log[LR]. With
    // 10.00 against 10.04 for the line the ratio is 0.04/10.04 = 0.004, so it is offered; with
    // 10.06 it is 0.006 and it is not. The test on m comes first to avoid dividing by a value near
    // zero.
    if (!VF.OfferLine) {
        const double m = std::max(std::fabs(StdLogLR), std::fabs(LineLogLR));
        VF.OfferLine = m < 0.0001 || std::fabs((StdLogLR - LineLogLR) / m) < 0.005;
    }
    // The line is only offered when its own fit succeeded.
    if (LineLogLR <= -0.5)
        VF.OfferLine = false;
    // The line becomes the selected model, but the standard function stays available in slot 2.
    if (VF.OfferLine) {
        VF.SelModel = 1;
        VF.FitAvail[1] = true;
        VF.VFAvail[1] = true;
        VF.VFPara[1][1] = StdRows[5][2];
        VF.VFPara[1][2] = StdRows[5][3];
        StoreLineOrStdCovariance(2);
    }
}

// Fits B1 and B2 at fixed exponents, in two halves of the grid: points 5 to 11 then 4 to 1, and
// points 18 to 12 then 19 to 22. Each half yields one candidate with a low Log[LR]. The order
// matters, because a fit may start from the parameters the previous one left in WorkPar.
void FlexibleEngine::SearchExponentGrid()
{
    FitWork.ParamCount = 2;
    PowerForm = 0;
    StdCandidateCount = 0;

    FitAtExponent(1);
    if (Cancelled())
        return;
    // A line fit that failed keeps its start values, which look flat: that is no constant variance.
    ConstantVariance = ConstantVarianceTest && WorkLogLR > -0.5 && IsConstantVariance();
    if (ConstantVariance)
        return;

    double best = 1e200;
    int bestPos = 5, lastOk = 5;
    GridPointIterations[5] = FitIterations;
    if (WorkLogLR > -0.5) {
        RecordGridPoint(5);
        best = GridLogLR[5];
        StdGridLogLRMax = GridLogLR[5];
    }
    // Walks outwards until Log[LR] rises. The rising point is recorded and becomes lastOk before
    // the break, so bestPos == lastOk afterwards means that no rise was met. Failed points are
    // skipped and do not end the scan.
    for (int i = 6; i <= 11; ++i) {
        FitAtExponent(JGrid[i]);
        if (Cancelled())
            return;
        GridPointIterations[i] = FitIterations;
        if (WorkLogLR > -0.5) {
            RecordGridPoint(i);
            lastOk = i;
            StdGridLogLRMax = std::max(StdGridLogLRMax, GridLogLR[i]);
            if (GridLogLR[i] > best)
                break;
            best = GridLogLR[i];
            bestPos = i;
        }
    }

    // Small positive exponents, in the power form.
    auto smallExponents = [&](int from, int to, int step, int lastStop, bool& flag) {
        for (int i = from; i != to + step; i += step) {
            FitAtExponent(JGrid[i]);
            if (Cancelled())
                return;
            GridPointIterations[i] = FitIterations;
            if (WorkLogLR > -0.5) {
                // The first successful fit converts to the power form; later fits of this scan
                // then start from the converted parameters and stay in that form.
                if (PowerForm == 0)
                    SwitchToPowerForm();
                RecordGridPoint(i);
                StdGridLogLRMax = std::max(StdGridLogLRMax, GridLogLR[i]);
                if (GridLogLR[i] <= best) {
                    best = GridLogLR[i];
                    bestPos = i;
                    flag = false;
                } else if (!flag || i == lastStop) {
                    break;
                }
            }
        }
    };

    bool flag = bestPos == lastOk;
    if (bestPos == 5 || flag) {
        smallExponents(4, 1, -1, 3, flag);
        if (Cancelled())
            return;
    }
    // The best point is still the last one of the outward scan, so a local minimum nearer the
    // middle is preferred if one exists. With Log[LR] falling from 10 at point 5 to 9.0 at point
    // 11, but 9.5 at point 4 and 9.8 at point 3, K = 5 finds point 4 and it replaces 11.
    if (flag && lastOk >= 5) {
        for (int K = lastOk; K >= 5; --K) {
            int pos = 0;
            if (FindInteriorMinimumDown(K, pos)) {
                bestPos = pos;
                break;
            }
        }
    }
    const int candidate1 = bestPos;

    // Back to the linear form, which the small-exponent scan may have left; FitAtExponent tries
    // its second start only in that form.
    PowerForm = 0;
    lastOk = 18;
    best = 1e200;
    for (int i = 18; i >= 12; --i) {
        FitAtExponent(JGrid[i]);
        if (Cancelled())
            return;
        GridPointIterations[i] = FitIterations;
        if (WorkLogLR > -0.5) {
            RecordGridPoint(i);
            lastOk = i;
            StdGridLogLRMax = std::max(StdGridLogLRMax, GridLogLR[i]);
            if (i == 18) {
                best = GridLogLR[18];
                bestPos = 18;
            } else if (GridLogLR[i] > best) {
                break;
            } else {
                best = GridLogLR[i];
                bestPos = i;
            }
        }
    }
    flag = bestPos == lastOk;
    if (bestPos == 18 || flag) {
        smallExponents(19, 22, 1, 20, flag);
        if (Cancelled())
            return;
    }
    if (flag && lastOk <= 18) {
        for (int K = lastOk; K <= 18; ++K) {
            int pos = 0;
            if (FindInteriorMinimumUp(K, pos)) {
                bestPos = pos;
                break;
            }
        }
    }
    const int candidate2 = bestPos;

    // An end point (11 or 12) is dropped when the other half offers something else. If both halves
    // finish at their ends, the lower Log[LR] wins, with 11 kept on a tie.
    if (candidate1 == 11 && candidate2 == 12) {
        StdCandidateCount = 1;
        StdCandidates[1] = GridLogLR[11] > GridLogLR[12] ? 12 : 11;
    } else if (candidate1 == 11) {
        StdCandidateCount = 1;
        StdCandidates[1] = candidate2;
    } else if (candidate2 == 12) {
        StdCandidateCount = 1;
        StdCandidates[1] = candidate1;
    } else {
        StdCandidateCount = 2;
        StdCandidates[1] = candidate1;
        StdCandidates[2] = candidate2;
    }
}

// Takes the first three fitted points from K downwards, skipping failed ones, and reports the
// middle one if it is strictly below both neighbours. Index 0 means not found and stops the later
// searches. Pos is left unchanged on false.
bool FlexibleEngine::FindInteriorMinimumDown(int K, int& Pos) const
{
    auto fitted = [&](int i) { return i >= 3 && i <= 22 && GridLogLR[i] > -0.5; };
    int a = 0, b = 0, c = 0;
    for (int i = K; i >= 3 && !a; --i)
        if (fitted(i))
            a = i;
    for (int i = a - 1; a && i >= 3 && !b; --i)
        if (fitted(i))
            b = i;
    for (int i = b - 1; b && i >= 3 && !c; --i)
        if (fitted(i))
            c = i;
    if (a && b && c && GridLogLR[b] < GridLogLR[a] && GridLogLR[b] < GridLogLR[c]) {
        Pos = b;
        return true;
    }
    return false;
}

// The mirror image for the second half: it looks upwards from K and stops at point 20.
bool FlexibleEngine::FindInteriorMinimumUp(int K, int& Pos) const
{
    auto fitted = [&](int i) { return i >= 1 && i <= 20 && GridLogLR[i] > -0.5; };
    int a = 0, b = 0, c = 0;
    for (int i = K; i <= 20 && !a; ++i)
        if (fitted(i))
            a = i;
    for (int i = a + 1; a && i <= 20 && !b; ++i)
        if (fitted(i))
            b = i;
    for (int i = b + 1; b && i <= 20 && !c; ++i)
        if (fitted(i))
            c = i;
    if (a && b && c && GridLogLR[b] < GridLogLR[a] && GridLogLR[b] < GridLogLR[c]) {
        Pos = b;
        return true;
    }
    return false;
}

void FlexibleEngine::RecordGridPoint(int I)
{
    GridB1[I] = WorkPar[1];
    GridB2[I] = WorkPar[2];
    GridPowerForm[I] = PowerForm;
    // Slightly negative values from rounding become 0, so that they cannot be confused with the -1
    // of an unfitted point.
    GridLogLR[I] = WorkLogLR < 0 ? 0 : WorkLogLR;
}

// Fits at a fixed J and leaves the result in WorkPar, WorkLogLR and FitIterations. WorkLogLR = -1
// reports a failure, so callers must test it before using the parameters.
void FlexibleEngine::FitAtExponent(double J)
{
    WorkPar[3] = J;
    if (std::fabs(J - 1) < 1e-10 || std::fabs(J + 1) < 1e-10) {
        try {
            // Starts from a constant variance: with B2 = 0 the function is B1**J, which equals the
            // pooled variance. For a pooled variance of 4 and J = -1, B1 is 0.25 and 0.25**-1
            // gives 4 again.
            WorkPar[1] = Power(PooledVariance, 1 / J);
            WorkPar[2] = 0;
            NewtonRaphsonFit();
            SavedB1 = WorkPar[1];
            SavedB2 = WorkPar[2];
        } catch (const EMathError&) {
            WorkLogLR = -1;
            // 1e250 marks the saved start as unusable; the fit at J = 0.5 or -0.5 then begins from
            // the constant variance instead.
            SavedB1 = SavedB2 = 1e250;
        }
        return;
    }
    const bool half = std::fabs(J - 0.5) < 1e-10 || std::fabs(J + 0.5) < 1e-10;
    try {
        if (half) {
            if (SavedB1 < 1e249) {
                WorkPar[1] = SavedB1;
                WorkPar[2] = SavedB2;
            } else {
                WorkPar[1] = Power(PooledVariance, 1 / J);
                WorkPar[2] = 0;
            }
        }
        NewtonRaphsonFit();
    } catch (const EMathError&) {
        WorkLogLR = -1;
    }
    if (Cancelled() || PowerForm != 0)
        return;
    // In the linear form a second fit is made from the constant-variance start, as the first may
    // have depended on a poor start. The first result is copied because the second run overwrites
    // WorkPar.
    const double first[4] = { 0, WorkPar[1], WorkPar[2], WorkPar[3] };
    const double firstLogLR = WorkLogLR;
    const bool firstOk = firstLogLR > -0.5;
    const int firstIterations = firstOk ? FitIterations : 0;
    try {
        WorkPar[1] = Power(PooledVariance, 1 / J);
        WorkPar[2] = 0;
        WorkPar[3] = J;
        NewtonRaphsonFit();
    } catch (const EMathError&) {
        WorkLogLR = -1;
    }
    if (Cancelled())
        return;
    // The count covers both runs, whichever result is kept; a failed first run adds nothing.
    FitIterations += firstIterations;
    if (!firstOk)
        return;
    if (WorkLogLR <= -0.5 || WorkLogLR > firstLogLR) {
        for (int k = 1; k <= 3; ++k)
            WorkPar[k] = first[k];
        WorkLogLR = firstLogLR;
    }
}

// Compares the fitted line at both ends and the middle of the range by the ratio of larger to
// smaller value. Ends of 2 and 2.000001 give 1.0000005, within 1e-6 of 1, so the variance counts
// as constant. On true it also replaces WorkPar by the pooled variance and recomputes WorkLogLR.
bool FlexibleEngine::IsConstantVariance()
{
    const double B1 = WorkPar[1], B2 = WorkPar[2];
    const double V1 = B1 + B2 * Sets.UMin;
    const double V2 = B1 + B2 * (Sets.UMin + Sets.UMax) / 2;
    const double V3 = B1 + B2 * Sets.UMax;
    double R = 1;
    if (V1 < V2 && V1 > 0)
        R = V2 / V1;
    else if (V2 < V1 && V2 > 0)
        R = V1 / V2;
    if (V1 < V3 && V1 > 0)
        R = std::max(R, V3 / V1);
    else if (V3 < V1 && V3 > 0)
        R = std::max(R, V1 / V3);
    if (!(std::fabs(R - 1) < 1e-6))
        return false;
    WorkPar[1] = PooledVariance;
    WorkPar[2] = 0;
    WorkPar[3] = 1;
    ComputeWorkLogLR();
    return true;
}

// Rewrites (B1 + B2*U)**J as |B2|**J * (B1/|B2| + s*U)**J, with s the sign of B2 held in
// PowerForm. For B1 = 2, B2 = 4, J = 0.5 the new pair is 2 and 0.5; at U = 3 both forms give the
// square root of 14. Members are assigned only after both values are computed, so an exception
// leaves them consistent.
void FlexibleEngine::SwitchToPowerForm()
{
    try {
        const double B1 = WorkPar[1], B2 = WorkPar[2], J = WorkPar[3];
        const int s = B2 > 0 ? 1 : -1;
        const double a = std::fabs(B2);
        const double newB2 = CheckedDiv(B1, a);
        const double newB1 = Power(a, J);
        WorkPar[1] = newB1;
        WorkPar[2] = newB2;
        PowerForm = s;
    } catch (const EMathError&) {
        // A conversion that overflows keeps the parameters in their linear form.
    }
}

// The base is linear in U, so being positive at both ends of the range makes it positive in
// between. In the power form the factor B1 must also have the same sign as the base; a product of
// zero is rejected.
bool FlexibleEngine::IsValidPowerBase() const
{
    const double B1 = WorkPar[1], B2 = WorkPar[2];
    if (PowerForm == 0)
        return B1 + B2 * Sets.UMin > 0 && B1 + B2 * Sets.UMax > 0;
    const int s = PowerForm;
    return B1 * (s * Sets.UMin + B2) > 0 && B1 * (s * Sets.UMax + B2) > 0;
}

// Refits each candidate with the exponent free and keeps the one with the lowest Log[LR], the
// earlier on a tie. If none is usable WorkLogLR ends as -1, which FitStandardVF reads as no
// result.
void FlexibleEngine::RefineStandardFit()
{
    FitWork.ParamCount = 3;
    double bestValue = 1e300;
    double bestPar[4] = { 0, 0, 0, 0 };
    int bestForm = 0;
    double bestLogLR = -1;
    for (int k = 1; k <= StdCandidateCount; ++k) {
        try {
            if (Cancelled())
                return;
            const double* row = StdRows[StdCandidates[k]];
            const double start[4] = { 0, row[2], row[3], row[4] };
            const int startForm = int(std::lround(row[5]));
            const double startLogLR = row[6];
            for (int j = 1; j <= 3; ++j)
                WorkPar[j] = start[j];
            PowerForm = startForm;
            NewtonRaphsonFit();
            StdTrace.RefineIterations += FitIterations;
            // A refinement that failed or ended worse than its grid point is discarded for that
            // point. The factor allows for rounding: from a start of 5, results up to 5.000005 are
            // accepted.
            if (WorkLogLR < -0.5 || WorkLogLR > 1.000001 * startLogLR) {
                for (int j = 1; j <= 3; ++j)
                    WorkPar[j] = start[j];
                PowerForm = startForm;
                WorkLogLR = startLogLR;
            }
            if (WorkLogLR > -0.5 && WorkLogLR < bestValue) {
                for (int j = 1; j <= 3; ++j)
                    bestPar[j] = WorkPar[j];
                bestForm = PowerForm;
                bestLogLR = WorkLogLR;
                bestValue = WorkLogLR;
            }
        } catch (const EMathError&) {
            // A candidate whose refinement fails numerically is passed over for the next one.
        }
    }
    for (int j = 1; j <= 3; ++j)
        WorkPar[j] = bestPar[j];
    PowerForm = bestForm;
    WorkLogLR = bestLogLR;
}

void FlexibleEngine::AppendStdRefineRow()
{
    // Rows past the capacity are dropped silently. The count is raised before use, so rows run
    // from 1 to StdRefineCapacity and row 0 stays unused.
    if (StdRefineCount >= StdRefineCapacity)
        return;
    double* row = StdRefineRows[++StdRefineCount];
    row[1] = FitIterations;
    row[2] = WorkPar[1];
    row[3] = WorkPar[2];
    row[4] = WorkPar[3];
    row[5] = WorkLogLR < 0 ? 0 : WorkLogLR;
}

} // namespace qel
