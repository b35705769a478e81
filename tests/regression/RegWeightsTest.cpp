/*
 * Checks the path of a weighting function from a variance function file or manual entry, through
 * its display and the test for changes, to the refitted regressions and the plot options. The
 * refit tests share one scheme: load pairs, set the F values, run both ordinary fits, and keep a
 * copy of RegParams. They then apply the functions through ApplyRegWeights, put the copy back, run
 * the weighted fits directly, and expect equal results. RegParams and the loaded pairs are
 * globals, so this order matters: without the copy put back, the second route would start from the
 * results of the first.
 */
#include "RegressionFixture.h"

#include "regression/RegWeights.h"
#include "regression/RegressionFits.h"
#include "regression/XYErrors.h"

#include "common/EstimatedDataFile.h"
#include "common/ExampleFiles.h"
#include "common/TestSupport.h"
#include "numeric/VarFunModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace regtest;

namespace {

const QString Cea = QStringLiteral("CEA ug/L");

// Builds an estimate with exactly one parameter row filled. Models 1 to 4 use the row of their own
// number and any other model falls back to row 1, so Estimate(7, 0.0025, 0, 0, 0) selects model 7
// but stores 0.0025 in row 1.
TVarFunParams Estimate(int model, double b1, double b2, double b3, double j)
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = model;
    vf.DefModel = model;
    const int row = model >= 1 && model <= 4 ? model : 1;
    vf.VFAvail[row] = true;
    vf.FitAvail[row] = true;
    vf.VFPara[row][1] = b1;
    vf.VFPara[row][2] = b2;
    vf.VFPara[row][3] = b3;
    vf.VFPara[row][4] = j;
    return vf;
}

class RegWeightsFileTest : public ::testing::Test {
protected:
    // Returns the full path, which the tests compare with the file name kept in the function.
    // Writing the same name again replaces the earlier file.
    QString Write(
        const QString& name, const TVarFunParams& vf, const QString& dataType = Cea, bool estimated = true)
    {
        qeltest::EstimatedFileSpec spec;
        spec.dataType = dataType;
        spec.estimate = vf;
        spec.estimated = estimated;
        const QString path = folder.file(name);
        qeltest::WriteEstimatedFile(path, spec);
        return path;
    }
    qeltest::ScratchFolder folder;
};

} // namespace

TEST_F(RegWeightsFileTest, FileFunctionsAreTakenByTheirModelsTable)
{
    // The first part is what the file holds, the rest what the weighting function must become; the
    // two use different model numbers and parameter places.
    struct Row {
        const char* name;
        TVarFunParams vf;
        int model;
        double b1, b2, b3, j;
    };
    // A straight line becomes model 2 with J = 1, and the 7 and 9 in its unused places must not
    // come through. A slope of 1e-12 counts as flat and gives model 10. Model 3 keeps its power in
    // the third place of the file, so 1.8 moves to J and B3 becomes 0. Model 7 gets J = 2: 0.0025
    // times U squared is a CV of 5%.
    const Row rows[] = {
        { "straight line", Estimate(1, 2, 0.05, 7, 9), 2, 2, 0.05, 0, 1 },
        { "flat line", Estimate(1, 2, 1e-12, 7, 9), 10, 2, 1e-12, 0, 1 },
        { "power model 3", Estimate(3, 0.5, 0.02, 1.8, 0), 3, 0.5, 0.02, 0, 1.8 },
        { "model 4", Estimate(4, 0.5, 0.01, 0.002, 2.2), 4, 0.5, 0.01, 0.002, 2.2 },
        { "constant CV", Estimate(7, 0.0025, 0, 0, 0), 7, 0.0025, 0, 0, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = Write(QStringLiteral("f.KXD"), r.vf);
        // New for each row, so values from the row before cannot make a check pass.
        qel::TWeightingFunction w;
        QString dt;
        bool taken = false;
        // 1 and 50 are the range over which the function must give usable variances; 46000.5 is
        // the time to be stored with it.
        EXPECT_EQ(qel::WeightingFromFile(path, Cea, 1, 50, 46000.5, w, dt, taken), 0);
        EXPECT_TRUE(taken);
        EXPECT_EQ(w.Model, r.model);
        EXPECT_DOUBLE_EQ(w.B1, r.b1);
        EXPECT_DOUBLE_EQ(w.B2, r.b2);
        EXPECT_DOUBLE_EQ(w.B3, r.b3);
        EXPECT_DOUBLE_EQ(w.J, r.j);
        EXPECT_EQ(w.Para, 0);
        EXPECT_EQ(w.RepAdj, 1);
        EXPECT_EQ(w.FileName, path);
        EXPECT_EQ(w.Time, 46000.5);
    }
}

// The function holds the coefficient in B1, but the formula shown is B1 + B2*(X**J), so it must
// appear as B2 with B1 as 0. At X = 10 that reads 0 + 0.0025 * 100 = 0.25, an SD of 0.5. Having
// come from a file, the values cannot be edited.
TEST_F(RegWeightsFileTest, AModelSevenShowsItsCoefficientAsB2)
{
    qel::TWeightingFunction w;
    w.Model = 7;
    w.B1 = 0.0025;
    w.J = 2;
    w.FileName = QStringLiteral("/data/a.KXD");
    const qel::WeightingDisplay d = qel::WeightingDisplayFor(w, QLatin1Char('X'), QStringLiteral("stamp"));
    EXPECT_EQ(d.B1Text, QStringLiteral("0"));
    // Compared as a number, so the test does not depend on how the text is formatted.
    EXPECT_EQ(d.B2Text.toDouble(), 0.0025);
    EXPECT_EQ(d.B3Text, QStringLiteral("0"));
    EXPECT_EQ(d.JText.toDouble(), 2);
    EXPECT_EQ(d.Checked, 3);
    EXPECT_FALSE(d.F2Enabled);
    EXPECT_FALSE(d.EditsEnabled);
    EXPECT_EQ(d.Mode1, QStringLiteral("Var(X) = B1 + B2*(X**J).  Parameters extracted at stamp from file,"));
    EXPECT_EQ(d.Mode2, w.FileName);
}

TEST_F(RegWeightsFileTest, RefusedFilesGiveTheirMessageAndLeaveTheFunction)
{
    // A function already in use, with values unlike the defaults, so that any partial overwrite by
    // a refused file shows up.
    qel::TWeightingFunction start;
    start.Model = 3;
    start.B1 = 1;
    start.B2 = 0.1;
    start.J = 1.5;
    struct Row {
        const char* name;
        QString path;
        int number;
        QString text;
    };
    // V = -100 + X runs from -99 to -50 over the range 1 to 50 used below, so it is negative
    // throughout.
    const QString negative = Write(QStringLiteral("neg.KXD"), Estimate(1, -100, 1, 0, 1));
    // The number is the result code, which also selects the message. Nothing is written at
    // notes.txt, so that row is refused for its extension.
    const Row rows[] = {
        { "data type", Write(QStringLiteral("tsh.KXD"), Estimate(1, 2, 0.05, 0, 1), QStringLiteral("TSH")), 1,
            QStringLiteral(
                "Invalid file selection.  The Data Type;\r\r\"TSH\"\r\rdoes not match the Data Type of "
                "the regression data.") },
        { "not estimated", Write(QStringLiteral("raw.KXD"), Estimate(1, 2, 0.05, 0, 1), Cea, false), 2,
            QStringLiteral("Invalid file selection.  The variance function has not been estimated.") },
        { "extension", folder.file("notes.txt"), 4,
            QStringLiteral(
                "Invalid file type selected.  Files must be a variance function Data or SD file.") },
        { "negative variances", negative, 5,
            QStringLiteral("The selected variance function cannot be used as a weighting function because it "
                           "predicts zero or negative variances over part of the range of X-values.") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::TWeightingFunction w = start;
        QString dt;
        // Starts as true to show that a refusal really clears it.
        bool taken = true;
        const int n = qel::WeightingFromFile(r.path, Cea, 1, 50, 46000, w, dt, taken);
        EXPECT_EQ(n, r.number);
        EXPECT_FALSE(taken);
        EXPECT_EQ(w, start);
        // The second argument selects the axis named in the message: 1 gives X-values, 2 gives
        // Y-values. dt carries the file's own data type into the first message.
        EXPECT_EQ(qel::WeightsMessage(n, 1, dt), r.text);
        // Codes 1 to 4 mean the file itself is unsuitable and count as errors; 5 concerns a file
        // that was read but whose function cannot serve as weights.
        EXPECT_EQ(qel::WeightsMessageIsError(n), n <= 4);
    }
    EXPECT_TRUE(
        qel::WeightsMessage(6, 2, {}).contains(QStringLiteral("more than 1000000000000-fold over the range "
                                                              "of Y-values.")));
}

TEST(RegWeightsDisplay, ManualFunctionsFollowModelAndPara)
{
    // A function with nothing set is shown as model 2 in manual mode, with every choice open.
    qel::TWeightingFunction none;
    const qel::WeightingDisplay d = qel::WeightingDisplayFor(none, QLatin1Char('X'), {});
    EXPECT_EQ(d.Checked, 2);
    EXPECT_EQ(d.Mode1, QStringLiteral("Var(X) = (B1 + B2*X)**J.  Manual parameter entry mode."));
    EXPECT_TRUE(d.Mode2.isEmpty());
    EXPECT_TRUE(d.F3Enabled && d.F4Enabled && d.ParaSpinEnabled && d.EditsEnabled);
    EXPECT_EQ(d.B1Text, QStringLiteral("0"));

    struct Row {
        int model, para;
        int checked;
        const char* formula;
        const char* caption;
        bool b3;
    };
    // Para changes the formula of model 2 only: -1 gives B1*(B2 – Y)**J, 1 gives B1*(B2 + Y)**J,
    // and 0 the usual (B1 + B2*Y)**J. The caption of the model 2 button follows it, and for the
    // other models stays at the usual form. Model 9 is shown under button 2 and model 10 under
    // button 3, while B3 appears for model 4 alone.
    const Row rows[] = {
        { 2, -1, 2, "Var(Y) = B1*(B2 \u2013 Y)**J.  ", "V = B1*(B2 \u2013 Y)**J", false },
        { 2, 1, 2, "Var(Y) = B1*(B2 + Y)**J.  ", "V = B1*(B2 + Y)**J", false },
        { 3, 0, 3, "Var(Y) = B1 + B2*(Y**J).  ", "V = (B1 + B2*Y)**J", false },
        { 4, 0, 4, "Var(Y) = B1 + B2*Y + B3*(Y**J).  ", "V = (B1 + B2*Y)**J", true },
        { 9, 0, 2, "Var(Y) = (B1 + B2*Y)**J.  ", "V = (B1 + B2*Y)**J", false },
        { 10, 0, 3, "Var(Y) = B1 + B2*(Y**J).  ", "V = (B1 + B2*Y)**J", false },
    };
    for (const Row& r : rows) {
        // Gives each row its own number in a failure message: model 2 with Para -1 is 19, with
        // Para 1 it is 21.
        SCOPED_TRACE(r.model * 10 + r.para);
        qel::TWeightingFunction w;
        w.Model = r.model;
        w.Para = r.para;
        w.J = 1;
        const qel::WeightingDisplay e = qel::WeightingDisplayFor(w, QLatin1Char('Y'), {});
        EXPECT_EQ(e.Checked, r.checked);
        EXPECT_EQ(e.Formula, QString::fromUtf8(r.formula));
        EXPECT_EQ(e.F2Caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(e.B3Shown, r.b3);
        EXPECT_EQ(e.ParaLabelEnabled, r.model == 2);
        // Models 9 and 10 arrive only from files and keep their radio button even when manual.
        EXPECT_EQ(e.F2Enabled && e.F3Enabled && e.F4Enabled, r.model <= 4);
    }
}

// A change counts only if it can alter the fit or the origin of the function; values the model
// does not use may differ freely.
TEST(RegWeightsOK, ChangeTestComparesWhatTheModelUses)
{
    TQELRegressionParams R;
    R.WXModel = 3;
    R.WXB1 = 1;
    R.WXB2 = 0.1;
    R.WXB3 = 5;
    R.WXJ = 2;
    R.WXRepAdj = 1;
    R.WXTime = 46000;
    const qel::TWeightingFunction same = qel::RegWeighting(R, 1);
    EXPECT_FALSE(qel::WeightingChanged(same, R, 1));
    qel::TWeightingFunction w = same;
    w.B3 = 9; // not used by model 3
    w.Para = 1; // not used by model 3
    EXPECT_FALSE(qel::WeightingChanged(w, R, 1));
    w = same;
    // NaN must count as a change. Each ordered comparison with NaN is false, so a test of the form
    // "difference greater than a limit" would miss it.
    w.J = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(qel::WeightingChanged(w, R, 1));
    w = same;
    // Another source file is a change even when all the numbers agree.
    w.FileName = QStringLiteral("a.KXD");
    EXPECT_TRUE(qel::WeightingChanged(w, R, 1));
    R.WXModel = 7;
    w = qel::RegWeighting(R, 1);
    // Model 7 has its coefficient in B1, so a different B2 makes no difference.
    w.B2 = 4;
    EXPECT_FALSE(qel::WeightingChanged(w, R, 1));
}

// The first two flags tell whether X and Y have a function, and the offered fits must match them:
// one weighted fit for each function, and the third fit only with both. A true third flag asks for
// work even when they match.
TEST(RegWeightsOK, WorkIsNeededOnlyWhenPanelsAndOfferedFitsDisagree)
{
    const qel::OfferedFits all { true, true, true }, none {};
    EXPECT_FALSE(qel::WeightsWorkNeeded(true, true, false, false, all));
    EXPECT_FALSE(qel::WeightsWorkNeeded(false, false, false, false, none));
    EXPECT_TRUE(qel::WeightsWorkNeeded(true, true, true, false, all));
    EXPECT_TRUE(qel::WeightsWorkNeeded(false, true, false, false, all));
    // Only X has a function and only the first fit is offered, so they agree and no work is
    // needed.
    EXPECT_TRUE(qel::WeightsWorkNeeded(true, false, false, false, { true, false, false }) == false);
    // Both functions are there but the third fit is missing, so it has yet to be made.
    EXPECT_TRUE(qel::WeightsWorkNeeded(true, true, false, false, { true, true, false }));
}

// Draws 25 pairs whose scatter follows the same functions that are later used as weights. The
// generator takes SDs, 0.3 + 0.04*u for X, and model 2 with J = 2 squares them into variances.
class RegWeightsRefitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<double> x, y;
        MakeComparison(
            25, 5, 200, 1.02, 1.5, [](double u) { return 0.3 + 0.04 * u; },
            [](double v) { return 0.5 + 0.05 * v; }, 11, x, y);
        LoadPairs(x, y);
        SetFValues(25);
        // The ordinary fits come first; their results are part of the state that both routes to
        // the weighted fits start from.
        qel::FitOLSyx();
        qel::FitOLSxy();
        X.Model = 2;
        X.B1 = 0.3;
        X.B2 = 0.04;
        X.J = 2;
        Y.Model = 2;
        Y.B1 = 0.5;
        Y.B2 = 0.05;
        Y.J = 2;
    }
    qel::TWeightingFunction X, Y;
};

TEST_F(RegWeightsRefitTest, OKRefitsAsTheFitsDoWithTheSameFunctions)
{
    // Taken before any weighting, so that both routes begin from the same point.
    const TQELRegressionParams start = RegParams;
    ASSERT_TRUE(qel::ApplyRegWeights(X, Y, true, true, true, true, 46000));
    const TQELRegressionParams viaDialog = RegParams;
    EXPECT_EQ(viaDialog.WXTime, 46000);

    RegParams = start;
    SetFunction(1, 2, 0.3, 0.04, 2);
    SetFunction(2, 2, 0.5, 0.05, 2);
    qel::WeightedXY();
    qel::WeightedYX();
    // Runs after both weighted fits, in the same order in each refit test.
    qel::XYErrors();
    // Without this, two unavailable slopes of 1e30 would compare as equal and the test would prove
    // nothing.
    EXPECT_TRUE(qel::RegSlopeAvailable(RegParams.WXYSlope));
    EXPECT_DOUBLE_EQ(viaDialog.WYSlope, RegParams.WYSlope);
    EXPECT_DOUBLE_EQ(viaDialog.WYIntercept, RegParams.WYIntercept);
    EXPECT_DOUBLE_EQ(viaDialog.WXSlope, RegParams.WXSlope);
    EXPECT_DOUBLE_EQ(viaDialog.WXYSlope, RegParams.WXYSlope);
    EXPECT_DOUBLE_EQ(viaDialog.WXYSESlope, RegParams.WXYSESlope);

    // Clearing X afterwards: the X-weighted and errors-in-both results become unavailable.
    RegParams = viaDialog;
    // X is switched off and Y kept, so only the results that depend on X may go. They are set to
    // 1e30, the mark for a result that is not available, and the Y-weighted slope must stay as it
    // was.
    ASSERT_FALSE(qel::ApplyRegWeights({}, Y, false, true, true, false, 46001));
    EXPECT_EQ(RegParams.WXSlope, 1e30);
    EXPECT_EQ(RegParams.WXYSlope, 1e30);
    EXPECT_EQ(RegParams.WXJ, 0);
    EXPECT_DOUBLE_EQ(RegParams.WYSlope, viaDialog.WYSlope);
    const qel::RegFitsOffered o = qel::OfferedAfterWeights();
    EXPECT_FALSE(o.WLSxy);
    EXPECT_FALSE(o.XYError);
    EXPECT_TRUE(o.WLSyx);
    // Limits above 1e249 mark a confidence region that is not available; 4 and 5 are the two that
    // go with the X function.
    EXPECT_GT(RegCRLimits[1][4][1], 1e249);
    EXPECT_GT(RegCRLimits[1][5][1], 1e249);
    // The first region with usable limits is chosen: if region 1 has none and region 2 does, the
    // answer is 2. Region 3 is the fallback when neither has.
    EXPECT_EQ(o.FirstRegion, RegCRLimits[1][1][1] < 1e249 ? 1 : (RegCRLimits[1][2][1] < 1e249 ? 2 : 3));
}

TEST_F(RegWeightsRefitTest, PlotExtentsCoverTheDataAndEveryLine)
{
    qel::ApplyRegWeights(X, Y, true, true, true, true, 46000);
    double xmax = 0, ymax = 0;
    qel::RegPlotExtents(xmax, ymax);
    const TQELRegressionParams& R = RegParams;
    const double uMax = EstimationSets.UMax, uMin = EstimationSets.UMin;
    // The margin is a tenth of the smallest value, and VMax itself guards against a negative VMin:
    // with -10 and 100 the margin would give 99 and cut off the highest point.
    double ey = std::max(VMax + 0.1 * VMin, VMax);
    // A straight line is highest at one of its ends, so checking both ends covers rising and
    // falling lines alike.
    for (const double u : { uMin, uMax })
        for (const auto& [s, a] : { std::pair { R.Slopeyx, R.Interceptyx }, { R.WYSlope, R.WYIntercept },
                 { R.WXYSlope, R.WXYIntercept } })
            ey = std::max(ey, s * u + a);
    EXPECT_DOUBLE_EQ(ymax, ey);
    // Only a lower bound is checked for X: the data plus the same kind of margin must fit.
    EXPECT_GE(xmax, uMax + 0.1 * uMin);
}

TEST(RegWeightsPlot, RangeRatioChoosesTheConcentrationAxis)
{
    struct Row {
        double lo, hi;
        // linear is the kind of concentration axis, zeroOffered the result of the call, and zero
        // whether the origin is at zero. The ratios are 1000, 4 and 10: the first takes a
        // logarithmic axis, the second a linear one with the zero origin offered but off, and the
        // third, at exactly 10, a linear one with the zero origin on and not offered.
        bool linear, zeroOffered, zero;
    };
    // ratio = max / min over both ranges.
    const Row rows[]
        = { { 1, 1000, false, false, true }, { 5, 20, true, true, false }, { 3, 30, true, false, true } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hi / r.lo);
        // Both axes get the same three values, so the ratio over both ranges is simply hi / lo.
        LoadPairs({ r.lo, (r.lo + r.hi) / 2, r.hi }, { r.lo, (r.lo + r.hi) / 2, r.hi });
        qel::TWeightingFunction f;
        f.Model = 2;
        f.B1 = 1;
        f.B2 = 0.1;
        f.J = 2;
        EXPECT_EQ(qel::SetWeightPlotOptions(f, f, true, true), r.zeroOffered);
        EXPECT_EQ(WgtPlotLinearMean, r.linear);
        EXPECT_EQ(WgtPlotZeroOrigin, r.zero);
        EXPECT_TRUE(WgtPlotShowX && WgtPlotShowY && WgtPlotLabels);
        // The functions passed in must also have been stored for the plot to draw from.
        EXPECT_EQ(RegWeightParams.WXB2, 0.1);
        EXPECT_EQ(RegWeightParams.WYJ, 2);
    }
}

TEST_F(RegWeightsFileTest, FunctionsFromTwoEstimatedFilesRefitAsTheFitsDo)
{
    std::vector<double> x, y;
    MakeComparison(
        25, 5, 200, 1.02, 1.5, [](double u) { return 0.3 + 0.04 * u; },
        [](double v) { return 0.5 + 0.05 * v; }, 17, x, y);
    LoadPairs(x, y);
    SetFValues(25);
    qel::FitOLSyx();
    qel::FitOLSxy();
    const TQELRegressionParams start = RegParams;
    // The file keeps the exponent of model 2 in its third place, so the 2 there has to arrive as
    // J.
    TVarFunParams fx = Estimate(2, 0.3, 0.04, 2, 0), fy = Estimate(2, 0.5, 0.05, 2, 0);
    const QString px = Write(QStringLiteral("methodB.KXD"), fx),
                  py = Write(QStringLiteral("methodA.KXS"), fy);
    qel::TWeightingFunction X, Y;
    QString dt;
    bool taken = false;
    // Each function is checked over the range of its own variable: X over UMin to UMax, Y over
    // VMin to VMax.
    ASSERT_EQ(
        qel::WeightingFromFile(px, Cea, EstimationSets.UMin, EstimationSets.UMax, 46000, X, dt, taken), 0);
    ASSERT_EQ(qel::WeightingFromFile(py, Cea, VMin, VMax, 46000, Y, dt, taken), 0);
    ASSERT_TRUE(qel::ApplyRegWeights(X, Y, true, true, true, true, 46000));
    const TQELRegressionParams viaFiles = RegParams;
    EXPECT_EQ(viaFiles.WXFile, px);
    EXPECT_EQ(viaFiles.WYFile, py);

    RegParams = start;
    SetFunction(1, 2, 0.3, 0.04, 2);
    SetFunction(2, 2, 0.5, 0.05, 2);
    qel::WeightedXY();
    qel::WeightedYX();
    qel::XYErrors();
    for (const auto& [a, b] : { std::pair { viaFiles.WYSlope, RegParams.WYSlope },
             { viaFiles.WYIntercept, RegParams.WYIntercept }, { viaFiles.WXSlope, RegParams.WXSlope },
             { viaFiles.WXYSlope, RegParams.WXYSlope }, { viaFiles.WXYIntercept, RegParams.WXYIntercept },
             { viaFiles.WXYSESlope, RegParams.WXYSESlope } })
        EXPECT_DOUBLE_EQ(a, b);
}

TEST(RegWeightsExamples, TheAssaysPrecisionFilesWeightTheMethodComparison)
{
    std::vector<double> x, y;
    // Here the SDs follow a mixed model: 0.09 is 0.3 squared, and 0.0016 and 0.0025 are the
    // squares of 0.04 and 0.05. At u = 100 the SD of X is the root of 16.09, about 4.01.
    MakeComparison(
        30, 2, 500, 1.05, 0.4, [](double u) { return std::sqrt(0.09 + 0.0016 * u * u); },
        [](double v) { return std::sqrt(0.09 + 0.0025 * v * v); }, 23, x, y);
    LoadPairs(x, y);
    SetFValues(30);
    qel::FitOLSyx();
    qel::FitOLSxy();
    const TQELRegressionParams start = RegParams;
    struct File {
        const char* name;
        double cv;
    } files[] = { { "CEA_CurrentAssay_Precision.KXS", 0.04 }, { "CEA_NewAssay_Precision.KXS", 0.05 } };
    qel::TWeightingFunction W[2];
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(files[k].name);
        const QString path = qeltest::ExampleFilePath(QString::fromLatin1(files[k].name));
        // Stops with the path in the message, so a missing example is not mistaken for a refused
        // one.
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        QString dt;
        bool taken = false;
        ASSERT_EQ(qel::WeightingFromFile(path, Cea, 2, 500, 46000, W[k], dt, taken), 0);
        EXPECT_TRUE(taken);
        // The mixed model V = B1 + B2*U^2 of an assay with an SD of 0.3 near zero.
        EXPECT_EQ(W[k].Model, 8);
        // The square root turns a variance coefficient back into a CV: 0.0016 gives 0.04, and the
        // tolerance admits B2 from 0.0009 to 0.0025. In the same way B1 may correspond to an SD
        // from 0.15 to 0.45, looser because few low values determine it.
        EXPECT_NEAR(std::sqrt(W[k].B2), files[k].cv, 0.01);
        EXPECT_NEAR(std::sqrt(W[k].B1), 0.3, 0.15);
    }
    ASSERT_TRUE(qel::ApplyRegWeights(W[0], W[1], true, true, true, true, 46000));
    const TQELRegressionParams viaFiles = RegParams;
    RegParams = start;
    // The direct route takes the parameters as read from the files, not the rounded ones above,
    // because the results must agree to double precision.
    SetFunction(1, W[0].Model, W[0].B1, W[0].B2, W[0].J, W[0].RepAdj);
    SetFunction(2, W[1].Model, W[1].B1, W[1].B2, W[1].J, W[1].RepAdj);
    qel::WeightedXY();
    qel::WeightedYX();
    qel::XYErrors();
    EXPECT_TRUE(qel::RegSlopeAvailable(RegParams.WXYSlope));
    for (const auto& [a, b] : { std::pair { viaFiles.WYSlope, RegParams.WYSlope },
             { viaFiles.WYIntercept, RegParams.WYIntercept }, { viaFiles.WXSlope, RegParams.WXSlope },
             { viaFiles.WXYSlope, RegParams.WXYSlope }, { viaFiles.WXYIntercept, RegParams.WXYIntercept } })
        EXPECT_DOUBLE_EQ(a, b);
    // The pairs were drawn about Y = 0.4 + 1.05 X.
    EXPECT_NEAR(viaFiles.WXYSlope, 1.05, 0.05);
}
