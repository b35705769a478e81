#pragma once

#include "graphdialogs/gui/ProfileGraphPainterDrawing.h"

#include <QString>

namespace qel {

// The inset graph (graph kind 15) as the output routines draw it: both plots laid out for the
// graph width, the base plot and the inset plot each with its own hatch spacing.
class InsetGraphDrawing : public PainterProfileGraphDrawing {
public:
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override;
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override;
    int BaseSpacing = 4;
    int InsetSpacing = 4;
    // The inset's font scale while a printout is drawn (below 0 otherwise).
    int PrintInsetScale = -1;
};

// The output routines of kind 15; failures as those of kind 14.
void CustomInsetBitmap(InsetGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam);
void CustomInsetEMF(InsetGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam);
void PrintInsetGraph(InsetGraphDrawing& drawing, int ShadingOffset);

// Registers the three routines of kind 15 on a drawing that outlives the registration.
void RegisterInsetGraphOutput(InsetGraphDrawing& drawing);

} // namespace qel
