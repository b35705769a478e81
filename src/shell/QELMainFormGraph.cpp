// Graph mode of the main window: the switches between data and graph mode, the controls for
// the graph document's state, and opening a graph through the graph window.
#include "shell/QELMainForm.h"
#include "platform/FormatSettings.h"

#include "datafiles/DataFiles.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/gui/QELDataGridView.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphOpening.h"
#include "graph/GraphState.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/InsetGraphOutput.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/GraphOptionHooks.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "graphdialogs/gui/ProfileGraphPainterDrawing.h"
#include "graphdialogs/gui/QELProfBrowseForm.h"
#include "graph/gui/FunctionBrowserHooks.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "graphdialogs/gui/AxisRangeDialog.h"
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "graphdialogs/gui/QELOverrideGrTempForm.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/QELCalculatorForm.h"
#include "shell/QELDataStyleForm.h"
#include "shell/ShellState.h"
#include "shell/SummaryHooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QStatusBar>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace qel {

namespace {

// Sets the file name apart from the sentence above it in the message SwitchToGraph shows for a
// missing graph.
const QString CRCR = QStringLiteral("\r\r");

// A message with a "&Details ..." button that shows the function report and leaves it open.
QMessageBox::StandardButton DetailsMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const std::function<void()>& details)
{
    // Sounds before the box opens, because exec does not return until the user has answered.
    if (BeepOnInformation)
        Beep();
    QMessageBox box(icon,
        MessageTitle(icon == QMessageBox::Question ? MessageIcon::Confirmation : MessageIcon::Information),
        ShownMessageText(text), buttons, parent);
    box.setDefaultButton(defaultButton);
    auto* button = new QPushButton(QStringLiteral("&Details ..."));
    button->setObjectName(QStringLiteral("DetailsButton"));
    box.addButton(button, QMessageBox::HelpRole);
    // The button row normally reports each click to the box, which then closes. Cutting that link
    // for this one button leaves just the details callback, so the report can be opened repeatedly
    // while the question stays unanswered.
    if (auto* row = box.findChild<QDialogButtonBox*>())
        QObject::disconnect(button, &QAbstractButton::clicked, row, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, &box, details);
    box.exec();
    return box.standardButton(box.clickedButton());
}

// The drawing is built on the first call and lives until the program ends, so the reference handed
// to the registration outlasts every graph window.
PainterProfileGraphDrawing& ProfileDrawing()
{
    static PainterProfileGraphDrawing drawing;
    return drawing;
}

// Held as a static for the same reason as the profile drawing: the registration receives a
// reference, not an object of its own.
InsetGraphDrawing& InsetDrawing()
{
    static InsetGraphDrawing drawing;
    return drawing;
}

// The graph window's variance-function command over the browser and this window.
void InstallFunctionBrowserHooks(TQELMain* m)
{
    FunctionBrowserHooks hooks;
    hooks.FillAvailable = [m](const QString& dataType) { m->GetDataFileDetails(4, dataType); };
    hooks.Run = [](QWidget* owner, bool locked, int& totalSets) {
        TQELProfBrowse browser(owner);
        QELProfBrowse = &browser;
        // Set before exec, so the three buttons are off for the whole run of the browser.
        if (locked) {
            browser.ViewNotesButton->setEnabled(false);
            browser.AddFileButton->setEnabled(false);
            browser.RefreshButton->setEnabled(false);
        }
        // On cancel totalSets keeps the caller's value; it is written only on acceptance.
        if (browser.exec() != QDialog::Accepted)
            return false;
        // The count is read back from the panel's text: " 12 " gives 12, while a missing panel,
        // empty text or text that is not a number gives 0.
        totalSets = browser.TotalSetsPanel ? browser.TotalSetsPanel->text().trimmed().toInt() : 0;
        return true;
    };
    hooks.SetupProgress = [m](const QString& caption, int upperLimit, int step) {
        m->SetupProgressBar(caption, upperLimit, step);
    };
    hooks.FinaliseProgress = [m](int maxCount, int delay) {
        // The progress bar takes an unsigned short, so a delay has to lie between 0 and 65535 to
        // survive the conversion.
        m->FinaliseProgressBar(maxCount, static_cast<unsigned short>(delay));
    };
    hooks.MainGraphState = [m](bool graphOpen) {
        if (graphOpen) {
            m->UpdateOnGraphOpen();
        } else {
            // The controls are reset first and the flag is cleared afterwards. The opening branch
            // leaves GraphDocOpen alone; MainGraphAdapter::GraphOpened sets it.
            m->UpdateOnGraphClose();
            GraphDocOpen = false;
        }
    };
    hooks.Message = [m](const MessageRequest& request, bool details) {
        if (details) {
            // DetailsMessage handles two kinds of box, so any request that is not a confirmation,
            // an error included, is shown as information here.
            const QMessageBox::Icon icon = request.icon == MessageIcon::Confirmation
                ? QMessageBox::Question
                : QMessageBox::Information;
            return DetailsMessage(m, icon, request.text, request.buttons, request.defaultButton,
                [m] { m->GDetailsButtonClick(); });
        }
        MessageRequest r = request;
        // The user's settings decide about the beep: whatever the request carried is overwritten,
        // with errors following their own setting and all other icons the information setting.
        r.beep = request.icon == MessageIcon::Error ? BeepOnError : BeepOnInformation;
        return ShowMessage(r);
    };
    SetFunctionBrowserHooks(std::move(hooks));
}

} // namespace

// The shell's parts of the graph option dialogs: the data-style chooser and the beep setting.
static qel::GraphOptionShellHooks GraphOptionHooksOfShell()
{
    qel::GraphOptionShellHooks hooks;
    hooks.ChooseDataStyles = [](QWidget* owner, int shown,
                                 const qel::OneBasedArray<int, 12>& codes) -> std::optional<QStringList> {
        TQELDataStyle chooser(owner);
        chooser.setWindowTitle(QStringLiteral(" Modify data styles"));
        chooser.Tag = 1;
        chooser.SelListBoxTag = shown;
        chooser.LoadStyles(codes);
        // Cancel gives no value at all, which the caller can tell apart from an accepted but empty
        // list.
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.SelectedTexts();
    };
    // Read at the time of the call, so a changed setting takes effect without installing the hooks
    // again.
    hooks.BeepOnError = [] { return ::BeepOnError; };
    return hooks;
}

// The graph window as the CV calculator's owner: the read-out drawn over the clean picture.
class GraphCalculatorOwner : public TCVCalculatorOwner {
public:
    void UpdateCVMean() override
    {
        if (!QELGraph)
            return;
        qel::UpdateCVMean(QELGraph->GraphImage->Picture, QELGraph->CVMeanImage);
        QELGraph->GraphImage->update();
    }
    int CVFunctionCount() const override { return CurrentGraphFunctions.Shown; }
};

// The main window as the graph window's holder and as the host of graph opening.
class MainGraphAdapter : public GraphMainWindow, public GraphOpenHost {
public:
    // The main window is borrowed, not owned: TQELMain creates this adapter and deletes it in its
    // destructor, so the pointer stays valid for the adapter's whole life.
    explicit MainGraphAdapter(TQELMain* main)
        : m(main)
    {
    }

    void SetMainEnabled(bool enabled) override { m->setEnabled(enabled); }
    void UpdateDataTypeBitmap(const QString& dataType) override { m->UpdateDataTypeBitmap(dataType); }
    void ZoomMain() override
    {
        // A window that is already maximised or is hidden is left as it is. The events are
        // processed in either case, so that a size change has been handled before the caller
        // measures anything.
        if (!m->isMaximized() && m->isVisible()) {
            m->hide();
            m->showMaximized();
        }
        QApplication::processEvents();
    }
    int HiddenGraphToolBarHeight() const override
    {
        // Gives the height the tool bar would need if it were shown, and 0 when it already takes
        // up its space. The size hint is used because a hidden panel's actual height need not be
        // up to date.
        return ShowGraphToolBar ? 0 : m->GraphToolPanel()->sizeHint().height();
    }
    // True when the system's separator differs from the one held in LocaleChars, for example a
    // system comma against a stored point.
    bool DecimalSeparatorPending() const override { return qel::SystemDecimalSeparator() != LocaleChars[1]; }
    void CloseGraphDocument() override
    {
        m->VFGraphClose();
        // VFGraphClose can return with the document still open; the controls go to their closed
        // state only when the flag confirms that it has gone.
        if (!GraphDocOpen)
            m->UpdateOnGraphClose();
    }
    bool GraphDocumentOpen() const override { return GraphDocOpen; }
    void CheckSystemSettings() override { m->CheckSystemSettings(); }
    void FocusPosOn() override { m->FocusPosOn(); }
    bool BeepOnInformation() const override { return ::BeepOnInformation; }
    void PlaceCVCalculator(int inset) override
    {
        // Puts the calculator in the top right corner, inset from both edges. With the window at x
        // 100, y 50 and 1200 wide, a calculator 300 wide and an inset of 20, it lands at x 980, y
        // 70.
        if (QELCalculator)
            QELCalculator->move(m->x() + m->width() - QELCalculator->width() - inset, m->y() + inset);
    }
    void UpdateCalculatorDecimal(QChar oldSeparator, QChar newSeparator) override
    {
        if (QELCalculator)
            QELCalculator->UpdateDecimal(oldSeparator, newSeparator);
    }
    // Runs the calculator modally on objects that live on the stack. The owner is declared before
    // the calculator, so it is destroyed after it. Clear is declared last and therefore resets the
    // global pointer before the calculator goes, also when something throws.
    void OpenCVCalculator(const CVCalculatorStart& start, int inset) override
    {
        GraphCalculatorOwner owner;
        TQELCalculator calculator(QELGraph, &owner);
        struct Clear {
            ~Clear() { QELCalculator = nullptr; }
        } clear;
        // Has to be set before PlaceCVCalculator below, which does nothing while the pointer is
        // null.
        QELCalculator = &calculator;
        // With a single function there is nothing to choose between, so the identifier controls
        // and the "all" boxes are disabled and the stored "all" settings are not applied.
        const bool several = start.FunctionCount > 1;
        for (QWidget* w :
            std::initializer_list<QWidget*> { calculator.CVIDLabel, calculator.CVIDSpinEdit,
                calculator.MeanIDLabel, calculator.MeanIDSpinEdit, calculator.CVAllCB, calculator.MeanAllCB })
            w->setEnabled(several);
        calculator.CVIDSpinEdit->SetMaxValue(start.FunctionCount);
        calculator.MeanIDSpinEdit->SetMaxValue(start.FunctionCount);
        if (several) {
            calculator.CVAllCB->setChecked(CVLineSettings.ShowAllCV);
            calculator.MeanAllCB->setChecked(CVLineSettings.ShowAllMean);
        }
        calculator.CVSpinEdit->setText(start.CVText);
        calculator.MeanSpinEdit->setText(start.MeanText);
        calculator.Tag = 2;
        // The two starting values cross over: the means are calculated from the starting CV, and
        // the CV from the starting mean.
        calculator.CalcMeans(2, start.CV);
        calculator.CalcCV(2, start.Mean);
        calculator.ShowMeans();
        calculator.ShowCV();
        // Draws the first read-out by hand, so that the graph already shows it when the calculator
        // opens.
        owner.UpdateCVMean();
        PlaceCVCalculator(inset);
        QApplication::processEvents();
        m->setEnabled(true);
        calculator.exec();
    }
    void SetNoModalDialog(bool on) override { NoModalDialog = on; }
    void TemplatesLoaded(const QStringList& names, const QStringList& texts) override
    {
        TemplateNames = names;
        TemplateTexts = texts;
    }
    // Runs the output dialog modally. The pointer is declared outside the try block so that the
    // dialog is deleted after a normal end and after a reported failure alike; if the constructor
    // threw, it is still null and delete does nothing.
    void OpenGraphOutput(int kind, int minShading, bool shadingEnabled) override
    {
        NoModalDialog = false;
        TQELGraphOutput* dialog = nullptr;
        try {
            dialog = new TQELGraphOutput(QELGraph);
            QELGraphOutput = dialog;
            SetUpGraphOutputDialog(
                *dialog, QStringLiteral(" Output variance function graph"), minShading, kind, shadingEnabled);
            QApplication::processEvents();
            m->setEnabled(true);
            dialog->exec();
        } catch (const std::exception& e) {
            m->ShowError(CommandFailureText(QStringLiteral("Output Options"), QString::fromUtf8(e.what())),
                BeepOnError);
        }
        // Keeps the main window from taking input while the dialog is destroyed and the remaining
        // events are processed; only then is it enabled again.
        m->setEnabled(false);
        delete dialog;
        QELGraphOutput = nullptr;
        QApplication::processEvents();
        m->setEnabled(true);
        NoModalDialog = true;
    }
    void NotAvailableYet(const QString& command) override { m->NotAvailableYet(command); }
    void ShowHelpContext(int context) override { ShowHelpTopic(context, m); }

    bool GraphIsOpen() override { return GraphDocOpen; }
    void VFGraphClose() override { m->VFGraphClose(); }
    void UpdateOnGraphClose() override { m->UpdateOnGraphClose(); }
    void SetupProgressBar(const QString& caption, int upper, int step) override
    {
        m->SetupProgressBar(caption, upper, step);
    }
    void UpdateProgressBar() override { m->UpdateProgressBar(); }
    void FinaliseProgressBar(int maxCount, int delay) override
    {
        m->FinaliseProgressBar(maxCount, static_cast<unsigned short>(delay));
    }
    void ShowError(const QString& text) override { m->ShowError(text, BeepOnError); }
    void ShowInformation(const QString& text) override { m->ShowInformation(text, ::BeepOnInformation); }
    // SwitchToGraph opens graphs with the main window disabled. The box has that window as parent,
    // so it is enabled for the answer and disabled again for the rest of the opening. The cursor
    // that was popped is not set again here.
    void ShowInvalidFunctions(const QString& text) override
    {
        m->setEnabled(true);
        QApplication::restoreOverrideCursor();
        DetailsMessage(m, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok,
            [this] { m->GDetailsButtonClick(); });
        m->setEnabled(false);
    }
    // Only an explicit Yes deletes. No is the default button, and Qt also gives it to Escape as
    // the one button in the No role.
    bool AskDeleteGraph(const QString& text) override
    {
        m->setEnabled(true);
        const auto answer = DetailsMessage(m, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No, [this] { m->GDetailsButtonClick(); });
        m->setEnabled(false);
        return answer == QMessageBox::Yes;
    }
    void UpdateHelpControls() override { m->UpdateHelpControls(); }
    void UpdateGraphsReopenList(const QString& fileName) override { m->UpdateGraphsReopenList(fileName); }
    // Called when a graph has been read: brings title, controls and data type bitmap in line with
    // it. GraphDocOpen turns true only after the controls are set, and the window is left
    // disabled, so the command that started the opening must enable it.
    void GraphOpened() override
    {
        m->setEnabled(true);
        // Holds back painting while many controls change, so that they appear together; it must be
        // released below or the window stays frozen.
        m->setUpdatesEnabled(false);
        if (QELGraph)
            QELGraph->setWindowTitle(FileNameOnly(GraphFileName));
        m->UpdateOnGraphOpen();
        m->UpdateDataTypeBitmap(GraphDataType);
        GraphDocOpen = true;
        m->setUpdatesEnabled(true);
        m->statusBar()->update();
        m->setEnabled(false);
    }
    void DisplayGraph() override
    {
        if (QELGraph)
            QELGraph->DisplayGraph();
    }

private:
    TQELMain* m;
};

} // namespace qel

// Takes down what this window registered for the whole program, since those hosts and handlers
// could otherwise still be called once it is gone. Deleting the graph window also emits destroyed,
// which unregisters its graph outputs.
TQELMain::~TQELMain()
{
    // The graph window goes before the adapter it calls.
    delete QELGraph;
    delete FGraphAdapter;
    RemoveGraphDocumentsHost();
    RemoveBrowserServices();
    qel::SetActivationHandler({});
    qel::SetFailureRepair({});
    qel::RemovePrintingHooks();
}

// May be called repeatedly, and both SwitchToGraph and GetGraph rely on that. The adapter is made
// once and reused by later graph windows; everything after the early return runs only when there
// is no window yet.
void TQELMain::CreateGraphWindow()
{
    if (!FGraphAdapter)
        FGraphAdapter = new qel::MainGraphAdapter(this);
    InstallGraphDocumentsHost();
    if (QELGraph)
        return;
    auto* window = new TQELGraph(FGraphAdapter, DataClientArea());
    qel::InstallAxisRangeDialogs();
    qel::InstallInsetDialogs();
    qel::InstallTemplateOverride();
    connect(this, &TQELMain::decimalSeparatorChanged, window, &TQELGraph::UpdateDecimal);
    connect(window, &QWidget::windowTitleChanged, this, &TQELMain::ShowChildCaption);
    DataClientArea()->layout()->addWidget(window);
    // The drawings are static objects, so passing references is fine even though the registration
    // outlives this call.
    qel::RegisterProfileGraphOutput(qel::ProfileDrawing());
    qel::RegisterInsetGraphOutput(qel::InsetDrawing());
    qel::InstallFunctionBrowserHooks(this);
    qel::RegisterGraphOptionDialogs();
    qel::SetGraphOptionShellHooks(qel::GraphOptionHooksOfShell());
    // Ends the registrations with the window they serve. Naming this as the context drops the
    // connection if the main window is destroyed first.
    connect(window, &QObject::destroyed, this, [] {
        qel::UnregisterGraphOutput(14);
        qel::UnregisterGraphOutput(15);
    });
    window->show();
    // A new window has no document yet, so it starts with the same control state as after a close.
    UpdateOnGraphClose();
    window->CheckFormSize();
}

// Closes the data window, changes to graph mode and opens a graph if there is one to open: the
// named file, or else the first reopen entry when GraphStartFile is L, or else none.
// LastStartAction records the outcome as Nil, OpenGraph or FileError and selects the message at
// the end.
void TQELMain::SwitchToGraph(const QString& OpenFileName)
{
    update();
    NoModalDialog = false;
    QApplication::processEvents();
    LastStartAction = QStringLiteral("Nil");
    if (QELData && QELData->QELDataGrid()) {
        bool closed = false;
        try {
            qel::FailurePoint("switch to graphs");
            QELData->CleanUpEdit();
            closed = CloseDataWindow();
        } catch (...) {
            // The data window was not closed and may hold unsaved work: the switch stops there.
            ReportCommandFailure(QStringLiteral("Switch to Graphs"));
            // The failure may have come after the window had already gone. Then there is nothing
            // to return to and the switch continues.
            closed = QELData == nullptr;
        }
        // Backing out leaves the program in data mode, so everything changed so far is undone
        // here: focus, cursor, button and NoModalDialog.
        if (!closed) {
            if (QELData && QELData->GridView())
                QELData->GridView()->setFocus();
            QApplication::restoreOverrideCursor();
            FocusPosOn();
            SpeedButton("SwitchToGraphSB")->setChecked(false);
            NoModalDialog = true;
            return;
        }
    }
    bool opened = false;
    QString name = OpenFileName;
    try {
        // No update lock here: a top-level window whose updates are off while its panels and
        // central widget change is not repainted on X11 afterwards, and showed the closed data.
        setEnabled(false);
        GraphFunctionsRemoved = false;
        SwitchMode(QLatin1Char('G'));
        CreateGraphWindow();
        if (!name.isEmpty()) {
            LastStartAction
                = QFileInfo::exists(name) ? QStringLiteral("OpenGraph") : QStringLiteral("FileError");
            // The graph folder follows a file named by the caller; a graph taken from the reopen
            // list leaves it unchanged.
            if (LastStartAction == QLatin1String("OpenGraph"))
                CurGraphFolder = QFileInfo(name).absolutePath();
        } else if (GraphStartFile == QLatin1Char('L') && !GraphReopenList.isEmpty()) {
            name = GraphReopenList.first();
            LastStartAction
                = QFileInfo::exists(name) ? QStringLiteral("OpenGraph") : QStringLiteral("FileError");
        }
        if (LastStartAction == QLatin1String("OpenGraph")) {
            GraphOpenMode = 1;
            // Both conditions are needed, because the call may report success without a document
            // being open. If either fails, the action goes back to Nil and no longer claims an
            // open graph.
            opened = GetGraph(name) && GraphDocOpen;
            if (!opened)
                LastStartAction = QStringLiteral("Nil");
        }
    } catch (const std::exception& e) {
        ReportCommandFailure(QStringLiteral("Switch to Graphs"));
    }
    // Runs after success and failure alike. Updates are enabled too, because GraphOpened suspends
    // them and an exception there would skip its own release.
    setEnabled(true);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    update();
    if (opened)
        FocusPosOn();
    // Reported only now that the window is usable again. A missing file the caller named is an
    // error; a missing remembered graph is just information, with its path on a line of its own.
    if (LastStartAction == QLatin1String("FileError")) {
        if (!OpenFileName.isEmpty())
            ShowError(
                QStringLiteral("Could not find file ") + OpenFileName + QStringLiteral("."), BeepOnError);
        else
            ShowInformation(QStringLiteral("Could not find the most recently open graph;") + qel::CRCR + name,
                BeepOnInformation);
    }
    SpeedButton("SwitchToGraphSB")->setChecked(false);
    // Without an open document there is no graph to work on, so the data type bitmap is updated
    // with an empty type instead.
    if (GraphDocOpen && QELGraph)
        QELGraph->VFButton->setFocus();
    else
        UpdateDataTypeBitmap(QString());
    NoModalDialog = true;
}

// The way back from graph mode: the graph window may refuse to close, otherwise it is deleted, the
// mode changes and the named file is requested through documentRequested. Without a name
// InitializeData takes over.
void TQELMain::SwitchToData(const QString& OpenFileName)
{
    NoModalDialog = false;
    update();
    QApplication::processEvents();
    LastStartAction.clear();
    if (QELGraph) {
        // A refusal comes before the mode has changed, so only the button and the flag need
        // putting back.
        if (!QELGraph->FormCloseQuery()) {
            SpeedButton("SwitchToDataSB")->setChecked(false);
            NoModalDialog = true;
            return;
        }
        delete QELGraph;
    }
    try {
        setEnabled(false);
        setUpdatesEnabled(false);
        SwitchMode(QLatin1Char('D'));
        // Painting and input are released before the data is opened, because only the mode change
        // itself needs the lock.
        setUpdatesEnabled(true);
        setEnabled(true);
        if (OpenFileName.isEmpty()) {
            InitializeData();
        } else if (QFileInfo::exists(OpenFileName)) {
            LastStartAction = QStringLiteral("OpenData");
            CurDataFolder = QFileInfo(OpenFileName).absolutePath();
            emit documentRequested(OpenFileName);
        } else {
            LastStartAction = QStringLiteral("FileError");
        }
    } catch (const std::exception&) {
        ReportCommandFailure(QStringLiteral("Switch to Data"));
    }
    // Repeats the release above for the case that SwitchMode threw before reaching it; on the
    // normal path it changes nothing.
    setEnabled(true);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    update();
    // The name is checked as well, since InitializeData runs with an empty one and the message
    // would then name no file.
    if (LastStartAction == QLatin1String("FileError") && !OpenFileName.isEmpty())
        ShowError(QStringLiteral("Could not find file ") + OpenFileName + QStringLiteral("."), BeepOnError);
    SpeedButton("SwitchToDataSB")->setChecked(false);
    NoModalDialog = true;
}

// The empty name leaves the choice of graph to the start setting and the reopen list.
void TQELMain::SwitchToGraphSBClick()
{
    SwitchToGraph(QString());
}

void TQELMain::SwitchToDataSBClick()
{
    SwitchToData(QString());
}

namespace {

// Greys the caption through its palette instead of disabling the label. The colours come from the
// application's palette at the time of the call, and a label that was not found is ignored.
void SetCaptionColour(QLabel* label, bool active)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
        active ? QApplication::palette().color(QPalette::ButtonText)
               : QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    label->setPalette(p);
}

} // namespace

// Puts the main window, and the graph window if there is one, into the state without a document.
// It also serves for a freshly created window, and the part before the null check works with no
// graph window at all.
void TQELMain::UpdateOnGraphClose()
{
    if (QELGraph)
        QELGraph->setWindowTitle(QString());
    SetCaptionColour(findChild<QLabel*>(QStringLiteral("GrToolLabel0")), false);
    if (auto* lock = findChild<QLabel*>(QStringLiteral("LockImage")))
        lock->hide();
    for (const char* name : { "UnlockSB", "LockSB", "GraphSaveSB", "GraphCloseSB", "GraphNotesSB" })
        SpeedButton(name)->setEnabled(false);
    MenuItem("Graph_Lock")->setChecked(false);
    for (const char* name : { "Graph_Lock", "Graph_Save", "Graph_SaveAs", "Graph_Close" })
        MenuItem(name)->setEnabled(false);
    for (const char* name : { "QELDataEditMenu", "QELDataOptionsMenu", "QELDataDisplayMenu",
             "QELGraphNotesMenu", "QELDataSummariesMenu", "QELCalculationsMenu" }) {
        MainMenu(name)->menuAction()->setEnabled(false);
        MainMenu(name)->menuAction()->setVisible(false);
    }
    if (!QELGraph)
        return;
    QELGraph->GraphPanel->hide();
    QELGraph->GraphImage->hide();
    // The tag is 0 while the code resets the controls and 1 again at the end; a return added in
    // between would leave it at 0.
    QELGraph->SetTag(0);
    QELGraph->VarRadioButton->setChecked(true);
    // Checking the button from code emits no clicked signal, so its handler is called directly.
    QELGraph->VarRadioButtonClick();
    QELGraph->BUCheckBox->setChecked(false);
    QELGraph->OverrideCheckBox->setChecked(false);
    QELGraph->AdjustButton->setEnabled(false);
    QELGraph->CVCalcButton->setEnabled(false);
    QELGraph->SetTag(1);
}

// Sets the controls for the open graph from two flags: GraphDrawable decides whether they are
// usable at all, and GraphLocked which lock state they show. The CV line settings start afresh
// with each graph.
void TQELMain::UpdateOnGraphOpen()
{
    InitCVLineSettings(CVLineSettings);
    SetCaptionColour(findChild<QLabel*>(QStringLiteral("GrToolLabel0")), GraphDrawable);
    if (auto* lock = findChild<QLabel*>(QStringLiteral("LockImage"))) {
        const QToolButton* glyph = SpeedButton(GraphLocked ? "LockSB" : "UnlockSB");
        lock->setPixmap(glyph->icon().pixmap(lock->size()));
        lock->setVisible(GraphDrawable);
    }
    QToolButton* unlock = SpeedButton("UnlockSB");
    QToolButton* lockSB = SpeedButton("LockSB");
    // A locked graph offers no way back here: the unlock button is off, and the lock menu entry
    // below is checked but disabled. For an unlocked graph both buttons depend on whether it can
    // be drawn.
    if (GraphLocked) {
        unlock->setEnabled(false);
        lockSB->setEnabled(true);
        lockSB->setChecked(true);
    } else {
        unlock->setEnabled(GraphDrawable);
        lockSB->setEnabled(GraphDrawable);
        unlock->setChecked(true);
    }
    for (const char* name : { "GraphSaveSB", "GraphCloseSB", "GraphNotesSB" })
        SpeedButton(name)->setEnabled(GraphDrawable);
    MenuItem("Graph_Lock")->setChecked(GraphLocked);
    MenuItem("Graph_Lock")->setEnabled(!GraphLocked && GraphDrawable);
    for (const char* name : { "Graph_Save", "Graph_SaveAs", "Graph_Close" })
        MenuItem(name)->setEnabled(GraphDrawable);
    for (const char* name : { "QELDataEditMenu", "QELDataDisplayMenu", "QELDataOptionsMenu",
             "QELDataSummariesMenu", "QELCalculationsMenu" }) {
        MainMenu(name)->menuAction()->setEnabled(false);
        MainMenu(name)->menuAction()->setVisible(false);
    }
    // The notes menu is the one menu among these that graph mode can show, and then only for a
    // drawable graph.
    MainMenu("QELGraphNotesMenu")->menuAction()->setEnabled(GraphDrawable);
    MainMenu("QELGraphNotesMenu")->menuAction()->setVisible(GraphDrawable);
    UpdateGraphControls(GraphDrawable ? 1 : 0);
    if (QELGraph)
        QELGraph->GraphPanel->show();
    QApplication::processEvents();
}

// Index 1 enables the graph window's controls and any other value disables them; within that, the
// chosen graph type decides which are offered. Without a graph window nothing happens.
void TQELMain::UpdateGraphControls(int Index)
{
    TQELGraph* g = QELGraph;
    if (!g)
        return;
    const bool on = Index == 1;
    const bool profile = g->VarRadioButton->isChecked() || g->SDRadioButton->isChecked();
    const bool inset = g->InsetRadioButton->isChecked();
    g->GraphTypeBox->setEnabled(on);
    for (QRadioButton* r : { g->VarRadioButton, g->SDRadioButton, g->CVRadioButton, g->InsetRadioButton })
        r->setEnabled(on);
    // Corrects the loop above, which enabled this button on the document alone; CV graphs also
    // need CVAllowed.
    g->CVRadioButton->setEnabled(on && CVAllowed);
    g->BUCheckBox->setEnabled(on && profile);
    g->XRangeButton->setEnabled(on && !inset);
    g->YRangeButton->setEnabled(on && !inset);
    g->UserXYCheckBox->setEnabled(on);
    g->UserXYCheckBox->setChecked(on && UserXY);
    if (!on)
        g->BUCheckBox->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*> {
             g->GraphStyleBox, g->TempLabel, g->TempBox, g->OverrideCheckBox, g->GraphDesignBox })
        w->setEnabled(on);
    // The button is only ever switched off here; enabling it is left to other code.
    if (!on)
        g->AdjustButton->setEnabled(false);
    // Two pairs of buttons take turns by graph type. Visibility depends on the type alone,
    // enabling also on the document: with the inset type chosen and no graph open, Define and
    // Design are visible but greyed.
    g->GroupButton->setVisible(!inset);
    g->GraphButton->setVisible(!inset);
    g->DefineButton->setVisible(inset);
    g->DesignButton->setVisible(inset);
    g->GroupButton->setEnabled(on && !inset);
    g->GraphButton->setEnabled(on && !inset);
    g->DefineButton->setEnabled(on && inset);
    g->DesignButton->setEnabled(on && inset);
    g->CVCalcButton->setEnabled(on && g->CVRadioButton->isChecked());
    g->GraphOutputButton->setEnabled(on);
    g->GraphImage->setVisible(on);
    // Unlike the other controls, this one stays usable without a document.
    g->VFButton->setEnabled(true);
}

void TQELMain::UpdateHelpControls()
{
    if (ProgramMode != QLatin1Char('G') || !QELGraph)
        return;
    QELGraph->HelpControls();
}

// Creates the window first because that also creates the adapter dereferenced below. The qel
// prefix picks the free function; without it the member would call itself.
bool TQELMain::GetGraph(const QString& SelFile)
{
    CreateGraphWindow();
    return qel::GetGraph(SelFile, *FGraphAdapter);
}

void TQELMain::GetGraphFileDetails(int Index, const QString& DataTypeDef)
{
    Q_UNUSED(DataTypeDef);
    // Works on a copy, so for an Index other than 1 the member list stays untouched whatever the
    // call does to its argument. For 1 the results are merged entry by entry instead of replacing
    // the list.
    QStringList types = DataTypeList;
    qel::GetGraphFileDetails(Index, qel::UserFilesFolder(), types);
    if (Index == 1)
        for (const QString& t : std::as_const(types))
            AddSortedUnique(DataTypeList, t);
}
