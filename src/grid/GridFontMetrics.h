#pragma once

#include "settings/SettingsFiles.h"

#include <QFont>
#include <QString>

namespace qel {

// The font with exactly the given styles.
QFont FontWithStyles(const QFont& font, TFontStyles styles);

// Text measurement of the grid's canvas; the document measures through it so that it needs no
// widget and tests can use fixed metrics.
class GridFontMetrics {
public:
    virtual ~GridFontMetrics() = default;
    virtual int TextWidth(const QFont& font, const QString& text) const = 0;
    virtual int TextHeight(const QFont& font, const QString& text) const = 0;
};

// Metrics of the real fonts (QFontMetrics); needs a QGuiApplication.
class QtGridFontMetrics final : public GridFontMetrics {
public:
    int TextWidth(const QFont& font, const QString& text) const override;
    int TextHeight(const QFont& font, const QString& text) const override;
};

// Every character has the same width (wider when bold); every text the same height.
class FixedGridFontMetrics final : public GridFontMetrics {
public:
    FixedGridFontMetrics(int charWidth, int boldCharWidth, int height)
        : m_charWidth(charWidth)
        , m_boldCharWidth(boldCharWidth)
        , m_height(height)
    {
    }
    int TextWidth(const QFont& font, const QString& text) const override;
    int TextHeight(const QFont& font, const QString& text) const override;

private:
    int m_charWidth;
    int m_boldCharWidth;
    int m_height;
};

// The metrics a grid uses unless it is given others.
const GridFontMetrics& DefaultGridFontMetrics();

} // namespace qel
