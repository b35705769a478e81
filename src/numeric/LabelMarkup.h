#pragma once

#include <QList>
#include <QString>

// Label markup: "@G" draws the next character in the Symbol font, "@S" as a subscript, "@U" as a
// superscript, "@@" a literal "@" (and cancels waiting codes); "@" with any other character drops
// both and cancels waiting codes.

// The count of characters of the label to read: trailing blanks, lone "@" and code letters after
// a lone "@" are not counted; 0 for an empty text, at least 1 otherwise.
int MarkupTextLength(const QString& text);

// True when the label, markup applied, draws at least one character that is not blank.
bool MarkupHasText(const QString& text);

// The label without leading and trailing blanks, or an empty text when it draws nothing.
QString ValidateLabelMarkup(const QString& text);

namespace qel {

enum class MarkupScript { Plain, Subscript, Superscript };

// One piece of a read label: a run of plain characters, or one coded character.
struct MarkupPiece {
    QString text;
    bool symbol = false;
    MarkupScript script = MarkupScript::Plain;
    bool operator==(const MarkupPiece&) const = default;
};

// The pieces of a label in drawing order (trimmed, counted and read by the markup rules).
QList<MarkupPiece> ReadMarkupLabel(const QString& label);

// The character that the Symbol font shows for a character code: Latin letters become Greek
// ("m" -> mu, "W" -> Omega), a few signs become mathematical signs, others stay.
QChar SymbolFontCharacter(QChar c);
QString SymbolFontText(const QString& text);

} // namespace qel
