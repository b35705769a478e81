#pragma once

#include "numeric/LabelMarkup.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;
class QPaintDevice;

namespace qel {

// The four fonts of a label: the label font, the Symbol font at its size, and both at three
// quarters of the size.
struct MarkupFonts {
    QFont plain;
    QFont symbol;
    QFont small;
    QFont smallSymbol;
};

// reduced: every font at 97 % of its character height (rotated screen labels).
MarkupFonts MakeMarkupFonts(const QFont& font, const QPaintDevice* device, bool reduced = false);

// Pixel measures of the fonts: H and L (text height and internal leading of the label font), Hs
// (Symbol font), h and l (small label font), hs and ls (small Symbol font).
struct MarkupMeasures {
    int H = 0, L = 0, Hs = 0, h = 0, l = 0, hs = 0, ls = 0;
};

// One piece as drawn: its font and text, its cell top relative to the line top, its position
// along the line from the start and its width.
struct PlacedMarkupPiece {
    MarkupPiece piece;
    QString drawnText;
    QFont font;
    int cellOffset = 0;
    int advance = 0;
    int width = 0;
};

struct MarkupLayout {
    MarkupMeasures measures;
    QList<PlacedMarkupPiece> pieces;
    int totalWidth = 0;
};

MarkupLayout LayoutMarkupLabel(const MarkupFonts& fonts, const QString& label, QPaintDevice* device);

// First piece position of a label of totalWidth centred with 5 pixels margin in a box.
int CentredMarkupStart(int boxLeft, int boxWidth, int totalWidth);

} // namespace qel

// The label rendered in the font and its colour on the background: the image (width x + 5 or,
// when nothing is drawn, five heights), the drawn width (0 when nothing is drawn) and height.
QImage MeasureMarkupLabel(const QFont& font, const QColor& fontColor, const QColor& background,
    const QString& label, int& width, int& height);

// The preview pop-ups' picture of a label: Arial 20 point, black on light yellow (five heights
// wide when nothing is drawn).
QImage PreviewMarkupLabel(const QString& label);

// Draws the label centred in the box with its line top at lineTop, over the painter's brush. The
// painter's clip becomes the box from lineTop - H/2 to lineTop + 3H and stays so; the painter
// keeps the label font.
void DrawMarkupLabel(QPainter& canvas, const QFont& font, const QColor& fontColor, const QString& label,
    int boxLeft, int boxWidth, int lineTop);

// As DrawMarkupLabel, rotated to read upwards, centred along the box that ends at boxBottom, the
// text cells starting at columnX; on the screen (printing False) the fonts are 97 % high. The clip
// becomes x 0 .. columnX + 3H, y boxBottom - boxLength .. boxBottom.
void DrawVerticalMarkupLabel(QPainter& canvas, const QFont& font, const QColor& fontColor,
    const QString& label, int boxBottom, int boxLength, int columnX, bool printing);
