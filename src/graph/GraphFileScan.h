#pragma once

#include <QString>
#include <QStringList>

// The scan of the program folder for graph files, and the report of the last function-file check.

namespace qel {

// The record separator of graph-file records and data-file records.
inline constexpr QChar RecordSeparator = QChar(0x7F);
inline constexpr int MaxGraphFileDetails = 100000;

// Walks Folder and its subfolders breadth-first (no folder whose name begins with '.', no link
// to a folder, no folder twice) for ".KXG" files. Index 1 adds their data types to DataTypes;
// Index 2 rebuilds GraphFileDetails with one record per graph file (path, data type,
// description, "Locked"/"Unlocked", function count, creation and modification), at most 100000.
void GetGraphFileDetails(int Index, const QString& Folder, QStringList& DataTypes);

// GraphDetailsLines from the check lists; Locked: the lists describe a locked graph's stored,
// valid functions.
void MakeDiagDetails(bool Locked);

} // namespace qel
