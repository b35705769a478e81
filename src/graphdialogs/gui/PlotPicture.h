#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QMenu;

// A plot picture with an overlay for focus rectangles and handles (drawn over the picture, never
// into it). The plot windows' gestures come in through Pressed, Moved and Released.
class TQELQPImage : public QWidget {
    Q_OBJECT
public:
    explicit TQELQPImage(QWidget* parent);
    QImage Picture;
    QList<QRect> Outlines; // drawn over the picture in the graph colour
    QList<QRect> Handles; // filled squares over the picture
    QColor OutlineColour = Qt::black;
    QMenu* PopupMenu = nullptr;
    bool AutoPopup = true;
    std::function<void(QMouseEvent*)> Pressed, Moved, Released;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A transparent handle over part of the picture (a drawn label, a table, an inset or a pointer's end).
class TQELQPHandle : public QWidget {
    Q_OBJECT
public:
    explicit TQELQPHandle(QWidget* parent);
    std::function<void(QMouseEvent*)> Pressed, Moved, Released;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
