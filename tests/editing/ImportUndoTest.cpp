/*
 * Checks that a text import is a single undo step: one undo brings back the whole earlier grid and
 * one redo brings back the import. An adapter lets the import routines work on the same host that
 * the undo engine uses, so both sides see one document and one set of snapshot slots. Grids are
 * compared as text dumps taken before the import, after it, and after each command.
 */
#include "EditingTestSupport.h"

#include "datafiles/DataFiles.h"
#include "datafiles/ImportHost.h"
#include "datafiles/TextImport.h"
#include "editing/UndoEngine.h"
#include "editing/UndoSnapshots.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// The store routines on the editing test host's document, with the program's undo snapshots.
class UndoImportHost : public qel::ImportHost {
public:
    explicit UndoImportHost(edittest::TestHost& editing)
        : e(editing)
    {
    }
    TQELDataGrid* OpenGrid() override { return e.Document.get(); }
    void InstallNewGrid(std::unique_ptr<TQELDataGrid> grid) override { e.Adopt(std::move(grid)); }
    void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid) override { e.ReplaceGrid(std::move(grid)); }
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid) override { Incoming = std::move(grid); }
    int SnapshotGrid(const TQELDataGrid& grid) override
    {
        // GridStream leaves the number of the slot it used in the global UndoSlot, which therefore
        // has to be read directly afterwards.
        qel::GridStream(grid, 0, 0, 0, 0);
        return UndoSlot;
    }
    void FreeSnapshot(int slot) override { FreeMS(slot); }
    void ShowImportBox(qel::ImportBoxKind, const QString& text, bool) override { Boxes << text; }

    std::unique_ptr<TQELDataGrid> Incoming;
    QStringList Boxes;

private:
    edittest::TestHost& e;
};

// Every cell of the grid, row by row; numbers by their value (snapshots keep values, not texts).
std::string AllCells(const TQELDataGrid& g)
{
    std::string cells = std::to_string(g.ColCount()) + "x" + std::to_string(g.RowCount()) + "\n";
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c) {
            double x = 0;
            const QString t = g.Cells(c, r);
            // Converting through a number makes texts such as 1 and 1.00 compare equal.
            cells += (!t.isEmpty() && qel::TryStrToFloat(t, x)) ? std::to_string(x) : t.toStdString();
            cells += '|';
        }
        cells += '\n';
    }
    return cells;
}

} // namespace

TEST(ImportUndo, OneUndoRestoresTheWholeGridAndOneRedoTheImport)
{
    // The import splits fields at commas and the dump parses numbers, so the decimal separator
    // must not depend on the system's settings.
    const qel::ScopedDecimalSeparator point(u'.');
    for (const char* store : { "Add", "Replace" }) {
        SCOPED_TRACE(store);
        FreeMS(-1);
        edittest::TestHost editing;
        qel::SetupNewDocument(editing.G(), QStringLiteral("NewData"));
        editing.G().SetNewGrid(0);
        editing.G().SetColCount(11);
        editing.G().SetRowCount(4);
        editing.G().SetNewGrid(0);
        // Gives each cell its own value, from 11 to 103, so a misplaced cell shows up in the
        // comparison.
        for (int c = 1; c <= 10; ++c)
            for (int r = 1; r <= 3; ++r)
                editing.G().SetCells(c, r, QString::number(c * 10 + r));
        const std::string before = AllCells(editing.G());

        UndoImportHost host(editing);
        qel::ImportOptions o;
        o.DFType = QStringLiteral("D");
        o.Separator = QStringLiteral(",");
        o.DataStore = QString::fromLatin1(store);
        QStringList lines { "1,2,3,4", "5,6,7,8" };
        ASSERT_TRUE(qel::ImportTextLines(host, qel::TextImportSource::Clipboard, o, lines))
            << host.Boxes.join(QLatin1Char('\n')).toStdString();
        const std::string imported = AllCells(editing.G());
        // Without a visible change by the import, the undo check below would pass for nothing.
        ASSERT_NE(imported, before);
        ASSERT_EQ(editing.G().UndoStrings.size(), 1);

        qel::UndoCommand(editing);
        // The grid is fetched through editing each time because importing, undoing or redoing can
        // install another grid object, which would leave a kept reference dangling.
        EXPECT_EQ(AllCells(editing.G()), before);
        EXPECT_TRUE(editing.G().UndoStrings.isEmpty());
        EXPECT_EQ(editing.G().RedoStrings.size(), 1);
        EXPECT_TRUE(editing.Errors.empty());

        qel::RedoCommand(editing);
        EXPECT_EQ(AllCells(editing.G()), imported);
        EXPECT_EQ(editing.G().UndoStrings.size(), 1);
        EXPECT_TRUE(editing.Errors.empty());
    }
}
