/*
 * Tests the text form of a graph template: values joined by the character 0x7F, each known by its
 * position, with the layout version at position 0. A record is written as text, the text is split
 * into values, some of these are replaced or dropped, and the result goes to the validator or the
 * parser. Two records serve as starting points, the defaults and one filled with unusual values.
 * Texts of older layouts are put together from positions of a layout-200 text, so the tests of
 * those layouts depend on the layout-200 order as well.
 */
#include "settings/GraphTemplateText.h"

#include "platform/FormatSettings.h"
#include "settings/SettingsFiles.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QChar Sep(u'\x7f');

// Splitting keeps empty values, so an index in the result is a position in the layout even where a
// label is blank. A trailing separator adds one more, empty value.
QStringList Values(const QString& text)
{
    return text.split(Sep);
}

QString Join(const QStringList& values)
{
    return values.join(Sep);
}

QStringList DefaultValues()
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    return Values(qel::MakeGraphTemplateText(t));
}

// Replaces one value and leaves the other 107 as they were, so a changed answer from the validator
// comes from this position alone. The position must lie in 0-107, and the new value must not hold
// the separator, which would move the values after it.
QString WithValue(int position, const QString& value)
{
    QStringList values = DefaultValues();
    values[position] = value;
    return Join(values);
}

// A record whose every field differs from the defaults and from its neighbours.
TGraphTemplate DistinctTemplate()
{
    TGraphTemplate t;
    // The defaults come first because some fields, such as Version, are not assigned below and
    // still need valid content.
    SetDefaultGraphTemplate(t);
    // Counting up gives each colour its own value: the 18 single colours run from 0x010101 to
    // 0x010112, and the array goes on from 0x010113. If only the writer or only the parser mixes
    // up two colours, the records differ.
    TColor c = 0x010101;
    for (TColor* color :
        { &t.BGColor, &t.GraphColor, &t.TitleColor, &t.LabelColor, &t.IDColor, &t.HistDataColor, &t.BVColor,
            &t.Error1Color, &t.Error2Color, &t.MeanArrowColor, &t.PointerColor, &t.RegDataColor,
            &t.RegLineColor, &t.RegCRColor, &t.BADataColor, &t.BARegColor, &t.UnusedColor1, &t.UnusedColor2 })
        *color = c++;
    for (TColor& color : t.Colors)
        color = c++;
    t.UnusedColor2 = static_cast<TColor>(0xFF0000AB); // a system colour without a name
    // The 42 labels become T1 to T42. At three characters or fewer they fit even the tightest
    // upper limit for a label, the 10 characters at positions 95-97.
    int n = 0;
    for (QString* s : { &t.Description, &t.TickFont, &t.AxisFont, &t.TitleFont, &t.LabelFont, &t.VarYLabel,
             &t.SDYLabel, &t.CVYLabel, &t.HistYLabel, &t.ErrorYLabel, &t.HistSetIDStr, &t.HistNStr,
             &t.HistMinStr, &t.HistMaxStr, &t.HistMeanStr, &t.HistSDStr, &t.HistCVStr, &t.BVStr,
             &t.BVError1Str, &t.BVError2Str, &t.RegOyxStr, &t.RegOxyStr, &t.RegWyxStr, &t.RegWxyStr,
             &t.RegExyStr, &t.RegCRYLabel, &t.RegCRXLabel, &t.BATitle, &t.BAXLabel, &t.BAYRaw, &t.BAYMean,
             &t.BAYSD, &t.BAMeanLabel, &t.BAUpperLabel, &t.BALowerLabel, &t.ResTitle, &t.ResQQTitle,
             &t.ResXLabel, &t.ResRawYLabel, &t.ResScalYLabel, &t.ResQQXLabel, &t.ResQQYLabel })
        *s = QStringLiteral("T%1").arg(++n);
    // The reserved texts may hold one character at most, so they cannot be numbered like the
    // labels above.
    t.UnusedStr1 = QStringLiteral("a");
    t.UnusedStr3 = QStringLiteral("c");
    t.DecSep = QStringLiteral("C");
    t.TickStyle = fsItalic;
    t.AxisStyle = fsBold | fsItalic;
    t.TitleStyle = {};
    t.LabelStyle = fsBold;
    t.TickSize = 11;
    t.AxisSize = 12;
    t.TitleSize = 13;
    t.LabelSize = 15;
    t.LineWid = 2;
    t.VFWid = 3;
    t.MajorLen = 7;
    t.MinorLen = 7;
    t.Aspect = 55;
    t.RegLineWid = 8;
    t.RegAspect = 60;
    t.BARefStyle = 1;
    t.BALineWid = 9;
    t.UnusedInt1 = 2;
    t.UnusedInt2 = -40;
    t.ResQQAspect = 65;
    // The eight flags from Mono to BADataOnTop are the reverse of their defaults, so a flag that
    // the parser skips keeps a visibly wrong value.
    t.Mono = true;
    t.DataColors = false;
    t.VFColors = true;
    t.CIColors = false;
    t.DataOnTop = false;
    t.SingleData = true;
    t.RegDataOnTop = false;
    t.BADataOnTop = false;
    t.UnusedBool1 = true;
    t.UnusedBool2 = false;
    return t;
}

} // namespace

TEST(GraphTemplateText, DefaultTemplateTextHas108ValuesAndReadsBack)
{
    TGraphTemplate defaults;
    SetDefaultGraphTemplate(defaults);
    const QString text = qel::MakeGraphTemplateText(defaults);
    const QStringList values = Values(text);
    EXPECT_EQ(values.size(), 108);
    // The total guards the default texts together: 107 separators and 708 characters of values. A
    // default label that grows or shrinks by one character fails here even if no other line names
    // it.
    EXPECT_EQ(text.size(), 815);
    EXPECT_TRUE(text.startsWith(Join({ "200", "$00D0FFFF", "clBlack", "clBlue", "clRed" }) + Sep));
    EXPECT_EQ(values[29], "Program default Template");
    EXPECT_EQ(values[93], "(Method A - Method B)/Mean (%)");
    EXPECT_EQ(values[93].size(), 30);
    EXPECT_TRUE(ValidateGraphTemplate(text));

    // The target differs from the defaults on purpose: a value that the parser skipped would leave
    // its old content behind and break the comparison.
    TGraphTemplate read = DistinctTemplate();
    ParseGraphTemplate(text, read);
    EXPECT_EQ(read, defaults);
}

TEST(GraphTemplateText, DefaultValuesFollowTheTable)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    EXPECT_EQ(t.Version, 200);
    // Of the three colour bytes the highest is blue and the lowest is red. So 0xD0FFFF is full red
    // and green with less blue, and 0xFF0000 in Colors[0] is blue.
    EXPECT_EQ(t.BGColor, 0xD0FFFF);
    EXPECT_EQ(t.BVColor, 0xFF00FF);
    EXPECT_EQ(t.Colors[0], 0xFF0000);
    EXPECT_EQ(t.Colors[11], 0x00FF00);
    EXPECT_EQ(t.BADataColor, t.Colors[0]);
    EXPECT_EQ(t.BARegColor, t.LabelColor);
    EXPECT_EQ(t.BALineWid, t.VFWid);
    EXPECT_EQ(t.AxisStyle, TFontStyles(fsBold));
    EXPECT_EQ(t.TickStyle, TFontStyles());
    EXPECT_EQ(t.MinorLen, 3);
    EXPECT_EQ(t.Aspect, 70);
    EXPECT_EQ(t.ResTitle, "# Regression (N = @)");
    const QStringList values = DefaultValues();
    EXPECT_EQ(values[61], "r");
    EXPECT_EQ(values[62], "b");
    EXPECT_EQ(Join(values.mid(78, 8)), Join({ "0", "1", "0", "1", "1", "0", "1", "1" }));
    EXPECT_EQ(values[107], "100");
}

TEST(GraphTemplateText, EveryFieldSurvivesWriteAndRead)
{
    const TGraphTemplate t = DistinctTemplate();
    const QString text = qel::MakeGraphTemplateText(t);
    ASSERT_TRUE(ValidateGraphTemplate(text));
    // Position 16 is UnusedColor2. Having no name, it is written as $ and eight hexadecimal
    // digits, and the parser must bring back the set high byte.
    EXPECT_EQ(Values(text)[16], "$FF0000AB");
    TGraphTemplate read;
    SetDefaultGraphTemplate(read);
    ParseGraphTemplate(text, read);
    EXPECT_EQ(read, t);
}

// A style is stored as one letter, which has room for bold and italic only. Underline alone
// becomes r, the letter for no style, and italic with strike-out becomes i, so these two
// attributes are lost without an error.
TEST(GraphTemplateText, UnderlineAndStrikeOutAreNotKept)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.TickStyle = fsUnderline;
    t.TitleStyle = fsItalic | fsStrikeOut;
    const QStringList values = Values(qel::MakeGraphTemplateText(t));
    EXPECT_EQ(values[61], "r");
    EXPECT_EQ(values[63], "i");
    TGraphTemplate read;
    ParseGraphTemplate(Join(values), read);
    EXPECT_EQ(read.TickStyle, TFontStyles());
    EXPECT_EQ(read.TitleStyle, TFontStyles(fsItalic));
}

// An empty label must still leave its separator in place, or each later value would move down by
// one position. The validator wants ResQQYLabel filled, but the parser is more lenient and reads
// the blank back as it is.
TEST(GraphTemplateText, EmptyLabelsStillGive108Values)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description.clear();
    t.HistSetIDStr.clear();
    t.ResQQYLabel.clear();
    const QString text = qel::MakeGraphTemplateText(t);
    EXPECT_EQ(Values(text).size(), 108);
    TGraphTemplate read;
    ParseGraphTemplate(text, read);
    EXPECT_EQ(read, t);
}

TEST(GraphTemplateText, ColourTexts)
{
    EXPECT_EQ(qel::GraphTemplateColorText(0x0000FF), "clRed");
    EXPECT_EQ(qel::GraphTemplateColorText(0xD0FFFF), "$00D0FFFF");
    EXPECT_EQ(qel::GraphTemplateColorText(static_cast<TColor>(0xFF00000F)), "clBtnFace");
    EXPECT_EQ(qel::GraphTemplateColorText(0x1FFFFFFF), "clNone");
    EXPECT_EQ(qel::GraphTemplateColorText(0x20000000), "clDefault");

    struct Row {
        const char* text;
        bool ok;
        quint32 value;
    };
    // Decimal and $ hexadecimal texts can give the same number: 13697023 is 0xD0FFFF. The decimal
    // 4278190085 lies past the signed 32-bit range and is refused, although the same bits are
    // accepted as $FF000005 and -1 gives all bits set. A sign is allowed in front, a space or the
    // prefix 0x is not.
    const Row rows[] = {
        { "clBlue", true, 0xFF0000 },
        { "CLBLUE", true, 0xFF0000 },
        { "clblue", true, 0xFF0000 },
        { "13697023", true, 0xD0FFFF },
        { "$00D0FFFF", true, 0xD0FFFF },
        { "$d0ffff", true, 0xD0FFFF },
        { "$FF000005", true, 0xFF000005 },
        { "-1", true, 0xFFFFFFFF },
        { "+12", true, 12 },
        { "clBlu", false, 0 },
        { "", false, 0 },
        { "$", false, 0 },
        { "$123456789", false, 0 },
        { "12a", false, 0 },
        { " 12", false, 0 },
        { "4278190085", false, 0 },
        { "0x10", false, 0 },
        { "$G0", false, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TColor color = 0;
        EXPECT_EQ(qel::GraphTemplateColorFromText(QString::fromLatin1(row.text), color), row.ok);
        if (row.ok) {
            // The comparison is made on unsigned bits so that -1 matches 0xFFFFFFFF. After a
            // refusal the colour is not looked at, so callers should not rely on its content.
            EXPECT_EQ(static_cast<quint32>(color), row.value);
        }
    }
}

TEST(GraphTemplateText, ColourNamesIgnoreOnlyTheCaseOfAsciiLetters)
{
    // Letters outside ASCII that fold to an ASCII letter (the Kelvin sign to k, the long s to s)
    // are no colour name, so a template holding one is not valid.
    const struct {
        const char* name;
        QString text;
        bool ok;
    } rows[] = {
        { "Kelvin sign for k", QStringLiteral("clBlac\u212A"), false },
        { "long s for S", QStringLiteral("clBtn\u017Fhadow"), false },
        { "dotted capital I", QStringLiteral("clWh\u0130te"), false },
        { "mixed ASCII case", QStringLiteral("ClBtnSHADOW"), true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TColor color = 0;
        EXPECT_EQ(qel::GraphTemplateColorFromText(row.text, color), row.ok);
        // Position 2 holds a colour, and the validator must agree with the colour parser on it. A
        // case-insensitive comparison by Unicode rules would take the Kelvin sign for a k.
        EXPECT_EQ(ValidateGraphTemplate(WithValue(2, row.text)), row.ok);
    }
}

// The record holds only the number, so the spelling in the text is not kept and the writer picks
// its own. That is why clblue at position 3 comes back as clBlue.
TEST(GraphTemplateText, LowerCaseColourNameIsWrittenBackAsItsName)
{
    const QString text = WithValue(3, "clblue");
    ASSERT_TRUE(ValidateGraphTemplate(text));
    TGraphTemplate t;
    ParseGraphTemplate(text, t);
    EXPECT_EQ(t.TitleColor, 0xFF0000);
    EXPECT_EQ(Values(qel::MakeGraphTemplateText(t))[3], "clBlue");
    TGraphTemplate fromDecimal;
    ParseGraphTemplate(WithValue(1, "13697023"), fromDecimal);
    EXPECT_EQ(fromDecimal.BGColor, 0xD0FFFF);
}

TEST(GraphTemplateText, ValidatorChecksCountAndVersion)
{
    const QString text = Join(DefaultValues());
    QStringList shorter = DefaultValues();
    shorter.removeLast();
    QStringList longer = DefaultValues();
    longer.append("1");
    struct Row {
        const char* name;
        QString text;
        bool valid;
    };
    // The expected count depends on the version: 170 is a known layout, but with 100 values, not
    // 108. One trailing separator makes an empty 109th value and is tolerated, while a 109th value
    // with content is not. The version is compared as text, so 0200 and 200 followed by a space
    // fail although both could be read as the number 200.
    const Row rows[] = {
        { "default", text, true },
        { "107 values", Join(shorter), false },
        { "109 values", Join(longer), false },
        { "one trailing separator", text + Sep, true },
        { "two trailing separators", text + Sep + Sep, false },
        { "version 0200", WithValue(0, "0200"), false },
        { "version 200 with space", WithValue(0, "200 "), false },
        { "version 170 with 108 values", WithValue(0, "170"), false },
        { "version 100", WithValue(0, "100"), false },
        { "empty text", QString(), false },
        { "separator only", QString(Sep), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateGraphTemplate(row.text), row.valid);
    }
}

TEST(GraphTemplateText, ValidatorChecksEveryIntegerRange)
{
    // position, lowest and highest valid value
    struct Row {
        int pos;
        int lo;
        int hi;
    };
    // Position 72 is missing here because its upper limit is not fixed but follows the value at
    // position 71.
    const Row rows[] = { { 65, 10, 20 }, { 66, 10, 24 }, { 67, 10, 24 }, { 68, 10, 24 }, { 69, 1, 10 },
        { 70, 1, 10 }, { 71, 1, 10 }, { 73, 50, 100 }, { 74, 1, 10 }, { 75, 50, 100 }, { 88, 0, 1 },
        { 89, 1, 10 }, { 107, 50, 100 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        QStringList values = DefaultValues();
        values[72] = "1"; // keep the minor tick length valid while the major one moves
        // Each call changes a fresh copy, so one probed number does not carry over into the next
        // check.
        const auto with = [&](int v) {
            QStringList changed = values;
            changed[row.pos] = QString::number(v);
            return Join(changed);
        };
        EXPECT_TRUE(ValidateGraphTemplate(with(row.lo)));
        EXPECT_TRUE(ValidateGraphTemplate(with(row.hi)));
        EXPECT_FALSE(ValidateGraphTemplate(with(row.lo - 1)));
        EXPECT_FALSE(ValidateGraphTemplate(with(row.hi + 1)));
        QStringList notNumber = values;
        notNumber[row.pos] = "x";
        EXPECT_FALSE(ValidateGraphTemplate(Join(notNumber)));
    }
    // The reserved integers are bounded above only.
    EXPECT_TRUE(ValidateGraphTemplate(WithValue(76, "-5")));
    EXPECT_TRUE(ValidateGraphTemplate(WithValue(77, "10")));
    EXPECT_FALSE(ValidateGraphTemplate(WithValue(76, "11")));
    EXPECT_FALSE(ValidateGraphTemplate(WithValue(77, "11")));
}

TEST(GraphTemplateText, MinorTickLengthIsBoundedByTheMajorOne)
{
    QStringList values = DefaultValues();
    // With a major length of 5 the minor one may run from 1 to 5: 6 is longer than the major tick,
    // and 0 is below the fixed lower limit.
    values[71] = "5";
    values[72] = "6";
    EXPECT_FALSE(ValidateGraphTemplate(Join(values)));
    values[72] = "5";
    EXPECT_TRUE(ValidateGraphTemplate(Join(values)));
    values[72] = "0";
    EXPECT_FALSE(ValidateGraphTemplate(Join(values)));
}

TEST(GraphTemplateText, ValidatorChecksEveryTextLength)
{
    // position, shortest and longest valid length
    struct Row {
        int pos;
        int lo;
        int hi;
    };
    // Position 34 is left out because it holds a one-letter code, not free text. Only the
    // description, the label at 40 and the four reserved texts at 57-60 may be empty.
    std::vector<Row> rows = { { 29, 0, 80 }, { 30, 1, 40 }, { 31, 1, 40 }, { 32, 1, 40 }, { 33, 1, 40 } };
    for (int p = 35; p <= 39; ++p)
        rows.push_back({ p, 1, 30 });
    rows.push_back({ 40, 0, 12 });
    for (int p = 41; p <= 46; ++p)
        rows.push_back({ p, 1, 12 });
    for (int p = 47; p <= 49; ++p)
        rows.push_back({ p, 1, 20 });
    for (int p = 50; p <= 54; ++p)
        rows.push_back({ p, 1, 12 });
    rows.push_back({ 55, 1, 30 });
    rows.push_back({ 56, 1, 30 });
    for (int p = 57; p <= 60; ++p)
        rows.push_back({ p, 0, 1 });
    rows.push_back({ 90, 1, 60 });
    for (int p = 91; p <= 94; ++p)
        rows.push_back({ p, 1, 30 });
    for (int p = 95; p <= 97; ++p)
        rows.push_back({ p, 1, 10 });
    rows.push_back({ 100, 1, 60 });
    rows.push_back({ 101, 1, 60 });
    for (int p = 102; p <= 106; ++p)
        rows.push_back({ p, 1, 30 });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        EXPECT_TRUE(ValidateGraphTemplate(WithValue(row.pos, QString(row.hi, u'w'))));
        EXPECT_TRUE(ValidateGraphTemplate(WithValue(row.pos, QString(row.lo, u'w'))));
        EXPECT_FALSE(ValidateGraphTemplate(WithValue(row.pos, QString(row.hi + 1, u'w'))));
        // The lower limits are 0 or 1, so the empty text is the only one that can be too short.
        if (row.lo > 0) {
            EXPECT_FALSE(ValidateGraphTemplate(WithValue(row.pos, QString())));
        }
    }
}

TEST(GraphTemplateText, ValidatorChecksCodesFlagsAndColours)
{
    struct Row {
        int pos;
        const char* value;
        bool valid;
    };
    // Unlike colour names, the codes at 34 and 61-64 depend on case: S is valid and s is not, b is
    // valid and B is not. Integers may be hexadecimal, so $E is read as 14, which lies inside
    // 10-20 at position 65.
    const Row rows[] = {
        { 34, "S", true },
        { 34, "P", true },
        { 34, "C", true },
        { 34, "s", false },
        { 34, "", false },
        { 61, "r", true },
        { 62, "d", true },
        { 63, "i", true },
        { 64, "b", true },
        { 61, "B", false },
        { 62, "", false },
        { 64, "x", false },
        { 78, "True", false },
        { 79, "2", false },
        { 85, "", false },
        { 98, "1", true },
        { 99, "0", true },
        { 1, "clWindow", true },
        { 1, "window", false },
        { 17, "", false },
        { 86, "$00FFFFFF", true },
        { 87, "red", false },
        { 65, "$E", true },
        { 65, "1 4", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pos) + " " + row.value);
        EXPECT_EQ(ValidateGraphTemplate(WithValue(row.pos, QString::fromLatin1(row.value))), row.valid);
    }
    for (int pos : { 78, 79, 80, 81, 82, 83, 84, 85, 98, 99 }) {
        SCOPED_TRACE(pos);
        EXPECT_FALSE(ValidateGraphTemplate(WithValue(pos, "2")));
    }
}

// A version that is a number but no known layout, such as 100, is still stored in Version, and no
// other field is read. Text that is not a number leaves even Version alone.
TEST(GraphTemplateText, ParseOfUnknownVersionChangesOnlyTheVersion)
{
    const TGraphTemplate before = DistinctTemplate();
    TGraphTemplate t = before;
    QStringList values = DefaultValues();
    values[0] = "100";
    ParseGraphTemplate(Join(values), t);
    TGraphTemplate expected = before;
    expected.Version = 100;
    EXPECT_EQ(t, expected);

    t = before;
    ParseGraphTemplate(WithValue(0, "abc"), t);
    EXPECT_EQ(t, before);
}

// The parser stores each field as it reads it and does not undo anything when it stops. A bad text
// leaves a mixed record, new before the stop and old from there on, so a caller who needs all or
// nothing must validate first or parse into a copy.
TEST(GraphTemplateText, ParseStopsAtAMissingOrBadValue)
{
    const TGraphTemplate before = DistinctTemplate();
    TGraphTemplate defaults;
    SetDefaultGraphTemplate(defaults);

    TGraphTemplate cut = before;
    ParseGraphTemplate(Join(DefaultValues().mid(0, 50)), cut);
    EXPECT_EQ(cut.Version, 200);
    EXPECT_EQ(cut.BGColor, defaults.BGColor); // position 1
    EXPECT_EQ(cut.Colors, defaults.Colors); // positions 17-28
    EXPECT_EQ(cut.BVError2Str, defaults.BVError2Str); // position 49
    EXPECT_EQ(cut.RegOyxStr, before.RegOyxStr); // position 50, not reached
    EXPECT_EQ(cut.ResQQAspect, before.ResQQAspect);

    TGraphTemplate bad = before;
    ParseGraphTemplate(WithValue(5, "notacolour"), bad);
    EXPECT_EQ(bad.Version, 200);
    EXPECT_EQ(bad.LabelColor, defaults.LabelColor); // position 4
    EXPECT_EQ(bad.IDColor, before.IDColor); // position 5
    EXPECT_EQ(bad.Description, before.Description);
}

namespace {

// The layout-30 text of a record: the 55 values in their own order.
QStringList Layout30Values(const TGraphTemplate& t)
{
    const QStringList v200 = Values(qel::MakeGraphTemplateText(t));
    // The 55 values are the version, 6 colours, 22 values from 17-38, 7 histogram labels, 13
    // styles and measures, and 6 flags. Positions 7-16 and 39 have no place in layout 30, so the
    // value at 40 moves to 29 and the one at 61 moves to 36.
    QStringList v { "30" };
    for (int p = 1; p <= 6; ++p)
        v << v200[p];
    for (int p = 17; p <= 38; ++p) // Colors, Description, fonts, DecSep, four Y labels
        v << v200[p];
    for (int p = 40; p <= 46; ++p)
        v << v200[p];
    for (int p = 61; p <= 73; ++p)
        v << v200[p];
    for (int p = 78; p <= 83; ++p)
        v << v200[p];
    return v;
}

} // namespace

TEST(GraphTemplateText, Layout30IsReadAndCompleted)
{
    const TGraphTemplate source = DistinctTemplate();
    const QStringList values = Layout30Values(source);
    ASSERT_EQ(values.size(), 55);
    ASSERT_TRUE(ValidateGraphTemplate(Join(values)));
    TGraphTemplate defaults;
    SetDefaultGraphTemplate(defaults);

    for (QChar separator : { QChar(u'.'), QChar(u',') }) {
        SCOPED_TRACE(QString(separator).toStdString());
        // The labels for the limits are built with the decimal separator in force during the
        // parse, giving +1.96*SD or +1,96*SD. The scoped object must therefore live until the
        // parse is done.
        qel::ScopedDecimalSeparator scoped(separator);
        TGraphTemplate t;
        ParseGraphTemplate(Join(values), t);
        // Version names the layout the completed record now follows, not the 30 that stood in the
        // text.
        EXPECT_EQ(t.Version, 200);
        // read from the text
        EXPECT_EQ(t.HistDataColor, source.HistDataColor);
        EXPECT_EQ(t.Colors, source.Colors);
        EXPECT_EQ(t.Description, source.Description);
        EXPECT_EQ(t.HistYLabel, source.HistYLabel);
        EXPECT_EQ(t.HistCVStr, source.HistCVStr);
        EXPECT_EQ(t.LabelStyle, source.LabelStyle);
        EXPECT_EQ(t.Aspect, source.Aspect);
        EXPECT_EQ(t.SingleData, source.SingleData);
        // first additions
        EXPECT_EQ(t.BVColor, source.Colors[0]);
        EXPECT_EQ(t.Error1Color, source.Colors[1]);
        EXPECT_EQ(t.Error2Color, source.Colors[2]);
        EXPECT_EQ(t.MeanArrowColor, source.LabelColor);
        EXPECT_EQ(t.PointerColor, source.GraphColor);
        EXPECT_EQ(t.UnusedColor1, 0xFFFFFF);
        EXPECT_EQ(t.ErrorYLabel, "Relative Frequency");
        EXPECT_EQ(t.BVStr, "Biological CV =");
        EXPECT_EQ(t.BVError2Str, "Assay CV =");
        EXPECT_EQ(t.UnusedStr1, "");
        EXPECT_EQ(t.UnusedInt2, 0);
        EXPECT_FALSE(t.UnusedBool1);
        // regression
        EXPECT_EQ(t.RegDataColor, source.Colors[0]);
        EXPECT_EQ(t.RegCRColor, source.GraphColor);
        EXPECT_EQ(t.RegExyStr, "Deming");
        EXPECT_EQ(t.RegLineWid, source.VFWid);
        EXPECT_EQ(t.RegAspect, 100);
        // DataOnTop is false in the source, while RegDataOnTop is true by default, so a match
        // shows that the flag was copied.
        EXPECT_EQ(t.RegDataOnTop, source.DataOnTop);
        // Bland-Altman
        EXPECT_EQ(t.BADataColor, source.Colors[0]);
        EXPECT_EQ(t.BARegColor, source.LabelColor);
        EXPECT_EQ(t.BALineWid, source.VFWid);
        EXPECT_EQ(t.BATitle, defaults.BATitle);
        EXPECT_EQ(t.BAUpperLabel, QString("+1") + separator + "96*SD");
        EXPECT_EQ(t.BALowerLabel, QString("-1") + separator + "96*SD");
        // residual plots
        EXPECT_EQ(t.ResQQYLabel, "Data Quantiles");
        EXPECT_EQ(t.ResQQAspect, 100);
    }
}

TEST(GraphTemplateText, Layout60PutsTheReservedColoursAtTwelveAndThirteen)
{
    const TGraphTemplate source = DistinctTemplate();
    const QStringList v200 = Values(qel::MakeGraphTemplateText(source));
    QStringList v { "60" };
    for (int p = 1; p <= 11; ++p)
        v << v200[p];
    // In this layout the two reserved colours follow position 11 directly, while layout 200 puts
    // three regression colours at 12-14 and the reserved ones at 15 and 16. Reading with the
    // layout-200 order would put reserved colours into regression fields.
    v << v200[15] << v200[16];
    for (int p = 17; p <= 49; ++p)
        v << v200[p];
    for (int p = 57; p <= 73; ++p)
        v << v200[p];
    v << v200[76] << v200[77];
    for (int p = 78; p <= 83; ++p)
        v << v200[p];
    v << v200[98] << v200[99];
    ASSERT_EQ(v.size(), 74);
    ASSERT_TRUE(ValidateGraphTemplate(Join(v)));
    for (const char* version : { "40", "50" })
        EXPECT_TRUE(ValidateGraphTemplate(Join(QStringList { version } + v.mid(1))));

    TGraphTemplate t;
    ParseGraphTemplate(Join(v), t);
    EXPECT_EQ(t.UnusedColor1, source.UnusedColor1);
    EXPECT_EQ(t.UnusedColor2, source.UnusedColor2);
    EXPECT_EQ(t.PointerColor, source.PointerColor);
    EXPECT_EQ(t.RegLineColor, source.GraphColor);
    EXPECT_EQ(t.RegCRColor, source.GraphColor);
    EXPECT_EQ(t.BVError2Str, source.BVError2Str);
    EXPECT_EQ(t.UnusedStr3, source.UnusedStr3);
    EXPECT_EQ(t.UnusedInt2, source.UnusedInt2);
    EXPECT_EQ(t.UnusedBool1, source.UnusedBool1);
    EXPECT_EQ(t.RegOyxStr, "OLSy/x");
    EXPECT_EQ(t.BAMeanLabel, "Mean");
    EXPECT_EQ(t.ResTitle, "# Regression (N = @)");
}

TEST(GraphTemplateText, Layouts70And150AreCompleted)
{
    const TGraphTemplate source = DistinctTemplate();
    const QStringList v200 = Values(qel::MakeGraphTemplateText(source));

    // Layout 70 is the first 85 positions of layout 200 and then the two reserved flags, 87 values
    // in all. The flags thus sit at 85 and 86, positions that layout 200 gives to a Bland-Altman
    // flag and colour.
    QStringList v70 = v200.mid(0, 85);
    v70[0] = "70";
    v70 << v200[98] << v200[99];
    ASSERT_TRUE(ValidateGraphTemplate(Join(v70)));
    TGraphTemplate t70;
    ParseGraphTemplate(Join(v70), t70);
    EXPECT_EQ(t70.RegDataOnTop, source.RegDataOnTop);
    EXPECT_EQ(t70.RegCRXLabel, source.RegCRXLabel);
    EXPECT_EQ(t70.UnusedBool1, source.UnusedBool1);
    EXPECT_EQ(t70.BADataOnTop, source.DataOnTop);
    EXPECT_EQ(t70.BARefStyle, 0);
    EXPECT_EQ(t70.BAYSD, "(Method A - Method B)/SD");
    EXPECT_EQ(t70.ResQQAspect, 100);

    for (const char* version : { "150", "160", "170" }) {
        SCOPED_TRACE(version);
        // These layouts end with the reserved flags at 98 and 99, so only the residual plot values
        // at 100-107 have to be completed.
        QStringList v150 = v200.mid(0, 100);
        v150[0] = version;
        ASSERT_TRUE(ValidateGraphTemplate(Join(v150)));
        TGraphTemplate t;
        ParseGraphTemplate(Join(v150), t);
        EXPECT_EQ(t.BALowerLabel, source.BALowerLabel);
        EXPECT_EQ(t.BADataColor, source.BADataColor);
        EXPECT_EQ(t.ResRawYLabel, "Raw Residuals");
        EXPECT_EQ(t.ResQQAspect, 100);
        // written again, it is a layout-200 text
        const QStringList again = Values(qel::MakeGraphTemplateText(t));
        EXPECT_EQ(again.size(), 108);
        EXPECT_EQ(again[0], "200");
    }
}

TEST(GraphTemplateText, OlderLayoutReadsTheSameWhateverTheRecordHeld)
{
    const QString text = Join(Layout30Values(DistinctTemplate()));
    // The two records start far apart, and the text supplies only 55 values. They can end up equal
    // only if completion sets each field that the text lacks and leaves no old content.
    TGraphTemplate a;
    SetDefaultGraphTemplate(a);
    TGraphTemplate b = DistinctTemplate();
    b.ResTitle = "something else";
    ParseGraphTemplate(text, a);
    ParseGraphTemplate(text, b);
    EXPECT_EQ(a, b);
}

// The writer does not escape the separator, so this title counts as two values and the text has
// 109. The last value is not empty, so the tolerance for one trailing separator does not apply.
TEST(GraphTemplateText, LabelHoldingTheSeparatorBreaksTheText)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.BATitle = QString("A") + Sep + "B";
    EXPECT_FALSE(ValidateGraphTemplate(qel::MakeGraphTemplateText(t)));
}
