/*
 * Checks the flexible variance-function estimation against calculations made independently here.
 * Most tests build a TEstimationSets, wrap it in an EngineRun, call Estimate and then compare the
 * stored rows in r.vf with the engine's Log[LR] values, traces and counters. Slots 1 to 4 stand
 * for the line, the standard, the alternative and the four-parameter function, and set and
 * parameter arrays count from 1. Other tests drive single engine steps, which need their inputs in
 * order: UpdateRange after the means are filled, options before PrepareFlexibleEstimation,
 * BuildSetTerms before a likelihood pass. The thread count is global, so the tests that change it
 * put it back.
 */
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "EngineRun.h"
#include "EstimationTestData.h"
#include "estimation/EstimationParallel.h"
#include "estimation/QELEstLibrary.h"
#include "numeric/CheckedMath.h"

using esttest::LogLR;
using esttest::MakeSets;
using esttest::SlotVariance;
using esttest::Spread;

namespace {

using esttest::EngineRun;

// Slot 4 is the default branch, so a number outside 1 to 4 also yields the four-parameter value;
// callers pass 1 to 4.
double SlotLogLR(const qel::FlexibleEngine& e, int slot)
{
    switch (slot) {
    case 1:
        return e.LineLogLR;
    case 2:
        return e.StdLogLR;
    case 3:
        return e.AltLogLR;
    default:
        return e.FourLogLR;
    }
}

// Independent minimum of Log[LR] over the slot's model form under the fit's feasibility rules,
// started from the stored parameters and from the true function's neighbourhood.
double IndependentMinimum(const EngineRun& r, int slot, const std::vector<double>& extraStart = {})
{
    const TEstimationSets& s = r.sets;
    const auto& p = r.vf.VFPara[slot];
    const double UMin = s.UMin, UMax = s.UMax;
    std::function<double(const std::vector<double>&)> f;
    std::vector<double> x0;
    if (slot == 1) {
        x0 = { p[1], p[2] };
        f = [&](const std::vector<double>& x) {
            // A line has no turning point, so positive values at both ends keep it positive
            // throughout the range. The negated test also refuses NaN, and HUGE_VAL acts as a wall
            // that keeps the minimiser out.
            if (!(x[0] + x[1] * UMin > 0 && x[0] + x[1] * UMax > 0))
                return HUGE_VAL;
            return LogLR(s, [&](double U) { return x[0] + x[1] * U; });
        };
    } else if (slot == 2) {
        // The form is stored as a double in the parameter row. Form 0 means (B1 + B2*U)**J; any
        // other value multiplies U inside B1*(form*U + B2)**J.
        const int form = int(std::lround(p[4]));
        x0 = { p[1], p[2], p[3] };
        // The form is captured by value because f is called after this branch has ended, when a
        // reference to the local would dangle.
        f = [&, form](const std::vector<double>& x) {
            return LogLR(s, [&](double U) {
                return form == 0 ? std::pow(x[0] + x[1] * U, x[2]) : x[0] * std::pow(form * U + x[1], x[2]);
            });
        };
    } else if (slot == 3) {
        x0 = { p[1], p[2], p[3] };
        f = [&](const std::vector<double>& x) {
            return LogLR(s, [&](double U) { return x[0] + x[1] * std::pow(U, x[2]); });
        };
    } else {
        const auto& o = r.engine.Options;
        // The floor is derived only from sets with degrees of freedom whose mean is at or below
        // this limit, the smaller of a fraction of UMax and a multiple of the least positive mean.
        const double limit = std::min(UMax / o.UMaxDiv, o.UMinMult * s.UMinPositive);
        // If no set qualifies, vmin stays at 1e300 and the floor becomes so high that practically
        // no candidate passes.
        double vmin = 1e300;
        for (int i = 1; i <= s.NSets; ++i)
            if (s.SetDF[std::size_t(i)] > 0 && s.SetMeans[std::size_t(i)] <= limit)
                vmin = std::min(vmin, s.SetVars[std::size_t(i)]);
        // MinVarMult is a percentage: 50 with a least variance of 2 gives a floor X of 1.
        const double X = o.MinVarMult / 100.0 * vmin;
        x0 = { p[1], p[2], p[3], p[4] };
        f = [&, X](const std::vector<double>& x) {
            auto V = [&](double U) { return x[0] + x[1] * U + x[2] * std::pow(U, x[3]); };
            if (!(V(UMin) >= X && V(UMax) >= X))
                return HUGE_VAL;
            // The ends alone do not bound a curve that can dip between them. The slope B2 +
            // B3*J*U**(J-1) is zero where U**(J-1) = T; for (9, -4, 0.5, 2), T = 4/(0.5*2) = 4 and
            // Ut = 4, where V = 1. The guards exclude a zero divisor in T and in 1/(J-1), and a T
            // that is not positive has no real turning point.
            if (x[1] != 0 && x[2] != 0 && x[3] != 0 && x[3] != 1) {
                const double T = -x[1] / (x[2] * x[3]);
                if (T > 0) {
                    const double Ut = std::pow(T, 1 / (x[3] - 1));
                    if (Ut > UMin && Ut < UMax && !(V(Ut) >= X))
                        return HUGE_VAL;
                }
            }
            return LogLR(s, V);
        };
    }
    double best = esttest::Minimise(f, x0);
    // The second start guards against both the engine and the first search resting in the same
    // local minimum; the lower of the two results counts.
    if (!extraStart.empty())
        best = std::min(best, esttest::Minimise(f, extraStart));
    return best;
}

// Largest relative difference between the adopted function and the true one at the set means,
// which cover [UMin, UMax].
double WorstRelativeError(const EngineRun& r, const esttest::VarianceFn& truth)
{
    // Used as a row index, so the caller must first make sure that a model was adopted (SelModel
    // at least 1).
    const int slot = r.vf.SelModel;
    double worst = 0;
    for (int i = 1; i <= r.sets.NSets; ++i) {
        const double U = r.sets.SetMeans[std::size_t(i)];
        worst = std::max(worst, std::fabs(SlotVariance(r.vf, slot, U) / truth(U) - 1));
    }
    return worst;
}

// One row of the shape test. The trailing members have defaults, so a row may stop after
// slot2Start; an empty start list means that the independent search begins only at the stored
// parameters.
struct ShapeCase {
    const char* name;
    esttest::VarianceFn truth;
    std::vector<double> means;
    int replicates;
    // Upper bound on the worst relative error at the set means: 0.2 allows the adopted function to
    // be 20 per cent off.
    double closeness;
    std::vector<double> slot2Start; // starts near the truth for the independent minimiser
    std::vector<double> slot4Start = {};
    int expectedModel = 0; // the model the adoption rules give for this data (0: not checked)
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the row, so it has to stay in the namespace of ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Text for failure messages. Parameters are printed for unfitted slots too, marked with "-:",
// because what is left in them can help to explain a failure.
std::string Describe(const EngineRun& r)
{
    std::ostringstream o;
    o << "SelModel " << r.vf.SelModel << " Line " << r.engine.LineLogLR << " Std " << r.engine.StdLogLR
      << " Alt " << r.engine.AltLogLR << " (stage " << r.engine.AltTrace.Stage << ") Four "
      << r.engine.FourLogLR << " (stage " << r.engine.FourTrace.Stage << ")";
    for (int slot = 1; slot <= 4; ++slot) {
        o << "\n slot " << slot << (r.vf.FitAvail[slot] ? " fitted:" : " -:");
        for (int c = 1; c <= 5; ++c)
            o << ' ' << r.vf.VFPara[slot][c];
    }
    return o.str();
}

// Leaves a gap between 3.5 and 4.5, around the turning point at U = 4 of both U shapes, so the
// lowest part of the curve is not observed by any set.
std::vector<double> UShapeMeans()
{
    std::vector<double> u;
    for (double x : Spread(1, 3.5, 60))
        u.push_back(x);
    for (double x : Spread(4.5, 100, 100))
        u.push_back(x);
    return u;
}

// A sharp dip that the variance floor holds (the polish runs) and a broad one that it does not.
double UShape(double U)
{
    // Equals 0.5*(U - 4)**2 + 0.02: the least value is 0.02 at U = 4, while at the nearest means,
    // 3.5 and 4.5, it is already 0.145. A floor taken from observed variances therefore lies well
    // above the true dip.
    return 8.02 - 4 * U + 0.5 * U * U;
}
double BroadUShape(double U)
{
    // Equals 0.5*(U - 4)**2 + 1: the least value 1 is close to the 1.125 found at 3.5 and 4.5.
    return 9 - 4 * U + 0.5 * U * U;
}

} // namespace

class FlexibleShapes : public ::testing::TestWithParam<ShapeCase> { };

// For every shape: the stored Log[LR] of each fitted slot equals the value computed here from the
// slot's parameters, an independent minimiser finds nothing clearly lower, and the adopted
// function is close to the true one.
TEST_P(FlexibleShapes, FitsAreMinimalAndCloseToTheTruth)
{
    const ShapeCase& c = GetParam();
    EngineRun r(MakeSets(c.means, c.truth, c.replicates, 12345));
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    // An assertion that ends the test, since SelModel serves as an index further down.
    ASSERT_GE(r.vf.SelModel, 1) << c.name;
    EXPECT_EQ(r.summaries, 1);
    EXPECT_EQ(r.vf.DefModel, r.vf.SelModel);

    for (int slot = 1; slot <= 4; ++slot) {
        if (!r.vf.FitAvail[slot])
            continue;
        SCOPED_TRACE(testing::Message() << c.name << " slot " << slot);
        const double mine = LogLR(r.sets, [&](double U) { return SlotVariance(r.vf, slot, U); });
        const double stored = SlotLogLR(r.engine, slot);
        // The tolerance is absolute near zero and relative for large values: a Log[LR] of 300 may
        // differ by about 3e-7.
        EXPECT_NEAR(stored, mine, 1e-9 * (1 + mine));
        // Element 5 of a parameter row repeats the Log[LR], with -1 where none is stored.
        if (r.vf.VFPara[slot][5] != -1) {
            EXPECT_NEAR(r.vf.VFPara[slot][5], mine, 1e-9 * (1 + mine));
        }
        // Only slots 2 and 4 have a start near the truth; the others are searched from their
        // stored parameters alone.
        const double independent = IndependentMinimum(r, slot,
            slot == 2       ? c.slot2Start
                : slot == 4 ? c.slot4Start
                            : std::vector<double> {});
        // One-sided on purpose: the independent search may end higher, but not lower by more than
        // the margin. That margin is 0.02 up to a stored value of 20 and 0.1 per cent beyond it,
        // so 50 allows 0.05.
        EXPECT_GE(independent, stored - std::max(0.02, 1e-3 * stored)) << "independent " << independent;
    }
    if (c.expectedModel != 0) {
        EXPECT_EQ(r.vf.SelModel, c.expectedModel) << Describe(r);
    }
    EXPECT_LT(WorstRelativeError(r, c.truth), c.closeness) << Describe(r);
}

// Each start list is written in the slot's own parameters: 1/(2 + 0.1*U) is (2 + 0.1*U)**-1, hence
// { 2, 0.1, -1 }. The empty list in StandardJ2 is there to reach expectedModel. The final lambda
// turns the row name into the test name, so names must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, FlexibleShapes,
    ::testing::Values(ShapeCase { "StandardJ2", [](double U) { return std::pow(0.5 + 0.05 * U, 2); },
                          Spread(1, 100, 300, true), 5, 0.2, { 0.5, 0.05, 2 }, {}, 2 },
        ShapeCase { "StandardJ3", [](double U) { return std::pow(1 + 0.02 * U, 3); }, Spread(1, 200, 300), 6,
            0.2, { 1, 0.02, 3 } },
        ShapeCase { "Alternative", [](double U) { return 1 + 1e-6 * std::pow(U, 4); }, Spread(1, 100, 300),
            10, 0.25, {} },
        ShapeCase { "Decreasing", [](double U) { return 1 / (2 + 0.1 * U); }, Spread(1, 100, 300), 6, 0.2,
            { 2, 0.1, -1 } },
        ShapeCase { "UShaped", BroadUShape, UShapeMeans(), 21, 0.35, {}, { 9, -4, 0.5, 2 }, 4 },
        ShapeCase { "StraightLine", [](double U) { return 1 + 0.5 * U; }, Spread(1, 50, 400), 6, 0.2, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlexibleEngine, UShapedDataAdoptTheFourParameterFunctionAfterThePolish)
{
    EngineRun r(MakeSets(UShapeMeans(), UShape, 8, 12345));
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    EXPECT_EQ(r.vf.SelModel, 4) << Describe(r);
    EXPECT_EQ(r.engine.FourTrace.Stage, 6);
    EXPECT_TRUE(r.engine.FourNoteShown);
    // A count above zero shows that the simplex polish really ran, rather than the stage being
    // reached without it.
    EXPECT_GT(r.engine.Counters.SimplexEvaluations, 0);
    // The standard function stays available beside the adopted four-parameter one, which makes
    // two.
    EXPECT_EQ(r.vf.NVFAvail, 2);
    EXPECT_TRUE(r.vf.VFAvail[2]);
    EXPECT_TRUE(
        r.engine.FourNoteLines[6].startsWith("final solution was therefore undertaken.  It required "));
    // Slot 4 held at the floor: the predicted minimum is C times the least variance below the limit.
    const auto& p = r.vf.VFPara[4];
    // The turning point is where p[2] + p[3]*p[4]*U**(p[4]-1) is zero; the true parameters (-4,
    // 0.5, 2) would give U = 4.
    const double Ut = std::pow(-p[2] / (p[3] * p[4]), 1 / (p[4] - 1));
    const double Vt = p[1] + p[2] * Ut + p[3] * std::pow(Ut, p[4]);
    // A ratio of 1 corresponds to a floor of 100 per cent of the least variance below the limit.
    // The 2 per cent margin leaves room for a fit that ends slightly off the floor.
    EXPECT_NEAR(Vt / r.engine.VMinBelowLimit, 1.0, 0.02);
}

TEST(FlexibleEngine, ExactlyConstantVarianceGivesTheHorizontalLine)
{
    TEstimationSets s;
    s.Resize(10);
    for (int i = 1; i <= 10; ++i) {
        s.SetMeans[std::size_t(i)] = i * 3.0;
        s.SetVars[std::size_t(i)] = 2.5;
        // Degrees of freedom run 2, 3, 1, 2, ... so that the horizontal line has to come out under
        // unequal weights, with no set left out.
        s.SetDF[std::size_t(i)] = i % 3 + 1;
    }
    s.UpdateRange();
    EngineRun r(s);
    r.Estimate();
    EXPECT_EQ(r.vf.SelModel, 1);
    EXPECT_TRUE(r.engine.ConstantVariance);
    EXPECT_DOUBLE_EQ(r.vf.VFPara[1][1], 2.5);
    EXPECT_EQ(r.vf.VFPara[1][2], 0);
    // With a constant variance no standard fit is stored at all, so the line is the single
    // function on offer.
    EXPECT_FALSE(r.vf.VFAvail[2]);
    EXPECT_FALSE(r.vf.FitAvail[2]);
    EXPECT_EQ(r.vf.NVFAvail, 1);
    EXPECT_TRUE(r.vf.OfferLine);
    EXPECT_EQ(r.engine.StdTrace.ConstVar, 1);
    // The line passes through each set variance exactly, so nothing but round-off may remain in
    // its Log[LR].
    EXPECT_NEAR(r.vf.VFPara[1][5], 0, 1e-12);
    // Elements 3 and 4 of the line's row carry the expected value and the variance of Log[LR] with
    // 100000 added; a reader of the row has to allow for that offset.
    EXPECT_DOUBLE_EQ(r.vf.VFPara[1][3], r.engine.ExpectedLogLR + 100000);
    EXPECT_DOUBLE_EQ(r.vf.VFPara[1][4], r.engine.VarianceLogLR + 100000);
    EXPECT_EQ(r.vf.VFPara[2][5], -1);
}

TEST(FlexibleEngine, NearlyLinearDataOfferTheLineBesideTheStandardFunction)
{
    EngineRun r(MakeSets(
        Spread(1, 50, 400), [](double U) { return 1 + 0.5 * U; }, 6, 777));
    r.Estimate();
    ASSERT_EQ(r.vf.SelModel, 1);
    EXPECT_TRUE(r.vf.OfferLine);
    EXPECT_TRUE(r.vf.VFAvail[1]);
    EXPECT_TRUE(r.vf.VFAvail[2]);
    EXPECT_EQ(r.vf.NVFAvail, 2);
    // Exact equality, because the line is meant to be copied from row 5 of StdRows (intercept in
    // column 2, slope in column 3) and not fitted a second time.
    EXPECT_EQ(r.vf.VFPara[1][1], r.engine.StdRows[5][2]);
}

// A set variance of 0 makes every Log[LR] an arithmetic failure: no fit succeeds, and the run
// must report that no function was estimated instead of the line V = 0.
TEST(FlexibleEngine, RunWhoseFitsAllFailEstimatesNothing)
{
    EngineRun r(MakeSets(
        Spread(1, 100, 30), [](double U) { return 1 + U; }, 4, 5));
    // Changed in the run's own sets, after construction and before Estimate. The means stay as
    // they were, so the range needs no update.
    r.sets.SetVars[7] = 0;
    r.Estimate();
    // A failed run differs from a cancelled one by this flag alone: both leave no summary, but
    // here the flag is still 0.
    EXPECT_EQ(r.abort.load(), 0);
    EXPECT_EQ(r.vf.SelModel, 0);
    EXPECT_FALSE(r.vf.OfferLine);
    EXPECT_FALSE(r.vf.FitAvail[1]);
    EXPECT_FALSE(r.vf.FitAvail[2]);
    EXPECT_LT(r.engine.StdTrace.Stage, 2);
    EXPECT_EQ(r.summaries, 0);
}

TEST(FlexibleEngine, PreparationCountsDegreesOfFreedomByTable)
{
    TEstimationSets s;
    s.Resize(3);
    // Chosen to sit on both sides of the switch between table and formula, plus a set with no
    // degrees of freedom that must not contribute.
    const int df[] = { 10, 9, 0 };
    for (int i = 1; i <= 3; ++i) {
        s.SetMeans[std::size_t(i)] = i;
        s.SetVars[std::size_t(i)] = 2.0 * i;
        s.SetDF[std::size_t(i)] = df[i - 1];
    }
    s.UpdateRange();
    EngineRun r(s);
    r.engine.PrepareFlexibleEstimation();
    EXPECT_DOUBLE_EQ(r.sets.SumR, 19);
    // The set with 10 degrees of freedom enters through the formula 1 + 1/(3*10), the one with 9
    // through the tabled 1.0369; the total is about 1.0702.
    EXPECT_DOUBLE_EQ(r.engine.ExpectedLogLR, (1 + 1.0 / 30) + 1.0369 - 1);
    EXPECT_DOUBLE_EQ(r.engine.VarianceLogLR, (2 + 4.0 / 30) + 2.1467 - 2);
    // Variances weighted by degrees of freedom: (20 + 36)/19, about 2.947. The third set's
    // variance of 6 has weight 0.
    EXPECT_DOUBLE_EQ(r.engine.PooledVariance, (10 * 2.0 + 9 * 4.0) / 19);
    EXPECT_FALSE(r.engine.FourParamAllowed); // three sets
}

TEST(FlexibleEngine, TurningPointLimitExamples)
{
    struct Row {
        double uMinPositive, uMax, limit;
        bool allowed;
    };
    // With both options at 10, the first row gives min(1000/10, 10*2) = 20, and the mean 2 lies
    // below it. The second gives min(400/10, 10*50) = 40, below the least mean of 50, so no set
    // lies under the limit and the four-parameter function is refused.
    for (const Row row : { Row { 2, 1000, 20, true }, Row { 50, 400, 40, false } }) {
        SCOPED_TRACE(row.uMinPositive);
        TEstimationSets s;
        s.Resize(6);
        const double means[] = { row.uMinPositive, 60, 70, 80, 90, row.uMax };
        for (int i = 1; i <= 6; ++i) {
            s.SetMeans[std::size_t(i)] = means[i - 1];
            s.SetVars[std::size_t(i)] = i;
            s.SetDF[std::size_t(i)] = 3;
        }
        s.UpdateRange();
        EngineRun r(s);
        // The options must be set before the preparation, which derives the limit from them.
        r.engine.Options.UMaxDiv = 10;
        r.engine.Options.UMinMult = 10;
        r.engine.PrepareFlexibleEstimation();
        EXPECT_DOUBLE_EQ(r.engine.TurningPointLimit, row.limit);
        EXPECT_EQ(r.engine.FourParamAllowed, row.allowed);
    }
    // Four sets never allow the four-parameter function; a negative mean allows neither extra.
    TEstimationSets four;
    four.Resize(4);
    for (int i = 1; i <= 4; ++i) {
        // Means -1, 0, 1 and 2.
        four.SetMeans[std::size_t(i)] = i - 2;
        four.SetVars[std::size_t(i)] = 1;
        four.SetDF[std::size_t(i)] = 2;
    }
    four.UpdateRange();
    EngineRun r(four);
    r.engine.PrepareFlexibleEstimation();
    EXPECT_FALSE(r.engine.FourParamAllowed);
    EXPECT_FALSE(r.engine.AltAllowed);
}

TEST(FlexibleEngine, AdoptionNeedsAStrictlyLargerReduction)
{
    // From 20 to 15 is a reduction of exactly 25 per cent and is refused; 14.9 makes it 25.5 per
    // cent and passes. With a threshold of 0, any real gain such as 10 to 9.99 is enough, but
    // equality is not.
    EXPECT_FALSE(qel::ReductionAccepted(20, 15, 25, 10));
    EXPECT_TRUE(qel::ReductionAccepted(20, 14.9, 25, 10));
    EXPECT_FALSE(qel::ReductionAccepted(0, -1, 0, 10)); // a zero standard Log[LR] accepts nothing
    EXPECT_TRUE(qel::ReductionAccepted(10, 9.99, 0, 10));
    EXPECT_FALSE(qel::ReductionAccepted(10, 10, 0, 10));
}

TEST(FlexibleEngine, FourParameterIterationCapFollowsTheSetCount)
{
    // The pairs probe both sides of the steps and show that the upper bounds are inclusive: 1000
    // sets still get 210 iterations, 1001 get 190.
    const std::pair<int, int> rows[] = { { 1000, 210 }, { 1001, 190 }, { 10000, 190 }, { 10001, 170 },
        { 50001, 90 }, { 90000, 40 }, { 90001, 30 } };
    for (auto [sets, cap] : rows)
        EXPECT_EQ(qel::FourParamIterationCap(sets), cap) << sets;
}

TEST(FlexibleEngine, ZeroMeansAreRestoredAfterTheExtraStages)
{
    std::vector<double> means = Spread(0, 100, 40);
    TEstimationSets s = MakeSets(
        means, [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 5, 99);
    // A second mean that is practically zero: after the run it must read exactly 0, like the
    // first, and not 5e-14.
    s.SetMeans[2] = 5e-14;
    s.UpdateRange();
    EngineRun r(s);
    r.Estimate();
    EXPECT_EQ(r.sets.SetMeans[1], 0);
    EXPECT_EQ(r.sets.SetMeans[2], 0);
    // The range has to be restored together with the means; otherwise UMin would describe data
    // that are no longer there.
    EXPECT_EQ(r.sets.UMin, 0);
    EXPECT_GE(r.vf.SelModel, 1);
}

// The stored covariance blocks are the inverse of M = sum df*F*F'/V**2 at the stored parameters.
TEST(FlexibleEngine, CovarianceBlocksInvertTheInformationMatrix)
{
    EngineRun r(MakeSets(UShapeMeans(), UShape, 8, 4242));
    r.Estimate();
    ASSERT_GE(r.vf.SelModel, 1);
    const TEstimationSets& s = r.sets;
    // Compares one covariance block, which starts at index first and covers n parameters, with the
    // matrix built from the model's derivatives F and value V. The ASSERT inside leaves only this
    // lambda, so the rest of the test still runs.
    auto check = [&](int slot, int first, int n, const std::function<void(double, double*, double&)>& model) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(r.vf.CIAvail[slot]);
        double M[4][4] = {};
        for (int i = 1; i <= s.NSets; ++i) {
            const int df = s.SetDF[std::size_t(i)];
            double F[4] = {}, V = 0;
            model(s.SetMeans[std::size_t(i)], F, V);
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    M[a][b] += df * F[a] * F[b] / (V * V);
        }
        // Block layout: diagonal first, then (1,2), (1,3), (1,4), (2,3), (2,4), (3,4).
        double C[4][4] = {};
        // A running index: for slot 2 (first 4, n 3) the diagonal takes 4 to 6 and the pairs 7 to
        // 9; slot 4 (first 16, n 4) fills 16 to 25.
        int k = first;
        for (int a = 0; a < n; ++a)
            C[a][a] = r.vf.Covar[k++];
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                C[a][b] = C[b][a] = r.vf.Covar[k++];
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                double prod = 0;
                for (int q = 0; q < n; ++q)
                    prod += C[a][q] * M[q][b];
                // Multiplying the stored block by M and comparing with the identity avoids
                // inverting M here, which would bring in a second inversion with its own rounding.
                EXPECT_NEAR(prod, a == b ? 1.0 : 0.0, 1e-6) << a << "," << b;
            }
    };
    const auto& p2 = r.vf.VFPara[2];
    const int form = int(std::lround(p2[4]));
    check(2, 4, 3, [&](double U, double* F, double& V) {
        if (form == 0) {
            const double b = p2[1] + p2[2] * U;
            V = std::pow(b, p2[3]);
            // F holds the derivatives of V by B1, B2 and J. With b = B1 + B2*U, the second is U
            // times the first, and the one by J is ln(b)*V.
            F[0] = p2[3] * std::pow(b, p2[3] - 1);
            F[1] = U * F[0];
            F[2] = std::log(b) * V;
        } else {
            const double t = form * U + p2[2];
            V = p2[1] * std::pow(t, p2[3]);
            F[0] = std::pow(t, p2[3]);
            // In this form B2 stands inside the power and B1 in front of it, so the derivatives by
            // B1 and B2 differ from those of form 0.
            F[1] = p2[3] * p2[1] * std::pow(t, p2[3] - 1);
            F[2] = std::log(t) * V;
        }
    });
    // Checked only when available, since the lambda treats a missing block as a failure.
    if (r.vf.CIAvail[4]) {
        const auto& p4 = r.vf.VFPara[4];
        check(4, 16, 4, [&](double U, double* F, double& V) {
            const double P = std::pow(U, p4[4]);
            V = p4[1] + p4[2] * U + p4[3] * P;
            F[0] = 1;
            F[1] = U;
            F[2] = P;
            // The derivative by the exponent needs ln(U), so the means must be positive; here they
            // start at 1.
            F[3] = p4[3] * P * std::log(U);
        });
    }
    // These elements follow the slot 4 block and must keep the mark -1 for "no value".
    for (int k = 26; k <= 35; ++k)
        EXPECT_EQ(r.vf.Covar[k], -1);
    EXPECT_EQ(r.vf.VFPara[5][5], -1);
}

TEST(FlexibleEngine, SolverInvertsAndMarksSingularMatrices)
{
    TEstimationSets s;
    TVarFunParams vf;
    std::atomic<int> a { 0 }, it { 0 };
    qel::FlexibleEngine e(s, vf, a, it);
    auto& W = e.FitWork;
    W.ParamCount = 3;
    W.SolveMode = 1;
    // Symmetric with determinant 43, so an inverse exists and is well conditioned enough for the
    // 1e-12 check.
    const double M[3][3] = { { 4, 1, 2 }, { 1, 3, 0 }, { 2, 0, 5 } };
    for (int i = 0; i < 3; ++i) {
        W.Gradient[i + 1] = i + 1;
        for (int j = 0; j < 3; ++j)
            W.Matrix[i + 1][j + 1] = M[i][j];
    }
    e.SolveFitSystem();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The solver works in place: Matrix now holds the inverse, which is why the product
            // uses the untouched copy M. For the same reason the matrix is filled again before
            // each further call.
            double prod = 0;
            for (int q = 0; q < 3; ++q)
                prod += W.Matrix[i + 1][q + 1] * M[q][j];
            EXPECT_NEAR(prod, i == j ? 1 : 0, 1e-12);
        }
    // Two equal rows: the last pivot is 0, every diagonal element becomes 1e300 and Step stays 0.
    W.SolveMode = 0;
    const double S[3][3] = { { 1, 2, 3 }, { 1, 2, 3 }, { 0, 1, 1 } };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            W.Matrix[i + 1][j + 1] = S[i][j];
    e.SolveFitSystem();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(W.Matrix[i][i], 1e300);
        EXPECT_EQ(W.Step[i], 0);
    }
    // A zero first column: the elimination divides by zero.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            W.Matrix[i][j] = j == 1 ? 0 : i + j;
    EXPECT_THROW(e.SolveFitSystem(), EMathError);
}

// Sums are formed in fixed chunks and added in chunk order: the thread count changes nothing,
// in the standard and alternative stages and in the four-parameter stage with its polish.
TEST(FlexibleEngine, ResultsDoNotDependOnTheThreadCount)
{
    std::vector<double> uMeans = Spread(1, 3.5, 2000);
    for (double x : Spread(4.5, 100, 2500))
        uMeans.push_back(x);
    const TEstimationSets datasets[]
        = { MakeSets(
                Spread(1, 100, 20000, true), [](double U) { return std::pow(0.5 + 0.05 * U, 1.7); }, 4, 31),
              MakeSets(uMeans, UShape, 12, 32) };
    // The count is global to the process, so it is saved here and restored after the loop for the
    // tests that follow.
    const int saved = qel::EstimationThreadCount();
    for (const TEstimationSets& s : datasets) {
        EngineRun one(s), many(s);
        qel::SetEstimationThreadCount(1);
        one.Estimate();
        // Recognises the U-shaped data by address, which works only while the loop variable is a
        // reference into the array.
        if (&s == &datasets[1]) {
            EXPECT_TRUE(one.engine.FourNoteShown) << Describe(one); // the polish ran
        }
        qel::SetEstimationThreadCount(4);
        many.Estimate();
        // Exact comparison throughout: a tolerance would hide sums that were added in a different
        // order.
        EXPECT_TRUE(one.vf == many.vf) << Describe(one) << "\n" << Describe(many);
        EXPECT_EQ(one.iterations.load(), many.iterations.load());
        EXPECT_EQ(one.engine.Counters.SimplexEvaluations, many.engine.Counters.SimplexEvaluations);
        EXPECT_EQ(one.engine.StdLogLR, many.engine.StdLogLR);
        EXPECT_EQ(one.engine.AltLogLR, many.engine.AltLogLR);
        EXPECT_EQ(one.engine.FourLogLR, many.engine.FourLogLR);
    }
    qel::SetEstimationThreadCount(saved);
}

// Sums the three kinds of work counted by the engine, so that the difference between two readings
// shows how much was done after a cancel, whatever the stage.
long long PassCount(const qel::FlexibleEngine& e)
{
    return e.Counters.LikelihoodPasses + e.Counters.DerivativePasses + e.Counters.SimplexEvaluations;
}

// A cancel raised at any iteration of any stage ends the run within a few further passes, with
// the cancelled outcome and no summary. The flag is raised from the engine's own counter, so the
// moments are the same on every machine.
TEST(FlexibleEngine, CancelAtAnyIterationOfEveryStageEndsTheRunAtOnce)
{
    // One thread: with more, grid fits run side by side on engines of their own and the order of
    // iterations (and so the moment of the cancel) depends on the scheduling.
    struct OneThread {
        // Saved and restored by the object's lifetime, because an ASSERT returns from the test
        // early and would skip a restoring line at its end.
        int saved = qel::EstimationThreadCount();
        OneThread() { qel::SetEstimationThreadCount(1); }
        ~OneThread() { qel::SetEstimationThreadCount(saved); }
    } oneThread;
    struct Data {
        const char* name;
        TEstimationSets sets;
    };
    const Data data[] = { { "U-shaped", MakeSets(UShapeMeans(), UShape, 8, 12345) },
        { "alternative",
            MakeSets(
                Spread(1, 100, 300), [](double U) { return 1 + 1e-6 * std::pow(U, 4); }, 10, 12345) } };
    std::set<int> stagesSeen;
    for (const Data& d : data) {
        SCOPED_TRACE(d.name);
        // The stage (FitModel) of every iteration of a run that is not cancelled.
        std::vector<int> stageAt { 0 };
        {
            EngineRun full(d.sets);
            full.engine.IterationHook = [&](qel::FlexibleEngine& e) { stageAt.push_back(e.FitModel); };
            full.Estimate();
            ASSERT_EQ(full.abort.load(), 0);
            ASSERT_EQ(full.summaries, 1);
            // Proves that the hook fires exactly once per iteration; without that the iteration
            // numbers picked below would not match the stages.
            ASSERT_EQ(static_cast<int>(stageAt.size()) - 1, full.iterations.load());
        }
        // First, middle and last iteration of each stage.
        std::map<int, std::vector<int>> iterationsOf;
        // Groups iteration numbers by stage: stageAt { 0, 2, 2, 3 } gives 2 -> { 1, 2 } and 3 -> {
        // 3 }.
        for (int k = 1; k < static_cast<int>(stageAt.size()); ++k)
            iterationsOf[stageAt[k]].push_back(k);
        for (const auto& [stage, list] : iterationsOf) {
            stagesSeen.insert(stage);
            // No list is empty, as a stage enters the map with its first iteration. A short list
            // merely repeats a moment.
            for (const int at : { list.front(), list[list.size() / 2], list.back() }) {
                SCOPED_TRACE(testing::Message() << "stage " << stage << ", iteration " << at);
                EngineRun r(d.sets);
                // Stays -1 if the hook never reaches the chosen iteration, and the ASSERT after
                // the run then reports it instead of comparing meaningless counts.
                long long passesAtCancel = -1;
                r.engine.IterationHook = [&](qel::FlexibleEngine& e) {
                    if (r.iterations.load() == at) {
                        r.abort = 1;
                        passesAtCancel = PassCount(e);
                    }
                };
                r.Estimate();
                ASSERT_GE(passesAtCancel, 0);
                EXPECT_EQ(r.abort.load(), 1);
                EXPECT_EQ(r.summaries, 0);
                EXPECT_EQ(r.iterations.load(), at) << "no iteration after the cancel";
                EXPECT_LE(PassCount(r.engine) - passesAtCancel, 2) << "passes after the cancel";
            }
        }
    }
    // The stages are collected over both data sets, so neither has to reach all of them alone.
    EXPECT_EQ(stagesSeen, (std::set<int> { 2, 3, 4 })) << "every fitting stage was cancelled";
}

// The engine only reads the flag: a cancel raised before the run starts (the moment the worker
// begins) ends it unstarted, and a flag left at 0 by the caller lets it run.
TEST(FlexibleEngine, CancelRaisedBeforeTheRunStartsIsNotLost)
{
    const TEstimationSets s = MakeSets(
        Spread(1, 100, 100), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 5, 7);
    EngineRun cancelled(s);
    cancelled.abort = 1;
    cancelled.Estimate();
    EXPECT_EQ(cancelled.abort.load(), 1);
    EXPECT_EQ(cancelled.summaries, 0);
    EXPECT_EQ(cancelled.iterations.load(), 0);

    EngineRun normal(s);
    normal.Estimate();
    EXPECT_EQ(normal.abort.load(), 0);
    EXPECT_EQ(normal.summaries, 1);
}

// Powers: integral exponents by repeated squaring (negative bases allowed, 0 to a negative power
// a division by zero), other exponents 0 for a zero base and a failure for a negative one.
TEST(FlexibleEngine, ModelFollowsThePowerRule)
{
    TEstimationSets s;
    s.Resize(2);
    // Element 0 is padding; the two sets have means 1 and 2.
    s.SetMeans = { 0, 1, 2 };
    s.SetVars = { 0, 1, 1 };
    s.SetDF = { 0, 3, 3 };
    s.UpdateRange();
    TVarFunParams vf;
    std::atomic<int> a { 0 }, it { 0 };
    qel::FlexibleEngine e(s, vf, a, it);
    // Model 2 with power form 0 is (B1 + B2*U)**J. With B2 = 0 below, the base is B1 itself,
    // whatever the mean.
    e.FitModel = 2;
    e.PowerForm = 0;
    auto set = [&](double b1, double b2, double j) {
        e.WorkPar[1] = b1;
        e.WorkPar[2] = b2;
        e.WorkPar[3] = j;
    };
    set(-2, 0, 3);
    // The base -2 to the integral power 3 is -8: evaluating the model does not refuse a negative
    // variance, whereas the likelihood pass below does.
    EXPECT_EQ(e.EvalFitModel(1), -8);
    set(0, 0, -2);
    EXPECT_THROW(e.EvalFitModel(1), EMathError);
    set(0, 0, 0.5);
    EXPECT_EQ(e.EvalFitModel(1), 0);
    set(-2, 0, 0.5);
    EXPECT_THROW(e.EvalFitModel(1), EMathError);

    // The likelihood pass applies the same rule: a negative variance or a zero S2 fails.
    e.BuildSetTerms();
    set(-2, 0, 3);
    EXPECT_THROW(e.ComputeWorkLogLR(), EMathError);
    set(1, 1, 0.5);
    e.ComputeWorkLogLR();
    // The exponent 0.5 takes the general power route and the 2 below the repeated squaring; both
    // must agree with the plain formula.
    EXPECT_NEAR(e.WorkLogLR, LogLR(s, [](double U) { return std::sqrt(1 + U); }), 1e-12);
    set(1, 1, 2);
    e.ComputeWorkLogLR();
    EXPECT_NEAR(e.WorkLogLR, LogLR(s, [](double U) { return (1 + U) * (1 + U); }), 1e-12);
    s.SetVars[2] = 0;
    e.BuildSetTerms();
    EXPECT_THROW(e.ComputeWorkLogLR(), EMathError);
}
