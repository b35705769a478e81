#pragma once

#include "settings/AutomationSettings.h"
#include "settings/GraphTemplateText.h"

#include <QString>

// Texts that go into settings and template files may not hold control characters: U+007F
// separates the values of a stored list, so such a character would split the value and the
// loader would then discard the whole entry. The windows that take such texts check them before
// storing and show the message.

namespace qel {

// The position of the first character that cannot be stored (U+0000..U+001F, U+007F,
// U+0080..U+009F), or -1; allowTab admits the tab (a field separator of input files).
qsizetype FindUnstorableCharacter(const QString& text, bool allowTab = false);
bool IsStorableText(const QString& text, bool allowTab = false);

// The message for a text that cannot be stored, naming it by its caption ("The Y-axis label of
// variance plots"), or the empty text when it can be stored.
QString StoredTextMessage(const QString& text, const QString& caption, bool allowTab = false);

// The message for the first text of the record that cannot be stored, or the empty text.
QString CheckGraphTemplateTexts(const TGraphTemplate& graphTemplate);
QString CheckDataProtocolTexts(const TAutoDataProtocol& protocol);
QString CheckDataPointerTexts(const TAutoDataPointer& pointer);
// The refusal of a font family whose stored name (FontFamilyName: the family without its style
// words) a reader would reject: fewer than minimum or more than maximum characters, or a character
// that cannot be stored (maximum 0: no upper limit); the empty text when it can be stored.
QString StoredFontNameRefusal(const QString& family, int minimum, int maximum = 0);

// Names of templates, pointers and protocols ("template name", "data pointer name" ...).
QString CheckStoredName(const QString& name, const QString& caption);

} // namespace qel
