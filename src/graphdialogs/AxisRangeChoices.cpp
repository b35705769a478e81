/*
 * Turns the texts of axis range choices into axis scales and works out which divisions a range
 * admits. A tick item such as "5 x 0.2" is built for a span by the X and Y choice routines, and
 * the chosen one is parsed back into an interval count, an integer mantissa and a power of ten,
 * from which the scale records are filled. Most tests for a round interval read the digits of its
 * scientific text rather than the double, so binary rounding noise does not spoil them. The last
 * routine works on the shared graph state instead: it refits the blow-up Y axes to the points and
 * curves up to a given X.
 */
#include "graphdialogs/AxisRangeChoices.h"

#include "estimation/EstimationData.h"
#include "numeric/AxisLayout.h"
#include "numeric/CVProfiles.h"
#include "numeric/SmallRoutines.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace qel {

namespace {

double Pow10(int e)
{
    return std::pow(10.0, e);
}

// The exponent of a FormatScientific text.
int ScientificExponent(const QString& s)
{
    // The exponent is everything after the E, so the text must be in scientific form; digits
    // before the E belong to MantissaDigits.
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    return StrToInt(s.mid(e + 1));
}

// The digits of a FormatScientific mantissa without sign and separator.
QString MantissaDigits(const QString& s)
{
    QString digits;
    for (QChar c : s.left(s.indexOf(QLatin1Char('E'))))
        if (c.isDigit())
            digits += c;
    return digits;
}

bool NearInteger(double x, double tolerance)
{
    return std::fabs(x - std::round(x)) < tolerance;
}

} // namespace

bool TickLabelFormats(double R, double tolerance, int decimalsForSearch, QString& F1, QString& F2)
{
    F2.clear();
    if (R <= 2) {
        F1 = QStringLiteral("0.00");
        // Finds the first non-zero decimal and allows two decimals beyond it, enough for a quarter
        // of a one-digit span: 0.05 gives "0.0500000", the 5 is decimal 2, F1 becomes "0.0000",
        // and 0.05 / 4 = 0.0125 shows in full. A span without non-zero decimals, such as 2, keeps
        // "0.00".
        const QString s = FormatFloat(QStringLiteral("0.") + QString(decimalsForSearch, QLatin1Char('0')), R);
        const qsizetype p = s.indexOf(DecimalSeparator());
        if (p >= 0) {
            for (qsizetype i = p + 1; i < s.size(); ++i) {
                if (s[i] != QLatin1Char('0')) {
                    F1 = QStringLiteral("0.") + QString(i - p + 2, QLatin1Char('0'));
                    break;
                }
            }
        }
        return true;
    }
    if (R <= 20) {
        if (!NearInteger(R * 10, tolerance))
            return false;
        F1 = QStringLiteral("0.0");
        // Only 5 / 4 and 7.5 / 6 give an admitted interval of 1.25 here, which the single decimal
        // of F1 would round.
        if (R == 5 || R == 7.5)
            F2 = QStringLiteral("0.00");
        return true;
    }
    if (!NearInteger(R, tolerance))
        return false;
    F1 = QStringLiteral("0");
    // Same case one decade up: 50 / 4 and 75 / 6 are 12.5, which needs one decimal where F1 has
    // none.
    if (R == 50 || R == 75)
        F2 = QStringLiteral("0.0");
    return true;
}

namespace {

// The first digit of I at 15 significant digits and the `count` digits after it (cut, not rounded).
void MantissaOf(double I, int count, QChar& lead, QString& rest)
{
    // The lead digit and the digits after it are split so callers can test the mantissa by text:
    // 0.25 gives lead 2 and, for six digits, rest "500000".
    const QString d = MantissaDigits(FormatScientific(I, 15));
    lead = d.isEmpty() ? QLatin1Char('0') : d[0];
    rest = d.mid(1, count);
}

int DecimalsOf(const QString& text)
{
    // Counts characters after the separator, so trailing zeros must be trimmed beforehand; a text
    // without a separator has 0 decimals.
    const qsizetype p = text.indexOf(DecimalSeparator());
    return p < 0 ? 0 : static_cast<int>(text.size() - p - 1);
}

// The interval label of a division (F2 for the mantissa 1.25 when set).
QString DivisionLabel(double I, bool is125, const QString& F1, const QString& F2)
{
    return TrimTrailingZeros(FormatFloat(is125 && !F2.isEmpty() ? F2 : F1, I));
}

} // namespace

QString DecadeText(int exponent)
{
    return TrimTrailingZeros(FormatFloat(QStringLiteral("0.00000000000000"), Pow10(exponent)));
}

QStringList MakeLogList(int kind)
{
    // Both kinds end at 10^-14; LogListTop relies on that shared end to recover the top from the
    // length alone.
    const int top = kind == 2 ? 15 : 7;
    QStringList list;
    for (int e = top; e >= -14; --e)
        list << DecadeText(e);
    return list;
}

int LogListTop(const QStringList& logList)
{
    // A list from 10^top down to 10^-14 has top + 15 items: 22 items give 7, 30 items give 15.
    return static_cast<int>(logList.size()) - 15;
}

QString TickItemText(int nTick, double interval, int decimals)
{
    return QString::number(nTick) + QStringLiteral(" x ")
        + TrimTrailingZeros(
            FormatFloat(QStringLiteral("0.") + QString(decimals, QLatin1Char('0')), interval));
}

TickChoice ReadTickChoice(const QString& item)
{
    const qsizetype p = item.indexOf(QLatin1Char('x'));
    if (p < 0)
        throw EConvertError("no tick division");
    TickChoice c;
    c.NTick = StrToInt(item.left(p).trimmed());
    const double I = StrToFloat(item.mid(p + 1).trimmed());
    const QString s = FormatScientific(I, 15);
    // Three digits are read as an integer, which shifts the exponent by 2; trailing zeros then
    // move back into it. For 0.25 the digits are "250" with exponent -1, so 250 x 10^-3 becomes 25
    // x 10^-2; for 2 the digits "200" become 2 x 10^0.
    c.TickS = ScientificExponent(s) - 2;
    const QString d = MantissaDigits(s).left(3);
    c.TickI = StrToInt(d);
    if (d.mid(1) == QLatin1String("00")) {
        c.TickI = StrToInt(d.left(1));
        c.TickS += 2;
    } else if (d[2] == QLatin1Char('0')) {
        c.TickI = StrToInt(d.left(2));
        c.TickS += 1;
    }
    return c;
}

void StartMantissa(double start, int& Min, int& MinS)
{
    const QString s = FormatScientific(start, 15);
    MinS = ScientificExponent(s);
    const QString digits = MantissaDigits(s).left(8);
    Min = StrToInt(digits);
    if (start < 0)
        Min = -Min;
    // Zero has no meaningful exponent, so it gets 0 and skips the trimming below.
    if (Min == 0) {
        MinS = 0;
        return;
    }
    // Eight digits as an integer shift the exponent by 7, and each zero cut adds one back: 0.25 is
    // 25000000 x 10^-8, six zeros go, and 25 x 10^-2 remains. The sign is applied last because the
    // digits carry none.
    MinS -= 7;
    int i = 8;
    while (i > 1 && digits[i - 1] == QLatin1Char('0'))
        --i;
    Min = StrToInt(digits.left(i)) * (start < 0 ? -1 : 1);
    MinS += 8 - i;
}

AxisScale LinearScaleFromChoice(const QString& tickItem, double start, bool yAxis)
{
    const TickChoice c = ReadTickChoice(tickItem);
    AxisScale A;
    A.NumTicks = c.NTick;
    A.TickIncr = c.TickI;
    A.TickScale = c.TickS;
    A.MinorTicks = yAxis ? MinorTickCountY(c.TickI, c.NTick) : MinorTickCount(c.TickI, c.NTick);
    StartMantissa(start, A.MinValue, A.MinScale);
    // Enough decimals for both the start and the step: a start of 0.25 (scale -2) with a step of
    // 0.5 (scale -1) needs 2.
    A.DecPlaces = std::max({ 0, -A.MinScale, -A.TickScale });
    // The width is that of the upper end of the axis, so ticks, start and decimals must be set
    // before this. Start 0.25 with 5 x 0.5 ends at 2.75, which takes 4 characters.
    A.NumDigits
        = static_cast<int>(FormatFixedPadded(24, A.DecPlaces, ScaleStart(A) + ScaleSpan(A)).trimmed().size());
    return A;
}

AxisScale LogScaleFromDecades(const QStringList& logList, const QString& minText, const QString& maxText)
{
    const int top = LogListTop(logList);
    AxisScale A;
    A.MinValue = 1;
    // An index in the list counts decades down from its top, so both texts must come from the
    // list. In the X list "0.01" has index 9, giving the start 7 - 9 = -2; "1000" has index 4,
    // giving 7 + 2 - 4 = 5 decades.
    A.MinScale = top - static_cast<int>(logList.indexOf(minText));
    A.NumTicks = top - A.MinScale - static_cast<int>(logList.indexOf(maxText));
    A.MinorTicks = 10;
    return A;
}

AxisScale ZeroBasedScaleFromChoice(const QString& tickItem)
{
    const TickChoice c = ReadTickChoice(tickItem);
    AxisScale A;
    A.NumTicks = c.NTick;
    A.TickIncr = c.TickI;
    A.TickScale = c.TickS;
    A.MinorTicks = MinorTickCountY(c.TickI, c.NTick);
    A.DecPlaces = c.TickS < 0 ? -c.TickS : 0;
    A.NumDigits = static_cast<int>(FormatFixedPadded(24, A.DecPlaces, ScaleSpan(A)).trimmed().size());
    return A;
}

QStringList XTickChoices(double Xmin, double Xmax)
{
    double R = Xmax - Xmin;
    // Written as a negation so that a NaN range is turned away too.
    if (!(R > 0))
        return {};
    if (Xmin > 0 && !(Xmax / Xmin > 1.001))
        return {};
    // Seven decimals remove the noise of the subtraction, which would otherwise show up in the
    // digit tests. Spans next to 2 and 20 are then set exactly, because TickLabelFormats switches
    // formats at these limits.
    R = StrToFloat(FormatFloat(QStringLiteral("0.0000000"), R));
    if (std::fabs(R - 2) < 1e-10)
        R = 2;
    else if (std::fabs(R - 20) < 1e-10)
        R = 20;
    QString F1, F2;
    if (!TickLabelFormats(R, 1e-10, 7, F1, F2))
        return {};
    const int dx = DecimalsOf(TrimTrailingZeros(FormatFloat(QStringLiteral("0.0000000"), Xmax)));
    QStringList items;
    for (int n = 8; n >= 4; --n) {
        const double I = R / n;
        QChar lead;
        QString rest;
        MantissaOf(I, 6, lead, rest);
        const int d1 = lead.digitValue();
        bool ok = false;
        bool is125 = false;
        // An interval is admitted by its mantissa, and the less handy ones only with fewer
        // intervals. For a range of 0 to 10, n = 8 gives 1.25 and fails the limit of 7, 7 and 6
        // give endless decimals, and 5 and 4 give "5 x 2" and "4 x 2.5".
        if (rest == QLatin1String("000000")) {
            ok = d1 <= 6 || (d1 == 7 && n <= 7) || (d1 == 8 && n <= 6) || (d1 == 9 && n <= 5);
        } else if (d1 == 1 && rest == QLatin1String("250000")) {
            ok = n <= 7;
            is125 = true;
        } else if (d1 == 1 && rest == QLatin1String("500000")) {
            ok = true;
        } else if (d1 == 1 && rest == QLatin1String("600000")) {
            ok = n <= 6;
        } else if (d1 == 1 && rest == QLatin1String("800000")) {
            ok = n <= 5;
        } else if (d1 == 2 && rest == QLatin1String("500000")) {
            ok = true;
        }
        if (!ok)
            continue;
        const QString label = DivisionLabel(I, is125, F1, F2);
        const int d = std::max(DecimalsOf(label), dx);
        // Tick labels must fit side by side, so the width of Xmax at the decimals in use,
        // separator included, limits the count: 6 characters allow 6 intervals, 7 allow 5, more
        // allow 4. "1000.25" has 7.
        const int w = static_cast<int>(
            (d == 0 ? FormatFloat(QStringLiteral("0"), Xmax)
                    : FormatFloat(QStringLiteral("0.") + QString(d, QLatin1Char('0')), Xmax))
                .size());
        if ((w > 7 && n > 4) || (w == 7 && n > 5) || (w == 6 && n > 6))
            continue;
        items << QString::number(n) + QStringLiteral(" x ") + label;
    }
    return items;
}

QStringList YTickChoices(double top)
{
    double R = StrToFloat(FormatFloat(QStringLiteral("0.000000000000000"), top));
    if (std::fabs(R - 2) < 1e-13)
        R = 2;
    else if (std::fabs(R - 20) < 1e-13)
        R = 20;
    if (!(R > 0))
        return {};
    QString F1, F2;
    if (!TickLabelFormats(R, 1e-13, 15, F1, F2))
        return {};
    const QString zeros14(14, QLatin1Char('0'));
    QStringList items;
    for (int n = 6; n >= 4; --n) {
        const double I = R / n;
        QChar lead;
        QString rest;
        MantissaOf(I, 14, lead, rest);
        const int d1 = lead.digitValue();
        bool ok = false;
        bool is125 = false;
        // Stricter than the X test: fourteen digits after the lead must match, and a whole
        // mantissa of 8 is not admitted. A top of 5 gives "5 x 1" and "4 x 1.25", the latter
        // through F2.
        if (rest == zeros14) {
            ok = d1 <= 6 || (d1 == 7 && n <= 5) || (d1 == 9 && n == 4);
        } else if (d1 == 1 && rest == QStringLiteral("25") + QString(12, QLatin1Char('0'))) {
            ok = true;
            is125 = true;
        } else if (d1 == 1
            && (rest == QStringLiteral("5") + QString(13, QLatin1Char('0'))
                || rest == QStringLiteral("6") + QString(13, QLatin1Char('0')))) {
            ok = true;
        } else if (d1 == 1 && rest == QStringLiteral("8") + QString(13, QLatin1Char('0'))) {
            ok = n == 4;
        } else if (d1 == 2 && rest == QStringLiteral("5") + QString(13, QLatin1Char('0'))) {
            ok = true;
        }
        if (ok)
            items << QString::number(n) + QStringLiteral(" x ") + DivisionLabel(I, is125, F1, F2);
    }
    return items;
}

double ScaleSpan(const AxisScale& A)
{
    return A.NumTicks * A.TickIncr * Pow10(A.TickScale);
}

double ScaleStart(const AxisScale& A)
{
    return A.MinValue * Pow10(A.MinScale);
}

bool SameLinearScale(const AxisScale& a, const AxisScale& b)
{
    // Compares the resulting values with exact equality, not the mantissa and exponent fields one
    // by one.
    return ScaleStart(a) == ScaleStart(b) && SameDivision(a, b);
}

bool SameDivision(const AxisScale& a, const AxisScale& b)
{
    return a.NumTicks == b.NumTicks && AxisStep(a) == AxisStep(b);
}

QString ReplaceFirstSeparator(const QString& text, QChar oldSeparator, QChar newSeparator)
{
    QString s = text;
    const qsizetype p = s.indexOf(oldSeparator);
    if (p >= 0)
        s[p] = newSeparator;
    return s;
}

} // namespace qel

namespace qel {

namespace {

AxisScale FromZero(double low, double high)
{
    AxisScale A;
    ScaleAxisFromZero(A.MinValue, A.MinScale, A.NumTicks, low, high, A.TickIncr, A.TickScale, A.MinorTicks,
        A.NumDigits, A.DecPlaces);
    return A;
}

} // namespace

void RescaleBlowUpY(double Xtop, bool linearX)
{
    auto& c = CurrentGraphFunctions;
    // 1e21 marks that no point has been found yet; it is tested again when the curves are merged
    // in.
    double low = 1e21, high = 0, curve = 0;
    int count = 0;
    bool curves = false;
    if (GraphRawData) {
        const auto& s = EstimationSets;
        // Sets are numbered from 1 and element 0 is unused, hence the size less one; empty vectors
        // give -1 and the loop does not run.
        const int n
            = std::min(c.TotalSets, static_cast<int>(std::min(s.SetMeans.size(), s.SetVars.size())) - 1);
        for (int j = 1; j <= n; ++j) {
            const auto k = static_cast<std::size_t>(j);
            if (s.SetMeans[k] <= Xtop) {
                ++count;
                low = std::min(low, s.SetVars[k]);
                high = std::max(high, s.SetVars[k]);
            }
        }
        const int size = SymbolSizeForCount(count);
        // Symbol sizes are rewritten only when the new count calls for another size than the count
        // stored last time, so BlowUpSets must be updated after this test.
        if (size != SymbolSizeForCount(c.BlowUpSets))
            for (int t = 4; t <= 5; ++t)
                for (int i = 1; i <= std::min(c.Shown, MaxGraphFunctions); ++i)
                    DataSymbolSize[t][i] = size;
        c.BlowUpSets = count;
    }
    for (int k = 1; k <= std::min(c.Shown, MaxGraphFunctions); ++k) {
        // Each curve counts only as far as it is visible: with a range of 1 to 50 and Xtop 10 it
        // is evaluated from 1 to 10, and a curve starting at or beyond Xtop is skipped.
        double hi = 0;
        if (Xtop > c.UMax[k])
            hi = c.UMax[k];
        else if (Xtop > c.UMin[k])
            hi = Xtop;
        else
            continue;
        curves = true;
        curve = std::max(curve, MaxVarianceAtEnds(c.Functions[k], c.UMin[k], hi));
    }
    if (count == 0 && !curves)
        return;
    // Curves can only raise the top. Without points the low end is still the marker and becomes 0.
    if (high < curve) {
        high = curve;
        if (low == 1e21)
            low = 0;
    }
    const AxisScale var = FromZero(low, high);
    // The SD axis comes from the square roots of the variance limits and is scaled anew, since its
    // round divisions differ from those of the variance axis.
    const AxisScale sd = FromZero(std::sqrt(low), std::sqrt(high));
    (linearX ? BUVarYAutoLinX : BUVarYAutoLogX) = var;
    (linearX ? BUSDYAutoLinX : BUSDYAutoLogX) = sd;
    (linearX ? BUVarYManualLinX : BUVarYManualLogX) = var;
    (linearX ? BUSDYManualLinX : BUSDYManualLogX) = sd;
}

} // namespace qel
