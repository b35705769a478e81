/*
 * Runs a dialog modally while the host knows it as the open companion, then settles the result by
 * a redraw or a menu update.
 */
#include "lob/gui/BlankHistDialogRun.h"

#include "histograms/gui/HistBusy.h"

#include <QDialog>

namespace qel::lob {

void RunBlankHistModal(BlankHistWindowHost& Host, BlankHistCompanionKind Kind, BlankHistDialog& Dialog,
    const std::function<bool()>& Restore)
{
    QWidget* window = Host.HostWidget();
    struct Ending {
        BlankHistWindowHost& Host;
        BlankHistCompanionKind Kind;
        QWidget* Window;
        // Runs on each way out, also when a call throws, so the host keeps no pointer to a closed
        // dialog.
        ~Ending()
        {
            Host.SetCompanion(Kind, nullptr);
            Window->setEnabled(true);
        }
    };
    const Ending ending { Host, Kind, window };
    Host.SetCompanion(Kind, &Dialog);
    window->setEnabled(true);
    const int r = Dialog.Dialog()->exec();
    window->setEnabled(false);
    Host.FormCentre();
    window->update();
    // GraphChanged is asked before UpdateSettings, which would write away the difference it looks
    // for.
    const bool redraw = r == QDialog::Accepted ? Dialog.GraphChanged() : Restore();
    if (r == QDialog::Accepted && !redraw)
        Dialog.UpdateSettings();
    if (!redraw) {
        Host.UpdateHistPopup();
        return;
    }
    const HistBusyScope busy(window);
    if (r == QDialog::Accepted)
        Dialog.UpdateSettings();
    Host.DisplayHist();
}

} // namespace qel::lob
