#include "blandaltman/BATemplateChoices.h"
#include "templates/TemplateCommands.h"

namespace qel {

const QString& BAYLabelOf(const TGraphTemplate& t, const BATemplateView& view)
{
    if (view.GraphType == 1)
        return t.BAYMean;
    if (view.GraphType == 2 && !view.BackTransform)
        return t.BAYSD;
    return t.BAYRaw;
}

bool BATemplateChanged(const TGraphTemplate& w, const TGraphTemplate& s, const TGraphTemplate& decimalFrom,
    const BATemplateView& view)
{
    const bool colour = !w.Mono;
    if (w.Mono != s.Mono || w.BGColor != s.BGColor || w.GraphColor != s.GraphColor)
        return true;
    if (w.TickFont != s.TickFont || w.AxisFont != s.AxisFont || w.TickStyle != s.TickStyle
        || w.AxisStyle != s.AxisStyle || w.TickSize != s.TickSize || w.AxisSize != s.AxisSize)
        return true;
    if (view.ShowTitle
        && ((colour && w.TitleColor != s.TitleColor) || w.TitleFont != s.TitleFont
            || w.TitleStyle != s.TitleStyle || w.TitleSize != s.TitleSize))
        return true;
    const bool limitLabels = view.GraphType != 2 && view.ShowLabels;
    if (limitLabels
        && ((colour && w.LabelColor != s.LabelColor) || w.LabelFont != s.LabelFont
            || w.LabelStyle != s.LabelStyle || w.LabelSize != s.LabelSize))
        return true;
    if (!view.NoPairShown && w.BADataColor != s.BADataColor)
        return true;
    if (view.ShowRegression && w.BARegColor != s.BARegColor)
        return true;
    if (w.BADataOnTop != s.BADataOnTop && colour && !view.NoPairShown && w.GraphColor != w.BADataColor)
        return true;
    if (w.LineWid != s.LineWid || w.MajorLen != s.MajorLen)
        return true;
    if ((view.XMinorTicks || view.YMinorTicks) && w.MinorLen != s.MinorLen)
        return true;
    if (TemplateDecimalChar(decimalFrom.DecSep, view.SystemDecimalChar) != view.GraphDecimalChar)
        return true;
    if (w.Aspect != s.Aspect || w.BALineWid != s.BALineWid || w.BARefStyle != s.BARefStyle)
        return true;
    if (view.ShowTitle && w.BATitle != s.BATitle)
        return true;
    if (w.BAXLabel != s.BAXLabel || BAYLabelOf(w, view) != BAYLabelOf(s, view))
        return true;
    return limitLabels
        && (w.BAUpperLabel != s.BAUpperLabel || w.BAMeanLabel != s.BAMeanLabel
            || w.BALowerLabel != s.BALowerLabel);
}

} // namespace qel
