/*
 * Times four ways of calculating limits from a variance function: predicted, parametric,
 * nonparametric and by extrapolation. Fixture prepares the function, the data sets, the CV profile
 * and the blank values before the loop. A pass then follows the order check first, calculation
 * second, with the parametric and nonparametric cases first reducing the blanks to the figures
 * that the check takes. A pass that fails its check or does not end with LoBNumCI at 2 marks the
 * run as an error, so an early exit is not taken for a fast time.
 */
#include "lob/BlankImport.h"
#include "lob/LoBCalculation.h"
#include "lob/LoBChecks.h"
#include "numeric/CVProfiles.h"
#include "numeric/IndexSort.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace qel::lob;

namespace {

// V = 0.01 + 0.02·U with its covariances: the CV falls through 20 % near U = 0.81.
TVarFunParams Function()
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 1;
    vf.VFPara[1][1] = 0.01;
    vf.VFPara[1][2] = 0.02;
    vf.CIAvail[1] = true;
    vf.Covar[1] = 1e-6;
    vf.Covar[2] = 4e-6;
    vf.Covar[3] = -1e-6;
    return vf;
}

// 1000 sets of 6 replicates with means spread evenly on a log scale from 0.05 to 100.
LoBData Sets()
{
    LoBData d;
    d.NSets = 1000;
    // Sets are counted from 1, hence 1001 entries with entry 0 unused. The 5 degrees of freedom
    // are 6 replicates less one.
    d.SetMeans.assign(1001, 0);
    d.SetDF.assign(1001, 5);
    for (int i = 1; i <= 1000; ++i)
        d.SetMeans[static_cast<std::size_t>(i)] = 0.05 * std::pow(2000.0, (i - 1) / 999.0);
    // The means rise from set to set and are all positive, so the first is both the minimum and
    // the smallest positive mean, and the last is the maximum.
    d.UMin = d.UMinPositive = d.SetMeans[1];
    d.UMax = d.SetMeans[1000];
    return d;
}

// The 10000 blanks scatter around zero with an SD of 0.1, so about half of them are negative.
std::vector<double> BlankValues()
{
    std::mt19937 random(7);
    std::normal_distribution<double> blank(0.0, 0.1);
    std::vector<double> x(10000);
    for (double& v : x)
        v = blank(random);
    return x;
}

struct Fixture {
    TVarFunParams vf = Function();
    LoBData d = Sets();
    TCVParams cv;
    std::vector<double> x = BlankValues();
    // The profile is worked out in the constructor body, when vf and d already have their values;
    // it covers the means from 0.05 to 100.
    Fixture() { GetCVProfileSegments(vf, 1, cv, d.UMinPositive, d.UMax); }
};

void Predicted(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        // A copy for each pass keeps the fixture's profile as it was, whatever the check does with
        // the one it gets.
        TCVParams cv = f.cv;
        const PredCheck c = CheckPredData(f.vf, f.d, 2, 0, 1, cv);
        std::vector<LoBSet> blanks;
        // The blanks are the first two sets in the order that the check returns, so the check has
        // to come before this loop. Index and SetMeans are both used from 1.
        for (int j = 1; j <= 2; ++j)
            blanks.push_back(
                { f.d.SetMeans[static_cast<std::size_t>(c.Order.Index[static_cast<std::size_t>(j)])], 0.01,
                    5 });
        TLoBResults R;
        benchmark::DoNotOptimize(CalcPredicted(f.vf, blanks, 0, 1, R));
        if (c.State != 0 || R.LoBNumCI != 2)
            state.SkipWithError("the predicted method did not run through");
    }
}

void Parametric(benchmark::State& state)
{
    Fixture f;
    // The blanks are laid out as text, ten sets of 1000, with set s taking values s · 1000 to s ·
    // 1000 + 999. GetBlanksData turns them into sets inside the loop, so that work is part of the
    // time.
    BlankTable t { QStringLiteral("D"), {} };
    for (int s = 0; s < 10; ++s) {
        QStringList cells;
        for (int r = 0; r < 1000; ++r)
            cells << QString::number(f.x[static_cast<std::size_t>(s * 1000 + r)], 'f', 14);
        t.Sets.push_back(cells);
    }
    for (auto _ : state) {
        std::vector<LoBSet> sets;
        GetBlanksData(t, sets);
        const PooledBlanks p = CalcPara(sets);
        RawInputs in;
        // Has to equal the number of sets put into the table above.
        in.K = 10;
        in.TotalN = static_cast<int>(p.N);
        in.Mean = p.Mean;
        in.SD = p.SD;
        const RawCheck c = CheckRawData(1, f.vf, f.d, in, 1, f.cv);
        TLoBResults R;
        benchmark::DoNotOptimize(CalcParametric(f.vf, in.K, in.TotalN, in.Mean, in.SD, 1, R));
        if (!c.Passed() || R.LoBNumCI != 2)
            state.SkipWithError("the parametric method did not run through");
    }
}

void Nonparametric(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        // Sorting reorders the values, so each pass starts from a copy in the original random
        // order. CalcNonpara then receives them in ascending order; the index is needed only by
        // the sort.
        std::vector<double> x = f.x;
        std::vector<int> index(x.size());
        SortIndexByValue(0, static_cast<int>(x.size()) - 1, index, x);
        const NonparaResult n = CalcNonpara(x);
        RawInputs in;
        in.LoB = n.LoB;
        in.Lower = n.Lower;
        in.Upper = n.Upper;
        const RawCheck c = CheckRawData(2, f.vf, f.d, in, 1, f.cv);
        TLoBResults R;
        benchmark::DoNotOptimize(CalcNonparametric(f.vf, n.LoB, n.Lower, n.Upper, 1, R));
        if (!n.OK || !c.Passed() || R.LoBNumCI != 2)
            state.SkipWithError("the nonparametric method did not run through");
    }
}

void Extrapolation(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        // Extrapolation uses no blank values, so the inputs are left empty and the calculation
        // gets just the function. The first argument tells the check which method is meant: 1 and
        // 2 are the parametric and nonparametric ones above.
        const RawCheck c = CheckRawData(3, f.vf, f.d, {}, 1, f.cv);
        TLoBResults R;
        benchmark::DoNotOptimize(CalcExtrapolation(f.vf, 1, R));
        if (!c.Passed() || R.LoBNumCI != 2)
            state.SkipWithError("extrapolation did not run through");
    }
}

BENCHMARK(Predicted)->Unit(benchmark::kMillisecond);
BENCHMARK(Parametric)->Unit(benchmark::kMillisecond);
BENCHMARK(Nonparametric)->Unit(benchmark::kMillisecond);
BENCHMARK(Extrapolation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
