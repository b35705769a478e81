/*
 * Turns a kind number and a screen area into a message request. The position is worked out by a
 * callback, because the box's size is known only once the box exists.
 */
#include "platform/gui/PlacedMessage.h"

#include "platform/gui/MessageService.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace qel {

QPoint PlacedMessagePosition(QPoint origin, const QRect& area, QSize dialogSize, int screenRight)
{
    const int top = origin.y() + (area.height() - dialogSize.height()) / 2;
    // For an origin x of 1800, an area 200 wide, a box 300 wide and a right edge at 1920, centring
    // gives 1750 and the limit lowers it to 1620.
    const int left
        = std::min(origin.x() + (area.width() - dialogSize.width()) / 2, screenRight - dialogSize.width());
    return { left, top };
}

} // namespace qel

void ShowPlacedMessage(
    int kind, bool beep, const QString& text, QPoint origin, const QRect& area, QWidget* owner)
{
    qel::MessageIcon icon;
    switch (kind) {
    case 1:
        icon = qel::MessageIcon::Information;
        break;
    case 2:
        icon = qel::MessageIcon::Warning;
        break;
    case 3:
        icon = qel::MessageIcon::Error;
        break;
    default:
        return;
    }
    qel::MessageRequest request;
    request.icon = icon;
    request.text = text;
    request.buttons = QMessageBox::Ok;
    request.parent = owner;
    request.beep = beep;
    request.placement = [origin, area](QSize size) {
        const QScreen* screen
            = QGuiApplication::screenAt(origin + QPoint(area.width() / 2, area.height() / 2));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // QRect::right() is one less than x plus width, hence the sum. With no screen at all the
        // huge rectangle leaves ordinary positions unlimited.
        const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
        return qel::PlacedMessagePosition(origin, area, size, geometry.x() + geometry.width());
    };
    qel::ShowMessage(request);
}
