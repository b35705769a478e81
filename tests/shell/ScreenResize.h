#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

// The platform's report of a changed screen, as a platform plugin makes it: Qt Gui exports it, and
// the screen then sends its own change signals from the event loop. Its header is not installed
// here.
class QWindowSystemInterface {
public:
    static void handleScreenGeometryChange(QScreen* screen, const QRect& geometry, const QRect& available);
};

namespace qeltest {

// The screen changes size (and work area) the way the platform reports it; the old size comes
// back when the test ends.
class ScreenResize {
public:
    ScreenResize()
        : m_screen(QGuiApplication::primaryScreen())
        , m_geometry(m_screen->geometry())
        , m_available(m_screen->availableGeometry())
    {
    }
    ~ScreenResize() { To(m_geometry, m_available); }
    ScreenResize(const ScreenResize&) = delete;
    ScreenResize& operator=(const ScreenResize&) = delete;
    void To(const QRect& geometry, const QRect& available)
    {
        QWindowSystemInterface::handleScreenGeometryChange(m_screen, geometry, available);
        QApplication::processEvents();
    }
    void To(const QRect& geometry) { To(geometry, geometry); }
    QScreen* Screen() const { return m_screen; }

private:
    QScreen* m_screen;
    QRect m_geometry;
    QRect m_available;
};

} // namespace qeltest
