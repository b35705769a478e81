/*
 * Judges imported numbers before they may enter a grid and edits them in place on the way.
 * Replicates go through RangePasses or BlankCheckRaw, sets of N, Mean and SD through AcceptSD or
 * BlankCheckSD, and X, Y pairs through CheckRegressionPairs; these take a negative floor from the
 * largest value found and measure the rest against it. Values, counters, FBMessage and BAdjust are
 * shared through the ImportSession. The blank checks leave their shift in BlankSpecimensWork, and
 * FinishImportChecks must run after them, since it moves that record to BlankSpecimens and clears
 * it.
 */
#include "datafiles/ImportChecks.h"

#include "datafiles/ImportMessages.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Missing replicates are marked by a very low number, so presence is a lower bound. The pairs in
// CheckRegressionPairs mark theirs at the high end and need their own test.
bool Present(double v)
{
    return v >= ImportPresentFloor;
}

// Walks the sets with Counts[i] consecutive values each, never past value NObs.
template <typename F> void ForEachSet(int NSet, int NObs, const std::vector<int>& Counts, F&& f)
{
    // Positions are 64-bit because counts are summed before NObs limits them. A count of 0 still
    // calls f, with an empty range: counts 2, 0, 3 and NObs 4 give the ranges 1-2, 3-2 and 3-4.
    qint64 start = 1;
    for (int i = 1; i <= NSet && start <= NObs; ++i) {
        const int count = i < static_cast<int>(Counts.size()) ? Counts[static_cast<std::size_t>(i)] : 0;
        const qint64 end = std::min<qint64>(start + count - 1, NObs);
        f(i, start, end);
        start += count;
    }
}

// Code 0 accepts, 1 and 2 are the early refusals, and 301, 310 or 311 combine the two flags.
// Values and Means are 0 or 1, the form MakeImportMessage expects.
struct RangeResult {
    int Code = 0;
    int Values = 0, Means = 0; // too many non-positive values / means
};

// The passes shared by the version-1.0 range check and the plain replicate check.
RangeResult RangePasses(int& NZero, int& NOver, int& NRej, int NSet, int NObs, std::vector<double>& V,
    const std::vector<int>& Counts, bool zeroAndCensor, bool& LowMeanAllowed)
{
    // V is used from index 1, so its last index is size - 1; an empty vector leaves nothing to
    // walk and ends in code 1.
    NObs = std::min<qint64>(NObs, static_cast<qint64>(V.size()) - 1);
    double maxRep = -1e305;
    for (int k = 1; k <= NObs; ++k) {
        double& v = V[static_cast<std::size_t>(k)];
        if (!Present(v))
            continue;
        if (zeroAndCensor && std::fabs(v) <= ImportTiny)
            v = 0;
        if (v < -9999999) {
            ++NZero;
            v = ImportMissing;
            continue;
        }
        // Capping comes before the maximum is taken, so an oversized value cannot drag the
        // negative floor below -0.025 * ImportLargest.
        if (zeroAndCensor && v > ImportLargest) {
            ++NOver;
            v = ImportLargest;
        }
        maxRep = std::max(maxRep, v);
    }
    if (maxRep <= 0)
        return { 1 };
    // With a largest value of 200 the floor is -5: a value of -4 stays, while -6 is counted in
    // NZero and made missing.
    const double F1 = -0.025 * maxRep;
    double uMax = -1e305;
    ForEachSet(NSet, NObs, Counts, [&](int, qint64 a, qint64 b) {
        double sum = 0;
        int n = 0;
        for (qint64 k = a; k <= b; ++k) {
            double& v = V[static_cast<std::size_t>(k)];
            if (!Present(v))
                continue;
            if (v < F1) {
                ++NZero;
                v = ImportMissing;
                continue;
            }
            sum += v;
            ++n;
        }
        // A set with a single value has no say in the largest mean or in the half rules below, yet
        // its value stays in V and counts for the smallest value at the end.
        if (n >= 2)
            uMax = std::max(uMax, sum / n);
    });
    if (uMax <= 0)
        return { 2 };
    const double F2 = -0.025 * uMax;
    qint64 sets = 0, nonPosMeans = 0, values = 0, nonPosValues = 0;
    ForEachSet(NSet, NObs, Counts, [&](int, qint64 a, qint64 b) {
        double sum = 0;
        int n = 0;
        for (qint64 k = a; k <= b; ++k)
            if (Present(V[static_cast<std::size_t>(k)])) {
                sum += V[static_cast<std::size_t>(k)];
                ++n;
            }
        if (n < 2)
            return;
        const double mean = sum / n;
        // The whole set is emptied before its values are counted, so a rejected set weighs on
        // neither half rule.
        if (mean < F2) {
            ++NRej;
            for (qint64 k = a; k <= b; ++k)
                V[static_cast<std::size_t>(k)] = ImportMissing;
            return;
        }
        ++sets;
        if (mean <= 0)
            ++nonPosMeans;
        for (qint64 k = a; k <= b; ++k) {
            const double v = V[static_cast<std::size_t>(k)];
            if (!Present(v))
                continue;
            ++values;
            if (v <= 0)
                ++nonPosValues;
        }
    });
    RangeResult r;
    // Exactly half is still accepted: 5 non-positive of 10 gives 10 > 10, which is false, while 6
    // of 10 gives 12 > 10 and sets the flag.
    r.Values = 2 * nonPosValues > values ? 1 : 0;
    r.Means = 2 * nonPosMeans > sets ? 1 : 0;
    if (r.Values || r.Means) {
        r.Code = 300 + 10 * r.Values + r.Means;
        return r;
    }
    double smallest = 1e300;
    for (int k = 1; k <= NObs; ++k)
        if (Present(V[static_cast<std::size_t>(k)]))
            smallest = std::min(smallest, V[static_cast<std::size_t>(k)]);
    LowMeanAllowed = smallest <= 0;
    return r;
}

// The non-blank rules of both blank checks: no mean at or below zero, two valid sets, 60
// degrees of freedom. Sets is the count the "all" form compares with.
struct NonBlankCounts {
    int NonPositive, Sets, Valid, DF, Discarded, ValidIndex, DFIndex;
};

// Tests the rules in order and words the first one broken. The two indexes select the replicate or
// the SD wording; Discarded goes into the text and does not affect the verdict.
bool NonBlankRejected(ImportSession& s, const NonBlankCounts& c)
{
    // 10000 means "all of them": MakeNonBlankMessage reads a number above 9998 that way.
    if (c.NonPositive > 0)
        s.FBMessage = MakeNonBlankMessage(3, c.NonPositive == c.Sets ? 10000 : c.NonPositive, 0, s.NumBlanks);
    else if (c.Valid < 2)
        s.FBMessage = MakeNonBlankMessage(c.ValidIndex, c.Valid, 0, s.NumBlanks);
    else if (c.DF < 60)
        s.FBMessage = MakeNonBlankMessage(c.DFIndex, c.DF, c.Discarded, s.NumBlanks);
    else
        return false;
    return true;
}

} // namespace

// The grid is a rectangle as wide as its widest set, so one long set raises the cost of the
// others. When the whole does not fit, sets are taken in order until the next one would break the
// limit. With a limit of 12, no open grid and counts 2, 3, 5, two sets need 2 * 3 = 6 but three
// need 3 * 5 = 15, so NSet becomes 2, NRep 3 and NObs 5. If not even the first set fits, NSet and
// NObs end at 0.
bool CheckDataAdd(int& NSet, int& NRep, int& NObs, const QString& DataStore, const std::vector<int>& Counts,
    const GridExtent& Open)
{
    const auto count = [&](int i) {
        return i < static_cast<int>(Counts.size()) ? Counts[static_cast<std::size_t>(i)] : 0;
    };
    const bool add = DataStore == QLatin1String("Add");
    const int E = add ? Open.Sets : 0;
    const int R = add ? Open.Replicates : 0;
    if (qint64(NSet + E) * std::max(R, NRep) <= ImportMaxValues)
        return true;
    const int sets = NSet;
    NRep = R;
    NObs = 0;
    for (int i = 1; i <= sets; ++i) {
        const int r = std::max(NRep, count(i));
        if (qint64(E + i) * r > ImportMaxValues) {
            NSet = i - 1;
            break;
        }
        NRep = r;
        NObs += count(i);
    }
    return false;
}

int CheckDataRange(int& NZero, int& NOver, int& NRej, int NSet, int NObs, std::vector<double>& Values,
    const std::vector<int>& Counts, bool& LowMeanAllowed)
{
    NZero = 0;
    NOver = 0;
    NRej = 0;
    return RangePasses(NZero, NOver, NRej, NSet, NObs, Values, Counts, true, LowMeanAllowed).Code;
}

// Runs the shared passes without zeroing tiny values or capping large ones, which is why the NOver
// count is a local that is dropped. NZero and NRej are added to rather than reset, unlike in
// CheckDataRange.
int AcceptRaw(ImportSession& s, bool& LowMeanAllowed)
{
    int over = 0;
    const RangeResult r = RangePasses(s.NZero, over, s.NRej, s.NSet,
        static_cast<int>(qint64(s.NSet) * s.NRep), s.ImportValues, s.ImportCounts, false, LowMeanAllowed);
    if (r.Code == 0)
        return 0;
    s.FBMessage = r.Code == 1 ? MakeImportMessage(1, 0, 0)
        : r.Code == 2         ? MakeImportMessage(2, 0, 0)
                              : MakeImportMessage(3, r.Values, r.Means);
    return ImportCheckRejected;
}

// Drops sets below the floor and closes the gaps in place. The target k never passes the source i,
// so no set is overwritten before it is read. With three sets and the second dropped, set 3 moves
// to position 2, its Zeroed entries are renumbered to 2, and the result is -2. Names move only
// when they were read.
int AcceptSD(ImportSession& s, bool& LowMeanAllowed)
{
    double uMax = -1e305;
    for (int i = 1; i <= s.NSet; ++i)
        uMax = std::max(uMax, s.SetMeans[static_cast<std::size_t>(i)]);
    if (uMax <= 0) {
        s.FBMessage = MakeImportMessage(4, 0, 0);
        return ImportCheckRejected;
    }
    const double F = -0.025 * uMax;
    const bool names = s.Options.ReadNames && s.GotNames;
    int k = 0, nonPos = 0;
    double smallest = 1e305;
    // The values made zero move with their sets (Zeroed is in set order).
    std::size_t z = 0, zKept = 0;
    // The cursor z goes forward only, so this must be called with rising set numbers, for dropped
    // sets too; to = 0 removes the entries of a dropped set.
    const auto moveZeroed = [&](int from, int to) {
        for (; z < s.Zeroed.size() && s.Zeroed[z].Set <= from; ++z)
            if (s.Zeroed[z].Set == from && to > 0) {
                s.Zeroed[zKept] = s.Zeroed[z];
                s.Zeroed[zKept++].Set = to;
            }
    };
    for (int i = 1; i <= s.NSet; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double mean = s.SetMeans[at];
        if (mean < F) {
            ++s.NOver;
            moveZeroed(i, 0);
            continue;
        }
        ++k;
        moveZeroed(i, k);
        const auto to = static_cast<std::size_t>(k);
        s.ImportCounts[to] = s.ImportCounts[at];
        s.SetMeans[to] = mean;
        s.SetVars[to] = s.SetVars[at];
        if (names && at < s.SetNames.size() && to != at)
            s.SetNames[to] = s.SetNames[at];
        if (mean <= 0)
            ++nonPos;
        smallest = std::min(smallest, mean);
    }
    s.Zeroed.resize(zKept);
    if (k > 0 && 2 * nonPos > k) {
        s.FBMessage = MakeImportMessage(5, 0, 0);
        return ImportCheckRejected;
    }
    LowMeanAllowed = smallest <= 0;
    s.NValid = k;
    // The negative sign keeps a count apart from the rejection code: 20 retained sets give -20,
    // not 20.
    return -k;
}

// Judges the non-blank sets first, because their largest value and their smallest and largest
// means set the limits for the blanks. Bad non-blank replicates are made missing and counted in
// NZero; a bad value in a blank is left in place and fails that blank as a whole. A blank is
// counted under the first rule it breaks and then skipped.
int BlankCheckRaw(ImportSession& s)
{
    const int B = s.NumBlanks;
    const int NRep = s.NRep;
    std::vector<double>& V = s.ImportValues;
    const auto at
        = [&](int set, int k) -> double& { return V[static_cast<std::size_t>(qint64(set - 1) * NRep + k)]; };
    if (s.NSet - B < 2) {
        s.FBMessage = MakeNonBlankMessage(1, s.NSet - B, s.NSet, B);
        return ImportCheckRejected;
    }
    double maxRep = -1e305;
    for (int set = B + 1; set <= s.NSet; ++set)
        for (int k = 1; k <= NRep; ++k) {
            double& v = at(set, k);
            if (!Present(v))
                continue;
            if (v < -9999999) {
                ++s.NZero;
                v = ImportMissing;
                continue;
            }
            maxRep = std::max(maxRep, v);
        }
    if (maxRep <= 0) {
        s.FBMessage = MakeNonBlankMessage(2, 0, 0, B);
        return ImportCheckRejected;
    }
    const double F1 = -0.025 * maxRep;
    int nonBlankDF = 0, validSets = 0, nonPosMeans = 0;
    double uMax = -1e305, uMin = 1e305;
    for (int set = B + 1; set <= s.NSet; ++set) {
        double sum = 0;
        int n = 0;
        for (int k = 1; k <= NRep; ++k) {
            double& v = at(set, k);
            if (!Present(v))
                continue;
            if (v < F1) {
                ++s.NZero;
                v = ImportMissing;
                continue;
            }
            sum += v;
            ++n;
        }
        if (n < 2)
            continue;
        ++validSets;
        nonBlankDF += n - 1;
        const double mean = sum / n;
        uMax = std::max(uMax, mean);
        uMin = std::min(uMin, mean);
        if (mean <= 0)
            ++nonPosMeans;
    }
    if (NonBlankRejected(s, { nonPosMeans, validSets, validSets, nonBlankDF, s.NZero, 4, 5 }))
        return ImportCheckRejected;
    // The non-blank means are known to be positive here, so F2 is below zero and uMin above it; a
    // blank mean must lie from F2 up to, but not including, uMin.
    const double F2 = -0.025 * uMax;
    BlankCheckCounts c;
    c.NumBlanks = B;
    c.NonBlankDF = nonBlankDF;
    c.NValidSet = validSets;
    c.NRej = s.NRej;
    s.BAdjust = -10000000.0;
    for (int b = 1; b <= B && b <= s.NSet; ++b) {
        double sum = 0;
        int n = 0;
        bool outOfRange = false;
        for (int k = 1; k <= NRep; ++k) {
            const double v = at(b, k);
            if (v < -1e30 && v >= ImportPresentFloor) {
                outOfRange = true;
                break;
            }
            if (!Present(v))
                continue;
            if (v < F1) {
                outOfRange = true;
                break;
            }
            sum += v;
            ++n;
        }
        if (outOfRange) {
            ++c.NOutOfRange;
            continue;
        }
        if (n < 11) {
            ++c.NBlankRepl;
            continue;
        }
        c.BlankDF += n - 1;
        const double m = sum / n;
        if (m < F2 || m >= uMin) {
            ++c.NOutOfRange;
            continue;
        }
        double sd = 0, sd2 = 0;
        for (int k = 1; k <= NRep; ++k) {
            const double v = at(b, k);
            if (!Present(v))
                continue;
            sd += v - m;
            sd2 += (v - m) * (v - m);
        }
        // sd sums the deviations and would be zero in exact arithmetic; subtracting its share
        // removes rounding error, and the clamp keeps the later square root valid.
        const double s2 = std::max(0.0, (sd2 - sd * sd / n) / (n - 1));
        if (std::sqrt(s2) <= 1e-12) {
            ++c.NOutOfRange;
            continue;
        }
        // With variance 4 and 16 replicates the standard error is 0.5, so a blank mean may be at
        // most 2.5 away from zero.
        if (std::fabs(m) > 5 * std::sqrt(s2 / n)) {
            ++c.NSE;
            continue;
        }
        ++c.NValidBlanks;
        if (m <= 0)
            s.BAdjust = std::max(s.BAdjust, std::fabs(m));
    }
    // A blank mean of exactly zero gives a shift of 0, which would leave it at zero, so a tiny one
    // is used: 0.005 for a largest mean of 500. The negative start value survives when no valid
    // blank mean is <= 0 and then means "no shift".
    if (std::fabs(s.BAdjust) < 1e-13)
        s.BAdjust = uMax / 100000;
    int status = 0;
    // This call gives the verdict and also rounds BAdjust in place, so the shift is final only
    // afterwards.
    s.FBMessage = MakeBlankMessage(status, c, s.BAdjust, QStringLiteral("D"));
    return status;
}

// Expects the kept sets packed at the front, blanks first. A later blank rule is counted only once
// the earlier ones hold, so the report names the first one broken.
int BlankCheckSD(ImportSession& s)
{
    const int B = s.NumBlanks;
    const int nonBlank = s.NValid - s.NValidBlanks;
    if (s.NValid == s.NSet && s.NValidBlanks == B && nonBlank < 2) {
        s.FBMessage = MakeNonBlankMessage(11, s.NSet - B, s.NSet, B);
        return ImportCheckRejected;
    }
    if (nonBlank < 2) {
        s.FBMessage = MakeNonBlankMessage(12, nonBlank, 0, B);
        return ImportCheckRejected;
    }
    int nonBlankDF = 0, nonPos = 0, positive = 0;
    double uMax = -1e305, uMin = 1e305;
    for (int i = s.NValidBlanks + 1; i <= s.NValid; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double mean = s.SetMeans[at];
        if (mean > 0) {
            ++positive;
            nonBlankDF += s.ImportCounts[at] - 1;
            uMax = std::max(uMax, mean);
            uMin = std::min(uMin, mean);
        } else {
            ++nonPos;
        }
    }
    if (NonBlankRejected(s, { nonPos, nonBlank, positive, nonBlankDF, s.NOver, 14, 15 }))
        return ImportCheckRejected;
    const double F = -0.025 * uMax;
    BlankCheckCounts c;
    c.NumBlanks = B;
    c.NValidSet = s.NValid;
    c.NValidBlanks = s.NValidBlanks;
    c.NonBlankDF = nonBlankDF;
    c.NRej = s.NRej;
    for (int i = 1; i <= s.NValidBlanks; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double mean = s.SetMeans[at];
        if (mean < F || mean >= uMin || s.ImportCounts[at] < 2 || !Present(s.SetVars[at]))
            ++c.NOutOfRange;
    }
    // Blanks lost in the packing count as out of range, so a missing blank rejects the import.
    c.NOutOfRange += B - s.NValidBlanks;
    if (c.NOutOfRange == 0) {
        for (int i = 1; i <= s.NValidBlanks; ++i)
            if (s.ImportCounts[static_cast<std::size_t>(i)] < 11)
                ++c.NBlankRepl;
        if (c.NBlankRepl == 0) {
            for (int i = 1; i <= s.NValidBlanks; ++i)
                c.BlankDF += s.ImportCounts[static_cast<std::size_t>(i)] - 1;
            if (c.BlankDF >= 30)
                for (int i = 1; i <= s.NValidBlanks; ++i) {
                    const auto at = static_cast<std::size_t>(i);
                    const double n = s.ImportCounts[at];
                    // SetVars is used as a standard deviation here, not a variance: it is divided
                    // by the square root of N.
                    if (std::fabs(s.SetMeans[at]) > 5 * s.SetVars[at] / std::sqrt(n))
                        ++c.NSE;
                }
        }
    }
    s.BAdjust = -10000000.0;
    if (c.NOutOfRange == 0 && c.NBlankRepl == 0 && c.BlankDF >= 30 && c.NSE == 0) {
        double m = 1e305;
        for (int i = 1; i <= s.NValidBlanks; ++i)
            m = std::min(m, s.SetMeans[static_cast<std::size_t>(i)]);
        if (m <= 0)
            s.BAdjust = std::fabs(m);
        if (std::fabs(s.BAdjust) < 1e-13)
            s.BAdjust = uMax / 100000;
    }
    int status = 0;
    s.FBMessage = MakeBlankMessage(status, c, s.BAdjust, QStringLiteral("S"));
    return status;
}

// Raises blank and non-blank means alike, so differences between sets are kept except where the
// cap applies. Call it once per accepted check, as a second call would add the shift again.
double ApplySDBlankShift(ImportSession& s)
{
    if (s.BAdjust <= 0)
        return 0;
    for (int i = 1; i <= s.NValid; ++i) {
        double& mean = s.SetMeans[static_cast<std::size_t>(i)];
        mean = std::min(mean + s.BAdjust, ImportLargest);
    }
    return s.BAdjust;
}

// Unlike CheckSDBlanks, this only records the shift and leaves the replicate values as they are.
int CheckRawBlanks(ImportSession& s)
{
    s.NValid = 0;
    const int status = BlankCheckRaw(s);
    if (status != 0)
        InitLoBLoD(BlankSpecimensWork);
    else
        BlankSpecimensWork.BlankAdjustment = s.BAdjust >= 0 ? s.BAdjust : 0;
    return status;
}

int CheckSDBlanks(ImportSession& s)
{
    const int status = BlankCheckSD(s);
    if (status == 0)
        BlankSpecimensWork.BlankAdjustment = ApplySDBlankShift(s);
    else
        InitLoBLoD(BlankSpecimensWork);
    return status;
}

// Missing is a very high number here, so it never lowers a minimum but has to be kept out of the
// maxima. With a largest X of 40 the X limit is -1, and an X of -1.5 is made missing while its Y
// stays.
QString CheckRegressionPairs(ImportSession& s, bool database, bool& LowMeanAllowed)
{
    const auto present = [](double v) { return v < ImportPairMissingFloor; };
    s.RegImportMaxX = -1e200;
    s.RegImportMaxY = -1e200;
    for (int i = 1; i <= s.NSet; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (present(s.SetMeans[at]))
            s.RegImportMaxX = std::max(s.RegImportMaxX, s.SetMeans[at]);
        if (present(s.SetVars[at]))
            s.RegImportMaxY = std::max(s.RegImportMaxY, s.SetVars[at]);
    }
    // X adds 1 and Y adds 10, so 11 means both; the two regression texts decode the same sum.
    int E = (s.RegImportMaxX <= 0 ? 1 : 0) + (s.RegImportMaxY <= 0 ? 10 : 0);
    if (E > 0)
        return RegressionAllNonPositiveText(E, database);
    s.RegImportLimitX = -0.025 * s.RegImportMaxX;
    s.RegImportLimitY = -0.025 * s.RegImportMaxY;
    s.RegImportValidX = s.RegImportNonPosX = s.RegImportValidY = s.RegImportNonPosY = s.RegImportRejected = 0;
    s.RegImportMinX = ImportPairMissing;
    s.RegImportMinY = ImportPairMissing;
    const auto pass = [&](double& v, double limit, int& valid, int& nonPos, double& minimum) {
        if (present(v)) {
            if (v < limit) {
                v = ImportPairMissing;
                ++s.RegImportRejected;
            } else {
                ++valid;
                if (v <= 0)
                    ++nonPos;
            }
        }
        minimum = std::min(minimum, v);
    };
    for (int i = 1; i <= s.NSet; ++i) {
        const auto at = static_cast<std::size_t>(i);
        pass(s.SetMeans[at], s.RegImportLimitX, s.RegImportValidX, s.RegImportNonPosX, s.RegImportMinX);
        pass(s.SetVars[at], s.RegImportLimitY, s.RegImportValidY, s.RegImportNonPosY, s.RegImportMinY);
    }
    E = (2 * s.RegImportNonPosX > s.RegImportValidX ? 1 : 0)
        + (2 * s.RegImportNonPosY > s.RegImportValidY ? 10 : 0);
    if (E > 0)
        return RegressionHalfNonPositiveText(E);
    s.NZero = s.RegImportRejected;
    LowMeanAllowed = !(s.RegImportMinX > 0 && s.RegImportMinY > 0);
    return QString();
}

// Sets are cut to the room available before the regression signs are checked, so pairs that will
// not be stored cannot affect the verdict. Both early returns leave BlankSpecimens and its work
// record untouched. On success the work record is cleared, so that its result cannot carry over to
// the next import.
int FinishImportChecks(
    ImportSession& s, const QString& kind, bool database, bool& LowMeanAllowed, QString& refusal)
{
    if (kind == QLatin1String("S") && !s.LimitSets(ImportMaxSDCells))
        return ImportStatusNoRoom;
    if (kind == QLatin1String("R")) {
        if (!s.LimitSets(ImportMaxValues))
            return ImportStatusNoRoom;
        refusal = CheckRegressionPairs(s, database, LowMeanAllowed);
        if (!refusal.isEmpty())
            return -1;
    }
    if (s.Options.ReadNames && s.GotNames && s.Options.DataStore == QLatin1String("Replace"))
        s.TruncateNames();
    if (BlankSpecimensWork.LoBMetric == 1)
        BlankSpecimens = BlankSpecimensWork;
    else
        InitLoBLoD(BlankSpecimens);
    InitLoBLoD(BlankSpecimensWork);
    return 0;
}

// Low values divert data to Incoming only while a grid is open. A store word other than "Add" or
// "Replace" means a new document, whatever the flags say.
ImportStore StoreChoice(const QString& DataStore, bool LowMeanAllowed, bool gridOpen)
{
    if (DataStore == QLatin1String("Add"))
        return LowMeanAllowed && gridOpen ? ImportStore::Incoming : ImportStore::Append;
    if (DataStore == QLatin1String("Replace"))
        return LowMeanAllowed && gridOpen ? ImportStore::Incoming : ImportStore::Replace;
    return ImportStore::New;
}

} // namespace qel
