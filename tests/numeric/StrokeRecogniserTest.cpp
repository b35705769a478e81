/*
 * Feeds the stroke recogniser with synthetic strokes and checks which gesture comes back.
 * DrawnStroke turns a template's own points into a scaled, moved and jittered stroke, so the
 * expected answer is known beforehand; random scribbles and tiny strokes check the opposite, that
 * nothing is found. The remaining tests fix the numbers and tolerances of the named shapes,
 * renumbering, and the even spacing that resampling gives. The random generators have fixed seeds,
 * so a failing stroke can be produced again.
 */
#include "numeric/StrokeRecogniser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using qel::StrokeRecogniser;

// A stroke as a user draws it: the shape scaled to the given size (larger side), moved, sampled at
// an irregular pace and jittered by up to the given share of the size.
QList<QPointF> DrawnStroke(const QList<QPointF>& shape, double size, double jitter, unsigned seed)
{
    // The seed alone decides the number of points and the jitter, so equal arguments give the same
    // stroke within one standard library.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> pace(20, 140);
    // Between 60 and 420 points, depending on the seed, so recognition may not rely on a certain
    // number of samples.
    const QList<QPointF> dense = qel::ResampleStroke(shape, pace(random) * 3);
    const QRectF box = qel::StrokeBounds(dense);
    const double minX = box.left(), minY = box.top();
    // One factor for both directions keeps the proportions. The shape needs some extent, since a
    // single spot would make this a division by zero.
    const double scale = size / std::max(box.width(), box.height());
    QList<QPointF> stroke;
    for (const QPointF& p : dense)
        stroke.append(QPointF(300 + (p.x() - minX) * scale + unit(random) * jitter * size,
            200 + (p.y() - minY) * scale + unit(random) * jitter * size));
    return stroke;
}

TEST(StrokeRecogniser, EveryShapeDrawnAtAnySizeComesBackWithItsName)
{
    const StrokeRecogniser recogniser(qel::PlotGestureTemplates());
    // An assertion that stops the test, because the loops below would pass without a single check
    // on an empty list.
    ASSERT_EQ(recogniser.Templates().size(), 25);
    const double sizes[] = { 40, 120, 400 };
    unsigned seed = 1;
    for (const qel::GestureTemplate& shape : recogniser.Templates())
        for (double size : sizes)
            for (int draw = 0; draw < 3; ++draw) {
                // The trace names shape and size, since 25 shapes in 3 sizes with 3 draws make 225
                // strokes, each with its own seed.
                SCOPED_TRACE(shape.Name.toStdString() + " size " + std::to_string(size));
                const qel::RecognisedGesture found
                    = recogniser.Recognise(DrawnStroke(shape.Points, size, 0.02, ++seed));
                EXPECT_EQ(found.Name, shape.Name);
                EXPECT_EQ(found.Id, shape.Id);
            }
}

TEST(StrokeRecogniser, NamedShapesKeepTheirNumbersAndTolerances)
{
    struct Row {
        const char* Name;
        int Id, Deviation, Margin;
    } rows[] = { { "ForwardCI", -1, 26, 30 }, { "BackwardCI", -2, 26, 30 }, { "L1", -3, 20, 20 },
        { "Oval1", -4, 26, 30 }, { "Oval2", -5, 26, 30 }, { "Rectangle1", -6, 26, 30 },
        { "Rectangle2", -7, 26, 30 } };
    const QList<qel::GestureTemplate> custom = qel::PlotCustomGestureTemplates();
    // Must stop the test on a mismatch, as the loop indexes custom up to 6.
    ASSERT_EQ(custom.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(rows[i].Name);
        EXPECT_EQ(custom[i].Name, QString::fromLatin1(rows[i].Name));
        EXPECT_EQ(custom[i].Id, rows[i].Id);
        EXPECT_EQ(custom[i].Deviation, rows[i].Deviation);
        EXPECT_EQ(custom[i].ErrorMargin, rows[i].Margin);
    }
    EXPECT_EQ(qel::StandardGestureName(qel::sgiChevronRight), "sgiChevronRight");
    EXPECT_EQ(qel::StandardGestureName(qel::sgiDownRightLong), "sgiDownRightLong");
    EXPECT_TRUE(qel::StandardGestureName(5).isEmpty());
}

TEST(StrokeRecogniser, ScribblesAndTinyStrokesGiveNoGesture)
{
    const StrokeRecogniser recogniser(qel::PlotGestureTemplates());
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spot(0, 300);
    for (int scribble = 0; scribble < 40; ++scribble) {
        SCOPED_TRACE("scribble " + std::to_string(scribble));
        QList<QPointF> stroke;
        for (int i = 0; i < 25; ++i)
            stroke.append(QPointF(spot(random), spot(random)));
        EXPECT_FALSE(recogniser.Recognise(stroke).Recognised());
    }
    // The empty list, the single point and the two equal points have no length at all; the last
    // stroke has length but fits in a box of 5 by 5.
    const QList<QList<QPointF>> small = {
        {},
        { QPointF(5, 5) },
        { QPointF(5, 5), QPointF(5, 5) },
        { QPointF(10, 10), QPointF(14, 12), QPointF(15, 15) },
    };
    for (const QList<QPointF>& stroke : small)
        EXPECT_FALSE(recogniser.Recognise(stroke).Recognised());
}

TEST(StrokeRecogniser, RenumberingKeepsTheShapeAndChangesOnlyTheNumber)
{
    StrokeRecogniser recogniser(qel::PlotCustomGestureTemplates());
    // After this call two templates carry -2, so the next call has to find its shape by name and
    // not by number.
    recogniser.Renumber("ForwardCI", -2);
    recogniser.Renumber("BackwardCI", -1);
    const qel::RecognisedGesture forward
        = recogniser.Recognise(DrawnStroke(qel::PlotCustomGestureTemplates()[0].Points, 200, 0.01, 3));
    EXPECT_EQ(forward.Name, "ForwardCI");
    EXPECT_EQ(forward.Id, -2);
}

TEST(StrokeRecogniser, ResamplingSpacesPointsEvenlyAlongTheStroke)
{
    // An L of legs 30 and 10 resampled to 5 points: spacing 10 along the path.
    const QList<QPointF> points = qel::ResampleStroke({ QPointF(0, 0), QPointF(0, 30), QPointF(10, 30) }, 5);
    // The path is 30 + 10 = 40 long, and 5 points leave 4 gaps of 10. The corner lies at 30 and so
    // becomes the fourth point; a stroke measured in a straight line would miss it.
    const QList<QPointF> expected
        = { QPointF(0, 0), QPointF(0, 10), QPointF(0, 20), QPointF(0, 30), QPointF(10, 30) };
    ASSERT_EQ(points.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].x(), expected[i].x(), 1e-9);
        EXPECT_NEAR(points[i].y(), expected[i].y(), 1e-9);
    }
}

} // namespace
