/*
 * Opens a graph file in place of the open graph and leaves the shared graph state ready for
 * drawing. GetGraph closes the old graph, reads the file into the LoadedGraph... globals, copies
 * the header over, then takes one of two routes: a locked graph uses the stored functions, an
 * unlocked one is checked against its data. GraphOpenMode steers the whole run and may change on
 * the way, from 4 to 5 or from 1 to 2. The host supplies the dialogs, progress bar and window
 * updates.
 */
#include "graph/GraphOpening.h"

#include "datafiles/DataFiles.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/GraphParams.h"
#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "grid/DataGridStream.h"
#include "settings/ProcGlobals.h"

#include <QScopeGuard>

#include <QFile>

namespace qel {

namespace {

const QString CRCR = QStringLiteral("\r\r");

// Mode 4 on a locked graph file becomes mode 5.
void PreReadForBorrowing(const QString& SelFile)
{
    GraphNotesOnly = true;
    GraphNotesRead = false;
    // Every way out, a failure of the reader included, leaves the next read a whole one.
    const auto whole = qScopeGuard([] {
        GraphNotesOnly = false;
        GraphNotesRead = false;
    });
    // Both exceptions are swallowed because this is a trial read: the mode then normally stays 4,
    // and the full read in GetGraph is the one that reports a broken file.
    try {
        ReadGraphFile(SelFile);
    } catch (const GraphReadStopped&) {
    } catch (const StreamReadError&) {
    }
    // Tested before the guard runs at scope exit, since the guard clears GraphNotesRead.
    if (GraphNotesRead && !LoadedGraphDataType.isEmpty() && LoadedGraphLocked)
        GraphOpenMode = 5;
}

// Must run before BorrowLockedFunctions, which clears the GraphLocked set here, and before
// GetGraph branches on that flag.
void AdoptHeader(const QString& SelFile)
{
    GraphFileName = SelFile;
    GraphDataType = LoadedGraphDataType;
    GraphDescription = LoadedGraphDescription;
    GraphCreated = LoadedGraphCreated;
    GraphModified = LoadedGraphModified;
    GraphFileVersion = LoadedGraphVersion;
    GraphFunctionIDs = LoadedGraphFiles;
    GraphLocked = LoadedGraphLocked;
    GraphNotes = LoadedGraphNotes;
    if (GraphOpenMode == 1 && GraphLocked)
        GraphOpenMode = 2;
}

// The stored functions of a borrowed locked graph become the reference for change detection.
void BorrowLockedFunctions()
{
    // Clearing the lock sends GetGraph down the unlocked route. The ranges and parameters copied
    // into LoadedGraphFunctions are what FunctionChanged later compares with, and TotalSets is
    // summed again because the symbol sizes depend on it.
    GraphLocked = false;
    auto& l = LoadedGraphFunctions;
    const auto& c = CurrentGraphFunctions;
    l.TotalSets = 0;
    for (int i = 1; i <= l.Count; ++i) {
        l.TotalSets += l.FunctionSets[i];
        l.UMin[i] = c.UMin[i];
        l.UMax[i] = c.UMax[i];
        l.Functions[i] = c.Functions[i];
    }
}

// Copies counts, headers and set numbers; the ranges and parameters in CurrentGraphFunctions are
// left as they stand.
void TakeLockedFunctions()
{
    auto& c = CurrentGraphFunctions;
    const auto& l = LoadedGraphFunctions;
    c.Count = l.Count;
    GraphFunctionHeaders = LoadedGraphHeaders;
    GraphRawData = LoadedGraphRawData;
    c.TotalSets = l.TotalSets;
    c.BlowUpSets = l.BlowUpSets;
    for (int i = 1; i <= c.Count; ++i)
        c.FunctionSets[i] = l.FunctionSets[i];
}

// Step 9 for an unlocked graph; false when no function is valid.
bool CheckUnlockedFunctions(GraphOpenHost& host)
{
    if (CheckGraphContents()) {
        GraphDrawable = true;
        // Fewer functions than check lines means that some were rejected; the graph still opens
        // with the rest.
        if (CurrentGraphFunctions.Count < GraphCheckLines.size()) {
            MakeDiagDetails(false);
            host.FinaliseProgressBar(0, 0);
            host.ShowInvalidFunctions(QStringLiteral("One or more variance functions assigned to graph ")
                + CRCR + GraphFileName + CRCR + QStringLiteral("are invalid."));
            host.UpdateHelpControls();
        }
        return true;
    }
    host.FinaliseProgressBar(0, 0);
    GraphDrawable = false;
    // Functions remain but their range cannot be drawn, so the graph opens without a drawing and
    // the result is still true.
    if (CurrentGraphFunctions.Count > 0) {
        host.ShowInformation(GraphRangeTooSmallText);
        return true;
    }
    MakeDiagDetails(false);
    const QString lead = GraphCheckLines.size() == 1
        ? QStringLiteral("The single variance function assigned to graph ") + CRCR + GraphFileName + CRCR
            + QStringLiteral("is invalid.")
        : QStringLiteral("All variance functions assigned to graph ") + CRCR + GraphFileName + CRCR
            + QStringLiteral("are invalid.");
    if (host.AskDeleteGraph(
            lead + QStringLiteral("  Do you want to delete this") + QStringLiteral(" graph file from disk?"))
        && !QFile::remove(GraphFileName))
        host.ShowError(
            QStringLiteral("Unable to delete graph file;") + CRCR + GraphFileName + QStringLiteral("\r"));
    host.UpdateHelpControls();
    return false;
}

} // namespace

bool GetGraph(const QString& SelFile, GraphOpenHost& host)
{
    // Closing may be cancelled by the user, so the state is asked again; nothing has been touched
    // yet at that point.
    if (host.GraphIsOpen()) {
        host.VFGraphClose();
        if (host.GraphIsOpen())
            return true;
    }
    host.UpdateOnGraphClose();
    InitGraphFunctionList(CurrentGraphFunctions);
    if (GraphOpenMode == 4)
        PreReadForBorrowing(SelFile);
    const QString caption = QStringLiteral("Opening ") + FileNameOnly(SelFile);
    if (GraphOpenMode != 5) {
        host.SetupProgressBar(caption, 100, 4);
        host.UpdateProgressBar();
    }
    try {
        ReadGraphFile(SelFile);
    } catch (const StreamReadError&) {
        // In mode 5 the progress bar is not set up until the read has succeeded, so there is none
        // to finish here.
        if (GraphOpenMode != 5)
            host.FinaliseProgressBar(0, 0);
        host.ShowError(QStringLiteral("Unable to open graph file") + CRCR + SelFile + CRCR
            + QStringLiteral("Graph corrupted?"));
        return false;
    }
    bool result = true;
    {
        // The destructor finishes the progress bar at the end of this block, also when an
        // exception leaves it, and before the window is updated below.
        struct Finish {
            GraphOpenHost& Host;
            ~Finish() { Host.FinaliseProgressBar(24, 100); }
        } finish { host };
        if (GraphOpenMode == 5) {
            host.SetupProgressBar(caption, 100, 4);
            host.UpdateProgressBar();
        }
        AdoptHeader(SelFile);
        if (GraphOpenMode == 5)
            BorrowLockedFunctions();
        if (GraphLocked) {
            TakeLockedFunctions();
            // A locked graph whose range cannot be drawn opens without a drawing, as an unlocked one.
            GraphDrawable = UpdateGraphParams();
            if (!GraphDrawable) {
                host.FinaliseProgressBar(0, 0);
                host.ShowInformation(GraphRangeTooSmallText);
            }
        } else {
            result = CheckUnlockedFunctions(host);
        }
    }
    if (!result)
        return false;
    // Renamed only now, because the messages and the deletion in CheckUnlockedFunctions need the
    // name of the file that was read.
    if (GraphOpenMode == 4 || GraphOpenMode == 5)
        GraphFileName = QStringLiteral("Untitled.KXG");
    if (GraphDrawable && (GraphOpenMode == 1 || GraphOpenMode == 2))
        host.UpdateGraphsReopenList(GraphFileName);
    if (!GraphLocked)
        CurrentGraphFunctions.Shown = CurrentGraphFunctions.Count;
    GraphUnsaved = false;
    GraphModifiedFlag = false;
    host.GraphOpened();
    if (GraphDrawable)
        host.DisplayGraph();
    return true;
}

} // namespace qel
