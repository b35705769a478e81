/*
 * Runs the data window's dialog commands, from number display and focus moves to block moves, cell
 * insertion and deletion, and file configuration. Each handler takes the grid from the host, fills
 * a dialog from it and shows it with RunEditingDialog; without a grid, or when that call returns
 * false, nothing more is done. Handlers that move the focus or the data then test the chosen
 * numbers again before acting on them. Sets are columns in a normal grid and rows in a transposed
 * one, with index 0 reserved for names and labels, so most handlers translate between set and
 * replicate numbers and columns and rows.
 */
#include "editing/gui/DataWindowEditing.h"

#include "editing/BlockMoves.h"
#include "editing/EditingHost.h"
#include "editing/UndoSnapshots.h"
#include "editing/FileConfiguration.h"
#include "editing/gui/QELConfigDataForm.h"
#include "editing/gui/QELDisplayForms.h"
#include "editing/gui/QELInsDelCellsForm.h"
#include "editing/gui/QELMoveSetsForm.h"
#include "editing/gui/QELMoveToForm.h"
#include "editing/gui/SetPickers.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace qel {

namespace {

// The display commands read their spin boxes through this clamp. The moving and cell commands read
// the raw value instead and give up when it is out of range.
int Value(const TQELSpinEdit* e)
{
    return e->ClampValue(e->GetValue());
}

// The names of sets 1..count, index 0 empty.
QStringList NamesOf(const TQELDataGrid& g, bool transposed, int count)
{
    QStringList names { QString() };
    for (int k = 1; k <= count; ++k)
        names.append(transposed ? g.Cells(0, k) : g.Cells(k, 0));
    return names;
}

// The window's drawing suspended while the grid is rewritten.
struct DrawingLock {
    // Drawing comes back however the scope ends, an exception included. Locks on the same window
    // must not be nested, since the end of the inner one already turns drawing on.
    QWidget* w;
    explicit DrawingLock(QWidget* window)
        : w(window)
    {
        if (w)
            w->setUpdatesEnabled(false);
    }
    ~DrawingLock()
    {
        if (w)
            w->setUpdatesEnabled(true);
    }
};

void BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void NormalCursor()
{
    // Qt stacks override cursors, so one restore might not be enough. The loop removes all of
    // them, including one set by a caller, and does nothing when there is none.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

void QELGridDecimalsExecute(EditingHost& host)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return;
    TQELDecimals d(host.DataWindow());
    d.DecimalsSpinEdit->SetMinValue(TQELDataGrid::MinDecimalPlaces);
    d.DecimalsSpinEdit->SetMaxValue(TQELDataGrid::MaxDecimalPlaces);
    d.DecimalsSpinEdit->SetValue(g->DecimalPlaces());
    if (!RunEditingDialog(host, d))
        return;
    const int v = Value(d.DecimalsSpinEdit);
    // An unchanged value leaves the modified flag alone, so that just opening the dialog does not
    // mark the grid as changed.
    if (v != g->DecimalPlaces()) {
        g->SetDecimalPlaces(v);
        g->SetPropsModified(true);
    }
}

void QELGridWidthsExecute(EditingHost& host)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return;
    const int D = g->DefaultGridColWidth();
    // The pixel width less both margins, in characters: 84 pixels with an offset of 2 and a
    // character width of 8 give (84 - 4) / 8 = 10. The max avoids a division by zero.
    const int C = (g->ColWidths(g->Col()) - 2 * g->HorizOffset) / std::max(g->CharWidth, 1);
    TQELColumnWidths d(host.DataWindow());
    d.WidthSpinEdit->SetMinValue(g->MinGridColWidth);
    d.WidthSpinEdit->SetMaxValue(g->MaxGridColWidth);
    d.AllTag = D;
    d.CurrentTag = C;
    d.AllRadioButton->setChecked(true);
    d.WidthSpinEdit->SetValue(D);
    if (!RunEditingDialog(host, d))
        return;
    const int v = Value(d.WidthSpinEdit);
    if (d.AllRadioButton->isChecked()) {
        if (v != D) {
            g->SetDefaultGridColWidth(v);
            g->SetPropsModified(true);
        }
    } else if (v != C) {
        // The grid is given the change, not the new width: from 10 to 12 it receives 2.
        g->SetGridColWidths(v - C);
    }
}

void QELGridSizeExecute(EditingHost& host)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return;
    // Qt reports -1 as the point size of a font set in pixels; 10 is then taken as the current
    // size, and the change below is measured from it.
    const int size = g->Font().pointSize() > 0 ? g->Font().pointSize() : 10;
    TQELGridSize d(host.DataWindow());
    d.SizeSpinEdit->SetMinValue(TQELDataGrid::MinFontSize);
    d.SizeSpinEdit->SetMaxValue(TQELDataGrid::MaxFontSize);
    d.SizeSpinEdit->SetValue(size);
    if (!RunEditingDialog(host, d))
        return;
    const int v = Value(d.SizeSpinEdit);
    if (v == size)
        return;
    // Only a grid of more than 200 columns gets the hourglass and suspended drawing. The lock ends
    // with this block, after the resize.
    if (g->ColCount() > 200) {
        host.UpdateHourGlass();
        const DrawingLock lock(host.DataWindow());
        g->SetFontResize(v - size);
    } else {
        g->SetFontResize(v - size);
    }
}

void QELGridMoveToExecute(EditingHost& host)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return;
    TQELMoveTo d(host.DataWindow());
    // A transposed grid of 5 columns and 21 rows has 20 sets and 4 replicates.
    const bool t = g->Transposed();
    const int sets = t ? g->RowCount() - 1 : g->ColCount() - 1;
    const int repls = t ? g->ColCount() - 1 : g->RowCount() - 1;
    d.SetNames = NamesOf(*g, t, sets);
    d.PickerItems = SetPickerItems(*g, t, sets);
    d.SetSpinEdit->SetMaxValue(sets);
    d.ReplSpinEdit->SetMaxValue(repls);
    d.SetSpinEdit->SetValue(t ? g->Row() : g->Col());
    d.ReplSpinEdit->SetValue(t ? g->Col() : g->Row());
    d.SetSpinEditChange();
    if (g->GridType == gtSD)
        d.ForSDFile();
    else if (g->GridType == gtReg)
        d.ForRegressionFile();
    if (!RunEditingDialog(host, d))
        return;
    const int set = d.SetSpinEdit->GetValue();
    const int repl = d.ReplSpinEdit->GetValue();
    // A value out of range drops the command; it is not moved to the nearest legal one.
    if (set < 1 || repl < 1 || set > sets || repl > repls)
        return;
    const int col = t ? repl : set;
    const int row = t ? set : repl;
    host.FocusCell(col, row, true);
}

namespace {

void BlockMoveCommand(EditingHost& host, bool replicates)
{
    TQELDataGrid* g = host.Grid();
    if (!g || (replicates && g->GridType == gtSD))
        return;
    const bool t = g->Transposed();
    // The highest index that can move: the last row for replicates of a normal grid, the last
    // column for its sets, and the reverse when transposed.
    const int last = replicates ? (t ? g->ColCount() - 1 : g->RowCount() - 1)
                                : (t ? g->RowCount() - 1 : g->ColCount() - 1);
    std::unique_ptr<TQELMoveSets> d;
    if (replicates)
        d = std::make_unique<TQELMoveRepl>(host.DataWindow());
    else
        d = std::make_unique<TQELMoveSets>(host.DataWindow());
    d->BeepOnError = host.BeepOnError();
    if (!replicates) {
        d->SetNames = NamesOf(*g, t, last);
        d->IndexLineName = t ? QStringLiteral("Index Row") : QStringLiteral("Index Column");
    }
    for (TQELSpinEdit* e : { d->FromSpinEdit, d->ToSpinEdit, d->InsertSpinEdit })
        e->SetMaxValue(last);
    d->FromSpinEdit->SetMinValue(1);
    d->ToSpinEdit->SetMinValue(1);
    d->InsertSpinEdit->SetMinValue(0);
    d->FromSpinEdit->SetValue(1);
    d->ToSpinEdit->SetValue(1);
    d->InsertSpinEdit->SetValue(0);
    d->FromSpinEditChange();
    d->UpdateInsertStatus();
    if (!RunEditingDialog(host, *d))
        return;
    const int ML = d->FromSpinEdit->GetValue();
    const int MU = d->ToSpinEdit->GetValue();
    const int MI = d->InsertSpinEdit->GetValue();
    // The block ML to MU is placed after position MI, 0 meaning the very front. For a block 3 to
    // 5, an MI from 2 to 5 would leave it where it is, so only 0, 1 or 6 and up are accepted.
    if (ML < 1 || MU < ML || MU > last || (MI >= ML - 1 && MI <= MU) || MI < 0 || MI > last)
        return;
    // The view and focus are read before the move, so the undo record holds the position from
    // which the command started. The grid is fetched again afterwards rather than reusing the old
    // pointer.
    const int col = g->Col(), row = g->Row(), left = g->LeftCol(), top = g->TopRow();
    if (QELBlockMove(host, ML, MU, MI, replicates ? 1 : 0, 1)) {
        if (ML != MU)
            if (TQELDataGrid* now = host.Grid())
                now->UpdateUndo(replicates ? QStringLiteral("BR") : QStringLiteral("BS"), left, top, col, row,
                    ML, MU, MI);
    } else {
        host.ShowError(replicates ? UnableToMoveReplicatesText : UnableToMoveSetsText);
    }
}

} // namespace

void QELGridSetsMoveExecute(EditingHost& host)
{
    BlockMoveCommand(host, false);
}

void QELGridReplMoveExecute(EditingHost& host)
{
    BlockMoveCommand(host, true);
}

void QELGridInsDelCellsExecute(EditingHost& host, const QString& Operation)
{
    TQELDataGrid* g = host.Grid();
    if (!g || g->GridType == gtSD || g->Transposed())
        return;
    TQELInsDelCells d(host.DataWindow());
    if (g->GridType == gtReg)
        d.ForRegressionFile();
    d.ForOperation(Operation);
    const bool del = d.Tag == 1;
    d.RowCount = g->RowCount();
    d.SetNames = NamesOf(*g, false, g->ColCount() - 1);
    d.PickerItems = SetPickerItems(*g, false, g->ColCount() - 1);
    // Asks from row 1, so that the answer covers the whole column; 0 stands for a column that does
    // not qualify.
    d.LastFilledRowOf = [g](int col) {
        int index = 0;
        return g->IsValidInsertDelete(col, 1, index) ? index : 0;
    };
    d.SetSpinEdit->SetMinValue(1);
    d.SetSpinEdit->SetMaxValue(g->ColCount() - 1);
    d.ReplSpinEdit->SetMinValue(1);
    d.ReplSpinEdit->SetMaxValue(g->RowCount() - 1);
    d.SetSpinEdit->SetValue(g->Col());
    d.ReplSpinEdit->SetValue(g->Row());
    d.SetSpinEditChange();
    if (!RunEditingDialog(host, d))
        return;
    const int c = d.SetSpinEdit->GetValue();
    const int r = d.ReplSpinEdit->GetValue();
    const int N = d.NoSpinEdit->GetValue();
    int index = 0;
    // The bounds are tested first, so the grid is asked only about an existing cell. That call
    // also sets index, the last filled row, on which everything below depends.
    if (c < 1 || r < 1 || N < 1 || c > g->ColCount() - 1 || r > g->RowCount() - 1
        || !g->IsValidInsertDelete(c, r, index))
        return;
    // Deletion may not reach past the last filled row, and insertion may not push it off the grid.
    // With 31 rows, r 5 and index 12, at most 8 cells can be deleted or 18 inserted.
    if (del ? N > index - r + 1 : N > g->RowCount() - 1 - index)
        return;
    bool failed = false;
    {
        const int M = index - g->Row() + 1;
        const bool large
            = del ? (index - r + 1 > 1000 || N > 100) : ((M >= N && M + N > 1000) || (M < N && M > 500));
        if (large)
            BusyCursor();
        const DrawingLock lock(host.DataWindow());
        // The undo calls below pass N but no column or row, so the focus is put on the first
        // affected cell before them.
        host.FocusCell(c, r, true);
        g->BeginUpdate();
        if (!del) {
            // Copying runs from the bottom up so that no value is overwritten before it is read.
            // With r 5, index 7 and N 2, row 7 goes to 9, 6 to 8 and 5 to 7.
            for (int k = index; k >= r; --k)
                g->SetCells(c, k + N, g->Cells(c, k));
            // When fewer cells move than are inserted, the rest of the gap lies below the last
            // filled row and is already empty. With r 5, index 6 and N 4, the values land in 9 and
            // 10 and only 5 and 6 need clearing.
            const int clearTo = index - r + 1 < N ? index : r + N - 1;
            for (int k = r; k <= clearTo; ++k)
                g->SetCells(c, k, QString());
            g->EndUpdate();
            g->UpdateUndo(QStringLiteral("IC"), N);
        } else {
            try {
                // The record is made before any cell changes, while the values to be deleted are
                // still in place. More than 100 go into a snapshot slot as a column segment, and
                // the record's kind carries the slot: slot 7 gives "DC7".
                if (N <= 100) {
                    g->UpdateUndo(QStringLiteral("DC0"), N);
                } else {
                    GridStream(*g, c, r, N, -1, &host);
                    g->UpdateUndo(QStringLiteral("DC") + QString::number(UndoSlot), N);
                }
                // Here copying runs from the top down, again reading each value before it is
                // overwritten. With r 5, index 10 and N 2, rows 7 to 10 move to 5 to 8, and then 9
                // and 10 are cleared.
                for (int k = r; k <= index - N; ++k)
                    g->SetCells(c, k, g->Cells(c, k + N));
                for (int k = index - N + 1; k <= index; ++k)
                    g->SetCells(c, k, QString());
            } catch (const ESnapshotError&) {
                failed = true; // no room for the snapshot
            } catch (const std::bad_alloc&) {
                failed = true;
            } catch (...) {
                // Not a shortage: it goes on to the command's report.
                g->EndUpdate();
                // The throw skips the call after this block, so the cursor is restored here; the
                // drawing lock releases itself.
                NormalCursor();
                throw;
            }
            g->EndUpdate();
        }
    }
    NormalCursor();
    if (failed)
        host.ShowError(UnableToDeleteCellsText);
}

bool QELConfigDataExecute(EditingHost& host, const ConfigContext& context)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return true;
    // The progress bar covers only the building of the dialog and is closed before the dialog
    // opens.
    host.SetupProgressBar(QStringLiteral("Creating Configuration Dialog"), 100, 4);
    TQELConfigData d(host.DataWindow(), *g, context);
    host.FinaliseProgressBar(24, 100);
    host.AppOnHint();
    if (!RunEditingDialog(host, d))
        return true;
    return ApplyConfiguration(host, d.Counts, d.Request());
}

} // namespace qel
