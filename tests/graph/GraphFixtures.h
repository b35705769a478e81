/*
 * Supplies graph state and text measures whose results can be predicted, for tests of axes,
 * layouts and profiles. Model8 builds one variance function; SetUpProfiles uses it to fill the
 * global graph state with n functions, draws scattered raw sets around them and then derives the
 * axes from the ranges it met. FixedMeasure replaces real fonts with constant sizes. SetUpProfiles
 * overwrites the shared state, so a test's own changes belong after it.
 */
#pragma once

#include "estimation/EstimationData.h"
#include "graph/GraphAxes.h"
#include "graph/GraphState.h"
#include "numeric/AxisLayout.h"
#include "numeric/CVProfiles.h"
#include "numeric/VarFunModels.h"
#include "settings/GraphTemplateText.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace graphfixture {

// Text measures of fixed character widths, so layouts can be worked out by hand.
class FixedMeasure : public qel::GraphTextMeasure {
public:
    int width(qel::GraphFont f) const
    {
        switch (f) {
        case qel::GraphFont::TickExponent:
            return 4;
        case qel::GraphFont::Title:
            return 9;
        case qel::GraphFont::LabelDouble:
            return 14;
        default:
            return 6;
        }
    }
    int height(qel::GraphFont f) const
    {
        switch (f) {
        case qel::GraphFont::TickExponent:
            return 9;
        case qel::GraphFont::Title:
            return 18;
        case qel::GraphFont::LabelDouble:
            return 26;
        default:
            return 13;
        }
    }
    int TextWidth(qel::GraphFont f, const QString& text) const override
    {
        // Width grows with the number of characters alone: a Title text of three characters
        // measures 3 * 9 = 27.
        return width(f) * static_cast<int>(text.size());
    }
    int TextHeight(qel::GraphFont f, const QString&) const override { return height(f); }
    int InternalLeading(qel::GraphFont) const override { return 2; }
};

// Variance function V = B1 + B2 U^2 (model 8) over Low..High.
inline TVarFunParams Model8(double b1, double b2)
{
    TVarFunParams f;
    // Must come first, since it initialises the whole structure that the lines below fill in.
    InitVarFunParams(f);
    f.SelModel = f.DefModel = 8;
    // A single model is on offer, so slot 1 of the arrays carries its flags and parameters.
    f.NVFAvail = 1;
    f.FitAvail[1] = f.VFAvail[1] = f.CIAvail[1] = true;
    f.VFPara[1][1] = b1;
    f.VFPara[1][2] = b2;
    // Variances of 2 % of the squared parameters, that is standard errors of about 14 %. The cross
    // term corresponds to a correlation of -0.005 / 0.02 = -0.25.
    f.Covar[1] = b1 * b1 * 0.02;
    f.Covar[2] = b2 * b2 * 0.02;
    f.Covar[3] = -b1 * b2 * 0.005;
    return f;
}

// Lets one call shape serve the different scaling functions, which write their results straight
// into the fields of the axis.
inline void SetAxis(AxisScale& a,
    void (*scale)(int&, int&, int&, double, double, int&, int&, int&, int&, int&), double lo, double hi)
{
    scale(a.MinValue, a.MinScale, a.NumTicks, lo, hi, a.TickIncr, a.TickScale, a.MinorTicks, a.NumDigits,
        a.DecPlaces);
}

// n functions with setsEach raw sets each; the automatic axes worked out from their ranges.
inline void SetUpProfiles(int n, int setsEach, unsigned seed = 7)
{
    // Needs n of at least 1, as the overall ranges are later read from functions 1 and n.
    auto& c = CurrentGraphFunctions;
    InitGraphFunctionList(c);
    c.Count = c.Shown = n;
    GraphLocked = true;
    GraphRawData = true;
    EstimationSets.Resize(n * setsEach);
    // A fixed seed makes the scatter repeatable from run to run with the same standard library.
    std::mt19937 rng(seed);
    std::lognormal_distribution<double> noise(0.0, 0.35);
    double vmin = 1e300, vmax = 0;
    for (int i = 1; i <= n; ++i) {
        // The parameters grow with i so that the curves separate: function 1 has 0.002 and 0.0009,
        // function 2 has 0.0032 and 0.001215.
        const double b1 = 0.002 * (1 + 0.6 * (i - 1)), b2 = 0.0009 * (1 + 0.35 * (i - 1));
        c.Functions[i] = Model8(b1, b2);
        c.FunctionSets[i] = setsEach;
        c.AdjustRep[i] = 2;
        c.DataDF[i] = setsEach * 2.0 + i;
        c.UMin[i] = 0.05 * (1 + 0.1 * i);
        c.UMax[i] = 60.0 * (1 + 0.05 * i);
        FunctionMinPositiveMean[i] = c.UMin[i];
        for (int k = 1; k <= setsEach; ++k) {
            // Sets sit at the middles of equal steps on a log scale. With 10 sets the exponents
            // run from 0.05 to 0.95, so neither end of the range is touched.
            const double u = c.UMin[i] * std::pow(c.UMax[i] / c.UMin[i], (k - 0.5) / setsEach);
            const double v = EvalVarianceFunction(c.Functions[i], false, u) * noise(rng);
            // Indexed from 1 with the functions back to back: with 10 sets each, function 2 starts
            // at 11.
            const auto idx = static_cast<std::size_t>((i - 1) * setsEach + k);
            EstimationSets.SetMeans[idx] = u;
            EstimationSets.SetVars[idx] = v;
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
        c.VMin[i] = vmin;
        c.VMax[i] = vmax;
    }
    // UMin and UMax both rise with i, so the first function has the smallest mean and the last the
    // largest.
    c.AllUMin = c.UMin[1];
    c.AllUMax = c.UMax[n];
    c.AllVMin = vmin;
    c.AllVMax = vmax;
    c.TotalSets = n * setsEach;
    SetAxis(XAutoLog, ScaleLogAxis, c.AllUMin, c.AllUMax);
    SetAxis(XAutoLin, ScaleAxisFromZero, 0, c.AllUMax);
    SetAxis(VarYAutoLog, ScaleLogAxis, vmin, vmax);
    // An SD is the square root of a variance, so the SD axes reuse the variance limits under a
    // root.
    SetAxis(SDYAutoLog, ScaleLogAxis, std::sqrt(vmin), std::sqrt(vmax));
    SetAxis(VarYAutoLin, ScaleAxisFromZero, 0, vmax);
    SetAxis(SDYAutoLin, ScaleAxisFromZero, 0, std::sqrt(vmax));
    // One CV axis serves the whole graph, so the largest maximum found among the functions is
    // taken.
    int top = 0;
    for (int i = 1; i <= n; ++i)
        top = std::max(top, ChooseCVAxisMax(c.Functions[i], 2, c.UMin[i] * 4, c.UMax[i]));
    SetAxis(CVYAuto, CVAxisScale, 0, top);
    BUXLin = XAutoLin;
    BUVarYAutoLinX = VarYAutoLin;
    BUSDYAutoLinX = SDYAutoLin;
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            DataSymbolSize[t][i] = 5;
    GraphLongIDs.clear();
    for (int i = 1; i <= n; ++i)
        GraphLongIDs.append(QStringLiteral("Analyser %1, @ df").arg(i));
}

} // namespace graphfixture
