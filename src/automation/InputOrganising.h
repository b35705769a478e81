#pragma once

#include "automation/InputReading.h"

#include <QString>

#include <memory>

class TQELDataGrid;

// Builds the run's data document from a reading: a data grid of replicate values for a list or
// replicate file, an SD grid of N, Mean and SD for an SD file, carrying the protocol's plot
// settings, and puts its per-file state into the program-wide variables. The protocol's SaveName
// gets ".KXD" or ".KXS". With readNames the read names (or "Set " + i) head the columns.
// Null when the document could not be built.
std::unique_ptr<TQELDataGrid> OrganiseInputData(
    const TInputReading& reading, TAutoDataProtocol& protocol, bool readNames);

class TRunLog;

// Reads a file's data lines by the protocol's FileType ("L" list, else text), writes the
// reading's warnings and error and builds the document. Null when the file is to be skipped.
std::unique_ptr<TQELDataGrid> ReadInputData(
    const QStringList& lines, TAutoDataProtocol& protocol, TRunLog& log);
