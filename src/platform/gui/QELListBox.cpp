/*
 * Shows plain text rows through a small list model and reports changes of the current row, clicks
 * and vertical scrolling. The widget's methods work on row numbers and turn them into model
 * indexes. Scrolling by whole items makes the vertical bar's value the top row, on which TopIndex,
 * SetTopIndex and the scroll event all rely. BrowserListKey builds keyboard scrolling and
 * selection on these methods and tells its caller which of the two took place.
 */
#include "platform/gui/QELListBox.h"

#include "platform/gui/DialogBehaviours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QScrollBar>

#include <QAbstractListModel>
#include <QItemSelectionModel>

#include <algorithm>

namespace qel {

// The rows of a list box as one list of texts.
class ListBoxRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent has no children, which keeps the model a flat list.
        return parent.isValid() ? 0 : int(Rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= Rows.size() || role != Qt::DisplayRole)
            return {};
        return Rows.at(index.row());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    void Reset(const QStringList& rows)
    {
        beginResetModel();
        Rows = rows;
        endResetModel();
    }
    void Append(const QStringList& rows)
    {
        // An empty range would give beginInsertRows a last row before its first.
        if (rows.isEmpty())
            return;
        // The last row is inclusive: adding 2 rows to 3 announces rows 3 to 4.
        beginInsertRows(QModelIndex(), int(Rows.size()), int(Rows.size() + rows.size() - 1));
        Rows.append(rows);
        endInsertRows();
    }
    QStringList Rows;
};

} // namespace qel

TQELListBox::TQELListBox(QWidget* parent)
    : QListView(parent)
    , FRows(new qel::ListBoxRows(this))
{
    // Must come before the connection to selectionModel(), because setModel creates a new
    // selection model.
    setModel(FRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& now, const QModelIndex&) {
            emit currentRowChanged(now.isValid() ? now.row() : -1);
        });
    connect(
        this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { emit rowClicked(i.row()); });
    // The bar emits actionTriggered before its value changes, so the stored action is ready when
    // valueChanged calls VerticalScrolled.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
        [this](int action) { FLastAction = action; });
    connect(
        verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { VerticalScrolled(FLastAction); });
}

int TQELListBox::count() const
{
    return int(FRows->Rows.size());
}

void TQELListBox::clear()
{
    FRows->Reset({});
}

void TQELListBox::addItem(const QString& text)
{
    FRows->Append({ text });
}

void TQELListBox::addItems(const QStringList& texts)
{
    FRows->Append(texts);
}

// Out-of-range rows give an empty text, so CurrentText works with a current row of -1.
QString TQELListBox::RowText(int row) const
{
    return row >= 0 && row < count() ? FRows->Rows.at(row) : QString();
}

QString TQELListBox::CurrentText() const
{
    return RowText(currentRow());
}

bool TQELListBox::RowSelected(int row) const
{
    return row >= 0 && row < count() && selectionModel()->isRowSelected(row, QModelIndex());
}

void TQELListBox::SetRowSelected(int row, bool selected)
{
    if (row < 0 || row >= count())
        return;
    selectionModel()->select(
        FRows->index(row), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TQELListBox::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TQELListBox::setCurrentRow(int row)
{
    if (row < 0 || row >= count()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(FRows->index(row));
}

int TQELListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TQELListBox::SetTopIndex(int index)
{
    if (index > verticalScrollBar()->maximum())
        doItemsLayout(); // the scroll range follows the rows only after a layout
    // The bar limits the value to its maximum, so an index too far down shows the last full page.
    verticalScrollBar()->setValue(std::max(index, 0));
}

int TQELListBox::ItemIndex() const
{
    return currentRow();
}

void TQELListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        // An invalid row removes both the current row and the selection, each with its own call.
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
    scrollTo(FRows->index(index));
}

int TQELListBox::ItemHeight() const
{
    if (count() > 0) {
        // One row stands for all, as the item sizes are uniform. An empty list falls back to the
        // font height, and the result is at least 1 because VisibleRows divides by it.
        const int h = sizeHintForRow(0);
        if (h > 0)
            return h;
    }
    return std::max(fontMetrics().height(), 1);
}

int TQELListBox::VisibleRows() const
{
    return std::max(viewport()->height() / ItemHeight(), 1);
}

void TQELListBox::SetHorizontalExtent(int pixels)
{
    // No range is set here; the width only decides whether the bar may appear, compared with the
    // viewport's width at the time of the call.
    setHorizontalScrollBarPolicy(
        pixels > viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TQELListBox::mousePressEvent(QMouseEvent* event)
{
    // The hook runs first because the base class changes the current row, and handlers of that
    // change may need to know that the mouse caused it.
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
    QListView::mousePressEvent(event);
}

// Qt sends the second press of a double click as this event rather than as a press, so the hook is
// called here too.
void TQELListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
    QListView::mouseDoubleClickEvent(event);
}

void TQELListBox::VerticalScrolled(int action)
{
    const int top = TopIndex();
    // The top row is compared with the last one seen, so a value change that leaves it alone
    // raises no event.
    if (top != WasTopIndex && FOnScroll)
        FOnScroll(this, action, top);
    WasTopIndex = top;
    FLastAction = 0;
}

BrowserKey BrowserListKey(TQELListBox& list, const QKeyEvent& event, int count)
{
    const int key = event.key();
    const bool nav = qel::IsNavigationKey(key);
    const int lines = list.VisibleRows();
    // The Alt branch does not ask for the focus, so the view can be scrolled while another control
    // has it.
    if (nav && (event.modifiers() & Qt::AltModifier)) {
        const int top = list.TopIndex();
        switch (key) {
        case Qt::Key_PageUp:
            list.SetTopIndex(std::max(top - lines, 0));
            break;
        case Qt::Key_PageDown:
            list.SetTopIndex(top + lines);
            break;
        case Qt::Key_Home:
            list.SetTopIndex(0);
            break;
        case Qt::Key_End:
            // Deliberately beyond the last full page in a long list; SetTopIndex ends at the bar's
            // maximum.
            list.SetTopIndex(count - 1);
            break;
        case Qt::Key_Up:
            list.SetTopIndex(std::max(top - 1, 0));
            break;
        case Qt::Key_Down:
            list.SetTopIndex(top + 1);
            break;
        default: {
            QScrollBar* h = list.horizontalScrollBar();
            h->setValue(h->value() + (key == Qt::Key_Left ? -h->singleStep() : h->singleStep()));
        }
        }
        return BrowserKey::Scrolled;
    }
    if (nav && list.hasFocus() && count > 0) {
        const int i = list.ItemIndex();
        // Keeps currentRowChanged from being emitted for the intermediate selections below. The
        // caller learns of the move from the returned Moved and has to react to it itself. The
        // scroll bar is a separate object, so the scroll event still arrives.
        const QSignalBlocker block(&list);
        int target = i;
        switch (key) {
        case Qt::Key_Up:
            target = i - 1;
            break;
        case Qt::Key_PageUp:
            target = i - lines;
            break;
        case Qt::Key_Home:
            target = 1;
            break;
        case Qt::Key_Down:
            target = i + 1;
            break;
        case Qt::Key_PageDown:
            target = i + lines;
            break;
        case Qt::Key_End:
            target = count;
            break;
        default: {
            QScrollBar* h = list.horizontalScrollBar();
            h->setValue(h->value() + (key == Qt::Key_Left ? -h->singleStep() : h->singleStep()));
            return BrowserKey::Scrolled;
        }
        }
        const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home;
        if (up && i > 1) {
            // From row 5 with 10 visible rows, PageUp gives -5 and ends on entry 1. The top is set
            // again after the selection so that blank row 0 stays in view.
            if (target <= 1) {
                list.SetTopIndex(0);
                list.SetItemIndex(1);
                list.SetTopIndex(0);
            } else {
                list.SetItemIndex(target);
            }
        } else if (!up && i < count) {
            if (target >= count) {
                // Selecting the blank row below the entries first scrolls it into view; the
                // selection then steps back to the last entry. With 50 entries, PageDown by 10
                // from 45 gives 55, so row 51 and then row 50 are selected.
                list.SetItemIndex(count + 1);
                list.SetItemIndex(count);
            } else {
                list.SetItemIndex(target);
            }
        }
        // Also returned when the selection was already at the end and stayed there, so the key
        // still counts as used.
        return BrowserKey::Moved;
    }
    return BrowserKey::Passed;
}
