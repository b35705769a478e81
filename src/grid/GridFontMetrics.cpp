/*
 * Measures grid text either with the real fonts through QFontMetrics or with fixed character
 * sizes, behind one interface, so that layout code need not know which is in use.
 */
#include "grid/GridFontMetrics.h"

#include <QFontMetrics>

namespace qel {

QFont FontWithStyles(const QFont& font, TFontStyles styles)
{
    QFont result(font);
    result.setBold(styles.testFlag(fsBold));
    result.setItalic(styles.testFlag(fsItalic));
    result.setUnderline(styles.testFlag(fsUnderline));
    result.setStrikeOut(styles.testFlag(fsStrikeOut));
    return result;
}

int QtGridFontMetrics::TextWidth(const QFont& font, const QString& text) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int QtGridFontMetrics::TextHeight(const QFont& font, const QString& /*text*/) const
{
    return QFontMetrics(font).height();
}

int FixedGridFontMetrics::TextWidth(const QFont& font, const QString& text) const
{
    // Counts QChar units, so a character outside the basic plane counts twice.
    return static_cast<int>(text.size()) * (font.bold() ? m_boldCharWidth : m_charWidth);
}

int FixedGridFontMetrics::TextHeight(const QFont& /*font*/, const QString& /*text*/) const
{
    return m_height;
}

const GridFontMetrics& DefaultGridFontMetrics()
{
    // Built on the first call and shared afterwards; the reference stays valid until static
    // destruction.
    static const QtGridFontMetrics metrics;
    return metrics;
}

} // namespace qel
