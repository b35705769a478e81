// The four-parameter fit under its variance floor (infeasible starts, the polish at an end of the
// range and on a ridge), the convergence test with parameters held at 0, the adoption rule at
// round-off level and results that do not depend on the thread count.
#include <atomic>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "EngineRun.h"
#include "EstimationTestData.h"
#include "estimation/EstimationParallel.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"

using esttest::ExactSets;
using esttest::LogLR;
using esttest::MakeSets;
using esttest::ReferenceShape;
using esttest::Spread;

namespace {

struct FloorRun : esttest::EngineRun {
    explicit FloorRun(TEstimationSets s, bool realSummary = false)
        : EngineRun(
            std::move(s), realSummary ? esttest::SummaryStep::RealSummary : esttest::SummaryStep::RecordOnly)
    {
    }
    double Floor() const { return engine.Options.MinVarMult / 100.0 * engine.VMinBelowLimit; }
};

// The floor rule written out: V at UMin and UMax at least X, and at a turning point strictly
// inside the range as well.
bool MeetsFloor(
    double B1, double B2, double B3, double J, double UMin, double UMax, double X, double slack = 0)
{
    auto V = [&](double U) { return B1 + B2 * U + B3 * std::pow(U, J); };
    const double limit = X * (1 - slack);
    if (!(V(UMin) >= limit && V(UMax) >= limit))
        return false;
    if (B2 != 0 && B3 != 0 && J != 0 && J != 1) {
        const double T = -B2 / (B3 * J);
        if (T > 0) {
            const double Ut = std::pow(T, 1 / (J - 1));
            if (Ut > UMin && Ut < UMax && !(V(Ut) >= limit))
                return false;
        }
    }
    return true;
}

// Least Log[LR] of B1 + B2*U + B3*U**J under the floor, found here: a barrier simplex over all
// four parameters; a simplex on each end face (the floor active at UMin or UMax), where B1 is
// eliminated through V(U_end) = X; and, when the start has a turning point inside the range, a
// simplex on the face where the floor holds it (over Ut, B3 and J, with B2 = -B3*J*Ut**(J-1)
// and B1 from V(Ut) = X) and the barrier simplex again from the best point of that face.
// Returns the lowest value found.
double FlooredOptimum(const TEstimationSets& s, double X, const std::vector<double>& start)
{
    const double UMin = s.UMin, UMax = s.UMax;
    auto value = [&](double b1, double b2, double b3, double j) {
        if (!MeetsFloor(b1, b2, b3, j, UMin, UMax, X, 1e-12))
            return HUGE_VAL;
        return LogLR(s, [&](double U) { return b1 + b2 * U + b3 * std::pow(U, j); });
    };
    double best = esttest::Minimise(
        [&](const std::vector<double>& x) { return value(x[0], x[1], x[2], x[3]); }, start, 10, 40000);
    for (double Ue : { UMin, UMax }) {
        best = std::min(best,
            esttest::Minimise(
                [&](const std::vector<double>& x) {
                    return value(X - x[0] * Ue - x[1] * std::pow(Ue, x[2]), x[0], x[1], x[2]);
                },
                { start[1], start[2], start[3] }, 10, 40000));
    }
    const double T = start[2] != 0 && start[3] != 0 ? -start[1] / (start[2] * start[3]) : -1;
    if (T > 0 && start[3] != 1) {
        const double Ut = std::pow(T, 1 / (start[3] - 1));
        if (Ut > UMin && Ut < UMax) {
            auto onFace = [&](const std::vector<double>& q) {
                const double b2 = -q[1] * q[2] * std::pow(q[0], q[2] - 1);
                return std::vector<double> { X - b2 * q[0] - q[1] * std::pow(q[0], q[2]), b2, q[1], q[2] };
            };
            std::vector<double> at;
            best = std::min(best,
                esttest::Minimise(
                    [&](const std::vector<double>& q) {
                        const std::vector<double> x = onFace(q);
                        return value(x[0], x[1], x[2], x[3]);
                    },
                    { Ut, start[2], start[3] }, 10, 40000, &at));
            best = std::min(best,
                esttest::Minimise(
                    [&](const std::vector<double>& x) { return value(x[0], x[1], x[2], x[3]); }, onFace(at), 10,
                    40000));
        }
    }
    return best;
}

} // namespace

// A parameter that is exactly 0 and stays 0 has converged; one that leaves 0 has not.
TEST(FloorMends, ParameterHeldAtZeroCountsAsConverged)
{
    TEstimationSets s = ExactSets(
        { 1, 2, 3 }, [](double) { return 1.0; }, 2);
    TVarFunParams vf;
    std::atomic<int> a { 0 }, it { 0 };
    qel::FlexibleEngine e(s, vf, a, it);
    struct Row {
        const char* name;
        double prev[4], work[4];
        int count;
        bool converged;
    };
    const Row rows[] = {
        { "zero held", { 2, 1, 0, 0 }, { 2.0001, 1, 0, 0 }, 3, true },
        { "zero left", { 2, 1, 0, 0 }, { 2, 1, 1e-300, 0 }, 3, false },
        { "change too large", { 2, 1, 0, 0 }, { 2.01, 1, 0, 0 }, 3, false },
        { "four, all held", { 0, 0, 0, 3 }, { 0, 0, 0, 3 }, 4, true },
        { "bad count", { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, 5, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        e.FitWork.ParamCount = r.count;
        for (int k = 0; k < 4; ++k) {
            e.PrevPar[k + 1] = r.prev[k];
            e.WorkPar[k + 1] = r.work[k];
        }
        EXPECT_EQ(e.ParamsConverged(0.001), r.converged);
    }
}

// A fixed-exponent fit that starts below the floor fails at once, without a single pass over the
// sets; a grid point whose two starts both do is a failed point.
TEST(FloorMends, InfeasibleStartFailsWithoutPasses)
{
    TEstimationSets s = ExactSets(
        Spread(1, 100, 60), [](double U) { return std::sqrt(U); }, 10);
    FloorRun r(s);
    qel::FlexibleEngine& e = r.engine;
    e.BuildSetTerms();
    e.PrepareFlexibleEstimation();
    e.FitModel = 4;
    e.IterationCap = 210;
    e.FitWork.ParamCount = 3;
    const double X = r.Floor();
    ASSERT_DOUBLE_EQ(X, 1.0); // sqrt(1), the least variance below the limit

    // The start (0.5*X, 0, 0, J): constant and below the floor.
    e.WorkPar[1] = 0.5 * X;
    e.WorkPar[2] = 0;
    e.WorkPar[3] = 0;
    e.WorkPar[4] = 2;
    e.NewtonRaphsonFourFit();
    EXPECT_EQ(e.WorkLogLR, -1);
    EXPECT_EQ(e.FitIterations, 0);
    EXPECT_EQ(e.Counters.LikelihoodPasses, 0);
    EXPECT_EQ(e.Counters.DerivativePasses, 0);
    EXPECT_EQ(r.iterations.load(), 0);

    // Both starts of a grid point below the floor: the line (0.5, 0.001) and the pooled variance.
    e.StdRows[5][2] = 0.5;
    e.StdRows[5][3] = 0.001;
    const double pooled = e.PooledVariance;
    e.PooledVariance = 0.9 * X;
    e.FitFourAtExponent(2);
    EXPECT_LT(e.WorkLogLR, -0.5);
    EXPECT_EQ(e.FitIterations, 0);
    EXPECT_EQ(e.Counters.LikelihoodPasses + e.Counters.DerivativePasses, 0);

    // Only the line start below the floor: the pooled start is fitted and stays above the floor.
    e.PooledVariance = pooled;
    e.FitFourAtExponent(2);
    EXPECT_GT(e.WorkLogLR, -0.5);
    EXPECT_GT(e.FitIterations, 0);
    // One derivative pass per iteration, and a second where the observed information was not used.
    EXPECT_EQ(e.Counters.DerivativePasses, 2 * e.FitIterations - e.Counters.ObservedSteps);
    EXPECT_TRUE(MeetsFloor(e.WorkPar[1], e.WorkPar[2], e.WorkPar[3], 2, s.UMin, s.UMax, X));
}

// Convex data, where the straight line lies below the floor at UMin: every successful grid point and the
// stored four-parameter row keep the variance at or above the floor.
TEST(FloorMends, StoredFourParameterRowsMeetTheFloor)
{
    FloorRun r(ExactSets(
        Spread(1, 1000, 60, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 10));
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    const double X = r.Floor();
    ASSERT_LT(r.engine.StdRows[5][2] + r.engine.StdRows[5][3] * r.sets.UMin, X); // the line start
    int failed = 0;
    for (int i = 1; i <= 90; ++i) {
        const auto& row = r.engine.FourRows[std::size_t(i)]; // the grid point's row
        if (row[6] <= -0.5) {
            ++failed;
            continue;
        }
        SCOPED_TRACE(i);
        EXPECT_TRUE(MeetsFloor(row[2], row[3], row[4], row[5], r.sets.UMin, r.sets.UMax, X, 1e-12));
    }
    EXPECT_LT(failed, 90);
    if (r.vf.FitAvail[4]) {
        const auto& p = r.vf.VFPara[4];
        EXPECT_TRUE(MeetsFloor(p[1], p[2], p[3], p[4], r.sets.UMin, r.sets.UMax, X, 1e-12));
    }
}

// Variance exp(U/20) known exactly at 80 means: the four-parameter optimum under the floor has
// V(UMin) = X. The polish on that face reaches the optimum that the minimiser here finds.
TEST(FloorMends, PolishOnTheFloorAtUMinReachesTheFlooredOptimum)
{
    struct Case {
        const char* name;
        TEstimationSets sets;
    };
    const Case cases[] = {
        { "exp exact",
            ExactSets(
                Spread(1, 100, 80), [](double U) { return std::exp(U / 20); }, 10) },
        { "steep, 51 replicates",
            MakeSets(
                Spread(1, 100, 200), [](double U) { return std::pow(0.05 * U, 2); }, 51, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorRun r(c.sets);
        r.Estimate();
        ASSERT_EQ(r.abort.load(), 0);
        ASSERT_TRUE(r.vf.FitAvail[4]);
        const auto& p = r.vf.VFPara[4];
        const double X = r.Floor();
        auto V = [&](double U) { return p[1] + p[2] * U + p[3] * std::pow(U, p[4]); };
        EXPECT_NEAR(V(r.sets.UMin) / X, 1, 1e-6); // held at the floor at UMin
        EXPECT_GT(r.engine.Counters.SimplexEvaluations, 0);
        EXPECT_FALSE(r.engine.FourNoteShown); // the note is about a turning point
        EXPECT_TRUE(MeetsFloor(p[1], p[2], p[3], p[4], r.sets.UMin, r.sets.UMax, X, 1e-12));
        const double mine = LogLR(r.sets, V);
        EXPECT_NEAR(r.engine.FourLogLR, mine, 1e-9 * mine);
        const double optimum = FlooredOptimum(r.sets, X, { p[1], p[2], p[3], p[4] });
        EXPECT_LE(r.engine.FourLogLR, optimum * (1 + 1e-6)) << "optimum " << optimum;
    }
}

// With the floor free or binding at UMin or at a turning point: the stored four-parameter row is
// not above the least Log[LR] under the same floor that the minimiser here finds from it.
TEST(FloorMends, StoredFourParameterRowIsTheFlooredOptimum)
{
    struct Case {
        const char* name;
        TEstimationSets sets;
    };
    auto steep = [](double U) { return std::pow(0.5 + 0.05 * U, 2); };
    auto dip = [](double U) { return 8.02 - 4 * U + 0.5 * U * U; };
    std::vector<double> dipMeans = Spread(1, 3.5, 60);
    for (double x : Spread(4.5, 100, 100))
        dipMeans.push_back(x);
    const Case cases[] = {
        { "steep monotone, 3 replicates", MakeSets(Spread(1, 1000, 300, true), steep, 3, 3) },
        { "steep monotone, 2 replicates", MakeSets(Spread(1, 1000, 300, true), steep, 2, 4) },
        { "exp exact, 2 replicates",
            ExactSets(
                Spread(1, 100, 80), [](double U) { return std::exp(U / 20); }, 1) },
        { "log-spaced exp exact, 3 replicates",
            ExactSets(
                Spread(1, 100, 60, true), [](double U) { return std::exp(U / 10); }, 2) },
        // Floor at UMin where the terms of V(UMin) cancel: the face's B1 must meet the floor in
        // the objective's own rounding, or every point of the face is refused.
        { "steep through 0, 2 replicates",
            MakeSets(
                Spread(1, 100, 200), [](double U) { return std::pow(0.05 * U, 2); }, 2, 1) },
        // A sharp dip whose least variance the floor holds at the turning point: Newton's steps
        // end a little above the floor there (no polish), a simplex over all four parameters
        // stalls against it, or the optimum lies just off the face.
        { "sharp dip, 3 replicates", MakeSets(dipMeans, dip, 3, 1) },
        { "sharp dip, 12 replicates", MakeSets(dipMeans, dip, 12, 7) },
        { "sharp dip, optimum off the floor", MakeSets(dipMeans, dip, 3, 8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorRun r(c.sets);
        r.Estimate();
        ASSERT_EQ(r.abort.load(), 0);
        if (!r.vf.FitAvail[4]) {
            ADD_FAILURE() << "no four-parameter row";
            continue;
        }
        const auto& p = r.vf.VFPara[4];
        const double X = r.Floor();
        auto V = [&](double U) { return p[1] + p[2] * U + p[3] * std::pow(U, p[4]); };
        EXPECT_TRUE(MeetsFloor(p[1], p[2], p[3], p[4], r.sets.UMin, r.sets.UMax, X, 1e-12));
        const double mine = LogLR(r.sets, V);
        EXPECT_NEAR(r.engine.FourLogLR, mine, 1e-9 * mine);
        const double optimum = FlooredOptimum(r.sets, X, { p[1], p[2], p[3], p[4] });
        EXPECT_LE(r.engine.FourLogLR, optimum * (1 + 1e-6))
            << "optimum " << optimum << " V(UMin)/X " << V(r.sets.UMin) / X << " V(UMax)/X "
            << V(r.sets.UMax) / X;
    }
}

// On the ridge B2 = -B3, J -> 1 the four-parameter family tends to V = B1 + a*U + c*U*ln(U)
// and its Log[LR] to that function's, which has no better point to stop at. The polish stops
// once it no longer gains (not at its evaluation bound) and stores the best point it reached:
// on the ridge, under the floor, within a millionth of the least Log[LR] of that limit under
// the same floor (found here on the face where the floor holds its turning point, and off it),
// and the same for 1, 2 and 8 threads.
TEST(FloorMends, PolishOnTheRidgeStopsAtItsBestPoint)
{
    const int saved = qel::EstimationThreadCount();
    std::vector<std::unique_ptr<FloorRun>> runs;
    for (int threads : { 1, 2, 8 }) {
        qel::SetEstimationThreadCount(threads);
        runs.push_back(std::make_unique<FloorRun>(esttest::RidgeShape()));
        runs.back()->Estimate();
    }
    qel::SetEstimationThreadCount(saved);
    const FloorRun& r = *runs[0];
    ASSERT_EQ(r.abort.load(), 0);
    ASSERT_TRUE(r.vf.FitAvail[4]);
    const auto& p = r.vf.VFPara[4];
    const double X = r.Floor();
    const double UMin = r.sets.UMin, UMax = r.sets.UMax;
    EXPECT_LT(std::fabs(p[2] + p[3]), 1e-3 * std::fabs(p[3])) << p[2] << " " << p[3];
    EXPECT_LT(std::fabs(p[4] - 1), 1e-3) << p[4];
    EXPECT_TRUE(r.engine.FourNoteShown); // the floor holds the turning point
    // Terms of 1e5 that cancel: V is known to a few units of their rounding.
    const double rounding = 64 * DBL_EPSILON * (std::fabs(p[2]) + std::fabs(p[3])) * UMax / X;
    EXPECT_TRUE(MeetsFloor(p[1], p[2], p[3], p[4], UMin, UMax, X, rounding));
    auto V = [&](double U) { return p[1] + p[2] * U + p[3] * std::pow(U, p[4]); };
    const double mine = LogLR(r.sets, V);
    EXPECT_NEAR(r.engine.FourLogLR, mine, 1e-9 * mine);
    // Both simplexes of the polish end well inside their bound of 300000 counted evaluations.
    EXPECT_LT(r.engine.Counters.SimplexEvaluations, 100000);

    // The limit under the floor: free, and with its turning point Ut = exp(-a/c - 1) on the
    // floor (a = -c*(ln(Ut) + 1), B1 = X + c*Ut).
    auto limit = [&](double b1, double a, double c) {
        auto W = [&](double U) { return b1 + a * U + c * U * std::log(U); };
        if (!(W(UMin) >= X * (1 - 1e-12) && W(UMax) >= X * (1 - 1e-12)))
            return HUGE_VAL;
        if (c != 0) {
            const double Ut = std::exp(-a / c - 1);
            if (Ut > UMin && Ut < UMax && !(W(Ut) >= X * (1 - 1e-12)))
                return HUGE_VAL;
        }
        return LogLR(r.sets, W);
    };
    const double a0 = p[2] + p[3], c0 = p[3] * (p[4] - 1);
    const double free = esttest::Minimise(
        [&](const std::vector<double>& x) { return limit(x[0], x[1], x[2]); }, { p[1], a0, c0 }, 10, 40000);
    const double face = esttest::Minimise(
        [&](const std::vector<double>& q) {
            const double Ut = q[0], c = q[1];
            if (!(Ut > UMin && Ut < UMax))
                return HUGE_VAL;
            return limit(X + c * Ut, -c * (std::log(Ut) + 1), c);
        },
        { std::exp(-a0 / c0 - 1), c0 }, 10, 40000);
    const double least = std::min(free, face);
    EXPECT_LE(r.engine.FourLogLR, least * (1 + 1e-6)) << "limit " << least;
    EXPECT_GE(r.engine.FourLogLR, least * (1 - 1e-6)) << "limit " << least;

    for (std::size_t k = 1; k < runs.size(); ++k) {
        EXPECT_TRUE(r.vf == runs[k]->vf);
        EXPECT_EQ(r.engine.FourLogLR, runs[k]->engine.FourLogLR);
        EXPECT_EQ(r.engine.Counters.SimplexEvaluations, runs[k]->engine.Counters.SimplexEvaluations);
        EXPECT_EQ(r.engine.FourNoteLines[6], runs[k]->engine.FourNoteLines[6]);
    }
}

// Three sets: both three-parameter functions fit exactly, and the Log[LR] values are round-off.
// No reduction counts, the standard function stands and the summary is built.
TEST(FloorMends, ExactFitsOfThreeSetsAdoptNothing)
{
    EXPECT_FALSE(qel::ReductionAccepted(7.8e-13, 2.7e-15, 10, 3));
    EXPECT_FALSE(qel::ReductionAccepted(3e-9, 0, 10, 3)); // exactly the round-off limit
    EXPECT_TRUE(qel::ReductionAccepted(3.1e-9, 0, 10, 3));

    TEstimationSets s = ExactSets(
        { 2, 5, 8 }, [](double) { return 1.0; }, 1);
    s.SetVars[2] = 1.3;
    s.SetVars[3] = 5.0;
    FloorRun r(s, true);
    r.Estimate();
    ASSERT_EQ(r.abort.load(), 0);
    EXPECT_LT(r.engine.StdLogLR, 3e-9);
    // The old rule would have taken the alternative: its round-off Log[LR] is a large "reduction".
    ASSERT_EQ(r.engine.AltTrace.Stage, 4);
    EXPECT_GT((r.engine.StdLogLR - r.engine.AltLogLR) * 100 / r.engine.StdLogLR, r.engine.Options.E3Reduction)
        << r.engine.StdLogLR << " " << r.engine.AltLogLR;
    EXPECT_NE(r.engine.AltTrace.Stage, 5);
    EXPECT_NE(r.vf.SelModel, 3);
    EXPECT_FALSE(r.vf.VFAvail[3]);
    EXPECT_GE(r.vf.SelModel, 1); // the summary was built
    EXPECT_EQ(r.summaries, 1);
}

// The grid fits run side by side, the passes split over threads and rejected trial points stop
// their passes early, yet every result is the same, bit for bit, for 1, 2 and 8 threads on both
// reference shapes.
TEST(FloorMends, ResultsAreIdenticalForOneTwoAndEightThreads)
{
    const int saved = qel::EstimationThreadCount();
    for (bool uShaped : { false, true }) {
        for (int n : { 1000, 10000 }) {
            SCOPED_TRACE(testing::Message() << (uShaped ? "U-shaped " : "monotone ") << n);
            const TEstimationSets data = ReferenceShape(n, uShaped);
            std::vector<std::unique_ptr<FloorRun>> runs;
            for (int threads : { 1, 2, 8 }) {
                qel::SetEstimationThreadCount(threads);
                runs.push_back(std::make_unique<FloorRun>(data));
                runs.back()->Estimate();
            }
            const FloorRun& one = *runs[0];
            ASSERT_GE(one.vf.SelModel, 1);
            EXPECT_GT(one.engine.Counters.StoppedPasses, 0); // rejected trial points stop early
            for (std::size_t k = 1; k < runs.size(); ++k) {
                const FloorRun& other = *runs[k];
                EXPECT_TRUE(one.vf == other.vf);
                EXPECT_EQ(one.iterations.load(), other.iterations.load());
                EXPECT_EQ(one.engine.Counters.LikelihoodPasses, other.engine.Counters.LikelihoodPasses);
                EXPECT_EQ(one.engine.Counters.DerivativePasses, other.engine.Counters.DerivativePasses);
                EXPECT_EQ(one.engine.Counters.SimplexEvaluations, other.engine.Counters.SimplexEvaluations);
                // How early a rejected pass stops depends on the threads (on one thread a chunk
                // also counts the chunks before it); what it decides does not.
                EXPECT_GT(other.engine.Counters.StoppedPasses, 0);
                EXPECT_EQ(one.engine.StdLogLR, other.engine.StdLogLR);
                EXPECT_EQ(one.engine.AltLogLR, other.engine.AltLogLR);
                EXPECT_EQ(one.engine.FourLogLR, other.engine.FourLogLR);
                EXPECT_EQ(0,
                    std::memcmp(one.engine.FourRows.data(), other.engine.FourRows.data(),
                        one.engine.FourRows.size() * sizeof one.engine.FourRows[0]));
                EXPECT_EQ(
                    0, std::memcmp(one.engine.AltRows, other.engine.AltRows, sizeof one.engine.AltRows));
            }
        }
    }
    qel::SetEstimationThreadCount(saved);
}
