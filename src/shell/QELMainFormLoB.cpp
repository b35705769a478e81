// The limit-of-blank command: the suitability gates and the modal input window.
#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/DataFormImportHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "lob/LoBChecks.h"
#include "numeric/DefaultFolders.h"
#include "platform/ProgramFolder.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELViewBlanksDataForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QToolButton>

using namespace qel::command;

namespace {

// Runs the limit-of-blank command: it extracts the open grid's sets into EstimationSets, checks
// whether they suit the estimate, and then opens a modal input window. That window reaches the
// shell through the callbacks in its Services, and its plot window opens on top of it through
// ShowPlot. Three buttons stand for one command, and the one shown follows the state of the blank
// specimens. BeginCommand and the ending lambda must pair on each return path, with the progress
// bar finished before EndCommand.
const char* const LoBButtons[] = { "SSLoBInputSB", "SSLoBInputBSB", "SSLoBInputBDSB" };

// Shows the button of the blank state when one of the other two is the visible one.
void UpdateLoBButtons(TQELMain* m)
{
    // LoBMetric 0 with an empty LoBManualText wants SSLoBInputSB and LoBMetric 1 wants
    // SSLoBInputBDSB. The rest, such as LoBMetric 0 with a text or LoBMetric 2, wants
    // SSLoBInputBSB.
    const char* want = BlankSpecimens.LoBMetric == 0 && LoBManualText.isEmpty() ? "SSLoBInputSB"
        : BlankSpecimens.LoBMetric == 1                                         ? "SSLoBInputBDSB"
                                                                                : "SSLoBInputBSB";
    QToolButton* shown = m->SpeedButton(QString::fromLatin1(want));
    // isHidden asks about the button's own state, not whether its parents are on screen. A wanted
    // button that is already shown leaves the others untouched.
    if (!shown || !shown->isHidden())
        return;
    for (const char* name : LoBButtons) {
        if (QToolButton* b = m->SpeedButton(QString::fromLatin1(name))) {
            const bool on = b == shown;
            b->setVisible(on);
            b->setEnabled(on);
        }
    }
}

// Calculate's plot window over the input window, with the decimal separator and screen followed.
void ShowLoBPlot(TQELMain* m, TQELLoBInput& input, TQELDataGrid* g)
{
    TQELLoBOutput::Services s;
    s.DataGrid = g;
    s.CheckSystemSettings = [m] { m->CheckSystemSettings(); };
    s.UpdateProgressBar = [m] { m->UpdateProgressBar(); };
    s.BeepOnError = BeepOnError;
    s.BeepOnWarning = BeepOnWarning;
    s.BeepOnInformation = BeepOnInformation;
    s.ClockHours = ClockHours;
    s.DateStyle = DateStyle;
    // Read at each plot and not once per command, since the input window can run the extraction
    // again through ExtractData.
    s.NSets = EstimationSets.NSets;
    s.SumR = EstimationSets.SumR;
    s.UMin = EstimationSets.UMin;
    s.SimplePower = SimpleVFChoice.Exponent;
    s.LSumDesign = &LoBSumDesign;
    m->SetupProgressBar(QStringLiteral("Constructing plot"), 100, 4);
    // The plot is a child of the input window but lives on this stack, so it is gone before its
    // parent.
    TQELLoBOutput plot(&input, input.Results, s);
    plot.DisplayLoB();
    plot.Tag = 1;
    // Finished before exec, which does not return until the plot is closed.
    m->FinaliseProgressBar(24, 100);
    const QMetaObject::Connection decimal = QObject::connect(m, &TQELMain::decimalSeparatorChanged, &plot,
        [&plot](QChar oldSeparator, QChar) { plot.UpdateDecimal(oldSeparator); });
    plot.exec();
    QObject::disconnect(decimal);
}

} // namespace

void TQELMain::SSLoBInputSBClick()
{
    // The button on show is the one the command is begun and ended with; the first name serves
    // when none is found. The name is kept, because UpdateLoBButtons may show another button
    // before EndCommand runs.
    const char* button = LoBButtons[0];
    for (const char* name : LoBButtons) {
        if (QToolButton* b = SpeedButton(QString::fromLatin1(name)); b && !b->isHidden()) {
            button = name;
            break;
        }
    }
    BeginCommand(this, button);
    CommandBar bar(this);
    const auto ending = [this, &bar, button] {
        // On the full path Finish has already been called before the window opened, so it has to
        // bear a second call.
        bar.Finish();
        EndCommand(this, button);
    };
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        ending();
        return;
    }
    bar.Show(QStringLiteral("Organising data"), 100);
    const auto memory = QStringLiteral("Memory problem during data organisation.  Try freeing up some memory "
                                       "by closing other applications.");
    if (!GetQELData(*g, qel::ExtractForPlot, qel::StatVariance, bar.Progress())) {
        // The command is ended before the message, so that the progress bar is not left standing
        // behind it.
        ending();
        Fail(this, memory);
        return;
    }
    const qel::lob::LoBData d = qel::lob::LoBDataFromSets(EstimationSets);
    // The gate reads the sets that the extraction above has just filled, so the two steps cannot
    // change places.
    const qel::lob::LoBGate gate
        = qel::lob::CheckLoBCommand(CurrentVF, d, qel::lob::LoBReplicateDivisor(QPAdjustRep), CVParams);
    if (gate != qel::lob::LoBGate::Passed) {
        ending();
        Fail(this, qel::lob::LoBGateText(gate, CurrentVF.DefModel));
        return;
    }
    // Points the histogram code at the shell's variables, as RunHistogramWindow does on its own
    // route.
    qel::LinkHistogramState();
    TQELLoBInput::Services s;
    s.DataGrid = g;
    s.ExtractData = [g] { return GetQELData(*g, qel::ExtractForPlot, qel::StatVariance); };
    s.ShowProgress = [this](const QString& label) { SetupProgressBar(label, 100, 4); };
    s.UpdateProgress = [this] { UpdateProgressBar(); };
    s.FinishProgress = [this] { FinaliseProgressBar(24, 100); };
    s.BeepOnError = BeepOnError;
    s.BeepOnWarning = BeepOnWarning;
    s.BeepOnInformation = BeepOnInformation;
    s.ExportFolder = [] {
        return ChooseDataFolder(
            qel::UserFilesPath(), MaintainDataFolder ? ImpExpFolder : CurImpExpFolder, QLatin1Char('D'));
    };
    // Set only while a data window exists; otherwise the callback stays empty.
    if (QELData)
        s.ApplyGridDesign
            = [w = QELData](TQELDataGrid& grid) { qel::DataFormImportHost(*w).ApplyGridDesign(grid); };
    // The chosen folder is where the next export starts when MaintainDataFolder is off. Text
    // imports start from the same variable.
    s.ExportFolderChosen = [](const QString& folder) { CurImpExpFolder = folder; };
    s.ListingDesign = &DVDesign;
    s.ShowListing = [this](TQELViewBlanksData& listing) {
        qel::command::PrepareSortedListing(this, listing);
        listing.exec();
    };
    {
        TQELLoBInput window(this, s);
        window.ShowPlot = [this, g](TQELLoBInput& input) { ShowLoBPlot(this, input, g); };
        bar.Finish();
        QApplication::processEvents();
        setEnabled(true);
        DefaultCursor();
        static const QString readTexts[] = {
            QStringLiteral(
                "This file contained blank specimen data for parametric analysis but an error occurred "
                "while reading the data.  You will need to reimport the blank specimen data."),
            QStringLiteral(
                "This file contained blank specimen data for nonparametric analysis but an error "
                "occurred while reading the data.  You will need to reimport the blank specimen data."),
            QStringLiteral(
                "This file contained blank specimen data for both parametric and nonparametric analysis "
                "but an error occurred while reading both sets of data.  You will need to reimport the "
                "blank specimen data.")
        };
        // Codes 1 to 3 pick texts 0 to 2: code 3 gives readTexts[2], the one for both sets of
        // data. Other values show nothing.
        if (BlankReadError >= 1 && BlankReadError <= 3)
            Fail(this, readTexts[BlankReadError - 1]);
        // Cleared once told, as is ZeroMeanBlankWarning below, so that the next use of the command
        // does not repeat the message.
        BlankReadError = 0;
        if (ZeroMeanBlankWarning > 0)
            Inform(this,
                QStringLiteral(
                    "No Blank specimens were indicated when the current variance function data were "
                    "imported, but one or more sets do have a negative or zero mean value.  In these cases "
                    "the program suppresses the option to import Blank specimen data for standalone LoB "
                    "estimation.  LoB will be estimated from predicted SD at zero (and assuming the low-end "
                    "data satisfy program requirements)."));
        ZeroMeanBlankWarning = 0;
        const QMetaObject::Connection decimal = connect(this, &TQELMain::decimalSeparatorChanged, &window,
            [&window](QChar oldSeparator, QChar) { window.UpdateDecimal(oldSeparator); });
        window.exec();
        disconnect(decimal);
        setEnabled(false);
        update();
    }
    // The choice of button rests on BlankSpecimens and LoBManualText as they stand after the
    // window has closed, so it follows exec.
    UpdateLoBButtons(this);
    ending();
}
