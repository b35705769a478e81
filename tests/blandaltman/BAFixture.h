#pragma once

#include "analysis/AnalysisTestSupport.h"
#include "common/TestSupport.h"

#include "analysis/QELExtraction.h"
#include "blandaltman/BAState.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace batest {

// A regression grid of the pairs (X method B, Y method A), counted.
inline std::unique_ptr<TQELDataGrid> PairGrid(const std::vector<double>& x, const std::vector<double>& y)
{
    analysistest::SetTexts texts;
    for (std::size_t i = 0; i < x.size(); ++i)
        texts.push_back({ QString::number(x[i], 'g', 17), QString::number(y[i], 'g', 17) });
    auto g = analysistest::MakePairGrid(false, texts);
    g->NValidSets = static_cast<int>(x.size());
    return g;
}

// The published peak-flow comparison: X the large meter, Y the mini meter.
inline const std::vector<double> PeakFlowLarge { 494, 395, 516, 434, 476, 557, 413, 442, 650, 433, 417, 656,
    267, 478, 178, 423, 427 };
inline const std::vector<double> PeakFlowMini { 512, 430, 520, 428, 500, 600, 364, 380, 658, 445, 432, 626,
    260, 477, 259, 350, 451 };

// Every Bland-Altman variable back to its start, a fresh normalising function and display.
class BAStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBAState();
        BlandAltmanState = TBlandAltman {};
        InitBlandAltman(BlandAltmanState);
        BADisplaySettings = TBADisplaySettings {};
    }
    void TearDown() override
    {
        ResetBAState();
        BlandAltmanState = TBlandAltman {};
    }
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

inline double At(const std::vector<double>& a, int k)
{
    return a[static_cast<std::size_t>(k)];
}

// Sample mean and SD (divisor n - 1) of the values.
inline void MeanSD(const std::vector<double>& v, double& m, double& s)
{
    m = 0;
    for (double x : v)
        m += x;
    m /= static_cast<double>(v.size());
    double ss = 0;
    for (double x : v)
        ss += (x - m) * (x - m);
    s = std::sqrt(ss / static_cast<double>(v.size() - 1));
}

} // namespace batest
