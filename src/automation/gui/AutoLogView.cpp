#include "automation/gui/AutoLogView.h"

#include "platform/gui/MessageService.h"

namespace qel {

void ShowAutoLogLines(QWidget* owner, const QStringList& lines, const TProtDisplayParams& display)
{
    Q_UNUSED(lines);
    Q_UNUSED(display);
    ShowMessage(MessageIcon::Information,
        QStringLiteral("The auto-processing log window is not available yet."), QMessageBox::Ok, owner);
}

} // namespace qel
