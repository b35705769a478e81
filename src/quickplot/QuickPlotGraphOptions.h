#pragma once

#include "quickplot/QuickPlotSettings.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"

#include <functional>

// The plain rules of the quick plot's graph options: which reference marks or lines are on show,
// whether two sets of them differ, and the graph snapshot with its Cancel test.

namespace qel {

// Two marks (or lines) at A1, A2 shown when OnA, against B1, B2 shown when OnB; Visible says which
// positions are drawn. True when the visible ones differ in number or value (a pair compares in
// either order). With nothing visible on the A side, true when B shows a visible one.
bool VisibleMarksDiffer(bool OnA, double A1, double A2, bool OnB, double B1, double B2,
    const std::function<bool(double)>& Visible);

// What the graph dialog can change, kept before it opens, with the painter's flags and the drawn
// label position.
struct TQPGraphSnapshot {
    TQPSettings Settings; // the graph half is what counts
    TCVLineSettings CVLines;
    decltype(GraphCVParams) CVParams;
    bool DataInRange = false, CurveInRange = false, CIAvailable = false;
    double LabelX = 0, LabelY = 0;
};

// The painter's state of the last drawing the Cancel test compares with.
struct TQPDrawnState {
    bool DataInRange = false, CurveInRange = false, CIAvailable = false;
    double LabelX = 0, LabelY = 0;
    double XEdge = 0, XMax = 0, YMax = 0;
};

TQPGraphSnapshot SnapshotGraphSettings(const TQPSettings& S, const TQPDrawnState& Drawn);
// Copies the graph half back (not the painter's flags or the drawn label position).
void RestoreGraphSettings(const TQPGraphSnapshot& Snap, TQPSettings& S);
// Cancel's test for graph type T (1..3; false for others).
bool GraphGraphChanged(const TQPGraphSnapshot& Snap, const TQPSettings& S, int T, const TQPDrawnState& Now);

} // namespace qel
