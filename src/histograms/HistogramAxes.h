#pragma once

#include <QString>

#include <array>

// The axes the histogram window's X-range and Y-axis dialogs and its tick gestures set by hand.

namespace qel {

// The eight integers of an X axis (start mantissa, start exponent, intervals, step code, step
// exponent, minor ticks, label width, label decimals) of a partition item and the axis start.
// ForDialog makes the label width the longer of start and end (the dialog), else the end's (the
// gestures).
std::array<int, 8> HistXAxisOfItem(const QString& Item, double Start, bool ForDialog);

// Start and end of an X axis.
double HistXAxisStart(const std::array<int, 8>& X);
double HistXAxisEnd(const std::array<int, 8>& X);

// Minor ticks of a count step Step divided into Intervals intervals.
int HistCountMinorTicks(int Step, int Intervals);

// A count-axis partition item "n x b".
struct HistCountItem {
    int Intervals = 0, Step = 0, Minor = 0;
};
HistCountItem HistCountAxisOfItem(const QString& Item);

// The X-range dialog's limits of its minimum and maximum edits for the data range Lo..Hi.
struct HistXEditLimits {
    double MinLow = 0, MinHigh = 0, MaxLow = 0, MaxHigh = 99999999999.0;
};
HistXEditLimits HistXRangeLimits(double Lo, double Hi);

// A value left in an edit: unreadable or empty texts become Low, others are clamped.
double HistClampedEditValue(const QString& Text, double Low, double High);

} // namespace qel
