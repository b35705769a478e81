/*
 * Checks where the parts of the histogram go in pixels: plot and axes, labels, the table,
 * pointers, and the windows themselves. A text measure with fixed character sizes replaces real
 * fonts, so that expected positions can be worked out by hand. The layout call fills a
 * HistGeometry; placing labels or the table then reads such a geometry with the data and options
 * and writes a HistLabelState. LabelFixture supplies a ready geometry, so the label tests do not
 * depend on the layout code.
 */
#include "histograms/HistogramLabels.h"
#include "histograms/HistogramPointers.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

namespace {

// Text measures of a monospaced font: 7 pixels per character, 12 high.
class FixedMeasure : public qel::GraphTextMeasure {
public:
    // Width depends on the number of characters alone: "24.0%" is 35 pixels wide in every font.
    int TextWidth(qel::GraphFont, const QString& text) const override { return 7 * int(text.size()); }
    int TextHeight(qel::GraphFont, const QString&) const override { return 12; }
    int InternalLeading(qel::GraphFont) const override { return 2; }
};

TGraphTemplate Template()
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    return t;
}

TEST(HistogramLayout, AxesAreWholeMultiplesOfTheirIntervals)
{
    const TGraphTemplate t = Template();
    const FixedMeasure m;
    for (const int gwid : { 700, 940, 1689, 4200 }) {
        for (const int nx : { 4, 5, 7 }) {
            // The trace number holds both loop values: 7004 is a width of 700 with 4 intervals.
            SCOPED_TRACE(gwid * 10 + nx);
            qel::HistLayoutInput in;
            in.XScale = { 0, 0, nx, 2, 0, 4, 4, 0 };
            in.YScale = { 6, 5, 0, 5, 3, 0 };
            in.YMaxCount = 30;
            qel::HistGeometry G;
            const int PPI = gwid / 7;
            const int h = qel::HistGraphHeight(m, t, in, PPI, gwid, G);
            // The length between the two gaps must divide evenly by the intervals, so that each
            // tick falls on a whole pixel.
            EXPECT_EQ((G.XLength - 2 * G.XGap) % nx, 0);
            EXPECT_EQ(G.YLength % 6, 0);
            EXPECT_EQ(G.Span, G.XLength - 2 * G.XGap);
            EXPECT_GT(h, G.YLength);
            // An interval is 2 units wide, so the axis covers 2 * nx units and this is the number
            // of pixels per unit.
            EXPECT_DOUBLE_EQ(G.XScale, G.Span / 2.0 / nx);
            EXPECT_GE(G.XLeftValue, 0);
        }
    }
}

TEST(HistogramLayout, AWideLastLabelNarrowsThePlot)
{
    const TGraphTemplate t = Template();
    const FixedMeasure m;
    qel::HistLayoutInput in;
    in.YScale = { 5, 1, 0, 1, 3, 0 };
    in.YMaxCount = 5;
    in.XScale = { 0, 0, 5, 2, 0, 4, 4, 0 };
    qel::HistGeometry narrow, wide;
    qel::HistGraphHeight(m, t, in, 100, 700, narrow);
    in.XScale = { 12345678, 0, 5, 2, 0, 4, 12, 3 }; // a long top label
    qel::HistGraphHeight(m, t, in, 100, 700, wide);
    // The last label is centred on its tick, so half its width reaches to the right of it.
    const int H = 7 * int(qel::HistXTickText(in.XScale, 5).size()) / 2;
    const int first = 700 - wide.LeftMargin;
    // Half the label has to exceed the gap of one twentieth, or the plot would not be narrowed and
    // the formula below would not apply.
    ASSERT_GT(H, first / 20);
    const int expected = first - int(Round((H - first / 20) * 1.05));
    // The gaps are taken off first and the rest is cut down to a multiple of 5. For 587 the gaps
    // are 29 each, the remaining 529 becomes 525, and the length is 583.
    EXPECT_EQ(wide.XLength, 2 * (expected / 20) + (expected - 2 * (expected / 20)) / 5 * 5);
}

TEST(HistogramLayout, TicksAndTitle)
{
    // The minimum of -1e-13 plus one step of 1e-13 must read as a plain 0, without decimals or a
    // tiny remainder.
    EXPECT_EQ(qel::HistXTickText({ -1, -13, 2, 1, -13, 1, 5, 2 }, 1), QStringLiteral("0"));
    EXPECT_EQ(qel::HistXTickText({ 0, 0, 5, 2, 0, 4, 3, 1 }, 2), QStringLiteral("4.0"));
    qel::HistLayoutInput err;
    err.Histogram = false;
    err.YScale = { 5, 2, -1, 4, 3, 1 };
    // Five steps of 2 with exponent -1 make 1.0.
    EXPECT_EQ(qel::HistYTickText(err, 5), QStringLiteral("1.0"));
    // The title has 60 characters, and so has the drawn one: "AB" stands in for the leading mark
    // and nothing follows the x's. With design 500 the marks stay as they are.
    const QString title = QStringLiteral("@") + QString(58, QLatin1Char('x')) + QStringLiteral("@");
    EXPECT_EQ(
        qel::HistTitleAsDrawn(title, 100, QStringLiteral("AB")), (QStringLiteral("AB") + QString(58, 'x')));
    EXPECT_EQ(qel::HistTitleAsDrawn(title, 500, QStringLiteral("AB")), title);
}

struct LabelFixture {
    TGraphTemplate t = Template();
    qel::HistTypeOptionArrays o;
    qel::HistData D;
    qel::HistGeometry G;
    qel::HistLabelState S;
    FixedMeasure m;
    LabelFixture()
    {
        // The option arrays are indexed by the design type, which is the design code without its
        // last two digits: 612 reads index 6 and 1634 index 16.
        for (int k = 1; k <= 16; ++k)
            SetHistErrorDesignDefaults(k, titles, o);
        G.XMin = 0;
        G.XMax = 100;
        G.PlotLeft = 50;
        G.PlotBottom = 500;
        G.XLength = 440;
        G.XGap = 20;
        // The figures belong together: 400 pixels for 100 units give the 4 pixels per unit of
        // XScale, and a gap of 20 at each end gives the length of 440.
        G.Span = 400;
        G.YLength = 300;
        G.XScale = 4;
        G.YScale = 300;
        // Positions set by a user are kept in this state, so a test that needs them writes them
        // after this reset.
        qel::ResetLabelPositions(S);
        qel::ResetTablePosition(S);
    }
    QStringList titles;
};

TEST(HistogramLabels, OneLabelForTwoCurvesSitsAboveTheNarrowerCurve)
{
    LabelFixture f;
    f.o.HistIDStyle[6] = 1;
    f.o.HistShowLabels[6] = true;
    f.D.NumPlotMeans = 2;
    f.D.NumCurves = 4;
    // Curves 1 and 2 belong to the first error and 3 and 4 to the second, both at means 30 and 70.
    // Label 1 thus chooses between SD 1 and 2 and takes the peak 0.9; label 2 chooses between 3
    // and 1.5 and takes 0.6.
    f.D.CurveMeans = { 0, 30, 70, 30, 70 };
    f.D.CurvePeaks = { 0, 0.9, 0.3, 0.45, 0.6 };
    f.D.ErrorCurveTable[1].SD = 1;
    f.D.ErrorCurveTable[2].SD = 3;
    f.D.ErrorCurveTable[3].SD = 2;
    f.D.ErrorCurveTable[4].SD = 1.5;
    // Texts that compare the other way round: the SDs are compared as numbers.
    f.D.TableSDList = { " ", "1", "3", "10", "1,5" };
    qel::HistLabelInput in { 612, &f.o, &f.t, {}, {}, 96 };
    qel::PlaceHistLabels(f.m, in, f.D, f.G, f.S);
    EXPECT_EQ(f.S.NumLabels, 2);
    // The label is raised by a tenth of its text height, turned into Y units: 1.2 / 300 = 0.004.
    const double lift = 0.1 * 12 / f.G.YScale;
    EXPECT_NEAR(f.S.LabelPosY[1], 0.9 + lift, 1e-4);
    EXPECT_NEAR(f.S.LabelPosY[2], 0.6 + lift, 1e-4);
    EXPECT_TRUE(f.S.IDLabelShown[1]);
    EXPECT_EQ(f.S.LabelOffset, 0);
}

TEST(HistogramLabels, UserPositionsAreHeldInsideThePlot)
{
    LabelFixture f;
    f.o.HistIDStyle[5] = 1;
    f.D.NumPlotMeans = 2;
    f.D.NumCurves = 2;
    f.S.LabelPosX[1] = 500; // beyond the right end
    f.S.LabelPosY[1] = 0.5;
    f.S.LabelPosX[2] = -50; // left of the Y axis, below the X axis
    f.S.LabelPosY[2] = 0;
    f.G.YScale = 30;
    qel::HistLabelInput in { 500, &f.o, &f.t, {}, {}, 96 };
    qel::PlaceHistLabels(f.m, in, f.D, f.G, f.S);
    // The label is held by its right edge, so its whole width stays inside the plot.
    EXPECT_EQ(f.S.X[1] + f.S.W[1], f.G.XLength);
    EXPECT_EQ(f.S.X[2], 0);
    EXPECT_DOUBLE_EQ(f.S.LabelDrawnY[2], 0);
    // The smallest X allowed is that of the Y axis itself, which lies a gap left of XMin: 0 - 20 /
    // 4 = -5.
    EXPECT_NEAR(f.S.LabelMinX[2], f.G.XMin - f.G.XGap / f.G.XScale, 1e-9);
}

TEST(HistogramLabels, DataDetailsRowsFromTheTop)
{
    LabelFixture f;
    f.o.HistLabelID[5] = f.o.HistLabelN[5] = f.o.HistLabelMin[5] = f.o.HistLabelMax[5] = true;
    f.o.HistLabelMean[5] = f.o.HistLabelSD[5] = f.o.HistLabelCV[5] = true;
    // With the prefix emptied, the first row is the bare ID.
    f.t.HistSetIDStr.clear();
    f.D.NumPlotMeans = f.D.NumCurves = 1;
    f.D.TableIDList = { " ", "Run 7" };
    f.D.TableNList = { " ", "20" };
    f.D.TableMinList = { " ", "1.0" };
    f.D.TableMaxList = { " ", "9.0" };
    f.D.TableMeanList = { " ", "5.0" };
    f.D.TableSDList = { " ", "1.2" };
    f.D.TableCVList = { " ", "24.0%" };
    f.G.YScale = 10;
    qel::HistLabelInput in { 500, &f.o, &f.t, {}, {}, 96 };
    qel::PlaceHistLabels(f.m, in, f.D, f.G, f.S);
    ASSERT_EQ(f.S.Rows[1].size(), 7);
    EXPECT_EQ(f.S.Rows[1].front(), QStringLiteral("Run 7"));
    EXPECT_EQ(f.S.Rows[1].back(), f.t.HistCVStr + QStringLiteral(" 24.0%"));
    EXPECT_EQ(f.S.H[1], 7 * 12);
    f.o.HistLabelID[5] = f.o.HistLabelN[5] = f.o.HistLabelMin[5] = f.o.HistLabelMax[5] = false;
    f.o.HistLabelMean[5] = f.o.HistLabelSD[5] = false;
    // Placing again on the same state must rebuild the rows, not add to them; only the CV is still
    // switched on.
    qel::PlaceHistLabels(f.m, in, f.D, f.G, f.S);
    EXPECT_EQ(f.S.Rows[1].size(), 1);
}

TEST(HistogramLabels, BiologicalPlotsShowConsecutiveLabelsFromTheOffset)
{
    LabelFixture f;
    f.D.NumPlotMeans = 2;
    f.D.NumCurves = 6;
    f.D.TableCVList = { " ", "10.0%", "10.0%", "5.00%", "6.00%", "7.00%", "8.00%" };
    qel::HistLabelInput in { 1634, &f.o, &f.t, {}, {}, 96 };
    qel::PlaceHistLabels(f.m, in, f.D, f.G, f.S);
    EXPECT_EQ(f.S.NumLabels, 4);
    // The first two curves are the purely biological ones at the two means and get no label, so
    // label numbering starts at curve 3. Curves 3 and 4 carry the first error, 5 and 6 the second.
    EXPECT_EQ(f.S.LabelOffset, 2);
    for (int t = 3; t <= 6; ++t)
        EXPECT_TRUE(f.S.IDLabelShown[std::size_t(t)]) << t;
    EXPECT_EQ(f.S.Rows[5].front(), f.t.BVError2Str + QStringLiteral(" 7.00%"));
}

TEST(HistogramTable, Type15WithBothFilesHasThreeRows)
{
    LabelFixture f;
    f.D.NumPlotMeans = 2;
    f.D.NumCurves = 6;
    f.D.TableCVList = { " ", "10.0%", "10.0%" };
    qel::HistLabelInput in { 1534, &f.o, &f.t, QStringLiteral("Current"), QStringLiteral("Comparison"), 96 };
    qel::LayoutHistTable(f.m, in, f.D, f.G, f.S);
    // The table has a row for each kind of curve, not for each curve: 6 curves at 2 means make 3
    // rows.
    ASSERT_EQ(f.S.TableRowCount, 3);
    EXPECT_EQ(f.S.TableRowTexts,
        (QStringList {
            f.t.BVStr + QStringLiteral(" 10.0%"), QStringLiteral("Current"), QStringLiteral("Comparison") }));
    EXPECT_EQ(f.S.TableHeight, 3 * f.S.TableRowHeight);
    // The table ends at the right edge of the plot, beyond the last tick by the gap: 420 + 20 =
    // 440.
    EXPECT_EQ(f.S.TableLeftPx + f.S.TableWidth, f.G.XLength - f.G.XGap + f.G.XGap);
}

TEST(HistogramPointers, WidthsAndLimits)
{
    EXPECT_EQ(qel::PointerWidth(6, 96), 2);
    EXPECT_EQ(qel::PointerWidth(12, 300), 12);
    EXPECT_EQ(qel::PointerWidth(7, 300), 6);
    // A thin line must not vanish at low resolution, so the width does not fall to 0.
    EXPECT_EQ(qel::PointerWidth(1, 96), 1);
    EXPECT_EQ(qel::HistMaxPointersFor(7, 4, true, 7), 7);
    // Ten is the upper limit, and a single mean allows no pointers at all.
    EXPECT_EQ(qel::HistMaxPointersFor(12, 4, true, 12), 10);
    EXPECT_EQ(qel::HistMaxPointersFor(1, 4, true, 1), 0);
    EXPECT_EQ(qel::HistMaxPointersFor(4, 3, true, 4), 0);
    EXPECT_EQ(qel::HistMaxPointersFor(4, 4, false, 4), 0);
}

TEST(HistogramPointers, OutlinesOfLinesAndArrows)
{
    const int w = 3;
    // A horizontal arrow drawn right to left: the tip at the left end, the head's base 8w right.
    const std::vector<QPoint> a = qel::PointerPolygon({ 200, 50 }, { 100, 50 }, w, true);
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[4], QPoint(100, 50));
    EXPECT_EQ(a[2].x(), 100 + 8 * w);
    // The shaft is 3 wide but cannot lie evenly about row 50, so it runs from 49 to 52, with the
    // extra pixel on the lower side.
    EXPECT_EQ(a[0], QPoint(200, 50 - 1));
    EXPECT_EQ(a[1], QPoint(200, 50 + 2));
    // Without a length there is no direction to draw in, so no outline is made.
    EXPECT_TRUE(qel::PointerPolygon({ 5, 5 }, { 5, 5 }, w, false).empty());
    // Right and up on the screen.
    const std::vector<QPoint> s = qel::PointerPolygon({ 0, 100 }, { 100, 0 }, 4, false);
    ASSERT_EQ(s.size(), 4u);
    // Across a diagonal, a width of 4 takes about 2.8 pixels in x and in y; rounded to 3, it is
    // split as -1 and +2.
    EXPECT_EQ(s[0], QPoint(-1, 99));
    EXPECT_EQ(s[1], QPoint(2, 102));
    const std::vector<QPoint> sa = qel::PointerPolygon({ 0, 100 }, { 100, 0 }, 4, true);
    EXPECT_EQ(sa[4], QPoint(100, 0));
    EXPECT_EQ(sa[2], QPoint(100 - 23 + 2, 0 + 23 + 2)); // lx = ly = round(100 x 32 / 141.42)
}

TEST(HistogramPointers, MappingsAndBoxes)
{
    qel::HistGeometry G;
    G.XMin = 10;
    G.PlotLeft = 40;
    G.PlotBottom = 400;
    G.XGap = 20;
    G.XScale = 5;
    G.YScale = 100;
    EXPECT_EQ(qel::HistDataToPixel(G, 12, 1.5), QPoint(40 + 20 + 10, 250));
    // This reverses the mapping above: (70 - 40 - 20) / 5 + 10 = 12, and (400 - 250) / 100 = 1.5.
    const QPointF d = qel::HistPictureToData(G, 70, 250, 1, 1);
    EXPECT_DOUBLE_EQ(d.x(), 12);
    EXPECT_DOUBLE_EQ(d.y(), 1.5);
    // Left of the Y axis: the X value of the axis position.
    EXPECT_DOUBLE_EQ(qel::HistPictureToData(G, 10, 500, 1, 1).x(), G.XMin - G.XGap / G.XScale);
    // Row 500 lies below the plot bottom at 400, so the value is held at 0 and cannot become
    // negative.
    EXPECT_DOUBLE_EQ(qel::HistPictureToData(G, 10, 500, 1, 1).y(), 0);
    const qel::HistBox box { 10, 10, 100, 100 };
    // The edges are not treated alike: the left and bottom ones are outside, the right and top
    // ones inside.
    EXPECT_FALSE(qel::PointInBox(box, { 10, 50 }));
    EXPECT_TRUE(qel::PointInBox(box, { 100, 10 }));
    EXPECT_FALSE(qel::PointInBox(box, { 50, 100 }));
    EXPECT_TRUE(qel::RectInBox(box, QRect(11, 10, 89, 89)));
    // The far edge is counted as x plus width: 11 + 89 = 100 still fits, 11 + 90 = 101 does not.
    EXPECT_FALSE(qel::RectInBox(box, QRect(11, 10, 90, 89)));
}

TEST(HistogramWindowGeometry, SizesAndPlacement)
{
    const qel::HistWindowGeometry g = qel::HistWindowSize(1024, 768);
    EXPECT_EQ(g.Width, 992);
    EXPECT_EQ(g.Height, 672);
    // The window is centred: (1024 - 992) / 2 = 16, and (768 - 672) / 2 = 48 for the top.
    EXPECT_EQ(g.Left, 16);
    EXPECT_EQ(g.Top, 48);
    // Too low a screen: the window at the bottom, the dialog moved up by its height.
    int top = 300;
    EXPECT_EQ(qel::HistFormDown(768, 672, top, 250), 96);
    EXPECT_EQ(top, 50);
    top = 50;
    // Here 118 rows are left over and are halved to 59: the window starts at 109 and the dialog,
    // passed in and changed through top, at 65.
    EXPECT_EQ(qel::HistFormDown(768, 600, top, 40), (768 - 600 - 50) / 2 + 50);
    EXPECT_EQ(top, (768 - 600 - 50) / 2 + 50 / 8);
    int pos = 300;
    EXPECT_EQ(qel::HistFormLeft(1280, 992, 200, pos), (1280 + 200 - 992 - 300) / 2);
    // The graph may take 94 % of the image each way, 940 by 470. A callback height of 313 fits, so
    // the full width stays.
    const qel::HistScreenFit f = qel::FitHistToImage(1000, 500, [](int, int gwid) { return gwid / 3; });
    EXPECT_EQ(f.GWid, 940);
    EXPECT_EQ(f.PPI, 134);
    const qel::HistScreenFit tall = qel::FitHistToImage(1000, 500, [](int, int gwid) { return gwid; });
    // The callback returns 940 for a limit of 470, so the width is reduced in the same proportion,
    // to 470.
    EXPECT_EQ(tall.GWid, 940 * 470 / 940);
}

} // namespace
