#include "graph/GraphFixtures.h"
#include "graph/GraphTestSupport.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/ProfileGraphPainterDrawing.h"
#include "platform/ProgramFolder.h"

#include "GraphScreenPass.h"
#include "common/EmfRecords.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Kind 14 on a graph state built in the test: the painter's own pictures, with the screen layout
// left as it was.
class ProfileGraphPainterOutput : public graphtest::GraphFixture {
protected:
    void SetUpGraph()
    {
        graphfixture::SetUpProfiles(1, 50);
        ProfileGraphType = GraphType = 2;
        QPTitle = QStringLiteral("Glucose precision profile");
        GraphXLabel = QStringLiteral("Glucose (mmol/L)");
        QPSDData = QPSDCI = true;
        GraphFileName = QStringLiteral("/graphs/Glucose.KXG");
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    qeltest::ScratchFolder scratch;
    qel::PainterProfileGraphDrawing drawing;
};

TEST_F(ProfileGraphPainterOutput, BitmapAndMetafileKeepTheScreenLayout)
{
    SetUpGraph();
    PlotLeft = 11;
    PlotWidth = 222;
    XScale = 3.5;
    const QString bmp = scratch.file(QStringLiteral("Glucose.BMP"));
    qel::CustomBitmap(drawing, 1650, 1650, 6, 8, true, bmp);
    EXPECT_EQ(PlotLeft, 11);
    EXPECT_EQ(PlotWidth, 222);
    EXPECT_EQ(XScale, 3.5);
    const QImage image = QImage::fromData(Read(bmp), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1650);
    // Calculated height: the graph's height for 88 % of the width, over 88 %.
    QImage probe(1, 1, QImage::Format_RGB32);
    const int gwid = 1650 * 88 / 100;
    const int ppi = static_cast<int>(std::nearbyint(gwid / 7.0));
    const int ghgt = qel::GraphHeightFor(&probe, ppi, 0, gwid, qel::GraphOutputKind::Bitmap);
    EXPECT_EQ(image.height(), ghgt * 100 / 88);
    EXPECT_TRUE(Read(bmp).startsWith("BM"));

    // A name ending in .png gets PNG data of the same picture.
    const QString png = scratch.file(QStringLiteral("Glucose.png"));
    qel::CustomBitmap(drawing, 1650, 1650, 6, 8, true, png);
    const QByteArray pngBytes = Read(png);
    EXPECT_TRUE(pngBytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage fromPng = QImage::fromData(pngBytes, "PNG");
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));

    PlotLeft = 11; // the measurement above lays the plot out

    const QString emf = scratch.file(QStringLiteral("Glucose.EMF"));
    qel::CustomEMF(drawing, 1920, 1440, 6, 8, false, emf);
    EXPECT_EQ(PlotLeft, 11);
    const QByteArray bytes = Read(emf);
    ASSERT_GE(bytes.size(), 108);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 16), 1919);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 20), 1439);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 48), static_cast<quint32>(bytes.size()));
}

TEST_F(ProfileGraphPainterOutput, FilesHoldTheCurveTheBandAndTheDataInTheTemplatesColours)
{
    struct Row {
        const char* name;
        bool data, band;
    };
    const Row rows[] = { { "curve, band and data", true, true }, { "without data", false, true },
        { "without band", true, false } };
    std::map<std::string, int> curvePixels, graphPixels;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUpGraph();
        graphscreen::SetSeparateColours();
        QPSDData = r.data;
        QPSDCI = r.band;
        QPSDPlotTitle = true;
        QPSDLinear = false; // log axes: no two sets share a pixel
        graphscreen::DrawProfileScreen();
        ASSERT_TRUE(BaseDrawn[1]);

        const QString emf = scratch.file(QStringLiteral("Glucose.EMF"));
        qel::CustomEMF(drawing, 1920, 1440, 6, 8, false, emf);
        const qeltest::EmfDrawing d = qeltest::ReadEmfDrawing(Read(emf));
        const QColor green = qel::ToQColor(qel::clGreen), black = qel::ToQColor(qel::clBlack);
        // The curve: poly-lines in the function's colour (the axes are one in the graph colour).
        EXPECT_GE(qeltest::EmfDrawing::Of(d.polylineColours, green), 1);
        EXPECT_EQ(qeltest::EmfDrawing::Of(d.polylineColours, black), 1);
        EXPECT_EQ(d.polylines(), qeltest::EmfDrawing::Of(d.polylineColours, green) + 1);
        // The data: one filled circle in the function's colour for each of the 50 sets.
        EXPECT_EQ(qeltest::EmfDrawing::Of(d.ellipseColours, green), r.data ? 50 : 0);
        EXPECT_EQ(d.ellipses(), r.data ? 50 : 0);
        // The band: hatch lines in the graph colour, far more than the tick marks.
        const int ticks = qeltest::EmfDrawing::Of(d.lineColours, black);
        if (r.band)
            EXPECT_GT(ticks, 100);
        else
            EXPECT_LT(ticks, 60);
        EXPECT_TRUE(d.texts.contains(QStringLiteral("Glucose precision profile")))
            << d.texts.join('|').toStdString();
        EXPECT_TRUE(d.texts.contains(QStringLiteral("Glucose (mmol/L)")));
        EXPECT_GE(qeltest::EmfDrawing::Of(d.textColours, qel::ToQColor(qel::clBlue)), 1);

        const QString bmp = scratch.file(QStringLiteral("Glucose.BMP"));
        qel::CustomBitmap(drawing, 1650, 1650, 6, 8, true, bmp);
        const QImage image = QImage::fromData(Read(bmp), "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2), qel::ToQColor(WorkingTemplate.BGColor));
        curvePixels[r.name] = graphscreen::CountPixels(image, qel::clGreen);
        graphPixels[r.name] = graphscreen::CountPixels(image, qel::clBlack);
    }
    // The curve alone leaves pixels of its colour; the symbols add many; the hatch adds far more
    // graph-coloured pixels than the axes and ticks have.
    EXPECT_GT(curvePixels["without data"], 1000);
    EXPECT_GT(curvePixels["curve, band and data"], curvePixels["without data"] + 50 * 20);
    EXPECT_GT(graphPixels["curve, band and data"], graphPixels["without band"] + 2000);
}

} // namespace
