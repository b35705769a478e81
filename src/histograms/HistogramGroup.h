#pragma once

#include <QString>

// The rules of the histogram window's group options: what the dialog enables for a design code
// and whether its controls differ from the settings in a way the plot on show draws.

namespace qel {

// The replication adjustment applies: error curves from a predicted variance function.
bool HistReplicationAdjustable(int DesignCode);
// The comparison-table texts apply: plot types 3, 7, 11 and 15.
bool HistTableTextsApply(int DesignCode);

struct HistGroupValues {
    bool ShowRefMarks = false;
    QString Ref1, Ref2; // mark texts (stored marks: the numbers as text)
    int RefMarkSize = 24;
    int AdjustRep = 1;
    QString CurrText, CompText, XLabel;
};

// What the plot on show draws of the group settings.
struct HistGroupView {
    int DesignCode = 0;
    double XLeft = 0, XRight = 0; // X-axis ends of the last drawing
    bool ReplicationEnabled = false;
    bool TableEnabled = false;
    bool TableShown = false; // the plot type shows its table (and, for types 11 and 15, its description)
};

// True when Dialog differs from Stored in an element the plot draws.
bool HistGroupChanged(const HistGroupValues& Dialog, const HistGroupValues& Stored, const HistGroupView& V);

} // namespace qel
