/*
 * Connects the text importer to file reading and to the real store step, so that the parsing
 * itself depends on neither.
 */
#include "datafiles/DataFiles.h"
#include "datafiles/ImportAssignment.h"
#include "datafiles/TextImport.h"

#include <new>

namespace qel {

TextLoad LoadTextFile(const QString& fileName, QStringList& lines)
{
    lines.clear();
    try {
        QByteArray bytes;
        if (!ReadFileBytes(fileName, bytes))
            return TextLoad::Failed;
        QString text;
        if (!DecodeImportText(bytes, text))
            return TextLoad::Failed;
        // The raw bytes are released before the split, so that they, the decoded text and the
        // lines are not all in memory together.
        bytes.clear();
        lines = SplitTextLines(text);
    } catch (const std::bad_alloc&) {
        lines.clear();
        return TextLoad::Failed;
    }
    return lines.isEmpty() ? TextLoad::NoLine : TextLoad::Loaded;
}

bool ImportTextLines(
    ImportHost& host, TextImportSource source, const ImportOptions& options, QStringList& lines)
{
    return ImportTextLinesWith(host, source, options, lines, &StoreImport);
}

} // namespace qel
