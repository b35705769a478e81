/*
 * Brackets the commands that work on the open data document and replaces that document with a
 * newly built one. BeginCommand disables the main window and presses the command's button;
 * EndCommand reverses this through CommonEnding, so every path after a begin needs an end. The
 * functions share program-wide state, chiefly QELData, ImportGrid and NoModalDialog. For a
 * replacement, NewImportGridLike supplies an empty grid with the open grid's rules, the command
 * fills it, and ReplaceOpenDocument copies it over the open document and frees it.
 */
#include "shell/QELMainFormCommandFrame.h"

#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELVDataDesignForm.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "platform/ProgramFolder.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "editing/UndoSnapshots.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QToolButton>

namespace qel::command {

namespace {

// The program-wide quick-plot variables that a new file takes from a fresh document.
void TakeQuickPlotDefaults(const TQELDataGrid& fresh)
{
// The field lists expand to one assignment per field, from the fresh grid to the global of the
// same name. A field added to a list is thus copied without a change here.
#define QEL_TAKE_QP(type, name) name = fresh.name;
    QEL_QUICKPLOT_PLAIN_FIELDS(QEL_TAKE_QP)
    QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_TAKE_QP)
#undef QEL_TAKE_QP
}

void CopyNewFile(TQELMain* m, TQELDataGrid& g, const TQELDataGrid& fresh, bool withIndex)
{
    // One dimension is cut to 3 before the other is changed, then set to its final size. For an
    // upright grid going to 50 columns by 10 rows, the columns change while only 3 rows exist.
    if (g.Transposed()) {
        g.SetColCount(3);
        g.SetRowCount(fresh.RowCount());
        g.SetColCount(fresh.ColCount());
    } else {
        g.SetRowCount(3);
        g.SetColCount(fresh.ColCount());
        g.SetRowCount(fresh.RowCount());
    }
    const int first = withIndex ? 0 : 1;
    // A twentieth of the cell count, plus one so that it is never zero: 10 by 40 cells give 21,
    // and 3 by 4 give 1.
    const int incr = fresh.ColCount() * fresh.RowCount() / 20 + 1;
    for (int c = first; c < fresh.ColCount(); ++c) {
        for (int r = first; r < fresh.RowCount(); ++r) {
            g.SetCells(c, r, fresh.Cells(c, r));
            m->CheckProgressBar(incr);
        }
    }
}

void DisableUndoCommands(TQELMain* m)
{
    for (const char* name : { "SSUndoSB", "SSUndoListSB", "SSRedoSB", "SSRedoListSB" })
        if (QToolButton* b = m->SpeedButton(QString::fromLatin1(name)))
            b->setEnabled(false);
    for (const char* name : { "DataEdit_Undo", "DataEdit_Redo" })
        if (QAction* a = m->MenuItem(QString::fromLatin1(name)))
            a->setEnabled(false);
}

} // namespace

TQELDataGrid* OpenGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

QMessageBox::StandardButton Message(
    TQELMain* m, MessageIcon icon, const QString& text, QMessageBox::StandardButtons buttons, bool beep)
{
    // The earlier state is put back rather than simply enabled, so a command that had disabled the
    // window finds it still disabled after the message.
    const bool enabled = m->isEnabled();
    m->setEnabled(true);
    const auto answer = qel::ShowMessage(icon, text, buttons, m, beep);
    m->setEnabled(enabled);
    return answer;
}

void Inform(TQELMain* m, const QString& text)
{
    Message(m, MessageIcon::Information, text, QMessageBox::Ok, BeepOnInformation);
}

void Fail(TQELMain* m, const QString& text)
{
    Message(m, MessageIcon::Error, text, QMessageBox::Ok, BeepOnError);
}

void SetDown(TQELMain* m, const char* name, bool down)
{
    if (QToolButton* b = m->SpeedButton(QString::fromLatin1(name))) {
        if (b->isCheckable())
            b->setChecked(down);
        b->setDown(down);
    }
}

void DefaultCursor()
{
    // Qt keeps override cursors on a stack, so one restore may uncover another; the loop empties
    // it. BusyCursor adds a cursor only when the stack is empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void BusyCursor()
{
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void FocusGrid()
{
    if (QELData && QELData->GridView())
        QELData->GridView()->setFocus();
}

void PrepareSortedListing(TQELMain* m, TQELViewData& listing)
{
    // The designer hook is static and installed once. It reads the beep options and the folder at
    // each call, so it stays current.
    if (!TQELViewData::OpenDesigner)
        TQELViewData::OpenDesigner = [](TQELViewData* l, qel::DVDesignScheme& d) {
            return qel::RunVDataDesign(l, d, { BeepOnError, BeepOnInformation, ProgramFolder });
        };
    // The listing is the connection's context object, so Qt drops the connection when the listing
    // is destroyed and the captured reference cannot outlive it.
    QObject::connect(m, &TQELMain::decimalSeparatorChanged, &listing, [&listing](QChar old, QChar now) {
        listing.UpdateDecimal(old, now);
        if (QELVDataDesign)
            QELVDataDesign->UpdateDecimal(old, now);
    });
}

void CommonEnding(TQELMain* m, const char* button)
{
    // Events are processed while the window is still disabled, so clicks made during the command
    // are discarded instead of starting something new.
    QApplication::processEvents();
    m->setEnabled(true);
    FocusGrid();
    SetDown(m, button, false);
    DefaultCursor();
    m->FocusPosOn();
}

void BeginCommand(TQELMain* m, const char* button, bool busy)
{
    NoModalDialog = false;
    if (busy)
        BusyCursor();
    m->setEnabled(false);
    SetDown(m, button, true);
    if (QELData)
        QELData->CleanUpEdit();
    m->FocusPosOff();
}

void EndCommand(TQELMain* m, const char* button)
{
    CommonEnding(m, button);
    NoModalDialog = true;
}

// When the type is missing, the user is told, the configuration is run and the grid is fetched and
// tested again. On success after that, NoModalDialog is left false for the command to go on; on
// refusal it is set true and the button released, so the caller can just return.
bool DataTypeAssigned(TQELMain* m, const char* button, const QString& text)
{
    TQELDataGrid* g = OpenGrid();
    if (g && !g->DataType.isEmpty())
        return true;
    Inform(m, text);
    m->SSDataConfigSBClick();
    NoModalDialog = false;
    g = OpenGrid();
    if (g && !g->DataType.isEmpty())
        return true;
    SetDown(m, button, false);
    NoModalDialog = true;
    return false;
}

TQELDataGrid& NewImportGridLike(const TQELDataGrid& g)
{
    // The previous ImportGrid is freed first, so g must not be that grid.
    TQELData::FreeRotateGrid();
    ImportGrid = new TQELDataGrid();
    TQELDataGrid& fresh = *ImportGrid;
    fresh.GridType = g.GridType;
    fresh.SetTransposed(g.Transposed());
    fresh.AllowedEntry = g.AllowedEntry;
    fresh.SetMaxActiveCells(g.MaxActiveCells());
    fresh.MaxCharacter = g.MaxCharacter;
    fresh.MaxNumeric = g.MaxNumeric;
    fresh.SetDecimalPlaces(g.DecimalPlaces());
    fresh.SetMinActiveCols(g.MinActiveCols());
    fresh.SetMinActiveRows(g.MinActiveRows());
    return fresh;
}

// Needs an open document, since the result of OpenGrid is dereferenced at once. When Fresh is the
// ImportGrid document, the caller must not use it after this returns, whatever the result.
bool ReplaceOpenDocument(
    TQELMain* m, CommandBar& bar, const TQELDataGrid& Fresh, const DocumentReplacement& how)
{
    TQELDataGrid& doc = *OpenGrid();
    if (QELData->GridView())
        QELData->GridView()->hide();
    QELData->HeaderPanel()->hide();
    doc.FileName.clear();
    QELData->UpdateCaption();
    m->UpdateDataTypeBitmap(QString());
    m->UpdateOnDataClose();
    m->FocusPosOff();
    QApplication::processEvents();
    bar.Show(QStringLiteral("Creating new file"), 100);
    bool copied = false;
    // Covers BeforeCopy and the cell copy. AfterCopy runs later, outside this block, so an
    // exception from it goes on to the caller.
    try {
        if (how.BeforeCopy)
            how.BeforeCopy(doc);
        CopyNewFile(m, doc, Fresh, how.WithIndexCells);
        copied = true;
    } catch (const std::exception&) {
        // reported below; the half-copied document is closed
    }
    if (!copied) {
        TQELData::FreeRotateGrid();
        // The modified flags are cleared before the close so that the half-copied cells do not
        // count as unsaved work.
        doc.SetDataModified(false);
        doc.SetPropsModified(false);
        bar.Finish();
        m->CloseDataWindow();
        QApplication::processEvents();
        m->setEnabled(true);
        SetDown(m, how.Button, false);
        DefaultCursor();
        Fail(m, how.FailureText);
        return false;
    }

    doc.FileName = how.FileName;
    doc.OldFileName.clear();
    doc.SetDataModified(true);
    doc.SetPropsModified(true);
    // The clock is read once and reused, so the three dates of the new file are identical.
    doc.CreationDate = qel::DateTimeNow();
    doc.LastModDate = doc.CreationDate;
    doc.LastDataModDate = doc.CreationDate;
    doc.FocusCell(1, 1, true);
    TakeQuickPlotDefaults(Fresh);
    // The old undo and redo entries belong to the replaced contents, so they are dropped and their
    // commands disabled.
    doc.UndoStrings.clear();
    doc.RedoStrings.clear();
    FreeMS(-1);
    DisableUndoCommands(m);
    if (how.AfterCopy)
        how.AfterCopy(doc);
    // Repainting is held back while the panel, grid, caption and toolbar change, so the window is
    // redrawn once in its final state.
    m->setUpdatesEnabled(false);
    QELData->HeaderPanel()->show();
    if (QELData->GridView()) {
        QELData->GridView()->show();
        QELData->GridView()->setFocus();
    }
    QELData->UpdateCaption();
    m->UpdateDataTypeBitmap(doc.DataType);
    m->UpdateOnDataOpen();
    m->setUpdatesEnabled(true);
    bar.Finish();
    TQELData::FreeRotateGrid();
    return true;
}

} // namespace qel::command
