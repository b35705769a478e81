#include "shell/QELMainForm.h"

TQELMain::TQELMain(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(ProgramTitle());
    resize(1280, 800);
}

TQELMain::~TQELMain() = default;

QString TQELMain::ProgramTitle()
{
    return QStringLiteral(" Qelmarin Dispersion Suite 20.0");
}
