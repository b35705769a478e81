#pragma once

#include <functional>

#include "estimation/gui/EstimationRunDialog.h"
#include <QPointer>

class TQELDataGrid;

// Run dialog of the simple estimation; the same pattern as TQELEstAbort.
class TQELEstAbortSimple : public qel::EstimationRunDialog {
public:
    explicit TQELEstAbortSimple(TQELDataGrid* Grid, QWidget* Parent = nullptr);
};

using TQELEstSimpleThread = qel::EstimationWorkerThread;
using TQELEstSimpleProgress = qel::EstimationProgress;

// The dialog of the running simple estimation; set and cleared by the opener.
extern QPointer<TQELEstAbortSimple> QELEstAbortSimple;

namespace qel {

// The simple estimation entry the simple run dialog's worker calls (default EstimateSimpleVF;
// replaceable for tests). Without one the run ends with AbortFlag -1.
void SetSimpleEstimationEntry(std::function<void(TQELDataGrid*)> Entry);

} // namespace qel
