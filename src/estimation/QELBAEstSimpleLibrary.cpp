// The Bland-Altman linear-model unit: functions 1..3 and the straight line on a simple engine
// instance of its own.
#include "estimation/QELBAEstSimpleLibrary.h"

#include <cmath>

#include "estimation/EstimationData.h"
#include "estimation/QELBAEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"

namespace qel {
namespace {

// Evaluates the model through EvalBALinearModel, so the statistic belongs to whatever
// SimpleModelCode holds at the moment of the call; set the code and parameters first.
double LinearBP(const SimpleEngine& E)
{
    return BAFitBreuschPagan([&E](double U) { return EvalBALinearModel(E, U); }, BAStatisticPairs());
}

// The candidate of the fitted two-parameter model with its covariance from FitWork's inverse.
BACandidateResult TwoParameterResult(const SimpleEngine& E, int Model)
{
    BACandidateResult r;
    r.Model = Model;
    r.B1 = E.SimplePar[1];
    r.B2 = E.SimplePar[2];
    const auto& M = E.FitWork.Matrix;
    // Order is variance of B1, variance of B2, covariance (1,2). ComputeBALinearCovariance must
    // have succeeded just before, because the matrix is shared working storage.
    r.Covariances = { M[1][1], M[2][2], M[1][2] };
    r.BP = LinearBP(E);
    return r;
}

// Functions 2 and 3 reuse the totals function 1 left in BlandAltmanAutoVF instead of summing the
// sets again, hence the rule that function 1 runs first.
void RestoreArrangementTotals(SimpleEngine& E)
{
    E.Sets.SumR = BlandAltmanAutoVF.StoreSumR;
    E.SimplePooledVariance = BlandAltmanAutoVF.StoreVMean;
}

// The straight line is fitted before the constant model is stored. The constant needs nothing but
// the pooled variance, so it is still recorded when the line fails, while a cancelled run records
// neither.
void EstimateConstantModel(SimpleEngine& E)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    try {
        PrepareBAEstimation(E);
        E.SimpleCountIterations = false;
        E.SimpleModelCode = 10;
        E.FitFixedPowerVF(1);
        if (E.Cancelled())
            return;
        // A LogLR below -0.5 marks a failed fit; the line gets the code and the constant model
        // stays available.
        if (E.SimpleLogLR < -0.5) {
            SetBALineDiagnostic(BADiagNumerical);
            StoreBAConstantModel(E);
            return;
        }
        if (E.SimpleLineIsFlat()) {
            E.SimplePar[1] = E.SimplePooledVariance;
            E.SimplePar[2] = 0;
            E.SimplePar[3] = 1;
            E.ComputeSimpleLogLR();
            StoreBAConstantModel(E);
            // Must follow StoreBAConstantModel: storing resets function 1's diagnostic to 0, which
            // would wipe out the -7 set here.
            SuppressVaryingCandidates(A);
            return;
        }
        const int r
            = CheckNormalisingModel(0, 1, E.SimplePar[1], E.SimplePar[2], 0, 0, A.StoreUMin, A.StoreUMax);
        if (r > 0) {
            // The check's result r becomes code -(r + 1), so 1 gives -2 (BADiagNotPositive) and 2
            // gives -3 (BADiagRatio).
            StoreBACandidateFailure(A, BAStraightLine, -(r + 1));
            StoreBAConstantModel(E);
            return;
        }
        E.FitWork.ParamCount = 2;
        if (ComputeBALinearCovariance(E)) {
            // The line goes first, since StoreBAConstantModel switches SimpleModelCode to 6 and
            // the line's statistic would then be computed from the pooled variance.
            StoreBACandidate(A, BAStraightLine, TwoParameterResult(E, 1), DateTimeNow());
            StoreBAConstantModel(E);
        } else if (!E.Cancelled()) {
            StoreBAConstantModel(E);
            SetBALineDiagnostic(BADiagCovariance);
        }
    } catch (const EMathError&) {
        // A math error at any point above marks both entries, including a line that was stored
        // before the constant model's statistic failed.
        MarkBAConstantModelFailed();
        SetBALineDiagnostic(BADiagNumerical);
    }
}

void EstimateProportionalModel(SimpleEngine& E)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    RestoreArrangementTotals(E);
    E.SimpleCountIterations = false;
    E.SimpleModelCode = 7;
    try {
        FitBAConstantCV(E);
        if (E.Cancelled())
            return;
        // The estimate is a closed formula without iterations, so the shared counter simply shows
        // 1.
        E.IterCountRef.store(1);
        const int r = CheckNormalisingModel(0, 7, E.SimplePar[1], 0, 0, 0, A.StoreUMin, A.StoreUMax);
        if (r > 0) {
            StoreBACandidateFailure(A, 2, -(r + 1));
            return;
        }
        BACandidateResult c;
        c.Model = 7;
        c.B1 = E.SimplePar[1];
        // No covariances are passed for this model; the degrees of freedom are stored with B1
        // instead.
        c.SumR = E.Sets.SumR;
        c.BP = LinearBP(E);
        StoreBACandidate(A, 2, c, DateTimeNow());
    } catch (const EMathError&) {
        StoreBACandidateFailure(A, 2, BADiagNumerical);
    }
}

void EstimateMixedModel(SimpleEngine& E)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    RestoreArrangementTotals(E);
    E.SimpleCountIterations = true;
    E.IterCountRef.store(0);
    E.SimpleModelCode = 8;
    // A numerical failure fails this candidate only; the run goes on with the next one.
    try {
        E.FitMixedVF();
    } catch (const EMathError&) {
        // Turned into the failure marker so that cancellation is tested before any diagnostic is
        // written.
        E.SimpleLogLR = -1;
    }
    if (E.Cancelled())
        return;
    if (E.SimpleLogLR < -0.5) {
        SetBAMixedDiagnostic(BADiagNumerical);
        return;
    }
    try {
        const int r
            = CheckNormalisingModel(0, 8, E.SimplePar[1], E.SimplePar[2], 0, 0, A.StoreUMin, A.StoreUMax);
        if (r > 0) {
            SetBAMixedDiagnostic(-(r + 1));
            return;
        }
        if (ComputeBALinearCovariance(E))
            StoreBACandidate(A, 3, TwoParameterResult(E, 8), DateTimeNow());
        else if (!E.Cancelled())
            SetBAMixedDiagnostic(BADiagCovariance);
    } catch (const EMathError&) {
        // Covers the normalising check, the covariance and the statistic alike; an arithmetic
        // failure in any of them is recorded as the covariance code.
        SetBAMixedDiagnostic(BADiagCovariance);
    }
}

} // namespace

SimpleEngine& BAEstimationSimpleEngine()
{
    // Built on the first call and kept for the whole run, so settings and parameters survive from
    // one model to the next.
    static SimpleEngine engine(EstimationSets, CurrentVF, AbortFlag, IterCount, &FitWork);
    return engine;
}

void PrepareBAEstimation(SimpleEngine& E)
{
    E.SimplePooledVariance = PrepareBATotals(E.Sets);
}

double EvalBALinearModel(const SimpleEngine& E, double U)
{
    const double B1 = E.SimplePar[1], B2 = E.SimplePar[2];
    switch (E.SimpleModelCode) {
    case 6:
        return E.SimplePooledVariance;
    case 7:
        return B1 * U * U;
    case 8:
        return B1 + B2 * U * U;
    case 10:
        return B1 + B2 * U;
    default:
        return 0;
    }
}

// Example: sets with df 2, variance 4, mean 2 and df 3, variance 9, mean 3 add 2 + 3 = 5; divided
// by SumR 5 this gives B1 = 1 and a precision of 1/√5 = 0.447.
void FitBAConstantCV(SimpleEngine& E)
{
    if (E.Cancelled())
        return;
    double sum = 0;
    for (int i = 1; i <= E.Sets.NSets; ++i) {
        const int df = E.Sets.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        const double U = E.Sets.SetMeans[std::size_t(i)];
        sum = Checked(sum + CheckedDiv(df * E.Sets.SetVars[std::size_t(i)], Checked(U * U)));
    }
    E.SimplePar[1] = CheckedDiv(sum, E.Sets.SumR);
    if (!E.Cancelled())
        E.SimplePar[2] = E.SimplePar[1] / std::sqrt(E.Sets.SumR);
}

bool BAMixedVariancePositive(const SimpleEngine& E)
{
    const double B1 = E.SimplePar[1], B2 = E.SimplePar[2];
    const double lo = E.Sets.UMin, hi = E.Sets.UMax;
    // B1 + B2*U² is monotonic on a range that does not span zero, so its lowest value lies at one
    // of the two ends.
    return B1 + B2 * lo * lo > 0 && B1 + B2 * hi * hi > 0;
}

bool ComputeBALinearCovariance(SimpleEngine& E)
{
    if (E.SimpleModelCode != 8 && E.SimpleModelCode != 10)
        return false;
    return E.ComputeSimpleCovariance();
}

void StoreBAConstantModel(SimpleEngine& E)
{
    // The code stays 6 after the call; anything evaluated later on this engine sees the constant
    // model until the code is set again.
    E.SimpleModelCode = 6;
    BACandidateResult c;
    c.Model = 6;
    c.B1 = E.SimplePooledVariance;
    c.SumR = E.Sets.SumR;
    c.BP = LinearBP(E);
    StoreBACandidate(BlandAltmanAutoVF, 1, c, DateTimeNow());
}

void MarkBAConstantModelFailed()
{
    StoreBACandidateFailure(BlandAltmanAutoVF, 1, BADiagNumerical);
}

void SetBALineDiagnostic(int Code)
{
    StoreBACandidateFailure(BlandAltmanAutoVF, BAStraightLine, Code);
}

void SetBAMixedDiagnostic(int Code)
{
    StoreBACandidateFailure(BlandAltmanAutoVF, 3, Code);
}

} // namespace qel

void EstimateBALinearModel(int Model)
{
    qel::SimpleEngine& e = qel::BAEstimationSimpleEngine();
    // The engine instance is static, so its hook, limits and counters are set anew on each call
    // rather than once.
    e.MixedPositive = qel::BAMixedVariancePositive;
    e.InverseCheckLow = 0.8;
    e.InverseCheckHigh = 1.2;
    e.SimpleTolerance = 0.001;
    e.SimpleIterationCap = 50;
    e.IterCountRef.store(1);
    e.PowerSteps.clear();
    switch (Model) {
    case 1:
        qel::EstimateConstantModel(e);
        break;
    case 2:
        qel::EstimateProportionalModel(e);
        break;
    case 3:
        qel::EstimateMixedModel(e);
        break;
    default:
        break;
    }
}
