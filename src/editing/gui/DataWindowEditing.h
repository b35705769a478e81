#pragma once

#include <QString>

namespace qel {
class EditingHost;

// The editing commands of the data window, each run inside the main window's command frame.
void QELGridDecimalsExecute(EditingHost& host);
void QELGridWidthsExecute(EditingHost& host);
void QELGridSizeExecute(EditingHost& host);
void QELGridMoveToExecute(EditingHost& host);
void QELGridSetsMoveExecute(EditingHost& host);
void QELGridReplMoveExecute(EditingHost& host);
// Operation "I" inserts, "D" deletes. Does nothing for an SD grid or a transposed grid.
void QELGridInsDelCellsExecute(EditingHost& host, const QString& Operation);

struct ConfigContext;
// File Configuration: True when cancelled, unchanged or changed; False when the snapshot or the
// new grid found no room (nothing changed; the caller reports the memory problem). Any other
// failure passes on to the caller.
bool QELConfigDataExecute(EditingHost& host, const ConfigContext& context);
inline const QString ReconfigurationMemoryText = QStringLiteral(
    "Memory problem during reconfiguration.  Try freeing up some memory by closing other applications.");

inline const QString UnableToMoveSetsText
    = QStringLiteral("Unable to move Sets.  Try freeing up some memory by closing other applications.");
inline const QString UnableToMoveReplicatesText
    = QStringLiteral("Unable to move Replicates.  Try freeing up some memory by closing other applications.");
inline const QString UnableToDeleteCellsText
    = QStringLiteral("Unable to delete cells.  Try freeing up some memory by closing other applications.");

} // namespace qel
