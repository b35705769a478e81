/*
 * Checks the helpers that caption, measure, count and rename data documents, without a window.
 * Grids are built in memory, by hand or through SetupNewDocument, and results come back as return
 * values, output arguments or counters stored in the grid. The paths are made up, and the question
 * whether a file exists is passed in as a function.
 */
#include "datafiles/DataFiles.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <gtest/gtest.h>

namespace {

// The pairs are column, then row. The same text goes into each cell, since these tests depend on
// which cells are filled and not on their values.
void Fill(TQELDataGrid& g, std::initializer_list<std::pair<int, int>> cells)
{
    for (auto [c, r] : cells)
        g.SetCells(c, r, QStringLiteral("1"));
}

} // namespace

TEST(DataFiles, CaptionsByTypeAndOrientation)
{
    TQELDataGrid g;
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetMaxActiveCells(600000);
    // Both counts include the index line, so 12 by 6 means 11 by 5 cells. Transposing leaves the
    // counts alone and only changes which of them is read as sets.
    g.SetColCount(12);
    g.SetRowCount(6);
    g.FileName = QStringLiteral("/lab/A.KXD");
    EXPECT_EQ(qel::DataCaption(g), QStringLiteral("A.KXD  (11 Sets x 5 Replicates)"));
    g.SetTransposed(true);
    EXPECT_EQ(qel::DataCaption(g), QStringLiteral("A.KXD  (5 Sets x 11 Replicates)"));
    g.GridType = gtSD;
    EXPECT_EQ(qel::DataCaption(g), QStringLiteral("A.KXD  (5 Sets)"));
    g.SetTransposed(false);
    EXPECT_EQ(qel::DataCaption(g), QStringLiteral("A.KXD  (11 Sets)"));
    g.GridType = gtReg;
    EXPECT_EQ(qel::DataCaption(g), QStringLiteral("A.KXD  (5 X, Y Pairs)"));
    g.SetTransposed(true);
    EXPECT_EQ(qel::DataCaption(g), QStringLiteral("A.KXD  (11 X, Y Pairs)"));
    g.FileName.clear();
    EXPECT_TRUE(qel::DataCaption(g).isEmpty());
}

TEST(DataFiles, MinimumGridSize)
{
    // Starting at -1 makes an output that is not written fail the first comparison.
    int sets = -1, repls = -1;
    {
        TQELDataGrid g; // regression, three pairs, not transposed
        qel::SetupNewDocument(g, QStringLiteral("NewReg"));
        // The last row in use decides, even though none of the three pairs is complete.
        Fill(g, { { 1, 1 }, { 2, 2 }, { 1, 3 } });
        qel::MinimumGridSize(g, sets, repls);
        EXPECT_EQ(sets, 3);
        EXPECT_EQ(repls, 2);
    }
    {
        TQELDataGrid g; // two sets of five replicates
        qel::SetupNewDocument(g, QStringLiteral("NewData"));
        // The highest filled column and row give 2 and 5; the gaps between do not matter.
        Fill(g, { { 1, 1 }, { 1, 2 }, { 2, 5 }, { 2, 3 } });
        qel::MinimumGridSize(g, sets, repls);
        EXPECT_EQ(sets, 2);
        EXPECT_EQ(repls, 5);
        g.SetTransposed(true); // the same cells read as five sets of two
        qel::MinimumGridSize(g, sets, repls);
        EXPECT_EQ(sets, 5);
        EXPECT_EQ(repls, 2);
    }
    {
        TQELDataGrid g;
        qel::SetupNewDocument(g, QStringLiteral("NewSD"));
        // An empty SD grid has no sets but still needs its three lines for N, mean and SD.
        qel::MinimumGridSize(g, sets, repls);
        EXPECT_EQ(sets, 0);
        EXPECT_EQ(repls, 3);
    }
}

TEST(DataFiles, FileContentCounts)
{
    TQELDataGrid d;
    qel::SetupNewDocument(d, QStringLiteral("NewData"));
    // Columns 1 and 4 hold 3 and 2 values, giving 2 valid sets with 5 observations. The single
    // value in column 2 makes an invalid set, and empty columns count as neither.
    Fill(d, { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 2, 4 }, { 4, 1 }, { 4, 9 } });
    int steps = 0;
    qel::CountFileContents(d, [&](int incr) {
        // Integer division: 100 / 24 is 4, plus 1 makes 5 for each of the 100 cells.
        EXPECT_EQ(incr, 10 * 10 / 24 + 1);
        ++steps;
    });
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(d.NValidSets, 2);
    EXPECT_EQ(d.NValidObs, 5);
    EXPECT_EQ(d.NInvalidSets, 1);
    EXPECT_EQ(d.NInvalidObs, 1);

    TQELDataGrid s;
    qel::SetupNewDocument(s, QStringLiteral("NewSD"));
    // For SD data the observations come from N, here 6. Set 2 has no SD, so it is invalid, and its
    // N of 5 is not counted.
    s.SetCells(1, 1, QStringLiteral("6"));
    s.SetCells(1, 2, QStringLiteral("10.5"));
    s.SetCells(1, 3, QStringLiteral("0.4"));
    s.SetCells(2, 1, QStringLiteral("5"));
    s.SetCells(2, 2, QStringLiteral("20"));
    qel::CountFileContents(s);
    EXPECT_EQ(s.NValidSets, 1);
    EXPECT_EQ(s.NValidObs, 6);
    EXPECT_EQ(s.NInvalidSets, 1);
    EXPECT_EQ(s.NInvalidObs, 0);

    TQELDataGrid r;
    qel::SetupNewDocument(r, QStringLiteral("NewReg"));
    // Row 1 is a full pair; rows 2 and 7 have one half each and are invalid.
    Fill(r, { { 1, 1 }, { 2, 1 }, { 1, 2 }, { 2, 7 } });
    qel::CountFileContents(r);
    EXPECT_EQ(r.NValidSets, 1);
    EXPECT_EQ(r.NInvalidSets, 2);
    EXPECT_EQ(r.NValidObs, 0);
}

TEST(DataFiles, HeaderRecord)
{
    TQELDataGrid g;
    g.GridType = gtReg;
    g.DataType = QStringLiteral("Method comparison");
    g.DataHeader = QStringLiteral("Two analysers");
    g.NValidSets = 40;
    g.NValidObs = 0;
    g.CreationDate = 45000.5;
    g.LastModDate = 45001.25;
    const QStringList f = qel::SplitFields(qel::DataFileHeaderRecord(QStringLiteral("/lab/C.KXR"), g));
    // The seventh field matches observations less sets, 0 - 40, and so is negative for regression.
    // Dates are written as day numbers with twelve decimals.
    EXPECT_EQ(f,
        (QStringList { "/lab/C.KXR", "Method comparison", "Two analysers", "Regression", "40", "0", "-40",
            "45000.500000000000", "45001.250000000000" }));
}

TEST(DataFiles, OpenLayoutPutsTheIndexTextsBack)
{
    TQELDataGrid g;
    qel::SetupNewDocument(g, QStringLiteral("NewSD"));
    // Turned after the setup, so the index texts must now appear along row 0.
    g.SetTransposed(true);
    qel::ApplyOpenLayout(g);
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("N"));
    EXPECT_EQ(g.Cells(3, 0), QStringLiteral("SD"));
    EXPECT_EQ(g.MinActiveCols(), 3);
    EXPECT_EQ(g.MinActiveRows(), 4);
    EXPECT_EQ(g.MaxActiveCells(), 300000);
}

TEST(DataFiles, ExtensionHelpers)
{
    EXPECT_EQ(qel::UpperFileExtension(QStringLiteral("/a.b/file.kxd")), QStringLiteral(".KXD"));
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(qel::UpperFileExtension(QStringLiteral("/a.b/file")), QString());
    EXPECT_EQ(qel::WithExtension(QStringLiteral("/a.b/file.txt"), ".KXS"), QStringLiteral("/a.b/file.KXS"));
    EXPECT_EQ(qel::WithExtension(QStringLiteral("/a.b/file"), ".KXS"), QStringLiteral("/a.b/file.KXS"));
    TQELDataGrid g;
    g.GridType = gtReg;
    g.FileName = QStringLiteral("/x/pairs.dat");
    // The function answers whether the new name is taken; false gives the short message.
    EXPECT_EQ(qel::CorrectOpenedExtension(g, [](const QString&) { return false; }),
        QStringLiteral(
            "This file is a Regression file and has therefore been renamed to have a .KXR extension."));
    EXPECT_EQ(g.FileName, QStringLiteral("/x/pairs.KXR"));
    EXPECT_EQ(g.OldFileName, g.FileName);
    g.FileName = QStringLiteral("/x/pairs.kxr");
    // Case does not matter in the comparison, so nothing is renamed and the missing function is
    // not needed.
    EXPECT_TRUE(qel::CorrectOpenedExtension(g, {}).isEmpty());
}
