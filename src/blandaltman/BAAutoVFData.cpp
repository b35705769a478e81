/*
 * Turns the complete pairs of the grid into means and variances in the global EstimationSets and,
 * if asked, pools them into groups. GetQELBAAutoVFData runs ReadPairs while UVStored is clear,
 * which sorts the pairs by mean and copies the first ten sets and the ranges into
 * BlandAltmanAutoVF. It then puts those ten back, and GroupPairs may overwrite the front of the
 * arrays with group values. Sets beyond the tenth are not in the record, so EstimationSets must
 * keep them between calls.
 */
#include "blandaltman/BAAutoVFData.h"
#include "platform/FailurePoints.h"

#include "blandaltman/BAState.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "numeric/IndexSort.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace qel {
namespace {

// Works on the text because a double does not tell how many decimals were entered. "1.50" has its
// separator at 1, the scan stops at end = 3, and 3 - 1 - 1 gives 1; "2.00" gives 0.
int Decimals(const QString& Text)
{
    const int sep = Text.indexOf(DecimalSeparator());
    if (sep < 0)
        return 0;
    int end = int(Text.size());
    while (end > sep + 1 && Text[end - 1] == QLatin1Char('0'))
        --end;
    return end - sep - 1;
}

void Advance(const ExtractionProgress& Progress, int Step)
{
    if (Progress)
        Progress(Step);
}

// Reads the complete pairs of the grid, sorted by mean, into the sets and the record's Store fields.
void ReadPairs(const TQELDataGrid& Grid, int Step, const ExtractionProgress& Progress)
{
    TEstimationSets& S = EstimationSets;
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    const bool t = Grid.Transposed();
    const int rows = t ? Grid.ColCount() : Grid.RowCount();
    // Element 0 is a filler in all three vectors, so pairs count from 1 as in the sets, and index
    // starts out as 1, 2, 3 and so on.
    std::vector<double> means(1), vars(1);
    std::vector<int> index(1);
    for (int r = 1; r < rows; ++r) {
        QString xText = t ? Grid.Cells(r, 1) : Grid.Cells(1, r);
        QString yText = t ? Grid.Cells(r, 2) : Grid.Cells(2, r);
        if (xText.isEmpty() || yText.isEmpty())
            continue;
        const double x = StrToFloat(xText) + BAShift, y = StrToFloat(yText) + BAShift;
        // A shift can change the number of decimals, so the texts are rebuilt from the shifted
        // values before their decimals are counted.
        if (BAShift > 0) {
            xText = FormatFloat(QStringLiteral("0.00000000000000"), x).left(16);
            yText = FormatFloat(QStringLiteral("0.00000000000000"), y).left(16);
        }
        double m = (x + y) / 2;
        const double dx = x - m, dy = y - m;
        // With x = 10 and y = 12, m is 11 and v is 1 + 1 - 0 = 2; the last term is zero but for
        // rounding in m.
        double v = dx * dx + dy * dy - (dx + dy) * (dx + dy) / 2;
        // Written as a negation so that the NaN of 0 / 0, from two zero values, also takes the
        // rounding variance.
        if (!(v / m > 1e-12))
            v = BAPairRoundingVariance(xText, yText);
        m = std::max(m, 1e-6 / std::sqrt(2.0));
        means.push_back(m);
        vars.push_back(v);
        index.push_back(int(index.size()));
        Advance(Progress, Step);
    }
    const int n = int(means.size()) - 1;
    // Too many pairs are treated like a lack of memory: the catch in GetQELBAAutoVFData turns this
    // into false.
    if (n > TEstimationSets::MaxSets)
        throw std::bad_alloc();
    std::vector<double> keys(means);
    SortIndexByValue(1, n, index, keys);
    S.Resize(std::max(n, 10));
    S.NSets = n;
    S.UMin = VMin = 1e200;
    S.UMax = VMax = -1e200;
    for (int i = 1; i <= n; ++i) {
        const std::size_t k = std::size_t(i), from = std::size_t(index[k]);
        S.SetMeans[k] = means[from];
        S.SetVars[k] = vars[from];
        S.SetDF[k] = 1;
        S.UMin = std::min(S.UMin, S.SetMeans[k]);
        S.UMax = std::max(S.UMax, S.SetMeans[k]);
        VMin = std::min(VMin, S.SetVars[k]);
        VMax = std::max(VMax, S.SetVars[k]);
        Advance(Progress, Step);
    }
    for (int i = 1; i <= 10; ++i) {
        A.StoreU[i] = i <= n ? S.SetMeans[std::size_t(i)] : 0;
        A.StoreV[i] = i <= n ? S.SetVars[std::size_t(i)] : 0;
    }
    A.UVStored = true;
    A.StoreUMin = S.UMin;
    A.StoreUMax = S.UMax;
    A.StoreVMin = VMin;
    A.StoreVMax = VMax;
    A.StoreNSets = n;
    Advance(Progress, Step);
}

void GroupPairs()
{
    TEstimationSets& S = EstimationSets;
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    const int n = S.NSets, g = A.GroupNum;
    const int q = n / g, r = n % g;
    S.UMin = 1e12;
    S.UMax = -1e12;
    A.GroupDF = 0;
    std::vector<double> means(std::size_t(g) + 1), vars(std::size_t(g) + 1);
    std::vector<int> sizes(std::size_t(g) + 1);
    int at = 1;
    for (int k = 1; k <= g; ++k) {
        // The first r groups take one pair more: 23 pairs in 5 groups give q = 4, r = 3 and sizes
        // 5, 5, 5, 4, 4. The caller's check that GroupNum is 1..n keeps g and s above zero for the
        // divisions.
        const int s = k <= r ? q + 1 : q;
        double su = 0, sv = 0;
        for (int i = 0; i < s; ++i, ++at) {
            su += S.SetMeans[std::size_t(at)];
            sv += S.SetVars[std::size_t(at)];
        }
        means[std::size_t(k)] = su / s;
        vars[std::size_t(k)] = sv / s;
        sizes[std::size_t(k)] = s;
    }
    S.NSets = g;
    for (int k = 1; k <= g; ++k) {
        const std::size_t i = std::size_t(k);
        S.SetMeans[i] = means[i];
        S.SetVars[i] = vars[i];
        S.SetDF[i] = sizes[i] - 1;
        S.UMin = std::min(S.UMin, means[i]);
        S.UMax = std::max(S.UMax, means[i]);
        A.GroupDF += sizes[i] - 1;
    }
}

} // namespace

double BAPairRoundingVariance(const QString& XText, const QString& YText)
{
    const int d = std::max(Decimals(XText), Decimals(YText));
    // One decimal gives 0.0833 / 100 = 0.000833; from six decimals on the quotient is below the
    // floor and 1e-12 is returned.
    return std::max(0.0833 / std::pow(10.0, 2.0 * d), 1e-12);
}

} // namespace qel

bool GetQELBAAutoVFData(const TQELDataGrid& DummyGrid, const qel::ExtractionProgress& Progress)
{
    TEstimationSets& S = EstimationSets;
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    try {
        qel::FailurePoint("pair data");
        const int rows = DummyGrid.Transposed() ? DummyGrid.ColCount() : DummyGrid.RowCount();
        const int step = (rows - 1) / 24 + 1;
        if (!A.UVStored)
            qel::ReadPairs(DummyGrid, step, Progress);
        const int n = A.StoreNSets;
        if (int(S.SetMeans.size()) <= std::max(n, 10))
            S.Resize(std::max(n, 10));
        for (int i = 1; i <= 10 && i <= n; ++i) {
            S.SetMeans[std::size_t(i)] = A.StoreU[i];
            S.SetVars[std::size_t(i)] = A.StoreV[i];
            S.SetDF[std::size_t(i)] = 1;
        }
        S.UMin = A.StoreUMin;
        S.UMax = A.StoreUMax;
        VMin = A.StoreVMin;
        VMax = A.StoreVMax;
        S.NSets = n;
        if (!A.Grouped)
            return true;
        // UVStored stays set on this refusal, so another GroupNum can be tried without reading the
        // grid again. With no pairs at all, every GroupNum is refused.
        if (A.GroupNum < 1 || A.GroupNum > n)
            return false;
        qel::GroupPairs();
        return true;
    } catch (const std::bad_alloc&) {
        // No room for the pairs: the caller reports the memory problem. Any other failure goes on.
        A.UVStored = false;
        return false;
    } catch (const qel::EConvertError&) {
        // A cell that does not read as a number in the separator in use: no pairs to give.
        A.UVStored = false;
        return false;
    }
}
