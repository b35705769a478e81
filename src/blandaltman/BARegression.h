#pragma once

#include "settings/AnalysisRecords.h"

#include <QString>

// The regression of the differences of one type on the unshifted pair means, with the Student t
// test of slope 0, as the regression window shows it.

namespace qel {

struct BARegSummary {
    double Slope = 0, SE = 0, t = 0, p = 0;
    QString BARegTestLine; // the t-test line; also the width template of the window
    QString BARegText; // fields joined by the character 127, "~" a thin spacer line
};

// From the sums of B for N pairs and graph type 1 raw, 2 percentage, 3 normalised differences.
BARegSummary GetBARegSummary(const TBlandAltman& B, int N, int GraphType);

} // namespace qel
