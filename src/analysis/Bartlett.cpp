/*
 * Computes Bartlett's statistic with its chi-square tail probability and turns both into result
 * text. The program-wide Bartlett hands the shared EstimationSets arrays to BartlettTest, which
 * works only on its arguments. The text functions need just the finished numbers, so they can be
 * called later without the sets.
 */
#include "analysis/Bartlett.h"

#include "estimation/EstimationData.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace qel {

void BartlettTest(int k, std::span<const int> DF, std::span<const double> Vars, double& Chi2, double& PVal)
{
    double chi2 = 0;
    try {
        // Sets are numbered from 1, so k sets need spans of at least k + 1 elements: k = 2 needs
        // 3.
        if (k < 2 || static_cast<std::size_t>(k) >= DF.size() || static_cast<std::size_t>(k) >= Vars.size())
            throw EMathError("too few sets");
        double N = 0, R = 0, S = 0, L = 0;
        for (int i = 1; i <= k; ++i) {
            const double nu = DF[i];
            if (nu <= 0)
                throw EMathError("zero degrees of freedom");
            N += nu;
            R += CheckedDiv(1.0, nu);
            S = Checked(S + nu * Vars[i]);
            L = Checked(L + nu * CheckedLn(Vars[i]));
        }
        const double pooled = CheckedDiv(S, N);
        // Two sets with 4 degrees of freedom each give N = 8 and R = 0.5, so the correction is 1 +
        // (0.5 - 0.125) / 3 = 1.125.
        const double correction = 1 + CheckedDiv(R - 1 / N, 3.0 * (k - 1));
        chi2 = Checked(CheckedDiv(N * CheckedLn(pooled) - L, correction));
    } catch (const EMathError&) {
        chi2 = 0; // any failure is no result
    }
    // Rounding can push the statistic of nearly equal variances just below zero. PVal keeps the
    // caller's value when Chi2 is 0, so callers set it beforehand.
    Chi2 = chi2 > 0 ? chi2 : 0;
    if (Chi2 > 0)
        PVal = IncompleteGammaQ((k - 1) / 2.0, Chi2 / 2);
}

QString BartlettStatisticText(double Chi2)
{
    if (Chi2 < 100)
        return FormatToDecimalPosition(6, 2, Chi2);
    if (Chi2 < 10000)
        return FormatToDecimalPosition(7, 2, Chi2);
    if (Chi2 < 1000000)
        return FormatToDecimalPosition(8, 2, Chi2);
    return QString::number(static_cast<long long>(std::trunc(Chi2)));
}

QString BartlettProbabilityText(double PVal)
{
    if (PVal >= 0.00010001)
        return QStringLiteral("p = ") + FormatToDecimalPosition(5, 2, PVal);
    return QStringLiteral("p < 0") + DecimalSeparator() + QStringLiteral("0001");
}

QStringList MakeHomogeneityLines(int k, double Chi2, double PVal)
{
    return { QStringLiteral("Bartlett's Test for Homogeneity of Variance"),
        QStringLiteral("Test Statistic = ") + BartlettStatisticText(Chi2),
        k == 2 ? QStringLiteral("which has approximately a Chi-square distribution with 1 degree-of-freedom.")
               : QStringLiteral("which has approximately a Chi-square distribution with ")
                + QString::number(k - 1) + QStringLiteral(" degrees-of-freedom."),
        BartlettProbabilityText(PVal) };
}

} // namespace qel

void Bartlett(double& Chi2, double& PVal)
{
    const TEstimationSets& sets = EstimationSets;
    qel::BartlettTest(sets.NSets, sets.SetDF, sets.SetVars, Chi2, PVal);
}
