/*
 * Draws the quick plot to screen images, bitmaps, metafiles and the printer, either as one panel
 * or as a base panel with a smaller one set into it. All routes share a single set of file-level
 * state for source, geometry, paint results, screen and inset, which the accessors also hand to
 * the window. An output route copies the current function into the source, sets the pass flags,
 * measures the height for a given width and only then draws, because measuring leaves layout
 * values that drawing needs. Exports and prints run under guards that put the screen's state back.
 */
#include "quickplot/gui/QuickPlotOutput.h"

#include "estimation/QELEstSummary.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace qel {

namespace {

QuickPlotSource Source;
// Built from Source, so it must stay below it: objects in one file are initialised in the order of
// their definitions.
QuickPlotGeometry Geometry(QPWork, Source, WorkingTemplate);
QuickPlotPaintState Paint;
QuickPlotScreenInfo Screen;

// The one-panel painter as the shared output routines use it.
QuickPlotLayout SavedLayout;

// Wraps the one-panel functions as steps for the shared export routines. The lambdas capture
// nothing and work on the file-level state, so saving has a single slot and cannot be nested.
PlotDrawing MakeDrawing()
{
    PlotDrawing d;
    d.PassFlagsStep = [](bool DisplayPass, bool OutputFontScaling) {
        Geometry.OnScreen = DisplayPass;
        Geometry.Printing = OutputFontScaling;
    };
    d.HeightStep = [](QPainter& canvas, int PPI, int PScale, int GWid) {
        return QuickPlotGraphHeight(canvas, Geometry, PPI, PScale, GWid);
    };
    d.DrawStep = [](QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
                     int YOffset, int ShadingOffset) {
        DrawQP(canvas, Geometry, Paint, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    };
    d.SaveStep = [] { SavedLayout = Geometry.L; };
    d.RestoreStep = [] {
        // Restoring clears both pass flags whatever they were before, which is why the export
        // functions hold a PaintFlagsKeeper as well.
        Geometry.L = SavedLayout;
        Geometry.OnScreen = false;
        Geometry.Printing = false;
    };
    d.FileNameStep = [] { return QuickPlotFileName(); };
    return d;
}

PlotDrawing Drawing = MakeDrawing();

// The label and geometry state of the screen drawing, put back after an export or print.
class ScreenLayoutKeeper {
public:
    ScreenLayoutKeeper()
        : m_layout(Geometry.L)
        , m_printing(Geometry.Printing)
        , m_onScreen(Geometry.OnScreen)
    {
    }
    ~ScreenLayoutKeeper()
    {
        Geometry.L = m_layout;
        Geometry.Printing = m_printing;
        Geometry.OnScreen = m_onScreen;
    }
    ScreenLayoutKeeper(const ScreenLayoutKeeper&) = delete;
    ScreenLayoutKeeper& operator=(const ScreenLayoutKeeper&) = delete;

private:
    QuickPlotLayout m_layout;
    bool m_printing, m_onScreen;
};

TQELDataGrid* PlotGrid = nullptr;
QuickPlotInsetState Inset;

// For QPInset 31 the base type is 3 and the inset type 1. Clamping turns a missing digit into 1,
// so an unset value of 0 still gives a drawable variance panel.
int BaseTypeOfInset()
{
    return std::clamp(QPWork.QPInset / 10, 1, 3);
}
int InsetTypeOfInset()
{
    return std::clamp(QPWork.QPInset % 10, 1, 3);
}

// The inset's font sizes in force (each the larger of the template's and the inset's).
class InsetFonts {
public:
    // Changes the shared template for as long as the object lives: a tick size of 8 with an inset
    // tick size of 10 becomes 10. It must be in force for both measuring and drawing the inset, or
    // the text would not fit the measured height.
    InsetFonts()
    {
        TGraphTemplate& t = WorkingTemplate;
        m_tick = t.TickSize;
        m_axis = t.AxisSize;
        m_label = t.LabelSize;
        t.TickSize = std::max(t.TickSize, QPWork.QPInsetTickSize);
        t.AxisSize = std::max(t.AxisSize, QPWork.QPInsetAxisSize);
        t.LabelSize = std::max(t.LabelSize, QPWork.QPInsetLabelSize);
    }
    ~InsetFonts()
    {
        TGraphTemplate& t = WorkingTemplate;
        t.TickSize = m_tick;
        t.AxisSize = m_axis;
        t.LabelSize = m_label;
    }
    InsetFonts(const InsetFonts&) = delete;
    InsetFonts& operator=(const InsetFonts&) = delete;

private:
    int m_tick, m_axis, m_label;
};

// Only the base panel carries a title: the inset type's title flag is off while the plot is drawn.
class InsetTitleOff {
public:
    // Binds to the flag at construction, so the same flag is restored even if QPInset changes
    // meanwhile.
    InsetTitleOff()
        : m_flag(InsetTypeOfInset() == 1  ? QPWork.QPVarPlotTitle
                : InsetTypeOfInset() == 2 ? QPWork.QPSDPlotTitle
                                          : QPWork.QPCVPlotTitle)
        , m_saved(m_flag)
    {
        m_flag = false;
    }
    ~InsetTitleOff() { m_flag = m_saved; }
    InsetTitleOff(const InsetTitleOff&) = delete;
    InsetTitleOff& operator=(const InsetTitleOff&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// The two panels laid out for a graph width: the total height (base panel and InsetExt).
int MeasureInsetPlot(QPainter& canvas, int GWid, int PScaleBase, int PScaleInset)
{
    // With GWid 700 and a size of 40 the inset is 280 wide, and its resolution below is 280 / 7 =
    // 40 against 100 for the base panel.
    Inset.InsetWid = GWid * QPWork.QPInsetSize / 100;
    {
        // The enclosing block ends the font change before the base panel is measured with the
        // template's own sizes.
        const InsetFonts fonts;
        Geometry.BaseType = InsetTypeOfInset();
        Geometry.Panel = 2;
        Geometry.InsetExt = 0;
        Inset.InsetHgt = QuickPlotGraphHeight(
            canvas, Geometry, static_cast<int>(Round(Inset.InsetWid / 7.0)), PScaleInset, Inset.InsetWid);
    }
    // The base panel comes second because both panels share Geometry.L, and the placement below
    // needs the base layout together with the inset's height.
    Geometry.BaseType = BaseTypeOfInset();
    Geometry.Panel = 1;
    Geometry.InsetExt = 0;
    const int PPI = static_cast<int>(Round(GWid / 7.0));
    const int GHgt = QuickPlotGraphHeight(canvas, Geometry, PPI, PScaleBase, GWid);
    Geometry.SetAxisScales();
    Inset.Place = GetInsetParams(Geometry, QPWork, Inset.InsetWid, Inset.InsetHgt);
    // Extra height is added only if the inset sticks out above the plot: an offset of 200 plus a
    // height of 250 over a plot 400 high gives 50, while an inset that fits gives 0.
    Inset.InsetExt = std::max(0, Inset.Place.DY + Inset.InsetHgt - Geometry.L.PlotHgt);
    return GHgt + Inset.InsetExt;
}

// Both panels at (XOffset, YOffset) for the layout MeasureInsetPlot just made; the geometry is
// the base panel's afterwards.
void DrawInsetPlot(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PScaleBase, int PScaleInset,
    int XOffset, int YOffset, int ShadingOffset)
{
    Geometry.BaseType = BaseTypeOfInset();
    Geometry.Panel = 1;
    Geometry.InsetExt = Inset.InsetExt;
    DrawInset(canvas, Geometry, Paint, Wid, Hgt, GWid, GHgt, static_cast<int>(Round(GWid / 7.0)), PScaleBase,
        XOffset, YOffset, ShadingOffset);
    // A copy, because drawing the inset overwrites Geometry.L.
    const QuickPlotLayout base = Geometry.L;
    const int left = base.PlotX0 + Inset.Place.DX;
    // PlotY0 is the bottom of the plot and y grows downwards, so PlotY0 500, an offset of 200 and
    // a height of 250 put the top at 50.
    const int top = base.PlotY0 - Inset.Place.DY - Inset.InsetHgt;
    Inset.InsetRect = QRect(left, top, Inset.InsetWid, Inset.InsetHgt);
    struct Back {
        const QuickPlotLayout& base;
        ~Back()
        {
            Geometry.L = base;
            Geometry.Panel = 0;
            Geometry.InsetExt = 0;
            // The layout goes back to the base panel but the type remains the inset's, so code
            // that needs the base type afterwards must take it from QPInset.
            Geometry.BaseType = InsetTypeOfInset();
        }
    } back { base };
    const InsetFonts fonts;
    Geometry.BaseType = InsetTypeOfInset();
    Geometry.Panel = 2;
    Geometry.InsetExt = 0;
    DrawInset(canvas, Geometry, Paint, Wid, Hgt, Inset.InsetWid, Inset.InsetHgt,
        static_cast<int>(Round(Inset.InsetWid / 7.0)), PScaleInset, left, top, ShadingOffset);
}

// The inset plot as the shared bitmap and metafile routines draw it.
class InsetDrawing : public ProfileGraphDrawing {
public:
    void SetPassFlags(bool DisplayPass, bool OutputFontScaling) override
    {
        Geometry.OnScreen = DisplayPass;
        Geometry.Printing = OutputFontScaling;
    }
    int GetGraphHeight(QPainter& canvas, int, int, int GWid) override
    {
        // The resolution and scale passed in are ignored, as MeasureInsetPlot derives its own from
        // the width.
        const InsetTitleOff title;
        return MeasureInsetPlot(canvas, GWid, 0, 0);
    }
    void DrawGraph(
        QPainter& canvas, int Wid, int Hgt, int GWid, int, int, int, int, int, int ShadingOffset) override
    {
        const InsetTitleOff title;
        // Measured again so that the placement and layout belong to this very width. The plot is
        // then centred and the offsets passed in are not used: a width of 940 on 1000 starts at
        // 30.
        const int GHgt = MeasureInsetPlot(canvas, GWid, 0, 0);
        DrawInsetPlot(canvas, Wid, Hgt, GWid, GHgt, 0, 0, (Wid - GWid) / 2, (Hgt - GHgt) / 2, ShadingOffset);
    }
    // Besides the layout, the inset placement, paint results and base type are saved, since
    // drawing the two panels overwrites them too.
    void SaveLayout() override
    {
        m_layout = Geometry.L;
        m_inset = Inset;
        m_paint = Paint;
        m_type = Geometry.BaseType;
    }
    void RestoreLayout() override
    {
        Geometry.L = m_layout;
        Inset = m_inset;
        Paint = m_paint;
        Geometry.BaseType = m_type;
        Geometry.Panel = 0;
        Geometry.InsetExt = 0;
    }
    QString GraphFileName() const override { return QuickPlotFileName(); }

private:
    QuickPlotLayout m_layout;
    QuickPlotInsetState m_inset;
    QuickPlotPaintState m_paint;
    int m_type = 1;
};

InsetDrawing InsetPlotDrawing;

// The screen pass flags, put back after an export.
class PaintFlagsKeeper {
public:
    PaintFlagsKeeper()
        : m_printing(Geometry.Printing)
        , m_onScreen(Geometry.OnScreen)
    {
    }
    ~PaintFlagsKeeper()
    {
        Geometry.Printing = m_printing;
        Geometry.OnScreen = m_onScreen;
    }
    PaintFlagsKeeper(const PaintFlagsKeeper&) = delete;
    PaintFlagsKeeper& operator=(const PaintFlagsKeeper&) = delete;

private:
    bool m_printing, m_onScreen;
};

} // namespace

// The accessors return the one shared object by reference, so a change made by the window is seen
// by the next drawing, and a reset reaches holders of the reference.
QuickPlotSource& QPSource()
{
    return Source;
}
QuickPlotGeometry& QPGeometry()
{
    return Geometry;
}
QuickPlotPaintState& QPPaint()
{
    return Paint;
}
QuickPlotScreenInfo& QPScreen()
{
    return Screen;
}
QuickPlotInsetState& QPInset()
{
    return Inset;
}

QImage DisplayInsetImage(QSize Size)
{
    Source.VF = CurrentVF;
    Geometry.OnScreen = true;
    Geometry.Printing = false;
    // Held for the whole function, so the height is measured without the inset's title just as it
    // is drawn.
    const InsetTitleOff title;
    const int Wid = std::max(1, Size.width()), Hgt = std::max(1, Size.height());
    QImage image(Wid, Hgt, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    int GWid = Wid * 94 / 100;
    int GHgt = MeasureInsetPlot(canvas, GWid, 0, 0);
    // The plot takes up to 94 percent of each side. On 1000 by 500 the width starts at 940; if
    // that measures 705 high against 470 available, it becomes 940 * 470 / 705 = 626 after
    // truncation.
    if (GHgt > 0 && Hgt * 94 / 100 < GHgt) {
        GWid = GWid * (Hgt * 94 / 100) / GHgt;
        // The second measurement is needed because DrawInsetPlot uses the inset size and placement
        // left by the latest one.
        GHgt = MeasureInsetPlot(canvas, GWid, 0, 0);
    }
    Screen.PlotUnit = static_cast<int>(Round(GWid / 7.0));
    DrawInsetPlot(canvas, Wid, Hgt, GWid, GHgt, 0, 0, (Wid - GWid) / 2, (Hgt - GHgt) / 2, 4);
    const QuickPlotLayout& L = Geometry.L;
    Screen.ScreenScaleX = Screen.ScreenScaleY = 1;
    // These are the base panel's bounds, as its layout is back in place by now. The window accepts
    // a dropped label only within this area.
    Screen.LabelArea = QRect(QPoint(L.PlotX0, L.PlotY0 - L.PlotHgt), QPoint(L.PlotX0 + L.PlotWid, L.PlotY0));
    return image;
}

void CustomInsetBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    const PaintFlagsKeeper keep;
    Source.VF = CurrentVF;
    CustomBitmap(InsetPlotDrawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void CustomInsetEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    const PaintFlagsKeeper keep;
    Source.VF = CurrentVF;
    CustomEMF(InsetPlotDrawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

QImage DisplayQPImage(QSize Size)
{
    Source.VF = CurrentVF;
    Geometry.OnScreen = true;
    Geometry.Printing = false;
    const int Wid = std::max(1, Size.width()), Hgt = std::max(1, Size.height());
    QImage image(Wid, Hgt, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    int GWid = Wid * 94 / 100;
    int PPI = static_cast<int>(Round(GWid / 7.0));
    int GHgt = QuickPlotGraphHeight(canvas, Geometry, PPI, 0, GWid);
    if (GHgt > 0 && Hgt * 94 / 100 < GHgt) {
        GWid = GWid * (Hgt * 94 / 100) / GHgt;
        // The resolution follows the width, so it is recomputed before the height is measured
        // again.
        PPI = static_cast<int>(Round(GWid / 7.0));
        GHgt = QuickPlotGraphHeight(canvas, Geometry, PPI, 0, GWid);
    }
    Screen.PlotUnit = PPI;
    DrawQP(canvas, Geometry, Paint, Wid, Hgt, GWid, GHgt, PPI, 0, (Wid - GWid) / 2, (Hgt - GHgt) / 2, 4);
    const QuickPlotLayout& L = Geometry.L;
    Screen.ScreenScaleX = Screen.ScreenScaleY = 1;
    Screen.LabelArea = QRect(QPoint(L.PlotX0, L.PlotY0 - L.PlotHgt), QPoint(L.PlotX0 + L.PlotWid, L.PlotY0));
    return image;
}

void QuickPlotCustomBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    const PaintFlagsKeeper keep;
    Source.VF = CurrentVF;
    CustomBitmap(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void QuickPlotCustomEMF(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    const PaintFlagsKeeper keep;
    Source.VF = CurrentVF;
    CustomEMF(Drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

int PrintIDHeader(QPainter& canvas, const QString& DataFileName, double EstDate)
{
    // Without an output dialog there is no check box to ask, and the header is left out.
    return PrintIDHeader(
        canvas, QELGraphOutput && QELGraphOutput->PrIDCheckBox->isChecked(), DataFileName, EstDate);
}

int PrintIDHeader(QPainter& canvas, bool Shown, const QString& DataFileName, double EstDate)
{
    return PrintIDBlock(canvas, Shown, 2, DateTimeFromValue(EstDate),
        [&DataFileName](const QString& stamp) { return QuickPlotIDLine(DataFileName, stamp); });
}

namespace {

// The printed page of the one-panel plot (Inset false) or the inset plot.
void PrintPage(int ShadingOffset, bool WithInset)
{
    const PlotPrintChoices choice = CurrentPlotPrintChoices();
    const bool black = choice.Black;
    const ScreenLayoutKeeper layout;
    // Snapshots are taken before anything is changed. They are declared before the guard that
    // refers to them, so they outlive it.
    const QuickPlotInsetState insetKept = Inset;
    const QuickPlotPaintState paintKept = Paint;
    const int typeKept = Geometry.BaseType;
    struct Back {
        const QuickPlotInsetState& inset;
        const QuickPlotPaintState& paint;
        int type;
        ~Back()
        {
            Inset = inset;
            Paint = paint;
            Geometry.BaseType = type;
            Geometry.Panel = 0;
            Geometry.InsetExt = 0;
        }
    } back { insetKept, paintKept, typeKept };
    Source.VF = CurrentVF;
    Geometry.OnScreen = false;
    Geometry.Printing = true;
    // Created after the paint snapshot and destroyed before it is put back, so the curve colour
    // the screen gets again is the one from before printing.
    const qel::ScopedBlackPrinting blackAndWhite(WorkingTemplate, Paint.VFColor, black);
    Paint.PrintBlack = black;

    const GraphPrintPage page = CurrentGraphPrintPage(choice.Size);
    const GraphPrintScale& scale = page.Scale;
    ShadingOffset = page.Shading(ShadingOffset, choice.Standardize);
    const QString fileName = QuickPlotFileName();
    const double estDate = QuickPlotEstDate();
    RunPrintJob(QStringLiteral("QEL Quick Plot"), 1, [&](QPainter& canvas, int) {
        // Must come first, so that measuring, header and drawing all use the page's coordinates.
        page.MapCanvas(canvas);
        if (!WithInset) {
            const int GHgt = QuickPlotGraphHeight(canvas, Geometry, scale.PPI, scale.PScale, scale.GWid);
            // This call also prints the header; its result goes into the offset so that the
            // graph's position takes the header into account.
            const QPoint at = page.GraphOffset(
                GHgt, PrintIDHeader(canvas, fileName, estDate), choice.Horizontally, choice.Vertically);
            DrawQP(canvas, Geometry, Paint, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(),
                at.y(), ShadingOffset);
            return;
        }
        const InsetTitleOff title;
        // The inset's print scale is its percentage of the chosen size, corrected for differing
        // LPX and LPY. With both equal, a size of 50 and an inset of 40 percent give 20.
        const int insetScale
            = static_cast<int>(Round(page.LPX * QPWork.QPInsetSize * choice.Size / (page.LPY * 100.0)));
        const int GHgt = MeasureInsetPlot(canvas, scale.GWid, scale.PScale, insetScale);
        const QPoint at = page.GraphOffset(
            GHgt, PrintIDHeader(canvas, fileName, estDate), choice.Horizontally, choice.Vertically);
        DrawInsetPlot(canvas, page.W, page.H, scale.GWid, GHgt, scale.PScale, insetScale, at.x(), at.y(),
            ShadingOffset);
    });
    Paint.PrintBlack = false;
}

} // namespace

void PrintQPlot(int ShadingOffset)
{
    PrintPage(ShadingOffset, false);
}

void PrintInset(int ShadingOffset)
{
    PrintPage(ShadingOffset, true);
}

// Has to run before the output dialog can serve kinds 7 and 8, the numbers OutputButtonClick
// passes.
void RegisterQuickPlotOutput()
{
    RegisterGraphOutput(7, PrintQPlot, QuickPlotCustomBitmap, QuickPlotCustomEMF, QuickPlotFileName);
    RegisterGraphOutput(8, PrintInset, CustomInsetBitmap, CustomInsetEMF, QuickPlotFileName);
}

// Keeps the pointer without owning it, so the grid must outlive its use here or be replaced by
// null. With null the file name is empty and the date 0.
void SetQuickPlotGrid(TQELDataGrid* Grid)
{
    PlotGrid = Grid;
}

QString QuickPlotFileName()
{
    return PlotGrid ? PlotGrid->FileName : QString();
}

double QuickPlotEstDate()
{
    return PlotGrid ? PlotGrid->EstDate : 0;
}

// Geometry is reset member by member rather than replaced, since it was constructed on other
// shared objects.
void ResetQuickPlotOutput()
{
    Source = {};
    Geometry.L = {};
    Geometry.BaseType = 1;
    Geometry.OnScreen = Geometry.Printing = false;
    Paint = {};
    Screen = {};
    Inset = {};
    Geometry.Panel = 0;
    Geometry.InsetExt = 0;
    PlotGrid = nullptr;
}

} // namespace qel

namespace {
// The initialiser exists for its side effect: it registers the reset during static initialisation,
// and the comma operator then supplies the value true.
[[maybe_unused]] const bool QuickPlotOutputResetRegistered
    = (qel::RegisterStateReset(&qel::ResetQuickPlotOutput), true);
}
