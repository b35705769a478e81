/*
 * Checks the per-set statistics, listing, range and summary functions against small grids whose
 * expected results can be worked out by hand. Most tests pin the decimal separator, load cells
 * with a shared grid filler, call one function and compare its numbers and exact texts. Output
 * variables often start at sentinel values, so a test can tell an output that was written from one
 * that was left alone. Several tests repeat with sets stored as columns and as rows, which must
 * give equal results. Texts depend on the separator in force, so the scoped separator objects have
 * to outlive the calls they serve.
 */
#include "GridTestSupport.h"

#include "grid/SetSummaries.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

using Set = std::vector<QString>;

// A grid of the given kind holding the sets (empty texts stay empty cells), as columns or, when
// transposed, as rows; set names "Set 1", "Set 2", ... unless given.
void FillGrid(TQELDataGrid& g, TGridTypes type, bool transposed, const std::vector<Set>& sets,
    const std::vector<QString>& names = {})
{
    gridtest::UseFixedMetrics(g);
    g.GridType = type;
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    // Starting at 1 keeps one replicate line even when the sets are empty. The longest set decides
    // the size, and shorter sets leave their last cells unfilled.
    std::size_t replicates = 1;
    for (const Set& s : sets)
        replicates = std::max(replicates, s.size());
    const int nSets = static_cast<int>(sets.size());
    const int nReps = static_cast<int>(replicates);
    g.SetTransposed(transposed);
    // The extra column and row hold the headers: set names go into index 0 and data starts at
    // index 1 in both directions.
    g.SetColCount(1 + (transposed ? nReps : nSets));
    g.SetRowCount(1 + (transposed ? nSets : nReps));
    for (int s = 1; s <= nSets; ++s) {
        // The test is on the list, not on its strings: a list of empty strings gives unnamed sets,
        // while an omitted list gives default names. A list that is given needs an entry for every
        // set, because it is indexed without a check.
        const QString name = names.empty() ? QStringLiteral("Set %1").arg(s) : names[s - 1];
        if (transposed)
            g.SetCells(0, s, name);
        else
            g.SetCells(s, 0, name);
        for (int r = 1; r <= static_cast<int>(sets[s - 1].size()); ++r) {
            if (transposed)
                g.SetCells(r, s, sets[s - 1][r - 1]);
            else
                g.SetCells(s, r, sets[s - 1][r - 1]);
        }
    }
}

// Supplies the type part of the parameterized test names. Kinds without a case of their own share
// the default text, so a new kind needs a case here to keep generated names distinct.
const char* KindName(TGridTypes type)
{
    switch (type) {
    case gtData:
        return "gtData";
    case gtSD:
        return "gtSD";
    case gtReg:
        return "gtReg";
    default:
        return "gtSetNames";
    }
}

// Independent reference for the SD, dividing by n - 1. It needs at least two values; a single one
// would give 0 / 0.
double SampleSD(const std::vector<double>& v)
{
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    double ss = 0;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    return std::sqrt(ss / (v.size() - 1));
}

// Untouched outputs show as this text.
const QString Unset = QStringLiteral("unset");

// Bundles the many output arguments of the two set functions, prefilled with sentinels. Use a
// fresh object for each call whose untouched outputs matter, because nothing resets the fields
// between calls.
struct StatisticsOut {
    // Both arrays need room for every value of the tested set; 50 is far above the longest set
    // used here.
    std::vector<int> Replicates = std::vector<int>(50, -7);
    std::vector<double> Values = std::vector<double>(50, -7.0);
    int Count = -9, Last = -9, MinPos = -9, MaxPos = -9, Width = -9, Decimals = -9, Status = -9;
    double Smallest = -9, Largest = -9;
    QString SetText = Unset, NText = Unset, MeanText = Unset, SDText = Unset, CVText = Unset, Listing = Unset;

    void Statistics(const TQELDataGrid& g, int set, bool makeTexts)
    {
        GetSetStatistics(g, set, Replicates, Values, makeTexts, Count, Last, MinPos, MaxPos, Width, Decimals,
            Status, Smallest, Largest, SetText, NText, MeanText, SDText, CVText, Listing);
    }
    // This function has no status output, so Status keeps -9 after the call.
    void ListingTexts(const TQELDataGrid& g, int set)
    {
        GetSetListingTexts(g, set, Replicates, Values, Count, Last, MinPos, MaxPos, Width, Decimals, Smallest,
            Largest, SetText, NText, MeanText, SDText, CVText, Listing);
    }
};

// Every stored value keeps its replicate position, and the values ascend.
void ExpectSortedPairs(const StatisticsOut& out, const Set& cells)
{
    for (int i = 0; i < out.Count; ++i) {
        SCOPED_TRACE(i);
        const int r = out.Replicates[i];
        // Positions are one-based. The range is asserted, not just expected, because the position
        // indexes the cell list below; a failure leaves this helper but not the calling test.
        ASSERT_GE(r, 1);
        ASSERT_LE(r, static_cast<int>(cells.size()));
        // StrToFloat reads the cell with the separator in force, so the caller's scoped separator
        // must match the cell texts. Exact equality is fine here because the test cells are plain
        // decimals converted in the same way.
        EXPECT_EQ(out.Values[i], StrToFloat(cells[r - 1]));
        if (i > 0) {
            EXPECT_LE(out.Values[i - 1], out.Values[i]);
        }
    }
}

// Six cells with one gap, so the value count (5) differs from the last filled position (6). The
// tie of 1.25 at positions 3 and 5 shows which one is reported as the minimum, and the maximum 7
// sits at position 4, not at the end.
const Set Mixed { "4.5", "", "1.25", "7", "1.25", "3" };

// The parameters are the grid kind and whether the sets lie in rows, so each test of this fixture
// runs for six combinations.
class SetStatisticsKinds : public ::testing::TestWithParam<std::tuple<TGridTypes, bool>> { };

TEST_P(SetStatisticsKinds, ScanSortAndTexts)
{
    const auto [type, transposed] = GetParam();
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    // The set under test is the second one. Reading the first by mistake would give two equal
    // nines and a different status and count.
    FillGrid(g, type, transposed, { { "9", "9" }, Mixed });
    StatisticsOut out;
    out.Statistics(g, 2, true);

    const std::vector<double> values { 4.5, 1.25, 7, 1.25, 3 };
    const double mean = 17.0 / 5;
    const double sd = SampleSD(values);
    // Ties the reference formula to a fixed number first, so that a mistake in the helper cannot
    // silently agree with the same mistake in the tested function.
    EXPECT_NEAR(sd, 2.4277046772620428, 1e-15);
    EXPECT_EQ(out.Status, 0);
    EXPECT_EQ(out.Count, 5);
    EXPECT_EQ(out.Last, 6);
    EXPECT_EQ(out.MinPos, 3); // the first of the two 1.25
    EXPECT_EQ(out.MaxPos, 4);
    EXPECT_EQ(out.Smallest, 1.25);
    EXPECT_EQ(out.Largest, 7.0);
    ExpectSortedPairs(out, Mixed);
    EXPECT_EQ(out.SetText, "  Set:  Set 2  ");
    EXPECT_EQ(out.NText, "  N = 5  ");
    EXPECT_EQ(out.MeanText, "  Mean = " + QString::number(mean, 'f', 3) + "  ");
    // The listing text joins three separate results: the count 5, the last filled position 6 and
    // the largest value 7. It does not describe one replicate, since the 7 is really at position
    // 4.
    EXPECT_EQ(out.Listing, "5.  Repl 6   7.00   ");
    EXPECT_EQ(out.Width, 4);
    EXPECT_EQ(out.Decimals, 2);
    // For this kind the SD and CV texts are not written, so the sentinels must survive.
    if (type == gtReg) {
        EXPECT_EQ(out.SDText, Unset);
        EXPECT_EQ(out.CVText, Unset);
    } else {
        EXPECT_EQ(out.SDText, "  SD = " + QString::number(sd, 'f', 4) + "  ");
        EXPECT_EQ(out.CVText, "  CV = " + QString::number(100 * sd / mean, 'f', 2) + "%  ");
        EXPECT_EQ(out.CVText, "  CV = 71.40%  ");
    }

    // Without decimals the listing value is a rounded integer; the width is the SD's (the mean's
    // without an SD).
    g.SetDecimalPlaces(0);
    // A fresh object, because texts left over from the first call would hide an output that was
    // not written this time.
    StatisticsOut whole;
    whole.Statistics(g, 2, true);
    // The mean and SD keep extra decimals beyond the grid setting: with 0 places the mean 3.4
    // shows one and the SD 2.4277 shows two.
    EXPECT_EQ(whole.MeanText, "  Mean = 3.4  ");
    EXPECT_EQ(whole.Listing, "5.  Repl 6   7   ");
    EXPECT_EQ(whole.Decimals, 0);
    EXPECT_EQ(whole.Width, type == gtReg ? 3 : 4);
    if (type != gtReg) {
        EXPECT_EQ(whole.SDText, "  SD = 2.43  ");
    }

    // The listing texts are built for every kind, and the CV text is never written.
    StatisticsOut listing;
    // The grid is still at 0 decimals here, which is why the SD has two decimals and the listing
    // value none. The width is 4 for regression grids too, because this function writes the SD
    // text for them.
    listing.ListingTexts(g, 2);
    EXPECT_EQ(listing.SDText, "  SD = 2.43  ");
    EXPECT_EQ(listing.CVText, Unset);
    EXPECT_EQ(listing.Listing, "5.  Repl 6   7   ");
    EXPECT_EQ(listing.Width, 4);
    ExpectSortedPairs(listing, Mixed);
}

TEST_P(SetStatisticsKinds, StatisticsTextsAgainstFormula)
{
    const auto [type, transposed] = GetParam();
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    // The gap and the foreign comma in "10,5" are deliberate: the first must be skipped and the
    // second read as 10.5, giving four values with the sum 48.35.
    const Set cells { "12.5", "", "10,5", "11.1", "14.25" };
    FillGrid(g, type, transposed, { cells }, { "Level A" });
    g.SetDecimalPlaces(1);
    // Starting the entries at 40 instead of 0 or 1 makes caller-supplied values recognizable, so
    // the test can see whether they are carried along or overwritten.
    std::vector<int> index { 40, 41, 42, 43, 44, 45 };
    std::vector<double> values(6, -1.0);
    int count = 0;
    double mean = 0, sd = 0;
    QString name, n, minText, maxText, meanText, sdText, cvText;
    GetSetStatisticsTexts(
        g, 1, index, values, count, mean, sd, name, n, minText, maxText, meanText, sdText, cvText);

    const std::vector<double> expected { 12.5, 10.5, 11.1, 14.25 };
    EXPECT_EQ(count, 4);
    EXPECT_DOUBLE_EQ(mean, 48.35 / 4);
    EXPECT_NEAR(sd, SampleSD(expected), 1e-14);
    EXPECT_EQ(name, "Level A");
    EXPECT_EQ(n, "4");
    EXPECT_EQ(minText, "10.5");
    EXPECT_EQ(maxText, "14.3"); // 14.25 at one decimal rounds away from zero
    // mean 12.0875, SD 1.66752, CV 13.795 %
    EXPECT_EQ(meanText, "12.09");
    EXPECT_EQ(sdText, "1.668");
    EXPECT_EQ(cvText, "13.8%");
    // The index entries move with their values and are not filled.
    const std::vector<double> unsorted { 12.5, 10.5, 11.1, 14.25 };
    // Values are stored without gaps before sorting, so entry 40 belongs to 12.5, 41 to 10.5, 42
    // to 11.1 and 43 to 14.25. Sorted ascending, the index must read 41, 42, 40, 43.
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(values[i], unsorted[index[i] - 40]);
    }
    // Four values use entries 0 to 3, so the fifth entry must be neither moved nor changed.
    EXPECT_EQ(index[4], 44);
}

INSTANTIATE_TEST_SUITE_P(KindsAndOrientations, SetStatisticsKinds,
    ::testing::Combine(::testing::Values(gtData, gtSD, gtReg), ::testing::Bool()), [](const auto& info) {
        // Test names may hold only letters, digits and underscores and must be unique within the
        // suite, hence the joined form such as gtSD_Transposed.
        return std::string(KindName(std::get<0>(info.param)))
            + (std::get<1>(info.param) ? "_Transposed" : "_Columns");
    });

// The simplest readable case: mean 2 and SD 1 give a CV of 50 %. It also shows the decimals at the
// default setting: three for the mean, four for the SD and two for the listing value.
TEST(GetSetStatistics, OneTwoThree)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    FillGrid(g, gtData, false, { { "1", "2", "3" } });
    StatisticsOut out;
    out.Statistics(g, 1, true);
    EXPECT_EQ(out.MeanText, "  Mean = 2.000  ");
    EXPECT_EQ(out.SDText, "  SD = 1.0000  ");
    EXPECT_EQ(out.CVText, "  CV = 50.00%  ");
    EXPECT_EQ(out.Listing, "3.  Repl 3   3.00   ");
    EXPECT_EQ(out.Width, 4);
    EXPECT_EQ(out.Decimals, 2);
}

// Covers the outcomes that produce no texts: status 1 for no values, 2 for one value, 3 for equal
// values, and 0 when the set is usable but texts were not requested.
TEST(GetSetStatistics, StatusWithoutTexts)
{
    const struct {
        const char* name;
        Set cells;
        int status, count;
        bool makeTexts;
    } rows[] = {
        { "all equal", { "2", "2", "", "2" }, 3, 3, true },
        { "empty", { "", "" }, 1, 0, true },
        { "one value", { "", "5" }, 2, 1, true },
        { "usable, no texts asked", { "1", "2" }, 0, 2, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TQELDataGrid g;
        FillGrid(g, gtData, false, { row.cells });
        StatisticsOut out;
        out.Statistics(g, 1, row.makeTexts);
        EXPECT_EQ(out.Status, row.status);
        // The count is written even when the status rejects the set, and it skips gaps: "2", "2",
        // "", "2" counts as 3.
        EXPECT_EQ(out.Count, row.count);
        for (const QString* text :
            { &out.SetText, &out.NText, &out.MeanText, &out.SDText, &out.CVText, &out.Listing })
            EXPECT_EQ(*text, Unset);
        // Width and decimals belong to the text stage, so they stay at their sentinels whenever
        // the texts are skipped.
        EXPECT_EQ(out.Width, -9);
        EXPECT_EQ(out.Decimals, -9);
    }
    // The markers of an empty set: above and below every admissible value.
    TQELDataGrid g;
    FillGrid(g, gtData, false, { { "" } });
    StatisticsOut out;
    out.Statistics(g, 1, true);
    EXPECT_GT(out.Smallest, g.MaxNumeric);
    EXPECT_LT(out.Largest, -g.MaxNumeric);
}

// The first row probes the upper limit: the mean is 1 and the SD 7.0675 x sqrt(2) = 9.99495, so
// the CV is 999.495 %, which rounds to 999.50 at two decimals and must already show as >999%. A
// mean of zero or below has no usable CV and gives Null, without the closing spaces of the other
// texts.
TEST(GetSetStatistics, CVTexts)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    const struct {
        const char* name;
        Set cells;
        const char* cv;
    } rows[] = {
        { "CV 999.5 (shows as 999.50)", { "-6.0675", "8.0675" }, "  CV =  >999%  " },
        { "CV beyond the field", { "-100", "100.2" }, "  CV =  >999%  " },
        { "mean 0", { "-1", "1" }, "  CV = Null" },
        { "negative mean", { "-1", "-3" }, "  CV = Null" },
        { "CV below 10", { "100", "102" }, "  CV = 1.40%  " },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TQELDataGrid g;
        FillGrid(g, gtSD, false, { row.cells });
        StatisticsOut out;
        out.Statistics(g, 1, true);
        EXPECT_EQ(out.CVText, row.cv);
    }
}

// The two functions differ in how they read cells: GetSetStatistics accepts only the separator in
// force and throws on the other one, while GetSetStatisticsTexts accepts both.
TEST(GetSetStatistics, ForeignSeparatorFailsHereButNotInTheTexts)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    FillGrid(g, gtData, false, { { "2,5", "3" } });
    StatisticsOut out;
    EXPECT_THROW(out.Statistics(g, 1, true), qel::EConvertError);
    // The failed conversion leaves the count output unwritten, so callers must not read it after
    // the exception.
    EXPECT_EQ(out.Count, -9);

    std::vector<int> index(10);
    std::vector<double> values(10);
    int count = 0;
    double mean = 0, sd = 0;
    QString name, n, minText, maxText, meanText, sdText, cvText;
    GetSetStatisticsTexts(
        g, 1, index, values, count, mean, sd, name, n, minText, maxText, meanText, sdText, cvText);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(mean, 2.75);
    EXPECT_EQ(minText, "2.50");

    // With the comma in use a period is the foreign separator, and texts are written with commas.
    const qel::ScopedDecimalSeparator comma(u',');
    // The comma object now decides the separator until the end of the test; being declared last,
    // it is also destroyed before the dot object.
    TQELDataGrid h;
    FillGrid(h, gtData, false, { { "2.5", "3,5" } });
    GetSetStatisticsTexts(
        h, 1, index, values, count, mean, sd, name, n, minText, maxText, meanText, sdText, cvText);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(mean, 3.0);
    EXPECT_EQ(minText, "2,50");
    EXPECT_EQ(meanText, "3,000");

    // Accepting either separator does not mean accepting any text: a cell that is no number still
    // throws.
    TQELDataGrid bad;
    FillGrid(bad, gtData, false, { { "2.5", "x1" } });
    EXPECT_THROW(GetSetStatisticsTexts(bad, 1, index, values, count, mean, sd, name, n, minText, maxText,
                     meanText, sdText, cvText),
        qel::EConvertError);
}

// This function reports sets it cannot use through a negative count, -1 for no values and -2 for
// one, instead of through a separate status. Callers have to check the sign before using the count
// as a length.
TEST(GetSetStatisticsTexts, TooFewValuesAndWholeNumbers)
{
    std::vector<int> index(10);
    std::vector<double> values(10);
    const struct {
        Set cells;
        int count;
    } rows[] = { { { "", "" }, -1 }, { { "", "4" }, -2 } };
    for (const auto& row : rows) {
        TQELDataGrid g;
        FillGrid(g, gtData, false, { row.cells });
        int count = 0;
        double mean = -5, sd = -5;
        QString name = Unset, n = Unset, minText = Unset, maxText = Unset, meanText = Unset, sdText = Unset,
                cvText = Unset;
        GetSetStatisticsTexts(
            g, 1, index, values, count, mean, sd, name, n, minText, maxText, meanText, sdText, cvText);
        EXPECT_EQ(count, row.count);
        // The other outputs are left as the caller set them, so they are meaningful only when the
        // count is positive.
        EXPECT_EQ(mean, -5);
        EXPECT_EQ(name, Unset);
        EXPECT_EQ(cvText, Unset);
    }

    // Without decimals the extremes are rounded, a tie to the even integer.
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    // Two of the values are ties that separate the rounding rules: to even, 2.5 gives 2 and 7.5
    // gives 8, while rounding halves up would give 3 for the minimum.
    FillGrid(g, gtData, false, { { "2.5", "7.5", "3.5" } });
    g.SetDecimalPlaces(0);
    int count = 0;
    double mean = 0, sd = 0;
    QString name, n, minText, maxText, meanText, sdText, cvText;
    GetSetStatisticsTexts(
        g, 1, index, values, count, mean, sd, name, n, minText, maxText, meanText, sdText, cvText);
    EXPECT_EQ(minText, "2");
    EXPECT_EQ(maxText, "8");
}

// Takes SD and mean and prints the CV with fewer decimals as it grows: two below 10 %, one for
// 45.67 % and none for 150.2 %. The SD 9.995 with mean 1 is 999.5 %, which would round to 1000 and
// so shows as >999%; that text carries a leading space.
TEST(ShortCVText, DecimalsByMagnitude)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    const struct {
        double sd, mean;
        const char* text;
    } rows[] = {
        { 5.123, 100, "5.12%" },
        { 45.67, 100, "45.7%" },
        { 150.2, 100, "150%" },
        { 9.995, 1, " >999%" },
        { 20, 1, " >999%" },
        { 1, 0, "Null" },
        { 1, -3, "Null" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(qel::ShortCVText(row.sd, row.mean), row.text);
    }
}

// Guards the start value of the maximum search: starting from 0 would report 0 for a set whose
// values are all below it.
TEST(GetSetListingTexts, AllNegativeSetReportsItsLargest)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    FillGrid(g, gtReg, false, { { "-5", "-3", "-4" } });
    StatisticsOut out;
    out.ListingTexts(g, 1);
    EXPECT_EQ(out.Largest, -3.0);
    EXPECT_EQ(out.MaxPos, 2);
    EXPECT_EQ(out.Smallest, -5.0);
    EXPECT_EQ(out.MinPos, 1);
    // The count and the last position are both 3, and the value is the largest, -3, although that
    // one is stored at position 2.
    EXPECT_EQ(out.Listing, "3.  Repl 3   -3.00   ");
    EXPECT_EQ(out.MeanText, "  Mean = -4.000  ");
    EXPECT_EQ(out.SDText, "  SD = 1.0000  ");
}

// Listing texts are produced as far as the data allows: no values give no mean or listing, and one
// value gives both but no SD, which needs two.
TEST(GetSetListingTexts, FewerThanTwoValuesDoNotFail)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    TQELDataGrid g;
    FillGrid(g, gtData, false, { { "", "" }, { "6" } });
    StatisticsOut none;
    none.ListingTexts(g, 1);
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.MeanText, Unset);
    EXPECT_EQ(none.Listing, Unset);
    StatisticsOut one;
    one.ListingTexts(g, 2);
    EXPECT_EQ(one.MeanText, "  Mean = 6.000  ");
    EXPECT_EQ(one.SDText, Unset);
    EXPECT_EQ(one.Listing, "1.  Repl 1   6.00   ");
}

// Passing arrays that are too short must raise an exception instead of writing past their end.
TEST(SetSummaries, ArraysTooSmallAreReported)
{
    TQELDataGrid g;
    // Five values in the first set exceed the four array entries, and the combined listing would
    // need six.
    FillGrid(g, gtData, false, { { "1", "2", "3", "4", "5" }, { "1" } });
    std::vector<int> reps(4);
    std::vector<double> values(4);
    int count = -9, last, minPos, maxPos, width, decimals, status;
    double smallest, largest;
    QString a, b, c, d, e, f;
    EXPECT_THROW(GetSetStatistics(g, 1, reps, values, true, count, last, minPos, maxPos, width, decimals,
                     status, smallest, largest, a, b, c, d, e, f),
        qel::ESetArrayTooSmall);
    // The size error comes before the count is written.
    EXPECT_EQ(count, -9);
    int nSets, maxSetCount;
    EXPECT_THROW(
        GetCombinedListingTexts(g, reps, values, count, nSets, maxSetCount, width, decimals, a, b, c),
        qel::ESetArrayTooSmall);
    // This array is indexed by set, not by replicate, so one entry is too few for the two sets of
    // the grid.
    std::vector<int> status1(1);
    QStringList list;
    double lowMean, highMean, lowValue, highValue;
    int used;
    EXPECT_THROW(GetSetMeansRange(g, 1, list, lowMean, highMean, lowValue, highValue, used, status1),
        qel::ESetArrayTooSmall);
}

// When several sets are combined, a value's origin is coded as set x 10000 + replicate: 8.25 in
// the third cell of set 2 becomes 20003. The codes must move with their values during the sort.
TEST(GetCombinedListingTexts, CombinedCodesAndTexts)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    for (bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "columns");
        TQELDataGrid g;
        FillGrid(g, gtData, transposed, { { "5", "", "1.5" }, { "4", "2", "8.25", "3" }, { "", "" } });
        std::vector<int> codes(20, 0);
        std::vector<double> values(20, 0);
        int count, nSets, maxSetCount, width = -9, decimals = -9;
        QString setText, nText, listing;
        GetCombinedListingTexts(
            g, codes, values, count, nSets, maxSetCount, width, decimals, setText, nText, listing);
        EXPECT_EQ(count, 6);
        EXPECT_EQ(nSets, 3);
        EXPECT_EQ(maxSetCount, 4);
        EXPECT_EQ(setText, "  Combined replicates");
        EXPECT_EQ(nText, "  N = 6  ");
        // The text pairs the number of sets (3), the largest set size (4) and the largest value,
        // so it does not name the origin of 8.25. The empty third set still counts as a set.
        EXPECT_EQ(listing, "6.  Set 3 Repl 4   8.25   ");
        EXPECT_EQ(width, 4);
        EXPECT_EQ(decimals, 2);
        const std::vector<double> sortedValues { 1.5, 2, 3, 4, 5, 8.25 };
        const std::vector<int> sortedCodes { 10003, 20002, 20004, 20001, 10001, 20003 };
        EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 6), sortedValues);
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6), sortedCodes);
    }

    TQELDataGrid one;
    // With a single set the function behaves differently: it shows the set name, and the codes are
    // plain replicate positions without the factor 10000.
    FillGrid(one, gtData, false, { { "12", "", "7", "9.5" } }, { "Only" });
    one.SetDecimalPlaces(0);
    std::vector<int> codes(20, 0);
    std::vector<double> values(20, 0);
    int count, nSets, maxSetCount, width = -9, decimals = -9;
    QString setText, nText, listing;
    GetCombinedListingTexts(
        one, codes, values, count, nSets, maxSetCount, width, decimals, setText, nText, listing);
    EXPECT_EQ(setText, "  Set:  Only  ");
    // The replicate number is the number of values, 3, even though the last filled cell is at
    // position 4.
    EXPECT_EQ(listing, "3.  Repl 3   12   ");
    // The width is not written when no decimals are shown, so a caller has to set it beforehand.
    EXPECT_EQ(width, -9);
    EXPECT_EQ(decimals, 0);
    // Sorted values are 7, 9.5 and 12, which sit at cells 3, 4 and 1.
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3), (std::vector<int> { 3, 4, 1 }));
}

// A set takes part in the ranges only with at least two values. The status per set is 1 when used,
// -1 when empty and -2 with a single value.
TEST(GetSetMeansRange, RangesStatusAndLines)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    for (bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "columns");
        TQELDataGrid g;
        FillGrid(g, gtData, transposed, { { "1", "2", "3" }, { "", "" }, { "", "5" }, { "20", "", "10" } },
            { "Low", "Empty", "Single", "A long set name" });
        // The entry already in the list must remain, because lines are appended and the list is
        // not cleared.
        QStringList list { QStringLiteral("kept") };
        // Ten entries for four sets: the 99 in the fifth shows that nothing is written beyond the
        // last set.
        std::vector<int> status(10, 99);
        double lowMean, highMean, lowValue, highValue;
        int used;
        GetSetMeansRange(g, 1, list, lowMean, highMean, lowValue, highValue, used, status);
        EXPECT_EQ(used, 2);
        EXPECT_EQ(lowMean, 2.0);
        EXPECT_EQ(highMean, 15.0);
        EXPECT_EQ(lowValue, 1.0);
        EXPECT_EQ(highValue, 20.0);
        EXPECT_EQ(
            std::vector<int>(status.begin(), status.begin() + 5), (std::vector<int> { 1, -1, -2, 1, 99 }));
        // A line is made of fixed-width parts: a six-digit running number of used sets, a
        // six-digit set number, the name padded to ten characters, the mean in 20 characters, and
        // the lowest and highest value in ten each. Set 4 is the second one used, hence 000002
        // followed by 000004. A name longer than ten characters is not cut, so the parts behind it
        // shift.
        EXPECT_EQ(list,
            (QStringList { "kept", "000001000001Low       000000002.00000000001.000000003.00000000",
                "000002000004A long set name000000015.000000000010.000000020.0000000" }));

        // With 0 as the second argument no lines are added, but the ranges and the number of used
        // sets are still worked out.
        QStringList none;
        GetSetMeansRange(g, 0, none, lowMean, highMean, lowValue, highValue, used, status);
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(used, 2);
    }

    // Neither set is usable, so the ranges keep their start markers. Callers need to look at the
    // number of used sets before taking the range as real.
    TQELDataGrid empty;
    FillGrid(empty, gtData, false, { { "", "" }, { "3" } });
    QStringList list;
    std::vector<int> status(4, 99);
    double lowMean, highMean, lowValue, highValue;
    int used;
    GetSetMeansRange(empty, 1, list, lowMean, highMean, lowValue, highValue, used, status);
    EXPECT_EQ(used, 0);
    EXPECT_GT(lowMean, empty.MaxNumeric);
    EXPECT_LT(highMean, -empty.MaxNumeric);
    EXPECT_EQ(std::vector<int>(status.begin(), status.begin() + 2), (std::vector<int> { -1, -2 }));
}

// In these grids the second cell of a set is its mean. A set with a blank cell is skipped, and a
// positive but tiny mean is treated apart from the usable ones.
TEST(GetSDFileMeans, TinyAndNonPositiveMeans)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    for (bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "columns");
        TQELDataGrid g;
        FillGrid(g, gtSD, transposed, { { "3", "5e-11", "1" }, { "4", "2", "0.5" }, { "4", "", "0.5" } });
        QStringList list;
        double lowMean, highMean;
        int used;
        // Starts as true so that the expected false proves the function writes the flag.
        bool nonPositive = true;
        GetSDFileMeans(g, list, lowMean, highMean, used, nonPositive);
        EXPECT_EQ(used, 1);
        // The mean 5e-11 of the first set is not counted as used and gets no line, yet it pulls
        // the lower limit down to 1e-10 instead of its own value.
        EXPECT_EQ(lowMean, 1e-10);
        EXPECT_EQ(highMean, 2.0);
        EXPECT_FALSE(nonPositive);
        EXPECT_EQ(list, (QStringList { "000001000002Set 2     000000002.0000000000" }));

        // A complete set with the mean 0 raises the flag; an incomplete one does not count.
        TQELDataGrid h;
        FillGrid(h, gtSD, transposed,
            { { "3", "5e-11", "1" }, { "4", "2", "0.5" }, { "4", "0", "0.5" }, { "", "-1", "1" } });
        // The flag is false after the first call, so the true expected below must come from this
        // second one.
        list.clear();
        GetSDFileMeans(h, list, lowMean, highMean, used, nonPositive);
        EXPECT_EQ(used, 1);
        EXPECT_TRUE(nonPositive);
    }

    // No set used: the flag stays False even after a non-positive mean.
    TQELDataGrid g;
    FillGrid(g, gtSD, false, { { "3", "-2", "1" } });
    QStringList list;
    double lowMean, highMean;
    int used;
    bool nonPositive = true;
    GetSDFileMeans(g, list, lowMean, highMean, used, nonPositive);
    EXPECT_EQ(used, 0);
    EXPECT_FALSE(nonPositive);
    // The upper limit starts at 0 here, unlike in GetSetMeansRange, where it starts below the
    // admissible range. The lower limit keeps its large marker.
    EXPECT_EQ(highMean, 0.0);
    EXPECT_GT(lowMean, g.MaxNumeric);
}

// Builds a variance function that returns the same variance at every mean, so ConstantVF(4) stands
// for an SD of 2.
TVarFunParams ConstantVF(double variance)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 6;
    vf.VFPara[1][1] = variance;
    return vf;
}

// Builds a variance function whose variance is b1 x mean squared, which is a constant CV: with
// 0.01 the SD is 10 % of the mean, or 20 at 200.
TVarFunParams ProportionalVF(double b1)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 7;
    vf.VFPara[1][1] = b1;
    return vf;
}

TEST(GetErrorPlotRange, Codes)
{
    const TVarFunParams none;
    // The plot limits lie 3.5 SD outside the two means. With a biological CV of 10 % and means of
    // 50 and 150, the SDs are 5 and 15, which gives 50 - 17.5 and 150 + 52.5. The last row passes
    // the larger mean first; the lower limit must still start from the smaller one.
    const struct {
        const char* name;
        TVarFunParams vf1, vf2;
        int code;
        double lower, upper, bioCV, cv1, cv2, low, high;
    } rows[] = {
        { "biological only, one mean", none, none, 900, 100, 100, 10, 0, 0, 65, 135 },
        { "biological only, range", none, none, 1300, 50, 150, 10, 0, 0, 50 - 17.5, 150 + 52.5 },
        // SD 2 from VF1 beats CV 1 % at 100, combined with the biological SD 10
        { "CV and VF1 with biology", ConstantVF(4), none, 913, 100, 100, 10, 1, 0,
            100 - 3.5 * std::sqrt(104.0), 100 + 3.5 * std::sqrt(104.0) },
        // below 900: error SD alone, the larger of VF2 (SD 3) and CV 2 (2 % of 100)
        { "VF2 and CV2", none, ConstantVF(9), 842, 100, 100, 10, 0, 2, 89.5, 110.5 },
        // digit 0 keeps A: the SD 20 of the first mean 200 carries down to the mean 100
        { "carried SD", ProportionalVF(0.01), none, 803, 200, 100, 10, 0, 0, 100 - 70, 200 + 70 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        double low = 0, high = 0;
        GetErrorPlotRange(
            row.vf1, row.vf2, row.code, row.lower, row.upper, row.bioCV, row.cv1, row.cv2, low, high);
        // A small tolerance is needed because the expected limits come from floating-point
        // products and square roots.
        EXPECT_NEAR(low, row.low, 1e-9);
        EXPECT_NEAR(high, row.high, 1e-9);
    }
}

TEST(GetPredictedErrorTexts, SDOfTheMean)
{
    const qel::ScopedDecimalSeparator dot(u'.');
    double sd, lower, upper;
    QString meanText, sdText, cvText;
    // The variance 4 is divided by the four replicates, giving an SD of 1 for the mean, and the
    // limits are 3.5 SD on both sides: 10 - 3.5 and 10 + 3.5.
    GetPredictedErrorTexts(2, 4, ConstantVF(4), 10, sd, lower, upper, meanText, sdText, cvText);
    EXPECT_DOUBLE_EQ(sd, 1.0);
    EXPECT_DOUBLE_EQ(lower, 6.5);
    EXPECT_DOUBLE_EQ(upper, 13.5);
    EXPECT_EQ(meanText, "10.000");
    EXPECT_EQ(sdText, "1.0000");
    EXPECT_EQ(cvText, "10.0%");

    // CV 1.7 % of the model 7 function (SD = 0.017 x mean with one replicate)
    GetPredictedErrorTexts(
        1, 1, ProportionalVF(0.017 * 0.017), 250, sd, lower, upper, meanText, sdText, cvText);
    EXPECT_NEAR(sd, 4.25, 1e-12);
    EXPECT_EQ(meanText, "250.00");
    EXPECT_EQ(sdText, "4.250");
    EXPECT_EQ(cvText, "1.70%");

    // A negative mean is accepted and only turns the CV text into Null, whereas zero replicates in
    // the next call throw, as the variance cannot be divided.
    GetPredictedErrorTexts(2, 1, ConstantVF(4), -3, sd, lower, upper, meanText, sdText, cvText);
    EXPECT_EQ(cvText, "Null");
    EXPECT_THROW(GetPredictedErrorTexts(2, 0, ConstantVF(4), 10, sd, lower, upper, meanText, sdText, cvText),
        EMathError);
}

// Splits the summary into lines for comparison. Each line, including the last, ends with the
// character 0x7F, so splitting leaves one empty piece at the end, which is removed.
QStringList SummaryLines(const TQELDataGrid& g, int& longest)
{
    QString text;
    MakeQuickSummary(g, text, longest);
    EXPECT_TRUE(text.endsWith(QChar(0x7F)));
    QStringList lines = text.split(QChar(0x7F));
    lines.removeLast();
    return lines;
}

// Degrees of freedom are valid observations minus valid sets, 36 - 12 = 24; the invalid counts do
// not enter.
TEST(MakeQuickSummary, DataFile)
{
    TQELDataGrid g;
    g.GridType = gtData;
    g.FileName = QStringLiteral("/home/lab/data/Assay.KXD");
    g.NValidSets = 12;
    g.NInvalidSets = 1;
    g.NValidObs = 36;
    g.NInvalidObs = 2;
    int longest = 0;
    EXPECT_EQ(SummaryLines(g, longest),
        (QStringList { "~", " Data file Assay.KXD contains;", " ", "             Sets  Observations", "~",
            "   Valid:     12        36", "~", " Invalid:      1         2", " ",
            " Total (valid) degrees-of-freedom:  24" }));
    // The longest line is the one with the degrees of freedom, at 38 characters. It is counted
    // without the end character.
    EXPECT_EQ(longest, 38);

    // Without invalid entries the word (valid) is dropped from the last line, while the line with
    // the invalid counts stays and shows zeros.
    g.NInvalidSets = 0;
    g.NInvalidObs = 0;
    EXPECT_EQ(SummaryLines(g, longest).last(), " Total degrees-of-freedom:  24");

    // Three-digit set counts take seven characters and two spaces; a 4-digit observation count
    // leaves (12 - 4) - 4 = 4 spaces.
    g.NValidSets = 120;
    g.NValidObs = 1000;
    const QStringList lines = SummaryLines(g, longest);
    EXPECT_EQ(lines[5], "   Valid:     120      1000");
    EXPECT_EQ(lines[7], " Invalid:       0         0");
    EXPECT_EQ(lines[9], " Total degrees-of-freedom:  880");

    // One-digit observation counts: (12 - 1) - (12 - 1) div 2 = 6 spaces.
    g.NValidSets = 3;
    g.NValidObs = 9;
    EXPECT_EQ(SummaryLines(g, longest)[5], "   Valid:      3         9");
}

TEST(MakeQuickSummary, SDAndRegressionFiles)
{
    TQELDataGrid sd;
    sd.GridType = gtSD;
    sd.FileName = QStringLiteral("Precision.KXS");
    sd.NValidSets = 5;
    sd.NInvalidSets = 2;
    sd.NValidObs = 40;
    sd.NInvalidObs = 7;
    int longest = 0;
    QStringList lines = SummaryLines(sd, longest);
    // Asserted because the lines are indexed up to 9 below.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[1], " SD file Precision.KXS contains;");
    // The 7 invalid observations are not shown for this kind; the line stops after the number of
    // sets.
    EXPECT_EQ(lines[7], " Invalid:      2   ");
    EXPECT_EQ(lines[9], " Total (valid) degrees-of-freedom:  35");

    TQELDataGrid reg;
    reg.GridType = gtReg;
    reg.FileName = QStringLiteral("MethodComparison.KXR");
    reg.NValidSets = 25;
    reg.NInvalidSets = 3;
    reg.NValidObs = 50;
    reg.NInvalidObs = 6;
    lines = SummaryLines(reg, longest);
    // Regression summaries count X, Y pairs from the set counters, so 25 and 3 appear while the
    // observation counts 50 and 6 do not. There is no line for degrees of freedom.
    EXPECT_EQ(lines,
        (QStringList { "~", " Regression file MethodCompa... contains;", " ", "        Valid X, Y pairs:  25",
            "~", "      Invalid X, Y pairs:   3", " " }));
    // Here the title is the longest line, and its length includes the shortened file name.
    EXPECT_EQ(longest, 41);
}

// The folder is removed for both slash styles, and the name is then held to 20 characters for
// data, 22 for SD and 14 for regression grids. A name over the limit is cut to three less and gets
// three dots. In the second row the 17 letters plus extension make 21, so the dots replace the
// extension; 16 letters plus extension make exactly 20 and stay whole.
TEST(ShortDataFileName, Limits)
{
    const struct {
        TGridTypes type;
        const char* fileName;
        const char* shortName;
    } rows[] = {
        { gtData, "/lab/ABCDEFGHIJKLMNOPQRSTU.KXD", "ABCDEFGHIJKLMNOPQ..." },
        { gtData, "/lab/ABCDEFGHIJKLMNOPQ.KXD", "ABCDEFGHIJKLMNOPQ..." },
        { gtData, "ABCDE.KXD", "ABCDE.KXD" },
        { gtData, "/lab/ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST" },
        { gtData, "/lab/ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQ..." },
        { gtData, "C:\\Lab\\Data\\ABCDEFGHIJKLMNOP.KXD", "ABCDEFGHIJKLMNOP.KXD" },
        { gtSD, "/lab/ABCDEFGHIJKLMNOPQRSTUVWX.KXS", "ABCDEFGHIJKLMNOPQRS..." },
        { gtSD, "/lab/ABCDEFGHIJKLMNOPQRS.KXS", "ABCDEFGHIJKLMNOPQRS..." },
        { gtReg, "/lab/ABCDEFGHIJKLMNOP.KXR", "ABCDEFGHIJK..." },
        { gtReg, "/lab/ABCDEFGHIJ.KXR", "ABCDEFGHIJ.KXR" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fileName);
        TQELDataGrid g;
        g.GridType = row.type;
        g.FileName = QString::fromUtf8(row.fileName);
        EXPECT_EQ(ShortDataFileName(g), row.shortName);
        // Checks the limits apart from the expected texts, so a wrong table entry that is too long
        // would also fail.
        EXPECT_LE(ShortDataFileName(g).size(), row.type == gtSD ? 22 : (row.type == gtReg ? 14 : 20));
    }
}

// Just the first foreign separator is replaced, so "1,2,3" becomes "1.2,3" and remains no number
// instead of turning into a different one. Text that already uses the separator in force is
// unchanged.
TEST(LocalizeNumberText, FirstForeignSeparator)
{
    {
        const qel::ScopedDecimalSeparator dot(u'.');
        EXPECT_EQ(LocalizeNumberText("2,5"), "2.5");
        EXPECT_EQ(LocalizeNumberText("1,2,3"), "1.2,3");
    }
    const qel::ScopedDecimalSeparator comma(u',');
    EXPECT_EQ(LocalizeNumberText("2.5"), "2,5");
    EXPECT_EQ(LocalizeNumberText("2,5"), "2,5");
}

TEST(SetNamesAreUnique, CaseAndEmptySets)
{
    // Names are compared without regard to case, and only between sets that hold data. Two unnamed
    // sets with data therefore clash, while a repeated name on an empty set does not. In the last
    // row the equal names are in sets 1 and 3, so comparing neighbours alone would not find them.
    const struct {
        const char* name;
        std::vector<Set> sets;
        std::vector<QString> names;
        bool unique;
    } rows[] = {
        { "distinct", { { "1" }, { "2" }, { "3" } }, { "A", "B", "C" }, true },
        { "letter case only", { { "1" }, { "2" } }, { "A", "a" }, false },
        { "duplicate without data", { { "1" }, { "", "" } }, { "A", "a" }, true },
        { "two unnamed sets", { { "1" }, { "", "2" } }, { "", "" }, false },
        { "later duplicate", { { "1" }, { "2" }, { "3" } }, { "Level 1", "Level 2", "LEVEL 1" }, false },
    };
    for (const auto& row : rows) {
        for (bool transposed : { false, true }) {
            SCOPED_TRACE(std::string(row.name) + (transposed ? ", transposed" : ""));
            TQELDataGrid g;
            FillGrid(g, gtData, transposed, row.sets, row.names);
            EXPECT_EQ(SetNamesAreUnique(g), row.unique);
        }
    }
}

} // namespace
