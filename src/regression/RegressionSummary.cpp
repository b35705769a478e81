/*
 * Writes the regression results as summary lines whose first character is a style code.
 * RegSummaryLines joins the document head, the two weighting functions, one block per selected
 * method, the advice on confidence intervals and the notes. The numbers come from RegParams and
 * the region tables, so the fits and regions must be finished before it runs. The same selection
 * steers both the method blocks and the advice, which is split into an OLS part and a weighted
 * part. MakeRegSummary stores the result in the grid.
 */
#include "regression/RegressionSummary.h"

#include "regression/RegressionState.h"

#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"
#include "numeric/Distributions.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <cmath>

namespace qel {

namespace {

QString F(int Digits, double X)
{
    return FormatToDecimalPosition(Digits, 1, X);
}

QString Probability(double P)
{
    // The limit sits a hair under 1E-6, so a probability of one millionth that suffered rounding
    // is still printed as a number. Smaller ones, which eight decimals would show poorly, become
    // an upper bound.
    if (P >= 9.99999999999999E-7)
        return QStringLiteral("    p = ") + F(8, P);
    return QStringLiteral("    p < 0") + DecimalSeparator() + QStringLiteral("000001");
}

// The weighting block of the X (Var = "X") or Y function.
QStringList WeightingBlock(bool XFunction, bool Usable)
{
    const TQELRegressionParams& R = RegParams;
    const QString v = XFunction ? QStringLiteral("X") : QStringLiteral("Y");
    const QString lead = v + QStringLiteral("-variate weighting function:  ");
    // Returns before any parameter is read, so values left in RegParams for an unusable function
    // never reach the text.
    if (!Usable)
        return { QStringLiteral("1 "), QStringLiteral("1") + lead + QStringLiteral("Not specified") };
    const int model = XFunction ? R.WXModel : R.WYModel;
    const int para = XFunction ? R.WXPara : R.WYPara;
    const double B1 = XFunction ? R.WXB1 : R.WYB1, B2 = XFunction ? R.WXB2 : R.WYB2;
    const double B3 = XFunction ? R.WXB3 : R.WYB3, J = XFunction ? R.WXJ : R.WYJ;
    const QString var = QStringLiteral("Var(") + v + QStringLiteral(") = ");
    // The parameter code is reduced to three cases: -1 and 0 pass unchanged and any other value
    // becomes 1.
    const VarianceFunctionText t
        = VarianceFunctionLines(model, para == -1 ? -1 : (para == 0 ? 0 : 1), v, QStringLiteral("1  "), B1, B2, B3, J);
    const QString k = FormatToDecimalPosition(5, 2, J);
    const QString userK = t.B12 + QStringLiteral(" and K = ") + k + QStringLiteral(" was user defined.");
    QString formula = t.Formula, values = t.Values;
    // Models 9 and 10 replace the general text because their exponent is reported as a
    // user-defined K, or as J when the variance is constant.
    if (model == 9) {
        formula = QStringLiteral("(B1 + B2*%1)**K").arg(v);
        // This case must come before the general model 10 branch, which would otherwise catch it.
        // With B2 = 0 and J = 1 the function reduces to B1, hence the remark on constant variance.
        values = userK;
    } else if (model == 10 && std::fabs(B2) < 1e-10 && std::fabs(J - 1) < 1e-10) {
        formula = QStringLiteral("B1 + B2*(%1**J)").arg(v);
        values = t.B12 + QStringLiteral(", J = ") + k + QStringLiteral(" (constant variance).");
    } else if (model == 10) {
        formula = QStringLiteral("B1 + B2*(%1**K)").arg(v);
        values = userK;
    }
    QStringList lines { QStringLiteral("1 ") };
    // Without a formula both the formula and its parameter values are left out, while the line on
    // their origin below still follows.
    if (!formula.isEmpty())
        lines << QStringLiteral("1") + lead + var + formula + QStringLiteral(", where") << values;
    const QString file = XFunction ? R.WXFile : R.WYFile;
    const double time = XFunction ? R.WXTime : R.WYTime;
    // An empty file name means that the parameters were typed in; the time then tells when they
    // were entered instead of when they were extracted.
    if (!file.isEmpty())
        lines << QStringLiteral("1  Parameters extracted at ") + SummaryStamp(2, time)
                + QStringLiteral(" from file,")
              << QStringLiteral("1  ") + CutSummaryText(file, 59, 56);
    else
        lines << QStringLiteral("1  Parameters entered manually at ") + SummaryStamp(2, time) + QStringLiteral(".");
    return lines;
}

QString RegionLine(int m)
{
    // The missing test comes first because marking a region missing leaves its identity flags as
    // they were, and those could be printed as a result.
    if (RegRegionMissing(m))
        return QStringLiteral("1Slope, Intercept confidence regions could not be calculated.");
    const auto yn
        = [m](int L) { return RegCRHoldsIdentity[m][L] ? QStringLiteral("Y") : QStringLiteral("N"); };
    return QStringLiteral("1Confidence regions enclose [Slope=1, Intercept=0]: 90% ") + yn(1)
        + QStringLiteral("; 95% ") + yn(2) + QStringLiteral("; 99% ") + yn(3);
}

// The lines of one method block after its heading.
QStringList LineBlock(bool XOnY, double a, double sea, double b, double seb)
{
    // The tags (I) and (S) name the X-on-Y values so that the formulas in XOnYNote can refer to
    // them.
    const QString I = XOnY ? QStringLiteral("(I)") : QString();
    const QString S = XOnY ? QStringLiteral("(S)") : QString();
    return { QStringLiteral("1Intercept") + I + QStringLiteral(" = ") + F(9, a)
            + QStringLiteral("      Standard Error = ") + F(10, sea),
        QStringLiteral("1    Slope") + S + QStringLiteral(" = ") + F(9, b)
            + QStringLiteral("      Standard Error = ") + F(10, seb) };
}

QString ChiSquareLine(double Chi2, double P)
{
    return QStringLiteral("1Goodness-of-fit chi-square = ") + F(10, Chi2) + Probability(P);
}

QStringList XOnYNote(double a, double b)
{
    // Solving X = a + b·Y for Y gives Y = -a/b + X/b. An intercept of 1 and a slope of 2 are
    // therefore shown as -0.5 and 0.5. A slope of 0 has no such form.
    return { QStringLiteral("1Note that the line and confidence region are plotted as Y versus X,"),
        QStringLiteral("1Intercept = (-I/S) = ") + F(9, -a / b) + QStringLiteral("    Slope = (1/S) = ")
            + F(9, 1 / b) };
}

QStringList MethodBlocks(const RegSummaryChoice& C)
{
    const TQELRegressionParams& R = RegParams;
    // A checked method is listed whatever its Enabled flag says; ShowAll adds only the enabled
    // ones.
    const auto shown = [&C](int m) { return C.Checked[m] || (C.Enabled[m] && C.ShowAll); };
    QStringList L;
    const auto head = [&L](const char* heading) {
        L << QStringLiteral("1 ") << QStringLiteral("1  ")
          << QStringLiteral("2") + QString::fromLatin1(heading);
    };
    // OLS of Y on X has no Enabled condition, so ShowAll always brings it in.
    if (C.Checked[1] || C.ShowAll) {
        head("Ordinary Least Squares (Y on X)");
        L << LineBlock(false, R.Interceptyx, R.SEInterceptyx, R.Slopeyx, R.SESlopeyx) << RegionLine(1);
    }
    // The X-on-Y blocks carry the extra note because their printed line is in terms of Y, while
    // the region line after it belongs to the plot of Y against X.
    if (shown(2)) {
        head("Ordinary Least Squares (X on Y)");
        L << LineBlock(true, R.Interceptxy, R.SEInterceptxy, R.Slopexy, R.SESlopexy)
          << XOnYNote(R.Interceptxy, R.Slopexy) << RegionLine(2);
    }
    if (shown(3)) {
        head("Weighted Least Squares (Y on X)");
        L << LineBlock(false, R.WYIntercept, R.WYSEIntercept, R.WYSlope, R.WYSESlope)
          << ChiSquareLine(R.WYChi2, R.WYProb) << RegionLine(3);
    }
    if (shown(4)) {
        head("Weighted Least Squares (X on Y)");
        L << LineBlock(true, R.WXIntercept, R.WXSEIntercept, R.WXSlope, R.WXSESlope)
          << ChiSquareLine(R.WXChi2, R.WXProb) << XOnYNote(R.WXIntercept, R.WXSlope) << RegionLine(4);
    }
    if (shown(5)) {
        head("Deming Regression (Errors in X and Y)");
        L << LineBlock(false, R.WXYIntercept, R.WXYSEIntercept, R.WXYSlope, R.WXYSESlope)
          << ChiSquareLine(R.WXYChi2, R.WXYProb) << RegionLine(5);
    }
    return L;
}

QString Whole(double X)
{
    return QString::number(static_cast<long long>(std::llround(X)));
}

} // namespace

QStringList RegSummaryLines(const RegSummaryDocument& Doc, const RegSummaryChoice& C)
{
    const int N = Doc.N;
    QStringList L = SummaryDocumentLines(
        Doc, QStringLiteral("Regression Analysis Summary"), QStringLiteral(" X, Y pairs (N)"));
    // The Enabled flags of the two WLS methods double as the sign that their weighting function is
    // usable: method 3 for Y, method 4 for X.
    L << WeightingBlock(false, C.Enabled[3]) << WeightingBlock(true, C.Enabled[4]);
    L << MethodBlocks(C);
    L << QStringLiteral("1 ") << QStringLiteral("1  ")
      << QStringLiteral("2Confidence Intervals for Slope and Intercept");
    // ShowAll alone is enough here, matching the unconditional first block in MethodBlocks.
    const bool ols = C.Checked[1] || C.Checked[2] || C.ShowAll;
    // Under ShowAll the weighted advice appears only if a WLS method is enabled; otherwise it
    // would explain results that are not listed.
    const bool weighted
        = C.Checked[3] || C.Checked[4] || C.Checked[5] || (C.ShowAll && (C.Enabled[3] || C.Enabled[4]));
    // Two parameters are fitted, so 20 pairs leave 18 degrees of freedom.
    const QString df = Whole(N - 2);
    // The second argument of StudentTQuantile is the probability outside the interval, both tails
    // together: 0.1 belongs to the 90% level.
    if (ols)
        L << QStringLiteral("1Error variances are estimated from the data in the OLS cases and")
          << QStringLiteral("1confidence intervals should therefore be calculated as,")
          << QStringLiteral("1                 Value ± t x Standard Error")
          << QStringLiteral("1where t is a Student's-t value with N - 2 (") + df
                + QStringLiteral(") degrees-of-freedom.")
          << QStringLiteral("1Use t = ") + F(4, StudentTQuantile(N - 2, 0.1)) + QStringLiteral(", ")
                + F(4, StudentTQuantile(N - 2, 0.05)) + QStringLiteral(" or ")
                + F(4, StudentTQuantile(N - 2, 0.01)) + QStringLiteral(" for 90%, 95% or 99% levels.");
    // With known variances the factors do not depend on N, so they are fixed text. In the last
    // line the leading 1 is the style code, and the reader sees "95% or 99% levels."
    if (weighted)
        L << QStringLiteral("1Error variances are assumed to be known in the WLS and Deming")
          << QStringLiteral("1cases and confidence intervals should therefore be calculated as,")
          << QStringLiteral("1                 Value ± Z x Standard Error")
          << QStringLiteral("1where Z is a Normal deviate.  Use Z = 1.645, 1.96 or 2.576 for 90%,")
          << QStringLiteral("195% or 99% levels.");
    L << QStringLiteral("1  ") << QStringLiteral("1  ") << QStringLiteral("2Assumptions and Notes");
    if (ols)
        L << QStringLiteral("1 ")
          << QStringLiteral("1In the OLS cases there can be no independent assessment of the")
          << QStringLiteral("1goodness-of-fit of the straight line model.  We are assuming that one")
          << QStringLiteral("1variate is effectively error-free, that variance is constant over the")
          << QStringLiteral("1range of the other variate and, most importantly, that the straight")
          << QStringLiteral("1line model is correct!  Calculation of parameter confidence intervals")
          << QStringLiteral("1and confidence regions also assumes normally distributed errors.");
    // Chi-square with N - 2 degrees of freedom has that number as its mean and the root of twice
    // it as its SD: 20 pairs give 18 and 6.
    if (weighted)
        L << QStringLiteral("1 ")
          << QStringLiteral("1Chi-square values from weighted analyses have an expected value N - 2")
          << QStringLiteral("1and SD Sqrt[2(N - 2)] (i.e. ") + df + QStringLiteral(" and ")
                + F(4, std::sqrt(2.0 * (N - 2))) + QStringLiteral(" respectively) and are")
          << QStringLiteral("1approximately normally distributed for large N.  Current wisdom has")
          << QStringLiteral("1it that the straight line model can be tentatively accepted when")
          << QStringLiteral("1chi-square probability > 0") + DecimalSeparator()
                + QStringLiteral("001.  A lower probability implies either")
          << QStringLiteral("1the model is wrong, or that the variance (weighting) function(s)")
          << QStringLiteral("1underestimate the true errors, or that the errors are not normally")
          << QStringLiteral("1distributed (higher than expected frequency of outliers).  Consult")
          << QStringLiteral("1on-line Help topic \"Regression\" for more detailed information.");
    return L;
}

void MakeRegSummary(TQELDataGrid& Grid, const RegSummaryChoice& Choice)
{
    // Stands ahead of the assignment, so an exception here or while the lines are being built
    // leaves the previous VFEstDetails in place.
    qel::FailurePoint("regression summary");
    Grid.VFEstDetails = RegSummaryLines(GridSummaryDocument(Grid), Choice);
}

} // namespace qel
