/*
 * Checks the text summary line by line against literal lists: each test fills an input from Base,
 * sets one method or model, and compares a slice of what MakeLoBSummary returns. Lines begin with
 * a digit that is not part of the wording, so "195% Confidence Interval" is a 1 followed by "95%".
 * Two helpers find their slice by its heading, which keeps the method and model tests independent
 * of the length of the blocks before it. The input goes in whole on each call, so a test can
 * change one field and ask again.
 */
#include "lob/LoBSummary.h"

#include "numeric/MessagesAndDates.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using namespace qel::lob;

namespace {

// Common starting point with values such as 0.25, 1.5 and 2.75 that are exact in binary and print
// without rounding. The method is left for the tests to choose. 20 sets with 40 degrees of freedom
// give the 60 observations in the heading.
LoBSummaryInput Base()
{
    LoBSummaryInput In;
    In.FileName = QStringLiteral("/data/Ferritin.KXS");
    In.Created = QDateTime(QDate(2025, 3, 5), QTime(9, 30));
    In.Modified = QDateTime(QDate(2025, 4, 6), QTime(14, 5));
    In.DataType = QStringLiteral("Ferritin");
    In.DataHeader = QStringLiteral("Precision study");
    In.NSets = 20;
    In.SumR = 40;
    In.ClockHours = 24;
    In.DateStyle = QStringLiteral("NZ");
    In.VF.DefModel = 1;
    In.VF.VFPara[1][1] = 0.25;
    In.VF.VFPara[1][2] = 0.5;
    In.R.LoBValue = 1.5;
    In.R.LoDValue = 2.5;
    In.R.LoBCI1 = 1.25;
    In.R.LoBCI2 = 1.75;
    In.R.LoDCI1 = 2.25;
    In.R.LoDCI2 = 2.75;
    In.R.LoBSD0 = 0.5;
    In.R.LoBNumCI = 2;
    return In;
}

// The lines from "2Limit of Blank (LoB)" + spacer up to the LoD heading's first "1  ".
QStringList LoBBlockOf(const QStringList& L)
{
    // Adding 2 steps over the heading and its spacer. The end is found from the LoD heading less
    // the two lines in front of it, so both headings must be present for the slice to mean
    // anything.
    const qsizetype from = L.indexOf(QStringLiteral("2Limit of Blank (LoB)")) + 2;
    const qsizetype to = L.indexOf(QStringLiteral("2Limit of Detection (LoD)")) - 2;
    return L.mid(from, to - from);
}

QStringList NumericalOf(const QStringList& L)
{
    // Without a length, mid runs to the end of the list, so this slice also holds the closing
    // notes; callers cut it further.
    return L.mid(L.indexOf(QStringLiteral("2Numerical Details")));
}

} // namespace

// Fixes the opening lines and their positions: index 4 is the file line and index 12 the header
// line, which the later checks address directly.
TEST(LoBSummary, HeadingBlock)
{
    LoBSummaryInput In = Base();
    const QString stamp1 = FormatTimeStamp(24, 1, QStringLiteral("NZ"), In.Created);
    const QString stamp2 = FormatTimeStamp(24, 1, QStringLiteral("NZ"), In.Modified);
    const QStringList L = MakeLoBSummary(In);
    const QStringList head { "0File: Ferritin.KXS", "1Limit of Blank and Limit of Detection Summary", "1  ",
        "1 ", "1Data File:  /data/Ferritin.KXS", "1 ", "1Created:  " + stamp1, "1 ",
        "1Last Data Modification:  " + stamp2, "1 ", "1Data Type:  Ferritin", "1 ",
        "1Header:  Precision study", "1 ", "1Data:  60 observations in 20 Sets (40df)", "1 ", "1  ",
        "1Limit of Blank (LoB) is defined here as the upper 95th percentile of" };
    EXPECT_EQ(L.mid(0, head.size()), head);
    // The expected stamps come from the same formatter the summary may use, so one is also
    // compared with a literal. Otherwise an error in the format would pass unnoticed.
    EXPECT_EQ(stamp1, QStringLiteral("09:30 on 05-Mar-2025"));

    // A short name may have 20 characters. The next one has 21 and is cut to 17 plus three dots,
    // which makes 20 again.
    const struct {
        const char* name;
        const char* line;
    } names[] = { { "/x/ABCDEFGHIJKLMNOPQRST", "0File: ABCDEFGHIJKLMNOPQRST" },
        { "/x/ABCDEFGHIJKLMNOPQRSTU", "0File: ABCDEFGHIJKLMNOPQ..." } };
    for (const auto& n : names) {
        In.FileName = QLatin1String(n.name);
        EXPECT_EQ(MakeLoBSummary(In)[0], QLatin1String(n.line));
    }
    // One slash and 52 letters make 53 characters, the longest path shown whole. With one more,
    // the first 50 and three dots are shown, again 53. SDGrid changes the wording from "Data File"
    // to "SD File".
    const QString p53 = QStringLiteral("/") + QString(52, QLatin1Char('a'));
    In.FileName = p53;
    In.SDGrid = true;
    EXPECT_EQ(MakeLoBSummary(In)[4], QStringLiteral("1SD File:  ") + p53);
    In.FileName = p53 + QLatin1Char('b');
    EXPECT_EQ(
        MakeLoBSummary(In)[4], QStringLiteral("1SD File:  ") + In.FileName.left(50) + QStringLiteral("..."));

    // A header of 62 characters stays on one line; a longer one wraps at the last space within 63.
    In.DataHeader = QString(62, QLatin1Char('h'));
    EXPECT_EQ(MakeLoBSummary(In)[12], QStringLiteral("1Header:  ") + In.DataHeader);
    // 40 letters, a space and 30 letters make 71 characters, so the line breaks at the space,
    // which is dropped. The second line is indented by 9 blanks, the width of "Header:  ".
    In.DataHeader = QString(40, QLatin1Char('a')) + QLatin1Char(' ') + QString(30, QLatin1Char('b'));
    const QStringList W = MakeLoBSummary(In);
    EXPECT_EQ(W[12], QStringLiteral("1Header:  ") + QString(40, QLatin1Char('a')));
    EXPECT_EQ(W[13], QStringLiteral("1         ") + QString(30, QLatin1Char('b')));
}

// Method 1 in its single-set, several-set and shifted forms. The expected texts differ in wording
// and line breaks, so each form is compared as a whole block.
TEST(LoBSummary, PredictedVariants)
{
    LoBSummaryInput In = Base();
    In.R.LoBMethod = 1;
    In.R.LoBBlankSets = 1;
    // N is the degrees of freedom plus the number of blank sets: 9 + 1 = 10 here, and 9 + 3 = 12
    // once there are three sets.
    In.R.LoBBlankDF = 9;
    In.R.LoBBlankMean = 0.25;
    In.R.LoBBlankSD = 0.5;
    In.R.LoBShift = 0;
    const QString L = "1LoB (U[0] + 1.645 x SD[0]):  1.5", C = "195% Confidence Interval:  1.25  to  1.75";
    EXPECT_EQ(LoBBlockOf(MakeLoBSummary(In)),
        QStringList({ "1The SD of blank specimen measurement was estimated by incorporating a",
            "1blank specimen into variance function estimation, then calculating",
            "1predicted SD at the blank specimen mean value.", "1 ", "1N:  10", "1Mean (U[0]):  0.25",
            "1Predicted SD[0]:  0.5", "1  ", L, "1 ", C }));
    // Several sets, shifted, with the mean at the shift.
    In.R.LoBBlankSets = 3;
    // The shift is taken off again for display: a blank mean of 0.25 less 0.25 prints as 0. It
    // also puts "U + d" for U in the LoB equation and in the variance function.
    In.R.LoBShift = 0.25;
    // With no intervals the LoB line itself stays, the interval line says so in words, and the
    // closing note on interval calculations is dropped.
    In.R.LoBNumCI = 0;
    const QStringList B = LoBBlockOf(MakeLoBSummary(In));
    EXPECT_EQ(B,
        QStringList({ "1The SD of blank specimen measurement was estimated by incorporating",
            "1three blank specimens into variance function estimation, then",
            "1calculating predicted SD at the overall blank specimen mean value.",
            "1Note that this required the entire data set to be shifted up by a", "1constant factor,", "1 ",
            "1Shift Factor (d):  0.25", "1 ",
            "1to ensure that the smallest blank specimen mean value was > 0.  Hence,",
            "1SD[0] is predicted SD at (U[0] + d).", "1 ", "1Overall N:  12", "1Mean (U[0]):  0",
            "1Predicted SD[0]:  0.5", "1  ", L, "1 ",
            "195% Confidence Interval:  Could not be calculated" }));
    const QStringList all = MakeLoBSummary(In);
    EXPECT_TRUE(all.contains(QStringLiteral("1U  -  LoB  -  1.645 x f(U + d)**0.5  =  0")));
    EXPECT_TRUE(all.contains(QStringLiteral("1V = B1 + B2*(U + d)")));
    EXPECT_FALSE(all.contains(QStringLiteral("1calculations.")));
    // Without blank sets this method has nothing to describe, so the block between the two
    // headings is empty.
    In.R.LoBBlankSets = 0;
    EXPECT_TRUE(LoBBlockOf(MakeLoBSummary(In)).isEmpty());
}

// A total N of 100 still gets the small-sample correction and 101 does not. The "/C" in the LoB
// line and the explanation below it must appear and disappear together.
TEST(LoBSummary, ParametricRowsAroundOneHundred)
{
    LoBSummaryInput In = Base();
    In.R.LoBMethod = 2;
    In.R.LoBSpecimens = 4;
    In.R.LoBBlankMean = 0.25;
    In.R.LoBBlankSD = 0.5;
    In.R.LoBTotalN = 100;
    // 100 measurements on 4 specimens leave 96 degrees of freedom, so C = 1 - 1/384, printed as
    // 0.9974.
    const double c = 1 - 1.0 / (4.0 * 96);
    EXPECT_EQ(LoBBlockOf(MakeLoBSummary(In)),
        QStringList({ "1The mean and SD of blank specimen measurement were estimated from",
            "1replicated measurements on four blank specimens.", "1 ", "1Overall N:  100",
            "1Overall Mean (U[0]):  0.25", "1Pooled SD[0]:  0.5", "1  ",
            "1LoB (U[0] + 1.645 x SD[0]/C):  1.5", "1 ", "195% Confidence Interval:  1.25  to  1.75", "1 ",
            "1where the correction factor, C = " + QString::number(c, 'f', 4)
                + ", is required because a sample",
            "1SD underestimates the true underlying SD for relatively small N." }));
    In.R.LoBTotalN = 101;
    // A single specimen changes "Overall N" to "N" and "Pooled SD[0]" to "SD[0]", since there is
    // nothing to pool. Four specimens are written as a word above, ten as a figure below.
    In.R.LoBSpecimens = 1;
    EXPECT_EQ(LoBBlockOf(MakeLoBSummary(In)),
        QStringList({ "1The mean and SD of blank specimen measurement were estimated from",
            "1replicated measurements on a single blank specimen.", "1 ", "1N:  101", "1Mean (U[0]):  0.25",
            "1SD[0]:  0.5", "1  ", "1LoB (U[0] + 1.645 x SD[0]):  1.5", "1 ",
            "195% Confidence Interval:  1.25  to  1.75" }));
    In.R.LoBSpecimens = 10;
    EXPECT_EQ(
        LoBBlockOf(MakeLoBSummary(In))[1], QStringLiteral("1replicated measurements on 10 blank specimens."));
    // One interval of a parametric result: the short closing note.
    In.R.LoBNumCI = 1;
    const QStringList L = MakeLoBSummary(In);
    EXPECT_EQ(L.back(), QStringLiteral("1calculations."));
    EXPECT_TRUE(L.contains(QStringLiteral("195% Confidence Interval:  Could not be calculated")));
}

TEST(LoBSummary, NonparametricAndExtrapolation)
{
    LoBSummaryInput In = Base();
    In.R.LoBMethod = 3;
    // The count is zero, yet the interval is still printed: for the nonparametric method the LoB
    // block does not depend on LoBNumCI, unlike method 1.
    In.R.LoBNumCI = 0;
    EXPECT_EQ(LoBBlockOf(MakeLoBSummary(In)),
        QStringList({ "1LoB and confidence interval were estimated by nonparametric analysis of",
            "1ranked blank specimen measurements.", "1 ", "1LoB:  1.5", "1 ",
            "195% Confidence Interval:  1.25  to  1.75" }));
    In.R.LoBMethod = 4;
    In.R.LoBNumCI = 2;
    // A lowest U above zero means the variance function has to be extended down to zero, and the
    // text says so. With UMin at 0 the remark in brackets disappears.
    In.UMin = 2;
    const QStringList L = MakeLoBSummary(In);
    EXPECT_EQ(LoBBlockOf(L),
        QStringList({ "1The SD of blank specimen measurement was calculated as the predicted",
            "1SD at zero (required extrapolating the variance function to zero).", "1 ",
            "1Predicted SD[0]:  0.5", "1  ", "1LoB (1.645 x SD[0]):  1.5", "1 ",
            "195% Confidence Interval:  1.25  to  1.75" }));
    // Compared from the end of the list, because this note closes the summary whatever the length
    // of the model block before it.
    const QStringList tail { "1 ", "1Refer to Ref. 35 in on-line help for details of confidence interval",
        "1calculations.  These involve the variance-covariance matrix of the",
        "1estimated variance function parameters which can be viewed or accessed",
        "1by clicking the parameter export speed button on the program tool bar." };
    EXPECT_EQ(L.mid(L.size() - tail.size()), tail);
    EXPECT_TRUE(L.contains(QStringLiteral("195% Confidence Interval:  2.25  to  2.75")));
    EXPECT_TRUE(L.contains(QStringLiteral("1LoD:  2.5")));
    In.UMin = 0;
    EXPECT_EQ(LoBBlockOf(MakeLoBSummary(In))[1], QStringLiteral("1SD at zero."));
}

// Walks through the variance models and checks formula, wording and parameter list together. A
// model with one parameter needs "value" in the singular.
TEST(LoBSummary, ModelLines)
{
    LoBSummaryInput In = Base();
    In.R.LoBMethod = 4;
    // Models 9 and 10 print this as their fixed exponent: 15000 appears as 1.5.
    In.SimplePower = 15000;
    // Fills a parameter row from column 1, as the table is read with indexes starting at 1. The
    // rows share B1 = 0.25 and B2 = 0.5 but differ in length: J is in column 3 of rows 2 and 3,
    // and in column 4 of row 4, after B3.
    const auto set = [&In](int row, std::initializer_list<double> v) {
        int c = 1;
        for (double x : v)
            In.VF.VFPara[row][c++] = x;
    };
    set(1, { 0.25, 0.5 });
    set(2, { 0.25, 0.5, 1.5, -1 });
    set(3, { 0.25, 0.5, 1.5 });
    set(4, { 0.25, 0.5, 0.75, 1.5 });
    const struct {
        int model;
        double delta;
        const char *formula, *values, *params;
    } rows[] = {
        { 1, 0, "1V = B1 + B2*U", "1with estimated parameter values, ", "1B1 = 0.25, B2 = 0.5" },
        { 2, -1, "1V = B1*(B2 - U)**J", "1with estimated parameter values, ",
            "1B1 = 0.25, B2 = 0.5, J = 1.5" },
        { 2, 0.2, "1V = (B1 + B2*U)**J", "1with estimated parameter values, ",
            "1B1 = 0.25, B2 = 0.5, J = 1.5" },
        { 2, 1, "1V = B1*(B2 + U)**J", "1with estimated parameter values, ",
            "1B1 = 0.25, B2 = 0.5, J = 1.5" },
        { 3, 0, "1V = B1 + B2*(U**J)", "1with estimated parameter values, ",
            "1B1 = 0.25, B2 = 0.5, J = 1.5" },
        { 4, 0, "1V = B1 + B2*U + B3*(U**J)", "1with estimated parameter values, ",
            "1B1 = 0.25, B2 = 0.5, B3 = 0.75, J = 1.5" },
        { 6, 0, "1V = B1", "1with estimated parameter value, ", "1B1 = 0.25" },
        { 7, 0, "1V = B1*(U**2)", "1with estimated parameter value, ", "1B1 = 0.25" },
        { 8, 0, "1V = B1 + B2*(U**2)", "1with estimated parameter values, ", "1B1 = 0.25, B2 = 0.5" },
        { 9, 0, "1V = (B1 + B2*U)**1.5", "1with estimated parameter values, ", "1B1 = 0.25, B2 = 0.5" },
        { 10, 0, "1V = B1 + B2*(U**1.5)", "1with estimated parameter values, ", "1B1 = 0.25, B2 = 0.5" },
    };
    for (const auto& r : rows) {
        // Combines model and delta into one number for the failure message, so the three model 2
        // cases show as 19, 20.2 and 21.
        SCOPED_TRACE(r.model * 10 + r.delta);
        In.VF.DefModel = r.model;
        // For model 2 this entry picks the form of the formula after rounding: -1 gives B2 - U,
        // 0.2 rounds to 0 and gives B1 + B2*U, and 1 gives B2 + U. It is written for the other
        // models too, whose expected lines do not depend on it.
        In.VF.VFPara[2][4] = r.delta;
        const QStringList N = NumericalOf(MakeLoBSummary(In));
        EXPECT_EQ(N.mid(0, 9),
            QStringList({ "2Numerical Details", "1 ", "1The variance function is,", "1 ", r.formula, "1 ",
                r.values, "1 ", r.params }));
    }
    // Model 2 with another rounding: no formula, the rest stays; model 5: nothing.
    In.VF.DefModel = 2;
    In.VF.VFPara[2][4] = 2;
    // Index 4 would hold the formula. As no line is put in its place, the spacer that normally
    // follows it moves up to that index.
    EXPECT_EQ(NumericalOf(MakeLoBSummary(In)).mid(4, 2),
        QStringList({ "1 ", "1with estimated parameter values, " }));
    In.VF.DefModel = 5;
    EXPECT_EQ(NumericalOf(MakeLoBSummary(In)).mid(4, 1), QStringList({ "1 " }));
}

TEST(LoBSummary, CommaSeparator)
{
    // The guard must exist before MakeLoBSummary is called and stay alive during it. The comma
    // then reaches computed values and the numbers inside fixed wording, such as 1,645 and the
    // exponent 0,5.
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    LoBSummaryInput In = Base();
    In.R.LoBMethod = 2;
    In.R.LoBSpecimens = 2;
    In.R.LoBTotalN = 30;
    In.R.LoBBlankMean = 0.25;
    const QStringList L = MakeLoBSummary(In);
    EXPECT_TRUE(L.contains(QStringLiteral("1LoB (U[0] + 1,645 x SD[0]/C):  1,5")));
    EXPECT_TRUE(L.contains(QStringLiteral("1U  -  LoB  -  1,645 x f(U)**0,5  =  0")));
    EXPECT_TRUE(L.contains(QStringLiteral("1Overall Mean (U[0]):  0,25")));
    // 30 measurements on 2 specimens leave 28 degrees of freedom: 1 - 1/112 = 0.99107, printed to
    // four places.
    EXPECT_TRUE(
        L.contains(QStringLiteral("1where the correction factor, C = 0,9911, is required because a sample")));
}
