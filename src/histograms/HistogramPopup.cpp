/*
 * Derives the state of the pop-up menu from a design code and the per-type options, without
 * touching any global state.
 */
#include "histograms/HistogramPopup.h"

#include "histograms/HistogramGroup.h"

#include <algorithm>

namespace qel {

HistPopupState HistPopupFor(int DesignCode, const HistTypeOptionArrays& o)
{
    const int t = DesignCode / 100;
    // Clamped so that an odd design code cannot index outside the option arrays; the type tests
    // below still use the raw t.
    const std::size_t k = std::size_t(std::clamp(t, 0, HistPlotTypeCount));
    HistPopupState s;
    s.LabelS = o.HistIDStyle[k] <= 3 || o.HistLabelID[k] || o.HistLabelN[k] || o.HistLabelMin[k]
        || o.HistLabelMax[k] || o.HistLabelMean[k] || o.HistLabelSD[k] || o.HistLabelCV[k]
        || o.HistLabelBV[k];
    s.TableS = (t == 3 || t == 7 || t == 11 || t >= 13)
        && (o.HistTableBV[k] || o.HistTableCV[k] || o.HistTableDesc[k]);
    s.RAdjust = t <= 8 && HistReplicationAdjustable(DesignCode);
    s.TableText = HistTableTextsApply(DesignCode);
    s.Data = t == 1 || t == 5;
    s.YRangeCaption = s.Data ? QStringLiteral("&Y-Axis Range") : QStringLiteral("Max Relative &Frequency");
    return s;
}

} // namespace qel
