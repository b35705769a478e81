/*
 * Computes what a histogram or error-curve plot needs: bin choices, class counts, curve tables,
 * label texts and shading patterns. GetHistFrequencies handles measured sets, while
 * GetErrorDetails and GetBVDetails handle curves derived from a design code; each refills the
 * shared HistData and sets the Y scale. Label lists start with a blank entry so that text index
 * and set or curve number agree. MakeLabelValues rewrites separators in these lists and therefore
 * belongs after they are filled.
 */
#include "histograms/HistogramData.h"

#include "grid/SetSummaries.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

double Pow10(int e)
{
    return std::pow(10.0, e);
}

// The value printed with d decimals and read back.
double Printed(double x, int d)
{
    return QString::number(x, 'f', std::max(0, d)).toDouble();
}

// One less than the number of digits: 250 gives 2. Values outside 1 to 10000000 give 0.
int DigitsLessOne(long long a)
{
    if (a < 1 || a > 10000000)
        return 0;
    int b = 0;
    while (a >= 10) {
        a /= 10;
        ++b;
    }
    return b;
}

void ClearTables(HistData& D)
{
    for (QStringList* l : { &D.TableIDList, &D.TableNList, &D.TableMinList, &D.TableMaxList, &D.TableMeanList,
             &D.TableSDList, &D.TableCVList })
        l->clear();
}

void FixedErrorYScale(HistData& D, std::array<int, 6>& YScale, double smallestSD, double maxRel)
{
    YScale = { 5, 2, -1, 4, 3, 1 };
    // PeakConstant divided by an SD equals maxRel for the narrowest curve and less for wider ones:
    // with maxRel 0.9 and SDs 2 and 4, the constant 1.8 gives 0.9 and 0.45.
    D.PeakConstant = maxRel * smallestSD;
    D.YAxisTop = 1.0;
}

} // namespace

double HistAxisStart(const std::array<int, 8>& XScale)
{
    return XScale[0] * Pow10(XScale[1]);
}

double HistAxisEnd(const std::array<int, 8>& XScale)
{
    return HistAxisStart(XScale) + double(XScale[2]) * XScale[3] * Pow10(XScale[4]);
}

// Offers the counts from 10 to 100 whose bin width is exact at the printed decimals. For 5
// intervals of 2 x 10^1 the span is 100 and d is 0, so 10, 20, 25, 50 and 100 are listed. The
// counts ascend, which GetDefFrequency needs.
QStringList GetAvailFrequencies(const std::array<int, 8>& XScale)
{
    const long long a = static_cast<long long>(XScale[2]) * XScale[3];
    const int e = XScale[4];
    const double S = double(a) * Pow10(e);
    int d = std::max(0, 2 - DigitsLessOne(a) - e);
    int W = 0;
    if (d == 0)
        W = int(QString::number(Round(S) / 10).size());
    else
        W = int(QString::number(Pow10(e - 1) * double(a), 'f', d).size());
    const double f = Printed(S / 100, d);
    // If a hundredth of the span does not fit in d decimals, two more are allowed. A span of 250
    // starts with d = 0, but 2.5 needs a decimal, so d becomes 2 and W grows by the separator and
    // two digits.
    if (d == 0 && !(std::fabs(f * 100 - S) < 1e-13)) {
        d = 2;
        W += 3;
    } else if (d > 0 && !(std::fabs(f * 100 - S) < 1e-14)) {
        d += 2;
        W += 3;
    }
    QStringList items;
    for (int i = 10; i <= 100; ++i) {
        const double w = S / i;
        const double g = Printed(w, d);
        const double miss = std::fabs(g * i - S);
        // The printed width times the count must give back the span; otherwise the label would
        // show a rounded width.
        if (!(d == 0 ? miss < 1e-13 : miss < 1e-14))
            continue;
        const QString width = FormatFixedWidth(W, d, d == 0 ? double(Round(w)) : w);
        items.append(width + QStringLiteral("   (") + QString::number(i) + QStringLiteral(") "));
    }
    return items;
}

// Reads 20 from "5   (20) ". A text without both brackets, or without a number between them, gives
// 0.
int BinCountOfItem(const QString& Item)
{
    const qsizetype open = Item.indexOf(QLatin1Char('('));
    const qsizetype close = Item.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return 0;
    return Item.mid(open + 1, close - open - 1).trimmed().toInt();
}

// Target enters as the wanted count and leaves as the index of the chosen item, while the count
// itself is returned. With an empty list Target stays as it was and is returned.
int GetDefFrequency(const QStringList& AvailBinList, int& Target)
{
    long long best = 10000000;
    int chosen = -1;
    for (int i = 0; i < AvailBinList.size(); ++i) {
        const long long dist = std::llabs(static_cast<long long>(BinCountOfItem(AvailBinList[i])) - Target);
        // Distances fall and then rise in an ascending list, so the first increase ends the
        // search. A tie moves on to the larger count: for 25 between 20 and 30, 30 wins.
        if (dist > best)
            break;
        best = dist;
        chosen = i;
    }
    if (chosen < 0)
        return Target;
    Target = chosen;
    return BinCountOfItem(AvailBinList[chosen]);
}

int WantedBinCount(double DataMin, double DataMax, const std::array<int, 8>& XScale)
{
    const double r = (DataMax - DataMin) / (double(XScale[2]) * XScale[3] * Pow10(XScale[4]));
    // Written as a negation so that a NaN ratio also gives 25. Data covering 30 of a span of 100
    // give 50.
    if (!(r <= 0.5))
        return 25;
    return r > 0.2 ? 50 : 100;
}

// Sorted must be ascending, because one pass moves through values and edges together. A value
// equal to an edge belongs to the class below it, class 1 also takes everything lower, and class n
// + 1 takes what lies above the last edge used. Class 0 stays 0.
void CountClasses(
    std::span<const double> Sorted, std::span<const double> Edges, int n, std::vector<int>& Counts)
{
    Counts.assign(std::size_t(n + 2), 0);
    const std::size_t N = Sorted.size();
    std::size_t pos = 0;
    for (int k = 1; k <= n && pos < N; ++k) {
        int c = 0;
        // A comparison with NaN is not "larger", so such a value counts here.
        while (pos < N && !(Sorted[pos] > Edges[std::size_t(k)])) {
            ++c;
            ++pos;
        }
        Counts[std::size_t(k)] = c;
    }
    Counts[std::size_t(n + 1)] = int(N - pos);
}

void GetHistFrequencies(HistData& D, std::span<const HistSetSample> Samples, double XMin, double XMax,
    int BinsUsed, const HistUserYScale& User, std::array<int, 6>& YScale)
{
    const int n = std::max(1, BinsUsed);
    D.BinsUsed = n;
    const double h = (XMax - XMin) / (2.0 * n);
    D.BinEdges.assign(std::size_t(n + 2), 0);
    // h is half a bin width, so bins are centred on the axis start and its multiples. For 0 to 100
    // with 10 bins, h is 5 and the edges run -5, 5, 15 up to 105; the last class is centred on
    // 100.
    for (int k = 0; k <= n + 1; ++k)
        D.BinEdges[std::size_t(k)] = (2.0 * k - 1) * h + XMin;
    for (auto& c : D.BinCounts)
        c.assign(std::size_t(n + 2), 0);
    ClearTables(D);
    for (QStringList* l : { &D.TableIDList, &D.TableNList, &D.TableMinList, &D.TableMaxList, &D.TableMeanList,
             &D.TableSDList, &D.TableCVList })
        l->append(QStringLiteral(" "));
    // Samples after the fifth are ignored.
    const int sets = int(std::min<std::size_t>(Samples.size(), 5));
    D.NumPlotMeans = D.NumCurves = D.NumColourRegions = D.NumRegions = sets;
    D.HighestCount = 0;
    for (int s = 1; s <= sets; ++s) {
        const HistSetSample& x = Samples[std::size_t(s - 1)];
        D.CurveMeans[std::size_t(s)] = x.Mean;
        D.TableIDList.append(x.ID);
        D.TableNList.append(x.N);
        D.TableMinList.append(x.Min);
        D.TableMaxList.append(x.Max);
        D.TableMeanList.append(x.MeanText);
        D.TableSDList.append(x.SD);
        D.TableCVList.append(x.CV);
        CountClasses(x.Sorted, D.BinEdges, n, D.BinCounts[std::size_t(s)]);
        const auto& c = D.BinCounts[std::size_t(s)];
        // Skips the unused class 0 but includes the class beyond the last bin.
        const int peak = *std::max_element(c.begin() + 1, c.end());
        D.CurvePeaks[std::size_t(s)] = peak;
        D.HighestCount = std::max(D.HighestCount, peak);
    }
    if (User.On) {
        YScale[0] = User.Intervals;
        YScale[1] = User.Step;
        YScale[3] = User.Minor;
    } else {
        // At least 1 is passed, so sets without values still get a count axis. The automatic
        // fields are left untouched while the user's scale is on.
        ScaleCountAxis(std::max(1, D.HighestCount), D.AutoYIntervals, D.AutoYStep, D.AutoYMinor);
        YScale[0] = D.AutoYIntervals;
        YScale[1] = D.AutoYStep;
        YScale[3] = D.AutoYMinor;
    }
    D.YMaxCount = YScale[0] * YScale[1];
}

QString UserErrorSDText(double SD, int GridDecimals)
{
    return FittedNumberText(SD, GridDecimals, 3, 12).text;
}

QString UserCVText(double CV, double Mean)
{
    // A mean of zero, below zero or NaN has no meaningful CV. Otherwise 9.5 prints as "9.50%" and
    // 12.34 as "12.3%".
    if (!(Mean > 0))
        return QStringLiteral("Null");
    return QString::number(CV, 'f', CV < 10 ? 2 : 1).trimmed() + QLatin1Char('%');
}

namespace {

// SD and texts of the error source at a mean, for Reps replicates of predicted errors.
struct SourceError {
    double SD = 0;
    QString SDText, CVText;
};

SourceError ErrorOfSource(int source, double mean, const HistCurveInput& In, bool single)
{
    SourceError r;
    if (source == 1 || source == 2) {
        const double cv = source == 1 ? In.UserCV1 : In.UserCV2;
        // A mean of 50 with a CV of 4 gives an SD of 2; the absolute value keeps the SD from
        // turning negative with the mean.
        r.SD = std::fabs(mean) * cv / 100;
        r.SDText = UserErrorSDText(r.SD, In.GridDecimals);
        r.CVText = UserCVText(cv, mean);
        return r;
    }
    const TVarFunParams* vf = source == 3 ? In.CurrentVF : In.CompVF;
    // Biological curves ask for single results, so replicate adjustment is switched off for them.
    const int reps = single ? 1 : (source == 3 ? In.GroupAdjustRep : In.CompAdjustRep);
    // Without a variance function the SD stays 0 and both texts stay empty.
    if (!vf)
        return r;
    double lower = 0, upper = 0;
    QString meanText;
    GetPredictedErrorTexts(
        In.GridDecimals, std::max(1, reps), *vf, mean, r.SD, lower, upper, meanText, r.SDText, r.CVText);
    return r;
}

void StoreRow(HistData& D, int row, double mean, double sd)
{
    // Columns are mean, SD and the curve's ends at 3.5 SD either side: mean 50 with SD 2 runs from
    // 43 to 57.
    D.ErrorCurveTable[std::size_t(row)] = { mean, sd, mean - 3.5 * sd, mean + 3.5 * sd };
}

} // namespace

// The last two digits of the design code name the sources. For 813 with two means, source 1 fills
// rows 1 and 2 and source 3 fills rows 3 and 4, and the SD and CV texts follow the same numbering.
void GetErrorDetails(HistData& D, const HistCurveInput& In, std::array<int, 6>& YScale)
{
    double smallest = 1e20;
    D.ErrorCurveTable = {};
    const int N = std::clamp(In.NumMeans, 1, 5);
    D.NumPlotMeans = N;
    const int s1 = In.DesignCode / 10 % 10, s2 = In.DesignCode % 10;
    if (s2 == 0) {
        D.NumCurves = D.NumRegions = N;
        D.RegionCurve = { 0, 1, 0, 0, 0, 0, 0 };
    } else {
        D.NumCurves = 2 * N;
        D.NumRegions = 3 * N;
        D.RegionCurve = { 0, 1, 2, 2, 0, 0, 0 };
    }
    ClearTables(D);
    D.TableSDList.append(QStringLiteral(" "));
    D.TableCVList.append(QStringLiteral(" "));
    for (int c = 1; c <= (s2 == 0 ? 1 : 2); ++c) {
        const int source = c == 1 ? s1 : s2;
        for (int m = 1; m <= N; ++m) {
            const double mean = In.SelMeans[std::size_t(m)];
            const SourceError e = ErrorOfSource(source, mean, In, false);
            StoreRow(D, (c - 1) * N + m, mean, e.SD);
            D.TableSDList.append(e.SDText);
            D.TableCVList.append(e.CVText);
            // The minimum runs over both sources, since the narrowest curve of the plot sets the
            // peak constant.
            smallest = std::min(smallest, e.SD);
        }
    }
    FixedErrorYScale(D, YScale, smallest, In.MaxRelFrequency);
}

void GetBVDetails(HistData& D, const HistCurveInput& In, std::array<int, 6>& YScale)
{
    double smallest = 1e20;
    D.ErrorCurveTable = {};
    const int N = std::clamp(In.NumMeans, 1, 5);
    D.NumPlotMeans = N;
    const int s1 = In.DesignCode / 10 % 10, s2 = In.DesignCode % 10;
    // b is the number of curves per mean: the biological one alone, or joined by one or two
    // combined with an error source.
    const int b = (In.DesignCode == 900 || In.DesignCode == 1300) ? 1 : (s2 == 0 ? 2 : 3);
    D.NumCurves = b * N;
    D.NumRegions = (b == 1 ? 1 : b == 2 ? 3 : 6) * N;
    if (b == 1)
        D.RegionCurve = { 0, 1, 0, 0, 0, 0, 0 };
    else if (b == 2)
        D.RegionCurve = { 0, 1, 2, 2, 0, 0, 0 };
    else
        D.RegionCurve = { 0, 1, 2, 3, 2, 3, 3 };
    ClearTables(D);
    D.TableCVList.append(QStringLiteral(" "));
    std::array<double, 6> bio {};
    for (int c = 1; c <= b; ++c) {
        for (int m = 1; m <= N; ++m) {
            const double mean = In.SelMeans[std::size_t(m)];
            // The first pass must come first: it stores the biological SDs that the later passes
            // combine.
            if (c == 1) {
                bio[std::size_t(m)] = In.BVCV * mean / 100;
                StoreRow(D, m, mean, bio[std::size_t(m)]);
                D.TableCVList.append(UserCVText(In.BVCV, mean));
                // Combining adds a square, so no later curve is narrower than the biological one
                // of its mean; the smallest is settled in this pass.
                smallest = std::min(smallest, bio[std::size_t(m)]);
                continue;
            }
            const int source = c == 2 ? s1 : s2;
            SourceError e = ErrorOfSource(source, mean, In, true);
            if (source == 1 || source == 2)
                e.SD = (source == 1 ? In.UserCV1 : In.UserCV2) * mean / 100;
            // Independent variations add as squares: 3 and 4 give 5. The CV text stored below
            // remains that of the error source, not of the combined SD.
            const double sd = std::sqrt(bio[std::size_t(m)] * bio[std::size_t(m)] + e.SD * e.SD);
            StoreRow(D, (c - 1) * N + m, mean, sd);
            D.TableCVList.append(e.CVText);
        }
    }
    FixedErrorYScale(D, YScale, smallest, In.MaxRelFrequency);
}

QChar PlotSeparatorOf(const QString& DecSep, QChar System)
{
    // "S" follows the system, "P" means a point, and every other value gives a comma.
    if (DecSep == QLatin1String("S"))
        return System;
    return DecSep == QLatin1String("P") ? QLatin1Char('.') : QLatin1Char(',');
}

void SetNumberSeparator(QStringList& Lines, QChar Sep)
{
    for (QString& line : Lines) {
        // Changes one character per text, the first point or, if there is none, the first comma.
        // Texts without either stay as they are.
        qsizetype i = line.indexOf(QLatin1Char('.'));
        if (i < 0)
            i = line.indexOf(QLatin1Char(','));
        if (i >= 0)
            line[i] = Sep;
    }
}

void MakeLabelValues(HistData& D, QChar Sep)
{
    // IDs and counts are left out, so a point inside an ID is not altered.
    for (QStringList* l :
        { &D.TableMinList, &D.TableMaxList, &D.TableMeanList, &D.TableSDList, &D.TableCVList })
        SetNumberSeparator(*l, Sep);
}

// Gives overlapping regions different pattern numbers, starting from 1 for each and raising the
// later one of a clashing pair. Three regions that all overlap end as 1, 2, 3. Overlaps is indexed
// from 1 and read only where the first index is the smaller. Passes repeat because a raise can
// cause a new clash, and stop once nothing changes.
std::vector<int> AssignPatterns(int n, const std::vector<std::vector<bool>>& Overlaps)
{
    std::vector<int> p(std::size_t(std::max(0, n) + 1), 1);
    p[0] = 0;
    for (int pass = 0; pass < n; ++pass) {
        bool changed = false;
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j)
                if (Overlaps[std::size_t(i)][std::size_t(j)] && p[std::size_t(i)] == p[std::size_t(j)]) {
                    ++p[std::size_t(j)];
                    changed = true;
                }
        if (!changed)
            break;
    }
    return p;
}

int ScreenShadingPeriod(int PatternCount, int Shading)
{
    const int c = PatternCount;
    // With a single pattern the period depends on the shading item; from two on, just the count
    // matters.
    if (c <= 1)
        return Shading == 3 ? 4 : 2;
    if (c == 2)
        return 4;
    if (c <= 4)
        return 6;
    if (c <= 6)
        return 8;
    if (c == 7)
        return 10;
    if (c <= 9)
        return 12;
    if (c == 10)
        return 14;
    if (c <= 12)
        return 16;
    if (c <= 14)
        return 18;
    if (c == 15)
        return 20;
    return c <= 18 ? 22 : 24;
}

int OutputPhaseStep(int P, int c)
{
    if (c <= 0)
        return 0;
    int t = P / c;
    // Rounds P / c to the nearest whole step, with halves going down.
    if (2 * (P % c) > c)
        ++t;
    // The last of c phases must still lie inside the period. For P = 10 and c = 6 the step rounds
    // to 2, but 5 * 2 exceeds 9, so it drops to 1.
    if ((c - 1) * t > P - 1)
        --t;
    return t;
}

int ScreenPhase(int p, int P)
{
    int phi = 2 * p - 1;
    // Odd phases are used first, and numbers past the period fold onto even ones: with P = 6,
    // patterns 1 to 4 get 1, 3, 5 and 2. P = 0 skips the fold and the division.
    if (P > 0 && P < phi)
        phi = (phi % P) * 2;
    return phi;
}

} // namespace qel
