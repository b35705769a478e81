/*
 * Keeps copies of grid state as byte streams in numbered slots, so that an undo record needs to
 * carry only a slot number. GridStream picks a free slot, has BuildGridSnapshot fill a temporary
 * hidden grid, and streams that grid into the slot through WriteMS; ReadMS brings a slot back. The
 * slot number travels in the global UndoSlot, so callers must read it before the next snapshot
 * overwrites it. The ValidUndo functions check the text fields of undo records against a grid's
 * current bounds.
 */
#include "editing/UndoSnapshots.h"

#include "editing/EditingHost.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

qel::UndoStreamSlots UndoStreams;
int UndoSlot = 0;

void FreeMS(int Index)
{
    UndoStreams.FreeMS(Index);
}

// The target's cell limit is raised before reading and never lowered here: a target that already
// allows more than 600000 cells enters the read with its own limit.
void ReadMS(int Index, TQELDataGrid& target)
{
    const QByteArray* stream = UndoStreams.Stream(Index);
    if (!stream)
        throw qel::ESnapshotError("Undo snapshot slot is empty");
    // A snapshot may hold more cells than a new grid allows; the open files' limit applies.
    if (target.MaxActiveCells() < 600000)
        target.SetMaxActiveCells(600000);
    qel::ReadDataGridStream(target, *stream);
}

void WriteMS(int Index, const TQELDataGrid& snapshot)
{
    // A filled slot is refused rather than overwritten, because an undo record may still name it.
    if (!UndoStreams.IsFree(Index))
        throw qel::ESnapshotError("Undo snapshot slot is in use");
    UndoStreams.WriteMS(Index, snapshot);
}

int GetFreeMS()
{
    return UndoStreams.FirstFree();
}

namespace {

// Text with a space anywhere is rejected, whatever the parser itself accepts, so "1 2" is no
// number here.
bool ToInteger(const QString& text, int& value)
{
    return qel::TryStrToInt(text, value) && !text.contains(QLatin1Char(' '));
}

} // namespace

// Gives the column, or -1 when the text is no number or lies outside the data columns. With 1
// fixed column and a ColCount of 10, 1 to 9 pass.
int ValidUndoCol(const TQELDataGrid& grid, const QString& text)
{
    int v = 0;
    return ToInteger(text, v) && v >= grid.FixedCols() && v <= grid.ColCount() - 1 ? v : -1;
}

int ValidUndoRow(const TQELDataGrid& grid, const QString& text)
{
    int v = 0;
    return ToInteger(text, v) && v >= grid.FixedRows() && v <= grid.RowCount() - 1 ? v : -1;
}

bool ValidUndoValue(const TQELDataGrid& grid, const QString& text)
{
    if (text.isEmpty())
        return true;
    double x = 0;
    return qel::TryStrToFloat(text, x) && x >= -grid.MaxNumeric && x <= grid.MaxNumeric;
}

// Failure is -10 here, not -1, so -1 stays usable as a legal value; the range asked for must not
// contain -10.
int ValidUndoInt(const QString& text, int Low, int High)
{
    int v = 0;
    return ToInteger(text, v) && v >= Low && v <= High ? v : -10;
}

namespace qel {

namespace {

void Update(EditingHost* p)
{
    if (p)
        p->UpdateProgressBar();
}

void Check(EditingHost* p, qint64 step)
{
    // The step is counted in 64 bits but the progress bar takes an int, so a huge step is capped
    // instead of wrapping.
    if (p)
        p->CheckProgressBar(static_cast<int>(std::min<qint64>(step, INT_MAX)));
}

void FullSnapshot(const TQELDataGrid& s, TQELDataGrid& g, EditingHost* p)
{
    g.GridType = s.GridType;
    g.SetTransposed(s.Transposed());
    g.DataType = s.DataType;
    g.DataHeader = s.DataHeader;
    g.SetMaxActiveCells(s.MaxActiveCells());
    g.AllowedEntry = s.AllowedEntry;
    g.MaxCharacter = s.MaxCharacter;
    g.MaxNumeric = s.MaxNumeric;
    g.MaxSetName = s.MaxSetName;
    g.LastDataModDate = s.LastDataModDate;
    g.SetDefaultGridColWidth(s.DefaultGridColWidth());
    g.Notes = s.Notes;
    // Grids of more than 500000 rows are kept with rows and columns exchanged; the stream
    // writer then writes their sets from the rows.
    g.Rotated = s.RowCount() > 500000;
    // In a rotated copy, rows and columns swap: a source of 3 columns and 600001 rows becomes
    // 600001 columns and 3 rows. In both branches the column count starts at its minimum, so the
    // full grid size is reached only by the last call.
    if (g.Rotated) {
        g.SetMinActiveCols(s.MinActiveRows());
        g.SetMinActiveRows(s.MinActiveCols());
        g.SetColCount(s.FixedRows() + s.MinActiveRows());
        g.SetRowCount(s.ColCount());
        g.SetColCount(s.RowCount());
    } else {
        g.SetMinActiveCols(s.MinActiveCols());
        g.SetMinActiveRows(s.MinActiveRows());
        g.SetColCount(s.FixedCols() + s.MinActiveCols());
        g.SetRowCount(s.RowCount());
        g.SetColCount(s.ColCount());
    }
    Update(p);
    g.SetMaxActiveCells(s.MaxActiveCells());
    // Empty cells are skipped, which relies on the snapshot grid starting out empty.
    const auto put = [&g](int c, int r, const QString& text) {
        if (!text.isEmpty()) {
            if (g.Rotated)
                g.SetCells(r, c, text);
            else
                g.SetCells(c, r, text);
        }
    };
    const int cols = s.ColCount();
    const int rows = s.RowCount();
    if (s.Transposed()) {
        // Row 0 is left out when transposed, as the set names are in column 0. The step is a
        // seventh of the cells plus 1, so it is never 0: 10 columns and 71 rows give 700 / 7 + 1 =
        // 101.
        const qint64 step = qint64(cols) * (rows - 1) / 7 + 1;
        for (int c = 0; c < cols; ++c)
            for (int r = 1; r < rows; ++r) {
                put(c, r, s.Cells(c, r));
                Check(p, step);
            }
    } else {
        // Here the names are in row 0, so column 0 is left out instead.
        const qint64 step = qint64(cols - 1) * rows / 7 + 1;
        for (int c = 1; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                put(c, r, s.Cells(c, r));
                Check(p, step);
            }
    }
    Update(p);
}

// Kept as a names grid, whose stream holds every cell as its text.
void ColumnSegment(const TQELDataGrid& s, int column, int firstRow, int count, TQELDataGrid& g)
{
    // The segment is laid along row 1: with firstRow 5 and count 3, source rows 5, 6 and 7 go to
    // columns 1, 2 and 3.
    g.GridType = gtSetNames;
    g.AllowedEntry = aeAnyText;
    g.SetMaxActiveCells(std::max(s.MaxActiveCells(), count));
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetRowCount(2);
    g.SetColCount(count + 1);
    for (int i = 1; i <= count; ++i)
        g.SetCells(i, 1, s.Cells(column, firstRow + i - 1));
}

void NamesSnapshot(const TQELDataGrid& s, int NSN, int NT, int NH, TQELDataGrid& g, EditingHost* p)
{
    g.GridType = gtSetNames;
    g.AllowedEntry = aeAnyText;
    g.SetTransposed(true);
    g.SetMaxActiveCells(std::max(g.MaxActiveCells(), std::max(s.RowCount(), s.ColCount())));
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetRowCount(2);
    // Column 0 is unused, so 12 set names need 13 columns, just what the source's own count gives.
    // Without names a small fixed width is enough.
    g.SetColCount(NSN == 1 ? (s.Transposed() ? s.RowCount() : s.ColCount()) : 5);
    Update(p);
    if (NSN == 1) {
        const int cols = g.ColCount();
        const qint64 step = (cols - 1) / 7 + 1;
        for (int i = 1; i < cols; ++i) {
            g.SetCells(i, 1, s.Transposed() ? s.Cells(0, i) : s.Cells(i, 0));
            Check(p, step);
        }
        g.MaxSetName = s.MaxSetName;
    }
    if (NT == 1)
        g.DataType = s.DataType;
    if (NH == 1)
        g.DataHeader = s.DataHeader;
}

} // namespace

// The all-zero test comes first, so it yields a full snapshot even with Operation -1. For a column
// segment the three numbers are column, first row and count; otherwise each is a flag that counts
// only when it is 1.
void BuildGridSnapshot(const TQELDataGrid& Source, int NSN, int NT, int NH, int Operation,
    TQELDataGrid& snapshot, EditingHost* progress)
{
    if (NSN == 0 && NT == 0 && NH == 0)
        FullSnapshot(Source, snapshot, progress);
    else if (Operation == -1)
        ColumnSegment(Source, NSN, NT, NH, snapshot);
    else
        NamesSnapshot(Source, NSN, NT, NH, snapshot, progress);
}

void GridStream(const TQELDataGrid& Source, int NSN, int NT, int NH, int Operation, EditingHost* progress)
{
    UndoSlot = GetFreeMS();
    bool failed = UndoSlot == 0;
    if (!failed) {
        try {
            FailurePoint("undo snapshot");
            auto snapshot = std::make_unique<TQELDataGrid>();
            snapshot->Visible = false;
            snapshot->Host = Source.Host;
            BuildGridSnapshot(Source, NSN, NT, NH, Operation, *snapshot, progress);
            snapshot->FileIO = true;
            WriteMS(UndoSlot, *snapshot);
        } catch (const std::bad_alloc&) {
            // No room for the snapshot: it is not taken, and the caller says so.
            failed = true;
        } catch (...) {
            // Any other failure is no shortage and goes on; the slot was not written.
            UndoSlot = 0;
            throw;
        }
    }
    Update(progress);
    // Memory may run out after a slot was chosen, so that slot is freed before UndoSlot is
    // cleared. When no slot was free, there is nothing to release.
    if (failed) {
        if (UndoSlot > 0)
            FreeMS(UndoSlot);
        UndoSlot = 0;
        throw ESnapshotError("Unable to take an undo snapshot");
    }
}

} // namespace qel
