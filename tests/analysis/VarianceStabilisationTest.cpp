/*
 * Tests variance stabilisation from the fitted variance function through to the printed report.
 * Estimate builds a fitted function from a few numbers, and FormRows pairs such estimates with the
 * expected form and the variance written out by hand, so that the slope test and the inverse test
 * share one table. Further tests pin range codes, shift and scale, cell texts and report lines.
 * For the inverse, InverseAt hands the formula printed in the report to FormulaReader, so a wrong
 * text fails even where the computed transform is right.
 */
#include "analysis/VarianceStabilisation.h"
#include "numeric/CheckedMath.h"
#include "platform/FormatSettings.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using qel::StabilisingForm;

// An estimate of one model: row 1 for models 1 and 7 to 10, row 2 for the standard function.
TVarFunParams Estimate(int model, double b1, double b2, double exponent = 0, int form = 0)
{
    TVarFunParams vf;
    vf.DefModel = model;
    vf.SelModel = model;
    // The parameter table is addressed from 1. Models 2 to 4 share row 2, which alone gets a form
    // in column 4; a form passed for another model is dropped.
    const int row = model >= 2 && model <= 4 ? 2 : 1;
    vf.VFPara[row][1] = b1;
    vf.VFPara[row][2] = b2;
    vf.VFPara[row][3] = exponent;
    if (row == 2)
        vf.VFPara[2][4] = form;
    return vf;
}

// v repeats the variance of vf as plain arithmetic, so the two must be changed together. Between
// lo and hi it has to stay above zero, since the slope test takes its root.
struct FormRow {
    const char* name;
    TVarFunParams vf;
    StabilisingForm form;
    std::function<double(double)> v;
    double lo, hi;
};

// One estimate of each form, V written out, over observations where it holds.
std::vector<FormRow> FormRows()
{
    // The ranges keep clear of the zeros of V: form -1 reaches zero at 120 and the arcsin case at
    // 0.5, against upper ends of 50 and 0.4. A J of 2.004 is expected to count as 2, so its
    // variance is written with the power 2 and its form is Log. Models 9 and 10 are expected to
    // take over simpler forms at whole powers.
    return {
        { "straight line", Estimate(1, 0.5, 0.2), StabilisingForm::SquareRoot,
            [](double u) { return 0.5 + 0.2 * u; }, 1, 50 },
        { "standard, form 0", Estimate(2, 0.3, 0.05, 1.6, 0), StabilisingForm::PowerZero,
            [](double u) { return std::pow(0.3 + 0.05 * u, 1.6); }, 1, 50 },
        { "standard, form -1", Estimate(2, 0.02, 120, 1.4, -1), StabilisingForm::PowerMinus,
            [](double u) { return 0.02 * std::pow(120 - u, 1.4); }, 1, 50 },
        { "standard, form +1", Estimate(3, 0.02, 4, 2.5, 1), StabilisingForm::PowerPlus,
            [](double u) { return 0.02 * std::pow(4 + u, 2.5); }, 1, 50 },
        { "standard with J = 2", Estimate(4, 0.3, 0.05, 2.004, 0), StabilisingForm::Log,
            [](double u) { return std::pow(0.3 + 0.05 * u, 2); }, 1, 50 },
        { "form -1 with J = 2", Estimate(2, 0.02, 120, 2, -1), StabilisingForm::LogMinus,
            [](double u) { return 0.02 * std::pow(120 - u, 2); }, 1, 50 },
        { "form +1 with J = 2", Estimate(2, 0.02, 4, 2, 1), StabilisingForm::LogPlus,
            [](double u) { return 0.02 * std::pow(4 + u, 2); }, 1, 50 },
        { "constant CV", Estimate(7, 0.0025, 0), StabilisingForm::LogCV,
            [](double u) { return 0.0025 * u * u; }, 1, 50 },
        { "mixed, B2 > 0", Estimate(8, 0.4, 0.003), StabilisingForm::LogMixed,
            [](double u) { return 0.4 + 0.003 * u * u; }, -2, 50 },
        { "mixed, B2 < 0", Estimate(8, 0.25, -1), StabilisingForm::ArcsinMixed,
            [](double u) { return 0.25 - u * u; }, 0.1, 0.4 },
        { "power K", Estimate(9, 0.3, 0.05, 1.5), StabilisingForm::PowerK,
            [](double u) { return std::pow(0.3 + 0.05 * u, 1.5); }, 1, 50 },
        { "power K = 2", Estimate(9, 0.3, 0.05, 2), StabilisingForm::Log,
            [](double u) { return std::pow(0.3 + 0.05 * u, 2); }, 1, 50 },
        { "alternative power K = 1", Estimate(10, 0.5, 0.2, 1), StabilisingForm::SquareRoot,
            [](double u) { return 0.5 + 0.2 * u; }, 1, 50 },
        { "alternative power K = 2", Estimate(10, 0.4, 0.003, 2), StabilisingForm::LogMixed,
            [](double u) { return 0.4 + 0.003 * u * u; }, 1, 50 },
    };
}

// The slope comes from F by central differences. Multiplied by the root of the hand-written
// variance it must be 1, which checks the derivative without repeating the closed form.
TEST(VarianceStabilisationTest, EachFormHasUnitSlopeOverTheStandardDeviation)
{
    // f'(x) = 1 / sqrt(V(x)) is what makes the transformed variance 1.
    for (const FormRow& r : FormRows()) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(qel::StabilisingRangeCode(r.vf, r.lo, r.hi), 0);
        const qel::TStabilisingTransform t = qel::MakeStabilisingTransform(r.vf, r.lo, r.hi);
        ASSERT_EQ(t.Form, r.form);
        // The outer points lie 1% of the range inside the ends and the step is a thousandth of
        // that, so x - h and x + h stay within lo to hi. For 1 to 50 the first point is 1.49 and h
        // is 0.00049.
        for (double x : { r.lo + 0.01 * (r.hi - r.lo), 0.5 * (r.lo + r.hi), r.hi - 0.01 * (r.hi - r.lo) }) {
            const double h = 1e-5 * (r.hi - r.lo);
            const double slope = (t.F(x + h) - t.F(x - h)) / (2 * h);
            EXPECT_NEAR(slope * std::sqrt(r.v(x)), 1.0, 1e-6) << "x = " << x;
        }
        EXPECT_LT(t.FLo, t.FHi); // increasing
        // F may be below zero at the smallest observation; Value adds the shift. For the constant
        // CV row F(1) = ln(1)/0.05 = 0, and a shift of 1 makes the stored value 1.
        EXPECT_GE(t.Value(r.lo), 0.0);
    }
}

// The code names the end of the data where the variance function fails: -1 the smallest
// observation, 1 the largest, 0 neither. In the second row 10 - 0.5*30 = -5 at the largest, hence
// 1.
TEST(VarianceStabilisationTest, RangeChecks)
{
    struct Row {
        const char* name;
        TVarFunParams vf;
        double lo, hi;
        int code;
    };
    // A variance of exactly 0 is refused like a negative one: 0.25 - 0.5*0.5 = 0 gives code 1.
    // Under constant CV the observation -0.5 has the positive variance 0.0025, yet it gets code 2
    // because the transformation needs its logarithm. At K = 1.5 a negative observation has no
    // real power, so the smallest end is reported.
    const std::vector<Row> rows {
        { "line below zero at the smallest", Estimate(1, -1, 0.5), 1, 10, -1 },
        { "line below zero at the largest", Estimate(1, 10, -0.5), 1, 30, 1 },
        { "form -1 beyond its zero", Estimate(2, 0.02, 20, 1.4, -1), 1, 25, 1 },
        { "form +1 below its zero", Estimate(2, 0.02, 4, 1.4, 1), -5, 25, -1 },
        { "constant CV with a zero observation", Estimate(7, 0.01, 0), 0, 10, -1 },
        { "constant CV with a negative observation", Estimate(7, 0.01, 0), -0.5, 10, 2 },
        { "mixed, arcsin inside", Estimate(8, 0.25, -1), 0.1, 0.4, 0 },
        { "mixed, variance 0 at the largest", Estimate(8, 0.25, -1), 0.1, 0.5, 1 },
        { "mixed, negative observation with B2 > 0", Estimate(8, 0.4, 0.003), -3, 10, 0 },
        { "alternative power K = 2, variance 0", Estimate(10, 0.25, -1, 2), 0.1, 0.5, 1 },
        { "alternative power, negative observation, K not whole", Estimate(10, 0.5, 0.2, 1.5), -1, 10, -1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::StabilisingRangeCode(r.vf, r.lo, r.hi), r.code);
    }
    EXPECT_TRUE(qel::StabilisingRangeMessage(-1).contains(QStringLiteral("smallest observations")));
    EXPECT_TRUE(qel::StabilisingRangeMessage(1).contains(QStringLiteral("largest observations")));
    EXPECT_TRUE(qel::StabilisingRangeMessage(1).contains(QStringLiteral("finite  and positive")));
    for (int code : { 2, 3, 4, 5, 6, qel::NoStabilisingForm })
        EXPECT_FALSE(qel::StabilisingRangeMessage(code).isEmpty()) << code;
}

// Value(x) is (F(x) + C) * S. C lifts the results above zero, and S is a power of ten that brings
// the largest one within the limit of the grid.
TEST(VarianceStabilisationTest, ShiftAndScale)
{
    // Straight line B1 = 1, B2 = 2 over 1 .. 10: f(x) = sqrt(1 + 2x), positive, no shift, no scale.
    const qel::TStabilisingTransform line = qel::MakeStabilisingTransform(Estimate(1, 1, 2), 1, 10);
    EXPECT_DOUBLE_EQ(line.FLo, std::sqrt(3.0));
    EXPECT_EQ(line.C, 0.0);
    EXPECT_EQ(line.S, 1.0);

    // Constant CV: f(x) = ln(x) / sqrt(B1). From 0.5: f_lo < 0 < f_hi, C = |f_lo| + 1.
    const double b1 = 0.01;
    const qel::TStabilisingTransform cv = qel::MakeStabilisingTransform(Estimate(7, b1, 0), 0.5, 20);
    EXPECT_NEAR(cv.C, -std::log(0.5) / 0.1 + 1, 1e-12);
    EXPECT_NEAR(cv.Value(0.5), 1.0, 1e-12);
    // Both ends at or below 0: C = |f_lo| + |f_hi|.
    const qel::TStabilisingTransform low = qel::MakeStabilisingTransform(Estimate(7, b1, 0), 0.1, 0.5);
    // F runs from about -23.03 to -6.93, so C is about 29.96 and the stored values run from about
    // 6.93 to 23.03.
    EXPECT_NEAR(low.C, (-std::log(0.1) - std::log(0.5)) / 0.1, 1e-12);

    // f_hi + C = 12345679 is above the grid's 9999999: S = 0.1.
    const double tiny = 1e-14; // sqrt = 1e-7, f = 1e7·ln x
    const qel::TStabilisingTransform big
        = qel::MakeStabilisingTransform(Estimate(7, tiny, 0), 1, std::exp(1.2345678));
    EXPECT_EQ(big.C, 1.0);
    EXPECT_NEAR(big.FHi, 12345678, 1e-4);
    EXPECT_DOUBLE_EQ(big.S, 0.1);
    // The shift is added before the scale: (12345678 + 1) * 0.1 = 1234567.9. The other order would
    // give 1234568.8.
    EXPECT_NEAR(big.Value(std::exp(1.2345678)), 1234567.9, 1e-5);
    // 250 times the limit needs 10^-3.
    const qel::TStabilisingTransform bigger
        = qel::MakeStabilisingTransform(Estimate(7, tiny, 0), 1, std::exp(250 * 0.9999999));
    // The largest F is about 2.5e9. A scale of 0.01 would still leave 2.5e7, above 9999999; 0.001
    // gives 2.5e6 and is the first power of ten that fits.
    EXPECT_DOUBLE_EQ(bigger.S, 0.001);
}

TEST(VarianceStabilisationTest, WithoutAClosedFormNothingIsComputed)
{
    // Expected without a closed form are model 6, model 8 with B2 = 0, model 10 with a K other
    // than 1 or 2, and the standard function with form 3.
    for (const TVarFunParams& vf :
        { Estimate(6, 1, 0), Estimate(8, 1, 0), Estimate(10, 1, 0.5, 1.5), Estimate(2, 0.1, 0.1, 1.5, 3) }) {
        EXPECT_EQ(qel::MakeStabilisingTransform(vf, 1, 10).Form, StabilisingForm::None);
    }
    // The forms that divide by B2 have none at a B2 of exactly 0 (the variance is then constant).
    for (const TVarFunParams& vf : { Estimate(1, 1, 0), Estimate(10, 1, 0, 1), Estimate(2, 0.1, 0, 1.5, 0),
             Estimate(2, 0.1, 0, 2, 0), Estimate(9, 0.1, 0, 1.5), Estimate(9, 0.1, 0, 2) }) {
        EXPECT_EQ(qel::MakeStabilisingTransform(vf, 1, 10).Form, StabilisingForm::None);
    }
    EXPECT_EQ(qel::StabilisingRangeMessage(qel::NoStabilisingForm),
        QStringLiteral("The estimated variance function has no closed-form variance stabilising "
                       "transformation.  A variance stabilising transformation cannot be applied to this "
                       "data set."));
}

TEST(VarianceStabilisationTest, CellTexts)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    const qel::TStabilisingTransform line = qel::MakeStabilisingTransform(Estimate(1, 1, 2), 1, 10);
    // At x = 4 the stored value is sqrt(1 + 2*4) = 3. With room for 30 the text ends at 15
    // significant digits; with 6 it is shortened to six characters, the decimal point counted.
    EXPECT_EQ(qel::StabilisedCellText(line, 4, 30), QStringLiteral("3.00000000000000"));
    EXPECT_EQ(qel::StabilisedCellText(line, 4, 6), QStringLiteral("3.0000"));
}

// The number of groups, then statistic and p for the original data and the same pair for the
// transformed data. Five groups give the 4 degrees of freedom in the report.
const qel::TStabilisationTests Tests { 5, 23.456, 0.00012, 3.2, 0.52 };

TEST(VarianceStabilisationTest, ReportOfAPlainLine)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    const TVarFunParams vf = Estimate(1, 1, 2);
    const qel::TStabilisingTransform t = qel::MakeStabilisingTransform(vf, 1, 10);
    const QStringList r = qel::MakeStabilisationReport(t, vf, QStringLiteral("/data/Glucose.KXD"), Tests);
    // The whole list is compared, so an added, missing or reordered line fails. C = 0 and S = 1 do
    // not appear in it. Neighbouring literals without a comma join into one entry.
    const QStringList expected {
        "Variance stabilised data originally in file;",
        "/data/Glucose.KXD.",
        "",
        "The transformation applied to each of the original raw observations (X) was;",
        "T = [2*(B1 + B2*X)**(1/2)]/B2",
        "where",
        "B1 = 1.0",
        "B2 = 2.0",
        "Refer to on-line help topic \"Variance Stabilising Transformation\" for more information.",
        "",
        "Bartlett's test for homogeneity of variance was applied to the original data and to the transformed "
        "data.  "
        "In both cases it produces a test statistic which has approximately a Chi-square distribution with 4 "
        "degrees-of freedom.",
        "Original:   Test Statistic = 23.456  (p = 0.0001).",
        "Transformed:   Test Statistic = 3.2  (p = 0.52).",
        "",
        "The inverse transformation is;",
        "X = [((B2*T/2)**2) - B1]/B2",
        "Use this formula to convert any quantities of interest from the transformed scale back to the "
        "original "
        "measurement scale.",
    };
    EXPECT_EQ(r, expected);
}

TEST(VarianceStabilisationTest, ReportOfAScaledShiftedSimpleModel)
{
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    const TVarFunParams vf = Estimate(7, 1e-14, 0);
    const qel::TStabilisingTransform t = qel::MakeStabilisingTransform(vf, 1, std::exp(1.2345678));
    // Two groups give 1 degree of freedom and the singular wording. The statistic is expected as
    // 1234567, cut and not rounded up, and the p of 0.00001 as a bound.
    const qel::TStabilisationTests two { 2, 1234567.8, 0.00001, 0.5, 0.48 };
    const QStringList r = qel::MakeStabilisationReport(t, vf, QStringLiteral("C.KXD"), two);
    EXPECT_TRUE(r.contains(QStringLiteral("T = {Ln(X)/[B1**(1/2)] + C} * S")));
    EXPECT_TRUE(r.contains(QStringLiteral("Ln denotes natural (base e) logarithm")));
    EXPECT_FALSE(r.contains(QStringLiteral("B2 = "), Qt::CaseSensitive));
    EXPECT_TRUE(r.contains(QStringLiteral("C = 1,0")));
    EXPECT_TRUE(r.contains(QStringLiteral("S = 0,1")));
    EXPECT_TRUE(r.contains(QStringLiteral("X = e**[(T/S - C)*(B1**(1/2))]")));
    EXPECT_TRUE(r.contains(QStringLiteral("Original:   Test Statistic = 1234567  (p < 0,0001).")));
    EXPECT_TRUE(r.filter(QStringLiteral("with 1 degree-of freedom.")).size() == 1);
    EXPECT_TRUE(
        r.filter(QStringLiteral("The transformation produced values greater than the spreadsheet upper "
                                "limit."))
            .size()
        == 1);
    EXPECT_EQ(r.last().left(16), QStringLiteral("Important Note: "));
}

TEST(VarianceStabilisationTest, ReportOfAHookedLineAndOfTheStandardFunction)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    TVarFunParams hooked = Estimate(1, 0.5, 0.25);
    hooked.Hook = true;
    const QStringList r = qel::MakeStabilisationReport(
        qel::MakeStabilisingTransform(hooked, 1, 10), hooked, QStringLiteral("H.KXD"), Tests);
    EXPECT_EQ(
        r.filter(QStringLiteral("\"hook\" effect.  Transformation does not always yield satisfactory results "
                                "in this specific context.  Refer to on-line help"))
            .size(),
        1);

    // Model 3 is stored in row 2 and gets the formulas of the standard function. With J = 1.6 the
    // power 1 - J/2 is 0.2 and the inverse power 2/(2-J) is 5.
    const TVarFunParams standard = Estimate(3, 0.3, 0.05, 1.6, 0);
    const QStringList s = qel::MakeStabilisationReport(
        qel::MakeStabilisingTransform(standard, 1, 50), standard, QStringLiteral("S.KXD"), Tests);
    EXPECT_TRUE(s.contains(QStringLiteral("T = [(B1 + B2*X)**(1-J/2)]/[B2*(1-J/2)]")));
    EXPECT_TRUE(s.contains(QStringLiteral("B1 = 0.3")));
    EXPECT_TRUE(s.contains(QStringLiteral("B2 = 0.05")));
    EXPECT_TRUE(s.contains(QStringLiteral("J = 1.6")));
    EXPECT_TRUE(s.contains(QStringLiteral("X = [[B2*(1-J/2)*T]**(2/(2-J)) - B1]/B2")));
    EXPECT_FALSE(s.contains(QStringLiteral("Ln denotes natural (base e) logarithm")));
}

// Evaluates the report's formulas: + - * / and ** (right to left), brackets of three kinds, Ln, Sin,
// Arcsin and e. As the texts write it, a sign belongs to the operand that follows it: -B2**(1/2)
// is the root of -B2.
class FormulaReader {
public:
    FormulaReader(const QString& text, const std::map<QString, double>& values)
        : m_text(QString(text).remove(QLatin1Char(' ')))
        , m_values(values)
    {
    }
    // Text left over after the sum, such as a surplus bracket, is a failure. m_pos is not set
    // back, so a reader serves one call.
    double Value()
    {
        const double v = Sum();
        EXPECT_EQ(m_pos, m_text.size()) << "unread: " << m_text.mid(m_pos).toStdString();
        return v;
    }

private:
    QChar Here() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    bool Take(const QString& token)
    {
        if (!m_text.mid(m_pos).startsWith(token))
            return false;
        m_pos += token.size();
        return true;
    }
    double Sum()
    {
        double v = Product();
        for (;;) {
            if (Take(QStringLiteral("+")))
                v += Product();
            else if (Take(QStringLiteral("-")))
                v -= Product();
            else
                return v;
        }
    }
    double Product()
    {
        double v = Power();
        for (;;) {
            if (m_text.mid(m_pos).startsWith(QStringLiteral("**")))
                return v;
            if (Take(QStringLiteral("*")))
                v *= Power();
            else if (Take(QStringLiteral("/")))
                v /= Power();
            else
                return v;
        }
    }
    // The recursion makes ** group to the right: 2**3**2 is 2**9 = 512. The sign is read with the
    // base before the power, so -B2**(1/2) with B2 = -1 is the root of 1, where the usual
    // precedence would ask for the root of -1.
    double Power()
    {
        const double base = Signed();
        return Take(QStringLiteral("**")) ? std::pow(base, Power()) : base;
    }
    double Signed() { return Take(QStringLiteral("-")) ? -Signed() : Operand(); }
    double Group()
    {
        static const QString open = QStringLiteral("([{"), close = QStringLiteral(")]}");
        // The index of the opening bracket selects the closing one at the same place, so a square
        // bracket cannot be ended by a round one.
        const qsizetype kind = open.indexOf(Here());
        EXPECT_GE(kind, 0) << "no bracket at " << m_text.mid(m_pos).toStdString();
        ++m_pos;
        const double v = Sum();
        EXPECT_TRUE(Take(close.mid(kind, 1))) << "unclosed at " << m_text.mid(m_pos).toStdString();
        return v;
    }
    double Operand()
    {
        if (Take(QStringLiteral("Ln")))
            return std::log(Group());
        if (Take(QStringLiteral("Arcsin")))
            return std::asin(Group());
        if (Take(QStringLiteral("Sin")))
            return std::sin(Group());
        if (QStringLiteral("([{").contains(Here()))
            return Group();
        // A name or number runs over letters, digits and points, so B1 is one token. A sign is not
        // part of it; Signed has taken it already.
        qsizetype end = m_pos;
        while (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('.')))
            ++end;
        const QString token = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        bool number = false;
        const double v = token.toDouble(&number);
        if (number)
            return v;
        if (token == QLatin1String("e"))
            return std::exp(1.0);
        const auto it = m_values.find(token);
        // EXPECT does not stop the test, so an unknown name also yields NaN, which then fails the
        // caller's comparison.
        EXPECT_NE(it, m_values.end()) << "unknown name " << token.toStdString();
        return it == m_values.end() ? std::nan("") : it->second;
    }
    QString m_text;
    qsizetype m_pos = 0;
    std::map<QString, double> m_values;
};

// The report's "X = ..." line read as a formula at the stored value T.
double InverseAt(const QStringList& report, const qel::TStabilisingTransform& t, double T)
{
    const QStringList lines = report.filter(QRegularExpression(QStringLiteral("^X = ")));
    EXPECT_EQ(lines.size(), 1);
    if (lines.size() != 1)
        return std::nan("");
    // The constants come from the transform at full precision, not from the lines printed in the
    // report. J and K both stand for the exponent, whichever letter the formula uses.
    std::map<QString, double> values { { QStringLiteral("B1"), t.B1 }, { QStringLiteral("B2"), t.B2 },
        { QStringLiteral("J"), t.Exponent }, { QStringLiteral("K"), t.Exponent },
        { QStringLiteral("C"), t.C }, { QStringLiteral("S"), t.S }, { QStringLiteral("T"), T } };
    QString formula = lines.first().mid(4);
    const QString where = QStringLiteral(",  where Z = ");
    // Where the inverse has a second part defining Z, that part is evaluated first and stored as a
    // value. The formula is then cut before it and can use Z like another constant.
    if (const qsizetype at = formula.indexOf(where); at >= 0) {
        values[QStringLiteral("Z")] = FormulaReader(formula.mid(at + where.size()), values).Value();
        formula = formula.left(at);
    }
    return FormulaReader(formula, values).Value();
}

TEST(VarianceStabilisationTest, InverseTextTakesTheStoredValueBackToTheObservation)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    std::vector<FormRow> rows = FormRows();
    // Shifted (the lowest f is below 0) and scaled (f reaches past the grid's limit) cases.
    rows.push_back({ "constant CV, shifted and scaled", Estimate(7, 1e-14, 0), StabilisingForm::LogCV,
        [](double u) { return 1e-14 * u * u; }, 0.5, std::exp(1.2345678) });
    rows.push_back({ "line, scaled", Estimate(1, 1, 1e-7), StabilisingForm::SquareRoot,
        [](double u) { return 1 + 1e-7 * u; }, 1, 50 });
    // F is ln(0.001 + 1e-9*u)/1e-9, about -6.9e9 at both ends, so C is about 1.38e10 and S is
    // 0.001.
    rows.push_back({ "standard J = 2, shifted and scaled", Estimate(2, 0.001, 1e-9, 2, 0),
        StabilisingForm::Log, [](double u) { return std::pow(0.001 + 1e-9 * u, 2); }, 1, 50 });
    // The counters guard the table itself: they fail if edited rows no longer exercise a shift or
    // a scale. S is 1 or a smaller power of ten, so 0.5 separates the two.
    int shifted = 0, scaled = 0;
    for (const FormRow& r : rows) {
        SCOPED_TRACE(r.name);
        const qel::TStabilisingTransform t = qel::MakeStabilisingTransform(r.vf, r.lo, r.hi);
        ASSERT_EQ(t.Form, r.form);
        shifted += t.C != 0;
        scaled += t.S < 0.5;
        const QStringList report = qel::MakeStabilisationReport(t, r.vf, QStringLiteral("F.KXD"), Tests);
        for (double x : { r.lo, 0.5 * (r.lo + r.hi), r.hi }) {
            const double back = InverseAt(report, t, t.Value(x));
            EXPECT_NEAR(back, x, 1e-7 * std::max(1.0, std::fabs(x))) << "x = " << x;
        }
    }
    EXPECT_GE(shifted, 3);
    EXPECT_GE(scaled, 2);
}

} // namespace
