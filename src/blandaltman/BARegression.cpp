/*
 * Fits a least-squares line of the pair differences on the unshifted pair means, working only from
 * sums already accumulated in TBlandAltman. The graph type selects which set of Y sums is used,
 * while the X sums are common to all three. The slope, its SE and the t-test are then rendered
 * into one joined text.
 */
#include "blandaltman/BARegression.h"

#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace qel {

BARegSummary GetBARegSummary(const TBlandAltman& B, int N, int GraphType)
{
    const double n = N;
    // Sums of squares and products about the means. Means 1, 2, 3 with differences 1, 2, 4 give
    // sxx = 14 - 36/3 = 2 and cxy = 17 - 42/3 = 3, so the slope is 1.5.
    const double sxx = B.SX2 - B.SX * B.SX / n;
    double sy = B.RSY, sy2 = B.RSY2, sxy = B.RSXY;
    if (GraphType == 2) {
        sy = B.MSY;
        sy2 = B.MSY2;
        sxy = B.MSXY;
    } else if (GraphType == 3) {
        sy = B.VSY;
        sy2 = B.VSY2;
        sxy = B.VSXY;
    }
    const double syy = sy2 - sy * sy / n;
    const double cxy = sxy - B.SX * sy / n;
    BARegSummary r;
    r.Slope = cxy / sxx;
    // Residual variance over sxx, which needs N above 2. In the same example (4.667 - 4.5) / 1 / 2
    // = 0.083.
    double v = (syy - cxy * cxy / sxx) / (n - 2) / sxx;
    // Rounding can push a perfect fit slightly below zero; the negated test also catches NaN
    // before the square root.
    if (!(v >= 0))
        v = 0;
    r.SE = std::sqrt(v);
    if (r.SE != 0) {
        r.t = std::min(std::fabs(r.Slope / r.SE), 100.0);
        r.p = r.t < 10 ? StudentTTwoSidedP(N - 2, r.t) : 0.0001;
    } else {
        // A zero SE leaves no ratio to form, so t goes straight to its cap and the text takes the
        // "> 99" branch.
        r.t = 100;
        r.p = 0.00001;
    }
    const QString s = DecimalSeparator();
    const QString d = QString::number(N - 2);
    if (r.t > 99)
        r.BARegTestLine = QStringLiteral(" Student's-t > 99 with ") + d
            + QStringLiteral(" degrees-of-freedom (p < 0") + s + QStringLiteral("001).");
    else if (r.t >= 0.0001)
        r.BARegTestLine = QStringLiteral(" Student's-t = ") + FormatToDecimalPosition(5, 2, r.t)
            + QStringLiteral(" with ") + d + QStringLiteral(" degrees-of-freedom ")
            + (r.p >= 0.0010001
                    ? QStringLiteral("(p = ") + FormatToDecimalPosition(5, 2, r.p) + QStringLiteral(").")
                    : QStringLiteral("(p < 0") + s + QStringLiteral("001)."));
    else
        r.BARegTestLine = QStringLiteral(" Student's-t = 0.0 with ") + d
            + QStringLiteral(" degrees-of-freedom (p = 1") + s + QStringLiteral("0).");
    const QChar sep(127);
    const QStringList fields { QStringLiteral("~"), QStringLiteral(" Regression of Differences on Means;"),
        QStringLiteral("~"), QStringLiteral(" Slope:  ") + FormatToDecimalPosition(9, 1, r.Slope),
        QStringLiteral("    SE:  ") + FormatToDecimalPosition(10, 1, r.SE), QStringLiteral("~"),
        QStringLiteral(" Test of hypothesis Slope = 0 yields,"), r.BARegTestLine };
    r.BARegText = fields.join(sep);
    return r;
}

} // namespace qel
