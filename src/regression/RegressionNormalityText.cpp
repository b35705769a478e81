/*
 * Composes the report of a Kolmogorov-Smirnov normality test on regression residuals and hands it
 * back both as separate lines and as one joined string.
 */
#include "regression/RegressionNormalityText.h"

#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <QStringList>

namespace qel {

// Fills the result line in two stages, D first and p appended, and joins the summary last because
// it copies both finished lines.
KSRegSummary GetKSRegSummary(double KSStatistic, double KSProbability, bool scaled)
{
    const QString separator(DecimalSeparator());
    KSRegSummary s;
    s.Heading = scaled ? QStringLiteral(" Kolmogorov-Smirnov test of Normality of scaled resididuals;")
                       : QStringLiteral(" Kolmogorov-Smirnov test of Normality of resididuals;");
    // The limits lie just above the smallest values shown, so D = 0.0001 reads "< 0.0001".
    if (KSStatistic >= 0.00010001)
        s.ResultLine = QStringLiteral(" D statistic = ") + FormatToDecimalPosition(5, 1, KSStatistic);
    else
        s.ResultLine = QStringLiteral(" D statistic < 0") + separator + QStringLiteral("0001");
    // The limit follows the same rule as for D: p = 0.001 reads "< 0.001", while 0.0011 is printed
    // as a number.
    if (KSProbability >= 0.0010001)
        s.ResultLine += QStringLiteral("   (p = ") + FormatToDecimalPosition(5, 2, KSProbability)
            + QStringLiteral(").");
    else
        s.ResultLine += QStringLiteral("   (p < 0") + separator + QStringLiteral("001).");
    const QStringList lines { QStringLiteral("~"), QStringLiteral("~"), s.Heading, QStringLiteral("~"),
        s.ResultLine };
    s.SummaryText = lines.join(QChar(127));
    return s;
}

} // namespace qel
