#pragma once

#include "settings/AnalysisRecords.h"
#include "settings/ProgramDefaults.h"
#include "graphdialogs/gui/OrderedPickerDialog.h"

#include <QPointer>

class QComboBox;

using TQELStyleListBox = TQELDragListBox;

// The data styles dialog: the user gives each of the 12 function positions of a graph a symbol by
// moving symbols between the available and the selected list. Items hold code - 1 as two digits.
class TQELDataStyle : public TQELOrderedPickerDialog {
    Q_OBJECT
public:
    explicit TQELDataStyle(QWidget* Parent = nullptr);
    ~TQELDataStyle() override;

    // 0 opened by the options dialog (system colours), 1 by the graph group dialog (the working
    // template's colours).
    int Tag = 0;
    // The separator position of the selected list: a line below it when 0 < position < 12.
    int SelListBoxTag = qel::MaxGraphFunctions;
    // Positions filled, and the list with the focus (1 available, 2 selected).
    int SelectedCount = 0;
    int ActiveStyleList = 2;

    // The codes of the 12 positions into the lists (what the opener does before showing).
    void LoadStyles(const qel::GraphDataStyleArray& Codes);

    void FormShow() override;
    void UpdateLists();
    void AvailListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const;
    void SelListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const;

private:
    void ApplyTemplateBackground();

    int m_screenWidth = 0;
};

extern QPointer<TQELDataStyle> QELDataStyle;

namespace qel {

// The 12 position texts of the dialog as codes: false when one is no integer, a code lies outside
// 1..14 or two positions share a code.
bool ReadDataStyleCodes(const QStringList& Texts, GraphDataStyleArray& Codes);

} // namespace qel

// The opener protocol: shows the data styles dialog over the 12 codes of the combo box and, after
// OK with a sound result, refills the combo box and selects its first item (true). A corrupt
// result gives the error and keeps the combo box.
bool ConfigureDataStyles(
    QWidget* Opener, QComboBox* Combo, const QString& Caption, int DialogTag, int Separator);
