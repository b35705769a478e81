#include "estimation/QELBAEstLibrary.h"

#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/VarFunModels.h"

#include <cmath>

namespace qel {

double BreuschPaganFromScaled(int N, const double* Means, const double* Scaled)
{
    double su = 0, suu = 0, sw = 0, suw = 0;
    for (int k = 1; k <= N; ++k) {
        const double u = Means[k], w = Scaled[k];
        su += u;
        suu += u * u;
        sw += w;
        suw += u * w;
    }
    const double sxx = suu - su * su / N;
    const double sxg = suw - su * sw / N;
    const double bp = 0.5 * CheckedDiv(sxg * sxg, sxx);
    return std::isnan(bp) || bp < 0 ? 0 : bp;
}

double BreuschPaganP(double BP)
{
    return BP == 0 ? 1 : IncompleteGammaQ(0.5, BP / 2);
}

double BAFitBreuschPagan(const std::function<double(double)>& Variance, const BAPairArrays& P)
{
    const int n = P.N;
    double se = 0;
    for (int k = 1; k <= n; ++k) {
        double v = Variance(P.Means[k]);
        if (!(v > VarianceFloor))
            v = VarianceFloor;
        P.Normalised[k] = P.Diffs[k] / std::sqrt(v);
        se += P.Normalised[k];
    }
    const double mean = CheckedDiv(se, n);
    double s = 0;
    for (int k = 1; k <= n; ++k) {
        const double r = P.Normalised[k] - mean;
        P.Scaled[k] = r;
        s += r * r;
    }
    const double scale = CheckedDiv(s, n);
    for (int k = 1; k <= n; ++k)
        P.Scaled[k] = CheckedDiv(P.Scaled[k] * P.Scaled[k], scale);
    return BreuschPaganFromScaled(n, P.Means, P.Scaled);
}

int BACandidateEntry(int Function, bool Grouped)
{
    if (Function == BAStraightLine)
        return Grouped ? 14 : 13;
    return Grouped ? Function + 6 : Function;
}

void StoreBACandidate(TBlandAltmanAutoVF& A, int Function, const BACandidateResult& R, double Now)
{
    const int k = BACandidateEntry(Function, A.Grouped);
    auto& row = A.VFDetails[k];
    int i = 1;
    auto put = [&](double x) { row[i++] = x; };
    switch (R.Model) {
    case 6:
        put(R.B1);
        put(R.B1 * 2.77185858152 / std::sqrt(R.SumR));
        break;
    case 7:
        put(R.B1);
        put(R.B1 / std::sqrt(R.SumR));
        break;
    case 1:
    case 8:
        put(R.B1);
        put(R.B2);
        break;
    case 2:
        put(R.B1);
        put(R.B2);
        put(R.J);
        put(R.PowerForm);
        break;
    case 3:
        put(R.B1);
        put(R.B2);
        put(R.J);
        break;
    case 4:
        put(R.B1);
        put(R.B2);
        put(R.B3);
        put(R.J);
        break;
    default:
        return;
    }
    if (R.Model != 6 && R.Model != 7) {
        for (double c : R.Covariances)
            put(c);
    }
    put(R.BP);
    put(BreuschPaganP(R.BP));
    A.VFModel[k] = R.Model;
    A.VFTime[k] = Now;
    A.VFDiagnostic[k] = BADiagStored;
}

void StoreBACandidateFailure(TBlandAltmanAutoVF& A, int Function, int Code)
{
    const int k = BACandidateEntry(Function, A.Grouped);
    A.VFModel[k] = 0;
    A.VFDiagnostic[k] = Code;
}

void ReplaceByStraightLine(TBlandAltmanAutoVF& A, int Function, int Code)
{
    const int k = BACandidateEntry(Function, A.Grouped);
    const int line = BACandidateEntry(BAStraightLine, A.Grouped);
    A.VFDiagnostic[k] = Code;
    if (A.VFModel[line] != 1) {
        A.VFModel[k] = 0;
        return;
    }
    for (int i = 1; i <= 7; ++i)
        A.VFDetails[k][i] = A.VFDetails[line][i];
    A.VFModel[k] = 1;
    A.VFTime[k] = A.VFTime[line];
}

void SuppressVaryingCandidates(TBlandAltmanAutoVF& A)
{
    const int first = BACandidateEntry(1, A.Grouped);
    A.VFDiagnostic[first] = BADiagConstant;
    for (int k = first + 1; k <= first + 5; ++k)
        A.Approved[k] = false;
}

} // namespace qel
