#pragma once

#include "numeric/NumericRecords.h"
#include "numeric/VarFunModels.h"

#include <QString>
#include <QStringList>

#include <vector>

// The limit of blank (LoB) and limit of detection (LoD) by the four methods, the LoD root search,
// the confidence half-width of the variance function and the blank summaries. Computation only:
// plain data in, results out; the variance function is always the record's DefModel.

namespace qel::lob {

inline constexpr double LoBZValue = 1.645; // one-sided 95 % normal quantile
inline constexpr double VFCIFactor = 2.94;
inline constexpr double TProbability = 0.05;
inline constexpr double UnsetSummary = -1000000000.0;

// Divisor of predicted variances: min(QPAdjustRep, 1), a value below 1 counting as 1.
int LoBReplicateDivisor(int QPAdjustRep);

// The result set of the last calculation (read by the plot and the summary).
struct TLoBResults {
    int LoBMethod = 0; // 1 predicted, 2 parametric, 3 nonparametric, 4 extrapolation
    int LoBNumCI = 0; // 0 none, 1 LoB only, 2 LoB and LoD
    int LoBBlankSets = 0;
    double LoBValue = 0, LoDValue = 0, LoBMean = 0, LoBSD0 = 0, LoDSD = 0;
    double LoBCI1 = 0, LoBCI2 = 0, LoDCI1 = 0, LoDCI2 = 0;
    double LoBShift = 0, LoBZ = LoBZValue, LoBZCorrected = LoBZValue, LoBTQuantile = 0;
    double LoBRho1 = 0, LoBRho2 = 0, LoBCIMeanTerm = 0, LoBCISDTerm = 0, LoDCISDTerm = 0;
    // Blank summary values of the input window.
    int LoBSpecimens = 0, LoBTotalN = 0, LoBBlankDF = 0;
    double LoBBlankMean = 0, LoBBlankSD = 0;
};

// Result codes of a calculation.
enum LoBCode {
    LoBOK = 0,
    LoBNotPositive = 1,
    LoBNegativeVariance = 2,
    LoDNoConvergence = 3,
    LoDIntervalFailed = 4,
    BothIntervalsFailed = 5,
    NoVFIntervals = 6
};

// V(U) of the default model straight from its formula: a non-positive base of model 2 gives
// 1e-14 in place of the power; no other floor. Arithmetic failures throw EMathError.
double LoBVariance(const TVarFunParams& VP, double U);

// The root U of (U - LoB) - z·sqrt(V(U + Shift)); -1 when no bracket is found within 9999 steps
// of |LoB|/50, Brent's method does not settle in 30 iterations or the arithmetic fails.
double BrentLoD(const TVarFunParams& VP, double LoB, double Z, double Shift);

// 95 % confidence half-width of V(U) of the default model; -1 when its covariances are not
// available or the arithmetic fails.
double GetVFCI(const TVarFunParams& VP, double U);

// One set of the variance-function data as the predicted method reads it.
struct LoBSet {
    double Mean = 0, Var = 0;
    int DF = 0;
};

// The four methods: each writes its part of R and returns a LoBCode. N is the replicate divisor.
int CalcPredicted(
    const TVarFunParams& VP, const std::vector<LoBSet>& BlankSets, double Shift, int N, TLoBResults& R);
int CalcParametric(const TVarFunParams& VP, int K, int TotalN, double Mean, double SD, int N, TLoBResults& R);
int CalcNonparametric(const TVarFunParams& VP, double LoB, double CI1, double CI2, int N, TLoBResults& R);
int CalcExtrapolation(const TVarFunParams& VP, int N, TLoBResults& R);

// The message of a result code 1 to 6 (codes 1 to 3 with the help sentence).
QString LoBResultText(int Code, int Method, double LoB);

// Val for messages: FormatToDecimalPosition in mode 2 with a width by magnitude; empty below 1e-8.
QString MakeLimit(double Val);
// Whether a number is shown in a message (1.000001e-8 <= x < 99999.999999999).
bool LimitShowable(double x);

// Pooled statistics of parametric blank sets (N in DF, mean, variance of each).
struct PooledBlanks {
    double N = 0, Mean = 0, SD = 0;
};
PooledBlanks CalcPara(const std::vector<LoBSet>& Sets);

// Nonparametric LoB and its 95 % interval from ascending values.
struct NonparaResult {
    bool OK = false;
    bool LoBFailed = false; // the LoB is not above 1e-12
    double LoB = UnsetSummary, Lower = UnsetSummary, Upper = UnsetSummary;
    int J = 0;
};
NonparaResult CalcNonpara(const std::vector<double>& Sorted);
// The j in 1..Limit nearest to 95 % coverage of ±j/s.
int NonparaIntervalSteps(double S, int Limit);

// A blank display grid as plain texts: per set its cell texts (rows 1.. of its column).
struct BlankTable {
    QString Type; // "D" raw replicates, "S" N, Mean, SD
    std::vector<QStringList> Sets;
};
// Per-set N (in DF: the count, or the N value), mean and variance of a blank table; false when a
// cell does not convert (Sets then holds the sets read so far).
bool GetBlanksData(const BlankTable& Table, std::vector<LoBSet>& Sets);

// One blank set as the histogram and the listing receive it: its values sorted with their
// replicate numbers (1-based positions among the non-empty cells) and the summary texts.
struct BlankHistData {
    int HN = 0;
    double HMean = 0, HSD = 0;
    std::vector<double> Values;
    std::vector<int> Index;
    QString HistSetIDVal, HistNVal, HistMinVal, HistMaxVal, HistMeanVal, HistSDVal;
};
// Cells are the set's cell texts; D the decimals shown. The mean and SD texts only for a
// parametric set (one and two decimals more than the data). False when a cell does not convert.
bool GetBlankHistData(
    const QStringList& Cells, const QString& SetName, int D, bool Parametric, BlankHistData& H);

} // namespace qel::lob
