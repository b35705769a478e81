/*
 * Prepares what a preview of the twelve auto-estimated variance functions shows, where candidates
 * 1 to 6 belong to the ungrouped data and 7 to 12 to the grouped data. One part decides which
 * candidates can be chosen and writes their captions and test results. The other loads a chosen
 * candidate into the shared state: PrepareBAPreviewNormalisation fills BlandAltmanState for the
 * difference plots, PrepareBAPreviewVF fills CurrentVF and returns axis ranges. Both work on
 * global records, so preparing another candidate replaces what the previous one left there.
 */
#include "blandaltman/BAPreview.h"

#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/BAAutoVFData.h"
#include "blandaltman/BAStatistics.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "numeric/CVProfiles.h"
#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"

#include <cmath>

namespace qel {

namespace {

// Entry 0 is empty so that a candidate's position 1..6 indexes both tables directly.
const char* const RawCaptions[7] = { "", " 1.  V = B1", " 2.  V = B1*(U**2)", " 3.  V = B1 + B2*(U**2)",
    " 4.  V = (B1 + B2*U)**J", " 5.  V = B1 + B2*(U**J)", " 6.  V = B1 + B2*U + B3*(U**J)" };
const char* const GroupCaptions[7] = { "", " a.  V = B1", " b.  V = B1*(U**2)", " c.  V = B1 + B2*(U**2)",
    " d.  V = (B1 + B2*U)**J", " e.  V = B1 + B2*(U**J)", " f.   V = B1 + B2*U + B3*(U**J)" };

} // namespace

bool BAPreviewCandidateEnabled(const TBlandAltmanAutoVF& A, int c)
{
    if (c < 1 || c > 12)
        return false;
    const int k = c > 6 ? c - 6 : c;
    // Position 5 can fall back to model 1, the straight line, and so can position 4. It is offered
    // then just if position 4 holds model 0 or 2, so the same line is not offered twice.
    if (k == 5) {
        if (A.VFModel[c] == 1) {
            const int m4 = A.VFModel[c - 1];
            return m4 == 0 || m4 == 2;
        }
        return A.VFModel[c] == 3;
    }
    return A.VFModel[c] > 0;
}

QString BAPreviewCandidateCaption(const TBlandAltmanAutoVF& A, int c)
{
    if (c < 1 || c > 12)
        return {};
    const int k = c > 6 ? c - 6 : c;
    const QString lead = c > 6 ? QString(QLatin1Char(QLatin1Char("abcdef"[k - 1]))) : QString::number(k);
    const int model = A.VFModel[c];
    // The table's captions do not fit a fallback to the straight line, so both positions show its
    // formula instead.
    if ((k == 4 || k == 5) && model == 1)
        return QLatin1Char(' ') + lead + QStringLiteral(".  V = B1 + B2*U");
    if (k == 4 && model == 2) {
        // The form is stored as a floating value, so it is told apart by thresholds halfway
        // between -1, 0 and 1 instead of by equality.
        const double form = A.VFDetails[c][4];
        const QString f = form < -0.5 ? QStringLiteral("B1*(B2 - U)**J")
            : form > 0.5              ? QStringLiteral("B1*(B2 + U)**J")
                                      : QStringLiteral("(B1 + B2*U)**J");
        return QLatin1Char(' ') + lead + QStringLiteral(".  V = ") + f;
    }
    return QString::fromLatin1(c > 6 ? GroupCaptions[k] : RawCaptions[k]);
}

BAPreviewBPTexts BAPreviewBPText(double BP)
{
    const QChar d = DecimalSeparator();
    BAPreviewBPTexts t;
    // The negated test also catches an undefined statistic, which is then shown like zero with p =
    // 1.
    if (!(BP >= 5e-6)) {
        t.Statistic = QStringLiteral("0") + d + QStringLiteral("0;");
        t.P = QStringLiteral("  p = 1") + d + QStringLiteral("0");
        return t;
    }
    // The upper tail of chi-squared with one degree of freedom: a statistic of 3.84 gives p of
    // about 0.05.
    const double p = IncompleteGammaQ(0.5, BP / 2);
    // The width grows with the digits before the decimal sign; from a million on the decimals are
    // dropped.
    if (BP < 100)
        t.Statistic = FormatToDecimalPosition(6, 2, BP);
    else if (BP < 10000)
        t.Statistic = FormatToDecimalPosition(7, 2, BP);
    else if (BP < 1000000)
        t.Statistic = FormatToDecimalPosition(8, 2, BP);
    else
        t.Statistic = QString::number(std::trunc(BP), 'f', 0);
    t.Statistic += QLatin1Char(';');
    if (p >= 1.0001e-4)
        t.P = QStringLiteral("  p = ") + FormatToDecimalPosition(5, 1, p);
    else
        t.P = QStringLiteral("  p < 0") + d + QStringLiteral("0001");
    return t;
}

// Makes candidate c the current normalising function and computes its statistics. A false result
// means the function has been cleared again, so no half-filled state remains to be drawn.
bool PrepareBAPreviewNormalisation(int c)
{
    const TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    TBlandAltman& B = BlandAltmanState;
    EstimationSets.NSets = A.StoreNSets;
    B.VFDF = c > 6 ? A.GroupDF : A.StoreNSets;
    AutoVFCandidateToBlandAltman(A, B, c);
    // Loading the candidate sets MModel, so the fitted parameters can be subtracted just after it:
    // 40 sets and three parameters leave 37 degrees of freedom.
    B.VFDF -= BAFittedParameters(B.MModel);
    bool ok = false;
    try {
        // Too few degrees of freedom can make the quantile throw or come out non-finite; both
        // count as failure, and the statistics are then not computed.
        B.VFT = StudentTQuantile(B.VFDF, 0.05);
        ok = std::isfinite(B.VFT) && GetQELBlandAltmanVFData();
    } catch (const EMathError&) {
        ok = false;
    }
    if (!ok)
        InitBlandAltman(B);
    return ok;
}

int BAGroupCVAxisTop(double LargestCV)
{
    static constexpr int Tops[17] = { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80 };
    // The comparison is strict, so the axis ends above the largest CV: 0.13 gives 15, but exactly
    // 0.15 gives 20. From 0.8 on the top is 100.
    for (int t : Tops)
        if (LargestCV < t / 100.0)
            return t;
    return 100;
}

double BALargestGroupCV()
{
    const TEstimationSets& S = EstimationSets;
    double best = 0;
    for (int i = 1; i <= S.NSets && i < static_cast<int>(S.SetMeans.size()); ++i) {
        const double cv = std::sqrt(S.SetVars[i]) / S.SetMeans[i];
        // The first CV that is not finite, as with a zero mean, ends the search; later groups are
        // not considered.
        if (!std::isfinite(cv))
            break;
        // A CV of 100 per cent or more is passed over, and the result is 0 when no group
        // qualifies.
        if (cv < 1 && cv > best)
            best = cv;
    }
    return best;
}

BAPreviewVFRanges PrepareBAPreviewVF(const TQELDataGrid& Grid, int c, bool GroupRule)
{
    BAPreviewVFRanges r;
    // Set before the data are fetched, since the choice between grouped and ungrouped data belongs
    // to this candidate. On failure the default ranges are returned with Ok false.
    BlandAltmanAutoVF.Grouped = c > 6;
    if (!GetQELBAAutoVFData(Grid))
        return r;
    AutoVFCandidateToVarFunParams(BlandAltmanAutoVF, CurrentVF, c);
    const TEstimationSets& S = EstimationSets;
    r.MinPredVar = MinVarianceInRange(CurrentVF, S.UMin, S.UMax, VMin);
    r.CVMax = ChooseCVAxisMax(CurrentVF, 1, S.UMin, S.UMax);
    // The axis is chosen from the fitted curve and then raised if needed so that the plotted group
    // CVs fit as well.
    if (GroupRule && BlandAltmanAutoVF.Grouped)
        r.CVMax = std::max(r.CVMax, BAGroupCVAxisTop(BALargestGroupCV()));
    r.Ok = true;
    return r;
}

BAViewSettings BAPreviewViewSettings(const BAPreviewView& V)
{
    BAViewSettings S;
    // Type 4 is the normalised plot; other types show raw differences with back-transformed
    // limits, type 6 in per cent. The blow-up switches keep their defaults, so a preview shows the
    // full range.
    S.BAGraphType = V.GraphType == 4 ? 3 : 1;
    S.BABackTransform = V.GraphType != 4;
    S.BAPercentUnits = V.GraphType == 6;
    S.BALinearX = V.LinearMean;
    S.BAZeroOrigin = V.ZeroOrigin;
    S.BAShowTitle = false;
    S.BAShowCI = V.ShowCI;
    S.BAShowLabels = V.LimitLabels;
    S.BAShowValues = false;
    S.BADataStyle = V.DataStyle;
    S.BADataSize = V.DataSize;
    S.BACIStyle = V.HatchDirection;
    S.BAOnScreen = V.OnScreen;
    S.BAPrinting = V.Printing;
    return S;
}

QString BAPreviewYTitle(const TGraphTemplate& T, int GraphType)
{
    if (GraphType == 4)
        return T.BAYSD;
    if (GraphType == 6)
        return QStringLiteral("(") + T.BAYRaw + QStringLiteral(") %");
    return T.BAYRaw;
}

bool BAPreviewZeroOriginAllowed(const TBlandAltmanAutoVF& A, bool LinearMean)
{
    // Rejects a minimum of zero or below before it is used as divisor.
    if (!LinearMean || !(A.StoreUMin > 0))
        return false;
    const double ratio = A.StoreUMax / A.StoreUMin;
    // Data from 10 to 50 have ratio 5 and may start at zero; 10 to 15 and 10 to 60 may not.
    return ratio >= 2 && ratio < 6;
}

} // namespace qel
