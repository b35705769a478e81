/*
 * Decides which texts, colours and fonts of a graph template count for the plot on show, so that a
 * change to an undrawn element can be ignored. HistShownTexts turns the design code and options of
 * the view into a list of member pointers, which HistTemplateDiffers applies to both templates.
 * HistColourButtonShown answers the question for a single colour button. The view's Options
 * pointer must be set before any of these calls, since they dereference it at once.
 */
#include "histograms/HistogramTemplate.h"

#include <algorithm>

namespace qel {

namespace {

std::size_t Index(int t)
{
    // Keeps the option arrays within bounds: code 1700 reads element 16 and code -100 element 0.
    return std::size_t(std::clamp(t, 0, 16));
}

} // namespace

// Member pointers rather than strings let the caller read the same fields from two templates. A
// text used by both label and table can appear twice, which only repeats a comparison.
std::vector<QString TGraphTemplate::*> HistShownTexts(const HistTemplateView& v)
{
    const int t = v.DesignCode / 100;
    const std::size_t k = Index(t);
    const HistTypeOptionArrays& o = *v.Options;
    // A units digit other than 0 means a second error curve: 413 has one, 410 has not.
    const bool second = v.DesignCode % 10 != 0;
    std::vector<QString TGraphTemplate::*> f;
    f.push_back(v.DesignCode == 100 || v.DesignCode == 500 ? &TGraphTemplate::HistYLabel
                                                           : &TGraphTemplate::ErrorYLabel);
    if (o.HistShowLabels[k] && o.HistIDStyle[k] == 4) {
        if (o.HistLabelID[k])
            f.push_back(&TGraphTemplate::HistSetIDStr);
        if (o.HistLabelN[k])
            f.push_back(&TGraphTemplate::HistNStr);
        if (o.HistLabelMin[k])
            f.push_back(&TGraphTemplate::HistMinStr);
        if (o.HistLabelMax[k])
            f.push_back(&TGraphTemplate::HistMaxStr);
        if (o.HistLabelMean[k])
            f.push_back(&TGraphTemplate::HistMeanStr);
        // From type 9 on the CV option brings in the BVError texts instead of HistCVStr, and the
        // SD option has no effect.
        if (t < 9) {
            if (o.HistLabelSD[k])
                f.push_back(&TGraphTemplate::HistSDStr);
            if (o.HistLabelCV[k])
                f.push_back(&TGraphTemplate::HistCVStr);
        } else if (o.HistLabelCV[k]) {
            f.push_back(&TGraphTemplate::BVError1Str);
            if (second)
                f.push_back(&TGraphTemplate::BVError2Str);
        }
        if (o.HistLabelBV[k])
            f.push_back(&TGraphTemplate::BVStr);
    }
    if (o.HistShowTable[k]) {
        if (t == 6)
            f.push_back(&TGraphTemplate::HistCVStr);
        if (t == 11 || (t >= 13 && t <= 16)) {
            if (o.HistTableBV[k])
                f.push_back(&TGraphTemplate::BVStr);
            if (o.HistTableCV[k]) {
                f.push_back(&TGraphTemplate::BVError1Str);
                if (second)
                    f.push_back(&TGraphTemplate::BVError2Str);
            }
        }
    }
    return f;
}

QChar HistDecSepOf(const QString& DecSep, QChar Sys)
{
    // "S" follows the system and "P" gives a point; every other text, an empty one included, gives
    // a comma.
    if (DecSep == QLatin1String("S"))
        return Sys;
    return DecSep == QLatin1String("P") ? QLatin1Char('.') : QLatin1Char(',');
}

bool HistColourButtonShown(int Button, const HistTemplateView& v, bool Mono)
{
    // Buttons 0 and 1, background and graph, count in monochrome too; the rest need colour.
    if (Button < 2)
        return true;
    if (Mono)
        return false;
    const int t = v.DesignCode / 100;
    const std::size_t k = Index(t);
    const HistTypeOptionArrays& o = *v.Options;
    // Leaves out types 1, 5, 9 and 13, the first of each group of four, which have no error curve.
    const bool error1 = (t >= 2 && t <= 4) || (t >= 6 && t <= 8) || (t >= 10 && t <= 12) || t >= 14;
    switch (Button) {
    case 2:
        return o.HistShowTitle[k];
    case 3:
        return (o.HistShowLabels[k] && o.HistIDStyle[k] == 4)
            || ((t == 3 || t == 6 || t == 7) && o.HistShowTable[k]
                && (o.HistTableCV[k] || o.HistTableDesc[k]))
            || (t > 10 && o.HistShowTable[k] && (o.HistTableBV[k] || o.HistTableCV[k] || o.HistTableDesc[k]));
    case 4:
        return o.HistShowLabels[k] && o.HistIDStyle[k] <= 3;
    case 5:
        return v.DesignCode == 100 || v.DesignCode == 500;
    case 6:
        return v.DesignCode >= 900;
    case 7:
        return error1;
    case 8:
        return error1 && v.DesignCode % 10 != 0;
    case 9:
        return v.ArrowShown;
    default:
        // Button 10 and any number outside the cases above end here.
        return v.NumPointers > 0;
    }
}

bool HistTemplateDiffers(const TGraphTemplate& N, const TGraphTemplate& O, const TGraphTemplate& DecFrom,
    QChar PlotDecSep, QChar Sys, const HistTemplateView& v, bool ColoursAndFonts)
{
    const int t = v.DesignCode / 100;
    const std::size_t k = Index(t);
    const HistTypeOptionArrays& o = *v.Options;
    if (ColoursAndFonts) {
        if (N.Mono != O.Mono || N.BGColor != O.BGColor || N.GraphColor != O.GraphColor)
            return true;
        // Compares one font by its three member pointers; the parameters are auto because name,
        // size and style may differ in type.
        const auto font = [&](auto name, auto size, auto style) {
            return N.*name != O.*name || N.*size != O.*size || N.*style != O.*style;
        };
        if (font(&TGraphTemplate::TickFont, &TGraphTemplate::TickSize, &TGraphTemplate::TickStyle)
            || font(&TGraphTemplate::AxisFont, &TGraphTemplate::AxisSize, &TGraphTemplate::AxisStyle))
            return true;
        // A difference in Mono has already returned above, so N.Mono speaks for both templates
        // here. In monochrome the colours of single elements are skipped, but their fonts are
        // still compared.
        const bool colour = !N.Mono;
        if (o.HistShowTitle[k]
            && ((colour && N.TitleColor != O.TitleColor)
                || font(&TGraphTemplate::TitleFont, &TGraphTemplate::TitleSize, &TGraphTemplate::TitleStyle)))
            return true;
        if ((o.HistShowLabels[k] || o.HistShowTable[k])
            && font(&TGraphTemplate::LabelFont, &TGraphTemplate::LabelSize, &TGraphTemplate::LabelStyle))
            return true;
        if (colour) {
            const bool error1 = (t >= 2 && t <= 4) || (t >= 6 && t <= 8) || (t >= 10 && t <= 12) || t >= 14;
            // Parallel to fields below: shown[i] says whether fields[i] is drawn, so both lists
            // must keep the same order. For example, shown[6] (ArrowShown) guards MeanArrowColor.
            const bool shown[8] = { o.HistShowLabels[k] && o.HistIDStyle[k] <= 3,
                o.HistShowTable[k] || (o.HistShowLabels[k] && o.HistIDStyle[k] == 4),
                v.DesignCode == 100 || v.DesignCode == 500, v.DesignCode >= 900, error1,
                error1 && v.DesignCode % 10 != 0, v.ArrowShown, v.NumPointers > 0 };
            TColor TGraphTemplate::*const fields[8]
                = { &TGraphTemplate::IDColor, &TGraphTemplate::LabelColor, &TGraphTemplate::HistDataColor,
                      &TGraphTemplate::BVColor, &TGraphTemplate::Error1Color, &TGraphTemplate::Error2Color,
                      &TGraphTemplate::MeanArrowColor, &TGraphTemplate::PointerColor };
            for (int i = 0; i < 8; ++i)
                if (shown[i] && N.*fields[i] != O.*fields[i])
                    return true;
        }
    }
    if (N.LineWid != O.LineWid || N.MajorLen != O.MajorLen || (v.MinorShown && N.MinorLen != O.MinorLen))
        return true;
    // Compares the resulting signs and not the DecSep letters: on a system with a decimal point,
    // "S" and "P" both give '.' and count as equal.
    if (HistDecSepOf(DecFrom.DecSep, Sys) != PlotDecSep || N.Aspect != O.Aspect)
        return true;
    for (QString TGraphTemplate::*f : HistShownTexts(v))
        if (N.*f != O.*f)
            return true;
    return false;
}

} // namespace qel
