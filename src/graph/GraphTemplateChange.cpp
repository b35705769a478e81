/*
 * Decides whether exchanging one graph template for another would alter the graph as it is now
 * drawn, and copies template fields. TemplateGraphChanged goes from settings that affect any
 * drawing to those that count only for elements present, and returns true at the first difference.
 * PlotTypeCheck reduces the drawing counts to a Shown, from which ColourCheck derives a Coloured
 * for each template. The counts and status flags are globals, so they must describe the current
 * drawing before the call.
 */
#include "graph/GraphTemplateChange.h"

#include "datafiles/FileState.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "settings/ProcGlobals.h"

namespace qel {

namespace {

struct Shown {
    bool Data = false, Curves = false, Bands = false;
};

// Any leaves out Single because Single is set only together with Data; the comparison includes it.
struct Coloured {
    bool Data = false, Curves = false, Bands = false, Single = false;
    bool Any() const { return Data || Curves || Bands; }
    bool operator==(const Coloured&) const = default;
};

Coloured ColouredIn(const TGraphTemplate& t, const Shown& s, bool oneFunction)
{
    // One function drawn in the graph colour looks uncoloured.
    const bool own = !oneFunction || t.Colors[0] != t.GraphColor;
    Coloured c;
    c.Data = s.Data && t.DataColors && own;
    c.Curves = s.Curves && t.VFColors && own;
    c.Bands = s.Bands && t.CIColors && own;
    c.Single = !oneFunction && c.Data && t.SingleData;
    return c;
}

bool ColourCheck(const TGraphTemplate& W, const TGraphTemplate& S, const Shown& s)
{
    // The caller has already returned if Mono differs, so one template speaks for both.
    if (W.Mono)
        return false;
    // The clamp bounds the colour loop; a count of 0 takes the path for several functions and
    // compares no colours.
    const int n = std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);
    const bool one = n == 1;
    const Coloured w = ColouredIn(W, s, one), v = ColouredIn(S, s, one);
    // Past this point w and v are equal, so testing either one is enough.
    if (!(w == v))
        return true;
    if (!one) {
        if (w.Any() || v.Any())
            for (int i = 0; i < n; ++i)
                if (W.Colors[static_cast<std::size_t>(i)] != S.Colors[static_cast<std::size_t>(i)])
                    return true;
        // Drawing order shows only where data can overlap curves or bands.
        return s.Data && (s.Curves || s.Bands) && W.DataOnTop != S.DataOnTop;
    }
    if (v.Any() && W.Colors[0] != S.Colors[0])
        return true;
    // With one function the order shows only between different colours: coloured data over a plain
    // curve counts, but data, curve and band all in Colors[0] do not.
    if (s.Data && W.DataOnTop != S.DataOnTop) {
        const bool othersColoured = (s.Curves && w.Curves) || (s.Bands && w.Bands);
        const bool othersPlain = (s.Curves && !w.Curves) || (s.Bands && !w.Bands);
        if ((w.Data && othersPlain) || (!w.Data && othersColoured))
            return true;
    }
    return false;
}

// Types 1 and 4, and any unknown type, give the variance label.
const QString& YLabelOf(const TGraphTemplate& t, int type)
{
    if (type == 2 || type == 5)
        return t.SDYLabel;
    if (type == 3)
        return t.CVYLabel;
    return t.VarYLabel;
}

bool PlotTypeCheck(const TGraphTemplate& W, const TGraphTemplate& S, int t, int drawn, int data, int bands)
{
    if ((TypeMinorXFlag(t) || TypeMinorYFlag(t)) && W.MinorLen != S.MinorLen)
        return true;
    // Despite its name, UnusedInt1 matters here, but only for a CV profile with reference or range
    // lines.
    if (t == 3 && (QPRefLine || QPRangeLines) && W.UnusedInt1 != S.UnusedInt1)
        return true;
    if (YLabelOf(W, t) != YLabelOf(S, t))
        return true;
    const Shown s { GraphRawData && TypeDataFlag(t) && data > 0, drawn > 0, TypeBandFlag(t) && bands > 0 };
    return ColourCheck(W, S, s);
}

bool TextElementChanged(bool colourShown, bool colour, const QString& fw, const QString& fs,
    const TFontStyles& sw, const TFontStyles& ss, int zw, int zs)
{
    return (colourShown && colour) || fw != fs || sw != ss || zw != zs;
}

} // namespace

bool TemplateGraphChanged(const TGraphTemplate& W, const TGraphTemplate& S, int Index, QChar systemSeparator)
{
    if (W.BGColor != S.BGColor || W.GraphColor != S.GraphColor || W.TickFont != S.TickFont
        || W.AxisFont != S.AxisFont || W.TickStyle != S.TickStyle || W.AxisStyle != S.AxisStyle
        || W.TickSize != S.TickSize || W.AxisSize != S.AxisSize || W.LineWid != S.LineWid
        || W.MajorLen != S.MajorLen)
        return true;
    if (Index == 1 || Index == 2) {
        // The setting is resolved and compared with the separator in force, not with the other
        // template's letter. With a comma in force and a comma as system separator, both "S" and
        // "C" mean no change.
        const QString& D = Index == 1 ? S.DecSep : W.DecSep;
        if ((D == QLatin1String("S") && GraphDecimalSeparator != systemSeparator)
            || (D == QLatin1String("P") && GraphDecimalSeparator != QLatin1Char('.'))
            || (D == QLatin1String("C") && GraphDecimalSeparator != QLatin1Char(',')))
            return true;
    }
    if (W.Aspect != S.Aspect || (BaseDrawnCount > 0 && W.VFWid != S.VFWid)
        || (GraphType == 6 && InsetDrawnCount > 0 && W.VFWid != S.VFWid))
        return true;
    if (W.Mono != S.Mono)
        return true;
    const bool colours = !W.Mono;
    if (TitleStatus
        && TextElementChanged(colours, W.TitleColor != S.TitleColor, W.TitleFont, S.TitleFont, W.TitleStyle,
            S.TitleStyle, W.TitleSize, S.TitleSize))
        return true;
    if (LabelStatus
        && TextElementChanged(colours, W.LabelColor != S.LabelColor, W.LabelFont, S.LabelFont, W.LabelStyle,
            S.LabelStyle, W.LabelSize, S.LabelSize))
        return true;
    // IDs have their own colour but share font, style and size with the labels.
    if (IDStatus
        && TextElementChanged(colours, W.IDColor != S.IDColor, W.LabelFont, S.LabelFont, W.LabelStyle,
            S.LabelStyle, W.LabelSize, S.LabelSize))
        return true;
    if (GraphType >= 1 && GraphType <= 5)
        return PlotTypeCheck(W, S, GraphType, BaseDrawnCount, BaseDataCount, BaseBandCount);
    if (GraphType == 6) {
        // QPInset packs two profile types: 14 gives base type 1 and inset type 4.
        if (PlotTypeCheck(W, S, QPInset / 10, BaseDrawnCount, BaseDataCount, BaseBandCount))
            return true;
        return PlotTypeCheck(W, S, QPInset % 10, InsetDrawnCount, InsetDataCount, InsetBandCount);
    }
    return false;
}

// Fields not listed keep their value in the target. The list includes Version, Description and the
// Hist fields, which TemplateGraphChanged does not compare, so its false result does not mean that
// two templates are equal.
void CopyTemplateViewFields(const TGraphTemplate& f, TGraphTemplate& t)
{
    t.Version = f.Version;
    t.BGColor = f.BGColor;
    t.GraphColor = f.GraphColor;
    t.TitleColor = f.TitleColor;
    t.LabelColor = f.LabelColor;
    t.IDColor = f.IDColor;
    t.HistDataColor = f.HistDataColor;
    t.Colors = f.Colors;
    t.Description = f.Description;
    t.TickFont = f.TickFont;
    t.AxisFont = f.AxisFont;
    t.TitleFont = f.TitleFont;
    t.LabelFont = f.LabelFont;
    t.DecSep = f.DecSep;
    t.VarYLabel = f.VarYLabel;
    t.SDYLabel = f.SDYLabel;
    t.CVYLabel = f.CVYLabel;
    t.HistYLabel = f.HistYLabel;
    t.HistSetIDStr = f.HistSetIDStr;
    t.HistNStr = f.HistNStr;
    t.HistMinStr = f.HistMinStr;
    t.HistMaxStr = f.HistMaxStr;
    t.HistMeanStr = f.HistMeanStr;
    t.HistSDStr = f.HistSDStr;
    t.HistCVStr = f.HistCVStr;
    t.TickStyle = f.TickStyle;
    t.AxisStyle = f.AxisStyle;
    t.TitleStyle = f.TitleStyle;
    t.LabelStyle = f.LabelStyle;
    t.TickSize = f.TickSize;
    t.AxisSize = f.AxisSize;
    t.TitleSize = f.TitleSize;
    t.LabelSize = f.LabelSize;
    t.LineWid = f.LineWid;
    t.UnusedInt1 = f.UnusedInt1;
    t.VFWid = f.VFWid;
    t.MajorLen = f.MajorLen;
    t.MinorLen = f.MinorLen;
    t.Aspect = f.Aspect;
    t.Mono = f.Mono;
    t.DataColors = f.DataColors;
    t.VFColors = f.VFColors;
    t.CIColors = f.CIColors;
    t.DataOnTop = f.DataOnTop;
    t.SingleData = f.SingleData;
}

} // namespace qel
