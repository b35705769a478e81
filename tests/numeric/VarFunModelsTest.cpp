/*
 * Checks the variance-function models from the bare formula up to the stored record.
 * EvalVarianceModel takes loose parameters and throws on impossible arithmetic;
 * EvalVarianceFunction takes them from the parameter row of a TVarFunParams and answers with the
 * floor value instead. VarianceFunctionCI combines the same record with its covariance block, so a
 * test has to fill both before asking for a half-width. The remaining tests cover comparison of
 * two records, usability over a range of means, the valid range, and the guarding of row numbers.
 * Record supplies the clean starting record for most of them.
 */
#include "numeric/CheckedMath.h"
#include "numeric/VarFunModels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lowest variance the model tests expect in place of a result that is not positive or cannot be
// computed.
constexpr double Floor = 1e-14;

// Sets the selected and the default model alike, so a test that needs them to differ must change
// one afterwards. The parameters are zero and the covariances -1 until the test fills them.
TVarFunParams Record(int model)
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = model;
    vf.DefModel = model;
    vf.NVFAvail = 1;
    return vf;
}

TEST(VarFunModels, InitVarFunParamsResetsEverything)
{
    // Every field gets a value other than its reset value first, so a field that the reset forgets
    // is noticed. The arrays are used from index 1.
    TVarFunParams vf;
    vf.SelModel = 4;
    vf.DefModel = 2;
    vf.NVFAvail = 2;
    vf.Hook = vf.OfferLine = vf.Subdivision = true;
    for (int r = 1; r <= 5; ++r) {
        vf.FitAvail[r] = vf.CIAvail[r] = vf.VFAvail[r] = true;
        for (int c = 1; c <= 5; ++c)
            vf.VFPara[r][c] = r * 10 + c;
    }
    for (int i = 1; i <= 35; ++i)
        vf.Covar[i] = i;
    InitVarFunParams(vf);
    EXPECT_EQ(vf.SelModel, 0);
    EXPECT_EQ(vf.DefModel, 0);
    EXPECT_EQ(vf.NVFAvail, 0);
    EXPECT_FALSE(vf.Hook || vf.OfferLine || vf.Subdivision);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_FALSE(vf.FitAvail[r] || vf.CIAvail[r] || vf.VFAvail[r]);
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(vf.VFPara[r][c], 0.0);
    }
    for (int i = 1; i <= 35; ++i)
        EXPECT_EQ(vf.Covar[i], -1.0);
    // Ties the two ways to an empty record together: resetting one must equal creating one.
    EXPECT_EQ(vf, TVarFunParams {});
}

// The values follow the argument order of EvalVarianceModel, with the mean u last before the
// expected result.
struct ModelCase {
    const char* name;
    int delta, model;
    double b1, b2, b3, j, u, expected;
};

TEST(VarFunModels, EvalVarianceModelFormulas)
{
    // Three rows mark the edges of the floor. In model 2 the base -3 + 1 * 1 = -2 is raised to
    // 1e-14 before the power, so J = 2 gives 1e-28, and this result is not lifted to the floor
    // again. Model 9 does not floor its base: -4 + 1 = -3 squared gives 9. A line or constant that
    // is not positive gives the floor itself.
    const ModelCase cases[] = {
        { "line", 0, 1, 2, 0.5, 0, 0, 3, 2 + 0.5 * 3 },
        { "power of line", 0, 2, 1, 0.2, 0, 1.7, 4, std::pow(1 + 0.2 * 4, 1.7) },
        { "shifted power", 1, 2, 0.3, 2, 0, 1.5, 4, 0.3 * std::pow(4 + 2, 1.5) },
        { "mirrored power", -1, 2, 0.3, 10, 0, 1.5, 4, 0.3 * std::pow(10 - 4, 1.5) },
        { "base floored, whole J", 0, 2, -3, 1, 0, 2, 1, 1e-28 },
        { "alternative", 0, 3, 0.5, 0.1, 0, 1.8, 7, 0.5 + 0.1 * std::pow(7, 1.8) },
        { "four-parameter", 0, 4, 0.5, 0.02, 0.01, 2.4, 9, 0.5 + 0.02 * 9 + 0.01 * std::pow(9, 2.4) },
        { "constant", 0, 6, 0.7, 0, 0, 0, 12, 0.7 },
        { "constant CV", 0, 7, 0.0025, 0, 0, 0, 40, 0.0025 * 1600 },
        { "mixed", 0, 8, 0.3, 0.001, 0, 0, 20, 0.3 + 0.001 * 400 },
        { "power of a line 9", 0, 9, 0.4, 0.05, 0, 2.2, 30, std::pow(0.4 + 0.05 * 30, 2.2) },
        { "line plus power 10", 0, 10, 0.4, 0.05, 0, 1.3, 30, 0.4 + 0.05 * std::pow(30, 1.3) },
        { "non-positive line", 0, 1, -5, 1, 0, 0, 2, Floor },
        { "non-positive constant", 0, 6, 0, 0, 0, 0, 2, Floor },
        { "base floored, positive J", 0, 2, -5, 1, 0, 2.5, 2, std::pow(Floor, 2.5) },
        { "base floored, negative J", 0, 2, -5, 1, 0, -2, 2, 1e28 },
        { "shifted base floored", 1, 2, 2, -10, 0, -1, 3, 2 * 1e14 },
        { "zero to a fraction", 0, 3, 0.8, 3, 0, 0.5, 0, 0.8 },
        { "zero to the zeroth", 0, 3, 0.8, 3, 0, 0, 0, 3.8 },
        { "negative base, whole J", 0, 9, -4, 1, 0, 2, 1, 9 },
        { "empty code", 0, 0, 1, 1, 1, 1, 1, Floor },
        { "reserved code", 0, 5, 1, 1, 1, 1, 1, Floor },
        { "failed code", 0, -1, 1, 1, 1, 1, 1, Floor },
        { "unknown code", 0, 11, 1, 1, 1, 1, 1, Floor },
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double v = EvalVarianceModel(c.delta, c.model, c.b1, c.b2, c.b3, c.j, c.u);
        // The tolerance is relative, because the expected values reach from 1e-35 to 1e28 and a
        // fixed one would be meaningless at one end.
        EXPECT_NEAR(v, c.expected, 1e-12 * std::fabs(c.expected));
    }
}

TEST(VarFunModels, ArithmeticFailuresReachCallersOfTheModelButNotOfTheRecord)
{
    // Zero to the power -1, a negative base (-4 + 1 = -3) to the power 1.5, and zero to the power
    // -2 have no real result, so the bare formula throws.
    EXPECT_THROW(EvalVarianceModel(0, 3, 0.8, 3, 0, -1, 0), EMathError);
    EXPECT_THROW(EvalVarianceModel(0, 9, -4, 1, 0, 1.5, 1), EMathError);
    EXPECT_THROW(EvalVarianceModel(0, 4, 1, 1, 1, -2, 0), EMathError);

    TVarFunParams vf = Record(3);
    vf.VFPara[3][1] = 0.8;
    vf.VFPara[3][2] = 3;
    vf.VFPara[3][3] = -1;
    // The same 0 to the power -1, now read from a record: the failure is turned into the floor. At
    // a mean of 2 the record works normally and gives 0.8 + 3 / 2 = 2.3.
    EXPECT_EQ(EvalVarianceFunction(vf, false, 0), Floor);
    EXPECT_DOUBLE_EQ(EvalVarianceFunction(vf, false, 2), 0.8 + 3 / 2.0);
}

TEST(VarFunModels, EvalVarianceFunctionReadsTheRowsOfTheRecord)
{
    // SelModel is 2 and DefModel becomes 1, so the second argument decides which row is read:
    // false takes the selected model, true the default one.
    TVarFunParams vf = Record(2);
    vf.DefModel = 1;
    vf.VFPara[1][1] = 0.5;
    vf.VFPara[1][2] = 0.25;
    vf.VFPara[2][1] = 0.4;
    vf.VFPara[2][2] = 3;
    vf.VFPara[2][3] = 1.2;
    vf.VFPara[2][4] = 0.9; // Delta: nearest integer, 1
    EXPECT_DOUBLE_EQ(EvalVarianceFunction(vf, false, 5), 0.4 * std::pow(5 + 3, 1.2));
    EXPECT_DOUBLE_EQ(EvalVarianceFunction(vf, true, 5), 0.5 + 0.25 * 5);

    // Row 4 holds B1, B2, B3 and then J. Here 4 to the power 1.5 is 8, so the sum is 1 + 8 + 24 =
    // 33.
    TVarFunParams four = Record(4);
    four.VFPara[4][1] = 1;
    four.VFPara[4][2] = 2;
    four.VFPara[4][3] = 3;
    four.VFPara[4][4] = 1.5;
    EXPECT_DOUBLE_EQ(EvalVarianceFunction(four, false, 4), 1 + 2 * 4 + 3 * 8);

    // Model 9 has no row of its own and reads row 1, with J in the third column: the base is 1 +
    // 0.5 * 6 = 4.
    TVarFunParams simple = Record(9);
    simple.VFPara[1][1] = 1;
    simple.VFPara[1][2] = 0.5;
    simple.VFPara[1][3] = 2.5;
    EXPECT_DOUBLE_EQ(EvalVarianceFunction(simple, false, 6), std::pow(4.0, 2.5));

    // Codes without a formula must give the floor at any of these means, including 1000, which
    // lies far outside the rows.
    for (int model : { 0, -1, 5, 11, 1000 }) {
        SCOPED_TRACE(model);
        TVarFunParams r = Record(model);
        for (double u : { 0.0, 1.0, 1e6 })
            EXPECT_EQ(EvalVarianceFunction(r, false, u), Floor);
    }
}

// 2.94·sqrt(g'Cg) with the block's variances first and covariances in pair order.
double HalfWidth(const std::vector<double>& g, const std::vector<double>& C)
{
    // Computes the quadratic form term by term. The index k runs on through both loops, so C must
    // hold the variances followed by the covariances; with three parameters the pairs come as 12,
    // 13, 23. The factor 2 stands for the mirrored half of the matrix.
    double q = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < g.size(); ++i)
        q += g[i] * g[i] * C[k++];
    for (std::size_t i = 0; i < g.size(); ++i)
        for (std::size_t j = i + 1; j < g.size(); ++j)
            q += 2 * g[i] * g[j] * C[k++];
    // Rounding can push a sum near zero slightly below it, and the maximum keeps the square root
    // real.
    return 2.94 * std::sqrt(std::max(q, 0.0));
}

void SetBlock(TVarFunParams& vf, int first, const std::vector<double>& C)
{
    // Copies a block into the 1-based covariance array. The tests start at 1 for models 1, 8, 9
    // and 10, at 4 for model 2, at 10 for model 3 and at 16 for model 4.
    for (std::size_t i = 0; i < C.size(); ++i)
        vf.Covar[first + static_cast<int>(i)] = C[i];
}

TEST(VarFunModels, ConfidenceHalfWidthsFollowTheGradients)
{
    const double U = 6;
    {
        SCOPED_TRACE("model 1");
        TVarFunParams vf = Record(1);
        vf.VFPara[1][1] = 0.5;
        vf.VFPara[1][2] = 0.2;
        const std::vector<double> C { 0.01, 0.002, -0.001 };
        SetBlock(vf, 1, C);
        EXPECT_NEAR(VarianceFunctionCI(vf, U), HalfWidth({ 1, U }, C), 1e-12);
    }
    {
        SCOPED_TRACE("model 2, Delta 0");
        TVarFunParams vf = Record(2);
        vf.VFPara[2][1] = 0.5;
        vf.VFPara[2][2] = 0.2;
        vf.VFPara[2][3] = 1.6;
        const std::vector<double> C { 0.01, 0.002, 0.03, -0.001, 0.0005, -0.0002 };
        SetBlock(vf, 4, C);
        // For v = base^J the derivatives are v * J / base, v * U * J / base and v * ln(base). The
        // common factor v is taken out of the root, and base is 0.5 + 0.2 * 6 = 1.7.
        const double base = 0.5 + 0.2 * U;
        const double v = std::pow(base, 1.6);
        EXPECT_NEAR(VarianceFunctionCI(vf, U),
            v * HalfWidth({ 1.6 / base, U * 1.6 / base, std::log(base) }, C), 1e-12);
    }
    {
        SCOPED_TRACE("model 2, Delta -1");
        TVarFunParams vf = Record(2);
        vf.VFPara[2][1] = 0.5;
        vf.VFPara[2][2] = 20;
        vf.VFPara[2][3] = 1.6;
        vf.VFPara[2][4] = -1;
        const std::vector<double> C { 0.01, 0.002, 0.03, -0.001, 0.0005, -0.0002 };
        SetBlock(vf, 4, C);
        // With Delta -1 the first parameter is a factor, so its derivative is v / B1, written as 1
        // / 0.5 after taking out v. The second parameter stands alone in the base, so no U
        // appears. The tolerance is absolute and v is about 34 here.
        const double base = 20 - U;
        const double v = 0.5 * std::pow(base, 1.6);
        EXPECT_NEAR(
            VarianceFunctionCI(vf, U), v * HalfWidth({ 1 / 0.5, 1.6 / base, std::log(base) }, C), 1e-10);
    }
    {
        SCOPED_TRACE("model 3");
        TVarFunParams vf = Record(3);
        vf.VFPara[3][1] = 0.5;
        vf.VFPara[3][2] = 0.2;
        vf.VFPara[3][3] = 1.4;
        const std::vector<double> C { 0.01, 0.002, 0.03, -0.001, 0.0005, -0.0002 };
        SetBlock(vf, 10, C);
        // The derivatives are 1, U^J and B2 * U^J * ln(U). The logarithm does not exist at a mean
        // of 0, where the half-width is expected to be 0.
        const double uj = std::pow(U, 1.4);
        EXPECT_NEAR(VarianceFunctionCI(vf, U), HalfWidth({ 1, uj, 0.2 * uj * std::log(U) }, C), 1e-12);
        EXPECT_EQ(VarianceFunctionCI(vf, 0), 0.0); // ln 0
    }
    {
        SCOPED_TRACE("model 4");
        TVarFunParams vf = Record(4);
        vf.VFPara[4][1] = 0.5;
        vf.VFPara[4][2] = 0.2;
        vf.VFPara[4][3] = 0.01;
        vf.VFPara[4][4] = 2.3;
        // Four variances and six covariances make ten entries, which fill places 16 to 25.
        const std::vector<double> C { 0.01, 0.002, 0.0003, 0.03, -0.001, 0.0001, 0.0005, -0.00002, -0.0002,
            0.00001 };
        SetBlock(vf, 16, C);
        const double uj = std::pow(U, 2.3);
        EXPECT_NEAR(VarianceFunctionCI(vf, U), HalfWidth({ 1, U, uj, 0.01 * uj * std::log(U) }, C), 1e-12);
    }
    {
        SCOPED_TRACE("models 8, 9, 10");
        const std::vector<double> C { 0.01, 0.002, -0.001 };
        TVarFunParams m8 = Record(8);
        m8.VFPara[1][1] = 0.5;
        m8.VFPara[1][2] = 0.2;
        SetBlock(m8, 1, C);
        EXPECT_NEAR(VarianceFunctionCI(m8, U), HalfWidth({ 1, U * U }, C), 1e-12);
        // The copies take over row 1 and the covariance block. DefModel stays at 8 in them, so the
        // checks below also show that the half-width follows SelModel.
        TVarFunParams m9 = m8;
        m9.SelModel = 9;
        m9.VFPara[1][3] = 1.7;
        // Derivative of (B1 + B2 * U)^J with respect to B1; for B2 it is multiplied by U. The
        // gradient has just two entries, so J counts as fixed in models 9 and 10.
        const double a = 1.7 * std::pow(0.5 + 0.2 * U, 0.7);
        EXPECT_NEAR(VarianceFunctionCI(m9, U), HalfWidth({ a, a * U }, C), 1e-12);
        TVarFunParams m10 = m9;
        m10.SelModel = 10;
        EXPECT_NEAR(VarianceFunctionCI(m10, U), HalfWidth({ 1, std::pow(U, 1.7) }, C), 1e-12);
    }
}

TEST(VarFunModels, HalfWidthsOfTheSimpleConstantModels)
{
    // These models keep one number in Covar[1] in place of a block. Model 6 returns it unchanged,
    // whatever the mean; model 7 multiplies it by 2.94 and the squared mean, which is 9 at a mean
    // of 3.
    TVarFunParams m6 = Record(6);
    m6.VFPara[1][1] = 0.8;
    TVarFunParams m7 = Record(7);
    m7.VFPara[1][1] = 0.0004;
    // Without a stored value there is no band (never a negative half-width).
    EXPECT_EQ(VarianceFunctionCI(m6, 3), 0.0);
    EXPECT_EQ(VarianceFunctionCI(m7, 3), 0.0);
    m6.Covar[1] = 2.77185858152 * 0.8 / std::sqrt(40.0);
    m7.Covar[1] = 0.0004 / std::sqrt(40.0);
    EXPECT_DOUBLE_EQ(VarianceFunctionCI(m6, 3), m6.Covar[1]);
    EXPECT_DOUBLE_EQ(VarianceFunctionCI(m7, 3), 2.94 * 9 * m7.Covar[1]);
    // A stored zero also gives no width.
    m6.Covar[1] = 0;
    EXPECT_EQ(VarianceFunctionCI(m6, 3), 0.0);
}

TEST(VarFunModels, HalfWidthIsZeroWhenNotAvailable)
{
    for (int model : { 1, 2, 3, 4, 8, 9, 10, 0, -1, 5, 12 }) {
        SCOPED_TRACE(model);
        // The parameters are filled but the covariances stay at -1, so models that have a formula
        // must answer 0 just like the codes that have none.
        TVarFunParams vf = Record(model);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                vf.VFPara[r][c] = 1;
        EXPECT_EQ(VarianceFunctionCI(vf, 2), 0.0);
    }
    // A base that is not positive has no logarithm.
    TVarFunParams vf = Record(2);
    vf.VFPara[2][1] = -5;
    vf.VFPara[2][2] = 1;
    vf.VFPara[2][3] = 2;
    // The block is complete this time, so the 0 below comes from the base -5 + 1 * 2 = -3 and not
    // from absent covariances.
    SetBlock(vf, 4, { 0.01, 0.002, 0.03, -0.001, 0.0005, -0.0002 });
    EXPECT_EQ(VarianceFunctionCI(vf, 2), 0.0);
}

TEST(VarFunModels, SameVarianceFunctions)
{
    TVarFunParams a = Record(3);
    a.VFPara[3][1] = 0.5;
    a.VFPara[3][2] = 0.2;
    a.VFPara[3][3] = 1.4;
    EXPECT_TRUE(SameVarianceFunctions(a, a, 1, 100));
    TVarFunParams b = a;
    // A relative change of 1e-13 in one parameter passes as rounding, while 1e-6 counts as a
    // difference.
    b.VFPara[3][1] = 0.5 * (1 + 1e-13);
    EXPECT_TRUE(SameVarianceFunctions(a, b, 1, 100));
    b.VFPara[3][1] = 0.5 * (1 + 1e-6);
    EXPECT_FALSE(SameVarianceFunctions(a, b, 1, 100));

    // The same line as model 1 and as model 8 agrees only where U = U².
    TVarFunParams line = Record(1);
    line.VFPara[1][1] = 1;
    line.VFPara[1][2] = 1;
    TVarFunParams mixed = Record(8);
    mixed.VFPara[1][1] = 1;
    mixed.VFPara[1][2] = 1;
    // 1 + U and 1 + U² agree at both ends of the range, with 1 at 0 and 2 at 1, but at 0.5 they
    // give 1.5 and 1.25. A comparison of the ends alone would miss this.
    EXPECT_FALSE(SameVarianceFunctions(line, mixed, 0, 1));
    // DefModel decides.
    TVarFunParams other = a;
    other.SelModel = 1;
    // Model 1 would read an empty row in the second record, yet the two still agree, since their
    // default models are both 3.
    EXPECT_TRUE(SameVarianceFunctions(a, other, 1, 100));
    // Two empty records agree (both at the floor).
    EXPECT_TRUE(SameVarianceFunctions(Record(0), Record(-1), 1, 2));
}

TEST(VarFunModels, HookNearRangeEnd)
{
    // Delta 0: z = −B1/B2 = 101, exactly 1 % above the lowest mean 100: the test is strict.
    EXPECT_FALSE(HookNearRangeEnd(0, -101, 1, 100, 1000));
    // The zero lies at 100.5, half a percent from the low end. The next line puts it at 995, just
    // as close to the high end, and 500 is far from both.
    EXPECT_TRUE(HookNearRangeEnd(0, -100.5, 1, 100, 1000));
    EXPECT_TRUE(HookNearRangeEnd(0, -995, 1, 100, 1000));
    EXPECT_FALSE(HookNearRangeEnd(0, -500, 1, 100, 1000));
    EXPECT_FALSE(HookNearRangeEnd(0, 5, 1, 100, 1000)); // z negative
    EXPECT_FALSE(HookNearRangeEnd(0, -5, 0, 100, 1000)); // no zero
    // With Delta 1 the zero is at -B2 = 100.2, and with Delta -1 at B2 = 1004; B1 is a factor
    // there and does not move it.
    EXPECT_TRUE(HookNearRangeEnd(1, 1, -100.2, 100, 1000));
    EXPECT_TRUE(HookNearRangeEnd(-1, 1, 1004, 100, 1000));
    EXPECT_FALSE(HookNearRangeEnd(2, 1, 100, 100, 1000));
    EXPECT_TRUE(HookNearRangeEnd(0, -1000, 1, 0, 1000)); // no relative test at a zero end
}

TEST(VarFunModels, CheckWeightingAndNormalisingModels)
{
    // The two last fields are the answers of the weighting and the normalising check for the same
    // model and range.
    struct Case {
        const char* name;
        int delta, model;
        double b1, b2, b3, j, low, high;
        int weighting, normalising;
    };
    // An answer of 0 means usable, and the two checks can differ. A constant of 1e-30 passes for
    // weighting but not for normalising, and an exponent of zero gives -1 for weighting alone,
    // even with the line, whose formula has no exponent. The model 7 row from 1e-7 to 1 is refused
    // with 2, as its variances span a ratio of 1e14. The four-parameter row 1 - U + 0.01 * U² is
    // 0.01 at 1 and 1 at 100 but -24 at 50, so testing the ends is not enough.
    const Case cases[] = {
        { "zero exponent", 0, 1, 1, 1, 0, 0, 1, 10, -1, 0 },
        { "usable line", 0, 1, 1, 0.5, 0, 1, 1, 10, 0, 0 },
        { "line below zero at the low end", 0, 1, -1, 0.5, 0, 1, 1, 10, 1, 1 },
        { "line raised to zero", 0, 1, 1, 0.5, 0, 1, -4, 10, 0, 1 },
        { "constant zero", 0, 6, 0, 0, 0, 1, 1, 10, 3, 3 },
        { "constant negative", 0, 6, -2, 0, 0, 1, 1, 10, 3, 3 },
        { "constant tiny", 0, 6, 1e-290, 0, 0, 1, 1, 10, 3, 3 },
        { "constant small", 0, 6, 1e-30, 0, 0, 1, 1, 10, 0, 3 },
        { "constant CV from zero", 0, 7, 0.01, 0, 0, 2, 0, 10, 1, 3 },
        { "constant CV wide ratio", 0, 7, 0.01, 0, 0, 2, 1e-7, 1, 2, 2 },
        { "constant CV usable", 0, 7, 0.01, 0, 0, 2, 1, 100, 0, 0 },
        { "mixed usable", 0, 8, 0.5, 0.01, 0, 2, 1, 100, 0, 0 },
        { "power base negative at high end", 0, 2, 10, -1, 0, 1.5, 1, 20, 1, 1 },
        { "power base usable", 0, 2, 1, 0.5, 0, 1.5, 1, 20, 0, 0 },
        { "mirrored base beyond range", -1, 2, 1, 15, 0, 1.5, 1, 20, 1, 1 },
        { "mirrored usable", -1, 2, 1, 30, 0, 1.5, 1, 20, 0, 0 },
        { "shifted base not positive", 1, 2, 1, -2, 0, 1.5, 1, 20, 1, 1 },
        { "model 9 base test", 0, 9, -1, 0.01, 0, 1.5, 1, 20, 1, 1 },
        { "alternative usable", 0, 3, 0.5, 0.2, 0, 1.5, 1, 50, 0, 0 },
        { "alternative from a negative low", 0, 3, 0.5, 0.2, 0, 1.5, -1, 50, 0, 3 },
        { "four-parameter dips below zero inside", 0, 4, 1, -1, 0.01, 2, 1, 100, 1, 1 },
        { "four-parameter usable", 0, 4, 1, 0.1, 0.01, 2, 1, 100, 0, 0 },
        { "reserved code", 0, 5, 1, 1, 1, 1, 1, 10, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckWeightingModel(c.delta, c.model, c.b1, c.b2, c.b3, c.j, c.low, c.high), c.weighting);
        EXPECT_EQ(
            CheckNormalisingModel(c.delta, c.model, c.b1, c.b2, c.b3, c.j, c.low, c.high), c.normalising);
    }
}

TEST(VarFunModels, VarianceModelValidRange)
{
    // The call reports through lo and hi; the -1 is a value that no case expects.
    double lo = -1, hi = -1;
    VarianceModelValidRange(0, 6, 1, 0, 0, 1, 10, 100, lo, hi);
    // Without a zero the range is wide: the low end is divided by 1000, 10 / 1000 = 0.01, and
    // 1e300 stands for no upper limit.
    EXPECT_DOUBLE_EQ(lo, 0.01);
    EXPECT_EQ(hi, 1e300);
    VarianceModelValidRange(0, 6, 1, 0, 0, 1, 0, 100, lo, hi);
    EXPECT_EQ(lo, 0.0);
    // Line with its zero at 2.
    VarianceModelValidRange(0, 1, -2, 1, 0, 0, 5, 50, lo, hi);
    // The limit stays off the zero by a thousandth of its distance to the low end: 2 + (5 - 2) /
    // 1000 = 2.003.
    EXPECT_DOUBLE_EQ(lo, 2 + 3.0 / 1000);
    EXPECT_EQ(hi, 1e300);
    // Falling line with its zero at 40 above the low end.
    VarianceModelValidRange(0, 1, 4, -0.1, 0, 0, 5, 30, lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 40 - (40 - 30) / 1000.0);
    // Mirrored power: zero at B2.
    VarianceModelValidRange(-1, 2, 1, 25, 0, 1.5, 5, 20, lo, hi);
    // The same rule at the upper side: 25 - 5 / 1000 = 24.995.
    EXPECT_DOUBLE_EQ(hi, 25 - (25 - 20) / 1000.0);
    // Model 8 zero at sqrt(−B1/B2), model 3 at (−B1/B2)^(1/J).
    VarianceModelValidRange(0, 8, -4, 1, 0, 2, 5, 20, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 2 + 3.0 / 1000);
    VarianceModelValidRange(0, 3, -8, 1, 0, 3, 5, 20, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 2 + 3.0 / 1000);
    // Model 4 positive everywhere: the low end steps down to low/20, the high end goes to 100·high.
    VarianceModelValidRange(0, 4, 1, 0.1, 0.01, 2, 10, 50, lo, hi);
    // Each step is 10 / 20 = 0.5, and 19 of them lead from 10 to 0.5, so the search stops before
    // it reaches zero.
    EXPECT_DOUBLE_EQ(lo, 10 - 19 * 10 / 20.0);
    EXPECT_DOUBLE_EQ(hi, 5000);
    // Model 4 that turns negative near 60.98 (1 + U − U²/60): steps of high/100 from 50 stop at 60.5.
    VarianceModelValidRange(0, 4, 1, 1, -1.0 / 60, 2, 10, 50, lo, hi);
    // At 60.5 the variance is still positive, at 61 it is 1 + 61 - 62.02, just below zero, so the
    // last good step is kept.
    EXPECT_DOUBLE_EQ(hi, 60.5);
    // The zero of model 3 needs the exponent 1 / J, which cannot be formed for J = 0; callers must
    // expect the exception.
    EXPECT_THROW(VarianceModelValidRange(0, 3, -8, 1, 0, 0, 5, 20, lo, hi), EMathError);
}

TEST(VarFunModels, ModelRowsAreCheckedBeforeUse)
{
    // Models 6, 8 and 10 share row 1 and model 4 has its own. Codes of zero and below do not
    // become a valid row, so IsModelRow must be asked before the result is used as an index.
    EXPECT_EQ(ModelRowIndex(8), 1);
    EXPECT_EQ(ModelRowIndex(4), 4);
    EXPECT_EQ(ModelRowIndex(6), 1);
    EXPECT_EQ(ModelRowIndex(10), 1);
    EXPECT_EQ(ModelRowIndex(-1), -1);
    EXPECT_EQ(ModelRowIndex(0), 0);
    EXPECT_FALSE(qel::IsModelRow(ModelRowIndex(-1)));
    EXPECT_FALSE(qel::IsModelRow(ModelRowIndex(0)));
    EXPECT_FALSE(qel::IsModelRow(ModelRowIndex(-7)));

    TVarFunParams vf = Record(4);
    vf.FitAvail[4] = vf.CIAvail[4] = vf.VFAvail[4] = true;
    vf.VFPara[4][2] = 3.5;
    EXPECT_TRUE(qel::FitAvailForModel(vf, 4));
    EXPECT_TRUE(qel::CIAvailForModel(vf, 4));
    EXPECT_TRUE(qel::VFAvailForModel(vf, 4));
    EXPECT_EQ(qel::ModelParameter(vf, 4, 2), 3.5);
    // A damaged code must lead to false or to the caller's fallback, here -9, without reading the
    // arrays. The last value is close to the smallest int.
    for (int damaged : { -1, 0, -100, -2147483647 }) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(qel::FitAvailForModel(vf, damaged));
        EXPECT_FALSE(qel::CIAvailForModel(vf, damaged));
        EXPECT_FALSE(qel::VFAvailForModel(vf, damaged));
        EXPECT_EQ(qel::ModelParameter(vf, damaged, 1, -9), -9);
    }
    // The column is checked as well as the model: 6 lies beyond the last column, 5.
    EXPECT_EQ(qel::ModelParameter(vf, 4, 6, -9), -9);
    // The checked access ends at 35, and index 0 is refused too, because counting starts at 1.
    EXPECT_THROW(vf.Covar.at(36), std::out_of_range);
    EXPECT_THROW(vf.FitAvail.at(0), std::out_of_range);
}

} // namespace
