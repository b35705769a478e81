/*
 * Builds the transformation that gives data following an estimated variance function a roughly
 * constant variance, and reports on it. StabilisingRangeCode first tells whether the function is
 * usable over the observed range, and StabilisingRangeMessage words the refusal.
 * MakeStabilisingTransform then picks a closed form with its factor, shift and scale; Value
 * applies these to an observation, and MakeStabilisationReport describes them along with the
 * inverse and the Bartlett results. The range check and the transform read the parameters through
 * ReadParams, so they agree on the model.
 */
#include "analysis/VarianceStabilisation.h"

#include "analysis/Bartlett.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

#include <cmath>

namespace qel {

namespace {

// The estimate's parameters as the transformation reads them.
struct Params {
    int Def = 0;
    double B1 = 0, B2 = 0, X = 0; // X: J or K
    int M = 0;
};

// Matches none of the codes -1, 0 and 1, so a standard model whose code cannot be rounded ends up
// without a transformation.
constexpr int InvalidFormCode = 99;

// Models 2 to 4 keep their parameters in row 2 of VFPara with a form code in the fourth place; the
// others use row 1 and leave M at 0.
Params ReadParams(const TVarFunParams& VF)
{
    Params p;
    p.Def = VF.DefModel;
    const auto& row1 = VF.VFPara[1];
    const auto& row2 = VF.VFPara[2];
    switch (p.Def) {
    case 2:
    case 3:
    case 4:
        p.B1 = row2[1];
        p.B2 = row2[2];
        p.X = row2[3];
        try {
            p.M = CheckedRound(row2[4]);
        } catch (const EMathError&) {
            p.M = InvalidFormCode;
        }
        break;
    default:
        p.B1 = row1[1];
        p.B2 = row1[2];
        p.X = row1[3];
        break;
    }
    return p;
}

bool IsNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

// True when the value is not above 0 or cannot be computed.
template <class F> bool NotPositive(F value)
{
    try {
        // Written as a negated comparison so that NaN also counts as not positive.
        return !(value() > 0);
    } catch (const EMathError&) {
        return true;
    }
}

// The further checks of the mixed constant-proportional function: 0, or LogCode / ArcsinCode.
int MixedChecks(const Params& p, double XLo, double XHi, int LogCode, int ArcsinCode)
{
    // This is the argument of the logarithm in the LogMixed form. For a negative X the first term
    // is negative and can outweigh the root: B1 = -20, B2 = 4 and XLo = -3 have variance 16, but
    // -6 + 4 = -2 has no logarithm.
    if (XLo <= 0 && p.B2 > 0
        && NotPositive([&] { return XLo * std::sqrt(p.B2) + CheckedSqrt(p.B1 + p.B2 * XLo * XLo); }))
        return LogCode;
    if (p.B2 < 0) {
        try {
            // The arcsine needs an argument within -1..1. With B1 = 4 and B2 = -0.01 the factor is
            // 0.05, so observations beyond 20 in size are refused. Testing both ends covers the
            // range, since the largest size lies at one of them.
            const double r = CheckedSqrt(CheckedDiv(-p.B2, p.B1));
            if (std::fabs(XLo * r) > 1 || std::fabs(XHi * r) > 1)
                return ArcsinCode;
        } catch (const EMathError&) {
            return ArcsinCode;
        }
    }
    return 0;
}

QString ParamText(double X, bool SignRoom)
{
    return FormatNumberOrScientific(12, 1, 5, X, 2, 2, SignRoom).trimmed();
}

QString ExponentText(double X)
{
    return FormatNumberOrScientific(10, 1, 4, X, 2, 2, true).trimmed();
}

QString ProbabilityText(double P)
{
    return QLatin1Char('(') + BartlettProbabilityText(P) + QStringLiteral(").");
}

// These texts mirror the product of q and g formed in F. A change to one has to be made in the
// other and in InverseText as well.
QString FormulaText(StabilisingForm Form)
{
    switch (Form) {
    case StabilisingForm::SquareRoot:
        return QStringLiteral("[2*(B1 + B2*X)**(1/2)]/B2");
    case StabilisingForm::Log:
        return QStringLiteral("Ln(B1 + B2*X)/B2");
    case StabilisingForm::LogMinus:
        return QStringLiteral("-Ln(B2 - X)/[B1**(1/2)]");
    case StabilisingForm::LogPlus:
        return QStringLiteral("Ln(B2 + X)/[B1**(1/2)]");
    case StabilisingForm::PowerMinus:
        return QStringLiteral("[(B2 - X)**(1-J/2)]/[-(B1**(1/2))*(1-J/2)]");
    case StabilisingForm::PowerZero:
        return QStringLiteral("[(B1 + B2*X)**(1-J/2)]/[B2*(1-J/2)]");
    case StabilisingForm::PowerPlus:
        return QStringLiteral("[(B2 + X)**(1-J/2)]/[(B1**(1/2))*(1-J/2)]");
    case StabilisingForm::LogCV:
        return QStringLiteral("Ln(X)/[B1**(1/2)]");
    case StabilisingForm::LogMixed:
        return QStringLiteral("Ln[X*(B2**(1/2)) + (B1 + B2*(X**2))**(1/2)]/[B2**(1/2)]");
    case StabilisingForm::ArcsinMixed:
        return QStringLiteral("Arcsin[X*(-B2/B1)**(1/2)]/[-B2**(1/2)]");
    case StabilisingForm::PowerK:
        return QStringLiteral("[(B1 + B2*X)**(1-K/2)]/[B2*(1-K/2)]");
    case StabilisingForm::None:
        break;
    }
    return {};
}

// Solves the formula for X, with t standing for the transformed value after shift and scale are
// undone. For SquareRoot with B1 = 4, B2 = 2 and X = 6, F gives 2 * 4 / 2 = 4, and the inverse
// gives ((2 * 4 / 2)**2 - 4) / 2 = 6.
QString InverseText(StabilisingForm Form, const QString& t)
{
    switch (Form) {
    case StabilisingForm::SquareRoot:
        return QStringLiteral("[((B2*") + t + QStringLiteral("/2)**2) - B1]/B2");
    case StabilisingForm::Log:
        return QStringLiteral("[e**(B2*") + t + QStringLiteral(") - B1]/B2");
    case StabilisingForm::LogMinus:
        return QStringLiteral("B2 - e**[-") + t + QStringLiteral("*(B1**(1/2))]");
    case StabilisingForm::LogPlus:
        return QStringLiteral("e**[") + t + QStringLiteral("*(B1**(1/2))] - B2");
    case StabilisingForm::LogCV:
        return QStringLiteral("e**[") + t + QStringLiteral("*(B1**(1/2))]");
    // e**Z is the logarithm's argument. With B1 = 9, B2 = 1 and X = 4 it is 4 + 5 = 9, and (81 -
    // 9) / (2 * 9) returns 4.
    case StabilisingForm::LogMixed:
        return QStringLiteral("[e**(2*Z) - B1]/[2*(B2**(1/2))*(e**Z)],  where Z = ") + t
            + QStringLiteral("*(B2**(1/2))");
    case StabilisingForm::ArcsinMixed:
        return QStringLiteral("Sin[") + t + QStringLiteral("*(-B2**(1/2))]/[(-B2/B1)**(1/2)]");
    // In the power forms the outer exponent 2/(2-K) or 2/(2-J) is the reciprocal of 1-K/2 or
    // 1-J/2.
    case StabilisingForm::PowerK:
        return QStringLiteral("[[B2*(1-K/2)*") + t + QStringLiteral("]**(2/(2-K)) - B1]/B2");
    case StabilisingForm::PowerMinus:
        return QStringLiteral("B2 - [-(B1**(1/2))*(1-J/2)*") + t + QStringLiteral("]**(2/(2-J))");
    case StabilisingForm::PowerZero:
        return QStringLiteral("[[B2*(1-J/2)*") + t + QStringLiteral("]**(2/(2-J)) - B1]/B2");
    case StabilisingForm::PowerPlus:
        return QStringLiteral("[(B1**(1/2))*(1-J/2)*") + t + QStringLiteral("]**(2/(2-J)) - B2");
    case StabilisingForm::None:
        break;
    }
    return {};
}

bool UsesLogarithm(StabilisingForm Form)
{
    return Form == StabilisingForm::Log || Form == StabilisingForm::LogMinus
        || Form == StabilisingForm::LogPlus || Form == StabilisingForm::LogCV
        || Form == StabilisingForm::LogMixed;
}

} // namespace

// The transformation before shift and scale, as q times a form-specific g. Its slope is one over
// the square root of the predicted variance, which is what brings the variance of the result close
// to 1. An x outside the form's domain raises EMathError, so callers use it on observations within
// the checked range.
double TStabilisingTransform::F(double x) const
{
    double g = 0;
    switch (Form) {
    case StabilisingForm::SquareRoot:
        g = CheckedSqrt(B1 + B2 * x);
        break;
    case StabilisingForm::Log:
        g = CheckedLn(B1 + B2 * x);
        break;
    case StabilisingForm::LogMinus:
        g = CheckedLn(B2 - x);
        break;
    case StabilisingForm::LogPlus:
        g = CheckedLn(B2 + x);
        break;
    case StabilisingForm::PowerMinus:
        g = Power(B2 - x, e);
        break;
    // The two forms share their arithmetic and differ in the source of the exponent: J from row 2
    // or K from row 1.
    case StabilisingForm::PowerZero:
    case StabilisingForm::PowerK:
        g = Power(B1 + B2 * x, e);
        break;
    case StabilisingForm::PowerPlus:
        g = Power(B2 + x, e);
        break;
    case StabilisingForm::LogCV:
        g = CheckedLn(x);
        break;
    case StabilisingForm::LogMixed:
        g = CheckedLn(CheckedSqrt(B1 + B2 * x * x) + x * std::sqrt(B2));
        break;
    case StabilisingForm::ArcsinMixed: {
        const double a = Checked(x * CheckedSqrt(CheckedDiv(-B2, B1)));
        if (std::fabs(a) > 1)
            throw EMathError("arcsin argument outside -1..1");
        g = std::asin(a);
        break;
    }
    case StabilisingForm::None:
        g = x;
        break;
    }
    return Checked(q * g);
}

// The shift comes before the scale, so undoing it means dividing by S first and then subtracting
// C, as the report's inverse does.
double TStabilisingTransform::Value(double x) const
{
    return Checked(S * (F(x) + C));
}

// Returns 0 when the variance function can be used, -1 or 1 when the predicted variance fails at
// the low or high end, and 2 to 6 when the variance is fine but the logarithm or arcsine is not.
// The codes are those worded by StabilisingRangeMessage.
int StabilisingRangeCode(const TVarFunParams& VF, double XLo, double XHi)
{
    const Params p = ReadParams(VF);
    const auto line = [&](double x) { return p.B1 + p.B2 * x; };
    // The low end is tested first and is the one reported when both fail. With B1 = 1, B2 = 0.5
    // and XLo = -4 the line gives -1, so the result is -1.
    const auto ends = [&](auto v) -> int {
        if (NotPositive([&] { return v(XLo); }))
            return -1;
        if (NotPositive([&] { return v(XHi); }))
            return 1;
        return 0;
    };
    switch (p.Def) {
    case 1:
    case 9:
        return ends(line);
    case 2:
    case 3:
    case 4:
        // The variance is a power of B2 - x or B2 + x here, so the base itself has to be positive.
        if (p.M == -1)
            return ends([&](double x) { return p.B2 - x; });
        if (p.M == 1)
            return ends([&](double x) { return p.B2 + x; });
        return ends(line);
    case 7:
        if (const int c = ends([&](double x) { return p.B1 * x * x; }))
            return c;
        // Squaring hides the sign: an observation of -3 has positive predicted variance yet no
        // logarithm, so the low end needs its own test.
        return XLo <= 0 ? 2 : 0;
    case 8:
        if (const int c = ends([&](double x) { return p.B1 + p.B2 * x * x; }))
            return c;
        return MixedChecks(p, XLo, XHi, 3, 4);
    case 10:
        if (const int c = ends([&](double x) { return Checked(p.B1 + p.B2 * Power(x, p.X)); }))
            return c;
        // With an exponent of 2 this model takes the same LogMixed or ArcsinMixed form as model 8,
        // so it needs the same checks. It has its own codes because the message for model 8 names
        // that function.
        return IsNear(p.X, 2, 1e-11) ? MixedChecks(p, XLo, XHi, 5, 6) : 0;
    default:
        return 0;
    }
}

// Code 0, like any code not listed, gives an empty string.
QString StabilisingRangeMessage(int Code)
{
    const QString ends = QStringLiteral("The variance function cannot be used to stabilise the variances of "
                                        "this data set because one or more "
                                        "of the %1 observations lie outside the region of finite  and "
                                        "positive predicted variance.  Note that "
                                        "the variance function estimation method guarantees finite and "
                                        "positive predicted variance at all mean "
                                        "values, but this does not necessarily extend to all raw "
                                        "observations at the lower or upper extremes.");
    switch (Code) {
    case -1:
        return ends.arg(QStringLiteral("smallest"));
    case 1:
        return ends.arg(QStringLiteral("largest"));
    case 2:
        return QStringLiteral("The constant CV variance function cannot be used to stabilise the variances "
                              "of this data set because "
                              "a logarithmic transformation is involved and one or more raw observations are "
                              "<= 0.  Note that the "
                              "function itself is valid because all mean values are > 0; the issue is low "
                              "end negative values.");
    case 3:
        return QStringLiteral(
            "The mixed constant proportional (Rocke and Lorenzato) function cannot be used to stabilise the "
            "variances of this data set because one or more raw observations are <= 0 which leads, in this "
            "particular case, to the logarithm of a negative number.  Note that the function itself is "
            "valid; the "
            "issue is low end negative values.");
    case 4:
        return QStringLiteral(
            "The mixed constant proportional (Rocke and Lorenzato) function cannot be used to stabilise the "
            "variances of this data set because one or more raw observations cause an invalid Arcsin "
            "transformation.  Note that the function itself is valid; the issue lies with certain replicate "
            "values.");
    case 5:
        return QStringLiteral(
            "This function cannot be used to stabilise the variances of this data set because one or more "
            "raw "
            "observations are <= 0 which leads, in this particular case, to the logarithm of a negative "
            "number.  "
            "Note that the function itself is valid; the issue is low end negative values.");
    case 6:
        return QStringLiteral("This function cannot be used to stabilise the variances of this data set "
                              "because one or more raw "
                              "observations cause an invalid Arcsin transformation.  Note that the function "
                              "itself is valid; the "
                              "issue lies with certain replicate values.");
    // StabilisingRangeCode does not return this code; it describes a transform whose Form came out
    // as None.
    case NoStabilisingForm:
        return QStringLiteral(
            "The estimated variance function has no closed-form variance stabilising transformation.  "
            "A variance stabilising transformation cannot be applied to this data set.");
    default:
        return {};
    }
}

// Chooses the form and factor from the model, then fits shift and scale to the transformed ends of
// the data. XLo and XHi must have passed StabilisingRangeCode, since an EMathError from the
// arithmetic is not caught here. A result with Form None means that no closed form applies.
TStabilisingTransform MakeStabilisingTransform(const TVarFunParams& VF, double XLo, double XHi)
{
    const Params p = ReadParams(VF);
    TStabilisingTransform t;
    t.DefModel = p.Def;
    t.M = p.M;
    t.B1 = p.B1;
    t.B2 = p.B2;
    t.Exponent = p.X;
    const bool standard = p.Def >= 2 && p.Def <= 4;
    // The power forms divide by 1 - X/2, which vanishes at an exponent of 2: at 1.995 it is 0.0025
    // and the factor grows 400-fold. Exponents this close are treated as 2 and take the logarithm.
    t.LogFlag = (standard && IsNear(p.X, 2, 0.01)) || (p.Def == 9 && IsNear(p.X, 2, 0.01));

    // The forms that divide by B2 have none when B2 is 0.
    const bool b2 = p.B2 != 0;
    if (p.Def == 1 || (p.Def == 10 && IsNear(p.X, 1, 1e-11))) {
        if (b2) {
            t.Form = StabilisingForm::SquareRoot;
            t.q = CheckedDiv(2, p.B2);
        }
    } else if (t.LogFlag) {
        // V = B1·(B2 ± U)^2 has its own logarithm; the line's form would misread B1 and B2.
        if ((p.Def == 9 || p.M == 0) && b2) {
            t.Form = StabilisingForm::Log;
            t.q = CheckedDiv(1, p.B2);
        } else if (p.M == -1) {
            t.Form = StabilisingForm::LogMinus;
            // The minus sign makes the transform rise with x although B2 - x falls, so FLo stays
            // the lower end. PowerMinus carries one for the same reason.
            t.q = -CheckedDiv(1, CheckedSqrt(p.B1));
        } else if (p.M == 1) {
            t.Form = StabilisingForm::LogPlus;
            t.q = CheckedDiv(1, CheckedSqrt(p.B1));
        }
    } else if (standard) {
        // An exponent of 1 gives e = 0.5, and PowerZero then has the factor 2 / B2, the same as
        // SquareRoot.
        t.e = 1 - p.X / 2;
        if (p.M == -1) {
            t.Form = StabilisingForm::PowerMinus;
            t.q = -CheckedDiv(1, CheckedSqrt(p.B1) * t.e);
        } else if (p.M == 0 && b2) {
            t.Form = StabilisingForm::PowerZero;
            t.q = CheckedDiv(1, t.e * p.B2);
        } else if (p.M == 1) {
            t.Form = StabilisingForm::PowerPlus;
            t.q = CheckedDiv(1, CheckedSqrt(p.B1) * t.e);
        }
    } else if (p.Def == 7) {
        t.Form = StabilisingForm::LogCV;
        t.q = CheckedDiv(1, CheckedSqrt(p.B1));
    } else if (p.Def == 8 || (p.Def == 10 && IsNear(p.X, 2, 1e-11))) {
        // The sign of B2 decides between logarithm and arcsine; with B2 equal to 0 neither is set
        // and Form stays None.
        if (p.B2 > 0) {
            t.Form = StabilisingForm::LogMixed;
            t.q = CheckedDiv(1, std::sqrt(p.B2));
        } else if (p.B2 < 0) {
            t.Form = StabilisingForm::ArcsinMixed;
            t.q = CheckedDiv(1, std::sqrt(-p.B2));
        }
    } else if (p.Def == 9 && b2) {
        t.Form = StabilisingForm::PowerK;
        t.e = 1 - p.X / 2;
        t.q = CheckedDiv(1, t.e * p.B2);
    }
    // Without a form there are no ends to transform, so shift and scale are not worked out.
    if (t.Form == StabilisingForm::None)
        return t;

    t.FLo = t.F(XLo);
    t.FHi = t.F(XHi);
    // The shift lifts the lowest transformed value above zero whenever it is not there already.
    // Ends of -3 and 5 give C = 4 and become 1 and 9; ends of -8 and -2 give C = 10 and become 2
    // and 8.
    if (t.FLo > 0)
        t.C = 0;
    else if (t.FHi > 0)
        t.C = std::fabs(t.FLo) + 1;
    else
        t.C = std::fabs(t.FLo) + std::fabs(t.FHi);
    t.S = 1;
    // The transform rises with x, so the shifted upper end is the largest value the data can
    // reach.
    const double top = Checked(t.FHi + t.C);
    if (top > 9999999) {
        // Finds the smallest power of ten that brings the top within the limit. A top of 5e8 is
        // about 50 times too large, so n = 2, S = 0.01 and the top becomes 5e6.
        for (int n = 1; n <= 300; ++n)
            if (std::pow(10.0, n) >= top / 9999999) {
                t.S = std::pow(10.0, -n);
                break;
            }
    }
    return t;
}

QString StabilisedCellText(const TStabilisingTransform& T, double X, int MaxCharacter)
{
    return CellValueText(T.Value(X), MaxCharacter);
}

// Assembles the report in reading order: source file, formula, parameters, remarks, Bartlett
// results and inverse. T and VF must belong to the same estimate, because the formula comes from T
// while the parameter values are read from VF.
QStringList MakeStabilisationReport(const TStabilisingTransform& T, const TVarFunParams& VF,
    const QString& OriginalFile, const TStabilisationTests& Tests)
{
    // S is either 1 or a negative power of ten, at most 0.1, so 0.5 separates the two cases
    // without an exact comparison.
    const bool scaled = T.S < 0.5;
    const int def = VF.DefModel;
    QStringList r;
    r << QStringLiteral("Variance stabilised data originally in file;") << OriginalFile + QLatin1Char('.')
      << QString()
      << QStringLiteral("The transformation applied to each of the original raw observations (X) was;");
    if (T.Form != StabilisingForm::None) {
        QString formula = FormulaText(T.Form);
        // An exact test is enough, because C is assigned a plain 0 when no shift is needed.
        if (T.C != 0)
            formula += QStringLiteral(" + C");
        if (scaled)
            formula = QLatin1Char('{') + formula + QStringLiteral("} * S");
        r << QStringLiteral("T = ") + formula;
    }
    r << QStringLiteral("where");
    if (T.LogFlag || UsesLogarithm(T.Form))
        r << QStringLiteral("Ln denotes natural (base e) logarithm");
    const bool rowOne = def == 1 || VF.SelModel > 6;
    r << QStringLiteral("B1 = ") + ParamText(rowOne ? VF.VFPara[1][1] : VF.VFPara[2][1], true);
    // Model 7 has variance B1 * X**2 and its formula uses no B2, so it gets no such line.
    if (def == 1 || def > 7)
        r << QStringLiteral("B2 = ") + ParamText(VF.VFPara[1][2], true);
    else if (def >= 2 && def <= 4)
        r << QStringLiteral("B2 = ") + ParamText(VF.VFPara[2][2], true);
    // When LogFlag is set the exponent was taken as 2 and the formula shows none, so its estimate
    // is left out.
    if (def >= 2 && def <= 4 && !T.LogFlag)
        r << QStringLiteral("J = ") + ExponentText(VF.VFPara[2][3]);
    else if (def == 9 && !T.LogFlag)
        r << QStringLiteral("K = ") + ExponentText(VF.VFPara[1][3]);
    if (T.C != 0)
        r << QStringLiteral("C = ") + ParamText(T.C, false);
    if (scaled)
        r << QStringLiteral("S = ") + ParamText(T.S, false);

    // Starts in lower case so that it can follow "In addition, "; where it opens the paragraph,
    // its first letter is replaced by a capital. With S = 0.01 the expected variance is 0.0001.
    const QString scaledText = QStringLiteral("the transformation produced values greater than the "
                                              "spreadsheet upper limit.  Consequently, all values "
                                              "were scaled down by the factor given by S.  The expected "
                                              "stabilised variance is therefore S**2 rather "
                                              "than the usual 1.0.  ");
    QString paragraph;
    if (VF.Hook && def == 1) {
        paragraph = QStringLiteral("The straight line variance function was used in the stabilising "
                                   "transformation because the standard "
                                   "3-parameter variance function exhibited the \"hook\" effect.  "
                                   "Transformation does not always yield "
                                   "satisfactory results in this specific context.  ");
        if (scaled)
            paragraph += QStringLiteral("In addition, ") + scaledText;
    } else if (scaled) {
        paragraph = QLatin1Char('T') + scaledText.mid(1);
    }
    r << paragraph
            + QStringLiteral(
                "Refer to on-line help topic \"Variance Stabilising Transformation\" for more information.")
      << QString();

    const QString head = QStringLiteral(
        "Bartlett's test for homogeneity of variance was applied to the original data and to the transformed "
        "data.  "
        "In both cases it produces a test statistic which has approximately a Chi-square distribution with ");
    r << (Tests.NSets == 2
            ? head + QStringLiteral("1 degree-of freedom.")
            : head + QString::number(Tests.NSets - 1) + QStringLiteral(" degrees-of freedom."));
    r << QStringLiteral("Original:   Test Statistic = ") + BartlettStatisticText(Tests.Chi2Before)
            + QStringLiteral("  ") + ProbabilityText(Tests.PBefore)
      << QStringLiteral("Transformed:   Test Statistic = ") + BartlettStatisticText(Tests.Chi2After)
            + QStringLiteral("  ") + ProbabilityText(Tests.PAfter)
      << QString();

    if (T.Form != StabilisingForm::None) {
        QString term;
        // Undoes T = (F + C) * S from the outside in. With S = 0.01 and C = 4, a T of 0.09 gives 9
        // - 4 = 5. Steps that were not applied are left out of the term, matching the formula
        // printed above.
        if (T.C == 0)
            term = scaled ? QStringLiteral("(T/S)") : QStringLiteral("T");
        else
            term = scaled ? QStringLiteral("(T/S - C)") : QStringLiteral("(T - C)");
        r << QStringLiteral("The inverse transformation is;")
          << QStringLiteral("X = ") + InverseText(T.Form, term)
          << QStringLiteral(
                 "Use this formula to convert any quantities of interest from the transformed scale back "
                 "to the original measurement scale.");
    }
    if (VF.SelModel > 6)
        r << QString()
          << QStringLiteral(
                 "Important Note:  This variance stabilising transformation was based on a simple "
                 "constrained variance "
                 "function.  While this might yield perfectly satisfactory results if the model is "
                 "reasonable, it is "
                 "nevertheless recommended that you estimate and use the 3-parameter variance function for "
                 "transformation purposes.");
    return r;
}

} // namespace qel
