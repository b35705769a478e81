// The Bland-Altman command of the main window: the checks of the open regression file, the pair
// statistics and the Bland-Altman window.
#include "blandaltman/BAStatistics.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "grid/QELDataGrids.h"
#include "platform/ProgramFolder.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QApplication>

using namespace qel::command;

namespace {

const char* const BlandAltmanButton = "SSBlandAltmanSB";

} // namespace

// Runs on a regression grid only and does nothing for other grid types. The statistics are
// computed first, and the window opens only when the result allows it. Up to the creation of the
// Ending object each exit has to tidy up for itself; after that its destructor does so.
void TQELMain::SSBlandAltmanSBClick()
{
    TQELDataGrid* g = OpenGrid();
    if (!g || g->GridType != gtReg)
        return;
    NoModalDialog = false;
    QApplication::processEvents();
    if (!DataTypeAssigned(this, BlandAltmanButton,
            QStringLiteral("A Data Type must be assigned prior to Bland-Altman analysis.")))
        return;
    // DataTypeAssigned may have run the file configuration, so the pointer fetched before it is
    // not relied on.
    g = OpenGrid();
    if (!g)
        return;
    BeginCommand(this, BlandAltmanButton);
    CommandBar bar(this);
    bar.Show(QStringLiteral("Organising data"), 200);
    // A negative NValidSets makes the set sums be calculated first, since the computation below
    // reads the same grid.
    if (g->NValidSets < 0)
        CalculateQSum(g);
    const qel::BAComputationResult r = qel::RunBlandAltmanComputation(*g, bar.Progress());
    if (!r.OpenWindow) {
        bar.Finish();
        // The command is ended before the message appears. Box 1 is shown as information, any
        // other value as an error.
        EndCommand(this, BlandAltmanButton);
        if (r.Box == 1)
            Message(this, qel::MessageIcon::Information, r.Message, QMessageBox::Ok, BeepOnInformation);
        else
            Fail(this, r.Message);
        return;
    }
    if (!r.NormalisationMessage.isEmpty())
        Message(
            this, qel::MessageIcon::Information, r.NormalisationMessage, QMessageBox::Ok, BeepOnInformation);
    // These hooks are static members, so they are filled before the window is built and remain set
    // after it closes. Most of the lambdas read the program's globals when called, so a later
    // change of an option is seen, while SummaryScheme holds the address of BASumDesign itself.
    TQELBlandAltman::ProgramFolder = [] { return ProgramFolder; };
    TQELBlandAltman::UpdateProgressBar = [this] { UpdateProgressBar(); };
    TQELBlandAltman::CheckSystemSettings = [this] { CheckSystemSettings(); };
    TQELBAPreview::ProgramDataStyle = [] { return DataStyle; };
    TQELBlandAltman::SummaryScheme = &BASumDesign;
    TQELBAReg::Scheme = [] { return QSumDesign; };
    TQELBlandAltman::NotAvailableYet = [this](const QString& command) { NotAvailableYet(command); };
    TQELBAAutoVF::SetupProgressBar
        = [this](const QString& label, int max, int step) { SetupProgressBar(label, max, step); };
    TQELBAAutoVF::CheckProgressBar = [this](int incr) { CheckProgressBar(incr); };
    TQELBAAutoVF::FinaliseProgressBar
        = [this](int steps, int pause) { FinaliseProgressBar(steps, static_cast<unsigned short>(pause)); };
    TQELBAAutoVF::Configure = [](TQELBAAutoVF& d) {
        d.BeepOnError = BeepOnError;
        d.DiagnosticsLook = { DSumDesign.TextFont, DSumDesign.TextSize, DSumDesign.TextStyle,
            DSumDesign.TextColor, DSumDesign.BGColor };
    };
    TQELBlandAltman::InformationBeep = [] { return BeepOnInformation; };
    TQELBlandAltman::ErrorBeep = [] { return BeepOnError; };
    // Ends the command on every way out from here, an exception included. The window lives in the
    // inner block, so it is already destroyed when EndCommand runs.
    struct Ending {
        TQELMain* m;
        ~Ending() { EndCommand(m, BlandAltmanButton); }
    } ending { this };
    {
        TQELBlandAltman window(this, g);
        window.setWindowTitle(qel::BAWindowCaption(g->FileName));
        window.SetTag(1);
        window.DisplayBA();
        // The bar was opened with 200 steps, which gives 200 / 4 - 1 = 49. It is finalised
        // directly for the shorter pause of 50, so shown is cleared by hand to keep a later Finish
        // from doing it twice.
        FinaliseProgressBar(49, 50);
        bar.shown = false;
        QApplication::processEvents();
        // The main window is enabled only while the dialog runs and is disabled again until
        // EndCommand releases it.
        setEnabled(true);
        DefaultCursor();
        window.exec();
        setEnabled(false);
        update();
    }
}
