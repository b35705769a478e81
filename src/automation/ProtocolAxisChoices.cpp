/*
 * Translates between the texts and ticks of the protocols page and the fields of a stored
 * protocol. Tick choices and decade lists are offered from the current range, the chosen item is
 * turned into an AxisScale by the axis range routines and copied into the tick fields, and the
 * Stored functions rebuild the item text from those fields. The exit rules bring typed numbers
 * into range. Output and graph choices travel as letter strings, written by the two SpecsText
 * functions and read back by OutputChoicesOf.
 */
#include "automation/ProtocolAxisChoices.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

double PowerOfTen(int exponent)
{
    // Negative exponents divide by the positive power, because 10^n is exact in a double for small
    // n while 10^-n is not.
    return exponent >= 0 ? std::pow(10.0, exponent) : 1.0 / std::pow(10.0, -exponent);
}

void SetXFields(const AxisScale& a, TAutoDataProtocol& p)
{
    p.XMinValue = a.MinValue;
    p.XMinScale = a.MinScale;
    p.XNumTicks = a.NumTicks;
    p.XTickIncr = a.TickIncr;
    p.XTickScale = a.TickScale;
    p.XMinorTicks = a.MinorTicks;
    p.XNumDigits = a.NumDigits;
    p.XDecPlaces = a.DecPlaces;
}

} // namespace

QStringList ValidXTickIntervals(
    const QString& maxText, EditRange maxRange, const QString& minText, EditRange minRange)
{
    double maximum = 0;
    double minimum = 0;
    if (!TryStrToFloat(maxText, maximum) || !TryStrToFloat(minText, minimum))
        return {};
    // The limits themselves are accepted. Whether the minimum lies below the maximum is not tested
    // here; the pair goes to XTickChoices as it is.
    if (maximum < maxRange.Min || maximum > maxRange.Max || minimum < minRange.Min || minimum > minRange.Max)
        return {};
    return XTickChoices(minimum, maximum);
}

QStringList GetYTickIntervals(double cvMax)
{
    return YTickChoices(cvMax);
}

QStringList LogMinItemsBelow(const QStringList& logList, int maxIndex)
{
    // The list runs from high to low decades, so lower values have higher indexes: maxIndex 2
    // starts the minimum list at 3.
    return logList.mid(std::max(maxIndex + 1, LogListMinLimit));
}

QStringList LogMaxItemsAbove(const QStringList& logList, int minIndex)
{
    const int last = std::min(LogListMaxLimit, minIndex - 1);
    // A minIndex of 0 or less has no decade above it. Without this test a minIndex of -1 would
    // call mid with length -1, which means the whole list.
    return last < 0 ? QStringList() : logList.mid(0, last + 1);
}

LogRangeLists SetupLogValues(const QStringList& logList, int xMinScale, int xNumTicks)
{
    LogRangeLists lists;
    // The decade 10^e stands at index 7 - e, so this starts one entry below the maximum. For
    // xMinScale -2 and 4 ticks the maximum 10^2 is at 5 and the minimum list starts at 6 (10^1);
    // the minimum is at 9, so the maximum list ends at 8 (10^-1).
    lists.MinItems = logList.mid(std::max(8 - xMinScale - xNumTicks, LogListMinLimit));
    lists.CurrMinStr = DecadeText(xMinScale);
    lists.MaxItems = LogMaxItemsAbove(logList, 7 - xMinScale);
    lists.CurrMaxStr = DecadeText(xMinScale + xNumTicks);
    return lists;
}

bool ExtractLinearXValues(const QString& tickItem, double minimum, TAutoDataProtocol& p)
{
    try {
        // The scale is complete before SetXFields runs, so a conversion error leaves the protocol
        // unchanged.
        SetXFields(LinearScaleFromChoice(tickItem, minimum, false), p);
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

void ExtractLogXValues(
    const QStringList& logList, const QString& minText, const QString& maxText, TAutoDataProtocol& p)
{
    SetXFields(LogScaleFromDecades(logList, minText, maxText), p);
}

bool ExtractYValues(const QString& tickItem, TAutoDataProtocol& p)
{
    AxisScale a;
    try {
        a = ZeroBasedScaleFromChoice(tickItem);
    } catch (const EConvertError&) {
        return false;
    }
    p.YNumTicks = a.NumTicks;
    p.YTickIncr = a.TickIncr;
    p.YTickScale = a.TickScale;
    p.YMinorTicks = a.MinorTicks;
    p.YNumDigits = a.NumDigits;
    p.YDecPlaces = a.DecPlaces;
    return true;
}

void ClearADPX(TAutoDataProtocol& p)
{
    SetXFields(AxisScale {}, p);
}

QString StoredXTickItem(const TAutoDataProtocol& p)
{
    // The interval is put together from its two stored parts: 2.5 with scale -1 is shown as 0.25.
    return TickItemText(p.XNumTicks, p.XTickIncr * PowerOfTen(p.XTickScale), 14);
}

QString StoredYTickItem(const TAutoDataProtocol& p)
{
    return TickItemText(p.YNumTicks, p.YTickIncr * PowerOfTen(p.YTickScale), 16);
}

bool IsPartialNumber(const QString& text)
{
    const QString sep(DecimalSeparator());
    return text.isEmpty() || text == sep || text == QStringLiteral("-") || text == QStringLiteral("-") + sep;
}

double ExponentExitValue(const QString& text)
{
    // Only the exact text "0" gives 1 here; "0.0" is read as a number and ends as 0.25 below.
    if (text == QStringLiteral("0"))
        return 1;
    double k = 0;
    if (!TryStrToFloat(text, k))
        return 1;
    if (k <= -10)
        return -10;
    if (k > 10)
        return 10;
    // Small values keep their sign: -0.1 becomes -0.25, and 0.1 becomes 0.25.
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
    // The save box ticked by the rule above does not call for a plot, so that default alone leaves
    // the plot choices empty.
    if ((c.Bitmaps || c.Metafiles || c.Print) && !c.CVPlot && !c.SDPlot && !c.VarPlot)
        c.CVPlot = true;
}

// The letter V means saving here but the variance plot in GraphSpecsText, so the two strings must
// not be exchanged.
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
    // Letters are looked up wherever they stand, so their order does not matter and unknown ones
    // are ignored. ApplyOutputDefaults is not applied: an empty string shows nothing ticked.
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
