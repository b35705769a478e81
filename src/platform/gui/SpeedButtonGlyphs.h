#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <span>

// Design-size glyphs of the main window's speed buttons: 48 x 24 pixels, the enabled picture
// on the left half and the disabled picture on the right half.
struct TGlyphScale {
    int ScaleClass;
    int Numerator;
    int Denominator;
};

// The rescale class for a screen's pixels per inch: up to 125 % of 96 stays, then 6/5, 3/2, 2.
TGlyphScale GlyphScaleFor(int pixelsPerInch);
// The same for the screen's size in per cent of 96 pixels per inch.
TGlyphScale GlyphScaleForPercent(int percent);

// One speed button's picture: the icon theme's picture when the theme has one, else the
// program's own drawing ":/glyphs/<Picture>.svg", which every button has.
struct TGlyphEntry {
    const char* Button;
    const char* ThemeName; // freedesktop icon name, or nullptr
    const char* Picture;
};

std::span<const TGlyphEntry> GlyphTable();
// The tool buttons of the smaller windows (histogram window, LoB input panel), by button name.
std::span<const TGlyphEntry> WindowGlyphTable();
// The entry of a button in either table, or nullptr.
const TGlyphEntry* FindGlyph(const QString& button);
// The resource path of an entry's own picture.
QString OwnPicturePath(const TGlyphEntry& entry);

// Where the desktop names no icon theme with the standard pictures, they come from "Adwaita".
void InstallIconThemeFallback();

// The glyph of a button at a scale: 48 x 24 times the scale's factor, the enabled picture drawn
// at the scaled size on the left half and its grey disabled copy on the right; null for a
// button without an entry.
QImage MakeGlyph(const QString& button, const TGlyphScale& scale, qreal devicePixelRatio = 1.0);
// The design-size glyph (scale 1/1).
QImage MakeDesignGlyph(const QString& button);

// The button's icon at a scale: both halves of its glyph, drawn for plain and doubled screens.
QIcon MakeGlyphIcon(const QString& button, const TGlyphScale& scale);
// The size of one half of a glyph at a scale.
QSize GlyphHalfSize(const TGlyphScale& scale);

class QToolButton;

// A small window's tool-button glyph that has no picture of its own: its symbol text in a rounded
// box of the group colour, with the grey disabled copy on the right half (48 x 24).
QImage MakeLetterGlyph(const QString& symbol, unsigned int rgb);
// Stretches a design glyph by the scale.
QImage ScaleGlyph(const QImage& design, const TGlyphScale& scale);
// Keeps the design glyphs (property "qelGlyph", 48 x 24) of the buttons in order; false when one
// has none.
bool StoreDesignGlyphs(const QList<QToolButton*>& buttons, QList<QImage>& images);
// Gives a button the scaled glyph as its enabled and disabled icon; returns the scaled glyph.
QImage SetButtonGlyph(QToolButton* button, const QImage& design, const TGlyphScale& scale);
