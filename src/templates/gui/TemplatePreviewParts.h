#pragma once

#include "numeric/ColorsAndFonts.h"
#include "templates/gui/TemplatePreviewPainter.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainterPath;

// Pieces the preview painters share.

namespace qel {

// The four template fonts of one drawing and their measures on the target.
class PreviewFonts {
public:
    PreviewFonts(QPaintDevice* device, int PPI, int PScale);
    int Width(const QFont& f, const QString& text) const;
    int Height(const QFont& f) const;
    QFont Tick, Axis, Title, Label;

private:
    QPaintDevice* m_device = nullptr;
};

// The template's decimal sign for one drawing; the program's is restored and GTDecChar set on exit.
class PreviewSeparator {
public:
    PreviewSeparator();
    ~PreviewSeparator();
    PreviewSeparator(const PreviewSeparator&) = delete;
    PreviewSeparator& operator=(const PreviewSeparator&) = delete;

private:
    QChar m_saved;
};

QString AxisLabel(double v, int width, int decimals);
int LineWidth(int quarterPoints, int PPI);
QColor TemplateColour(TColor c);
// The colour, or GraphColor when the template is monochrome.
QColor ShownColour(TColor c);

int PreviewLeftMargin(const PreviewFonts& f, const QString& yTitle, const QString& widestTick, int PPI);
int PreviewExtraHeight(const PreviewFonts& f, int PPI);
// Room right of the plot: half the last X label; on the Bland-Altman preview (kind 7) also its
// line labels and their sample values.
int PreviewRightReserve(const PreviewFonts& f, int kind);

void FillPreviewBackground(QPainter& c, const PreviewArgs& a);
// The start of a drawing of a kind: its axes set, the background filled and the plot placed;
// returns the drawing's fonts.
PreviewFonts StartPreview(QPainter& c, const PreviewArgs& a, int kind);
void DrawPreviewTitle(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, const QString& title);
void DrawRotatedYTitle(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, const QString& text);
void DrawXTitle(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, int top, const QString& text);
// Axes, ticks and labels of a linear preview (kinds 4 to 7).
void DrawLinearAxes(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, bool yLabelAtOrigin);
int XTitleTop(const PreviewFonts& f, int PPI);

void DrawSymbol(QPainter& c, int style, int x, int y, int a);
void SetSymbolPen(QPainter& c, const QColor& colour, int style, int size, int PPI);
int SymbolHalfSize(int style, int size, int PPI);

// A line in reference style 0 dashed, 1 dotted, 2 solid; other styles draw nothing.
void DrawStyledLine(QPainter& c, int style, QPointF from, QPointF to, int penWidth, const QColor& colour);

// 45-degree hatching of the region across the box: rows y with y mod spacing equal to phase.
void HatchRegion(QPainter& c, const QPainterPath& region, const QRect& box, int spacing, int phase,
    bool rising, const QColor& colour);

// The layout of a preview of the kind in the graph box: PlotLeft, PlotBottom, PlotHeight, scales.
void PlacePreviewPlot(const PreviewFonts& f, const PreviewArgs& a, int kind);

} // namespace qel
