#pragma once

#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"

#include <QChar>

#include <vector>

// Which elements of the working template the histogram plot on show draws, and whether two
// templates differ in one of them.

namespace qel {

struct HistTemplateView {
    int DesignCode = 100;
    const HistTypeOptionArrays* Options = nullptr;
    bool ArrowShown = false; // some mean arrow of the plotted means is set
    int NumPointers = 0;
    bool MinorShown = false; // minor tick marks are drawn
};

// The texts the plot draws (axis label, label and table texts).
std::vector<QString TGraphTemplate::*> HistShownTexts(const HistTemplateView& v);
// The decimal sign a template's DecSep gives with the system separator Sys.
QChar HistDecSepOf(const QString& DecSep, QChar Sys);

// Whether the colour of the override dialog's colour button Button (background, graph, title, labels,
// ID characters, histogram, biological, error 1, error 2, mean arrows, graph pointers) is drawn, so
// that a new colour redraws the plot.
bool HistColourButtonShown(int Button, const HistTemplateView& v, bool Mono);

// True when New differs from Old in a drawn element; the decimal sign compares DecFrom's sign
// with PlotDecSep. Without ColoursAndFonts only the spin, decimal and text settings count.
bool HistTemplateDiffers(const TGraphTemplate& New, const TGraphTemplate& Old, const TGraphTemplate& DecFrom,
    QChar PlotDecSep, QChar Sys, const HistTemplateView& v, bool ColoursAndFonts);

} // namespace qel
