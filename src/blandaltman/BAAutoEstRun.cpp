/*
 * Fits the approved Bland-Altman candidates in order and ranks the results by their statistic.
 * RunBACandidates works on the shared BlandAltmanAutoVF and reports through optional steps. The
 * other functions only read a record: the model code gives the statistic's place, and
 * BABestFunctionIndex compares the values stored in BPValue.
 */
#include "blandaltman/BAAutoEstRun.h"

#include "blandaltman/BAState.h"
#include "estimation/EstimationData.h"
#include "estimation/QELBAEstLibrary.h"
#include "estimation/QELBAEstSimpleLibrary.h"
#include "settings/ProcGlobals.h"

#include <cmath>

namespace qel {
namespace {

void Run(const std::function<void()>& F)
{
    if (F)
        F();
}

void Run(const std::function<void(int)>& F, int k)
{
    if (F)
        F(k);
}

} // namespace

void RunBACandidates(const BAAutoEstSteps& Steps)
{
    TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    for (int k = 1; k <= 6; ++k) {
        const int e = BACandidateEntry(k, A.Grouped);
        // Approval is read afresh on each turn, so a candidate whose approval was withdrawn during
        // an earlier fit is passed over.
        if (!A.Approved[e])
            continue;
        if (k == 2 && BAShift > 0) {
            A.VFDiagnostic[e] = BADiagShiftRefused;
            Run(Steps.EnableDiagButton);
            A.RawDiagnostic = true;
            // The entry stays approved although it has been dealt with; EntryLines therefore tests
            // the shift before the approval.
            continue;
        }
        Run(Steps.ShowEstimating, k);
        if (k <= 3)
            EstimateBALinearModel(k);
        else
            EstimateBAPowerModel(k);
        if (AbortFlag.load() == 1)
            return;
        A.Approved[e] = false;
        Run(Steps.ShowResult, k);
        Run(Steps.Pause);
    }
}

bool BACandidateSucceeded(const TBlandAltmanAutoVF& A, int k, bool Grouped)
{
    const int m = A.VFModel[BACandidateEntry(k, Grouped)];
    switch (k) {
    case 4:
        return m == 1 || m == 2;
    case 5:
        return m == 1 || m == 3;
    case 6:
        return m == 4;
    default:
        return m > 0;
    }
}

int BAStatisticPlace(int Model)
{
    switch (Model) {
    case 6:
    case 7:
        return 3;
    case 1:
    case 8:
        return 6;
    case 2:
        return 11;
    case 3:
        return 10;
    case 4:
        return 15;
    default:
        return 0;
    }
}

double BAEntryStatistic(const TBlandAltmanAutoVF& A, int e)
{
    const int at = BAStatisticPlace(A.VFModel[e]);
    // 1e200 lies above the 1e199 limit of BABestFunctionIndex, so an entry without a statistic is
    // not counted as listed.
    return at > 0 ? A.VFDetails[e][at] : 1e200;
}

int BABestFunctionIndex(const TBlandAltmanAutoVF& A)
{
    double best = 1e199;
    int counter = -1, chosen = -1;
    for (int e = 1; e <= 12; ++e) {
        const double bp = A.BPValue[e];
        if (bp > 1e199)
            continue;
        // Counts listed entries only: with just entries 1 and 3 listed at 4.0 and 2.5, the result
        // is position 1, not 3.
        ++counter;
        const bool apart = best > 0 ? std::fabs(bp - best) / best > 1e-10 : std::fabs(bp - best) > 1e-11;
        if (bp < best && apart) {
            chosen = counter;
            best = bp;
        }
    }
    return chosen;
}

} // namespace qel
