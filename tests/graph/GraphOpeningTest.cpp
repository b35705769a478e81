/*
 * Opens graph files through qel::GetGraph and checks its result, the global graph state, and the
 * calls and messages collected by a recording host. The inputs are files written into the scratch
 * folder or stored with the test data. GetGraph takes its mode from the global GraphOpenMode and
 * turns 1 into 2 when the graph is locked. Because a graph lives in globals, the tests that write
 * a locked graph reset them before reading it back; otherwise leftover values could pass for
 * loaded ones.
 */
#include "GraphDocsSupport.h"

#include "graph/GraphFunctionFiles.h"
#include "graph/gui/GraphPainter.h"

#include <QFile>
#include <QImage>

using graphdocs::DataFileSpec;
using graphdocs::GraphDocsTest;
using graphdocs::RecordingOpenHost;
using graphdocs::RegularSets;
using graphdocs::WriteDataFile;

namespace {

// Gives either both paths or an empty list: a failed write discards everything, so a size check of
// 2 covers both files. For i = 1 and 2 the names are pool1.KXD and pool2.KXD, and the third
// argument of RegularSets is 0.1 and 0.2.
QStringList TwoDataFiles(const qeltest::ScratchFolder& folder)
{
    QStringList files;
    for (int i = 1; i <= 2; ++i) {
        DataFileSpec spec;
        spec.Sets = RegularSets(8, 3, 0.1 * i, 40);
        files << folder.file(QStringLiteral("pool%1.KXD").arg(i));
        if (!WriteDataFile(files.last(), spec))
            return {};
    }
    return files;
}

// Opens a graph file of the test data from the graph menu (mode 1) or borrowed by a new graph
// (mode 4); no failure leaves the opening.
bool OpenStoredGraph(const char* name, int mode)
{
    graphtest::ResetGraphState();
    RecordingOpenHost host;
    GraphOpenMode = mode;
    bool opened = false;
    // An exception leaves opened at false, the same value as a refused opening, but it also fails
    // the test at this point.
    EXPECT_NO_THROW(opened = qel::GetGraph(QStringLiteral(QEL_TEST_DATA "/") + QLatin1String(name), host));
    return opened;
}

} // namespace

TEST_F(GraphDocsTest, UnlockedGraphOpensFromItsDataFiles)
{
    const QStringList files = TwoDataFiles(folder);
    ASSERT_EQ(files.size(), 2);
    const QString graph = folder.file("tsh.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
    RecordingOpenHost host;
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(graph, host));
    EXPECT_TRUE(GraphDrawable);
    EXPECT_EQ(GraphFileName, graph);
    EXPECT_EQ(CurrentGraphFunctions.Count, 2);
    EXPECT_EQ(CurrentGraphFunctions.Shown, 2);
    EXPECT_FALSE(GraphUnsaved || GraphModifiedFlag);
    // The list is compared as a whole, so a missing, additional or reordered host call fails the
    // test. The drawing comes last, after the host has been told that the graph is open.
    EXPECT_EQ(host.calls,
        (QStringList {
            "UpdateOnGraphClose", "Opening tsh.KXG", "Reopen " + graph, "Opened", "DisplayGraph" }));
    EXPECT_TRUE(host.invalids.isEmpty() && host.informations.isEmpty() && host.errors.isEmpty());
}

TEST_F(GraphDocsTest, InvalidFunctionsAreReportedAndAllInvalidOffersToDelete)
{
    const QStringList files = TwoDataFiles(folder);
    const QString graph = folder.file("tsh.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
    // One usable function remains, which is enough for the opening to succeed; the lost file shows
    // up in a report and as a marked line in the graph details.
    ASSERT_TRUE(QFile::remove(files[0]));
    {
        RecordingOpenHost host;
        GraphOpenMode = 1;
        ASSERT_TRUE(qel::GetGraph(graph, host));
        ASSERT_EQ(host.invalids.size(), 1);
        EXPECT_EQ(host.invalids[0],
            QStringLiteral("One or more variance functions assigned to graph \r\r") + graph
                + QStringLiteral("\r\rare invalid."));
        EXPECT_TRUE(
            GraphDetailsLines.contains(QStringLiteral("    *** INVALID *** (could not find this file)")));
    }
    // Without a usable function the result becomes false, and the report becomes a question about
    // deleting the graph file.
    ASSERT_TRUE(QFile::remove(files[1]));
    struct Row {
        const char* name;
        bool yes;
        bool kept;
    };
    // The order of the rows matters: both open the same graph file, and the Yes row removes it
    // from disk.
    const Row rows[] = { { "No keeps the file", false, true }, { "Yes deletes it", true, false } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingOpenHost host;
        host.answerYes = r.yes;
        GraphOpenMode = 1;
        EXPECT_FALSE(qel::GetGraph(graph, host));
        ASSERT_EQ(host.deleteQuestions.size(), 1);
        EXPECT_EQ(host.deleteQuestions[0],
            QStringLiteral("All variance functions assigned to graph \r\r") + graph
                + QStringLiteral("\r\rare invalid.  Do you want to delete this graph file from disk?"));
        EXPECT_EQ(QFile::exists(graph), r.kept);
        EXPECT_FALSE(host.open);
    }
}

TEST_F(GraphDocsTest, CorruptGraphAndCancelledClose)
{
    QFile f(folder.file("bad.KXG"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TPF0 nonsense");
    f.close();
    RecordingOpenHost host;
    GraphOpenMode = 1;
    EXPECT_FALSE(qel::GetGraph(folder.file("bad.KXG"), host));
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_EQ(host.errors[0],
        QStringLiteral("Unable to open graph file\r\r") + folder.file("bad.KXG")
            + QStringLiteral("\r\rGraph corrupted?"));

    // The file that failed above now gives true, because the host has a graph open and cancels its
    // closing. The close request is the only call recorded, so the opening stopped before the
    // corrupt file could raise its error. True therefore does not prove that a new graph was
    // opened.
    RecordingOpenHost keep;
    keep.open = true;
    keep.cancelClose = true;
    EXPECT_TRUE(qel::GetGraph(folder.file("bad.KXG"), keep));
    EXPECT_EQ(keep.calls, QStringList { "VFGraphClose" });
}

TEST_F(GraphDocsTest, LockedGraphOpensFromItsStoredData)
{
    const QStringList files = TwoDataFiles(folder);
    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = files;
    GraphOpenMode = 1;
    // The contents are checked while the data files still exist and before GraphLocked is set. The
    // written graph must carry the functions itself, since the files are deleted next.
    ASSERT_TRUE(qel::CheckGraphContents());
    GraphLocked = true;
    const QString graph = folder.file("locked.KXG");
    ASSERT_TRUE(qel::WriteGraphFile(graph));
    // A copy by value, because the reset below acts on the global list it is taken from.
    const TGraphFunctionList stored = CurrentGraphFunctions;
    for (const QString& file : files)
        ASSERT_TRUE(QFile::remove(file)); // a locked graph no longer needs them

    graphtest::ResetGraphState();
    RecordingOpenHost host;
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(graph, host));
    EXPECT_EQ(GraphOpenMode, 2);
    EXPECT_TRUE(GraphLocked);
    EXPECT_TRUE(GraphDrawable);
    EXPECT_TRUE(GraphRawData);
    EXPECT_EQ(CurrentGraphFunctions.Count, 2);
    // Two functions of 8 sets each make 16.
    EXPECT_EQ(CurrentGraphFunctions.TotalSets, 16);
    EXPECT_DOUBLE_EQ(CurrentGraphFunctions.UMin[2], stored.UMin[2]);
    // The sets of all functions follow one another in a single array counted from 1. Function 1
    // takes sets 1 to 8, so set 9 is the first of function 2, and its mean is the lower end of
    // that function's range.
    EXPECT_DOUBLE_EQ(EstimationSets.SetMeans[9], stored.UMin[2]);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("DisplayGraph")));
}

TEST_F(GraphDocsTest, LockedGraphWithTooSmallARangeOpensWithoutADrawing)
{
    // A locked graph is built by hand with a U range of only 10.0 to 10.001 and with equal V
    // limits. Its data file does not exist, so the opening has to manage with the stored values.
    auto& c = CurrentGraphFunctions;
    c.Count = c.Shown = 1;
    c.Functions[1] = graphdocs::Model8(0.0004, 0.0016);
    c.UMin[1] = 10.0;
    c.UMax[1] = 10.001;
    c.VMin[1] = c.VMax[1] = 0.2;
    GraphDataType = QStringLiteral("TSH mU/L");
    GraphFunctionIDs = { QStringLiteral("/gone.KXD") };
    GraphLocked = true;
    GraphRawData = false;
    const QString graph = folder.file("narrow.KXG");
    ASSERT_TRUE(qel::WriteGraphFile(graph));
    graphtest::ResetGraphState();
    RecordingOpenHost host;
    GraphOpenMode = 1;
    // True and GraphDrawable = false go together here: the graph counts as open and the user is
    // informed, but no drawing is requested.
    ASSERT_TRUE(qel::GetGraph(graph, host));
    EXPECT_FALSE(GraphDrawable);
    EXPECT_EQ(host.informations, QStringList { qel::GraphRangeTooSmallText });
    EXPECT_TRUE(host.open);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("DisplayGraph")));
    EXPECT_FALSE(host.calls.contains(QStringLiteral("Reopen ") + graph));
}

// A graph file found by fuzzing: a locked function whose CV would be evaluated at 0 stopped the
// opening with a division by zero.
TEST_F(GraphDocsTest, LockedGraphWhoseCVRangeReachesZeroOpensWithoutADrawing)
{
    for (const int mode : { 1, 4 }) {
        SCOPED_TRACE(mode);
        // A refused opening is accepted as well; the drawable flag is checked only when the file
        // opens as a locked graph. The check that applies in both modes is the one for exceptions
        // inside OpenStoredGraph.
        if (OpenStoredGraph("CVRANGEZERO.KXG", mode) && GraphLocked) {
            EXPECT_FALSE(GraphDrawable);
        }
    }
}

// A graph file found by fuzzing: the locked function 1 stores the model-2 form 1.16e33, which
// counts as the form 1: its curve is V = B1·(U + B2)^J, and its CV-axis top follows from that.
TEST_F(GraphDocsTest, LockedGraphWithAHugeModel2FormDrawsTheFormOne)
{
    ASSERT_TRUE(OpenStoredGraph("MODEL2FORMHUGE.KXG", 1));
    ASSERT_TRUE(GraphDrawable);
    const auto& c = CurrentGraphFunctions;
    ASSERT_EQ(c.Shown, 1);
    const TVarFunParams& f = c.Functions[1];
    ASSERT_EQ(f.SelModel, 2);
    const double b1 = f.VFPara[2][1], b2 = f.VFPara[2][2], j = f.VFPara[2][3];
    // A stored replication of 0 counts as 1, which keeps the division below defined.
    const double n = std::max(1, c.AdjustRep[1]);
    const double low = FunctionMinPositiveMean[1];
    // The CV is sqrt(V / n) / U, taken at the lowest positive mean. A value above 0.8 means more
    // than 80 %, and the axis top is then expected at 100.
    ASSERT_GT(std::sqrt(b1 * std::pow(low + b2, j) / n) / low, 0.8); // above the last bound
    EXPECT_EQ(QPCVMax, 100);

    graphtest::RecordingHost window;
    qel::SetGraphWindowHost(&window);
    SetDefaultGraphTemplate(WorkingTemplate);
    ProfileGraphType = GraphType = 1;
    QImage bitmap(700, 500, QImage::Format_RGB32);
    DisplayPass = true;
    qel::DrawScreenGraph(bitmap);
    DisplayPass = false;
    qel::SetGraphWindowHost(nullptr);
    int inside = 0;
    for (int k = 1; k <= CurvePointCount; ++k) {
        if (!(CurvePY[k] > 0 && CurvePY[k] < PlotHeight))
            continue; // a point on an edge of the plot
        ++inside;
        const double expected = b1 * std::pow(CurveU[k] + b2, j);
        // The ratio is compared with 1 instead of the difference with 0, so the tolerance is
        // relative and suits small and large variances alike.
        EXPECT_NEAR(CurveV[k] / expected, 1, 1e-12) << "at U = " << CurveU[k];
    }
    // Without this count the test would also pass if the loop had skipped every point.
    EXPECT_GT(inside, 10);
}
