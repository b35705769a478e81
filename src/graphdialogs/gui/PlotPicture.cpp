/*
 * Widgets that show a plot and hand mouse events on to functions set by their owner. The picture
 * widget repaints from its public fields, so a changed field shows after the next update.
 */
#include "graphdialogs/gui/PlotPicture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TQELQPImage::TQELQPImage(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking Qt sends moves only while a button is held.
    setMouseTracking(true);
}

void TQELQPImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!Picture.isNull())
        p.drawImage(0, 0, Picture);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(OutlineColour, 1, Qt::DotLine));
    // A one-pixel pen draws drawRect one pixel wider and higher than the rectangle, hence the
    // shrinking.
    for (const QRect& r : Outlines)
        p.drawRect(r.adjusted(0, 0, -1, -1));
    for (const QRect& r : Handles)
        p.fillRect(r, OutlineColour);
}

void TQELQPImage::contextMenuEvent(QContextMenuEvent* event)
{
    if (PopupMenu && AutoPopup)
        PopupMenu->popup(event->globalPos());
}

// The base handler is not called, so the press stays accepted and does not go on to the parent,
// even with no function set.
void TQELQPImage::mousePressEvent(QMouseEvent* e)
{
    if (Pressed)
        Pressed(e);
}
void TQELQPImage::mouseMoveEvent(QMouseEvent* e)
{
    if (Moved)
        Moved(e);
}
void TQELQPImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (Released)
        Released(e);
}

TQELQPHandle::TQELQPHandle(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}
void TQELQPHandle::mousePressEvent(QMouseEvent* e)
{
    if (Pressed)
        Pressed(e);
}
void TQELQPHandle::mouseMoveEvent(QMouseEvent* e)
{
    if (Moved)
        Moved(e);
}
void TQELQPHandle::mouseReleaseEvent(QMouseEvent* e)
{
    if (Released)
        Released(e);
}
