#pragma once

#include "graphdialogs/gui/OrderedPickerDialog.h"

#include <QPointer>

#include <array>

// The order of the sixteen colour indexes that a graph's variance functions take: the user moves
// colours between the sorted available list and the ordered selected list. Rows hold the index as
// two digits ("00" .. "15"); the selected list has an empty row 0, rows 1 .. 12 and an empty last row.
//
// Opening protocol: create with the calling dialog as owner, set the caption
// (" Variance function colors"), set SelListBoxTag (the graph's function count, 0 for none),
// LoadColors(the caller's 12 indexes), exec(); on OK read SelectedTexts() (ReadGraphColorIndexes
// checks them), then delete the dialog.
class TQELGraphColors : public TQELOrderedPickerDialog {
    Q_OBJECT
public:
    explicit TQELGraphColors(QWidget* Owner = nullptr);
    ~TQELGraphColors() override;

    // Number of functions of the graph: a marker line follows that row when 0 < tag < 12.
    int SelListBoxTag = 0;
    // S: colours in the selected list; the list that last had the focus (1 available, 2 selected).
    int SelColorCount = 0;
    int ActiveColorList = 2;

    // Fills both lists from the 12 indexes in position order (what the caller does before showing).
    void LoadColors(const std::array<int, 12>& Indexes);

    void UpdateDragDrop();
    void AvailListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const;
    void SelListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const;

private:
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
