#include "analysis/gui/QELAutoEstAbortForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>

#include "analysis/AutoEstimation.h"
#include "analysis/gui/QELAutoVFForm.h"

TQELAutoEstAbort* QELAutoEstAbort = nullptr;

TQELAutoEstAbort::TQELAutoEstAbort(TQELAutoVF* Owner, const TQELDataGrid* Grid)
    : qel::EstimationRunDialog(QString(), Owner)
{
    setWindowTitle(QStringLiteral("Multi-estimation"));
    EstLabel->clear();
    EstLabel->setAlignment(Qt::AlignCenter);
    EstLabel->setGeometry(4, 14, TitlePanel->width() - 8, 24);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - (5 * height()) / 4);
    }
    QLabel* label = EstLabel;
    SetWork([Owner, Grid, label] {
        qel::AutoRunSteps steps;
        steps.Label = [label](int n) {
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
