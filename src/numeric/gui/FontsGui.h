#pragma once

#include "numeric/ColorsAndFonts.h"

#include <QColor>
#include <QString>

// True when the font passes the test of the mode: "N" digits "0" .. "9" all of one width above 1
// pixel, "L" "I" as wide as "W"; any other mode False. Measured at the default size.
bool IsFixedPitchFont(const QString& fontName, const QString& mode);

// For one of the 21 indexed system colours whose current RGB differs from storedRgb: stores the
// current RGB and answers True. Any other colour: False, nothing changes.
bool RefreshSystemColor(TColor& storedRgb, TColor& color);

namespace qel {

// The current RGB ($00BBGGRR) of a colour: system colours from the application palette, RGB
// colours as they are.
TColor ColorToRGB(TColor color);

// The QColor of a colour value, and back (alpha ignored).
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

} // namespace qel
