// The spreadsheet edit commands of the main window: Undo and Redo with their lists, the Edit
// menu captions, transposition, one-cell insertion and deletion, decimals, zoom, column widths,
// the Enter direction and the editing switch.
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "editing/EditingHost.h"
#include "editing/GridEditMode.h"
#include "editing/GridSearch.h"
#include "editing/UndoEngine.h"
#include "editing/gui/DataWindowEditing.h"
#include "editing/gui/QELConfigDataForm.h"
#include "editing/gui/QELDataGridDesignForm.h"
#include "editing/gui/QELSSUndoRedoForm.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/SmallRoutines.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "platform/ProgramFolder.h"
#include "shell/MainGlobals.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

#include <exception>
#include <memory>
#include <new>

namespace {

// Carries out the spreadsheet edit and display commands by joining the main window's buttons and
// menu items to the editing functions in qel. Most handlers disable the window, pass a
// MainEditingHost to one of those functions, then enable the window and refresh the controls from
// the grid. The host is how the editing code reaches the grid, its view, the progress bar and the
// messages without knowing the main window. OpenGrid and OpenView give null when no data window is
// open, so callers test them, and ask again after a command that can replace the grid.
TQELDataGrid* OpenGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

TQELDataGridView* OpenView()
{
    return QELData ? QELData->GridView() : nullptr;
}

void NormalCursor()
{
    // Qt stacks override cursors and each restore removes just one, so after two nested wait
    // cursors a single call would leave the hourglass showing.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void FocusGrid()
{
    if (TQELDataGridView* v = OpenView())
        v->setFocus();
}

// The main window and the data window as the editing operations see them.
class MainEditingHost : public qel::EditingHost {
public:
    // The button name is kept as a pointer and not copied, so it must outlive the host; string
    // literals do.
    explicit MainEditingHost(TQELMain* main, const char* button = nullptr)
        : m(main)
        , FButton(button)
    {
    }

    TQELDataGrid* Grid() override { return OpenGrid(); }
    void ReplaceGrid(std::unique_ptr<TQELDataGrid> grid) override
    {
        // The host receives ownership. Without a data window the new grid is simply destroyed when
        // this call ends.
        if (QELData)
            QELData->ReplaceQELDataGrid(std::move(grid));
    }
    void CleanUpEdit() override
    {
        if (QELData)
            QELData->CleanUpEdit();
    }
    void MoveTopLeft(int ALeft, int ATop) override
    {
        // An open view does the move itself. Without one, the base class version is used, and the
        // same choice is made for focusing a cell and for moving columns and rows.
        if (TQELDataGridView* v = OpenView())
            v->MoveTopLeft(ALeft, ATop);
        else
            EditingHost::MoveTopLeft(ALeft, ATop);
    }
    void FocusCell(int ACol, int ARow, bool MoveAnchor) override
    {
        if (TQELDataGridView* v = OpenView())
            v->FocusCell(ACol, ARow, MoveAnchor);
        else
            EditingHost::FocusCell(ACol, ARow, MoveAnchor);
    }
    void MoveColumn(int FromIndex, int ToIndex) override
    {
        if (TQELDataGridView* v = OpenView())
            v->MoveColumn(FromIndex, ToIndex);
        else
            EditingHost::MoveColumn(FromIndex, ToIndex);
    }
    void MoveRow(int FromIndex, int ToIndex) override
    {
        if (TQELDataGridView* v = OpenView())
            v->MoveRow(FromIndex, ToIndex);
        else
            EditingHost::MoveRow(FromIndex, ToIndex);
    }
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
    void UpdateHourGlass() override { m->UpdateHourGlass(); }
    void BusyCursor() override
    {
        // Sets the wait cursor only if no override is in force, so repeated calls do not pile up.
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Shows the status tip of the command's button again. A host made without a button name leaves
    // the status text alone.
    void AppOnHint() override
    {
        if (QToolButton* b = FButton ? m->SpeedButton(QString::fromLatin1(FButton)) : nullptr)
            m->SetStatusText(b->statusTip());
    }
    void RestoreCursor() override { NormalCursor(); }
    // The leading :: is needed here because the class has member functions with the same names as
    // the global beep settings.
    void ShowError(const QString& text) override { m->ShowError(text, ::BeepOnError); }
    void ShowInformation(const QString& text) override { m->ShowInformation(text, ::BeepOnInformation); }
    void Beep() override { qel::Beep(); }
    void SetUndoControls(bool undo, bool redo) override { m->SetUndoRedoControls(undo, redo); }
    void CommandStart(const char* buttonName) override
    {
        // Remembered so that AppOnHint can later find the tip of the command that is running.
        FButton = buttonName;
        m->setEnabled(false);
        if (QToolButton* b = m->SpeedButton(QString::fromLatin1(buttonName)))
            b->setDown(true);
    }
    void CommandEnd(const char* buttonName) override
    {
        // Input that arrived during the command is delivered while the window is still disabled,
        // and so is lost instead of starting a second command.
        QApplication::processEvents();
        m->setEnabled(true);
        FocusGrid();
        if (QToolButton* b = m->SpeedButton(QString::fromLatin1(buttonName)))
            b->setDown(false);
        // Read after the command, which may have replaced the grid or turned it round.
        if (TQELDataGrid* g = OpenGrid())
            m->UpdateTransposeState(g->GridType == gtSD || g->GridType == gtSetNames, g->Transposed());
        NormalCursor();
    }
    void FocusPosOff() override { m->FocusPosOff(); }
    void FocusPosOn() override { m->FocusPosOn(); }
    QWidget* DataWindow() override { return QELData; }
    void SetMainEnabled(bool on) override { m->setEnabled(on); }
    void RepaintDataWindow() override
    {
        if (QELData)
            QELData->update();
    }
    bool BeepOnError() const override { return ::BeepOnError; }
    bool BeepOnWarning() const override { return ::BeepOnWarning; }
    bool BeepOnInformation() const override { return ::BeepOnInformation; }
    void UpdateDataTypeBitmap(const QString& dataType) override { m->UpdateDataTypeBitmap(dataType); }
    void UpdateHeader() override
    {
        if (QELData)
            QELData->UpdateHeader();
    }
    // Either condition alone is enough to lock moves of sets.
    bool SetMovesLocked() const override { return BlankSpecimens.LoBMetric == 1 || LowMeanAllowed; }

private:
    TQELMain* m;
    const char* FButton;
};

// The data-type preview pop-up of the editing dialogs.
class DataTypePreviewWindow : public qel::LabelPreviewWindow {
public:
    // The widget is created with the given owner and is not deleted here, so destroying this
    // wrapper does not destroy the preview.
    explicit DataTypePreviewWindow(QWidget* owner)
        : w(new TQELDataTypePreview(owner))
    {
    }
    int Tag() const override { return w->Tag; }
    void SetTag(int tag) override { w->Tag = tag; }
    void ShowPreview(const QImage& picture, const QWidget* under) override { w->ShowPreview(picture, under); }
    void Hide() override { w->hide(); }

private:
    TQELDataTypePreview* w;
};

void SetDown(TQELMain* m, const char* name, bool down)
{
    if (QToolButton* b = m->SpeedButton(QString::fromLatin1(name)))
        b->setDown(down);
}

void Enable(TQELMain* m, std::initializer_list<const char*> names, bool on)
{
    // Each name is tried as a button and as a menu item, so one list can mix both kinds: SSUndoSB
    // finds a button, DataEdit_Undo a menu item. A name that finds neither is passed over.
    for (const char* name : names) {
        if (QToolButton* b = m->SpeedButton(QString::fromLatin1(name)))
            b->setEnabled(on);
        if (QAction* a = m->MenuItem(QString::fromLatin1(name)))
            a->setEnabled(on);
    }
}

} // namespace

void TQELMain::SetUndoRedoControls(bool undo, bool redo)
{
    Enable(this, { "SSUndoSB", "SSUndoListSB", "DataEdit_Undo" }, undo);
    Enable(this, { "SSRedoSB", "SSRedoListSB", "DataEdit_Redo" }, redo);
}

void TQELMain::UndoRedoError()
{
    MainEditingHost host(this);
    qel::UndoRedoError(host);
}

void TQELMain::SSUndoSBClick()
{
    MainEditingHost host(this, "SSUndoSB");
    qel::UndoCommand(host);
}

void TQELMain::SSRedoSBClick()
{
    MainEditingHost host(this, "SSRedoSB");
    qel::RedoCommand(host);
}

// Index 1 shows the undo list and any other value the redo list; the two callers pass 1 and 2. The
// list function gets the same choice as 0 or 1.
void TQELMain::MakeUndoRedoLists(int Index)
{
    const TQELDataGrid* g = OpenGrid();
    if (!g)
        return;
    qel::MakeUndoRedoList(this, SpeedButton(Index == 1 ? "SSUndoListSB" : "SSRedoListSB"),
        Index == 1 ? g->UndoStrings : g->RedoStrings, g->Transposed(), g->GridType == gtReg,
        Index == 1 ? 0 : 1);
}

void TQELMain::SSUndoListSBClick()
{
    MakeUndoRedoLists(1);
}

void TQELMain::SSRedoListSBClick()
{
    MakeUndoRedoLists(2);
}

void TQELMain::QELDataEditMenuClick()
{
    const TQELDataGrid* g = OpenGrid();
    // Describes the first entry of a list. It uses g without a test, so it may be called only when
    // a grid is open; the conditions below check that first.
    const auto caption = [g](const QStringList& list, int kind) {
        int transpositions = 0;
        return list.isEmpty()
            ? QString()
            : UndoActionCaption(list.at(0), g->Transposed(), g->GridType == gtReg, kind, transpositions);
    };
    QAction* undo = MenuItem("DataEdit_Undo");
    QAction* redo = MenuItem("DataEdit_Redo");
    // The caption is rebuilt whenever the menu opens, because the entry at the head of the list
    // changes with each edit. A disabled item goes back to the bare word, so no old description
    // stays behind.
    undo->setText(g && undo->isEnabled() ? QStringLiteral("&Undo:  ") + caption(g->UndoStrings, 0)
                                         : QStringLiteral("&Undo"));
    redo->setText(g && redo->isEnabled() ? QStringLiteral("&Redo:  ") + caption(g->RedoStrings, 1)
                                         : QStringLiteral("&Redo"));
}

void TQELMain::EndTransposeCommand()
{
    // Pending input is used up before the window is enabled, and the focus goes back to the grid
    // before the cell display is switched on again.
    QApplication::processEvents();
    setEnabled(true);
    FocusGrid();
    SetDown(this, "SSDataTransposeSB", false);
    NormalCursor();
    FocusPosOn();
}

void TQELMain::SSDataTransposeSBClick()
{
    if (!OpenGrid())
        return;
    NoModalDialog = false;
    setEnabled(false);
    SetDown(this, "SSDataTransposeSB", true);
    MainEditingHost host(this, "SSDataTransposeSB");
    qel::TransposeCommand(host);
    EndTransposeCommand();
    // Asks for the grid again, since the host lets a command put a new one in its place. The undo
    // and redo buttons then follow the lists of the grid now open.
    if (const TQELDataGrid* g = OpenGrid()) {
        UpdateTransposeState(g->GridType == gtSD || g->GridType == gtSetNames, g->Transposed());
        SetUndoRedoControls(!g->UndoStrings.isEmpty(), !g->RedoStrings.isEmpty());
    }
    NoModalDialog = true;
}

namespace {

// The one-cell commands' frame and their answers when nothing can be done.
void OneCellCommand(TQELMain* m, const char* button, bool insert)
{
    TQELDataGrid* g = OpenGrid();
    if (!g)
        return;
    m->setEnabled(false);
    SetDown(m, button, true);
    MainEditingHost host(m, button);
    // The result is kept until the window is usable again, so that a beep or message comes after
    // the command's frame has been taken down.
    const qel::CellCommandResult result = insert ? qel::InsertOneCell(host) : qel::DeleteOneCell(host);
    QApplication::processEvents();
    m->setEnabled(true);
    FocusGrid();
    SetDown(m, button, false);
    NormalCursor();
    m->FocusPosOn();
    if (result == qel::CellCommandResult::NothingThere) {
        qel::Beep();
    } else if (result == qel::CellCommandResult::LastRow) {
        // The product is taken in 64 bits: 50,000 columns by 50,000 rows is 2,500,000,000 cells,
        // more than a 32-bit int can hold. The result only chooses between the two insertion
        // texts; a deletion has a single text.
        const bool fullSize = qint64(g->ColCount() - g->FixedCols()) * (g->RowCount() - g->FixedRows())
            == g->MaxActiveCells();
        m->ShowInformation(
            insert ? (fullSize ? qel::InsertFullSizeText : qel::InsertNoRoomText) : qel::DeleteLastRowText,
            BeepOnInformation);
    }
}

} // namespace

void TQELMain::SSInsertCellSBClick()
{
    OneCellCommand(this, "SSInsertCellSB", true);
}

void TQELMain::SSDeleteCellSBClick()
{
    OneCellCommand(this, "SSDeleteCellSB", false);
}

namespace {

void StepDecimals(TQELMain* m, int step)
{
    TQELDataGrid* g = OpenGrid();
    if (!g)
        return;
    g->DrawFixed = 1;
    g->SetDecimalPlaces(g->DecimalPlaces() + step);
    // The value is read back from the grid, so the buttons follow what the grid accepted and not
    // what was asked for.
    m->UpdateDecimalsSB(g->DecimalPlaces(), TQELDataGrid::MinDecimalPlaces, TQELDataGrid::MaxDecimalPlaces);
    g->SetPropsModified(true);
    FocusGrid();
}

void Zoom(TQELMain* m, const char* button, int step)
{
    TQELDataGrid* g = OpenGrid();
    if (!g)
        return;
    // More than 200 columns counts as wide, so 200 takes the plain way and 201 the slower one,
    // with an hourglass and drawing held back.
    const bool wide = g->ColCount() > 200;
    if (wide)
        m->UpdateHourGlass();
    else
        m->setEnabled(false);
    SetDown(m, button, true);
    if (wide) {
        // The window draws nothing until the font change is complete.
        m->setUpdatesEnabled(false);
        // Drawing comes back on when this block ends, even if the font change throws; otherwise
        // the window would stay frozen on the screen.
        const struct Restore {
            TQELMain* w;
            ~Restore() { w->setUpdatesEnabled(true); }
        } restore { m };
        g->SetFontResize(step);
    } else {
        g->SetFontResize(step);
    }
    QApplication::processEvents();
    m->setEnabled(true);
    FocusGrid();
    SetDown(m, button, false);
    NormalCursor();
    // Qt gives -1 as the point size of a font that was set in pixels; 10 then stands in for it.
    const int size = g->Font().pointSize() > 0 ? g->Font().pointSize() : 10;
    m->UpdateSizeSB(size, TQELDataGrid::MinFontSize, TQELDataGrid::MaxFontSize);
}

void StepWidths(TQELMain* m, int step)
{
    TQELDataGrid* g = OpenGrid();
    if (!g)
        return;
    // The column button that is showing decides the mode: with the global one, the default width
    // changes, otherwise the grid's SetGridColWidths gets the step. isHidden looks at the button's
    // own setting, so it also answers correctly while the window itself is not on screen.
    if (!m->SpeedButton("SSDataGlobalColsSB")->isHidden()) {
        g->SetDefaultGridColWidth(g->DefaultGridColWidth() + step);
        g->SetPropsModified(true);
    } else {
        g->SetGridColWidths(step);
    }
    m->UpdateWidthsSB(g->DefaultGridColWidth(), g->MinGridColWidth, g->MaxGridColWidth);
    FocusGrid();
}

} // namespace

void TQELMain::SSDataIncDecSBClick()
{
    StepDecimals(this, 1);
}

void TQELMain::SSDataDecDecSBClick()
{
    StepDecimals(this, -1);
}

void TQELMain::SSDataIncSizeSBClick()
{
    Zoom(this, "SSDataIncSizeSB", 2);
}

void TQELMain::SSDataDecSizeSBClick()
{
    Zoom(this, "SSDataDecSizeSB", -2);
}

void TQELMain::SSDataGlobalColsSBClick()
{
    QToolButton* global = SpeedButton("SSDataGlobalColsSB");
    QToolButton* single = SpeedButton("SSDataSnglColsSB");
    // Exactly one of the two buttons is left showing. If the global one shows, toSingle is true,
    // so it is hidden and the single one appears; the next click turns this round.
    const bool toSingle = !global->isHidden();
    global->setVisible(!toSingle);
    single->setVisible(toSingle);
    if (const TQELDataGrid* g = OpenGrid())
        UpdateWidthsSB(g->DefaultGridColWidth(), g->MinGridColWidth, g->MaxGridColWidth);
}

void TQELMain::SSDataIncColsSBClick()
{
    StepWidths(this, 1);
}

void TQELMain::SSDataDecColsSBClick()
{
    StepWidths(this, -1);
}

namespace {

// The Enter direction pair: the chosen direction toggles, the other is released.
void EnterDirection(TQELMain* m, bool down)
{
    TQELDataGrid* g = OpenGrid();
    QAction* item = m->MenuItem(down ? "DataEdit_EnterD" : "DataEdit_EnterR");
    QAction* other = m->MenuItem(down ? "DataEdit_EnterR" : "DataEdit_EnterD");
    // Checkable items and buttons have turned over already; the grid keeps the direction in force.
    const bool wasOn = g ? (down ? g->EnterMoveDown() : g->EnterMoveRight()) : !item->isChecked();
    const bool on = !wasOn;
    item->setChecked(on);
    // Only switching a direction on releases the other, so switching the active one off leaves
    // neither checked. With Down in force, a click on Right gives Right checked and Down cleared.
    if (on)
        other->setChecked(false);
    m->SpeedButton(down ? "SSDataDownSB" : "SSDataRightSB")->setChecked(on);
    if (on)
        m->SpeedButton(down ? "SSDataRightSB" : "SSDataDownSB")->setChecked(false);
    if (g) {
        if (down)
            g->SetEnterMoveDown(on);
        else
            g->SetEnterMoveRight(on);
    }
}

} // namespace

void TQELMain::SSDataDownSBClick()
{
    EnterDirection(this, true);
}

void TQELMain::SSDataRightSBClick()
{
    EnterDirection(this, false);
}

void TQELMain::SSDataEditSBClick()
{
    TQELDataGrid* g = OpenGrid();
    // Decided from EditingMode before anything changes, since the buttons and menu items may
    // already have been turned over by the click.
    const bool switchOff = EditingMode;
    if (switchOff) {
        // A cell edit still open is ended while editing is allowed, before the controls and the
        // grid are switched off.
        if (QELData)
            QELData->CleanUpEdit();
        MenuItem("DataEdit_Editing")->setChecked(false);
        Enable(this,
            { "DataEdit_Config", "DataEdit_Undo", "DataEdit_Redo", "DataEdit_Transpose", "DataEdit_Insert",
                "DataEdit_Delete", "DataEdit_Sets", "DataEdit_Repl" },
            false);
        SpeedButton("SSDataEditSB")->setChecked(false);
        EditingMode = false;
        Enable(this,
            { "SSDataConfigSB", "SSUndoSB", "SSUndoListSB", "SSRedoSB", "SSRedoListSB", "SSInsertCellSB",
                "SSDeleteCellSB", "SSDataTransposeSB" },
            false);
        if (g)
            qel::QELGridEdit(*g, false);
    } else {
        MenuItem("DataEdit_Editing")->setChecked(true);
        // Undo and redo come back only if the grid has something to undo or redo; without a grid
        // both stay disabled.
        const bool undo = g && !g->UndoStrings.isEmpty();
        const bool redo = g && !g->RedoStrings.isEmpty();
        Enable(this,
            { "DataEdit_Config", "DataEdit_Transpose", "DataEdit_Sets", "SSDataConfigSB",
                "SSDataTransposeSB" },
            true);
        SpeedButton("SSDataEditSB")->setChecked(true);
        EditingMode = true;
        SetUndoRedoControls(undo, redo);
        if (g) {
            UpdateTransposeState(g->GridType == gtSD || g->GridType == gtSetNames, g->Transposed());
            // Among the grid types, only gtData has its replicates command enabled here.
            if (g->GridType == gtData)
                MenuItem("DataEdit_Repl")->setEnabled(true);
            qel::QELGridEdit(*g, true);
        }
    }
    // The viewport is what a Qt scroll area draws its contents on, so that is the widget to
    // repaint after the switch.
    if (TQELDataGridView* v = OpenView())
        v->viewport()->update();
}

// ---- the data window's editing dialogs

namespace {

// The dialog frame of the Edit menu's commands: the main window disabled, a pending edit ended
// (not for the display dialogs), the focus-cell display off; afterwards all of it undone.
void DialogCommand(TQELMain* m, bool endEdit, const std::function<void(qel::EditingHost&)>& run)
{
    if (!OpenGrid())
        return;
    NoModalDialog = false;
    m->setEnabled(false);
    // Ended before the host is built, so the editing function finds the typed value already dealt
    // with. The display dialogs pass false and leave an open edit alone.
    if (endEdit && QELData)
        QELData->CleanUpEdit();
    m->FocusPosOff();
    MainEditingHost host(m);
    run(host);
    QApplication::processEvents();
    m->setEnabled(true);
    FocusGrid();
    NormalCursor();
    // All display controls are refreshed from the grid now open, whichever dialog ran, so a dialog
    // need not report what it changed.
    if (const TQELDataGrid* g = OpenGrid()) {
        m->UpdateDecimalsSB(
            g->DecimalPlaces(), TQELDataGrid::MinDecimalPlaces, TQELDataGrid::MaxDecimalPlaces);
        m->UpdateWidthsSB(g->DefaultGridColWidth(), g->MinGridColWidth, g->MaxGridColWidth);
        const int size = g->Font().pointSize() > 0 ? g->Font().pointSize() : 10;
        m->UpdateSizeSB(size, TQELDataGrid::MinFontSize, TQELDataGrid::MaxFontSize);
        m->UpdateTransposeState(g->GridType == gtSD || g->GridType == gtSetNames, g->Transposed());
    }
    m->FocusPosOn();
    NoModalDialog = true;
}

// The editing dialogs ask this factory for their preview, so it has to be in place before a dialog
// that shows one is opened.
void InstallPreviewFactory()
{
    qel::SetLabelPreviewFactory(
        [](QWidget* owner) { return std::make_unique<DataTypePreviewWindow>(owner); });
}

} // namespace

void TQELMain::DataEdit_InsertClick()
{
    // Insertion and deletion share one function; the letter passed tells it which of the two to
    // do.
    DialogCommand(
        this, true, [](qel::EditingHost& h) { qel::QELGridInsDelCellsExecute(h, QStringLiteral("I")); });
}

void TQELMain::DataEdit_DeleteClick()
{
    DialogCommand(
        this, true, [](qel::EditingHost& h) { qel::QELGridInsDelCellsExecute(h, QStringLiteral("D")); });
}

void TQELMain::DataEdit_SetsClick()
{
    DialogCommand(this, true, [](qel::EditingHost& h) { qel::QELGridSetsMoveExecute(h); });
}

void TQELMain::DataEdit_ReplClick()
{
    DialogCommand(this, true, [](qel::EditingHost& h) { qel::QELGridReplMoveExecute(h); });
}

void TQELMain::DataEdit_MoveClick()
{
    DialogCommand(this, true, [](qel::EditingHost& h) { qel::QELGridMoveToExecute(h); });
}

void TQELMain::DataDisplay_DecimalsClick()
{
    // Decimals, widths and size change only how the grid is shown, so these three leave a pending
    // edit open.
    DialogCommand(this, false, [](qel::EditingHost& h) { qel::QELGridDecimalsExecute(h); });
}

void TQELMain::DataDisplay_WidthsClick()
{
    DialogCommand(this, false, [](qel::EditingHost& h) { qel::QELGridWidthsExecute(h); });
}

void TQELMain::DataDisplay_SizeClick()
{
    DialogCommand(this, false, [](qel::EditingHost& h) { qel::QELGridSizeExecute(h); });
}

void TQELMain::SSDataConfigSBClick()
{
    if (!OpenGrid())
        return;
    InstallPreviewFactory();
    NoModalDialog = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    SetDown(this, "SSDataConfigSB", true);
    if (QELData)
        QELData->CleanUpEdit();
    MainEditingHost host(this, "SSDataConfigSB");
    // The dialog works from this copy of the settings and does not read the main window's globals
    // for them.
    qel::ConfigContext context;
    context.DataTypes = DataTypeList;
    context.ClockHours = ClockHours;
    context.DateStyle = DateStyle;
    context.BeepOnWarning = ::BeepOnWarning;
    context.BeepOnInformation = ::BeepOnInformation;
    bool ok = false;
    // Only a shortage of memory is the reconfiguration's own message; any other failure goes on
    // to the command's report once the window is given back.
    std::exception_ptr failure;
    try {
        ok = qel::QELConfigDataExecute(host, context);
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (...) {
        // Kept and not thrown here, because leaving now would skip the steps below and the window
        // would stay disabled under a wait cursor.
        failure = std::current_exception();
    }
    // Both kinds of failure come here, as ok is still false after an exception. The progress bar
    // is cleared and the status text goes back to the button's tip.
    if (!ok) {
        FinaliseProgressBar(0, 0);
        host.AppOnHint();
    }
    QApplication::processEvents();
    setEnabled(true);
    FocusGrid();
    SetDown(this, "SSDataConfigSB", false);
    NormalCursor();
    FocusPosOn();
    if (const TQELDataGrid* g = OpenGrid()) {
        UpdateTransposeState(g->GridType == gtSD || g->GridType == gtSetNames, g->Transposed());
        SetUndoRedoControls(!g->UndoStrings.isEmpty(), !g->RedoStrings.isEmpty());
    }
    // Thrown again only after the window is usable, and before the memory message, which would be
    // wrong for this kind of failure.
    if (failure)
        std::rethrow_exception(failure);
    if (!ok)
        ShowError(qel::ReconfigurationMemoryText, ::BeepOnError);
    NoModalDialog = true;
}

namespace {

// The designer's colour chooser: the full colour list, each colour clicked applied at once to the
// slot named by the heading.
bool FullColorChooser(QWidget* owner, const QString& heading, TColor current, const QPoint& topLeft,
    const std::function<void(TColor)>& apply)
{
    // Passes each colour on as it is clicked. The slot name is ignored because this client serves
    // only the slot the chooser was opened for.
    struct Client final : qel::ColorChooserClient {
        std::function<void(TColor)> apply;
        void ApplySlotColor(const QString&, TColor color) override { apply(color); }
    } client;
    client.apply = apply;
    const QString designer = QStringLiteral("TQELDataGridDesign");
    // Registers the address of a local object, so it has to be taken out again before this
    // function returns.
    qel::RegisterColorChooserClient(designer, &client);
    bool ok = false;
    {
        // The block closes the dialog before the client is unregistered, so the client stays
        // reachable for as long as the dialog exists.
        TQELFullColorDialog dialog(owner);
        dialog.setWindowTitle(heading);
        dialog.SelectInitialColor(current);
        qel::MoveWithinScreen(&dialog, topLeft);
        ok = dialog.exec() == QDialog::Accepted;
    }
    qel::RegisterColorChooserClient(designer, nullptr);
    return ok;
}

} // namespace

void TQELMain::SSDataDesignerSBClick()
{
    if (!OpenGrid())
        return;
    NoModalDialog = false;
    setEnabled(false);
    SetDown(this, "SSDataDesignerSB", true);
    if (QELData)
        QELData->CleanUpEdit();
    FocusPosOff();
    MainEditingHost host(this, "SSDataDesignerSB");
    qel::DesignerOptions options;
    options.BeepOnError = ::BeepOnError;
    options.BeepOnInformation = ::BeepOnInformation;
    options.ProgramFolder = ProgramFolder;
    // A chooser that is already set is kept; this one is only the default.
    if (!qel::g_designColorChooser)
        qel::SetDesignColorChooser(FullColorChooser);
    // Any exception is reported here and goes no further, so the steps that give the window back
    // run in every case.
    try {
        qel::Design(host, GridDesign, options);
    } catch (...) {
        // What the designer had not yet changed stays as it was; the window is restored below.
        qel::ReportCommandFailure(this, QStringLiteral("Spreadsheet Designer"));
    }
    QApplication::processEvents();
    setEnabled(true);
    update();
    FocusGrid();
    host.AppOnHint();
    SetDown(this, "SSDataDesignerSB", false);
    NormalCursor();
    // The designer can change the grid's font, so the size buttons are set again from the result.
    if (const TQELDataGrid* g = OpenGrid()) {
        const int size = g->Font().pointSize() > 0 ? g->Font().pointSize() : 10;
        UpdateSizeSB(size, TQELDataGrid::MinFontSize, TQELDataGrid::MaxFontSize);
    }
    FocusPosOn();
    NoModalDialog = true;
}

void TQELMain::GoMinMax(int Index)
{
    MainEditingHost host(this);
    // Index 1 names the command as the minimum search and any other value as the maximum; the same
    // number goes on to the search itself. The host is captured by reference and lives until this
    // function ends.
    qel::GuardCommand(this, Index == 1 ? QStringLiteral("Find Minimum") : QStringLiteral("Find Maximum"),
        [&host, Index] { qel::GoMinMax(host, Index); });
}
