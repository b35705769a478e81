#include "graph/GraphFixtures.h"
#include "graph/GraphTestSupport.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/InsetGraphOutput.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"

#include "GraphScreenPass.h"
#include "InsetOutputDialog.h"
#include "common/EmfRecords.h"
#include "common/TestSupport.h"
#include "datafiles/FileState.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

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

TEST_F(InsetGraphOutput, FilesHoldBothPlotsInTheTemplatesColours)
{
    SetUpGraph();
    graphscreen::SetSeparateColours();
    QPVarCI = QPSDCI = true;
    QPVarLinear = QPSDLinear = false; // log axes: the base plot's sets fall on pixels of their own
    QPVarPlotTitle = true;
    graphscreen::DrawInsetScreen();
    ASSERT_TRUE(BaseDrawn[1]);
    ASSERT_TRUE(InsetDrawn[1]);

    const QString emf = scratch.file(QStringLiteral("Glucose.EMF"));
    qel::CustomInsetEMF(drawing, 1600, 1200, 5, 8, false, emf);
    EXPECT_TRUE(QPSDPlotTitle);
    const qeltest::EmfDrawing d = qeltest::ReadEmfDrawing(Read(emf));
    const QColor green = qel::ToQColor(qel::clGreen), black = qel::ToQColor(qel::clBlack);
    // Each plot: its axes in the graph colour and its curve in the function's.
    EXPECT_GE(qeltest::EmfDrawing::Of(d.polylineColours, green), 2);
    EXPECT_EQ(qeltest::EmfDrawing::Of(d.polylineColours, black), 2);
    // The data of both plots: 50 filled circles (variance) and 50 open squares (SD) would be 100
    // symbols; each plot draws its 50 sets.
    // The data: filled circles in the function's colour, the base plot's 50 sets and the small
    // inset's, which draws a symbol once per pixel.
    EXPECT_EQ(qeltest::EmfDrawing::Of(d.ellipseColours, green), d.ellipses());
    EXPECT_GT(d.ellipses(), 50 + 40);
    EXPECT_LE(d.ellipses(), 100);
    EXPECT_GT(qeltest::EmfDrawing::Of(d.lineColours, black), 200); // the two bands' hatch
    // The base plot keeps its title; the inset's is left off; each plot has its axis label.
    EXPECT_EQ(d.texts.count(QStringLiteral("Glucose precision profile")), 1)
        << d.texts.join('|').toStdString();
    EXPECT_TRUE(d.texts.contains(QStringLiteral("Variance")));
    EXPECT_TRUE(d.texts.contains(QStringLiteral("SD")));

    const QString bmp = scratch.file(QStringLiteral("Glucose.BMP"));
    qel::CustomInsetBitmap(drawing, 1400, 1400, 5, 8, true, bmp);
    const QImage image = QImage::fromData(Read(bmp), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(graphscreen::CountPixels(image, qel::clGreen), 2000);
    EXPECT_GT(graphscreen::CountPixels(image, qel::clBlack), 4000);
}

TEST(InsetPrintFontScale, ExactShareOfThePrintedSize)
{
    struct Row {
        const char* name;
        int size, insetSize, dx, dy, expected;
    };
    // round(size x inset x dx / (dy x 100)), the inset size held to 45..65.
    const Row rows[] = {
        { "square pixels", 80, 50, 300, 300, 40 },
        { "no rounding of the base scale first", 101, 65, 100, 300, 22 }, // 21.88; via 33 x 0.65: 21
        { "wide pixels", 75, 50, 600, 300, 75 }, { "inset size below 45", 100, 30, 300, 300, 45 },
        { "inset size above 65", 100, 90, 300, 300, 65 },
        { "half way goes to even", 90, 45, 100, 100, 40 }, // 40.5
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::InsetPrintFontScale(r.size, r.insetSize, r.dx, r.dy), r.expected);
    }
}

// The drawing, recording the inset's font scale in force while the printout is drawn.
class RecordingInsetDrawing : public qel::InsetGraphDrawing {
public:
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        scaleWhileDrawing = PrintInsetScale;
        InsetGraphDrawing::DrawGraph(
            canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    int scaleWhileDrawing = -2;
};

class InsetGraphPrint : public InsetGraphOutput {
protected:
    void SetUp() override
    {
        InsetGraphOutput::SetUp();
        output.emplace(scratch.file(QStringLiteral("inset.pdf")));
    }
    void TearDown() override
    {
        output.reset();
        InsetGraphOutput::TearDown();
    }
    static QString PdfText(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    std::optional<InsetOutputDialog> output;
    RecordingInsetDrawing recording;
};

TEST_F(InsetGraphPrint, PrintoutShowsTheIDLineAndTheBaseTitleOnlyAtTheInsetFontScale)
{
    struct Row {
        const char* name;
        bool baseTitle; // the base type's title flag; the inset type's is always set
        int titles;
    };
    const Row rows[] = {
        { "base plot without a title", false, 0 },
        { "base plot with its title", true, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUpGraph();
        QPVarPlotTitle = r.baseTitle;
        output->dialog->PrSizeSpinEdit->SetValue(80);
        output->dialog->PrIDCheckBox->setChecked(true);
        PrintJobKind = 15;
        const QString pdf = scratch.file(QStringLiteral("inset.pdf"));
        QFile::remove(pdf);
        qel::PrintInsetGraph(recording, 8);
        EXPECT_EQ(PrintJobKind, 15);
        EXPECT_EQ(recording.scaleWhileDrawing, 80 * 50 * 300 / (300 * 100));
        EXPECT_EQ(recording.PrintInsetScale, -1);
        EXPECT_TRUE(QPSDPlotTitle);
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Graph: Glucose.KXG; Printed at "))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Glucose precision profile")), r.titles) << text.toStdString();
    }
}

} // namespace
