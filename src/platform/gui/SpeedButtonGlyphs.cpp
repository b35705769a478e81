#include "platform/gui/SpeedButtonGlyphs.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

TGlyphScale GlyphScaleFor(int pixelsPerInch)
{
    const int p = pixelsPerInch * 100 / 96;
    if (p <= 125)
        return { 0, 1, 1 };
    if (p <= 149)
        return { 1, 6, 5 };
    if (p <= 199)
        return { 2, 3, 2 };
    return { 3, 2, 1 };
}

namespace {

void DrawHalf(QPainter& p, int left, const QString& symbol, const QColor& fill, const QColor& text)
{
    const QRectF box(left + 1.5, 1.5, 21, 21);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    p.fillPath(path, fill);
    p.setPen(QPen(fill.darker(140), 1));
    p.drawPath(path);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(symbol.size() > 2 ? 8 : (symbol.size() > 1 ? 10 : 13));
    p.setFont(font);
    p.setPen(text);
    p.drawText(box, Qt::AlignCenter, symbol);
}

} // namespace

QImage MakeDesignGlyph(const QString& symbol, unsigned int rgb)
{
    QImage image(48, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor colour = QColor::fromRgb(rgb);
    DrawHalf(p, 0, symbol, colour, Qt::white);
    DrawHalf(p, 24, symbol, QColor(200, 200, 200), QColor(130, 130, 130));
    return image;
}

QImage ScaleGlyph(const QImage& design, const TGlyphScale& scale)
{
    const int w = 48 * scale.Numerator / scale.Denominator;
    const int h = 24 * scale.Numerator / scale.Denominator;
    return design.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage SetButtonGlyph(QToolButton* button, const QImage& design, const TGlyphScale& scale)
{
    const QImage scaled = ScaleGlyph(design, scale);
    const int half = scaled.width() / 2;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(scaled.copy(0, 0, half, scaled.height())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(scaled.copy(half, 0, half, scaled.height())), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(half, scaled.height()));
    return scaled;
}
