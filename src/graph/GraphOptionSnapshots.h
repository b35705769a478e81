#pragma once

#include "graph/GraphState.h"

#include <QString>
#include <QStringList>

// What the group and the graph options dialogs may change, kept while a dialog is open so that
// Cancel can put it back and the drivers can tell whether the graph looks different. Per-function
// items cover the shown functions (CurrentGraphFunctions.Shown) only.

namespace qel {

struct GroupSnapshot {
    TCVLineSettings CVLine;
    OneBasedArray<TCVParams, MaxGraphFunctions> CVParams;
    QString Description;
    PerType<bool> TitleFlags;
    QString Title;
    int IDStyle = 1;
    int Shown = 0;
    PerTypeFunction<double> LabelX, LabelY;
    QStringList CharIDs, LongIDs;
    PerFunction<int> SelModels;
    PerFunction<int> SymbolStyles;
    QString Separator;
    QString XLabel;
};

GroupSnapshot TakeGroupSnapshot();
void RestoreGroupSnapshot(const GroupSnapshot& s);
// Some item other than the CV read-out differs (the X label after markup validation).
bool GroupSnapshotDiffers(const GroupSnapshot& s);
// The drawing of type (1..5 the profiles, 6 the inset plot) differs from the snapshot's.
bool GroupVisiblyChanged(const GroupSnapshot& s, int type);
bool CharIDsChanged(const GroupSnapshot& s);
bool LongIDsChanged(const GroupSnapshot& s);
bool SymbolStylesChanged(const GroupSnapshot& s);

struct GraphSnapshot {
    int Type = 1;
    int Shown = 0;
    bool Title = false;
    bool IDsOn = false;
    int IDKind = 0;
    bool TableOn = false;
    OneBasedArray<double, 2> TableX, TableY;
    PerFunction<double> LabelX, LabelY;
    bool Data = false;
    PerFunction<int> DataSizes;
    bool Bands = false;
    int BandStyle = 0;
    bool MinorX = false, MinorY = false;
    // The CV graph's.
    TCVLineSettings CVLine;
    OneBasedArray<TCVParams, MaxGraphFunctions> CVParams;
    bool RefLine = false;
    double RefLinePos = 0;
    bool RefMarks = false;
    double Ref1 = 0, Ref2 = 0;
    int RefMarkSize = 0;
    bool RangeLines = false;
    double Range1 = 0, Range2 = 0;
    PerFunction<int> AdjustRep;
    // Where the drawing at the snapshot placed the labels and tables.
    PerFunction<double> DrawnLabelX, DrawnLabelY;
    OneBasedArray<double, 2> DrawnTableX, DrawnTableY;
};

// The settings of type GraphType.
GraphSnapshot TakeGraphSnapshot();
void RestoreGraphSnapshot(const GraphSnapshot& s);
// Some setting differs, the positions compared as drawn now against the drawing at the snapshot.
bool GraphSnapshotDiffers(const GraphSnapshot& s);
// The drawing of ProfileGraphType differs from the snapshot's.
bool GraphVisiblyChanged(const GraphSnapshot& s);

// Of two optional marks or lines on the CV graph: the positions that show, mark 1 first.
QList<double> VisibleMarks(bool on, double a, double b, double low, double high, bool highIncluded);
// Two lists of visible marks show the same: as many, and each of the first among the second.
bool SameVisibleMarks(const QList<double>& now, const QList<double>& before);

} // namespace qel
