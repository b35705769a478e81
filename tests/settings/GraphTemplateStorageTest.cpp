/*
 * Checks how graph templates are stored, loaded, renamed and deleted, both in the settings file
 * QEL.USR and in separate template files. In QEL.USR a template has a name entry in one section
 * and its text in up to four numbered pieces in another, so both must be written before it can be
 * loaded. Loading sorts the names, drops invalid templates and picks the default by its stored
 * name, falling back to the built-in template. Template files hold names and texts together;
 * loading them changes nothing on disk, and writing a whole file replaces the old one or leaves it
 * as it was.
 */
#include "settings/GraphTemplateStorage.h"

#include "common/TestSupport.h"
#include "platform/AtomicFile.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The template names are the keys of this section.
const QString NamesSection = QStringLiteral("GraphTemplateNames");
// The keys here are a template name followed by a piece number, such as "two1" to "two4".
const QString TextsSection = QStringLiteral("GraphTemplates");

// Builds a valid text that differs from the default template only in its description. Equal
// descriptions give equal texts, so tests can call it again to get the expected value.
QString TemplateText(const QString& description)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = description;
    return qel::MakeGraphTemplateText(t);
}

// Writes the name first and skips the text if that fails. Loading needs both parts.
bool Store(const QString& folder, const QString& name, const QString& text)
{
    return AddGraphTemplateName(folder, name) && WriteGraphTemplate(folder, name, text);
}

// Gives the raw content for byte comparisons, and an empty array if the file cannot be opened.
QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Loaded {
    QStringList names;
    QStringList texts;
    // The loader uses -1 for no default, so -2 shows that it never set the index.
    int defaultIndex = -2;
    TGraphTemplate graphTemplate;
};

Loaded Load(const QString& folder)
{
    Loaded loaded;
    // The marker text would survive if the loader returned without choosing a template.
    loaded.graphTemplate.Description = QStringLiteral("untouched");
    LoadGraphTemplates(folder, loaded.names, loaded.texts, loaded.defaultIndex, loaded.graphTemplate);
    return loaded;
}

} // namespace

// Without stored templates the caller still gets a usable template, and index -1 says that it is
// not in the list.
TEST(GraphTemplateStorage, NoTemplatesGiveTheBuiltInTemplate)
{
    qeltest::ScratchFolder folder;
    const Loaded loaded = Load(folder.path());
    EXPECT_TRUE(loaded.names.isEmpty());
    EXPECT_TRUE(loaded.texts.isEmpty());
    EXPECT_EQ(loaded.defaultIndex, -1);
    EXPECT_EQ(loaded.graphTemplate.Description, "Program default Template");
}

TEST(GraphTemplateStorage, StoredTemplatesLoadSortedWithTheirTexts)
{
    qeltest::ScratchFolder folder;
    ASSERT_TRUE(Store(folder.path(), "zeta", TemplateText("Z")));
    ASSERT_TRUE(Store(folder.path(), "Alpha", TemplateText("A")));
    ASSERT_TRUE(Store(folder.path(), "beta", TemplateText("B")));
    // Differs in case from the stored "beta". The look-up must still find it, and the stored
    // default name keeps its own spelling.
    ASSERT_TRUE(WriteDefaultTemplateID(folder.path(), "BETA"));

    const Loaded loaded = Load(folder.path());
    // Stored as zeta, Alpha, beta and returned in sorted order. The texts must be moved along with
    // the names, because both lists are read by the same index.
    EXPECT_EQ(loaded.names, QStringList({ "Alpha", "beta", "zeta" }));
    ASSERT_EQ(loaded.texts.size(), 3);
    EXPECT_EQ(loaded.texts[0], TemplateText("A"));
    EXPECT_EQ(loaded.texts[2], TemplateText("Z"));
    EXPECT_EQ(loaded.defaultIndex, 1); // the look-up ignores letter case
    EXPECT_EQ(loaded.graphTemplate.Description, "B");
    EXPECT_EQ(ReadDefaultTemplateID(folder.path()), "BETA");
}

// The box has one item more than there are texts: item 0 is the built-in template, so item i takes
// texts[i - 1]. With two texts, item 2 gives "B" and item 3 is already past the end.
TEST(GraphTemplateStorage, ABoxItemChoosesItsTextAndTheFirstItemOrOnePastTheTextsTheBuiltIn)
{
    const QStringList texts { TemplateText("A"), TemplateText("B") };
    const struct {
        int index;
        const char* description;
    } rows[] = { { 0, "Program default Template" }, { 1, "A" }, { 2, "B" }, { 3, "Program default Template" },
        { -1, "Program default Template" } };
    for (const auto& r : rows) {
        TGraphTemplate t;
        t.Description = QStringLiteral("untouched");
        ChooseGraphTemplate(r.index, texts, t);
        EXPECT_EQ(t.Description, r.description) << "item " << r.index;
    }
}

TEST(GraphTemplateStorage, StaleDefaultNameSelectsTheBuiltInTemplate)
{
    qeltest::ScratchFolder folder;
    ASSERT_TRUE(Store(folder.path(), "mine", TemplateText("M")));
    ASSERT_TRUE(WriteDefaultTemplateID(folder.path(), "gone"));
    const Loaded loaded = Load(folder.path());
    EXPECT_EQ(loaded.names.size(), 1);
    EXPECT_EQ(loaded.defaultIndex, -1);
    EXPECT_EQ(loaded.graphTemplate.Description, "Program default Template");
    // Loading falls back to the built-in template but does not clear or rewrite the stale default
    // name.
    EXPECT_EQ(ReadDefaultTemplateID(folder.path()), "gone");
}

TEST(GraphTemplateStorage, TextIsCutIntoFourPieces)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("QEL.USR");
    QString text;
    // The alphabet repeats every 26 characters, which does not divide 300, so the pieces start
    // with different letters (a, o, c, q) and a swapped piece would spoil the joined text.
    for (int i = 0; i < 1300; ++i)
        text += QChar(u'a' + i % 26);
    struct Row {
        int length;
        int pieces[4];
    };
    // The first three pieces hold at most 300 characters and the fourth takes all the rest: 1300
    // gives 300, 300, 300 and 400. The same name is reused, so the 650 row also proves that the
    // 400 characters left in piece 4 by the row before are gone.
    for (const Row& row : { Row { 300, { 300, 0, 0, 0 } }, Row { 1200, { 300, 300, 300, 300 } },
             Row { 1300, { 300, 300, 300, 400 } }, Row { 650, { 300, 300, 50, 0 } } }) {
        SCOPED_TRACE(row.length);
        const QString value = text.left(row.length);
        ASSERT_TRUE(WriteGraphTemplate(folder.path(), "cut", value));
        QString joined;
        for (int k = 1; k <= 4; ++k) {
            const QString piece = qel::ReadSettingsEntry(file, TextsSection, "cut" + QString::number(k));
            EXPECT_EQ(piece.size(), row.pieces[k - 1]) << "piece " << k;
            joined += piece;
        }
        EXPECT_EQ(joined, value);
    }
}

TEST(GraphTemplateStorage, ShorterTextLeavesNoTraceOfALongerOne)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("QEL.USR");
    // Fills all four pieces, the last with 100 characters. If the shorter write touched only the
    // first piece, the joined text would be ten y followed by 700 x.
    ASSERT_TRUE(WriteGraphTemplate(folder.path(), "t", QString(1000, u'x')));
    ASSERT_TRUE(WriteGraphTemplate(folder.path(), "t", QString(10, u'y')));
    EXPECT_EQ(qel::ReadNumberedSettingsEntry(file, TextsSection, "t", 4), QString(10, u'y'));
    EXPECT_EQ(qel::ReadSettingsEntry(file, TextsSection, "t4"), QString());
}

// Fills the template with long values to reach well beyond the usual text length, then compares
// the whole struct after storing and loading.
TEST(GraphTemplateStorage, LongTemplateRoundTrips)
{
    qeltest::ScratchFolder folder;
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = QString(80, u'D');
    for (QString* s : { &t.TickFont, &t.AxisFont, &t.TitleFont, &t.LabelFont })
        *s = QString(40, u'F');
    for (QString* s : { &t.VarYLabel, &t.SDYLabel, &t.CVYLabel, &t.HistYLabel, &t.ErrorYLabel, &t.RegCRYLabel,
             &t.RegCRXLabel, &t.BAXLabel, &t.BAYRaw, &t.BAYMean, &t.BAYSD, &t.ResXLabel, &t.ResRawYLabel,
             &t.ResScalYLabel, &t.ResQQXLabel, &t.ResQQYLabel })
        *s = QString(30, u'L');
    for (QString* s :
        { &t.HistSetIDStr, &t.HistNStr, &t.HistMinStr, &t.HistMaxStr, &t.HistMeanStr, &t.HistSDStr,
            &t.HistCVStr, &t.RegOyxStr, &t.RegOxyStr, &t.RegWyxStr, &t.RegWxyStr, &t.RegExyStr })
        *s = QString(12, u'S');
    for (QString* s : { &t.BVStr, &t.BVError1Str, &t.BVError2Str })
        *s = QString(20, u'B');
    for (QString* s : { &t.BAMeanLabel, &t.BAUpperLabel, &t.BALowerLabel })
        *s = QString(10, u'M');
    for (QString* s : { &t.UnusedStr1, &t.UnusedStr2, &t.UnusedStr3, &t.UnusedStr4 })
        *s = QStringLiteral("u");
    // Counting up gives each colour field its own value, so two fields swapped by the writer or
    // reader would make the final comparison fail.
    TColor unnamed = static_cast<TColor>(0xFF123456);
    for (TColor* c :
        { &t.BGColor, &t.GraphColor, &t.TitleColor, &t.LabelColor, &t.IDColor, &t.HistDataColor, &t.BVColor,
            &t.Error1Color, &t.Error2Color, &t.MeanArrowColor, &t.PointerColor, &t.RegDataColor,
            &t.RegLineColor, &t.RegCRColor, &t.BADataColor, &t.BARegColor, &t.UnusedColor1, &t.UnusedColor2 })
        *c = unnamed++;
    for (TColor& c : t.Colors)
        c = unnamed++;
    // Eleven characters with the sign, the greatest length a 32-bit integer can take in decimal.
    t.UnusedInt1 = -2147483647;
    t.UnusedInt2 = -2147483647;
    t.LineWid = t.VFWid = t.RegLineWid = t.BALineWid = t.MajorLen = t.MinorLen = 10;
    t.Aspect = t.RegAspect = t.ResQQAspect = 100;
    // characters beyond ASCII and beyond Latin-1 travel too
    t.BATitle = QString(59, u'T') + QString(u'\u00e9');
    t.ResTitle = QString(59, u'T') + QString(u'\u03a9');
    t.ResQQTitle = QString(60, u'T');
    const QString text = qel::MakeGraphTemplateText(t);
    // The first three pieces hold 900 characters, so more than 682 are left for the fourth, and
    // cutting that piece short would show.
    ASSERT_GT(text.size(), 1582) << text.size();
    // Checked before storing, because loading deletes an invalid template and the failure would
    // then look like a storage problem.
    ASSERT_TRUE(ValidateGraphTemplate(text));
    ASSERT_TRUE(Store(folder.path(), "long", text));
    ASSERT_TRUE(WriteDefaultTemplateID(folder.path(), "long"));
    const Loaded loaded = Load(folder.path());
    ASSERT_EQ(loaded.texts.size(), 1);
    EXPECT_EQ(loaded.texts[0], text);
    EXPECT_EQ(loaded.graphTemplate, t);
}

TEST(GraphTemplateStorage, InvalidTemplateIsDeletedFromTheSettingsFile)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("QEL.USR");
    const QString text = TemplateText("lost piece");
    // The third piece starts after 600 characters. With a shorter text it would be empty, and
    // deleting it would not damage the template.
    ASSERT_GT(text.size(), 600);
    ASSERT_TRUE(Store(folder.path(), "broken", text));
    ASSERT_TRUE(Store(folder.path(), "good", TemplateText("G")));
    ASSERT_TRUE(qel::DeleteSettingsEntry(file, TextsSection, "broken3"));

    // Without its third piece the joined text no longer validates. Loading then removes the name
    // and the remaining pieces from QEL.USR, so this load also writes to the settings file.
    const Loaded loaded = Load(folder.path());
    EXPECT_EQ(loaded.names, QStringList({ "good" }));
    EXPECT_EQ(qel::ReadSettingsKeyNames(file, NamesSection), QStringList({ "good" }));
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(qel::ReadSettingsKeyNames(file, TextsSection).contains("broken" + QString::number(k)));
}

// Both writes succeed, but loading treats the names as the same and keeps the spelling and text
// that were stored first.
TEST(GraphTemplateStorage, NamesDifferingOnlyInCaseGiveOneEntry)
{
    qeltest::ScratchFolder folder;
    ASSERT_TRUE(Store(folder.path(), "ABC", TemplateText("upper")));
    ASSERT_TRUE(Store(folder.path(), "abc", TemplateText("lower")));
    const Loaded loaded = Load(folder.path());
    EXPECT_EQ(loaded.names, QStringList({ "ABC" }));
    ASSERT_EQ(loaded.texts.size(), 1);
    EXPECT_EQ(loaded.texts[0], TemplateText("upper"));
}

TEST(GraphTemplateStorage, DeleteRemovesNameAndPieces)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("QEL.USR");
    ASSERT_TRUE(Store(folder.path(), "one", TemplateText("1")));
    ASSERT_TRUE(Store(folder.path(), "two", TemplateText("2")));
    EXPECT_TRUE(DeleteGraphTemplate(folder.path(), "one"));
    EXPECT_EQ(qel::ReadSettingsKeyNames(file, NamesSection), QStringList({ "two" }));
    EXPECT_EQ(qel::ReadSettingsKeyNames(file, TextsSection), QStringList({ "two1", "two2", "two3", "two4" }));
    // Deleting an unknown name counts as success, since nothing of it is left in the file either
    // way.
    EXPECT_TRUE(DeleteGraphTemplate(folder.path(), "never stored"));
}

TEST(GraphTemplateStorage, RenameMovesTheDefaultAndKeepsTheText)
{
    qeltest::ScratchFolder folder;
    const QString text = TemplateText("R");
    ASSERT_TRUE(Store(folder.path(), "old", text));
    ASSERT_TRUE(Store(folder.path(), "other", TemplateText("O")));
    ASSERT_TRUE(WriteDefaultTemplateID(folder.path(), "old"));

    // The caller passes the text along with both names. Because "old" is the default, its stored
    // default name must follow, or the next load would fall back to the built-in template.
    EXPECT_TRUE(qel::RenameGraphTemplate(folder.path(), "old", "new", text));
    const Loaded loaded = Load(folder.path());
    EXPECT_EQ(loaded.names, QStringList({ "new", "other" }));
    EXPECT_EQ(loaded.texts[0], text);
    EXPECT_EQ(ReadDefaultTemplateID(folder.path()), "new");
    EXPECT_EQ(loaded.defaultIndex, 0);

    // a template that is not the default leaves the default alone
    EXPECT_TRUE(qel::RenameGraphTemplate(folder.path(), "other", "Other", TemplateText("O")));
    // A new name that differs only in case from the old one is allowed, as it clashes with no
    // other template.
    EXPECT_EQ(Load(folder.path()).names, QStringList({ "new", "Other" }));
    EXPECT_EQ(ReadDefaultTemplateID(folder.path()), "new");
}

TEST(GraphTemplateStorage, RenameNeverOverwritesAnotherTemplate)
{
    qeltest::ScratchFolder folder;
    ASSERT_TRUE(Store(folder.path(), "a", TemplateText("A")));
    ASSERT_TRUE(Store(folder.path(), "b", TemplateText("B")));
    // "B" clashes with the existing "b" when case is ignored, so the rename is refused and both
    // templates keep their names and texts.
    EXPECT_FALSE(qel::RenameGraphTemplate(folder.path(), "a", "B", TemplateText("A")));
    const Loaded loaded = Load(folder.path());
    EXPECT_EQ(loaded.names, QStringList({ "a", "b" }));
    EXPECT_EQ(loaded.texts[1], TemplateText("B"));
    // the same name letter for letter changes nothing
    EXPECT_TRUE(qel::RenameGraphTemplate(folder.path(), "a", "a", TemplateText("A")));
    EXPECT_EQ(Load(folder.path()).names, QStringList({ "a", "b" }));
}

TEST(GraphTemplateStorage, FailedWritesReportFalse)
{
    // The folder does not exist, so nothing can be written there. The closing slash is needed
    // because a file name is appended directly below.
    const QString missing = QStringLiteral("/nonexistent-qel-folder/");
    EXPECT_FALSE(AddGraphTemplateName(missing, "x"));
    EXPECT_FALSE(WriteGraphTemplate(missing, "x", TemplateText("x")));
    EXPECT_FALSE(WriteDefaultTemplateID(missing, "x"));
    EXPECT_FALSE(qel::RenameGraphTemplate(missing, "x", "y", TemplateText("x")));
    EXPECT_FALSE(qel::WriteTemplateFile(missing + "t.KXT", { "x" }, { TemplateText("x") }));
}

TEST(GraphTemplateStorage, TemplateFileLoadLeavesTheFileUnchanged)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("set.KXT");
    ASSERT_TRUE(AddFileTemplateName(file, "valid"));
    ASSERT_TRUE(WriteFileTemplate(file, "valid", TemplateText("V")));
    ASSERT_TRUE(AddFileTemplateName(file, "invalid"));
    // Replacing the colour name makes the text invalid, yet this write accepts it; validation
    // happens on loading.
    ASSERT_TRUE(WriteFileTemplate(file, "invalid", TemplateText("I").replace("clBlack", "nocolour")));
    const QByteArray before = Bytes(file);

    // Old entries in the lists must disappear, so the loader has to clear them rather than append.
    QStringList names { "stale" };
    QStringList texts { "stale" };
    LoadFileTemplates(file, names, texts);
    EXPECT_EQ(names, QStringList({ "valid" }));
    EXPECT_EQ(texts, QStringList({ TemplateText("V") }));
    // The invalid template is left out of the lists but stays in the file, unlike in QEL.USR,
    // where loading deletes it.
    EXPECT_EQ(Bytes(file), before);
}

TEST(GraphTemplateStorage, WholeTemplateFileReplacesTheOldOne)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("out.KXT");
    ASSERT_TRUE(AddFileTemplateName(file, "old one"));
    ASSERT_TRUE(WriteFileTemplate(file, "old one", TemplateText("old")));

    const QStringList names { "first", "second" };
    // A font name of 40 characters makes the second text longer than a default one and must come
    // back unshortened.
    const QStringList texts { TemplateText("1"),
        QString(TemplateText("2")).replace("Arial", QString(40, u'A')) };
    ASSERT_TRUE(qel::WriteTemplateFile(file, names, texts));
    QStringList readNames;
    QStringList readTexts;
    LoadFileTemplates(file, readNames, readTexts);
    EXPECT_EQ(readNames, names);
    EXPECT_EQ(readTexts, texts);
    // the file holds nothing but digits, brackets, equals signs and line ends
    for (const char c : Bytes(file))
        EXPECT_TRUE((c >= '0' && c <= '9') || c == '[' || c == ']' || c == '=' || c == '\n' || c == '\r')
            << c;
    // Hidden files are listed too, so a temporary file left behind by the write would be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "out.KXT" }));
}

// Adding returns the position where the name was inserted, or -1 when it is already there in any
// letter case, leaving the list as it was. "Bravo" goes in front of "delta" at 0, then "charlie"
// between them at 1.
TEST(GraphTemplateStorage, SortedNameList)
{
    QStringList names;
    EXPECT_EQ(qel::AddSortedName(names, "delta"), 0);
    EXPECT_EQ(qel::AddSortedName(names, "Bravo"), 0);
    EXPECT_EQ(qel::AddSortedName(names, "charlie"), 1);
    EXPECT_EQ(qel::AddSortedName(names, "CHARLIE"), -1);
    EXPECT_EQ(names, QStringList({ "Bravo", "charlie", "delta" }));
    EXPECT_EQ(qel::IndexOfName(names, "DELTA"), 2);
    EXPECT_EQ(qel::IndexOfName(names, "echo"), -1);
    EXPECT_EQ(qel::IndexOfName(names, ""), -1);
}

TEST(GraphTemplateStorage, AFailedTemplateFileWriteKeepsTheOldFile)
{
    qeltest::ScratchFolder folder;
    const QString file = folder.file("Mine.KXT");
    ASSERT_TRUE(qel::WriteTemplateFile(file, { "First" }, { "one text" }));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Makes the atomic write fail on purpose, after a first write has left a good file to protect.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    const bool written = qel::WriteTemplateFile(file, { "First", "Second" }, { "one text", "another text" });
    // The fault is global, so it is removed before any check can end the test early and leave it
    // active for later tests.
    qel::SetAtomicWriteFault({});
    EXPECT_FALSE(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Only the old file may remain; a partly written temporary file would appear in this list.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Mine.KXT" });
}
