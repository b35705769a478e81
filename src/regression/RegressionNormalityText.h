#pragma once

#include <QString>

// The text of the test-of-normality window: the Kolmogorov-Smirnov statistic D and its
// probability for the residuals of the normal Q-Q plot.

namespace qel {

struct KSRegSummary {
    QString Heading; // KSHeading
    QString ResultLine; // KSResultLine
    QString SummaryText; // KSSummaryText: "~", "~", heading, "~", result, joined by U+007F
};

// The summary for D and p; scaled names the residuals of a weighted or Deming fit. Numbers use
// the decimal separator in use.
KSRegSummary GetKSRegSummary(double KSStatistic, double KSProbability, bool scaled);

} // namespace qel
