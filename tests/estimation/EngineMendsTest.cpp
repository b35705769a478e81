// Behaviours of the flexible engine that the other estimation tests do not reach directly: the
// band of the covariance check, and the stages that end without a usable point (the alternative
// stage, the standard stage and the straight line after a failed fit at J = 1).
#include <atomic>
#include <cfloat>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EngineRun.h"
#include "EstimationTestData.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"

using esttest::LogLR;
using esttest::MakeSets;
using esttest::SlotVariance;
using esttest::Spread;

namespace {

// An engine run that writes the real summary; the two extra forms on or off.
struct MendRun : esttest::EngineRun {
    explicit MendRun(TEstimationSets s, bool extras = true)
        : EngineRun(std::move(s), esttest::SummaryStep::RealSummary)
    {
        engine.Options.EstimateE3 = extras;
        engine.Options.EstimateE4 = extras;
    }
};

// Data whose variance grows like U**64 over [1, top]: the variances reach about 1e154, where the
// square of a variance (which every derivative pass forms) no longer fits in a double, so some
// fits of the search fail on overflow while others succeed.
TEstimationSets SteepData(double top, int sets, unsigned seed)
{
    return MakeSets(
        Spread(1, top, sets), [](double U) { return std::pow(U, 64); }, 5, seed);
}

// The hook rule written out: the zero of the power base (-B1/B2 in the form 0, -B2 in the form
// +1, B2 in the form -1) is positive and lies within 1 % of UMin or of UMax.
bool HookByHand(const TVarFunParams& vf, double UMin, double UMax)
{
    const auto& p = vf.VFPara[2];
    const int form = int(std::lround(p[4]));
    const double z = form == 0 ? -p[1] / p[2] : form > 0 ? -p[2] : p[2];
    if (!(z > 0))
        return false;
    return std::fabs(z - UMin) / UMin < 0.01 || std::fabs(z - UMax) / UMax < 0.01;
}

void ExpectLineSlotEmpty(const TVarFunParams& vf)
{
    EXPECT_FALSE(vf.FitAvail[1]);
    EXPECT_FALSE(vf.VFAvail[1]);
    EXPECT_FALSE(vf.CIAvail[1]);
    EXPECT_EQ(vf.VFPara[1][1], 0);
    EXPECT_EQ(vf.VFPara[1][2], 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(vf.Covar[k], -1) << k;
}

// --- Covariance check -------------------------------------------------------------------------
// Three sets with df 1 at the means M, M and M + 1 and the line V = 1 + 0*U: every set has V = 1,
// so the information matrix of the line is exactly
//     a = 3, b = 3M + 1, c = 3M**2 + 2M + 1   (all integers below 2**53, so formed without error),
// whose determinant is a*c - b*b = 2. For M of some millions the matrix is so ill-conditioned that
// the inverse found by elimination in double precision no longer reproduces the identity: the
// check values (inverse * M)[k,k] differ from 1 by rounding alone. They are computed here by the
// elimination with partial pivoting and back substitution, step by step in double precision.
struct LineInverse {
    double inv11, inv12, inv21, inv22; // the computed inverse
    double pivot; // the last pivot after elimination
    double check1, check2; // (inverse * M)[1,1] and [2,2]
};

LineInverse InvertLineMatrix(double M)
{
    const double a = 3, b = 3 * M + 1, c = 3 * M * M + 2 * M + 1;
    // Column 1: |b| > |a|, so the rows are swapped: row 1 = (b, c | 0, 1), row 2 = (a, b | 1, 0).
    const double f = a / b;
    const double fc = f * c;
    const double pivot = b - fc; // row 2 after elimination: (., pivot | 1, -f)
    const double minusF = 0 - f * 1;
    // Right-hand column 1 = (0, 1), column 2 = (1, -f).
    const double x21 = 1 / pivot;
    const double cx21 = c * x21;
    const double x11 = (0 - cx21) / b;
    const double x22 = minusF / pivot;
    const double cx22 = c * x22;
    const double x12 = (1 - cx22) / b;
    LineInverse r { x11, x12, x21, x22, pivot, 0, 0 };
    const double p1 = x11 * a, p2 = x12 * b;
    r.check1 = (0 + p1) + p2;
    const double q1 = x21 * b, q2 = x22 * c;
    r.check2 = (0 + q1) + q2;
    return r;
}

TEstimationSets LineSets(const std::vector<double>& means)
{
    TEstimationSets s;
    s.Resize(int(means.size()));
    for (std::size_t i = 0; i < means.size(); ++i) {
        s.SetMeans[i + 1] = means[i];
        s.SetVars[i + 1] = 1;
        s.SetDF[i + 1] = 1;
    }
    s.UpdateRange();
    return s;
}

struct LineCovariance {
    TEstimationSets sets;
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::FlexibleEngine engine { sets, vf, abort, iterations };

    explicit LineCovariance(const std::vector<double>& means)
        : sets(LineSets(means))
    {
        engine.BuildSetTerms();
        InitVarFunParams(vf);
        vf.VFPara[1][1] = 1; // V = 1 + 0*U
        vf.VFPara[1][2] = 0;
    }
    // The covariance step itself, for the line 1 + 0*U.
    bool Compute()
    {
        engine.FitModel = 1;
        engine.FitWork.ParamCount = 2;
        engine.WorkPar[1] = 1;
        engine.WorkPar[2] = 0;
        const bool ok = engine.ComputeFlexibleCovariance();
        engine.FitModel = 2;
        return ok;
    }
};

} // namespace

// Means 1 and 3: M = [[2, 4], [4, 10]], determinant 4, inverse [[2.5, -1], [-1, 0.5]], exact in
// every step; the check values are exactly 1.
TEST(EngineMendsCovariance, WellConditionedLineBlockIsTheExactInverse)
{
    LineCovariance r({ 1, 3 });
    EXPECT_TRUE(r.Compute());
    r.engine.StoreLineOrStdCovariance(2);
    EXPECT_TRUE(r.vf.CIAvail[1]);
    EXPECT_EQ(r.vf.Covar[1], 2.5);
    EXPECT_EQ(r.vf.Covar[2], 0.5);
    EXPECT_EQ(r.vf.Covar[3], -1);
    EXPECT_EQ(r.engine.FitModel, 2);
}

// Check values inside the band (0.90625 and 1.09375 are the values nearest to the edges that
// this matrix family gives): the inverse is kept, element by element as the elimination gave it,
// although it is not the exact one.
TEST(EngineMendsCovariance, CheckValuesInsideTheBandKeepTheIntervals)
{
    struct Case {
        double M, check1, check2;
    };
    for (const Case c : { Case { 6423008, 0.90625, 1.03125 }, Case { 6785449, 1.09375, 0.96875 } }) {
        SCOPED_TRACE(c.M);
        const LineInverse x = InvertLineMatrix(c.M);
        ASSERT_EQ(x.check1, c.check1);
        ASSERT_EQ(x.check2, c.check2);
        LineCovariance r({ c.M, c.M, c.M + 1 });
        EXPECT_TRUE(r.Compute());
        r.engine.StoreLineOrStdCovariance(2);
        EXPECT_TRUE(r.vf.CIAvail[1]);
        EXPECT_EQ(r.vf.Covar[1], x.inv11);
        EXPECT_EQ(r.vf.Covar[2], x.inv22);
        EXPECT_EQ(r.vf.Covar[3], x.inv12);
        // The exact inverse is [[c, -b], [-b, a]]/2; its (2,2) element a/2 = 1.5 is only
        // approximated.
        EXPECT_NE(r.vf.Covar[2], 1.5);
        EXPECT_NEAR(r.vf.Covar[2], 1.5, 0.05);
    }
}

// Check values outside the band, below 0.9 or above 1.1, in the first or the second diagonal
// element: no confidence intervals. The last pivot is not zero and the inverse is finite, so the
// matrix is not taken for singular: only the check rejects it.
TEST(EngineMendsCovariance, CheckValuesOutsideTheBandWithdrawTheIntervals)
{
    struct Case {
        double M, check1, check2;
    };
    for (const Case c : { Case { 10172355, 0.875, 1 }, Case { 9813625, 1.125, 1 },
             Case { 12380400, 1, 0.875 }, Case { 9958354, 1, 1.125 } }) {
        SCOPED_TRACE(c.M);
        const LineInverse x = InvertLineMatrix(c.M);
        ASSERT_EQ(x.check1, c.check1);
        ASSERT_EQ(x.check2, c.check2);
        ASSERT_NE(x.pivot, 0);
        ASSERT_TRUE(std::isfinite(x.inv11) && std::isfinite(x.inv22));
        ASSERT_LT(std::fabs(x.inv22), 1e290);
        LineCovariance r({ c.M, c.M, c.M + 1 });
        EXPECT_FALSE(r.Compute());
        r.engine.StoreLineOrStdCovariance(2);
        EXPECT_FALSE(r.vf.CIAvail[1]);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(r.vf.Covar[k], -1) << k;
    }
}

// --- Alternative stage ------------------------------------------------------------------------
// On this extreme data every fit of the alternative grid fails, so the stage has no candidate and no start
// for its refinement. Nothing is stored: the stage stays at 2, slot 3 stays as reset, and the summary reports
// a numerical problem, not a hook.
TEST(EngineMendsAlternative, NoUsableAlternativePointStoresNothing)
{
    MendRun r(SteepData(266, 20, 9));
    r.engine.Options.EstimateE4 = false;
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    // The standard stage produced the function and offered no line, so the alternative stage ran.
    ASSERT_EQ(r.engine.StdTrace.Stage, 2);
    ASSERT_FALSE(r.vf.OfferLine);
    ASSERT_FALSE(r.engine.ConstantVariance);
    ASSERT_TRUE(r.engine.AltAllowed);
    EXPECT_EQ(r.vf.Hook, HookByHand(r.vf, r.sets.UMin, r.sets.UMax));
    const double stdMine = LogLR(r.sets, [&](double U) { return SlotVariance(r.vf, 2, U); });
    EXPECT_NEAR(r.engine.StdLogLR, stdMine, 1e-9 * stdMine);

    // Every grid point failed: no candidate, no refinement start.
    for (int i = 1; i <= 22; ++i) {
        EXPECT_EQ(r.engine.GridLogLR[i], -1) << i;
        EXPECT_EQ(r.engine.AltRows[i][5], -1) << i;
        EXPECT_EQ(r.engine.AltRows[i][4], qel::FlexibleEngine::JGrid[i]) << i;
    }
    EXPECT_EQ(r.engine.AltTrace.CandidateCount, 0);
    EXPECT_EQ(r.engine.AltTrace.RefineStarts, 0);

    // Nothing stored.
    EXPECT_EQ(r.engine.AltTrace.Stage, 2);
    EXPECT_FALSE(r.vf.FitAvail[3]);
    EXPECT_FALSE(r.vf.VFAvail[3]);
    EXPECT_FALSE(r.vf.CIAvail[3]);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(r.vf.VFPara[3][k], 0) << k;
    for (int k = 10; k <= 15; ++k)
        EXPECT_EQ(r.vf.Covar[k], -1) << k;
    EXPECT_EQ(r.engine.AltLogLR, 0); // never written in this engine
    EXPECT_EQ(r.vf.SelModel, 2);
    EXPECT_EQ(r.vf.DefModel, 2);
    EXPECT_EQ(r.vf.NVFAvail, 1);

    // The summary: the numerical-problem text, no hook, no alternative details, no Log[LR].
    EXPECT_EQ(r.summaries, 1);
    const QStringList& lines = r.grid.VFEstDetails;
    const int at
        = lines.indexOf(QStringLiteral("1A numerical problem occurred while estimating variance function"));
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 2, lines.size());
    EXPECT_EQ(lines[at + 1],
        QStringLiteral("1V = B1 + B2*(U**J). This usually indicates one or more extreme data"));
    EXPECT_EQ(lines[at + 2], QStringLiteral("1values."));
    EXPECT_FALSE(r.Has("1Function V = B1 + B2*(U**J) exhibited the \"hook\" effect."));
    EXPECT_FALSE(r.Has("2Variance function:   V = B1 + B2*(U**J)"));
    EXPECT_EQ(r.vf.VFPara[3][5], -1);
}

// --- Standard stage and the line --------------------------------------------------------------
// Here eight fits of the exponent grid succeed, but both candidates of the refinement are the
// same grid point (J = 32), and its three-parameter fit raises an arithmetic error each time, so
// the refinement has no usable point. Nothing is stored: the stage stays at 1 and the run ends
// with model 0 and no summary; in particular no straight line and no function with B1 = B2 = J = 0
// is reported.
TEST(EngineMendsStandard, RefinementWithoutUsablePointEndsWithoutFunction)
{
    MendRun r(SteepData(257, 40, 11));
    r.Estimate();
    EXPECT_EQ(r.abort.load(), 0);
    EXPECT_EQ(r.engine.StdTrace.Stage, 1);
    ASSERT_EQ(r.engine.StdTrace.CandidateCount, 2);
    EXPECT_EQ(r.engine.StdTrace.Candidates[0], 10);
    EXPECT_EQ(r.engine.StdTrace.Candidates[1], 10);
    EXPECT_GT(r.engine.StdRows[10][6], -0.5); // the grid fit at J = 32 itself succeeded
    EXPECT_EQ(r.engine.StdTrace.ConstVar, 0);
    EXPECT_EQ(r.engine.StdTrace.LargeJ, 0);
    EXPECT_FALSE(r.engine.ConstantVariance);
    EXPECT_EQ(r.vf.SelModel, 0);
    EXPECT_EQ(r.vf.DefModel, 0);
    EXPECT_EQ(r.vf.NVFAvail, 0);
    EXPECT_EQ(r.summaries, 0);
    EXPECT_FALSE(r.vf.OfferLine);
    EXPECT_FALSE(r.vf.Hook);
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_FALSE(r.vf.FitAvail[slot]) << slot;
        EXPECT_FALSE(r.vf.VFAvail[slot]) << slot;
        EXPECT_FALSE(r.vf.CIAvail[slot]) << slot;
    }
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(r.vf.VFPara[1][k], 0) << k;
        EXPECT_EQ(r.vf.VFPara[2][k], 0) << k;
    }
    for (int k = 1; k <= 35; ++k)
        EXPECT_EQ(r.vf.Covar[k], -1) << k;
    EXPECT_EQ(r.engine.StdLogLR, 0); // never written in this engine
}

// On this extreme data the fit at J = 1 fails while the fits at J = 0.25 and 0.5 succeed, and the standard
// function has a hook: its base (U - 0.9959) vanishes within 1 % of UMin = 1. The hook is still reported, but
// the straight line, whose own fit failed, is not offered: slot 1 stays empty and the standard function stays
// the model.
TEST(EngineMendsStandard, LineIsNotOfferedWhenItsOwnFitFailed)
{
    MendRun r(SteepData(266, 20, 11), false);
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    ASSERT_EQ(r.engine.StdTrace.Stage, 2);
    EXPECT_EQ(r.engine.StdRows[5][6], -1);
    EXPECT_EQ(r.engine.StdRows[5][1], 0);
    EXPECT_EQ(r.engine.LineLogLR, -1);
    EXPECT_GT(r.engine.StdRows[3][6], -0.5);
    EXPECT_GT(r.engine.StdRows[4][6], -0.5);
    EXPECT_EQ(r.vf.VFPara[2][4], 1);
    EXPECT_NEAR(r.vf.VFPara[2][2], -0.9959, 1e-4);

    EXPECT_TRUE(HookByHand(r.vf, r.sets.UMin, r.sets.UMax));
    EXPECT_TRUE(r.vf.Hook);
    EXPECT_FALSE(r.vf.OfferLine);
    EXPECT_EQ(r.vf.SelModel, 2);
    EXPECT_EQ(r.vf.DefModel, 2);
    EXPECT_EQ(r.vf.NVFAvail, 1);
    EXPECT_TRUE(r.vf.FitAvail[2]);
    EXPECT_TRUE(r.vf.VFAvail[2]);
    ExpectLineSlotEmpty(r.vf);
    const double stdMine = LogLR(r.sets, [&](double U) { return SlotVariance(r.vf, 2, U); });
    EXPECT_NEAR(r.engine.StdLogLR, stdMine, 1e-9 * stdMine);
}

// The same hook with a line whose fit succeeded: the hook offers the line, as before.
TEST(EngineMendsStandard, HookOffersTheLineWhenTheLineFitted)
{
    MendRun r(SteepData(259, 40, 11), false);
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    ASSERT_EQ(r.engine.StdTrace.Stage, 2);
    ASSERT_GT(r.engine.LineLogLR, -0.5);
    EXPECT_TRUE(HookByHand(r.vf, r.sets.UMin, r.sets.UMax));
    EXPECT_TRUE(r.vf.Hook);
    EXPECT_TRUE(r.vf.OfferLine);
    EXPECT_EQ(r.vf.SelModel, 1);
    EXPECT_EQ(r.vf.NVFAvail, 2);
    EXPECT_TRUE(r.vf.FitAvail[1]);
    EXPECT_TRUE(r.vf.VFAvail[1]);
    EXPECT_EQ(r.vf.VFPara[1][1], r.engine.StdRows[5][2]);
    EXPECT_EQ(r.vf.VFPara[1][2], r.engine.StdRows[5][3]);
    const double lineMine
        = LogLR(r.sets, [&](double U) { return r.vf.VFPara[1][1] + r.vf.VFPara[1][2] * U; });
    EXPECT_NEAR(r.engine.LineLogLR, lineMine, 1e-9 * lineMine);
}

// --- Known faults (disabled until the engine is corrected) -------------------------------------
// The data of LineIsNotOfferedWhenItsOwnFitFailed: the hook is kept but the line is not offered.
// The summary still takes the hook as the adoption of the line and prints the empty line
// "B1 = 0.0, B2 = 0.0" with Log[LR] -1 as the adopted function, although the model is 2.
TEST(EngineMendsSummary, HookWithoutOfferedLineDoesNotReportTheLine)
{
    MendRun r(SteepData(266, 20, 11), false);
    r.Estimate();
    ASSERT_TRUE(r.vf.Hook);
    ASSERT_FALSE(r.vf.OfferLine);
    ASSERT_EQ(r.vf.SelModel, 2);
    EXPECT_FALSE(r.Has("1This function exhibits the \"hook\" effect and the variance function"));
    EXPECT_FALSE(r.Has("1B1 = 0.0, B2 = 0.0"));
}

// Variances from 1 to about 1e155: the fit at J = 1 fails at once (the pooled variance, its start,
// overflows when squared), and the line test then reads the unchanged start (pooled variance,
// slope 0) as a flat fitted line and reports constant variance.
TEST(EngineMendsStandard, FailedLineFitIsNotTakenForConstantVariance)
{
    MendRun r(SteepData(270, 40, 11), false);
    ASSERT_GT(r.sets.SetVars[40] / r.sets.SetVars[1], 1e100);
    double sum = 0, df = 0;
    for (int i = 1; i <= r.sets.NSets; ++i) {
        sum += r.sets.SetDF[i] * r.sets.SetVars[i];
        df += r.sets.SetDF[i];
    }
    ASSERT_GT(sum / df, std::sqrt(DBL_MAX));
    r.Estimate();
    EXPECT_FALSE(r.engine.ConstantVariance);
    EXPECT_EQ(r.engine.StdTrace.ConstVar, 0);
}
