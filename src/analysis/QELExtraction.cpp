/*
 * Reads a grid into the program-wide arrays of EstimationSets and tracks the extremes beside them.
 * GetQELData reduces sets of replicates, or ready-made N, mean and SD triples, to one entry per
 * set; GetQELRegData stores X, Y pairs in the same arrays. Both set NSets to 0 and then append at
 * NSets + 1, so entries are contiguous even where grid sets are skipped. A new run therefore
 * overwrites the previous one, and a run that fails leaves the entries written so far.
 */
#include "analysis/QELExtraction.h"
#include "platform/FailurePoints.h"

#include "platform/ProgramState.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <cmath>
#include <exception>
#include <new>

std::vector<int> SortIndex(static_cast<std::size_t>(TEstimationSets::MaxSets) + 1, 0);
double MaxObs = -1e10;
int MaxSetSize = 0;
int LastUsedSet = 0;

namespace qel {

namespace {

// Reads set s at position p whichever way the grid lies.
struct SetReader {
    // Held by reference, so the reader must not outlive the grid. Orientation and counts are taken
    // once at construction and do not follow a later resize.
    const TQELDataGrid& grid;
    bool transposed;
    int sets;
    int positions;

    // Row 0 and column 0 are left out of the counts: 5 columns and 11 rows give 4 sets of 10
    // positions, or 10 sets of 4 when transposed.
    explicit SetReader(const TQELDataGrid& g)
        : grid(g)
        , transposed(g.Transposed())
        , sets(g.Transposed() ? g.RowCount() - 1 : g.ColCount() - 1)
        , positions(g.Transposed() ? g.ColCount() - 1 : g.RowCount() - 1)
    {
    }
    // Cells takes the column first, so a transposed grid needs the two indexes swapped.
    QString cell(int s, int p) const { return transposed ? grid.Cells(p, s) : grid.Cells(s, p); }
};

// Room for every entry a document can hold.
void EnsureCapacity()
{
    // Entry numbers start at 1, hence one element more than MaxSets. The arrays are only grown
    // here, never cleared; NSets tells how many entries are current.
    const std::size_t n = static_cast<std::size_t>(TEstimationSets::MaxSets) + 1;
    TEstimationSets& e = EstimationSets;
    if (e.SetMeans.size() < n)
        e.SetMeans.resize(n, 0.0);
    if (e.SetVars.size() < n)
        e.SetVars.resize(n, 0.0);
    if (e.SetDF.size() < n)
        e.SetDF.resize(n, 0);
    if (SortIndex.size() < n)
        SortIndex.resize(n, 0);
}

void Step(const ExtractionProgress& progress, int incr)
{
    if (progress)
        progress(incr);
}

// The extremes of a stored entry; a tie replaces the extreme.
void TakeExtremes(double mean, double v)
{
    TEstimationSets& e = EstimationSets;
    if (mean <= e.UMin)
        e.UMin = mean;
    if (mean >= e.UMax)
        e.UMax = mean;
    // Zero and the -1 that marks an undefined CV are kept out of VMin. They cannot raise VMax
    // above its starting value of 0 either.
    if (v > 0 && v <= VMin)
        VMin = v;
    if (v >= VMax)
        VMax = v;
    if (mean > 0 && mean <= e.UMinPositive)
        e.UMinPositive = mean;
}

// Derives the second statistic from the variance: variance 4 and mean 50 give SD 2 and CV 4 %. A
// CV for a mean that is not positive is returned as the marker -1. Any other index returns the
// variance unchanged.
double SecondStatistic(double variance, double mean, int index)
{
    if (index == StatSD)
        return std::sqrt(variance);
    if (index == StatCVPercent)
        return mean > 0 ? 100.0 * std::sqrt(variance) / mean : -1.0;
    return variance;
}

// Gathered during a listing run and copied to the grid after the last set, so a run that fails
// leaves the grid's own counts as they were.
struct ListingCounts {
    int validSets = 0;
    int invalidSets = 0;
    double validObs = 0;
    double invalidObs = 0;
};

// Appends an entry for the listing mode. Here SetDF receives the number of values rather than that
// number less one, and SetVars receives an SD, with -1 for one that is not available. k must be
// NSets + 1, because NSets is then set to k.
void ListEntry(int k, int setNo, int df, double mean, double second)
{
    TEstimationSets& e = EstimationSets;
    SortIndex[static_cast<std::size_t>(k)] = setNo;
    e.SetDF[static_cast<std::size_t>(k)] = df;
    e.SetMeans[static_cast<std::size_t>(k)] = mean;
    e.SetVars[static_cast<std::size_t>(k)] = second;
    if (mean >= e.UMax)
        e.UMax = mean;
    if (second >= VMax)
        VMax = second;
    if (df >= MaxSetSize)
        MaxSetSize = df;
    e.NSets = k;
}

// Appends an entry for the analysis and plot modes. The order matters: the variance is replaced if
// there is no spread, the mean is raised to its floor, the second statistic is derived from those
// two adjusted values, and the extremes are taken last from what was actually stored.
void StoreDataSet(const TQELDataGrid& grid, int setNo, int n, double mean, double variance, int index)
{
    TEstimationSets& e = EstimationSets;
    const int k = e.NSets + 1;
    const auto at = static_cast<std::size_t>(k);
    e.SetDF[at] = n - 1;
    e.SetMeans[at] = mean;
    e.SetVars[at] = variance;
    // The mean is tested against 1e-12 first, which keeps the relative test from dividing by zero.
    // Three replicates of 5.2 have variance 0 and get 0.0833 / 100 = 0.000833 instead.
    if (variance < 1e-12 && (std::fabs(mean) < 1e-12 || (n - 1) * variance / std::fabs(mean) <= 1e-12))
        e.SetVars[at] = RoundingVariance(grid, setNo);
    // The floor shrinks with the number of replicates: n = 4 gives 1e-7 / 2 = 5e-8. It is above
    // zero, so CV % stays defined for a set whose mean was zero or negative.
    if (!LowMeanAllowed) {
        const double floor = 1e-7 / std::sqrt(static_cast<double>(n));
        if (e.SetMeans[at] <= floor)
            e.SetMeans[at] = floor;
    }
    e.SetVars[at] = SecondStatistic(e.SetVars[at], e.SetMeans[at], index);
    TakeExtremes(e.SetMeans[at], e.SetVars[at]);
    e.NSets = k;
}

// Makes one pass over the cells of a set to collect its values, then a second over the collected
// values for the spread. Sets with fewer than two values are skipped, except that the listing mode
// also keeps a set with a single value. Blank cells may lie anywhere in a set.
void ExtractDataGrid(TQELDataGrid& grid, int dType, int index, int incr, const ExtractionProgress& progress,
    ListingCounts& counts)
{
    const SetReader r(grid);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(std::max(0, r.positions)));
    TEstimationSets& e = EstimationSets;
    for (int i = 1; i <= r.sets; ++i) {
        values.clear();
        double sum = 0;
        for (int p = 1; p <= r.positions; ++p) {
            const QString text = r.cell(i, p);
            // Called before the blank test, so progress follows the cells visited and not the
            // values found.
            Step(progress, incr);
            if (text.isEmpty())
                continue;
            const double x = StrToFloat(text);
            // MaxObs and LastUsedSet take in values of sets that are later skipped for having too
            // few replicates.
            if (x >= MaxObs)
                MaxObs = x;
            sum += x;
            values.push_back(x);
            LastUsedSet = i;
        }
        const int n = static_cast<int>(values.size());
        if (n >= 2) {
            const double mean = sum / n;
            // This mode stores no entry, so NSets stays 0 and UMin is taken from the raw mean
            // without the floor.
            if (dType == ExtractLeastMean) {
                if (mean <= e.UMin)
                    e.UMin = mean;
                continue;
            }
            double sd2 = 0;
            double sd = 0;
            for (double x : values) {
                const double d = x - mean;
                sd2 += d * d;
                sd += d;
            }
            // The deviations would sum to zero in exact arithmetic; subtracting sd * sd / n
            // removes the rounding error of the mean. Values 1, 2 and 6 have mean 3, squared
            // deviations 4 + 1 + 9 = 14 and variance 14 / 2 = 7.
            double variance = (sd2 - sd * sd / n) / (n - 1);
            // Rounding could leave a tiny negative value, for which the square root would give
            // NaN.
            if (variance < 0)
                variance = 0;
            if (dType == ExtractListing) {
                ListEntry(e.NSets + 1, i, n, mean, std::sqrt(variance));
                ++counts.validSets;
                counts.validObs += n;
            } else {
                StoreDataSet(grid, i, n, mean, variance, index);
            }
        } else if (n == 1 && dType == ExtractListing) {
            // A lone value is listed as its own mean with an SD of -1, and counts as an invalid
            // set.
            ListEntry(e.NSets + 1, i, 1, values.front(), -1.0);
            ++counts.invalidSets;
            counts.invalidObs += 1;
        }
    }
}

// Reads N, mean and SD from positions 1, 2 and 3 of a set. No replicates are available here, so
// neither the rounding variance nor the mean floor of StoreDataSet is applied.
void ExtractSDGrid(const TQELDataGrid& grid, int dType, int index, int incr,
    const ExtractionProgress& progress, ListingCounts& counts)
{
    const SetReader r(grid);
    TEstimationSets& e = EstimationSets;
    for (int i = 1; i <= r.sets; ++i) {
        // These values stay in a listed entry when the matching cell is blank.
        double N = -1, mean = -1e10, sd = -1;
        bool hasN = false, hasMean = false, hasSD = false;
        int c = 0;
        for (int p = 1; p <= r.positions; ++p) {
            const QString text = r.cell(i, p);
            Step(progress, incr);
            if (text.isEmpty()) {
                // The listing reads on past a blank to show incomplete sets. The other modes stop
                // there, so a set without its mean ends with c = 1 and is passed over.
                if (dType == ExtractListing)
                    continue;
                break;
            }
            const double x = StrToFloat(text);
            if (p == 1) {
                N = x;
                hasN = true;
            } else if (p == 2) {
                mean = x;
                hasMean = true;
            } else if (p == 3) {
                sd = x;
                hasSD = true;
            }
            ++c;
            LastUsedSet = i;
        }
        if (dType == ExtractListing) {
            if (c < 1)
                continue;
            const int n = hasN ? static_cast<int>(Round(N)) : -1;
            ListEntry(e.NSets + 1, i, n, mean, sd);
            if (hasN && hasMean && hasSD) {
                ++counts.validSets;
                counts.validObs += n;
            } else {
                ++counts.invalidSets;
            }
        } else if (c == 3) {
            if (dType == ExtractLeastMean) {
                if (mean <= e.UMin)
                    e.UMin = mean;
                continue;
            }
            const int k = e.NSets + 1;
            const auto at = static_cast<std::size_t>(k);
            e.SetDF[at] = static_cast<int>(Round(N)) - 1;
            e.SetMeans[at] = mean;
            // SD 0.5 with mean 10 is stored as 0.5 for the SD, 5 for CV % and 0.25 for the
            // variance.
            if (index == StatSD)
                e.SetVars[at] = sd;
            else if (index == StatCVPercent)
                e.SetVars[at] = mean > 0 ? 100.0 * sd / mean : -1.0;
            else
                e.SetVars[at] = sd * sd;
            TakeExtremes(mean, e.SetVars[at]);
            e.NSets = k;
        }
    }
}

} // namespace

// Scans the cells for the first one with a significant decimal and derives the variance from its
// number of decimals. "5.20" counts as one decimal and gives 0.000833; a set of whole numbers
// keeps d = 0 and gives 0.0833.
double RoundingVariance(const TQELDataGrid& Grid, int SetNo)
{
    const SetReader r(Grid);
    const QChar separator = DecimalSeparator();
    int d = 0;
    for (int p = 1; p <= r.positions; ++p) {
        QString text = r.cell(SetNo, p);
        const qsizetype pos = text.indexOf(separator);
        if (pos < 0)
            continue;
        // pos is 0-based: the text is longer than the separator's position while size > pos + 1.
        qsizetype len = text.size();
        // Stops at the separator, so "7.00" is left without decimals and the search moves on to
        // the next cell.
        while (len > pos + 1 && text[len - 1] == QLatin1Char('0'))
            --len;
        if (len > pos + 1) {
            d = static_cast<int>(len - (pos + 1));
            break;
        }
    }
    const double v = 0.0833 / std::pow(10.0, 2.0 * d);
    // The lower limit takes effect from six decimals on, where the formula gives 8.33e-14.
    return v < 1e-12 ? 1e-12 : v;
}

} // namespace qel

bool GetQELData(TQELDataGrid& DummyGrid, int DType, int Index, const qel::ExtractionProgress& Progress)
{
    using namespace qel;
    TEstimationSets& e = EstimationSets;
    try {
        qel::FailurePoint("data extraction");
        EnsureCapacity();
        // Widened before multiplying, so a large grid cannot overflow int.
        const long long cells = static_cast<long long>(DummyGrid.ColCount() - 1) * (DummyGrid.RowCount() - 1);
        const int divisor = DType == ExtractForAnalysis ? 24 : DType == ExtractForPlot ? 20 : 10;
        // 100 cells in the analysis mode give 100 / 24 + 1 = 5. The added 1 keeps the increment
        // above zero for small grids.
        const int incr = static_cast<int>(cells / divisor + 1);
        const double maxNumeric = DummyGrid.MaxNumeric;
        // The minima start above the largest number the grid allows, so the first value found
        // replaces them. VMin uses the cube because a variance can far exceed the observations
        // themselves.
        e.UMin = maxNumeric + 1;
        e.UMinPositive = maxNumeric + 10;
        e.UMax = 0;
        VMin = (maxNumeric + 1) * (maxNumeric + 1) * (maxNumeric + 1);
        VMax = 0;
        e.NSets = 0;
        MaxSetSize = 0;
        LastUsedSet = 0;
        MaxObs = -1e10;
        ListingCounts counts;
        if (DummyGrid.GridType == gtData)
            ExtractDataGrid(DummyGrid, DType, Index, incr, Progress, counts);
        else if (DummyGrid.GridType == gtSD)
            ExtractSDGrid(DummyGrid, DType, Index, incr, Progress, counts);
        if (DType == ExtractListing) {
            DummyGrid.NValidSets = counts.validSets;
            DummyGrid.NValidObs = counts.validObs;
            DummyGrid.NInvalidSets = counts.invalidSets;
            DummyGrid.NInvalidObs = counts.invalidObs;
        }
        // Must follow the extraction, which sets UMin. In modes 1 and 2 a data grid with
        // LowMeanAllowed off has floored means, all above zero.
        MeansReachZero = e.UMin <= 0;
        return true;
    } catch (const std::bad_alloc&) {
        // No room for the sets: the caller reports the memory problem. Any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        // A cell that does not read as a number in the separator in use: no data to give.
        return false;
    }
}

// Reads X from the first and Y from the second column, or row when transposed, and stores them as
// SetMeans and SetVars. VMin and VMax therefore hold the extremes of Y here, not of a variance.
bool GetQELRegData(TQELDataGrid& DummyGrid, int Index, const qel::ExtractionProgress& Progress)
{
    using namespace qel;
    TEstimationSets& e = EstimationSets;
    try {
        qel::FailurePoint("data extraction");
        EnsureCapacity();
        const bool t = DummyGrid.Transposed();
        const int pairs = t ? DummyGrid.ColCount() - 1 : DummyGrid.RowCount() - 1;
        const int incr = pairs / 24 + 1;
        e.NSets = 0;
        LastUsedSet = 0;
        int complete = 0;
        int incomplete = 0;
        e.UMin = DummyGrid.MaxNumeric + 1;
        e.UMax = 0;
        VMin = DummyGrid.MaxNumeric + 1;
        VMax = 0;
        // SetDF carries the pair's grid position instead of degrees of freedom. It is negated for
        // an incomplete pair, which is how a later reader can tell the two apart.
        const auto store = [&](int j, int df, double x, double y) {
            const int k = e.NSets + 1;
            const auto at = static_cast<std::size_t>(k);
            SortIndex[at] = j;
            e.SetDF[at] = df;
            e.SetMeans[at] = x;
            e.SetVars[at] = y;
            e.NSets = k;
            LastUsedSet = j;
        };
        for (int j = 1; j <= pairs; ++j) {
            const QString xText = t ? DummyGrid.Cells(j, 1) : DummyGrid.Cells(1, j);
            const QString yText = t ? DummyGrid.Cells(j, 2) : DummyGrid.Cells(2, j);
            const bool hasX = !xText.isEmpty();
            const bool hasY = !yText.isEmpty();
            if (hasX && hasY) {
                const double x = StrToFloat(xText);
                const double y = StrToFloat(yText);
                ++complete;
                store(j, j, x, y);
                if (x >= e.UMax)
                    e.UMax = x;
                if (x <= e.UMin)
                    e.UMin = x;
                if (y >= VMax)
                    VMax = y;
                if (y <= VMin)
                    VMin = y;
                // The sums continue from whatever RegParams holds, so the caller clears them
                // before a fresh run; otherwise pairs would be counted twice.
                RegParams.SU += x;
                RegParams.SU2 += x * x;
                RegParams.SV += y;
                RegParams.SV2 += y * y;
                RegParams.SUV += x * y;
            } else if (hasY) {
                ++incomplete;
                // With Index 2 the lone value is counted but not converted, so text that is not a
                // number fails the run here only with Index 1.
                if (Index == 1) {
                    const double y = StrToFloat(yText);
                    // The 1e200 placeholder is not offered to UMax, which would otherwise be
                    // swamped by it; only the value that is present updates its extreme.
                    store(j, -j, 1e200, y);
                    if (y >= VMax)
                        VMax = y;
                }
            } else if (hasX) {
                ++incomplete;
                if (Index == 1) {
                    const double x = StrToFloat(xText);
                    store(j, -j, x, 1e200);
                    if (x >= e.UMax)
                        e.UMax = x;
                }
            }
            Step(Progress, incr);
        }
        DummyGrid.NValidSets = complete;
        DummyGrid.NInvalidSets = incomplete;
        return true;
    } catch (const std::bad_alloc&) {
        // No room for the sets: the caller reports the memory problem. Any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        // A cell that does not read as a number in the separator in use: no data to give.
        return false;
    }
}

// A further program-wide variable of this unit has to join the list, or a reset would leave it
// changed.
QEL_STATE_RESET(ResetExtractionGlobals, SortIndex, MaxObs, MaxSetSize, LastUsedSet)
