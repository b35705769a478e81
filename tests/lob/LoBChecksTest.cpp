/*
 * Tests the checks that decide whether a variance function and its data suit an LoB estimate.
 * CheckLoBCommand applies the general gates, while CheckRawData and CheckPredData return a
 * numbered state with its message, plus an input to focus or the order of the sets. Table rows are
 * built to trip a chosen condition and to get past those decided earlier, so the order of the
 * checks matters to them. Several tables use one function whose CV crosses 20 % at U = 0.2 and
 * place their sets around that point. The last test turns to the calculation itself and verifies
 * interval widths and LoDs for further models.
 */
#include "lob/LoBCalculation.h"
#include "lob/LoBChecks.h"

#include "numeric/CVProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace qel::lob;

namespace {

// V = B1 + B2·U (model 1).
TVarFunParams StraightVariance(double B1, double B2)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 1;
    vf.VFPara[1][1] = B1;
    vf.VFPara[1][2] = B2;
    return vf;
}

// V = B1 + B2·U + B3·U^J (model 4).
TVarFunParams FourParameterVariance(double B1, double B2, double B3, double J)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 4;
    vf.VFPara[4][1] = B1;
    vf.VFPara[4][2] = B2;
    vf.VFPara[4][3] = B3;
    vf.VFPara[4][4] = J;
    return vf;
}

// Sets of the given means and degrees of freedom (1-based as extracted).
LoBData SetsOf(std::vector<double> means, std::vector<int> dfs)
{
    // Slot 0 is filler because sets are numbered from 1. The two vectors must have equal length,
    // since dfs is indexed by the loop over means.
    LoBData d;
    d.NSets = static_cast<int>(means.size());
    d.SetMeans.push_back(0);
    d.SetDF.push_back(0);
    // These starting values lie above the means in use, so the first mean replaces them. With no
    // positive mean, UMinPositive would stay at 1e300.
    d.UMin = 1e300;
    d.UMinPositive = 1e300;
    for (std::size_t i = 0; i < means.size(); ++i) {
        d.SetMeans.push_back(means[i]);
        d.SetDF.push_back(dfs[i]);
        d.UMin = std::min(d.UMin, means[i]);
        d.UMax = std::max(d.UMax, means[i]);
        if (means[i] > 0)
            d.UMinPositive = std::min(d.UMinPositive, means[i]);
    }
    return d;
}

TCVParams ProfileOf(const TVarFunParams& vf, const LoBData& d)
{
    // The profile starts at the smallest positive mean rather than UMin, because the CV divides by
    // the mean and has no value at zero.
    TCVParams cv;
    GetCVProfileSegments(vf, 1, cv, d.UMinPositive, d.UMax);
    return cv;
}

// 0.0008 + 0.004·U crosses CV = 20 % where 0.04·U² = 0.0008 + 0.004·U, at U = 0.2.
const TVarFunParams Crossing = StraightVariance(0.0008, 0.004);

const QString Help = QStringLiteral("  Click the Help button for more information.");

} // namespace

TEST(LoBChecks, CommandGates)
{
    // The first row has a ratio of exactly 10 and is refused because it must be greater. The
    // others span 0.5 to 50, a ratio of 100, and so reach the later gates. Two of them total 149
    // and 119 degrees of freedom, one short of the 150 and 120 in their messages; the last row
    // passes with exactly 120.
    const struct {
        const char* name;
        TVarFunParams vf;
        LoBData d;
        LoBGate gate;
        const char* text; // a part of the message
    } rows[] = {
        { "Umax:Umin exactly 10", StraightVariance(0.01, 0.001), SetsOf({ 1, 5, 10 }, { 50, 50, 50 }),
            LoBGate::Ratio, "requires a Umax:Umin ratio > 10:1." },
        { "model 4 with 149 degrees of freedom", FourParameterVariance(0.01, 0.001, 0.0001, 2),
            SetsOf({ 0.5, 5, 50 }, { 50, 50, 49 }), LoBGate::DegreesOfFreedom,
            "(ie. a minimum of 5 data points and 150 degrees-of-freedom in this case)." },
        { "model 1 with 119 degrees of freedom", StraightVariance(0.01, 0.001),
            SetsOf({ 0.5, 5, 50 }, { 40, 40, 39 }), LoBGate::DegreesOfFreedom,
            "(ie. a minimum of 4 data points and 120 degrees-of-freedom in this case)." },
        { "CV rising with the mean",
            [] {
                // The CV is 100·sqrt(V)/U. With V growing as U³ it rises about as sqrt(U), from
                // roughly 0.7 % at 0.5 to 7 % at 50, so it falls toward zero at the low end.
                TVarFunParams vf;
                vf.SelModel = vf.DefModel = 3;
                vf.VFPara[3][1] = 1e-12;
                vf.VFPara[3][2] = 1e-4;
                vf.VFPara[3][3] = 3;
                return vf;
            }(),
            SetsOf({ 0.5, 5, 50 }, { 50, 50, 50 }), LoBGate::CVShape,
            "The CV relationship for this variance function decreases toward zero" },
        { "a suitable function", StraightVariance(0.01, 0.001), SetsOf({ 0.5, 5, 50 }, { 40, 40, 40 }),
            LoBGate::Passed, "" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TCVParams cv;
        const LoBGate g = CheckLoBCommand(r.vf, r.d, 1, cv);
        EXPECT_EQ(g, r.gate);
        EXPECT_TRUE(LoBGateText(g, r.vf.DefModel).contains(QString::fromLatin1(r.text)))
            << LoBGateText(g, r.vf.DefModel).toStdString();
    }
}

TEST(LoBChecks, RawDataStatesAndFocus)
{
    // sqrt(V(Umin)) = sqrt(0.04 + 0.01·0.2) at Umin = 0.2.
    const TVarFunParams vf = StraightVariance(0.04, 0.01);
    const LoBData d = SetsOf({ 0.2, 1, 5, 20 }, { 40, 40, 40, 40 });
    const TCVParams cv = ProfileOf(vf, d);
    // sqrt(0.042) is about 0.205. States 5 and 6 compare the blank SD with four times this value
    // and a quarter of it, about 0.820 and 0.051.
    const double sdUmin = std::sqrt(0.04 + 0.01 * 0.2);
    const auto para = [](int k, int n, double mean, double sd) {
        RawInputs in;
        in.K = k;
        in.TotalN = n;
        in.Mean = mean;
        in.SD = sd;
        return in;
    };
    const auto nonpara = [](double lob, double lower, double upper) {
        RawInputs in;
        in.LoB = lob;
        in.Lower = lower;
        in.Upper = upper;
        return in;
    };
    // The focus names the entry at issue. For type 1 it is 1 for the size, 2 for the mean and 3
    // for the SD; for type 2 it is 1 for the LoB and 2 and 3 for the interval ends.
    const struct {
        const char* name;
        int type;
        // k = 2 with N = 31 leaves 29 degrees of freedom, one below the 30 required. For state 3
        // the standard error is 0.2/sqrt(40), about 0.032, so a mean of 0.5 is almost 16 of them
        // from zero.
        RawInputs in;
        // The mean at Umin is refused because it must be lower. Its SD of 4 stretches five
        // standard errors to about 3.16, which avoids state 3. That SD is also far above four
        // times the predicted one, so state 4 has to be decided before state 5.
        int state, focus;
        // The factor 4.01 puts the SD just outside the limit on either side, with means small
        // enough to stay within five standard errors. In type 2, an interval end equal to the LoB
        // is refused because both comparisons are strict.
        QString message;
    } rows[] = {
        { "no specimens", 1, para(0, 40, 0, 0.2), -1, -1,
            QStringLiteral("Please enter the number of blank specimens (allowed range: 1 - 10).") },
        { "k = 2 and N = 31", 1, para(2, 31, 0, 0.2), 1, 1,
            QStringLiteral("Blank specimen data must be based on at least 30 degrees-of-freedom.") + Help },
        { "SD 0", 1, para(1, 40, 0, 0), 2, 3,
            QStringLiteral("The SD of the blank specimen measurements must be > 0.") + Help },
        { "mean 0.5, SD 0.2, N 40", 1, para(1, 40, 0.5, 0.2), 3, 2,
            QStringLiteral(
                "The mean of the blank specimen measurements is more than five standard errors "
                "from zero.  That is an improbably large distance from zero and casts considerable "
                "doubt on either the \"analyte-free\" status of the specimen or the suitability "
                "of the specimen matrix.  Please check your data.")
                + Help },
        { "mean at Umin", 1, para(1, 40, 0.2, 4), 4, 2,
            QStringLiteral("By definition, the mean of the blank specimen measurements must be less than the "
                           "lowest mean value used to estimate the variance function (i.e. < ")
                + MakeLimit(0.2) + QStringLiteral(" in this case).  Please check your data.") + Help },
        { "SD over four times the predicted", 1, para(1, 40, 0.01, 4.01 * sdUmin), 5, 3,
            QStringLiteral(
                "The blank specimen SD exceeds predicted SD at Umin by a factor of more than four.  "
                "That is an improbably large discordance.  Please check your data.")
                + Help },
        { "SD under a quarter of the predicted", 1, para(1, 40, 0.001, sdUmin / 4.01), 6, 3,
            QStringLiteral(
                "Predicted SD at Umin exceeds the blank specimen SD by a factor of more than four.  "
                "That is an improbably large discordance.  Please check your data.")
                + Help },
        { "LoB 0", 2, nonpara(0, -1, 1), 7, 1, QStringLiteral("LoB must be > 0.") + Help },
        { "LoB 1.0 with lower end 1.0", 2, nonpara(1, 1, 2), 8, 2,
            QStringLiteral("The lower bound of the 95% confidence interval must be < LoB.") + Help },
        { "upper end at the LoB", 2, nonpara(1, 0.5, 1), 9, 3,
            QStringLiteral("The upper bound of the 95% confidence interval must be > LoB.") + Help },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const RawCheck c = CheckRawData(r.type, vf, d, r.in, 1, cv);
        EXPECT_EQ(c.State, r.state);
        EXPECT_EQ(c.EIndex, r.focus);
        EXPECT_EQ(c.Message, r.message);
        EXPECT_FALSE(c.Passed());
    }
}

TEST(LoBChecks, ExtrapolationAndTheLowEnd)
{
    // Model 4 with V(0) = SD0² and V(1) = 1 at the smallest positive mean 1.
    const auto turning = [](double sd0) {
        // B2 is solved from V(1) = B1 + B2 + B3 = 1, so the SD at the lowest mean is 1 and sd0 is
        // itself the ratio of the two SDs. For sd0 = 3, B2 is 1 - 9 - 0.25 = -8.25, and V falls as
        // U leaves zero.
        const double B3 = 0.25;
        return FourParameterVariance(sd0 * sd0, 1 - sd0 * sd0 - B3, B3, 2);
    };
    const LoBData d = SetsOf({ 1, 10, 50 }, { 40, 40, 40 });
    // Sets around the 20 % crossing at 0.2 of Crossing.
    const LoBData spec = SetsOf({ 0.1, 0.15, 10, 40 }, { 20, 15, 40, 40 });
    // The limits are 0.2 and 150·0.2 = 30. The sets in spec give 20 + 15 = 35 degrees of freedom
    // below 0.2 and 40 between the limits, at mean 10. This one keeps only 20 below; fewAbove
    // loses the set at 10, and its set at 40 lies past 30.
    const LoBData fewBelow = SetsOf({ 0.1, 10, 40 }, { 20, 40, 40 });
    const LoBData fewAbove = SetsOf({ 0.1, 0.15, 40 }, { 20, 15, 40 });
    // At 0.5 the CV is 100·sqrt(0.0028)/0.5, about 10.6 %, so the profile begins below 20 % and
    // never crosses it.
    const LoBData allAbove = SetsOf({ 0.5, 10, 40 }, { 40, 40, 40 });
    const struct {
        const char* name;
        TVarFunParams vf;
        LoBData d;
        // An SD ratio of 3 exceeds double and is refused with state 11. A ratio of 1.5 gives state
        // 12, which is nonzero and has a message but still passes, so callers must ask Passed()
        // instead of testing for 0.
        int state;
        bool passed;
        // The limits are compared as text made by MakeLimit, so the crossing found by the search
        // must agree with 0.2 and 30 to the digits shown.
        QString message;
    } rows[] = {
        { "no variance at zero", StraightVariance(0, 0.01), d, 10, false,
            QStringLiteral(
                "The current variance function predicts zero or negative variance when extrapolated "
                "to mean value zero.  Extrapolation cannot be used to estimate LoB with this variance "
                "function.")
                + Help },
        { "SD at zero three times the lowest", turning(3), d, 11, false,
            QStringLiteral(
                "This variance function has a low-end turning point and predicted SD at zero is more "
                "than double the predicted SD at the lowest mean value.  The predicted SD at zero "
                "cannot be considered reliable for purposes of estimating LoB.")
                + Help },
        { "SD at zero 1.5 times the lowest: warning 12", turning(1.5), d, 12, true,
            QStringLiteral(
                "This variance function has a low-end turning point and since the upward trend toward "
                "zero is based on a very small data range the estimate of LoB should be treated with "
                "caution.")
                + Help },
        { "crossing at 0.2 with 35 and 40 degrees of freedom", Crossing, spec, 0, true, QString() },
        { "20 degrees of freedom below the crossing", Crossing, fewBelow, 17, false,
            QStringLiteral(
                "LoB, LoD estimation by variance function requires one or more data points, "
                "contributing at least 30 degrees-of-freedom, to be located at mean values lower than "
                "the mean value corresponding to predicted CV = 20% (i.e. lower than ")
                + MakeLimit(0.2) + QStringLiteral(" in this case).") + Help },
        { "none from the crossing to 150 times it", Crossing, fewAbove, 18, false,
            QStringLiteral(
                "LoB, LoD estimation by variance function requires one or more data points, "
                "contributing at least 30 degrees-of-freedom, to be located at mean values between U "
                "and 150*U where U is the mean value corresponding to predicted CV = 20% (i.e. between "
                "mean values ")
                + MakeLimit(0.2) + QStringLiteral(" and ") + MakeLimit(30) + QStringLiteral(" in this case).")
                + Help },
        { "CV below 20 % at the smallest mean", Crossing, allAbove, 13, false,
            QStringLiteral(
                "LoB, LoD estimation by variance function requires predicted CV > 20% at the lower "
                "end, i.e. requires at least one data point in the vicinity of LoD.")
                + Help },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const RawCheck c = CheckRawData(3, r.vf, r.d, RawInputs {}, 1, ProfileOf(r.vf, r.d));
        EXPECT_EQ(c.State, r.state);
        EXPECT_EQ(c.Passed(), r.passed);
        EXPECT_EQ(c.Message, r.message);
    }
}

TEST(LoBChecks, CVCrossingOfTheFirstSegment)
{
    // The root of 100·sqrt(B1 + B2·U)/(U - d) = T: (T/100)²(U - d)² = B1 + B2·U.
    const auto root = [](double B1, double B2, double T, double d) {
        // Collecting terms gives a·U² + b·U + c = 0. For T = 20 and d = 0 the coefficients are
        // 0.04, -0.004 and -0.0008; the square root of the discriminant is 0.012, and 0.016/0.08
        // gives 0.2.
        const double a = T * T / 1e4, b = -2 * a * d - B2, c = a * d * d - B1;
        return (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    };
    // A single segment is filled by hand: its ends in LX and UX, the CV there in LY and UY.
    // Unshifted, the CV falls from about 63 % at 0.05 to 2.9 % at 5, so the levels of 20 % and 10
    // % lie inside.
    TCVParams cp;
    cp.NSeg = 1;
    cp.LX[1] = 0.05;
    cp.UX[1] = 5;
    // Crossing's parameters are written out again here, so a change to one must be made in the
    // other.
    const auto cvAt = [](double U, double d) { return 100 * std::sqrt(0.0008 + 0.004 * U) / (U - d); };
    const struct {
        const char* name;
        double test, shift, expected;
    } rows[] = {
        { "20 %", 20, 0, root(0.0008, 0.004, 20, 0) },
        { "20 % with a shift of 0.01", 20, 0.01, root(0.0008, 0.004, 20, 0.01) },
        { "10 %", 10, 0, root(0.0008, 0.004, 10, 0) },
        { "at the lower end", cvAt(0.05, 0), 0, 0.05 },
        { "at the upper end", cvAt(5, 0), 0, 5 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The CVs at the ends depend on the shift, so they are set anew for each row before the
        // search uses them.
        cp.LY[1] = cvAt(cp.LX[1], r.shift);
        cp.UY[1] = cvAt(cp.UX[1], r.shift);
        EXPECT_NEAR(CalcLoBCVIntersections(Crossing, cp, 1, r.test, r.shift), r.expected, 2e-6);
    }
    EXPECT_NEAR(root(0.0008, 0.004, 20, 0), 0.2, 1e-12);
    cp.NSeg = 0;
    EXPECT_EQ(CalcLoBCVIntersections(Crossing, cp, 1, 20), -1);
}

TEST(LoBChecks, PredictedMethodStates)
{
    // Two blank sets below the rest; the crossing of Crossing lies at 0.2 (+ the shift).
    const struct {
        const char* name;
        // The first two entries are the blank sets, the higher mean first, so ordering by mean has
        // to swap them.
        std::vector<double> means;
        std::vector<int> dfs;
        double shift;
        // State 8 arises because the CV at 0.5 is already about 10.6 %. For states 11 and 12 only
        // non-blank sets count: adding the blank sets' 10 + 10 to the 20 below the crossing would
        // reach 40 and satisfy the minimum of 30.
        int state;
        // The lowest mean is reported less the shift, 0.11 - 0.01 = 0.1. With that shift the 20 %
        // crossing moves to about 0.213, still above the sets at 0.11 and 0.16.
        double lowest;
    } rows[] = {
        { "35 and 40 degrees of freedom", { 0.02, 0.01, 0.1, 0.15, 10, 40 }, { 10, 10, 20, 15, 40, 40 }, 0, 0,
            0.1 },
        { "lowest non-blank set with CV under 20 %", { 0.02, 0.01, 0.5, 10, 40 }, { 10, 10, 40, 40, 40 }, 0,
            8, 0.5 },
        { "20 degrees of freedom below the crossing", { 0.02, 0.01, 0.1, 10, 40 }, { 10, 10, 20, 40, 40 }, 0,
            11, 0.1 },
        { "none up to 150 times the crossing", { 0.02, 0.01, 0.1, 0.15, 40 }, { 10, 10, 20, 15, 40 }, 0, 12,
            0.1 },
        { "a shift of 0.01", { 0.03, 0.02, 0.11, 0.16, 10, 40 }, { 10, 10, 20, 15, 40, 40 }, 0.01, 0, 0.1 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const LoBData d = SetsOf(r.means, r.dfs);
        // The profile first starts at the lowest blank mean; CheckPredData then rewrites it to
        // start at the lowest non-blank set. It is therefore built again for each row.
        TCVParams cp = ProfileOf(Crossing, d);
        const PredCheck c = CheckPredData(Crossing, d, 2, r.shift, 1, cp);
        EXPECT_EQ(c.State, r.state) << c.Message.toStdString();
        EXPECT_NEAR(c.LowestNonBlankMean, r.lowest, 1e-12);
        EXPECT_EQ(c.Message.isEmpty(), r.state == 0);
        if (r.state == 0 || r.state >= 10) {
            // The first segment starts at the lowest non-blank set.
            EXPECT_DOUBLE_EQ(cp.LX[1], r.lowest + r.shift);
            // V is read at the unshifted mean, while the divisor is the shifted one. For a lowest
            // mean of 0.1 and no shift this is 100·sqrt(0.0012)/0.1, about 34.6 %.
            EXPECT_NEAR(cp.LY[1], 100 * std::sqrt(0.0008 + 0.004 * cp.LX[1]) / (cp.LX[1] - r.shift), 1e-9);
        }
        // The blank sets come first in the order by mean.
        EXPECT_EQ(c.Order.Index[1], 2);
        EXPECT_EQ(c.Order.Index[2], 1);
    }
}

TEST(LoBCalculation, HalfWidthsAndLoDOfModels2To10)
{
    // Each model's V(U) written out here, its parameters and the start of its covariance block.
    struct Row {
        const char* name;
        // group is the row of VFPara and block the first slot of Covar. Models 8 to 10 share row 1
        // and slot 1, while models 2 and 4 have their own, filling 6 slots for three parameters
        // and 10 for four.
        int model, group, block;
        std::vector<double> params; // in the order of the covariance block
        std::function<double(const std::vector<double>&, double)> V;
    };
    const std::vector<Row> rows = {
        { "model 2, (B1 + B2 U)^J", 2, 2, 4, { 0.01, 0.02, 1.5 },
            [](const std::vector<double>& p, double U) { return std::pow(p[0] + p[1] * U, p[2]); } },
        { "model 4, B1 + B2 U + B3 U^J", 4, 4, 16, { 0.01, 0.005, 0.002, 2.2 },
            [](const std::vector<double>& p, double U) {
                return p[0] + p[1] * U + p[2] * std::pow(U, p[3]);
            } },
        { "model 8, B1 + B2 U^2", 8, 1, 1, { 0.01, 0.003 },
            [](const std::vector<double>& p, double U) { return p[0] + p[1] * U * U; } },
        { "model 9, (B1 + B2 U)^J with J fixed", 9, 1, 1, { 0.02, 0.01 },
            [](const std::vector<double>& p, double U) { return std::pow(p[0] + p[1] * U, 1.3); } },
        { "model 10, B1 + B2 U^J with J fixed", 10, 1, 1, { 0.01, 0.004 },
            [](const std::vector<double>& p, double U) { return p[0] + p[1] * std::pow(U, 1.7); } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TVarFunParams vf;
        vf.SelModel = vf.DefModel = r.model;
        for (std::size_t i = 0; i < r.params.size(); ++i)
            vf.VFPara[r.group][static_cast<int>(i) + 1] = r.params[i];
        // The fixed J goes in the third place of row 1 and stays out of params, because it has no
        // variance and must not be varied in the gradient.
        if (r.model == 9)
            vf.VFPara[1][3] = 1.3;
        if (r.model == 10)
            vf.VFPara[1][3] = 1.7;
        // Variances first, then the covariances (1,2), (1,3), ..., (2,3), ...
        const int n = static_cast<int>(r.params.size());
        const auto un = static_cast<std::size_t>(n);
        std::vector<std::vector<double>> C(un, std::vector<double>(un, 0.0));
        // k runs on through both loops: for model 2, slots 4 to 6 take the variances and 7 to 9
        // the covariances. C receives the same values in both halves for the product below.
        int k = r.block;
        for (int i = 0; i < n; ++i)
            vf.Covar[k++] = C[std::size_t(i)][std::size_t(i)] = 1e-6 * (i + 1);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                vf.Covar[k++] = C[std::size_t(i)][std::size_t(j)] = C[std::size_t(j)][std::size_t(i)] = 2e-7;
        for (double U : { 0.7, 2.0 }) {
            SCOPED_TRACE(U);
            // 2.94 sqrt(g'Cg) with the gradient of V by central differences.
            std::vector<double> g(un, 0.0);
            for (int i = 0; i < n; ++i) {
                std::vector<double> up = r.params, down = r.params;
                // The error of a central difference shrinks with h², so this small step suits the
                // relative tolerance of 1e-6 used below.
                const double h = 1e-6 * std::max(1.0, std::fabs(r.params[std::size_t(i)]));
                up[std::size_t(i)] += h;
                down[std::size_t(i)] -= h;
                g[std::size_t(i)] = (r.V(up, U) - r.V(down, U)) / (2 * h);
            }
            double q = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    q += g[std::size_t(i)] * C[std::size_t(i)][std::size_t(j)] * g[std::size_t(j)];
            EXPECT_NEAR(GetVFCI(vf, U), 2.94 * std::sqrt(q), 1e-6 * 2.94 * std::sqrt(q));
        }
        // The LoD: U - LoB = 1.645 sqrt(V(U)), found here by bisection.
        const double lob = 0.2;
        // At U = lob the difference U - lob - 1.645·SD is negative because V is positive there; at
        // lob + 100 it is positive for these parameters. The root is thus bracketed, and 200
        // halvings exhaust double precision.
        double lo = lob, hi = lob + 100;
        for (int i = 0; i < 200; ++i) {
            // The conditional yields the variable itself, so the midpoint replaces hi when the
            // difference is positive and lo otherwise, which keeps the root between them.
            const double mid = (lo + hi) / 2;
            (mid - lob - 1.645 * std::sqrt(r.V(r.params, mid)) > 0 ? hi : lo) = mid;
        }
        EXPECT_NEAR(BrentLoD(vf, lob, 1.645, 0), lo, 1e-5);
    }
}
