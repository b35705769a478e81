/*
 * Checks the text records that carry regression details, Bland-Altman details and blank data, and
 * the globals that are filled from them. Most tests build a valid sample, turn it into a record,
 * change one thing in the sample or the text, and look at whether the parser accepts it and what
 * it leaves behind. The regression and Bland-Altman records are flat lists of fields that each end
 * in the same separator, while blank data is an integer code with a text of one or two parts. The
 * tests on globals fill them with other values first or read twice in a row, so that a value left
 * over from before shows up.
 */
#include "datafiles/FileRecords.h"
#include "datafiles/FileState.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"
#include "common/BlankSamples.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <tuple>

namespace {

const QString Sep = QString(QChar(0x7f));

// A field is closed by its separator, the last one included, so counting separators counts fields,
// empty ones too.
int FieldCount(const QString& record)
{
    return static_cast<int>(record.count(Sep));
}

// Splits a record into its fields. Two closed fields split into three pieces, the last one empty,
// and that piece is no field. Join puts the separators back, so Join(Fields(r)) gives r again for
// a closed record.
QStringList Fields(const QString& record)
{
    QStringList f = record.split(Sep);
    f.removeLast(); // after the final separator
    return f;
}

QString Join(const QStringList& fields)
{
    QString s;
    for (const QString& f : fields)
        s += f + Sep;
    return s;
}

// Resets the regression globals and copies the settings from them. A call in the middle of a test
// therefore wipes whatever ReadRegDetails has put there, so tests on the globals build their
// samples before they read.
qel::RegressionDetails DefaultDetails()
{
    ResetReg();
    qel::RegressionDetails d;
    InitRegressionParams(d.Params, 0);
    d.Settings = RegDetailSettings;
    return d;
}

// A valid record's worth of values that differ from the defaults: negative and very small reals, a
// text that ends in a space, large limits. The validity tests depend on some of them. RegInt[1] =
// 2 brings RegLimitA[2] under test but not RegLimitA[3], and RegFlag[2] switches on the check of
// axis group 1 of entry 2.
qel::RegressionDetails SampleDetails()
{
    qel::RegressionDetails d = DefaultDetails();
    d.Params.WXB1 = 0.0125;
    d.Params.WXB2 = 1.5e-7;
    d.Params.WXB3 = -3.25;
    d.Params.WXJ = 1.8;
    d.Params.WXPara = -1;
    d.Params.WXRepAdj = 3;
    d.Params.WXFile = QStringLiteral("/data/TSH.KXD");
    d.Params.WXTime = 45000.5;
    d.Params.WXModel = 4;
    d.Params.WYJ = 2;
    d.Params.WYModel = 2;
    d.Params.WYTime = 45001.25;
    d.Settings.RegText[1] = QStringLiteral("Method A against method B");
    d.Settings.RegText[7] = QStringLiteral(": ");
    d.Settings.RegFlag[1] = true;
    d.Settings.RegFlag[2] = true;
    d.Settings.RegInt[1] = 2;
    d.Settings.RegInt[9] = 99;
    d.Settings.RegInt[10] = 1234;
    d.Settings.RegReal[5] = -0.5;
    d.Settings.RegLimit[1] = 12.5;
    d.Settings.RegLimit[2] = -9999999;
    d.Settings.RegLimitA[2] = 0.001;
    d.Settings.RegLimitD[5] = 1e8;
    d.Settings.RegListA[2] = QStringLiteral("x");
    d.Settings.RegChoice[10] = 5;
    // Axis group 1 of entry 2: start 0, span 5 x 2 x 10^1, 5 minor ticks, 3 digits, 1 decimal.
    const int axis[8] = { 0, 0, 5, 2, 1, 5, 3, 1 };
    // Values is filled from index 1, so the span lands in Values[3] and Values[4], the two that
    // the interval test changes later.
    for (int i = 0; i < 8; ++i)
        d.Axis2.Values[i + 1] = axis[i];
    d.Axis4.Values[16] = 7;
    return d;
}

// Parses into d after resetting its Params only. Settings and axes keep what the caller put in,
// which is why callers pass DefaultDetails. The reference time is fixed at 46000, so rows with
// times such as 48000 and 48001 give the same answer on any day.
bool Parse(const QString& record, qel::RegressionDetails& d, int* count = nullptr)
{
    InitRegressionParams(d.Params, 0);
    int n = 0;
    const bool ok = qel::ParseRegDetailsRecord(record, 46000, d, n);
    if (count)
        *count = n;
    return ok;
}

} // namespace

TEST(RegDetailsRecord, DefaultsMakeAValidRecordOf153Fields)
{
    const qel::RegressionDetails d = DefaultDetails();
    const QString record = qel::MakeRegDetailsRecord(d);
    EXPECT_EQ(FieldCount(record), 153);
    EXPECT_TRUE(record.endsWith(Sep));
    qel::RegressionDetails back = DefaultDetails();
    int count = 0;
    // A record that still holds RegInt10 -1 stays valid.
    EXPECT_TRUE(Parse(record, back, &count));
    EXPECT_EQ(count, 153);
    // The target starts from the same defaults, so this shows that reading a default record does
    // not disturb them.
    EXPECT_EQ(back.Settings, d.Settings);
}

TEST(RegDetailsRecord, EveryFieldRoundTrips)
{
    const qel::RegressionDetails d = SampleDetails();
    const QString record = qel::MakeRegDetailsRecord(d);
    const QStringList f = Fields(record);
    ASSERT_EQ(f.size(), 153);
    // A round trip alone would still pass if writer and reader swapped two fields in the same way.
    // These positions pin the stored order, in which RegInt10 comes ten fields before RegInt9, and
    // also the spelling of small numbers, with a capital E and no padded exponent.
    EXPECT_EQ(f[0], QStringLiteral("0.0125"));
    EXPECT_EQ(f[1], QStringLiteral("1.5E-7"));
    EXPECT_EQ(f[5], QStringLiteral("/data/TSH.KXD"));
    EXPECT_EQ(f[56], QStringLiteral("1234")); // RegInt10
    EXPECT_EQ(f[66], QStringLiteral("99")); // RegInt9
    EXPECT_EQ(f[150], QStringLiteral("4")); // WXModel
    qel::RegressionDetails back = DefaultDetails();
    ASSERT_TRUE(Parse(record, back));
    EXPECT_EQ(back.Params, d.Params);
    EXPECT_EQ(back.Settings, d.Settings);
    EXPECT_EQ(back.Axis2, d.Axis2);
    EXPECT_EQ(back.Axis4, d.Axis4);
}

TEST(RegDetailsRecord, CommaSeparatorWrittenIsReadWithPoint)
{
    QString record;
    {
        // The inner block ends the comma setting before the record is read, so the reader meets
        // 0,0125 while the point is in force.
        qel::ScopedDecimalSeparator comma(QLatin1Char(','));
        record = qel::MakeRegDetailsRecord(SampleDetails());
    }
    EXPECT_TRUE(record.startsWith(QStringLiteral("0,0125") + Sep));
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    qel::RegressionDetails back = DefaultDetails();
    ASSERT_TRUE(Parse(record, back));
    EXPECT_DOUBLE_EQ(back.Params.WXB1, 0.0125);
}

// Changes one valid record field by field, by zero-based position, and expects the parser to
// accept or refuse the whole record. Several rows come in pairs that fix a limit from both sides:
// 152 and 154 fields against 153, RegInt10 at -1 and -2, times of 48000 and 48001.
TEST(RegDetailsRecord, FieldCountAndChecks)
{
    const QStringList good = Fields(qel::MakeRegDetailsRecord(SampleDetails()));
    struct Row {
        const char* name;
        std::function<void(QStringList&)> edit;
        bool valid;
    };
    const std::vector<Row> rows = {
        { "unchanged", [](QStringList&) {}, true },
        { "152 fields", [](QStringList& f) { f.removeLast(); }, false },
        { "154 fields", [](QStringList& f) { f.append(QString()); }, false },
        { "RegInt9 97", [](QStringList& f) { f[66] = "97"; }, false },
        { "RegInt9 95", [](QStringList& f) { f[66] = "95"; }, true },
        { "RegInt10 -1", [](QStringList& f) { f[56] = "-1"; }, true },
        { "RegInt10 -2", [](QStringList& f) { f[56] = "-2"; }, false },
        { "RegInt10 100001", [](QStringList& f) { f[56] = "100001"; }, false },
        { "RegLimit4 not set",
            [](QStringList& f) {
                // -1E200 marks a limit that is not set, so it is accepted although it lies far
                // outside the range that refuses 2e8 in the same field.
                f[74] = "-1E200";
                f[73] = "50000000";
            },
            true },
        { "RegLimit4 2e8", [](QStringList& f) { f[74] = "200000000"; }, false },
        { "RegText2 of 40", [](QStringList& f) { f[15] = QString(40, 'a'); }, true },
        { "RegText4 of 30", [](QStringList& f) { f[17] = QString(30, 'a'); }, false },
        { "a real that is no number", [](QStringList& f) { f[0] = "abc"; }, false },
        { "an integer with decimals", [](QStringList& f) { f[3] = "0.5"; }, false },
        { "WXTime too far ahead", [](QStringList& f) { f[6] = "48001"; }, false },
        { "WYTime in range", [](QStringList& f) { f[13] = "48000"; }, true },
        { "list mark of two characters", [](QStringList& f) { f[97] = "ab"; }, false },
        { "list mark padded", [](QStringList& f) { f[97] = " b "; }, true },
        { "RegChoice 6", [](QStringList& f) { f[116] = "6"; }, false },
        { "RegLimitA 2 below 0 while RegInt1 is 2", [](QStringList& f) { f[81] = "-1"; }, false },
        { "RegLimitA 3 below 0 beyond RegInt1", [](QStringList& f) { f[85] = "-1"; }, true },
        { "axis group of entry 2 not starting at 0", [](QStringList& f) { f[117] = "1"; }, false },
        { "axis group with 13 minor ticks", [](QStringList& f) { f[122] = "13"; }, false },
        { "WYModel 11", [](QStringList& f) { f[152] = "11"; }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row keeps one row's damage out of the next.
        QStringList f = good;
        row.edit(f);
        qel::RegressionDetails d = DefaultDetails();
        EXPECT_EQ(Parse(Join(f), d), row.valid);
    }
}

// A record of 149 fields ends before the four last ones, which include WXModel at 150 and WYModel
// at 152. The models are then derived from the powers: WXJ = 0.5 gives model 2 and WYJ = 0 gives
// model 0. WXB3 comes back as 0, not as the sample's -3.25.
TEST(RegDetailsRecord, OldRecordOf149FieldsGetsModelTwoWherePowerIsSet)
{
    qel::RegressionDetails s = SampleDetails();
    s.Params.WXJ = 0.5;
    s.Params.WYJ = 0;
    QStringList f = Fields(qel::MakeRegDetailsRecord(s));
    f = f.mid(0, 149);
    qel::RegressionDetails d = DefaultDetails();
    int count = 0;
    ASSERT_TRUE(Parse(Join(f), d, &count));
    EXPECT_EQ(count, 149);
    EXPECT_EQ(d.Params.WXModel, 2);
    EXPECT_EQ(d.Params.WYModel, 0);
    EXPECT_EQ(d.Params.WXB3, 0);
}

// An empty record and one of two fields must both end in a full set of defaults. The globals are
// changed beforehand, and RegListA is cut to one entry, so leaving them alone would fail the test.
TEST(RegDetailsGlobals, InvalidOrMissingRecordGivesDefaults)
{
    for (const QString& record : { QString(), QStringLiteral("1") + Sep + QStringLiteral("2") + Sep }) {
        SCOPED_TRACE(record.toStdString());
        RegParams.WXB1 = 99;
        RegDetailSettings.RegText[3] = QStringLiteral("changed");
        RegDetailSettings.RegListA = QStringList { QStringLiteral("a") };
        ReadRegDetails(record, 200);
        TQELRegressionParams fresh;
        InitRegressionParams(fresh, 0);
        EXPECT_EQ(RegParams, fresh);
        EXPECT_EQ(RegDetailSettings.RegText[3], QStringLiteral("N = @"));
        EXPECT_EQ(RegDetailSettings.RegText[4], QStringLiteral("@% Confidence Region"));
        EXPECT_EQ(RegDetailSettings.RegListA, QStringList(5, QStringLiteral(" ")));
        EXPECT_EQ(RegDetailSettings.RegListB, QStringList(5, QStringLiteral(" ")));
        EXPECT_EQ(RegDetailSettings.RegInt[10], -1);
        EXPECT_EQ(RegDetailSettings.RegInt[9], 95);
        EXPECT_TRUE(RegDetailSettings.RegFlag[22]);
        EXPECT_TRUE(RegDetailSettings.RegFlag[12]);
        EXPECT_EQ(RegDetailSettings.RegLimitC[4], -1e200);
    }
}

// Reading must replace the lists, not append to them: two reads that append would leave ten lines.
// Both samples are made before the first read because SampleDetails resets the globals and would
// hide such growth.
TEST(RegDetailsGlobals, TwoDocumentsInTurnLeaveFiveLinesEach)
{
    qel::RegressionDetails a = SampleDetails();
    a.Settings.RegListA[1] = QStringLiteral("a");
    qel::RegressionDetails b = SampleDetails();
    b.Settings.RegListA[1] = QStringLiteral("b");
    ReadRegDetails(qel::MakeRegDetailsRecord(a), 200);
    ReadRegDetails(qel::MakeRegDetailsRecord(b), 200);
    ASSERT_EQ(RegDetailSettings.RegListA.size(), 5);
    EXPECT_EQ(RegDetailSettings.RegListA[1], QStringLiteral("b"));
    EXPECT_EQ(RegDetailSettings.RegListB.size(), 5);
}

// RegFlag[1] says whether the stored view is kept. When it is off, RegInt[9] falls back from the
// sample's 99 to 95, while texts and regression parameters are still taken from the record. When
// it is on, the axis values arrive too.
TEST(RegDetailsGlobals, AxesResetUnlessTheStoredViewIsKept)
{
    qel::RegressionDetails d = SampleDetails();
    d.Settings.RegFlag[1] = false;
    ReadRegDetails(qel::MakeRegDetailsRecord(d), 200);
    EXPECT_EQ(RegDetailSettings.RegInt[9], 95); // reset with the axes
    EXPECT_EQ(RegDetailSettings.RegText[1], QStringLiteral("Method A against method B"));
    EXPECT_DOUBLE_EQ(RegParams.WXB1, 0.0125);

    d.Settings.RegFlag[1] = true;
    ReadRegDetails(qel::MakeRegDetailsRecord(d), 200);
    EXPECT_TRUE(RegDetailSettings.RegFlag[1]);
    EXPECT_EQ(RegDetailSettings.RegInt[9], 99);
    EXPECT_EQ(qel::PlotAxisParams(2).Values[3], 5);

    // Before version 82 a stored view with weighting functions is not kept.
    ReadRegDetails(qel::MakeRegDetailsRecord(d), 81);
    EXPECT_FALSE(RegDetailSettings.RegFlag[1]);
    EXPECT_EQ(RegDetailSettings.RegInt[9], 95);
}

// A separator left inside a text would add a 154th field and make the record unreadable. The
// writer puts a space in its place, so the text changes slightly but the fields after it stay
// where they belong.
TEST(RegDetailsRecord, SeparatorInsideATextIsNotWritten)
{
    qel::RegressionDetails d = SampleDetails();
    d.Settings.RegText[5] = QStringLiteral("A") + Sep + QStringLiteral("B");
    const QString record = qel::MakeRegDetailsRecord(d);
    EXPECT_EQ(FieldCount(record), 153);
    qel::RegressionDetails back = DefaultDetails();
    ASSERT_TRUE(Parse(record, back));
    EXPECT_EQ(back.Settings.RegText[5], QStringLiteral("A B"));
}

namespace {

// A complete normalising function that passes the parser's checks, so the rows below can break one
// condition at a time.
TBlandAltman SampleBA()
{
    TBlandAltman b;
    InitBlandAltman(b);
    b.MModel = 3;
    b.MDelta = -1;
    b.MRepAdj = 2;
    b.MB1 = 0.25;
    b.MB2 = 1e-3;
    b.MB3 = 0;
    b.MJ = 1.75;
    // Gives 35 different values from -2.5 to 14.5, so a shifted or swapped entry shows up. Index 6
    // is exactly 0, and index 7 is 0.5, which differs from the default of -1.
    for (int i = 1; i <= 35; ++i)
        b.Covar[i] = i * 0.5 - 3;
    b.FTime = 45123.75;
    b.FileName = QStringLiteral("/data/glucose.KXD");
    b.VFDF = 57;
    b.VFT = 2.0025;
    return b;
}

TBADisplaySettings SampleDisplay()
{
    TBADisplaySettings d;
    d.BAInt[1] = 7;
    d.BAInt[2] = 1;
    d.BAInt[3] = 12;
    // Odd flags are off and even ones on, which differs from the defaults at 1, 6, 7 and 9.
    for (int i = 1; i <= 9; ++i)
        d.BAFlag[i] = i % 2 == 0;
    return d;
}

} // namespace

// The two samples set 7 model values, 35 covariances, 4 values for file and test, 3 integers and 9
// flags, which add up to the 58 fields.
TEST(BlandAltmanRecord, RoundTripOf58Fields)
{
    const QString record = qel::MakeBlandAltmanRecord(SampleBA(), SampleDisplay());
    EXPECT_EQ(FieldCount(record), 58);
    TBlandAltman b;
    TBADisplaySettings d;
    ASSERT_TRUE(qel::ParseBlandAltmanRecord(record, b, d));
    const TBlandAltman s = SampleBA();
    EXPECT_EQ(b.MModel, 3);
    EXPECT_EQ(b.MDelta, -1);
    EXPECT_EQ(b.Covar, s.Covar);
    EXPECT_EQ(b.FileName, s.FileName);
    EXPECT_DOUBLE_EQ(b.VFT, 2.0025);
    EXPECT_EQ(d, SampleDisplay());
}

// The file, its time, the degrees of freedom and t are required once a model is chosen; model 0 is
// accepted without a file. The edits are made to the structure and not to the text, so the writer
// must also write out values that the parser then refuses.
TEST(BlandAltmanRecord, ChecksOfANormalisingFunction)
{
    struct Row {
        const char* name;
        std::function<void(TBlandAltman&)> edit;
        bool valid;
    };
    const std::vector<Row> rows = {
        { "model 0 without file", [](TBlandAltman& b) { InitBlandAltman(b); }, true },
        { "model 3 complete", [](TBlandAltman&) {}, true },
        { "model 3 without file", [](TBlandAltman& b) { b.FileName.clear(); }, false },
        { "model 3 time 0", [](TBlandAltman& b) { b.FTime = 0; }, false },
        { "model 3 df 0", [](TBlandAltman& b) { b.VFDF = 0; }, false },
        { "model 3 t 1.9", [](TBlandAltman& b) { b.VFT = 1.9; }, false },
        { "model 3 t 13", [](TBlandAltman& b) { b.VFT = 13; }, true },
        { "model 11", [](TBlandAltman& b) { b.MModel = 11; }, false },
        { "delta 2", [](TBlandAltman& b) { b.MDelta = 2; }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TBlandAltman s = SampleBA();
        row.edit(s);
        TBlandAltman b;
        TBADisplaySettings d;
        EXPECT_EQ(
            qel::ParseBlandAltmanRecord(qel::MakeBlandAltmanRecord(s, SampleDisplay()), b, d), row.valid);
    }
}

TEST(BlandAltmanGlobals, OldVersionOrDamagedRecordGivesDefaults)
{
    const QString good = qel::MakeBlandAltmanRecord(SampleBA(), SampleDisplay());
    // Three ways to lose the record: a version one below the first accepted one, 140; a text
    // without its last two characters, which leaves fewer than 58 closed fields; and no text.
    for (auto [record, version] : { std::pair { good, 139 }, std::pair { good.left(good.size() - 2), 200 },
             std::pair { QString(), 200 } }) {
        SCOPED_TRACE(version);
        BlandAltmanState = SampleBA();
        BADisplaySettings = SampleDisplay();
        // Flags 2 and 4 are not part of the reset. They are set to opposite values here so that
        // the checks below can tell keeping them from writing a fixed default.
        BADisplaySettings.BAFlag[2] = true;
        BADisplaySettings.BAFlag[4] = false;
        ReadBlandAltmanDetails(record, version);
        EXPECT_EQ(BlandAltmanState.MModel, 0);
        EXPECT_TRUE(BlandAltmanState.FileName.isEmpty());
        EXPECT_EQ(BlandAltmanState.Covar[7], -1);
        for (int i : { 1, 7, 8, 9 })
            EXPECT_TRUE(BADisplaySettings.BAFlag[i]) << i;
        for (int i : { 3, 5, 6 })
            EXPECT_FALSE(BADisplaySettings.BAFlag[i]) << i;
        EXPECT_TRUE(BADisplaySettings.BAFlag[2]);
        EXPECT_FALSE(BADisplaySettings.BAFlag[4]);
        // This default follows the user's display settings, so it is compared with their current
        // value and not with a constant.
        EXPECT_EQ(BADisplaySettings.BAInt[1], qel::CurrentUserDisplayDefaults().DataStyle);
        EXPECT_EQ(BADisplaySettings.BAInt[3], 1);
        EXPECT_EQ(BADisplaySettings.BAInt[2], 0);
    }
    ReadBlandAltmanDetails(good, 140);
    EXPECT_EQ(BlandAltmanState.MModel, 3);
}

namespace {

// Decodes into a freshly initialised structure and an empty manual text, so that what is found
// afterwards came from this call. The result is 0 when nothing failed, 1 for the P part, 2 for the
// NP part and 3 for both.
int Decode(int iUnused1, const QString& sUnused1, TLoBLoD& l, QString& manual)
{
    InitLoBLoD(l);
    manual.clear();
    return qel::ReadBlankCoding(iUnused1, sUnused1, l, manual);
}

} // namespace

using qeltest::BlankData;
using qeltest::SampleBlanks;

// The code is the metric times 100, plus the number of blanks for metric 1, so five blanks give
// 105. With metric 1 a manual text is not kept. With metric 4 both parts are in use, and the test
// passes no manual text.
TEST(BlankCoding, EveryMetricRoundTrips)
{
    for (int metric = 0; metric <= 4; ++metric) {
        SCOPED_TRACE(metric);
        TLoBLoD l = SampleBlanks(metric);
        if (metric == 1) {
            l.NumBlanks = 5;
            l.BlankAdjustment = 1.25;
        }
        const QString manual = metric == 4 ? QString() : QStringLiteral("LoB 0.02");
        int i = 0;
        QString s;
        ASSERT_TRUE(qel::MakeBlankCoding(l, manual, i, s));
        EXPECT_EQ(i, metric * 100 + (metric == 1 ? 5 : 0));
        TLoBLoD back;
        QString backManual;
        EXPECT_EQ(Decode(i, s, back, backManual), 0);
        EXPECT_EQ(back, l);
        EXPECT_EQ(backManual, metric == 1 ? QString() : manual);
    }
}

// A refused write must leave both outputs as they were, so the caller's earlier values survive.
TEST(BlankCoding, NegativeMetricWritesNothing)
{
    TLoBLoD l;
    InitLoBLoD(l);
    l.LoBMetric = -1;
    int i = 7;
    QString s = QStringLiteral("kept");
    EXPECT_FALSE(qel::MakeBlankCoding(l, QString(), i, s));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(s, QStringLiteral("kept"));
}

TEST(BlankCoding, AnUnknownMetricReadsAsNoBlankData)
{
    const QChar rs(30);
    QString goodP;
    int i = 0;
    qel::MakeBlankCoding(SampleBlanks(2), QString(), i, goodP);
    // The hundreds give the metrics 5, 7, 9 and -2, which lie outside 0 to 4. Neither the blank
    // data nor the manual text is taken over, although the P part in the text is well formed.
    for (int code : { 500, 700, 999, -200 }) {
        SCOPED_TRACE(code);
        TLoBLoD l;
        QString manual;
        EXPECT_EQ(Decode(code, goodP + rs + QStringLiteral("manual"), l, manual), 0);
        EXPECT_EQ(l.LoBMetric, 0);
        EXPECT_FALSE(l.ReadP);
        EXPECT_TRUE(l.BlankPData.isEmpty());
        EXPECT_TRUE(manual.isEmpty());
        // A parametric import then makes it 2, and the import is what the file keeps.
        TLoBLoD imported = SampleBlanks(2);
        imported.LoBMetric = l.LoBMetric == 0 ? 2 : l.LoBMetric;
        int i1 = 0;
        QString s1;
        ASSERT_TRUE(qel::MakeBlankCoding(imported, manual, i1, s1));
        TLoBLoD back;
        QString backManual;
        EXPECT_EQ(Decode(i1, s1, back, backManual), 0);
        EXPECT_EQ(back, imported);
    }
}

// Code 105 splits into metric 1 and 5 blanks. The text then holds the blank adjustment, and a
// decimal comma is understood.
TEST(BlankCoding, BlanksInsideTheData)
{
    TLoBLoD l;
    QString manual;
    EXPECT_EQ(Decode(105, QStringLiteral("2,5"), l, manual), 0);
    EXPECT_EQ(l.LoBMetric, 1);
    EXPECT_EQ(l.NumBlanks, 5);
    EXPECT_DOUBLE_EQ(l.BlankAdjustment, 2.5);
}

// Unlike a failed P or NP part, which is dropped and reported by a number, an adjustment that does
// not convert raises an exception.
TEST(BlankCoding, UnreadableBlankAdjustmentRefusesTheFile)
{
    TLoBLoD l;
    QString manual;
    EXPECT_THROW(Decode(103, QStringLiteral("two"), l, manual), qel::EBlankAdjustmentError);
}

// A part that fails is dropped on its own, and the metric falls back to what is left: 2 for P
// alone, 3 for NP alone, 0 for neither. The good parts are cut off before the part separator so
// that the rows can combine them freely.
TEST(BlankCoding, FailedPartsAreDropped)
{
    const QChar rs(30);
    int i = 0;
    QString goodP;
    {
        TLoBLoD l = SampleBlanks(2);
        qel::MakeBlankCoding(l, QString(), i, goodP);
        goodP = goodP.left(goodP.indexOf(rs));
    }
    QString goodNP;
    {
        TLoBLoD l = SampleBlanks(3);
        qel::MakeBlankCoding(l, QString(), i, goodNP);
        goodNP = goodNP.left(goodNP.indexOf(rs));
    }
    QString shortP = goodP;
    // Two sets of a name and ten values make 22 fields; the replacement has one field less.
    shortP.replace(BlankData(2, 10), BlankData(2, 10, 1));
    QString typeSNP = goodNP;
    typeSNP.replace(Sep + QStringLiteral("D") + Sep, Sep + QStringLiteral("S") + Sep);
    QString badNumberP = goodP;
    badNumberP.replace(QStringLiteral("0.0123"), QStringLiteral("x.0123"));
    // Nonparametric parts whose replicate count is 0 or -1, with as many fields as that count asks.
    const auto npWithReplicates = [&](int reps) {
        TLoBLoD l = SampleBlanks(3);
        l.NumNPRep = reps;
        // The data matches the count that is asked for, so counting fields cannot refuse these
        // parts. The replicate number itself has to be checked.
        l.BlankNPData = reps == 0 ? QStringLiteral("Set 1") : QString();
        QString s;
        qel::MakeBlankCoding(l, QString(), i, s);
        return s.left(s.indexOf(rs));
    };

    struct Row {
        const char* name;
        int code;
        QString text;
        int error;
        int metricAfter;
        bool pKept;
        bool npKept;
    };
    const std::vector<Row> rows = {
        { "P of 2 x 10 with 22 fields", 200, goodP + rs + "manual", 0, 2, true, false },
        { "P of 2 x 10 with 21 fields", 200, shortP + rs + "manual", 1, 0, false, false },
        { "P with a number that does not convert", 200, badNumberP + rs, 1, 0, false, false },
        { "empty P part", 200, QString(rs) + "manual", 1, 0, false, false },
        { "NP of type S", 300, typeSNP + rs, 2, 0, false, false },
        { "both, NP of type S", 400, goodP + rs + typeSNP, 2, 2, true, false },
        { "both, short P", 400, shortP + rs + goodNP, 1, 3, false, true },
        { "both failing", 400, shortP + rs + typeSNP, 3, 0, false, false },
        { "NP without replicates", 300, npWithReplicates(0) + rs, 2, 0, false, false },
        { "NP of -1 replicates", 300, npWithReplicates(-1) + rs, 2, 0, false, false },
        { "both, NP without replicates", 400, goodP + rs + npWithReplicates(0), 2, 2, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TLoBLoD l;
        QString manual;
        EXPECT_EQ(Decode(row.code, row.text, l, manual), row.error);
        EXPECT_EQ(l.LoBMetric, row.metricAfter);
        EXPECT_EQ(l.ReadP, row.pKept);
        EXPECT_EQ(l.ReadNP, row.npKept);
        EXPECT_EQ(!l.BlankPData.isEmpty(), row.pKept);
        EXPECT_EQ(!l.BlankNPData.isEmpty(), row.npKept);
        // With codes 200 and 300 the text after the separator is the manual text, and it is kept
        // even when the part before it failed. With 400 the NP part stands there instead.
        if (row.code != 400) {
            EXPECT_EQ(manual, row.text.mid(row.text.indexOf(rs) + 1));
        }
    }
}

// The span is Values[3] times Values[4] times a power of ten, so a zero or negative factor leaves
// an axis without intervals. The sample's 5 x 2 x 10 spans 100, and a factor of 1 is still enough.
TEST(RegDetailsRecord, CheckedAxisGroupWithoutIntervalsIsRefused)
{
    // The sample checks axis group 1 of entry 2 (manual X of the regression plot).
    for (const auto& [field, value, ok] : { std::tuple { 3, 0, false }, std::tuple { 4, 0, false },
             std::tuple { 3, -2, false }, std::tuple { 3, 1, true }, std::tuple { 4, 1, true } }) {
        qel::RegressionDetails d = SampleDetails();
        d.Axis2.Values[field] = value;
        qel::RegressionDetails back = DefaultDetails();
        EXPECT_EQ(Parse(qel::MakeRegDetailsRecord(d), back), ok) << "g" << field << " = " << value;
    }
    // An unchecked group is not tested.
    qel::RegressionDetails d = SampleDetails();
    d.Settings.RegFlag[2] = false;
    d.Axis2.Values[3] = 0;
    qel::RegressionDetails back = DefaultDetails();
    EXPECT_TRUE(Parse(qel::MakeRegDetailsRecord(d), back));
}

// The nonparametric part comes after the part separator of a both-parts record; a separator
// inside it could not be written back where it was read, so such a part is not read.
TEST(BlankCoding, ASeparatorInsideTheLastPartIsRefusedAndWhatIsReadWritesBack)
{
    const QChar rs(30);
    TLoBLoD both = SampleBlanks(4);
    int i = 0;
    QString s;
    ASSERT_TRUE(qel::MakeBlankCoding(both, QString(), i, s));
    // The last match is taken to land in the NP part, and the next check confirms that it lies
    // behind the separator. Damage in the P part would test something else.
    const qsizetype at = s.lastIndexOf(QStringLiteral("Blank 1"));
    ASSERT_GT(at, s.indexOf(rs));
    QString damaged = s;
    // Five characters on, the mark falls between Blank and 1, inside a name, so the part would be
    // cut short there.
    damaged.insert(at + 5, rs);

    TLoBLoD read;
    QString manual;
    EXPECT_EQ(Decode(i, damaged, read, manual), 2);
    EXPECT_TRUE(read.ReadP);
    EXPECT_FALSE(read.ReadNP);
    EXPECT_TRUE(read.BlankNPData.isEmpty());

    // What was read writes a record that reads back the same.
    int i2 = 0;
    QString s2;
    // Only the P part is left, so this writes a record without an NP part. Reading it again must
    // give the same data and manual text, so that repeated loading and saving does not change
    // them.
    ASSERT_TRUE(qel::MakeBlankCoding(read, manual, i2, s2));
    TLoBLoD again;
    QString manualAgain;
    Decode(i2, s2, again, manualAgain);
    EXPECT_EQ(again, read);
    EXPECT_EQ(manualAgain, manual);
}
