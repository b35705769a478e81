/*
 * Builds small grids of known values, writes each one out as text in a chosen layout, reads the
 * file back and compares the imported grid with its source. Document fills the source grid and one
 * table drives the test through the layouts. The import options are derived from the export
 * layout, so writer and reader agree on separator, delimiter and direction. Cells on both sides
 * are reached by set and item number, which keeps the comparison independent of how a grid is
 * turned.
 */
#include "ImportTestHost.h"

#include "datafiles/DataExport.h"
#include "datafiles/DataFiles.h"
#include "datafiles/TextImport.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A document of the kind with its values along the set axis: Sets[s] holds the name and the
// item texts of set s + 1 (an empty text is an empty cell).
std::unique_ptr<TQELDataGrid> Document(
    const char* startAction, const std::vector<QStringList>& sets, bool transposed)
{
    auto g = std::make_unique<TQELDataGrid>();
    qel::SetupNewDocument(*g, QString::fromLatin1(startAction));
    g->SetNewGrid(0);
    int items = 0;
    // The longest set decides the size, and the name at index 0 is not counted: the replicates
    // table gives 4 - 1 = 3. The set Short leaves its items 2 and 3 unwritten.
    for (const QStringList& s : sets)
        items = std::max(items, static_cast<int>(s.size()) - 1);
    // The direction must be set before ExportSetsAlongRows is asked, because the sizes and cell
    // positions below follow its answer.
    g->SetTransposed(transposed);
    const bool alongRows = qel::ExportSetsAlongRows(*g);
    const int setCount = static_cast<int>(sets.size());
    // Index 0 is kept free on both axes. Four sets of three items take 4 columns by 5 rows when
    // sets lie along rows, otherwise 5 by 4.
    g->SetColCount(alongRows ? items + 1 : setCount + 1);
    g->SetRowCount(alongRows ? setCount + 1 : items + 1);
    for (int s = 1; s <= setCount; ++s)
        for (int i = 0; i < sets[static_cast<size_t>(s - 1)].size(); ++i) {
            const QString& t = sets[static_cast<size_t>(s - 1)][i];
            if (alongRows)
                g->SetCells(i, s, t);
            else
                g->SetCells(s, i, t);
        }
    return g;
}

// Brings a value cell to one spelling, so that 2 and 2.0 compare equal, and marks an empty cell so
// that it cannot pass for a number. Names are compared without it.
QString Text(const QString& cell)
{
    return cell.isEmpty() ? QStringLiteral("<empty>") : FloatToStr(StrToFloat(cell));
}

class ExportRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
    }
    // The tables spell their numbers with a point, so the tests must not depend on the machine's
    // locale.
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    qeltest::ScratchFolder folder;
};

// Export, write, read and import back: the same values, names and kind.
TEST_F(ExportRoundTrip, EveryLayoutImportsBackTheSameCells)
{
    const std::vector<QStringList> replicates { { "Low", "1.25", "2", "" }, { "Mid range", "10", "", "12.5" },
        { "High", "100", "101", "102" }, { "Short", "7" } };
    const std::vector<QStringList> sd { { "A", "5", "10.5", "1.25" }, { "B b", "12", "20", "2" } };
    const std::vector<QStringList> pairs { { "", "1.5", "2" }, { "", "3", "4.25" }, { "", "5", "6" } };
    struct Row {
        const char* name;
        const char* startAction;
        const std::vector<QStringList>* sets;
        bool transposed;
        qel::ExportLayout layout;
        const char* kind;
        TGridTypes type;
    };
    // The row with a space as separator and no delimiter writes no names: Mid range would fall
    // into two fields there.
    const Row rows[] = {
        { "replicates down with names", "NewData", &replicates, false, { ",", "\"", true, true }, "D",
            gtData },
        { "replicates across with names", "NewData", &replicates, false, { ";", "'", false, true }, "D",
            gtData },
        { "replicates down without names", "NewData", &replicates, false, { "\t", "", true, false }, "D",
            gtData },
        { "replicates across, transposed grid", "NewData", &replicates, true, { " ", "", false, false }, "D",
            gtData },
        { "replicates names without delimiter", "NewData", &replicates, false, { "|", "", false, true }, "D",
            gtData },
        { "cases and values with names as labels", "NewData", &replicates, false,
            { ",", "", true, false, true, true }, "D", gtData },
        { "SD across with names", "NewSD", &sd, false, { ",", "\"", false, true }, "S", gtSD },
        { "SD down with names", "NewSD", &sd, false, { ";", "\"", true, true }, "S", gtSD },
        { "SD down without names", "NewSD", &sd, true, { ",", "", true, false }, "S", gtSD },
        { "pairs across", "NewReg", &pairs, false, { ",", "", false, false }, "R", gtReg },
        { "pairs down", "NewReg", &pairs, false, { "\t", "", true, false }, "R", gtReg },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto source = Document(r.startAction, *r.sets, r.transposed);
        int usedSets = 0, usedReplicates = 0;
        qel::MinimumGridSize(*source, usedSets, usedReplicates);
        const QString path = folder.file("export.txt");
        ASSERT_TRUE(qel::WriteFileAtomically(path,
            qel::ExportFileBytes(
                qel::BuildExportLines(*source, r.layout, usedSets, usedReplicates, 0, 1e-10))));

        QStringList lines;
        ASSERT_EQ(qel::LoadTextFile(path, lines), qel::TextLoad::Loaded);
        qel::ImportOptions o;
        o.OpenFileName = path;
        o.DFType = QString::fromLatin1(r.kind);
        o.SDOrder = o.DFType == QLatin1String("S") ? QStringLiteral("123") : QStringLiteral("000");
        o.SetsDown = r.layout.SetsDown;
        o.ExcelFormat = r.layout.ExcelFormat;
        // The cases and values layout takes its names from UseSN, the other layouts from
        // WriteNames.
        o.ReadNames = r.layout.ExcelFormat ? r.layout.UseSN : r.layout.WriteNames;
        o.Separator = r.layout.Separator;
        o.Delimiter = r.layout.Delimiter;
        qeltest::RecordingImportHost host;
        ASSERT_TRUE(qel::ImportTextLines(host, qel::TextImportSource::File, o, lines))
            << host.LastText().toStdString();
        ASSERT_TRUE(host.Open);
        const TQELDataGrid& back = *host.Open;
        EXPECT_EQ(back.GridType, r.type);
        int backSets = 0, backReplicates = 0;
        qel::MinimumGridSize(back, backSets, backReplicates);
        EXPECT_EQ(backSets, usedSets);
        EXPECT_EQ(backReplicates, usedReplicates);
        for (int s = 1; s <= usedSets; ++s) {
            if (o.ReadNames) {
                EXPECT_EQ(qel::ExportItemCell(back, s, 0), qel::ExportItemCell(*source, s, 0))
                    << "name of set " << s;
            }
            // The cases and values layout packs each set's values to its front.
            QStringList want, got;
            for (int i = 1; i <= usedReplicates; ++i) {
                const QString a = qel::ExportItemCell(*source, s, i);
                if (!(r.layout.ExcelFormat && a.isEmpty()))
                    want << Text(a);
                got << Text(qel::ExportItemCell(back, s, i));
            }
            // Packing turns 10, empty, 12.5 into 10, 12.5, empty. The source side has dropped its
            // gap, so the surplus empty cells at the end are removed here. In the other layouts
            // both lists already have the same length.
            while (got.size() > want.size() && got.last() == QLatin1String("<empty>"))
                got.removeLast();
            // Two empty lists would compare equal and prove nothing.
            EXPECT_FALSE(want.isEmpty());
            EXPECT_EQ(got, want) << "set " << s;
        }
    }
}

} // namespace
