/*
 * Runs the regression command on small data sets and checks the estimates, the messages and the
 * settings it leaves behind. A test loads its pairs, assigns weighting functions where it needs
 * them and then starts the run. The returned result carries the failure code, the checks of the
 * two functions and their messages, while slopes, standard errors, regions and plot settings are
 * read from shared state such as RegParams. That state outlives a run, so the order of loading,
 * setting and running matters within a test.
 */
#include "RegressionFixture.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionFits.h"
#include "regression/RegressionState.h"

#include "numeric/CheckedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace regtest;

namespace {

// NIST StRD "Norris" (y, x), 36 observations, lower difficulty.
const std::vector<std::pair<double, double>> NorrisYX = { { 0.1, 0.2 }, { 338.8, 337.4 }, { 118.1, 118.2 },
    { 888.0, 884.6 }, { 9.2, 10.1 }, { 228.1, 226.5 }, { 668.5, 666.3 }, { 998.5, 996.3 }, { 449.1, 448.6 },
    { 778.9, 777.0 }, { 559.2, 558.2 }, { 0.3, 0.4 }, { 0.1, 0.6 }, { 778.1, 775.5 }, { 668.8, 666.9 },
    { 339.3, 338.0 }, { 448.9, 447.5 }, { 10.8, 11.6 }, { 557.7, 556.0 }, { 228.3, 228.1 }, { 998.0, 995.8 },
    { 888.8, 887.6 }, { 119.6, 120.2 }, { 0.3, 0.3 }, { 0.6, 0.3 }, { 557.6, 556.8 }, { 339.3, 339.1 },
    { 888.0, 887.2 }, { 998.5, 999.0 }, { 778.9, 779.0 }, { 10.2, 11.1 }, { 117.6, 118.3 }, { 228.9, 229.2 },
    { 668.4, 669.1 }, { 449.2, 448.9 }, { 0.2, 0.5 } };

void LoadNorris()
{
    std::vector<double> x, y;
    // The table lists y before x, as its name says, while LoadPairs takes x first, so the two are
    // swapped here.
    for (const auto& [yi, xi] : NorrisYX) {
        x.push_back(xi);
        y.push_back(yi);
    }
    LoadPairs(x, y);
}

qel::RegressionRunResult RunFits()
{
    return qel::RunRegressionFits({ .DataType = QStringLiteral("Glucose"), .RefLineOption = true });
}

} // namespace

TEST(RegressionOLS, NorrisCertifiedValues)
{
    LoadNorris();
    ASSERT_EQ(EstimationSets.NSets, 36);
    const qel::RegressionRunResult r = RunFits();
    ASSERT_EQ(r.Failure, qel::OLSFailure::None);
    const TQELRegressionParams& R = RegParams;
    EXPECT_LT(Relative(R.Slopeyx, 1.00211681802045), 1e-10);
    EXPECT_LT(Relative(R.Interceptyx, -0.262323073774029), 1e-10);
    EXPECT_LT(Relative(R.SESlopeyx, 4.29796848199937E-04), 1e-10);
    EXPECT_LT(Relative(R.SEInterceptyx, 0.232818234301152), 1e-10);
    // The certified figure is the residual standard deviation, while the run stores the mean
    // square, hence the square root.
    EXPECT_LT(Relative(std::sqrt(R.ResMSyx), 0.884796396144373), 1e-10);
}

TEST(RegressionOLS, XOnYAgreesWithTwoPassLongDoubleFit)
{
    LoadNorris();
    ASSERT_EQ(RunFits().Failure, qel::OLSFailure::None);
    const int n = EstimationSets.NSets;
    // The means are found first and the sums are then built from deviations, which avoids
    // subtracting large, nearly equal totals. This makes the reference independent of the accuracy
    // of the run's own sums.
    long double mx = 0, my = 0;
    for (int i = 1; i <= n; ++i) {
        mx += X(i);
        my += Y(i);
    }
    mx /= n;
    my /= n;
    long double syy = 0, sxy = 0, sxx = 0;
    for (int i = 1; i <= n; ++i) {
        syy += (Y(i) - my) * (Y(i) - my);
        sxx += (X(i) - mx) * (X(i) - mx);
        sxy += (X(i) - mx) * (Y(i) - my);
    }
    // X is the dependent variable in this fit, so the cross product is divided by the spread of Y
    // and the residuals below are taken in X.
    const long double b = sxy / syy;
    const long double a = mx - b * my;
    long double rss = 0;
    for (int i = 1; i <= n; ++i) {
        const long double e = X(i) - a - b * Y(i);
        rss += e * e;
    }
    const long double s2 = rss / (n - 2);
    const TQELRegressionParams& R = RegParams;
    EXPECT_LT(Relative(R.Slopexy, double(b)), 1e-10);
    // The looser limit suits a small intercept that is left over from subtracting two means in the
    // hundreds, which magnifies the relative rounding error.
    EXPECT_LT(Relative(R.Interceptxy, double(a)), 1e-8);
    EXPECT_LT(Relative(R.SESlopexy, double(std::sqrt(s2 / syy))), 1e-8);
    EXPECT_LT(Relative(R.SEInterceptxy, double(std::sqrt(s2 * (1.0L / n + my * my / syy)))), 1e-8);
    EXPECT_TRUE(qel::RegSlopeAvailable(R.Slopexy));
}

TEST(RegressionOLS, PerfectAgreementHasNoRegionAndFlatResiduals)
{
    LoadPairs({ 1, 2, 3, 4, 5, 6 }, { 1, 2, 3, 4, 5, 6 });
    ASSERT_EQ(RunFits().Failure, qel::OLSFailure::None);
    // On Y = X each residual is exactly 0, so the equality needs no tolerance. Without residual
    // variance there is no region to build, and the checks below expect it missing and not shown.
    EXPECT_EQ(RegParams.ResMSyx, 0);
    EXPECT_TRUE(qel::RegRegionMissing(1));
    EXPECT_TRUE(RegResidualsFlat);
    EXPECT_TRUE(PlotAxes[0].Flag);
    EXPECT_TRUE(qel::RegIdentityLine(1));
    EXPECT_TRUE(qel::RegIdentityLine(2));
    EXPECT_FALSE(qel::RegShowRegion(1));
}

TEST(RegressionOLS, FailedFitsGiveTheirMessages)
{
    struct Row {
        const char* name;
        std::vector<double> x, y;
        qel::OLSFailure failure;
        const char* start;
    };
    // The slopes fall just outside the accepted range of 0.00001 to 100000. In the first row the
    // fitted slope is 0.0000465 / 5 = 0.0000093, and in the second 0.7515 / 0.000005 = 150300. The
    // last y of each row is one unit off the even steps, so the points do not lie exactly on a
    // line.
    const std::vector<Row> rows = {
        { "slope 0.000009", { 1, 2, 3, 4 }, { 1.000009, 1.000018, 1.000027, 1.000037 },
            qel::OLSFailure::FlatSlope,
            "The data are sufficiently extreme that an (absolute) OLS slope value < 0.00001" },
        { "slope 150000", { 1, 1.001, 1.002, 1.003 }, { 150000, 150150, 150300, 150451 },
            qel::OLSFailure::SteepSlope,
            "The data are sufficiently extreme that an (absolute) OLS slope value > 100000" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadPairs(row.x, row.y);
        const qel::RegressionRunResult r = RunFits();
        EXPECT_EQ(r.Failure, row.failure);
        EXPECT_TRUE(qel::RegOLSFailureMessage(r.Failure).startsWith(QLatin1String(row.start)));
        // An extreme slope is reported as a property of the data. Of the three failures tested
        // here, Numerical alone counts as an error.
        EXPECT_FALSE(qel::RegOLSFailureIsError(r.Failure));
    }
    EXPECT_EQ(qel::RegOLSFailureMessage(qel::OLSFailure::Numerical),
        QStringLiteral("A numerical error occurred.  Contact the program author if the problem persists."));
    EXPECT_TRUE(qel::RegOLSFailureIsError(qel::OLSFailure::Numerical));
}

TEST(RegressionMessages, PairCountsAndRangeChecks)
{
    EXPECT_EQ(qel::RegPairCountMessage(2),
        QStringLiteral(
            "The file contains only two valid X, Y pairs.  At least three X, Y pairs are required for "
            "regression analysis."));
    EXPECT_TRUE(
        qel::RegPairCountMessage(0).startsWith(QLatin1String("The file contains no valid X, Y pairs.  ")));
    EXPECT_TRUE(qel::RegPairCountMessage(1).startsWith(
        QLatin1String("The file contains only a single valid X, Y pair.  ")));
    // Three pairs are the minimum, and an empty text means that the count is accepted.
    EXPECT_TRUE(qel::RegPairCountMessage(3).isEmpty());

    const QString same
        = QStringLiteral("Invalid data for regression analysis; all X, Y pairs have the same values.");
    const QString vertical = QStringLiteral("Invalid data for regression analysis; X values are identical so "
                                            "the relationship is a vertical line.");
    const QString horizontal = QStringLiteral("Invalid data for regression analysis; Y values are identical "
                                              "so the relationship is a horizontal line.");
    const QString range = QStringLiteral(
        "In order to produce sensibly labelled regression plots the program requires the following data "
        "properties;  Xmax:Xmin >= 1.001, Ymax:Ymin >= 1.001, Xmax >= 0.0001 and Ymax >= 0.0001.  The "
        "current "
        "data violate at least one of these requirements.");
    struct Row {
        const char* name;
        double xmin, xmax, ymin, ymax;
        QString text;
    };
    // Equal values are looked for before the range rules, and both variates together before either
    // one, since the "all equal" row would also match the X and Y texts. The ratio 1000.5 / 1000 =
    // 1.0005 is too small. A minimum of zero or below gives no usable ratio, so only the maximum
    // is tested there: 0.5 passes and 0.00009 does not.
    const Row rows[] = {
        { "all equal", 2, 2, 2, 2, same },
        { "X equal", 2, 2, 1, 5, vertical },
        { "Y equal", 1, 5, 2, 2, horizontal },
        { "Xmax 0.00009 with negative Xmin", -1, 0.00009, 1, 5, range },
        { "ratio below 1.001", 1000, 1000.5, 1, 5, range },
        { "Xmin negative skips the ratio", -1, 0.5, 1, 5, QString() },
        { "Ymin zero skips the ratio", 1, 5, 0, 0.001, QString() },
        { "passes", 1, 5, 1, 5, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(qel::RegRangeCheckMessage(row.xmin, row.xmax, row.ymin, row.ymax), row.text);
    }
}

TEST(RegressionMessages, WeightingCheckTexts)
{
    // The flag picks the wording for X or Y and the number picks the reason: 1 for variances that
    // are not positive, 2 for too wide a spread, 3 for weights of extreme size. 0 means suitable
    // and gives no text.
    EXPECT_EQ(qel::RegWeightingCheckMessage(true, 1),
        QStringLiteral(
            "The variance function assigned as the X-variate weighting function is no longer suitable "
            "because it predicts zero or negative variances over part of the range of X-values.  You will "
            "need to assign a new variance function for the X-variate."));
    EXPECT_EQ(qel::RegWeightingCheckMessage(false, 2),
        QStringLiteral(
            "The variance function assigned as the Y-variate weighting function is no longer suitable "
            "because predicted variances (hence weights) change by more than 1000000000000-fold over the "
            "range of Y-values.  Numerical inaccuracies would be virtually guaranteed. You will need to "
            "assign a new variance function for the Y-variate."));
    EXPECT_EQ(qel::RegWeightingCheckMessage(true, 3),
        QStringLiteral(
            "The variance function assigned as the X-variate weighting function is no longer suitable "
            "because predicted weights are either too large or too small.  Numerical inaccuracies would "
            "be virtually guaranteed. You will need to assign a new variance function for the X-variate."));
    EXPECT_TRUE(qel::RegWeightingCheckMessage(false, 0).isEmpty());
}

TEST(RegressionCommandFlow, UnsuitableFunctionIsClearedWithItsMessage)
{
    LoadNorris();
    // A straight line that reaches zero inside the X range.
    SetFunction(1, 1, -100, 1);
    SetFunction(2, 6, 0.5, 0);
    const qel::RegressionRunResult r = RunFits();
    ASSERT_EQ(r.Failure, qel::OLSFailure::None);
    // The line -100 + X is negative at the lowest X, about -99.8 at 0.2, which is reason 1. The
    // run itself still succeeds, because a function that does not fit the data only costs the
    // methods that use it.
    EXPECT_EQ(r.XCheck, 1);
    EXPECT_EQ(r.YCheck, 0);
    ASSERT_EQ(r.Messages.size(), 1);
    EXPECT_EQ(r.Messages[0], qel::RegWeightingCheckMessage(true, 1));
    EXPECT_EQ(RegParams.WXJ, 0);
    EXPECT_FALSE(qel::RegSlopeAvailable(RegParams.WXSlope));
    EXPECT_FALSE(qel::RegSlopeAvailable(RegParams.WXYSlope));
    // Methods 4 and 5, the weighted X and the Deming fit, both need the X variances and so lose
    // their regions. The weighted Y fit below uses only the Y function and stays available.
    EXPECT_TRUE(qel::RegRegionMissing(4));
    EXPECT_TRUE(qel::RegRegionMissing(5));
    EXPECT_TRUE(qel::RegSlopeAvailable(RegParams.WYSlope));
}

TEST(RegressionCommandFlow, MethodSelectionAndKeptSettings)
{
    LoadNorris();
    ASSERT_EQ(RunFits().Failure, qel::OLSFailure::None);
    EXPECT_EQ(qel::RegLineCount(), 1);
    EXPECT_TRUE(qel::RegShowRegion(1));
    EXPECT_EQ(qel::RegRegionCount(), 1);
    EXPECT_EQ(qel::RegPointsInView(), 36);
    EXPECT_EQ(qel::RegXLabel(), QStringLiteral("Glucose"));
    EXPECT_EQ(PlotAxes[1], PlotAxes[0]);

    // Kept settings with every stored line cleared still draw OLS y/x.
    LoadNorris();
    qel::RegSettingsKept() = true;
    qel::RegLineCount() = 2;
    for (int m = 1; m <= 5; ++m)
        qel::RegShowLine(m) = false;
    // The values 2 and 99 are deliberately stale. Although the settings are kept, the run has to
    // recount the lines and the points in view, and the checks below would still find the old
    // numbers if it did not.
    qel::RegPointsInView() = 99;
    ASSERT_EQ(RunFits().Failure, qel::OLSFailure::None);
    EXPECT_TRUE(qel::RegShowLine(1));
    EXPECT_EQ(qel::RegLineCount(), 1);
    EXPECT_EQ(qel::RegPointsInView(), 36);
}

TEST(RegressionSettings, ResetRegClearsTheMinorTickFlagsResetRegAxesLeavesThem)
{
    // The flags are set before either reset, and the axes reset has to come first: after ResetReg
    // they would be false already and its restraint could not be seen.
    RegResidMinorX = RegResidMinorY = RegQQMinorX = RegQQMinorY = true;
    ResetRegAxes();
    EXPECT_TRUE(RegResidMinorX && RegResidMinorY && RegQQMinorX && RegQQMinorY);
    ResetReg();
    EXPECT_FALSE(RegResidMinorX || RegResidMinorY || RegQQMinorX || RegQQMinorY);
}

TEST(RegressionSettings, BeginningKeepsOrResetsTheDataSettings)
{
    ResetReg();
    qel::RegShowLine(3) = true;
    qel::RegSettingsKept() = true;
    // Set against the expected value, so that the check shows the run restoring it even while the
    // other settings are kept.
    RegResidualsFlat = false;
    qel::BeginRegressionRun();
    EXPECT_TRUE(RegResidualsFlat);
    EXPECT_TRUE(qel::RegShowLine(3));
    qel::RegSettingsKept() = false;
    qel::BeginRegressionRun();
    EXPECT_FALSE(qel::RegShowLine(3));
    EXPECT_TRUE(qel::RegShowLine(1));
}

TEST(RegressionCommandFlow, AFitThatRaisesMakesOnlyItsMethodsUnavailable)
{
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        // X runs from 0.5 to 0.5 + 0.035 * 11 = 0.885, and the sine moves Y off the line by at
        // most 0.004, so the data are the same on each run.
        x.push_back(0.5 + 0.035 * i);
        y.push_back(1.02 * x.back() + 0.01 + 0.004 * std::sin(2.1 * i));
    }
    LoadPairs(x, y);
    // B1 + B2·X + B3·X^400 is usable over the data, but its valid range overflows beyond them.
    TQELRegressionParams& R = RegParams;
    // At the largest X, 0.885 to the power 400 is about 6e-22 and the last term vanishes, but from
    // about X = 5.9 the power exceeds the range of a double. The fields are set directly because
    // the function has a third coefficient and a power.
    R.WXModel = 4;
    R.WXB1 = 0.0001;
    R.WXB2 = 0.0001;
    R.WXB3 = 1e-12;
    R.WXJ = 400;
    R.WXRepAdj = 1;
    SetFunction(2, 6, 0.0001, 0);
    const qel::RegressionRunResult r = RunFits();
    ASSERT_EQ(r.Failure, qel::OLSFailure::None);
    // The function passed its check, so the missing slopes below come from the exception inside
    // the fits and not from a cleared function.
    ASSERT_EQ(r.XCheck, 0);
    EXPECT_FALSE(qel::RegSlopeAvailable(R.WXSlope));
    EXPECT_FALSE(qel::RegSlopeAvailable(R.WXYSlope));
    EXPECT_TRUE(qel::RegRegionMissing(4));
    EXPECT_TRUE(qel::RegRegionMissing(5));
    EXPECT_TRUE(qel::RegSlopeAvailable(R.WYSlope));
    EXPECT_TRUE(qel::RegSlopeAvailable(R.Slopexy));
    // Called on its own, the fit lets the failure through.
    EXPECT_THROW(qel::WeightedXY(), EMathError);
}
