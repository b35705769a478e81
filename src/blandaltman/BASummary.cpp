/*
 * Builds the text of the Bland-Altman summary from the finished statistics and stores it with the
 * grid. BASummaryLines starts from the document's own header lines and appends the raw block, the
 * percentage block if available, and the normalised block if a variance function is in use.
 * StatisticLines gives the three blocks the same layout, and FunctionLines closes the last one
 * with the formula and the origin of its parameters. Nothing is recomputed, so the state must
 * belong to the grid that is summarised.
 */
#include "blandaltman/BASummary.h"

#include "blandaltman/BAState.h"
#include "regression/SummaryTextParts.h"

#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <cmath>

namespace qel {

namespace {

QString G10s(double X)
{
    return SummaryNumber(10, true, X);
}

QString G10(double X)
{
    return SummaryNumber(10, false, X);
}

QString K6(double X)
{
    return FormatToDecimalPosition(5, 2, X);
}

// Bias, SD, limits and their half-widths; the percentage and normalised blocks give the SD and
// the mean's half-width room for a sign.
QStringList StatisticLines(double M, double S, double CIU, double U, double UU, double L, bool Signed)
{
    // The half-widths are recovered by subtraction: a bias of 1 with an upper confidence bound of
    // 1.77 prints as ±0.77. Both limits have the same half-width, so the upper one serves for the
    // pair.
    const QString sd = Signed ? G10s(S) : G10(S);
    const QString ci = Signed ? G10s(CIU - M) : G10(CIU - M);
    // Each line built here begins with the digit 1, while section headings begin with 2. The text
    // "195% CI" is therefore that digit followed by "95% CI".
    return { QStringLiteral("1Mean (bias) = ") + G10s(M) + QStringLiteral(",  SD = ") + sd
            + QStringLiteral(",  95% CI: ") + QStringLiteral("±") + ci,
        QStringLiteral("1 "), QStringLiteral("1Upper 95% Agreement Limit = ") + G10s(U),
        QStringLiteral("1Lower 95% Agreement Limit = ") + G10s(L), QStringLiteral("195% CI: ±") + G10(UU - U),
        QStringLiteral("1 ") };
}

QStringList FunctionLines(const TBlandAltman& B)
{
    // Delta is reduced to -1, 0 or 1; a value other than -1 and 1 is passed as 0.
    const VarianceFunctionText t = VarianceFunctionLines(B.MModel, B.MDelta == -1 ? -1 : (B.MDelta == 1 ? 1 : 0),
        QStringLiteral("U"), QStringLiteral("1"), B.MB1, B.MB2, B.MB3, B.MJ);
    QString formula = t.Formula, values = t.Values;
    // Models 1 and 9, and models for which no formula came back, are spelled out here. The
    // remaining ones keep the formula and values they were given.
    if (B.MModel == 1) {
        formula = QStringLiteral("B1 + B2*U");
        values = t.B12;
    } else if (B.MModel == 9) {
        formula = QStringLiteral("(B1 + B2*U)**J");
        values = t.B12 + QStringLiteral(", J = ") + K6(B.MJ);
    } else if (formula.isEmpty()) {
        formula = QStringLiteral("B1 + B2*(U**J)");
        values = t.B12 + QStringLiteral(", J = ") + K6(B.MJ);
    }
    QStringList L { QStringLiteral("1Find PSD at any U by evaluating the variance function, "),
        QStringLiteral("1    Var(U) = ") + formula, QStringLiteral("1then taking the square root, where,"),
        values };
    // The length of FileName tells where the function came from: up to 1 character means raw pair
    // differences, 2 or 3 characters carry a group count, and anything longer is a file name.
    const QString& f = B.FileName;
    if (f.size() <= 1) {
        L << QStringLiteral("1Variance function auto-estimated from raw pair differences at")
          << QStringLiteral("1") + SummaryStamp(2, B.FTime) + QStringLiteral(".");
    } else if (f.size() <= 3) {
        // The count starts at the second character, so a 3-character entry ending in 12 means 12
        // groups. Text that is no number is put back to -1 and, like counts up to 4, gets the
        // grouped-data wording.
        int g = -1;
        if (!TryStrToInt(f.mid(1, 5), g))
            g = -1;
        if (g > 4)
            L << QStringLiteral("1Variance function auto-estimated at ") + SummaryStamp(2, B.FTime)
                    + QStringLiteral(" from")
              << QStringLiteral("1pair data pooled into ") + QString::number(g) + QStringLiteral(" groups.");
        else
            L << QStringLiteral("1Variance function auto-estimated from grouped data at")
              << QStringLiteral("1") + SummaryStamp(2, B.FTime) + QStringLiteral(".");
    } else {
        L << QStringLiteral("1Parameters extracted at ") + SummaryStamp(2, B.FTime) + QStringLiteral(" from file,")
          << QStringLiteral("1") + CutSummaryText(f, 66, 66);
    }
    return L;
}

} // namespace

// The first formatting argument grows with the size of the value.
QString BABreuschPaganValue(double X)
{
    if (X < 100)
        return FormatToDecimalPosition(6, 2, X);
    if (X < 10000)
        return FormatToDecimalPosition(7, 2, X);
    if (X < 1000000)
        return FormatToDecimalPosition(8, 2, X);
    // Drops the fraction without rounding, so 1234567.9 prints as 1234567. The value must fit a
    // long long, which the 1e300 marker does not; after a completed extraction BAPercentAvailable
    // is false whenever that marker is set, and the percentage block is left out.
    return QString::number(static_cast<long long>(std::trunc(X)));
}

QString BABreuschPaganText(double X, double P)
{
    const QString s = DecimalSeparator();
    const QString head = QStringLiteral("Breusch-Pagan statistic = ");
    // Catches NaN as well as tiny values. The 0 that stands for a failed calculation also prints
    // as "0.0" with p = 1.
    if (!(X >= 5e-6))
        return head + QStringLiteral("0.0;  p = 1") + s + QStringLiteral("0");
    // The threshold lies just above 0.0001, so a p of exactly 0.0001 is shown as "p < 0.0001".
    const QString p = P >= 0.00010001 ? QStringLiteral(";  p = ") + K6(P)
                                      : QStringLiteral(";  p < 0") + s + QStringLiteral("0001");
    return head + BABreuschPaganValue(X) + p;
}

QStringList BASummaryLines(const RegSummaryDocument& Doc, const TBlandAltman& B, bool PercentAvailable)
{
    QStringList L = SummaryDocumentLines(
        Doc, QStringLiteral("Bland-Altman Analysis Summary"), QStringLiteral(" X, Y (Method B, Method A) pairs"));
    L << QStringLiteral("1  ")
      << QStringLiteral("1Homogeneity of Method A - Method B pair differences across the data")
      << QStringLiteral("1range was assessed by calculating the Breusch-Pagan statistic which is")
      << QStringLiteral("1distributed approximately as Chi-square with 1 degree-of-freedom.")
      << QStringLiteral("1 ") << QStringLiteral("1  ");
    // The raw block is unconditional. Its SD and bias half-width are formatted without room for a
    // sign, unlike in the two blocks below.
    L << QStringLiteral("2Raw Method A - Method B Pair Differences") << QStringLiteral("1 ")
      << QStringLiteral("1") + BABreuschPaganText(B.BPRawChi, B.BPRawP) << QStringLiteral("1 ")
      << StatisticLines(B.RM, B.RS, B.RMCIU, B.RMU, B.RMUU, B.RML, false)
      << QStringLiteral("1The Mean and agreement Limits should be interpreted in terms of the")
      << QStringLiteral("1underlying measurement scale.");
    if (PercentAvailable) {
        L << QStringLiteral("1 ") << QStringLiteral("1  ")
          << QStringLiteral("2Method A - Method B Pair Differences Normalised by Mean (%)")
          << QStringLiteral("1 ") << QStringLiteral("1") + BABreuschPaganText(B.BPMeanChi, B.BPMeanP)
          << QStringLiteral("1 ") << StatisticLines(B.MM, B.MS, B.MMCIU, B.MMU, B.MMUU, B.MML, true)
          << QStringLiteral("1The Mean and agreement Limits should be interpreted as percentages of")
          << QStringLiteral("1the Method A, Method B mean values.  These percentage values can be")
          << QStringLiteral("1translated back to the original measurement scale by multiplying by")
          << QStringLiteral("1U/100, where U is any Method A, Method B mean value of interest.");
    }
    // The same condition decides whether the normalised statistics were computed at all; without a
    // function the V fields must not be printed.
    if (B.MModel > 0) {
        L << QStringLiteral("1 ") << QStringLiteral("1  ")
          << QStringLiteral("2Method A - Method B Pair Differences Normalised by Predicted SD")
          << QStringLiteral("1 ") << QStringLiteral("1") + BABreuschPaganText(B.BPSDChi, B.BPSDP)
          << QStringLiteral("1 ") << StatisticLines(B.VM, B.VS, B.VMCIU, B.VMU, B.VMUU, B.VML, true)
          << QStringLiteral("1In this case the Mean (bias) and agreement Limits have no simple")
          << QStringLiteral("1interpretation and it is necessary to translate them back to the")
          << QStringLiteral("1original measurement scale by multiplying by PSD, where PSD is")
          << QStringLiteral("1predicted SD at any Method A, Method B mean value of interest (U).")
          << QStringLiteral("1See variance function details below.  Note that back transforming")
          << QStringLiteral("1the 95% CIs requires a more complicated calculation.  Refer to")
          << QStringLiteral("1on-line help topic \"Back-transforming Bland-Altman Confidence")
          << QStringLiteral("1Intervals\" for details.") << QStringLiteral("1 ") << FunctionLines(B);
    }
    return L;
}

} // namespace qel

// Replaces the grid's earlier details text. Call it after the computation for this grid, before
// another file overwrites the program-wide state.
void MakeBASummary(TQELDataGrid& Grid)
{
    Grid.VFEstDetails = qel::BASummaryLines(qel::GridSummaryDocument(Grid), BlandAltmanState, BAPercentAvailable);
}
