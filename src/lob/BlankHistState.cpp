/*
 * Holds the single state object of the blank histogram window and the helpers that read, set, save
 * and restore parts of it. Axes travel as integer arrays in a fixed order, so the getters and
 * setters must agree on each index. Two kinds of copy exist: the screen state protects the picture
 * while another target is drawn, and the graph snapshot lets the options be compared and undone.
 * Both must be restored into the same state they were taken from.
 */
#include "lob/BlankHistState.h"

#include "histograms/HistogramState.h"
#include "platform/ProgramState.h"

#include <cmath>

namespace qel::lob {

BlankHistSavedLabel BlankHistLabelPos::Members() const
{
    return { BlankHistLabelX, BlankHistLabelY, BlankHistLabelXMin, BlankHistLabelXMax, BlankHistLabelYMax };
}

void BlankHistLabelPos::SetMembers(const BlankHistSavedLabel& M)
{
    BlankHistLabelX = M.LabelX;
    BlankHistLabelY = M.LabelY;
    BlankHistLabelXMin = M.LabelXMin;
    BlankHistLabelXMax = M.LabelXMax;
    BlankHistLabelYMax = M.LabelYMax;
}

BlankHistWindowState& BlankHistWindow()
{
    // Built on the first call, so it is ready even when another static initialiser asks for it.
    static BlankHistWindowState state;
    return state;
}

void ResetBlankHistWindowState()
{
    // Assigns in place, so references obtained from BlankHistWindow stay valid after a reset.
    BlankHistWindow() = BlankHistWindowState {};
}

namespace {

// Registration happens during static initialisation; the comma operator supplies the value that
// the constant needs.
[[maybe_unused]] const bool StateResetRegistered = (RegisterStateReset(&ResetBlankHistWindowState), true);

} // namespace

QStringList BlankHistDefaultTitleTexts()
{
    return { QStringLiteral("Histogram plot of @"), QStringLiteral("Histogram of blank specimen replicates"),
        QStringLiteral("Histogram of non-zero blank specimen replicates") };
}

// The zero count is set by GetHistFrequencies, so for nonparametric data the entry is current only
// after the bins have been counted.
int BlankHistTitleEntry(const BlankHistWindowState& S)
{
    if (S.Parametric)
        return TitleParametric;
    return S.BlankHistZeroCount > 0 ? TitleNonparaNonZero : TitleNonpara;
}

std::array<int, 8> CurrentXAxis(const BlankHistWindowState& S)
{
    return { S.HistXStart, S.HistXStartExp, S.HistXIntervals, S.HistXStep, S.HistXStepExp, S.HistXMinor,
        S.HistXLabelWidth, S.HistXLabelDecimals };
}

void SetCurrentXAxis(BlankHistWindowState& S, const std::array<int, 8>& X)
{
    S.HistXStart = X[0];
    S.HistXStartExp = X[1];
    S.HistXIntervals = X[2];
    S.HistXStep = X[3];
    S.HistXStepExp = X[4];
    S.HistXMinor = X[5];
    S.HistXLabelWidth = X[6];
    S.HistXLabelDecimals = X[7];
}

std::array<int, 3> CurrentYAxis(const BlankHistWindowState& S)
{
    return { S.HistYIntervals, S.HistYStep, S.HistYMinor };
}

void SetCurrentYAxis(BlankHistWindowState& S, const std::array<int, 3>& Y)
{
    S.HistYIntervals = Y[0];
    S.HistYStep = Y[1];
    S.HistYMinor = Y[2];
    // The top is derived here, so writing the intervals or step directly would leave it stale.
    // Five intervals of 2 give 10.
    S.BlankHistYTop = Y[0] * Y[1];
}

double XAxisMinimum(const BlankHistWindowState& S)
{
    return S.HistXStart * std::pow(10.0, S.HistXStartExp);
}

double XAxisMaximum(const BlankHistWindowState& S)
{
    // Start and step carry separate exponents: start 0, five intervals of 2 x 10^-1, gives 0 + 5 x
    // 0.2 = 1.
    return XAxisMinimum(S) + double(S.HistXIntervals) * S.HistXStep * std::pow(10.0, S.HistXStepExp);
}

// Covers what counting and layout overwrite: geometry, label positions, bins and the count axis.
// The X axis and the titles are not part of it, so code that draws between save and restore must
// leave them alone.
BlankHistScreenState SaveScreenState(const BlankHistWindowState& S)
{
    BlankHistScreenState Saved;
    Saved.Geometry = S.Geo;
    for (int i = 1; i <= BlankHistLabelSlots; ++i) {
        Saved.Labels[i] = S.BlankHistLabels[i].Members();
        Saved.DrawnX[i] = S.BlankHistLabels[i].BlankHistDrawnX;
        Saved.DrawnY[i] = S.BlankHistLabels[i].BlankHistDrawnY;
    }
    Saved.Counts = S.BlankHistCounts;
    Saved.Edges = S.BlankHistEdges;
    Saved.BinsUsed = S.BlankHistBinsUsed;
    Saved.ZeroCount = S.BlankHistZeroCount;
    Saved.YTop = S.BlankHistYTop;
    Saved.HistYIntervals = S.HistYIntervals;
    Saved.HistYStep = S.HistYStep;
    Saved.HistYMinor = S.HistYMinor;
    Saved.AutoYAxis = S.BlankHistAutoYAxis;
    return Saved;
}

void RestoreScreenState(BlankHistWindowState& S, const BlankHistScreenState& Saved)
{
    S.Geo = Saved.Geometry;
    for (int i = 1; i <= BlankHistLabelSlots; ++i) {
        S.BlankHistLabels[i].SetMembers(Saved.Labels[i]);
        S.BlankHistLabels[i].BlankHistDrawnX = Saved.DrawnX[i];
        S.BlankHistLabels[i].BlankHistDrawnY = Saved.DrawnY[i];
    }
    S.BlankHistCounts = Saved.Counts;
    S.BlankHistEdges = Saved.Edges;
    S.BlankHistBinsUsed = Saved.BinsUsed;
    S.BlankHistZeroCount = Saved.ZeroCount;
    // The top is restored from its own copy, since the axis fields below are written without
    // SetCurrentYAxis.
    S.BlankHistYTop = Saved.YTop;
    S.HistYIntervals = Saved.HistYIntervals;
    S.HistYStep = Saved.HistYStep;
    S.HistYMinor = Saved.HistYMinor;
    S.BlankHistAutoYAxis = Saved.AutoYAxis;
}

// Stores the automatic and manual axes with their flags, not the axis in force, which the flags
// are enough to rebuild. Of the labels, the first one alone is kept.
BlankHistGraphSnapshot TakeGraphSnapshot(const BlankHistWindowState& S)
{
    BlankHistGraphSnapshot Snap;
    Snap.ManualX = S.BlankHistManualX;
    Snap.AutoXAxis = S.BlankHistAutoXAxis;
    Snap.ManualXAxis = S.BlankHistManualXAxis;
    Snap.BinMode = S.HistBinMode;
    Snap.NumBins = S.HistNumBins;
    Snap.BinIndex = S.HistBinIndex;
    Snap.BinCount = S.HistBinCount;
    Snap.ManualY = S.BlankHistManualY;
    Snap.ManualYAxis = S.BlankHistManualYAxis;
    Snap.AutoYAxis = S.BlankHistAutoYAxis;
    Snap.Label = S.BlankHistLabels[1].Members();
    Snap.DrawnX = S.BlankHistLabels[1].BlankHistDrawnX;
    Snap.DrawnY = S.BlankHistLabels[1].BlankHistDrawnY;
    Snap.Title = S.BlankHistTitle;
    Snap.XMinorOn = S.BlankHistXMinorOn;
    Snap.YMinorOn = S.BlankHistYMinorOn;
    return Snap;
}

namespace {

int BinsInForce(int Mode, int NumBins, int BinCount)
{
    // Compares bins by number whatever the mode: a listed width giving 10 bins equals a direct
    // choice of 10, so no redraw is called for.
    return Mode == 1 ? NumBins : BinCount;
}

} // namespace

bool GraphSnapshotDiffers(const BlankHistWindowState& S, const BlankHistGraphSnapshot& Snap)
{
    const bool ShowLabels = HistOptionsRef().HistShowLabels[BlankHistPlotType];
    const bool ShowTitle = HistOptionsRef().HistShowTitle[BlankHistPlotType];
    // The flag picks the axis exactly as RestoreGraphSnapshot does, so a manual axis equal to the
    // automatic one counts as no difference.
    if (CurrentXAxis(S) != (Snap.ManualX ? Snap.ManualXAxis : Snap.AutoXAxis))
        return true;
    if (BinsInForce(S.HistBinMode, S.HistNumBins, S.HistBinCount)
        != BinsInForce(Snap.BinMode, Snap.NumBins, Snap.BinCount))
        return true;
    if (CurrentYAxis(S) != (Snap.ManualY ? Snap.ManualYAxis : Snap.AutoYAxis))
        return true;
    // Hidden labels and titles are left out, because a change to them would not show in the
    // picture.
    if (ShowLabels
        && (S.BlankHistLabels[1].BlankHistLabelX != Snap.Label.LabelX
            || S.BlankHistLabels[1].BlankHistLabelY != Snap.Label.LabelY))
        return true;
    if (ShowTitle && S.BlankHistTitle != Snap.Title)
        return true;
    return S.BlankHistXMinorOn != Snap.XMinorOn || S.BlankHistYMinorOn != Snap.YMinorOn;
}

void RestoreGraphSnapshot(BlankHistWindowState& S, const BlankHistGraphSnapshot& Snap)
{
    S.BlankHistManualX = Snap.ManualX;
    S.BlankHistAutoXAxis = Snap.AutoXAxis;
    S.BlankHistManualXAxis = Snap.ManualXAxis;
    S.HistBinMode = Snap.BinMode;
    S.HistNumBins = Snap.NumBins;
    S.HistBinIndex = Snap.BinIndex;
    S.HistBinCount = Snap.BinCount;
    S.BlankHistManualY = Snap.ManualY;
    S.BlankHistManualYAxis = Snap.ManualYAxis;
    S.BlankHistAutoYAxis = Snap.AutoYAxis;
    // The setters run after the flags and stored axes are back; SetCurrentYAxis also brings the
    // axis top into line.
    SetCurrentXAxis(S, Snap.ManualX ? Snap.ManualXAxis : Snap.AutoXAxis);
    SetCurrentYAxis(S, Snap.ManualY ? Snap.ManualYAxis : Snap.AutoYAxis);
    S.BlankHistLabels[1].SetMembers(Snap.Label);
    S.BlankHistLabels[1].BlankHistDrawnX = Snap.DrawnX;
    S.BlankHistLabels[1].BlankHistDrawnY = Snap.DrawnY;
    S.BlankHistTitle = Snap.Title;
    S.BlankHistXMinorOn = Snap.XMinorOn;
    S.BlankHistYMinorOn = Snap.YMinorOn;
    // The list may be shorter than the entry, so it is padded with empty titles first. The entry
    // follows from the data now in the state, as the snapshot does not store an index.
    const int entry = BlankHistTitleEntry(S);
    while (S.BlankHistTitles.size() <= entry)
        S.BlankHistTitles.append(QString());
    S.BlankHistTitles[entry] = Snap.Title;
}

} // namespace qel::lob
