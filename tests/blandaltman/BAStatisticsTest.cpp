/*
 * Checks the Bland-Altman statistics against reference values, Boost distributions and direct
 * recalculation of each formula. The routines communicate through shared state:
 * GetQELBlandAltmanData reads a grid and fills BlandAltmanState, the BA arrays and EstimationSets,
 * and GetQELBlandAltmanVFData then normalises those differences by the variance function held in
 * MModel, MB1 and MB2. Extraction therefore has to succeed before a test sets a function and
 * normalises. RunBlandAltmanComputation covers the whole path and reports refusals as a message
 * with a box number. Other tests fill the arrays or a local TBlandAltman by hand to reach single
 * checks.
 */
#include "BAFixture.h"

#include "blandaltman/BAStatistics.h"
#include "estimation/QELBAEstLibrary.h"
#include "graphdialogs/BrowserHandOver.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/SmallRoutines.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>

using namespace batest;

namespace {

// Takes the upper 2.5 percent point, the multiplier for a two-sided 95 percent interval; for 10
// degrees of freedom it is about 2.228.
double BoostT(int df)
{
    return boost::math::quantile(boost::math::complement(boost::math::students_t(df), 0.025));
}

// Uses the upper tail with one degree of freedom, since the Breusch-Pagan regression here has one
// explanatory variable, the mean. A larger statistic gives a smaller P.
double BoostChiP(double x)
{
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared(1), x));
}

// Pairs with means u and differences d: X = u - d/2, Y = u + d/2.
void PairsFrom(const std::vector<double>& u, const std::vector<double>& d, std::vector<double>& x,
    std::vector<double>& y)
{
    // The outputs are filled by appending, so values from an earlier call must be dropped first.
    x.clear();
    y.clear();
    for (std::size_t i = 0; i < u.size(); ++i) {
        // A mean of 10 with a difference of 4 gives X = 8 and Y = 12, which restores the same mean
        // and Y - X = 4.
        x.push_back(u[i] - d[i] / 2);
        y.push_back(u[i] + d[i] / 2);
    }
}

// The statistic by its definition: the regression of the scaled squared residuals on the means,
// half its explained sum of squares.
double BPByDefinition(const std::vector<double>& u, const std::vector<double>& e)
{
    // The means must not all be equal and the residuals must not all be equal, because sxx and s2
    // are divisors below.
    const double n = static_cast<double>(u.size());
    double m = 0;
    for (double x : e)
        m += x;
    m /= n;
    double s2 = 0;
    for (double x : e)
        s2 += (x - m) * (x - m);
    // Divides by n, not n - 1. The scaled squares then average exactly 1, apart from rounding.
    s2 /= n;
    double um = 0, gm = 0;
    std::vector<double> g;
    for (std::size_t i = 0; i < u.size(); ++i) {
        g.push_back((e[i] - m) * (e[i] - m) / s2);
        um += u[i] / n;
        gm += g.back() / n;
    }
    double sxx = 0, sxg = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        sxx += (u[i] - um) * (u[i] - um);
        sxg += (u[i] - um) * (g[i] - gm);
    }
    // The explained sum of squares of a simple regression is sxg² / sxx, so neither slope nor
    // intercept has to be worked out.
    return 0.5 * sxg * sxg / sxx;
}

} // namespace

TEST_F(BAStateTest, PeakFlowExampleGivesThePublishedBiasSDAndLimits)
{
    auto g = PairGrid(PeakFlowLarge, PeakFlowMini);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    const TBlandAltman& B = BlandAltmanState;
    EXPECT_EQ(EstimationSets.NSets, 17);
    EXPECT_NEAR(B.RM, 2.12, 0.01);
    EXPECT_NEAR(B.RS, 38.77, 0.01);
    EXPECT_NEAR(B.RML, -73.86, 0.01);
    EXPECT_NEAR(B.RMU, 78.10, 0.01);
    EXPECT_EQ(BAShift, 0);
    EXPECT_TRUE(BAPercentAvailable);
    // The 17 pairs leave 16 degrees of freedom. T is held only to 0.1 percent of Boost's value, so
    // the tests below use B.T itself when they check formulas to tighter tolerances.
    EXPECT_NEAR(B.T, BoostT(16), 0.001 * BoostT(16));
}

// Runs one set of formulas over two parallel groups of fields, the raw differences (RM...) and the
// differences as percentages of the pair mean (MM...). The expected values are recomputed from the
// input vectors, with only T taken from the state.
TEST_F(BAStateTest, RawAndPercentageStatisticsFollowTheirFormulas)
{
    std::vector<double> x = PeakFlowLarge, y = PeakFlowMini;
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    const TBlandAltman& B = BlandAltmanState;
    const int n = 17;
    std::vector<double> d, p, u;
    for (int i = 0; i < n; ++i) {
        u.push_back((x[i] + y[i]) / 2);
        d.push_back(y[i] - x[i]);
        p.push_back(100 * d.back() / u.back());
    }
    struct Row {
        const char* name;
        const std::vector<double>& v;
        double M, S, CIU, CIL, U, UU, UL, L, LU, LL, DMax, DMin, CIMax, CIMin, Max, Min, Chi, P;
    };
    // The initialisers are positional, so their order has to match the fields of Row exactly. All
    // are doubles, and a swapped pair would compile and compare the wrong statistic.
    const Row rows[] = {
        { "raw", d, B.RM, B.RS, B.RMCIU, B.RMCIL, B.RMU, B.RMUU, B.RMUL, B.RML, B.RMLU, B.RMLL, B.RMDataMax,
            B.RMDataMin, B.RMCIMax, B.RMCIMin, B.RMMax, B.RMMin, B.BPRawChi, B.BPRawP },
        { "percent", p, B.MM, B.MS, B.MMCIU, B.MMCIL, B.MMU, B.MMUU, B.MMUL, B.MML, B.MMLU, B.MMLL,
            B.MMDataMax, B.MMDataMin, B.MMCIMax, B.MMCIMin, B.MMMax, B.MMMin, B.BPMeanChi, B.BPMeanP },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        double m = 0, s = 0;
        MeanSD(r.v, m, s);
        // h is the half-width of the confidence interval of the mean, and w that of each limit of
        // agreement, using the approximate standard error s·sqrt(3/n).
        const double T = B.T, h = T * s / std::sqrt(17.0), w = T * s * std::sqrt(3.0 / 17);
        // The tolerance scales with mean plus SD because the mean alone can be close to zero: the
        // raw bias is about 2 while the SD is about 39.
        const double tol = 1e-9 * (std::fabs(m) + s);
        EXPECT_NEAR(r.M, m, tol);
        EXPECT_NEAR(r.S, s, tol);
        EXPECT_NEAR(r.CIU, m + h, tol);
        EXPECT_NEAR(r.CIL, m - h, tol);
        EXPECT_NEAR(r.U, m + 1.96 * s, tol);
        EXPECT_NEAR(r.UU, m + 1.96 * s + w, tol);
        EXPECT_NEAR(r.UL, m + 1.96 * s - w, tol);
        EXPECT_NEAR(r.L, m - 1.96 * s, tol);
        EXPECT_NEAR(r.LU, m - 1.96 * s + w, tol);
        EXPECT_NEAR(r.LL, m - 1.96 * s - w, tol);
        const double dmax = *std::max_element(r.v.begin(), r.v.end());
        const double dmin = *std::min_element(r.v.begin(), r.v.end());
        EXPECT_DOUBLE_EQ(r.DMax, dmax);
        EXPECT_DOUBLE_EQ(r.DMin, dmin);
        // CIMax and CIMin span the data and the limits of agreement; Max and Min below reach
        // further, to the outer confidence bounds of those limits.
        EXPECT_DOUBLE_EQ(r.CIMax, std::max(dmax, m + 1.96 * s));
        EXPECT_DOUBLE_EQ(r.CIMin, std::min(dmin, m - 1.96 * s));
        EXPECT_NEAR(r.Max, std::max(dmax, m + 1.96 * s + w), tol);
        EXPECT_NEAR(r.Min, std::min(dmin, m - 1.96 * s - w), tol);
        const double bp = BPByDefinition(u, r.v);
        EXPECT_NEAR(r.Chi, bp, 1e-9 * bp);
        EXPECT_NEAR(r.P, BoostChiP(bp), 1e-6);
    }
    double su = 0, su2 = 0, sd = 0, sud = 0, sp2 = 0;
    for (int i = 0; i < n; ++i) {
        su += u[i];
        su2 += u[i] * u[i];
        sd += d[i];
        sud += u[i] * d[i];
        sp2 += p[i] * p[i];
    }
    EXPECT_NEAR(B.SX, su, 1e-9 * su);
    EXPECT_NEAR(B.SX2, su2, 1e-9 * su2);
    // Positive and negative differences largely cancel in this sum, so it gets an absolute
    // tolerance rather than a relative one.
    EXPECT_NEAR(B.RSY, sd, 1e-9);
    EXPECT_NEAR(B.RSXY, sud, 1e-9 * std::fabs(sud));
    EXPECT_NEAR(B.MSY2, sp2, 1e-9 * sp2);
    EXPECT_DOUBLE_EQ(B.MinX, *std::min_element(u.begin(), u.end()));
    EXPECT_DOUBLE_EQ(B.MaxX, *std::max_element(u.begin(), u.end()));
    EXPECT_EQ(EstimationSets.UMin, 178);
    EXPECT_EQ(EstimationSets.UMax, 656);
    EXPECT_EQ(VMin, 259);
    EXPECT_EQ(VMax, 658);
}

TEST_F(BAStateTest, BreuschPaganOfTheRoutinesAgainstThePublishedValue)
{
    const std::vector<double> u { 1, 2, 3, 4 }, d { 1, -2, 3, -4 };
    // GetBreuschPaganStatistic takes no arguments, so the pair count and arrays are set by hand.
    // The arrays are filled from index 1.
    EstimationSets.NSets = 4;
    double m = (1 - 2 + 3 - 4) / 4.0, s2 = 0;
    for (double x : d)
        s2 += (x - m) * (x - m) / 4;
    for (int k = 1; k <= 4; ++k) {
        BAMeans[k] = u[k - 1];
        BADiffs[k] = d[k - 1];
        // The mean difference is -0.5 and s2 is 29 / 4 = 7.25, so the scaled squares are 2.25 /
        // 7.25 = 0.310 twice and 12.25 / 7.25 = 1.690 twice. With sxx = 5 and sxg = 2.759 the
        // statistic is 0.5 · 7.610 / 5 = 0.761.
        BACentredDiffs[k] = (d[k - 1] - m) * (d[k - 1] - m) / s2;
    }
    const double viaCommand = GetBreuschPaganStatistic();
    EXPECT_NEAR(viaCommand, 0.76099881, 1e-6 * 0.76099881);
    EXPECT_NEAR(qel::BreuschPaganP(viaCommand), 0.38301613, 1e-6 * 0.38301613);
    EXPECT_NEAR(BoostChiP(0.76099881), 0.38301613, 1e-6);

    const qel::BAPairArrays pairs { 4, BAMeans.data(), BADiffs.data(), BAPercentDiffs.data(),
        BACentredDiffs.data() };
    // The fit routine writes the normalised differences into the BAPercentDiffs array. A constant
    // variance of 1 leaves them equal to the raw ones, so both routes must give the same
    // statistic.
    const double viaFit = qel::BAFitBreuschPagan([](double) { return 1.0; }, pairs);
    EXPECT_NEAR(viaFit, 0.76099881, 1e-6 * 0.76099881);
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(BAPercentDiffs[k], d[k - 1]);

    // A candidate variance at or below 1e-14 normalises by the SD 1e-7.
    qel::BAFitBreuschPagan([](double) { return -3.0; }, pairs);
    // The second difference is -2, and -2 / 1e-7 = -2e7.
    EXPECT_NEAR(BAPercentDiffs[2], -2e7, 1e-3);
}

TEST_F(BAStateTest, EqualMeansGiveZeroOrAnArithmeticFailure)
{
    EstimationSets.NSets = 4;
    const double d[] = { 1, -2, 3, -4 };
    for (int k = 1; k <= 4; ++k) {
        BAMeans[k] = 2.0;
        BADiffs[k] = d[k - 1];
        // These values vary, so the zero result below comes from the equal means and not from a
        // flat response.
        BACentredDiffs[k] = k;
    }
    EXPECT_EQ(GetBreuschPaganStatistic(), 0);
    EXPECT_EQ(qel::BreuschPaganP(0), 1);
    const qel::BAPairArrays pairs { 4, BAMeans.data(), BADiffs.data(), BAPercentDiffs.data(),
        BACentredDiffs.data() };
    // The same degenerate means are handled differently here: the command routine returns 0, which
    // has P = 1, while the fit routine throws and its caller must be ready to catch it.
    EXPECT_THROW(qel::BAFitBreuschPagan([](double) { return 1.0; }, pairs), EMathError);
}

TEST_F(BAStateTest, PairCountTexts)
{
    // This ending is common to all refusals; only the opening changes, with counts of 3 and 9
    // spelled out and 10 in digits. From 11 pairs the message is empty, which means the count is
    // accepted.
    const QString tail = QStringLiteral(
        "At least 11 X, Y pairs (10 degrees-of-freedom) are required for Bland-Altman analysis.");
    const struct {
        int n;
        const char* head;
    } rows[] = {
        { 0, "The file contains no valid X, Y pairs.  " },
        { 1, "The file contains only a single valid X, Y pair.  " },
        { 3, "The file contains only three valid X, Y pairs.  " },
        { 9, "The file contains only nine valid X, Y pairs.  " },
        { 10, "The file contains only 10 valid X, Y pairs.  " },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(qel::BAPairCountMessage(r.n), QString::fromLatin1(r.head) + tail);
    }
    EXPECT_TRUE(qel::BAPairCountMessage(11).isEmpty());
}

TEST_F(BAStateTest, TenPairsAreRefusedElevenUseTenDegreesOfFreedom)
{
    std::vector<double> x { 10, 12, 15, 20, 25, 31, 40, 52, 60, 75, 90 };
    std::vector<double> y { 11, 11.5, 16, 21, 24, 33, 41, 50, 63, 74, 93 };
    auto g11 = PairGrid(x, y);
    const auto r11 = qel::RunBlandAltmanComputation(*g11);
    EXPECT_TRUE(r11.OpenWindow) << r11.Message.toStdString();
    // Exact equality shows that T comes from this very function with n - 1 = 10 degrees of
    // freedom. Its second argument is the two-sided probability, matching the 0.025 per tail in
    // BoostT.
    EXPECT_EQ(BlandAltmanState.T, StudentTQuantile(10, 0.05));
    EXPECT_NEAR(BlandAltmanState.T, BoostT(10), 0.001 * BoostT(10));

    x.pop_back();
    y.pop_back();
    auto g10 = PairGrid(x, y);
    const auto r10 = qel::RunBlandAltmanComputation(*g10);
    EXPECT_FALSE(r10.OpenWindow);
    EXPECT_EQ(r10.Box, 3);
    EXPECT_TRUE(
        r10.Message.startsWith(QStringLiteral("The file contains only 10 valid X, Y pairs.  At least 11")));
}

// A negative smallest mean makes the whole mean axis move up. The shift follows the formula noted
// in the tests below: 150 / 100000 + 3.2 = 3.2015, rounded up to two digits, is 3.3.
TEST_F(BAStateTest, NegativeMeansAreShiftedAndThePercentageTypeWithdrawn)
{
    std::vector<double> u { -3.2, 1, 5, 12, 20, 33, 47, 60, 88, 120, 150 };
    std::vector<double> d { 0.5, -0.4, 1, -1.5, 2, -1, 3, -2.5, 4, -3, 5 };
    std::vector<double> x, y;
    PairsFrom(u, d, x, y);
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    const TBlandAltman& B = BlandAltmanState;
    EXPECT_DOUBLE_EQ(BAShift, 3.3);
    EXPECT_DOUBLE_EQ(BAMeanShift, 3.3);
    EXPECT_NEAR(B.MinX, -3.2 + 3.3, 1e-12);
    EXPECT_NEAR(B.MaxX, 153.3, 1e-12);
    EXPECT_NEAR(BAMeans[1], 0.1, 1e-12);
    // Taken from the means before shifting; among the shifted ones the smallest positive value
    // would be 0.1.
    EXPECT_DOUBLE_EQ(BAMinPositiveMean, 1);
    EXPECT_FALSE(BAPercentAvailable);
    // 1e300 marks a percentage statistic that was not computed.
    EXPECT_EQ(B.BPMeanChi, 1e300);
    double su = 0;
    for (double v : u)
        su += v;
    // SX keeps the sum of the unshifted means, whereas MinX, MaxX and BAMeans hold shifted values.
    EXPECT_NEAR(B.SX, su, 1e-9);
}

TEST_F(BAStateTest, AllMeansNegativeKeepTheirLargestMean)
{
    std::vector<double> u { -10, -9, -8, -7, -6, -5, -4, -3, -2, -1.5, -1 };
    std::vector<double> d { 0.5, -0.4, 1, -1.5, 2, -1, 3, -2.5, 4, -3, 5 };
    std::vector<double> x, y;
    PairsFrom(u, d, x, y);
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    // RoundUpTwoDigits(0 / 100000 + 10) = 11
    EXPECT_DOUBLE_EQ(BAShift, 11);
    // The shifted range runs from -10 + 11 = 1 to -1 + 11 = 10.
    EXPECT_NEAR(BlandAltmanState.MinX, 1, 1e-12);
    EXPECT_NEAR(BlandAltmanState.MaxX, 10, 1e-12);
    // With no positive mean at all, the value stays above the grid's largest number.
    EXPECT_EQ(BAMinPositiveMean, g->MaxNumeric + 1);
}

// Zero itself already triggers a shift, not just negative means, and the percentage type is
// withdrawn as well.
TEST_F(BAStateTest, SmallestMeanAtZeroIsShiftedByTheLargestMean)
{
    std::vector<double> u { 0, 1, 5, 12, 20, 33, 47, 60, 88, 120, 200 };
    std::vector<double> d { 0, -0.4, 1, -1.5, 2, -1, 3, -2.5, 4, -3, 5 };
    std::vector<double> x, y;
    PairsFrom(u, d, x, y);
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    // RoundUpTwoDigits(200 / 100000) = 0.0021
    EXPECT_NEAR(BAShift, 0.0021, 1e-15);
    EXPECT_FALSE(BAPercentAvailable);
}

TEST_F(BAStateTest, ProportionalPairsAreAnalysedWithoutThePercentageType)
{
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        // Each Y is twice its X, so every percentage difference is 100 · X / 1.5X = 66.7 and has
        // no spread. Powers of two scale without rounding, so the percentages come out bit for bit
        // equal.
        x.push_back(std::ldexp(1.0, i));
        y.push_back(2 * x.back());
    }
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    const TBlandAltman& B = BlandAltmanState;
    EXPECT_FALSE(BAPercentAvailable);
    for (double v : { B.MM, B.MS, B.MMU, B.MML, B.MMUU, B.MMLL, B.MMMax, B.MMMin, B.BPMeanChi })
        EXPECT_EQ(v, 1e300);
    EXPECT_EQ(B.BPMeanP, 1);
    // The raw differences still vary, so the analysis goes on without the percentage type.
    EXPECT_GT(B.RS, 0);
}

// Covers the return codes of the extraction: -1 for identical differences, 0 for unusable text and
// 2 for success, with the box number the full run gives to the first two.
TEST_F(BAStateTest, ExtractionRefusalsAndSkippedRows)
{
    {
        std::vector<double> x { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, y;
        for (double v : x)
            y.push_back(v + 5);
        auto g = PairGrid(x, y);
        EXPECT_EQ(GetQELBlandAltmanData(*g), -1);
        const auto r = qel::RunBlandAltmanComputation(*g);
        EXPECT_EQ(r.Box, 1);
        EXPECT_TRUE(r.Message.startsWith(
            QStringLiteral("Invalid data for Bland-Altman analysis; all pair differences")));
    }
    {
        // Rows with one blank cell are skipped without failing, and the remaining pairs are
        // numbered consecutively. Row four becomes pair 2 with mean 5.25, and row five becomes
        // pair 3 with difference 6 - 7 = -1.
        auto g = analysistest::MakePairGrid(
            false, { { "1", "2" }, { "3", "" }, { "", "4" }, { "5", "5.5" }, { "7", "6" } });
        GetQELBlandAltmanData(*g);
        EXPECT_EQ(EstimationSets.NSets, 3);
        EXPECT_DOUBLE_EQ(BAMeans[2], 5.25);
        EXPECT_DOUBLE_EQ(BADiffs[3], -1);
    }
    {
        // Text that is not a number, unlike a blank, makes the extraction return 0.
        auto g = analysistest::MakePairGrid(false, { { "1", "2" }, { "3", "x" }, { "5", "5.5" } });
        EXPECT_EQ(GetQELBlandAltmanData(*g), 0);
        const auto r = qel::RunBlandAltmanComputation(*g);
        EXPECT_EQ(r.Box, 3);
    }
    {
        analysistest::SetTexts t;
        // The offsets alternate between 0.5 and -0.25 so that the differences are not identical,
        // which would be refused.
        for (int i = 1; i <= 12; ++i)
            t.push_back({ QString::number(i), QString::number(i + (i % 2 ? 0.5 : -0.25)) });
        auto g = analysistest::MakePairGrid(true, t);
        ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
        EXPECT_EQ(EstimationSets.NSets, 12);
        EXPECT_DOUBLE_EQ(BADiffs[1], 0.5);
    }
}

// Only the ranges of the means and of the raw differences matter here. A gap of 1e-13 counts as
// identical, a small but real gap gets the labelling message, and an empty message means the data
// pass.
TEST_F(BAStateTest, DataPropertyChecks)
{
    TBlandAltman B;
    B.MinX = 5;
    B.MaxX = 5 + 1e-13;
    B.RMDataMin = -1;
    B.RMDataMax = 1;
    EXPECT_TRUE(qel::BADataCheckMessage(B).endsWith(QStringLiteral("all pair Mean values are identical.")));
    B.MaxX = 50;
    B.RMDataMax = -1 + 1e-13;
    EXPECT_TRUE(qel::BADataCheckMessage(B).contains(QStringLiteral("all pair differences are identical")));
    B.RMDataMax = 1;
    EXPECT_TRUE(qel::BADataCheckMessage(B).isEmpty());
    B.MaxX = 5.004;
    EXPECT_TRUE(
        qel::BADataCheckMessage(B).startsWith(QStringLiteral("In order to produce sensibly labelled")));
    B.MaxX = 50;
    B.RMDataMax = -1 + 0.00009;
    EXPECT_TRUE(
        qel::BADataCheckMessage(B).startsWith(QStringLiteral("In order to produce sensibly labelled")));
    // The caption drops the directory and begins with a space.
    EXPECT_EQ(qel::BAWindowCaption(QStringLiteral("/data/CEA.KXR")),
        QStringLiteral(" Bland-Altman analysis for file CEA.KXR"));
}

TEST_F(BAStateTest, NormalisedStatisticsOfAConstantFunction)
{
    auto g = PairGrid(PeakFlowLarge, PeakFlowMini);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    TBlandAltman& B = BlandAltmanState;
    B.MModel = 6;
    // A constant SD divides every location and spread statistic by 20. The Breusch-Pagan statistic
    // must stay the same, because its residuals are scaled by their own variance.
    B.MB1 = 400; // SD 20
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    EXPECT_NEAR(B.VM, B.RM / 20, 1e-12);
    EXPECT_NEAR(B.VS, B.RS / 20, 1e-12);
    EXPECT_NEAR(B.VMU, B.RMU / 20, 1e-12);
    EXPECT_NEAR(B.VMLL, B.RMLL / 20, 1e-12);
    EXPECT_NEAR(B.DeltaMean, B.T * B.VS / std::sqrt(17.0), 1e-12);
    EXPECT_NEAR(B.BPSDChi, B.BPRawChi, 1e-9);
    EXPECT_NEAR(VMax, B.RMDataMax / 20, 1e-12);
    EXPECT_NEAR(B.VSY, B.RSY / 20, 1e-9);
    EXPECT_NEAR(B.VSXY, B.RSXY / 20, 1e-6);
}

TEST_F(BAStateTest, AFailedNormalisationClearsTheFunctionAndTheAnalysisGoesOn)
{
    // Differences proportional to the means: normalised by B1·U² they have no spread.
    std::vector<double> u, d, x, y;
    for (int i = 1; i <= 12; ++i) {
        u.push_back(10.0 * i);
        d.push_back(2.5 * i);
    }
    PairsFrom(u, d, x, y);
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    BlandAltmanState.MModel = 7;
    BlandAltmanState.MB1 = 1;
    // With variance U² the SD is U, so each pair gives 2.5i / 10i = 0.25.
    EXPECT_FALSE(GetQELBlandAltmanVFData());

    // The function is still set at this point, so the full run tries the normalisation again. Its
    // failure only resets MModel to 0 and leaves a message; the window still opens.
    const auto r = qel::RunBlandAltmanComputation(*g);
    EXPECT_TRUE(r.OpenWindow);
    EXPECT_EQ(BlandAltmanState.MModel, 0);
    EXPECT_EQ(r.NormalisationMessage,
        QStringLiteral(
            "An error occurred normalising pair differences by predicted SD.  You will need to specify a "
            "new variance function."));
}

TEST_F(BAStateTest, DisplayDefaults)
{
    TBlandAltman B;
    B.MinX = 10;
    B.MaxX = 1000;
    qel::SetBADisplayDefaults(B, 40);
    // Before any settings are stored, the symbol size follows the pair count. The axis is linear
    // up to a largest mean of 1000 for a smallest of 10, and no longer linear at 1001.
    EXPECT_EQ(BAFileDataSize(), SymbolSizeForCount(40));
    EXPECT_TRUE(BAFileLinearX());
    EXPECT_FALSE(BAFileZeroOrigin());
    B.MaxX = 1001;
    qel::SetBADisplayDefaults(B, 40);
    EXPECT_FALSE(BAFileLinearX());

    // Once settings are marked as stored, the chosen symbol size of 7 has to survive each call.
    BAFileSettingsSet() = true;
    BAFileDataSize() = 7;
    const struct {
        double maxX;
        bool kept;
    } rows[] = { { 19.9, false }, { 20, true }, { 59.9, true }, { 60, false } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.maxX);
        // Set again for every row, since the call can clear it. With MinX at 10 a stored zero
        // origin is kept from 20 up to, but not including, 60.
        BAFileZeroOrigin() = true;
        B.MaxX = r.maxX;
        qel::SetBADisplayDefaults(B, 40);
        EXPECT_EQ(BAFileZeroOrigin(), r.kept);
        EXPECT_EQ(BAFileDataSize(), 7);
    }
}

TEST_F(BAStateTest, NormalisedStatisticsFollowTheirFormulas)
{
    auto g = PairGrid(PeakFlowLarge, PeakFlowMini);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    TBlandAltman& B = BlandAltmanState;
    // The expected values below use the variance 100 + 0.004·U²; a mean of 500 gives 1100, an SD
    // of about 33.2.
    B.MModel = 8;
    B.MB1 = 100;
    B.MB2 = 0.004;
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    std::vector<double> u, v;
    for (std::size_t i = 0; i < PeakFlowLarge.size(); ++i) {
        const double x = PeakFlowLarge[i], y = PeakFlowMini[i];
        u.push_back((x + y) / 2);
        v.push_back((y - x) / std::sqrt(100 + 0.004 * u.back() * u.back()));
    }
    double m = 0, s = 0;
    MeanSD(v, m, s);
    const double w = B.T * s * std::sqrt(3.0 / 17);
    EXPECT_NEAR(B.VM, m, 1e-12);
    EXPECT_NEAR(B.VS, s, 1e-12);
    EXPECT_NEAR(B.VMCIU, m + B.T * s / std::sqrt(17.0), 1e-12);
    EXPECT_NEAR(B.VMLL, m - 1.96 * s - w, 1e-12);
    EXPECT_NEAR(B.VMMax, std::max(*std::max_element(v.begin(), v.end()), m + 1.96 * s + w), 1e-12);
    EXPECT_NEAR(B.DeltaMean, B.T * s / std::sqrt(17.0), 1e-12);
    const double bp = BPByDefinition(u, v);
    EXPECT_NEAR(B.BPSDChi, bp, 1e-9 * bp);
    EXPECT_NEAR(B.BPSDP, BoostChiP(bp), 1e-6);
    // VMin and VMax are reused: extraction alone left 259 and 658 in them for this data, and
    // normalisation replaces them with the extremes of the normalised differences.
    EXPECT_DOUBLE_EQ(VMin, *std::min_element(v.begin(), v.end()));
    // BAPercentDiffs now holds normalised differences instead of percentages, counted from 1, so
    // entry 5 matches v[4].
    EXPECT_DOUBLE_EQ(BAPercentDiffs[5], v[4]);
}
