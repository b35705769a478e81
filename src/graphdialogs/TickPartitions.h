#pragma once

#include <QString>
#include <QStringList>

// The tick partitions of the histogram, limit-of-blank and blank-specimen dialogs and gestures:
// items "n x interval", most intervals first, in the decimal separator in use. They differ from
// qel::XTickChoices/qel::YTickChoices (the graph window's 8..4 and 6..4 interval rules).
namespace qel {

// The partitions of an X axis from `minimum` to `maximum` (7 down to 4 intervals); empty when
// the range is too narrow (a ratio below 1.001 on one side of zero, an extent below 1e-6 or a
// width below 9.999e-7), wider than 1e8, or no division fits.
QStringList XRangePartitions(double minimum, double maximum);

// The partitions of the X axis from `start` to `end` that the tick gestures step through: the
// same steps with the span read at ten decimals and no range checks; empty for a span not above 0.
QStringList XSpanPartitions(double start, double end);

// The partitions of a count axis from 0 to `top` (8 down to 4 intervals of whole counts).
QStringList CountPartitions(int top);

// The intervals before "x" of a partition item (0 for an item without one).
int PartitionIntervals(const QString& item);

} // namespace qel
