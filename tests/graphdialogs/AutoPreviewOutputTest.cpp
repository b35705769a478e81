/*
 * Drives a variance function plot through its outputs, bitmap, metafile and printed page, and
 * checks sizes, colours and what the preview keeps afterwards. The fixture fills the shared data,
 * opens a preview on it and sends printing to a PDF in a scratch folder. The output functions draw
 * through that same preview, so tests copy its frame first and compare it after the output. Much
 * of the state is global, such as the program folder, the host, the print job kind and the dialog
 * pointer, so TearDown has to undo it. The last two tests cover the printed identification line
 * and the button that opens the dialog.
 */
#include "analysis/gui/QELAutoPreviewForm.h"
#include "estimation/EstimationData.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/AutoPreviewOutput.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/CheckedMath.h"
#include "platform/ProgramFolder.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include "common/AutoFitFixtures.h"
#include "common/OfficeRendering.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// 40 sets with means 1 .. 1000 on V = 0.5 + 0.01 U^2, shown as model 3 with its band.
class AutoPreviewOutput : public ::testing::Test {
protected:
    // The folder, the fitted data and the host are in place before the preview is built, and
    // pending events are processed before Open so that the window has been shown at its 900 by 560
    // size.
    void SetUp() override
    {
        // The program folder is global and outlives the test, so the old value is kept for
        // TearDown to put back.
        savedFolder = ProgramFolder;
        qel::SetProgramFolder(scratch.path());
        qeltest::FillLogSpacedSets(40, [](int i) { return i % 2 ? 0.8 : 1.2; });
        qeltest::FillModel3FitWithBand();
        qel::SetGraphOutputHost(&host);
        preview.emplace();
        preview->resize(900, 560);
        preview->show();
        QApplication::processEvents();
        preview->Open(3, QStringLiteral("TSH (mIU/L)"), QStringLiteral("2.5"));
        preview->DataFileName = QStringLiteral("/data/TSH_Precision_2026.KXD");
        PrinterOK = true;
        PrintJobKind = 0;
        // A PDF printer with a fixed resolution makes the page independent of the machine; the
        // print test's 4200 pixel width rests on the 600 set here.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        scopedPrinter.emplace(printer);
        // With no system printer reported, the printed page is looked for in the PDF file named on
        // the next line.
        qel::SetSystemPrinterPresence([] { return false; });
        qel::SetPdfOutputFile(scratch.file(QStringLiteral("plot.pdf")));
    }
    // Takes things down roughly in reverse: the dialog and the preview go while the host is still
    // set, and the printer reference goes before the printer itself.
    void TearDown() override
    {
        dialog.reset();
        // OpenDialog stored a bare pointer to the object just destroyed, so the global must not
        // keep it.
        QELGraphOutput = nullptr;
        scopedPrinter.reset();
        qel::SetSystemPrinterPresence({});
        qel::SetPdfOutputFile(QString());
        preview.reset();
        qel::SetGraphOutputHost(nullptr);
        qel::ResetGraphOutputRegistry();
        qel::SetProgramFolder(savedFolder);
    }
    // The fixture owns the dialog and the global only points to it. Tag 22 is the output kind that
    // the tests look up for this plot.
    TQELGraphOutput& OpenDialog()
    {
        dialog = std::make_unique<TQELGraphOutput>();
        QELGraphOutput = dialog.get();
        dialog->SetTag(22);
        return *dialog;
    }
    // A file that cannot be opened gives a null image, just as undecodable data does, so callers
    // need a single isNull check.
    static QImage ReadImage(const QString& path, const char* format)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QImage::fromData(f.readAll(), format) : QImage();
    }
    // The box of the pixels that are not the background colour.
    static QRect Drawn(const QImage& im, QColor background)
    {
        // Starts as a null rectangle, and uniting that with a pixel gives the pixel's own box. A
        // picture of background alone therefore returns a null box, whose left edge of 0 fails the
        // margin check.
        QRect box;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (im.pixelColor(x, y) != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // Adds the predicate's result for each pixel, true counting as 1 and false as 0.
    static int Count(const QImage& im, const std::function<bool(QColor)>& pick)
    {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += pick(im.pixelColor(x, y));
        return n;
    }
    // The argument must be a copy taken before the output, since a reference to the preview's own
    // frame would compare it with itself.
    void ExpectScreenFrame(const qel::PreviewDrawnFrame& screen)
    {
        const qel::PreviewDrawnFrame& f = preview->Frame;
        EXPECT_EQ(f.XOrigin, screen.XOrigin);
        EXPECT_EQ(f.YOrigin, screen.YOrigin);
        EXPECT_EQ(f.XAxisLen, screen.XAxisLen);
        EXPECT_EQ(f.YAxisLen, screen.YAxisLen);
        EXPECT_EQ(f.Strip, screen.Strip);
    }

    // Declared first and so destroyed last, after the members that may still use files in it.
    qeltest::ScratchFolder scratch;
    QString savedFolder;
    qel::GraphOutputHost host;
    // Optional, so that construction can wait until SetUp has prepared the folder, the data and
    // the host.
    std::optional<TQELAutoPreview> preview;
    QPrinter printer { QPrinter::HighResolution };
    std::optional<qel::ScopedPrinterRef> scopedPrinter;
    std::unique_ptr<TQELGraphOutput> dialog;
};

TEST_F(AutoPreviewOutput, BitmapWithCalculatedHeightFillsEightyEightPerCent)
{
    const qel::PreviewDrawnFrame screen = preview->Frame;
    const QString file = scratch.file(QStringLiteral("plot.BMP"));
    // The height is passed as 0 and so has to be calculated from the plot.
    qel::CustomPrevBitmap(*preview, 1000, 0, 6, 4, true, file);
    const QImage im = ReadImage(file, "BMP");
    ASSERT_FALSE(im.isNull());
    ASSERT_EQ(im.width(), 1000);
    // The plot is 880 wide at 880 / 7 = 126 pixels per inch; the picture is its height / 0.88.
    EXPECT_EQ(preview->LastGWid, 880);
    // 880 / 7 is 125.7, rounded to the nearest whole number.
    EXPECT_EQ(preview->LastPPI, 126);
    // This one-pixel picture only supplies a painter for GetGraphHeight; its pixels are not looked
    // at.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    const int GHgt = preview->GetGraphHeight(p, 126, 0, 880);
    p.end();
    // Multiplying before dividing keeps the integer result close: a plot 616 high gives 61600 / 88
    // = 700.
    EXPECT_EQ(im.height(), GHgt * 100 / 88);
    // The corner lies in the margin, so its colour serves as the background.
    const QRect drawn = Drawn(im, im.pixelColor(0, 0));
    EXPECT_GE(drawn.left(), 60);
    EXPECT_LE(drawn.right(), 940);
    // The margins are 6 per cent on each side, and one pixel is allowed for integer division. At a
    // height of 700 the drawing must lie between 41 and 659.
    EXPECT_GE(drawn.top(), im.height() * 6 / 100 - 1);
    EXPECT_LE(drawn.bottom(), im.height() * 94 / 100 + 1);
    // After any output the gestures still use the screen's frame.
    ExpectScreenFrame(screen);
}

TEST_F(AutoPreviewOutput, MetafileOpensInAnIndependentRenderer)
{
    const qel::PreviewDrawnFrame screen = preview->Frame;
    const QString file = scratch.file(QStringLiteral("plot.emf"));
    qel::CustomPrevEMF(*preview, 1200, 900, 5, 4, false, file);
    ExpectScreenFrame(screen);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray emf = f.readAll();
    // The reads below reach byte 23, and an extended metafile header in its longest form takes 108
    // bytes.
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData()), 1u); // EMR_HEADER
    // The bounds in the header are inclusive, so a width of 1200 ends at 1199 and a height of 900
    // at 899.
    EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 16), 1199);
    EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 20), 899);
    const QString soffice = qeltest::OfficeRenderer();
    // The header checks have already run here, so a machine without the renderer skips only the
    // picture check.
    if (soffice.isEmpty())
        GTEST_SKIP() << "no soffice to render the metafile";
    const QImage png = qeltest::RenderWithOffice(soffice, file, scratch);
    ASSERT_FALSE(png.isNull());
    // The curve and band in the template's first function colour (blue) come through.
    EXPECT_GT(Count(png, [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }), 50);
}

TEST_F(AutoPreviewOutput, PrintAtFullSizeInBlackAndWhite)
{
    // PrintPrevPlot is not handed the dialog, so it is opened and filled in through the global
    // before printing.
    TQELGraphOutput& d = OpenDialog();
    d.PrSizeSpinEdit->SetValue(100);
    d.PrnBWCheckBox->setChecked(true);
    d.PrIDCheckBox->setChecked(true);
    PrintJobKind = qel::FindGraphOutputKind(22)->PrintJobKind;
    EXPECT_EQ(PrintJobKind, 38);
    EXPECT_EQ(qel::CurrentPrintJobCaption(), QStringLiteral("Printing variance function plot"));
    const qel::PreviewDrawnFrame screen = preview->Frame;
    // Printing in black and white must leave the preview's colours as they were, so both are
    // copied for comparison.
    const TGraphTemplate before = preview->PrevTemplate;
    const TColor curve = preview->PrevCurveColor;
    qel::PrintPrevPlot(*preview, 8);
    EXPECT_EQ(PrintJobKind, 38);
    // 7 inches at 600 dots per inch.
    EXPECT_EQ(preview->LastGWid, 4200);
    EXPECT_EQ(preview->LastPPI, 600);
    EXPECT_TRUE(preview->PrevTemplate == before);
    EXPECT_EQ(preview->PrevCurveColor, curve);
    ExpectScreenFrame(screen);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // A missing tool fails this test, whereas the metafile test skips without its renderer.
    ASSERT_FALSE(pdftoppm.isEmpty())
        << "no pdftoppm to render the page (scripts/install-deps.sh installs it)";
    QProcess render;
    // With -singlefile the tool adds no page number, so the result is named page.png.
    render.start(pdftoppm,
        { QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            scratch.file(QStringLiteral("plot.pdf")), scratch.file(QStringLiteral("page")) });
    ASSERT_TRUE(render.waitForFinished(120000));
    const QImage page = ReadImage(scratch.file(QStringLiteral("page.png")), "PNG");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(Count(page, [](QColor c) { return c.lightness() < 100; }), 100);
    // Grey edge pixels have nearly equal channels and pass; a blue curve would exceed red by more
    // than 60.
    EXPECT_EQ(Count(page, [](QColor c) { return c.blue() > c.red() + 60; }), 0);
    // The screen drawing is in colour again.
    preview->DisplayVF();
    EXPECT_GT(Count(preview->AutoImage->pixmap().toImage(),
                  [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }),
        0);
}

// The folder is dropped and the name is held to 20 characters: a longer one keeps its first 17 and
// gains three dots. At 21 characters the extension is lost, at 20 nothing changes.
TEST(AutoPreviewIDLine, LongNamesAreCut)
{
    struct Row {
        const char* name;
        QString file;
        QString shown;
    };
    const Row rows[] = {
        { "25 characters", QStringLiteral("/d/ABCDEFGHIJKLMNOPQRSTU.KXD"),
            QStringLiteral("ABCDEFGHIJKLMNOPQ...") },
        { "21 characters", QStringLiteral("/d/ABCDEFGHIJKLMNOPQ.KXD"),
            QStringLiteral("ABCDEFGHIJKLMNOPQ...") },
        { "20 characters", QStringLiteral("/d/ABCDEFGHIJKLMNOP.KXD"),
            QStringLiteral("ABCDEFGHIJKLMNOP.KXD") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::PreviewIDLine(r.file, QStringLiteral("10:15 on 05-Mar-2026")),
            QStringLiteral("File: ") + r.shown
                + QStringLiteral("; Variance function plot printed at 10:15 on 05-Mar-2026."));
    }
}

TEST_F(AutoPreviewOutput, OutputButtonOpensTheDialogForTheKind)
{
    qel::InstallAutoPreviewOutput();
    TQELAutoPreview w;
    EXPECT_TRUE(w.OutputButton->isEnabled());
    // Each variable starts with a value the checks below reject, so the test fails if the timer
    // never finds the dialog.
    QString caption;
    int tag = 0;
    bool routines = false;
    bool shadingEnabled = true;
    QTimer watch;
    watch.setInterval(5);
    // The click does not return until the dialog closes, so the timer must inspect and close it
    // from inside the dialog's event loop. It stops itself first so that it does not fire again
    // during closing.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QELGraphOutput && QELGraphOutput->isVisible()) {
            watch.stop();
            caption = QELGraphOutput->windowTitle();
            tag = QELGraphOutput->Tag();
            routines = qel::GraphOutputRoutinesOf(22) != nullptr;
            shadingEnabled = QELGraphOutput->StdCheckBox->isEnabled();
            QELGraphOutput->CloseButton->click();
        }
    });
    watch.start();
    // Without a confidence band there is nothing to shade, and the dialog's shading box is
    // expected to be disabled.
    w.PrevShowCI = false;
    w.OutputButtonClick();
    EXPECT_EQ(caption, QStringLiteral("Output variance function plot"));
    EXPECT_EQ(tag, 22);
    EXPECT_TRUE(routines);
    EXPECT_FALSE(shadingEnabled);
    // The routines are registered only while the dialog is open, and the global pointer is cleared
    // with it.
    EXPECT_EQ(qel::GraphOutputRoutinesOf(22), nullptr);
    EXPECT_EQ(QELGraphOutput, nullptr);
    EXPECT_TRUE(w.isEnabled());
}

} // namespace
