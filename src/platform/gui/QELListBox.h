#pragma once

#include <QListView>
#include <QStringList>

#include <functional>

class QKeyEvent;

namespace qel {
class ListBoxRows;
}

// The list box of the listings and browsers: text rows held in one list model (no widget item
// per row, so lists of 100000 rows stay light), scrolled by whole rows, with a scroll event after
// every vertical scroll that changed the top row and a hook for the owning window's "entered with
// the mouse" flag.
class TQELListBox : public QListView {
    Q_OBJECT
public:
    explicit TQELListBox(QWidget* parent = nullptr);

    int count() const;
    void clear();
    void addItem(const QString& text);
    void addItems(const QStringList& texts);
    QString RowText(int row) const;
    // The text of the current row; empty when there is none.
    QString CurrentText() const;
    bool RowSelected(int row) const;
    void SetRowSelected(int row, bool selected);
    int currentRow() const;
    void setCurrentRow(int row);

    // One row, as the former item list gave it: rows->item(k)->text().
    class RowHandle {
    public:
        RowHandle(const TQELListBox* list, int row)
            : FList(list)
            , FRow(row)
        {
        }
        QString text() const { return FList->RowText(FRow); }
        bool isSelected() const { return FList->RowSelected(FRow); }
        const RowHandle* operator->() const { return this; }

    private:
        const TQELListBox* FList;
        int FRow;
    };
    RowHandle item(int row) const { return RowHandle(this, row); }

    // Sender, scroll code (the scroll bar's action, 0 for a plain change), position (new top row).
    using ScrollEvent = std::function<void(TQELListBox* sender, int scrollCode, int scrollPos)>;
    ScrollEvent FOnScroll;
    // Top row after the last vertical scroll.
    int WasTopIndex = 0;
    // Called on a left-button press or double click, before the list handles it.
    std::function<void()> OnMouseDown;

    int TopIndex() const;
    void SetTopIndex(int index);
    // The selected row; -1 when none.
    int ItemIndex() const;
    // Selects the row and scrolls it into view (-1 clears the selection).
    void SetItemIndex(int index);
    // Height of one row in pixels.
    int ItemHeight() const;
    // Rows that fit into the list's viewport.
    int VisibleRows() const;
    // The horizontal scroll range in pixels (0: none).
    void SetHorizontalExtent(int pixels);

signals:
    void currentRowChanged(int row);
    void rowClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void VerticalScrolled(int action);
    int FLastAction = 0;
    qel::ListBoxRows* FRows = nullptr;
};

enum class BrowserKey { Passed, Scrolled, Moved };

// The browsers' keys over a list of Count entries in rows 1..Count between two blank rows: with
// Alt the navigation keys scroll the view and leave the selection; otherwise, while the list has
// the focus, they move a single selection within the entries (reaching the first entry shows the
// top blank row, the last entry the bottom one). Passed: the key is not the list's.
BrowserKey BrowserListKey(TQELListBox& list, const QKeyEvent& event, int count);
