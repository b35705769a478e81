/*
 * Sets up a multi-estimation as the work of the shared run dialog: the constructor packs the
 * label, result and pause callbacks into the steps handed to RunAutoEstimation.
 */
#include "analysis/gui/QELAutoEstAbortForm.h"

#include <QLabel>
#include <QThread>
#include <QPointer>

#include "analysis/AutoEstimation.h"
#include "analysis/gui/QELAutoVFForm.h"

QPointer<TQELAutoEstAbort> QELAutoEstAbort;

TQELAutoEstAbort::TQELAutoEstAbort(TQELAutoVF* Owner, const TQELDataGrid* Grid)
    : qel::EstimationRunDialog(QString(), Owner)
{
    setWindowTitle(QStringLiteral("Multi-estimation"));
    EstLabel->clear();
    PlaceForMultipleFits();
    QLabel* label = EstLabel;
    SetWork([Owner, Grid, label] {
        qel::AutoRunSteps steps;
        steps.Label = [label](int n) {
            // Widgets may be touched only on their own thread, so the text is set there while the
            // worker waits; called from that same thread, a blocking queued call would deadlock.
            QMetaObject::invokeMethod(
                label, [label, n] { label->setText(qel::AutoEstimatingText(n)); },
                Qt::BlockingQueuedConnection);
        };
        steps.Result = [Owner](int n) {
            QMetaObject::invokeMethod(
                Owner, [Owner, n] { Owner->ResultStep(n); }, Qt::BlockingQueuedConnection);
        };
        steps.Pause = [] { QThread::msleep(50); };
        qel::RunAutoEstimation(Grid, steps);
    });
}
