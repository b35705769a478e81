/*
 * Builds the frame of a scrolling options dialog and handles its Enter key and its first scroll. A
 * derived dialog calls MakeScrollBox first, since that installs the dialog's layout, then fills
 * the column, adds the buttons below the box and calls WatchControls last. FPendingScroll, set
 * before the dialog shows, is run from the event loop after showEvent and then dropped.
 */
#include "graphdialogs/gui/ScrollingOptionDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

TQELScrollingOptionDialog::TQELScrollingOptionDialog(QWidget* owner, const char* name, const QString& caption)
    : QDialog(owner)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
}

TQELScrollingOptionDialog::~TQELScrollingOptionDialog()
{
    // The focus leaves the children while they are destroyed: no handler may run then.
    disconnect(qApp, nullptr, this, nullptr);
}

void TQELScrollingOptionDialog::AddApplyOKCancelHelp(
    QVBoxLayout* outer, QPushButton*& apply, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    auto* lower = new QGridLayout;
    apply = new QPushButton(QStringLiteral("&Apply"));
    ok = new QPushButton(QStringLiteral("&OK"));
    cancel = new QPushButton(QStringLiteral("Cancel"));
    help = new QPushButton(QStringLiteral("&Help"));
    lower->addWidget(apply, 0, 1);
    lower->addWidget(ok, 1, 0);
    lower->addWidget(cancel, 1, 1);
    lower->addWidget(help, 1, 2);
    outer->addLayout(lower);
    ok->setDefault(true);
}

QScrollArea* TQELScrollingOptionDialog::MakeScrollBox(const char* name, QVBoxLayout*& column, int margin)
{
    auto* outer = new QVBoxLayout(this);
    // A negative margin keeps the default margins of the style.
    if (margin >= 0)
        outer->setContentsMargins(margin, margin, margin, margin);
    auto* box = new QScrollArea(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    // A name such as PlotBox names the inner widget PlotContent; a name without Box goes to both
    // widgets unchanged.
    content->setObjectName(QString::fromLatin1(name).replace(QLatin1String("Box"), QLatin1String("Content")));
    column = new QVBoxLayout(content);
    box->setWidget(content);
    outer->addWidget(box, 1);
    return box;
}

void TQELScrollingOptionDialog::WatchControls()
{
    // The search finds the widgets that exist now, so a control made later needs another call.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TQELScrollingOptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops Enter before the control and the dialog see it, so that the default
    // button is not pressed from an edit or a list.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QPushButton*>(watched))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELScrollingOptionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FPendingScroll)
        return;
    // The zero timer waits for the event loop. With the dialog as its context, the call is dropped
    // if the dialog is destroyed first. Two quick shows can queue two timers, hence the second
    // test.
    QTimer::singleShot(0, this, [this] {
        if (FPendingScroll)
            FPendingScroll();
        FPendingScroll = nullptr;
    });
}
