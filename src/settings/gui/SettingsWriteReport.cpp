#include "settings/gui/SettingsWriteReport.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"

namespace qel {

void ReportSettingsWriteFailure(const QString& Message, bool Beep, QWidget* Parent)
{
    // A program folder that may not be written is named instead of a full disk.
    const QString diskFull = QStringLiteral("  Disk full?");
    QString text = Message;
    if (text.endsWith(diskFull) && !ProgramFolder.isEmpty() && !FolderWritable(ProgramFolder)) {
        text.chop(diskFull.size());
        text += QStringLiteral("  ")
            + FolderNotWritableText(FolderOfFile(ProgramFolder + QStringLiteral("x")));
    }
    ShowMessage(MessageIcon::Error, text, QMessageBox::Ok, Parent, Beep);
}

} // namespace qel
