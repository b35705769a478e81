/*
 * Replays the records in a grid's undo and redo lists, and carries out the transpose, insert-cell
 * and delete-cell commands that add to them. Command takes the head record, Handler::Run splits it
 * and picks the handler by its first field, and Fields checks the numbers against the open grid,
 * throwing Corrupted on a misfit. Most handlers put the opposite record at the head of the other
 * list. An undo head is dropped while the record is handled, a redo head by Command after success.
 * When a replay fails, both lists are emptied.
 */
#include "editing/UndoEngine.h"

#include "editing/BlockMoves.h"
#include "editing/EditingHost.h"
#include "editing/Transposition.h"
#include "editing/UndoSnapshots.h"
#include "grid/QELDataGrids.h"
#include "grid/UndoRecords.h"
#include "platform/FormatSettings.h"
#include "settings/SettingsFiles.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qel {

// The terminator follows the last field too, so the split leaves one empty piece at the end, which
// is removed. With | as terminator, "V|1|2|" splits into "V", "1", "2" and "". An empty or
// unterminated record is refused and leaves fields as it was.
bool SplitUndoRecord(const QString& record, QStringList& fields)
{
    if (record.isEmpty() || record.back() != UndoFieldEnd)
        return false;
    fields = record.split(UndoFieldEnd);
    fields.removeLast();
    return true;
}

namespace {

// The transposition with the progress shown; on any failure Untransposed puts the old grid's
// state back first, and without room for the new grid the memory message follows (false).
bool TransposeOrSettle(EditingHost& host, bool Undo, const std::function<void()>& untransposed)
{
    host.SetupProgressBar(TransposingTheFileText, 100, 4);
    bool transposed = false;
    try {
        transposed = Transpose(host, Undo);
    } catch (...) {
        // The caller's clean-up runs before the exception travels on, as it does below before the
        // message is shown.
        untransposed();
        throw;
    }
    if (!transposed) {
        untransposed();
        host.ShowError(UnableToTransposeText);
    }
    return transposed;
}

enum class Direction { Undo, Redo };

// A record that does not fit the open grid.
struct Corrupted { };

struct View {
    int LeftCol = 0, TopRow = 0, Col = 0, Row = 0;
};

// The inverse of SplitUndoRecord: the last field gets its terminator as well, without which the
// record would be refused when read back.
QString Record(const QStringList& fields)
{
    QString r;
    for (const QString& f : fields) {
        r += f;
        r += UndoFieldEnd;
    }
    return r;
}

QString Num(int n)
{
    return QString::number(n);
}

QStringList ViewFields(const View& v)
{
    return { Num(v.LeftCol), Num(v.TopRow), Num(v.Col), Num(v.Row) };
}

// The checks of one record's fields, read in order; any failure makes the record corrupted.
class Fields {
public:
    // The grid is held by reference, so a field that needs checking against it must be read before
    // a handler replaces that grid.
    Fields(const TQELDataGrid& grid, QStringList fields)
        : g(grid)
        , f(std::move(fields))
    {
    }
    // The count includes the kind in field 0: a "V" record has 6 fields, namely the kind, four
    // view numbers and the value.
    void Expect(int count) const
    {
        if (f.size() != count)
            throw Corrupted {};
    }
    void AtLeast(int count) const
    {
        if (f.size() < count)
            throw Corrupted {};
    }
    int Size() const { return static_cast<int>(f.size()); }
    const QString& Text(int i) const { return f.at(i); }
    int Col(int i) const { return Check(ValidUndoCol(g, f.at(i))); }
    int Row(int i) const { return Check(ValidUndoRow(g, f.at(i))); }
    int Int(int i, int low, int high) const
    {
        const int v = ValidUndoInt(f.at(i), low, high);
        // -10 is the mark of a refused field, so a range passed in must not contain it; the
        // callers here start at 0 or 1.
        if (v == -10)
            throw Corrupted {};
        return v;
    }
    // A cell value as it goes back into the grid.
    QString Value(int i) const
    {
        QString text = f.at(i);
        // The separator is adapted before the check, so the text that is checked is the text that
        // goes into the cell.
        if (!text.contains(DecimalSeparator()))
            text = LocalizeDecimalSeparator(text);
        if (!ValidUndoValue(g, text))
            throw Corrupted {};
        return text;
    }
    View ReadView(int first, bool otherOrientation = false) const
    {
        View v;
        // The view was recorded before the grid was transposed. Its column numbers are therefore
        // checked against the present rows and its row numbers against the present columns, while
        // the order of the fields stays the same.
        if (otherOrientation) {
            v.LeftCol = Row(first);
            v.TopRow = Col(first + 1);
            v.Col = Row(first + 2);
            v.Row = Col(first + 3);
        } else {
            v.LeftCol = Col(first);
            v.TopRow = Row(first + 1);
            v.Col = Col(first + 2);
            v.Row = Row(first + 3);
        }
        return v;
    }

private:
    static int Check(int v)
    {
        if (v < 0)
            throw Corrupted {};
        return v;
    }
    const TQELDataGrid& g;
    QStringList f;
};

View CurrentView(const TQELDataGrid& g)
{
    return { g.LeftCol(), g.TopRow(), g.Col(), g.Row() };
}

void RestoreView(EditingHost& host, const View& v)
{
    host.MoveTopLeft(v.LeftCol, v.TopRow);
    host.FocusCell(v.Col, v.Row, true);
}

// One handled record: where its counterpart goes and whether the head record is dropped here.
struct Handler {
    EditingHost& host;
    Direction dir;

    // Asked of the host at each call, since a transposition puts another grid in place and a
    // stored reference would point to the old one.
    TQELDataGrid& Grid() const
    {
        TQELDataGrid* g = host.Grid();
        if (!g)
            throw Corrupted {};
        return *g;
    }
    // The counterpart goes to the head of the other list.
    void Counterpart(const QStringList& fields) const
    {
        TQELDataGrid& g = Grid();
        (dir == Direction::Undo ? g.RedoStrings : g.UndoStrings).insert(0, Record(fields));
    }
    // Does nothing on redo: the redo head stays until Command knows that the replay succeeded.
    void DropHead() const
    {
        TQELDataGrid& g = Grid();
        if (dir == Direction::Undo && !g.UndoStrings.isEmpty())
            g.UndoStrings.removeFirst();
    }

    bool Value(const Fields& f) const
    {
        TQELDataGrid& g = Grid();
        f.Expect(6);
        const View v = f.ReadView(1);
        const QString value = f.Value(5);
        // The present content is recorded before it is overwritten. If the cell holds 5 and the
        // record 3, the counterpart keeps 5 and the cell becomes 3; replaying the counterpart
        // swaps them back.
        Counterpart(
            QStringList { QStringLiteral("V") } + ViewFields(v) + QStringList { g.Cells(v.Col, v.Row) });
        RestoreView(host, v);
        g.SetCells(v.Col, v.Row, value);
        g.SetDataModified(true);
        DropHead();
        return true;
    }

    bool Transposition(const Fields& f) const
    {
        f.Expect(5);
        const View v = f.ReadView(1, dir == Direction::Undo);
        const auto untransposed = [this] {
            host.FinaliseProgressBar(24, 0);
            host.RestoreCursor();
        };
        // Passing false keeps Transpose from adding a record of its own; the counterpart is
        // written below instead.
        if (!TransposeOrSettle(host, false, untransposed))
            return false;
        // From here Grid() is the new grid. Its lists were copied from the old one, so the handled
        // record is still at the head and must be dropped here.
        DropHead();
        Counterpart(QStringList { QStringLiteral("T") } + ViewFields(v));
        Grid().SetPropsModified(true);
        return true;
    }

    bool LineMove(const Fields& f, bool columns) const
    {
        TQELDataGrid& g = Grid();
        f.Expect(7);
        const View v = f.ReadView(1);
        const int from = columns ? f.Col(5) : f.Row(5);
        const int to = columns ? f.Col(6) : f.Row(6);
        // Taken before the move, so that replaying the counterpart returns to the view the user
        // has now.
        const View now = CurrentView(g);
        if (columns)
            host.MoveColumn(-to, -from);
        else
            host.MoveRow(-to, -from);
        // The two lines are swapped, which lets the same code serve both directions. For a move
        // from 3 to 7, undo moves 7 to 3 and records 7, 3; redo reads those as from and to, and so
        // moves 3 to 7.
        Counterpart(QStringList { f.Text(0) } + ViewFields(now) + QStringList { Num(to), Num(from) });
        RestoreView(host, v);
        g.SetPropsModified(true);
        DropHead();
        return true;
    }

    bool BlockMove(const Fields& f, bool sets) const
    {
        TQELDataGrid& g = Grid();
        f.Expect(8);
        const View v = f.ReadView(1);
        // Set blocks move along columns in an upright grid and along rows in a transposed one;
        // replicate blocks do the opposite.
        const bool columnAxis = sets != g.Transposed();
        const int first = columnAxis ? f.Col(5) : f.Row(5);
        const int last = columnAxis ? f.Col(6) : f.Row(6);
        const int dest = f.Int(7, 0, columnAxis ? g.ColCount() : g.RowCount());
        // A block has at least two lines, and its destination must lie outside it.
        if (first >= last || (dest >= first && dest <= last))
            throw Corrupted {};
        const View now = CurrentView(g);
        const int type = sets ? 0 : 1;
        bool moved = false;
        if (dir == Direction::Redo) {
            moved = QELBlockMove(host, first, last, dest, type, 0);
        } else {
            // The block went behind line dest, so undo first works out where it lies now. Block
            // 5..7 sent behind 2 lies at 3..5 and goes back behind 7. Block 2..4 sent behind 7
            // lies at 5..7 and goes back behind 1.
            const int L = last - first;
            moved = dest < first ? QELBlockMove(host, dest + 1, dest + 1 + L, last, type, 0)
                                 : QELBlockMove(host, dest - L, dest, first - 1, type, 0);
        }
        if (!moved)
            return false;
        // The numbers stay as they were, unlike in LineMove, because the direction decides how
        // they are read.
        Counterpart(
            QStringList { f.Text(0) } + ViewFields(now) + QStringList { Num(first), Num(last), Num(dest) });
        RestoreView(host, v);
        Grid().SetPropsModified(true);
        DropHead();
        return true;
    }

    // Cells from..to of column col move by `by` rows (down when positive), the far end first.
    static void Shift(TQELDataGrid& g, int col, int from, int to, int by)
    {
        // Starting at the far end keeps a cell from being overwritten before it is copied: moving
        // 3..5 down by 2 copies 5 to 7, 4 to 6, then 3 to 5. The cells left behind keep their old
        // content until the caller clears or refills them.
        if (by > 0)
            for (int k = to; k >= from; --k)
                g.SetCells(col, k + by, g.Cells(col, k));
        else
            for (int k = from; k <= to; ++k)
                g.SetCells(col, k + by, g.Cells(col, k));
    }
    static void Clear(TQELDataGrid& g, int col, int from, int to)
    {
        for (int k = from; k <= to; ++k)
            g.SetCells(col, k, QString());
    }

    bool InsertCells(const Fields& f) const
    {
        TQELDataGrid& g = Grid();
        f.Expect(6);
        const View v = f.ReadView(1);
        const int count = f.Row(5);
        int index = 0;
        if (!g.IsValidInsertDelete(v.Col, v.Row, index))
            throw Corrupted {};
        // The number of cells from the focused row down to the last value of the column.
        const int c = index - v.Row + 1;
        if (dir == Direction::Undo) {
            if (v.Row >= g.RowCount() - 1 || c < count)
                throw Corrupted {};
            RestoreView(host, v);
            if (c > 1000)
                host.UpdateHourGlass();
            g.BeginUpdate();
            // With row 3, count 2 and last value in row 8, rows 5..8 move up to 3..6 and the
            // leftover rows 7..8 are cleared.
            Shift(g, v.Col, v.Row + count, index, -count);
            Clear(g, v.Col, index - count + 1, index);
            g.EndUpdate();
        } else {
            // The last value moves down by count rows and must still land inside the grid.
            if (index >= g.RowCount() - 1 || g.RowCount() - index - 1 < count)
                throw Corrupted {};
            RestoreView(host, v);
            // Both branches test for more than 1000 cell writes: c cells are shifted and min(c,
            // count) cleared, which makes 2c when c is below count and c + count otherwise.
            if ((c < count && c > 500) || (c >= count && c + count > 1000))
                host.UpdateHourGlass();
            g.BeginUpdate();
            Shift(g, v.Col, v.Row, index, count);
            // Only the cells that held values before the shift need clearing. With row 3, last
            // value in row 4 and count 5, rows 3..4 move to 8..9 and are cleared, while 5..7 were
            // empty already.
            Clear(g, v.Col, v.Row, v.Row + std::min(c, count) - 1);
            g.EndUpdate();
        }
        Counterpart(QStringList { QStringLiteral("IC") } + ViewFields(v) + QStringList { Num(count) });
        g.SetPropsModified(true);
        if (g.GridType == gtReg)
            g.SetDataModified(true);
        DropHead();
        return true;
    }

    bool UndoDeleteCells(const Fields& f) const
    {
        TQELDataGrid& g = Grid();
        f.AtLeast(7);
        const int slot = f.Int(1, 0, UndoStreamSlotCount);
        const View v = f.ReadView(2);
        const int count = f.Row(6);
        // Up to 100 deleted values stand in the record itself with slot 0; a larger number is kept
        // in a stream slot. A record that mixes the two forms is corrupted.
        if ((slot == 0 && count > 100) || (slot > 0 && count <= 100))
            throw Corrupted {};
        f.Expect(slot == 0 ? 7 + count : 7);
        QStringList values;
        for (int i = 0; slot == 0 && i < count; ++i)
            values.append(f.Value(7 + i));
        int index = 0;
        // False means that no value is left at or below the focus, as when the deletion took the
        // last ones. Nothing needs shifting then, and only the block itself has to fit.
        const bool filled = g.IsValidInsertDelete(v.Col, v.Row, index);
        if (filled && g.RowCount() - index - 1 < count)
            throw Corrupted {};
        if (v.Row + count - 1 > g.RowCount() - 1)
            throw Corrupted {};
        // Everything is read and checked before the first cell moves.
        std::unique_ptr<TQELDataGrid> segment;
        if (slot > 0) {
            segment = ReadColumnSegment(slot, count);
            if (!segment)
                return false;
        }
        Counterpart(QStringList { QStringLiteral("DC") } + ViewFields(v) + QStringList { Num(count) });
        RestoreView(host, v);
        if ((filled && index + count - v.Row + 1 > 1000) || count > 100)
            host.UpdateHourGlass();
        g.BeginUpdate();
        if (filled && index >= v.Row)
            Shift(g, v.Col, v.Row, index, count);
        bool anyValue = false;
        if (slot == 0) {
            for (int i = 0; i < count; ++i) {
                g.SetCells(v.Col, v.Row + i, values.at(i));
                anyValue = anyValue || !values.at(i).isEmpty();
            }
        } else {
            // The stored values lie along row 1 of the segment, the i-th value in column i.
            for (int i = 1; i <= count; ++i)
                anyValue = anyValue || !segment->Cells(i, 1).isEmpty();
            if (!DeleteCellsUndoRedo(host, slot, v.Col, v.Row, count, segment.get())) {
                // The update is ended on this way out as well, to pair with the BeginUpdate above.
                g.EndUpdate();
                return false;
            }
        }
        g.EndUpdate();
        if (g.GridType == gtReg || anyValue)
            g.SetDataModified(true);
        g.SetPropsModified(true);
        DropHead();
        return true;
    }

    bool RedoDeleteCells(const Fields& f) const
    {
        TQELDataGrid& g = Grid();
        f.Expect(6);
        const View v = f.ReadView(1);
        const int count = f.Row(5);
        int index = 0;
        if (!g.IsValidInsertDelete(v.Col, v.Row, index) || v.Row >= g.RowCount() - 1
            || index - v.Row + 1 < count)
            throw Corrupted {};
        RestoreView(host, v);
        if (index - v.Row + 1 > 1000 || count > 100)
            host.UpdateHourGlass();
        QStringList counterpart { QStringLiteral("DC") };
        bool anyValue = false;
        // Looked up while the cells still hold their values, because the shift below overwrites
        // them. The undo record is built first for the same reason.
        for (int i = 0; i < count; ++i)
            anyValue = anyValue || !g.Cells(v.Col, v.Row + i).isEmpty();
        // The limit must match the one UndoDeleteCells checks, or it would refuse the record
        // written here.
        if (count <= 100) {
            counterpart << QStringLiteral("0") << ViewFields(v) << Num(count);
            for (int i = 0; i < count; ++i)
                counterpart << g.Cells(v.Col, v.Row + i);
        } else {
            if (!DeleteCellsUndoRedo(host, 0, v.Col, v.Row, count))
                return false;
            // UndoSlot is read only after the call that stores the cells.
            counterpart << Num(UndoSlot) << ViewFields(v) << Num(count);
        }
        Counterpart(counterpart);
        if (g.GridType == gtReg || anyValue)
            g.SetDataModified(true);
        g.BeginUpdate();
        Shift(g, v.Col, v.Row + count, index, -count);
        Clear(g, v.Col, index - count + 1, index);
        g.EndUpdate();
        g.SetPropsModified(true);
        return true;
    }

    bool Configuration(const Fields& f) const
    {
        TQELDataGrid& g = Grid();
        // The fields are the kind, a slot, four sizes of at least 1 and three flags of 0 or 1.
        f.Expect(9);
        const int slot = f.Int(1, 1, UndoStreamSlotCount);
        const int limit = g.MaxActiveCells() / 2;
        int n[7];
        for (int i = 0; i < 4; ++i)
            n[i] = f.Int(2 + i, 1, limit);
        for (int i = 4; i < 7; ++i)
            n[i] = f.Int(2 + i, 0, 1);
        // The sign of the slot carries the direction, positive for undo and negative for redo.
        // This is why slot 0 is refused above. No counterpart is written in this handler and no
        // head dropped.
        if (!ConfigUndoRedo(
                host, dir == Direction::Undo ? slot : -slot, n[0], n[1], n[2], n[3], n[4], n[5], n[6]))
            return false;
        Grid().SetPropsModified(true);
        return true;
    }

    // Runs the handler of the record's kind; false on any failure.
    bool Run(const QString& record) const
    {
        QStringList parts;
        if (!SplitUndoRecord(record, parts) || parts.isEmpty())
            return false;
        const QString kind = parts.at(0);
        if (kind != QLatin1String("CM") && kind != QLatin1String("RM"))
            host.CleanUpEdit();
        try {
            const Fields f(Grid(), parts);
            if (kind == QLatin1String("V"))
                return Value(f);
            if (kind == QLatin1String("T"))
                return Transposition(f);
            if (kind == QLatin1String("CM") || kind == QLatin1String("RM"))
                return LineMove(f, kind == QLatin1String("CM"));
            if (kind == QLatin1String("BS") || kind == QLatin1String("BR"))
                return BlockMove(f, kind == QLatin1String("BS"));
            if (kind == QLatin1String("IC"))
                return InsertCells(f);
            if (kind == QLatin1String("DC"))
                return dir == Direction::Undo ? UndoDeleteCells(f) : RedoDeleteCells(f);
            if (kind == QLatin1String("CC"))
                return Configuration(f);
        } catch (const Corrupted&) {
            // The misfit ends here as a plain false, which Command answers by emptying both lists.
            return false;
        } catch (const std::exception&) {
            return false;
        }
        return false;
    }
};

QString Kind(const QString& record)
{
    const qsizetype end = record.indexOf(UndoFieldEnd);
    return end < 0 ? record : record.left(end);
}

void Command(EditingHost& host, Direction dir)
{
    const char* button = dir == Direction::Undo ? "SSUndoSB" : "SSRedoSB";
    host.FocusPosOff();
    TQELDataGrid* g = host.Grid();
    const QStringList* list = g ? (dir == Direction::Undo ? &g->UndoStrings : &g->RedoStrings) : nullptr;
    if (!list || list->isEmpty() || list->at(0).isEmpty()) {
        host.FocusPosOn();
        return;
    }
    // A copy, not a reference: the handler may remove this entry from the list or replace the grid
    // that owns it while the record is still in use.
    const QString record = list->at(0);
    const QString kind = Kind(record);
    if (kind != QLatin1String("V"))
        host.CommandStart(button);
    const bool ok = Handler { host, dir }.Run(record);
    if (kind == QLatin1String("T"))
        host.AppOnHint();
    host.CommandEnd(button);
    // Fetched again, because the replay may have put a new grid in place.
    g = host.Grid();
    if (!ok || !g) {
        UndoRedoError(host);
    } else if (dir == Direction::Undo) {
        host.SetUndoControls(!g->UndoStrings.isEmpty(), true);
    } else {
        // The handler's counterpart went to the undo list, so the head here is still the record
        // just replayed.
        if (!g->RedoStrings.isEmpty())
            g->RedoStrings.removeFirst();
        host.SetUndoControls(!g->UndoStrings.isEmpty(), !g->RedoStrings.isEmpty());
    }
    host.FocusPosOn();
}

} // namespace

void UndoCommand(EditingHost& host)
{
    Command(host, Direction::Undo);
}

void RedoCommand(EditingHost& host)
{
    Command(host, Direction::Redo);
}

void UndoRedoError(EditingHost& host)
{
    host.ShowError(UndoBufferCorruptedText);
    if (TQELDataGrid* g = host.Grid()) {
        // Each record fits only the state the records before it leave behind, so after one failure
        // the rest cannot be replayed and both lists go.
        g->UndoStrings.clear();
        g->RedoStrings.clear();
    }
    FreeMS(-1);
    host.SetUndoControls(false, false);
}

// A leading Z marks a transposition not yet settled, which lets TransposeCommand find and remove
// it on failure. Handler::Run knows only the kind "T", so the mark must be changed after success.
void FixTransposeRecord(QStringList& UndoStrings)
{
    if (!UndoStrings.isEmpty() && UndoStrings.at(0).startsWith(QLatin1Char('Z')))
        UndoStrings[0][0] = QLatin1Char('T');
}

bool TransposeCommand(EditingHost& host)
{
    host.CleanUpEdit();
    // The old grid stays, without the record of the transposition it did not get.
    const auto untransposed = [&host] {
        host.FinaliseProgressBar(24, 0);
        if (TQELDataGrid* g = host.Grid())
            if (!g->UndoStrings.isEmpty() && g->UndoStrings.at(0).startsWith(QLatin1Char('Z')))
                g->UndoStrings.removeFirst();
        host.AppOnHint();
    };
    if (!TransposeOrSettle(host, true, untransposed))
        return false;
    // Fetched after the transposition, since the host now holds the new grid with the lists copied
    // into it.
    TQELDataGrid& g = *host.Grid();
    FixTransposeRecord(g.UndoStrings);
    // Configuration records own a stream slot whose number stands in the record, so the slots are
    // freed before the list is cleared.
    for (const QString& redo : std::as_const(g.RedoStrings)) {
        if (!redo.startsWith(QLatin1String("CC")))
            continue;
        const int slot = ExtractMS(redo);
        if (slot < 0) {
            UndoRedoError(host);
            host.AppOnHint();
            g.SetPropsModified(true);
            // True although the lists were lost, because the grid itself has been transposed.
            return true;
        }
        FreeMS(slot);
    }
    g.RedoStrings.clear();
    host.SetUndoControls(!g.UndoStrings.isEmpty(), false);
    host.AppOnHint();
    g.SetPropsModified(true);
    return true;
}

namespace {

// Ends a pending edit and focuses the current cell again; the last value of its column at or
// below it, or false when there is none.
bool LastValueBelowFocus(EditingHost& host, int& col, int& row, int& index)
{
    TQELDataGrid& g = *host.Grid();
    host.CleanUpEdit();
    col = g.Col();
    row = g.Row();
    host.FocusCell(col, row, true);
    return g.IsValidInsertDelete(col, row, index);
}

} // namespace

CellCommandResult InsertOneCell(EditingHost& host)
{
    TQELDataGrid& g = *host.Grid();
    int col = 0, row = 0, index = 0;
    if (!LastValueBelowFocus(host, col, row, index))
        return CellCommandResult::NothingThere;
    // A value in the last row would have nowhere to go.
    if (index == g.RowCount() - 1)
        return CellCommandResult::LastRow;
    if (index - row + 1 > 1000)
        host.UpdateHourGlass();
    g.BeginUpdate();
    // Runs upwards so that each cell is copied before it is overwritten. With the focus in row 3
    // and the last value in row 6, 6 goes to 7 and finally 3 to 4, and row 3 is emptied.
    for (int k = index; k >= row; --k)
        g.SetCells(col, k + 1, g.Cells(col, k));
    g.SetCells(col, row, QString());
    g.EndUpdate();
    g.UpdateUndo(QStringLiteral("IC"), 1);
    return CellCommandResult::Done;
}

CellCommandResult DeleteOneCell(EditingHost& host)
{
    TQELDataGrid& g = *host.Grid();
    int col = 0, row = 0, index = 0;
    if (!LastValueBelowFocus(host, col, row, index))
        return CellCommandResult::NothingThere;
    if (row == g.RowCount() - 1)
        return CellCommandResult::LastRow;
    if (index - row + 1 > 1000)
        host.UpdateHourGlass();
    // Recorded before the cells move, while the value to be deleted is still in place.
    // InsertOneCell can record afterwards, as it loses no value.
    g.UpdateUndo(QStringLiteral("DC0"), 1);
    g.BeginUpdate();
    // With the focus in row 3 and the last value in row 6, rows 4..6 move up to 3..5 and row 6 is
    // cleared. When the focus is on the last value the loop does not run and only that cell is
    // cleared.
    for (int k = row; k < index; ++k)
        g.SetCells(col, k, g.Cells(col, k + 1));
    g.SetCells(col, index, QString());
    g.EndUpdate();
    return CellCommandResult::Done;
}

} // namespace qel
