/*
 * Checks how the automation settings are turned into text, stored in AUTOMATE.USR and read back:
 * the history defaults, the data pointers and the protocols. Each record becomes one text of
 * fields joined by a separator character. Pointers and protocols keep their names in one section
 * and their texts in another, so a name has to be added as well as its text written. Loading
 * returns the valid entries and removes the others from both sections. Tests that touch the file
 * work in a scratch folder of their own.
 */
#include "settings/AutomationSettings.h"

#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "settings/ProtocolText.h"
#include "settings/SettingsFiles.h"

#include <gtest/gtest.h>

namespace {

// The separator that the stored texts use, a control character. A field that contains it splits in
// two and makes the field count wrong, which is why the pointer rows below expect such a folder to
// be refused.
const QChar Sep(u'\x7f');

QString Join(const QStringList& values)
{
    return values.join(Sep);
}

QString File(const qeltest::ScratchFolder& folder)
{
    return folder.file("AUTOMATE.USR");
}

// Writes the text straight into the file, past WriteDataHistory, so that a test can store field
// values and counts that a record would not produce.
bool StoreHistoryText(const qeltest::ScratchFolder& folder, const QString& text)
{
    return qel::WriteSettingsEntry(File(folder), "AutomationDefaults", "DataHistory", text);
}

// Thirteen fields that read as a valid history. The first is the version and the third the
// TrimRunsValue of 15; the tests replace single fields by position.
QStringList HistoryFields()
{
    return { "200", "2", "15", "30", "0", "0", "", "", "1", "1", "0", "0", "0" };
}

TAutoDataProtocol NamedProtocol(const QString& dataType)
{
    TAutoDataProtocol p;
    SetDataProtocolDefaults("/opt/qel/", p);
    p.DataType = dataType;
    return p;
}

} // namespace

TEST(AutomationSettings, DefaultHistoryText)
{
    TAutoDataHistory h;
    SetDataHistoryDefaults(h, 200);
    EXPECT_EQ(DataHistoryToStr(h), Join({ "200", "1", "1", "1", "0", "0", "", "", "1", "0", "0", "0", "0" }));
}

TEST(AutomationSettings, HistoryRoundTrips)
{
    qeltest::ScratchFolder folder;
    TAutoDataHistory h;
    SetDataHistoryDefaults(h, 200);
    h.TrimStatus = 3;
    h.TrimRunsValue = 999;
    h.TrimDaysValue = 7;
    h.ClearLog = true;
    h.MinimizeProg = true;
    h.WriteHist = false;
    ASSERT_TRUE(WriteDataHistory(folder.path(), h));
    TAutoDataHistory read;
    // Starts from another version than the stored one, so the comparison also shows that the
    // version came from the file.
    SetDataHistoryDefaults(read, 60);
    EXPECT_TRUE(ReadDataHistory(folder.path(), read, 200));
    EXPECT_EQ(read, h);
}

// Each row spoils one field of a valid text, so the refusal can only come from that field. The
// rows sit just outside the limits: versions run from 60 to the 200 passed in, field 2 from 1 to
// 3, fields 3 and 4 from 1 to 999, and fields 9 to 11 must be 0 or 1.
TEST(AutomationSettings, InvalidHistoriesReadAsFalse)
{
    struct Row {
        int field; // 1-based
        const char* value;
    };
    const Row rows[] = { { 1, "59" }, { 1, "201" }, { 1, "x" }, { 2, "0" }, { 2, "4" }, { 3, "0" },
        { 3, "1000" }, { 4, "0" }, { 4, "1000" }, { 9, "2" }, { 10, "yes" }, { 11, "" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.field) + " [" + row.value + "]");
        qeltest::ScratchFolder folder;
        QStringList fields = HistoryFields();
        fields[row.field - 1] = row.value;
        ASSERT_TRUE(StoreHistoryText(folder, Join(fields)));
        TAutoDataHistory h;
        EXPECT_FALSE(ReadDataHistory(folder.path(), h, 200));
    }
    // version 60 is the oldest accepted; the spares are not examined
    qeltest::ScratchFolder folder;
    QStringList fields = HistoryFields();
    fields[0] = "60";
    fields[4] = "x";
    fields[12] = "7";
    ASSERT_TRUE(StoreHistoryText(folder, Join(fields)));
    TAutoDataHistory h;
    EXPECT_TRUE(ReadDataHistory(folder.path(), h, 200));
    EXPECT_EQ(h.Version, 60);
    EXPECT_EQ(h.TrimRunsValue, 15);
}

TEST(AutomationSettings, HistoryWithAWrongCountLeavesTheRecord)
{
    for (int count : { 12, 14 }) {
        SCOPED_TRACE(count);
        qeltest::ScratchFolder folder;
        QStringList fields = HistoryFields();
        fields[12] = "1"; // so that no trailing empty field hides the count
        while (fields.size() > count)
            fields.removeLast();
        while (fields.size() < count)
            fields.append("1");
        ASSERT_TRUE(StoreHistoryText(folder, Join(fields)));
        TAutoDataHistory h;
        SetDataHistoryDefaults(h, 123);
        // A wrong count must be noticed before any field is stored, so the record has to come back
        // unchanged.
        const TAutoDataHistory before = h;
        EXPECT_FALSE(ReadDataHistory(folder.path(), h, 200));
        EXPECT_EQ(h, before);
    }
    qeltest::ScratchFolder empty;
    TAutoDataHistory h;
    EXPECT_FALSE(ReadDataHistory(empty.path(), h, 200));
}

TEST(AutomationSettings, PointerTextValidity)
{
    TAutoDataPointer p;
    SetDataPointerDefaults("/opt/qel/", p);
    const QStringList valid = DataPointerToStr(p).split(Sep);
    ASSERT_EQ(valid.size(), 11);
    EXPECT_EQ(valid[3], "/opt/qel/Data");
    EXPECT_EQ(valid[9], "0");
    struct Row {
        int field;
        QString value;
        bool ok;
    };
    const Row rows[] = {
        { 5, "TXT", true },
        { 5, "", true },
        { 5, "D1", true },
        { 5, "TEXT", false },
        { 5, "T.X", false },
        { 5, "T*", false },
        { 5, "a\tb", false },
        { 5, "|", false },
        { 5, "^", false },
        { 5, "\\", false },
        { 5, "\"", false },
        { 5, "<>", false },
        { 4, "C", false },
        { 4, "C:", true },
        { 4, QString(255, u'd'), true },
        { 4, QString(256, u'd'), false },
        { 1, "060", false },
        { 1, "61", false },
        { 1, "60", true },
        // Control characters of either range cannot be stored again, in any text of the pointer.
        { 4, QStringLiteral("C:/data\u0098"), false },
        { 4, QStringLiteral("C:/da\u007Fta"), false },
        { 4, QStringLiteral("C:/d\u00E4ta"), true },
        { 5, QStringLiteral("T\u0085"), false },
        { 6, QStringLiteral("spare\u009F"), false },
        { 6, QStringLiteral("spare"), true },
        { 7, QStringLiteral("\u0001"), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.field) + " [" + row.value.toStdString() + "]");
        QStringList fields = valid;
        fields[row.field - 1] = row.value;
        EXPECT_EQ(IsValidDataPointerStr(Join(fields)), row.ok);
    }
    // Ten fields, twelve fields and an empty text all fail on the count.
    EXPECT_FALSE(IsValidDataPointerStr(Join(valid.mid(0, 10))));
    EXPECT_FALSE(IsValidDataPointerStr(Join(valid) + Sep + "x"));
    EXPECT_FALSE(IsValidDataPointerStr(QString()));
}

TEST(AutomationSettings, ParseDataPointer)
{
    TAutoDataPointer stored;
    SetDataPointerDefaults("/elsewhere/", stored);
    stored.TargetDir = "/lab/input";
    stored.FExt = "CSV";
    stored.IUnused1 = 5;
    stored.DUnused1 = 2.5;
    const QString text = DataPointerToStr(stored);

    TAutoDataPointer p;
    // Values that differ from the defaults, so the checks show that parsing replaces what the
    // record held before.
    p.Days = 9;
    p.LimitByDates = true;
    ParseDataPointer("/opt/qel/", text, p);
    EXPECT_EQ(p.Version, 60);
    EXPECT_EQ(p.TargetDir, "/lab/input");
    EXPECT_EQ(p.FExt, "CSV");
    EXPECT_EQ(p.Days, 0);
    EXPECT_FALSE(p.LimitByDates);
    EXPECT_EQ(p.IUnused1, 0); // spares keep their defaults
    EXPECT_EQ(p.DUnused1, 0);

    QStringList fields = text.split(Sep);
    // For another version number only the version is taken from the text. The folder and extension
    // fall back to the defaults for the program folder passed in, not to the stored /lab/input and
    // CSV.
    fields[0] = "61";
    ParseDataPointer("/opt/qel/", Join(fields), p);
    EXPECT_EQ(p.Version, 61);
    EXPECT_EQ(p.TargetDir, "/opt/qel/Data");
    EXPECT_EQ(p.FExt, "TXT");

    // A version that is not a number leaves the default 60 in place.
    ParseDataPointer("/opt/qel/", "sixty", p);
    EXPECT_EQ(p.Version, 60);
    EXPECT_EQ(p.TargetDir, "/opt/qel/Data");
}

// Loading sorts the names without regard to case, while the file keeps the order in which they
// were added. Two entries must vanish from both sections: one has a name but no text, the other an
// extension of four letters. The texts run parallel to the names, so the second text belongs to
// Bench.
TEST(AutomationSettings, PointersLoadSortedAndInvalidOnesAreRemoved)
{
    qeltest::ScratchFolder folder;
    const QString file = File(folder);
    TAutoDataPointer p;
    SetDataPointerDefaults(folder.path(), p);
    for (const char* name : { "Night run", "assays", "Bench" }) {
        p.TargetDir = QStringLiteral("/in/") + name;
        ASSERT_TRUE(AddDataPointerName(folder.path(), name));
        ASSERT_TRUE(WriteDataPointer(folder.path(), name, p));
    }
    ASSERT_TRUE(AddDataPointerName(folder.path(), "no value"));
    ASSERT_TRUE(AddDataPointerName(folder.path(), "bad"));
    p.FExt = "TEXT";
    ASSERT_TRUE(WriteDataPointer(folder.path(), "bad", p));

    QStringList names;
    QStringList texts;
    LoadDataPointers(folder.path(), names, texts);
    EXPECT_EQ(names, QStringList({ "assays", "Bench", "Night run" }));
    ASSERT_EQ(texts.size(), 3);
    TAutoDataPointer read;
    ParseDataPointer(folder.path(), texts[1], read);
    EXPECT_EQ(read.TargetDir, "/in/Bench");
    EXPECT_EQ(
        qel::ReadSettingsKeyNames(file, "DataPointerNames"), QStringList({ "Night run", "assays", "Bench" }));
    EXPECT_EQ(
        qel::ReadSettingsKeyNames(file, "DataPointers"), QStringList({ "Night run", "assays", "Bench" }));

    EXPECT_TRUE(DeleteDataPointer(folder.path(), "assays"));
    // Deleting a pointer that is already gone still counts as success.
    EXPECT_TRUE(DeleteDataPointer(folder.path(), "assays"));
    LoadDataPointers(folder.path(), names, texts);
    EXPECT_EQ(names, QStringList({ "Bench", "Night run" }));
}

// A long text is cut into pieces of 300 characters under the keys p1 to p5: 1250 gives four full
// pieces and one of 50. The shorter text is written second on purpose. Its 250 characters fill
// only the first piece, and the other four must be emptied, or the tail of the longer text would
// be read back with it.
TEST(AutomationSettings, ProtocolIsStoredInFivePieces)
{
    qeltest::ScratchFolder folder;
    const QString file = File(folder);
    // The alphabet repeats every 26 letters, which does not divide 300, so the five pieces start
    // with A, O, C, Q and E and a swapped piece would show.
    QString text;
    for (int i = 0; i < 1250; ++i)
        text += QChar(u'A' + i % 26);
    for (const int length : { 1250, 250 }) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(qel::WriteNumberedSettingsEntry(file, "DataProtocols", "p", text.left(length), 5));
        QList<int> sizes;
        for (int k = 1; k <= 5; ++k)
            sizes.append(qel::ReadSettingsEntry(file, "DataProtocols", "p" + QString::number(k)).size());
        EXPECT_EQ(
            sizes, length == 1250 ? QList<int>({ 300, 300, 300, 300, 50 }) : QList<int>({ 250, 0, 0, 0, 0 }));
        EXPECT_EQ(qel::ReadNumberedSettingsEntry(file, "DataProtocols", "p", 5), text.left(length));
    }
}

// The four locations of 255 characters push the text past 1200, so all five pieces are in use.
// Writing replaces SUnused1 by a packed list of numbers, whose third value, 50, matches the
// UMaxDiv set here; this must happen on a copy, as the caller's record stays as it was. The
// protocol with an empty data type is written without complaint and only removed on loading.
TEST(AutomationSettings, ProtocolsRoundTripAndInvalidOnesAreRemoved)
{
    qeltest::ScratchFolder folder;
    const QString file = File(folder);
    TAutoDataProtocol glucose = NamedProtocol("Glucose");
    glucose.XLabel = QString(40, u'x');
    glucose.VLocation = QString(255, u'v');
    glucose.XLocation = QString(255, u'w');
    glucose.BLocation = QString(255, u'b');
    glucose.MLocation = QString(255, u'm');
    glucose.OutputSpecs = "VEBM";
    glucose.UMaxDiv = 50;
    glucose.SUnused1 = "stale";
    const TAutoDataProtocol untouched = glucose;
    ASSERT_TRUE(AddProtocolName(folder.path(), "D", "Glucose run"));
    ASSERT_TRUE(WriteProtocol(folder.path(), "D", "Glucose run", glucose));
    EXPECT_EQ(glucose, untouched); // the caller's record is not changed

    ASSERT_TRUE(AddProtocolName(folder.path(), "D", "empty type"));
    ASSERT_TRUE(WriteProtocol(folder.path(), "D", "empty type", NamedProtocol("")));

    QStringList names;
    QStringList texts;
    LoadProtocols(folder.path(), "D", names, texts);
    EXPECT_EQ(names, QStringList({ "Glucose run" }));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_GT(texts[0].size(), 1200);
    TAutoDataProtocol read = NamedProtocol("other");
    ParseDataProtocol(texts[0], read);
    EXPECT_EQ(read.UMaxDiv, 50);
    EXPECT_EQ(read.MLocation, glucose.MLocation);
    EXPECT_EQ(read.SUnused1, "1~1~50~10~100~25~1~10~3~10000");
    // SUnused1 is taken from the record just read, since it is the one field that writing is meant
    // to change.
    TAutoDataProtocol expected = glucose;
    expected.SUnused1 = read.SUnused1;
    EXPECT_EQ(read, expected);

    EXPECT_EQ(qel::ReadSettingsKeyNames(file, "DataProtocolNames"), QStringList({ "Glucose run" }));
    // The keys carry the piece number after the name, so the prefix is compared; a piece of the
    // removed protocol would fail here.
    for (const QString& key : qel::ReadSettingsKeyNames(file, "DataProtocols"))
        EXPECT_TRUE(key.startsWith("Glucose run")) << key.toStdString();

    // Deleting must take away the name and all numbered pieces.
    EXPECT_TRUE(DeleteProtocol(folder.path(), "D", "Glucose run"));
    LoadProtocols(folder.path(), "D", names, texts);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(qel::ReadSettingsKeyNames(file, "DataProtocols").isEmpty());
}

// Kind G stores its five pieces empty even though a filled record is passed in. An empty text must
// therefore not count as invalid for this kind, and the name stays in the list. The two kinds have
// separate sections, so loading D finds nothing, and an unknown kind is refused.
TEST(AutomationSettings, GraphProtocolsHaveNoContent)
{
    qeltest::ScratchFolder folder;
    const QString file = File(folder);
    ASSERT_TRUE(AddProtocolName(folder.path(), "G", "graphs"));
    ASSERT_TRUE(WriteProtocol(folder.path(), "G", "graphs", NamedProtocol("Glucose")));
    for (int k = 1; k <= 5; ++k) {
        // The key list shows that the entry exists, the reading after it that the entry is empty.
        EXPECT_TRUE(
            qel::ReadSettingsKeyNames(file, "GraphProtocols").contains("graphs" + QString::number(k)));
        EXPECT_EQ(qel::ReadSettingsEntry(file, "GraphProtocols", "graphs" + QString::number(k)), QString());
    }
    QStringList names;
    QStringList texts;
    LoadProtocols(folder.path(), "G", names, texts);
    EXPECT_EQ(names, QStringList({ "graphs" }));
    EXPECT_EQ(texts, QStringList({ QString() }));
    LoadProtocols(folder.path(), "D", names, texts);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(AddProtocolName(folder.path(), "X", "unknown kind"));
}

TEST(AutomationSettings, FailedWritesReportFalse)
{
    // The folder does not exist, so each write has to fail and say so through its result.
    const QString missing = QStringLiteral("/nonexistent-qel-folder/");
    TAutoDataHistory h;
    SetDataHistoryDefaults(h, 200);
    EXPECT_FALSE(WriteDataHistory(missing, h));
    EXPECT_FALSE(AddDataPointerName(missing, "p"));
    TAutoDataPointer p;
    SetDataPointerDefaults(missing, p);
    EXPECT_FALSE(WriteDataPointer(missing, "p", p));
    EXPECT_FALSE(AddProtocolName(missing, "D", "p"));
    EXPECT_FALSE(WriteProtocol(missing, "D", "p", NamedProtocol("Glucose")));
}

TEST(AutomationSettings, StoredPointerThatCannotBeStoredAgainIsRemovedOnLoad)
{
    // A pointer text holding a C1 control character among text beyond Latin-1 (a damaged file)
    // is dropped with its name; a pointer whose folder is in another script loads as stored.
    qeltest::ScratchFolder folder;
    const QString file = File(folder);
    TAutoDataPointer good;
    SetDataPointerDefaults(folder.path(), good);
    good.TargetDir = QStringLiteral("/daten/\u6D4B\u8BD5");
    ASSERT_TRUE(AddDataPointerName(folder.path(), "Pointer 2"));
    ASSERT_TRUE(WriteDataPointer(folder.path(), "Pointer 2", good));
    // The text has the right eleven fields and a valid version and extension, so U+0098 in the
    // folder is the only reason to drop it. It is written directly to the file, as a damaged entry
    // would be found there.
    const QString damaged
        = Join({ "60", "0", "0", QStringLiteral("/opt}\uFF50\u02F7\uFF63\u0098\uFE03\uFF97\u01DC\uFFAC"),
            "TXT", "", "", "0", "0", "0", "0" });
    ASSERT_TRUE(AddDataPointerName(folder.path(), "Pointer 1"));
    ASSERT_TRUE(qel::WriteSettingsEntry(file, "DataPointers", "Pointer 1", damaged));

    QStringList names;
    QStringList texts;
    LoadDataPointers(folder.path(), names, texts);
    EXPECT_EQ(names, QStringList({ "Pointer 2" }));
    ASSERT_EQ(texts.size(), 1);
    TAutoDataPointer read;
    ParseDataPointer(folder.path(), texts[0], read);
    EXPECT_EQ(read.TargetDir, good.TargetDir);
    EXPECT_EQ(qel::ReadSettingsKeyNames(file, "DataPointerNames"), QStringList({ "Pointer 2" }));
    EXPECT_EQ(qel::ReadSettingsKeyNames(file, "DataPointers"), QStringList({ "Pointer 2" }));
}

// The separator is an Arabic-Indic digit, outside Latin-1. It has to survive both the writing to
// the file and the check on loading, which must not take it for damage and remove the protocol.
TEST(AutomationSettings, ProtocolWithASeparatorOfAnotherScriptIsKeptOnLoad)
{
    qeltest::ScratchFolder folder;
    TAutoDataProtocol p = NamedProtocol("Glucose");
    p.FileType = "D";
    p.Separator = QStringLiteral("\u0663");
    ASSERT_TRUE(AddProtocolName(folder.path(), "D", "Arabic"));
    ASSERT_TRUE(WriteProtocol(folder.path(), "D", "Arabic", p));
    QStringList names;
    QStringList texts;
    LoadProtocols(folder.path(), "D", names, texts);
    ASSERT_EQ(names, QStringList({ "Arabic" }));
    TAutoDataProtocol read = NamedProtocol("other");
    ParseDataProtocol(texts[0], read);
    EXPECT_EQ(read.Separator, p.Separator);
    EXPECT_EQ(qel::ReadSettingsKeyNames(File(folder), "DataProtocolNames"), QStringList({ "Arabic" }));
}
