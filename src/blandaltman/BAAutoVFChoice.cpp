/*
 * Turns the results of the automatic fits into what the user sees and finally picks. ApplyBAResult
 * is used as each candidate finishes and yields its caption, statistic texts and place in the
 * function list; BARestoredRowLook and MakeBADiagLines read the same record again later.
 * ApplyBAAutoVFChoice copies a picked entry into a Bland-Altman record. Entries 1 to 6 belong to
 * the ungrouped arrangement and 7 to 12 to the grouped one, shown as a to f.
 */
#include "blandaltman/BAAutoVFChoice.h"

#include "blandaltman/BAAutoEstRun.h"

#include "estimation/QELBAEstLibrary.h"
#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"

#include <cmath>

namespace qel {
namespace {

// Indexed directly by candidate 1 to 6; the empty element 0 only fills the gap.
const char* const Formulas[7] = { "", "V = B1", "V = B1*(U**2)", "V = B1 + B2*(U**2)", "V = (B1 + B2*U)**J",
    "V = B1 + B2*(U**J)", "V = B1 + B2*U + B3*(U**J)" };

// Entry 7 gives a and entry 12 gives f. BACandidateOfItem reads this lead back, so the two must
// change together.
QString RowLead(int e)
{
    return e <= 6 ? QString::number(e) : QString(QLatin1Char(char('a' + e - 7)));
}

// Maps an entry of either arrangement to its candidate: 4 and 10 both give 4.
int Slot(int e)
{
    return e <= 6 ? e : e - 6;
}

// The indicator is stored as a double, so it is rounded before its sign is taken: -1 gives the B2
// - U form, 0 the B1 + B2*U form and 1 the B2 + U form.
const char* PowerForm(double Indicator)
{
    const long f = std::lround(Indicator);
    return f < 0 ? "V = B1*(B2 - U)**J" : f > 0 ? "V = B1*(B2 + U)**J" : "V = (B1 + B2*U)**J";
}

void Add(QStringList& Lines, const char* a, const char* b = nullptr)
{
    Lines << QString::fromLatin1(a);
    if (b)
        Lines << QString::fromLatin1(b);
}

// The two lines on why the straight line of the run could not stand in, by its code.
void NoSubstituteLines(QStringList& Lines, int LineCode)
{
    switch (LineCode) {
    case BADiagCovariance:
        Add(Lines, "     line variance function was not available as a substitute (CIs could",
            "     not be calculated - essential for back-transforming Bland-Altman CIs).");
        break;
    case BADiagWeights:
        Add(Lines, "     line variance function was not available as a substitute (predicted",
            "     SDs were either excessively large or very close to zero).");
        break;
    case BADiagRatio:
        Add(Lines, "     line variance function was not available as a substitute (predicted",
            "     SDs changed by > 1000000-fold over the range of Mean values).");
        break;
    case BADiagNotPositive:
        Add(Lines, "     line variance function was not available as a substitute (failed to",
            "     predict finite and positive SDs over the entire range of Mean values).");
        break;
    case BADiagNumerical:
        Add(Lines, "     line variance function was not available as a substitute (numerical",
            "     error during estimation).");
        break;
    default:
        break;
    }
}

void CodeLines(QStringList& Lines, int Code)
{
    switch (Code) {
    case BADiagCovariance:
        Add(Lines, "     Variance function CIs could not be calculated, but they are",
            "     required for back-transforming Bland-Altman CIs.");
        break;
    case BADiagNoTurningPoint:
        Add(Lines, "     No turning point occurred within the range of Mean values.");
        break;
    case BADiagWeights:
        Add(Lines, "     Predicted SDs either excessively large or very close to zero.",
            "     Numerical inaccuracies are virtually guaranteed.");
        break;
    case BADiagRatio:
        Add(Lines, "     Predicted SD changed by > 1000000-fold over the range of Mean",
            "     values.  Numerical inaccuracies are virtually guaranteed.");
        break;
    case BADiagNotPositive:
        Add(Lines, "     The variance function failed to predict finite and positive SDs",
            "     over the entire range of Mean values.");
        break;
    case BADiagNumerical:
        Add(Lines, "     Numerical error occurred during variance function estimation.");
        break;
    default:
        break;
    }
}

// The message lines of entry i, none when it has nothing to explain.
QStringList EntryLines(const TBlandAltmanAutoVF& A, int i, double DataShift)
{
    QStringList lines;
    const int code = A.VFDiagnostic[i], model = A.VFModel[i];
    // Must come before the approval test, because RunBACandidates leaves a candidate refused for
    // its shift approved. With a shift, these two entries have no other message.
    if ((i == 2 || i == 8) && DataShift > 0) {
        if (code == BADiagShiftRefused)
            Add(lines, "     This function is not permitted when one or more Mean values is zero",
                "     or negative.");
        return lines;
    }
    if (A.Approved[i] || code == 0)
        return lines;
    if ((i == 1 || i == 7) && code == BADiagConstant) {
        Add(lines, "     Variance is constant to within the numerical accuracy of the",
            i == 1 ? "     machine so variance functions 2 through 6 have been suppressed."
                   : "     machine so variance functions b through f have been suppressed.");
    } else if (code == BADiagHook && model == 1) {
        Add(lines, "     The fitted function exhibited the \"hook\" effect and has been",
            "     replaced by a straight line variance function.");
    } else if (code == BADiagNearLine && model == 1) {
        Add(lines, "     The fitted function reduced to virtually a straight line and",
            "     has been replaced by a straight line variance function.");
    } else if ((code == BADiagHook || code == BADiagNearLine) && (model == 2 || model == 3)) {
        // The candidate kept its own curve despite the hook or near-line finding, so the text also
        // says why the line could not replace it. That reason is the code of entry 13 for the
        // ungrouped arrangement and 14 for the grouped one: entry 10 looks at 14.
        Add(lines,
            code == BADiagHook ? "     The fitted function exhibited the \"hook\" effect but the straight"
                               : "     The function reduced to virtually a straight line but the straight");
        NoSubstituteLines(lines, A.VFDiagnostic[i <= 6 ? 13 : 14]);
    } else {
        CodeLines(lines, code);
    }
    return lines;
}

} // namespace

// Names the function actually reached, not the one tried: candidate 4 or 5 that ended as model 1
// is captioned as a straight line. An entry outside 1 to 12 gives an empty text.
QString BARowCaption(const TBlandAltmanAutoVF& A, int e)
{
    if (e < 1 || e > 12)
        return {};
    const int k = Slot(e);
    const int model = A.VFModel[e];
    const char* formula = Formulas[k];
    if ((k == 4 || k == 5) && model == 1)
        formula = "V = B1 + B2*U";
    else if (k == 4 && model == 2)
        formula = PowerForm(A.VFDetails[e][4]);
    // Entry 12 gets three blanks after the point and the others two; MakeBADiagLines writes its
    // own heading for 12 with two.
    const QString gap = e == 12 ? QStringLiteral(".   ") : QStringLiteral(".  ");
    return RowLead(e) + gap + QString::fromLatin1(formula);
}

// The statistic ends with a semicolon because the p value is shown after it. Below 5e-6 the pair
// is fixed at zero and p = 1, whatever P holds.
BAStatisticTexts BAFormatStatistic(double S, double P, QChar Separator)
{
    BAStatisticTexts t;
    if (S < 5e-6) {
        t.Statistic = QStringLiteral("0") + Separator + QStringLiteral("0;");
        t.P = QStringLiteral("  p = 1") + Separator + QStringLiteral("0");
        return t;
    }
    // The field widens with the size: 42.5 uses 6 places, 250.5 uses 7 and 25000 uses 8. From a
    // million on the decimals are cut, not rounded, so 1234567.8 gives 1234567.
    if (S < 1000000)
        t.Statistic = FormatToDecimalPosition(S < 100 ? 6 : S < 10000 ? 7 : 8, 2, S);
    else
        t.Statistic = QString::number(std::trunc(S), 'f', 0);
    t.Statistic += QLatin1Char(';');
    t.P = P >= 0.00010001 ? QStringLiteral("  p = ") + FormatToDecimalPosition(5, 1, P)
                          : QStringLiteral("  p < 0") + Separator + QStringLiteral("0001");
    return t;
}

BAStatisticTexts BAEntryTexts(const TBlandAltmanAutoVF& A, int e, QChar Separator)
{
    const int at = BAStatisticPlace(A.VFModel[e]);
    if (at == 0)
        return {};
    // The p value is stored right after its statistic: for model 1 they are at 6 and 7.
    return BAFormatStatistic(A.VFDetails[e][at], A.VFDetails[e][at + 1], Separator);
}

// Updates the record and returns what the window has to show, without touching any window itself.
// Call it in candidate order, since the list position and the duplicate test depend on the results
// of the earlier candidates.
BAResultDisplay ApplyBAResult(TBlandAltmanAutoVF& A, int k, bool Grouped, QChar Separator)
{
    BAResultDisplay d;
    const int e = BACandidateEntry(k, Grouped);
    d.Entry = e;
    A.Approved[e] = false;
    d.Succeeded = BACandidateSucceeded(A, k, Grouped);
    const int model = A.VFModel[e], code = A.VFDiagnostic[e];
    // Enables the diagnostics for this result; the record's RawDiagnostic is set only for the
    // ungrouped arrangement.
    const auto explain = [&] {
        d.EnableDiagnostics = true;
        if (!Grouped)
            A.RawDiagnostic = true;
    };
    if (!d.Succeeded) {
        explain();
    } else {
        bool listed = true;
        if ((k == 4 || k == 5) && model == 1) {
            explain();
            // If candidates 4 and 5 both ended as the straight line, the second would repeat the
            // first, so it is left out of the list. Its caption and statistic are still shown.
            listed = !(k == 5 && A.VFModel[BACandidateEntry(4, Grouped)] == 1);
        } else if ((k == 4 || k == 5) && (model == 2 || model == 3)
            && (code == BADiagHook || code == BADiagNearLine)) {
            explain();
        }
        if (listed) {
            // Written only for listed entries. BABestFunctionIndex counts positions from BPValue,
            // so storing it for an entry left out of the list would shift its answer.
            A.BPValue[e] = BAEntryStatistic(A, e);
            d.Listed = true;
            d.ItemText = BARowCaption(A, e);
            if (!Grouped) {
                // The zero-based position is the number of earlier candidates with a model, which
                // may include the unlisted duplicate line. If 1 to 5 all succeeded and 4 and 5 are
                // both lines, the count for candidate 6 is 5 and the position 4.
                int p = 0;
                for (int j = 1; j < k; ++j)
                    p += A.VFModel[j] > 0 ? 1 : 0;
                if (k == 6 && A.VFModel[4] == 1 && A.VFModel[5] == 1)
                    --p;
                d.ItemPosition = p;
            }
        }
        d.ShowTexts = true;
        d.Texts = BAEntryTexts(A, e, Separator);
    }
    d.Caption = BARowCaption(A, e);
    // Candidate 2 comes after candidate 1, so finding it no longer approved at this point is taken
    // as the sign that the remaining functions are suppressed.
    if (k == 1 && !A.Approved[BACandidateEntry(2, Grouped)]) {
        d.SuppressRest = true;
        d.EnableDiagnostics = true;
    }
    return d;
}

// The order of the tests matters: an approved entry is waiting whatever else it holds, and
// suppression is tested before the model so that a suppressed entry is not shown as failed.
BARowLook BARestoredRowLook(const TBlandAltmanAutoVF& A, int e)
{
    if (A.Approved[e])
        return BARowLook::Waiting;
    // The constant-variance code sits on the first entry of the arrangement, 1 or 7, and applies
    // to the five after it; the first entry itself is judged by its own model.
    const int first = e <= 6 ? 1 : 7;
    if (e != first && A.VFDiagnostic[first] == BADiagConstant)
        return BARowLook::Suppressed;
    return A.VFModel[e] > 0 ? BARowLook::Succeeded : BARowLook::Failed;
}

// Returns the entry number from 1 to 12, not the candidate within its arrangement: an item
// starting with c gives 9. Only the first character is read, and anything unexpected gives 0.
int BACandidateOfItem(const QString& Item)
{
    if (Item.isEmpty())
        return 0;
    const QChar c = Item.at(0);
    if (c >= QLatin1Char('1') && c <= QLatin1Char('6'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 7;
    return 0;
}

QStringList MakeBADiagLines(const TBlandAltmanAutoVF& A, double DataShift)
{
    QStringList report;
    for (int i = 1; i <= 12; ++i) {
        const QStringList lines = EntryLines(A, i, DataShift);
        if (lines.isEmpty())
            continue;
        // Each explained entry gets a line with a single blank before its heading; entries without
        // a message leave no trace, so the report can be empty.
        report << QStringLiteral(" ");
        report << (i == 12 ? QStringLiteral(" f.  V = B1 + B2*U + B3*(U**J)")
                           : QStringLiteral(" ") + BARowCaption(A, i));
        report << lines;
    }
    return report;
}

// The result is subtracted from the degrees of freedom in ApplyBAAutoVFChoice, so a new model code
// needs its count here; an unknown code subtracts nothing.
int BAFittedParameters(int Model)
{
    switch (Model) {
    case 1:
        return 2;
    case 2:
    case 3:
        return 3;
    case 4:
        return 4;
    case 6:
    case 7:
        return 1;
    case 8:
    case 9:
    case 10:
        return 2;
    default:
        return 0;
    }
}

// Returns false for an entry out of range, one without a model, or one that leaves no usable
// degrees of freedom.
bool ApplyBAAutoVFChoice(const TBlandAltmanAutoVF& A, int c, TBlandAltman& B)
{
    if (c < 1 || c > 12 || A.VFModel[c] <= 0)
        return false;
    // All work is done on a copy, so B is unchanged whenever false is returned.
    TBlandAltman chosen = B;
    // Only the candidate's own covariances: none left by a preview of another candidate.
    chosen.Covar = {};
    chosen.VFDF = c <= 6 ? A.StoreNSets : A.GroupDF;
    AutoVFCandidateToBlandAltman(A, chosen, c);
    // MModel must be read after the candidate has been copied in. Twenty sets with model 4 leave
    // 20 - 4 = 16 degrees of freedom; four sets leave 0, and the choice is refused below.
    chosen.VFDF -= BAFittedParameters(chosen.MModel);
    if (chosen.VFDF < 1)
        return false;
    chosen.VFT = StudentTQuantile(chosen.VFDF, 0.05);
    if (!std::isfinite(chosen.VFT))
        return false;
    B = chosen;
    return true;
}

// Saves the fields that PutBANormalisingPart writes back. The two lists must match: a field added
// to only one of them would be lost or overwritten with a default.
BANormalisingPart TakeBANormalisingPart(const TBlandAltman& B)
{
    BANormalisingPart p;
    p.FileName = B.FileName;
    p.FTime = B.FTime;
    p.MB1 = B.MB1;
    p.MB2 = B.MB2;
    p.MB3 = B.MB3;
    p.MJ = B.MJ;
    p.VFT = B.VFT;
    p.MModel = B.MModel;
    p.MDelta = B.MDelta;
    p.MRepAdj = B.MRepAdj;
    p.VFDF = B.VFDF;
    p.Covar = B.Covar;
    return p;
}

// Overwrites only the fields saved by TakeBANormalisingPart; everything else in B keeps its
// current value.
void PutBANormalisingPart(const BANormalisingPart& P, TBlandAltman& B)
{
    B.FileName = P.FileName;
    B.FTime = P.FTime;
    B.MB1 = P.MB1;
    B.MB2 = P.MB2;
    B.MB3 = P.MB3;
    B.MJ = P.MJ;
    B.VFT = P.VFT;
    B.MModel = P.MModel;
    B.MDelta = P.MDelta;
    B.MRepAdj = P.MRepAdj;
    B.VFDF = P.VFDF;
    B.Covar = P.Covar;
}

} // namespace qel
