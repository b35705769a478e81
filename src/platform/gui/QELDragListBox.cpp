#include "platform/gui/QELDragListBox.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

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
    return index.isValid() ? index.row() : count();
}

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
    drag->exec(Qt::MoveAction);
    if (OnEndDrag)
        OnEndDrag();
}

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
