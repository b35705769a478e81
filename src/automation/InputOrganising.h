#pragma once

#include "automation/InputReading.h"

#include <QString>
#include <QStringList>

#include <memory>

class TQELDataGrid;

// Builds the run's data document from a reading: a data grid of replicate values for a list or
// replicate file, an SD grid of N, Mean and SD for an SD file, carrying the protocol's plot
// settings, and puts its per-file state into the program-wide variables. The protocol's SaveName
// gets ".KXD" or ".KXS". With readNames the read names (or "Set " + i) head the columns.
// Each value is judged against the document's cells as an import judges it: one shown as zero is
// written as that zero and counts as a zero for the low-mean flag, one the cell cannot hold is
// left out. cellsWarning, when given, receives the lines of the warning naming those values with
// their cells (empty when all were written as read).
// Null when the document could not be built.
std::unique_ptr<TQELDataGrid> OrganiseInputData(const TInputReading& reading, TAutoDataProtocol& protocol,
    bool readNames, QStringList* cellsWarning = nullptr);

class TRunLog;

// Reads a file's data lines by the protocol's FileType ("L" list, else text), writes the
// reading's warnings and error, builds the document and writes the warning naming the values not
// written as read. Null when the file is to be skipped.
std::unique_ptr<TQELDataGrid> ReadInputData(
    const QStringList& lines, TAutoDataProtocol& protocol, TRunLog& log);
