// The regression command of the main window: the checks of the open regression file, the
// extraction of its pairs and every fit, then the messages about unsuitable weighting functions.
#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "regression/RegressionCommand.h"
#include "regression/RegressionState.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>

using namespace qel::command;

namespace {

// Takes the open regression file from its grid to a modal window of plots. The command checks the
// grid and its data type, opens the command frame and progress bar, then counts the pairs,
// organises them, checks their range and runs the fits. A step that fails after the frame is open
// closes the bar and frame before its message and leaves without a window. After good fits the
// window is filled, the main window enabled, the run's messages shown and the window executed.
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
    // Looked up again, since events and the data type check have run in between and the document
    // may have changed.
    g = OpenGrid();
    if (!g)
        return;

    BeginCommand(this, RegressionButton);
    CommandBar bar(this);
    // Each failure exit below calls this first: the bar goes before the command ends, and both
    // before the message shows.
    const auto ending = [this, &bar] {
        bar.Finish();
        EndCommand(this, RegressionButton);
    };
    bar.Show(QStringLiteral("Organising data"), 200);
    // The pair check needs a real count, so a negative one, meaning not yet calculated, is
    // replaced first.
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
    // Only a run whose fits succeeded dates the grid; the exits above leave the earlier date.
    g->EstDate = qel::DateTimeNow();

    // The window, filled while its Tag is 0, then shown once the messages are out.
    qel::RegressionHost().NotAvailableYet = [this](const QString& command) { NotAvailableYet(command); };
    qel::RegressionHost().CheckSystemSettings = [this] { CheckSystemSettings(); };
    qel::RegressionHost().BeepOnInformation = [] { return BeepOnInformation; };
    qel::RegressionHost().UpdateProgressBar = [this] { UpdateProgressBar(); };
    // The services name this main window: they go back to their defaults after the window.
    struct ServicesBack {
        // Declared before the window, so it is destroyed after it, also when an exception leaves
        // the command.
        ~ServicesBack() { qel::RegressionHost() = {}; }
    } servicesBack;
    TQELRegression window(this, g);
    const QMetaObject::Connection decimal
        = connect(this, &TQELMain::decimalSeparatorChanging, &window, &TQELRegression::UpdateDecimalTo);
    qel::RegressionWindowState& S = qel::RegWindow();
    window.setWindowTitle(QStringLiteral(" Regression plots for file ") + QFileInfo(g->FileName).fileName());
    // findText gives -1 for a probability missing from the list; the second entry, index 1, is
    // then taken.
    const int p = window.ProbComboBox->findText(QString::number(S.CRProbability()));
    window.ProbComboBox->setCurrentIndex(p < 0 ? 1 : p);
    window.ProbComboBox->setEnabled(false);
    window.RefLineCheckBox->setChecked(S.ShowYXLine(1));
    const auto boxes = window.FitBoxes();
    for (int m = 1; m <= 5; ++m) {
        // Fits count from 1 and boxes from 0, so fit 1 uses box 0 and fit 5 box 4.
        QCheckBox* b = boxes[static_cast<std::size_t>(m - 1)];
        b->setEnabled(qel::FitAvailable(1, m));
        b->setChecked(S.RegShowLine(m));
    }
    bool region = false;
    // One fit with a region is enough to enable the region button.
    for (int m = 1; m <= 5; ++m)
        region = region || qel::RegionAvailable(m);
    window.CRRadioButton->setEnabled(region);
    window.ResidRadioButton->setEnabled(!RegResidualsFlat);
    window.UpdateCIAxes();
    window.Tag = 1;
    window.DisplayReg();
    FinaliseProgressBar(49, 50);
    // The bar was finished directly, not through bar.Finish(), so its flag is cleared by hand.
    bar.shown = false;
    QApplication::processEvents();
    setEnabled(true);
    for (const QString& text : run.Messages)
        Inform(this, text);
    window.exec();
    disconnect(decimal);
    update();
    EndCommand(this, RegressionButton);
    NoModalDialog = true;
}
