/*
 * Runs the import of delimited text against a recording host and checks what reaches the user: the
 * cells of the grid, the message boxes, the progress calls and the undo snapshots. Most tests
 * build options, pass lines of text to the importer and then read the host's open grid, or its
 * incoming grid when the data may not go into the open one. One test calls the step that fills a
 * new document directly, and another reads real files from a scratch folder. The blank specimen
 * records, the LowMeanAllowed flag and the armed failure point live outside the fixture, so a test
 * that depends on them has to set them itself.
 */
#include "BlankSDCases.h"
#include "ImportTestHost.h"

#include "common/TestSupport.h"
#include "datafiles/FileState.h"
#include "datafiles/ImportAssignment.h"
#include "datafiles/ImportMessages.h"
#include "datafiles/TextImport.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace {

using qel::ImportBoxKind;
using qel::TextImportSource;

// GoogleTest builds a new fixture for each test, so the host starts empty there. Tests that loop
// over a table share one host between their rows and must clear it themselves.
class TextImport : public ::testing::Test {
protected:
    // The input lines and the expected cell texts are written with a decimal point, so the
    // separator is fixed for as long as the fixture lives.
    qel::ScopedDecimalSeparator point { u'.' };
    qeltest::RecordingImportHost host;

    // With down false each line is one set and its fields are the replicates; with down true each
    // field position is a set and the lines are the replicates. The lines "1,2" and "3,4" thus
    // give set 1 the values 1 and 2 in the first case, and 1 and 3 in the second.
    static qel::ImportOptions Options(const char* kind, bool down, const char* store = "New")
    {
        qel::ImportOptions o;
        // Messages show only the last part of this path, which is why the expected texts speak of
        // "Text file a.txt".
        o.OpenFileName = QStringLiteral("/data/a.txt");
        o.DFType = QString::fromLatin1(kind);
        o.SetsDown = down;
        o.Separator = QStringLiteral(",");
        o.Delimiter = QStringLiteral("\"");
        o.DataStore = QString::fromLatin1(store);
        // SD data need an order for their three fields. With "123" the tests write them as N,
        // Mean, SD.
        o.SDOrder = o.DFType == QLatin1String("S") ? QStringLiteral("123") : QStringLiteral("000");
        return o;
    }

    // Returns true when the data reached a grid, which may be the incoming grid and not the open
    // one. A test that cares must look at both.
    bool Import(
        const qel::ImportOptions& o, QStringList lines, TextImportSource source = TextImportSource::File)
    {
        return qel::ImportTextLines(host, source, o, lines);
    }

    QString Cell(int c, int r) const
    {
        // The placeholder turns a missing grid into a failed comparison with a readable text,
        // where a null pointer would stop the whole run. It is not empty, so checks for an empty
        // cell fail on it too.
        return host.Open ? host.Open->Cells(c, r) : QStringLiteral("<no grid>");
    }
};

} // namespace

TEST_F(TextImport, ReplicatesAcrossRowsAsANewDocument)
{
    // The field "-." counts as a number and reads as 0. The empty middle field of the second line
    // and the third field that the last line lacks are both missing values.
    ASSERT_TRUE(Import(Options("D", false), { "12.5,13,-.", "14,,15", "16,17" }));
    ASSERT_TRUE(host.Open);
    const TQELDataGrid& g = *host.Open;
    EXPECT_EQ(g.GridType, gtData);
    EXPECT_EQ(g.FileName, QStringLiteral("Untitled.KXD"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("12.5000000000000")); // 14 decimals cut to 16 characters
    EXPECT_EQ(Cell(1, 3), QStringLiteral("0.00000000000000"));
    EXPECT_TRUE(Cell(2, 2).isEmpty()); // a missing value is an empty cell, never 0
    EXPECT_TRUE(Cell(3, 3).isEmpty());
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Set 1"));
    // A new document counts as modified, since nothing has saved it yet, but there is no earlier
    // state to go back to and so no undo entry.
    EXPECT_TRUE(g.DataModified());
    EXPECT_TRUE(g.UndoStrings.isEmpty());
    EXPECT_TRUE(g.BUnused2); // the value 0 was accepted
    EXPECT_TRUE(host.Boxes.empty());
}

TEST_F(TextImport, NamesAndDownColumns)
{
    qel::ImportOptions o = Options("D", true);
    o.ReadNames = true;
    // The delimiter keeps the comma of "Low, a" inside the name, so the heading line still has two
    // fields. The last line has one field only, which leaves the third replicate of High missing.
    ASSERT_TRUE(Import(o, { "\"Low, a\",High", "1,10", "2,11", "3" }));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("Low, a"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("High"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("3.00000000000000"));
    EXPECT_TRUE(Cell(2, 3).isEmpty());
}

// Imported decimals keep the value the file wrote: 99.1 is stored as 99.1, and its export as 99.1.
TEST_F(TextImport, DecimalsReadBackAsWritten)
{
    // 99.1 has no exact binary form and lies slightly below the written value. Printing 14
    // decimals and cutting to 16 characters would give 99.0999999999999, so these values catch a
    // conversion that works on the binary digits.
    ASSERT_TRUE(Import(Options("D", true), { "99.1,0.3", "1.1,2.675" }));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("99.1000000000000"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("0.30000000000000"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("1.10000000000000"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("2.67500000000000"));
    // The sign and the point count towards the 16 characters: one sign, three digits, the point
    // and eleven decimals.
    EXPECT_EQ(qel::ImportCellText(-123.456, 16), QStringLiteral("-123.45600000000"));
}

TEST_F(TextImport, CapacityAcrossRows)
{
    // Each line is a set here, so this asks for 100001 columns of data.
    QStringList lines;
    for (int i = 0; i < 100001; ++i)
        lines << QStringLiteral("1,2");
    ASSERT_TRUE(Import(Options("D", false), lines));
    // The count includes the heading column, so 100000 sets were kept and one was dropped. Too
    // many sets still import with a warning, while too many replicates are refused in
    // SourceMessages.
    EXPECT_EQ(host.Open->ColCount(), 100001);
    ASSERT_EQ(host.Boxes.size(), 1u);
    EXPECT_EQ(host.Boxes[0].Kind, ImportBoxKind::Warning);
    EXPECT_TRUE(
        host.LastText().startsWith(QStringLiteral("Data were successfully imported from Text file a.txt, but "
                                                  "the volume exceeds the capacity of a grid")));
}

TEST_F(TextImport, RegressionLimitAndPairs)
{
    // Each line is an X,Y pair, with X in column 1 and Y in column 2. The largest X is 100, so the
    // lowest X allowed is -0.025 x 100 = -2.5 and -10 is discarded.
    ASSERT_TRUE(Import(Options("R", false), { "100,1", "50,2", "-10,3" }));
    EXPECT_EQ(host.Open->GridType, gtReg);
    EXPECT_TRUE(Cell(1, 3).isEmpty()); // below -0.025 x 100
    // Only the bad X is emptied; the Y value of the same pair stays in its row.
    EXPECT_EQ(Cell(2, 3), QStringLiteral("3.00000000000000"));
    ASSERT_EQ(host.Boxes.size(), 1u);
    EXPECT_TRUE(host.LastText().contains(QStringLiteral(
        "One negative value was less than the allowed minimum and was discarded (allowed minimum: "
        "-0.025*Max where Max is the largest X or Y-value, as appropriate).")));
    // The host still holds the box of the first import, so the check below reads the last text and
    // does not count boxes.
    EXPECT_FALSE(Import(Options("R", false), { "0,1", "-1,2" }));
    EXPECT_EQ(host.LastText(),
        QStringLiteral("All X-values are <= 0.  At least 50% of X and Y values must be > 0."));
}

TEST_F(TextImport, SourceMessages)
{
    struct Row {
        const char* name;
        qel::ImportOptions options;
        QStringList lines;
        TextImportSource source;
        QString text;
    };
    // In this format each line is a Case label and one value, so the number of fields per line is
    // fixed at two.
    qel::ImportOptions excel = Options("D", false);
    excel.ExcelFormat = true;
    qel::ImportOptions sdNames = Options("S", false);
    sdNames.ReadNames = true;
    // The rows that paste plain replicates use a tab between fields and no delimiter.
    qel::ImportOptions tab = Options("D", false);
    tab.Separator = QStringLiteral("\t");
    tab.Delimiter.clear();
    // Each row must fail with exactly one error box. Labels are compared without regard to case:
    // after A, A, B the label "a" counts as A coming back, and so is not contiguous. In the row
    // without a valid SD set, the first set fails on its N of 1 and the second on its SD of 0. The
    // 50001 lines are replicates because that row has its sets down the columns.
    const Row rows[] = {
        { "non-numeric in a text file", Options("D", false), { "1,2", "3,x" }, TextImportSource::File,
            qel::ImportAbortText(3, QStringLiteral("Text file a.txt")) },
        { "non-numeric on the clipboard", tab, { "1\t2", "3\tx" }, TextImportSource::Clipboard,
            QStringLiteral(
                "The clipboard contained a non-numeric character where numeric data was expected.  View "
                "the clipboard contents and ensure that data orientation and the presence or absence of "
                "Set Names are correctly specified.") },
        { "an empty clipboard line", tab, { "" }, TextImportSource::Clipboard,
            QStringLiteral("The clipboard does not contain data.") },
        { "non-contiguous case", excel, { "A,1", "A,2", "B,3", "a,4" }, TextImportSource::File,
            QStringLiteral(
                "Case label \"a\" has occurred in a non-contiguous position.  Please reorganise your data so "
                "that each Case label is present as a contiguous block of data rows.") },
        { "heading only", excel, { "Case,Value" }, TextImportSource::File,
            QStringLiteral("Text file a.txt does not contain data.") },
        { "three columns of cases", excel, { "A,1,2" }, TextImportSource::File,
            QStringLiteral(
                "Text file a.txt does not have the required structure.  Expecting precisely two columns "
                "containing Case labels and corresponding numerical Values.") },
        { "SD with names, three fields", sdNames, { "a,5,10", "b,6,11" }, TextImportSource::File,
            QStringLiteral(
                "Text file a.txt does not have the required structure.  Expecting precisely four columns "
                "containing Set Names followed by values of N, Mean and SD.") },
        { "SD on the clipboard", Options("S", true), { "5,6", "10,11" }, TextImportSource::Clipboard,
            QStringLiteral(
                "The clipboard data does not have the required structure.  Expecting precisely three rows "
                "containing values of N, Mean and SD.") },
        { "no valid SD set", Options("S", false), { "1,10,2", "5,10,0" }, TextImportSource::File,
            QStringLiteral("Unable to read valid data from Text file a.txt.") },
        { "too many replicates", Options("D", true), QStringList(50001, QStringLiteral("1")),
            TextImportSource::File, qel::ImportAbortText(5, QStringLiteral("Text file a.txt")) },
        { "all values non-positive", Options("D", false), { "0,-1", "-2,0" }, TextImportSource::File,
            qel::MakeImportMessage(1, 0, 0) },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Boxes and grid are cleared for each row, or the count of one box and the check for no
        // grid would see what an earlier row left.
        host.Boxes.clear();
        host.Open.reset();
        EXPECT_FALSE(Import(r.options, r.lines, r.source));
        // This has to be an ASSERT, because the next two lines index the first box.
        ASSERT_EQ(host.Boxes.size(), 1u);
        EXPECT_EQ(host.Boxes[0].Kind, ImportBoxKind::Error);
        EXPECT_EQ(host.Boxes[0].Text, r.text);
        EXPECT_FALSE(host.Open);
        // The pair 0, 0 is the call that closes the progress display, and a refused import has to
        // end with it as well.
        EXPECT_EQ(host.Finalised.back(), std::make_pair(0, 0));
    }
}

TEST_F(TextImport, CasesAndValuesImport)
{
    qel::ImportOptions o = Options("D", false);
    o.ExcelFormat = true;
    o.ReadNames = true;
    // Lines with the same label become one set, and their values run down its column. Alpha 1 gets
    // 1 and 2, while Beta has a single value and so an empty second row.
    ASSERT_TRUE(Import(o, { "Case,Value", "\"Alpha 1\",1", "\"Alpha 1\",2", "Beta,3" }));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("Alpha 1"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("Beta"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("2.00000000000000"));
    EXPECT_TRUE(Cell(2, 2).isEmpty());
}

TEST_F(TextImport, AppendAndReplaceNames)
{
    // The open grid gets ten sets of three. Its filler text depends on the set, "11" in set 1 and
    // "20" in set 10, which shows below that old cells were not moved.
    host.OpenData(10, 3);
    ASSERT_TRUE(Import(Options("D", false, "Add"), { "1,2", "3,4", "5,6" }));
    const TQELDataGrid& g = *host.Open;
    // Ten old sets, three new ones and the heading column.
    EXPECT_EQ(g.ColCount(), 14);
    EXPECT_EQ(g.Cells(10, 1), QStringLiteral("20"));
    for (int p = 11; p <= 13; ++p)
        EXPECT_EQ(g.Cells(p, 0), QStringLiteral("Set %1").arg(p));
    EXPECT_EQ(g.Cells(13, 2), QStringLiteral("6.00000000000000"));
    ASSERT_FALSE(g.UndoStrings.isEmpty());
    // The text is joined from two literals because a hex escape takes every hex digit that follows
    // it: "\x7F1" in one literal would be read as a single character code.
    EXPECT_TRUE(g.UndoStrings.first().startsWith(QStringLiteral("CC\x7F") + QStringLiteral("1\x7F")));
    EXPECT_EQ(host.Snapshots.size(), 1u);
    // Eleven columns are the ten old sets and the heading, so the snapshot was taken before the
    // append widened the grid.
    EXPECT_EQ(host.Snapshots[0]->ColCount(), 11);

    host.OpenData(10, 3);
    ASSERT_TRUE(Import(Options("D", false, "Replace"), { "1,2", "3,4" }));
    const TQELDataGrid& r = *host.Open;
    // Two sets replace ten, but the grid does not shrink below its four active columns. Sets 3 and
    // 4 therefore remain, named and empty.
    EXPECT_EQ(r.MinActiveCols(), 4);
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(r.Cells(p, 0), QStringLiteral("Set %1").arg(p));
    EXPECT_EQ(r.MaxSetName, QStringLiteral("Set 4"));
    EXPECT_TRUE(r.Cells(3, 1).isEmpty());
    EXPECT_EQ(r.Cells(2, 2), QStringLiteral("4.00000000000000"));
}

TEST_F(TextImport, ZeroOrNegativeValuesNeverTouchTheOpenGrid)
{
    for (const char* store : { "Add", "Replace" }) {
        SCOPED_TRACE(store);
        host.OpenData(4, 2);
        const TQELDataGrid* before = host.Open.get();
        // The import counts as successful although the open grid gets nothing: the 0 sends all the
        // data to the incoming grid, where they wait for the user's answer.
        ASSERT_TRUE(Import(Options("D", false, store), { "0,2", "3,4" }));
        EXPECT_EQ(host.Open.get(), before);
        EXPECT_EQ(host.Open->Cells(1, 1), QStringLiteral("11"));
        EXPECT_TRUE(host.Open->UndoStrings.isEmpty());
        ASSERT_TRUE(host.Incoming);
        EXPECT_EQ(host.Incoming->Cells(1, 1), QStringLiteral("0.00000000000000"));
        EXPECT_EQ(host.Incoming->DUnused1, 4.0);
        EXPECT_TRUE(LowMeanAllowed);
        // Without this the second pass could succeed on the grid that the first one left behind.
        host.Incoming.reset();
    }
}

TEST_F(TextImport, FailedSnapshotKeepsTheOpenGrid)
{
    host.OpenData(4, 2);
    // The snapshot is what an append would be undone with, so when it cannot be made the import
    // must stop before it changes a cell.
    host.FailSnapshot = true;
    const TQELDataGrid* before = host.Open.get();
    EXPECT_FALSE(Import(Options("D", false, "Add"), { "1,2" }));
    EXPECT_EQ(host.Open.get(), before);
    EXPECT_EQ(host.LastText(), qel::OpenGridMemoryText);
}

// The assignment of the read values to a grid (a new document, the open one, the grid that waits
// for zero values) shows its memory message for memory that ran out only; any other failure goes
// on to the command's report with the progress closed, the open grid as it was and its snapshot
// given back.
TEST_F(TextImport, OnlyMemoryThatRanOutIsTheAssignmentsMemoryProblem)
{
    struct Row {
        const char* name;
        const char* store;
        QStringList lines;
        bool open;
        QString memory;
    };
    const Row rows[] = {
        { "new document", "New", { "1,2", "3,4" }, false, qel::NewGridMemoryText },
        { "appended", "Add", { "1,2", "3,4" }, true, qel::OpenGridMemoryText },
        { "replaced", "Replace", { "1,2", "3,4" }, true, qel::OpenGridMemoryText },
        { "zero values", "Add", { "0,2", "3,4" }, true, qel::IncomingMemoryText },
    };
    // The armed failure outlives the test, and a failed ASSERT returns from the middle of the
    // loop. The guard clears it on each way out, so that it cannot go off in a later test.
    const auto cleared = qScopeGuard([] { qel::FailNextAt(QString()); });
    for (const Row& r : rows) {
        for (const bool shortage : { true, false }) {
            SCOPED_TRACE(std::string(r.name) + (shortage ? ", memory" : ", other failure"));
            // A whole new host also empties the lists of snapshots, freed snapshots and progress
            // calls, so the comparisons at the end of the loop concern this pass alone.
            host = {};
            if (r.open)
                host.OpenData(4, 2);
            const TQELDataGrid* before = host.Open.get();
            // For a new document this is the "<no grid>" text, so the same comparison after the
            // import also proves that no grid appeared.
            const QString cell = Cell(1, 1);
            if (shortage) {
                // The same failure point serves both passes. Given a std::bad_alloc it must end in
                // the memory message and a false result; without an exception of its own it raises
                // another failure, which must leave the import as an exception and show no box.
                qel::FailNextAt(QStringLiteral("imported grid"), std::make_exception_ptr(std::bad_alloc()));
                EXPECT_FALSE(Import(Options("D", false, r.store), r.lines));
                EXPECT_EQ(host.LastText(), r.memory);
            } else {
                qel::FailNextAt(QStringLiteral("imported grid"));
                EXPECT_THROW(Import(Options("D", false, r.store), r.lines), std::exception);
                EXPECT_TRUE(host.Boxes.empty()) << host.LastText().toStdString();
            }
            EXPECT_EQ(host.Open.get(), before);
            EXPECT_EQ(Cell(1, 1), cell);
            EXPECT_FALSE(host.Incoming);
            // Comparing the two counts also covers the new document, where both may be zero.
            EXPECT_EQ(host.Freed.size(), host.Snapshots.size()) << "a snapshot is not given back";
            ASSERT_FALSE(host.Finalised.empty());
            EXPECT_EQ(host.Finalised.back(), std::make_pair(0, 0)) << "the progress is not closed";
        }
    }
}

TEST_F(TextImport, BlankSpecimensShiftANewDocument)
{
    // Blank sets around -0.5 and 0 (11 values each, three of them), non-blank sets around 100 and 123.
    const auto line = [](int n, double mean) {
        QStringList v;
        // Values alternate between mean - 1 and mean + 1, and an odd count gets one value equal to
        // the mean, so the mean of the set is exact. line(11, -0.5) gives five values of -1.5,
        // five of 0.5 and one of -0.5.
        for (int i = 0; i < n - n % 2; ++i)
            v << QString::number(i % 2 ? mean + 1 : mean - 1);
        if (n % 2)
            v << QString::number(mean);
        return v.join(QLatin1Char(','));
    };
    // The work record holds the request for the next import, here with the first three sets as
    // blanks. A successful import moves it to BlankSpecimens and clears the work record, as the
    // checks below show.
    BlankSpecimensWork.LoBMetric = 1;
    BlankSpecimensWork.NumBlanks = 3;
    ASSERT_TRUE(Import(
        Options("D", false), { line(11, -0.5), line(11, 0), line(11, 0), line(31, 100), line(31, 123) }))
        << host.LastText().toStdString();
    ASSERT_EQ(host.Boxes.size(), 1u);
    EXPECT_EQ(host.Boxes[0].Kind, ImportBoxKind::Information);
    // The shift of 0.51 lifts the lowest blank mean from -0.5 to 0.01.
    EXPECT_TRUE(host.LastText().contains(QStringLiteral("adjusted upward by 0.51 which")));
    EXPECT_EQ(BlankSpecimens.LoBMetric, 1);
    EXPECT_DOUBLE_EQ(BlankSpecimens.BlankAdjustment, 0.51);
    EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
    // The first blank value -1.5 is written raised by 0.51.
    EXPECT_EQ(Cell(1, 1), QStringLiteral("-0.9900000000000"));
    // The raised data still hold -0.99, yet the mark for values of 0 or below stays off when blank
    // specimens are in use.
    EXPECT_FALSE(host.Open->BUnused2);
}

TEST_F(TextImport, FilesAreReadOnce)
{
    qeltest::ScratchFolder folder;
    const QString text = folder.file(QStringLiteral("t.txt"));
    // The byte order mark stands in a literal of its own, since its last hex escape would
    // otherwise take in the digit 1 that follows.
    ASSERT_TRUE(qel::WriteFileAtomically(text,
        QByteArray("\xEF\xBB\xBF"
                   "1,2\r\n3,4\r\n")));
    QStringList lines;
    EXPECT_EQ(qel::LoadTextFile(text, lines), qel::TextLoad::Loaded);
    // The byte order mark must not end up in the first field, and the line end after "3,4" must
    // not add an empty third line.
    EXPECT_EQ(lines, QStringList({ "1,2", "3,4" }));
    const QString nul = folder.file(QStringLiteral("n.txt"));
    // The length is given because a QByteArray made from a plain C string would stop at the zero
    // byte, and the file would then look like ordinary text.
    ASSERT_TRUE(qel::WriteFileAtomically(nul, QByteArray("1,2\0", 4)));
    EXPECT_EQ(qel::LoadTextFile(nul, lines), qel::TextLoad::Failed);
    EXPECT_EQ(qel::LoadTextFile(folder.file(QStringLiteral("missing.txt")), lines), qel::TextLoad::Failed);
    EXPECT_EQ(qel::LoadTextFile(folder.path(), lines), qel::TextLoad::Failed); // a folder is no text
    const QString empty = folder.file(QStringLiteral("e.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(empty, QByteArray()));
    // An empty file was read without trouble and has its own result, apart from a file that could
    // not be read.
    EXPECT_EQ(qel::LoadTextFile(empty, lines), qel::TextLoad::NoLine);
}

TEST_F(TextImport, AppendToATransposedGrid)
{
    host.OpenData(3, 2); // three sets of two, then turned to sets as rows
    TQELDataGrid& open = *host.Open;
    // The turned grid is built by hand: sets are rows, so the minimum sizes change places, and the
    // counts are three sets and two replicates plus one heading each.
    TQELDataGrid turned;
    qel::SetupNewDocument(turned, QStringLiteral("NewData"));
    turned.SetTransposed(true);
    turned.SetMinActiveCols(2);
    turned.SetMinActiveRows(4);
    turned.SetRowCount(4);
    turned.SetColCount(3);
    for (int s = 1; s <= 3; ++s)
        for (int r = 1; r <= 2; ++r)
            turned.SetCells(r, s, open.Cells(s, r));
    // Assign changes the contents of the host's own grid, so the import works on the document that
    // the host already has open.
    open.Assign(turned);
    ASSERT_TRUE(Import(Options("D", false, "Add"), { "1,2,3,4" }));
    const TQELDataGrid& g = *host.Open;
    // Four set rows (the transposed minimum), one more set as a row, widened to four replicates.
    EXPECT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("13"));
    // The new set takes row 5, after the minimum of four set rows, although only three of those
    // are filled. Its fourth replicate is in column 4.
    EXPECT_EQ(g.Cells(4, 5), QStringLiteral("4.00000000000000"));
    // Set 1 had two replicates, so the columns added for the longer new set stay empty in its row.
    EXPECT_TRUE(g.Cells(3, 1).isEmpty());
    EXPECT_EQ(g.Cells(0, 5), QStringLiteral("Set 5"));
}

TEST_F(TextImport, ReplaceThatShrinksMovesTheCurrentCell)
{
    host.OpenData(20, 8);
    // Both positions are valid in the grid of 20 sets and 8 replicates but lie outside the one
    // that the replace leaves.
    host.Open->Current = { 15, 7 };
    host.Open->TopLeft = { 10, 3 };
    ASSERT_TRUE(Import(Options("D", false, "Replace"), { "1,2", "3,4" }));
    const TQELDataGrid& g = *host.Open;
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 3);
    // The current cell moves to the last cell that still exists, column 4 and row 2, and the view
    // goes back to the first data cell. Positions beyond the new size would point at cells that
    // are gone.
    EXPECT_EQ(g.Current, (TGridCoord { 4, 2 }));
    EXPECT_EQ(g.TopLeft, (TGridCoord { 1, 1 }));
}

TEST_F(TextImport, ShiftedValuesAreCappedButTheWidthComesFromTheUnshiftedValues)
{
    // This sets the blank adjustment as if already accepted, and the session is filled by hand, so
    // that only the writing of the new document is tested.
    BlankSpecimens.LoBMetric = 1;
    BlankSpecimens.BlankAdjustment = 0.5;
    qel::ImportSession s;
    s.NSet = 1;
    s.NRep = 2;
    s.ImportCounts[1] = 2;
    // 9999999.8 + 0.5 is 10000000.3, which has one more digit before the point, so the cell gets
    // the cap 9999999.99999999. The values are indexed from 1.
    s.ImportValues[1] = 9999999.8;
    // The mark for a missing value must not be shifted like a number, or the cell would no longer
    // be empty.
    s.ImportValues[2] = qel::ImportMissing;
    ASSERT_TRUE(qel::ImportNew(host, s, QStringLiteral("D"), 1, 2, 2, false));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("9999999.99999999"));
    EXPECT_TRUE(Cell(1, 2).isEmpty());
    int width = 0, decimals = 0;
    // The width is worked out from 9999999.8, the value before the shift. Using the shifted value
    // here would ask for a different layout.
    ChooseWidthAndDecimals(TQELDataGrid::MaxDecimalPlaces, 9999999.8, width, decimals);
    EXPECT_EQ(host.Open->DefaultGridColWidth(), width);
    EXPECT_EQ(host.Open->DecimalPlaces(), decimals);
}

// SD sets read down the columns are compacted as they are read; a dropped set must not leave a
// copy of a later set behind the kept ones.
TEST_F(TextImport, DroppedSDSetLeavesNoDuplicate)
{
    // The sets are the columns: (1, 10, 2), (5, 20, 3) and (6, 30, 4). The first is dropped for
    // its N of 1, so the other two move to columns 1 and 2.
    ASSERT_TRUE(Import(Options("S", true), { "1,5,6", "10,20,30", "2,3,4" }));
    ASSERT_TRUE(host.Open);
    EXPECT_EQ(Cell(1, 1).toDouble(), 5.0);
    EXPECT_EQ(Cell(1, 2).toDouble(), 20.0);
    EXPECT_EQ(Cell(2, 1).toDouble(), 6.0);
    EXPECT_EQ(Cell(2, 2).toDouble(), 30.0);
    for (int c = 3; c < host.Open->ColCount(); ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_TRUE(Cell(c, r).isEmpty()) << c << ", " << r;
}

// SD sets with blank specimens: the non-blank rule compares the sets kept with the sets read, so
// invalid sets make the refusal speak of valid non-blank sets.
TEST_F(TextImport, BlankSpecimensOfSDDataNameTheValidSets)
{
    for (const qeltest::BlankSDCase& row : qeltest::BlankSDCases()) {
        SCOPED_TRACE(row.Name);
        host.Boxes.clear();
        // The accepted record is reset for each row, so the last check shows that this refusal
        // left it alone.
        InitLoBLoD(BlankSpecimens);
        BlankSpecimensWork.LoBMetric = 1;
        BlankSpecimensWork.NumBlanks = row.Blanks;
        QStringList lines;
        for (const auto& set : row.Sets)
            lines << QStringLiteral("%1,%2,%3").arg(set.N).arg(set.Mean).arg(set.SD);
        EXPECT_FALSE(Import(Options("S", false), lines));
        EXPECT_FALSE(host.Open);
        ASSERT_EQ(host.Boxes.size(), 1u);
        EXPECT_EQ(host.Boxes[0].Kind, ImportBoxKind::Error);
        EXPECT_EQ(host.LastText(), qeltest::NonBlankRefusal(row.Piece));
        // A refusal also uses up the request, so the next import does not treat its sets as blanks
        // again.
        EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
        EXPECT_EQ(BlankSpecimens.LoBMetric, 0);
    }
}

// A value that its 16-character cell shows as zero is imported as that zero, so the document
// marks that it holds a value of 0 or below; a value the cell can show stays as it is.
TEST_F(TextImport, AValueTheCellShowsAsZeroIsImportedAsZero)
{
    // A 16-character cell has room for 14 decimals below 1, so the border lies at 5e-15: 6e-15
    // rounds up to 0.00000000000001, while 3.166e-15 rounds down to zero and sets the mark.
    const struct {
        const char* name;
        const char* kind;
        QStringList lines;
        int c, r;
        const char* text;
        bool lowHeld;
    } rows[] = {
        { "replicate shown as zero", "D", { "3.166e-15,2,3", "4,5,6" }, 1, 1, "0.00000000000000", true },
        { "replicate the cell shows", "D", { "6e-15,2,3", "4,5,6" }, 1, 1, "0.00000000000001", false },
        { "X shown as zero", "R", { "1,1", "2,2", "3.166e-15,3" }, 1, 3, "0.00000000000000", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.Open.reset();
        host.Boxes.clear();
        ASSERT_TRUE(Import(Options(row.kind, false), row.lines));
        ASSERT_TRUE(host.Open);
        EXPECT_EQ(Cell(row.c, row.r), QString::fromLatin1(row.text));
        EXPECT_EQ(host.Open->BUnused2, row.lowHeld);
    }
}

// A value below the missing-value mark is a value far below the allowed minimum: discarded and
// named, never taken silently for a missing one.
TEST_F(TextImport, AValueBelowTheLowestHeldIsDiscardedAndNamed)
{
    // The sets are the columns, so -1e305 is the second replicate of set 1. Its neighbour 8 in set
    // 2 has to survive.
    ASSERT_TRUE(Import(Options("D", true), { "5,7", "-1e305,8", "6,9" }));
    ASSERT_TRUE(host.Open);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("5.00000000000000"));
    EXPECT_TRUE(Cell(1, 2).isEmpty());
    EXPECT_EQ(Cell(2, 2), QStringLiteral("8.00000000000000"));
    ASSERT_FALSE(host.Boxes.empty());
    EXPECT_EQ(host.Boxes.back().Kind, ImportBoxKind::Warning);
    EXPECT_TRUE(host.LastText().contains(
        QStringLiteral("One negative value was less than the allowed minimum and was discarded")))
        << host.LastText().toStdString();
}

// Each value is judged against the width of the grid it is written into: the open grid's for an
// append or a replace, 16 characters for a new document or the incoming grid. A value its cell
// cannot hold is left out and named; one the open grid would show as zero sends the data to the
// incoming grid; one a new document shows as zero is that zero, named.
TEST_F(TextImport, ValuesAreJudgedAgainstTheWidthOfTheirGrid)
{
    // The text is compared in full, so the list of cells must follow directly after the two
    // carriage returns.
    const QString leftOut = QStringLiteral(
        "Some values imported from Text file a.txt cannot be shown in %1 characters without changing them.  "
        "Their cells have been left empty:\r\r");
    const QString zeroed = QStringLiteral(
        "Some values imported from Text file a.txt are too small to be shown in %1 characters and have been "
        "stored as zero:\r\r");
    struct Row {
        const char* name;
        const char* open; // the open document's kind, or null for a new document
        int width;
        const char* kind;
        const char* store;
        QStringList lines;
        bool incoming;
        int c, r; // the cell of the judged value in the grid written
        const char* text; // its text, empty when left out
        QString box; // the warning, empty when none
    };
    // An append to an empty new document starts after its ten set columns, or after its 100 rows
    // for pairs, hence column 11 and row 101. 12345.6 loses only decimals in 5 characters and
    // passes without a warning, but in 4 it would lose a digit of its integer part and is left
    // out. 4e-9 shows as 0.00000000 in 10 characters and goes to the incoming grid, where 16
    // characters can show it.
    const Row rows[] = {
        { "append, integer part cut", "NewData", 4, "D", "Add", { "12345.6,2.5", "3,4" }, false, 11, 1, "",
            leftOut.arg(4) + QStringLiteral("Set \"Set 11\" (column 11), row 1: 12345.6") },
        { "replace, integer part cut", "NewData", 4, "D", "Replace", { "12345.6,2.5", "3,4" }, false, 1, 1,
            "", leftOut.arg(4) + QStringLiteral("Set \"Set 1\" (column 1), row 1: 12345.6") },
        { "append, the integer part fits", "NewData", 5, "D", "Add", { "12345.6,2.5", "3,4" }, false, 11, 1,
            "12345", QString() },
        { "append, the other value cut to the width", "NewData", 4, "D", "Add", { "12345.6,2.5", "3,4" },
            false, 11, 2, "2.50",
            leftOut.arg(4) + QStringLiteral("Set \"Set 11\" (column 11), row 1: 12345.6") },
        { "append, shown as zero in 10", "NewData", 10, "D", "Add", { "4e-9,2", "3,4" }, true, 1, 1,
            "0.00000000400000", QString() },
        { "replace, shown as zero in 10", "NewData", 10, "D", "Replace", { "4e-9,2", "3,4" }, true, 1, 1,
            "0.00000000400000", QString() },
        { "append, kept in 16", "NewData", 16, "D", "Add", { "4e-9,2", "3,4" }, false, 11, 1,
            "0.00000000400000", QString() },
        { "new document, shown as zero in 16", nullptr, 16, "D", "New", { "4e-15,2", "3,4" }, false, 1, 1,
            "0.00000000000000", zeroed.arg(16) + QStringLiteral("Set \"Set 1\" (column 1), row 1: 4E-15") },
        { "new document, 1e-15 is zero by rule", nullptr, 16, "D", "New", { "1e-15,2", "3,4" }, false, 1, 1,
            "0.00000000000000", QString() },
        { "pairs appended, X cut", "NewReg", 4, "R", "Add", { "12345.6,2", "3,4" }, false, 1, 101, "",
            leftOut.arg(4) + QStringLiteral("Set \"Set 101\" (row 101), column 1: 12345.6") },
        { "SD sets appended, N cut", "NewSD", 4, "S", "Add", { "12345,5,1", "3,6,2" }, false, 11, 1, "",
            leftOut.arg(4) + QStringLiteral("Set \"Set 11\" (column 11), row 1: 12345") },
        { "SD mean shown as zero in 4", "NewSD", 4, "S", "Add", { "3,0.004,1", "3,6,2" }, true, 1, 2,
            "0.00400000000000", QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.Open.reset();
        host.Incoming.reset();
        host.Boxes.clear();
        // The flag is global and keeps its value between rows, so it is cleared to make the check
        // below prove that this import set it.
        LowMeanAllowed = false;
        if (row.open) {
            host.Open = std::make_unique<TQELDataGrid>();
            qel::SetupNewDocument(*host.Open, QString::fromLatin1(row.open));
            // The width is set after the setup, so it holds whatever value the setup gave the
            // grid.
            host.Open->MaxCharacter = row.width;
        }
        const TQELDataGrid* before = host.Open.get();
        ASSERT_TRUE(Import(Options(row.kind, false, row.store), row.lines));
        const TQELDataGrid* written = row.incoming ? host.Incoming.get() : host.Open.get();
        EXPECT_TRUE(written);
        // Going on to the next row keeps the remaining cases running, where an ASSERT would end
        // the test at the first missing grid.
        if (!written)
            continue;
        if (row.incoming) {
            EXPECT_EQ(host.Open.get(), before);
            EXPECT_TRUE(LowMeanAllowed);
        }
        EXPECT_EQ(written->Cells(row.c, row.r), QString::fromLatin1(row.text));
        if (row.box.isEmpty()) {
            EXPECT_TRUE(host.Boxes.empty()) << host.LastText().toStdString();
        } else {
            EXPECT_EQ(host.Boxes.size(), 1u);
            EXPECT_EQ(host.LastText(), row.box);
            // The check for an empty list comes first because the EXPECT on the count does not
            // stop the test, and back() on an empty vector is undefined.
            EXPECT_TRUE(!host.Boxes.empty() && host.Boxes.back().Kind == ImportBoxKind::Warning);
        }
    }
}

// Data that go to the incoming grid say why: a value of 0 or below marks the grid and gives the
// question about zero or negative values; values all above zero that the open grid's cells would
// show as zero leave it unmarked and are named in the question with that width.
TEST_F(TextImport, TheIncomingGridSaysWhyItIsThere)
{
    const QString shownAsZero = QStringLiteral(
        "The incoming data includes values that are too small to be shown in %1 characters, the cell width "
        "of "
        "the existing file, which would show them as zero:\r\r%2\r\rAppending to an existing file or "
        "overwriting an existing file is not allowed in these cases.  The program will close the existing "
        "file and create a new one for the incoming data.  Please confirm.");
    const QString zeroOrNegative = QStringLiteral(
        "The incoming data includes one or more zero or negative values and appending to an existing file or "
        "overwriting an existing file is not allowed in these cases.  The program will close the existing "
        "file and create a new one for the incoming data.  Please confirm.");
    struct Row {
        const char* name;
        const char* open;
        int width;
        const char* kind;
        const char* store;
        QStringList lines;
        bool lowHeld;
        QString question;
    };
    // The positions named are those in the incoming grid, so they start at set 1 even for an
    // append. In "0.004,2" and "3,0.0002" the small values are set 1, row 1 and set 2, row 2,
    // listed with a carriage return between them. When a negative value is present as well, that
    // reason alone is given and the small value is not named.
    const Row rows[] = {
        { "replicates shown as zero in 10", "NewData", 10, "D", "Add", { "4e-9,2", "3,4" }, false,
            shownAsZero.arg(10).arg(QStringLiteral("Set \"Set 1\" (column 1), row 1: 4E-9")) },
        { "two values shown as zero in 4", "NewData", 4, "D", "Replace", { "0.004,2", "3,0.0002" }, false,
            shownAsZero.arg(4).arg(QStringLiteral("Set \"Set 1\" (column 1), row 1: 0.004\r"
                                                  "Set \"Set 2\" (column 2), row 2: 0.0002")) },
        { "a negative value as well", "NewData", 4, "D", "Add", { "0.004,2", "-0.1,4" }, true,
            zeroOrNegative },
        { "an SD mean shown as zero in 4", "NewSD", 4, "S", "Add", { "3,0.004,1", "3,6,2" }, false,
            shownAsZero.arg(4).arg(QStringLiteral("Set \"Set 1\" (column 1), row 2: 0.004")) },
        { "an X shown as zero in 4", "NewReg", 4, "R", "Add", { "0.004,2", "3,4" }, false,
            shownAsZero.arg(4).arg(QStringLiteral("Set \"Set 1\" (row 1), column 1: 0.004")) },
        { "a Y of 0", "NewReg", 16, "R", "Add", { "1,0", "3,4" }, true, zeroOrNegative },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.Open = std::make_unique<TQELDataGrid>();
        qel::SetupNewDocument(*host.Open, QString::fromLatin1(row.open));
        host.Open->MaxCharacter = row.width;
        host.Incoming.reset();
        host.Boxes.clear();
        LowMeanAllowed = false;
        ASSERT_TRUE(Import(Options(row.kind, false, row.store), row.lines));
        ASSERT_TRUE(host.Incoming);
        // The flag is set for both reasons, while BUnused2 on the next line is set only by a value
        // of 0 or below. The two must not be used in place of each other.
        EXPECT_TRUE(LowMeanAllowed);
        EXPECT_EQ(host.Incoming->BUnused2, row.lowHeld);
        // The open grid's width is passed in because the incoming grid has 16 characters of its
        // own and could not tell which values the narrower cells would lose.
        EXPECT_EQ(qel::IncomingGridQuestion(*host.Incoming, row.width), row.question);
        // The new document made of it keeps the mark.
        TQELDataGrid made;
        qel::SetupNewDocument(made, QString::fromLatin1(row.open));
        // The mark has to travel with the data, since the document made here takes the place of
        // the incoming grid once the user agrees.
        qel::IncomingToDocument(*host.Incoming, made);
        EXPECT_EQ(made.BUnused2, row.lowHeld);
    }
}
