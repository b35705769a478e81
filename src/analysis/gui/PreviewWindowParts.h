#pragma once

#include "analysis/AutoPreviewGestures.h"
#include "analysis/gui/AutoPreviewPainter.h"
#include "settings/GraphTemplateText.h"

#include <QList>
#include <QPointF>
#include <QStringList>

#include <functional>

class QComboBox;
class QEvent;
class QSize;
class QWidget;

// What the preview frame and the two variance-function previews use: the template's part of a
// drawing's inputs, the strokes over the picture and the screen fit.

namespace qel {

// The template's fields of a drawing of graph type 1..3, with the curve colour.
void SetPreviewTemplateInputs(
    AutoPreviewInputs& In, const TGraphTemplate& T, TColor CurveColor, int GraphType);

// A stroke over the picture from its mouse events: Pressed, Moved and Released are the picture's
// handlers, Released given the recognised gesture's name (empty for none) of the stroke, with the
// release point when AddReleasePoint.
class PreviewStrokeTracker {
public:
    // True when the event was the picture's mouse event and has been handled.
    bool Handle(QEvent* Event, const std::function<void(int, int)>& Pressed,
        const std::function<void(int, int)>& Moved, const std::function<void(const QString&)>& Released,
        bool AddReleasePoint = true);
    bool Tracking = false;
    PreviewStrokeBox Box;
    QList<QPointF> Stroke;
    void Start(int X, int Y);
    void Add(int X, int Y);
};

// The decimal sign of a template's labels: "S" the system's, "P" '.', otherwise ','.
QChar TemplateDecimalChar(const QString& DecSep);

// Whether a template following the system's decimal sign now shows another; Shown takes it.
bool SystemDecimalChanged(const TGraphTemplate& T, QChar& Shown);

// The CV-axis tops of the preview's CV box.
void FillCVMaxBox(QComboBox* Box);

// The size check of a preview window: when its width is not 620/640 of its screen's, it takes
// 620/640 x 410/480 of the screen (at least its minimum size) with Tag at 0 while it resizes, and
// Place lays out its parts. Whether it was sized; false without a screen.
bool FitPreviewToScreen(QWidget& Window, int& Tag, const std::function<void()>& Place);

// Whether the primary screen's size (empty without one) differs from Known, which takes it: the
// estimation dialogs then size their previews again.
bool PrimaryScreenChanged(QSize& Known);

} // namespace qel
