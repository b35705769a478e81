// The graph window's mouse: drags of the function labels, the ID table and the inset, the inset's
// resize by its corner handles, and the stroke tracking that ends in a gesture.

#include "graph/gui/QELGraphForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "graph/gui/GraphPainter.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

// Turns mouse events on the graph picture and on the labels lying over it into moved labels, a
// moved or resized inset, and gestures. An event filter sends each press, move and release to a
// handler of the window. A press records the start position and a base picture, moves shift a
// rectangle drawn over a copy of that picture, and the release checks the drop area, stores the
// place in data coordinates and redraws. The flags carry the state: a start flag turns into a drag
// or size flag at the first real movement, and GStart means that the inset is selected. Strokes on
// the bare picture are collected and recognised on release.
QRect InsetDragRect;

namespace {

// Sends the mouse events of the drag labels and of the picture to the window's handlers.
class GraphMouseFilter : public QObject {
public:
    // The window is the parent and so owns the filter, which cannot outlive the pointer it keeps.
    explicit GraphMouseFilter(TQELGraph* window)
        : QObject(window)
        , W(window)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        // The cast is valid because the three types let through above are all delivered as
        // QMouseEvent.
        auto* e = static_cast<QMouseEvent*>(event);
        // Positions are relative to the watched widget, not to the picture.
        const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
        if (watched == W->GraphImage) {
            if (t == QEvent::MouseButtonPress)
                W->GraphImageMouseDown(e->button(), x, y);
            else if (t == QEvent::MouseMove)
                W->GraphImageMouseMove(x, y);
            else
                W->GraphImageMouseUp(e->button(), x, y);
            // The picture still receives the event itself; it is only observed here.
            return false;
        }
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label)
            return false;
        // The order of these tests matters: what is neither a function label, the table nor the
        // inset is taken to be one of the four corner handles.
        if (std::find(W->VFID.begin(), W->VFID.end(), label) != W->VFID.end()) {
            if (t == QEvent::MouseButtonPress)
                W->VFID1MouseDown(label, e->button(), x, y);
            else if (t == QEvent::MouseMove)
                W->VFID1MouseMove(label, x, y);
            else
                W->VFID1MouseUp(label, e->button(), x, y);
        } else if (label == W->TableLabel) {
            if (t == QEvent::MouseButtonPress)
                W->TableLabelMouseDown(e->button(), x, y);
            else if (t == QEvent::MouseMove)
                W->TableLabelMouseMove(x, y);
            else
                W->TableLabelMouseUp(e->button(), x, y);
        } else if (label == W->GraphLabel) {
            if (t == QEvent::MouseButtonPress)
                W->GraphLabelMouseDown(e->button(), x, y);
            else if (t == QEvent::MouseMove)
                W->GraphLabelMouseMove(x, y);
            else
                W->GraphLabelMouseUp(e->button(), x, y);
        } else {
            if (t == QEvent::MouseButtonPress)
                W->NWLabelMouseDown(label, e->button(), x, y);
            else if (t == QEvent::MouseButtonRelease)
                W->NWLabelMouseUp(label, e->button(), x, y);
            else if (label == W->NWLabel)
                W->NWLabelMouseMove(x, y);
            else if (label == W->NELabel)
                W->NELabelMouseMove(x, y);
            else if (label == W->SELabel)
                W->SELabelMouseMove(x, y);
            else
                W->SWLabelMouseMove(x, y);
        }
        // The event ends here, so the label's own handling does not see it.
        return true;
    }

private:
    TQELGraph* W;
};

// For graph type 6 the tens digit of QPInset gives the type: 31 gives 3 by integer division.
int DrawnType()
{
    return GraphType == 6 ? QPInset / 10 : ProfileGraphType;
}

} // namespace

void TQELGraph::InstallMouseHandlers()
{
    auto* filter = new GraphMouseFilter(this);
    // Moves must arrive without a pressed button too, for the cursor reset here and the resize
    // cursors over the handles. The function labels go without tracking, as their moves matter
    // only during a drag.
    GraphImage->setMouseTracking(true);
    GraphImage->installEventFilter(filter);
    for (QLabel* l : VFID)
        l->installEventFilter(filter);
    for (QLabel* l : { TableLabel, GraphLabel, NWLabel, NELabel, SWLabel, SELabel }) {
        l->setMouseTracking(true);
        l->installEventFilter(filter);
    }
    connect(UserXYCheckBox, &QCheckBox::clicked, this, &TQELGraph::UserXYCheckBoxClick);
}

// Paints the focus rectangle on a copy, so the base stays clean and each move starts from it
// without erasing the previous rectangle. A null focus shows the base alone, and a null base means
// StoreImage.
void TQELGraph::ShowOverlay(const QRect& focus)
{
    QImage picture = FOverlayBase.isNull() ? StoreImage : FOverlayBase;
    if (!focus.isNull() && !picture.isNull()) {
        QPainter p(&picture);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // White combined by exclusive or inverts the pixels below, which keeps the dots visible on
        // light and dark parts alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // A one pixel outline reaches one pixel beyond the given width and height. For a 40 by 20
        // focus, 39 by 19 is drawn, which covers exactly the focus.
        p.drawRect(focus.adjusted(0, 0, -1, -1));
    }
    GraphImage->Picture = picture;
    GraphImage->update();
}

// First half of a label or table press; false means that the press starts no drag. It also stops
// gesture tracking and drops an inset selection, so that only one interaction is under way.
bool TQELGraph::BeginLabelPress(QLabel* Sender, Qt::MouseButton Button)
{
    GestureTrack.Tracking = false;
    if (Button != Qt::LeftButton)
        return false;
    if (GStart) {
        RemoveInsetRect();
        GStart = false;
    }
    Sender->setCursor(Qt::DragMoveCursor);
    LRect = Sender->geometry();
    // Has to follow RemoveInsetRect, which empties the base picture.
    FOverlayBase = StoreImage;
    return true;
}

// Second half of the press, kept apart so that VFID1MouseDown can paint its highlight into the
// base picture before it is first shown.
void TQELGraph::EndLabelPress(int X, int Y)
{
    ShowOverlay(LRect);
    LOffX = StartOffX = X;
    LOffY = StartOffY = Y;
    LStartDrag = true;
}

void TQELGraph::VFID1MouseDown(QLabel* Sender, Qt::MouseButton Button, int X, int Y)
{
    if (!BeginLabelPress(Sender, Button))
        return;
    // Drops the first four characters of the name: VFID7 gives 7. Text that is not a number gives
    // 0, which the range test refuses.
    const int k = Sender->objectName().mid(4).toInt();
    // With a single curve there is nothing to tell apart, so the highlight is left out and the
    // drag starts all the same.
    if (BaseDrawnCount > 1 && k >= 1 && k <= 12 && !FOverlayBase.isNull()) {
        // The current function and its parameters must be set before PlotVF, which is given only
        // the painter.
        CurrentFunction = k;
        qel::AssignVFDetails();
        qel::GetVFParams(1);
        const TGraphTemplate& t = WorkingTemplate;
        // The colour list counts from 0 and the labels from 1, so label 3 takes Colors[2].
        const QColor colour = (t.Mono || !t.VFColors) ? qel::ToQColor(t.GraphColor)
                                                      : qel::ToQColor(t.Colors[std::size_t(k - 1)]);
        if (t.VFWid > 0) {
            QPainter p(&FOverlayBase);
            // Three times the curve's width, with a least width of 3: a pen width of 2 gives 6,
            // and 0 gives 3.
            p.setPen(QPen(colour, 3 * std::max(1, CurvePenWidth)));
            qel::PlotVF(p);
        }
    }
    EndLabelPress(X, Y);
}

// Shared by labels, table and inset; the caller passes its own pair of flags. The pressed label
// stays where it is while LRect moves, so each step adds the difference to the last pointer
// position: a press at (5, 5) and a move to (12, 9) shift LRect by 7 and 4.
void TQELGraph::DragMove(int X, int Y, const QRect& area, bool& start, bool& drag)
{
    // A move event without a change of position leaves the start flag set, so a plain click does
    // not become a drag.
    if (!(start || drag) || (X == LOffX && Y == LOffY))
        return;
    LRect.translate(X - LOffX, Y - LOffY);
    LOffX = X;
    LOffY = Y;
    ShowOverlay(LRect);
    const bool inside = qel::InsideDragArea(qel::DragRect::FromQRect(LRect), qel::DragAreaOf(area));
    GraphImage->setCursor(inside ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    // The cursor is set on the labels as well as on the picture, because the pointer may be over
    // any of them during the drag.
    for (QLabel* l : VFID)
        l->setCursor(inside ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    TableLabel->setCursor(inside ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    GraphLabel->setCursor(inside ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    drag = true;
    start = false;
}

void TQELGraph::VFID1MouseMove(QLabel*, int X, int Y)
{
    DragMove(X, Y, LabelDragRect, LStartDrag, LDrag);
}

// Ends a label or table drag; true when the drop is to be stored.
bool TQELGraph::DropLabel(int X, int Y, const QRect& area)
{
    // Read before the flags are cleared in the next line.
    const bool dragged = LDrag;
    LStartDrag = LDrag = false;
    FOverlayBase = QImage();
    for (QLabel* l : VFID)
        l->unsetCursor();
    TableLabel->unsetCursor();
    GraphImage->unsetCursor();
    ShowOverlay(QRect());
    // A drag that ends exactly where it began counts as not moved and stores nothing.
    const bool moved = dragged && !(X == StartOffX && Y == StartOffY);
    return moved && qel::InsideDragArea(qel::DragRect::FromQRect(LRect), qel::DragAreaOf(area));
}

void TQELGraph::VFID1MouseUp(QLabel* Sender, Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    if (!DropLabel(X, Y, LabelDragRect))
        return;
    const int k = Sender->objectName().mid(4).toInt();
    if (k < 1 || k > 12)
        return;
    const int type = DrawnType();
    // Passes the stored coordinates by reference, so StoreDrop writes straight into the entry for
    // this type and label.
    StoreDrop(CurveLabelX[type][k], CurveLabelY[type][k], type);
}

void TQELGraph::TableLabelMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (BeginLabelPress(TableLabel, Button))
        EndLabelPress(X, Y);
}

void TQELGraph::TableLabelMouseMove(int X, int Y)
{
    DragMove(X, Y, TableDragRect, LStartDrag, LDrag);
}

void TQELGraph::TableLabelMouseUp(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    if (!DropLabel(X, Y, TableDragRect))
        return;
    const int type = DrawnType();
    const int kind = GraphIDKind[type];
    // Positions are stored only for ID kinds 1 and 2; with another kind the drop has no effect.
    if (kind < 1 || kind > 2)
        return;
    StoreDrop(IDTableX[type][kind], IDTableY[type][kind], type);
}

void TQELGraph::StoreDrop(double& x, double& y, int type)
{
    // The anchor is the lower left corner. Top plus height is used because QRect::bottom() lies
    // one pixel higher: top 100 and height 20 give 120, not 119.
    const QPointF at = qel::DropToData(LRect.x(), LRect.y() + LRect.height(), type, ImageScaleX, ImageScaleY);
    x = at.x();
    y = at.y();
    // Marked before the redraw, so the change stays recorded even if the drawing fails.
    GraphModifiedFlag = true;
    GraphModified = qel::DateTimeNow();
    RedrawWithBusyWindows();
}

// Selects the inset, if it is not selected yet, and prepares a drag. GStart is taken back for the
// time of the press; a release without movement sets it again.
void TQELGraph::GraphLabelMouseDown(Qt::MouseButton Button, int X, int Y)
{
    GestureTrack.Tracking = false;
    if (Button != Qt::LeftButton)
        return;
    if (!GStart) {
        LRect = GraphLabel->geometry();
        // The handles grow with the picture: a width of 900 gives 15 pixels, and very small
        // pictures still get 1.
        const int side = std::max(1, GraphImage->width() / 60);
        const int pen = 1;
        NWLabel->setGeometry(LRect.x() + pen, LRect.y() + pen, side, side);
        NELabel->setGeometry(LRect.x() + LRect.width() - side, LRect.y() + pen, side, side);
        SWLabel->setGeometry(LRect.x() + pen, LRect.y() + LRect.height() - side, side, side);
        SELabel->setGeometry(LRect.x() + LRect.width() - side, LRect.y() + LRect.height() - side, side, side);
        FOverlayBase = StoreImage;
        if (!FOverlayBase.isNull()) {
            // The frame and the corner squares are painted into the base picture; the handle
            // labels above them only catch the mouse.
            QPainter p(&FOverlayBase);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 1));
            p.drawRect(LRect.adjusted(0, 0, -1, -1));
            for (QLabel* h : { NWLabel, NELabel, SWLabel, SELabel })
                p.fillRect(h->geometry(), Qt::white);
        }
        for (QLabel* h : { NWLabel, NELabel, SWLabel, SELabel }) {
            // Shown and raised, so that the handles lie above the inset label and get the presses
            // at its corners.
            h->show();
            h->raise();
        }
        ShowOverlay(QRect());
    }
    GraphLabel->setCursor(Qt::DragMoveCursor);
    LOffX = StartOffX = X;
    LOffY = StartOffY = Y;
    GStart = false;
    GStartDrag = true;
}

void TQELGraph::GraphLabelMouseMove(int X, int Y)
{
    if (!(GStartDrag || GDrag)) {
        GraphLabel->unsetCursor();
        return;
    }
    // Remembered first, because DragMove clears GStartDrag when the drag really begins.
    const bool first = GStartDrag;
    DragMove(X, Y, InsetDragRect, GStartDrag, GDrag);
    if (first && GDrag) {
        // Moving the inset drops the selection handles.
        for (QLabel* h : { NWLabel, NELabel, SWLabel, SELabel })
            h->hide();
        // DragMove has just drawn over the base with the selection marks, so the overlay is made
        // again from the plain picture.
        FOverlayBase = StoreImage;
        ShowOverlay(LRect);
    }
}

void TQELGraph::StoreInsetPosition(const qel::DragRect& r)
{
    const QPointF at = qel::DropToData(r.Left, r.Bottom, QPInset / 10, ImageScaleX, ImageScaleY);
    QPInsetX = at.x();
    QPInsetY = at.y();
}

void TQELGraph::GraphLabelMouseUp(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    GraphLabel->unsetCursor();
    // Pressed and released without movement: the inset becomes or stays selected, and the handles
    // can now start a resize.
    if (GStartDrag) {
        GStartDrag = false;
        GStart = true;
        return;
    }
    if (!GDrag)
        return;
    GDrag = false;
    // LRect is not touched by this, so the drop can still be judged from it. Outside the area the
    // plain picture is back and the inset keeps its place.
    RemoveInsetRect();
    const qel::DragRect r = qel::DragRect::FromQRect(LRect);
    if (!(X == StartOffX && Y == StartOffY) && qel::InsideDragArea(r, qel::DragAreaOf(InsetDragRect))) {
        StoreInsetPosition(r);
        RedrawWithBusyWindows();
    }
}

// Takes the handles and marks off the screen but leaves GStart alone; resetting it is up to the
// caller.
void TQELGraph::RemoveInsetRect()
{
    for (QLabel* h : { NWLabel, NELabel, SWLabel, SELabel })
        h->hide();
    FOverlayBase = QImage();
    ShowOverlay(QRect());
}

// Serves all four handles, and acts only while the inset is selected.
void TQELGraph::NWLabelMouseDown(QLabel* Sender, Qt::MouseButton Button, int X, int Y)
{
    GestureTrack.Tracking = false;
    if (Button != Qt::LeftButton || !GStart)
        return;
    Sender->setCursor(Qt::CrossCursor);
    LOffX = StartOffX = X;
    LOffY = StartOffY = Y;
    GStart = false;
    GStartSize = true;
    FResizeHandle = Sender;
    const int W = GraphLabel->width(), H = GraphLabel->height();
    // The present pixel size stands for S, so the limits for sizes 45 and 65 follow in proportion.
    // A width of 300 at size 50 gives a range from 270 to 390. The clamp keeps the present size
    // within that range.
    const double S = std::clamp(QPInsetSize, 45, 65);
    MinRWid = static_cast<int>(::Round(W * 45 / S));
    MinRHgt = static_cast<int>(::Round(H * 45 / S));
    MaxRWid = static_cast<int>(::Round(W * 65 / S));
    MaxRHgt = static_cast<int>(::Round(H * 65 / S));
    FResizeRect = GraphLabel->geometry();
    FOverlayBase = StoreImage;
}

void TQELGraph::ResizeMove(QLabel* handle, qel::InsetCorner corner, int X, int Y)
{
    if (GStart) {
        // While the inset is only selected, hovering shows the diagonal that fits the corner.
        const bool nwse = corner == qel::InsetCorner::NW || corner == qel::InsetCorner::SE;
        handle->setCursor(nwse ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        return;
    }
    if (!(GStartSize || GSize) || handle != FResizeHandle || (X == LOffX && Y == LOffY))
        return;
    LOffX = X;
    LOffY = Y;
    // The handle does not move during the resize, so its corner plus the local position gives the
    // pointer on the picture: (400, 100) and (6, -4) give (406, 96).
    const QPoint pointer = handle->geometry().topLeft() + QPoint(X, Y);
    // Worked out from the inset's unchanged geometry at each move, not from the last rectangle, so
    // rounding does not add up.
    const qel::DragRect r
        = qel::ResizedInset(qel::DragRect::FromQRect(GraphLabel->geometry()), corner, pointer);
    FResizeRect = QRect(r.Left, r.Top, r.Width(), r.Height());
    ShowOverlay(FResizeRect);
    // Only the cursor tells that a size or place is not allowed; the rectangle goes on following
    // the pointer, and the release makes the same test again.
    const bool ok = qel::InsideDragArea(r, qel::DragAreaOf(InsetDragRect)) && r.Width() >= MinRWid
        && r.Width() <= MaxRWid && r.Height() >= MinRHgt && r.Height() <= MaxRHgt;
    handle->setCursor(ok ? Qt::CrossCursor : Qt::ForbiddenCursor);
    GSize = true;
    GStartSize = false;
}

void TQELGraph::NWLabelMouseMove(int X, int Y)
{
    ResizeMove(NWLabel, qel::InsetCorner::NW, X, Y);
}

void TQELGraph::NELabelMouseMove(int X, int Y)
{
    ResizeMove(NELabel, qel::InsetCorner::NE, X, Y);
}

void TQELGraph::SELabelMouseMove(int X, int Y)
{
    ResizeMove(SELabel, qel::InsetCorner::SE, X, Y);
}

void TQELGraph::SWLabelMouseMove(int X, int Y)
{
    ResizeMove(SWLabel, qel::InsetCorner::SW, X, Y);
}

void TQELGraph::NWLabelMouseUp(QLabel* Sender, Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton || GStart)
        return;
    Sender->unsetCursor();
    // Read before the flags are cleared, as the size flag alone tells a resize from a mere click
    // on the handle.
    const bool resized = GSize;
    GStartSize = GSize = false;
    FResizeHandle = nullptr;
    RemoveInsetRect();
    if (!resized || (X == StartOffX && Y == StartOffY))
        return;
    const qel::DragRect r = qel::DragRect::FromQRect(FResizeRect);
    const bool ok = qel::InsideDragArea(r, qel::DragAreaOf(InsetDragRect)) && r.Width() >= MinRWid
        && r.Width() <= MaxRWid && r.Height() >= MinRHgt && r.Height() <= MaxRHgt;
    if (!ok)
        return;
    // GraphLabel still has the old width here, since only the redraw gives it a new geometry.
    QPInsetSize = qel::ResizedInsetSize(r.Width(), GraphLabel->width(), QPInsetSize);
    StoreInsetPosition(r);
    RedrawWithBusyWindows();
}

void TQELGraph::GraphImageMouseDown(Qt::MouseButton, int X, int Y)
{
    // Each button starts a stroke. The point list begins with the press position and then grows
    // along with the track.
    GestureTrack.Start(X, Y);
    GesturePoints = { QPointF(X, Y) };
}

void TQELGraph::GraphImageMouseMove(int X, int Y)
{
    // The cursor is reset only when nothing is being dragged, or it would undo the allowed or
    // forbidden cursor.
    if (!(LStartDrag || LDrag || GStartDrag || GDrag || GStartSize || GSize))
        GraphImage->unsetCursor();
    FMain->FocusPosOn();
    if (GestureTrack.Tracking) {
        GestureMove(X, Y);
        GesturePoints.append(QPointF(X, Y));
    }
}

void TQELGraph::GestureMove(int X, int Y)
{
    GestureTrack.Move(X, Y);
}

void TQELGraph::GraphImageMouseUp(Qt::MouseButton, int, int)
{
    // An extent of at most one pixel both ways counts as a click, which drops the inset selection:
    // X from 100 to 101 with Y staying at 50 is still a click.
    if (GestureTrack.MaxX - GestureTrack.MinX <= 1 && GestureTrack.MaxY - GestureTrack.MinY <= 1)
        GraphImageClick();
    if (!GestureTrack.Tracking)
        return;
    const qel::RecognisedGesture g = GraphGestureManager.Recognise(GesturePoints);
    GesturePoints.clear();
    // Tracking is still on at this point, because FormGesture returns at once without it and
    // switches it off itself.
    FormGesture(g.Name);
}

void TQELGraph::GraphImageClick()
{
    if (GStart) {
        RemoveInsetRect();
        GStart = false;
    }
}

void TQELGraph::UserXYCheckBoxClick()
{
    UserXY = UserXYCheckBox->isChecked();
    // Only ever sets the flag. If the file has the box checked, clearing it marks the graph as
    // modified, and checking it again does not take the mark back.
    if (FMain->GraphDocumentOpen() && !GraphModifiedFlag)
        GraphModifiedFlag = UserXY != FileUserXY;
}

void TQELGraph::FormGesture(const QString& GestureName)
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
    if (!GestureTrack.Tracking)
        return;
    // The stroke is copied before tracking ends, so each return below leaves tracking off.
    const qel::GestureStroke stroke = GestureTrack;
    GestureTrack.Tracking = false;
    if (!GraphDrawable || GraphImage->Picture.isNull())
        return;
    qel::GesturePlotFrame frame;
    frame.ImageWidth = GraphImage->width();
    frame.ImageHeight = GraphImage->height();
    // Plot positions are scaled to picture pixels, the units of the stroke: PlotLeft 80 at a scale
    // of 1.5 gives 120. For an inset graph the globals hold the base plot's layout, which
    // DisplayInsetGraph puts back.
    frame.XOrigin = static_cast<int>(::Round(PlotLeft * ImageScaleX));
    frame.YOrigin = static_cast<int>(::Round(PlotBottom * ImageScaleY));
    frame.XAxisLen = static_cast<int>(::Round(PlotWidth * ImageScaleX));
    frame.YAxisLen = static_cast<int>(::Round(PlotHeight * ImageScaleY));
    frame.LabelBand = static_cast<int>(::Round(AxisHitDepth * ImageScaleX));
    const qel::GestureReply reply = qel::GraphGesture(GestureName, stroke, frame, CVRadioButton->isEnabled());
    // A pop-up answer ends the gesture; redraw, type choice and beep are then not looked at.
    if (reply.Popup) {
        GPopupMenu->popup(GraphImage->mapToGlobal(stroke.LastPoint));
        return;
    }
    if (reply.Redraw) {
        // The change is part of the graph from now on, whatever the drawing does.
        struct MarkModified {
            // Marking in the destructor covers an exception from the redraw as well as its normal
            // end.
            ~MarkModified()
            {
                GraphModifiedFlag = true;
                GraphModified = qel::DateTimeNow();
            }
        } mark;
        RedrawWithBusyWindows();
    }
    if (reply.SelectRadio != 0) {
        QRadioButton* b = reply.SelectRadio == 1 ? VarRadioButton
            : reply.SelectRadio == 2             ? SDRadioButton
            : reply.SelectRadio == 3             ? CVRadioButton
                                                 : InsetRadioButton;
        // setChecked does not emit clicked, so the handler is called directly afterwards.
        b->setChecked(true);
        VarRadioButtonClick();
    }
    if (reply.Beep)
        qel::Beep();
    });
}
