#pragma once

#include <QString>

// Axis set-up and plot frame of the graph window: which stored axes apply to the profile type in
// force, their value ranges and label forms, and the pixel layout of a graph of a given width.
// Results go to the window's unit variables of graph/GraphState.h.

namespace qel {

// The fonts of a graph as the layout measures them; TickExponent is the tick font at three
// quarters of its size, LabelDouble the label font at twice its size.
enum class GraphFont { Tick, TickExponent, Axis, Title, Label, LabelDouble };

// Text measures of the canvas a graph is laid out for (pixels).
class GraphTextMeasure {
public:
    virtual ~GraphTextMeasure() = default;
    virtual int TextWidth(GraphFont font, const QString& text) const = 0;
    // The font's line height (ascent + descent), whatever the text.
    virtual int TextHeight(GraphFont font, const QString& text) const = 0;
    // The line height less the character height the font was asked for.
    virtual int InternalLeading(GraphFont font) const = 0;
};

// The layout inputs of one drawing.
struct GraphCanvasSpec {
    int PPI = 96;
    int PScale = 100;
    int GWid = 0;
    int XOffset = 0;
    int YOffset = 0;
    bool Inset = false; // the inset plot of an inset graph: line widths 1.5 times
};

// Pixel lengths of the template at PPI: points Round(PPI x n / 72), quarter points PPI x w div 288.
int PointsToPixels(int points, int ppi);
int QuarterPointsToPixels(int quarterPoints, int ppi); // at least 1
// A template line width on the inset plot: 1.5 x (PPI x w div 288), rounded, at least 1.
int InsetLineWidth(int quarterPoints, int ppi);

// A tick value as the labels write it: FloatToStr when decimals is 0, else "%*.*f" trimmed.
QString GraphTickText(double value, int width, int decimals);

// True when the profile type in force has a linear X axis, or a logarithmic Y axis.
bool LinearXInForce();
bool LogYInForce();

// The axis sets of ProfileGraphType into XAxisLayout and YAxisLayout, their ranges and label
// forms, CVAllowed and the CV choices of the window; ReduceXRange on the way.
void AssignAxesParams();
// Drops low decades of the automatic log X axis where no CV curve can be seen.
void ReduceXRange();

// False when an axis in force cannot be laid out (interval or decade count outside 1..100, a linear
// step mantissa below 1): such a graph draws its background only.
bool AxesInForceUsable();

// The horizontal and vertical layout of DrawGraph for the axes in force (AssignAxesParams done):
// PlotLeft, PlotBottom, PlotWidth, PlotHeight, pads and spans, LabelMarginX/Y, AxisHitDepth. Returns
// the title band; false in ok when the plot has less than one pixel per interval.
int LayoutGraph(const GraphTextMeasure& measure, const GraphCanvasSpec& canvas, bool& ok);

// XScale, YScale, XLow and YLow of the laid-out plot.
void ComputeScales();

// Clears the power-of-ten flags, sets the axes up, lays the graph out at width GWid and returns
// the height the drawing needs.
int GetGraphHeight(const GraphTextMeasure& measure, int PPI, int PScale, int GWid);
// GetGraphHeight for one plot of an inset graph: line widths 1.5 times on the inset plot (Inset);
// the base plot (not Inset) also gets its scales.
int GetInsetGraphHeight(const GraphTextMeasure& measure, int PPI, int PScale, int GWid, bool Inset);

// Pixel offsets from the origin of X and Y values of the plot, and back.
double XToOffset(double x);
double YToOffset(double y);
double OffsetToX(double p);
double OffsetToY(double p);

// The window's drag labels hidden and shrunk, and its help hook.
void ResetLabels();
void HelpControls();

} // namespace qel
