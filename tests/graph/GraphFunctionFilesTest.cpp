/*
 * Tests the path from data files on disk to the functions of a graph: checking a graph's file
 * list, reading sets and stored estimates, reporting on the result and scanning folders for graph
 * files. Most tests write small files, set the global graph fields by hand and run
 * CheckGraphContents, which tags unusable files, drops them and closes up the remaining functions.
 * Others fill a grid in memory and call a reader directly. Much of the table data sits on either
 * side of the limit of 100000 raw sets, beyond which GraphRawData is expected to be off.
 */
#include "GraphDocsSupport.h"

#include "datafiles/FileState.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <new>
#include <stdexcept>

using graphdocs::DataFileSpec;
using graphdocs::GraphDocsTest;
using graphdocs::RegularSets;
using graphdocs::WriteDataFile;

namespace {

// Reduces a check line to its four-character tag, so a test can compare the verdicts without
// spelling out the paths behind them.
QStringList TagsOf(const QStringList& lines)
{
    QStringList tags;
    for (const QString& l : lines)
        tags << (qel::HasFileCheckTag(l) ? l.left(4) : QStringLiteral("ok"));
    return tags;
}

// An SD file of n sets (N 5, mean rising, SD 10 %).
DataFileSpec SDSpec(int n)
{
    DataFileSpec s;
    s.Type = gtSD;
    for (int k = 0; k < n; ++k) {
        // Steps of 0.01 survive the four decimals written, so the means stay distinct; the first
        // is 1.0, which later checks of UMin use.
        const double u = 1.0 + k * 0.01;
        s.Sets.push_back({ QStringLiteral("5"), qel::FormatFixed(u, 4), qel::FormatFixed(0.1 * u, 4) });
    }
    return s;
}

} // namespace

TEST_F(GraphDocsTest, EveryKindOfUnusableFileGetsItsTag)
{
    const QString good1 = folder.file("a.KXD"), good2 = folder.file("b.KXD");
    // The defaults describe a usable file; each variant below changes one property of this copy,
    // so its tag can be traced to that property.
    DataFileSpec spec;
    spec.Sets = RegularSets(8, 3, 0.1, 40);
    ASSERT_TRUE(WriteDataFile(good1, spec));
    ASSERT_TRUE(WriteDataFile(good2, spec));
    DataFileSpec reg = spec;
    reg.Type = gtReg;
    ASSERT_TRUE(WriteDataFile(folder.file("r.KXR"), reg));
    DataFileSpec notEstimated = spec;
    notEstimated.Estimated = false;
    ASSERT_TRUE(WriteDataFile(folder.file("v.KXD"), notEstimated));
    DataFileSpec other = spec;
    other.DataType = QStringLiteral("Ferritin");
    ASSERT_TRUE(WriteDataFile(folder.file("d.KXD"), other));
    QFile junk(folder.file("c.KXD"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a data file");
    junk.close();
    // A folder with a data file's name exists but cannot be read as a file, so it expects the same
    // tag as the junk file and not that of a missing one.
    QDir().mkpath(folder.file("folder.KXD"));

    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = { folder.file("moved.KXD"), good1, folder.file("c.KXD"), folder.file("r.KXR"),
        folder.file("v.KXD"), folder.file("d.KXD"), folder.file("folder.KXD"), good2 };
    GraphOpenMode = 1;
    // Succeeds even though six of the eight entries are refused, because two usable files remain.
    ASSERT_TRUE(qel::CheckGraphContents());
    EXPECT_EQ(TagsOf(GraphCheckLines),
        (QStringList { "~~~M", "ok", "~~~C", "~~~R", "~~~V", "~~~D", "~~~C", "ok" }));
    // The refused entries are gone and the two good ones keep their order; 2 files of 8 sets give
    // the 16 below.
    EXPECT_EQ(GraphFunctionIDs, (QStringList { good1, good2 }));
    EXPECT_EQ(CurrentGraphFunctions.Count, 2);
    EXPECT_EQ(CurrentGraphFunctions.Shown, 2);
    EXPECT_EQ(CurrentGraphFunctions.TotalSets, 16);
    EXPECT_TRUE(GraphRawData);
    // GraphCheckSets is indexed from 1 and GraphCheckHeaders from 0, both by the position in the
    // list before anything was dropped. Sets [4] is therefore r.KXR, and header [5] is d.KXD.
    EXPECT_EQ(GraphCheckSets[1], 0);
    EXPECT_EQ(GraphCheckSets[2], 8);
    EXPECT_EQ(GraphCheckSets[4], 8); // a regression file is described
    EXPECT_EQ(GraphCheckHeaders[0], QString());
    EXPECT_EQ(GraphCheckHeaders[5], QStringLiteral("Precision pools"));

    // Builds the report from the check results left by the call above, so it has to come after it.
    qel::MakeDiagDetails(false);
    EXPECT_TRUE(GraphDetailsLines.contains(QStringLiteral("    *** INVALID *** (could not find this file)")));
    EXPECT_TRUE(GraphDetailsLines.contains(QStringLiteral(" 1. File: ") + folder.file("moved.KXD")));
    EXPECT_TRUE(GraphDetailsLines.contains(
        QStringLiteral("    *** INVALID *** (file Data Type differs from graph)")));
    // The regression file's 8 sets are recorded in GraphCheckSets but are not part of this total,
    // which covers the two accepted files.
    EXPECT_EQ(GraphDetailsLines.last(), QStringLiteral("    Total Valid Sets:  16"));
}

TEST_F(GraphDocsTest, LeftOutFunctionsTakeTheirSettingsAlong)
{
    QStringList files;
    for (int i = 1; i <= 3; ++i) {
        DataFileSpec spec;
        // Files of 7, 8 and 9 sets, so a set count alone tells which file ended up where.
        spec.Sets = RegularSets(6 + i, 3, 0.1, 40);
        files << folder.file(QStringLiteral("f%1.KXD").arg(i));
        ASSERT_TRUE(WriteDataFile(files.last(), spec));
    }
    // The first file goes missing, so the two others each have to move up one position together
    // with their settings.
    ASSERT_TRUE(QFile::remove(files[0]));
    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = files;
    GraphLongIDs = { "first", "second", "third" };
    auto& c = CurrentGraphFunctions;
    // Replications and symbol sizes stored with the graph, by position.
    c.AdjustRep[1] = 2;
    c.AdjustRep[2] = 3;
    c.AdjustRep[3] = 4;
    for (int i = 1; i <= 3; ++i)
        DataSymbolSize[3][i] = i;
    GraphOpenMode = 1;
    LoadedGraphFunctions.TotalSets = 17; // the default size did not change
    ASSERT_TRUE(qel::CheckGraphContents());
    EXPECT_EQ(GraphLongIDs, (QStringList { "second", "third" }));
    // The 3 that was stored for position 2 now belongs to position 1. Had the settings stayed in
    // place, 2 would be found here.
    EXPECT_EQ(c.AdjustRep[1], 3);
    EXPECT_EQ(c.AdjustRep[2], 4);
    EXPECT_EQ(DataSymbolSize[3][1], 2);
    EXPECT_EQ(DataSymbolSize[3][2], 3);
    EXPECT_EQ(c.FunctionSets[1], 8);
    EXPECT_EQ(c.FunctionSets[2], 9);
    // The raw sets of the two files follow one another.
    EXPECT_EQ(c.TotalSets, 17);
    EXPECT_EQ(EstimationSets.NSets, 17);
}

TEST_F(GraphDocsTest, AMovedFileResetsTheLabelsOfTheOthers)
{
    QStringList files;
    for (int i = 1; i <= 2; ++i) {
        DataFileSpec spec;
        spec.Sets = RegularSets(6, 3, 0.1, 40);
        files << folder.file(QStringLiteral("g%1.KXD").arg(i));
        ASSERT_TRUE(WriteDataFile(files.last(), spec));
    }
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("g.KXG"), files));
    ASSERT_TRUE(QFile::rename(files[0], folder.file("elsewhere.KXD")));
    GraphOpenMode = 1;
    // Reading fills the Loaded values; the lines below copy type and file list into the current
    // graph, which is what CheckGraphContents works on.
    qel::ReadGraphFile(folder.file("g.KXG"));
    GraphDataType = LoadedGraphDataType;
    GraphFunctionIDs = LoadedGraphFiles;
    // Marks the labels of the file that survives. It moves to position 1, and -1.0 is expected
    // there instead of a carried 0.5.
    for (int t = 1; t <= 5; ++t)
        CurveLabelY[t][2] = 0.5;
    // Set by hand to show that the manual axis choice is dropped together with the label
    // positions.
    ManualX = true;
    ASSERT_TRUE(qel::CheckGraphContents());
    EXPECT_TRUE(GraphCheckLines[0].startsWith(QStringLiteral("~~~M")));
    EXPECT_EQ(GraphFunctionIDs, QStringList { files[1] });
    EXPECT_DOUBLE_EQ(CurveLabelY[1][1], -1.0);
    EXPECT_FALSE(ManualX);
    EXPECT_FALSE(GraphFunctionsRemoved); // consumed by the parameters
}

TEST_F(GraphDocsTest, RawDataIsKeptUpToOneHundredThousandSets)
{
    struct Row {
        const char* name;
        // Number of sets in the large file; the small file adds one more, giving totals of 100000
        // and 100001.
        int big;
        bool raw;
    };
    const Row rows[] = { { "100000 sets", 99999, true }, { "100001 sets", 100000, false } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one test, so what the previous row read has to be cleared by hand.
        graphtest::ResetGraphState();
        const QString big = folder.file(QStringLiteral("big%1.KXS").arg(r.big));
        const QString small = folder.file("small.KXS");
        ASSERT_TRUE(WriteDataFile(big, SDSpec(r.big)));
        ASSERT_TRUE(WriteDataFile(small, SDSpec(1)));
        GraphDataType = QStringLiteral("TSH mU/L");
        GraphFunctionIDs = { big, small };
        GraphOpenMode = 1;
        ASSERT_TRUE(qel::CheckGraphContents());
        EXPECT_EQ(GraphRawData, r.raw);
        // Once raw data is given up the total is 0, while FunctionSets still reports the number of
        // sets in each file.
        EXPECT_EQ(CurrentGraphFunctions.TotalSets, r.raw ? 100000 : 0);
        EXPECT_EQ(CurrentGraphFunctions.FunctionSets[1], r.big);
        // The stored range stands in for the sets.
        EXPECT_DOUBLE_EQ(CurrentGraphFunctions.UMin[1], 1.0);
    }
}

TEST_F(GraphDocsTest, ReadersComputeEachSetsMeanAndVariance)
{
    struct Row {
        const char* name;
        std::vector<QString> cells;
        double mean, variance;
    };
    // Equal values get the variance of their last written decimal: 0.0833 / 10^(2d).
    const Row rows[] = {
        { "three replicates", { "1", "2", "4" }, 7.0 / 3, (1 + 4 + 16 - 49.0 / 3) / 2 },
        { "empty cells skipped", { "2", "", "4" }, 3.0, 2.0 },
        { "equal, one decimal", { "1.5", "1.5", "1.5" }, 1.5, 0.000833 },
        { "equal, no decimals", { "7", "7" }, 7.0, 0.0833 },
        { "equal, trailing zero dropped", { "2.50", "2.5" }, 2.5, 0.000833 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        graphtest::ResetGraphState();
        DataFileSpec spec;
        // A grid with a single set, so the smallest mean and variance of the range must equal
        // those of the set itself.
        spec.Sets = { r.cells };
        TQELDataGrid g;
        graphdocs::FillGrid(g, spec);
        // Receives the smallest and largest mean and variance that the reader met.
        qel::SetRange range;
        ASSERT_TRUE(qel::ReadDataFromFile(g, 1, range));
        ASSERT_EQ(EstimationSets.NSets, 1);
        EXPECT_NEAR(EstimationSets.SetMeans[1], r.mean, 1e-12);
        // For 1, 2, 4 the sum is 7 and the sum of squares 21, giving (21 - 49 / 3) / 2 = 2.3333.
        // For 1.5 written with one decimal it is 0.0833 / 100 = 0.000833.
        EXPECT_NEAR(EstimationSets.SetVars[1], r.variance, 1e-12);
        EXPECT_DOUBLE_EQ(range.UMin, EstimationSets.SetMeans[1]);
        EXPECT_DOUBLE_EQ(range.VMin, EstimationSets.SetVars[1]);
    }
}

TEST_F(GraphDocsTest, NegativeValuesGiveTheirOwnSmallestVariance)
{
    // Cells -1000 and -10: the largest cell is -10, the set's variance 2 x 495^2 / 1.
    DataFileSpec spec;
    spec.Sets = { { "-1000", "-10" } };
    // Set to the largest cell, so it is negative here. A reader must not take it as a starting
    // value for the smallest variance, which is positive.
    spec.MaxNumeric = -10;
    TQELDataGrid g;
    graphdocs::FillGrid(g, spec);
    // The mean is -505 and both cells lie 495 away from it, which gives 490050.
    const double variance = (495.0 * 495.0 + 495.0 * 495.0) / (2 - 1);
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "untrusted range" : "raw data");
        qel::SetRange range;
        if (legacy) {
            // The legacy reader skips sets whose values sum to 0 or less.
            DataFileSpec positive = spec;
            // The same distance between the cells with positive values: the mean is 505 and the
            // deviations are again 495, so both readers are held to one variance.
            positive.Sets = { { "1000", "10" } };
            positive.MaxNumeric = 1000;
            graphdocs::FillGrid(g, positive);
            // Lowered after filling, so the stored maximum lies below the larger cell, 1000.
            g.MaxNumeric = 10;
            EXPECT_TRUE(qel::ReadDataFrom20BugFile(g, 1, range));
        } else {
            EXPECT_TRUE(qel::ReadDataFromFile(g, 1, range));
        }
        ASSERT_EQ(EstimationSets.NSets, 1);
        EXPECT_DOUBLE_EQ(EstimationSets.SetVars[1], variance);
        EXPECT_DOUBLE_EQ(range.VMin, variance);
        EXPECT_DOUBLE_EQ(range.VMax, variance);
    }
}

TEST_F(GraphDocsTest, SDSetWithoutItsNIsSkipped)
{
    DataFileSpec spec;
    spec.Type = gtSD;
    // The middle set has a mean and an SD but no N. FillGrid leaves it out of NValidSets, and the
    // reader has to do the same.
    spec.Sets = { { "5", "1.0", "0.1" }, { "", "2.0", "0.2" }, { "5", "3.0", "0.3" } };
    TQELDataGrid g;
    graphdocs::FillGrid(g, spec);
    ASSERT_EQ(g.NValidSets, 2);
    qel::SetRange range;
    EXPECT_TRUE(qel::ReadDataFromFile(g, 1, range));
    ASSERT_EQ(EstimationSets.NSets, 2);
    // The third column lands at index 2, because stored sets close up over the skipped one. Its
    // variance is the SD squared, 0.3 * 0.3 = 0.09.
    EXPECT_DOUBLE_EQ(EstimationSets.SetMeans[2], 3.0);
    EXPECT_NEAR(EstimationSets.SetVars[2], 0.09, 1e-15);
    EXPECT_DOUBLE_EQ(range.UMax, 3.0);

    // A count that disagrees with the file's valid sets fails the read.
    g.NValidSets = 3;
    EXPECT_FALSE(qel::ReadDataFromFile(g, 1, range));
}

TEST_F(GraphDocsTest, ReadersNeverStoreBeyondTheSetArrays)
{
    // One set more than the arrays are expected to take: the read has to fail with NSets at
    // MaxSets, not one past it.
    DataFileSpec spec = SDSpec(100001);
    TQELDataGrid g;
    graphdocs::FillGrid(g, spec);
    qel::SetRange range;
    EXPECT_FALSE(qel::ReadDataFrom20BugFile(g, 1, range));
    EXPECT_EQ(EstimationSets.NSets, TEstimationSets::MaxSets);
    // Sets of earlier functions count towards the limit too: with 99999 present, two more would
    // make 100001, although the file itself is tiny.
    CurrentGraphFunctions.TotalSets = 99999;
    DataFileSpec two = SDSpec(2);
    graphdocs::FillGrid(g, two);
    EXPECT_FALSE(qel::ReadDataFromFile(g, 1, range));
}

TEST_F(GraphDocsTest, OlderLayoutEstimates)
{
    TQELDataGrid g;
    // A flat array in the older layout. The expectations below show where its entries go: [2] to
    // VFPara[2][3], [9] to VFPara[1][1] and [3] to Covar[4].
    g.GVFPara[0] = 0.01;
    g.GVFPara[1] = 0.02;
    g.GVFPara[2] = 1.5;
    g.GVFPara[3] = 0.001; // Covar[4]
    g.GVFPara[9] = 0.5;
    g.GIDelta = 0;
    // A precondition of the table: with these parameters no hook is found near the end of the
    // range 1 to 100, so the rows can differ by the line flags and the kept model alone.
    ASSERT_FALSE(HookNearRangeEnd(0, 0.01, 0.02, 1.0, 100.0));
    struct Row {
        const char* name;
        bool line, lineAvail;
        // SelModel before the call. With 0 the reader chooses; with 2 the choice stays, even where
        // the default becomes 1.
        int kept;
        int sel, def, avail;
    };
    const Row rows[] = {
        { "line chosen but not offered", true, false, 0, 2, 2, 1 },
        { "line chosen and offered", true, true, 0, 1, 1, 2 },
        { "no line", false, false, 0, 2, 2, 1 },
        { "a model chosen before stays", false, true, 2, 2, 1, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g.QPLine = r.line;
        g.QPLineAvail = r.lineAvail;
        // A fresh structure per row, since the reader looks at the SelModel it is given.
        TVarFunParams f;
        f.SelModel = r.kept;
        ASSERT_TRUE(qel::ReadStoredEstimate(g, 1.0, 100.0, f));
        EXPECT_EQ(f.SelModel, r.sel);
        EXPECT_EQ(f.DefModel, r.def);
        EXPECT_EQ(f.NVFAvail, r.avail);
        EXPECT_DOUBLE_EQ(f.VFPara[2][3], 1.5);
        EXPECT_DOUBLE_EQ(f.VFPara[1][1], 0.5);
        EXPECT_DOUBLE_EQ(f.Covar[4], 0.001);
        EXPECT_TRUE(f.CIAvail[2]);
    }
}

TEST_F(GraphDocsTest, ADamagedEstimateBlockFailsTheRead)
{
    DataFileSpec good, bad;
    // Both files have the same sound sets, so the tag can come only from the estimate block.
    good.Sets = bad.Sets = RegularSets(6, 3, 0.1, 40);
    bad.DamagedBlock = true; // DefModel 5
    ASSERT_TRUE(WriteDataFile(folder.file("good.KXD"), good));
    ASSERT_TRUE(WriteDataFile(folder.file("bad.KXD"), bad));
    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = { folder.file("bad.KXD"), folder.file("good.KXD") };
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::CheckGraphContents());
    EXPECT_EQ(TagsOf(GraphCheckLines), (QStringList { "~~~C", "ok" }));
    EXPECT_EQ(GraphCheckSets[1], 0);
    // The good file was second in the list and now holds position 1, with its own model and
    // nothing left over from the failed read.
    EXPECT_EQ(CurrentGraphFunctions.Functions[1].SelModel, 8);
}

TEST_F(GraphDocsTest, NewGraphAdoptsItsDataFilesSettings)
{
    DataFileSpec spec;
    spec.Sets = RegularSets(6, 3, 0.1, 40);
    spec.CVLabel = QStringLiteral("TSH run 1");
    ASSERT_TRUE(WriteDataFile(folder.file("one.KXD"), spec));
    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = { folder.file("one.KXD") };
    // The tests that check an existing list use mode 1. In this mode the settings stored in the
    // data file replace those of the program.
    GraphOpenMode = 3;
    // A leftover from earlier work. The file was written without a title, so an empty one is
    // expected afterwards, while its CV label becomes the long ID.
    QPTitle = QStringLiteral("old title");
    ASSERT_TRUE(qel::CheckGraphContents());
    EXPECT_EQ(QPTitle, QString());
    EXPECT_EQ(GraphLongIDs, QStringList { QStringLiteral("TSH run 1") });
    EXPECT_EQ(GraphIDKind[2], 3);
}

TEST_F(GraphDocsTest, ReportCountsAndNumbersItsEntries)
{
    GraphCheckLines.clear();
    // Ten entries, so the numbering reaches two digits and the padding of the single digits can be
    // checked: 9 is written with a leading blank.
    for (int i = 1; i <= 10; ++i)
        GraphCheckLines << QStringLiteral("/d/f%1.KXD").arg(i);
    GraphCheckHeaders = QStringList(10, QStringLiteral("H"));
    struct Row {
        const char* name;
        int perFunction;
        bool note;
    };
    const Row rows[] = { { "sum exactly 100000", 10000, false }, { "sum 100010", 10001, true } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Fills slot 0 too, which must not be counted: ten functions of 10000 give exactly 100000
        // and no note, ten of 10001 give 100010 and the note.
        GraphCheckSets.fill(r.perFunction);
        qel::MakeDiagDetails(false);
        EXPECT_EQ(
            GraphDetailsLines.last().endsWith(QStringLiteral(" (data plotting is suppressed)")), r.note);
        EXPECT_TRUE(GraphDetailsLines.contains(QStringLiteral(" 9. File: /d/f9.KXD")));
        EXPECT_TRUE(GraphDetailsLines.contains(QStringLiteral("10. File: /d/f10.KXD")));
    }
    GraphCheckLines = QStringList { QStringLiteral("/d/a.KXD") };
    // Clears the counts left by the loop, so the single entry alone makes up the total.
    GraphCheckSets.fill(0);
    GraphCheckSets[1] = 100001;
    qel::MakeDiagDetails(true);
    EXPECT_EQ(GraphDetailsLines.last(),
        QStringLiteral("    Total Valid Sets:  100001 (data plotting is suppressed)"));
}

TEST_F(GraphDocsTest, ScanSkipsDotFoldersAndSortsByPath)
{
    // Only a leading dot hides a folder: with.dot is expected in the result, while .hidden is left
    // out along with the folder inside it.
    const QStringList folders { "b", "a/deep", ".hidden", ".hidden/inner", "with.dot" };
    for (const QString& f : folders)
        ASSERT_TRUE(QDir().mkpath(folder.file(f)));
    // One name has a small-letter extension and must be found as well. The list is not in path
    // order, so the sorting shows in the result.
    const QStringList graphs { "b/one.KXG", "a/deep/two.kxg", ".hidden/three.KXG", ".hidden/inner/four.KXG",
        "with.dot/five.KXG", "zero.KXG" };
    // The data type ends in the first character of the path, so the list of types later tells
    // which folders were visited.
    for (const QString& g : graphs)
        ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file(g), {}, QStringLiteral("Type ") + g.left(1)));
    // A link to a folder is not followed, and a path holding the record separator is left out.
    qeltest::ScratchFolder outside;
    // A graph in a second folder, reachable from the scanned one only through the link made below.
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(outside.file("linked.KXG"), {}, QStringLiteral("Linked")));
    ASSERT_TRUE(QFile::link(outside.path(), folder.file("link")));
    // This character is the record separator; inside a path it would split the record in the wrong
    // place.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("odd") + QChar(0x7F))));
    ASSERT_TRUE(
        graphdocs::WriteUnlockedGraph(folder.file(QStringLiteral("odd") + QChar(0x7F) + "/x.KXG"), {}));
    QStringList types;
    qel::GetGraphFileDetails(2, folder.path(), types);
    QStringList paths;
    // Takes the first field of each record and cuts off the scanned folder, so the expected paths
    // do not depend on where the scratch folder lies.
    for (const QString& rec : GraphFileDetails)
        paths << rec.section(qel::RecordSeparator, 0, 0).mid(folder.path().size());
    EXPECT_EQ(paths, (QStringList { "a/deep/two.kxg", "b/one.KXG", "with.dot/five.KXG", "zero.KXG" }));
    // Entry 1 after sorting is b/one.KXG.
    const QStringList fields = GraphFileDetails[1].split(qel::RecordSeparator);
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields[3], QStringLiteral("Unlocked"));
    EXPECT_EQ(fields[4], QStringLiteral("0"));

    // This mode fills the list of data types. Type . is missing from it, as the hidden folders
    // were not visited.
    qel::GetGraphFileDetails(1, folder.path(), types);
    EXPECT_EQ(types, (QStringList { "Type a", "Type b", "Type w", "Type z" }));
    // Both flags have to be off again after a scan, or a later full read of a graph would stop
    // early.
    EXPECT_FALSE(GraphHeaderOnly || GraphNotesOnly);
}

TEST_F(GraphDocsTest, GraphFileValidity)
{
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("g.KXG"), {}, QStringLiteral("Cortisol")));
    // Identical contents under another extension, so the refusal below is due to the name alone.
    ASSERT_TRUE(QFile::copy(folder.file("g.KXG"), folder.file("g.KXD")));
    QString dt, desc;
    EXPECT_TRUE(qel::VFGraphValid(folder.file("g.KXG"), dt, desc));
    EXPECT_EQ(dt, QStringLiteral("Cortisol"));
    EXPECT_EQ(desc, QStringLiteral("Test graph"));
    EXPECT_FALSE(qel::VFGraphValid(folder.file("g.KXD"), dt, desc));
    // A refusal also empties the data type, so the Cortisol of the successful call before does not
    // linger.
    EXPECT_TRUE(dt.isEmpty());
    EXPECT_FALSE(qel::VFGraphValid(folder.file("missing.KXG"), dt, desc));
    // A graph file that reads well but names no data type is refused too.
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("e.KXG"), {}, QString()));
    EXPECT_FALSE(qel::VFGraphValid(folder.file("e.KXG"), dt, desc));
}

TEST_F(GraphDocsTest, AnUntrustworthyStoredRangeReadsEveryFileAgain)
{
    DataFileSpec big;
    // 100000 sets here and 2 in the small file exceed the limit by two, so the raw data is dropped
    // and the stored ranges would normally be used.
    big.Sets = RegularSets(100000, 2, 0.5, 50);
    DataFileSpec small;
    // The set means are 1.5 and -2. The stored maximum of -10 is lower than both, which a true
    // maximum cannot be, so the stored range is not relied on.
    small.Sets = { { "1", "2" }, { "-5", "1" } };
    small.MaxNumeric = -10; // below its stored smallest mean
    ASSERT_TRUE(WriteDataFile(folder.file("big.KXD"), big));
    ASSERT_TRUE(WriteDataFile(folder.file("small.KXD"), small));
    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = { folder.file("big.KXD"), folder.file("small.KXD") };
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::CheckGraphContents());
    EXPECT_FALSE(GraphRawData);
    // The set whose values sum below zero is left out, so the small file's count disagrees.
    EXPECT_EQ(TagsOf(GraphCheckLines), (QStringList { "ok", "~~~C" }));
    // The large file is read again as well and keeps its full count; the trouble with the small
    // one does not cost it its place.
    EXPECT_EQ(CurrentGraphFunctions.FunctionSets[1], 100000);
    // Its smallest mean is near 0.5014, not exactly 0.5, because the two replicates lie at u - sd
    // and u + 1.1 sd.
    EXPECT_NEAR(CurrentGraphFunctions.UMin[1], 0.5, 0.1);
}

TEST_F(GraphDocsTest, OnlyBadNumbersAndTooManySetsRefuseAFunctionsSets)
{
    // A bad number or an arithmetic failure makes the file unusable (the read refuses); anything
    // else is no fault of the file and goes on to the command that read it.
    struct Row {
        const char* name;
        std::exception_ptr failure;
        bool refused;
    };
    const Row rows[] = {
        { "bad number", std::make_exception_ptr(qel::EConvertError("1,2.3")), true },
        { "arithmetic", std::make_exception_ptr(EMathError("overflow")), true },
        { "too many sets", std::make_exception_ptr(std::length_error("too many sets")), true },
        { "injected", nullptr, false },
        { "memory", std::make_exception_ptr(std::bad_alloc()), false },
        { "logic", std::make_exception_ptr(std::logic_error("index")), false },
    };
    DataFileSpec spec;
    spec.Sets = RegularSets(4, 3, 0.05, 10);
    TQELDataGrid g;
    graphdocs::FillGrid(g, spec);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        graphtest::ResetGraphState();
        // A row without an exception of its own uses the shorter call, which leaves the choice of
        // failure to the failure point.
        if (r.failure) {
            qel::FailNextAt(QStringLiteral("function sets"), r.failure);
        } else {
            qel::FailNextAt(QStringLiteral("function sets"));
        }
        qel::SetRange range;
        // Starts as true, so a false afterwards can come only from the reader's own return value.
        bool read = true;
        bool passed = false;
        try {
            read = qel::ReadDataFromFile(g, 1, range);
        } catch (...) {
            passed = true;
        }
        qel::FailNextAt(QString());
        // The two outcomes exclude each other: a refused read returns false without throwing, and
        // a failure that is not the file's fault has to reach the caller.
        EXPECT_EQ(passed, !r.refused);
        if (r.refused) {
            EXPECT_FALSE(read);
        }
    }
    // Unarmed, the same file reads.
    qel::SetRange range;
    EXPECT_TRUE(qel::ReadDataFromFile(g, 1, range));
}
