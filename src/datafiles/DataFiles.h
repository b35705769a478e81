#pragma once

#include "grid/QELDataGrids.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Reading and writing data, SD and regression files, and the document layouts around them.

namespace qel {

inline const QString UnableToOpenText = QStringLiteral("Unable to open file");
inline const QString FileCorruptedText = QStringLiteral("File corrupted?");
inline const QString CannotOverwriteText = QStringLiteral("Cannot overwrite existing file ");
inline const QString OpenElsewhereText = QStringLiteral("  It might be open in another application.");
inline const QString DiskFullText = QStringLiteral("Unable to save file to disk.  Disk full?");
inline const QString SaveMemoryText
    = QStringLiteral("Unable to save file.  Try freeing up some memory by closing other applications.");
inline const QString OpenMemoryText = QStringLiteral("Memory problem while opening file");
inline const QString FreeMemoryText
    = QStringLiteral("Try freeing up some memory by closing other applications.");

// The message of a failed write of a data file: the full disk, the folder that cannot be
// written, or the file that cannot be replaced.
QString SaveFailureText(const QString& fileName, AtomicWriteFailure failure);

// ".KXD", ".KXS" or ".KXR" by grid type; empty for set-name grids.
QString DataFileExtension(TGridTypes type);
// The extension of a path with its dot, upper-cased; empty without one.
QString UpperFileExtension(const QString& path);
// The path with its extension replaced (or added).
QString WithExtension(const QString& path, const QString& extension);
// The name without folder.
QString FileNameOnly(const QString& path);

// The message of a data file that could not be opened: a name that is no readable regular file
// says what it is; any other failure says "File corrupted?" and the reader's reason.
QString OpenFailureText(const QString& fileName, const QString& reason);

// The whole file read-only into memory; false when it cannot be read or is no regular file.
bool ReadFileBytes(const QString& fileName, QByteArray& bytes);

// Reads a data file into the grid. False (with the reason) when the file cannot be read or is
// no data-file stream; StopQuery receives where a header-only read stopped (0 for a whole read).
// Dropped receives a line for each stored value left out because its cell text would change it.
bool ReadDataFile(const QString& fileName, TQELDataGrid& grid, QString* reason = nullptr,
    int* stopQuery = nullptr, QStringList* dropped = nullptr);

// The warning of an opened file whose listed values were left out (empty when none were).
QString DroppedValuesText(const QString& fileName, int maxCharacter, const QStringList& dropped);

// False when the file exists and cannot be replaced (read-only, or not a plain file).
bool ExistingFileReplaceable(const QString& fileName);

// A new document of the kind ("NewData", "NewSD" or "NewReg"): size, limits, file name, type
// and options. Other words change nothing and return false.
bool SetupNewDocument(TQELDataGrid& grid, const QString& startAction);

// Limits and header cells of an opened document by its type and orientation.
void ApplyOpenLayout(TQELDataGrid& grid);

// The extension rule of an opened file: when the type's extension differs, FileName and
// OldFileName take it and the warning text is returned; FileExists tells whether a file of the
// new name exists. Empty when nothing changed.
QString CorrectOpenedExtension(TQELDataGrid& grid, const std::function<bool(const QString&)>& fileExists);

// The data window's caption of a document: the file name and its size.
QString DataCaption(const TQELDataGrid& grid);

// The document copied into a fresh grid for writing: properties, size and every cell. Step is
// called after each cell with the progress increment.
void CopyGridForSave(const TQELDataGrid& source, TQELDataGrid& copy, const QString& saveFileName,
    const std::function<void(int)>& step = {});

// How far the values of the grid reach: the last set and replicate position holding a value.
void MinimumGridSize(const TQELDataGrid& grid, int& minGridSets, int& minGridRepls);

// Recounts the valid and invalid sets and observations into the grid's four counts; Step is
// called after each cell with the progress increment.
void CountFileContents(TQELDataGrid& grid, const std::function<void(int)>& step = {});

// The header-scan record of a file: path, data type, header, kind, counts and dates.
QString DataFileHeaderRecord(const QString& path, const TQELDataGrid& grid);

} // namespace qel
