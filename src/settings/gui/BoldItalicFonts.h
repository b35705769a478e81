#pragma once

#include "settings/SettingsFiles.h"

#include <QFont>

namespace qel {

// The bold and italic of a font as font styles (underline and strike-out are not kept).
TFontStyles BoldItalicOf(const QFont& font);

} // namespace qel
