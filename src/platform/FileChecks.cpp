/*
 * Sorts file names by what they point to and opens regular files only. The check by name serves
 * for messages, but the file can be replaced before it is opened, so the opening function tests
 * the descriptor it really holds.
 */
#include "platform/FileChecks.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

// A link whose target is gone makes stat fail, yet counts as NotRegular, not Missing.
FileKind CheckFileForReading(const QString& fileName)
{
    if (fileName.isEmpty())
        return FileKind::Missing;
    const QByteArray native = QFile::encodeName(fileName);
    struct stat st { };
    // stat follows links, so a link counts as what it points to.
    if (::stat(native.constData(), &st) != 0)
        return QFileInfo(fileName).isSymLink() ? FileKind::NotRegular : FileKind::Missing;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    if (!S_ISREG(st.st_mode))
        return FileKind::NotRegular;
    if (::access(native.constData(), R_OK) != 0)
        return FileKind::NotReadable;
    return FileKind::Regular;
}

QString FileRefusalText(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular:
        return QString();
    case FileKind::Missing:
        return QStringLiteral("The file does not exist.");
    case FileKind::Folder:
        return QStringLiteral("It is a folder, not a file.");
    case FileKind::NotRegular:
        return QStringLiteral("It is not a regular file.");
    case FileKind::NotReadable:
        return QStringLiteral("Access denied.");
    }
    return QString();
}

bool OpenRegularFileForReading(QFile& file)
{
    // O_NONBLOCK lets the opening of a pipe return at once instead of waiting for a writer; fstat
    // then rejects it.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    // Once file.open succeeds, file closes the descriptor; after a failed test it is closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace qel
