/*
 * Checks how a data protocol is written to one line of text, validated, read back and turned into
 * display segments. The text holds 81 fields divided by U+007F, counted from 1 in the tests, and
 * field 41 is itself a list divided by tildes. Tests start from the default protocol or a changed
 * copy of it and pass it through DataProtocolToStr, IsValidDataProtocolStr, ParseDataProtocol or
 * MakeProtocolSegments. The decimal separator is state shared by the writer and the segments, so
 * the exact text of a real depends on the ScopedDecimalSeparator in force.
 */
#include "settings/ProtocolText.h"

#include "platform/FormatSettings.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Divides the fields. A value containing it would shift every later field by one place, so no test
// puts it inside a field.
const QChar Sep(u'\x7f');
// The default locations are this folder followed by a name, for example /opt/qel/VFParams and
// /opt/qel/Graphs.
const QString Folder = QStringLiteral("/opt/qel/");

QString Join(const QStringList& values)
{
    return values.join(Sep);
}

// The result has no data type, so its text fails the validator until a test sets one, but segments
// can be made from it as it is.
TAutoDataProtocol DefaultProtocol()
{
    TAutoDataProtocol p;
    SetDataProtocolDefaults(Folder, p);
    return p;
}

// The default protocol with a data type, so that its text is valid.
QStringList ValidFields()
{
    TAutoDataProtocol p = DefaultProtocol();
    p.DataType = QStringLiteral("Glucose");
    return DataProtocolToStr(p).split(Sep);
}

// Replaces one field of a valid text, so that a refusal by the validator is due to that field
// alone. The number counts from 1 while the list counts from 0: field 41 is fields[40]. A number
// outside 1 to 81 would index outside the list.
QString WithField(int number, const QString& value)
{
    QStringList fields = ValidFields();
    fields[number - 1] = value;
    return Join(fields);
}

// A protocol whose stored fields all differ from the defaults.
TAutoDataProtocol ChangedProtocol()
{
    TAutoDataProtocol p = DefaultProtocol();
    // A value and its scale form a power of ten: 12 with scale -3 means 0.012, and a tick step of
    // 25 with scale -4 means 0.0025. The numbers must also pass the validator, because the
    // round-trip test asserts that the text is valid.
    p.XMinValue = 12;
    p.XMinScale = -3;
    p.XNumTicks = 7;
    p.XTickIncr = 25;
    p.XTickScale = -4;
    p.XMinorTicks = 5;
    p.XNumDigits = 3;
    p.XDecPlaces = 4;
    p.YNumTicks = 5;
    p.YTickIncr = 2;
    p.YTickScale = 1;
    p.YMinorTicks = 4;
    p.YNumDigits = 3;
    p.YDecPlaces = 1;
    p.CVDataSize = 7;
    p.RefSize = 22;
    p.ReplAdj = 3;
    p.SDDataSize = 9;
    p.VarDataSize = 11;
    p.IUnused1 = -7;
    p.IUnused2 = 123456;
    p.IUnused3 = 1;
    p.DataType = QStringLiteral("Thyroid stimulating hormone");
    p.FileType = QStringLiteral("S");
    p.KXSOrder = QStringLiteral("SMN");
    p.Orientation = QStringLiteral("A");
    p.Separator = QStringLiteral("\t");
    p.Delimiter = QStringLiteral("'");
    p.OutputSpecs = QStringLiteral("VEBMP");
    p.GraphSpecs = QStringLiteral("SV");
    p.VLocation = QStringLiteral("/data/v");
    p.XLocation = QStringLiteral("/data/x");
    p.BTemplate = QStringLiteral("Bitmaps");
    p.BLocation = QStringLiteral("/data/b");
    p.MTemplate = QStringLiteral("Metafiles");
    p.MLocation = QStringLiteral("/data/m");
    p.PTemplate = QStringLiteral("Printing");
    p.XLabel = QStringLiteral("Concentration (mmol/L)");
    p.XScale = QStringLiteral("Log");
    p.SUnused2 = QStringLiteral("two");
    p.SUnused6 = QStringLiteral("six");
    // These estimation members, down to PowerIndex, have no fields of their own: they travel as
    // the ten parts of field 41. SUnused1 is left at its default here, because DataProtocolToStr
    // rebuilds it from them.
    p.EstimateFlexible = false;
    p.EstimateE4 = false;
    p.UMaxDiv = 40;
    p.UMinMult = 25;
    p.MinVarMult = 30;
    p.E4Reduction = 80;
    p.EstimateE3 = false;
    p.E3Reduction = 50;
    p.FunctionIndex = 5;
    p.PowerIndex = -25000;
    p.SetNames = true;
    p.DeleteInput = true;
    p.XData = false;
    p.XDesc = false;
    p.PlotTitle = false;
    p.PlotLabel = false;
    p.XMinor = true;
    p.YMinor = true;
    p.CVData = true;
    p.CVCI = false;
    p.CVUserX = true;
    p.PlotRef = true;
    p.PlotMarks = true;
    p.PlotRange = true;
    p.SDData = false;
    p.SDCI = true;
    p.VarData = false;
    p.VarCI = true;
    p.LogVar = true;
    p.BUnused2 = true;
    p.BUnused3 = true;
    p.CVLabelX = 0.125;
    p.CVLabelY = 1;
    p.RefLine = 12.5;
    p.Ref1 = 0.001;
    // The largest value the validator takes for this field. It needs eight significant digits;
    // written with six it would become 1e+07 and fail the round trip.
    p.Ref2 = 9999999.1;
    p.Range1 = 2.75;
    p.Range2 = 1234567.25;
    p.SDLabelX = 0.2;
    p.SDLabelY = 0.7;
    p.VarLabelX = 0.15;
    p.VarLabelY = 0.95;
    p.DUnused1 = -1.5;
    p.DUnused2 = 1e-7;
    p.DUnused3 = 3e20;
    return p;
}

// Clears what the protocol text does not carry: the name fields and the computed CV ranges.
TAutoDataProtocol StoredPart(TAutoDataProtocol p)
{
    p.FileLabel.clear();
    p.GTitle.clear();
    p.Header.clear();
    p.SaveName.clear();
    // The reader computes these from the axis fields, while a protocol changed member by member
    // keeps the ranges of its defaults. CVYmax, for example, is still 20 in the changed protocol,
    // although its Y axis of 5 ticks of 2 x 10 ends at 100.
    p.LinCVXmin = p.LinCVXmax = p.LogCVXmin = p.LogCVXmax = p.CVYmax = 0;
    return p;
}

} // namespace

TEST(ProtocolText, DefaultProtocolSegmentsWithPoint)
{
    qel::ScopedDecimalSeparator point(u'.');
    TAutoDataProtocol p = DefaultProtocol();
    EXPECT_EQ(p.SUnused1, "1~1~10~10~100~25~1~10~3~10000");
    // The old line must be gone afterwards: the list is replaced, not extended.
    QStringList lines { "stale" };
    MakeProtocolSegments(p, lines);
    // Some numbers are scaled for display: MinVarMult 100 appears as 1, and so does the power
    // 10000. In the CV line, 20^5 is the end of the Y axis and its step, 4 ticks of 5. Only
    // /opt/qel/Data is shown as a location, because the output is V alone.
    const QStringList expected {
        "IN||L||||||N|",
        "EST|F|Y^10^10^1^25|Y^10|3^1|",
        "OUT|V|C|/opt/qel/Data|||||",
        "GRA||Def|Y|Y|N|N|N|",
        "CV|0.5^0.8|N|Y|N|20^5|1|N|N|N|",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ProtocolText, WithTheCommaOnlyTheRealsChange)
{
    qel::ScopedDecimalSeparator comma(u',');
    TAutoDataProtocol p = DefaultProtocol();
    // The default of 100 would be shown as 1, without any separator. 50 is shown as 50 / 100 = 0,5
    // and so brings the comma into the EST line.
    p.MinVarMult = 50;
    QStringList lines;
    MakeProtocolSegments(p, lines);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "IN||L||||||N|");
    EXPECT_EQ(lines[1], "EST|F|Y^10^10^0,5^25|Y^10|3^1|");
    EXPECT_EQ(lines[3], "GRA||Def|Y|Y|N|N|N|");
    EXPECT_EQ(lines[4], "CV|0,5^0,8|N|Y|N|20^5|1|N|N|N|");
}

TEST(ProtocolText, DefaultValues)
{
    const TAutoDataProtocol p = DefaultProtocol();
    EXPECT_EQ(p.Version, 60);
    EXPECT_EQ(p.YNumTicks, 4);
    EXPECT_EQ(p.RefSize, 30);
    EXPECT_EQ(p.Delimiter, "\"");
    EXPECT_EQ(p.XLocation, "/opt/qel/VFParams");
    EXPECT_EQ(p.BLocation, "/opt/qel/Graphs");
    EXPECT_EQ(p.MTemplate, "Program default");
    // The Y range is already computed when the defaults are set, without a parse.
    EXPECT_DOUBLE_EQ(p.CVYmax, 20);
    EXPECT_DOUBLE_EQ(p.SDLabelX, 0.3);
    EXPECT_TRUE(p.XDesc && p.CVCI && p.SDData && p.VarData);
    EXPECT_FALSE(p.CVData || p.SDCI || p.VarCI || p.LogVar || p.DeleteInput);
}

TEST(ProtocolText, DefaultTextIsValidOnceItHasADataType)
{
    TAutoDataProtocol p = DefaultProtocol();
    const QString withoutType = DataProtocolToStr(p);
    EXPECT_EQ(withoutType.split(Sep).size(), 81);
    // The empty data type in field 24 is the sole reason for the refusal: the same protocol with a
    // type passes below.
    EXPECT_FALSE(IsValidDataProtocolStr(withoutType));
    EXPECT_TRUE(IsValidDataProtocolStr(Join(ValidFields())));
}

TEST(ProtocolText, AControlCharacterInATextFieldMakesTheTextInvalid)
{
    // Field 38 holds a template name; a hand-edited file may put any character there.
    const QString nul = QStringLiteral("Pro") + QChar(0) + QStringLiteral("gram default");
    // U+009F is a control character above ASCII, so a check for codes below 32 would miss it. Both
    // names have 16 characters, within the 25 allowed in field 38, so their length is not what
    // makes them fail.
    const QString c1 = QStringLiteral("Progr") + QChar(0x9F) + QStringLiteral("am default");
    for (const QString& name : { nul, c1 }) {
        QStringList fields = ValidFields();
        fields[37] = name;
        EXPECT_FALSE(IsValidDataProtocolStr(Join(fields)));
    }
}

TEST(ProtocolText, TextReadsBackToTheSameFields)
{
    for (QChar separator : { QChar(u'.'), QChar(u',') }) {
        SCOPED_TRACE(QString(separator).toStdString());
        qel::ScopedDecimalSeparator scoped(separator);
        TAutoDataProtocol p = ChangedProtocol();
        // Must come before SUnused1 is compared. Writing also updates the protocol passed in: it
        // refreshes SUnused1 from the estimation members, so that UMaxDiv 40 becomes the third
        // part and PowerIndex -25000 the last.
        const QString text = DataProtocolToStr(p);
        EXPECT_EQ(p.SUnused1, "0~0~40~25~30~80~0~50~5~-25000");
        ASSERT_TRUE(IsValidDataProtocolStr(text));
        // Starting from the defaults, a field that the reader skipped would keep its default value
        // and show up in the comparison.
        TAutoDataProtocol read = DefaultProtocol();
        ParseDataProtocol(text, read);
        EXPECT_EQ(StoredPart(read), StoredPart(p));
    }
}

TEST(ProtocolText, RealsWrittenWithACommaReadWithThePoint)
{
    TAutoDataProtocol p = ChangedProtocol();
    QString text;
    {
        // The comma applies inside this block only. The check and the parse below run with the
        // point, as when a file is moved to a computer with other regional settings.
        qel::ScopedDecimalSeparator comma(u',');
        text = DataProtocolToStr(p);
    }
    // Index 69 is field 70, the reference line.
    EXPECT_EQ(text.split(Sep)[69], "12,5");
    qel::ScopedDecimalSeparator point(u'.');
    ASSERT_TRUE(IsValidDataProtocolStr(text));
    TAutoDataProtocol read;
    ParseDataProtocol(text, read);
    EXPECT_DOUBLE_EQ(read.RefLine, 12.5);
    EXPECT_DOUBLE_EQ(read.Range2, 1234567.25);
    EXPECT_DOUBLE_EQ(read.CVLabelX, 0.125);
    EXPECT_DOUBLE_EQ(read.DUnused2, 1e-7);
}

TEST(ProtocolText, ValidatorRulesOfTextFields)
{
    struct Row {
        int field;
        const char* value;
        bool valid;
    };
    // Letter codes are case sensitive and may not repeat: MSN passes as an order of three letters
    // but NNS fails, and VEBMP passes but VEBMPV fails. The version must match as text, since 060
    // fails although its value is 60. Field 30 needs at least one letter, while field 31 may be
    // empty.
    const Row rows[] = {
        { 1, "61", false },
        { 1, "060", false },
        { 24, "", false },
        { 24, "x", true },
        { 25, "D", true },
        { 25, "S", true },
        { 25, "T", false },
        { 25, "l", false },
        { 26, "NNS", false },
        { 26, "MSN", true },
        { 26, "NMSX", false },
        { 27, "A", true },
        { 27, "X", false },
        { 28, "5", false },
        { 28, ".", false },
        { 28, "|", false },
        { 28, ";;", false },
        { 28, "", false },
        { 28, "\t", true },
        { 28, "'", false },
        { 28, "^", false },
        { 28, "+", false },
        { 28, "-", false },
        { 28, "\"", false },
        { 29, ",", false },
        { 29, "\t", false },
        { 29, "", true },
        { 29, "'", true },
        { 29, " ", false },
        { 29, ";", false },
        { 29, "\"\"", false },
        { 30, "", false },
        { 30, "VX", false },
        { 30, "VEBMP", true },
        { 30, "VEBMPV", false },
        { 31, "", true },
        { 31, "CSVC", false },
        { 31, "CSV", true },
        { 31, "X", false },
        { 40, "lin", false },
        { 40, "Log", true },
        { 40, "Lin", true },
        { 42, "anything", true },
        { 46, "\t", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.field) + " [" + row.value + "]");
        EXPECT_EQ(IsValidDataProtocolStr(WithField(row.field, QString::fromLatin1(row.value))), row.valid);
    }
    // a delimiter equal to the separator
    QStringList fields = ValidFields();
    // The second check changes the delimiter alone, which shows that a slash is accepted as
    // separator and that the first refusal came from the delimiter.
    fields[27] = "/";
    fields[28] = "/";
    EXPECT_FALSE(IsValidDataProtocolStr(Join(fields)));
    fields[28] = "'";
    EXPECT_TRUE(IsValidDataProtocolStr(Join(fields)));
}

TEST(ProtocolText, OnlyTheTenDigitsAreRefusedAsSeparator)
{
    // The protocol page takes any character above U+00FF as separator; a digit of another script
    // is not one of the ten the rule refuses, so the protocol stays valid.
    const struct {
        const char* name;
        QString separator;
        bool valid;
    } rows[] = {
        { "digit 3", QStringLiteral("3"), false },
        { "Arabic-Indic digit three", QStringLiteral("\u0663"), true },
        { "fullwidth digit three", QStringLiteral("\uFF13"), true },
        { "superscript two", QStringLiteral("\u00B2"), true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // QChar::isDigit is true for the Arabic-Indic and the fullwidth three, so a validator that
        // relied on it would refuse those two rows.
        EXPECT_EQ(IsValidDataProtocolStr(WithField(28, row.separator)), row.valid);
    }
}

TEST(ProtocolText, ValidatorLengthsOfTexts)
{
    struct Row {
        int field;
        int longest;
    };
    // Each length is tried at its limit and one above it. The locations in fields 32, 33, 35 and
    // 37 accept a plain run of letters, so the validator does not ask for the form of a path.
    for (const Row row : { Row { 24, 40 }, Row { 32, 255 }, Row { 33, 255 }, Row { 34, 25 }, Row { 35, 255 },
             Row { 36, 25 }, Row { 37, 255 }, Row { 38, 25 }, Row { 39, 40 } }) {
        SCOPED_TRACE(row.field);
        EXPECT_TRUE(IsValidDataProtocolStr(WithField(row.field, QString(row.longest, u'a'))));
        EXPECT_FALSE(IsValidDataProtocolStr(WithField(row.field, QString(row.longest + 1, u'a'))));
    }
}

TEST(ProtocolText, ValidatorRangesOfNumbers)
{
    struct Row {
        int field;
        double lo;
        double hi;
        double step; // the distance outside the range that must fail
    };
    // Integer fields use a step of 1, because a step of 0.01 would make them fail for not being
    // integers and leave their bounds untested.
    const Row rows[] = {
        { 2, 0, 1000, 1 },
        { 3, -14, 7, 1 },
        { 4, 0, 22, 1 },
        { 5, 0, 1000, 1 },
        { 6, -14, 6, 1 },
        { 7, 0, 16, 1 },
        { 8, 0, 15, 1 },
        { 9, 0, 15, 1 },
        { 10, 0, 6, 1 },
        { 11, 0, 1000, 1 },
        { 12, -2, 3, 1 },
        { 13, 0, 10, 1 },
        { 14, 0, 5, 1 },
        { 15, 0, 2, 1 },
        { 16, 0, 12, 1 },
        { 17, 16, 40, 1 },
        { 18, 1, 3, 1 },
        { 19, 0, 12, 1 },
        { 20, 0, 12, 1 },
        { 68, 0, 1, 0.01 },
        { 69, 0, 1, 0.01 },
        { 70, 0, 9999999.1, 0.01 },
        { 71, 0, 9999999.1, 0.01 },
        { 72, 0, 9999999.1, 0.01 },
        { 73, 0, 9999999.1, 0.01 },
        { 74, 0, 9999999.1, 0.01 },
        { 75, 0, 1, 0.01 },
        { 76, 0, 1, 0.01 },
        { 77, 0, 1, 0.01 },
        { 78, 0, 1, 0.01 },
    };
    qel::ScopedDecimalSeparator point(u'.');
    // Ten significant digits are needed for the values around the upper bound: 9999999.11 must not
    // be rounded back to 9999999.1, nor be written as 1e+07.
    const auto text = [](double v) { return QString::number(v, 'g', 10); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_TRUE(IsValidDataProtocolStr(WithField(row.field, text(row.lo))));
        EXPECT_TRUE(IsValidDataProtocolStr(WithField(row.field, text(row.hi))));
        EXPECT_FALSE(IsValidDataProtocolStr(WithField(row.field, text(row.lo - row.step))));
        EXPECT_FALSE(IsValidDataProtocolStr(WithField(row.field, text(row.hi + row.step))));
        EXPECT_FALSE(IsValidDataProtocolStr(WithField(row.field, "x")));
    }
    // integers without a rule must still be integers; fields 79-81 are not examined
    EXPECT_TRUE(IsValidDataProtocolStr(WithField(21, "-99999")));
    EXPECT_FALSE(IsValidDataProtocolStr(WithField(22, "1.5")));
    EXPECT_TRUE(IsValidDataProtocolStr(WithField(79, "x")));
    // flags 47-65 must be 0 or 1, 66 and 67 are not examined
    for (int field = 47; field <= 65; ++field) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(IsValidDataProtocolStr(WithField(field, "2")));
    }
    EXPECT_TRUE(IsValidDataProtocolStr(WithField(66, "2")));
    // a real with the comma is accepted where the separator is the point
    EXPECT_TRUE(IsValidDataProtocolStr(WithField(68, "0,5")));
}

TEST(ProtocolText, ValidatorCountsFields)
{
    QStringList fields = ValidFields();
    // The last three fields are not examined, so removing or adding one at the end changes nothing
    // but the count: 80 and 82 fields both fail.
    fields.removeLast();
    EXPECT_FALSE(IsValidDataProtocolStr(Join(fields)));
    fields = ValidFields();
    fields.append("0");
    EXPECT_FALSE(IsValidDataProtocolStr(Join(fields)));
    // A separator after the last field does not open an 82nd one, so a text that ends with it
    // still counts 81 fields.
    EXPECT_TRUE(IsValidDataProtocolStr(Join(ValidFields()) + Sep));
    EXPECT_FALSE(IsValidDataProtocolStr(QString()));
}

TEST(ProtocolText, EstimationSubList)
{
    struct Row {
        const char* subList;
        bool valid;
    };
    // The ten parts are, in order, EstimateFlexible, EstimateE4, UMaxDiv, UMinMult, MinVarMult,
    // E4Reduction, EstimateE3, E3Reduction, FunctionIndex and PowerIndex. The power may be
    // negative, as -5000 shows, but 2000 is too small and 100001 too large.
    const Row rows[] = {
        { "1~1~10~10~100~25~1~10~3~10000", true },
        { "0~0~2~5~10~0~0~0~1~2500", true },
        { "1~1~50~100~100~80~1~50~5~100000", true },
        { "1~1~10~10~100~25~1~10~3~-5000", true },
        { "1~1~10~7~100~25~1~10~3~10000", false }, // factor B 7
        { "1~1~10~10~100~25~1~10~3", false }, // 9 sub-fields
        { "1~1~10~10~100~25~1~10~3~10000~1", false }, // 11 sub-fields
        { "1~1~10~10~100~25~1~10~3~2000", false },
        { "1~1~10~10~100~25~1~10~3~100001", false },
        { "1~1~6~10~100~25~1~10~3~10000", false }, // factor A 6
        { "1~1~10~10~9~25~1~10~3~10000", false }, // factor C 0.09
        { "1~1~10~10~101~25~1~10~3~10000", false },
        { "1~1~10~10~100~35~1~10~3~10000", false }, // E4 reduction 35
        { "1~1~10~10~100~25~1~60~3~10000", false }, // E3 reduction 60
        { "1~1~10~10~100~25~1~10~0~10000", false },
        { "1~1~10~10~100~25~1~10~6~10000", false },
        { "2~1~10~10~100~25~1~10~3~10000", false },
        { "1~1~10~10~100~25~x~10~3~10000", false },
        { "1~1~ten~10~100~25~1~10~3~10000", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.subList);
        EXPECT_EQ(IsValidProtocolEstOptions(QString::fromLatin1(row.subList)), row.valid);
        // The list must get the same verdict inside a whole text as it gets by itself.
        EXPECT_EQ(IsValidDataProtocolStr(WithField(41, QString::fromLatin1(row.subList))), row.valid);
    }
}

TEST(ProtocolText, EmptyEstimationFieldReadsAsTheDefaultOptions)
{
    const QString text = WithField(41, QString());
    // An empty field 41 is valid in a whole text, although a list that is present needs exactly
    // ten parts.
    ASSERT_TRUE(IsValidDataProtocolStr(text));
    // The estimation members start away from their defaults, so the values checked below can only
    // have been set by the parse.
    TAutoDataProtocol p = ChangedProtocol();
    ParseDataProtocol(text, p);
    EXPECT_TRUE(p.EstimateFlexible && p.EstimateE4 && p.EstimateE3);
    EXPECT_EQ(p.UMaxDiv, 10);
    EXPECT_EQ(p.UMinMult, 10);
    EXPECT_EQ(p.MinVarMult, 100);
    EXPECT_EQ(p.E4Reduction, 25);
    EXPECT_EQ(p.E3Reduction, 10);
    EXPECT_EQ(p.FunctionIndex, 3);
    EXPECT_EQ(p.PowerIndex, 10000);
}

TEST(ProtocolText, EstimationOptionsStopAtANonInteger)
{
    TAutoDataProtocol p = DefaultProtocol();
    // The parts are taken from left to right and stored at once. The x in fourth place ends the
    // reading, so the 30 after it does not reach MinVarMult, which keeps its 100.
    p.SUnused1 = "0~0~40~x~30";
    ParseProtocolEstOptions(p);
    EXPECT_FALSE(p.EstimateFlexible);
    EXPECT_FALSE(p.EstimateE4);
    EXPECT_EQ(p.UMaxDiv, 40);
    EXPECT_EQ(p.UMinMult, 10); // not taken
    EXPECT_EQ(p.MinVarMult, 100);
}

TEST(ProtocolText, ParseOfAnotherVersionChangesOnlyTheVersion)
{
    const TAutoDataProtocol before = ChangedProtocol();
    TAutoDataProtocol p = before;
    // The version is stored before it is compared, and a mismatch ends the parse there. The other
    // 80 fields of the text hold default values that differ from p, so taking them would break the
    // comparison.
    ParseDataProtocol(WithField(1, "61"), p);
    TAutoDataProtocol expected = before;
    expected.Version = 61;
    EXPECT_EQ(p, expected);
}

TEST(ProtocolText, ParseKeepsFieldsBeforeAFailure)
{
    const TAutoDataProtocol before = ChangedProtocol();
    TAutoDataProtocol p = before;
    // Fields go straight into p in their order, with no rollback. The text is built from defaults,
    // so a field that was taken shows its default value and one that was not keeps the changed
    // value.
    ParseDataProtocol(WithField(16, "big"), p);
    const TAutoDataProtocol defaults = DefaultProtocol();
    EXPECT_EQ(p.VarDataSize, before.VarDataSize);
    EXPECT_EQ(p.YDecPlaces, defaults.YDecPlaces); // field 15 was taken
    EXPECT_EQ(p.CVDataSize, before.CVDataSize); // field 16 was not
    EXPECT_EQ(p.DataType, before.DataType);

    // fewer fields than needed
    p = before;
    // With the first 30 fields only, field 30 is stored and field 31 is not. The parse ends before
    // the CV ranges are computed, so they stay as they were.
    ParseDataProtocol(Join(ValidFields().mid(0, 30)), p);
    EXPECT_EQ(p.DataType, "Glucose");
    EXPECT_EQ(p.OutputSpecs, "V"); // field 30
    EXPECT_EQ(p.GraphSpecs, before.GraphSpecs); // field 31
    EXPECT_DOUBLE_EQ(p.LinCVXmin, before.LinCVXmin);
}

TEST(ProtocolText, CVRangesAreComputedOnReading)
{
    TAutoDataProtocol p = DefaultProtocol();
    p.DataType = "Glucose";
    p.CVUserX = true;
    p.XScale = "Lin";
    // On a linear axis the start is 1 x 10^1 = 10, and 8 ticks of 5 x 10^0 lead to 10 + 40 = 50.
    p.XMinValue = 1;
    p.XMinScale = 1;
    p.XNumTicks = 8;
    p.XTickIncr = 5;
    p.XTickScale = 0;
    TAutoDataProtocol read;
    ParseDataProtocol(DataProtocolToStr(p), read);
    EXPECT_DOUBLE_EQ(read.LinCVXmin, 10);
    EXPECT_DOUBLE_EQ(read.LinCVXmax, 50);
    EXPECT_DOUBLE_EQ(read.LogCVXmin, 0);
    EXPECT_DOUBLE_EQ(read.CVYmax, 20);
    QStringList lines;
    MakeProtocolSegments(read, lines);
    EXPECT_NE(lines[4].indexOf("|Y^10^50^5|"), -1) << lines[4].toStdString();

    // On a logarithmic axis each tick is a decade: the start is 1 x 10^-1 = 0.1, and 3 ticks lead
    // to 0.1 x 10^3 = 100. The tick increment plays no part. The Y axis ends at 5 x 2 x 10^-1 = 1
    // with a step of 0.2.
    p.XScale = "Log";
    p.XMinScale = -1;
    p.XNumTicks = 3;
    p.YNumTicks = 5;
    p.YTickIncr = 2;
    p.YTickScale = -1;
    // Reads into the protocol that still holds the linear range 10 to 50, so the parse has to
    // reset the range of the scale not in use to 0.
    ParseDataProtocol(DataProtocolToStr(p), read);
    EXPECT_DOUBLE_EQ(read.LinCVXmin, 0);
    EXPECT_DOUBLE_EQ(read.LogCVXmin, 0.1);
    EXPECT_DOUBLE_EQ(read.LogCVXmax, 100);
    EXPECT_DOUBLE_EQ(read.CVYmax, 1);
    MakeProtocolSegments(read, lines);
    EXPECT_EQ(lines[4], "CV|0.5^0.8|N|Y|Y^0.1^100|1^0.2|1|N|N|N|");

    // Without a user-defined X axis both ranges are 0, although the axis fields are still in the
    // text.
    p.CVUserX = false;
    ParseDataProtocol(DataProtocolToStr(p), read);
    EXPECT_DOUBLE_EQ(read.LogCVXmin, 0);
    EXPECT_DOUBLE_EQ(read.LogCVXmax, 0);
}

TEST(ProtocolText, SegmentsOfAChangedProtocol)
{
    qel::ScopedDecimalSeparator point(u'.');
    TAutoDataProtocol p = ChangedProtocol();
    p.Separator = ";";
    p.Delimiter = "\"";
    p.XScale = "Lin";
    // Shown divided by 10000, as 1.5 at the end of the EST line.
    p.PowerIndex = 15000;
    p.FunctionIndex = 4;
    p.Ref2 = 5000.5;
    QStringList lines;
    MakeProtocolSegments(p, lines);
    // GraphSpecs is SV, without a C, yet a CV line appears because CV settings differ from their
    // defaults. Title and label are switched off, so the label positions stay empty although
    // coordinates are set. The Y axis 100^20 comes from the tick fields, 5 x 2 x 10, not from the
    // stored CVYmax, which is still 20.
    const QStringList expected {
        "IN|Thyroid stimulating hormone|S|SMN|A|Y|;|\"|Y|",
        "EST|S|N|N|4^1.5|",
        "OUT|VEBMP|SV|/data/v|/data/x^N^N|/data/b^Bitmaps|/data/m^Metafiles|Printing|",
        "GRA|Concentration (mmol/L)|Lin|N|N|Y|Y|Y|",
        // start 12e-3, step 25e-4, end start + 7 steps
        "CV||Y^7|N|Y^0.012^0.0295^0.0025|100^20|3|Y^12.5|Y^0.001^5000.5^22|Y^2.75^1234567.25|",
        "SD||N|Y|",
        "VAR||N|Y|",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ProtocolText, InAndOutSegmentVariants)
{
    TAutoDataProtocol p = DefaultProtocol();
    p.DataType = "Chol";
    p.FileType = "D";
    p.Orientation = "D";
    p.Separator = ",";
    p.SetNames = false; // the delimiter is shown only with set names
    QStringList lines;
    MakeProtocolSegments(p, lines);
    EXPECT_EQ(lines[0], "IN|Chol|D||D|N|,||N|");

    // Only the location that belongs to a requested output is shown: with E alone, the Data folder
    // disappears and the VFParams folder comes in with its two flags.
    p.OutputSpecs = "E";
    p.XData = true;
    p.XDesc = true;
    p.GraphSpecs = "";
    MakeProtocolSegments(p, lines);
    EXPECT_EQ(lines[2],
        "OUT|E||"
        "|/opt/qel/VFParams^Y^Y||||");
    // no CV line: no CV plot requested and every CV setting at its default
    EXPECT_EQ(lines.size(), 4);

    // One CV setting away from its default is enough to bring the CV line back, even though
    // GraphSpecs is still empty.
    p.ReplAdj = 2;
    MakeProtocolSegments(p, lines);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[4].startsWith("CV|"));
    EXPECT_NE(lines[4].indexOf("|2|N|N|N|"), -1);
}

// Numbers are written without an exponent, with at most 14 decimals and no trailing zeros. 1e-14
// is thus the smallest power of ten that still shows a digit.
TEST(ProtocolText, SegmentNumbers)
{
    qel::ScopedDecimalSeparator point(u'.');
    EXPECT_EQ(qel::SegmentNumberText(0.5), "0.5");
    EXPECT_EQ(qel::SegmentNumberText(20), "20");
    EXPECT_EQ(qel::SegmentNumberText(0), "0");
    EXPECT_EQ(qel::SegmentNumberText(1e-14), "0.00000000000001");
    EXPECT_EQ(qel::SegmentNumberText(-2.5), "-2.5");
    EXPECT_EQ(qel::SegmentNumberText(1.0 / 3.0), "0.33333333333333");
}
