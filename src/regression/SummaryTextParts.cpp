/*
 * Builds the text pieces of a regression summary: the lines that describe the data file, and the
 * variance function with its parameter values. GridSummaryDocument gathers the file's data from a
 * grid, and SummaryDocumentLines turns such a record into lines, using the stamp and cutting
 * helpers. VarianceFunctionLines works apart from these and formats its numbers through
 * SummaryNumber.
 */
#include "regression/SummaryTextParts.h"

#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <algorithm>

namespace qel {

QString SummaryStamp(int Kind, double When)
{
    return FormatTimeStamp(SummaryClockHours(), Kind, SummaryDateStyle(), DateTimeFromValue(When));
}

// With Limit 20 and Keep 17, a text of 20 characters stays whole and one of 21 becomes 17 plus
// three dots. Keep + 3 must not exceed Limit if the result is to fit.
QString CutSummaryText(const QString& Text, int Limit, int Keep)
{
    return Text.size() > Limit ? Text.left(Keep) + QStringLiteral("...") : Text;
}

QString SummaryNumber(int Width, bool SignRoom, double X)
{
    return FormatNumberOrScientific(Width, 1, 4, X, 2, 2, SignRoom).trimmed();
}

QStringList SummaryDocumentLines(const RegSummaryDocument& Doc, const QString& Title, const QString& PairsText)
{
    // The later of the two separators counts. Without either, slash is -1 and mid(0) yields the
    // whole name.
    const int slash
        = static_cast<int>(std::max(Doc.FileName.lastIndexOf('/'), Doc.FileName.lastIndexOf('\\')));
    QStringList L;
    // The lines composed here carry a leading digit before their text, so a new one needs it too.
    // PairsText follows the number directly and must bring its own space.
    L << QStringLiteral("0File: ") + CutSummaryText(Doc.FileName.mid(slash + 1), 20, 17)
      << QStringLiteral("1") + Title << QStringLiteral("1  ") << QStringLiteral("1 ")
      << QStringLiteral("1Regression File:  ") + CutSummaryText(Doc.FileName, 53, 50) << QStringLiteral("1 ")
      << QStringLiteral("1Created:  ") + SummaryStamp(1, Doc.CreationDate) << QStringLiteral("1 ")
      << QStringLiteral("1Last Data Modification:  ") + SummaryStamp(1, Doc.LastDataModDate)
      << QStringLiteral("1 ") << QStringLiteral("1Data Type:  ") + Doc.DataType << QStringLiteral("1 ")
      << HeaderLines(Doc.DataHeader) << QStringLiteral("1 ")
      << QStringLiteral("1Data:  ") + QString::number(Doc.N) + PairsText;
    return L;
}

// The count comes from the global EstimationSets, not from Grid, so both must describe the same
// data at the time of the call.
RegSummaryDocument GridSummaryDocument(const TQELDataGrid& Grid)
{
    return { Grid.FileName, Grid.DataType, Grid.DataHeader, Grid.CreationDate, Grid.LastDataModDate,
        EstimationSets.NSets };
}

// B1 and B12 are filled for every model, and Shift matters to model 2 alone: Shift 1 with V "X"
// gives B1*(B2 + X)**J.
VarianceFunctionText VarianceFunctionLines(int Model, int Shift, const QString& V, const QString& Lead,
    double B1, double B2, double B3, double J)
{
    VarianceFunctionText t;
    t.B1 = Lead + QStringLiteral("B1 = ") + SummaryNumber(11, true, B1);
    t.B12 = t.B1 + QStringLiteral(", B2 = ") + SummaryNumber(11, true, B2);
    const QString withJ = t.B12 + QStringLiteral(", J = ") + SummaryNumber(10, true, J);
    switch (Model) {
    case 2:
        t.Formula = Shift == -1 ? QStringLiteral("B1*(B2 - %1)**J")
            : Shift == 1        ? QStringLiteral("B1*(B2 + %1)**J")
                                : QStringLiteral("(B1 + B2*%1)**J");
        t.Values = withJ;
        break;
    case 3:
        t.Formula = QStringLiteral("B1 + B2*(%1**J)");
        t.Values = withJ;
        break;
    case 4:
        t.Formula = QStringLiteral("B1 + B2*%1 + B3*(%1**J)");
        t.Values = t.B12 + QStringLiteral(", B3 = ") + SummaryNumber(11, true, B3) + QStringLiteral(", J = ")
            + SummaryNumber(10, true, J);
        break;
    case 6:
        t.Formula = QStringLiteral("B1");
        t.Values = t.B1;
        break;
    case 7:
        t.Formula = QStringLiteral("B1*(%1**2)");
        t.Values = t.B1;
        break;
    case 8:
        t.Formula = QStringLiteral("B1 + B2*(%1**2)");
        t.Values = t.B12;
        break;
    default:
        // An unlisted model leaves before the substitution, with Formula and Values not set here.
        return t;
    }
    // Replaces every %1 in the formula, so model 4 gets V in both places.
    t.Formula = t.Formula.arg(V);
    return t;
}

} // namespace qel
