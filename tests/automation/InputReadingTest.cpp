/*
 * Feeds short lists of text lines to ReadList and ReadAscii and compares the resulting sets,
 * values, names, warnings and error text. Reading and screening are tested together: out-of-range
 * values are censored, marked missing or cause their set to be discarded, and the warnings must
 * come in a fixed order. Several tests pass one TInputReading to successive calls, so each read
 * must replace what the previous one left.
 */
#include "automation/InputReading.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

const QString NegativeWarning
    = QStringLiteral("Warning:  One or more negative replicate values are out-of-range and were discarded.");
const QString CensorWarning = QStringLiteral(
    "Warning:  One or more large out-of-range values were right-censored to 9999999.99999999.");
const QString DiscardWarning = QStringLiteral(
    "Warning:  One or more sets contained out-of-range or missing values and were discarded.");

// In these tests kind "D" means replicates and "S" means N, mean and SD; orientation "D" puts sets
// down the columns and "A" across the rows. The SD tests that pass no order rely on the NMS
// default.
TAutoDataProtocol TextProtocol(
    const char* kind, const char* orientation, bool names, const char* order = "NMS")
{
    TAutoDataProtocol p;
    p.FileType = QString::fromLatin1(kind);
    p.Orientation = QString::fromLatin1(orientation);
    p.SetNames = names;
    p.Separator = QStringLiteral(",");
    p.Delimiter = QStringLiteral("\"");
    p.KXSOrder = QString::fromLatin1(order);
    return p;
}

class InputReadingTest : public ::testing::Test {
protected:
    qel::ScopedDecimalSeparator dot { u'.' };
};

TEST_F(InputReadingTest, ListFileSetsEndAtTextAndDataAtAnEmptyLine)
{
    TInputReading r;
    ASSERT_TRUE(ReadList({ "1", "2", "3", "text", "4", "5", "", "6" }, r));
    EXPECT_EQ(r.NSets, 2);
    // SetDF holds the number of values in a set, not that number minus one: 1, 2, 3 gives 3. The 6
    // after the empty line is never read.
    EXPECT_EQ(r.SetDF, QList<int>({ 3, 2 }));
    EXPECT_EQ(r.Values, QList<double>({ 1, 2, 3, 4, 5 }));
    EXPECT_EQ(r.NRep, 3);

    // Leading text opens no empty set, "-." counts as zero, and a decimal comma is accepted
    // although the separator is a point.
    ASSERT_TRUE(ReadList({ "text", "4", "-.", "5,5" }, r));
    EXPECT_EQ(r.NSets, 1);
    EXPECT_EQ(r.Values, QList<double>({ 4, 0, 5.5 }));
    EXPECT_TRUE(r.LowMeanAllowed) << "a kept value is zero";

    EXPECT_FALSE(ReadList({ "", "1" }, r));
    EXPECT_EQ(r.Error, QStringLiteral("Error:  Unable to extract valid data from file."));
}

TEST_F(InputReadingTest, ListFileScreenCensorsAndDropsNegatives)
{
    TInputReading r;
    // The negative limit must come from the censored maximum. With the raw 12345678 it would be
    // about -308642, and -300000 would be kept.
    ASSERT_TRUE(ReadList({ "10", "12345678", "-300000", "x", "10", "9" }, r));
    EXPECT_EQ(r.Values[1], InputLargestValue);
    // -300000 lies below -0.025 x 9999999.99999999 = -250000.
    EXPECT_EQ(r.Values[2], InputMissingValue);
    EXPECT_EQ(r.Warnings, QStringList({ NegativeWarning, CensorWarning }));

    QStringList big;
    // The loop makes 50001 positive values, one more than a set read here can hold, so the last is
    // dropped with a warning and the read still succeeds.
    for (int i = 0; i <= 50000; ++i)
        big << QString::number(1 + i % 7);
    ASSERT_TRUE(ReadList(big, r));
    EXPECT_EQ(r.SetDF, QList<int>({ 50000 }));
    EXPECT_EQ(r.Warnings,
        QStringList({ "Warning:  A read problem caused the process to be terminated prematurely." }));

    EXPECT_FALSE(ReadList({ "0", "-0", "x", "0", "0" }, r));
    EXPECT_EQ(r.Error, QStringLiteral("Error:  All valid replicate values are zero or negative."));
}

TEST_F(InputReadingTest, ReplicateTextInBothOrientations)
{
    TInputReading r;
    // Sets down the columns: set 1 = 1, 3, 5; set 2 = 2, missing, 6 (trailing separator: missing).
    ASSERT_TRUE(
        ReadAscii({ "\"A, b\",Second name long", "1,2", "3,", "5,6" }, TextProtocol("D", "D", true), r));
    EXPECT_EQ(r.NSets, 2);
    EXPECT_EQ(r.NRep, 3);
    // The comma inside the quotes does not split the name, and names are cut to ten characters.
    EXPECT_EQ(r.Names, QStringList({ "A, b", "Second nam" }));
    // Values are stored set after set with NRep slots each, whatever the orientation. Replicate j
    // of set i is at i x NRep + j, so a missing value must keep its slot.
    EXPECT_EQ(r.Values, QList<double>({ 1, 3, 5, 2, InputMissingValue, 6 }));

    ASSERT_TRUE(ReadAscii({ "S1,1,.,2", "S2,3,4," }, TextProtocol("D", "A", true), r));
    EXPECT_EQ(r.NSets, 2);
    EXPECT_EQ(r.NRep, 3);
    EXPECT_EQ(r.Names, QStringList({ "S1", "S2" }));
    EXPECT_EQ(r.Values, QList<double>({ 1, 0, 2, 3, 4, InputMissingValue }));

    EXPECT_FALSE(ReadAscii({ "1,2", "3,x" }, TextProtocol("D", "D", false), r));
    EXPECT_EQ(r.Error, QStringLiteral("Error:  Non-numeric character where a data value was expected."));
}

TEST_F(InputReadingTest, ReplicateScreenDiscardsFarNegativeValues)
{
    TInputReading r;
    // The columns are the sets, so the values run 10, 8, 12, -1, 9, 10 and index 3 is the -1. The
    // limit is -0.3.
    ASSERT_TRUE(ReadAscii({ "10,-1", "8,9", "12,10" }, TextProtocol("D", "D", false), r));
    // -1 < -0.025 x 12.
    EXPECT_EQ(r.Values[3], InputMissingValue);
    EXPECT_EQ(r.Warnings, QStringList({ NegativeWarning }));
    // Only kept values count here; the discarded -1 must not allow low means.
    EXPECT_FALSE(r.LowMeanAllowed);
}

TEST_F(InputReadingTest, SDTextInBothOrientations)
{
    TInputReading r;
    // The lines hold N, mean and SD in that order. Column b has N 1, and its name must go with it
    // so that Names stays in step with Means and SDs.
    ASSERT_TRUE(ReadAscii({ "a,b,c", "5,1,4", "10,20,30", "1,2,3" }, TextProtocol("S", "D", true), r));
    EXPECT_EQ(r.NSets, 2) << "N 1 discards the second set";
    EXPECT_EQ(r.SetDF, QList<int>({ 5, 4 }));
    EXPECT_EQ(r.Means, QList<double>({ 10, 30 }));
    EXPECT_EQ(r.SDs, QList<double>({ 1, 3 }));
    EXPECT_EQ(r.Names, QStringList({ "a", "c" }));
    EXPECT_EQ(r.Warnings, QStringList({ DiscardWarning }));

    // With the order SMN the first row reads as SD 2.5, mean 10, N 3.
    ASSERT_TRUE(ReadAscii({ "x,2.5,10,3", "y,0.1,12,1" }, TextProtocol("S", "A", true, "SMN"), r));
    EXPECT_EQ(r.NSets, 1) << "an SD of 0.1 is fine, N 1 is not";
    EXPECT_EQ(r.SetDF, QList<int>({ 3 }));
    EXPECT_EQ(r.Means, QList<double>({ 10 }));
    EXPECT_EQ(r.SDs, QList<double>({ 2.5 }));
    EXPECT_EQ(r.Names, QStringList({ "x" }));

    // N, mean and SD fill three lines; a fourth makes the whole file invalid instead of being
    // ignored.
    EXPECT_FALSE(ReadAscii({ "5", "10", "1", "7" }, TextProtocol("S", "D", false), r));
    EXPECT_EQ(r.Error, QStringLiteral("Error:  Unable to extract valid data from file."));
}

} // namespace

namespace {

// More SD lines across the rows than there is room for: the sets beyond it are left out with the
// capacity warning, which comes before what the screen finds, also when the screen refuses.
TEST_F(InputReadingTest, SDCapacityWarningPrecedesTheScreensRecords)
{
    const QString capacity = QStringLiteral(
        "Warning:  Read terminated prematurely because data volume exceeded storage capacity.");
    struct Row {
        const char* name;
        const char* mean; // of every set but the first
        bool ok;
        QStringList warnings;
        const char* error;
    } rows[] = {
        { "kept", "2", true, { capacity, DiscardWarning }, "" },
        { "more than half the means negative", "-0.01", false, { capacity, DiscardWarning },
            "Error:  More than 50% of set mean values are zero or negative." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first line has N 1 and so brings the discard warning. With the two fixed lines the
        // list has 100002 sets.
        QStringList lines { QStringLiteral("1,5,0.2"), QStringLiteral("5,100,1") };
        for (int i = 0; i < 100000; ++i)
            lines << QStringLiteral("5,%1,0.1").arg(QLatin1String(row.mean));
        TInputReading r;
        EXPECT_EQ(ReadAscii(lines, TextProtocol("S", "A", false), r), row.ok);
        EXPECT_EQ(r.Warnings, row.warnings);
        EXPECT_EQ(r.Error, QString::fromLatin1(row.error));
    }
}

} // namespace
