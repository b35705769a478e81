#include "automation/ProtocolAxisChoices.h"

#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// x written with `decimals` decimals and read back.
double Rounded(double x, int decimals)
{
    double value = 0;
    return TryStrToFloat(FormatFixed(x, decimals), value) ? value : x;
}

// The decimals of the smallest interval format for a range up to 2 written with `decimals`
// decimals: two more than the position of its first non-zero decimal, two when all are zero.
int SmallRangeDecimals(double range, int decimals)
{
    const QString text = FormatFixed(range, decimals);
    const qsizetype point = text.indexOf(DecimalSeparator());
    if (point < 0)
        return 2;
    for (qsizetype i = point + 1; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('0'))
            return int(i - point) + 2;
    }
    return 2;
}

// The decimal formats f1 and f2 (f2 -1 when unset) of the tick intervals of a range, or false
// when the range gives no intervals.
struct IntervalFormats {
    int F1 = 0;
    int F2 = -1;
};
bool ChooseFormats(double r, int smallDecimals, double wholeTolerance, IntervalFormats& f)
{
    if (r <= 2) {
        f.F1 = SmallRangeDecimals(r, smallDecimals);
        return true;
    }
    if (r <= 20) {
        if (std::fabs(10 * r - std::round(10 * r)) >= wholeTolerance)
            return false;
        f.F1 = 1;
        if (r == 5 || r == 7.5)
            f.F2 = 2;
        return true;
    }
    if (std::fabs(r - std::round(r)) >= wholeTolerance)
        return false;
    f.F1 = 0;
    if (r == 50 || r == 75)
        f.F2 = 1;
    return true;
}

// The leading digit and the `count` decimals of d in 15-digit scientific notation.
struct Mantissa {
    int Lead = 0;
    QString Decimals;
    bool DecimalsZero() const
    {
        return std::all_of(Decimals.begin(), Decimals.end(), [](QChar c) { return c == u'0'; });
    }
};
Mantissa MantissaOf(double d, int count)
{
    const QString s = FormatScientific(d, 15);
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    Mantissa m;
    m.Lead = s.size() > start ? s[start].digitValue() : 0;
    m.Decimals = s.mid(start + 2, count);
    return m;
}

// The exponent of d in 15-digit scientific notation and its first `digits` mantissa digits.
void ScientificParts(double d, int digits, int& exponent, QString& mantissa)
{
    const QString s = FormatScientific(std::fabs(d), 15);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    exponent = e >= 0 ? s.mid(e + 1).toInt() : 0;
    mantissa = s.left(1) + s.mid(2, digits - 1);
}

// The mantissa compared with digits such as "125" (1.25), padded with zeros to its length.
bool MantissaIs(const Mantissa& m, const char* digits)
{
    QString wanted = QString::fromLatin1(digits);
    wanted = wanted.leftJustified(1 + int(m.Decimals.size()), QLatin1Char('0'));
    return QString::number(m.Lead) + m.Decimals == wanted;
}

int DecimalsOf(const QString& text)
{
    const qsizetype point = text.indexOf(DecimalSeparator());
    return point < 0 ? 0 : int(text.size() - point - 1);
}

double PowerOfTen(int exponent)
{
    return exponent >= 0 ? std::pow(10.0, exponent) : 1.0 / std::pow(10.0, -exponent);
}

} // namespace

QStringList ValidXTickIntervals(
    const QString& maxText, EditRange maxRange, const QString& minText, EditRange minRange)
{
    QStringList items;
    double maximum = 0;
    double minimum = 0;
    if (!TryStrToFloat(maxText, maximum) || !TryStrToFloat(minText, minimum))
        return items;
    if (maximum < maxRange.Min || maximum > maxRange.Max || minimum < minRange.Min || minimum > minRange.Max)
        return items;
    double r = maximum - minimum;
    if (!(r > 0))
        return items;
    if (minimum != 0 && !(maximum / minimum > 1.001))
        return items;
    r = Rounded(r, 7);
    if (std::fabs(r - 2) < 1e-10)
        r = 2;
    else if (std::fabs(r - 20) < 1e-10)
        r = 20;
    IntervalFormats f;
    if (!ChooseFormats(r, 7, 1e-10, f))
        return items;
    const int maxDecimals = DecimalsOf(TrimTrailingZeros(FormatFixed(maximum, 7)));
    for (int n = 8; n >= 4; --n) {
        const double d = r / n;
        const Mantissa m = MantissaOf(d, 6);
        const int g = m.Lead;
        bool ok = false;
        if (m.DecimalsZero())
            ok = g < 7 || (g == 7 && n < 8) || (g == 8 && n < 7) || (g == 9 && n < 6);
        else
            ok = (MantissaIs(m, "125") && n < 8) || MantissaIs(m, "15") || (MantissaIs(m, "16") && n < 7)
                || (MantissaIs(m, "18") && n < 6) || MantissaIs(m, "25");
        if (!ok)
            continue;
        const int decimals = MantissaIs(m, "125") && f.F2 >= 0 ? f.F2 : f.F1;
        const QString t = TrimTrailingZeros(FormatFixed(d, decimals));
        const int e = std::max(DecimalsOf(t), maxDecimals);
        const int length = int(FormatFixed(maximum, e).size());
        if ((length > 7 && n > 4) || (length == 7 && n > 5) || (length == 6 && n > 6))
            continue;
        items << QString::number(n) + QStringLiteral(" x ") + t;
    }
    return items;
}

QStringList GetYTickIntervals(double cvMax)
{
    QStringList items;
    double c = Rounded(cvMax, 14);
    if (std::fabs(c - 2) < 1e-16)
        c = 2;
    else if (std::fabs(c - 20) < 1e-16)
        c = 20;
    IntervalFormats f;
    if (c > 20) {
        if (std::fabs(c - std::trunc(c)) > 1e-15)
            return items;
        f.F1 = 0;
        if (c == 50 || c == 75)
            f.F2 = 1;
    } else if (!ChooseFormats(c, 15, 1e-16, f)) {
        return items;
    }
    for (int n = 6; n >= 4; --n) {
        const double d = c / n;
        const Mantissa m = MantissaOf(d, 14);
        const int g = m.Lead;
        bool ok = false;
        if (m.DecimalsZero())
            ok = g < 7 || (g == 7 && n < 6) || (g == 9 && n == 4);
        else
            ok = MantissaIs(m, "125") || MantissaIs(m, "15") || MantissaIs(m, "16") || MantissaIs(m, "25")
                || (MantissaIs(m, "18") && n == 4);
        if (!ok)
            continue;
        const int decimals = MantissaIs(m, "125") && f.F2 >= 0 ? f.F2 : f.F1;
        items << QString::number(n) + QStringLiteral(" x ") + TrimTrailingZeros(FormatFixed(d, decimals));
    }
    return items;
}

QString DecadeText(int exponent)
{
    return TrimTrailingZeros(FormatFixed(PowerOfTen(exponent), 14));
}

QStringList MakeLogList()
{
    QStringList list;
    for (int k = 0; k <= 21; ++k)
        list << DecadeText(7 - k);
    return list;
}

QStringList LogMinItemsBelow(const QStringList& logList, int maxIndex)
{
    return logList.mid(std::max(maxIndex + 1, LogListMinLimit));
}

QStringList LogMaxItemsAbove(const QStringList& logList, int minIndex)
{
    const int last = std::min(LogListMaxLimit, minIndex - 1);
    return last < 0 ? QStringList() : logList.mid(0, last + 1);
}

LogRangeLists SetupLogValues(const QStringList& logList, int xMinScale, int xNumTicks)
{
    LogRangeLists lists;
    lists.MinItems = logList.mid(std::max(8 - xMinScale - xNumTicks, LogListMinLimit));
    lists.CurrMinStr = DecadeText(xMinScale);
    lists.MaxItems = LogMaxItemsAbove(logList, 7 - xMinScale);
    lists.CurrMaxStr = DecadeText(xMinScale + xNumTicks);
    return lists;
}

bool SplitTickItem(const QString& item, int& count, QString& interval)
{
    const qsizetype x = item.indexOf(QLatin1Char('x'));
    if (x < 0)
        return false;
    bool ok = false;
    count = item.left(x).trimmed().toInt(&ok);
    interval = item.mid(x + 1).trimmed();
    return ok;
}

QString TickItem(int count, double interval, int decimals)
{
    return QString::number(count) + QStringLiteral(" x ")
        + TrimTrailingZeros(FormatFixed(interval, decimals));
}

void EncodeInterval(double interval, int& incr, int& scale)
{
    int exponent = 0;
    QString digits;
    ScientificParts(interval, 3, exponent, digits);
    scale = exponent - 2;
    incr = digits.toInt();
    if (digits.endsWith(QLatin1String("00"))) {
        incr = digits.left(1).toInt();
        scale += 2;
    } else if (digits.endsWith(QLatin1Char('0'))) {
        incr = digits.left(2).toInt();
        scale += 1;
    }
}

void EncodeMinimum(double minimum, int& value, int& scale)
{
    int exponent = 0;
    QString digits;
    ScientificParts(minimum, 8, exponent, digits);
    value = digits.toInt();
    if (value == 0) {
        scale = 0;
        return;
    }
    scale = exponent - 7;
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++scale;
    }
    value = digits.toInt();
}

bool ExtractLinearXValues(const QString& tickItem, double minimum, TAutoDataProtocol& p)
{
    int count = 0;
    QString text;
    double interval = 0;
    if (!SplitTickItem(tickItem, count, text) || !TryStrToFloat(text, interval))
        return false;
    p.XNumTicks = count;
    EncodeInterval(interval, p.XTickIncr, p.XTickScale);
    p.XMinorTicks = MinorTickCount(p.XTickIncr, p.XNumTicks);
    EncodeMinimum(minimum, p.XMinValue, p.XMinScale);
    p.XDecPlaces = std::max({ 0, -p.XMinScale, -p.XTickScale });
    const double top
        = p.XMinValue * PowerOfTen(p.XMinScale) + p.XNumTicks * (p.XTickIncr * PowerOfTen(p.XTickScale));
    p.XNumDigits = int(FormatFixed(top, p.XDecPlaces).trimmed().size());
    return true;
}

void ExtractLogXValues(int minIndex, int maxIndex, TAutoDataProtocol& p)
{
    p.XMinValue = 1;
    p.XMinScale = 7 - minIndex;
    p.XNumTicks = 7 - p.XMinScale - maxIndex;
    p.XTickIncr = 0;
    p.XTickScale = 0;
    p.XMinorTicks = 10;
    p.XNumDigits = 0;
    p.XDecPlaces = 0;
}

bool ExtractYValues(const QString& tickItem, TAutoDataProtocol& p)
{
    int count = 0;
    QString text;
    double interval = 0;
    if (!SplitTickItem(tickItem, count, text) || !TryStrToFloat(text, interval))
        return false;
    p.YNumTicks = count;
    EncodeInterval(interval, p.YTickIncr, p.YTickScale);
    p.YMinorTicks = MinorTickCountY(p.YTickIncr, p.YNumTicks);
    p.YDecPlaces = p.YTickScale < 0 ? -p.YTickScale : 0;
    const double top = p.YNumTicks * (p.YTickIncr * PowerOfTen(p.YTickScale));
    p.YNumDigits = int(FormatFixed(top, p.YDecPlaces).trimmed().size());
    return true;
}

void ClearADPX(TAutoDataProtocol& p)
{
    p.XMinValue = p.XMinScale = p.XNumTicks = p.XTickIncr = p.XTickScale = 0;
    p.XMinorTicks = p.XNumDigits = p.XDecPlaces = 0;
}

QString StoredXTickItem(const TAutoDataProtocol& p)
{
    return TickItem(p.XNumTicks, p.XTickIncr * PowerOfTen(p.XTickScale), 14);
}

QString StoredYTickItem(const TAutoDataProtocol& p)
{
    return TickItem(p.YNumTicks, p.YTickIncr * PowerOfTen(p.YTickScale), 16);
}

bool IsPartialNumber(const QString& text)
{
    const QString sep(DecimalSeparator());
    return text.isEmpty() || text == sep || text == QStringLiteral("-") || text == QStringLiteral("-") + sep;
}

double ExponentExitValue(const QString& text)
{
    if (text == QStringLiteral("0"))
        return 1;
    double k = 0;
    if (!TryStrToFloat(text, k))
        return 1;
    if (k <= -10)
        return -10;
    if (k > 10)
        return 10;
    if (std::fabs(k) < 0.25)
        return k < 0 ? -0.25 : 0.25;
    return k;
}

double NumberEditExitValue(const QString& text, EditRange range)
{
    double value = 0;
    if (IsPartialNumber(text) || !TryStrToFloat(text, value) || value <= range.Min)
        return range.Min;
    return value > range.Max ? range.Max : value;
}

void ApplyOutputDefaults(OutputChoices& c)
{
    if (!c.Save && !c.Export && !c.Bitmaps && !c.Metafiles && !c.Print)
        c.Save = true;
    if ((c.Bitmaps || c.Metafiles || c.Print) && !c.CVPlot && !c.SDPlot && !c.VarPlot)
        c.CVPlot = true;
}

QString OutputSpecsText(const OutputChoices& c)
{
    QString s;
    if (c.Save)
        s += QLatin1Char('V');
    if (c.Export)
        s += QLatin1Char('E');
    if (c.Bitmaps)
        s += QLatin1Char('B');
    if (c.Metafiles)
        s += QLatin1Char('M');
    if (c.Print)
        s += QLatin1Char('P');
    return s;
}

QString GraphSpecsText(const OutputChoices& c)
{
    QString s;
    if (c.CVPlot)
        s += QLatin1Char('C');
    if (c.SDPlot)
        s += QLatin1Char('S');
    if (c.VarPlot)
        s += QLatin1Char('V');
    return s;
}

OutputChoices OutputChoicesOf(const TAutoDataProtocol& p)
{
    OutputChoices c;
    c.Save = p.OutputSpecs.contains(QLatin1Char('V'));
    c.Export = p.OutputSpecs.contains(QLatin1Char('E'));
    c.Bitmaps = p.OutputSpecs.contains(QLatin1Char('B'));
    c.Metafiles = p.OutputSpecs.contains(QLatin1Char('M'));
    c.Print = p.OutputSpecs.contains(QLatin1Char('P'));
    c.CVPlot = p.GraphSpecs.contains(QLatin1Char('C'));
    c.SDPlot = p.GraphSpecs.contains(QLatin1Char('S'));
    c.VarPlot = p.GraphSpecs.contains(QLatin1Char('V'));
    return c;
}

} // namespace qel
