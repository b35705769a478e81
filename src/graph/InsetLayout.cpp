/*
 * Sizes and places an inset plot inside its base plot and picks the hatch spacings of the two.
 * LayoutInsetGraph drives the work: it measures the inset with temporarily raised template sizes,
 * then the base plot, and last calls GetInsetParams, which turns the stored position into limits
 * and pixel offsets. That order matters, because GetInsetParams reads InsetWidth, InsetHeight and
 * the shared plot scales as they stand. An inset reaching above the plot adds its overhang to the
 * graph height.
 */
#include "graph/InsetLayout.h"

#include "datafiles/FileState.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

int InsetWidth = 0, InsetHeight = 0, InsetLeftOffset = 0, InsetBottomOffset = 0;
double InsetXLeftLimit = 0, InsetXRightLimit = 0, InsetYBottomLimit = 0, InsetYTopLimit = 0, InsetX = 0,
       InsetY = 0;
qel::PerFunction<bool> InsetHasData, InsetDataShown;
qel::PerFunction<int> InsetBandLevel;
int InsetDrawnCount = 0, InsetDataCount = 0, InsetBandCount = 0, InsetBandLevels = 0;
int BaseHatchSpacing = 4, InsetHatchSpacing = 4;
qel::PerFunction<double> BaseLabelPosX, BaseLabelPosY, BaseLabelXLow, BaseLabelXHigh;
double BaseLabelYLow = 0, BaseLabelYHigh = 0;
qel::OneBasedArray<double, 2> BaseTablePosX, BaseTablePosY, BaseTableXLow, BaseTableXHigh, BaseTableYLow,
    BaseTableYHigh;

namespace {

// One slot, not a stack: a second UseLargerInsetSizes before the restore would save the raised
// sizes as the originals.
struct SavedSizes {
    int Tick = 0, Axis = 0, Label = 0;
    bool Saved = false;
} Saved;

} // namespace

QEL_STATE_RESET(ResetInsetLayoutState, InsetWidth, InsetHeight, InsetLeftOffset, InsetBottomOffset,
    InsetXLeftLimit, InsetXRightLimit, InsetYBottomLimit, InsetYTopLimit, InsetX, InsetY, InsetHasData,
    InsetDataShown, InsetBandLevel, InsetDrawnCount, InsetDataCount, InsetBandCount, InsetBandLevels,
    BaseHatchSpacing, InsetHatchSpacing, BaseLabelPosX, BaseLabelPosY, BaseLabelXLow, BaseLabelXHigh,
    BaseLabelYLow, BaseLabelYHigh, BaseTablePosX, BaseTablePosY, BaseTableXLow, BaseTableXHigh, BaseTableYLow,
    BaseTableYHigh, Saved);

namespace qel {

int StoredInsetCode(int code)
{
    // Below 10 the base digit would be 0, and negative codes stop here too. Code 12 splits into
    // base 1 and inset 2 and passes, while 22 repeats a type and 10 has inset 0, so both become
    // the default.
    if (code < 10 || code / 10 > GraphProfileTypes)
        return DefaultInsetCode;
    const int base = code / 10, inset = code % 10;
    return inset >= 1 && inset <= GraphProfileTypes && inset != base ? code : DefaultInsetCode;
}

namespace {

bool BaseLinearX()
{
    return InsetBaseType() > 3 ? BlowUpLinear : QPLinear;
}

bool BaseLogY()
{
    // Base types other than 1 and 2 have a linear y axis whatever the two flags say.
    const int b = InsetBaseType();
    return (b == 1 && !QPVarLinear) || (b == 2 && !QPSDLinear);
}

// The number as FitNumberToWidth prints it in width characters, read back.
double Fitted(double x, int width)
{
    double v = x;
    // Text that does not read back as a number leaves x unrounded.
    if (!TryStrToFloat(FitNumberToWidth(width, x).trimmed(), v))
        return x;
    return v;
}

double Pow10Checked(double e)
{
    return Checked(std::pow(10.0, e));
}

} // namespace

void UseLargerInsetSizes()
{
    TGraphTemplate& t = WorkingTemplate;
    // Saved before the comparisons below change the template. An inset size of 0 leaves a positive
    // template size in force.
    Saved = { t.TickSize, t.AxisSize, t.LabelSize, true };
    if (QPInsetTickSize >= t.TickSize)
        t.TickSize = QPInsetTickSize;
    if (QPInsetAxisSize >= t.AxisSize)
        t.AxisSize = QPInsetAxisSize;
    if (QPInsetLabelSize >= t.LabelSize)
        t.LabelSize = QPInsetLabelSize;
}

void RestoreTemplateSizes()
{
    // A restore without a matching save does nothing, so a repeated call cannot overwrite later
    // template edits.
    if (!Saved.Saved)
        return;
    TGraphTemplate& t = WorkingTemplate;
    t.TickSize = Saved.Tick;
    t.AxisSize = Saved.Axis;
    t.LabelSize = Saved.Label;
    Saved.Saved = false;
}

void GetInsetParams()
{
    const bool linearX = BaseLinearX();
    const bool logY = BaseLogY();
    try {
        if (linearX) {
            // Solves the offset formula further down for offsets 0 and PlotWidth - InsetWidth.
            // With XMin 0, XPad 10, XScale 2, PlotWidth 400 and InsetWidth 200 the limits are -5
            // and 95, which give offsets 0 and 200.
            InsetXLeftLimit = XMin - CheckedDiv(XPad, XScale);
            InsetXRightLimit = XMin + CheckedDiv(PlotWidth - InsetWidth - XPad, XScale);
        } else {
            // On a log axis XScale counts pixels per decade, so the same distances become powers
            // of ten times XMin.
            InsetXLeftLimit = XMin * Pow10Checked(-CheckedDiv(XPad, XScale));
            InsetXRightLimit = XMin * Pow10Checked(CheckedDiv(PlotWidth - InsetWidth - XPad, XScale));
        }
    } catch (const EMathError&) {
        InsetXLeftLimit = InsetXRightLimit = XMin;
    }
    // An inset wider than the plot would put the right limit below the left, and std::clamp needs
    // ordered bounds.
    InsetXRightLimit = std::max(InsetXRightLimit, InsetXLeftLimit);
    // Lets the inset rise a quarter of the plot height above the plot. PlotHeight 400, InsetHeight
    // 200 and YPad 10 give 290; on a linear axis from 0 that is offset 300 and an overhang of 100.
    const double room = 1.25 * PlotHeight - InsetHeight - YPad;
    try {
        if (logY) {
            InsetYBottomLimit = YMin * Pow10Checked(-CheckedDiv(YPad, YScale));
            InsetYTopLimit = YMin * Pow10Checked(CheckedDiv(room, YScale));
        } else {
            InsetYBottomLimit = 0;
            InsetYTopLimit = CheckedDiv(room, YScale);
        }
    } catch (const EMathError&) {
        InsetYBottomLimit = InsetYTopLimit = 0;
    }
    InsetYBottomLimit = std::max(0.0, InsetYBottomLimit);
    InsetYTopLimit = std::max(0.0, InsetYTopLimit);
    InsetXLeftLimit = Fitted(InsetXLeftLimit, 8);
    InsetXRightLimit = Fitted(InsetXRightLimit, 8);
    InsetYBottomLimit = Fitted(InsetYBottomLimit, 16);
    InsetYTopLimit = Fitted(InsetYTopLimit, 16);

    InsetX = QPInsetX;
    // A stored position below -1000 asks for automatic placement: the right limit for base type 3,
    // otherwise a twentieth of the plot width from the left edge.
    if (InsetX < -1000.0) {
        if (InsetBaseType() == 3) {
            InsetX = InsetXRightLimit;
        } else {
            try {
                InsetX = linearX ? XMin - CheckedDiv(XPad - PlotWidth / 20, XScale)
                                 : XMin * Pow10Checked(CheckedDiv(PlotWidth / 20 - XPad, XScale));
            } catch (const EMathError&) {
                InsetX = 0;
            }
        }
    }
    // Clamped after the rounding, so the position stays within limits that were rounded to the
    // same width.
    InsetX = std::clamp(Fitted(InsetX, 8), InsetXLeftLimit, InsetXRightLimit);
    try {
        InsetLeftOffset = linearX
            ? CheckedRound((InsetX - XMin) * XScale) + XPad
            : CheckedRound(CheckedLn(CheckedDiv(InsetX, XMin)) / std::log(10.0) * XScale + XPad);
    } catch (const EMathError&) {
        InsetLeftOffset = 0;
    }
    InsetLeftOffset = std::max(0, InsetLeftOffset);

    InsetY = QPInsetY < -1000.0 ? InsetYTopLimit : QPInsetY;
    InsetY = Fitted(std::clamp(InsetY, InsetYBottomLimit, InsetYTopLimit), 16);
    try {
        InsetBottomOffset = logY
            ? CheckedRound(CheckedLn(CheckedDiv(InsetY, YMin)) / std::log(10.0) * YScale + YPad)
            : CheckedRound((InsetY - YMin) * YScale) + YPad;
    } catch (const EMathError&) {
        InsetBottomOffset = YPad;
    }
}

InsetGraphLayout LayoutInsetGraph(
    const InsetMeasureFactory& measure, int GWid, int MaxH, int BaseScale, int InsetScale)
{
    InsetGraphLayout l;
    l.BaseScale = BaseScale;
    l.InsetScale = InsetScale;
    // The second pass runs when the first graph is taller than MaxH, and its result stands even if
    // it is still too tall.
    for (int pass = 0; pass < 2; ++pass) {
        l.GWid = GWid;
        // A width of 700 with size 50 gives an inset of 350 pixels at 50 per inch; size 10 counts
        // as 45 and gives 315.
        InsetWidth = std::clamp(QPInsetSize, 45, 65) * GWid / 100;
        UseLargerInsetSizes();
        try {
            l.InsetPPI = static_cast<int>(::Round(InsetWidth / 7.0));
            ProfileGraphType = InsetPlotType();
            InsetHeight = GetInsetGraphHeight(
                *measure(l.InsetPPI, InsetScale), l.InsetPPI, InsetScale, InsetWidth, true);
        } catch (...) {
            // The raised sizes and the inset type must not outlive a failed measurement.
            RestoreTemplateSizes();
            ProfileGraphType = InsetBaseType();
            throw;
        }
        RestoreTemplateSizes();
        l.BasePPI = static_cast<int>(::Round(GWid / 7.0));
        ProfileGraphType = InsetBaseType();
        l.GHgt = GetInsetGraphHeight(*measure(l.BasePPI, BaseScale), l.BasePPI, BaseScale, GWid, false);
        GetInsetParams();
        l.InsetExt = std::max(0, InsetBottomOffset + InsetHeight - PlotHeight);
        l.GHgt += l.InsetExt;
        if (pass > 0 || MaxH <= 0 || l.GHgt <= MaxH || l.GHgt <= 0)
            break;
        // Width 800 and height 750 under a limit of 600 give 640 for the second pass.
        GWid = GWid * MaxH / l.GHgt;
    }
    return l;
}

int InsetPrintFontScale(int size, int insetSize, int dx, int dy)
{
    const double share = double(size) * std::clamp(insetSize, 45, 65);
    // Size 100 with inset size 50 gives 50 at equal resolutions and 25 at 300 x 600; dy of 0 or
    // less drops the ratio.
    return static_cast<int>(::Round(dy > 0 ? share * dx / (double(dy) * 100.0) : share / 100.0));
}

void InsetHatchSpacings(InsetOutputMedium medium, bool standardize, int baseLevels, int insetLevels,
    int shadingOffset, int minShadingSpacing, int& baseSpacing, int& insetSpacing)
{
    // Both plots start at shadingOffset, and the one with fewer levels may then get another
    // spacing.
    baseSpacing = insetSpacing = shadingOffset;
    if (!standardize || baseLevels <= 0 || insetLevels <= 0 || baseLevels == insetLevels
        || minShadingSpacing <= 0)
        return;
    const int m = std::min(baseLevels, insetLevels);
    int& smaller = insetLevels < baseLevels ? insetSpacing : baseSpacing;
    const auto scaled = [&] {
        // Rounded up to an even spacing: 3 levels, offset 12 and minimum 8 give 9, so 10.
        int v = static_cast<int>(::Round(2.0 * m * shadingOffset / minShadingSpacing));
        if (v % 2 != 0)
            ++v;
        return v;
    };
    if (medium == InsetOutputMedium::Bitmap) {
        if (shadingOffset == minShadingSpacing)
            smaller = 2 * m;
        else if (shadingOffset > minShadingSpacing)
            smaller = std::min(scaled(), shadingOffset);
        return;
    }
    if (minShadingSpacing < 8)
        return;
    if (shadingOffset == minShadingSpacing) {
        // Up to 4 levels keep the floor of 8, and 6 levels give 12.
        smaller = m <= 4 ? 8 : 2 * m;
    } else if (shadingOffset > minShadingSpacing) {
        const int v = scaled();
        smaller = v < 8 ? 8 : std::min(v, shadingOffset);
    }
}

} // namespace qel
