/*
 * Tests the output of the profile graph as a bitmap, a metafile or a printout. Sizes, offsets,
 * spacing and the ID line are checked as plain calculations; the other tests use a fixture whose
 * FakeDrawing notes the arguments and template colours of a draw and spoils its own layout, so a
 * test sees whether the output code put it back. Results are read back as bytes from the file, the
 * clipboard or the PDF. PrintGraph and PrintIDHeader take their options from the dialog that
 * OpenDialog puts into the global QELGraphOutput, so it has to be open before either is called.
 */
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/ColorsAndFonts.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/EmfPaintDevice.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"

#include "PdfPrinting.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// A painter whose graph is three quarters as high as it is wide, drawn as a black block, and
// whose layout is one number the drawing changes.
class FakeDrawing : public qel::ProfileGraphDrawing {
public:
    void SetPassFlags(bool display, bool fontScaling) override
    {
        displayPass = display;
        outputFontScaling = fontScaling;
    }
    int GetGraphHeight(QPainter&, int PPI, int PScale, int GWid) override
    {
        measuredPPI = PPI;
        measuredPScale = PScale;
        return GWid * 3 / 4;
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        last = { Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset };
        ++draws;
        // Printing in black and white changes the template just for the draw, so the colours have
        // to be noted here; afterwards the old ones are back.
        bgWhileDrawing = WorkingTemplate.BGColor;
        colorWhileDrawing = WorkingTemplate.Colors[3];
        // Spoiled before the throw below, so a failed draw leaves something to restore as well.
        layout = -1;
        if (failDrawing)
            throw std::runtime_error("drawing failed");
        canvas.fillRect(QRect(XOffset, YOffset, GWid, GHgt), Qt::black);
    }
    void SaveLayout() override
    {
        saved = layout;
        ++saves;
    }
    void RestoreLayout() override
    {
        layout = saved;
        ++restores;
    }
    QString GraphFileName() const override { return fileName; }

    struct Call {
        int Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset;
    } last {};
    int draws = 0;
    int saves = 0;
    int restores = 0;
    // 42, the saved 0 and the -1 of a draw all differ, so after a draw the value is 42 only if the
    // layout was saved before it and restored after it.
    int layout = 42;
    int saved = 0;
    bool displayPass = true;
    bool outputFontScaling = true;
    int measuredPPI = 0;
    int measuredPScale = -1;
    bool failDrawing = false;
    TColor bgWhileDrawing = 0;
    TColor colorWhileDrawing = 0;
    QString fileName = QStringLiteral("/graphs/Untitled.KXG");
};

class ProfileGraphOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolder = ProgramFolder;
        qel::SetProgramFolder(scratch.path());
        savedTemplate = WorkingTemplate;
        // A background other than white and line colours other than black, so that a black and
        // white print is bound to differ from the template.
        WorkingTemplate.BGColor = qel::ColorValue(0x203040);
        WorkingTemplate.Colors.fill(qel::ColorValue(0x0000FF));
        WorkingTemplate.SingleData = true;
        qel::ResetGraphOutputRegistry();
        qel::SetGraphOutputHost(&host);
        // No system printer: printouts go to the PDF file.
        pdf.emplace(scratch.file(QStringLiteral("graph.pdf")));
    }
    void TearDown() override
    {
        dialog.reset();
        QELGraphOutput = nullptr;
        pdf.reset();
        // Cleared here and not in the test that sets it, so it cannot reach the next test even
        // when that one ends early.
        qel::SetAtomicWriteFault(nullptr);
        qel::SetGraphOutputHost(nullptr);
        qel::ResetGraphOutputRegistry();
        WorkingTemplate = savedTemplate;
        qel::SetProgramFolder(savedFolder);
    }
    TQELGraphOutput& OpenDialog()
    {
        dialog = std::make_unique<TQELGraphOutput>();
        // The print functions get no dialog passed to them, so they depend on this global pointer.
        QELGraphOutput = dialog.get();
        dialog->SetTag(14);
        return *dialog;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    qeltest::ScratchFolder scratch;
    QString savedFolder;
    TGraphTemplate savedTemplate;
    qel::GraphOutputHost host;
    std::optional<PdfPrinting> pdf;
    FakeDrawing drawing;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scopedMessages { messages };
    std::unique_ptr<TQELGraphOutput> dialog;
};

TEST(GraphPictureFit, CalculatedHeightNarrowingAndCentring)
{
    auto threeQuarters = [](int, int GWid) { return GWid * 3 / 4; };
    struct Row {
        const char* name;
        int CWid, CHgt, Margin;
        bool CalcHgt;
        qel::GraphPicture expected;
    };
    // Worked by hand: 1650 x 88 % = 1452, 1452 / 7 = 207.4, 1452 x 3/4 = 1089, 1089 x 100 / 88 = 1237.
    // 1920 x 88 % = 1689 is 1266 high, above 1000 x 88 % = 880: 1689 x 880 / 1266 = 1174, 1174 / 7 = 167.7.
    const Row rows[] = {
        { "calculated height, margin 6", 1650, 1650, 6, true, { 1650, 1237, 1452, 1089, 207, 99, 74 } },
        { "too low: narrowed", 1920, 1000, 6, false, { 1920, 1000, 1174, 880, 168, 373, 60 } },
        { "fits as it is", 1000, 1000, 0, false, { 1000, 1000, 1000, 750, 143, 0, 125 } },
        // The slide default: 1689 wide at 1689 / 7 = 241.3, 1266 high within 1440 x 88 % = 1267.
        { "slide default", 1920, 1440, 6, false, { 1920, 1440, 1689, 1266, 241, 115, 87 } },
    };
    // The margin counts on both sides, so 6 leaves 88 %. The PPI is the graph width over 7,
    // rounded, and the offsets are half of what is left, cut to whole numbers: (1650 - 1452) / 2 =
    // 99, and (1920 - 1689) / 2 = 115.5 gives 115.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qel::GraphPicture g
            = qel::FitGraphToPicture(row.CWid, row.CHgt, row.Margin, row.CalcHgt, threeQuarters);
        EXPECT_EQ(g.Wid, row.expected.Wid);
        EXPECT_EQ(g.Hgt, row.expected.Hgt);
        EXPECT_EQ(g.GWid, row.expected.GWid);
        EXPECT_EQ(g.GHgt, row.expected.GHgt);
        EXPECT_EQ(g.PPI, row.expected.PPI);
        EXPECT_EQ(g.XOffset, row.expected.XOffset);
        EXPECT_EQ(g.YOffset, row.expected.YOffset);
    }
    EXPECT_THROW(qel::FitGraphToPicture(100, 0, 0, false, threeQuarters), qel::GraphOutputError);
}

TEST(GraphPrintScale, SizeResolutionAndStandardizedSpacing)
{
    const qel::GraphPrintScale half = qel::PrintScaleFor(50, 600, 600);
    EXPECT_EQ(half.PScale, 50);
    // 7 x 50 % x 600 = 2100: the full size graph is seven inches wide at the printer's resolution.
    EXPECT_EQ(half.GWid, 2100);
    EXPECT_EQ(half.PPI, 300); // Round(LPX / 2)
    EXPECT_EQ(qel::PrintScaleFor(100, 600, 300).PScale, 200);
    const qel::GraphPrintScale full = qel::PrintScaleFor(100, 600, 600);
    EXPECT_EQ(full.GWid, 4200);
    EXPECT_EQ(full.PPI, 600);
    struct Row {
        int spacing, lpx, lpy, expected;
    };
    // The spacing is scaled from 300 dpi: 8 x 600 / 300 = 16, and 600 by 1200 dpi gives the same
    // 16. At 72 dpi 2 x 72 / 300 = 0.48 would round to 0, but the result is 2.
    const Row rows[] = { { 8, 600, 600, 16 }, { 8, 300, 300, 8 }, { 2, 72, 72, 2 }, { 8, 600, 1200, 16 },
        { 6, 150, 150, 3 }, { 5, 150, 150, 2 }, { 7, 150, 150, 4 }, { 4, 600, 600, 8 },
        { 4, 150, 150, 2 } }; // halves to even: 2.5 -> 2, 3.5 -> 4
    for (const Row& r : rows)
        EXPECT_EQ(qel::StandardizedShading(r.spacing, r.lpx, r.lpy), r.expected)
            << r.spacing << " at " << r.lpx << "x" << r.lpy;
}

TEST(GraphPrintPage, AGraphIsCentredOnlyWhereItFits)
{
    qel::GraphPrintPage page;
    page.W = 4800;
    page.H = 6000;
    page.Scale.GWid = 4200;
    struct Row {
        int GHgt, Top;
        bool horizontally, vertically;
        int X, Y;
    };
    // Across, (4800 - 4200) / 2 = 300. Down, the graph is centred in the room below Top: 200 +
    // 2800 / 2 = 1600. With a height of 5799 one line is left over, and half of it is cut to 0.
    const Row rows[] = {
        { 3000, 200, true, true, 300, 200 + (6000 - 200 - 3000) / 2 },
        { 3000, 200, false, false, 0, 200 },
        { 5800, 200, true, true, 300, 200 }, // no room below the heading: stays under it
        { 5799, 200, false, true, 0, 200 + 1 / 2 },
        { 3000, 0, false, true, 0, 1500 },
    };
    for (const Row& r : rows) {
        const QPoint at = page.GraphOffset(r.GHgt, r.Top, r.horizontally, r.vertically);
        EXPECT_EQ(at, QPoint(r.X, r.Y)) << r.GHgt << " below " << r.Top;
    }
    page.Scale.GWid = 4800; // as wide as the page: not moved across
    EXPECT_EQ(page.GraphOffset(3000, 0, true, false).x(), 0);
    EXPECT_EQ(page.Shading(8, false), 8);
    page.LPX = page.LPY = 600;
    EXPECT_EQ(page.Shading(8, true), 16);
}

TEST(GraphIDLine, LongNamesAreCutToSeventeenCharacters)
{
    const QString stamp = QStringLiteral("10:15:00 on 05-Mar-2025");
    // The folder is dropped and the first 17 characters are kept with three dots behind. A name of
    // 19 characters stays whole; one of 21 is cut after its own dot, which is why four dots follow
    // the P.
    EXPECT_EQ(qel::GraphIDLine(QStringLiteral("/g/ABCDEFGHIJKLMNOPQRSTUVWXYZ"), stamp),
        QStringLiteral("Graph: ABCDEFGHIJKLMNOPQ...; Printed at 10:15:00 on 05-Mar-2025."));
    EXPECT_EQ(qel::GraphIDLine(QStringLiteral("/g/ABCDEFGHIJKLMNO.KXG"), stamp),
        QStringLiteral("Graph: ABCDEFGHIJKLMNO.KXG; Printed at 10:15:00 on 05-Mar-2025."));
    EXPECT_EQ(qel::GraphIDLine(QStringLiteral("ABCDEFGHIJKLMNOP.KXG1"), stamp),
        QStringLiteral("Graph: ABCDEFGHIJKLMNOP....; Printed at 10:15:00 on 05-Mar-2025."));
}

TEST_F(ProfileGraphOutput, BitmapFileWithCalculatedHeightIsCentred)
{
    const QString file = scratch.file(QStringLiteral("graph.BMP"));
    qel::CustomBitmap(drawing, 1650, 1650, 6, 8, true, file);
    EXPECT_FALSE(drawing.displayPass);
    EXPECT_FALSE(drawing.outputFontScaling);
    EXPECT_EQ(drawing.layout, 42); // restored after the drawing changed it
    EXPECT_EQ(drawing.last.ShadingOffset, 8);
    const QByteArray bmp = Read(file);
    // A BMP file starts with 14 bytes of file header and 40 of picture header; the width stands at
    // byte 18 and the height at 22. The height is negative when the rows run from the top, so its
    // sign is left out of the check.
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 18), 1650);
    EXPECT_EQ(std::abs(qFromLittleEndian<qint32>(bmp.constData() + 22)), 1089 * 100 / 88);
    const QImage image = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(image.size(), QSize(1650, 1237));
    // The graph block is centred with equal margins: 99 columns left and right, 74 rows above.
    EXPECT_EQ(image.pixelColor(98, 600), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(99, 600), QColor(Qt::black));
    // The block is 1452 wide and starts at 99, so its last column is 99 + 1452 - 1 = 1550, which
    // is 1650 - 99 - 1.
    EXPECT_EQ(image.pixelColor(1650 - 99 - 1, 600), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1650 - 99, 600), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(800, 73), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(800, 74), QColor(Qt::black));
}

TEST_F(ProfileGraphOutput, FailuresRaiseRestoreTheLayoutAndKeepTheOldFile)
{
    const QString file = scratch.file(QStringLiteral("old.BMP"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old picture");
    }
    // First the drawing itself fails: the exception comes out, but the layout is restored on the
    // way.
    drawing.failDrawing = true;
    EXPECT_THROW(qel::CustomBitmap(drawing, 800, 600, 0, 2, false, file), std::exception);
    EXPECT_EQ(drawing.layout, 42);
    EXPECT_THROW(qel::CustomEMF(drawing, 800, 600, 0, 2, false, file), std::exception);
    EXPECT_EQ(drawing.layout, 42);
    drawing.failDrawing = false;
    // Now the draw succeeds and the write is made to fail, which has to come out as a
    // GraphOutputError.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    EXPECT_THROW(qel::CustomBitmap(drawing, 800, 600, 0, 2, false, file), qel::GraphOutputError);
    EXPECT_THROW(qel::CustomEMF(drawing, 800, 600, 0, 2, false, file), qel::GraphOutputError);
    EXPECT_EQ(drawing.layout, 42);
    EXPECT_EQ(drawing.saves, drawing.restores);
    EXPECT_EQ(Read(file), QByteArray("old picture"));
}

TEST_F(ProfileGraphOutput, MetafileFileHasThePictureSizeInItsHeader)
{
    const QString file = scratch.file(QStringLiteral("graph.EMF"));
    qel::CustomEMF(drawing, 1920, 1440, 6, 4, false, file);
    const QByteArray emf = Read(file);
    // The header record has type 1. Its bounds include the last pixel, so 1920 x 1440 ends at 1919
    // and 1439; byte 48 holds the size of the whole file, and the file closes with the 20 bytes of
    // the end record, type 14.
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData()), 1u);
    EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 16), 1919);
    EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 20), 1439);
    EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData() + 48), static_cast<quint32>(emf.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData() + emf.size() - 20), 14u);
    // 1920 x 88 % = 1689 wide, 1266 high: fits in 1440 x 88 % = 1267.
    EXPECT_EQ(drawing.last.GWid, 1689);
    EXPECT_EQ(drawing.last.YOffset, (1440 - 1266) / 2);
    EXPECT_EQ(drawing.layout, 42);
}

TEST_F(ProfileGraphOutput, ClipboardGetsTheBitmapOrTheMetafileWithItsRendering)
{
    qel::CustomBitmap(drawing, 400, 300, 0, 2, false, QString());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(400, 300));
    qel::CustomEMF(drawing, 400, 400, 0, 2, true, QString());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // One clipboard entry carries both formats, and both must have the calculated height of 400 x
    // 3/4 = 300.
    const QByteArray emf = data->data(QStringLiteral("image/emf"));
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 20), 299); // 400 x 3/4 high
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(png.size(), QSize(400, 300));
}

TEST_F(ProfileGraphOutput, PrintToPdfAtHalfSizeInBlackAndWhite)
{
    TQELGraphOutput& d = OpenDialog();
    d.PrSizeSpinEdit->SetValue(50);
    d.PrnBWCheckBox->setChecked(true);
    d.StdCheckBox->setChecked(true);
    d.PrVertCheckBox->setChecked(false);
    d.PrIDCheckBox->setChecked(false);
    PrintJobKind = 14;
    const TGraphTemplate before = WorkingTemplate;
    qel::PrintGraph(drawing, 8);
    EXPECT_EQ(PrintJobKind, 14);
    EXPECT_TRUE(drawing.outputFontScaling);
    EXPECT_EQ(drawing.last.PPI, 150); // Round(300 / 2)
    EXPECT_EQ(drawing.last.PScale, 50);
    EXPECT_EQ(drawing.last.GWid, 7 * 50 * 300 / 100);
    EXPECT_EQ(drawing.last.ShadingOffset, 8); // 300 x Round(8 x 300 / 300) / 300
    EXPECT_EQ(drawing.bgWhileDrawing, qel::clWhite);
    EXPECT_EQ(drawing.colorWhileDrawing, qel::clBlack);
    EXPECT_TRUE(WorkingTemplate == before);
    EXPECT_EQ(drawing.layout, 42);
    // Not centred vertically: the graph starts below the reserved header band even without an ID line.
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    QFont printed(QStringLiteral("Arial"));
    printed.setPointSize(10);
    // Font heights depend on the resolution of the device, so they are measured on the same
    // printer as the print. The band is one line of 8 points and three of 10.
    const int h8 = QFontMetrics(small, &pdf->printer).height();
    const int hP = QFontMetrics(printed, &pdf->printer).height();
    EXPECT_EQ(drawing.last.YOffset, h8 + 3 * hP);
    // From here the name pdf means the bytes of the file and hides the fixture's member, so the
    // printer has to be used before.
    const QByteArray pdf = Read(scratch.file(QStringLiteral("graph.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The pattern needs a character other than s after Page, so the /Pages node of the tree is not
    // counted.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);
}

TEST_F(ProfileGraphOutput, FailedPrintIsMarkedAndRestoresEverything)
{
    TQELGraphOutput& d = OpenDialog();
    d.PrnBWCheckBox->setChecked(true);
    PrintJobKind = 14;
    const TGraphTemplate before = WorkingTemplate;
    drawing.failDrawing = true;
    // Unlike the bitmap and metafile calls, PrintGraph keeps the exception to itself and reports
    // it by setting PrintJobKind to -2.
    EXPECT_NO_THROW(qel::PrintGraph(drawing, 8));
    EXPECT_EQ(PrintJobKind, -2);
    EXPECT_TRUE(WorkingTemplate == before);
    EXPECT_EQ(drawing.layout, 42);
}

TEST_F(ProfileGraphOutput, IDHeaderLineAndReservedBand)
{
    TQELGraphOutput& d = OpenDialog();
    d.PrIDCheckBox->setChecked(true);
    // The header is drawn on a metafile because its text can be read back from the records.
    qel::EmfPaintDevice canvasDevice(2000, 1000);
    QPainter canvas(&canvasDevice);
    const int top = qel::PrintIDHeader(canvas, QStringLiteral("/graphs/Twenty-six characters.KXG"));
    canvas.end();
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    QFont printed(QStringLiteral("Arial"));
    printed.setPointSize(10);
    EXPECT_EQ(
        top, QFontMetrics(small, &canvasDevice).height() + 3 * QFontMetrics(printed, &canvasDevice).height());
    // The text record of the line.
    const QByteArray emf = canvasDevice.bytes();
    QString text;
    // Each record starts with its type and its size in bytes, and the size leads to the next one.
    // Type 84 is a text record, with the character count at byte 44 and at 48 the offset of the
    // UTF-16 text from the start of the record.
    for (qsizetype pos = 0; pos + 8 <= emf.size();) {
        const quint32 type = qFromLittleEndian<quint32>(emf.constData() + pos);
        const quint32 size = qFromLittleEndian<quint32>(emf.constData() + pos + 4);
        if (type == 84) {
            const quint32 chars = qFromLittleEndian<quint32>(emf.constData() + pos + 44);
            const quint32 off = qFromLittleEndian<quint32>(emf.constData() + pos + 48);
            for (quint32 i = 0; i < chars; ++i)
                text += QChar(qFromLittleEndian<quint16>(emf.constData() + pos + off + 2 * i));
        }
        pos += size;
    }
    EXPECT_TRUE(text.startsWith(QStringLiteral("Graph: Twenty-six charac...; Printed at ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char('.')));
}

TEST_F(ProfileGraphOutput, DialogDrivesTheRegisteredGraph)
{
    // The click handlers get the drawing from the registry, not from the test.
    qel::RegisterProfileGraphOutput(drawing);
    TQELGraphOutput& d = OpenDialog();
    d.ClipButton->click();
    EXPECT_TRUE(messages.requests.isEmpty());
    // 1650 x 3/4 = 1237.5 is cut to 1237; the width and the calculated height are what the dialog
    // starts with.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1650, 1650 * 3 / 4));
    PrintJobKind = 0;
    d.PrintButton->click();
    EXPECT_EQ(PrintJobKind, 14);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(Read(scratch.file(QStringLiteral("graph.pdf"))).startsWith("%PDF"));
}

} // namespace
