#pragma once

#include <atomic>
#include <functional>
#include <limits>
#include <vector>

#include <QDateTime>

#include "estimation/EstimationData.h"
#include "platform/ProgramClock.h"
#include "numeric/VarFunModels.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProgramDefaults.h"

class TQELDataGrid;

namespace qel {

// One instance of the simple-model estimation (models 1..5, codes 6..10): its own working state.
// It reads the per-set data given to it, writes slot 1 of the result record and raises the
// iteration counter; the abort flag is polled throughout.
class SimpleEngine {
public:
    // Work: the fits' working record; null gives the instance a record of its own.
    SimpleEngine(TEstimationSets& Sets, TVarFunParams& Result, std::atomic<int>& Abort,
        std::atomic<int>& Iterations, FitWorkRecord* Work = nullptr);

    // The model and exponent of the next run.
    TSimpleVFOptions Choice;
    // K of models 4 and 5 taken unchanged in place of Choice.Exponent / 10000 when a number.
    double ExactExponent = std::numeric_limits<double>::quiet_NaN();
    double PowerExponent() const;
    // The moments EstimationStart and EstimationEnd are taken from.
    std::function<QDateTime()> Clock = qel::ProgramNow;
    // Builds the summary at the end of a completed run; false when that failed. Unset: the
    // record values the summary owns are written and the run counts as summarised.
    std::function<bool(SimpleEngine&)> Summary;
    // The diagonal of the product of the information matrix and its inverse a covariance accepts.
    double InverseCheckLow = 0.9, InverseCheckHigh = 1.1;
    // Replaces the mixed model's positivity test over every set mean when set.
    std::function<bool(const SimpleEngine&)> MixedPositive;

    // The whole simple estimation.
    void EstimateSimpleVF();

    void PrepareSimpleEstimation();
    void FitFixedPowerVF(double K);
    bool IsConstantSimpleLine();
    // The flatness measure of the straight line in SimplePar, without adopting anything.
    bool SimpleLineIsFlat() const;
    double EvalSimpleModel(double U) const;
    void ComputeSimpleLogLR();
    void FitConstantCV();
    void FitMixedVF();
    void FitPowerVF();
    void FitPowerAddVF();
    void NewtonRaphsonPowerFit();
    bool ComputeSimpleCovariance();
    // Step 1 of the simple summary: the expected value and variance of Log[LR] in row 2.
    void StoreSummaryRecordValues();

    // The exponents the model-4 ladder fits for K, in order (the last one is counted).
    static std::vector<double> PowerLadder(double K);

    static const double SimpleExpLogLRTable[10];
    static const double SimpleVarLogLRTable[10];

    TEstimationSets& Sets;
    TVarFunParams& VF;
    std::atomic<int>& AbortFlagRef;
    std::atomic<int>& IterCountRef;
    FitWorkRecord OwnWork;
    FitWorkRecord& FitWork;

    double SimplePar[4] = { 0, 0, 0, 1 }; // [1] B1, [2] B2, [3] K
    double PrevPar[3] = {};
    double SimpleLogLR = 0;
    int SimpleIterations = 0;
    int SimpleIterationCap = 50;
    double SimpleTolerance = 0.001;
    int SimpleModelCode = 6;
    double SimplePooledVariance = 0;
    double SimpleExpectedLogLR = 0, SimpleVarianceLogLR = 0;
    bool SimpleLineAdopted = false;
    bool SimpleCountIterations = false;

    // Every FitFixedPowerVF call of the last run: its exponent and whether it was counted.
    struct PowerStep {
        double K;
        bool Counted;
    };
    std::vector<PowerStep> PowerSteps;

    bool Cancelled() const { return AbortFlagRef.load(std::memory_order_relaxed) == 1; }
    // Runs Fit with every zero mean (and a zero UMin) replaced by 1e-14.
    void WithZeroMeanSubstitution(const std::function<void()>& Fit);
    // Ends the run with a failure code unless it was cancelled (or already failed).
    void MarkFailed(int Code);

private:
    enum class FitKind { Mixed, Power, PowerAdd };
    void NewtonFit(FitKind Kind);
    bool Feasible(FitKind Kind) const;
    bool GuardOk(FitKind Kind) const;
    void Derivatives(FitKind Kind, double U, double& F1, double& F2) const;
    bool SimpleParamsConverged(double Tol) const;
    void CountIteration();
    bool CommonCheckFailed();
    void StoreCovarianceOfSlot1();
    void FinishRun();
};

} // namespace qel

// The program-wide instance of the normal simple estimation.
qel::SimpleEngine& SimpleEstimationEngine();

// The simple estimation of the open file with SimpleVFChoice: reads EstimationSets, writes
// CurrentVF, AbortFlag, IterCount and the summary lines of Grid.
void EstimateSimpleVF(TQELDataGrid* Grid);

// SumR, the pooled variance and the expected value and variance of Log[LR] of the program-wide
// instance (the estimate-all command's constant-variance test).
void PrepareSimpleEstimation();
// V = (B1 + B2*U)**K for a fixed K with the program-wide instance; the caller sets its
// SimpleModelCode, SimpleIterationCap, SimpleTolerance and SimpleCountIterations first.
void FitFixedPowerVF(double K);
