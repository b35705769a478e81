/*
 * Checks the arithmetic behind LoB plot axes, the paging of the LoB summary, and the saving of its
 * text scheme. Axis tests follow one route: a range is split into "count x step" items, an item
 * and a minimum are decoded into eight integers, and these are turned back into text or compared
 * with a drawn axis. Paging works on plain line heights, so it needs no window. The scheme test
 * replaces a global font check and writes to a temporary folder.
 */
#include "lob/LoBDesign.h"
#include "lob/LoBSummary.h"

#include "platform/FormatSettings.h"
#include "settings/DisplaySchemes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace qel::lob;

TEST(LoBDesign, ManualRangePartitions)
{
    // In each listed item count times step gives hi - lo exactly, as 6 x 1.25 = 7.5, and larger
    // counts come first. An empty list means the range has no acceptable division.
    const struct {
        double lo, hi;
        QStringList items;
    } rows[] = {
        { 0, 1, { "5 x 0.2", "4 x 0.25" } },
        { 0, 10, { "5 x 2", "4 x 2.5" } },
        { 0, 7.5, { "6 x 1.25", "5 x 1.5" } },
        { 0, 2.35, {} },
        { 0, 3.6, { "6 x 0.6", "4 x 0.9" } },
        { 100, 100.05, {} },
        { -1000000, 1000000, { "4 x 500000" } },
        { -100000, 100000, { "5 x 40000", "4 x 50000" } },
        { 0, 7.2, { "4 x 1.8" } },
        { 0, 0.7, { "7 x 0.1" } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(r.lo).arg(r.hi).toStdString());
        EXPECT_EQ(ValidLoBIntervals(r.lo, r.hi, -1e9, 1e9, -1e9, 1e9), r.items);
    }
    // Outside an edit's limits nothing is valid.
    EXPECT_TRUE(ValidLoBIntervals(0, 1, 0.5, 1, -1e9, 1e9).isEmpty());
    // The upper end has limits of its own: 1 lies below 2..3, though the other pair is wide open.
    EXPECT_TRUE(ValidLoBIntervals(0, 1, -1e9, 1e9, 2, 3).isEmpty());
}

TEST(LoBDesign, DecodedAxisIntegers)
{
    // Minimum and step are each an integer and a power of ten: -0.5 is -5 with -1, and 0.25 is 25
    // with -2.
    const struct {
        const char* item;
        double min;
        std::array<int, 8> axis;
    } rows[] = {
        // Min, MinS, NTick, TickI, TickS, MTicks (by MinorTickCount), NumD, NDec
        { "4 x 0.25", 0, { 0, 0, 4, 25, -2, 0, 4, 2 } },
        { "5 x 0.2", -0.5, { -5, -1, 5, 2, -1, 0, 4, 1 } },
        { "6 x 1.25", 0, { 0, 0, 6, 125, -2, 0, 4, 2 } },
        { "4 x 500000", -1000000, { -1, 6, 4, 5, 5, 0, 8, 0 } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        std::array<int, 8> a = DecodeAxisValues(QLatin1String(r.item), r.min);
        std::array<int, 8> want = r.axis;
        want[5] = a[5]; // the minor count is MinorTickCount's
        EXPECT_EQ(a, want);
        EXPECT_EQ(AxisItemText(a), QLatin1String(r.item));
        const double start = a[0] * std::pow(10.0, a[1]);
        EXPECT_DOUBLE_EQ(start, r.min);
    }
    TAxisParams drawn;
    const std::array<int, 8> a = DecodeAxisValues(QStringLiteral("4 x 0.25"), 0);
    // Values is filled from index 1, while the decoded array starts at 0.
    for (int i = 0; i < 8; ++i)
        drawn.Values[i + 1] = a[std::size_t(i)];
    EXPECT_FALSE(AxisRangeDiffers(a, drawn));
    EXPECT_FALSE(AxisCountDiffers(a, drawn));
    const std::array<int, 8> b = DecodeAxisValues(QStringLiteral("5 x 0.2"), 0);
    EXPECT_FALSE(AxisRangeDiffers(b, drawn)); // the same 0..1
    EXPECT_TRUE(AxisCountDiffers(b, drawn));
    // Five steps of 0.2 from -0.5 end at 0.5, so the range is no longer 0..1.
    EXPECT_TRUE(AxisRangeDiffers(DecodeAxisValues(QStringLiteral("5 x 0.2"), -0.5), drawn));
}

TEST(LoBDesign, CommaItems)
{
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    const std::array<int, 8> a = DecodeAxisValues(QStringLiteral("4 x 0,25"), 0);
    EXPECT_EQ(a[3], 25);
    EXPECT_EQ(a[4], -2);
    EXPECT_EQ(AxisItemText(a), QStringLiteral("4 x 0,25"));
}

TEST(LoBSummaryPages, PageTable)
{
    // Line 1 is never printed; 10-unit lines on pages holding 35 (45 less a band of 10).
    std::vector<int> h(12, 10);
    // Three lines take 30 of 35 and a fourth would need 40, giving 2-4, 5-7, 8-10 and 11-12.
    auto pages = LoBSumPages(h, 45, 10, true);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].First, 2);
    EXPECT_EQ(pages[0].Last, 4);
    EXPECT_EQ(pages[1].First, 5);
    EXPECT_EQ(pages[3].Last, 12);
    // Continuous: only page 1 loses the band.
    pages = LoBSumPages(h, 45, 10, false);
    // Later pages now hold 45, so four lines fit: 2-4, 5-8, 9-12.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].First, 5);
    EXPECT_EQ(pages[1].Last, 8);
    // At most 15 pages: the 15th ends with the last line that fits.
    std::vector<int> many(200, 10);
    pages = LoBSumPages(many, 45, 10, true);
    ASSERT_EQ(int(pages.size()), LoBSumMaxPages);
    // Fourteen full pages of three lines come before it, so it runs from 44 to 46.
    EXPECT_EQ(pages.back().First, 2 + 14 * 3);
    EXPECT_EQ(pages.back().Last, 1 + 15 * 3);
    // A line taller than a page stands alone; the title leaves page 1 empty.
    std::vector<int> tall { 10, 10, 10, 50, 10 };
    pages = LoBSumPages(tall, 45, 10, true);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].First, 4);
    EXPECT_EQ(pages[1].Last, 4);
    std::vector<int> title { 10, 50, 10 };
    pages = LoBSumPages(title, 45, 10, true);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Last, pages[0].First - 1);
    EXPECT_EQ(pages[1].First, 2);
}

// The program's two scheme fonts exist; "Courier New" is the fixed-pitch one.
bool SchemeFonts(const QString& name, const QString& mode)
{
    return name == QLatin1String("Courier New")
        || (mode == QLatin1String("N") && name == QLatin1String("Arial"));
}

TEST(LoBSummaryPages, SchemeRoundTrip)
{
    qel::SetSchemeFontTest(&SchemeFonts);
    // The destructor puts the global font check back even when a failed ASSERT leaves the test
    // early.
    struct Back {
        ~Back() { qel::SetSchemeFontTest(nullptr); }
    } restore;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    qel::SummaryDesignScheme s;
    qel::SetSchemeDefaults(s);
    s.TextSize = 12;
    s.PHeadSize = 14;
    s.BlackText = false;
    s.PageBreaks = false;
    ASSERT_TRUE(qel::WriteScheme(folder, qel::SummaryScheme::LoBLoD, s));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("QEL.USR"))));
    // Not given the defaults, so the comparison below rests on what ReadScheme fills in.
    qel::SummaryDesignScheme back;
    int status = 0;
    ASSERT_TRUE(qel::ReadScheme(folder, qel::SummaryScheme::LoBLoD, back, status)) << status;
    EXPECT_EQ(back, s);
}
