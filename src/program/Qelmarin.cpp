#include <QApplication>

#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "shell/QELMainForm.h"
#include "shell/StartArgument.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qelmarin Dispersion Suite"));
    QApplication::setApplicationVersion(QStringLiteral("20.0"));

    const QString startArgument = ParseStartArgument(QApplication::arguments());

    // The first copy claims the hand-over name before anything else; a second copy hands its
    // argument over and ends.
    qel::SingleInstance instance;
    switch (instance.Claim(startArgument)) {
    case qel::SingleInstance::Role::Secondary:
    case qel::SingleInstance::Role::Failed:
        return 0;
    case qel::SingleInstance::Role::Primary:
        break;
    }

    qel::SetProgramFolder(qel::DefaultProgramFolder(QCoreApplication::applicationDirPath()));

    TQELMain mainForm;
    mainForm.showMaximized();
    QObject::connect(&instance, &qel::SingleInstance::nameReceived, &mainForm, &TQELMain::CheckForFileorPointer);
    instance.ReleaseQueue();

    return app.exec();
}
