#pragma once

#include <QListWidget>

#include <functional>

// A list box that moves its rows by drag and drop: the owning dialog decides what a drag over it
// may drop and what a drop does. The dragged row stays the source's current row.
class TQELDragListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TQELDragListBox(QWidget* parent = nullptr);

    // The item under a point of the list's viewport, or the item count below the last item.
    int ItemAtPos(const QPoint& point) const;

    std::function<bool(QObject* Source, const QPoint& Point)> OnDragOver;
    std::function<void(QObject* Source, const QPoint& Point)> OnDragDrop;
    std::function<void()> OnStartDrag;
    std::function<void()> OnEndDrag;

protected:
    bool Accepts(const QDropEvent* event) const;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
