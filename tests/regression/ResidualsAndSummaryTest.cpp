/*
 * Checks the sorted residuals behind the Q-Q plot and the text lines of the regression summary.
 * Pairs are loaded into global arrays, RunRegressionFits fills RegParams from them, and then
 * QQSort or RegSummaryLines reads those results. QQSort leaves its output in shared work arrays,
 * which the tests compare with values computed here independently. The summary tests often
 * overwrite RegParams after the fit to force a particular wording, so the fit has to run first.
 * Each summary line begins with a digit that is not part of its visible text.
 */
#include "RegressionFixture.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionResiduals.h"
#include "regression/RegressionState.h"
#include "regression/RegressionSummary.h"

#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace regtest;

namespace {

// The scatter comes from a sine and not from random numbers, so each run has the same residuals,
// at most 3 away from Y = 1.05 X + 2.
void LoadLine(int n)
{
    std::vector<double> x, y;
    for (int i = 1; i <= n; ++i) {
        x.push_back(10.0 * i);
        y.push_back(1.05 * 10.0 * i + 2 + 3 * std::sin(2.3 * i));
    }
    LoadPairs(x, y);
}

// Callers pass the same count as they loaded, so that the document agrees with the data in the
// global arrays.
qel::RegSummaryDocument Doc(int n)
{
    return { QStringLiteral("/data/lab/Method comparison.KXR"), QStringLiteral("Glucose"),
        QStringLiteral("Run 7"), 45000.5, 45001.25, n };
}

// Only OLS y/x checked and available.
qel::RegSummaryChoice OLSOnly()
{
    qel::RegSummaryChoice c;
    c.Checked[1] = c.Enabled[1] = true;
    // Available but not checked, so the X on Y block must be missing by default and appear once
    // ShowAll is set.
    c.Enabled[2] = true;
    return c;
}

// Compares whole lines, including the leading digit, so a stray blank makes the test fail.
bool Has(const QStringList& L, const QString& line)
{
    return L.contains(line);
}

// Gives the first match or -1, so callers assert the result before using it as an index.
int IndexOfPrefix(const QStringList& L, const QString& prefix)
{
    for (int i = 0; i < L.size(); ++i)
        if (L[i].startsWith(prefix))
            return i;
    return -1;
}

} // namespace

TEST(QQSort, NorrisLikeResidualsGiveTheExactNormalD)
{
    LoadLine(36);
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    qel::QQSort(1);
    const int n = 36;
    std::vector<double> r;
    double s1 = 0, s2 = 0;
    for (int i = 1; i <= n; ++i) {
        const double e = Y(i) - (RegParams.Slopeyx * X(i) + RegParams.Interceptyx);
        r.push_back(e);
        s1 += e;
        s2 += e * e;
    }
    std::sort(r.begin(), r.end());
    // The standard deviation has n - 1 in the denominator and is taken about the mean of the
    // residuals.
    const double s = std::sqrt((s2 - s1 * s1 / n) / (n - 1));
    double D = 0;
    for (int i = 1; i <= n; ++i) {
        // The mean is not subtracted, as the residuals of a least squares line with an intercept
        // sum to zero apart from rounding.
        const double z = r[static_cast<std::size_t>(i - 1)] / s;
        const double phi = 0.5 * std::erfc(-z / std::sqrt(2.0));
        // The empirical distribution jumps at each point, so both sides of the step are compared
        // with the normal one. For the first of 36 points those are 1 / 36 and 0.
        D = std::max({ D, std::fabs(double(i) / n - phi), std::fabs(double(i - 1) / n - phi) });
        // After QQSort the array BAPercentDiffs holds the standardized residuals in ascending
        // order and SortValues the unscaled ones.
        EXPECT_NEAR(At(BAPercentDiffs, i), z, 1e-12);
        EXPECT_NEAR(At(SortValues, i), r[static_cast<std::size_t>(i - 1)], 1e-12);
    }
    EXPECT_NEAR(RegKSStatistic, D, 1e-7);
    EXPECT_GT(RegKSProbability, 0);
    EXPECT_LE(RegKSProbability, 1);
}

TEST(QQSort, ThreePairsUseTheQuantilesOfASixthAHalfAndFiveSixths)
{
    LoadPairs({ 1, 2, 3 }, { 1.2, 1.9, 3.3 });
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    qel::QQSort(1);
    // The quantiles are taken at (i - 0.5) / n, so three pairs give 0.5 / 3 = 1 / 6, then 1 / 2
    // and 5 / 6. The outer two mirror each other around zero.
    EXPECT_NEAR(At(WorkReals1, 1), NormalQuantile(1.0 / 6), 1e-15);
    EXPECT_NEAR(At(WorkReals1, 2), 0, 1e-3);
    EXPECT_NEAR(At(WorkReals1, 3), -At(WorkReals1, 1), 1e-3);
    EXPECT_NEAR(At(WorkReals1, 1), -0.9674, 1e-3);
    EXPECT_LE(At(SortValues, 1), At(SortValues, 2));
    EXPECT_LE(At(SortValues, 2), At(SortValues, 3));
}

TEST(QQSort, ScaledResidualKinds)
{
    LoadLine(20);
    // Constant variances, 4 for Y and 1 for X. With both functions present the residual type is 3.
    SetFunction(2, 6, 4, 0);
    SetFunction(1, 6, 1, 0);
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    EXPECT_EQ(qel::RegResidualType(), 3);
    qel::QQSort(2);
    std::vector<double> r;
    for (int i = 1; i <= 20; ++i)
        r.push_back(0.5 * (Y(i) - (RegParams.WYSlope * X(i) + RegParams.WYIntercept)));
    std::sort(r.begin(), r.end());
    for (int i = 1; i <= 20; ++i)
        EXPECT_NEAR(At(SortValues, i), r[static_cast<std::size_t>(i - 1)], 1e-12);
    // The type falls back step by step: without the X function it is 2, and with a weighted slope
    // of 1e30, which counts as unavailable, it is 1.
    RegParams.WXJ = 0;
    EXPECT_EQ(qel::RegResidualType(), 2);
    RegParams.WYSlope = 1e30;
    EXPECT_EQ(qel::RegResidualType(), 1);
}

TEST(RegressionSummary, NamesHeadersAndBlocks)
{
    LoadLine(12);
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    struct NameRow {
        QString name;
        QString line0;
    };
    // The first name has 16 + 4 = 20 characters and is printed whole. The second has 21, so its
    // first 17 are kept and "..." brings it back to 20. The folder is left out here.
    const NameRow names[] = {
        { QStringLiteral("/d/ABCDEFGHIJKLMNOP.KXR"), QStringLiteral("0File: ABCDEFGHIJKLMNOP.KXR") },
        { QStringLiteral("/d/ABCDEFGHIJKLMNOPQ.KXR"), QStringLiteral("0File: ABCDEFGHIJKLMNOPQ...") },
    };
    for (const NameRow& row : names) {
        SCOPED_TRACE(row.name.toStdString());
        qel::RegSummaryDocument d = Doc(12);
        d.FileName = row.name;
        EXPECT_EQ(qel::RegSummaryLines(d, OLSOnly())[0], row.line0);
    }
    // 1 + 48 + 4 = 53 characters is the longest path printed whole. One more and it is cut to 50
    // plus "...", which is 53 again.
    const QString full53 = QStringLiteral("/") + QString(48, 'f') + QStringLiteral(".KXR");
    ASSERT_EQ(full53.size(), 53);
    qel::RegSummaryDocument d = Doc(12);
    d.FileName = full53;
    EXPECT_EQ(qel::RegSummaryLines(d, OLSOnly())[4], QStringLiteral("1Regression File:  ") + full53);
    d.FileName = full53 + QStringLiteral("x");
    EXPECT_EQ(qel::RegSummaryLines(d, OLSOnly())[4],
        QStringLiteral("1Regression File:  ") + d.FileName.left(50) + QStringLiteral("..."));

    d = Doc(12);
    d.DataHeader = QString(62, 'h');
    QStringList L = qel::RegSummaryLines(d, OLSOnly());
    EXPECT_TRUE(Has(L, QStringLiteral("1Header:  ") + d.DataHeader));
    // A header is broken after 62 characters, so 150 gives lines of 62, 62 and 26.
    d.DataHeader = QString(150, 'h');
    L = qel::RegSummaryLines(d, OLSOnly());
    const int h = IndexOfPrefix(L, QStringLiteral("1Header:  "));
    ASSERT_GE(h, 0);
    // The 10 taken off is the length of "1Header:  ". Continuation lines replace that text with a
    // digit and nine blanks, so the columns line up.
    EXPECT_EQ(L[h].size() - 10, 62);
    EXPECT_EQ(L[h + 1], QStringLiteral("1         ") + QString(62, 'h'));
    EXPECT_EQ(L[h + 2], QStringLiteral("1         ") + QString(26, 'h'));
    // Outer blanks are trimmed before the length is measured: 66 characters would need two lines,
    // the remaining 60 fit on one.
    d.DataHeader = QStringLiteral("   ") + QString(60, 'h') + QStringLiteral("   ");
    L = qel::RegSummaryLines(d, OLSOnly());
    EXPECT_TRUE(Has(L, QStringLiteral("1Header:  ") + QString(60, 'h')));

    // Only OLS y/x checked, no functions: both blocks not specified, no chi-square paragraph.
    L = qel::RegSummaryLines(Doc(12), OLSOnly());
    EXPECT_TRUE(Has(L, QStringLiteral("1Y-variate weighting function:  Not specified")));
    EXPECT_TRUE(Has(L, QStringLiteral("1X-variate weighting function:  Not specified")));
    EXPECT_TRUE(Has(L, QStringLiteral("2Ordinary Least Squares (Y on X)")));
    EXPECT_FALSE(Has(L, QStringLiteral("2Ordinary Least Squares (X on Y)")));
    EXPECT_TRUE(Has(L, QStringLiteral("1Data:  12 X, Y pairs (N)")));
    EXPECT_TRUE(
        Has(L, QStringLiteral("1where t is a Student's-t value with N - 2 (10) degrees-of-freedom.")));
    EXPECT_EQ(IndexOfPrefix(L, QStringLiteral("1Chi-square values")), -1);
    EXPECT_EQ(L[1], QStringLiteral("1Regression Analysis Summary"));
    EXPECT_EQ(L.last(), QStringLiteral("1and confidence regions also assumes normally distributed errors."));
    const int i = IndexOfPrefix(L, QStringLiteral("1Intercept = "));
    ASSERT_GE(i, 0);
    EXPECT_EQ(L[i],
        QStringLiteral("1Intercept = ") + FormatToDecimalPosition(9, 1, RegParams.Interceptyx)
            + QStringLiteral("      Standard Error = ")
            + FormatToDecimalPosition(10, 1, RegParams.SEInterceptyx));

    // Summarise all: OLS x/y appears with its Y-on-X form.
    qel::RegSummaryChoice all = OLSOnly();
    all.ShowAll = true;
    // The line X = 0.5 Y + 2 turned round is Y = 2 X - 4, so the summary has to show -I/S = -2 /
    // 0.5 = -4 and 1/S = 2.
    RegParams.Slopexy = 0.5;
    RegParams.Interceptxy = 2;
    L = qel::RegSummaryLines(Doc(12), all);
    EXPECT_TRUE(Has(L, QStringLiteral("2Ordinary Least Squares (X on Y)")));
    EXPECT_TRUE(Has(L,
        QStringLiteral("1Intercept = (-I/S) = ") + FormatToDecimalPosition(9, 1, -4.0)
            + QStringLiteral("    Slope = (1/S) = ") + FormatToDecimalPosition(9, 1, 2.0)));
}

TEST(RegressionSummary, ThreePairsAndProbabilities)
{
    LoadPairs({ 1, 2, 3 }, { 1.2, 1.9, 3.3 });
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    qel::RegSummaryChoice c = OLSOnly();
    c.Checked[3] = c.Enabled[3] = true;
    // The weighted fit is filled in by hand, with a slope, a model and parameters, so that its
    // chi-square line appears although no weighting function was used.
    RegParams.WYSlope = 1;
    RegParams.WYJ = 1;
    RegParams.WYModel = 6;
    RegParams.WYB1 = 1;
    // The separator is not fixed in this file, so expected numbers are built with the current one.
    const QChar sep = qel::DecimalSeparator();
    struct Row {
        double p;
        QString part;
    };
    // The limit itself is still printed as a number; a probability below 1e-6 is replaced by the
    // "p <" form.
    const Row rows[] = {
        { 5e-7, QStringLiteral("    p < 0") + sep + QStringLiteral("000001") },
        { 1e-6, QStringLiteral("    p = ") + FormatToDecimalPosition(8, 1, 1e-6) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.p);
        RegParams.WYProb = row.p;
        const QStringList L = qel::RegSummaryLines(Doc(3), c);
        const int i = IndexOfPrefix(L, QStringLiteral("1Goodness-of-fit chi-square = "));
        ASSERT_GE(i, 0);
        EXPECT_TRUE(L[i].endsWith(row.part)) << L[i].toStdString();
    }
    const QStringList L = qel::RegSummaryLines(Doc(3), c);
    EXPECT_TRUE(Has(L, QStringLiteral("1where t is a Student's-t value with N - 2 (1) degrees-of-freedom.")));
    // The quantile takes one minus the confidence level: 0.1, 0.05 and 0.01 for 90%, 95% and 99%,
    // here with 3 - 2 = 1 degree of freedom.
    EXPECT_TRUE(Has(L,
        QStringLiteral("1Use t = ") + FormatToDecimalPosition(4, 1, StudentTQuantile(1, 0.1))
            + QStringLiteral(", ") + FormatToDecimalPosition(4, 1, StudentTQuantile(1, 0.05))
            + QStringLiteral(" or ") + FormatToDecimalPosition(4, 1, StudentTQuantile(1, 0.01))
            + QStringLiteral(" for 90%, 95% or 99% levels.")));
    // With N = 3 the expression Sqrt[2(N - 2)] comes to the square root of 2.
    EXPECT_TRUE(Has(L,
        QStringLiteral("1and SD Sqrt[2(N - 2)] (i.e. 1 and ") + FormatToDecimalPosition(4, 1, std::sqrt(2.0))
            + QStringLiteral(" respectively) and are")));
    EXPECT_TRUE(Has(L, QStringLiteral("1on-line Help topic \"Regression\" for more detailed information.")));
    // This reads as "95% or 99% levels."; the 1 in front is the leading digit of the line, not
    // part of the percentage.
    EXPECT_TRUE(Has(L, QStringLiteral("195% or 99% levels.")));
}

TEST(RegressionSummary, ModelTenWithoutItsSecondTerm)
{
    LoadLine(12);
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    qel::RegSummaryChoice c = OLSOnly();
    // The method is available but unchecked, and the block for its weighting function is expected
    // all the same.
    c.Enabled[3] = true;
    RegParams.WYModel = 10;
    RegParams.WYB1 = 2.5;
    // With B2 at zero the second term vanishes whatever its exponent, hence the note about
    // constant variance.
    RegParams.WYB2 = 0;
    RegParams.WYJ = 1;
    QStringList L = qel::RegSummaryLines(Doc(12), c);
    EXPECT_TRUE(Has(L, QStringLiteral("1Y-variate weighting function:  Var(Y) = B1 + B2*(Y**J), where")));
    int i = IndexOfPrefix(L, QStringLiteral("1  B1 = "));
    ASSERT_GE(i, 0);
    EXPECT_TRUE(L[i].endsWith(QStringLiteral(", J = ") + FormatToDecimalPosition(5, 2, 1.0)
        + QStringLiteral(" (constant variance).")));
    EXPECT_TRUE(L[i + 1].startsWith(QStringLiteral("1  Parameters entered manually at ")));
    // With 2 in WYJ the formula names its exponent K and the line says that it was user defined.
    // With 1 above it was called J.
    RegParams.WYJ = 2;
    // Naming a file replaces the remark about manual entry with the file's path.
    RegParams.WYFile = QStringLiteral("/lab/functions/glucose.KXD");
    L = qel::RegSummaryLines(Doc(12), c);
    EXPECT_TRUE(Has(L, QStringLiteral("1Y-variate weighting function:  Var(Y) = B1 + B2*(Y**K), where")));
    i = IndexOfPrefix(L, QStringLiteral("1  B1 = "));
    ASSERT_GE(i, 0);
    EXPECT_TRUE(L[i].endsWith(QStringLiteral(" and K = ") + FormatToDecimalPosition(5, 2, 2.0)
        + QStringLiteral(" was user defined.")));
    EXPECT_TRUE(Has(L, QStringLiteral("1  /lab/functions/glucose.KXD")));
    EXPECT_TRUE(Has(L, QStringLiteral("1X-variate weighting function:  Not specified")));
}

TEST(RegressionSummary, RegionLines)
{
    LoadLine(12);
    ASSERT_EQ(qel::RunRegressionFits({}).Failure, qel::OLSFailure::None);
    // The first index is the method and the second the level, 1 to 3 for 90%, 95% and 99%; false
    // prints as N and true as Y.
    RegCRHoldsIdentity[1][1] = false;
    RegCRHoldsIdentity[1][2] = true;
    RegCRHoldsIdentity[1][3] = true;
    QStringList L = qel::RegSummaryLines(Doc(12), OLSOnly());
    EXPECT_TRUE(
        Has(L, QStringLiteral("1Confidence regions enclose [Slope=1, Intercept=0]: 90% N; 95% Y; 99% Y")));
    // The flags set above remain, but a missing region takes precedence and its message is
    // printed.
    qel::MarkRegionMissing(1);
    L = qel::RegSummaryLines(Doc(12), OLSOnly());
    EXPECT_TRUE(Has(L, QStringLiteral("1Slope, Intercept confidence regions could not be calculated.")));
}
