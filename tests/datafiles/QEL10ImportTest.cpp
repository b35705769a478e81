/*
 * Checks the reading of QEL 1.0 data, held either as a binary pair, with 32-bit set counts in one
 * file and 32-bit floats in the other, or as a text list with one number on a line. Counts and
 * Floats build the binary input in memory. The readers fill a QEL10Data whose IStatus tells how
 * reading ended: 0 normally, 1 with no usable set, 2 at an early stop, 3 at the limit on the
 * total. Further tests cover value conversion, the search for the partner file, the view text and
 * a complete import.
 */
#include "datafiles/QEL10Import.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "common/DocumentRoundTrip.h"
#include "common/TestSupport.h"
#include "ImportTestHost.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Fixes the byte order to little-endian, so the input is the same on hosts of either order.
QByteArray Counts(const std::vector<qint32>& counts)
{
    QByteArray b;
    for (qint32 c : counts) {
        char raw[4];
        qToLittleEndian(c, raw);
        b.append(raw, 4);
    }
    return b;
}

QByteArray Floats(const std::vector<float>& values)
{
    QByteArray b;
    for (float v : values) {
        quint32 bits = 0;
        // Copies the bit pattern; a cast would convert the value instead and turn 1.5 into 1.
        std::memcpy(&bits, &v, 4);
        char raw[4];
        qToLittleEndian(bits, raw);
        b.append(raw, 4);
    }
    return b;
}

class QEL10ImportTest : public ::testing::Test {
protected:
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

// Values come out as if written in eight characters, sign and point included: -0.000123 needs nine
// and loses its 3. Eight or more integer digits and infinities become 10000001 with the sign kept,
// and not-a-number becomes -1e301, the mark for a missing value.
TEST_F(QEL10ImportTest, ValuesKeepSevenFigures)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        float value;
        double expected;
    };
    const Row rows[] = {
        { "too large", 123456789.0f, 10000001 },
        { "too small", -123456789.0f, -10000001 },
        { "seven figures", 1.23456789f, 1.234568 },
        { "half", 0.5f, 0.5 },
        { "seven integer digits", 1234567.5f, 1234568 },
        { "eight integer digits", 12345678.0f, 10000001 },
        { "largest float", std::numeric_limits<float>::max(), 10000001 },
        { "plus infinity", inf, 10000001 },
        { "minus infinity", -inf, -10000001 },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), -1e301 },
        { "eight characters with the sign", -0.000123f, -0.00012 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(qel::ConvertQEL10Value(r.value), r.expected);
    }
    // The conversion must give the same number whatever decimal separator is set.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_DOUBLE_EQ(qel::ConvertQEL10Value(1.23456789f), 1.234568);
}

// A set is taken whole or not at all. With counts 2, 3, 1 and four values, the second set finds
// two values left and is dropped, which leaves one set and status 2. Counts of 50001 or -1 also
// stop the reading, and nothing after a closing zero is used. Four sets of 50000 just reach the
// total limit; one observation more gives status 3 and keeps the four.
TEST_F(QEL10ImportTest, PairReadingStopsWhereTheFilesSay)
{
    struct Row {
        const char* name;
        std::vector<qint32> counts;
        int values;
        int status;
        std::vector<int> sets;
    };
    const Row rows[] = {
        { "closed by zero", { 2, 3, 0, 7 }, 6, 0, { 2, 3 } },
        { "no closing zero", { 2, 3 }, 5, 2, { 2, 3 } },
        { "count above the limit", { 2, 50001, 3, 0 }, 9, 2, { 2 } },
        { "negative count", { 1, -1 }, 3, 2, { 1 } },
        { "short observation file", { 2, 3, 1, 0 }, 4, 2, { 2 } },
        { "first count zero", { 0 }, 3, 1, {} },
        { "empty observation file", { 2, 0 }, 0, 1, {} },
        { "values only for part of the first set", { 2, 0 }, 1, 1, {} },
        { "total above 200000", { 50000, 50000, 50000, 50000, 1, 0 }, 200001, 3,
            { 50000, 50000, 50000, 50000 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<float> values;
        // Each value equals its position, so a shifted read is noticed. Even 200001 is exact in a
        // float and within seven figures.
        for (int i = 0; i < r.values; ++i)
            values.push_back(static_cast<float>(i + 1));
        qel::QEL10Data d;
        int steps = 0;
        qel::ReadQEL10Pair(Counts(r.counts), Floats(values), d, [&](int) { ++steps; });
        EXPECT_EQ(d.IStatus, r.status);
        EXPECT_EQ(d.Counts, r.sets);
        EXPECT_EQ(d.NSet, static_cast<int>(r.sets.size()));
        int total = 0, largest = 0;
        for (int c : r.sets) {
            total += c;
            largest = std::max(largest, c);
        }
        EXPECT_EQ(d.NObs, total);
        EXPECT_EQ(d.NRep, largest);
        ASSERT_EQ(
            static_cast<int>(d.Values.size()), r.status == 1 ? static_cast<int>(d.Values.size()) : total);
        for (int i = 0; i < total && r.status != 1; ++i)
            ASSERT_EQ(d.Values[static_cast<size_t>(i)], i + 1.0);
        EXPECT_GT(steps, 0);
    }
}

// A line of text closes the current set, and two in a row, as with end and next, add no empty set.
// An empty line ends the reading, so the 4 in the first row is not taken.
TEST_F(QEL10ImportTest, ListFilesEndSetsAtTextAndStopAtAnEmptyLine)
{
    struct Row {
        const char* name;
        QString text;
        int status;
        std::vector<int> counts;
        std::vector<double> values;
    };
    const Row rows[] = {
        { "sets and an empty line", "1\n2\nx\n3\n\n4\n", 0, { 2, 1 }, { 1, 2, 3 } },
        { "decimal marks alone are zero", ",\n-.\n.\n", 0, { 3 }, { 0, 0, 0 } },
        { "carriage returns and commas", "1,5\r\n2.5\r\nend\r\nnext\r\n7\r\n", 0, { 2, 1 }, { 1.5, 2.5, 7 } },
        { "no number", "a\nb\n", 1, {}, {} },
        { "empty first line", "\n1\n", 1, {}, {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::QEL10Data d;
        qel::ReadQEL10List(r.text, d);
        EXPECT_EQ(d.IStatus, r.status);
        EXPECT_EQ(d.Counts, r.counts);
        EXPECT_EQ(d.Values, r.values);
    }
}

// The set of 50001 is dropped whole and the one before it kept. In the second text a lone minus
// sign closes each set; five sets of 40000 make 200000, so the final 3 is one too many. Both reads
// use the same d, so the reader has to clear earlier results.
TEST_F(QEL10ImportTest, ListLimits)
{
    QString big;
    for (int i = 0; i < 50001; ++i)
        big += QStringLiteral("1\n");
    qel::QEL10Data d;
    qel::ReadQEL10List(QStringLiteral("5\nx\n") + big, d);
    EXPECT_EQ(d.IStatus, 2);
    EXPECT_EQ(d.Counts, std::vector<int> { 1 });

    QString many;
    for (int s = 0; s < 5; ++s) {
        for (int i = 0; i < 40000; ++i)
            many += QStringLiteral("2\n");
        many += QStringLiteral("-\n");
    }
    many += QStringLiteral("3\n");
    qel::ReadQEL10List(many, d);
    EXPECT_EQ(d.IStatus, 3);
    EXPECT_EQ(d.NSet, 5);
    EXPECT_EQ(d.NObs, 200000);
}

// A pair found by fuzzing (its count file breaks off after one set of three values): the values
// stored as 720.8157 and the censored 9999999.99999999 lost a unit of the last decimal at each
// save and open of the document.
TEST_F(QEL10ImportTest, ImportedDocumentSavesTheSameBytesAfterOpening)
{
    const QByteArray input
        = QByteArray::fromBase64("AAQDAAAAAjQ0NDQ0NDQ0NDQ0NDQ0REZNaW5noD/NzIxAMTaTQJqZEUFmZhZBzdwMQQAAEEE=");
    // The first two bytes go to neither file; the next 16 form the count file and the rest the
    // observations.
    const QByteArray files = input.mid(2);
    qeltest::ScratchFolder dir;
    ASSERT_TRUE(qel::WriteFileAtomically(dir.file("RUN.REP"), files.left(16)));
    ASSERT_TRUE(qel::WriteFileAtomically(dir.file("RUN.OBS"), files.mid(16)));
    qeltest::RecordingImportHost host;
    ASSERT_TRUE(qel::ImportQEL10(host, dir.file("RUN.OBS"), QStringLiteral("New")));
    ASSERT_TRUE(host.Open);
    EXPECT_EQ(host.Open->Cells(1, 1), QStringLiteral("720.815700000000"));
    EXPECT_EQ(host.Open->Cells(1, 2), QStringLiteral("9999999.99999999"));
    EXPECT_EQ(qeltest::DocumentRoundTripFault(*host.Open), QString());
}

// The files of all rows stay in one folder, so each row has its own base name and cannot pick up
// an earlier row's partner. A partner is named as it is spelled on disk; if there is none, the
// given base gets the extension in capitals.
TEST_F(QEL10ImportTest, CompanionIsFoundInAnyLetterCase)
{
    qeltest::ScratchFolder dir;
    struct Row {
        const char* name;
        QStringList files;
        QString given, companion;
    };
    const Row rows[] = {
        { "upper case", { "A.OBS", "A.REP" }, "A.OBS", "A.REP" },
        { "lower case", { "b.obs", "b.rep" }, "b.rep", "b.obs" },
        { "mixed case", { "c.Obs", "c.rEp" }, "c.Obs", "c.rEp" },
        { "base in other case", { "Dd.obs", "DD.REP" }, "Dd.obs", "DD.REP" },
        { "missing", { "e.obs" }, "e.obs", "e.REP" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const QString& f : r.files)
            ASSERT_TRUE(qel::WriteFileAtomically(dir.file(f), Counts({ 1, 0 })));
        EXPECT_EQ(qel::QEL10CompanionName(dir.file(r.given)), dir.file(r.companion));
    }
    QString obs, rep;
    qel::QEL10PairNames(dir.file("A.REP"), obs, rep);
    EXPECT_EQ(obs, dir.file("A.OBS"));
    EXPECT_EQ(rep, dir.file("A.REP"));
    qel::QEL10PairNames(dir.file("A.OBS"), obs, rep);
    EXPECT_EQ(obs, dir.file("A.OBS"));
    EXPECT_EQ(rep, dir.file("A.REP"));
    EXPECT_TRUE(qel::IsQEL10Extension(QStringLiteral("/x/y.rEp")));
    EXPECT_FALSE(qel::IsQEL10Extension(QStringLiteral("/x/y.asc")));
    EXPECT_FALSE(qel::IsQEL10Extension(QStringLiteral("/x/obs")));
}

// The ruled line stands between sets, with no ruled line or line break after the last one.
TEST_F(QEL10ImportTest, ViewTextSeparatesTheSets)
{
    qel::QEL10Data d;
    qel::ReadQEL10Pair(Counts({ 2, 1, 0 }), Floats({ 1.5f, 2.0f, 1.23456789f }), d);
    EXPECT_EQ(qel::QEL10ViewText(d), QStringLiteral("1.5\n2\n============\n1.234568"));
}

} // namespace
