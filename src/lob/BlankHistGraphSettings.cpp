/*
 * Copies the graph settings out of the window state for the options dialog and writes the dialog's
 * choices back. GraphInForce is the reading side; WriteGraphChoices is the writing side and
 * changes state without recounting or drawing. A new count axis is therefore stored as a flag and
 * values, which GetHistFrequencies puts in force at the next count.
 */
#include "lob/BlankHistGraphSettings.h"

#include "histograms/HistogramData.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistogram.h"

namespace qel::lob {

BlankGraphInForce GraphInForce(const BlankHistWindowState& S)
{
    const HistTypeOptionArrays& O = HistOptionsRef();
    BlankGraphInForce F;
    F.X = CurrentXAxis(S);
    F.BinMode = S.HistBinMode;
    F.NumBins = S.HistNumBins;
    F.BinCount = S.HistBinCount;
    F.YIntervals = S.HistYIntervals;
    F.YStep = S.HistYStep;
    F.ShowLabels = O.HistShowLabels[BlankHistPlotType];
    F.ShowTitle = O.HistShowTitle[BlankHistPlotType];
    F.DrawnX = S.BlankHistLabels[1].BlankHistDrawnX;
    F.DrawnY = S.BlankHistLabels[1].BlankHistDrawnY;
    F.Title = S.BlankHistTitle;
    F.XMinorOn = S.BlankHistXMinorOn;
    F.YMinorOn = S.BlankHistYMinorOn;
    return F;
}

void WriteGraphChoices(const BlankGraphChoices& C, const BlankGraphFlags& G, BlankHistWindowState& S)
{
    BlankHistLabelPos& L = S.BlankHistLabels[1];
    // This comes before the range and bin branches because ResetLabelPos there must be able to
    // discard the edited position.
    if (HistOptionsRef().HistShowLabels[BlankHistPlotType]) {
        L.BlankHistLabelX = L.BlankHistEditX;
        L.BlankHistLabelY = L.BlankHistEditY;
    }
    S.BlankHistManualX = C.ManualX;
    // Switching to the automatic axis leaves the earlier manual one stored.
    if (C.ManualX)
        S.BlankHistManualXAxis = C.X;
    SetCurrentXAxis(S, C.ManualX ? S.BlankHistManualXAxis : S.BlankHistAutoXAxis);
    if (G.XChanged) {
        // The widths are derived from the X axis in force and the default bins from the widths, so
        // this order must follow SetCurrentXAxis.
        GetAvailFrequencies(S);
        ChooseDefaultBins(S);
        S.HistBinMode = 1;
        ResetLabelPos(S);
        S.BlankHistManualY = false;
    } else if (G.CatChanged) {
        S.HistBinMode = C.ValueMode ? 1 : 2;
        S.HistNumBins = C.ListedBins;
        S.HistBinIndex = C.ListedIndex;
        S.HistBinCount = C.NumBins;
        ResetLabelPos(S);
        S.BlankHistManualY = false;
    }
    const QString title = C.Title.trimmed();
    const int entry = BlankHistTitleEntry(S);
    while (S.BlankHistTitles.size() <= entry)
        S.BlankHistTitles.append(QString());
    S.BlankHistTitles[entry] = title;
    S.BlankHistTitle = title;
    if (!G.XChanged && !G.CatChanged) {
        // The label's Y is a count, so it keeps its place while the axis top is equal: 5 x 2 and 2
        // x 5 both end at 10.
        const int top = S.HistYIntervals * S.HistYStep;
        if (!C.ManualY) {
            S.BlankHistManualY = false;
            if (S.BlankHistAutoYAxis[0] * S.BlankHistAutoYAxis[1] != top)
                ResetLabelPos(S);
        } else {
            S.BlankHistManualY = true;
            S.BlankHistManualYAxis = C.Y;
            if (C.Y[0] * C.Y[1] != top)
                ResetLabelPos(S);
        }
    }
    S.BlankHistXMinorOn = C.XMinor;
    S.BlankHistYMinorOn = C.YMinor;
}

} // namespace qel::lob
