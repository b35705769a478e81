// The graph window's "Variance &Functions" command: the functions a graph shows chosen and ordered
// in the variance-function browser, and the graph brought into line with the choice.

#include "graph/gui/QELGraphForm.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graph/FunctionAssignment.h"
#include "graph/gui/FunctionBrowserHooks.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/GraphParams.h"
#include "graph/GraphState.h"
#include "grid/QELDataGrids.h"
#include "platform/FailurePoints.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <tuple>

namespace {

// Lets the user choose and order the functions of a graph, then brings the graph's program-wide
// state into line with that choice. VFButtonClick fills the selected and available lists, runs the
// browser through a hook and passes an accepted choice to ApplyLockedChoice or
// ApplyUnlockedChoice. Both compare the choice with the present functions by means of a plan,
// change only what the plan asks for and normally end in ShowGraphAfterChoice. The hooks have to
// be set first: without Run and MainGraphState the command only reports itself as not available.
const QString CRCR = QStringLiteral("\r\r");
const QString DataRatioText = QStringLiteral("Either the data ratio Umax/Umin is < 1.001 or Umax is < "
                                             "0.0001.  ie. the range of the data is too small to "
                                             "construct a sensible variance function plot.");
const QString RevisedDataRatioText = QStringLiteral("Either the revised data ratio Umax/Umin is < 1.001 or "
                                                    "Umax is < 0.0001.  ie. the range of the data is too "
                                                    "small to construct a sensible variance function plot.");

qel::FunctionBrowserHooks& Hooks()
{
    // Built on the first call and handed out by reference, so SetFunctionBrowserHooks replaces the
    // one set that the whole unit reads.
    static qel::FunctionBrowserHooks hooks;
    return hooks;
}

// The details flag reaches only a Message hook; without that hook the request goes to ShowMessage
// and the flag is dropped.
QMessageBox::StandardButton Message(qel::MessageIcon icon, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, bool details,
    QWidget* parent)
{
    qel::MessageRequest r;
    r.icon = icon;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.parent = parent;
    if (Hooks().Message)
        return Hooks().Message(r, details);
    return qel::ShowMessage(r);
}

// Keeps the order of the browser's list, because the result becomes GraphFunctionIDs and the
// position there follows the user's order.
QStringList SelectedPaths()
{
    QStringList paths;
    for (const QString& record : SelectedFileDetails)
        paths << qel::RecordPath(record);
    return paths;
}

// Does nothing when no progress hook is set, so callers need no test of their own.
void SetupProgress(const QString& caption, int upperLimit)
{
    if (Hooks().SetupProgress)
        Hooks().SetupProgress(caption, upperLimit, 4);
}

void CloseProgress(int maxCount, int delay)
{
    if (Hooks().FinaliseProgress)
        Hooks().FinaliseProgress(maxCount, delay);
}

void MarkGraphChanged()
{
    GraphModifiedFlag = true;
    GraphModified = qel::DateTimeNow();
}

// The graph has its own file: it was read from or written to GraphFileName.
bool GraphHasOwnFile()
{
    // All three conditions must hold. The name is compared without regard to case, so a file
    // called untitled.kxg does not count even if it exists on disk.
    return !GraphUnsaved
        && QFileInfo(GraphFileName).fileName().compare(QStringLiteral("Untitled.KXG"), Qt::CaseInsensitive)
        != 0
        && QFileInfo(GraphFileName).isFile();
}

} // namespace

namespace qel {

void SetFunctionBrowserHooks(FunctionBrowserHooks hooks)
{
    Hooks() = std::move(hooks);
}

const FunctionBrowserHooks& CurrentFunctionBrowserHooks()
{
    return Hooks();
}

} // namespace qel

// Everything that the bringing of the graph into line with a choice of functions may change.
#define QEL_FUNCTION_CHOICE_STATE                                                                            \
    CurrentGraphFunctions, LoadedGraphFunctions, LoadedGraphRawData, GraphFunctionIDs, GraphFunctionHeaders,  \
        GraphCharIDs, GraphLongIDs, GraphIDKind, DataSymbolSize, CurveLabelX, CurveLabelY,                     \
        FunctionMinPositiveMean, GraphMinPositiveX, GraphNonPositiveMean, SmallestCurveVariance,               \
        GraphCheckLines, GraphCheckHeaders, GraphCheckSets, GraphDrawable, GraphFunctionsRemoved, GraphRawData, \
        GraphOpenMode, GraphModifiedFlag, GraphModified, CVLineSettings, EstimationSets, LowMeanAllowed

void TQELGraph::VFButtonClick()
{
    if (!Hooks().Run || !Hooks().MainGraphState) {
        FMain->NotAvailableYet(QStringLiteral("VFButtonClick"));
        return;
    }
    auto& c = CurrentGraphFunctions;
    const int S0 = c.Shown;
    struct Ending {
        TQELGraph* W;
        GraphMainWindow* M;
        // True while the wait cursor of the applying phase is set. A browser that was not accepted
        // returns before that, and the destructor then has no cursor to take back.
        bool Busy = false;
        // Runs on every way out once the hooks have been checked, exceptions included. The restore
        // guard below is declared later and so is destroyed first: HelpControls already sees the
        // functions put back.
        ~Ending()
        {
            InitialFileDetails.clear();
            M->SetMainEnabled(true);
            if (Busy)
                QApplication::restoreOverrideCursor();
            W->HelpControls();
            M->FocusPosOn();
            M->SetNoModalDialog(true);
        }
    } ending { this, FMain };
    FMain->SetNoModalDialog(false);
    FMain->SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ZoomGraph();
    SetupProgress(QStringLiteral("Constructing browser"), 100);
    LoadedGraphFunctions.TotalSets = c.TotalSets;
    LoadedGraphRawData = GraphRawData;
    DataFileDetails.clear();
    SelectedFileDetails.clear();
    if (!GraphLocked && Hooks().FillAvailable)
        Hooks().FillAvailable(GraphDataType);
    // Splits the stored functions at the shown count. With Count 5 and S0 3, functions 1 to 3 are
    // selected; 4 and 5 are offered as available only when the graph is locked, since an unlocked
    // graph leaves that list to the FillAvailable hook.
    for (int i = 1; i <= c.Count; ++i) {
        if (i <= S0)
            SelectedFileDetails << qel::StoredFunctionRecord(i);
        else if (GraphLocked)
            DataFileDetails << qel::StoredFunctionRecord(i);
    }
    InitialFileDetails = SelectedFileDetails;
    CloseProgress(0, 0);
    // The wait cursor and the disabled main window are lifted just for the browser, and the window
    // is disabled again as soon as it returns.
    QApplication::restoreOverrideCursor();
    FMain->SetMainEnabled(true);
    int totalSets = 0;
    const bool accepted = Hooks().Run(this, GraphLocked, totalSets);
    FMain->SetMainEnabled(false);
    if (!accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ending.Busy = true;
    // A failure while the graph is brought into line with the choice puts the functions back as
    // they were: the picture on show stays the graph's, and the next choice starts from it.
    auto saved = std::make_tuple(QEL_FUNCTION_CHOICE_STATE);
    // The macro expands to copies in make_tuple and to references in tie, so one list keeps both
    // in the same order. A further variable changed by the Apply methods must be added to the
    // macro, or a failure leaves it changed.
    auto restore = qScopeGuard([&saved] { std::tie(QEL_FUNCTION_CHOICE_STATE) = std::move(saved); });
    if (GraphLocked)
        ApplyLockedChoice();
    else
        ApplyUnlockedChoice(totalSets, S0);
    // Reached on each normal return, also the one after a plan error, so the state which that
    // branch sets is kept.
    restore.dismiss();
}

// The progress bar is not closed by the cleanup in VFButtonClick, so an exception between
// SetupProgress and CloseProgress leaves it open until this is called.
void TQELGraph::VFButtonFailed()
{
    CloseProgress(0, 0);
}

// Calls MainGraphState without a test, relying on the check at the start of VFButtonClick. An
// empty refusal clears the graph silently, for callers that have already told the user.
void TQELGraph::ShowGraphAfterChoice(bool drawable, const QString& refusal)
{
    Hooks().MainGraphState(true);
    if (drawable) {
        SwitchIDOn();
        RedrawWithBusyWindows();
        return;
    }
    ClearGraph();
    if (!refusal.isEmpty())
        Message(qel::MessageIcon::Information, refusal, QMessageBox::Ok, QMessageBox::Ok, false, this);
}

// A locked graph keeps its functions; the choice only moves them between shown and hidden or
// reorders them. An unchanged plan returns before the graph is marked as modified.
void TQELGraph::ApplyLockedChoice()
{
    auto& c = CurrentGraphFunctions;
    const qel::FunctionAssignmentPlan plan
        = qel::PlanLockedAssignment(SelectedFileDetails, DataFileDetails, c.Shown);
    if (plan.Changed || plan.Resized || plan.Error)
        InitCVLineSettings(CVLineSettings);
    if (plan.Error) {
        Message(qel::MessageIcon::Error,
            QStringLiteral(
                "An internal error has occurred in this Locked graph.  It may now be invalid.  Contact the "
                "program author if the problem persists."),
            QMessageBox::Ok, QMessageBox::Ok, false, this);
        Hooks().MainGraphState(false);
        FMain->UpdateDataTypeBitmap(QString());
        ClearGraph();
        GraphDrawable = false;
        return;
    }
    if (!plan.Changed && !plan.Resized)
        return;
    MarkGraphChanged();
    SetupProgress(QStringLiteral("Reorganizing graph"), 100);
    // Only the shown count is assigned here, not Count: the functions left in the available list
    // still belong to the graph.
    c.Shown = static_cast<int>(SelectedFileDetails.size());
    if (plan.Changed)
        qel::ReorderGraphFunctions(plan.Permutation);
    // Parameters are worked out again only when the number shown has changed. After a mere
    // reordering GraphDrawable keeps its earlier value, which is why the refusal below has a text
    // for each case.
    if (plan.Resized) {
        GraphOpenMode = 6;
        GraphDrawable = qel::UpdateGraphParams();
    }
    CloseProgress(24, 100);
    ShowGraphAfterChoice(GraphDrawable,
        GraphDrawable      ? QString()
            : plan.Resized ? RevisedDataRatioText
                           : DataRatioText);
}

// Takes one of two ways: a light one, which reorders or resizes what is loaded, and a full
// reorganisation, which sets the paths anew and checks the contents. S0 is the number shown before
// the browser opened; 0 means that the graph gets its first functions.
void TQELGraph::ApplyUnlockedChoice(int totalSets, int S0)
{
    auto& c = CurrentGraphFunctions;
    const qel::FunctionAssignmentPlan plan
        = qel::PlanUnlockedAssignment(SelectedFileDetails, c.Count, totalSets, c.TotalSets, GraphRawData);
    const int n = static_cast<int>(SelectedFileDetails.size());
    if (plan.Changed || plan.Resized || plan.FullReorganisation)
        InitCVLineSettings(CVLineSettings);
    if (!plan.FullReorganisation) {
        if (!plan.Changed && !plan.Resized)
            return;
        MarkGraphChanged();
        SetupProgress(QStringLiteral("Reorganizing graph"), 100);
        // An unlocked graph has no hidden functions, so both counts become n. From here on the
        // state is half changed, and a failure relies on the guard in VFButtonClick to put it
        // back.
        c.Count = c.Shown = n;
        qel::FailurePoint("function choice");
        // The else branch is reached only with Resized set, since a plan with neither flag has
        // returned above. The order then needs no permutation and the paths are simply taken over.
        if (plan.Changed)
            qel::ReorderGraphFunctions(plan.Permutation);
        else
            GraphFunctionIDs = SelectedPaths();
        if (plan.Resized) {
            GraphOpenMode = 7;
            GraphDrawable = qel::UpdateGraphParams();
        }
        CloseProgress(24, 100);
        ShowGraphAfterChoice(GraphDrawable,
            GraphDrawable      ? QString()
                : plan.Resized ? RevisedDataRatioText
                               : DataRatioText);
        return;
    }
    MarkGraphChanged();
    SetupProgress(S0 == 0 ? QStringLiteral("Organizing graph") : QStringLiteral("Reorganizing graph"), 200);
    c.Count = c.Shown = n;
    GraphFunctionIDs = SelectedPaths();
    qel::FailurePoint("function choice");
    qel::CarryFunctionSettings(plan.Permutation);
    // S0 must be the count from before the choice, because Shown already holds the new one. Going
    // from 0 to 3 functions gives mode 9, from 2 to 3 gives mode 8.
    GraphOpenMode = S0 == 0 ? 9 : 8;
    const bool drawable = qel::CheckGraphContents();
    CloseProgress(24, 100);
    GraphDrawable = drawable;
    // The contents check can lower Count below n, and Shown has to follow. With four chosen and
    // one refused, both end at 3 and the message about invalid functions appears before the
    // drawing.
    c.Shown = c.Count;
    if (drawable) {
        if (c.Count < n) {
            qel::MakeDiagDetails(false);
            Message(qel::MessageIcon::Information,
                QStringLiteral("One or more variance functions assigned to graph ") + CRCR + GraphFileName
                    + CRCR + QStringLiteral("are invalid."),
                QMessageBox::Ok, QMessageBox::Ok, true, this);
        }
        ShowGraphAfterChoice(true, QString());
        return;
    }
    // Functions remain but no plot can be made of them, so the reason given is the data range and
    // not invalid functions.
    if (c.Count > 0) {
        ShowGraphAfterChoice(false, S0 > 0 ? RevisedDataRatioText : DataRatioText);
        return;
    }
    qel::MakeDiagDetails(false);
    const QString text = (n > 1 ? QStringLiteral("All variance functions assigned to graph ")
                                : QStringLiteral("The single variance function assigned to graph "))
        + CRCR + GraphFileName + CRCR
        + (n > 1 ? QStringLiteral("are invalid.") : QStringLiteral("is invalid."));
    // Only a graph with a file of its own is offered for deletion.
    if (GraphHasOwnFile()) {
        // No is the default button, so that confirming without reading does not delete the file.
        const auto answer = Message(qel::MessageIcon::Confirmation,
            text + QStringLiteral("  Do you want to delete this graph file from disk?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, true, this);
        if (answer == QMessageBox::Yes && !QFile::remove(GraphFileName))
            Message(qel::MessageIcon::Error,
                QStringLiteral("Unable to delete graph file;") + CRCR + GraphFileName + QLatin1Char('\r'),
                QMessageBox::Ok, QMessageBox::Ok, false, this);
    } else {
        Message(qel::MessageIcon::Information, text, QMessageBox::Ok, QMessageBox::Ok, true, this);
    }
    // The user has had the message by now, so the graph is cleared with an empty refusal, whether
    // or not the file was deleted.
    ShowGraphAfterChoice(false, QString());
}
