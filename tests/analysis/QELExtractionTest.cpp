/*
 * Checks how replicate grids and X/Y pair grids are turned into the entries used for estimation.
 * Each test builds a grid from cell texts, runs GetQELData or GetQELRegData in a given mode, and
 * reads the results from globals such as EstimationSets, SortIndex, VMin and VMax. A further
 * extraction overwrites those globals, so results have to be checked or copied before the next
 * call. Many cases run on both grid orientations, which must give the same entries.
 */
#include "analysis/QELExtraction.h"

#include "AnalysisTestSupport.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using analysistest::MakeGrid;
using analysistest::MakePairGrid;
using analysistest::SetTexts;

namespace {

// One expected entry. The field second holds the variance, the SD or the CV in per cent, depending
// on the index passed to GetQELData.
struct Entry {
    int df;
    double mean;
    double second;
};

double SampleMean(const std::vector<double>& x)
{
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

// Divides by n - 1, so it needs at least two values; { 1, 3, 5 } gives 8 / 2 = 4.
double SampleVariance(const std::vector<double>& x)
{
    const double m = SampleMean(x);
    double s = 0;
    for (double v : x)
        s += (v - m) * (v - m);
    return s / static_cast<double>(x.size() - 1);
}

// Compares the stored entries with want, which is zero-based while the stored arrays start at
// index 1. A failed ASSERT here only leaves this helper, so the calling test carries on.
void ExpectEntries(const std::vector<Entry>& want)
{
    const TEstimationSets& e = EstimationSets;
    ASSERT_EQ(e.NSets, static_cast<int>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(k + 1));
        EXPECT_EQ(e.SetDF[k + 1], want[k].df);
        EXPECT_NEAR(e.SetMeans[k + 1], want[k].mean, 1e-12 * std::max(1.0, std::fabs(want[k].mean)));
        // The inner 1e-9 sets a smallest tolerance of 1e-18, tight enough to tell 1e-12 from
        // 8.33e-12 and still to check a variance of 2e-16 to half a per cent.
        EXPECT_NEAR(e.SetVars[k + 1], want[k].second, 1e-9 * std::max(1e-9, std::fabs(want[k].second)));
    }
}

// LowMeanAllowed is a global that decides whether small and negative means are kept. It is reset
// before and after each test so that a case that turns it on cannot affect another. The separator
// member makes the period the decimal sign, as the cell texts here expect.
class ExtractionTest : public ::testing::Test {
protected:
    void SetUp() override { LowMeanAllowed = false; }
    void TearDown() override { LowMeanAllowed = false; }
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
};

// One case for mode 1. The index selects the second value of an entry: 1 for the variance, 2 for
// the SD, 3 for the CV.
struct DataRow {
    const char* name;
    SetTexts sets;
    bool lowMeanAllowed;
    int index;
    std::vector<Entry> want;
};

} // namespace

TEST_F(ExtractionTest, DataGridEntriesByRule)
{
    // About 7.07e-8, the value that a lower mean of two replicates is raised to while low means
    // are not allowed: 2e-8 and -4 both become this.
    const double floor2 = 1e-7 / std::sqrt(2.0);
    // Equal replicates have a computed variance of zero, so 0.0833 / 10^(2d) is expected instead,
    // d being the number of significant decimals. One decimal gives 8.33e-4 and five give
    // 8.33e-12; six would give 8.33e-14, which is raised to 1e-12. The floor applies to this
    // substitute only: the unequal values 1e-8 and 3e-8 keep their variance of 2e-16.
    const std::vector<DataRow> rows = {
        { "equal replicates with one decimal take 0.0833 / 10^2", { { "2.50", "2.5", "2.50" } }, false, 1,
            { { 2, 2.5, 0.0833 / 100 } } },
        { "equal whole replicates take 0.0833", { { "7", "7" } }, false, 1, { { 1, 7, 0.0833 } } },
        { "trailing zeros only are passed over", { { "12.00", "12.0", "12" } }, false, 1,
            { { 2, 12, 0.0833 } } },
        { "the first cell with a significant decimal decides", { { "3.000", "3.10", "3.1" } }, false, 1,
            { { 2, SampleMean({ 3.0, 3.1, 3.1 }), SampleVariance({ 3.0, 3.1, 3.1 }) } } },
        { "five decimals give 8.33e-12", { { "1.00001", "1.00001" } }, false, 1,
            { { 1, 1.00001, 0.0833e-10 } } },
        { "six decimals give the 1e-12 floor", { { "1.000001", "1.000001" } }, false, 1,
            { { 1, 1.000001, 1e-12 } } },
        { "tiny spread keeps its variance and the mean is raised", { { "0.00000001", "0.00000003" } }, false,
            1, { { 1, floor2, SampleVariance({ 1e-8, 3e-8 }) } } },
        { "tiny mean kept when low means are allowed", { { "0.00000001", "0.00000003" } }, true, 1,
            { { 1, 2e-8, SampleVariance({ 1e-8, 3e-8 }) } } },
        { "negative mean raised to the floor", { { "-5", "-3" } }, false, 1, { { 1, floor2, 2.0 } } },
        { "negative mean kept when allowed", { { "-5", "-3" } }, true, 1, { { 1, -4, 2.0 } } },
        { "SD", { { "1", "3", "5" } }, false, 2, { { 2, 3, 2.0 } } },
        { "CV per cent", { { "1", "3", "5" } }, false, 3, { { 2, 3, 100.0 * 2.0 / 3.0 } } },
        { "CV of a non-positive mean is -1", { { "-1", "-3" } }, true, 3, { { 1, -2, -1.0 } } },
        { "sets of one value and empty sets are skipped",
            { { "4" }, {}, { "1", "2", "4" }, { "", "6", "", "8" } }, false, 1,
            { { 2, SampleMean({ 1, 2, 4 }), SampleVariance({ 1, 2, 4 }) }, { 1, 7, 2.0 } } },
    };
    for (const DataRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, since the previous row may have left it on.
        LowMeanAllowed = row.lowMeanAllowed;
        for (bool transposed : { false, true }) {
            SCOPED_TRACE(transposed ? "transposed" : "sets as columns");
            auto g = MakeGrid(gtData, transposed, row.sets);
            ASSERT_TRUE(GetQELData(*g, 1, row.index));
            ExpectEntries(row.want);
        }
    }
}

TEST_F(ExtractionTest, CommaSeparatorReadsCellsAndDecimals)
{
    // Takes over from the fixture's period until the end of this test.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    auto g = MakeGrid(gtData, false, { { "2,50", "2,5", "2,50" }, { "1,5", "2,5" } });
    ASSERT_TRUE(GetQELData(*g, 1, 1));
    ExpectEntries({ { 2, 2.5, 0.0833 / 100 }, { 1, 2.0, 0.5 } });
    auto dotted = MakeGrid(gtData, false, { { "2.5", "2.5" } });
    EXPECT_FALSE(GetQELData(*dotted, 1, 1)) << "a period does not convert with the comma in use";
}

TEST_F(ExtractionTest, ExtremesOfStoredEntries)
{
    // Needed so that the mean -2 of the first set is stored as it is and can become UMin.
    LowMeanAllowed = true;
    auto g = MakeGrid(
        gtData, false, { { "-1", "-3" }, { "10", "14" }, { "2", "2" }, { "", "" }, { "5", "7" }, { "9" } });
    ASSERT_TRUE(GetQELData(*g, 1, 3));
    const TEstimationSets& e = EstimationSets;
    // The empty fourth set and the single value in the sixth store no entry, yet the sixth still
    // counts for LastUsedSet below.
    EXPECT_EQ(e.NSets, 4);
    EXPECT_DOUBLE_EQ(e.UMin, -2);
    EXPECT_DOUBLE_EQ(e.UMax, 12);
    EXPECT_DOUBLE_EQ(e.UMinPositive, 2);
    // CVs: -1 (not positive, never lowers VMin), 100*sqrt(8)/12, 100*sqrt(0.0833)/2, 100*sqrt(2)/6.
    EXPECT_NEAR(VMin, 100 * std::sqrt(0.0833) / 2, 1e-9);
    // Two sets tie for the largest CV: 100 * sqrt(8) / 12 and 100 * sqrt(2) / 6 are both about
    // 23.57.
    EXPECT_NEAR(VMax, 100 * std::sqrt(8.0) / 12, 1e-9);
    EXPECT_DOUBLE_EQ(MaxObs, 14);
    EXPECT_EQ(LastUsedSet, 6);
    EXPECT_TRUE(MeansReachZero);
}

TEST_F(ExtractionTest, EmptyGridLeavesStartValues)
{
    auto g = MakeGrid(gtData, false, { {}, {} });
    g->MaxNumeric = 999.5;
    // Starts as true so that the check at the end proves the extraction resets it.
    MeansReachZero = true;
    ASSERT_TRUE(GetQELData(*g, 1, 1));
    const TEstimationSets& e = EstimationSets;
    EXPECT_EQ(e.NSets, 0);
    // With no entry to lower them, the minima keep start values built from MaxNumeric: plus 1 for
    // UMin, plus 10 for UMinPositive, and the cube of the UMin start for VMin.
    EXPECT_DOUBLE_EQ(e.UMin, 1000.5);
    EXPECT_DOUBLE_EQ(e.UMinPositive, 1009.5);
    EXPECT_DOUBLE_EQ(e.UMax, 0);
    EXPECT_DOUBLE_EQ(VMin, 1000.5 * 1000.5 * 1000.5);
    EXPECT_DOUBLE_EQ(VMax, 0);
    EXPECT_DOUBLE_EQ(MaxObs, -1e10);
    EXPECT_EQ(LastUsedSet, 0);
    EXPECT_FALSE(MeansReachZero);
}

TEST_F(ExtractionTest, LeastMeanModeStoresNothing)
{
    auto g = MakeGrid(gtData, true, { { "4", "6" }, { "-2", "0" }, { "7" }, { "3", "3" } });
    ASSERT_TRUE(GetQELData(*g, 4, 1));
    EXPECT_EQ(EstimationSets.NSets, 0);
    // The means are 5, -1 and 3. The -1 is reported as it is although low means are not allowed,
    // so the floor of mode 1 does not apply in this mode.
    EXPECT_DOUBLE_EQ(EstimationSets.UMin, -1);
    EXPECT_TRUE(MeansReachZero);
    EXPECT_EQ(LastUsedSet, 4);
    // The lone 7 counts for the largest observation even though a single value makes no complete
    // set.
    EXPECT_DOUBLE_EQ(MaxObs, 7);

    auto sd = MakeGrid(gtSD, false, { { "3", "8", "1" }, { "4", "5", "" }, { "3", "6", "2" } });
    ASSERT_TRUE(GetQELData(*sd, 4, 1));
    // The means are 8, 5 and 6; the 5 belongs to the set with an empty SD cell, which leaves 6 as
    // the least.
    EXPECT_DOUBLE_EQ(EstimationSets.UMin, 6) << "the set without SD is not complete";
    EXPECT_FALSE(MeansReachZero);
}

TEST_F(ExtractionTest, ListingModeListsEverySetAndCounts)
{
    auto g = MakeGrid(gtData, false, { { "1", "3", "5" }, {}, { "9" }, { "2", "4" } });
    // An impossible count, so that the check below shows the extraction assigns it.
    g->NValidSets = -1;
    ASSERT_TRUE(GetQELData(*g, 3, 2));
    const TEstimationSets& e = EstimationSets;
    ASSERT_EQ(e.NSets, 3);
    // Positions of the sets in the grid; the empty second set is passed over.
    const int wantIndex[] = { 1, 3, 4 };
    // In this mode SetDF holds the number of values, not the degrees of freedom, so three values
    // give 3 where mode 1 would give 2.
    const int wantN[] = { 3, 1, 2 };
    const double wantMean[] = { 3, 9, 3 };
    // The -1 marks the set of one value, which has no SD.
    const double wantSD[] = { 2, -1, std::sqrt(2.0) };
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(SortIndex[static_cast<std::size_t>(k)], wantIndex[k - 1]);
        EXPECT_EQ(e.SetDF[static_cast<std::size_t>(k)], wantN[k - 1]);
        EXPECT_DOUBLE_EQ(e.SetMeans[static_cast<std::size_t>(k)], wantMean[k - 1]);
        EXPECT_NEAR(e.SetVars[static_cast<std::size_t>(k)], wantSD[k - 1], 1e-12);
    }
    EXPECT_EQ(g->NValidSets, 2);
    // Three values from the first set and two from the fourth; the lone 9 is counted as invalid.
    EXPECT_DOUBLE_EQ(g->NValidObs, 5);
    EXPECT_EQ(g->NInvalidSets, 1);
    EXPECT_DOUBLE_EQ(g->NInvalidObs, 1);
    EXPECT_EQ(MaxSetSize, 3);
    EXPECT_DOUBLE_EQ(e.UMax, 9);
    EXPECT_DOUBLE_EQ(VMax, 2);
    EXPECT_DOUBLE_EQ(e.UMin, g->MaxNumeric + 1) << "UMin keeps its start value";
    EXPECT_FALSE(MeansReachZero);
}

TEST_F(ExtractionTest, SDGridByMode)
{
    // N, Mean, SD; the second set lacks N, the third its mean; N 4.5 rounds to the even 4.
    const SetTexts sets = { { "5", "10", "2" }, { "", "20", "3" }, { "6", "", "1" }, { "4.5", "40", "4" } };
    for (bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "sets as columns");
        auto g = MakeGrid(gtSD, transposed, sets, 3);
        ASSERT_TRUE(GetQELData(*g, 1, 1));
        // Only complete sets are stored: N 5 gives 4 degrees of freedom and SD 2 the variance 4,
        // while N 4.5 becomes 4 and gives 3 degrees of freedom.
        ExpectEntries({ { 4, 10, 4 }, { 3, 40, 16 } });
        ASSERT_TRUE(GetQELData(*g, 1, 3));
        // The CVs are 100 * 2 / 10 = 20 and 100 * 4 / 40 = 10.
        ExpectEntries({ { 4, 10, 20 }, { 3, 40, 10 } });
        EXPECT_DOUBLE_EQ(MaxObs, -1e10) << "only data grids set MaxObs";

        ASSERT_TRUE(GetQELData(*g, 3, 1));
        const TEstimationSets& e = EstimationSets;
        ASSERT_EQ(e.NSets, 4);
        // Listing keeps incomplete sets and marks the gaps: -1 for a missing N and -1e10 for a
        // missing mean.
        EXPECT_EQ(e.SetDF[2], -1);
        EXPECT_DOUBLE_EQ(e.SetMeans[2], 20);
        EXPECT_DOUBLE_EQ(e.SetMeans[3], -1e10);
        EXPECT_DOUBLE_EQ(e.SetVars[3], 1);
        EXPECT_EQ(e.SetDF[4], 4);
        EXPECT_EQ(g->NValidSets, 2);
        EXPECT_DOUBLE_EQ(g->NValidObs, 9);
        EXPECT_EQ(g->NInvalidSets, 2);
        // The N of 6 in the set without a mean is not added to the invalid observations, though it
        // does set MaxSetSize below.
        EXPECT_DOUBLE_EQ(g->NInvalidObs, 0);
        EXPECT_EQ(MaxSetSize, 6);
    }
}

TEST_F(ExtractionTest, SDGridTakesNoRoundingVarianceNorFloor)
{
    auto g = MakeGrid(gtSD, false, { { "3", "0.00000001", "0" }, { "3", "-2", "1" } }, 3);
    ASSERT_TRUE(GetQELData(*g, 1, 1));
    // An SD of 0 stays 0 and the means 1e-8 and -2 are kept although low means are not allowed; in
    // a data grid the same means would be raised.
    ExpectEntries({ { 2, 1e-8, 0 }, { 2, -2, 1 } });
    EXPECT_TRUE(MeansReachZero);
}

TEST_F(ExtractionTest, TransposedGridGivesTheSameEntries)
{
    SetTexts sets;
    for (int s = 0; s < 40; ++s) {
        std::vector<QString> set;
        // Sizes run from 1 to 5, so sets too small for an entry are included. Set s = 8, for
        // example, has the four values 9.800, 10.300, 11.800 and 14.300.
        for (int r = 0; r < 1 + s % 5; ++r)
            set.push_back(QString::number(1.25 * s + 0.5 * r * r - 0.1 * (s % 3), 'f', 3));
        // Puts a gap inside every seventh set, to check that an empty cell is skipped alike in
        // both orientations.
        if (s % 7 == 0)
            set.insert(set.begin() + set.size() / 2, QString());
        sets.push_back(set);
    }
    for (int mode : { 1, 3 }) {
        SCOPED_TRACE(mode);
        auto a = MakeGrid(gtData, false, sets);
        ASSERT_TRUE(GetQELData(*a, mode, 1));
        // Copies are needed because the second extraction writes to the same globals.
        const TEstimationSets first = EstimationSets;
        const std::vector<int> firstIndex(SortIndex.begin(), SortIndex.begin() + first.NSets + 1);
        auto b = MakeGrid(gtData, true, sets);
        ASSERT_TRUE(GetQELData(*b, mode, 1));
        ASSERT_EQ(EstimationSets.NSets, first.NSets);
        for (int k = 1; k <= first.NSets; ++k) {
            const auto i = static_cast<std::size_t>(k);
            // The doubles are compared exactly: the same texts read in the same order must give
            // identical results.
            EXPECT_EQ(EstimationSets.SetDF[i], first.SetDF[i]);
            EXPECT_EQ(EstimationSets.SetMeans[i], first.SetMeans[i]);
            EXPECT_EQ(EstimationSets.SetVars[i], first.SetVars[i]);
            // SortIndex is compared only in listing mode, where it holds the grid positions.
            if (mode == 3) {
                EXPECT_EQ(SortIndex[i], firstIndex[i]);
            }
        }
    }
}

TEST_F(ExtractionTest, UnconvertibleCellFailsAndKeepsWhatWasWritten)
{
    auto g = MakeGrid(gtData, false, { { "1", "2" }, { "3", "x" } });
    EXPECT_FALSE(GetQELData(*g, 1, 1));
    // The first set was stored before the bad cell was reached and stays there, so after a failure
    // the globals may hold partial results.
    EXPECT_EQ(EstimationSets.NSets, 1);
    EXPECT_DOUBLE_EQ(EstimationSets.SetMeans[1], 1.5);
}

TEST_F(ExtractionTest, ProgressIntervalByMode)
{
    auto g = MakeGrid(gtData, false, SetTexts(12, { "1", "2", "3", "4", "5" })); // 60 cells
    const struct {
        int mode;
        // The divisions are integer ones, so the expected intervals are 3, 4, 7 and 7.
        int incr;
    } rows[] = { { 1, 60 / 24 + 1 }, { 2, 60 / 20 + 1 }, { 3, 60 / 10 + 1 }, { 4, 60 / 10 + 1 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        int calls = 0;
        int seen = -1;
        ASSERT_TRUE(GetQELData(*g, row.mode, 1, [&](int incr) {
            ++calls;
            seen = incr;
        }));
        // The callback runs once for each cell; the interval is only handed to it and does not
        // thin out the calls.
        EXPECT_EQ(calls, 60);
        EXPECT_EQ(seen, row.incr);
    }
}

TEST_F(ExtractionTest, RegressionPairs)
{
    // X-only at pair 2, Y-only at pair 4, nothing at pair 5.
    const SetTexts pairs
        = { { "1", "2" }, { "5", "" }, { "3", "7" }, { "", "9" }, { "", "" }, { "-1", "4" } };
    for (bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "pairs as rows");
        auto g = MakePairGrid(transposed, pairs);
        // Cleared so that the sums checked below come from this extraction alone.
        RegParams = TQELRegressionParams {};
        // Mode 2 stores complete pairs only. SetMeans then holds X, SetVars holds Y, and both
        // SortIndex and SetDF hold the position of the pair.
        ASSERT_TRUE(GetQELRegData(*g, 2));
        const TEstimationSets& e = EstimationSets;
        ASSERT_EQ(e.NSets, 3);
        const int wantPos[] = { 1, 3, 6 };
        const double wantX[] = { 1, 3, -1 };
        const double wantY[] = { 2, 7, 4 };
        for (int k = 1; k <= 3; ++k) {
            const auto i = static_cast<std::size_t>(k);
            EXPECT_EQ(SortIndex[i], wantPos[k - 1]);
            EXPECT_EQ(e.SetDF[i], wantPos[k - 1]);
            EXPECT_DOUBLE_EQ(e.SetMeans[i], wantX[k - 1]);
            EXPECT_DOUBLE_EQ(e.SetVars[i], wantY[k - 1]);
        }
        EXPECT_EQ(g->NValidSets, 3);
        // Pairs 2 and 4 lack one value each; pair 5 has neither and is not counted at all.
        EXPECT_EQ(g->NInvalidSets, 2);
        EXPECT_EQ(LastUsedSet, 6);
        EXPECT_DOUBLE_EQ(e.UMin, -1);
        EXPECT_DOUBLE_EQ(e.UMax, 3);
        EXPECT_DOUBLE_EQ(VMin, 2);
        EXPECT_DOUBLE_EQ(VMax, 7);
        EXPECT_DOUBLE_EQ(RegParams.SU, 1 + 3 - 1);
        EXPECT_DOUBLE_EQ(RegParams.SU2, 1 + 9 + 1);
        EXPECT_DOUBLE_EQ(RegParams.SV, 2 + 7 + 4);
        EXPECT_DOUBLE_EQ(RegParams.SV2, 4 + 49 + 16);
        EXPECT_DOUBLE_EQ(RegParams.SUV, 2 + 21 - 4);

        RegParams = TQELRegressionParams {};
        // Mode 1 also stores pairs with one value. Such a pair gets its position negated in SetDF
        // and 1e200 in place of the absent value. The reference e still refers to the global and
        // now shows these new entries.
        ASSERT_TRUE(GetQELRegData(*g, 1));
        ASSERT_EQ(e.NSets, 5);
        EXPECT_EQ(SortIndex[2], 2);
        EXPECT_EQ(e.SetDF[2], -2);
        EXPECT_DOUBLE_EQ(e.SetMeans[2], 5);
        EXPECT_DOUBLE_EQ(e.SetVars[2], 1e200);
        EXPECT_EQ(e.SetDF[4], -4);
        EXPECT_DOUBLE_EQ(e.SetMeans[4], 1e200);
        EXPECT_DOUBLE_EQ(e.SetVars[4], 9);
        EXPECT_DOUBLE_EQ(e.UMax, 5) << "an X-only pair raises UMax";
        EXPECT_DOUBLE_EQ(VMax, 9) << "a Y-only pair raises VMax";
        EXPECT_DOUBLE_EQ(RegParams.SU, 3) << "incomplete pairs add nothing to the sums";
        EXPECT_EQ(g->NValidSets, 3);
        EXPECT_EQ(g->NInvalidSets, 2);
    }
}

TEST_F(ExtractionTest, RegressionIncompleteTrailingPairAndStartValues)
{
    auto g = MakePairGrid(false, { { "", "" }, { "2", "" } });
    g->MaxNumeric = 100;
    ASSERT_TRUE(GetQELRegData(*g, 2));
    // The X-only pair is counted as invalid but neither stored nor used for LastUsedSet in mode 2;
    // mode 1 below does take it as the last used one.
    EXPECT_EQ(EstimationSets.NSets, 0);
    EXPECT_EQ(LastUsedSet, 0);
    EXPECT_DOUBLE_EQ(EstimationSets.UMin, 101);
    EXPECT_DOUBLE_EQ(VMin, 101);
    EXPECT_EQ(g->NInvalidSets, 1);
    ASSERT_TRUE(GetQELRegData(*g, 1));
    EXPECT_EQ(LastUsedSet, 2);
}
