// The automated-processing command of the main window and the graph template put back after it.
#include "automation/AutomationState.h"
#include "automation/gui/QELDataBatchForm.h"
#include "automation/gui/QELProtDisplayForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphState.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "shell/DataBatchOpening.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <exception>
#include <memory>

using namespace qel::command;

namespace {

// Runs the automated-processing window for the spreadsheet or the graph side and acts on how it
// was closed. The menu and both buttons lead to RunDataBatch, which gives the window copies of the
// pointer and protocol lists, takes them back after it closes, and then either starts the pending
// run or restores the main window. The hook held here is called with the filled window just before
// it becomes modal. In graph mode the working template is parsed again at the end, run or no run.
qel::DataBatchHook g_showHook;

// The segments display shows its progress on the main window's bar while the automation window
// is open; the hooks go with it.
class ProtDisplayProgress {
public:
    // The callbacks keep a bare pointer to the main window in a static member, so they must not
    // outlive it; the destructor empties them.
    explicit ProtDisplayProgress(TQELMain* main)
    {
        TQELProtDisplay::Progress.setup = [main](const QString& caption, int upper, int step) {
            main->SetupProgressBar(caption, upper, step);
        };
        TQELProtDisplay::Progress.update = [main] { main->UpdateProgressBar(); };
        TQELProtDisplay::Progress.finalise = [main](int maxCount, int delay) {
            main->FinaliseProgressBar(maxCount, static_cast<unsigned short>(delay));
        };
    }
    ~ProtDisplayProgress() { TQELProtDisplay::Progress = {}; }
    ProtDisplayProgress(const ProtDisplayProgress&) = delete;
    ProtDisplayProgress& operator=(const ProtDisplayProgress&) = delete;
};

// Compares the settings saved before the window opened with the global ones as they are now. A
// version other than GraphVersion is enough by itself, so settings nobody changed are still
// rewritten under the current version.
bool HistoryNeedsStoring(const TAutoDataHistory& copy)
{
    const TAutoDataHistory& h = AutoDataHistory;
    return copy.Version != GraphVersion || copy.WriteHist != h.WriteHist || copy.ClearLog != h.ClearLog
        || copy.MinimizeProg != h.MinimizeProg || copy.TrimStatus != h.TrimStatus
        || copy.TrimRunsValue != h.TrimRunsValue || copy.TrimDaysValue != h.TrimDaysValue;
}

} // namespace

QEL_STATE_RESET(ResetDataBatchShowHook, g_showHook)

namespace qel {

// Hands back the hook that was in place, so a caller can restore it afterwards; an empty hook
// switches the call off.
DataBatchHook SetDataBatchShowHook(DataBatchHook hook)
{
    DataBatchHook previous = std::move(g_showHook);
    g_showHook = std::move(hook);
    return previous;
}

} // namespace qel

void TQELMain::SSBatchSBClick()
{
    RunDataBatch(false);
}

void TQELMain::GraphBatchSBClick()
{
    RunDataBatch(true);
}

void TQELMain::QELDataAutomationMenuClick()
{
    if (ProgramMode == QLatin1Char('G'))
        GraphBatchSBClick();
    else
        SSBatchSBClick();
}

void TQELMain::RunDataBatch(bool graphMode)
{
    const char* button = graphMode ? "GraphBatchSB" : "SSBatchSB";
    NoModalDialog = false;
    if (!graphMode) {
        if (QELData)
            QELData->CleanUpEdit();
        FocusPosOff();
    }
    setEnabled(false);
    SetDown(this, button, true);
    // Must be taken before the window runs, because HistoryNeedsStoring needs the earlier values
    // to find a change.
    const TAutoDataHistory copy = AutoDataHistory;
    const ProtDisplayProgress progress(this);
    bool started = false;
    try {
        TDataBatchSetup setup;
        setup.BeepOnError = BeepOnError;
        setup.BeepOnWarning = BeepOnWarning;
        setup.BeepOnInformation = BeepOnInformation;
        setup.DateStyle = DateStyle;
        setup.ClockHours = ClockHours;
        setup.DataTypeNames = DataTypeList;
        auto window = std::make_unique<TQELDataBatch>(this, setup);
        QELDataBatch = window.get();
        // Declared after the window, so it is destroyed first: the global pointer is null before
        // the window goes, also when an exception leaves the block.
        struct Clear {
            ~Clear() { QELDataBatch = nullptr; }
        } clear;
        window->DataPointerNames = DataPointerNames;
        window->DataPointerTexts = DataPointerTexts;
        window->DataProtocolNames = DataProtocolNames;
        window->DataProtocolTexts = DataProtocolTexts;
        window->StartButtonTag = 0;
        window->FillHistoryPage(AutoDataHistory);
        window->FillPointerPage();
        SetDataProtocolDefaults(qel::UserFilesFolder(), DefaultDataProtocol);
        // Names and texts belong together by index, so if either list is empty there is no first
        // protocol to take. The default then applies under an empty name.
        if (DataProtocolNames.isEmpty() || DataProtocolTexts.isEmpty()) {
            CurrentDataProtocol = DefaultDataProtocol;
            CurrentProtocolName.clear();
        } else {
            ParseDataProtocol(DataProtocolTexts.first(), CurrentDataProtocol);
            CurrentProtocolName = DataProtocolNames.first();
        }
        window->FillProtocolsPage();
        window->Tag = 1;
        window->AutoDataPageControl->setCurrentWidget(window->ActivateTabSheet);
        if (window->DataPointerNames.isEmpty())
            window->NewPButton->setFocus();
        if (g_showHook)
            g_showHook(*window);
        // Qt drops mouse and key input sent to a disabled widget, so clicks made while the window
        // was being prepared are used up here, before it is enabled again.
        QApplication::processEvents();
        setEnabled(true);
        window->exec();
        setEnabled(false);
        update();
        // The window's copies hold what it stored; the main window keeps them from now on.
        DataPointerNames = window->DataPointerNames;
        DataPointerTexts = window->DataPointerTexts;
        DataProtocolNames = window->DataProtocolNames;
        DataProtocolTexts = window->DataProtocolTexts;
        PendingPointer = window->PendingPointer;
        // The data types of the protocols it stored.
        for (const QString& dataType : std::as_const(window->FSetup.DataTypeNames))
            AddSortedUnique(DataTypeList, dataType);
        // Written only if the user wants the settings kept and there is something new. A failed
        // write is reported but does not stop a run that was asked for.
        if (window->RetainCheckBox->isChecked() && HistoryNeedsStoring(copy)) {
            AutoDataHistory.Version = GraphVersion;
            if (!WriteDataHistory(ProgramFolder, AutoDataHistory)) {
                QApplication::processEvents();
                setEnabled(true);
                ShowError(
                    QStringLiteral("Error writing log file preferences to disk.  Disk full?"), BeepOnError);
                setEnabled(false);
            }
        }
        started = window->StartButtonTag == 1;
    } catch (const std::exception&) {
        started = false;
        setEnabled(true);
        ShowError(
            QStringLiteral("An error occurred while preparing the automated data processing window.  Contact "
                           "the program author if the problem persists."),
            BeepOnError);
    }
    // A started run takes over with the main window still disabled and NoModalDialog still false;
    // only the other branch gives both back here.
    if (started) {
        SetDown(this, button, false);
        InitializeDataProcessing();
        StartPendingRun();
    } else {
        // Also reached after an exception, so no pointer from an abandoned window is left waiting.
        PendingPointer.clear();
        QApplication::processEvents();
        setEnabled(true);
        if (!graphMode && QELData) {
            FocusGrid();
            FocusPosOn();
        }
        SetDown(this, button, false);
        NoModalDialog = true;
    }
    if (graphMode)
        RecoverTemplate();
}

void TQELMain::RecoverTemplate()
{
    // The shorter list sets the limit: with three names and two texts, the third name is not
    // tried. Case is ignored and the first match wins.
    for (int i = 0; i < TemplateNames.size() && i < TemplateTexts.size(); ++i) {
        if (QString::compare(TemplateNames.at(i), CurrentTemplateName, Qt::CaseInsensitive) == 0) {
            ParseGraphTemplate(TemplateTexts.at(i), WorkingTemplate);
            return;
        }
    }
    // Reached when the current name matches no stored template, so the working template is defined
    // in either case.
    SetDefaultGraphTemplate(WorkingTemplate);
}
