/*
 * Runs database imports against a data source named Lab that the fixture fills with SQL, then
 * compares the resulting work record with expected values, counts, names and messages. An import
 * goes through inspection, which settles the table's structure, and then reading, which is entered
 * only if inspection succeeded. The cases cover sets laid out down columns or across rows, triples
 * of N, Mean and SD, and X, Y pairs. Two further tests exercise the source list, table names and
 * captions directly.
 */
#include "datafiles/DatabaseImport.h"
#include "common/OdbcSources.h"

#include <gtest/gtest.h>

namespace {

using Outcome = qel::DBImportWork::Outcome;

class DatabaseImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the driver check fails fatally, SetUp returns here and sources stays null; TearDown
        // still runs, and resetting null pointers does nothing.
        ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
        sources = std::make_unique<qeltest::OdbcSources>();
        sources->SetSources({ QStringLiteral("Lab") }, {});
    }
    void TearDown() override
    {
        // The connection was opened on a source that sources set up, so it goes first.
        connection.reset();
        sources.reset();
    }
    // Inspects and reads the table of the source Lab.
    qel::DBImportWork Import(const QStringList& statements, qel::DBImportRequest request)
    {
        // The statements run before the connection opens, so the import finds the tables already
        // made. Tables from an earlier call in the same test remain, so a caller that reuses a
        // name must drop it first.
        sources->Run(QStringLiteral("Lab"), statements);
        connection = std::make_unique<qel::ImportConnection>();
        EXPECT_TRUE(connection->Open(QStringLiteral("Lab")));
        qel::DatabaseTableImport import(*connection, request);
        qel::DBImportWork work;
        import.Inspect(work);
        // When inspection ends with another outcome, the record is returned as inspection left it,
        // which is how the tests see its message and counts.
        if (work.Result == Outcome::Ok)
            import.Read(work);
        return work;
    }
    // The type is 'D' for replicates, 'S' for N, Mean and SD, and 'R' for pairs. The order digits
    // matter for 'S': the k-th digit tells what the k-th field or row holds, with 1 for N, 2 for
    // Mean and 3 for SD.
    static qel::DBImportRequest Request(const char* table, char type, bool down, bool names = false,
        const char* order = "000", int blanks = 0)
    {
        qel::DBImportRequest r;
        r.Table = QString::fromLatin1(table);
        r.DFType = QLatin1Char(type);
        r.SetsDown = down;
        r.ReadNames = names;
        r.SDOrder = QString::fromLatin1(order);
        r.NumBlanks = blanks;
        return r;
    }

    // Declared before connection, so that default destruction too would release the connection
    // first.
    std::unique_ptr<qeltest::OdbcSources> sources;
    std::unique_ptr<qel::ImportConnection> connection;
};

TEST_F(DatabaseImportTest, SourcesAreListedOnceSortedIgnoringCase)
{
    sources->SetSources({ QStringLiteral("beta"), QStringLiteral("Shared"), QStringLiteral("Alpha") },
        { QStringLiteral("shared"), QStringLiteral("gamma") });
    const QStringList names = qel::ODBCDataSourceNames();
    // Five names go in and four come out, as Shared and shared count as one. The assertion is
    // fatal because the indexing below needs four entries.
    ASSERT_EQ(names.size(), 4) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(names[0], QStringLiteral("Alpha"));
    EXPECT_EQ(names[1], QStringLiteral("beta"));
    EXPECT_EQ(names[2], QStringLiteral("gamma"));
    // Lower-cased because either spelling of the duplicate may be the one kept.
    EXPECT_EQ(names[3].toLower(), QStringLiteral("shared"));
}

TEST_F(DatabaseImportTest, TablesComeFromTheDriverAndAreQuoted)
{
    sources->Run(QStringLiteral("Lab"),
        { "CREATE TABLE \"odd \"\"name\" (v DOUBLE)", "INSERT INTO \"odd \"\"name\" VALUES (1.5)",
            "CREATE TABLE empty (v DOUBLE)" });
    qel::ImportConnection c;
    ASSERT_TRUE(c.Open(QStringLiteral("Lab")));
    const QStringList tables = c.TableNames();
    EXPECT_TRUE(tables.contains(QStringLiteral("odd \"name")));
    EXPECT_TRUE(tables.contains(QStringLiteral("empty")));
    // This text is not the name of a table in the source, and the result is empty rather than a
    // quoted form of it.
    EXPECT_TRUE(c.QuotedTableName(QStringLiteral("empty; DROP TABLE empty")).isEmpty());
    int fields = 0, records = 0;
    ASSERT_TRUE(qel::TableShape(c, QStringLiteral("odd \"name"), fields, records));
    EXPECT_EQ(qel::DBViewerCaption(QStringLiteral("odd \"name"), fields, records),
        QStringLiteral(" Viewing database table \"odd \"name\" (1 field x 1 record)"));
    ASSERT_TRUE(qel::TableShape(c, QStringLiteral("empty"), fields, records));
    EXPECT_EQ(records, 0);
    // With no records the caption leaves out the size; otherwise field and record take their
    // plural separately, by their own counts.
    EXPECT_EQ(qel::DBViewerCaption(QStringLiteral("empty"), fields, records),
        QStringLiteral(" Viewing database table \"empty\""));
    EXPECT_EQ(qel::DBViewerCaption(QStringLiteral("t"), 3, 2),
        QStringLiteral(" Viewing database table \"t\" (3 fields x 2 records)"));
    EXPECT_FALSE(c.Open(QStringLiteral("NoSuchSource")));
}

TEST_F(DatabaseImportTest, ReplicatesDownColumnsSkipTextColumns)
{
    const auto w = Import(
        { "CREATE TABLE t (a DOUBLE, b VARCHAR(10), c INTEGER)", "INSERT INTO t VALUES (1.5, 'x', 2)",
            "INSERT INTO t VALUES (12345678, 'y', NULL)", "INSERT INTO t VALUES (1e-16, 'z', 4)" },
        Request("t", 'D', true, true));
    ASSERT_EQ(w.Result, Outcome::Ok) << w.Message.toStdString();
    EXPECT_EQ(w.NSet, 2);
    EXPECT_EQ(w.NRep, 3);
    EXPECT_EQ(w.NValid, 2);
    EXPECT_EQ(w.IStatus, 0);
    // Values are stored set by set: three from a, then three from c, with text column b skipped.
    // 12345678 is capped at 9999999.99999999 and counted in NOver, 1e-16 becomes 0, and NULL
    // becomes the marker -1e301. The NULL still takes a place, so both counts are 3.
    EXPECT_EQ(w.Values, (std::vector<double> { 1.5, 9999999.99999999, 0.0, 2, -1e301, 4 }));
    EXPECT_EQ(w.Counts, (std::vector<int> { 3, 3 }));
    EXPECT_EQ(w.NOver, 1);
    EXPECT_EQ(w.Names, (QStringList { "a", "c" }));
}

TEST_F(DatabaseImportTest, BlankSetValuesAboveTheLimitAreMarked)
{
    const auto w
        = Import({ "CREATE TABLE t (blank DOUBLE, s DOUBLE)", "INSERT INTO t VALUES (12345678, 12345678)" },
            Request("t", 'D', true, false, "000", 1));
    ASSERT_EQ(w.Result, Outcome::Ok);
    // The first column is the blank set here, and its excess value becomes -1e31 instead of the
    // cap. This differs from the -1e301 that stands for NULL. NOver is 1 although both columns
    // exceed the limit.
    EXPECT_EQ(w.Values, (std::vector<double> { -1e31, 9999999.99999999 }));
    EXPECT_EQ(w.NOver, 1);
}

TEST_F(DatabaseImportTest, StructureAndColumnMessages)
{
    struct Row {
        const char* name;
        QStringList statements;
        qel::DBImportRequest request;
        Outcome outcome;
        QString message;
    };
    const QString lead
        = QStringLiteral("Database table \"t\" does not have the required structure.  Expecting precisely");
    // The structure cases depend on the number of rows when sets run down and of columns when they
    // run across, where set names need one column more. Across, a wrong column count is reported
    // even for a table without records. A text column down an SD table is an error of its own, not
    // skipped as for replicates.
    const Row rows[] = {
        { "SD down with a text column",
            { "CREATE TABLE t (a DOUBLE, b VARCHAR(9), c DOUBLE)", "INSERT INTO t VALUES (5, 'x', 4)",
                "INSERT INTO t VALUES (2, 'y', 2)", "INSERT INTO t VALUES (1, 'z', 1)" },
            Request("t", 'S', true, false, "123"), Outcome::NonNumeric,
            "Database table \"t\" contains one or more non-numeric columns (fields).  This is not allowed "
            "when "
            "importing Sets of N, Mean and SD or paired X, Y values.  Reorganise the data and try again." },
        { "SD down with two rows",
            { "CREATE TABLE t (a DOUBLE)", "INSERT INTO t VALUES (5)", "INSERT INTO t VALUES (2)" },
            Request("t", 'S', true, false, "123"), Outcome::Structure,
            lead + " three rows containing values of N, Mean and SD." },
        { "SD across with names and three fields", { "CREATE TABLE t (n VARCHAR(9), a DOUBLE, b DOUBLE)" },
            Request("t", 'S', false, true, "123"), Outcome::Structure,
            lead + " four columns containing Set Names followed by values of N, Mean and SD." },
        { "pairs across with three fields", { "CREATE TABLE t (x DOUBLE, y DOUBLE, z DOUBLE)" },
            Request("t", 'R', false), Outcome::Structure,
            lead + " two columns containing paired X, Y values." },
        { "pairs down with one row", { "CREATE TABLE t (x DOUBLE, y DOUBLE)", "INSERT INTO t VALUES (1, 2)" },
            Request("t", 'R', true), Outcome::Structure, lead + " two rows containing paired X, Y values." },
        { "SD across whose third value column is text",
            { "CREATE TABLE t (name VARCHAR(9), n INTEGER, m DOUBLE, s VARCHAR(9))",
                "INSERT INTO t VALUES ('a', 5, 10, '1')" },
            Request("t", 'S', false, true, "123"), Outcome::NoData, QString() },
        { "empty table", { "CREATE TABLE t (a DOUBLE)" }, Request("t", 'D', true), Outcome::NoData,
            QString() },
        { "no numeric column", { "CREATE TABLE t (a VARCHAR(9))", "INSERT INTO t VALUES ('1')" },
            Request("t", 'D', false), Outcome::NoData, QString() },
        { "missing table", { "CREATE TABLE u (a DOUBLE)" }, Request("t", 'D', true), Outcome::CannotOpen,
            QString() },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each case starts without t and u: CREATE TABLE would fail on a leftover t, and the
        // missing table case relies on t being absent.
        sources->Run(QStringLiteral("Lab"), { "DROP TABLE IF EXISTS t", "DROP TABLE IF EXISTS u" });
        const auto w = Import(r.statements, r.request);
        EXPECT_EQ(w.Result, r.outcome);
        EXPECT_EQ(w.Message, r.message);
        if (r.outcome == Outcome::NoData) {
            EXPECT_EQ(w.IStatus, 1);
        }
    }
    // Across rows, the SD table with a text third value column has two numeric value columns.
    sources->Run(QStringLiteral("Lab"), { "DROP TABLE IF EXISTS t" });
    // No record is inserted, so NRep can come only from the column types: n and m are numeric, s
    // is not.
    const auto w = Import({ "CREATE TABLE t (name VARCHAR(9), n INTEGER, m DOUBLE, s VARCHAR(9))" },
        Request("t", 'S', false, true, "123"));
    EXPECT_EQ(w.NRep, 2);
}

// Order "231" reads the fields as Mean, SD, N. Four records give two valid sets, and the dropped
// ones are closed up, so the arrays hold records 1 and 4 side by side. NOver is 2 although no
// value exceeds the limit, so for SD sets it counts the dropped ones as well.
TEST_F(DatabaseImportTest, SDSetsWithANullOrInvalidValueAreDropped)
{
    // Order Mean, SD, N; the second set has a NULL mean, the third an N of 1.
    const auto w = Import({ "CREATE TABLE t (m DOUBLE, s DOUBLE, n INTEGER)",
                              "INSERT INTO t VALUES (10.5, 1.25, 5)", "INSERT INTO t VALUES (NULL, 2, 4)",
                              "INSERT INTO t VALUES (3, 1, 1)", "INSERT INTO t VALUES (2, 0.5, 3)" },
        Request("t", 'S', false, false, "231"));
    ASSERT_EQ(w.Result, Outcome::Ok);
    EXPECT_EQ(w.NValid, 2);
    EXPECT_EQ(w.NOver, 2);
    EXPECT_EQ(w.Counts, (std::vector<int> { 5, 3 }));
    EXPECT_EQ(w.Means, (std::vector<double> { 10.5, 2 }));
    EXPECT_EQ(w.SDs, (std::vector<double> { 1.25, 0.5 }));
}

TEST_F(DatabaseImportTest, SDSetsDownColumnsWithNames)
{
    const auto w = Import({ "CREATE TABLE t (first DOUBLE, second DOUBLE)", "INSERT INTO t VALUES (4, 6)",
                              "INSERT INTO t VALUES (2.5, 3)", "INSERT INTO t VALUES (0.5, NULL)" },
        Request("t", 'S', true, true, "123"));
    ASSERT_EQ(w.Result, Outcome::Ok);
    EXPECT_EQ(w.NValid, 1);
    // Names come from the field names, and a dropped set takes its name with it: second has a NULL
    // SD, so only first remains.
    EXPECT_EQ(w.Names, QStringList { "first" });
    EXPECT_EQ(w.Counts, std::vector<int> { 4 });
}

TEST_F(DatabaseImportTest, BitFirstColumnGivesNoNames)
{
    const auto w = Import({ "CREATE TABLE t (flag BIT, a DOUBLE, b DOUBLE)", "INSERT INTO t VALUES (1, 2, 3)",
                              "INSERT INTO t VALUES (0, 4, NULL)" },
        Request("t", 'D', false, true));
    ASSERT_EQ(w.Result, Outcome::Ok);
    EXPECT_TRUE(w.NameWarning);
    // The import goes on without names: the outcome is Ok, ReadNames is switched off in the result
    // and NameWarning is raised. The flag column still does not count as data, so NRep is 2 and
    // the values start with 2, not 1.
    EXPECT_FALSE(w.ReadNames);
    EXPECT_TRUE(w.Names.isEmpty());
    EXPECT_EQ(w.NSet, 2);
    EXPECT_EQ(w.NRep, 2);
    EXPECT_EQ(w.Values, (std::vector<double> { 2, 3, 4, -1e301 }));
    EXPECT_EQ(qel::DBNameColumnWarningText(QStringLiteral("t")),
        QStringLiteral(
            "The first column (field) in database table \"t\" does not have a data type that can be "
            "converted to Set Names.  Set Names will not be imported."));
}

TEST_F(DatabaseImportTest, NamesAcrossRowsFromATextColumn)
{
    const auto w
        = Import({ "CREATE TABLE t (name VARCHAR(30), a DOUBLE)",
                     "INSERT INTO t VALUES ('  A long set name', 1)", "INSERT INTO t VALUES (NULL, 2)" },
            Request("t", 'D', false, true));
    ASSERT_EQ(w.Result, Outcome::Ok);
    EXPECT_FALSE(w.NameWarning);
    // Leading blanks go before the name is cut to ten characters; cutting first would leave only
    // "A long s". A NULL name becomes an empty entry, which keeps names in step with their sets.
    EXPECT_EQ(w.Names, (QStringList { "A long set", "" }));
}

TEST_F(DatabaseImportTest, PairsReadNullsAsMissing)
{
    const auto w = Import({ "CREATE TABLE t (x DOUBLE, y DOUBLE)", "INSERT INTO t VALUES (1, NULL)",
                              "INSERT INTO t VALUES (2e7, 3)" },
        Request("t", 'R', false));
    ASSERT_EQ(w.Result, Outcome::Ok);
    // For pairs, Means carries X and SDs carries Y. A missing value is 1e200 here, not the -1e301
    // used for replicates, and it does not add to NOver, which counts only the capped 2e7.
    EXPECT_EQ(w.Means, (std::vector<double> { 1, 9999999.99999999 }));
    EXPECT_EQ(w.SDs, (std::vector<double> { 1e200, 3 }));
    EXPECT_EQ(w.NOver, 1);
}

TEST_F(DatabaseImportTest, TooManyRecordsDownColumns)
{
    // The recursive query yields 1 to 50001, as the last step adds 1 to 50000. That many records
    // down a column gives the same outcome and status as an empty table, but RecordCount still
    // tells how many were found.
    const auto w = Import(
        { "CREATE TABLE t (v INTEGER)",
            "INSERT INTO t WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50001) "
            "SELECT x FROM c" },
        Request("t", 'D', true));
    EXPECT_EQ(w.RecordCount, 50001);
    EXPECT_EQ(w.Result, Outcome::NoData);
    EXPECT_EQ(w.IStatus, 1);
}

} // namespace
