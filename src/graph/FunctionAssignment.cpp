/*
 * Turns the records chosen in the browser into a permutation P of old 0-based positions, and
 * applies P to the graph's shared per-function data. The two Plan functions only read
 * GraphFunctionIDs and report what would change; ReorderGraphFunctions and CarryFunctionSettings
 * write the shared state. The string lists count from 0 and the per-function arrays from 1, which
 * is why P[i] + 1 appears throughout.
 */
#include "graph/FunctionAssignment.h"

#include "estimation/EstimationData.h"
#include "graph/GraphState.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <algorithm>

namespace qel {

namespace {

// True unless every entry equals its own index: {0, 1} is unmoved even when a third function was
// dropped, while {1, 0} or a negative entry counts as moved.
bool Moved(const std::vector<int>& P)
{
    for (std::size_t i = 0; i < P.size(); ++i)
        if (P[i] != static_cast<int>(i))
            return true;
    return false;
}

// Item i of a per-function array from old position P[i] + 1.
template <typename Array> void Permute(Array& a, const std::vector<int>& P)
{
    // The copy is needed because a slot written early may be the source of a later one. Entries
    // outside the array leave their slot as it was.
    const Array old = a;
    for (std::size_t i = 0; i < P.size() && i < MaxGraphFunctions; ++i)
        if (P[i] >= 0 && P[i] < MaxGraphFunctions)
            a[static_cast<int>(i) + 1] = old[P[i] + 1];
}

void PermuteList(QStringList& list, const std::vector<int>& P)
{
    const QStringList old = list;
    QStringList result;
    // value() returns an empty string for an index outside the list, so a negative entry still
    // fills its position.
    for (int p : P)
        result << old.value(p);
    // Items beyond the end of P keep their old places, so a short P does not shrink the list.
    for (qsizetype i = static_cast<qsizetype>(P.size()); i < old.size(); ++i)
        result << old[i];
    list = result;
}

template <typename Array> void PermuteTypes(Array& a, const std::vector<int>& P)
{
    for (int t = 1; t <= GraphProfileTypes; ++t)
        Permute(a[t], P);
}

// Reads FunctionSets in the old order, so it has to run before that array is permuted. With set
// counts 2 and 3, function 1 owns pairs 1..2 and function 2 owns pairs 3..5; P = {1, 0} then
// gathers 3, 4, 5, 1, 2.
void RegroupRawPairs(const std::vector<int>& P)
{
    auto& c = CurrentGraphFunctions;
    auto& s = EstimationSets;
    const auto size = static_cast<int>(s.SetMeans.size());
    // start[k] is the index of function k's first pair. The two extra elements leave room for the
    // unused index 0 and for the write at MaxGraphFunctions + 1.
    std::vector<int> start(MaxGraphFunctions + 2, 1);
    for (int k = 1; k <= MaxGraphFunctions; ++k)
        start[static_cast<std::size_t>(k + 1)]
            = start[static_cast<std::size_t>(k)] + std::max(0, c.FunctionSets[k]);
    // Element 0 is a filler, since the sets count from 1.
    std::vector<double> means(1, 0.0), vars(1, 0.0);
    for (int p : P) {
        if (p < 0 || p >= MaxGraphFunctions)
            continue;
        const int from = start[static_cast<std::size_t>(p + 1)];
        // The test against size stops the copy when FunctionSets claims more sets than SetMeans
        // holds.
        for (int j = from; j < from + std::max(0, c.FunctionSets[p + 1]) && j < size; ++j) {
            means.push_back(s.SetMeans[static_cast<std::size_t>(j)]);
            vars.push_back(s.SetVars[static_cast<std::size_t>(j)]);
        }
    }
    // The sets drawn (TotalSets) stay those of the shown functions, which lead the new order too.
    const int total = static_cast<int>(means.size()) - 1;
    for (int j = 1; j <= total && j < size; ++j) {
        s.SetMeans[static_cast<std::size_t>(j)] = means[static_cast<std::size_t>(j)];
        s.SetVars[static_cast<std::size_t>(j)] = vars[static_cast<std::size_t>(j)];
    }
}

} // namespace

QString StoredFunctionRecord(int i)
{
    const auto& c = CurrentGraphFunctions;
    // The empty strings hold the places of unused fields, so that the later ones keep their
    // positions in the record.
    const QStringList fields { GraphFunctionIDs.value(i - 1), GraphDataType,
        GraphFunctionHeaders.value(i - 1), QString(), QString::number(c.FunctionSets[i]), QString(),
        FormatFloat(QStringLiteral("0"), c.DataDF[i]),
        FormatFloat(QStringLiteral("0.000000000000"), c.DataCreated[i]),
        FormatFloat(QStringLiteral("0.000000000000"), c.DataModified[i]) };
    return fields.join(FieldSeparator);
}

QString RecordPath(const QString& record)
{
    return record.section(FieldSeparator, 0, 0);
}

FunctionAssignmentPlan PlanLockedAssignment(
    const QStringList& selected, const QStringList& available, int shown)
{
    FunctionAssignmentPlan plan;
    for (const QStringList* list : { &selected, &available })
        for (const QString& record : *list) {
            // An unknown path gives index -1 and raises Error. Both lists go into one permutation,
            // so the functions not shown are placed behind the chosen ones.
            const auto index = static_cast<int>(GraphFunctionIDs.indexOf(RecordPath(record)));
            plan.Error = plan.Error || index < 0;
            plan.Permutation.push_back(index);
        }
    if (plan.Error)
        return plan;
    const auto n = static_cast<int>(selected.size());
    plan.Resized = n != shown;
    plan.Changed = Moved(plan.Permutation);
    // With an equal count the shown set may still differ: for n = 2, {0, 2, 1} brings in old index
    // 2, which is above 1, and counts as Resized; {1, 0, 2} only swaps shown functions and is just
    // Changed.
    if (plan.Changed && !plan.Resized)
        for (int i = 0; i < n; ++i)
            plan.Resized = plan.Resized || plan.Permutation[static_cast<std::size_t>(i)] > n - 1;
    return plan;
}

FunctionAssignmentPlan PlanUnlockedAssignment(
    const QStringList& selected, int count, int browserTotalSets, int graphTotalSets, bool rawData)
{
    FunctionAssignmentPlan plan;
    for (int j = 0; j < selected.size(); ++j) {
        // With count 0 the stored IDs are not consulted, so every record is a new file. Its entry
        // is the 1-based position negated, which cannot be mistaken for index 0.
        const int index
            = count == 0 ? -1 : static_cast<int>(GraphFunctionIDs.indexOf(RecordPath(selected[j])));
        plan.Permutation.push_back(index < 0 ? -(j + 1) : index);
        plan.NewFiles = plan.NewFiles || index < 0;
    }
    // New files settle the matter: Changed and Resized are left false.
    if (plan.NewFiles) {
        plan.FullReorganisation = true;
        return plan;
    }
    const auto n = static_cast<int>(selected.size());
    plan.Resized = n != count;
    plan.Changed = Moved(plan.Permutation);
    // A resized raw-data graph is read again when the browser's total passes 100000, and one
    // without raw data when the total does not. With the number of functions unchanged, a
    // differing total of sets decides.
    if (plan.Resized)
        plan.FullReorganisation = (browserTotalSets > 100000) == rawData;
    else
        plan.FullReorganisation = browserTotalSets != graphTotalSets;
    return plan;
}

void ReorderGraphFunctions(const std::vector<int>& P)
{
    auto& c = CurrentGraphFunctions;
    // Must come first: the pairs are located through FunctionSets, which is permuted below.
    if (GraphRawData)
        RegroupRawPairs(P);
    PermuteList(GraphFunctionIDs, P);
    PermuteList(GraphFunctionHeaders, P);
    PermuteList(GraphCharIDs, P);
    PermuteList(GraphLongIDs, P);
    Permute(c.FunctionSets, P);
    Permute(c.DataCreated, P);
    Permute(c.DataModified, P);
    Permute(c.DataDF, P);
    Permute(c.UMin, P);
    Permute(c.UMax, P);
    Permute(c.VMin, P);
    Permute(c.VMax, P);
    Permute(c.AdjustRep, P);
    Permute(c.Functions, P);
    Permute(FunctionMinPositiveMean, P);
    PermuteTypes(DataSymbolSize, P);
    PermuteTypes(CurveLabelX, P);
    PermuteTypes(CurveLabelY, P);
}

void CarryFunctionSettings(const std::vector<int>& P)
{
    auto& c = CurrentGraphFunctions;
    // Everything is copied before the loop, because the loop overwrites slots that later positions
    // may still read.
    const auto old = c;
    const QStringList charIDs = GraphCharIDs, longIDs = GraphLongIDs;
    const auto sizes = DataSymbolSize;
    const auto labelX = CurveLabelX, labelY = CurveLabelY;
    QStringList newChar, newLong;
    for (std::size_t n = 0; n < P.size() && n < MaxGraphFunctions; ++n) {
        const int i = static_cast<int>(n) + 1;
        // Position 0 stands for a new file, which gets model 0, AdjustRep 0, empty IDs and -1 for
        // symbol sizes and label places.
        const int from = P[n] >= 0 && P[n] < MaxGraphFunctions ? P[n] + 1 : 0;
        c.Functions[i].SelModel = from ? old.Functions[from].SelModel : 0;
        c.AdjustRep[i] = from ? old.AdjustRep[from] : 0;
        newChar << (from ? charIDs.value(from - 1) : QString());
        newLong << (from ? longIDs.value(from - 1) : QString());
        for (int t = 1; t <= GraphProfileTypes; ++t) {
            DataSymbolSize[t][i] = from ? sizes[t][from] : -1;
            CurveLabelX[t][i] = from ? labelX[t][from] : -1.0;
            CurveLabelY[t][i] = from ? labelY[t][from] : -1.0;
        }
    }
    // The ID lists are replaced outright, so they end up with one entry per new position, at most
    // MaxGraphFunctions.
    GraphCharIDs = newChar;
    GraphLongIDs = newLong;
}

} // namespace qel
