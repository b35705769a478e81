/*
 * Exercises the settings store: texts scrambled into digits, lists of fields held in one value,
 * long values cut over numbered keys, and entries in an INI file. The field reader, the
 * conversions of single field texts and the appending of log lines are tested as well. Tests that
 * need files create them in a temporary place, and some use IniFile directly to look below the
 * scrambling or to plant a damaged entry. A missing file or entry reads as empty and well formed,
 * while damage is reported through an ok flag or a status. Failed settings writes return false,
 * but AppendTextLine throws EInOutError.
 */
#include <gtest/gtest.h>

#include "common/SmallTmpfs.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "settings/AutomationSettings.h"
#include "settings/ProgramDefaults.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

#include <sys/stat.h>

using namespace qel;

namespace {

// Draws from all 256 Latin-1 units, including NUL and the control characters, since a setting may
// hold any of them.
QString latin1Text(QRandomGenerator& random, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(char16_t(random.bounded(256)));
    return text;
}

// The letters repeat every 26 characters, which does not divide the piece length of 300: the
// second piece starts with o and the third with c. Pieces that are swapped or lost therefore
// change the text.
QString characters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(char16_t(u'a' + i % 26));
    return text;
}

// A file that cannot be opened gives the same empty result as an empty file, so compare with
// expected content that is not empty.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// ---- scrambler

TEST(Scrambler, StoredDigitsStayTheSame)
{
    // Worked by hand: S = 0x5A3C, b = 'A' xor 0x5A = 27, 27 + 23100 mod 701 = 695; a unit above
    // U+00FF is "999" and b = 0x4E2D xor 0x5A = 20087. Changing the constants loses every user's settings.
    EXPECT_EQ(ScrambleSettingText("AB"), "695796");
    // An escape takes eight digits: the mark 999 and then the value in five digits.
    EXPECT_EQ(ScrambleSettingText(QString(QChar(0x4E2D))), "99920087");
}

TEST(Scrambler, LatinOneTextRoundTripsAtThreeDigitsPerCharacter)
{
    // The fixed seed makes a failing round repeatable.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 300; ++round) {
        const QString plain = latin1Text(random, random.bounded(1, 400));
        const QString scrambled = ScrambleSettingText(plain);
        ASSERT_EQ(scrambled.size(), 3 * plain.size());
        for (qsizetype g = 0; g < scrambled.size(); g += 3) {
            // By the arithmetic worked above, a Latin-1 unit gives at most 255 + 700 = 955, so its
            // group cannot be taken for the mark 999.
            const QStringView group = QStringView(scrambled).mid(g, 3);
            ASSERT_TRUE(std::all_of(group.begin(), group.end(), [](QChar c) { return c.isDigit(); }));
            ASSERT_NE(group, u"999") << "999 is kept for units above U+00FF";
        }
        EXPECT_EQ(ScrambleSettingText(plain), scrambled) << "the same text gives the same digits";
        bool ok = false;
        ASSERT_EQ(UnscrambleSettingText(scrambled, &ok), plain);
        EXPECT_TRUE(ok);
    }
}

TEST(Scrambler, TextBeyondLatinOneRoundTrips)
{
    // Escapes are counted per UTF-16 unit, so the emoji needs two. In the Greek text only the two
    // letters are escaped, because the superscript two is U+00B2 and still Latin-1.
    const struct {
        const char* name;
        QString text;
        int escapes;
    } cases[] = {
        { "CJK folder", QString::fromUtf8("/home/用户/数据"), 4 },
        { "Greek", QString::fromUtf8("μ = 5 σ²"), 2 },
        { "surrogate pair", QString::fromUtf8("x\U0001F600y"), 2 },
        { "every unit above U+00FF", QString::fromUtf8("ĀſƀȀ\uFFFF"), 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString scrambled = ScrambleSettingText(c.text);
        // Each unit takes three digits and an escaped one five more. The CJK folder has 11 units,
        // 4 of them escaped: 33 + 20 = 53 digits.
        EXPECT_EQ(scrambled.size(), 3 * c.text.size() + 5 * c.escapes);
        bool ok = false;
        EXPECT_EQ(UnscrambleSettingText(scrambled, &ok), c.text);
        EXPECT_TRUE(ok);
    }
}

TEST(Scrambler, EmptyTextsAndShortTails)
{
    bool ok = false;
    EXPECT_EQ(ScrambleSettingText(QString()), QString());
    EXPECT_EQ(UnscrambleSettingText(QString(), &ok), QString());
    EXPECT_TRUE(ok);

    const QString scrambled = ScrambleSettingText("abc");
    // Has 3 + 3 + 8 = 14 digits. Cutting one leaves an incomplete escape, and cutting five leaves
    // the bare mark 999.
    const QString escaped = ScrambleSettingText(QString::fromUtf8("ab用"));
    const struct {
        const char* name;
        QString digits;
        QString plain;
    } cases[] = {
        { "3n + 1 digits", scrambled + "1", "abc" },
        { "3n + 2 digits", scrambled + "12", "abc" },
        { "a lone tail", "12", "" },
        { "an escape cut short", escaped.left(escaped.size() - 1), "ab" },
        { "an escape without its digits", escaped.left(escaped.size() - 5), "ab" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Digits left over at the end are dropped without an error, so a value cut short still
        // yields the characters before the cut.
        EXPECT_EQ(UnscrambleSettingText(c.digits, &ok), c.plain);
        EXPECT_TRUE(ok);
    }
}

TEST(Scrambler, AGroupThatIsNotANumberFailsCleanly)
{
    // Replacing a group by one of the same length keeps the others in step, so the bad group alone
    // causes the failure. A space or a sign needs its own check, because QString::toInt would
    // accept both.
    const QString good = ScrambleSettingText("value");
    const QString escaped = ScrambleSettingText(QString::fromUtf8("a用b"));
    const struct {
        const char* name;
        QString digits;
    } cases[] = {
        { "letter in a group", good.left(3) + "1x3" + good.mid(6) },
        { "space in a group", " " + good.mid(1) },
        { "sign in a group", "-12" + good.mid(3) },
        { "letter in an escape", escaped.left(8) + "z" + escaped.mid(9) },
        { "escape above 65535", "99965536" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the call itself must clear it. The text comes back empty, without the
        // characters decoded before the bad group.
        bool ok = true;
        EXPECT_EQ(UnscrambleSettingText(c.digits, &ok), QString());
        EXPECT_FALSE(ok);
    }
}

// ---- value lists and numbered keys

TEST(ValueList, FieldsAreCountedAsReadersCountThem)
{
    const QString sep = FieldSeparator;
    // A separator ends a field rather than standing between two. One at the end therefore adds no
    // field, and a list whose last field is empty comes back one field shorter.
    const struct {
        const char* name;
        QString value;
        QStringList fields;
    } cases[] = {
        { "empty value", "", {} },
        { "one field", "a", { "a" } },
        { "two separators", "a" + sep + sep + "b", { "a", "", "b" } },
        { "a separator at the end", "a" + sep, { "a" } },
        { "an empty last field is lost", "a" + sep + "b" + sep, { "a", "b" } },
        { "a leading empty field", sep + "b", { "", "b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitFields(c.value), c.fields);
    }
    EXPECT_EQ(JoinFields({ "a", "", "b" }), "a" + sep + sep + "b");
    EXPECT_EQ(sep, QString(QChar(0x7F)));
    // With a largest count of 3, five fields give four: enough for the caller to see that there
    // are too many, without splitting the rest.
    EXPECT_EQ(SplitFields(JoinFields({ "1", "2", "3", "4", "5" }), 3), QStringList({ "1", "2", "3", "4" }))
        << "counting stops one past the largest count";
}

TEST(NumberedKeys, CuttingAt300Characters)
{
    const QString text650 = characters(650);
    EXPECT_EQ(CutIntoPieces(text650, 4),
        QStringList({ text650.left(300), text650.mid(300, 300), text650.mid(600), "" }));
    // Four pieces of 300 would hold 1200 characters. The last one takes the remaining 400 instead
    // of losing 100.
    const QString text1300 = characters(1300);
    const QStringList pieces = CutIntoPieces(text1300, 4);
    EXPECT_EQ(pieces[3], text1300.mid(900)) << "the last piece holds the rest, however long";
    EXPECT_EQ(pieces[3].size(), 400);
    EXPECT_EQ(CutIntoPieces(characters(300), 4), QStringList({ characters(300), "", "", "" }));
    EXPECT_EQ(CutIntoPieces("", 2), QStringList({ "", "" }));
    EXPECT_EQ(NumberedKeyName("Templ", 3), "Templ3");
}

TEST(NumberedKeys, AValueOf650CharactersInFourKeys)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file(UserSettingsFileName);
    const QString text = characters(650);
    ASSERT_TRUE(WriteNumberedSettingsEntry(file, "GraphTemplates", "Mine", text, 4));

    // Each piece is scrambled by itself under its own scrambled key.
    const IniFile ini(file);
    // Section names are scrambled like keys and values, so a direct look into the file has to
    // scramble the name first.
    const QString section = ScrambleSettingText("GraphTemplates");
    const QString expected[] = { text.left(300), text.mid(300, 300), text.mid(600), "" };
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        // The number is added to the plain name before scrambling, so the stored keys do not
        // simply end in 1 to 4.
        const QString key = ScrambleSettingText("Mine" + QString::number(k));
        ASSERT_TRUE(ini.keyExists(section, key)) << "all keys are written, an empty piece too";
        EXPECT_EQ(ini.readString(section, key), ScrambleSettingText(expected[k - 1]));
    }
    bool ok = false;
    EXPECT_EQ(ReadNumberedSettingsEntry(file, "GraphTemplates", "Mine", 4, &ok), text);
    EXPECT_TRUE(ok);

    // Works because the empty pieces are written too: keys 2 to 4 of the long text are overwritten
    // with nothing.
    ASSERT_TRUE(WriteNumberedSettingsEntry(file, "GraphTemplates", "Mine", "short", 4));
    EXPECT_EQ(ReadNumberedSettingsEntry(file, "GraphTemplates", "Mine", 4), "short")
        << "a shorter text replaces every piece of a longer one";
}

TEST(NumberedKeys, AMissingPieceReadsEmptyAndADamagedOneFails)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file(UserSettingsFileName);
    const QString text = characters(700);
    ASSERT_TRUE(WriteNumberedSettingsEntry(file, "P", "x", text, 3));
    // The 700 characters lie in pieces of 300, 300 and 100. Without the second, the first and
    // third are joined, and no error is reported.
    ASSERT_TRUE(DeleteSettingsEntry(file, "P", "x2"));
    EXPECT_EQ(ReadNumberedSettingsEntry(file, "P", "x", 3), text.left(300) + text.mid(600));

    // One unreadable piece spoils the whole value: nothing is returned, not even the intact first
    // piece.
    IniFile(file).writeString(ScrambleSettingText("P"), ScrambleSettingText("x3"), "12a456");
    bool ok = true;
    EXPECT_EQ(ReadNumberedSettingsEntry(file, "P", "x", 3, &ok), QString());
    EXPECT_FALSE(ok);

    // Succeeds although x2 is already gone and x3 is damaged, and leaves no key behind.
    ASSERT_TRUE(DeleteNumberedSettingsEntry(file, "P", "x", 3));
    EXPECT_TRUE(IniFile(file).keyNames(ScrambleSettingText("P")).isEmpty());
}

// ---- entries of the write and read patterns

TEST(SettingsEntries, HoldOnlyDigitsAndReadBackWhole)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file(UserSettingsFileName);
    // Becomes 15000 digits in a single entry, so it also shows that long values are neither
    // wrapped nor cut.
    const QString longValue = characters(5000);
    // Contains units above U+00FF and the field separator, neither of which may reach the file as
    // it is.
    const QString folderName = QString::fromUtf8("/home/用户/Data") + FieldSeparator + "1";
    ASSERT_TRUE(WriteSettingsEntry(file, "ProgramDefaults", "GlobalOptions", longValue));
    ASSERT_TRUE(WriteSettingsEntry(file, "ProgramDefaults", "Folder", folderName));
    ASSERT_TRUE(WriteSettingsEntries(file, "Other", { { "a", "1" }, { "b", "" } }));

    // Looks at the raw bytes, so section names and keys are covered as well as values.
    const QByteArray bytes = fileBytes(file);
    for (const char c : bytes)
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == '='
            || c == '\r' || c == '\n')
            << "unexpected character " << c;

    bool ok = false;
    EXPECT_EQ(ReadSettingsEntry(file, "ProgramDefaults", "GlobalOptions", &ok), longValue);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadSettingsEntry(file, "ProgramDefaults", "Folder"), folderName);
    EXPECT_EQ(ReadSettingsEntry(file, "Other", "a"), "1");
    EXPECT_EQ(ReadSettingsKeyNames(file, "Other"), QStringList({ "a", "b" }));
    EXPECT_EQ(ReadSettingsKeyNames(file, "ProgramDefaults"), QStringList({ "GlobalOptions", "Folder" }));
}

TEST(SettingsEntries, AMissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file(AutomationSettingsFileName);
    bool ok = false;
    // The ok flag starts as false here, so the read must set it even when there is no file.
    EXPECT_EQ(ReadSettingsEntry(file, "DataHistory", "History", &ok), QString());
    EXPECT_TRUE(ok) << "absent is not malformed";
    EXPECT_TRUE(ReadSettingsKeyNames(file, "DataPointerNames").isEmpty());
    ASSERT_TRUE(WriteSettingsEntry(file, "DataHistory", "History", "200"));
    EXPECT_TRUE(QFile::exists(file));
}

TEST(SettingsEntries, WriteFailuresAreReportedAndLoseNothing)
{
    qeltest::ScratchFolder folder;
    // A folder in the place of the file makes the write fail whatever rights the user has, which a
    // read-only file would not do for root.
    QDir(folder.path()).mkdir(UserSettingsFileName);
    EXPECT_FALSE(WriteSettingsEntry(folder.file(UserSettingsFileName), "S", "k", "v"))
        << "a settings file that is a folder";
    // The writer creates a missing file but not a missing folder.
    EXPECT_FALSE(WriteSettingsEntry(folder.file("gone/") + UserSettingsFileName, "S", "k", "v"))
        << "a folder that does not exist";
    EXPECT_FALSE(WriteNumberedSettingsEntry(folder.file(UserSettingsFileName), "S", "k", characters(900), 4));
}

TEST(SettingsEntries, AHandEditedEntryReadsAsMalformed)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file(UserSettingsFileName);
    ASSERT_TRUE(WriteSettingsEntry(file, "S", "k", "good"));
    IniFile(file).writeString(ScrambleSettingText("S"), ScrambleSettingText("k"), "12x");
    // Plants a key name that cannot be unscrambled. It is left out of the list of names and
    // reported through ok, while the readable key k is still returned.
    IniFile(file).writeString(ScrambleSettingText("S"), "1x3", "");
    bool ok = true;
    EXPECT_EQ(ReadSettingsEntry(file, "S", "k", &ok), QString());
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(ReadSettingsKeyNames(file, "S", &ok), QStringList({ "k" }));
    EXPECT_FALSE(ok);
}

// ---- the read pattern

TEST(SettingsFieldReader, StatusesOfTheReadPattern)
{
    const auto value = [](const QStringList& fields) { return JoinFields(fields); };
    {
        SettingsFieldReader reader(QString(), 3, 3);
        EXPECT_EQ(reader.status(), ReadAbsent);
        bool flag = true;
        EXPECT_FALSE(reader.flag(flag));
        EXPECT_TRUE(flag) << "nothing is stored when the count is not accepted";
    }
    {
        // Two fields do not satisfy the accepted counts of 33 and 50, so the value is refused
        // before any field is looked at.
        SettingsFieldReader reader(value({ "1", "2" }), { 33, 50 });
        EXPECT_EQ(reader.status(), ReadBadCount);
    }
    {
        // The x is not a number, which ends the reading for good: b keeps its 7, and the valid 0
        // in the third field is not taken into c.
        SettingsFieldReader reader(value({ "1", "x", "0" }), 3, 3);
        bool a = false, c = true;
        int b = 7;
        EXPECT_TRUE(reader.flag(a));
        EXPECT_FALSE(reader.integer(b, 0, 10));
        EXPECT_FALSE(reader.flag(c));
        EXPECT_EQ(reader.status(), ReadBadNumber);
        EXPECT_TRUE(a);
        EXPECT_EQ(b, 7);
        EXPECT_TRUE(c) << "a failed number ends the checking";
    }
    {
        qeltest::ScratchFolder folder;
        // A value that converts but breaks a rule does not end the reading. 99 is outside 0 to 10
        // and is stored all the same, so a caller must check the status before using the results.
        // Later valid fields do not clear ReadBadValue.
        SettingsFieldReader reader(value({ "2", "99", "bold", folder.path(), "x" }), 5, 5);
        bool flag = false;
        int number = 0;
        QString name, path, text;
        EXPECT_FALSE(reader.flag(flag));
        EXPECT_FALSE(reader.integer(number, 0, 10));
        EXPECT_FALSE(reader.oneOf(name, { "r", "b" }));
        EXPECT_TRUE(reader.folder(path));
        EXPECT_TRUE(reader.text(text));
        EXPECT_EQ(reader.status(), ReadBadValue);
        EXPECT_EQ(number, 99) << "invalid fields are still converted and stored";
        EXPECT_EQ(name, "bold");
        EXPECT_EQ(path, folder.path());
        EXPECT_EQ(text, "x");
    }
    {
        // Signs are accepted, so -5 and +3 both convert. The leading space makes the fourth field
        // a bad number, and the missing folder in the fifth is not examined.
        SettingsFieldReader reader(value({ "0", "-5", "+3", " 4", "/no/such/folder" }), 5, 5);
        bool flag = true;
        int a = 0, b = 0, c = 0;
        QString path;
        EXPECT_TRUE(reader.flag(flag));
        EXPECT_TRUE(reader.integer(a, -10, 10));
        EXPECT_TRUE(reader.integer(b, 0, 10));
        EXPECT_FALSE(reader.integer(c, 0, 10)) << "a space is not part of a number";
        EXPECT_EQ(reader.status(), ReadBadNumber);
        EXPECT_FALSE(flag);
        EXPECT_EQ(a, -5);
        EXPECT_EQ(b, 3);
    }
    {
        SettingsFieldReader reader(value({ "/no/such/folder", "1" }), 2, 2);
        QString path;
        bool flag = false;
        EXPECT_FALSE(reader.folder(path));
        // Passes over the second field without checking it, so the flag call below finds no field
        // left.
        reader.skip();
        EXPECT_FALSE(reader.flag(flag));
        EXPECT_EQ(reader.status(), ReadBadValue) << "reading past the fields";
        EXPECT_FALSE(reader.ok());
    }
}

// ---- field texts

TEST(FieldTexts, FlagsAndFontStyles)
{
    EXPECT_EQ(BoolToFlag(true), "1");
    EXPECT_EQ(BoolToFlag(false), "0");
    EXPECT_TRUE(FlagToBool("1"));
    // Nothing but the exact text 1 means true. Spaces are not trimmed, and 01 is not taken as a
    // number.
    for (const char* text : { "0", "", "true", " 1", "1 ", "01" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FlagToBool(text));
    }

    // Only bold and italic have codes, with d for both together. Underline and strikeout are
    // dropped, so a style that has them does not read back whole.
    const struct {
        TFontStyles styles;
        const char* code;
    } toCode[] = {
        { {}, "r" },
        { fsBold, "b" },
        { fsItalic, "i" },
        { TFontStyles(fsBold) | fsItalic, "d" },
        { TFontStyles(fsBold) | fsUnderline, "b" },
        { TFontStyles(fsUnderline) | fsStrikeOut, "r" },
    };
    for (const auto& c : toCode) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FontStyleToCode(c.styles), c.code);
    }
    EXPECT_EQ(CodeToFontStyle("i"), TFontStyles(fsItalic));
    EXPECT_EQ(CodeToFontStyle("b"), TFontStyles(fsBold));
    EXPECT_EQ(CodeToFontStyle("d"), TFontStyles(fsBold) | fsItalic);
    // An unknown code gives the plain style rather than an error. Codes are single lower-case
    // letters, so neither B nor bi counts as bold.
    for (const char* code : { "r", "", "B", "bi", "x" }) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CodeToFontStyle(code), TFontStyles());
    }
}

TEST(FieldTexts, ZeroPaddedNumbers)
{
    // The width is a minimum: 1234 keeps its four digits, and a width of 0 adds nothing.
    EXPECT_EQ(IntToZeroPaddedStr(7, 3), "007");
    EXPECT_EQ(IntToZeroPaddedStr(1234, 3), "1234");
    EXPECT_EQ(IntToZeroPaddedStr(0, 1), "0");
    EXPECT_EQ(IntToZeroPaddedStr(42, 0), "42");

    // p is the place the decimal separator should have, counted from 1, and w the least total
    // length. With 3.5, 4 and 7, the separator moves from place 2 to place 4 by two zeros in
    // front, and zeros behind fill up to 7: 003.500. Without a separator p zeros go in front, so
    // 12 with p = 3 becomes 00012.
    const struct {
        QChar separator;
        QString text;
        int p, w;
        QString expected;
    } cases[] = {
        { '.', "3.5", 4, 7, "003.500" },
        { ',', "3,5", 4, 7, "003,500" },
        { '.', "123.25", 2, 5, "123.25" }, // already past the position, already long enough
        { '.', "12", 3, 5, "00012" }, // no separator: q = 0
        { ',', "3.5", 2, 4, "003.5" }, // the other separator is not one
        { '.', "0.5", 1, 0, "0.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " sep " + QString(c.separator).toStdString());
        ScopedDecimalSeparator scope(c.separator);
        EXPECT_EQ(ZeroPadNumberText(c.text, c.p, c.w), c.expected);
    }
}

TEST(FieldTexts, LocalizeDecimalSeparatorReplacesTheFirstForeignOne)
{
    // Only the first foreign separator is replaced, since grouping is not recognised: 1,234,5
    // becomes 1.234,5. A text that already has the right separator is left alone.
    const struct {
        QChar separator;
        QString text, expected;
    } cases[] = {
        { '.', "1,5", "1.5" },
        { '.', "1,234,5", "1.234,5" },
        { '.', "1.5", "1.5" },
        { ',', "1.5", "1,5" },
        { ',', "1.234.5", "1,234.5" },
        { ',', "1,5", "1,5" },
        { '.', "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ScopedDecimalSeparator scope(c.separator);
        EXPECT_EQ(LocalizeDecimalSeparator(c.text), c.expected);
    }
}

TEST(FieldTexts, FontFamilyName)
{
    // Words for weight and width are removed from the end, in more than one pass if needed. High
    // Tower Text and Myanmar Text keep their last word, unlike Sitka Text. The Bahnschrift name
    // has 31 characters, the most a Windows LOGFONT holds, so its last word arrives cut and must
    // still be recognised.
    const struct {
        const char* face;
        const char* family;
    } cases[] = {
        { "Arial Black", "Arial" },
        { "Segoe UI Semibold", "Segoe UI" },
        { "High Tower Text", "High Tower Text" },
        { "Gill Sans Ultra Bold Condensed", "Gill Sans" },
        { "Small Fonts", "" },
        { "Arial", "Arial" },
        { "Franklin Gothic Demi Cond", "Franklin Gothic" },
        { "Segoe UI Light", "Segoe UI" },
        { "Myanmar Text", "Myanmar Text" },
        { "Sitka Text", "Sitka" },
        { "Arial Narrow Black", "Arial" }, // "Black" first, then "Narrow" in the second pass
        { "Bahnschrift SemiLight SemiConde", "Bahnschrift" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(FontFamilyName(c.face), c.family);
    }
}

TEST(AppendTextLine, CreatesTheFileAndAddsCrLfLinesInUtf8)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("logs/AUTOLOG.TXT");
    // AppendTextLine creates the file but not its folder, so the folder has to exist before the
    // first line.
    QDir().mkpath(folder.file("logs"));
    AppendTextLine(file, "first");
    // The file starts with the text itself, without a byte order mark.
    EXPECT_EQ(fileBytes(file), "first\r\n");
    AppendTextLine(file, QString::fromUtf8("zweite Zeile: µ 用"));
    AppendTextLine(file, "");
    EXPECT_EQ(fileBytes(file),
        QByteArray("first\r\n") + QString::fromUtf8("zweite Zeile: µ 用").toUtf8() + "\r\n\r\n");
}

TEST(AppendTextLine, AFileThatCannotBeWrittenIsAnInputOutputError)
{
    qeltest::ScratchFolder folder;
    EXPECT_THROW(AppendTextLine(folder.file("missing/log.txt"), "x"), EInOutError);
    QDir(folder.path()).mkdir("log.txt");
    EXPECT_THROW(AppendTextLine(folder.file("log.txt"), "x"), EInOutError);
    // A pipe would wait for a reader.
    const QString pipe = folder.file("pipe.txt");
    // Opening a pipe for writing normally blocks until a reader opens it, so without a guard the
    // test would hang instead of failing. The mode 0600 rules out missing rights as the cause of
    // the error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_THROW(AppendTextLine(pipe, "x"), EInOutError);
}

TEST(AppendTextLine, AFailedAppendOnAFullDiskLeavesNoTornRecord)
{
    qeltest::SmallTmpfs disk(64);
    // Mounting needs rights that a build machine may not give, so the test is skipped there
    // instead of failing.
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString log = disk.file("AUTOLOG.TXT");
    AppendTextLine(log, "Run started");
    // Comes after the first record, which needs free space to be written.
    ASSERT_TRUE(disk.fill());
    // Longer than what is left of the log's last block, so part of it would fit.
    const QString record = "Commenced variance function estimation " + QString(9000, u'x');
    EXPECT_THROW(AppendTextLine(log, record), EInOutError);
    // The log must be back at its earlier length. A partial record would also run into the next
    // line appended.
    EXPECT_EQ(fileBytes(log), "Run started\r\n");
}

TEST(SettingsReaders, ANamedPipeInPlaceOfASettingsFileReadsAsMissing)
{
    qeltest::ScratchFolder folder;
    // Both files are replaced, so each reader below meets a pipe, and opening a pipe for reading
    // would normally wait for a writer.
    for (const QString& name : { UserSettingsFileName, AutomationSettingsFileName })
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(name)).constData(), 0600), 0);
    // The start-up readers take their defaults.
    EXPECT_FALSE(ReadShowQSum(folder.path())) << "as for a missing file";
    // The lists start with old content to show that a loader empties them even when there is
    // nothing to read.
    QStringList names { "stale" }, texts { "stale" };
    LoadProtocols(folder.path(), "D", names, texts);
    EXPECT_TRUE(names.isEmpty());
    LoadDataPointers(folder.path(), names, texts);
    EXPECT_TRUE(names.isEmpty());
    TAutoDataHistory history;
    EXPECT_FALSE(ReadDataHistory(folder.path(), history, 200));
}
