#pragma once

#include "grid/QELDataGrids.h"
#include "numeric/VarFunModels.h"

#include <QString>

// The header checks of a data or SD file that dialogs make before they take its variance
// function. Main thread only.

namespace qel {

// Reads the document details of a data file into the grid (made ready for files of every size)
// and stops before the cells (read query 3); false when the details could not be read.
bool ReadDataFileHeader(const QString& FileName, TQELDataGrid& Grid);

} // namespace qel

// True when the .KXD/.KXS file is usable as a graph function: a data or SD file with a data type
// and an estimated function. DT is the file's data type whenever its details were read; Header
// and NValid (valid sets) only when True.
bool VFFileValid(const QString& FileName, QString& DT, QString& Header, int& NValid);

// True when the .KXD/.KXS file of data type DT has an estimate that loads into ComparisonVF.
// MessageIndex: 0 missing, another extension or unreadable details; 1 another data type (DT
// becomes the file's); 2 not estimated; 3 no data type or unreadable estimate; 4 not a data or
// SD file; 100 + the file's degrees of freedom on success, with CUMin, CUMax its stored mean
// range and CAdjustRep its replication.
bool VFPredErrorValid(const QString& FileName, QString& DT, double& CUMin, double& CUMax, int& CAdjustRep,
    int& MessageIndex);
