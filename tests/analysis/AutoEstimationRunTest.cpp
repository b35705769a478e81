// The estimate-all run over the engine variants: the stored Log[LR] of every model against the
// value computed here from its slot, and an independent minimiser under the same model form.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/AutoEstimation.h"
#include "estimation/EstimationData.h"
#include "estimation/EstimationTestData.h"
#include "estimation/QELAutoEstLibrary.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"

namespace {

using Params = std::vector<double>;

// Model n's variance by its own formula from the parameters x (K fixed for 7 and 8).
double ModelVariance(int n, const Params& x, double K, int form, double U)
{
    switch (n) {
    case 1:
        return form == 0 ? std::pow(x[0] + x[1] * U, x[2]) : x[0] * std::pow(form * U + x[1], x[2]);
    case 2:
        return x[0] + x[1] * std::pow(U, x[2]);
    case 3:
        return x[0] + x[1] * U + x[2] * std::pow(U, x[3]);
    case 4:
        return x[0];
    case 5:
        return x[0] * U * U;
    case 6:
        return x[0] + x[1] * U * U;
    case 7:
        return std::pow(x[0] + x[1] * U, K);
    default:
        return x[0] + x[1] * std::pow(U, K);
    }
}

// The parameters of model n as its result slot stores them.
Params SlotParams(int n, const TVarFunParams& vf)
{
    switch (n) {
    case 1:
        return { vf.VFPara[2][1], vf.VFPara[2][2], vf.VFPara[2][3] };
    case 2:
        return { vf.VFPara[3][1], vf.VFPara[3][2], vf.VFPara[3][3] };
    case 3:
        return { vf.VFPara[4][1], vf.VFPara[4][2], vf.VFPara[4][3], vf.VFPara[4][4] };
    case 4:
    case 5:
        return { vf.VFPara[1][1] };
    default:
        return { vf.VFPara[1][1], vf.VFPara[1][2] };
    }
}

class AutoEstimationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstimationSets = esttest::MakeSets(
            esttest::Spread(1, 100, 120, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 5,
            4242);
        qel::StartAutoFitStatus(EstimationSets.NSets, EstimationSets.UMin);
        for (int n = 1; n <= 8; ++n)
            if (AutoFitStatus.FitState[n] == -1)
                AutoFitStatus.FitState[n] = 0;
        AutoFitStatus.PowerK = K;
        AbortFlag.store(0);
    }

    void Run()
    {
        qel::AutoRunSteps steps;
        steps.Result = [](int n) { qel::ApplyAutoResult(n); };
        qel::RunAutoEstimation(&grid, steps);
    }

    const double K = 1.7;
    TQELDataGrid grid;
};

TEST_F(AutoEstimationRun, EveryModelIsFittedToItsOwnMinimum)
{
    Run();
    ASSERT_EQ(AbortFlag.load(), 0);
    const TEstimationSets& s = EstimationSets;
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << "model " << n);
        const TVarFunParams& slot = qel::AutoFitResult(n);
        ASSERT_GE(AutoFitStatus.FitState[n], 1);
        ASSERT_TRUE(AutoFitStatus.DialogFlags1[n]) << "diag " << AutoFitStatus.FitDiag[n];
        EXPECT_FALSE(AutoFitStatus.FitSummary[n].isEmpty());
        const int form = n == 1 ? int(std::lround(slot.VFPara[2][4])) : 0;
        const auto logLR = [&](const Params& x) {
            return esttest::LogLR(s, [&](double U) { return ModelVariance(n, x, K, form, U); });
        };
        const Params p = SlotParams(n, slot);
        const double mine = logLR(p);
        const double stored = AutoFitStatus.FitLogLR[n];
        EXPECT_NEAR(stored, mine, 1e-9 * (1 + mine));
        const double independent = esttest::Minimise(logLR, p);
        // A relative 1e-4 of Log[LR] (at least 1e-3) is below what the fits' own tolerance leaves.
        EXPECT_GE(independent, stored - std::max(1e-3, 1e-4 * stored)) << "independent " << independent;
    }
    // The exponent of models 7 and 8 is K to the last digit.
    EXPECT_EQ(AutoFitResult7.VFPara[1][3], K);
    EXPECT_EQ(AutoFitResult8.VFPara[1][3], K);
    EXPECT_EQ(AutoFitResult1.SelModel, 2);
    EXPECT_EQ(AutoFitResult4.SelModel, 6);
    EXPECT_EQ(AutoFitResult8.SelModel, 10);
}

} // namespace
