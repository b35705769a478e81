#include "graph/GraphFixtures.h"
#include "graph/GraphTestSupport.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/ProfileGraphPainterDrawing.h"
#include "platform/ProgramFolder.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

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

    PlotLeft = 11; // the measurement above lays the plot out

    const QString emf = scratch.file(QStringLiteral("Glucose.EMF"));
    qel::CustomEMF(drawing, 1920, 1440, 6, 8, false, emf);
    EXPECT_EQ(PlotLeft, 11);
    const QByteArray bytes = Read(emf);
    ASSERT_GE(bytes.size(), 108);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 16), 1919);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 20), 1439);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 48), static_cast<quint32>(bytes.size()));
    EXPECT_GT(bytes.size(), 2000); // axes, curve, band and text records
    if (!qEnvironmentVariableIsEmpty("QEL_KEEP_EMF"))
        QFile::copy(emf, qEnvironmentVariable("QEL_KEEP_EMF"));
}

} // namespace
