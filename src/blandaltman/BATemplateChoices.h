#pragma once

#include "settings/GraphTemplateText.h"

#include <QChar>

// Which template changes the Bland-Altman plot would show: the override's Cancel and its switch-off
// redraw only when one of them differs.

namespace qel {

struct BATemplateView {
    int GraphType = 0; // 0 raw, 1 percentage, 2 normalised by predicted SD
    bool BackTransform = false;
    bool ShowTitle = true;
    bool ShowLabels = true;
    bool ShowRegression = false;
    bool XMinorTicks = false;
    bool YMinorTicks = false;
    bool NoPairShown = false; // the blow-up view shows no pair
    QChar GraphDecimalChar = QLatin1Char('.'); // decimal character of the last drawing
    QChar SystemDecimalChar = QLatin1Char('.');
};

// The Y-axis label the shown type takes from the template.
const QString& BAYLabelOf(const TGraphTemplate& t, const BATemplateView& view);

// True when the plot drawn from w would differ from the one drawn from s; the decimal character is
// asked of decimalFrom (s on Cancel, w after a reload).
bool BATemplateChanged(const TGraphTemplate& w, const TGraphTemplate& s, const TGraphTemplate& decimalFrom,
    const BATemplateView& view);

} // namespace qel
