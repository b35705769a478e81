/*
 * Draws the LoB/LoD plot on a QPainter for the screen image, bitmaps, metafiles and the printed
 * page. These routes meet in DrawLoBGraph, which builds a Painter for one plot over the shared
 * LoBPlotUnit(). Painter::Draw first lays out the geometry in the unit, and the axes, curves,
 * hatching and labels are then drawn from it. Two flags shared by the whole namespace steer font
 * sizing and background, so an entry point sets them before it measures or draws. Printing saves
 * the unit's layout and puts it back, so the window's own layout survives.
 */
#include "lob/gui/LoBPainter.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/PlotPainterParts.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "lob/LoBSummary.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FormatSettings.h"

#include <algorithm>

namespace qel {

namespace {

using lob::TLoBPlotUnit;

// Read when a Painter or a QtGraphMeasure is built, so it must be set beforehand and stay the same
// between measuring the height and drawing. Otherwise the two would size the fonts differently.
bool Printing = false;
bool NoBackground = false;

// Lives for one plot. U refers to the shared unit, so the geometry and label rectangles written
// through it outlast the painter.
class Painter : TemplateCanvasPainter {
public:
    Painter(QPainter& canvas, int wid, int hgt, int ppi, int pscale)
        : TemplateCanvasPainter(canvas, wid, hgt, ppi, pscale, Printing)
        , U(lob::LoBPlotUnit())
    {
    }
    void Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset);

private:
    // Flat caps end a thick line at its end point instead of half a pen width beyond it, so tick
    // and axis lengths do not grow with the pen.
    QPen Pen(int w) const { return QPen(C(T.GraphColor), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin); }
    void Axes();
    void Curves();
    void Intervals(int ShadingOffset);
    void Labels();

    TLoBPlotUnit& U;
};

void Painter::Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset)
{
    const QChar sep = lob::LoBDrawingSeparator(T.DecSep, DecimalSeparator());
    // Covers the layout as well as the drawing, so that texts are measured and drawn with the same
    // separator.
    const ScopedDecimalSeparator inForce(sep);
    p.setRenderHint(QPainter::Antialiasing, false);
    ResetCanvas();
    FillBackground(Printing, NoBackground, QRect(XOffset, YOffset, GWid, GHgt));
    // Must come before the parts below, which take their positions from U.G.
    lob::LayoutLoB(m, T, U, PPI, GWid, XOffset, YOffset);
    const lob::LoBGeometry& G = U.G;
    if (lob::LoBTitleShown(U)) {
        DrawTitle(U.LoBTitle.left(80), QStringLiteral("A"), GWid, XOffset, YOffset);
        ResetCanvas();
    }
    Axes();
    // The label clears the ticks and one and a quarter lines of tick text. At 96 PPI with MajorLen
    // 5 and tick text 16 high it starts 20 + 96 * 6 / 72 = 28 pixels below the axis.
    DrawMarkupLabel(p, m.Font(GraphFont::Axis), C(T.GraphColor), U.LoBXLabel, G.XOrigin, G.XLen,
        G.YOrigin + 5 * m.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 4 + PPI * (T.MajorLen + 1) / 72);
    WholeClip();
    if (U.LoBShowDist)
        DrawYTitle(T.ErrorYLabel.left(80), Printing, XOffset, G.YOrigin, G.YLen);
    ResetCanvas();
    Curves();
    const int w = std::max(1, PPI * T.LineWid / 288);
    // The limit lines are at least one pixel wider than the normal line. LineWid 4 at 600 PPI
    // gives w = 8 and a pen of 12; w = 1 gives 2, as 1.45 alone would round back to 1.
    p.setPen(Pen(std::max(w + 1, int(Round(1.45 * w)))));
    PlotLoBLoD(p, U.R.LoBValue);
    PlotLoBLoD(p, U.R.LoDValue);
    Intervals(ShadingOffset);
    ResetCanvas();
    Labels();
    ResetCanvas();
    U.LoBDecSep = sep;
}

void Painter::Axes()
{
    const lob::LoBGeometry& G = U.G;
    if (U.LoBShowDist) {
        p.setPen(Pen(G.LoBAxisWidth));
        p.drawLine(G.XOrigin, G.YOrigin - G.YLen, G.XOrigin, G.YOrigin);
    }
    p.setPen(Pen(G.LoBCurveWidth));
    p.drawLine(G.XOrigin, G.YOrigin, G.XOrigin + G.XLen, G.YOrigin);
    p.setFont(m.Font(GraphFont::Tick));
    const QFontMetrics fm(m.Font(GraphFont::Tick), p.device());
    const int labelTop = G.YOrigin + PPI * (T.MajorLen + 1) / 72;
    p.setPen(Pen(G.LoBAxisWidth));
    for (const lob::LoBTick& t : lob::XMajorTicks(U)) {
        // With a zero origin the first tick starts half a line width higher, filling the corner
        // that the flat cap of the horizontal axis leaves open. A width of 4 raises it by 2
        // pixels.
        const int top = t.X == G.XOrigin && U.LoBZeroOrigin ? G.YOrigin - G.LoBCurveWidth / 2 : G.YOrigin;
        p.drawLine(t.X, top, t.X, G.YOrigin + G.MajorTick);
        const int tw = fm.horizontalAdvance(t.Text);
        p.drawText(QRect(t.X - tw / 2, labelTop, tw + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, t.Text);
    }
    // Minor X ticks are offsets from XOrigin, whereas the major ticks above and the minor Y ticks
    // below are canvas positions.
    for (int x : lob::XMinorTicks(U))
        p.drawLine(G.XOrigin + x, G.YOrigin, G.XOrigin + x, G.YOrigin + G.MinorTick);
    if (!U.LoBShowDist)
        return;
    p.setPen(Pen(G.LoBCurveWidth));
    // A whole-pixel step keeps the five ticks evenly spaced: YLen 200 gives ticks 40, 80, 120, 160
    // and 200 above the origin.
    const int t = G.YLen / 5;
    const int right = G.XOrigin - PPI * (T.MajorLen + 3) / 72;
    for (int i = 1; i <= 5; ++i) {
        const int y = G.YOrigin - i * t;
        p.drawLine(G.XOrigin, y, G.XOrigin - G.MajorTick, y);
        const QString text = lob::LoBYTickText(i);
        const int tw = fm.horizontalAdvance(text);
        p.drawText(
            QRect(right - tw, y - fm.height() / 2, tw + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
    for (int y : lob::YMinorTicks(U))
        p.drawLine(G.XOrigin, y, G.XOrigin - G.MinorTick, y);
}

void Painter::Curves()
{
    if (!U.LoBShowDist)
        return;
    p.setPen(Pen(U.G.LoBCurveWidth));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 2; ++k) {
        const std::vector<QPoint> pts = lob::DistributionCurve(U, k);
        if (pts.size() >= 2)
            p.drawPolyline(pts.data(), int(pts.size()));
    }
    p.setPen(Pen(std::max(1, PPI * T.LineWid / 288)));
    // The dashes are computed pieces drawn with a solid pen, each running vertically at the mean.
    for (const auto& [from, to] : lob::DashedPieces(U)) {
        const int x = lob::LoBPixelX(U.G, U.LoBZeroOrigin, U.R.LoBMean);
        p.drawLine(x, from, x, to);
    }
}

void Painter::Intervals(int ShadingOffset)
{
    if (!U.LoBShowCI || U.R.LoBNumCI < 1)
        return;
    // A spacing of at least 2 keeps the half step below from becoming zero.
    const int S = std::max(2, ShadingOffset);
    for (int k = 1; k <= std::min(2, U.R.LoBNumCI); ++k) {
        // Where the intervals overlap, the second hatch is shifted by half a step so its lines
        // fall between those of the first: spacing 4 gives a shift of 2.
        const int phase = k == 2 && U.LoBCIOverlap ? S / 2 : 0;
        p.setPen(QPen(C(T.GraphColor), 1));
        for (const QLine& l : lob::HatchLinesIn(U, S, phase, lob::CIRect(U, k)))
            p.drawLine(l);
    }
}

void Painter::Labels()
{
    p.setFont(m.Font(GraphFont::Label));
    const QFontMetrics fm(m.Font(GraphFont::Label), p.device());
    // Slot 0 is a filler, so that indexes 1 and 2 match the LoB and LoD labels.
    const QString texts[3] = { QString(), U.LoBLabelText.left(15), U.LoDLabelText.left(15) };
    const std::array<int, 3> widths { 0, fm.horizontalAdvance(texts[1]), fm.horizontalAdvance(texts[2]) };
    const std::array<QRect, 3> rects
        = lob::PlaceLabels(U, widths, m.TextHeight(GraphFont::Label, QStringLiteral("A")));
    // Stored before the visibility test, so the unit's rectangles are up to date even while the
    // labels are hidden.
    U.LabelRects = rects;
    if (!U.LoBShowLabels)
        return;
    p.setPen(C(T.Mono ? T.GraphColor : T.LabelColor));
    for (int i = 1; i <= 2; ++i)
        p.drawText(rects[std::size_t(i)],
            Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip, texts[i]);
}

class LoBDrawing : public ProfileGraphDrawing {
public:
    // Both arguments are ignored: bitmaps and metafiles are drawn with the non-printing font
    // sizes.
    void SetPassFlags(bool, bool) override { Printing = false; }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        return LoBGraphHeightOn(canvas, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        DrawLoBGraph(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    // There is one slot, so a second save before a restore replaces the first.
    void SaveLayout() override { m_saved = lob::SaveScreenLayout(lob::LoBPlotUnit()); }
    void RestoreLayout() override { lob::RestoreScreenLayout(lob::LoBPlotUnit(), m_saved); }
    QString GraphFileName() const override { return LoBOutputServices().FileName(); }

private:
    lob::LoBScreenLayout m_saved;
};

LoBDrawing Drawing;

} // namespace

LoBOutputHost& LoBOutputServices()
{
    static LoBOutputHost host;
    return host;
}

void SetLoBPrinting(bool on)
{
    Printing = on;
}

void DrawLoBGraph(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    Painter(DrawCanvas, Wid, Hgt, PPI, PScale).Draw(GWid, GHgt, XOffset, YOffset, ShadingOffset);
}

int LoBGraphHeightOn(QPainter& DrawCanvas, int PPI, int PScale, int GWid)
{
    const QtGraphMeasure m(DrawCanvas.device(), PPI, PScale, Printing);
    lob::TLoBPlotUnit& U = lob::LoBPlotUnit();
    const lob::LoBScreenLayout kept = lob::SaveScreenLayout(U);
    const int h = lob::LoBGraphHeight(m, WorkingTemplate, U, PPI, GWid);
    // Measuring may overwrite the geometry, so it is put back; a height query must not shift the
    // plot already shown.
    U.G = kept.G;
    return h;
}

void PlotLoBLoD(QPainter& DrawCanvas, double PValue)
{
    DrawCanvas.drawLine(lob::LimitLine(lob::LoBPlotUnit(), PValue));
}

QImage DisplayLoBImage(QSize Size, int& PPIOut)
{
    Printing = false;
    return PlotScreenImage(
        Size, [](QPainter& c, int PPI, int GWid) { return LoBGraphHeightOn(c, PPI, 0, GWid); },
        [](QPainter& c, int W, int H, int GWid, int GHgt, int PPI, int X, int Y) {
            DrawLoBGraph(c, W, H, GWid, GHgt, PPI, 0, X, Y, 4);
        },
        PPIOut);
}

void LoBCustomBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    CustomBitmap(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void LoBCustomEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    CustomEMF(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

QString LoBPrintHeaderLine(const QString& FileName, const QString& Stamp)
{
    return QStringLiteral("File: ") + lob::LoBSummaryFileName(FileName)
        + QStringLiteral("; LoB, LoD plot printed at ") + Stamp + QLatin1Char('.');
}

void PrintLoB(int ShadingOffset)
{
    const PlotPrintChoices choices = CurrentPlotPrintChoices();
    lob::TLoBPlotUnit& U = lob::LoBPlotUnit();
    const lob::LoBScreenLayout kept = lob::SaveScreenLayout(U);
    // Restores on every way out, exceptions included. It is declared before the colour guard and
    // so is destroyed after it: the template colours return first, then the layout and the flags.
    struct Back {
        lob::TLoBPlotUnit& U;
        const lob::LoBScreenLayout& kept;
        ~Back()
        {
            lob::RestoreScreenLayout(U, kept);
            Printing = false;
            NoBackground = false;
        }
    } back { U, kept };
    const ScopedBlackPrinting blackAndWhite(WorkingTemplate,
        { &TGraphTemplate::GraphColor, &TGraphTemplate::LabelColor, &TGraphTemplate::TitleColor },
        choices.Black);
    Printing = true;
    NoBackground = choices.Black;
    const QString fileName = LoBOutputServices().FileName();
    PrintGraphPage(
        QStringLiteral("QEL LoB and LoD Plot"), choices, ShadingOffset, LoBGraphHeightOn,
        [&](const QString& stamp) { return LoBPrintHeaderLine(fileName, stamp); }, DrawLoBGraph);
}

void RegisterLoBOutput()
{
    RegisterGraphOutput(18, PrintLoB, LoBCustomBitmap, LoBCustomEMF, [] { return Drawing.GraphFileName(); });
}

} // namespace qel
