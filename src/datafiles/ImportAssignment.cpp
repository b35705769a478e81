/*
 * Turns the accepted values of an import session into a grid: a new document, a changed copy of
 * the open one, or an incoming grid held apart from it. StoreImport picks the route, and each
 * route builds a separate TQELDataGrid, sizes it, fills it through CellWriter and then hands it to
 * the host. Sets, slots and values are counted from 1 throughout, and reads outside the session's
 * vectors come back as missing, zero or empty. Names go into the grid before CellWriter reports,
 * and the report is made before the grid changes hands. A failure closes the progress display, and
 * only running out of room is reported here.
 */
#include "datafiles/ImportAssignment.h"

#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/ImportChecks.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"
#include "platform/FailurePoints.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>

namespace qel {

// Missing values are marked from both ends, below one floor or at and above another, so both tests
// are needed before the number is turned into text.
QString ImportCellText(double value, int maxCharacter)
{
    if (value < ImportPresentFloor || value >= ImportPairMissingFloor)
        return QString();
    return CellValueText(value, maxCharacter);
}

namespace {

// The values of set i of replicate data start after the slots of the sets before it.
class SlotWalk {
public:
    explicit SlotWalk(const ImportSession& s)
        : m_s(s)
    {
    }
    // Slot r (1-based) of the current set; Next moves on to the following set.
    double Value(int r) const
    {
        // m_start is the index of the set's first value. With counts 3 and 2, the second set
        // starts at 4, so its r = 2 reads index 5. An index outside the vector reads as missing.
        const qint64 at = m_start + r - 1;
        return at >= 1 && at < static_cast<qint64>(m_s.ImportValues.size())
            ? m_s.ImportValues[static_cast<std::size_t>(at)]
            : ImportMissing;
    }
    // Takes the full stored count of the set just read, even if fewer values were used. A smaller
    // number would make the following sets read values that belong to this one.
    void Next(int count) { m_start += count; }

private:
    // Held by reference, so the session must outlive the walk.
    const ImportSession& m_s;
    qint64 m_start = 1;
};

int Count(const ImportSession& s, int set)
{
    // Element 0 is not a set. A set outside the vector counts as 0, so loops over its replicates
    // do nothing.
    return set >= 1 && set < static_cast<int>(s.ImportCounts.size())
        ? s.ImportCounts[static_cast<std::size_t>(set)]
        : 0;
}

double At(const std::vector<double>& v, int i)
{
    // A short vector is not an error here: the value is missing and the cell ends up without a
    // number.
    return i >= 1 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : ImportMissing;
}

QString NameOf(const ImportSession& s, int set)
{
    // An empty result tells the callers to fall back on DefaultName.
    return set >= 1 && set < static_cast<int>(s.SetNames.size()) ? s.SetNames[static_cast<std::size_t>(set)]
                                                                 : QString();
}

QString DefaultName(int p)
{
    return QStringLiteral("Set ") + QString::number(p);
}

bool SetsAreRows(const TQELDataGrid& g)
{
    // Data and SD grids hold one set per column until transposed. Regression grids are the other
    // way round, with one X, Y pair per row when not transposed.
    return ((g.GridType == gtData || g.GridType == gtSD) && g.Transposed())
        || (g.GridType == gtReg && !g.Transposed());
}

// Writes the values of an import into the cells of a grid, each judged against the grid's width:
// a value its cell holds is written as its cut text; one whose cell cannot hold it is left out;
// one whose cell shows it as zero is written as that zero where the grid may hold zeros (a new
// document), left out otherwise. Every value not written as read is noted with its cell, and
// Report gives the session the lines of the warning once the set names are in the grid.
class CellWriter {
public:
    CellWriter(TQELDataGrid& g, ImportSession& s, bool zerosHeld)
        : m_g(g)
        , m_s(s)
        , m_width(g.MaxCharacter)
        , m_zerosHeld(zerosHeld)
    {
        FailurePoint("imported grid");
        // Values already turned into zero before this point, kept by set and slot so that Value
        // can report what was read instead of 0. For a repeated key the first entry stays.
        for (const ImportSession::ZeroedValue& z : s.Zeroed)
            m_read.emplace(Key(z.Set, z.Slot), z.Value);
    }

    // The value of Slot of Set in cell (Col, Row); empty for a missing value.
    void Value(int col, int row, int set, int slot, double v)
    {
        // A missing value clears the cell and is not noted, since nothing was lost.
        if (v < ImportPresentFloor || v >= ImportPairMissingFloor) {
            m_g.SetCells(col, row, QString());
            return;
        }
        const CellFit fit = JudgeCellValue(v, m_width);
        // A value that would show as zero is treated like one that does not fit when the grid may
        // not hold zeros, so the warning lists it as left out.
        if (fit == CellFit::NotKept || (fit == CellFit::ShownAsZero && !m_zerosHeld)) {
            m_g.SetCells(col, row, QString());
            m_leftOut.push_back({ col, row, v });
            return;
        }
        m_g.SetCells(col, row, CellValueText(v, m_width));
        if (fit == CellFit::ShownAsZero) {
            m_zeroed.push_back({ col, row, v });
        } else if (v == 0) {
            // A plain 0 may be a true zero or a value zeroed earlier. Only one found in the map is
            // noted, with the number originally read.
            const auto read = m_read.find(Key(set, slot));
            if (read != m_read.end())
                m_zeroed.push_back({ col, row, read->second });
        }
    }
    // The N of an SD set: left out when its digits do not fit.
    void Count(int col, int row, int n)
    {
        // A count is never shortened: 12345 in a width of 4 would become a different N, so the
        // cell stays empty and the count is noted.
        const QString text = QString::number(n);
        const bool fits = text.size() <= m_width;
        m_g.SetCells(col, row, fits ? text : QString());
        if (!fits)
            m_leftOut.push_back({ col, row, double(n) });
    }

    // Reads the set names back from the grid's header cells, so it must run after they are written
    // and while the grid is still alive.
    void Report()
    {
        const bool columns = !SetsAreRows(m_g);
        const auto lines = [&](const std::vector<Noted>& noted) {
            QStringList out;
            for (const Noted& n : noted) {
                // The name is in row 0 when sets are columns and in column 0 when they are rows.
                // An empty header gives the default name for that position.
                const QString name = columns ? m_g.Cells(n.Col, 0) : m_g.Cells(0, n.Row);
                out << DroppedValueLine(name.isEmpty() ? DefaultName(columns ? n.Col : n.Row) : name, n.Col,
                    n.Row, columns, n.Value);
            }
            return out;
        };
        m_s.LeftOut = lines(m_leftOut);
        m_s.StoredAsZero = lines(m_zeroed);
        m_s.StoredWidth = m_width;
    }

private:
    struct Noted {
        int Col, Row;
        double Value;
    };
    // Packs the set into the upper 32 bits and the slot into the lower, so set 2, slot 3 gives
    // 8589934595. The cast to unsigned stops a negative slot from spilling over the set bits.
    static qint64 Key(int set, int slot) { return (qint64(set) << 32) | static_cast<quint32>(slot); }

    TQELDataGrid& m_g;
    ImportSession& m_s;
    // Taken once at construction, so the grid's MaxCharacter must be in place before the writer is
    // made.
    int m_width;
    bool m_zerosHeld;
    std::unordered_map<qint64, double> m_read;
    std::vector<Noted> m_leftOut, m_zeroed;
};

// Layout of a new document or incoming grid by kind.
void LayoutNewGrid(TQELDataGrid& g, const QString& DFType, int NSet, int NRep)
{
    g.Visible = false;
    // A wide limit stands while the grid is sized. Each kind then lowers it to its own limit.
    g.SetMaxActiveCells(600000);
    if (DFType == QLatin1String("S")) {
        g.GridType = gtSD;
        g.SetMinActiveCols(4);
        g.SetMinActiveRows(3);
        // The header row plus N, mean and SD.
        g.SetRowCount(4);
        g.SetColCount(NSet + 1);
        g.SetMaxActiveCells(300000);
        g.FileName = QStringLiteral("Untitled.KXS");
        g.Options.remove(goRowMoving);
    } else if (DFType == QLatin1String("R")) {
        g.GridType = gtReg;
        g.SetMinActiveCols(2);
        g.SetMinActiveRows(3);
        // Here the sets run down the rows, so NRep gives the columns, unlike the other two kinds.
        g.SetColCount(NRep + 1);
        g.SetRowCount(NSet + 1);
        g.SetMaxActiveCells(200000);
        g.FileName = QStringLiteral("Untitled.KXR");
        g.Options.remove(goColMoving);
    } else {
        g.GridType = gtData;
        g.SetMinActiveCols(4);
        g.SetMinActiveRows(2);
        // Rows stay at 3 while the columns are set, so the grid in between is small. The real row
        // count follows.
        g.SetRowCount(3);
        g.SetColCount(NSet + 1);
        g.SetRowCount(NRep + 1);
        g.SetMaxActiveCells(200000);
        g.FileName = QStringLiteral("Untitled.KXD");
    }
    g.OldFileName.clear();
}

// Writes the accepted values into a new grid; returns the largest value the kind takes for the
// column width, and in Smallest the smallest value, mean, X or Y written (before a shift). Shift
// raises replicate values (a new document with blank specimens) and censors.
double FillNewGrid(ImportHost& host, CellWriter& cells, const ImportSession& s, const QString& DFType,
    int NSet, int NRep, int NObs, double shift, bool censor, double& smallest)
{
    double largest = -1000000000.0;
    // Stays at this huge value when nothing is present, so a caller's test for values of 0 or
    // below is then false.
    smallest = 1e300;
    if (DFType == QLatin1String("S")) {
        // The added 1 keeps the step from being 0 for fewer than 7 sets; 20 sets give 20 / 7 + 1 =
        // 3.
        const int incr = NSet / 7 + 1;
        for (int i = 1; i <= NSet; ++i) {
            const double mean = At(s.SetMeans, i), sd = At(s.SetVars, i);
            cells.Count(i, 1, Count(s, i));
            cells.Value(i, 2, i, 2, mean);
            cells.Value(i, 3, i, 3, sd);
            largest = std::max({ largest, mean, sd });
            // Without this test a missing mean would become the smallest value and make the data
            // look as if they held zero or less.
            if (mean >= ImportPresentFloor)
                smallest = std::min(smallest, mean);
            host.CheckProgressBar(incr);
        }
        return largest;
    }
    const int incr = NObs / 7 + 1;
    if (DFType == QLatin1String("R")) {
        for (int i = 1; i <= NSet; ++i) {
            const double x = At(s.SetMeans, i), y = At(s.SetVars, i);
            cells.Value(1, i, i, 1, x);
            cells.Value(2, i, i, 2, y);
            for (double v : { x, y })
                if (v < ImportPairMissingFloor) {
                    // Pairs mark a missing X or Y from above, so it must be kept out or it would
                    // become the largest value and set the column width.
                    largest = std::max(largest, v);
                    smallest = std::min(smallest, v);
                }
            host.CheckProgressBar(incr);
        }
        return largest;
    }
    SlotWalk walk(s);
    for (int i = 1; i <= NSet; ++i) {
        // The grid has NRep replicate rows, so values beyond that are not written. A negative NRep
        // counts as 0.
        const int count = std::min(Count(s, i), std::max(NRep, 0));
        for (int r = 1; r <= count; ++r) {
            double v = walk.Value(r);
            if (v >= ImportPresentFloor) {
                // Both extremes are taken from the value as read, before the shift and the cap at
                // ImportLargest below.
                largest = std::max(largest, v);
                smallest = std::min(smallest, v);
                if (censor)
                    v = std::min(v + shift, ImportLargest);
            }
            cells.Value(i, r, i, r, v);
            host.CheckProgressBar(incr);
        }
        // Moves on by the full count, not the capped one, because the values that were not written
        // still take up slots.
        walk.Next(Count(s, i));
    }
    // When censoring, a negative result, including the starting value left by data with nothing
    // present, becomes 0 before it is used to choose a column width.
    return censor && largest < 0 ? 0 : largest;
}

void ShowError(ImportHost& host, const QString& text)
{
    host.ShowImportBox(ImportBoxKind::Error, text, host.BeepOnError());
}

// The open grid's properties that an appended or replaced document keeps.
void CopyDocumentProperties(const TQELDataGrid& o, TQELDataGrid& g)
{
    g.Host = o.Host;
    g.Metrics = o.Metrics;
    g.Clock = o.Clock;
    g.Visible = false;
    g.Color = o.Color;
    g.FixedColor = o.FixedColor;
    g.Options = o.Options;
    // The kind and orientation decide whether sets are rows, so they must be copied before the
    // grid is filled or named.
    g.GridType = o.GridType;
    g.SetTransposed(o.Transposed());
    g.FileName = o.FileName;
    g.OldFileName = o.OldFileName;
    g.CreationDate = o.CreationDate;
    g.LastModDate = o.LastModDate;
    g.LastDataModDate = o.LastDataModDate;
    g.OldDataType = o.OldDataType;
    // The history is carried over, so the undo record of this import is added to the earlier ones
    // instead of starting afresh.
    g.UndoStrings = o.UndoStrings;
    g.RedoStrings = o.RedoStrings;
    g.SetMaxActiveCells(o.MaxActiveCells());
    g.SetMinActiveCols(o.MinActiveCols());
    g.SetMinActiveRows(o.MinActiveRows());
    g.AllowedEntry = o.AllowedEntry;
    g.MaxCharacter = o.MaxCharacter;
    g.MaxNumeric = o.MaxNumeric;
    g.DrawFixed = o.DrawFixed;
    g.SetDecimalPlaces(o.DecimalPlaces());
    g.OldCharWidth = o.OldCharWidth;
    g.CharWidth = o.CharWidth;
    g.MaxSetName = o.MaxSetName;
    g.SetEnterMoveDown(o.EnterMoveDown());
    g.SetEnterMoveRight(o.EnterMoveRight());
    g.SetCellIndexStyle(o.CellIndexStyle());
    g.SetCellIndexColor(o.CellIndexColor());
    g.SetTextFontStyle(o.TextFontStyle());
    g.SetTextFontColor(o.TextFontColor());
    g.SetClippedFontColor(o.ClippedFontColor());
    g.SetGridLineColor(o.GridLineColor());
    g.SetFocusCellColor(o.FocusCellColor());
    g.SetVFEstimated(o.VFEstimated());
}

// Fonts, row heights, widths and the document texts of the view step.
void CopyViewProperties(const TQELDataGrid& o, TQELDataGrid& g)
{
    g.SetFont(o.Font());
    g.OldCharWidth = o.OldCharWidth;
    g.CharWidth = o.CharWidth;
    g.SetDefaultRowHeight(o.DefaultRowHeight());
    // Set names across the top get a row of double height. The default height must be set first,
    // as this one is worked out from it.
    if ((g.GridType == gtData || g.GridType == gtSD) && !g.Transposed())
        g.SetRowHeights(0, 2 * g.DefaultRowHeight());
    g.SetDefaultGridColWidth(o.DefaultGridColWidth());
    g.DataType = o.DataType;
    g.DataHeader = o.DataHeader;
    g.Notes = o.Notes;
}

// Set f of the import at position p (a row when sets are rows) with the kind's header cells.
void WriteIncomingSet(
    TQELDataGrid& g, CellWriter& cells, const ImportSession& s, bool rows, int f, int p, SlotWalk& walk)
{
    // k counts along a set and p is the set's position. For p = 5 and k = 2 the cell is column 5,
    // row 2, or column 2, row 5 when sets are rows.
    const auto col = [&](int k) { return rows ? k : p; };
    const auto row = [&](int k) { return rows ? p : k; };
    const auto header = [&](int k, const char* text) {
        if (rows)
            g.SetCells(k, 0, QString::fromLatin1(text));
        else
            g.SetCells(0, k, QString::fromLatin1(text));
    };
    if (g.GridType == gtSD) {
        cells.Count(col(1), row(1), Count(s, f));
        cells.Value(col(2), row(2), f, 2, At(s.SetMeans, f));
        cells.Value(col(3), row(3), f, 3, At(s.SetVars, f));
        header(1, "N");
        header(2, "Mean");
        header(3, "SD");
    } else if (g.GridType == gtReg) {
        cells.Value(col(1), row(1), f, 1, At(s.SetMeans, f));
        cells.Value(col(2), row(2), f, 2, At(s.SetVars, f));
        header(1, "X");
        header(2, "Y");
    } else {
        const int count = Count(s, f);
        for (int r = 1; r <= count; ++r)
            cells.Value(col(r), row(r), f, r, walk.Value(r));
        // The walk is shared between calls, so sets must be written in order from 1 with none
        // skipped.
        walk.Next(count);
    }
}

void WriteName(TQELDataGrid& g, bool rows, int p, const QString& name)
{
    if (rows)
        g.SetCells(0, p, name);
    else
        g.SetCells(p, 0, name);
}

// The undo record that restores the snapshot, the flags of a changed document.
void FinishChangedDocument(TQELDataGrid& g, const TQELDataGrid& open, int slot)
{
    // The record is CC followed by the snapshot's slot, such as CC3, with the scroll position and
    // current cell of the grid as it was before the change.
    g.UpdateUndo(
        QStringLiteral("CC") + QString::number(slot), open.LeftCol(), open.TopRow(), open.Col(), open.Row());
    g.SetDataModified(true);
    g.SetPropsModified(true);
    g.Visible = true;
}

enum class ChangeKind { Append, Replace };

// Builds the changed document beside the open one and swaps it in as the last step. Returns false
// after reporting a lack of memory itself. Other exceptions are thrown on once the progress is
// closed.
bool ChangeOpenGrid(ImportHost& host, ImportSession& s, int NSet, int NRep, bool ReadNames, ChangeKind kind)
{
    TQELDataGrid* open = host.OpenGrid();
    if (!open) {
        host.FinaliseProgressBar(0, 0);
        ShowError(host, OpenGridMemoryText);
        return false;
    }
    // Only a snapshot or grid without room is the memory problem reported here; any other failure
    // goes on to the command's report once the progress is closed (and the snapshot freed).
    int slot = 0;
    // The snapshot comes first because the undo record needs its slot. If taking it fails there is
    // no slot to free, so these handlers only close the progress.
    try {
        slot = host.SnapshotGrid(*open);
    } catch (const EImportSnapshotError&) {
        host.FinaliseProgressBar(0, 0);
        ShowError(host, OpenGridMemoryText);
        return false;
    } catch (...) {
        host.FinaliseProgressBar(0, 0);
        throw;
    }
    // Used by every failure after the snapshot exists. On success it must not run, as the undo
    // record refers to the slot.
    const auto giveBack = [&host, slot] {
        host.FreeSnapshot(slot);
        host.FinaliseProgressBar(0, 0);
    };
    try {
        auto g = std::make_unique<TQELDataGrid>();
        // Must come before the sizing and the CellWriter, which use the minimum sizes and
        // MaxCharacter copied here.
        CopyDocumentProperties(*open, *g);
        const bool rows = SetsAreRows(*open);
        const GridExtent ext = OpenGridExtent(*open);
        // The number of existing sets to keep. Replace keeps none, so its first set goes to
        // position 1.
        const int E = kind == ChangeKind::Append ? ext.Sets : 0;
        const int R = ext.Replicates;
        // Append must fit the longer side: 4 open replicates and 6 imported ones give 6, while 4
        // and 2 give 4. Replace takes the import's length alone.
        const int length = kind == ChangeKind::Append ? std::max(R, NRep) : NRep;
        if (rows) {
            // The direction along a set is held at its minimum while the number of sets changes,
            // and gets its real length last.
            g->SetColCount(g->MinActiveCols() + 1);
            g->SetRowCount(E + NSet + 1);
            g->SetColCount(length + 1);
        } else {
            g->SetRowCount(g->MinActiveRows() + 1);
            g->SetColCount(E + NSet + 1);
            g->SetRowCount(length + 1);
        }
        if (kind == ChangeKind::Append) {
            // Multiplied in 64 bits so that a large grid cannot overflow int. 10 sets of 4
            // replicates give 40 / 7 + 1 = 6.
            const int incr = static_cast<int>(qint64(E) * R / 7 + 1);
            // b starts at 0 so that each set's name is copied along with its values.
            for (int a = 1; a <= E; ++a)
                for (int b = 0; b <= R; ++b) {
                    if (rows)
                        g->SetCells(b, a, open->Cells(b, a));
                    else
                        g->SetCells(a, b, open->Cells(a, b));
                    host.CheckProgressBar(incr);
                }
        }
        SlotWalk walk(s);
        // The open document may not take zeros made by its cell width, so such values are left out
        // and reported.
        CellWriter cells(*g, s, false);
        for (int f = 1; f <= NSet; ++f)
            WriteIncomingSet(*g, cells, s, rows, f, E + f, walk);

        if (g->GridType == gtData || g->GridType == gtSD) {
            // Replace names at least the grid's minimum number of sets: 2 imported sets with a
            // minimum of 4 give names to positions 1 to 4.
            const int last = kind == ChangeKind::Append
                ? E + NSet
                : std::max(NSet, rows ? g->MinActiveRows() : g->MinActiveCols());
            // Append starts from the widest name already in the document, so a new name takes over
            // only if it is wider.
            int widest
                = kind == ChangeKind::Append ? open->TextWidth(open->MaxSetName, open->CellIndexStyle()) : 0;
            QString widestName = kind == ChangeKind::Append ? open->MaxSetName : QString();
            for (int p = last; p > E; --p) {
                const QString read = ReadNames ? NameOf(s, p - E) : QString();
                const QString name = read.isEmpty() ? DefaultName(p) : read;
                WriteName(*g, rows, p, name);
                const int w = open->TextWidth(name, open->CellIndexStyle());
                // Going down from the last set with a strict comparison, the higher position wins
                // among equal widths. The empty test lets the first name count even if its width
                // is 0.
                if (w > widest || widestName.isEmpty()) {
                    widest = w;
                    widestName = name;
                }
            }
            g->MaxSetName = kind == ChangeKind::Replace && !ReadNames ? DefaultName(last) : widestName;
        }
        CopyViewProperties(*open, *g);
        if (kind == ChangeKind::Append) {
            // Existing cells keep their places in an append, so the old cursor and scroll position
            // still fit.
            g->Current = open->Current;
            g->TopLeft = open->TopLeft;
        } else {
            host.UpdateProgressBar();
            // A replaced document may be smaller. With the cursor in column 9 and 6 columns left,
            // it moves to column 5 and the view goes back to the first column that is not fixed.
            const bool keepCol = open->Col() < g->ColCount();
            const bool keepRow = open->Row() < g->RowCount();
            g->Current
                = { keepCol ? open->Col() : g->ColCount() - 1, keepRow ? open->Row() : g->RowCount() - 1 };
            g->TopLeft
                = { keepCol ? open->LeftCol() : g->FixedCols(), keepRow ? open->TopRow() : g->FixedRows() };
        }
        FinishChangedDocument(*g, *open, slot);
        // The writer refers to the new grid, so the report has to come before ownership goes to
        // the host.
        cells.Report();
        host.ReplaceOpenGrid(std::move(g));
        return true;
    } catch (const std::bad_alloc&) {
        giveBack();
        ShowError(host, OpenGridMemoryText);
        return false;
    } catch (...) {
        giveBack();
        throw;
    }
}

// Builds the grid that waits beside the open document. Zeros are allowed in it, and on failure the
// host is left with no incoming grid.
bool MakeIncomingGrid(
    ImportHost& host, ImportSession& s, const QString& DFType, int NSet, int NRep, int NObs, bool ReadNames)
{
    try {
        auto g = std::make_unique<TQELDataGrid>();
        LayoutNewGrid(*g, DFType, NSet, NRep);
        g->SetNewGrid(0);
        CellWriter cells(*g, s, true);
        double smallest = 0;
        // No shift and no cap here, so the values stay as read. The largest is kept in DUnused1,
        // from which IncomingToDocument later chooses the column width.
        g->DUnused1 = FillNewGrid(host, cells, s, DFType, NSet, NRep, NObs, 0, false, smallest);
        // Whether the data hold a value of 0 or below, also when they come here only because the
        // open grid would show a value as zero.
        g->BUnused2 = smallest <= 0;
        if (ReadNames && DFType != QLatin1String("R"))
            for (int i = NSet; i >= 1; --i) {
                const QString name = NameOf(s, i);
                g->SetCells(i, 0, name.isEmpty() ? DefaultName(i) : name);
            }
        cells.Report();
        host.SetIncomingGrid(std::move(g));
        return true;
    } catch (const std::bad_alloc&) {
        host.SetIncomingGrid(nullptr);
        host.FinaliseProgressBar(0, 0);
        ShowError(host, IncomingMemoryText);
        return false;
    } catch (...) {
        host.SetIncomingGrid(nullptr);
        host.FinaliseProgressBar(0, 0);
        throw;
    }
}

} // namespace

void NameNewSets(TQELDataGrid& g, int NSet, const std::function<QString(int)>& nameOf)
{
    // Starts below any real width so that the first name is always taken. With no sets, MaxSetName
    // stays as it was.
    int widest = -1;
    for (int i = NSet; i >= 1; --i) {
        const QString read = nameOf(i);
        const QString name = read.isEmpty() ? DefaultName(i) : read;
        g.SetCells(i, 0, name);
        const int w = g.TextWidth(name, g.CellIndexStyle());
        if (w > widest) {
            widest = w;
            g.MaxSetName = name;
        }
    }
}

void FinishNewDocument(TQELDataGrid& g, int charWidth, double largest)
{
    g.OldDataType = g.DataType;
    // The earlier character width is in place while SetNewGrid runs, and the two widths are made
    // equal again right after it.
    g.OldCharWidth = charWidth;
    g.SetNewGrid(1);
    g.OldCharWidth = g.CharWidth;
    int width = 0, decimals = 0;
    ChooseWidthAndDecimals(TQELDataGrid::MaxDecimalPlaces, largest, width, decimals);
    g.SetDefaultGridColWidth(width);
    g.SetDecimalPlaces(decimals);
    g.SetDefaultGridColWidth(width);
    g.SetDataModified(true);
    g.SetPropsModified(true);
    g.CreationDate = g.Clock();
    // All three dates come from one reading of the clock, so they are equal in a new document.
    g.LastModDate = g.CreationDate;
    g.LastDataModDate = g.CreationDate;
    g.UndoStrings.clear();
    g.RedoStrings.clear();
}

bool ImportNew(
    ImportHost& host, ImportSession& s, const QString& DFType, int NSet, int NRep, int NObs, bool ReadNames)
{
    // Read before SetGlobalVars, which loads program-wide variables from the new grid. With any
    // other metric the shift is 0 and values are only capped.
    const double shift = BlankSpecimens.LoBMetric == 1 ? BlankSpecimens.BlankAdjustment : 0.0;
    try {
        auto g = std::make_unique<TQELDataGrid>();
        LayoutNewGrid(*g, DFType, NSet, NRep);
        CellWriter cells(*g, s, true);
        double smallest = 0;
        const double largest = FillNewGrid(host, cells, s, DFType, NSet, NRep, NObs, shift, true, smallest);
        g->BUnused2 = LowMeanAllowed;
        g->TabOrder = 1;
        host.ApplyGridDesign(*g);
        g->SetNewGrid(0);
        // Taken before SetGlobalVars and the naming, then passed to FinishNewDocument as the old
        // width.
        const int charWidth = g->CharWidth;
        // May throw when the blank adjustment cannot be read. The last handler then closes the
        // progress and passes the error on, and the unfinished grid is freed.
        SetGlobalVars(*g);
        if (ReadNames && g->GridType != gtReg)
            NameNewSets(*g, NSet, [&s](int i) { return NameOf(s, i); });
        FinishNewDocument(*g, charWidth, largest);
        g->Visible = true;
        cells.Report();
        host.InstallNewGrid(std::move(g));
        return true;
    } catch (const std::bad_alloc&) {
        host.FinaliseProgressBar(0, 0);
        ShowError(host, NewGridMemoryText);
        return false;
    } catch (...) {
        host.FinaliseProgressBar(0, 0);
        throw;
    }
}

// NObs is not used because the progress steps of an append come from the size of the open grid.
bool ImportAppend(ImportHost& host, ImportSession& s, int NSet, int NRep, int /*NObs*/, bool ReadNames)
{
    return ChangeOpenGrid(host, s, NSet, NRep, ReadNames, ChangeKind::Append);
}

bool ImportReplace(ImportHost& host, ImportSession& s, int NSet, int NRep, int /*NObs*/, bool ReadNames)
{
    return ChangeOpenGrid(host, s, NSet, NRep, ReadNames, ChangeKind::Replace);
}

bool ImportTmpDataFile(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames)
{
    // D matches neither S nor R, so layout and filling take their last branch, that of replicate
    // data.
    return MakeIncomingGrid(host, s, QStringLiteral("D"), NSet, NRep, NObs, ReadNames);
}

bool ImportTmpSDFile(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames)
{
    return MakeIncomingGrid(host, s, QStringLiteral("S"), NSet, NRep, NObs, ReadNames);
}

bool ImportTmpRegFile(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool /*ReadNames*/)
{
    // Names are turned off whatever was asked, since regression pairs are not given any.
    return MakeIncomingGrid(host, s, QStringLiteral("R"), NSet, NRep, NObs, false);
}

bool StoreImport(ImportHost& host, ImportSession& s, int NObs)
{
    const QString& kind = s.Options.DFType;
    const bool names = s.Options.ReadNames;
    // A value the open grid's cells would show as zero is a zero there: data holding one are
    // never appended to or written over the open document, as data with zero values.
    const TQELDataGrid* open = host.OpenGrid();
    // Sets the program-wide flag, which stays on after this call and steers StoreChoice below. A
    // new document is exempt because it may hold zeros.
    if (open && !LowMeanAllowed && s.Options.DataStore != QLatin1String("New")
        && s.AnyValueShownAsZero(s.NSet, open->MaxCharacter))
        LowMeanAllowed = true;
    switch (StoreChoice(s.Options.DataStore, LowMeanAllowed, host.OpenGrid() != nullptr)) {
    case ImportStore::New:
        return ImportNew(host, s, kind, s.NSet, s.NRep, NObs, names);
    case ImportStore::Append:
        return ImportAppend(host, s, s.NSet, s.NRep, NObs, names);
    case ImportStore::Replace:
        return ImportReplace(host, s, s.NSet, s.NRep, NObs, names);
    case ImportStore::Incoming:
        break;
    }
    if (kind == QLatin1String("R"))
        return ImportTmpRegFile(host, s, s.NSet, s.NRep, NObs, names);
    if (kind == QLatin1String("S"))
        return ImportTmpSDFile(host, s, s.NSet, s.NRep, NObs, names);
    return ImportTmpDataFile(host, s, s.NSet, s.NRep, NObs, names);
}

// Copies the waiting grid into g, whose kind and minimum sizes must already be set, as they are
// not taken from the incoming grid.
void IncomingToDocument(const TQELDataGrid& incoming, TQELDataGrid& g)
{
    g.SetRowCount(g.MinActiveRows() + 1);
    g.SetColCount(incoming.ColCount());
    g.SetRowCount(incoming.RowCount());
    const bool reg = incoming.GridType == gtReg;
    // Regression grids start at row 1, leaving g's own header row alone. Other kinds start at row
    // 0 to bring the set names along.
    for (int c = 1; c < incoming.ColCount(); ++c)
        for (int r = reg ? 1 : 0; r < incoming.RowCount(); ++r) {
            const QString text = incoming.Cells(c, r);
            if (!text.isEmpty())
                g.SetCells(c, r, text);
        }
    g.CreationDate = g.Clock();
    g.LastModDate = g.CreationDate;
    g.LastDataModDate = g.CreationDate;
    g.TabOrder = 1;
    int width = 0, decimals = 0;
    // DUnused1 holds the largest value noted when the incoming grid was filled, which saves
    // reading the cells back as numbers.
    ChooseWidthAndDecimals(TQELDataGrid::MaxDecimalPlaces, incoming.DUnused1, width, decimals);
    g.SetDefaultGridColWidth(width);
    g.SetDecimalPlaces(decimals);
    g.SetDefaultGridColWidth(g.DefaultGridColWidth());
    g.SetDataModified(true);
    g.SetPropsModified(true);
    g.UndoStrings.clear();
    g.RedoStrings.clear();
    g.Visible = true;
    // Carries over whether the data hold a value of 0 or below.
    g.BUnused2 = incoming.BUnused2;
}

// Judges the incoming texts against another grid's width. The numbers are read back from the
// cells, so they are the values as already cut for the incoming grid.
QStringList IncomingValuesShownAsZero(const TQELDataGrid& incoming, int width)
{
    QStringList lines;
    const bool columns = !SetsAreRows(incoming);
    for (int c = 1; c < incoming.ColCount(); ++c)
        for (int r = 1; r < incoming.RowCount(); ++r) {
            const QString text = incoming.Cells(c, r);
            double v = 0;
            // Row 1 of an SD grid holds the counts, which are not measured values, so it is
            // skipped along with empty cells and text that is not a number.
            if (text.isEmpty() || (incoming.GridType == gtSD && r == 1) || !TryStrToFloat(text, v)
                || JudgeCellValue(v, width) != CellFit::ShownAsZero)
                continue;
            const QString name = columns ? incoming.Cells(c, 0) : incoming.Cells(0, r);
            lines << DroppedValueLine(name.isEmpty() ? DefaultName(columns ? c : r) : name, c, r, columns, v);
        }
    return lines;
}

QString IncomingGridQuestion(const TQELDataGrid& incoming, int openWidth)
{
    // Data that truly hold 0 or below get the general question. Otherwise the question lists the
    // values that the open grid's width would turn into zero.
    if (incoming.BUnused2)
        return IncomingGridQuestionText();
    return IncomingShownAsZeroQuestionText(openWidth, IncomingValuesShownAsZero(incoming, openWidth));
}

} // namespace qel
