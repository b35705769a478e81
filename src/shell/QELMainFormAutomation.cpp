// The main window's side of an automated run started by a data-pointer name.
#include "shell/QELMainForm.h"
#include "platform/ProgramClock.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QToolButton>

#include <memory>

#include "automation/gui/QELAutoProgressForm.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/RunInputList.h"
#include "shell/ShellState.h"

// Matches the name against DataPointerNames without regard to case and takes the first hit. The
// name and its text share an index, so the two lists must stay in the same order. A match fills
// CurrentDataPointer and stores the name in PendingPointer, which StartPendingRun later tests.
// With no match both the caller's string and PendingPointer are emptied, so an earlier request
// cannot be started by mistake.
bool TQELMain::IsValidPointer(QString& fpName)
{
    for (int i = 0; i < DataPointerNames.size(); ++i) {
        if (QString::compare(DataPointerNames.at(i), fpName, Qt::CaseInsensitive) != 0)
            continue;
        if (i < DataPointerTexts.size())
            ParseDataPointer(qel::UserFilesFolder(), DataPointerTexts.at(i), CurrentDataPointer);
        PendingPointer = fpName;
        return true;
    }
    fpName.clear();
    PendingPointer.clear();
    return false;
}

// Clears the way for a run by closing the open data or graph document. If the document stays open,
// PendingPointer is cleared, which turns a following StartPendingRun into a no-op. Otherwise the
// main window is left disabled with its automation commands off, and StartDataProcessing carries
// on from that state.
void TQELMain::InitializeDataProcessing()
{
    NoModalDialog = false;
    if (ProgramMode == QLatin1Char('D')) {
        if (QELData && qel::command::OpenGrid()) {
            QELData->CleanUpEdit();
            QApplication::processEvents();
        }
        setEnabled(false);
        FocusPosOff();
        // The grid is looked up again because the events processed above may have closed the data
        // window.
        if (QELData && qel::command::OpenGrid() && !CloseDataWindow()) {
            // The user kept the document: no run.
            setEnabled(true);
            qel::command::FocusGrid();
            FocusPosOn();
            qel::command::DefaultCursor();
            NoModalDialog = true;
            PendingPointer.clear();
            return;
        }
        UpdateOnAutoStart();
        NoModalDialog = false;
        qel::command::DefaultCursor();
        setEnabled(false);
        return;
    }
    if (GraphDocOpen) {
        FocusPosOff();
        VFGraphClose();
    }
    // GraphDocOpen is tested a second time because VFGraphClose may leave the graph open. A flag
    // that is still set means the run is given up.
    if (GraphDocOpen) {
        FocusPosOn();
        QApplication::processEvents();
        setEnabled(true);
        NoModalDialog = true;
        PendingPointer.clear();
    } else {
        UpdateOnGraphClose();
        UpdateOnAutoStart();
        setEnabled(false);
        NoModalDialog = false;
    }
    qel::command::DefaultCursor();
}

void TQELMain::StartDataProcessing()
{
    qel::command::BusyCursor();
    NoModalDialog = false;
    setEnabled(false);
    ::DataFileDetails.clear();
    ::DataFileDetails = MakeRunInputList(CurrentDataPointer, qel::ProgramNow());
    qel::FailurePoint("run set-up");

    // The run window gets its inputs through this record and reports back through the callbacks,
    // which capture the main window.
    TAutoRunSetup setup;
    setup.PointerName = PendingPointer;
    setup.Pointer = CurrentDataPointer;
    setup.History = AutoDataHistory;
    setup.Inputs = ::DataFileDetails;
    setup.ProtocolNames = DataProtocolNames;
    setup.ProtocolTexts = DataProtocolTexts;
    setup.ProgramFolder = ProgramFolder;
    setup.DateStyle = DateStyle;
    setup.ClockHours = ClockHours;
    setup.DataStyle = ::DataStyle;
    setup.AddDataType = [](const QString& dataType) {
        // An empty data type is skipped so that no blank entry gets into DataTypeList.
        if (!dataType.isEmpty())
            AddSortedUnique(DataTypeList, dataType);
    };
    setup.CheckSystemSettings = [this] { CheckSystemSettings(); };
    setup.Minimize = [this] { showMinimized(); };
    setup.Finished = [this] {
        UpdateOnAutoFinish();
        NoModalDialog = true;
    };

    // EstOptions and SimpleVFChoice are program-wide, so they are copied before the run window
    // exists and whatever the run changes in them is undone.
    const TEstimationOptions savedOptions = EstOptions;
    const TSimpleVFOptions savedChoice = SimpleVFChoice;
    // The run window goes after the records are back, whatever way this ends.
    const std::unique_ptr<TQELAutoProgress> run = std::make_unique<TQELAutoProgress>(this, std::move(setup));
    // Locals are destroyed in reverse order, so this guard must be declared after run for the
    // options to be restored before the window is destroyed. It also acts when exec throws.
    const auto restore = qScopeGuard([&] {
        EstOptions = savedOptions;
        SimpleVFChoice = savedChoice;
    });
    QApplication::processEvents();
    setEnabled(true);
    qel::command::DefaultCursor();
    run->exec();
    qel::command::DefaultCursor();
}

void TQELMain::StartPendingRun()
{
    if (PendingPointer.isEmpty())
        return;
    qel::GuardCommand(
        this, QStringLiteral("Automated data processing"), [this] { StartDataProcessing(); },
        [this] { RecoverFromRunFailure(); });
}

// The run may fail before its Finished callback is called, so the menus and buttons are switched
// on again here. Clearing PendingPointer keeps the failed run from being started again by the next
// StartPendingRun.
void TQELMain::RecoverFromRunFailure()
{
    RecoverFromCommandFailure();
    PendingPointer.clear();
    UpdateOnAutoFinish();
}

namespace {

// Switches the menus and buttons of the current mode only. ProgramMode must therefore be the same
// at the start and the finish of a run, or the controls disabled at the start stay disabled.
void SetAutoState(TQELMain& form, bool on)
{
    const bool data = ProgramMode == QLatin1Char('D');
    const char* dataMenus[] = { "QELDataFileMenu", "QELDataOptionsMenu", "QELDataTemplatesMenu",
        "QELDataAutomationMenu", "QELDataHelpMenu" };
    const char* graphMenus[] = { "QELGraphMenu", "QELDataOptionsMenu", "QELDataTemplatesMenu",
        "QELDataAutomationMenu", "QELDataHelpMenu" };
    // Both menu arrays must have the same number of entries. With different lengths the
    // conditional would yield a plain pointer, which a range-based for cannot walk. The button
    // lists are QStringLists and may differ, as they do with seven and six names.
    for (const char* name : data ? dataMenus : graphMenus) {
        if (QMenu* m = form.MainMenu(name))
            m->menuAction()->setEnabled(on);
    }
    const QStringList dataButtons = { "SSDataNewSB", "SSDataOpenSB", "SSPasteCBSB", "SSGenOptionsSB",
        "SSTemplatesSB", "SSBatchSB", "SwitchToGraphSB" };
    const QStringList graphButtons = { "GraphNewSB", "GraphOpenSB", "GraphGenOptionsSB", "GraphTemplatesSB",
        "GraphBatchSB", "SwitchToDataSB" };
    for (const QString& name : data ? dataButtons : graphButtons) {
        if (QToolButton* b = form.SpeedButton(name))
            b->setEnabled(on);
    }
}

} // namespace

void TQELMain::UpdateOnAutoStart()
{
    SetAutoState(*this, false);
}

void TQELMain::UpdateOnAutoFinish()
{
    SetAutoState(*this, true);
    // SetAutoState has just enabled SSPasteCBSB whatever the clipboard holds, so the clipboard
    // handler has to come after it.
    if (ProgramMode == QLatin1Char('D'))
        WMDrawClipboard();
}
