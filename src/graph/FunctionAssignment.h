#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The choice of the functions a graph shows, as the variance-function browser returns it, turned
// into the graph state: the permutation from the old order, what the choice changes, the reorder
// of every per-function item and the carry-over of the user's per-function settings.
namespace qel {

// A browser record (fields joined by U+007F) for stored function i (1-based) of the open graph.
QString StoredFunctionRecord(int i);
// The path of a record: the text before the first U+007F.
QString RecordPath(const QString& record);

// What a new choice does to the graph.
struct FunctionAssignmentPlan {
    // For each new position the old 0-based index, or -position for a new file.
    std::vector<int> Permutation;
    bool Error = false; // a locked graph's record that is not one of its functions
    bool Changed = false; // the order of the functions kept changed
    bool Resized = false; // another number of functions is shown
    bool NewFiles = false;
    bool FullReorganisation = false; // the files are read and checked again
};

// A locked graph: selected and remaining records against GraphFunctionIDs; shown is the
// number of functions shown before.
FunctionAssignmentPlan PlanLockedAssignment(
    const QStringList& selected, const QStringList& available, int shown);
// An unlocked graph: the selected records, the number of functions before (0: a graph without
// any), the browser's total of sets and the graph's.
FunctionAssignmentPlan PlanUnlockedAssignment(
    const QStringList& selected, int count, int browserTotalSets, int graphTotalSets, bool rawData);

// Every per-function item i takes the item of old position P[i] + 1; with raw data the (mean,
// variance) pairs of the sets follow their functions.
void ReorderGraphFunctions(const std::vector<int>& P);
// The per-function settings the user chose follow their function; a new file takes the defaults.
void CarryFunctionSettings(const std::vector<int>& P);

} // namespace qel
