/*
 * Supplies the steps a precision-profile drawing is made of, as functions over the global graph
 * state. The constructor installs them: pass flags, height, drawing, saving and restoring the
 * layout, file name. Height and drawing take the kind of output from the canvas's device, so the
 * same steps serve printer, metafile and bitmap. An output drawing changes the global layout, so
 * the save belongs before it and the restore after it.
 */
#include "graphdialogs/gui/ProfileGraphPainterDrawing.h"

#include "graph/GraphState.h"
#include "graph/gui/GraphPainter.h"
#include "platform/gui/EmfPaintDevice.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

namespace qel {

// SaveStep fills this aggregate by position, so two swapped members of the same type would still
// compile and restore wrong values. A new layout global needs a place here, in SaveStep and in
// RestoreStep.
struct PainterProfileGraphDrawing::Layout {
    PerFunction<double> LabelPosX, LabelPosY, LabelXLow, LabelXHigh;
    double LabelYLow, LabelYHigh;
    OneBasedArray<double, 2> TablePosX, TablePosY, TableXLow, TableXHigh, TableYLow, TableYHigh;
    int CurvePenWidth, XPad, PlotWidth, YPad, PlotHeight, PlotLeft, PlotBottom;
    double XMin, YMin, XScale, YScale;
};

GraphOutputKind OutputKindOf(QPainter& canvas)
{
    QPaintDevice* device = canvas.device();
    if (dynamic_cast<QPrinter*>(device))
        return GraphOutputKind::Printer;
    if (dynamic_cast<EmfPaintDevice*>(device))
        return GraphOutputKind::Metafile;
    // Also the answer for a null device, since dynamic_cast of a null pointer gives null.
    return GraphOutputKind::Bitmap;
}

PainterProfileGraphDrawing::PainterProfileGraphDrawing()
{
    PassFlagsStep = [](bool display, bool fontScaling) {
        ::DisplayPass = display;
        ::OutputFontScaling = fontScaling;
    };
    HeightStep = [](QPainter& canvas, int PPI, int PScale, int GWid) {
        return GraphHeightFor(canvas.device(), PPI, PScale, GWid, OutputKindOf(canvas));
    };
    DrawStep = [](QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
                   int YOffset, int ShadingOffset) {
        GraphDrawArgs args;
        args.Canvas = QSize(Wid, Hgt);
        args.GraphBox = QRect(XOffset, YOffset, GWid, GHgt);
        args.PPI = PPI;
        args.PScale = PScale;
        args.ShadingOffset = ShadingOffset;
        args.Kind = OutputKindOf(canvas);
        qel::DrawGraph(canvas, args);
    };
    // There is room for one layout: a second save before the restore replaces the first. The
    // captured this ties the step to this object; a copied function would still write here.
    SaveStep = [this] {
        m_saved = std::make_shared<Layout>(Layout { ::LabelPosX, ::LabelPosY, ::LabelXLow, ::LabelXHigh,
            ::LabelYLow, ::LabelYHigh, ::TablePosX, ::TablePosY, ::TableXLow, ::TableXHigh, ::TableYLow,
            ::TableYHigh, ::CurvePenWidth, ::XPad, ::PlotWidth, ::YPad, ::PlotHeight, ::PlotLeft,
            ::PlotBottom, ::XMin, ::YMin, ::XScale, ::YScale });
    };
    RestoreStep = [this] {
        if (!m_saved)
            return;
        const Layout& l = *m_saved;
        ::LabelPosX = l.LabelPosX;
        ::LabelPosY = l.LabelPosY;
        ::LabelXLow = l.LabelXLow;
        ::LabelXHigh = l.LabelXHigh;
        ::LabelYLow = l.LabelYLow;
        ::LabelYHigh = l.LabelYHigh;
        ::TablePosX = l.TablePosX;
        ::TablePosY = l.TablePosY;
        ::TableXLow = l.TableXLow;
        ::TableXHigh = l.TableXHigh;
        ::TableYLow = l.TableYLow;
        ::TableYHigh = l.TableYHigh;
        ::CurvePenWidth = l.CurvePenWidth;
        ::XPad = l.XPad;
        ::PlotWidth = l.PlotWidth;
        ::YPad = l.YPad;
        ::PlotHeight = l.PlotHeight;
        ::PlotLeft = l.PlotLeft;
        ::PlotBottom = l.PlotBottom;
        ::XMin = l.XMin;
        ::YMin = l.YMin;
        ::XScale = l.XScale;
        ::YScale = l.YScale;
        // Dropping the copy makes a second restore do nothing instead of putting back an outdated
        // layout.
        m_saved.reset();
    };
    FileNameStep = [] { return ::GraphFileName; };
}

} // namespace qel
