#pragma once

#include "graph/GraphAxes.h"
#include "graph/GraphState.h"

#include <functional>
#include <memory>

// The inset graph (graph type 6): a base plot of profile type QPInset div 10 with an inset plot of
// type QPInset mod 10 inside it. Its sizes and placement in the base plot's data units, the
// bookkeeping of the inset plot, and the hatch spacings of the two plots in file and print output.

// Size of the inset graph and its offsets from PlotLeft and above PlotBottom of the base plot.
extern int InsetWidth, InsetHeight, InsetLeftOffset, InsetBottomOffset;
// Allowed range of the inset position and the position in force (base-plot data units).
extern double InsetXLeftLimit, InsetXRightLimit, InsetYBottomLimit, InsetYTopLimit, InsetX, InsetY;
// The inset plot's own drawing statistics (the base plot keeps BaseDrawn ... of GraphState.h).
extern qel::PerFunction<bool> InsetHasData, InsetDataShown;
extern qel::PerFunction<int> InsetBandLevel;
extern int InsetDrawnCount, InsetDataCount, InsetBandCount, InsetBandLevels;
extern int BaseHatchSpacing, InsetHatchSpacing;
// The base plot's label and table layout of the last screen drawing (the inset pass overwrites
// the shared ones).
extern qel::PerFunction<double> BaseLabelPosX, BaseLabelPosY, BaseLabelXLow, BaseLabelXHigh;
extern double BaseLabelYLow, BaseLabelYHigh;
extern qel::OneBasedArray<double, 2> BaseTablePosX, BaseTablePosY, BaseTableXLow, BaseTableXHigh,
    BaseTableYLow, BaseTableYHigh;

void ResetInsetLayoutState();

namespace qel {

inline int InsetBaseType()
{
    return QPInset / 10;
}
inline int InsetPlotType()
{
    return QPInset % 10;
}

// The code of a new inset graph: a CV base plot with an SD inset.
inline constexpr int DefaultInsetCode = 32;
// A stored inset code as the graph takes it: one the graph makes (base and inset types of
// 1..GraphProfileTypes, not the same) unchanged, any other the default.
int StoredInsetCode(int code);

// The template's tick, axis and label sizes replaced by the inset's where these are not smaller,
// and put back.
void UseLargerInsetSizes();
void RestoreTemplateSizes();

// The inset limits, position in force and pixel offsets from the base plot's layout and scales
// and InsetWidth, InsetHeight. Reads QPInsetX and QPInsetY, never writes them.
void GetInsetParams();

// Text measures at a resolution and font scale.
using InsetMeasureFactory = std::function<std::unique_ptr<GraphTextMeasure>(int PPI, int PScale)>;

// The laid-out inset graph: its width and height (InsetExt included), the base and inset
// resolutions and font scales, and InsetExt.
struct InsetGraphLayout {
    int GWid = 0, GHgt = 0, BasePPI = 0, InsetPPI = 0, BaseScale = 0, InsetScale = 0, InsetExt = 0;
};

// Lays the two plots out for a graph GWid wide; with MaxH above 0 a graph taller than that is
// narrowed once in proportion and laid out again. ProfileGraphType is left at the base type.
InsetGraphLayout LayoutInsetGraph(
    const InsetMeasureFactory& measure, int GWid, int MaxH, int BaseScale = 0, int InsetScale = 0);

// The inset plot's font scale on a printer of dx x dy pixels per inch for a printout of size
// percent: round(size x insetSize x dx / (dy x 100)), insetSize held to 45..65.
int InsetPrintFontScale(int size, int insetSize, int dx, int dy);

// Hatch spacings of the base and inset plots for a picture or a printout.
enum class InsetOutputMedium { Bitmap, MetafileOrPrinter };
void InsetHatchSpacings(InsetOutputMedium medium, bool standardize, int baseLevels, int insetLevels,
    int shadingOffset, int minShadingSpacing, int& baseSpacing, int& insetSpacing);

} // namespace qel
