/*
 * Moves the regression settings of a graph template into an editable set of choices and back, and
 * decides whether an edit alters the plot on show. RegTemplateChoicesOf fills the choices,
 * RegTemplateTextsMessage checks their texts and WriteRegTemplateChoices stores them.
 * RegTemplateChanged must run before the write, since it compares the choices with the template's
 * old values. One table of text fields serves all these steps, indexed by RegTemplateText.
 */
#include "regression/RegressionTemplateChoices.h"

#include "settings/StoredTextCheck.h"
#include "templates/TemplateCommands.h"

#include <cmath>

namespace qel {

namespace {

bool FitNamesChanged(const RegTemplateChoices& c, const TGraphTemplate& t, const RegTemplatePlot& p)
{
    const auto& fields = RegTemplateTextFields();
    const auto differs = [&](int fit) {
        // Relies on the five fit names being consecutive in RegTemplateText, in method order.
        const int i = RegTextOLSyx + fit - 1;
        return c.Texts[static_cast<std::size_t>(i)].trimmed() != t.*fields[static_cast<std::size_t>(i)].Field;
    };
    // One line is enough for long IDs to show a fit name, but the ID table needs at least two.
    const bool longIDs = p.N > 0 && p.IDStyle == 1 && p.ShowIDs;
    const bool table = p.N > 1 && p.IDStyle == 2 && p.ShowIDs && p.ShowIDTable;
    if (longIDs || (table && p.CharIDKind < 4)) {
        for (int m = 1; m <= 5; ++m)
            if (p.FitChecked[m] && differs(m))
                return true;
        return false;
    }
    if (table && p.CharIDKind == 4) {
        // IDs of kind 4 are matched line by line, so only fits whose own ID is not blank count.
        // IDLine is 1-based and UserIDs 0-based; value() yields an empty string past the list's
        // end.
        for (int i = 1; i <= std::min(p.N, 5); ++i) {
            const int fit = p.IDLine[i];
            if (!p.UserIDs.value(i - 1).trimmed().isEmpty() && fit >= 1 && fit <= 5 && differs(fit))
                return true;
        }
    }
    return false;
}

bool Differs(const RegTemplateChoices& c, RegTemplateText i, const TGraphTemplate& t)
{
    const auto k = static_cast<std::size_t>(i);
    // Only the choice is trimmed, because texts are stored trimmed: blanks typed around an
    // unchanged text are no change.
    return c.Texts[k].trimmed() != t.*RegTemplateTextFields()[k].Field;
}

bool KindChanged(const RegTemplateChoices& c, const TGraphTemplate& t, const RegTemplatePlot& p)
{
    const bool minor = (p.XMinorTicks || p.YMinorTicks) && c.MinorLen != t.MinorLen;
    // UnusedInt1 is in use despite its name: it holds the reference line style.
    const bool style = p.RefLine && c.RefStyle != t.UnusedInt1;
    switch (p.Kind) {
    case 1: {
        // A common scale counts only when both axes end at the same value: maxima of 10 and 10
        // compare RegAspect, 10 and 12 compare Aspect.
        const bool common = p.CommonScale && std::fabs(p.XMax - p.YMax) <= 1e-12;
        if (common ? c.RegAspect != t.RegAspect : c.Aspect != t.Aspect)
            return true;
        if (minor || (p.N > 0 && c.RegLineWid != t.RegLineWid))
            return true;
        // A reference position counts when it is above 0 and not past the axis end; the tolerance
        // keeps one lying exactly on the end. With an axis to 10, positions 0 and 12 do not count.
        const auto shows = [](double v, double limit) { return v > 0 && v <= limit + 1e-12; };
        const bool lines = p.RefLine
            || (p.ShowVRefLines && (shows(p.VRefPos1, p.XMax) || shows(p.VRefPos2, p.XMax)))
            || (p.ShowHRefLines && (shows(p.HRefPos1, p.YMax) || shows(p.HRefPos2, p.YMax)));
        // The shared style flag is not enough for this plot, since user-placed reference lines
        // take the same style.
        if (lines && c.RefStyle != t.UnusedInt1)
            return true;
        return FitNamesChanged(c, t, p);
    }
    case 2:
        return c.Aspect != t.Aspect || minor || c.RegLineWid != t.RegLineWid || style
            || FitNamesChanged(c, t, p) || Differs(c, RegTextCRY, t) || Differs(c, RegTextCRX, t);
    case 3:
    case 4:
        // The two residual plots differ only in their Y-axis label; a title edit matters only
        // while the title is drawn.
        return style || c.Aspect != t.Aspect || minor || (p.ShowTitle && Differs(c, RegTextResTitle, t))
            || Differs(c, RegTextResX, t) || Differs(c, p.Kind == 3 ? RegTextResRawY : RegTextResScalY, t);
    case 5:
        return style || c.QQAspect != t.ResQQAspect || minor || (p.ShowTitle && Differs(c, RegTextQQTitle, t))
            || Differs(c, RegTextQQX, t) || Differs(c, RegTextQQY, t);
    default:
        return false;
    }
}

} // namespace

const std::array<RegTemplateTextField, RegTemplateTextCount>& RegTemplateTextFields()
{
    // The rows must keep the order of RegTemplateText, because the code picks them by its values.
    // The member pointer in each row lets one loop read or write every text.
    static const std::array<RegTemplateTextField, RegTemplateTextCount> fields { {
        { "OLSy/x:", "The OLS y/x ID label", "OLSy/x", 15, &TGraphTemplate::RegOyxStr },
        { "OLSx/y:", "The OLS x/y ID label", "OLSx/y", 15, &TGraphTemplate::RegOxyStr },
        { "WLSy/x:", "The WLS y/x ID label", "WLSy/x", 15, &TGraphTemplate::RegWyxStr },
        { "WLSx/y:", "The WLS x/y ID label", "WLSx/y", 15, &TGraphTemplate::RegWxyStr },
        { "Deming:", "The Deming ID label", "Deming", 15, &TGraphTemplate::RegExyStr },
        { "Y-Axis:", "The Y-axis label of the confidence-region plot", "Intercept", 30,
            &TGraphTemplate::RegCRYLabel },
        { "X-Axis:", "The X-axis label of the confidence-region plot", "Slope", 30,
            &TGraphTemplate::RegCRXLabel },
        { "Residuals Plot Title:", "The residuals plot title", "# Regression (N = @)", 60,
            &TGraphTemplate::ResTitle },
        { "Q-Q Plot Title:", "The Q-Q plot title", "#: Normal Q-Q Plot (N = @)", 60,
            &TGraphTemplate::ResQQTitle },
        { "Residuals X-Axis Label:", "The X-axis label of the residuals plots", "Predicted Y", 30,
            &TGraphTemplate::ResXLabel },
        { "Raw Residuals Y-Axis Label:", "The Y-axis label of the raw residuals plot", "Raw Residuals", 30,
            &TGraphTemplate::ResRawYLabel },
        { "Scaled Residuals Y-Axis Label:", "The Y-axis label of the scaled residuals plot",
            "Scaled Residuals", 30, &TGraphTemplate::ResScalYLabel },
        { "Q-Q Plot X-Axis Label:", "The X-axis label of the Q-Q plot", "Theoretical Quantiles", 30,
            &TGraphTemplate::ResQQXLabel },
        { "Q-Q Plot Y-Axis Label:", "The Y-axis label of the Q-Q plot", "Data Quantiles", 30,
            &TGraphTemplate::ResQQYLabel },
    } };
    return fields;
}

RegTemplateChoices RegTemplateChoicesOf(const TGraphTemplate& t)
{
    RegTemplateChoices c;
    c.Mono = t.Mono;
    c.DataOnTop = t.RegDataOnTop;
    c.LineWid = t.LineWid;
    c.DecSep = TemplateDecSepCode(t.DecSep);
    c.Aspect = t.Aspect;
    c.RegAspect = t.RegAspect;
    c.QQAspect = t.ResQQAspect;
    c.RefStyle = t.UnusedInt1;
    c.MajorLen = t.MajorLen;
    // Caps the minor ticks at the major length: stored lengths of 8 and 5 give 5, which
    // KindChanged counts as a difference if minor ticks are drawn.
    c.MinorLen = std::min(t.MinorLen, t.MajorLen);
    c.RegLineWid = t.RegLineWid;
    for (std::size_t i = 0; i < c.Texts.size(); ++i)
        c.Texts[i] = t.*RegTemplateTextFields()[i].Field;
    return c;
}

bool RegTemplateChanged(const RegTemplateChoices& c, const TGraphTemplate& t, const RegTemplatePlot& p)
{
    // Drawing order is visible only where fit lines cross the data in another colour, so it is
    // ignored for other plots, without lines or in monochrome.
    if (p.Kind == 1 && p.N > 0 && !t.Mono && t.RegDataColor != t.RegLineColor
        && c.DataOnTop != t.RegDataOnTop)
        return true;
    if (c.LineWid != t.LineWid)
        return true;
    // Compares the resulting character, not the code, so two codes that give the same separator on
    // this system need no redraw.
    if (TemplateDecimalChar(c.DecSep, p.Separator) != p.GraphDecSep)
        return true;
    if (c.MajorLen != t.MajorLen)
        return true;
    return KindChanged(c, t, p);
}

void WriteRegTemplateChoices(const RegTemplateChoices& c, TGraphTemplate& t)
{
    t.Mono = c.Mono;
    t.RegDataOnTop = c.DataOnTop;
    t.LineWid = c.LineWid;
    t.DecSep = c.DecSep;
    t.Aspect = c.Aspect;
    t.RegAspect = c.RegAspect;
    t.ResQQAspect = c.QQAspect;
    t.UnusedInt1 = c.RefStyle;
    t.MajorLen = c.MajorLen;
    t.MinorLen = c.MinorLen;
    t.RegLineWid = c.RegLineWid;
    for (std::size_t i = 0; i < c.Texts.size(); ++i)
        t.*RegTemplateTextFields()[i].Field = c.Texts[i].trimmed();
}

QString RegTemplateTextsMessage(const RegTemplateChoices& c)
{
    const auto& fields = RegTemplateTextFields();
    // Stops at the first text with a message, in table order, so problems are reported one at a
    // time; an empty result means that none was found.
    for (std::size_t i = 0; i < c.Texts.size(); ++i) {
        const QString m = StoredTextMessage(c.Texts[i], QString::fromLatin1(fields[i].Name));
        if (!m.isEmpty())
            return m;
    }
    return {};
}

} // namespace qel
