// The data-file commands of the main window: new, open, reopen, save, save as, close, paste and
// export, the open dispatcher, the main-window state on data open and close, and the header scan.
#include "shell/QELMainFormData.h"

#include "analysis/QELExtraction.h"

#include "datafiles/DataControlStates.h"
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportCBForm.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "editing/GridEditMode.h"
#include "editing/UndoSnapshots.h"
#include "estimation/EstimationData.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "grid/SetSummaries.h"
#include "grid/gui/QELDataGridView.h"
#include "histograms/HistogramState.h"
#include "numeric/DefaultFolders.h"
#include "platform/FileChecks.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/GraphOutputShellHost.h"
#include "shell/QELMainForm.h"
#include "shell/ReopenItems.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace qel {

namespace {

DataFileDialog& OpenDialog()
{
    static DataFileDialog d;
    return d;
}

DataFileDialog& SaveDialog()
{
    static DataFileDialog d;
    return d;
}

} // namespace

void SetDataOpenDialog(DataFileDialog dialog)
{
    OpenDialog() = std::move(dialog);
}

void SetDataSaveDialog(DataFileDialog dialog)
{
    SaveDialog() = std::move(dialog);
}

QString RunDataOpenDialog(QWidget* parent, const DataFileDialogRequest& request)
{
    if (OpenDialog())
        return OpenDialog()(parent, request);
    return QFileDialog::getOpenFileName(parent, request.Title, request.Folder, request.Filter);
}

QString RunDataSaveDialog(QWidget* parent, const DataFileDialogRequest& request)
{
    if (SaveDialog())
        return SaveDialog()(parent, request);
    return QFileDialog::getSaveFileName(parent, request.Title,
        QDir(request.Folder).filePath(request.FileName), request.Filter, nullptr,
        request.ConfirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

} // namespace qel

namespace {

const char* const PopupToMenu[][2] = {
    { "GridPM_Transpose", "DataEdit_Transpose" },
    { "GridPM_MoveTo", "DataEdit_Move" },
    { "GridPM_Quick", "DataSummaries_Quick" },
    { "GridPM_SortRegList", "DataSummaries_SortRegList" },
    { "GridPM_SortList", "DataSummaries_SortList" },
    { "GridPM_Detailed", "DataSummaries_Detailed" },
    { "GridPM_Notes", "DataSummaries_NotesEdit" },
    { "GridPM_Regression", "Calculations_Regression" },
    { "GridPM_BlandAltman", "Calculations_BlandAltman" },
    { "GridPM_EstAllVF", "Calculations_EstAllVF" },
    { "GridPM_EstFlexibleVF", "Calculations_EstFlexibleVF" },
    { "GridPM_EstOptions", "Calculations_EstOptions" },
    { "GridPM_EstSimpleVF", "Calculations_EstSimpleVF" },
    { "GridPM_EstSum", "Calculations_EstSum" },
    { "GridPM_Export", "Calculations_Export" },
    { "GridPM_QP", "Calculations_QuickPlots" },
    { "GridPM_LoBLoD", "Calculations_LoBLoD" },
    { "GridPM_Stabilise", "Calculations_Stabilise" },
    { "GridPM_Homogeneity", "Calculations_Homogeneity" },
    { "GridPM_Hist", "Calculations_Histogram" },
};

QAction* DataMenuItem(const TQELMain* m, const QString& name)
{
    return m->MenuItem(name);
}

// The main window as the data window sees it.
class MainDataHost : public qel::DataWindowHost {
public:
    explicit MainDataHost(TQELMain* main)
        : m(main)
    {
    }
    QWidget* MainWidget() override { return m; }
    void SetMainEnabled(bool on) override { m->setEnabled(on); }
    void SetupProgressBar(const QString& label, int upperLimit, int stepSize) override
    {
        m->SetupProgressBar(label, upperLimit, stepSize);
    }
    void UpdateProgressBar() override { m->UpdateProgressBar(); }
    void CheckProgressBar(int incr) override { m->CheckProgressBar(incr); }
    void FinaliseProgressBar(int maxCount, unsigned short delay) override
    {
        m->FinaliseProgressBar(maxCount, delay);
    }
    void FocusPosOn() override { m->FocusPosOn(); }
    void FocusPosOff() override { m->FocusPosOff(); }
    void FocusCellPos() override { m->FocusCellPos(); }
    int SnapshotForUndo(const TQELDataGrid& grid) override
    {
        try {
            qel::GridStream(grid, 0, 0, 0, 0);
        } catch (const qel::ESnapshotError& e) {
            throw qel::EImportSnapshotError(e.what());
        }
        return UndoSlot;
    }
    bool GetQELData(TQELDataGrid& g, int kind, int index) override
    {
        return ::GetQELData(g, kind, index, [this](int i) { m->CheckProgressBar(i); });
    }
    void UpdateDataTypeBitmap(const QString& dataType) override { m->UpdateDataTypeBitmap(dataType); }
    void UpdateOnDataClose() override { m->UpdateOnDataClose(); }
    void CheckSystemSettings() override { m->CheckSystemSettings(); }
    void UpdateDataReopenList(const QString& fileName) override { m->UpdateDataReopenList(fileName); }
    void AddDataType(const QString& dataType) override
    {
        if (!dataType.isEmpty())
            AddSortedUnique(DataTypeList, dataType);
    }
    QStringList DataTypes() override { return DataTypeList; }
    void DataCaptionChanged(const QString& caption) override { m->ShowChildCaption(caption); }
    void SetNoModalDialog(bool on) override { NoModalDialog = on; }
    void SaveCommand() override { m->SSDataSaveSBClick(); }
    void FreeUndoSlot(int index) override { FreeMS(index); }
    void SetUndoEnabled(bool on) override
    {
        for (const char* b : { "SSUndoSB", "SSUndoListSB" })
            if (QToolButton* t = m->SpeedButton(b))
                t->setEnabled(on);
        if (QAction* a = m->MenuItem("DataEdit_Undo"))
            a->setEnabled(on);
        for (const char* b : { "SSRedoSB", "SSRedoListSB" })
            if (QToolButton* t = m->SpeedButton(b))
                t->setEnabled(false);
        if (QAction* a = m->MenuItem("DataEdit_Redo"))
            a->setEnabled(false);
    }
    void DisableEstimateCommands() override
    {
        for (const char* b : { "SSEstSumSB", "SSExportSB", "SSQVFPlotsSB", "SSLoBInputSB", "SSLoBInputBSB",
                 "SSLoBInputBDSB", "SSStabiliseSB" })
            if (QToolButton* t = m->SpeedButton(b))
                t->setEnabled(false);
        for (const char* i : { "Calculations_EstSum", "Calculations_Export", "Calculations_QuickPlots",
                 "Calculations_LoBLoD", "Calculations_Stabilise" })
            if (QAction* a = m->MenuItem(i))
                a->setEnabled(false);
    }
    void PopupCommand(const QString& itemName) override
    {
        if (itemName == QLatin1String("GridPM_Minimum") || itemName == QLatin1String("GridPM_Maximum")) {
            m->GoMinMax(itemName == QLatin1String("GridPM_Minimum") ? 1 : 2);
            return;
        }
        for (const auto& row : PopupToMenu)
            if (itemName == QLatin1String(row[0]))
                if (QAction* a = DataMenuItem(m, QString::fromLatin1(row[1])))
                    a->trigger();
    }
    bool DataReadStop(int index) override { return ::DataReadStop[index]; }
    void SetDataReadStopped(int index, bool on) override { DataReadStopped[index] = on; }
    bool BeepOnError() override { return ::BeepOnError; }
    bool BeepOnWarning() override { return ::BeepOnWarning; }
    bool BeepOnInformation() override { return ::BeepOnInformation; }
    const qel::GridDesignScheme* GridDesign() override { return &::GridDesign; }

private:
    TQELMain* m;
};

std::unique_ptr<MainDataHost>& HostSlot()
{
    static std::unique_ptr<MainDataHost> host;
    return host;
}

TQELDataGrid* OpenGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

// The Open and Save dialogs start in the open document's folder, then in the options' data folder.
QString DataFolderForDialogs()
{
    if (const TQELDataGrid* g = OpenGrid(); g && QFileInfo(g->FileName).isAbsolute()) {
        const QFileInfo file(g->FileName);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    return ChooseDataFolder(
        qel::UserFilesPath(), MaintainDataFolder ? DataFolder : CurDataFolder, QLatin1Char('D'));
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

void SetButtonDown(TQELMain* m, const char* name, bool down)
{
    if (QToolButton* b = m->SpeedButton(QString::fromLatin1(name)))
        b->setDown(down);
}

int ColumnToggleTag(QToolButton* b, bool global)
{
    const QVariant tag = b->property("qelTag");
    return tag.isValid() ? tag.toInt() : (global ? 1 : 0);
}

} // namespace

void TQELMain::InstallDataCommands()
{
    HostSlot() = std::make_unique<MainDataHost>(this);
    qel::SetDataWindowHost(HostSlot().get());
    qel::InstallGraphOutputShellHost(this);
    connect(this, &QObject::destroyed, [] {
        qel::SetDataWindowHost(nullptr);
        HostSlot().reset();
    });
    qel::SetUserDisplayDefaultsProvider([] {
        return qel::UserDisplayDefaults { DataStyle, DefVarData, DefSDData, DefCVData, DefVarCI, DefSDCI,
            DefCVCI, GraphDataStyles };
    });
    // A document named outside any command (a second start, a drop, the start-up) opens under the
    // command the user knows for it.
    connect(this, &TQELMain::documentRequested, this, [this](const QString& path) {
        const QString ext = qel::UpperFileExtension(path);
        if (ext == QLatin1String(".KXD") || ext == QLatin1String(".KXS") || ext == QLatin1String(".KXR")) {
            qel::GuardCommand(
                this, QStringLiteral("Open Data File"),
                [this, path] { GetData(QStringLiteral("QELNew") + path); },
                [this] { RecoverFromCommandFailure(); });
        } else if (ext == QLatin1String(".KXG") && ProgramMode == QLatin1Char('G')) {
            qel::GuardCommand(
                this, QStringLiteral("Open Graph File"),
                [this, path] {
                    GraphOpenMode = 1;
                    setEnabled(false);
                    GetGraph(path);
                    setEnabled(true);
                },
                [this] { RecoverFromCommandFailure(); });
        }
    });
}

QWidget* TQELMain::DataClientArea()
{
    QWidget* client = centralWidget()->findChild<QWidget*>(QStringLiteral("QELClient"));
    if (!client->layout()) {
        auto* layout = new QVBoxLayout(client);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return client;
}

bool TQELMain::CloseDataWindow()
{
    if (!QELData) {
        DataCloseAccepted = true;
        return true;
    }
    // A close query that fails is a refusal: the window stays, with its data.
    const auto refused = [this](const QString& why) {
        QApplication::processEvents();
        setEnabled(true);
        DataCloseAccepted = false;
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral("The data window was not closed: %1").arg(why), QMessageBox::Ok, this,
            BeepOnError);
        return false;
    };
    try {
        if (!QELData->FormCloseQuery())
            return false;
    } catch (const std::exception& e) {
        return refused(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return refused(QStringLiteral("an unknown error occurred."));
    }
    delete QELData;
    QELData = nullptr;
    return DataCloseAccepted;
}

void TQELMain::DataCommandCleanUp()
{
    QApplication::processEvents();
    setEnabled(true);
    RefocusGrid();
    for (const char* b : { "SSDataOpenSB", "SSPasteCBSB", "SSDataSaveSB", "SSDataCloseSB", "SSCopyCBSB" })
        SetButtonDown(this, b, false);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TQELMain::RefocusGrid(bool readOutWithoutGrid)
{
    const QString command = QStringLiteral("Focus the Spreadsheet");
    qel::GuardRepeatedUpdate(this, command, command, [this, readOutWithoutGrid] {
        qel::FailurePoint("spreadsheet focus");
        QWidget* view = QELData ? QELData->GridView() : nullptr;
        if (view)
            view->setFocus();
        if (view || readOutWithoutGrid)
            FocusPosOn();
    });
}

void TQELMain::FinishCellEntry()
{
    const QString command = QStringLiteral("Finish the Cell Entry");
    qel::GuardRepeatedUpdate(this, command, command, [] {
        if (QELData)
            QELData->CleanUpEdit();
    });
}

// ---- state on open and close

void TQELMain::UpdateOnDataOpen()
{
    if (!QELData || !QELData->QELDataGrid())
        return;
    TQELDataGrid& g = *QELData->QELDataGrid();
    QELData->HeaderPanel()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QELData->HeaderPanel()->setLineWidth(1);

    const int B = BlankSpecimens.LoBMetric;
    const bool editing = qel::EditingAllowedOnOpen(B, LowMeanAllowed);
    SpeedButton("SSDataEditSB")->setEnabled(editing);
    EditingMode = editing;
    SpeedButton("SSDataEditSB")->setChecked(EditingMode);
    qel::QELGridEdit(g, EditingMode);

    g.SetEnterMoveDown(false);
    g.SetEnterMoveRight(false);
    if (SpeedButton("SSDataDownSB")->isChecked())
        g.SetEnterMoveDown(true);
    else if (SpeedButton("SSDataRightSB")->isChecked())
        g.SetEnterMoveRight(true);

    qel::DataDocumentConditions c;
    c.Type = g.GridType;
    c.Estimated = g.VFEstimated();
    c.LoBMetric = B;
    c.ManualLoB = !LoBManualText.isEmpty();
    c.LowMean = LowMeanAllowed;
    c.Editing = EditingMode;
    c.UndoRecords = !g.UndoStrings.isEmpty();
    c.Stabilise = qel::StabiliseRule(g.GridType, g.VFEstimated(), QPVarStabilised, CurrentVF);

    for (const qel::ControlState& s : qel::DataOpenButtonStates(c)) {
        if (QToolButton* b = SpeedButton(s.Name)) {
            b->setEnabled(s.Enabled);
            if (s.Visible)
                b->setVisible(*s.Visible);
        }
        if (s.Name == QLatin1String("SSDataTransposeSB"))
            UpdateTransposeState(g.GridType == gtSD || g.GridType == gtSetNames, g.Transposed());
    }
    UpdateWidthsSB(g.DefaultGridColWidth(), g.MinGridColWidth, g.MaxGridColWidth);
    UpdateDecimalsSB(g.DecimalPlaces(), TQELDataGrid::MinDecimalPlaces, TQELDataGrid::MaxDecimalPlaces);
    const int size = g.Font().pointSize() > 0 ? g.Font().pointSize() : 10;
    UpdateSizeSB(size, TQELDataGrid::MinFontSize, TQELDataGrid::MaxFontSize);
    QToolButton* global = SpeedButton("SSDataGlobalColsSB");
    QToolButton* single = SpeedButton("SSDataSnglColsSB");
    const bool showGlobal = ColumnToggleTag(global, true) == 1;
    global->setVisible(showGlobal);
    single->setVisible(!showGlobal);

    for (const qel::ControlState& s : qel::DataOpenMenuStates(c)) {
        QAction* a = DataMenuItem(this, s.Name);
        if (!a && MainMenu(s.Name))
            a = MainMenu(s.Name)->menuAction();
        if (!a)
            continue;
        a->setEnabled(s.Enabled);
        if (s.Visible)
            a->setVisible(*s.Visible);
        if (s.Name == QLatin1String("DataEdit_Editing"))
            a->setChecked(s.Enabled);
    }
    for (const qel::ControlState& s : qel::DataOpenPopupStates(c)) {
        if (QAction* a = QELData->PopupItem(s.Name)) {
            a->setEnabled(s.Enabled);
            if (s.Visible)
                a->setVisible(*s.Visible);
        }
    }

    // Ctrl+A goes to the estimate-all command where it is offered, else to regression.
    const QKeySequence ctrlA(Qt::CTRL | Qt::Key_A);
    const QKeySequence unused(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F12);
    QAction* estAll = DataMenuItem(this, QStringLiteral("Calculations_EstAllVF"));
    QAction* regression = MenuItem("Calculations_Regression");
    if (estAll && regression) {
        const bool estAllShown = estAll->isVisible();
        estAll->setShortcut(estAllShown ? ctrlA : unused);
        regression->setShortcut(estAllShown ? unused : ctrlA);
    }
    QAction* pmEstAll = QELData->PopupItem("GridPM_EstAllVF");
    QAction* pmRegression = QELData->PopupItem("GridPM_Regression");
    if (pmEstAll && pmRegression) {
        pmRegression->setShortcut(unused);
        pmEstAll->setShortcut(QKeySequence());
        if (pmEstAll->isVisible())
            pmEstAll->setShortcut(ctrlA);
        else
            pmRegression->setShortcut(ctrlA);
    }

    if (g.GridType == gtReg)
        SetSpeedButtonHint("SSDataListSB",
            "Sorted list of data in focused variate|Display sorted list of the data in "
            "the currently focused variate");
    else if (g.GridType == gtData || g.GridType == gtSD)
        SetSpeedButtonHint("SSDataListSB",
            "Sorted list of data in focused Set|Display sorted list of the data in the currently focused "
            "Set");
}

void TQELMain::UpdateOnDataClose()
{
    InitLoBLoD(BlankSpecimens);
    QToolButton* global = SpeedButton("SSDataGlobalColsSB");
    QToolButton* single = SpeedButton("SSDataSnglColsSB");
    const bool globalShown = !global->isHidden();
    global->setProperty("qelTag", globalShown ? 1 : 0);
    single->setProperty("qelTag", globalShown ? 0 : 1);
    static const char* const closed[] = { "SSDataSaveSB", "SSDataCloseSB", "SSCopyCBSB", "SSDataEditSB",
        "SSDataDownSB", "SSDataRightSB", "SSDataConfigSB", "SSDataTransposeSB", "SSUndoSB", "SSUndoListSB",
        "SSRedoSB", "SSRedoListSB", "SSInsertCellSB", "SSDeleteCellSB", "SSDataDesignerSB",
        "SSDataGlobalColsSB", "SSDataSnglColsSB", "SSDataIncDecSB", "SSDataDecDecSB", "SSDataIncColsSB",
        "SSDataDecColsSB", "SSDataIncSizeSB", "SSDataDecSizeSB", "SSQuickSumSB", "SSDetailSumSB", "SSNotesSB",
        "SSDataListSB", "SSEstAllVFSB", "SSEstFreeVFSB", "SSEstFixedVFSB", "SSEstOptionsSB", "SSEstSumSB",
        "SSQVFPlotsSB", "SSExportSB", "SSRegressionSB", "SSBlandAltmanSB", "SSLoBInputSB", "SSLoBInputBSB",
        "SSLoBInputBDSB", "SSStabiliseSB", "SSHomogeneitySB", "SSHistogramSB" };
    for (const char* name : closed) {
        if (QToolButton* b = SpeedButton(name)) {
            b->setEnabled(false);
            b->setVisible(true);
        }
    }
    for (const char* name : { "SSRegressionSB", "SSLoBInputBSB", "SSLoBInputBDSB", "SSBlandAltmanSB" })
        if (QToolButton* b = SpeedButton(name))
            b->setVisible(false);
    global->setVisible(globalShown);
    single->setVisible(!globalShown);
    // The submenu's own action is enabled again with the main window: its items are what stays off.
    for (const char* name : { "DataFile_Save", "DataFile_SaveAs", "DataFile_Close", "DataFile_Export",
             "DataFile_Export_Ascii", "DataFile_Export_Clipboard" })
        if (QAction* a = MenuItem(name))
            a->setEnabled(false);
    for (const char* name : { "QELDataEditMenu", "QELGraphOptionsMenu", "QELDataDisplayMenu",
             "QELGraphNotesMenu", "QELDataSummariesMenu", "QELCalculationsMenu" }) {
        if (QMenu* menu = MainMenu(name)) {
            menu->menuAction()->setEnabled(false);
            menu->menuAction()->setVisible(false);
        }
    }
    SetSpeedButtonHint("SSDataListSB",
        "Sorted list of data in focused Set|Display sorted list of the data in the currently focused Set");
    setWindowTitle(ProgramTitle());
}

// ---- header scan

void TQELMain::GetDataFileDetails(int Index, const QString& DataTypeDef)
{
    const bool headerOnly = Index == 1 || Index == 2;
    QString openName;
    if (Index == 5) {
        if (!OpenGrid()) {
            DataReadStop[3] = false;
            return;
        }
        openName = OpenGrid()->FileName.toUpper();
    }
    if (headerOnly)
        DataReadStop[1] = true;
    else
        DataReadStop[3] = true;
    if (Index == 1)
        DataTypeList.clear();
    else
        ::DataFileDetails.clear();

    const auto readHeader = [&](const QString& path) {
        // The open document's grid may still stand as the header grid of its own opening.
        if (HeaderGrid != OpenGrid())
            delete HeaderGrid;
        HeaderGrid = new TQELDataGrid();
        HeaderGrid->Visible = false;
        HeaderGrid->Host = this;
        HeaderGrid->SetMinActiveCols(1);
        HeaderGrid->SetMinActiveRows(1);
        HeaderGrid->SetMaxActiveCells(600000);
        for (int i = 1; i <= 3; ++i)
            DataReadStopped[i] = false;
        qel::ReadDataFile(path, *HeaderGrid);
        const bool stopped = (headerOnly && DataReadStopped[1]) || (!headerOnly && DataReadStopped[3])
            || (DataReadStopped[1] && DataReadStopped[2] && DataReadStopped[3]);
        const TQELDataGrid& g = *HeaderGrid;
        if (stopped && !g.DataType.isEmpty()) {
            const bool ds = g.GridType == gtData || g.GridType == gtSD;
            if (Index == 1) {
                AddSortedUnique(DataTypeList, g.DataType);
            } else {
                bool add = Index == 2;
                if (Index >= 3)
                    add = ds && g.VFEstimated();
                if (Index >= 4)
                    add = add && g.DataType == DataTypeDef;
                if (Index == 5)
                    add = add && g.FileName.toUpper() != openName;
                if (add)
                    ::DataFileDetails.append(qel::DataFileHeaderRecord(path, g));
            }
        }
        for (int i = 1; i <= 3; ++i)
            DataReadStopped[i] = false;
        delete HeaderGrid;
        HeaderGrid = nullptr;
    };

    try {
        QStringList queue { qel::UserFilesFolder() };
        while (!queue.isEmpty()) {
            const QString folder = queue.takeFirst();
            const QDir dir(folder);
            for (const QString& sub :
                dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
                if (!sub.startsWith(QLatin1Char('.')))
                    queue.append(qel::WithTrailingSlash(dir.filePath(sub)));
            QStringList kinds { QStringLiteral(".KXD"), QStringLiteral(".KXS") };
            if (headerOnly)
                kinds << QStringLiteral(".KXR");
            const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString& kind : kinds)
                for (const QString& f : files)
                    if (qel::UpperFileExtension(f) == kind && ::DataFileDetails.size() < 100000)
                        readHeader(dir.filePath(f));
        }
    } catch (...) {
        // The scan ends with the files found so far: the user is told the list may be short.
        QWidget* browser = QApplication::activeModalWidget();
        qel::ReportCommandFailure(browser ? browser : this, QStringLiteral("Find Data Files"));
    }
    DataReadStop[1] = false;
    DataReadStop[3] = false;
}

// ---- the dispatcher

void TQELMain::MinimumGridSize()
{
    if (TQELDataGrid* g = OpenGrid())
        qel::MinimumGridSize(*g, MinGridSets, MinGridRepls);
}

void TQELMain::CalculateQSum(TQELDataGrid* Grid)
{
    if (Grid)
        qel::CountFileContents(*Grid, [this](int incr) { CheckProgressBar(incr); });
}

void TQELMain::GetData(const QString& Source)
{
    NoModalDialog = false;
    if (QELData)
        QELData->CleanUpEdit();
    setEnabled(false);
    if (Source == QLatin1String("QELOpen"))
        SetButtonDown(this, "SSDataOpenSB", true);
    if (Source == QLatin1String("Clipboard"))
        SetButtonDown(this, "SSPasteCBSB", true);
    FocusPosOff();
    bool go = false;
    bool typeValid = true;
    InitLoBLoD(BlankSpecimensWork);
    QString openFileName;
    OpenDataEmpty = true;
    if (OpenGrid()) {
        MinimumGridSize();
        OpenDataEmpty = MinGridSets == 0;
    }
    const auto alreadyOpen = [](const QString& path) {
        return OpenGrid() && QString::compare(path, OpenGrid()->FileName, Qt::CaseInsensitive) == 0;
    };

    if (Source.startsWith(QLatin1String("Reopen"))) {
        openFileName = Source.mid(6);
        go = true;
    } else if (Source.startsWith(QLatin1String("Browser"))) {
        openFileName = Source.mid(7);
        go = true;
    } else if (Source == QLatin1String("QELOpen")) {
        const qel::DataFileDialogRequest request { QStringLiteral(" Open QEL Data, SD or Regression file"),
            DataFolderForDialogs(), QString(), QStringLiteral("QEL data files (*.KXD *.KXS *.KXR)") };
        setEnabled(true);
        QString chosen;
        if (qel::OpenDialog())
            chosen = qel::OpenDialog()(this, request);
        else
            chosen = QFileDialog::getOpenFileName(this, request.Title, request.Folder, request.Filter);
        setEnabled(false);
        if (!chosen.isEmpty()) {
            QApplication::processEvents();
            openFileName = QFileInfo(chosen).absoluteFilePath();
            const QString ext = qel::UpperFileExtension(openFileName);
            if (ext != QLatin1String(".KXD") && ext != QLatin1String(".KXS")
                && ext != QLatin1String(".KXR")) {
                typeValid = false;
            } else if (!alreadyOpen(openFileName)) {
                go = true;
                CurDataFolder = FolderOf(openFileName);
            }
        }
    } else if (Source.startsWith(QLatin1String("QELNew"))) {
        openFileName = Source.mid(6);
        if (!alreadyOpen(openFileName)) {
            go = true;
            CurDataFolder = FolderOf(openFileName);
        }
    } else if (Source == QLatin1String("Ascii") || Source == QLatin1String("Clipboard")
        || Source == QLatin1String("Database") || Source == QLatin1String("QEL10")
        || Source == QLatin1String("QEL10List")) {
        GetImportedData(Source);
        return;
    }

    if (!go) {
        DataCommandCleanUp();
        if (!typeValid)
            qel::ShowMessage(qel::MessageIcon::Error,
                QStringLiteral("Invalid file type selected.  Files must have either a .KXD, .KXS or .KXR "
                               "extension."),
                QMessageBox::Ok, this, BeepOnError);
        NoModalDialog = true;
        return;
    }

    // A name that is no readable regular file is refused before the open document is touched.
    if (qel::CheckFileForReading(openFileName) != qel::FileKind::Regular) {
        DataCommandCleanUp();
        qel::ShowMessage(qel::MessageIcon::Error, qel::OpenFailureText(openFileName, QString()),
            QMessageBox::Ok, this, BeepOnError);
        NoModalDialog = true;
        return;
    }
    if (OpenGrid()) {
        if (!CloseDataWindow()) {
            DataCommandCleanUp();
            NoModalDialog = true;
            return;
        }
        setEnabled(false);
    }
    NoModalDialog = false;
    QApplication::processEvents();
    LastStartAction = QStringLiteral("OpenData");
    try {
        QELData = new TQELData(LastStartAction, DataClientArea());
        DataClientArea()->layout()->addWidget(QELData);
        QELData->show();
        QELData->FreeQELDataGrid();
        UpdateOnDataClose();
    } catch (...) {
        delete QELData;
        QELData = nullptr;
        qel::ReportCommandFailure(
            this, QStringLiteral("Open Data File"), [this] { RecoverFromCommandFailure(); });
    }
    if (!QELData) {
        NoModalDialog = true;
        return;
    }
    UpdateHourGlass();
    const bool opened = QELData->DataOpen(openFileName);
    if (!opened) {
        delete QELData;
        QELData = nullptr;
        LastStartAction = QStringLiteral("Nil");
        InitLoBLoD(BlankSpecimens);
        DataCommandCleanUp();
        NoModalDialog = true;
        return;
    }
    qel::FailurePoint("opened document");
    // The opening's extraction set MeansReachZero (or said why it could not).
    TQELDataGrid& g = *QELData->QELDataGrid();
    CurrTableText = QStringLiteral("Current file error");
    UpdateOnDataOpen();
    QELData->UpdateHeader();
    DataCommandCleanUp();
    UpdateDataTypeBitmap(g.DataType);
    if (ShowQSum)
        ShowQuickSumAfterOpen();
    NoModalDialog = true;
}

// ---- commands

namespace {

// A pop-up item's caption as its command is named in a failure message.
QString PopupCommandName(const QAction* item)
{
    QString name = item->text();
    name.remove(QLatin1Char('&'));
    return name.trimmed();
}

} // namespace

void TQELMain::SSDataNewSBClick()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SSDataNewPM"));
    QAction* data = menu.addAction(QStringLiteral("New &Data file"));
    data->setObjectName("NewDataFile");
    QAction* sd = menu.addAction(QStringLiteral("New &SD file"));
    sd->setObjectName("NewSDFile");
    QAction* reg = menu.addAction(QStringLiteral("New &Regression file"));
    reg->setObjectName("NewRegFile");
    QToolButton* b = SpeedButton("SSDataNewSB");
    // The chosen command runs once the menu has closed, as a command of its own: a failure in it
    // is recovered here, not in the menu's own delivery.
    const QAction* chosen = menu.exec(b ? b->mapToGlobal(b->rect().center()) : QCursor::pos());
    if (chosen == data)
        RunGuardedCommand(PopupCommandName(data), &TQELMain::NewDataFileClick);
    else if (chosen == sd)
        RunGuardedCommand(PopupCommandName(sd), &TQELMain::NewSDFileClick);
    else if (chosen == reg)
        RunGuardedCommand(PopupCommandName(reg), &TQELMain::NewRegFileClick);
}

void TQELMain::SSDataOpenSBClick()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SSDataOpenPM"));
    QAction* browser = menu.addAction(QStringLiteral("Program Data &Browser"));
    browser->setObjectName("BrowserFileOpen");
    QAction* windows = menu.addAction(QStringLiteral("&Windows Open Dialog"));
    windows->setObjectName("WindowsFileOpen");
    QToolButton* b = SpeedButton("SSDataOpenSB");
    const QAction* chosen = menu.exec(b ? b->mapToGlobal(b->rect().center()) : QCursor::pos());
    if (chosen == browser)
        RunGuardedCommand(PopupCommandName(browser), &TQELMain::BrowserFileOpenClick);
    else if (chosen == windows)
        RunGuardedCommand(PopupCommandName(windows), &TQELMain::WindowsFileOpenClick);
}

namespace {

QString NewDocumentCommand(const QString& startAction)
{
    if (startAction == QLatin1String("NewSD"))
        return QStringLiteral("New SD File");
    if (startAction == QLatin1String("NewReg"))
        return QStringLiteral("New Regression File");
    return QStringLiteral("New Data File");
}

} // namespace

void TQELMain::NewDocument(const QString& startAction)
{
    NoModalDialog = false;
    repaint();
    QApplication::processEvents();
    LastStartAction = startAction;
    if (OpenGrid()) {
        bool kept = false;
        try {
            kept = !CloseDataWindow();
        } catch (...) {
            // The old document stays as long as its window does: nothing unsaved is dropped.
            kept = QELData != nullptr;
            ReportCommandFailure(NewDocumentCommand(startAction));
        }
        if (kept) {
            DataCommandCleanUp();
            NoModalDialog = true;
            return;
        }
        QELData = nullptr;
    }
    delete QELData;
    QELData = new TQELData(LastStartAction, DataClientArea());
    DataClientArea()->layout()->addWidget(QELData);
    QELData->show();
    QELData->setFocus();
    UpdateOnDataOpen();
    DataCommandCleanUp();
    NoModalDialog = true;
}

void TQELMain::NewDataFileClick()
{
    NewDocument(QStringLiteral("NewData"));
}

void TQELMain::NewSDFileClick()
{
    NewDocument(QStringLiteral("NewSD"));
}

void TQELMain::NewRegFileClick()
{
    NewDocument(QStringLiteral("NewReg"));
}

void TQELMain::WindowsFileOpenClick()
{
    repaint();
    GetData(QStringLiteral("QELOpen"));
}

void TQELMain::BrowserFileOpenClick()
{
    NoModalDialog = false;
    setEnabled(false);
    QString current;
    if (QELData)
        QELData->CleanUpEdit();
    if (const TQELDataGrid* g = OpenGrid())
        current = g->FileName;
    FocusPosOff();
    SetupProgressBar(QStringLiteral("Constructing data browser"), 100, 4);
    UpdateProgressBar();
    GetDataFileDetails(2, QString());
    UpdateProgressBar();
    TQELDataBrowse::ClockHours = ClockHours;
    TQELDataBrowse::DateStyle = DateStyle;
    TQELDataBrowse::NotesScheme = NotesFontSettings;
    QString chosen;
    {
        TQELDataBrowse browser(this, 1);
        FinaliseProgressBar(24, 100);
        setEnabled(true);
        browser.exec();
        if (browser.ResultTag() > 0)
            chosen = browser.ChosenPath();
    }
    DataCommandCleanUp();
    NoModalDialog = true;
    // The open file chosen again stays as it is, with its changes.
    if (!chosen.isEmpty() && QString::compare(chosen, current, Qt::CaseInsensitive) != 0)
        GetData(QStringLiteral("Browser") + chosen);
}

void TQELMain::DataFile_ReopenClick()
{
    NoModalDialog = false;
    auto* item = qobject_cast<QAction*>(sender());
    if (!item || item->objectName() == QLatin1String("DataFile_Reopen")) {
        NoModalDialog = true;
        return;
    }
    const QString path = qel::ReopenItemPath(item);
    try {
        if (MenuItem("DataFile_Save")->isEnabled() && OpenGrid()
            && QString::compare(path, OpenGrid()->FileName, Qt::CaseInsensitive) == 0) {
            NoModalDialog = true;
            return;
        }
    } catch (...) {
        // Whether the file is the open one is not known: the open file stays as it is.
        ReportCommandFailure(QStringLiteral("Reopen"));
        NoModalDialog = true;
        return;
    }
    if (QFileInfo::exists(path))
        GetData(QStringLiteral("Reopen") + path);
    else
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral("Could not find file") + QStringLiteral("\n\n") + path, QMessageBox::Ok, this,
            BeepOnError);
    NoModalDialog = true;
}

void TQELMain::SSPasteCBSBClick()
{
    NoModalDialog = false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasText())
        GetData(QStringLiteral("Clipboard"));
    else {
        qel::ShowMessage(qel::MessageIcon::Error, QStringLiteral("The clipboard does not contain text."),
            QMessageBox::Ok, this, BeepOnError);
        SetButtonDown(this, "SSPasteCBSB", false);
    }
    NoModalDialog = true;
}

void TQELMain::DataFile_Import_AsciiClick()
{
    GetData(QStringLiteral("Ascii"));
}

void TQELMain::DataFile_Import_DatabaseClick()
{
    GetData(QStringLiteral("Database"));
}

void TQELMain::DataFile_Import_QEL10Click()
{
    GetData(QStringLiteral("QEL10"));
}

void TQELMain::DataFile_Import_QEL10ListClick()
{
    GetData(QStringLiteral("QEL10List"));
}

void TQELMain::SSDataSaveSBClick()
{
    SaveDocument(false);
}

void TQELMain::DataFile_SaveAsClick()
{
    SaveDocument(true);
}

void TQELMain::SaveDocument(bool saveAs)
{
    NoModalDialog = false;
    if (!saveAs && ProgramMode == QLatin1Char('G')) {
        GraphSaveSBClick();
        return;
    }
    DataCloseAccepted = false;
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        NoModalDialog = true;
        return;
    }
    if (g->DataType.isEmpty()) {
        qel::ShowMessage(qel::MessageIcon::Information,
            QStringLiteral("A Data Type must be assigned prior saving a file to disk."), QMessageBox::Ok,
            this, BeepOnInformation);
        repaint();
        SSDataConfigSBClick();
        NoModalDialog = false;
        if (!OpenGrid() || OpenGrid()->DataType.isEmpty()) {
            SetButtonDown(this, "SSDataSaveSB", false);
            NoModalDialog = true;
            return;
        }
        g = OpenGrid();
    }
    setEnabled(false);
    if (!saveAs)
        SetButtonDown(this, "SSDataSaveSB", true);
    QELData->CleanUpEdit();
    FocusPosOff();

    QString target;
    if (!saveAs && !g->OldFileName.isEmpty()) {
        target = g->FileName;
    } else {
        const QString required = qel::DataFileExtension(g->GridType);
        const QString kind = g->GridType == gtData ? QStringLiteral("Data")
            : g->GridType == gtSD                  ? QStringLiteral("SD")
                                                   : QStringLiteral("Regression");
        const qel::DataFileDialogRequest request { QStringLiteral(" Save QEL ") + kind
                + QStringLiteral(" file"),
            DataFolderForDialogs(), qel::FileNameOnly(g->FileName),
            QStringLiteral("QEL ") + kind + QStringLiteral(" files (*") + required + QStringLiteral(")") };
        QApplication::processEvents();
        setEnabled(true);
        const QString chosen = qel::RunDataSaveDialog(this, request);
        repaint();
        if (chosen.isEmpty()) {
            DataCommandCleanUp();
            NoModalDialog = true;
            return;
        }
        target = QFileInfo(chosen).absoluteFilePath();
        const QString quoted = saveAs ? QStringLiteral("\"") + required + QStringLiteral("\"") : required;
        const QString first = QStringLiteral("The specified file name does not have the required ") + quoted
            + QStringLiteral(" extension and has been corrected to:");
        if (qel::UpperFileExtension(target) != required) {
            target = qel::WithExtension(target, required);
            const QString shown = saveAs ? qel::FileNameOnly(target) : target;
            QMessageBox::StandardButton answer;
            if (QFileInfo::exists(target)) {
                answer = qel::ShowMessage(qel::MessageIcon::Confirmation,
                    first + QStringLiteral("\n\n") + shown + QStringLiteral("\n\n")
                        + QStringLiteral("However, a file with this name already exists.  Do you want ")
                        + QStringLiteral("to replace the existing file?"),
                    QMessageBox::Yes | QMessageBox::No, this, BeepOnWarning);
                if (answer != QMessageBox::Yes) {
                    DataCommandCleanUp();
                    NoModalDialog = true;
                    return;
                }
            } else {
                answer = qel::ShowMessage(qel::MessageIcon::Information,
                    first + QStringLiteral("\n\n") + qel::FileNameOnly(target) + QStringLiteral("\n"),
                    QMessageBox::Ok | QMessageBox::Cancel, this, BeepOnWarning);
                if (answer != QMessageBox::Ok) {
                    DataCommandCleanUp();
                    NoModalDialog = true;
                    return;
                }
            }
        } else if (qel::FileNameOnly(target).startsWith(QLatin1Char('.'))) {
            qel::ShowMessage(qel::MessageIcon::Error, QStringLiteral("The specified file name is invalid."),
                QMessageBox::Ok, this, BeepOnError);
            DataCommandCleanUp();
            NoModalDialog = true;
            return;
        }
        setEnabled(false);
    }

    try {
        g->FileIO = true;
        CalculateQSum(g);
        if (QELData->DataSave(target)) {
            g->OldFileName = g->FileName;
            g->FileName = target;
            QELData->UpdateCaption();
            CurDataFolder = FolderOf(target);
            g->SetDataModified(false);
            g->SetPropsModified(false);
            BlankSpecimensSaved = BlankSpecimens;
            LoBManualTextSaved = LoBManualText;
            UpdateDataReopenList(target);
            DataCloseAccepted = true;
        }
    } catch (...) {
        DataCloseAccepted = false;
        ReportCommandFailure(saveAs ? QStringLiteral("Save As") : QStringLiteral("Save"));
    }
    g->FileIO = false;
    DataCommandCleanUp();
    NoModalDialog = true;
}

void TQELMain::SSDataCloseSBClick()
{
    NoModalDialog = false;
    setEnabled(false);
    SetButtonDown(this, "SSDataCloseSB", true);
    FocusPosOff();
    CloseDataWindow();
    repaint();
    if (DataCloseAccepted)
        QELData = nullptr;
    DataCommandCleanUp();
    NoModalDialog = true;
}

void TQELMain::ExportDocument(bool toClipboard)
{
    NoModalDialog = false;
    setEnabled(false);
    if (toClipboard)
        SetButtonDown(this, "SSCopyCBSB", true);
    if (QELData)
        QELData->CleanUpEdit();
    FocusPosOff();
    MinGridSets = 0;
    MinimumGridSize();
    if (MinGridSets == 0) {
        QApplication::processEvents();
        setEnabled(true);
        qel::ShowMessage(qel::MessageIcon::Information, QStringLiteral("The file contains no data."),
            QMessageBox::Ok, this, BeepOnInformation);
        DataCommandCleanUp();
        NoModalDialog = true;
        return;
    }
    RunExportDialog(toClipboard);
    DataCommandCleanUp();
    NoModalDialog = true;
}

void TQELMain::RunExportDialog(bool toClipboard)
{
    TQELDataGrid* g = OpenGrid();
    if (!g)
        return;
    const bool uniqueNames = g->GridType == gtData && SetNamesAreUnique(*g);
    qel::ExportDialogContext context;
    context.Grid = g;
    context.UsedSets = MinGridSets;
    context.UsedReplicates = MinGridRepls;
    context.Blanks = BlankSpecimens;
    context.BeepOnError = BeepOnError;
    context.BeepOnWarning = BeepOnWarning;
    context.BeepOnInformation = BeepOnInformation;
    std::unique_ptr<ExportDialogFrame> dialog;
    TQELExportText* text = nullptr;
    if (toClipboard) {
        dialog = std::make_unique<TQELExportCB>(context, this);
        QELExportCB = static_cast<TQELExportCB*>(dialog.get());
    } else {
        const QString start = ChooseDataFolder(
            qel::UserFilesPath(), MaintainDataFolder ? ImpExpFolder : CurImpExpFolder, QLatin1Char('D'));
        auto made = std::make_unique<TQELExportText>(context, start, g->FileName, this);
        text = made.get();
        text->SetSaveDialog([](QWidget* parent, const QString& title, const QString& folder,
                                const QString& name, const QString& filter) {
            qel::DataFileDialogRequest request { title, folder, name, filter };
            request.ConfirmOverwrite = false;
            return qel::RunDataSaveDialog(parent, request);
        });
        QELExportText = text;
        dialog = std::move(made);
    }
    dialog->SetCasesTag(0);
    if (g->GridType == gtData) {
        dialog->ExcelCheckBox->setEnabled(true);
        if (uniqueNames)
            dialog->SetCasesTag(1);
    }
    (MinGridRepls < MinGridSets ? dialog->AcrossRadioButton : dialog->DownRadioButton)->setChecked(true);
    setEnabled(true);
    const bool ok = dialog->exec() == QDialog::Accepted;
    setEnabled(false);
    repaint();
    if (text && !text->ChosenFolder().isEmpty())
        CurImpExpFolder = text->ChosenFolder();
    const bool excel = dialog->ExcelCheckBox->isChecked();
    const bool useSN = excel && dialog->CasesCheckBox->isChecked();
    const bool setsDown = dialog->DownRadioButton->isChecked();
    const bool writeNames = dialog->NamesCheckBox->isChecked();
    const QString fileName = text ? text->FileName() : QString();
    const QString separator = text ? text->Separator() : QStringLiteral("\t");
    const QString delimiter = text ? text->Delimiter() : QString();
    QELExportText = nullptr;
    QELExportCB = nullptr;
    dialog.reset();
    if (!ok)
        return;
    QApplication::processEvents();
    if (toClipboard)
        QELData->ExportCB(
            separator, delimiter, setsDown, writeNames, excel, useSN, MinGridSets, MinGridRepls);
    else
        QELData->ExportAscii(
            fileName, separator, delimiter, setsDown, writeNames, excel, useSN, MinGridSets, MinGridRepls);
}

void TQELMain::DataFile_Export_AsciiClick()
{
    ExportDocument(false);
}

void TQELMain::SSCopyCBSBClick()
{
    ExportDocument(true);
}
