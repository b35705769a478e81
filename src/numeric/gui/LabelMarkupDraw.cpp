/*
 * Lays out and paints one-line labels with superscripts, subscripts and symbol pieces,
 * horizontally or turned to read upwards. MakeMarkupFonts derives four fonts, LayoutMarkupLabel
 * measures the pieces with them and gives each an advance and an offset, and DrawPieces paints the
 * result. Layout and painting must use devices of the same resolution, because widths and heights
 * are taken from device metrics. The label painters change the pen, clip and composition mode of
 * the canvas and leave them so; only the font is set again at the end.
 */
#include "numeric/gui/LabelMarkupDraw.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int LogicalDpi(const QPaintDevice* device)
{
    return device != nullptr ? device->logicalDpiY() : 96;
}

// Character height (em) in pixels.
int EmPixels(const QFont& font, const QPaintDevice* device)
{
    // A QFont sized in points reports a pixel size of -1 and is converted below: 12 points at 96
    // dpi are 16 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return static_cast<int>(std::lround(font.pointSizeF() * LogicalDpi(device) / 72.0));
}

QFont SmallCopy(const QFont& font)
{
    // Three quarters of the size, kept in the font's own unit and cut to an integer: 10 pixels
    // become 7. The lower limit of 1 is needed because Qt rejects sizes of zero or less.
    QFont small = font;
    if (font.pixelSize() > 0)
        small.setPixelSize(std::max(3 * font.pixelSize() / 4, 1));
    else
        small.setPointSize(std::max(3 * font.pointSize() / 4, 1));
    return small;
}

// The coded letters are already turned into their Unicode Greek letters, so they are drawn in the
// label's own font. A font installed as "Symbol" here carries the old symbol encoding, has no
// Unicode Greek letters, and would draw them blank.
QFont SymbolCopy(const QFont& font)
{
    return font;
}

QFont Reduced(const QFont& font, const QPaintDevice* device)
{
    QFont reduced = font;
    // The result is sized in pixels even when the font came in points: 16 pixels become 15.
    reduced.setPixelSize(std::max(EmPixels(font, device) * 97 / 100, 1));
    return reduced;
}

struct Heights {
    int height;
    int leading;
};

Heights Measure(const QFont& font, QPaintDevice* device)
{
    const QFontMetrics metrics(font, device);
    const int height = metrics.height();
    // Leading here is the part of the line height beyond the em: height 19 with an em of 16 gives
    // 3. It is not the value QFontMetrics::leading returns.
    return { height, std::max(height - EmPixels(font, device), 0) };
}

void DrawPieces(
    QPainter& canvas, const qel::MarkupLayout& layout, int start, int lineTop, bool vertical, bool fillCells)
{
    const QBrush brush = canvas.brush();
    for (const qel::PlacedMarkupPiece& placed : layout.pieces) {
        // Set before save, so restore does not undo it and the last piece's font stays on the
        // painter. The callers that draw on a foreign canvas therefore set their font again.
        canvas.setFont(placed.font);
        const QFontMetrics metrics(placed.font, canvas.device());
        canvas.save();
        if (vertical) {
            // Vertical text runs upwards: start is a y coordinate that shrinks with the advance,
            // and lineTop is the x coordinate of the line. After the rotation the fill and the
            // text use the same local coordinates as in the horizontal case.
            canvas.translate(lineTop + placed.cellOffset, start - placed.advance);
            canvas.rotate(-90);
        } else {
            canvas.translate(start + placed.advance, lineTop + placed.cellOffset);
        }
        // Each cell is filled just before its text, so the fill must stay ahead of drawText or it
        // would cover the letters.
        if (fillCells && brush.style() != Qt::NoBrush)
            canvas.fillRect(QRect(0, 0, placed.width, metrics.height()), brush);
        canvas.drawText(QPoint(0, metrics.ascent()), placed.drawnText);
        canvas.restore();
    }
}

} // namespace

namespace qel {

MarkupFonts MakeMarkupFonts(const QFont& font, const QPaintDevice* device, bool reduced)
{
    MarkupFonts fonts { font, SymbolCopy(font), SmallCopy(font), SymbolCopy(SmallCopy(font)) };
    if (reduced) {
        // The small fonts were derived from the full size, so the reduction applies once to each:
        // 16 pixels give 15 for plain and 12 * 97 / 100 = 11 for small.
        fonts.plain = Reduced(fonts.plain, device);
        fonts.symbol = Reduced(fonts.symbol, device);
        fonts.small = Reduced(fonts.small, device);
        fonts.smallSymbol = Reduced(fonts.smallSymbol, device);
    }
    return fonts;
}

MarkupLayout LayoutMarkupLabel(const MarkupFonts& fonts, const QString& label, QPaintDevice* device)
{
    MarkupLayout layout;
    MarkupMeasures& m = layout.measures;
    const Heights plain = Measure(fonts.plain, device);
    const Heights symbol = Measure(fonts.symbol, device);
    const Heights small = Measure(fonts.small, device);
    const Heights smallSymbol = Measure(fonts.smallSymbol, device);
    m = { plain.height, plain.leading, symbol.height, small.height, small.leading, smallSymbol.height,
        smallSymbol.leading };
    int advance = 0;
    for (const MarkupPiece& piece : ReadMarkupLabel(label)) {
        PlacedMarkupPiece placed;
        placed.piece = piece;
        placed.drawnText = piece.symbol ? SymbolFontText(piece.text) : piece.text;
        switch (piece.script) {
        case MarkupScript::Plain:
            placed.font = piece.symbol ? fonts.symbol : fonts.plain;
            // Lines up the bottom of a symbol cell with the bottom of the plain cell when their
            // heights differ.
            placed.cellOffset = piece.symbol ? m.H - m.Hs : 0;
            break;
        case MarkupScript::Superscript:
            placed.font = piece.symbol ? fonts.smallSymbol : fonts.small;
            // Puts the bottom of the small cell halfway down the em part of the line. With m.H =
            // 19, m.L = 3 and m.h = 14 the offset is 3 + 8 - 14 = -3, so a superscript can begin
            // above the line top.
            placed.cellOffset = m.L + (m.H - m.L) * 5 / 10 - (piece.symbol ? m.hs : m.h);
            break;
        case MarkupScript::Subscript:
            placed.font = piece.symbol ? fonts.smallSymbol : fonts.small;
            // Starts the em part of the small cell six tenths of the em above the line bottom.
            // With m.H = 19, m.L = 3 and m.l = 2 the offset is 19 - 9 - 2 = 8.
            placed.cellOffset = m.H - (m.H - m.L) * 6 / 10 - (piece.symbol ? m.ls : m.l);
            break;
        }
        placed.advance = advance;
        // Measured on the text that is drawn, which for symbol pieces differs from the text in the
        // label.
        placed.width = QFontMetrics(placed.font, device).horizontalAdvance(placed.drawnText);
        advance += placed.width;
        layout.pieces.append(placed);
    }
    layout.totalWidth = advance;
    return layout;
}

int CentredMarkupStart(int boxLeft, int boxWidth, int totalWidth)
{
    // Reserves 5 pixels on each side: a box of 100 at 0 and a label of 50 give 20 + 5 = 25. A
    // label wider than the box gets a start left of it, and the clip in DrawMarkupLabel cuts off
    // the excess.
    return boxLeft + (boxWidth - (totalWidth + 10)) / 2 + 5;
}

} // namespace qel

QImage MeasureMarkupLabel(const QFont& font, const QColor& fontColor, const QColor& background,
    const QString& label, int& width, int& height)
{
    QImage metricsDevice(1, 1, QImage::Format_RGB32);
    const QString text = label.trimmed();
    const qel::MarkupLayout layout
        = qel::LayoutMarkupLabel(qel::MakeMarkupFonts(font, &metricsDevice), text, &metricsDevice);
    const int hb = std::max(layout.measures.H * 13 / 10, 1);
    height = hb;
    // Width 0 tells the caller that there is nothing to show, yet height is set and the returned
    // image is a blank one of usable size.
    if (layout.totalWidth == 0) {
        width = 0;
        QImage empty(5 * hb, hb, QImage::Format_RGB32);
        empty.fill(background);
        return empty;
    }
    const int count = MarkupTextLength(text);
    const int wWidth = QFontMetrics(font, &metricsDevice).horizontalAdvance(QLatin1Char('W'));
    QImage area(std::max(wWidth * count + 10, layout.totalWidth + 10), hb, QImage::Format_RGB32);
    area.fill(background);
    {
        // The inner block ends the painter before the area is copied. Starting at hb / 8 leaves
        // space above the line for superscripts.
        QPainter painter(&area);
        painter.setPen(fontColor);
        painter.setBrush(background);
        DrawPieces(painter, layout, 5, hb / 8, false, true);
    }
    width = layout.totalWidth + 10;
    return area.copy(0, 0, width, hb);
}

void DrawMarkupLabel(QPainter& canvas, const QFont& font, const QColor& fontColor, const QString& label,
    int boxLeft, int boxWidth, int lineTop)
{
    canvas.setPen(QPen(fontColor, 1, Qt::SolidLine));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const qel::MarkupLayout layout
        = qel::LayoutMarkupLabel(qel::MakeMarkupFonts(font, canvas.device()), label, canvas.device());
    const int h = layout.measures.H;
    const int top = lineTop - h / 2;
    // Replaces any clip the caller had. With h = 20 and lineTop = 100 it spans 90 to 160, which
    // leaves room for raised and lowered pieces.
    canvas.setClipRect(QRect(boxLeft, top, boxWidth, lineTop + 3 * h - top), Qt::ReplaceClip);
    DrawPieces(
        canvas, layout, qel::CentredMarkupStart(boxLeft, boxWidth, layout.totalWidth), lineTop, false, true);
    canvas.setFont(font);
}

void DrawVerticalMarkupLabel(QPainter& canvas, const QFont& font, const QColor& fontColor,
    const QString& label, int boxBottom, int boxLength, int columnX, bool printing)
{
    canvas.setPen(QPen(fontColor, 1, Qt::SolidLine));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // On screen the fonts are reduced by 3 %; when printing they keep their full size.
    const qel::MarkupLayout layout = qel::LayoutMarkupLabel(
        qel::MakeMarkupFonts(font, canvas.device(), !printing), label, canvas.device());
    const int h = layout.measures.H;
    canvas.setClipRect(QRect(0, boxBottom - boxLength, columnX + 3 * h, boxLength), Qt::ReplaceClip);
    // Mirrors CentredMarkupStart from the bottom up: boxBottom 300, length 200 and width 90 give
    // 300 - 50 - 5 = 245, and the text ends at 155, 55 pixels from either end of the box.
    const int start = boxBottom - (boxLength - (layout.totalWidth + 10)) / 2 - 5;
    DrawPieces(canvas, layout, start, columnX, true, true);
    canvas.setFont(font);
}

QImage PreviewMarkupLabel(const QString& label)
{
    QFont font(QStringLiteral("Arial"));
    // The preview uses this fixed font and size, so it shows the markup and not the label's final
    // look.
    font.setPointSize(20);
    int w = 0, h = 0;
    QImage picture = MeasureMarkupLabel(font, Qt::black, QColor(255, 255, 128), label, w, h);
    if (w == 0) {
        picture = QImage(5 * std::max(1, h), std::max(1, h), QImage::Format_RGB32);
        picture.fill(QColor(255, 255, 128));
    }
    return picture;
}
