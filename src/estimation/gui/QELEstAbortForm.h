#pragma once

#include "estimation/gui/EstimationRunDialog.h"
#include <QPointer>

class TQELDataGrid;

// Run dialog of the flexible estimation. The opener clears AbortFlag and IterCount, shows it
// modally and reads the outcome from AbortFlag and SelModel of CurrentVF afterwards.
class TQELEstAbort : public qel::EstimationRunDialog {
public:
    explicit TQELEstAbort(TQELDataGrid* Grid, QWidget* Parent = nullptr);
};

using TQELEstThread = qel::EstimationWorkerThread;
using TQELEstProgress = qel::EstimationProgress;

// The dialog of the running flexible estimation; set and cleared by the opener.
extern QPointer<TQELEstAbort> QELEstAbort;
