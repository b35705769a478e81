#pragma once

#include "grid/QELDataGrids.h"
#include "settings/AnalysisRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Text and clipboard export of the open document: the lines of every layout, the texts of single
// values and names, the checks of an export file name and the explanation of a blank shift.

namespace qel {

// The layout chosen in an export dialog.
struct ExportLayout {
    QString Separator = QStringLiteral(",");
    QString Delimiter;
    bool SetsDown = true; // one line per item (sets down columns), else one line per set
    bool WriteNames = false; // item 0, the name cell, is written
    bool ExcelFormat = false; // cases and values (replicate data only)
    bool UseSN = false; // set names as case labels
};

// Where a value of an exported document is shifted back to zero.
inline constexpr double FileZeroThreshold = 1e-10;
inline constexpr double ClipboardZeroThreshold = 1e-12;
// Most items on one line before the user must confirm the orientation.
inline constexpr int ExportItemsPerLineLimit = 3000;

// Cuts the text after the next delimiter and returns that piece with the delimiter doubled (the
// whole rest, unchanged, when none is left).
QString NextDelimitedChunk(QString& text, const QString& delimiter);
// The text between two delimiters with every delimiter inside doubled; unchanged without one.
QString QuoteExportText(const QString& text, const QString& delimiter);
// The exported text of a stored value: the shift subtracted again (an empty text and the largest
// value stay), a difference within the threshold of zero written as 0, trailing zeros dropped.
QString UnshiftExportValue(const QString& cell, double shift, double threshold);
// The shift that an export subtracts: the blank adjustment of the file's blank specimens.
double ExportShift(const TLoBLoD& blanks);

// Whether the sets of the grid run along its rows (else along its columns).
bool ExportSetsAlongRows(const TQELDataGrid& grid);
// The cell of item (0 name, 1.. values) of set (1..) along the grid's set axis.
QString ExportItemCell(const TQELDataGrid& grid, int set, int item);
// The number of sets along the grid's set axis (its row or column count less the index cell).
int ExportSetCapacity(const TQELDataGrid& grid);

// The progress increment of one item.
int ExportProgressIncrement(int usedSets, int usedReplicates, bool writeNames);

// Every line of the export; Step is called once per item of the plain layouts.
QStringList BuildExportLines(const TQELDataGrid& grid, const ExportLayout& layout, int usedSets,
    int usedReplicates, double shift, double threshold, const std::function<void()>& step = {});
// The file's bytes: UTF-8 without byte-order mark, every line ended by CR LF.
QByteArray ExportFileBytes(const QStringList& lines);
// The clipboard's text: the lines joined by CR LF.
QString ExportClipboardText(const QStringList& lines);

// Whether a set name of the grid (every set along its set axis) contains the text.
bool SetNamesContain(const TQELDataGrid& grid, const QString& text);

// ---- export file names

// The outcome of the checks of an export file name, in the order they are made.
enum class ExportNameCheck {
    Ok,
    Empty,
    NoFileName,
    DotName,
    IsFolder,
    NoFolder,
    ReservedExtension,
    SystemFile,
};

// An extension (with its dot) that the program's own files use, in any letter case.
bool IsReservedExportExtension(const QString& extension);
// The trimmed text of a file-name edit made into a full path (relative names against the working
// folder); the folder part ends at the last '/'.
QString ExpandExportFileName(const QString& text);
// Checks the text of a file-name edit; an existing target that is no regular file (a device, a
// FIFO, a socket, or a link to one) counts as a system file.
ExportNameCheck CheckExportFileName(const QString& text);
// The error box of a failed check (empty for Ok).
QString ExportNameCheckText(ExportNameCheck check, const QString& text);

// ---- messages

// The information shown before an export of a document whose values were shifted up at import;
// empty when no shift applies.
QString ExportShiftInfoText(const TLoBLoD& blanks, TGridTypes gridType);
// Whether the orientation makes lines of more than the item limit.
bool ExportLinesTooLong(bool setsDown, int usedSets, int usedReplicates);
// The confirmation asked then, for a text file or the clipboard.
QString ExportTooLongText(bool toClipboard);
// Check 12 of the text export: the delimiter and separator occur in a set name.
QString ExportNameClashText(const QString& delimiter, const QString& separator);
QString ExportFileErrorText(const QString& fileName);
inline const QString ExportClipboardErrorText = QStringLiteral("Error copying data to the clipboard.");

} // namespace qel
