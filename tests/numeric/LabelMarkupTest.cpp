/*
 * Checks the reading of label markup, where "@" and a letter change how the next character is
 * drawn and "@@" stands for the sign itself. The reader turns a label into runs of plain text and
 * single coded characters; the other functions measure a label without its idle ending, reject
 * labels that draw nothing, and map letters to Greek ones.
 */
#include "numeric/LabelMarkup.h"

#include <gtest/gtest.h>

namespace {

using qel::MarkupPiece;
using qel::MarkupScript;

MarkupPiece Plain(const char* text)
{
    return { QString::fromUtf8(text), false, MarkupScript::Plain };
}

// A coded piece holds one character, since a code applies to the next drawn character and then
// lapses.
MarkupPiece Coded(char c, bool symbol, MarkupScript script)
{
    return { QString(QLatin1Char(c)), symbol, script };
}

// Blanks and codes at the end do not count, so "abc @G" has length 3. In "a@@G" the G is ordinary
// text after a literal sign and all 4 count. A label that is nothing but a code keeps its length.
TEST(LabelMarkup, MarkupTextLength)
{
    const struct {
        const char* text;
        int length;
    } cases[] = {
        { "abc @G", 3 },
        { "a@@", 3 },
        { "a@@G", 4 },
        { "@G", 2 },
        { "@", 1 },
        { "", 0 },
        { "   ", 1 },
        { "ab@S", 2 },
        { "CV@U2", 5 },
        { "x  ", 1 },
        { "a@", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkupTextLength(QString::fromLatin1(c.text)), c.length) << c.text;
}

TEST(LabelMarkup, ReadingRules)
{
    // Despite its name this is the plain script: Greek is marked by the symbol flag, which can be
    // combined with either script.
    const auto G = MarkupScript::Plain;
    const auto S = MarkupScript::Subscript;
    const auto U = MarkupScript::Superscript;
    const struct {
        const char* label;
        QList<MarkupPiece> pieces;
    } cases[] = {
        { "mg@@L", { Plain("mg@L") } },
        { "@Gm", { Coded('m', true, G) } },
        { "CV@U2", { Plain("CV"), Coded('2', false, U) } },
        { "x@S1@S2", { Plain("x"), Coded('1', false, S), Coded('2', false, S) } },
        { "@G@Ua", { Coded('a', true, U) } },
        { "@S@Ua", { Coded('a', false, S) } }, // the later U is ignored
        { "@U@S@Ga", { Coded('a', true, U) } },
        { "@G@Xa", { Plain("a") } }, // another letter cancels G
        { "@Xa", { Plain("a") } },
        { "@G b", { Plain("b") } }, // the space after a code is dropped
        { "@G@@b", { Plain("@b") } }, // "@@" cancels waiting codes
        { "  SD (mg/L)  ", { Plain("SD (mg/L)") } },
        { "@X  b c", { Plain("b c") } }, // spaces before the first drawn character
        { "a@Gb c@Sd", { Plain("a"), Coded('b', true, G), Plain(" c"), Coded('d', false, S) } },
        { "@G@S", {} },
        { "  @U ", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(qel::ReadMarkupLabel(QString::fromLatin1(c.label)), c.pieces);
    }
}

TEST(LabelMarkup, ValidationKeepsOnlyLabelsThatDrawText)
{
    EXPECT_EQ(ValidateLabelMarkup(QStringLiteral("  CV@U2  ")), QStringLiteral("CV@U2"));
    EXPECT_EQ(ValidateLabelMarkup(QStringLiteral("@G@S")), QString());
    EXPECT_EQ(ValidateLabelMarkup(QStringLiteral("  @U ")), QString());
    EXPECT_EQ(ValidateLabelMarkup(QStringLiteral("@X@Y")), QString());
    // Kept, because the pair draws one "@".
    EXPECT_EQ(ValidateLabelMarkup(QStringLiteral("@@")), QStringLiteral("@@"));
    EXPECT_TRUE(MarkupHasText(QStringLiteral("@Gm")));
    // Tabs and control characters do not count as text.
    EXPECT_FALSE(MarkupHasText(QString::fromUtf8("\t@S \x01")));
}

// Greek letters come from changing the character itself, so they need no special font; characters
// such as digits pass through unchanged.
TEST(LabelMarkup, SymbolFontShowsGreekLetters)
{
    EXPECT_EQ(qel::SymbolFontCharacter(QLatin1Char('m')), QChar(0x03BC));
    EXPECT_EQ(qel::SymbolFontCharacter(QLatin1Char('s')), QChar(0x03C3));
    EXPECT_EQ(qel::SymbolFontCharacter(QLatin1Char('D')), QChar(0x0394));
    EXPECT_EQ(qel::SymbolFontCharacter(QLatin1Char('W')), QChar(0x03A9));
    EXPECT_EQ(qel::SymbolFontCharacter(QLatin1Char('2')), QLatin1Char('2'));
    EXPECT_EQ(qel::SymbolFontText(QStringLiteral("ab")), QString::fromUtf8("αβ"));
}

} // namespace
