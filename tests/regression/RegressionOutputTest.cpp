/*
 * Checks what the regression plot leaves behind when it is exported, printed or drawn on the
 * screen. The fixture loads 40 seeded pairs, runs the fits and fills the shared window state; a
 * test then picks a plot kind, calls the drawing or export function and inspects the resulting
 * file, clipboard image, pixels or state. The pairs, the fit record, the graph template and the
 * window state are globals, so the setup rebuilds them in a fixed order: pairs, weighting
 * functions, fits, window state, axes.
 */
#include "../graphdialogs/PdfPrinting.h"
#include "RegressionFixture.h"

#include "common/TestSupport.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "regression/RegressionCommand.h"
#include "regression/RegressionPlotLayout.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/RegressionOutput.h"
#include "regression/gui/RegressionPainter.h"

#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace regtest;

namespace {

class RegressionOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        qel::ResetRegressionWindowState();
        std::vector<double> x, y;
        MakeComparison(
            40, 1, 100, 1.02, 0.5, [](double t) { return 0.2 + 0.04 * t; },
            [](double t) { return 0.2 + 0.05 * t; }, 11, x, y);
        LoadPairs(x, y);
        // The weighting functions come after LoadPairs, which clears them, and before the fits
        // that are to use them.
        SetFunction(1, 8, 0.04, 0.0016);
        SetFunction(2, 8, 0.04, 0.0025);
        // A fatal failure here makes GoogleTest skip the test body, so no plot is drawn from
        // missing fits.
        ASSERT_EQ(
            qel::RunRegressionFits({ .DataType = QStringLiteral("CEA") }).Failure, qel::OLSFailure::None);
        qel::SetDesignVars(S);
        S.RegGraphKind = 1;
        for (int m = 1; m <= 5; ++m)
            S.FitChecked[m] = S.RegShowLine(m) = qel::FitAvailable(1, m);
        S.RegNumLines() = 5;
        S.ProbabilityIndex = 1;
        qel::UpdateCIAxes(S, false);
    }
    // A reference to the shared state, not a copy: what a test writes here is what the drawing
    // functions read.
    qel::RegressionWindowState& S = qel::RegWindow();
    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    qeltest::ScratchFolder scratch;
};

// The block height of a picture GWid wide, measured as the export measures it.
int BlockHeight(int GWid)
{
    // The one-pixel image only gives the painter a device to measure on. For a width of 1650 the
    // second argument becomes 236, from 1650 / 7 = 235.7 rounded.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    return qel::RegGraphHeight(p, static_cast<int>(std::lround(GWid / 7.0)), 0, GWid, false);
}

} // namespace

TEST_F(RegressionOutputTest, WordProcessorBitmapIsAsHighAsThePlotBlock)
{
    for (int kind : { 1, 2, 3, 5 }) {
        S.RegGraphKind = kind;
        const QString file = scratch.file(QStringLiteral("plot%1.bmp").arg(kind));
        // The requested height is 1650 as well, but with the flag true the file must take the
        // height of the plot block instead. The slide below passes false and gets exactly the size
        // it asks for.
        qel::RegressionCustomBitmap(1650, 1650, 0, 0, true, file);
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << kind;
        EXPECT_EQ(image.width(), 1650);
        EXPECT_EQ(image.height(), BlockHeight(1650)) << kind;
    }
    // A slide keeps its size with the margin's share free.
    const QString slide = scratch.file(QStringLiteral("slide.bmp"));
    qel::RegressionCustomBitmap(1920, 1440, 6, 0, false, slide);
    EXPECT_EQ(QImage(slide).size(), QSize(1920, 1440));
}

TEST_F(RegressionOutputTest, MetafileAndClipboardExports)
{
    const QString emf = scratch.file(QStringLiteral("plot.emf"));
    qel::RegressionCustomEMF(1650, 1650, 0, 0, true, emf);
    EXPECT_GT(QFileInfo(emf).size(), 100);
    // No file name is given, and the picture is then read back from the clipboard.
    qel::RegressionCustomBitmap(800, 600, 0, 0, false, QString());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(800, 600));
}

TEST_F(RegressionOutputTest, AnExportKeepsTheScreensDragLimits)
{
    S.ShowLabel(1) = true;
    qel::DisplayRegImage(QSize(700, 560));
    // A copy by value, taken after the screen drawing has set the geometry; the export that
    // follows draws at 1650 pixels instead of 700, so a leftover of its own geometry would show in
    // the comparisons.
    qel::RegressionWindowState screen = S;
    ASSERT_TRUE(screen.PlotDrawable);
    // With no label drawn, the comparisons of the label box would hold trivially.
    ASSERT_FALSE(screen.LabelBox.isEmpty());
    qel::RegressionCustomBitmap(1650, 1650, 0, 0, true, scratch.file(QStringLiteral("a.bmp")));
    EXPECT_EQ(S.XOrigin, screen.XOrigin);
    EXPECT_EQ(S.YOrigin, screen.YOrigin);
    EXPECT_EQ(S.XLen, screen.XLen);
    EXPECT_DOUBLE_EQ(S.XScal, screen.XScal);
    EXPECT_DOUBLE_EQ(S.LabelXMax[1], screen.LabelXMax[1]);
    EXPECT_DOUBLE_EQ(S.LabelYMax[1], screen.LabelYMax[1]);
    EXPECT_EQ(S.LabelBox, screen.LabelBox);
    EXPECT_EQ(S.LabelBounds, screen.LabelBounds);
    EXPECT_EQ(S.GraphPPI, screen.GraphPPI);
    // The stored automatic positions stay as the drawing wrote them.
    EXPECT_DOUBLE_EQ(S.LabelX(1), screen.LabelX(1));
}

TEST_F(RegressionOutputTest, BlackPrintLeavesTheScreenColours)
{
    const TGraphTemplate before = WorkingTemplate;
    // If the data colour were black already, a template left black by the print could not be told
    // from an untouched one.
    ASSERT_NE(before.RegDataColor, qel::clBlack);
    const QString pdf = scratch.file(QStringLiteral("plot.pdf"));
    {
        // The inner scope ends the PDF printing before the size of the file is read.
        PdfPrinting printing(pdf);
        TQELGraphOutput dialog;
        QELGraphOutput = &dialog;
        dialog.PrnBWCheckBox->setChecked(true);
        PrintJobKind = 11;
        qel::PrintReg(0);
        // The global pointer refers to a dialog on the stack, so it is cleared before the dialog
        // goes out of scope.
        QELGraphOutput = nullptr;
        EXPECT_GE(PrintJobKind, 0);
    }
    EXPECT_GT(QFileInfo(pdf).size(), 500);
    EXPECT_TRUE(WorkingTemplate == before);
}

TEST_F(RegressionOutputTest, TheIdentificationLineCutsLongFileNames)
{
    // The folder is dropped and the name is held to 20 characters. This one has 25, so 17 are kept
    // and three dots added; the next has exactly 20 and stays whole.
    EXPECT_EQ(qel::RegressionIDLine(QStringLiteral("/data/ABCDEFGHIJKLMNOPQRSTU.KXR"), QStringLiteral("now")),
        QStringLiteral("File: ABCDEFGHIJKLMNOPQ...; Estimation at now."));
    EXPECT_EQ(qel::RegressionIDLine(QStringLiteral("ABCDEFGHIJKLMNOP.KXR"), QStringLiteral("now")),
        QStringLiteral("File: ABCDEFGHIJKLMNOP.KXR; Estimation at now."));
}

TEST_F(RegressionOutputTest, EveryPlotKindDrawsOnTheScreen)
{
    for (int kind = 1; kind <= 5; ++kind) {
        S.RegGraphKind = kind;
        S.LRegResType = 3;
        const QImage image = qel::DisplayRegImage(QSize(640, 480));
        EXPECT_TRUE(S.PlotDrawable) << kind;
        EXPECT_EQ(image.size(), QSize(640, 480));
        // The block takes 94 % of the width or of the height, whichever is tighter.
        EXPECT_LE(S.XOrigin + S.XLen, 640);
        EXPECT_GT(S.XLen, 200) << kind;
        // The picture holds the plot: the X axis drawn along its row, something drawn inside the
        // axes, and the data symbols in their colour in every plot of the pairs.
        const QRgb background = image.pixel(1, 1);
        int axis = 0, inside = 0, symbols = 0;
        // A column counts once, however many of its three rows differ from the background, so an
        // axis one row off or several pixels thick gives the same count.
        for (int x = S.XOrigin + 2; x < S.XOrigin + S.XLen - 2; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixel(x, S.YOrigin + dy) != background) {
                    ++axis;
                    break;
                }
        const QRgb data = qel::ToQColor(WorkingTemplate.RegDataColor).rgb();
        for (int y = S.YOrigin - S.YLen + 2; y < S.YOrigin - 2; ++y)
            for (int x = S.XOrigin + 2; x < S.XOrigin + S.XLen - 2; ++x) {
                const QRgb p = image.pixel(x, y);
                inside += p != background;
                symbols += p == data;
            }
        // XLen - 4 columns are scanned; with XLen 400 that is 396, and more than 356 of them must
        // show the axis.
        EXPECT_GT(axis, (S.XLen - 4) * 9 / 10) << kind;
        EXPECT_GT(inside, 100) << kind;
        // Kind 2 shows the confidence regions rather than the pairs, so no data symbols are asked
        // of it.
        if (kind != 2) {
            EXPECT_GT(symbols, 40) << kind;
        }
    }
}
