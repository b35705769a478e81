#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QFrame;
class QPushButton;
class QTableWidget;

// The picker windows of the editing dialogs: items numbered from 1 in columns of ten, clicked to
// choose. Each item's state: 0 plain, 1 selected, 2 not selectable.
class TQELSRPicker : public QDialog {
    Q_OBJECT

public:
    explicit TQELSRPicker(QWidget* Owner);

    QTableWidget* SelectionGrid = nullptr;
    QFrame* TopPanel = nullptr;
    QFrame* BottomPanel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    // The tags of the panels: the chosen items (their meaning is the picker's).
    int TopPanelTag = 0;
    int BottomPanelTag = 0;

    // The items in columns of ten, sized for the widest text: rows of 6/5 the text height, 12 rows
    // high, columns 10/8 of the widest text and as many visible (6 down to 1) as stay within 80 %
    // of the screen width.
    void SetItems(const QStringList& items);
    int ItemCount() const { return static_cast<int>(FStates.size()); }
    int State(int item) const;
    void SetState(int item, int state);
    // The item (1..count) at a grid cell, 0 outside the items.
    int ItemAt(int col, int row) const;
    // The grid cell of item k.
    static int ColumnOf(int k) { return (k - 1) / 10; }
    static int RowOf(int k) { return (k - 1) % 10; }
    // A click on item a, with or without Shift.
    virtual void ItemClicked(int a, bool shift) = 0;
    // OK and Cancel centred as the openers place them (OK at half the width less 6/5 of its
    // width, Cancel 7/5 of OK's width right of it); the Help button hidden.
    void PlaceButtonsWithoutHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PaintItem(int item);
    std::vector<int> FStates;
};

// Chooses a set or a block of sets: the anchor (first click) in BottomPanelTag, the end (last
// click) in TopPanelTag; Shift+click selects the range between them.
class TQELSRSelect : public TQELSRPicker {
    Q_OBJECT
public:
    explicit TQELSRSelect(QWidget* Owner);
    void ItemClicked(int a, bool shift) override;
};

// Chooses one position: the selected item in TopPanelTag (-1 or 0 when none).
class TQELSRInsert : public TQELSRPicker {
    Q_OBJECT
public:
    explicit TQELSRInsert(QWidget* Owner);
    void ItemClicked(int a, bool shift) override;
};
