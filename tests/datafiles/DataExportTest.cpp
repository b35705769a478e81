/*
 * Checks the steps that turn a data grid into exported text: quoting names, subtracting the blank
 * shift, laying out lines, encoding them and vetting the target file name. MakeGrid builds a grid
 * from literal text lists and Layout bundles the switches, so a case states little more than input
 * and expected lines. The fixture fixes the decimal separator, because cell texts are parsed and
 * rewritten as numbers. Expected results are whole string lists, so line order, empty fields and
 * trailing separators all count.
 */
#include "datafiles/DataExport.h"
#include "platform/AtomicFile.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

namespace {

// A grid of the type whose set s (1..) holds the texts of column s-1 of Sets, row 0 the names.
std::unique_ptr<TQELDataGrid> MakeGrid(
    TGridTypes type, const std::vector<QStringList>& sets, bool transposed = false)
{
    auto g = std::make_unique<TQELDataGrid>();
    g->GridType = type;
    // Counts the name along with the values: a name and three values make 4 items.
    int items = 0;
    for (const QStringList& s : sets)
        items = std::max(items, static_cast<int>(s.size()));
    // Regression grids hold a set along a row and the other types along a column; transposing
    // swaps either, so the inequality serves as an exclusive or.
    const bool alongRows = (type == gtReg) != transposed;
    g->SetTransposed(transposed);
    const int setCount = static_cast<int>(sets.size()) + 1;
    g->SetColCount(alongRows ? items + 1 : setCount + 1);
    g->SetRowCount(alongRows ? setCount + 1 : items + 1);
    for (size_t s = 0; s < sets.size(); ++s)
        for (int i = 0; i < sets[s].size(); ++i) {
            const int set = static_cast<int>(s) + 1;
            // SetCells takes the column first, then the row, so the set number is the second
            // argument when sets run along rows.
            if (alongRows)
                g->SetCells(i, set, sets[s][i]);
            else
                g->SetCells(set, i, sets[s][i]);
        }
    return g;
}

qel::ExportLayout Layout(
    const QString& sep, const QString& del, bool down, bool names, bool excel = false, bool sn = false)
{
    return { sep, del, down, names, excel, sn };
}

class DataExportTest : public ::testing::Test {
protected:
    // Built with the fixture, so it is in force before a test body starts. A test can nest another
    // one, as the comma test does.
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

TEST_F(DataExportTest, QuoteExportTextDoublesEveryDelimiter)
{
    struct Row {
        const char* name;
        QString text, delimiter, expected;
    };
    // Delimiters inside the text are doubled before the pair around it is added: two quotes become
    // four, then six. An empty delimiter leaves the text as it is, inner quotes included.
    const Row rows[] = {
        { "plain", "ab", "\"", "\"ab\"" },
        { "inner quote", "a\"b", "\"", "\"a\"\"b\"" },
        { "empty name", "", "\"", "\"\"" },
        { "only quotes", "\"\"", "\"", "\"\"\"\"\"\"" },
        { "apostrophes at both ends", "'x'", "'", "'''x'''" },
        { "no delimiter", "a\"b", "", "a\"b" },
        { "other delimiter untouched quote", "a\"b", "#", "#a\"b#" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::QuoteExportText(r.text, r.delimiter), r.expected);
    }
}

TEST_F(DataExportTest, NextDelimitedChunkCutsAfterTheDelimiter)
{
    // The text is consumed in place. The chunk ends with the delimiter written twice, and the
    // remainder stays for the next call: ab"cd" gives ab"" and leaves cd". Without a delimiter the
    // rest comes back whole and the text ends empty, which lets a caller loop until nothing is
    // left.
    QString text = QStringLiteral("ab\"cd\"");
    EXPECT_EQ(qel::NextDelimitedChunk(text, QStringLiteral("\"")), QStringLiteral("ab\"\""));
    EXPECT_EQ(text, QStringLiteral("cd\""));
    EXPECT_EQ(qel::NextDelimitedChunk(text, QStringLiteral("\"")), QStringLiteral("cd\"\""));
    EXPECT_TRUE(text.isEmpty());
    text = QStringLiteral("tail");
    EXPECT_EQ(qel::NextDelimitedChunk(text, QStringLiteral("\"")), QStringLiteral("tail"));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(DataExportTest, UnshiftExportValueSubtractsTheShift)
{
    struct Row {
        const char* name;
        QString cell;
        double shift, threshold;
        QString expected;
    };
    // The result is cell minus shift, without trailing zeros: 0.75 - 0.25 gives 0.5. Two texts
    // escape the subtraction, the empty one and 9999999.99999999. A difference smaller than the
    // threshold on either side of zero is written as 0, so 0.25000000001 less 0.25, about 1e-11,
    // vanishes against 1e-10.
    const Row rows[] = {
        { "no shift trims zeros", "1.500", 0, 1e-10, "1.5" },
        { "no shift whole number", "2.000", 0, 1e-10, "2" },
        { "no shift keeps largest", "9999999.99999999", 0, 1e-10, "9999999.99999999" },
        { "shifted back", "0.75", 0.25, 1e-10, "0.5" },
        { "largest value stays", "9999999.99999999", 0.25, 1e-10, "9999999.99999999" },
        { "empty stays", "", 0.25, 1e-10, "" },
        { "within file threshold is zero", "0.25000000001", 0.25, 1e-10, "0" },
        { "negative within threshold is zero", "0.24999999999", 0.25, 1e-10, "0" },
        { "exactly zero", "0.25", 0.25, 1e-12, "0" },
        { "below zero after shift", "0.125", 0.25, 1e-10, "-0.125" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::UnshiftExportValue(r.cell, r.shift, r.threshold), r.expected);
    }
    // 1e-11 off zero: zero for a file, kept on the clipboard.
    const QString kept = qel::UnshiftExportValue(QStringLiteral("0.25000000001"), 0.25, 1e-12);
    EXPECT_NE(kept, QStringLiteral("0"));
    // 0.25000000001 has no exact binary form, so the difference is compared within 1e-15 and not
    // as text.
    EXPECT_NEAR(StrToFloat(kept), 1e-11, 1e-15);
}

TEST_F(DataExportTest, UnshiftExportValueWritesTheDecimalSeparatorInUse)
{
    // Overrides the fixture's point. The separator governs reading the cell as well as writing the
    // result, and the largest value must still be recognised with a comma in it.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(qel::UnshiftExportValue(QStringLiteral("0,75"), 0.25, 1e-10), QStringLiteral("0,5"));
    EXPECT_EQ(qel::UnshiftExportValue(QStringLiteral("9999999,99999999"), 0.25, 1e-10),
        QStringLiteral("9999999,99999999"));
}

TEST_F(DataExportTest, ShiftComesOnlyFromAMetricOneBlankRecord)
{
    TLoBLoD b;
    // An adjustment alone gives no shift; LoBMetric must be 1 as well.
    b.BlankAdjustment = 0.25;
    EXPECT_EQ(qel::ExportShift(b), 0.0);
    b.LoBMetric = 1;
    EXPECT_EQ(qel::ExportShift(b), 0.25);
}

TEST_F(DataExportTest, PlainLayoutsOfReplicateData)
{
    // Set 2 is shorter: its third replicate is an empty field.
    const auto g
        = MakeGrid(gtData, { { "A", "1.0", "2", "3.50" }, { "B\"x", "4", "5" }, { "", "7", "8", "9" } });
    struct Row {
        const char* name;
        qel::ExportLayout layout;
        QStringList expected;
    };
    // Down writes one replicate per line, across one set per line. The delimiter goes around names
    // only; values are merely trimmed, 3.50 to 3.5. A missing replicate keeps its separator, so
    // the columns after it stay in place.
    const Row rows[] = {
        { "down with names", Layout(",", "\"", true, true),
            { "\"A\",\"B\"\"x\",\"\"", "1,4,7", "2,5,8", "3.5,,9" } },
        { "down without names", Layout(",", "\"", true, false), { "1,4,7", "2,5,8", "3.5,,9" } },
        { "across with names", Layout(";", "'", false, true), { "'A';1;2;3.5", "'B\"x';4;5;", "'';7;8;9" } },
        { "across without names tab", Layout("\t", "", false, false), { "1\t2\t3.5", "4\t5\t", "7\t8\t9" } },
        { "names without delimiter", Layout(" ", "", false, true), { "A 1 2 3.5", "B\"x 4 5 ", " 7 8 9" } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int steps = 0;
        EXPECT_EQ(qel::BuildExportLines(*g, r.layout, 3, 3, 0, 1e-10, [&] { ++steps; }), r.expected);
        // The callback runs once per field, blank ones included: 3 sets of 3 replicates make 9
        // steps, and the names add 3.
        EXPECT_EQ(steps, 3 * (r.layout.WriteNames ? 4 : 3));
    }
}

TEST_F(DataExportTest, TransposedDataGridReadsSetsAlongRows)
{
    const auto g = MakeGrid(gtData, { { "A", "1", "2" }, { "B", "3", "4" } }, true);
    // Confirms that the names lie in column 0, so that the export below really reads a transposed
    // grid.
    EXPECT_EQ(g->Cells(0, 1), QStringLiteral("A"));
    EXPECT_EQ(qel::BuildExportLines(*g, Layout(",", "", true, true), 2, 2, 0, 1e-10),
        (QStringList { "A,B", "1,3", "2,4" }));
}

TEST_F(DataExportTest, CasesAndValuesSkipSetsWithoutValues)
{
    const auto g = MakeGrid(
        gtData, { { "First", "1", "", "3" }, { "Empty" }, { "Third", "", "0.75" }, { "Fourth", "5" } });
    // Blank cells give no line, and a set without values takes no case number, so Third is case 2
    // and not 3. The shift applies here too: 3 - 0.25 is 2.75.
    EXPECT_EQ(qel::BuildExportLines(*g, Layout(",", "\"", true, true, true, false), 4, 3, 0.25, 1e-10),
        (QStringList { "Cases,Values", "1,0.75", "1,2.75", "2,0.5", "3,4.75" }));
    // With the last switch on, the set name replaces the number and stays unquoted although a
    // delimiter is given. The heading line appears even with names off.
    EXPECT_EQ(qel::BuildExportLines(*g, Layout("\t", "\"", false, false, true, true), 4, 3, 0, 1e-10),
        (QStringList { "Cases\tValues", "First\t1", "First\t3", "Third\t0.75", "Fourth\t5" }));
}

TEST_F(DataExportTest, SDDataShiftOnlyTheMean)
{
    const auto g = MakeGrid(gtSD, { { "S1", "5", "10.25", "0.250" }, { "S2", "3", "0.25", "1.50" } });
    // Of N, mean and SD only the second value moves: 10.25 becomes 10 and 0.25 becomes 0, while
    // the SD 0.250 is just trimmed.
    EXPECT_EQ(qel::BuildExportLines(*g, Layout(",", "", false, false), 2, 3, 0.25, 1e-10),
        (QStringList { "5,10,0.25", "3,0,1.5" }));
}

TEST_F(DataExportTest, RegressionPairsRunAlongRowsAndAreNeverShifted)
{
    const auto g = MakeGrid(gtReg, { { "", "1.50", "2" }, { "", "3", "4.0" } });
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("1.50"));
    // A shift of 0.25 is passed on purpose: if it were applied, 1.50 would come out as 1.25.
    EXPECT_EQ(qel::BuildExportLines(*g, Layout(",", "", false, false), 2, 2, 0.25, 1e-10),
        (QStringList { "1.5,2", "3,4" }));
    EXPECT_EQ(qel::BuildExportLines(*g, Layout(",", "", true, false), 2, 2, 0.25, 1e-10),
        (QStringList { "1.5,3", "2,4" }));
}

TEST_F(DataExportTest, FileBytesAreUtf8LinesEndedByCrLf)
{
    const QStringList lines { QStringLiteral("\u00b5g,ok"), QString(), QStringLiteral("x") };
    // The hex escape ends at g only because g is no hex digit; a letter from a to f there would be
    // read as part of it. The file ends its last line with CR LF too, while the clipboard text has
    // it between lines only.
    EXPECT_EQ(qel::ExportFileBytes(lines), QByteArray("\xc2\xb5g,ok\r\n\r\nx\r\n"));
    EXPECT_EQ(qel::ExportClipboardText(lines), QStringLiteral("\u00b5g,ok\r\n\r\nx"));
}

TEST_F(DataExportTest, ProgressIncrements)
{
    // The names add one item to each set. The division is in integers and one is added, so even a
    // single cell moves the progress by 1.
    EXPECT_EQ(qel::ExportProgressIncrement(10, 20, true), 10 * 21 / 21 + 1);
    EXPECT_EQ(qel::ExportProgressIncrement(10, 20, false), 10 * 20 / 20 + 1);
    EXPECT_EQ(qel::ExportProgressIncrement(1, 1, false), 1);
}

TEST_F(DataExportTest, SetNamesContainLooksAtEveryNameOfTheGrid)
{
    // The last two sets have a name but no values and are searched all the same. The quote and the
    // semicolon occur in different names, so the pair of them is not found.
    const auto g = MakeGrid(gtData, { { "A", "1" }, { "B\",x" }, { "C;" } });
    EXPECT_TRUE(qel::SetNamesContain(*g, QStringLiteral("\",")));
    EXPECT_TRUE(qel::SetNamesContain(*g, QStringLiteral(";")));
    EXPECT_FALSE(qel::SetNamesContain(*g, QStringLiteral("\";")));
}

TEST_F(DataExportTest, FileNameChecksInOrder)
{
    qeltest::ScratchFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(qel::WriteFileAtomically(dir.file("old.txt"), "x"));
    const QString fifo = dir.file("pipe.txt");
    // A pipe exists yet is neither a regular file nor a folder, which is what the system file case
    // needs. The call is POSIX.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    using C = qel::ExportNameCheck;
    struct Row {
        const char* name;
        QString text;
        C expected;
    };
    // Blanks around the name are dropped before the checks, and extensions are compared without
    // regard to case. A file that already exists passes: overwriting is not decided here.
    const Row rows[] = {
        { "empty", "   ", C::Empty },
        { "folder only", dir.path(), C::NoFileName },
        { "dot name", dir.file(".TXT"), C::DotName },
        { "existing folder", dir.file("sub"), C::IsFolder },
        { "missing folder", dir.file("none/x.txt"), C::NoFolder },
        { "reserved upper", dir.file("x.KXD"), C::ReservedExtension },
        { "reserved lower", dir.file("x.kxd"), C::ReservedExtension },
        { "reserved mixed", dir.file("x.ExE"), C::ReservedExtension },
        { "fifo is a system file", fifo, C::SystemFile },
        { "new file", dir.file("new.txt"), C::Ok },
        { "existing file", dir.file("old.txt"), C::Ok },
        { "no extension", dir.file("plain"), C::Ok },
        { "colon is ordinary", dir.file("a:b.txt"), C::Ok },
        { "blanks around", "  " + dir.file("new.csv") + " ", C::Ok },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::CheckExportFileName(r.text), r.expected);
    }
    // The message shows the extension in capitals although the name has it in lower case.
    EXPECT_EQ(qel::ExportNameCheckText(C::ReservedExtension, dir.file("x.kxs")),
        QStringLiteral("The specified file extension \".KXS\" is a reserved extension and cannot be used.  "
                       "Specify an alternative extension."));
    EXPECT_EQ(qel::ExportNameCheckText(C::IsFolder, dir.file("sub")),
        "\"" + dir.file("sub") + "\" is a directory.  Please add a filename.");
}

TEST_F(DataExportTest, ShiftInformationByBlankCountAndGridType)
{
    TLoBLoD b;
    b.LoBMetric = 1;
    b.NumBlanks = 1;
    b.BlankAdjustment = 0.25;
    // The number of blanks selects the opening words and the grid type the closing ones: all
    // observations for data, all mean values for SD grids.
    const QString one = qel::ExportShiftInfoText(b, gtData);
    EXPECT_TRUE(one.startsWith("This file contains data from a blank specimen which originally"));
    EXPECT_TRUE(one.contains("adjusted up by 0.25 to ensure that all set means were > 0."));
    EXPECT_TRUE(one.endsWith("by subtracting 0.25 from all observations."));
    b.NumBlanks = 2;
    const QString twoSD = qel::ExportShiftInfoText(b, gtSD);
    EXPECT_TRUE(twoSD.startsWith("This file contains data from two blank specimens and at least one had"));
    EXPECT_TRUE(twoSD.endsWith("by subtracting 0.25 from all mean values."));
    b.BlankAdjustment = 0;
    EXPECT_TRUE(qel::ExportShiftInfoText(b, gtData).isEmpty());
    // The adjustment is restored so that the metric alone explains the next empty text.
    b.BlankAdjustment = 0.25;
    b.LoBMetric = 0;
    EXPECT_TRUE(qel::ExportShiftInfoText(b, gtData).isEmpty());
}

TEST_F(DataExportTest, LongLinesByOrientation)
{
    // The orientation picks the count that matters, the first for down and the second for across.
    // 3000 still fits and 3001 does not; the other count is ignored, even at 5000.
    EXPECT_TRUE(qel::ExportLinesTooLong(true, 3001, 2));
    EXPECT_FALSE(qel::ExportLinesTooLong(true, 3000, 5000));
    EXPECT_TRUE(qel::ExportLinesTooLong(false, 2, 3001));
    EXPECT_FALSE(qel::ExportLinesTooLong(false, 5000, 3000));
}

} // namespace
