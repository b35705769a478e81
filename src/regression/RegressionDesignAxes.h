#pragma once

#include "numeric/AxisLayout.h"
#include "numeric/NumericRecords.h"
#include "regression/RegressionWindowState.h"

#include <QString>
#include <QStringList>

// The manual axes of the regression and confidence-region plots as the options dialog offers
// them: the tick divisions a range admits, the layout of a chosen division, the smallest manual
// maximum of the regression plot and the comparison with the layouts in use.

namespace qel {

// One axis as the dialog's edits hold it.
struct RegAxisRange {
    QString MaxText, MinText;
    double MaxLow = 0, MaxHigh = 0; // the maximum edit's MinValue .. MaxValue
    double MinLow = 0, MinHigh = 0; // the minimum edit's
    double RegionLow = 0, RegionHigh = 0; // confidence-region plot: the extent of the regions
};

// The divisions of a regression-plot axis ("5 x 2", most intervals first); empty when a text
// does not convert, a value lies outside its edit's limits or no division qualifies.
QStringList ValidRegIntervals(const RegAxisRange& range);
// The same for a confidence-region axis, which must hold the regions' extent.
QStringList ValidCRIntervals(const RegAxisRange& range);

// The layout of the division item with the given minimum and maximum; throws EConvertError for
// an item that is not "n x interval".
AxisDescription DecodeAxisValues(const QString& tickItem, double minimum, double maximum);

// The window's layout record and the eight integers of an axis description, field by field.
AxisDescription Described(const RegAxisLayout& L);
RegAxisLayout LayoutOf(const AxisDescription& A);

// The tick item of a layout ("4 x 2.5").
QString AxisLayoutItem(const AxisDescription& A);

// The smallest manual maximum of the regression plot's X axis: where the available fits cross
// Y = 0, raised by 1 %, at least 0.0001, at most the computed maximum; the computed maximum when
// a fit falls. UMin takes the place of the crossings when no fit counts.
double GetRegXLimit(const TQELRegressionParams& P, const AxisDescription& computedX, double UMin);
// The same for Y with the crossings of X = 0 and VMin.
double GetRegYLimit(const TQELRegressionParams& P, const AxisDescription& computedY, double VMin);

// The dialog's layouts against those in use: Changed when a start, a span or a number of
// intervals differs; RangeMoved (RegAxesChanged) when a start or a span does.
struct RegAxesComparison {
    bool Changed = false;
    bool RangeMoved = false;
};
RegAxesComparison XYAxesChanged(const AxisDescription& newX, const AxisDescription& newY,
    const AxisDescription& inUseX, const AxisDescription& inUseY);

} // namespace qel
