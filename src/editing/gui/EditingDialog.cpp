/*
 * Gives modal dialogs a common button row, integer fields with shared key handling, and the calls
 * that run them. AddIntegerField() records a field and its two handlers in FFields and puts the
 * dialog's event filter on it; eventFilter() later finds that record and turns keys into clicks on
 * the buttons made by ButtonRow(). Both run functions take the result from g_editingDialogRunner
 * when one is set and otherwise call exec().
 */
#include "editing/gui/EditingDialog.h"

#include "editing/EditingHost.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace qel {

EditingDialogRunner g_editingDialogRunner;

QEL_STATE_RESET(ResetEditingDialogRunner, g_editingDialogRunner)

void SetEditingDialogRunner(EditingDialogRunner runner)
{
    g_editingDialogRunner = std::move(runner);
}

EditingDialog::EditingDialog(QWidget* owner, const QString& caption)
    : QDialog(owner)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// The buttons belong to the dialog, but the returned row has no parent yet, so the caller must add
// it to a layout. With helpTopic at 0 or below, HelpButton stays null.
QHBoxLayout* EditingDialog::ButtonRow(int helpTopic)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetHelpContext(OKButton, 3000);
    SetHelpContext(CancelButton, 3002);
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    if (helpTopic > 0) {
        HelpButton = new QPushButton(QStringLiteral("&Help"), this);
        HelpButton->setObjectName(QStringLiteral("HelpButton"));
        SetHelpContext(HelpButton, 3004);
        connect(
            HelpButton, &QPushButton::clicked, this, [this, helpTopic] { ShowHelpTopic(helpTopic, this); });
        row->addWidget(HelpButton);
    }
    row->addStretch(1);
    return row;
}

TQELSpinEdit* EditingDialog::AddIntegerField(
    const QString& name, int maxLength, std::function<void()> exit, std::function<bool()> enterTest)
{
    auto* edit = new TQELSpinEdit(this);
    edit->setObjectName(name);
    edit->SetMaxLength(maxLength);
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    edit->setPalette(p);
    edit->installEventFilter(this);
    // eventFilter() calls Exit without testing it, so a missing handler is replaced here; a
    // missing enterTest may stay empty.
    if (!exit)
        exit = [edit] { ClampField(edit); };
    FFields.push_back({ edit, std::move(exit), std::move(enterTest) });
    return edit;
}

QLabel* EditingDialog::NewLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, label->palette().color(QPalette::ButtonText));
    label->setPalette(p);
    return label;
}

void EditingDialog::CentreOnScreen()
{
    // The window system gives the frame round a dialog once the dialog has its window.
    if (!isVisible())
        (void)winId();
    // frameGeometry() and move() both count the title bar and borders, so the whole frame ends up
    // centred.
    QRect r = frameGeometry();
    r.moveCenter(AvailableRectOf(this).center());
    move(r.topLeft());
}

bool EditingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Handlers must not add fields: push_back() may move the records while f still refers to one.
    for (const Field& f : FFields) {
        if (watched != f.Edit)
            continue;
        if (event->type() == QEvent::FocusOut) {
            f.Exit();
            break;
        }
        if (event->type() != QEvent::KeyPress)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool altO = key->key() == Qt::Key_O && (key->modifiers() & Qt::AltModifier);
        if (enter || altO) {
            // The exit handler runs before the click, so OK sees the clamped value. A failed
            // enterTest swallows Enter and leaves the dialog open; Alt+O skips that test.
            // Returning true keeps the dialog from pressing its default button a second time.
            f.Exit();
            if (enter && f.EnterTest && !f.EnterTest())
                return true;
            if (OKButton)
                OKButton->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (CancelButton)
                CancelButton->click();
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ScrollDialogGrid(TQELDataGridView* view, int rows, int cols)
{
    if (!view)
        return;
    const TQELDataGrid& g = view->Document();
    // The inner max() keeps the upper bound from falling below the lower one when the grid has
    // nothing but fixed rows. With 1 fixed row and 11 rows in total, top row 8 moved by 5 gives
    // 13, held to 10.
    const int top = std::clamp(g.TopRow() + rows, g.FixedRows(), std::max(g.FixedRows(), g.RowCount() - 1));
    const int left = std::clamp(g.LeftCol() + cols, g.FixedCols(), std::max(g.FixedCols(), g.ColCount() - 1));
    view->MoveTopLeft(left, top);
}

void ClampField(TQELSpinEdit* edit)
{
    edit->SetValue(edit->GetValue());
    edit->update();
}

int RunInnerDialog(QDialog& dialog)
{
    // Leaves the main window's enabled state as it is, unlike RunEditingDialog().
    return g_editingDialogRunner ? g_editingDialogRunner(dialog) : dialog.exec();
}

bool RunEditingDialog(EditingHost& host, QDialog& dialog)
{
    host.SetMainEnabled(true);
    int result = QDialog::Rejected;
    try {
        result = g_editingDialogRunner ? g_editingDialogRunner(dialog) : dialog.exec();
    } catch (...) {
        // An exception must leave the main window disabled and the data window repainted too, just
        // as the normal path does.
        host.SetMainEnabled(false);
        host.RepaintDataWindow();
        throw;
    }
    host.SetMainEnabled(false);
    host.RepaintDataWindow();
    QApplication::processEvents();
    return result == QDialog::Accepted;
}

} // namespace qel
