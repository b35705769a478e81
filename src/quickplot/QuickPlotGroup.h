#pragma once

#include "quickplot/QuickPlotScaling.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"

#include <QString>

// The plain rules of the quick plot's group options: the description of the default model, the
// zero-origin rule, the CV read-out refresh after a model change and the group snapshot.

namespace qel {

struct QPModelDescription {
    bool Known = false; // false: the dialog keeps its design text
    QString Text;
    bool CheckBoxEnabled = true;
};
QPModelDescription QuickPlotModelDescription(const TVarFunParams& VF);

// The zero-origin box is enabled for a linear X axis, means that do not reach zero and
// 2 <= UMax / UMin < 6 (a quotient that does not compare disables it).
bool ZeroOriginAllowed(bool Linear, bool MeansReachZero, double UMin, double UMax);

// The CV read-out of the plotted function after the model changed (element 1 of CVLineSettings'
// tables); the CV at a mean that is not above 0 is 0.
void UpdateMeans(const TQPSettings& S, const QuickPlotSource& D);
void UpdateCV(const TQPSettings& S, const QuickPlotSource& D);

// What the group dialog can change, kept before it opens.
struct TQPGroupSnapshot {
    TCVLineSettings CVLines;
    decltype(GraphCVParams) CVParams;
    bool QPLinear = true, QPZeroOrigin = false, QPVarLinear = true;
    int QPDataStyle = 1;
    int SelModel = 0;
    QString QPTitle, QPDataXLabel;
    bool QPVarPlotTitle = false, QPSDPlotTitle = false, QPCVPlotTitle = false;
};
TQPGroupSnapshot SnapshotGroupSettings(const TQPSettings& S);
void RestoreGroupSettings(const TQPGroupSnapshot& Snap, TQPSettings& S);

// The title flags as last applied (the live flags follow the title edit at once).
struct TQPTitleFlags {
    bool Var = false, SD = false, CV = false;
    bool Of(int type) const { return type == 1 ? Var : type == 2 ? SD : CV; }
};

// Cancel's test: whether the plot drawn now differs from the snapshot for graph type Type.
bool GroupSnapshotDiffers(const TQPGroupSnapshot& Snap, const TQPSettings& S, int Type,
    const TQPTitleFlags& Applied, bool DataInRange);

} // namespace qel
