#pragma once

#include "graph/GraphAxes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;
struct TGraphTemplate;

namespace qel {

// Where a graph drawing goes: the screen drawing of the graph window (a display pass, which also
// records the layout the window's mouse handling uses), a printer page, a bitmap or a metafile.
enum class GraphOutputKind { Screen, Printer, Bitmap, Metafile };

// One drawing. Canvas (Wid x Hgt) is the whole target; GraphBox (XOffset, YOffset, GWid, GHgt) the
// graph, GHgt from GraphHeightFor. PPI is Round(GWid / 7) for every caller; PScale scales the
// printer's fonts; ShadingOffset is the band hatch spacing of drawings that are not display passes.
struct GraphDrawArgs {
    QSize Canvas;
    QRect GraphBox;
    int PPI = 96;
    int PScale = 100;
    int ShadingOffset = 4;
    GraphOutputKind Kind = GraphOutputKind::Screen;
    bool PrintBlack = false; // printing without the background colour
    // A plot of an inset graph: 1 the base plot, 2 the inset plot (its own bookkeeping, line widths
    // 1.5 times, drawn over the base without a background); 0 a profile graph.
    int GOrder = 0;
    int InsetExt = 0; // pixels the base plot moves down for an inset rising above it
};

// The fonts of the working template for one drawing, by the painter's font rule, and their
// measures on the target device.
class QtGraphMeasure : public GraphTextMeasure {
public:
    QtGraphMeasure(QPaintDevice* device, int ppi, int pscale, bool printing);
    // The fonts of another template.
    QtGraphMeasure(QPaintDevice* device, int ppi, int pscale, bool printing, const TGraphTemplate& t);
    const QFont& Font(GraphFont font) const { return m_fonts[static_cast<std::size_t>(font)]; }
    int TextWidth(GraphFont font, const QString& text) const override;
    int TextHeight(GraphFont font, const QString& text) const override;
    int InternalLeading(GraphFont font) const override;

private:
    std::array<QFont, 6> m_fonts;
    std::vector<QFontMetrics> m_metrics;
    std::array<int, 6> m_charHeights {};
};

// GetGraphHeight for the device: the height a graph of width GWid needs.
int GraphHeightFor(QPaintDevice* device, int PPI, int PScale, int GWid, GraphOutputKind kind);

// Paints the graph of ProfileGraphType with the working template and the graph state.
void DrawGraph(QPainter& DrawCanvas, const GraphDrawArgs& args);

// Paints one plot of the inset graph (args.GOrder 1 or 2). The inset plot keeps its drawing
// statistics in the Inset... set and places no drag labels; a screen base plot records its label
// and table layout in the BaseLabel... and BaseTable... copies and its hatch spacing.
void DrawInset(QPainter& DrawCanvas, const GraphDrawArgs& args);

// The inset plot over the base plot just drawn: the larger template sizes for its pass, its box
// from the base plot's layout, the rest of args as given.
void DrawInsetPlot(QPainter& DrawCanvas, GraphDrawArgs args);

// The graph window's screen drawing of ProfileGraphType over the whole picture: the graph 94 % of
// its width, or of its height where it would be taller, centred. Sets GraphPPI.
void DrawScreenGraph(QImage& bitmap);

// The graph window's screen drawing of the inset graph over the whole picture: the base plot, then
// (after baseDrawn, where the window takes the base plot's layout) the inset plot inside it.
// Sets GraphPPI.
void DrawScreenInsetGraph(QImage& bitmap, const std::function<void()>& baseDrawn);

// The primitives DrawGraph uses, for the dialogs that highlight one curve: the sampled curve of
// CurrentFunction with the canvas's pen; its data (GOrder 2 thickens open symbols); the CV
// read-out lines and the reference and range lines with the canvas's pen.
void PlotVF(QPainter& DrawCanvas);
void PlotData(QPainter& DrawCanvas, int PPI, int GOrder);
void DrawCVMeanLines(QPainter& DrawCanvas);
void SolidRefLines(QPainter& DrawCanvas);
void DashedRefLines(QPainter& DrawCanvas);
void DottedRefLines(QPainter& DrawCanvas);

// The graph picture without read-out lines copied over the shown one, and the CV read-out drawn on it.
void UpdateCVMean(QImage& GraphImage, const QImage& CVMeanImage);

} // namespace qel
