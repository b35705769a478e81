// The estimate-all comparison's state, run and texts, without its windows.
#include "analysis/AutoEstimation.h"

#include <cmath>
#include <mutex>

#include "estimation/EstimationData.h"
#include "estimation/QELAutoEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"

// Emptied by ResetAutoEstimationGlobals when the program's state is reset.
QStringList DetailLines;

namespace qel {
namespace {

// Entry 0 is a filler so that the model number is the index. Entry 9 is the straight line and
// carries the number 2, because it stands in row 2 when model 1 reduces to a line. Each caption
// starts with four characters of numbering, which AutoEstimatingText cuts off.
const char* const Captions[10] = { "", "1.  V = (B1 + B2*U)**J", "2.  V = B1 + B2*(U**J)",
    "3.  V = B1 + B2*U + B3*(U**J)", "4.  V = B1", "5.  V = B1*(U**2)", "6.  V = B1 + B2*(U**2)",
    "7.  V = (B1 + B2*U)**K", "8.  V = B1 + B2*(U**K)", "2.  V = B1 + B2*U" };

// Indexed by model number, with 0 unused. StartAutoFitStatus empties the times and ApplyAutoResult
// fills them in.
std::array<QDateTime, 9> modelStarts;

std::mutex entryMutex;
// Models 1 to 3 go to the flexible estimation under their own number. Models 4 to 8 go to the
// simple one, which counts from 1, so model 6 is passed on as 3.
AutoEstimationEntry DefaultEntry()
{
    return [](int Model, const TQELDataGrid* Grid) {
        if (Model <= 3)
            AutoEstimateFlexibleVF(Model, Grid);
        else
            AutoEstimateSimpleVF(Model - 3, Grid);
    };
}
// A local static is built on first use, so it does not depend on the order in which globals are
// initialised. The reference is unprotected: callers must hold entryMutex while they use it.
AutoEstimationEntry& Entry()
{
    static AutoEstimationEntry entry = DefaultEntry();
    return entry;
}

} // namespace

// Accepts 9, the straight line, besides the eight models; any other number gives an empty text.
QString AutoModelCaption(int n)
{
    return n >= 1 && n <= 9 ? QString::fromLatin1(Captions[n]) : QString();
}

// Model 4 gives "Estimating V = B1". An unknown number stays empty instead of leaving the bare
// word "Estimating".
QString AutoEstimatingText(int n)
{
    const QString c = AutoModelCaption(n);
    return c.isEmpty() ? c : QStringLiteral("Estimating ") + c.mid(4);
}

// The indicator is rounded to the nearest whole number with halves away from zero, so -0.4 keeps
// the standard caption and -0.5 already gives the B2 - U form.
QString AutoRow1Caption(double FormIndicator)
{
    const long long s = std::llround(FormIndicator);
    if (s < 0)
        return QStringLiteral("1.  V = B1*(B2 - U)**J");
    if (s > 0)
        return QStringLiteral("1.  V = B1*(B2 + U)**J");
    return AutoModelCaption(1);
}

// Prepares the shared status before a run. State -1 leaves a model open and -2 rules it out;
// RunAutoEstimation runs only models whose state has since become 0. The log likelihood ratio of
// 1e200 marks a missing result, which AutoModelListed rejects.
void StartAutoFitStatus(int NValidSets, double UMin)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    for (int n = 1; n <= 8; ++n) {
        st.FitState[n] = -1;
        st.FitDiag[n] = 0;
        st.FitLogLR[n] = 1e200;
        st.DialogFlags1[n] = false;
        st.DialogFlags2[n] = false;
        st.FitSummary[n].clear();
        modelStarts[std::size_t(n)] = QDateTime();
    }
    // A model stays open only if it has fewer parameters to estimate than there are valid sets.
    // Two sets leave the one-parameter models 4 and 5, three also allow 6 to 8, and four rule out
    // only model 3 with its B1, B2, B3 and J.
    if (NValidSets == 2) {
        for (int n = 1; n <= 8; ++n)
            st.FitState[n] = n == 4 || n == 5 ? -1 : -2;
    } else if (NValidSets == 3) {
        st.FitState[1] = st.FitState[2] = st.FitState[3] = -2;
    } else if (NValidSets == 4) {
        st.FitState[3] = -2;
    }
    // Touches only models that are still open. With four sets and a negative UMin, model 2 gets
    // code 200 and its explanation, while model 3, already ruled out by the number of sets, keeps
    // code 0 and gets no text.
    const auto unavailable = [&st](int n) {
        if (st.FitState[n] != -1)
            return;
        st.FitState[n] = -2;
        st.FitDiag[n] = 200;
        st.DialogFlags2[n] = true;
    };
    if (UMin < 0) {
        unavailable(2);
        unavailable(3);
    }
    // Zero is excluded here too, unlike for models 2 and 3, because V = B1*(U**2) gives no
    // variance at U = 0.
    if (UMin <= 0)
        unavailable(5);
}

// Fits a variance function with the power fixed at 1, a straight line, and asks whether it is
// flat. It works on the shared simple engine and leaves its settings and IterCount changed, so it
// must not run in the middle of another simple estimation. A numerical error counts as not flat.
bool IsHorizontalVarianceLine()
{
    SimpleEngine& e = SimpleEstimationEngine();
    try {
        e.PrepareSimpleEstimation();
        e.SimpleTolerance = 0.001;
        e.SimpleIterationCap = 50;
        IterCount.store(0);
        e.SimpleModelCode = 10;
        e.SimpleCountIterations = false;
        e.FitFixedPowerVF(1);
    } catch (const EMathError&) {
        return false;
    }
    // A ratio below -0.5 settles the matter; at -0.5 or above the engine's own flatness test
    // decides.
    if (e.SimpleLogLR < -0.5)
        return false;
    return e.SimpleLineIsFlat();
}

// An empty function, such as one made from nullptr, brings back the default entry.
void SetAutoEstimationEntry(AutoEstimationEntry E)
{
    std::lock_guard<std::mutex> lock(entryMutex);
    Entry() = E ? std::move(E) : DefaultEntry();
}

void RunAutoEstimationEntry(int Model, const TQELDataGrid* Grid)
{
    AutoEstimationEntry entry;
    {
        // The entry is copied under the lock and called after it is released. A long estimation
        // then does not block SetAutoEstimationEntry, and an entry that calls it does not deadlock
        // on the non-recursive mutex.
        std::lock_guard<std::mutex> lock(entryMutex);
        entry = Entry();
    }
    entry(Model, Grid);
}

// Runs the models in ascending order. Each state is looked up only when its turn comes, so a
// Result step that applies model 1 through ApplyAutoResult can still take models 2 and 3 out of
// the same run.
void RunAutoEstimation(const TQELDataGrid* Grid, const AutoRunSteps& Steps)
{
    for (int n = 1; n <= 8; ++n) {
        if (AutoFitStatus.FitState[n] != 0)
            continue;
        InitVarFunParams(AutoFitResult(n));
        if (Steps.Label)
            Steps.Label(n);
        RunAutoEstimationEntry(n, Grid);
        // An abort leaves before the Result step, so the interrupted model is not reported and no
        // later one starts.
        if (AbortFlag.load() == 1)
            return;
        if (Steps.Result)
            Steps.Result(n);
        if (Steps.Pause)
            Steps.Pause();
    }
}

// Takes over the model that has just been run and says what the display should do with it. Call it
// before another estimation replaces CurrentVF and the start time, which are copied even when the
// model failed.
AutoResultDisplay ApplyAutoResult(int n)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    TVarFunParams& slot = AutoFitResult(n);
    slot = CurrentVF;
    modelStarts[std::size_t(n)] = EstimationSets.EstimationStart;
    AutoResultDisplay d;
    // A state still below 1 means that the run failed. It becomes 1, and a failed model 1 also
    // rules out the other two flexible models.
    if (st.FitState[n] < 1) {
        st.DialogFlags2[n] = true;
        st.FitState[n] = 1;
        if (n == 1) {
            d.SuppressFlexible = true;
            st.FitState[2] = st.FitState[3] = -2;
        }
        return d;
    }
    // Model 1 can be selected whenever it was estimated; the others need state 2. The item itself
    // is added only for state 2, whichever the model.
    d.Outcome = n == 1 || st.FitState[n] == 2 ? AutoOutcome::Selectable : AutoOutcome::NotSelectable;
    if (n != 4 && n != 5 && st.FitDiag[n] > 0)
        st.DialogFlags2[n] = true;
    st.DialogFlags1[n] = true;
    d.AddItem = st.FitState[n] == 2;
    // Model 1 has reduced to a straight line. Row 2 now stands for that line, so its flags are set
    // here, and model 3 is ruled out. If row 2 was selectable in its own right, its state is
    // withdrawn and the line's item is requested instead.
    if (n == 1 && slot.SelModel == 1) {
        d.StraightLine = true;
        st.DialogFlags2[2] = true;
        st.DialogFlags1[2] = true;
        st.FitState[3] = -2;
        if (st.FitState[2] == 2) {
            d.AddLineItem = true;
            st.FitState[2] = -2;
        }
    }
    return d;
}

// Gives an invalid time for a number outside 1 to 8 and for a model that has no applied result.
QDateTime AutoModelEstimationStart(int n)
{
    return n >= 1 && n <= 8 ? modelStarts[std::size_t(n)] : QDateTime();
}

bool AutoModelListed(int n)
{
    const AutoFitStatusRecord& st = AutoFitStatus;
    // Written as a negated comparison so that NaN is rejected along with the starting value of
    // 1e200.
    if (!(st.FitLogLR[n] <= 1e199))
        return false;
    // Row 2 also counts when it shows model 1's straight line, although its own state may then be
    // -2.
    return st.FitState[n] >= 2 || (n == 2 && AutoFitResult1.SelModel == 1 && st.DialogFlags1[2]);
}

// Picks the listed model with the smallest log likelihood ratio, or 0 if none is listed.
// Differences within rounding do not count and leave the lower number in place: with a best of -5
// the limit is 5e-10, so -5.0000000001 does not replace it but -6 does.
int AutoPreselection()
{
    int choice = 0;
    double best = 0;
    for (int n = 1; n <= 8; ++n) {
        if (!AutoModelListed(n))
            continue;
        const double L = AutoFitStatus.FitLogLR[n];
        if (choice == 0) {
            choice = n;
            best = L;
            continue;
        }
        // A best value of exactly 0 would make the relative limit 0, so a fixed one is used.
        const double limit = best == 0 ? 1e-11 : 1e-10 * std::fabs(best);
        if (L < best && std::fabs(L - best) > limit) {
            choice = n;
            best = L;
        }
    }
    return choice;
}

// Turns the typed exponent into one from -10 to 10 that stays at least 0.25 away from zero. "12"
// gives 10, "-0.1" gives -0.25, and text that is not a finite number gives -10. Only the exact
// text "0" becomes 1; "0.0" becomes 0.25.
double AutoExponentExitValue(const QString& Text)
{
    const QString t = Text.trimmed();
    if (t == QStringLiteral("0"))
        return 1;
    QString normal = t;
    normal.replace(DecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    double k = normal.toDouble(&ok);
    if (!ok || !std::isfinite(k) || k <= -10)
        return -10;
    if (k > 10)
        k = 10;
    if (std::fabs(k) < 0.25)
        k = k < 0 ? -0.25 : 0.25;
    return k;
}

// The comparison is exact: 2 and -3 are whole, 2.0000001 is not. Infinity equals its own floor and
// needs the separate test.
bool IsWholeExponent(double K)
{
    return std::isfinite(K) && K == std::floor(K);
}

QString AutoStatText(double X)
{
    QString text;
    // Values below 100, negative ones included, and NaN take the last branch, which keeps NaN away
    // from the integer conversion. From a million upwards the decimals are cut off, not rounded:
    // 1234567.8 shows as 1234567.
    if (!(X < 100) && !std::isnan(X))
        text = X < 10000  ? FormatToDecimalPosition(7, 1, X)
            : X < 1000000 ? FormatToDecimalPosition(8, 1, X)
                          : QString::number(static_cast<long long>(std::trunc(X)));
    else
        text = FormatToDecimalPosition(6, 1, X);
    return text + QStringLiteral("  ");
}

namespace {

// One row of the diagnostics table: the lines of a model's code. A line led by '+' is used only
// when UMin is not negative, '-' only when it is; %A and %B are the factors. The lines read as
// users have always read them, misspellings included.
struct DiagRow {
    // Both ends of the model range are included. OnlyFlexibleIncluded silences the row unless the
    // caller says that the flexible models take part.
    int FirstModel, LastModel, Code;
    bool OnlyFlexibleIncluded;
    std::vector<const char*> Lines;
};

// Some of these macros contain commas and expand to several list entries, each of them a separate
// output line.
#define HOOK_LINE " The fitted function exhibited the \"hook\" effect and cannot be selected."
#define NO_CI_LINES " The function was successfully estimated but confidence intervals", " are not available."
#define NO_REDUCTION                                                                                         \
    " The fitted function failed to reduce the log likelihood ratio",                                        \
        " relative to the standard 3-parameter function (equation 1) and"
#define NEGATIVE_MEANS " Function cannot be estimated when negative mean values are present."
#define NUMERICAL " A numerical error occurred during variance function estimation."
#define TURNING_POINT                                                                                        \
    " The function was successfully estimated but has a turning point",                                      \
        " at U = 0 and predicted variances are zero or negative in the", " vicinity of the turning point."

// MakeAutoDiagLines uses the first row that fits, so a new row must not share a model and code
// with an earlier one. For model 1 and code 11, a UMin of 2 gives the two common lines and the two
// '+' lines after them, while -1 gives the common lines and the single '-' line.
const std::vector<DiagRow>& DiagTable()
{
    static const std::vector<DiagRow> table = {
        { 1, 1, -1, false, { NUMERICAL, "+The other flexible variance functions have been suppressed." } },
        { 1, 1, 1, false,
            { " The fitted function exhibited the \"hook\" effect and a straight line",
                "+variance function is suggested as the default.  The other flexible",
                "+variance functions have been suppressed.",
                "-variance function is suggested as the default." } },
        { 1, 1, 2, false,
            { " The fitted function reduced to virtually a straight line and a",
                " straight line variance function is suggested as the default.",
                "+The other flexible variance functions have been suppressed." } },
        { 1, 1, 3, false, { NO_CI_LINES } },
        { 1, 1, 11, false,
            { " The fitted function exhibited the \"hook\" effect and a straight line",
                " variance function is suggested as the default.  In addtion, confidence",
                "+intervals are not available.  The other flexible variance functions",
                "+have been suppressed.", "-intervals are not available." } },
        { 1, 1, 12, false,
            { " The fitted function reduced to virtually a straight line and a",
                " straight line variance function is suggested as the default.",
                "+In addition, confidence itervals are not available.  The other",
                "+flexible variance functions have been suppressed.",
                "-In addition, confidence itervals are not available." } },
        { 2, 3, 200, true, { NEGATIVE_MEANS } },
        { 2, 3, -1, false, { NUMERICAL } },
        { 2, 3, 1, false, { HOOK_LINE } },
        { 2, 2, 3, false,
            { " The function was successfully estimated but confidence intervals are", " not available." } },
        { 2, 2, 11, false, { HOOK_LINE, " In addtion, confidence intervals are not available." } },
        { 3, 3, 11, false, { HOOK_LINE, " In addition, confidence intervals are not available." } },
        { 2, 3, 100, false, { NO_REDUCTION, " cannot be selected." } },
        { 2, 2, 103, false,
            { NO_REDUCTION, " cannot be selected.  In addition, confidence intervals are not",
                " available." } },
        { 3, 3, 110, false,
            { NO_REDUCTION, " cannot be selected.  In addition, confidence intervals are not",
                " available." } },
        { 3, 3, -3, false,
            { " The function is required to produce a minimum within the range",
                " Umin to the lesser of Umax/%A and %B*Umin, but these criteria",
                " generate an upper limit <= Umin with the current data." } },
        { 3, 3, 2, false,
            { " The fitted function failed to produce a minimum within the range",
                " Umin to the lesser of Umax/%A and %B*Umin." } },
        { 3, 3, 10, false, { NO_CI_LINES } },
        { 3, 3, 12, false,
            { " The fitted function failed to produce a minimum within the range Umin",
                " to the lesser of Umax/%A and %B*Umin.  In addition, confidence",
                " intervals are not available." } },
        { 5, 5, 200, false,
            { " Function cannot be estimated when zero or negative mean values are", " present." } },
        { 6, 6, 300, false, { TURNING_POINT } },
        { 8, 8, 200, false,
            { " Function cannot be estimated when negative mean values are present",
                " unless the exponent (K) is an integer." } },
        { 8, 8, 300, false, { TURNING_POINT } },
        { 4, 8, -1, false, { NUMERICAL } },
        { 4, 8, 3, false, { NO_CI_LINES } },
    };
    return table;
}

#undef HOOK_LINE
#undef NO_CI_LINES
#undef NO_REDUCTION
#undef NEGATIVE_MEANS
#undef NUMERICAL
#undef TURNING_POINT

} // namespace

// Builds a spacer, a caption and the text lines for each model with a diagnostic code. The
// Captions parameter hides the table of the same name, so the headings are the caller's.
QStringList MakeAutoDiagLines(const std::array<QString, 9>& Captions, const QString& A, const QString& B,
    double UMin, bool FlexibleIncluded)
{
    const bool negative = UMin < 0;
    QStringList out;
    for (int n = 1; n <= 8; ++n) {
        const int code = AutoFitStatus.FitDiag[n];
        if (code == 0)
            continue;
        QStringList lines;
        for (const DiagRow& row : DiagTable()) {
            if (n < row.FirstModel || n > row.LastModel || code != row.Code)
                continue;
            // The row has matched, so the search ends here without text.
            if (row.OnlyFlexibleIncluded && !FlexibleIncluded)
                break;
            for (const char* text : row.Lines) {
                const char mark = text[0];
                if ((mark == '+' && negative) || (mark == '-' && !negative))
                    continue;
                // An unmarked text brings its own leading space. A marked one loses its mark and
                // gets one more space in front, so both start in the same column.
                QString line = QStringLiteral("    ") + QString::fromLatin1(text);
                if (mark == '+' || mark == '-')
                    line = QStringLiteral("     ") + QString::fromLatin1(text + 1);
                line.replace(QStringLiteral("%A"), A).replace(QStringLiteral("%B"), B);
                lines << line;
            }
            break;
        }
        // A code without text for this model leaves out the heading as well.
        if (lines.isEmpty())
            continue;
        out << QStringLiteral(" ") << QStringLiteral(" ") + Captions[std::size_t(n)];
        out << lines;
    }
    return out;
}

} // namespace qel

void ResetAutoEstimationGlobals()
{
    DetailLines.clear();
    qel::SetAutoEstimationEntry(nullptr);
}

namespace {
// Initialising this constant registers the reset during program start. The comma expression only
// supplies a value for it, and nothing reads that value.
[[maybe_unused]] const bool AutoEstimationGlobalsRegistered
    = (qel::RegisterStateReset(&ResetAutoEstimationGlobals), true);
} // namespace
