/*
 * Checks the parameter summary that MakeSummary writes for a fitted variance function, the
 * decoding of stored log likelihood statistics by DecodedExportEstimate, and the number texts of
 * ParameterValueText. The helpers build one estimate, two data sets and the lines expected from
 * them, and Joined turns those lines into text for a given separator. The tests then vary the
 * options, the default model, the model family and the stored form of the statistics. Positions
 * count: line n of the summary is element n - 1 of the list.
 */
#include "datafiles/ParameterExport.h"
#include "platform/FormatSettings.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One expected output line with its two halves kept apart, so that one table serves both the
// labelled and the bare form.
struct Line {
    QString value;
    QString description;
};

// The set arrays are filled from index 1. SumR is 9.6 while the two SetDF values add up to 16; the
// summary is expected to show 10 degrees of freedom, so it takes SumR, rounded and not cut to 9.
TEstimationSets TwoSets()
{
    TEstimationSets s;
    s.Resize(2);
    s.SetMeans[1] = 1.5;
    s.SetMeans[2] = 20.25;
    s.SetVars[1] = 0.0625;
    s.SetVars[2] = 3;
    s.SetDF[1] = 4;
    s.SetDF[2] = 12;
    s.SumR = 9.6;
    s.UMin = 1.5;
    s.UMax = 20.25;
    return s;
}

// A flexible estimate, its Log[LR] statistics already decoded: line and standard model with
// intervals, the four-parameter model without, the alternative model not fitted.
TVarFunParams FlexibleEstimate()
{
    TVarFunParams vf;
    vf.SelModel = 2;
    vf.DefModel = 2;
    vf.VFPara[1] = { { 0.5, 0.25, 3.5, 7.25, 1.5 } };
    // Slot 4 of this model is the parameterization index, written as the integer -1 and not as a
    // real.
    vf.VFPara[2] = { { 1.5, 0.125, 2, -1, 4.75 } };
    // The -1 in slot 5 blanks the whole block, so the nines must not appear in the output even
    // though CIAvail[3] is set.
    vf.VFPara[3] = { { 9, 9, 9, 0, -1 } };
    vf.VFPara[4] = { { 0.75, 1.25, 0.5, 2.5, 2.25 } };
    // CIAvail[4] is left alone: the four-parameter model writes its parameters but -1 for its
    // covariance elements.
    vf.CIAvail[1] = true;
    vf.CIAvail[2] = true;
    vf.CIAvail[3] = true;
    // The elements differ from one another, so a line that reads the wrong one shows a wrong
    // number. Elements 1 to 3 belong to the straight line, 4 to 9 to the standard model.
    for (int i = 1; i <= 35; ++i)
        vf.Covar[i] = i / 8.0;
    return vf;
}

// "k/8" as the export writes it without scientific format.
QString Eighths(int k)
{
    // Picks the fewest decimals that hold the value exactly, because the export trims trailing
    // zeros: k = 5 gives 0.625, k = 6 gives 0.75, k = 4 gives 0.5, and a whole number keeps one
    // decimal, so k = 8 gives 1.0.
    return QString::number(k / 8.0, 'f', k % 8 == 0 ? 1 : (k % 4 == 0 ? 1 : (k % 2 == 0 ? 2 : 3)));
}

// The lines expected from FlexibleEstimate and TwoSets, in output order: 8 general ones, then 6
// for the straight line, 11 for the standard model, 15 for the four-parameter model and 10 for the
// alternative one, 50 in all. A model with nothing to show still fills its block, so line numbers
// do not shift.
std::vector<Line> FlexibleLines()
{
    std::vector<Line> l = {
        { "AFP", "Data Type  (character data)" },
        { "2", "Valid sets = data points = N  (integer)" },
        { "10", "Degrees-of-Freedom  (integer)" },
        { "1.5", "Minimum mean value = Umin  (real)" },
        { "20.25", "Maximum mean value = Umax  (real)" },
        { "3.5", "Base expected value of log likelihood ratio  (real)" },
        { "7.25", "Base variance of log likelihood ratio  (real)" },
        { "2", "Default variance function  (integer)" },
        { "1.5", "Straight line function: Log likelihood ratio  (real)" },
        { "0.5", "Straight line function: Intercept  (real)" },
        { "0.25", "Straight line function: Slope  (real)" },
        { Eighths(1), "Straight line function: Covariance matrix element M11  (real)" },
        { Eighths(2), "Straight line function: Covariance matrix element M22  (real)" },
        { Eighths(3), "Straight line function: Covariance matrix element M12  (real)" },
        { "4.75", "Standard 3-parameter function: Log likelihood ratio  (real)" },
        { "1.5", "Standard 3-parameter function: Parameter B1  (real)" },
        { "0.125", "Standard 3-parameter function: Parameter B2  (real)" },
        { "2.0", "Standard 3-parameter function: Parameter J  (real)" },
        { "-1", "Standard 3-parameter function: Parameterization Index  (integer)" },
    };
    // Diagonal elements come first, then the upper triangle row by row, in step with Covar: M11 is
    // element 4, so M12 is element 7 and reads 0.875.
    const char* m3[] = { "M11", "M22", "M33", "M12", "M13", "M23" };
    for (int i = 0; i < 6; ++i)
        l.push_back({ Eighths(4 + i),
            QStringLiteral("Standard 3-parameter function: Covariance matrix element %1  (real)").arg(m3[i]) });
    l.push_back({ "2.25", "4-parameter function: Log likelihood ratio  (real)" });
    l.push_back({ "0.75", "4-parameter function: Parameter B1  (real)" });
    l.push_back({ "1.25", "4-parameter function: Parameter B2  (real)" });
    l.push_back({ "0.5", "4-parameter function: Parameter B3  (real)" });
    l.push_back({ "2.5", "4-parameter function: Parameter J  (real)" });
    const char* m4[] = { "M11", "M22", "M33", "M44", "M12", "M13", "M14", "M23", "M24", "M34" };
    for (int i = 0; i < 10; ++i) // no intervals for the four-parameter model
        l.push_back({ "-1", QStringLiteral("4-parameter function: Covariance matrix element %1  (real)").arg(m4[i]) });
    // The alternative model's Log[LR] is negative: every line of its block is "-1".
    l.push_back({ "-1", "Alternative 3-parameter function: Log likelihood ratio  (real)" });
    l.push_back({ "-1", "Alternative 3-parameter function: Parameter B1  (real)" });
    l.push_back({ "-1", "Alternative 3-parameter function: Parameter B2  (real)" });
    // This block has no parameterization index line, which makes it one line shorter than the
    // standard model's.
    l.push_back({ "-1", "Alternative 3-parameter function: Parameter J  (real)" });
    for (int i = 0; i < 6; ++i)
        l.push_back(
            { "-1", QStringLiteral("Alternative 3-parameter function: Covariance matrix element %1  (real)").arg(m3[i]) });
    return l;
}

// Without labels the separator goes as well, so a bare line is the value alone with nothing
// trailing.
QStringList Joined(const std::vector<Line>& lines, const QString& sep, bool labels)
{
    QStringList out;
    for (const Line& l : lines)
        out << (labels ? l.value + sep + l.description : l.value);
    return out;
}

// The expected texts are written with a decimal point, so the shared separator setting is put in
// place before each test.
class ParameterExport : public ::testing::Test {
protected:
    void SetUp() override { qel::SetDecimalSeparator(QLatin1Char('.')); }
};

} // namespace

// Runs the full table through both separators, with and without labels and data lines. The
// callback adds up the increments it receives; at 3 a line the sum is 156 with the two data lines
// and 150 without, so data lines count towards progress too.
TEST_F(ParameterExport, FlexibleFamilyLinesWithAndWithoutDescriptionsAndData)
{
    const std::vector<Line> expected = FlexibleLines();
    ASSERT_EQ(expected.size(), 50u);
    struct Row {
        const char* name;
        bool labels, data;
        QString sep;
    } rows[] = {
        { "viewer, descriptions, data", true, true, qel::ViewerParamSeparator },
        { "file, descriptions, data", true, true, qel::FileParamSeparator },
        { "file, bare values, data", false, true, qel::FileParamSeparator },
        { "viewer, descriptions, no data", true, false, qel::ViewerParamSeparator },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList want = Joined(expected, row.sep, row.labels);
        // A data line joins mean and variance with the separator even when labels are off, since
        // here it divides two values. The variance stored as 3 shows as 3.0, like other whole
        // reals.
        if (row.data)
            want << "1.5" + row.sep + "0.0625" << "20.25" + row.sep + "3.0";
        QStringList got;
        int calls = 0;
        // The three switches are descriptions, scientific format and data lines, in that order.
        ASSERT_TRUE(MakeSummary(FlexibleEstimate(), "AFP", TwoSets(), { row.labels, false, row.data }, row.sep, got, 3,
            [&](int incr) { calls += incr; }));
        EXPECT_EQ(got, want);
        EXPECT_EQ(calls, 3 * want.size());
    }
}

TEST_F(ParameterExport, DefaultModelExportCodes)
{
    const std::pair<int, const char*> codes[] = { { 1, "1" }, { 2, "2" }, { 3, "4" }, { 4, "3" } };
    for (auto [model, code] : codes) {
        SCOPED_TRACE(model);
        TVarFunParams vf = FlexibleEstimate();
        vf.DefModel = model;
        QStringList got;
        ASSERT_TRUE(MakeSummary(vf, "AFP", TwoSets(), { false, false, false }, qel::FileParamSeparator, got));
        ASSERT_EQ(got.size(), 50);
        EXPECT_EQ(got[7], code);
    }
}

TEST_F(ParameterExport, NegativeLogLRBlankBlockAndEmptyDataType)
{
    TVarFunParams vf = FlexibleEstimate();
    vf.VFPara[1][5] = -0.001;
    // Comparisons with not-a-number are false, so a check for a value below zero does not catch it
    // and the block is written.
    vf.VFPara[4][5] = std::numeric_limits<double>::quiet_NaN(); // not a number counts as available
    QStringList got;
    ASSERT_TRUE(MakeSummary(vf, "", TwoSets(), { false, false, false }, qel::FileParamSeparator, got));
    EXPECT_EQ(got[0], "");
    for (int line = 9; line <= 14; ++line)
        EXPECT_EQ(got[line - 1], "-1") << line;
    EXPECT_EQ(got[26], "0.75"); // line 27, four-parameter B1
    QStringList labelled;
    ASSERT_TRUE(MakeSummary(vf, "", TwoSets(), { true, false, false }, qel::FileParamSeparator, labelled));
    EXPECT_EQ(labelled[0], "\tData Type  (character data)");
}

// The fixed form has room for fifteen characters, point included, and drops trailing zeros after
// the first decimal. One third therefore gets 13 decimals, fourteen integer digits stand alone,
// and fifteen turn into asterisks. The scientific form has 14 decimals and a three-digit exponent,
// so 1e-20 stays visible there while the fixed form gives 0.0.
TEST_F(ParameterExport, ValueTexts)
{
    struct Row {
        double x;
        bool sci;
        const char* text;
    } rows[] = {
        { 1e-20, false, "0.0" },
        { 1e-20, true, "1.00000000000000E-020" },
        { 123456789012345.0, false, "***************" }, // 15 integer digits
        { 12345678901234.0, false, "12345678901234" }, // no room left for a decimal
        { 1.0 / 3.0, false, "0.3333333333333" },
        { -2.5, false, "-2.5" },
        { -2.5, true, "-2.50000000000000E+000" },
        { 1234.5678, false, "1234.5678" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(qel::ParameterValueText(r.x, r.sci), QString::fromLatin1(r.text));
    }
    QStringList got;
    TVarFunParams vf = FlexibleEstimate();
    ASSERT_TRUE(MakeSummary(vf, "AFP", TwoSets(), { false, true, true }, qel::FileParamSeparator, got));
    EXPECT_EQ(got[3], "1.50000000000000E+000");
    EXPECT_EQ(got[1], "2"); // integers stay plain
    EXPECT_EQ(got[50], "1.50000000000000E+000\t6.25000000000000E-002");
}

TEST_F(ParameterExport, SimpleFamilyLayouts)
{
    struct Row {
        int model;
        std::vector<Line> modelLines; // lines 9 on
        int padding;
    };
    const auto cov = [](const char* name, const char* m, const QString& v) {
        return Line { v, QStringLiteral("%1: Covariance matrix element %2  (real)").arg(name, m) };
    };
    const char* f8 = "Function V = B1 + B2*(U**2)";
    const char* f9 = "Function V = (B1 + B2*U)**K";
    const char* f10 = "Function V = B1 + B2*(U**K)";
    // Models 6 and 7 have one parameter and a single M11 line, each with its own wording; models 8
    // to 10 write M11, M22 and M12 under the common covariance wording.
    const Row rows[] = {
        { 6,
            { { "1.75", "Function V = B1: Log likelihood ratio  (real)" },
                { "0.5", "Function V = B1: Parameter B1  (real)" },
                { "0.125", "Function V = B1: Confidence Interval M11  (real)" } },
            9 },
        { 7,
            { { "1.75", "Function V = B1*(U**2): Log likelihood ratio  (real)" },
                { "0.5", "Function V = B1*(U**2): Parameter B1  (real)" },
                { "0.125", "Function V = B1*(U**2): Error term M11  (real)" } },
            9 },
        { 8,
            { { "1.75", QString(f8) + ": Log likelihood ratio  (real)" },
                { "0.5", QString(f8) + ": Parameter B1  (real)" },
                { "0.25", QString(f8) + ": Parameter B2  (real)" }, cov(f8, "M11", "0.125"), cov(f8, "M22", "0.25"),
                cov(f8, "M12", "0.375") },
            6 },
        { 9,
            { { "1.75", QString(f9) + ": Log likelihood ratio  (real)" },
                { "0.5", QString(f9) + ": Parameter B1  (real)" }, { "0.25", QString(f9) + ": Parameter B2  (real)" },
                { "1.5", QString(f9) + ": Exponent K  (real)" }, cov(f9, "M11", "0.125"), cov(f9, "M22", "0.25"),
                cov(f9, "M12", "0.375") },
            5 },
        { 10,
            { { "1.75", QString(f10) + ": Log likelihood ratio  (real)" },
                { "0.5", QString(f10) + ": Parameter B1  (real)" },
                { "0.25", QString(f10) + ": Parameter B2  (real)" }, { "1.5", QString(f10) + ": Exponent K  (real)" },
                cov(f10, "M11", "0.125"), cov(f10, "M22", "0.25"), cov(f10, "M12", "0.375") },
            5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        TVarFunParams vf;
        vf.SelModel = vf.DefModel = row.model;
        // Slots 1 to 3 are B1, B2 and the exponent K, slot 5 is Log[LR]. Model 8 leaves out K, and
        // models 6 and 7 leave out B2 as well, so the same numbers serve the five layouts.
        vf.VFPara[1] = { { 0.5, 0.25, 1.5, 0, 1.75 } };
        // Simple models keep the expected value and variance of the log likelihood ratio in row 2,
        // which in the flexible family belongs to the standard model.
        vf.VFPara[2] = { { 10, 20, 0, 0, 0 } };
        for (int i = 1; i <= 3; ++i)
            vf.Covar[i] = i / 8.0;
        // The stored 10 and 20 come out unchanged for model 6, as 9 and 18 for model 7, and as 8
        // and 16 for models 8 to 10.
        const double e = row.model == 6 ? 10 : (row.model == 7 ? 9 : 8);
        const double w = row.model == 6 ? 20 : (row.model == 7 ? 18 : 16);
        std::vector<Line> want = {
            { "AFP", "Data Type  (character data)" },
            { "2", "Valid sets = data points = N  (integer)" },
            { "10", "Degrees-of-Freedom  (integer)" },
            { "1.5", "Minimum mean value = Umin  (real)" },
            { "20.25", "Maximum mean value = Umax  (real)" },
            { QString::number(e, 'f', 1), "Expected value of log likelihood ratio  (real)" },
            { QString::number(w, 'f', 1), "Variance of log likelihood ratio  (real)" },
            { QString::number(row.model), "Selected simple variance function  (integer)" },
        };
        want.insert(want.end(), row.modelLines.begin(), row.modelLines.end());
        // Compared before the filling is added to want, because a summary without data ends with
        // the model's block.
        QStringList noData;
        ASSERT_TRUE(MakeSummary(vf, "AFP", TwoSets(), { true, false, false }, "\t", noData));
        EXPECT_EQ(noData, Joined(want, "\t", true));
        for (int i = 0; i < row.padding; ++i)
            want.push_back({ "-1", "Unused" });
        ASSERT_EQ(want.size(), 20u);
        QStringList withData;
        ASSERT_TRUE(MakeSummary(vf, "AFP", TwoSets(), { true, false, true }, "\t", withData));
        EXPECT_EQ(withData, Joined(want, "\t", true) << "1.5\t0.0625" << "20.25\t3.0");
        QStringList bare;
        ASSERT_TRUE(MakeSummary(vf, "AFP", TwoSets(), { false, false, true }, "\t", bare));
        EXPECT_EQ(bare[19], "-1"); // line 20 is padding for every simple model
        EXPECT_EQ(bare[20], withData[20]); // data lines carry no description either way
    }
}

// Two stored forms must decode to the same 3.5 and 7.25. The first loses the 100000 that was added
// to it; the older one gains 2 and 4 here, 1.5 + 2 and 3.25 + 4.
TEST_F(ParameterExport, DecodingOfStoredStatistics)
{
    TEstimationSets sets = TwoSets();
    struct Row {
        const char* name;
        int model;
        double e, w; // stored
        double wantE, wantW;
    } rows[] = {
        { "flexible, stored with 100000 added", 2, 100003.5, 100007.25, 3.5, 7.25 },
        { "flexible, older stored form", 2, 1.5, 3.25, 3.5, 7.25 },
        { "simple, stored with 100000 added", 8, 100003.5, 100007.25, 3.5, 7.25 },
        { "simple, older stored form", 8, 1.5, 3.25, 3.5, 7.25 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TVarFunParams stored;
        stored.SelModel = stored.DefModel = r.model;
        // Flexible estimates hold the pair in row 1, slots 3 and 4, and simple ones, here model 8,
        // in row 2, slots 1 and 2.
        const int row = r.model > 5 ? 2 : 1;
        const int col = r.model > 5 ? 1 : 3;
        stored.VFPara[row][col] = r.e;
        stored.VFPara[row][col + 1] = r.w;
        // Decoding returns a new estimate and must leave its argument alone; otherwise a second
        // call would start from numbers already decoded.
        const TVarFunParams before = stored;
        const TVarFunParams d = qel::DecodedExportEstimate(stored, sets);
        EXPECT_DOUBLE_EQ(d.VFPara[row][col], r.wantE);
        EXPECT_DOUBLE_EQ(d.VFPara[row][col + 1], r.wantW);
        EXPECT_EQ(stored, before);
        // decoding again from the stored estimate gives the same numbers
        EXPECT_EQ(qel::DecodedExportEstimate(stored, sets), d);
    }
}

// With 0 and -1 in place of a stored pair, the statistics are computed from the degrees of freedom
// and Log[LR] from the sets, replacing the 7 in slot 5. The two sets sum to about 2.1093 and
// 4.4300; the decoded values are 1 and 2 lower, 1.1093 and 2.4300.
TEST_F(ParameterExport, RecomputedStatisticsForFlexibleEstimateWithoutStoredValues)
{
    TEstimationSets sets = TwoSets();
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 2;
    vf.VFAvail[1] = true;
    vf.VFPara[1] = { { 0.1, 0.2, 0, -1, 7 } };
    vf.VFPara[2] = { { 0.1, 0.3, 2, 0, 7 } };
    const TVarFunParams d = qel::DecodedExportEstimate(vf, sets);
    // df 4 from the table, df 12 from 1 + 1/(3 df) and 2 + 4/(3 df)
    const double E = 1.0815 + 1 + 1 / 36.0;
    const double W = 2.3189 + 2 + 4 / 36.0;
    EXPECT_NEAR(d.VFPara[1][3], E - 1, 1e-12);
    EXPECT_NEAR(d.VFPara[1][4], W - 2, 1e-12);
    // Share of one set in Log[LR], which is zero when the fitted variance v equals the observed s2
    // and positive otherwise. For set 1 the line gives v = 0.1 + 0.2 * 1.5 = 0.4 against 0.0625.
    const auto term = [](int df, double v, double s2) { return df * (std::log(v / s2) + s2 / v - 1); };
    const double L1 = term(4, 0.1 + 0.2 * 1.5, 0.0625) + term(12, 0.1 + 0.2 * 20.25, 3);
    // Parameterization index 0 stands for V = (B1 + B2*U)^J, so set 1 gives (0.1 + 0.45)^2 =
    // 0.3025.
    const double L2 = term(4, std::pow(0.1 + 0.3 * 1.5, 2), 0.0625) + term(12, std::pow(0.1 + 0.3 * 20.25, 2), 3);
    EXPECT_NEAR(d.VFPara[1][5], L1, 1e-9);
    EXPECT_NEAR(d.VFPara[2][5], L2, 1e-9);

    // The same three parameters give set 1 a variance of 0.1 * 1.8^2 = 0.324 under this index, so
    // the recomputation has to look at slot 4 first.
    vf.VFPara[2][4] = 1; // V = B1 (B2 + U)^J
    const double L2b = term(4, 0.1 * std::pow(0.3 + 1.5, 2), 0.0625) + term(12, 0.1 * std::pow(0.3 + 20.25, 2), 3);
    EXPECT_NEAR(qel::DecodedExportEstimate(vf, sets).VFPara[2][5], L2b, 1e-9);
}
