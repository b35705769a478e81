#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The rules of the histogram configure dialog as plain functions: the design code of a choice,
// the order of the mean boxes, the error sources that may be checked together, the valid mean
// range, the data ranges of the selected sets and the order of the selected sets.

namespace qel {

// The plot type chosen in the dialog.
enum class HistConfigType { Histogram, PredictedError, Biological };

// The two source digits of the checked error sources (1, 2 user CVs, 3 current, 4 comparison
// file): 0, 10, 12, 13, 14, 20, 23, 24, 30, 34 or 40.
int HistSourceDigits(const std::array<bool, 5>& Checked);

// The design code of a choice; 0 when nothing can be drawn.
int HistConfigDesignCode(HistConfigType Type, int SelectedSets, int CheckedMeans, int SourceDigits);

// The mean boxes after a change: the checked values ascending (ties keep box order), then the
// unchecked boxes' values in box order. Texts that do not convert count as 0.
struct HistMeanOrder {
    int NumMeans = 0;
    std::array<double, 6> Means {}; // 1..5
    bool NeedsSorting = false; // the boxes do not show this order with boxes 1..NumMeans checked
};
HistMeanOrder OrderHistMeans(const std::array<QString, 6>& Texts, const std::array<bool, 6>& Checked);

// The error box to uncheck when box Clicked (1..4) became the third checked one; 0 for none.
int HistErrorBoxToUncheck(int Clicked, const std::array<bool, 5>& Checked);

// The valid mean range of the checked variance-function sources.
struct HistMeanRange {
    double Low = 1e-10, High = 10000000;
};
HistMeanRange HistValidMeanRange(
    bool CurrentFile, double CurrLow, double CurrHigh, bool CompFile, double CompLow, double CompHigh);
// " Select Means (Valid: lo - hi) ".
QString HistMeansCaption(const HistMeanRange& R);

// The lowest set minimum and the highest set maximum of the set lines, each fitted to 10
// characters; 1e20 and -1e20 for no line.
void GetHistRange(const QStringList& Lines, double& Min, double& Max);
// The smallest set maximum - set minimum of the set lines (0 for none).
double GetSmallestRange(const QStringList& Lines);

// The selected set lines in ascending order of mean.
QStringList SortSetLinesByMean(const QStringList& Lines);

// The rule of the Transfer button: box i takes the mean of selected set i (0 past the last set).
std::array<double, 6> TransferredMeans(const std::array<double, 6>& SetMeans, int SelCount);

// The pending choices of the dialog compared with what the window shows.
struct HistConfigChoice {
    int DesignCode = 0;
    int NumSets = 0;
    std::array<int, 6> SetNumbers {};
    int NumMeans = 0;
    std::array<double, 6> Means {};
    double UserCV1 = 0, UserCV2 = 0, BVCV = 0;
    QString CompFileName;
};
// True when Pending differs from Shown in an element the pending design code draws.
bool HistConfigChanged(const HistConfigChoice& Pending, const HistConfigChoice& Shown);

} // namespace qel
