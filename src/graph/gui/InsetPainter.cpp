// The two plots of the inset graph over the precision-profile painter.

#include "graph/GraphHost.h"
#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/NumberFormat.h"

#include <QPainter>

#include <memory>
#include <utility>

namespace qel {

namespace {

// The inset plot's statistics in the places the painter fills, for the length of one drawing;
// the base plot's, the largest and smallest symbol sizes and the window host are put back after.
class InsetBookkeeping {
public:
    InsetBookkeeping()
        : FHost(CurrentGraphWindowHost())
        , FAnyDataShown(AnyDataShown)
        , FLargest(LargestDataSize)
        , FSmallest(SmallestDataSize)
    {
        // The swap runs after the member initialisers have saved the shared values, and it lets
        // the painter write its usual Base... variables while the base plot's results wait in the
        // Inset... ones. With no window host set, the inset pass reports nothing to the window.
        Exchange();
        SetGraphWindowHost(nullptr);
    }
    ~InsetBookkeeping()
    {
        // The same swap undoes itself: the inset's fresh results move to the Inset... set and the
        // base plot's return. As a destructor it also runs when DrawGraph throws.
        Exchange();
        SetGraphWindowHost(FHost);
        AnyDataShown = FAnyDataShown;
        LargestDataSize = FLargest;
        SmallestDataSize = FSmallest;
    }
    InsetBookkeeping(const InsetBookkeeping&) = delete;
    InsetBookkeeping& operator=(const InsetBookkeeping&) = delete;

private:
    // A statistic that the painter fills for each plot needs its pair here, or the inset pass
    // overwrites the base plot's value.
    static void Exchange()
    {
        std::swap(BaseDrawn, InsetDrawn);
        std::swap(BaseHasData, InsetHasData);
        std::swap(BaseDataShown, InsetDataShown);
        std::swap(BaseBandLevel, InsetBandLevel);
        std::swap(BaseDrawnCount, InsetDrawnCount);
        std::swap(BaseDataCount, InsetDataCount);
        std::swap(BaseBandCount, InsetBandCount);
        std::swap(BaseBandLevels, InsetBandLevels);
    }
    GraphWindowHost* FHost;
    bool FAnyDataShown;
    int FLargest, FSmallest;
};

void KeepBaseLayout()
{
    BaseLabelPosX = LabelPosX;
    BaseLabelPosY = LabelPosY;
    BaseLabelXLow = LabelXLow;
    BaseLabelXHigh = LabelXHigh;
    BaseLabelYLow = LabelYLow;
    BaseLabelYHigh = LabelYHigh;
    BaseTablePosX = TablePosX;
    BaseTablePosY = TablePosY;
    BaseTableXLow = TableXLow;
    BaseTableXHigh = TableXHigh;
    BaseTableYLow = TableYLow;
    BaseTableYHigh = TableYHigh;
}

} // namespace

void DrawInset(QPainter& DrawCanvas, const GraphDrawArgs& args)
{
    const bool screen = args.Kind == GraphOutputKind::Screen;
    // Printer, bitmap and metafile passes leave the Base... layout copies and the hatch spacing as
    // the last screen drawing set them.
    if (args.GOrder != 2) {
        DrawGraph(DrawCanvas, args);
        if (screen) {
            KeepBaseLayout();
            BaseHatchSpacing = ScreenHatchSpacing(BaseBandLevels);
        }
        return;
    }
    InsetBookkeeping inset;
    DrawGraph(DrawCanvas, args);
    // BaseBandLevels still holds the inset's levels here, because the swap back happens only when
    // inset goes out of scope.
    if (screen)
        InsetHatchSpacing = ScreenHatchSpacing(BaseBandLevels);
}

void DrawInsetPlot(QPainter& DrawCanvas, GraphDrawArgs args)
{
    ProfileGraphType = InsetPlotType();
    // The larger sizes change the shared template, so both the normal and the throwing path must
    // restore them.
    UseLargerInsetSizes();
    try {
        // PlotLeft and PlotBottom must come from the base plot just drawn. With PlotBottom 500,
        // InsetBottomOffset 40 and InsetHeight 200, the top is 260 and the lower edge lies 40
        // above the plot's bottom.
        args.GraphBox = QRect(
            PlotLeft + InsetLeftOffset, PlotBottom - InsetBottomOffset - InsetHeight, InsetWidth, InsetHeight);
        args.PPI = static_cast<int>(::Round(InsetWidth / 7.0));
        args.InsetExt = 0;
        args.GOrder = 2;
        DrawInset(DrawCanvas, args);
    } catch (...) {
        RestoreTemplateSizes();
        throw;
    }
    RestoreTemplateSizes();
}

void DrawScreenInsetGraph(QImage& bitmap, const std::function<void()>& baseDrawn)
{
    const int Wid = bitmap.width(), Hgt = bitmap.height();
    const auto measure = [&bitmap](int ppi, int pscale) -> std::unique_ptr<GraphTextMeasure> {
        return std::make_unique<QtGraphMeasure>(&bitmap, ppi, pscale, false);
    };
    // Multiplying first keeps the integer division exact enough: a width of 800 gives 752, where
    // 94 / 100 alone would give 0.
    const InsetGraphLayout l = LayoutInsetGraph(measure, Wid * 94 / 100, Hgt * 94 / 100);
    GraphPPI = l.BasePPI;
    QPainter painter(&bitmap);
    GraphDrawArgs args;
    args.Canvas = QSize(Wid, Hgt);
    args.GraphBox = QRect((Wid - l.GWid) / 2, (Hgt - l.GHgt) / 2, l.GWid, l.GHgt);
    args.PPI = l.BasePPI;
    args.PScale = 0;
    args.ShadingOffset = 4;
    args.Kind = GraphOutputKind::Screen;
    args.GOrder = 1;
    args.InsetExt = l.InsetExt;
    ProfileGraphType = InsetBaseType();
    DrawInset(painter, args);
    // An empty std::function would throw if called, hence the test. The call must come before the
    // inset pass draws with the same layout variables.
    if (baseDrawn)
        baseDrawn();
    DrawInsetPlot(painter, args);
}

} // namespace qel
