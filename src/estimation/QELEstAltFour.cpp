// Flexible estimation: the alternative function V = B1 + B2*U**J and the four-parameter
// function V = B1 + B2*U + B3*U**J. Both run a grid search over fixed exponents, a quarter-step
// walk around the candidates and a refinement of all parameters; the four-parameter fit keeps its
// variance above a floor and may be polished by a downhill simplex.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <cmath>
#include <cstring>
#include <functional>

#include "estimation/EstimationParallel.h"
#include "estimation/QELEstLibrary.h"
#include "numeric/CheckedMath.h"
#include "numeric/IndexSort.h"

namespace qel {
namespace {
// Marks an unset grid index. It lies so far below 1 that None + 1 and None - 1 also fail the range
// tests of the ok() helpers.
constexpr int None = -1000;
} // namespace

// --- Row tables -------------------------------------------------------------------------------
// Alternative rows: (Iterations, B1, B2, J, LogLR); four-parameter rows: (Iterations, B1, B2,
// B3, J, LogLR). The helpers below address them by field.

double& FlexibleEngine::RowCell(bool Four, int Row, int Col)
{
    // Rows and columns are used from 1, and column 0 holds no field. The index is not checked
    // here, so callers compare trace rows with the capacity first.
    if (Four)
        return FourRows[std::size_t(Row)][std::size_t(Col)];
    return AltRows[Row][Col];
}

namespace {
// Column numbers of the alternative layout. Its b3 of 0 points at the unused column, so code must
// test Four before touching B3.
struct RowFields {
    int iter = 1, b1 = 2, b2 = 3, b3 = 0, j = 4, ll = 5;
};
RowFields Fields(bool four)
{
    RowFields f;
    // B3 takes column 4 and pushes the exponent and LogLR one column to the right.
    if (four) {
        f.b3 = 4;
        f.j = 5;
        f.ll = 6;
    }
    return f;
}
} // namespace

double FlexibleEngine::GridExponent(bool Four, int I) const
{
    return Four ? TurnGrid[I] : JGrid[I];
}

// Copies parameters, exponent and LogLR but not the iteration count. The -2 marks a row taken from
// the grid; being non-zero, it also tells WalkCandidates that the row is in use.
void FlexibleEngine::CopyGridRow(bool Four, int Row, int Grid)
{
    const int cols = RowColumns(Four);
    for (int c = 2; c <= cols; ++c)
        RowCell(Four, Row, c) = RowCell(Four, Grid, c);
    RowCell(Four, Row, 1) = -2;
}

// Plans three fits between two neighbouring grid exponents, in order from From to To: exponents 1
// and 2 give 1.25, 1.5 and 1.75. The iteration value -1 means planned but not fitted, as opposed
// to 0 for an empty row.
void FlexibleEngine::QuarterRows(bool Four, int Row, int From, int To)
{
    const RowFields f = Fields(Four);
    const double s = (GridExponent(Four, To) - GridExponent(Four, From)) / 4;
    for (int q = 1; q <= 3; ++q) {
        const int r = Row + q - 1;
        for (int c = 1; c <= RowColumns(Four); ++c)
            RowCell(Four, r, c) = 0;
        RowCell(Four, r, f.iter) = -1;
        RowCell(Four, r, f.j) = GridExponent(Four, From) + q * s;
    }
}

// The exponent is the last parameter of either model, so it goes to WorkPar[4] with four
// parameters and to WorkPar[3] otherwise.
void FlexibleEngine::LoadRow(bool Four, int Row)
{
    const RowFields f = Fields(Four);
    WorkPar[1] = RowCell(Four, Row, f.b1);
    WorkPar[2] = RowCell(Four, Row, f.b2);
    if (Four) {
        WorkPar[3] = RowCell(Four, Row, f.b3);
        WorkPar[4] = RowCell(Four, Row, f.j);
    } else {
        WorkPar[3] = RowCell(Four, Row, f.j);
    }
    WorkLogLR = RowCell(Four, Row, f.ll);
}

void FlexibleEngine::StoreRowFromWork(bool Four, int Row, int Iterations)
{
    const RowFields f = Fields(Four);
    RowCell(Four, Row, f.iter) = Iterations;
    RowCell(Four, Row, f.b1) = WorkPar[1];
    RowCell(Four, Row, f.b2) = WorkPar[2];
    if (Four) {
        RowCell(Four, Row, f.b3) = WorkPar[3];
        RowCell(Four, Row, f.j) = WorkPar[4];
    } else {
        RowCell(Four, Row, f.j) = WorkPar[3];
    }
    // Rounding can push a good LogLR slightly below zero, which is stored as 0. A failed fit (-1)
    // ends up as 0 too, so success has to be judged from WorkLogLR and not from the row.
    RowCell(Four, Row, f.ll) = WorkLogLR < 0 ? 0 : WorkLogLR;
}

void FlexibleEngine::AppendAltTraceRow()
{
    // Trace rows start after the grid and walk rows: 22 grid rows plus two blocks of nine make 40.
    // The counter goes on past the capacity, so it gives the number of steps even when rows are
    // dropped.
    const int row = 40 + ++AltTraceRowCount;
    if (row <= AltRowCapacity)
        StoreRowFromWork(false, row, FitIterations);
}

void FlexibleEngine::AppendFourTraceRow()
{
    // Same scheme with 90 grid rows and five blocks of nine, which makes 135.
    const int row = 135 + ++FourTraceRowCount;
    if (row <= FourRowCapacity)
        StoreRowFromWork(true, row, FitIterations);
}

// --- Fixed-exponent fits ----------------------------------------------------------------------

void FlexibleEngine::FitAlternativeAtExponent(double J)
{
    // Starts from constant variance. The exponent stays at J because the callers set ParamCount to
    // 2, which leaves it out of the fitted parameters.
    WorkPar[1] = PooledVariance;
    WorkPar[2] = 0;
    WorkPar[3] = J;
    FitIterations = 0;
    if (Cancelled())
        return;
    try {
        NewtonRaphsonAltFit();
    } catch (const EMathError&) {
        WorkLogLR = -1;
    }
}

// Fits twice at the same exponent, once from the straight-line values in row 5 of StdRows and once
// from constant variance, and leaves the result with the lower LogLR in WorkPar. Both starts give
// the U**J term a zero coefficient.
void FlexibleEngine::FitFourAtExponent(double J)
{
    auto fitFrom = [&](double B1, double B2) {
        WorkPar[1] = B1;
        WorkPar[2] = B2;
        WorkPar[3] = 0;
        WorkPar[4] = J;
        FitIterations = 0;
        try {
            NewtonRaphsonFourFit();
        } catch (const EMathError&) {
            WorkLogLR = -1;
        }
    };
    double firstPar[5] = {};
    double L1 = -1;
    fitFrom(StdRows[5][2], StdRows[5][3]);
    const int I1 = FitIterations;
    if (WorkLogLR >= -0.5) {
        std::copy(WorkPar, WorkPar + 5, firstPar);
        L1 = WorkLogLR;
    }
    if (Cancelled())
        return;
    fitFrom(PooledVariance, 0);
    // The caller sees the iterations of both starts together, whichever result is kept.
    FitIterations += I1;
    // The first result returns when the second failed or is strictly worse: 2.0 against 2.5
    // restores the first. On a tie, or when the first start failed, the second stays.
    if (L1 >= -0.5 && (WorkLogLR < -0.5 || L1 < WorkLogLR)) {
        std::copy(firstPar, firstPar + 5, WorkPar);
        WorkLogLR = L1;
    }
}

void FlexibleEngine::FitGridExponent(bool Four, double J)
{
    if (Four)
        FitFourAtExponent(J);
    else
        FitAlternativeAtExponent(J);
}

// --- Grid search ------------------------------------------------------------------------------

// Fits run side by side, one per thread, when there are enough of them to keep the threads busy,
// or when a pass is too short to split; otherwise they run one after another with split passes.
bool FlexibleEngine::FitsSideBySide(int Fits) const
{
    // With 8 threads, 22 fits run side by side whatever the pass length; 3 fits do so just when a
    // pass has fewer terms than EstimationParallelPassMin.
    const int threads = EstimationThreadCount();
    return threads > 1 && Fits > 1 && (Fits >= threads || PassTerms().Count < EstimationParallelPassMin);
}

// Each task builds an engine of its own and draws fit numbers 0 to Count - 1 from a shared
// counter, so slow fits do not hold up the others. Fit runs on several threads at once and must
// write its result to a place that belongs to its number k.
void FlexibleEngine::RunFitsInParallel(int Count, const std::function<void(FlexibleEngine&, int)>& Fit)
{
    const int threads = std::min(EstimationThreadCount(), Count);
    std::atomic<int> next { 0 };
    std::vector<EngineCounters> counters(std::size_t(std::max(threads, 0)));
    // A fit catches its arithmetic failures itself; any other failure stops the fits and is passed
    // on from here, on the calling thread (a task must not throw).
    std::mutex failureMutex;
    std::exception_ptr failure;
    ForEachEstimationTask(threads, [&](int t) {
        try {
            FlexibleEngine w(Sets, VF, AbortFlagRef, IterCountRef);
            // A setting that influences a fit has to be copied here; one that is left out would
            // let parallel fits differ from those run on the calling engine.
            w.Options = Options;
            w.FitModel = FitModel;
            w.PowerForm = PowerForm;
            w.PooledVariance = PooledVariance;
            w.Tolerance = Tolerance;
            w.IterationCap = IterationCap;
            w.VMinBelowLimit = VMinBelowLimit;
            w.TurningPointLimit = TurningPointLimit;
            std::memcpy(w.StdRows, StdRows, sizeof StdRows);
            w.FitWork.ParamCount = FitWork.ParamCount;
            // The pass terms are shared by pointer, not rebuilt per task, so the calling engine
            // must leave them unchanged until the tasks have ended.
            w.SharedTerms = &PassTerms();
            w.StartValues = StartValues;
            // Cancellation is looked at between fits, so after an abort some numbers may never
            // have been fitted; callers test Cancelled() before using the results.
            for (int k = next.fetch_add(1); k < Count && !Cancelled(); k = next.fetch_add(1))
                Fit(w, k);
            counters[std::size_t(t)] = w.Counters;
        } catch (...) {
            // Moves the counter to the end, so the other tasks stop once their current fit is
            // done.
            next.store(Count);
            const std::lock_guard<std::mutex> lock(failureMutex);
            // Keeps the first failure; later ones are dropped.
            if (!failure)
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    // Each task filled its own slot, so the totals can be added here without a lock.
    for (const EngineCounters& c : counters) {
        Counters.LikelihoodPasses += c.LikelihoodPasses;
        Counters.DerivativePasses += c.DerivativePasses;
        Counters.StoppedPasses += c.StoppedPasses;
        Counters.ObservedSteps += c.ObservedSteps;
    }
}

void FlexibleEngine::FitGridPointsInParallel(bool Four, const std::vector<int>& Points)
{
    RunFitsInParallel(int(Points.size()), [&](FlexibleEngine& w, int k) {
        const int i = Points[std::size_t(k)];
        // Every grid index owns one slot, so the tasks never write to the same result.
        GridFit& r = GridFits[i];
        try {
            w.FitGridExponent(Four, GridExponent(Four, i));
        } catch (const EMathError&) {
            w.WorkLogLR = -1; // a fit that fails (arithmetic, singular system) is a failed grid point
        }
        std::copy(w.WorkPar, w.WorkPar + 5, r.Par);
        r.LogLR = w.WorkLogLR;
        r.Iterations = w.FitIterations;
    });
    // From here on the search below reads the stored fits and runs none itself, which keeps the
    // choice of candidates identical in both modes.
    GridFitsReady = true;
}

void FlexibleEngine::CandidateGridSearch(bool Four)
{
    // One less than the model's parameters, because the exponent is held at the grid value.
    FitWork.ParamCount = Four ? 3 : 2;
    FirstPositive = LastPositive = FirstNegative = LastNegative = None;
    SearchCandidateCount = 0;
    // Positive exponents fill the lower half of the grid (1..45 or 1..11) and are run upwards; the
    // other half is run from its far end (90 or 22) downwards.
    const int posEnd = Four ? 45 : 11;
    const int negStart = Four ? 90 : 22;
    const int negEnd = posEnd + 1;
    // A usable point is inside the grid and was fitted. Points not yet reached hold the -1 written
    // by ResetCandidateStage, so without that reset old values would pass.
    auto ok = [&](int i) { return i >= 1 && i <= negStart && GridLogLR[i] > -0.5; };
    auto add = [&](int i) {
        if (SearchCandidateCount < 20)
            SearchCandidates[++SearchCandidateCount] = i;
    };
    GridFitsReady = false;
    PrimeStartValues(Four);
    // 89 fits, not 90: index 11 is left out, because at exponent 1 the terms B2*U and B3*U**J
    // could not be told apart.
    if (FitsSideBySide(Four ? 89 : 22)) {
        std::vector<int> points;
        for (int i = 1; i <= negStart; ++i)
            if (!(Four && i == 11))
                points.push_back(i);
        FitGridPointsInParallel(Four, points);
    }
    auto fitPoint = [&](int i) {
        if (GridFitsReady) {
            std::copy(GridFits[i].Par, GridFits[i].Par + 5, WorkPar);
            WorkLogLR = GridFits[i].LogLR;
            FitIterations = GridFits[i].Iterations;
        } else {
            FitGridExponent(Four, GridExponent(Four, i));
        }
        // False means cancelled and nothing else. A failed fit returns true and leaves its LogLR
        // at -1, so the run continues past it.
        if (Cancelled())
            return false;
        GridPointIterations[i] = FitIterations;
        if (WorkLogLR > -0.5) {
            GridB1[i] = WorkPar[1];
            GridB2[i] = WorkPar[2];
            if (Four)
                GridB3[i] = WorkPar[3];
            GridLogLR[i] = WorkLogLR < 0 ? 0 : WorkLogLR;
            return true;
        }
        return true;
    };

    // One run of the grid in direction D: its interior minima, a minimum at the end of its
    // successful stretch and, when it found nothing else, its last successful exponent.
    auto run = [&](int From, int To, int D, int& First, int& Last) {
        // Remembered so that the fallback at the end can see whether this direction added a
        // candidate of its own.
        const int before = SearchCandidateCount;
        const double* g = GridLogLR;
        for (int i = From; i != To + D; i += D) {
            if (Four && i == 11)
                continue;
            if (!fitPoint(i))
                return false;
            if (WorkLogLR > -0.5) {
                if (First == None)
                    First = i;
                Last = i;
            }
            // The first success cannot be judged before its neighbour is known; the next point
            // decides.
            if (i == First)
                continue;
            // The first successful point counts as a minimum when the following one is higher:
            // values 2.0 then 2.4 add the first.
            if (First != None && i == First + D) {
                if (ok(i) && g[First] < g[i])
                    add(First);
            } else if (ok(i - 2 * D) && ok(i - D) && ok(i) && g[i - D] < g[i - 2 * D] && g[i - D] < g[i]) {
                // Looks one point back: 3.1, 2.7, 2.9 add the middle one when the loop stands on
                // the third. The comparisons are strict, so a flat stretch adds nothing here.
                add(i - D);
            }
        }
        if (Last != None && ok(Last) && ok(Last - D) && g[Last] < g[Last - D])
            add(Last);
        // The four-parameter grid skips the exponent 1: a minimum may lie on either side of it.
        if (Four && D == 1 && ok(9) && ok(10) && ok(12) && ok(13)) {
            // Index 11 is never usable, so the three-point test cannot see a minimum at 10 or 12.
            // Values 3.0 at 9, 2.0 at 10 and 2.5 at 12 add 10; when 10 and 12 tie below both outer
            // points, 12 is taken.
            if (g[10] < g[9] && g[10] < g[12])
                add(10);
            else if (g[12] < g[13] && (g[12] < g[10] || (g[12] == g[10] && g[10] < g[9] && g[10] < g[13])))
                add(12);
        }
        if (SearchCandidateCount == before && Last != None)
            add(Last);
        return true;
    };
    if (!run(1, posEnd, 1, FirstPositive, LastPositive)
        || !run(negStart, negEnd, -1, FirstNegative, LastNegative))
        return;

    GridFitsReady = false;
    // Surplus candidates are cut after sorting by LogLR, since the row tables have room for a
    // limited number of blocks. From then on the candidates are in LogLR order, not grid order.
    if (SearchCandidateCount > CandidateLimit) {
        std::vector<int> index(std::size_t(SearchCandidateCount) + 1, 0);
        std::vector<double> keys(std::size_t(SearchCandidateCount) + 1, 0.0);
        for (int k = 1; k <= SearchCandidateCount; ++k) {
            index[std::size_t(k)] = SearchCandidates[k];
            keys[std::size_t(k)] = GridLogLR[SearchCandidates[k]];
        }
        SortIndexByValue(1, SearchCandidateCount, std::span<int>(index), std::span<double>(keys));
        for (int k = 1; k <= CandidateLimit; ++k)
            SearchCandidates[k] = index[std::size_t(k)];
        for (int k = CandidateLimit + 1; k <= SearchCandidateCount; ++k)
            SearchCandidates[k] = None;
        SearchCandidateCount = CandidateLimit;
    }
}

// --- Quarter-step walk ------------------------------------------------------------------------

void FlexibleEngine::WalkCandidates(bool Four)
{
    // Each candidate owns nine rows: its grid point in the middle (b + 5), three quarter steps on
    // either side and the neighbouring grid points outside. For the second alternative candidate b
    // is 31, so its rows are 32 to 40 with the centre at 36.
    FitWork.ParamCount = Four ? 3 : 2;
    const RowFields f = Fields(Four);
    const int base0 = Four ? 90 : 22;
    auto ok = [&](int i) { return i >= 1 && i <= (Four ? 90 : 22) && GridLogLR[i] > -0.5; };
    auto isRowEmpty = [&](int r) { return RowCell(Four, r, f.iter) == 0; };

    for (int k = 1; k <= SearchCandidateCount; ++k) {
        const int m = SearchCandidates[k];
        const int b = base0 + 9 * (k - 1);
        auto upward = [&](int from) { // rows b+5..b+9 from grid m = from to from+1
            CopyGridRow(Four, b + 5, from);
            QuarterRows(Four, b + 6, from, from + 1);
            CopyGridRow(Four, b + 9, from + 1);
        };
        auto downward = [&](int to) { // rows b+1..b+5 from grid to-1 to to
            CopyGridRow(Four, b + 1, to - 1);
            QuarterRows(Four, b + 2, to - 1, to);
            CopyGridRow(Four, b + 5, to);
        };
        // Indexes 10 and 12 border the skipped exponent 1, so each has a neighbour on one side
        // only. These cases come first because the later test for two neighbours would leave them
        // without quarter steps.
        if (Four && m == 10 && ok(9))
            downward(10);
        else if (Four && m == 12 && ok(13))
            upward(12);
        else if (m == FirstPositive && ok(m + 1))
            upward(m);
        else if (m == FirstNegative && ok(m - 1))
            downward(m);
        else if (m == LastPositive && ok(m - 1))
            downward(m);
        else if (m == LastNegative && ok(m + 1))
            upward(m);
        else if (ok(m - 1) && ok(m + 1)) {
            // An inner candidate gets both sides: this fills b + 1 to b + 5 and the two calls
            // after it the rest.
            downward(m);
            QuarterRows(Four, b + 6, m, m + 1);
            CopyGridRow(Four, b + 9, m + 1);
        }
        // A candidate without a usable neighbour keeps at least its own grid point.
        if (isRowEmpty(b + 5))
            CopyGridRow(Four, b + 5, m);
    }

    double globalMin = 1e300;
    for (int k = 1; k <= SearchCandidateCount; ++k) {
        const int c = base0 + 9 * (k - 1) + 5;
        // The centre needs no new fit; its grid LogLR is the value the quarter steps have to beat.
        WalkBest[k] = RowCell(Four, c, f.ll);
        WalkBestRows[k] = c;
        globalMin = std::min(globalMin, WalkBest[k]);
        // Both directions share WalkBest, so the upward walk has to match or beat what the
        // downward walk already found.
        for (int dir : { -1, 1 }) {
            for (int step = 1; step <= 3; ++step) {
                const int n = c + dir * step;
                if (isRowEmpty(n))
                    break;
                if (Cancelled())
                    return;
                try {
                    FitGridExponent(Four, RowCell(Four, n, f.j));
                    if (Cancelled())
                        return;
                    const int iterations = FitIterations;
                    StoreRowFromWork(Four, n, iterations);
                    (Four ? FourTrace.WalkIterations : AltTrace.WalkIterations) += iterations;
                    // A failed fit or a rise ends this direction, while an equal value lets it
                    // continue. The row was stored before the test, so the table shows the step
                    // that ended the walk as well.
                    if (WorkLogLR <= -0.5 || WorkLogLR > WalkBest[k])
                        break;
                    WalkBest[k] = WorkLogLR;
                    WalkBestRows[k] = n;
                    globalMin = std::min(globalMin, WorkLogLR);
                } catch (const EMathError&) {
                    // An arithmetic error leaves the row marked as not fitted and the walk goes on
                    // with the next quarter step.
                    RowCell(Four, n, f.iter) = -1;
                }
            }
        }
    }

    RefineStartCount = 0;
    // Walks close enough to the best are all refined: with a lowest LogLR of 2.0, values up to 6.0
    // qualify for four parameters and up to 10.0 for the alternative.
    const double ratio = Four ? 3 : 5;
    if (globalMin >= 1e-15) {
        for (int k = 1; k <= SearchCandidateCount; ++k)
            if (WalkBest[k] / globalMin <= ratio)
                RefineStartRows[++RefineStartCount] = WalkBestRows[k];
    } else {
        // With a minimum of practically zero the ratio has no meaning, so one start, the first
        // candidate below 1e-15, is enough.
        for (int k = 1; k <= SearchCandidateCount; ++k)
            if (WalkBest[k] < 1e-15) {
                RefineStartRows[++RefineStartCount] = WalkBestRows[k];
                break;
            }
    }
}

// --- Refinement -------------------------------------------------------------------------------

void FlexibleEngine::RefineCandidates(bool Four)
{
    // The exponent is now released and fitted together with the other parameters.
    FitWork.ParamCount = Four ? 4 : 3;
    const RowFields f = Fields(Four);
    const int np = Four ? 4 : 3;
    double bestPar[5] = {};
    double bestLogLR = -1;
    double bestValue = 1e300;
    // True for an exponent at the far end of the successful stretch in either direction. Such a
    // start is not refined and competes with its grid values.
    auto nearEnd = [&](double J) {
        return (LastPositive != None && std::fabs(J - GridExponent(Four, LastPositive)) <= 1e-10)
            || (LastNegative != None && std::fabs(J - GridExponent(Four, LastNegative)) <= 1e-10);
    };
    auto newton = [Four](FlexibleEngine& e) {
        try {
            if (Four)
                e.NewtonRaphsonFourFit();
            else
                e.NewtonRaphsonAltFit();
        } catch (const EMathError&) {
            e.WorkLogLR = -1; // a refinement start that fails counts as failed; the others stand
        }
    };

    // With more than one start to refine, the fits run side by side on engines of their own;
    // each keeps its trace rows, which are then appended in start order.
    struct Refined {
        double Par[5];
        double LogLR;
        int Iterations;
        int TraceCount;
        std::vector<std::array<double, 7>> Trace;
    };
    std::vector<int> fitted;
    for (int s = 1; s <= RefineStartCount; ++s)
        if (!nearEnd(RowCell(Four, RefineStartRows[s], f.j)))
            fitted.push_back(s);
    // Indexed by start number from 1, so each parallel fit fills its own element and the loop
    // below can read them in order.
    std::vector<Refined> refined(std::size_t(RefineStartCount) + 1);
    const bool parallel = FitsSideBySide(int(fitted.size()));
    if (parallel) {
        const int base = Four ? 135 : 40;
        const int capacity = Four ? FourRowCapacity : AltRowCapacity;
        RunFitsInParallel(int(fitted.size()), [&](FlexibleEngine& w, int k) {
            const int s = fitted[std::size_t(k)];
            w.FitWork.ParamCount = FitWork.ParamCount;
            // One engine may serve several starts; without this reset the trace of the previous
            // start would be counted again.
            w.FourTraceRowCount = w.AltTraceRowCount = 0;
            const int r = RefineStartRows[s];
            // The worker has its own, empty row table, so the start row is copied over before
            // LoadRow can read it.
            for (int c = 1; c <= RowColumns(Four); ++c)
                w.RowCell(Four, r, c) = RowCell(Four, r, c);
            w.LoadRow(Four, r);
            newton(w);
            Refined& out = refined[std::size_t(s)];
            std::copy(w.WorkPar, w.WorkPar + 5, out.Par);
            out.LogLR = w.WorkLogLR;
            out.Iterations = w.FitIterations;
            // The full number of steps is passed on even if some rows did not fit, so the counter
            // ends up as in a sequential run.
            out.TraceCount = Four ? w.FourTraceRowCount : w.AltTraceRowCount;
            for (int t = 1; t <= out.TraceCount && base + t <= capacity; ++t) {
                std::array<double, 7> row {};
                for (int c = 1; c <= RowColumns(Four); ++c)
                    row[std::size_t(c)] = w.RowCell(Four, base + t, c);
                out.Trace.push_back(row);
            }
        });
        if (Cancelled())
            return;
    }

    // Both modes pass through this loop in start order, so the comparison, the totals and the
    // trace do not depend on which thread finished first.
    for (int s = 1; s <= RefineStartCount; ++s) {
        if (Cancelled())
            return;
        const int r = RefineStartRows[s];
        LoadRow(Four, r);
        double startPar[5];
        std::copy(WorkPar, WorkPar + 5, startPar);
        const double startLogLR = RowCell(Four, r, f.ll);
        if (!nearEnd(RowCell(Four, r, f.j))) {
            if (parallel) {
                const Refined& in = refined[std::size_t(s)];
                std::copy(in.Par, in.Par + 5, WorkPar);
                WorkLogLR = in.LogLR;
                FitIterations = in.Iterations;
                int& count = Four ? FourTraceRowCount : AltTraceRowCount;
                const int base = Four ? 135 : 40;
                const int capacity = Four ? FourRowCapacity : AltRowCapacity;
                for (int t = 0; t < in.TraceCount; ++t) {
                    const int row = base + ++count;
                    if (row <= capacity && t < int(in.Trace.size()))
                        for (int c = 1; c <= RowColumns(Four); ++c)
                            RowCell(Four, row, c) = in.Trace[std::size_t(t)][std::size_t(c)];
                }
            } else {
                newton(*this);
            }
            if (Cancelled())
                return;
            auto& trace = Four ? FourTrace.RefineStarts : AltTrace.RefineStarts;
            ++trace;
            (Four ? FourTrace.RefineIterations : AltTrace.RefineIterations) += FitIterations;
            // A refinement that failed or got worse falls back to its start. The factor leaves
            // room for rounding: from 2.0, results up to 2.000002 are accepted.
            if (WorkLogLR < -0.5 || WorkLogLR > 1.000001 * startLogLR) {
                std::copy(startPar, startPar + 5, WorkPar);
                WorkLogLR = startLogLR;
            }
        }
        // Strictly lower, so the earlier start wins a tie.
        if (WorkLogLR > -0.5 && WorkLogLR < bestValue) {
            for (int k = 1; k <= np; ++k)
                bestPar[k] = WorkPar[k];
            bestLogLR = WorkLogLR;
            bestValue = WorkLogLR;
        }
    }
    // Without a usable start this leaves zero parameters and a LogLR of -1. FitAlternativeVF tests
    // that LogLR, FitFourParamVF the zero exponent.
    for (int k = 1; k <= 4; ++k)
        WorkPar[k] = k <= np ? bestPar[k] : 0;
    WorkLogLR = bestLogLR;
}

void FlexibleEngine::SearchAlternativeGrid()
{
    CandidateGridSearch(false);
}
void FlexibleEngine::WalkAlternativeCandidates()
{
    WalkCandidates(false);
}
void FlexibleEngine::RefineAlternativeFit()
{
    RefineCandidates(false);
}
void FlexibleEngine::SearchFourParamGrid()
{
    CandidateGridSearch(true);
}
void FlexibleEngine::WalkFourParamCandidates()
{
    WalkCandidates(true);
}
void FlexibleEngine::RefineFourParamFit()
{
    RefineCandidates(true);
}

// --- Stage steps shared by both functions -----------------------------------------------------

void FlexibleEngine::ResetCandidateStage(bool Four)
{
    SearchCandidateCount = 0;
    RefineStartCount = 0;
    for (int k = 0; k <= 20; ++k) {
        SearchCandidates[k] = None;
        RefineStartRows[k] = None;
    }
    if (Four) {
        for (auto& row : FourRows)
            row.fill(0);
        FourTraceRowCount = 0;
        // The searches take a LogLR above -0.5 as a successful fit, so the grid is filled with -1
        // and not with zero.
        for (int i = 1; i <= 90; ++i)
            GridLogLR[i] = -1;
        FourTrace.Stage = 0;
    } else {
        std::memset(AltRows, 0, sizeof AltRows);
        AltTraceRowCount = 0;
        for (int i = 1; i <= 22; ++i)
            GridLogLR[i] = -1;
        AltTrace.Stage = 0;
    }
}

void FlexibleEngine::CopyGridIntoRows(bool Four)
{
    const RowFields f = Fields(Four);
    const int last = Four ? 90 : 22;
    for (int i = 1; i <= last; ++i) {
        for (int c = 1; c <= RowColumns(Four); ++c)
            RowCell(Four, i, c) = 0;
        RowCell(Four, i, f.j) = GridExponent(Four, i);
        // The skipped exponent 1 gets a row with the failure value, which keeps row numbers equal
        // to grid indexes.
        if (Four && i == 11) {
            RowCell(Four, i, f.ll) = -1;
        } else if (GridLogLR[i] > -0.5) {
            RowCell(Four, i, f.iter) = GridPointIterations[i];
            RowCell(Four, i, f.b1) = GridB1[i];
            RowCell(Four, i, f.b2) = GridB2[i];
            if (Four)
                RowCell(Four, i, f.b3) = GridB3[i];
            RowCell(Four, i, f.ll) = GridLogLR[i];
            (Four ? FourTrace.GridIterations : AltTrace.GridIterations) += GridPointIterations[i];
        } else {
            // The failed fit's iterations are shown in its row but not added to the trace total.
            if (Four)
                RowCell(Four, i, f.iter) = GridPointIterations[i];
            RowCell(Four, i, f.ll) = -1;
        }
    }
}

// Steps 1 to 4 of either stage: reset, grid search, grid rows, quarter-step walk, with the
// stage's trace. False when the stage ends here (cancelled, or an error marked the exponent).
bool FlexibleEngine::SearchAndWalkCandidates(bool Four)
{
    // Position of the exponent in WorkPar, which doubles as the error flag: -1000 there means that
    // a step failed.
    const int jIndex = Four ? 4 : 3;
    const int traced = Four ? 5 : 2;
    int& stage = Four ? FourTrace.Stage : AltTrace.Stage;
    int* candidates = Four ? FourTrace.Candidates : AltTrace.Candidates;
    int* bestRows = Four ? FourTrace.BestRows : AltTrace.BestRows;
    auto step = [&](void (FlexibleEngine::*Run)()) {
        try {
            (this->*Run)();
        } catch (const EMathError&) {
            // An arithmetic failure ends the stage through the exponent flag instead of an
            // exception, and the final test catches it together with a cancellation.
            WorkPar[jIndex] = -1000;
        }
        return !Cancelled() && WorkPar[jIndex] >= -999;
    };

    ResetCandidateStage(Four);
    if (!step(Four ? &FlexibleEngine::SearchFourParamGrid : &FlexibleEngine::SearchAlternativeGrid))
        return false;
    stage = 1;
    (Four ? FourTrace.CandidateCount : AltTrace.CandidateCount) = SearchCandidateCount;
    // The trace holds 5 candidates for the four-parameter function and 2 for the alternative;
    // further ones are not recorded.
    for (int k = 1; k <= SearchCandidateCount && k <= traced; ++k)
        candidates[k - 1] = SearchCandidates[k];
    // Has to come before the walk, which copies its centre and neighbour rows from these grid
    // rows.
    CopyGridIntoRows(Four);

    if (!step(Four ? &FlexibleEngine::WalkFourParamCandidates : &FlexibleEngine::WalkAlternativeCandidates))
        return false;
    stage = 2;
    for (int k = 1; k <= SearchCandidateCount && k <= traced; ++k)
        bestRows[k - 1] = WalkBestRows[k];
    return true;
}

// Covariance of slot Kind (3 or 4) from its stored parameters into Covar[First..]: the diagonal
// of the inverted matrix, then the elements above it row by row; -1 each when that failed.
void FlexibleEngine::StoreStageCovariance(int Kind, int First)
{
    const int n = Kind;
    FitWork.ParamCount = n;
    // Overwrites WorkPar with the stored fit. Callers that need other values there afterwards must
    // save them.
    for (int k = 1; k <= n; ++k)
        WorkPar[k] = VF.VFPara[Kind][k];
    // The covariance is computed for the model in FitModel, so the slot's model is set for the
    // call and the former one put back.
    const int model = FitModel;
    FitModel = Kind;
    const bool ok = ComputeFlexibleCovariance();
    FitModel = model;
    // Three parameters give 6 elements, so slot 3 fills Covar[10..15]; four give 10, so slot 4
    // fills Covar[16..25].
    const int count = n * (n + 1) / 2;
    if (!ok) {
        for (int k = 0; k < count; ++k)
            VF.Covar[First + k] = -1;
        return;
    }
    const auto& M = FitWork.Matrix;
    VF.CIAvail[Kind] = true;
    // For three parameters the order is (1,1), (2,2), (3,3), (1,2), (1,3), (2,3).
    int at = First;
    for (int i = 1; i <= n; ++i)
        VF.Covar[at++] = M[i][i];
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            VF.Covar[at++] = M[i][j];
}

// --- Alternative function ---------------------------------------------------------------------

bool FlexibleEngine::AlternativeIsPositive() const
{
    try {
        const double B1 = WorkPar[1], B2 = WorkPar[2], J = WorkPar[3];
        // For positive U the function rises or falls throughout, so positive values at both ends
        // cover the range. An overflow counts as not positive.
        return Checked(B1 + B2 * Power(Sets.UMin, J)) > 0 && Checked(B1 + B2 * Power(Sets.UMax, J)) > 0;
    } catch (const EMathError&) {
        return false;
    }
}

void FlexibleEngine::ComputeAlternativeCovariance()
{
    StoreStageCovariance(3, 10);
}

void FlexibleEngine::FitAlternativeVF()
{
    if (Cancelled())
        return;
    if (!SearchAndWalkCandidates(false))
        return;

    bool stored = false;
    try {
        RefineAlternativeFit();
        if (Cancelled())
            return;
        // A refinement without a usable point stores nothing.
        if (WorkLogLR > -0.5) {
            AltTrace.Stage = 3;
            VF.FitAvail[3] = true;
            for (int k = 1; k <= 3; ++k)
                VF.VFPara[3][k] = WorkPar[k];
            AltLogLR = WorkLogLR;
            stored = true;
            // An arithmetic error in here is caught below and ends the method, but the fit stored
            // above stays available at stage 3.
            ComputeAlternativeCovariance();
        }
    } catch (const EMathError&) {
        WorkPar[3] = -1000;
    }
    if (Cancelled() || WorkPar[3] < -999 || !stored)
        return;

    try {
        const double B2 = VF.VFPara[3][2], J = VF.VFPara[3][3];
        const double UMin = Sets.UMin, UMax = Sets.UMax;
        // Slope of the curve, used to see whether it bends sharply at an end: the slope at each
        // end is compared with the one a tenth of the range further in.
        auto d = [&](double U) { return Checked(J * B2 * Power(U, J - 1)); };
        const double d90 = d(UMin + 0.9 * (UMax - UMin));
        double R = d90 == 0 ? 1e200 : Checked(d(UMax) / d90);
        // With J = -1 and a range of 1 to 101 the upper ratio is about 0.81, but the lower one is
        // 11² = 121, so the stage stays at 3. A zero inner slope counts as 1e200 and fails too.
        if (R <= 20) {
            const double d10 = d(UMin + 0.1 * (UMax - UMin));
            R = d10 == 0 ? 1e200 : Checked(d(UMin) / d10);
            if (R <= 20)
                AltTrace.Stage = 4;
        }
    } catch (const EMathError&) {
        // A slope ratio that overflows is no sign of a flat end: the stage stays as it is.
    }
}

// --- Four-parameter function ------------------------------------------------------------------

bool FlexibleEngine::FourIsFeasible() const
{
    try {
        const double B1 = WorkPar[1], B2 = WorkPar[2], B3 = WorkPar[3], J = WorkPar[4];
        // MinVarMult is a percentage: 5 with a VMinBelowLimit of 2.0 puts the floor at 0.1.
        const double X = Options.MinVarMult / 100.0 * VMinBelowLimit;
        auto V = [&](double U) { return Checked(B1 + B2 * U + B3 * Power(U, J)); };
        if (V(Sets.UMin) < X || V(Sets.UMax) < X)
            return false;
        if (B2 != 0 && B3 != 0 && J != 0) {
            // Setting the slope B2 + B3*J*U**(J-1) to zero gives U**(J-1) = T. B2 = -4, B3 = 1, J
            // = 2 give T = 2 and a turning point at U = 2. For T <= 0 there is none at a positive
            // U.
            const double T = CheckedDiv(-B2, B3 * J);
            if (T > 0 && J != 1) {
                const double Ut = Power(T, CheckedDiv(1, J - 1));
                // Between the ends the curve can dip below the floor just at a turning point, so
                // this one extra value completes the check.
                if (Ut > Sets.UMin && Ut < Sets.UMax)
                    return V(Ut) >= X;
            }
        }
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

void FlexibleEngine::ComputeFourParamCovariance()
{
    StoreStageCovariance(4, 16);
}

// Turning point of B1 + B2*U + B3*U**J when it exists (B3*J <> 0, T > 0, J <> 1).
static bool FourTurningPoint(const double* P, double& Ut)
{
    // Ut is written only when the result is true. P is 1-based like WorkPar, with the exponent in
    // P[4].
    const double B2 = P[2], B3 = P[3], J = P[4];
    if (B3 * J == 0)
        return false;
    const double T = CheckedDiv(-B2, B3 * J);
    if (!(T > 0) || J == 1)
        return false;
    Ut = Power(T, CheckedDiv(1, J - 1));
    return true;
}

void FlexibleEngine::FitFourParamVF()
{
    if (Cancelled())
        return;
    FourNoteShown = false;
    if (!SearchAndWalkCandidates(true))
        return;

    const RowFields f = Fields(true);
    auto atEnd = [&](int r) {
        const double J = RowCell(true, r, f.j);
        return (LastPositive != None && std::fabs(J - TurnGrid[LastPositive]) < 1e-10)
            || (LastNegative != None && std::fabs(J - TurnGrid[LastNegative]) < 1e-10);
    };
    const double C = Options.MinVarMult / 100.0;
    // Upper bound for an accepted turning point: 99% of UMax or the configured limit, whichever is
    // lower.
    const double Hi = std::min(0.99 * Sets.UMax, TurningPointLimit);
    // When every start sits at an end of the successful grid there is nothing to refine, and the
    // better row is stored as it stands.
    if ((RefineStartCount == 1 && atEnd(RefineStartRows[1]))
        || (RefineStartCount == 2 && atEnd(RefineStartRows[1]) && atEnd(RefineStartRows[2]))) {
        int r = RefineStartRows[1];
        if (RefineStartCount == 2 && RowCell(true, RefineStartRows[2], f.ll) < RowCell(true, r, f.ll))
            r = RefineStartRows[2];
        FourTrace.Stage = 3;
        VF.FitAvail[4] = true;
        VF.VFPara[4][1] = RowCell(true, r, f.b1);
        VF.VFPara[4][2] = RowCell(true, r, f.b2);
        VF.VFPara[4][3] = RowCell(true, r, f.b3);
        VF.VFPara[4][4] = RowCell(true, r, f.j);
        FourLogLR = RowCell(true, r, f.ll);
        FourTrace.RefineStarts = 0;
        // Also loads the stored parameters into WorkPar, which the turning-point test at the end
        // reads.
        ComputeFourParamCovariance();
    } else if (FourTrace.Stage == 2) {
        bool refined = true;
        try {
            RefineFourParamFit();
        } catch (const EMathError&) {
            WorkPar[4] = -1000;
            refined = false;
        }
        if (Cancelled())
            return;
        if (refined) {
            // RefineCandidates returns a zero exponent when no start was usable, so nothing is
            // stored.
            if (WorkPar[4] == 0)
                return;
            FourTrace.Stage = 3;
            VF.FitAvail[4] = true;
            for (int k = 1; k <= 4; ++k)
                VF.VFPara[4][k] = WorkPar[k];
            FourLogLR = WorkLogLR;
            ComputeFourParamCovariance();
            // The optional hook sees the refined and stored fit and can end the stage before the
            // polish by returning false.
            if (FourRefinedCheck && !FourRefinedCheck(*this))
                return;
            PolishFourParamFit(C, Hi);
        }
    }

    if (Cancelled() || WorkPar[4] < -999)
        return;
    try {
        const double B1 = WorkPar[1], B2 = WorkPar[2], B3 = WorkPar[3], J = WorkPar[4];
        auto V = [&](double U) { return Checked(B1 + B2 * U + B3 * Power(U, J)); };
        double Ut = 0;
        if (FourTurningPoint(WorkPar, Ut) && Ut > 1.001 * Sets.UMin && Ut < Hi) {
            const double Vt = V(Ut);
            // Stage 4 needs a real minimum inside the range: the variance at the turning point is
            // below that at both ends.
            if (Vt < V(Sets.UMin) && Vt < V(Sets.UMax))
                FourTrace.Stage = 4;
        }
        if (FourTrace.Stage == 4) {
            auto s = [&](double U) { return std::fabs(Checked(J * B3 * Power(U, J - 1) + B2)); };
            const double s90 = s(Sets.UMin + 0.9 * (Sets.UMax - Sets.UMin));
            const double R = s90 == 0 ? 1e200 : Checked(s(Sets.UMax) / s90);
            // Stage 5 asks in addition that the slope at UMax is at most ten times the slope at
            // 90% of the range, so the curve does not shoot up at its upper end.
            if (R <= 10)
                FourTrace.Stage = 5;
        }
    } catch (const EMathError&) {
        FourTrace.Stage = 3;
    }
}

void FlexibleEngine::PolishFourParamFit(double C, double Hi)
{
    try {
        const double B1 = WorkPar[1], B2 = WorkPar[2], B3 = WorkPar[3], J = WorkPar[4];
        const double X = C * VMinBelowLimit;
        auto V = [&](double U) { return Checked(B1 + B2 * U + B3 * Power(U, J)); };
        // Within 1% of the floor counts as lying on it: for a floor of 0.1 that is between 0.099
        // and 0.101.
        auto onFloor = [&](double U) { return std::fabs(V(U) - X) / X < 0.01; };
        double Ut = 0;
        // Short-circuit order matters: Ut is meaningful just when a turning point exists, and the
        // later uses of Ut all depend on this flag.
        const bool inside = FourTurningPoint(WorkPar, Ut) && Ut > Sets.UMin && Ut < Sets.UMax;
        const bool permitted = inside && Ut > 1.001 * Sets.UMin && Ut < Hi;
        const bool atTurningPoint = permitted && onFloor(Ut);
        // Newton's steps, cut back to the floor, can also leave the solution a little above it
        // at the turning point while the optimum lies on it: within a tenth of the floor the
        // polish along that face is tried as well (and kept only when it is lower).
        const bool turning = atTurningPoint || (inside && V(Ut) < 1.1 * X);
        // The floor can also hold the solution at an end of the range, where a Newton step that
        // points outward leaves the start where it is.
        if (!turning && !onFloor(Sets.UMin) && !onFloor(Sets.UMax))
            return;
        // The lowest point the simplexes find, while it is below the Newton-Raphson result.
        double best[5] = { 0, B1, B2, B3, J };
        double objective = FourLogLR;
        // Takes a point only if it is strictly lower than the best so far, which starts as the
        // Newton-Raphson result, so the polish cannot make the fit worse.
        auto keep = [&](const double* p, double value) {
            if (value < objective) {
                std::copy(p + 1, p + 5, best + 1);
                objective = value;
            }
        };
        int evaluations = 0;
        double value = 0;
        if (turning) {
            // A simplex over all four parameters stalls against the floor, so the polish first
            // moves along the face where the floor holds the turning point, then over all four
            // from the better point: the optimum may also lie just off the face.
            double p[5] = { 0, B1, B2, B3, J };
            NelderMeadAtTurningPoint(Ut, p, evaluations, value);
            keep(p, value);
            if (!Cancelled()) {
                // The second simplex starts from the better of the original fit and the first
                // simplex's point.
                double q[5];
                std::copy(best, best + 5, q);
                int more = 0;
                NelderMeadFour(q[1], q[2], q[3], q[4], more, value);
                evaluations += more;
                keep(q, value);
            }
        } else {
            // On the floor at an end the simplex moves along that face: a simplex over all four
            // parameters stalls against the floor there.
            double p[5] = { 0, B1, B2, B3, J };
            // If the floor holds both ends, the lower end is used.
            NelderMeadOnFloor(onFloor(Sets.UMin) ? Sets.UMin : Sets.UMax, p, evaluations, value);
            keep(p, value);
        }
        if (Cancelled() || !(objective < FourLogLR))
            return;
        // Kept until the note is built: if that fails, WorkPar and WorkLogLR go back and the
        // stored fit has not been touched yet.
        const double saved[5] = { 0, WorkPar[1], WorkPar[2], WorkPar[3], WorkPar[4] };
        std::copy(best + 1, best + 5, WorkPar + 1);
        const double savedLogLR = WorkLogLR;
        WorkLogLR = objective;
        // The note explains a turning point held at the floor; a polish at an end has none.
        if (turning && permitted) {
            try {
                BuildFourNote(evaluations);
            } catch (const EMathError&) {
                std::copy(saved, saved + 5, WorkPar);
                WorkLogLR = savedLogLR;
                return;
            }
            FourNoteShown = true;
        }
        for (int k = 1; k <= 4; ++k)
            VF.VFPara[4][k] = WorkPar[k];
        FourLogLR = objective;
        // The covariance step works in WorkPar, so the polished parameters are put back for the
        // stage checks in FitFourParamVF.
        const double p[5] = { 0, WorkPar[1], WorkPar[2], WorkPar[3], WorkPar[4] };
        ComputeFourParamCovariance();
        std::copy(p, p + 5, WorkPar);
    } catch (const EMathError&) {
        // A numeric failure of this extra refinement keeps the four-parameter fit found before it.
    }
}

} // namespace qel
