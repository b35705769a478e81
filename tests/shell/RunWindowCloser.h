#pragma once

#include "common/TestSupport.h"

#include "automation/gui/QELAutoProgressForm.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace qeltest {

// Presses the run window's Close once its run has finished.
inline void CloseRunWhenFinished()
{
    auto* closer = new QTimer(TestScope());
    closer->setInterval(10);
    QObject::connect(closer, &QTimer::timeout, [closer] {
        if (QELAutoProgress && QELAutoProgress->RunCompleted()) {
            closer->stop();
            closer->deleteLater();
            QTest::mouseClick(QELAutoProgress->CloseButton(), Qt::LeftButton);
        }
    });
    closer->start();
}

} // namespace qeltest
