// The computations that give an arithmetic failure their own value (a grid point not fitted, a
// method not available, a statistic not given) take only the arithmetic failures so: any other
// failure (exhausted memory, a broken invariant) goes on to the command's guard.
#include "blandaltman/BAFixture.h"
#include "estimation/EngineRun.h"
#include "estimation/EstimationTestData.h"
#include "regression/RegressionFixture.h"

#include "analysis/AutoEstimation.h"
#include "blandaltman/BAStatistics.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "numeric/CheckedMath.h"
#include "platform/FailurePoints.h"
#include "regression/RegressionCommand.h"
#include "regression/RegressionState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Sets whose variance grows with the mean as 1 + 0.01 U^2, twelve of them with five replicates.
TEstimationSets ProfileSets()
{
    return esttest::MakeSets(
        esttest::Spread(5, 400, 12, true), [](double u) { return 1 + 0.01 * u * u; }, 5, 11);
}

struct SimpleRun {
    TEstimationSets sets = ProfileSets();
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::SimpleEngine engine { sets, vf, abort, iterations };
};

// A computation made to fail at Site: Run runs it; Check sees the value it gives an arithmetic
// failure.
struct CatchRow {
    const char* name;
    const char* site;
    std::function<void(const std::function<void()>& check)> run;
};

class ArithmeticFailuresOnly : public ::testing::TestWithParam<CatchRow> {
protected:
    void TearDown() override { qel::FailNextAt(QString()); }
};

std::vector<CatchRow> Rows()
{
    return {
        // The standard function's grid: the exponent whose fit fails is a failed grid point; the
        // estimate comes from the others.
        { "flexible_grid_point", "flexible fit",
            [](const std::function<void()>& arm) {
                esttest::EngineRun run(ProfileSets());
                arm();
                run.Estimate();
                EXPECT_EQ(run.abort.load(), 0);
                EXPECT_GE(run.vf.SelModel, 2);
                EXPECT_TRUE(run.vf.FitAvail[2]);
            } },
        // The covariance of a fit: not available.
        { "flexible_covariance", "covariance",
            [](const std::function<void()>& arm) {
                esttest::EngineRun run(ProfileSets());
                run.engine.BuildSetTerms();
                run.engine.FitModel = 2;
                run.engine.FitWork.ParamCount = 3;
                run.engine.WorkPar[1] = 1;
                run.engine.WorkPar[2] = 0.1;
                run.engine.WorkPar[3] = 1;
                arm();
                EXPECT_FALSE(run.engine.ComputeFlexibleCovariance());
            } },
        // A simple function whose fit fails is not fitted.
        { "simple_fit", "simple fit",
            [](const std::function<void()>& arm) {
                SimpleRun run;
                run.engine.Choice.Model = 3;
                arm();
                run.engine.EstimateSimpleVF();
                EXPECT_LE(run.vf.SelModel, 0);
            } },
        // The test for a horizontal variance line: no line.
        { "horizontal_line", "simple fit",
            [](const std::function<void()>& arm) {
                EstimationSets = ProfileSets();
                arm();
                EXPECT_FALSE(qel::IsHorizontalVarianceLine());
            } },
        // A weighted regression: that method is not available, the others are.
        { "weighted_regression", "weighted fit",
            [](const std::function<void()>& arm) {
                std::vector<double> x, y;
                regtest::MakeComparison(
                    50, 10, 300, 1.02, 0.5, [](double t) { return std::sqrt(1 + 0.0001 * t * t); },
                    [](double t) { return std::sqrt(2 + 0.0002 * t * t); }, 7, x, y);
                regtest::LoadPairs(x, y);
                regtest::SetFunction(1, 8, 1, 0.0001);
                regtest::SetFunction(2, 8, 2, 0.0002);
                arm();
                qel::RunRegressionFits({ .DataType = QStringLiteral("Assay") });
                EXPECT_EQ(RegParams.WYSlope, qel::RegNotAvailable);
                EXPECT_NE(RegParams.WXSlope, qel::RegNotAvailable);
            } },
        // The Bland-Altman statistics of the pairs: none.
        { "bland_altman_statistics", "Bland-Altman statistics",
            [](const std::function<void()>& arm) {
                const auto grid = batest::PairGrid(batest::PeakFlowLarge, batest::PeakFlowMini);
                arm();
                EXPECT_EQ(GetQELBlandAltmanData(*grid), 0);
            } },
    };
}

TEST_P(ArithmeticFailuresOnly, AnArithmeticFailureGivesItsValue)
{
    const CatchRow& row = GetParam();
    row.run([&row] {
        qel::FailNextAt(
            QString::fromLatin1(row.site), std::make_exception_ptr(EMathError("Floating point overflow")));
    });
}

TEST_P(ArithmeticFailuresOnly, AnyOtherFailureGoesOnToTheGuard)
{
    const CatchRow& row = GetParam();
    for (const std::exception_ptr& failure :
        { std::make_exception_ptr(std::bad_alloc()), std::make_exception_ptr(std::out_of_range("index")) }) {
        bool passedOn = false;
        try {
            row.run([&row, &failure] { qel::FailNextAt(QString::fromLatin1(row.site), failure); });
        } catch (const std::bad_alloc&) {
            passedOn = true;
        } catch (const std::out_of_range&) {
            passedOn = true;
        }
        EXPECT_TRUE(passedOn) << "the failure was taken for an arithmetic one";
    }
}

INSTANTIATE_TEST_SUITE_P(Catches, ArithmeticFailuresOnly, ::testing::ValuesIn(Rows()),
    [](const ::testing::TestParamInfo<CatchRow>& info) { return std::string(info.param.name); });

} // namespace
