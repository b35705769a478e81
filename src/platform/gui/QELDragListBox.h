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

namespace qel {

// The moves of a dialog that orders the items of a sorted available list into the positions
// 1 .. S of a selected list whose first and last rows stay empty. Recount refreshes S (and pads
// the selected list) after an item changed lists; the point (-1, -1) is the Add or Remove button,
// a point with both coordinates below -5 is Clear All.
struct OrderedListMoves {
    TQELDragListBox* Avail = nullptr;
    TQELDragListBox* Sel = nullptr;
    int Capacity = 12;
    std::function<void()> Recount;

    bool AcceptOnAvailable(QObject* Source) const;
    bool AcceptOnSelected(QObject* Source, const QPoint& Point, int S) const;
    // A selected row 0 becomes row 1, one above S row S.
    void HoldSelection(int S) const;
    void DropOnSelected(QObject* Source, const QPoint& Point, int S) const;
    void DropOnAvailable(const QPoint& Point, int S) const;
};

} // namespace qel
