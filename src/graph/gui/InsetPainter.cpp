// The two plots of the inset graph over the precision-profile painter.

#include "graph/GraphHost.h"
#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"

#include <QPainter>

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
        Exchange();
        SetGraphWindowHost(nullptr);
    }
    ~InsetBookkeeping()
    {
        Exchange();
        SetGraphWindowHost(FHost);
        AnyDataShown = FAnyDataShown;
        LargestDataSize = FLargest;
        SmallestDataSize = FSmallest;
    }
    InsetBookkeeping(const InsetBookkeeping&) = delete;
    InsetBookkeeping& operator=(const InsetBookkeeping&) = delete;

private:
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
    if (screen)
        InsetHatchSpacing = ScreenHatchSpacing(BaseBandLevels);
}

} // namespace qel
