/*
 * Checks the automatic estimation of variance functions for paired measurements by working out the
 * expected results independently. Pairs go into the grid and the mean and difference arrays,
 * GetQELBAAutoVFData turns them into raw or grouped EstimationSets, the fits read those sets, and
 * their results land in the entries of BlandAltmanAutoVF that the tests read. The sets, the
 * record, the abort flag and the options are global, so the fixture resets them around a test, and
 * the data must be arranged before a fit or a reference calculation is made. The later tests run
 * the whole list of candidates, with refusals and cancellation.
 */
#include "BAFixture.h"

#include "blandaltman/BAAutoEstRun.h"
#include "blandaltman/BAAutoVFData.h"
#include "estimation/QELBAEstLibrary.h"
#include "estimation/QELBAEstSimpleLibrary.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <functional>
#include <random>

namespace {

using Model = std::function<double(double)>;

// Pairs whose difference has the variance 2·V(u) at the true level u, u spread over Lo..Hi.
struct Pairs {
    std::vector<double> x, y;
};
Pairs MakePairs(int n, double Lo, double Hi, const Model& V, unsigned seed)
{
    // The seed makes the pairs repeatable, but the standard does not fix the sequence of
    // normal_distribution, so values may differ between standard libraries. The tests therefore
    // compare with formulas applied to the same pairs, not with stored results.
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> z;
    Pairs p;
    for (int i = 0; i < n; ++i) {
        // The levels are the midpoints of n equal steps. For 60 pairs over 10 to 200 the first is
        // 10 + 190 * 0.5 / 60 = 11.58.
        const double u = Lo + (Hi - Lo) * (i + 0.5) / n;
        const double sd = std::sqrt(V(u));
        p.x.push_back(u + sd * z(gen));
        p.y.push_back(u + sd * z(gen));
    }
    return p;
}

// Log[LR] of a variance function over the sets with df > 0, by its definition.
double LogLR(const Model& V)
{
    const TEstimationSets& S = EstimationSets;
    double s = 0;
    for (int i = 1; i <= S.NSets; ++i) {
        const int df = S.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        const double v = V(S.SetMeans[std::size_t(i)]), s2 = S.SetVars[std::size_t(i)];
        // Written this way the test also catches NaN, which std::pow gives for a negative base
        // with a fractional exponent. The huge result makes the search turn away from such
        // parameters.
        if (!(v > 0))
            return 1e300;
        // A term is zero when the function meets the set's variance exactly and positive
        // otherwise: with v = 2, s2 = 1 and df = 1 it is 0.693 + 0.5 - 1 = 0.193. Rounding can
        // leave a tiny negative sum, which is cut to 0 on return.
        s += df * (std::log(v / s2) + s2 / v - 1);
    }
    return std::max(s, 0.0);
}

// The Breusch-Pagan statistic of the differences normalised by √V against the means, with its
// formula written out here.
double ExpectedBP(const Model& V, const std::vector<double>& u, const std::vector<double>& d)
{
    const std::size_t n = u.size();
    std::vector<double> e(n);
    double m = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The floor keeps the square root and the division valid where the function is zero or
        // negative.
        e[k] = d[k] / std::sqrt(std::max(V(u[k]), 1e-14));
        m += e[k] / double(n);
    }
    double ss = 0;
    for (double& x : e) {
        x -= m;
        ss += x * x;
    }
    double su = 0, sw = 0, suu = 0, suw = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The squared residuals are scaled to average 1, so under a well-fitting function w shows
        // no trend against the means. The result is half the sum of squares explained by a
        // straight line through w.
        const double w = e[k] * e[k] / (ss / double(n));
        su += u[k];
        sw += w;
        suu += u[k] * u[k];
        suw += u[k] * w;
    }
    const double sxy = suw - su * sw / double(n), sxx = suu - su * su / double(n);
    return std::max(0.0, 0.5 * sxy * sxy / sxx);
}

// A pattern search from P: the least Log[LR] it reaches (relative steps, halved to 1e-7).
double MinimiseLogLR(std::vector<double> P, const std::function<Model(const std::vector<double>&)>& F)
{
    // Begins with the value at the given point, so the result can never be above it. LogLR reads
    // the global sets, so the arrangement under test must still be in place.
    double best = LogLR(F(P));
    for (double step = 0.05; step > 1e-7; step /= 2) {
        bool moved = true;
        // A step size is kept while it still finds improvements, for at most 200 rounds, and then
        // halved.
        for (int round = 0; moved && round < 200; ++round) {
            moved = false;
            for (std::size_t k = 0; k < P.size(); ++k) {
                for (double dir : { -1.0, 1.0 }) {
                    std::vector<double> q = P;
                    // The step is relative, so a parameter of 200 first moves by 10. A parameter
                    // at 0 would never move that way and takes an absolute step instead.
                    q[k] += dir * step * (q[k] == 0 ? 1 : std::fabs(q[k]));
                    const double v = LogLR(F(q));
                    if (v < best) {
                        best = v;
                        P = q;
                        moved = true;
                    }
                }
            }
        }
    }
    return best;
}

class BAAutoEstimation : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        // The base class prepares its state first and restores it last, with this fixture's own
        // resets in between.
        BAStateTest::SetUp();
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        AbortFlag = 0;
        savedOptions = EstOptions;
    }
    void TearDown() override
    {
        EstOptions = savedOptions;
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        BAStateTest::TearDown();
    }

    // The pairs into the grid, BAMeans and BADiffs, then the arrangement prepared.
    void Prepare(const Pairs& p, bool grouped, int groups = 10)
    {
        grid = batest::PairGrid(p.x, p.y);
        u.clear();
        d.clear();
        for (std::size_t k = 0; k < p.x.size(); ++k) {
            u.push_back((p.x[k] + p.y[k]) / 2);
            d.push_back(p.y[k] - p.x[k]);
            // The program's arrays count from 1, while u and d, kept for the reference formula,
            // count from 0. Differences are y less x.
            BAMeans[k + 1] = u.back();
            BADiffs[k + 1] = d.back();
        }
        Arrange(grouped, groups);
    }
    // Switches between raw and grouped sets without supplying new pairs. The ASSERT ends only this
    // helper, so the calling test goes on after a failure.
    void Arrange(bool grouped, int groups = 10)
    {
        BlandAltmanAutoVF.Grouped = grouped;
        BlandAltmanAutoVF.GroupNum = groups;
        ASSERT_TRUE(GetQELBAAutoVFData(*grid));
    }
    void RunAll()
    {
        for (int f = 1; f <= 3; ++f)
            EstimateBALinearModel(f);
        for (int f = 4; f <= 6; ++f)
            EstimateBAPowerModel(f);
    }
    // The entry depends on the arrangement in force as well as on the function, so results must be
    // read before the data are arranged the other way.
    const qel::OneBasedArray<double, 20>& Row(int Function) const
    {
        return BlandAltmanAutoVF.VFDetails[qel::BACandidateEntry(Function, BlandAltmanAutoVF.Grouped)];
    }
    int ModelOf(int Function) const
    {
        return BlandAltmanAutoVF.VFModel[qel::BACandidateEntry(Function, BlandAltmanAutoVF.Grouped)];
    }
    int DiagOf(int Function) const
    {
        return BlandAltmanAutoVF.VFDiagnostic[qel::BACandidateEntry(Function, BlandAltmanAutoVF.Grouped)];
    }
    // The stored statistic and p value of a row whose BP sits at Pos against the formula.
    void ExpectStatistic(int Function, const Model& V, int Pos) const
    {
        // The place of the statistic differs by function: 3 for functions 1 and 2, 6 for 3, 11 for
        // 4, 10 for 5 and 15 for 6. The p value, from chi-squared with one degree of freedom,
        // follows directly.
        const double bp = ExpectedBP(V, u, d);
        EXPECT_NEAR(Row(Function)[Pos], bp, 1e-9 * std::max(1.0, bp)) << "function " << Function;
        const double p
            = bp == 0 ? 1 : boost::math::cdf(boost::math::complement(boost::math::chi_squared(1), bp));
        EXPECT_NEAR(Row(Function)[Pos + 1], p, 1e-6) << "function " << Function;
    }
    double SumOf(const std::function<double(int)>& f) const
    {
        double s = 0;
        for (int i = 1; i <= EstimationSets.NSets; ++i)
            s += f(i);
        return s;
    }

    std::unique_ptr<TQELDataGrid> grid;
    std::vector<double> u, d;
    TEstimationOptions savedOptions;
};

// The set arrays count from 1, so i runs from 1 to NSets. Being plain functions, these three can
// also be handed to SumOf.
double SetU(int i)
{
    return EstimationSets.SetMeans[std::size_t(i)];
}
double SetV(int i)
{
    return EstimationSets.SetVars[std::size_t(i)];
}
double SetDF(int i)
{
    return EstimationSets.SetDF[std::size_t(i)];
}

// Rises from 5 at a level of 10 to 404 at 200. Its least value is at 0, outside the ranges used,
// so there is no turning point for function 6 to find.
const Model Quadratic = [](double x) { return 4 + 0.01 * x * x; };

} // namespace

TEST_F(BAAutoEstimation, RoundingVarianceOfEqualPairsFollowsTheirDecimals)
{
    // Equal pairs have no variance of their own, so one is derived from the rounding: 0.0833 times
    // the square of the last decimal's unit. The text with more decimals counts, so "2.50" gives
    // 0.0833 * 0.01. Seven decimals would give about 8e-16, which is raised to 1e-12.
    EXPECT_DOUBLE_EQ(qel::BAPairRoundingVariance(QStringLiteral("2.50"), QStringLiteral("2.5")), 0.000833);
    EXPECT_DOUBLE_EQ(qel::BAPairRoundingVariance(QStringLiteral("7"), QStringLiteral("7")), 0.0833);
    EXPECT_DOUBLE_EQ(qel::BAPairRoundingVariance(QStringLiteral("1.0000001"), QStringLiteral("1")), 1e-12);

    grid = analysistest::MakePairGrid(false,
        { { QStringLiteral("2.50"), QStringLiteral("2.5") }, { QStringLiteral("4"), QStringLiteral("6") },
            { QString(), QStringLiteral("9") } });
    BlandAltmanAutoVF.Grouped = false;
    ASSERT_TRUE(GetQELBAAutoVFData(*grid));
    EXPECT_EQ(EstimationSets.NSets, 2); // the row with an empty cell is skipped
    EXPECT_DOUBLE_EQ(SetU(1), 2.5);
    EXPECT_DOUBLE_EQ(SetV(1), 0.000833);
    // An unequal pair takes half its squared difference: (6 - 4)² / 2 = 2.
    EXPECT_DOUBLE_EQ(SetV(2), 2.0);
    EXPECT_EQ(BlandAltmanAutoVF.StoreNSets, 2);
}

TEST_F(BAAutoEstimation, GroupsTakeConsecutiveSortedPairsLargerFirst)
{
    Pairs p;
    for (int i = 27; i >= 1; --i) { // descending: the preparation sorts them
        p.x.push_back(10 * i);
        p.y.push_back(10 * i + (i % 3) + 1);
    }
    Prepare(p, true, 5);
    ASSERT_EQ(EstimationSets.NSets, 5);
    // 27 pairs in 5 groups leave 2 over, and these go one each to the first groups. The degrees of
    // freedom are one less than the sizes and add up to 22.
    const int sizes[] = { 6, 6, 5, 5, 5 };
    int first = 1;
    for (int g = 1; g <= 5; ++g) {
        double su = 0, sv = 0;
        for (int i = first; i < first + sizes[g - 1]; ++i) {
            const double diff = i % 3 + 1.0; // pair i of the sorted ones has x = 10i
            su += 10 * i + diff / 2;
            sv += diff * diff / 2;
        }
        EXPECT_NEAR(SetU(g), su / sizes[g - 1], 1e-12) << g;
        EXPECT_NEAR(SetV(g), sv / sizes[g - 1], 1e-12) << g;
        EXPECT_EQ(SetDF(g), sizes[g - 1] - 1) << g;
        first += sizes[g - 1];
    }
    EXPECT_EQ(BlandAltmanAutoVF.GroupDF, 22);

    // The raw pairs come back from the record, and the grid is not read again.
    grid = analysistest::MakePairGrid(false, { { QStringLiteral("1"), QStringLiteral("2") } });
    Arrange(false);
    // The single pair in the new grid would give one set; 27 shows that the stored pairs were
    // used.
    EXPECT_EQ(EstimationSets.NSets, 27);
    EXPECT_DOUBLE_EQ(SetU(1), 10 + 1.0);
    EXPECT_DOUBLE_EQ(SetV(27), 0.5 * 1 * 1);
}

TEST_F(BAAutoEstimation, RawAndGroupedFitsMatchTheirDefinitions)
{
    Prepare(MakePairs(60, 10, 200, Quadratic, 7), false);
    for (bool grouped : { false, true }) {
        SCOPED_TRACE(grouped ? "grouped" : "raw");
        Arrange(grouped);
        RunAll();
        EXPECT_EQ(AbortFlag.load(), 0);
        const double sumR = SumOf(SetDF);
        // A raw pair counts one degree of freedom, giving 60. Ten groups of six have five each,
        // giving 50.
        EXPECT_DOUBLE_EQ(sumR, grouped ? 50 : 60);

        // Function 1: the pooled variance.
        ASSERT_EQ(ModelOf(1), 6);
        const double b1 = SumOf([](int i) { return SetDF(i) * SetV(i); }) / sumR;
        EXPECT_NEAR(Row(1)[1], b1, 1e-12 * b1);
        EXPECT_NEAR(Row(1)[2], 2.77185858152 * b1 / std::sqrt(sumR), 1e-12 * b1);
        ExpectStatistic(
            1, [b1](double) { return b1; }, 3);

        // Function 2: the constant CV.
        ASSERT_EQ(ModelOf(2), 7);
        // Under a constant CV the variance is a multiple of the squared mean, so each set is
        // divided by that square before pooling.
        const double c1 = SumOf([](int i) { return SetDF(i) * SetV(i) / (SetU(i) * SetU(i)); }) / sumR;
        EXPECT_NEAR(Row(2)[1], c1, 1e-12 * c1);
        EXPECT_NEAR(Row(2)[2], c1 / std::sqrt(sumR), 1e-12 * c1);
        ExpectStatistic(
            2, [c1](double x) { return c1 * x * x; }, 3);

        // Function 3: the mixed model, the same as the simple estimation's model 8.
        ASSERT_EQ(ModelOf(3), 8);
        {
            TVarFunParams vf;
            std::atomic<int> abort { 0 }, iterations { 0 };
            // A separate engine with its own result and counters, so the record under test is not
            // disturbed. Choice 3 of the simple estimation is reported as model 8.
            qel::SimpleEngine simple(EstimationSets, vf, abort, iterations);
            simple.Choice.Model = 3;
            simple.EstimateSimpleVF();
            ASSERT_EQ(vf.SelModel, 8);
            EXPECT_NEAR(Row(3)[1], vf.VFPara[1][1], 1e-9 * std::fabs(vf.VFPara[1][1]));
            EXPECT_NEAR(Row(3)[2], vf.VFPara[1][2], 1e-9 * std::fabs(vf.VFPara[1][2]));
        }
        const double m1 = Row(3)[1], m2 = Row(3)[2];
        ExpectStatistic(
            3, [m1, m2](double x) { return m1 + m2 * x * x; }, 6);

        // Functions 4 and 5: no lower Log[LR] near the stored point.
        ASSERT_EQ(ModelOf(4), 2) << DiagOf(4);
        {
            const auto& r = Row(4);
            // The form below uses three parameters, so the comparison holds only when the fourth
            // stored value is 0.
            ASSERT_EQ(r[4], 0);
            const auto f = [](const std::vector<double>& q) -> Model {
                return [q](double x) { return std::pow(q[0] + q[1] * x, q[2]); };
            };
            const std::vector<double> at { r[1], r[2], r[3] };
            // The search starts at the stored point and may improve on it by less than 0.001; a
            // larger gain would mean the fit had stopped short of the minimum.
            EXPECT_GT(MinimiseLogLR(at, f), LogLR(f(at)) - 1e-3);
            ExpectStatistic(4, f(at), 11);
        }
        ASSERT_EQ(ModelOf(5), 3) << DiagOf(5);
        {
            const auto& r = Row(5);
            const auto f = [](const std::vector<double>& q) -> Model {
                return [q](double x) { return q[0] + q[1] * std::pow(x, q[2]); };
            };
            const std::vector<double> at { r[1], r[2], r[3] };
            EXPECT_GT(MinimiseLogLR(at, f), LogLR(f(at)) - 1e-3);
            ExpectStatistic(5, f(at), 10);
        }
    }
}

TEST_F(BAAutoEstimation, FourParameterFitOfATurningPointInsideTheRange)
{
    // A value unlike the engine's own 10, so the checks below can tell that the fit used its own
    // option and left the user's setting at 70.
    EstOptions.MinVarMult = 70;
    // The variance falls from 16.4 at 10 to 10 at 50 and rises to 50 at 150, a bend that needs the
    // four-parameter function.
    const Model dip = [](double x) { return 20 - 0.4 * x + 0.004 * x * x; }; // least at 50
    Prepare(MakePairs(400, 10, 150, dip, 11), false);
    EstimateBALinearModel(1);
    EstimateBAPowerModel(6);
    EXPECT_EQ(EstOptions.MinVarMult, 70);
    EXPECT_EQ(qel::BAEstimationEngine().Options.MinVarMult, 10);
    EXPECT_EQ(qel::BAEstimationEngine().IterationCap, 210);
    ASSERT_EQ(ModelOf(6), 4) << DiagOf(6);
    const auto& r = Row(6);
    const auto f = [](const std::vector<double>& q) -> Model {
        return [q](double x) { return q[0] + q[1] * x + q[2] * std::pow(x, q[3]); };
    };
    const std::vector<double> at { r[1], r[2], r[3], r[4] };
    EXPECT_GT(MinimiseLogLR(at, f), LogLR(f(at)) - 1e-3);
    ExpectStatistic(6, f(at), 15);
}

TEST_F(BAAutoEstimation, FourParameterCapFollowsTheSetCount)
{
    for (const auto& [n, cap] : { std::pair { 1000, 210 }, std::pair { 1001, 190 } }) {
        // The stored pairs would otherwise be used again and the second, larger set of pairs never
        // read from the grid. The cap changes just above 1000 sets.
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        Prepare(MakePairs(n, 10, 200, Quadratic, 3), false);
        EstimateBALinearModel(1);
        EstimateBAPowerModel(6);
        EXPECT_EQ(qel::BAEstimationEngine().IterationCap, cap) << n;
    }
}

TEST_F(BAAutoEstimation, TurningPointMustLieInsideTheLimits)
{
    const double limit = qel::BATurningPointLimit(10, 110);
    EXPECT_DOUBLE_EQ(limit, 109);
    // B1 + B2*U + U**2 turns at -B2/2.
    for (const auto& [ut, ok] : { std::pair { 109.0, false }, std::pair { 108.9, true },
             std::pair { 10.005, false }, std::pair { 10.02, true } }) {
        const double P[5] = { 0, 5000, -2 * ut, 1, 2 };
        double at = 0;
        EXPECT_EQ(qel::BATurningPointPermitted(P, 10, limit, at), ok) << ut;
    }
    // With an exponent of 1 the function is a straight line and has no turning point at all.
    const double line[5] = { 0, 1, 2, 3, 1 };
    double at = 0;
    EXPECT_FALSE(qel::BATurningPointPermitted(line, 10, limit, at));
}

TEST_F(BAAutoEstimation, ConstantVarianceKeepsOnlyFunctionOne)
{
    Pairs p;
    for (int i = 1; i <= 30; ++i) {
        // The differences alternate between 2 and -2, so each raw set has the variance 2² / 2 = 2
        // exactly, while the means run from 10 to 300.
        const double sign = i % 2 ? 1 : -1;
        p.x.push_back(10 * i - sign);
        p.y.push_back(10 * i + sign);
    }
    Prepare(p, false);
    EstimateBALinearModel(1);
    EXPECT_EQ(ModelOf(1), 6);
    EXPECT_EQ(DiagOf(1), qel::BADiagConstant);
    EXPECT_DOUBLE_EQ(Row(1)[1], 2.0);
    // Finding the variance constant withdraws the other raw candidates, entries 2 to 6. The
    // grouped candidates, 7 to 12, stay approved because their sets have not been looked at.
    for (int k = 2; k <= 6; ++k)
        EXPECT_FALSE(BlandAltmanAutoVF.Approved[k]) << k;
    EXPECT_EQ(BlandAltmanAutoVF.VFModel[13], 0);
    EXPECT_EQ(BlandAltmanAutoVF.VFDiagnostic[13], 0);
    for (int k = 7; k <= 12; ++k)
        EXPECT_TRUE(BlandAltmanAutoVF.Approved[k]) << k;
}

TEST_F(BAAutoEstimation, NumericalFailureOfTheMixedModelFailsOnlyItsEntry)
{
    Prepare(MakePairs(30, 10, 200, Quadratic, 5), false);
    EstimateBALinearModel(1);
    // A mean whose square overflows.
    EstimationSets.SetMeans[30] = 1e200;
    // UMax is kept in step with the changed mean. The square, 1e400, is beyond the range of a
    // double, and the failure must be noted in the entry without looking like a cancellation.
    EstimationSets.UMax = 1e200;
    EstimateBALinearModel(3);
    EXPECT_EQ(ModelOf(3), 0);
    EXPECT_EQ(DiagOf(3), qel::BADiagNumerical);
    EXPECT_EQ(AbortFlag.load(), 0);
}

TEST_F(BAAutoEstimation, CancelledEntriesWriteNothing)
{
    Prepare(MakePairs(60, 10, 200, Quadratic, 9), false);
    EstimateBALinearModel(1);
    AbortFlag = 1;
    EstimateBALinearModel(3);
    for (int f = 4; f <= 6; ++f)
        EstimateBAPowerModel(f);
    // Both the model and the diagnostic stay 0, so a cancelled fit cannot be taken for a failed
    // one.
    for (int f = 3; f <= 6; ++f) {
        EXPECT_EQ(ModelOf(f), 0) << f;
        EXPECT_EQ(DiagOf(f), 0) << f;
    }
    AbortFlag = 0;
}

TEST_F(BAAutoEstimation, RunFitsTheApprovedCandidatesInOrder)
{
    Prepare(MakePairs(60, 10, 200, Quadratic, 21), false);
    std::vector<int> shown, fitted;
    int diag = 0, pauses = 0;
    // Two candidates drop out for different reasons: 3 is no longer approved, and 2 is refused
    // because of the shift and gets a diagnostic saying so. Neither reaches the callbacks.
    BlandAltmanAutoVF.Approved[3] = false;
    BAShift = 0.5;
    qel::RunBACandidates({ [&](int k) { fitted.push_back(k); }, [&](int k) { shown.push_back(k); },
        [&] { ++diag; }, [&] { ++pauses; } });
    EXPECT_EQ(fitted, (std::vector<int> { 1, 4, 5, 6 }));
    EXPECT_EQ(shown, fitted);
    EXPECT_EQ(pauses, 4);
    EXPECT_EQ(diag, 1);
    EXPECT_EQ(DiagOf(2), qel::BADiagShiftRefused);
    EXPECT_EQ(ModelOf(2), 0);
    EXPECT_TRUE(BlandAltmanAutoVF.RawDiagnostic);
    for (int k : { 1, 4, 5 })
        EXPECT_TRUE(qel::BACandidateSucceeded(BlandAltmanAutoVF, k, false)) << k;
    // Data without a turning point: function 6 is not reached.
    EXPECT_EQ(qel::BACandidateSucceeded(BlandAltmanAutoVF, 6, false), ModelOf(6) == 4);
    ASSERT_EQ(ModelOf(4), 2);
    // The statistic is found at the position belonging to the entry's model. An entry without a
    // fit gives 1e200, which puts it behind real results.
    EXPECT_EQ(qel::BAEntryStatistic(BlandAltmanAutoVF, 4), Row(4)[11]);
    EXPECT_EQ(qel::BAEntryStatistic(BlandAltmanAutoVF, 2), 1e200);

    // Cancel during a fit ends the run after that entry, without its result.
    InitBlandAltmanAutoVF(BlandAltmanAutoVF);
    Arrange(true);
    shown.clear();
    fitted.clear();
    // The callbacks receive function numbers, not entry numbers, although the sets are grouped
    // here. Function 2 is missing because the shift still applies, and 3 is started but never
    // shown.
    qel::RunBACandidates({ [&](int k) {
                              fitted.push_back(k);
                              if (k == 3)
                                  AbortFlag = 1;
                          },
        [&](int k) { shown.push_back(k); }, {}, {} });
    EXPECT_EQ(fitted, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(shown, (std::vector<int> { 1 }));
    EXPECT_EQ(ModelOf(3), 0);
    AbortFlag = 0;
}

TEST_F(BAAutoEstimation, BestFunctionKeepsTheEarlierOfNearTies)
{
    struct Case {
        std::vector<std::pair<int, double>> listed; // entry, statistic
        // A position among the listed entries, counted from 0, not an entry number: with entries
        // 1, 3 and 8 the least statistic, at entry 3, gives 1. Nothing listed gives -1.
        int best;
    };
    const Case cases[] = {
        { {}, -1 },
        { { { 1, 3.0 }, { 3, 2.0 }, { 8, 2.5 } }, 1 },
        { { { 2, 2.0 }, { 4, 2.0 * (1 - 5e-11) } }, 0 }, // within 1e-10: the earlier stays
        { { { 2, 2.0 }, { 4, 2.0 * (1 - 2e-10) } }, 1 },
        { { { 1, 0.0 }, { 7, -5e-12 } }, 0 }, // at zero: 1e-11 absolute
        { { { 1, 0.0 }, { 7, -2e-11 } }, 1 },
    };
    for (const Case& c : cases) {
        TBlandAltmanAutoVF A;
        InitBlandAltmanAutoVF(A);
        for (const auto& [e, bp] : c.listed)
            A.BPValue[e] = bp;
        EXPECT_EQ(qel::BABestFunctionIndex(A), c.best) << c.listed.size();
    }
}

TEST_F(BAAutoEstimation, CancelOnManyPairsLeavesTheRestForTheNextRun)
{
    const Pairs pairs = MakePairs(10000, 5, 500, Quadratic, 31);
    const struct {
        bool grouped;
        int cancelAt;
    } cases[] = { { false, 3 }, { false, 6 }, { true, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "grouped " << c.grouped << ", cancel at " << c.cancelAt);
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        Prepare(pairs, c.grouped);
        qel::RunBACandidates({});
        // A copy of an uninterrupted run, against which the cancelled and resumed run is compared.
        const TBlandAltmanAutoVF whole = BlandAltmanAutoVF;

        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        Arrange(c.grouped);
        std::vector<int> shown;
        const auto show = [&](int k) { shown.push_back(k); };
        qel::RunBACandidates({ [&](int k) {
                                  if (k == c.cancelAt)
                                      AbortFlag = 1;
                              },
            show, {}, {} });
        std::vector<int> before;
        for (int k = 1; k < c.cancelAt; ++k)
            before.push_back(k);
        EXPECT_EQ(shown, before);
        const int e = qel::BACandidateEntry(c.cancelAt, c.grouped);
        // A cancelled entry keeps its approval, and this is what lets the next run take it up
        // again.
        EXPECT_TRUE(BlandAltmanAutoVF.Approved[e]);
        EXPECT_EQ(BlandAltmanAutoVF.VFModel[e], 0);

        // The flag has to be cleared by the caller; while it is set the fits write nothing.
        AbortFlag = 0;
        shown.clear();
        // Callbacks may be left empty. The second run starts at the cancelled function and does
        // not repeat the finished ones.
        qel::RunBACandidates({ {}, show, {}, {} });
        std::vector<int> rest;
        for (int k = c.cancelAt; k <= 6; ++k)
            rest.push_back(k);
        EXPECT_EQ(shown, rest);
        for (int k = 1; k <= 6; ++k) {
            const int f = qel::BACandidateEntry(k, c.grouped);
            EXPECT_EQ(BlandAltmanAutoVF.VFModel[f], whole.VFModel[f]) << k;
            EXPECT_EQ(BlandAltmanAutoVF.VFDiagnostic[f], whole.VFDiagnostic[f]) << k;
            const double s = qel::BAEntryStatistic(whole, f);
            EXPECT_NEAR(qel::BAEntryStatistic(BlandAltmanAutoVF, f), s, 1e-9 * std::max(1.0, s)) << k;
            // A finished candidate loses its approval whether its fit succeeded or not, so a
            // further run would have nothing left to do in this arrangement.
            EXPECT_FALSE(BlandAltmanAutoVF.Approved[f]) << k;
        }
    }
}
