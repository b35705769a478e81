/*
 * Keeps a copy of the quick plot's graph settings and tells whether later changes would alter the
 * drawn picture. SnapshotGraphSettings must run before the settings are edited;
 * RestoreGraphSettings then writes the copy back, and GraphGraphChanged compares it with the
 * current state. Besides the record passed in, the snapshot and the restore work on the globals
 * CVLineSettings and GraphCVParams. The comparison skips settings that have no visible effect,
 * such as the size of marks that are not shown.
 */
#include "quickplot/QuickPlotGraphOptions.h"

#include <algorithm>
#include <vector>

namespace qel {

bool VisibleMarksDiffer(bool OnA, double A1, double A2, bool OnB, double B1, double B2,
    const std::function<bool(double)>& Visible)
{
    // Collects the visible positions in rising order, so the pairs 5, 2 and 2, 5 compare equal.
    // Equal positions are both kept: 3, 3 differs from a single 3.
    const auto shown = [&](bool on, double x1, double x2) {
        std::vector<double> v;
        if (on) {
            if (Visible(x1))
                v.push_back(x1);
            if (Visible(x2))
                v.push_back(x2);
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<double> a = shown(OnA, A1, A2), b = shown(OnB, B1, B2);
    if (a.empty())
        return !b.empty();
    // With OnB false b is empty, so it differs from the non-empty a in any case. Values are
    // compared exactly, without a tolerance.
    return !OnB || a != b;
}

TQPGraphSnapshot SnapshotGraphSettings(const TQPSettings& S, const TQPDrawnState& Drawn)
{
    TQPGraphSnapshot s;
    // The whole record is copied, although RestoreGraphSettings writes back only the fields it
    // lists.
    s.Settings = S;
    s.CVLines = CVLineSettings;
    s.CVParams = GraphCVParams;
    s.DataInRange = Drawn.DataInRange;
    s.CurveInRange = Drawn.CurveInRange;
    s.CIAvailable = Drawn.CIAvailable;
    s.LabelX = Drawn.LabelX;
    s.LabelY = Drawn.LabelY;
    return s;
}

void RestoreGraphSettings(const TQPGraphSnapshot& Snap, TQPSettings& S)
{
    const TQPSettings& o = Snap.Settings;
    CVLineSettings = Snap.CVLines;
    GraphCVParams = Snap.CVParams;
// Only the fields named below are copied back; the rest of S keeps its current values. A new graph
// option has to be added here, or a restore will leave it changed.
#define QEL_QP_RESTORE(name) S.name = o.name;
    QEL_QP_RESTORE(QPVarData)
    QEL_QP_RESTORE(QPSDData)
    QEL_QP_RESTORE(QPCVData)
    QEL_QP_RESTORE(QPVarCI)
    QEL_QP_RESTORE(QPSDCI) QEL_QP_RESTORE(QPCVCI) QEL_QP_RESTORE(QPVarMinorX) QEL_QP_RESTORE(QPSDMinorX)
        QEL_QP_RESTORE(QPCVMinorX) QEL_QP_RESTORE(QPVarMinorY) QEL_QP_RESTORE(QPSDMinorY) QEL_QP_RESTORE(
            QPCVMinorY) QEL_QP_RESTORE(QPVarPlotTitle) QEL_QP_RESTORE(QPSDPlotTitle)
            QEL_QP_RESTORE(QPCVPlotTitle) QEL_QP_RESTORE(QPVarPlotLabel) QEL_QP_RESTORE(QPSDPlotLabel)
                QEL_QP_RESTORE(QPCVPlotLabel) QEL_QP_RESTORE(QPVarDataSize) QEL_QP_RESTORE(QPSDDataSize)
                    QEL_QP_RESTORE(QPCVDataSize) QEL_QP_RESTORE(QPVarCIStyle) QEL_QP_RESTORE(QPSDCIStyle)
                        QEL_QP_RESTORE(QPCVCIStyle) QEL_QP_RESTORE(QPVarLabel) QEL_QP_RESTORE(QPSDLabel)
                            QEL_QP_RESTORE(QPCVLabel) QEL_QP_RESTORE(QPVarLabelX) QEL_QP_RESTORE(QPSDLabelX)
                                QEL_QP_RESTORE(QPCVLabelX) QEL_QP_RESTORE(QPVarLabelY)
                                    QEL_QP_RESTORE(QPSDLabelY) QEL_QP_RESTORE(QPCVLabelY)
                                        QEL_QP_RESTORE(QPRefLine) QEL_QP_RESTORE(QPRefMarks)
                                            QEL_QP_RESTORE(QPRefLinePos) QEL_QP_RESTORE(QPRef1)
                                                QEL_QP_RESTORE(QPRef2) QEL_QP_RESTORE(QPRefMarkSize)
                                                    QEL_QP_RESTORE(QPRangeLines) QEL_QP_RESTORE(QPRange1)
                                                        QEL_QP_RESTORE(QPRange2) QEL_QP_RESTORE(QPAdjustRep)
#undef QEL_QP_RESTORE
}

namespace {

// The settings of one graph type, by reference into a record.
struct TypeView {
    // ViewOf fills these by position, so the order here must match its three lists. Two swapped
    // bools would still compile.
    bool Data, CI, MinorX, MinorY, PlotTitle, PlotLabel;
    int DataSize, CIStyle;
    QString Label;
};

TypeView ViewOf(const TQPSettings& S, int T)
{
    if (T == 1)
        return { S.QPVarData, S.QPVarCI, S.QPVarMinorX, S.QPVarMinorY, S.QPVarPlotTitle, S.QPVarPlotLabel,
            S.QPVarDataSize, S.QPVarCIStyle, S.QPVarLabel };
    if (T == 2)
        return { S.QPSDData, S.QPSDCI, S.QPSDMinorX, S.QPSDMinorY, S.QPSDPlotTitle, S.QPSDPlotLabel,
            S.QPSDDataSize, S.QPSDCIStyle, S.QPSDLabel };
    // Any T other than 1 or 2 lands here; GraphGraphChanged has already turned away values outside
    // 1 to 3.
    return { S.QPCVData, S.QPCVCI, S.QPCVMinorX, S.QPCVMinorY, S.QPCVPlotTitle, S.QPCVPlotLabel,
        S.QPCVDataSize, S.QPCVCIStyle, S.QPCVLabel };
}

} // namespace

bool GraphGraphChanged(const TQPGraphSnapshot& Snap, const TQPSettings& S, int T, const TQPDrawnState& Now)
{
    if (T < 1 || T > 3)
        return false;
    // The painter's range and interval flags count for type 3 alone.
    if (T == 3
        && (Now.DataInRange != Snap.DataInRange || Now.CurveInRange != Snap.CurveInRange
            || Now.CIAvailable != Snap.CIAvailable))
        return true;
    const TypeView a = ViewOf(S, T), b = ViewOf(Snap.Settings, T);
    if (a.PlotTitle != b.PlotTitle || a.PlotLabel != b.PlotLabel)
        return true;
    // The label flags are equal by now, so the text and the drawn position matter only while a
    // label is on and has text.
    if (a.PlotLabel && !a.Label.isEmpty()
        && (a.Label != b.Label || Now.LabelX != Snap.LabelX || Now.LabelY != Snap.LabelY))
        return true;
    // A changed size or style counts only while the item itself is shown; the same holds for the
    // interval below.
    if (a.Data != b.Data || (a.Data && a.DataSize != b.DataSize))
        return true;
    if (a.CI != b.CI || (a.CI && a.CIStyle != b.CIStyle))
        return true;
    if (a.MinorX != b.MinorX || a.MinorY != b.MinorY)
        return true;
    // The reference line, range lines and replicate setting that follow are compared for type 3
    // only.
    if (T != 3)
        return false;
    const TQPSettings& o = Snap.Settings;
    // Both positions are tested against the current YMax, as the snapshot keeps no axis limits.
    // With YMax 20, a move from 25 to 30 changes nothing, while 25 to 15 brings the line into
    // view.
    const bool lineNow = S.QPRefLine && S.QPRefLinePos < Now.YMax;
    const bool lineThen = o.QPRefLine && o.QPRefLinePos < Now.YMax;
    if (lineNow != lineThen || (lineNow && o.QPRefLinePos != S.QPRefLinePos))
        return true;
    if (lineNow) {
        // A mark exactly at XMax counts as visible, whereas a range line there does not, as
        // lineVisible below shows. Marks are looked at only when the reference line itself is
        // visible.
        const auto markVisible = [&](double x) { return Now.XEdge < x && x <= Now.XMax; };
        if (VisibleMarksDiffer(
                o.QPRefMarks, o.QPRef1, o.QPRef2, S.QPRefMarks, S.QPRef1, S.QPRef2, markVisible))
            return true;
        // The visible marks are known to be the same on both sides here, so testing the snapshot's
        // marks is enough to decide whether their size matters.
        const bool snapVisible = o.QPRefMarks && (markVisible(o.QPRef1) || markVisible(o.QPRef2));
        if (snapVisible && S.QPRefMarkSize != o.QPRefMarkSize)
            return true;
    }
    const auto lineVisible = [&](double x) { return Now.XEdge < x && x < Now.XMax; };
    if (VisibleMarksDiffer(
            o.QPRangeLines, o.QPRange1, o.QPRange2, S.QPRangeLines, S.QPRange1, S.QPRange2, lineVisible))
        return true;
    return S.QPAdjustRep != o.QPAdjustRep;
}

} // namespace qel
