#pragma once

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <optional>

namespace qeltest {

// Notes the cursor shown when the window is first disabled while the watch lives (the arrow when
// no override cursor is set): a command that takes its window under the hourglass shows the wait
// cursor there.
class CursorAtDisabling : public QObject {
public:
    explicit CursorAtDisabling(QWidget* window)
        : FWindow(window)
    {
        FWindow->installEventFilter(this);
    }
    ~CursorAtDisabling() override { FWindow->removeEventFilter(this); }

    std::optional<Qt::CursorShape> Shape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FWindow && event->type() == QEvent::EnabledChange && !FWindow->isEnabled() && !Shape)
            Shape
                = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        return false;
    }

private:
    QWidget* FWindow;
};

} // namespace qeltest
