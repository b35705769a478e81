#pragma once

#include "editing/EditingHost.h"
#include "editing/UndoSnapshots.h"
#include "grid/DataGridStream.h"
#include "grid/GridHost.h"
#include "grid/QELDataGrids.h"
#include "grid/UndoRecords.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace edittest {

// A record from its fields, each ended by the character 127.
inline QString Record(std::initializer_list<QString> fields)
{
    QString r;
    for (const QString& f : fields)
        r += f + QChar(0x7F);
    return r;
}

// The data window and main window as the editing operations see them, without windows: the grid
// frees snapshot slots on request and every box and control change is kept.
class TestHost : public qel::EditingHost, public qel::GridHost {
public:
    std::unique_ptr<TQELDataGrid> Document;
    std::vector<QString> Errors;
    std::vector<QString> Informations;
    int Beeps = 0;
    int Replacements = 0;
    bool UndoEnabled = false;
    bool RedoEnabled = false;
    bool Locked = false;
    // Counts CheckProgressBar calls; the call numbered FailAtCheck fails as memory running out.
    long Checks = 0;
    long FailAtCheck = -1;

    TestHost() { Reset(); }

    // A new empty document and nothing recorded.
    void Reset()
    {
        Adopt(std::make_unique<TQELDataGrid>());
        Errors.clear();
        Informations.clear();
        Beeps = Replacements = 0;
        UndoEnabled = RedoEnabled = Locked = false;
        Checks = 0;
        FailAtCheck = -1;
    }

    void Adopt(std::unique_ptr<TQELDataGrid> grid)
    {
        Document = std::move(grid);
        Document->Host = this;
        Document->Clock = [] { return 46000.5; };
    }
    TQELDataGrid& G() { return *Document; }

    TQELDataGrid* Grid() override { return Document.get(); }
    void ReplaceGrid(std::unique_ptr<TQELDataGrid> grid) override
    {
        ++Replacements;
        Adopt(std::move(grid));
        Document->Visible = true;
    }
    void CheckProgressBar(int) override
    {
        if (++Checks == FailAtCheck)
            throw std::bad_alloc();
    }
    void ShowError(const QString& text) override { Errors.push_back(text); }
    void ShowInformation(const QString& text) override { Informations.push_back(text); }
    void Beep() override { ++Beeps; }
    void SetUndoControls(bool undo, bool redo) override
    {
        UndoEnabled = undo;
        RedoEnabled = redo;
    }
    bool SetMovesLocked() const override { return Locked; }

    void GridFreeSnapshot(int slot) override { FreeMS(slot); }
    void GridUndoCount(int count) override
    {
        UndoEnabled = count > 0;
        RedoEnabled = false;
    }
};

// A data grid of `sets` sets by `repls` replicates whose cells read "set.repl" (set c, row r:
// c + r/100), named "S1".. when asked.
inline void FillDataGrid(TQELDataGrid& g, int sets, int repls, bool names = true)
{
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetMaxActiveCells(600000);
    g.SetColCount(2);
    g.SetRowCount(repls + 1);
    g.SetColCount(sets + 1);
    for (int c = 1; c <= sets; ++c) {
        g.SetCells(c, 0, names ? QStringLiteral("S%1").arg(c) : QString());
        for (int r = 1; r <= repls; ++r)
            g.SetCells(c, r, QString::number(c + r / 100.0, 'f', 2));
    }
    for (int r = 1; r <= repls; ++r)
        g.SetCells(0, r, QString::number(r));
    g.SetDefaultGridColWidth(8);
}

// Every cell text, row by row, with the grid's size in front.
inline QStringList AllCells(const TQELDataGrid& g)
{
    QStringList cells { QString::number(g.ColCount()), QString::number(g.RowCount()) };
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            cells.append(g.Cells(c, r));
    return cells;
}

// The stream of the document without what undo does not roll back (modified flags and dates) and
// without the layout (column widths, row heights).
inline QByteArray DocumentBytes(const TQELDataGrid& source)
{
    TQELDataGrid g;
    g.Assign(source);
    g.Host = nullptr;
    g.SetPropsModified(false);
    g.SetDataModified(false);
    g.CreationDate = g.LastModDate = g.LastDataModDate = g.EstDate = 0;
    g.FileIO = true;
    return qel::WriteDataGridStream(g);
}

// Empty when equal, else the first differing entry (cells: index after the two size entries).
inline std::string FirstDifference(const QStringList& a, const QStringList& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("<none>");
        const QString y = i < b.size() ? b[i] : QStringLiteral("<none>");
        if (x != y)
            return "entry " + std::to_string(i) + ": \"" + x.toStdString() + "\" vs \"" + y.toStdString()
                + "\"";
    }
    return {};
}
inline std::string FirstDifference(const QByteArray& a, const QByteArray& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return "byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/"
                + std::to_string(b.size());
    return {};
}

struct ViewState {
    TGridCoord TopLeft, Current;
    bool operator==(const ViewState&) const = default;
};
inline ViewState ViewOf(const TQELDataGrid& g)
{
    return { g.TopLeft, g.Current };
}

} // namespace edittest
