/*
 * Turns a symbol's computed outline into painter calls. A rectangle is reduced to a size and a
 * centre, these and the style to a shape, and one function draws it between save and restore, so
 * the caller's pen, brush and hints survive.
 */
#include "numeric/gui/SymbolDraw.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <algorithm>

namespace qel {

void DrawSymbolShape(QPainter& painter, const SymbolShape& shape, const QColor& colour, int PenWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour);
    pen.setWidth(std::max(1, PenWidth));
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(shape.Filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    // An outline drawn with a one pixel pen is one pixel wider than the size passed: Left 10 and
    // Right 17 give 6, which covers 10 to 16.
    const int w = shape.Right - shape.Left - 1;
    const int h = shape.Bottom - shape.Top - 1;
    switch (shape.Kind) {
    case SymbolKind::Rectangle:
        painter.drawRect(shape.Left, shape.Top, w, h);
        break;
    case SymbolKind::Ellipse:
        painter.drawEllipse(shape.Left, shape.Top, w, h);
        break;
    case SymbolKind::Polygon:
        if (!shape.Points.empty())
            painter.drawPolygon(shape.Points.data(), static_cast<int>(shape.Points.size()));
        break;
    }
    painter.restore();
}

void DrawDataSymbol(QPainter& painter, int style, int width, int height, int x, int y, const QColor& colour)
{
    DrawSymbolShape(painter, DataSymbolShape(style, SymbolSizesForArea(width, height), x, y), colour);
}

void DrawDataSymbolIn(QPainter& painter, int style, const QRect& area, const QColor& colour)
{
    // A width of 7 from 10 gives the centre 13.
    DrawDataSymbol(painter, style, area.width(), area.height(), area.left() + area.width() / 2,
        area.top() + area.height() / 2, colour);
}

} // namespace qel
