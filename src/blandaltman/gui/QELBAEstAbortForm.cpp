/*
 * Supplies the auto-estimation work for the shared run dialog: step callbacks are wrapped around
 * RunBACandidates and handed over with SetWork. Steps that touch widgets or the owner go to the
 * dialog's thread and block until done, while the pause stays on the worker. An owner step left
 * empty stays unset in the run's steps.
 */
#include "blandaltman/gui/QELBAEstAbortForm.h"

#include <QLabel>
#include <QThread>
#include <QPointer>

QPointer<TQELBAEstAbort> QELBAEstAbort;

QString qel::BAEstimatingText(int k)
{
    static const char* const texts[] = { "Estimating V = B1", "Estimating V = B1*(U**2)",
        "Estimating V = B1 + B2*(U**2)", "Estimating V = (B1 + B2*U)**J", "Estimating V = B1 + B2*(U**J)",
        "Estimating V = B1 + B2*U + B3*(U**J)" };
    // k counts from 1, so k = 4 reads texts[3]; 0 or 7 gives a null string instead of reading past
    // the table.
    return k >= 1 && k <= 6 ? QString::fromLatin1(texts[k - 1]) : QString();
}

TQELBAEstAbort::TQELBAEstAbort(
    QWidget* Owner, std::function<void(int)> ShowResult, std::function<void()> EnableDiagButton)
    : qel::EstimationRunDialog(qel::BAEstimatingText(1), Owner)
{
    setWindowTitle(QStringLiteral(" Auto-estimation"));
    PlaceForMultipleFits();
    QLabel* label = EstLabel;
    QObject* context = this;
    SetWork([label, context, ShowResult = std::move(ShowResult),
                EnableDiagButton = std::move(EnableDiagButton)] {
        // Every step waits for the main thread: the worker never touches a widget.
        const auto onMain = [context](std::function<void()> F) {
            // A blocking queued call deadlocks when made from the thread that owns context, so
            // this work must run on another thread.
            QMetaObject::invokeMethod(context, std::move(F), Qt::BlockingQueuedConnection);
        };
        qel::BAAutoEstSteps steps;
        steps.ShowEstimating
            = [label, onMain](int k) { onMain([label, k] { label->setText(qel::BAEstimatingText(k)); }); };
        if (ShowResult)
            steps.ShowResult = [onMain, ShowResult](int k) { onMain([ShowResult, k] { ShowResult(k); }); };
        if (EnableDiagButton)
            steps.EnableDiagButton = [onMain, EnableDiagButton] { onMain(EnableDiagButton); };
        steps.Pause = [] { QThread::msleep(50); };
        qel::RunBACandidates(steps);
    });
}
