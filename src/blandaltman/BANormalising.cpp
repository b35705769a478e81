/*
 * Holds the decisions and texts around the variance function that normalises the pair differences.
 * RenormaliseBlandAltman works on the global BlandAltmanState and runs InitBlandAltman on it when
 * normalising fails; the other functions are given their data as arguments. Model codes tie
 * BAVarianceModelText to BAShownParametersOf, and BAFunctionOriginOf tells an auto-estimated
 * function from a file by the form of FileName.
 */
#include "blandaltman/BANormalising.h"

#include "blandaltman/BAStatistics.h"

#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

int BAAutoVFGroupMaximum(int Pairs)
{
    if (Pairs < 25)
        return 0;
    if (Pairs >= 50)
        return 10;
    // Comes to a fifth of the pairs, rounded down: 25 give 5, and 49 give 5 + 24 / 5 = 9. At this
    // maximum an even split leaves at least five pairs in a group.
    return 5 + (Pairs - 25) / 5;
}

bool BANormalisingFunctionDiffers(const TBlandAltman& A, const TBlandAltman& B)
{
    // Compared exactly, with no tolerance, so a last-digit change in a coefficient or in Covar
    // counts as a different function.
    return A.FileName != B.FileName || A.FTime != B.FTime || A.MModel != B.MModel || A.MB1 != B.MB1
        || A.MB2 != B.MB2 || A.MB3 != B.MB3 || A.MJ != B.MJ || A.MDelta != B.MDelta || A.MRepAdj != B.MRepAdj
        || A.VFDF != B.VFDF || A.VFT != B.VFT || !(A.Covar == B.Covar);
}

BANormalisationOutcome RenormaliseBlandAltman()
{
    BANormalisationOutcome r;
    if (BlandAltmanState.MModel > 0) {
        r.SDTypeAvailable = GetQELBlandAltmanVFData();
        if (r.SDTypeAvailable)
            return r;
        r.Message
            = QStringLiteral("An error occurred normalising pair differences by predicted SD.  You will "
                             "need to specify a new variance function.");
    }
    // Also reached when no model is set; Message is then empty, which tells that case from a
    // failed normalisation.
    InitBlandAltman(BlandAltmanState);
    return r;
}

double BADefaultChosenMean(const TBlandAltman& B, double Shift, double MinValue)
{
    // MinX and MaxX include the shift but the result does not: 2 and 10 with Shift 1 give 6 - 1 =
    // 5, raised to MinValue if that is larger.
    return std::max((B.MinX + B.MaxX) / 2 - Shift, MinValue);
}

bool BABlowupAllowed(
    const TBlandAltman& B, double Shift, double C, bool PercentUnits, double YScale, int PlotHeight)
{
    // C is the unshifted mean: BAPV gets C + Shift, while the percentage is taken of C itself,
    // which must not be zero in percent units.
    const double f = PercentUnits ? 100 / C : 1;
    const double s = static_cast<double>(Round(BAPV(B, C + Shift) * (B.VMU - B.VML) * f * YScale));
    // At a PlotHeight of 400, a scaled range of 3999 passes and 4000 is refused.
    return s / PlotHeight < 10;
}

double BAAcceptedChosenMean(double Value, double Lo, double Hi)
{
    if (Value == 0)
        return -1;
    // A value that misses a limit by less than 1e-13 is accepted and returned as it is, not moved
    // to the limit. NaN fails these comparisons and gives -1.
    if ((Value >= Lo && Value <= Hi) || std::fabs(Value - Lo) < 1e-13 || std::fabs(Value - Hi) < 1e-13)
        return Value;
    return -1;
}

QString BAVarianceModelText(int Model, int Delta)
{
    switch (Model) {
    case 1:
        return QStringLiteral("V = B1 + B2*U");
    case 2:
        return Delta < 0 ? QStringLiteral("V = B1*(B2 - U)**J")
            : Delta > 0  ? QStringLiteral("V = B1*(B2 + U)**J")
                         : QStringLiteral("V = (B1 + B2*U)**J");
    case 3:
    case 10:
        return QStringLiteral("V = B1 + B2*(U**J)");
    case 4:
        return QStringLiteral("V = B1 + B2*U + B3*(U**J)");
    case 6:
        return QStringLiteral("V = B1");
    case 7:
        return QStringLiteral("V = B1*(U**2)");
    case 8:
        return QStringLiteral("V = B1 + B2*(U**2)");
    case 9:
        return QStringLiteral("V = (B1 + B2*U)**J");
    default:
        return {};
    }
}

BAShownParameters BAShownParametersOf(int Model)
{
    BAShownParameters p;
    // Must agree with the formulas of BAVarianceModelText: model 8 has B2 but no J, and models 6
    // and 7 have B1 alone.
    p.B2 = Model >= 1 && Model <= 4 ? true : Model == 8 || Model == 9 || Model == 10;
    p.B3 = Model == 4;
    p.J = Model == 2 || Model == 3 || Model == 4 || Model == 9 || Model == 10;
    return p;
}

BAFunctionOrigin BAFunctionOriginOf(const QString& FileName, const QString& stamp)
{
    // "?" and "?0" stand for raw pairs, "?8" for 8 groups, and "?x", where no number follows, for
    // grouped data without a count. Three characters leave room for two digits, enough for the 10
    // groups BAAutoVFGroupMaximum allows; a longer name is taken as a file.
    if (FileName.startsWith(QLatin1Char('?')) && FileName.size() <= 3) {
        const QString rest = FileName.mid(1, 5);
        bool ok = true;
        const int n = rest.isEmpty() ? 0 : rest.toInt(&ok);
        // toInt also returns 0 on failure, so n == 0 means raw pairs only together with ok.
        if (rest.isEmpty() || (ok && n == 0))
            return { QStringLiteral("Variance function auto-estimated from raw pair differences at ") + stamp
                    + QLatin1Char('.'),
                {} };
        if (!ok)
            return { QStringLiteral("Variance function auto-estimated from grouped data at ") + stamp
                    + QLatin1Char('.'),
                {} };
        return { QStringLiteral("Variance function auto-estimated at ") + stamp
                + QStringLiteral(" from pair data pooled into ") + QString::number(n)
                + QStringLiteral(" groups."),
            {} };
    }
    return { QStringLiteral("Variance function data extracted at ") + stamp + QStringLiteral(" from file,"),
        FileName };
}

QString BAFileMessage(int Number, const QString& DataType)
{
    switch (Number) {
    case 1:
        return QStringLiteral("Invalid file selection.  The Data Type;\n\n\"") + DataType
            + QStringLiteral("\"\n\ndoes not match the Data Type of the Bland-Altman data.");
    case 2:
        return QStringLiteral("Invalid file selection.  The variance function has not been estimated.");
    case 3:
        return QStringLiteral("Error reading the selected file.  File corrupted?");
    case 4:
        return QStringLiteral(
            "Invalid file type selected.  Files must be a variance function Data or SD file.");
    default:
        return {};
    }
}

QString BAFunctionMessage(int Number)
{
    // An unlisted number gives an empty text, so a new message number needs its own case here.
    switch (Number) {
    case 20:
        return QStringLiteral(
            "The selected variance function (V = B1*(U**2)) cannot be used for normalisation "
            "purposes when one or more Mean values is zero or negative.");
    case 1:
        return QStringLiteral(
            "The selected variance function cannot be used to normalise the pair differences "
            "because it does not predict finite and +ve SDs over the entire range of Mean values.");
    case 2:
        return QStringLiteral(
            "The selected variance function is unsuitable for normalising the pair differences "
            "because predicted SDs change by more than 1000000-fold over the range of Mean "
            "values.  Numerical inaccuracies would be virtually guaranteed.");
    case 3:
        return QStringLiteral(
            "The selected variance function is unsuitable for normalising the pair differences "
            "because predicted SDs are either excessively large or very close to zero.  "
            "Numerical inaccuracies would be virtually guaranteed.");
    case 6:
        return QStringLiteral(
            "Confidence intervals could not be calculated for the selected variance function, "
            "but a variance function uncertainty estimate is essential for back-transforming "
            "Bland-Altman confidence intervals.");
    default:
        return {};
    }
}

} // namespace qel
