#include "graphdialogs/gui/PlotPicture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TQELQPImage::TQELQPImage(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void TQELQPImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!Picture.isNull())
        p.drawImage(0, 0, Picture);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(OutlineColour, 1, OutlineStyle));
    for (const QRect& r : Outlines)
        p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(OutlineColour, 1, Qt::DotLine));
    for (const QRect& r : FocusRects)
        p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(OutlineColour, 1, DottedLines ? Qt::DotLine : Qt::SolidLine));
    for (const QLine& l : Lines)
        p.drawLine(l);
    for (const QRect& r : Handles)
        p.fillRect(r, OutlineColour);
}

void TQELQPImage::contextMenuEvent(QContextMenuEvent* event)
{
    if (!PopupMenu) {
        event->ignore();
        return;
    }
    if (AutoPopup)
        PopupMenu->popup(event->globalPos());
}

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
