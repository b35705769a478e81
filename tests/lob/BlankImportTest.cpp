#include "lob/BlankExport.h"
#include "lob/BlankImport.h"

#include "datafiles/FileRecords.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using namespace qel::lob;

namespace {

const BlankLimits Limits { -0.5, -1.0, 5.0 };

QString Reason(const QString& message)
{
    const int a = static_cast<int>(message.indexOf(QLatin1Char('(')));
    const int b = static_cast<int>(message.indexOf(QStringLiteral(").")));
    return a < 0 || b < 0 ? message.left(40) : message.mid(a - 1, b - a + 3);
}

// n values alternating around Mean (spread ±Step) as one comma-separated line.
QString Values(int n, double mean, double step)
{
    QStringList v;
    for (int i = 0; i < n; ++i)
        v << QString::number(mean + (i % 2 ? step : -step) * (1 + i % 3));
    return v.join(QLatin1Char(','));
}

ParseOutcome Parse(QStringList lines, BlankTextOptions o, BlankWork& w)
{
    return ParseBlankText(lines, o, Limits, w);
}

BlankTextOptions Across()
{
    BlankTextOptions o;
    o.SetsDown = false;
    o.FileName = QStringLiteral("b.txt");
    return o;
}

} // namespace

TEST(BlankImport, ParametricReasons)
{
    const struct {
        const char* name;
        QStringList lines;
        const char* reason;
    } rows[] = {
        { "one set of 20", { Values(20, 0.01, 0.1) }, " (contribute < 30 degrees-of-freedom)." },
        { "sets of 12 and 11", { Values(12, 0.01, 0.1), Values(11, 0.01, 0.1) },
            " (collectively they contribute only 21 degrees-of-freedom)." },
        { "two of three out of range", { Values(31, 0.01, 0.1), Values(31, 9, 0.1), Values(31, -3, 0.1) },
            " (two blank specimen data sets contain out-of-range values)." },
        { "one value above the limit", { Values(10, 0.01, 0.1) + QStringLiteral(",99999999") },
            " (one or more out-of-range values)." },
        { "mean far from zero", { Values(40, 2, 0.1) },
            " (the mean value differs from zero by more than five standard errors)." },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        BlankWork w;
        ASSERT_EQ(Parse(r.lines, Across(), w).End, ParseEnd::Read);
        const BlankCheck c = CheckBlankWork(w, true, Limits);
        EXPECT_EQ(c.BStatus, 20);
        EXPECT_EQ(Reason(c.Message).toStdString(), std::string(r.reason));
        EXPECT_TRUE(c.Message.startsWith(QStringLiteral("The import process has been aborted")));
    }
    // Sets of ten values are not valid: no valid data at all.
    BlankWork w;
    Parse({ Values(10, 0.01, 0.1), Values(10, 0.01, 0.1) }, Across(), w);
    EXPECT_TRUE(
        CheckBlankWork(w, true, Limits).Message.startsWith(QStringLiteral("No valid data could be found.")));
    // The out-of-range note follows the requirements.
    Parse({ Values(31, 0.01, 0.1), Values(31, 9, 0.1), Values(31, -3, 0.1) }, Across(), w);
    EXPECT_TRUE(CheckBlankWork(w, true, Limits).Message.contains(QStringLiteral("MaxRep, Umin and Umax")));
    // Two good sets pass.
    Parse({ Values(20, 0.01, 0.1), Values(20, -0.01, 0.1) }, Across(), w);
    EXPECT_EQ(CheckBlankWork(w, true, Limits).BStatus, 0);
}

TEST(BlankImport, SDSetsAndTheirLimit)
{
    BlankTextOptions o = Across();
    o.DFType = QStringLiteral("S");
    o.SDOrder = QStringLiteral("213");
    BlankWork w;
    // Mean, N, SD: N 1.6 rounds to 2 and is kept, 1.4 rounds to 1 and a mean of 6 is not below UMin.
    ASSERT_EQ(Parse({ "0.01,40,0.2", "-0.02,1.6,0.3", "0,1.4,0.2", "6,30,0.2" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumRead, 4);
    ASSERT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.N[1], 2);
    EXPECT_DOUBLE_EQ(w.Mean[1], -0.02);
    EXPECT_EQ(Reason(CheckBlankWork(w, true, Limits).Message),
        QStringLiteral(" (two blank specimen data sets contain out-of-range or missing values)."));
    // Down columns: an empty N drops that set without stopping the import.
    o.SetsDown = true;
    o.SDOrder = QStringLiteral("123");
    ASSERT_EQ(Parse({ "40,,30", "0.01,0.02,0.03", "0.2,0.3,0.4" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.N[1], 30);
}

TEST(BlankImport, NonparametricReasons)
{
    const auto line = [](int n, double lo, double hi) {
        QStringList v;
        for (int i = 0; i < n; ++i)
            v << QString::number(lo + (hi - lo) * i / (n - 1));
        return v.join(QLatin1Char(','));
    };
    const struct {
        const char* name;
        QStringList lines;
        const char* reason;
    } rows[] = {
        { "60 positive values", { line(60, 0.1, 1) }, " (less than 10% of replicate values are <= 0)." },
        { "49 values", { line(49, -0.4, 1) }, " (< 50 replicates)." },
        { "out of range", { line(60, -0.4, 1) + QStringLiteral(",-3") },
            " (one or more out-of-range values)." },
        { "60 values at or below 0", { line(60, -0.4, 0) }, " (less than 10% of replicate values are > 0)." },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        BlankWork w;
        ASSERT_EQ(Parse(r.lines, Across(), w).End, ParseEnd::Read);
        const BlankCheck c = CheckBlankWork(w, false, Limits);
        EXPECT_EQ(c.BStatus, 20);
        EXPECT_EQ(Reason(c.Message), QString::fromLatin1(r.reason));
    }
    BlankWork w;
    Parse({ line(60, -0.4, 1) }, Across(), w);
    const BlankCheck c = CheckBlankWork(w, false, Limits);
    EXPECT_EQ(c.BStatus, 0);
    EXPECT_TRUE(c.Nonpara.OK);
}

TEST(BlankImport, MessageSteps)
{
    int b = 0;
    // One set read.
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 0, 1, 0, 0, 0, "S", 1)),
        " (one or more out-of-range or missing values).");
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 0, 3, 0, 0, 0, "D", 3)),
        " (all blank specimen data sets contain out-of-range values).");
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 2, 0, 2, 40, 0, "D", 2)),
        " (all specimens contribute < 10 degrees-of-freedom).");
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 3, 0, 2, 40, 0, "D", 5)),
        " (two specimens contribute < 10 degrees-of-freedom).");
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 3, 0, 0, 40, 3, "D", 3)),
        " (all mean values differ from zero by more than five standard errors).");
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 4, 0, 0, 40, 2, "D", 4)),
        " (two mean values differ from zero by more than five standard errors).");
    // N/Mean/SD sets of more than 5000 replicates together are refused.
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 2, 0, 0, 4999, 0, "S", 2)),
        " (collectively they contain more than 5000 replicates).");
    EXPECT_EQ(b, 20);
    EXPECT_TRUE(MakePBlanksMessage(b, 2, 0, 0, 4998, 0, "S", 2).isEmpty());
    EXPECT_EQ(b, 0);
    EXPECT_EQ(Reason(MakeNPBlanksMessage(b, 1, 0, 0, 60, 30)), " (LoB < 0.000000000001).");
    EXPECT_EQ(Reason(MakeNPBlanksMessage(b, 1, 0, -1, 60, 30)),
        " (LoB and at least one of its 95% confidence intervals have the same value).");
}

TEST(BlankImport, TextLayouts)
{
    BlankWork w;
    // Two spaces read a missing value; "-." reads 0.
    BlankTextOptions o;
    o.Separator = QStringLiteral(" ");
    ASSERT_EQ(Parse({ "1  2", "-. 3 4" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 3);
    EXPECT_EQ(w.NumRep, 2);
    EXPECT_EQ(w.Slot(2, 1), BlankMissing);
    EXPECT_EQ(w.Slot(1, 2), 0);
    EXPECT_EQ(w.Slot(3, 2), 4);
    // 11 sets across rows: 10 kept with the warning.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << QStringLiteral("1,2");
    ASSERT_EQ(Parse(eleven, Across(), w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 10);
    EXPECT_EQ(w.WarningStatus, 3);
    EXPECT_TRUE(ImportBlanksWarningText(3, true, QStringLiteral("Text file b.txt"))
                    .endsWith(QStringLiteral("i.e. data transfer was limited to the first 10 Sets.")));
    // 501 lines down: raw aborts (5), N/Mean/SD gets the structure message.
    QStringList many(501, QStringLiteral("1"));
    EXPECT_EQ(Parse(many, BlankTextOptions {}, w).AbortStatus, 5);
    BlankTextOptions sd;
    sd.DFType = QStringLiteral("S");
    sd.FileName = QStringLiteral("b.txt");
    EXPECT_EQ(Parse(many, sd, w).Text,
        QStringLiteral(
            "Text file b.txt does not have the required structure.  Expecting precisely three rows "
            "containing values of N, Mean and SD."));
    // Non-numeric: abort 3 from a file, 11 from the clipboard.
    EXPECT_EQ(Parse({ "1,x" }, Across(), w).AbortStatus, 3);
    BlankTextOptions cb = Across();
    cb.Clipboard = true;
    cb.Separator = QStringLiteral("\t");
    EXPECT_EQ(Parse({ "1\tx" }, cb, w).AbortStatus, 11);
    EXPECT_EQ(Parse({}, Across(), w).AbortStatus, 6);
}

TEST(BlankImport, SetNames)
{
    BlankTextOptions o = Across();
    o.ReadNames = true;
    o.Delimiter = QStringLiteral("\"");
    BlankWork w;
    ASSERT_EQ(
        Parse({ "\"a\"\"b\",1",
                  QStringLiteral("An") + QChar(30) + QChar(127) + QStringLiteral("extremely long,2"), " ,3" },
            o, w)
            .End,
        ParseEnd::Read);
    EXPECT_EQ(w.Names[0], QStringLiteral("a\"b"));
    EXPECT_EQ(w.Names[1], QStringLiteral("Anextremel"));
    double maxObs = -1e301;
    const QString text = MakeSetDataText(w, true, 16, maxObs);
    EXPECT_TRUE(text.contains(QStringLiteral("Set 3")));
    EXPECT_FALSE(text.contains(QChar(30)));
}

TEST(BlankImport, ExcelLayout)
{
    BlankTextOptions o;
    o.ExcelFormat = true;
    o.ReadNames = true;
    o.FileName = QStringLiteral("b.txt");
    BlankWork w;
    ASSERT_EQ(Parse({ "Cases,Values", "A,1", "A,2", "B,3" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.NumRep, 2);
    EXPECT_EQ(w.Names[1], QStringLiteral("B"));
    EXPECT_EQ(w.Slot(2, 2), BlankMissing);
    EXPECT_EQ(Parse({ "A,1", "B,2", "a,3" }, o, w).Text,
        QStringLiteral(
            "Case label \"a\" has occurred in a non-contiguous position.  Please reorganise your data so "
            "that each Case label is present as a contiguous block of data rows."));
    EXPECT_TRUE(Parse({ "Cases,Values", "A,x" }, o, w).Text.contains(QStringLiteral("non-numeric")));
    EXPECT_TRUE(Parse({ "A,1,2" }, o, w).Text.contains(QStringLiteral("two columns")));
    // 5000 values in 10 cases of 500, then one more value of the last case: abort 5.
    QStringList lines;
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < 500; ++i)
            lines << QStringLiteral("C%1,1").arg(c);
    QStringList more = lines;
    more << QStringLiteral("C9,1");
    EXPECT_EQ(Parse(more, o, w).AbortStatus, 5);
    more = lines;
    more << QStringLiteral("D,1");
    ASSERT_EQ(Parse(more, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.WarningStatus, 3);
}

TEST(BlankImport, DatabaseTables)
{
    BlankDBTable t;
    t.FieldNames = { "B1", "Text", "B2" };
    t.Numeric = { true, false, true };
    t.Nameable = { true, true, true };
    for (int r = 0; r < 20; ++r)
        t.Records.push_back({ QVariant(0.01 * (r % 5) - 0.02), QVariant(QStringLiteral("x")),
            r == 3 ? QVariant() : QVariant(0.02 * (r % 4) - 0.03) });
    BlankWork w;
    QString warning;
    BlankDBOptions o;
    o.Table = QStringLiteral("T");
    o.ReadNames = true;
    ASSERT_EQ(ParseBlankTable(t, o, Limits, w, warning).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.NumRep, 20);
    EXPECT_EQ(w.Names[1], QStringLiteral("B2"));
    EXPECT_EQ(w.Slot(2, 4), BlankMissing);
    o.DFType = QStringLiteral("S");
    t.Records.resize(3);
    EXPECT_TRUE(
        ParseBlankTable(t, o, Limits, w, warning).Text.contains(QStringLiteral("non-numeric columns")));
    t.Records.clear();
    o.DFType = QStringLiteral("D");
    EXPECT_EQ(ParseBlankTable(t, o, Limits, w, warning).AbortStatus, 1);
}

TEST(BlankExport, ExampleTexts)
{
    BlankSetData d;
    d.Names = { "B1", "B2" };
    d.Cells = { { "1.5000", "1.2500", "1.7500" }, { "2.0000", "2.1000", "" } };
    BlankExportOptions o;
    o.Names = true;
    EXPECT_EQ(BlankExportText(BlankExportLines(d, o)),
        QStringLiteral("B1\tB2\r\n1.5\t2\r\n1.25\t2.1\r\n1.75\t\r\n"));
    o.Names = false;
    o.Down = false;
    EXPECT_EQ(BlankExportText(BlankExportLines(d, o)), QStringLiteral("1.5\t1.25\t1.75\r\n2\t2.1\t\r\n"));
    o.Excel = true;
    EXPECT_EQ(BlankExportText(BlankExportLines(d, o)),
        QStringLiteral("Cases\tValues\r\n1\t1.5\r\n1\t1.25\r\n1\t1.75\r\n2\t2\r\n2\t2.1\r\n"));
    EXPECT_EQ(DelimitSetName(QStringLiteral("A\"B"), QStringLiteral("\"")), QStringLiteral("\"A\"\"B\""));
    EXPECT_EQ(DefaultBlankExportName(QStringLiteral("/x/Study.KXD")), QStringLiteral("Study_Blanks.TXT"));
    EXPECT_EQ(DefaultBlankExportName(QStringLiteral("Untitled")), QStringLiteral("Untitled_Blanks.TXT"));
}

TEST(BlankExport, TextReadsBackToTheSameSets)
{
    BlankSetData d;
    d.Names = { "P,1", "Q" };
    d.Cells = { { "0.1000", "-0.2000", "0.3000" }, { "0.4000", "", "0.6000" } };
    const struct {
        bool down, names, excel;
        const char* sep;
    } rows[] = { { true, true, false, "," }, { false, true, false, ";" }, { true, false, false, "\t" },
        { false, false, true, "\t" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sep);
        BlankExportOptions e { r.excel, r.excel, r.down, r.names, QString::fromLatin1(r.sep), "\"" };
        if (!r.names)
            e.Delimiter.clear();
        QStringList lines = BlankExportLines(d, e);
        BlankTextOptions o;
        o.SetsDown = r.down;
        o.ReadNames = r.names || r.excel;
        o.ExcelFormat = r.excel;
        o.Separator = e.Separator;
        o.Delimiter = e.Delimiter;
        BlankWork w;
        ASSERT_EQ(ParseBlankText(lines, o, Limits, w).End, ParseEnd::Read);
        ASSERT_EQ(w.NumSets, 2);
        double maxObs = -1e301;
        BlankSetData back;
        ASSERT_TRUE(SplitSetDataText(MakeSetDataText(w, o.ReadNames, 16, maxObs), 2, w.NumRep, back));
        if (o.ReadNames) {
            EXPECT_EQ(back.Names, d.Names);
        }
        for (int s = 0; s < 2; ++s) {
            QStringList nonEmpty;
            for (const QString& c : back.Cells[static_cast<std::size_t>(s)]) {
                if (!c.isEmpty())
                    nonEmpty << TrimTrailingZeros(c);
            }
            QStringList expected;
            for (const QString& c : d.Cells[static_cast<std::size_t>(s)]) {
                if (!c.isEmpty())
                    expected << TrimTrailingZeros(c);
            }
            EXPECT_EQ(nonEmpty, expected);
        }
    }
}

TEST(BlankImport, EveryMetricSurvivesTheFileCoding)
{
    BlankWork w;
    Parse({ Values(20, 0.01, 0.1), Values(20, -0.01, 0.1) }, Across(), w);
    TLoBLoD p;
    InitLoBLoD(p);
    StoreBlankWork(w, true, 16, p);
    p.BlankSummary[1] = 40;
    p.BlankSummary[2] = 0.0;
    p.BlankSummary[3] = 0.15;
    p.PWid = 8;
    p.PDec = 3;
    p.PSize = 12;
    TLoBLoD np = p;
    ClearLoBLoDPart(1, np);
    StoreBlankWork(w, false, 16, np);
    np.BlankSummary[4] = 0.2;
    np.BlankSummary[5] = 0.1;
    np.BlankSummary[6] = 0.3;
    np.NPWid = 8;
    np.NPDec = 3;
    np.NPSize = 12;
    for (int metric : { 0, 1, 2, 3, 4 }) {
        SCOPED_TRACE(metric);
        TLoBLoD rec;
        InitLoBLoD(rec);
        rec.LoBMetric = metric;
        if (metric == 1) {
            rec.NumBlanks = 3;
            rec.BlankAdjustment = 0.5;
        }
        if (metric == 2 || metric == 4) {
            const TLoBLoD keep = rec;
            rec = p;
            rec.LoBMetric = keep.LoBMetric;
            rec.ReadP = true;
        }
        if (metric == 3 || metric == 4) {
            rec.NumNPSets = np.NumNPSets;
            rec.NumNPRep = np.NumNPRep;
            rec.NPSetNames = np.NPSetNames;
            rec.BlankNPType = np.BlankNPType;
            rec.BlankNPData = np.BlankNPData;
            rec.NPMaxObs = np.NPMaxObs;
            rec.NPWid = 8;
            rec.NPDec = 3;
            rec.NPSize = 12;
            for (int i = 4; i <= 6; ++i)
                rec.BlankSummary[i] = np.BlankSummary[i];
            rec.ReadNP = true;
        }
        if (metric == 1)
            rec.NumPSets = 0;
        int i1 = 0;
        QString s1;
        // The adjustment of status 1 and the second block of status 4 take the manual text's place.
        const QString manual = metric == 4 || metric == 1 ? QString()
                                                          : QStringLiteral("2\x7f"
                                                                           "40\x7f"
                                                                           "0.1\x7f"
                                                                           "0.2\x7f"
                                                                           "0\x7f"
                                                                           "0\x7f"
                                                                           "0");
        ASSERT_TRUE(qel::MakeBlankCoding(rec, manual, i1, s1));
        TLoBLoD back;
        InitLoBLoD(back);
        QString manualBack;
        EXPECT_EQ(qel::ReadBlankCoding(i1, s1, back, manualBack), 0) << s1.toStdString();
        EXPECT_FALSE(LoBLoDDiffers(rec, back));
        EXPECT_FALSE(LoBLoDLayoutDiffers(rec, back));
        EXPECT_EQ(manualBack, manual);
    }
}
