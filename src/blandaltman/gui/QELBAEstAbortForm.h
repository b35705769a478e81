#pragma once

#include "blandaltman/BAAutoEstRun.h"
#include "estimation/gui/EstimationRunDialog.h"

#include <QString>
#include <QPointer>

// The run dialog of the Bland-Altman auto-estimation: one worker fits the approved candidates of
// the arrangement in turn, names each function before its fit and hands each result (and the
// Diagnostics button) to the owner's steps on the main thread, waiting for them; Cancel stops
// the fit at the engine's next poll.
class TQELBAEstAbort : public qel::EstimationRunDialog {
public:
    // ShowResult and EnableDiagButton run on the main thread; either may be empty.
    TQELBAEstAbort(
        QWidget* Owner, std::function<void(int)> ShowResult, std::function<void()> EnableDiagButton);
};

using TQELBAEstThread = qel::EstimationWorkerThread;
using TQELBAEstProgress = qel::EstimationProgress;

// The run dialog while a run is in progress; set and cleared by the opener.
extern QPointer<TQELBAEstAbort> QELBAEstAbort;

namespace qel {

// "Estimating V = B1" .. "Estimating V = B1 + B2*U + B3*(U**J)" for candidate k (1..6).
QString BAEstimatingText(int k);

} // namespace qel
