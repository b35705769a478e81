#pragma once

#include "lob/LoBPlot.h"

#include <QString>
#include <QStringList>

#include <array>

// The design dialog's X-range rules: the valid partitions of a manual range, the eight axis
// integers of a chosen partition, and the comparison with the axis as drawn.

namespace qel::lob {

// The partitions ("N x interval") of Xmin .. Xmax, or none when either lies outside its edit's limits.
QStringList ValidLoBIntervals(
    double Xmin, double Xmax, double MinLow, double MinHigh, double MaxLow, double MaxHigh);

// The axis integers (Min, MinS, NTick, TickI, TickS, MTicks, NumD, NDec) of a partition item and minimum.
std::array<int, 8> DecodeAxisValues(const QString& Item, double Xmin);

// The item text of an axis: NTick " x " interval (up to 14 decimals, trailing zeros dropped).
QString AxisItemText(const std::array<int, 8>& A);
std::array<int, 8> AxisOf(const TAxisParams& A);

// Whether a decoded axis draws another axis than Drawn: a different minimum or range (beyond
// 1e-12), or, in DifferentCount, another number of intervals.
bool AxisRangeDiffers(const std::array<int, 8>& A, const TAxisParams& Drawn);
bool AxisCountDiffers(const std::array<int, 8>& A, const TAxisParams& Drawn);

} // namespace qel::lob
