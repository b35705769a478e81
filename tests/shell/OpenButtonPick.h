#pragma once

#include "WindowFailureGuard.h"

#include "common/TestSupport.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace qeltest {

// The next popup menu that shows is given Key, as the user picks its item by the underlined
// letter: on the menu's show event, from the event loop the menu then runs.
class PopupPick : public QObject {
public:
    explicit PopupPick(Qt::Key key)
        : QObject(TestScope())
        , m_key(key)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
            qApp->removeEventFilter(this);
            const QPointer<QMenu> menu = static_cast<QMenu*>(watched);
            QTimer::singleShot(0, this, [this, menu] {
                if (menu)
                    QTest::keyClick(menu, m_key);
                deleteLater();
            });
        }
        return false;
    }

private:
    Qt::Key m_key;
};

// Opens Path through the open button's popup and its Windows Open Dialog item, as the user does.
inline void OpenThroughTheOpenButton(TQELMain& main, const QString& path)
{
    qel::SetDataOpenDialog([path](QWidget*, const qel::DataFileDialogRequest&) { return path; });
    new PopupPick(Qt::Key_W);
    Click(main.SpeedButton(QStringLiteral("SSDataOpenSB")));
}

} // namespace qeltest
