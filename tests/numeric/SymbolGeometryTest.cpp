/*
 * Checks how the size of an area becomes the measures of a data symbol, and how a symbol code and
 * a centre become a shape to draw. One worked area is checked by hand-computed numbers, many
 * others by repeating the formulas, and the shapes by kind, filling and selected corners. The
 * rounding in HalfEven matters to the formulas, which mix it with truncating integer division.
 */
#include "numeric/SymbolGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int HalfEven(double x)
{
    // So 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and 4.
    return static_cast<int>(std::nearbyint(x)); // default rounding mode: halves to even
}

TEST(SymbolGeometry, SizesOfA20By18Area)
{
    // The worked values are 0.8 * 7 = 5.6, rounded to 6, then 6 - 1 = 5 and 6 + 1 = 7.
    const qel::SymbolSizes z = qel::SymbolSizesForArea(20, 18);
    EXPECT_EQ(z.c, 7); // min(160/20, 144/20) = min(8, 7)
    EXPECT_EQ(z.r, 2);
    EXPECT_EQ(z.p, 1); // 0.7 * 2 = 1.4
    EXPECT_EQ(z.s, 5); // nearest(5.6) - 1
    EXPECT_EQ(z.t, 7);
    // Radii: circle nearest(7.91) = 8, diamond nearest(8.05) = 8, triangle nearest(8.08) = 8.
    const auto circle = qel::DataSymbolShape(3, z, 10, 9);
    EXPECT_EQ(circle.Kind, qel::SymbolKind::Ellipse);
    EXPECT_EQ(circle.Right - 10, 8);
    EXPECT_EQ(qel::DataSymbolShape(5, z, 10, 9).Points[2], QPoint(18, 9));
    EXPECT_EQ(qel::DataSymbolShape(7, z, 10, 9).Points[2], QPoint(18, 16));
}

TEST(SymbolGeometry, SizesFollowTheFormulasForManyAreas)
{
    for (int w = 1; w <= 60; w += 3) {
        for (int h = 1; h <= 60; h += 5) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            const qel::SymbolSizes z = qel::SymbolSizesForArea(w, h);
            // Integer division truncates, so a width of 1 gives 8 / 20 = 0. This value may be 0,
            // while the four below are held at 1 or more: there 0.7 * 1 rounds to 1, and 0 - 1 is
            // raised to 1.
            const int c = std::min(w * 8 / 20, h * 8 / 20);
            const int r = std::max(1, c / 3);
            const int p = std::max(1, HalfEven(0.7 * r));
            EXPECT_EQ(z.c, c);
            EXPECT_EQ(z.r, r);
            EXPECT_EQ(z.p, p);
            EXPECT_EQ(z.s, std::max(1, HalfEven(0.8 * c) - p));
            EXPECT_EQ(z.t, std::max(1, HalfEven(0.8 * c) + p));
        }
    }
}

TEST(SymbolGeometry, ShapesByCode)
{
    // Odd codes are filled and even ones are outlines of the same shape. Rectangles and ellipses
    // are described by their bounds, so their point lists stay empty.
    const qel::SymbolSizes z = qel::SymbolSizesForHalfSize(10);
    struct Row {
        int code;
        qel::SymbolKind kind;
        bool filled;
        size_t points;
    } rows[] = {
        {1, qel::SymbolKind::Rectangle, true, 0}, {2, qel::SymbolKind::Rectangle, false, 0},
        {3, qel::SymbolKind::Ellipse, true, 0},   {4, qel::SymbolKind::Ellipse, false, 0},
        {5, qel::SymbolKind::Polygon, true, 4},   {6, qel::SymbolKind::Polygon, false, 4},
        {7, qel::SymbolKind::Polygon, true, 3},   {8, qel::SymbolKind::Polygon, false, 3},
        {9, qel::SymbolKind::Polygon, true, 3},   {10, qel::SymbolKind::Polygon, false, 3},
        {11, qel::SymbolKind::Polygon, true, 12}, {12, qel::SymbolKind::Polygon, false, 12},
        {13, qel::SymbolKind::Polygon, true, 12}, {14, qel::SymbolKind::Polygon, false, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const auto s = qel::DataSymbolShape(row.code, z, 50, 50);
        EXPECT_EQ(s.Kind, row.kind);
        EXPECT_EQ(s.Filled, row.filled);
        EXPECT_EQ(s.Points.size(), row.points);
    }
    // Square spans the centre +- c; triangle down has its apex below the centre.
    const auto square = qel::DataSymbolShape(1, z, 50, 50);
    EXPECT_EQ(square.Left, 40);
    EXPECT_EQ(square.Bottom, 60);
    EXPECT_EQ(qel::DataSymbolShape(9, z, 50, 50).Points[0], QPoint(50, 60));
    // Diagonal cross: s = 8 - 2 = 6 (p = nearest(0.7 * 3) = 2), t = 10, arms end at 2p.
    const auto cross = qel::DataSymbolShape(13, z, 50, 50);
    // With the centre at 50 this is 50 + 6 across and 50 - 10 down; y grows downwards. The inner
    // corner below is 50 + 2 * 2 = 54.
    EXPECT_EQ(cross.Points[0], QPoint(56, 40));
    EXPECT_EQ(cross.Points[2], QPoint(54, 50));
    // Codes just outside 1 to 14 and a negative one must give no polygon points.
    for (int bad : {0, 15, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(qel::DataSymbolShape(bad, z, 0, 0).Points.empty());
    }
}

} // namespace
