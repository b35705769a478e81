#pragma once

#include "graph/GraphState.h"

#include <QString>

#include <functional>

// The graph options of one graph type as the dialog holds them, compared with and written into
// the graph state. The dialog's working copies are NewLabelX/Y, NewTableX/Y, NewDataSize and
// NewReplication (graph/GraphState.h).

namespace qel {

struct GraphChoices {
    bool Title = false;
    int Kind = 0; // 0 none, 1 single character, 2 data ID table, 3 long description
    int IDNo = 0;
    bool IDXEnabled = false;
    QString IDXText = QStringLiteral("0"), IDYText = QStringLiteral("0");
    bool TableEnabled = false, TableChecked = false;
    QString XPosText = QStringLiteral("0"), YPosText = QStringLiteral("0");
    bool DataChecked = false;
    int SizeNo = 0;
    int DataSize = 0;
    bool CIChecked = false;
    int Style = 0;
    bool XTick = false, YTick = false;
    // The CV graph's.
    bool RefLine = false;
    QString RefLineText = QStringLiteral("0");
    bool RefMarks = false;
    QString Mark1Text = QStringLiteral("0"), Mark2Text = QStringLiteral("0");
    int RefSize = 24;
    bool RangeLines = false;
    QString Range1Text = QStringLiteral("0"), Range2Text = QStringLiteral("0");
    int ReplNo = 0;
    int Repl = 0;
};

// An edit text that holds no number yet: empty, the separator alone, and for X edits "-" or "-"
// with the separator.
bool IncompleteNumber(const QString& text, bool xEdit);
// The value of a mark or reference-line edit: 0 for an empty text, the separator alone or no number.
double MarkValue(const QString& text);
// One pair of marks or reference lines: the visible edited values differ from the visible
// stored ones (an unchecked box or an unset flag shows none).
bool ReferenceMarksDiffer(bool checked, const QString& text1, const QString& text2, bool storedOn,
    double stored1, double stored2, const std::function<bool(double)>& visible);
// Positions compared at the precision the edits show (8 characters for X, 16 for Y).
bool XDiffers(double inForce, const QString& text);
bool YDiffers(double inForce, const QString& text);

// The choices differ from the settings in force for type t in a way the drawing shows.
bool GraphChoicesChanged(const GraphChoices& c, int t);
// Writes the choices for type t; true when a true replication changed.
bool WriteGraphChoices(const GraphChoices& c, int t);

} // namespace qel
