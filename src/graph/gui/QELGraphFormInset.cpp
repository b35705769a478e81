// The inset graph on the screen: the two plots drawn into the graph image, the drag handles of
// the base plot and the label over the inset.

#include "graph/gui/QELGraphForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"

#include <QLabel>
#include <QPainter>

#include <memory>

namespace {

// The base plot's layout values between the base and the inset pass.
struct BasePlotLayout {
    // The same names as the program-wide layout variables, which the inset pass overwrites with
    // its own values.
    int PlotLeft, PlotBottom, PlotWidth, PlotHeight, XPad, XSpan, YPad;
    double XMin, XMax, YMin, YMax, XScale, YScale;
    static BasePlotLayout Keep()
    {
        // The values are matched by position, so this list must follow the order of the fields.
        // The leading :: reaches the globals, which the fields of the same names hide.
        return { ::PlotLeft, ::PlotBottom, ::PlotWidth, ::PlotHeight, ::XPad, ::XSpan, ::YPad, ::XMin, ::XMax,
            ::YMin, ::YMax, ::XScale, ::YScale };
    }
    void Restore() const
    {
        ::PlotLeft = PlotLeft;
        ::PlotBottom = PlotBottom;
        ::PlotWidth = PlotWidth;
        ::PlotHeight = PlotHeight;
        ::XPad = XPad;
        ::XSpan = XSpan;
        ::YPad = YPad;
        ::XMin = XMin;
        ::XMax = XMax;
        ::YMin = YMin;
        ::YMax = YMax;
        ::XScale = XScale;
        ::YScale = YScale;
    }
};

// The inset type's title flag cleared for one drawing; the base type in force afterwards.
class InsetTitleOff {
public:
    // FFlag is declared before FSaved and so is bound first; FSaved then reads the flag through it
    // before the body clears it.
    InsetTitleOff()
        : FFlag(qel::TypeTitleFlag(qel::InsetPlotType()))
        , FSaved(FFlag)
    {
        FFlag = false;
    }
    // Also runs when the drawing throws, so the title setting is not lost.
    ~InsetTitleOff()
    {
        FFlag = FSaved;
        ProfileGraphType = qel::InsetBaseType();
    }
    // A copy would put the flag and the type back a second time.
    InsetTitleOff(const InsetTitleOff&) = delete;
    InsetTitleOff& operator=(const InsetTitleOff&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

int Scaled(double v, double s)
{
    return static_cast<int>(::Round(v * s));
}

} // namespace

// Draws both plots into one bitmap, then places the inset's label and drag area from the base
// plot's layout.
void TQELGraph::DisplayInsetGraph()
{
    qel::FailurePoint("inset graph");
    DisplayPass = true;
    OutputFontScaling = false;
    GraphImage->AutoPopup = false;
    LStartDrag = LDrag = GStart = GStartDrag = GDrag = GStartSize = GSize = false;
    InsetTitleOff titleOff;
    // At least one pixel each way, since a zero size would give a null image and a division by
    // zero in the scales.
    const int Wid = std::max(1, GraphImage->width()), Hgt = std::max(1, GraphImage->height());
    QImage bitmap(Wid, Hgt, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    BasePlotLayout base {};
    try {
        // The callback runs between the two passes, while the globals still describe the base
        // plot. The scales are set before PlaceDragAreas.
        qel::DrawScreenInsetGraph(bitmap, [&] {
            base = BasePlotLayout::Keep();
            ImageScaleX = double(GraphImage->width()) / Wid;
            ImageScaleY = double(GraphImage->height()) / Hgt;
            PlaceDragAreas(qel::InsetBaseType());
        });
    } catch (...) {
        DisplayPass = false;
        throw;
    }
    ShowDrawing(bitmap);
    // The geometry below and the later mouse handling read these globals and need the base plot's
    // values.
    base.Restore();
    // The top of the inset: PlotBottom 500, offset 40 and height 180 give 280.
    const int T = PlotBottom - InsetBottomOffset - InsetHeight;
    GraphLabel->setGeometry(Scaled(PlotLeft + InsetLeftOffset, ImageScaleX), Scaled(T, ImageScaleY),
        Scaled(InsetWidth, ImageScaleX), Scaled(InsetHeight, ImageScaleY));
    // The top edge is the higher of 1.25 plot heights above the axis and the inset's own top, so
    // the area reaches at least up to the present inset.
    InsetDragRect
        = QRect(QPoint(Scaled(PlotLeft, ImageScaleX),
                    std::min(Scaled(PlotBottom - 1.25 * PlotHeight, ImageScaleY), Scaled(T, ImageScaleY))),
            QPoint(Scaled(PlotLeft + PlotWidth, ImageScaleX), Scaled(PlotBottom, ImageScaleY)));
    GraphLabel->setAttribute(Qt::WA_TranslucentBackground);
    GraphLabel->show();
    GraphLabel->raise();
    DisplayPass = false;
    FMain->UpdateDataTypeBitmap(GraphDataType);
}
