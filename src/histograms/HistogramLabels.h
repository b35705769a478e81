#pragma once

#include "histograms/HistogramLayout.h"
#include "settings/HistogramSchemes.h"

#include <QString>
#include <QStringList>

#include <array>

// The ID labels and the data table of a histogram drawing: which labels a plot shows, their texts,
// sizes and positions (user positions in data units, held inside the plot area), and the table's
// rows and geometry. Plain numbers; the painter draws the texts where this puts them.

namespace qel {

inline constexpr int HistMaxLabels = 15;

struct HistLabelState {
    std::array<bool, HistMaxLabels + 1> IDLabelShown {};
    int NumLabels = 0;
    int LabelOffset = 0; // the first shown label less 1 (biological plots), else 0
    std::array<int, HistMaxLabels + 1> IDLabelSource {}, IDLabelText {};
    std::array<double, HistMaxLabels + 1> LabelPosX {}, LabelPosY {}, LabelMinX {}, LabelMaxX {},
        LabelMaxY {}, LabelDrawnX {}, LabelDrawnY {};
    // Per drawing: size, offsets (x right of PlotLeft, y above PlotBottom), the row texts from the
    // top and the pad of the label control.
    std::array<int, HistMaxLabels + 1> W {}, H {}, X {}, Y {}, Pad {};
    std::array<QStringList, HistMaxLabels + 1> Rows {};
    int RowHeight = 0;

    int TableRowCount = 0;
    std::array<int, 4> TableRowSource {}, TableRowText {};
    QStringList TableRowTexts; // rows 1..TableRowCount at 0..
    double TablePosX = 0, TablePosY = -1000, TableMinX = 0, TableMaxX = 0, TableMaxY = 0, TableDrawnX = 0,
           TableDrawnY = 0;
    int TableBoxHalf = 0, TablePenWidth = 1, TableSwatchWidth = 0, TableGap = 0, TableRowHeight = 0,
        TableTextWidth = 0, TableMaxChars = 10, TableWidth = 0, TableHeight = 0, TableLeftPx = 0,
        TableBottomPx = 0;

    friend bool operator==(const HistLabelState&, const HistLabelState&) = default;
};

// What the labels and the table read besides the data and the geometry.
struct HistLabelInput {
    int DesignCode = 100;
    const HistTypeOptionArrays* Options = nullptr;
    const TGraphTemplate* Template = nullptr;
    QString CurrTableText, CompTableText;
    int PPI = 96;
};

// Automatic positions (LabelPosY, TablePosY below zero).
void ResetLabelPositions(HistLabelState& S);
void ResetTablePosition(HistLabelState& S);

// Chooses, sizes and places the ID labels (label font measures).
void PlaceHistLabels(const GraphTextMeasure& M, const HistLabelInput& In, HistData& D, const HistGeometry& G,
    HistLabelState& S);
// Builds the table rows and lays the table out.
void LayoutHistTable(const GraphTextMeasure& M, const HistLabelInput& In, const HistData& D,
    const HistGeometry& G, HistLabelState& S);

// Picture-to-data and data-unit rounding as the labels store positions.
double FitX(double x);
double FitY(double y);

} // namespace qel
