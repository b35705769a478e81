/*
 * Builds the parts shared by the histogram window's dialogs: the button row or panel, the scroll
 * box, the minor tick row, the placement on the screen and the keyboard rules. The makers create
 * widgets as children of the dialog and hand back pointers, so Qt's parent ownership frees them.
 * The scroll box installs the dialog's layout, which the button panel then needs to exist.
 */
#include "histograms/gui/HistDialogParts.h"

#include "histograms/gui/QELHistPlotForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

namespace {

// Filters the dialog's own events. The dialog owns the filter, so it lives exactly as long as the
// events it watches.
class DialogRules : public QObject {
public:
    explicit DialogRules(QDialog* dialog)
        : QObject(dialog)
        , FDialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && FDialog->isActiveWindow())
            HistPlotHost().CheckSystemSettings();
        if (event->type() != QEvent::KeyPress)
            return false;
        // A key the focused control left unused reaches the dialog here, before its default button.
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // The focus may lie in another window, so the button must belong to this dialog; for other
        // cases the event goes on to QDialog, which presses the default button.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !button || button->window() != FDialog
            || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

private:
    QDialog* FDialog;
};

} // namespace

void PlaceWithinMargin(QWidget* dialog, const QWidget* over, int left, int top, int margin)
{
    const QRect s = ScreenRectOf(over);
    left = std::max(s.x(), std::min(left, s.x() + s.width() - dialog->width()));
    top = std::max(top, s.y() + margin);
    // The foot is checked last and wins over the top margin. On a screen from 0 to 1000 with
    // margin 50, a dialog 600 high asked for at 500 would end at 1100, past 950, and so moves to
    // 350.
    if (top + dialog->height() > s.y() + s.height() - margin)
        top = s.y() + s.height() - margin - dialog->height();
    dialog->move(left, top);
}

void InstallHistDialogRules(QDialog* dialog)
{
    new DialogRules(dialog);
}

HistButtonRow MakeHistButtonRow(QDialog* dialog, int y, int helpTopic)
{
    HistButtonRow r { new QPushButton(QStringLiteral("&Apply"), dialog),
        new QPushButton(QStringLiteral("&OK"), dialog), new QPushButton(QStringLiteral("Cancel"), dialog),
        new QPushButton(QStringLiteral("&Help"), dialog) };
    int x = 10;
    for (QPushButton* b : { r.Apply, r.OK, r.Cancel, r.Help }) {
        b->setGeometry(x, y, 72, 30);
        // Without this, Qt would make a focused button the default in place of OK.
        b->setAutoDefault(false);
        x += 79;
    }
    r.OK->setDefault(true);
    r.Apply->setEnabled(false);
    SetHelpContext(r.OK, 3000);
    SetHelpContext(r.Cancel, 3002);
    SetHelpContext(r.Help, 3004);
    QObject::connect(r.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(r.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(
        r.Help, &QPushButton::clicked, dialog, [dialog, helpTopic] { ShowHelpTopic(helpTopic, dialog); });
    return r;
}

QScrollArea* MakeHistScrollBox(QDialog* dialog, QVBoxLayout*& Outer, QWidget*& Content)
{
    Outer = new QVBoxLayout(dialog);
    auto* box = new QScrollArea(dialog);
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget hands its ownership to the scroll area.
    Content = new QWidget;
    box->setWidget(Content);
    Outer->addWidget(box, 1);
    return box;
}

HistButtonRow MakeHistButtonPanel(QDialog* dialog, int helpTopic, int left, int gap)
{
    auto* panel = new QWidget(dialog);
    panel->setFixedHeight(80);
    // The dialog must already have a layout here, as MakeHistScrollBox gives it.
    dialog->layout()->addWidget(panel);
    const HistButtonRow r = MakeHistButtonRow(dialog, 0, helpTopic);
    // Moving the buttons keeps their connections to the dialog. Their first positions no longer
    // matter, since each gets a new one in the panel: left 10 and gap 5 put OK at 10, Apply and
    // Cancel at 105 and Help at 200.
    for (QPushButton* b : { r.Apply, r.OK, r.Cancel, r.Help })
        b->setParent(panel);
    const int bw = 90;
    r.Apply->setGeometry(left + bw + gap, 4, bw, 28);
    r.OK->setGeometry(left, 42, bw, 28);
    r.Cancel->setGeometry(left + bw + gap, 42, bw, 28);
    r.Help->setGeometry(left + 2 * (bw + gap), 42, bw, 28);
    return r;
}

MinorTickRow MakeMinorTickRow(
    QWidget* content, QVBoxLayout* column, const QString& xCaption, const QString& yCaption)
{
    auto* ticks = new QHBoxLayout;
    MinorTickRow r { new QLabel(QStringLiteral("Minor Tick Marks:"), content),
        new QCheckBox(xCaption, content), new QCheckBox(yCaption, content) };
    ticks->addWidget(r.Label);
    ticks->addWidget(r.X);
    ticks->addWidget(r.Y);
    ticks->addStretch();
    column->addLayout(ticks);
    column->addStretch();
    return r;
}

} // namespace qel
