/*
 * Takes snapshots of the global graph options, changes one thing, and checks two separate answers:
 * whether the change would show in the drawing, and whether the options differ from the snapshot
 * at all. Group snapshots are compared for a given profile type, graph snapshots for the current
 * one. The table tests follow one path: set up, snapshot, change, compare, restore, compare again.
 * The set-up has to be complete before the snapshot, or its own assignments would count as
 * changes.
 */
#include "graph/GraphOptionSnapshots.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// n shown functions, all drawn with data, on the profile type t.
void ShowFunctions(int n, int t = 1)
{
    // The arrays count functions from 1, but the string lists count from 0. For k = 1 the
    // character ID is 'a' + 0 = "a" and lands at index 0, so a row that edits GraphCharIDs[0]
    // edits function 1.
    CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = n;
    GraphCharIDs.clear();
    GraphLongIDs.clear();
    for (int k = 1; k <= n; ++k) {
        CurrentGraphFunctions.Functions[k].SelModel = CurrentGraphFunctions.Functions[k].DefModel = 3;
        CurrentGraphFunctions.Functions[k].NVFAvail = 2;
        CurrentGraphFunctions.AdjustRep[k] = 1;
        BaseDrawn[k] = BaseHasData[k] = BaseDataShown[k] = true;
        GraphCharIDs << QString(QChar('a' + k - 1));
        GraphLongIDs << QStringLiteral("Function %1").arg(k);
    }
    BaseDrawnCount = BaseDataCount = n;
    GraphType = ProfileGraphType = t;
    GraphIDStyle = 4;
    // The rows on marks and lines depend on this range: a position of 150 in X or 60 in Y lies
    // outside the plot.
    XMax = 100;
    YMax = 50;
}

// One change with the two answers expected for it. In the rows a visible change always differs as
// well, while a change can differ without being visible, such as a new title text while the title
// is off.
struct GroupRow {
    const char* name;
    int drawn; // functions drawn
    int type; // the type on show
    std::function<void()> change;
    bool visible;
    bool differs;
};

TEST(GroupSnapshot, ChangesThatShowAndChangesThatDoNot)
{
    // Many rows come in pairs that make the same change under different conditions, so that the
    // condition alone decides visibility. The X label row adds only a trailing blank, which counts
    // neither as visible nor as a difference.
    const std::vector<GroupRow> rows {
        { "description only", 2, 1, [] { GraphDescription = "Other"; }, false, true },
        { "title text with the title on", 2, 1,
            [] {
                QPVarPlotTitle = true;
                QPTitle = "New";
            },
            true, true },
        { "title text with the title off", 2, 1, [] { QPTitle = "New"; }, false, true },
        { "character ID of a drawn function, two drawn", 2, 1,
            [] {
                GraphIDsOn[1] = true;
                GraphIDKind[1] = 1;
                GraphCharIDs[0] = "z";
            },
            true, true },
        { "character ID with one function drawn", 1, 1,
            [] {
                // With a single curve there is nothing to tell apart by character, so the new ID
                // is stored but does not show. A long ID, kind 3 below, shows even for one
                // function.
                GraphIDsOn[1] = true;
                GraphIDKind[1] = 1;
                GraphCharIDs[0] = "z";
            },
            false, true },
        { "character scheme with one function drawn", 1, 1,
            [] {
                GraphIDsOn[1] = true;
                GraphIDKind[1] = 1;
                GraphIDStyle = 2;
            },
            false, true },
        { "long ID with one function drawn and long IDs shown", 1, 1,
            [] {
                GraphIDsOn[1] = true;
                GraphIDKind[1] = 3;
                GraphLongIDs[0] = "Renamed";
            },
            true, true },
        { "separator with the character table shown", 2, 1,
            [] {
                GraphIDsOn[1] = true;
                GraphIDKind[1] = 1;
                // The separator shows only while the table is on; the next row makes the same
                // change without it.
                GraphIDTableOn[1] = true;
                GraphIDSeparator = " - ";
            },
            true, true },
        { "separator without the table", 2, 1,
            [] {
                GraphIDsOn[1] = true;
                GraphIDKind[1] = 1;
                GraphIDSeparator = " - ";
            },
            false, true },
        { "symbol style with data shown", 2, 1,
            [] {
                QPVarData = true;
                GraphSymbolStyles[2] = 9;
            },
            true, true },
        { "symbol style with data off", 2, 1, [] { GraphSymbolStyles[2] = 9; }, false, true },
        { "label position of the type shown", 2, 2, [] { CurveLabelX[2][1] = 7; }, true, true },
        { "label position of another type", 2, 2, [] { CurveLabelX[3][1] = 7; }, false, true },
        { "X label markup only", 2, 1, [] { GraphXLabel = GraphXLabel + " "; }, false, false },
        { "selected model", 2, 1, [] { CurrentGraphFunctions.Functions[2].SelModel = 2; }, true, true },
        { "title text on the inset plot", 2, 6,
            [] {
                // The title flag is on, yet type 6 shows no title, so the new text only counts as
                // a difference.
                QPVarPlotTitle = true;
                QPTitle = "New";
            },
            false, true },
        { "CV read-out only", 2, 3, [] { CVLineSettings.CVValue = 12; }, false, false },
    };
    for (const GroupRow& row : rows) {
        SCOPED_TRACE(row.name);
        ShowFunctions(2);
        // Two functions stay listed in every row. A row with one drawn function clears only the
        // second flag, and the count is set to match the flags.
        BaseDrawn[2] = row.drawn >= 2;
        BaseDrawnCount = row.drawn;
        GraphDescription = "Assay";
        QPTitle = "Title";
        GraphXLabel = "Concentration";
        for (int t = 1; t <= 5; ++t) {
            GraphIDsOn[t] = GraphIDTableOn[t] = false;
            qel::TypeTitleFlag(t) = qel::TypeDataFlag(t) = false;
        }
        // These two flags are set after the loop has cleared them and before the snapshot is
        // taken, so in their rows the text or the style is the only thing that changes. Comparing
        // with std::string compares the characters and not the pointers.
        QPVarPlotTitle = row.name == std::string("title text with the title on");
        QPVarData = row.name == std::string("symbol style with data shown");
        const qel::GroupSnapshot s = qel::TakeGroupSnapshot();
        row.change();
        EXPECT_EQ(qel::GroupVisiblyChanged(s, row.type), row.visible);
        EXPECT_EQ(qel::GroupSnapshotDiffers(s), row.differs);
        qel::RestoreGroupSnapshot(s);
        EXPECT_FALSE(qel::GroupSnapshotDiffers(s));
        EXPECT_FALSE(qel::GroupVisiblyChanged(s, row.type));
        EXPECT_EQ(GraphDescription, "Assay");
        // The CV read-out is left out of both comparisons but is still restored: its row sets 12,
        // neither answer becomes true, and the value is 0 again here.
        EXPECT_EQ(CVLineSettings.CVValue, 0);
    }
}

TEST(GroupSnapshot, SingleDataComparesTheFirstStyleOnly)
{
    ShowFunctions(3);
    // With SingleData on and Mono off only style 1 counts, so the change to style 3 goes
    // unnoticed. Once Mono is on, style 3 counts too: it still holds 11 although style 1 has been
    // put back. It drops out again when function 3 no longer shows data.
    WorkingTemplate.SingleData = true;
    WorkingTemplate.Mono = false;
    const qel::GroupSnapshot s = qel::TakeGroupSnapshot();
    GraphSymbolStyles[3] = 11;
    EXPECT_FALSE(qel::SymbolStylesChanged(s));
    GraphSymbolStyles[1] = 11;
    EXPECT_TRUE(qel::SymbolStylesChanged(s));
    WorkingTemplate.Mono = true;
    GraphSymbolStyles[1] = s.SymbolStyles[1];
    EXPECT_TRUE(qel::SymbolStylesChanged(s));
    BaseDataShown[3] = false;
    EXPECT_FALSE(qel::SymbolStylesChanged(s));
}

TEST(GroupSnapshot, RestoreWritesIDsBackPositionByPosition)
{
    ShowFunctions(3);
    GraphCharIDs << "x"; // an entry beyond the shown functions is not part of it
    const qel::GroupSnapshot s = qel::TakeGroupSnapshot();
    // Both lists are now shorter than the three shown functions, so the restore has to lengthen
    // them and not merely overwrite entries.
    GraphCharIDs = QStringList { "p" };
    GraphLongIDs.clear();
    qel::RestoreGroupSnapshot(s);
    EXPECT_EQ(GraphCharIDs, (QStringList { "a", "b", "c" }));
    EXPECT_EQ(GraphLongIDs, (QStringList { "Function 1", "Function 2", "Function 3" }));
}

// Like GroupRow, but two functions are drawn in the set-up of every row, and the type is the
// current one instead of an argument of the comparison.
struct GraphRow {
    const char* name;
    int type;
    std::function<void()> change;
    bool visible;
    bool differs;
};

TEST(GraphSnapshot, ChangesThatShowAndChangesThatDoNot)
{
    const std::vector<GraphRow> rows {
        { "nothing", 1, [] {}, false, false },
        { "title flag", 1, [] { QPVarPlotTitle = !QPVarPlotTitle; }, true, true },
        { "ID kind", 1, [] { GraphIDKind[1] = 1; }, true, true },
        { "label moved by the dialog, long IDs", 1,
            [] {
                // The label of function 1 starts at X = 10. The new and the current position move
                // together here, and the move counts although both agree.
                NewLabelX[1] = 3;
                LabelPosX[1] = 3;
            },
            true, true },
        { "label of a function not drawn", 1,
            [] {
                // Function 2 is hidden after the snapshot. Neither that nor the new position of
                // its label counts as a change.
                BaseDrawn[2] = false;
                NewLabelX[2] = 3;
            },
            false, false },
        { "symbol size with data on", 1, [] { DataSymbolSize[1][2] = 9; }, true, true },
        { "symbol size of a function without data", 1,
            [] {
                BaseHasData[2] = false;
                DataSymbolSize[1][2] = 9;
            },
            false, true },
        { "band style with bands off", 1, [] { QPVarCIStyle = 1 - QPVarCIStyle; }, false, true },
        { "minor Y ticks", 2, [] { QPSDMinorY = !QPSDMinorY; }, true, true },
        { "reference line moved above the Y range", 3, [] { QPRefLinePos = 60; }, true, true },
        { "reference line moved within the Y range", 3, [] { QPRefLinePos = 30; }, true, true },
        { "marks swapped", 3,
            [] {
                // The marks go from 5 and 10 to 10 and 5. The same two places are marked, so the
                // drawing stays the same although both options differ.
                QPRef1 = 10;
                QPRef2 = 5;
            },
            false, true },
        { "one mark moved out of the plot", 3, [] { QPRef2 = 150; }, true, true },
        { "mark size with marks shown", 3, [] { QPRefMarkSize = 30; }, true, true },
        { "vertical line moved to XMax", 3, [] { QPRange2 = 100; }, true, true },
        { "replication", 3, [] { CurrentGraphFunctions.AdjustRep[2] = 2; }, true, true },
        { "CV read-out only", 3, [] { CVLineSettings.MeanValue = 7; }, false, false },
    };
    for (const GraphRow& row : rows) {
        SCOPED_TRACE(row.name);
        ShowFunctions(2, row.type);
        GraphIDsOn[row.type] = true;
        GraphIDKind[row.type] = 3;
        qel::TypeDataFlag(row.type) = true;
        qel::TypeBandFlag(row.type) = false;
        QPRefLine = true;
        // All lines and marks start inside the plot, so a row can move one out of it. The
        // reference line at 20 disappears when set to 60, above YMax = 50, and the range line at
        // 40 disappears when set to XMax = 100.
        QPRefLinePos = 20;
        QPRefMarks = true;
        QPRef1 = 5;
        QPRef2 = 10;
        QPRefMarkSize = 24;
        QPRangeLines = true;
        QPRange1 = 20;
        QPRange2 = 40;
        for (int k = 1; k <= 2; ++k) {
            LabelPosX[k] = NewLabelX[k] = 10.0 * k;
            LabelPosY[k] = NewLabelY[k] = 5.0 * k;
        }
        const qel::GraphSnapshot s = qel::TakeGraphSnapshot();
        row.change();
        EXPECT_EQ(qel::GraphVisiblyChanged(s), row.visible);
        EXPECT_EQ(qel::GraphSnapshotDiffers(s), row.differs);
        qel::RestoreGraphSnapshot(s);
        // The label positions are put back here from the drawn positions in the snapshot, so the
        // comparisons below do not depend on the restore doing it.
        NewLabelX = LabelPosX = s.DrawnLabelX;
        NewLabelY = LabelPosY = s.DrawnLabelY;
        EXPECT_FALSE(qel::GraphVisiblyChanged(s));
        EXPECT_FALSE(qel::GraphSnapshotDiffers(s));
        EXPECT_EQ(CVLineSettings.MeanValue, 0);
    }
}

TEST(GraphSnapshot, VisibleMarks)
{
    struct Row {
        const char* name;
        double a, b;
        bool highIncluded;
        QList<double> shown;
    };
    // The range is 0 to 100. Its lower end is excluded, and its upper end counts only when
    // highIncluded is set, as for marks but not for lines. Values that remain keep the order in
    // which they were passed.
    const std::vector<Row> rows {
        { "mark at the X maximum", 100, 50, true, { 100, 50 } },
        { "line at the X maximum", 100, 50, false, { 50 } },
        { "at 0", 0, 50, true, { 50 } },
        { "beyond", 120, -3, true, {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::VisibleMarks(true, r.a, r.b, 0, 100, r.highIncluded), r.shown);
        EXPECT_TRUE(qel::VisibleMarks(false, r.a, r.b, 0, 100, r.highIncluded).isEmpty());
    }
    // The order is ignored, but the values and their number have to agree.
    EXPECT_TRUE(qel::SameVisibleMarks({ 5, 10 }, { 10, 5 }));
    EXPECT_FALSE(qel::SameVisibleMarks({ 5, 10 }, { 10, 6 }));
    EXPECT_FALSE(qel::SameVisibleMarks({ 5 }, { 10, 5 }));
}

} // namespace
