// Graph documents of the main window: new, open, reopen, save, save as, close, lock on save,
// notes, the report of invalid functions, and the list of recently used graphs.
#include "shell/QELMainForm.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/GraphState.h"
#include "graph/VFFileChecks.h"
#include "graph/VFGraph.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "graphdialogs/gui/QELGraphBrowseForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/gui/QELNewGraphForm.h"
#include "numeric/DefaultFolders.h"
#include "numeric/LabelMarkup.h"
#include "platform/AtomicFile.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/AnalysisRecords.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/GraphNotesEditor.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainFormData.h"
#include "shell/ReopenItems.h"
#include "shell/ShellState.h"

#if __has_include("summaries/gui/QELNotesEditForm.h")
#include "summaries/gui/QELNotesEditForm.h"
// Defined when the build finds the notes editor's header. GraphNotesSBClick tests it and otherwise
// calls NotAvailableYet.
#define QEL_HAVE_NOTES_EDITOR 1
#endif

#if __has_include("templates/gui/TemplatesOpening.h")
#include "templates/gui/TemplatesOpening.h"
// The same switch for the template editor, tested in GraphTempClick.
#define QEL_HAVE_TEMPLATE_EDITOR 1
#endif

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Puts an empty line between the parts of a message text.
const QString CRCR = QStringLiteral("\r\r");
// The name given to a graph started empty. VFGraphSaved compares GraphFileName with it and asks
// for a real name before writing.
const QString Untitled = QStringLiteral("Untitled.KXG");
const QChar DQ = QLatin1Char('"');

// The Delphi-style filter "Text (*.A)|*.A" as the Qt dialogs write it.
QString QtFilter(const QString& filter)
{
    // Keeps the part before the first bar: "QEL Graphs (*.KXG)|*.KXG" becomes "QEL Graphs
    // (*.KXG)". A filter without a bar comes back whole.
    return filter.section(QLatin1Char('|'), 0, 0);
}

// The frame of a graph document command: no modal dialog while it runs, the main window
// disabled, the tool button held down; all undone at the end, also when an error passes.
class GraphCommand {
public:
    // The button name is kept as a pointer, not copied, so it must outlive the frame; the callers
    // pass string literals. The end of a frame sets fixed values instead of those it found, so
    // frames must follow one another and not nest.
    GraphCommand(TQELMain* main, const char* button = nullptr)
        : m(main)
        , FButton(button)
    {
        NoModalDialog = false;
        if (FButton)
            SetButton(true);
        m->setEnabled(false);
    }
    ~GraphCommand()
    {
        // Qt stacks override cursors, so the loop takes them all off. A handler can therefore set
        // the wait cursor and return at any point without restoring it.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        m->setEnabled(true);
        if (FButton)
            SetButton(false);
        NoModalDialog = true;
    }
    // A copy would run the destructor a second time and enable the window too early.
    GraphCommand(const GraphCommand&) = delete;
    GraphCommand& operator=(const GraphCommand&) = delete;

    // A dialog or message is shown with the main window enabled.
    template <typename F> auto Shown(F&& f)
    {
        // The window is a parent of the dialogs shown through here, and a disabled parent would
        // disable them too.
        m->setEnabled(true);
        struct Again {
            TQELMain* m;
            // Runs after the result of f() has been made, and also when f() throws, so the command
            // goes on with the window disabled again.
            ~Again() { m->setEnabled(false); }
        } again { m };
        return f();
    }

private:
    void SetButton(bool down)
    {
        // A button that is not found is skipped, so the command still runs without its visual
        // sign.
        if (QToolButton* b = m->SpeedButton(QString::fromLatin1(FButton))) {
            if (b->isCheckable())
                b->setChecked(down);
            b->setDown(down);
        }
    }
    TQELMain* m;
    const char* FButton;
};

// Shows a message over the main window and returns the button pressed. Unlike GraphCommand::Shown
// it puts back the enabled state it found, so it works inside a command frame and outside one.
QMessageBox::StandardButton Ask(TQELMain* m, qel::MessageIcon icon, const QString& text,
    QMessageBox::StandardButtons buttons, bool beep,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    const bool was = m->isEnabled();
    m->setEnabled(true);
    qel::MessageRequest request;
    request.icon = icon;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.parent = m;
    request.beep = beep;
    const auto answer = qel::ShowMessage(request);
    m->setEnabled(was);
    return answer;
}

} // namespace

namespace qel {

// The main window as the host of the new-graph dialog and the browsers.
class MainGraphDocumentsHost : public GraphDocumentsHost {
public:
    explicit MainGraphDocumentsHost(TQELMain* main)
        : m(main)
    {
    }
    // Collects the file details first, then builds the browser and runs it. The path is returned
    // when the result tag is above zero; otherwise the string is empty and the caller takes it as
    // no choice.
    QString BrowseDataFiles(QWidget* parent) override
    {
        m->SetupProgressBar(QStringLiteral("Constructing data browser"), 100, 4);
        m->UpdateProgressBar();
        m->GetDataFileDetails(3, QString());
        // The leading :: is needed, because this class has methods with the same names as the
        // globals.
        TQELDataBrowse::ClockHours = ::ClockHours;
        TQELDataBrowse::DateStyle = ::DateStyle;
        TQELDataBrowse browser(parent, 2);
        // Points to a local object, so it is set back to null as soon as exec() returns.
        QELDataBrowse = &browser;
        browser.setWindowTitle(QStringLiteral(" Variance Function data browser"));
        m->FinaliseProgressBar(24, 100);
        browser.exec();
        QELDataBrowse = nullptr;
        return browser.ResultTag() > 0 ? browser.ChosenPath().trimmed() : QString();
    }
    QString BrowseGraphFiles(QWidget* parent, const QString& openCaption, int helpContext) override
    {
        // Starts the progress bar; FinaliseProgressBar ends it below, once the browser is built
        // and before it is shown.
        CollectGraphFiles(QStringLiteral("Constructing graph browser"));
        TQELGraphBrowse browser(parent);
        QELGraphBrowse = &browser;
        browser.OpenButton->setText(openCaption);
        qel::SetHelpContext(browser.OpenButton, helpContext);
        m->FinaliseProgressBar(24, 100);
        browser.exec();
        QELGraphBrowse = nullptr;
        // An empty string tells BrowserGraphOpenClick that no graph was chosen.
        return browser.Tag() > 0 ? browser.ChosenPath() : QString();
    }
    QString OpenFileDialog(QWidget* parent, const QString& title, QChar kind, const QString& filter) override
    {
        DataFileDialogRequest request;
        request.Title = title;
        if (kind == QLatin1Char('G'))
            request.Folder = ChooseDataFolder(
                qel::UserFilesPath(), MaintainDataFolder ? GraphFolder : CurGraphFolder, kind);
        else
            request.Folder = ChooseDataFolder(
                qel::UserFilesPath(), MaintainDataFolder ? DataFolder : CurDataFolder, kind);
        request.Filter = QtFilter(filter);
        return RunDataOpenDialog(parent, request);
    }
    // Kind 'G' moves the current graph folder, any other kind the current data folder.
    void FolderChosen(QChar kind, const QString& folder) override
    {
        (kind == QLatin1Char('G') ? CurGraphFolder : CurDataFolder) = folder;
    }
    // Leaves the progress bar running. Whoever calls this ends it, as BrowseGraphFiles does.
    void CollectGraphFiles(const QString& caption) override
    {
        m->SetupProgressBar(caption, 100, 4);
        m->UpdateProgressBar();
        m->GetGraphFileDetails(2, QString());
    }
    void CollectDataFiles(const QString& caption, int index, const QString& dataType) override
    {
        m->SetupProgressBar(caption, 100, 4);
        m->UpdateProgressBar();
        m->GetDataFileDetails(index, dataType);
    }
    QStringList DataTypes() override { return DataTypeList; }
    void AddDataType(const QString& dataType) override
    {
        // The test for duplicates minds upper and lower case while the sort does not, so "abc" and
        // "ABC" can both stand in the list, next to each other.
        if (!dataType.isEmpty() && !DataTypeList.contains(dataType)) {
            DataTypeList.append(dataType);
            DataTypeList.sort(Qt::CaseInsensitive);
        }
    }
    int ClockHours() override { return ::ClockHours; }
    QString DateStyle() override { return ::DateStyle; }

private:
    // Not owned. The window creates this host and deletes it in RemoveGraphDocumentsHost.
    TQELMain* m;
};

} // namespace qel

void TQELMain::InstallGraphDocumentsHost()
{
    // Created once. A second call registers the same object again.
    if (!FGraphDocumentsHost)
        FGraphDocumentsHost = new qel::MainGraphDocumentsHost(this);
    qel::SetGraphDocumentsHost(FGraphDocumentsHost);
}

void TQELMain::RemoveGraphDocumentsHost()
{
    // Unregisters the host before it is deleted, so no caller is left with a dangling reference. A
    // different host registered in the meantime stays in place.
    if (&qel::CurrentGraphDocumentsHost() == FGraphDocumentsHost)
        qel::SetGraphDocumentsHost(nullptr);
    delete FGraphDocumentsHost;
    // With null here a second call deletes nothing, and a later install creates a new host.
    FGraphDocumentsHost = nullptr;
}

void TQELMain::InstallBrowserServices()
{
    // The function captures this window, so RemoveBrowserServices has to run before the window is
    // destroyed.
    TQELDataBrowse::RefreshDetails
        = [this](int index, const QString& dataType) { GetDataFileDetails(index, dataType); };
}

void TQELMain::RemoveBrowserServices()
{
    // An empty function, so the browser class no longer holds a pointer to this window.
    TQELDataBrowse::RefreshDetails = {};
}

// --- New graph ----------------------------------------------------------------------------------

void TQELMain::GraphNewSBClick()
{
    // The work runs in a fixed order: ask in the dialog, close the open graph, then build the new
    // one from a data file, from another graph or empty. Until the dialog is accepted the open
    // graph is left alone.
    GraphCommand command(this, "GraphNewSB");
    CreateGraphWindow();
    FocusPosOff();
    // Cleared first, so that nothing from an earlier call remains when the data reopen list is
    // empty or its first file is not valid.
    LastFileName.clear();
    LastDataType.clear();
    LastDescription.clear();
    TQELNewGraph dialog(this);
    QELNewGraph = &dialog;
    // Declared after the dialog and so destroyed before it: the global pointer is null by the time
    // the dialog goes, on each way out of this method.
    struct Clear {
        ~Clear() { QELNewGraph = nullptr; }
    } clear;
    if (!DataReopenList.isEmpty()) {
        QString dt, header;
        int sets = 0;
        // The out values are used on success alone, so a file that fails the check leaves all
        // three fields empty.
        if (VFFileValid(DataReopenList.first(), dt, header, sets)) {
            LastFileName = DataReopenList.first();
            LastDataType = dt;
            LastDescription = header;
        }
    }
    dialog.PresetWay();
    const int result = command.Shown([&] { return dialog.exec(); });
    UpdateHelpControls();
    if (result != QDialog::Accepted)
        return;

    // Both choices start from a data file named in the edit field, so they share one branch below.
    const bool fromFile = dialog.LastRadioButton->isChecked() || dialog.DataRadioButton->isChecked();
    const bool borrow = dialog.BorrowRadioButton->isChecked();
    const QString text = dialog.FileEdit->text().trimmed();
    // Empty text is kept empty, because Qt does not define the absolute path of an empty name.
    const QString file = text.isEmpty() ? QString() : QFileInfo(text).absoluteFilePath();
    const QString dataType = dialog.DataTypeComboBox->currentText();
    const QString description = dialog.DescriptionEdit->text().trimmed();

    if (GraphDocOpen) {
        // VFGraphClose returns nothing. If the document is still open afterwards, the user
        // cancelled or the save did not succeed, and the new graph is given up.
        VFGraphClose();
        if (GraphDocOpen)
            return;
        UpdateOnGraphClose();
    }
    // The steps shared by the ways that build a graph here. GraphFileName and GraphDataType must
    // be set before the call, since the window title and the data type bitmap are taken from them.
    const auto opened = [this] {
        if (QELGraph)
            QELGraph->setWindowTitle(qel::FileNameOnly(GraphFileName));
        GraphDocOpen = true;
        // Painting is held back so that the changes to the controls appear in one go.
        setUpdatesEnabled(false);
        UpdateOnGraphOpen();
        UpdateDataTypeBitmap(GraphDataType);
        setUpdatesEnabled(true);
        if (auto* lock = findChild<QLabel*>(QStringLiteral("LockImage")))
            lock->repaint();
    };
    if (fromFile) {
        // Starts from an empty function list, so that Count below tells what this one file gave.
        InitGraphFunctionList(CurrentGraphFunctions);
        TVFGraph::InitializeVFGraph();
        GraphDataType = dataType;
        GraphXLabel = GraphDataType;
        GraphDescription = description;
        // Started before the contents are checked. Each of the three outcomes below ends it: with
        // 24, 100 on success and with 0, 0 before a message.
        SetupProgressBar(QStringLiteral("Opening ") + qel::FileNameOnly(file), 100, 4);
        UpdateProgressBar();
        GraphFunctionIDs = QStringList { file };
        GraphOpenMode = 3;
        // Two results decide the outcome: true means the graph can be drawn; false with Count
        // above zero means the function was read but its range is too small; false with Count zero
        // means it is invalid.
        const bool drawable = qel::CheckGraphContents();
        // The graph is named after its data file, with the extension .KXG and in the same folder.
        // Nothing is written yet.
        const auto common = [&] {
            GraphFileName = qel::WithExtension(file, QStringLiteral(".KXG"));
            GraphLocked = false;
            GraphCreated = qel::DateTimeNow();
            GraphModified = GraphCreated;
            GraphFileVersion = GraphVersion;
        };
        if (drawable) {
            common();
            CurrentGraphFunctions.Shown = CurrentGraphFunctions.Count;
            FinaliseProgressBar(24, 100);
            GraphDrawable = true;
            opened();
            // Makes the first save ask for a name, although GraphFileName already holds one
            // derived from the data file.
            GraphUnsaved = true;
            GraphModifiedFlag = false;
            if (QELGraph)
                QELGraph->DisplayGraph();
        } else if (CurrentGraphFunctions.Count > 0) {
            FinaliseProgressBar(0, 0);
            // The graph is still opened, but undrawable. VFGraphClose and GraphChangesUnsaved both
            // test this flag, so closing such a graph asks no question.
            GraphDrawable = false;
            Ask(this, qel::MessageIcon::Information,
                QStringLiteral(
                    "Either the data ratio Umax/Umin is < 1.001 or Umax is < 0.0001.  ie. the range of "
                    "the data is too small to construct a sensible variance function plot."),
                QMessageBox::Ok, BeepOnInformation);
            UpdateHelpControls();
            common();
            CurrentGraphFunctions.Shown = 1;
            opened();
            GraphUnsaved = true;
            GraphModifiedFlag = false;
        } else {
            FinaliseProgressBar(0, 0);
            // No document is opened on this path. GraphDocOpen stays false, because the former
            // graph was closed above, and the focus step at the end is skipped.
            qel::MakeDiagDetails(false);
            Ask(this, qel::MessageIcon::Error,
                QStringLiteral(
                    "The variance function specified as the starting point of the new graph is invalid."),
                QMessageBox::Ok, BeepOnError);
            UpdateHelpControls();
        }
    } else if (borrow) {
        CurGraphFolder = QFileInfo(file).absolutePath();
        // Set before GetGraph, like the other open modes in this file.
        GraphOpenMode = 4;
        if (GetGraph(file) && GraphDocOpen) {
            // The borrowed graph is loaded as usual and then made a new one: own description, new
            // dates, all functions shown.
            GraphDescription = description;
            CurrentGraphFunctions.Shown = CurrentGraphFunctions.Count;
            GraphCreated = qel::DateTimeNow();
            GraphModified = GraphCreated;
            // The next save then asks for a name instead of writing straight to the name the graph
            // holds.
            GraphUnsaved = true;
            GraphModifiedFlag = false;
        }
    } else {
        TVFGraph::InitializeVFGraph();
        GraphNotes.clear();
        GraphFileName = Untitled;
        // The label text is checked first, and the X label then takes the checked form.
        GraphDataType = ValidateLabelMarkup(dataType);
        GraphXLabel = GraphDataType;
        GraphDescription = description;
        GraphFileVersion = GraphVersion;
        GraphCreated = qel::DateTimeNow();
        GraphModified = GraphCreated;
        GraphLocked = false;
        CurrentGraphFunctions.Count = 0;
        CurrentGraphFunctions.Shown = 0;
        GraphFunctionIDs.clear();
        GraphFunctionHeaders.clear();
        GraphDrawable = false;
        opened();
        // An empty graph has nothing to lose, so it does not count as unsaved. Saving it still
        // asks for a name, because it is called Untitled.
        GraphUnsaved = false;
        GraphModifiedFlag = false;
    }
    if (GraphDocOpen) {
        FocusPosOn();
        if (QELGraph)
            QELGraph->VFButton->setFocus();
    }
}

// --- Open and reopen ----------------------------------------------------------------------------

void TQELMain::GraphOpenSBClick()
{
    // No command frame here: each of the two handlers makes its own, and frames must not nest.
    QToolButton* b = SpeedButton(QStringLiteral("GraphOpenSB"));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GraphOpenPM"));
    QAction* browser = menu.addAction(QStringLiteral("Program Graph &Browser"));
    browser->setObjectName(QStringLiteral("BrowserGraphOpen"));
    QAction* windows = menu.addAction(QStringLiteral("&Windows Open Dialog"));
    windows->setObjectName(QStringLiteral("WindowsGraphOpen"));
    // Opens at the middle of the button, or at the mouse pointer if there is no button. Leaving
    // the menu gives null, which matches neither action.
    const QAction* chosen = menu.exec(b ? b->mapToGlobal(b->rect().center()) : QCursor::pos());
    if (chosen == browser)
        BrowserGraphOpenClick();
    else if (chosen == windows)
        WindowsGraphOpenClick();
}

void TQELMain::BrowserGraphOpenClick()
{
    QString chosen;
    // Empty when no graph is open, so a GraphFileName left over from a closed graph does not stop
    // that file from being opened again.
    const QString before = GraphDocOpen ? GraphFileName : QString();
    {
        // This frame covers the browsing alone. It ends with the block, before the second frame
        // for the opening begins.
        GraphCommand command(this);
        CreateGraphWindow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FocusPosOff();
        chosen = command.Shown(
            [&] { return FGraphDocumentsHost->BrowseGraphFiles(this, QStringLiteral("&Open Graph"), 1514); });
        UpdateHelpControls();
    }
    // Nothing chosen, or the graph that is already open: there is nothing to load, and the focus
    // positions go back on for an open graph.
    if (chosen.isEmpty() || chosen == before) {
        if (GraphDocOpen)
            FocusPosOn();
        return;
    }
    GraphCommand command(this);
    GraphOpenMode = 1;
    // The current folder moves only when the chosen file really became the open graph.
    if (GetGraph(chosen) && GraphDocOpen && GraphFileName == chosen)
        CurGraphFolder = QFileInfo(chosen).absolutePath();
    // Tested apart from the result of GetGraph, since a graph can be open even if the chosen one
    // was not loaded.
    if (GraphDocOpen) {
        FocusPosOn();
        if (QELGraph)
            QELGraph->VFButton->setFocus();
    }
}

void TQELMain::WindowsGraphOpenClick()
{
    GraphCommand command(this);
    CreateGraphWindow();
    const QString before = GraphDocOpen ? GraphFileName : QString();
    const QString name = command.Shown([&] {
        return FGraphDocumentsHost->OpenFileDialog(this, QStringLiteral(" Open QEL Graph"), QLatin1Char('G'),
            QStringLiteral("QEL Graphs (*.KXG)|*.KXG"));
    });
    if (name.isEmpty()) {
        if (GraphDocOpen)
            FocusPosOn();
        UpdateHelpControls();
        return;
    }
    UpdateHelpControls();
    // Made absolute so that the comparison with the name of the open graph below compares like
    // with like.
    const QString file = QFileInfo(name).absoluteFilePath();
    // The dialog's filter does not bind the user, who can type any name, so the extension is
    // checked here.
    if (qel::UpperFileExtension(file) != QLatin1String(".KXG")) {
        Ask(this, qel::MessageIcon::Error,
            QStringLiteral("Invalid file type selected.  Graph files must have a .KXG extension."),
            QMessageBox::Ok, BeepOnError);
        return;
    }
    // Moves here for any graph file chosen, also when it is already open or then fails to load.
    // BrowserGraphOpenClick waits for success.
    CurGraphFolder = QFileInfo(file).absolutePath();
    if (file == before)
        return;
    GraphOpenMode = 1;
    GetGraph(file);
    if (GraphDocOpen) {
        FocusPosOn();
        if (QELGraph)
            QELGraph->VFButton->setFocus();
    }
}

void TQELMain::Graph_ReopenClick()
{
    // Qt gives the sender only while the signal is being delivered, so this must run directly from
    // the item's signal and not be queued. A call without an action, or from the submenu's own
    // action, is ignored.
    auto* item = qobject_cast<QAction*>(sender());
    if (!item || item->objectName() == QLatin1String("Graph_Reopen"))
        return;
    GraphCommand command(this);
    // Held as a copy, so the path no longer depends on the menu item if the menu is rebuilt.
    const QString path = qel::ReopenItemPath(item);
    if (GraphDocOpen && path == GraphFileName)
        return;
    // Tested before anything is changed, so the open graph and the focus positions stay as they
    // are.
    if (!QFileInfo::exists(path)) {
        Ask(this, qel::MessageIcon::Error, QStringLiteral("Could not find graph file") + CRCR + path,
            QMessageBox::Ok, BeepOnError);
        return;
    }
    CreateGraphWindow();
    FocusPosOff();
    GraphOpenMode = 1;
    GetGraph(path);
    if (GraphDocOpen) {
        FocusPosOn();
        if (QELGraph)
            QELGraph->VFButton->setFocus();
    }
}

// Keeps the list with the latest graph first and each path once, whatever its case, then writes it
// to disk and rebuilds the menu.
void TQELMain::UpdateGraphsReopenList(const QString& fileName)
{
    int found = -1;
    for (int i = 0; i < GraphReopenList.size(); ++i) {
        if (QString::compare(GraphReopenList.at(i), fileName, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    // Already at the top: the order does not change, so neither the file nor the menu is written
    // again.
    if (found == 0)
        return;
    if (found > 0)
        GraphReopenList.removeAt(found);
    // With A, B, C in the list, opening C finds it at 2, removes it and puts it in front: C, A, B.
    GraphReopenList.prepend(fileName);
    // A thirteenth entry pushes out the one at index 12, the oldest.
    while (GraphReopenList.size() > 12)
        GraphReopenList.removeAt(12);
    // A failed write is not reported: the next change writes the whole list again.
    WriteGraphsReopenList(ProgramFolder, GraphReopenList);
    UpdateGraphsReopenMenu();
}

void TQELMain::UpdateGraphsReopenMenu()
{
    // The list can change before the menu exists; it is kept and shown at the next call.
    if (!FGraphReopenMenu)
        return;
    FGraphReopenMenu->clear();
    if (GraphReopenList.isEmpty()) {
        FGraphReopenMenu->menuAction()->setEnabled(false);
        return;
    }
    FGraphReopenMenu->menuAction()->setEnabled(true);
    // The list may hold more than the menu shows: 12 paths with GraphReopenCount at 5 give 5
    // items, and 3 paths give 3. The cast gives std::min two values of one type.
    const int n = std::min(GraphReopenCount, static_cast<int>(GraphReopenList.size()));
    for (int i = 0; i < n; ++i) {
        QAction* item = qel::AddReopenItem(FGraphReopenMenu, i, GraphReopenList.at(i));
        // The item (the signal's sender) names the graph; the reopening runs as a command of its own.
        connect(item, &QAction::triggered, this,
            [this] { RunGuardedCommand(QStringLiteral("Reopen"), &TQELMain::Graph_ReopenClick); });
    }
}

// --- Save and close -----------------------------------------------------------------------------

namespace {

// Brings the window to the state without a graph. The save and close commands use it when they
// find no document open.
void ResetClosedControls(TQELMain* m)
{
    m->UpdateOnGraphClose();
    m->UpdateDataTypeBitmap(QString());
    if (QELGraph)
        QELGraph->ClearGraph();
    m->FocusPosOff();
}

} // namespace

// Asks for the name to save under. On true, GName is an absolute path ending in .KXG; on false it
// may already have been changed, so the caller must not use it.
bool TQELMain::VFGraphName(QString& GName)
{
    qel::DataFileDialogRequest request;
    request.Title = QStringLiteral(" Save QEL Graph");
    request.Folder
        = ChooseDataFolder(qel::UserFilesPath(), MaintainGraphFolder ? GraphFolder : CurGraphFolder, 'G');
    request.FileName = qel::FileNameOnly(GraphFileName);
    request.Filter = QStringLiteral("QEL Graph files (*.KXG)");
    const QString chosen = qel::RunDataSaveDialog(this, request);
    if (chosen.isEmpty())
        return false;
    GName = QFileInfo(chosen).absoluteFilePath();
    const QString lead = QStringLiteral(
        "The specified file name does not have the required .KXG extension and has been corrected to:");
    // "Test" becomes "Test.KXG". The user did not pick that name in the dialog, so an existing
    // file of that name needs its own consent here.
    if (qel::UpperFileExtension(GName) != QLatin1String(".KXG")) {
        GName = qel::WithExtension(GName, QStringLiteral(".KXG"));
        if (QFileInfo::exists(GName)) {
            // Any answer but Yes, also a box closed without one, gives up the save.
            if (Ask(this, qel::MessageIcon::Confirmation,
                    lead + CRCR + GName + CRCR
                        + QStringLiteral("However, a file with this name already exists.  Do you want ")
                        + QStringLiteral("to replace the existing file?"),
                    QMessageBox::Yes | QMessageBox::No, BeepOnWarning)
                != QMessageBox::Yes)
                return false;
        } else if (Ask(this, qel::MessageIcon::Information, lead + CRCR + GName + QStringLiteral("\r"),
                       QMessageBox::Ok | QMessageBox::Cancel, BeepOnWarning)
            != QMessageBox::Ok) {
            return false;
        }
    } else if (qel::FileNameOnly(GName).startsWith(QLatin1Char('.'))) {
        // Catches a name such as ".KXG", which has the right extension but nothing in front of it.
        Ask(this, qel::MessageIcon::Error, QStringLiteral("The specified file name is invalid."),
            QMessageBox::Ok, BeepOnError);
        return false;
    }
    CurGraphFolder = QFileInfo(GName).absolutePath();
    return true;
}

// Writes the open graph and returns false if the user gives up or the file cannot be written.
// Index 0 asks for a name each time (save as), 1 is a plain save, and 3 comes from VFGraphClose
// and leaves the lock controls and the change flags alone.
bool TQELMain::VFGraphSaved(int Index)
{
    // Read before a new name is asked for, so that a failure can bring back all three.
    const QString oldName = GraphFileName;
    const int oldVersion = GraphFileVersion;
    const bool oldLocked = GraphLocked;
    // A name is asked for in three cases: the graph was never written, it is still Untitled, or
    // the caller wants save as. Cancelling returns before anything has changed.
    if (GraphUnsaved || GraphFileName == Untitled || Index == 0) {
        QString name;
        if (!VFGraphName(name))
            return false;
        GraphFileName = name;
    }
    // The old file stays until the new one is complete; one that cannot be replaced is refused first.
    if (!qel::ExistingFileReplaceable(GraphFileName)) {
        Ask(this, qel::MessageIcon::Error,
            QStringLiteral("Cannot overwrite existing file ") + GraphFileName + QStringLiteral(".")
                + QStringLiteral("  It might be open in another application."),
            QMessageBox::Ok, BeepOnError);
        // The guard below does not exist yet at this point, so the name is put back by hand.
        GraphFileName = oldName;
        return false;
    }
    // A save that fails on the way leaves the graph's name, version and lock as they were.
    auto keep = qScopeGuard([oldName, oldVersion, oldLocked] {
        // Holds copies of the old values and also runs when an exception leaves the method.
        GraphFileVersion = oldVersion;
        GraphLocked = oldLocked;
        GraphFileName = oldName;
    });
    SetupProgressBar(QStringLiteral("Saving ") + qel::FileNameOnly(GraphFileName), 100, 4);
    UpdateProgressBar();
    // The writer is handed just the file name, so the version and the lock must be in the globals
    // before it runs.
    GraphFileVersion = GraphVersion;
    const bool lockDown = SpeedButton(QStringLiteral("LockSB"))->isChecked();
    // Worked out before GraphLocked is overwritten. It is true only for the save that turns an
    // unlocked graph into a locked one.
    const bool newlyLocked = lockDown && !GraphLocked;
    GraphLocked = lockDown;
    QString reason;
    qel::FailurePoint("graph save");
    if (!qel::WriteGraphFile(GraphFileName, &reason)) {
        // Put back here, before the message box opens, so that nothing sees the failed state while
        // it is up. The guard then sets the same values once more, without effect.
        GraphFileVersion = oldVersion;
        GraphLocked = oldLocked;
        GraphFileName = oldName;
        FinaliseProgressBar(0, 0);
        Ask(this, qel::MessageIcon::Error, QStringLiteral("Unable to save graph to disk.  Disk full?"),
            QMessageBox::Ok, BeepOnError);
        return false;
    }
    // The file is written, so the new name, version and lock now stand.
    keep.dismiss();
    FileUserXY = UserXY;
    FinaliseProgressBar(24, 100);
    // Done for each Index, so a graph saved while closing also moves to the top of the list.
    UpdateGraphsReopenList(GraphFileName);
    if (Index == 0 || Index == 1) {
        // The lock becomes final with this save: unlocking is disabled, and the menu item stays
        // checked and can no longer be changed.
        if (newlyLocked) {
            if (auto* lock = findChild<QLabel*>(QStringLiteral("LockImage"))) {
                const QToolButton* glyph = SpeedButton(QStringLiteral("LockSB"));
                lock->setPixmap(glyph->icon().pixmap(lock->size()));
            }
            SpeedButton(QStringLiteral("UnlockSB"))->setEnabled(false);
            MenuItem(QStringLiteral("Graph_Lock"))->setChecked(true);
            MenuItem(QStringLiteral("Graph_Lock"))->setEnabled(false);
        }
        // Cleared after the write succeeded, so a failed save still leads to the question on
        // closing.
        GraphUnsaved = false;
        GraphModifiedFlag = false;
    }
    return true;
}

// Tells whether closing would lose work. A graph without functions, or one that cannot be drawn,
// never counts, just as in VFGraphClose. A lock that is chosen but not yet saved is not reported
// here.
bool TQELMain::GraphChangesUnsaved() const
{
    return GraphDocOpen && CurrentGraphFunctions.Count > 0 && GraphDrawable
        && (GraphModifiedFlag || GraphUnsaved);
}

// Closes the graph after asking about unsaved work. The outcome is read from GraphDocOpen, which
// stays true if the user cancels or the save does not succeed.
void TQELMain::VFGraphClose()
{
    if (!GraphDocOpen) {
        ResetClosedControls(this);
        return;
    }
    const QString name = DQ + qel::FileNameOnly(GraphFileName) + DQ;
    QString question;
    // One question at most, the most pressing first: a graph both modified and never saved is
    // reported as modified. The lock is asked about only when there is nothing else to save.
    if (CurrentGraphFunctions.Count > 0 && GraphDrawable) {
        if (GraphModifiedFlag)
            question = QStringLiteral("Graph ") + name + QStringLiteral(" has been modified.")
                + QStringLiteral("  Save changes?");
        else if (GraphUnsaved)
            question = QStringLiteral("Graph ") + name + QStringLiteral(" has not yet been")
                + QStringLiteral(" saved to disk.  Do you want to save it?");
        else if (SpeedButton(QStringLiteral("LockSB"))->isChecked() && !GraphLocked)
            question = QStringLiteral("Please confirm that you want Graph ") + name
                + QStringLiteral(" to be closed in a Locked state.");
    }
    // Without a question the graph closes at once.
    if (!question.isEmpty()) {
        UpdateDataTypeBitmap(GraphDataType);
        const auto answer = Ask(this, qel::MessageIcon::Confirmation, question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, BeepOnWarning);
        // A box closed without an answer counts as Cancel.
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton)
            return;
        // Yes to the lock question also saves, since the lock gets into the file that way. No
        // closes without writing, and the file keeps its former state.
        if (answer == QMessageBox::Yes && !VFGraphSaved(3))
            return;
    }
    // The point of no return: from here on the graph is closed.
    GraphDocOpen = false;
    GraphDrawable = false;
    if (QELGraph) {
        QELGraph->ClearGraph();
        // With the override box checked, the working template is loaded afresh from the one
        // selected in the list.
        if (QELGraph->OverrideCheckBox->isChecked()) {
            const int item = QELGraph->TempBox->currentIndex();
            CurrentTemplateName = QELGraph->TempBox->currentText();
            // Item 0 is the default and the stored templates follow, so item 3 is
            // TemplateTexts[2]. No selection (-1) and an item beyond the list both give the
            // default.
            if (item <= 0 || item > TemplateTexts.size())
                SetDefaultGraphTemplate(WorkingTemplate);
            else
                ParseGraphTemplate(TemplateTexts[item - 1], WorkingTemplate);
        }
    }
    UpdateDataTypeBitmap(QString());
    FocusPosOff();
}

void TQELMain::GraphSaveSBClick()
{
    GraphCommand command(this, "GraphSaveSB");
    if (!GraphDocOpen) {
        ResetClosedControls(this);
        return;
    }
    FocusPosOff();
    // The title follows the name only after a successful save, which may have changed it.
    if (VFGraphSaved(1) && QELGraph)
        QELGraph->setWindowTitle(qel::FileNameOnly(GraphFileName));
    SetStatusText(QStringLiteral("Save graph to disk (the graph remains open)"));
    FocusPosOn();
}

void TQELMain::Graph_SaveAsClick()
{
    GraphCommand command(this);
    if (!GraphDocOpen) {
        ResetClosedControls(this);
        return;
    }
    FocusPosOff();
    // Index 0 asks for a name even if the graph already has one.
    if (VFGraphSaved(0) && QELGraph)
        QELGraph->setWindowTitle(qel::FileNameOnly(GraphFileName));
    SetStatusText(QStringLiteral("Save graph to disk (the graph remains open)"));
    FocusPosOn();
}

void TQELMain::GraphCloseSBClick()
{
    GraphCommand command(this, "GraphCloseSB");
    FocusPosOff();
    VFGraphClose();
    // The user may have cancelled. Then the graph is still open and gets its focus positions back.
    if (!GraphDocOpen)
        UpdateOnGraphClose();
    else
        FocusPosOn();
    SetStatusText(QStringLiteral("Close graph (if modified you will be prompted to save it first)"));
}

// --- Lock, notes, details, templates ------------------------------------------------------------

void TQELMain::LockSBClick()
{
    // A lock that was saved cannot be changed, so the menu item keeps its state.
    if (GraphDocOpen && GraphLocked)
        return;
    // Only the menu follows the button here. The graph itself is locked by the next save, when
    // VFGraphSaved reads LockSB.
    MenuItem(QStringLiteral("Graph_Lock"))->setChecked(true);
}

void TQELMain::UnlockSBClick()
{
    if (GraphDocOpen && GraphLocked)
        return;
    MenuItem(QStringLiteral("Graph_Lock"))->setChecked(false);
}

void TQELMain::Graph_LockClick()
{
    // The menu item has toggled itself before this runs.
    QAction* item = MenuItem(QStringLiteral("Graph_Lock"));
    // Undoes the toggle, since a locked graph cannot be unlocked from the menu.
    if (GraphDocOpen && GraphLocked) {
        item->setChecked(true);
        return;
    }
    // Carries the choice over to the buttons, from which saving and closing read it.
    SpeedButton(item->isChecked() ? QStringLiteral("LockSB") : QStringLiteral("UnlockSB"))->setChecked(true);
}

// An editor set here is used before the built-in one; while it is empty, the built-in one runs.
qel::GraphNotesEditorFunction GraphNotesEditorHook;

QEL_STATE_RESET(ResetGraphNotesEditor, GraphNotesEditorHook)

namespace {

qel::GraphNotesEditorFunction& NotesEditor()
{
    return GraphNotesEditorHook;
}

} // namespace

namespace qel {

// Passing an empty function brings the built-in editor back.
void SetGraphNotesEditor(GraphNotesEditorFunction editor)
{
    NotesEditor() = std::move(editor);
}

// Drops blank lines at the end and keeps those in between: "a", "", "b", "", " " becomes "a", "",
// "b". Notes of blank lines alone become an empty list.
QStringList GraphNotesToStore(QStringList notes)
{
    while (!notes.isEmpty() && notes.last().trimmed().isEmpty())
        notes.removeLast();
    return notes;
}

} // namespace qel

void TQELMain::GraphNotesSBClick()
{
    GraphCommand command(this, "GraphNotesSB");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The editor works on a copy, so leaving it without a change does not touch the graph's notes.
    QStringList notes = GraphNotes;
    bool changed = false;
    if (NotesEditor()) {
        changed = command.Shown([&] { return NotesEditor()(this, notes); });
    } else {
#ifdef QEL_HAVE_NOTES_EDITOR
        changed = command.Shown(
            [&] { return RunNotesEditor(this, QLatin1Char('G'), nullptr, NotesFontSettings, notes); });
#else
        // Taken off before the message, which would otherwise show under the wait cursor.
        QApplication::restoreOverrideCursor();
        command.Shown([&] { NotAvailableYet(QStringLiteral("GraphNotesSBClick")); });
        return;
#endif
    }
    if (!changed)
        return;
    // A changed note is a change of the graph, not a graph never written.
    GraphNotes = qel::GraphNotesToStore(notes);
    // Makes VFGraphClose ask whether to save the changes. GraphUnsaved is left alone, so a plain
    // save still writes to the known name.
    GraphModifiedFlag = true;
    GraphModified = qel::DateTimeNow();
}

void TQELMain::GDetailsButtonClick()
{
    // Keeps the state it finds instead of using a command frame, so it can be called while the
    // window is enabled or disabled.
    const bool was = isEnabled();
    setEnabled(true);
    TQELGraphDetails details(this, GraphDetailsLines);
    // Points to the local dialog and is cleared when exec() returns.
    QELGraphDetails = &details;
    details.setWindowTitle(
        QStringLiteral(" Variance functions assigned to Unlocked graph ") + qel::FileNameOnly(GraphFileName));
    details.CloseButton->setFocus();
    details.exec();
    QELGraphDetails = nullptr;
    setEnabled(was);
    UpdateHelpControls();
}

void TQELMain::GraphTempClick()
{
    GraphCommand command(this, "GraphTemplatesSB");
    // Done before the template editor opens, and only for a graph that is open and drawn.
    // UpdateGraphTemplates at the end brings the graph form up to date with what was changed.
    if (QELGraph && GraphDocOpen && GraphDrawable)
        QELGraph->StoreTempVars();
#ifdef QEL_HAVE_TEMPLATE_EDITOR
    command.Shown([&] { qel::OpenGraphTemplates(this, TemplatesSetup(true)); });
#else
    command.Shown([&] { NotAvailableYet(QStringLiteral("GraphTempClick")); });
#endif
    if (!GraphDocOpen)
        UpdateDataTypeBitmap(QString());
    UpdateHelpControls();
    SetStatusText(QStringLiteral("Create, modify, rename or delete graph Templates"));
    if (QELGraph)
        QELGraph->UpdateGraphTemplates(2);
}
