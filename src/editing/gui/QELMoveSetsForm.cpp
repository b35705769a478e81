/*
 * Lets the user define a block of sets or replicates and the position after which it is to go.
 * Edits to either end of the block update its name, push the other end along if the two have
 * crossed, and then recheck the insert position against the block. The outcome of that check is
 * kept as the text of the insert name label, which both the field exit test and accept read back.
 * For sets, double clicks open pickers that exchange their selection with this dialog through
 * panel tags; the dialog itself moves no data.
 */
#include "editing/gui/QELMoveSetsForm.h"

#include "editing/gui/QELSRSelectForm.h"
#include "editing/gui/SetPickers.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/MessagesAndDates.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TQELMoveSets::TQELMoveSets(QWidget* Owner, bool replicates)
    : qel::EditingDialog(
        Owner, replicates ? QStringLiteral(" Move Replicates") : QStringLiteral(" Move Sets"))
    , Replicates(replicates)
{
    setObjectName(replicates ? QStringLiteral("QELMoveRepl") : QStringLiteral("QELMoveSets"));
    auto* v = new QVBoxLayout(this);
    InstLabel1 = NewLabel(
        this, QStringLiteral("InstLabel1"), QStringLiteral("Specify Sets by number or double click"));
    InstLabel2 = NewLabel(
        this, QStringLiteral("InstLabel2"), QStringLiteral("any of the fields to select from a list."));
    v->addWidget(InstLabel1);
    v->addWidget(InstLabel2);
    InstLabel1->setVisible(!replicates);
    InstLabel2->setVisible(!replicates);
    BlockGroupBox = new QGroupBox(replicates ? QStringLiteral(" Define Block of Replicates to be Moved ")
                                             : QStringLiteral(" Define Block of Sets to be Moved "),
        this);
    auto* g = new QGridLayout(BlockGroupBox);
    // All three fields share one exit test, because changing either end of the block can make the
    // insert position invalid just as editing that position can.
    const auto test = [this] { return TestExit(); };
    FromSpinEdit = AddIntegerField(
        QStringLiteral("FromSpinEdit"), 5, [this] { FieldExit(FromSpinEdit); }, test);
    ToSpinEdit = AddIntegerField(
        QStringLiteral("ToSpinEdit"), 5, [this] { FieldExit(ToSpinEdit); }, test);
    InsertSpinEdit = AddIntegerField(
        QStringLiteral("InsertSpinEdit"), 5, [this] { FieldExit(InsertSpinEdit); }, test);
    const QString unit = replicates ? QStringLiteral("Repl") : QStringLiteral("Set");
    const QString labels[3] = { QStringLiteral("&Lower ") + unit + QStringLiteral(" No:"),
        QStringLiteral("&Upper ") + unit + QStringLiteral(" No:"),
        QStringLiteral("&Insert after ") + unit + QStringLiteral(" No:") };
    TQELSpinEdit* edits[3] = { FromSpinEdit, ToSpinEdit, InsertSpinEdit };
    // Pointers to the members let the loop below store each new label in its own field.
    QLabel** names[3] = { &FromName, &ToName, &InsertName };
    const char* nameIds[3] = { "FromName", "ToName", "InsertName" };
    const int help[3] = { replicates ? 270 : 260, replicates ? 272 : 262, replicates ? 274 : 264 };
    for (int i = 0; i < 3; ++i) {
        edits[i]->setParent(BlockGroupBox);
        edits[i]->setFixedWidth(70);
        qel::SetHelpContext(edits[i], help[i]);
        QLabel* label = NewLabel(BlockGroupBox, QString(), labels[i]);
        label->setBuddy(edits[i]);
        *names[i] = NewLabel(BlockGroupBox, QString::fromLatin1(nameIds[i]), QString());
        (*names[i])->setMinimumWidth(120);
        g->addWidget(label, i, 0);
        g->addWidget(edits[i], i, 1);
        g->addWidget(*names[i], i, 2);
        edits[i]->installEventFilter(this);
    }
    // InsertName stays visible for replicates too, as it has to show the invalid value text.
    FromName->setVisible(!replicates);
    ToName->setVisible(!replicates);
    v->addWidget(BlockGroupBox);
    v->addLayout(ButtonRow(replicates ? 236 : 230));
    // pressed is emitted before clicked, so the flag is already 1 when the click leads to accept.
    connect(OKButton, &QPushButton::pressed, this, [this] { OKButtonTag = 1; });
    connect(FromSpinEdit, &QLineEdit::textChanged, this, [this] { FromSpinEditChange(); });
    connect(ToSpinEdit, &QLineEdit::textChanged, this, [this] { ToSpinEditChange(); });
    connect(InsertSpinEdit, &QLineEdit::textChanged, this, [this] { InsertSpinEditChange(); });
}

QString TQELMoveSets::NameOf(int k) const
{
    // An index outside the list, or the unused entry 0, gives an empty name, so callers need not
    // check the list's size.
    return k >= 1 && k < SetNames.size() ? SetNames.at(k) : QString();
}

QString TQELMoveSets::InsertErrorText() const
{
    return Replicates
        ? QStringLiteral("Invalid value in the Insert field.  The value must be outside the range "
                         "defined by the Lower Repl and Upper Repl fields")
        : QStringLiteral("Invalid value in the Insert field.  The value must be outside the range "
                         "defined by the Lower Set and Upper Set fields");
}

void TQELMoveSets::UpdateToStatus()
{
    // Keeps the lower end at or below the upper one by raising the upper: lower 7 with upper 4
    // gives 7 to 7. Signals are blocked so that ToSpinEditChange does not start a second round,
    // which is why the name is set by hand.
    const int from = FromSpinEdit->ClampValue(FromSpinEdit->GetValue());
    if (ToSpinEdit->ClampValue(ToSpinEdit->GetValue()) < from) {
        const QSignalBlocker block(ToSpinEdit);
        ToSpinEdit->SetValue(from);
        ToName->setText(NameOf(from));
    }
}

void TQELMoveSets::UpdateFromStatus()
{
    // The mirror case lowers the lower end: upper 3 with lower 5 gives 3 to 3. The end the user is
    // editing wins in both methods.
    const int to = ToSpinEdit->ClampValue(ToSpinEdit->GetValue());
    if (to < FromSpinEdit->ClampValue(FromSpinEdit->GetValue())) {
        const QSignalBlocker block(FromSpinEdit);
        FromSpinEdit->SetValue(to);
        FromName->setText(NameOf(to));
    }
}

void TQELMoveSets::FromSpinEditChange()
{
    // The insert check comes last because it reads both ends, and the call before it may still
    // move the upper one.
    FromName->setText(NameOf(FromSpinEdit->ClampValue(FromSpinEdit->GetValue())));
    UpdateToStatus();
    UpdateInsertStatus();
}

void TQELMoveSets::ToSpinEditChange()
{
    ToName->setText(NameOf(ToSpinEdit->ClampValue(ToSpinEdit->GetValue())));
    UpdateFromStatus();
    UpdateInsertStatus();
}

void TQELMoveSets::InsertSpinEditChange()
{
    UpdateInsertStatus();
}

void TQELMoveSets::UpdateInsertStatus()
{
    const int from = FromSpinEdit->ClampValue(FromSpinEdit->GetValue());
    const int to = ToSpinEdit->ClampValue(ToSpinEdit->GetValue());
    const int insert = InsertSpinEdit->ClampValue(InsertSpinEdit->GetValue());
    QString text;
    // Both ends of the block count as inside: for block 3 to 5, inserting after 3, 4 or 5 is
    // invalid, while 2 and 6 pass. The label text is the only record of this result, so its
    // wording must stay the same as InvalidValueText.
    if (insert >= from && insert <= to)
        text = InvalidValueText();
    else if (!Replicates)
        text = insert == 0 ? IndexLineName : NameOf(insert);
    if (InsertName->text() != text)
        InsertName->setText(text);
}

void TQELMoveSets::FieldExit(TQELSpinEdit* edit)
{
    // The matching change method is called directly, so names and checks are brought up to date
    // whether or not clamping altered the text.
    qel::ClampField(edit);
    if (edit == FromSpinEdit)
        FromSpinEditChange();
    else if (edit == ToSpinEdit)
        ToSpinEditChange();
    else
        UpdateInsertStatus();
}

bool TQELMoveSets::TestExit()
{
    // Relies on UpdateInsertStatus having run after the last edit; the numbers are not compared
    // again here.
    if (InsertName->text() != InvalidValueText())
        return true;
    qel::ShowMessage(qel::MessageIcon::Error, InsertErrorText(), QMessageBox::Ok, this, BeepOnError);
    return false;
}

void TQELMoveSets::accept()
{
    // The insert field is checked only once OK has been pressed. A refusal leaves the dialog open
    // and lowers the flag, and the next press raises it again.
    if (OKButtonTag == 1 && InsertName->text() == InvalidValueText()) {
        qel::ShowMessage(qel::MessageIcon::Error, InsertErrorText(), QMessageBox::Ok, this, BeepOnError);
        OKButtonTag = 0;
        return;
    }
    qel::EditingDialog::accept();
}

void TQELMoveSets::FromSpinEditDblClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WaitMilliseconds(300);
    // Pending events are delivered before the fields are read and the modal picker opens.
    QApplication::processEvents();
    // Clamping both fields also restores lower at or below upper, which the marking loop further
    // down needs to cover the whole block.
    FieldExit(FromSpinEdit);
    FieldExit(ToSpinEdit);
    // The field's maximum serves as the number of sets to list.
    const int S = FromSpinEdit->MaxValue();
    TQELSRSelect picker(this);
    picker.setWindowTitle(QStringLiteral(" Specify Set or block of Sets to be moved"));
    QStringList items;
    for (int k = 1; k <= S; ++k)
        items.append(QString::number(k) + QStringLiteral(": ") + NameOf(k));
    picker.SetItems(items);
    const int from = FromSpinEdit->GetValue();
    const int to = ToSpinEdit->GetValue();
    for (int k = from; k <= to; ++k)
        picker.SetState(k, 1);
    // The two tags carry the ends of the selection into the picker and back out again.
    picker.BottomPanelTag = from;
    picker.TopPanelTag = to;
    // The wait cursor applies to the whole application, so it is removed before the picker takes
    // input.
    QApplication::restoreOverrideCursor();
    if (qel::RunInnerDialog(picker) == QDialog::Accepted) {
        // The ends can come back in either order: tags 9 and 4 give the block 4 to 9.
        const int low = std::min(picker.BottomPanelTag, picker.TopPanelTag);
        const int high = std::max(picker.BottomPanelTag, picker.TopPanelTag);
        // The upper bound first, so that the lower one never drags it down.
        if (high != ToSpinEdit->GetValue())
            ToSpinEdit->SetValue(high);
        if (low != FromSpinEdit->GetValue())
            FromSpinEdit->SetValue(low);
        InsertSpinEdit->setFocus();
    }
}

void TQELMoveSets::InsertSpinEditDblClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WaitMilliseconds(300);
    QApplication::processEvents();
    FieldExit(InsertSpinEdit);
    const int S = InsertSpinEdit->MaxValue();
    const int from = FromSpinEdit->GetValue();
    const int to = ToSpinEdit->GetValue();
    TQELSRInsert picker(this);
    qel::SetHelpContext(picker.SelectionGrid, 268);
    picker.setWindowTitle(from == to ? QStringLiteral(" Click insertion position for selected Set")
                                     : QStringLiteral(" Click insertion position for selected block"));
    // Position 0, ahead of the first set, is offered as well, so this list is one item longer than
    // the number of sets.
    QStringList items { QStringLiteral("0: ") + IndexLineName };
    for (int p = 1; p <= S; ++p)
        items.append(QString::number(p) + QStringLiteral(": ") + NameOf(p));
    picker.SetItems(items);
    // Items are counted from 1 while positions start at 0, so position p is item p + 1: block 3 to
    // 5 marks items 4 to 6. State 2 sets the block apart from the insert position, which gets
    // state 1.
    for (int p = from; p <= to; ++p)
        picker.SetState(p + 1, 2);
    const int insert = InsertSpinEdit->GetValue();
    // An insert position inside the block is not marked, and the tag of -1 tells the picker that
    // nothing is selected.
    if (insert < from || insert > to) {
        picker.SetState(insert + 1, 1);
        picker.TopPanelTag = insert + 1;
    } else {
        picker.TopPanelTag = -1;
    }
    QApplication::restoreOverrideCursor();
    if (qel::RunInnerDialog(picker) == QDialog::Accepted) {
        const int t = picker.TopPanelTag;
        // The item number is turned back into a position, so item 1 gives 0. No selection, or an
        // item within the block, leaves the field unchanged.
        if (t > 0 && (t - 1 < from || t - 1 > to)) {
            InsertSpinEdit->SetValue(t - 1);
            OKButton->setFocus();
        }
    }
}

bool TQELMoveSets::eventFilter(QObject* watched, QEvent* event)
{
    // With replicates the double click goes on to the base class and keeps its usual effect in the
    // field.
    if (!Replicates && event->type() == QEvent::MouseButtonDblClick) {
        if (watched == FromSpinEdit || watched == ToSpinEdit) {
            FromSpinEditDblClick();
            return true;
        }
        if (watched == InsertSpinEdit) {
            InsertSpinEditDblClick();
            return true;
        }
    }
    return qel::EditingDialog::eventFilter(watched, event);
}
