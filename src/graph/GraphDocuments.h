#pragma once

#include "graph/GraphState.h"

#include <QString>
#include <QStringList>

// State of the graph document beside the graph file's values: the checks of the function files
// of the last graph opened or changed, their report, the graph-file scan and the drawable flag.
// Main thread only.

// One entry per function file of the graph checked last: the path, led by "~~~M" (missing),
// "~~~C" (unreadable), "~~~R" (regression file), "~~~V" (not estimated) or "~~~D" (other data
// type) when it cannot be used; its data header; its number of valid sets.
extern QStringList GraphCheckLines;
extern QStringList GraphCheckHeaders;
extern qel::PerFunction<int> GraphCheckSets;
extern QStringList GraphDetailsLines; // the report of the check lists
extern QStringList GraphFileDetails; // one record per graph file under the program folder, sorted
extern bool GraphDrawable; // the open graph has valid functions and a data range that can be drawn
extern bool GraphFunctionsRemoved; // the last check left functions out

namespace qel {

inline const QString MissingFileTag = QStringLiteral("~~~M");
inline const QString UnreadableFileTag = QStringLiteral("~~~C");
inline const QString RegressionFileTag = QStringLiteral("~~~R");
inline const QString NotEstimatedTag = QStringLiteral("~~~V");
inline const QString OtherDataTypeTag = QStringLiteral("~~~D");

// True when the check line carries one of the five tags.
bool HasFileCheckTag(const QString& line);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetGraphDocuments();

// The name of the template in force ("Program default" for the built-in one).
extern QString CurrentTemplateName;

// The data-file records of the functions the open graph shows, in order, and their copy made
// before the variance-function browser opens.
extern QStringList SelectedFileDetails;
extern QStringList InitialFileDetails;
