#include "graph/GraphFixtures.h"
#include "graph/GraphTestSupport.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/InsetGraphOutput.h"

#include "common/TestSupport.h"
#include "datafiles/FileState.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Kind 15 on a graph state built in the test.
class InsetGraphOutput : public graphtest::GraphFixture {
protected:
    void SetUpGraph()
    {
        graphfixture::SetUpProfiles(1, 50);
        GraphType = 6;
        QPInset = 12;
        QPInsetSize = 50;
        QPInsetX = QPInsetY = -1001.0;
        ProfileGraphType = 1;
        QPTitle = QStringLiteral("Glucose precision profile");
        QPSDPlotTitle = true;
        QPVarData = QPSDData = true;
        GraphFileName = QStringLiteral("/graphs/Glucose.KXG");
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    qeltest::ScratchFolder scratch;
    qel::InsetGraphDrawing drawing;
};

TEST_F(InsetGraphOutput, BitmapOfTheCalculatedHeightKeepsTheScreenAndTheTitleFlag)
{
    SetUpGraph();
    PlotLeft = 11;
    XScale = 3.5;
    const QString bmp = scratch.file(QStringLiteral("Glucose.BMP"));
    qel::CustomInsetBitmap(drawing, 1400, 1400, 5, 8, true, bmp);
    EXPECT_EQ(PlotLeft, 11);
    EXPECT_EQ(XScale, 3.5);
    EXPECT_TRUE(QPSDPlotTitle);
    EXPECT_EQ(ProfileGraphType, 1);
    const QImage image = QImage::fromData(Read(bmp), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1400);
    // The height of the laid-out inset graph for 90 % of the width, over 90 %.
    QImage probe(1, 1, QImage::Format_RGB32);
    const auto measure = [&probe](int ppi, int pscale) -> std::unique_ptr<qel::GraphTextMeasure> {
        return std::make_unique<qel::QtGraphMeasure>(&probe, ppi, pscale, false);
    };
    QPSDPlotTitle = false; // as during the output
    const qel::InsetGraphLayout l = qel::LayoutInsetGraph(measure, 1400 * 90 / 100, 0);
    EXPECT_EQ(image.height(), l.GHgt * 100 / 90);
    EXPECT_EQ(InsetWidth, 50 * (1400 * 90 / 100) / 100);
}

TEST_F(InsetGraphOutput, MetafileIsWritten)
{
    SetUpGraph();
    const QString emf = scratch.file(QStringLiteral("Glucose.EMF"));
    qel::CustomInsetEMF(drawing, 1600, 1200, 5, 8, false, emf);
    EXPECT_GT(Read(emf).size(), 2000);
    EXPECT_TRUE(QPSDPlotTitle);
}

} // namespace
