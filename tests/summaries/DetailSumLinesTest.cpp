/*
 * Checks the text of the detailed data summary and the page plans built around it, without opening
 * a window or printing. Input turns a few SetRow records into a DetailSumInput; DataExtents
 * derives the column widths from its maxima, and headings and set lines are formatted with those
 * widths, so an expected string depends on both steps. The sorting tests go on through
 * SortSetOrder, which computes an order, and SortedList, which applies it to the finished lines of
 * MakeSetsList. The page-plan tests work from plain heights and line counts.
 */
#include "summaries/DetailSumLines.h"
#include "summaries/SummaryPagePlans.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qel::DetailSumKind;

// One set, or one pair of a regression file, where mean carries X and sd carries Y.
struct SetRow {
    // Printed at the start of the line and also used as the index into SetNames, so it has to stay
    // below the 20 entries that Input allocates.
    int position;
    QString name;
    int n;
    // A missing value is given as a number out of range: -1 for an SD, -1e10 for the mean in an SD
    // file, 1e200 for X or Y.
    double mean, sd;
};

// A file of the given sets: 2 decimals, names up to 5 characters, N up to 10, UMax 123.456,
// VMax 5.5, last used set 12 (mean column 7 wide with 3 decimals, SD 6 wide with 4 decimals).
qel::DetailSumInput Input(DetailSumKind kind, const std::vector<SetRow>& rows)
{
    // The maxima are fixed instead of being taken from rows, so the column widths do not change
    // with the values of a case. A test that needs other widths overwrites the fields before
    // calling DataExtents.
    qel::DetailSumInput in;
    in.Kind = kind;
    in.FileName = QStringLiteral("A.KXD");
    in.DecimalPlaces = 2;
    in.MaxSetName = QStringLiteral("Set 1");
    in.UMax = 123.456;
    in.VMax = 5.5;
    in.MaxSetSize = 10;
    in.LastUsedSet = 12;
    in.NSets = int(rows.size());
    // The arrays per set are one-based: row i goes to element i + 1 and element 0 is filler, which
    // exists even when there are no rows.
    in.SetMeans.assign(rows.size() + 1, 0);
    in.SetVars.assign(rows.size() + 1, 0);
    in.SetDF.assign(rows.size() + 1, 0);
    in.SortIndex.assign(rows.size() + 1, 0);
    in.SetNames.assign(20, QString());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        in.SetMeans[i + 1] = rows[i].mean;
        // The SD goes in unsquared, whatever the field name suggests: 1.25 given here is printed
        // as 1.2500.
        in.SetVars[i + 1] = rows[i].sd;
        in.SetDF[i + 1] = rows[i].n;
        in.SortIndex[i + 1] = rows[i].position;
        // Names are found by set number, not by row. A single row with position 3 puts its name in
        // SetNames[3] while its numbers are in element 1.
        in.SetNames[std::size_t(rows[i].position)] = rows[i].name;
    }
    return in;
}

TEST(DetailSumLines, ExtentsAndHeadingOfADataFile)
{
    // No rows are needed, since the widths follow from the maxima and the largest set size.
    const qel::DetailSumInput in = Input(DetailSumKind::Data, {});
    const qel::DetailSumExtents e = qel::DataExtents(in);
    // digits(123.456) = 3: 3 + 2 + 2 = 7 wide, 7 - 3 - 1 = 3 decimals; digits(5.5) = 1: 1 + 2 + 3 = 6
    // wide, 4 decimals; N of 10 has 2 digits.
    EXPECT_EQ(e.MeanWidth, 7);
    EXPECT_EQ(e.MeanDecimals, 3);
    EXPECT_EQ(e.SDWidth, 6);
    EXPECT_EQ(e.SDDecimals, 4);
    EXPECT_EQ(e.NWidth, 2);
    // "Set No.  Set Name   " + " N" + "   " + "  Mean " + "   " + "  SD  " + "    CV (%)".
    EXPECT_EQ(qel::DetailColumnHeading(DetailSumKind::Data, e),
        QStringLiteral("Set No.  Set Name    N     Mean      SD      CV (%)"));
}

TEST(DetailSumLines, SetLinesOfDataAndSDFiles)
{
    struct Case {
        const char* name;
        DetailSumKind kind;
        SetRow row;
        QString expected;
    };
    // Prefix: set number in 5 (last set 12), 8 - 5 + 3 blanks, the name, 12 - 3 - 5 blanks.
    const QString p3 = QStringLiteral("    3      Set 3    ");
    // The CV is 100 * SD / mean, so 1.25 / 12.5 gives 10.00. A zero or negative mean leaves the CV
    // blank without marking the line, while a missing N, mean or SD adds ** at the end; with N
    // missing the CV is still printed. Large values are replaced by > 999: 4.9975 / 0.5 is 999.5 %
    // and is replaced, 4.9945 / 0.5 is 998.9 % and is not.
    const Case cases[] = {
        { "complete set", DetailSumKind::Data, { 3, "Set 3", 10, 12.5, 1.25 },
            p3 + QStringLiteral("10    12.500   1.2500    10.00") },
        { "one value", DetailSumKind::Data, { 3, "Set 3", 1, 7.25, -1 },
            p3 + QStringLiteral(" 1     7.250                   **") },
        { "mean zero", DetailSumKind::Data, { 3, "Set 3", 3, 0, 0.5 },
            p3 + QStringLiteral(" 3     0.000   0.5000   ") },
        { "negative mean", DetailSumKind::Data, { 3, "Set 3", 3, -2, 0.5 },
            p3 + QStringLiteral(" 3    -2.000   0.5000   ") },
        { "CV of 10000 %", DetailSumKind::Data, { 3, "Set 3", 4, 0.01, 1 },
            p3 + QStringLiteral(" 4     0.010   1.0000    > 999") },
        { "CV of 999.5 %", DetailSumKind::Data, { 3, "Set 3", 4, 0.5, 4.9975 },
            p3 + QStringLiteral(" 4     0.500   4.9975    > 999") },
        { "CV of 998.9 %", DetailSumKind::Data, { 3, "Set 3", 4, 0.5, 4.9945 },
            p3 + QStringLiteral(" 4     0.500   4.9945   998.90") },
        { "SD file complete", DetailSumKind::SD, { 3, "Set 3", 5, 12.5, 1.25 },
            p3 + QStringLiteral(" 5    12.500   1.2500    10.00") },
        { "SD file missing mean", DetailSumKind::SD, { 3, "Set 3", 5, -1e10, 2 },
            p3 + QStringLiteral(" 5             2.0000          **") },
        { "SD file negative mean", DetailSumKind::SD, { 3, "Set 3", 5, -2, 2 },
            p3 + QStringLiteral(" 5    -2.000   2.0000   ") },
        { "SD file missing N", DetailSumKind::SD, { 3, "Set 3", 0, 12.5, 1.25 },
            p3 + QStringLiteral("      12.500   1.2500    10.00 **") },
        { "SD file missing SD", DetailSumKind::SD, { 3, "Set 3", 5, 12.5, -1 },
            p3 + QStringLiteral(" 5    12.500                   **") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has a single row, so the line asked for is number 1 although the set number
        // printed is 3.
        const qel::DetailSumInput in = Input(c.kind, { c.row });
        EXPECT_EQ(qel::DetailSetLine(in, qel::DataExtents(in), 1), c.expected);
    }
}

TEST(DetailSumLines, RegressionPairsAtOddAndEvenWidths)
{
    // A complete pair has df 1 and a pair with a missing value df 0. The missing value leaves
    // blanks of its own width, so the other column does not shift.
    struct Case {
        const char* name;
        int decimals;
        double x, y;
        int df;
        QString heading, expected;
    };
    // X 12.5, Y 30: digits 2; 2 decimals give width 4, "30.00" needs 5: width 5 (odd); 3 decimals
    // give 5, "30.000" needs 6: width 6 (even).
    const Case cases[] = {
        { "odd, complete", 2, 12.5, 30, 1, QStringLiteral("Pair No.     X       Y"),
            QStringLiteral("    7      12.50   30.00") },
        { "odd, Y missing", 2, 12.5, 1e200, 0, QStringLiteral("Pair No.     X       Y"),
            QStringLiteral("    7      12.50         **") },
        { "even, complete", 3, 12.5, 30, 1, QStringLiteral("Pair No.      X         Y"),
            QStringLiteral("    7      12.500    30.000") },
        { "even, X missing", 3, 1e200, 30, 0, QStringLiteral("Pair No.      X         Y"),
            QStringLiteral("    7                30.000  **") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields changed after this call have to be in place before DataExtents reads them, or
        // the columns would be sized for the 123.456 and 5.5 of Input.
        qel::DetailSumInput in = Input(DetailSumKind::Regression, { { 7, "", c.df, c.x, c.y } });
        in.DecimalPlaces = c.decimals;
        in.UMax = 12.5;
        in.VMax = 30;
        const qel::DetailSumExtents e = qel::DataExtents(in);
        // A title of one letter can stand exactly in the middle of an odd width of 5. In the even
        // width of 6 it stands just right of the middle, hence the two headings.
        EXPECT_EQ(qel::DetailColumnHeading(DetailSumKind::Regression, e), c.heading);
        EXPECT_EQ(qel::DetailSetLine(in, e, 1), c.expected);
    }
}

TEST(DetailSumLines, HeaderLinesSplitAtSpaces)
{
    // 55 letters, a blank and 6 letters make exactly 62 characters, the most that one line takes.
    const QString a55(55, QLatin1Char('a'));
    const QString b6(6, QLatin1Char('b'));
    // As long as the lead text of the first line, so that the pieces stand under each other.
    const QString nine(9, QLatin1Char(' '));
    struct Case {
        const char* name;
        QString header;
        QStringList expected;
    };
    // A blank at position 63 still serves as the break and is dropped, so the first 62 characters
    // stay together. When position 63 falls inside a word, the break goes back to the last blank,
    // here the one after the 55 letters. Text without a blank is cut at 62: 130 characters give
    // 62, 62 and 6. Three pieces are the limit, so 200 characters lose the last 14.
    const Case cases[] = {
        { "62 characters", a55 + QLatin1Char(' ') + b6,
            { QStringLiteral("Header:  ") + a55 + QLatin1Char(' ') + b6 } },
        { "space at position 63", a55 + QLatin1Char(' ') + b6 + QStringLiteral(" tail"),
            { QStringLiteral("Header:  ") + a55 + QLatin1Char(' ') + b6, nine + QStringLiteral("tail") } },
        { "last space before 63", a55 + QLatin1Char(' ') + b6 + QStringLiteral("cc more"),
            { QStringLiteral("Header:  ") + a55, nine + b6 + QStringLiteral("cc more") } },
        { "no space, three pieces", QString(130, QLatin1Char('x')),
            { QStringLiteral("Header:  ") + QString(62, QLatin1Char('x')),
                nine + QString(62, QLatin1Char('x')), nine + QStringLiteral("xxxxxx") } },
        { "fourth piece dropped", QString(200, QLatin1Char('x')),
            { QStringLiteral("Header:  ") + QString(62, QLatin1Char('x')),
                nine + QString(62, QLatin1Char('x')), nine + QString(62, QLatin1Char('x')) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qel::DetailHeaderLines(c.header), c.expected);
    }
}

TEST(DetailSumLines, FileLinesAreCut)
{
    struct Case {
        DetailSumKind kind;
        QString lead;
        // Length of the longest name that is kept whole: 71 less the length of lead, for example
        // 71 - 12 = 59 for a data file.
        int longest;
    };
    const Case cases[] = {
        { DetailSumKind::Data, QStringLiteral("Data File:  "), 59 },
        { DetailSumKind::SD, QStringLiteral("SD File:  "), 61 },
        { DetailSumKind::Regression, QStringLiteral("Regression File:  "), 53 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead.toStdString());
        const QString kept(c.longest, QLatin1Char('f'));
        EXPECT_EQ(qel::DetailFileLine(c.kind, kept), c.lead + kept);
        // One character too many costs the name four, which makes room for the three dots. For a
        // data file the line is then 12 + 56 + 3 = 71 long, the same as the longest uncut one.
        const QString cut = qel::DetailFileLine(c.kind, kept + QLatin1Char('g'));
        EXPECT_EQ(cut, c.lead + QString(c.longest - 3, QLatin1Char('f')) + QStringLiteral("..."));
        EXPECT_LE(cut.size(), 71);
    }
}

TEST(DetailSumLines, ValidAndInvalidLines)
{
    struct Case {
        const char* name;
        DetailSumKind kind;
        int validSets, invalidSets;
        double validObs, invalidObs;
        QString valid, invalid;
    };
    // The degrees of freedom are observations less sets: 120 - 12 = 108, and 1 - 1 = 0. A count of
    // one takes the singular and no sets give Nil. An SD file names its invalid sets without
    // observations, and a regression file takes its pair counts from the two set counts.
    const Case cases[] = {
        { "data", DetailSumKind::Data, 12, 2, 120, 3,
            QStringLiteral("Valid Data:  120 observations in 12 Sets (108df)"),
            QStringLiteral("Invalid Data:  3 observations in 2 Sets (marked with **)") },
        { "singular", DetailSumKind::Data, 1, 1, 1, 1,
            QStringLiteral("Valid Data:  1 observation in 1 Set (0df)"),
            QStringLiteral("Invalid Data:  1 observation in 1 Set (marked with **)") },
        { "nothing", DetailSumKind::Data, 0, 0, 0, 0, QStringLiteral("Valid Data:  Nil"),
            QStringLiteral("Invalid Data:  Nil") },
        { "SD", DetailSumKind::SD, 4, 2, 40, 0,
            QStringLiteral("Valid Data:  40 observations in 4 Sets (36df)"),
            QStringLiteral("Invalid Data:  2 Sets (marked with **)") },
        { "regression", DetailSumKind::Regression, 9, 1, 0, 0, QStringLiteral("Valid X, Y Pairs:  9"),
            QStringLiteral("Invalid X, Y Pairs:  1 (marked with **)") },
        { "regression nil", DetailSumKind::Regression, 0, 0, 0, 0, QStringLiteral("Valid X, Y Pairs:  Nil"),
            QStringLiteral("Invalid X, Y Pairs:  Nil") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qel::DetailSumInput in = Input(c.kind, {});
        in.NValidSets = c.validSets;
        in.NInvalidSets = c.invalidSets;
        in.NValidObs = c.validObs;
        in.NInvalidObs = c.invalidObs;
        EXPECT_EQ(qel::DetailValidLine(in), c.valid);
        EXPECT_EQ(qel::DetailInvalidLine(in), c.invalid);
    }
}

TEST(DetailSumLines, ListLayoutAndStyles)
{
    struct Case {
        const char* name;
        QString header;
        // Number of header lines and, as lines are counted from 0, also the index of the
        // half-height line that follows them.
        int headerLines;
    };
    // 130 characters without a blank take three lines instead of one, which moves what follows
    // down by two.
    const Case cases[] = {
        { "one header line", QStringLiteral("short"), 21 },
        { "three header lines", QString(130, QLatin1Char('x')), 23 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qel::DetailSumInput in
            = Input(DetailSumKind::Data, { { 1, "Set 1", 2, 5, 1 }, { 2, "Set 2", 2, 6, 1 } });
        in.DataHeader = c.header;
        in.DataType = QStringLiteral("TSH");
        in.CreatedStamp = QStringLiteral("10:00 on 05-Mar-2025");
        const qel::DetailSumList l = qel::MakeSetsList(in);
        EXPECT_EQ(l.HeaderLines, c.headerLines);
        // The header, the half-height line, two sets and the closing blank line: 21 + 1 + 2 + 1 =
        // 25 with a short header.
        EXPECT_EQ(l.Lines.size(), c.headerLines + 1 + 2 + 1);
        EXPECT_EQ(l.Lines.at(1), QStringLiteral("Variance Function Data Summary"));
        EXPECT_EQ(l.StyleOf(1), qel::StyleTitle);
        EXPECT_EQ(l.Lines.at(6), QStringLiteral("Created:  10:00 on 05-Mar-2025"));
        // The index 10 holds for both headers, so the wrapped header text comes after this line.
        // Lines further down have to be addressed relative to headerLines.
        EXPECT_EQ(l.Lines.at(10), QStringLiteral("Data Type:  TSH"));
        EXPECT_EQ(l.Lines.at(l.PresentationLine), QStringLiteral("Presentation Order:  File order"));
        EXPECT_EQ(l.PresentationLine, c.headerLines - 3);
        EXPECT_EQ(l.StyleOf(c.headerLines - 1), qel::StyleBold);
        EXPECT_EQ(l.StyleOf(c.headerLines), qel::StyleHalf);
        EXPECT_EQ(l.Lines.last(), QStringLiteral(" "));
    }
}

TEST(DetailSumSorting, CVSortPutsSetsWithoutACVFirst)
{
    // CV keys: 0.1, none (mean 0), none (no SD), 0.05.
    const qel::DetailSumInput in = Input(DetailSumKind::Data,
        { { 1, "A", 3, 10, 1 }, { 2, "B", 3, 0, 0.5 }, { 3, "C", 1, 5, -1 }, { 4, "D", 3, 20, 1 } });
    // The result holds zero-based row indexes, not set numbers: 3 is the fourth row, D, and 0 is
    // row A.
    const std::vector<int> order = qel::SortSetOrder(in, 4);
    ASSERT_EQ(order.size(), 4u);
    // Which of the two sets without a CV comes first is left open, so they are compared as a
    // std::set.
    EXPECT_EQ(std::set<int>(order.begin(), order.begin() + 2), (std::set<int> { 1, 2 }));
    EXPECT_EQ(order[2], 3);
    EXPECT_EQ(order[3], 0);

    const qel::DetailSumList l = qel::MakeSetsList(in);
    // Both directions take the same ascending order and the last argument reverses it. The sets
    // without a CV are therefore at the end of the descending list.
    const QStringList asc = qel::SortedList(l, order, DetailSumKind::Data, 4, false);
    const QStringList des = qel::SortedList(l, order, DetailSumKind::Data, 4, true);
    EXPECT_EQ(
        asc.at(l.PresentationLine), QStringLiteral("Presentation Order:  Sorted in ascending order by CV"));
    EXPECT_EQ(
        des.at(l.PresentationLine), QStringLiteral("Presentation Order:  Sorted in descending order by CV"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(des.at(l.FirstSetLine() + i), asc.at(l.LastSetLine() - i)) << i;
    // A has the largest CV and is first in file order, so its finished line reappears unchanged as
    // the last one.
    EXPECT_EQ(asc.at(l.FirstSetLine() + 3), l.Lines.at(l.FirstSetLine()));
}

TEST(DetailSumSorting, KeysOfEachCriterion)
{
    struct Case {
        const char* name;
        DetailSumKind kind;
        // 1 stands for N, 2 for the mean or X, 3 for the SD, and 4 for the CV or, in a regression
        // file, Y.
        int criterion;
        std::vector<int> expected;
        QString presentation;
    };
    // N 5, 2, 9; means 3, 1, 2; SDs 0.1, 0.3, 0.2.
    const Case cases[] = {
        { "N", DetailSumKind::Data, 1, { 1, 0, 2 }, QStringLiteral(" by N") },
        { "mean", DetailSumKind::Data, 2, { 1, 2, 0 }, QStringLiteral(" by the Mean") },
        { "SD", DetailSumKind::Data, 3, { 0, 2, 1 }, QStringLiteral(" by SD") },
        { "X", DetailSumKind::Regression, 2, { 1, 2, 0 }, QStringLiteral(" by X values") },
        { "Y", DetailSumKind::Regression, 4, { 0, 2, 1 }, QStringLiteral(" by Y values") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds use the same rows. Y is read from the field that otherwise holds the SD, so
        // criterion 4 of a regression file gives the same order, 0, 2, 1, as criterion 3 of a data
        // file.
        const qel::DetailSumInput in
            = Input(c.kind, { { 1, "A", 5, 3, 0.1 }, { 2, "B", 2, 1, 0.3 }, { 3, "C", 9, 2, 0.2 } });
        EXPECT_EQ(qel::SortSetOrder(in, c.criterion), c.expected);
        EXPECT_EQ(qel::PresentationText(c.kind, c.criterion, false),
            QStringLiteral("Presentation Order:  Sorted in ascending order") + c.presentation);
    }
}

TEST(DetailSumLines, SetNumberOfALine)
{
    struct Case {
        QString line;
        int maxSet, expected;
    };
    // A leading number counts when it lies between 1 and maxSet, so 12 is refused with a maximum
    // of 11. The result 0 means that the line belongs to no set, which is why a line numbered 0
    // needs no result of its own.
    const Case cases[] = {
        { QStringLiteral("   12      Set 12"), 20, 12 },
        { QStringLiteral("   12      Set 12"), 11, 0 },
        { QStringLiteral("Presentation Order"), 20, 0 },
        { QStringLiteral("    0   "), 20, 0 },
        { QStringLiteral(" "), 20, 0 },
        { QStringLiteral("7"), 20, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(qel::GetSelSet(c.line, c.maxSet), c.expected);
    }
}

TEST(DetailSumLines, DecimalSeparatorChangesOnlyNumbers)
{
    // The name contains the character that is to be replaced, so a plain replacement over the
    // whole line would spoil it.
    qel::DetailSumInput in = Input(DetailSumKind::Data, { { 3, "S.3", 10, 12.5, 1.25 } });
    in.MaxSetName = QStringLiteral("S.3");
    const qel::DetailSumList l = qel::MakeSetsList(in);
    // A copy, because the replacement works in place and the original lines are still needed for
    // the comparison.
    QStringList lines = l.Lines;
    qel::ReplaceDecimalSeparator(lines, l, QLatin1Char('.'), QLatin1Char(','));
    QString expected = l.Lines.at(l.FirstSetLine());
    // The name has to be found before the replacement turns it into S,3. The position stays valid,
    // as one character is exchanged for one.
    const qsizetype nameAt = expected.indexOf(QStringLiteral("S.3"));
    expected.replace(QLatin1Char('.'), QLatin1Char(','));
    expected.replace(nameAt, 3, QStringLiteral("S.3"));
    EXPECT_EQ(lines.at(l.FirstSetLine()), expected);
    EXPECT_EQ(lines.at(l.PresentationLine), l.Lines.at(l.PresentationLine));
}

// Usable height 1000, title 60, line 20, half line 10: the header block of one header line ends
// at y 330 after 18 lines; the heading block brings y to 400, so 30 more set lines fit under the
// first; a continuation page holds (1000 - 30) / 20 = 48 sets.
TEST(SummaryPagePlans, DetailedSummaryPages)
{
    struct Case {
        const char* name;
        int usable, nSets;
        // pageEnd1 is the last list line on page 1. firstExtra is the line just before the first
        // one of the continuation pages, or 0 while page 1 has room left.
        int headerPages, extraPages, pageEnd1, firstExtra;
    };
    const Case cases[] = {
        { "fits", 1000, 31, 1, 0, 52, 52 },
        { "fits with one to spare", 1000, 30, 1, 0, 51, 0 },
        { "one set over", 1000, 32, 1, 1, 52, 52 },
        { "15 pages", 1000, 31 + 14 * 48, 1, 14, 52, 52 },
        { "16 pages", 1000, 32 + 14 * 48, 1, 15, 52, 52 },
        // 360: the heading block does not fit after y 330, so every set goes to continuation pages
        // of (360 - 30) / 20 = 16 sets.
        { "heading on a new page", 360, 20, 1, 2, 18, 21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qel::DSumPagePlan p = qel::DSumPages({ c.usable, 60, 20, 10 }, 1, 21, c.nSets);
        EXPECT_EQ(p.HeaderPages, c.headerPages);
        EXPECT_EQ(p.ExtraPages, c.extraPages);
        EXPECT_EQ(p.Start(1), 1);
        EXPECT_EQ(p.End(1), c.pageEnd1);
        EXPECT_EQ(p.FirstExtraLine, c.firstExtra);
    }
    const qel::DSumPagePlan p = qel::DSumPages({ 360, 60, 20, 10 }, 1, 21, 20);
    EXPECT_EQ(p.ExtraFirst(1), 22);
    EXPECT_EQ(p.ExtraLast(1, 41), 37);
    EXPECT_EQ(p.ExtraFirst(2), 38);
    EXPECT_EQ(p.ExtraLast(2, 41), 41);
    EXPECT_TRUE(qel::PageCountQuestion(15, true).isEmpty());
    EXPECT_EQ(qel::PageCountQuestion(16, true),
        QStringLiteral(
            "This data summary will generate 16 pages of printer output.  Do you want to continue?"));
    EXPECT_EQ(qel::PageCountQuestion(16, false),
        QStringLiteral("This data summary will generate approximately 16 pages of printer output.  Do you "
                       "want to continue?"));
}

// Title 60 and three lines of 20 leave (1000 - 120) / 20 = 44 note lines on page 1; later pages
// hold 50.
TEST(SummaryPagePlans, NotesPages)
{
    struct Case {
        int printLineCount, pageEnd1, extraPages, firstExtra;
    };
    // Page 1 ends at 48, the title and three lines plus 44 note lines. 48 lines fill it without
    // needing another page, 49 need one, and 99 leave 51, one more than a single later page holds.
    const Case cases[] = { { 47, 47, 0, 0 }, { 48, 48, 0, 48 }, { 49, 48, 1, 48 }, { 99, 48, 2, 48 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printLineCount);
        const qel::NotesPrintPlan p = qel::NotesPages(1000, 60, 20, c.printLineCount);
        EXPECT_EQ(p.HeaderPages, 1);
        EXPECT_EQ(p.End(1), c.pageEnd1);
        EXPECT_EQ(p.ExtraPages, c.extraPages);
        EXPECT_EQ(p.FirstExtraLine, c.firstExtra);
        EXPECT_EQ(p.LinesPerPage, 50);
    }
}

TEST(SummaryPagePlans, ContinuousPagesBreakBeforeALineThatDoesNotFit)
{
    // The second line ends at 480 + 100 = 580. A third would end at 680, beyond 600, so it moves
    // as a whole to the top of page 2.
    const std::vector<qel::ContinuousPlace> places
        = qel::ContinuousPlaces({ 100, 100, 100, 100, 100 }, 380, 600);
    const int pages[] = { 1, 1, 2, 2, 2 };
    const int ys[] = { 380, 480, 0, 100, 200 };
    ASSERT_EQ(places.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(places[std::size_t(i)].Page, pages[i]) << i;
        EXPECT_EQ(places[std::size_t(i)].Y, ys[i]) << i;
    }
    // Trimming goes backwards and stops at the line with a single blank, which does not count as
    // empty. The empty line before it is therefore kept as well.
    EXPECT_EQ(qel::TrimTrailingEmptyLines(
                  { QStringLiteral("a"), QString(), QStringLiteral(" "), QString(), QString() }),
        (QStringList { QStringLiteral("a"), QString(), QStringLiteral(" ") }));
}

} // namespace
