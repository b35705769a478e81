/*
 * Runs a dialog in which items move between an available list and an ordered selected list, by
 * buttons or by dragging. The class owns the controls and receives their events, while FPicker
 * holds the rules and does the moves. The constructor only builds the controls. ConnectPicker has
 * to be called before the dialog is shown, because showEvent and the handlers rely on FPicker.
 */
#include "graphdialogs/gui/OrderedPickerDialog.h"

#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

TQELOrderedPickerDialog::TQELOrderedPickerDialog(QWidget* Owner)
    : QDialog(Owner)
{
    AvailListBox = new TQELDragListBox(this);
    SelListBox = new TQELDragListBox(this);
    // Items put back here fall into sorted place by themselves. The selected list is not sorted,
    // since its order is part of the result.
    AvailListBox->setSortingEnabled(true);
    FileLBLabel = new QLabel(QStringLiteral("A&vailable:"), this);
    GraphLBLabel = new QLabel(QStringLiteral("&Selected:"), this);
    FileLBLabel->setBuddy(AvailListBox);
    GraphLBLabel->setBuddy(SelListBox);
    AddButton = new QPushButton(QStringLiteral("A&dd"), this);
    RemoveButton = new QPushButton(QStringLiteral("&Remove"), this);
    ClearAllButton = new QPushButton(QStringLiteral("&Clear All"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CloseButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    OKButton->setDefault(true);
}

TQELOrderedPickerDialog::~TQELOrderedPickerDialog()
{
    // Hiding the dialog as it is destroyed moves the focus; the slot must not run then.
    disconnect(qApp, &QApplication::focusChanged, this, &TQELOrderedPickerDialog::FocusChanged);
}

// Call it once: a second call would connect the buttons again, and one click would then run its
// slot twice.
void TQELOrderedPickerDialog::ConnectPicker(const qel::OrderedPicker& Picker, int HelpTopic, int* ScreenWidth)
{
    // The picker is copied, so later changes to the caller's object do not arrive here, and its
    // control pointers are replaced by this dialog's. Selected must point to a value that lives as
    // long as the dialog, as the handlers read through it.
    FPicker = Picker;
    FPicker.Dialog = this;
    FPicker.Avail = AvailListBox;
    FPicker.Sel = SelListBox;
    FPicker.Add = AddButton;
    FPicker.Remove = RemoveButton;
    FPicker.ClearAll = ClearAllButton;
    FPicker.OK = OKButton;
    // Only the pointer is kept, so the width must outlive the dialog; null is allowed.
    FScreenWidth = ScreenWidth;
    AvailListBox->OnDragOver = [this](QObject* s, const QPoint& p) { return AvailListBoxDragOver(s, p); };
    AvailListBox->OnDragDrop = [this](QObject* s, const QPoint& p) { AvailListBoxDragDrop(s, p); };
    // A disabled widget takes no drops, so the selected list is enabled for the length of the
    // drag. It is disabled again afterwards if nothing is selected.
    AvailListBox->OnStartDrag = [this] { SelListBox->setEnabled(true); };
    AvailListBox->OnEndDrag = [this] {
        if (*FPicker.Selected == 0)
            SelListBox->setEnabled(false);
    };
    SelListBox->OnDragOver = [this](QObject* s, const QPoint& p) { return SelListBoxDragOver(s, p); };
    SelListBox->OnDragDrop = [this](QObject* s, const QPoint& p) { SelListBoxDragDrop(s, p); };
    connect(SelListBox, &QListWidget::clicked, this, [this] { SelListBoxClick(); });
    connect(AddButton, &QPushButton::clicked, this, &TQELOrderedPickerDialog::AddButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TQELOrderedPickerDialog::RemoveButtonClick);
    connect(ClearAllButton, &QPushButton::clicked, this, &TQELOrderedPickerDialog::ClearAllButtonClick);
    // Both accept and reject end in done, where an OK can still be refused.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        HelpButton, &QPushButton::clicked, this, [this, HelpTopic] { qel::ShowHelpTopic(HelpTopic, this); });
    // This signal covers the whole application, so the slot also hears of focus moving to widgets
    // outside the dialog, or to none.
    connect(qApp, &QApplication::focusChanged, this, &TQELOrderedPickerDialog::FocusChanged);
    qel::InstallContextHelp(this, HelpTopic);
}

QStringList TQELOrderedPickerDialog::SelectedTexts() const
{
    QStringList texts;
    // Row 0 is left out, and the loop ends at Capacity or at the last row: with Capacity 12 and
    // four rows, rows 1 to 3 are returned. An empty list gives an empty result.
    for (int i = 1; i <= FPicker.Capacity && i < SelListBox->count(); ++i)
        texts << SelListBox->item(i)->text();
    return texts;
}

void TQELOrderedPickerDialog::FormShow()
{
    FPicker.Show();
}

void TQELOrderedPickerDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Runs at every show event, not just the first, so the picker's Show must bear being repeated.
    FormShow();
}

void TQELOrderedPickerDialog::UpdateMoveControls()
{
    FPicker.UpdateMoveControls();
}

void TQELOrderedPickerDialog::AvailListBoxEnter()
{
    // The picker knows the lists by number: 1 is the available list, 2 the selected one.
    FPicker.Entered(1);
}

void TQELOrderedPickerDialog::SelListBoxEnter()
{
    FPicker.Entered(2);
}

void TQELOrderedPickerDialog::SelListBoxClick()
{
    FPicker.Moves().HoldSelection(*FPicker.Selected);
}

void TQELOrderedPickerDialog::FocusChanged(QWidget*, QWidget* Now)
{
    FPicker.FocusChanged(Now);
}

bool TQELOrderedPickerDialog::AvailListBoxDragOver(QObject* Source, const QPoint&) const
{
    // Only answers whether a drop may land here; the move itself is made in AvailListBoxDragDrop.
    return FPicker.Moves().AcceptOnAvailable(Source);
}

bool TQELOrderedPickerDialog::SelListBoxDragOver(QObject* Source, const QPoint& Point) const
{
    return FPicker.Moves().AcceptOnSelected(Source, Point, *FPicker.Selected);
}

void TQELOrderedPickerDialog::SelListBoxDragDrop(QObject* Source, const QPoint& Point)
{
    FPicker.DropOnSelected(Source, Point);
}

void TQELOrderedPickerDialog::AvailListBoxDragDrop(QObject* Source, const QPoint& Point)
{
    FPicker.DropOnAvailable(Source, Point);
}

void TQELOrderedPickerDialog::AddButtonClick()
{
    FPicker.AddClick();
}

void TQELOrderedPickerDialog::RemoveButtonClick()
{
    FPicker.RemoveClick();
}

void TQELOrderedPickerDialog::ClearAllButtonClick()
{
    FPicker.ClearAllClick();
}

void TQELOrderedPickerDialog::done(int Result)
{
    // Skipping the base call keeps the dialog open, so a refused OK leaves the user's selection on
    // screen to be changed.
    if (!FPicker.RefusesOK(Result))
        QDialog::done(Result);
}

void TQELOrderedPickerDialog::paintEvent(QPaintEvent* Event)
{
    // Tested at each paint, before the base class draws. A null width passed to ConnectPicker
    // turns the recentring off.
    if (FScreenWidth)
        qel::OrderedPicker::RecentreOnNewScreen(this, *FScreenWidth);
    QDialog::paintEvent(Event);
}
