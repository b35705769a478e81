// The check every window asks for when it is activated and when the displays change: one guard
// over the refits and redraws it runs in the open windows.
#include "platform/gui/CommandGuard.h"
#include "platform/gui/QELApplication.h"
#include "platform/gui/ScreenPlacement.h"
#include "shell/QELMainForm.h"
#include "shell/SystemChecks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

namespace {

const QString SystemCheckCommand = QStringLiteral("Adjust Windows to the System Settings");

// A check is running (a redraw it started asks again, or its report is shown).
bool CheckRunning = false;
// A check was asked for while one ran.
bool CheckAskedAgain = false;
constexpr int MaxCheckRuns = 8;

// The window the user is working in: the failure's message is shown over it.
QWidget* ReportOwner(QWidget* fallback)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
}

// The displays changed: the check refits the open windows, the main window's resize handler those it
// keeps, and every window and dialog that shows then lies on the screen as it is now.
void DisplayChanged(TQELMain* main)
{
    main->CheckSystemSettings();
    if (main->isVisible()) {
        qel::KeepWithinScreen(main);
        main->FormResize();
    }
    qel::KeepWindowsWithinScreen();
}

void WatchScreen(TQELMain* main, QScreen* screen)
{
    const auto check = [main] { DisplayChanged(main); };
    QObject::connect(screen, &QScreen::geometryChanged, main, check);
    QObject::connect(screen, &QScreen::availableGeometryChanged, main, check);
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, main, check);
}

} // namespace

// A check asked for while one runs (a change made while the check's own message is shown) runs
// when that one is over, and again until none is asked for; a window that each run activates anew
// cannot keep it running beyond MaxCheckRuns. A failure is reported once, until a check succeeds
// again: the report's closing activates a window, which checks again, and a failure that persists
// must not become an endless row of messages. A check that a paint event asks for reports after
// the event.
void TQELMain::CheckSystemSettings()
{
    if (CheckRunning) {
        CheckAskedAgain = true;
        return;
    }
    CheckRunning = true;
    const auto over = qScopeGuard([] {
        CheckAskedAgain = false;
        CheckRunning = false;
    });
    for (int run = 0; run < MaxCheckRuns; ++run) {
        CheckAskedAgain = false;
        qel::GuardRepeatedUpdate(
            ReportOwner(this), SystemCheckCommand, SystemCheckCommand,
            [this] { qel::AdjustToSystemSettings(this); }, {},
            qel::InsidePaintEvent() ? qel::RepeatedReport::AfterEvent : qel::RepeatedReport::Now);
        if (!CheckAskedAgain)
            break;
    }
}

namespace qel {

void WatchDisplayChanges(TQELMain* main)
{
    const auto check = [main] { DisplayChanged(main); };
    QObject::connect(qApp, &QGuiApplication::screenAdded, main, [main, check](QScreen* screen) {
        WatchScreen(main, screen);
        check();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, main, check);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, main, check);
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(main, screen);
}

} // namespace qel
