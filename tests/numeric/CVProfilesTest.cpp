#include "numeric/CVProfiles.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

TVarFunParams Record(int model, double b1, double b2 = 0, double b3 = 0, double j = 0)
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = vf.DefModel = model;
    vf.NVFAvail = 2;
    const int row = ModelRowIndex(model);
    vf.VFPara[row][1] = b1;
    vf.VFPara[row][2] = b2;
    if (model == 4) {
        vf.VFPara[4][3] = b3;
        vf.VFPara[4][4] = j;
    } else {
        vf.VFPara[row][3] = j;
    }
    return vf;
}

// Root of f on [a, b] by plain bisection, for comparison.
double Bisect(const std::function<double(double)>& f, double a, double b)
{
    const bool rising = f(b) > f(a);
    for (int i = 0; i < 200; ++i) {
        const double m = (a + b) / 2;
        if ((f(m) > 0) == rising)
            b = m;
        else
            a = m;
    }
    return (a + b) / 2;
}

TEST(CVProfiles, ConstantCVHasNoSegmentsAndNoCrossings)
{
    const TVarFunParams vf = Record(7, 0.0004);
    TCVParams p;
    GetCVProfileSegments(vf, 2, p, 1, 100);
    EXPECT_EQ(p.NSeg, 0);
    EXPECT_DOUBLE_EQ(p.GlobMinCV, p.GlobMaxCV);
    EXPECT_NEAR(p.GlobMinCV, 100 * std::sqrt(0.0004 / 2), 1e-12);
    double x1 = 0, x2 = 0;
    FindCVCrossings(vf, p, 2, p.GlobMinCV, x1, x2);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, -1);
}

TEST(CVProfiles, LineWithACVMaximum)
{
    // V = U − 1: CV = sqrt(U − 1)/U has its maximum 50 % at U = 2; 47.14 % at 1.5, 21.79 % at 20.
    const TVarFunParams vf = Record(1, -1, 1);
    TCVParams p;
    GetCVProfileSegments(vf, 1, p, 1.5, 20);
    ASSERT_EQ(p.NSeg, 2);
    EXPECT_DOUBLE_EQ(p.LX[1], 1.5);
    EXPECT_DOUBLE_EQ(p.UX[1], 2);
    EXPECT_DOUBLE_EQ(p.LX[2], 2);
    EXPECT_DOUBLE_EQ(p.UX[2], 20);
    EXPECT_NEAR(p.UY[1], 50, 1e-12);
    EXPECT_NEAR(p.LY[1], 100 * std::sqrt(0.5) / 1.5, 1e-12);
    EXPECT_NEAR(p.UY[2], 100 * std::sqrt(19.0) / 20, 1e-12);
    EXPECT_NEAR(p.GlobMaxCV, 50, 1e-12);
    EXPECT_NEAR(p.GlobMinCV, p.UY[2], 1e-12);

    double x1 = 0, x2 = 0;
    // 0.48²·U² = U − 1 at U = (1 ± 0.28)/0.4608.
    FindCVCrossings(vf, p, 1, 48, x1, x2);
    EXPECT_NEAR(x1, 0.72 / 0.4608, 1e-5);
    EXPECT_NEAR(x2, 1.28 / 0.4608, 1e-5);
    // Between the end CVs: one crossing, at U = 10 (0.09·U² = U − 1).
    FindCVCrossings(vf, p, 1, 30, x1, x2);
    EXPECT_NEAR(x1, 10, 1e-5);
    EXPECT_EQ(x2, -1);
    FindCVCrossings(vf, p, 1, 55, x1, x2);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, -1);
    // A target on a segment end needs no search.
    FindCVCrossings(vf, p, 1, p.LY[1] + 1e-9, x1, x2);
    EXPECT_EQ(x1, p.LX[1]);

    // The constant-variance outcome (model 1 with one function on offer) has no turning point.
    TVarFunParams constant = vf;
    constant.NVFAvail = 1;
    GetCVProfileSegments(constant, 1, p, 1.5, 20);
    EXPECT_EQ(p.NSeg, 1);
    // A turning point outside the range or on its end gives one segment.
    GetCVProfileSegments(vf, 1, p, 3, 20);
    EXPECT_EQ(p.NSeg, 1);
    GetCVProfileSegments(vf, 1, p, 2, 20);
    EXPECT_EQ(p.NSeg, 1);
}

TEST(CVProfiles, Model4TurningPointsCarrySignMarks)
{
    // V = 1 + 1e-4·U³: g(U) = 1e-4·U³ − 2, a CV minimum at the cube root of 20000.
    const TVarFunParams minimum = Record(4, 1, 0, 1e-4, 3);
    double t1 = 0, t2 = 0;
    Model4CVTurningPoints(minimum, t1, t2, 1, 1000);
    EXPECT_NEAR(t1, -std::cbrt(20000.0), 1e-5);
    EXPECT_GT(t2, 1e199);

    // V = −0.5 + U + 1e-3·U³: g(U) = 1e-3·U³ − U + 1 falls through zero near 1.001, a CV maximum.
    const TVarFunParams maximum = Record(4, -0.5, 1, 1e-3, 3);
    Model4CVTurningPoints(maximum, t1, t2, 0.6, 10);
    const double root = Bisect([](double u) { return 1e-3 * u * u * u - u + 1; }, 0.6, 10);
    EXPECT_NEAR(t1, root, 1e-6);
    EXPECT_GT(t2, 1e199);

    TCVParams p;
    GetCVProfileSegments(maximum, 1, p, 0.6, 10);
    ASSERT_EQ(p.NSeg, 2);
    EXPECT_NEAR(p.UX[1], root, 1e-6);
    GetCVProfileSegments(minimum, 1, p, 1, 1000);
    ASSERT_EQ(p.NSeg, 2);
    EXPECT_NEAR(p.UX[1], std::cbrt(20000.0), 1e-5);

    // No sign change of g: none.
    Model4CVTurningPoints(minimum, t1, t2, 100, 1000);
    EXPECT_GT(t1, 1e199);
    EXPECT_GT(t2, 1e199);

    TQELRegressionParams r;
    r.WXModel = 4;
    r.WXB1 = 1;
    r.WXB3 = 1e-4;
    r.WXJ = 3;
    r.WXRepAdj = 1;
    WeightModel4CVTurningPoints(r, t1, t2, 1, 1, 1000);
    EXPECT_NEAR(t1, -std::cbrt(20000.0), 1e-5);
}

TEST(CVProfiles, MinCVInRange)
{
    // Model 9, V = (1 + 0.1·U)³: the CV minimum lies at 2·B1/((J − 2)·B2) = 20, CV² = 27/400.
    const TVarFunParams vf = Record(9, 1, 0.1, 0, 3);
    double t = 0;
    EXPECT_NEAR(MinCVInRange(vf, 1, t, 1, 100), 100 * std::sqrt(27.0 / 400), 1e-10);
    EXPECT_DOUBLE_EQ(t, 20);
    EXPECT_NEAR(MinCVInRange(vf, 1, t, 30, 100), 100 * std::sqrt(64.0 / 900), 1e-10);
    EXPECT_EQ(t, -1);

    // A CV maximum inside is not a minimum.
    const TVarFunParams line = Record(1, -1, 1);
    EXPECT_NEAR(MinCVInRange(line, 1, t, 1.5, 20), 100 * std::sqrt(19.0) / 20, 1e-10);
    EXPECT_EQ(t, -1);

    const TVarFunParams four = Record(4, 1, 0, 1e-4, 3);
    const double tm = std::cbrt(20000.0);
    EXPECT_NEAR(MinCVInRange(four, 1, t, 1, 1000), 100 * std::sqrt(1 + 1e-4 * tm * tm * tm) / tm, 1e-6);
    EXPECT_NEAR(t, tm, 1e-5);

    TQELRegressionParams r;
    r.WYModel = 9;
    r.WYB1 = 1;
    r.WYB2 = 0.1;
    r.WYJ = 3;
    r.WYRepAdj = 1;
    EXPECT_NEAR(WeightModelMinCV(r, 2, t, 0, 100), 100 * std::sqrt(27.0 / 400), 1e-10);
    EXPECT_DOUBLE_EQ(t, 20);
}

TEST(CVProfiles, VarianceRanges)
{
    for (const auto& [least, expected] : { std::pair { 0.05, 0.1 }, { 2.0, 1.0 }, { 0.5, 0.5 } }) {
        SCOPED_TRACE(least);
        EXPECT_DOUBLE_EQ(MinVarianceInRange(Record(6, least), 1, 10, 1), expected);
    }
    // Model 4, V = 30 − U + 0.01·U², has its least variance 5 at the stationary point z = 50; the
    // standard model of row 2 (here V = 100) counts too.
    TVarFunParams four = Record(4, 30, -1, 0.01, 2);
    four.VFPara[2][1] = 100;
    four.VFPara[2][3] = 1;
    EXPECT_DOUBLE_EQ(MinVarianceInRange(four, 1, 100, 10), 5);
    four.VFPara[2][1] = 3;
    EXPECT_DOUBLE_EQ(MinVarianceInRange(four, 1, 100, 10), 3);
    // Below zero inside (V(50) = −15): the floor makes the reference/10.
    TVarFunParams dipping = Record(4, 10, -1, 0.01, 2);
    dipping.VFPara[2][1] = 100;
    dipping.VFPara[2][3] = 1;
    EXPECT_DOUBLE_EQ(MinVarianceInRange(dipping, 1, 100, 1000), 100);
    // Model 1 with one function on offer ignores row 2.
    TVarFunParams line = Record(1, 4, 0.1);
    line.NVFAvail = 1;
    line.VFPara[2][1] = 0.5;
    line.VFPara[2][3] = 1;
    EXPECT_DOUBLE_EQ(MinVarianceInRange(line, 1, 10, 10), 4.1);
    line.NVFAvail = 2;
    EXPECT_DOUBLE_EQ(MinVarianceInRange(line, 1, 10, 10), 1);

    EXPECT_DOUBLE_EQ(MaxVarianceAtEnds(Record(1, 1, 2), 3, 5), 11);

    TQELRegressionParams r;
    r.WXModel = 6;
    r.WXB1 = 2;
    r.WXRepAdj = 1;
    r.WYModel = 1;
    r.WYB1 = 1;
    r.WYB2 = 1;
    r.WYRepAdj = 1;
    double mn = 0, mx = 0;
    WeightModelsVarianceRange(r, 1, mn, 1, 10, 0, 10, mx);
    EXPECT_DOUBLE_EQ(mn, 2);
    EXPECT_DOUBLE_EQ(mx, 2);
    WeightModelsVarianceRange(r, 3, mn, 1, 10, 0, 10, mx);
    EXPECT_DOUBLE_EQ(mn, 1 + 10 / 1e6);
    EXPECT_DOUBLE_EQ(mx, 11);
    WeightModelsVarianceRange(r, 0, mn, 1, 10, 0, 10, mx);
    EXPECT_EQ(mn, -1);
    EXPECT_EQ(mx, -1);
}

TEST(CVProfiles, CVAxisTops)
{
    ASSERT_EQ(std::sqrt(0.0025), 0.05);
    // Largest CV exactly 0.05: not below 0.05, so the general table gives 6 and the constant-CV one 10.
    EXPECT_EQ(ChooseCVAxisMax(Record(6, 0.0025), 1, 1, 2), 6);
    EXPECT_EQ(ChooseCVAxisMax(Record(7, 0.0025), 1, 1, 2), 10);
    EXPECT_EQ(ChooseCVAxisMax(Record(6, 0.0025), 1, 1.01, 2), 5);
    EXPECT_EQ(ChooseCVAxisMax(Record(6, 100), 1, 1, 2), 100);
    // The CV maximum of the line (50 % at U = 2) counts: 0.5 is not below 0.5.
    EXPECT_EQ(ChooseCVAxisMax(Record(1, -1, 1), 1, 1.5, 20), 60);
    // Model 4 maximum near 1.001: CV² = V/U² about 0.5015.
    EXPECT_EQ(ChooseCVAxisMax(Record(4, -0.5, 1, 1e-3, 3), 1, 0.6, 10), 80);

    TQELRegressionParams r;
    r.WYModel = 7;
    r.WYB1 = 0.0025;
    r.WYRepAdj = 1;
    double c = 0;
    EXPECT_EQ(ChooseWeightCVAxisMax(r, 2, c, 0, 50), 10);
    EXPECT_NEAR(c, 0.05, 1e-15);
    r.WYModel = 6;
    EXPECT_EQ(ChooseWeightCVAxisMax(r, 2, c, 1, 2), 6);
    EXPECT_EQ(c, -1);
}

TEST(CVProfiles, BoundedNumberTexts)
{
    const qel::ScopedDecimalSeparator point('.');
    EXPECT_EQ(FormatBoundedNumber(0), QString());
    EXPECT_EQ(FormatBoundedNumber(999.96), QStringLiteral(">1000"));
    EXPECT_EQ(FormatBoundedNumber(0.0005), QStringLiteral("<0.001"));
    EXPECT_EQ(FormatBoundedNumber(-3), QStringLiteral("<0.001"));
    EXPECT_EQ(FormatBoundedNumber(3.14159), QStringLiteral("3.1416"));
    EXPECT_EQ(FormatBoundedNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(FormatBoundedNumber(40), QStringLiteral("40"));
    EXPECT_EQ(FormatBoundedNumberWide(0), QString());
    EXPECT_EQ(FormatBoundedNumberWide(1e7), QStringLiteral(">9999999"));
    EXPECT_EQ(FormatBoundedNumberWide(0.000001), QStringLiteral("<0.00001"));
    EXPECT_EQ(FormatBoundedNumberWide(3.14159), QStringLiteral("3.14159"));
    const qel::ScopedDecimalSeparator comma(',');
    EXPECT_EQ(FormatBoundedNumber(12.5), QStringLiteral("12,5"));
}

TEST(CVProfiles, RegPlotOptionCode)
{
    EXPECT_EQ(RegPlotOptionCode(false, false, false, false, false), 0);
    EXPECT_EQ(RegPlotOptionCode(true, true, true, true, true), 5);
    EXPECT_EQ(RegPlotOptionCode(true, false, true, false, false), 2);
}

} // namespace

// A stored form of model 2 far outside -1..1 (a damaged graph file held 1.16e33) counts as its
// nearest form, 1 or -1, as everywhere else: V = B1·(U + B2)^J has its CV minimum at
// U = 2·B2/(J − 2).
TEST(CVProfiles, Model2FormOutsideItsRangeCountsAsTheNearestForm)
{
    const double b1 = 0.01, b2 = 4, j = 3;
    const auto shifted = [&](double u) { return b1 * std::pow(u + b2, j); };
    const auto cvPercent = [&](double u) { return 100 * std::sqrt(shifted(u)) / u; };
    const double turning = 2 * b2 / (j - 2);
    const struct {
        const char* name;
        double form;
    } rows[] = { { "1.16e33", 1.16e33 }, { "above the int range", 1e10 }, { "2.4", 2.4 }, { "1", 1 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TVarFunParams vf = Record(2, b1, b2, 0, j);
        vf.VFPara[2][4] = r.form;
        EXPECT_NEAR(EvalVarianceFunction(vf, false, 2), shifted(2), 1e-12);
        double t = 0;
        EXPECT_NEAR(MinCVInRange(vf, 1, t, 1, 100), cvPercent(turning), 1e-9);
        EXPECT_NEAR(t, turning, 1e-12);
        TCVParams p;
        GetCVProfileSegments(vf, 1, p, 1, 100);
        ASSERT_EQ(p.NSeg, 2);
        EXPECT_NEAR(p.UX[1], turning, 1e-12);
        EXPECT_EQ(ChooseCVAxisMax(vf, 1, 1, 100), 100); // CV(1) = 100·sqrt(0.01·125) ≈ 112 %
    }
    TVarFunParams below = Record(2, b1, b2, 0, j);
    below.VFPara[2][4] = -1.16e33; // V = B1·(B2 − U)^J
    EXPECT_NEAR(EvalVarianceFunction(below, false, 1), b1 * std::pow(b2 - 1, j), 1e-12);
}
