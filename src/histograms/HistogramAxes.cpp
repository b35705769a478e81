/*
 * Decodes partition items into axis integers and keeps typed edit values within limits. An item
 * that cannot be split into two integers raises EConvertError, which callers have to handle.
 */
#include "histograms/HistogramAxes.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace qel {

std::array<int, 8> HistXAxisOfItem(const QString& Item, double Start, bool ForDialog)
{
    const AxisScale A = LinearScaleFromChoice(Item, Start, false);
    std::array<int, 8> X { A.MinValue, A.MinScale, A.NumTicks, A.TickIncr, A.TickScale, A.MinorTicks,
        A.NumDigits, A.DecPlaces };
    // The start can be longer than the width taken from the item, for example -100 against 50. X
    // must already hold its start and decimals, since both are read here.
    if (ForDialog)
        X[6] = std::max(X[6], int(FormatFixedPadded(24, X[7], HistXAxisStart(X)).trimmed().size()));
    return X;
}

double HistXAxisStart(const std::array<int, 8>& X)
{
    return X[0] * std::pow(10.0, X[1]);
}

double HistXAxisEnd(const std::array<int, 8>& X)
{
    return HistXAxisStart(X) + double(X[2]) * X[3] * std::pow(10.0, X[4]);
}

int HistCountMinorTicks(int Step, int Intervals)
{
    if (Step == 1)
        return 0;
    // A step up to 5 gets one minor division per count; 1 was handled above because no whole count
    // lies inside it.
    if (Step <= 5)
        return Step;
    if (Step == 15)
        return 3;
    const TickChoice c = ReadTickChoice(QStringLiteral("1 x ") + QString::number(Step));
    return MinorTickCountY(c.TickI, Intervals);
}

HistCountItem HistCountAxisOfItem(const QString& Item)
{
    HistCountItem c;
    const qsizetype p = Item.indexOf(QLatin1Char('x'));
    if (p < 0 || !TryStrToInt(Item.left(p).trimmed(), c.Intervals)
        || !TryStrToInt(Item.mid(p + 1).trimmed(), c.Step))
        throw EConvertError("no tick division");
    c.Minor = HistCountMinorTicks(c.Step, c.Intervals);
    return c;
}

HistXEditLimits HistXRangeLimits(double Lo, double Hi)
{
    HistXEditLimits L;
    L.MinLow = Lo < 0 ? -99999999999.0 : 0;
    L.MinHigh = Lo;
    // Keeps the maximum above zero even when the data end at or below it.
    L.MaxLow = Hi > 0.000001 ? Hi : 0.000001;
    return L;
}

double HistClampedEditValue(const QString& Text, double Low, double High)
{
    const QString t = Text.trimmed();
    double v = 0;
    // Values at or below Low share the result of unreadable texts; only High needs clamping
    // afterwards.
    if (t.isEmpty() || t == QString(DecimalSeparator()) || !TryStrToFloat(t, v) || v <= Low)
        return Low;
    return std::min(v, High);
}

} // namespace qel
