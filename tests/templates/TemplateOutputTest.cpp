/*
 * Sends the template preview through its bitmap, metafile and print routines and reads the results
 * back as pixels, metafile records and rendered PDF pages. The fixture points the program folder
 * and the printer output into a temporary folder. A test then sets GTKind, lets DisplayPreview
 * draw on screen where the kind needs it, and calls the routine found under an output code. The
 * choice travels in program-wide variables such as WorkingTemplate, GTKind and PrintJobKind, so
 * they are set before the drawing call and put back or checked after it.
 */
#include "TemplateKindColours.h"
#include "common/EmfRecords.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "platform/ProgramFolder.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"
#include "templates/TemplatePreviewData.h"
#include "templates/gui/QELTemplatesForm.h"
#include "templates/gui/TemplatePreviewOutput.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

class TemplateOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ProgramFolder is program-wide, so its old value is kept before it is replaced and
        // TearDown can put it back for the tests that follow.
        savedFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        SetDefaultGraphTemplate(WorkingTemplate);
        BVPeakScale = 0.85;
        SetArtificialGraphs();
        SetGraphParams();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        scopedPrinter.emplace(printer);
        // With no system printer reported, the result does not depend on the machine; the printed
        // pages are read from the PDF file named next.
        qel::SetSystemPrinterPresence([] { return false; });
        qel::SetPdfOutputFile(File(QStringLiteral("preview.pdf")));
        PrinterOK = true;
    }
    void TearDown() override
    {
        // The printer reference ends first, while the printer it was made from still exists. The
        // unregistering below also runs after a test that registered nothing, so it has to accept
        // that.
        scopedPrinter.reset();
        qel::SetSystemPrinterPresence({});
        qel::SetPdfOutputFile(QString());
        PrintJobKind = 0;
        qel::UnregisterTemplateOutputs();
        qel::SetProgramFolder(savedFolder);
    }
    QString File(const QString& name) const { return QDir(folder.path()).filePath(name); }
    static QByteArray Read(const QString& path)
    {
        // An unreadable file gives an empty array, so a missing output fails the check on its
        // contents.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir folder;
    QString savedFolder;
    QPrinter printer { QPrinter::HighResolution };
    // Optional so that it can start after the printer's format and resolution are set; declared
    // after the printer, it is also destroyed before it.
    std::optional<qel::ScopedPrinterRef> scopedPrinter;
};

TEST_F(TemplateOutputTest, EveryKindExportsAndPrints)
{
    qel::RegisterTemplateOutputs(nullptr);
    templatekinds::SetKindColours(WorkingTemplate);
    // The output codes of the kinds: the three profile kinds share one.
    const int codes[8] = { 0, 1, 1, 1, 2, 3, 4, 5 };
    for (const templatekinds::Kind& k : templatekinds::Kinds()) {
        SCOPED_TRACE(k.name);
        GTKind = k.kind;
        // The on-screen drawing comes first (the biological classes come from it).
        const QImage screen = qel::DisplayPreview(QSize(700, 500));
        // Kinds count from 1, so entry 0 only pads the table: the histogram, kind 4, has code 2
        // and Bland-Altman, kind 7, has code 5.
        const qel::GraphOutputRoutines* routines = qel::GraphOutputRoutinesOf(codes[k.kind]);
        ASSERT_NE(routines, nullptr);
        const QString bmp = File(QStringLiteral("%1.bmp").arg(k.kind));
        routines->Bitmap(800, 600, 6, 4, true, bmp);
        const QImage image(bmp, "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 800);
        EXPECT_GT(image.height(), 300);
        // The kind's own drawing is in the picture, in the template's colours, with its axes.
        for (TColor c : k.colours)
            EXPECT_GT(templatekinds::CountPixels(image, c), 100) << qel::ToQColor(c).name().toStdString();
        EXPECT_GT(templatekinds::CountPixels(image, qel::clBlack), 400);

        const QString emf = File(QStringLiteral("%1.emf").arg(k.kind));
        routines->Metafile(800, 600, 0, 4, false, emf);
        const qeltest::EmfDrawing d = qeltest::ReadEmfDrawing(Read(emf));
        // Header, end record and at least one record between them; the front and back taken below
        // need a list that is not empty.
        ASSERT_GE(d.records.size(), 3u);
        EXPECT_EQ(d.records.front().type, static_cast<quint32>(qeltest::EmfHeader));
        // The signature follows the record's type and size (8 bytes) and two rectangles of 16
        // bytes each: 8 + 16 + 16 = 40.
        EXPECT_EQ(d.records.front().bytes.mid(40, 4), QByteArray(" EMF"));
        EXPECT_EQ(d.records.back().type, static_cast<quint32>(qeltest::EmfEof));
        // Tick labels and titles as text, and the drawing in the kind's colours.
        EXPECT_GE(d.texts.size(), 6) << d.texts.join('|').toStdString();
        // A kind may draw with polylines, single lines or fills, so the three counts are added and
        // one hit in any of them is enough.
        for (TColor c : k.colours) {
            const QColor q = qel::ToQColor(c);
            EXPECT_GT(qeltest::EmfDrawing::Of(d.polylineColours, q)
                    + qeltest::EmfDrawing::Of(d.lineColours, q) + qeltest::EmfDrawing::Of(d.fillColours, q),
                0)
                << q.name().toStdString();
        }

        // Set before the job and compared after it: Print has to leave the job kind as it found
        // it.
        PrintJobKind = 4;
        const QString pdf = File(QStringLiteral("%1.pdf").arg(k.kind));
        qel::SetPdfOutputFile(pdf);
        routines->Print(4);
        EXPECT_EQ(PrintJobKind, 4);
        const QByteArray printed = Read(pdf);
        EXPECT_TRUE(printed.startsWith("%PDF"));
        EXPECT_TRUE(printed.trimmed().endsWith("%%EOF"));
        EXPECT_TRUE(GTPrinting);
    }
}

TEST_F(TemplateOutputTest, ProfileExportOfAnotherKindIsLeftUnpainted)
{
    qel::RegisterTemplateOutputs(nullptr);
    GTKind = 4;
    const QString bmp = File(QStringLiteral("blank.bmp"));
    // Code 1 serves the profile kinds 1 to 3 while GTKind says histogram: a bitmap of the full
    // size is still written, with nothing drawn in it.
    qel::GraphOutputRoutinesOf(1)->Bitmap(400, 300, 0, 4, false, bmp);
    const QImage image(bmp, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(400, 300));
    const QRgb first = image.pixel(0, 0);
    bool uniform = true;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5)
            uniform = uniform && image.pixel(x, y) == first;
    }
    EXPECT_TRUE(uniform);
}

TEST_F(TemplateOutputTest, BlackPrintingRestoresTheTemplateColours)
{
    const TGraphTemplate before = WorkingTemplate;
    TQELGraphOutput dialog;
    QELGraphOutput = &dialog;
    dialog.PrnBWCheckBox->setChecked(true);
    GTKind = 6;
    qel::DisplayPreview(QSize(500, 400));
    PrintJobKind = 4;
    qel::PrintPreview(4, 4);
    // The pointer is program-wide and the dialog is local, so it is cleared before the dialog goes
    // out of scope.
    QELGraphOutput = nullptr;
    EXPECT_EQ(PrintJobKind, 4);
    EXPECT_EQ(WorkingTemplate, before);
}

// The densest hatching a column of the page shows: the most dark runs that start within a band of
// rows as high as two hatch spacings.
int DensestHatching(const QImage& page, int spacing)
{
    int most = 0;
    for (int x = 0; x < page.width(); ++x) {
        std::vector<int> starts;
        bool dark = false;
        for (int y = 0; y < page.height(); ++y) {
            const bool d = qGray(page.pixel(x, y)) < 128;
            if (d && !dark)
                starts.push_back(y);
            dark = d;
        }
        // A sliding window over the run starts. With spacing 24 the starts 0, 4, ..., 44 count
        // together as 12; a start at 48 is 2 * 24 rows from the first and pushes it out.
        for (std::size_t i = 0, j = 0; j < starts.size(); ++j) {
            while (starts[j] - starts[i] >= 2 * spacing)
                ++i;
            most = std::max(most, static_cast<int>(j - i + 1));
        }
    }
    return most;
}

// In black printing the biological preview hatches all six slots, each overlapping one in a
// phase of its own: where the three areas overlap, six hatch lines run in every spacing.
TEST_F(TemplateOutputTest, BlackPrintOfTheBiologicalPreviewHatchesEverySlot)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed to read the printed page";
    qel::RegisterTemplateOutputs(nullptr);
    GTKind = 5;
    qel::DisplayPreview(QSize(700, 500));
    ASSERT_EQ(BiolShadeLayers, 3);
    ASSERT_EQ(BiolBlackShadeLayers, 6);
    TQELGraphOutput dialog;
    QELGraphOutput = &dialog;
    dialog.StdCheckBox->setChecked(false);
    const int spacing = 24;
    int densest[2] = { 0, 0 };
    for (bool black : { false, true }) {
        SCOPED_TRACE(black ? "black" : "colour");
        dialog.PrnBWCheckBox->setChecked(black);
        const QString pdf = File(black ? QStringLiteral("black.pdf") : QStringLiteral("colour.pdf"));
        qel::SetPdfOutputFile(pdf);
        PrintJobKind = 4;
        qel::GraphOutputRoutinesOf(3)->Print(spacing);
        EXPECT_EQ(PrintJobKind, 4);
        EXPECT_FALSE(GTBVBlackPrint);
        const QString prefix = pdf.chopped(4);
        QProcess render;
        // Rendered at the printer's own 300 dots an inch without smoothing, so a spacing of 24 is
        // 24 pixel rows and a hatch line stays a plain dark run.
        render.start(pdftoppm,
            { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-aa"), QStringLiteral("no"),
                QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-gray"),
                QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix });
        ASSERT_TRUE(render.waitForFinished(-1));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        const QImage page(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        // The flag is the index: 0 for the colour print, 1 for the black one.
        densest[black] = DensestHatching(page, spacing);
    }
    QELGraphOutput = nullptr;
    // Colour print: three classes, three lines a spacing (six in two); black: six a spacing.
    EXPECT_LE(densest[0], 8);
    // Six lines in each of two spacings, 24 / 6 = 4 rows apart, make the 12.
    EXPECT_GE(densest[1], 12);
}

} // namespace
