#pragma once

#include "common/TestSupport.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace qeltest {

// Runs the action on the first modal widget of type W once it is shown; a test that ends first
// takes the waiting timer with it.
template <typename W> void WhenModal(std::function<void(W*)> action)
{
    auto* timer = new QTimer(TestScope());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

} // namespace qeltest
