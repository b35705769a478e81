/*
 * Matches a drawn stroke against point templates by mean point-to-point distance. Templates pass
 * through Normalise once, when they are added, and a stroke passes through it on each Recognise
 * call, so both end up as equally many points in the same centred box. Position and size therefore
 * drop out, while direction, starting point and aspect ratio still count, because points are
 * compared index by index. The recogniser keeps the given templates and their prepared forms in
 * two lists whose indexes must stay in step. The built-in shapes are generated here and reach a
 * recogniser through its constructor or AddTemplate.
 */
#include "numeric/StrokeRecogniser.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qel {

namespace {

// Shared by templates and strokes, since Recognise pairs their points by index; a shape with any
// other number of points is skipped.
constexpr int SamplePoints = 64;
// Deviation is measured in this unit, so changing the box size changes how strict every template
// is.
constexpr double BoxSize = 256;

QList<QPointF> Polyline(std::initializer_list<QPointF> corners)
{
    return QList<QPointF>(corners);
}

// An ellipse in the box (0,0)-(2rx,2ry) from its left end (clockwise) or from its top
// (counter-clockwise), turns times round.
QList<QPointF> Ellipse(double rx, double ry, bool clockwiseFromLeft, int turns)
{
    QList<QPointF> points;
    // The loop runs to steps inclusive, so the last point falls back on the first and closes the
    // curve. With y growing downwards, subtracting the sine term moves up from the left end, which
    // is clockwise on screen.
    const int steps = 72 * turns;
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * M_PI * i / 72.0;
        if (clockwiseFromLeft)
            points.append(QPointF(rx - rx * std::cos(t), ry - ry * std::sin(t)));
        else
            points.append(QPointF(rx - rx * std::sin(t), ry - ry * std::cos(t)));
    }
    return points;
}

double PathLength(const QList<QPointF>& points)
{
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
    return length;
}

// Resampled, scaled so that the larger side of the box is BoxSize, centred on the origin.
QList<QPointF> Normalise(const QList<QPointF>& stroke)
{
    QList<QPointF> points = ResampleStroke(stroke, SamplePoints);
    if (points.isEmpty())
        return points;
    const QRectF box = StrokeBounds(points);
    const double side = std::max(box.width(), box.height());
    // A stroke with practically no extent would make the scale below explode; the empty list makes
    // Recognise pass over it.
    if (!(side > 1e-9))
        return {};
    // One factor serves both axes: a 100 by 50 stroke becomes 256 by 128, so a wide oval stays
    // distinct from a tall one.
    const double scale = BoxSize / side;
    const QPointF centre = box.center();
    for (QPointF& p : points)
        p = (p - centre) * scale;
    return points;
}

struct Shape {
    int Id;
    const char* Name;
};

// The order here is the order of PlotStandardGestureIds and so of the templates, which decides
// ties in Recognise. A new entry also needs a case in StandardShapePoints, or its template has no
// points and can never match.
constexpr Shape StandardShapes[] = {
    { sgiLeft, "sgiLeft" },
    { sgiRight, "sgiRight" },
    { sgiUp, "sgiUp" },
    { sgiDown, "sgiDown" },
    { sgiDownRight, "sgiDownRight" },
    { sgiLeftUp, "sgiLeftUp" },
    { sgiUpDown, "sgiUpDown" },
    { sgiDownUp, "sgiDownUp" },
    { sgiLeftRight, "sgiLeftRight" },
    { sgiRightLeft, "sgiRightLeft" },
    { sgiDownRightLong, "sgiDownRightLong" },
    { sgiSquare, "sgiSquare" },
    { sgiCircle, "sgiCircle" },
    { sgiDoubleCircle, "sgiDoubleCircle" },
    { sgiChevronUp, "sgiChevronUp" },
    { sgiChevronDown, "sgiChevronDown" },
    { sgiChevronLeft, "sgiChevronLeft" },
    { sgiChevronRight, "sgiChevronRight" },
};

// Corners are listed in drawing order, with y growing downwards. sgiLeft and sgiRight cover the
// same line and differ only in where they start; sgiUpDown and sgiDownUp retrace their line, so
// the turning point falls halfway along the path.
QList<QPointF> StandardShapePoints(int id)
{
    const double s = BoxSize, h = BoxSize / 2;
    switch (id) {
    case sgiLeft:
        return Polyline({ { s, 0 }, { 0, 0 } });
    case sgiRight:
        return Polyline({ { 0, 0 }, { s, 0 } });
    case sgiUp:
        return Polyline({ { 0, s }, { 0, 0 } });
    case sgiDown:
        return Polyline({ { 0, 0 }, { 0, s } });
    case sgiDownRight:
        return Polyline({ { 0, 0 }, { 0, s }, { s, s } });
    case sgiLeftUp:
        return Polyline({ { s, s }, { 0, s }, { 0, 0 } });
    case sgiUpDown:
        return Polyline({ { 0, s }, { 0, 0 }, { 0, s } });
    case sgiDownUp:
        return Polyline({ { 0, 0 }, { 0, s }, { 0, 0 } });
    case sgiLeftRight:
        return Polyline({ { s, 0 }, { 0, 0 }, { s, 0 } });
    case sgiRightLeft:
        return Polyline({ { 0, 0 }, { s, 0 }, { 0, 0 } });
    case sgiDownRightLong:
        return Polyline({ { 0, 0 }, { 0, s }, { s / 3, s } });
    case sgiSquare:
        return Polyline({ { 0, 0 }, { 0, s }, { s, s }, { s, 0 }, { 0, 0 } });
    case sgiCircle:
        return Ellipse(h, h, false, 1);
    case sgiDoubleCircle:
        return Ellipse(h, h, false, 2);
    case sgiChevronUp:
        return Polyline({ { 0, h }, { h, 0 }, { s, h } });
    case sgiChevronDown:
        return Polyline({ { 0, 0 }, { h, h }, { s, 0 } });
    case sgiChevronLeft:
        return Polyline({ { h, 0 }, { 0, h }, { h, s } });
    case sgiChevronRight:
        return Polyline({ { 0, 0 }, { h, h }, { 0, s } });
    default:
        return {};
    }
}

} // namespace

QRectF StrokeBounds(const QList<QPointF>& stroke)
{
    if (stroke.isEmpty())
        return {};
    // Seeding from the first point rather than from 0 keeps the origin out of the box when the
    // stroke lies elsewhere. A straight horizontal or vertical stroke gives a box with zero height
    // or width.
    double minX = stroke[0].x(), maxX = minX, minY = stroke[0].y(), maxY = minY;
    for (const QPointF& p : stroke) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QList<QPointF> ResampleStroke(const QList<QPointF>& stroke, int count)
{
    if (stroke.size() < 2 || count < 2)
        return {};
    const double length = PathLength(stroke);
    if (!(length > 0))
        return {};
    // The first point is stored at once, so count points leave count - 1 gaps.
    const double interval = length / (count - 1);
    QList<QPointF> result { stroke.first() };
    // Path length covered since the last stored point, carried across corners. For (0,0), (3,0),
    // (3,3) and count 4 the interval is 2: (2,0) is stored, 1 is carried round the corner, then
    // (3,1) and (3,3) follow.
    double carried = 0;
    QPointF previous = stroke.first();
    for (qsizetype i = 1; i < stroke.size() && result.size() < count; ++i) {
        QPointF current = stroke[i];
        double segment = std::hypot(current.x() - previous.x(), current.y() - previous.y());
        // One long segment can yield several points. After the loop carried is below the interval,
        // so a repeated input point, with segment 0, does not enter it and the division by segment
        // stays defined.
        while (carried + segment >= interval && result.size() < count) {
            const double t = (interval - carried) / segment;
            const QPointF point = previous + (current - previous) * t;
            result.append(point);
            previous = point;
            segment = std::hypot(current.x() - previous.x(), current.y() - previous.y());
            carried = 0;
        }
        carried += segment;
        previous = current;
    }
    // Floating-point rounding can leave the final point just out of reach; repeating the stroke's
    // end guarantees exactly count points.
    while (result.size() < count)
        result.append(stroke.last());
    return result;
}

QString StandardGestureName(int id)
{
    for (const Shape& shape : StandardShapes)
        if (shape.Id == id)
            return QString::fromLatin1(shape.Name);
    return {};
}

QList<int> PlotStandardGestureIds()
{
    QList<int> ids;
    for (const Shape& shape : StandardShapes)
        ids.append(shape.Id);
    return ids;
}

// Deviation and ErrorMargin keep the defaults of GestureTemplate, 26 and 30.
GestureTemplate StandardGestureTemplate(int id)
{
    GestureTemplate result;
    result.Id = id;
    result.Name = StandardGestureName(id);
    result.Points = StandardShapePoints(id);
    return result;
}

// Only the proportions and the drawing direction of these coordinates matter, because Normalise
// removes their size. The negative numbers cannot collide with the standard shapes, which are all
// positive.
QList<GestureTemplate> PlotCustomGestureTemplates()
{
    auto make = [](int id, const char* name, QList<QPointF> points, int deviation, int margin) {
        GestureTemplate t;
        t.Id = id;
        t.Name = QString::fromLatin1(name);
        t.Points = std::move(points);
        t.Deviation = deviation;
        t.ErrorMargin = margin;
        return t;
    };
    return {
        make(-1, "ForwardCI", Polyline({ { 334, 0 }, { 0, 348 } }), 26, 30),
        make(-2, "BackwardCI", Polyline({ { 0, 0 }, { 349, 348 } }), 26, 30),
        make(-3, "L1", Polyline({ { 0, 0 }, { 0, 336 }, { 257, 336 } }), 20, 20),
        make(-4, "Oval1", Ellipse(165, 109, true, 1), 26, 30),
        make(-5, "Oval2", Ellipse(129, 156.5, true, 1), 26, 30),
        make(
            -6, "Rectangle1", Polyline({ { 0, 0 }, { 348, 0 }, { 348, 154 }, { 0, 154 }, { 0, 0 } }), 26, 30),
        make(
            -7, "Rectangle2", Polyline({ { 0, 0 }, { 217, 0 }, { 217, 293 }, { 0, 293 }, { 0, 0 } }), 26, 30),
    };
}

QList<GestureTemplate> PlotGestureTemplates()
{
    QList<GestureTemplate> result;
    for (int id : PlotStandardGestureIds())
        result.append(StandardGestureTemplate(id));
    result.append(PlotCustomGestureTemplates());
    return result;
}

StrokeRecogniser::StrokeRecogniser(QList<GestureTemplate> templates)
{
    for (const GestureTemplate& t : templates)
        AddTemplate(t);
}

void StrokeRecogniser::AddTemplate(const GestureTemplate& gestureTemplate)
{
    FTemplates.append(gestureTemplate);
    // Appended even when Normalise returns nothing, so that Renumber can use one index for both
    // lists.
    FPrepared.append({ gestureTemplate, Normalise(gestureTemplate.Points) });
}

void StrokeRecogniser::Renumber(const QString& name, int id)
{
    // Every template with this name is changed, and in both lists: Templates() reads the first,
    // Recognise reports from the second.
    for (qsizetype i = 0; i < FTemplates.size(); ++i)
        if (FTemplates[i].Name == name) {
            FTemplates[i].Id = id;
            FPrepared[i].Source.Id = id;
        }
}

RecognisedGesture StrokeRecogniser::Recognise(const QList<QPointF>& stroke) const
{
    RecognisedGesture best;
    if (stroke.size() < 2)
        return best;
    const QRectF box = StrokeBounds(stroke);
    // Tested on the raw stroke, because Normalise would blow a tiny jitter up to full size. Both
    // sides must be small to reject it, so a flat but long line still passes.
    if (box.width() < MinimumExtent && box.height() < MinimumExtent)
        return best;
    const QList<QPointF> points = Normalise(stroke);
    if (points.size() != SamplePoints)
        return best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Prepared& candidate : FPrepared) {
        if (candidate.Normalised.size() != SamplePoints)
            continue;
        double total = 0;
        int far = 0;
        for (int i = 0; i < SamplePoints; ++i) {
            const QPointF d = points[i] - candidate.Normalised[i];
            const double distance = std::hypot(d.x(), d.y());
            total += distance;
            // Counts single points that stray badly, which a good mean could hide; with a
            // deviation of 26 that is beyond 52 units.
            if (distance > 2.0 * candidate.Source.Deviation)
                ++far;
        }
        const double mean = total / SamplePoints;
        // The percentage test is kept in integers by multiplying out: a margin of 30 gives 30 * 64
        // = 1920, so 19 far points pass and 20 fail.
        if (mean > candidate.Source.Deviation || far * 100 > candidate.Source.ErrorMargin * SamplePoints)
            continue;
        // The strict comparison leaves an equal distance with the template added earlier.
        if (mean < bestDistance) {
            bestDistance = mean;
            best.Id = candidate.Source.Id;
            best.Name = candidate.Source.Name;
            best.Distance = mean;
        }
    }
    return best;
}

} // namespace qel
