/*
 * Runs typed entries through the grid's entry check and compares the accept or refuse answer, the
 * error code and the adjusted text with tables of expected values. Most tests hand a table to one
 * shared runner, which builds a fresh grid per row, fills the neighbouring cells and then asks for
 * the verdict. Separate tests cover text that cannot be converted, the message shown for a code,
 * and the rounding of numbers to fixed decimals. The decimal separator is shared state, so comma
 * cases set it before any grid or formatting call.
 */
#include "GridTestSupport.h"

#include "grid/EntryRules.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct EntryCase {
    const char* name;
    TGridTypes type;
    bool transposed;
    TGridCoord cell;
    // Neighbouring values, keyed by column and then row. In an upright SD grid {1, 2} is the Mean
    // of column 1; transposed, {2, 1} is the Mean of row 1.
    std::map<std::pair<int, int>, QString> others;
    QString entry;
    // Zero means the entry is accepted, though its text may still be tidied, as "007" becomes "7".
    // Any other code makes the check return false.
    int code;
    QString result;
};

void RunCases(const std::vector<EntryCase>& cases, TAllowedEntries allowed = aeNumeric)
{
    for (const EntryCase& c : cases) {
        // All rows share the same assertion lines, so a failure can be traced to its row only
        // through this name.
        SCOPED_TRACE(c.name);
        TQELDataGrid g;
        g.GridType = c.type;
        g.AllowedEntry = allowed;
        g.SetTransposed(c.transposed);
        // The SD cases reach down to row 3, so the rows are set before any cell is filled.
        g.SetRowCount(4);
        g.Current = c.cell;
        for (const auto& [pos, text] : c.others)
            g.SetCells(pos.first, pos.second, text);
        // Starts at a value no row expects, so a check that forgets to write the code fails even
        // for accepted entries.
        int code = -1;
        QString entry = c.entry;
        EXPECT_EQ(g.IsValidEntry(code, entry), c.code == 0);
        EXPECT_EQ(code, c.code);
        // The code must also be left in this global, not only in the out parameter.
        EXPECT_EQ(EntryErrorCode, c.code);
        EXPECT_EQ(entry, c.result);
        // The check reads the document and changes nothing in it.
        EXPECT_FALSE(g.DataModified());
        // The adjusted text comes back through the entry argument only; the cell keeps what was
        // loaded, or stays empty.
        EXPECT_EQ(g.Cells(c.cell.X, c.cell.Y),
            c.others.count({ c.cell.X, c.cell.Y }) ? c.others.at({ c.cell.X, c.cell.Y }) : QString());
    }
}

const TGridCoord DataCell { 1, 1 };

TEST(EntryRules, NormalisationAndLimitsOfDataValues)
{
    // Length is cut before the value is judged. "1.234567890123456" has 17 characters and loses
    // its last one, giving code 1. A tiny value cut to 16 characters has only zeros left and gives
    // code 7, while a zero typed as such gives 14.
    RunCases({
        { "separator alone", gtData, false, DataCell, {}, ".", 14, "" },
        { "leading separator", gtData, false, DataCell, {}, ".5", 0, "0.5" },
        { "leading zeros", gtData, false, DataCell, {}, "007", 0, "7" },
        { "zeros before separator", gtData, false, DataCell, {}, "00.25", 0, "0.25" },
        { "zeros of integer part", gtData, false, DataCell, {}, "0012.5", 0, "12.5" },
        { "run of zeros", gtData, false, DataCell, {}, "0000", 14, "" },
        { "zero with decimals", gtData, false, DataCell, {}, "0.000", 14, "" },
        { "too long", gtData, false, DataCell, {}, "1.234567890123456", 1, "1.23456789012345" },
        { "cut to zero", gtData, false, DataCell, {}, "0.00000000000000001", 7, "" },
        { "above maximum", gtData, false, DataCell, {}, "12345678", 2, "9999999.99999999" },
        { "maximum itself", gtData, false, DataCell, {}, "9999999.99999999", 0, "9999999.99999999" },
        { "empty", gtData, false, DataCell, {}, "", 0, "" },
        { "plain", gtData, false, DataCell, {}, "12.5", 0, "12.5" },
        { "regression zero", gtReg, false, DataCell, {}, "0", 14, "" },
        { "regression value", gtReg, true, DataCell, {}, "0.001", 0, "0.001" },
    });
}

TEST(EntryRules, CommaSeparator)
{
    // Must exist before the cases run, because both the parsing and the maximum written back use
    // the current separator.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    RunCases({
        { "leading separator", gtData, false, DataCell, {}, ",5", 0, "0,5" },
        { "separator alone", gtData, false, DataCell, {}, ",", 14, "" },
        { "above maximum", gtData, false, DataCell, {}, "12345678", 2, "9999999,99999999" },
    });
}

TEST(EntryRules, AnyTextCountsOnlyTheLength)
{
    // With any text allowed, "0" and "." pass unchanged although numeric entry refuses them with
    // code 14. The 16 character limit still holds, and the cut keeps the trailing space.
    RunCases(
        { { "zero accepted", gtSetNames, false, DataCell, {}, "0", 0, "0" },
            { "long name", gtSetNames, false, DataCell, {}, "A very long set name", 1, "A very long set " },
            { "data grid too", gtData, false, DataCell, {}, ".", 0, "." } },
        aeAnyText);
}

// SD grid, sets as columns: row 1 N, row 2 Mean, row 3 SD of column 1.
TEST(EntryRules, SDGridConsistency)
{
    const TGridCoord n { 1, 1 }, mean { 1, 2 }, sd { 1, 3 };
    using Cells = std::map<std::pair<int, int>, QString>;
    // The smallest consistent N is (SD / Mean) squared, here (3 / 1) squared = 9, so 5 is raised
    // to 9.
    const Cells mean1sd3 { { { 1, 2 }, "1" }, { { 1, 3 }, "3" } };
    // The same relation bounds each value: Mean is at least SD / sqrt(N), 10 / sqrt(4) = 5, and SD
    // is at most Mean * sqrt(N), 5 * sqrt(4) = 10. When N is absent its maximum 9999999 stands in,
    // so SD 1000 needs a Mean of about 0.3162. A needed N is rounded up, 9.000006 to 10, unless
    // the excess is within the tolerance.
    RunCases({
        { "N above maximum", gtSD, false, n, {}, "12345678", 2, "9999999" },
        { "N below 2", gtSD, false, n, {}, "1", 4, "2" },
        { "N too small", gtSD, false, n, mean1sd3, "5", 5, "9" },
        { "N just enough", gtSD, false, n, mean1sd3, "9", 0, "9" },
        { "within tolerance", gtSD, false, n, Cells { { { 1, 2 }, "1" }, { { 1, 3 }, "3.0000000000001" } },
            "9", 0, "9" },
        { "beyond tolerance", gtSD, false, n, Cells { { { 1, 2 }, "1" }, { { 1, 3 }, "3.000001" } }, "9", 5,
            "10" },
        { "N check needs both", gtSD, false, n, Cells { { { 1, 3 }, "3" } }, "5", 0, "5" },
        { "Mean too small", gtSD, false, mean, Cells { { { 1, 1 }, "4" }, { { 1, 3 }, "10" } }, "4", 8,
            "5.00000000000000" },
        { "Mean enough", gtSD, false, mean, Cells { { { 1, 1 }, "4" }, { { 1, 3 }, "10" } }, "5", 0, "5" },
        { "Mean needs huge N", gtSD, false, mean, Cells { { { 1, 3 }, "1000" } }, "0.0001", 9,
            "0.31622778182823" },
        { "Mean zero", gtSD, false, mean, {}, "0", 6, "" },
        { "Mean cut to zero", gtSD, false, mean, {}, "0.00000000000000001", 7, "" },
        { "SD too large", gtSD, false, sd, Cells { { { 1, 1 }, "4" }, { { 1, 2 }, "5" } }, "11", 12,
            "10.0000000000000" },
        { "SD enough", gtSD, false, sd, Cells { { { 1, 1 }, "4" }, { { 1, 2 }, "5" } }, "10", 0, "10" },
        { "SD needs huge N", gtSD, false, sd, Cells { { { 1, 2 }, "1" } }, "10000", 13, "3162.27750205449" },
        { "SD zero", gtSD, false, sd, {}, "0", 10, "" },
        { "SD cut to zero", gtSD, false, sd, {}, "0.00000000000000001", 11, "" },
        // Transposed: column 1 N, column 2 Mean, column 3 SD of row 1.
        { "transposed N", gtSD, true, TGridCoord { 1, 1 }, Cells { { { 2, 1 }, "1" }, { { 3, 1 }, "3" } },
            "5", 5, "9" },
        { "transposed Mean", gtSD, true, TGridCoord { 2, 1 }, Cells { { { 1, 1 }, "4" }, { { 3, 1 }, "10" } },
            "4", 8, "5.00000000000000" },
        { "transposed N maximum", gtSD, true, TGridCoord { 1, 2 }, {}, "12345678", 2, "9999999" },
    });
}

TEST(EntryRules, TextThatIsNotANumberEndsTheCommit)
{
    TQELDataGrid g;
    int code = 0;
    QString entry = QStringLiteral("1e5x");
    // Unconvertible text gets no error code; the exception leaves the check, so callers must be
    // ready for it.
    EXPECT_THROW(g.IsValidEntry(code, entry), qel::EConvertError);
}

TEST(EntryRules, MessagesGoThroughTheHost)
{
    TQELDataGrid g;
    qel::RecordingGridHost host;
    g.Host = &host;
    g.ShowEntryMessage(2, QStringLiteral("9999999.99999999"));
    g.ShowEntryMessage(1, QStringLiteral("1.23456789012345"));
    g.ShowEntryMessage(5, QStringLiteral("9"));
    EXPECT_EQ(host.Messages,
        (std::vector<qel::RecordingGridHost::Message> {
            { WM_GRIDNOTICE, 0 }, { WM_GRIDNOTICE, 0 }, { WM_GRIDNOTICE, 0 } }));
    // Stops the test here on a wrong count, since the lines below index the boxes.
    ASSERT_EQ(host.EntryBoxes.size(), 3u);
    EXPECT_EQ(host.EntryBoxes[0],
        QStringLiteral(
            "This entry exceeds the maximum allowed value of 9999999.99999999 and has been adjusted down."));
    EXPECT_EQ(host.EntryBoxes[1],
        QStringLiteral(
            "This entry exceeds the maximum allowed length of 16 characters and has been truncated."));
    EXPECT_EQ(host.EntryBoxes[2],
        QStringLiteral("The minimum value of N consistent with the Mean and SD values is 9. "
                       "The entry has been adjusted up accordingly."));
    for (int code : { 4, 6, 7, 8, 9, 10, 11, 12, 13, 14 })
        EXPECT_FALSE(qel::EntryMessageText(code, QStringLiteral("1"), 16).isEmpty()) << code;
    EXPECT_TRUE(
        qel::EntryMessageText(14, {}, 16).contains(QStringLiteral("approximation such as 0.0000001.")));
}

TEST(FormatNumeric, FixedDecimals)
{
    // Ties differ by decimals: with none they go to the even digit, 12.5 to 12 and 13.5 to 14, but
    // 0.125 at two decimals goes up to 0.13.
    const struct {
        const char* value;
        int decimals;
        const char* text;
    } rows[] = {
        { "12.5", 3, "12.500" },
        { "12.5", 1, "12.5" },
        { "12.5", 0, "12" },
        { "13.5", 0, "14" },
        { "7", 2, "7.00" },
        { "7.", 2, "7.00" },
        { "1.23456", 2, "1.23" },
        { "1.23456", 4, "1.2346" },
        { "0.125", 2, "0.13" },
        { "0.5", 14, "0.50000000000000" },
        { "1234.5678", 2, "1234.57" },
        { "12.50000000000000", 2, "12.50" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatNumeric(QLatin1String(row.value), row.decimals), QLatin1String(row.text))
            << row.value << " " << row.decimals;
    // Declared after the loop because the rows above are written with a point.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(FormatNumeric(QStringLiteral("12,5"), 3), QStringLiteral("12,500"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("7"), 1), QStringLiteral("7,0"));
}

} // namespace
