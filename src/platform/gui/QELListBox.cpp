#include "platform/gui/QELListBox.h"

#include <QMouseEvent>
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
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { FLastAction = action; });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { VerticalScrolled(FLastAction); });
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
    setHorizontalScrollBarPolicy(pixels > viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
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
