#pragma once

#include "datafiles/ImportHost.h"
#include "datafiles/ImportParsing.h"

#include <QString>
#include <QStringList>

// The text-file and clipboard importers: the lines the option dialog loaded are parsed by the
// shared rules, checked, handed over with the blank-specimen request and stored.

namespace qel {

enum class TextImportSource { File, Clipboard };

// Imports the lines (cleared on every way out) as the options say; true when the store routine
// succeeded. The blank request is the one in BlankSpecimensWork; messages go through the host.
bool ImportTextLines(
    ImportHost& host, TextImportSource source, const ImportOptions& options, QStringList& lines);

// The same with the store step given: it receives the accepted session and NObs and says
// whether the data were stored (ImportTextLines passes StoreImport).
using ImportStoreStep = bool (*)(ImportHost& host, ImportSession& s, int NObs);
bool ImportTextLinesWith(ImportHost& host, TextImportSource source, const ImportOptions& options,
    QStringList& lines, ImportStoreStep store);

// Loading a text file or the clipboard text into lines.
enum class TextLoad { Loaded, NoLine, Failed };
// The file read once: Failed when it cannot be opened or read, holds a NUL byte or memory runs
// out; NoLine when it was read but gave no line.
TextLoad LoadTextFile(const QString& fileName, QStringList& lines);
TextLoad LoadTextFromString(const QString& text, QStringList& lines);

} // namespace qel
