/*
 * Follows the segment lines at the top of an input file until they become fields of a
 * TAutoDataProtocol. Tagged lines are taken off the text, the file name or an ID segment selects a
 * stored protocol, and the other segments then overwrite single fields. An invalid field mostly
 * leaves the earlier value in place, so tests that decode several times into one protocol depend
 * on the order of their calls. The last test runs the opposite way first: it writes a protocol as
 * segments and decodes them again.
 */
#include "automation/InputSegments.h"

#include "platform/FormatSettings.h"
#include "settings/ProtocolText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives a protocol filled with the program's defaults. Tests that want to see only what a segment
// sets use a plain TAutoDataProtocol instead.
TAutoDataProtocol Defaults()
{
    TAutoDataProtocol p;
    SetDataProtocolDefaults(QStringLiteral("/opt/qel/"), p);
    return p;
}

TEST(ExtractNumbers, IntegersAndRealsWithBounds)
{
    struct Row {
        const char* name;
        const char* text;
        // Both bounds belong to the range. The value -1 reports a refusal, which is unambiguous
        // here because no row has a negative lower bound.
        int ll, ul, expected;
    } ints[] = { { "inside", "7", 1, 10, 7 }, { "lower bound", "1", 1, 10, 1 }, { "above", "11", 1, 10, -1 },
        { "empty", "", 1, 10, -1 }, { "not a number", "7a", 1, 10, -1 }, { "real", "2.5", 1, 10, -1 } };
    for (const Row& r : ints) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ExtractInt(QString::fromLatin1(r.text), r.ll, r.ul), r.expected);
    }
    // The separator is set to a point, yet "0,25" must also read as 0.25. A lone point or comma
    // gives 0 even when the bounds are 5 and 9, so that case is decided before the range check.
    qel::ScopedDecimalSeparator dot(u'.');
    struct RealRow {
        const char* name;
        const char* text;
        double ll, ul, expected;
    } reals[]
        = { { "point", "0.5", 0, 1, 0.5 }, { "comma", "0,25", 0, 1, 0.25 }, { "lone point", ".", 5, 9, 0 },
              { "lone comma", ",", 5, 9, 0 }, { "empty", "", 0, 1, -1 }, { "text", "abc", 0, 1, -1 },
              { "above", "1.5", 0, 1, -1 }, { "below", "0.05", 0.1, 1, -1 }, { "at bound", "1", 0.1, 1, 1 } };
    for (const RealRow& r : reals) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(ExtractReal(QString::fromLatin1(r.text), r.ll, r.ul), r.expected);
    }
}

TEST(SegmentLines, TopLinesWithTagsAreSegmentsLastOneCounts)
{
    // Tags match in any letter case. Taking stops at the first line without a tag, so the OUT line
    // below the data stays in the text as data.
    QStringList lines = { "in|Glucose|D|", "EST|S|N|N|4^1.5|", "IN|TSH|L|", "1.0 2.0", "OUT|V|", "3.0" };
    TInputSegments seg;
    TakeSegmentLines(lines, seg);
    // The count is of lines taken, not of kinds: the two IN lines count twice although only the
    // later one is stored.
    EXPECT_EQ(seg.NSegments, 3);
    EXPECT_EQ(seg.InputStr, QStringLiteral("IN|TSH|L|"));
    EXPECT_EQ(seg.EstimationStr, QStringLiteral("EST|S|N|N|4^1.5|"));
    EXPECT_TRUE(seg.OutputStr.isEmpty());
    EXPECT_EQ(lines, QStringList({ "1.0 2.0", "OUT|V|", "3.0" }));

    // The same seg is used again, so the count must be reset to 0 when nothing is found.
    QStringList noSegments = { "1 2", "3 4" };
    TakeSegmentLines(noSegments, seg);
    EXPECT_EQ(seg.NSegments, 0);
    EXPECT_EQ(noSegments.size(), 2);
}

TEST(FileName, PartsAreTrimmedCutAndSplitAtCarets)
{
    const TFileNameParts p
        = FileNameParts(QStringLiteral("/in/ Glu ^Lab^Title^Head^sub\\dir\\save.KXD^extra.txt"));
    // The folder is removed first and the rest is split at the carets into protocol, label, title,
    // header and save name. Spaces around a part are trimmed.
    EXPECT_EQ(p.FProtocol, QStringLiteral("Glu"));
    EXPECT_EQ(p.FLabel, QStringLiteral("Lab"));
    EXPECT_EQ(p.FTitle, QStringLiteral("Title"));
    EXPECT_EQ(p.FHeader, QStringLiteral("Head"));
    // A backslash also ends a folder inside the save name, so "sub\dir\save.KXD" leaves
    // "save.KXD". The sixth part is ignored.
    EXPECT_EQ(p.FSaveName, QStringLiteral("save.KXD"));

    // Only the last extension is removed, so a point inside the name survives.
    const TFileNameParts whole = FileNameParts(QStringLiteral("/in/run.2025.txt"));
    EXPECT_EQ(whole.FProtocol, QStringLiteral("run.2025"));
    EXPECT_TRUE(whole.FLabel.isEmpty());

    // A label longer than 25 characters is cut, not refused.
    const TFileNameParts longLabel = FileNameParts(QStringLiteral("P^") + QString(30, u'L') + ".txt");
    EXPECT_EQ(longLabel.FLabel, QString(25, u'L'));
}

TEST(FileName, StoredProtocolIsFoundIgnoringCaseAndIdSegmentOverrides)
{
    // The unusual data type and the file type "D" serve as marks: finding them in the result shows
    // that the stored text was decoded.
    TAutoDataProtocol stored = Defaults();
    stored.DataType = QStringLiteral("Stored type");
    stored.FileType = QStringLiteral("D");
    const QString text = DataProtocolToStr(stored);
    // The two lists run in parallel; the text at an index belongs to the name at the same index.
    const QStringList names = { "Glucose" }, texts = { text };

    TFileNameParts parts;
    TAutoDataProtocol p;
    DecodeFileName(QStringLiteral("/in/GLUCOSE^Lab.txt"), QString(), names, texts, "/opt/qel/", parts, p);
    EXPECT_EQ(p.DataType, QStringLiteral("Stored type"));
    EXPECT_EQ(p.FileType, QStringLiteral("D"));
    EXPECT_EQ(p.FileLabel, QStringLiteral("Lab"));
    // No save name part was given, so the whole file name is taken, in its own letter case and
    // with its extension.
    EXPECT_EQ(p.SaveName, QStringLiteral("GLUCOSE^Lab.txt"));

    // "Other" matches no stored protocol, so the match can only come from the ID segment. Its
    // empty second field stands for the label, the third for the title.
    DecodeFileName(QStringLiteral("/in/Other.txt"), QStringLiteral("ID|glucose||T|"), names, texts,
        "/opt/qel/", parts, p);
    EXPECT_EQ(parts.FProtocol, QStringLiteral("glucose"));
    EXPECT_EQ(p.GTitle, QStringLiteral("T"));
    EXPECT_EQ(p.FileType, QStringLiteral("D"));

    // A blank protocol field in the ID segment leaves the file name's protocol in force, while the
    // label is still taken over.
    DecodeFileName(
        QStringLiteral("/in/Glucose.txt"), QStringLiteral("ID| |Lab2|"), names, texts, "/opt/qel/", parts, p);
    EXPECT_EQ(parts.FProtocol, QStringLiteral("Glucose"));
    EXPECT_EQ(p.FileLabel, QStringLiteral("Lab2"));

    // Without a match the protocol part is cleared. File type and separator become empty too,
    // although p still held "D" from the call before, so CheckInputSpecs can report them as
    // unspecified.
    DecodeFileName(QStringLiteral("/in/Unknown.txt"), QString(), names, texts, "/opt/qel/", parts, p);
    EXPECT_TRUE(parts.FProtocol.isEmpty());
    EXPECT_TRUE(p.FileType.isEmpty());
    EXPECT_TRUE(p.Separator.isEmpty());
}

TEST(InputSegment, FieldsFollowFileTypeAndSetNames)
{
    // One protocol goes through all four calls below. Several expectations are values left by an
    // earlier call, so the calls can't be reordered or separated.
    TAutoDataProtocol p = Defaults();
    p.DeleteInput = false;
    // The fields are data type, file type, item order, orientation, set names, separator,
    // delimiter and deletion. The data type is trimmed, but the separator must not be, since a
    // single space is a valid one.
    DecodeInputStr(QStringLiteral("IN| Glucose |s|msn|a|y| |\"|y|"), p);
    EXPECT_EQ(p.DataType, QStringLiteral("Glucose"));
    EXPECT_EQ(p.FileType, QStringLiteral("S"));
    EXPECT_EQ(p.KXSOrder, QStringLiteral("MSN"));
    EXPECT_EQ(p.Orientation, QStringLiteral("A"));
    EXPECT_TRUE(p.SetNames);
    EXPECT_EQ(p.Separator, QStringLiteral(" "));
    EXPECT_EQ(p.Delimiter, QStringLiteral("\""));
    EXPECT_TRUE(p.DeleteInput) << "the segment orders the input's deletion";

    // The order MSN and the space separator checked next were set by the first call; NMS and ';'
    // in this segment must not replace them.
    DecodeInputStr(QStringLiteral("IN||D|NMS|D|Y|;| |"), p);
    EXPECT_EQ(p.KXSOrder, QStringLiteral("MSN")) << "order is read only for S files";
    EXPECT_EQ(p.Separator, QStringLiteral(" ")) << "';' is not a separator";
    EXPECT_TRUE(p.Delimiter.isEmpty()) << "a blank delimiter means none";

    DecodeInputStr(QStringLiteral("IN||D||||x|x|"), p);
    EXPECT_EQ(p.Separator, QStringLiteral("x"));
    EXPECT_TRUE(p.Delimiter.isEmpty()) << "the delimiter must differ from the separator";

    // Set to true so that the closing N has something to change. For a list file the orientation,
    // separator and delimiter are skipped, but the deletion field still counts.
    p.DeleteInput = true;
    DecodeInputStr(QStringLiteral("IN||L|NMS|A|N|,|'|N|"), p);
    EXPECT_EQ(p.FileType, QStringLiteral("L"));
    // This "D" dates from the second call; the "A" in this segment is passed over.
    EXPECT_EQ(p.Orientation, QStringLiteral("D")) << "not read for list files";
    EXPECT_EQ(p.Separator, QStringLiteral("x"));
    EXPECT_FALSE(p.DeleteInput);
}

TEST(InputSegment, AControlCharacterInADecodedTextRefusesTheSegment)
{
    struct Row {
        const char* name;
        QString segment;
        QString expected;
    };
    // A hexadecimal escape in a literal takes in every hex digit after it, so the character is
    // built apart from the text that follows.
    const QString del = QString(QChar(0x7F));
    const Row rows[] = {
        { "list separator in the data type", "IN|" + del + "Glu|D||D|N|,|",
            "Error:  The data type contains a control character (character code 127 at position 1), which "
            "cannot "
            "be stored.  Please remove it and try again." },
        { "control separator", "IN|Glu|D||D|N|" + QString(QChar(1)) + "|",
            "Error:  The field separator contains a control character (character code 1 at position 1), "
            "which "
            "cannot be stored.  Please remove it and try again." },
        { "control delimiter", "IN|Glu|D||D|Y|,|" + QString(QChar(0x9F)) + "|",
            "Error:  The text delimiter contains a control character (character code 159 at position 1), "
            "which "
            "cannot be stored.  Please remove it and try again." },
        { "tab separator", "IN|Glu|D||D|N|\t|", "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TAutoDataProtocol p = Defaults();
        p.DataType = QStringLiteral("Stored");
        // The copy is compared through the stored text form, which covers many fields at once. The
        // refused rows carry valid fields ahead of or beside the bad one, so decoding must finish
        // its checks before it writes to p.
        TAutoDataProtocol before = p;
        EXPECT_EQ(DecodeInputStr(r.segment, p), r.expected);
        if (r.expected.isEmpty()) {
            // A tab is a control character as well, but it is accepted as a separator and must
            // pass the later specification check too.
            EXPECT_EQ(p.Separator, QStringLiteral("\t"));
            EXPECT_EQ(CheckInputSpecs(p), QString());
        } else {
            EXPECT_EQ(DataProtocolToStr(p), DataProtocolToStr(before)) << "a refused segment changes nothing";
        }
    }
}

TEST(InputSegment, AControlCharacterInAnotherSegmentRefusesTheFile)
{
    TAutoDataProtocol p = Defaults();
    p.DataType = QStringLiteral("Stored");
    TAutoDataProtocol before = p;
    TInputSegments segments;
    // This segment is valid and would change the data type to "Glu". The bad character is in
    // another segment, so all of them have to be checked before the first is applied.
    segments.InputStr = QStringLiteral("IN|Glu|D||A|N|,|");
    // A template name of the output segment with a C1 control character.
    segments.OutputStr = QStringLiteral("OUT|VB|C|/opt/qel/Data|/opt/qel/VFParams|/opt/qel/Graphs^Progr")
        + QChar(0x9F) + QStringLiteral(" default|");
    const QString refusal = DecodeInputSegments(segments, p);
    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("Error:  The template of the bitmap plots contains a control "
                                          "character (character code 159")))
        << refusal.toStdString();
    EXPECT_EQ(DataProtocolToStr(p), DataProtocolToStr(before));
    // With the output segment gone the same input segment is accepted, which shows that the
    // refusal came from the output segment alone.
    segments.OutputStr.clear();
    EXPECT_EQ(DecodeInputSegments(segments, p), QString());
    EXPECT_EQ(p.DataType, QStringLiteral("Glu"));
}

// The rows follow the order of the checks. Each one fills the gap that the row before it reported,
// so a new check inserted between two others changes which message a row gets.
TEST(InputSegment, CheckInputSpecsReportsTheFirstGap)
{
    struct Row {
        const char* name;
        const char* segment;
        QChar decimal;
        const char* expected;
    } rows[] = {
        { "no type", "IN||D|", u'.', "Error:  The Data Type was not specified or was invalid." },
        { "no kind", "IN|Glu|", u'.', "Error:  The File Type was not specified." },
        { "no order", "IN|Glu|S|", u'.', "Error:  Ordering of N, Mean and SD items was not specified." },
        { "no orientation", "IN|Glu|D|", u'.',
            "Error:  Orientation of Sets (across rows or down columns) was not specified." },
        { "no separator", "IN|Glu|D||D|N|", u'.',
            "Error:  Character used to separate data items on a line was not specified." },
        { "comma", "IN|Glu|D||D|N|,|", u',',
            "Error:  Comma specified as data separator - invalid when decimal separator is a comma." },
        { "complete", "IN|Glu|D||D|N|,|", u'.', "" },
        { "list", "IN|Glu|L|", u',', "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The decimal separator matters in two rows: a comma can't separate items while it also
        // marks decimals, but a list file has no item separator and passes.
        qel::ScopedDecimalSeparator sep(r.decimal);
        TFileNameParts parts;
        TAutoDataProtocol p;
        // Empty name lists mean that no stored protocol is found, so file type and separator start
        // empty. The data type is cleared separately below to make the first gap possible.
        DecodeFileName("/in/x.txt", QString(), {}, {}, "/opt/qel/", parts, p);
        p.DataType.clear();
        DecodeInputStr(QString::fromLatin1(r.segment), p);
        EXPECT_EQ(CheckInputSpecs(p), QString::fromLatin1(r.expected));
    }
}

TEST(EstimationSegment, CasesOfTheFieldRules)
{
    struct Row {
        const char* name;
        const char* segment;
        bool flexible, e4;
        // Fractions are kept as scaled integers. The power is multiplied by 10000, so 1.5 gives
        // 15000 and -0.25 gives -2500; the minimum variance is multiplied by 100, so 0.5 gives 50.
        // The 25 of the reduction is stored as it is.
        int umaxdiv, uminmult, minvar, e4red, function, power;
    } rows[] = {
        { "simple power", "EST|S|N|N|4^1.5|", false, false, 0, 0, 0, 0, 4, 15000 },
        { "model 3 has no power", "EST|S|N|N|3^1.5|", false, false, 0, 0, 0, 0, 3, 0 },
        { "negative power", "EST|S|N|N|5^-0,25|", false, false, 0, 0, 0, 0, 5, -2500 },
        { "power too small", "EST|S|N|N|5^0.2|", false, false, 0, 0, 0, 0, 5, 0 },
        { "flexible all", "EST|F|Y^10^10^0.5^25|", true, true, 10, 10, 50, 25, 0, 0 },
        { "not allowed divisor", "EST|F|Y^7|", true, true, 0, 0, 0, 0, 0, 0 },
        { "extra fields", "EST|F|Y^2^5^0.1^0|N|1^2|x|y|", true, true, 2, 5, 10, 0, 0, 0 },
        { "unknown kind", "EST|Q|Y^10^10^0.5^25|", false, false, 0, 0, 0, 0, 0, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from a new protocol, so a zero means that the field was not taken. In
        // the "power too small" row, for instance, function 5 is kept and only the power is
        // refused.
        TAutoDataProtocol p;
        DecodeEstimationStr(QString::fromLatin1(r.segment), p);
        EXPECT_EQ(p.EstimateFlexible, r.flexible);
        EXPECT_EQ(p.EstimateE4, r.e4);
        EXPECT_EQ(p.UMaxDiv, r.umaxdiv);
        EXPECT_EQ(p.UMinMult, r.uminmult);
        EXPECT_EQ(p.MinVarMult, r.minvar);
        EXPECT_EQ(p.E4Reduction, r.e4red);
        EXPECT_EQ(p.FunctionIndex, r.function);
        EXPECT_EQ(p.PowerIndex, r.power);
    }
}

TEST(OutputSegment, LettersAndFoldersInsideTheProtocolsOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath("out/sub");
    QDir(root.path()).mkpath("elsewhere");
    TAutoDataProtocol p;
    p.VLocation = root.path() + "/out";
    // The permitted folders are worked out once, before any decoding. The first segment moves
    // VLocation to out/sub, yet out/missing is accepted afterwards because the list still holds
    // the original folder.
    const QStringList allowed = ProtocolOutputFolders(p);
    const QString sub = root.path() + "/out/sub";
    const QString other = root.path() + "/elsewhere";

    DecodeOutputStr(
        QStringLiteral("OUT|veexb|csvx|") + sub + "|" + other + "^Y^y|" + sub + "^Tmpl|" + sub + "^M|  P  |",
        allowed, p);
    // Letters are put in upper case, the repeated e counts once and the x is dropped.
    EXPECT_EQ(p.OutputSpecs, QStringLiteral("VEB"));
    EXPECT_EQ(p.GraphSpecs, QStringLiteral("CSV"));
    EXPECT_EQ(p.VLocation, sub);
    EXPECT_TRUE(p.XLocation.isEmpty()) << "a folder outside the protocol's is not taken";
    // The two flags share a field with the refused folder and are still read.
    EXPECT_TRUE(p.XData);
    EXPECT_TRUE(p.XDesc);
    EXPECT_EQ(p.BLocation, sub);
    EXPECT_EQ(p.BTemplate, QStringLiteral("Tmpl"));
    EXPECT_TRUE(p.MTemplate.isEmpty()) << "no M among the outputs";
    EXPECT_EQ(p.PTemplate, QStringLiteral("P"));

    DecodeOutputStr(QStringLiteral("OUT|xyz||") + root.path() + "/out/missing|", allowed, p);
    // None of x, y and z is usable, so the earlier letters stay instead of being cleared.
    EXPECT_EQ(p.OutputSpecs, QStringLiteral("VEB"));
    EXPECT_EQ(p.VLocation, root.path() + "/out/missing") << "missing inside: taken, its save reports it";

    // Missing folders elsewhere, or reached through a link out of the protocol's folder, are not.
    ASSERT_TRUE(QFile::link(root.path() + "/elsewhere", root.path() + "/out/link"));
    // This link points to nothing, so a plain existence test reports it as missing. It must not
    // pass for a missing folder inside the permitted one.
    ASSERT_TRUE(QFile::link(root.path() + "/nowhere", root.path() + "/out/dangling"));
    // A comparison of path beginnings would accept four of these five, since they start with the
    // permitted folder. Links and ".." have to be resolved first.
    for (const QString& folder : { root.path() + "/elsewhere/missing", root.path() + "/out/link/missing",
             root.path() + "/out/../elsewhere/missing", root.path() + "/out/dangling/missing",
             root.path() + "/out/link" }) {
        SCOPED_TRACE(folder.toStdString());
        // Restored before each case so that a folder taken by mistake would show.
        p.VLocation = sub;
        DecodeOutputStr(QStringLiteral("OUT|V|") + folder + "|", allowed, p);
        EXPECT_EQ(p.VLocation, sub);
    }
}

TEST(GraphAndPlotSegments, FlagsScaleAndPlotFields)
{
    TAutoDataProtocol p;
    DecodeGraphsStr(QStringLiteral("GRA| Conc |lin|Y|y|Y|N|Y|"), p);
    EXPECT_EQ(p.XLabel, QStringLiteral("Conc"));
    // The scale name is stored in one fixed spelling, whatever case the segment uses.
    EXPECT_EQ(p.XScale, QStringLiteral("Lin"));
    EXPECT_TRUE(p.PlotTitle && p.PlotLabel && p.XMinor && p.LogVar);
    EXPECT_FALSE(p.YMinor);

    DecodeSDPlotStr(QStringLiteral("SD|0.2^0,8|Y^5|Y|"), p);
    EXPECT_DOUBLE_EQ(p.SDLabelX, 0.2);
    EXPECT_DOUBLE_EQ(p.SDLabelY, 0.8);
    EXPECT_TRUE(p.SDData);
    EXPECT_EQ(p.SDDataSize, 5);
    EXPECT_TRUE(p.SDCI);

    // The 1.5 lies outside the plot, so the valid 0.2 is dropped with it. The size 13 likewise
    // cancels the Y in front of it.
    DecodeVarPlotStr(QStringLiteral("VAR|0.2^1.5|Y^13|N|"), p);
    EXPECT_DOUBLE_EQ(p.VarLabelX, 0) << "both positions must be valid";
    EXPECT_FALSE(p.VarData) << "a size above 12 changes nothing";
    EXPECT_FALSE(p.VarCI);

    // Unlike the label positions, the parts of these fields stand alone: the unreadable x leaves
    // Ref2 and Range1 at 0 while the values beside them are kept.
    DecodeCVPlotStr(QStringLiteral("CV|||N||||Y^12|Y^5^x^20|Y^x^7|"), p);
    EXPECT_TRUE(p.PlotRef);
    EXPECT_DOUBLE_EQ(p.RefLine, 12);
    EXPECT_TRUE(p.PlotMarks);
    EXPECT_DOUBLE_EQ(p.Ref1, 5);
    EXPECT_DOUBLE_EQ(p.Ref2, 0);
    EXPECT_EQ(p.RefSize, 20);
    EXPECT_TRUE(p.PlotRange);
    EXPECT_DOUBLE_EQ(p.Range1, 0);
    EXPECT_DOUBLE_EQ(p.Range2, 7);
    EXPECT_FALSE(p.CVCI);
}

TEST(CVAxes, LinearUserXAcceptsOnlyCandidateIntervals)
{
    qel::ScopedDecimalSeparator dot(u'.');
    TAutoDataProtocol p;
    // The scale must be set before the CV segment is decoded, because it decides whether the
    // user's X axis is checked by the linear or the logarithmic rule.
    p.XScale = QStringLiteral("Lin");
    // An interval of 30 does not divide the range 100 into whole steps, so the axis is refused and
    // no tick field is set.
    DecodeCVPlotStr(QStringLiteral("CV||||Y^0^100^30|"), p);
    EXPECT_FALSE(p.CVUserX);
    EXPECT_EQ(p.XNumTicks, 0);

    DecodeCVPlotStr(QStringLiteral("CV||||Y^0^100^20|"), p);
    EXPECT_TRUE(p.CVUserX);
    // 100 = 5 intervals of 2 x 10^1, from 0, labels "0" .. "100".
    EXPECT_EQ(p.XNumTicks, 5);
    // Interval and minimum are each kept as a whole number and a power of ten, here 2 x 10^1 and 0
    // x 10^0, which avoids rounding in the tick positions.
    EXPECT_EQ(p.XTickIncr, 2);
    EXPECT_EQ(p.XTickScale, 1);
    EXPECT_EQ(p.XMinValue, 0);
    EXPECT_EQ(p.XMinScale, 0);
    EXPECT_EQ(p.XDecPlaces, 0);
    // The width counts the characters of the longest label, including a decimal point: "100" takes
    // 3.
    EXPECT_EQ(p.XNumDigits, 3);

    // From 0.5 to 2.5: range 2, eight intervals of 0.25 = 25 x 10^-2; minimum 5 x 10^-1.
    TAutoDataProtocol q;
    ASSERT_TRUE(CheckLinUserX(0.5, 2.5, 0.25, q));
    EXPECT_EQ(q.XNumTicks, 8);
    EXPECT_EQ(q.XTickIncr, 25);
    EXPECT_EQ(q.XTickScale, -2);
    EXPECT_EQ(q.XMinValue, 5);
    EXPECT_EQ(q.XMinScale, -1);
    EXPECT_EQ(q.XDecPlaces, 2);
    EXPECT_EQ(q.XNumDigits, 4); // "2.50"
    // Here the quotient is 5.001 / 5 = 1.0002.
    EXPECT_FALSE(CheckLinUserX(5, 5.001, 0.001, q)) << "maximum / minimum must exceed 1.001";
}

TEST(CVAxes, LogUserXNeedsPowersOfTen)
{
    TAutoDataProtocol p;
    p.XScale = QStringLiteral("Log");
    // 2 is not a power of ten, so the range is refused although 1000 is one.
    DecodeCVPlotStr(QStringLiteral("CV||||Y^2^1000|"), p);
    EXPECT_FALSE(p.CVUserX);
    DecodeCVPlotStr(QStringLiteral("CV||||Y^1^1000|"), p);
    EXPECT_TRUE(p.CVUserX);
    // One tick interval spans one decade: 1 to 1000 gives three, and so does 0.01 to 10 further
    // down.
    EXPECT_EQ(p.XNumTicks, 3);
    EXPECT_EQ(p.XMinValue, 1);
    EXPECT_EQ(p.XMinScale, 0);
    EXPECT_EQ(p.XMinorTicks, 10);
    // The maximum lies below the minimum, although both are powers of ten.
    EXPECT_FALSE(CheckLogUserX(100, 10, p));
    ASSERT_TRUE(CheckLogUserX(0.01, 10, p));
    // The minimum 0.01 is held as 1 x 10^-2.
    EXPECT_EQ(p.XMinScale, -2);
    EXPECT_EQ(p.XNumTicks, 3);
}

TEST(CVAxes, UserYTopMustBeWholeAndIntervalACandidate)
{
    qel::ScopedDecimalSeparator dot(u'.');
    TAutoDataProtocol p;
    // The interval 2 would be acceptable; the axis is refused because its top, 8.5, is not a whole
    // number. Both refused segments must leave the tick count at 0.
    DecodeCVPlotStr(QStringLiteral("CV|||||8.5^2|"), p);
    EXPECT_EQ(p.YNumTicks, 0);
    DecodeCVPlotStr(QStringLiteral("CV|||||20^3|"), p);
    EXPECT_EQ(p.YNumTicks, 0) << "20 / 3 is no candidate interval";
    // 20 = 5 intervals of 4; 4 = 4 x 10^0.
    DecodeCVPlotStr(QStringLiteral("CV|||||20^4|"), p);
    EXPECT_EQ(p.YNumTicks, 5);
    EXPECT_EQ(p.YTickIncr, 4);
    EXPECT_EQ(p.YTickScale, 0);
    EXPECT_EQ(p.YDecPlaces, 0);
    EXPECT_EQ(p.YNumDigits, 2);
    // 15 = 6 intervals of 2.5 = 25 x 10^-1.
    DecodeCVPlotStr(QStringLiteral("CV|||||15^2.5|"), p);
    EXPECT_EQ(p.YNumTicks, 6);
    // The interval is scaled until it is whole. Its exponent -1 then gives the one decimal place
    // that each label shows.
    EXPECT_EQ(p.YTickIncr, 25);
    EXPECT_EQ(p.YTickScale, -1);
    EXPECT_EQ(p.YDecPlaces, 1);
    EXPECT_EQ(p.YNumDigits, 4); // "15.0"
}

} // namespace

namespace {

// The segment lines the protocol display writes mean the same settings when read back.
TEST(SegmentRoundTrip, DisplayedSegmentsDecodeToTheStoredProtocol)
{
    qel::ScopedDecimalSeparator dot(u'.');
    TAutoDataProtocol stored = Defaults();
    stored.DataType = QStringLiteral("Glucose");
    stored.FileType = QStringLiteral("S");
    stored.KXSOrder = QStringLiteral("SMN");
    stored.Orientation = QStringLiteral("A");
    stored.SetNames = true;
    // A tab is invisible at the end of a field, so it would be lost if the line were trimmed on
    // the way out or back.
    stored.Separator = QStringLiteral("\t");
    stored.Delimiter = QStringLiteral("'");
    stored.EstimateFlexible = false;
    // Function 4 is chosen because it carries a power; with function 3 the 15000 would come back
    // as 0.
    stored.FunctionIndex = 4;
    stored.PowerIndex = 15000;
    stored.OutputSpecs = QStringLiteral("VEM");
    stored.GraphSpecs = QStringLiteral("CS");
    stored.XLabel = QStringLiteral("mU/L");
    stored.XScale = QStringLiteral("Log");
    stored.XMinor = true;
    stored.LogVar = true;
    stored.CVData = true;
    stored.CVDataSize = 7;
    stored.ReplAdj = 2;
    stored.PlotRef = true;
    stored.RefLine = 12.5;
    stored.SDCI = true;
    QStringList lines;
    MakeProtocolSegments(stored, lines);

    TFileNameParts parts;
    TAutoDataProtocol p;
    // No stored protocol is found here, so the file type and separator compared below can only
    // come from the segments. The data type is cleared for the same reason.
    DecodeFileName("/in/x.txt", QString(), {}, {}, "/opt/qel/", parts, p);
    p.DataType.clear();
    TInputSegments seg;
    TakeSegmentLines(lines, seg);
    // Each displayed line must be recognised as a segment; one without a known tag would stop the
    // taking and remain here.
    EXPECT_TRUE(lines.isEmpty());
    DecodeInputStr(seg.InputStr, p);
    DecodeEstimationStr(seg.EstimationStr, p);
    // The list of permitted folders is empty, and the folders are left out of the comparison
    // below.
    DecodeOutputStr(seg.OutputStr, {}, p);
    // The graph segment comes before the CV segment because it sets the X scale that the CV axis
    // fields are checked against.
    DecodeGraphsStr(seg.GraphsStr, p);
    DecodeCVPlotStr(seg.CVPlotStr, p);
    DecodeSDPlotStr(seg.SDPlotStr, p);
    DecodeVarPlotStr(seg.VarPlotStr, p);

    EXPECT_EQ(p.DataType, stored.DataType);
    EXPECT_EQ(p.FileType, stored.FileType);
    EXPECT_EQ(p.KXSOrder, stored.KXSOrder);
    EXPECT_EQ(p.Orientation, stored.Orientation);
    EXPECT_EQ(p.SetNames, stored.SetNames);
    EXPECT_EQ(p.Separator, stored.Separator);
    EXPECT_EQ(p.Delimiter, stored.Delimiter);
    EXPECT_EQ(p.EstimateFlexible, stored.EstimateFlexible);
    EXPECT_EQ(p.FunctionIndex, stored.FunctionIndex);
    EXPECT_EQ(p.PowerIndex, stored.PowerIndex);
    EXPECT_EQ(p.OutputSpecs, stored.OutputSpecs);
    EXPECT_EQ(p.GraphSpecs, stored.GraphSpecs);
    EXPECT_EQ(p.XLabel, stored.XLabel);
    EXPECT_EQ(p.XScale, stored.XScale);
    EXPECT_EQ(p.XMinor, stored.XMinor);
    EXPECT_EQ(p.LogVar, stored.LogVar);
    EXPECT_EQ(p.CVData, stored.CVData);
    EXPECT_EQ(p.CVDataSize, stored.CVDataSize);
    EXPECT_EQ(p.ReplAdj, stored.ReplAdj);
    EXPECT_EQ(p.PlotRef, stored.PlotRef);
    EXPECT_DOUBLE_EQ(p.RefLine, stored.RefLine);
    // The test sets none of the Y tick fields, so these lines compare the default axis after it
    // was written as top and interval and worked out again.
    EXPECT_EQ(p.YNumTicks, stored.YNumTicks);
    EXPECT_EQ(p.YTickIncr, stored.YTickIncr);
    EXPECT_EQ(p.YTickScale, stored.YTickScale);
    EXPECT_EQ(p.SDCI, stored.SDCI);
    EXPECT_DOUBLE_EQ(p.CVLabelX, stored.CVLabelX);
    EXPECT_DOUBLE_EQ(p.SDLabelY, stored.SDLabelY);
}

} // namespace
