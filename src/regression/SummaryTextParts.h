#pragma once

#include <QString>
#include <QStringList>

class TQELDataGrid;

// The parts the regression and Bland-Altman summaries share.

namespace qel {

// The document properties a summary shows.
struct RegSummaryDocument {
    QString FileName, DataType, DataHeader;
    double CreationDate = 0, LastDataModDate = 0;
    int N = 0;
};

// A time stamp of kind 1 or 2 in the summary's clock and date styles.
QString SummaryStamp(int Kind, double When);
// Text longer than Limit cut to its first Keep characters and "...".
QString CutSummaryText(const QString& Text, int Limit, int Keep);
// X in Width characters, scientific where it needs to be, with room for a sign when asked; trimmed.
QString SummaryNumber(int Width, bool SignRoom, double X);
// The document block under Title, from the "0File: " line to "1Data:  " N and PairsText.
QStringList SummaryDocumentLines(const RegSummaryDocument& Doc, const QString& Title, const QString& PairsText);
// The grid's document properties with N = EstimationSets.NSets.
RegSummaryDocument GridSummaryDocument(const TQELDataGrid& Grid);

// A variance function's parameter lines (each after Lead) and, for models 2-4 and 6-8, its
// formula in the variate V (Shift -1: "B1*(B2 - V)**J", 1: "B1*(B2 + V)**J", 0: "(B1 + B2*V)**J")
// with its parameter line; the formula is empty for the other models.
struct VarianceFunctionText {
    QString B1, B12, Formula, Values;
};
VarianceFunctionText VarianceFunctionLines(int Model, int Shift, const QString& V, const QString& Lead,
    double B1, double B2, double B3, double J);

} // namespace qel
