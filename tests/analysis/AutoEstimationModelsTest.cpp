// The estimate-all engine variants case by case, the run's cancel and the start state.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "analysis/AutoEstimation.h"
#include "estimation/EstimationData.h"
#include "estimation/EstimationTestData.h"
#include "estimation/QELAutoEstLibrary.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

namespace {

using esttest::ExactSets;
using esttest::Spread;

// Fits the eight estimate-all models on made-up data and checks the states, codes, statistics and
// summaries they leave behind. The fixture works on globals: Use loads EstimationSets and resets
// AutoFitStatus, then Fit runs one model, whose result lands in CurrentVF and in the model's slot.
// Use has to come before Fit, and PowerK has to be set between the two when a model needs it. The
// plain tests after the fixture's cover the start state, the preselection, the exponent entry and
// the statistic texts.
class AutoModels : public ::testing::Test {
protected:
    void Use(TEstimationSets sets)
    {
        EstimationSets = std::move(sets);
        // Reads the set count and the smallest mean from EstimationSets, since sets has been moved
        // from by now.
        qel::StartAutoFitStatus(EstimationSets.NSets, EstimationSets.UMin);
        // Models that may be estimated start at -1 and become 0 here; those ruled out stay at -2.
        // With a negative mean, for example, 2, 3 and 5 keep their -2.
        for (int n = 1; n <= 8; ++n)
            if (AutoFitStatus.FitState[n] == -1)
                AutoFitStatus.FitState[n] = 0;
        // The flag is global and the cancel test sets it to 1, so it is cleared for each new data
        // set.
        AbortFlag.store(0);
    }
    // One model's call as the run makes it: slot reset, entry, copy into the slot.
    void Fit(int n)
    {
        InitVarFunParams(qel::AutoFitResult(n));
        qel::RunAutoEstimationEntry(n, &grid);
        qel::AutoFitResult(n) = CurrentVF;
    }
    TQELDataGrid grid;
};

// The variances lie exactly on 1 + 0.5 * U, so the fit of model 1 has no curvature to find. Row 2
// then carries the statistics of the line.
TEST_F(AutoModels, Model1ReducingToTheStraightLineGivesRow2TheLine)
{
    Use(ExactSets(
        Spread(1, 50, 40), [](double U) { return 1 + 0.5 * U; }, 5));
    Fit(1);
    // A reference to the global, so the checks further down see what ApplyAutoResult and the
    // second Use change.
    const auto& st = AutoFitStatus;
    ASSERT_EQ(AutoFitResult1.SelModel, 1);
    EXPECT_EQ(st.FitState[1], 2);
    EXPECT_EQ(st.FitState[2], 2);
    // Either code leads to the straight line; which one appears depends on whether the fit ended
    // with the hook.
    EXPECT_EQ(st.FitDiag[1], AutoFitResult1.Hook ? 1 : 2);
    const double line = esttest::LogLR(EstimationSets,
        [](double U) { return AutoFitResult1.VFPara[1][1] + AutoFitResult1.VFPara[1][2] * U; });
    EXPECT_NEAR(st.FitLogLR[2], line, 1e-9 * (1 + line));
    // p = 2 for the line.
    EXPECT_NEAR(st.FitExpLogLR[2] - st.FitExpLogLR[1], 1, 1e-12);
    const qel::AutoResultDisplay d = qel::ApplyAutoResult(1);
    EXPECT_TRUE(d.StraightLine);
    EXPECT_TRUE(d.AddLineItem);
    EXPECT_EQ(st.FitState[2], -2);
    EXPECT_EQ(st.FitState[3], -2);
    // The line keeps row 2 in the list although the state of model 2 has just become -2.
    EXPECT_TRUE(qel::AutoModelListed(2));
    // Constant variance is fitted in full: no constant-variance paragraph.
    Use(ExactSets(
        Spread(1, 50, 40), [](double) { return 2.0; }, 5));
    Fit(1);
    // QStringList::contains compares whole entries, so the text must be the complete line with its
    // leading 1; a part of it would never match and the check would always pass.
    EXPECT_FALSE(st.FitSummary[1].contains(
        QStringLiteral("1Preliminary calculations indicated constant variance. The variance")));
    EXPECT_GE(st.FitState[1], 2);
}

// The minimum must lie between Umin and the lesser of Umax/20 and 5*Umin. With means from 10 to 15
// the upper limit is the lesser of 0.75 and 50, which is below 10, so no range is left.
TEST_F(AutoModels, Model3WithAnEmptyRangeIsNotFitted)
{
    Use(ExactSets(
        Spread(10, 15, 8), [](double U) { return std::pow(0.5 + 0.1 * U, 2); }, 4));
    Fit(1);
    ASSERT_EQ(AutoFitStatus.FitState[1], 2);
    // Stale values that the refused fit must set back to 0.
    AutoFitStatus.FitTime[3] = 7;
    AutoFitStatus.FitIters[3] = 7;
    Fit(3);
    EXPECT_EQ(AutoFitStatus.FitDiag[3], -3);
    EXPECT_EQ(AutoFitStatus.FitTime[3], 0);
    EXPECT_EQ(AutoFitStatus.FitIters[3], 0);
    EXPECT_TRUE(AutoFitStatus.FitSummary[3].contains(
        QStringLiteral("1Function V = B1 + B2*U + B3*(U**J) is required to produce a minimum")));
}

// The data follow -1 + 0.1 * U * U: 1.5 at U = 5 or -5 and 39 at 20 or -20, so every set has a
// positive variance. Only at the turning point U = 0, where there are no data, does the function
// fall to -1.
TEST_F(AutoModels, TurningPointAtZeroWithNegativeMeans)
{
    std::vector<double> u = Spread(-20, -5, 10);
    for (double x : Spread(5, 20, 10))
        u.push_back(x);
    Use(ExactSets(
        u, [](double U) { return -1 + 0.1 * U * U; }, 5));
    // Model 8 accepts negative means only with a whole exponent, so K is set before the fit.
    AutoFitStatus.PowerK = 2;
    const struct {
        int model, state;
    } rows[] = { { 6, -2 }, { 8, -1 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "model " << r.model);
        AutoFitStatus.FitState[r.model] = 0;
        Fit(r.model);
        EXPECT_EQ(AutoFitStatus.FitDiag[r.model], 300);
        EXPECT_EQ(AutoFitStatus.FitState[r.model], r.state);
        EXPECT_TRUE(AutoFitStatus.FitSummary[r.model].isEmpty());
        // Models 4 to 8 are stored under their number plus 2, so 6 becomes 8 and 8 becomes 10.
        EXPECT_EQ(CurrentVF.SelModel, r.model + 2);
        EXPECT_LE(CurrentVF.VFPara[1][1], 0);
        EXPECT_EQ(qel::ApplyAutoResult(r.model).Outcome, qel::AutoOutcome::Failed);
    }
}

TEST_F(AutoModels, OptionsAreRestoredWhenTheSummaryRaises)
{
    Use(esttest::MakeSets(
        Spread(1, 100, 30, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 4, 9));
    // Distinctive settings, so that options left changed by a model's run would show up in the
    // comparison with before.
    EstOptions.E3Reduction = 17;
    EstOptions.E4Reduction = 33;
    EstOptions.EstimateE3 = false;
    EstOptions.EstimateE4 = true;
    const TEstimationOptions before = EstOptions;
    AutoFitStatus.PowerK = 1.5;
    // A summary whose numbers cannot be worked out: the model is not fitted.
    qel::SetAutoSummaryFault([](int) { throw EMathError("Floating point overflow"); });
    for (int n : { 1, 4, 7 }) {
        SCOPED_TRACE(testing::Message() << "model " << n);
        // EMathError does not leave the call: the model just ends without a result, its state
        // still the 0 that Use gave it.
        Fit(n);
        EXPECT_EQ(EstOptions, before);
        EXPECT_EQ(CurrentVF.SelModel, -1);
        EXPECT_EQ(AutoFitStatus.FitState[n], 0);
    }
    // Any other failure goes on to the command, the options given back on the way.
    qel::SetAutoSummaryFault([](int) { throw std::runtime_error("injected"); });
    for (int n : { 1, 4, 7 }) {
        SCOPED_TRACE(testing::Message() << "model " << n);
        EXPECT_THROW(Fit(n), std::runtime_error);
        EXPECT_EQ(EstOptions, before);
    }
    // The fault is global too; left in place it would make the next Fit, and later tests, throw.
    qel::SetAutoSummaryFault(nullptr);
    Fit(1);
    EXPECT_EQ(EstOptions, before);
    EXPECT_EQ(AutoFitStatus.FitState[1], 2);
}

TEST_F(AutoModels, TheNormalEstimationIsUntouchedByAnEstimateAllRun)
{
    const TEstimationSets data = esttest::MakeSets(
        Spread(1, 100, 60, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 4, 11);
    // Loads its own copy of the data on each call, as the estimate-all run works on the same
    // global EstimationSets.
    const auto normal = [&] {
        EstimationSets = data;
        AbortFlag.store(0);
        EstimateFlexibleVF(nullptr);
        return CurrentVF;
    };
    const TVarFunParams first = normal();
    const double stdLogLR = FlexibleEstimationEngine().StdLogLR;
    Use(data);
    AutoFitStatus.PowerK = 1.5;
    qel::RunAutoEstimation(&grid, { {}, [](int n) { qel::ApplyAutoResult(n); }, {} });
    // Must be checked before normal() is called again, because that call would work the value out
    // anew.
    EXPECT_EQ(FlexibleEstimationEngine().StdLogLR, stdLogLR);
    EXPECT_TRUE(normal() == first);
}

TEST_F(AutoModels, CancelEndsTheRunWithoutAResultStep)
{
    Use(esttest::MakeSets(
        Spread(1, 100, 60, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 4, 3));
    int polls = 0;
    qel::AutoEstimationEngine().IterationHook = [&polls](qel::FlexibleEngine&) {
        // The third poll falls within the fit of the first model, so one label has been shown and
        // no result step has been reached.
        if (++polls == 3)
            AbortFlag.store(1);
    };
    int results = 0, labels = 0;
    qel::RunAutoEstimation(&grid, { [&labels](int) { ++labels; }, [&results](int) { ++results; }, {} });
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(results, 0);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(AutoFitStatus.FitState[n], 0) << n;
}

TEST_F(AutoModels, SimpleModelsAreFittedAsAskedWithTheExactExponent)
{
    // Constant variance: no model gives way to the straight line.
    Use(ExactSets(
        Spread(1, 50, 20), [](double) { return 2.0; }, 5));
    AutoFitStatus.PowerK = 1.23456789;
    for (int n = 4; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << "model " << n);
        Fit(n);
        EXPECT_EQ(CurrentVF.SelModel, n + 2);
        EXPECT_EQ(AutoFitStatus.FitState[n], 2);
        const QStringList& lines = AutoFitStatus.FitSummary[n];
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_FALSE(lines.contains(
            QStringLiteral("1Preliminary calculations indicated constant variance. The variance")));
        // Only models 7 and 8 have the exponent K. It is kept in full as the third parameter,
        // while the summary shows it rounded: 1.23456789 becomes 1.2346.
        if (n >= 7) {
            EXPECT_EQ(CurrentVF.VFPara[1][3], 1.23456789);
            EXPECT_TRUE(lines.contains(
                QStringLiteral("1parameters to be estimated, K has the user defined value 1.2346 and **")));
        }
    }
}

TEST_F(AutoModels, ConstantVarianceModelStatisticsHaveNoParameterTaken)
{
    // Twenty sets of df 5: E = 20*1.0657 - 1 and V = 20*2.2590 - 2 from the tables.
    Use(ExactSets(
        Spread(1, 50, 20), [](double U) { return 1 + 0.1 * U; }, 5));
    Fit(4);
    // E is 21.314 - 1 = 20.314 and V is 45.18 - 2 = 43.18, which makes the standard deviation
    // about 6.57.
    const double E = 20 * 1.0657 - 1, V = 20 * 2.2590 - 2;
    double pooled = 0;
    // The plain mean is the pooled variance here because all sets have the same degrees of
    // freedom. SetVars counts from 1.
    for (int i = 1; i <= 20; ++i)
        pooled += EstimationSets.SetVars[std::size_t(i)] / 20;
    const double L = esttest::LogLR(EstimationSets, [pooled](double) { return pooled; });
    const auto& st = AutoFitStatus;
    EXPECT_EQ(IterCount.load(), 1);
    EXPECT_NEAR(CurrentVF.VFPara[1][1], pooled, 1e-12 * pooled);
    EXPECT_NEAR(st.FitLogLR[4], L, 1e-9 * L);
    EXPECT_NEAR(st.FitExpLogLR[4], E, 1e-9);
    EXPECT_NEAR(st.FitSDLogLR[4], std::sqrt(V), 1e-9);
    EXPECT_NEAR(st.FitDevLogLR[4], (L - E) / std::sqrt(V), 1e-9);
    // The constant CV model takes one parameter.
    Fit(5);
    // Each parameter taken lowers the expectation by 1 and the variance by 2: 19.314 and 41.18 for
    // this model.
    EXPECT_NEAR(st.FitExpLogLR[5], E - 1, 1e-9);
    EXPECT_NEAR(st.FitSDLogLR[5], std::sqrt(V - 2), 1e-9);
}

TEST_F(AutoModels, FurtherFunctionsCountTheStandardFunctionsIterations)
{
    Use(esttest::MakeSets(
        Spread(1, 100, 30, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 4, 9));
    Fit(1);
    ASSERT_EQ(AutoFitStatus.FitState[1], 2);
    for (int n : { 1, 2 }) {
        SCOPED_TRACE(testing::Message() << "model " << n);
        if (n > 1)
            Fit(n);
        // The summary of model 2 includes the iterations of model 1: with 12 for model 1 and 30
        // for model 2 it would say 42, while FitIters[2] stays at 30.
        const int expected = AutoFitStatus.FitIters[1] + (n > 1 ? AutoFitStatus.FitIters[n] : 0);
        ASSERT_GT(AutoFitStatus.FitIters[n], 0);
        const QStringList& lines = AutoFitStatus.FitSummary[n];
        // Found by its beginning, since the middle of the line holds the start time, which differs
        // from run to run.
        const auto at = std::find_if(lines.begin(), lines.end(),
            [](const QString& l) { return l.startsWith(QStringLiteral("1Estimation commenced at ")); });
        ASSERT_NE(at, lines.end());
        EXPECT_TRUE(at->endsWith(QStringLiteral(" and required ") + QString::number(expected)))
            << qPrintable(*at);
    }
}

struct StartRow {
    const char* name;
    int sets;
    double umin;
    int states[8];
    int codes[8];
};

// Two sets allow only models 4 and 5, three add 6 to 8, four add 1 and 2, and five add 3. Too few
// sets leave the code at 0; a mean that rules a model out gives 200 and sets its DialogFlags2
// entry.
TEST(AutoStartState, ByValidSetCountAndSmallestMean)
{
    const StartRow rows[] = {
        { "two sets", 2, 1, { -2, -2, -2, -1, -1, -2, -2, -2 }, {} },
        { "three sets", 3, 1, { -2, -2, -2, -1, -1, -1, -1, -1 }, {} },
        { "four sets", 4, 1, { -1, -1, -2, -1, -1, -1, -1, -1 }, {} },
        { "five sets", 5, 1, { -1, -1, -1, -1, -1, -1, -1, -1 }, {} },
        { "negative mean", 6, -0.5, { -1, -2, -2, -1, -2, -1, -1, -1 }, { 0, 200, 200, 0, 200, 0, 0, 0 } },
        { "zero mean", 6, 0, { -1, -1, -1, -1, -2, -1, -1, -1 }, { 0, 0, 0, 0, 200, 0, 0, 0 } },
    };
    for (const StartRow& r : rows) {
        SCOPED_TRACE(r.name);
        qel::StartAutoFitStatus(r.sets, r.umin);
        for (int n = 1; n <= 8; ++n) {
            EXPECT_EQ(AutoFitStatus.FitState[n], r.states[n - 1]) << n;
            EXPECT_EQ(AutoFitStatus.FitDiag[n], r.codes[n - 1]) << n;
            EXPECT_EQ(AutoFitStatus.DialogFlags2[n], r.codes[n - 1] == 200) << n;
            EXPECT_EQ(AutoFitStatus.FitLogLR[n], 1e200);
        }
    }
}

// The lowest ratio wins, but a later model must be lower by more than the tolerance. Against 10
// the margin is 1e-9: 5e-10 less is still a tie, 2e-9 less is not. Near zero an absolute margin of
// 1e-11 applies.
TEST(AutoPreselection, NearTiesKeepTheLowerNumber)
{
    const struct {
        const char* name;
        double first, later;
        int chosen;
    } rows[] = {
        { "tie within 1e-10 relative", 10, 10 * (1 - 5e-11), 1 },
        { "beyond 1e-10 relative", 10, 10 * (1 - 2e-10), 4 },
        { "larger later", 10, 11, 1 },
        { "zero and a tiny negative", 0, -5e-12, 1 },
        { "zero and beyond 1e-11", 0, -2e-11, 4 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        qel::StartAutoFitStatus(8, 1);
        AutoFitStatus.FitState[1] = AutoFitStatus.FitState[4] = 2;
        AutoFitStatus.FitState[2] = 1; // estimated, not selectable: never listed
        AutoFitStatus.FitLogLR[2] = -100;
        AutoFitStatus.FitLogLR[1] = r.first;
        AutoFitStatus.FitLogLR[4] = r.later;
        EXPECT_EQ(qel::AutoPreselection(), r.chosen);
    }
    qel::StartAutoFitStatus(8, 1);
    // No model has reached state 2, so there is nothing to choose.
    EXPECT_EQ(qel::AutoPreselection(), 0);
}

// The size is held between 0.25 and 10 with the sign kept, so -0.1 becomes -0.25. The text 0 gives
// 1, whereas 0.0 is raised to 0.25, and a text that is no number gives -10.
TEST(AutoExponent, ExitRules)
{
    const struct {
        const char* text;
        double value;
    } rows[] = { { "0", 1 }, { "12", 10 }, { "0.1", 0.25 }, { "-0.1", -0.25 }, { "-10", -10 }, { "-12", -10 },
        { "x", -10 }, { "2.5", 2.5 }, { "0.0", 0.25 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(qel::AutoExponentExitValue(QString::fromLatin1(r.text)), r.value);
    }
    EXPECT_TRUE(qel::IsWholeExponent(-3));
    EXPECT_FALSE(qel::IsWholeExponent(1.5));
}

// The decimals shrink as the number grows, and two spaces always follow. The largest value is cut,
// not rounded: 12345678.9 gives 12345678.
TEST(AutoStatistics, TextsByMagnitude)
{
    const struct {
        double x;
        const char* text;
    } rows[] = { { 5.5, "5.50000  " }, { -1.25, "-1.2500  " }, { 123.25, "123.2500  " },
        { 54321.5, "54321.500  " }, { 12345678.9, "12345678  " } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(qel::AutoStatText(r.x), QString::fromLatin1(r.text));
    }
    // A value that is not a number takes the narrowest width, as a small one does.
    const double nan = std::nan("");
    EXPECT_EQ(qel::AutoStatText(nan), FormatToDecimalPosition(6, 1, nan) + QStringLiteral("  "));
}

} // namespace
