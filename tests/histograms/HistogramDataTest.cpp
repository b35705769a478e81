/*
 * Checks the calculations behind the histogram without any window: the bin counts offered for an
 * axis, the sorting of values into classes, the error and biological curves, the label texts and
 * the shading phases. Inputs are built by hand and results are compared with worked values, with a
 * second counting method or with a data file. The tables are used from index 1, so slot 0 is a
 * filler in inputs and expected results alike. The functions fill a HistData and, where an axis is
 * chosen, the yscale array passed in.
 */
#include "histograms/HistogramData.h"
#include "numeric/VarFunModels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using qel::HistData;

// The span of the axis is ticks * step * 10^stepExp, whatever its minimum: Axis(-30, -1, 6, 1, 0,
// 0) starts at -3 and covers 6.
std::array<int, 8> Axis(int minMantissa, int minExp, int ticks, int step, int stepExp, int decimals)
{
    return { minMantissa, minExp, ticks, step, stepExp, 4, 5, decimals };
}

TEST(HistogramBins, AxisOfTenInFiveStepsOffersTheExactWidths)
{
    const QStringList items = qel::GetAvailFrequencies(Axis(0, 0, 5, 2, 0, 0));
    std::vector<int> counts;
    QStringList widths;
    for (const QString& i : items) {
        // An item reads as the width, three spaces, then the count in brackets, so the width is
        // what stands before the bracket. On the axis of 10, 25 bins give 0.4.
        counts.push_back(qel::BinCountOfItem(i));
        widths.append(i.left(i.indexOf(QLatin1Char('('))).trimmed());
    }
    EXPECT_EQ(counts, (std::vector<int> { 10, 20, 25, 50, 100 }));
    EXPECT_EQ(widths, (QStringList { "1.0", "0.5", "0.4", "0.2", "0.1" }));
    EXPECT_TRUE(items.front().endsWith(QStringLiteral("   (10) ")));
}

TEST(HistogramBins, EveryOfferedWidthDividesTheAxis)
{
    // The spans run from 3 (6 x 0.5) to 1e11 (5 x 2e10), so the tolerance below is relative to the
    // span. A width that was rounded for display would miss it when multiplied by its count.
    for (const auto& axis : { Axis(0, 0, 5, 2, 0, 0), Axis(0, 0, 6, 5, -1, 1), Axis(100, 0, 4, 25, 0, 0),
             Axis(-30, -1, 6, 1, 0, 0), Axis(0, 0, 7, 3, 2, 0), Axis(0, 0, 5, 2, 10, 0),
             Axis(0, 0, 4, 25, 8, 0) }) {
        const double span = axis[2] * axis[3] * std::pow(10.0, axis[4]);
        for (const QString& i : qel::GetAvailFrequencies(axis)) {
            SCOPED_TRACE(i.toStdString());
            const int n = qel::BinCountOfItem(i);
            const double w = i.left(i.indexOf(QLatin1Char('('))).trimmed().toDouble();
            EXPECT_NEAR(w * n, span, 1e-9 * span);
        }
    }
}

TEST(HistogramBins, DefaultCountIsTheNearestOfferedTheLargerOnATie)
{
    const QStringList items = qel::GetAvailFrequencies(Axis(0, 0, 5, 2, 0, 0));
    const struct {
        int wanted, count, index;
    } rows[]
        = { { 25, 25, 2 }, { 35, 25, 2 }, { 75, 100, 4 }, { 10, 10, 0 }, { 100, 100, 4 }, { 60, 50, 3 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wanted);
        // The argument works both ways: it brings the wanted count and takes away the index of the
        // chosen item. A wanted 75 is 25 from both 50 and 100 and becomes 100 at index 4; 35 is
        // nearer to 25 than to 50. The variable is therefore set anew for each row.
        int target = r.wanted;
        EXPECT_EQ(qel::GetDefFrequency(items, target), r.count);
        EXPECT_EQ(target, r.index);
    }
    int target = 40;
    // With nothing offered, the wanted count is returned and the argument keeps it, so here it is
    // not an index.
    EXPECT_EQ(qel::GetDefFrequency({}, target), 40);
    EXPECT_EQ(target, 40);
}

TEST(HistogramBins, WantedCountFollowsTheShareOfTheAxisTheDataCover)
{
    // The less of the axis the data cover, the more bins are wanted. Data from 2 to 5 cover 3 of
    // 10, or 30 %, and get 50. Shares of exactly a half and exactly a fifth take the larger count.
    const auto axis = Axis(0, 0, 5, 2, 0, 0);
    EXPECT_EQ(qel::WantedBinCount(2, 8, axis), 25); // 60 %
    EXPECT_EQ(qel::WantedBinCount(2, 5, axis), 50); // 30 %
    EXPECT_EQ(qel::WantedBinCount(2, 3.5, axis), 100); // 15 %
    EXPECT_EQ(qel::WantedBinCount(0, 5, axis), 50); // exactly half
    EXPECT_EQ(qel::WantedBinCount(0, 2, axis), 100); // exactly a fifth
}

// Counts by an independent rule: the class of x is the number of upper bounds below x, plus one.
std::vector<int> CountsBySearch(const std::vector<double>& x, const std::vector<double>& edges, int n)
{
    // n intervals with marks at both ends make n + 1 classes, and the unused slot 0 makes n + 2
    // entries.
    std::vector<int> c(std::size_t(n + 2), 0);
    for (double v : x) {
        // lower_bound finds the first edge not below v, which keeps a value on a bound in the
        // lower class. With n = 10, 0.5 meets edge 1 and goes to class 1, while 40 passes all the
        // edges searched and lands in class 11.
        const auto it = std::lower_bound(edges.begin() + 1, edges.begin() + 1 + n, v);
        ++c[std::size_t(1 + (it - (edges.begin() + 1)))];
    }
    return c;
}

TEST(HistogramCounts, BoundsGoToTheLowerClassAndTheEndsTakeTheRest)
{
    const double xmin = 0, xmax = 10;
    const int n = 10;
    std::vector<qel::HistSetSample> samples(1);
    // Class marks 0, 1, ..., 10: bounds at -0.5, 0.5, ..., 9.5, 10.5.
    samples[0].Sorted = { -3, -0.5, 0.5, 0.5000001, 2, 4.5, 9.5, 9.6, 10.4, 12, 40 };
    std::array<int, 6> yscale {};
    HistData D;
    // The empty user scale leaves the count axis to be chosen automatically, and its intervals and
    // step come back in yscale.
    qel::GetHistFrequencies(D, samples, xmin, xmax, n, {}, yscale);
    ASSERT_EQ(D.BinEdges.size(), std::size_t(n + 2));
    EXPECT_DOUBLE_EQ(D.BinEdges[1], 0.5);
    EXPECT_DOUBLE_EQ(D.BinEdges[10], 9.5);
    const std::vector<int>& c = D.BinCounts[1];
    EXPECT_EQ(c[1], 3); // -3, -0.5 and 0.5 on the bound
    EXPECT_EQ(c[2], 1); // 0.5000001
    EXPECT_EQ(c[3], 1);
    EXPECT_EQ(c[5], 1); // 4.5 on the bound of class 5
    EXPECT_EQ(c[10], 1); // 9.5 on the last inner bound
    EXPECT_EQ(c[11], 4); // 9.6, 10.4 and everything beyond the axis
    // No value may be lost beyond the ends: 3 + 1 + 1 + 1 + 1 + 4 makes the 11 values of the
    // sample.
    EXPECT_EQ(std::accumulate(c.begin() + 1, c.end(), 0), int(samples[0].Sorted.size()));
    EXPECT_EQ(c, CountsBySearch(samples[0].Sorted, D.BinEdges, n));
    EXPECT_EQ(D.CurvePeaks[1], 4);
    EXPECT_EQ(D.YMaxCount, yscale[0] * yscale[1]);
    EXPECT_GE(D.YMaxCount, 4);
}

TEST(HistogramCounts, EqualTheCountsOfNumpyExactly)
{
    QFile f(QStringLiteral(QEL_TEST_DATA "/class_counts.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    int cases = 0;
    while (!in.atEnd()) {
        const QStringList head = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A case takes three lines: a head of four fields, the values, and the expected counts.
        // Lines with another number of fields are passed over until the next head.
        if (head.size() != 4)
            continue;
        const double xmin = head[1].toDouble(), xmax = head[2].toDouble();
        const int n = head[3].toInt();
        std::vector<qel::HistSetSample> samples(1);
        for (const QString& v : in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            samples[0].Sorted.push_back(v.toDouble());
        // The leading 0 stands for the unused slot, so that the whole vectors can be compared.
        std::vector<int> expected { 0 };
        for (const QString& v : in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            expected.push_back(v.toInt());
        SCOPED_TRACE(cases);
        std::array<int, 6> yscale {};
        HistData D;
        qel::GetHistFrequencies(D, samples, xmin, xmax, n, {}, yscale);
        EXPECT_EQ(D.BinCounts[1], expected);
        ++cases;
    }
    // Without this check a file with no readable head would pass, as the loop would compare
    // nothing.
    EXPECT_EQ(cases, 5);
}

TEST(HistogramCounts, UserYScaleReplacesTheAutomaticOne)
{
    std::vector<qel::HistSetSample> samples(1);
    samples[0].Sorted = { 1, 2, 2, 3 };
    // The entries 7, 8 and 9 are markers that must survive: a user axis replaces only intervals,
    // step and minor count, at indices 0, 1 and 3.
    std::array<int, 6> yscale { 0, 0, 7, 0, 8, 9 };
    HistData D;
    qel::GetHistFrequencies(D, samples, 0, 4, 10, { true, 3, 5, 2 }, yscale);
    EXPECT_EQ(yscale, (std::array<int, 6> { 3, 5, 7, 2, 8, 9 }));
    EXPECT_EQ(D.YMaxCount, 15);
}

TVarFunParams LineVF()
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.DefModel = vf.SelModel = 2;
    vf.VFPara[2][1] = 0.5;
    vf.VFPara[2][2] = 0.02;
    vf.VFPara[2][3] = 2;
    return vf;
}

TEST(HistogramCurves, UserAndPredictedErrorsFollowTheirFormulas)
{
    const TVarFunParams vf = LineVF();
    qel::HistCurveInput in;
    in.DesignCode = 613; // user CV 1 and the open file's function at three means
    in.NumMeans = 3;
    in.SelMeans = { 0, 10, 40, -20, 0, 0 };
    in.UserCV1 = 8;
    in.CurrentVF = &vf;
    in.GroupAdjustRep = 3;
    in.MaxRelFrequency = 0.9;
    HistData D;
    std::array<int, 6> yscale {};
    qel::GetErrorDetails(D, in, yscale);
    EXPECT_EQ(D.NumCurves, 6);
    EXPECT_EQ(D.NumRegions, 9);
    EXPECT_EQ((std::array<int, 3> { D.RegionCurve[1], D.RegionCurve[2], D.RegionCurve[3] }),
        (std::array<int, 3> { 1, 2, 2 }));
    double smallest = 1e300;
    for (int m = 1; m <= 3; ++m) {
        const double mean = in.SelMeans[std::size_t(m)];
        const auto& user = D.ErrorCurveTable[std::size_t(m)];
        // The SD follows the size of the mean, not its sign: for -20 it is 1.6, and the curve runs
        // from -25.6 to -14.4.
        EXPECT_DOUBLE_EQ(user.SD, std::fabs(mean) * 8 / 100);
        EXPECT_DOUBLE_EQ(user.Lower, mean - 3.5 * user.SD);
        EXPECT_DOUBLE_EQ(user.Upper, mean + 3.5 * user.SD);
        const auto& pred = D.ErrorCurveTable[std::size_t(3 + m)];
        // The variance is divided by the 3 replicates before the root is taken. These curves come
        // after the three of the user CV, hence the 3 + m.
        EXPECT_NEAR(pred.SD, std::sqrt(EvalVarianceFunction(vf, true, mean) / 3), 1e-12);
        smallest = std::min({ smallest, user.SD, pred.SD });
    }
    // The third mean is -20, for which a CV in percent is not given.
    EXPECT_EQ(D.TableCVList.value(3), QStringLiteral("Null"));
    EXPECT_EQ(D.TableCVList.value(1), QStringLiteral("8.00%"));
    // A curve's peak is this constant divided by its SD, so the narrowest curve reaches exactly
    // 0.9 and the others stay below it or equal it.
    EXPECT_DOUBLE_EQ(D.PeakConstant, 0.9 * smallest);
    EXPECT_EQ(yscale, (std::array<int, 6> { 5, 2, -1, 4, 3, 1 }));
}

TEST(HistogramCurves, BiologicalCurvesCombineWithTheErrorOfOneMeasurement)
{
    const TVarFunParams vf = LineVF();
    qel::HistCurveInput in;
    in.DesignCode = 1232; // biological + the file's function + user CV 2
    in.NumMeans = 1;
    in.SelMeans = { 0, 50, 0, 0, 0, 0 };
    in.UserCV2 = 12.5;
    in.BVCV = 10;
    in.CurrentVF = &vf;
    in.GroupAdjustRep = 4;
    HistData D;
    std::array<int, 6> yscale {};
    qel::GetBVDetails(D, in, yscale);
    EXPECT_EQ(D.NumCurves, 3);
    EXPECT_EQ(D.NumRegions, 6);
    const double bio = 10 * 50 / 100.0;
    EXPECT_DOUBLE_EQ(D.ErrorCurveTable[1].SD, bio);
    // Variances are added, not SDs: with the biological SD of 5 and a user SD of 6.25, the third
    // curve gets the root of 25 + 39.0625, about 8.0. The division by 1 shows that GroupAdjustRep,
    // though set to 4, has no effect here.
    EXPECT_NEAR(
        D.ErrorCurveTable[2].SD, std::sqrt(bio * bio + EvalVarianceFunction(vf, true, 50) / 1), 1e-12);
    EXPECT_DOUBLE_EQ(D.ErrorCurveTable[3].SD, std::sqrt(bio * bio + std::pow(12.5 * 50 / 100, 2)));
    // The other two curves add variance to the biological one, so its SD is the smallest and sets
    // the constant.
    EXPECT_DOUBLE_EQ(D.PeakConstant, in.MaxRelFrequency * bio);
    EXPECT_EQ(D.TableCVList.value(1), QStringLiteral("10.0%"));
    // The table shows the CV as entered, not that of the combined curve.
    EXPECT_EQ(D.TableCVList.value(3), QStringLiteral("12.5%"));
}

TEST(HistogramTables, LabelValuesTakeThePlotSeparatorAndIDsStay)
{
    HistData D;
    D.TableIDList = { " ", "Set 1.2" };
    D.TableNList = { " ", "12" };
    D.TableMeanList = { " ", "12.5" };
    D.TableSDList = { " ", "0,25" };
    D.TableCVList = { " ", "5.00%" };
    qel::MakeLabelValues(D, QLatin1Char(','));
    EXPECT_EQ(D.TableMeanList.value(1), QStringLiteral("12,5"));
    EXPECT_EQ(D.TableCVList.value(1), QStringLiteral("5,00%"));
    EXPECT_EQ(D.TableIDList.value(1), QStringLiteral("Set 1.2"));
    // A second call on the same lists must convert back, so the separators can be changed again
    // after the labels are made.
    qel::MakeLabelValues(D, QLatin1Char('.'));
    EXPECT_EQ(D.TableSDList.value(1), QStringLiteral("0.25"));
    // "S" passes on the separator given as second argument, while "P" and "C" force a point and a
    // comma against it.
    EXPECT_EQ(qel::PlotSeparatorOf(QStringLiteral("S"), QLatin1Char(',')), QLatin1Char(','));
    EXPECT_EQ(qel::PlotSeparatorOf(QStringLiteral("P"), QLatin1Char(',')), QLatin1Char('.'));
    EXPECT_EQ(qel::PlotSeparatorOf(QStringLiteral("C"), QLatin1Char('.')), QLatin1Char(','));
}

TEST(HistogramShading, OverlappingSlotsGetDistinctPhases)
{
    // 1 overlaps 2 and 3; 2 overlaps 3; 4 stands alone.
    std::vector<std::vector<bool>> o(5, std::vector<bool>(5, false));
    // Only pairs with the lower slot first are marked. Slots 1 to 3 all meet one another and need
    // phases 1, 2 and 3; slot 4 meets none and can use phase 1 again.
    o[1][2] = o[1][3] = o[2][3] = true;
    const std::vector<int> p = qel::AssignPatterns(4, o);
    EXPECT_EQ(p, (std::vector<int> { 0, 1, 2, 3, 1 }));
    std::vector<std::vector<bool>> none(3, std::vector<bool>(3, false));
    EXPECT_EQ(qel::AssignPatterns(2, none), (std::vector<int> { 0, 1, 1 }));
}

TEST(HistogramShading, PeriodsAndPhaseSteps)
{
    const struct {
        int count, shading, period;
    } rows[] = { { 1, 1, 2 }, { 1, 3, 4 }, { 2, 1, 4 }, { 3, 1, 6 }, { 4, 2, 6 }, { 6, 1, 8 }, { 7, 1, 10 },
        { 9, 1, 12 }, { 10, 1, 14 }, { 12, 1, 16 }, { 14, 1, 18 }, { 15, 1, 20 }, { 18, 1, 22 },
        { 30, 1, 24 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.count);
        EXPECT_EQ(qel::ScreenShadingPeriod(r.count, r.shading), r.period);
    }
    // Spacing 8 with three phases: 0, 3, 6.
    const int t = qel::OutputPhaseStep(8, 3);
    // 8 / 3 is 2.67 and is rounded to 3, which still keeps the last phase, 6, within the spacing.
    EXPECT_EQ(t, 3);
    EXPECT_EQ((std::array<int, 3> { 0 * t, 1 * t, 2 * t }), (std::array<int, 3> { 0, 3, 6 }));
    EXPECT_EQ(qel::OutputPhaseStep(4, 2), 2);
    // Phases take the odd positions 1, 3, 5 first, which keeps neighbours two apart, and turn to
    // even ones once the period is passed.
    EXPECT_EQ(qel::ScreenPhase(1, 2), 1);
    EXPECT_EQ(qel::ScreenPhase(2, 4), 3);
    EXPECT_EQ(qel::ScreenPhase(3, 4), 2); // 5 beyond the period 4: (5 mod 4) x 2
}

} // namespace
