/*
 * Translates stored colour values into the colours of the running application and tests fonts by
 * measuring their characters. A system colour carries a number that selects a palette entry, so
 * its RGB can change with the palette; ColorToRGB resolves it, and ToQColor and RefreshSystemColor
 * rely on that. Functions that need the application check for its instance first.
 */
#include "numeric/gui/FontsGui.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

namespace {

struct PaletteRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that stands for each system colour number 0 .. 30.
PaletteRole SystemColorRole(int number)
{
    using P = QPalette;
    // The position in the table is the colour number, so inserting or moving an entry changes the
    // colours of those after it.
    static const PaletteRole roles[31] = {
        { P::Active, P::Button },
        { P::Active, P::Window },
        { P::Active, P::Highlight },
        { P::Inactive, P::Highlight },
        { P::Active, P::Window },
        { P::Active, P::Base },
        { P::Active, P::Dark },
        { P::Active, P::WindowText },
        { P::Active, P::Text },
        { P::Active, P::HighlightedText },
        { P::Active, P::Window },
        { P::Inactive, P::Window },
        { P::Active, P::Mid },
        { P::Active, P::Highlight },
        { P::Active, P::HighlightedText },
        { P::Active, P::Button },
        { P::Active, P::Dark },
        { P::Disabled, P::Text },
        { P::Active, P::ButtonText },
        { P::Inactive, P::HighlightedText },
        { P::Active, P::Light },
        { P::Active, P::Shadow },
        { P::Active, P::Midlight },
        { P::Active, P::ToolTipText },
        { P::Active, P::ToolTipBase },
        { P::Active, P::Window },
        { P::Active, P::Link },
        { P::Active, P::Highlight },
        { P::Inactive, P::Highlight },
        { P::Active, P::Highlight },
        { P::Active, P::Window },
    };
    // The caller passes a whole byte, up to 255, so numbers beyond the table do need this fallback
    // to the active Base colour.
    if (number < 0 || number > 30)
        return roles[5];
    return roles[number];
}

} // namespace

bool IsFixedPitchFont(const QString& fontName, const QString& mode)
{
    // Qt font metrics need a QGuiApplication; without one the answer is false.
    if (QGuiApplication::instance() == nullptr)
        return false;
    QFont font = QGuiApplication::font();
    font.setFamily(fontName);
    const QFontMetrics metrics(font);
    if (mode == QLatin1String("N")) {
        const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
        if (zero <= 1)
            return false;
        for (char digit = '1'; digit <= '9'; ++digit)
            if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
                return false;
        return true;
    }
    // Only a narrow and a wide letter are compared, which is enough to tell a proportional font.
    if (mode == QLatin1String("L"))
        return metrics.horizontalAdvance(QLatin1Char('I')) == metrics.horizontalAdvance(QLatin1Char('W'));
    return false;
}

bool RefreshSystemColor(TColor& storedRgb, TColor& color)
{
    const int index = ColorToIndex(color);
    if (index < 20 || index > 40)
        return false;
    // Both values are worked out before either reference is written, so an unchanged colour leaves
    // the caller's variables alone.
    const TColor system = SystemColorFromIndex(index);
    const TColor current = qel::ColorToRGB(system);
    if (current == storedRgb)
        return false;
    storedRgb = current;
    color = system;
    return true;
}

namespace qel {

TColor ColorToRGB(TColor color)
{
    if (!IsSystemColor(color))
        return color & 0xFFFFFF;
    const PaletteRole entry = SystemColorRole(color & 0xFF);
    // Without an application a default-constructed palette answers instead.
    const QPalette palette = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    return FromQColor(palette.color(entry.group, entry.role));
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color)
{
    return static_cast<TColor>(static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8)
        | (static_cast<quint32>(color.blue()) << 16));
}

} // namespace qel
