#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include <memory>

#include "automation/gui/QELAutoLogForm.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramRun.h"
#include "platform/SingleInstance.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELApplication.h"
#include "shell/FileAssociations.h"
#include "shell/QELMainForm.h"
#include "shell/QELSplashForm.h"
#include "shell/ShellState.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "shell/StartArgument.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build: a buffer that the system's D-Bus library, which the desktop platform
// plug-in loads, keeps for the life of the process and never hands back.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

// No screen, no window: Qt cannot make one, so the program says so on its standard error.
const char* const NoScreenText
    = "Qelmarin Dispersion Suite needs a screen to show its windows on; none is available.\n";

int Run(int& argc, char* argv[])
{
    qel::QELApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qelmarin Dispersion Suite"));
    QApplication::setApplicationVersion(QStringLiteral("20.0"));
    InstallIconThemeFallback();

    const QString startArgument = ParseStartArgument(QApplication::arguments());

    // The first copy claims the hand-over name before anything else; a second copy hands its
    // argument over and ends. Names handed over during start-up are queued.
    qel::SingleInstance instance;
    const qel::SingleInstance::Role role = instance.Claim(HandOverName(startArgument));
    if (role == qel::SingleInstance::Role::NotDelivered && !startArgument.isEmpty()) {
        qel::ShowMessage(qel::MessageIcon::Error, HandOverFailedText(startArgument));
        return 1;
    }
    if (role != qel::SingleInstance::Role::Primary)
        return 0;

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fputs(NoScreenText, stderr);
        return 1;
    }
    auto splash = std::make_unique<TQELSplash>(nullptr, qRound(screen->logicalDotsPerInch()));
    splash->show();
    QApplication::processEvents();

    qel::SetProgramFolder(qel::DefaultProgramFolder());
    // A failure while the main window is made and set up ends the program with one message, not
    // with no word at all: nothing of the user's is open yet.
    std::unique_ptr<TQELMain> mainWindow;
    std::unique_ptr<TQELAutoLog> autoLog;
    const bool started = qel::GuardCommand(
        nullptr, QStringLiteral("Start-up"),
        [&mainWindow, &autoLog, &startArgument] {
            mainWindow = std::make_unique<TQELMain>();
            mainWindow->FormCreate(QCoreApplication::applicationFilePath(), UserDataHome());
            // The hidden automation log window of the start-up.
            autoLog = std::make_unique<TQELAutoLog>();
            QELAutoLog = autoLog.get();
            // The set-up shows the main window; it shows maximized.
            mainWindow->setWindowState(Qt::WindowMaximized);
            mainWindow->InitialSetup(startArgument);
            mainWindow->showMaximized();
        },
        [&splash] { splash->hide(); });
    if (!started) {
        splash.reset();
        QELAutoLog = nullptr;
        return 1;
    }
    TQELMain& mainForm = *mainWindow;
    // Without a window manager nothing keeps the splash above the main window.
    const bool keepSplashOnTop = QGuiApplication::platformName() != QLatin1String("offscreen");

    // The splash stays until its sequence has run.
    while (!splash->CanClose()) {
        if (keepSplashOnTop)
            splash->raise();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    splash->close();
    splash.reset();

    mainForm.OpenStartDocument(startArgument);
    mainForm.setEnabled(true);
    if (keepSplashOnTop) {
        mainForm.raise();
        mainForm.activateWindow();
    }
    mainForm.StartPendingRun();
    QObject::connect(
        &instance, &qel::SingleInstance::nameReceived, &mainForm, &TQELMain::CheckForFileorPointer);
    // The names handed over during start-up go to the main window from the event loop, where a
    // failure in one of them meets the application's net like any other input.
    QTimer::singleShot(0, &mainForm, [&instance] { instance.ReleaseQueue(); });
    // A supervisor that sets QEL_STARTED_NOTICE (the start-up tests) reads a line on the standard
    // output once the start-up is over and the program waits for input.
    if (qEnvironmentVariableIsSet("QEL_STARTED_NOTICE"))
        QTimer::singleShot(0, [] {
            std::fputs("started\n", stdout);
            std::fflush(stdout);
        });

    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    return qel::RunProgram([&argc, argv] { return Run(argc, argv); });
}
