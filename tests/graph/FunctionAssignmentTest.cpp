/*
 * Tests how the functions of a graph are reordered, replaced or dropped. ThreeFunctions fills the
 * global graph state with values that tell which position they came from; the tests then either
 * apply a permutation to that state or ask for a plan and compare its fields. A permutation gives,
 * for each new position, the old zero-based index, whereas the state arrays are indexed from 1. A
 * negative entry stands for a file the graph does not have yet.
 */
#include "GraphTestSupport.h"

#include "estimation/EstimationData.h"
#include "graph/FunctionAssignment.h"
#include "settings/SettingsFiles.h"

#include <gtest/gtest.h>

namespace {

class FunctionAssignment : public graphtest::GraphFixture {
protected:
    // Three functions a, b, c of 2, 1 and 3 sets; set means 10, 11 | 20 | 30, 31, 32.
    void ThreeFunctions()
    {
        // A reference to the global state, so the assignments below change what the tested
        // functions work on.
        auto& c = CurrentGraphFunctions;
        c.Count = c.Shown = 3;
        GraphFunctionIDs = { "a", "b", "c" };
        GraphFunctionHeaders = { "A", "B", "C" };
        GraphCharIDs = { "1", "2", "3" };
        GraphLongIDs = { "one", "two", "three" };
        const int sets[] = { 2, 1, 3 };
        for (int i = 1; i <= 3; ++i) {
            c.FunctionSets[i] = sets[i - 1];
            c.UMax[i] = 100 * i;
            c.AdjustRep[i] = i;
            c.Functions[i].SelModel = 10 + i;
            // Type t and function i are both worked into the values: CurveLabelX[5][2] is 5002, so
            // after a move the last digit still names the old function.
            for (int t = 1; t <= 5; ++t) {
                DataSymbolSize[t][i] = i + t;
                CurveLabelX[t][i] = 1000 * t + i;
                CurveLabelY[t][i] = -i;
            }
        }
        // Must equal the sum of the sets above, 2 + 1 + 3, because the raw pairs lie one function
        // after another in a single array indexed from 1.
        c.TotalSets = 6;
        EstimationSets.Resize(6);
        const double means[] = { 10, 11, 20, 30, 31, 32 };
        for (int j = 1; j <= 6; ++j) {
            EstimationSets.SetMeans[std::size_t(j)] = means[j - 1];
            EstimationSets.SetVars[std::size_t(j)] = means[j - 1] / 10;
        }
    }
    // Puts a second field behind the path, so a planner has to cut the record at the separator
    // before it can match GraphFunctionIDs.
    static QStringList Records(const QStringList& paths)
    {
        QStringList r;
        for (const QString& p : paths)
            r << p + qel::FieldSeparator + QStringLiteral("Glucose");
        return r;
    }
};

TEST_F(FunctionAssignment, ReorderMovesEveryItemAndRegroupsTheRawPairs)
{
    ThreeFunctions();
    GraphRawData = true;
    // Old function 3 comes first, then 1, then 2. Position 2 therefore expects SelModel 10 + 1 =
    // 11, and CurveLabelX[5][3] expects the 5002 of old function 2.
    qel::ReorderGraphFunctions({ 2, 0, 1 });
    EXPECT_EQ(GraphFunctionIDs, QStringList({ "c", "a", "b" }));
    EXPECT_EQ(GraphFunctionHeaders, QStringList({ "C", "A", "B" }));
    EXPECT_EQ(GraphLongIDs, QStringList({ "three", "one", "two" }));
    const auto& c = CurrentGraphFunctions;
    EXPECT_EQ(c.FunctionSets[1], 3);
    EXPECT_EQ(c.FunctionSets[2], 2);
    EXPECT_EQ(c.FunctionSets[3], 1);
    EXPECT_EQ(c.UMax[1], 300);
    EXPECT_EQ(c.Functions[2].SelModel, 11);
    EXPECT_EQ(DataSymbolSize[4][1], 3 + 4);
    EXPECT_EQ(CurveLabelX[5][3], 5002);
    // Whole groups move and keep their inner order: the three pairs of c lead, then the two of a,
    // then the one of b. Means and variances have to move together, or a mean would be paired with
    // another set's variance.
    const double means[] = { 30, 31, 32, 10, 11, 20 };
    for (int j = 1; j <= 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(EstimationSets.SetMeans[std::size_t(j)], means[j - 1]);
        EXPECT_EQ(EstimationSets.SetVars[std::size_t(j)], means[j - 1] / 10);
    }
    EXPECT_EQ(c.TotalSets, 6);
}

TEST_F(FunctionAssignment, WithoutRawDataThePairsStay)
{
    ThreeFunctions();
    GraphRawData = false;
    qel::ReorderGraphFunctions({ 1, 0, 2 });
    EXPECT_EQ(GraphFunctionIDs, QStringList({ "b", "a", "c" }));
    // Function b now leads, yet the first pair is still the 10 that belonged to a, since the pairs
    // are regrouped only when GraphRawData is set.
    EXPECT_EQ(EstimationSets.SetMeans[1], 10);
}

TEST_F(FunctionAssignment, CarriedSettingsFollowTheirFunctionAndNewFilesTakeDefaults)
{
    ThreeFunctions();
    // Position 1 takes over old function 2, position 2 is a new file and position 3 takes over old
    // function 1. The new file must not keep what old function 2 had stored there: it gets 0, an
    // empty text or -1, depending on the field.
    qel::CarryFunctionSettings({ 1, -2, 0 });
    const auto& c = CurrentGraphFunctions;
    EXPECT_EQ(c.Functions[1].SelModel, 12);
    EXPECT_EQ(c.Functions[2].SelModel, 0);
    EXPECT_EQ(c.Functions[3].SelModel, 11);
    EXPECT_EQ(c.AdjustRep[1], 2);
    EXPECT_EQ(c.AdjustRep[2], 0);
    EXPECT_EQ(GraphCharIDs, QStringList({ "2", "", "1" }));
    EXPECT_EQ(GraphLongIDs, QStringList({ "two", "", "one" }));
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(DataSymbolSize[t][1], 2 + t);
        EXPECT_EQ(DataSymbolSize[t][2], -1);
        EXPECT_EQ(CurveLabelX[t][2], -1.0);
        EXPECT_EQ(CurveLabelY[t][2], -1.0);
        EXPECT_EQ(CurveLabelX[t][3], 1000 * t + 1);
    }
}

TEST_F(FunctionAssignment, LockedPlans)
{
    // The last argument of the call below, 2, is the number of functions shown before. Selected
    // and Available together make up the permutation, the hidden functions following the shown
    // ones.
    ThreeFunctions();
    // Changed tells that the order differs, Resized that the shown set does. With a and c selected
    // two functions are still shown, but c comes from behind the first two, so Resized is expected
    // as well. Showing a third one keeps the order and sets Resized alone.
    struct Row {
        const char* Label;
        QStringList Selected, Available;
        std::vector<int> Permutation;
        bool Error, Changed, Resized;
    } rows[] = {
        { "nothing changed", { "a", "b" }, { "c" }, { 0, 1, 2 }, false, false, false },
        { "swapped", { "b", "a" }, { "c" }, { 1, 0, 2 }, false, true, false },
        { "a hidden function comes into view", { "a", "c" }, { "b" }, { 0, 2, 1 }, false, true, true },
        { "one more shown", { "a", "b", "c" }, {}, { 0, 1, 2 }, false, false, true },
        { "a path the graph does not have", { "a", "x" }, { "c" }, {}, true, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        const qel::FunctionAssignmentPlan plan
            = qel::PlanLockedAssignment(Records(r.Selected), Records(r.Available), 2);
        EXPECT_EQ(plan.Error, r.Error);
        // A failed plan is judged by its Error flag alone; its other fields are not compared.
        if (r.Error)
            continue;
        EXPECT_EQ(plan.Permutation, r.Permutation);
        EXPECT_EQ(plan.Changed, r.Changed);
        EXPECT_EQ(plan.Resized, r.Resized);
        EXPECT_FALSE(plan.FullReorganisation);
    }
}

TEST_F(FunctionAssignment, UnlockedPlans)
{
    ThreeFunctions();
    // With fewer functions, Full is expected when the new total falls on the other side of 100000
    // from the present raw data: 100001 with raw data, or 100000 without. With the same functions,
    // a total of 7 against 6 is enough. A new file is entered as minus its position counted from
    // 1, so z in second place gives -2.
    struct Row {
        const char* Label;
        QStringList Selected;
        int Count, Total, GraphTotal;
        bool Raw;
        std::vector<int> Permutation;
        bool Changed, Resized, New, Full;
    } rows[] = {
        { "nothing changed", { "a", "b", "c" }, 3, 6, 6, true, { 0, 1, 2 }, false, false, false, false },
        { "reordered", { "c", "a", "b" }, 3, 6, 6, true, { 2, 0, 1 }, true, false, false, false },
        { "other totals", { "a", "b", "c" }, 3, 7, 6, true, { 0, 1, 2 }, false, false, false, true },
        { "fewer, raw data kept", { "a", "b" }, 3, 90000, 6, true, { 0, 1 }, false, true, false, false },
        { "fewer, crossing 100000 with raw data", { "a", "b" }, 3, 100001, 6, true, { 0, 1 }, false, true,
            false, true },
        { "fewer, at most 100000 without raw data", { "b" }, 3, 100000, 6, false, { 1 }, true, true, false,
            true },
        { "fewer, above 100000 without raw data", { "b" }, 3, 200000, 6, false, { 1 }, true, true, false,
            false },
        { "a new file", { "a", "z" }, 3, 6, 6, true, { 0, -2 }, false, false, true, true },
        { "a graph without functions", { "a", "b" }, 0, 6, 0, true, { -1, -2 }, false, false, true, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        const qel::FunctionAssignmentPlan plan
            = qel::PlanUnlockedAssignment(Records(r.Selected), r.Count, r.Total, r.GraphTotal, r.Raw);
        EXPECT_EQ(plan.Permutation, r.Permutation);
        EXPECT_EQ(plan.NewFiles, r.New);
        EXPECT_EQ(plan.FullReorganisation, r.Full);
        // A plan with new files is not checked for Changed and Resized.
        if (r.New)
            continue;
        EXPECT_EQ(plan.Changed, r.Changed);
        EXPECT_EQ(plan.Resized, r.Resized);
    }
}

TEST_F(FunctionAssignment, StoredRecordHoldsTheGraphValues)
{
    ThreeFunctions();
    GraphDataType = QStringLiteral("Glucose");
    CurrentGraphFunctions.DataDF[2] = 7;
    CurrentGraphFunctions.DataCreated[2] = 45000.5;
    const QStringList fields = qel::StoredFunctionRecord(2).split(qel::FieldSeparator);
    // Stops the test on a short record, as the lines below index the list without a check of their
    // own.
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields[0], "b");
    EXPECT_EQ(fields[1], "Glucose");
    EXPECT_EQ(fields[2], "B");
    EXPECT_EQ(fields[3], "");
    EXPECT_EQ(fields[4], "1");
    EXPECT_EQ(fields[5], "");
    EXPECT_EQ(fields[6], "7");
    // The date is written with 12 decimals, so the fraction of a day survives being stored as
    // text.
    EXPECT_EQ(fields[7], "45000.500000000000");
    EXPECT_EQ(qel::RecordPath(qel::StoredFunctionRecord(3)), "c");
}

} // namespace
