/*
 * Flows items into rows, each at its size hint. Arrange holds the wrapping rule, and both
 * heightForWidth and setGeometry go through it, so the height reported matches the rows placed
 * later. The layout owns its items until takeAt hands one over.
 */
#include "shell/ToolPanelLayout.h"

#include <QWidget>

#include <algorithm>

ToolPanelLayout::ToolPanelLayout(QWidget* parent)
    : QLayout(parent)
{
}

ToolPanelLayout::~ToolPanelLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ToolPanelLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int ToolPanelLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* ToolPanelLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* ToolPanelLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations ToolPanelLayout::expandingDirections() const
{
    return {};
}

bool ToolPanelLayout::hasHeightForWidth() const
{
    return true;
}

int ToolPanelLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize ToolPanelLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        // The largest single item sets the minimum, not the sum, since the others can wrap.
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ToolPanelLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // Measures one unwrapped row; the gap is added from the second item on.
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void ToolPanelLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

// Places (or only measures) the items in rows within rect; returns the height they take.
int ToolPanelLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // right() is the last pixel inside, hence the + 1. In an area 100 wide from 0 with spacing
        // 5, a 60 wide item moves x to 65; a 40 wide one would end at 105 and wraps. The first
        // item of a row stays however wide it is.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins m = contentsMargins();
    // y already includes the top margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + m.bottom();
}
