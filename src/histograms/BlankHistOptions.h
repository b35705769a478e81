#pragma once

#include "settings/HistogramSchemes.h"

#include <QString>
#include <QStringList>

#include <array>

// The rules of the blank histogram's graph, X-axis label and session options dialogs: the tick
// partitions an axis range admits, their decoding into axes, and the change tests and writers of
// the dialogs' choices against the settings in force.

namespace qel {

// Start mantissa, start exponent, intervals, step code, step exponent, minor ticks, label width,
// label decimals.
using BlankXAxis = std::array<int, 8>;
// Intervals, step and minor ticks of the count axis.
using BlankCountAxis = std::array<int, 3>;

// The limits of the X minimum and maximum edits.
struct BlankXEditLimits {
    double MinLow = -9999999, MinHigh = 10000000, MaxLow = -9999999, MaxHigh = 10000000;
};
// Auto: the minimum reaches up to the automatic start, the maximum down to the automatic end.
BlankXEditLimits BlankAutoXLimits(double AutoXMin, double AutoXMax);
// Manual: the same ends relaxed by a relative 1e-12 or 1e-11 so that a hand-set range holds the
// automatic one; with zero replicates left out the minimum cannot go below 0.
BlankXEditLimits BlankManualXLimits(double AutoXMin, double AutoXMax, int ZeroCount);

// The X partitions "n x interval" of the range typed in the edits, empty when a text is no
// number, outside its limits or the range admits none.
QStringList ValidXTickIntervals(
    const QString& MinText, const QString& MaxText, const BlankXEditLimits& Limits);

// The limits of the count maximum: the automatic top, up to the top of the count axis of 1.4 times it.
struct BlankCountLimits {
    int Low = 4, High = 15000;
};
BlankCountLimits BlankYmaxLimits(const BlankCountAxis& AutoY);
// The count partitions of the typed maximum, empty outside the limits.
QStringList ValidYTickIntervals(const QString& MaxText, const BlankCountLimits& Limits);

// The partition item of an axis ("n x step", the step without trailing zeros).
QString BlankXAxisItem(const BlankXAxis& X);
QString BlankCountAxisItem(const BlankCountAxis& Y);

// The X axis of the selected partition and the minimum typed; with no item selected (Item
// empty) or an unreadable minimum, the axis in force.
BlankXAxis ExtractXValues(const QString& Item, const QString& MinText, const BlankXAxis& InForce);
// The count axis of the selected partition; with no item selected, the axis in force.
BlankCountAxis ExtractYValues(const QString& Item, const BlankCountAxis& InForce);

double BlankXAxisStart(const BlankXAxis& X);
double BlankXAxisSpan(const BlankXAxis& X);

// Empty, the separator alone, "-" or "-" with the separator.
bool BlankIncompleteNumber(const QString& Text);
// The X maximum and minimum left in their edits: an incomplete text, one left open, one at or
// below the edit's minimum (maximum: the automatic end) and one above its maximum (minimum: the
// automatic start) are replaced.
double BlankXmaxLeft(const QString& Text, bool Open, const BlankXEditLimits& Limits, double AutoXMax);
double BlankXminLeft(const QString& Text, bool Open, const BlankXEditLimits& Limits, double AutoXMin);

// The graph options dialog's choices, decoded.
struct BlankGraphChoices {
    bool ManualX = false;
    BlankXAxis X {};
    bool ValueMode = true;
    int ListedBins = 0; // bin count of the selected width
    int ListedIndex = 0;
    int NumBins = 24; // the typed number of bins
    bool ManualY = false;
    BlankCountAxis Y {};
    bool XPosEnabled = false, YPosEnabled = false;
    QString XPosText, YPosText;
    QString Title;
    bool XMinor = true, YMinor = true;
};

// What the graph options dialog compares its choices with.
struct BlankGraphInForce {
    BlankXAxis X {};
    int BinMode = 1, NumBins = 0, BinCount = 0;
    int YIntervals = 0, YStep = 0;
    bool ShowLabels = true, ShowTitle = true;
    double DrawnX = 0, DrawnY = 0;
    QString Title;
    bool XMinorOn = true, YMinorOn = true;
};

// Which part changed, for the settings writer: the X range, else the bins.
struct BlankGraphFlags {
    bool XChanged = false, CatChanged = false, LabelTextOpen = false;
};

// The choices differ from the histogram in force; Flags tell what changed first.
bool BlankGraphChanged(const BlankGraphChoices& C, const BlankGraphInForce& F, BlankGraphFlags& Flags);

// The label-line check boxes (set ID, N, minimum, maximum, mean, SD) as the session dialog holds them.
struct BlankSessionChoices {
    int DataStyle = 1; // 1 touching, 2 separate
    int Shading = 0;
    bool ShowTitle = true;
    std::array<bool, 6> Lines {};
    bool Labels = false; // the labels check box checked
    bool LabelsEnabled = false;
};

// Some label line would show: ID, mean and SD only for parametric data.
bool BlankLabelLinePossible(const std::array<bool, 6>& Lines, bool Parametric);
// The choices of plot type t's options in force.
BlankSessionChoices BlankSessionOf(const HistTypeOptionArrays& O, int t, bool Parametric);
// The choices differ from plot type t's options in force.
bool BlankSessionChanged(const BlankSessionChoices& C, const HistTypeOptionArrays& O, int t);
// Writes the choices as plot type t's options (labels on only when their box is enabled).
void WriteBlankSession(const BlankSessionChoices& C, HistTypeOptionArrays& O, int t);
// Two sets of plot type t's options draw differently.
bool BlankSessionOptionsChanged(const HistTypeOptionArrays& Saved, const HistTypeOptionArrays& Now, int t);

// The 8 x 8 one-bit pattern of shading item 1..3 (rows top down, leftmost pixel the highest
// bit; 1 bits take the background colour).
std::array<unsigned char, 8> BlankShadingRows(int Item);

// The X-axis label typed differs from the one in force once markup is validated.
bool BlankXLabelChanged(const QString& InForce, const QString& Typed);
// The label left in the edit: validated, the data type when nothing visible is left.
QString BlankXLabelLeft(const QString& Typed, const QString& DataType);

} // namespace qel
