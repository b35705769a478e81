/*
 * Exercises the simple variance-function engine on small synthetic sets whose answer is known in
 * closed form, by hand or from a separate search. A test builds sets from means, a variance
 * function and degrees of freedom, wraps them in a SimpleRun, calls Run, and reads the parameter
 * record, abort flag and iteration counter that the engine shares with it. Two tests go through
 * program-wide state instead, one of them by way of the dialog; they load the globals before the
 * call and put the sets back afterwards.
 */
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EstimationTestData.h"
#include "estimation/EstimationGlobals.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/gui/EstimationEntries.h"
#include "estimation/gui/QELEstAbortSimpleForm.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"

using esttest::ExactSets;
using esttest::LogLR;
using esttest::MakeSets;
using esttest::Minimise;
using esttest::Spread;

namespace {

// Fits stop at a relative parameter change of 0.001.
constexpr double FitTolerance = 3e-3;

// The engine comes last because members are initialised in declaration order and it is bound to
// the four before it. The atomics make the struct neither copyable nor movable, so these bindings
// cannot go stale.
struct SimpleRun {
    TEstimationSets sets;
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::SimpleEngine engine { sets, vf, abort, iterations };

    SimpleRun(TEstimationSets s, int model, double k = 1)
        : sets(std::move(s))
    {
        engine.Choice.Model = model;
        // Exponents are held in ten-thousandths, so 1.2 becomes 12000; rounding keeps a product
        // just under a whole number from losing a unit.
        engine.Choice.Exponent = int(std::lround(k * 10000));
    }
    void Run() { engine.EstimateSimpleVF(); }
};

void ExpectRelativeNear(double expected, double actual, double tol)
{
    // Up to an expected size of 1 the tolerance is absolute, above it relative: with 3e-3, an
    // expected 0.02 accepts 0.017 to 0.023 and an expected 200 accepts 0.6 either way.
    EXPECT_NEAR(actual, expected, tol * std::max(1.0, std::fabs(expected))) << "expected " << expected;
}

} // namespace

TEST(SimpleEstimation, ConstantVarianceModelIsThePooledVarianceWithItsHalfWidth)
{
    // Ten sets of df 10 whose variances average 4: SumR 100.
    const std::vector<double> vars = { 2, 6, 3, 5, 4, 4, 1, 7, 3.5, 4.5 };
    TEstimationSets s = ExactSets(
        Spread(1, 10, 10), [](double) { return 1.0; }, 10);
    for (int i = 1; i <= 10; ++i)
        s.SetVars[std::size_t(i)] = vars[std::size_t(i - 1)];
    SimpleRun run(s, 1);
    run.Run();
    EXPECT_EQ(run.abort.load(), 0);
    // The reported code is the chosen model plus 5.
    EXPECT_EQ(run.vf.SelModel, 6);
    EXPECT_EQ(run.vf.DefModel, 6);
    EXPECT_EQ(run.vf.NVFAvail, 1);
    EXPECT_TRUE(run.vf.FitAvail[1] && run.vf.VFAvail[1] && run.vf.CIAvail[1]);
    EXPECT_DOUBLE_EQ(run.sets.SumR, 100);
    EXPECT_DOUBLE_EQ(run.vf.VFPara[1][1], 4);
    EXPECT_NEAR(run.vf.Covar[1], 1.1087434326, 1e-10);
    EXPECT_NEAR(run.vf.VFPara[1][5], LogLR(run.sets, [](double) { return 4.0; }), 1e-12);
    EXPECT_EQ(run.iterations.load(), 1);
    // The summary's row-2 values: E and V of Log[LR] (10 sets with df 10) plus 100000.
    const double e = 10 * (1 + 1.0 / 30) - 1, v = 10 * (2 + 4.0 / 30) - 2;
    // With df 10 a set adds 1 + 1/(3 * 10) to E and 2 + 4/(3 * 10) to V; the fitted parameter
    // takes off 1 and 2. That leaves 9.3333 and 19.3333, stored as 100009.3333 and 100019.3333.
    EXPECT_NEAR(run.vf.VFPara[2][1], e + 100000, 1e-9);
    EXPECT_NEAR(run.vf.VFPara[2][2], v + 100000, 1e-9);
}

TEST(SimpleEstimation, ExpectedLogLRUsesTheTablesUpToNineDegreesOfFreedom)
{
    TEstimationSets s = ExactSets(
        { 1, 2, 3, 4 }, [](double u) { return u; }, 1);
    s.SetDF[2] = 9;
    s.SetDF[3] = 12;
    s.SetDF[4] = 0;
    SimpleRun run(s, 1);
    run.engine.PrepareSimpleEstimation();
    EXPECT_DOUBLE_EQ(run.sets.SumR, 22);
    // Df 1 and 9 take the tabulated 1.2704 and 1.0369, df 12 takes 1 + 1/(3 * 12), and the set
    // without df adds nothing: 2.3351 after the 1 for the fitted constant.
    EXPECT_NEAR(run.engine.SimpleExpectedLogLR, 1.2704 + 1.0369 + 1 + 1.0 / 36 - 1, 1e-12);
    EXPECT_NEAR(run.engine.SimpleVarianceLogLR, 2.9348 + 2.1467 + 2 + 4.0 / 36 - 2, 1e-12);
    EXPECT_NEAR(run.engine.SimplePooledVariance, (1 * 1 + 9 * 2 + 12 * 3) / 22.0, 1e-12);
}

TEST(SimpleEstimation, ConstantCVModelIsTheClosedForm)
{
    const TEstimationSets s = MakeSets(
        Spread(2, 50, 8), [](double u) { return 0.01 * u * u; }, 5, 11);
    SimpleRun run(s, 2);
    run.Run();
    ASSERT_EQ(run.abort.load(), 0);
    // For V = B1 * U^2 the likelihood is best at the df-weighted mean of S2 / U^2, which needs no
    // iteration.
    double sum = 0, sumR = 0;
    for (int i = 1; i <= s.NSets; ++i) {
        sum += s.SetDF[std::size_t(i)] * s.SetVars[std::size_t(i)] / std::pow(s.SetMeans[std::size_t(i)], 2);
        sumR += s.SetDF[std::size_t(i)];
    }
    const double b1 = sum / sumR;
    EXPECT_EQ(run.vf.SelModel, 7);
    EXPECT_NEAR(run.vf.VFPara[1][1], b1, 1e-12 * b1);
    // F = U^2 makes the information sumR / B1^2. Stored here is the square root of its inverse,
    // whereas the iterative two-parameter models store the inverse itself.
    EXPECT_NEAR(run.vf.Covar[1], b1 / std::sqrt(sumR), 1e-12 * b1);
    EXPECT_NEAR(run.vf.VFPara[1][5], LogLR(s, [b1](double u) { return b1 * u * u; }), 1e-9);
    EXPECT_TRUE(run.vf.CIAvail[1]);
    EXPECT_EQ(run.iterations.load(), 1);
    EXPECT_FALSE(run.engine.SimpleLineAdopted);
}

TEST(SimpleEstimation, ConstantCVModelFailsOnAZeroMean)
{
    TEstimationSets s = MakeSets(
        Spread(0, 50, 8), [](double u) { return 1 + 0.01 * u * u; }, 5, 3);
    SimpleRun run(s, 2);
    run.Run();
    EXPECT_EQ(run.abort.load(), -1);
}

TEST(SimpleEstimation, IterativeModelsRecoverExactParameters)
{
    struct Case {
        const char* name;
        int model;
        double k;
        double b1, b2;
        esttest::VarianceFn v;
    };
    // The variances lie exactly on each curve, so the true parameters are the optimum and Log[LR]
    // is 0 there.
    const std::vector<Case> cases = {
        { "mixed", 3, 1, 0.5, 0.02, [](double u) { return 0.5 + 0.02 * u * u; } },
        { "power 1.2", 4, 1.2, 1.0, 0.5, [](double u) { return std::pow(1 + 0.5 * u, 1.2); } },
        { "power 2.5", 4, 2.5, 0.8, 0.1, [](double u) { return std::pow(0.8 + 0.1 * u, 2.5); } },
        { "power -0.3", 4, -0.3, 2.0, 0.4, [](double u) { return std::pow(2 + 0.4 * u, -0.3); } },
        { "power add 1.5", 5, 1.5, 0.3, 0.05, [](double u) { return 0.3 + 0.05 * std::pow(u, 1.5); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleRun run(ExactSets(Spread(1, 40, 10), c.v, 4), c.model, c.k);
        run.Run();
        ASSERT_EQ(run.abort.load(), 0);
        EXPECT_EQ(run.vf.SelModel, c.model + 5);
        ExpectRelativeNear(c.b1, run.vf.VFPara[1][1], FitTolerance);
        ExpectRelativeNear(c.b2, run.vf.VFPara[1][2], FitTolerance);
        if (c.model >= 4) {
            EXPECT_DOUBLE_EQ(run.vf.VFPara[1][3], c.k);
        }
        EXPECT_LT(run.vf.VFPara[1][5], 1e-4);
        EXPECT_TRUE(run.vf.CIAvail[1]);
        EXPECT_GT(run.engine.SimpleIterations, 0);
        EXPECT_EQ(run.iterations.load(), run.engine.SimpleIterations);
    }
}

TEST(SimpleEstimation, IterativeFitReachesTheMinimumOfAnIndependentSearch)
{
    const TEstimationSets s = MakeSets(
        Spread(1, 100, 12), [](double u) { return 1 + 0.01 * u * u; }, 4, 5);
    SimpleRun run(s, 3);
    run.Run();
    ASSERT_EQ(run.abort.load(), 0);
    // One-sided check: the engine may beat the search but not lose to it by more than 0.1 %. The
    // starting point, a nearly flat curve at the pooled variance, keeps V positive.
    const double best = Minimise(
        [&](const std::vector<double>& p) { return LogLR(s, [&](double u) { return p[0] + p[1] * u * u; }); },
        { run.engine.SimplePooledVariance, 0.001 });
    EXPECT_LE(run.vf.VFPara[1][5], best * (1 + 1e-3) + 1e-9);
    // The covariance is the inverse of sum df*F*F'/V^2 at the fit.
    const double b1 = run.vf.VFPara[1][1], b2 = run.vf.VFPara[1][2];
    // F = (1, U^2) here, so three sums fill the symmetric matrix. Taking them at the fitted
    // parameters, not the true ones, lets the comparison be 1e-9 whatever the fit error.
    double m11 = 0, m12 = 0, m22 = 0;
    for (int i = 1; i <= s.NSets; ++i) {
        const double u = s.SetMeans[std::size_t(i)], df = s.SetDF[std::size_t(i)];
        const double v = b1 + b2 * u * u, w = df / (v * v);
        m11 += w;
        m12 += w * u * u;
        m22 += w * u * u * u * u;
    }
    const double det = m11 * m22 - m12 * m12;
    ExpectRelativeNear(m22 / det, run.vf.Covar[1], 1e-9);
    ExpectRelativeNear(m11 / det, run.vf.Covar[2], 1e-9);
    ExpectRelativeNear(-m12 / det, run.vf.Covar[3], 1e-9);
}

TEST(SimpleEstimation, CovarianceIsTheInverseOfTheInformationAtTheFit)
{
    // F is the gradient of V with respect to (B1, B2), worked out by hand for each model.
    struct Case {
        const char* name;
        int model;
        double k;
        esttest::VarianceFn truth;
        std::function<std::pair<double, double>(double u, double b1, double b2, double k)> f;
        std::function<double(double u, double b1, double b2, double k)> v;
    };
    // The last row chooses model 3 but gives F = (1, U) and a constant V, since constant variances
    // make the engine adopt the flat line instead.
    const std::vector<Case> cases = {
        { "power 1.2", 4, 1.2, [](double u) { return std::pow(1 + 0.5 * u, 1.2); },
            [](double u, double b1, double b2, double k) {
                // Both derivatives share K * (B1 + B2 * U)^(K - 1). With B1 = 1, B2 = 0.5, K = 1.2
                // and U = 2 that is 1.2 * 2^0.2 = 1.378, and the pair is 1.378 and 2.757.
                const double d = k * std::pow(b1 + b2 * u, k - 1);
                return std::pair { d, u * d };
            },
            [](double u, double b1, double b2, double k) { return std::pow(b1 + b2 * u, k); } },
        { "power add 1.5", 5, 1.5, [](double u) { return 0.3 + 0.05 * std::pow(u, 1.5); },
            [](double u, double, double, double k) {
                return std::pair { 1.0, std::pow(u, k) };
            },
            [](double u, double b1, double b2, double k) { return b1 + b2 * std::pow(u, k); } },
        { "line adopted", 3, 1, [](double) { return 2.5; },
            [](double u, double, double, double) {
                return std::pair { 1.0, u };
            },
            [](double, double b1, double, double) { return b1; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEstimationSets s = c.model == 3 ? ExactSets(Spread(1, 30, 6), c.truth, 4)
                                               : MakeSets(Spread(1, 40, 12), c.truth, 4, 3);
        SimpleRun run(s, c.model, c.k);
        run.Run();
        ASSERT_EQ(run.abort.load(), 0);
        ASSERT_TRUE(run.vf.CIAvail[1]);
        // The exponent comes from the result, not the case, so that it belongs to the model really
        // reported.
        const double b1 = run.vf.VFPara[1][1], b2 = run.vf.VFPara[1][2], k = run.vf.VFPara[1][3];
        double m11 = 0, m12 = 0, m22 = 0;
        for (int i = 1; i <= s.NSets; ++i) {
            const double u = s.SetMeans[std::size_t(i)], df = s.SetDF[std::size_t(i)];
            const auto [f1, f2] = c.f(u, b1, b2, k);
            const double v = c.v(u, b1, b2, k), w = df / (v * v);
            m11 += w * f1 * f1;
            m12 += w * f1 * f2;
            m22 += w * f2 * f2;
        }
        const double det = m11 * m22 - m12 * m12;
        ExpectRelativeNear(m22 / det, run.vf.Covar[1], 1e-9);
        ExpectRelativeNear(m11 / det, run.vf.Covar[2], 1e-9);
        ExpectRelativeNear(-m12 / det, run.vf.Covar[3], 1e-9);
    }
}

TEST(SimpleEstimation, PowerLadders)
{
    struct Case {
        double k;
        std::vector<double> steps;
    };
    // A ladder begins at 1 with the sign of k and ends at k, which is not repeated when it is a
    // rung itself. Between them may lie 0.5 or doublings, so 9.5 goes 1, 2, 4, 8, 9.5. Negative
    // exponents may go past the goal and come back: -3 goes -1, -2, -4, -3.
    const std::vector<Case> cases = { { 1, { 1 } }, { 1.2, { 1, 1.2 } }, { 0.5, { 1, 0.5 } },
        { 0.3, { 1, 0.5, 0.3 } }, { 2, { 1, 2 } }, { 2.5, { 1, 2, 2.5 } }, { 4, { 1, 2, 4 } },
        { 5, { 1, 2, 4, 5 } }, { 8, { 1, 2, 4, 8 } }, { 9.5, { 1, 2, 4, 8, 9.5 } }, { -1, { -1 } },
        { -1.2, { -1, -1.2 } }, { -0.3, { -1, -0.5, -0.3 } }, { -0.75, { -1, -0.5, -0.75 } },
        { -1.5, { -1, -2, -1.5 } }, { -3, { -1, -2, -4, -3 } }, { -8, { -1, -2, -4, -8 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(qel::SimpleEngine::PowerLadder(c.k), c.steps);
    }
}

TEST(SimpleEstimation, OnlyTheLastLadderStepIsCounted)
{
    for (const double k : { 1.2, 2.5, 8.0, -0.3 }) {
        SCOPED_TRACE(k);
        SimpleRun run(ExactSets(
                          Spread(1, 20, 8), [k](double u) { return std::pow(2 + 0.3 * u, k); }, 3),
            4, k);
        run.Run();
        ASSERT_EQ(run.abort.load(), 0);
        const auto ladder = qel::SimpleEngine::PowerLadder(k);
        // For k = 2.5 the recorded powers are 1, 1, 2, 2.5, and the last alone has Counted set.
        // The size is asserted first because the loop indexes the steps by the ladder's length.
        const auto& steps = run.engine.PowerSteps;
        // The straight-line precheck first, then the ladder.
        ASSERT_EQ(steps.size(), ladder.size() + 1);
        EXPECT_EQ(steps[0].K, 1);
        EXPECT_FALSE(steps[0].Counted);
        for (std::size_t i = 0; i < ladder.size(); ++i) {
            EXPECT_EQ(steps[i + 1].K, ladder[i]);
            EXPECT_EQ(steps[i + 1].Counted, i + 1 == ladder.size());
        }
    }
}

TEST(SimpleEstimation, FlatStraightLineReplacesTheChosenModel)
{
    // Model 1 is left out, being the constant variance itself. Exponent 2 is passed so that the 1
    // reported below cannot be the requested one.
    for (const int model : { 2, 3, 4, 5 }) {
        SCOPED_TRACE(model);
        TEstimationSets s = ExactSets(
            Spread(1, 30, 6), [](double) { return 2.5; }, 4);
        SimpleRun run(s, model, 2);
        run.Run();
        ASSERT_EQ(run.abort.load(), 0);
        EXPECT_TRUE(run.engine.SimpleLineAdopted);
        // 10 is the code of model 5, whose form B1 + B2 * U^K holds the flat line with B2 = 0 and
        // K = 1.
        EXPECT_EQ(run.vf.SelModel, 10);
        EXPECT_EQ(run.vf.DefModel, 10);
        EXPECT_DOUBLE_EQ(run.vf.VFPara[1][1], 2.5);
        EXPECT_EQ(run.vf.VFPara[1][2], 0);
        EXPECT_EQ(run.vf.VFPara[1][3], 1);
        EXPECT_EQ(run.vf.VFPara[1][5], 0);
        EXPECT_EQ(run.iterations.load(), 0);
        // Only the precheck ran.
        EXPECT_EQ(run.engine.PowerSteps.size(), 1u);
    }
}

TEST(SimpleEstimation, ZeroMeanIsReplacedForTheFitAndRestored)
{
    std::vector<double> means = Spread(0, 40, 9);
    TEstimationSets s = ExactSets(
        means, [](double u) { return 0.4 + 0.2 * std::sqrt(u); }, 5);
    SimpleRun run(s, 5, 0.5);
    run.Run();
    ASSERT_EQ(run.abort.load(), 0);
    EXPECT_EQ(run.vf.SelModel, 10);
    // The engine works on these very sets, so the mean it replaced and the smallest mean must both
    // be back at 0 after the run.
    EXPECT_EQ(run.sets.SetMeans[1], 0);
    EXPECT_EQ(run.sets.UMin, 0);
    ExpectRelativeNear(0.4, run.vf.VFPara[1][1], FitTolerance);
    ExpectRelativeNear(0.2, run.vf.VFPara[1][2], FitTolerance);
}

TEST(SimpleEstimation, NegativeMeansWithANonPositiveInterceptEndWithoutSummary)
{
    // The variance is positive at every mean, 0.16 at U = 6 and -6, but the curve is below zero
    // between about -4.47 and 4.47, where no set lies. The fit therefore reaches its parameters
    // and they stay in the record; the run ends only afterwards.
    const std::vector<double> means = { -20, -15, -10, -6, 6, 10, 15, 20, 25, 30 };
    TEstimationSets s = ExactSets(
        means, [](double u) { return -0.2 + 0.01 * u * u; }, 6);
    SimpleRun run(s, 3);
    int summaries = 0;
    run.engine.Summary = [&](qel::SimpleEngine&) { return ++summaries, true; };
    run.Run();
    EXPECT_EQ(run.abort.load(), -2);
    EXPECT_NEAR(run.vf.VFPara[1][1], -0.2, 0.2 * FitTolerance);
    EXPECT_EQ(summaries, 0);
}

TEST(SimpleEstimation, FailedSummaryMarksTheRecord)
{
    SimpleRun run(ExactSets(
                      Spread(1, 10, 5), [](double u) { return u; }, 3),
        1);
    run.engine.Summary = [](qel::SimpleEngine&) { return false; };
    run.Run();
    // A failing summary is no abort: the flag stays 0 and the model code, 6 otherwise, becomes -1.
    EXPECT_EQ(run.abort.load(), 0);
    EXPECT_EQ(run.vf.SelModel, -1);
}

TEST(SimpleEstimation, SubdivisionSurvivesTheReset)
{
    SimpleRun run(ExactSets(
                      Spread(1, 10, 5), [](double u) { return u; }, 3),
        1);
    run.vf.Subdivision = true;
    // The 5 is a mark that shows the record being cleared: it comes back as -1, while the
    // subdivision flag is carried over.
    run.vf.Covar[30] = 5;
    run.Run();
    EXPECT_TRUE(run.vf.Subdivision);
    EXPECT_EQ(run.vf.Covar[30], -1);
}

TEST(SimpleEstimation, ProgramWideEntriesServeTheConstantVarianceTest)
{
    ResetEstimationGlobals();
    TEstimationSets saved = EstimationSets;
    EstimationSets = ExactSets(
        Spread(1, 30, 6), [](double u) { return 1 + 0.5 * u; }, 4);
    qel::SimpleEngine& e = SimpleEstimationEngine();
    PrepareSimpleEstimation();
    // The fit is called without the full run, so the tolerance, iteration cap, count switch and
    // model code are set by hand, after the preparation has read the sets.
    e.SimpleTolerance = 0.001;
    e.SimpleIterationCap = 50;
    e.SimpleCountIterations = false;
    e.SimpleModelCode = 10;
    FitFixedPowerVF(1);
    EXPECT_GT(e.SimpleLogLR, -0.5);
    ExpectRelativeNear(1, e.SimplePar[1], FitTolerance);
    ExpectRelativeNear(0.5, e.SimplePar[2], FitTolerance);
    EXPECT_FALSE(e.SimpleLineIsFlat());
    EXPECT_EQ(e.SimpleIterations, 0);
    EstimationSets = saved;
}

TEST(SimpleEstimation, NoDegreesOfFreedomFailsTheRun)
{
    // Without df the weights add up to 0 and no pooled variance exists. A closed-form and an
    // iterative model both have to stop with -1.
    for (const int model : { 1, 3 }) {
        SCOPED_TRACE(model);
        TEstimationSets s = ExactSets(
            Spread(1, 10, 4), [](double u) { return u; }, 0);
        SimpleRun run(s, model);
        run.Run();
        EXPECT_EQ(run.abort.load(), -1);
        EXPECT_EQ(run.vf.SelModel, 0);
    }
}

TEST(SimpleEstimation, SimpleRunDialogRunsTheRegisteredEntry)
{
    ResetEstimationGlobals();
    qel::RegisterEstimationEntries();
    const TEstimationSets saved = EstimationSets;
    const TSimpleVFOptions savedChoice = SimpleVFChoice;
    EstimationSets = ExactSets(
        Spread(1, 40, 10), [](double u) { return 0.5 + 0.02 * u * u; }, 4);
    SimpleVFChoice = { 3, 10000 };
    CurrentVF = TVarFunParams {};
    AbortFlag = 0;
    IterCount = 0;
    TQELDataGrid grid;
    grid.FileName = QStringLiteral("/tmp/x.qel");
    {
        TQELEstAbortSimple dialog(&grid);
        // Nothing here closes the dialog, so exec returns only if the dialog ends itself once the
        // run is over. The globals it uses must be loaded by now.
        dialog.exec();
    }
    EXPECT_EQ(AbortFlag.load(), 0);
    EXPECT_EQ(CurrentVF.SelModel, 8);
    ExpectRelativeNear(0.5, CurrentVF.VFPara[1][1], FitTolerance);
    EXPECT_GT(IterCount.load(), 0);
    EXPECT_EQ(grid.VFEstDetails.last(), QString(70, '#'));
    EstimationSets = saved;
    SimpleVFChoice = savedChoice;
    // Registered entries would outlive this test and serve later ones in the same process, so they
    // are cleared.
    qel::SetFlexibleSummaryWriter({});
    qel::SetSimpleEstimationEntry({});
}
