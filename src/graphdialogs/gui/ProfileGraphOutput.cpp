/*
 * Prints a plot or turns it into a bitmap or metafile, working on the plot through
 * ProfileGraphDrawing alone. The three routes share one order: set the pass flags, save the
 * layout, measure the graph's height, work out size and place, then draw. Pictures get their size
 * from FitGraphToPicture, printed pages from GraphPrintPage and its scale. Objects on the stack
 * put the layout and the template's colours back, also when a step throws.
 * RegisterProfileGraphOutput offers the routes to the output dialog.
 */
#include "graphdialogs/gui/ProfileGraphOutput.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/AtomicFile.h"
#include "platform/gui/EmfPaintDevice.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"
#include "platform/ProgramClock.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <array>

namespace qel {

namespace {

// Puts the layout of the last screen drawing back when an output drawing ends or fails.
class LayoutKeeper {
public:
    // Saves at once, so a keeper has to exist before the first measuring or drawing of an output
    // pass. Copying is ruled out because a copy would restore a second time.
    explicit LayoutKeeper(ProfileGraphDrawing& drawing)
        : m_drawing(drawing)
    {
        m_drawing.SaveLayout();
    }
    ~LayoutKeeper() { m_drawing.RestoreLayout(); }
    LayoutKeeper(const LayoutKeeper&) = delete;
    LayoutKeeper& operator=(const LayoutKeeper&) = delete;

private:
    ProfileGraphDrawing& m_drawing;
};

// The colours of the working template that black printing replaces, and SingleData.
class BlackAndWhiteSet {
public:
    // To be called once per object: a second call would save the replaced black and white as the
    // colours to put back.
    void SaveAndReplace()
    {
        TGraphTemplate& t = WorkingTemplate;
        m_bg = t.BGColor;
        m_graph = t.GraphColor;
        m_id = t.IDColor;
        m_label = t.LabelColor;
        m_title = t.TitleColor;
        m_colors = t.Colors;
        m_singleData = t.SingleData;
        m_saved = true;
        t.BGColor = clWhite;
        t.GraphColor = t.IDColor = t.LabelColor = t.TitleColor = clBlack;
        t.Colors.fill(clBlack);
        t.SingleData = false;
    }
    ~BlackAndWhiteSet()
    {
        // Without a save the members hold their initial zeros, which must not reach the template.
        // PrintGraph creates the object for colour printing as well and then relies on this.
        if (!m_saved)
            return;
        TGraphTemplate& t = WorkingTemplate;
        t.BGColor = m_bg;
        t.GraphColor = m_graph;
        t.IDColor = m_id;
        t.LabelColor = m_label;
        t.TitleColor = m_title;
        t.Colors = m_colors;
        t.SingleData = m_singleData;
    }

private:
    bool m_saved = false;
    TColor m_bg = 0, m_graph = 0, m_id = 0, m_label = 0, m_title = 0;
    std::array<TColor, 12> m_colors {};
    bool m_singleData = false;
};

int RoundToInt(double x)
{
    return static_cast<int>(Round(x));
}

// Window and viewport have the same size, so one logical unit is one device unit on both axes.
void SetAnisotropicMapping(QPainter& canvas, int wid, int hgt)
{
    canvas.setWindow(0, 0, wid, hgt);
    canvas.setViewport(0, 0, wid, hgt);
}

// Takes the finished bytes, so a picture that fails to encode never touches the file; a failed
// write is thrown with its reason.
void WritePicture(const QString& fileName, const QByteArray& bytes)
{
    QString reason;
    if (!WriteFileAtomically(fileName, bytes, &reason))
        throw GraphOutputError(reason.toStdString());
}

QImage BlankImage(int wid, int hgt)
{
    QImage image(wid, hgt, QImage::Format_RGB32);
    // QImage does not throw for a size it cannot allocate but becomes null.
    if (image.isNull())
        throw GraphOutputError("the picture could not be allocated");
    // Dots per inch turned into dots per metre, an inch being 0.0254 m: 96 would give 3780. The
    // bitmap thus has the metafile's reference resolution.
    const int dotsPerMetre = RoundToInt(EmfReferenceDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    return image;
}

void DrawOn(ProfileGraphDrawing& drawing, QPaintDevice& device, const GraphPicture& g, int ShadingOffset)
{
    QPainter canvas;
    if (!canvas.begin(&device))
        throw GraphOutputError("the picture could not be drawn");
    SetAnisotropicMapping(canvas, g.Wid, g.Hgt);
    // The 0 is the PScale that Measure passes too; the two have to agree, or the drawn graph would
    // not have the measured height.
    drawing.DrawGraph(canvas, g.Wid, g.Hgt, g.GWid, g.GHgt, g.PPI, 0, g.XOffset, g.YOffset, ShadingOffset);
}

// Measures the graph on a canvas of the device the picture is drawn on.
GraphPicture Measure(
    ProfileGraphDrawing& drawing, QPaintDevice& probe, int CWid, int CHgt, int Margin, bool CalcHgt)
{
    QPainter canvas;
    if (!canvas.begin(&probe))
        throw GraphOutputError("the picture could not be measured");
    // The mapping is one to one whatever the probe's size, so a probe of one pixel serves. What
    // counts is that it is the same kind of device, as text metrics depend on it.
    SetAnisotropicMapping(canvas, probe.width(), probe.height());
    return FitGraphToPicture(CWid, CHgt, Margin, CalcHgt,
        [&](int PPI, int GWid) { return drawing.GetGraphHeight(canvas, PPI, 0, GWid); });
}

} // namespace

// Margin is a percentage kept free on either side. For 800 x 400 with Margin 5 the share is 90,
// the width 720 and the PPI 103. A graph 480 high exceeds the 360 allowed, so the width becomes
// 720 * 360 / 480 = 540, the PPI 77, the height is measured again and XOffset is 130. With CalcHgt
// the graph keeps its 720 and the picture becomes 480 * 100 / 90 = 533 high.
GraphPicture FitGraphToPicture(
    int CWid, int CHgt, int Margin, bool CalcHgt, const std::function<int(int PPI, int GWid)>& graphHeight)
{
    const int share = 100 - 2 * Margin;
    // A Margin of 50 or more leaves no share and is refused; CHgt is not looked at when the height
    // is calculated.
    if (CWid <= 0 || (!CalcHgt && CHgt <= 0) || share <= 0)
        throw GraphOutputError("invalid picture size");
    GraphPicture g;
    g.Wid = CWid;
    // With CalcHgt the width merely holds the place until the graph has been measured.
    g.Hgt = CalcHgt ? CWid : CHgt;
    g.GWid = g.Wid * share / 100;
    g.PPI = RoundToInt(g.GWid / 7.0);
    g.GHgt = graphHeight(g.PPI, g.GWid);
    if (CalcHgt) {
        // At least 1, so that a graph of height 0 still gives a picture that can be allocated.
        g.Hgt = std::max(1, g.GHgt * 100 / share);
    } else if (g.GHgt > 0 && g.Hgt * share / 100 < g.GHgt) {
        g.GWid = g.GWid * (g.Hgt * share / 100) / g.GHgt;
        g.PPI = RoundToInt(g.GWid / 7.0);
        g.GHgt = graphHeight(g.PPI, g.GWid);
    }
    g.XOffset = (g.Wid - g.GWid) / 2;
    g.YOffset = (g.Hgt - g.GHgt) / 2;
    return g;
}

int GraphPrintPage::Shading(int ShadingOffset, bool standardize) const
{
    return standardize ? StandardizedShading(ShadingOffset, LPX, LPY) : ShadingOffset;
}

void GraphPrintPage::MapCanvas(QPainter& canvas) const
{
    canvas.setViewport(0, 0, W, H);
    // Makes a vertical unit as long on paper as a horizontal one. At 600 x 300 dots per inch an H
    // of 3000 gets a window 6000 high, so a unit is 1/600 inch both ways.
    canvas.setWindow(0, 0, W, H * LPX / LPY);
}

QPoint GraphPrintPage::GraphOffset(int GHgt, int Top, bool horizontally, bool vertically) const
{
    const int X = horizontally && Scale.GWid < W ? (W - Scale.GWid) / 2 : 0;
    // With H 3000, Top 200 and a graph 1800 high, Y is 200 + 1000 / 2 = 700. A graph too high for
    // the room below the heading starts right at Top.
    const int Y = vertically && GHgt < H - Top ? Top + (H - Top - GHgt) / 2 : Top;
    return { X, Y };
}

GraphPrintPage CurrentGraphPrintPage(int Size)
{
    QPrinter& printer = PrinterRef();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    GraphPrintPage p;
    // Twice the left margin comes off, whatever the right one is, so that the middle of W is the
    // middle of the paper when drawing starts at the left margin. The height is treated the same
    // way with the top margin.
    p.W = paper.width() - 2 * page.left();
    p.H = paper.height() - 2 * page.top();
    p.LPX = printer.logicalDpiX();
    // Kept from being 0 because MapCanvas divides by it.
    p.LPY = std::max(1, printer.logicalDpiY());
    p.Scale = PrintScaleFor(Size, p.LPX, p.LPY);
    return p;
}

QString GraphIDLine(const QString& graphFileName, const QString& stamp)
{
    QString name = QFileInfo(graphFileName).fileName();
    // Names of up to 20 characters stay whole; a longer one keeps 17 and gets three dots, which
    // makes 20 again.
    if (name.size() > 20)
        name = name.left(17) + QStringLiteral("...");
    return QStringLiteral("Graph: ") + name + QStringLiteral("; Printed at ") + stamp + QLatin1Char('.');
}

void CustomBitmap(ProfileGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam)
{
    drawing.SetPassFlags(false, false);
    LayoutKeeper layout(drawing);
    // The size is not known before measuring, so a one-pixel image of the same format and
    // resolution stands in for the picture.
    QImage probe = BlankImage(1, 1);
    const GraphPicture g = Measure(drawing, probe, CWid, CHgt, Margin, CalcHgt);
    QImage image = BlankImage(g.Wid, g.Hgt);
    DrawOn(drawing, image, g, ShadingOffset);
    if (FilNam.isEmpty()) {
        QGuiApplication::clipboard()->setImage(image);
        return;
    }
    // Encoded in memory first, so that the file is written in one step by WritePicture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A name ending in .png gets PNG data: never one format under another's extension.
    const char* format = FilNam.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP";
    if (!image.save(&buffer, format))
        throw GraphOutputError("the bitmap could not be encoded");
    WritePicture(FilNam, bytes);
}

void CustomEMF(ProfileGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt,
    const QString& FilNam)
{
    drawing.SetPassFlags(false, false);
    LayoutKeeper layout(drawing);
    GraphPicture g;
    {
        // Under CalcHgt the height is still unknown and the width takes its place. The block ends
        // the probe before the real metafile is made.
        EmfPaintDevice probe(CWid, CalcHgt ? CWid : CHgt);
        g = Measure(drawing, probe, CWid, CHgt, Margin, CalcHgt);
    }
    EmfPaintDevice metafile(g.Wid, g.Hgt);
    DrawOn(drawing, metafile, g, ShadingOffset);
    // The painter inside DrawOn has ended by now, so the recording is complete when its bytes are
    // read.
    const QByteArray bytes = metafile.bytes();
    if (bytes.isEmpty())
        throw GraphOutputError("the metafile could not be drawn");
    if (!FilNam.isEmpty()) {
        WritePicture(FilNam, bytes);
        return;
    }
    // The clipboard takes an image along with the metafile; it is drawn anew from the same
    // measures, so both have one size and layout.
    QImage rendering = BlankImage(g.Wid, g.Hgt);
    DrawOn(drawing, rendering, g, ShadingOffset);
    SetClipboardMetafile(bytes, rendering);
}

int PrintIDBlock(QPainter& canvas, int stampKind, const QDateTime& when,
    const std::function<QString(const QString& stamp)>& line)
{
    // With no output dialog open the heading is not shown, but its height is still returned.
    return PrintIDBlock(
        canvas, QELGraphOutput && QELGraphOutput->PrIDCheckBox->isChecked(), stampKind, when, line);
}

// Returns the room the heading takes, whether it is shown or not, so the graph keeps its place
// either way. With line heights of 40 for the 8-point font and 50 for the printed size this is 40
// + 3 * 50 = 190: 50 above the text, 40 for it and 100 below.
int PrintIDBlock(QPainter& canvas, bool Shown, int stampKind, const QDateTime& when,
    const std::function<QString(const QString& stamp)>& line)
{
    const GraphOutputHost& host = CurrentGraphOutputHost();
    const GraphFooterFont footer = host.FooterFont();
    canvas.setBrush(Qt::white);
    QFont font(footer.Family);
    font.setBold(footer.Style.testFlag(fsBold));
    font.setItalic(footer.Style.testFlag(fsItalic));
    font.setUnderline(footer.Style.testFlag(fsUnderline));
    font.setStrikeOut(footer.Style.testFlag(fsStrikeOut));
    QFont printed = font;
    font.setPointSize(8);
    // This font is never drawn with; its height just sets the spacing. Qt refuses point sizes
    // below 1.
    printed.setPointSize(std::max(1, footer.PrintedSize));
    const QFontMetrics small(font, canvas.device());
    const int h8 = small.height();
    const int hP = QFontMetrics(printed, canvas.device()).height();
    if (Shown) {
        canvas.setFont(font);
        canvas.setPen(footer.BlackText ? QColor(Qt::black) : ToQColor(footer.Color));
        const QString stamp = FormatTimeStamp(host.ClockHours(), stampKind, host.DateStyle(), when);
        // drawText takes the baseline, so the ascent is added to bring the top of the text to hP.
        canvas.drawText(QPoint(0, hP + small.ascent()), line(stamp));
    }
    return h8 + 3 * hP;
}

int PrintIDHeader(QPainter& canvas, const QString& graphFileName)
{
    return PrintIDBlock(canvas, 2, qel::ProgramNow(),
        [&graphFileName](const QString& stamp) { return GraphIDLine(graphFileName, stamp); });
}

void PrintGraph(ProfileGraphDrawing& drawing, int ShadingOffset)
{
    const TQELGraphOutput* options = QELGraphOutput;
    // The second flag is what sets printing apart from the bitmap and metafile routes, which pass
    // false for both.
    drawing.SetPassFlags(false, true);
    const bool horizontally = !options || options->PrHorzCheckBox->isChecked();
    const bool vertically = !options || options->PrVertCheckBox->isChecked();
    const int Size = options ? options->PrSizeSpinEdit->GetValue() : 100;
    const bool black = options && options->PrnBWCheckBox->isChecked();
    const bool standardize = options && options->StdCheckBox->isChecked();
    LayoutKeeper layout(drawing);
    // Declared after the layout keeper and so destroyed before it; both outlast the print job,
    // which draws with the replaced colours.
    BlackAndWhiteSet blackAndWhite;
    if (black)
        blackAndWhite.SaveAndReplace();

    const GraphPrintPage page = CurrentGraphPrintPage(Size);
    ShadingOffset = page.Shading(ShadingOffset, standardize);
    RunPrintJob(QStringLiteral("QEL Graph"), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        const GraphPrintScale& scale = page.Scale;
        const int GHgt = drawing.GetGraphHeight(canvas, scale.PPI, scale.PScale, scale.GWid);
        // PrintIDHeader prints the heading while the arguments are worked out, and the height it
        // returns becomes Top.
        const QPoint at = page.GraphOffset(
            GHgt, PrintIDHeader(canvas, drawing.GraphFileName()), horizontally, vertically);
        drawing.DrawGraph(
            canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), ShadingOffset);
    });
}

// The routines keep a reference to the drawing, so it has to live until kind 14 is unregistered.
void RegisterProfileGraphOutput(ProfileGraphDrawing& drawing)
{
    GraphOutputRoutines routines;
    routines.Print = [&drawing](int ShadingOffset) { PrintGraph(drawing, ShadingOffset); };
    routines.Bitmap
        = [&drawing](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomBitmap(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.Metafile
        = [&drawing](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomEMF(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.GraphFileName = [&drawing] { return drawing.GraphFileName(); };
    RegisterGraphOutput(14, std::move(routines));
}

} // namespace qel
