/*
 * Decides whether a switch from one template to another would show in the plot now displayed, so
 * that a redraw can be left out when it would not. TemplateGraphChanged first compares what
 * affects every plot type, then hands each displayed panel to PanelDiffers, which looks at a
 * title, label, line style or tick length only when the settings show it. Colours come last, in
 * ColourUseDiffers, which compares how elements end up looking rather than the raw flags.
 */
#include "quickplot/QuickPlotTemplate.h"

namespace qel {

namespace {

struct PanelShows {
    bool Data = false, Curve = true, Band = false;
};

PanelShows Shows(const TQPSettings& S, int type, bool inset, const QPShownFlags& f)
{
    // Range and availability flags count only for CV panels; variance and SD panels go by the
    // settings alone.
    if (type == 1)
        return { S.QPVarData, true, S.QPVarCI };
    if (type == 2)
        return { S.QPSDData, true, S.QPSDCI };
    if (inset)
        return { S.QPCVData && f.InsetDataInRange, f.InsetCurveInRange, S.QPCVCI && f.InsetCIAvailable };
    return { S.QPCVData && f.DataInRange, f.CurveInRange, S.QPCVCI && f.CIAvailable };
}

bool ColourUseDiffers(const QPTemplateState& o, const QPTemplateState& n, const PanelShows& s, bool mono)
{
    if (mono)
        return false;
    // An element counts as coloured only if the function colour also differs from the graph
    // colour; otherwise its flag has no visible effect.
    const auto coloured = [](const QPTemplateState& st, bool shown, bool flag) {
        return shown && flag && st.VFColor != st.T.GraphColor;
    };
    const bool od = coloured(o, s.Data, o.T.DataColors), nd = coloured(n, s.Data, n.T.DataColors);
    const bool oc = coloured(o, s.Curve, o.T.VFColors), nc = coloured(n, s.Curve, n.T.VFColors);
    const bool ob = coloured(o, s.Band, o.T.CIColors), nb = coloured(n, s.Band, n.T.CIColors);
    if (od != nd || oc != nc || ob != nb)
        return true;
    // From here both templates colour the same elements, so the function colour matters only if
    // there is at least one.
    if ((nd || nc || nb) && o.VFColor != n.VFColor)
        return true;
    if (!s.Data)
        return false;
    // Drawing order shows only where data meets an element of the other colour. With data coloured
    // and the curve not, it does; with data, curve and band all coloured, it does not.
    const bool otherUncoloured = (s.Curve && !nc) || (s.Band && !nb);
    const bool otherColoured = (s.Curve && nc) || (s.Band && nb);
    const bool layering = (nd && otherUncoloured) || (!nd && otherColoured);
    return layering && o.T.DataOnTop != n.T.DataOnTop;
}

bool MinorTicksOn(const TQPSettings& S, int type)
{
    if (type == 1)
        return S.QPVarMinorX || S.QPVarMinorY;
    if (type == 2)
        return S.QPSDMinorX || S.QPSDMinorY;
    return S.QPCVMinorX || S.QPCVMinorY;
}

bool PanelDiffers(const QPTemplateState& o, const QPTemplateState& n, const TQPSettings& S, int type,
    bool inset, const QPShownFlags& f, bool mono)
{
    const TGraphTemplate& a = o.T;
    const TGraphTemplate& b = n.T;
    const bool title = type == 1 ? S.QPVarPlotTitle : type == 2 ? S.QPSDPlotTitle : S.QPCVPlotTitle;
    const bool label = type == 1 ? S.QPVarPlotLabel : type == 2 ? S.QPSDPlotLabel : S.QPCVPlotLabel;
    // The title is compared for the base panel only.
    if (!inset && title
        && ((!mono && a.TitleColor != b.TitleColor) || a.TitleFont != b.TitleFont
            || a.TitleStyle != b.TitleStyle || a.TitleSize != b.TitleSize))
        return true;
    if (label
        && ((!mono && a.LabelColor != b.LabelColor) || a.LabelFont != b.LabelFont
            || a.LabelStyle != b.LabelStyle || a.LabelSize != b.LabelSize))
        return true;
    // UnusedInt1 holds the index of the reference line style.
    if (type == 3 && (S.QPRefLine || S.QPRangeLines) && a.UnusedInt1 != b.UnusedInt1)
        return true;
    if (MinorTicksOn(S, type) && a.MinorLen != b.MinorLen)
        return true;
    const QString& ya = type == 1 ? a.VarYLabel : type == 2 ? a.SDYLabel : a.CVYLabel;
    const QString& yb = type == 1 ? b.VarYLabel : type == 2 ? b.SDYLabel : b.CVYLabel;
    if (ya != yb)
        return true;
    return ColourUseDiffers(o, n, Shows(S, type, inset, f), mono);
}

} // namespace

bool TemplateGraphChanged(const QPTemplateState& Old, const QPTemplateState& New, const TQPSettings& S,
    int GraphType, const QPShownFlags& Shown, bool Mono, QChar DecimalChar, QChar SystemSep)
{
    const TGraphTemplate& a = Old.T;
    const TGraphTemplate& b = New.T;
    if (a.BGColor != b.BGColor || a.GraphColor != b.GraphColor || a.TickFont != b.TickFont
        || a.AxisFont != b.AxisFont || a.TickStyle != b.TickStyle || a.AxisStyle != b.AxisStyle
        || a.TickSize != b.TickSize || a.AxisSize != b.AxisSize || a.LineWid != b.LineWid
        || a.MajorLen != b.MajorLen)
        return true;
    // The new separator is checked against the sign last drawn, not against the old template's
    // code: going from "S" to "P" changes nothing when the system already uses a point.
    const QString& d = b.DecSep;
    if ((d == QLatin1String("S") && SystemSep != DecimalChar)
        || (d == QLatin1String("P") && DecimalChar != QLatin1Char('.'))
        || (d == QLatin1String("C") && DecimalChar != QLatin1Char(',')))
        return true;
    if (a.Aspect != b.Aspect || a.VFWid != b.VFWid || a.Mono != b.Mono)
        return true;
    if (GraphType >= 1 && GraphType <= 3)
        return PanelDiffers(Old, New, S, GraphType, false, Shown, Mono);
    // 32 gives base 3 and inset 2; a digit outside 1 to 3 adds no comparison.
    const int base = S.QPInset / 10, inset = S.QPInset % 10;
    return (base >= 1 && base <= 3 && PanelDiffers(Old, New, S, base, false, Shown, Mono))
        || (inset >= 1 && inset <= 3 && PanelDiffers(Old, New, S, inset, true, Shown, Mono));
}

} // namespace qel
