#pragma once

#include "numeric/NumericRecords.h"
#include "settings/AnalysisRecords.h"

// The arithmetic of the CV calculator: the means at which the CV of a mean of N replicates
// equals a CV, and the CV at a mean. Mode 1 serves the quick plot (function 1: the open file's
// variance function), Mode 2 the functions of the open graph; any other Mode stores the value only.

namespace qel {

// The least and greatest value the calculator's mean edit admits.
inline constexpr double CalculatorMeanMin = 1e-06;
inline constexpr double CalculatorMeanMax = 9999999.0;

// What the calculator reads of its owner and the program.
struct CVCalculatorSources {
    const TVarFunParams* VF = nullptr; // the open file's variance function (Mode 1)
    const OneBasedArray<TCVParams, MaxGraphFunctions>* CVParams = nullptr; // element 1: the quick plot
    const TGraphFunctionList* Functions = nullptr; // the open graph's functions (Mode 2)
    int FunctionCount = 0; // functions of the open graph
    double QPReplication = 1; // the quick plot's replication number N
    double UMin = 0; // smallest and largest set mean of the open file
    double UMax = 0;
};

// The program's records: CurrentVF, GraphCVParams and CurrentGraphFunctions.
CVCalculatorSources ProgramCVSources();

// CVValue, LowerMeans and UpperMeans (0 where the profile never reaches the CV).
void CalcMeans(int Mode, double CVVal, const CVCalculatorSources& In, TCVLineSettings& S);
// MeanValue and the CVs (0 outside the data range, outside the mean edit's range or for N < 1).
void CalcCV(int Mode, double MeanVal, const CVCalculatorSources& In, TCVLineSettings& S);

// The CV in per cent of a mean of N replicates at U: 100 x sqrt(V(U) / N) / U.
double CVOfMean(const TVarFunParams& VF, double N, double U);

} // namespace qel
