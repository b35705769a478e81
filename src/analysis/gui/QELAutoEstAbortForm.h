#pragma once

#include "estimation/gui/EstimationRunDialog.h"
#include <QPointer>

class TQELAutoVF;
class TQELDataGrid;

// The run dialog of the estimate-all dialog: one worker fits every waiting model in turn, shows
// each model's name before its fit and hands each result to the dialog's result step, waiting
// for it; Cancel stops the fit at the engine's next poll.
class TQELAutoEstAbort : public qel::EstimationRunDialog {
public:
    TQELAutoEstAbort(TQELAutoVF* Owner, const TQELDataGrid* Grid);
};

using TQELAutoEstThread = qel::EstimationWorkerThread;
using TQELAutoEstProgress = qel::EstimationProgress;

// The run dialog while a run is in progress; set and cleared by the opener.
extern QPointer<TQELAutoEstAbort> QELAutoEstAbort;
