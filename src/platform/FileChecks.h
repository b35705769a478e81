#pragma once

#include <QString>

namespace qel {

// What a name given as a document is, before anything opens it: only regular files are opened,
// so a pipe, a device or a socket (or a link to one) never blocks or floods the reader.
enum class FileKind { Regular, Missing, Folder, NotRegular, NotReadable };

FileKind CheckFileForReading(const QString& fileName);

// The reason shown after "Unable to open file" and the name for a file that is not opened
// ("It is not a regular file.", "Access denied." ...); empty for a readable regular file.
QString FileRefusalText(FileKind kind);

} // namespace qel
