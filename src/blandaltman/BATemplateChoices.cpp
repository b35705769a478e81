/*
 * Tells whether changed template values would alter the plot as it is now shown, and moves the
 * dialog's values to and from a template. BATemplateChanged sets two templates against each other,
 * BATemplateChoicesChanged sets the dialog's values against one template, and both skip texts and
 * settings the view hides. The field table binds each BATemplateText index to a template member,
 * so that loading, comparing, storing and checking the texts run in one order.
 */
#include "blandaltman/BATemplateChoices.h"
#include "settings/StoredTextCheck.h"
#include "templates/TemplateCommands.h"

namespace qel {

// Type 2 has its own label only without back-transformation; back-transformed, it shares the raw
// label with type 0.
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
    // Mono is compared first, so past that test both templates agree on it and w alone can decide
    // whether the title and label colours count.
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
    // Drawing order shows only where symbols and lines differ in colour; with GraphColor equal to
    // BADataColor an overlap looks the same either way.
    if (w.BADataOnTop != s.BADataOnTop && colour && !view.NoPairShown && w.GraphColor != w.BADataColor)
        return true;
    if (w.LineWid != s.LineWid || w.MajorLen != s.MajorLen)
        return true;
    if ((view.XMinorTicks || view.YMinorTicks) && w.MinorLen != s.MinorLen)
        return true;
    // The resolved characters are compared, not the codes, so two codes that give the same
    // character count as no change.
    if (TemplateDecimalChar(decimalFrom.DecSep, view.SystemDecimalChar) != view.GraphDecimalChar)
        return true;
    if (w.Aspect != s.Aspect || w.BALineWid != s.BALineWid || w.BARefStyle != s.BARefStyle)
        return true;
    if (view.ShowTitle && w.BATitle != s.BATitle)
        return true;
    // The labels of the other difference types may differ without a redraw.
    if (w.BAXLabel != s.BAXLabel || BAYLabelOf(w, view) != BAYLabelOf(s, view))
        return true;
    return limitLabels
        && (w.BAUpperLabel != s.BAUpperLabel || w.BAMeanLabel != s.BAMeanLabel
            || w.BALowerLabel != s.BALowerLabel);
}

// Entries must stand in the order of BATemplateText, which indexes them, and each caption must end
// in its colon, which BATemplateTextsMessage cuts off.
const std::array<BATemplateTextField, BATemplateTextCount>& BATemplateTextFields()
{
    static const std::array<BATemplateTextField, BATemplateTextCount> fields { {
        { "Title:", "Bland-Altman analysis (N = @)", 60, &TGraphTemplate::BATitle },
        { "X-Axis Label:", "Mean of Method A and Method B", 30, &TGraphTemplate::BAXLabel },
        { "Raw Differences Y-Axis Label:", "Method A - Method B", 30, &TGraphTemplate::BAYRaw },
        { "Differences Normalised by Mean Y-Axis Label:", "(Method A - Method B)/Mean (%)", 30,
            &TGraphTemplate::BAYMean },
        { "Differences Normalised by Predicted SD Y-Axis Label:", "(Method A - Method B)/SD", 30,
            &TGraphTemplate::BAYSD },
        { "Upper:", "+1.96*SD", 10, &TGraphTemplate::BAUpperLabel },
        { "Mean:", "Mean", 10, &TGraphTemplate::BAMeanLabel },
        { "Lower:", "-1.96*SD", 10, &TGraphTemplate::BALowerLabel },
    } };
    return fields;
}

BATemplateChoices BATemplateChoicesOf(const TGraphTemplate& t)
{
    BATemplateChoices c;
    c.DataOnTop = t.BADataOnTop;
    c.LineWid = t.LineWid;
    c.DecSep = TemplateDecSepCode(t.DecSep);
    c.Aspect = t.Aspect;
    c.MajorLen = t.MajorLen;
    c.MinorLen = t.MinorLen;
    c.BALineWid = t.BALineWid;
    c.RefStyle = t.BARefStyle;
    for (int i = 0; i < BATemplateTextCount; ++i)
        c.Texts[std::size_t(i)] = t.*(BATemplateTextFields()[std::size_t(i)].Field);
    return c;
}

bool BATemplateChoicesChanged(const BATemplateChoices& c, const TGraphTemplate& t, const BATemplateView& view)
{
    // Here only the order can differ, since colours and Mono are already in t.
    if (!t.Mono && t.BADataColor != t.GraphColor && c.DataOnTop != t.BADataOnTop)
        return true;
    if (c.LineWid != t.LineWid
        || TemplateDecimalChar(c.DecSep, view.SystemDecimalChar) != view.GraphDecimalChar)
        return true;
    if (c.Aspect != t.Aspect || c.MajorLen != t.MajorLen)
        return true;
    if ((view.XMinorTicks || view.YMinorTicks) && c.MinorLen != t.MinorLen)
        return true;
    if (c.BALineWid != t.BALineWid || c.RefStyle != t.BARefStyle)
        return true;
    // WriteBATemplateChoices stores trimmed texts, so the comparison trims too: an edit holding "
    // Mean " equals a stored "Mean".
    const auto text = [&c](BATemplateText i) { return c.Texts[std::size_t(i)].trimmed(); };
    if (view.ShowTitle && text(BATextTitle) != t.BATitle)
        return true;
    if (text(BATextX) != t.BAXLabel)
        return true;
    // The same choice as BAYLabelOf, made as an index so that the edit and the template member
    // come from one value.
    const BATemplateText y = view.GraphType == 1     ? BATextYMean
        : view.GraphType == 2 && !view.BackTransform ? BATextYSD
                                                     : BATextYRaw;
    if (text(y) != t.*(BATemplateTextFields()[std::size_t(y)].Field))
        return true;
    return view.GraphType != 2 && view.ShowLabels
        && (text(BATextUpper) != t.BAUpperLabel || text(BATextMean) != t.BAMeanLabel
            || text(BATextLower) != t.BALowerLabel);
}

void WriteBATemplateChoices(const BATemplateChoices& c, TGraphTemplate& t)
{
    t.BADataOnTop = c.DataOnTop;
    t.LineWid = c.LineWid;
    t.DecSep = c.DecSep;
    t.Aspect = c.Aspect;
    t.MajorLen = c.MajorLen;
    t.MinorLen = c.MinorLen;
    t.BALineWid = c.BALineWid;
    t.BARefStyle = c.RefStyle;
    // Texts of hidden labels are written as well, although BATemplateChoicesChanged ignores them.
    for (int i = 0; i < BATemplateTextCount; ++i)
        t.*(BATemplateTextFields()[std::size_t(i)].Field) = c.Texts[std::size_t(i)].trimmed();
}

QString BATemplateTextsMessage(const BATemplateChoices& c)
{
    for (int i = 0; i < BATemplateTextCount; ++i) {
        QString caption = QString::fromLatin1(BATemplateTextFields()[std::size_t(i)].Caption);
        // Caption "Title:" becomes "The Title" in the message.
        caption.chop(1);
        const QString m = StoredTextMessage(c.Texts[std::size_t(i)], QStringLiteral("The ") + caption);
        if (!m.isEmpty())
            return m;
    }
    return {};
}

} // namespace qel
