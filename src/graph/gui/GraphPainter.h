#pragma once

#include "graph/GraphAxes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

class QPainter;
class QPaintDevice;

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
};

// The fonts of the working template for one drawing, by the painter's font rule, and their
// measures on the target device.
class QtGraphMeasure : public GraphTextMeasure {
public:
    QtGraphMeasure(QPaintDevice* device, int ppi, int pscale, bool printing);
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

// The graph picture without read-out lines copied over the shown one, and the CV read-out drawn on it.
void UpdateCVMean(QImage& GraphImage, const QImage& CVMeanImage);

} // namespace qel
