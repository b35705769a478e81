#pragma once

#include <QListWidget>

class QAbstractButton;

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

// The handlers of a dialog built on OrderedListMoves: the move buttons follow the list that has the
// focus, OK needs every position filled, a move runs with painting frozen (and the hourglass).
// Selected (S) and ActiveList (1 available, 2 selected) are the dialog's own members.
struct OrderedPicker {
    QWidget* Dialog = nullptr;
    TQELDragListBox* Avail = nullptr;
    TQELDragListBox* Sel = nullptr;
    QAbstractButton* Add = nullptr;
    QAbstractButton* Remove = nullptr;
    QAbstractButton* ClearAll = nullptr;
    QAbstractButton* OK = nullptr;
    int Items = 0; // the items of both lists together
    int Capacity = 12;
    int* Selected = nullptr;
    int* ActiveList = nullptr;
    std::function<void()> Recount;
    bool HourglassOnRemove = true;

    OrderedListMoves Moves() const { return { Avail, Sel, Capacity, Recount }; }
    // On showing: S counted, the first rows current, the focus in the selected list.
    void Show() const;
    void UpdateMoveControls() const;
    void Entered(int list) const;
    void FocusChanged(QWidget* now) const;
    void DropOnSelected(QObject* source, const QPoint& point) const;
    void DropOnAvailable(QObject* source, const QPoint& point) const;
    void AddClick() const;
    void RemoveClick() const;
    void ClearAllClick() const;
    // OK with a position left empty is refused: OK disabled, the focus to the available list.
    bool RefusesOK(int result) const;
    // The dialog is centred again when the screen width changed since `width`.
    static void RecentreOnNewScreen(QWidget* dialog, int& width);
};

} // namespace qel
