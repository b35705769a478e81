/*
 * Checks how a marked-up label is split into placed pieces and how these are painted, both into a
 * bitmap of their own and into a box on an existing painter. Fonts are made first for a device,
 * the layout is worked from those fonts and the same device, and the drawing tests compare the
 * painted pixels with that layout. Expected positions come from font metrics instead of fixed
 * numbers, so they follow the font that the system supplies.
 */
#include "numeric/gui/LabelMarkupDraw.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QFont LabelFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    return font;
}

// Height of the em in pixels, from points at 72 to the inch: 12 points at 96 dots per inch give
// 16. The device matters, because the same font has another pixel size at another resolution.
int Em(const QFont& font, const QPaintDevice* device)
{
    return qRound(font.pointSizeF() * device->logicalDpiY() / 72.0);
}

// Columns that hold a pixel other than white.
std::pair<int, int> InkColumns(const QImage& image)
{
    // Stays -1 when no column holds ink, which the tests use to recognise a blank image.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0)
                    first = x;
                // Columns are visited from left to right, so the last assignment leaves the
                // rightmost one. A single pixel settles a column, hence the break.
                last = x;
                break;
            }
    return { first, last };
}

TEST(LabelMarkupDraw, PiecesUseTheirFontsAndPlacements)
{
    // Nothing is painted here; the image only supplies the resolution for fonts and metrics.
    QImage device(10, 10, QImage::Format_RGB32);
    const QFont font = LabelFont();
    const qel::MarkupFonts fonts = qel::MakeMarkupFonts(font, &device);
    EXPECT_EQ(fonts.small.pointSize(), 9);
    EXPECT_EQ(fonts.symbol.family(), font.family());
    EXPECT_EQ(fonts.smallSymbol.pointSize(), 9);

    // Five pieces: plain "CV", a raised 2, a plain blank, a Greek m on the line and a lowered
    // Greek s.
    const qel::MarkupLayout layout = qel::LayoutMarkupLabel(fonts, QStringLiteral("CV@U2 @Gm@S@Gs"), &device);
    ASSERT_EQ(layout.pieces.size(), 5);

    // The measures, worked from the font metrics.
    const QFontMetrics plain(font, &device);
    const QFontMetrics small(fonts.small, &device);
    const QFontMetrics symbol(fonts.symbol, &device);
    const QFontMetrics smallSymbol(fonts.smallSymbol, &device);
    const int H = plain.height();
    // The part of the line height above the em. The offsets below are fractions of the em, H - L,
    // and not of the whole line.
    const int L = H - Em(font, &device);
    const int h = small.height();
    // Internal leading is never negative, also for a font whose line is lower than its em.
    const int ls = std::max(smallSymbol.height() - Em(fonts.smallSymbol, &device), 0);
    EXPECT_EQ(layout.measures.H, H);
    EXPECT_EQ(layout.measures.L, L);

    const auto& cv = layout.pieces[0];
    EXPECT_EQ(cv.drawnText, QStringLiteral("CV"));
    EXPECT_EQ(cv.font, font);
    EXPECT_EQ(cv.cellOffset, 0);
    EXPECT_EQ(cv.advance, 0);
    EXPECT_EQ(cv.width, plain.horizontalAdvance(QStringLiteral("CV")));

    const auto& two = layout.pieces[1];
    EXPECT_EQ(two.drawnText, QStringLiteral("2"));
    EXPECT_EQ(two.font, fonts.small);
    // Puts the bottom of the small cell half an em below the leading. With H = 19, L = 3 and h =
    // 14 this is 3 + 8 - 14 = -3, so a raised piece may begin above the line.
    EXPECT_EQ(two.cellOffset, L + (H - L) * 5 / 10 - h);
    // The advance is where a piece begins, not how wide it is: the widths of the pieces before it
    // added up.
    EXPECT_EQ(two.advance, cv.width);
    EXPECT_EQ(two.width, small.horizontalAdvance(QLatin1Char('2')));

    const auto& space = layout.pieces[2]; // a plain run of its own between coded characters
    EXPECT_EQ(space.drawnText, QStringLiteral(" "));
    EXPECT_EQ(space.font, font);
    EXPECT_EQ(space.advance, two.advance + two.width);

    const auto& mu = layout.pieces[3];
    EXPECT_EQ(mu.drawnText, QString(QChar(0x03BC)));
    EXPECT_EQ(mu.font, fonts.symbol);
    // Cells of different heights are aligned at their bottoms.
    EXPECT_EQ(mu.cellOffset, H - symbol.height());

    const auto& sigma = layout.pieces[4];
    EXPECT_EQ(sigma.drawnText, QString(QChar(0x03C3)));
    EXPECT_EQ(sigma.font, fonts.smallSymbol);
    // The top of the small em, below its own leading, lies six tenths of the large em above the
    // bottom of the line. With H = 19, L = 3 and ls = 2 the offset is 19 - 9 - 2 = 8.
    EXPECT_EQ(sigma.cellOffset, H - (H - L) * 6 / 10 - ls);
    EXPECT_EQ(sigma.advance, mu.advance + mu.width);
    EXPECT_EQ(layout.totalWidth, sigma.advance + sigma.width);
}

TEST(LabelMarkupDraw, MeasuredBitmap)
{
    const QFont font = LabelFont();
    QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics plain(font, &device);
    const int hb = plain.height() * 13 / 10;

    int width = -1;
    int height = -1;
    // Codes and blanks alone draw nothing: the reported width is 0, yet the image still has a
    // usable size of five heights by one.
    QImage image = MeasureMarkupLabel(font, Qt::black, Qt::white, QStringLiteral("  @G@S "), width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, hb);
    EXPECT_EQ(image.size(), QSize(5 * hb, hb));
    EXPECT_EQ(InkColumns(image).first, -1);

    image = MeasureMarkupLabel(font, Qt::black, Qt::white, QStringLiteral("CV@U2"), width, height);
    const qel::MarkupLayout layout
        = qel::LayoutMarkupLabel(qel::MakeMarkupFonts(font, &device), QStringLiteral("CV@U2"), &device);
    // The ten extra pixels are a margin of five on either side of the text.
    EXPECT_EQ(width, layout.totalWidth + 10);
    EXPECT_EQ(image.size(), QSize(width, hb));
    const auto ink = InkColumns(image);
    EXPECT_GE(ink.first, 5);
    // The text ends before column width - 5, so this leaves one column for ink that reaches past
    // its advance.
    EXPECT_LE(ink.second, width - 5);
}

TEST(LabelMarkupDraw, GreekLettersAreDrawn)
{
    // "m" coded as a Greek letter is drawn as mu, as wide as the same letter typed as Unicode.
    const QFont font = LabelFont();
    int width = -1;
    int height = -1;
    const QImage coded = MeasureMarkupLabel(font, Qt::black, Qt::white, QStringLiteral("@Gm"), width, height);
    const QImage typed
        = MeasureMarkupLabel(font, Qt::black, Qt::white, QString(QChar(0x03BC)), width, height);
    const auto codedInk = InkColumns(coded);
    const auto typedInk = InkColumns(typed);
    // Needed before the comparison: two blank images would both have a span of -1 - -1 = 0 and
    // would pass as equal.
    ASSERT_GE(codedInk.first, 0) << "the coded letter left no ink";
    // Spans are compared instead of positions, so only the width of the drawn letter counts.
    EXPECT_EQ(codedInk.second - codedInk.first, typedInk.second - typedInk.first);
}

TEST(LabelMarkupDraw, CentredInTheBoxAndClippedAtItsEdges)
{
    // Box start, box width and text width. The text with its margins takes 50 + 10, half of the
    // remaining 140 is 70, and the left margin adds 5.
    EXPECT_EQ(qel::CentredMarkupStart(100, 200, 50), 100 + 70 + 5);
    // A text wider than its box starts to the left of it: (100 - 131) / 2 is -15. Rounding down
    // would give -16 and shift the label by a pixel.
    EXPECT_EQ(qel::CentredMarkupStart(0, 100, 121), -15 + 5); // the division truncates toward zero

    const QFont font = LabelFont();
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::NoBrush);
    const QString label = QStringLiteral("A long axis title that is wider than the box @Gm@U2");
    DrawMarkupLabel(painter, font, Qt::black, label, 100, 150, 20);
    const int H = QFontMetrics(font, &image).height();
    // The clip is as wide as the box but reaches from half a line above y = 20 to three lines
    // below it, which leaves room for raised and lowered pieces. It is still set on the painter
    // after the call, as is the label font.
    EXPECT_EQ(painter.clipBoundingRect().toRect(), QRect(100, 20 - H / 2, 150, 3 * H + H / 2));
    EXPECT_EQ(painter.font(), font);
    painter.end();
    const auto ink = InkColumns(image);
    EXPECT_GE(ink.first, 100);
    EXPECT_LT(ink.second, 250);
    EXPECT_GT(ink.second - ink.first, 100); // clipped on both sides, drawn across the box
}

TEST(LabelMarkupDraw, VerticalLabelReadsUpwardsAlongTheBox)
{
    const QFont font = LabelFont();
    QImage image(100, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The box runs upwards from y = 300 over 200 pixels, and the line of text begins at x = 10.
    DrawVerticalMarkupLabel(painter, font, Qt::black, QStringLiteral("SD (@Gmg/L)"), 300, 200, 10, false);
    const qel::MarkupFonts reduced = qel::MakeMarkupFonts(font, &image, true);
    const int H = QFontMetrics(reduced.plain, &image).height();
    EXPECT_LT(H, QFontMetrics(font, &image).height() + 1);
    EXPECT_EQ(painter.clipBoundingRect().toRect(), QRect(0, 100, 10 + 3 * H, 200));
    painter.end();

    const qel::MarkupLayout layout = qel::LayoutMarkupLabel(reduced, QStringLiteral("SD (@Gmg/L)"), &image);
    // The horizontal centring turned round: the text begins near the lower end and runs towards
    // smaller y. A total width of 80 gives 300 - 55 - 5 = 240, so the label covers 240 up to 160,
    // centred on 200.
    const int start = 300 - (200 - (layout.totalWidth + 10)) / 2 - 5;
    // The ink lies in the column right of x = 10 and along the box between start - width and start.
    int top = -1;
    int bottom = -1;
    int left = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (top < 0)
                    top = y;
                bottom = y;
                if (left < 0 || x < left)
                    left = x;
            }
    ASSERT_GE(top, 0);
    EXPECT_GE(left, 10);
    EXPECT_GE(top, start - layout.totalWidth - 1);
    EXPECT_LE(bottom, start + 1);
    // Text that had not been turned would be only about a line high and would fail here.
    EXPECT_GT(bottom - top, layout.totalWidth / 2);
}

} // namespace
