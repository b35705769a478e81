#pragma once

#include <QString>

class TQELDataGrid;

// The exchange of the open document's per-file state between its grid's properties and the
// program-wide variables.

namespace qel {

enum class GlobalVarsOutcome {
    Complete,
    // The stored estimate block could not be read: the estimate was discarded (VFEstimated off).
    EstimateDiscarded,
};

inline const QString EstimateDiscardedText = QStringLiteral(
    "The stored variance function estimate of file %1 could not be read and has been discarded.  "
    "Re-estimate the variance function.");
inline const QString BlankDataUnreadableText
    = QStringLiteral("The blank specimen data of file %1 cannot be read.  File corrupted?");
// The sets of the open file could not be organised (their least mean is then unknown).
inline const QString DataOrganisationMemoryText = QStringLiteral(
    "Memory problem during data organisation.  Try freeing up some memory by closing other applications.");

// Number of lines of the estimate block at the end of the summary, and its marker line.
inline constexpr int EstimateBlockLines = 100;
QString EstimateBlockMarker();
// True when the grid is a data or SD grid, estimated, and its summary ends with the marker.
bool HasEstimateBlock(const TQELDataGrid& grid);

} // namespace qel

// Grid properties to program-wide variables (after a document is created, opened or imported).
// Throws qel::EBlankAdjustmentError when the file's blank adjustment cannot be read.
qel::GlobalVarsOutcome SetGlobalVars(TQELDataGrid& grid);

// Program-wide variables to grid properties (just before the grid is written to a file).
void GetGlobalVars(TQELDataGrid& grid);
