#pragma once

#include <QString>

class QFile;

namespace qel {

// What a name given as a document is, before anything opens it: only regular files are opened,
// so a pipe, a device or a socket (or a link to one) never blocks or floods the reader.
enum class FileKind { Regular, Missing, Folder, NotRegular, NotReadable };

FileKind CheckFileForReading(const QString& fileName);

// The reason shown after "Unable to open file" and the name for a file that is not opened
// ("It is not a regular file.", "Access denied." ...); empty for a readable regular file.
QString FileRefusalText(FileKind kind);

// Opens the file (its name set) for reading when it is a regular file (or a link to one), without
// ever blocking on a pipe put in its place; false, with the file closed, otherwise.
bool OpenRegularFileForReading(QFile& file);

} // namespace qel
