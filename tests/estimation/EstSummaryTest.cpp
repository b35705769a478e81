/*
 * Checks the text summary that an estimation leaves in the grid and the record block of 100 lines
 * at its end. Most tests run a simple or flexible engine on small data sets, let its Summary
 * callback write into grid.VFEstDetails, and compare the lines with texts built here from
 * independent arithmetic or from the engine's own trace. In the text part the first character of a
 * line is a marker, 0, 1 or 2, and not part of the wording. Other tests call the text helpers
 * directly, refresh a finished summary after the grid changed, or stage an engine by hand to reach
 * a given paragraph. Time style and decimal separator are shared state, so each test depends on
 * having them set first.
 */
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "EstimationTestData.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"
#include "estimation/EstimationGlobals.h"
#include "estimation/gui/EstimationEntries.h"
#include "estimation/gui/QELEstAbortSimpleForm.h"
#include "grid/QELDataGrids.h"
#include "numeric/Distributions.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

using esttest::ExactSets;
using esttest::LogLR;
using esttest::MakeSets;
using esttest::Minimise;
using esttest::Spread;

namespace {

// Start and End lie 1234 ms apart, which gives the "1.234secs" in the expected texts. Estimated is
// deliberately another day, so a refreshed summary, which takes its time from the grid, can be
// told from a newly written one.
const QDateTime Start(QDate(2025, 3, 5), QTime(14, 5, 9));
const QDateTime End = Start.addMSecs(1234);
const QDateTime Created(QDate(2024, 1, 15), QTime(10, 30));
const QDateTime Modified(QDate(2024, 2, 1), QTime(8, 15));
const QDateTime Estimated(QDate(2025, 6, 30), QTime(9, 0, 42));

// Converts to the grid's date form: days since 30 December 1899, with the time as a fraction of a
// day. 15 January 2024 at 10:30 becomes 45306.4375, as 37800000 ms of 86400000 is 0.4375.
double DateValue(const QDateTime& t)
{
    return double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// Must use the same hours and region as SetUp, or the expected stamps differ from the written
// ones. Kind 1 is used for the created and modified lines, kind 2 for the estimation time.
QString Stamp(int kind, const QDateTime& t)
{
    return FormatTimeStamp(24, kind, QStringLiteral("NZ"), t);
}

struct SummaryFixture : ::testing::Test {
    TQELDataGrid grid;
    qel::ScopedDecimalSeparator point { '.' };

    // The time style is not held by the grid and outlives a test. One test switches it to 12 hours
    // and USA, so it is set again before each test here.
    void SetUp() override
    {
        qel::SetSummaryTimeStyle(24, QStringLiteral("NZ"));
        grid.FileName = QStringLiteral("/data/lab/assay.qel");
        grid.CreationDate = DateValue(Created);
        grid.LastDataModDate = DateValue(Modified);
        grid.EstDate = DateValue(Estimated);
        grid.DataType = QStringLiteral("Glucose (mmol/L)");
        grid.DataHeader = QStringLiteral("Precision study");
    }

    // Gives the 15 lines that follow the file line, so in a full summary the file name is at index
    // 4, the dates at 6 and 8, the data type at 10, the header at 12 and the set count at 14.
    // Blank lines hold one or two spaces and are compared exactly.
    QStringList Opening(const QString& nsetsText) const
    {
        return { QStringLiteral("1Variance Function Estimation:  Summary"), QStringLiteral("1  "),
            QStringLiteral("1 "), QStringLiteral("1Data File:  /data/lab/assay.qel"), QStringLiteral("1 "),
            "1Created:  " + Stamp(1, Created), QStringLiteral("1 "),
            "1Last Data Modification:  " + Stamp(1, Modified), QStringLiteral("1 "),
            QStringLiteral("1Data Type:  Glucose (mmol/L)"), QStringLiteral("1 "),
            QStringLiteral("1Header:  Precision study"), QStringLiteral("1 "), nsetsText,
            QStringLiteral("1 ") };
    }
};

// The engine keeps to the sets, record and counters declared above it, so they have to be
// constructed first and destroyed last. The order of the members must stay as it is.
struct SimpleRun {
    TEstimationSets sets;
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::SimpleEngine engine { sets, vf, abort, iterations };
    int clockCalls = 0;

    // The grid is captured by reference in the Summary callback and must outlive the run.
    SimpleRun(TEstimationSets s, int model, double k, TQELDataGrid& grid)
        : sets(std::move(s))
    {
        engine.Choice.Model = model;
        // The exponent is held as an integer times 10000, so 1.5 becomes 15000; rounding guards
        // against a product that falls just short of the whole number.
        engine.Choice.Exponent = int(std::lround(k * 10000));
        // The first call gives the start and each later call the end, so the computing time is
        // 1.234 seconds however long the fit really takes.
        engine.Clock = [this] { return clockCalls++ == 0 ? Start : End; };
        engine.Summary = [&grid](qel::SimpleEngine& e) { return MakeSimpleSummary(e, &grid); };
    }
};

// Ten sets of df 10 whose variances average 4.
TEstimationSets PooledFour()
{
    // The variances of 1.0 are only placeholders; the loop below overwrites them all.
    TEstimationSets s = ExactSets(
        Spread(1, 10, 10), [](double) { return 1.0; }, 10);
    // They add up to 40 over ten sets. As each set has df 10, the weighted average equals the
    // plain one, 4, which is the B1 expected in the summary.
    const double vars[] = { 2, 6, 3, 5, 4, 4, 1, 7, 3.5, 4.5 };
    // Sets are counted from 1, so the array index is shifted by one.
    for (int i = 1; i <= 10; ++i)
        s.SetVars[std::size_t(i)] = vars[i - 1];
    return s;
}

// The closing paragraph on fit as written with a decimal point; a test that sets a comma has to
// compare "0,005" instead.
const QStringList TestOfFit = { "1The test-of-fit is based on data scatter around the fitted function and",
    "1assumes the data are from a single underlying variance relationship.",
    "1However, meaningful precision data are usually collected over a period",
    "1of time and may lack homogeneity, which automatically implies greater",
    "1than expected scatter around the estimated \"average\". Lack-of-fit",
    "1(p < 0.005) is indicated by (***) and signifies either variance",
    "1function failure or data heterogeneity (or a combination of the two)." };

// The last text lines of a simple summary, straight before the record block.
const QStringList ClosingNote
    = { "1  ", "1  ", "1Note: There is no guarantee that any of the simple constrained variance",
          "1      models offered by the program will provide good approximations to",
          "1      the true underlying relationship between variance and the mean.",
          "1      The onus lies with users to specify a reasonable variance model",
          "1      based on either theoretical considerations or experience with", "1      similar data." };

// Two decimals below 99.9 and one from there on. Larger values lose their decimals altogether in
// the summary, which this helper does not copy, so it suits only moderate deviations. It always
// writes a point.
QString DeviationOf(double z)
{
    return QString::number(z, 'f', std::fabs(z) >= 99.9 ? 1 : 2);
}

// Cuts off the record block. The list must hold at least 100 lines, so the caller checks the size
// first.
QStringList TextPart(const QStringList& lines)
{
    return lines.mid(0, lines.size() - 100);
}

// Finds the first line that begins with the text, or gives -1. QStringList::indexOf, used
// elsewhere here, needs the whole line to match, so this one serves for lines that end in a time
// or a count.
int IndexOf(const QStringList& lines, const QString& start)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

TEST_F(SummaryFixture, ConstantVarianceModelSummaryIsWrittenInFull)
{
    SimpleRun run(PooledFour(), 1, 1, grid);
    run.engine.EstimateSimpleVF();
    // Simple models are recorded with 5 added to the chosen number: model 1 is stored as 6, model
    // 2 as 7 and model 3 as 8.
    ASSERT_EQ(run.vf.SelModel, 6);
    // Each set of df 10 adds 1 + 1/30 to the mean and 2 + 4/30 to the variance, so ten sets give
    // 10.33333 - 1 = 9.33333 and 21.33333 - 2 = 19.33333. For this model the text shows these as
    // they are, with nothing more taken off for parameters.
    const double E = 10 * (1 + 1.0 / 30) - 1, V = 10 * (2 + 4.0 / 30) - 2;
    // Worked out apart from the engine, at the known average of 4.
    const double L = LogLR(run.sets, [](double) { return 4.0; });
    const double z = (L - E) / std::sqrt(V);
    // Only a positive deviation beyond the limit is marked; the degrees of freedom are the ten
    // sets less one.
    const QString mark = z > StudentTQuantile(9, 0.01) ? QStringLiteral(" (***)") : QString();
    // Built line by line and not taken from the output, so a changed blank, a moved line or an
    // extra line makes the comparison fail.
    QStringList expected = { "0File: assay.qel; Estimation at " + Stamp(2, Start) + "." };
    expected << Opening(QStringLiteral("1Data:  110 observations in 10 Sets (100df)"));
    expected << "1Estimation Mode:  Estimate a simple constrained variance function"
             << "1  "
             << "1  "
             << "1The constant variance model, V = B1, was specified and the value of B1"
             << "1is the weighted average of the sample variances. This selection implies"
             << "1a belief that there is no relationship between variance and the mean."
             << "1 "
             << "1B1 = 4.0"
             << "1  "
             << "1  "
             << "1The log likelihood ratio (Log[LR]) for testing goodness-of-fit has an"
             << "1expected value 9.33333 and variance 19.33333 for this data set."
             << "1 "
             << "1Log[LR] = " + QString::number(L, 'f', 5) + "; differs from expected value by "
            + DeviationOf(z) + " SDs" + mark + "."
             << "1 ";
    expected << TestOfFit << ClosingNote;
    const QStringList& lines = grid.VFEstDetails;
    ASSERT_EQ(lines.size(), expected.size() + 100);
    EXPECT_EQ(TextPart(lines), expected);
    EXPECT_EQ(lines.last(), QString(70, '#'));
    // A weighted average needs no iterations and a constant function has no range or relative
    // change to report, so these three passages have to be absent.
    EXPECT_EQ(IndexOf(lines, "1Estimation commenced"), -1);
    EXPECT_EQ(IndexOf(lines, "1The valid range"), -1);
    EXPECT_EQ(IndexOf(lines, "1Predicted relative change"), -1);
    TVarFunParams back;
    // The numbers in the block must restore the record exactly, not merely to the digits shown in
    // the text.
    ASSERT_TRUE(qel::ReadRecordBlock(lines, back));
    EXPECT_EQ(back, run.vf);
}

TEST_F(SummaryFixture, ConstantCVSummaryHasTimeWithoutIterations)
{
    // Sets at means 1, 2, 4 with S2 = 0.01*U^2*(1, 1, 1): B1 = 0.01 exactly.
    TEstimationSets s = ExactSets(
        { 1, 2, 4, 8 }, [](double u) { return 0.01 * u * u; }, 3);
    s.SetVars[1] = 0.02; // makes the straight line not flat and B1 = (0.02*3 + 3*3*0.01)/12
    SimpleRun run(s, 2, 1, grid);
    // B1 has a closed form for this model, so the summary names the time but no iteration count.
    run.engine.EstimateSimpleVF();
    ASSERT_EQ(run.vf.SelModel, 7);
    // B1 is the average of S2/U^2 weighted by df. The first set gives 0.02 and the other three
    // 0.01, so it is (0.06 + 0.09)/12 = 0.0125.
    const double b1 = (3 * 0.02 + 9 * 0.01) / 12;
    EXPECT_NEAR(run.vf.VFPara[1][1], b1, 1e-15);
    const QStringList& lines = grid.VFEstDetails;
    const int at = IndexOf(lines, "1Estimation commenced at ");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at], "1Estimation commenced at " + Stamp(2, Start) + " and required");
    // The first 1 is the line marker; the time itself is 1.234 seconds.
    EXPECT_EQ(lines[at + 1], QStringLiteral("11.234secs computing time and yielded,"));
    EXPECT_EQ(lines[at + 3], QStringLiteral("1B1 = 0.0125"));
    // p = 1: E - 1 and V - 2 with four sets of df 3.
    const double E = 4 * 1.1069 - 1, V = 4 * 2.4132 - 2;
    // E is 4.4276 - 1 = 3.4276 and V is 9.6528 - 2 = 7.6528. Taking off 1 and 2 for the one
    // parameter leaves 2.42760 and 5.65280 in the printed line.
    EXPECT_NE(lines.indexOf("1expected value " + QString::number(E - 1, 'f', 5) + " and variance "
                  + QString::number(V - 2, 'f', 5) + " for this data set."),
        -1);
    // Relative change of B1*U^2 between 1 and 8: 64-fold, SD 8-fold.
    const int range = lines.indexOf(QStringLiteral("1The valid range of the variance function is;"));
    ASSERT_GT(range, 0);
    EXPECT_EQ(lines[range + 1], QStringLiteral("1Umin = 1.0  to  Umax = 8.0"));
    EXPECT_EQ(lines[range + 3], QStringLiteral("1Predicted relative change between Umin and Umax;"));
    EXPECT_EQ(lines[range + 4], QStringLiteral("1Variance:  64.0-fold        SD:  8.0-fold"));
    // The record keeps the moments before the parameter is taken off, with 100000 added, so 3.4276
    // is stored as 100003.4276.
    EXPECT_EQ(run.vf.VFPara[2][1], E + 100000);
    EXPECT_EQ(run.vf.VFPara[2][2], V + 100000);
}

TEST_F(SummaryFixture, LineAdoptedForThePowerModel)
{
    // All six variances are 2.5, so the power model asked for cannot be told from a constant and
    // the engine takes the straight line instead.
    SimpleRun run(ExactSets(
                      Spread(1, 30, 6), [](double) { return 2.5; }, 4),
        4, 1.5, grid);
    run.engine.EstimateSimpleVF();
    ASSERT_TRUE(run.engine.SimpleLineAdopted);
    const QStringList& lines = grid.VFEstDetails;
    // The fit stops at the preliminary calculations, so no time sentence is written.
    EXPECT_EQ(IndexOf(lines, "1Estimation commenced"), -1);
    EXPECT_NE(lines.indexOf("1parameters to be estimated, K has the user defined value 1.5 and **"), -1);
    const int at = lines.indexOf(
        QStringLiteral("1Preliminary calculations indicated constant variance. The variance"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 1], QStringLiteral("1function was therefore reduced to the straight line model,"));
    EXPECT_EQ(lines[at + 2], QStringLiteral("1V = B1 + B2*U, which yielded,"));
    EXPECT_EQ(lines[at + 4], QStringLiteral("1B1 = 2.5, B2 = 0.0"));
    // The line has two parameters, so the printed moments are E - 2 = 3.489 and V - 4 = 7.9134.
    const double E = 6 * 1.0815 - 1, V = 6 * 2.3189 - 2;
    EXPECT_NE(lines.indexOf("1expected value " + QString::number(E - 2, 'f', 5) + " and variance "
                  + QString::number(V - 4, 'f', 5) + " for this data set."),
        -1);
    // With B2 = 0 the predicted variance is the same at both ends, which is worded as Nil and not
    // as 1.0-fold.
    EXPECT_NE(lines.indexOf(QStringLiteral("1Variance:  Nil        SD:  Nil")), -1);
    // Log[LR] 0 with q = 2.
    const double z = (0 - E + 2) / std::sqrt(V - 4);
    EXPECT_NE(
        lines.indexOf("1Log[LR] = 0.00000; differs from expected value by " + DeviationOf(z) + " SDs."), -1);
}

TEST_F(SummaryFixture, IteratedSimpleFitLinesFollowTheRecord)
{
    // These data scatter around the curve, so the engine has to iterate and the results are not
    // round numbers. The expected texts are therefore formed from the record and the engine's
    // fields.
    const TEstimationSets s = MakeSets(
        Spread(1, 100, 12), [](double u) { return 1 + 0.01 * u * u; }, 4, 5);
    SimpleRun run(s, 3, 1, grid);
    run.engine.EstimateSimpleVF();
    ASSERT_EQ(run.vf.SelModel, 8);
    // A separate search for the lowest Log[LR] from the true parameters. It checks the fit itself,
    // since the texts below would agree with a poor fit too.
    const double best = Minimise(
        [&](const std::vector<double>& p) { return LogLR(s, [&](double u) { return p[0] + p[1] * u * u; }); },
        { 1, 0.01 });
    // One-sided: the engine may end lower than the search, but not higher by more than one part in
    // a thousand.
    EXPECT_LE(run.vf.VFPara[1][5], best * (1 + 1e-3) + 1e-9);

    const QStringList& lines = grid.VFEstDetails;
    const int at = IndexOf(lines, "1Estimation commenced at ");
    ASSERT_GT(at, 0);
    // The count ends this line and the word "iterations" opens the next, so both lines must be
    // checked together.
    EXPECT_EQ(lines[at],
        "1Estimation commenced at " + Stamp(2, Start) + " and required "
            + QString::number(run.engine.SimpleIterations));
    EXPECT_EQ(lines[at + 1], QStringLiteral("1iterations and 1.234secs computing time and yielded,"));
    // Same width and digits as the summary uses for parameters, with the padding removed.
    const auto param = [](double x) { return FormatNumberOrScientific(12, 1, 5, x, 2, 2, true).trimmed(); };
    EXPECT_EQ(lines[at + 3], "1B1 = " + param(run.vf.VFPara[1][1]) + ", B2 = " + param(run.vf.VFPara[1][2]));
    const double b1 = run.vf.VFPara[1][1], b2 = run.vf.VFPara[1][2];
    // The change is the predicted variance at Umax over that at Umin; the SD changes by its square
    // root.
    const double ratio = (b1 + b2 * s.UMax * s.UMax) / (b1 + b2 * s.UMin * s.UMin);
    EXPECT_NE(lines.indexOf("1Variance:  " + QString::number(ratio, 'f', 1)
                  + "-fold        SD:  " + QString::number(std::sqrt(ratio), 'f', 1) + "-fold"),
        -1);
    // The Log[LR] line takes its decimals from Log[LR] itself; q = 2.
    const double E = run.engine.SimpleExpectedLogLR, V = run.engine.SimpleVarianceLogLR,
                 L = run.engine.SimpleLogLR;
    // Two parameters are taken off, so 2 comes off the mean and 4 off the variance.
    const double z = (L - E + 2) / std::sqrt(V - 4);
    const QString mark = z > 0 && z > StudentTQuantile(11, 0.01) ? QStringLiteral(" (***)") : QString();
    EXPECT_NE(lines.indexOf("1Log[LR] = " + QString::number(L, 'f', 5) + "; differs from expected value by "
                  + DeviationOf(z) + " SDs" + mark + "."),
        -1);
}

TEST_F(SummaryFixture, FailedCovarianceShowsTheParagraphBeforeTheRange)
{
    SimpleRun run(ExactSets(
                      Spread(1, 40, 10), [](double u) { return 0.5 + 0.02 * u * u; }, 4),
        3, 1, grid);
    run.engine.EstimateSimpleVF();
    // The fit succeeded, so the flag is cleared by hand and the summary written once more. Only
    // the writer's answer to a failed covariance is under test, not the inversion.
    run.vf.CIAvail[1] = false;
    ASSERT_TRUE(MakeSimpleSummary(run.engine, &grid));
    const QStringList& lines = grid.VFEstDetails;
    const int at = lines.indexOf(
        QStringLiteral("1Confidence intervals could not be calculated for this function due to"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 1],
        QStringLiteral("1a matrix inversion failure (usually occurs when variance is exactly"));
    EXPECT_EQ(lines[at + 2], QStringLiteral("1constant or one or more extreme data values are present)."));
    // The range follows after two more lines, so the paragraph has to come between the parameters
    // and the range.
    EXPECT_EQ(lines[at + 5], QStringLiteral("1The valid range of the variance function is;"));
}

TEST_F(SummaryFixture, DecimalCommaInTheTexts)
{
    // Set before the run, because the summary is written with the separator in force at that
    // moment.
    qel::ScopedDecimalSeparator comma(',');
    SimpleRun run(PooledFour(), 1, 1, grid);
    run.engine.EstimateSimpleVF();
    const QStringList& lines = grid.VFEstDetails;
    EXPECT_NE(
        lines.indexOf(QStringLiteral("1(p < 0,005) is indicated by (***) and signifies either variance")),
        -1);
    EXPECT_NE(
        lines.indexOf(QStringLiteral("1expected value 9,33333 and variance 19,33333 for this data set.")),
        -1);
    EXPECT_NE(lines.indexOf(QStringLiteral("1B1 = 4,0")), -1);
    // Equal times give the lower bound of the display and not 0,000.
    EXPECT_EQ(qel::ComputingTimeText(Start, Start), QStringLiteral("< 0,001secs "));
    EXPECT_EQ(
        qel::RelativeChangeLine(1, 1.05), QStringLiteral("1Variance:  < 1,1-fold        SD:  < 1,1-fold"));
    TVarFunParams back;
    // The block must read back under a comma as well; its numbers do not follow the separator.
    ASSERT_TRUE(qel::ReadRecordBlock(lines, back));
    EXPECT_EQ(back, run.vf);
}

TEST(EstSummaryTexts, DeviationTexts)
{
    qel::ScopedDecimalSeparator point('.');
    // Decimals shrink as the size grows: two for 2.3456, one for 150.26, none for 999 and above.
    // 99.95 already belongs to the one-decimal group and therefore rounds to 100.0. The sign plays
    // no part in the choice.
    const std::pair<double, const char*> cases[]
        = { { 1234.6, "1235" }, { -1234.6, "-1235" }, { 999, "999" }, { -0.5, "-0.50" }, { 2.3456, "2.35" },
              { 150.26, "150.3" }, { -150.26, "-150.3" }, { 99.95, "100.0" } };
    for (const auto& [z, text] : cases) {
        SCOPED_TRACE(z);
        EXPECT_EQ(qel::DeviationText(z), QString::fromLatin1(text));
    }
}

TEST(EstSummaryTexts, ComputingTimes)
{
    qel::ScopedDecimalSeparator point('.');
    // Seconds have three decimals at 1.234 but two at 12.50 and behind minutes or hours. Parts
    // that are zero are dropped, so 7200000 ms is "2hrs "; 3660250 ms is 3600000 + 60000 + 250.
    // The trailing blank belongs to the text, as another word follows it.
    const std::pair<qint64, const char*> cases[] = { { 0, "< 0.001secs " }, { 1234, "1.234secs " },
        { 12500, "12.50secs " }, { 63500, "1min 3.50secs " }, { 7200000, "2hrs " },
        { 3660250, "1hr 1min 0.25secs " }, { 125000, "2mins 5.00secs " } };
    for (const auto& [ms, text] : cases) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(qel::ComputingTimeText(Start, Start.addMSecs(ms)), QString::fromLatin1(text));
    }
}

TEST(EstSummaryTexts, RelativeChange)
{
    qel::ScopedDecimalSeparator point('.');
    // A change below 1.1-fold is given as a bound. The variance ratio is 1.05 and the SD ratio
    // still smaller, so both show the bound.
    EXPECT_EQ(
        qel::RelativeChangeLine(1, 1.05), QStringLiteral("1Variance:  < 1.1-fold        SD:  < 1.1-fold"));
    EXPECT_EQ(
        qel::RelativeChangeLine(2, 200), QStringLiteral("1Variance:  100.0-fold        SD:  10.0-fold"));
    // The larger value is divided by the smaller, so a falling function reads the same as a rising
    // one: 200/2 = 100, and 10 for the SD.
    EXPECT_EQ(
        qel::RelativeChangeLine(200, 2), QStringLiteral("1Variance:  100.0-fold        SD:  10.0-fold"));
    // The cap applies to each figure by itself: 4000000 is over the limit, while its root 2000 is
    // printed.
    EXPECT_EQ(qel::RelativeChangeLine(1, 4e6),
        QStringLiteral("1Variance:  > 1000000-fold        SD:  2000.0-fold"));
    // A zero variance allows no ratio, so the line is empty.
    EXPECT_EQ(qel::RelativeChangeLine(0, 5), QString());
}

TEST(EstSummaryTexts, HeaderWrapping)
{
    // A text line takes 62 characters after the ten of the prefix. Without a blank to break at,
    // the 70 are cut hard into 62 and 8.
    const QString solid(70, 'x');
    EXPECT_EQ(qel::HeaderLines(solid),
        QStringList({ "1Header:  " + solid.left(62), "1         " + solid.mid(62) }));
    const QString padded = "   " + QString(60, 'y') + "   ";
    EXPECT_EQ(qel::HeaderLines(padded), QStringList({ "1Header:  " + QString(60, 'y') }));
    // The break falls before "analyser," because that word would bring the first line to 63
    // characters, one too many.
    const QString words = QStringLiteral("Between-day precision of the glucose assay on the new analyser, "
                                         "lot 42, calibrated weekly");
    EXPECT_EQ(qel::HeaderLines(words),
        QStringList({ QStringLiteral("1Header:  Between-day precision of the glucose assay on the new"),
            QStringLiteral("1         analyser, lot 42, calibrated weekly") }));
    EXPECT_EQ(qel::HeaderLines(QStringLiteral("Short")), QStringList({ QStringLiteral("1Header:  Short") }));
}

TEST(EstSummaryTexts, FileNameLines)
{
    // These tests do not use the fixture, so the style that Stamp expects is set here.
    qel::SetSummaryTimeStyle(24, QStringLiteral("NZ"));
    // The prefix of a data file leaves room for 59 characters, so 60 are cut to 56 and three
    // points. The SD prefix is two characters shorter: 60 still fit, and 62 become 58 and three
    // points.
    const QString n59(59, 'a'), n60(60, 'b'), n62(62, 'c');
    EXPECT_EQ(qel::SummaryFileNameLine(false, n59), "1Data File:  " + n59);
    EXPECT_EQ(qel::SummaryFileNameLine(false, n60), "1Data File:  " + n60.left(56) + "...");
    EXPECT_EQ(qel::SummaryFileNameLine(true, n60), "1SD File:  " + n60);
    EXPECT_EQ(qel::SummaryFileNameLine(true, n62), "1SD File:  " + n62.left(58) + "...");
    // The file line shows the bare name in at most 20 characters: this one has 22 and is cut to 17
    // and three points. Both kinds of path separator end the folder part.
    EXPECT_EQ(qel::SummaryFileLineText(QStringLiteral("/a/b/twenty-two-chars-x.qel"), Start),
        "File: twenty-two-chars-...; Estimation at " + Stamp(2, Start) + ".");
    EXPECT_EQ(qel::SummaryFileLineText(QStringLiteral("C:\\data\\exactly-twenty.qel"), Start),
        "File: exactly-twenty.qel; Estimation at " + Stamp(2, Start) + ".");
    EXPECT_EQ(qel::SummaryFileLineText(QStringLiteral("/a/b/short.qel"), Start),
        "File: short.qel; Estimation at " + Stamp(2, Start) + ".");
}

TEST(EstSummaryTexts, FormatFixedOrFewerDecimals)
{
    qel::ScopedDecimalSeparator point('.');
    EXPECT_EQ(FormatFixedOrFewerDecimals(10, 5, 19.333333), QStringLiteral("19.33333"));
    // Five decimals would need 11 characters in a width of 10, so one is given up.
    EXPECT_EQ(FormatFixedOrFewerDecimals(10, 5, 12345.678912), QStringLiteral("12345.6789"));
    // Too wide even with one decimal; the number is then written over the width and not cut.
    EXPECT_EQ(FormatFixedOrFewerDecimals(10, 1, 123456789012.0), QStringLiteral("123456789012.0"));
}

TEST(EstSummaryRecordBlock, ReadsBackFieldForField)
{
    TVarFunParams vf;
    vf.SelModel = 3;
    vf.DefModel = 2;
    vf.NVFAvail = 2;
    vf.Hook = true;
    vf.Subdivision = true;
    vf.FitAvail[2] = vf.FitAvail[3] = true;
    vf.CIAvail[3] = true;
    vf.VFAvail[5] = true;
    // Values that are hard to bring back from text: the smallest and largest doubles, fractions
    // that need 17 digits such as 0.1 + 0.2, and a number near the 100000 offset used for the
    // moments.
    const double values[] = { 1.0 / 3, -0.1, 1e-300, 123456789.123456789, 5e-324, DBL_MAX, -DBL_MAX, 100000.5,
        2.77185858152, -1, 0, 1e21, 1.5e-7, 0.1 + 0.2 };
    // The index runs on through both tables, so the 25 parameters and 35 covariances take the 14
    // values in turn and a swapped or shifted field shows up.
    int k = 0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            vf.VFPara[r][c] = values[k++ % std::size(values)];
    for (int i = 1; i <= 35; ++i)
        vf.Covar[i] = -values[(k++) % std::size(values)];
    // Written and read under each separator, since a summary must not depend on the setting in
    // force.
    for (const QChar sep : { QChar('.'), QChar(',') }) {
        SCOPED_TRACE(sep.toLatin1());
        qel::ScopedDecimalSeparator separator(sep);
        // Two lines are put in front because the block is looked for at the end of a summary. It
        // then starts at index 2.
        QStringList lines = QStringList({ "0File line", "1text" }) + qel::RecordBlockLines(vf);
        ASSERT_EQ(lines.size(), 102);
        EXPECT_EQ(lines.last(), QString(70, '#'));
        // The block is 21 lines of codes and flags, 60 numbers, 18 lines of zero and the end mark,
        // 100 in all. With two lines in front the zeros run from 83 to 100.
        for (int i = 83; i <= 100; ++i)
            EXPECT_EQ(lines[i], QStringLiteral("0"));
        // The selected model is the first line of the block and the hook flag the fourth.
        EXPECT_EQ(lines[2], QStringLiteral("3"));
        EXPECT_EQ(lines[5], QStringLiteral("1"));
        // The 60 numbers start behind the 21 codes. Full precision must still fit into 24
        // characters.
        for (const QString& line : lines.mid(2 + 21, 60))
            EXPECT_LE(line.size(), 24) << line.toStdString();
        TVarFunParams back;
        ASSERT_TRUE(qel::ReadRecordBlock(lines, back));
        EXPECT_EQ(back, vf);
    }
}

TEST(EstSummaryRecordBlock, ReadsFifteenDigitTextsAndEitherSeparator)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 8;
    vf.NVFAvail = 1;
    // No lines stand in front here, so the first two parameters are at 21 and 22.
    QStringList lines = qel::RecordBlockLines(vf);
    // Fewer digits than the writer gives, and a capital E below: the reader has to accept both,
    // with a point in the text while a comma is in force.
    lines[21] = QStringLiteral("0.333333333333333");
    lines[22] = QStringLiteral("1.5E-7");
    qel::ScopedDecimalSeparator comma(',');
    TVarFunParams back;
    ASSERT_TRUE(qel::ReadRecordBlock(lines, back));
    EXPECT_EQ(back.VFPara[1][1], 0.333333333333333);
    EXPECT_EQ(back.VFPara[1][2], 1.5e-7);
    EXPECT_EQ(back.SelModel, 8);
}

TEST(EstSummaryRecordBlock, DamagedBlocksAreRefused)
{
    qel::ScopedDecimalSeparator point('.');
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 6;
    const QStringList good = qel::RecordBlockLines(vf);
    struct Case {
        const char* name;
        int line;
        QString text;
    };
    // One line is spoiled at a time: a model code that is not in use, a count out of range, a text
    // that is no number, an empty one, and an end mark one sign short.
    const Case cases[] = { { "model code", 0, "5" }, { "model code 11", 1, "11" }, { "count", 2, "7" },
        { "number", 30, "1.2.3" }, { "empty number", 60, "" }, { "end mark", 99, QString(69, '#') } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = good;
        lines[c.line] = c.text;
        TVarFunParams back;
        // A marker value. If it is still there after the refusal, the reader did not touch the
        // record before it had checked the block.
        back.SelModel = 99;
        EXPECT_FALSE(qel::ReadRecordBlock(lines, back));
        EXPECT_EQ(back.SelModel, 99);
    }
    // With 99 lines the block is too short, even though the end mark is right.
    EXPECT_FALSE(qel::ReadRecordBlock(good.mid(1), vf));
}

// --- Flexible summaries -------------------------------------------------------------------------

namespace {

// As in SimpleRun, what the engine refers to is declared before it.
struct FlexibleRun {
    TEstimationSets sets;
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::FlexibleEngine engine { sets, vf, abort, iterations };

    FlexibleRun(TEstimationSets s, TQELDataGrid& grid)
        : sets(std::move(s))
    {
        // This call happens inside the estimation and writes the real times; Estimate replaces
        // that text afterwards.
        engine.Summary = [&grid](qel::FlexibleEngine& e) { return MakeFlexibleSummary(e, &grid); };
    }
    // The run, then the summary again with fixed moments.
    bool Estimate(TQELDataGrid& grid)
    {
        // The times taken during the run vary, so they are overwritten and the summary is built
        // again from the same engine state. Only the second text can be compared word for word.
        engine.EstimateFlexibleVF();
        sets.EstimationStart = Start;
        sets.EstimationEnd = End;
        return MakeFlexibleSummary(engine, &grid);
    }
};

// One format for the columns of the search tables; the caller gives width, decimals, digits and
// whether room for a sign is kept.
QString Sci(int w, int d, int s, double x, bool sign)
{
    return FormatNumberOrScientific(w, d, s, x, 1, 0, sign);
}

// Writes a parameter as the result lines show it, without padding.
QString Param(double x)
{
    return FormatNumberOrScientific(12, 1, 5, x, 2, 2, true).trimmed();
}

} // namespace

TEST_F(SummaryFixture, FlexibleConstantVarianceSummary)
{
    FlexibleRun run(PooledFour(), grid);
    // Equal variances make the engine stop at its preliminary check, where PooledFour as it stands
    // would scatter around 4.
    for (int i = 1; i <= 10; ++i)
        run.sets.SetVars[std::size_t(i)] = 4;
    ASSERT_TRUE(run.Estimate(grid));
    ASSERT_TRUE(run.engine.ConstantVariance);
    const QStringList& lines = grid.VFEstDetails;
    const double E = 10 * (1 + 1.0 / 30) - 1, V = 10 * (2 + 4.0 / 30) - 2;
    QStringList expected = { "0File: assay.qel; Estimation at " + Stamp(2, Start) + "." };
    expected << Opening(QStringLiteral("1Data:  110 observations in 10 Sets (100df)"));
    expected << "1Estimation Mode:  Evaluate flexible 3 or 4-parameter variance functions"
             << "1  ";
    // 38 lines of introduction follow the opening; the size is checked before they are indexed.
    ASSERT_GT(lines.size(), expected.size() + 38);
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // Start of the introduction; the offsets below count from here.
    const int s7 = expected.size();
    EXPECT_EQ(lines[s7 + 4],
        QStringLiteral("1testing goodness-of-fit (it has an expected value [9.33333 - p] and"));
    EXPECT_EQ(lines[s7 + 5],
        QStringLiteral("1variance [19.33333 - 2*p] for this data set, where p is the number of"));
    EXPECT_EQ(lines[s7 + 11],
        QStringLiteral("1estimated \"average\". Lack-of-fit (p < 0.005) is indicated by (***)"));
    // The menu path of the estimation options, as the main menu names it.
    EXPECT_EQ(lines[s7 + 16],
        QStringLiteral("1are under user control (see program menu item Calculations & Plots >"));
    EXPECT_EQ(lines[s7 + 17], QStringLiteral("1Variance Function Estimation Options);"));
    // The result is reported as a line with two parameters and Log[LR] 0, so the deviation is (2 -
    // 9.33333)/3.91578, printed as -1.87.
    const double z = (0 - E + 2) / std::sqrt(V - 4);
    // The block runs over the change from marker 1 to marker 2, so it also shows that the
    // numerical details hold nothing but the reason for stopping.
    QStringList result = { "1  ", "1Preliminary calculations indicated constant variance. The variance",
        "1function has therefore been reduced to the straight line model,", "1V = B1 + B2*U, which yielded,",
        "1B1 = 4.0, B2 = 0.0",
        "1Log[LR] = 0.00000; differs from expected value by " + DeviationOf(z) + " SDs.", "1  ", "1 ",
        "1The valid range of the variance function is;", "1Umin = 1.0  to  Umax = 10.0", "1 ",
        "1Predicted relative change between Umin and Umax;", "1Variance:  Nil        SD:  Nil",
        "2Variance Function Estimation:  Numerical Details", "2  ", "2 ",
        "2Estimation was terminated because variance is constant for this data",
        "2set. The variance function is a horizontal straight line." };
    EXPECT_EQ(lines.mid(s7 + 38, result.size()), result);
    EXPECT_EQ(lines.size(), s7 + 38 + result.size() + 100);
    EXPECT_EQ(IndexOf(lines, "1Estimation commenced"), -1);
    // Row 1 of the record belongs to the straight line: its Log[LR] is in column 5 and the mean of
    // Log[LR], with 100000 added, in column 3.
    EXPECT_EQ(run.vf.VFPara[1][5], run.engine.LineLogLR);
    EXPECT_EQ(run.vf.VFPara[1][3], E + 100000);
    TVarFunParams back;
    ASSERT_TRUE(qel::ReadRecordBlock(lines, back));
    EXPECT_EQ(back, run.vf);
}

TEST_F(SummaryFixture, FlexibleStandardFunctionSummaryFollowsTheRun)
{
    const TEstimationSets s = MakeSets(
        Spread(1, 100, 12), [](double u) { return std::pow(1 + 0.2 * u, 1.8); }, 5, 7);
    FlexibleRun run(s, grid);
    // With both extra functions off, only the standard function can be selected and the summary
    // has to say twice that the user suppressed one.
    run.engine.Options.EstimateE3 = false;
    run.engine.Options.EstimateE4 = false;
    ASSERT_TRUE(run.Estimate(grid));
    ASSERT_EQ(run.vf.SelModel, 2);
    const auto& e = run.engine;
    const auto& p = run.vf.VFPara[2];
    // Column 4 tells the form of the fitted function: 0 for the standard one, above 0 for B1*(B2 +
    // U)**J and below 0 for B1*(B2 - U)**J. The parameters mean different things in each.
    const int form = int(std::lround(p[4]));
    // The fitted function reaches the minimum of an independent search (standard form).
    if (form == 0) {
        const double best = Minimise(
            [&](const std::vector<double>& x) {
                return LogLR(s, [&](double u) {
                    const double b = x[0] + x[1] * u;
                    // A base that is not positive has no usable power, so the search is driven
                    // away from it by an infinite value.
                    return b > 0 ? std::pow(b, x[2]) : HUGE_VAL;
                });
            },
            { p[1], p[2], p[3] });
        EXPECT_LE(e.StdLogLR, best * (1 + 1e-3) + 1e-9);
    }

    const QStringList& lines = grid.VFEstDetails;
    const int at = IndexOf(lines, "1Estimation commenced at ");
    ASSERT_GT(at, 0);
    // The count in the text covers both the grid search and the refinement.
    const int n = e.StdTrace.GridIterations + e.StdTrace.RefineIterations;
    EXPECT_EQ(
        lines[at], "1Estimation commenced at " + Stamp(2, Start) + " and required " + QString::number(n));
    EXPECT_EQ(lines[at + 1], QStringLiteral("1iterations and 1.234secs computing time."));
    // From here the position moves with each line checked, because a reparameterized function has
    // one line more.
    int k = at + 3;
    if (form != 0) {
        EXPECT_EQ(
            lines[k++], QStringLiteral("1The standard 3-parameter variance function was reparameterized to"));
    }
    const QString head = form == 0 ? "1V = (B1 + B2*U)**J "
        : form > 0                 ? "1V = B1*(B2 + U)**J "
                                   : "1V = B1*(B2 - U)**J ";
    // The mark "(-CI)" appears only when no confidence intervals are available for the function.
    EXPECT_EQ(lines[k++],
        head + (run.vf.CIAvail[2] ? "" : "(-CI) ") + (form != 0 ? "and " : "") + "yielded parameter values,");
    EXPECT_EQ(lines[k++],
        "1B1 = " + Param(p[1]) + ", B2 = " + Param(p[2])
            + ", J = " + FormatNumberOrScientific(10, 1, 4, p[3], 2, 2, true).trimmed());
    // The decimals come from the largest Log[LR] of the grid, so the result line and the table
    // below agree.
    const int dec = qel::SummaryDecimalCount(e.StdGridLogLRMax);
    // Three parameters take 3 off the mean and 6 off the variance.
    const double z = (e.StdLogLR - e.ExpectedLogLR + 3) / std::sqrt(e.VarianceLogLR - 6);
    const QString mark = z > 0 && z > StudentTQuantile(11, 0.01) ? QStringLiteral(" (***)") : QString();
    EXPECT_EQ(lines[k++],
        "1Log[LR] = " + QString::number(e.StdLogLR, 'f', dec) + "; differs from expected value by "
            + DeviationOf(z) + " SDs" + mark + ".");
    EXPECT_EQ(lines[k++], QStringLiteral("1 "));
    EXPECT_EQ(lines[k++], QStringLiteral("1Function V = B1 + B2*U + B3*(U**J) was suppressed by the user."));
    EXPECT_EQ(lines[k++], QStringLiteral("1 "));
    EXPECT_EQ(lines[k++], QStringLiteral("1Function V = B1 + B2(U**J) was suppressed by the user."));

    // The search table, row by row from the trace.
    int t = lines.indexOf(
        QStringLiteral("2Iterations       B1                 B2           J    Para   Log[LR]"));
    ASSERT_GT(t, 0);
    ++t;
    for (int i = 1; i <= 22; ++i) {
        SCOPED_TRACE(i);
        // The 22 rows stand in two groups of 11, each led in by a blank line.
        if (i == 1 || i == 12) {
            EXPECT_EQ(lines[t++], QStringLiteral("2 "));
        }
        const double* row = e.StdRows[i];
        QString want;
        // A row is complete only with an iteration count above 0 and a Log[LR] that is not
        // negative; otherwise the fit for that J gave no result.
        if (std::lround(row[1]) > 0 && row[6] > -0.5) {
            want = "2  " + FormatIntegerFixedWidth(int(std::lround(row[1])), 2) + "  "
                + Sci(18, 8, 4, row[2], true) + " " + Sci(18, 8, 4, row[3], true) + "  "
                + FormatFixedWidth(8, 4, row[4]) + "  " + FormatIntegerFixedWidth(int(std::lround(row[5])), 2)
                + "  " + Sci(10, dec, 3, row[6], false);
            // The two candidates taken on to the refinement carry a star.
            if (i == e.StdTrace.Candidates[0] || i == e.StdTrace.Candidates[1])
                want += '*';
        } else {
            // Only J is known for such a row. The marker and 45 blanks take the place of the
            // columns before it, so J stays in line with the other rows.
            want = "2" + QString(45, ' ') + FormatFixedWidth(8, 4, row[4]);
        }
        EXPECT_EQ(lines[t++], want);
    }
    EXPECT_EQ(lines[t], QStringLiteral("2  "));
    EXPECT_EQ(lines[t + 1], QStringLiteral("2Final Parameter Refinement:"));
    // No four-parameter or alternative details.
    EXPECT_EQ(lines.indexOf("2" + QString(70, '_')), -1);
    EXPECT_EQ(run.vf.VFPara[2][5], e.StdLogLR);
    // A Log[LR] of -1 stands for a function that was not estimated.
    EXPECT_EQ(run.vf.VFPara[3][5], -1);
    TVarFunParams back;
    ASSERT_TRUE(qel::ReadRecordBlock(lines, back));
    EXPECT_EQ(back, run.vf);
}

TEST_F(SummaryFixture, FlexibleSummaryNamesTooFewSetsForTheFourParameterFunction)
{
    // Four sets are enough for the standard function but one short of the five that the
    // four-parameter function needs; that function is left switched on so the reason is written.
    FlexibleRun run(MakeSets(
                        { 1, 10, 40, 100 }, [](double u) { return std::pow(1 + 0.2 * u, 1.8); }, 6, 3),
        grid);
    run.engine.Options.EstimateE3 = false;
    ASSERT_TRUE(run.Estimate(grid));
    // If the engine took the line, the sentence below would be absent for another reason, so the
    // test stops here with a clear message.
    ASSERT_FALSE(run.vf.Hook || run.vf.OfferLine || run.engine.ConstantVariance)
        << "the line was adopted: the sets do not reach the four-parameter step";
    const QStringList& lines = grid.VFEstDetails;
    const int at = lines.indexOf(
        QStringLiteral("1This file has only 4 valid sets but a minimum of 5 sets are required"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 1], QStringLiteral("1for estimating function V = B1 + B2*U + B3*(U**J)."));
}

// --- Refresh ------------------------------------------------------------------------------------

TEST_F(SummaryFixture, RefreshAfterSaveAsAndHeaderChange)
{
    FlexibleRun run(PooledFour(), grid);
    for (int i = 1; i <= 10; ++i)
        run.sets.SetVars[std::size_t(i)] = 4;
    ASSERT_TRUE(run.Estimate(grid));
    const QStringList before = grid.VFEstDetails;
    // 70 characters in all, so the full path is cut to 56 and the bare name of 64 to 17, each with
    // three points.
    const QString longName = "/data/" + QString(64, 'n');
    grid.FileName = longName;
    grid.DataType = QStringLiteral("Cortisol");
    // Wraps into three lines: 62 h, then 8 h with the words, then the 60 k, which no longer fit
    // behind them.
    grid.DataHeader = QString(70, 'h') + " two and three " + QString(60, 'k');
    // Differs from the style the summary was written in, so all the stamps have to be formed anew.
    // SetUp puts it back for the next test.
    qel::SetSummaryTimeStyle(12, QStringLiteral("USA"));
    ASSERT_TRUE(UpdateFlexibleSummaryHeader(&grid));
    const QStringList& lines = grid.VFEstDetails;
    const auto stamp = [](int kind, const QDateTime& t) { return FormatTimeStamp(12, kind, "USA", t); };
    // The time now comes from the grid's estimation date and not from the start that the engine
    // recorded.
    EXPECT_EQ(lines[0], "0File: " + QString(17, 'n') + "...; Estimation at " + stamp(2, Estimated) + ".");
    EXPECT_EQ(lines[4], "1Data File:  " + longName.left(56) + "...");
    EXPECT_EQ(lines[6], "1Created:  " + stamp(1, Created));
    EXPECT_EQ(lines[8], "1Last Data Modification:  " + stamp(1, Modified));
    EXPECT_EQ(lines[10], QStringLiteral("1Data Type:  Cortisol"));
    const QStringList header = qel::HeaderLines(grid.DataHeader);
    ASSERT_EQ(header.size(), 3);
    EXPECT_EQ(lines.mid(12, 3), header);
    EXPECT_EQ(lines[15], QStringLiteral("1 "));
    // Two more header lines move the set count from index 14 to 16, and the text grows by the same
    // two.
    EXPECT_TRUE(lines[16].startsWith("1Data:  "));
    EXPECT_EQ(lines.size(), before.size() + 2);
    // The record is a matter of the estimate, not of the heading, so a refresh leaves its 100
    // lines alone.
    EXPECT_EQ(lines.mid(lines.size() - 100), before.mid(before.size() - 100));

    // Back to one header line.
    grid.DataHeader = QStringLiteral("Short");
    // The old header now takes three lines, and all of them have to go, not just the first.
    ASSERT_TRUE(UpdateFlexibleSummaryHeader(&grid));
    EXPECT_EQ(grid.VFEstDetails.size(), before.size());
    EXPECT_EQ(grid.VFEstDetails[12], QStringLiteral("1Header:  Short"));
    EXPECT_TRUE(grid.VFEstDetails[14].startsWith("1Data:  "));
}

TEST_F(SummaryFixture, RefreshConvertsTheSeparatorBetweenDigitsOnly)
{
    const TEstimationSets s = MakeSets(
        Spread(1, 100, 12), [](double u) { return std::pow(1 + 0.2 * u, 1.8); }, 5, 7);
    FlexibleRun run(s, grid);
    run.engine.Options.EstimateE3 = false;
    run.engine.Options.EstimateE4 = false;
    ASSERT_TRUE(run.Estimate(grid));
    const QStringList before = grid.VFEstDetails;
    // The summary was written with a point; from here on the grid is refreshed under a comma.
    qel::ScopedDecimalSeparator comma(',');
    ASSERT_TRUE(UpdateFlexibleSummaryHeader(&grid));
    const QStringList& after = grid.VFEstDetails;
    ASSERT_EQ(after.size(), before.size());
    // The last text line; the 100 lines behind it belong to the record and are compared on their
    // own.
    const int last = int(after.size()) - 101;
    // Starts behind the heading, whose lines are rewritten from the grid and not converted.
    for (int i = 15; i <= last; ++i) {
        QString want = before[i];
        // This line changes in two ways: its time is replaced by the grid's, while the part from
        // "and required" is kept.
        if (want.startsWith("1Estimation commenced at "))
            want
                = "1Estimation commenced at " + Stamp(2, Estimated) + want.mid(want.indexOf(" and required"));
        // A point counts as decimal only between two digits, so points at the end of a sentence
        // remain. The bounds keep both neighbours inside the line.
        for (int c = 1; c + 1 < want.size(); ++c)
            if (want[c] == '.' && want[c - 1].isDigit() && want[c + 1].isDigit())
                want[c] = ',';
        EXPECT_EQ(after[i], want) << i;
    }
    EXPECT_NE(after.indexOf(
                  QStringLiteral("1estimated \"average\". Lack-of-fit (p < 0,005) is indicated by (***)")),
        -1);
    EXPECT_NE(
        after.indexOf(QStringLiteral("2The function is reparameterized for small J (|J| <= 0,5) to either,")),
        -1);
    EXPECT_NE(after.indexOf(QStringLiteral("1iterations and 1,234secs computing time.")), -1);
    // Sentence ends keep their point, the record block its numbers.
    EXPECT_TRUE(after[IndexOf(after, "1Data Type:  ")].endsWith(")"));
    EXPECT_EQ(after.mid(after.size() - 100), before.mid(before.size() - 100));
    // A second refresh finds nothing to convert.
    const QStringList once = after;
    // Running it again must give the same text, as a refresh may be repeated any number of times.
    ASSERT_TRUE(UpdateFlexibleSummaryHeader(&grid));
    EXPECT_EQ(grid.VFEstDetails, once);
}

TEST_F(SummaryFixture, RefreshOfADamagedSummaryFails)
{
    FlexibleRun run(PooledFour(), grid);
    for (int i = 1; i <= 10; ++i)
        run.sets.SetVars[std::size_t(i)] = 4;
    ASSERT_TRUE(run.Estimate(grid));
    const QStringList good = grid.VFEstDetails;
    // The refresh expects each heading line in its place and must refuse when one is gone and the
    // rest have moved up.
    grid.VFEstDetails.removeAt(6); // the creation date line
    EXPECT_FALSE(UpdateFlexibleSummaryHeader(&grid));
    grid.VFEstDetails.clear();
    EXPECT_FALSE(UpdateFlexibleSummaryHeader(&grid));
    EXPECT_FALSE(UpdateSimpleSummaryHeader(&grid));
    // Without the record block the legacy layout is expected, which needs a "1Estima" line.
    grid.VFEstDetails = good.mid(0, good.size() - 100);
    grid.VFEstDetails.removeAt(IndexOf(grid.VFEstDetails, "1Estimation Mode"));
    EXPECT_FALSE(UpdateFlexibleSummaryHeader(&grid));
}

TEST_F(SummaryFixture, SimpleRefreshRewritesTimesAndSeparator)
{
    SimpleRun run(ExactSets(
                      Spread(1, 40, 10), [](double u) { return 0.5 + 0.02 * u * u; }, 4),
        3, 1, grid);
    run.engine.EstimateSimpleVF();
    // Makes sure the parabolic model was fitted and not replaced by the line, since only then is
    // there a time sentence to rewrite.
    ASSERT_EQ(run.vf.SelModel, 8);
    const QStringList before = grid.VFEstDetails;
    qel::ScopedDecimalSeparator comma(',');
    grid.FileName = QStringLiteral("/x/renamed.qel");
    ASSERT_TRUE(UpdateSimpleSummaryHeader(&grid));
    const QStringList& after = grid.VFEstDetails;
    // The file line carries the new bare name and the grid's date, while the line for the data
    // file keeps the full path.
    EXPECT_EQ(after[0], "0File: renamed.qel; Estimation at " + Stamp(2, Estimated) + ".");
    EXPECT_EQ(after[4], QStringLiteral("1Data File:  /x/renamed.qel"));
    const int at = IndexOf(after, "1Estimation commenced at ");
    ASSERT_GT(at, 0);
    EXPECT_EQ(after[at],
        "1Estimation commenced at " + Stamp(2, Estimated) + " and required "
            + QString::number(run.engine.SimpleIterations));
    EXPECT_NE(
        after.indexOf(QStringLiteral("1(p < 0,005) is indicated by (***) and signifies either variance")),
        -1);
    // The block was written with points and must keep them under the comma.
    EXPECT_EQ(after.mid(after.size() - 100), before.mid(before.size() - 100));
    const QStringList once = after;
    ASSERT_TRUE(UpdateSimpleSummaryHeader(&grid));
    EXPECT_EQ(grid.VFEstDetails, once);
}

TEST_F(SummaryFixture, LegacyRefresh)
{
    // The older layout: no record block at the end, no blank lines between the heading lines, and
    // the time inside a line that starts with "1Estimation:". The numbers are placed in a
    // parameter line, a range line, a sentence and a table row to show which of them are
    // converted.
    grid.VFEstDetails
        = QStringList { "0File: old.qel; Estimation at x.", "1Variance Function Estimation:  Summary", "1  ",
              "1 ", "1Data File:  old.qel", "1Created:  x", "1Last Data Modification:  x", "1Data Type:  T",
              "1Header:  H", "1 ", "1Data:  12 observations in 4 Sets (8df)",
              "1Estimation:  Started at x and required 12 iterations", "1 ", "1B1 = 1.5  B2 = 0.25  J = 1.75",
              "1The log likelihood ratio is 3.25.", "1Umin = 1.5  to  Umax = 9.5", "1Some text. 1.5 here",
              "2Numerical Details", "2 ", "2 ", "2 ", "2 ", "2 ", "2 Number ", "2   12  1.5  2.5" };
    grid.FileName = QStringLiteral("/n/new.qel");
    qel::ScopedDecimalSeparator comma(',');
    ASSERT_TRUE(UpdateFlexibleSummaryHeader(&grid));
    const QStringList& L = grid.VFEstDetails;
    EXPECT_EQ(L[0], "0File: new.qel; Estimation at " + Stamp(2, Estimated) + ".");
    // Only the time is exchanged; the iteration count behind it stays.
    EXPECT_EQ(L[11], "1Estimation:  Started at " + Stamp(2, Estimated) + " and required 12 iterations");
    EXPECT_EQ(L[13], QStringLiteral("1B1 = 1,5  B2 = 0,25  J = 1,75"));
    EXPECT_EQ(L[15], QStringLiteral("1Umin = 1,5  to  Umax = 9,5"));
    // Free text keeps its point here, whereas in the newer layout a point between digits is
    // converted throughout the text.
    EXPECT_EQ(L[16], QStringLiteral("1Some text. 1.5 here"));
    // The row under the "Number" heading belongs to a table, so its figures do take the comma.
    EXPECT_EQ(L[24], QStringLiteral("2   12  1,5  2,5"));
}

TEST(EstSummaryRegistration, FlexibleRunsGetTheSummaryWriter)
{
    qel::RegisterEstimationEntries();
    TQELDataGrid grid;
    EXPECT_TRUE(bool(qel::FlexibleSummaryBuilder(&grid)));
    // Registration fills hooks that are shared by the whole program. They are emptied again so
    // that later tests do not run with them.
    qel::SetFlexibleSummaryWriter({});
    qel::SetSimpleEstimationEntry({});
}

namespace {

std::vector<double> UShapeMeans()
{
    std::vector<double> u = Spread(1, 3.5, 60);
    for (double x : Spread(4.5, 100, 100))
        u.push_back(x);
    return u;
}

// Takes B1, B2, B3, J and Log[LR] from places 2 to 6 of a row. The iteration count in place 1 is
// left to the caller.
QString FourRowText(const std::array<double, 7>& r, int dec)
{
    return Sci(14, 8, 4, r[2], true) + " " + Sci(14, 8, 4, r[3], true) + " " + Sci(14, 8, 4, r[4], true) + " "
        + FormatFixedWidth(8, 4, r[5]) + " " + Sci(10, dec, 3, r[6], false);
}

} // namespace

TEST_F(SummaryFixture, FourParameterAdoptionWithItsDetailsAndNote)
{
    // The minimum at U = 4 lies inside the permitted range, which with Umin 1 and Umax 100 ends at
    // the lesser of 100/10 and 10*1.
    FlexibleRun run(MakeSets(
                        UShapeMeans(), [](double u) { return 8.02 - 4 * u + 0.5 * u * u; }, 8, 12345),
        grid);
    ASSERT_TRUE(run.Estimate(grid));
    const auto& e = run.engine;
    // The remaining checks only make sense for an adopted function, so the test stops here if the
    // fit chose another.
    ASSERT_EQ(run.vf.SelModel, 4) << "the four-parameter function was not adopted";
    ASSERT_TRUE(e.FourNoteShown);
    const QStringList& lines = grid.VFEstDetails;
    const auto& p = run.vf.VFPara[4];
    int at = lines.indexOf("1Function V = B1 + B2*U + B3*(U**J) " + QString(run.vf.CIAvail[4] ? "" : "(-CI) ")
        + "is therefore adopted where,");
    ASSERT_GT(at, 0);
    EXPECT_EQ(
        lines[at - 1], QStringLiteral("1Vmin where Vmin is the minimum observed variance within range R."));
    EXPECT_EQ(lines[at + 1],
        "1B1 = " + Param(p[1]) + ", B2 = " + Param(p[2]) + ", B3 = " + Param(p[3])
            + ", J = " + FormatNumberOrScientific(10, 1, 4, p[4], 2, 2, true).trimmed());
    EXPECT_EQ(run.vf.VFPara[4][5], e.FourLogLR);
    // No alternative paragraph after an adopted four-parameter function.
    EXPECT_EQ(IndexOf(lines, "1Function V = B1 + B2*(U**J)"), -1);

    // The position is used again, now for the heading of the numerical details.
    at = lines.indexOf(QStringLiteral("2Variance function:   V = B1 + B2*U + B3*(U**J)"));
    ASSERT_GT(at, 4);
    EXPECT_EQ(lines[at - 3], "2" + QString(70, '_'));
    const int dec = qel::SummaryDecimalCount(e.StdGridLogLRMax);
    int t = at + 6;
    int rows = 0;
    for (int i = 1; i <= 90; ++i) {
        // No line is written for this row, so it must not move the position either.
        if (i == 11)
            continue;
        // Blank lines lead in the two halves of the table, before rows 1 and 46.
        if (i == 1 || i == 46) {
            ASSERT_EQ(lines[t++], QStringLiteral("2 "));
        }
        const auto& r = e.FourRows[std::size_t(i)];
        // The same test for a usable row as in the three-parameter table; a failed row is worded
        // as an overflow.
        if (std::lround(r[1]) > 0 && r[6] > -0.5) {
            QString want
                = "2 " + FormatIntegerFixedWidth(int(std::lround(r[1])), 3) + " " + FourRowText(r, dec);
            // The number of candidates varies here, so each is compared with the row in turn.
            for (int k = 0; k < e.FourTrace.CandidateCount; ++k)
                if (e.FourTrace.Candidates[k] == i)
                    want += '*';
            EXPECT_EQ(lines[t], want) << i;
            ++rows;
        } else {
            EXPECT_TRUE(lines[t].contains("Numerical overflow")) << i;
        }
        ++t;
    }
    // Guards against a run in which each row overflowed and no figures were compared at all.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(
        lines[t + 1], QStringLiteral("2Partial Parameter Refinement: (* indicates proximity to a minimum)"));
    const int note = lines.indexOf("2" + e.FourNoteLines[1]);
    ASSERT_GT(note, t);
    EXPECT_EQ(lines[note - 1], QStringLiteral("2 "));
    EXPECT_EQ(lines[note + 8], "2" + e.FourNoteLines[8]);
    EXPECT_EQ(lines[note + 10], "2" + e.FourNoteLines[9]);
    // The note ends the text: the next line is the first of the record block.
    EXPECT_EQ(lines.size() - 100, note + 11);
}

TEST_F(SummaryFixture, AlternativeFunctionParagraphAndDetails)
{
    // The variance is about 1 at low means and 101 at U = 100, a flat start with a steep rise that
    // suits B1 + B2*(U**J) better than the standard function.
    FlexibleRun run(MakeSets(
                        Spread(1, 100, 300), [](double u) { return 1 + 1e-6 * std::pow(u, 4); }, 10, 99),
        grid);
    run.engine.Options.EstimateE4 = false;
    ASSERT_TRUE(run.Estimate(grid));
    const auto& e = run.engine;
    // Stage 4 means a fit with too small a gain and stage 5 an adopted one. Either puts the
    // details into the text, so the adoption lines are checked only for 5.
    ASSERT_GE(e.AltTrace.Stage, 4) << "the alternative function was not reported";
    const QStringList& lines = grid.VFEstDetails;
    EXPECT_NE(
        lines.indexOf(QStringLiteral("1Function V = B1 + B2*U + B3*(U**J) was suppressed by the user.")), -1);
    if (e.AltTrace.Stage == 5) {
        const int at = lines.indexOf(
            QStringLiteral("1Function V = B1 + B2*(U**J) reduced Log[LR] by at least the required"));
        ASSERT_GT(at, 0);
        // The leading 1 is the line marker; the required reduction is 10%.
        EXPECT_EQ(lines[at + 1], QStringLiteral("110% and is therefore adopted where,"));
        const auto& p = run.vf.VFPara[3];
        EXPECT_EQ(lines[at + 2],
            "1B1 = " + Param(p[1]) + ", B2 = " + Param(p[2])
                + ", J = " + FormatNumberOrScientific(10, 1, 4, p[3], 2, 2, true).trimmed());
        // The means run from 1 to 100, so Umin raised to any power is 1 and B1 + B2 is the
        // variance there.
        const double ratio = (p[1] + p[2] * std::pow(100.0, p[3])) / (p[1] + p[2]);
        EXPECT_NE(lines.indexOf("1Variance:  " + QString::number(ratio, 'f', 1)
                      + "-fold        SD:  " + QString::number(std::sqrt(ratio), 'f', 1) + "-fold"),
            -1);
    }
    const int at = lines.indexOf(QStringLiteral("2Variance function:   V = B1 + B2*(U**J)"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(
        lines[at + 5], QStringLiteral("2Iterations       B1                   B2           J      Log[LR]"));
    EXPECT_EQ(run.vf.VFPara[3][5], e.AltLogLR);
    const int dec = qel::SummaryDecimalCount(e.StdGridLogLRMax);
    // First written search row, from the trace.
    for (int i = 1; i <= 22; ++i) {
        const double* r = e.AltRows[i];
        // Log[LR] is in place 5 here, one earlier than in the standard table, as there is no Para
        // column.
        if (std::lround(r[1]) > 0 && r[5] > -0.5) {
            const QString want = "2  " + FormatIntegerFixedWidth(int(std::lround(r[1])), 2) + " "
                + Sci(20, 10, 5, r[2], true) + " " + Sci(20, 10, 5, r[3], true) + " "
                + FormatFixedWidth(8, 4, r[4]) + " " + Sci(10, dec, 3, r[5], false);
            // The rows start 7 lines below the heading, and from row 12 a blank line comes in
            // between: row 12 is at 7 + 11 + 1 = 19. Only the length of the expected text is
            // compared, so a star behind it does not matter.
            EXPECT_EQ(lines[at + 7 + i - 1 + (i >= 12 ? 1 : 0)].left(want.size()), want) << i;
            break;
        }
    }
}

namespace {

// An engine whose run state is set by hand, for the paragraphs of each outcome.
struct StagedEngine {
    TEstimationSets sets = ExactSets(
        { 2, 4, 8, 16, 32, 64 }, [](double u) { return 1 + 0.1 * u; }, 5);
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::FlexibleEngine engine { sets, vf, abort, iterations };

    // No estimation is run. The standard function is set up as fitted and available with Log[LR]
    // 100, so that a change made by a test reads directly as a percentage.
    StagedEngine()
    {
        sets.SumR = 30;
        sets.EstimationStart = Start;
        sets.EstimationEnd = End;
        engine.ExpectedLogLR = 6 * 1.0657 - 1;
        engine.VarianceLogLR = 6 * 2.2590 - 2;
        engine.StdLogLR = 100;
        engine.LineLogLR = 120;
        engine.FourParamAllowed = true;
        vf.SelModel = vf.DefModel = 2;
        vf.FitAvail[2] = vf.VFAvail[2] = vf.CIAvail[2] = vf.CIAvail[1] = true;
        vf.VFPara[2][1] = 1;
        vf.VFPara[2][2] = 0.1;
        vf.VFPara[2][3] = 1.5;
    }
    QStringList Summary(TQELDataGrid& grid)
    {
        // Builds the text from whatever state has been set, so it has to be called last.
        EXPECT_TRUE(MakeFlexibleSummary(engine, &grid));
        return grid.VFEstDetails;
    }
};

} // namespace

TEST_F(SummaryFixture, FourParameterParagraphs)
{
    struct Case {
        const char* name;
        std::function<void(StagedEngine&)> set;
        QStringList lines;
    };
    // Each case changes just what selects its paragraph, and the stage number tells how far the
    // four-parameter fit came: 2 a numerical problem, 3 no minimum, 4 a hook, 5 too little gain, 6
    // adopted.
    const std::vector<Case> cases = {
        { "negative means", [](StagedEngine& s) { s.sets.UMin = -1; },
            { "1Function V = B1 + B2*U + B3*(U**J) cannot be estimated when negative",
                "1mean values are present." } },
        { "suppressed", [](StagedEngine& s) { s.engine.Options.EstimateE4 = false; },
            { "1Function V = B1 + B2*U + B3*(U**J) was suppressed by the user." } },
        { "subdivided", [](StagedEngine& s) { s.vf.Subdivision = true; },
            { "1Estimation of function V = B1 + B2*U + B3*(U**J) is suppressed when the",
                "1data have been subdivided to produce five or more sets." } },
        { "no room",
            [](StagedEngine& s) {
                // This flag alone brings up the paragraph. The staged means run from 2 to 64, so
                // the limit would be the lesser of 64/20 and 5*2, which is 3.2 and above Umin; the
                // two options only supply the figures in the text.
                s.engine.FourParamAllowed = false;
                s.engine.Options.UMaxDiv = 20;
                s.engine.Options.UMinMult = 5;
            },
            { "1Function V = B1 + B2*U + B3*(U**J) is required to produce a minimum",
                "1within the range Umin to Min(Umax/20, 5*Umin), but these criteria",
                "1generate an upper limit <= Umin with the current data." } },
        { "numerical", [](StagedEngine& s) { s.engine.FourTrace.Stage = 2; },
            { "1A numerical problem occurred while estimating variance function",
                "1V = B1 + B2*U + B3*(U**J). This usually indicates one or more extreme", "1data values." } },
        { "no minimum", [](StagedEngine& s) { s.engine.FourTrace.Stage = 3; },
            { "1Function V = B1 + B2*U + B3*(U**J) failed to produce a minimum within",
                "1the range Umin to Min(Umax/10, 10*Umin)." } },
        { "hook", [](StagedEngine& s) { s.engine.FourTrace.Stage = 4; },
            { "1Function V = B1 + B2*U + B3*(U**J) did produce a minimum within the",
                "1required range Umin to Min(Umax/10, 10*Umin), but it also produced a",
                "1\"hook\" at the upper end." } },
        { "small reduction",
            [](StagedEngine& s) {
                s.engine.FourTrace.Stage = 5;
                // From 100 to 99.5 is a reduction of 0.5%, below the 25% required. The 50 is shown
                // as the factor 0.5.
                s.engine.FourLogLR = 99.5;
                s.engine.Options.MinVarMult = 50;
            },
            { "1Function V = B1 + B2*U + B3*(U**J) did produce a minimum within the",
                "1required range R = Umin to Min(Umax/10, 10*Umin), with the constraint",
                "1predicted variance >= 0.5*Vmin where Vmin is the minimum observed",
                "1variance within range R. However, it reduced Log[LR] by only 0.5%",
                "1when acceptance currently requires a reduction >25%." } },
        { "no reduction",
            [](StagedEngine& s) {
                s.engine.FourTrace.Stage = 5;
                // A reduction of 0.004% would print as 0.0%, so the text says that there was none.
                s.engine.FourLogLR = 99.996;
                s.engine.Options.MinVarMult = 5;
            },
            { "1predicted variance >= 0.05*Vmin where Vmin is the minimum observed",
                "1variance within range R. However, it failed to reduce the Log[LR]." } },
        { "adopted without D",
            [](StagedEngine& s) {
                s.engine.FourTrace.Stage = 6;
                s.engine.FourLogLR = 50;
                // With no reduction required, the text speaks only of a reduction and names no
                // percentage. The variance factor is left at its default, so plain Vmin is
                // written.
                s.engine.Options.E4Reduction = 0;
                s.vf.VFPara[4][1] = 2;
                s.vf.VFPara[4][2] = -0.5;
                s.vf.VFPara[4][3] = 0.25;
                s.vf.VFPara[4][4] = 2;
            },
            { "1Function V = B1 + B2*U + B3*(U**J) produced a minimum within the",
                "1required range R = Umin to Min(Umax/10, 10*Umin) and also produced a",
                "1reduction in the Log[LR]. Predicted variance was constrained to be >=",
                "1Vmin where Vmin is the minimum observed variance within range R.",
                "1Function V = B1 + B2*U + B3*(U**J) (-CI) is therefore adopted where,",
                "1B1 = 2.0, B2 = -0.5, B3 = 0.25, J = 2.0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so no setting carries over to the next.
        StagedEngine s;
        c.set(s);
        const QStringList lines = s.Summary(grid);
        const int at = lines.indexOf(c.lines[0]);
        ASSERT_GT(at, 0);
        // Comparing a run of lines, and not each by itself, also fixes their order and that
        // nothing stands between them.
        EXPECT_EQ(lines.mid(at, c.lines.size()), c.lines);
    }
}

TEST_F(SummaryFixture, AlternativeAndLineParagraphs)
{
    struct Case {
        const char* name;
        std::function<void(StagedEngine&)> set;
        QStringList lines;
    };
    // Stage numbers of the alternative function: 1 a numerical problem, 3 a hook, 4 too little
    // gain, 5 adopted. The last two cases set the line flags instead.
    const std::vector<Case> cases = {
        { "suppressed", [](StagedEngine& s) { s.engine.Options.EstimateE3 = false; },
            { "1 ", "1Function V = B1 + B2(U**J) was suppressed by the user." } },
        { "numerical", [](StagedEngine& s) { s.engine.AltTrace.Stage = 1; },
            { "1A numerical problem occurred while estimating variance function",
                "1V = B1 + B2*(U**J). This usually indicates one or more extreme data", "1values." } },
        { "hook", [](StagedEngine& s) { s.engine.AltTrace.Stage = 3; },
            { "1Function V = B1 + B2*(U**J) exhibited the \"hook\" effect." } },
        { "small reduction",
            [](StagedEngine& s) {
                s.engine.AltTrace.Stage = 4;
                // Again 0.5% from the standard 100, this time against the 10% required of this
                // function.
                s.engine.AltLogLR = 99.5;
            },
            { "1Function V = B1 + B2*(U**J) reduced the log[LR] by only 0.5% when",
                "1acceptance currently requires a reduction >10%." } },
        { "no reduction",
            [](StagedEngine& s) {
                s.engine.AltTrace.Stage = 4;
                s.engine.AltLogLR = 99.996;
            },
            { "1Function V = B1 + B2*(U**J) failed to reduce the log[LR]." } },
        { "adopted",
            [](StagedEngine& s) {
                s.engine.AltTrace.Stage = 5;
                s.engine.AltLogLR = 60;
                s.vf.VFPara[3][1] = 0.5;
                s.vf.VFPara[3][2] = 0.125;
                s.vf.VFPara[3][3] = 1.25;
            },
            { "1Function V = B1 + B2*(U**J) reduced Log[LR] by at least the required",
                "110% and is therefore adopted where,", "1B1 = 0.5, B2 = 0.125, J = 1.25" } },
        { "hook of the standard function",
            [](StagedEngine& s) {
                // A hook offers the line when the line fitted.
                s.vf.Hook = true;
                s.vf.OfferLine = true;
                s.vf.VFPara[1][1] = 3;
                s.vf.VFPara[1][2] = -0.25;
                // The constructor marks the line's intervals as available; taking that back is
                // what brings "(-CI)" into the text.
                s.vf.CIAvail[1] = false;
            },
            { "1This function exhibits the \"hook\" effect and the variance function",
                "1adopted is therefore V = B1 + B2*U (-CI) where,", "1B1 = 3.0, B2 = -0.25" } },
        { "line offered",
            [](StagedEngine& s) {
                // Without the hook flag the same offer is explained by the likeness to a straight
                // line.
                s.vf.OfferLine = true;
                s.vf.VFPara[1][1] = 3;
                s.vf.VFPara[1][2] = 0.25;
            },
            { "1This function is virtually indistinguishable from a straight line and",
                "1the variance function adopted is therefore V = B1 + B2*U where,",
                "1B1 = 3.0, B2 = 0.25" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StagedEngine s;
        // Sets the four-parameter function to "no minimum" before the case is applied. Had it been
        // adopted, the summary would leave out the paragraph on the alternative function.
        s.engine.FourTrace.Stage = 3;
        c.set(s);
        const QStringList lines = s.Summary(grid);
        // A blank line occurs many times, so it cannot be searched for. The line after it is
        // looked up instead, and the comparison starts one line earlier.
        const int at = lines.indexOf(c.lines.size() > 1 && c.lines[0] == "1 " ? c.lines[1] : c.lines[0]);
        ASSERT_GT(at, 0);
        const int from = c.lines[0] == "1 " ? at - 1 : at;
        EXPECT_EQ(lines.mid(from, c.lines.size()), c.lines);
    }
}
