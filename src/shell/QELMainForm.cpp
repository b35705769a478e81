/*
 * Builds the main window and keeps its tool bars, menus, hints and shortcuts in step with the
 * program mode, data ('D') or graph. Buttons, actions and menus are found by name, so one
 * command's button and menu item can be switched together. SwitchMode sets ProgramMode first and
 * then runs the update methods, which read it. Leaving the program goes through ExitQuery, which
 * asks the open graph and then the data document; closeEvent deletes the data form only after both
 * agree. A session end asks the same way if interaction is allowed, and otherwise refuses while
 * work is unsaved.
 */
#include "shell/QELMainForm.h"

#include "automation/gui/QELAutoProgressForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSessionManager>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "shell/QELAboutBoxForm.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/ReopenItems.h"
#include "shell/ShellState.h"
#include "shell/SystemChecks.h"
#include "summaries/gui/QELNotesEditForm.h"
#include "platform/gui/SpeedButtonGlyphs.h"

namespace {

const QString ExitCommand = QStringLiteral("Exit");

} // namespace

// The order counts: the menus and panels are built first, because the later steps look up buttons
// and actions by name and use the result without a null check.
TQELMain::TQELMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("QELMain");
    setWindowTitle(ProgramTitle());
    setAcceptDrops(true);
    BuildMenus();
    BuildDataToolPanel();
    BuildGraphToolPanel();
    BuildStatusBar();

    // The tool panels stand above the client area, where they can wrap their groups onto more
    // rows instead of widening the window.
    auto* frame = new QWidget(this);
    frame->setObjectName("QELMainFrame");
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar pointers name the same widgets as the panels, so UpdateToolBars shows and hides the
    // panels themselves, and the layout gives their room to the client area.
    FDataToolBar = FDataToolPanel;
    FGraphToolBar = FGraphToolPanel;
    column->addWidget(FDataToolPanel);
    column->addWidget(FGraphToolPanel);
    auto* client = new QWidget(frame);
    client->setObjectName("QELClient");
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client->setPalette(pal);
    column->addWidget(client, 1);
    setCentralWidget(frame);

    for (QWidget* panel : {FDataToolPanel, FGraphToolPanel}) {
        // Without tracking, Qt sends mouse moves only while a button is held; eventFilter needs
        // the plain ones too.
        panel->setMouseTracking(true);
        panel->installEventFilter(this);
    }
    // A command that fails while the progress panel shows its work leaves no panel up, wherever
    // the failure is reported (a dialog's guard, the application's net); the progress of work
    // that goes on around the failure stays up.
    qel::SetFailureRepair([this] {
        if (FProgPanel && FProgPanel->isVisible() && qel::MadeByFailedWork(FProgressBegan)) {
            FProgPanel->hide();
            SetStatusText(QString());
            FocusPosOn();
        }
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TQELMain::WMDrawClipboard);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool interactive = manager.allowsInteraction();
        const bool mayEnd = SessionEndQuery(interactive);
        // The interaction is released once the questions are answered, and before a cancel, so
        // that the session manager can go on to other programs.
        if (interactive)
            manager.release();
        if (!mayEnd)
            manager.cancel();
    });
    // The signal tells of later changes only, so the paste controls take their first state from
    // the present clipboard here.
    WMDrawClipboard();

    InstallDataCommands();
    InstallGraphDocumentsHost();
    InstallBrowserServices();
    qel::SetCommandFailureBeep([] { return BeepOnError; });
    qel::WatchDisplayChanges(this);
    UpdateStatusBar();
    UpdateDataTypeBitmap(QString());
    StoreSBGlyphs();
    ApplyStartDefaults();
    UpdateToolBars();
    UpdateFlyHints();
    UpdateMainMenu();
    // The first size never exceeds the screen's work area (a small screen shows the status bar).
    QSize first(1280, 800);
    if (const QScreen* s = screen())
        first = first.boundedTo(s->availableGeometry().size());
    resize(first);
}


QString TQELMain::ProgramTitle()
{
    return QStringLiteral(" Qelmarin Dispersion Suite 20.0");
}

void TQELMain::ShowChildCaption(const QString& caption)
{
    setWindowTitle(caption.isEmpty()
            ? ProgramTitle()
            : ProgramTitle() + QStringLiteral(" - [") + caption + QStringLiteral("]"));
}

// A command's button and menu item are set in pairs, and EditingMode goes with the checked edit
// button. Which of the two column width buttons is hidden also matters later: UpdateWidthsSB reads
// it.
void TQELMain::ApplyStartDefaults()
{
    for (const char* name : {"SSEstAllVFSB", "SSEstFreeVFSB", "SSQVFPlotsSB"})
        SpeedButton(name)->setEnabled(false);
    SpeedButton("SSDataEditSB")->setChecked(true);
    EditingMode = true;
    MenuItem("DataEdit_Editing")->setChecked(true);
    SpeedButton("SSDataDownSB")->setChecked(true);
    MenuItem("DataEdit_EnterD")->setChecked(true);
    SpeedButton("SSDataSnglColsSB")->setVisible(false);
    SpeedButton("SSDataGlobalColsSB")->setVisible(true);
    for (const char* name : {"SSEstSumSB", "SSQVFPlotsSB", "SSLoBInputSB", "SSLoBInputBSB", "SSLoBInputBDSB",
                             "SSExportSB", "SSStabiliseSB", "SSHistogramSB", "SSUndoSB", "SSUndoListSB",
                             "SSRedoSB", "SSRedoListSB"})
        SpeedButton(name)->setEnabled(false);
    for (const char* name : {"Calculations_EstSum", "Calculations_LoBLoD", "Calculations_QuickPlots",
                             "Calculations_Export", "Calculations_Stabilise", "Calculations_Histogram"})
        MenuItem(name)->setEnabled(false);
    FocusCellDisplay = true;
}

// Gives null for an unknown name. Most callers use the result directly, so a name passed here must
// match one in the map exactly; the same goes for MenuItem and MainMenu.
QToolButton* TQELMain::SpeedButton(const QString& name) const
{
    return FButtons.value(name, nullptr);
}

QAction* TQELMain::MenuItem(const QString& name) const
{
    return FItems.value(name, nullptr);
}

QMenu* TQELMain::MainMenu(const QString& name) const
{
    return FMenus.value(name, nullptr);
}

// At most one bar shows: the one of the current mode, and neither if the option for that mode is
// off.
void TQELMain::UpdateToolBars()
{
    const bool data = ProgramMode == QLatin1Char('D');
    FDataToolBar->setEnabled(data && ShowDataToolBar);
    FDataToolBar->setVisible(data && ShowDataToolBar);
    FGraphToolBar->setEnabled(!data && ShowGraphToolBar);
    FGraphToolBar->setVisible(!data && ShowGraphToolBar);
}

// A hint has the form "short|long": "Undo|Takes back the last edit" pops up "Undo" and sends the
// rest to the status bar. A hint without a bar serves whole for both.
void TQELMain::UpdateFlyHints()
{
    const bool show = ProgramMode == QLatin1Char('D') ? ShowDataHints : ShowGraphHints;
    for (QToolButton* b : std::as_const(FButtonOrder)) {
        const QString hint = FButtonHints.value(b->objectName());
        const int bar = hint.indexOf(QLatin1Char('|'));
        // The option governs the pop-up only: the long hint still goes to the status bar.
        b->setToolTip(show ? (bar < 0 ? hint : hint.left(bar)) : QString());
        b->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
}

// Sets only the menus named here. The notes menu in graph mode depends on an open document, and
// SwitchMode decides on it after this call, as it does on showing the edit, display, summaries and
// calculation menus.
void TQELMain::UpdateMainMenu()
{
    const auto showMenu = [this](const char* name, bool on) {
        QMenu* m = MainMenu(name);
        m->menuAction()->setEnabled(on);
        m->menuAction()->setVisible(on);
    };
    if (ProgramMode == QLatin1Char('D')) {
        showMenu("QELGraphMenu", false);
        showMenu("QELGraphOptionsMenu", false);
        showMenu("QELGraphNotesMenu", false);
        showMenu("QELDataFileMenu", true);
        showMenu("QELDataOptionsMenu", true);
        UpdateDataReopenMenu();
    } else {
        showMenu("QELDataFileMenu", false);
        showMenu("QELDataOptionsMenu", false);
        showMenu("QELDataSummariesMenu", false);
        showMenu("QELGraphMenu", true);
        showMenu("QELGraphOptionsMenu", true);
        UpdateGraphsReopenMenu();
    }
}

// Moves the file to the front of the list, comparing names without regard to case. A file already
// in front changes nothing, so neither the stored list nor the menu is written again.
void TQELMain::UpdateDataReopenList(const QString& fileName)
{
    bool changed = false;
    if (DataReopenList.isEmpty()) {
        DataReopenList.append(fileName);
        changed = true;
    } else {
        int found = -1;
        for (int i = 0; i < DataReopenList.size(); ++i) {
            if (DataReopenList.at(i).toUpper() == fileName.toUpper()) {
                found = i;
                break;
            }
        }
        if (found == 0)
            return;
        if (found > 0)
            DataReopenList.removeAt(found);
        DataReopenList.prepend(fileName);
        // Only a new name makes the list longer. With 12 names stored it becomes the 13th entry,
        // and index 12, the one unused longest, is dropped; a name that merely moved leaves the
        // length alone.
        if (found < 0 && DataReopenList.size() > 12)
            DataReopenList.removeAt(12);
        changed = true;
    }
    if (changed) {
        // A failed write is not reported: the next change writes the whole list again.
        WriteDataReopenList(ProgramFolder, DataReopenList);
        UpdateDataReopenMenu();
    }
}

void TQELMain::UpdateDataReopenMenu()
{
    FDataReopenMenu->clear();
    if (DataReopenList.isEmpty()) {
        FDataReopenMenu->menuAction()->setEnabled(false);
        return;
    }
    FDataReopenMenu->menuAction()->setEnabled(true);
    // The list may hold more names than the menu shows: 12 stored with DataReopenCount at 4 give 4
    // items, the latest first.
    const int n = std::min(DataReopenCount, static_cast<int>(DataReopenList.size()));
    for (int i = 0; i < n; ++i) {
        QAction* item = qel::AddReopenItem(FDataReopenMenu, i, DataReopenList.at(i));
        connect(item, &QAction::triggered, this, [this, i] { DataReopenItemClicked(i); });
    }
}

void TQELMain::DataReopenItemClicked(int index)
{
    Q_UNUSED(index);
    // The item (the signal's sender) names the file; the reopening runs as a command of its own.
    RunGuardedCommand(QStringLiteral("Reopen"), &TQELMain::DataFile_ReopenClick);
}

bool TQELMain::StoreSBGlyphs()
{
    return StoreDesignGlyphs(FButtonOrder, SBGlyphImages);
}

// Runs over the buttons and stored images in parallel and stops at the shorter list. Each button
// becomes 1 pixel wider and 2 higher than its icon, so a 16 by 16 icon gives 17 by 18.
void TQELMain::UpdateSBGlyphs(int pixelsPerInch)
{
    const TGlyphScale scale = GlyphScaleFor(pixelsPerInch);
    GlyphScaleClass = scale.ScaleClass;
    const QSize half = GlyphHalfSize(scale);
    // Each picture is drawn again at the new size from its source, never stretched.
    for (int i = 0; i < FButtonOrder.size() && i < SBGlyphImages.size(); ++i) {
        QToolButton* button = FButtonOrder.at(i);
        button->setIcon(MakeGlyphIcon(button->objectName(), scale));
        button->setIconSize(half);
        button->setFixedSize(half.width() + 1, half.height() + 2);
        button->setProperty("qelScaledGlyph", MakeGlyph(button->objectName(), scale));
    }
    // The lock picture is taken from the icon of a button, so it must follow the loop that renews
    // the icons.
    if (GraphDocOpen) {
        if (auto* lock = findChild<QLabel*>(QStringLiteral("LockImage"))) {
            lock->setFixedSize(half);
            lock->setPixmap(SpeedButton(GraphLocked ? "LockSB" : "UnlockSB")->icon().pixmap(half));
        }
    }
}

// The maximum is tested first, so if both limits are equal only zooming in is switched off.
// UpdateDecimalsSB and UpdateWidthsSB settle that case the same way.
void TQELMain::UpdateSizeSB(int fontSize, int minFontSize, int maxFontSize)
{
    bool zoomIn = true;
    bool zoomOut = true;
    if (fontSize == maxFontSize)
        zoomIn = false;
    else if (fontSize == minFontSize)
        zoomOut = false;
    SpeedButton("SSDataIncSizeSB")->setEnabled(zoomIn);
    MenuItem("DataDisplay_ZoomIn")->setEnabled(zoomIn);
    SpeedButton("SSDataDecSizeSB")->setEnabled(zoomOut);
    MenuItem("DataDisplay_ZoomOut")->setEnabled(zoomOut);
}

void TQELMain::UpdateDecimalsSB(int decimals, int minDecimals, int maxDecimals)
{
    SpeedButton("SSDataIncDecSB")->setEnabled(decimals != maxDecimals);
    SpeedButton("SSDataDecDecSB")->setEnabled(decimals == maxDecimals || decimals != minDecimals);
}

void TQELMain::UpdateWidthsSB(int defaultColWidth, int minColWidth, int maxColWidth)
{
    bool inc = true;
    bool dec = true;
    // The limits apply only while the global width button is the one in use; otherwise both width
    // buttons stay enabled. isHidden tells the button's own state, whereas isVisible would also be
    // false whenever the whole tool bar is hidden.
    if (!SpeedButton("SSDataGlobalColsSB")->isHidden()) {
        if (defaultColWidth == maxColWidth)
            inc = false;
        else if (defaultColWidth == minColWidth)
            dec = false;
    }
    SpeedButton("SSDataIncColsSB")->setEnabled(inc);
    SpeedButton("SSDataDecColsSB")->setEnabled(dec);
}

// Inserting and deleting cells needs editing mode and a grid that is neither transposed nor
// showing SDs or set names. EditingMode is read at the call, so a later change of it needs another
// call.
void TQELMain::UpdateTransposeState(bool sdOrSetNames, bool transposed)
{
    const bool on = !(sdOrSetNames || transposed) && EditingMode;
    SpeedButton("SSInsertCellSB")->setEnabled(on);
    SpeedButton("SSDeleteCellSB")->setEnabled(on);
    MenuItem("DataEdit_Insert")->setEnabled(on);
    MenuItem("DataEdit_Delete")->setEnabled(on);
}

void TQELMain::NotAvailableYet(const QString& command)
{
    Q_UNUSED(command);
    ShowInformation(QStringLiteral("This function is not available yet in this version of the program."), false);
}

#define QEL_DEFINE_STUB(name)                                                                              \
    void TQELMain::name() { NotAvailableYet(QStringLiteral(#name)); }
QEL_MAIN_STUB_COMMANDS(QEL_DEFINE_STUB)
#undef QEL_DEFINE_STUB

void TQELMain::SwitchMode(QChar mode)
{
    // Taken before the panels change, since KeepOnScreen must know how large the window was.
    const QSize before = size();
    ProgramMode = mode;
    UpdateToolBars();
    UpdateFlyHints();
    UpdateMainMenu();
    const bool data = mode == QLatin1Char('D');
    for (const char* name : {"QELDataEditMenu", "QELDataDisplayMenu", "QELDataSummariesMenu",
                             "QELCalculationsMenu"}) {
        MainMenu(name)->menuAction()->setVisible(data);
        MainMenu(name)->menuAction()->setEnabled(data);
    }
    MainMenu("QELGraphNotesMenu")->menuAction()->setVisible(!data && GraphDocOpen);
    // Ctrl+S belongs to the save command of the current mode, and the other save command takes
    // Ctrl+Z. Both are set together because Qt triggers neither of two enabled actions that share
    // a shortcut.
    MenuItem("DataFile_Save")->setShortcut(data ? QKeySequence(Qt::CTRL | Qt::Key_S)
                                                : QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuItem("Graph_Save")->setShortcut(data ? QKeySequence(Qt::CTRL | Qt::Key_Z)
                                             : QKeySequence(Qt::CTRL | Qt::Key_S));
    SpeedButton("SwitchToGraphSB")->setChecked(false);
    SpeedButton("SwitchToDataSB")->setChecked(false);
    KeepOnScreen(before);
}

void TQELMain::KeepOnScreen(const QSize& before)
{
    // The other panel may need other rows: the window may grow up to the screen's work area.
    if (QLayout* l = centralWidget()->layout())
        l->activate();
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    // The limit is the larger of the old size and the work area less the window frame, for width
    // and height apart. From 1280 by 800 with 1366 by 690 available, the limit is 1366 by 800, so
    // a window pushed to 1280 by 860 goes back to 800 high. A window that was already larger than
    // the screen is not shrunk below its old size.
    const QSize limit = before.expandedTo(s->availableGeometry().size() - frameExtra);
    const QSize fits = size().boundedTo(limit);
    if (fits != size())
        resize(fits);
}

void TQELMain::DataFile_ExitClick()
{
    close();
}

void TQELMain::Graph_ExitClick()
{
    close();
}

void TQELMain::HelpAboutClick()
{
    NoModalDialog = false;
    // Declared before the box, so it runs after the box is destroyed, and also when an exception
    // leaves the method; NoModalDialog cannot stay false.
    const auto done = qScopeGuard([this] {
        UpdateHelpControls();
        NoModalDialog = true;
    });
    TQELAboutBox box(this);
    box.exec();
}

// The flags are cleared first, so afterwards they tell of this query alone. A reply of 1 marks the
// entry that query names, 1 to 3, or all three for any other value.
int TQELMain::GridReadQuery(int query)
{
    for (int i = 1; i <= 3; ++i)
        DataReadStopped[i] = false;
    const int reply = qel::DataReadStopReply({DataReadStop[1], DataReadStop[2], DataReadStop[3]}, query);
    if (reply == 1) {
        if (query >= 1 && query <= 3) {
            DataReadStopped[query] = true;
        } else {
            for (int i = 1; i <= 3; ++i)
                DataReadStopped[i] = true;
        }
    }
    return reply;
}

void TQELMain::GridProgress(int stepDivisor)
{
    // A divisor of 0 skips the progress bar. Otherwise 4 loaded functions and a divisor of 5 pass
    // 4 * 3 * 5 = 60.
    if (stepDivisor != 0)
        CheckProgressBar(LoadedGraphFunctions.Count * 3 * stepDivisor);
}

// The name must be the button's object name, as UpdateFlyHints finds the hint by it. That method
// then rewrites the hints of all buttons, so the new one shows at once.
void TQELMain::SetSpeedButtonHint(const QString& name, const QString& hint)
{
    FButtonHints.insert(name, hint);
    UpdateFlyHints();
}

void TQELMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TQELMain::WMDrawClipboard()
{
    // The clipboard may hand out no data at all, or a text that is empty; both leave pasting and
    // importing disabled.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const bool text = data && data->hasText() && !data->text().isEmpty();
    SpeedButton("SSPasteCBSB")->setEnabled(text);
    MenuItem("DataFile_Import_Clipboard")->setEnabled(text);
}

void TQELMain::QELSSDataToolsMouseMove()
{
    FocusPosOff();
}

// Only watches: the event goes on to the base class, so the panels still receive their mouse
// moves.
bool TQELMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && (watched == FDataToolPanel || watched == FGraphToolPanel))
        QELSSDataToolsMouseMove();
    return QMainWindow::eventFilter(watched, event);
}

// A running automatic job refuses the close with a beep before any document is asked. The help
// window is closed only when nothing refuses any more, so it stays open if the user decides to
// remain.
bool TQELMain::FormCloseQuery()
{
    if (QELAutoProgress) {
        qel::Beep();
        return false;
    }
    // The open document's own close query comes first; its refusal keeps the program running.
    if (QELData && !QELData->FormCloseQuery()) {
        NoModalDialog = true;
        return false;
    }
    NoModalDialog = true;
    qel::CloseHelpWindow();
    return true;
}

// mayExit starts false and is set by the last step alone, so a refusal by the graph or a failure
// inside the guard both keep the program running. It deletes nothing, which lets SessionEndQuery
// use it just to ask.
bool TQELMain::ExitQuery()
{
    bool mayExit = false;
    qel::GuardCommand(
        this, ExitCommand,
        [this, &mayExit] {
            if (QELGraph && !QELGraph->FormCloseQuery()) {
                NoModalDialog = true;
                return;
            }
            mayExit = FormCloseQuery();
        },
        [this] { RecoverFromCommandFailure(); });
    return mayExit;
}

void TQELMain::closeEvent(QCloseEvent* event)
{
    bool closing = false;
    if (ExitQuery())
        qel::GuardCommand(
            this, ExitCommand,
            [this, &closing] {
                // closing is set only after the deletion has succeeded. If the deletion fails, the
                // guard recovers, and the event is ignored, so the window stays open.
                delete QELData;
                closing = true;
            },
            [this] { RecoverFromCommandFailure(); });
    if (!closing) {
        event->ignore();
        return;
    }
    event->accept();
}

// True lets the session end. The modified notes are checked before anything else, so they hold the
// session back even where the user could be asked about the rest.
bool TQELMain::SessionEndQuery(bool interactive)
{
    // Notes being edited reach the document only on the editor's OK, so nothing can save them now.
    if (QELNotesEdit && QELNotesEdit->NotesModified())
        return false;
    if (interactive)
        return ExitQuery();
    // Without interaction nobody can be asked, so unsaved work keeps the session from ending.
    const TQELDataGrid* g = QELData ? QELData->QELDataGrid() : nullptr;
    if (g && (g->DataModified() || g->PropsModified()))
        return false;
    return !(QELGraph && GraphChangesUnsaved());
}
