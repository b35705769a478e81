#pragma once

#include "common/TestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qeltest {

// Offers each window that becomes the active modal widget to `take` until it takes one (returns
// true): on the window's show event, from the event loop the window then runs, so nothing polls
// or waits on the clock. A window already active when the watch starts is offered too. A test
// that ends first takes the watch with it.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(std::function<bool(QWidget*)> take)
        : QObject(TestScope())
        , m_take(std::move(take))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { Offer(QApplication::activeModalWidget()); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            const QPointer<QWidget> window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, window] { Offer(window); });
        }
        return false;
    }

private:
    void Offer(QWidget* window)
    {
        if (m_taken || !window || !window->isVisible() || QApplication::activeModalWidget() != window)
            return;
        m_taken = true;
        if (!m_take(window)) {
            m_taken = false;
            return;
        }
        qApp->removeEventFilter(this);
        deleteLater();
    }

    std::function<bool(QWidget*)> m_take;
    bool m_taken = false;
};

} // namespace qeltest
