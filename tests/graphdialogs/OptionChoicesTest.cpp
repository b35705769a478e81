/*
 * Checks how the choices of the group dialog and the graph dialog are compared with the global
 * graph state and written to it, without opening a dialog. ShowFunctions or CVGraph puts the
 * globals into a known state, LoadedGroup or LoadedGraph copies them into a choices structure, the
 * test edits that copy, and the functions under test compare or store it. The state has to be set
 * before the load, which reads it. Label positions, symbol sizes and replications also have
 * working copies in globals (NewLabelX, NewLabelY, NewDataSize, NewReplication), which tests
 * change after the load. The remaining tests cover helpers for IDs, CVs and incomplete numbers.
 */
#include "graphdialogs/GraphOptions.h"
#include "graphdialogs/GroupOptions.h"

#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Puts n drawn functions with data, and graph type t, into the globals. Function arrays count from
// 1 while the ID lists count from 0, so function k has its IDs at index k - 1: function 2 gets "b"
// and "Function 2". Switches such as GraphIDsOn or QPVarData are not touched, so a test that
// depends on them sets them itself.
void ShowFunctions(int n, int t = 1)
{
    CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = n;
    GraphCharIDs.clear();
    GraphLongIDs.clear();
    for (int k = 1; k <= n; ++k) {
        TVarFunParams& f = CurrentGraphFunctions.Functions[k];
        // Selected and default model agree and differ from 2, the model a revert selects, so no
        // function starts out reverted.
        f.SelModel = f.DefModel = 3;
        f.NVFAvail = 2;
        CurrentGraphFunctions.AdjustRep[k] = 1;
        BaseDrawn[k] = BaseHasData[k] = BaseDataShown[k] = true;
        GraphCharIDs << QString(QChar('a' + k - 1));
        GraphLongIDs << QStringLiteral("Function %1").arg(k);
        // The position in force and its working copy start equal; a difference would count as a
        // moved label.
        LabelPosX[k] = NewLabelX[k] = 10.0 * k;
        LabelPosY[k] = NewLabelY[k] = 5.0 * k;
    }
    BaseDrawnCount = BaseDataCount = n;
    BaseBandCount = 0;
    GraphType = ProfileGraphType = t;
    GraphIDStyle = 4;
    QPTitle = "Title";
    GraphXLabel = "Concentration";
    // The plot runs from 0 to 100 in X and up to 50 in Y. The rows on reference lines and marks
    // below depend on these limits.
    XLow = 0;
    XMax = 100;
    YMax = 50;
}

// The group dialog's choices as it loads them from the graph state.
qel::GroupChoices LoadedGroup(int type)
{
    qel::GroupChoices c;
    c.Type = type;
    c.Description = GraphDescription;
    c.Title = QPTitle;
    c.Scheme = GraphIDStyle;
    c.CharIDs = GraphCharIDs;
    c.LongIDs = GraphLongIDs;
    c.Separator = GraphIDSeparator;
    c.StylesEnabled = true;
    c.Styles = GraphSymbolStyles;
    c.XLabel = GraphXLabel;
    for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k)
        c.Revert[k] = CurrentGraphFunctions.Functions[k].SelModel == 2;
    return c;
}

// Copies the five title flags, indexed 1 to 5 by graph type, so that later changes to the flags do
// not alter the snapshot.
qel::PerType<bool> TitleFlags()
{
    qel::PerType<bool> f;
    for (int t = 1; t <= 5; ++t)
        f[t] = qel::TypeTitleFlag(t);
    return f;
}

// A choice counts as a change when it would alter the plot, not merely when it differs from the
// stored one. That is why a new description does not count, nor a character ID while a single
// function is shown, nor surrounding blanks in a title or axis label.
TEST(GroupChoices, WhatCountsAsAChange)
{
    struct Row {
        const char* name;
        int functions;
        // 0 switches the IDs off, 1 selects character IDs and 3 long IDs.
        int kind; // ID kind of type 1, IDs on
        std::function<void(qel::GroupChoices&)> edit;
        bool changed;
    };
    const std::vector<Row> rows {
        { "nothing", 2, 1, [](qel::GroupChoices&) {}, false },
        { "description", 2, 1, [](qel::GroupChoices& c) { c.Description = "New"; }, false },
        { "character ID, two functions", 2, 1, [](qel::GroupChoices& c) { c.CharIDs[1] = "q"; }, true },
        { "character ID, one function", 1, 1, [](qel::GroupChoices& c) { c.CharIDs[0] = "q"; }, false },
        { "scheme, one function", 1, 1, [](qel::GroupChoices& c) { c.Scheme = 1; }, false },
        { "ID table separator, one function", 1, 1, [](qel::GroupChoices& c) { c.Separator = "-"; }, false },
        { "long ID, one function, long IDs", 1, 3, [](qel::GroupChoices& c) { c.LongIDs[0] = "New"; }, true },
        { "long ID of a function not drawn", 2, 3,
            [](qel::GroupChoices& c) {
                // The edit reaches into the globals as well: once function 2 is not drawn, its
                // long ID appears nowhere in the plot. ShowFunctions draws it again for the next
                // row.
                BaseDrawn[2] = false;
                c.LongIDs[1] = "New";
            },
            false },
        { "long ID with character IDs, no table", 2, 1, [](qel::GroupChoices& c) { c.LongIDs[0] = "New"; },
            false },
        { "title text with the title on", 2, 0, [](qel::GroupChoices& c) { c.Title = "Other"; }, true },
        { "title text padded", 2, 0, [](qel::GroupChoices& c) { c.Title = "  Title "; }, false },
        { "X label with blanks only added", 2, 0, [](qel::GroupChoices& c) { c.XLabel = " Concentration "; },
            false },
        { "X label", 2, 0, [](qel::GroupChoices& c) { c.XLabel = "Dose"; }, true },
        { "revert to the standard model", 2, 0, [](qel::GroupChoices& c) { c.Revert[2] = true; }, true },
        { "data style with data shown", 2, 0,
            [](qel::GroupChoices& c) {
                // Switched on after the load, for this row alone; the loop switches it off again
                // before each row. A symbol style matters only while data points are shown.
                QPVarData = true;
                c.Styles[1] = 13;
            },
            true },
        { "data style with data off", 2, 0, [](qel::GroupChoices& c) { c.Styles[1] = 13; }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The state is rebuilt for each row because some edits change globals too. The ID and
        // title switches follow separately, since ShowFunctions leaves them alone.
        ShowFunctions(row.functions);
        QPVarPlotTitle = true;
        QPVarData = false;
        GraphIDsOn[1] = row.kind > 0;
        GraphIDKind[1] = row.kind;
        GraphIDTableOn[1] = false;
        qel::GroupChoices c = LoadedGroup(1);
        row.edit(c);
        EXPECT_EQ(qel::GroupChoicesChanged(c, TitleFlags()), row.changed);
    }
}

TEST(GroupChoices, TitleFlagsFollowTheTitleForAllFiveTypes)
{
    for (int t = 1; t <= 5; ++t)
        qel::TypeTitleFlag(t) = true;
    // Blanks alone count as no title, whereas " x" switches the flags on in spite of its leading
    // blank.
    qel::SetTitleFlagsFromText("   ");
    for (int t = 1; t <= 5; ++t)
        EXPECT_FALSE(qel::TypeTitleFlag(t)) << "type " << t;
    qel::SetTitleFlagsFromText(" x");
    for (int t = 1; t <= 5; ++t)
        EXPECT_TRUE(qel::TypeTitleFlag(t)) << "type " << t;
    // The dialog compares against the flags it last wrote: a cleared title is a change.
    ShowFunctions(2);
    // Taken while the flags are still on from " x". The next line clears the live flags, so a
    // comparison with those would find an empty title and no title, hence no change; the snapshot
    // still says a title was written.
    const qel::PerType<bool> written = TitleFlags();
    qel::SetTitleFlagsFromText("");
    qel::GroupChoices c = LoadedGroup(2);
    c.Title.clear();
    EXPECT_TRUE(qel::GroupChoicesChanged(c, written));
}

TEST(GroupChoices, RevertingAModelResetsItsLabelsOnAllFiveTypes)
{
    ShowFunctions(2);
    // A default model other than 2 and other than the 3 set by ShowFunctions shows at the end that
    // unticking brings back this function's own default.
    CurrentGraphFunctions.Functions[2].DefModel = CurrentGraphFunctions.Functions[2].SelModel = 4;
    for (int t = 1; t <= 5; ++t)
        for (int k = 1; k <= 2; ++k) {
            // Positions differ by type, for example 4 and 5 for type 1 and 8 and 9 for type 5, so
            // a reset that misses a type or touches function 1 shows up.
            CurveLabelX[t][k] = 3.0 + t;
            CurveLabelY[t][k] = 4.0 + t;
        }
    qel::GroupChoices c = LoadedGroup(1);
    c.Revert[2] = true;
    qel::PerType<bool> flags;
    // Besides storing the choices, the call fills flags with the title flags as they stand after
    // the write; the dialog needs them for its next comparison.
    qel::WriteGroupChoices(c, flags);
    EXPECT_EQ(CurrentGraphFunctions.Functions[2].SelModel, 2);
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        // The label was placed for the old curve, so a change of model sets its position back to
        // -1 on each of the five types. Function 1 keeps its model and therefore its labels.
        EXPECT_EQ(CurveLabelX[t][2], -1.0);
        EXPECT_EQ(CurveLabelY[t][2], -1.0);
        EXPECT_EQ(CurveLabelX[t][1], 3.0 + t);
        EXPECT_EQ(flags[t], qel::TypeTitleFlag(t));
    }
    // Unticking gives the default model back.
    c.Revert[2] = false;
    qel::WriteGroupChoices(c, flags);
    EXPECT_EQ(CurrentGraphFunctions.Functions[2].SelModel, 4);
}

TEST(GroupChoices, SchemeIDsAndMarkers)
{
    // Scheme 1 gives numbers, 2 capital letters, 3 small letters (12 is "l") and 4 the user's own
    // IDs. Functions count from 1, so function 3 takes the third entry, and a function beyond the
    // end of the list gets an empty ID.
    const QStringList user { "x", "", "z" };
    EXPECT_EQ(qel::SchemeCharID(1, 12, user), "12");
    EXPECT_EQ(qel::SchemeCharID(2, 1, user), "A");
    EXPECT_EQ(qel::SchemeCharID(3, 12, user), "l");
    EXPECT_EQ(qel::SchemeCharID(4, 3, user), "z");
    EXPECT_EQ(qel::SchemeCharID(4, 5, user), "");
    const std::vector<std::pair<int, QString>> markers { { 1, "**" }, { 2, "" }, { 3, "***" }, { 4, "****" },
        { 6, "*" }, { 10, "*" } };
    for (const auto& [model, marker] : markers)
        EXPECT_EQ(qel::ModelMarker(model), marker) << model;
}

TEST(GroupChoices, UnstorableTextsAreRefused)
{
    ShowFunctions(2);
    qel::GroupChoices c = LoadedGroup(1);
    // An empty message means that the texts can be stored.
    EXPECT_EQ(qel::GroupTextsMessage(c), "");
    // The literal is split because "b" is a hex digit: written in one piece, \x7fb would be read
    // as a single escape.
    c.LongIDs[1] = QStringLiteral("a\x7f"
                                  "b");
    EXPECT_NE(qel::GroupTextsMessage(c), "");
    // Loaded afresh, so that the second refusal comes from the tab in the axis label and not from
    // the long ID.
    c = LoadedGroup(1);
    c.XLabel = QStringLiteral("U\tV");
    EXPECT_NE(qel::GroupTextsMessage(c), "");
}

// The CV is 100 * sqrt(V / replicates) / U. At a mean of 20, V is 4 + 0.01 * 400 = 8, which gives
// about 14.14 for one replicate and exactly 10 for two. The upper end of the function's range
// still counts as inside; a mean above it, or one of 0, gives a CV of 0.
TEST(GroupChoices, CVAtTheTestMean)
{
    ShowFunctions(1);
    TVarFunParams& f = CurrentGraphFunctions.Functions[1];
    // Comes before the fields the test needs, so that the initialisation cannot overwrite them.
    InitVarFunParams(f);
    f.SelModel = f.DefModel = 8; // V = B1 + B2 U^2
    f.NVFAvail = 1;
    f.VFAvail[1] = f.FitAvail[1] = true;
    f.VFPara[1][1] = 4;
    f.VFPara[1][2] = 0.01;
    CurrentGraphFunctions.UMin[1] = 1;
    CurrentGraphFunctions.UMax[1] = 100;
    struct Row {
        const char* name;
        double mean;
        int rAdj;
        double cv;
    };
    const std::vector<Row> rows {
        { "inside, one replicate", 20, 1, 100 * std::sqrt(4 + 0.01 * 400) / 20 },
        { "inside, two replicates", 20, 2, 100 * std::sqrt((4 + 0.01 * 400) / 2) / 20 },
        { "at the top", 100, 1, 100 * std::sqrt(4 + 100.0) / 100 },
        { "above", 101, 1, 0 },
        { "not above 0", 0, 1, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CVLineSettings.MeanValue = r.mean;
        qel::UpdateCV(1, r.rAdj);
        // The tolerance is relative for CVs above 1 and absolute below, so the rows that expect 0
        // also have a usable bound.
        EXPECT_NEAR(CVLineSettings.MeanCVs[1], r.cv, 1e-9 * std::max(1.0, r.cv));
    }
}

// The graph dialog's choices as it loads them for type t.
qel::GraphChoices LoadedGraph(int t)
{
    qel::GraphChoices c;
    c.Title = qel::TypeTitleFlag(t);
    c.Kind = GraphIDKind[t];
    // The position texts stand for function 1. A test that moves the label of another function
    // changes NewLabelX and NewLabelY directly.
    c.IDNo = 1;
    c.IDXEnabled = true;
    // X is shown in up to 8 characters and Y in up to 16, so the two positions are compared at
    // different precision.
    c.IDXText = FitNumberToWidth(8, NewLabelX[1]);
    c.IDYText = FitNumberToWidth(16, NewLabelY[1]);
    c.DataChecked = qel::TypeDataFlag(t);
    c.SizeNo = 1;
    c.DataSize = DataSymbolSize[t][1];
    c.CIChecked = qel::TypeBandFlag(t);
    c.Style = qel::TypeBandStyle(t);
    c.XTick = qel::TypeMinorXFlag(t);
    c.YTick = qel::TypeMinorYFlag(t);
    c.RefLine = QPRefLine;
    c.RefLineText = FloatToStr(QPRefLinePos);
    c.RefMarks = QPRefMarks;
    c.Mark1Text = FloatToStr(QPRef1);
    c.Mark2Text = FloatToStr(QPRef2);
    c.RefSize = QPRefMarkSize;
    c.RangeLines = QPRangeLines;
    c.Range1Text = FloatToStr(QPRange1);
    c.Range2Text = FloatToStr(QPRange2);
    c.ReplNo = 1;
    c.Repl = CurrentGraphFunctions.AdjustRep[1];
    for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k) {
        // Refills the working copies from the stored values, so a test has to change them after
        // this call or lose its change.
        NewDataSize[k] = DataSymbolSize[t][k];
        NewReplication[k] = CurrentGraphFunctions.AdjustRep[k];
    }
    return c;
}

// A CV graph (type 3) whose horizontal line at Y 20, marks at X 10 and 5 and vertical lines at X
// 30 and 60 all lie inside the plot, so that each one shows before a row edits it.
void CVGraph()
{
    ShowFunctions(2, 3);
    GraphIDsOn[3] = true;
    GraphIDKind[3] = 3;
    QPRefLine = true;
    QPRefLinePos = 20;
    QPRefMarks = true;
    QPRef1 = 10;
    QPRef2 = 5;
    QPRefMarkSize = 24;
    QPRangeLines = true;
    QPRange1 = 30;
    QPRange2 = 60;
}

TEST(GraphChoices, WhatCountsAsAChangeOnTheCVGraph)
{
    struct Row {
        const char* name;
        std::function<void(qel::GraphChoices&)> edit;
        bool changed;
    };
    const std::vector<Row> rows {
        { "nothing", [](qel::GraphChoices&) {}, false },
        { "marks given the other way round",
            [](qel::GraphChoices& c) {
                // The marks are compared as a pair without regard to order: 5 and 10 draw the same
                // as the stored 10 and 5.
                c.Mark1Text = "5";
                c.Mark2Text = "10";
            },
            false },
        { "one mark moved out of the plot", [](qel::GraphChoices& c) { c.Mark2Text = "150"; }, true },
        { "one mark moved within the plot", [](qel::GraphChoices& c) { c.Mark2Text = "7"; }, true },
        { "mark at the X maximum", [](qel::GraphChoices& c) { c.Mark2Text = "100"; }, true },
        { "mark size", [](qel::GraphChoices& c) { c.RefSize = 30; }, true },
        { "marks off", [](qel::GraphChoices& c) { c.RefMarks = false; }, true },
        { "vertical line moved to the X maximum", [](qel::GraphChoices& c) { c.Range2Text = "100"; }, true },
        { "vertical line moved beyond", [](qel::GraphChoices& c) { c.Range2Text = "300"; }, true },
        { "line position above the Y maximum", [](qel::GraphChoices& c) { c.RefLineText = "50"; }, true },
        { "line position incomplete", [](qel::GraphChoices& c) { c.RefLineText = ""; }, true },
        { "line position moved", [](qel::GraphChoices& c) { c.RefLineText = "25"; }, true },
        { "replication of function 1", [](qel::GraphChoices& c) { c.Repl = 2; }, true },
        { "replication of function 2 (working copy)", [](qel::GraphChoices&) { NewReplication[2] = 3; },
            true },
        { "replication of a function not drawn",
            [](qel::GraphChoices&) {
                // The replication differs, but the function has no curve in the plot that could
                // move.
                BaseDrawn[2] = false;
                NewReplication[2] = 3;
            },
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVGraph();
        qel::GraphChoices c = LoadedGraph(3);
        row.edit(c);
        EXPECT_EQ(qel::GraphChoicesChanged(c, 3), row.changed);
    }
}

// Compares what is visible before and after. A line or mark that shows neither before nor after
// the edit is no change, however much its number differs.
TEST(GraphChoices, LinesAndMarksThatDoNotShow)
{
    struct Row {
        const char* name;
        std::function<void()> stored;
        std::function<void(qel::GraphChoices&)> edit;
        bool changed;
    };
    const std::vector<Row> rows {
        { "line switched on above the Y range", [] { QPRefLine = false; },
            [](qel::GraphChoices& c) {
                c.RefLine = true;
                // 60 lies above the Y maximum of 50, so switching the line on draws nothing; 40 in
                // the next row does show.
                c.RefLineText = "60";
            },
            false },
        { "line switched on below the Y range", [] { QPRefLine = false; },
            [](qel::GraphChoices& c) {
                c.RefLine = true;
                c.RefLineText = "40";
            },
            true },
        { "stored vertical line at the X maximum, moved beyond", [] { QPRange2 = 100; },
            [](qel::GraphChoices& c) { c.Range2Text = "200"; }, false },
        { "marks moved while the line does not show", [] { QPRefLinePos = 70; },
            [](qel::GraphChoices& c) { c.Mark1Text = "33"; }, false },
        { "vertical lines switched on outside the plot", [] { QPRangeLines = false; },
            [](qel::GraphChoices& c) {
                c.RangeLines = true;
                // Both positions lie on the edges of the X range, 0 to 100, where a vertical line
                // is not drawn.
                c.Range1Text = "0";
                c.Range2Text = "100";
            },
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVGraph();
        // Runs before the load, so the choices start out equal to the stored state and only the
        // edit can make a difference.
        row.stored();
        qel::GraphChoices c = LoadedGraph(3);
        row.edit(c);
        EXPECT_EQ(qel::GraphChoicesChanged(c, 3), row.changed);
    }
}

// The working copy of function 2 is compared as text of the width shown. In 8 characters
// 12.3456789 and 12.3456781 look alike, so X counts as unmoved, while 12.3466 counts as moved. Y
// has 16 characters, enough to tell a step of 1e-11 but not one of 4e-15.
TEST(GraphChoices, PositionsAreComparedAndWrittenAtThePrecisionShown)
{
    struct Row {
        const char* name;
        double x, y; // the working copy; in force 12.3456789 and 12.3456789012345
        bool xWritten, yWritten;
    };
    const double x0 = 12.3456789, y0 = 12.3456789012345;
    const std::vector<Row> rows {
        { "beyond the shown characters", 12.3456781, y0 + 4e-15, false, false },
        { "within the shown characters", 12.3466, 12.3456789012445, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShowFunctions(2);
        GraphIDsOn[1] = true;
        GraphIDKind[1] = 3;
        // Ensures that the numbers really differ as doubles; an unwritten position then comes from
        // the shown precision and not from equal values.
        ASSERT_NE(row.x, x0);
        ASSERT_NE(row.y, y0);
        LabelPosX[2] = x0;
        LabelPosY[2] = y0;
        // -1 shows afterwards whether a position was written.
        CurveLabelX[1][2] = CurveLabelY[1][2] = -1.0;
        qel::GraphChoices c = LoadedGraph(1);
        NewLabelX[2] = row.x;
        NewLabelY[2] = row.y;
        EXPECT_EQ(qel::GraphChoicesChanged(c, 1), row.xWritten || row.yWritten);
        qel::WriteGraphChoices(c, 1);
        EXPECT_EQ(CurveLabelX[1][2], row.xWritten ? row.x : -1.0);
        EXPECT_EQ(CurveLabelY[1][2], row.yWritten ? row.y : -1.0);
    }
}

TEST(GraphChoices, IncompleteNumbers)
{
    // With a comma as separator, "," alone is incomplete but "." is not. A lone minus counts as
    // incomplete only when the second argument is true.
    qel::SetDecimalSeparator(QLatin1Char(','));
    const std::vector<std::tuple<QString, bool, bool>> rows { { "", false, true }, { ",", false, true },
        { "-", true, true }, { "-,", true, true }, { "-", false, false }, { "0,5", true, false },
        { ".", false, false } };
    for (const auto& [text, x, incomplete] : rows)
        EXPECT_EQ(qel::IncompleteNumber(text, x), incomplete) << text.toStdString();
    // The other tests in this process use the decimal point.
    qel::SetDecimalSeparator(QLatin1Char('.'));
}

// Two replicates instead of one divide the CV curve by sqrt(2), and the label has to follow it:
// from 10 to about 7.07. A function without a visible label, because IDs are off or its long ID is
// empty, keeps -1. Character IDs come from scheme 1 here, so the empty long ID does not matter to
// them.
TEST(GraphChoices, TrueReplicationMovesALabelledFunctionsLabel)
{
    struct Row {
        const char* name;
        int kind;
        QString longID;
        double labelY;
    };
    const std::vector<Row> rows {
        { "long ID", 3, "Ferritin", 10.0 / std::sqrt(2.0) },
        { "no long ID", 3, "", -1.0 },
        { "no IDs", 0, "Ferritin", -1.0 },
        { "character IDs", 1, "", 10.0 / std::sqrt(2.0) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVGraph();
        GraphIDStyle = 1;
        GraphLongIDs[0] = row.longID;
        // CVGraph does not reset this, so the value written by the previous row has to be cleared.
        CurveLabelY[3][1] = -1.0;
        // Set before the load, which makes the Y text from it, and equal in both copies, so the
        // label does not count as moved by the user.
        LabelPosY[1] = NewLabelY[1] = 10.0;
        qel::GraphChoices c = LoadedGraph(3);
        c.Kind = row.kind;
        NewReplication[1] = 2;
        // True here, where a replication changes; the write of type 2 settings below changes none
        // and returns false.
        EXPECT_TRUE(qel::WriteGraphChoices(c, 3));
        EXPECT_EQ(CurrentGraphFunctions.AdjustRep[1], 2);
        EXPECT_NEAR(CurveLabelY[3][1], row.labelY, 1e-12);
    }
}

TEST(GraphChoices, SettingsOfTheTypeAreWritten)
{
    ShowFunctions(2, 2);
    BaseBandCount = 1;
    // Function 2 has no points in the plot, so the size 9 asked for below must not replace its
    // stored 4.
    BaseHasData[2] = false;
    DataSymbolSize[2][2] = 4;
    qel::GraphChoices c = LoadedGraph(2);
    c.Kind = 2;
    c.Title = true;
    c.DataChecked = true;
    NewDataSize[1] = 7;
    NewDataSize[2] = 9;
    c.CIChecked = true;
    c.Style = 1;
    c.XTick = true;
    EXPECT_FALSE(qel::WriteGraphChoices(c, 2));
    EXPECT_EQ(GraphIDKind[2], 2);
    EXPECT_TRUE(GraphIDsOn[2]);
    // Kind 2 switches on the IDs and the ID table together.
    EXPECT_TRUE(GraphIDTableOn[2]);
    EXPECT_TRUE(QPSDPlotTitle);
    EXPECT_TRUE(QPSDData);
    EXPECT_EQ(DataSymbolSize[2][1], 7);
    EXPECT_EQ(DataSymbolSize[2][2], 4); // no data in the plot: kept
    EXPECT_TRUE(QPSDCI);
    EXPECT_EQ(QPSDCIStyle, 1);
    EXPECT_TRUE(QPSDMinorX);
    // The flag of the variance graph stays off: a write reaches the switches of its own type.
    EXPECT_FALSE(QPVarMinorX);
}

} // namespace
