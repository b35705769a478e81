#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace qelbench {

// The "min" statistic of the repeated paint and output runs.
inline double Minimum(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// Runs the registered benchmarks under a Qt application of kind App on the offscreen platform:
// always when forced, else unless a platform is set.
template <typename App> int RunQtBenchmarks(int argc, char** argv, bool forceOffscreen = false)
{
    if (forceOffscreen || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qelbench
