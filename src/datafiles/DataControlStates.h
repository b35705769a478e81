#pragma once

#include "grid/QELDataGrids.h"
#include "numeric/VarFunModels.h"

#include <QList>
#include <QString>

#include <optional>

// Which commands of the main window and of the data window's pop-up menu the open document
// allows, as plain tables the windows apply.

namespace qel {

struct DataDocumentConditions {
    TGridTypes Type = gtData;
    bool Estimated = false; // the grid holds a variance-function estimate
    int LoBMetric = 0; // blank-specimen state of the open file
    bool ManualLoB = false; // a manually typed limit-of-blank record exists
    bool LowMean = false; // the data reach zero or below
    bool Editing = false; // editing mode after the open
    bool UndoRecords = false; // the grid holds undo records
    bool Stabilise = false; // the stabilise rule
};

struct ControlState {
    QString Name;
    bool Enabled = false;
    std::optional<bool> Visible; // empty: visibility is left as it is
};

// Editing is switched on at an open whenever blank specimens inside the data or low means
// do not forbid it.
bool EditingAllowedOnOpen(int lobMetric, bool lowMean);

// The stabilise rule: a data grid with an estimate, not yet stabilised, whose selected model can
// be stabilised.
bool StabiliseRule(TGridTypes type, bool estimated, bool stabilised, const TVarFunParams& vf);

QList<ControlState> DataOpenButtonStates(const DataDocumentConditions& c);
QList<ControlState> DataOpenMenuStates(const DataDocumentConditions& c);
QList<ControlState> DataOpenPopupStates(const DataDocumentConditions& c);

// The item in a list of states, or null.
const ControlState* FindControlState(const QList<ControlState>& states, const QString& name);

} // namespace qel
