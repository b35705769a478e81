#pragma once

#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"

#include <QString>

// The ways out of the database and version-1.0 importers: a refusal with a text, an abort with
// a status, and the warning after a successful store.

namespace qel {

// The progress bar hidden, the error box, the blank-specimen request dropped; always false.
bool RefuseImport(ImportHost& host, const QString& text);
// As RefuseImport with the abort text of the status for the source (no box for an unknown one).
bool AbortImport(ImportHost& host, int status, const QString& FType);
// The progress bar finished and the summary box of a stored import.
void FinishImport(ImportHost& host, const ImportSession& s, int maxCount, const QString& FType);

} // namespace qel
