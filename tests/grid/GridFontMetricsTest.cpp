/*
 * Checks that a style set replaces a font's own styles and that both metrics classes measure text
 * as expected. The real metrics are compared with QFontMetrics on the same font, and the fixed
 * ones with plain arithmetic.
 */
#include "grid/GridFontMetrics.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(GridFontMetrics, StylesAreAppliedExactly)
{
    QFont font(QStringLiteral("Liberation Sans"), 10);
    font.setItalic(true);
    // The italic set above has to disappear, because the style set replaces the font's styles and
    // is not added to them.
    const QFont bold = qel::FontWithStyles(font, fsBold);
    EXPECT_TRUE(bold.bold());
    EXPECT_FALSE(bold.italic());
    const QFont plain = qel::FontWithStyles(bold, {});
    EXPECT_FALSE(plain.bold());
    EXPECT_TRUE(qel::FontWithStyles(font, fsUnderline | fsStrikeOut).strikeOut());
}

TEST(GridFontMetrics, RealFontsMeasureLikeQFontMetrics)
{
    const qel::QtGridFontMetrics metrics;
    const QFont font(QStringLiteral("Liberation Sans"), 10);
    const QFontMetrics fm(font);
    EXPECT_EQ(metrics.TextWidth(font, QStringLiteral("111")), fm.horizontalAdvance(QStringLiteral("111")));
    EXPECT_EQ(metrics.TextHeight(font, QStringLiteral("1")), fm.height());
    EXPECT_GT(metrics.TextWidth(font, QStringLiteral("1111")), metrics.TextWidth(font, QStringLiteral("11")));
}

TEST(GridFontMetrics, FixedMetrics)
{
    const qel::FixedGridFontMetrics metrics(7, 8, 15);
    QFont font;
    EXPECT_EQ(metrics.TextWidth(font, QStringLiteral("Mean")), 28);
    font.setBold(true);
    // Four bold characters of 8 pixels make 32, against 4 x 7 = 28 in the regular font.
    EXPECT_EQ(metrics.TextWidth(font, QStringLiteral("Mean")), 32);
    EXPECT_EQ(metrics.TextHeight(font, QStringLiteral("1")), 15);
}

} // namespace
