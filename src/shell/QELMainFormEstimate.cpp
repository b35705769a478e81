// The estimation commands of the main window: flexible and simple estimation, the three-set
// subdivision, and the estimation options.
#include "shell/QELMainFormEstimate.h"

#include "analysis/AutoEstimation.h"
#include "analysis/QELExtraction.h"
#include "analysis/gui/QELAutoPreviewForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "analysis/QELSubdivision.h"
#include "datafiles/DataControlStates.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/gui/QELEstAbortForm.h"
#include "estimation/gui/QELEstAbortSimpleForm.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "graphdialogs/gui/AutoPreviewOutput.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "settings/gui/SettingsWriteReport.h"
#include "shell/QELMainForm.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QScopeGuard>
#include <QToolButton>

#include <cmath>

// Runs the main window's variance function estimation commands and adopts their results into the
// open document. A command passes its opening checks, holds the window, organises the grid,
// extracts its sets into shared state, and only then opens a modal dialog that does the fitting.
// The two direct estimations end through EndRun, which reads AbortFlag and CurrentVF to choose
// between a message and AdoptEstimate. The estimate-all command lets the user pick among fitted
// models and copies the choice into CurrentVF, or puts the former one back. NoModalDialog is false
// while a command runs and must be true again when it ends.
int OptionsPage = 1;

using namespace qel::command;

namespace {

using qel::MessageIcon;

// Used when fewer than four sets are valid and splitting is ruled out from the start;
// NoSubdivisionText covers the case where splitting was considered but no set could be split, or
// fewer than three sets exist.
const QString FourSetsText = QStringLiteral(
    "Insufficient data.  A minimum of four valid Sets are required for variance function estimation.");
const QString NoSubdivisionText = QStringLiteral(
    "Insufficient data.  Variance function estimation requires a minimum of four valid Sets, "
    "or three valid Sets including at least one that can be subdivided.");
const QString MemoryText = QStringLiteral(
    "Memory problem during data organisation.  Try freeing up some memory by closing other applications.");
const QString SameMeanText
    = QStringLiteral("Invalid data for variance function estimation.  All Sets have the same mean value.");
const QString NonSpecificText = QStringLiteral(
    "Non-specific estimation error.  Try again and contact the program author if the problem persists.");
const QString SummaryErrorText = QStringLiteral("An error occurred during construction of the estimation "
                                                "summary.  Try again and contact the program author if the "
                                                "problem persists.");
const QString SubdivideErrorText = QStringLiteral(
    "An error occurred while subdividing the data.  Try again and contact the program author if the problem "
    "persists.");
const QString NewFileErrorText = QStringLiteral(
    "An error occurred while creating the new file.  Try again and contact the program author if the problem "
    "persists.");
const QString WriteErrorText = QStringLiteral("Error writing user preferences to disk.  Disk full?");

// Gives a date as days since 30 December 1899 with the time as a fraction of a day. For example,
// noon on 1 January 1900 is 2 whole days plus 43200000 / 86400000, so 2.5.
double DateTimeSerial(const QDateTime& when)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(when.date());
    return static_cast<double>(days) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// Builds the question from the grid's modified flags. The test must stay the same as the one in
// SaveBeforeSubdivision, otherwise the text would promise a save prompt that does not come, or
// leave one unannounced.
QString SubdivisionQuestion(const TQELDataGrid& g)
{
    QString text = QStringLiteral("This file contains only three valid Sets but variance function estimation "
                                  "requires at least four Sets.")
        + QStringLiteral("\n\n")
        + QStringLiteral("However, the program can, if you wish, split existing valid sets in two, write the "
                         "subdivided data into a new file, then continue with estimation.");
    if (g.DataModified() || g.PropsModified())
        text += QStringLiteral("  You will be prompted to save changes to the current file")
            + QStringLiteral(" before the new file is created, ie. the original data will remain intact.");
    else
        text += QStringLiteral("  The current file will be closed before the new file")
            + QStringLiteral(" is created so the original data will remain intact.");
    return text + QStringLiteral("  All properties of the current file will be transferred to the new file.")
        + QStringLiteral("  Do you wish to proceed with a data subdivision and estimation?");
}

// The save question before a subdivision; true when the command may go on.
bool SaveBeforeSubdivision(TQELMain* m, TQELDataGrid& g)
{
    // An unmodified file needs no question, so the subdivision goes straight on.
    if (!g.DataModified() && !g.PropsModified())
        return true;
    const QString name = QFileInfo(g.FileName).fileName();
    QString text;
    if (g.DataModified() && g.PropsModified())
        text = QStringLiteral("Data and properties of file \"%1\" have been modified.  Save changes?");
    else if (g.DataModified())
        text = QStringLiteral("Data in file \"%1\" have been modified.  Save changes?");
    else
        text = QStringLiteral("Properties of file \"%1\" have been modified.  Save changes?");
    // The command holds the window disabled at this point. It is enabled for the question and for
    // a possible save, then disabled again before returning, because the subdivision is still
    // under way.
    m->setEnabled(true);
    bool saved = false;
    const auto answer = qel::ShowMessage(MessageIcon::Confirmation, text.arg(name),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m, BeepOnWarning);
    // Yes goes on only if the save left DataCloseAccepted true, so a save that did not complete
    // stops the subdivision. No goes on without saving. Cancel matches neither branch and leaves
    // the result false.
    if (answer == QMessageBox::Yes) {
        m->SSDataSaveSBClick();
        // The estimation command is still running, so the flag is put back to false whatever the
        // save command left in it.
        NoModalDialog = false;
        saved = DataCloseAccepted;
    } else if (answer == QMessageBox::No) {
        saved = true;
    }
    m->setEnabled(false);
    return saved;
}

// The open document becomes the unsaved subdivided file. True when it did; false when the command
// ended (its message shown).
bool Subdivide(TQELMain* m, const TSetMap& map, CommandBar& bar)
{
    TQELDataGrid& g = *OpenGrid();
    bar.Show(QStringLiteral("Subdividing data"), 100);
    // The split is made into a second grid before anything is asked or replaced, so a failed split
    // leaves the open document as it was and the user is not bothered with a save question.
    TQELDataGrid& fresh = NewImportGridLike(g);
    const bool split = SplitFile(map, fresh, g, bar.Progress());
    bar.Finish();
    if (!split) {
        CommonEnding(m, "SSEstFreeVFSB");
        Fail(m, SubdivideErrorText);
        TQELData::FreeRotateGrid();
        return false;
    }
    // Both early exits end the command and call FreeRotateGrid, but neither sets NoModalDialog;
    // the caller does that when it sees false.
    if (!SaveBeforeSubdivision(m, g)) {
        CommonEnding(m, "SSEstFreeVFSB");
        TQELData::FreeRotateGrid();
        return false;
    }
    // The save command may have replaced nothing but the names; the document is still the same grid.
    DocumentReplacement how;
    how.FileName = QStringLiteral("Untitled.KXD");
    how.FailureText = NewFileErrorText;
    how.Button = "SSEstFreeVFSB";
    return ReplaceOpenDocument(m, bar, fresh, how);
}

// Shows or prints the estimation summary as the settings say.
void ShowOrPrintSummary(TQELMain* m)
{
    // Showing takes precedence: with both settings on, the summary is shown and not printed.
    if (ShowESum) {
        BusyCursor();
        m->setEnabled(false);
        SetDown(m, "SSEstSumSB", true);
        m->FocusPosOff();
        try {
            m->ShowEstSummary();
        } catch (...) {
            m->ReportCommandFailure(QStringLiteral("Estimation Summary"));
        }
        QApplication::processEvents();
        m->setEnabled(true);
        FocusGrid();
        SetDown(m, "SSEstSumSB", false);
        DefaultCursor();
        m->FocusPosOn();
    } else if (PrintESum) {
        BusyCursor();
        m->setEnabled(false);
        m->FocusPosOff();
        m->PrintEstSummary();
        QApplication::processEvents();
        m->setEnabled(true);
        FocusGrid();
        DefaultCursor();
        m->FocusPosOn();
    }
}

// Steps after a successful run, shared by the estimation commands.
void AdoptEstimate(TQELMain* m, const char* button, const QDateTime& start)
{
    // The command is closed first, then the grid is marked and the dependent commands enabled, and
    // the summary comes last because it disables the window again for its own duration.
    CommonEnding(m, button);
    if (TQELDataGrid* g = OpenGrid()) {
        g->SetVFEstimated(true);
        // The stored date is the moment the estimation started, not the moment it was adopted.
        // Marking the properties modified makes a later subdivision ask about saving them.
        g->EstDate = DateTimeSerial(start);
        g->SetPropsModified(true);
    }
    qel::EnableEstimateCommands(*m);
    ZeroMeanBlankWarning = MeansReachZero ? 1 : 0;
    ShowOrPrintSummary(m);
    NoModalDialog = true;
}

// Clears what a previous run left behind. AbortFlag matters most: EndRun reads it first, so an old
// value would be taken for the outcome of the new run.
void ResetCounters()
{
    EstimationSets.SumR = 0;
    IterCount = 0;
    AbortFlag = 0;
}

// Withdraws the estimated mark before the fit, so a run that is aborted or fails leaves the grid
// marked as not estimated. AdoptEstimate is what sets the mark again.
void ResetRun()
{
    QDir::setCurrent(ProgramFolder);
    if (TQELDataGrid* g = OpenGrid())
        g->SetVFEstimated(false);
    ResetCounters();
}

// The opening checks of an estimation command; false when the command ended.
bool EstimationCanStart(TQELMain* m, const char* button)
{
    // From here on the command counts as busy. With no document open it ends silently, and the
    // flag is restored at once.
    NoModalDialog = false;
    QApplication::processEvents();
    if (!OpenGrid()) {
        NoModalDialog = true;
        return false;
    }
    return DataTypeAssigned(m, button);
}

// Holds the window for the command and organises the open grid when it needs it; the open grid.
TQELDataGrid* PressAndOrganise(TQELMain* m, const char* button, CommandBar& bar)
{
    // Expects an open grid, which EstimationCanStart has already checked; the pointer is used
    // without a further test.
    m->setEnabled(false);
    SetDown(m, button, true);
    QELData->CleanUpEdit();
    m->FocusPosOff();
    TQELDataGrid* g = OpenGrid();
    // A negative count means the sets have not been organised yet. Zero is a real result, so a
    // grid organised with no valid sets is not organised again.
    if (g->NValidSets < 0) {
        bar.Show(QStringLiteral("Organising data"), 200);
        m->CalculateQSum(g);
    }
    return g;
}

// Ends the command on a grid that holds no data or SD values; false when it did.
bool EstimableGridType(TQELMain* m, const TQELDataGrid& g, CommandBar& bar, const char* button)
{
    if (g.GridType == gtData || g.GridType == gtSD)
        return true;
    bar.Finish();
    CommonEnding(m, button);
    NoModalDialog = true;
    return false;
}

// Takes the progress bar down and ends the command before the message appears, and releases
// NoModalDialog only after it. Callers just return afterwards.
void EndWithInformation(TQELMain* m, CommandBar& bar, const char* button, const QString& text)
{
    bar.Finish();
    CommonEnding(m, button);
    Inform(m, text);
    NoModalDialog = true;
}

// Runs the estimation's modal progress dialog on the open grid.
template <typename RunDialog> void RunEstimation(TQELMain* m, QPointer<RunDialog>& open)
{
    ResetRun();
    {
        // The dialog lives only inside this block. Its address is published through the pointer
        // while it runs, and since a QPointer clears itself when its object is destroyed, nothing
        // is left pointing at the dead dialog.
        RunDialog run(OpenGrid(), m);
        open = &run;
        m->setEnabled(true);
        run.exec();
    }
    m->setEnabled(false);
    m->repaint();
}

// The ending after a run: its failure message, or the estimate adopted.
void EndRun(TQELMain* m, const char* button, const QString& mathErrorText)
{
    // AbortFlag is judged before SelModel, so a model number is looked at only when the run was
    // not stopped. Here -1 brings an error message and 1 ends without one. A SelModel of 0 or -1
    // is a failure too, and anything else is adopted. The value -2 is not known here;
    // SSEstFixedVFSBClick handles it before calling.
    if (AbortFlag == -1) {
        CommonEnding(m, button);
        Fail(m, NonSpecificText);
    } else if (AbortFlag == 1) {
        CommonEnding(m, button);
    } else if (CurrentVF.SelModel == 0) {
        CommonEnding(m, button);
        Fail(m, mathErrorText);
    } else if (CurrentVF.SelModel == -1) {
        CommonEnding(m, button);
        Fail(m, SummaryErrorText);
    } else {
        AdoptEstimate(m, button, EstimationSets.EstimationStart);
        // AdoptEstimate sets NoModalDialog itself, after the summary, so this branch skips the
        // line at the end.
        return;
    }
    NoModalDialog = true;
}

// Extraction of the open grid for an estimation; false when the command ended.
bool ExtractForEstimation(TQELMain* m, CommandBar& bar, const char* button)
{
    bar.EnsureOrganising();
    const bool ok = GetQELData(*OpenGrid(), qel::ExtractForAnalysis, qel::StatVariance, bar.Progress());
    bar.Finish();
    if (!ok) {
        CommonEnding(m, button);
        Fail(m, MemoryText);
        NoModalDialog = true;
        return false;
    }
    DefaultCursor();
    // Without a spread of means there is no relationship to fit. The tolerance is absolute: least
    // and greatest means of 5 and 5 are refused, 5 and 5.1 go on.
    if (std::fabs(EstimationSets.UMin - EstimationSets.UMax) < 1e-14) {
        CommonEnding(m, button);
        Fail(m, SameMeanText);
        NoModalDialog = true;
        return false;
    }
    return true;
}

// Registers the fitting routine that the simple run uses. The static initialiser runs on the first
// call only, so calling this before every run costs nothing.
void EnsureSimpleEntry()
{
    static const bool registered = [] {
        qel::SetSimpleEstimationEntry([](TQELDataGrid* Grid) { EstimateSimpleVF(Grid); });
        return true;
    }();
    (void)registered;
}

// The exponent is held in ten-thousandths. For example, 20000 leaves no remainder and is whole
// (2), while 15000 leaves 5000 and is not (1.5).
bool WholeExponent()
{
    return SimpleVFChoice.Exponent % 10000 == 0;
}

} // namespace

namespace qel {

void EnableEstimateCommands(TQELMain& Main)
{
    // A command may exist as a toolbar button, a menu item or a popup item of the data window. The
    // name is tried in all three places and skipped where nothing is found, so one list can mix
    // the different kinds of name.
    const auto enable = [&Main](const char* name, bool on) {
        const QString n = QString::fromLatin1(name);
        if (QToolButton* b = Main.SpeedButton(n))
            b->setEnabled(on);
        if (QAction* a = Main.MenuItem(n))
            a->setEnabled(on);
        if (QELData)
            if (QAction* a = QELData->PopupItem(n))
                a->setEnabled(on);
    };
    for (const char* name : { "SSEstSumSB", "Calculations_EstSum", "GridPM_EstSum", "SSQVFPlotsSB",
             "Calculations_QuickPlots", "GridPM_QP", "SSExportSB", "Calculations_Export", "GridPM_Export",
             "Calculations_LoBLoD", "GridPM_LoBLoD" })
        enable(name, true);
    // Buttons that are hidden keep their state; only those on display are enabled.
    for (const char* name : { "SSLoBInputSB", "SSLoBInputBSB", "SSLoBInputBDSB" })
        if (QToolButton* b = Main.SpeedButton(QString::fromLatin1(name)))
            if (!b->isHidden())
                b->setEnabled(true);
    // Unlike the commands above, which are only ever switched on here, stabilising is also
    // switched off when no grid is open or the rule rejects the current function.
    const TQELDataGrid* g = OpenGrid();
    const bool stabilise = g && StabiliseRule(g->GridType, true, QPVarStabilised, CurrentVF);
    for (const char* name : { "SSStabiliseSB", "Calculations_Stabilise", "GridPM_Stabilise" })
        enable(name, stabilise);
}

} // namespace qel

void TQELMain::SSEstFreeVFSBClick()
{
    const char* button = "SSEstFreeVFSB";
    // Read before anything can change it, because the flag is needed further down to tell an
    // already subdivided file from one split by this command.
    const bool subdivisionBefore = CurrentVF.Subdivision;
    if (!EstimationCanStart(this, button))
        return;

    CommandBar bar(this);
    TQELDataGrid* g = PressAndOrganise(this, button, bar);
    if (!EstimableGridType(this, *g, bar, button))
        return;
    // Splitting is not offered for SD grids, when low means are allowed, or when LoBMetric is 1.
    // These cases need four real sets.
    if (g->NValidSets < 4 && (g->GridType == gtSD || LowMeanAllowed || BlankSpecimens.LoBMetric == 1)) {
        EndWithInformation(this, bar, button, FourSetsText);
        return;
    }

    bool subdivided = false;
    if (g->NValidSets < 4) {
        TSetMap map {};
        bool offered = false;
        // Only exactly three sets can lead to an offer, and CheckSubdivision also fills the map
        // that SplitFile follows later. With two sets, for example, offered stays false and the
        // command ends with a message.
        if (g->NValidSets == 3) {
            bar.EnsureOrganising();
            offered = CheckSubdivision(map, *g, bar.Progress());
        }
        if (!offered) {
            EndWithInformation(this, bar, button, NoSubdivisionText);
            return;
        }
        bar.Finish();
        QApplication::processEvents();
        const auto answer = Message(this, MessageIcon::Confirmation, SubdivisionQuestion(*g),
            QMessageBox::Yes | QMessageBox::No, BeepOnInformation);
        if (answer != QMessageBox::Yes) {
            CommonEnding(this, button);
            NoModalDialog = true;
            return;
        }
        // A successful subdivision replaces the open document, so g must not be used below this
        // point. The later steps fetch the grid again through OpenGrid.
        if (!Subdivide(this, map, bar)) {
            NoModalDialog = true;
            return;
        }
        subdivided = true;
        setEnabled(false);
    }
    // A flag that was already set is left alone, so estimating a previously subdivided file again
    // does not make it look like original data. SSEstAllVFSBClick refuses files on the strength of
    // this flag.
    if (!subdivisionBefore)
        CurrentVF.Subdivision = subdivided;

    if (!ExtractForEstimation(this, bar, button))
        return;

    RunEstimation(this, QELEstAbort);
    EndRun(this, button,
        QStringLiteral("Math error during estimation of the standard 3-parameter variance function.  This "
                       "almost certainly indicates one or more highly extreme data values.  If a check of "
                       "the data does not confirm this then contact the program author."));
}

void TQELMain::SSEstFixedVFSBClick()
{
    const char* button = "SSEstFixedVFSB";
    if (!EstimationCanStart(this, button))
        return;

    CommandBar bar(this);
    TQELDataGrid* g = PressAndOrganise(this, button, bar);

    const int model = SimpleVFChoice.Model;
    QString refusal;
    // Models 1 and 2 need two sets and models 3 to 5 need three. With two valid sets, model 2 goes
    // on and model 4 is refused.
    if ((model == 1 || model == 2) && g->NValidSets < 2)
        refusal = model == 1
            ? QStringLiteral("Insufficient data.  A minimum of two valid Sets are required for "
                             "estimating a constant variance model.")
            : QStringLiteral("Insufficient data.  A minimum of two valid Sets are required for "
                             "estimating a constant CV model.");
    else if (model >= 3 && model <= 5 && g->NValidSets < 3)
        refusal
            = QStringLiteral("Insufficient data.  A minimum of three valid Sets are required for estimating "
                             "the currently selected 2-parameter variance function.");
    if (!refusal.isEmpty()) {
        EndWithInformation(this, bar, button, refusal);
        return;
    }

    if (!ExtractForEstimation(this, bar, button))
        return;

    QString substitution;
    // These checks come after the extraction because they depend on the means it found. The
    // replacement model is written to the settings before the user is asked, so answering No opens
    // the options with the replacement selected, not the original choice.
    if (SimpleVFChoice.Model == 2 && LowMeanAllowed) {
        SimpleVFChoice.Model = 1;
        // Model 5 is replaced only when a mean is negative and the exponent is fractional. With a
        // least mean of -1, an exponent of 15000 leads to model 4, while 20000 keeps model 5.
        substitution = QStringLiteral(
            "The simple constant CV model has been specified but it cannot be estimated when the data have "
            "one "
            "or more sets with zero or negative mean values.  The program will estimate the constant "
            "variance "
            "model instead.  Click the Yes button to proceed, or No to make an alternative selection.");
    } else if (SimpleVFChoice.Model == 5 && EstimationSets.UMin < 0 && !WholeExponent()) {
        SimpleVFChoice.Model = 4;
        substitution = QStringLiteral("The alternative constrained power model has been specified, with a "
                                      "non-integer exponent, but this "
                                      "function cannot be estimated when the data have one or more sets with "
                                      "negative mean values.  The "
                                      "program will estimate the constrained power model instead.  Click the "
                                      "Yes button to proceed, or No "
                                      "to make a revised selection.");
    }
    if (!substitution.isEmpty()) {
        const auto answer = Message(
            this, MessageIcon::Warning, substitution, QMessageBox::Yes | QMessageBox::No, BeepOnWarning);
        if (answer != QMessageBox::Yes) {
            // Any value other than 1 makes LoadOptions receive false for its page argument. The
            // estimation is ended before the options command starts, since that command presses
            // its own button and holds the window itself.
            OptionsPage = 2;
            CommonEnding(this, button);
            SSEstOptionsSBClick();
            return;
        }
        setEnabled(false);
    }

    EnsureSimpleEntry();
    RunEstimation(this, QELEstAbortSimple);
    // A flag of -2 means the fit itself worked but the function is unusable near zero. It gets its
    // own message and is not adopted, so the grid stays marked as not estimated.
    if (AbortFlag != -2) {
        EndRun(this, button,
            QStringLiteral("Math error during variance function estimation.  This almost certainly "
                           "indicates one or more highly extreme data values.  If a check of the data does "
                           "not confirm this then contact the program author."));
        return;
    }
    CommonEnding(this, button);
    Fail(this,
        QStringLiteral("The specified simple function was successfully estimated, yielding positive "
                       "predicted variances at all data points, but the function has a turning point "
                       "at U = 0 (i.e. between data points) and predicted variances are zero or "
                       "negative in the vicinity of the turning point."));
    NoModalDialog = true;
}

void TQELMain::SSEstOptionsSBClick()
{
    const char* button = "SSEstOptionsSB";
    NoModalDialog = false;
    SetDown(this, button, true);
    FinishCellEntry();
    setEnabled(false);
    FocusPosOff();
    // Options are never offered on a least mean the extraction did not find.
    if (TQELDataGrid* g = OpenGrid(); g && !GetQELData(*g, qel::ExtractLeastMean, qel::StatVariance)) {
        setEnabled(true);
        DefaultCursor();
        SetDown(this, button, false);
        Fail(this, MemoryText);
        NoModalDialog = true;
        RefocusGrid(true);
        return;
    }

    {
        TQELEstOptions dialog(this);
        dialog.BeepOnInformation = BeepOnInformation;
        int result = QDialog::Rejected;
        try {
            dialog.LoadOptions(
                EstOptions, SimpleVFChoice, OptionsPage == 1, EstimationSets.UMin, MeansReachZero);
            setEnabled(true);
            result = dialog.exec();
        } catch (...) {
            // An exception counts as a cancel, so the options in force are not overwritten with
            // half-loaded values.
            result = QDialog::Rejected;
            ReportCommandFailure(QStringLiteral("Variance Function Estimation Options"));
        }
        setEnabled(false);
        repaint();
        // Remembers the page, whether the dialog was accepted or not, so that the next opening
        // starts there.
        OptionsPage = dialog.Tag;
        QApplication::processEvents();

        if (result == QDialog::Accepted) {
            // Accepted options take effect at once. Saving them as defaults is a separate step,
            // and if the write fails the user is told but the new options stay in force for this
            // session.
            dialog.ReadOptions(EstOptions, SimpleVFChoice);
            SetSpeedButtonHint(QStringLiteral("SSEstFixedVFSB"), MakeSimpleHint());
            if (dialog.SaveAsDefaults()) {
                if (!qel::SaveEstOptionsHalf(ProgramFolder, MakeEstOptionsStr(EstOptions, SimpleVFChoice),
                        GlobalOptionsText, EstOptionsText)) {
                    setEnabled(true);
                    qel::ReportSettingsWriteFailure(WriteErrorText, BeepOnError, this);
                    setEnabled(false);
                }
            }
        }
    }
    QApplication::processEvents();
    setEnabled(true);
    DefaultCursor();
    NoModalDialog = true;
    SetDown(this, button, false);
    RefocusGrid(true);
}

// --- Estimate all models ----------------------------------------------------------------------

namespace {

const QString SubdividedText = QStringLiteral(
    "This data set is the result of a previous data subdivision performed by the program, and this "
    "estimation option is not available in these cases.");
const QString TwoSetsText = QStringLiteral(
    "Insufficient data.  A minimum of two valid Sets are required for variance function estimation.");
const QString HorizontalText = QStringLiteral(
    "The relationship between variance and mean is a horizontal straight line to within the numerical "
    "accuracy of the machine.  This estimation option is not available in these cases.");

// The ending of an exit after a message: the common ending with the main window refreshed.
void EndAfterMessage(TQELMain* m, const char* button)
{
    // Leaves the window's enabled state alone. Callers that have already held the window therefore
    // run CommonEnding first.
    m->update();
    SetDown(m, button, false);
    NoModalDialog = true;
}

// Shows the estimate-all dialog over the prepared AutoFitStatus; the chosen model, 0 when cancelled.
int RunEstimateAllDialog(TQELMain* m, const TQELDataGrid& g)
{
    qel::InstallAutoPreviewOutput();
    TQELAutoPreview::Progress.update = [m] { m->UpdateProgressBar(); };
    // Removes the progress hook on every way out, exceptions included, because the hook keeps a
    // pointer to the main window. Being declared before the dialog, the guard acts only after the
    // dialog is destroyed.
    const auto unhook = qScopeGuard([] { TQELAutoPreview::Progress = {}; });
    TQELAutoVF dialog(&g, m);
    QELAutoVF = &dialog;
    dialog.UMin = EstimationSets.UMin;
    dialog.UMax = EstimationSets.UMax;
    dialog.UMinPositive = EstimationSets.UMinPositive;
    dialog.MeansReachZero = MeansReachZero;
    dialog.BeepOnInformation = BeepOnInformation;
    dialog.DataStyle = DataStyle;
    dialog.ApplyAvailability();
    // Entries of -1 become 0 only now, after ApplyAvailability has had the chance to see them.
    for (int n = 1; n <= 8; ++n)
        if (AutoFitStatus.FitState[n] == -1)
            AutoFitStatus.FitState[n] = 0;
    m->setEnabled(true);
    // Tag carries the choice plus one. It starts at 1, so closing without a choice returns 0, and
    // a Tag of 4 returns model 3.
    dialog.Tag = 1;
    dialog.exec();
    QELAutoVF = nullptr;
    m->setEnabled(false);
    m->repaint();
    return dialog.Tag - 1;
}

} // namespace

void TQELMain::SSEstAllVFSBClick()
{
    const char* button = "SSEstAllVFSB";
    if (!EstimationCanStart(this, button))
        return;
    // This refusal comes before the window is held, so there is no bar to finish and no disabled
    // window to restore.
    if (CurrentVF.Subdivision) {
        Inform(this, SubdividedText);
        EndAfterMessage(this, button);
        return;
    }

    CommandBar bar(this);
    TQELDataGrid* g = PressAndOrganise(this, button, bar);
    if (!EstimableGridType(this, *g, bar, button))
        return;
    if (g->NValidSets < 2) {
        bar.Finish();
        CommonEnding(this, button);
        Inform(this, TwoSetsText);
        EndAfterMessage(this, button);
        return;
    }
    if (!ExtractForEstimation(this, bar, button))
        return;

    // Kept so that the former function can be put back if the line is horizontal, the dialog is
    // cancelled or it fails. The grid's estimated mark is not cleared in this command either, so
    // the earlier estimate stays whole in those cases.
    const TVarFunParams saved = CurrentVF;
    InitVarFunParams(CurrentVF);
    ResetCounters();
    if (qel::IsHorizontalVarianceLine()) {
        CurrentVF = saved;
        DefaultCursor();
        CommonEnding(this, button);
        Fail(this, HorizontalText);
        EndAfterMessage(this, button);
        return;
    }

    qel::StartAutoFitStatus(g->NValidSets, EstimationSets.UMin);
    QDir::setCurrent(ProgramFolder);
    // Cleared a second time so the dialog starts from zero whatever the horizontal line check left
    // in the counters.
    ResetCounters();
    int n = 0;
    try {
        n = RunEstimateAllDialog(this, *g);
    } catch (const std::exception&) {
        // The pointer refers to a dialog on the stack that an exception has already destroyed, so
        // it must be cleared here as well. A choice of 0 then restores the former function below.
        QELAutoVF = nullptr;
        n = 0;
        ReportCommandFailure(QStringLiteral("Estimate All Variance Functions"));
    }

    // A straight line that model 1 ended in is adopted as model 2 from model 1's slot.
    const int slot = n == 2 && AutoFitResult1.SelModel == 1 ? 1 : n;
    if (n >= 1 && n <= 8) {
        CurrentVF = qel::AutoFitResult(slot);
        g->VFEstDetails = AutoFitStatus.FitSummary[slot];
    } else {
        CurrentVF = saved;
    }
    // Taken for slot 0 as well, but used only when a model is adopted.
    const QDateTime adoptedStart = qel::AutoModelEstimationStart(slot);
    // The summaries are dropped only after the chosen one has been copied to the grid; clearing
    // them earlier would store an empty text.
    for (int k = 1; k <= 8; ++k)
        AutoFitStatus.FitSummary[k].clear();
    DefaultCursor();
    if (n >= 1 && n <= 8) {
        AdoptEstimate(this, button, adoptedStart);
        return;
    }
    CommonEnding(this, button);
    NoModalDialog = true;
}
