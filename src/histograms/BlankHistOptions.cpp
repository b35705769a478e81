/*
 * Turns texts and check-box states into limits, axes and change decisions for the blank histogram,
 * with arguments in, results out and no state kept between calls. A typed range is tested against
 * its limits, split into partition items, and the chosen item is decoded into an axis that falls
 * back to the one in force. The change tests then compare decoded choices with current values, and
 * session choices travel from the per-type option arrays and back through one shared table of line
 * flags.
 */
#include "histograms/BlankHistOptions.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "graphdialogs/TickPartitions.h"
#include "histograms/HistogramAxes.h"
#include "numeric/AxisLayout.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Returns NaN for an unreadable text. NaN compares unequal to everything, so PositionDiffers then
// reports a difference.
double Number(const QString& t)
{
    double v = 0;
    return TryStrToFloat(t.trimmed(), v) ? v : std::nan("");
}

// A position as its edit shows it (X 11, Y 7 characters).
bool PositionDiffers(const QString& text, double drawn, int width)
{
    // The drawn value is fitted to the edit's width and read back before comparing, so digits lost
    // in display do not count as a change.
    return Number(text) != Number(FitNumberToWidth(width, drawn));
}

using Flags = HistTypeOptionArrays::PerType<bool> HistTypeOptionArrays::*;
// The order fixes the meaning of every Lines index: BlankLabelLinePossible treats 0, 4 and 5 as
// the parametric lines, so reordering here must be matched there.
constexpr Flags LineFlags[6] = { &HistTypeOptionArrays::HistLabelID, &HistTypeOptionArrays::HistLabelN,
    &HistTypeOptionArrays::HistLabelMin, &HistTypeOptionArrays::HistLabelMax,
    &HistTypeOptionArrays::HistLabelMean, &HistTypeOptionArrays::HistLabelSD };

} // namespace

BlankXEditLimits BlankAutoXLimits(double AutoXMin, double AutoXMax)
{
    BlankXEditLimits L;
    L.MinHigh = AutoXMin;
    L.MaxLow = AutoXMax;
    return L;
}

BlankXEditLimits BlankManualXLimits(double AutoXMin, double AutoXMax, int ZeroCount)
{
    BlankXEditLimits L;
    // The factor depends on the sign because the limit must move down either way: 10 becomes
    // 9.9999999999, while -10 becomes -10.00000000001. MinHigh mirrors this and moves up. An end
    // of exactly 0 is not relaxed.
    L.MaxLow = AutoXMax * (AutoXMax < 0 ? 1.000000000001 : 0.99999999999);
    L.MinHigh = AutoXMin * (AutoXMin < 0 ? 0.99999999999 : 1.000000000001);
    if (ZeroCount > 0)
        L.MinLow = 0;
    return L;
}

QStringList ValidXTickIntervals(const QString& MinText, const QString& MaxText, const BlankXEditLimits& L)
{
    double m = 0, M = 0;
    if (!TryStrToFloat(MaxText.trimmed(), M) || !TryStrToFloat(MinText.trimmed(), m))
        return {};
    // The tolerance applies on the two sides facing the automatic axis; the outer limits are
    // compared exactly.
    if (M < L.MaxLow - 1e-12 || M > L.MaxHigh || m > L.MinHigh + 1e-12 || m < L.MinLow)
        return {};
    return XRangePartitions(m, M);
}

BlankCountLimits BlankYmaxLimits(const BlankCountAxis& AutoY)
{
    BlankCountLimits L;
    L.Low = AutoY[0] * AutoY[1];
    int n = 0, s = 0, minor = 0;
    // For an automatic axis of 5 x 4 the top is 20, so an axis is scaled for 28 and its own top, n
    // * s, becomes the limit. The minor count is not needed here.
    ScaleCountAxis(int(std::lround(AutoY[0] * 1.4 * AutoY[1])), n, s, minor);
    L.High = n * s;
    return L;
}

QStringList ValidYTickIntervals(const QString& MaxText, const BlankCountLimits& L)
{
    int M = 0;
    if (!TryStrToInt(MaxText.trimmed(), M) || M < L.Low || M > L.High)
        return {};
    return CountPartitions(M);
}

QString BlankXAxisItem(const BlankXAxis& X)
{
    return TickItemText(X[2], X[3] * std::pow(10.0, X[4]));
}

QString BlankCountAxisItem(const BlankCountAxis& Y)
{
    return QString::number(Y[0]) + QStringLiteral(" x ") + QString::number(Y[1]);
}

// Besides an empty item and an unreadable minimum, an item that raises EConvertError while being
// decoded also yields the axis in force, so callers get a usable axis in each of these cases.
BlankXAxis ExtractXValues(const QString& Item, const QString& MinText, const BlankXAxis& InForce)
{
    double m = 0;
    if (Item.isEmpty() || !TryStrToFloat(MinText.trimmed(), m))
        return InForce;
    try {
        return HistXAxisOfItem(Item, m, true);
    } catch (const EConvertError&) {
        return InForce;
    }
}

BlankCountAxis ExtractYValues(const QString& Item, const BlankCountAxis& InForce)
{
    if (Item.isEmpty())
        return InForce;
    try {
        // Throws when the item has no "x" or a side is no integer; the handler below turns that
        // into the axis in force.
        const HistCountItem c = HistCountAxisOfItem(Item);
        return { c.Intervals, c.Step, c.Minor };
    } catch (const EConvertError&) {
        return InForce;
    }
}

double BlankXAxisStart(const BlankXAxis& X)
{
    return X[0] * std::pow(10.0, X[1]);
}

double BlankXAxisSpan(const BlankXAxis& X)
{
    return double(X[2]) * X[3] * std::pow(10.0, X[4]);
}

bool BlankIncompleteNumber(const QString& Text)
{
    const QString t = Text.trimmed();
    const QString sep(DecimalSeparator());
    return t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1String("-") + sep;
}

double BlankXmaxLeft(const QString& Text, bool Open, const BlankXEditLimits& L, double AutoXMax)
{
    double v = 0;
    // A value equal to MaxLow is replaced too. With the manual limits MaxLow lies just below a
    // nonzero automatic end, so typing that end itself is kept.
    if (Open || BlankIncompleteNumber(Text) || !TryStrToFloat(Text.trimmed(), v) || v <= L.MaxLow)
        return AutoXMax;
    return v > L.MaxHigh ? L.MaxHigh : v;
}

double BlankXminLeft(const QString& Text, bool Open, const BlankXEditLimits& L, double AutoXMin)
{
    double v = 0;
    if (Open || BlankIncompleteNumber(Text) || !TryStrToFloat(Text.trimmed(), v))
        return AutoXMin;
    // The two sides differ: a value that is too low stops at MinLow, but one that is too high goes
    // back to the automatic start. With MinLow 0, typing -3 leaves 0.
    if (v <= L.MinLow)
        return L.MinLow;
    return v > L.MinHigh ? AutoXMin : v;
}

// Tests run from the most to the least far-reaching change and stop at the first hit. Each flag is
// raised before its test and lowered after it, so an early return leaves the right one set;
// XChanged and CatChanged are never both true.
bool BlankGraphChanged(const BlankGraphChoices& C, const BlankGraphInForce& F, BlankGraphFlags& G)
{
    G.CatChanged = false;
    G.XChanged = true;
    // Start and span are compared as values, not as mantissa and exponent, so 1 x 10^1 equals 10 x
    // 10^0.
    if (std::fabs(BlankXAxisStart(F.X) - BlankXAxisStart(C.X)) > 1e-12
        || std::fabs(BlankXAxisSpan(F.X) - BlankXAxisSpan(C.X)) > 1e-12)
        return true;
    G.XChanged = false;
    G.CatChanged = true;
    // The bins in force come from NumBins in mode 1 and from BinCount otherwise, whichever way the
    // new count was chosen.
    const int inForce = F.BinMode == 1 ? F.NumBins : F.BinCount;
    if ((C.ValueMode ? C.ListedBins : C.NumBins) != inForce)
        return true;
    G.CatChanged = false;
    // Dividing the same span differently, such as 5 x 2 into 10 x 1, is a change that raises
    // neither the X nor the bin flag.
    if (F.X[2] != C.X[2] || F.YIntervals != C.Y[0] || F.YStep != C.Y[1])
        return true;
    G.LabelTextOpen = false;
    // Positions matter only while labels are shown. An unfinished X position also raises
    // LabelTextOpen; an unfinished Y position just counts as a change.
    if (F.ShowLabels) {
        if (C.XPosEnabled && BlankIncompleteNumber(C.XPosText)) {
            G.LabelTextOpen = true;
            return true;
        }
        if (C.YPosEnabled && BlankIncompleteNumber(C.YPosText))
            return true;
        if (PositionDiffers(C.XPosText, F.DrawnX, 11) || PositionDiffers(C.YPosText, F.DrawnY, 7))
            return true;
    }
    if (F.ShowTitle && C.Title.trimmed() != F.Title)
        return true;
    return C.XMinor != F.XMinorOn || C.YMinor != F.YMinorOn;
}

bool BlankLabelLinePossible(const std::array<bool, 6>& Lines, bool Parametric)
{
    return (Lines[0] && Parametric) || Lines[1] || Lines[2] || Lines[3] || (Lines[4] && Parametric)
        || (Lines[5] && Parametric);
}

BlankSessionChoices BlankSessionOf(const HistTypeOptionArrays& O, int t, bool Parametric)
{
    const std::size_t k = std::size_t(t);
    BlankSessionChoices C;
    C.DataStyle = O.HistColumnStyle[k] == 1 ? 1 : 2;
    C.Shading = O.HistShading[k];
    C.ShowTitle = O.HistShowTitle[k];
    for (std::size_t i = 0; i < 6; ++i)
        C.Lines[i] = (O.*LineFlags[i])[k];
    // LabelsEnabled needs the Lines filled above, and Labels in turn needs LabelsEnabled.
    C.LabelsEnabled = BlankLabelLinePossible(C.Lines, Parametric);
    C.Labels = C.LabelsEnabled && O.HistShowLabels[k];
    return C;
}

bool BlankSessionChanged(const BlankSessionChoices& C, const HistTypeOptionArrays& O, int t)
{
    const std::size_t k = std::size_t(t);
    // Styles are compared as "1 or not 1", matching WriteBlankSession, which stores everything but
    // 1 as 2.
    if ((O.HistColumnStyle[k] == 1) != (C.DataStyle == 1) || C.Shading != O.HistShading[k]
        || C.ShowTitle != O.HistShowTitle[k] || C.Labels != O.HistShowLabels[k])
        return true;
    // Both label switches are equal by now, so with labels off the line boxes cannot alter the
    // drawing and are ignored.
    if (!O.HistShowLabels[k])
        return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (C.Lines[i] != (O.*LineFlags[i])[k])
            return true;
    return false;
}

void WriteBlankSession(const BlankSessionChoices& C, HistTypeOptionArrays& O, int t)
{
    const std::size_t k = std::size_t(t);
    O.HistColumnStyle[k] = C.DataStyle == 1 ? 1 : 2;
    O.HistShading[k] = C.Shading;
    O.HistShowTitle[k] = C.ShowTitle;
    // The line flags are stored even when labels are off, so the selection is still there when
    // labels are turned on again.
    for (std::size_t i = 0; i < 6; ++i)
        (O.*LineFlags[i])[k] = C.Lines[i];
    O.HistShowLabels[k] = C.Labels && C.LabelsEnabled;
}

bool BlankSessionOptionsChanged(const HistTypeOptionArrays& Saved, const HistTypeOptionArrays& Now, int t)
{
    const std::size_t k = std::size_t(t);
    if (Saved.HistColumnStyle[k] != Now.HistColumnStyle[k] || Saved.HistShading[k] != Now.HistShading[k]
        || Saved.HistShowTitle[k] != Now.HistShowTitle[k] || Saved.HistShowLabels[k] != Now.HistShowLabels[k])
        return true;
    // Saved and Now agree on the label switch here, so testing one of them is enough.
    if (!Now.HistShowLabels[k])
        return false;
    for (const Flags f : LineFlags)
        if ((Saved.*f)[k] != (Now.*f)[k])
            return true;
    return false;
}

std::array<unsigned char, 8> BlankShadingRows(int Item)
{
    static constexpr unsigned char rows[3][4]
        = { { 0xEE, 0xDD, 0xBB, 0x77 }, { 0x77, 0xBB, 0xDD, 0xEE }, { 0xEE, 0x55, 0xBB, 0x55 } };
    // Out-of-range items take the nearest pattern: 0 gives item 1 and 9 gives item 3. The four
    // rows are then repeated to fill eight.
    const auto& r = rows[std::clamp(Item, 1, 3) - 1];
    return { r[0], r[1], r[2], r[3], r[0], r[1], r[2], r[3] };
}

bool BlankXLabelChanged(const QString& InForce, const QString& Typed)
{
    return ValidateLabelMarkup(InForce) != ValidateLabelMarkup(Typed);
}

QString BlankXLabelLeft(const QString& Typed, const QString& DataType)
{
    // The fallback is decided after validation, so a text that validates to nothing also becomes
    // the data type.
    const QString v = ValidateLabelMarkup(Typed);
    return v.isEmpty() ? DataType : v;
}

} // namespace qel
