/*
 * Sends the histogram to its destinations: the window's image, a bitmap or metafile, and the
 * printed page. All of them set the mode flags in the shared unit, measure the graph's height and
 * then call DrawHist, which reads those flags. Output drawings overwrite the unit that the window
 * still uses, so its screen state is saved before and put back after. Pointers are drawn last,
 * since they need the geometry that DrawHist leaves in the unit.
 */
#include "histograms/gui/HistOutput.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/gui/HistPainter.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"
#include "platform/ProgramClock.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace qel {

namespace {

// The unit state of the screen drawing, back after an output drawing whatever happens.
class UnitKeeper {
public:
    // Copies the whole unit, so a change made to it during the keeper's life is lost when the
    // scope ends.
    UnitKeeper()
        : m_saved(HistUnit())
    {
    }
    ~UnitKeeper() { HistUnit() = m_saved; }
    UnitKeeper(const UnitKeeper&) = delete;
    UnitKeeper& operator=(const UnitKeeper&) = delete;

private:
    THistPlotUnit m_saved;
};

// The three flags are set together so that none is left over from an earlier drawing of another
// kind.
void SetModes(bool screen, bool scaled, bool mono)
{
    THistPlotUnit& U = HistUnit();
    U.ScreenDrawing = screen;
    U.ScaledOutput = scaled;
    U.MonoShading = mono;
}

// The histogram as the shared bitmap and metafile routines draw it; the whole unit state of the
// screen drawing is kept and put back.
THistPlotUnit SavedUnit;

PlotDrawing MakeDrawing()
{
    PlotDrawing d;
    // Bitmaps and metafiles never use the black-and-white phases; only PrintHist can turn
    // MonoShading on.
    d.PassFlagsStep
        = [](bool DisplayPass, bool OutputFontScaling) { SetModes(DisplayPass, OutputFontScaling, false); };
    d.HeightStep = HistGraphHeightOn;
    d.DrawStep = [](QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
                     int YOffset, int ShadingOffset) {
        DrawHist(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
        // DrawHistPointers takes its pointer width from this value, so it must be that of the
        // canvas just drawn.
        HistUnit().PointerPPI = PPI;
        DrawHistPointers(canvas, nullptr);
    };
    // The copy includes the hatch phases and outline points as well as the geometry, all of which
    // an output drawing may replace.
    d.SaveStep = [] { SavedUnit = HistUnit(); };
    d.RestoreStep = [] { HistUnit() = SavedUnit; };
    d.FileNameStep = [] {
        const TQELDataGrid* g = HistUnit().Grid;
        return g ? g->FileName : QString();
    };
    return d;
}

PlotDrawing Drawing = MakeDrawing();

} // namespace

QImage DisplayHistImage(QSize Size, int& PPIOut, const std::function<void()>& Progress)
{
    SetModes(true, false, false);
    // At least one pixel each way, because a QPainter cannot draw on an empty image.
    const int W = std::max(1, Size.width()), H = std::max(1, Size.height());
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    bool measured = false;
    // The fit may measure the height several times; Progress runs only after the first of them.
    const HistScreenFit f = FitHistToImage(W, H, [&](int PPI, int GWid) {
        const int height = HistGraphHeightOn(canvas, PPI, 0, GWid);
        if (!measured && Progress)
            Progress();
        measured = true;
        return height;
    });
    if (Progress)
        Progress();
    // Half of the space left over goes before the graph: an image 800 wide with a graph of 600
    // starts it at 100.
    DrawHist(canvas, W, H, f.GWid, f.GHgt, f.PPI, 0, (W - f.GWid) / 2, (H - f.GHgt) / 2, 0);
    PPIOut = f.PPI;
    return image;
}

// Pointers are kept in data values and turned into pixels through the unit's geometry, so they
// follow a change of size or scale. A layout must have filled that geometry first. Outlines shares
// the pointers' numbering from 1, and its entry 0 stays empty.
void DrawHistPointers(QPainter& DrawCanvas, std::array<QPolygon, 11>* Outlines)
{
    const THistPlotUnit& U = HistUnit();
    if (Outlines)
        for (QPolygon& o : *Outlines)
            o.clear();
    const int w = PointerWidth(U.PointerWeight, U.PointerPPI);
    DrawCanvas.save();
    DrawCanvas.setPen(Qt::NoPen);
    DrawCanvas.setBrush(
        ToQColor(WorkingTemplate.Mono ? WorkingTemplate.GraphColor : WorkingTemplate.PointerColor));
    // The count is capped so that it cannot run past the pointer array.
    for (int i = 1; i <= std::min(U.NumPointers, HistMaxPointers); ++i) {
        const HistPointer& ptr = U.Pointers[std::size_t(i)];
        const std::vector<QPoint> poly = PointerPolygon(
            HistDataToPixel(U.G, ptr.x1, ptr.y1), HistDataToPixel(U.G, ptr.x2, ptr.y2), w, U.ArrowPointers);
        if (poly.empty())
            continue;
        const QPolygon q(QList<QPoint>(poly.begin(), poly.end()));
        DrawCanvas.drawPolygon(q);
        if (Outlines)
            (*Outlines)[std::size_t(i)] = q;
    }
    DrawCanvas.restore();
}

void CustomBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    // The extra first argument selects the shared routine, so this is no call to itself.
    qel::CustomBitmap(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void CustomEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    qel::CustomEMF(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

QString HistPrintHeaderLine(const QString& FileName, int DesignCode, const QString& Stamp)
{
    // The exact codes are tested before the range; a code that matches none of the three is named
    // an error plot.
    const QString what = DesignCode == 100 ? QStringLiteral("; Histogram printed at ")
        : DesignCode == 500                ? QStringLiteral("; Histograms printed at ")
        : DesignCode >= 900                ? QStringLiteral("; Biological variation printed at ")
                                           : QStringLiteral("; Error plot printed at ");
    return QStringLiteral("File: ") + PrintHeaderFileName(QFileInfo(FileName).fileName()) + what + Stamp
        + QLatin1Char('.');
}

QString HistPrintJobTitle(int DesignCode)
{
    if (IsHistogramCode(DesignCode))
        return QStringLiteral("QEL Histogram Plot");
    return DesignCode >= 900 ? QStringLiteral("QEL Biological Variation Plot")
                             : QStringLiteral("QEL Error Distribution Plot");
}

// Prints one page from the state of the screen drawing. The locals are undone in reverse order:
// first the background flag, then the template's colours, and last the unit, also when the job
// throws.
void PrintHist(int ShadingOffset)
{
    const PlotPrintChoices choice = CurrentPlotPrintChoices();
    const bool black = choice.Black;
    const UnitKeeper keep;
    // The phases for black and white exist only if the last screen drawing assigned them; with a
    // count of 0 the colour phases are used in black too. The keeper above must come first, or it
    // would save the print modes.
    SetModes(false, true, black && HistUnit().MonoPatternCount > 0);
    const ScopedBlackPrinting blackAndWhite(WorkingTemplate,
        { &TGraphTemplate::GraphColor, &TGraphTemplate::LabelColor, &TGraphTemplate::TitleColor,
            &TGraphTemplate::HistDataColor, &TGraphTemplate::BVColor, &TGraphTemplate::Error1Color,
            &TGraphTemplate::Error2Color, &TGraphTemplate::MeanArrowColor, &TGraphTemplate::PointerColor },
        black);
    SetHistPrintWithoutBackground(black);
    struct Back {
        ~Back() { SetHistPrintWithoutBackground(false); }
    } back;
    const GraphPrintPage page = CurrentGraphPrintPage(choice.Size);
    const GraphPrintScale& scale = page.Scale;
    ShadingOffset = page.Shading(ShadingOffset, choice.Standardize);
    const int code = HistDesignCodeRef();
    const QString fileName = Drawing.GraphFileName();
    RunPrintJob(HistPrintJobTitle(code), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // Measured again on the printer's canvas. This also prepares the data that DrawHist reads.
        const int GHgt = HistGraphHeightOn(canvas, scale.PPI, scale.PScale, scale.GWid);
        // The block comes before the graph because its result takes part in placing the graph on
        // the page.
        const int top = PrintIDBlock(canvas, 1, qel::ProgramNow(),
            [&](const QString& stamp) { return HistPrintHeaderLine(fileName, code, stamp); });
        const QPoint at = page.GraphOffset(GHgt, top, choice.Horizontally, choice.Vertically);
        DrawHist(
            canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), ShadingOffset);
        HistUnit().PointerPPI = scale.PPI;
        DrawHistPointers(canvas, nullptr);
    });
}

void RegisterHistOutput()
{
    RegisterGraphOutput(10, PrintHist, CustomBitmap, CustomEMF, [] { return Drawing.GraphFileName(); });
}

} // namespace qel
