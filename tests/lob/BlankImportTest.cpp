/*
 * Checks the way blank specimen data take into and out of the program. ParseBlankText or
 * ParseBlankTable fills a BlankWork with sets and replicates, CheckBlankWork decides whether they
 * can be used and words the refusal, and StoreBlankWork writes them into the record. From the
 * record the data go on to the LoB calculation or the file coding, while the export tests start
 * from set data and read their own text back. Parsing comes first in this chain, so the tests
 * usually assert its outcome before they look at the sets. Slots in a BlankWork are counted from
 * 1, its names, means and N values from 0.
 */
#include "lob/BlankExport.h"
#include "lob/BlankImport.h"

#include "datafiles/FileRecords.h"
#include "common/BlankCaseLines.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qel::lob;

namespace {

// Test values are chosen around these limits: those near 0 or 2 lie inside, while 9, -3 and a mean
// of 6 lie outside.
const BlankLimits Limits { -0.5, -1.0, 5.0 };

// Cuts the bracketed reason out of a long message, so that the tests need not repeat the text
// around it.
QString Reason(const QString& message)
{
    const int a = static_cast<int>(message.indexOf(QLatin1Char('(')));
    const int b = static_cast<int>(message.indexOf(QStringLiteral(").")));
    // The cut starts at the space before the bracket and ends with the full stop after it. For a
    // message without a reason the first 40 characters come back, so a failing test shows which
    // message it got.
    return a < 0 || b < 0 ? message.left(40) : message.mid(a - 1, b - a + 3);
}

// n values alternating around Mean (spread ±Step) as one comma-separated line.
QString Values(int n, double mean, double step)
{
    QStringList v;
    // The signs alternate and the size runs 1, 2, 3: for mean 0.01 and step 0.1 the values are
    // -0.09, 0.21, -0.29, 0.11, -0.19 and 0.31. Six of them cancel out around the mean; other
    // numbers of values leave it slightly off.
    for (int i = 0; i < n; ++i)
        v << QString::number(mean + (i % 2 ? step : -step) * (1 + i % 3));
    return v.join(QLatin1Char(','));
}

// Fills w and returns how the parse ended. The tests hand the same w in several times, so a parse
// must not leave sets of the one before.
ParseOutcome Parse(QStringList lines, BlankTextOptions o, BlankWork& w)
{
    return ParseBlankText(lines, o, Limits, w);
}

// One line is one set here, while options left at their default read a set down a column. The file
// name turns up in the messages.
BlankTextOptions Across()
{
    BlankTextOptions o;
    o.SetsDown = false;
    o.FileName = QStringLiteral("b.txt");
    return o;
}

} // namespace

// A set of n values contributes n - 1 degrees of freedom and at least 30 are needed in all: one
// set of 20 gives 19, and sets of 12 and 11 give 11 + 10 = 21.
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
        // Stops the test if nothing was read, since the check below would then judge an empty or
        // half-filled work area.
        ASSERT_EQ(Parse(r.lines, Across(), w).End, ParseEnd::Read);
        // The second argument selects the parametric requirements; with false the nonparametric
        // ones apply.
        const BlankCheck c = CheckBlankWork(w, true, Limits);
        // 20 marks a refusal, and 0, as at the end of this test, data that can be used.
        EXPECT_EQ(c.BStatus, 20);
        EXPECT_EQ(Reason(c.Message).toStdString(), std::string(r.reason));
        EXPECT_TRUE(c.Message.startsWith(QStringLiteral("The import process has been aborted")));
    }
    // Sets of ten values are not valid: no valid data at all.
    BlankWork w;
    // Ten values give 9 degrees of freedom, one short of the 10 a set has to contribute, so
    // neither set counts.
    Parse({ Values(10, 0.01, 0.1), Values(10, 0.01, 0.1) }, Across(), w);
    EXPECT_TRUE(
        CheckBlankWork(w, true, Limits).Message.startsWith(QStringLiteral("No valid data could be found.")));
    // The out-of-range note follows the requirements.
    Parse({ Values(31, 0.01, 0.1), Values(31, 9, 0.1), Values(31, -3, 0.1) }, Across(), w);
    EXPECT_TRUE(CheckBlankWork(w, true, Limits).Message.contains(QStringLiteral("MaxRep, Umin and Umax")));
    // Two good sets pass.
    Parse({ Values(20, 0.01, 0.1), Values(20, -0.01, 0.1) }, Across(), w);
    // 19 + 19 = 38 degrees of freedom, and both means lie close enough to zero.
    EXPECT_EQ(CheckBlankWork(w, true, Limits).BStatus, 0);
}

TEST(BlankImport, SDSetsAndTheirLimit)
{
    BlankTextOptions o = Across();
    o.DFType = QStringLiteral("S");
    // The digits give the order of the three quantities: 213 is mean, N, SD, and 123 further down
    // is N, mean, SD.
    o.SDOrder = QStringLiteral("213");
    BlankWork w;
    // Mean, N, SD: across rows N is held to 2 .. 9999999 as read (1.6 and 1.4 drop their sets, 2.4
    // keeps its set with N 2), and a mean of 6 is not below UMin.
    ASSERT_EQ(Parse({ "0.01,40,0.2", "-0.02,1.6,0.3", "0,1.4,0.2", "6,30,0.2", "-0.02,2.4,0.3" }, o, w).End,
        ParseEnd::Read);
    // Five sets are read and two kept. Dropped sets leave no gap, so index 1 holds the fifth line,
    // whose N of 2.4 became 2; the message below counts the 5 - 2 = 3 that were lost.
    EXPECT_EQ(w.NumRead, 5);
    ASSERT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.N[1], 2);
    EXPECT_DOUBLE_EQ(w.Mean[1], -0.02);
    EXPECT_EQ(Reason(CheckBlankWork(w, true, Limits).Message),
        QStringLiteral(" (three blank specimen data sets contain out-of-range or missing values)."));
    // Down columns: an empty N drops that set without stopping the import; N is rounded before its
    // test, so 1.6 keeps its set with N 2.
    o.SetsDown = true;
    // The lines now hold N, mean and SD, and a column is a set. The second column has no N and
    // drops out, so index 1 is the third column with N 30 and index 2 the fourth, where 1.6 was
    // rounded to 2.
    o.SDOrder = QStringLiteral("123");
    ASSERT_EQ(Parse({ "40,,30,1.6", "0.01,0.02,0.03,0.04", "0.2,0.3,0.4,0.5" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 3);
    EXPECT_EQ(w.N[1], 30);
    EXPECT_EQ(w.N[2], 2);
}

TEST(BlankImport, NonparametricReasons)
{
    // Gives n evenly spaced values with both ends included. It needs n of at least 2, because it
    // divides by n - 1.
    const auto line = [](int n, double lo, double hi) {
        QStringList v;
        for (int i = 0; i < n; ++i)
            v << QString::number(lo + (hi - lo) * i / (n - 1));
        return v.join(QLatin1Char(','));
    };
    // The nonparametric check wants at least 50 values, with a tenth of them or more on either
    // side of zero. The rows break one requirement at a time.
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
    // From -0.4 in steps of 1.4/59 the first 17 of the 60 values lie below zero, 28 %, so both
    // sides have their tenth.
    Parse({ line(60, -0.4, 1) }, Across(), w);
    const BlankCheck c = CheckBlankWork(w, false, Limits);
    EXPECT_EQ(c.BStatus, 0);
    EXPECT_TRUE(c.Nonpara.OK);
}

// Calls the two message builders directly with counts, which reaches wordings that would need
// elaborate data otherwise. The first argument is written back as the status: 20 with a message, 0
// when there is nothing to object to.
TEST(BlankImport, MessageSteps)
{
    int b = 0;
    // One set read.
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 0, 1, 0, 0, 0, "S", 1)),
        " (one or more out-of-range or missing values).");
    EXPECT_EQ(Reason(MakePBlanksMessage(b, 0, 3, 0, 0, 0, "D", 3)),
        " (all blank specimen data sets contain out-of-range values).");
    // When the number of failing sets equals the number of sets the text says all; with 2 of 3, as
    // in the next call, it names the number.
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
    // Replicates are the degrees of freedom plus the number of sets: 4998 + 2 = 5000 is still
    // accepted, while 4999 + 2 = 5001 above was refused.
    EXPECT_TRUE(MakePBlanksMessage(b, 2, 0, 0, 4998, 0, "S", 2).isEmpty());
    EXPECT_EQ(b, 0);
    // These two calls differ in the fourth argument alone, and it decides between the two reasons.
    EXPECT_EQ(Reason(MakeNPBlanksMessage(b, 1, 0, 0, 60, 30)), " (LoB < 0.000000000001).");
    EXPECT_EQ(Reason(MakeNPBlanksMessage(b, 1, 0, -1, 60, 30)),
        " (LoB and at least one of its 95% confidence intervals have the same value).");
}

TEST(BlankImport, TextLayouts)
{
    BlankWork w;
    // Two spaces read a missing value; "-." reads 0.
    BlankTextOptions o;
    // With a space as separator two in a row enclose an empty field, so the first line holds three
    // fields and the missing value belongs to set 2. Joining the spaces would move the 2 into the
    // wrong set.
    o.Separator = QStringLiteral(" ");
    ASSERT_EQ(Parse({ "1  2", "-. 3 4" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 3);
    EXPECT_EQ(w.NumRep, 2);
    EXPECT_EQ(w.Slot(2, 1), BlankMissing);
    // The first index is the set and the second the replicate, so this is the "-." at the start of
    // the second line.
    EXPECT_EQ(w.Slot(1, 2), 0);
    EXPECT_EQ(w.Slot(3, 2), 4);
    // 11 sets across rows: 10 kept with the warning.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << QStringLiteral("1,2");
    // Too many sets are cut off with a warning, unlike too many replicates, which abort the import
    // further down.
    ASSERT_EQ(Parse(eleven, Across(), w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 10);
    EXPECT_EQ(w.WarningStatus, 3);
    EXPECT_TRUE(ImportBlanksWarningText(3, true, QStringLiteral("Text file b.txt"))
                    .endsWith(QStringLiteral("i.e. data transfer was limited to the first 10 Sets.")));
    // 501 lines down: raw aborts (5), N/Mean/SD gets the structure message.
    QStringList many(501, QStringLiteral("1"));
    // Reading down, 501 lines are 501 replicates, one more than the limit of 500.
    EXPECT_EQ(Parse(many, BlankTextOptions {}, w).AbortStatus, 5);
    BlankTextOptions sd;
    // The same lines read as N, mean and SD fail for another reason: that layout has precisely
    // three rows, whatever the limit on replicates.
    sd.DFType = QStringLiteral("S");
    sd.FileName = QStringLiteral("b.txt");
    EXPECT_EQ(Parse(many, sd, w).Text,
        QStringLiteral(
            "Text file b.txt does not have the required structure.  Expecting precisely three rows "
            "containing values of N, Mean and SD."));
    // Non-numeric: abort 3 from a file, 11 from the clipboard.
    EXPECT_EQ(Parse({ "1,x" }, Across(), w).AbortStatus, 3);
    // The same kind of bad field gets a status of its own when it comes from the clipboard, so the
    // user can be told the right source.
    BlankTextOptions cb = Across();
    cb.Clipboard = true;
    cb.Separator = QStringLiteral("\t");
    EXPECT_EQ(Parse({ "1\tx" }, cb, w).AbortStatus, 11);
    EXPECT_EQ(Parse({}, Across(), w).AbortStatus, 6);
}

// Covers names that need work before they can be stored: a doubled delimiter inside a name,
// control characters, too many characters and a blank name.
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
    // Inside delimiters a doubled delimiter stands for one, the reverse of what DelimitSetName
    // writes.
    EXPECT_EQ(w.Names[0], QStringLiteral("a\"b"));
    // The two control characters are taken out first and the name is then cut to ten characters.
    // In the other order they would use up two of the ten.
    EXPECT_EQ(w.Names[1], QStringLiteral("Anextremel"));
    double maxObs = -1e301;
    const QString text = MakeSetDataText(w, true, 16, maxObs);
    // The third name is blank, so the stored text gets one made from the set's number.
    EXPECT_TRUE(text.contains(QStringLiteral("Set 3")));
    EXPECT_FALSE(text.contains(QChar(30)));
}

// In this layout a line holds a case label and one value, and lines with the same label form a
// set. The lines of a case have to stand together.
TEST(BlankImport, ExcelLayout)
{
    BlankTextOptions o;
    o.ExcelFormat = true;
    o.ReadNames = true;
    o.FileName = QStringLiteral("b.txt");
    BlankWork w;
    // The first line is taken as a heading because its second field is no number.
    ASSERT_EQ(Parse({ "Cases,Values", "A,1", "A,2", "B,3" }, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.NumSets, 2);
    EXPECT_EQ(w.NumRep, 2);
    EXPECT_EQ(w.Names[1], QStringLiteral("B"));
    // B has one value and A two. The shorter set is filled up with missing values to the common
    // number of replicates.
    EXPECT_EQ(w.Slot(2, 2), BlankMissing);
    // Labels are compared without regard to case, so the "a" on the third line belongs to the set
    // "A", which B has already closed.
    EXPECT_EQ(Parse({ "A,1", "B,2", "a,3" }, o, w).Text,
        QStringLiteral(
            "Case label \"a\" has occurred in a non-contiguous position.  Please reorganise your data so "
            "that each Case label is present as a contiguous block of data rows."));
    // Text in the value field passes as a heading on the first line; further down it is an error.
    EXPECT_TRUE(Parse({ "Cases,Values", "A,x" }, o, w).Text.contains(QStringLiteral("non-numeric")));
    EXPECT_TRUE(Parse({ "A,1,2" }, o, w).Text.contains(QStringLiteral("two columns")));
    // 5000 values in 10 cases of 500, then one more value of the last case: abort 5.
    QStringList lines;
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < 500; ++i)
            lines << QStringLiteral("C%1,1").arg(c);
    QStringList more = lines;
    // One more line for the last case is its replicate 501, and the import is aborted.
    more << QStringLiteral("C9,1");
    EXPECT_EQ(Parse(more, o, w).AbortStatus, 5);
    more = lines;
    // One more line with a new label starts an eleventh set instead. That is cut off, and the
    // import goes through with the warning.
    more << QStringLiteral("D,1");
    ASSERT_EQ(Parse(more, o, w).End, ParseEnd::Read);
    EXPECT_EQ(w.WarningStatus, 3);
}

namespace {

BlankTextOptions ExcelNames()
{
    BlankTextOptions o;
    o.ExcelFormat = true;
    o.ReadNames = true;
    o.FileName = QStringLiteral("b.txt");
    return o;
}

// The LoB of the parsed sets along the window's path: the stored set data, the pooled summary
// and the parametric calculation.
double ParametricLoB(const BlankWork& w, int& sets)
{
    TLoBLoD rec;
    InitLoBLoD(rec);
    // StoreBlankWork fills the parametric part of the record, so the record has to be initialised
    // first.
    StoreBlankWork(w, true, 16, rec);
    BlankSetData d;
    // The set data are read back from the stored text, so the result also covers the rounding and
    // cutting done on storing.
    EXPECT_TRUE(SplitSetDataText(rec.BlankPData, rec.NumPSets, rec.NumPRep, d));
    std::vector<LoBSet> pooled;
    EXPECT_TRUE(GetBlanksData({ rec.BlankPType, d.Cells }, pooled));
    const PooledBlanks p = CalcPara(pooled);
    TVarFunParams vf;
    // Selects model 1 and gives it two parameters, because the calculation takes a variance
    // function as input.
    vf.SelModel = vf.DefModel = 1;
    vf.VFPara[1][1] = 0.0025;
    vf.VFPara[1][2] = 0.001;
    TLoBResults R;
    sets = rec.NumPSets;
    // The pooled N is a floating-point number, so it is rounded to the nearest whole number; a
    // plain conversion would turn 59.999 into 59.
    CalcParametric(vf, rec.NumPSets, static_cast<int>(std::lround(p.N)), p.Mean, p.SD, 1, R);
    return R.LoBValue;
}

} // namespace

// Labels are matched in full and cut to ten characters just for storing. A1, A2 and A3 share the
// first ten, "Specimen_A", so matching on the cut names would merge them into one set and would
// refuse A1, B1, A2 as non-contiguous.
TEST(BlankImport, ExcelLabelsAreComparedWhole)
{
    const QString a1 = QStringLiteral("Specimen_A1"), a2 = QStringLiteral("Specimen_A2"),
                  a3 = QStringLiteral("Specimen_A3"), b1 = QStringLiteral("Specimen_B1");
    const struct {
        const char* name;
        QStringList lines;
        int sets; // 0: refused as non-contiguous
        QString refusedLabel;
    } rows[] = {
        { "three labels alike in their first ten characters",
            qeltest::BlankCaseLines(a1, 0, 0.05) + qeltest::BlankCaseLines(a2, 0.1, 0.05)
                + qeltest::BlankCaseLines(a3, -0.05, 0.05),
            3, {} },
        { "A1, B1, A2",
            qeltest::BlankCaseLines(a1, 0, 0.05) + qeltest::BlankCaseLines(b1, 0, 0.05)
                + qeltest::BlankCaseLines(a2, 0, 0.05),
            3, {} },
        { "A1, B1, A1 again",
            qeltest::BlankCaseLines(a1, 0, 0.05) + qeltest::BlankCaseLines(b1, 0, 0.05)
                + qeltest::BlankCaseLines(a1, 0, 0.05),
            0, a1 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        BlankWork w;
        const ParseOutcome out = Parse(r.lines, ExcelNames(), w);
        // A row with 0 sets expects the refusal, which has to quote the label in full; there is no
        // work area worth checking afterwards.
        if (r.sets == 0) {
            EXPECT_EQ(out.Text,
                QStringLiteral("Case label \"") + r.refusedLabel
                    + QStringLiteral("\" has occurred in a non-contiguous position.  Please reorganise your "
                                     "data so that each Case label is present as a contiguous block of data "
                                     "rows."));
            continue;
        }
        ASSERT_EQ(out.End, ParseEnd::Read) << out.Text.toStdString();
        EXPECT_EQ(w.NumSets, r.sets);
        // The helper gives 20 lines for a label, so a merged set would show up here as 40 or 60
        // replicates.
        EXPECT_EQ(w.NumRep, 20);
        // The names are cut when they are stored.
        for (const QString& n : w.Names)
            EXPECT_EQ(n.size(), 10) << n.toStdString();
    }
    // Three specimens of 20 values, means 0, 0.10 and -0.05, SD 0.05 each: kept apart, the pooled
    // SD is 0.05 with 60 - 3 degrees of freedom; taken as one set, the spread between the means
    // would enter the SD.
    BlankWork w;
    ASSERT_EQ(Parse(rows[0].lines, ExcelNames(), w).End, ParseEnd::Read);
    int sets = 0;
    // Reports the number of sets as well, because a merged set would still give a plausible LoB.
    const double lob = ParametricLoB(w, sets);
    EXPECT_EQ(sets, 3);
    const double mean = (0 + 0.1 - 0.05) / 3;
    // 1.645 is the normal quantile for 95 %, enlarged for the limited degrees of freedom: 1.645 /
    // (1 - 1/228) = 1.6522. Times the SD of 0.05 this is 0.0826, and with the mean of 0.0167 the
    // LoB is 0.0993.
    const double zc = 1.645 / (1 - 1.0 / (4.0 * (60 - 3)));
    EXPECT_NEAR(lob, mean + zc * 0.05, 1e-9);
    // A second check against a number worked out by hand, so that a slip shared by the formula
    // above and the code would still show.
    EXPECT_NEAR(lob, 0.09928, 5e-5);
    // The one merged set it used to be read as: SD from the 60 values about their one mean.
    const double between = 20 * (std::pow(0 - mean, 2) + std::pow(0.1 - mean, 2) + std::pow(-0.05 - mean, 2));
    // The spread between the means adds 0.2333 to the 0.1425 within the sets, and 0.3758 over 59
    // gives an SD of 0.0798 instead of 0.05.
    const double mergedSD = std::sqrt((57 * 0.05 * 0.05 + between) / 59);
    // The merged LoB would be about 0.1485, some 0.049 higher. The bound shows that the two
    // readings are far enough apart for the check above to tell them apart.
    EXPECT_GT(mean + 1.645 / (1 - 1.0 / (4.0 * 59)) * mergedSD - lob, 0.049);
    // The set 0.10 lies more than five standard errors from zero: the import check says so.
    EXPECT_EQ(Reason(CheckBlankWork(w, true, Limits).Message).toStdString(),
        std::string(" (one mean value differs from zero by more than five standard errors)."));
}

// An empty value keeps its place as a missing replicate, so the values after it do not move up. On
// the first line it is data and not a heading, or the set would lose a replicate.
TEST(BlankImport, ExcelEmptyValuesAreMissing)
{
    const struct {
        const char* name;
        QStringList lines;
        int sets, reps;
        std::vector<std::pair<int, int>> missing; // set, replicate
    } rows[] = {
        { "an empty value inside a case", { "Cases,Values", "A,1", "A,", "A,3" }, 1, 3, { { 1, 2 } } },
        { "an empty value on the first line is data", { "A,", "A,2" }, 1, 2, { { 1, 1 } } },
        { "a case of one empty value", { "A,1", "A,2", "B," }, 2, 2, { { 2, 1 }, { 2, 2 } } },
        { "a line without a value field", { "A,1", "A", "A,3" }, 1, 3, { { 1, 2 } } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        BlankWork w;
        const ParseOutcome out = Parse(r.lines, ExcelNames(), w);
        ASSERT_EQ(out.End, ParseEnd::Read) << out.Text.toStdString();
        EXPECT_EQ(w.NumSets, r.sets);
        EXPECT_EQ(w.NumRep, r.reps);
        for (const auto& [set, rep] : r.missing)
            EXPECT_EQ(w.Slot(set, rep), BlankMissing) << set << "/" << rep;
    }
    // A missing value is no out-of-range value: 31 values and one empty pass the check.
    QStringList lines = qeltest::BlankCaseLines(QStringLiteral("A"), 0.001, 0.05)
        + qeltest::BlankCaseLines(QStringLiteral("A"), 0.001, 0.05);
    // Puts an empty value in sixth place among the 40 values of the one case.
    lines.insert(5, QStringLiteral("A,"));
    BlankWork w;
    ASSERT_EQ(Parse(lines, ExcelNames(), w).End, ParseEnd::Read);
    const BlankCheck c = CheckBlankWork(w, true, Limits);
    EXPECT_EQ(c.BStatus, 0) << c.Message.toStdString();
    // 40 values give 39 degrees of freedom; counting the empty one would give 40.
    EXPECT_EQ(c.BlankDF, 39);
}

// A value below the missing-value mark is out of range and fails the check, never a missing one.
TEST(BlankImport, ExcelValueBelowTheLowestHeldIsOutOfRange)
{
    QStringList lines = qeltest::BlankCaseLines(QStringLiteral("A"), 0.001, 0.05)
        + qeltest::BlankCaseLines(QStringLiteral("A"), 0.001, 0.05);
    // A finite number, but so low that it lies beneath the mark used for missing values. It goes
    // in sixth, hence replicate 6 below.
    lines.insert(5, QStringLiteral("A,-1e305"));
    BlankWork w;
    ASSERT_EQ(Parse(lines, ExcelNames(), w).End, ParseEnd::Read);
    // The value is replaced by the out-of-range mark on reading. Kept as it is, a test for missing
    // values could take it for one, and the check would pass over it.
    EXPECT_EQ(w.Slot(1, 6), BlankOutOfRange);
    const BlankCheck c = CheckBlankWork(w, true, Limits);
    EXPECT_GT(c.BStatus, 0);
    EXPECT_TRUE(c.Message.contains(QStringLiteral("out-of-range"))) << c.Message.toStdString();
}

TEST(BlankImport, AbortTexts)
{
    // The two statuses lead to different sentences, and the source is passed in fully worded, with
    // its kind in front.
    EXPECT_EQ(ImportBlanksAbortText(5, QStringLiteral("Text file big.txt")),
        QStringLiteral("No data were imported from Text file big.txt: the data structure exceeds the limit "
                       "of 500 replicates."));
    EXPECT_EQ(ImportBlanksAbortText(1, QStringLiteral("database table \"T\"")),
        QStringLiteral("Unable to read valid data from database table \"T\"."));
}

TEST(BlankImport, DatabaseLimitsAndDamagedTables)
{
    // Builds a table of numeric fields with values from -0.03 to 0.03, well inside the limits. The
    // number of records held and the number counted are given apart, so a table can claim more
    // than it carries.
    const auto table = [](int fields, int held, int count) {
        BlankDBTable t;
        for (int f = 0; f < fields; ++f) {
            t.FieldNames << QStringLiteral("F%1").arg(f + 1);
            t.Numeric.push_back(true);
            t.Nameable.push_back(true);
        }
        for (int r = 0; r < held; ++r) {
            std::vector<QVariant> rec;
            for (int f = 0; f < fields; ++f)
                rec.push_back(QVariant(0.01 * ((r + f) % 7) - 0.03));
            t.Records.push_back(rec);
        }
        // The reader goes by this count for the limits: 501 counted with 500 held is too many
        // replicates, while 60 counted with 40 held is a damaged table.
        t.RecordCount = count;
        return t;
    };
    const struct {
        const char* name;
        BlankDBTable t;
        bool down;
        int abort; // 0: read
        int sets, reps, warning;
    } rows[] = {
        { "500 records down", table(2, 500, 500), true, 0, 2, 500, 0 },
        { "501 records down, 500 read", table(2, 500, 501), true, 5, 0, 0, 0 },
        { "12 records across, 10 read", table(30, 10, 12), false, 0, 10, 30, 3 },
        { "10 records across", table(30, 10, 10), false, 0, 10, 30, 0 },
        { "an empty table", table(3, 0, 0), true, 1, 0, 0, 0 },
        { "fewer records than counted", table(2, 40, 60), true, 1, 0, 0, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        BlankDBOptions o;
        o.Table = QStringLiteral("T");
        o.SetsDown = r.down;
        BlankWork w;
        QString warning;
        const ParseOutcome out = ParseBlankTable(r.t, o, Limits, w, warning);
        EXPECT_EQ(out.AbortStatus, r.abort);
        // After an abort the contents of the work area have no meaning, so the remaining checks
        // are left out.
        if (r.abort != 0)
            continue;
        EXPECT_EQ(out.End, ParseEnd::Read);
        EXPECT_EQ(w.NumSets, r.sets);
        EXPECT_EQ(w.NumRep, r.reps);
        EXPECT_EQ(w.WarningStatus, r.warning);
        // A caller need not load more than this: down the fields a record is a replicate, of which
        // 500 are allowed, and across it is a set, of which 10 are kept.
        EXPECT_EQ(BlankTableRecordsUsed(r.down), r.down ? 500 : 10);
    }
    // A record shorter than the field list, or kinds missing, is refused rather than read past.
    BlankDBTable ragged = table(3, 20, 20);
    // One record now has two values for three fields; the second table loses the numeric mark of
    // its third field.
    ragged.Records[4].pop_back();
    BlankDBTable kinds = table(3, 20, 20);
    kinds.Numeric.pop_back();
    for (const BlankDBTable* t : { &ragged, &kinds }) {
        BlankWork w;
        QString warning;
        EXPECT_EQ(ParseBlankTable(*t, BlankDBOptions {}, Limits, w, warning).AbortStatus, 1);
    }
}

// A database can deliver numbers that no text file would, and NaN or an infinity in the sorted
// values would spoil the percentiles.
TEST(BlankImport, DatabaseNaNAndMinusInfinityAreMissing)
{
    BlankDBTable t;
    t.FieldNames = { "R" };
    t.Numeric = { true };
    t.Nameable = { true };
    // 60 values, 10 of them at or below zero, then NaN and minus infinity.
    for (int i = 0; i < 60; ++i)
        t.Records.push_back({ QVariant(-0.45 + 0.05 * i) });
    t.Records.push_back({ QVariant(std::numeric_limits<double>::quiet_NaN()) });
    t.Records.push_back({ QVariant(-std::numeric_limits<double>::infinity()) });
    BlankDBOptions o;
    o.Table = QStringLiteral("T");
    BlankWork w;
    QString warning;
    // The ten values from -0.45 to 0 are a sixth of the 60, enough for the nonparametric check to
    // pass if the last two records are left out of it.
    ASSERT_EQ(ParseBlankTable(t, o, Limits, w, warning).End, ParseEnd::Read);
    EXPECT_EQ(w.Slot(1, 61), BlankMissing);
    EXPECT_EQ(w.Slot(1, 62), BlankMissing);
    const BlankCheck c = CheckBlankWork(w, false, Limits);
    EXPECT_EQ(c.BStatus, 0) << c.Message.toStdString();
    // The nonparametric check counts the values themselves, without taking one off as the
    // parametric check does.
    EXPECT_EQ(c.BlankDF, 60);
    EXPECT_TRUE(std::isfinite(c.Nonpara.Upper));
    // Plus infinity is a value out of range.
    t.Records.back() = { QVariant(std::numeric_limits<double>::infinity()) };
    ASSERT_EQ(ParseBlankTable(t, o, Limits, w, warning).End, ParseEnd::Read);
    EXPECT_EQ(w.Slot(1, 62), BlankOutOfRange);
}

TEST(BlankImport, DatabaseTables)
{
    BlankDBTable t;
    t.FieldNames = { "B1", "Text", "B2" };
    // The text column is passed over, so B1 and B2 become sets 1 and 2 and keep their own field
    // names.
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
    // The fourth record has a null in B2, which is read as missing instead of as 0.
    EXPECT_EQ(w.Slot(2, 4), BlankMissing);
    // For N, mean and SD a non-numeric column is not passed over but refused.
    o.DFType = QStringLiteral("S");
    t.Records.resize(3);
    EXPECT_TRUE(
        ParseBlankTable(t, o, Limits, w, warning).Text.contains(QStringLiteral("non-numeric columns")));
    t.Records.clear();
    o.DFType = QStringLiteral("D");
    EXPECT_EQ(ParseBlankTable(t, o, Limits, w, warning).AbortStatus, 1);
}

// Trailing zeros are cut on export, 1.5000 to 1.5 and 2.0000 to 2, and lines end with carriage
// return and line feed.
TEST(BlankExport, ExampleTexts)
{
    BlankSetData d;
    d.Names = { "B1", "B2" };
    d.Cells = { { "1.5000", "1.2500", "1.7500" }, { "2.0000", "2.1000", "" } };
    BlankExportOptions o;
    o.Names = true;
    // Down the columns a line holds one replicate of both sets. The empty cell keeps its
    // separator, so the columns stay in line.
    EXPECT_EQ(BlankExportText(BlankExportLines(d, o)),
        QStringLiteral("B1\tB2\r\n1.5\t2\r\n1.25\t2.1\r\n1.75\t\r\n"));
    o.Names = false;
    o.Down = false;
    EXPECT_EQ(BlankExportText(BlankExportLines(d, o)), QStringLiteral("1.5\t1.25\t1.75\r\n2\t2.1\t\r\n"));
    // One line for a value leaves no column to keep in step, so the empty third replicate of set 2
    // is left out. With names off the sets are labelled by number.
    o.Excel = true;
    EXPECT_EQ(BlankExportText(BlankExportLines(d, o)),
        QStringLiteral("Cases\tValues\r\n1\t1.5\r\n1\t1.25\r\n1\t1.75\r\n2\t2\r\n2\t2.1\r\n"));
    // A delimiter inside the name is doubled, otherwise it would end the name when the text is
    // read.
    EXPECT_EQ(DelimitSetName(QStringLiteral("A\"B"), QStringLiteral("\"")), QStringLiteral("\"A\"\"B\""));
    // Folder and extension are dropped; a name without either is used as it is.
    EXPECT_EQ(DefaultBlankExportName(QStringLiteral("/x/Study.KXD")), QStringLiteral("Study_Blanks.TXT"));
    EXPECT_EQ(DefaultBlankExportName(QStringLiteral("Untitled")), QStringLiteral("Untitled_Blanks.TXT"));
}

// The import options are derived from the export options, and the sets have to come back
// unchanged. The name "P,1" contains the comma that separates the fields in the first row, so that
// row fails if names are not put in delimiters.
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
        // Without names there is nothing to put in delimiters, and the reader gets the same empty
        // setting through e.Delimiter.
        if (!r.names)
            e.Delimiter.clear();
        QStringList lines = BlankExportLines(d, e);
        BlankTextOptions o;
        o.SetsDown = r.down;
        // The Excel layout carries its labels in any case, so they are read as names there
        // although the row has names switched off.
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
            // Empty cells are left out of the comparison because the Excel layout does not write
            // them: 0.6 then comes back as the second replicate of Q, not the third.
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

// Writes a record for each of the five metrics into the file coding, reads it back and expects no
// difference. Both parts are prepared once, the parametric one in p and the nonparametric one in
// np.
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
    // np starts as a copy of p, so one part is cleared before the nonparametric data are stored in
    // it.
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
            // The assignment from p replaces the whole record, the metric included, so the metric
            // is kept aside and put back.
            const TLoBLoD keep = rec;
            rec = p;
            rec.LoBMetric = keep.LoBMetric;
            rec.ReadP = true;
        }
        if (metric == 3 || metric == 4) {
            // Copied field by field, because for metric 4 the record already holds the parametric
            // part and a whole assignment would wipe it out.
            rec.NumNPSets = np.NumNPSets;
            rec.NumNPRep = np.NumNPRep;
            rec.NPSetNames = np.NPSetNames;
            rec.BlankNPType = np.BlankNPType;
            rec.BlankNPData = np.BlankNPData;
            rec.NPMaxObs = np.NPMaxObs;
            rec.NPWid = 8;
            rec.NPDec = 3;
            rec.NPSize = 12;
            // Entries 4 to 6 of the summary belong to the nonparametric part; 1 to 3 were filled
            // with the parametric one.
            for (int i = 4; i <= 6; ++i)
                rec.BlankSummary[i] = np.BlankSummary[i];
            rec.ReadNP = true;
        }
        if (metric == 1)
            rec.NumPSets = 0;
        int i1 = 0;
        // The manual text below is put together from short literals because a hex escape takes in
        // the hex digits that follow: written in one piece, "\x7f40" would be read as a single
        // escape.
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
        // The coding consists of a number and a text, and the reader needs both. 0 means the text
        // was understood.
        EXPECT_EQ(qel::ReadBlankCoding(i1, s1, back, manualBack), 0) << s1.toStdString();
        // Data and layout are compared by separate functions, so a lost width or number of
        // decimals shows up just in the second.
        EXPECT_FALSE(LoBLoDDiffers(rec, back));
        EXPECT_FALSE(LoBLoDLayoutDiffers(rec, back));
        EXPECT_EQ(manualBack, manual);
    }
}
