/*
 * Recomputes the expected LoB and LoD figures from closed formulas and compares them with the
 * library's results. Small builders fill a variance function V with parameters and covariances;
 * each calculation method turns that into an LoB, then searches V for the LoD, then forms
 * intervals for both. Since V is a straight line in the main cases, the LoD is the root of a
 * quadratic and needs no search here. The other tests cover result codes and their texts, the
 * search's step limit, the interval widths of V, and the ranking, pooling and formatting of blank
 * data.
 */
#include "lob/LoBCalculation.h"
#include "lob/LoBChecks.h"

#include "numeric/Distributions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qel::lob;

namespace {

// V = B1 + B2·U with covariances of B1, B2.
TVarFunParams LineVF(double B1, double B2, bool ci = true)
{
    // Both model fields are set together. Covar takes the variances of B1 and B2 first and their
    // covariance third, and LineCI repeats these three values.
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 1;
    vf.VFPara[1][1] = B1;
    vf.VFPara[1][2] = B2;
    vf.CIAvail[1] = ci;
    vf.Covar[1] = 1e-6;
    vf.Covar[2] = 4e-6;
    vf.Covar[3] = -1e-6;
    return vf;
}

// A simple model (6 constant, 7 proportional) with its one covariance value.
TVarFunParams SimpleVF(int model, double a, double covar)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = model;
    vf.VFPara[1][1] = a;
    vf.CIAvail[1] = true;
    vf.Covar[1] = covar;
    return vf;
}

// The LoD of the straight line, the larger root of (U - L)^2 = z^2 (B1 + B2 U).
double LineLoD(double L, double B1, double B2, double z = 1.645)
{
    // Expanding the square gives U² - (2L + z²·B2)·U + L² - z²·B1 = 0. The plus sign picks the
    // root above L; the other one solves U - L = -z·SD, which squaring let in.
    const double p = 2 * L + z * z * B2;
    return (p + std::sqrt(p * p - 4 * (L * L - z * z * B1))) / 2;
}

// Half-width of the interval of V at U: 2.94 times the standard error of B1 + B2·U under LineVF's
// covariances. At U = 0 it is 2.94·0.001.
double LineCI(double U)
{
    return 2.94 * std::sqrt(1e-6 + U * U * 4e-6 - 2 * U * 1e-6);
}

} // namespace

TEST(LoBCalculation, ParametricFollowsItsFormulas)
{
    const double B1 = 0.01, B2 = 0.02, mean = 0.05, sd = 0.1;
    // The rows straddle N = 100, the last size at which z is corrected. For k = 1 and N = 40 the
    // divisor is 1 - 1/156, so 1.645 becomes about 1.6556.
    const struct {
        int k, N;
    } rows[] = { { 1, 40 }, { 2, 100 }, { 3, 101 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.N);
        TLoBResults R;
        ASSERT_EQ(CalcParametric(LineVF(B1, B2), row.k, row.N, mean, sd, 1, R), LoBOK);
        const double zc = row.N <= 100 ? 1.645 / (1 - 1.0 / (4.0 * (row.N - row.k))) : 1.645;
        EXPECT_DOUBLE_EQ(R.LoBZCorrected, zc);
        EXPECT_NEAR(R.LoBValue, mean + zc * sd, 1e-12);
        EXPECT_NEAR(R.LoDValue, LineLoD(R.LoBValue, B1, B2), 1e-6);
        EXPECT_NEAR(R.LoDSD, std::sqrt(B1 + B2 * R.LoDValue), 1e-6);
        const double t = R.LoBTQuantile;
        const double A = t * sd / std::sqrt(double(row.N)),
                     B = zc * t * sd / std::sqrt(2.0 * (row.N - row.k));
        EXPECT_NEAR(R.LoBCI2 - R.LoBValue, std::sqrt(A * A + B * B), 1e-12);
        // The slope of sqrt(V) is 1/(2·sqrt(V)), so C turns the half-width of V into one of the
        // SD. The 0.05 below weighs the cross term of B and C.
        const double g = B1 + B2 * R.LoDValue, C = 1.645 * LineCI(R.LoDValue) / (2 * std::sqrt(g));
        EXPECT_NEAR(R.LoDCI2 - R.LoDValue, std::sqrt(A * A + B * B + C * C + 2 * 0.05 * B * C), 1e-9);
        EXPECT_EQ(R.LoBNumCI, 2);
    }
}

TEST(LoBCalculation, TQuantileMatchesPublishedValues)
{
    // t(0.975) for 28 and 39 degrees of freedom.
    EXPECT_NEAR(StudentTQuantile(28, 0.05), 2.048407, 2.048407 * 1e-3);
    EXPECT_NEAR(StudentTQuantile(39, 0.05), 2.022691, 2.022691 * 1e-3);
}

TEST(LoBCalculation, PredictedPoolsTheBlankSets)
{
    // Blank sets of 10 and 20 replicates.
    const std::vector<LoBSet> blanks = { { 0.02, 0.004, 9 }, { 0.05, 0.009, 19 } };
    const double B1 = 0.01, B2 = 0.02, d = 0.01;
    TLoBResults R;
    ASSERT_EQ(CalcPredicted(LineVF(B1, B2), blanks, d, 1, R), LoBOK);
    // Means weigh by replicates, one more than the stored degrees of freedom: (0.2 + 1.0)/30 =
    // 0.04. Variances weigh by the degrees of freedom, 9 + 19 = 28.
    const double U0 = (10 * 0.02 + 20 * 0.05) / 30.0;
    const double s2 = (9 * 0.004 + 19 * 0.009) / 28.0;
    EXPECT_EQ(R.LoBBlankDF, 28);
    EXPECT_NEAR(R.LoBBlankMean, U0, 1e-15);
    EXPECT_NEAR(R.LoBTQuantile, 2.048407, 2.048407 * 1e-3);
    EXPECT_NEAR(R.LoBCIMeanTerm, R.LoBTQuantile * std::sqrt(s2 / 30), 1e-12);
    // V is read at the unshifted mean 0.04, giving sqrt(0.0108), about 0.104. The shift d comes
    // off the reported mean and LoB, so LoB is about 0.201.
    const double SD0 = std::sqrt(B1 + B2 * U0);
    EXPECT_NEAR(R.LoBValue, U0 - d + 1.645 * SD0, 1e-12);
    EXPECT_NEAR(R.LoBMean, U0 - d, 1e-15);
    // The LoD searches V(U + d): (U - L)^2 = z^2 (B1 + B2 d + B2 U).
    EXPECT_NEAR(R.LoDValue, LineLoD(R.LoBValue, B1 + B2 * d, B2), 1e-6);
    const double A = R.LoBCIMeanTerm;
    const double B = 1.645 * LineCI(U0) / (2 * SD0);
    EXPECT_NEAR(R.LoBCI1, R.LoBValue - std::sqrt(A * A + B * B), 1e-12);
    // The LoD is reported on the shifted scale, so d is added back before V or its interval is
    // read.
    const double gL = B1 + B2 * (R.LoDValue + d);
    const double C = 1.645 * LineCI(R.LoDValue + d) / (2 * std::sqrt(gL));
    EXPECT_NEAR(
        R.LoDCI2 - R.LoDValue, std::sqrt(A * A + B * B + C * C + 2 * 0.03 * A * C + 2 * 0.95 * B * C), 1e-9);
}

TEST(LoBCalculation, NonparametricAndExtrapolation)
{
    const double B1 = 0.01, B2 = 0.02;
    TLoBResults R;
    ASSERT_EQ(CalcNonparametric(LineVF(B1, B2), 0.3, 0.25, 0.36, 1, R), LoBOK);
    EXPECT_EQ(R.LoBMean, -1);
    EXPECT_NEAR(R.LoDValue, LineLoD(0.3, B1, B2), 1e-6);
    // B is half the width of the entered interval, (0.36 - 0.25)/2, although the LoB of 0.3 is not
    // its midpoint.
    const double B = 0.055, C = 1.645 * LineCI(R.LoDValue) / (2 * std::sqrt(B1 + B2 * R.LoDValue));
    EXPECT_NEAR(R.LoDCI2 - R.LoDValue, std::sqrt(B * B + C * C + 2 * 0.04 * B * C), 1e-9);

    TLoBResults X;
    ASSERT_EQ(CalcExtrapolation(LineVF(B1, B2), 1, X), LoBOK);
    EXPECT_NEAR(X.LoBValue, 1.645 * 0.1, 1e-12);
    EXPECT_NEAR(X.LoBSD0, 0.1, 1e-12);
    EXPECT_EQ(X.LoBMean, 0);
    EXPECT_NEAR(X.LoDValue, LineLoD(X.LoBValue, B1, B2), 1e-6);
    const double BX = 1.645 * LineCI(0) / (2 * 0.1);
    EXPECT_NEAR(X.LoBCI2 - X.LoBValue, BX, 1e-12);
    // For extrapolation the two terms add directly, which equals the root of B² + C² + 2·B·C, a
    // cross-term weight of 1.
    const double CX = 1.645 * LineCI(X.LoDValue) / (2 * std::sqrt(B1 + B2 * X.LoDValue));
    EXPECT_NEAR(X.LoDCI2 - X.LoDValue, BX + CX, 1e-9);
}

TEST(LoBCalculation, ResultCodes)
{
    TLoBResults R;
    // 1: the predicted LoB falls below zero after a large shift (through the predicted method).
    EXPECT_EQ(CalcPredicted(LineVF(0.01, 0.02), { { 0.02, 0.004, 9 }, { 0.05, 0.009, 19 } }, 5.0, 1, R),
        LoBNotPositive);
    // 2: the straight line is negative at LoB; the floored evaluation would hide it.
    EXPECT_EQ(CalcParametric(LineVF(-1, 0.01), 1, 40, 0.05, 0.1, 1, R), LoBNegativeVariance);
    EXPECT_EQ(CalcNonparametric(LineVF(-1, 0.01), 0.3, 0.25, 0.36, 1, R), LoBNegativeVariance);
    // 3: V = U^2 grows as fast as U itself: no bracket.
    EXPECT_EQ(CalcParametric(SimpleVF(7, 1, 0.1), 1, 40, 0.05, 0.1, 1, R), LoDNoConvergence);
    // 4: a constant function whose interval is 0 at LoD; the LoB interval stays.
    EXPECT_EQ(CalcParametric(SimpleVF(6, 0.01, 0), 1, 40, 0.05, 0.1, 1, R), LoDIntervalFailed);
    EXPECT_EQ(R.LoBNumCI, 1);
    // 5: extrapolation needs the interval at zero.
    EXPECT_EQ(CalcExtrapolation(SimpleVF(6, 0.01, 0), 1, R), BothIntervalsFailed);
    // 6: no variance-function intervals: parametric keeps its LoB interval, predicted has none.
    EXPECT_EQ(CalcParametric(LineVF(0.01, 0.02, false), 1, 40, 0.05, 0.1, 1, R), NoVFIntervals);
    EXPECT_EQ(R.LoBNumCI, 1);
    EXPECT_EQ(CalcPredicted(LineVF(0.01, 0.02, false), { { 0.02, 0.004, 29 } }, 0, 1, R), NoVFIntervals);
    // The predicted LoB takes its SD from the variance function, so without that function's
    // intervals it has none of its own. The parametric interval rests on the measured SD and
    // survives.
    EXPECT_EQ(R.LoBNumCI, 0);

    // An LoB of 1e-9 is too small to show, so the code 2 text drops the bracketed number. Methods
    // 3 and 4 differ in code 6 by the article before "95%".
    const struct {
        int code, method;
        double lob;
        const char* start;
    } texts[] = { { 1, 2, 1,
                      "These data produce an estimate of LoB that is <= 0.  Please check your data.  Click" },
        { 2, 2, 0.125, "This variance function predicts negative variance at LoB (0.125) and it cannot" },
        { 2, 2, 1e-9, "This variance function predicts negative variance at LoB and it cannot" },
        { 3, 1, 1, "The calculation for LoD failed to converge on a solution." },
        { 4, 1, 1, "A 95% confidence interval is available for LoB but" },
        { 5, 1, 1, "Calculations for 95% confidence intervals for LoB and LoD failed." },
        { 6, 3, 1,
            "Confidence intervals for the variance function could not be calculated and therefore a 95%" },
        { 6, 4, 1,
            "Confidence intervals for the variance function could not be calculated and therefore 95%" } };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.start);
        const QString text = LoBResultText(t.code, t.method, t.lob);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(t.start))) << text.toStdString();
        EXPECT_EQ(
            text.endsWith(QStringLiteral("  Click the Help button for more information.")), t.code <= 3);
    }
}

TEST(LoBCalculation, BracketNeedsMoreThan9999Steps)
{
    // The LoD of a constant SD 1 lies 1.645 above LoB: from LoB = 0.01 8225 steps of 0.0002 reach
    // it, from 0.008 it takes 10282 steps of 0.00016.
    const TVarFunParams vf = SimpleVF(6, 1, 0.1);
    // The step is the LoB divided by 50, so a smaller start needs more steps for the same
    // distance. On reaching the limit the search returns -1.
    EXPECT_NEAR(BrentLoD(vf, 0.01, 1.645, 0), 0.01 + 1.645, 1e-6);
    EXPECT_EQ(BrentLoD(vf, 0.008, 1.645, 0), -1);
}

TEST(LoBCalculation, VFConfidenceHalfWidths)
{
    EXPECT_NEAR(GetVFCI(LineVF(0.01, 0.02), 0.7), LineCI(0.7), 1e-15);
    TVarFunParams none = LineVF(0.01, 0.02);
    none.Covar[1] = -1;
    EXPECT_EQ(GetVFCI(none, 0.7), -1);
    // Models 6 and 7 take Covar[0] as stored.
    EXPECT_EQ(GetVFCI(SimpleVF(6, 1, 0.25), 3), 0.25);
    // Model 7 is proportional to U², so the stored value is multiplied by 3² and by 2.94; the
    // model 6 result above depends on neither.
    EXPECT_NEAR(GetVFCI(SimpleVF(7, 1, 0.25), 3), 2.94 * 9 * 0.25, 1e-14);
    // Model 3 at zero uses ln(1e-8) in its J term.
    TVarFunParams m3;
    m3.SelModel = m3.DefModel = 3;
    m3.VFPara[3][1] = 0.01;
    m3.VFPara[3][2] = 0.02;
    m3.VFPara[3][3] = 1.5;
    for (int i = 10; i <= 15; ++i)
        m3.Covar[i] = 0;
    m3.Covar[10] = 1e-6;
    EXPECT_NEAR(GetVFCI(m3, 0), 2.94 * 1e-3, 1e-15);
    // Model 2 with a non-positive base: ln fails.
    TVarFunParams m2;
    // At U = 0.5 the base is -1 + 1·0.5 = -0.5, which has no real logarithm, and -1 reports that.
    m2.SelModel = m2.DefModel = 2;
    m2.VFPara[2][1] = -1;
    m2.VFPara[2][2] = 1;
    m2.VFPara[2][3] = 2;
    m2.Covar[4] = 1e-6;
    EXPECT_EQ(GetVFCI(m2, 0.5), -1);
}

TEST(LoBCalculation, NonparametricRanks)
{
    std::vector<double> x;
    for (int i = 1; i <= 50; ++i)
        x.push_back(i / 10.0);
    // The LoB has rank 0.95·n + 0.5, here 48, hence x[47] = 4.8. With J = 3 the interval runs from
    // rank 45 to rank 50, the largest value.
    NonparaResult r = CalcNonpara(x);
    ASSERT_TRUE(r.OK);
    EXPECT_EQ(r.J, 3);
    EXPECT_DOUBLE_EQ(r.LoB, x[47]);
    EXPECT_DOUBLE_EQ(r.Lower, x[44]);
    EXPECT_DOUBLE_EQ(r.Upper, x[49]);
    // 60 values: rank 57.5 interpolates.
    x.clear();
    for (int i = 1; i <= 60; ++i)
        x.push_back(i);
    r = CalcNonpara(x);
    EXPECT_DOUBLE_EQ(r.LoB, 57.5);

    // 1311 and 1312 lie on either side of the step of J from 15 to 16, so a change in its rounding
    // shows up here.
    const struct {
        int n, J;
    } steps[] = { { 50, 3 }, { 1311, 15 }, { 1312, 16 }, { 5000, 30 } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.n);
        x.clear();
        for (int i = 1; i <= s.n; ++i)
            x.push_back(i);
        EXPECT_EQ(CalcNonpara(x).J, s.J);
    }
    // A LoB not above 1e-12, and a LoB equal to an interval end.
    x.assign(50, 0.0);
    // LoBFailed tells the two rejections apart: it is set when the LoB itself is unusable and
    // clear when an interval end merely coincides with it.
    r = CalcNonpara(x);
    EXPECT_FALSE(r.OK);
    EXPECT_TRUE(r.LoBFailed);
    x.assign(50, 1.0);
    r = CalcNonpara(x);
    EXPECT_FALSE(r.OK);
    EXPECT_FALSE(r.LoBFailed);
}

TEST(LoBCalculation, BlankSummaries)
{
    BlankTable raw { QStringLiteral("D"), { { "1", "2", "3", "" }, { "2", "4", "", "" } } };
    std::vector<LoBSet> sets;
    ASSERT_TRUE(GetBlanksData(raw, sets));
    ASSERT_EQ(sets.size(), 2u);
    // DF is the number of values here, 3 and not 2. CalcPara depends on this: it sums DF to N = 5
    // and weighs each variance by DF - 1. CalcPredicted above is given one less than the
    // replicates.
    EXPECT_EQ(sets[0].DF, 3);
    EXPECT_DOUBLE_EQ(sets[0].Mean, 2);
    EXPECT_DOUBLE_EQ(sets[0].Var, 1);
    EXPECT_DOUBLE_EQ(sets[1].Var, 2);
    const PooledBlanks p = CalcPara(sets);
    EXPECT_EQ(p.N, 5);
    EXPECT_DOUBLE_EQ(p.Mean, (6 + 6) / 5.0);
    EXPECT_DOUBLE_EQ(p.SD, std::sqrt((2 * 1 + 1 * 2) / 3.0));

    // Rows of kind S are count, mean and SD, and the SD is squared on reading. The reused vector
    // must be replaced, not extended, for sets[1] to hold 30.
    BlankTable sd { QStringLiteral("S"), { { "20", "0.5", "0.2" }, { "30", "-0.5", "0.1" } } };
    ASSERT_TRUE(GetBlanksData(sd, sets));
    EXPECT_EQ(sets[1].DF, 30);
    EXPECT_DOUBLE_EQ(sets[1].Var, 0.01);
    // Means that cancel give a pooled mean of exactly 0.
    sd.Sets = { { "20", "0.1", "0.2" }, { "20", "-0.1", "0.2" } };
    ASSERT_TRUE(GetBlanksData(sd, sets));
    EXPECT_EQ(CalcPara(sets).Mean, 0);

    BlankTable bad { QStringLiteral("D"), { { "1", "x" } } };
    EXPECT_FALSE(GetBlanksData(bad, sets));
}

TEST(LoBCalculation, MakeLimitWidths)
{
    EXPECT_EQ(MakeLimit(0.125), QStringLiteral("0.125"));
    EXPECT_EQ(MakeLimit(12345.678), QStringLiteral("12345.68"));
    EXPECT_EQ(MakeLimit(1e-9), QString());
    // The lower limit is exclusive: 1e-8 itself is refused. At the top, a value that would round
    // up to 100000 is refused too.
    EXPECT_FALSE(LimitShowable(1e-8));
    EXPECT_TRUE(LimitShowable(1.000001e-8));
    EXPECT_FALSE(LimitShowable(99999.999999999));
}

TEST(LoBCalculation, BlankHistogramTexts)
{
    BlankHistData h;
    // The mean gets one decimal more than the data and the SD two more, so 3.79/3 shows as 1.263.
    ASSERT_TRUE(GetBlankHistData({ "1.23", "", "1.30", "1.26" }, QStringLiteral("B1"), 2, true, h));
    EXPECT_EQ(h.HN, 3);
    EXPECT_EQ(h.HistSetIDVal, QStringLiteral("B1"));
    EXPECT_EQ(h.HistMinVal, QStringLiteral("1.23"));
    EXPECT_EQ(h.HistMaxVal, QStringLiteral("1.30"));
    EXPECT_EQ(h.HistMeanVal, QStringLiteral("1.263"));
    // SD of 1.23, 1.26, 1.30: sqrt(0.00246667 / 2) = 0.03512.
    EXPECT_EQ(h.HistSDVal, QStringLiteral("0.0351"));
    // Index lists 1-based positions in rising order of value, counted after the empty cell is
    // dropped: 1.23 is first, 1.26 third, 1.30 second.
    EXPECT_EQ(h.Index, (std::vector<int> { 1, 3, 2 }));
    ASSERT_TRUE(GetBlankHistData({ "4", "-2" }, QStringLiteral("B1"), 0, false, h));
    EXPECT_EQ(h.HistMinVal, QStringLiteral("-2"));
    EXPECT_TRUE(h.HistSetIDVal.isEmpty());
    EXPECT_TRUE(h.HistMeanVal.isEmpty());
    EXPECT_FALSE(GetBlankHistData({ "x" }, QString(), 2, true, h));
}
