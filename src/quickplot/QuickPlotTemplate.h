#pragma once

#include "quickplot/QuickPlotSettings.h"
#include "settings/GraphTemplateText.h"

#include <QChar>

// Whether a change of template alters what the quick plot on show displays.

namespace qel {

// What the last screen drawing could show of the CV panels.
struct QPShownFlags {
    bool DataInRange = false, CurveInRange = false, CIAvailable = false;
    bool InsetDataInRange = false, InsetCurveInRange = false, InsetCIAvailable = false;
};

// A template with the function colour drawn with it.
struct QPTemplateState {
    const TGraphTemplate& T;
    TColor VFColor;
};

// True when drawing with New instead of Old changes the plot of GraphType (1..3 one panel, 4 the
// inset plot of S.QPInset). Mono is the working template's; DecimalChar the sign the last drawing
// used and SystemSep the system's decimal separator.
bool TemplateGraphChanged(const QPTemplateState& Old, const QPTemplateState& New, const TQPSettings& S,
    int GraphType, const QPShownFlags& Shown, bool Mono, QChar DecimalChar, QChar SystemSep);

} // namespace qel
