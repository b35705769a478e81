// The variance-function parameter export command of the main window.
#include "analysis/QELExtraction.h"
#include "datafiles/DataFiles.h"
#include "datafiles/ParameterExport.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportParamsForm.h"
#include "estimation/EstimationData.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "shell/SummaryHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <exception>

namespace {

// Gives null when there is no data window; the command takes that as nothing to export and returns
// before it has changed any state.
TQELDataGrid* ExportGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

void PressExportButton(TQELMain* m, bool down)
{
    if (QToolButton* b = m->SpeedButton(QStringLiteral("SSExportSB")))
        b->setDown(down);
}

// Shared ending of the failed and the completed export. Both callers arrive with the window
// disabled, so input queued during the work is discarded by processEvents instead of starting
// another command. Enabling comes before setFocus because a disabled widget cannot take the focus.
void ExportEnding(TQELMain* m)
{
    QApplication::processEvents();
    m->setEnabled(true);
    if (QELData && QELData->GridView())
        QELData->GridView()->setFocus();
    PressExportButton(m, false);
    // Qt stacks override cursors, so the loop pops until none is left; a single restore could
    // uncover another wait cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m->FocusPosOn();
}

} // namespace

// Extracts the grid's data, loads the stored export preferences, runs the export dialog on a
// decoded estimate and writes the preferences back. The window is disabled during the work and
// enabled while the dialog or a message needs an answer.
void TQELMain::SSExportSBClick()
{
    TQELDataGrid* g = ExportGrid();
    if (!g)
        return;
    // Stays false for the whole command, so each return below this line has to set it back to
    // true.
    NoModalDialog = false;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PressExportButton(this, true);
    QELData->CleanUpEdit();
    FocusPosOff();
    const QString name = qel::FileNameOnly(g->FileName);
    SetupProgressBar(QStringLiteral("Organising data"), 100, 4);
    const bool ok
        = GetQELData(*g, qel::ExtractForPlot, qel::StatVariance, [this](int i) { CheckProgressBar(i); });
    if (!ok) {
        // Progress bar, cursor and window are put right first, so that the message appears over a
        // usable window.
        FinaliseProgressBar(0, 0);
        ExportEnding(this);
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral(
                "Memory problem during data organisation.  Try freeing up some memory by closing other "
                "applications."),
            QMessageBox::Ok, this, BeepOnError);
        NoModalDialog = true;
        return;
    }
    ReadVFExpParams(ProgramFolder, qel::UserFilesFolder(), VFExportParams);
    // The export reads a decoded copy: the stored estimate stays as it is.
    const TVarFunParams decoded = qel::DecodedExportEstimate(CurrentVF, EstimationSets);
    try {
        TQELExportParams d(this, decoded, g->DataType, EstimationSets, qel::CurrentESumLayout());
        // Clipboard wins if both flags are set; with neither set, the choice falls to viewing.
        if (VFExportParams.Clipboard)
            d.CBRadioButton()->setChecked(true);
        else if (VFExportParams.TextFile)
            d.FileRadioButton()->setChecked(true);
        else
            d.ViewRadioButton()->setChecked(true);
        d.DataCheckBox()->setChecked(VFExportParams.Data);
        d.DescCheckBox()->setChecked(VFExportParams.Labels);
        d.FileEdit()->setText(
            QDir(VFExportParams.TargetDir).filePath(qel::WithExtension(name, QStringLiteral(".TXT"))));
        d.FileEdit()->setCursorPosition(static_cast<int>(d.FileEdit()->text().size()));
        d.OverwriteCheckBox()->setChecked(VFExportParams.Overwrite);
        d.RetainCheckBox()->setChecked(VFExportParams.Retain);
        // setChecked does not emit clicked, so the handler is called by hand for the radio button
        // chosen above.
        d.CBRadioButtonClick();
        // The number format is carried over only when the user asked to retain the settings;
        // otherwise the dialog keeps its own state.
        if (VFExportParams.Retain)
            d.FormatCheckBox()->setChecked(VFExportParams.Scientific);
        d.ExportButton()->setFocus();
        // An open parameter viewer rewrites its numbers with a new decimal separator.
        connect(this, &TQELMain::decimalSeparatorChanged, &d, [] {
            if (QELViewParams) {
                QELViewParams->UpdateDecimal();
                QELViewParams->CheckFormSize();
            }
        });
        FinaliseProgressBar(24, 50);
        QApplication::processEvents();
        setEnabled(true);
        // The override cursor applies to the whole application and would also show over the
        // dialog.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        d.exec();
    } catch (...) {
        // Named as the user gave the command: its menu item or its button.
        qel::ReportCommandFailure(this,
            RunningCommand().isEmpty() ? SpeedButton(QStringLiteral("SSExportSB"))->toolTip()
                                       : RunningCommand());
    }
    setEnabled(false);
    repaint();
    // Reached after a cancelled dialog and a caught failure too, so the preferences are written in
    // those cases as well.
    if (!WriteVFExpParams(ProgramFolder, VFExportParams)) {
        setEnabled(true);
        qel::ReportSettingsWriteFailure(
            QStringLiteral("Error writing user preferences to disk.  Disk full?"), this);
        setEnabled(false);
    }
    ExportEnding(this);
    NoModalDialog = true;
}
