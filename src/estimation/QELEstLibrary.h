#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <vector>

#include <QString>

#include "estimation/EstimationData.h"
#include "numeric/VarFunModels.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProgramDefaults.h"

class TQELDataGrid;

namespace qel {

struct StdTraceRecord {
    int Stage = 0;
    int ConstVar = 0;
    int LargeJ = 0;
    int CandidateCount = 0;
    int Candidates[2] = {};
    int GridIterations = 0;
    int RefineIterations = 0;
    int Spare[2] = {};
};

struct AltTraceRecord {
    int Stage = 0;
    int CandidateCount = 0;
    int Candidates[2] = {};
    int BestRows[2] = {};
    int RefineStarts = 0;
    int GridIterations = 0;
    int WalkIterations = 0;
    int RefineIterations = 0;
    int Spare[10] = {};
};

struct FourTraceRecord {
    int Stage = 0;
    int CandidateCount = 0;
    int Candidates[5] = {};
    int BestRows[5] = {};
    int RefineStarts = 0;
    int GridIterations = 0;
    int WalkIterations = 0;
    int RefineIterations = 0;
    int Spare[4] = {};
};

// The status block of a run: 50 Integers, zeroed together.
struct RunStatusBlock {
    StdTraceRecord StdTrace;
    AltTraceRecord AltTrace;
    FourTraceRecord FourTrace;
};
static_assert(sizeof(RunStatusBlock) == 50 * sizeof(int));

// Per-set data of the sets with df > 0, in set order, as the likelihood passes read them.
struct SetTerms {
    std::vector<double> U, S2, DF, LnU, LnS2;
    int Count = 0;
    // Bound on the round-off that can make the computed terms of a Log[LR] sum over these sets
    // fall below 0; negative when some ln S2 is not finite (then no pass may stop early).
    double SumSlack = -1;
    // ln of the least and the largest U (NaN when some U is not above 0).
    double LnUMin = 0, LnUMax = 0;
};

// Counters of the work a run did (for the benchmark and the tests).
struct EngineCounters {
    long long LikelihoodPasses = 0;
    long long DerivativePasses = 0;
    long long StoppedPasses = 0; // likelihood passes with a chunk stopped above the ceiling
    long long SimplexEvaluations = 0;
    long long ObservedSteps = 0; // derivative passes whose step used the observed information
};

// Iteration cap of the four-parameter stage for a number of sets.
int FourParamIterationCap(int NSets);

// The adoption rule of the extra stages: StdLogLR above round-off (1e-9 per set, NSets sets) and
// the reduction to OtherLogLR, in per cent of StdLogLR, strictly above Percent.
bool ReductionAccepted(double StdLogLR, double OtherLogLR, int Percent, int NSets);

// One instance of the flexible estimation engine: its own working state, tables and traces.
// It reads the per-set data given to it, writes the result record and raises the counter; the
// abort flag is only read (polled throughout): the caller clears it before the run starts. The
// normal estimation, the estimate-all and the Bland-Altman runs each use their own instance.
// Solves the fit system held in the working record by Gaussian elimination with partial pivoting:
// SolveMode 0 gives the step for the gradient, 1 also replaces the matrix by its inverse. A
// singular system sets every diagonal element to 1e300 and leaves the step 0.
void SolveFitSystem(FitWorkRecord& FitWork);

class FlexibleEngine {
public:
    // Work: the fits' working record; null gives the instance a record of its own.
    FlexibleEngine(TEstimationSets& Sets, TVarFunParams& Result, std::atomic<int>& Abort,
        std::atomic<int>& Iterations, FitWorkRecord* Work = nullptr);

    // The options in force for the next run.
    TEstimationOptions Options;

    // Builds the summary at the end of a completed run; returns false when that failed.
    // Unset: only the record values the summary owns are written (StoreSummaryRecordValues).
    std::function<bool(FlexibleEngine&)> Summary;

    // Called after every counted iteration (tests raise the abort flag from it at chosen moments).
    std::function<void(FlexibleEngine&)> IterationHook;

    // Called on the refined four-parameter point before its polish; false ends the stage there.
    std::function<bool(FlexibleEngine&)> FourRefinedCheck;

    // The diagonal of the product of the information matrix and its inverse a covariance accepts.
    double InverseCheckLow = 0.9, InverseCheckHigh = 1.1;

    // The whole flexible estimation.
    void EstimateFlexibleVF();

    // Off for the estimate-all instance: no constant-variance short cut in the exponent search,
    // and the preparation leaves FourParamAllowed and AltAllowed as the caller set them.
    bool ConstantVarianceTest = true;
    bool ExtraStagesFromOptions = true;
    // Runs a stage with zero means (and a zero UMin) replaced by 1e-14, restored afterwards.
    void RunProtectedStage(void (FlexibleEngine::*Stage)());

    // --- Shared numeric routines ---
    void PrepareFlexibleEstimation();
    // The per-set terms the passes read, from the current sets (the run does this itself).
    void BuildSetTerms();
    double EvalFitModel(double U) const;
    void ComputeWorkLogLR();
    // The same for a trial point that is rejected when its Log[LR] exceeds Ceiling: the pass may
    // stop once that is certain and then leaves a value above Ceiling.
    void ComputeWorkLogLR(double Ceiling);
    bool ParamsConverged(double Tol) const;
    void StoreLineOrStdCovariance(int Kind);
    bool ComputeFlexibleCovariance();
    void SolveFitSystem();
    // Step 1 of the summary and the Log[LR] column it fills, by the summary's reporting rules.
    void StoreSummaryRecordValues();

    // --- Standard function ---
    void FitStandardVF();
    void SearchExponentGrid();
    void RefineStandardFit();
    void FitAtExponent(double J);
    bool IsConstantVariance();
    void RecordGridPoint(int I);
    void SwitchToPowerForm();
    bool FindInteriorMinimumDown(int K, int& Pos) const;
    bool FindInteriorMinimumUp(int K, int& Pos) const;
    void NewtonRaphsonFit();
    bool IsValidPowerBase() const;

    // --- Alternative function ---
    void FitAlternativeVF();
    void SearchAlternativeGrid();
    void WalkAlternativeCandidates();
    void RefineAlternativeFit();
    void FitAlternativeAtExponent(double J);
    void NewtonRaphsonAltFit();
    bool AlternativeIsPositive() const;
    void ComputeAlternativeCovariance();

    // --- Four-parameter function ---
    void FitFourParamVF();
    void SearchFourParamGrid();
    void WalkFourParamCandidates();
    void RefineFourParamFit();
    void FitFourAtExponent(double J);
    void NewtonRaphsonFourFit();
    bool FourIsFeasible() const;
    void NelderMeadFour(double& B1, double& B2, double& B3, double& J, int& Evaluations, double& Objective);
    // The simplex polish on the face where the variance at UEnd is the floor: B1 follows from
    // B2, B3 and J. P[1..4] is the start and receives the point found.
    void NelderMeadOnFloor(double UEnd, double* P, int& Evaluations, double& Objective);
    // The same on the face where the floor holds a turning point inside the range: the simplex
    // moves the turning point (StartUt, that of P, at the start), B3 and J; B2 and B1 follow.
    void NelderMeadAtTurningPoint(double StartUt, double* P, int& Evaluations, double& Objective);
    double FourObjective(const double* P);
    void ComputeFourParamCovariance();

    // --- Tables ---
    static const double ExpLogLRTable[10];
    static const double VarLogLRTable[10];
    static const double JGrid[23];
    static const double TurnGrid[91];

    // --- Shared state (read by the summary) ---
    TEstimationSets& Sets;
    TVarFunParams& VF;
    std::atomic<int>& AbortFlagRef;
    std::atomic<int>& IterCountRef;
    FitWorkRecord OwnWork;
    FitWorkRecord& FitWork;

    int FitModel = 2;
    int PowerForm = 0;
    double WorkPar[5] = {};
    double PrevPar[5] = {};
    double WorkLogLR = 0;
    double LineLogLR = 0, StdLogLR = 0, AltLogLR = 0, FourLogLR = 0;
    double PooledVariance = 0;
    double ExpectedLogLR = 0, VarianceLogLR = 0;
    double Tolerance = 0.001;
    int IterationCap = 60;
    int FitIterations = 0;
    int CandidateLimit = 2;
    bool ConstantVariance = false;
    bool FourParamAllowed = false, AltAllowed = false;
    double TurningPointLimit = 0;
    double VMinBelowLimit = 1e300;

    RunStatusBlock RunStatus;
    StdTraceRecord& StdTrace = RunStatus.StdTrace;
    AltTraceRecord& AltTrace = RunStatus.AltTrace;
    FourTraceRecord& FourTrace = RunStatus.FourTrace;

    // Grid arrays, places 1..90.
    double GridB1[91] = {}, GridB2[91] = {}, GridB3[91] = {}, GridLogLR[91] = {};
    int GridPowerForm[91] = {}, GridPointIterations[91] = {};
    double SavedB1 = 1e250, SavedB2 = 1e250;

    // Standard stage tables: rows 1..22 (Iterations, B1, B2, J, Form, LogLR) and refinement
    // rows 1..213 (Iterations, B1, B2, J, LogLR).
    static constexpr int StdRefineCapacity = 213;
    double StdRows[23][7] = {};
    double StdRefineRows[StdRefineCapacity + 1][6] = {};
    int StdRefineCount = 0;
    int StdCandidateCount = 0;
    int StdCandidates[3] = {};
    double StdGridLogLRMax = 0;

    // Alternative stage rows 1..500 (Iterations, B1, B2, J, LogLR).
    static constexpr int AltRowCapacity = 500;
    double AltRows[AltRowCapacity + 1][6] = {};
    int AltTraceRowCount = 0;

    // Four-parameter stage rows 1..1166 (Iterations, B1, B2, B3, J, LogLR).
    static constexpr int FourRowCapacity = 1166;
    std::vector<std::array<double, 7>> FourRows;
    int FourTraceRowCount = 0;
    bool FourNoteShown = false;
    QString FourNoteLines[10];

    // Search bookkeeping of the alternative and four-parameter grids.
    int FirstPositive = 0, LastPositive = 0, FirstNegative = 0, LastNegative = 0;
    int SearchCandidates[21] = {};
    int SearchCandidateCount = 0;
    int RefineStartRows[21] = {};
    int RefineStartCount = 0;
    int WalkBestRows[6] = {};
    double WalkBest[6] = {};

    EngineCounters Counters;

    bool Cancelled() const { return AbortFlagRef.load(std::memory_order_relaxed) == 1; }

private:
    void AddIteration();
    // Gradient and matrix of the fit system at WorkPar. Observed (FitModel 3 and 4 only): the
    // matrix is the observed information when that is positive definite, else, as always
    // otherwise, the expected information.
    void DerivativePass(bool Observed = false);
    // One derivative pass with the matrix chosen (Observed only where DerivativePass allows it).
    void SumDerivatives(bool Observed);
    double LogLRPass(int Model, const double* P, int Form, double Ceiling = __builtin_inf());
    // WorkLogLR at the start of a fit of Kind: the value PrimeStartValues kept for it, or
    // ComputeWorkLogLR.
    void ComputeStartLogLR(int Kind);
    // Whether the start in WorkPar of a fit of Kind has the same Log[LR] at every exponent.
    bool StartRepeats(int Kind) const;
    // Log[LR] of the grid's starts (the line and the pooled variance, U**J's multiplier 0) of the
    // current alternative or four-parameter stage; cleared with the per-set terms.
    struct StartValue {
        int Model = 0;
        double B1 = 0, B2 = 0, LogLR = 0;
    };
    struct StartValueTable {
        StartValue Values[2];
        int Count = 0;
    };
    StartValueTable StartValues;
    // Evaluates the grid's starts of the four-parameter (Four) or alternative stage once, before
    // its fits, so that every fit finds them on whichever engine it runs.
    void PrimeStartValues(bool Four);
    void NewtonCore(int Kind);
    bool FeasibleFor(int Kind) const;
    bool GuardOk(int Kind) const;
    void AppendTraceRow(int Kind);
    void AppendStdRefineRow();
    void AppendAltTraceRow();
    void AppendFourTraceRow();
    void ResetCandidateStage(bool Four);
    void CopyGridIntoRows(bool Four);
    bool SearchAndWalkCandidates(bool Four);
    void StoreStageCovariance(int Kind, int First);
    void CandidateGridSearch(bool Four);
    void WalkCandidates(bool Four);
    void RefineCandidates(bool Four);
    void FitGridExponent(bool Four, double J);
    double GridExponent(bool Four, int I) const;
    double& RowCell(bool Four, int Row, int Col);
    int RowColumns(bool Four) const { return Four ? 6 : 5; }
    void CopyGridRow(bool Four, int Row, int Grid);
    void QuarterRows(bool Four, int Row, int From, int To);
    void LoadRow(bool Four, int Row);
    void StoreRowFromWork(bool Four, int Row, int Iterations);
    void PolishFourParamFit(double C, double Hi);
    void BuildFourNote(int Evaluations);

    // The grid points of a candidate search fitted side by side, one fit per thread; each fit
    // runs on an engine of its own, so the results are those of fitting them one after another.
    struct GridFit {
        double Par[5];
        double LogLR;
        int Iterations;
    };
    void FitGridPointsInParallel(bool Four, const std::vector<int>& Points);
    // Runs Fit(Worker, K) for K = 0..Count-1 on worker engines set up like this one (options,
    // stage settings, the set terms), one fit per thread; their pass counts are added here.
    bool FitsSideBySide(int Fits) const;
    void RunFitsInParallel(int Count, const std::function<void(FlexibleEngine&, int)>& Fit);
    const SetTerms& PassTerms() const { return SharedTerms ? *SharedTerms : Terms; }

    // U**J of the pass sets for the exponent of a fit that holds J fixed: formed once when two
    // passes in a row use the same J, then read by the passes until J changes.
    const double* CachedUPow(int Model, const double* P);
    std::vector<double> UPowCache;
    double UPowCacheJ = 0;
    bool UPowCacheValid = false;
    double LastPassJ = 0;
    bool LastPassJValid = false;

    SetTerms Terms; // sets with df > 0
    SetTerms AllTerms; // every set, for the simplex objective
    const SetTerms* SharedTerms = nullptr; // a grid worker reads the terms of its engine
    GridFit GridFits[91] = {};
    bool GridFitsReady = false;
};

} // namespace qel

// The program-wide engine of the normal flexible estimation.
qel::FlexibleEngine& FlexibleEstimationEngine();

// The flexible estimation of the open file: reads EstimationSets, writes CurrentVF, AbortFlag,
// IterCount and the summary lines of Grid.
void EstimateFlexibleVF(TQELDataGrid* Grid);
