/*
 * Runs complete imports against a recording host: QEL 1.0 pairs and list files written to a
 * scratch folder, and database tables created through an ODBC source named Lab. Each test prepares
 * its source, calls ImportQEL10, ImportQEL10List or ImportDB, and then looks at the document in
 * host.Open and the messages in host.Boxes. The host keeps both between calls, so tests that
 * import repeatedly reset what they check. Imports also use the global blank specimen records,
 * which the fixtures initialise before each test.
 */
#include "BlankSDCases.h"
#include "ImportTestHost.h"
#include "common/OdbcSources.h"

#include "datafiles/DatabaseImport.h"
#include "datafiles/FileState.h"
#include "datafiles/QEL10Import.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qel::ImportBoxKind;

QByteArray Int32s(const std::vector<qint32>& values)
{
    QByteArray b;
    for (qint32 v : values) {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    }
    return b;
}

// Goes through the bit patterns, so that floats share the little-endian writing of Int32s.
QByteArray Floats(const std::vector<float>& values)
{
    std::vector<qint32> bits;
    for (float v : values) {
        qint32 b = 0;
        std::memcpy(&b, &v, 4);
        bits.push_back(b);
    }
    return Int32s(bits);
}

// An empty cell gives -1e301, the mark for a missing value, so a comparison with a real number
// fails cleanly where StrToFloat would be handed an empty text. The conversion relies on the
// decimal point set by the fixture.
double CellValue(const TQELDataGrid& g, int c, int r)
{
    const QString t = g.Cells(c, r);
    return t.isEmpty() ? -1e301 : StrToFloat(t);
}

class QEL10ImportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These records are global, so settings left by an earlier test would otherwise carry over
        // into this one.
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
    }
    // Writes both files of a pair under the exact names given, since some tests depend on the
    // letter case of base and extension.
    void Pair(const QString& obs, const std::vector<float>& values, const QString& rep,
        const std::vector<qint32>& counts)
    {
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file(obs), Floats(values)));
        ASSERT_TRUE(qel::WriteFileAtomically(folder.file(rep), Int32s(counts)));
    }
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    qeltest::RecordingImportHost host;
    qeltest::ScratchFolder folder;
};

// Either file may be named, and the partner is found although base and extension differ in letter
// case. The counts 2 and 3 split the five values into two columns. 123456789 is first capped to
// 10000001 and then stored as 9999999.99999999; its negative counterpart is discarded, but its
// cell stays empty so that 1.234568 remains in row 3.
TEST_F(QEL10ImportRun, PairNamedByEitherFileBecomesANewDocument)
{
    Pair("run.obs", { 1.5f, 2.5f, 123456789.0f, -123456789.0f, 1.23456789f }, "RUN.Rep", { 2, 3, 0 });
    for (const char* named : { "run.obs", "RUN.Rep" }) {
        SCOPED_TRACE(named);
        // Emptied so that the second pass cannot succeed on the document or messages of the first.
        host.Open.reset();
        host.Boxes.clear();
        ASSERT_TRUE(qel::ImportQEL10(host, folder.file(named), QStringLiteral("New")));
        ASSERT_TRUE(host.Open);
        const TQELDataGrid& g = *host.Open;
        EXPECT_EQ(g.GridType, gtData);
        EXPECT_DOUBLE_EQ(CellValue(g, 1, 1), 1.5);
        EXPECT_DOUBLE_EQ(CellValue(g, 1, 2), 2.5);
        EXPECT_TRUE(g.Cells(1, 3).isEmpty());
        // 10000001 passes the range check as the largest value; -10000001 lies below its floor.
        EXPECT_DOUBLE_EQ(CellValue(g, 2, 1), 9999999.99999999);
        EXPECT_TRUE(g.Cells(2, 2).isEmpty());
        EXPECT_DOUBLE_EQ(CellValue(g, 2, 3), 1.234568);
        EXPECT_EQ(g.Cells(2, 0), QStringLiteral("Set 2"));
    }
}

// Complete sets read before the stop are imported, and the last message is a warning. With counts
// 2, 2, 2 and five values, the third set has one value of two and is left out, so column 2 is
// filled and column 3 is empty.
TEST_F(QEL10ImportRun, EarlyStopsImportWhatWasReadAndWarn)
{
    struct Row {
        const char* name;
        std::vector<qint32> counts;
        int values;
        int sets;
    };
    const Row rows[] = {
        { "no closing zero", { 2, 2 }, 4, 2 },
        { "count of 50001", { 2, 50001, 2, 0 }, 10, 1 },
        { "short observation file", { 2, 2, 2, 0 }, 5, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<float> v;
        for (int i = 0; i < r.values; ++i)
            v.push_back(static_cast<float>(i + 1));
        Pair("a.OBS", v, "a.REP", r.counts);
        host.Open.reset();
        host.Boxes.clear();
        ASSERT_TRUE(qel::ImportQEL10(host, folder.file("a.OBS"), QStringLiteral("New")));
        ASSERT_TRUE(host.Open);
        EXPECT_FALSE(host.Open->Cells(r.sets, 1).isEmpty());
        EXPECT_TRUE(host.Open->Cells(r.sets + 1, 1).isEmpty());
        ASSERT_FALSE(host.Boxes.empty());
        EXPECT_EQ(host.Boxes.back().Kind, ImportBoxKind::Warning);
    }
}

// The count file promises three values and the observation file is empty, so there is no set to
// import. The message names b.obs although the import was started with b.rep, and it gives the
// file name without its folder.
TEST_F(QEL10ImportRun, NothingReadableIsReportedWithTheSource)
{
    Pair("b.obs", {}, "b.rep", { 3, 0 });
    EXPECT_FALSE(qel::ImportQEL10(host, folder.file("b.rep"), QStringLiteral("New")));
    EXPECT_FALSE(host.Open);
    EXPECT_EQ(host.LastText(), QStringLiteral("Unable to read valid data from QEL version 1.0 file b.obs."));
    EXPECT_EQ(host.Finalised.back(), std::make_pair(0, 0));
}

// Both files lose write permission, so the import has to manage with opening them for reading.
TEST_F(QEL10ImportRun, ReadOnlyPairImports)
{
    Pair("c.OBS", { 4, 5 }, "c.REP", { 2, 0 });
    QFile::setPermissions(folder.file("c.OBS"), QFileDevice::ReadOwner);
    QFile::setPermissions(folder.file("c.REP"), QFileDevice::ReadOwner);
    EXPECT_TRUE(qel::ImportQEL10(host, folder.file("c.OBS"), QStringLiteral("New")));
}

// Windows line ends must not spoil the rules of the list format: x closes the first set, and the
// line holding just a carriage return counts as empty and ends the reading, so the 4 reaches no
// cell. A list without numbers opens no document and is reported by name.
TEST_F(QEL10ImportRun, ListFileSets)
{
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("l.asc"), "1\r\n2\r\nx\r\n3\r\n\r\n4\r\n"));
    ASSERT_TRUE(qel::ImportQEL10List(host, folder.file("l.asc"), QStringLiteral("New")));
    ASSERT_TRUE(host.Open);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 1, 1), 1);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 1, 2), 2);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 2, 1), 3);
    EXPECT_TRUE(host.Open->Cells(2, 2).isEmpty());
    EXPECT_TRUE(host.Open->Cells(3, 1).isEmpty());

    host.Open.reset();
    ASSERT_TRUE(qel::WriteFileAtomically(folder.file("none.asc"), "a\nb\n"));
    EXPECT_FALSE(qel::ImportQEL10List(host, folder.file("none.asc"), QStringLiteral("New")));
    EXPECT_EQ(host.LastText(), QStringLiteral("Unable to read valid data from list file none.asc."));
}

// With Add the four sets already open stay where they are, as the unchanged 11 shows, and the new
// set goes into column 5.
TEST_F(QEL10ImportRun, AppendsToAnOpenDataDocument)
{
    host.OpenData(4, 3);
    Pair("d.obs", { 7, 8 }, "d.rep", { 2, 0 });
    ASSERT_TRUE(qel::ImportQEL10(host, folder.file("d.obs"), QStringLiteral("Add")));
    ASSERT_TRUE(host.Open);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 1, 1), 11);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 5, 1), 7);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 5, 2), 8);
}

// ---- database tables

class DatabaseImportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in the driver check also ends the set-up, and the test body is then not
        // run, so no test meets an empty sources pointer.
        ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
        sources = std::make_unique<qeltest::OdbcSources>();
        sources->SetSources({ QStringLiteral("Lab") }, {});
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
    }
    // Builds the options for table t. Kind D stands for replicates, S for SD sets and R for pairs;
    // down makes each column a set, otherwise each row is one. Digit k of order gives the role of
    // value column k, with 1 for n, 2 for the mean and 3 for the SD: 312 fits a table with columns
    // s, n, m. Replicates and pairs pass 000.
    static qel::ImportOptions Options(
        const char* kind, bool down, bool names = false, const char* order = "000")
    {
        qel::ImportOptions o;
        o.ODBCLink = QStringLiteral("Lab");
        o.OpenFileName = QStringLiteral("t");
        o.Source = QStringLiteral("Database");
        o.DFType = QString::fromLatin1(kind);
        o.SetsDown = down;
        o.ReadNames = names;
        o.SDOrder = QString::fromLatin1(order);
        return o;
    }
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    std::unique_ptr<qeltest::OdbcSources> sources;
    qeltest::RecordingImportHost host;
};

// The text column is passed over, so High becomes set 2 and column 3 stays empty. A NULL leaves an
// empty cell in its own row and does not move 2.5 up.
TEST_F(DatabaseImportRun, ReplicatesWithNamesAndNulls)
{
    sources->Run(QStringLiteral("Lab"),
        { "CREATE TABLE t (Low DOUBLE, note VARCHAR(9), High INTEGER)", "INSERT INTO t VALUES (1.5, 'a', 20)",
            "INSERT INTO t VALUES (NULL, 'b', 21)", "INSERT INTO t VALUES (2.5, 'c', 22)" });
    ASSERT_TRUE(qel::ImportDB(host, Options("D", true, true)));
    ASSERT_TRUE(host.Open);
    const TQELDataGrid& g = *host.Open;
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Low"));
    EXPECT_EQ(g.Cells(2, 0), QStringLiteral("High"));
    EXPECT_DOUBLE_EQ(CellValue(g, 1, 1), 1.5);
    EXPECT_TRUE(g.Cells(1, 2).isEmpty());
    EXPECT_DOUBLE_EQ(CellValue(g, 2, 3), 22);
    EXPECT_TRUE(g.Cells(3, 1).isEmpty());
}

// With sets across rows the names should come from the first column, which a BIT column cannot
// supply. The import warns, falls back to Set 1 and Set 2, and still keeps flag out of the values:
// the first cell is 2, not 1.
TEST_F(DatabaseImportRun, BitNameColumnWarnsAndImportsWithoutNames)
{
    sources->Run(QStringLiteral("Lab"),
        { "CREATE TABLE t (flag BIT, a DOUBLE, b DOUBLE)", "INSERT INTO t VALUES (1, 2, 3)",
            "INSERT INTO t VALUES (0, 4, 5)" });
    ASSERT_TRUE(qel::ImportDB(host, Options("D", false, true)));
    ASSERT_FALSE(host.Boxes.empty());
    EXPECT_EQ(host.Boxes.front().Kind, ImportBoxKind::Warning);
    EXPECT_EQ(host.Boxes.front().Text, qel::DBNameColumnWarningText(QStringLiteral("t")));
    ASSERT_TRUE(host.Open);
    EXPECT_EQ(host.Open->Cells(1, 0), QStringLiteral("Set 1"));
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 1, 1), 2);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 2, 2), 5);
}

// Each refusal shows exactly one error and opens no document. In the first case the SD text '1'
// looks like a number, but the column's type decides. In the last, the NULL mean removes the only
// set, which leaves nothing to import.
TEST_F(DatabaseImportRun, RefusalsNameTheTable)
{
    struct Row {
        const char* name;
        QStringList statements;
        qel::ImportOptions options;
        QString text;
    };
    const Row rows[] = {
        { "SD across with a text third value column",
            { "CREATE TABLE t (name VARCHAR(9), n INTEGER, m DOUBLE, s VARCHAR(9))",
                "INSERT INTO t VALUES ('a', 5, 10, '1')" },
            Options("S", false, true, "123"), "Unable to read valid data from database table \"t\"." },
        { "SD down with a text column",
            { "CREATE TABLE t (a DOUBLE, b VARCHAR(9))", "INSERT INTO t VALUES (5, 'x')",
                "INSERT INTO t VALUES (2, 'y')", "INSERT INTO t VALUES (1, 'z')" },
            Options("S", true, false, "123"), qel::DBNonNumericText(QStringLiteral("t")) },
        { "no table of that name", { "CREATE TABLE u (a DOUBLE)" }, Options("D", true),
            "Unable to connect to database table \"t\"." },
        { "all SD sets dropped",
            { "CREATE TABLE t (n INTEGER, m DOUBLE, s DOUBLE)", "INSERT INTO t VALUES (5, NULL, 1)" },
            Options("S", false, false, "123"), "Unable to read valid data from database table \"t\"." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both tables go first, because the row without a table t passes only if no earlier row
        // has left one behind.
        sources->Run(QStringLiteral("Lab"), { "DROP TABLE IF EXISTS t", "DROP TABLE IF EXISTS u" });
        sources->Run(QStringLiteral("Lab"), r.statements);
        host.Boxes.clear();
        host.Open.reset();
        EXPECT_FALSE(qel::ImportDB(host, r.options));
        EXPECT_FALSE(host.Open);
        ASSERT_EQ(host.Boxes.size(), 1u);
        EXPECT_EQ(host.Boxes[0].Kind, ImportBoxKind::Error);
        EXPECT_EQ(host.Boxes[0].Text, r.text);
    }
    host.Boxes.clear();
    qel::ImportOptions o = Options("D", true);
    // An unknown source gives the same text as a missing table: the message names the table and
    // not the source.
    o.ODBCLink = QStringLiteral("NoSuchSource");
    EXPECT_FALSE(qel::ImportDB(host, o));
    EXPECT_EQ(host.LastText(), QStringLiteral("Unable to connect to database table \"t\"."));
}

// SD sets with blank specimens across and down the table: the non-blank rule compares the sets
// kept with the sets read.
TEST_F(DatabaseImportRun, BlankSpecimensOfSDDataNameTheValidSets)
{
    for (const bool down : { false, true })
        for (const qeltest::BlankSDCase& row : qeltest::BlankSDCases()) {
            SCOPED_TRACE(std::string(row.Name) + (down ? ", sets down columns" : ", sets across rows"));
            host.Boxes.clear();
            InitLoBLoD(BlankSpecimens);
            // Asks for a blank calculation before each import. The refusal must switch it off
            // again, which the check for LoBMetric 0 at the end of the loop confirms.
            BlankSpecimensWork.LoBMetric = 1;
            BlankSpecimensWork.NumBlanks = row.Blanks;
            QStringList statements { QStringLiteral("DROP TABLE IF EXISTS t") };
            // Sets down columns need one table column for each set and three table rows, while
            // sets across rows need three columns and one row for each set. Both layouts carry the
            // same numbers, so they must lead to the same refusal.
            if (down) {
                QStringList columns, n, mean, sd;
                for (std::size_t k = 0; k < row.Sets.size(); ++k) {
                    columns << QStringLiteral("c%1 DOUBLE").arg(k);
                    n << QString::number(row.Sets[k].N);
                    mean << QString::number(row.Sets[k].Mean);
                    sd << QString::number(row.Sets[k].SD);
                }
                statements << QStringLiteral("CREATE TABLE t (%1)").arg(columns.join(QStringLiteral(", ")));
                // The rows go in as n, mean and SD, the order that 123 announces to the import.
                for (const QStringList* values : { &n, &mean, &sd })
                    statements
                        << QStringLiteral("INSERT INTO t VALUES (%1)").arg(values->join(QLatin1Char(',')));
            } else {
                statements << QStringLiteral("CREATE TABLE t (n DOUBLE, m DOUBLE, s DOUBLE)");
                for (const auto& set : row.Sets)
                    statements << QStringLiteral("INSERT INTO t VALUES (%1, %2, %3)")
                                      .arg(set.N)
                                      .arg(set.Mean)
                                      .arg(set.SD);
            }
            sources->Run(QStringLiteral("Lab"), statements);
            EXPECT_FALSE(qel::ImportDB(host, Options("S", down, false, "123")));
            EXPECT_FALSE(host.Open);
            ASSERT_EQ(host.Boxes.size(), 1u);
            EXPECT_EQ(host.Boxes[0].Kind, ImportBoxKind::Error);
            EXPECT_EQ(host.LastText(), qeltest::NonBlankRefusal(row.Piece));
            EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
        }
}

TEST_F(DatabaseImportRun, AValueBelowTheLowestHeldIsDiscardedAndNamed)
{
    // -1e305 lies below the missing-value mark: it is a value far below the allowed minimum, not
    // a missing one.
    sources->Run(QStringLiteral("Lab"),
        { "CREATE TABLE t (a DOUBLE, b DOUBLE)", "INSERT INTO t VALUES (5, 7)",
            "INSERT INTO t VALUES (-1e305, 8)", "INSERT INTO t VALUES (6, 9)" });
    ASSERT_TRUE(qel::ImportDB(host, Options("D", true)));
    ASSERT_TRUE(host.Open);
    // Only the cell of the discarded value is emptied; the 8 beside it stays in row 2.
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 1, 1), 5);
    EXPECT_TRUE(host.Open->Cells(1, 2).isEmpty());
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 2, 2), 8);
    ASSERT_FALSE(host.Boxes.empty());
    EXPECT_EQ(host.Boxes.back().Kind, ImportBoxKind::Warning);
    EXPECT_TRUE(host.LastText().contains(
        QStringLiteral("One negative value was less than the allowed minimum and was discarded")))
        << host.LastText().toStdString();
}

// A value that its 16-character cell shows as zero is imported as that zero, so the document
// marks that it holds a value of 0 or below; for SD sets that is a zero mean.
TEST_F(DatabaseImportRun, AValueTheCellShowsAsZeroIsImportedAsZero)
{
    // Sixteen characters hold 14 decimals, and 3.166e-15 has its first digit at the fifteenth. For
    // -9e-14 the sign takes up one character, so 13 decimals are left and the 9 at the fourteenth
    // drops out. Cell c, r is where the tiny value should land; SD documents have one set to a row
    // with the mean in column 2, whichever way the table runs.
    const struct {
        const char* name;
        const char* kind;
        bool down;
        const char* order;
        QStringList statements;
        int c, r;
    } rows[] = {
        { "replicate", "D", true, "000",
            { "CREATE TABLE t (a DOUBLE, b DOUBLE)", "INSERT INTO t VALUES (5, 7)",
                "INSERT INTO t VALUES (3.166e-15, 8)", "INSERT INTO t VALUES (6, 9)" },
            1, 2 },
        { "X of a pair", "R", false, "000",
            { "CREATE TABLE t (x DOUBLE, y DOUBLE)", "INSERT INTO t VALUES (1, 2)",
                "INSERT INTO t VALUES (2, 3)", "INSERT INTO t VALUES (3.166e-15, 4)" },
            1, 3 },
        { "mean of an SD set across rows", "S", false, "312",
            { "CREATE TABLE t (s DOUBLE, n INTEGER, m DOUBLE)", "INSERT INTO t VALUES (1, 5, 10)",
                "INSERT INTO t VALUES (2, 4, -9e-14)" },
            2, 2 },
        { "mean of an SD set down columns", "S", true, "123",
            { "CREATE TABLE t (a DOUBLE, b DOUBLE)", "INSERT INTO t VALUES (5, 4)",
                "INSERT INTO t VALUES (10, 3.166e-15)", "INSERT INTO t VALUES (1, 2)" },
            2, 2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sources->Run(QStringLiteral("Lab"), { "DROP TABLE IF EXISTS t" });
        sources->Run(QStringLiteral("Lab"), row.statements);
        host.Open.reset();
        ASSERT_TRUE(qel::ImportDB(host, Options(row.kind, row.down, false, row.order)));
        ASSERT_TRUE(host.Open);
        EXPECT_EQ(host.Open->Cells(row.c, row.r), QStringLiteral("0.00000000000000"));
        EXPECT_TRUE(host.Open->BUnused2);
    }
}

// A NULL is treated differently by kind. An SD set without a mean is dropped, so row 3 of the
// document stays empty, while a pair without Y keeps its X of 3 beside an empty cell.
TEST_F(DatabaseImportRun, SDAndPairTables)
{
    sources->Run(QStringLiteral("Lab"),
        { "CREATE TABLE t (n INTEGER, m DOUBLE, s DOUBLE)", "INSERT INTO t VALUES (5, 10, 1)",
            "INSERT INTO t VALUES (4, 20, 2)", "INSERT INTO t VALUES (3, NULL, 2)" });
    ASSERT_TRUE(qel::ImportDB(host, Options("S", false, false, "123")));
    ASSERT_TRUE(host.Open);
    EXPECT_EQ(host.Open->GridType, gtSD);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 2, 2), 20);
    EXPECT_TRUE(host.Open->Cells(3, 1).isEmpty());

    // Cleared so that the checks on the pair document cannot be met by the SD document before it.
    host.Open.reset();
    sources->Run(QStringLiteral("Lab"),
        { "DROP TABLE t", "CREATE TABLE t (x DOUBLE, y DOUBLE)", "INSERT INTO t VALUES (1, 2)",
            "INSERT INTO t VALUES (3, NULL)" });
    ASSERT_TRUE(qel::ImportDB(host, Options("R", false)));
    ASSERT_TRUE(host.Open);
    EXPECT_EQ(host.Open->GridType, gtReg);
    EXPECT_DOUBLE_EQ(CellValue(*host.Open, 1, 2), 3);
    EXPECT_TRUE(host.Open->Cells(2, 2).isEmpty());
}

} // namespace
