#pragma once

#include "graphdialogs/gui/ProfileGraphOutput.h"

#include "graph/gui/GraphPainter.h"

#include <memory>

namespace qel {

// The kind of drawing a canvas takes: printer, metafile or (any other device) bitmap.
GraphOutputKind OutputKindOf(QPainter& canvas);

// The precision-profile painter over the graph state: what the graph window hands to the output
// routines of kind 14.
class PainterProfileGraphDrawing : public ProfileGraphDrawing {
public:
    void SetPassFlags(bool DisplayPass, bool OutputFontScaling) override;
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override;
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override;
    void SaveLayout() override;
    void RestoreLayout() override;
    QString GraphFileName() const override;

private:
    struct Layout;
    std::shared_ptr<Layout> m_saved;
};

} // namespace qel
