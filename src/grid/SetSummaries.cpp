/*
 * Turns the sets of a grid, whose values may have gaps, into counts, extremes, means, SDs and the
 * texts that show them. The functions for one set run ScanSet, which packs the filled cells into
 * the caller's arrays; when texts are due, they sort those arrays and format the results. The
 * functions for a whole grid loop over the sets themselves. SetCount, ReplicateCount and SetCell
 * hide the grid's orientation from the rest. The predicted-error functions need no grid and work
 * from variance functions and CVs.
 */
#include "grid/SetSummaries.h"

#include "numeric/CheckedMath.h"
#include "numeric/IndexSort.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qel {

int SetCount(const TQELDataGrid& grid)
{
    return grid.Transposed() ? grid.RowCount() - 1 : grid.ColCount() - 1;
}

int ReplicateCount(const TQELDataGrid& grid)
{
    return grid.Transposed() ? grid.ColCount() - 1 : grid.RowCount() - 1;
}

QString SetCell(const TQELDataGrid& grid, int s, int r)
{
    return grid.Transposed() ? grid.Cells(r, s) : grid.Cells(s, r);
}

QString SetName(const TQELDataGrid& grid, int s)
{
    return SetCell(grid, s, 0);
}

QString ShortCVText(double sd, double mean)
{
    if (mean <= 0)
        return QStringLiteral("Null");
    const double cv = 100.0 * sd / mean;
    // The limit is tested on the text after rounding to two decimals, not on cv itself; a text of
    // stars counts as above it too.
    const QString t = FormatFixedWidth(6, 2, cv);
    if (t.startsWith(QLatin1String("999")) || t.startsWith(QLatin1String("***")))
        return QStringLiteral(" >999%");
    // The unrounded CV picks the decimals: SD 1.5 at mean 12 gives 12.5 and one decimal, "12.5%";
    // SD 3 at mean 2 gives 150 and none, "150%".
    const int decimals = cv < 10 ? 2 : (cv < 100 ? 1 : 0);
    return FormatFixedWidth(6, decimals, cv).remove(QLatin1Char(' ')) + QLatin1Char('%');
}

} // namespace qel

namespace {

// SD-file means below this are too small to list.
constexpr double SmallestListedMean = 1e-10;

// What a walk over the values of one set found.
struct SetScan {
    int Count = 0;
    int LastPosition = 0;
    int MinPosition = 0;
    int MaxPosition = 0;
    double Sum = 0;
    double Smallest = 0;
    double Largest = 0;
};

// Throws unless the array has a position `count`.
template <typename T> void RequireRoom(std::span<T> array, int count, const char* what)
{
    if (static_cast<std::size_t>(count) >= array.size())
        throw qel::ESetArrayTooSmall(what);
}

constexpr const char* SetTooLarge = "The set holds more values than the listing can take.";

double CellValue(const QString& text, bool retryOtherSeparator)
{
    if (!retryOtherSeparator)
        return StrToFloat(text);
    double value = 0;
    // The separator in use is tried first: with a point in use, "1,5" fails here and is read as
    // 1.5 after the swap. A text that fails both ways raises from the last StrToFloat.
    if (qel::TryStrToFloat(text, value))
        return value;
    return StrToFloat(LocalizeNumberText(text));
}

// Stores the values of set s in replicate order (with storeReplicates their positions too) and
// keeps the first position of the smallest and largest value.
SetScan ScanSet(const TQELDataGrid& grid, int s, std::span<int> replicates, bool storeReplicates,
    std::span<double> values, bool retryOtherSeparator)
{
    SetScan scan;
    // These starting extremes lie just beyond the admissible range and remain only when the set
    // has no value; the positions are then 0.
    scan.Smallest = grid.MaxNumeric + 1;
    scan.Largest = -(grid.MaxNumeric + 1);
    const int positions = qel::ReplicateCount(grid);
    for (int r = 1; r <= positions; ++r) {
        const QString text = qel::SetCell(grid, s, r);
        if (text.isEmpty())
            continue;
        const double value = CellValue(text, retryOtherSeparator);
        // Gaps are closed up: cells at positions 1, 2 and 5 fill indexes 0 to 2, and replicates
        // keeps 1, 2 and 5 as the way back to the grid.
        RequireRoom(values, scan.Count, SetTooLarge);
        if (storeReplicates) {
            RequireRoom(replicates, scan.Count, SetTooLarge);
            replicates[scan.Count] = r;
        }
        values[scan.Count] = value;
        ++scan.Count;
        scan.LastPosition = r;
        scan.Sum += value;
        // The first value always counts, also one outside the admissible range.
        if (scan.Count == 1 || value < scan.Smallest) {
            scan.Smallest = value;
            scan.MinPosition = r;
        }
        if (scan.Count == 1 || value > scan.Largest) {
            scan.Largest = value;
            scan.MaxPosition = r;
        }
    }
    return scan;
}

// Sample SD around a mean the caller has already computed. It divides by n - 1, so n must be at
// least 2. For 1, 2 and 3 with mean 2, s2 is 2 and the result is sqrt(2 / 2) = 1.
double StandardDeviation(std::span<const double> values, int n, double mean)
{
    double s1 = 0;
    double s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double d = values[i] - mean;
        // With an exact mean s1 would be 0; what is left is rounding error, which the s1 * s1 / n
        // term takes out of s2.
        s1 += d;
        s2 += d * d;
    }
    // For nearly equal values rounding could push the corrected sum slightly below 0, and its root
    // would be NaN; hence the floor at 0.
    return std::sqrt(std::max(s2 - s1 * s1 / n, 0.0) / (n - 1));
}

QString Number(long long n)
{
    return QString::number(n);
}

// The largest value as the value column of a listing: fitted with the grid's decimals, or the
// rounded integer (decimals 0, width untouched) when the grid shows none.
QString ListingValue(const TQELDataGrid& grid, double largest, int& width, int& decimals)
{
    if (grid.DecimalPlaces() == 0) {
        decimals = 0;
        return Number(Round(largest));
    }
    const qel::FittedNumber fitted = qel::FittedNumberText(largest, grid.DecimalPlaces(), 1, 16);
    width = fitted.width;
    decimals = fitted.decimals;
    return fitted.text;
}

QString SetNameText(const TQELDataGrid& grid, int s)
{
    return QStringLiteral("  Set:  ") + qel::SetName(grid, s) + QStringLiteral("  ");
}

QString NCountText(int count)
{
    return QStringLiteral("  N = ") + Number(count) + QStringLiteral("  ");
}

// The Set, N, Mean and SD texts and the listing line of a scanned set; the values are sorted.
void BuildListingTexts(const TQELDataGrid& grid, int s, std::span<int> replicates, std::span<double> values,
    const SetScan& scan, bool withSD, int& width, int& decimals, QString& setText, QString& nText,
    QString& meanText, QString& sdText, double* sdOut, QString& listingLine)
{
    // Sorting moves the replicate positions along with the values. The scan is not touched: its
    // sum, extremes and grid positions hold in any order.
    SortIndexByValue(0, scan.Count - 1, replicates, values);
    setText = SetNameText(grid, s);
    nText = NCountText(scan.Count);
    const int dp = grid.DecimalPlaces();
    const double mean = scan.Sum / scan.Count;
    const qel::FittedNumber fittedMean = qel::FittedNumberText(mean, dp, 2, 12);
    meanText = QStringLiteral("  Mean = ") + fittedMean.text + QStringLiteral("  ");
    // Provisional: the SD replaces both below, and ListingValue replaces them again when the grid
    // shows decimals. Without decimals it only sets decimals to 0, so the width of the SD or mean
    // text remains.
    width = fittedMean.width;
    decimals = fittedMean.decimals;
    if (withSD && scan.Count > 1) {
        const double sd = StandardDeviation(values, scan.Count, mean);
        const qel::FittedNumber fittedSD = qel::FittedNumberText(sd, dp, 3, 12);
        sdText = QStringLiteral("  SD = ") + fittedSD.text + QStringLiteral("  ");
        width = fittedSD.width;
        decimals = fittedSD.decimals;
        if (sdOut)
            *sdOut = sd;
    }
    // Repl shows the last filled position, not the count: values at positions 1, 2 and 5 give "3.
    // Repl 5" before the largest value.
    listingLine = Number(scan.Count) + QStringLiteral(".  Repl ") + Number(scan.LastPosition)
        + QStringLiteral("   ") + ListingValue(grid, scan.Largest, width, decimals) + QStringLiteral("   ");
}

QString PaddedName(const QString& name)
{
    // A longer name is kept whole, so the fields that follow it in a List line start further
    // right: a name of 12 characters shifts them by two.
    return name.size() < 10 ? name.leftJustified(10, QLatin1Char(' ')) : name;
}

QString MeanKey(double mean)
{
    return ZeroPadNumberText(FormatFloat(QStringLiteral("0.0000000000"), mean), 10, 20);
}

// A set scan's counts, positions and extremes in the callers' results.
void TakeScanCounts(const SetScan& scan, int& Count, int& LastPosition, int& MinPosition, int& MaxPosition,
    double& Smallest, double& Largest)
{
    Count = scan.Count;
    LastPosition = scan.LastPosition;
    MinPosition = scan.MinPosition;
    MaxPosition = scan.MaxPosition;
    Smallest = scan.Smallest;
    Largest = scan.Largest;
}

} // namespace

void GetSetStatistics(const TQELDataGrid& Grid, int SetNo, std::span<int> Replicates,
    std::span<double> Values, bool MakeTexts, int& Count, int& LastPosition, int& MinPosition,
    int& MaxPosition, int& Width, int& Decimals, int& Status, double& Smallest, double& Largest,
    QString& SetText, QString& NText, QString& MeanText, QString& SDText, QString& CVText,
    QString& ListingLine)
{
    const SetScan scan = ScanSet(Grid, SetNo, Replicates, true, Values, false);
    TakeScanCounts(scan, Count, LastPosition, MinPosition, MaxPosition, Smallest, Largest);
    // Comparing the extremes is enough to find a set of equal values. Without texts, or for a set
    // that is not usable, Values and Replicates stay in grid order.
    if (scan.Count == 0)
        Status = qel::SetNoValue;
    else if (scan.Count == 1)
        Status = qel::SetOneValue;
    else if (scan.Smallest == scan.Largest)
        Status = qel::SetAllEqual;
    else
        Status = qel::SetUsable;
    if (!MakeTexts || Status != qel::SetUsable)
        return;

    const bool withSD = Grid.GridType == gtData || Grid.GridType == gtSD;
    double sd = 0;
    BuildListingTexts(Grid, SetNo, Replicates, Values, scan, withSD, Width, Decimals, SetText, NText,
        MeanText, SDText, &sd, ListingLine);
    if (!withSD)
        return;
    const double mean = scan.Sum / scan.Count;
    if (mean <= 0) {
        CVText = QStringLiteral("  CV = Null");
        return;
    }
    const QString t = FormatFixedWidth(6, 2, 100.0 * sd / mean);
    if (t.startsWith(QLatin1String("999")) || t.startsWith(QLatin1String("***")))
        CVText = QStringLiteral("  CV =  >999%  ");
    else
        CVText = QStringLiteral("  CV = ") + t.trimmed() + QStringLiteral("%  ");
}

void GetSetListingTexts(const TQELDataGrid& Grid, int SetNo, std::span<int> Replicates,
    std::span<double> Values, int& Count, int& LastPosition, int& MinPosition, int& MaxPosition, int& Width,
    int& Decimals, double& Smallest, double& Largest, QString& SetText, QString& NText, QString& MeanText,
    QString& SDText, QString& /*CVText*/, QString& ListingLine)
{
    const SetScan scan = ScanSet(Grid, SetNo, Replicates, true, Values, false);
    TakeScanCounts(scan, Count, LastPosition, MinPosition, MaxPosition, Smallest, Largest);
    if (scan.Count == 0)
        return;
    // A set of equal values gets texts here as well, while GetSetStatistics stops at such a set.
    // The null pointer says that the SD is wanted as text only, not as a number.
    BuildListingTexts(Grid, SetNo, Replicates, Values, scan, true, Width, Decimals, SetText, NText, MeanText,
        SDText, nullptr, ListingLine);
}

void GetCombinedListingTexts(const TQELDataGrid& Grid, std::span<int> Codes, std::span<double> Values,
    int& Count, int& NSets, int& MaxSetCount, int& Width, int& Decimals, QString& SetText, QString& NText,
    QString& ListingLine)
{
    Count = 0;
    NSets = qel::SetCount(Grid);
    MaxSetCount = 0;
    const int positions = qel::ReplicateCount(Grid);
    for (int s = 1; s <= NSets; ++s) {
        int setCount = 0;
        for (int r = 1; r <= positions; ++r) {
            const QString text = qel::SetCell(Grid, s, r);
            if (text.isEmpty())
                continue;
            const double value = StrToFloat(text);
            // The set goes in front of the position: set 3, position 12 becomes 30012. Dividing by
            // 10000 gives the set back while positions stay below 10000. The sum is built as long
            // long so that the test against INT_MAX sees the true value before the cast.
            const long long code = NSets == 1 ? r : r + 10000LL * s;
            if (code > INT_MAX)
                throw qel::ESetArrayTooSmall("The grid holds too many sets to list them together.");
            RequireRoom(Values, Count, "The grid holds more values than the listing can take.");
            RequireRoom(Codes, Count, "The grid holds more values than the listing can take.");
            Values[Count] = value;
            Codes[Count] = static_cast<int>(code);
            ++Count;
            ++setCount;
        }
        MaxSetCount = std::max(MaxSetCount, setCount);
    }
    SortIndexByValue(0, Count - 1, Codes, Values);

    NText = NCountText(Count);
    SetText = NSets == 1 ? SetNameText(Grid, 1) : QStringLiteral("  Combined replicates");
    if (Count == 0)
        return;
    const QString largest = ListingValue(Grid, Values[Count - 1], Width, Decimals);
    // Repl carries the largest value count of a set here, not the last filled position as in
    // BuildListingTexts: one set with values at 1, 2 and 5 gives "Repl 3".
    if (NSets == 1)
        ListingLine = Number(Count) + QStringLiteral(".  Repl ") + Number(MaxSetCount) + QStringLiteral("   ")
            + largest + QStringLiteral("   ");
    else
        ListingLine = Number(Count) + QStringLiteral(".  Set ") + Number(NSets) + QStringLiteral(" Repl ")
            + Number(MaxSetCount) + QStringLiteral("   ") + largest + QStringLiteral("   ");
}

void GetSetMeansRange(const TQELDataGrid& Grid, int Mode, QStringList& List, double& LowMean,
    double& HighMean, double& LowValue, double& HighValue, int& NUsed, std::span<int> Status)
{
    // The ranges start reversed, low above high, and stay so when no set is used, so check NUsed
    // before reading them as a range.
    const double outside = Grid.MaxNumeric + 1;
    LowMean = outside;
    LowValue = outside;
    HighMean = -outside;
    HighValue = -outside;
    NUsed = 0;
    const int sets = qel::SetCount(Grid);
    if (sets <= 0)
        return;
    if (static_cast<std::size_t>(sets) > Status.size())
        throw qel::ESetArrayTooSmall("The grid holds more sets than the summary can take.");
    const int positions = qel::ReplicateCount(Grid);
    for (int s = 1; s <= sets; ++s) {
        int count = 0;
        double sum = 0;
        double smallest = 0;
        double largest = 0;
        for (int r = 1; r <= positions; ++r) {
            const QString text = qel::SetCell(Grid, s, r);
            if (text.isEmpty())
                continue;
            const double value = StrToFloat(text);
            sum += value;
            ++count;
            if (count == 1 || value < smallest)
                smallest = value;
            if (count == 1 || value > largest)
                largest = value;
        }
        if (count < 2) {
            Status[s - 1] = count == 0 ? qel::SetMeanNoValue : qel::SetMeanOneValue;
            continue;
        }
        Status[s - 1] = qel::SetMeanUsed;
        ++NUsed;
        const double mean = sum / count;
        const bool first = NUsed == 1;
        LowMean = first ? mean : std::min(LowMean, mean);
        HighMean = first ? mean : std::max(HighMean, mean);
        LowValue = first ? smallest : std::min(LowValue, smallest);
        HighValue = first ? largest : std::max(HighValue, largest);
        if (Mode == 1)
            List.append(IntToZeroPaddedStr(NUsed, 6) + IntToZeroPaddedStr(s, 6)
                + PaddedName(qel::SetName(Grid, s)) + MeanKey(mean) + FormatToDecimalPosition(9, 1, smallest)
                + FormatToDecimalPosition(9, 1, largest));
    }
}

void GetSDFileMeans(const TQELDataGrid& Grid, QStringList& List, double& LowMean, double& HighMean,
    int& NUsed, bool& NonPositive)
{
    NonPositive = false;
    LowMean = Grid.MaxNumeric + 1;
    HighMean = 0;
    NUsed = 0;
    bool nonPositiveMet = false;
    const int sets = qel::SetCount(Grid);
    for (int s = 1; s <= sets; ++s) {
        // Positions 1 to 3 must all be filled, yet only the mean at 2 is converted, so a text in 1
        // or 3 that is no number raises nothing here.
        if (qel::SetCell(Grid, s, 1).isEmpty() || qel::SetCell(Grid, s, 2).isEmpty()
            || qel::SetCell(Grid, s, 3).isEmpty())
            continue;
        const double mean = StrToFloat(qel::SetCell(Grid, s, 2));
        if (mean <= 0) {
            nonPositiveMet = true;
            continue;
        }
        if (mean < SmallestListedMean) {
            // The set is left out of the list, but the lower limit still reaches down to this
            // bound. Later means cannot raise it again, because std::min keeps 1e-10. It stays set
            // even when no set is used.
            LowMean = SmallestListedMean;
            continue;
        }
        ++NUsed;
        LowMean = std::min(LowMean, mean);
        HighMean = std::max(HighMean, mean);
        List.append(IntToZeroPaddedStr(NUsed, 6) + IntToZeroPaddedStr(s, 6)
            + PaddedName(qel::SetName(Grid, s)) + MeanKey(mean));
    }
    if (NUsed > 0)
        NonPositive = nonPositiveMet;
}

namespace {

// The working SD that one digit of the design code selects; other digits keep the previous one.
double SelectedSD(int digit, double previous, const TVarFunParams& VF1, const TVarFunParams& VF2, double m,
    double CV1, double CV2)
{
    switch (digit) {
    case 1:
        return CV1 * m / 100.0;
    case 2:
        return CV2 * m / 100.0;
    case 3:
        return std::sqrt(EvalVarianceFunction(VF1, true, m));
    case 4:
        return std::sqrt(EvalVarianceFunction(VF2, true, m));
    default:
        return previous;
    }
}

} // namespace

void GetErrorPlotRange(const TVarFunParams& VF1, const TVarFunParams& VF2, int Code, double Lower,
    double Upper, double BioCV, double CV1, double CV2, double& LowX, double& HighX)
{
    LowX = 1e20;
    HighX = -1e20;
    // The 101 means include both ends; equal limits give a step of 0 and a single mean. With Lower
    // 0, Upper 50, Code 11 and CV1 10, the SD at 50 is 5, the half-width 17.5 and HighX 67.5,
    // while LowX stays 0 from the first mean.
    const double step = (Upper - Lower) / 100.0;
    const int means = step != 0 ? 101 : 1;
    // The tens and units digits pick the two SDs: 934 selects 3 for a and 4 for b, and being 900
    // or more it adds the biological SD.
    const int digitA = (Code / 10) % 10;
    const int digitB = Code % 10;
    // Both live outside the loop because SelectedSD hands back the previous value for a digit
    // outside 1 to 4. They start at 0, so two such digits in a code below 900 give a half-width of
    // 0.
    double a = 0;
    double b = 0;
    for (int i = 0; i < means; ++i) {
        // The last mean is taken as Upper itself, so rounding in i * step cannot miss the end.
        const double m = i == 100 ? Upper : Lower + i * step;
        const double bioSD = BioCV * m / 100.0;
        double halfWidth = 0;
        if (Code == 900 || Code == 1300) {
            halfWidth = 3.5 * bioSD;
        } else {
            a = SelectedSD(digitA, a, VF1, VF2, m, CV1, CV2);
            b = SelectedSD(digitB, b, VF1, VF2, m, CV1, CV2);
            a = std::max(a, b);
            halfWidth = Code >= 900 ? 3.5 * std::sqrt(bioSD * bioSD + a * a) : 3.5 * a;
        }
        HighX = std::max(HighX, m + halfWidth);
        LowX = std::min(LowX, m - halfWidth);
    }
}

void GetSetStatisticsTexts(const TQELDataGrid& Grid, int SetNo, std::span<int> Index,
    std::span<double> Values, int& Count, double& Mean, double& SD, QString& SetNameText, QString& NText,
    QString& MinText, QString& MaxText, QString& MeanText, QString& SDText, QString& CVText)
{
    const SetScan scan = ScanSet(Grid, SetNo, Index, false, Values, true);
    if (scan.Count < 2) {
        Count = scan.Count == 0 ? -1 : -2;
        return;
    }
    // ScanSet did not fill Index here and so did not check its size, but the sort reaches up to
    // its entry Count - 1. The check comes before the first result is written.
    RequireRoom(Index, scan.Count - 1, SetTooLarge);
    Count = scan.Count;
    SortIndexByValue(0, Count - 1, Index, Values);
    SetNameText = qel::SetName(Grid, SetNo);
    NText = Number(Count);
    const int dp = Grid.DecimalPlaces();
    const auto extreme
        = [&](double x) { return dp == 0 ? Number(Round(x)) : qel::FittedNumberText(x, dp, 1, 12).text; };
    MinText = extreme(Values[0]);
    MaxText = extreme(Values[Count - 1]);
    Mean = scan.Sum / Count;
    MeanText = qel::FittedNumberText(Mean, dp, 2, 12).text;
    SD = StandardDeviation(Values, Count, Mean);
    SDText = qel::FittedNumberText(SD, dp, 3, 12).text;
    CVText = qel::ShortCVText(SD, Mean);
}

void GetPredictedErrorTexts(int Decimals, int N, const TVarFunParams& VF, double Mean, double& SD,
    double& Lower, double& Upper, QString& MeanText, QString& SDText, QString& CVText)
{
    // The variance is divided by N before the root: a variance of 4 and N of 4 give SD 1, so a
    // mean of 10 has the limits 6.5 and 13.5 and the CV text "10.0%".
    SD = std::sqrt(qel::CheckedDiv(EvalVarianceFunction(VF, true, Mean), N));
    Lower = Mean - 3.5 * SD;
    Upper = Mean + 3.5 * SD;
    MeanText = qel::FittedNumberText(Mean, Decimals, 2, 12).text;
    SDText = qel::FittedNumberText(SD, Decimals, 3, 12).text;
    CVText = qel::ShortCVText(SD, Mean);
}

namespace {

int ShortNameLimit(TGridTypes type)
{
    switch (type) {
    case gtData:
        return 20;
    case gtSD:
        return 22;
    case gtReg:
        return 14;
    default:
        return 0;
    }
}

QString KindText(TGridTypes type)
{
    switch (type) {
    case gtData:
        return QStringLiteral(" Data file ");
    case gtSD:
        return QStringLiteral(" SD file ");
    case gtReg:
        return QStringLiteral(" Regression file ");
    default:
        return QString();
    }
}

QString SetColumn(const TQELDataGrid& grid, int n, int a)
{
    if (grid.GridType == gtReg)
        return FormatIntegerFixedWidth(n, a);
    // Both forms fill nine characters for numbers of up to six digits, so the observation column
    // starts at the same place whichever is chosen.
    return a >= 3 ? FormatIntegerFixedWidth(n, 7) + QStringLiteral("  ")
                  : FormatIntegerFixedWidth(n, 6) + QStringLiteral("   ");
}

QString ObservationColumn(double count, int b)
{
    // Centres b characters in 12 columns, with an odd blank going to the left: b = 3 leaves 9, so
    // p is 9 - 4 = 5. For b above 12 the room is negative and p is held at 0.
    const int room = 12 - b;
    const int p = room - room / 2;
    return QString(std::max(p, 0), QLatin1Char(' ')) + FormatFixedWidth(b, 0, count);
}

} // namespace

void MakeQuickSummary(const TQELDataGrid& Grid, QString& Summary, int& LongestLine)
{
    const int a
        = static_cast<int>(std::max(Number(Grid.NValidSets).size(), Number(Grid.NInvalidSets).size()));
    const QString zero = QStringLiteral("0");
    const int b = static_cast<int>(
        std::max(FormatFloat(zero, Grid.NValidObs).size(), FormatFloat(zero, Grid.NInvalidObs).size()));
    const QString validSets = SetColumn(Grid, Grid.NValidSets, a);
    const QString invalidSets = SetColumn(Grid, Grid.NInvalidSets, a);
    const QString tilde = QStringLiteral("~");
    const QString blank = QStringLiteral(" ");

    QStringList lines { tilde,
        KindText(Grid.GridType) + ShortDataFileName(Grid) + QStringLiteral(" contains;"), blank };
    if (Grid.GridType == gtReg) {
        lines << QStringLiteral("        Valid X, Y pairs:  ") + validSets << tilde
              << QStringLiteral("      Invalid X, Y pairs:  ") + invalidSets << blank;
    } else {
        QString invalidLine = QStringLiteral(" Invalid: ") + invalidSets;
        if (Grid.GridType != gtSD)
            invalidLine += ObservationColumn(Grid.NInvalidObs, b);
        // The degrees of freedom are the valid observations less one per valid set: 36
        // observations in 12 sets give 24.
        lines << QStringLiteral("             Sets  Observations") << tilde
              << QStringLiteral("   Valid: ") + validSets + ObservationColumn(Grid.NValidObs, b) << tilde
              << invalidLine << blank
              << (Grid.NInvalidSets <= 0 ? QStringLiteral(" Total degrees-of-freedom:  ")
                                         : QStringLiteral(" Total (valid) degrees-of-freedom:  "))
                + FloatToStr(Grid.NValidObs - Grid.NValidSets);
    }
    Summary.clear();
    LongestLine = 0;
    for (const QString& line : lines) {
        Summary += line + QChar(0x7F);
        LongestLine = std::max(LongestLine, static_cast<int>(line.size()));
    }
}

QString ShortDataFileName(const TQELDataGrid& Grid)
{
    QString name = Grid.FileName;
    const qsizetype folderEnd
        = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(folderEnd + 1);
    const int limit = ShortNameLimit(Grid.GridType);
    if (name.size() <= limit)
        return name;
    // Three characters are reserved for the dots, so the limit holds: a data file name that is too
    // long keeps at most 17 characters, 20 with the dots.
    const int kept = std::max(limit - 3, 0);
    const QString dots = QStringLiteral("...");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name.left(kept) + dots;
    const QString stem = name.left(dot);
    // The extension is dropped before the stem is cut, so a short stem with a very long extension
    // keeps its stem whole.
    return (stem.size() > kept ? stem.left(kept) : stem) + dots;
}

QString LocalizeNumberText(const QString& Text)
{
    return LocalizeDecimalSeparator(Text);
}

bool SetNamesAreUnique(const TQELDataGrid& Grid)
{
    const QLocale locale = QLocale::system();
    const int sets = qel::SetCount(Grid);
    const int positions = qel::ReplicateCount(Grid);
    QSet<QString> names;
    int added = 0;
    for (int s = 1; s <= sets; ++s) {
        bool hasData = false;
        // Stops at the first filled cell; sets without one are skipped, so their names may repeat.
        for (int r = 1; r <= positions && !hasData; ++r)
            hasData = !qel::SetCell(Grid, s, r).isEmpty();
        if (!hasData)
            continue;
        names.insert(locale.toLower(qel::SetName(Grid, s)));
        ++added;
        // insert leaves the set unchanged when the name is already there, so a size behind added
        // marks a repeat.
        if (names.size() < added)
            return false;
    }
    return true;
}
