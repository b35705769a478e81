/*
 * Draws an inset graph, a base plot with a second plot set into it, for bitmaps, metafiles and the
 * printer. Each output routine first stores the hatch spacings, and for printing the font scale,
 * in the drawing object, then hands it to the general routine for that medium. GetGraphHeight and
 * DrawGraph work from these stored values and share one layout helper, so the height and the
 * picture agree. RegisterInsetGraphOutput ties the routines to graph kind 15.
 */
#include "graphdialogs/gui/InsetGraphOutput.h"

#include "datafiles/FileState.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "platform/gui/EmfPaintDevice.h"
#include "summaries/gui/QELPrinting.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>

#include <memory>

namespace qel {

namespace {

// The inset type's title flag cleared for one output; the base type in force afterwards.
class TitleOff {
public:
    // Works by scope: the flag is cleared here and put back by the destructor, on early exits too.
    // The reference is bound once, so the same flag is restored even if the plot type changes in
    // between.
    TitleOff()
        : FFlag(TypeTitleFlag(InsetPlotType()))
        , FSaved(FFlag)
    {
        FFlag = false;
    }
    ~TitleOff()
    {
        FFlag = FSaved;
        ProfileGraphType = InsetBaseType();
    }
    // A copy would restore the flag a second time, possibly after a later change.
    TitleOff(const TitleOff&) = delete;
    TitleOff& operator=(const TitleOff&) = delete;

private:
    // FFlag must stay declared before FSaved: members are initialized in this order, and FSaved is
    // read through FFlag.
    bool& FFlag;
    bool FSaved;
};

// The inset's font scale: that of the printout being drawn, else its share of the base plot's.
int InsetFontScale(int PScale, int printScale)
{
    if (PScale <= 0)
        return 0;
    // A printScale of 0 or more comes from PrintInsetGraph and wins. The usual -1 leads to the
    // share worked out with equal resolutions, 1 and 1.
    return printScale >= 0 ? printScale : InsetPrintFontScale(PScale, QPInsetSize, 1, 1);
}

InsetGraphLayout LayOut(QPainter& canvas, int GWid, int PScale, int printScale)
{
    const bool printing = OutputKindOf(canvas) == GraphOutputKind::Printer;
    QPaintDevice* device = canvas.device();
    // A factory, not a single measure, because the resolution and scale are arguments supplied by
    // the layout.
    const auto measure = [device, printing](int ppi, int pscale) -> std::unique_ptr<GraphTextMeasure> {
        return std::make_unique<QtGraphMeasure>(device, ppi, pscale, printing);
    };
    return LayoutInsetGraph(measure, GWid, 0, PScale, InsetFontScale(PScale, printScale));
}

bool Standardized()
{
    // Without the output dialog, output counts as not standardized.
    return QELGraphOutput && QELGraphOutput->StdCheckBox->isChecked();
}

void SetSpacings(InsetGraphDrawing& drawing, InsetOutputMedium medium, int ShadingOffset)
{
    InsetHatchSpacings(medium, Standardized(), BaseBandLevels, InsetBandLevels, ShadingOffset,
        MinShadingSpacing, drawing.BaseSpacing, drawing.InsetSpacing);
}

} // namespace

int InsetGraphDrawing::GetGraphHeight(QPainter& canvas, int, int PScale, int GWid)
{
    // The title is off here as in DrawGraph; otherwise the two layouts could differ. The guard
    // lasts until the height has been computed.
    TitleOff title;
    return LayOut(canvas, GWid, PScale, PrintInsetScale).GHgt;
}

void InsetGraphDrawing::DrawGraph(
    QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int, int PScale, int XOffset, int YOffset, int)
{
    TitleOff title;
    const InsetGraphLayout l = LayOut(canvas, GWid, PScale, PrintInsetScale);
    GraphDrawArgs args;
    args.Canvas = QSize(Wid, Hgt);
    args.GraphBox = QRect(XOffset, YOffset, GWid, GHgt);
    args.PPI = l.BasePPI;
    args.PScale = PScale;
    // The base plot's own spacing is used in place of the ShadingOffset parameter, which this
    // override ignores.
    args.ShadingOffset = BaseSpacing;
    args.Kind = OutputKindOf(canvas);
    args.PrintBlack = args.Kind == GraphOutputKind::Printer && QELGraphOutput
        && QELGraphOutput->PrnBWCheckBox->isChecked();
    args.GOrder = 1;
    args.InsetExt = l.InsetExt;
    // The base type has to be in force before the first of the two drawing calls.
    ProfileGraphType = InsetBaseType();
    DrawInset(canvas, args);
    // The second plot reuses the same arguments, with only the font scale and hatch spacing
    // changed to the inset's.
    args.PScale = l.InsetScale;
    args.ShadingOffset = InsetSpacing;
    DrawInsetPlot(canvas, args);
}

void CustomInsetBitmap(InsetGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam)
{
    SetSpacings(drawing, InsetOutputMedium::Bitmap, ShadingOffset);
    CustomBitmap(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void CustomInsetEMF(InsetGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam)
{
    SetSpacings(drawing, InsetOutputMedium::MetafileOrPrinter, ShadingOffset);
    CustomEMF(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void PrintInsetGraph(InsetGraphDrawing& drawing, int ShadingOffset)
{
    SetSpacings(drawing, InsetOutputMedium::MetafileOrPrinter, ShadingOffset);
    // This has to follow SetSpacings, which fills in the two values adjusted here for the
    // printer's resolution.
    if (Standardized()) {
        QPrinter& printer = PrinterRef();
        drawing.BaseSpacing
            = StandardizedShading(drawing.BaseSpacing, printer.logicalDpiX(), printer.logicalDpiY());
        drawing.InsetSpacing
            = StandardizedShading(drawing.InsetSpacing, printer.logicalDpiX(), printer.logicalDpiY());
    }
    QPrinter& printer = PrinterRef();
    const int size = QELGraphOutput ? QELGraphOutput->PrSizeSpinEdit->GetValue() : 100;
    // Sets the scale back to -1 on every way out, also when PrintGraph throws. A left-over value
    // would make a later bitmap or metafile use the printer's font scale.
    struct ScaleOff {
        InsetGraphDrawing& d;
        ~ScaleOff() { d.PrintInsetScale = -1; }
    } off { drawing };
    drawing.PrintInsetScale
        = InsetPrintFontScale(size, QPInsetSize, printer.logicalDpiX(), printer.logicalDpiY());
    PrintGraph(drawing, ShadingOffset);
}

void RegisterInsetGraphOutput(InsetGraphDrawing& drawing)
{
    // The lambdas share one drawing, so the spacings left by one output are replaced at the start
    // of the next.
    GraphOutputRoutines routines;
    routines.Print = [&drawing](int ShadingOffset) { PrintInsetGraph(drawing, ShadingOffset); };
    routines.Bitmap
        = [&drawing](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomInsetBitmap(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.Metafile
        = [&drawing](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomInsetEMF(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.GraphFileName = [&drawing] { return drawing.GraphFileName(); };
    RegisterGraphOutput(15, std::move(routines));
}

} // namespace qel
