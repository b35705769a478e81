/*
 * Tests how a graph is written to its stream and read back: the values of a new graph, the exact
 * bytes, round trips, two older layouts, and the refusal of damaged input. The graph lives in
 * global variables, so a test typically fills them with SetUpGraph, writes, resets them and reads.
 * A read puts the header, file lists and notes into the Loaded variables and the settings straight
 * into the current ones; function records become current only for a locked graph. AdoptLoaded
 * bridges that gap so the graph can be written again, and StateFingerprint shows whether a refused
 * read changed anything.
 */
#include "GraphTestSupport.h"

#include "platform/AtomicFile.h"

#include "common/TestSupport.h"
#include <gtest/gtest.h>

#include <QFile>

#include <random>

using graphtest::Bytes;

namespace {

// The state is reset on both sides of a test because it is global: a test that stops halfway must
// not hand its graph to the next one, whatever fixture that uses.
class VFGraphTest : public ::testing::Test {
protected:
    void SetUp() override { graphtest::ResetGraphState(); }
    void TearDown() override { graphtest::ResetGraphState(); }
};

// The Graph list of a new, unlocked graph with no functions, value by value.
Bytes EmptyGraphList()
{
    // The values carry no names, so their order alone tells the reader what each one is. The
    // leading 1 opens the list and the 0 at the end closes it; a wrong count in any run shifts
    // everything after it.
    Bytes e;
    e.raw({ 1 }).str("Untitled.KXG").str("").str("").flt(0).flt(0).integer(200).integer(0);
    e.boolean(false).boolean(true).integer(0).integer(0).integer(0); // 10-15, no notes
    // The default symbol styles are not a plain count: the first four places hold 3, 4, 1, 2.
    for (int s : { 3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12 })
        e.integer(s);
    e.boolean(true).boolean(false).str("").boolean(true).boolean(false).boolean(true).boolean(true);
    // The runs of zeros are the axis sets. Four X sets of eight entries make 32, three linear Y
    // sets of six make 12 + 6, two log Y sets of eight make 16, and four blow-up Y sets of six
    // make 24. Linear Y sets leave out the two start entries.
    e.str(":  ").str("").ints(32, 0).bools(5, false).ints(12, 0).ints(6, 0).ints(16, 0).ints(24, 0);
    e.boolean(true).boolean(true).boolean(false).boolean(true).boolean(true); // data per type
    e.boolean(false).boolean(false).boolean(true).boolean(false).boolean(false); // bands
    e.integer(1).integer(1).integer(0).integer(1).integer(1);
    e.bools(15, false).bools(5, true).integer(1).ints(5, 1).bools(5, false);
    // Table positions, five X and then five Y, twice over. An X of -1000000 with a Y of -1 stands
    // for a table not yet placed.
    for (int a = 0; a < 2; ++a)
        e.flts(5, -1000000.0).flts(5, -1.0);
    e.integer(-1).boolean(false).flt(0).boolean(false).flt(0).flt(0).integer(30);
    e.boolean(false).flt(0).flt(0).boolean(false);
    e.integer(32).integer(50).flt(-1001.0).flt(-1001.0).ints(3, 0);
    for (int k = 0; k < 5; ++k)
        e.str("0");
    // These zeros and the five texts before them have no counterpart in the version 100 list
    // further down.
    e.ints(5, 0).flts(5, 0.0).bools(5, false).raw({ 0 });
    return e;
}

// Wraps the lists as a component stream: the signature, the class name, an empty component name,
// then the properties Graph and Data. Without a data list the name Data is still written, with no
// value after it. The two closing zeros end the properties and the child components.
Bytes Header(const QByteArray& list, bool withDataList, const QByteArray& data = {})
{
    Bytes e;
    e.b.append("TPF0", 4);
    e.shortStr("TVFGraph").raw({ 0 }).shortStr("Graph");
    e.b.append(list);
    e.shortStr("Data");
    if (withDataList)
        e.b.append(data);
    e.raw({ 0, 0 });
    return e;
}

// Builds a function whose values depend on k, so that records swapped or shifted between functions
// cannot compare equal. The choices must pass the reader's limits: SelModel runs through 1 to 4 (k
// = 4 gives 1), and NVFAvail stays at 2 because 3 is refused.
TVarFunParams SampleFunction(int k)
{
    TVarFunParams f;
    InitVarFunParams(f);
    f.SelModel = 1 + k % 4;
    f.DefModel = 2;
    f.NVFAvail = 2;
    f.Hook = k % 2 == 0;
    f.OfferLine = k % 3 == 0;
    f.Subdivision = k == 1;
    for (int s = 1; s <= 5; ++s) {
        f.FitAvail[s] = (s + k) % 2 == 0;
        f.CIAvail[s] = s <= 2;
        f.VFAvail[s] = s != 5;
        // Sevenths have no finite binary or decimal form, so a value stored with less than full
        // double precision would come back different.
        for (int c = 1; c <= 5; ++c)
            f.VFPara[s][c] = 0.001 * k + s * 1.5 + c / 7.0;
    }
    for (int c = 1; c <= 35; ++c)
        f.Covar[c] = c * 0.01 + k;
    return f;
}

// A graph of n functions with every setting away from its default.
void SetUpGraph(int n, bool locked, bool raw, int setsEach = 50)
{
    GraphFileName = QStringLiteral("/data/graphs/Glucose.KXG");
    GraphDataType = QStringLiteral("Glucose mmol/L");
    GraphDescription = QString::fromUtf8("Präzision über zwölf Läufe");
    GraphCreated = 45000.25;
    GraphModified = 45001.75;
    GraphLocked = locked;
    GraphRawData = raw;
    auto& c = CurrentGraphFunctions;
    c.Count = n;
    // One less than Count where there is more than one function (12 gives 11, 1 gives 1), so a
    // reader that mixes up the two numbers is caught.
    c.Shown = n > 0 ? n - (n > 1 ? 1 : 0) : 0;
    GraphFunctionIDs.clear();
    GraphFunctionHeaders.clear();
    GraphCharIDs.clear();
    GraphLongIDs.clear();
    int p = 0;
    for (int i = 1; i <= n; ++i) {
        c.Functions[i] = SampleFunction(i);
        // Every function gets its own number of sets, and p adds them up: two functions with the
        // default 50 have 51 + 52 = 103.
        c.FunctionSets[i] = setsEach + i;
        p += c.FunctionSets[i];
        c.AdjustRep[i] = i % 3 + 1;
        c.DataCreated[i] = 44000 + i;
        c.DataModified[i] = 44100 + i;
        c.DataDF[i] = 100.5 + i;
        c.UMin[i] = 0.1 * i;
        c.UMax[i] = 100.0 * i;
        c.VMin[i] = 0.001 * i;
        c.VMax[i] = 50.0 * i;
        GraphFunctionIDs.append(QStringLiteral("/data/run%1.KXD").arg(i));
        GraphFunctionHeaders.append(QStringLiteral("Run %1 header").arg(i));
        GraphCharIDs.append(QString(QChar('A' + i)));
        GraphLongIDs.append(QStringLiteral("Lot %1 (@ df)").arg(i));
        for (int t = 1; t <= 5; ++t) {
            // Sizes from 0 to 7 lie inside the range a read keeps unchanged, -1 to 12.
            DataSymbolSize[t][i] = (i + t) % 8;
            CurveLabelX[t][i] = i * 10.0 + t;
            CurveLabelY[t][i] = i * 0.5 + t;
        }
    }
    c.TotalSets = raw ? p : 0;
    c.BlowUpSets = p / 2;
    c.AllUMin = 0.1;
    c.AllUMax = 100.0 * n;
    c.AllVMin = 0.001;
    c.AllVMax = 50.0 * n;
    // The pairs are counted from 1, so index 0 stays unused and the last pair sits at index p.
    // They are filled for a locked graph with raw data, the one case whose Data list carries them.
    if (locked && raw) {
        EstimationSets.Resize(p);
        for (int k = 1; k <= p; ++k) {
            EstimationSets.SetMeans[static_cast<std::size_t>(k)] = k * 1.25;
            EstimationSets.SetVars[static_cast<std::size_t>(k)] = k * 0.125 + 1e-9;
        }
    }
    // An ordinary note, an empty one and one of 300 characters, which is past the 255 that fit the
    // short string form.
    GraphNotes = QStringList { QStringLiteral("First line"), QString(), QString(300, QLatin1Char('x')) };
    for (int i = 1; i <= 12; ++i)
        GraphSymbolStyles[i] = 13 - i;
    QPLinear = false;
    QPUserPrefs = true;
    QPTitle = QStringLiteral("Precision profile");
    BlowUpLinear = false;
    ManualX = true;
    QPVarLinear = false;
    QPSDLinear = false;
    GraphIDSeparator = QStringLiteral(" - ");
    GraphXLabel = QStringLiteral("Concentration @Umg/L");
    XManualLin = { 0, 0, 5, 2, 1, 4, 3, 0 };
    XManualLog = { 1, -1, 4, 0, 0, 10, 4, 1 };
    BUXLin = { 0, 0, 4, 5, 0, 5, 2, 0 };
    BUXLog = { 1, 0, 2, 0, 0, 10, 3, 0 };
    VarYManualLin = { 0, 1, 5, 2, -1, 4, 4, 1 };
    SDYManualLin = { 0, 1, 6, 5, -2, 5, 5, 2 };
    CVYManual = { 0, 1, 4, 5, 0, 5, 2, 0 };
    VarYManualLog = { 1, -3, 6, 0, 0, 10, 6, 3 };
    SDYManualLog = { 1, -2, 4, 0, 0, 10, 5, 2 };
    BUVarYManualLinX = { 0, 1, 4, 25, 0, 5, 3, 0 };
    BUSDYManualLinX = { 0, 1, 5, 1, 0, 2, 1, 0 };
    BUVarYManualLogX = { 0, 1, 8, 1, 3, 2, 4, 0 };
    BUSDYManualLogX = { 0, 1, 3, 2, -1, 4, 3, 1 };
    ManualYVar = ManualYCV = ManualYBUSD = true;
    QPVarData = false;
    BUSDData = false;
    QPCVCI = false;
    BUVarCI = true;
    QPVarCIStyle = 0;
    BUSDCIStyle = 3;
    QPSDMinorX = BUVarMinorY = QPCVPlotTitle = true;
    GraphIDsOn[2] = false;
    GraphIDStyle = 4;
    GraphIDKind = { { 0, 1, 2, 3, 1 } };
    GraphIDTableOn[3] = true;
    IDTableX[3][2] = 12.5;
    IDTableY[3][2] = 7.25;
    QPCVMax = 20;
    QPRefLine = true;
    QPRefLinePos = 5.5;
    QPRefMarks = true;
    QPRef1 = 3.25;
    QPRef2 = 80.0;
    // This size and the inset sizes below must lie in the ranges a read accepts, such as 16 to 40
    // here and 45 to 65 for the inset, or the round trip would give back another value.
    QPRefMarkSize = 24;
    QPRangeLines = true;
    QPRange1 = 1.5;
    QPRange2 = 150.0;
    UserXY = true;
    QPInset = 13;
    QPInsetSize = 60;
    QPInsetX = 2.5;
    QPInsetY = 0.75;
    QPInsetTickSize = 8;
    QPInsetAxisSize = 9;
    QPInsetLabelSize = 10;
}

// What the graph document does after a read: the loaded header and functions become current.
void AdoptLoaded()
{
    // Needed before a graph just read can be written again, since the writer works from the
    // current variables and not from the Loaded ones.
    GraphFileName = LoadedGraphFileName;
    GraphDataType = LoadedGraphDataType;
    GraphDescription = LoadedGraphDescription;
    GraphCreated = LoadedGraphCreated;
    GraphModified = LoadedGraphModified;
    GraphLocked = LoadedGraphLocked;
    GraphRawData = LoadedGraphRawData;
    GraphFunctionIDs = LoadedGraphFiles;
    GraphFunctionHeaders = LoadedGraphHeaders;
    GraphNotes = LoadedGraphNotes;
    auto& c = CurrentGraphFunctions;
    const auto& l = LoadedGraphFunctions;
    c.Count = l.Count;
    c.TotalSets = l.TotalSets;
    c.BlowUpSets = l.BlowUpSets;
    c.FunctionSets = l.FunctionSets;
    // An unlocked read leaves the current records alone, so the parts of a function that the Graph
    // list stores are copied over here. A locked read has already filled the current records from
    // the Data list, and copying would gain nothing.
    if (!LoadedGraphLocked)
        for (int i = 1; i <= l.Count; ++i) {
            c.Functions[i].SelModel = l.Functions[i].SelModel;
            c.Functions[i].VFPara = l.Functions[i].VFPara;
            c.UMin[i] = l.UMin[i];
            c.UMax[i] = l.UMax[i];
        }
}

// Everything a read may change, as one comparable text of bytes.
QByteArray StateFingerprint()
{
    // Writes the state twice: once as it stands, and once as a locked graph, because the function
    // records enter the stream only then. Raw data is switched off for the second pass, since the
    // pairs are added one by one further down. Both flags are put back, so taking a fingerprint
    // changes nothing.
    const bool locked = GraphLocked;
    QByteArray all = qel::WriteGraphStream();
    GraphLocked = true;
    const bool raw = GraphRawData;
    GraphRawData = false;
    all += qel::WriteGraphStream();
    GraphLocked = locked;
    GraphRawData = raw;
    // The separator keeps the borders between entries visible: without it the lists ab, c and a,
    // bc would give the same text.
    for (const QStringList* list : { &LoadedGraphFiles, &LoadedGraphHeaders, &LoadedGraphNotes })
        all += list->join(QChar(0x7F)).toUtf8();
    all += (LoadedGraphFileName + LoadedGraphDataType + LoadedGraphDescription).toUtf8();
    all += QByteArray::number(LoadedGraphVersion) + QByteArray::number(LoadedGraphCreated, 'g', 17);
    all += QByteArray::number(LoadedGraphLocked) + QByteArray::number(LoadedGraphRawData);
    // Enters only as equal to the default or not, with two of its counts added below; that shows a
    // change as long as the fingerprint starts from a default list.
    all += QByteArray::number(static_cast<int>(LoadedGraphFunctions == TGraphFunctionList {}));
    all += QByteArray::number(LoadedGraphFunctions.Count)
        + QByteArray::number(LoadedGraphFunctions.TotalSets);
    for (std::size_t k = 0; k < EstimationSets.SetMeans.size(); ++k)
        all += QByteArray::number(EstimationSets.SetMeans[k]) + QByteArray::number(EstimationSets.SetVars[k]);
    all += QByteArray::number(FileUserXY) + QByteArray::number(GraphHeaderRead)
        + QByteArray::number(GraphNotesRead);
    return all;
}

} // namespace

TEST_F(VFGraphTest, InitializeVFGraphSetsTheNewGraphValues)
{
    // Starts from a graph with settings far from the defaults, so a setting that InitializeVFGraph
    // skips keeps a visibly wrong value.
    SetUpGraph(3, true, true);
    // SetUpGraph does not touch this flag, so it is raised here to prove that it gets cleared.
    FileUserXY = true;
    // Kept for the last row: a new graph resets the settings and lists but leaves the function
    // records in place.
    const TGraphFunctionList current = CurrentGraphFunctions;
    TVFGraph::InitializeVFGraph();
    struct Row {
        const char* name;
        bool ok;
    };
    // The conditions are worked out here, all at once, and the loop only reports them under their
    // names, so one wrong value does not hide the others.
    const Row rows[] = {
        { "GraphFileName", GraphFileName == "Untitled.KXG" && LoadedGraphFileName == "Untitled.KXG" },
        { "header empty", GraphDataType.isEmpty() && GraphDescription.isEmpty() && GraphCreated == 0 },
        { "versions", GraphFileVersion == 200 && LoadedGraphVersion == 200 },
        { "lists cleared", GraphFunctionIDs.isEmpty() && GraphNotes.isEmpty() && LoadedGraphFiles.isEmpty() },
        { "unlocked with raw data",
            !GraphLocked && GraphRawData && !LoadedGraphLocked && LoadedGraphRawData },
        { "symbol styles from the option", GraphSymbolStyles[1] == 3 && GraphSymbolStyles[3] == 1 },
        { "GraphIDSeparator", GraphIDSeparator == ":  " },
        { "axes",
            QPLinear && BlowUpLinear && !ManualX && QPVarLinear && QPSDLinear && XManualLog == AxisScale {} },
        { "band styles 1 1 0 1 1",
            QPVarCIStyle == 1 && QPSDCIStyle == 1 && QPCVCIStyle == 0 && BUVarCIStyle == 1
                && BUSDCIStyle == 1 },
        { "QPCVMax", QPCVMax == -1 },
        { "QPRefMarkSize", QPRefMarkSize == 30 },
        { "QPInset", QPInset == 32 && QPInsetSize == 50 },
        { "QPInsetX/Y", QPInsetX == -1001.0 && QPInsetY == -1001.0 },
        { "sizes -1", DataSymbolSize[1][1] == -1 && DataSymbolSize[5][12] == -1 },
        { "labels -1.0", CurveLabelX[3][7] == -1.0 && CurveLabelY[5][12] == -1.0 },
        { "tables not placed", IDTableX[3][2] == -1000000.0 && IDTableY[3][2] == -1.0 },
        { "IDs",
            GraphIDsOn[2] && GraphIDKind[1] == 1 && GraphIDKind[5] == 1 && !GraphIDTableOn[3]
                && GraphIDStyle == 1 },
        { "minor ticks and titles off", !QPSDMinorX && !BUVarMinorY && !QPCVPlotTitle },
        { "show data from the options", QPVarData && QPSDData && !QPCVData && BUVarData && BUSDData },
        { "bands from the options", !QPVarCI && !QPSDCI && QPCVCI && !BUVarCI && !BUSDCI },
        { "reference settings",
            !QPRefLine && QPRefLinePos == 0 && !QPRefMarks && !QPRangeLines && QPRange2 == 0 },
        { "UserXY and FileUserXY cleared", !UserXY && !FileUserXY },
        { "inset sizes 0", QPInsetTickSize == 0 && QPInsetAxisSize == 0 && QPInsetLabelSize == 0 },
        { "CurrentGraphFunctions untouched", CurrentGraphFunctions == current },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.ok);
    }
}

TEST_F(VFGraphTest, InitializeVFGraphTakesTheUsersOptions)
{
    // One option can govern two plots: DefVarData switches the data of both the variance plot and
    // its blow-up, and DefSDCI the bands of both SD plots. The options not set here keep their
    // defaults.
    qel::UserDisplayDefaults d;
    d.DefVarData = false;
    d.DefCVCI = false;
    d.DefSDCI = true;
    d.GraphDataStyles[1] = 14;
    qel::SetUserDisplayDefaultsProvider([d] { return d; });
    TVFGraph::InitializeVFGraph();
    // Taken away before the checks: the values have been copied into the graph by now, and no
    // later test should see these options.
    qel::SetUserDisplayDefaultsProvider({});
    EXPECT_FALSE(QPVarData);
    EXPECT_FALSE(BUVarData);
    EXPECT_FALSE(QPCVCI);
    EXPECT_TRUE(QPSDCI);
    EXPECT_TRUE(BUSDCI);
    EXPECT_EQ(GraphSymbolStyles[1], 14);
}

TEST_F(VFGraphTest, NewUnlockedGraphIsWrittenByteForByte)
{
    const QByteArray expected = Header(EmptyGraphList().b, false).b;
    const QByteArray written = qel::WriteGraphStream();
    // Compared as spaced hex so that a mismatch prints readable bytes.
    EXPECT_EQ(written.toHex(' '), expected.toHex(' '));
    // The literal is split after the length byte because D and a are hex digits and would be
    // swallowed by the escape. The explicit length, 1 + 4 + 2 = 7, keeps the two zeros that would
    // otherwise end the string.
    EXPECT_TRUE(written.endsWith(QByteArray("\x04"
                                            "Data\x00\x00",
        7)));
    // Version 200 does not fit a signed byte, so it is stored as type 3, a 16-bit integer with the
    // low byte first: 200 is C8 00.
    EXPECT_NE(written.indexOf(QByteArray("\x03\xC8\x00", 3)), -1);
}

TEST_F(VFGraphTest, StringEncodings)
{
    struct Row {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    // Except in the one-byte count of type 6, the count takes four bytes, low byte first. It
    // counts bytes for type 20 but characters for type 18: the fourth text has five letters and
    // count 6, as its umlaut takes two bytes, while the two wide characters have count 2 and four
    // bytes.
    const Row rows[] = {
        { "empty is type 18 with count 0", QString(), QByteArray("\x12\x00\x00\x00\x00", 5) },
        { "ASCII up to 255 is type 6", QStringLiteral("ab"),
            QByteArray("\x06\x02"
                       "ab",
                4) },
        { "ASCII above 255 is type 12", QString(256, QLatin1Char('q')),
            QByteArray("\x0C\x00\x01\x00\x00", 5) + QByteArray(256, 'q') },
        { "short UTF-8 is type 20", QString::fromUtf8("Läufe"),
            QByteArray("\x14\x06\x00\x00\x00", 5) + QByteArray("L\xC3\xA4ufe") },
        { "wide text is type 18", QString::fromUtf8("日本"),
            QByteArray("\x12\x02\x00\x00\x00\xE5\x65\x2C\x67", 9) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPTitle = row.text;
        const QByteArray written = qel::WriteGraphStream();
        EXPECT_NE(written.indexOf(row.bytes), -1);
        // Overwritten so that a read which leaves the title alone cannot pass.
        QPTitle = QStringLiteral("changed");
        qel::ReadGraphStream(written);
        EXPECT_EQ(QPTitle, row.text);
    }
}

TEST_F(VFGraphTest, RoundTrips)
{
    struct Row {
        const char* name;
        int n;
        bool locked, raw;
    };
    const Row rows[] = {
        { "unlocked, no functions", 0, false, true },
        { "unlocked, one function", 1, false, true },
        { "unlocked, twelve functions", 12, false, false },
        { "locked, no functions", 0, true, true },
        { "locked, one function with raw data", 1, true, true },
        { "locked, twelve functions with raw data", 12, true, true },
        { "locked, twelve functions without raw data", 12, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        graphtest::ResetGraphState();
        SetUpGraph(row.n, row.locked, row.raw);
        const QByteArray first = qel::WriteGraphStream();
        // Records and means are copied before the reset wipes them; they are what the read is
        // measured against.
        const TGraphFunctionList saved = CurrentGraphFunctions;
        const std::vector<double> means = EstimationSets.SetMeans;
        graphtest::ResetGraphState();
        if (row.locked)
            CurrentGraphFunctions.Count = 99; // the read fills the functions from the Data list
        qel::ReadGraphStream(first);
        EXPECT_EQ(LoadedGraphFunctions.Count, row.n);
        EXPECT_EQ(LoadedGraphFiles.size(), row.n);
        EXPECT_EQ(QPTitle, "Precision profile");
        EXPECT_EQ(GraphXLabel, "Concentration @Umg/L");
        EXPECT_EQ(BUSDYManualLogX.NumTicks, 3);
        EXPECT_EQ(VarYManualLog.MinScale, -3);
        EXPECT_TRUE(FileUserXY);
        EXPECT_EQ(QPInset, 13);
        // Stored in the Graph list, so it comes back into the current records even for an unlocked
        // graph, unlike the function itself.
        if (row.n > 0) {
            EXPECT_EQ(CurrentGraphFunctions.AdjustRep[row.n], saved.AdjustRep[row.n]);
        }
        if (row.locked) {
            EXPECT_EQ(CurrentGraphFunctions.Shown, saved.Shown);
            if (row.n > 0) {
                EXPECT_EQ(CurrentGraphFunctions.Functions[row.n], saved.Functions[row.n]);
                EXPECT_EQ(CurrentGraphFunctions.VMax[row.n], saved.VMax[row.n]);
            }
            if (row.raw && row.n > 0) {
                // Checked with an ASSERT because the next line indexes the vector by the old size.
                ASSERT_GE(EstimationSets.SetMeans.size(), means.size());
                EXPECT_EQ(EstimationSets.SetMeans[means.size() - 1], means.back());
            }
        } else {
            EXPECT_EQ(CurrentGraphFunctions.Count, 0); // an unlocked read leaves the records alone
        }
        // Comes after the checks above, since it overwrites the current records. Writing the
        // adopted graph must then give the first stream byte for byte, which covers the many
        // values not checked one by one.
        AdoptLoaded();
        EXPECT_EQ(qel::WriteGraphStream().toHex(), first.toHex());
    }
}

TEST_F(VFGraphTest, LockedGraphWithoutRawDataEndsItsDataListAfterShown)
{
    SetUpGraph(1, true, false);
    CurrentGraphFunctions.Shown = 1;
    const QByteArray bytes = qel::WriteGraphStream();
    // Type 2 is a one-byte integer, here Shown = 1. The next 0 ends the Data list and the last two
    // end the component, so no raw pairs follow.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x02\x01\x00\x00\x00", 5)));
}

TEST_F(VFGraphTest, ProgressIsReportedWhileWritingAndReading)
{
    // Two functions get 41 + 42 = 83 sets, hence 83 raw pairs and as many cancel or progress
    // checks, both in writing and in reading. The interval passed along is 83 / 18 + 1 = 4 + 1 = 5
    // in integer division.
    SetUpGraph(2, true, true, 40);
    int updates = 0, checks = 0, interval = 0;
    qel::SetGraphProgressHooks({ [&] { ++updates; },
        [&](int i) {
            ++checks;
            interval = i;
        } });
    const QByteArray bytes = qel::WriteGraphStream();
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(checks, 83);
    EXPECT_EQ(interval, 83 / 18 + 1);
    updates = checks = 0;
    qel::ReadGraphStream(bytes);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(checks, 83);
}

TEST_F(VFGraphTest, HeaderOnlyAndNotesOnlyReads)
{
    SetUpGraph(2, false, true);
    const QByteArray bytes = qel::WriteGraphStream();
    // The reset comes before the flag is set, and it empties the variables the next checks expect
    // to be filled by the header.
    graphtest::ResetGraphState();
    GraphHeaderOnly = true;
    qel::ReadGraphStream(bytes);
    EXPECT_TRUE(GraphHeaderRead);
    EXPECT_FALSE(GraphNotesRead);
    EXPECT_EQ(LoadedGraphDataType, "Glucose mmol/L");
    EXPECT_EQ(LoadedGraphDescription, QString::fromUtf8("Präzision über zwölf Läufe"));
    EXPECT_EQ(LoadedGraphVersion, 200); // not read
    EXPECT_TRUE(LoadedGraphNotes.isEmpty());

    // Starts afresh, so nothing checked below can stem from the header-only read.
    graphtest::ResetGraphState();
    GraphNotesOnly = true;
    qel::ReadGraphStream(bytes);
    EXPECT_TRUE(GraphNotesRead);
    EXPECT_EQ(LoadedGraphNotes.size(), 3);
    // 50 + 2 sets. A notes-only read still takes the function lists that precede the notes, then
    // stops short of the settings: the title stays empty and the inset code stays at 32 although
    // the file holds 13.
    EXPECT_EQ(LoadedGraphFunctions.FunctionSets[2], 52);
    EXPECT_EQ(LoadedGraphFiles.value(1), "/data/run2.KXD");
    EXPECT_EQ(QPTitle, QString()); // settings are not read
    EXPECT_EQ(QPInset, 32);
}

TEST_F(VFGraphTest, Version100FileKeepsBothYAxesLinear)
{
    // Unlocked, one function, in the older layout: no values 24, 25, 34 and no reserved values;
    // 59 to 62 come before 56 to 58.
    Bytes g;
    g.raw({ 1 }).str("old.KXG").str("Cholesterol").str("Old graph").flt(40000).flt(40001).integer(100);
    g.integer(1).str("/d/a.KXD").str("A header").boolean(false).boolean(true).integer(0).integer(7);
    g.integer(20).integer(1).str("note");
    // The first number selects model 2. Each run of five then repeats its own model number, so a
    // parameter tells which model it was read for: VFPara[3][2] must be 3.0. The last two values
    // are the function's lowest and highest U.
    g.integer(2).flts(5, 1.0).flts(5, 2.0).flts(5, 3.0).flts(5, 4.0).flts(5, 5.0).flt(0.5).flt(50); // 17
    g.ints(12, 5).boolean(true).boolean(false).str("T").boolean(true).boolean(false); // 18-23
    g.str(": ").str("X").str("Long X").str("mg/L").ints(32, 2).bools(5, true).ints(12, 3).ints(6, 4); // 26-33
    g.ints(24, 6).bools(5, true).ints(5, 4).bools(5, false).ints(5, 2).bools(15, true); // 35-42
    g.bools(5, false).integer(2).ints(5, 3).bools(5, true).flts(20, 9.0).flts(5, 8.0).flts(5, 7.0); // 43-49
    g.integer(15).boolean(true).flt(4.0).boolean(true).flt(1).flt(2).integer(20); // 50-55
    g.integer(3).integer(21).integer(55).flt(3.5).flt(4.5).ints(3, 9); // 59-62
    g.boolean(true).flt(10).flt(90).boolean(true).raw({ 0 }); // 56-58, list end
    // Set away from the defaults on purpose. The older layout has no values for these, and the
    // read must reset them instead of leaving what the previous graph had.
    QPVarLinear = QPSDLinear = false;
    VarYManualLog = { 1, 2, 3, 4, 5, 6, 7, 8 };
    qel::ReadGraphStream(Header(g.b, false).b);
    EXPECT_EQ(LoadedGraphVersion, 100);
    EXPECT_TRUE(QPVarLinear);
    EXPECT_TRUE(QPSDLinear);
    EXPECT_EQ(VarYManualLog, AxisScale {});
    EXPECT_EQ(SDYManualLog, AxisScale {});
    EXPECT_EQ(LoadedGraphFunctions.Functions[1].SelModel, 2);
    EXPECT_EQ(LoadedGraphFunctions.Functions[1].VFPara[3][2], 3.0);
    EXPECT_EQ(LoadedGraphFunctions.UMax[1], 50);
    EXPECT_EQ(GraphCharIDs, QStringList { "X" });
    EXPECT_EQ(BUVarYManualLinX.NumTicks, 6);
    EXPECT_EQ(DataSymbolSize[5][1], 4);
    EXPECT_EQ(CurveLabelY[5][1], 7.0);
    EXPECT_EQ(QPRefMarkSize, 20);
    EXPECT_EQ(CurrentGraphFunctions.AdjustRep[1], 3);
    EXPECT_EQ(QPInset, 21);
    EXPECT_EQ(QPInsetY, 4.5);
    EXPECT_TRUE(QPRangeLines);
    EXPECT_EQ(QPRange2, 90);
    EXPECT_TRUE(UserXY);
    EXPECT_TRUE(FileUserXY);
}

namespace {

// A locked version 70 graph of one function: Graph list without values 17's new form, with the
// per-function model flags; Data list in the old record form with its optional tail.
QByteArray Version70Locked(bool withTail, double delta = 0)
{
    // The set count of 3 here must agree with the three raw pairs in the Data list below, since
    // the reader takes as many pairs as the total says.
    Bytes g;
    g.raw({ 1 }).str("v70.KXG").str("TSH").str("").flt(35000).flt(35001).integer(70);
    g.integer(1).str("/d/t.KXD").str("T header").boolean(true).boolean(true).integer(3).integer(1);
    g.integer(3).integer(0);
    // This layout stores the chosen model as a yes or no for each function; true asks for model 1.
    g.boolean(true); // SelModel 1
    g.ints(12, 1).boolean(false).boolean(false).str("").boolean(true).boolean(false);
    g.str(":  ").str("").str("").str("").ints(32, 1).bools(5, false).ints(12, 1).ints(6, 1);
    g.ints(24, 1).bools(5, true).ints(5, 3).bools(5, true).ints(5, 1).bools(15, false);
    g.bools(5, true).integer(1).ints(5, 1).bools(5, false).flts(20, -1.0).flts(5, -1.0).flts(5, -1.0);
    g.integer(-1).boolean(false).flt(0).boolean(false).flt(0).flt(0).integer(30);
    g.integer(2).integer(32).integer(50).flt(-1001).flt(-1001).ints(3, 0).raw({ 0 });
    Bytes d;
    d.raw({ 1 }).flt(34000).flt(34001).flt(17); // created, modified, DF
    d.flt(delta); // model-2 sign stored as a Double
    // Each value is half its position, so an expected number names its place: Covar[4] is the
    // fourth value, 2.0, and VFPara[1][1] the tenth, 5.0.
    for (int k = 1; k <= 14; ++k)
        d.flt(k * 0.5); // 1-3 B, 4-9 Covar 4-9, 10-11 line, 12-14 Covar 1-3
    d.flt(1.0).flt(100.0).flt(0.01).flt(40.0); // ranges
    d.flt(1.0).flt(100.0).flt(0.01).flt(40.0).integer(1); // totals, Shown
    d.flt(2.0).flt(0.5).flt(5.0).flt(1.5).flt(9.0).flt(3.0); // three raw pairs
    // The optional tail holds, in order, whether model 1 is offered, the range lines with their
    // two positions, and UserXY.
    if (withTail)
        d.boolean(true).boolean(true).flt(2.0).flt(60.0).boolean(true);
    d.raw({ 0 });
    return Header(g.b, true, d.b).b;
}

} // namespace

TEST_F(VFGraphTest, Version70LockedGraphIsCompleted)
{
    qel::ReadGraphStream(Version70Locked(true));
    const TVarFunParams& f = CurrentGraphFunctions.Functions[1];
    EXPECT_EQ(f.VFPara[2][1], 0.5);
    EXPECT_EQ(f.VFPara[2][3], 1.5);
    EXPECT_EQ(f.Covar[4], 2.0);
    EXPECT_EQ(f.Covar[9], 4.5);
    EXPECT_EQ(f.VFPara[1][1], 5.0);
    EXPECT_EQ(f.VFPara[1][2], 5.5);
    EXPECT_EQ(f.Covar[1], 6.0);
    EXPECT_EQ(f.Covar[3], 7.0);
    EXPECT_TRUE(f.OfferLine);
    // The file stores no such flags; the read derives them from the tail's first value. With the
    // line offered both models count as available, which gives NVFAvail 2 and DefModel 1.
    EXPECT_TRUE(f.FitAvail[1] && f.VFAvail[1] && f.CIAvail[1]);
    EXPECT_TRUE(f.FitAvail[2] && f.VFAvail[2] && f.CIAvail[2]);
    EXPECT_EQ(f.DefModel, 1);
    EXPECT_EQ(f.NVFAvail, 2);
    EXPECT_EQ(f.SelModel, 1);
    EXPECT_EQ(CurrentGraphFunctions.DataDF[1], 17);
    EXPECT_EQ(EstimationSets.SetVars[3], 3.0);
    EXPECT_TRUE(QPRangeLines);
    EXPECT_EQ(QPRange2, 60.0);
    EXPECT_TRUE(UserXY);
    EXPECT_TRUE(FileUserXY);
    EXPECT_TRUE(QPVarLinear && QPSDLinear);
}

TEST_F(VFGraphTest, Version70WithoutTailTakesNoLineAndNoRangeLines)
{
    // Raised beforehand so that a missing tail must switch them off, not merely leave them
    // unchanged.
    QPRangeLines = true;
    UserXY = true;
    qel::ReadGraphStream(Version70Locked(false));
    const TVarFunParams& f = CurrentGraphFunctions.Functions[1];
    // B1 = 0.5, B2 = 1.0 with delta 0 puts the power base's zero at -0.5, far from 1..100: no hook.
    EXPECT_FALSE(f.Hook);
    EXPECT_FALSE(f.OfferLine);
    // The Graph list still asks for model 1, but without the tail that model is not offered, so
    // the selection falls back to 2 and one function remains available.
    EXPECT_EQ(f.SelModel, 2);
    EXPECT_EQ(f.NVFAvail, 1);
    EXPECT_FALSE(QPRangeLines);
    EXPECT_FALSE(UserXY);
}

TEST_F(VFGraphTest, CountsOutsideTheirLimitsAreACorruptGraph)
{
    struct Row {
        const char* name;
        std::function<void()> spoil;
    };
    // Each row breaks one limit of a graph with two functions of 51 and 52 sets: Shown may not
    // pass 2, and TotalSets may not pass 103.
    const Row rows[] = {
        { "Shown above Count", [] { CurrentGraphFunctions.Shown = 3; } },
        { "negative Shown", [] { CurrentGraphFunctions.Shown = -1; } },
        { "negative set count", [] { CurrentGraphFunctions.FunctionSets[1] = -4; } },
        { "TotalSets above the sets", [] { CurrentGraphFunctions.TotalSets = 500; } },
        { "negative BlowUpSets", [] { CurrentGraphFunctions.BlowUpSets = -1; } },
        { "SelModel 5", [] { CurrentGraphFunctions.Functions[2].SelModel = 5; } },
        { "SelModel 11", [] { CurrentGraphFunctions.Functions[1].SelModel = 11; } },
        { "DefModel -2", [] { CurrentGraphFunctions.Functions[1].DefModel = -2; } },
        { "NVFAvail 3", [] { CurrentGraphFunctions.Functions[1].NVFAvail = 3; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        graphtest::ResetGraphState();
        SetUpGraph(2, true, false);
        row.spoil();
        // The writer passes the spoiled number on unchecked, so it is the read that has to refuse
        // it.
        const QByteArray bytes = qel::WriteGraphStream();
        graphtest::ResetGraphState();
        // Taken after the reset and before the read. An equal fingerprint afterwards means that
        // the read changed nothing before it met the bad count.
        const QByteArray before = StateFingerprint();
        EXPECT_THROW(qel::ReadGraphStream(bytes), qel::StreamReadError);
        EXPECT_EQ(StateFingerprint(), before);
    }
}

TEST_F(VFGraphTest, ThirteenFunctionsOrTooManyRawPairsAreRefused)
{
    Bytes g;
    // One more than the twelve functions a graph can hold.
    g.raw({ 1 }).str("x").str("y").str("z").flt(0).flt(0).integer(200).integer(13);
    EXPECT_THROW(qel::ReadGraphStream(Header(g.b, false).b), qel::StreamReadError);

    SetUpGraph(1, true, false);
    CurrentGraphFunctions.FunctionSets[1] = TEstimationSets::MaxSets + 1;
    CurrentGraphFunctions.TotalSets = CurrentGraphFunctions.FunctionSets[1];
    GraphRawData = true;
    EstimationSets.Resize(TEstimationSets::MaxSets);
    // Enlarged by hand past what Resize was asked for. Pairs count from 1, so MaxSets + 1 pairs
    // need MaxSets + 2 elements for the writer to read from.
    EstimationSets.SetMeans.resize(TEstimationSets::MaxSets + 2, 1.0);
    EstimationSets.SetVars.resize(TEstimationSets::MaxSets + 2, 1.0);
    const QByteArray bytes = qel::WriteGraphStream();
    QString reason;
    EXPECT_FALSE(qel::WriteGraphFile(QStringLiteral("/nonexistent/never.KXG"), &reason));
    graphtest::ResetGraphState();
    EXPECT_THROW(qel::ReadGraphStream(bytes), qel::StreamReadError);
    // At most the unused element 0 is there: the pairs were refused before any reached the current
    // sets.
    EXPECT_TRUE(EstimationSets.SetMeans.size() <= 1);
}

TEST_F(VFGraphTest, TruncatedFilesFailAndChangeNothing)
{
    SetUpGraph(12, true, true, 3);
    const QByteArray bytes = qel::WriteGraphStream();
    graphtest::ResetGraphState();
    // A different graph with no default settings is in place, so even a partly applied read would
    // show in the fingerprint.
    SetUpGraph(1, false, true);
    const QByteArray before = StateFingerprint();
    // Tries every length near both ends and every 37th between, which keeps the run short. The
    // full length is left out because it reads correctly.
    for (qsizetype len = 0; len < bytes.size(); len += (len < 200 || len > bytes.size() - 200) ? 1 : 37) {
        SCOPED_TRACE(len);
        EXPECT_THROW(qel::ReadGraphStream(QByteArrayView(bytes).first(len)), qel::StreamReadError);
        ASSERT_EQ(StateFingerprint(), before);
    }
}

TEST_F(VFGraphTest, BitFlippedFilesNeverCrash)
{
    SetUpGraph(12, true, true, 2);
    const QByteArray bytes = qel::WriteGraphStream();
    graphtest::ResetGraphState();
    const QByteArray before = StateFingerprint();
    // A fixed seed makes a failing round repeatable. The generator's raw numbers are used because
    // the standard fixes their sequence, while the library's distributions may differ between
    // platforms.
    std::mt19937 rng(30);
    int failures = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray damaged = bytes;
        const auto pos = static_cast<qsizetype>(rng() % static_cast<unsigned>(bytes.size()));
        damaged[pos] = static_cast<char>(damaged[pos] ^ (1 << (rng() % 8)));
        try {
            qel::ReadGraphStream(damaged);
            // A flipped bit inside a value can still leave a readable graph. The reset then
            // restores the state that the next round's comparison relies on. Any exception other
            // than StreamReadError escapes the handler and fails the test.
            graphtest::ResetGraphState();
        } catch (const qel::StreamReadError&) {
            ++failures;
            ASSERT_EQ(StateFingerprint(), before) << "byte " << pos;
        }
    }
    // Makes sure the comparison in the handler ran at least once.
    EXPECT_GT(failures, 0);
}

TEST_F(VFGraphTest, FileWriteAndReadThroughTheAtomicWriter)
{
    qeltest::ScratchFolder folder;
    const QString name = folder.file(QStringLiteral("Profile.KXG"));
    SetUpGraph(2, true, true);
    ASSERT_TRUE(qel::WriteGraphFile(name));
    const QByteArray bytes = qel::WriteGraphStream();
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    f.close();

    // Makes the next write fail. The description is changed first, so reading the old text
    // afterwards proves that the file from the first write survived the failed one.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    GraphDescription = QStringLiteral("changed");
    QString reason;
    EXPECT_FALSE(qel::WriteGraphFile(name, &reason));
    qel::SetAtomicWriteFault({});
    graphtest::ResetGraphState();
    qel::ReadGraphFile(name);
    EXPECT_EQ(LoadedGraphDescription, QString::fromUtf8("Präzision über zwölf Läufe"));
    // A folder in place of a file must give the same kind of error as a damaged graph.
    EXPECT_THROW(qel::ReadGraphFile(folder.path()), qel::StreamReadError);
}
