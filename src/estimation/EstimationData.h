#pragma once

#include <atomic>
#include <vector>

#include <QDateTime>

// Per-set statistics of the open file, as the extraction fills them and the estimation engines
// read them. Index 1..NSets; element 0 is unused. Room for MaxSets sets.
struct TEstimationSets {
    static constexpr int MaxSets = 100000;

    int NSets = 0;
    std::vector<double> SetMeans;
    std::vector<double> SetVars;
    std::vector<int> SetDF;
    double UMin = 0;
    double UMax = 0;
    double UMinPositive = 0;
    double SumR = 0;
    QDateTime EstimationStart;
    QDateTime EstimationEnd;

    // Sizes the three arrays for Count sets (1-based), keeping nothing.
    void Resize(int Count);
    // UMin, UMax and UMinPositive from the means of sets 1..NSets.
    void UpdateRange();
};

// The program-wide sets of the open file.
extern TEstimationSets EstimationSets;

// State of the running estimation: 0 running or finished, 1 cancelled, -1 failed, -2 (simple
// estimation) a fitted model 3 or 5 not positive at U = 0. Written by the run dialog and the engine.
extern std::atomic<int> AbortFlag;

// Iterations done in the running estimation; read by the run dialog's display.
extern std::atomic<int> IterCount;
