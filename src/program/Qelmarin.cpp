#include <QApplication>

#include "shell/QELMainForm.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qelmarin Dispersion Suite"));
    QApplication::setApplicationVersion(QStringLiteral("20.0"));

    TQELMain mainForm;
    mainForm.showMaximized();

    return app.exec();
}
