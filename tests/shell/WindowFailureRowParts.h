#pragma once

#include "WhenModal.h"
#include "WindowFailureGuard.h"

#include "platform/FailurePoints.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

// What the rows of the failure-guard table share: the examples they open, the arming of a failure
// point and the windows they work in.
namespace qeltest::failurerows {

inline constexpr const char* MethodComparison = "CEA_MethodComparison.KXR";
inline constexpr const char* Precision = "Ferritin_Precision.KXS";

// The next time the program reaches Site it fails.
inline void Arm(const char* site)
{
    qel::FailNextAt(QString::fromLatin1(site));
}

// File dropped on Target as a drag from the file manager arrives: it enters, moves and is dropped.
inline void DropFile(QWidget* target, const QString& file)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

// Body in the modal W that Opener opens; W is closed afterwards as with Esc when Body left it
// open. A W that never shows fails the row.
template <typename W> void InModal(QAbstractButton* opener, const std::function<void(W*)>& body)
{
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(opener->isEnabled()) << opener->objectName().toStdString();
    bool shown = false;
    WhenModal<W>([&](W* w) {
        shown = true;
        const auto close = qScopeGuard([w] {
            if (w->isVisible())
                w->reject();
        });
        body(w);
    });
    Click(opener);
    EXPECT_TRUE(shown) << "no " << W::staticMetaObject.className();
}

// Body in the window W that the main window's command Button opens over a copy of the example
// File.
template <typename W>
void InWindow(
    WindowFailureGuardTest& t, const char* file, const char* button, const std::function<void(W*)>& body)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleForAnalysis(file));
    t.messages.requests.clear();
    InModal<W>(t.main->SpeedButton(QString::fromLatin1(button)), body);
}

} // namespace qeltest::failurerows
