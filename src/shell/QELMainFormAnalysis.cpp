// The analysis commands of the main window that test, list and transform the open data: Bartlett's
// homogeneity test, the sorted listing of a set and the variance-stabilising transformation.
#include "analysis/Bartlett.h"
#include "analysis/QELExtraction.h"
#include "analysis/VarianceStabilisation.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELHomogeneityForm.h"
#include "datafiles/gui/QELVDataDesignForm.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "platform/ProgramFolder.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/QuickPlotCommand.h"
#include "shell/SummaryHooks.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <vector>

using namespace qel::command;

namespace {

// Shown when the extraction fails and also when the first Bartlett statistic is not above zero, so
// the two causes look the same to the user.
const QString PreliminaryErrorText = QStringLiteral(
    "An error occurred during preliminary calculations.  Please contact the program author.");
const QString TransformErrorText = QStringLiteral(
    "A math error occurred during the transformation process.  Please contact the program author.");

// Switches the command in the three places that offer it: the tool button, the menu item and the
// data window's pop-up menu. Each is looked up by name and skipped when not found, and the pop-up
// is touched only while a data window exists.
void EnableStabilise(TQELMain* m, bool on)
{
    if (QToolButton* b = m->SpeedButton(QStringLiteral("SSStabiliseSB")))
        b->setEnabled(on);
    if (QAction* a = m->MenuItem(QStringLiteral("Calculations_Stabilise")))
        a->setEnabled(on);
    if (QELData)
        if (QAction* a = QELData->PopupItem(QStringLiteral("GridPM_Stabilise")))
            a->setEnabled(on);
}

// The ending of every exit of the transformation after its precondition.
void StabiliseEnding(TQELMain* m)
{
    QApplication::processEvents();
    m->setEnabled(true);
    if (TQELDataGrid* g = OpenGrid())
        g->FocusCell(g->Col(), g->Row(), true);
    FocusGrid();
    SetDown(m, "SSStabiliseSB", false);
    // After a successful run the flag is set, and the button stays disabled so that data already
    // transformed are not transformed again. On the other exits the flag is still false and the
    // button remains usable.
    if (QPVarStabilised)
        if (QToolButton* b = m->SpeedButton(QStringLiteral("SSStabiliseSB")))
            b->setEnabled(false);
    DefaultCursor();
    m->FocusPosOn();
}

// The grid position of replicate r of set s.
void SetPosition(const TQELDataGrid& g, int s, int r, int& col, int& row)
{
    // In a transposed grid the sets run down the rows and the replicates along the columns. Set 2,
    // replicate 5 is cell (5, 2) there and (2, 5) otherwise.
    col = g.Transposed() ? r : s;
    row = g.Transposed() ? s : r;
}

// The new file's cells: every observation of a set of two or more values transformed, every other
// cell copied. Throws on any failure.
void FillTransformed(TQELMain* m, const TQELDataGrid& g, TQELDataGrid& fresh,
    const qel::TStabilisingTransform& t, const std::vector<int>& status)
{
    const int positions = qel::ReplicateCount(g);
    if (g.Transposed())
        fresh.SetColCount(fresh.MinActiveCols() + 1);
    else
        fresh.SetRowCount(fresh.MinActiveRows() + 1);
    fresh.SetColCount(g.ColCount());
    fresh.SetRowCount(g.RowCount());
    // Step for the progress bar, about a twentieth of the data cells. 10 by 100 cells give 1000 /
    // 20 + 1 = 51; the added 1 keeps the step above zero for grids of fewer than 20 cells.
    const int incr = (g.ColCount() - 1) * (g.RowCount() - 1) / 20 + 1;
    for (int s = 1; s <= static_cast<int>(status.size()); ++s) {
        for (int r = 1; r <= positions; ++r) {
            int col = 0, row = 0;
            SetPosition(g, s, r, col, row);
            const QString text = g.Cells(col, row);
            // Sets count from 1 and the status vector from 0, hence s - 1. Empty cells take the
            // copying branch, so StrToFloat is not given an empty text; a cell text it can't
            // convert ends the whole fill through the caller's catch.
            if (status[static_cast<std::size_t>(s - 1)] == qel::SetMeanUsed && !text.isEmpty())
                fresh.SetCells(col, row, qel::StabilisedCellText(t, StrToFloat(text), g.MaxCharacter));
            else
                fresh.SetCells(col, row, text);
            m->CheckProgressBar(incr);
        }
    }
}

// Bartlett's test on a grid's extracted sets; false when the extraction or the test failed.
bool TestGrid(TQELDataGrid& g, CommandBar& bar, double& chi2, double& p)
{
    // The extraction replaces the sets in the global EstimationSets, and Bartlett, which is given
    // no grid, works on them. After this call the globals therefore describe g, not the grid
    // tested before it.
    if (!GetQELData(g, qel::ExtractForAnalysis, qel::StatVariance, bar.Progress()))
        return false;
    chi2 = 0;
    Bartlett(chi2, p);
    // A statistic of zero counts as failure, as does a NaN, for which the comparison is false.
    return chi2 > 0;
}

} // namespace

// Tests the open data, builds a transformed copy in a second grid, tests that copy, asks about
// unsaved changes and then replaces the open document. Until the replacement the open grid's cells
// are left alone, so each earlier exit has just the copy to discard. Every exit sets NoModalDialog
// back to true.
void TQELMain::SSStabiliseSBClick()
{
    QApplication::processEvents();
    BeginCommand(this, "SSStabiliseSB", false);
    TQELDataGrid* g = OpenGrid();
    // The command has nothing to do for data already transformed, without an open grid, for a grid
    // of another type, or before a variance function was estimated. All its controls are then
    // disabled, not just the button.
    if (QPVarStabilised || !g || g->GridType != gtData || !g->VFEstimated()) {
        SetDown(this, "SSStabiliseSB", false);
        EnableStabilise(this, false);
        QApplication::processEvents();
        setEnabled(true);
        DefaultCursor();
        FocusPosOn();
        NoModalDialog = true;
        return;
    }
    // Common exit after the precondition: the window is made usable again first, then the message
    // is shown, and the flag is raised once the box has returned. A null box means a silent exit.
    const auto end = [this](void (*box)(TQELMain*, const QString&), const QString& text) {
        StabiliseEnding(this);
        if (box)
            box(this, text);
        NoModalDialog = true;
    };

    CommandBar bar(this);
    bar.Show(QStringLiteral("Transforming data"), 250);
    double chi0 = 0, p0 = 1;
    if (!GetQELData(*g, qel::ExtractForAnalysis, qel::StatVariance, bar.Progress())) {
        bar.Finish();
        return end(Fail, PreliminaryErrorText);
    }
    Bartlett(chi0, p0);
    if (chi0 <= 0) {
        bar.Finish();
        return end(Fail, PreliminaryErrorText);
    }
    // Only significant heterogeneity justifies going on. A p of 0.03 continues, while 0.05 exactly
    // or 0.20 stops here with the message.
    if (p0 >= 0.05) {
        bar.Finish();
        return end(Inform,
            QStringLiteral(
                "Bartlett's test indicates that the data in this file exhibit no significant heterogeneity "
                "of variance (p = ")
                + FormatToDecimalPosition(5, 2, p0)
                + QStringLiteral(").  A variance stabilising transformation is not warranted."));
    }

    // The observations' range over the sets of two or more values; the statuses go into SetDF.
    const int sets = qel::SetCount(*g);
    // A negative set count is raised to 0 before the cast, since it would otherwise become a huge
    // unsigned size. Sets start as having no value until GetSetMeansRange rates them.
    std::vector<int> status(static_cast<std::size_t>(std::max(sets, 0)), qel::SetMeanNoValue);
    double lowMean = 0, highMean = 0, xLo = 0, xHi = 0;
    int used = 0;
    QStringList unused;
    GetSetMeansRange(*g, 2, unused, lowMean, highMean, xLo, xHi, used, status);
    // SetDF is used from index 1, so three sets need four elements. It is only enlarged here; a
    // longer vector keeps its length.
    if (EstimationSets.SetDF.size() < status.size() + 1)
        EstimationSets.SetDF.resize(status.size() + 1);
    for (std::size_t s = 0; s < status.size(); ++s)
        EstimationSets.SetDF[s + 1] = status[s];

    // Code 0 means that the range suits the variance function; any other code selects the message
    // explaining the refusal.
    if (const int code = qel::StabilisingRangeCode(CurrentVF, xLo, xHi)) {
        bar.Finish();
        return end(Inform, qel::StabilisingRangeMessage(code));
    }
    qel::TStabilisingTransform t;
    try {
        t = qel::MakeStabilisingTransform(CurrentVF, xLo, xHi);
    } catch (const EMathError&) {
        bar.Finish();
        return end(Fail, TransformErrorText);
    }
    if (t.Form == qel::StabilisingForm::None) {
        bar.Finish();
        return end(Inform, qel::StabilisingRangeMessage(qel::NoStabilisingForm));
    }

    TQELDataGrid* fresh = nullptr;
    try {
        // From here until the replacement, every path that gives up must call FreeRotateGrid to
        // drop the new grid, and fresh must not be used after that.
        fresh = &NewImportGridLike(*g);
        FillTransformed(this, *g, *fresh, t, status);
    } catch (const std::exception&) {
        bar.Finish();
        TQELData::FreeRotateGrid();
        return end(Fail, TransformErrorText);
    }
    qel::TStabilisationTests tests;
    tests.Chi2Before = chi0;
    tests.PBefore = p0;
    // The same test on the transformed cells supplies the "after" half of the report.
    if (!TestGrid(*fresh, bar, tests.Chi2After, tests.PAfter)) {
        bar.Finish();
        TQELData::FreeRotateGrid();
        return end(Fail, TransformErrorText);
    }
    // Read after the second test, so this is the number of sets extracted from the transformed
    // grid.
    tests.NSets = EstimationSets.NSets;
    bar.Finish();

    // The save question of the data window, for the file that is about to be replaced.
    bool saved = true;
    // An empty question means that there is nothing to ask, and saved stays true.
    QString question = QELData->SaveQuestionText();
    if (!question.isEmpty()) {
        QApplication::processEvents();
        setEnabled(true);
        // Assume refusal until an answer allows the replacement; Cancel, or a save that is not
        // accepted, leaves this false.
        saved = false;
        question.replace(QStringLiteral("%s"), QFileInfo(g->FileName).fileName());
        const auto answer = qel::ShowMessage(qel::MessageIcon::Confirmation, question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this, BeepOnWarning);
        if (answer == QMessageBox::Yes) {
            // Cleared before the save so that a true value afterwards can only come from this save
            // and not from an earlier close.
            DataCloseAccepted = false;
            SSDataSaveSBClick();
            // This command is still running after the save, so the flag goes back to false; the
            // exits below raise it.
            NoModalDialog = false;
            saved = DataCloseAccepted;
        } else if (answer == QMessageBox::No) {
            saved = true;
        }
        setEnabled(false);
    }
    // The user kept the old document: the copy is dropped and the command ends without a message.
    if (!saved) {
        TQELData::FreeRotateGrid();
        return end(nullptr, {});
    }

    // Everything that can fail is prepared before the open document changes.
    g = OpenGrid();
    // Fetched again because the question and the save ran in between.
    QStringList report;
    int width = 0, decimals = 0;
    try {
        report = qel::MakeStabilisationReport(t, CurrentVF, g->FileName, tests);
        // The new column width and decimals are derived from t.FHi + t.C. The sum passes through
        // Checked inside the try block, so a failure still ends before the open document is
        // altered.
        ChooseWidthAndDecimals(TQELDataGrid::MaxDecimalPlaces, qel::Checked(t.FHi + t.C), width, decimals);
    } catch (const std::exception&) {
        TQELData::FreeRotateGrid();
        return end(Fail, TransformErrorText);
    }

    // The blank-specimen records, working and saved alike, belong to the data being replaced and
    // must not carry over to the transformed file.
    InitLoBLoD(BlankSpecimensWork);
    InitLoBLoD(BlankSpecimensSaved);
    LoBManualText.clear();
    LoBManualTextSaved.clear();
    DocumentReplacement how;
    how.FileName = QStringLiteral("Transformed.KXD");
    how.WithIndexCells = false;
    how.FailureText = TransformErrorText;
    how.Button = "SSStabiliseSB";
    // The report becomes the notes of the new document. It is captured by reference, which holds
    // because ReplaceOpenDocument is called while report is still in scope.
    how.BeforeCopy = [&report](TQELDataGrid& doc) { doc.Notes = report; };
    // Runs on the new document: applies the width and decimals where they differ, then resets the
    // global flags that described the old data. QPVarStabilised is what makes a second start of
    // this command stop at its precondition.
    how.AfterCopy = [width, decimals](TQELDataGrid& doc) {
        if (doc.DefaultGridColWidth() != width)
            doc.SetDefaultGridColWidth(width);
        if (doc.DecimalPlaces() != decimals)
            doc.SetDecimalPlaces(decimals);
        QPVarStabilised = true;
        LowMeanAllowed = false;
        MeansReachZero = false;
        EstimationSets.UMinPositive = -1;
    };
    // The failure text and the button name were handed over in how, so this exit shows no message
    // and runs no ending of its own.
    if (!ReplaceOpenDocument(this, bar, *fresh, how)) {
        NoModalDialog = true;
        return;
    }
    end(nullptr, {});
    // Runs last, when the new document is in place with the report in its notes.
    SSNotesSBClick();
}

void TQELMain::SSDataListSBClick()
{
    BeginCommand(this, "SSDataListSB");
    const auto ending = [this] { EndCommand(this, "SSDataListSB"); };
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        ending();
        return;
    }
    // The listed set is the one holding the focused cell: its row in a transposed grid, its column
    // otherwise. The main window is passed as owner too, so RunSetListing unlocks it while the
    // listing is open.
    RunSetListing(this, this, *g, g->Transposed() ? g->Row() : g->Col(), false, ending);
}

namespace qel::command {

// Sorts one set, shows it in a modal window and moves the grid's focus to the value picked there.
// Returns true only when the focus was moved. The caller's ending runs exactly once on every path,
// so callers must not run it again.
bool RunSetListing(TQELMain* m, QWidget* owner, TQELDataGrid& grid, int set, bool selected,
    const std::function<void()>& ending)
{
    TQELDataGrid* g = &grid;
    CommandBar bar(m);
    bar.Show(QStringLiteral("Sorting data"), 100);
    m->CheckProgressBar(1);
    const bool regression = g->GridType == gtReg;
    // At least one element is allocated, so the buffers are not empty even for a grid without
    // replicates.
    const int positions = std::max(qel::ReplicateCount(*g), 1);
    std::vector<int> replicates(static_cast<std::size_t>(positions));
    std::vector<double> values(static_cast<std::size_t>(positions));
    int count = 0, lastPosition = 0, minPosition = 0, maxPosition = 0, width = 0, decimals = 0, status = 1;
    double smallest = 0, largest = 0;
    QString setText, nText, meanText, sdText, cvText, listingLine;
    try {
        GetSetStatistics(*g, set, replicates, values, true, count, lastPosition, minPosition, maxPosition,
            width, decimals, status, smallest, largest, setText, nText, meanText, sdText, cvText,
            listingLine);
    } catch (const std::exception&) {
        bar.Finish();
        ending();
        // Must stay inside the catch block, because it reports the exception being handled. The
        // ending comes first so that the command is closed before the box appears.
        m->ReportCommandFailure(QStringLiteral("Sorted Listing"));
        return false;
    }
    // These codes must be 1 to 3 in the order of the tables below, since status - 1 picks the
    // text: 2 gives the single-observation message. Regression wording takes precedence over the
    // selected-set wording.
    if (status >= qel::SetNoValue && status <= qel::SetAllEqual) {
        m->FinaliseProgressBar(24, 100);
        static const char* const dataTexts[]
            = { "The focused Set contains no data.", "The focused Set is invalid (single observation).",
                  "All observations in the focused Set have the same value." };
        static const char* const selectedTexts[]
            = { "The selected Set contains no data.", "The selected Set is invalid (single observation).",
                  "All observations in the selected Set have the same value." };
        static const char* const regTexts[]
            = { "The focused variate contains no data.", "The focused variate has only a single observation.",
                  "All observations in the focused variate have the same value." };
        Inform(m,
            QString::fromLatin1((regression ? regTexts
                    : selected              ? selectedTexts
                                            : dataTexts)[status - 1]));
        ending();
        return false;
    }

    TQELViewData listing(owner, DVDesign, regression);
    PrepareSortedListing(m, listing);
    if (regression) {
        // The comparison needs the two spaces exactly; any other text is labelled as variate Y.
        listing.SetLabel()->setText(setText.trimmed() == QStringLiteral("Set:  X")
                ? QStringLiteral("  Variate:  X  ")
                : QStringLiteral("  Variate:  Y  "));
        listing.SetLabel()->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        listing.NLabel()->setText(nText);
        listing.NLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        listing.MeanLabel()->hide();
        listing.SDLabel()->hide();
        listing.CVLabel()->hide();
    } else {
        listing.SetLabel()->setText(setText);
        listing.NLabel()->setText(nText);
        listing.MeanLabel()->setText(meanText);
        listing.SDLabel()->setText(sdText);
        listing.CVLabel()->setText(cvText);
    }
    // Tag carries data both ways: the number of values going in, and the rank picked by the user
    // coming out after exec.
    listing.Tag = count;
    // Number of digits of the last position, for example 3 for position 120.
    listing.SetLabelTag = static_cast<int>(QString::number(lastPosition).size());
    listing.NLabelTag = width;
    listing.MeanLabelTag = decimals;
    listing.SDLabelTag = static_cast<int>(listingLine.size());
    // The window's lists count from 1, so element 0 is filler and 3 values need 4 elements. The
    // loop shifts the zero-based results up by one.
    std::vector<double> sorted(static_cast<std::size_t>(count) + 1, 0.0);
    std::vector<int> origins(static_cast<std::size_t>(count) + 1, 0);
    for (int k = 1; k <= count; ++k) {
        sorted[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k - 1)];
        origins[static_cast<std::size_t>(k)] = replicates[static_cast<std::size_t>(k - 1)];
    }
    listing.SetValues(std::move(sorted), std::move(origins));
    listing.SetLabels();
    listing.MakeListBox();
    listing.CheckFormSize();
    m->FinaliseProgressBar(24, 100);
    // The main window is unlocked only when it owns the listing; for another owner its state is
    // left to the caller. The lock is restored after exec, before the ending runs.
    if (owner == m)
        m->setEnabled(true);
    DefaultCursor();
    listing.exec();
    if (owner == m)
        m->setEnabled(false);
    // The layout the user left the window with is kept for the next listing.
    DVDesign = listing.Design();

    const int rank = listing.Tag;
    bool chosen = false;
    // A rank outside 1 to count means that nothing was picked. The grid is fetched again after the
    // modal window, and the target is checked against its present size before the focus moves.
    if (rank > 0 && rank <= count && (g = OpenGrid())) {
        // Translates the rank in the sorted list into the replicate's place in the grid. If rank 1
        // came from replicate 7, the focus goes to row 7 of the set's column, or to column 7 of
        // its row when transposed.
        const int target = listing.SortIndex()[static_cast<std::size_t>(rank)];
        if (g->Transposed() && target < g->ColCount()) {
            g->FocusCell(target, set, true);
            chosen = true;
        } else if (!g->Transposed() && target < g->RowCount()) {
            g->FocusCell(set, target, true);
            chosen = true;
        }
    }
    ending();
    return chosen;
}

} // namespace qel::command

namespace qel {

// Both limits must hold: 50 and 0.5 give a ratio of 100 and pass, while 0.00005 and 0.00001 give 5
// but fail on the size of UMax. A division that raises a math error counts as unusable.
bool QuickPlotRangeUsable(double UMax, double UMinPositive)
{
    double ratio = 0;
    try {
        ratio = CheckedDiv(UMax, UMinPositive);
    } catch (const EMathError&) {
        return false;
    }
    return ratio >= 1.001 && UMax >= 0.0001;
}

// Expects a range that QuickPlotRangeUsable has accepted, since UMinPositive is used as a divisor
// here without a check. The results go into the global plot settings.
void PrepareQuickPlotSettings(
    const TVarFunParams& VF, double UMin, double UMax, double UMinPositive, int NSets)
{
    if (!QPUserPrefs) {
        // Wide ranges turn the linear setting off: 60 over 0.5 is 120 and does so, a ratio of
        // exactly 100 does not. It is not turned on here.
        if (UMax / UMinPositive > 100)
            QPLinear = false;
        QPVarLinear = true;
        QPVarDataSize = QPSDDataSize = QPCVDataSize = SymbolSizeForCount(NSets);
        QPCVMax = ChooseCVAxisMax(VF, QPAdjustRep, UMax, UMinPositive);
        QPVarData = DefVarData;
        QPSDData = DefSDData;
        QPCVData = DefCVData;
        QPVarCI = DefVarCI;
        QPSDCI = DefSDCI;
        QPCVCI = DefCVCI;
    } else if (QPCVMax < 0) {
        QPCVMax = ChooseCVAxisMax(VF, QPAdjustRep, UMax, UMinPositive);
    }
    if (MeansReachZero)
        QPZeroOrigin = false;
    else if (QPUserPrefs && QPZeroOrigin) {
        // A user's zero origin survives only for ratios from 2 up to but not including 6: 30 over
        // 10 keeps it, 15 over 10 and 60 over 10 drop it. A UMin of zero gives ratio 0 and drops
        // it too.
        const double ratio = UMin != 0 ? UMax / UMin : 0;
        if (!(ratio >= 2 && ratio < 6))
            QPZeroOrigin = false;
    }
}

} // namespace qel

// The quick plot's CV calculator (QELMainFormQuickPlot.cpp).
void InstallQuickPlotCalculator();

void TQELMain::SSQVFPlotsSBClick()
{
    BeginCommand(this, "SSQVFPlotsSB");
    const auto ending = [this] { EndCommand(this, "SSQVFPlotsSB"); };
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        ending();
        return;
    }
    CommandBar bar(this);
    bar.Show(QStringLiteral("Constructing plot"), 100);
    if (!GetQELData(*g, qel::ExtractForPlot, qel::StatVariance, bar.Progress())) {
        bar.Finish();
        ending();
        Fail(this,
            QStringLiteral(
                "Memory problem during plot construction.  Try freeing up some memory by closing other "
                "applications."));
        return;
    }
    const TEstimationSets& sets = EstimationSets;
    // Has to come before the settings are prepared, because they divide by UMinPositive.
    if (!qel::QuickPlotRangeUsable(sets.UMax, sets.UMinPositive)) {
        bar.Finish();
        ending();
        Inform(this,
            QStringLiteral("Either the data ratio Umax/Umin is < 1.001 or Umax is < 0.0001.  ie. the range "
                           "of the data is "
                           "too small to construct a sensible variance function plot."));
        return;
    }
    qel::PrepareQuickPlotSettings(CurrentVF, sets.UMin, sets.UMax, sets.UMinPositive, sets.NSets);
    // When the line is not offered, a selected model 1 is changed to 2. This alters the global
    // CurrentVF, so the change outlasts the plot.
    if (QPUserPrefs && CurrentVF.SelModel == 1 && !CurrentVF.OfferLine)
        CurrentVF.SelModel = 2;
    qel::QuickPlotHost().BeepOnInformation = [] { return BeepOnInformation; };
    // The callback stays in the host after this method returns; the QPointer turns null when the
    // main window is destroyed, and the call then does nothing.
    qel::QuickPlotHost().UpdateProgressBar = [main = QPointer<TQELMain>(this)] {
        if (main)
            main->UpdateProgressBar();
    };
    InstallQuickPlotCalculator();
    TQELQVFPlot window(this, g);
    // Lets the open plot follow a change of the system's decimal separator while it is shown.
    const QMetaObject::Connection decimal
        = connect(this, &TQELMain::decimalSeparatorChanging, &window, &TQELQVFPlot::UpdateDecimalTo);
    window.setWindowTitle(
        QStringLiteral(" Quick variance function plots for file ") + QFileInfo(g->FileName).fileName());
    window.Tag = 1;
    window.DisplayQP();
    bar.Finish(0, 50);
    QApplication::processEvents();
    setEnabled(true);
    DefaultCursor();
    window.exec();
    disconnect(decimal);
    setEnabled(false);
    update();
    ending();
}

void TQELMain::SSHomogeneitySBClick()
{
    BeginCommand(this, "SSHomogeneitySB");
    CommandBar bar(this);
    // Refusals and failures are shown inside the command, the bar still up.
    const auto ending = [this, &bar] {
        bar.Finish(30);
        EndCommand(this, "SSHomogeneitySB");
    };
    // Unlike in the quick plot command, the message comes first and the ending after it.
    const auto fail = [this, &ending](const QString& text) {
        Fail(this, text);
        ending();
    };
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        ending();
        return;
    }
    bar.Show(QStringLiteral("Calculating Bartlett's test statistic"), 100);
    if (!GetQELData(*g, qel::ExtractForAnalysis, qel::StatVariance, bar.Progress())) {
        fail(QStringLiteral(
            "Memory problem during data organisation.  Try freeing up some memory by closing other "
            "applications."));
        return;
    }
    const int k = EstimationSets.NSets;
    // Comparing variances takes at least two sets; the text distinguishes none from a single one.
    if (k < 2) {
        fail(k == 0 ? QStringLiteral(
                 "This file contains no valid data.  At least two valid sets are required to test "
                 "homogeneity of variance.")
                    : QStringLiteral(
                        "This file contains only one valid set.  At least two sets are required to test "
                        "homogeneity of variance."));
        return;
    }
    double chi2 = 0, p = 1;
    Bartlett(chi2, p);
    // Written as a negation so that a NaN statistic is caught as well as zero or a negative value.
    if (!(chi2 > 0)) {
        fail(QStringLiteral("An error occurred during calculations.  Please contact the program author."));
        return;
    }
    // Filled before the window is created, because the constructor receives the layout but not
    // these lines.
    HomogeneityLines = qel::MakeHomogeneityLines(k, chi2, p);
    TQELHomogeneity window(this, qel::CurrentESumLayout());
    bar.Finish(30);
    QApplication::processEvents();
    // The main window is unlocked while the modal result is open; the ending closes the command
    // afterwards.
    setEnabled(true);
    DefaultCursor();
    window.exec();
    ending();
}
