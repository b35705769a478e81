/*
 * Offers the ways an axis can be cut into equal intervals of a round length. The two X entry
 * points turn the axis ends into a span, write it as text and read it back to drop binary noise,
 * and hand it to SpanSteps, which tries 7 down to 4 intervals. Count axes take a path of their own
 * with whole-number division. No state is kept between calls: the results are texts, and
 * PartitionIntervals takes the interval count back out of one.
 */
#include "graphdialogs/TickPartitions.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace qel {

namespace {

// The mantissa digits of a FormatScientific text, without sign and separator.
QString MantissaDigits(double x)
{
    const QString s = FormatScientific(x, 15);
    QString digits;
    for (QChar c : s.left(s.indexOf(QLatin1Char('E'))))
        if (c.isDigit())
            digits += c;
    return digits;
}

int DecimalsOf(const QString& text)
{
    const qsizetype p = text.indexOf(DecimalSeparator());
    return p < 0 ? 0 : static_cast<int>(text.size() - p - 1);
}

// Trailing zeros are kept, so the size of the text is the width an end label takes at this many
// decimals.
QString Fixed(int decimals, double x)
{
    return FormatFloat(
        decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0')), x);
}

// The accepted steps of a span D from `start` to `end` (7 down to 4 intervals).
QStringList SpanSteps(double D, double start, double end, int spanDecimals)
{
    QString F1, F2;
    if (!TickLabelFormats(D, 1e-10, spanDecimals, F1, F2))
        return {};
    // The decimals the two ends need themselves, at most seven: 0 and 2.5 give 1.
    const int dEnds = std::max(
        DecimalsOf(TrimTrailingZeros(Fixed(7, end))), DecimalsOf(TrimTrailingZeros(Fixed(7, start))));
    QStringList items;
    for (int n = 7; n >= 4; --n) {
        const double s = D / n;
        const QString digits = MantissaDigits(s);
        // Rejects steps that do not end within five significant digits: 10 / 7 = 1.428571428...
        // has "7142" here and is dropped.
        if (digits.mid(5, 4) != QLatin1String("0000"))
            continue;
        const int lead = digits[0].digitValue();
        const QString six = digits.mid(1, 6);
        bool ok = false;
        // Steps with a high leading digit are held to fewer intervals: at this test a span of 54
        // loses 6 x 9, while a span of 45 keeps 5 x 9.
        if (six == QLatin1String("000000"))
            ok = (lead >= 1 && lead <= 7) || (lead == 8 && n <= 6) || (lead == 9 && n <= 5);
        else if (lead == 1
            && (six == QLatin1String("250000") || six == QLatin1String("500000")
                || six == QLatin1String("600000")))
            ok = true;
        else if (lead == 2 && six == QLatin1String("500000"))
            ok = true;
        else if (lead == 1 && six == QLatin1String("800000"))
            ok = n <= 5;
        if (!ok)
            continue;
        const bool is125 = lead == 1 && six == QLatin1String("250000");
        const QString label = TrimTrailingZeros(FormatFloat(is125 && !F2.isEmpty() ? F2 : F1, s));
        // Labels carry the decimals of the step or of the ends, whichever is more. Ends of 7
        // characters, such as 1000.25, allow at most 5 intervals and wider ones only 4.
        const int d = std::max(DecimalsOf(label), dEnds);
        const int W = static_cast<int>(std::max(Fixed(d, end).size(), Fixed(d, start).size()));
        if ((W > 7 && n > 4) || (W == 7 && n > 5))
            continue;
        items << QString::number(n) + QStringLiteral(" x ") + label;
    }
    return items;
}

// The span read back at `decimals` decimals.
double ReadBack(double span, int decimals)
{
    // Subtraction leaves noise that would spoil the digit tests: 0.3 - 0.1 comes out just under
    // 0.2 and is read back as 0.2.
    return StrToFloat(Fixed(decimals, span));
}

} // namespace

QStringList XRangePartitions(double m, double M)
{
    // A minimum of zero is moved just below it, so that a range starting at zero counts as
    // straddling and skips the 1e-6 extent test.
    const double m1 = m == 0 ? -1e-10 : m;
    const bool straddles = m1 < 0 && 0 < M;
    const double S = M <= 0 ? -m1 : straddles ? M - m1 : M;
    if ((m > 0 && M / m < 1.001) || (M < 0 && m / M < 1.001) || (!straddles && S < 1e-6) || S > 1e8
        || std::fabs(M - m) < 9.999e-7 || !(M - m > 0))
        return {};
    double D = ReadBack(m == 0 ? M : M - m, 7);
    if (std::fabs(D - 2) < 1e-10)
        D = 2;
    else if (std::fabs(D - 20) < 1e-10)
        D = 20;
    return SpanSteps(D, m, M, 7);
}

QStringList XSpanPartitions(double start, double end)
{
    if (!(end - start > 0))
        return {};
    double D = ReadBack(end - start, 10);
    if (std::fabs(D - 2) < 1e-12)
        D = 2;
    else if (std::fabs(D - 20) < 1e-11)
        D = 20;
    // A positive span can still read back as 0 at ten decimals, hence the second test.
    if (!(D > 0))
        return {};
    return SpanSteps(D, start, end, 10);
}

QStringList CountPartitions(int top)
{
    QStringList items;
    for (int n = 8; n >= 4; --n) {
        // A top of 40 gives 8 x 5, 5 x 8 and 4 x 10; 7 and 6 do not divide it.
        if (top <= 0 || top % n != 0)
            continue;
        const int b = top / n;
        const QString digits = MantissaDigits(b);
        const int lead = digits[0].digitValue();
        const QString four = digits.mid(1, 4);
        bool ok = false;
        if (four == QLatin1String("0000"))
            ok = (lead >= 1 && lead <= 6) || ((lead == 7 || lead == 8) && n <= 5) || (lead == 9 && n == 4);
        else if (lead == 1
            && (four == QLatin1String("2500") || four == QLatin1String("5000")
                || four == QLatin1String("6000")))
            ok = true;
        else if ((lead == 2 || lead == 7) && four == QLatin1String("5000"))
            ok = true;
        else if (lead == 1 && four == QLatin1String("8000"))
            ok = n == 4;
        if (ok)
            items << QString::number(n) + QStringLiteral(" x ") + QString::number(b);
    }
    return items;
}

int PartitionIntervals(const QString& item)
{
    const qsizetype p = item.indexOf(QLatin1Char('x'));
    int n = 0;
    if (p < 0 || !TryStrToInt(item.left(p).trimmed(), n))
        return 0;
    return n;
}

} // namespace qel
