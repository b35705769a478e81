/*
 * Asks where cells are to be inserted or deleted and how many, and keeps the number within what
 * the column allows. A change of set refreshes its name, looks up the column's last filled row and
 * then re-evaluates the replicate; a change of replicate does only the last step. That evaluation
 * either opens the number field with fresh limits or locks it at 0. Tag separates the two
 * operations, and hidden instruction labels double as the sign of regression mode, so
 * ForRegressionFile has to run before ForOperation for the help numbers to match.
 */
#include "editing/gui/QELInsDelCellsForm.h"

#include "editing/gui/SetPickers.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/ContextHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TQELInsDelCells::TQELInsDelCells(QWidget* Owner)
    : qel::EditingDialog(Owner, QStringLiteral(" Insert Cells"))
{
    setObjectName(QStringLiteral("QELInsDelCells"));
    auto* v = new QVBoxLayout(this);
    InstLabel1
        = NewLabel(this, QStringLiteral("InstLabel1"), QStringLiteral("Specify the Set by number or double"));
    InstLabel2 = NewLabel(
        this, QStringLiteral("InstLabel2"), QStringLiteral("click the field to select from a list."));
    v->addWidget(InstLabel1);
    v->addWidget(InstLabel2);
    CellsGroupBox = new QGroupBox(this);
    CellsGroupBox->setObjectName(QStringLiteral("CellsGroupBox"));
    auto* g = new QGridLayout(CellsGroupBox);
    // The lambda reads the SetSpinEdit member when it runs, not when it is created, so it may be
    // written before the assignment is complete.
    SetSpinEdit = AddIntegerField(QStringLiteral("SetSpinEdit"), 5, [this] {
        qel::ClampField(SetSpinEdit);
        SetSpinEditChange();
    });
    ReplSpinEdit = AddIntegerField(QStringLiteral("ReplSpinEdit"), 5, [this] {
        qel::ClampField(ReplSpinEdit);
        EvaluateRow();
    });
    NoSpinEdit = AddIntegerField(QStringLiteral("NoSpinEdit"), 5);
    for (TQELSpinEdit* e : { SetSpinEdit, ReplSpinEdit, NoSpinEdit }) {
        e->setParent(CellsGroupBox);
        e->setFixedWidth(70);
    }
    SetLabel = NewLabel(CellsGroupBox, QStringLiteral("SetLabel"), QStringLiteral("&Set No:"));
    PosLabel = NewLabel(CellsGroupBox, QStringLiteral("PosLabel"), QStringLiteral("&Repl No:"));
    SetName = NewLabel(CellsGroupBox, QStringLiteral("SetName"), QString());
    SetName->setMinimumWidth(120);
    SetLabel->setBuddy(SetSpinEdit);
    PosLabel->setBuddy(ReplSpinEdit);
    g->addWidget(SetLabel, 0, 0);
    g->addWidget(SetSpinEdit, 0, 1);
    g->addWidget(SetName, 0, 2);
    g->addWidget(PosLabel, 1, 0);
    g->addWidget(ReplSpinEdit, 1, 1);
    v->addWidget(CellsGroupBox);
    auto* noRow = new QGridLayout;
    NoLabel = NewLabel(this, QStringLiteral("NoLabel"), QStringLiteral("&No. Cells to Insert:"));
    NoLabel->setBuddy(NoSpinEdit);
    // The loop above put this field into the group box, but its row lies below the box, so the
    // dialog becomes its parent again.
    NoSpinEdit->setParent(this);
    noRow->addWidget(NoLabel, 0, 0);
    noRow->addWidget(NoSpinEdit, 0, 1);
    noRow->setColumnStretch(2, 1);
    v->addLayout(noRow);
    v->addLayout(ButtonRow(238));
    // Drops the button's existing connections to this dialog, so that a click opens just the topic
    // chosen below. Tag is tested at the click because ForOperation sets it after construction.
    disconnect(HelpButton, nullptr, this, nullptr);
    connect(
        HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(Tag == 1 ? 240 : 238, this); });
    connect(SetSpinEdit, &QLineEdit::textChanged, this, [this] { SetSpinEditChange(); });
    connect(ReplSpinEdit, &QLineEdit::textChanged, this, [this] { EvaluateRow(); });
    // When both limits are equal the field has one legal value, and other typed text is put back:
    // with limits 0 and 0, typing 5 gives 0. The blocker keeps setText from calling this handler
    // again.
    connect(NoSpinEdit, &QLineEdit::textChanged, this, [this] {
        if (NoSpinEdit->MinValue() == NoSpinEdit->MaxValue()
            && NoSpinEdit->GetValue() != NoSpinEdit->MinValue()) {
            const QSignalBlocker block(NoSpinEdit);
            NoSpinEdit->setText(QString::number(NoSpinEdit->MinValue()));
        }
    });
    SetSpinEdit->installEventFilter(this);
}

void TQELInsDelCells::ForOperation(const QString& Operation)
{
    const bool del = Operation == QLatin1String("D");
    Tag = del ? 1 : 0;
    setWindowTitle(del ? QStringLiteral(" Delete Cells") : QStringLiteral(" Insert Cells"));
    CellsGroupBox->setTitle(del ? QStringLiteral(" Define Location to Delete Cells ")
                                : QStringLiteral(" Define Location to Insert Cells "));
    NoLabel->setText(del ? QStringLiteral("&No. Cells to Delete:") : QStringLiteral("&No. Cells to Insert:"));
    // In regression mode the first two fields use the odd help numbers, for example 289 instead of
    // 288 for the set field when deleting.
    const bool reg = InstLabel1->isHidden();
    qel::SetHelpContext(SetSpinEdit, del ? (reg ? 289 : 288) : (reg ? 283 : 282));
    qel::SetHelpContext(ReplSpinEdit, del ? (reg ? 291 : 290) : (reg ? 285 : 284));
    qel::SetHelpContext(NoSpinEdit, del ? 292 : 286);
}

void TQELInsDelCells::ForRegressionFile()
{
    // Besides clearing the text, hiding this label turns off the list picker in
    // SetSpinEditDblClick.
    InstLabel1->hide();
    InstLabel2->hide();
    SetLabel->setText(QStringLiteral("&Variate:"));
    PosLabel->setText(QStringLiteral("&Pair No:"));
    adjustSize();
}

void TQELInsDelCells::SetSpinEditChange()
{
    // Clamping a copy leaves half-typed text untouched. The bounds test skips index 0 and gives an
    // empty name when the list is too short: with 4 entries, sets 1 to 3 have names.
    const int k = SetSpinEdit->ClampValue(SetSpinEdit->GetValue());
    SetName->setText(k >= 1 && k < SetNames.size() ? SetNames.at(k) : QString());
    EvaluateColChange();
}

void TQELInsDelCells::EvaluateColChange()
{
    const int col = SetSpinEdit->ClampValue(SetSpinEdit->GetValue());
    // Without a lookup function the column counts as empty, which locks the number field.
    LastFilledRow = LastFilledRowOf ? LastFilledRowOf(col) : 0;
    EvaluateRow();
}

void TQELInsDelCells::EvaluateRow()
{
    const int NRow = ReplSpinEdit->ClampValue(ReplSpinEdit->GetValue());
    // There is nothing to act on in an empty column or below its last filled row. Inserting also
    // needs a free row at the bottom: with RowCount 21 and the last filled row 20, it is off for
    // every replicate.
    const bool none = LastFilledRow == 0 || NRow > LastFilledRow;
    const bool full = Tag == 0 && LastFilledRow == RowCount - 1;
    const bool lastRow = Tag == 1 && NRow == RowCount - 1;
    if (none || full || lastRow)
        DisableNo();
    else
        EnableNo(NRow);
}

void TQELInsDelCells::EnableNo(int NRow)
{
    const QSignalBlocker block(NoSpinEdit);
    // With RowCount 21, last filled row 15 and replicate 12, deleting allows 15 - 12 + 1 = 4 cells
    // and inserting 21 - 15 - 1 = 5. The maximum is raised first, since after DisableNo it is 0
    // and a minimum of 1 would lie above it.
    NoSpinEdit->SetMaxValue(Tag == 1 ? LastFilledRow - NRow + 1 : RowCount - LastFilledRow - 1);
    NoSpinEdit->SetMinValue(1);
    if (NoSpinEdit->isEnabled()) {
        // A field already in use has its number set again under the new limits; one that was
        // locked restarts at 1 instead of the 0 left there.
        NoSpinEdit->SetValue(NoSpinEdit->GetValue());
    } else {
        NoLabel->setEnabled(true);
        NoSpinEdit->setEnabled(true);
        NoSpinEdit->SetValue(1);
    }
}

void TQELInsDelCells::DisableNo()
{
    // Signals stay blocked so that the intermediate limits and text do not reach the textChanged
    // handler. The minimum drops before the maximum, which keeps the range in order throughout.
    const QSignalBlocker block(NoSpinEdit);
    NoSpinEdit->SetMinValue(0);
    NoSpinEdit->SetMaxValue(0);
    NoSpinEdit->setText(QStringLiteral("0"));
    NoLabel->setEnabled(false);
    NoSpinEdit->setEnabled(false);
}

void TQELInsDelCells::SetSpinEditDblClick()
{
    if (InstLabel1->isHidden())
        return;
    // The typed number is brought into range first, so the picker starts from a valid set.
    qel::ClampField(SetSpinEdit);
    SetSpinEditChange();
    const int chosen = qel::PickOneSet(this, PickerItems, SetSpinEdit->GetValue(),
        QStringLiteral(" Click to select focus position Set"), 294);
    // A result of 0 or less means no choice and leaves the field as it was.
    if (chosen > 0) {
        SetSpinEdit->SetValue(chosen);
        ReplSpinEdit->setFocus();
    }
}

bool TQELInsDelCells::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SetSpinEdit && event->type() == QEvent::MouseButtonDblClick) {
        SetSpinEditDblClick();
        // Swallowing the event keeps the line edit from also selecting text on the double click.
        return true;
    }
    return qel::EditingDialog::eventFilter(watched, event);
}
