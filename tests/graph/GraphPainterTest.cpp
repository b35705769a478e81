/*
 * Draws whole graphs into images with qel::DrawGraph and checks pixels, the plot geometry and the
 * counts that a drawing leaves in globals. Tests first fill the graph globals through SetUpGraph,
 * then adjust single options, then render. A screen drawing updates the shared counts and the
 * label host, while a bitmap drawing leaves them alone, so tests that need this state render for
 * the screen first. Colours are compared exactly, which is why several tests choose colours that
 * nothing else in the picture uses.
 */
#include "GraphFixtures.h"
#include "GraphTestSupport.h"

#include "graph/GraphPrimitives.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/gui/FontsGui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

namespace {

class GraphPainterTest : public graphtest::GraphFixture {
protected:
    // A published-style profile: n functions of 50 sets, bands, labels or a table.
    void SetUpGraph(int type, int n)
    {
        // The profiles are set up first, so that the options below override whatever that call
        // leaves behind.
        graphfixture::SetUpProfiles(n, 50);
        ProfileGraphType = GraphType = type;
        QPLinear = false;
        QPVarLinear = QPSDLinear = false;
        QPTitle = QStringLiteral("Glucose precision profile");
        QPVarPlotTitle = QPSDPlotTitle = QPCVPlotTitle = true;
        GraphXLabel = QStringLiteral("Glucose (mmol/L)");
        QPVarData = QPSDData = QPCVData = true;
        QPVarCI = QPSDCI = QPCVCI = true;
        QPVarMinorX = QPSDMinorX = QPCVMinorX = true;
        QPVarMinorY = QPSDMinorY = QPCVMinorY = true;
        WorkingTemplate.DataColors = WorkingTemplate.VFColors = WorkingTemplate.CIColors = true;
        for (int t = 1; t <= 5; ++t) {
            // A single function gets its long ID as a label (kind 3); several functions get
            // character IDs (kind 1) together with a table.
            GraphIDKind[t] = n == 1 ? 3 : 1;
            GraphIDTableOn[t] = n > 1;
        }
    }

    QImage Render(int width, qel::GraphOutputKind kind = qel::GraphOutputKind::Screen)
    {
        // The height depends on text sizes, which need a paint device to measure, and the real
        // image cannot exist before its height is known. A one-pixel image serves as that device.
        QImage probe(1, 1, QImage::Format_RGB32);
        // The graph counts as 7 inches wide: 700 pixels give 100 ppi, and 1024 give 146.29,
        // rounded to 146.
        const int ppi = static_cast<int>(std::nearbyint(width / 7.0));
        const int height = qel::GraphHeightFor(&probe, ppi, 100, width, kind);
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before anything is drawn or
        // counted.
        image.fill(Qt::white);
        QPainter p(&image);
        qel::DrawGraph(
            p, qel::GraphDrawArgs { image.size(), QRect(0, 0, width, height), ppi, 100, 4, kind, false });
        return image;
    }

    // Only exact matches count, so the blended pixels of smoothed edges are left out. The edges of
    // the area are included, because QRect::right() and bottom() name the last column and row
    // inside it.
    static int CountColour(const QImage& image, const QColor& c, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == c)
                    ++count;
        return count;
    }

    static void Save(const QImage& image, const QString& name)
    {
        // Images are written only when this variable names a folder; otherwise the call does
        // nothing.
        const QByteArray dir = qgetenv("QEL_GRAPH_SHOTS");
        if (!dir.isEmpty())
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
};

} // namespace

TEST_F(GraphPainterTest, ProfilesOfOneAndTwelveFunctions)
{
    struct Row {
        const char* name;
        int type, n;
    };
    const Row rows[] = {
        { "variance-1.png", 1, 1 },
        { "variance-12.png", 1, 12 },
        { "sd-1.png", 2, 1 },
        { "sd-12.png", 2, 12 },
        { "cv-1.png", 3, 1 },
        { "cv-12.png", 3, 12 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so each starts from reset globals. The template and the
        // window host are set again after the reset.
        graphtest::ResetGraphState();
        SetDefaultGraphTemplate(WorkingTemplate);
        qel::SetGraphWindowHost(&host);
        SetUpGraph(row.type, row.n);
        const QImage image = Render(1024);
        Save(image, QString::fromLatin1(row.name));
        EXPECT_EQ(BaseDrawnCount, row.n);
        EXPECT_EQ(BaseDataCount, row.n);
        EXPECT_EQ(BaseBandCount, row.n);
        // The rectangle starts one pixel right of the left axis and ends one above the bottom
        // axis. PlotBottom is an image row and PlotHeight is measured upwards from it, hence the
        // subtraction.
        const QRect plot(
            QPoint(PlotLeft + 1, PlotBottom - PlotHeight), QPoint(PlotLeft + PlotWidth, PlotBottom - 1));
        // Every function's colour appears in the plot (curve, band or data).
        for (int k = 1; k <= row.n; ++k)
            EXPECT_GT(CountColour(image,
                          qel::ToQColor(WorkingTemplate.Colors[static_cast<std::size_t>(k - 1)]), plot),
                20)
                << "function " << k;
        if (row.n == 12) {
            EXPECT_EQ(TableRows[1], 12);
            // Key 13 is one past the number of the last function, 12, so this label belongs to
            // none of the curves.
            EXPECT_EQ(host.labels.count(13), 1U);
        } else {
            EXPECT_EQ(host.labels.count(1), 1U); // the long-ID label of the one function
        }
    }
}

TEST_F(GraphPainterTest, GraphHeightIsTheHeightDrawn)
{
    SetUpGraph(3, 3);
    const QImage image = Render(700);
    const QColor bg = qel::ToQColor(WorkingTemplate.BGColor);
    EXPECT_EQ(image.pixelColor(5, image.height() - 1), bg); // the graph fills the canvas background
    // The X-axis title is the lowest thing drawn and ends inside the height, near its bottom.
    int lowest = -1;
    // The scan runs upwards from the last row; the first row with a pixel unlike the background
    // ends both loops.
    for (int y = image.height() - 1; y >= 0 && lowest < 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != bg) {
                lowest = y;
                break;
            }
    EXPECT_GT(lowest, PlotBottom);
    // The lowest ink has to lie in the bottom twelfth: for an image 600 pixels high, below row
    // 550. A height reserved too generously would fail here.
    EXPECT_GT(lowest, image.height() - image.height() / 12);
    EXPECT_LT(lowest, image.height());
}

TEST_F(GraphPainterTest, CommaTemplatePrintsCommasAndRestoresTheSeparator)
{
    SetUpGraph(3, 1);
    QPLinear = true;
    // Ticks at multiples of 1.5 need a decimal place, so the separator really appears in the
    // labels. The linear scale applies only because QPLinear is set above.
    XAutoLin = AxisScale { 0, 0, 5, 15, -1, 3, 3, 1 }; // ticks 1.5, 3.0, ..
    WorkingTemplate.DecSep = QStringLiteral("C");
    qel::SetDecimalSeparator(QLatin1Char('.'));
    Render(700);
    // The graph keeps its own separator, the comma, while the program's separator is back to the
    // point set before the drawing.
    EXPECT_EQ(GraphDecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));

    // A drawing that fails on the way keeps the program's separator too.
    class ThrowingHost : public graphtest::RecordingHost {
        // A screen drawing calls this on its way, so the exception leaves DrawGraph before it
        // reaches its normal end.
        void ResetLabels() override { throw std::runtime_error("label failure"); }
    } failing;
    qel::SetGraphWindowHost(&failing);
    EXPECT_THROW(Render(700), std::runtime_error);
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));
}

TEST_F(GraphPainterTest, DataAreDrawnUnderOrOverTheCurves)
{
    SetUpGraph(2, 1);
    // Without the band, only the curve and the symbols compete for the pixels counted below.
    QPSDCI = false;
    DataSymbolSize[2][1] = 12;
    WorkingTemplate.VFWid = 24;
    WorkingTemplate.Colors[0]
        = qel::ColorValue(0x00FF00); // curve and data in one colour would hide the order
    WorkingTemplate.VFColors = false; // curve black, data green
    const auto greenOnCurve = [&] {
        const QImage image = Render(700);
        // Count pixels of data colour on the thick curve path.
        int green = 0;
        for (int k = 1; k <= CurvePointCount; ++k) {
            // Curve points are offsets from the lower left corner of the plot. X is added to
            // PlotLeft, and Y is subtracted from PlotBottom because image rows grow downwards.
            const int x = PlotLeft + static_cast<int>(CurvePX[k]);
            const int y = PlotBottom - static_cast<int>(CurvePY[k]);
            if (image.rect().contains(x, y) && image.pixelColor(x, y) == QColor(0, 255, 0))
                ++green;
        }
        return green;
    };
    WorkingTemplate.DataOnTop = false;
    const int under = greenOnCurve();
    WorkingTemplate.DataOnTop = true;
    const int over = greenOnCurve();
    // Symbols over the thick curve keep their green pixels along its path; symbols under it lose
    // them to black.
    EXPECT_GT(over, under);
}

TEST_F(GraphPainterTest, PrintBlackLeavesTheBackgroundUnfilled)
{
    SetUpGraph(1, 1);
    // The image is 100 rows taller than the graph box of 700 by 500, so row 590 shows whether the
    // filling stays inside the box.
    QImage image(700, 600, QImage::Format_RGB32);
    for (bool black : { false, true }) {
        image.fill(Qt::white);
        QPainter p(&image);
        qel::DrawGraph(p,
            qel::GraphDrawArgs {
                image.size(), QRect(0, 0, 700, 500), 100, 100, 4, qel::GraphOutputKind::Printer, black });
        p.end();
        // With black set, the pixel near the corner must stay white; without it, the background
        // colour must have replaced the white.
        EXPECT_EQ(image.pixelColor(2, 2) == QColor(Qt::white), black);
        EXPECT_EQ(image.pixelColor(2, 590), QColor(Qt::white)); // outside the graph box either way
    }
}

TEST_F(GraphPainterTest, OutputDrawingsKeepTheScreenBookkeeping)
{
    SetUpGraph(1, 3);
    Render(700);
    const int drawn = BaseDrawnCount;
    // The host counts its label resets, so an equal number later shows that the bitmap drawing did
    // not touch the window's labels.
    const int resets = host.resets;
    ProfileGraphType = 2; // the bitmap draws another picture: the screen's counts stay
    Render(500, qel::GraphOutputKind::Bitmap);
    EXPECT_EQ(BaseDrawnCount, drawn);
    EXPECT_EQ(host.resets, resets);
}

TEST_F(GraphPainterTest, UnusableAxesDrawTheBackgroundOnly)
{
    SetUpGraph(1, 2);
    // This is the Y scale in use, because the graph is of type 1 and its axis is not linear.
    VarYAutoLog.NumTicks = 0;
    const QImage image = Render(700);
    const QColor bg = qel::ToQColor(WorkingTemplate.BGColor);
    // Every pixel has the background colour, so neither an axis nor a title nor a curve was
    // started.
    EXPECT_EQ(CountColour(image, bg, image.rect()), image.width() * image.height());
}

TEST_F(GraphPainterTest, StampedSymbolsEqualSymbolsDrawnOneByOne)
{
    SetUpGraph(1, 3);
    QPVarCI = false;
    for (int k = 1; k <= 3; ++k)
        GraphSymbolStyles[k] = 2 + k; // open circle, filled diamond, open diamond
    DataSymbolSize[1] = { { 6, 9, 12 } };
    // This has to come before the two output drawings, which do not update the shown functions
    // themselves. Both then work from the same state and can be compared pixel by pixel.
    Render(700); // the screen drawing decides what is shown
    const QImage stamped = Render(700, qel::GraphOutputKind::Bitmap);
    const QImage direct = Render(700, qel::GraphOutputKind::Metafile);
    EXPECT_TRUE(stamped == direct);
}

TEST_F(GraphPainterTest, ReferenceLineStyles)
{
    SetUpGraph(3, 1);
    // Bands and data would add pixels to the measured row. The curve may still cross it, hence the
    // allowance of 3 % for the style without a line.
    QPCVCI = QPCVData = false;
    QPRefLine = true;
    QPRefLinePos = 10;
    struct Row {
        const char* name;
        int style;
        double low, high; // share of the row's pixels in the axis colour
    };
    const Row rows[] = {
        { "dashed", 0, 0.4, 0.6 },
        { "dotted", 1, 0.1, 0.4 },
        { "solid", 2, 0.97, 1.0 },
        { "none", 3, 0.0, 0.03 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reference line takes its style from this template field, whatever its name says.
        WorkingTemplate.UnusedInt1 = row.style;
        const QImage image = Render(700);
        // The row lies at the share 10 / YMax of the plot height; with YMax = 20 it would be
        // halfway up.
        const int y = PlotBottom - static_cast<int>(std::nearbyint(PlotHeight * 10 / YMax));
        const int black = CountColour(image, Qt::black, QRect(PlotLeft + 1, y, PlotWidth - 1, 1));
        // The limits are shares of the plot width: with 500 pixels, a dashed line needs 200 to 300
        // black ones.
        EXPECT_GE(black, row.low * PlotWidth);
        EXPECT_LE(black, row.high * PlotWidth);
    }
}

TEST_F(GraphPainterTest, CVReadOutLines)
{
    SetUpGraph(3, 2);
    // CVMeanLines works with the plot position and scales of the last screen drawing, so one has
    // to come first.
    Render(700);
    TCVLineSettings& s = CVLineSettings;
    InitCVLineSettings(s);
    s.CVToMeanPage = false; // mean mode: the CV of every function at the test mean
    s.PlotCV = true;
    s.ShowAllMean = true;
    s.MeanValue = 10;
    s.MeanCVs[1] = 3;
    s.MeanCVs[2] = 4;
    auto lines = qel::CVMeanLines();
    EXPECT_TRUE(s.LinesShown);
    // One vertical line at the mean 10 rises to the larger CV, 4, and each of the two functions
    // adds a line that starts at the Y axis at its own CV.
    ASSERT_EQ(lines.size(), 3U);
    const int x = PlotLeft + static_cast<int>(std::nearbyint(qel::XToOffset(10)));
    EXPECT_EQ(lines[0], QLine(x, PlotBottom - static_cast<int>(std::nearbyint(4 * YScale)), x, PlotBottom));
    EXPECT_EQ(lines[1].y1(), PlotBottom - static_cast<int>(std::nearbyint(3 * YScale)));
    EXPECT_EQ(lines[1].x1(), PlotLeft);

    s.CVToMeanPage = true; // CV mode: the lower roots of function 2 only
    s.ShowAllCV = false;
    // With ShowAllCV off only function 2 counts, so the line ends at its lower mean, 3, and the 2
    // stored for function 1 is ignored.
    s.CVID = 2;
    s.CVValue = 5;
    s.PlotLower = true;
    s.LowerMeans[1] = 2;
    s.LowerMeans[2] = 3;
    lines = qel::CVMeanLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].x2(), PlotLeft + static_cast<int>(std::nearbyint(qel::XToOffset(3))));
    s.LowerMeans[2] = 1000; // outside the curve: nothing
    EXPECT_TRUE(qel::CVMeanLines().empty());
    // The flag follows the latest call: it was true after the first one and falls back when no
    // line results.
    EXPECT_FALSE(s.LinesShown);
    InitCVLineSettings(s);
}

TEST_F(GraphPainterTest, PowerOfTenLabels)
{
    SetUpGraph(1, 4);
    XAutoLog = AxisScale { 1, -3, 7, 0, 0, 10, 0, 0 };
    VarYAutoLog = AxisScale { 1, -6, 8, 0, 0, 10, 0, 0 };
    const QImage image = Render(1024);
    Save(image, QStringLiteral("variance-powers.png"));
    EXPECT_TRUE(XPowerLabels);
    EXPECT_TRUE(YPowerLabels);
    // The exponents make the Y labels wider than "10" alone, and the plot starts right of them.
    QImage probe(1, 1, QImage::Format_RGB32);
    // 146 ppi is what Render uses for a width of 1024, so these text widths match the labels in
    // the image.
    const qel::QtGraphMeasure m(&probe, 146, 100, false);
    EXPECT_GT(PlotLeft,
        m.TextWidth(qel::GraphFont::Tick, QStringLiteral("10"))
            + m.TextWidth(qel::GraphFont::TickExponent, QStringLiteral("-6")));
}

TEST_F(GraphPainterTest, AStarLongIDIsDrawnDoubleInEitherTable)
{
    // This colour is used for the label text alone, so counting it measures the ink of the stars.
    const QColor text(10, 200, 30);
    // Measures one star drawn alone, in the given font and resolution, as the yardstick for the
    // stars in the table.
    const auto inkOf = [&](qel::GraphFont font, int ppi) {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        const qel::QtGraphMeasure m(&image, ppi, 100, false);
        QPainter p(&image);
        p.setFont(m.Font(font));
        p.setPen(text);
        p.drawText(QRect(0, 0, 400, 400), Qt::AlignCenter, QStringLiteral("*"));
        p.end();
        return CountColour(image, text, image.rect());
    };
    struct Row {
        const char* name;
        int kind;
    };
    for (const Row& r : { Row { "character table", 1 }, Row { "data table", 2 } }) {
        SCOPED_TRACE(r.name);
        SetUpGraph(1, 2);
        QPVarCI = false;
        GraphIDKind[1] = r.kind;
        GraphIDsOn[1] = false; // the table alone shows the long IDs
        GraphLongIDs = QStringList { QStringLiteral("*"), QStringLiteral("*") };
        // ColorValue takes red in the lowest byte: 10, 200 and 30 become 0x1EC80A.
        WorkingTemplate.LabelColor = qel::ColorValue(text.red() | text.green() << 8 | text.blue() << 16);
        const int width = 1400;
        const QImage image = Render(width);
        ASSERT_EQ(TableRows[r.kind], 2);
        const int ppi = static_cast<int>(std::nearbyint(width / 7.0));
        const int ink = CountColour(image, text, image.rect());
        // Two functions give two stars, hence twice the ink of one.
        const int twice = 2 * inkOf(qel::GraphFont::LabelDouble, ppi);
        const int plain = 2 * inkOf(qel::GraphFont::Label, ppi);
        // The ink only has to be closer to the double size than to the plain one, because
        // smoothing can change the exact count with the position of a star.
        EXPECT_LT(std::abs(ink - twice), std::abs(ink - plain)) << ink << " " << twice << " " << plain;
    }
}
