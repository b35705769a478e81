/*
 * Takes blank measurements from a database table to parsed sets through an ODBC source. The
 * fixture fills the source Blanks with SQL, ReadBlankTable copies a table into a BlankDBTable, and
 * ParseBlankTable turns that copy into the sets of a BlankWork, which CheckBlankWork judges in the
 * first test. The parser works from the copy, so a cap on the records read shows up in its abort
 * or warning status.
 */
#include "lob/BlankImport.h"
#include "lob/gui/QELBlankDialogs.h"

#include "common/OdbcSources.h"
#include "datafiles/DatabaseImport.h"

#include <gtest/gtest.h>

using namespace qel::lob;

namespace {

class BlankDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because a fatal failure here leaves SetUp at once and keeps the test body,
        // which needs sources, from running.
        ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
        sources = std::make_unique<qeltest::OdbcSources>();
        sources->SetSources({ QStringLiteral("Blanks") }, {});
    }
    // Runs the statements before connecting, so that the table exists when it is read; an empty
    // list reuses tables made earlier in the test. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    BlankDBTable Read(const QStringList& statements, const QString& table, bool down = true)
    {
        sources->Run(QStringLiteral("Blanks"), statements);
        qel::ImportConnection c;
        EXPECT_TRUE(c.Open(QStringLiteral("Blanks")));
        BlankDBTable t;
        EXPECT_EQ(ReadBlankTable(c, table, down, t), BlankTableRead::Read);
        return t;
    }
    std::unique_ptr<qeltest::OdbcSources> sources;
};

const BlankLimits Limits { -0.5, -1.0, 5.0 };

} // namespace

TEST_F(BlankDatabaseTest, RawTableWithANullAndATextField)
{
    QStringList sql { "CREATE TABLE b (r1 DOUBLE, note VARCHAR(10), r2 DOUBLE)" };
    for (int i = 0; i < 60; ++i)
        sql << QStringLiteral("INSERT INTO b VALUES (%1, 'x', %2)")
                   .arg(-0.3 + 0.02 * i)
                   .arg(i == 7 ? QStringLiteral("NULL") : QString::number(-0.2 + 0.01 * i));
    const BlankDBTable t = Read(sql, QStringLiteral("b"));
    ASSERT_EQ(t.FieldNames.size(), 3);
    EXPECT_FALSE(t.Numeric[1]);
    BlankWork w;
    QString warning;
    BlankDBOptions o;
    o.Table = QStringLiteral("b");
    o.ReadNames = true;
    ASSERT_EQ(ParseBlankTable(t, o, Limits, w, warning).End, ParseEnd::Read);
    // The text field is left out, so r2 becomes the second set. Slot counts sets and replicates
    // from 1, while Names counts from 0: the null written at i = 7 is Slot(2, 8), and Slot(1, 2)
    // is -0.3 + 0.02 = -0.28.
    EXPECT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.NumRep, 60);
    EXPECT_EQ(w.Names[1], QStringLiteral("r2"));
    EXPECT_EQ(w.Slot(2, 8), BlankMissing);
    EXPECT_DOUBLE_EQ(w.Slot(1, 2), -0.28);
    const BlankCheck c = CheckBlankWork(w, false, Limits);
    EXPECT_EQ(c.BStatus, 0) << c.Message.toStdString();
    // Two sets of 60 make 120 slots, less the one null.
    EXPECT_EQ(c.BlankDF, 119);
    // As N, Mean and SD the text field is refused.
    o.DFType = QStringLiteral("S");
    const BlankDBTable three = Read(
        { "CREATE TABLE s (a DOUBLE, note VARCHAR(10), b DOUBLE)", "INSERT INTO s VALUES (20, 'n', 30)",
            "INSERT INTO s VALUES (0.01, 'm', 0.02)", "INSERT INTO s VALUES (0.2, 's', NULL)" },
        QStringLiteral("s"));
    o.Table = QStringLiteral("s");
    EXPECT_TRUE(
        ParseBlankTable(three, o, Limits, w, warning).Text.contains(QStringLiteral("non-numeric columns")));
    // A Null SD drops its set.
    const BlankDBTable sd
        = Read({ "CREATE TABLE n (a DOUBLE, b DOUBLE)", "INSERT INTO n VALUES (20, 30)",
                   "INSERT INTO n VALUES (0.01, 0.02)", "INSERT INTO n VALUES (0.2, NULL)" },
            QStringLiteral("n"));
    o.Table = QStringLiteral("n");
    // The records now hold N, mean and SD in that order, with one set per field. Field b has no
    // SD, so two sets are read and one is kept.
    o.SDOrder = QStringLiteral("123");
    ASSERT_EQ(ParseBlankTable(sd, o, Limits, w, warning).End, ParseEnd::Read);
    EXPECT_EQ(w.NumRead, 2);
    ASSERT_EQ(w.NumSets, 1);
    EXPECT_EQ(w.N[0], 20);
    EXPECT_EQ(w.Names[0], QStringLiteral("a"));
}

TEST_F(BlankDatabaseTest, OnlyTheRecordsTheLimitsAllowAreRead)
{
    QStringList tuples;
    for (int i = 0; i < 600; ++i)
        tuples << QStringLiteral("(%1, %2)").arg(0.001 * (i % 9) - 0.004).arg(0.002 * (i % 5));
    const QStringList sql { "CREATE TABLE big (r1 DOUBLE, r2 DOUBLE)",
        QStringLiteral("INSERT INTO big VALUES ") + tuples.join(QLatin1Char(',')),
        "CREATE TABLE empty (r1 DOUBLE)" };
    // Down the columns a record is a replicate, across the rows it is a set, so the caps differ:
    // 500 and 10. RecordCount still reports 600. Too many replicates abort the parse, while
    // surplus sets are left out with a warning.
    const struct {
        const char* name;
        const char* table;
        bool down;
        int held, counted, abort, sets;
    } rows[] = {
        { "600 records down columns", "big", true, 500, 600, 5, 0 },
        { "600 records across rows", "big", false, 10, 600, 0, 10 },
        { "an empty table", "empty", true, 0, 0, 1, 0 },
    };
    bool created = false;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The tables are created in the first pass only, because creating them again in the same
        // source would fail.
        const BlankDBTable t = Read(created ? QStringList() : sql, QString::fromLatin1(r.table), r.down);
        created = true;
        EXPECT_EQ(static_cast<int>(t.Records.size()), r.held);
        EXPECT_EQ(t.RecordCount, r.counted);
        BlankDBOptions o;
        o.Table = QString::fromLatin1(r.table);
        o.SetsDown = r.down;
        BlankWork w;
        QString warning;
        const ParseOutcome out = ParseBlankTable(t, o, Limits, w, warning);
        EXPECT_EQ(out.AbortStatus, r.abort);
        if (r.abort == 0) {
            EXPECT_EQ(w.NumSets, r.sets);
            EXPECT_EQ(w.WarningStatus, 3);
        }
    }
    // A table the source does not list cannot be opened.
    qel::ImportConnection c;
    ASSERT_TRUE(c.Open(QStringLiteral("Blanks")));
    BlankDBTable t;
    EXPECT_EQ(ReadBlankTable(c, QStringLiteral("missing"), true, t), BlankTableRead::CannotOpen);
}

TEST_F(BlankDatabaseTest, AnNBelowTwoDropsItsSetAcrossRows)
{
    // Across rows a record is a set. An N of 1.6 must be refused although it would round to 2,
    // while 2.4 is kept as 2. The second record then moves to index 0, hence the mean of 0.02
    // there.
    const BlankDBTable t
        = Read({ "CREATE TABLE q (n DOUBLE, m DOUBLE, s DOUBLE)", "INSERT INTO q VALUES (1.6, 0.01, 0.2)",
                   "INSERT INTO q VALUES (2.4, 0.02, 0.3)" },
            QStringLiteral("q"), false);
    BlankDBOptions o;
    o.Table = QStringLiteral("q");
    o.DFType = QStringLiteral("S");
    o.SDOrder = QStringLiteral("123");
    o.SetsDown = false;
    BlankWork w;
    QString warning;
    ASSERT_EQ(ParseBlankTable(t, o, Limits, w, warning).End, ParseEnd::Read);
    EXPECT_EQ(w.NumRead, 2);
    ASSERT_EQ(w.NumSets, 1);
    EXPECT_EQ(w.N[0], 2);
    EXPECT_DOUBLE_EQ(w.Mean[0], 0.02);
}
