#pragma once

#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQELDataGrid;

// The store routines of accepted import data: a new document, sets appended to the open
// document, the open document's data replaced (both undoable in one step through a "CC"
// record), and the incoming grid that waits for the dispatcher when data with zero or negative
// values were to be appended or written over. Each reports its own failure through the host
// and returns false; the open grid is then unchanged.

namespace qel {

inline const QString NewGridMemoryText = QStringLiteral(
    "Memory problem while assigning imported data to a grid.  Try freeing up some memory by closing other "
    "applications.");
inline const QString OpenGridMemoryText = QStringLiteral(
    "Memory problem while assigning imported data to the grid.  Try freeing up some memory by closing other "
    "applications.");
inline const QString IncomingMemoryText
    = QStringLiteral("Memory problem while processing imported data.  Try freeing up some memory by closing "
                     "other applications.");

// The cell text of an accepted value: 14 decimals, cut to MaxCharacter characters; empty for a
// missing replicate (below -1e300) or a missing X or Y (1e199 or more).
QString ImportCellText(double value, int maxCharacter);

// Row 0 of columns NSet down to 1 takes nameOf(i), or "Set " + i for an empty name; MaxSetName
// the widest of them.
void NameNewSets(TQELDataGrid& g, int NSet, const std::function<QString(int)>& nameOf);
// The closing steps of a new document of read values: re-measured after charWidth, the column
// width and decimals for the largest value, marked modified, dated now, without undo records.
void FinishNewDocument(TQELDataGrid& g, int charWidth, double largest);

// The session's SetNames (when ReadNames) are the names of the incoming sets; NSet, NRep and NObs
// say how much of its work area is used. BlankSpecimens gives the shift of ImportNew and
// LowMeanAllowed goes into the new grid's BUnused2. Each value is judged against the width of the
// grid it is written into (JudgeCellValue): one its cell cannot hold is left out, one its cell
// shows as zero is stored as zero in a new document (or incoming grid) and left out of the open
// one; the session's LeftOut and StoredAsZero name them for the warning. False, with the memory
// problem reported, when the snapshot or the grid found no room; any other failure passes on, with
// the progress closed and the open grid as it was.
bool ImportNew(
    ImportHost& host, ImportSession& s, const QString& DFType, int NSet, int NRep, int NObs, bool ReadNames);
bool ImportAppend(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames);
bool ImportReplace(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames);
bool ImportTmpDataFile(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames);
bool ImportTmpSDFile(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames);
bool ImportTmpRegFile(ImportHost& host, ImportSession& s, int NSet, int NRep, int NObs, bool ReadNames);

// The store choice of accepted data (ImportChecks.h) followed by the routine it names. Data with
// a value that the open grid's cells would show as zero count as data with zero values there
// (LowMeanAllowed is set).
bool StoreImport(ImportHost& host, ImportSession& s, int NObs);

// The incoming grid made a new document in the data window's fresh grid (the dispatcher's copy
// of the cells, dates, width and decimals, flags and per-file state); L is the largest value the
// incoming grid carries in DUnused1.
void IncomingToDocument(const TQELDataGrid& incoming, TQELDataGrid& grid);

// The values of the incoming grid that cells of Width characters show as zero, a line each (set,
// cell and value).
QStringList IncomingValuesShownAsZero(const TQELDataGrid& incoming, int width);
// The dispatcher's question before the incoming grid replaces the open file (cells of OpenWidth
// characters): about zero or negative values when the data hold one (BUnused2), otherwise about
// the values the open file's cells would show as zero, named.
QString IncomingGridQuestion(const TQELDataGrid& incoming, int openWidth);

} // namespace qel
