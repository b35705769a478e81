/*
 * Changes the size, set names, data type and header of a grid, and undoes or redoes that change.
 * ApplyConfiguration first stores a snapshot, then either swaps in a newly built grid or edits the
 * present one, and notes the slot in a "CC" record with the flags NSN, NT and NH; three zeros
 * stand for the whole grid. ConfigUndoRedo saves the present state in a new slot before it
 * restores the old one, so each step leaves its own counterpart. Sets and replicates are reached
 * through ConfigCell and its companions, which hide whether sets are columns or rows.
 */
#include "editing/FileConfiguration.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "editing/EditingHost.h"
#include "editing/UndoEngine.h"
#include "editing/UndoSnapshots.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "platform/FailurePoints.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace qel {

// ---- sets and replicate positions

bool SetsAlongColumns(const TQELDataGrid& g)
{
    // Regression grids are laid out the other way round from the other types: their sets are
    // columns only when transposed. The axis helpers below all rest on this test.
    return g.GridType == gtReg ? g.Transposed() : !g.Transposed();
}

int ConfigSetCount(const TQELDataGrid& g)
{
    return SetsAlongColumns(g) ? g.ColCount() - 1 : g.RowCount() - 1;
}

int ConfigReplCount(const TQELDataGrid& g)
{
    return SetsAlongColumns(g) ? g.RowCount() - 1 : g.ColCount() - 1;
}

QString ConfigCell(const TQELDataGrid& g, int set, int repl)
{
    // Cells takes the column first, hence the swapped arguments when sets are rows.
    return SetsAlongColumns(g) ? g.Cells(set, repl) : g.Cells(repl, set);
}

void SetConfigCell(TQELDataGrid& g, int set, int repl, const QString& text)
{
    if (SetsAlongColumns(g))
        g.SetCells(set, repl, text);
    else
        g.SetCells(repl, set, text);
}

QString ConfigSetName(const TQELDataGrid& g, int k)
{
    // Position 0 on the replicate axis is the heading line, where the set names stand.
    return ConfigCell(g, k, 0);
}

void SetConfigSetName(TQELDataGrid& g, int k, const QString& text)
{
    SetConfigCell(g, k, 0, text);
}

QString DefaultConfigSetName(int k)
{
    return QStringLiteral("Set ") + QString::number(k);
}

int LeastSets(const TQELDataGrid& g)
{
    return SetsAlongColumns(g) ? g.MinActiveCols() : g.MinActiveRows();
}

int LeastRepls(const TQELDataGrid& g)
{
    return SetsAlongColumns(g) ? g.MinActiveRows() : g.MinActiveCols();
}

namespace {

void SetSetAxis(TQELDataGrid& g, int count)
{
    if (SetsAlongColumns(g))
        g.SetColCount(count);
    else
        g.SetRowCount(count);
}

void SetReplAxis(TQELDataGrid& g, int count)
{
    if (SetsAlongColumns(g))
        g.SetRowCount(count);
    else
        g.SetColCount(count);
}

void WriteReplicateHeadings(TQELDataGrid& g)
{
    QStringList headings;
    if (g.GridType == gtSD)
        headings = { QStringLiteral("N"), QStringLiteral("Mean"), QStringLiteral("SD") };
    else if (g.GridType == gtReg)
        headings = { QStringLiteral("X"), QStringLiteral("Y") };
    // Set 0 is the heading line of the replicates. Other grid types leave the list empty and keep
    // their headings, and the second bound stops the writing in a grid with fewer replicates than
    // headings.
    for (int i = 0; i < headings.size() && i < ConfigReplCount(g); ++i)
        SetConfigCell(g, 0, i + 1, headings.at(i));
}

bool HasSetNames(const TQELDataGrid& g)
{
    return g.GridType == gtData || g.GridType == gtSD;
}

// Writes the names from the last set down and keeps the widest as MaxSetName.
void WriteNames(TQELDataGrid& g, const QStringList& names, EditingHost* progress, int divisor)
{
    const int n = static_cast<int>(names.size());
    const int step = n / divisor + 1;
    // Starting at -1 lets even an empty name of width 0 replace the previous MaxSetName. As only a
    // wider name takes over, the highest-numbered set wins a tie; an empty list leaves MaxSetName
    // alone.
    int widest = -1;
    for (int k = n; k >= 1; --k) {
        const QString& name = names.at(k - 1);
        SetConfigSetName(g, k, name);
        const int w = g.TextWidth(name, g.CellIndexStyle());
        if (w > widest) {
            widest = w;
            g.MaxSetName = name;
        }
        if (progress)
            progress->CheckProgressBar(step);
    }
}

// Adding 1 keeps the step above zero for small grids: 1400 cells with divisor 7 give 201, 3 cells
// give 1. The cap guards the narrowing to int.
int Step(qint64 cells, int divisor)
{
    return static_cast<int>(std::min<qint64>(cells / divisor + 1, INT_MAX));
}

} // namespace

// ---- counts

ConfigCounts CountSetValues(const TQELDataGrid& g)
{
    ConfigCounts c;
    MinimumGridSize(g, c.LastSet, c.LastRepl);
    // Element 0 stays unused so that SetValues can be indexed by set number.
    c.SetValues.assign(c.LastSet + 1, 0);
    for (int k = 1; k <= c.LastSet; ++k) {
        bool valueBelow = false;
        // Going from the last replicate to the first, an empty cell is a gap only if a value was
        // met further on. For 5, empty, 7, empty the count is 2 and only the second cell is a gap.
        for (int p = c.LastRepl; p >= 1; --p) {
            if (!ConfigCell(g, k, p).isEmpty()) {
                ++c.SetValues[k];
                valueBelow = true;
            } else if (valueBelow) {
                c.HasGaps = true;
            }
        }
        if (c.SetValues[k] > 0)
            ++c.FilledSets;
        c.MaxFilled = std::max(c.MaxFilled, c.SetValues[k]);
    }
    if (g.GridType == gtSD || g.GridType == gtReg) {
        // The positions here have fixed meanings (N, Mean, SD or X, Y), so an empty one is not a
        // gap and the width does not depend on what was counted.
        c.MaxFilled = g.GridType == gtSD ? 3 : 2;
        c.HasGaps = false;
    }
    return c;
}

// ---- the change asked for

void ConfigNewSize(const TQELDataGrid& g, const ConfigCounts& c, bool reduce, bool closeUpSets,
    bool closeUpRepls, int setsEdit, int replEdit, int& NewSets, int& NewRepl)
{
    if (!reduce) {
        // Without a reduction, closing up leaves the size as it is and the two edits are ignored.
        const bool keep = closeUpSets || closeUpRepls;
        NewSets = keep ? ConfigSetCount(g) : setsEdit;
        NewRepl = keep ? ConfigReplCount(g) : replEdit;
        return;
    }
    // With the last value in set 10 and only 7 sets filled, closing up gives 7 sets; without it
    // the empty ones in between stay and the result is 10.
    NewSets = closeUpSets ? c.FilledSets : c.LastSet;
    NewRepl = closeUpRepls ? c.MaxFilled : c.LastRepl;
}

bool ConfigNeedsFullChange(const TQELDataGrid& g, const ConfigRequest& r)
{
    // Closing up moves values even when the size stays equal, so it needs a full change in its own
    // right.
    return ConfigSetCount(g) != r.NewSets || ConfigReplCount(g) != r.NewRepl || r.CloseUpSets
        || r.CloseUpRepls;
}

bool ConfigChangesAnything(const TQELDataGrid& g, const ConfigRequest& r)
{
    // Changed names count only for grid types that have set names; for the others the flag is
    // ignored.
    return ConfigNeedsFullChange(g, r) || (HasSetNames(g) && r.NamesChanged) || r.TypeChanged
        || r.HeaderChanged;
}

QString RequestedName(const ConfigRequest& r, int k)
{
    // Names is indexed by set number, so element 0 is not used. A number past the end and a name
    // of blanks both fall back to the default, such as "Set 4" for 4.
    const QString name = k >= 1 && k < r.Names.size() ? r.Names.at(k).trimmed() : QString();
    return name.isEmpty() ? DefaultConfigSetName(k) : name;
}

namespace {

// Names and values of the new grid with sets and/or replicates closed up.
void CopyClosedUp(const TQELDataGrid& old, TQELDataGrid& g, const ConfigCounts& c, const ConfigRequest& r,
    EditingHost* progress)
{
    const int oldSets = ConfigSetCount(old);
    const int oldRepls = ConfigReplCount(old);
    const int lastSet = std::min(c.LastSet, oldSets);
    // The bounds test makes a set beyond the counted ones read as empty.
    const auto filled
        = [&c](int k) { return k < static_cast<int>(c.SetValues.size()) && c.SetValues[k] > 0; };

    // The old set that each new position takes.
    std::vector<int> source;
    if (r.CloseUpSets) {
        // With sets 1, 3 and 4 filled, source becomes 1, 3, 4, so new set 2 takes the values of
        // old set 3.
        for (int k = 1; k <= lastSet; ++k)
            if (filled(k))
                source.push_back(k);
    } else {
        for (int k = 1; k <= std::min(r.NewSets, oldSets); ++k)
            source.push_back(k);
    }

    if (HasSetNames(old)) {
        // A name left empty takes the set's new position.
        const auto nameAt = [&r](int k, int position) {
            const QString name = k >= 1 && k < r.Names.size() ? r.Names.at(k).trimmed() : QString();
            return name.isEmpty() ? DefaultConfigSetName(position) : name;
        };
        QStringList names;
        if (r.CloseUpSets) {
            // Names of filled sets come first, in the order of source, so that they stay with
            // their values; names of empty sets then take up the positions left. Sets A, B, C with
            // B empty and three new sets become A, C, B.
            for (int k : source)
                names.append(nameAt(k, static_cast<int>(names.size()) + 1));
            for (int k = 1; k <= oldSets && names.size() < r.NewSets; ++k)
                if (!filled(k))
                    names.append(nameAt(k, static_cast<int>(names.size()) + 1));
        } else {
            for (int k = 1; k <= r.NewSets; ++k)
                names.append(RequestedName(r, k));
        }
        while (names.size() < r.NewSets)
            names.append(DefaultConfigSetName(static_cast<int>(names.size()) + 1));
        // There can be more filled sets than NewSets; the surplus names are cut, as the loop below
        // leaves out their values.
        names = names.mid(0, r.NewSets);
        WriteNames(g, names, progress, 7);
    }

    const int step = Step(qint64(r.CloseUpSets ? lastSet : r.NewSets) * oldRepls, 7);
    for (int to = 1; to <= static_cast<int>(source.size()) && to <= r.NewSets; ++to) {
        const int from = source[to - 1];
        // The next free replicate in the new set. Closing up 5, empty, 7 puts 5 at 1 and 7 at 2;
        // values past NewRepl are dropped.
        int next = 1;
        for (int p = 1; p <= oldRepls; ++p) {
            const QString text = ConfigCell(old, from, p);
            if (progress)
                progress->CheckProgressBar(step);
            if (r.CloseUpRepls) {
                if (text.isEmpty())
                    continue;
                if (next <= r.NewRepl)
                    SetConfigCell(g, to, next, text);
                ++next;
            } else if (p <= r.NewRepl && !text.isEmpty()) {
                SetConfigCell(g, to, p, text);
            }
        }
    }
}

} // namespace

std::unique_ptr<TQELDataGrid> BuildConfiguredGrid(
    const TQELDataGrid& old, const ConfigCounts& c, const ConfigRequest& r, EditingHost* progress)
{
    auto g = std::make_unique<TQELDataGrid>();
    // Assign brings over the properties along with the old text, which is why the cells are
    // emptied next.
    g->Assign(old);
    g->Visible = false;
    g->Host = old.Host;
    // Down to the least size, every cell emptied, then up in an order that keeps the cell cap.
    g->SetColCount(0);
    g->SetRowCount(0);
    // The loops ask the grid for its counts because it stops at its least size instead of going to
    // zero.
    for (int col = 0; col < g->ColCount(); ++col)
        for (int row = 0; row < g->RowCount(); ++row)
            g->SetCells(col, row, QString());
    SetReplAxis(*g, LeastRepls(old) + 1);
    SetSetAxis(*g, r.NewSets + 1);
    SetReplAxis(*g, r.NewRepl + 1);
    // The counts are read back because the grid may not have taken the size asked for. The
    // exception is not a bad_alloc, so ApplyConfiguration frees the snapshot and passes it on.
    if (ConfigSetCount(*g) != r.NewSets || ConfigReplCount(*g) != r.NewRepl)
        throw std::length_error("configured grid does not fit its cell limit");
    if (progress)
        progress->UpdateProgressBar();

    g->BeginUpdate();
    if (r.CloseUpSets || r.CloseUpRepls) {
        CopyClosedUp(old, *g, c, r, progress);
    } else {
        // Only the part common to both sizes is copied; values outside the new size are lost here
        // and remain only in the snapshot.
        const int sets = std::min(ConfigSetCount(old), r.NewSets);
        const int repls = std::min(ConfigReplCount(old), r.NewRepl);
        const int step = Step(qint64(sets) * repls, 7);
        for (int k = 1; k <= sets; ++k)
            for (int p = 1; p <= repls; ++p) {
                const QString text = ConfigCell(old, k, p);
                if (!text.isEmpty())
                    SetConfigCell(*g, k, p, text);
                if (progress)
                    progress->CheckProgressBar(step);
            }
        if (HasSetNames(old)) {
            QStringList names;
            // Names cover all the new sets, also those beyond the old count, which have no values
            // to copy.
            for (int k = 1; k <= r.NewSets; ++k)
                names.append(RequestedName(r, k));
            WriteNames(*g, names, progress, 7);
        }
    }
    // Needed because the headings were emptied with the other cells.
    WriteReplicateHeadings(*g);
    g->EndUpdate();

    g->SetDefaultRowHeight(old.DefaultRowHeight());
    // Only here do the set names stand in row 0, which is given double height; it is worked out
    // from the default height and so follows it.
    if (HasSetNames(*g) && !g->Transposed())
        g->SetRowHeights(0, 2 * g->DefaultRowHeight());
    g->SetDefaultGridColWidth(old.DefaultGridColWidth());
    // Keeps a position off the heading line and inside the new size: old column 12 in a grid of 8
    // columns becomes 7. The inner max keeps the bounds in order when there is just one line.
    const auto cut = [](int v, int count) { return std::clamp(v, 1, std::max(1, count - 1)); };
    g->Current = TGridCoord { cut(old.Col(), g->ColCount()), cut(old.Row(), g->RowCount()) };
    g->Anchor = g->Current;
    g->TopLeft = TGridCoord { cut(old.LeftCol(), g->ColCount()), cut(old.TopRow(), g->RowCount()) };
    g->EditorCell = TGridCoord { -1, -1 };
    if (r.TypeChanged)
        g->DataType = r.DataType;
    if (r.HeaderChanged)
        g->DataHeader = r.DataHeader;
    return g;
}

namespace {

void MarkConfigured(TQELDataGrid& g, const ConfigRequest& r)
{
    g.SetPropsModified(true);
    if (r.TypeChanged) {
        QPDataXLabel = g.DataType;
        // An estimate does not outlive the removal of its data type; RestorePartial and
        // RestoreFull keep the same rule.
        if (g.DataType.isEmpty())
            g.SetVFEstimated(false);
        const bool wx = !RegParams.WXFile.isEmpty();
        const bool wy = !RegParams.WYFile.isEmpty();
        if (g.GridType == gtReg && (wx || wy)) {
            RegDetailSettings.RegFlag[1] = false;
            ResetRegAxes();
            InitRegressionParams(RegParams, wx && wy ? 0 : (wx ? 2 : 3));
            InitBlandAltman(BlandAltmanState);
        }
    }
    // A change without accepted data loss marks only the properties as modified, not the data.
    if (r.DataLossAccepted)
        g.SetDataModified(true);
}

QString SlotKind(int slot)
{
    return QStringLiteral("CC") + QString::number(slot);
}

} // namespace

bool ApplyConfiguration(EditingHost& host, const ConfigCounts& c, const ConfigRequest& r)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return false;
    const bool full = ConfigNeedsFullChange(*g, r);
    const bool names = HasSetNames(*g) && r.NamesChanged;
    // Nothing to do counts as success, and leaves before a slot or an undo record is used up.
    if (!full && !names && !r.TypeChanged && !r.HeaderChanged)
        return true;
    // The flags are all 0 for a full change. A partial one has at least one flag set, as the
    // return above took the case of none, so the two cannot be confused on undo. New names and
    // header without a new size give 1, 0, 1.
    const int NSN = full ? 0 : (names ? 1 : 0);
    const int NT = full ? 0 : (r.TypeChanged ? 1 : 0);
    const int NH = full ? 0 : (r.HeaderChanged ? 1 : 0);
    if (full || names)
        host.SetupProgressBar(QStringLiteral("Reconfiguring the file"), 200, 4);
    // Only a snapshot or grid without room refuses (the caller reports the memory problem); any
    // other failure goes on to the command's report once the progress is closed.
    try {
        // Must come before the first change, since the snapshot is what undo puts back.
        GridStream(*g, NSN, NT, NH, 0, &host);
    } catch (const ESnapshotError&) {
        host.FinaliseProgressBar(0, 0);
        return false;
    } catch (...) {
        host.FinaliseProgressBar(0, 0);
        throw;
    }
    // Kept in a local because UndoSlot is shared and names the slot of the latest snapshot only.
    const int slot = UndoSlot;
    if (full) {
        std::unique_ptr<TQELDataGrid> fresh;
        // Without a new grid no undo record will name the slot, so it has to be freed here or it
        // would stay taken.
        const auto giveBack = [&] {
            FreeMS(slot);
            host.FinaliseProgressBar(0, 0);
        };
        try {
            FailurePoint("reconfigured grid");
            fresh = BuildConfiguredGrid(*g, c, r, &host);
        } catch (const std::bad_alloc&) {
            giveBack();
            return false;
        } catch (...) {
            giveBack();
            throw;
        }
        // The record goes on the new grid, which becomes the current one, but holds the scroll
        // position and cell of the old. It has to be made before ReplaceGrid frees the old grid.
        fresh->UpdateUndo(SlotKind(slot), g->LeftCol(), g->TopRow(), g->Col(), g->Row(), 0, 0, 0);
        host.FinaliseProgressBar(49, qint64(fresh->ColCount()) * fresh->RowCount() < 501 ? 0 : 100);
        host.ReplaceGrid(std::move(fresh));
        // The old pointer is dangling after the swap, so the grid is fetched again for the calls
        // below.
        g = host.Grid();
        if (r.TypeChanged)
            host.UpdateDataTypeBitmap(g->DataType);
        if (r.HeaderChanged)
            host.UpdateHeader();
    } else {
        if (names) {
            QStringList list;
            for (int k = 1; k <= ConfigSetCount(*g); ++k)
                list.append(RequestedName(r, k));
            WriteNames(*g, list, &host, 15);
            g->SetDefaultGridColWidth(g->DefaultGridColWidth());
            g->OldCharWidth = g->CharWidth;
            g->SetNewGrid(1);
        }
        if (r.TypeChanged) {
            g->DataType = r.DataType;
            host.UpdateDataTypeBitmap(g->DataType);
        }
        if (r.HeaderChanged) {
            g->DataHeader = r.DataHeader;
            host.UpdateHeader();
        }
        host.FinaliseProgressBar(49, qint64(g->ColCount()) * g->RowCount() < 501 ? 0 : 100);
        host.AppOnHint();
        // The four view fields are mere fillers here: a partial undo works in the same grid and
        // does not read them.
        g->UpdateUndo(SlotKind(slot), 1, 1, 1, 1, NSN, NT, NH);
    }
    MarkConfigured(*g, r);
    return true;
}

// ---- undo and redo of "CC" records

std::unique_ptr<TQELDataGrid> TurnBackRotatedSnapshot(const TQELDataGrid& s)
{
    // Builds a grid with columns and rows exchanged, so that the text at (c, r) of the snapshot
    // stands at (r, c). Only the properties listed here come across; RestoreFull adds the look and
    // history from the current grid.
    auto g = std::make_unique<TQELDataGrid>();
    g->Visible = false;
    g->GridType = s.GridType;
    g->SetTransposed(s.Transposed());
    g->DataType = s.DataType;
    g->DataHeader = s.DataHeader;
    g->AllowedEntry = s.AllowedEntry;
    g->MaxCharacter = s.MaxCharacter;
    g->MaxNumeric = s.MaxNumeric;
    g->MaxSetName = s.MaxSetName;
    g->LastDataModDate = s.LastDataModDate;
    g->Notes = s.Notes;
    g->SetMaxActiveCells(s.MaxActiveCells());
    // The least sizes change places along with the axes.
    g->SetMinActiveCols(s.MinActiveRows());
    g->SetMinActiveRows(s.MinActiveCols());
    // Columns shrink to their least before the rows are set, so the cell count stays low on the
    // way. A snapshot of 3 columns by 1000 rows ends as 1000 columns by 3 rows.
    g->SetColCount(0);
    g->SetRowCount(s.ColCount());
    g->SetColCount(s.RowCount());
    if (g->ColCount() != s.RowCount() || g->RowCount() != s.ColCount())
        throw std::length_error("snapshot does not fit its cell limit");
    g->BeginUpdate();
    for (int c = 0; c < s.ColCount(); ++c)
        for (int r = 0; r < s.RowCount(); ++r) {
            const QString text = s.Cells(c, r);
            if (!text.isEmpty())
                g->SetCells(r, c, text);
        }
    g->EndUpdate();
    g->SetDefaultGridColWidth(s.DefaultGridColWidth());
    return g;
}

namespace {

struct ConfigView {
    int LeftCol, TopRow, Col, Row;
};

// The restored grid of a full record takes the look and the history of the grid it replaces.
void TakeOverFromCurrent(TQELDataGrid& g, const TQELDataGrid& cur)
{
    g.Host = cur.Host;
    g.SetEnterMoveDown(cur.EnterMoveDown());
    g.SetEnterMoveRight(cur.EnterMoveRight());
    g.CreationDate = cur.CreationDate;
    g.LastModDate = cur.LastModDate;
    g.EstDate = cur.EstDate;
    g.FileName = cur.FileName;
    g.OldFileName = cur.OldFileName;
    g.OldDataType = cur.OldDataType;
    // The lists inside the snapshot are as old as the snapshot itself; the current ones must
    // survive, and RestoreFull then updates them.
    g.UndoStrings = cur.UndoStrings;
    g.RedoStrings = cur.RedoStrings;
    g.SetTextFontStyle(cur.TextFontStyle());
    g.SetFont(cur.Font());
    g.Color = cur.Color;
    g.FixedColor = cur.FixedColor;
    g.SetCellIndexStyle(cur.CellIndexStyle());
    g.SetCellIndexColor(cur.CellIndexColor());
    g.SetTextFontColor(cur.TextFontColor());
    g.SetClippedFontColor(cur.ClippedFontColor());
    g.SetGridLineColor(cur.GridLineColor());
    g.SetFocusCellColor(cur.FocusCellColor());
    g.Options = cur.Options;
    // Notes are outside what is undone: the present text replaces the one read from the snapshot.
    g.Notes = cur.Notes;
    g.SetDecimalPlaces(cur.DecimalPlaces());
    g.SetDefaultRowHeight(cur.DefaultRowHeight());
    g.SetDefaultGridColWidth(cur.DefaultGridColWidth());
    g.QELVersion = cur.QELVersion;
}

void RestoreFull(EditingHost& host, std::unique_ptr<TQELDataGrid> g, const TQELDataGrid& cur,
    const ConfigView& view, const QString& counterpart, bool undo)
{
    TakeOverFromCurrent(*g, cur);
    if (g->DataType != cur.DataType)
        QPDataXLabel = g->DataType;
    // A False value always clears the summary.
    g->SetVFEstimated(true);
    g->SetVFEstimated(cur.VFEstimated() && !g->DataType.isEmpty());
    // Compared before the next line overwrites the snapshot's date. Differing dates mean that the
    // data changed between the two states, so the restored grid counts as modified; with equal
    // dates the present flag is kept.
    const bool dated = g->LastDataModDate != cur.LastDataModDate;
    g->LastDataModDate = cur.LastDataModDate;
    if (dated)
        g->SetDataModified(true);
    else
        g->SetDataModified(cur.DataModified());
    if (g->VFEstimated())
        g->VFEstDetails = cur.VFEstDetails;
    ApplyOpenLayout(*g);
    if (HasSetNames(*g) && !g->Transposed())
        g->SetRowHeights(0, 2 * g->DefaultRowHeight());
    g->OldCharWidth = g->CharWidth;
    g->SetNewGrid(1);
    const auto cut = [](int v, int count) { return std::clamp(v, 1, std::max(1, count - 1)); };
    g->TopLeft = TGridCoord { cut(view.LeftCol, g->ColCount()), cut(view.TopRow, g->RowCount()) };
    g->Current = TGridCoord { cut(view.Col, g->ColCount()), cut(view.Row, g->RowCount()) };
    g->Anchor = g->Current;
    g->EditorCell = TGridCoord { -1, -1 };
    // Undo takes its own record off the head of UndoStrings and puts the counterpart at the head
    // of RedoStrings. Redo only adds to UndoStrings; RedoStrings is not touched here.
    if (undo) {
        if (!g->UndoStrings.isEmpty())
            g->UndoStrings.removeFirst();
        g->RedoStrings.insert(0, counterpart);
    } else {
        g->UndoStrings.insert(0, counterpart);
    }
    // This frees the grid that cur refers to, so cur must not be read from here on.
    host.ReplaceGrid(std::move(g));
    if (TQELDataGrid* now = host.Grid())
        host.UpdateDataTypeBitmap(now->DataType);
    host.UpdateHeader();
}

void RestorePartial(EditingHost& host, TQELDataGrid& g, const TQELDataGrid& snap, int NSN, int NT, int NH)
{
    if (NSN == 1) {
        const int n = ConfigSetCount(g);
        // A names snapshot holds the names along row 1, one per column, whichever way the sets run
        // in the grid. ConfigUndoRedo has checked that the counts agree.
        for (int k = 1; k <= n; ++k)
            SetConfigSetName(g, k, snap.Cells(k, 1));
        g.MaxSetName = snap.MaxSetName;
        g.SetDefaultGridColWidth(g.DefaultGridColWidth());
        g.OldCharWidth = g.CharWidth;
        g.SetNewGrid(1);
    }
    if (NT == 1) {
        // Tested before the type is overwritten, so the axis label changes only when the type
        // really does.
        if (g.DataType != snap.DataType)
            QPDataXLabel = snap.DataType;
        g.DataType = snap.DataType;
        if (g.DataType.isEmpty())
            g.SetVFEstimated(false);
        host.UpdateDataTypeBitmap(g.DataType);
    }
    if (NH == 1) {
        g.DataHeader = snap.DataHeader;
        host.UpdateHeader();
    }
}

QString ConfigRecord(int slot, const ConfigView& v, int NSN, int NT, int NH)
{
    QString r;
    // The order of the fields is the record's format. Slot 4 with view 1, 1, 1, 1 and only names
    // changed gives CC, 4, 1, 1, 1, 1, 1, 0, 0, each closed by UndoFieldEnd.
    for (int n : { slot, v.LeftCol, v.TopRow, v.Col, v.Row, NSN, NT, NH }) {
        r += QString::number(n);
        r += UndoFieldEnd;
    }
    return QStringLiteral("CC") + UndoFieldEnd + r;
}

} // namespace

bool ConfigUndoRedo(
    EditingHost& host, int GN, int OldLeftCol, int OldTopRow, int OldCol, int OldRow, int NSN, int NT, int NH)
{
    TQELDataGrid* cur = host.Grid();
    // The sign of GN gives the direction and its size the slot: 3 undoes from slot 3, -3 redoes
    // from it. Zero and numbers beyond the last slot are refused.
    const int slot = std::abs(GN);
    if (!cur || slot < 1 || slot > UndoStreamSlotCount)
        return false;
    const bool undo = GN > 0;
    const bool full = NSN == 0 && NT == 0 && NH == 0;
    if (full || NSN == 1)
        host.SetupProgressBar(undo ? UndoingConfigurationText : RedoingConfigurationText, 240, 4);
    // Stays 0 until the present state has been stored, which tells the handler whether there is a
    // slot to give back.
    int newSlot = 0;
    std::unique_ptr<TQELDataGrid> snap;
    try {
        // The same flags as in the record are used, so the counterpart covers exactly what is
        // about to change. Everything that can be refused happens inside this block, before the
        // grid is touched.
        GridStream(*cur, NSN, NT, NH, 0, &host);
        newSlot = UndoSlot;
        snap = std::make_unique<TQELDataGrid>();
        snap->Visible = false;
        snap->SetMaxActiveCells(300000);
        snap->SetMinActiveCols(1);
        snap->SetMinActiveRows(1);
        ReadMS(slot, *snap);
        if (full && snap->Rotated)
            snap = TurnBackRotatedSnapshot(*snap);
        // RestorePartial reads one name for each set of the grid, so a snapshot with another count
        // must be turned away first.
        if (!full && NSN == 1 && snap->ColCount() - 1 != ConfigSetCount(*cur))
            throw std::runtime_error("names snapshot does not fit the grid");
    } catch (const std::exception&) {
        // Only the new slot is freed; the old one keeps its snapshot and the undo and redo lists
        // are unchanged.
        if (newSlot > 0)
            FreeMS(newSlot);
        host.FinaliseProgressBar(59, 0);
        host.AppOnHint();
        host.RestoreCursor();
        return false;
    }
    // Freed only now that its content is in snap and has passed the checks.
    FreeMS(slot);
    if (full) {
        // The present view has to be taken before RestoreFull, which replaces the grid behind cur.
        const ConfigView now { cur->LeftCol(), cur->TopRow(), cur->Col(), cur->Row() };
        const QString counterpart = ConfigRecord(newSlot, now, 0, 0, 0);
        RestoreFull(
            host, std::move(snap), *cur, { OldLeftCol, OldTopRow, OldCol, OldRow }, counterpart, undo);
    } else {
        RestorePartial(host, *cur, *snap, NSN, NT, NH);
        const QString counterpart = ConfigRecord(newSlot, { 1, 1, 1, 1 }, NSN, NT, NH);
        // The grid stays the same object here, so its lists are updated in place, by the same rule
        // as in RestoreFull.
        if (undo) {
            if (!cur->UndoStrings.isEmpty())
                cur->UndoStrings.removeFirst();
            cur->RedoStrings.insert(0, counterpart);
        } else {
            cur->UndoStrings.insert(0, counterpart);
        }
    }
    host.FinaliseProgressBar(59, 100);
    return true;
}

} // namespace qel
