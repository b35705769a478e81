// Pointers on the histogram window's picture and the dragging of its labels and data table.
#include "histograms/gui/HistOutput.h"
#include "histograms/gui/HistPainter.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

// The position is relative to the widget that received the event, rounded to whole pixels.
// Handlers of labels and handles add the widget's own position to reach picture coordinates.
QPoint PressPoint(const QMouseEvent* e)
{
    return e->position().toPoint();
}

} // namespace

// Pointers, labels and the table are stored in data units, so PixelOf is used on the way to the
// screen and DataOf on the way back from the mouse.
QPoint TQELHistPlot::PixelOf(double x, double y) const
{
    return qel::HistDataToPixel(qel::HistUnit().G, x, y);
}

QPointF TQELHistPlot::DataOf(QPoint picture) const
{
    return qel::HistPictureToData(qel::HistUnit().G, picture.x(), picture.y(), ImageScaleX, ImageScaleY);
}

// Brings the pointer controls in line with the number of pointers, the limit for the present
// design and whether one is selected. Callers change NumPointers or PointerSelected first and call
// this afterwards, because nothing here is remembered from the previous state.
void TQELHistPlot::UpdatePointerStatus()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    LPointerSpeedButton->setChecked(false);
    APointerSpeedButton->setChecked(false);
    // The clamp keeps the type usable as an index into the option arrays, whatever HistPlotType
    // returns for the current code.
    const int type = std::clamp(qel::HistPlotType(qel::HistDesignCodeRef()), 0, 16);
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    MaxPointers = qel::HistMaxPointersFor(
        U.D.NumCurves, o.HistIDStyle[std::size_t(type)], o.HistShowLabels[std::size_t(type)], U.L.NumLabels);
    const bool line = LineRadioButton->isChecked();
    LPointerSpeedButton->setVisible(line);
    APointerSpeedButton->setVisible(!line);
    // The two speed buttons share one role: the radio buttons decide which is visible, and the
    // hidden one is also disabled.
    QToolButton* shown = line ? LPointerSpeedButton : APointerSpeedButton;
    QToolButton* hidden = line ? APointerSpeedButton : LPointerSpeedButton;
    hidden->setEnabled(false);
    if (MaxPointers > 0) {
        PointerGroupBox->setTitle(QStringLiteral(" Pointers (max: %1) ").arg(MaxPointers));
        shown->setEnabled(U.NumPointers < MaxPointers);
        LineRadioButton->setEnabled(true);
        ArrowRadioButton->setEnabled(true);
        WeightLabel->setEnabled(U.NumPointers > 0);
        WeightSpinEdit->setEnabled(U.NumPointers > 0);
        // The caption follows what RemoveButtonClick will do. With three pointers and none
        // selected it reads as removing all; with one of the three selected, or just one present,
        // it names a single removal.
        RemoveButton->setText(
            U.NumPointers < 2 || PointerSelected ? QStringLiteral("Re&move") : QStringLiteral("Re&move All"));
        RemoveButton->setEnabled(U.NumPointers > 0);
        return;
    }
    PointerGroupBox->setTitle(QStringLiteral(" Pointers "));
    for (QWidget* w : { static_cast<QWidget*>(shown), static_cast<QWidget*>(LineRadioButton),
             static_cast<QWidget*>(ArrowRadioButton), static_cast<QWidget*>(WeightLabel),
             static_cast<QWidget*>(WeightSpinEdit) })
        w->setEnabled(false);
    RemoveButton->setText(QStringLiteral("Re&move"));
    RemoveButton->setEnabled(false);
}

// Paints the pointers into the picture itself, so callers go through RestorePicture first or old
// pointers would stay visible under the new ones. PointerRegions is handed over for the outlines
// that HistImageMouseMove later tests the mouse against.
void TQELHistPlot::DrawPointers()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    // Weight and style are copied from the controls before the test for an empty picture, so the
    // unit holds them even when nothing can be drawn yet.
    U.PointerWeight = WeightSpinEdit->value();
    U.ArrowPointers = ArrowRadioButton->isChecked();
    if (HistImage->Picture.isNull())
        return;
    QPainter p(&HistImage->Picture);
    qel::DrawHistPointers(p, &PointerRegions);
    HistImage->update();
}

// Returns to the stored picture, which drops pointers, curve emphasis and inverted label frames at
// once, since these are painted into the picture and cannot be taken back singly. The callers
// follow it with DrawPointers.
void TQELHistPlot::RestorePicture()
{
    HistImage->Picture = StoreImage;
    HistImage->Lines.clear();
    HistImage->FocusRects.clear();
}

void TQELHistPlot::AddPointer()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    // This is the capacity of the pointer array. The lower limit for the current design,
    // MaxPointers, works through the enabled state of the speed button instead.
    if (U.NumPointers >= qel::HistMaxPointers)
        return;
    ++U.NumPointers;
    UpdatePointerStatus();
    const QPointF a = DataOf(QPoint(StartOffX, StartOffY)), b = DataOf(QPoint(LOffX, LOffY));
    // Pointers are numbered from 1, so the raised count is also the index of the new record. Its
    // first end is the press point and its second the release point.
    U.Pointers[std::size_t(U.NumPointers)] = { a.x(), a.y(), b.x(), b.y() };
    RestorePicture();
    DrawPointers();
    SelectedPointer = U.NumPointers;
    SelectPointer();
}

void TQELHistPlot::SelectPointer()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    // Number 0 stands for no selection, so a call without a valid pointer leaves the handles and
    // flags as they are.
    if (SelectedPointer < 1 || SelectedPointer > U.NumPointers)
        return;
    const qel::HistPointer& ptr = U.Pointers[std::size_t(SelectedPointer)];
    // Handles grow with the picture: a width of 600 gives squares of 10 pixels, and a width below
    // 180 gives the minimum of 2. Half the size is subtracted so that each square is centred on
    // its pointer end.
    const int s = std::max(2, HistImage->width() / 60);
    const QPoint p1 = PixelOf(ptr.x1, ptr.y1), p2 = PixelOf(ptr.x2, ptr.y2);
    StartLabel->setGeometry(p1.x() - s / 2, p1.y() - s / 2, s, s);
    EndLabel->setGeometry(p2.x() - s / 2, p2.y() - s / 2, s, s);
    SRect = StartLabel->geometry();
    ERect = EndLabel->geometry();
    HistImage->Outlines = { SRect, ERect };
    StartLabel->show();
    EndLabel->show();
    StartLabel->raise();
    EndLabel->raise();
    // The flag must be set before UpdatePointerStatus, which reads it to choose the caption of the
    // remove button.
    PointerSelected = true;
    UpdatePointerStatus();
    HistImage->update();
}

// Hides the handles but leaves SelectedPointer alone; RemoveButtonClick still needs that number
// after calling this.
void TQELHistPlot::UnselectPointer()
{
    HistImage->Outlines.clear();
    StartLabel->hide();
    EndLabel->hide();
    StartLabel->setGeometry(0, 0, 1, 1);
    EndLabel->setGeometry(0, 0, 1, 1);
    PointerSelected = false;
    HistImage->update();
}

// Puts the mouse handling back to idle by ending each pointer mode and drag. It keeps
// SelectedPointer and the StartOff and LOff coordinates, and the release handlers depend on that:
// they reset first and then compute the new position from those values.
void TQELHistPlot::ResetPointerStatus()
{
    HistImage->unsetCursor();
    LPointerSpeedButton->setChecked(false);
    APointerSpeedButton->setChecked(false);
    StartPointer = StartDrawingPointer = DrawingPointer = StartSelectPointer = false;
    if (PointerSelected) {
        UnselectPointer();
        UpdatePointerStatus();
    }
    PMove = P1StartMove = P1Move = P2StartMove = P2Move = false;
    HistImage->Lines.clear();
    HistImage->update();
}

// Starts or cancels the drawing of a pointer. From here the flags advance step by step:
// StartPointer waits for a press inside the plot, StartDrawingPointer for the first move,
// DrawingPointer for the release, and AddPointer stores the result.
void TQELHistPlot::LPointerSpeedButtonClick()
{
    QToolButton* shown = LineRadioButton->isChecked() ? LPointerSpeedButton : APointerSpeedButton;
    // The button is checkable, so a second click arrives with it unchecked and means cancel.
    if (!shown->isChecked()) {
        ResetPointerStatus();
        return;
    }
    if (PointerSelected) {
        UnselectPointer();
        StartSelectPointer = PointerSelected = false;
        RemoveButton->setText(
            qel::HistUnit().NumPointers < 2 ? QStringLiteral("Re&move") : QStringLiteral("Re&move All"));
    }
    DrawingPointer = PMove = P1StartMove = P1Move = P2StartMove = P2Move = false;
    HistImage->setCursor(Qt::IBeamCursor);
    StartPointer = true;
}

void TQELHistPlot::LineRadioButtonClick()
{
    // A Tag of 0 holds the handler back, so a change of the radio buttons in that state does not
    // touch the picture.
    if (Tag == 0)
        return;
    ResetPointerStatus();
    UpdatePointerStatus();
    // The style is one flag for the whole unit, so a switch between lines and arrows repaints all
    // pointers from the stored picture.
    RestorePicture();
    DrawPointers();
}

void TQELHistPlot::RemoveButtonClick()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    if (PointerSelected) {
        UnselectPointer();
        // Closes the gap so that the numbers stay consecutive. With four pointers and the second
        // selected, records 3 and 4 move to 2 and 3 and the count drops to 3.
        for (int i = SelectedPointer; i < U.NumPointers; ++i)
            U.Pointers[std::size_t(i)] = U.Pointers[std::size_t(i + 1)];
        U.NumPointers = std::max(0, U.NumPointers - 1);
    } else {
        U.NumPointers = 0;
    }
    SelectedPointer = 0;
    // UpdatePointerStatus is about to disable the remove button, so the keyboard focus is moved to
    // the checked radio button first.
    if (U.NumPointers == 0)
        (LineRadioButton->isChecked() ? LineRadioButton : ArrowRadioButton)->setFocus();
    ResetPointerStatus();
    UpdatePointerStatus();
    RestorePicture();
    DrawPointers();
}

// Decides what a left press means, in order of priority: begin a new pointer, move the selected
// one, select another, release the selection, and only then start a stroke. It relies on
// HistImageMouseMove having set StartSelectPointer and HitPointer while the mouse hovered.
void TQELHistPlot::HistImageMouseDown(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = PressPoint(e);
    HistImage->DottedLines = false;
    if (StartPointer) {
        if (!qel::PointInBox(PlotRectForLabels, pt)) {
            ResetPointerStatus();
            return;
        }
        LOffX = StartOffX = pt.x();
        LOffY = StartOffY = pt.y();
        StartDrawingPointer = true;
        StartPointer = false;
        return;
    }
    // A pointer has to be selected by one press before a second press can move it. The ends are
    // kept in pixels as they were at the press, so later moves add one offset to them instead of
    // adding up rounding errors.
    if (StartSelectPointer && PointerSelected && HitPointer == SelectedPointer) {
        const qel::HistPointer& ptr = qel::HistUnit().Pointers[std::size_t(SelectedPointer)];
        LOffX = StartOffX = pt.x();
        LOffY = StartOffY = pt.y();
        const QPoint a = PixelOf(ptr.x1, ptr.y1), b = PixelOf(ptr.x2, ptr.y2);
        MSX = a.x();
        MSY = a.y();
        MEX = b.x();
        MEY = b.y();
        HistImage->DottedLines = true;
        HistImage->Lines = { QLine(a, b) };
        PMove = true;
        HistImage->update();
        return;
    }
    if (StartSelectPointer) {
        if (PointerSelected)
            UnselectPointer();
        // The number under the mouse becomes the selection; this press does not start a move.
        SelectedPointer = HitPointer;
        SelectPointer();
        return;
    }
    // A press beside the selected pointer only lets it go; a stroke starts with none selected.
    if (PointerSelected) {
        ResetPointerStatus();
        return;
    }
    Gesture.Start(pt.x(), pt.y());
    // The path starts at the same point as Gesture, replacing whatever an earlier stroke left
    // behind.
    StrokePoints = { QPointF(pt) };
}

void TQELHistPlot::HistImageMouseMove(QMouseEvent* e)
{
    const QPoint pt = PressPoint(e);
    if (Gesture.Tracking) {
        GestureMove(pt);
        return;
    }
    const bool inside = qel::PointInBox(PlotRectForLabels, pt);
    if (StartDrawingPointer || DrawingPointer) {
        // The first move turns a mere press into a drawing. A click without movement never sets
        // DrawingPointer, and the release then adds nothing.
        StartDrawingPointer = false;
        DrawingPointer = true;
        LOffX = pt.x();
        LOffY = pt.y();
        HistImage->Lines = { QLine(StartOffX, StartOffY, LOffX, LOffY) };
        HistImage->setCursor(inside ? Qt::CrossCursor : Qt::ForbiddenCursor);
        HistImage->update();
        return;
    }
    if (PMove) {
        LOffX = pt.x();
        LOffY = pt.y();
        // The offset is measured from the press. Pressed at (100, 50) and now at (110, 45), both
        // ends are shown 10 to the right and 5 higher than they were at the press.
        const QPoint d(LOffX - StartOffX, LOffY - StartOffY);
        const QPoint a = QPoint(MSX, MSY) + d, b = QPoint(MEX, MEY) + d;
        HistImage->Lines = { QLine(a, b) };
        // Both ends have to lie in the plot. HistImageMouseUp applies the same test, so the cursor
        // announces whether the drop will count.
        const bool ok = qel::PointInBox(PlotRectForLabels, a) && qel::PointInBox(PlotRectForLabels, b);
        HistImage->setCursor(ok ? Qt::SizeAllCursor : Qt::ForbiddenCursor);
        HistImage->update();
        return;
    }
    if (StartPointer) {
        HistImage->setCursor(inside ? Qt::CrossCursor : Qt::IBeamCursor);
        return;
    }
    const int n = qel::HistUnit().NumPointers;
    // Where pointers overlap, the one with the lowest number is hit, because the search stops at
    // the first region that contains the point.
    for (int i = 1; i <= n; ++i)
        if (PointerRegions[std::size_t(i)].containsPoint(pt, Qt::OddEvenFill)) {
            HitPointer = i;
            StartSelectPointer = true;
            HistImage->setCursor(Qt::SizeAllCursor);
            return;
        }
    StartSelectPointer = false;
    HistImage->unsetCursor();
}

void TQELHistPlot::HistImageMouseUp(QMouseEvent* e)
{
    const QPoint pt = PressPoint(e);
    if (Gesture.Tracking) {
        EndGesture();
        return;
    }
    if (StartDrawingPointer || DrawingPointer) {
        // Read before the reset, which clears the flag.
        const bool drawn = DrawingPointer;
        HistImage->Lines.clear();
        ResetPointerStatus();
        // A pointer is stored only if the mouse moved, was released inside the plot and did not
        // return to its starting pixel, which rules out pointers without length.
        if (drawn && qel::PointInBox(PlotRectForLabels, pt) && pt != QPoint(StartOffX, StartOffY)) {
            LOffX = pt.x();
            LOffY = pt.y();
            AddPointer();
        }
        return;
    }
    if (PMove) {
        // The selection and both shifted ends are taken before ResetPointerStatus ends the move. A
        // drop outside the plot leaves the record unchanged, and in both cases the pointer is
        // drawn again and reselected.
        const int selected = SelectedPointer;
        const QPoint d(LOffX - StartOffX, LOffY - StartOffY);
        const QPoint a = QPoint(MSX, MSY) + d, b = QPoint(MEX, MEY) + d;
        ResetPointerStatus();
        if (qel::PointInBox(PlotRectForLabels, a) && qel::PointInBox(PlotRectForLabels, b)) {
            const QPointF da = DataOf(a), db = DataOf(b);
            qel::HistUnit().Pointers[std::size_t(selected)] = { da.x(), da.y(), db.x(), db.y() };
        }
        RestorePicture();
        DrawPointers();
        SelectedPointer = selected;
        SelectPointer();
    }
}

// The end handles are widgets on top of the picture and receive their own mouse events, so this
// path runs beside HistImageMouseDown. It keeps the opposite end in place and marks which end is
// being dragged through P1StartMove or P2StartMove.
void TQELHistPlot::EndMouseDown(QMouseEvent* e, bool Start)
{
    Gesture.Tracking = false;
    if (e->button() != Qt::LeftButton)
        return;
    if (StartPointer) {
        ResetPointerStatus();
        return;
    }
    const TQELQPHandle* h = Start ? StartLabel : EndLabel;
    // Converts from handle to picture coordinates: a press at (3, 4) on a handle placed at (95,
    // 45) is picture point (98, 49).
    const QPoint pt = PressPoint(e) + h->pos();
    LOffX = pt.x();
    LOffY = pt.y();
    const qel::HistPointer& ptr = qel::HistUnit().Pointers[std::size_t(SelectedPointer)];
    // The fixed end is (MSX, MSY).
    const QPoint fixed = Start ? PixelOf(ptr.x2, ptr.y2) : PixelOf(ptr.x1, ptr.y1);
    const QPoint moved = Start ? PixelOf(ptr.x1, ptr.y1) : PixelOf(ptr.x2, ptr.y2);
    MSX = fixed.x();
    MSY = fixed.y();
    MEX = moved.x();
    MEY = moved.y();
    HistImage->DottedLines = true;
    HistImage->Lines = { QLine(fixed, moved) };
    HistImage->setCursor(Qt::CrossCursor);
    (Start ? P1StartMove : P2StartMove) = true;
    HistImage->update();
}

void TQELHistPlot::EndMouseMove(QMouseEvent* e, bool Start)
{
    TQELQPHandle* h = Start ? StartLabel : EndLabel;
    bool& starting = Start ? P1StartMove : P2StartMove;
    bool& moving = Start ? P1Move : P2Move;
    // With no drag under way this is plain hovering, and just the cursor is chosen.
    if (!starting && !moving) {
        // The lower bound keeps the index at 1 or above when nothing is selected.
        const qel::HistPointer& ptr = qel::HistUnit().Pointers[std::size_t(std::max(1, SelectedPointer))];
        Qt::CursorShape shape = Qt::SizeBDiagCursor;
        // Equal x values are tested first, which also keeps the division below from a zero
        // denominator. A pointer from (1, 1) to (3, 5) has slope 2 and keeps the rising diagonal;
        // a negative slope gets the falling one.
        if (ptr.x1 == ptr.x2)
            shape = Qt::SizeVerCursor;
        else if (ptr.y1 == ptr.y2)
            shape = Qt::SizeHorCursor;
        else if ((ptr.y2 - ptr.y1) / (ptr.x2 - ptr.x1) <= 0)
            shape = Qt::SizeFDiagCursor;
        h->setCursor(StartPointer ? Qt::IBeamCursor : shape);
        return;
    }
    starting = false;
    moving = true;
    const QPoint pt = PressPoint(e) + h->pos();
    LOffX = pt.x();
    LOffY = pt.y();
    HistImage->DottedLines = false;
    HistImage->Lines = { QLine(QPoint(MSX, MSY), pt) };
    h->setCursor(qel::PointInBox(PlotRectForLabels, pt) ? Qt::CrossCursor : Qt::ForbiddenCursor);
    HistImage->update();
}

void TQELHistPlot::EndMouseUp(QMouseEvent*, bool Start)
{
    // Ignores a release that does not end a drag of this handle.
    if (!(Start ? (P1StartMove || P1Move) : (P2StartMove || P2Move)))
        return;
    const int selected = SelectedPointer;
    ResetPointerStatus();
    const QPoint pt(LOffX, LOffY);
    // Only the dragged end is rewritten, from the last position seen. Outside the plot the record
    // stays as it was, and the pointer is still redrawn and selected again below.
    if (qel::PointInBox(PlotRectForLabels, pt) && selected >= 1) {
        const QPointF d = DataOf(pt);
        qel::HistPointer& ptr = qel::HistUnit().Pointers[std::size_t(selected)];
        if (Start) {
            ptr.x1 = d.x();
            ptr.y1 = d.y();
        } else {
            ptr.x2 = d.x();
            ptr.y2 = d.y();
        }
    }
    (Start ? StartLabel : EndLabel)->unsetCursor();
    RestorePicture();
    DrawPointers();
    SelectedPointer = selected;
    SelectPointer();
}

// Paints curve n bold into the picture; RestorePicture is the way to undo it. With a single curve
// there is nothing to set apart, so it returns at once.
void TQELHistPlot::Emphasise(int n)
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    if (U.D.NumCurves <= 1)
        return;
    QPainter p(&HistImage->Picture);
    p.setPen(QPen(qel::ToQColor(WorkingTemplate.GraphColor), 1));
    const int code = qel::HistDesignCodeRef(), type = qel::HistPlotType(code);
    // Type 5 has its own routine for bold lines, which takes no curve number.
    if (type == 5) {
        qel::DrawBoldHistLines(p);
        return;
    }
    qel::DrawBoldErrorOutline(p, n);
    const int N = U.D.NumPlotMeans;
    // With the numbered and lettered label styles one label can stand for several outlines, stored
    // N apart. With N = 5 and n = 2 these are 2, 7 and 12. The digits of the design code tell
    // which sets are drawn: above type 8, a code ending in 10 adds n + N but not n + 2N.
    if (qel::HistOptionsRef().HistIDStyle[std::size_t(type)] <= 3) {
        if (type <= 8 && code % 10 != 0)
            qel::DrawBoldErrorOutline(p, n + N);
        if (type > 8 && code / 10 % 10 != 0)
            qel::DrawBoldErrorOutline(p, n + N);
        if (type > 8 && code % 10 != 0)
            qel::DrawBoldErrorOutline(p, n + 2 * N);
    }
}

void TQELHistPlot::HighlightLabel(int n, bool Bold)
{
    if (HistImage->Picture.isNull())
        return;
    qel::HistUnit().HighlightedLabel = n;
    if (Bold)
        Emphasise(n);
    // Numbers outside the label range, slots without a widget and hidden labels get no frame.
    if (n >= 1 && n <= qel::HistMaxLabels && HEID[std::size_t(n)] && !HEID[std::size_t(n)]->isHidden()) {
        QPainter p(&HistImage->Picture);
        // Inverting the pixels underneath keeps the frame visible on any background, whatever pen
        // colour is set.
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.setPen(QPen(qel::ToQColor(WorkingTemplate.GraphColor), 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // reduced to stay within the label.
        p.drawRect(HEID[std::size_t(n)]->geometry().adjusted(0, 0, -1, -1));
    }
    HistImage->update();
}

void TQELHistPlot::ClearHighlight()
{
    RestorePicture();
    DrawPointers();
    qel::HistUnit().HighlightedLabel = 0;
    HistImage->update();
}

// Common start of dragging for labels and the data table. The widget stays where it is during the
// drag: LRect is the copy that travels, Outlines marks the old place and FocusRects the new one.
void TQELHistPlot::BeginDrag(QWidget* Handle, QMouseEvent* e)
{
    Handle->setCursor(Qt::DragMoveCursor);
    LRect = Handle->geometry();
    HistImage->Outlines = { LRect };
    const QPoint pt = PressPoint(e) + Handle->pos();
    LOffX = StartOffX = pt.x();
    LOffY = StartOffY = pt.y();
    LStartDrag = true;
    HistImage->update();
}

void TQELHistPlot::MoveDrag(QWidget* Handle, QMouseEvent* e, const qel::HistBox& Box)
{
    if (!LStartDrag && !LDrag) {
        Handle->setCursor(StartPointer ? Qt::IBeamCursor : Qt::ArrowCursor);
        return;
    }
    const QPoint pt = PressPoint(e) + Handle->pos();
    // A repeated position is not a movement, so a plain click never reaches the dragging state.
    if (pt == QPoint(LOffX, LOffY))
        return;
    // LRect moves by the step since the last event, so LOffX and LOffY must be updated after this
    // line and not before it.
    LRect.translate(pt.x() - LOffX, pt.y() - LOffY);
    LOffX = pt.x();
    LOffY = pt.y();
    HistImage->FocusRects = { LRect };
    Handle->setCursor(qel::RectInBox(Box, LRect) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    LStartDrag = false;
    LDrag = true;
    HistImage->update();
}

// Ends a drag and returns the new place in data units, or nothing when no drag was running, the
// rectangle left its box or the mouse came back to where it started. Callers store a position only
// when they receive one.
std::optional<QPointF> TQELHistPlot::EndDrag(QWidget* Handle, QMouseEvent* e, const qel::HistBox& Box)
{
    if (e->button() != Qt::LeftButton || (!LStartDrag && !LDrag))
        return std::nullopt;
    const QRect shifted = LRect;
    LStartDrag = LDrag = false;
    HistImage->FocusRects.clear();
    HistImage->Outlines.clear();
    Handle->unsetCursor();
    HistImage->update();
    if (!qel::RectInBox(Box, shifted) || QPoint(LOffX, LOffY) == QPoint(StartOffX, StartOffY))
        return std::nullopt;
    // The stored corner is the lower left one: a rectangle at (40, 30) with a height of 20 yields
    // the data point for pixel (40, 50).
    return DataOf(QPoint(shifted.x(), shifted.y() + shifted.height()));
}

void TQELHistPlot::HEID1MouseDown(QMouseEvent* e, int n)
{
    Gesture.Tracking = false;
    if (e->button() != Qt::LeftButton)
        return;
    if (StartPointer) {
        ResetPointerStatus();
        return;
    }
    if (PointerSelected && !StartSelectPointer)
        ResetPointerStatus();
    qel::HistUnit().HighlightedLabel = n;
    // The emphasis is painted for the whole time of the drag. A successful drop ends in a full
    // redraw, and HEID1MouseUp restores the picture after a refused one.
    Emphasise(n);
    BeginDrag(HEID[std::size_t(n)], e);
}

void TQELHistPlot::HEID1MouseMove(QMouseEvent* e, int n)
{
    MoveDrag(HEID[std::size_t(n)], e, PlotRectForLabels);
}

void TQELHistPlot::HEID1MouseUp(QMouseEvent* e, int n)
{
    // Has to be read before EndDrag, which clears both flags.
    const bool pressed = e->button() == Qt::LeftButton && (LStartDrag || LDrag);
    const std::optional<QPointF> d = EndDrag(HEID[std::size_t(n)], e, PlotRectForLabels);
    if (!d) {
        // The emphasis goes with the refused drop.
        if (pressed && qel::HistUnit().D.NumCurves >= 2) {
            RestorePicture();
            DrawPointers();
        }
        return;
    }
    qel::THistPlotUnit& U = qel::HistUnit();
    // Data units tie the label to the axes and not to a pixel of the present picture size.
    U.L.LabelPosX[std::size_t(n)] = d->x();
    U.L.LabelPosY[std::size_t(n)] = d->y();
    GuardedRedraw([this] { DisplayHist(); });
}

// Works like the labels' press handler, but without emphasis, because the table belongs to no
// single curve.
void TQELHistPlot::TableLabelMouseDown(QMouseEvent* e)
{
    Gesture.Tracking = false;
    if (e->button() != Qt::LeftButton)
        return;
    if (StartPointer) {
        ResetPointerStatus();
        return;
    }
    if (PointerSelected && !StartSelectPointer)
        ResetPointerStatus();
    BeginDrag(TableLabel, e);
}

void TQELHistPlot::TableLabelMouseMove(QMouseEvent* e)
{
    MoveDrag(TableLabel, e, PlotRectForTable);
}

void TQELHistPlot::TableLabelMouseUp(QMouseEvent* e)
{
    const std::optional<QPointF> d = EndDrag(TableLabel, e, PlotRectForTable);
    if (!d)
        return;
    qel::THistPlotUnit& U = qel::HistUnit();
    // The table has its own position and its own permitted box, PlotRectForTable, but shares the
    // drag code and the redraw with the labels.
    U.L.TablePosX = d->x();
    U.L.TablePosY = d->y();
    GuardedRedraw([this] { DisplayHist(); });
}
