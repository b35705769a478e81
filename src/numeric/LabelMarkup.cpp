/*
 * Turns a marked-up label into the pieces to draw and decides from those pieces whether anything
 * visible remains. ReadMarkupLabel trims the label, lets MarkupTextLength cut unfinished codes off
 * the end, and walks the rest once, holding waiting codes in local state. MarkupHasText joins the
 * resulting pieces and ValidateLabelMarkup relies on it, so checking and drawing follow the same
 * rules. The Symbol font mapping stands apart: a piece carries a symbol flag and the unmapped
 * character.
 */
#include "numeric/LabelMarkup.h"

#include <utility>

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

} // namespace

int MarkupTextLength(const QString& text)
{
    qsizetype count = text.size();
    const auto at = [&](qsizetype position) { return text[position - 1]; }; // 1-based
    // Each pass drops one character, so "a@G" loses "G" as a code letter, then "@" as a lone sign,
    // and ends at 1. In "x@@G" the sign before "G" is half of a literal "@@", so nothing is cut.
    // Stopping at 1 keeps at(count - 1) inside the text.
    while (count > 1) {
        const QChar last = at(count);
        const bool blank = last == QLatin1Char(' ');
        const bool loneAt = last == QLatin1Char('@') && at(count - 1) != QLatin1Char('@');
        const bool codeLetter = count >= 3 && last != QLatin1Char('@') && at(count - 1) == QLatin1Char('@')
            && at(count - 2) != QLatin1Char('@');
        if (!blank && !loneAt && !codeLetter)
            break;
        --count;
    }
    return static_cast<int>(count);
}

bool MarkupHasText(const QString& text)
{
    QString drawn;
    for (const qel::MarkupPiece& piece : qel::ReadMarkupLabel(text))
        drawn += piece.text;
    qsizetype first = 0;
    qsizetype last = drawn.size();
    while (first < last && IsBlankOrControl(drawn[first]))
        ++first;
    while (last > first && IsBlankOrControl(drawn[last - 1]))
        --last;
    return last > first;
}

QString ValidateLabelMarkup(const QString& text)
{
    return MarkupHasText(text) ? text.trimmed() : QString();
}

namespace qel {

QList<MarkupPiece> ReadMarkupLabel(const QString& label)
{
    const QString text = label.trimmed();
    const int count = text.isEmpty() ? 0 : MarkupTextLength(text);
    QList<MarkupPiece> pieces;
    QString run;
    bool atWaiting = false;
    bool symbol = false;
    MarkupScript script = MarkupScript::Plain;
    bool drawnAny = false;
    const auto flushRun = [&] {
        if (!run.isEmpty())
            pieces.append({ run, false, MarkupScript::Plain });
        run.clear();
    };
    // Codes cover one character: this runs after that character and on "@@" or an unknown code.
    const auto cancelCodes = [&] {
        symbol = false;
        script = MarkupScript::Plain;
    };
    for (int i = 0; i < count; ++i) {
        const QChar c = text[i];
        if (atWaiting) {
            atWaiting = false;
            if (c == QLatin1Char('@')) {
                cancelCodes();
                run += c;
                drawnAny = true;
            } else if (c == QLatin1Char('G')) {
                symbol = true;
            } else if (c == QLatin1Char('S') || c == QLatin1Char('U')) {
                // The first script code wins: "@S@U2" draws "2" as a subscript.
                if (script == MarkupScript::Plain)
                    script = c == QLatin1Char('S') ? MarkupScript::Subscript : MarkupScript::Superscript;
            } else {
                cancelCodes();
            }
        } else if (c == QLatin1Char('@')) {
            atWaiting = true;
        } else if (symbol || script != MarkupScript::Plain) {
            // A blank after a code uses the code up without being drawn.
            if (c != QLatin1Char(' ')) {
                // The plain run collected so far must go first, or the pieces would leave drawing
                // order.
                flushRun();
                pieces.append({ QString(c), symbol, script });
                drawnAny = true;
            }
            cancelCodes();
        } else if (c != QLatin1Char(' ') || drawnAny) {
            run += c;
            drawnAny = true;
        }
    }
    flushRun();
    return pieces;
}

QChar SymbolFontCharacter(QChar c)
{
    // Symbol font positions A..Z and a..z.
    static const char16_t upper[26] = { u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι', u'ϑ', u'Κ',
        u'Λ', u'Μ', u'Ν', u'Ο', u'Π', u'Θ', u'Ρ', u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ' };
    static const char16_t lower[26] = { u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι', u'ϕ', u'κ',
        u'λ', u'μ', u'ν', u'ο', u'π', u'θ', u'ρ', u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ' };
    const char16_t u = c.unicode();
    // The tables follow the Latin letters, not the Greek alphabet: 'C' is entry 2, Chi, and 'Q' is
    // entry 16, Theta.
    if (u >= u'A' && u <= u'Z')
        return QChar(upper[u - u'A']);
    if (u >= u'a' && u <= u'z')
        return QChar(lower[u - u'a']);
    static const std::pair<char16_t, char16_t> others[] = { { u'"', u'∀' }, { u'$', u'∃' }, { u'\'', u'∋' },
        { u'*', u'∗' }, { u'-', u'−' }, { u'@', u'≅' }, { u'\\', u'∴' }, { u'^', u'⊥' }, { u'~', u'∼' } };
    for (const auto& [from, to] : others)
        if (u == from)
            return QChar(to);
    return c;
}

QString SymbolFontText(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = SymbolFontCharacter(c);
    return result;
}

} // namespace qel
