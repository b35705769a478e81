/*
 * Runs the general options dialog and applies what the user accepted. The command first marks the
 * program as busy: flag cleared, button pressed, cell entry finished, window disabled. After the
 * dialog it stores and saves the options, refreshes what depends on them, and then undoes the busy
 * state.
 */
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/ProgramFolder.h"
#include "settings/ProgramDefaults.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELOptionsForm.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

namespace {

const QString WriteErrorText = QStringLiteral("Error writing user preferences to disk.  Disk full?");

void CheckGraphFormSize()
{
    if (QELGraph)
        QELGraph->CheckFormSize();
}

// Does nothing if no button has this name. The down state is set last, after any check mark.
void PressButton(TQELMain* m, const QString& name, bool down)
{
    if (QToolButton* b = m->SpeedButton(name)) {
        if (b->isCheckable())
            b->setChecked(down);
        b->setDown(down);
    }
}

} // namespace

void TQELMain::DataOptions_GeneralClick()
{
    const QString button = ProgramMode == QLatin1Char('G') ? QStringLiteral("GraphGenOptionsSB")
                                                           : QStringLiteral("SSGenOptionsSB");
    NoModalDialog = false;
    PressButton(this, button, true);
    if (QELData && QELData->QELDataGrid())
        FinishCellEntry();
    setEnabled(false);
    FocusPosOff();

    {
        TQELOptions dialog(this);
        dialog.LoadOptions();
        // The dialog is a child of this window, and Qt disables children with their parent, so the
        // window is enabled while it runs.
        setEnabled(true);
        const int result = dialog.exec();
        setEnabled(false);
        repaint();
        UpdateHelpControls();
        QApplication::processEvents();

        if (result == QDialog::Accepted) {
            const bool toolBarChanged = dialog.StoreOptions();
            if (dialog.SaveCheckBox->isChecked()) {
                // Accepted options are already stored, so a failed write loses only the saved
                // copy; the session keeps them.
                if (!qel::SaveGeneralOptionsHalf(
                        ProgramFolder, qel::MakeMainGeneralOptionsStr(), GlobalOptionsText, EstOptionsText)) {
                    QApplication::processEvents();
                    setEnabled(true);
                    qel::ReportSettingsWriteFailure(WriteErrorText, this);
                    setEnabled(false);
                }
            }
            UpdateToolBars();
            UpdateFlyHints();
            UpdateDataReopenMenu();
            UpdateGraphsReopenMenu();
            if (ProgramMode == QLatin1Char('G') && toolBarChanged)
                CheckGraphFormSize();
        }
        repaint();
    }
    QApplication::processEvents();
    setEnabled(true);
    PressButton(this, button, false);
    // Override cursors stack, so they are removed until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    NoModalDialog = true;

    if (QELData && QELData->QELDataGrid())
        RefocusGrid(true);
}
