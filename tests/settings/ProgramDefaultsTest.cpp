/*
 * Checks how the program's options are turned into separator-joined text, stored as entries of a
 * settings file and read back. The small structs hold the long lists of option variables and
 * forward them to the functions under test, so a test can set, write, read and compare a whole
 * group at once. Each fixture test works in its own scratch folder, where values are stored either
 * through the real writers or raw, to imitate older or damaged files. Variables are often preset
 * to wrong values before a read, so that a pass shows the reader really assigned them.
 */
#include "settings/ProgramDefaults.h"

#include "common/TestSupport.h"
#include "settings/SchemeFieldCases.h"
#include "platform/ProgramFolder.h"
#include "settings/SettingsFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Joins the fields inside one stored value. It has to be the same character the settings code
// uses, because the tests split stored text with it and build raw values from it.
const QString Sep = QString(QChar(0x7f));
// Raw reads and writes by the fixture go to this section, so it must match the one the option
// functions use; otherwise stored() would not see what they wrote.
const QString Section = QStringLiteral("ProgramDefaults");

// Every option variable that "GlobalOptions" fills, as the main window holds them.
struct Options {
    QChar StartMode;
    QString DataStartFile;
    // Has no field of its own in the text: it is appended to DataStartFile, so "D" with the line
    // switched on becomes the single field "D1".
    bool RegRefLine = false;
    QChar GraphStartFile;
    QString DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder;
    int ClockHours = 0, DataReopenCount = 0, DataStyle = 0;
    // Indexed from 1 to 12, as the loop in custom() shows, and written as twelve consecutive
    // fields.
    qel::GraphDataStyleArray GraphDataStyles;
    int GraphReopenCount = 0;
    bool BeepOnError = false, BeepOnWarning = false, BeepOnInformation = false, ShowDataToolBar = false,
         ShowDataHints = false, MaintainDataFolder = false, ShowGraphToolBar = false, ShowGraphHints = false,
         MaintainGraphFolder = false, DefVarData = false, DefVarCI = false, DefSDData = false,
         DefSDCI = false, DefCVData = false, DefCVCI = false, FilterDataReopen = false,
         FilterGraphReopen = false;
    TEstimationOptions EstOptions;
    TSimpleVFOptions SimpleVFChoice;

    // Fills the members in place. The argument list contains long runs of bool and QString
    // variables, so two swapped names would still compile; keep the order the same here, in read()
    // and in general().
    void setDefaults(const QString& programPath)
    {
        SetGlobalOptionsDefaults(programPath, StartMode, DataStartFile, RegRefLine, GraphStartFile, DateStyle,
            DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount, DataStyle,
            GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar,
            ShowDataHints, MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder,
            DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen,
            EstOptions, SimpleVFChoice);
    }
    // Looks for the settings file in folder, while programPath supplies the default folders. The
    // tests expect status 0 on success, 1 for an empty value, 2 for a wrong number of fields, 3
    // for text where a number belongs and 4 for a value that is not allowed.
    bool read(const QString& folder, const QString& programPath, int& status)
    {
        return ReadGlobalOptions(folder, programPath, StartMode, DataStartFile, RegRefLine, GraphStartFile,
            DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount,
            DataStyle, GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning, BeepOnInformation,
            ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar, ShowGraphHints,
            MaintainGraphFolder, DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI,
            FilterDataReopen, FilterGraphReopen, EstOptions, SimpleVFChoice, status);
    }
    // Produces 41 fields: 4 for start-up and date style, 4 folders, clock hours, data reopen
    // count, data style, 12 graph styles, graph reopen count and 17 flags. That puts the graph
    // styles at positions 11 to 22 and the flags at 24 to 40, counted from 0.
    QString general() const
    {
        return MakeGeneralOptionsStr(StartMode, DataStartFile, RegRefLine, GraphStartFile, DateStyle,
            DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount, DataStyle,
            GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar,
            ShowDataHints, MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder,
            DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen,
            FilterGraphReopen);
    }
    // Produces 13 fields, the first 11 from EstOptions and the last 2 from SimpleVFChoice.
    QString estimation() const { return MakeEstOptionsStr(EstOptions, SimpleVFChoice); }
    // The complete "GlobalOptions" value, 41 + 13 = 54 fields. The estimation half therefore
    // starts at position 41, an offset the tests below rely on.
    QString whole() const { return general() + Sep + estimation(); }
};

// GoogleTest builds a new fixture object for each test, so folders removed or entries stored by
// one test do not reach the next.
class ProgramDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scratch path ends in a slash, whereas the expected defaults are built as programPath
        // + "/Data"; without the trimming the comparisons would see a double slash.
        programPath = qel::WithoutTrailingSlash(folder.path());
        // The default folders must exist, since a missing one makes the defaults fall back to the
        // program path. "MyData" and "MyGraphs" are needed for the same reason: a stored folder
        // that is gone is replaced when read. A failed assertion here keeps the test body from
        // running.
        ASSERT_TRUE(QDir(folder.path()).mkpath("Data"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("Graphs"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("MyData"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("MyGraphs"));
    }
    QString file() const { return folder.file("QEL.USR"); }
    // Writes an entry without going through the option writers, which lets a test store text they
    // would not produce. The fatal assertion only leaves this helper; the calling test carries on
    // after a failure.
    void store(const QString& key, const QString& value)
    {
        ASSERT_TRUE(qel::WriteSettingsEntry(file(), Section, key, value));
    }
    // Returns the raw text of an entry, so the stored format can be checked separately from the
    // reader that interprets it.
    QString stored(const QString& key) const { return qel::ReadSettingsEntry(file(), Section, key); }

    // Options that differ from the defaults wherever a field can.
    Options custom() const
    {
        Options o;
        // Start from the defaults so that members not assigned below still hold valid values and
        // the result can be written and read back.
        o.setDefaults(programPath);
        o.StartMode = 'G';
        o.DataStartFile = "S";
        o.RegRefLine = false;
        o.GraphStartFile = 'L';
        o.DateStyle = "USA";
        // These four folders are ones SetUp creates. A path that does not exist would come back as
        // a default and break the round-trip comparisons.
        o.DataFolder = folder.file("MyData");
        o.ImpExpFolder = folder.file("MyData");
        o.GraphFolder = folder.file("MyGraphs");
        o.GraphExpFolder = folder.file("MyGraphs");
        o.ClockHours = 24;
        o.DataReopenCount = 9;
        o.DataStyle = 14;
        // Gives every graph style a different number, running from 13 at index 1 down to 2 at
        // index 12, so that two exchanged positions show up in the comparison.
        for (int i = 1; i <= 12; ++i)
            o.GraphDataStyles[i] = 13 - i + 1;
        o.GraphReopenCount = 2;
        o.BeepOnWarning = false;
        o.ShowGraphHints = false;
        o.DefVarData = false;
        o.DefVarCI = true;
        o.DefCVCI = false;
        o.FilterDataReopen = false;
        o.FilterGraphReopen = false;
        // Contains several values at the edge of what is accepted: FieldValidation takes this set
        // as valid and shows that 81 is refused where 80 stands here, and 9 where 10 stands.
        o.EstOptions = { 50, 5, 10, 0, 80, 0, false, false, true, false, false };
        // The second number may be negative; its size without the sign has to lie between 2500 and
        // 100000, as the E13 rows of FieldValidation show.
        o.SimpleVFChoice = { 5, -20000 };
        return o;
    }

    qeltest::ScratchFolder folder;
    QString programPath;
};

// Compares the text first, which covers all the general options and gives a readable failure
// message, then the two estimation structs by value in case a difference does not show in their
// text.
void ExpectSameOptions(const Options& a, const Options& b)
{
    EXPECT_EQ(a.whole(), b.whole());
    EXPECT_EQ(a.EstOptions, b.EstOptions);
    EXPECT_EQ(a.SimpleVFChoice, b.SimpleVFChoice);
}

TEST_F(ProgramDefaultsTest, DefaultOptionsText)
{
    Options o;
    o.setDefaults(programPath);
    const QString data = programPath + "/Data";
    const QString graphs = programPath + "/Graphs";
    // The run "3", "3", "4", "1", "2" is easy to misread: the first "3" is the data style, and the
    // twelve graph styles follow as 3, 4, 1, 2, 5 to 12. The "5" after them is the graph reopen
    // count, and the 17 flags close the list.
    EXPECT_EQ(o.general(),
        QStringList({ "D", "D1", "N", "NZ", data, data, graphs, graphs, "12", "5", "3", "3", "4", "1", "2",
                        "5", "6", "7", "8", "9", "10", "11", "12", "5", "1", "1", "1", "1", "1", "1", "1",
                        "1", "1", "1", "0", "1", "0", "0", "1", "1", "1" })
            .join(Sep));
    EXPECT_EQ(o.estimation(),
        QStringList({ "10", "10", "100", "10", "25", "25", "1", "1", "0", "1", "1", "3", "10000" })
            .join(Sep));
}

TEST_F(ProgramDefaultsTest, DefaultFoldersFallBackToTheProgramPath)
{
    // Unlike the fixture's folder, this one has no "Data" or "Graphs" below it, which is what
    // triggers the fallback.
    qeltest::ScratchFolder bare;
    Options o;
    o.setDefaults(qel::WithoutTrailingSlash(bare.path()));
    EXPECT_EQ(o.DataFolder, qel::WithoutTrailingSlash(bare.path()));
    EXPECT_EQ(o.GraphExpFolder, qel::WithoutTrailingSlash(bare.path()));
}

TEST_F(ProgramDefaultsTest, DefaultsAndCustomOptionsReadBackIdentical)
{
    Options defaults;
    defaults.setDefaults(programPath);
    for (const Options& written : { defaults, custom() }) {
        ASSERT_TRUE(WriteGlobalOptions(folder.path(), written.whole()));
        // A newly built object, so values that match the written ones come from the stored text.
        // The status starts at -1 because a reader that left it alone would otherwise pass as
        // success.
        Options read;
        int status = -1;
        ASSERT_TRUE(read.read(folder.path(), programPath, status));
        EXPECT_EQ(status, 0);
        ExpectSameOptions(read, written);
    }
}

// The stored fields of a legacy count, taken from a 54-field value.
QString LegacyValue(const Options& o, int count)
{
    const QStringList all = o.whole().split(Sep);
    const QStringList general = all.mid(0, 41);
    const QStringList est = all.mid(41);
    switch (count) {
    case 52:
        return (general.mid(0, 39) + est).join(Sep);
    case 50:
        return (general.mid(0, 39) + est.mid(0, 11)).join(Sep);
    default:
        return general.mid(0, 33).join(Sep);
    }
}

TEST_F(ProgramDefaultsTest, LegacyCountsFillWhatTheyLack)
{
    const Options written = custom();
    for (int count : { 33, 50, 52 }) {
        SCOPED_TRACE(count);
        store("GlobalOptions", LegacyValue(written, count));
        // Begin with settings that differ from the expected fill-ins. The filters, for instance,
        // are false here and must be true after the read, which shows that absent fields are
        // assigned defaults and do not keep their previous contents.
        Options read = custom();
        read.FilterDataReopen = read.FilterGraphReopen = false;
        read.SimpleVFChoice = { 1, 3000 };
        read.DefVarData = read.DefCVData = false;
        int status = -1;
        ASSERT_TRUE(read.read(folder.path(), programPath, status));
        EXPECT_EQ(status, 0);
        // The first 33 fields mean the same in every layout, so they must survive whichever count
        // was stored.
        EXPECT_EQ(read.general().split(Sep).mid(0, 33), written.general().split(Sep).mid(0, 33));
        EXPECT_TRUE(read.FilterDataReopen);
        EXPECT_TRUE(read.FilterGraphReopen);
        // The two SimpleVFChoice fields exist from 52 fields upward; with 33 or 50 the choice has
        // to be the default one, not the preset { 1, 3000 }.
        EXPECT_EQ(read.SimpleVFChoice, count >= 52 ? written.SimpleVFChoice : TSimpleVFOptions());
        if (count == 33) {
            EXPECT_EQ(read.EstOptions, TEstimationOptions());
            EXPECT_TRUE(read.DefVarData);
            EXPECT_FALSE(read.DefVarCI);
            EXPECT_TRUE(read.DefSDData);
            EXPECT_FALSE(read.DefSDCI);
            EXPECT_FALSE(read.DefCVData);
            EXPECT_TRUE(read.DefCVCI);
        } else {
            EXPECT_EQ(read.EstOptions, written.EstOptions); // fields 40-50 are E1-E11
            EXPECT_EQ(read.DefVarCI, written.DefVarCI);
            EXPECT_EQ(read.DefCVCI, written.DefCVCI);
        }
    }
}

TEST_F(ProgramDefaultsTest, FieldCountsAndAbsence)
{
    struct Row {
        int count;
        int status;
    };
    const QStringList all = custom().whole().split(Sep);
    // 53 and 55 sit on either side of the current count and 34 is just past a legacy one, so a
    // near miss is refused and not padded or cut. Zero fields join to an empty string, which
    // counts as nothing stored and gives status 1 in place of 2.
    for (const Row row : { Row { 53, 2 }, Row { 55, 2 }, Row { 34, 2 }, Row { 1, 2 }, Row { 0, 1 } }) {
        SCOPED_TRACE(row.count);
        QStringList fields = all.mid(0, qMin<int>(row.count, all.size()));
        // Only the 55 row gets here: the source has 54 fields, so one extra "1" is appended.
        while (fields.size() < row.count)
            fields.append("1");
        store("GlobalOptions", fields.join(Sep));
        Options read;
        int status = -1;
        EXPECT_FALSE(read.read(folder.path(), programPath, status));
        EXPECT_EQ(status, row.status);
    }
}

TEST_F(ProgramDefaultsTest, FieldValidation)
{
    struct Row {
        const char* name;
        int field; // 0-based position in the 54-field value
        const char* text;
        int status;
    };
    // Names count from 1 within each half while positions count from 0 over the whole value: G9 is
    // position 8, and E1 is 41 because 41 general fields precede it. Each row changes one field of
    // an otherwise valid value, so the status can only come from that field. Status 3 means the
    // text is not a whole number, as with "1e4", and 4 that it was understood but is not allowed.
    const Row rows[] = {
        { "G1 lower case", 0, "d", 4 },
        { "G1 empty", 0, "", 4 },
        { "G1 longer", 0, "Graphs", 0 },
        { "G2 X1", 1, "X1", 4 },
        { "G2 empty", 1, "", 4 },
        { "G3 Q", 2, "Q", 4 },
        { "G4 nz", 3, "nz", 4 },
        { "G4 Nz", 3, "Nz", 4 },
        { "G9 13", 8, "13", 4 },
        { "G9 text", 8, "twelve", 3 },
        { "G10 0", 9, "0", 4 },
        { "G10 11", 9, "11", 4 },
        { "G12 15", 11, "15", 4 },
        { "G25 2", 24, "2", 4 },
        { "G40 empty", 39, "", 4 },
        { "E1 1", 41, "1", 4 },
        { "E2 101", 42, "101", 4 },
        { "E3 9", 43, "9", 4 },
        { "E5 81", 45, "81", 4 },
        { "E6 81", 46, "81", 4 },
        { "E12 6", 52, "6", 4 },
        { "E13 -20000", 53, "-20000", 0 },
        { "E13 2499", 53, "2499", 4 },
        { "E13 -2499", 53, "-2499", 4 },
        { "E13 100001", 53, "100001", 4 },
        { "E13 2500", 53, "2500", 0 },
        { "E13 -100000", 53, "-100000", 0 },
        { "E13 text", 53, "1e4", 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList fields = custom().whole().split(Sep);
        fields[row.field] = row.text;
        store("GlobalOptions", fields.join(Sep));
        Options read;
        int status = -1;
        // The return value and the status must agree: true exactly when the status is 0.
        EXPECT_EQ(read.read(folder.path(), programPath, status), row.status == 0);
        EXPECT_EQ(status, row.status);
    }
}

TEST_F(ProgramDefaultsTest, StartupDataFileCarriesTheReferenceLine)
{
    struct Row {
        const char* text;
        const char* letter;
        bool regRefLine;
    };
    // A trailing "1" switches the reference line on and its absence switches it off, so "L1" gives
    // "L" and true while "L" gives "L" and false.
    for (const Row& row : { Row { "L1", "L", true }, Row { "L", "L", false }, Row { "N1", "N", true } }) {
        SCOPED_TRACE(row.text);
        QStringList fields = custom().whole().split(Sep);
        fields[1] = row.text;
        store("GlobalOptions", fields.join(Sep));
        Options read;
        // Preset to the opposite of the expected value, so the reader has to assign the flag in
        // both directions.
        read.RegRefLine = !row.regRefLine;
        int status = -1;
        ASSERT_TRUE(read.read(folder.path(), programPath, status));
        EXPECT_EQ(read.DataStartFile, row.letter);
        EXPECT_EQ(read.RegRefLine, row.regRefLine);
        EXPECT_EQ(read.general().split(Sep)[1], row.text);
    }
}

TEST_F(ProgramDefaultsTest, MissingFolderTakesItsDefaultAndKeepsEveryOtherOption)
{
    const Options written = custom();
    ASSERT_TRUE(WriteGlobalOptions(folder.path(), written.whole()));
    // Both DataFolder and ImpExpFolder point to this directory, so both must change to the
    // default, while the graph folders and the other options keep their stored values.
    ASSERT_TRUE(QDir(folder.file("MyData")).removeRecursively());

    Options read;
    int status = -1;
    ASSERT_TRUE(read.read(folder.path(), programPath, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read.DataFolder, programPath + "/Data");
    EXPECT_EQ(read.ImpExpFolder, programPath + "/Data");
    EXPECT_EQ(read.GraphFolder, written.GraphFolder);
    EXPECT_EQ(read.DateStyle, "USA");
    EXPECT_EQ(read.ClockHours, 24);
    EXPECT_EQ(read.EstOptions, written.EstOptions);
    EXPECT_EQ(read.SimpleVFChoice, written.SimpleVFChoice);

    // The graphs default falls back to the program path when "Graphs" is gone too.
    ASSERT_TRUE(QDir(folder.file("MyGraphs")).removeRecursively());
    ASSERT_TRUE(QDir(folder.file("Graphs")).removeRecursively());
    ASSERT_TRUE(read.read(folder.path(), programPath, status));
    EXPECT_EQ(read.GraphExpFolder, programPath);
}

TEST_F(ProgramDefaultsTest, FolderHoldingTheSeparatorCannotSplitTheValue)
{
    // The folder really exists, so its replacement on reading is due to the separator in its name
    // and not to a missing directory.
    const QString odd = folder.file("odd" + Sep + "name");
    ASSERT_TRUE(QDir().mkpath(odd));
    Options written = custom();
    written.GraphFolder = odd;
    ASSERT_TRUE(WriteGlobalOptions(folder.path(), written.whole()));
    // Written unchanged, the name would add a 55th field and the whole value would be refused with
    // status 2, losing every other option too.
    EXPECT_EQ(stored("GlobalOptions").split(Sep).size(), 54);

    Options read;
    int status = -1;
    ASSERT_TRUE(read.read(folder.path(), programPath, status));
    EXPECT_EQ(read.GraphFolder, programPath + "/Graphs");
    EXPECT_EQ(read.DataFolder, written.DataFolder);
    EXPECT_EQ(read.EstOptions, written.EstOptions);

    TVFExpParams p;
    p.TextFile = p.Retain = true;
    p.TargetDir = odd;
    ASSERT_TRUE(WriteVFExpParams(folder.path(), p));
    TVFExpParams r;
    ReadVFExpParams(folder.path(), folder.path(), r);
    EXPECT_TRUE(r.TextFile && r.Retain);
    // The export parameters follow the same rule: the folder gives way to the default target,
    // while the flags written next to it survive.
    EXPECT_EQ(r.TargetDir, folder.path() + "VFParams");
}

TEST_F(ProgramDefaultsTest, EachDialogWritesItsOwnHalfWithTheOtherKept)
{
    Options startup;
    startup.setDefaults(programPath);
    // These two strings are the program's current copy of each half. Saving one half combines it
    // with the copy of the other and updates its own copy, so both must be filled before the first
    // save.
    QString globalText = startup.general();
    QString estText = startup.estimation();

    Options changed = custom();
    ASSERT_TRUE(qel::SaveEstOptionsHalf(folder.path(), changed.estimation(), globalText, estText));
    EXPECT_EQ(estText, changed.estimation());
    EXPECT_EQ(stored("GlobalOptions"), startup.general() + Sep + changed.estimation());

    // Uses the estText that the previous call updated. Had that copy stayed at the start-up text,
    // this save would put the old estimation options back.
    ASSERT_TRUE(qel::SaveGeneralOptionsHalf(folder.path(), changed.general(), globalText, estText));
    EXPECT_EQ(stored("GlobalOptions"), changed.whole());

    Options read;
    int status = -1;
    ASSERT_TRUE(read.read(folder.path(), programPath, status));
    ExpectSameOptions(read, changed);
}

TEST_F(ProgramDefaultsTest, FailedWriteReportsFalse)
{
    qeltest::ScratchFolder other;
    // This directory is not created, so there is no place for the settings file and the writers
    // must report failure.
    const QString missing = other.path() + "gone/";
    EXPECT_FALSE(WriteGlobalOptions(missing, "x"));
    EXPECT_FALSE(WriteShowQSum(missing, true));
    EXPECT_FALSE(WriteNotesFont(
        missing, "a", "b", "8", "8", "8", "8", "r", "r", "clWindow", "clWindow", "clWindow", "1", "1"));
    QString globalText = "g";
    QString estText = "e";
    EXPECT_FALSE(qel::SaveEstOptionsHalf(missing, "new", globalText, estText));
    EXPECT_EQ(estText, "new"); // the new setting stays in force
}

TEST_F(ProgramDefaultsTest, SummaryFlags)
{
    EXPECT_FALSE(ReadShowQSum(folder.path()));
    EXPECT_FALSE(ReadPrintESum(folder.path()));
    ASSERT_TRUE(WriteShowQSum(folder.path(), true));
    ASSERT_TRUE(WriteShowESum(folder.path(), false));
    ASSERT_TRUE(WritePrintESum(folder.path(), true));
    ASSERT_TRUE(WriteShowRSumAll(folder.path(), true));
    EXPECT_TRUE(ReadShowQSum(folder.path()));
    EXPECT_FALSE(ReadShowESum(folder.path()));
    EXPECT_TRUE(ReadPrintESum(folder.path()));
    EXPECT_TRUE(ReadShowRSumAll(folder.path()));
    EXPECT_EQ(stored("ShowQSum"), "1");
    // The flag has to match exactly: a leading space is not trimmed, and the entry reads as false.
    store("ShowRSumAll", " 1");
    EXPECT_FALSE(ReadShowRSumAll(folder.path()));
}

TEST_F(ProgramDefaultsTest, VFExpParamsNotRetainedReadsAsDefaults)
{
    TVFExpParams p;
    p.TextFile = p.Overwrite = p.Scientific = true;
    p.TargetDir = folder.file("MyData");
    // With Retain off, the writer stores an empty value in place of the choices, so the next read
    // starts from the defaults.
    p.Retain = false;
    ASSERT_TRUE(WriteVFExpParams(folder.path(), p));
    EXPECT_TRUE(stored("VFExpParams").isEmpty());

    TVFExpParams read;
    // Differs from the default, so the comparison below fails if the reader leaves old contents in
    // place.
    read.Clipboard = true;
    ReadVFExpParams(folder.path(), folder.path(), read);
    TVFExpParams expected;
    InitVFExpParams(expected);
    EXPECT_TRUE(expected.Viewer && expected.Data && expected.Labels);
    expected.TargetDir = folder.path() + "VFParams";
    EXPECT_EQ(read, expected);
}

TEST_F(ProgramDefaultsTest, VFExpParamsRoundTripAndOlderForms)
{
    TVFExpParams p;
    p.Clipboard = p.Labels = p.Retain = p.Scientific = true;
    p.TargetDir = folder.file("MyData");
    ASSERT_TRUE(WriteVFExpParams(folder.path(), p));
    // Six flags are followed by one field that holds ten digits and the target folder joined
    // together. The digits are all "1" here, where Scientific is set; the row with ten zeros below
    // reads it as false.
    EXPECT_EQ(stored("VFExpParams"),
        QStringList({ "1", "0", "0", "1", "0", "1", "1111111111" + p.TargetDir }).join(Sep));
    TVFExpParams read;
    ReadVFExpParams(folder.path(), folder.path(), read);
    EXPECT_EQ(read, p);

    struct Row {
        const char* name;
        QString value;
        bool viewer, scientific;
        QString target;
    };
    const QString myData = folder.file("MyData");
    // Viewer is not stored but derived: it is true when neither of the first two flags, clipboard
    // and text file, is set. Values without the digit prefix carry no Scientific setting either,
    // and it then comes out as the opposite of Viewer. So "0", "0" gives viewer and not
    // scientific, and "1", "0" the reverse.
    const Row rows[] = {
        { "six fields, file output", QStringList({ "0", "1", "1", "1", "0", "1" }).join(Sep), false, true,
            folder.path() + "VFParams" },
        { "bare folder, viewer", QStringList({ "0", "0", "1", "1", "0", "1", myData }).join(Sep), true, false,
            myData },
        { "bare folder, clipboard", QStringList({ "1", "0", "1", "1", "0", "1", myData }).join(Sep), false,
            true, myData },
        { "prefix 0, missing folder",
            QStringList({ "1", "0", "1", "1", "0", "1", "0000000000" + folder.file("nowhere") }).join(Sep),
            false, false, folder.path() + "VFParams" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store("VFExpParams", row.value);
        TVFExpParams r;
        ReadVFExpParams(folder.path(), folder.path(), r);
        EXPECT_EQ(r.Viewer, row.viewer);
        EXPECT_EQ(r.Scientific, row.scientific);
        EXPECT_EQ(r.TargetDir, row.target);
        EXPECT_TRUE(r.Retain);
    }

    // A flag other than 0 or 1, five fields, and eight fields. Each spoils the whole value, so the
    // result is the full set of defaults and not a mix with the fields that were readable.
    for (const QString& bad : { QStringList({ "1", "0", "2", "1", "0", "1" }).join(Sep),
             QStringList({ "1", "0", "1", "1", "0" }).join(Sep),
             QStringList({ "1", "0", "1", "1", "0", "1", "x", "y" }).join(Sep) }) {
        store("VFExpParams", bad);
        TVFExpParams r;
        ReadVFExpParams(folder.path(), folder.path(), r);
        TVFExpParams expected;
        InitVFExpParams(expected);
        expected.TargetDir = folder.path() + "VFParams";
        EXPECT_EQ(r, expected);
    }
}

// Holds the output settings as 9 flags and 5 numbers, in the order of the stored text: v[0] to
// v[8] are positions 0 to 8 and n[0] to n[4] are positions 9 to 13.
struct OutputSettings {
    bool v[9] {};
    int n[5] {};
    bool read(const QString& folder)
    {
        return ReadOutputSettings(
            folder, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], n[0], n[1], n[2], n[3], n[4]);
    }
    void defaults()
    {
        SetOutputSettingsDefaults(
            v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], n[0], n[1], n[2], n[3], n[4]);
    }
    QString text() const
    {
        return qel::MakeOutputSettingsStr(
            v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], n[0], n[1], n[2], n[3], n[4]);
    }
};

TEST_F(ProgramDefaultsTest, OutputSettings)
{
    OutputSettings d;
    d.defaults();
    EXPECT_EQ(d.text(),
        QStringList({ "1", "1", "1", "0", "1", "1", "1", "1", "0", "100", "1", "1200", "1200", "0" })
            .join(Sep));
    OutputSettings r;
    EXPECT_FALSE(r.read(folder.path())); // stored empty: the dialog starts from the defaults
    ASSERT_TRUE(WriteOutputSettings(folder.path(), d.text()));
    ASSERT_TRUE(r.read(folder.path()));
    EXPECT_EQ(r.text(), d.text());

    // Each pair replaces one field of the valid default text, and a single bad field is enough to
    // refuse the value. Position 9 is n[0], whose default is 100, and position 0 is the first
    // flag, for which "2" is not allowed.
    for (const auto& [field, text] : { std::pair { 9, "29" }, std::pair { 10, "4" }, std::pair { 11, "5001" },
             std::pair { 13, "11" }, std::pair { 0, "2" }, std::pair { 12, "x" } }) {
        SCOPED_TRACE(field);
        QStringList fields = d.text().split(Sep);
        fields[field] = text;
        ASSERT_TRUE(WriteOutputSettings(folder.path(), fields.join(Sep)));
        EXPECT_FALSE(r.read(folder.path()));
    }
    // A value with 15 fields is refused even though its first 14 are valid.
    ASSERT_TRUE(WriteOutputSettings(folder.path(), d.text() + Sep + "1"));
    EXPECT_FALSE(r.read(folder.path()));
}

TEST_F(ProgramDefaultsTest, ReopenListStorage)
{
    const QString path = "/home/lab/run1.kxd";
    ASSERT_TRUE(WriteDataReopenList(folder.path(), { path }));
    // The first entry starts with the number of paths, which the reader checks against what it
    // finds. Entries that are not needed are stored empty, so no piece of a longer earlier list
    // can remain.
    EXPECT_EQ(stored("DataReopen1"), "1" + Sep + path);
    EXPECT_TRUE(stored("DataReopen2").isEmpty());
    EXPECT_TRUE(stored("DataReopen3").isEmpty());

    ASSERT_TRUE(WriteGraphsReopenList(folder.path(), {}));
    EXPECT_EQ(stored("GraphsReopen1"), "0" + Sep);
    QStringList list { "stale" };
    ReadGraphsReopenList(folder.path(), list);
    EXPECT_TRUE(list.isEmpty());

    // 349 + 1 separator + 350 characters make 700, which are stored in pieces of 300, 300 and 100.
    // The count prefix comes on top of the first 300. The separator is at index 349, inside the
    // second piece, so the reader has to join the pieces before splitting.
    const QStringList paths { QString(349, 'a'), QString(350, 'b') }; // joined: 700 characters
    ASSERT_TRUE(WriteDataReopenList(folder.path(), paths));
    const QString joined = paths.join(Sep);
    EXPECT_EQ(stored("DataReopen1"), "2" + Sep + joined.left(300));
    EXPECT_EQ(stored("DataReopen2"), joined.mid(300, 300));
    EXPECT_EQ(stored("DataReopen3"), joined.mid(600));
    ReadDataReopenList(folder.path(), list);
    EXPECT_EQ(list, paths);
}

TEST_F(ProgramDefaultsTest, ReopenListLeavesOutPathsHoldingTheSeparator)
{
    // The middle path would split in two when read and no longer agree with the count, so it is
    // dropped on writing and its neighbours are kept in order.
    const QStringList paths { "/data/a.kxd", "/data/odd" + Sep + "name.kxd", "/data/b.kxd" };
    ASSERT_TRUE(WriteDataReopenList(folder.path(), paths));
    QStringList list;
    ReadDataReopenList(folder.path(), list);
    EXPECT_EQ(list, QStringList({ "/data/a.kxd", "/data/b.kxd" }));
}

TEST_F(ProgramDefaultsTest, DamagedReopenListReadsEmpty)
{
    // A count that is not a number, a count of 3 with only two paths, and a value with no count at
    // all. Each must clear the list, including the "stale" entry it held before.
    for (const QString& first : { "x" + Sep + "/a", "3" + Sep + "/a" + Sep + "/b", QString("/a") }) {
        store("DataReopen1", first);
        QStringList list { "stale" };
        ReadDataReopenList(folder.path(), list);
        EXPECT_TRUE(list.isEmpty());
    }
}

// Thirteen stored fields in this order: two fonts, four sizes, two styles, three colours, two
// flags. texts(), write() and the positions in the validation rows depend on it.
struct NotesScheme {
    QString headFont, textFont;
    int sizes[4] {};
    TFontStyles headStyle, textStyle;
    TColor colors[3] {};
    bool blackText = false, pageBreaks = false;
    bool read(const QString& folder, int& status)
    {
        return ReadNotesFont(folder, headFont, textFont, sizes[0], sizes[1], sizes[2], sizes[3], headStyle,
            textStyle, colors[0], colors[1], colors[2], blackText, pageBreaks, status);
    }
    void defaults()
    {
        SetNotesFontDefaults(headFont, textFont, sizes[0], sizes[1], sizes[2], sizes[3], headStyle, textStyle,
            colors[0], colors[1], colors[2], blackText, pageBreaks);
    }
    QStringList texts() const
    {
        return { headFont, textFont, QString::number(sizes[0]), QString::number(sizes[1]),
            QString::number(sizes[2]), QString::number(sizes[3]), FontStyleToCode(headStyle),
            FontStyleToCode(textStyle), ColorToIdentText(colors[0]), ColorToIdentText(colors[1]),
            ColorToIdentText(colors[2]), BoolToFlag(blackText), BoolToFlag(pageBreaks) };
    }
    // Writes the texts it is given and not the members, so a test can store invalid fields that
    // the typed members could not represent.
    bool write(const QString& folder, const QStringList& t) const
    {
        return WriteNotesFont(
            folder, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12]);
    }
};

TEST_F(ProgramDefaultsTest, NotesFontDefaultsRoundTrip)
{
    NotesScheme d;
    d.defaults();
    EXPECT_EQ(d.texts(),
        QStringList({ "Arial", "Arial", "12", "12", "10", "10", "b", "r", "clWindow", "clWindowText",
            "clWindowText", "1", "1" }));
    ASSERT_TRUE(d.write(folder.path(), d.texts()));
    NotesScheme r;
    int status = -1;
    ASSERT_TRUE(r.read(folder.path(), status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.texts(), d.texts());
}

TEST_F(ProgramDefaultsTest, NotesFontValidation)
{
    NotesScheme d;
    d.defaults();
    // Sizes stop at 16, since 16 passes and 17 does not, and 7 is too small. Style codes are
    // case-sensitive, colours must be known names in place of hex values, and the heading font is
    // not checked against a list.
    const qeltest::SchemeFieldCase rows[] = {
        { "size 17", 2, "17", 4 },
        { "size 7", 5, "7", 4 },
        { "size 16", 4, "16", 0 },
        { "size text", 3, "big", 3 },
        { "style u", 6, "u", 4 },
        { "style R", 7, "R", 4 },
        { "colour name", 8, "clPink", 4 },
        { "colour hex", 9, "$00FF00", 4 },
        { "flag", 12, "yes", 4 },
        { "any heading font", 0, "Wingdings", 0 },
    };
    // The two lambdas tell the shared checker how to store a set of texts and how to read it back.
    // The reader uses a new NotesScheme each time, so nothing carries over between rows.
    qeltest::CheckSchemeFieldCases(
        d.texts(), rows, [&](const QStringList& t) { ASSERT_TRUE(d.write(folder.path(), t)); },
        [&](int& status) {
            NotesScheme r;
            return r.read(folder.path(), status);
        });
    // Leaves out the last flag: 12 fields in place of 13 give status 2, the same meaning as for
    // the global options.
    store("NotesFont", d.texts().mid(0, 12).join(Sep));
    NotesScheme r;
    int status = -1;
    EXPECT_FALSE(r.read(folder.path(), status));
    EXPECT_EQ(status, 2);
}

} // namespace
