#pragma once

#include "graphdialogs/gui/PlotWindowFrame.h"

#include "graph/gui/GraphPainter.h"

#include <memory>

namespace qel {

// The kind of drawing a canvas takes: printer, metafile or (any other device) bitmap.
GraphOutputKind OutputKindOf(QPainter& canvas);

// The precision-profile painter over the graph state: what the graph window hands to the output
// routines of kind 14.
class PainterProfileGraphDrawing : public PlotDrawing {
public:
    PainterProfileGraphDrawing();
    PainterProfileGraphDrawing(const PainterProfileGraphDrawing&) = delete;
    PainterProfileGraphDrawing& operator=(const PainterProfileGraphDrawing&) = delete;

private:
    struct Layout;
    std::shared_ptr<Layout> m_saved;
};

} // namespace qel
