/*
 * Checks how an import turns text into numbers and names: converting a field, cutting a line,
 * filling the session's arrays, and fitting the sets to the grid's capacity. An ImportSession
 * carries the state, so a test first sets the options and sizes its reader needs, then feeds it
 * lines and inspects the public arrays. Value and set arrays are used from index 1. The readers
 * take fields off an ImportLine, so each read gets a fresh one. The last tests cover values too
 * small or too long for a cell, which the session may turn into zero before later checks.
 */
#include "datafiles/ImportParsing.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qel::FieldKind;
using qel::ImportSession;

// Sets the two options that decide how a line is cut. With the default empty delimiter, quotation
// marks are ordinary characters and stay in a label.
ImportSession Session(const QString& separator, const QString& delimiter = QString())
{
    ImportSession s;
    s.Options.Separator = separator;
    s.Options.Delimiter = delimiter;
    return s;
}

} // namespace

TEST(ImportParsing, NumericFieldConversion)
{
    // Holds the point as decimal mark until the test ends, so the result does not hang on the
    // system's setting.
    const qel::ScopedDecimalSeparator point(u'.');
    struct Row {
        const char* name;
        QString field;
        FieldKind kind;
        double value;
    };
    // A lone decimal mark, with or without a minus, is a value of zero, while an empty field is
    // missing. A comma may be the decimal mark but may not group digits: 1,5 gives 1.5 and 1,234.5
    // is refused. A value that is too low is raised to -1e300, but 1e400, which does not fit a
    // double, counts as non-numeric.
    const Row rows[] = {
        { "lone point", QStringLiteral("."), FieldKind::Value, 0 },
        { "lone comma", QStringLiteral(","), FieldKind::Value, 0 },
        { "minus point", QStringLiteral("-."), FieldKind::Value, 0 },
        { "minus comma", QStringLiteral("-,"), FieldKind::Value, 0 },
        { "empty", QString(), FieldKind::Missing, 0 },
        { "comma decimal", QStringLiteral("1,5"), FieldKind::Value, 1.5 },
        { "point decimal", QStringLiteral("2.25"), FieldKind::Value, 2.25 },
        { "exponent", QStringLiteral("-3.5E2"), FieldKind::Value, -350 },
        { "plus sign", QStringLiteral("+7"), FieldKind::Value, 7 },
        { "tiny positive", QStringLiteral("1e-16"), FieldKind::Value, 0 },
        { "tiny negative", QStringLiteral("-1e-16"), FieldKind::Value, 0 },
        // Above 1e-15 a value is read as it is; the session makes what its cell shows as zero
        // that zero before the checks (ZeroValuesShownAsZero).
        { "above tiny", QStringLiteral("2e-15"), FieldKind::Value, 2e-15 },
        { "shown as the last decimal", QStringLiteral("6e-15"), FieldKind::Value, 6e-15 },
        { "negative above tiny", QStringLiteral("-9e-14"), FieldKind::Value, -9e-14 },
        { "negative shown in 13 decimals", QStringLiteral("-1.2e-13"), FieldKind::Value, -1.2e-13 },
        { "below the lowest held", QStringLiteral("-1e305"), FieldKind::Value, -1e300 },
        { "large kept for the censor", QStringLiteral("12345678"), FieldKind::Value, 12345678 },
        { "nan", QStringLiteral("nan"), FieldKind::NonNumeric, 0 },
        { "inf", QStringLiteral("inf"), FieldKind::NonNumeric, 0 },
        { "hexadecimal", QStringLiteral("0x10"), FieldKind::NonNumeric, 0 },
        { "digit groups", QStringLiteral("1,234.5"), FieldKind::NonNumeric, 0 },
        { "beyond double", QStringLiteral("1e400"), FieldKind::NonNumeric, 0 },
        { "letters", QStringLiteral("12a"), FieldKind::NonNumeric, 0 },
        { "two signs", QStringLiteral("--1"), FieldKind::NonNumeric, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const qel::FieldValue f = qel::ConvertImportField(r.field);
        EXPECT_EQ(f.Kind, r.kind);
        // The number is compared only where the field is a value; the 0 in the other rows merely
        // fills the column.
        if (r.kind == FieldKind::Value) {
            EXPECT_EQ(f.Value, r.value);
        }
    }
}

TEST(ImportParsing, CommaSeparatorSystemReadsPointFields)
{
    // With the comma as the system's mark both notations still give 1.5, so files written with
    // points can be read there too.
    const qel::ScopedDecimalSeparator comma(u',');
    EXPECT_EQ(qel::ConvertImportField(QStringLiteral("1.5")).Value, 1.5);
    EXPECT_EQ(qel::ConvertImportField(QStringLiteral("1,5")).Value, 1.5);
}

TEST(ImportParsing, FieldCountsAndSpaceSeparatedGaps)
{
    ImportSession s = Session(QStringLiteral(" "));
    // An empty line has no fields. Otherwise the count is the separators plus one, so two blanks
    // in a row give 3 fields, not 2.
    EXPECT_EQ(s.CountFields(QString()), 0);
    EXPECT_EQ(s.CountFields(QStringLiteral("1 2")), 2);
    EXPECT_EQ(s.CountFields(QStringLiteral("1  2")), 3);
    // Across rows, one set of three slots: the empty field between two blanks is missing.
    s.NSet = 1;
    s.NRep = 3;
    qel::ImportLine line(QStringLiteral("1  2"));
    // The 3 is the number of fields to fill and the 1 is the line's number, which across rows is
    // the set.
    ASSERT_TRUE(s.ReadReplicateLine(line, 3, 1));
    EXPECT_EQ(s.ImportValues[1], 1.0);
    EXPECT_EQ(s.ImportValues[2], qel::ImportMissing);
    EXPECT_EQ(s.ImportValues[3], 2.0);
}

TEST(ImportParsing, ReplicateValuesAcrossAndDown)
{
    const qel::ScopedDecimalSeparator point(u'.');
    ImportSession s = Session(QStringLiteral(","));
    s.NSet = 2;
    s.NRep = 3;
    // Makes set 1 a blank and leaves set 2 an ordinary one, so the same 12345678 can be seen
    // treated in two ways.
    s.NumBlanks = 1;
    // The comma at the end opens a third, empty field, which is read as missing; "-." is read as
    // zero.
    qel::ImportLine blankLine(QStringLiteral("12345678,-.,"));
    ASSERT_TRUE(s.ReadReplicateLine(blankLine, 3, 1));
    qel::ImportLine line(QStringLiteral("12345678,-5"));
    ASSERT_TRUE(s.ReadReplicateLine(line, 3, 2));
    // A blank's value over the limit is replaced by a marker and not censored to the largest value
    // allowed, so it can still be told apart later.
    EXPECT_EQ(s.ImportValues[1], qel::ImportBlankOverLimit);
    EXPECT_EQ(s.ImportValues[2], 0.0);
    EXPECT_EQ(s.ImportValues[3], qel::ImportMissing);
    // Set 2 starts at (2 - 1) x 3 + 1 = 4. Its value over the limit is censored to the largest one
    // held.
    EXPECT_EQ(s.ImportValues[4], 9999999.99999999);
    // Reading lets a negative replicate through unchanged.
    EXPECT_EQ(s.ImportValues[5], -5.0);
    EXPECT_EQ(s.ImportValues[6], qel::ImportMissing); // short line: last replicate missing
    // Two fields were over the limit, but only the censored one is counted; the blank's marker is
    // not.
    EXPECT_EQ(s.NOver, 1);

    // Down columns: line r, field j is replicate r of set j at (j - 1) x NRep + r.
    ImportSession d = Session(QStringLiteral(","));
    d.Options.SetsDown = true;
    d.NSet = 2;
    d.NRep = 2;
    qel::ImportLine r1(QStringLiteral("1,2"));
    qel::ImportLine r2(QStringLiteral("3,4"));
    ASSERT_TRUE(d.ReadReplicateLine(r1, 2, 1));
    ASSERT_TRUE(d.ReadReplicateLine(r2, 2, 2));
    EXPECT_EQ(d.ImportValues[1], 1.0);
    EXPECT_EQ(d.ImportValues[2], 3.0);
    EXPECT_EQ(d.ImportValues[3], 2.0);
    EXPECT_EQ(d.ImportValues[4], 4.0);
    qel::ImportLine bad(QStringLiteral("1,x"));
    // A letter makes the whole read fail, whereas an empty field or a short line only leaves
    // missing values.
    EXPECT_FALSE(d.ReadReplicateLine(bad, 2, 1));
}

TEST(ImportParsing, DelimitedNames)
{
    struct Row {
        const char* name;
        QString line;
        QString expected;
        QString rest;
    };
    // Within delimiters a separator is plain text and a doubled delimiter stands for one. A name
    // that is never closed takes the remainder of the line, leaving no values behind it. Names
    // without a delimiter lose the blanks around them. The cut to ten characters counts the blank:
    // "Specimen 1" is 8 + 1 + 1.
    const Row rows[] = {
        { "separator inside", QStringLiteral("\"a,b\",1"), QStringLiteral("a,b"), QStringLiteral("1") },
        { "doubled delimiter", QStringLiteral("\"a\"\"b\",1"), QStringLiteral("a\"b"), QStringLiteral("1") },
        { "single delimiter dropped", QStringLiteral("\"a\"b\",1"), QStringLiteral("ab"),
            QStringLiteral("1") },
        { "never closed", QStringLiteral("\"abc,1,2"), QStringLiteral("abc,1,2"), QString() },
        { "no delimiter", QStringLiteral(" plain ,1"), QStringLiteral("plain"), QStringLiteral("1") },
        { "kept to ten characters", QStringLiteral("\"Specimen 12345\",1"), QStringLiteral("Specimen 1"),
            QStringLiteral("1") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ImportSession s = Session(QStringLiteral(","), QStringLiteral("\""));
        qel::ImportLine line(r.line);
        EXPECT_EQ(s.TakeName(line), r.expected);
        // TakeName must also consume the separator after the name, or the next reader would find
        // an empty field first.
        EXPECT_EQ(line.Rest().toString(), r.rest);
    }
}

TEST(ImportParsing, SDValuesDownColumns)
{
    const qel::ScopedDecimalSeparator point(u'.');
    ImportSession s = Session(QStringLiteral(","));
    s.Options.SetsDown = true;
    // Each digit names a quantity, 1 for N, 2 for Mean and 3 for SD, and its position says which
    // line or field holds it.
    s.Options.SDOrder = QStringLiteral("123");
    s.NSet = 4;
    // With sets down columns each line holds one quantity for all four sets, so no set can be
    // judged until all three lines are read.
    qel::ImportLine n(QStringLiteral("1.5,2.5,3.5,5"));
    qel::ImportLine mean(QStringLiteral("10,-10000000,12,"));
    qel::ImportLine sd(QStringLiteral("1,1,1,1"));
    ASSERT_TRUE(s.ReadSDLine(n, 4, 1));
    ASSERT_TRUE(s.ReadSDLine(mean, 4, 2));
    ASSERT_TRUE(s.ReadSDLine(sd, 4, 3));
    EXPECT_EQ(s.ImportCounts[1], 0); // below 2
    EXPECT_EQ(s.ImportCounts[2], 2); // halves to even
    EXPECT_EQ(s.ImportCounts[3], 4);
    EXPECT_EQ(s.SetMeans[4], qel::ImportMissing);
    // KeepSDSet packs the accepted sets at the front: set 2 moves to 1 and set 3 to 2. The place
    // written never passes j, so going upward does not overwrite a set still to be examined.
    for (int j = 1; j <= 4; ++j)
        s.KeepSDSet(j, s.ImportCounts[j], s.SetMeans[j], s.SetVars[j]);
    // N 1.5 and the missing mean drop sets 1 and 4; the mean of -10000000 passes reading.
    EXPECT_EQ(s.NValid, 2);
    EXPECT_EQ(s.SetMeans[1], -10000000.0);
    EXPECT_EQ(s.SetMeans[2], 12.0);
    // For SD data NOver counts the dropped sets, here 1 and 4.
    EXPECT_EQ(s.NOver, 2);
}

TEST(ImportParsing, SDValuesAcrossRows)
{
    const qel::ScopedDecimalSeparator point(u'.');
    struct Row {
        const char* name;
        QString line;
        ImportSession::SDSetResult result;
    };
    // Fields are judged from left to right and the first bad one settles the result: "1,x,2" is
    // dropped for its N before the letter is reached, while "5,x,2" gets as far as the letter.
    // Unlike the read down columns above, a mean of -10000000 drops the set here at once.
    const Row rows[] = {
        { "valid", QStringLiteral("5,10,2"), ImportSession::SDSetResult::Accepted },
        { "mean below the floor", QStringLiteral("5,-10000000,2"), ImportSession::SDSetResult::Dropped },
        { "N below 2", QStringLiteral("1,10,2"), ImportSession::SDSetResult::Dropped },
        { "SD zero", QStringLiteral("5,10,0"), ImportSession::SDSetResult::Dropped },
        { "empty field", QStringLiteral("5,,2"), ImportSession::SDSetResult::Dropped },
        { "short line", QStringLiteral("5,10"), ImportSession::SDSetResult::Dropped },
        { "non-numeric", QStringLiteral("5,x,2"), ImportSession::SDSetResult::NonNumeric },
        { "invalid first ends the set", QStringLiteral("1,x,2"), ImportSession::SDSetResult::Dropped },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new session for each row keeps an accepted set from affecting the next result.
        ImportSession s = Session(QStringLiteral(","));
        s.Options.SDOrder = QStringLiteral("123");
        qel::ImportLine line(r.line);
        EXPECT_EQ(s.ReadSDSetAcross(line, 1), r.result);
    }
    ImportSession s = Session(QStringLiteral(","));
    s.Options.SDOrder = QStringLiteral("312"); // SD, N, Mean
    qel::ImportLine line(QStringLiteral("2,6.5,10"));
    ASSERT_EQ(s.ReadSDSetAcross(line, 1), ImportSession::SDSetResult::Accepted);
    // N is rounded with halves to even, so 6.5 gives 6 and not 7.
    EXPECT_EQ(s.ImportCounts[1], 6);
    EXPECT_EQ(s.SetMeans[1], 10.0);
    // SetVars holds the SD as read, 2, and not its square.
    EXPECT_EQ(s.SetVars[1], 2.0);
}

TEST(ImportParsing, CasesAndValues)
{
    const qel::ScopedDecimalSeparator point(u'.');
    {
        ImportSession s = Session(QStringLiteral(","));
        // Labels are compared without regard to case, so "a" returns to case A after B has begun.
        // The label is handed back as this line spells it.
        QStringList lines { "A,1", "A,2", "B,3", "a,4" };
        QString label;
        EXPECT_EQ(s.ReadCasesAndValues(lines, &label), ImportSession::CaseReadResult::NonContiguous);
        EXPECT_EQ(label, QStringLiteral("a"));
    }
    {
        ImportSession s = Session(QStringLiteral(","));
        // The heading has no number in its value field, yet as the first line it is passed over
        // and not refused.
        QStringList lines { "Case,Value", "A,1", "A,2", "B,3" };
        ASSERT_EQ(s.ReadCasesAndValues(lines, nullptr), ImportSession::CaseReadResult::Read);
        EXPECT_EQ(s.NSet, 2);
        // The largest case sets the number of replicates: A has two values and B has one.
        EXPECT_EQ(s.NRep, 2);
        // Needs the NSet and NRep found by the read. Each case gets NRep slots, so B's only value
        // lands at (2 - 1) x 2 + 1 = 3 and slot 4 is filled as missing.
        s.SpreadCaseValues();
        EXPECT_EQ(s.ImportValues[1], 1.0);
        EXPECT_EQ(s.ImportValues[2], 2.0);
        EXPECT_EQ(s.ImportValues[3], 3.0);
        EXPECT_EQ(s.ImportValues[4], qel::ImportMissing);
    }
    {
        ImportSession s = Session(QStringLiteral(","));
        // A heading with nothing below it is reported as no data, not as a fault of structure.
        QStringList lines { "Case,Value" };
        EXPECT_EQ(s.ReadCasesAndValues(lines, nullptr), ImportSession::CaseReadResult::NoData);
    }
    {
        ImportSession s = Session(QStringLiteral(","));
        // Exactly a label and a value are expected; a third field is an error of structure.
        QStringList lines { "A,1,2" };
        EXPECT_EQ(s.ReadCasesAndValues(lines, nullptr), ImportSession::CaseReadResult::Structure);
    }
    {
        ImportSession s = Session(QStringLiteral("\t"));
        QStringList lines { "\"q\"\t1" }; // no delimiter: the quotation marks stay
        ASSERT_EQ(s.ReadCasesAndValues(lines, nullptr), ImportSession::CaseReadResult::Read);
        // CaseLabels is a list counted from 0, unlike the value arrays.
        EXPECT_EQ(s.CaseLabels.value(0), QStringLiteral("\"q\""));
    }
}

TEST(ImportParsing, CasesAndValuesStopAtTheValueLimit)
{
    // 200001 values: the last line continues the last case, which is dropped.
    ImportSession s = Session(QStringLiteral(","));
    QStringList lines;
    // Integer division gives three lines to each label: 199998 / 3 = 66666 cases.
    for (int i = 0; i < 199998; ++i)
        lines << QStringLiteral("C%1,1").arg(i / 3);
    // These bring the total to 200001, so the limit of 200000 falls between the second and third
    // value of "Last".
    lines << QStringLiteral("Last,1") << QStringLiteral("Last,2") << QStringLiteral("Last,3");
    ASSERT_EQ(s.ReadCasesAndValues(lines, nullptr), ImportSession::CaseReadResult::Read);
    // The read still succeeds; only IStatus tells the caller that values were left out.
    EXPECT_EQ(s.IStatus, qel::ImportStatusCut);
    EXPECT_EQ(s.NSet, 66666); // C0 .. C66665; "Last" would be incomplete
    EXPECT_EQ(s.NRep, 3);
}

TEST(ImportParsing, CapacityRule)
{
    struct Row {
        const char* name;
        QString store;
        int openSets, openRepls, nSet, nRep, maxCells;
        int expectSets, expectStatus;
        bool ok;
    };
    // An append uses the larger replicate count for the whole grid: 200000 / 60000 leaves 3 sets,
    // less the 2 open ones gives 1. With 4 open sets nothing is left and the call fails. New data
    // are limited by their own size, 200000 / 3 = 66666. A replace does not subtract the open
    // sets, so 300000 / 3 admits all 100000.
    const Row rows[] = {
        { "append 3 x 60000 to 2 x 40000", "Add", 2, 40000, 3, 60000, 200000, 1, 5, true },
        { "append leaves no room", "Add", 4, 40000, 3, 60000, 200000, 0, 4, false },
        { "new fits exactly", "New", 0, 0, 100000, 2, 200000, 100000, 0, true },
        { "new beyond", "New", 0, 0, 100000, 3, 200000, 66666, 5, true },
        { "replace of SD sets", "Replace", 10, 3, 100000, 3, 300000, 100000, 0, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ImportSession s;
        s.Options.DataStore = r.store;
        s.Open = { r.openSets, r.openRepls };
        s.NSet = r.nSet;
        s.NRep = r.nRep;
        // LimitSets lowers NSet in place and sets IStatus, so both are checked after the call.
        EXPECT_EQ(s.LimitSets(r.maxCells), r.ok);
        EXPECT_EQ(s.NSet, r.expectSets);
        EXPECT_EQ(s.IStatus, r.expectStatus);
    }
}

TEST(ImportParsing, LinesAndEncodings)
{
    // A return followed by a line feed is one line end, and an end at the close of the text opens
    // no further line.
    EXPECT_EQ(qel::SplitTextLines(QStringLiteral("a\r\nb\rc\n")), QStringList({ "a", "b", "c" }));
    EXPECT_EQ(qel::SplitTextLines(QStringLiteral("a\n\nb")), QStringList({ "a", "", "b" }));
    EXPECT_TRUE(qel::SplitTextLines(QString()).isEmpty());
    // A single line end makes one empty line, while an empty text makes none.
    EXPECT_EQ(qel::SplitTextLines(QStringLiteral("\n")), QStringList({ "" }));

    QString text;
    // The literal is split because "c" is a hexadecimal digit and would be taken into the escape
    // before it. The leading byte order mark must not reach the text.
    ASSERT_TRUE(qel::DecodeImportText(QByteArray("\xEF\xBB\xBF"
                                                 "caf\xC3\xA9"),
        text));
    EXPECT_EQ(text, QStringLiteral("caf\u00E9"));
    ASSERT_TRUE(qel::DecodeImportText(QByteArray("caf\xE9"), text)); // not UTF-8: Latin-1
    EXPECT_EQ(text, QStringLiteral("caf\u00E9"));
    // The length is passed because a plain literal would end at the zero byte, and it is this byte
    // that makes decoding fail.
    EXPECT_FALSE(qel::DecodeImportText(QByteArray("1,2\0,3", 6), text));
}

// How a cell of a given width holds a value written as its 14-decimal text cut to the width; each
// expectation is worked by hand from the text the pattern gives.
TEST(ImportParsing, CellWidthJudgement)
{
    using qel::CellFit;
    struct Row {
        double value;
        int width;
        CellFit fit;
        // Shows the text the cell would hold, sometimes with a remark. It appears only in the
        // failure trace and is not compared.
        const char* why;
    };
    // Losing decimals is allowed, so 12345.6 in 5 characters is kept as 12345, but losing a whole
    // digit is not. A value other than zero whose visible digits are all zeros is shown as zero. A
    // minus sign uses up one character: -1e-12 needs 15 to reach its twelfth decimal.
    const Row rows[] = {
        { 4e-9, 16, CellFit::Kept, "0.00000000400000" },
        { 4e-9, 10, CellFit::ShownAsZero, "0.00000000: eight decimals" },
        { 4e-9, 4, CellFit::ShownAsZero, "0.00" },
        { 12345.6, 16, CellFit::Kept, "12345.6000000000" },
        { 12345.6, 10, CellFit::Kept, "12345.6000" },
        { 12345.6, 5, CellFit::Kept, "12345: the integer part just fits" },
        { 12345.6, 4, CellFit::NotKept, "1234: a whole digit cut away" },
        { -1e-12, 16, CellFit::Kept, "-0.0000000000010" },
        { -1e-12, 15, CellFit::Kept, "-0.000000000001: the twelfth decimal" },
        { -1e-12, 14, CellFit::ShownAsZero, "-0.00000000000: eleven decimals" },
        { -1e-12, 10, CellFit::ShownAsZero, "-0.0000000" },
        { 4e-15, 16, CellFit::ShownAsZero, "0.00000000000000: beyond the fourteenth decimal" },
        { 6e-15, 16, CellFit::Kept, "0.00000000000001: rounded to the fourteenth decimal" },
        { 2.5, 4, CellFit::Kept, "2.50" },
        { 12.5, 3, CellFit::Kept, "12." },
        { 12.5, 2, CellFit::Kept, "12" },
        { 12.5, 1, CellFit::NotKept, "1" },
        { -5, 1, CellFit::NotKept, "-: the sign alone" },
        { -0.5, 2, CellFit::ShownAsZero, "-0" },
        { 0, 1, CellFit::Kept, "0: a zero read is a zero held" },
        { 9999999.99999999, 16, CellFit::Kept, "9999999.99999999" },
        { 9999999.99999999, 7, CellFit::Kept, "9999999" },
        { -9999999, 8, CellFit::Kept, "-9999999" },
        { -9999999, 7, CellFit::NotKept, "-999999" },
        { -1e300, 16, CellFit::Kept, "-1E300: beyond 1e18 the text is in general notation" },
        { -1e300, 4, CellFit::NotKept, "-1E3: the exponent cut" },
    };
    // Either mark takes one character, so the results must be the same. The texts in the rows show
    // the point in both runs.
    for (const char16_t separator : { u'.', u',' }) {
        const qel::ScopedDecimalSeparator mark(separator);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.why) + " in " + std::to_string(r.width) + " characters, separator "
                + char(separator));
            EXPECT_EQ(qel::JudgeCellValue(r.value, r.width), r.fit);
        }
    }
}

// Values a new document's cells show as zero are that zero before the checks, and the values read
// are kept with their sets and slots; 1e-15 and below is zero by rule and not kept.
TEST(ImportParsing, ValuesShownAsZeroAreZeroedAndKept)
{
    const qel::ScopedDecimalSeparator point(u'.');
    ImportSession s;
    s.Options.DFType = QStringLiteral("D");
    s.NSet = 2;
    s.NRep = 3;
    s.ImportCounts[1] = s.ImportCounts[2] = 3;
    // Set 1 takes the first three values and set 2 the last three; k + 1 turns the C++ index into
    // the session's.
    const double values[] = { 2, 4e-15, 1e-16, -9e-14, qel::ImportMissing, 6e-15 };
    for (int k = 0; k < 6; ++k)
        s.ImportValues[static_cast<std::size_t>(k + 1)] = values[k];
    // The outcome is that of a cell 16 characters wide: 4e-15 rounds away at the fourteenth
    // decimal, -9e-14 loses its last decimal to the minus sign, and 6e-15 rounds up to
    // 0.00000000000001 and keeps its value.
    s.ZeroValuesShownAsZero(2);
    const double held[] = { 2, 0, 0, 0, qel::ImportMissing, 6e-15 };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s.ImportValues[static_cast<std::size_t>(k + 1)], held[k]) << k;
    ASSERT_EQ(s.Zeroed.size(), 2u);
    EXPECT_EQ(s.Zeroed[0].Set, 1);
    EXPECT_EQ(s.Zeroed[0].Slot, 2);
    EXPECT_EQ(s.Zeroed[0].Value, 4e-15);
    EXPECT_EQ(s.Zeroed[1].Set, 2);
    // Slots start again at 1 in each set, so this is ImportValues[4].
    EXPECT_EQ(s.Zeroed[1].Slot, 1);
    EXPECT_EQ(s.Zeroed[1].Value, -9e-14);
    // The open grid's width decides what an append would show as zero.
    EXPECT_FALSE(s.AnyValueShownAsZero(2, 16));
    // Puts 4e-9 in set 2, slot 3. Sixteen characters show it as 0.00000000400000, ten as
    // 0.00000000.
    s.ImportValues[6] = 4e-9;
    EXPECT_FALSE(s.AnyValueShownAsZero(2, 16));
    EXPECT_TRUE(s.AnyValueShownAsZero(2, 10));
    // The first argument limits the sets examined, so with 1 the small value in set 2 is not seen.
    EXPECT_FALSE(s.AnyValueShownAsZero(1, 10));

    // Pairs: X is slot 1, Y slot 2; a missing pair value is not judged.
    ImportSession r;
    // Pairs are held in SetMeans and SetVars, one pair to an index, and ImportValues plays no
    // part.
    r.Options.DFType = QStringLiteral("R");
    r.SetMeans[1] = 1;
    r.SetVars[1] = 3e-15;
    r.SetMeans[2] = qel::ImportPairMissing;
    r.SetVars[2] = 5;
    r.ZeroValuesShownAsZero(2);
    EXPECT_EQ(r.SetVars[1], 0);
    // The marker for a missing value must survive, because a zero in its place would pass for
    // data.
    EXPECT_EQ(r.SetMeans[2], qel::ImportPairMissing);
    ASSERT_EQ(r.Zeroed.size(), 1u);
    EXPECT_EQ(r.Zeroed[0].Slot, 2);
}
