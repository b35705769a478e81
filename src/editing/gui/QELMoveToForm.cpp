/*
 * Asks for the set and replicate of a cell to go to, and leaves the two numbers in its fields for
 * the caller. Typing a set number updates the name beside it, leaving the field also corrects the
 * number, and a double click offers a list of sets. Two setup methods adapt the dialog: one
 * removes the replicate field, the other changes the labels and switches the list off. The rest of
 * the code detects these modes from the widgets' own hidden and enabled states, so those states
 * must not be changed for looks alone.
 */
#include "editing/gui/QELMoveToForm.h"

#include "editing/gui/SetPickers.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/ContextHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TQELMoveTo::TQELMoveTo(QWidget* Owner)
    : qel::EditingDialog(Owner, QStringLiteral(" Move To"))
{
    auto* v = new QVBoxLayout(this);
    InstLabel1
        = NewLabel(this, QStringLiteral("InstLabel1"), QStringLiteral("Specify the Set by number or double"));
    InstLabel2 = NewLabel(
        this, QStringLiteral("InstLabel2"), QStringLiteral("click the field to select from a list."));
    v->addWidget(InstLabel1);
    v->addWidget(InstLabel2);
    CellGroupBox = new QGroupBox(QStringLiteral(" Specify Cell to move to "), this);
    CellGroupBox->setObjectName(QStringLiteral("CellGroupBox"));
    auto* g = new QGridLayout(CellGroupBox);
    SetSpinEdit = AddIntegerField(QStringLiteral("SetSpinEdit"), 5, [this] { SetSpinEditExit(); });
    ReplSpinEdit = AddIntegerField(QStringLiteral("ReplSpinEdit"), 5);
    SetSpinEdit->setParent(CellGroupBox);
    ReplSpinEdit->setParent(CellGroupBox);
    SetSpinEdit->setFixedWidth(70);
    ReplSpinEdit->setFixedWidth(70);
    SetLabel = NewLabel(CellGroupBox, QStringLiteral("SetLabel"), QStringLiteral("&Set No:"));
    SetLabel->setBuddy(SetSpinEdit);
    SetName = NewLabel(CellGroupBox, QStringLiteral("SetName"), QString());
    SetName->setMinimumWidth(120);
    ReplLabel = NewLabel(CellGroupBox, QStringLiteral("ReplLabel"), QStringLiteral("&Repl No:"));
    ReplLabel->setBuddy(ReplSpinEdit);
    g->addWidget(SetLabel, 0, 0);
    g->addWidget(SetSpinEdit, 0, 1);
    g->addWidget(SetName, 0, 2);
    g->addWidget(ReplLabel, 1, 0);
    g->addWidget(ReplSpinEdit, 1, 1);
    v->addWidget(CellGroupBox);
    v->addLayout(ButtonRow());
    // Numbering starts at 1 in both fields, which rules out position 0 as a target.
    SetSpinEdit->SetMinValue(1);
    ReplSpinEdit->SetMinValue(1);
    connect(SetSpinEdit, &QLineEdit::textChanged, this, [this] { SetSpinEditChange(); });
    SetSpinEdit->installEventFilter(this);
    SetSpinEdit->setFocus();
}

void TQELMoveTo::SetSpinEditChange()
{
    // The name follows the clamped number while the typed text stays as it is; correcting the text
    // is left to SetSpinEditExit. A number with no entry in SetNames shows an empty name.
    const int k = SetSpinEdit->ClampValue(SetSpinEdit->GetValue());
    SetName->setText(k >= 1 && k < SetNames.size() ? SetNames.at(k) : QString());
}

void TQELMoveTo::SetSpinEditExit()
{
    qel::ClampField(SetSpinEdit);
    SetSpinEditChange();
}

void TQELMoveTo::SetSpinEditDblClick()
{
    // Hidden instructions mean regression mode, where the double click opens no list.
    if (InstLabel1->isHidden())
        return;
    // Corrects the field first, so the number handed to the picker lies within the field's limits.
    SetSpinEditExit();
    const int n = static_cast<int>(PickerItems.size());
    const int chosen = qel::PickOneSet(
        this, PickerItems, SetSpinEdit->GetValue(), QStringLiteral(" Click to select Set to move to"), 280);
    // Only a choice from 1 to the number of items is taken over; an empty list therefore never
    // changes the field.
    if (chosen > 0 && chosen <= n) {
        SetSpinEdit->SetValue(chosen);
        // Focus moves to the next input still needed: the replicate, or OK when ForSDFile has
        // disabled that field.
        if (ReplSpinEdit->isEnabled())
            ReplSpinEdit->setFocus();
        else
            OKButton->setFocus();
    }
}

void TQELMoveTo::ForSDFile()
{
    ReplLabel->setEnabled(false);
    ReplLabel->hide();
    // Hiding alone would not be enough, because the double click handler tests isEnabled to decide
    // where the focus goes.
    ReplSpinEdit->setEnabled(false);
    ReplSpinEdit->hide();
    CellGroupBox->setTitle(QStringLiteral(" Specify Set to move to "));
    adjustSize();
}

void TQELMoveTo::ForRegressionFile()
{
    // This label's hidden state is also what SetSpinEditDblClick tests before it offers the list.
    InstLabel1->hide();
    InstLabel2->hide();
    SetLabel->setText(QStringLiteral("&Variate:"));
    ReplLabel->setText(QStringLiteral("&Pair No:"));
    qel::SetHelpContext(SetSpinEdit, 277);
    qel::SetHelpContext(ReplSpinEdit, 279);
    adjustSize();
}

bool TQELMoveTo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SetSpinEdit && event->type() == QEvent::MouseButtonDblClick) {
        SetSpinEditDblClick();
        // Returning true ends the handling here, so the line edit does not select text as well.
        return true;
    }
    return qel::EditingDialog::eventFilter(watched, event);
}
