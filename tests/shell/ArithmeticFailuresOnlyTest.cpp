// The computations that give an arithmetic failure their own value (a grid point not fitted, a
// method not available, a statistic not given) take only the arithmetic failures so: any other
// failure (exhausted memory, a broken invariant) goes on to the command's guard. So do the
// refusals their callers report with a message of their own: "memory" only for exhausted memory,
// "corrupt" only for lines that do not read, "not fitted" only for numbers that cannot be worked
// out.
#include "blandaltman/BAFixture.h"
#include "estimation/EngineRun.h"
#include "estimation/EstimationTestData.h"
#include "regression/RegressionFixture.h"

#include "analysis/AnalysisTestSupport.h"

#include "analysis/AutoEstimation.h"
#include "analysis/QELExtraction.h"
#include "analysis/QELSubdivision.h"
#include "blandaltman/BAAutoVFData.h"
#include "settings/ProcGlobals.h"
#include "estimation/QELAutoEstLibrary.h"
#include "estimation/QELEstSummary.h"
#include "numeric/NumberFormat.h"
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

#include <QScopeGuard>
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

// The failures a computation gives a value of its own.
enum Caught : unsigned { Arithmetic = 1, Conversion = 2, Memory = 4 };

// A computation made to fail at Site: Run arms the failure (Arm), runs the computation and checks
// the value it gives the failures it takes (Caught).
struct CatchRow {
    const char* name;
    const char* site;
    std::function<void(const std::function<void()>& arm)> run;
    unsigned caught = Arithmetic;
};

// One failure of each kind a row may take, with the kind.
struct KindedFailure {
    Caught kind;
    std::exception_ptr failure;
};
std::vector<KindedFailure> FailuresOfEachKind()
{
    return { { Arithmetic, std::make_exception_ptr(EMathError("Floating point overflow")) },
        { Conversion, std::make_exception_ptr(qel::EConvertError("'1,2.3' is not a valid floating point value")) },
        { Memory, std::make_exception_ptr(std::bad_alloc()) } };
}

// A stored estimation summary of Count lines, the flexible kind ending in its line of hashes.
QStringList StoredSummary(bool flexible)
{
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("1line %1").arg(i);
    if (flexible)
        lines << QString(70, QLatin1Char('#'));
    return lines;
}

// A refresh of the stored lines takes only the failures of lines that do not read; the lines stay.
void RefreshRow(bool (*refresh)(TQELDataGrid*), QStringList lines, const std::function<void()>& arm)
{
    TQELDataGrid grid;
    grid.VFEstDetails = lines;
    arm();
    EXPECT_FALSE(refresh(&grid));
    EXPECT_EQ(grid.VFEstDetails, lines);
}

// One model of the estimate-all run, whose summary fails.
void AutoSummaryRow(int model, const std::function<void()>& arm)
{
    EstimationSets = ProfileSets();
    qel::StartAutoFitStatus(EstimationSets.NSets, EstimationSets.UMin);
    AutoFitStatus.FitState[model] = 0;
    AbortFlag.store(0);
    TQELDataGrid grid;
    qel::SetAutoSummaryFault([](int) { qel::FailurePoint("auto summary"); });
    const auto fault = qScopeGuard([] { qel::SetAutoSummaryFault(nullptr); });
    arm();
    InitVarFunParams(qel::AutoFitResult(model));
    qel::RunAutoEstimationEntry(model, &grid);
    EXPECT_EQ(CurrentVF.SelModel, -1);
    EXPECT_EQ(AutoFitStatus.FitState[model], 0);
}

// Three sets, the middle one of four values that can be split.
std::unique_ptr<TQELDataGrid> ThreeSets()
{
    return analysistest::MakeGrid(gtData, false, { { "1", "2" }, { "5", "-1", "6", "7" }, { "3", "4" } });
}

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
            },
            Arithmetic | Conversion },
        // The summary step of a run: the run ends with no summary ("not fitted").
        { "flexible_summary_step", "estimation summary",
            [](const std::function<void()>& arm) {
                esttest::EngineRun run(ProfileSets());
                run.engine.Summary = [](qel::FlexibleEngine&) {
                    qel::FailurePoint("estimation summary");
                    return true;
                };
                arm();
                run.Estimate();
                EXPECT_EQ(run.vf.SelModel, -1);
            },
            Arithmetic | Conversion },
        { "simple_summary_step", "estimation summary",
            [](const std::function<void()>& arm) {
                SimpleRun run;
                run.engine.Choice.Model = 3;
                run.engine.Summary = [](qel::SimpleEngine&) {
                    qel::FailurePoint("estimation summary");
                    return true;
                };
                arm();
                run.engine.EstimateSimpleVF();
                EXPECT_EQ(run.vf.SelModel, -1);
            },
            Arithmetic | Conversion },
        // The lines of a summary: none, and the run ends with no summary.
        { "flexible_summary_lines", "summary lines",
            [](const std::function<void()>& arm) {
                esttest::EngineRun run(ProfileSets(), esttest::SummaryStep::RealSummary);
                arm();
                run.Estimate();
                EXPECT_EQ(run.vf.SelModel, -1);
                EXPECT_TRUE(run.grid.VFEstDetails.isEmpty());
            },
            Arithmetic | Conversion },
        { "simple_summary_lines", "summary lines",
            [](const std::function<void()>& arm) {
                SimpleRun run;
                TQELDataGrid grid;
                run.engine.Choice.Model = 3;
                run.engine.Summary = [&grid](qel::SimpleEngine& e) { return MakeSimpleSummary(e, &grid); };
                arm();
                run.engine.EstimateSimpleVF();
                EXPECT_EQ(run.vf.SelModel, -1);
                EXPECT_TRUE(grid.VFEstDetails.isEmpty());
            },
            Arithmetic | Conversion },
        // The summary of a model of the estimate-all run: that model is not fitted.
        { "auto_flexible_summary", "auto summary",
            [](const std::function<void()>& arm) { AutoSummaryRow(1, arm); }, Arithmetic | Conversion },
        { "auto_simple_summary", "auto summary",
            [](const std::function<void()>& arm) { AutoSummaryRow(4, arm); }, Arithmetic | Conversion },
        // A stored summary brought up to date: "corrupt", the lines kept.
        { "flexible_summary_refresh", "summary refresh",
            [](const std::function<void()>& arm) {
                RefreshRow(&UpdateFlexibleSummaryHeader, StoredSummary(true), arm);
            },
            Conversion },
        { "simple_summary_refresh", "summary refresh",
            [](const std::function<void()>& arm) {
                RefreshRow(&UpdateSimpleSummaryHeader, StoredSummary(false), arm);
            },
            Conversion },
        { "legacy_summary_refresh", "summary refresh",
            [](const std::function<void()>& arm) {
                RefreshRow(&UpdateFlexibleSummaryHeader, StoredSummary(false), arm);
            },
            Conversion },
        // The sets of a grid: "memory" (also for a cell that does not read in the separator in use).
        { "data_extraction", "data extraction",
            [](const std::function<void()>& arm) {
                const auto grid = ThreeSets();
                arm();
                EXPECT_FALSE(GetQELData(*grid, qel::ExtractForAnalysis, qel::StatVariance));
            },
            Memory | Conversion },
        { "regression_data", "data extraction",
            [](const std::function<void()>& arm) {
                const auto grid = batest::PairGrid(batest::PeakFlowLarge, batest::PeakFlowMini);
                arm();
                EXPECT_FALSE(GetQELRegData(*grid, 1));
            },
            Memory | Conversion },
        // The pairs of the Bland-Altman auto-estimation: "memory", the pairs read again next time.
        { "bland_altman_pairs", "pair data",
            [](const std::function<void()>& arm) {
                const auto grid = batest::PairGrid(batest::PeakFlowLarge, batest::PeakFlowMini);
                BlandAltmanAutoVF.UVStored = true;
                arm();
                EXPECT_FALSE(GetQELBAAutoVFData(*grid));
                EXPECT_FALSE(BlandAltmanAutoVF.UVStored);
            },
            Memory | Conversion },
        // A file of three sets: not subdivided ("insufficient data"), or the subdivision failed.
        { "subdivision_layout", "subdivision",
            [](const std::function<void()>& arm) {
                const auto grid = ThreeSets();
                TSetMap map {};
                arm();
                EXPECT_FALSE(CheckSubdivision(map, *grid));
            },
            Conversion },
        { "subdivided_file", "subdivided file",
            [](const std::function<void()>& arm) {
                const auto grid = ThreeSets();
                TSetMap map {};
                ASSERT_TRUE(CheckSubdivision(map, *grid));
                TQELDataGrid split;
                arm();
                EXPECT_FALSE(SplitFile(map, split, *grid));
            },
            Memory | Conversion },
    };
}

TEST_P(ArithmeticFailuresOnly, TheFailuresItTakesGiveItsValue)
{
    const CatchRow& row = GetParam();
    for (const KindedFailure& f : FailuresOfEachKind()) {
        if (!(row.caught & f.kind))
            continue;
        SCOPED_TRACE(testing::Message() << "kind " << f.kind);
        row.run([&row, &f] { qel::FailNextAt(QString::fromLatin1(row.site), f.failure); });
    }
}

TEST_P(ArithmeticFailuresOnly, AnyOtherFailureGoesOnToTheGuard)
{
    const CatchRow& row = GetParam();
    std::vector<std::exception_ptr> others { std::make_exception_ptr(std::out_of_range("index")), nullptr };
    for (const KindedFailure& f : FailuresOfEachKind())
        if (!(row.caught & f.kind))
            others.push_back(f.failure);
    for (const std::exception_ptr& failure : others) {
        // Null: the injected failure a test arms by default.
        bool passedOn = false;
        try {
            row.run([&row, &failure] { qel::FailNextAt(QString::fromLatin1(row.site), failure); });
        } catch (const std::exception&) {
            passedOn = true;
        }
        EXPECT_TRUE(passedOn) << "the failure was taken for one the computation gives a value";
    }
}

INSTANTIATE_TEST_SUITE_P(Catches, ArithmeticFailuresOnly, ::testing::ValuesIn(Rows()),
    [](const ::testing::TestParamInfo<CatchRow>& info) { return std::string(info.param.name); });

} // namespace
