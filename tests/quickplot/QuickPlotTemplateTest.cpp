/*
 * Checks which template edits alter the quick plot on screen, and how a colour item is painted.
 * For the first part a fixture holds two equal templates, a row alters one of them or the
 * settings, and TemplateGraphChanged compares them for one plot type. An edit to something the
 * plot does not draw must give false. The second part paints an item into an image and counts its
 * pixels.
 */
#include "quickplot/QuickPlotTemplate.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    TGraphTemplate a, b;
    qel::TQPSettings s = qel::DefaultQPSettings();
    qel::QPShownFlags shown { true, true, true, true, true, true };
    Fixture()
    {
        SetDefaultGraphTemplate(a);
        // Copied after the defaults are set, so that the two templates differ in nothing but what
        // a row changes.
        b = a;
    }
    // The colours va and vb are those of the function under each template. They are equal by
    // default, and both separators are a point, so neither causes a change unasked.
    bool Changed(int type, TColor va = 0x0000FF, TColor vb = 0x0000FF) const
    {
        return qel::TemplateGraphChanged(
            { a, va }, { b, vb }, s, type, shown, a.Mono, QLatin1Char('.'), QLatin1Char('.'));
    }
};

TEST(QuickPlotTemplateChange, OnlyWhatThePlotShowsCounts)
{
    struct Row {
        const char* name;
        std::function<void(Fixture&)> change;
        int type;
        bool changed;
    };
    // Many rows come in pairs: the same edit is made once where the element is hidden and once
    // where it is drawn. The title size, for example, counts after QPVarPlotTitle is switched on
    // and not before.
    const Row rows[] = {
        { "same template", [](Fixture&) {}, 1, false },
        { "aspect", [](Fixture& f) { f.b.Aspect = f.a.Aspect + 5; }, 1, true },
        { "title font without a title", [](Fixture& f) { f.b.TitleSize = f.a.TitleSize + 2; }, 1, false },
        { "title font with the title on",
            [](Fixture& f) {
                f.s.QPVarPlotTitle = true;
                f.b.TitleSize = f.a.TitleSize + 2;
            },
            1, true },
        { "CV label of the variance plot", [](Fixture& f) { f.b.CVYLabel = QStringLiteral("CV"); }, 1,
            false },
        { "CV label of the CV plot", [](Fixture& f) { f.b.CVYLabel = QStringLiteral("CV"); }, 3, true },
        { "reference style without lines", [](Fixture& f) { f.b.UnusedInt1 = 2; }, 3, false },
        { "reference style with a line",
            [](Fixture& f) {
                f.s.QPRefLine = true;
                // Adding 1 modulo 3 gives a style other than the current one whatever the default
                // is, and keeps it within 0 to 2.
                f.b.UnusedInt1 = (f.a.UnusedInt1 + 1) % 3;
            },
            3, true },
        { "minor length without minor ticks", [](Fixture& f) { f.b.MinorLen = f.a.MinorLen + 1; }, 2, false },
        { "the inset's Y label", [](Fixture& f) { f.b.SDYLabel = QStringLiteral("s"); }, 4, true },
        { "decimal comma", [](Fixture& f) { f.b.DecSep = QStringLiteral("C"); }, 1, true },
        { "decimal point as drawn", [](Fixture& f) { f.b.DecSep = QStringLiteral("P"); }, 1, false },
        { "curve coloured now",
            [](Fixture& f) {
                f.a.VFColors = false;
                f.b.VFColors = true;
            },
            1, true },
        { "curve colour flag with the graph colour",
            [](Fixture& f) {
                // The graph colour equals the default function colour, so turning the flag on
                // draws the curve in the same red as before.
                f.a.GraphColor = f.b.GraphColor = 0x0000FF;
                f.a.VFColors = false;
                f.b.VFColors = true;
            },
            1, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new fixture for each row, since the changes are made in place.
        Fixture f;
        r.change(f);
        EXPECT_EQ(f.Changed(r.type), r.changed);
    }
}

TEST(QuickPlotTemplateChange, MonochromeHidesColourUseAndOtherFunctionColours)
{
    Fixture f;
    f.a.VFColors = f.b.VFColors = true;
    EXPECT_TRUE(f.Changed(1, 0x0000FF, 0x00FF00)); // another function colour on a coloured curve
    // Both templates go monochrome together, so the switch itself is no difference; the two
    // function colours still differ but are no longer drawn.
    f.a.Mono = f.b.Mono = true;
    EXPECT_FALSE(f.Changed(1, 0x0000FF, 0x00FF00));
}

} // namespace

#include "templates/gui/TemplateEditButtons.h"

#include <QImage>
#include <QPainter>

namespace {

// The override's function-colour items are a centred square of the colour on the background, with
// no number: half-side min(8 x 70 div 20, 8 x 18 div 20) = 7, so 14 x 14 pixels.
TEST(QuickPlotColourItems, ASquareWithoutTheNumber)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.BGColor = 0xFFFFFF;
    t.IDColor = 0x000000;
    const TColor item = 0x0000FF; // red (TColor is BGR)
    struct Row {
        const char* name;
        bool numbered;
        // A value of -1 skips the checks on the square, where its size is not fixed by the row.
        int squarePixels;
        bool text;
    };
    const Row rows[] = { { "override: square only", false, 14 * 14, false },
        { "template editor: number and square", true, -1, true } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::ColourItems items { [&t] { return t; }, [item](int) { return item; }, [] { return false; },
            r.numbered };
        QImage im(70, 18, QImage::Format_RGB32);
        im.fill(Qt::gray);
        QPainter p(&im);
        qel::DrawColourItem(p, QRect(0, 0, 70, 18), 0, QFont(), items, Qt::gray);
        // Painting has to be finished before the image is read.
        p.end();
        int red = 0, dark = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 70; ++x) {
                const QColor c = im.pixelColor(x, y);
                red += c == QColor(255, 0, 0);
                dark += c.red() < 128 && c.green() < 128 && c.blue() < 128;
            }
        if (r.squarePixels >= 0) {
            EXPECT_EQ(red, r.squarePixels);
            // A 14 x 14 square centred in 70 x 18 covers x 28 to 41 and y 2 to 15. The points are
            // its middle, its top left corner and the first background pixel on either side.
            EXPECT_EQ(im.pixelColor(35, 9), QColor(255, 0, 0));
            EXPECT_EQ(im.pixelColor(28, 2), QColor(255, 0, 0));
            EXPECT_EQ(im.pixelColor(27, 9), QColor(Qt::white));
            EXPECT_EQ(im.pixelColor(42, 9), QColor(Qt::white));
        }
        // Red, white and Qt::gray each have a channel of 128 or more, so dark pixels reveal the
        // number.
        EXPECT_EQ(dark > 0, r.text);
    }
}

} // namespace
