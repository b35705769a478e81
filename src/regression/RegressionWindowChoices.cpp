/*
 * Compares two regression templates in the values that matter to the plot on display.
 * RegTemplateGraphChanged tests the values shared by the plot kinds first, then the decimal sign
 * and the title, and then branches on RegGraphKind. The helpers consult the window state to pass
 * over what is not shown. That state must still describe the last drawing, since its axis maxima
 * and decimal sign take part in the test.
 */
#include "regression/RegressionWindowChoices.h"

#include "regression/RegressionPlotLayout.h"
#include "settings/ProcGlobals.h"

#include <cmath>

namespace qel {

namespace {

// The caller passes colours as false for a monochrome template, so a different title colour is
// then ignored; font, style and size count either way.
bool TitleDiffers(const TGraphTemplate& a, const TGraphTemplate& b, bool colours)
{
    return (colours && a.TitleColor != b.TitleColor) || a.TitleFont != b.TitleFont
        || a.TitleStyle != b.TitleStyle || a.TitleSize != b.TitleSize;
}

bool LabelFontDiffers(const TGraphTemplate& a, const TGraphTemplate& b)
{
    return a.LabelFont != b.LabelFont || a.LabelStyle != b.LabelStyle || a.LabelSize != b.LabelSize;
}

// With "C" and a plot last drawn with a point the answer is true, with "P" and the same plot
// false. A setting other than the three letters counts as no change.
bool DecimalShows(const QString& DecSep, QChar shown, QChar system)
{
    if (DecSep == QLatin1String("S"))
        return system != shown;
    if (DecSep == QLatin1String("P"))
        return shown != QLatin1Char('.');
    if (DecSep == QLatin1String("C"))
        return shown != QLatin1Char(',');
    return false;
}

// The plot label, the IDs and the ID table of kind k (1 or 2).
bool AnnotationsDiffer(
    RegressionWindowState& S, int k, const TGraphTemplate& a, const TGraphTemplate& b, bool colours)
{
    if (S.ShowLabel(k) && !S.RegLabelText(k).isEmpty())
        return true;
    // The first test covers text in the label colour, the second text in the ID colour. Both use
    // the label font, and neither applies while no line or region is shown.
    const int N = S.NumShown(k), style = S.IDStyle(k);
    if (N > 0 && (style == 1 || (style == 2 && S.ShowIDTable(k)))
        && ((colours && a.LabelColor != b.LabelColor) || LabelFontDiffers(a, b)))
        return true;
    if (N > 0 && S.ShowIDs(k) && (style == 2 || S.ShowIDTable(k))
        && ((colours && a.IDColor != b.IDColor) || LabelFontDiffers(a, b)))
        return true;
    return false;
}

bool LineNamesDiffer(RegressionWindowState& S, const TGraphTemplate& a, const TGraphTemplate& b)
{
    // The order follows the fit numbers, so names[m - 1] belongs to FitChecked[m]; a new name for
    // an unticked fit is passed over.
    QString TGraphTemplate::*const names[] = { &TGraphTemplate::RegOyxStr, &TGraphTemplate::RegOxyStr,
        &TGraphTemplate::RegWyxStr, &TGraphTemplate::RegWxyStr, &TGraphTemplate::RegExyStr };
    for (int m = 1; m <= 5; ++m)
        if (S.FitChecked[m] && a.*names[m - 1] != b.*names[m - 1])
            return true;
    return false;
}

} // namespace

bool RegTemplateGraphChanged(RegressionWindowState& S, const TGraphTemplate& a, const TGraphTemplate& b,
    const QString& DecSep, QChar SystemSep)
{
    if (a.BGColor != b.BGColor || a.GraphColor != b.GraphColor || a.TickFont != b.TickFont
        || a.AxisFont != b.AxisFont || a.TickStyle != b.TickStyle || a.AxisStyle != b.AxisStyle
        || a.TickSize != b.TickSize || a.AxisSize != b.AxisSize || a.LineWid != b.LineWid
        || a.MajorLen != b.MajorLen || a.Mono != b.Mono)
        return true;
    if (DecimalShows(DecSep, S.GraphDecSep, SystemSep))
        return true;
    // A switch of Mono has already returned true, so both templates agree on it here and testing b
    // is enough.
    const bool colours = !b.Mono;
    const int kind = S.RegGraphKind;
    const bool titleOn = TitleShown(S);
    if (titleOn && TitleDiffers(a, b, colours))
        return true;
    if (kind == 1 || kind == 2) {
        if (AnnotationsDiffer(S, kind, a, b, colours))
            return true;
        if ((S.XMinorTicks(kind) || S.YMinorTicks(kind)) && a.MinorLen != b.MinorLen)
            return true;
        if (S.NumShown(kind) > 0 && a.RegLineWid != b.RegLineWid)
            return true;
    }
    if (kind == 1) {
        // With the flag set and both maxima at 10, RegAspect is compared; with maxima of 10 and 12
        // it is Aspect.
        const bool equal = AxisStore[0].Flag && std::fabs(S.RegXMax - S.RegYMax) < 1e-12;
        if (equal ? a.RegAspect != b.RegAspect : a.Aspect != b.Aspect)
            return true;
        // The limits themselves do not count: with L = 10, a line at 4 is visible and one at 10 is
        // not. Horizontal lines are held against the Y maximum, vertical ones against the X
        // maximum.
        const auto visible = [](double v, double L) { return v > 0 && v < L; };
        const bool refs = S.ShowYXLine(1)
            || (S.ShowHRefLines() && (visible(S.HRefPos1(), S.RegYMax) || visible(S.HRefPos2(), S.RegYMax)))
            || (S.ShowVRefLines() && (visible(S.VRefPos1(), S.RegXMax) || visible(S.VRefPos2(), S.RegXMax)));
        if (refs && a.UnusedInt1 != b.UnusedInt1)
            return true;
        if (S.RegNumLines() > 1 && S.ShowIDTable(1) && (S.IDStyle(1) == 1 || S.ShowLabel(1))
            && LineNamesDiffer(S, a, b))
            return true;
        if (colours
            && (a.RegDataColor != b.RegDataColor || a.RegLineColor != b.RegLineColor
                || a.RegCRColor != b.RegCRColor))
            return true;
        return a.RegDataOnTop != b.RegDataOnTop;
    }
    if (kind == 2) {
        if (a.Aspect != b.Aspect || (S.ShowYXLine(2) && a.UnusedInt1 != b.UnusedInt1))
            return true;
        if (S.ShowIDTable(2) && LineNamesDiffer(S, a, b))
            return true;
        if (colours && a.RegCRColor != b.RegCRColor)
            return true;
        return a.RegCRYLabel != b.RegCRYLabel || a.RegCRXLabel != b.RegCRXLabel;
    }
    // Kinds 1 and 2 have returned by now. Raw and scaled residuals share one set of switches; the
    // Q-Q plot has its own.
    const bool qq = kind == 5;
    if ((qq ? S.QQRefLine : S.ResidRefLine) && a.UnusedInt1 != b.UnusedInt1)
        return true;
    const bool minor = qq ? S.QQXMinorTicks || S.QQYMinorTicks : S.ResidXMinorTicks || S.ResidYMinorTicks;
    if (minor && a.MinorLen != b.MinorLen)
        return true;
    if (qq ? a.ResQQAspect != b.ResQQAspect : a.Aspect != b.Aspect)
        return true;
    if (qq) {
        if (a.ResQQTitle != b.ResQQTitle || a.ResQQXLabel != b.ResQQXLabel || a.ResQQYLabel != b.ResQQYLabel)
            return true;
    } else if (a.ResTitle != b.ResTitle || a.ResXLabel != b.ResXLabel
        || (kind == 3 ? a.ResRawYLabel != b.ResRawYLabel : a.ResScalYLabel != b.ResScalYLabel)) {
        return true;
    }
    return colours && a.RegDataColor != b.RegDataColor;
}

} // namespace qel
