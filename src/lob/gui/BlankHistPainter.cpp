/*
 * Draws the blank histogram from the shared window state onto a screen image, an export canvas or
 * a printer page. A drawing takes two steps: GetGraphHeight recounts the bins, picks the title and
 * returns the height, then DrawHist lays the plot out again at its real offsets and paints it.
 * DrawHist does not recount, so it relies on the counts the first step left. The on-screen and
 * printing flags in the state steer both steps and must be set beforehand. Exports and printing
 * reach the same two functions, with the screen layout saved and restored through Drawing.
 */
#include "lob/gui/BlankHistPainter.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/PlotPainterParts.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistogram.h"
#include "lob/LoBPlot.h"
#include "lob/LoBSummary.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FormatSettings.h"

#include <algorithm>

namespace qel::lob {

namespace {

// True only while PrintHist runs with its black choice on; Draw passes it to FillBackground.
bool NoBackground = false;
int GridDecimals = 2;
// Empty until RegisterBlankHistOutput is called, hence the test in GraphFileName before the call.
std::function<QString()> OpenFileName;

const HistTypeOptionArrays& Opt()
{
    return HistOptionsRef();
}

// S and G refer to the shared window state, so a drawing changes the geometry there; Lay is valid
// once Draw has computed it.
class Painter : TemplateCanvasPainter {
public:
    Painter(QPainter& canvas, int wid, int hgt, int ppi, int pscale)
        : TemplateCanvasPainter(canvas, wid, hgt, ppi, pscale, BlankHistWindow().BlankHistPrinting)
        , S(BlankHistWindow())
        , G(BlankHistWindow().Geo)
    {
    }
    void Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset);

private:
    void Title(int GWid, int XOffset, int YOffset);
    void Columns(int ShadingOffset);
    void Axes();
    void XTitle();
    void YTitle(int XOffset);
    void Label();

    BlankHistWindowState& S;
    BlankHistGeometry& G;
    BlankHistLayout Lay;
};

void Painter::Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset)
{
    const QChar sep = PlotSeparatorOf(T.DecSep, DecimalSeparator());
    MakeLabelValues(S, sep);
    // The plot's separator stays in force until Draw returns, so number texts made further down
    // use the same one as the label values.
    const ScopedDecimalSeparator inForce(sep);
    S.BlankHistDecSep = sep;
    p.setRenderHint(QPainter::Antialiasing, false);
    ResetCanvas();
    FillBackground(S.BlankHistPrinting, NoBackground, QRect(XOffset, YOffset, GWid, GHgt));
    // Layout comes before the drawing steps, which take their positions from Lay and the geometry.
    Lay = LayoutBlankHist(S, T, m, { GWid, PPI, XOffset, YOffset });
    if (Opt().HistShowTitle[BlankHistPlotType])
        Title(GWid, XOffset, YOffset);
    Columns(ShadingOffset);
    Axes();
    XTitle();
    WholeClip();
    YTitle(XOffset);
    Label();
    // Label narrows the clip to the plot area; this widens it again.
    WholeClip();
    ResetCanvas();
}

void Painter::Title(int GWid, int XOffset, int YOffset)
{
    const QString text = BlankHistDrawnTitle(S.BlankHistTitle, S.BlankHistSetTexts[0].value(1));
    DrawTitle(text, text, GWid, XOffset, YOffset);
}

// Turns counts and bin edges into pixel columns, kept twice: as polygons in the geometry for
// DrawHistLines, and as local boxes for the filling. Counts and edges must reach index
// BlankHistBinsUsed + 1.
void Painter::Columns(int ShadingOffset)
{
    G.BlankHistColumns.clear();
    const int B = S.BlankHistBinsUsed;
    const double xs = G.BlankHistXScale, x0 = G.BlankHistXMin;
    std::vector<QRect> boxes;
    for (int b = 1; b <= B + 1; ++b) {
        const int count = S.BlankHistCounts[std::size_t(b)];
        if (count <= 0)
            continue;
        // An edge shared by two bins rounds to the same pixel, so neighbours meet without a gap.
        // With x0 = 0, scale 10 and offset 20, the edges 1.5 and 2.5 give 35 and 45.
        int left = int(Round((S.BlankHistEdges[std::size_t(b - 1)] - x0) * xs)) + G.BlankHistXOffset;
        int right = int(Round((S.BlankHistEdges[std::size_t(b)] - x0) * xs)) + G.BlankHistXOffset;
        left = std::max(0, left);
        // Style 2 sets the columns apart by taking an eighth of the width, at least one pixel, off
        // both sides: a 40 pixel column loses 5 on the left and 5 on the right, leaving 30.
        if (Opt().HistColumnStyle[BlankHistPlotType] == 2) {
            const int w = std::max(1, int(Round((right - left) * 0.125)));
            left += w;
            right -= w;
        }
        const int h = int(Round(count * G.BlankHistYScale));
        const int L = G.BlankHistPlotLeft, Bt = G.BlankHistPlotBottom;
        G.BlankHistColumns.push_back(QPolygon({ QPoint(L + left, Bt), QPoint(L + right, Bt),
            QPoint(L + right, Bt - h), QPoint(L + left, Bt - h) }));
        // A small count can round to height 0; it then keeps its flat outline but gets no box.
        // QRect includes its second corner, hence the - 1.
        if (h > 0 && right > left)
            boxes.emplace_back(QPoint(L + left, Bt - h), QPoint(L + right - 1, Bt - 1));
    }
    // The bins start at 1, so slot 0 is free to hold the number of columns drawn.
    S.BlankHistCounts[0] = int(G.BlankHistColumns.size());
    const int shading = Opt().HistShading[BlankHistPlotType];
    const bool screen = S.BlankHistOnScreen;
    // Hatch spacing in pixels: fixed on screen, where the caller's offset is ignored, and at least
    // 1 elsewhere so that the remainder below never divides by zero.
    const int P = std::max(1, screen ? (shading == 3 ? 4 : 2) : ShadingOffset);
    const int phase = screen ? 1 % P : 0;
    const QColor colour = C(T.Mono ? T.GraphColor : T.HistDataColor);
    // Each column is filled and hatched inside its own box, so that a metafile shows the columns
    // alike in programs that keep no clipping.
    std::vector<QLine> hatch;
    if (shading != 0) {
        const int W = G.BlankHistPlotWidth;
        // The range runs one plot width past the bottom because the 45 degree lines shift by W
        // across the plot; the line starting at bottom + W on the left just reaches the bottom
        // right corner.
        for (int y = G.BlankHistPlotBottom - G.BlankHistPlotHeight; y <= G.BlankHistPlotBottom + W; ++y) {
            // In C++ the remainder of a negative y is negative or zero; adding P brings it into 0
            // to P - 1. For y = -3 and P = 4 it goes -3, 1, 1, which matches phase 1.
            if (((y % P) + P) % P != phase)
                continue;
            if (shading == 1 || shading == 3)
                hatch.emplace_back(G.BlankHistPlotLeft, y, G.BlankHistPlotLeft + W, y - W);
            if (shading == 2 || shading == 3)
                hatch.emplace_back(G.BlankHistPlotLeft, y - W, G.BlankHistPlotLeft + W, y);
        }
    }
    p.setPen(QPen(colour, 1));
    for (const QRect& box : boxes) {
        if (shading == 0)
            p.fillRect(box, colour);
        else
            for (const QLine& l : CutLinesToBox(hatch, box))
                p.drawLine(l);
    }
    WholeClip();
    p.setPen(QPen(C(T.GraphColor), G.BlankHistAxisPen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Outlined after the filling, so that the borders lie on top of it.
    DrawHistLines(p, 1);
}

void Painter::Axes()
{
    const QColor gc = C(T.GraphColor);
    const QPen pen(gc, G.BlankHistAxisPen, Qt::SolidLine, Qt::FlatCap);
    const int L = G.BlankHistPlotLeft, B = G.BlankHistPlotBottom;
    p.setPen(pen);
    p.drawLine(L, B - G.BlankHistPlotHeight, L, B);
    p.drawLine(L, B, L + G.BlankHistPlotWidth, B);
    p.setFont(m.Font(GraphFont::Tick));
    // At least one interval, as NY divides the plot height below.
    const int NX = std::max(1, S.HistXIntervals), NY = std::max(1, S.HistYIntervals);
    // The step is stored as a factor and a power of ten: 5 with exponent -1 gives 0.5.
    const double step = S.HistXStep * std::pow(10.0, S.HistXStepExp);
    // Tick lengths are in points, 72 to the inch: a MajorLen of 4 at 144 PPI puts the text 10
    // pixels below the axis.
    const int textTop = B + (T.MajorLen + 1) * PPI / 72;
    const int tickH = m.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    for (int j = 0; j <= NX; ++j) {
        const int x = L + G.BlankHistXOffset + j * Lay.Interval;
        p.setPen(pen);
        p.drawLine(x, B, x, B + Lay.MajorTick);
        const QString s = BlankHistXTickText(S, G.BlankHistXMin + j * step);
        const int w = m.TextWidth(GraphFont::Tick, s);
        p.setPen(gc);
        p.drawText(
            QRect(x - w / 2, textTop, w + 2, tickH), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    }
    p.setPen(pen);
    if (S.BlankHistXMinorOn && S.HistXMinor >= 2) {
        const double s = double(Lay.Interval) / S.HistXMinor;
        // With a start other than 0 the ticks begin one interval early, to fill the stretch left
        // of the first major tick. With interval 50, five minor steps and offset 20, j = -1 gives
        // -20, -10, 0 and 10, of which the test below lets 10 through.
        for (int j = S.HistXStart == 0 ? 0 : -1; j <= NX; ++j)
            for (int k = 1; k < S.HistXMinor; ++k) {
                const int x = int(Round(k * s)) + j * Lay.Interval + G.BlankHistXOffset;
                if (x > 0 && x < G.BlankHistPlotWidth)
                    p.drawLine(L + x, B, L + x, B + Lay.MinorTick);
            }
    }
    // Whole pixels per interval: any remainder of the division stays above the top tick. Major and
    // minor ticks both build on q, so they stay in step.
    const int q = G.BlankHistPlotHeight / NY;
    const int right = L - (T.MajorLen + 3) * PPI / 72;
    // Starts at 1, so the zero line gets neither tick nor number.
    for (int i = 1; i <= NY; ++i) {
        const int y = B - i * q;
        p.setPen(pen);
        p.drawLine(L, y, L - Lay.MajorTick, y);
        const QString s = QString::number(i * S.HistYStep);
        const int w = m.TextWidth(GraphFont::Tick, s);
        p.setPen(gc);
        p.drawText(QRect(right - w - 1, y - tickH / 2, w + 2, tickH),
            Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, s);
    }
    p.setPen(pen);
    if (S.BlankHistYMinorOn && S.HistYMinor >= 2) {
        const double s = double(q) / S.HistYMinor;
        for (int i = 0; i < NY; ++i)
            for (int k = 1; k < S.HistYMinor; ++k) {
                const int y = B - i * q - int(Round(k * s));
                p.drawLine(L, y, L - Lay.MinorTick, y);
            }
    }
}

void Painter::XTitle()
{
    // The title starts one and a quarter tick text heights below the top of the tick numbers,
    // which leaves a quarter line of space.
    const int top = G.BlankHistPlotBottom + m.TextHeight(GraphFont::Tick, QStringLiteral("1")) * 5 / 4
        + (T.MajorLen + 1) * PPI / 72;
    DrawMarkupLabel(p, m.Font(GraphFont::Axis), C(T.GraphColor), S.BlankHistXLabel, G.BlankHistPlotLeft,
        G.BlankHistPlotWidth, top);
}

void Painter::YTitle(int XOffset)
{
    DrawYTitle(T.HistYLabel, S.BlankHistPrinting, XOffset, G.BlankHistPlotBottom, G.BlankHistPlotHeight);
    p.setFont(m.Font(GraphFont::Tick));
}

// Style 4 draws several text lines, the other styles a single character. The position is worked
// out from the measured size before anything is drawn.
void Painter::Label()
{
    const int style = Opt().HistIDStyle[BlankHistPlotType];
    p.setFont(m.Font(GraphFont::Label));
    p.setPen(C(T.Mono ? T.GraphColor : style == 4 ? T.LabelColor : T.IDColor));
    G.BlankHistLabelShown.fill(false);
    const QFontMetrics fm(m.Font(GraphFont::Label), p.device());
    const int lineH = m.TextHeight(GraphFont::Label, QStringLiteral("A"));
    QStringList lines;
    if (style == 4)
        lines = BlankHistLabelLines(S, T);
    else
        lines = { style == 1 ? QStringLiteral("1") : style == 2 ? QStringLiteral("A") : QStringLiteral("a") };
    int width = 0;
    for (const QString& l : lines)
        width = std::max(width, int(fm.horizontalAdvance(l)));
    const int height = int(lines.size()) * lineH;
    const QPoint at
        = PlaceBlankHistLabel(S, width, height, lineH, m.TextWidth(GraphFont::Label, QStringLiteral("A")));
    // Placement and count are settled even with labels switched off; the shown flags then stay
    // false and the pixel fields below keep their earlier values.
    G.BlankHistLabelCount = 1;
    if (!Opt().HistShowLabels[BlankHistPlotType])
        return;
    // The placement counts upwards from the plot's bottom left corner, while canvas y grows
    // downwards.
    const int left = G.BlankHistPlotLeft + at.x(), bottom = G.BlankHistPlotBottom - at.y();
    p.setClipRect(QRect(G.BlankHistPlotLeft, G.BlankHistPlotBottom - G.BlankHistPlotHeight,
        G.BlankHistPlotWidth, G.BlankHistPlotHeight));
    G.BlankHistLabelShown[1] = true;
    if (style != 4) {
        p.drawText(QRect(left, bottom - height, width + 1, height),
            Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, lines.value(0));
    } else {
        for (int k = 0; k < lines.size(); ++k) {
            // Lines are stacked from the bottom up, last line first. With three lines of 12 pixels
            // the first one gets k = 2 and its top lies 36 above bottom, which equals height.
            const QString& line = lines[lines.size() - 1 - k];
            p.drawText(QRect(left, bottom - (k + 1) * lineH, width + 4, lineH),
                Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip, line);
        }
    }
    G.BlankHistLabelPixelLeft = left;
    G.BlankHistLabelPixelBottom = bottom;
    // The extra 4 or 1 matches the slack in the text rectangles above, so the stored area covers
    // what was drawn.
    G.BlankHistLabelWidth = width + (style == 4 ? 4 : 1);
    G.BlankHistLabelHeight = height;
}

// Adapter through which the shared export routines reach this plot. It has room for one saved
// layout, so a second save replaces the first.
class BlankHistDrawing : public ProfileGraphDrawing {
public:
    // Both arguments are ignored: an export counts as neither screen nor print, which makes
    // Columns use the caller's shading offset.
    void SetPassFlags(bool, bool) override
    {
        BlankHistWindow().BlankHistOnScreen = false;
        BlankHistWindow().BlankHistPrinting = false;
    }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        return lob::GetGraphHeight(canvas, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        DrawHist(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    void SaveLayout() override { m_saved = SaveScreenState(BlankHistWindow()); }
    void RestoreLayout() override
    {
        BlankHistWindowState& S = BlankHistWindow();
        RestoreScreenState(S, m_saved);
        // The flags are set outright, so the state is back in screen mode whatever the output left
        // in them.
        S.BlankHistOnScreen = true;
        S.BlankHistPrinting = false;
    }
    QString GraphFileName() const override { return OpenFileName ? OpenFileName() : QString(); }

private:
    BlankHistScreenState m_saved;
};

BlankHistDrawing Drawing;

} // namespace

// Changes the shared state as well as measuring: the recount comes first, then the title is chosen
// from the updated state. The offsets are 0 because just the height is used here.
int GetGraphHeight(QPainter& DrawCanvas, int PPI, int PScale, int GWid)
{
    BlankHistWindowState& S = BlankHistWindow();
    GetHistFrequencies(S, GridDecimals);
    S.BlankHistTitle = S.BlankHistTitles.value(BlankHistTitleEntry(S));
    const QtGraphMeasure m(DrawCanvas.device(), PPI, PScale, S.BlankHistPrinting);
    return LayoutBlankHist(S, WorkingTemplate, m, { GWid, PPI, 0, 0 }).GraphHeight;
}

void DrawHist(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
    int YOffset, int ShadingOffset)
{
    Painter(DrawCanvas, Wid, Hgt, PPI, PScale).Draw(GWid, GHgt, XOffset, YOffset, ShadingOffset);
}

void DrawHistLines(QPainter& DrawCanvas, int)
{
    // Without a brush the polygons leave the filling visible. The index is ignored, as there is
    // one set of columns.
    DrawCanvas.setBrush(Qt::NoBrush);
    for (const QPolygon& q : BlankHistWindow().Geo.BlankHistColumns)
        DrawCanvas.drawPolygon(q);
}

QImage DisplayHistImage(QSize Size)
{
    BlankHistWindowState& S = BlankHistWindow();
    // Set before the height is measured, since the layout and the hatching depend on these flags.
    // The shading offset of 0 passed below has no effect on screen.
    S.BlankHistOnScreen = true;
    S.BlankHistPrinting = false;
    int ppi = 0;
    return PlotScreenImage(
        Size, [](QPainter& c, int PPI, int GWid) { return GetGraphHeight(c, PPI, 0, GWid); },
        [](QPainter& c, int W, int H, int GWid, int GHgt, int PPI, int X, int Y) {
            DrawHist(c, W, H, GWid, GHgt, PPI, 0, X, Y, 0);
        },
        ppi);
}

void CustomBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    qel::CustomBitmap(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void CustomEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    qel::CustomEMF(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

QString BlankHistPrintHeaderLine(const QString& FileName, const QString& Stamp)
{
    return QStringLiteral("File: ") + LoBSummaryFileName(FileName) + QStringLiteral("; Histogram printed at ")
        + Stamp + QLatin1Char('.');
}

void PrintHist(int ShadingOffset)
{
    const PlotPrintChoices choices = CurrentPlotPrintChoices();
    BlankHistWindowState& S = BlankHistWindow();
    Drawing.SaveLayout();
    // Restores the screen layout and the background on each way out, also when printing throws.
    // Declared before blackAndWhite, so it is destroyed after it, once the template colours are
    // back.
    struct Back {
        ~Back()
        {
            Drawing.RestoreLayout();
            NoBackground = false;
        }
    } back;
    const ScopedBlackPrinting blackAndWhite(WorkingTemplate,
        { &TGraphTemplate::GraphColor, &TGraphTemplate::LabelColor, &TGraphTemplate::TitleColor,
            &TGraphTemplate::HistDataColor, &TGraphTemplate::BVColor, &TGraphTemplate::Error1Color,
            &TGraphTemplate::Error2Color, &TGraphTemplate::MeanArrowColor },
        choices.Black);
    S.BlankHistOnScreen = false;
    S.BlankHistPrinting = true;
    NoBackground = choices.Black;
    const QString fileName = Drawing.GraphFileName();
    // Takes the height function and the drawing function separately; the height call is what
    // brings counts and title up to date for the page.
    PrintGraphPage(
        QStringLiteral("QEL Histogram Plot"), choices, ShadingOffset, GetGraphHeight,
        [&](const QString& stamp) { return BlankHistPrintHeaderLine(fileName, stamp); }, DrawHist);
}

void RegisterBlankHistOutput(std::function<QString()> FileName)
{
    OpenFileName = std::move(FileName);
    // The file name is fetched through Drawing at the time of the call, so it follows a later
    // change of the open file.
    RegisterGraphOutput(9, PrintHist, CustomBitmap, CustomEMF, [] { return Drawing.GraphFileName(); });
}

void SetBlankHistGridDecimals(int D)
{
    // Takes effect at the next GetGraphHeight; nothing is redrawn here.
    GridDecimals = D;
}

} // namespace qel::lob
