#include "graphdialogs/gui/BrowserWindow.h"

#include "datafiles/gui/DataWindowHost.h"
#include "graphdialogs/gui/QELNotesViewForm.h"
#include "platform/gui/MessageService.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace qel::browser {

void ErrorBox(QWidget* parent, const QString& text)
{
    ShowMessage(MessageIcon::Error, text, QMessageBox::Ok, parent, CurrentDataWindowHost().BeepOnError());
}

QLabel* CaptionLabel(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

QLabel* ValueLabel(QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 18);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void RecentreOnScreenChange(QWidget* browser, int& screenWidth)
{
    const QScreen* s = browser->screen();
    const int w = s ? s->geometry().width() : 0;
    if (w == screenWidth)
        return;
    screenWidth = w;
    if (s)
        browser->move(s->geometry().center() - browser->rect().center());
    if (QELNotesView)
        QELNotesView->CheckFormSize();
}

} // namespace qel::browser
