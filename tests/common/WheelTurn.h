#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace qeltest {

// One notch of the wheel over target (downwards for a positive count), delivered to it as the
// event loop delivers a wheel turn to the widget under the cursor.
inline void TurnWheel(QWidget* target, int notches = 1)
{
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120 * notches),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace qeltest
