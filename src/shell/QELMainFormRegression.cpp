// The regression command of the main window: the checks of the open regression file, the
// extraction of its pairs and every fit, then the messages about unsuitable weighting functions.
#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "regression/RegressionCommand.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QApplication>

using namespace qel::command;

namespace {

const char* const RegressionButton = "SSRegressionSB";

const QString RegressionDataTypeText
    = QStringLiteral("A Data Type must be assigned prior to regression analysis.");

} // namespace

void TQELMain::SSRegressionSBClick()
{
    TQELDataGrid* g = OpenGrid();
    if (!g || g->GridType != gtReg)
        return;
    qel::BeginRegressionRun();
    NoModalDialog = false;
    QApplication::processEvents();
    if (!DataTypeAssigned(this, RegressionButton, RegressionDataTypeText))
        return;
    g = OpenGrid();
    if (!g)
        return;

    BeginCommand(this, RegressionButton);
    CommandBar bar(this);
    const auto ending = [this, &bar] {
        bar.Finish();
        EndCommand(this, RegressionButton);
    };
    bar.Show(QStringLiteral("Organising data"), 200);
    if (g->NValidSets < 0)
        CalculateQSum(g);
    const QString few = qel::RegPairCountMessage(g->NValidSets);
    if (!few.isEmpty()) {
        ending();
        Fail(this, few);
        return;
    }
    InitRegressionParams(RegParams, 1);
    if (!GetQELRegData(*g, 2, bar.Progress())) {
        ending();
        Fail(this,
            QStringLiteral(
                "Memory problem during data organisation.  Try freeing up some memory by closing other "
                "applications."));
        return;
    }
    UpdateProgressBar();
    const TEstimationSets& e = EstimationSets;
    const QString range = qel::RegRangeCheckMessage(e.UMin, e.UMax, VMin, VMax);
    if (!range.isEmpty()) {
        ending();
        Inform(this, range);
        return;
    }

    const qel::RegressionRunResult run
        = qel::RunRegressionFits({ g->DataType, RegRefLine, [this] { UpdateProgressBar(); } });
    if (run.Failure != qel::OLSFailure::None) {
        ending();
        Message(this,
            qel::RegOLSFailureIsError(run.Failure) ? qel::MessageIcon::Error : qel::MessageIcon::Information,
            qel::RegOLSFailureMessage(run.Failure), QMessageBox::Ok, BeepOnInformation);
        return;
    }
    g->EstDate = qel::DateTimeNow();

    // The regression window comes here; until then the command ends once its messages are shown.
    FinaliseProgressBar(49, 50);
    bar.shown = false;
    QApplication::processEvents();
    setEnabled(true);
    for (const QString& text : run.Messages)
        Inform(this, text);
    update();
    EndCommand(this, RegressionButton);
}
