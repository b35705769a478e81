/*
 * Turns a stored variance-function estimate into the text lines of the parameter export.
 * DecodedExportEstimate works on a copy and brings the expected value and variance of Log[LR] into
 * plain form by removing an offset, adding a shift or recomputing from the sets. MakeSummary takes
 * that decoded copy and writes five general lines, the block of one model family and, on request,
 * a line per set. Unavailable values become "-1" lines, so the positions hold for readers that
 * count lines. Decoding picks its branch by SelModel, writing by DefModel.
 */
#include "datafiles/ParameterExport.h"

#include "platform/FailurePoints.h"

#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace qel {

// The real numbers of the export, those of the data points included, are formatted here, so a
// change affects parameters and set lines alike.
QString ParameterValueText(double Value, bool Scientific)
{
    if (Scientific)
        return FormatScientific(Value, 15);
    return FormatToDecimalPosition(14, 2, Value);
}

namespace {

// Expected value and variance of one set's Log[LR] contribution for 1 to 9 degrees of freedom.
constexpr double E9[] = { 1.2704, 1.1544, 1.1069, 1.0815, 1.0657, 1.0550, 1.0472, 1.0414, 1.0369 };
// Both tables are indexed by df - 1, so the caller must keep df within 1 to 9.
constexpr double W9[] = { 2.9348, 2.5797, 2.4132, 2.3189, 2.2590, 2.2176, 2.1875, 2.1647, 2.1467 };

// df x (ln(v / s2) + s2 / v - 1); 0 when either variance is not positive.
double LogLRTerm(int df, double v, double s2)
{
    // The negated comparisons also catch a NaN variance, such as a fractional power of a negative
    // base, which would otherwise spoil the whole sum.
    if (!(v > 0) || !(s2 > 0))
        return 0;
    // The term is 0 when v equals s2 and grows as they part: df 10, v 2 and s2 1 give 10 x (0.6931
    // + 0.5 - 1) = 1.931.
    const double t = df * (std::log(v / s2) + s2 / v - 1);
    return std::isfinite(t) ? t : 0;
}

// Sums the expected value and variance over the sets, then takes off 1 and 2. Sets with 1, 2 and
// 10 degrees of freedom give 1.2704 + 1.1544 + 1.0333 - 1 = 2.4581 and 2.9348 + 2.5797 + 2.1333 -
// 2 = 5.6478. Log[LR] is renewed for models 1 and 2 only; models 3 and 4 keep what was stored.
void RecomputeFlexibleStatistics(TVarFunParams& VF, const TEstimationSets& Sets)
{
    double E = 0, W = 0, L1 = 0, L2 = 0;
    const bool line = VF.VFAvail[1];
    const auto kForm = static_cast<int>(Round(VF.VFPara[2][4]));
    // Sets are numbered from 1, so the last usable index is size - 1; an empty SetDF gives -1 and
    // the loop does not run.
    const int n = std::min<int>(Sets.NSets, static_cast<int>(Sets.SetDF.size()) - 1);
    for (int k = 1; k <= n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int df = Sets.SetDF[i];
        if (df <= 0 || i >= Sets.SetMeans.size() || i >= Sets.SetVars.size())
            continue;
        const double U = Sets.SetMeans[i];
        const double s2 = Sets.SetVars[i];
        if (df <= 9) {
            E += E9[df - 1];
            W += W9[df - 1];
        } else {
            E += 1 + 1 / (3.0 * df);
            W += 2 + 4 / (3.0 * df);
        }
        if (line)
            L1 += LogLRTerm(df, VF.VFPara[1][1] + VF.VFPara[1][2] * U, s2);
        // The parameterization index picks the form: 0 means (B1 + B2*U)^J, another value means
        // B1*(B2 + index*U)^J.
        const double v = kForm == 0
            ? std::pow(VF.VFPara[2][1] + VF.VFPara[2][2] * U, VF.VFPara[2][3])
            : VF.VFPara[2][1] * std::pow(VF.VFPara[2][2] + kForm * U, VF.VFPara[2][3]);
        L2 += LogLRTerm(df, v, s2);
    }
    VF.VFPara[1][3] = E - 1;
    VF.VFPara[1][4] = W - 2;
    // Available reads a negative Log[LR] as "no such model", so a sum that rounding pushed just
    // below zero is raised to 0.
    if (line)
        VF.VFPara[1][5] = std::max(L1, 0.0);
    VF.VFPara[2][5] = std::max(L2, 0.0);
}

} // namespace

TVarFunParams DecodedExportEstimate(const TVarFunParams& Stored, const TEstimationSets& Sets)
{
    TVarFunParams VF = Stored;
    auto& P = VF.VFPara;
    if (VF.SelModel >= 1 && VF.SelModel <= 4) {
        // The variance slot tells which form was stored, and the expected value follows it. Below
        // -0.5 the statistics are recomputed; above 100000 the offset comes off both, so 100060
        // becomes 60; otherwise 2 and 4 are added, so 28 and 56 become 30 and 60.
        if (P[1][4] < -0.5) {
            RecomputeFlexibleStatistics(VF, Sets);
        } else if (P[1][4] > 100000) {
            P[1][3] -= 100000;
            P[1][4] -= 100000;
        } else {
            P[1][3] += 2;
            P[1][4] += 4;
        }
    } else if (VF.SelModel >= 6 && VF.SelModel <= 10) {
        // The simple family keeps the pair in P[2][1] and P[2][2]. Here the expected value is
        // tested, not the variance, and there is no recomputing branch.
        if (P[2][1] > 100000) {
            P[2][1] -= 100000;
            P[2][2] -= 100000;
        } else {
            P[2][1] += 2;
            P[2][2] += 4;
        }
    }
    return VF;
}

} // namespace qel

namespace {

// Holds references to the caller's flags, separator, list and callback, so it must not outlive the
// call that built it.
struct LineWriter {
    const qel::ParameterExportFlags& Flags;
    const QString& Separator;
    QStringList& Lines;
    int Incr;
    const std::function<void(int)>& Progress;

    void Add(const QString& value, const QString& description)
    {
        Lines.append(Flags.Labels ? value + Separator + description : value);
        if (Progress)
            Progress(Incr);
    }
    void Real(double x, const QString& description)
    {
        Add(qel::ParameterValueText(x, Flags.Scientific), description);
    }
    void Integer(long long n, const QString& description) { Add(QString::number(n), description); }
    // A value of a block that may be unavailable.
    void Optional(bool available, double x, const QString& description)
    {
        // The placeholder is the same plain text in both number formats.
        if (available)
            Real(x, description);
        else
            Add(QStringLiteral("-1"), description);
    }
};

// The export code of the default model: the blocks are written line, standard, four-parameter,
// alternative.
int FlexibleExportCode(int DefModel)
{
    // The code is the block's place in the file: model 4 is written third and exports as 3, model
    // 3 exports as 4. It has to change together with the block order in WriteFlexibleFamily.
    switch (DefModel) {
    case 3:
        return 4;
    case 4:
        return 3;
    default:
        return DefModel;
    }
}

// Zero counts as available, and so does NaN, because the comparison is false for it.
bool Available(double logLR)
{
    return !(logLR < 0);
}

void WriteFlexibleFamily(const TVarFunParams& VF, LineWriter& w)
{
    const auto& P = VF.VFPara;
    const auto& C = VF.Covar;
    w.Real(P[1][3], QStringLiteral("Base expected value of log likelihood ratio  (real)"));
    w.Real(P[1][4], QStringLiteral("Base variance of log likelihood ratio  (real)"));
    w.Integer(FlexibleExportCode(VF.DefModel), QStringLiteral("Default variance function  (integer)"));

    const bool a1 = Available(P[1][5]);
    // Covariances need the model and its own flag, so a block can show parameters while its matrix
    // lines are -1.
    const bool c1 = a1 && VF.CIAvail[1];
    const QString sl = QStringLiteral("Straight line function: ");
    w.Optional(a1, P[1][5], sl + QStringLiteral("Log likelihood ratio  (real)"));
    w.Optional(a1, P[1][1], sl + QStringLiteral("Intercept  (real)"));
    w.Optional(a1, P[1][2], sl + QStringLiteral("Slope  (real)"));
    const char* const m2[] = { "M11", "M22", "M12" };
    // The models share one Covar array: 1-3 straight line, 4-9 standard, 10-15 alternative, 16-25
    // four-parameter. Within each part the diagonal comes first, in the order of the label array.
    for (int i = 0; i < 3; ++i)
        w.Optional(c1, C[1 + i],
            sl + QStringLiteral("Covariance matrix element %1  (real)").arg(QLatin1String(m2[i])));

    const bool a2 = Available(P[2][5]);
    const bool c2 = a2 && VF.CIAvail[2];
    const QString st = QStringLiteral("Standard 3-parameter function: ");
    w.Optional(a2, P[2][5], st + QStringLiteral("Log likelihood ratio  (real)"));
    w.Optional(a2, P[2][1], st + QStringLiteral("Parameter B1  (real)"));
    w.Optional(a2, P[2][2], st + QStringLiteral("Parameter B2  (real)"));
    w.Optional(a2, P[2][3], st + QStringLiteral("Parameter J  (real)"));
    const QString indexText = st + QStringLiteral("Parameterization Index  (integer)");
    if (a2)
        w.Integer(Round(P[2][4]), indexText);
    else
        w.Add(QStringLiteral("-1"), indexText);
    const char* const m3[] = { "M11", "M22", "M33", "M12", "M13", "M23" };
    for (int i = 0; i < 6; ++i)
        w.Optional(c2, C[4 + i],
            st + QStringLiteral("Covariance matrix element %1  (real)").arg(QLatin1String(m3[i])));

    const bool a4 = Available(P[4][5]);
    const bool c4 = a4 && VF.CIAvail[4];
    const QString fp = QStringLiteral("4-parameter function: ");
    w.Optional(a4, P[4][5], fp + QStringLiteral("Log likelihood ratio  (real)"));
    w.Optional(a4, P[4][1], fp + QStringLiteral("Parameter B1  (real)"));
    w.Optional(a4, P[4][2], fp + QStringLiteral("Parameter B2  (real)"));
    w.Optional(a4, P[4][3], fp + QStringLiteral("Parameter B3  (real)"));
    w.Optional(a4, P[4][4], fp + QStringLiteral("Parameter J  (real)"));
    const char* const m4[] = { "M11", "M22", "M33", "M44", "M12", "M13", "M14", "M23", "M24", "M34" };
    for (int i = 0; i < 10; ++i)
        w.Optional(c4, C[16 + i],
            fp + QStringLiteral("Covariance matrix element %1  (real)").arg(QLatin1String(m4[i])));

    const bool a3 = Available(P[3][5]);
    const bool c3 = a3 && VF.CIAvail[3];
    const QString alt = QStringLiteral("Alternative 3-parameter function: ");
    w.Optional(a3, P[3][5], alt + QStringLiteral("Log likelihood ratio  (real)"));
    w.Optional(a3, P[3][1], alt + QStringLiteral("Parameter B1  (real)"));
    w.Optional(a3, P[3][2], alt + QStringLiteral("Parameter B2  (real)"));
    w.Optional(a3, P[3][3], alt + QStringLiteral("Parameter J  (real)"));
    for (int i = 0; i < 6; ++i)
        w.Optional(c3, C[10 + i],
            alt + QStringLiteral("Covariance matrix element %1  (real)").arg(QLatin1String(m3[i])));
}

void WriteSimpleFamily(const TVarFunParams& VF, LineWriter& w, bool data)
{
    const auto& P = VF.VFPara;
    const auto& C = VF.Covar;
    const int m = VF.DefModel;
    // Decoded values of 30 and 60 print unchanged for model 6, as 29 and 58 for model 7, and as 28
    // and 56 for models 8 to 10. The shifts assume that the estimate was decoded exactly once.
    const double eShift = m == 6 ? 0 : (m == 7 ? 1 : 2);
    const double wShift = m == 6 ? 0 : (m == 7 ? 2 : 4);
    w.Real(P[2][1] - eShift, QStringLiteral("Expected value of log likelihood ratio  (real)"));
    w.Real(P[2][2] - wShift, QStringLiteral("Variance of log likelihood ratio  (real)"));
    w.Integer(m, QStringLiteral("Selected simple variance function  (integer)"));

    QString name;
    switch (m) {
    case 6:
        name = QStringLiteral("Function V = B1: ");
        break;
    case 7:
        name = QStringLiteral("Function V = B1*(U**2): ");
        break;
    case 8:
        name = QStringLiteral("Function V = B1 + B2*(U**2): ");
        break;
    case 9:
        name = QStringLiteral("Function V = (B1 + B2*U)**K: ");
        break;
    default:
        name = QStringLiteral("Function V = B1 + B2*(U**K): ");
        break;
    }
    w.Real(P[1][5], name + QStringLiteral("Log likelihood ratio  (real)"));
    w.Real(P[1][1], name + QStringLiteral("Parameter B1  (real)"));
    int padding = 0;
    if (m == 6 || m == 7) {
        w.Real(C[1],
            name
                + (m == 6 ? QStringLiteral("Confidence Interval M11  (real)")
                          : QStringLiteral("Error term M11  (real)")));
        padding = 9;
    } else {
        w.Real(P[1][2], name + QStringLiteral("Parameter B2  (real)"));
        if (m != 8)
            w.Real(P[1][3], name + QStringLiteral("Exponent K  (real)"));
        const char* const cov[] = { "M11", "M22", "M12" };
        for (int i = 0; i < 3; ++i)
            w.Real(C[1 + i],
                name + QStringLiteral("Covariance matrix element %1  (real)").arg(QLatin1String(cov[i])));
        padding = m == 8 ? 6 : 5;
    }
    if (data)
        for (int i = 0; i < padding; ++i)
            w.Add(QStringLiteral("-1"), QStringLiteral("Unused"));
}

} // namespace

// A DefModel outside 1-4 and 6-10 gives false after the five general lines are already in
// TextLines, so the result must be checked before the list is used.
bool MakeSummary(const TVarFunParams& VF, const QString& DataType, const TEstimationSets& Sets,
    const qel::ParameterExportFlags& Flags, const QString& ParamSeparator, QStringList& TextLines, int Incr,
    const std::function<void(int)>& CheckProgress)
{
    TextLines.clear();
    LineWriter w { Flags, ParamSeparator, TextLines, Incr, CheckProgress };
    try {
        w.Add(DataType, QStringLiteral("Data Type  (character data)"));
        w.Integer(Sets.NSets, QStringLiteral("Valid sets = data points = N  (integer)"));
        w.Integer(Round(Sets.SumR), QStringLiteral("Degrees-of-Freedom  (integer)"));
        w.Real(Sets.UMin, QStringLiteral("Minimum mean value = Umin  (real)"));
        w.Real(Sets.UMax, QStringLiteral("Maximum mean value = Umax  (real)"));
        qel::FailurePoint("parameter summary");
        if (VF.DefModel >= 1 && VF.DefModel <= 4)
            WriteFlexibleFamily(VF, w);
        else if (VF.DefModel >= 6 && VF.DefModel <= 10)
            WriteSimpleFamily(VF, w, Flags.Data);
        else
            return false;
        if (Flags.Data) {
            for (int i = 1; i <= Sets.NSets; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // If NSets exceeds the arrays, at() throws and the catch below turns that into
                // false. The separator stands between mean and variance here, whether or not
                // Labels is set.
                TextLines.append(qel::ParameterValueText(Sets.SetMeans.at(k), Flags.Scientific)
                    + ParamSeparator + qel::ParameterValueText(Sets.SetVars.at(k), Flags.Scientific));
                if (CheckProgress)
                    CheckProgress(Incr);
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
