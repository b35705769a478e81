/*
 * Runs the data window: it holds the open document in FGrid, shows it through FView, and carries
 * out opening, saving and closing. InstallGrid is the one place where a document and its view are
 * exchanged, and it takes the view down first because the view points into the document.
 * HeaderGrid is a shared global that may own a temporary grid or merely alias the installed one,
 * so code that frees either has to settle which case applies. The grid calls back through the Grid
 * methods, and the window passes most of these on to the DataWindowHost, which stands for the main
 * window.
 */
#include "datafiles/gui/QELDataForm.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileRecords.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/gui/DataWindowHost.h"
#include "estimation/EstimationData.h"
#include "grid/DataGridStream.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/gui/LabelFit.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"
#include "platform/FailurePoints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <new>

QPointer<TQELData> QELData;
// Carries two kinds of pointer: a temporary grid of its own, or an alias of a grid that a window
// or a unique_ptr owns. FreeTmpGrid tells them apart by comparing with the current window's
// document.
TQELDataGrid* HeaderGrid = nullptr;
TQELDataGrid* ImportGrid = nullptr;
TQELDataGrid* IncomingGrid = nullptr;

namespace qel {

namespace {

DataWindowHost* g_host = nullptr;

} // namespace

void SetDataWindowHost(DataWindowHost* host)
{
    g_host = host;
}

// Until a host is set, a default one answers, so callers can use the result without a null test.
// The reference should be fetched anew rather than stored, since SetDataWindowHost can change it.
DataWindowHost& CurrentDataWindowHost()
{
    static DataWindowHost idle;
    return g_host ? *g_host : idle;
}

} // namespace qel

namespace {

struct PopupRow {
    const char* name;
    const char* caption;
};

// A caption of "-" makes a separator. The name becomes the action's object name, by which
// PopupItem finds it, and is also what the host receives as the command, so renaming a row affects
// both.
const PopupRow PopupRows[] = {
    { "GridPM_Help", "Data Editing Hel&p" },
    { "GridPM_L1", "-" },
    { "GridPM_Transpose", "&Transpose" },
    { "GridPM_MoveTo", "Move T&o ..." },
    { "GridPM_Minimum", "F&ind Minimum" },
    { "GridPM_Maximum", "Find Maxim&um" },
    { "GridPM_L2", "-" },
    { "GridPM_Quick", "&Quick Data Summary ..." },
    { "GridPM_SortRegList", "Sorted &Data Listing ..." },
    { "GridPM_SortList", "Sorted Replicates &Listing ..." },
    { "GridPM_Detailed", "D&etailed Data Summary ..." },
    { "GridPM_Notes", "&Notes Editor ..." },
    { "GridPM_L3", "-" },
    { "GridPM_Regression", "Regression &Analysis and Plots ..." },
    { "GridPM_BlandAltman", "&Bland-Altman Analysis and Plots ..." },
    { "GridPM_EstAllVF", "Multi-estimate &All Variance Functions ..." },
    { "GridPM_EstFlexibleVF", "Estimate &Flexible Variance Function ..." },
    { "GridPM_EstOptions", "Variance Function Estimation &Options ..." },
    { "GridPM_EstSimpleVF", "Estimate Simple &Variance Function ..." },
    { "GridPM_EstSum", "Esti&mation Summary ..." },
    { "GridPM_Export", "E&xport Estimation Details ..." },
    { "GridPM_L4", "-" },
    { "GridPM_QP", "Variance Function Quic&k Plots ..." },
    { "GridPM_LoBLoD", "Limit of &Blank and Limit of Detection ..." },
    { "GridPM_Stabilise", "&Stabilise Variances" },
    { "GridPM_Homogeneity", "Test Homogeneit&y of Variance ..." },
    { "GridPM_Hist", "&Histogram and Distribution plots ..." },
};

QColor ToQColor(TColor c)
{
    return qel::GridQColor(static_cast<qel::GridColor>(c));
}

// A size of zero or less leaves the font at its default size, because setPointSize needs a
// positive value. Bold and italic are the two styles carried over.
QFont SchemeFont(const QString& name, int size, TFontStyles style)
{
    QFont f(name);
    if (size > 0)
        f.setPointSize(size);
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    return f;
}

} // namespace

// FormCreate comes last because it uses the header label, the layout and the popup menu built
// before it.
TQELData::TQELData(const QString& startAction, QWidget* parent)
    : QWidget(parent)
{
    qel::FailurePoint("data window");
    setObjectName(QStringLiteral("QELData"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FHeaderPanel = new QFrame(this);
    FHeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    FHeaderPanel->setFrameShape(QFrame::NoFrame);
    auto* headerLayout = new QVBoxLayout(FHeaderPanel);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    FHeaderLabel = new QLabel(FHeaderPanel);
    FHeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    FHeaderLabel->setTextFormat(Qt::PlainText);
    FHeaderLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text is fitted to the label, never the label to its text.
    FHeaderLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FHeaderLabel->setMinimumWidth(0);
    QFont bold = FHeaderLabel->font();
    bold.setBold(true);
    FHeaderLabel->setFont(bold);
    // Without tracking, Qt sends mouse moves only while a button is held, and the position display
    // would not follow the pointer.
    FHeaderLabel->setMouseTracking(true);
    FHeaderLabel->installEventFilter(this);
    headerLayout->addWidget(FHeaderLabel);
    FLayout->addWidget(FHeaderPanel);
    BuildPopupMenu();
    FormCreate(startAction);
}

TQELData::~TQELData()
{
    // The view reads its document while it goes, so it goes before the document.
    delete FView;
    FView = nullptr;
    // When HeaderGrid aliases this window's document it would dangle once FGrid is destroyed, so
    // it is cleared while the comparison is still possible.
    if (HeaderGrid == FGrid.get())
        HeaderGrid = nullptr;
    // Another window may already have taken the global, so it is cleared only if it still points
    // here.
    if (QELData == this)
        QELData = nullptr;
    DocWindowClosing = false;
    Host().SetNoModalDialog(true);
    // The view reads its document while it is taken down: it goes before the document does.
    delete FView;
    FView = nullptr;
}

qel::DataWindowHost& TQELData::Host() const
{
    return qel::CurrentDataWindowHost();
}

// Returns null for an unknown name, so callers test the result. Separators have names as well and
// can be found.
QAction* TQELData::PopupItem(const QString& name) const
{
    for (QAction* a : FPopup->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TQELData::BuildPopupMenu()
{
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("GridPopupMenu"));
    for (const PopupRow& row : PopupRows) {
        const QString name = QString::fromLatin1(row.name);
        QAction* a = nullptr;
        if (QLatin1String(row.caption) == QLatin1String("-"))
            a = FPopup->addSeparator();
        else
            a = FPopup->addAction(QString::fromLatin1(row.caption));
        a->setObjectName(name);
        // Help is handled by the window itself. For the others the lambda keeps its own copy of
        // the name, since the loop variable is gone by the time the action is triggered.
        if (name == QLatin1String("GridPM_Help"))
            connect(a, &QAction::triggered, this, [this] { GridPM_HelpClick(); });
        else if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, name] { Host().PopupCommand(name); });
    }
}

void TQELData::GridPM_HelpClick()
{
    qel::ShowHelpTopic(202, this);
    update();
}

// Prepares a document for the given start action. "OpenData" stops early with a hidden grid, which
// DataOpen replaces once the file has been read; the other actions go on to apply the design and
// show the grid.
void TQELData::FormCreate(const QString& startAction)
{
    // A comma is kept and any other separator becomes a point, so the window works with one of
    // these two.
    qel::SetDecimalSeparator(qel::DecimalSeparator() == QLatin1Char(',') ? QChar(u',') : QChar(u'.'));
    DocWindowClosing = false;
    Host().FreeUndoSlot(-1);
    Host().SetUndoEnabled(false);

    auto grid = std::make_unique<TQELDataGrid>();
    const bool fresh = qel::SetupNewDocument(*grid, startAction);
    InstallGrid(std::move(grid));
    // The local unique_ptr is empty after InstallGrid has taken the grid, so the document is
    // reached through FGrid from here on.
    TQELDataGrid& g = *FGrid;
    if (startAction == QLatin1String("OpenData")) {
        setWindowTitle(QString());
        g.Visible = false;
        if (FView)
            FView->setVisible(false);
        return;
    }
    if (fresh) {
        UpdateCaption();
        // The clock is read once and copied, so a new document starts with three identical dates.
        g.CreationDate = g.Clock();
        g.LastModDate = g.CreationDate;
        g.LastDataModDate = g.CreationDate;
    }
    g.SetNewGrid(0);
    // The character width is saved before the design can change the font. SetNewGrid(1) then runs
    // with both old and new widths on record, and afterwards the two are made equal so that the
    // change is not counted again.
    const int charWidth = g.CharWidth;
    SetGlobalVars(g);
    UpdateGridDesign();
    SetHeaderHeight();
    g.OldCharWidth = charWidth;
    g.SetNewGrid(1);
    g.OldCharWidth = g.CharWidth;
    g.Visible = true;
    if (FView)
        FView->setVisible(true);
    UpdateHeader();
}

// Takes ownership of the document and builds a view for it; a null grid leaves the window with
// neither. Pointers to the former document or view are invalid after this call.
void TQELData::InstallGrid(std::unique_ptr<TQELDataGrid> grid)
{
    // The old view goes first: it holds a raw pointer to the document, which the assignment below
    // destroys.
    if (FView) {
        FLayout->removeWidget(FView);
        delete FView;
        FView = nullptr;
    }
    FGrid = std::move(grid);
    if (!FGrid)
        return;
    // This connects the grid's callbacks, such as GridProgress and GridDataChanged, to the window.
    FGrid->Host = this;
    FView = new TQELDataGridView(FGrid.get(), this);
    FView->setObjectName(QStringLiteral("QELDataGrid"));
    FView->setMouseTracking(true);
    FView->viewport()->setMouseTracking(true);
    // The viewport of a scrolling view receives the mouse and wheel events, so the filter has to
    // be placed there and not on the view.
    FView->viewport()->installEventFilter(this);
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { FPopup->popup(FView->mapToGlobal(pos)); });
    FLayout->addWidget(FView, 1);
}

// The alias in HeaderGrid is cleared before the document is destroyed; afterwards FGrid and FView
// are both null.
void TQELData::FreeQELDataGrid()
{
    if (HeaderGrid == FGrid.get())
        HeaderGrid = nullptr;
    InstallGrid(nullptr);
}

// Exchanges the document for one that already has a scroll position and a focus cell, and brings
// both back in the new view. A null grid is ignored and the present document stays.
void TQELData::ReplaceQELDataGrid(std::unique_ptr<TQELDataGrid> grid)
{
    if (!grid)
        return;
    setUpdatesEnabled(false);
    // The destructor turns painting on again however the method is left, so an exception while the
    // view is being built does not leave the window frozen.
    const struct Restore {
        QWidget* w;
        ~Restore() { w->setUpdatesEnabled(true); }
    } restore { this };
    // The outgoing grid is about to be destroyed and the incoming one gets an owner. In either
    // case a pointer kept in HeaderGrid could lead to a use after deletion or a second delete.
    if (HeaderGrid == FGrid.get() || HeaderGrid == grid.get())
        HeaderGrid = nullptr;
    // The positions are copied first because the grid is reset to its first data cell before the
    // view is built. The view then moves to them itself, which keeps view and document in step.
    const TGridCoord topLeft = grid->TopLeft;
    const TGridCoord current = grid->Current;
    grid->TopLeft = TGridCoord { grid->FixedCols(), grid->FixedRows() };
    grid->Visible = true;
    InstallGrid(std::move(grid));
    FView->setVisible(true);
    FView->MoveTopLeft(topLeft.X, topLeft.Y);
    FView->FocusCell(current.X, current.Y, true);
    FView->setFocus();
    UpdateCaption();
}

// Deletes the grid only when it is not the current window's document, which belongs to FGrid. The
// pointer is cleared in both cases, so repeated calls do no harm.
void TQELData::FreeTmpGrid()
{
    if (HeaderGrid && (!QELData || HeaderGrid != QELData->QELDataGrid()))
        delete HeaderGrid;
    HeaderGrid = nullptr;
}

void TQELData::FreeRotateGrid()
{
    delete ImportGrid;
    ImportGrid = nullptr;
}

void TQELData::CleanUpEdit()
{
    if (FView)
        FView->CleanUpEdit();
}

void TQELData::UpdateCaption()
{
    const QString caption = FGrid ? qel::DataCaption(*FGrid) : QString();
    setWindowTitle(caption);
    Host().DataCaptionChanged(caption);
}

// Copies the host's scheme into the header label, the document and the window background. It does
// nothing without a scheme or a document. The grid font may change here, which is why callers save
// CharWidth beforehand.
void TQELData::UpdateGridDesign()
{
    const qel::GridDesignScheme* d = Host().GridDesign();
    if (!d || !FGrid)
        return;
    QFont header = SchemeFont(d->HeaderFontName, d->HeaderFontSize, d->HeaderFontStyle);
    FHeaderLabel->setFont(header);
    QPalette lp = FHeaderLabel->palette();
    lp.setColor(QPalette::WindowText, ToQColor(d->HeaderFontColor));
    FHeaderLabel->setPalette(lp);
    TQELDataGrid& g = *FGrid;
    g.Color = static_cast<qel::GridColor>(d->GridColor);
    g.FixedColor = static_cast<qel::GridColor>(d->GridFixedColor);
    g.SetCellIndexColor(static_cast<qel::GridColor>(d->GridCellIndexColor));
    g.SetTextFontColor(static_cast<qel::GridColor>(d->GridTextFontColor));
    g.SetClippedFontColor(static_cast<qel::GridColor>(d->GridClippedFontColor));
    g.SetGridLineColor(static_cast<qel::GridColor>(d->GridLinesColor));
    g.SetFocusCellColor(static_cast<qel::GridColor>(d->GridFocusCellColor));
    g.SetCellIndexStyle(d->GridCellIndexStyle);
    g.SetTextFontStyle(d->GridTextFontStyle);
    // An empty font name means the scheme sets no grid font, and the document keeps its own.
    if (!d->GridFontName.isEmpty())
        g.SetFont(SchemeFont(d->GridFontName, d->GridFontSize, d->GridFontStyle));
    QPalette wp = palette();
    wp.setColor(QPalette::Window, qel::GridQColor(g.Color));
    setPalette(wp);
    if (FView)
        FView->viewport()->update();
}

// The panel takes five quarters of the line height of a 12 point font or of the header's own font,
// whichever is larger. With line heights of 20 and 16 the candidates are 25 and 20, so the panel
// gets 25 and a small header font does not shrink it.
void TQELData::SetHeaderHeight()
{
    QFont big = FHeaderLabel->font();
    const int designed = big.pointSize();
    big.setPointSize(12);
    const int tag = 5 * QFontMetrics(big).height() / 4;
    QFont normal = big;
    // A font sized in pixels reports -1 as its point size; 9 is used instead.
    normal.setPointSize(designed > 0 ? designed : 9);
    const int own = 5 * QFontMetrics(normal).height() / 4;
    FHeaderPanel->setFixedHeight(std::max(tag, own));
}

// The text is fitted to the present width of the label, so this has to run after a resize as well
// as after a change of header. The full text stays in DataHeader, and only the label holds the
// fitted one.
void TQELData::UpdateHeader()
{
    const QString command = QStringLiteral("Show the Data File Header");
    qel::GuardRepeatedUpdate(this, command, command, [this] {
        qel::FailurePoint("data header");
        const QString header = FGrid ? FGrid->DataHeader : QString();
        FHeaderLabel->setText(FitTextToLabel(FHeaderLabel, QStringLiteral(" ") + header));
    });
}

// Moves by three rows and stops at the ends. With 50 rows, 1 fixed and 10 visible, the last top
// row is 50 - 1 - 10 + 1 = 40, so scrolling down from 39 gives 40 rather than 42. Upwards, 5 gives
// 2, and a top row below 4 goes to the first data row.
int DataWindowWheelTopRow(int topRow, int rowCount, int fixedRows, int visibleRows, bool down)
{
    // Never above the first data row, also when every row is visible.
    if (down)
        return std::max(fixedRows, std::min(topRow + 3, rowCount - fixedRows - visibleRows + 1));
    return topRow >= 4 ? topRow - 3 : fixedRows;
}

bool TQELData::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the header scrolls the grid as well.
    if (event->type() == QEvent::Wheel && FView && FGrid
        && (watched == FView->viewport() || watched == FHeaderLabel)) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Only the sign is used, so a large turn in one event moves as far as a small one. A
        // purely horizontal turn has a delta of 0 and moves nothing.
        const int delta = wheel->angleDelta().y();
        if (delta != 0) {
            const int top = DataWindowWheelTopRow(
                FGrid->TopRow(), FGrid->RowCount(), FGrid->FixedRows(), FView->VisibleRowCount(), delta < 0);
            FView->MoveTopLeft(FGrid->LeftCol(), top);
        }
        // The event is consumed even without a move; otherwise the view would also scroll by its
        // own rule.
        return true;
    }
    // Moves are only observed here and then passed on, so selecting with the mouse still reaches
    // the view.
    if (event->type() == QEvent::MouseMove
        && (watched == FHeaderLabel || (FView && watched == FView->viewport())))
        Host().FocusPosOn();
    return QWidget::eventFilter(watched, event);
}

void TQELData::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateHeader();
}

// Meant for use within a command that has disabled the main window: it is enabled for the message
// and disabled again afterwards. A caller outside such a command would be left with a disabled
// main window.
void TQELData::ShowErrorBox(const QString& text)
{
    QApplication::processEvents();
    Host().SetMainEnabled(true);
    qel::ShowMessage(
        qel::MessageIcon::Error, text, QMessageBox::Ok, Host().MainWidget(), Host().BeepOnError());
    Host().SetMainEnabled(false);
}

void TQELData::ShowWarningBox(const QString& text)
{
    QApplication::processEvents();
    Host().SetMainEnabled(true);
    qel::ShowMessage(
        qel::MessageIcon::Warning, text, QMessageBox::Ok, Host().MainWidget(), Host().BeepOnWarning());
    Host().SetMainEnabled(false);
}

// Reads the file into a separate grid and installs it only after the read succeeds, so a file that
// cannot be read leaves FGrid untouched. A failure after that point drops the document altogether.
// The result is true once the document is shown, even if warnings followed.
bool TQELData::DataOpen(const QString& OpenFileName)
{
    const QString shortName = qel::FileNameOnly(OpenFileName);
    Host().SetupProgressBar(QStringLiteral("Opening ") + shortName, 100, 4);
    const auto resetBlanks = [] {
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
        InitLoBLoD(BlankSpecimensSaved);
    };

    // HeaderGrid is about to be overwritten, so a temporary grid left in it is freed first.
    FreeTmpGrid();
    auto grid = std::make_unique<TQELDataGrid>();
    grid->Visible = false;
    grid->Host = this;
    grid->SetMaxActiveCells(600000);
    grid->SetMinActiveRows(1);
    grid->SetMinActiveCols(1);
    // An alias only: the unique_ptr owns the grid, so each way out clears HeaderGrid before or
    // instead of freeing it through FreeTmpGrid.
    HeaderGrid = grid.get();
    QString reason;
    QStringList dropped;
    if (!qel::ReadDataFile(OpenFileName, *grid, &reason, nullptr, &dropped)) {
        HeaderGrid = nullptr;
        grid.reset();
        Host().FinaliseProgressBar(0, 0);
        ShowErrorBox(qel::OpenFailureText(OpenFileName, reason));
        resetBlanks();
        return false;
    }

    QString refusal;
    // Works on either side of InstallGrid. Before it, the reset frees the new grid; after it, the
    // unique_ptr is already empty and FreeQELDataGrid frees the installed one. The window ends
    // without a document in both cases.
    const auto dropOpened = [&] {
        resetBlanks();
        Host().FinaliseProgressBar(0, 0);
        HeaderGrid = nullptr;
        grid.reset();
        FreeQELDataGrid();
    };
    try {
        qel::FailurePoint("opened grid");
        // The outcome is kept for later, so that the warning about a discarded estimate appears
        // once the document is on screen.
        const qel::GlobalVarsOutcome outcome = SetGlobalVars(*grid);
        InstallGrid(std::move(grid));
        HeaderGrid = FGrid.get();
        TQELDataGrid& g = *FGrid;
        g.QELVersion = qel::DataFileVersion;
        qel::ApplyOpenLayout(g);
        // The same width sequence as in FormCreate: saved before the design is applied, and made
        // equal after the layout.
        const int charWidth = g.CharWidth;
        UpdateGridDesign();
        SetHeaderHeight();
        g.OldCharWidth = charWidth;
        g.OldDataType = g.DataType;
        g.FileName = OpenFileName;
        g.OldFileName = g.FileName;
        g.SetNewGrid(1);
        g.OldCharWidth = g.CharWidth;
        g.SetDefaultGridColWidth(g.DefaultGridColWidth());
        g.UndoStrings.clear();
        g.RedoStrings.clear();
        // FileName must be set by now, since the extension is judged from the grid. The lambda
        // supplies the check whether a file exists, and an empty result means there is nothing to
        // tell the user.
        const QString renamed
            = qel::CorrectOpenedExtension(g, [](const QString& f) { return QFileInfo::exists(f); });
        UpdateCaption();
        Host().UpdateDataReopenList(OpenFileName);
        g.Visible = true;
        FView->setVisible(true);
        UpdateHeader();
        Host().FinaliseProgressBar(24, 100);
        // The warnings wait until the progress bar is finished and the grid is visible, so they
        // appear over the opened document.
        if (!renamed.isEmpty())
            ShowWarningBox(renamed);
        if (!dropped.isEmpty())
            ShowWarningBox(qel::DroppedValuesText(OpenFileName, g.MaxCharacter, dropped));
        if (outcome == qel::GlobalVarsOutcome::EstimateDiscarded)
            ShowWarningBox(qel::EstimateDiscardedText.arg(OpenFileName));
        // The working copy becomes both the current and the saved state before it is cleared.
        // Since the two are then equal, SaveQuestionText sees no change in the blank specimens
        // just after opening.
        BlankSpecimens = BlankSpecimensWork;
        BlankSpecimensSaved = BlankSpecimensWork;
        InitLoBLoD(BlankSpecimensWork);
        // The extraction sets MeansReachZero; one that fails leaves it, and the user is told.
        if ((g.GridType == gtData || g.GridType == gtSD) && LowMeanAllowed && !Host().GetQELData(g, 4, 1))
            ShowErrorBox(qel::DataOrganisationMemoryText);
        return true;
    } catch (const qel::EBlankAdjustmentError&) {
        refusal = qel::BlankDataUnreadableText.arg(OpenFileName);
    } catch (const std::bad_alloc&) {
        refusal = qel::OpenMemoryText + QStringLiteral("\n") + OpenFileName + QStringLiteral("\n\n")
            + qel::FreeMemoryText;
    } catch (...) {
        // Neither a blank adjustment nor a shortage: it goes on to the command's report with the
        // half-opened document dropped.
        dropOpened();
        throw;
    }
    // Reached after the two handled failures. The half-opened document is dropped and the progress
    // bar closed before the message box can let other events run.
    dropOpened();
    ShowErrorBox(refusal);
    return false;
}

// Saves a copy of the document rather than the document itself: the copy receives the global
// settings, is turned into bytes in memory, and is then written in one atomic step. A failure
// before or during the write is reported as text and gives false.
bool TQELData::DataSave(const QString& SaveFileName)
{
    if (!FGrid)
        return false;
    // Tested before the progress bar starts and the grid is copied, so a file that cannot be
    // replaced costs no work.
    if (!qel::ExistingFileReplaceable(SaveFileName)) {
        ShowErrorBox(qel::CannotOverwriteText + SaveFileName + QStringLiteral(".") + qel::OpenElsewhereText);
        return false;
    }
    Host().SetupProgressBar(QStringLiteral("Saving ") + qel::FileNameOnly(SaveFileName), 200, 4);
    bool result = false;
    FreeTmpGrid();
    QString failureText;
    try {
        qel::FailurePoint("data save");
        // Here HeaderGrid owns its grid, and FreeTmpGrid releases it on success, on a reported
        // failure and before an exception is passed on.
        HeaderGrid = new TQELDataGrid();
        HeaderGrid->Visible = false;
        HeaderGrid->Host = this;
        Host().UpdateProgressBar();
        qel::CopyGridForSave(
            *FGrid, *HeaderGrid, SaveFileName, [this](int incr) { Host().CheckProgressBar(incr); });
        Host().UpdateProgressBar();
        // The settings go into the copy, so FGrid is not altered by saving.
        GetGlobalVars(*HeaderGrid);
        const QByteArray bytes = qel::WriteDataGridStream(*HeaderGrid);
        qel::AtomicWriteFailure failure = qel::AtomicWriteFailure::None;
        if (qel::WriteFileAtomically(SaveFileName, bytes, nullptr, &failure)) {
            Host().AddDataType(HeaderGrid->DataType);
            result = true;
        } else {
            failureText = qel::SaveFailureText(SaveFileName, failure);
        }
    } catch (const std::bad_alloc&) {
        failureText = qel::SaveMemoryText;
    } catch (...) {
        // Not a shortage: it goes on to the command's report; the file on disk is as it was.
        Host().FinaliseProgressBar(0, 0);
        FreeTmpGrid();
        throw;
    }
    if (!result) {
        Host().FinaliseProgressBar(0, 0);
        ShowErrorBox(failureText);
    }
    // The copy is kept until now because its DataType is still needed after a successful write.
    FreeTmpGrid();
    if (result)
        Host().FinaliseProgressBar(49, 100);
    return result;
}

// Builds the question to ask before closing; an empty text means nothing has changed. It also sets
// the globals BlankDataModified and BlankDisplayModified, although it is const. The "%s" stays in
// the text, and FormCloseQuery puts the file name in its place.
QString TQELData::SaveQuestionText() const
{
    BlankDataModified = false;
    BlankDisplayModified = false;
    if (BlankSpecimens.LoBMetric > 1 || BlankSpecimensSaved.LoBMetric > 1) {
        BlankDataModified = LoBLoDDiffers(BlankSpecimensSaved, BlankSpecimens);
        BlankDisplayModified = LoBLoDLayoutDiffers(BlankSpecimensSaved, BlankSpecimens);
    }
    // A changed manual text counts as changed blank data, also when the metric test above was not
    // met.
    if (!BlankDataModified)
        BlankDataModified = LoBManualTextSaved != LoBManualText;
    QString text;
    if (FGrid) {
        if (FGrid->DataModified() && FGrid->PropsModified())
            text = QStringLiteral("Data and properties of file \"%s\" have been modified");
        else if (FGrid->DataModified())
            text = QStringLiteral("Data in file \"%s\" have been modified");
        else if (FGrid->PropsModified())
            text = QStringLiteral("Properties of file \"%s\" have been modified");
    }
    // Changed blank data take precedence over changed display properties, so at most one of the
    // two is mentioned. With changed grid data as well, the parts join into "Data in file ... have
    // been modified and Blank specimen data have been imported or modified. Save changes?".
    if (BlankDataModified) {
        if (!text.isEmpty())
            text += QStringLiteral(" and Blank specimen data have been")
                + QStringLiteral(" imported or modified.  Save changes?");
        else
            text = QStringLiteral("Blank specimen data have been imported or modified.  Save changes?");
    } else if (BlankDisplayModified) {
        if (!text.isEmpty())
            text += QStringLiteral(" and Blank specimen display properties")
                + QStringLiteral(" have also been modified.  Save changes?");
        else
            text = QStringLiteral("Blank specimen display properties have been modified.  Save changes?");
    } else if (!text.isEmpty()) {
        text += QStringLiteral(".  Save changes?");
    }
    return text;
}

// Finishes the cell edit, asks about unsaved changes, saves if wanted and then prepares the host
// for the close. The result is true when the window may go, and DataCloseAccepted holds the same
// answer for code elsewhere. The edit must be finished first, or its change would be missing from
// the question.
bool TQELData::FormCloseQuery()
{
    qel::DataWindowHost& host = Host();
    host.SetMainEnabled(false);
    host.SetNoModalDialog(false);
    bool canClose = true;
    // A cell entry that cannot be finished is a refusal: the window stays with its data.
    DataCloseAccepted = false;
    try {
        CleanUpEdit();
    } catch (const std::exception& e) {
        host.SetMainEnabled(true);
        host.SetNoModalDialog(false);
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral("The data window was not closed: the cell being edited could not be stored (%1).")
                .arg(QString::fromLocal8Bit(e.what())),
            QMessageBox::Ok, host.MainWidget(), host.BeepOnError());
        if (FView)
            FView->setFocus();
        host.FocusPosOn();
        return false;
    }
    DataCloseAccepted = true;
    QString text = SaveQuestionText();
    if (!text.isEmpty()) {
        QApplication::processEvents();
        host.SetMainEnabled(true);
        text.replace(QStringLiteral("%s"), FGrid ? qel::FileNameOnly(FGrid->FileName) : QString());
        const QMessageBox::StandardButton answer = qel::ShowMessage(qel::MessageIcon::Confirmation, text,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, host.MainWidget(),
            host.BeepOnWarning());
        update();
        // A box dismissed without a button counts as Cancel, so unsaved data are not lost that
        // way.
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) {
            canClose = false;
        } else if (answer == QMessageBox::Yes) {
            // The flag is cleared before the save command and read after it. A save that fails or
            // is cancelled, and so does not set it, keeps the window open.
            DataCloseAccepted = false;
            host.SaveCommand();
            host.SetNoModalDialog(false);
            canClose = DataCloseAccepted;
        }
    }
    DataCloseAccepted = canClose;
    // The host lets go of the undo data and the displays only once the close is certain; after a
    // refusal they are still needed.
    if (canClose) {
        host.SetMainEnabled(false);
        host.UpdateDataTypeBitmap(QString());
        host.FreeUndoSlot(-1);
        host.FocusPosOff();
        host.UpdateOnDataClose();
    }
    QApplication::processEvents();
    host.SetMainEnabled(true);
    host.SetNoModalDialog(false);
    // Permission for low means belongs to the document being closed. When the window stays, the
    // focus and the position display are restored instead.
    if (canClose) {
        LowMeanAllowed = false;
    } else {
        if (FView)
            FView->setFocus();
        host.FocusPosOn();
    }
    return canClose;
}

// Asks FormCloseQuery under a command guard and accepts the event only if the query ran through
// and agreed. DocWindowClosing is set during the query and taken back on a refusal.
void TQELData::closeEvent(QCloseEvent* event)
{
    DocWindowClosing = true;
    bool canClose = false;
    // A close query that fails is a refusal: the window stays with its data.
    const bool asked = qel::GuardCommand(
        Host().MainWidget(), QStringLiteral("Close"), [&] { canClose = FormCloseQuery(); },
        [this] {
            DataCloseAccepted = false;
            Host().SetMainEnabled(true);
            Host().SetNoModalDialog(false);
            Host().FocusPosOn();
        });
    if (!asked || !canClose) {
        DocWindowClosing = false;
        event->ignore();
        return;
    }
    event->accept();
    // Deletion waits for the event loop, because the window is still handling its own close event.
    // The destructor then resets DocWindowClosing.
    deleteLater();
}

void TQELData::GridNotice()
{
    if (Host().BeepOnInformation())
        qel::Beep();
}

// A divisor of 0 asks for a plain step of the progress bar; other values are passed to
// CheckProgressBar, and 0 never is.
void TQELData::GridProgress(int stepDivisor)
{
    if (stepDivisor != 0)
        Host().CheckProgressBar(stepDivisor);
    else
        Host().UpdateProgressBar();
}

void TQELData::GridFreeSnapshot(int slot)
{
    Host().FreeUndoSlot(slot);
}

void TQELData::GridUndoCount(int count)
{
    if (!FGrid)
        return;
    // The undo buttons follow again at the next count; a failure here changes no data.
    const QString command = QStringLiteral("Show the Undo State");
    qel::GuardRepeatedUpdate(this, command, command, [this, count] {
        qel::FailurePoint("undo state");
        Host().SetUndoEnabled(count > 0);
    });
}

// The variance function parameters go back to their initial values, but Subdivision is carried
// across the reset. The menu entries that need an estimate are then disabled.
void TQELData::GridEstimateCleared()
{
    const bool subdivision = CurrentVF.Subdivision;
    InitVarFunParams(CurrentVF);
    CurrentVF.Subdivision = subdivision;
    Host().DisableEstimateCommands();
    for (const char* name :
        { "GridPM_EstSum", "GridPM_Export", "GridPM_QP", "GridPM_LoBLoD", "GridPM_Stabilise" })
        if (QAction* a = PopupItem(QString::fromLatin1(name)))
            a->setEnabled(false);
}

void TQELData::GridPaintStart()
{
    Host().CheckSystemSettings();
}

void TQELData::GridPaintDone()
{
    Host().FocusCellPos();
}

// Answers 1 when reading should stop. The three flags are cleared on entry, so they describe the
// latest query alone. Queries 1 to 3 ask about one reading and mark that one; query 4 stops if any
// of the three should stop and marks them all. Other values give 0.
int TQELData::GridReadQuery(int query)
{
    qel::DataWindowHost& host = Host();
    for (int i = 1; i <= 3; ++i)
        host.SetDataReadStopped(i, false);
    if (query >= 1 && query <= 3) {
        if (host.DataReadStop(query)) {
            host.SetDataReadStopped(query, true);
            return 1;
        }
        return 0;
    }
    if (query == 4 && (host.DataReadStop(1) || host.DataReadStop(2) || host.DataReadStop(3))) {
        for (int i = 1; i <= 3; ++i)
            host.SetDataReadStopped(i, true);
        return 1;
    }
    return 0;
}

void TQELData::GridRegDataChanged()
{
    RegDetailSettings.RegFlag[1] = false;
    BADisplaySettings.BAFlag[3] = false;
    InitBlandAltman(BlandAltmanState);
}

void TQELData::GridDataChanged()
{
    QPCVMax = -1;
}

// Unlike the error and warning boxes, this one leaves the main window's enabled state as it is.
void TQELData::ShowEntryBox(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Information, text, QMessageBox::Ok, Host().MainWidget());
}
