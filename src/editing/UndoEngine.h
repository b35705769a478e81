#pragma once

#include <QString>
#include <QStringList>

namespace qel {
class EditingHost;

inline const QString UndoBufferCorruptedText
    = QStringLiteral("The Undo/Redo buffer is corrupted and has been reset to Nil.  Contact the program "
                     "author if the problem persists.");
inline const QString UnableToTransposeText
    = QStringLiteral("Unable to transpose grid.  Try freeing up some memory by closing other applications.");
inline const QString TransposingTheFileText = QStringLiteral("Transposing the file");

// The fields of an undo record, its kind first; false when the text does not end a field.
bool SplitUndoRecord(const QString& record, QStringList& fields);

// Undo of record 0 of the undo list (Redo: of the redo list), with the corrupted-buffer reset
// when the record does not fit the open grid. Nothing happens with an empty list.
void UndoCommand(EditingHost& host);
void RedoCommand(EditingHost& host);

// The corrupted-buffer reset: the message, both lists emptied, every snapshot slot freed and the
// undo and redo controls disabled.
void UndoRedoError(EditingHost& host);

// Undoes (Slot > 0) or redoes (Slot < 0) a "CC" record: a reconfiguration or an import that
// appended to or replaced the data. The snapshot in slot |Slot| comes back (full when NSN, NT, NH
// are all 0: the whole grid, shown at LeftCol, TopRow with Col, Row current; else the set names,
// data type and/or header it holds), a snapshot of the state it replaces is taken into a new
// slot, and the counterpart record naming that slot goes to the head of the other list (undo:
// the undo list's head record is dropped). False on any failure; the caller resets the history.
bool ConfigUndoRedo(
    EditingHost& host, int Slot, int LeftCol, int TopRow, int Col, int Row, int NSN, int NT, int NH);
inline const QString UndoingConfigurationText = QStringLiteral("Undoing configuration change");
inline const QString RedoingConfigurationText = QStringLiteral("Redoing configuration change");

// The transposition command on the data window's grid, recorded as "T"; the redo list is
// emptied with its snapshots. False when it failed (reported, grid unchanged).
bool TransposeCommand(EditingHost& host);
// A "Z" record at the head of the undo list becomes "T".
void FixTransposeRecord(QStringList& UndoStrings);

// The one-cell commands at the focus cell of the data window's grid.
enum class CellCommandResult { Done, NothingThere, LastRow };
CellCommandResult InsertOneCell(EditingHost& host);
CellCommandResult DeleteOneCell(EditingHost& host);
inline const QString InsertFullSizeText = QStringLiteral(
    "Invalid.  Values in this column cannot be pushed down further and the file already has maximum size.");
inline const QString InsertNoRoomText
    = QStringLiteral("Values in this column cannot be pushed down further.  "
                     "Use the File Configuration dialog to increase file size, ie. add additional row(s).");
inline const QString DeleteLastRowText
    = QStringLiteral("Use standard editing if you wish to clear this cell.");

} // namespace qel
