#pragma once

#include "platform/gui/QELDragListBox.h"

#include <QDialog>
#include <QStringList>
#include <QPointer>

#include <array>

class QLabel;
class QPainter;
class QPushButton;

// The order of the sixteen colour indexes that a graph's variance functions take: the user moves
// colours between the sorted available list and the ordered selected list. Rows hold the index as
// two digits ("00" .. "15"); the selected list has an empty row 0, rows 1 .. 12 and an empty last row.
//
// Opening protocol: create with the calling dialog as owner, set the caption
// (" Variance function colors"), set SelListBoxTag (the graph's function count, 0 for none),
// LoadColors(the caller's 12 indexes), exec(); on OK read SelectedTexts() (ReadGraphColorIndexes
// checks them), then delete the dialog.
class TQELGraphColors : public QDialog {
    Q_OBJECT
public:
    explicit TQELGraphColors(QWidget* Owner = nullptr);
    ~TQELGraphColors() override;

    // Number of functions of the graph: a marker line follows that row when 0 < tag < 12.
    int SelListBoxTag = 0;
    // S: colours in the selected list; the list that last had the focus (1 available, 2 selected).
    int SelColorCount = 0;
    int ActiveColorList = 2;

    QLabel* FileLBLabel = nullptr;
    TQELDragListBox* AvailListBox = nullptr;
    QLabel* GraphLBLabel = nullptr;
    TQELDragListBox* SelListBox = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* ClearAllButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Fills both lists from the 12 indexes in position order (what the caller does before showing).
    void LoadColors(const std::array<int, 12>& Indexes);
    // The texts of rows 1 .. 12 of the selected list.
    QStringList SelectedTexts() const;

    void FormShow();
    void UpdateDragDrop();
    void UpdateMoveControls();
    void AvailListBoxEnter();
    void SelListBoxEnter();
    void SelListBoxClick();
    bool AvailListBoxDragOver(QObject* Source, const QPoint& Point) const;
    bool SelListBoxDragOver(QObject* Source, const QPoint& Point) const;
    void SelListBoxDragDrop(QObject* Source, const QPoint& Point);
    void AvailListBoxDragDrop(QObject* Source, const QPoint& Point);
    void AddButtonClick();
    void RemoveButtonClick();
    void ClearAllButtonClick();
    void AvailListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const;
    void SelListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const;

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void done(int Result) override;

private:
    void FocusChanged(QWidget* Old, QWidget* Now);
    qel::OrderedPicker FPicker;
    void ApplyTemplateBackground();
};

extern QPointer<TQELGraphColors> QELGraphColors;
// Screen width at creation or at the last re-centring.
extern int ColorsScreenWidth;
void ResetGraphColorsForm();

namespace qel {

// The 12 row texts as colour indexes: false when a row is no integer, an index lies outside
// 0 .. 15 or two rows share one (the caller then keeps its colours).
bool ReadGraphColorIndexes(const QStringList& Texts, std::array<int, 12>& Indexes);

} // namespace qel
