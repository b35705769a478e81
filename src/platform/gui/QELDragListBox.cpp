/*
 * Moves rows within and between two lists by drag and drop or by buttons. The list box turns Qt's
 * drag events into calls of its hooks; OrderedListMoves changes the rows, and OrderedPicker wraps
 * each move with frozen painting and a button update. Buttons use the same drop methods as the
 * mouse, passing negative points as markers. The count S is handed in as it was before the move,
 * and Recount must bring it up to date once an item has changed lists.
 */
#include "platform/gui/QELDragListBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>

#include <algorithm>

namespace {

const QString RowMime = QStringLiteral("application/x-qel-list-row");

} // namespace

TQELDragListBox::TQELDragListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUniformItemSizes(true);
}

int TQELDragListBox::ItemAtPos(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    // A point on no item gives count(), which the moves later clamp into the range they allow.
    return index.isValid() ? index.row() : count();
}

// Replaces Qt's own startDrag, which would remove the dragged row after a move; here the drop
// handler of the target has already moved it.
void TQELDragListBox::startDrag(Qt::DropActions)
{
    if (currentRow() < 0)
        return;
    if (OnStartDrag)
        OnStartDrag();
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(RowMime, currentItem()->text().toLatin1());
    drag->setMimeData(mime);
    // exec returns only when the drag has ended, so OnEndDrag runs after any drop has been
    // handled.
    drag->exec(Qt::MoveAction);
    if (OnEndDrag)
        OnEndDrag();
}

// Only the presence of the row format is tested, not its content. Without an OnDragOver hook every
// drag is refused.
bool TQELDragListBox::Accepts(const QDropEvent* event) const
{
    return event->mimeData()->hasFormat(RowMime) && OnDragOver
        && OnDragOver(event->source(), event->position().toPoint());
}

void TQELDragListBox::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TQELDragListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (Accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base class is not called, so Qt inserts no row itself; what happens to the lists is left to
// OnDragDrop.
void TQELDragListBox::dropEvent(QDropEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (OnDragDrop)
        OnDragDrop(event->source(), event->position().toPoint());
}

namespace qel {

bool OrderedListMoves::AcceptOnAvailable(QObject* Source) const
{
    auto* list = qobject_cast<QListWidget*>(Source);
    // Two of the rows are the blank first and last ones, so three is the least count that includes
    // a real item.
    return list && list != Avail && list->count() >= 3;
}

bool OrderedListMoves::AcceptOnSelected(QObject* Source, const QPoint& Point, int S) const
{
    auto* list = qobject_cast<QListWidget*>(Source);
    if (!list || list->count() <= 2 || !Sel->viewport()->rect().contains(Point))
        return false;
    // Reordering within the selected list stays possible when it is full; only items from the
    // available list need a free position.
    return list != Avail || S < Capacity;
}

void OrderedListMoves::HoldSelection(int S) const
{
    // The outer min wins: with S = 0 the result is row 0, as there is no item to hold.
    const int row = std::min(std::max(Sel->currentRow(), 1), S);
    if (row != Sel->currentRow())
        Sel->setCurrentRow(row);
}

void OrderedListMoves::DropOnSelected(QObject* Source, const QPoint& Point, int S) const
{
    if (Source == Sel) {
        const int c = Sel->currentRow();
        // Keeps the target between the two blank rows: dropping on row 0 means 1, and dropping
        // below everything means S + 1, just before the last blank.
        const int a = std::clamp(Sel->ItemAtPos(Point), 1, S + 1);
        if (c < 1 || c > S)
            return;
        const QString text = Sel->item(c)->text();
        if (a < c) {
            delete Sel->takeItem(c);
            Sel->insertItem(a, text);
        } else if (a > c) {
            // Inserting before removing places the item ahead of the row it was dropped on. With A
            // B C D in rows 1 to 4, dropping B on D inserts at 4, and removing row 2 then gives A
            // C B D.
            Sel->insertItem(a, text);
            delete Sel->takeItem(c);
        }
        const auto found = Sel->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty())
            Sel->setCurrentItem(found.first());
        Sel->setFocus();
        return;
    }
    if (Source != Avail || S >= Capacity)
        return;
    const bool add = Point == QPoint(-1, -1);
    const int c = Avail->currentRow();
    if (c < 0 || c >= Avail->count())
        return;
    const int a = add ? S + 1 : std::clamp(Sel->ItemAtPos(Point), 1, S + 1);
    Sel->insertItem(a, Avail->item(c)->text());
    // takeItem hands the item over to the caller, so it has to be deleted here. Recount is called
    // without a check and must be set.
    delete Avail->takeItem(c);
    Recount();
    if (add) {
        // Keeps the same row number current so that Add can be pressed repeatedly. After taking
        // row 7 of 0 to 7, row 6 becomes current; an emptied list gets -1.
        Avail->setCurrentRow(std::min(c, Avail->count() - 1));
        Avail->setFocus();
    } else {
        Sel->setCurrentRow(a);
        Sel->setFocus();
    }
}

void OrderedListMoves::DropOnAvailable(const QPoint& Point, int S) const
{
    if (Point.x() < -5 && Point.y() < -5) {
        if (S <= 0)
            return;
        // Runs downwards because each removal shifts the rows below it up.
        for (int i = S; i >= 1; --i) {
            Avail->addItem(Sel->item(i)->text());
            delete Sel->takeItem(i);
        }
        Recount();
        Avail->setCurrentRow(0);
        Avail->setFocus();
        return;
    }
    int c = Sel->currentRow();
    if (c < 1 || c > S)
        return;
    const QString text = Sel->item(c)->text();
    Avail->addItem(text);
    delete Sel->takeItem(c);
    // After the last item is removed, the one before it becomes current. If it was the only one, c
    // becomes 0 and the focus goes to the available list instead.
    if (c == S)
        --c;
    Recount();
    if (Point == QPoint(-1, -1) && c > 0) {
        Sel->setCurrentRow(c);
        Sel->setFocus();
    } else {
        // Looked up by text, since a sorted list may have put the new row anywhere.
        const auto found = Avail->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty())
            Avail->setCurrentItem(found.first());
        Avail->setFocus();
    }
}

namespace {

// Painting frozen (and the hourglass) while the lists change; undone also after a failure.
class FrozenDialog {
public:
    FrozenDialog(QWidget* w, bool hourglass)
        : m_widget(w)
        , m_hourglass(hourglass)
    {
        if (m_hourglass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_widget->setUpdatesEnabled(false);
    }
    // Undoes the constructor's steps in reverse order; the override cursor is a stack, so each set
    // needs exactly one restore.
    ~FrozenDialog()
    {
        m_widget->setUpdatesEnabled(true);
        if (m_hourglass)
            QApplication::restoreOverrideCursor();
    }
    FrozenDialog(const FrozenDialog&) = delete;
    FrozenDialog& operator=(const FrozenDialog&) = delete;

private:
    QWidget* m_widget;
    bool m_hourglass;
};

} // namespace

void OrderedPicker::Show() const
{
    *Selected = Items - Avail->count();
    Avail->setCurrentRow(0);
    Sel->setCurrentRow(1);
    Sel->setFocus();
    *ActiveList = 2;
    UpdateMoveControls();
}

void OrderedPicker::UpdateMoveControls() const
{
    const int s = *Selected;
    const bool available = *ActiveList == 1;
    Add->setEnabled(available && s < Capacity);
    Remove->setEnabled(!available);
    ClearAll->setEnabled(!available && s > 1);
    OK->setEnabled(s == Capacity);
}

void OrderedPicker::Entered(int list) const
{
    // Done before the buttons are updated, so that Remove has a real item to act on whenever S is
    // above 0.
    if (list == 2)
        Moves().HoldSelection(*Selected);
    *ActiveList = list;
    UpdateMoveControls();
}

void OrderedPicker::FocusChanged(QWidget* now) const
{
    if (!now || !Selected)
        return;
    if (now == Avail)
        Entered(1);
    else if (now == Sel)
        Entered(2);
}

void OrderedPicker::DropOnSelected(QObject* source, const QPoint& point) const
{
    {
        // The inner block ends the freeze before the buttons are updated.
        FrozenDialog frozen(Dialog, true);
        Moves().DropOnSelected(source, point, *Selected);
    }
    UpdateMoveControls();
}

void OrderedPicker::DropOnAvailable(QObject* source, const QPoint& point) const
{
    if (source != Sel)
        return;
    {
        FrozenDialog frozen(Dialog, HourglassOnRemove);
        Moves().DropOnAvailable(point, *Selected);
    }
    UpdateMoveControls();
}

void OrderedPicker::AddClick() const
{
    if (*Selected < Capacity)
        DropOnSelected(Avail, QPoint(-1, -1));
}

void OrderedPicker::RemoveClick() const
{
    if (*Selected > 0)
        DropOnAvailable(Sel, QPoint(-1, -1));
}

void OrderedPicker::ClearAllClick() const
{
    // Both coordinates lie below -5, which DropOnAvailable takes as the request to empty the list.
    if (*Selected > 0)
        DropOnAvailable(Sel, QPoint(-10, -10));
}

// Returns true when the dialog must stay open; a cancel or a complete selection passes.
bool OrderedPicker::RefusesOK(int result) const
{
    if (result != QDialog::Accepted || *Selected == Capacity)
        return false;
    OK->setEnabled(false);
    Avail->setFocus();
    return true;
}

void OrderedPicker::RecentreOnNewScreen(QWidget* dialog, int& width)
{
    if (QScreen* s = dialog->screen(); s && s->geometry().width() != width) {
        width = s->geometry().width();
        dialog->move(s->geometry().center() - dialog->rect().center());
    }
}

} // namespace qel
