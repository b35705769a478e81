#include "settings/gui/SettingsWriteReport.h"

#include "platform/gui/MessageService.h"

namespace qel {

void ReportSettingsWriteFailure(const QString& Message, bool Beep, QWidget* Parent)
{
    ShowMessage(MessageIcon::Error, Message, QMessageBox::Ok, Parent, Beep);
}

} // namespace qel
