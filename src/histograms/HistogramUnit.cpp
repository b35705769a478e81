/*
 * Fills the state behind the histogram window and turns it into plot data. PrepareHistogramState
 * checks one set of a grid, then sets the means, ranges, default CVs, design code and X scale in
 * the global variables. PrepareHistData later reads those globals and stores bin frequencies or
 * curves in the shared unit, from which the layout input is taken. The set lines are texts with
 * fixed columns, and the SetLine functions cut their numbers out by position.
 */
#include "histograms/HistogramUnit.h"

#include "datafiles/FileState.h"
#include "graphdialogs/BrowserHandOver.h"
#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

THistPlotUnit Unit;

double ReadBack(const QString& text, double fallback)
{
    double v = fallback;
    // Text that does not parse gives the fallback, whatever the failed attempt left in v.
    return TryStrToFloat(text, v) ? v : fallback;
}

} // namespace

THistPlotUnit& HistUnit()
{
    return Unit;
}

void ResetHistPlotUnit()
{
    // Assigns into the existing object, so references handed out by HistUnit stay valid.
    Unit = {};
}

double RoundHistMean(double x)
{
    // Rounds by way of text, first to ten decimals (1/3 becomes 0.3333333333) and then to width
    // 12. If a text cannot be read back, the value from the step before is kept.
    const double a = ReadBack(FormatFloat(QStringLiteral("0.0000000000"), x), x);
    return ReadBack(FitNumberToWidth(12, a), a);
}

double RoundHistValue(double x)
{
    const double a = ReadBack(FormatToDecimalPosition(9, 1, x), x);
    return ReadBack(FitNumberToWidth(10, a), a);
}

int SetLineNumber(const QString& Line)
{
    // The set number is in the six characters from position 6; a field that is not a number gives
    // 0.
    return Line.mid(6, 6).toInt();
}

namespace {

double LineNumber(const QString& part)
{
    QString t = part.trimmed();
    const qsizetype minus = t.indexOf(QLatin1Char('-'));
    if (minus > 0)
        t = t.mid(minus);
    // An empty or unreadable field counts as 0.
    return ReadBack(LocalizeNumberText(t), 0);
}

} // namespace

double SetLineMean(const QString& Line)
{
    // Mean, minimum and maximum occupy adjoining columns from 22, 42 and 52, so a change of one
    // width shifts the others. The mean gets the same rounding as HistSetMeans, which lets the two
    // be compared.
    return RoundHistMean(LineNumber(Line.mid(22, 20)));
}

double SetLineMin(const QString& Line)
{
    return RoundHistValue(LineNumber(Line.mid(42, 10)));
}

double SetLineMax(const QString& Line)
{
    return RoundHistValue(LineNumber(Line.mid(52, 10)));
}

HistSetSample ReadHistSample(const TQELDataGrid& Grid, int Set, int& Count)
{
    HistSetSample s;
    // At least one place even for a grid without replicates; both buffers then get one element
    // more.
    const int room = std::max(1, ReplicateCount(Grid));
    std::vector<int> index(std::size_t(room) + 1);
    s.Sorted.assign(std::size_t(room) + 1, 0);
    Count = 0;
    GetSetStatisticsTexts(Grid, Set, index, s.Sorted, Count, s.Mean, s.SDValue, s.ID, s.N, s.Min, s.Max,
        s.MeanText, s.SD, s.CV);
    // Cuts the buffer down to the observations read. A Count of 0 or -1 leaves it empty, so
    // callers must test Count before using front() or back().
    s.Sorted.resize(std::size_t(std::max(0, Count)));
    return s;
}

int HistBinsUsed()
{
    return HistCatMode == 1 ? HistNumBins : HistNumIntervals;
}

void PrepareHistData(THistPlotUnit& U)
{
    const int code = HistDesignCodeRef();
    if (IsHistogramCode(code)) {
        std::vector<HistSetSample> samples;
        // Code 100 has one set whatever HistNumSets says; otherwise the limit of 5 is the last
        // index of HistCurrentSet.
        const int sets = std::clamp(code == 100 ? 1 : HistNumSets, 1, 5);
        for (int s = 1; s <= sets; ++s) {
            int count = 0;
            // Without a grid an empty sample is added, so the number of samples still matches the
            // number of sets.
            if (U.Grid)
                samples.push_back(ReadHistSample(*U.Grid, HistCurrentSet[std::size_t(s)], count));
            else
                samples.emplace_back();
        }
        GetHistFrequencies(U.D, samples, HistAxisStart(HistXScale), HistAxisEnd(HistXScale), HistBinsUsed(),
            U.UserY, HistYScale);
        return;
    }
    HistCurveInput in;
    in.DesignCode = code;
    in.NumMeans = HistNumMeans;
    in.SelMeans = HistSelMeans;
    in.UserCV1 = HistUserCV1;
    in.UserCV2 = HistUserCV2;
    in.BVCV = HistBVCVRef();
    in.CurrentVF = &CurrentVF;
    in.CompVF = &ComparisonVF;
    // Replication adjustments below 1 are raised to 1 before the curves are computed.
    in.GroupAdjustRep = std::max(1, U.GroupAdjustRep);
    in.CompAdjustRep = std::max(1, HistCompAdjustRep);
    in.GridDecimals = U.Grid ? U.Grid->DecimalPlaces() : 2;
    in.MaxRelFrequency = U.MaxRelFrequency;
    if (code < 900)
        GetErrorDetails(U.D, in, HistYScale);
    else
        GetBVDetails(U.D, in, HistYScale);
}

HistLayoutInput HistLayoutInputOf(const THistPlotUnit& U)
{
    HistLayoutInput in;
    const int code = HistDesignCodeRef();
    in.XScale = HistXScale;
    in.YScale = HistYScale;
    in.Histogram = IsHistogramCode(code);
    in.YMaxCount = U.D.YMaxCount;
    in.YAxisTop = U.D.YAxisTop;
    const int type = HistPlotType(code);
    // The range test must come first, because the type indexes the option array.
    in.ShowTitle = type >= 1 && type <= 16 && HistOptionsRef().HistShowTitle[std::size_t(type)];
    in.Title = HistTitleAsDrawn(U.HistTitleText, code, U.D.TableIDList.value(1));
    return in;
}

int GetGraphHeight(THistPlotUnit& U, const GraphTextMeasure& M, int PPI, int GWid)
{
    // Must run before HistLayoutInputOf, which copies YMaxCount and YAxisTop from U.D.
    PrepareHistData(U);
    return HistGraphHeight(M, WorkingTemplate, HistLayoutInputOf(U), PPI, GWid, U.G);
}

std::array<int, 8> ScaleHistXAxis(double Lo, double Hi, bool FromZero)
{
    // Works on a copy, so HistXScale changes only when the caller assigns the result.
    std::array<int, 8> s = HistXScale;
    // The two scalers take their arguments in different orders: the interval count s[2] comes
    // after Lo and Hi in the first and before them in the second. FromZero has no effect when Lo
    // is negative.
    if (!(Lo < 0))
        AutoScaleLinearAxis(FromZero, s[0], s[1], Lo, Hi, s[2], s[3], s[4], s[5], s[6], s[7]);
    else
        AutoScaleSignedAxisRefined(s[0], s[1], s[2], Lo, Hi, s[3], s[4], s[5], s[6], s[7]);
    return s;
}

std::array<int, 8> HistXAxisForMode(int Mode, double Lo, double Hi, double AllMin, double AllMax)
{
    // Stretches the range to include zero: -3 to -1 becomes -3 to 0, -3 to 5 stays as it is, and 2
    // to 8 is scaled from zero.
    if (Mode == 2)
        return Lo < 0 ? ScaleHistXAxis(Lo, std::max(Hi, 0.0), false) : ScaleHistXAxis(Lo, Hi, true);
    if (Mode == 3)
        return ScaleHistXAxis(AllMin, AllMax, !(AllMin < 0));
    return ScaleHistXAxis(Lo, Hi, false);
}

void ChooseDefaultBins(THistPlotUnit& U)
{
    // Reads HistXScale, HistXMin and HistXMax, so these must be set for the current selection
    // first.
    U.AvailBinList = GetAvailFrequencies(HistXScale);
    HistBinIndex = WantedBinCount(HistXMin, HistXMax, HistXScale);
    HistNumBins = GetDefFrequency(U.AvailBinList, HistBinIndex);
    // Starts the typed interval count at the same number, so a switch of HistCatMode alone leaves
    // HistBinsUsed unchanged.
    HistNumIntervals = HistNumBins;
}

namespace {

QString SetWord(HistOpener Who)
{
    return Who == HistOpener::MainCommand ? QStringLiteral("focused") : QStringLiteral("selected");
}

double LimitedCV(double cv)
{
    return std::clamp(cv, UserCVMin, UserCVMax);
}

// Steps 2 of the replicate file: the set's statistics; an empty text when usable.
QString TakeReplicateSet(const TQELDataGrid& g, int set, HistOpener who, double& sd)
{
    int count = 0;
    const HistSetSample s = ReadHistSample(g, set, count);
    const QString word = SetWord(who);
    // This test has to precede the ones below, since front() and back() need a non-empty sample.
    if (count == -1 || count == 0)
        return QStringLiteral("The %1 Set contains no data.").arg(word);
    if (count < 2)
        return QStringLiteral("The %1 Set is invalid (single observation).").arg(word);
    // The sample is sorted, so zeros at both ends mean that every value is zero.
    if (s.Sorted.front() == 0 && s.Sorted.back() == 0)
        return QStringLiteral("The %1 Set is invalid (contains only zero values).").arg(word);
    sd = s.SDValue;
    // Written only after all tests have passed: a refused set leaves the range and design code as
    // they were.
    HistSetMeans[1] = RoundHistMean(s.Mean);
    HistXMin = RoundHistValue(s.Sorted.front());
    HistXMax = RoundHistValue(s.Sorted.back());
    HistDesignCodeRef() = 100;
    return {};
}

QString TakeSDSet(const TQELDataGrid& g, int set, HistOpener who, double& sd)
{
    double n = 0, mean = 0;
    // The count n is parsed only to prove that the cell is filled; its value is not used
    // afterwards.
    const bool complete = TryStrToFloat(LocalizeNumberText(SetCell(g, set, 1).trimmed()), n)
        && TryStrToFloat(LocalizeNumberText(SetCell(g, set, 2).trimmed()), mean)
        && TryStrToFloat(LocalizeNumberText(SetCell(g, set, 3).trimmed()), sd);
    if (!complete)
        return QStringLiteral("The %1 Set is invalid (one or more missing values).").arg(SetWord(who));
    // Also keeps the mean fit as a divisor when the caller works out the CV from sd.
    if (!(mean > 0))
        return QStringLiteral(
            "An error distribution plot is not permitted when the mean is zero or negative.");
    HistSetMeans[1] = RoundHistMean(mean);
    return {};
}

void FillSetList(const TQELDataGrid& g)
{
    HistSetList.clear();
    double lowMean = 0, highMean = 0;
    int used = 0;
    if (g.GridType == gtData) {
        double lowValue = 0, highValue = 0;
        std::vector<int> status(std::size_t(std::max(1, SetCount(g))), 0);
        GetSetMeansRange(g, 1, HistSetList, lowMean, highMean, lowValue, highValue, used, status);
        HistSetList.sort();
        if (!HistSetList.isEmpty()) {
            // Relies on the sort above; an empty list leaves both set numbers unchanged.
            HistFirstSet = SetLineNumber(HistSetList.front());
            HistLastSet = SetLineNumber(HistSetList.back());
        }
        HistAllMin = RoundHistValue(lowValue);
        HistAllMax = RoundHistValue(highValue);
        MeansReachZero = !(lowMean > 0);
    } else {
        bool nonPositive = false;
        GetSDFileMeans(g, HistSetList, lowMean, highMean, used, nonPositive);
        HistSetList.sort();
        MeansReachZero = nonPositive;
    }
    HistMinMean = lowMean;
    HistMaxMean = highMean;
    HistUsedSets = used;
}

} // namespace

QString PrepareHistogramState(const TQELDataGrid& g, int Set, HistOpener Who, const QString& ProgramFolder)
{
    // The 5 keeps the loop inside the six-element arrays even if MaxHistSets is larger.
    for (int i = 1; i <= std::min(MaxHistSets, 5); ++i) {
        HistCurrentSet[std::size_t(i)] = 0;
        HistSetMeans[std::size_t(i)] = HistSelMeans[std::size_t(i)] = 0;
    }
    HistCurrentSet[1] = Set;
    const bool replicate = g.GridType == gtData;
    double sd = 0;
    const QString refused = replicate ? TakeReplicateSet(g, Set, Who, sd) : TakeSDSet(g, Set, Who, sd);
    // A non-empty text is the reason for refusal. By now the set and mean arrays are already
    // cleared and HistCurrentSet[1] holds the refused set, while the settings below are untouched.
    if (!refused.isEmpty())
        return refused;
    HistSelMeans[1] = HistSetMeans[1];
    HistNumSets = HistNumMeans = 1;
    HistReplicateFile = replicate;
    HistVFEstimated = g.VFEstimated();
    FillSetList(g);
    // Needs FillSetList to have run, because that sets HistMinMean and HistMaxMean.
    HistMeanLow = RoundHistMean(HistMinMean);
    HistMeanHigh = RoundHistMean(HistMaxMean);
    ValidMeanMin = HistMeanLow;
    ValidMeanMax = HistMeanHigh;
    HistXRangeMode = 1;
    HistXAxisSet = true;
    HistCatMode = 1;
    HistUserCV1 = 5;
    HistUserCV2 = 10;
    double bv = 10;
    // The stored value counts only if it was read and lies within BVCVMin and BVCVMax; otherwise
    // 10 is used.
    HistBVCVRef()
        = ReadBiologicalVariation(ProgramFolder, g.DataType, bv) && bv >= BVCVMin && bv <= BVCVMax ? bv : 10;
    HistErrorSources = 0;
    const double mean = HistSetMeans[1];
    if (replicate) {
        if (HistVFEstimated) {
            HistErrorSources = 30;
        } else {
            // An SD of 2 at a mean of 40 gives a CV of 5 %. Replicate sets may have a mean of zero
            // or below, and then -1, outside the permitted limits, is stored.
            HistUserCV1 = mean > 0 ? LimitedCV(sd * 100 / mean) : -1;
            HistErrorSources = 10;
        }
    } else {
        if (HistVFEstimated) {
            // A set from an SD file opens on an error plot: 330 is plot type 3, and 210 below is
            // type 2 with the CV taken from the set.
            HistDesignCodeRef() = 330;
        } else {
            HistUserCV1 = LimitedCV(sd * 100 / std::fabs(mean));
            HistDesignCodeRef() = 210;
        }
        // Comes after the choice of code and CV, which it takes as input; the one mean serves as
        // both ends of the mean range.
        GetErrorPlotRange(CurrentVF, ComparisonVF, HistDesignCodeRef(), mean, mean, 0, HistUserCV1,
            HistUserCV2, ErrXMin, ErrXMax);
    }
    THistPlotUnit& U = HistUnit();
    if (HistDesignCodeRef() == 100) {
        // The scale must be assigned before ChooseDefaultBins, which derives the bins from it.
        HistXScale = ScaleHistXAxis(HistXMin, HistXMax, false);
        ChooseDefaultBins(U);
    } else {
        HistXScale = ScaleHistXAxis(ErrXMin, ErrXMax, false);
        // Error plots have no bins, so a list from an earlier histogram is dropped.
        U.AvailBinList.clear();
    }
    return {};
}

QString HistWindowCaption()
{
    // Depends on HistReplicateFile, so ask for the caption after PrepareHistogramState has
    // accepted a set.
    return HistReplicateFile ? QStringLiteral(" Histogram, Error and Biological Variation Plots")
                             : QStringLiteral(" Error and Biological Variation Plots");
}

} // namespace qel

namespace {
// The initializer exists for its side effect of registering the reset during static
// initialization; the comma operator then supplies the value true.
[[maybe_unused]] const bool HistUnitResetRegistered
    = (qel::RegisterStateReset(&qel::ResetHistPlotUnit), true);
}
