#include "summaries/ESumPrintLayout.h"

#include "SummaryLines.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every text is pointSize x 10 high and pointSize x 6 per character wide.
class FakeMetrics : public qel::PrintTextMetrics {
public:
    int TextWidth(const qel::PrintFont& f, const QString& t) const override
    {
        return int(t.size()) * f.pointSize * 6;
    }
    int TextHeight(const qel::PrintFont& f, const QString&) const override { return f.pointSize * 10; }
};

// Page of 1580 with offsets 50: text 100 high, heading 120, SmallHeight 80, HeaderBand 380, so the
// body with the header band is 1580 - 100 - 380 - 100 = 1000 and a continuation page 1480.
qel::ESumPrintLayout Measured(const QStringList& lines)
{
    qel::ESumDesign design;
    design.HeadFont = QStringLiteral("Head");
    design.TextFont = QStringLiteral("Text");
    qel::ESumPrintLayout layout;
    layout.Geometry.PhysWidth = 1200;
    layout.Geometry.PhysHeight = 1580;
    layout.Geometry.PhysOffsetX = 50;
    layout.Geometry.PhysOffsetY = 50;
    qel::ClassifyESumLines(layout, lines);
    qel::MeasureESumLines(layout, lines, FakeMetrics(), design);
    return layout;
}

using Pages = QVector<qel::ESumPage>;

QString Describe(const Pages& pages)
{
    QString s;
    for (const qel::ESumPage& p : pages)
        s += QStringLiteral("{%1,%2}").arg(p.First).arg(p.Last);
    return s;
}

TEST(ESumPrintLayout, ClassifiesSectionsAndDropsTheTrailer)
{
    const QStringList lines = Summary(3, 2, true);
    qel::ESumPrintLayout layout;
    qel::ClassifyESumLines(layout, lines);
    EXPECT_EQ(layout.NumLines, int(lines.size()) - 100);
    EXPECT_EQ(layout.NumLines, 8);
    EXPECT_EQ(layout.SummaryFirst, 2);
    EXPECT_EQ(layout.SummaryLast, 5);
    EXPECT_EQ(layout.NumericalFirst, 6);
    EXPECT_EQ(layout.NumericalLast, 8);
    // Without the 70 '#' the list is shown whole.
    QStringList open = lines;
    open.last() = QString(69, QLatin1Char('#'));
    EXPECT_EQ(qel::ESumNumLines(open), int(open.size()));
}

TEST(ESumPrintLayout, MeasuresHeadingsHalfLinesAndTheHeaderBand)
{
    QStringList lines = Summary(2, 0);
    lines.insert(2, QStringLiteral("1 "));
    const qel::ESumPrintLayout layout = Measured(lines);
    EXPECT_EQ(layout.LineHeight(2), 120);
    EXPECT_EQ(layout.LineHeight(3), 50); // " " at 10 div 2 points
    EXPECT_EQ(layout.LineHeight(4), 100);
    EXPECT_EQ(layout.RefWidth, 74 * 60);
    EXPECT_EQ(layout.Geometry.SmallHeight, 80);
    EXPECT_EQ(layout.Geometry.HeaderBand, 380);
    EXPECT_EQ(layout.Geometry.BodyHeight(), 1000);
    EXPECT_EQ(layout.Geometry.FullHeight(), 1480);
}

TEST(ESumPrintLayout, PagePlans)
{
    struct Row {
        const char* name;
        int summaryLines;
        int numericalLines;
        bool summary;
        bool numerical;
        bool continuous;
        Pages expected;
    };
    const Row rows[] = {
        // 120 + 8 x 100 = 920 fits, the ninth line would make 1020.
        { "by pages: numerical on a new page", 9, 3, true, true, false,
            { { 2, 10 }, { 11, 11 }, { 12, 15 } } },
        // Page 2 holds 100, the gap of 300 fits: the numerical details follow on it.
        { "continuous: follows after the gap", 9, 3, true, true, true, { { 2, 10 }, { 11, 15 } } },
        // Page 1 holds 920 and 920 + 300 > 1000: a new page that starts with the gap.
        { "continuous: gap does not fit", 8, 3, true, true, true, { { 2, 10 }, { 11, 14 } } },
        // Gap 300 + heading 120 + 10 x 100 = 1420 on page 2: above 1000, within the full height
        // 1480 of a continuation page; an eleventh line would make 1520.
        { "continuous: continuation page has the full height", 8, 10, true, true, true,
            { { 2, 10 }, { 11, 21 } } },
        { "continuous: continuation page breaks at the full height", 8, 11, true, true, true,
            { { 2, 10 }, { 11, 21 }, { 22, 22 } } },
        { "by pages: only numerical", 9, 3, false, true, false, { { 12, 15 } } },
        { "continuous: only numerical", 9, 3, false, true, true, { { 12, 15 } } },
        { "only summary", 2, 3, true, false, true, { { 2, 4 } } },
        { "simple model without numerical lines", 2, 0, true, true, false, { { 2, 4 } } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::ESumPrintLayout layout = Measured(Summary(r.summaryLines, r.numericalLines));
        if (r.continuous)
            qel::GetContinuousPages(layout, r.summary, r.numerical);
        else
            qel::GetPages(layout, r.summary, r.numerical);
        EXPECT_EQ(Describe(layout.Pages), Describe(r.expected));
    }
}

// Every line of the sections on exactly one page, in order, each page within its height.
void ExpectWholeAndWithinLimits(const qel::ESumPrintLayout& layout, bool continuous)
{
    int next = layout.SummaryFirst;
    for (int p = 0; p < layout.NumPages(); ++p) {
        const qel::ESumPage& page = layout.Pages[p];
        if (next == layout.SummaryLast + 1)
            next = layout.NumericalFirst;
        ASSERT_EQ(page.First, next) << "page " << p + 1;
        int sum = 0;
        for (int k = page.First; k <= page.Last; ++k)
            sum += layout.LineHeight(k);
        const int limit = (continuous && p > 0) ? layout.Geometry.FullHeight() : layout.Geometry.BodyHeight();
        EXPECT_LE(sum, limit) << "page " << p + 1;
        next = page.Last + 1;
    }
    EXPECT_EQ(next, layout.NumericalLast + 1);
}

TEST(ESumPrintLayout, LongSummariesAreLaidOutWhole)
{
    // 2000 numerical lines: well beyond 15 pages and 1660 lines.
    qel::ESumPrintLayout layout = Measured(Summary(30, 2000, true));
    EXPECT_EQ(layout.LineHeights.size(), 2033);
    qel::GetPages(layout, true, true);
    EXPECT_GT(layout.NumPages(), 15);
    EXPECT_EQ(layout.Pages.last().Last, 2033);
    ExpectWholeAndWithinLimits(layout, false);
    qel::GetContinuousPages(layout, true, true);
    EXPECT_GT(layout.NumPages(), 15);
    ExpectWholeAndWithinLimits(layout, true);
}

} // namespace
