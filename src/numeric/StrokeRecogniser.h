#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

// Recognises a pointer stroke as one of a set of named shapes. Shapes are point templates; a stroke
// is compared with each after both are resampled along their length and scaled into the same box
// (the aspect ratio kept). Plot windows dispatch on the returned name, never on the number.
namespace qel {

// Numbers of the standard shapes, as plot windows have always numbered them.
enum StandardGestureId : int {
    sgiNoGesture = 0,
    sgiLeft = 1,
    sgiRight = 2,
    sgiUp = 3,
    sgiDown = 4,
    sgiDownRight = 8,
    sgiLeftUp = 9,
    sgiUpDown = 13,
    sgiDownUp = 14,
    sgiLeftRight = 15,
    sgiRightLeft = 16,
    sgiDownRightLong = 20,
    sgiSquare = 23,
    sgiCircle = 27,
    sgiDoubleCircle = 28,
    sgiChevronUp = 31,
    sgiChevronDown = 32,
    sgiChevronLeft = 33,
    sgiChevronRight = 34,
};

struct GestureTemplate {
    int Id = sgiNoGesture;
    QString Name;
    QList<QPointF> Points; // the shape as drawn, y growing downwards
    int Deviation = 26; // mean distance allowed, in units of a 256-unit box
    int ErrorMargin = 30; // percent of points allowed further than twice the deviation
};

struct RecognisedGesture {
    int Id = sgiNoGesture;
    QString Name; // empty for no gesture
    double Distance = 0; // mean distance to the template, 256-unit box
    bool Recognised() const { return Id != sgiNoGesture; }
};

// A stroke of the mouse over a plot: its points, last point and bounding box while it is tracked.
struct PlotStroke {
    bool Tracking = false;
    QList<QPointF> Points;
    QRect Box;
    QPoint End;

    void Begin(const QPointF& at, bool track)
    {
        Tracking = track;
        Points = { at };
        End = at.toPoint();
        Box = QRect(End, End);
    }
    // False while no stroke is tracked.
    bool Extend(const QPointF& at)
    {
        if (!Tracking)
            return false;
        Points.append(at);
        End = at.toPoint();
        Box = Box.united(QRect(End, End));
        return true;
    }
    // True, and the tracking over, when a stroke was tracked.
    bool Finish()
    {
        const bool was = Tracking;
        Tracking = false;
        return was;
    }
};

// Name of a standard shape ("sgiLeft" ...); empty for an unknown number.
QString StandardGestureName(int id);
// The eighteen standard shapes every plot window registers, in number order.
QList<int> PlotStandardGestureIds();
// Template of a standard shape; Points empty for an unknown number.
GestureTemplate StandardGestureTemplate(int id);
// The seven named shapes of the plot windows, numbered -1 "ForwardCI", -2 "BackwardCI", -3 "L1",
// -4 "Oval1", -5 "Oval2", -6 "Rectangle1", -7 "Rectangle2" ("L1" with 20/20, the others 26/30).
QList<GestureTemplate> PlotCustomGestureTemplates();
// The standard shapes of PlotStandardGestureIds and the seven named ones.
QList<GestureTemplate> PlotGestureTemplates();

class StrokeRecogniser {
public:
    StrokeRecogniser() = default;
    explicit StrokeRecogniser(QList<GestureTemplate> templates);
    void AddTemplate(const GestureTemplate& gestureTemplate);
    // Gives the template of this name another number (a window that numbers its shapes otherwise).
    void Renumber(const QString& name, int id);
    const QList<GestureTemplate>& Templates() const { return FTemplates; }

    // The closest template within its tolerances; no gesture for a stroke smaller than MinimumExtent
    // pixels both ways, with fewer than two points, or matching nothing.
    RecognisedGesture Recognise(const QList<QPointF>& stroke) const;
    double MinimumExtent = 10;

private:
    struct Prepared {
        GestureTemplate Source;
        QList<QPointF> Normalised;
    };
    QList<GestureTemplate> FTemplates;
    QList<Prepared> FPrepared;
};

// Smallest rectangle holding every point of the stroke.
QRectF StrokeBounds(const QList<QPointF>& stroke);
// The stroke resampled to Count points evenly spaced along its length.
QList<QPointF> ResampleStroke(const QList<QPointF>& stroke, int count);

} // namespace qel
