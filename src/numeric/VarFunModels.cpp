/*
 * Evaluates models of variance against concentration, computes the half-width of their confidence
 * interval and judges whether a model can serve over a range. CoefficientsOfModel first reduces a
 * record to plain coefficients, and RawModelValue applies the formula to them. Evaluation puts a
 * floor under the result, while the range checks use the unfloored value, because a floor would
 * hide a variance that is not positive. Arithmetic failures travel as EMathError to a function
 * that turns them into a floor, a zero or a verdict, or on to the caller.
 */
#include "numeric/VarFunModels.h"

#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplies the square root in HalfWidth and the stored scale of model 7. Model 6 stores a
// finished half-width and must not be multiplied again.
constexpr double CIFactor = 2.94;

// The form of model 2 as the record stores it: its nearest integer, brought into -1..1.
int NearestDelta(double x)
{
    // The clamp keeps a damaged record within the three known forms: a stored 7 becomes 1.
    return static_cast<int>(std::clamp<long long>(Round(x), -1, 1));
}

// The model formula without floors; failures are raised.
double RawModelValue(
    int Delta, int Model, double B1, double B2, double B3, double J, double U, bool FloorBase)
{
    switch (Model) {
    case 1:
        return B1 + B2 * U;
    case 2: {
        double base = Delta == 0 ? B1 + B2 * U : Delta * U + B2;
        // Written as !(base > 0) so that a NaN base is floored too. The range checks pass
        // FloorBase false and test the sign of the base themselves.
        if (FloorBase && !(base > 0))
            base = VarianceFloor;
        const double p = Power(base, J);
        // With Delta 0, B1 is already inside the base; in the other two forms it is a factor in
        // front of the power.
        return Delta == 0 ? p : B1 * p;
    }
    case 3:
    case 10:
        return B1 + B2 * Power(U, J);
    case 4:
        return B1 + B2 * U + B3 * Power(U, J);
    case 6:
        return B1;
    case 7:
        return B1 * U * U;
    case 8:
        return B1 + B2 * U * U;
    case 9:
        return Power(B1 + B2 * U, J);
    default:
        return VarianceFloor;
    }
}

double Floored(double v)
{
    // Infinity of either sign is raised, whereas NaN fails the comparison below and ends as the
    // floor.
    if (std::isinf(v))
        throw EMathError("Floating point overflow");
    return v > 0 ? v : VarianceFloor;
}

// g'·C·g for a gradient g of n coefficients and a block of n variances followed by the
// covariances in the order (1,2), (1,3), ..., (2,3), ...
double QuadraticForm(const TVarFunParams& VF, int First, const double* g, int n)
{
    // With First 4 and n 3, the variances are read from Covar[4..6] and the covariances (1,2),
    // (1,3), (2,3) from Covar[7..9]. Each covariance is stored once but occurs twice in the
    // symmetric matrix, hence the factor 2.
    double q = 0;
    int k = First;
    for (int i = 0; i < n; ++i)
        q += g[i] * g[i] * VF.Covar[k++];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            q += 2 * g[i] * g[j] * VF.Covar[k++];
    return qel::Checked(q);
}

double HalfWidth(double q)
{
    // Rounding or inconsistent covariances can make q negative; it then counts as 0 instead of
    // giving a NaN root.
    return CIFactor * std::sqrt(q < 0 ? 0 : q);
}

double ComputeCI(const TVarFunParams& VF, double U)
{
    qel::ModelCoefficients c;
    const int model = VF.SelModel;
    if (!qel::CoefficientsOfModel(VF, model, c))
        return 0;
    const double B1 = c.B1, B2 = c.B2, B3 = c.B3, J = c.J;
    // Each case builds the gradient of V by its coefficients, in the order of the covariance block
    // it reads. A negative first element marks a missing block and has to be tested before the
    // block is summed.
    switch (model) {
    case 1: {
        if (VF.Covar[1] < 0)
            return 0;
        const double g[2] = { 1, U };
        return HalfWidth(QuadraticForm(VF, 1, g, 2));
    }
    case 2: {
        if (VF.Covar[4] < 0)
            return 0;
        double g[3];
        // These are derivatives of ln V, not of V; the return below multiplies by V to make up for
        // it. With B1 = B2 = U = 1 and J = 2, the base is 2 and V is 4: g[0] = 2 / 2 = 1, and 4 *
        // 1 equals the direct derivative 2 * base = 4.
        if (c.Delta == 0) {
            const double base = B1 + B2 * U;
            g[0] = qel::CheckedDiv(J, base);
            g[1] = qel::CheckedDiv(U * J, base);
            g[2] = qel::CheckedLn(base);
        } else {
            const double base = c.Delta * U + B2;
            g[0] = qel::CheckedDiv(1, B1);
            g[1] = qel::CheckedDiv(J, base);
            g[2] = qel::CheckedLn(base);
        }
        return EvalVarianceFunction(VF, false, U) * HalfWidth(QuadraticForm(VF, 4, g, 3));
    }
    case 3: {
        if (VF.Covar[10] < 0)
            return 0;
        const double uj = Power(U, J);
        // The third entry is the derivative by the exponent J, which is why it carries ln U.
        const double g[3] = { 1, uj, B2 * uj * qel::CheckedLn(U) };
        return HalfWidth(QuadraticForm(VF, 10, g, 3));
    }
    case 4: {
        if (VF.Covar[16] < 0)
            return 0;
        const double uj = Power(U, J);
        const double g[4] = { 1, U, uj, B3 * uj * qel::CheckedLn(U) };
        return HalfWidth(QuadraticForm(VF, 16, g, 4));
    }
    case 6:
        return VF.Covar[1] < 0 ? 0 : VF.Covar[1];
    case 7:
        return VF.Covar[1] < 0 ? 0 : CIFactor * U * U * VF.Covar[1];
    case 8: {
        if (VF.Covar[1] < 0)
            return 0;
        const double g[2] = { 1, U * U };
        return HalfWidth(QuadraticForm(VF, 1, g, 2));
    }
    case 9: {
        if (VF.Covar[1] < 0)
            return 0;
        // J is held fixed here, so the gradient has entries for B1 and B2 alone and the block is
        // two variances and one covariance. The factor a is the outer derivative of the power.
        const double a = J * Power(B1 + B2 * U, J - 1);
        const double g[2] = { a, a * U };
        return HalfWidth(QuadraticForm(VF, 1, g, 2));
    }
    case 10: {
        if (VF.Covar[1] < 0)
            return 0;
        const double g[2] = { 1, Power(U, J) };
        return HalfWidth(QuadraticForm(VF, 1, g, 2));
    }
    default:
        return 0;
    }
}

bool ValuesAgree(double a, double b)
{
    try {
        // The difference is taken relative to a, so large and small variances are held to the same
        // precision. With a zero on either side that ratio says nothing, and an absolute limit
        // applies.
        if (a != 0 && b != 0)
            return std::fabs(qel::CheckedDiv(a - b, a)) < 1e-10;
        return std::fabs(a - b) < 1e-14;
    } catch (const EMathError&) {
        return false;
    }
}

// The power base of model 2 (and 9, with Delta 0) is positive over L..H.
bool PowerBasePositive(int Delta, double B1, double B2, double L, double H)
{
    // The base is linear in U, so its smallest value lies at one end and one comparison is enough.
    // For Delta 0 with B1 = 10 and B2 = -2 that end is H: H = 4 passes since 10 > 8, H = 5 fails
    // since 10 > 10 is false.
    switch (Delta) {
    case -1:
        return B1 > 0 && H < B2;
    case 0:
        if (B1 <= 0 && B2 <= 0)
            return false;
        if (B1 > 0 && B2 < 0 && !(B1 > -B2 * H))
            return false;
        if (B1 < 0 && B2 > 0 && !(B2 * L > -B1))
            return false;
        return true;
    case 1:
        return B1 > 0 && L > -B2;
    default:
        return false;
    }
}

struct CheckLimits {
    bool Weighting;
    double MaxWeight;
    double MinWeight;
};

// Variances at both ends (and the interior stationary point of model 4); returns the verdict
// 0 or 1, and raises on arithmetic failures.
int EndVariances(const CheckLimits& lim, int Delta, int Model, double B1, double B2, double B3, double J,
    double L, double H, double& vL, double& vH)
{
    // Returns a verdict, not a truth value: 0 means both are positive. A NaN gives 1.
    auto positive = [&]() { return vL > 0 && vH > 0 ? 0 : 1; };
    switch (Model) {
    case 1:
    case 3:
    case 8:
    case 10:
        // For U from 0 up these formulas only rise or only fall, so the two ends bound the
        // variance between them.
        vL = qel::Checked(RawModelValue(Delta, Model, B1, B2, B3, J, L, false));
        vH = qel::Checked(RawModelValue(Delta, Model, B1, B2, B3, J, H, false));
        return positive();
    case 2:
    case 9:
        // Model 9 has the same base as model 2 with Delta 0, whatever Delta the caller passes. The
        // test comes before the power is taken, so no power of a non-positive base is used for a
        // verdict.
        if (!PowerBasePositive(Model == 9 ? 0 : Delta, B1, B2, L, H))
            return 1;
        vL = qel::Checked(RawModelValue(Model == 9 ? 0 : Delta, Model, B1, B2, B3, J, L, false));
        vH = qel::Checked(RawModelValue(Model == 9 ? 0 : Delta, Model, B1, B2, B3, J, H, false));
        return positive();
    case 4: {
        vL = qel::Checked(RawModelValue(0, 4, B1, B2, B3, J, L, false));
        vH = qel::Checked(RawModelValue(0, 4, B1, B2, B3, J, H, false));
        if (positive() != 0)
            return 1;
        // From here on vL and vH are the smallest and largest variance, no longer the values at L
        // and H. CheckModel treats the two symmetrically, so it does not depend on which is which.
        if (vL > vH)
            std::swap(vL, vH);
        // The slope B2 + B3·J·U^(J-1) is zero at U = (-B2 / (B3·J))^(1/(J-1)); the conditions
        // exclude a zero divisor in either step. For B1 = 5, B2 = -4, B3 = 1, J = 2 over 1..4, t =
        // 2 and z = 2. The ends give 2 and 5 but V(2) = 1, so vL drops to 1.
        if (B3 * J != 0 && J != 1) {
            const double t = qel::CheckedDiv(-B2, B3 * J);
            if (t > 0) {
                const double z = Power(t, qel::CheckedDiv(1, J - 1));
                // A stationary point within 0.1 % of an end, or outside the range, is passed over;
                // the ends have already been evaluated.
                if (1.001 * L < z && z < 0.999 * H) {
                    const double vz = qel::Checked(RawModelValue(0, 4, B1, B2, B3, J, z, false));
                    if (!(vz > 0))
                        return 1;
                    vL = std::min(vL, vz);
                    vH = std::max(vH, vz);
                }
            }
        }
        return 0;
    }
    case 6:
        // Positivity is not tested here: a negative B1 gives a negative weight, which CheckModel's
        // lower weight limit turns into verdict 3.
        vL = vH = B1;
        return 0;
    case 7:
        if (lim.Weighting && L == 0)
            return 1;
        vL = qel::Checked(B1 * L * L);
        vH = qel::Checked(B1 * H * H);
        return 0;
    default:
        vL = vH = 0;
        return 0;
    }
}

int CheckModel(const CheckLimits& lim, int Delta, int Model, double B1, double B2, double B3, double J,
    double Low, double High)
{
    if (lim.Weighting && J == 0)
        return -1;
    // Weighting treats a negative lower limit as concentration 0; the normalising check keeps it
    // as it is.
    const double L = lim.Weighting && Low < 0 ? 0 : Low;
    const double H = High;
    double vL = 0, vH = 0;
    try {
        const int verdict = EndVariances(lim, Delta, Model, B1, B2, B3, J, L, H, vL, vH);
        if (verdict != 0)
            return verdict;
    } catch (const EMathError&) {
        return 3;
    }
    try {
        const double wL = qel::CheckedDiv(1, vL);
        const double wH = qel::CheckedDiv(1, vH);
        // The weight limits come before the ratio, so code 3 wins when both are exceeded.
        // Variances of 1e-3 and 1e10 have acceptable weighting limits but a ratio of 1e13, which
        // gives 2.
        if (std::max(wL, wH) > lim.MaxWeight || std::min(wL, wH) < lim.MinWeight)
            return 3;
        if (std::max(qel::CheckedDiv(vL, vH), qel::CheckedDiv(vH, vL)) > 1e12)
            return 2;
    } catch (const EMathError&) {
        return 3;
    }
    return 0;
}

// Finds the concentration where the variance, or the base of its power, becomes zero. The answer 0
// also stands for no zero or a negative one, which VarianceModelValidRange can treat alike.
double ModelZero(int Delta, int Model, double B1, double B2, double J)
{
    auto lineZero = [&]() {
        if (B2 == 0)
            return 0.0;
        const double z = qel::CheckedDiv(-B1, B2);
        return z >= 0 ? z : 0.0;
    };
    switch (Model) {
    case 1:
    case 9:
        return lineZero();
    case 2:
        if (Delta == 0)
            return lineZero();
        // One expression serves both forms: U + B2 vanishes at -B2, and B2 - U at B2.
        return -Delta * B2 >= 0 ? -Delta * B2 : 0.0;
    case 3:
    case 10:
    case 8: {
        if (B2 == 0)
            return 0;
        const double r = qel::CheckedDiv(-B1, B2);
        if (r <= 0)
            return 0;
        return Model == 8 ? qel::CheckedSqrt(r) : Power(r, qel::CheckedDiv(1, J));
    }
    default:
        return 0;
    }
}

} // namespace

void InitVarFunParams(TVarFunParams& VF)
{
    VF = TVarFunParams {};
}

double EvalVarianceModel(int Delta, int Model, double B1, double B2, double B3, double J, double U)
{
    if (Model < 1 || Model > 10 || Model == 5)
        return VarianceFloor;
    return Floored(RawModelValue(Delta, Model, B1, B2, B3, J, U, true));
}

double EvalVarianceFunction(const TVarFunParams& VF, bool UseDefault, double U)
{
    const int model = UseDefault ? VF.DefModel : VF.SelModel;
    qel::ModelCoefficients c;
    if (!qel::CoefficientsOfModel(VF, model, c))
        return VarianceFloor;
    try {
        return EvalVarianceModel(c.Delta, model, c.B1, c.B2, c.B3, c.J, U);
    } catch (const EMathError&) {
        return VarianceFloor;
    }
}

double VarianceFunctionCI(const TVarFunParams& VF, double U)
{
    try {
        const double h = qel::Checked(ComputeCI(VF, U));
        return h > 0 ? h : 0;
    } catch (const EMathError&) {
        return 0;
    }
}

bool SameVarianceFunctions(const TVarFunParams& A, const TVarFunParams& B, double X1, double X2)
{
    // The ends and the points at one and two thirds: 0 and 9 add 3 and 6. Models without a formula
    // give the floor at each point, so two such records count as the same.
    const double points[4] = { X1, X2, (2 * X1 + X2) / 3, (X1 + 2 * X2) / 3 };
    for (double x : points) {
        if (!ValuesAgree(EvalVarianceFunction(A, true, x), EvalVarianceFunction(B, true, x)))
            return false;
    }
    return true;
}

bool HookNearRangeEnd(int Delta, double B1, double B2, double UMin, double UMax)
{
    double z = -1;
    try {
        switch (Delta) {
        case 0:
            z = qel::CheckedDiv(-B1, B2);
            break;
        case 1:
            z = -B2;
            break;
        case -1:
            z = B2;
            break;
        default:
            z = -1;
        }
    } catch (const EMathError&) {
        return false;
    }
    // A zero that is not positive, or the preset -1, is no concentration and so cannot be near an
    // end.
    if (!(z > 0))
        return false;
    auto near = [z](double end) {
        try {
            // Relative to the end, not to the zero: for an end of 50, a zero at 50.4 gives 0.008
            // and is near.
            return qel::CheckedDiv(std::fabs(z - end), end) < 0.01;
        } catch (const EMathError&) {
            return false;
        }
    };
    return near(UMin) || near(UMax);
}

int CheckWeightingModel(
    int Delta, int Model, double B1, double B2, double B3, double J, double Low, double High)
{
    return CheckModel({ true, 1e280, 1e-280 }, Delta, Model, B1, B2, B3, J, Low, High);
}

int CheckNormalisingModel(
    int Delta, int Model, double B1, double B2, double B3, double J, double Low, double High)
{
    return CheckModel({ false, 1e28, 1e-28 }, Delta, Model, B1, B2, B3, J, Low, High);
}

void VarianceModelValidRange(int Delta, int Model, double B1, double B2, double B3, double J, double Low,
    double High, double& Lo, double& Hi)
{
    if (Model == 4) {
        auto v = [&](double u) { return qel::Checked(RawModelValue(0, 4, B1, B2, B3, J, u, false)); };
        Lo = Low;
        // Model 4 is searched in steps of a twentieth of Low, stopping at the first point whose
        // variance is not positive. If V is positive above 7.2 and Low is 10, then 7.5 passes, 7
        // fails and Lo is 7.5.
        for (int i = 1; i <= 20; ++i) {
            const double p = Low - i * Low / 20;
            if (!(p > 0) || !(v(p) > 0))
                break;
            Lo = p;
        }
        if (Low <= 0)
            Lo = 0;
        // One test far above the range saves the search; otherwise Hi climbs in steps of 1 % of
        // High, to 1.5 times High at the most.
        if (v(100 * High) > 0) {
            Hi = 100 * High;
        } else {
            Hi = High;
            for (int i = 1; i <= 50; ++i) {
                const double p = High + i * High / 100;
                if (!(v(p) > 0))
                    break;
                Hi = p;
            }
        }
        return;
    }
    const double z = ModelZero(Delta, Model, B1, B2, J);
    // The range is taken to lie on one side of the zero, and the limit stops just short of it by a
    // thousandth of the distance. Low = 10 with z = 2 gives Lo = 2.008; High = 10 with z = 20
    // gives Hi = 19.99. The value 1e300 stands for no upper limit.
    if (z <= Low) {
        Lo = Low <= 0 ? 0 : z + (Low - z) / 1000;
        Hi = 1e300;
    } else {
        Lo = 0;
        Hi = z - (z - High) / 1000;
    }
}

int ModelRowIndex(int Model)
{
    return Model < 6 ? Model : 1;
}

namespace qel {

bool FitAvailForModel(const TVarFunParams& VF, int Model)
{
    const int row = ModelRowIndex(Model);
    // The row test must stay on the left: it keeps codes such as 0 or -1 from indexing the array.
    return IsModelRow(row) && VF.FitAvail[row];
}

bool CIAvailForModel(const TVarFunParams& VF, int Model)
{
    const int row = ModelRowIndex(Model);
    return IsModelRow(row) && VF.CIAvail[row];
}

bool VFAvailForModel(const TVarFunParams& VF, int Model)
{
    const int row = ModelRowIndex(Model);
    return IsModelRow(row) && VF.VFAvail[row];
}

double ModelParameter(const TVarFunParams& VF, int Model, int Column, double Fallback)
{
    const int row = ModelRowIndex(Model);
    if (!IsModelRow(row) || Column < 1 || Column > 5)
        return Fallback;
    return VF.VFPara[row][Column];
}

bool CoefficientsOfModel(const TVarFunParams& VF, int Model, ModelCoefficients& C)
{
    // Cleared first, so coefficients a model does not use are 0, and a false return leaves no old
    // values behind.
    C = ModelCoefficients {};
    switch (Model) {
    case 1:
        C.B1 = VF.VFPara[1][1];
        C.B2 = VF.VFPara[1][2];
        return true;
    case 2:
        C.B1 = VF.VFPara[2][1];
        C.B2 = VF.VFPara[2][2];
        C.J = VF.VFPara[2][3];
        C.Delta = NearestDelta(VF.VFPara[2][4]);
        return true;
    case 3:
        C.B1 = VF.VFPara[3][1];
        C.B2 = VF.VFPara[3][2];
        C.J = VF.VFPara[3][3];
        return true;
    case 4:
        C.B1 = VF.VFPara[4][1];
        C.B2 = VF.VFPara[4][2];
        C.B3 = VF.VFPara[4][3];
        C.J = VF.VFPara[4][4];
        return true;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        // Models 6 to 10 share row 1 with model 1, and column 3 holds their exponent. It is copied
        // even for those whose formula has none.
        C.B1 = VF.VFPara[1][1];
        C.B2 = VF.VFPara[1][2];
        C.J = VF.VFPara[1][3];
        return true;
    default:
        return false;
    }
}

} // namespace qel
