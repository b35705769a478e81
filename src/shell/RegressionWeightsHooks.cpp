/*
 * Connects the regression weights, weight plot and summary dialogs to the shell by filling their
 * static hooks. The functions look up the open grid and the folder variables when they are called,
 * not when they are installed, so they follow later changes.
 */
#include "shell/RegressionWeightsHooks.h"

#include "estimation/QELEstSummary.h"
#include "estimation/QELEstSummaryText.h"
#include "grid/QELDataGrids.h"
#include "numeric/DefaultFolders.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "settings/ProgramDefaults.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/QELMainFormData.h"

#include <QFileInfo>

namespace qel {

// Must run before a dialog relies on a hook. Running it again merely assigns the same hooks.
void InstallRegressionWeightsHooks(TQELMain*)
{
    TQELRegWeights::OpenDataFile = [](QWidget* parent, const QString& title, const QString& folder) {
        DataFileDialogRequest r;
        r.Title = title;
        r.Folder = folder;
        r.Filter = QStringLiteral("QEL Data/SD files (*.KXD *.KXS)");
        const QString name = RunDataOpenDialog(parent, r);
        // A file of another type is refused before its folder becomes the current one.
        const QString ext = QFileInfo(name).suffix().toUpper();
        // The upper-cased suffix lets run.kxd pass as well. The name is returned whatever its
        // type; only the folder change depends on this test.
        if (!name.isEmpty() && (ext == QLatin1String("KXD") || ext == QLatin1String("KXS")))
            CurDataFolder = QFileInfo(name).absolutePath();
        return name;
    };
    TQELRegWeights::DataFolder = [] {
        // The folder remembered by OpenDataFile counts only while MaintainDataFolder is off.
        return ChooseDataFolder(
            ProgramPath, MaintainDataFolder ? DataFolder : CurDataFolder, QLatin1Char('D'));
    };
    const auto dataType = [] {
        TQELDataGrid* g = command::OpenGrid();
        // Without an open grid the type is an empty string.
        return g ? g->DataType : QString();
    };
    TQELRegWeights::OpenDataType = dataType;
    TQELRegWeights::EstDateNow = [] {
        if (TQELDataGrid* g = command::OpenGrid())
            g->EstDate = DateTimeNow();
    };
    TQELRegWeights::TimeStamp = [](double time) { return Stamp(2, DateTimeFromValue(time)); };
    TQELRegWgtPlot::DataType = dataType;
    TQELRegWgtPlot::DataFileName = [] {
        TQELDataGrid* g = command::OpenGrid();
        return g ? g->FileName : QString();
    };
    TQELRegWgtPlot::ProgramFolder = [] { return ProgramFolder; };
    // Addresses are handed over, not values, so the dialog and the shell share one variable.
    TQELRegSum::SchemeRef = &BASumDesign;
    TQELRegSum::ShowAllRef = &ShowRegSummaryAll;
    TQELRegSum::WriteShowAll = [](bool value) { return WriteShowRSumAll(ProgramFolder, value); };
    TQELRegSum::BeepOnError = [] { return BeepOnError; };
}

} // namespace qel
