// The histogram, error and biological-variation plots of the main window and of the detailed
// summary: both prepare the histogram state the same way and show the histogram window.
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QApplication>

using namespace qel::command;

namespace qel {

// The shell's histogram variables are the ones the window reads.
void LinkHistogramState()
{
    HistShell() = { &HistDesignCode, &HistTitles, &HistTypeOptions, &HistBVCV };
}

// Prepares the state for the set and shows the window over owner; the refusal message when the
// set cannot be shown.
QString RunHistogramWindow(TQELMain* main, QWidget* owner, TQELDataGrid& grid, int set, HistOpener who)
{
    LinkHistogramState();
    main->SetupProgressBar(who == HistOpener::MainCommand ? QStringLiteral("Calculating parameters")
                                                          : QStringLiteral("Calculating Parameters"),
        100, 4);
    main->UpdateProgressBar();
    const QString refused = PrepareHistogramState(grid, set, who, ProgramFolder);
    if (!refused.isEmpty()) {
        main->FinaliseProgressBar(24, 50);
        return refused;
    }
    HistPlotHost().UpdateProgressBar = [main] { main->UpdateProgressBar(); };
    HistPlotHost().CheckSystemSettings = [main] { main->CheckSystemSettings(); };
    {
        TQELHistPlot window(owner, &grid);
        QObject::connect(main, &TQELMain::decimalSeparatorChanged, &window, &TQELHistPlot::UpdateDecimal);
        window.setWindowTitle(HistWindowCaption());
        window.Tag = 1;
        window.DisplayHist();
        main->FinaliseProgressBar(24, 50);
        owner->setEnabled(true);
        DefaultCursor();
        window.exec();
    }
    return {};
}

} // namespace qel

void TQELMain::SSHistogramSBClick()
{
    NoModalDialog = false;
    if (!DataTypeAssigned(this, "SSHistogramSB",
            QStringLiteral(
                "A Data Type must be assigned prior to plotting histograms and error distributions.")))
        return;
    BeginCommand(this, "SSHistogramSB", false);
    TQELDataGrid* g = OpenGrid();
    QString refused;
    try {
        if (g)
            refused = qel::RunHistogramWindow(
                this, this, *g, g->Transposed() ? g->Row() : g->Col(), qel::HistOpener::MainCommand);
    } catch (...) {
        // A failed preparation, a failed first drawing or a failure that left the window.
        refused.clear();
        qel::ReportCommandFailure(this, QStringLiteral("Histogram and Distribution Plots"),
            [this] { RecoverFromCommandFailure(); });
    }
    setEnabled(false);
    if (!refused.isEmpty())
        Inform(this, refused);
    EndCommand(this, "SSHistogramSB");
}
