/*
 * Fits variance functions 4, 5 and 6 to Bland-Altman data and files each outcome as a row of
 * BlandAltmanAutoVF. EstimateBAPowerModel sets up a flexible engine of its own and runs one fit,
 * which ends in a stored row, a copy of the straight line's row or a failure code. Functions 5 and
 * 6 reuse the totals that PrepareBATotals leaves in the shared record, so function 4, which
 * computes them, has to run earlier on the same data. A stored row carries a Breusch-Pagan
 * statistic, worked out over the pair work arrays, part of which is overwritten as scratch space.
 */
#include "estimation/QELBAEstLibrary.h"

#include "estimation/EstimationData.h"
#include "estimation/PairWorkArrays.h"
#include "estimation/QELEstLibrary.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"

#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/VarFunModels.h"

#include <cmath>

namespace qel {

// Regresses the scaled squares on the means and returns half the sum of squares explained by the
// slope. Means 1, 2, 3 with scaled values 0, 1, 2 give sxx = 2 and sxg = 2, so the result is 0.5 *
// 4 / 2 = 1. The arrays are read from index 1.
double BreuschPaganFromScaled(int N, const double* Means, const double* Scaled)
{
    double su = 0, suu = 0, sw = 0, suw = 0;
    for (int k = 1; k <= N; ++k) {
        const double u = Means[k], w = Scaled[k];
        su += u;
        suu += u * u;
        sw += w;
        suw += u * w;
    }
    const double sxx = suu - su * su / N;
    const double sxg = suw - su * sw / N;
    const double bp = 0.5 * CheckedDiv(sxg * sxg, sxx);
    // NaN or a negative result counts as no trend, which BreuschPaganP turns into a probability of
    // 1.
    return std::isnan(bp) || bp < 0 ? 0 : bp;
}

// Upper tail of the chi-square distribution with one degree of freedom; a BP of 3.84 gives about
// 0.05.
double BreuschPaganP(double BP)
{
    return BP == 0 ? 1 : IncompleteGammaQ(0.5, BP / 2);
}

// Divides each difference by the standard deviation the variance function predicts at its mean,
// then tests whether the spread still depends on the mean. P.Normalised and P.Scaled are
// overwritten.
double BAFitBreuschPagan(const std::function<double(double)>& Variance, const BAPairArrays& P)
{
    const int n = P.N;
    double se = 0;
    for (int k = 1; k <= n; ++k) {
        double v = Variance(P.Means[k]);
        // Written as a negation so that a NaN variance is also replaced by the floor before the
        // square root and division.
        if (!(v > VarianceFloor))
            v = VarianceFloor;
        P.Normalised[k] = P.Diffs[k] / std::sqrt(v);
        se += P.Normalised[k];
    }
    const double mean = CheckedDiv(se, n);
    double s = 0;
    for (int k = 1; k <= n; ++k) {
        const double r = P.Normalised[k] - mean;
        P.Scaled[k] = r;
        s += r * r;
    }
    const double scale = CheckedDiv(s, n);
    // Dividing by the mean square makes the scaled squares average 1: residuals -1, 1, 0 have a
    // mean square of 2/3 and become 1.5, 1.5, 0.
    for (int k = 1; k <= n; ++k)
        P.Scaled[k] = CheckedDiv(P.Scaled[k] * P.Scaled[k], scale);
    return BreuschPaganFromScaled(n, P.Means, P.Scaled);
}

// Row number of a candidate: ungrouped functions keep their number, grouped ones follow 6 higher,
// so function 4 is row 4 or row 10. The straight line has row 13 or 14.
int BACandidateEntry(int Function, bool Grouped)
{
    if (Function == BAStraightLine)
        return Grouped ? 14 : 13;
    return Grouped ? Function + 6 : Function;
}

// Fills the row from index 1 in an order that depends on the model: parameters, covariances if
// there are any, then BP and its probability. Readers of the row need VFModel to know the layout;
// model 4, for example, has 4 parameters and 10 covariances, so BP is at index 15.
void StoreBACandidate(TBlandAltmanAutoVF& A, int Function, const BACandidateResult& R, double Now)
{
    const int k = BACandidateEntry(Function, A.Grouped);
    auto& row = A.VFDetails[k];
    int i = 1;
    auto put = [&](double x) { row[i++] = x; };
    switch (R.Model) {
    case 6:
        put(R.B1);
        put(R.B1 * 2.77185858152 / std::sqrt(R.SumR));
        break;
    case 7:
        put(R.B1);
        put(R.B1 / std::sqrt(R.SumR));
        break;
    case 1:
    case 8:
        put(R.B1);
        put(R.B2);
        break;
    case 2:
        put(R.B1);
        put(R.B2);
        put(R.J);
        put(R.PowerForm);
        break;
    case 3:
        put(R.B1);
        put(R.B2);
        put(R.J);
        break;
    case 4:
        put(R.B1);
        put(R.B2);
        put(R.B3);
        put(R.J);
        break;
    default:
        // An unknown model leaves the row, its model number and its code as they were.
        return;
    }
    if (R.Model != 6 && R.Model != 7) {
        for (double c : R.Covariances)
            put(c);
    }
    put(R.BP);
    put(BreuschPaganP(R.BP));
    A.VFModel[k] = R.Model;
    A.VFTime[k] = Now;
    A.VFDiagnostic[k] = BADiagStored;
}

// Model number 0 marks the row as holding no fit; its old details are not cleared.
void StoreBACandidateFailure(TBlandAltmanAutoVF& A, int Function, int Code)
{
    const int k = BACandidateEntry(Function, A.Grouped);
    A.VFModel[k] = 0;
    A.VFDiagnostic[k] = Code;
}

void ReplaceByStraightLine(TBlandAltmanAutoVF& A, int Function, int Code)
{
    const int k = BACandidateEntry(Function, A.Grouped);
    const int line = BACandidateEntry(BAStraightLine, A.Grouped);
    A.VFDiagnostic[k] = Code;
    // The line's row has to be filled earlier. Without a stored line the entry keeps the code but
    // counts as having no model.
    if (A.VFModel[line] != 1) {
        A.VFModel[k] = 0;
        return;
    }
    // Seven values make up a straight-line row: two parameters, three covariances, BP and its
    // probability.
    for (int i = 1; i <= 7; ++i)
        A.VFDetails[k][i] = A.VFDetails[line][i];
    A.VFModel[k] = 1;
    A.VFTime[k] = A.VFTime[line];
}

// Puts the constant-variance code on the first entry and withdraws approval from the five after
// it: rows 2 to 6, or 8 to 12 when grouped. The straight line's row is not touched.
void SuppressVaryingCandidates(TBlandAltmanAutoVF& A)
{
    const int first = BACandidateEntry(1, A.Grouped);
    A.VFDiagnostic[first] = BADiagConstant;
    for (int k = first + 1; k <= first + 5; ++k)
        A.Approved[k] = false;
}

} // namespace qel

// --- The power-model unit ---------------------------------------------------------------------

namespace qel {
namespace {

double PowerBP(const FlexibleEngine& E)
{
    return BAFitBreuschPagan([&E](double U) { return EvalBAPowerModel(E, U); }, BAStatisticPairs());
}

// Covariance of the model in WorkPar with Count parameters, then the row of Function.
void StoreFlexibleFit(FlexibleEngine& E, int Function, int Model, int Count)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    // The size has to be set before the covariance step, which works on the shared FitWork.
    E.FitWork.ParamCount = Count;
    if (!ComputeBAFlexibleCovariance(E)) {
        StoreBACandidateFailure(A, Function, BADiagCovariance);
        return;
    }
    const auto& M = E.FitWork.Matrix;
    BACandidateResult r;
    r.Model = Model;
    for (int i = 1; i <= Count; ++i)
        r.Covariances.push_back(M[i][i]);
    // The variances come first, then the upper triangle row by row; for three parameters the order
    // is 11, 22, 33, 12, 13, 23.
    for (int i = 1; i <= Count; ++i)
        for (int j = i + 1; j <= Count; ++j)
            r.Covariances.push_back(M[i][j]);
    r.B1 = E.WorkPar[1];
    r.B2 = E.WorkPar[2];
    // The exponent J is the last parameter, so its index moves from 3 to 4 when B3 is present.
    if (Count == 4) {
        r.B3 = E.WorkPar[3];
        r.J = E.WorkPar[4];
    } else {
        r.J = E.WorkPar[3];
    }
    r.PowerForm = Model == 2 ? E.PowerForm : 0;
    r.BP = PowerBP(E);
    StoreBACandidate(A, Function, r, DateTimeNow());
}

// The straight-line decision of functions 4 and 5 on the fitted J, the stage's and the line's
// Log[LR]: true when the entry was settled by it (code 1 or 2, or -1 when the line failed).
bool OfferedLine(int Function, bool Hook, double J, double FitLogLR, double LineLogLR)
{
    // A hook or an exponent within 0.01 of 1 settles it without comparing the fits.
    bool offer = Hook || (J >= 0.99 && J <= 1.01);
    if (!offer) {
        const double m = std::max(std::fabs(FitLogLR), std::fabs(LineLogLR));
        // The first test avoids dividing by a value near 0. Log[LR] values of 20.00 and 20.08
        // differ by 0.004 of the larger one, below 0.005, so the line is taken.
        offer = m < 0.0001 || std::fabs((FitLogLR - LineLogLR) / m) < 0.005;
    }
    if (!offer)
        return false;
    if (LineLogLR <= -0.5)
        StoreBACandidateFailure(BlandAltmanAutoVF, Function, BADiagNumerical);
    else
        ReplaceByStraightLine(BlandAltmanAutoVF, Function, Hook ? BADiagHook : BADiagNearLine);
    return true;
}

// The fitted function 4 or 5 (Model 2 or 3) into WorkPar, checked as a normalising function
// over the pair means, then stored or given its failure code.
void CheckAndStoreThreeParameterFit(
    FlexibleEngine& E, int Function, int Model, int Form, double B1, double B2, double J)
{
    // The engine's model, parameters and form are set first because the covariance and the
    // statistic read them from there, not from the arguments.
    E.FitModel = Model;
    E.WorkPar[1] = B1;
    E.WorkPar[2] = B2;
    E.WorkPar[3] = J;
    E.PowerForm = Form;
    const TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    const int r = CheckNormalisingModel(Form, Model, B1, B2, 0, J, A.StoreUMin, A.StoreUMax);
    // The check's result r becomes code -(r + 1), so 1 is stored as -2 and stays clear of -1.
    if (r >= 1)
        StoreBACandidateFailure(BlandAltmanAutoVF, Function, -(r + 1));
    else if (Function == 4)
        StoreBAStandardFit(E);
    else
        StoreBAAlternativeFit(E);
}

void TakeTotalsOfArrangement(FlexibleEngine& E)
{
    E.Sets.SumR = BlandAltmanAutoVF.StoreSumR;
    E.PooledVariance = BlandAltmanAutoVF.StoreVMean;
}

} // namespace

// Enlarges the arrays to n + 1 elements where needed, as index 0 is unused. The pointers are taken
// after that and last only until one of the arrays is resized again.
BAPairArrays BAStatisticPairs()
{
    const int n = BlandAltmanAutoVF.StoreNSets;
    for (auto* v : { &BAMeans, &BADiffs, &BAPercentDiffs, &BACentredDiffs })
        if (int(v->size()) <= n)
            v->resize(std::size_t(n) + 1);
    return { n, BAMeans.data(), BADiffs.data(), BAPercentDiffs.data(), BACentredDiffs.data() };
}

FlexibleEngine& BAEstimationEngine()
{
    static FlexibleEngine engine(EstimationSets, CurrentVF, AbortFlag, IterCount, &FitWork);
    return engine;
}

// Pools the set variances weighted by degrees of freedom, skipping sets that have none. With 1 and
// 3 degrees of freedom and variances 2 and 6, the result is (2 + 18) / 4 = 5. The totals are also
// kept in BlandAltmanAutoVF for functions 5 and 6.
double PrepareBATotals(TEstimationSets& Sets)
{
    double sumR = 0, sumV = 0;
    for (int i = 1; i <= Sets.NSets; ++i) {
        const int df = Sets.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        sumR += df;
        sumV += df * Sets.SetVars[std::size_t(i)];
    }
    Sets.SumR = sumR;
    BlandAltmanAutoVF.StoreSumR = sumR;
    BlandAltmanAutoVF.StoreVMean = CheckedDiv(sumV, sumR);
    return BlandAltmanAutoVF.StoreVMean;
}

void PrepareBAEstimation(FlexibleEngine& E)
{
    E.PooledVariance = PrepareBATotals(E.Sets);
}

double EvalBAPowerModel(const FlexibleEngine& E, double U)
{
    try {
        // An error at one point gives 0, which BAFitBreuschPagan then handles as a variance at the
        // floor, so one bad point does not end the whole statistic.
        return E.EvalFitModel(U);
    } catch (const EMathError&) {
        return 0;
    }
}

void SearchBAExponentGrid(FlexibleEngine& E)
{
    E.ConstantVarianceTest = false;
    E.SearchExponentGrid();
}

bool ComputeBAFlexibleCovariance(FlexibleEngine& E)
{
    if (E.FitModel < 2 || E.FitModel > 4)
        return false;
    // The bounds must be in place before the covariance is computed, and they stay set on the
    // engine.
    E.InverseCheckLow = 0.8;
    E.InverseCheckHigh = 1.2;
    return E.ComputeFlexibleCovariance();
}

void StoreBAStandardFit(FlexibleEngine& E)
{
    // Arguments are function, model and parameter count: function 4 is model 2, function 5 model 3
    // and function 6 model 4, the only one with four parameters.
    StoreFlexibleFit(E, 4, 2, 3);
}

void StoreBAAlternativeFit(FlexibleEngine& E)
{
    StoreFlexibleFit(E, 5, 3, 3);
}

void StoreBAFourParameterFit(FlexibleEngine& E)
{
    StoreFlexibleFit(E, 6, 4, 4);
}

void FitBAStandardVF(FlexibleEngine& E)
{
    TVarFunParams& VF = E.VF;
    E.ConstantVarianceTest = false;
    E.FitStandardVF();
    // Nothing is stored on this path; unless the run was cancelled, EstimateBAPowerModel gives an
    // entry that is still empty its numerical code.
    if (E.Cancelled() || E.WorkPar[3] < -999 || E.StdTrace.Stage < 2)
        return;
    // The form is kept as a double among the parameters, so it is rounded and not truncated.
    const int form = int(std::lround(VF.VFPara[2][4]));
    const double B1 = VF.VFPara[2][1], B2 = VF.VFPara[2][2], J = VF.VFPara[2][3];
    const bool hook = HookNearRangeEnd(form, B1, B2, E.Sets.UMin, E.Sets.UMax);
    // The line is considered before the curve is checked, so a curve close to it never reaches the
    // covariance step.
    if (OfferedLine(4, hook, J, E.StdLogLR, E.LineLogLR))
        return;
    CheckAndStoreThreeParameterFit(E, 4, 2, form, B1, B2, J);
}

void FitBAAlternativeVF(FlexibleEngine& E)
{
    TVarFunParams& VF = E.VF;
    E.FitAlternativeVF();
    if (E.Cancelled() || E.WorkPar[3] < -999 || E.AltTrace.Stage < 3)
        return;
    // Grid row 5 is the exponent 1: the straight line of this family.
    E.LineLogLR = E.AltRows[5][5];
    // This family needs no separate hook test, as the fit reports one by ending at stage 3.
    const bool hook = E.AltTrace.Stage == 3;
    const double B1 = VF.VFPara[3][1], B2 = VF.VFPara[3][2], J = VF.VFPara[3][3];
    if (OfferedLine(5, hook, J, E.AltLogLR, E.LineLogLR))
        return;
    CheckAndStoreThreeParameterFit(E, 5, 3, 0, B1, B2, J);
}

double BATurningPointLimit(double UMin, double UMax)
{
    // Keeps the turning point out of the top 1% of the range: for 0 to 100 the limit is 99.
    return UMax - 0.01 * (UMax - UMin);
}

// Solves B2 + B3 * J * U^(J-1) = 0, the zero slope of B1 + B2 * U + B3 * U^J, for U. With B2 = -4,
// B3 = 1 and J = 2, T is 2 and Ut is 2. P is read from index 1, and Ut is set only if T is above
// 0.
bool BATurningPointPermitted(const double* P, double UMin, double Limit, double& Ut)
{
    const double B2 = P[2], B3 = P[3], J = P[4];
    // Without a power term, or with J = 1, the slope is constant; J = 1 would also divide by 0 in
    // the exponent below.
    if (B3 * J == 0 || J == 1)
        return false;
    const double T = CheckedDiv(-B2, B3 * J);
    if (!(T > 0))
        return false;
    Ut = Power(T, CheckedDiv(1, J - 1));
    // The point has to lie strictly inside the range, clear of both ends.
    return Ut > 1.001 * UMin && Ut < Limit;
}

void FitBAFourParameterVF(FlexibleEngine& E)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    TVarFunParams& VF = E.VF;
    bool noTurningPoint = false;
    // Lets the engine reject a refined fit during its run; the flag carries the verdict to the
    // code after the fit.
    E.FourRefinedCheck = [&noTurningPoint](FlexibleEngine& e) {
        double Ut = 0;
        try {
            noTurningPoint = !BATurningPointPermitted(e.WorkPar, e.Sets.UMin, e.TurningPointLimit, Ut);
        } catch (const EMathError&) {
            noTurningPoint = true;
        }
        return !noTurningPoint;
    };
    E.FitFourParamVF();
    E.FourRefinedCheck = nullptr;
    if (noTurningPoint) {
        StoreBACandidateFailure(A, 6, BADiagNoTurningPoint);
        return;
    }
    if (E.Cancelled() || E.WorkPar[4] < -999 || E.FourTrace.Stage < 3)
        return;
    try {
        const double P[5] = { 0, VF.VFPara[4][1], VF.VFPara[4][2], VF.VFPara[4][3], VF.VFPara[4][4] };
        double Ut = 0;
        // Tested again on the parameters stored in slot 4, which also yields Ut for the comparison
        // below.
        if (!BATurningPointPermitted(P, E.Sets.UMin, E.TurningPointLimit, Ut)) {
            StoreBACandidateFailure(A, 6, BADiagNoTurningPoint);
            return;
        }
        auto V = [&P](double U) { return Checked(P[1] + P[2] * U + P[3] * Power(U, P[4])); };
        const double Vt = V(Ut);
        // Accepts a minimum only. For 5 - 4U + U^2 over 1 to 5 the turning point 2 gives 1, below
        // the end values 2 and 10; a maximum would fail here.
        if (!(Vt < V(E.Sets.UMin) && Vt < V(E.Sets.UMax))) {
            StoreBACandidateFailure(A, 6, BADiagNoTurningPoint);
            return;
        }
        E.FitModel = 4;
        for (int k = 1; k <= 4; ++k)
            E.WorkPar[k] = P[k];
        const int r = CheckNormalisingModel(0, 4, P[1], P[2], P[3], P[4], A.StoreUMin, A.StoreUMax);
        if (r < 1)
            StoreBAFourParameterFit(E);
        else
            StoreBACandidateFailure(A, 6, -(r + 1));
    } catch (const EMathError&) {
        // Only the model number is cleared; if no code has been set, EstimateBAPowerModel adds the
        // numerical one.
        A.VFModel[BACandidateEntry(6, A.Grouped)] = 0;
    }
}

} // namespace qel

void EstimateBAPowerModel(int Model)
{
    if (Model < 4 || Model > 6)
        return;
    qel::FlexibleEngine& e = qel::BAEstimationEngine();
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    const int k = qel::BACandidateEntry(Model, A.Grouped);
    e.Options = EstOptions;
    e.ConstantVarianceTest = false;
    e.ExtraStagesFromOptions = false;
    e.IterCountRef.store(0);
    e.Tolerance = 0.001;
    e.RunStatus = qel::RunStatusBlock {};
    e.FourNoteShown = false;
    e.Counters = qel::EngineCounters {};
    InitVarFunParams(e.VF);
    try {
        if (Model == 4) {
            // Only function 4 computes the totals; the other two take what it left in the record.
            qel::PrepareBAEstimation(e);
            e.IterationCap = 60;
            e.FitModel = 2;
        } else {
            qel::TakeTotalsOfArrangement(e);
            e.FitModel = Model == 5 ? 3 : 4;
            e.IterationCap = Model == 5 ? 108 : qel::FourParamIterationCap(e.Sets.NSets);
            e.CandidateLimit = Model == 5 ? 2 : 5;
        }
        if (Model == 6) {
            e.TurningPointLimit = qel::BATurningPointLimit(e.Sets.UMin, e.Sets.UMax);
            // Finds the smallest variance among sets with degrees of freedom whose mean is not
            // above the limit; 1e300 remains if there is no such set.
            e.VMinBelowLimit = 1e300;
            for (int i = 1; i <= e.Sets.NSets; ++i)
                if (e.Sets.SetDF[std::size_t(i)] > 0
                    && e.Sets.SetMeans[std::size_t(i)] <= e.TurningPointLimit)
                    e.VMinBelowLimit = std::min(e.VMinBelowLimit, e.Sets.SetVars[std::size_t(i)]);
            // Factor C 0.1 for this instance only.
            e.Options.MinVarMult = 10;
        }
        e.BuildSetTerms();
        if (Model == 4)
            qel::FitBAStandardVF(e);
        else if (Model == 5)
            qel::FitBAAlternativeVF(e);
        else
            qel::FitBAFourParameterVF(e);
    } catch (const EMathError&) {
        A.VFDiagnostic[k] = qel::BADiagNumerical;
        return;
    }
    if (e.Cancelled())
        return;
    // Catches the fits that returned without storing anything, so that an entry without a model
    // does not stay without a reason.
    if (A.VFModel[k] == 0 && A.VFDiagnostic[k] == 0)
        A.VFDiagnostic[k] = qel::BADiagNumerical;
}
