#pragma once

#include <QImage>
#include <QString>

class QToolButton;

// Design-size glyphs of the speed and tool buttons: 48 x 24 pixels, the enabled picture
// on the left half and the disabled picture on the right half.
struct TGlyphScale {
    int ScaleClass;
    int Numerator;
    int Denominator;
};

// The rescale class for a screen's pixels per inch: up to 125 % of 96 stays, then 6/5, 3/2, 2.
TGlyphScale GlyphScaleFor(int pixelsPerInch);

// Draws the design glyph of a button from its symbol text and group colour.
QImage MakeDesignGlyph(const QString& symbol, unsigned int rgb);

// Stretches a design glyph by the scale.
QImage ScaleGlyph(const QImage& design, const TGlyphScale& scale);

// Gives a button the scaled glyph as its enabled and disabled icon; returns the scaled glyph.
QImage SetButtonGlyph(QToolButton* button, const QImage& design, const TGlyphScale& scale);
