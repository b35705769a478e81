/*
 * Pins down how colour values, identifier texts and list indices map onto one another. Texts are
 * checked from colour to name and then back through IdentTextToColor, so the two directions must
 * agree. The index checks use 0 to 15 for the plain RGB table and 20 to 40 for system colours,
 * again in both directions, and add the fallbacks for values outside those ranges.
 */
#include "numeric/ColorsAndFonts.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorsAndFonts, IdentTexts)
{
    // A colour without an identifier of its own falls back to the text clWindow, so that text
    // alone does not prove the colour was clWindow.
    EXPECT_EQ(ColorToIdentText(0x123456), QStringLiteral("clWindow"));
    EXPECT_EQ(ColorToIdentText(0x808080), QStringLiteral("clGray"));
    EXPECT_EQ(ColorToIdentText(qel::ColorValue(0xFF00000F)), QStringLiteral("clBtnFace"));
    EXPECT_EQ(ColorToIdentText(0xC0DCC0), QStringLiteral("clMoneyGreen"));
    EXPECT_EQ(ColorToIdentText(qel::ColorValue(0x1FFFFFFF)), QStringLiteral("clNone"));
    EXPECT_EQ(ColorToIdentText(qel::ColorValue(0x20000000)), QStringLiteral("clDefault"));
    EXPECT_EQ(ColorToIdentText(qel::ColorValue(0xFF000019)), QStringLiteral("clWindow")); // unnamed

    // Every identifier reads back as the colour whose text it is.
    const char* idents[] = { "clBlack", "clAqua", "clSkyBlue", "clCream", "clMedGray", "clScrollBar",
        "clHotLight", "clMenuBar", "cl3DDkShadow", "cl3DLight", "clInfoBk", "clNone", "clDefault",
        "clWindowText", "clGradientInactiveCaption" };
    for (const char* ident : idents) {
        TColor color = 0;
        ASSERT_TRUE(qel::IdentTextToColor(QString::fromLatin1(ident), color)) << ident;
        EXPECT_EQ(ColorToIdentText(color), QString::fromLatin1(ident));
    }
    // The start value 7 shows that a failed lookup leaves the output untouched. The second name
    // fails only because of its case, as names are matched case-sensitively.
    TColor color = 7;
    EXPECT_FALSE(qel::IdentTextToColor(QStringLiteral("clWhatever"), color));
    EXPECT_FALSE(qel::IdentTextToColor(QStringLiteral("clwhite"), color));
    EXPECT_EQ(color, 7);
}

TEST(ColorsAndFonts, IndexMaps)
{
    const quint32 table[16] = { 0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
        0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF };
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ColorFromIndex(i), qel::ColorValue(table[i])) << i;
        EXPECT_EQ(ColorToIndex(qel::ColorValue(table[i])), i);
    }
    EXPECT_EQ(ColorFromIndex(-1), qel::clWhite);
    EXPECT_EQ(ColorFromIndex(99), qel::clWhite);

    // 20 .. 40 in the alphabetical order of the names.
    const quint32 system[21] = { 0x0A, 0x02, 0x0C, 0x01, 0x0F, 0x14, 0x10, 0x12, 0x09, 0x11, 0x0D, 0x0E, 0x0B,
        0x03, 0x13, 0x04, 0x07, 0x00, 0x05, 0x06, 0x08 };
    // Position i in the table belongs to index 20 + i. For i = 17 the entry is 0x00, so index 37
    // stands for 0xFF000000.
    for (int i = 0; i < 21; ++i) {
        const TColor color = qel::ColorValue(0xFF000000u | system[i]);
        EXPECT_EQ(SystemColorFromIndex(20 + i), color) << i;
        EXPECT_EQ(ColorToIndex(color), 20 + i);
    }
    EXPECT_EQ(SystemColorFromIndex(37), qel::ColorValue(0xFF000000));
    // 19 and 41 lie just outside the system range and give white, like a bad index into the RGB
    // table.
    EXPECT_EQ(SystemColorFromIndex(19), qel::clWhite);
    EXPECT_EQ(SystemColorFromIndex(41), qel::clWhite);
    // 50 is the answer for a colour in neither table, even when it has an identifier, as
    // clMoneyGreen does.
    EXPECT_EQ(ColorToIndex(qel::clNone), 50);
    EXPECT_EQ(ColorToIndex(qel::clInfoBk), 50);
    EXPECT_EQ(ColorToIndex(qel::clMoneyGreen), 50);
    EXPECT_EQ(ColorToIndex(0x123456), 50);
}

} // namespace
