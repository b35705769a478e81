#pragma once

#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <functional>

namespace qel {

// What the histogram, blank histogram and LoB painters start from: the canvas, the template in
// force, its measure and the canvas size.
class TemplateCanvasPainter {
protected:
    TemplateCanvasPainter(QPainter& canvas, int wid, int hgt, int ppi, int pscale, bool printing)
        : p(canvas)
        , T(WorkingTemplate)
        , m(canvas.device(), ppi, pscale, printing)
        , Wid(wid)
        , Hgt(hgt)
        , PPI(ppi)
    {
    }
    static QColor C(TColor c) { return ToQColor(c); }
    // The template's background brush, graph pen and tick font, transparent text background.
    void ResetCanvas();
    // A clip of the whole canvas: switching clipping off would let a later complex clip region go unheeded.
    void WholeClip() { p.setClipRect(QRect(0, 0, Wid, Hgt)); }
    // The background: the whole canvas on screen, the graph's rectangle when printed with one.
    void FillBackground(bool Printing, bool NoBackground, const QRect& Graph);
    // The title centred across the graph's top in the title font and colour; Measured gives the height.
    void DrawTitle(const QString& Text, const QString& Measured, int GWid, int XOffset, int YOffset);
    // The Y axis title turned upright, centred along the axis of Length ending at Bottom, at XOffset;
    // the screen shrinks its font to 97 %.
    void DrawYTitle(const QString& Text, bool Printing, int XOffset, int Bottom, int Length);

    QPainter& p;
    const TGraphTemplate& T;
    QtGraphMeasure m;
    int Wid, Hgt, PPI;
};

// The graph height a drawing GWid wide at PPI needs on a canvas.
using GraphHeightOn = std::function<int(QPainter& Canvas, int PPI, int PScale, int GWid)>;
// One whole drawing on a canvas of Wid x Hgt.
using GraphDrawOn = std::function<void(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI,
    int PScale, int XOffset, int YOffset, int ShadingOffset)>;

// One page of the graph under its identification heading (Header of the time stamp) on the printer.
void PrintGraphPage(const QString& Job, const PlotPrintChoices& Choices, int ShadingOffset,
    const GraphHeightOn& Height, const std::function<QString(const QString&)>& Header,
    const GraphDrawOn& Draw);

} // namespace qel
