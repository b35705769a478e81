#pragma once

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include "grid/GridHost.h"
#include "platform/gui/CommandGuard.h"
#include "shell/ProgressBarState.h"
#include "shell/ShellCommands.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class QWidget;
class TQELDataGrid;
class TQELGraph;

namespace qel {
struct TemplatesWindowSetup;
class MainGraphAdapter;
class GraphDocumentsHost;
struct ImportOptions;
} // namespace qel

// The read-out of a focused cell: set name and position, then the value in brackets.
QString FocusCellText(const TQELDataGrid& grid, int col, int row);

// The main window of the program: data mode shows the open data file, graph mode the open graph.
class TQELMain : public QMainWindow, public qel::GridHost {
    Q_OBJECT

public:
    explicit TQELMain(QWidget* parent = nullptr);
    ~TQELMain() override;

    static QString ProgramTitle();
    // The main caption with the hosted document window's caption in brackets, or bare without one.
    void ShowChildCaption(const QString& caption);

    // Start-up: what the main window owns and reads (settings, schemes, automation records),
    // then the mode for the start argument.
    void FormCreate(const QString& programFile, const QString& dataHome);
    void InitialSetup(const QString& fpName);
    // The file named on the command line, the run of a data-pointer argument, or the start-up
    // document chosen in the options.
    void OpenStartDocument(const QString& startArgument);
    // The run of a data-pointer start argument, once the main window shows: a failure before the
    // run window takes over is reported and the main window goes on without the run.
    void StartPendingRun();
    void InitializeData();
    void OpenSelectedFile(const QString& fpName);
    // A graph of the start-up: opened with the main window disabled, then the graph's description in
    // the status bar and the focus on the functions button.
    void OpenStartGraph(const QString& fileName);
    // After the first document: the warning that printing is not available, when no usable printer
    // was found at the start.
    void WarnWhenNoPrinter();
    // Called on every activation of a window and on every change of the displays (a screen added or
    // removed, the primary screen changed, a screen's size, work area or resolution changed):
    // carries a changed decimal separator into the program and fits the open windows and their
    // dialogs to the screen again. A failure is reported once, until a check succeeds again.
    void CheckSystemSettings();
    void FormResize();
    void SetSpeedButtonHint(const QString& name, const QString& hint);
    int StatusPanel0Width() const;

    // Mode and panels.
    void UpdateToolBars();
    void UpdateFlyHints();
    void UpdateMainMenu();
    void UpdateDataReopenList(const QString& fileName);
    void UpdateDataReopenMenu();
    bool StoreSBGlyphs();
    void UpdateSBGlyphs(int pixelsPerInch);

    // Button-state rules from the open grid's state.
    void UpdateSizeSB(int fontSize, int minFontSize, int maxFontSize);
    void UpdateDecimalsSB(int decimals, int minDecimals, int maxDecimals);
    void UpdateWidthsSB(int defaultColWidth, int minColWidth, int maxColWidth);
    void UpdateTransposeState(bool sdOrSetNames, bool transposed);

    // Status bar and progress bar.
    void UpdateStatusBar();
    // The panels sized again and the data-type label (and the graph's lock picture) drawn anew.
    void QELStatusBarResize();
    void SetStatusText(const QString& text);
    QString StatusText() const;
    void UpdateDataTypeBitmap(const QString& spString);
    void FocusPosOn();
    void FocusPosOff();
    // The focused cell's position and value in status panel 0 (while the read-out is on).
    void FocusCellPos();
    void UpdateHourGlass();
    void SetupProgressBar(const QString& progLabel, int upperLimit, int stepSize);
    void UpdateProgressBar();
    void CheckProgressBar(int incr);
    void FinaliseProgressBar(int maxCount, unsigned short delay);
    // The pause with the full bar before it goes (milliseconds); tests record it instead.
    static std::function<void(unsigned short)> ProgressPause;
    const TProgressBarState& ProgressState() const { return FProgress; }
    QString MakeSimpleHint() const;
    QString TextTruncate(const QString& header, int labelLen) const;
    int StatusPanelWidth(int index) const;

    // Named parts of the window, found by the names the commands and tests use.
    QToolButton* SpeedButton(const QString& name) const;
    QAction* MenuItem(const QString& name) const;
    QMenu* MainMenu(const QString& name) const;
    QWidget* DataToolPanel() const { return FDataToolPanel; }
    QWidget* GraphToolPanel() const { return FGraphToolPanel; }
    QWidget* ProgressPanel() const;
    QList<QToolButton*> SpeedButtons() const { return FButtonOrder; }

    // Grids that sit on the main window (header scans, graph function files) ask whether to stop
    // reading and advance the progress bar.
    int GridReadQuery(int query) override;
    void GridProgress(int stepDivisor) override;

    // Spreadsheet editing (QELMainFormEditing.cpp): the undo and redo lists (Index 1, 2), the
    // corrupted-buffer reset and the undo and redo controls from the list lengths.
    void MakeUndoRedoLists(int Index);
    void UndoRedoError();
    void SetUndoRedoControls(bool undo, bool redo);
    // Find Minimum (1) and Find Maximum (2) of the spreadsheet's pop-up menu.
    void GoMinMax(int Index);
    void EndTransposeCommand();

    // The regression command (QELMainFormRegression.cpp).
    void SSRegressionSBClick();

    // Data documents (QELMainFormData.cpp).
    void InstallDataCommands();
    void UpdateOnDataOpen();
    void UpdateOnDataClose();
    void GetDataFileDetails(int Index, const QString& DataTypeDef);
    void GetData(const QString& Source);
    void MinimumGridSize();
    void CalculateQSum(TQELDataGrid* Grid);
    // The quick summary of the open data after an open or import; the counts first when unknown.
    void ShowQuickSum();
    // After a file was opened with the show-on-opening option: the quick summary, then the grid.
    void ShowQuickSumAfterOpen();
    // The import sources of GetData ("Ascii", "Clipboard"): the option dialog, the importer, and
    // the new document made of data with zero or negative values (QELMainFormImport.cpp).
    void GetImportedData(const QString& Source);
    // The close query of the main window: the open document's close query (save, discard or
    // keep); false keeps the program running.
    bool FormCloseQuery();
    // The close queries of an exit, by the window manager, File > Exit or the session's end: in
    // graph mode the graph window's first, then the main window's. A failure in one (in the save it
    // started) is reported once and keeps the program running with the work that was not saved.
    // True when the program may end.
    bool ExitQuery();
    // The session ends: the exit's close queries when the user may be asked; without interaction
    // unsaved work (the open document, or in graph mode the open graph) refuses the end. True when
    // the session may end.
    bool SessionEndQuery(bool interactive);
    // Whether the open graph holds changes that its close would ask to save.
    bool GraphChangesUnsaved() const;
    // Runs the data window's close query and frees it when it agrees (DataCloseAccepted).
    bool CloseDataWindow();
    QWidget* DataClientArea();

    // Keeps Paste in step with the clipboard.
    void WMDrawClipboard();
    // The mouse over a tool panel gives status panel 0 to the hints.
    void QELSSDataToolsMouseMove();

    // Graph mode (QELMainFormGraph.cpp): the mode switches, the main window's and the graph
    // window's controls for the graph document's state, and opening a graph.
    void SwitchToGraph(const QString& OpenFileName);
    void SwitchToData(const QString& OpenFileName);
    void UpdateOnGraphOpen();
    void UpdateOnGraphClose();
    void UpdateGraphControls(int Index);
    void UpdateHelpControls();
    bool GetGraph(const QString& SelFile);
    void VFGraphClose();
    void UpdateGraphsReopenList(const QString& fileName);
    void GDetailsButtonClick();
    void GetGraphFileDetails(int Index, const QString& DataTypeDef);
    // Graph documents (QELMainFormGraphDocuments.cpp): the name asked for a save, the save
    // (Index 0 save as, 1 save, 3 save while closing), the Reopen menu, the templates command.
    bool VFGraphName(QString& GName);
    bool VFGraphSaved(int Index);
    void UpdateGraphsReopenMenu();
    void GraphTempClick();

    // Hand-over from a second start and dropped files.
    void GetSelectedFile(const QString& fpName);
    bool IsValidPointer(QString& fpName);
    // An automated run: close the open document and lock the main window, then list the input
    // files of the pointer and show the run window.
    void InitializeDataProcessing();
    void StartDataProcessing();
    void UpdateOnAutoStart();
    void UpdateOnAutoFinish();
    void ShowInformation(const QString& text, bool beep);
    // Inside a catch block: an error box naming the command and the unexpected failure.
    void ReportCommandFailure(const QString& command);
    // The command the user gave that is running, as its menu item or button names it (empty when
    // none is).
    const QString& RunningCommand() const { return FRunningCommand; }
    void ShowError(const QString& text, bool beep);
    // The estimation summary window (shown modally), and its printout without showing it.
    void ShowEstSummary();
    void PrintEstSummary();

    // The templates command: the Graph Templates window from data mode, and its set-up for both modes.
    void SSTempClick();
    qel::TemplatesWindowSetup TemplatesSetup(bool graphMode);

    // The automated-processing command of either mode, and the graph window's template put back
    // into the working template afterwards.
    void RunDataBatch(bool graphMode);
    void RecoverTemplate();

public slots:
    void CheckForFileorPointer(const QString& handedOver);
#define QEL_DECLARE_COMMAND(name) void name();
    QEL_MAIN_STUB_COMMANDS(QEL_DECLARE_COMMAND)
    QEL_MAIN_OWN_COMMANDS(QEL_DECLARE_COMMAND)
    QEL_MAIN_EDITING_COMMANDS(QEL_DECLARE_COMMAND)
    QEL_MAIN_GRAPH_DOCUMENT_COMMANDS(QEL_DECLARE_COMMAND)
#undef QEL_DECLARE_COMMAND

signals:
    // The system decimal separator changed: the new one is in force for both while the one
    // recorded is still the old (Changing first, for the windows that rebuild their texts), the
    // remaining windows refresh after it was recorded (Changed).
    void decimalSeparatorChanging(QChar oldSeparator, QChar newSeparator);
    void decimalSeparatorChanged(QChar oldSeparator, QChar newSeparator);
    // A handed-over or dropped document is about to be opened (for the data-file commands).
    void documentRequested(const QString& fpName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class qel::MainGraphAdapter;
    void CreateGraphWindow();
    // The services the dialogs ask of the main window, there from its creation on.
    void InstallGraphDocumentsHost();
    void RemoveGraphDocumentsHost();
    void InstallBrowserServices();
    void RemoveBrowserServices();
    void DataCommandCleanUp();
    // After a command: the spreadsheet gets the focus back and its read-out is on again (the
    // read-out also without a spreadsheet when asked). Before a command: the open cell entry is
    // finished. Both run with nearly every command: a failure is reported once, until they work
    // again.
    void RefocusGrid(bool readOutWithoutGrid = false);
    void FinishCellEntry();
    bool IncomingToNewDocument(const QString& DFType);
    // The dialog and the importer of the "Database", "QEL10" and "QEL10List" sources.
    bool RunTableImportDialog(const QString& Source, qel::ImportOptions& options, int& blanks);
    bool RunTableImporter(const QString& Source, const qel::ImportOptions& options);
    void NewDocument(const QString& startAction);
    void SaveDocument(bool saveAs);
    void ExportDocument(bool toClipboard);
    void RunExportDialog(bool toClipboard);
    void BuildMenus();
    void BuildDataToolPanel();
    void BuildGraphToolPanel();
    void BuildStatusBar();
    void ApplyStartDefaults();
    void NotAvailableYet(const QString& command);
    // A menu or tool-button command inside the one guard: a failure that leaves it becomes its
    // error message, with the main window enabled, the progress bar gone and no button held down.
    void RunGuardedCommand(const QString& command, void (TQELMain::*handler)());
    void RecoverFromCommandFailure();
    // After a failed start of an automated run: no run pending, and the menus and buttons that the
    // run's start locked work again.
    void RecoverFromRunFailure();
    void SwitchMode(QChar mode);
    // Keeps a window that grew from its size before beyond the screen's work area within it.
    void KeepOnScreen(const QSize& before);
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void RefreshDataTypeLabel();
    void DataReopenItemClicked(int index);

    QToolButton* AddSpeedButton(
        QWidget* row, const QString& name, const QString& hint, bool checkable, void (TQELMain::*handler)());
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, void (TQELMain::*handler)(),
        const QKeySequence& shortcut = {});
    QMenu* AddMenu(const QString& name, const QString& caption);

    QWidget* FDataToolPanel = nullptr;
    QWidget* FGraphToolPanel = nullptr;
    QWidget* FDataToolBar = nullptr; // the panels' places above the client area
    QWidget* FGraphToolBar = nullptr;
    QHash<QString, QToolButton*> FButtons;
    QList<QToolButton*> FButtonOrder;
    QHash<QString, QString> FButtonHints;
    QHash<QString, QAction*> FItems;
    QHash<QString, QMenu*> FMenus;
    QMenu* FDataReopenMenu = nullptr;
    QMenu* FGraphReopenMenu = nullptr;
    QString FRunningCommand;

    QLabel* FStatusPanel0 = nullptr;
    QLabel* FStatusPanel1 = nullptr;
    QWidget* FProgPanel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    TProgressBarState FProgress;
    // When the progress panel was last set up (a failure closes only the progress of its own work).
    qel::ChangeStamp FProgressBegan = 0;
    QImage FStatusBitmap;
    // The system button colours the status bar last followed (0 until the first check).
    QRgb LastBtnFaceColor = 0;
    QRgb LastBtnTextColor = 0;

    QList<QImage> SBGlyphImages;
    int GlyphScaleClass = 0;
    qel::MainGraphAdapter* FGraphAdapter = nullptr;
    qel::GraphDocumentsHost* FGraphDocumentsHost = nullptr;
};
