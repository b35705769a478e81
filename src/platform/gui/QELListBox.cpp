#include "platform/gui/QELListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QScrollBar>

#include <algorithm>

TQELListBox::TQELListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setSortingEnabled(false);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
        [this](int action) { FLastAction = action; });
    connect(
        verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { VerticalScrolled(FLastAction); });
}

int TQELListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TQELListBox::SetTopIndex(int index)
{
    if (index > verticalScrollBar()->maximum())
        doItemsLayout(); // the scroll range follows the rows only after a layout
    verticalScrollBar()->setValue(std::max(index, 0));
}

int TQELListBox::ItemIndex() const
{
    return currentRow();
}

void TQELListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
    scrollToItem(item(index));
}

int TQELListBox::ItemHeight() const
{
    if (count() > 0) {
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
    setHorizontalScrollBarPolicy(
        pixels > viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TQELListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
    QListWidget::mousePressEvent(event);
}

void TQELListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
    QListWidget::mouseDoubleClickEvent(event);
}

void TQELListBox::VerticalScrolled(int action)
{
    const int top = TopIndex();
    if (top != WasTopIndex && FOnScroll)
        FOnScroll(this, action, top);
    WasTopIndex = top;
    FLastAction = 0;
}

BrowserKey BrowserListKey(TQELListBox& list, const QKeyEvent& event, int count)
{
    const int key = event.key();
    const bool nav = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home
        || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left
        || key == Qt::Key_Right;
    const int lines = list.VisibleRows();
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
            if (target <= 1) {
                list.SetTopIndex(0);
                list.SetItemIndex(1);
                list.SetTopIndex(0);
            } else {
                list.SetItemIndex(target);
            }
        } else if (!up && i < count) {
            if (target >= count) {
                list.SetItemIndex(count + 1);
                list.SetItemIndex(count);
            } else {
                list.SetItemIndex(target);
            }
        }
        return BrowserKey::Moved;
    }
    return BrowserKey::Passed;
}
