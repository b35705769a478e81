#include "settings/gui/BoldItalicFonts.h"

namespace qel {

TFontStyles BoldItalicOf(const QFont& font)
{
    TFontStyles s;
    if (font.bold())
        s |= fsBold;
    if (font.italic())
        s |= fsItalic;
    return s;
}

} // namespace qel
