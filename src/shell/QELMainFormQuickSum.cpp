// The quick data summary of the main window: the command, its showing after an open, and the
// summary designers' part in a change of the system settings.
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "settings/ProgramDefaults.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELESumDesignForm.h"
#include "summaries/gui/QELQuickSumForm.h"

#include <QApplication>
#include <QCheckBox>

#include <memory>

// Runs the quick data summary as a modal window over the open grid and keeps the user's choice of
// whether it is to show. Once past its grid check, ShowQuickSum returns with the main window
// disabled, so its callers have to enable it again. ShowQuickSumAfterOpen does that itself, while
// the button's command wraps the call in BeginCommand and EndCommand. The last function passes a
// new decimal separator to whichever summary designers are open.
void TQELMain::ShowQuickSum()
{
    TQELDataGrid* g = qel::command::OpenGrid();
    if (!g)
        return;
    // 1.
    if (g->NValidSets < 0) {
        // A negative count means the sums are not calculated yet; a count of 0 or more is used as
        // it stands.
        SetupProgressBar(QStringLiteral("Calculating file contents"), 100, 4);
        CalculateQSum(g);
        FinaliseProgressBar(24, 100);
        qel::command::DefaultCursor();
    }
    // 2-3.
    bool show = ShowQSum;
    {
        std::unique_ptr<TQELQuickSum> window;
        try {
            window = std::make_unique<TQELQuickSum>(
                this, *g, QSumDesign, ShowQSum, qel::CurrentDesignerOptions());
            QELQuickSum = window.get();
            QApplication::processEvents();
            setEnabled(true);
            window->exec();
            // Read before the block ends, because the window and its check box are destroyed
            // there.
            show = window->QSumCheckBox->isChecked();
        } catch (...) {
            // The window could not be shown or failed while open; the setting stays as it was.
            qel::ReportCommandFailure(this, QStringLiteral("Quick Data Summary"));
        }
        QELQuickSum = nullptr;
    }
    setEnabled(false);
    repaint();
    QApplication::processEvents();
    if (show != ShowQSum) {
        // Set before the write, so a failed write still leaves the choice in force for this run.
        ShowQSum = show;
        if (!WriteShowQSum(ProgramFolder, ShowQSum)) {
            setEnabled(true);
            qel::ReportSettingsWriteFailure(
                QStringLiteral("Error writing user preferences to disk.  Disk full?"), this);
            setEnabled(false);
        }
    }
}

void TQELMain::ShowQuickSumAfterOpen()
{
    setEnabled(false);
    ShowQuickSum();
    QApplication::processEvents();
    setEnabled(true);
    if (QELData && QELData->GridView())
        QELData->GridView()->setFocus();
    if (const TQELDataGrid* g = qel::command::OpenGrid())
        UpdateDataTypeBitmap(g->DataType);
    FocusPosOn();
}

void TQELMain::SSQuickSumSBClick()
{
    // Tested here too, so that without a grid no command is begun.
    if (!qel::command::OpenGrid())
        return;
    qel::command::BeginCommand(this, "SSQuickSumSB", false);
    ShowQuickSum();
    qel::command::EndCommand(this, "SSQuickSumSB");
}

namespace qel {

void RefreshSummaryDesigners(QChar oldSeparator, QChar newSeparator)
{
    if (QELESumDesign) {
        // Without a grid the designer keeps its lines but still rebuilds its summary.
        if (const TQELDataGrid* g = command::OpenGrid())
            QELESumDesign->SetLines(g->VFEstDetails);
        QELESumDesign->UpdateSummary();
    }
    if (QELDSumDesign)
        QELDSumDesign->UpdateDecimal(oldSeparator, newSeparator);
}

} // namespace qel
