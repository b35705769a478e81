/*
 * Checks how axis ranges become lists of tick choices, how a chosen item is encoded into the
 * protocol's integer fields, and how stored fields turn back into an item. An item reads "count x
 * increment", and count times increment spans the axis. Numbers are parsed and written with the
 * decimal separator in use, so each test that handles them sets one first. The last tests cover
 * corrected edit values and the letter codes for outputs and graphs.
 */
#include "automation/ProtocolAxisChoices.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "platform/FormatSettings.h"
#include "settings/ProtocolText.h"

#include <gtest/gtest.h>

namespace {

// A maximum must be above zero while a minimum may be 0, so the two edits have different ranges.
// NumberEditExitValue below is tested with the limits of MaxRange too.
const qel::EditRange MaxRange { 0.0001, 10000000 };
const qel::EditRange MinRange { 0, 9999999 };

QStringList XChoices(const char* minimum, const char* maximum)
{
    // The maximum and its range come first in this call, the reverse of the helper's own parameter
    // order.
    return qel::ValidXTickIntervals(
        QString::fromLatin1(maximum), MaxRange, QString::fromLatin1(minimum), MinRange);
}

TEST(ProtocolAxisChoices, LinearXTickChoices)
{
    qel::ScopedDecimalSeparator dot(u'.');
    struct Row {
        const char* name;
        const char* minimum;
        const char* maximum;
        QStringList items;
    } rows[] = {
        { "0 to 100", "0", "100", { "5 x 20", "4 x 25" } },
        { "0 to 12", "0", "12", { "8 x 1.5", "6 x 2", "4 x 3" } },
        { "0 to 5", "0", "5", { "5 x 1", "4 x 1.25" } },
        { "0 to 1000000", "0", "1000000", { "5 x 200000", "4 x 250000" } },
        { "10 to 1000", "10", "1000", {} },
        // 0.5 / 4 = 0.125, whose mantissa 1.25 is only taken with fewer than 8 ticks.
        { "0 to 0.5", "0", "0.5", { "5 x 0.1", "4 x 0.125" } },
        { "0.5 to 100.5", "0.5", "100.5", { "5 x 20", "4 x 25" } },
        { "ratio not above 1.001", "100", "100.05", {} },
        { "maximum equal to minimum", "7", "7", {} },
        { "maximum below minimum", "8", "7", {} },
        { "maximum not a number", "0", "1e", {} },
        { "maximum out of its range", "0", "20000000", {} },
    };
    // In each non-empty row the product of an item is maximum minus minimum: 0.5 to 100.5 spans
    // 100 and gets the same choices as 0 to 100. A span without round increments, such as 990, and
    // unusable input both give an empty list.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(XChoices(r.minimum, r.maximum), r.items);
    }
}

TEST(ProtocolAxisChoices, LinearXTickChoicesUseTheSeparatorInUse)
{
    qel::ScopedDecimalSeparator comma(u',');
    EXPECT_EQ(XChoices("0", "12"), QStringList({ "8 x 1,5", "6 x 2", "4 x 3" }));
    // The comma applies to input as well as output: "0,5" and "100,5" must be read as numbers to
    // give the span of 100.
    EXPECT_EQ(XChoices("0,5", "100,5"), QStringList({ "5 x 20", "4 x 25" }));
}

TEST(ProtocolAxisChoices, CVAxisChoicesOfTheEighteenMaxima)
{
    qel::ScopedDecimalSeparator dot(u'.');
    struct Row {
        double maximum;
        QStringList items;
    } rows[] = {
        { 1, { "5 x 0.2", "4 x 0.25" } },
        { 2, { "5 x 0.4", "4 x 0.5" } },
        { 3, { "6 x 0.5", "5 x 0.6" } },
        { 4, { "4 x 1" } },
        { 5, { "5 x 1", "4 x 1.25" } },
        { 6, { "6 x 1", "4 x 1.5" } },
        { 8, { "5 x 1.6", "4 x 2" } },
        { 10, { "5 x 2", "4 x 2.5" } },
        { 12, { "6 x 2", "4 x 3" } },
        { 15, { "6 x 2.5", "5 x 3" } },
        { 20, { "5 x 4", "4 x 5" } },
        { 25, { "5 x 5" } },
        { 30, { "6 x 5", "5 x 6" } },
        { 40, { "4 x 10" } },
        { 50, { "5 x 10", "4 x 12.5" } },
        { 60, { "6 x 10", "4 x 15" } },
        { 80, { "5 x 16", "4 x 20" } },
        { 100, { "5 x 20", "4 x 25" } },
    };
    // The axis starts at 0, so each product equals the maximum, as in 6 x 2.5 = 15. The listed
    // items have 4 to 6 intervals; the 8 x 1.5 offered for an X axis up to 12 is not among the CV
    // choices.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.maximum);
        EXPECT_EQ(qel::GetYTickIntervals(r.maximum), r.items);
    }
}

TEST(ProtocolAxisChoices, LinearXEncoding)
{
    qel::ScopedDecimalSeparator dot(u'.');
    struct Row {
        const char* name;
        const char* item;
        double minimum;
        // XMinValue, XMinScale, XNumTicks, XTickIncr, XTickScale, XMinorTicks, XNumDigits, XDecPlaces
        int fields[8];
    } rows[] = {
        // Maximum 0.5 + 4 x 25 = 100.5, five characters with one decimal; 25 over 4 intervals: 5 minor.
        { "minimum 0.5, 4 x 25", "4 x 25", 0.5, { 5, -1, 4, 25, 0, 5, 5, 1 } },
        // 20 = 2 x 10^1; code 2 with 5 intervals: 10 minor; "100" three characters.
        { "minimum 0, 5 x 20", "5 x 20", 0, { 0, 0, 5, 2, 1, 10, 3, 0 } },
        // 1.25 = 125 x 10^-2 gives two decimals; top 2 + 4 x 1.25 = 7 as "7.00".
        { "minimum 2, 4 x 1.25", "4 x 1.25", 2, { 2, 0, 4, 125, -2, 5, 4, 2 } },
        // 0.15 = 15 x 10^-2, code 15: 6 minor; 0.003 = 3 x 10^-3; top 1.203 with three decimals.
        { "minimum 0.003, 8 x 0.15", "8 x 0.15", 0.003, { 3, -3, 8, 15, -2, 6, 5, 3 } },
        // 250000 = 25 x 10^4; minimum 1234.5 = 12345 x 10^-1.
        { "minimum 1234.5, 4 x 250000", "4 x 250000", 1234.5, { 12345, -1, 4, 25, 4, 5, 9, 1 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TAutoDataProtocol p;
        // Increment and minimum are each split into an integer and a power of ten. In the last row
        // the top is 1234.5 + 4 x 250000 = 1001234.5, nine characters counting the separator, with
        // one decimal taken from the minimum.
        ASSERT_TRUE(qel::ExtractLinearXValues(QString::fromLatin1(r.item), r.minimum, p));
        const int got[8] = { p.XMinValue, p.XMinScale, p.XNumTicks, p.XTickIncr, p.XTickScale, p.XMinorTicks,
            p.XNumDigits, p.XDecPlaces };
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], r.fields[i]) << "field " << i;
    }
    TAutoDataProtocol untouched;
    // The 9 is a marker: text that is no item must return false and leave the tick count as it
    // was.
    untouched.XNumTicks = 9;
    EXPECT_FALSE(qel::ExtractLinearXValues(QStringLiteral("no item"), 0, untouched));
    EXPECT_EQ(untouched.XNumTicks, 9);
}

TEST(ProtocolAxisChoices, CVAxisEncoding)
{
    qel::ScopedDecimalSeparator dot(u'.');
    struct Row {
        const char* item;
        // YNumTicks, YTickIncr, YTickScale, YMinorTicks, YNumDigits, YDecPlaces
        int fields[6];
    } rows[] = {
        // The default: 4 x 5 up to 20, code 5 with 4 intervals gives 10 minor.
        { "4 x 5", { 4, 5, 0, 10, 2, 0 } },
        // 0.25 = 25 x 10^-2; top 1.00 four characters.
        { "4 x 0.25", { 4, 25, -2, 5, 4, 2 } },
        // 12.5 = 125 x 10^-1: top 50.0.
        { "4 x 12.5", { 4, 125, -1, 5, 4, 1 } },
        // 10 = 1 x 10^1, code 1 with 4 intervals: 10 minor.
        { "4 x 10", { 4, 1, 1, 10, 2, 0 } },
        // 1.6 = 16 x 10^-1, code 16 with 5 intervals: 8 minor.
        { "5 x 1.6", { 5, 16, -1, 8, 3, 1 } },
    };
    // The digit count includes the separator and the decimals: 5 x 1.6 has its top at 8.0, three
    // characters, although 8 alone would need one.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        TAutoDataProtocol p;
        ASSERT_TRUE(qel::ExtractYValues(QString::fromLatin1(r.item), p));
        const int got[6]
            = { p.YNumTicks, p.YTickIncr, p.YTickScale, p.YMinorTicks, p.YNumDigits, p.YDecPlaces };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], r.fields[i]) << "field " << i;
    }
}

TEST(ProtocolAxisChoices, DefaultProtocolCVAxisRoundTrips)
{
    qel::ScopedDecimalSeparator dot(u'.');
    TAutoDataProtocol d;
    SetDataProtocolDefaults(QStringLiteral("/opt/qel/"), d);
    // The item text is rebuilt from the stored fields and encoded again. All six CV fields must
    // survive, so opening and saving a protocol does not alter its axis.
    EXPECT_EQ(qel::StoredYTickItem(d), QStringLiteral("4 x 5"));
    TAutoDataProtocol p;
    ASSERT_TRUE(qel::ExtractYValues(qel::StoredYTickItem(d), p));
    EXPECT_EQ(p.YNumTicks, d.YNumTicks);
    EXPECT_EQ(p.YTickIncr, d.YTickIncr);
    EXPECT_EQ(p.YTickScale, d.YTickScale);
    EXPECT_EQ(p.YMinorTicks, d.YMinorTicks);
    EXPECT_EQ(p.YNumDigits, d.YNumDigits);
    EXPECT_EQ(p.YDecPlaces, d.YDecPlaces);

    TAutoDataProtocol x;
    ASSERT_TRUE(qel::ExtractLinearXValues(QStringLiteral("4 x 0.125"), 0.5, x));
    EXPECT_EQ(qel::StoredXTickItem(x), QStringLiteral("4 x 0.125"));
}

TEST(ProtocolAxisChoices, DecadeLists)
{
    qel::ScopedDecimalSeparator dot(u'.');
    const QStringList log = qel::MakeLogList(1);
    // The list runs down from 10^7 to 10^-14, which is 7 + 1 + 14 = 22 decades. The entry at index
    // i is 10^(7 - i), so index 7 is 1.
    ASSERT_EQ(log.size(), 22);
    EXPECT_EQ(log.first(), QStringLiteral("10000000"));
    EXPECT_EQ(log[7], QStringLiteral("1"));
    EXPECT_EQ(log[8], QStringLiteral("0.1"));
    EXPECT_EQ(log.last(), QStringLiteral("0.00000000000001"));

    // A fresh logarithmic range is 1 to 100.
    const qel::LogRangeLists l = qel::SetupLogValues(log, 0, 2);
    EXPECT_EQ(l.CurrMinStr, QStringLiteral("1"));
    EXPECT_EQ(l.CurrMaxStr, QStringLiteral("100"));
    EXPECT_EQ(l.MinItems.first(), QStringLiteral("10"));
    EXPECT_EQ(l.MinItems.last(), log.last());
    EXPECT_EQ(l.MaxItems.first(), log.first());
    EXPECT_EQ(l.MaxItems.last(), QStringLiteral("10"));

    // Choosing the maximum 10 keeps the minimum 1 and offers 1 and below.
    const QStringList below = qel::LogMinItemsBelow(log, int(log.indexOf(QStringLiteral("10"))));
    EXPECT_EQ(below.first(), QStringLiteral("1"));
    EXPECT_TRUE(below.contains(l.CurrMinStr));
    // Neither list passes its limit: the minimum never above 10^6, the maximum never below 10^-4.
    EXPECT_EQ(qel::LogMinItemsBelow(log, 0).first(), QStringLiteral("1000000"));
    // One decade above the last entry would be 10^-13, but the list already ends at 10^-4.
    EXPECT_EQ(qel::LogMaxItemsAbove(log, 21).last(), QStringLiteral("0.0001"));

    TAutoDataProtocol p;
    // The minimum 0.01 is stored as 1 x 10^-2, and the five ticks are the decades from 10^-2 to
    // 10^3. The increment is 0 on a logarithmic axis.
    qel::ExtractLogXValues(log, QStringLiteral("0.01"), QStringLiteral("1000"), p);
    EXPECT_EQ(p.XMinValue, 1);
    EXPECT_EQ(p.XMinScale, -2);
    EXPECT_EQ(p.XNumTicks, 5);
    EXPECT_EQ(p.XMinorTicks, 10);
    EXPECT_EQ(p.XTickIncr, 0);

    qel::ScopedDecimalSeparator comma(u',');
    EXPECT_EQ(qel::MakeLogList(1)[9], QStringLiteral("0,01"));
}

TEST(ProtocolAxisChoices, ExitRules)
{
    qel::ScopedDecimalSeparator dot(u'.');
    struct KRow {
        const char* text;
        double value;
    } ks[] = { { "0", 1 }, { "0.1", 0.25 }, { "-0.2", -0.25 }, { "12", 10 }, { "text", 1 }, { "-10", -10 },
        { "-11", -10 }, { "2.5", 2.5 }, { "", 1 } };
    // The exponent keeps its sign while its size is held between 0.25 and 10, so -0.2 becomes
    // -0.25 and 12 becomes 10. Zero, empty text and anything unreadable become 1.
    for (const KRow& r : ks) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(qel::ExponentExitValue(QString::fromLatin1(r.text)), r.value);
    }
    struct EditRow {
        const char* text;
        double value;
    } edits[] = { { "-", 0.0001 }, { "", 0.0001 }, { ".", 0.0001 }, { "-.", 0.0001 },
        { "20000000", 10000000 }, { "abc", 0.0001 }, { "0", 0.0001 }, { "250", 250 } };
    // Unreadable or too small input falls to the lower limit of the range, too large input to the
    // upper one.
    for (const EditRow& r : edits) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(qel::NumberEditExitValue(QString::fromLatin1(r.text), MaxRange), r.value);
    }
}

TEST(ProtocolAxisChoices, OutputDefaults)
{
    struct Row {
        const char* name;
        qel::OutputChoices in;
        const char* outputs;
        const char* graphs;
    } rows[] = {
        { "nothing ticked", {}, "V", "" },
        { "print only", { .Print = true }, "P", "C" },
        { "metafiles with SD plot", { .Metafiles = true, .SDPlot = true }, "M", "S" },
        { "export only", { .Export = true }, "E", "" },
        { "all", { true, true, true, true, true, true, true, true }, "VEBMP", "CSV" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // ApplyOutputDefaults changes its argument in place, so it works on a copy. With nothing
        // ticked it selects V; printing or metafiles without a graph choice get C, while a ticked
        // SD plot is kept as the only graph.
        qel::OutputChoices c = r.in;
        qel::ApplyOutputDefaults(c);
        EXPECT_EQ(qel::OutputSpecsText(c), QString::fromLatin1(r.outputs));
        EXPECT_EQ(qel::GraphSpecsText(c), QString::fromLatin1(r.graphs));
        TAutoDataProtocol p;
        p.OutputSpecs = qel::OutputSpecsText(c);
        p.GraphSpecs = qel::GraphSpecsText(c);
        // The choices are read back from the two texts and written out again; equal texts show
        // that no letter is lost or added on the way.
        const qel::OutputChoices back = qel::OutputChoicesOf(p);
        EXPECT_EQ(qel::OutputSpecsText(back), p.OutputSpecs);
        EXPECT_EQ(qel::GraphSpecsText(back), p.GraphSpecs);
    }
}

} // namespace
