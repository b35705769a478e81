#pragma once

#include "estimation/EstimationData.h"
#include "settings/ProcGlobals.h"

#include <cmath>
#include <functional>

namespace qeltest {

// n sets with means 1 to 1000 evenly spaced on a log axis, variances 0.5 + 0.01 u^2 times
// scatter(i), 2 df each.
inline void FillLogSpacedSets(int n, const std::function<double(int i)>& scatter)
{
    TEstimationSets& s = EstimationSets;
    s.Resize(n);
    s.NSets = n;
    for (int i = 1; i <= n; ++i) {
        const double u = std::pow(1000.0, (i - 1) / double(n > 1 ? n - 1 : 1));
        s.SetMeans[i] = u;
        s.SetVars[i] = (0.5 + 0.01 * u * u) * scatter(i);
        s.SetDF[i] = 2;
    }
    s.UpdateRange();
}

// The estimate-all result of model 3 (V = B1 + B2 U^J with 0.5, 0.01, 2) with the covariances of
// its confidence band, fitted.
inline void FillModel3FitWithBand()
{
    TVarFunParams& r = qel::AutoFitResult(3);
    r = TVarFunParams {};
    r.SelModel = 3;
    r.VFPara[3][1] = 0.5;
    r.VFPara[3][2] = 0.01;
    r.VFPara[3][3] = 2;
    r.CIAvail[4] = true;
    r.Covar[10] = 0.01;
    r.Covar[13] = 1e-6;
    r.Covar[15] = 4e-4;
    AutoFitStatus.FitState[3] = 2;
}

} // namespace qeltest
