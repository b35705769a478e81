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
            GraphIDKind[t] = n == 1 ? 3 : 1;
            GraphIDTableOn[t] = n > 1;
        }
    }

    QImage Render(int width, qel::GraphOutputKind kind = qel::GraphOutputKind::Screen)
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        const int ppi = static_cast<int>(std::nearbyint(width / 7.0));
        const int height = qel::GraphHeightFor(&probe, ppi, 100, width, kind);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        qel::DrawGraph(
            p, qel::GraphDrawArgs { image.size(), QRect(0, 0, width, height), ppi, 100, 4, kind, false });
        return image;
    }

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
        graphtest::ResetGraphState();
        SetDefaultGraphTemplate(WorkingTemplate);
        qel::SetGraphWindowHost(&host);
        SetUpGraph(row.type, row.n);
        const QImage image = Render(1024);
        Save(image, QString::fromLatin1(row.name));
        EXPECT_EQ(BaseDrawnCount, row.n);
        EXPECT_EQ(BaseDataCount, row.n);
        EXPECT_EQ(BaseBandCount, row.n);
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
    for (int y = image.height() - 1; y >= 0 && lowest < 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != bg) {
                lowest = y;
                break;
            }
    EXPECT_GT(lowest, PlotBottom);
    EXPECT_GT(lowest, image.height() - image.height() / 12);
    EXPECT_LT(lowest, image.height());
}

TEST_F(GraphPainterTest, CommaTemplatePrintsCommasAndRestoresTheSeparator)
{
    SetUpGraph(3, 1);
    QPLinear = true;
    XAutoLin = AxisScale { 0, 0, 5, 15, -1, 3, 3, 1 }; // ticks 1.5, 3.0, ..
    WorkingTemplate.DecSep = QStringLiteral("C");
    qel::SetDecimalSeparator(QLatin1Char('.'));
    Render(700);
    EXPECT_EQ(GraphDecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));

    // A drawing that fails on the way keeps the program's separator too.
    class ThrowingHost : public graphtest::RecordingHost {
        void ResetLabels() override { throw std::runtime_error("label failure"); }
    } failing;
    qel::SetGraphWindowHost(&failing);
    EXPECT_THROW(Render(700), std::runtime_error);
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));
}

TEST_F(GraphPainterTest, DataAreDrawnUnderOrOverTheCurves)
{
    SetUpGraph(2, 1);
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
    EXPECT_GT(over, under);
}

TEST_F(GraphPainterTest, PrintBlackLeavesTheBackgroundUnfilled)
{
    SetUpGraph(1, 1);
    QImage image(700, 600, QImage::Format_RGB32);
    for (bool black : { false, true }) {
        image.fill(Qt::white);
        QPainter p(&image);
        qel::DrawGraph(p,
            qel::GraphDrawArgs {
                image.size(), QRect(0, 0, 700, 500), 100, 100, 4, qel::GraphOutputKind::Printer, black });
        p.end();
        EXPECT_EQ(image.pixelColor(2, 2) == QColor(Qt::white), black);
        EXPECT_EQ(image.pixelColor(2, 590), QColor(Qt::white)); // outside the graph box either way
    }
}

TEST_F(GraphPainterTest, OutputDrawingsKeepTheScreenBookkeeping)
{
    SetUpGraph(1, 3);
    Render(700);
    const int drawn = BaseDrawnCount;
    const int resets = host.resets;
    ProfileGraphType = 2; // the bitmap draws another picture: the screen's counts stay
    Render(500, qel::GraphOutputKind::Bitmap);
    EXPECT_EQ(BaseDrawnCount, drawn);
    EXPECT_EQ(host.resets, resets);
}

TEST_F(GraphPainterTest, UnusableAxesDrawTheBackgroundOnly)
{
    SetUpGraph(1, 2);
    VarYAutoLog.NumTicks = 0;
    const QImage image = Render(700);
    const QColor bg = qel::ToQColor(WorkingTemplate.BGColor);
    EXPECT_EQ(CountColour(image, bg, image.rect()), image.width() * image.height());
}
