#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace qel {

namespace {
AtomicWriteFault& Fault()
{
    static AtomicWriteFault fault;
    return fault;
}

} // namespace

// access() rather than permission bits, so a read-only mount counts as well.
bool FolderWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0;
}

void SetAtomicWriteFault(AtomicWriteFault fault)
{
    Fault() = std::move(fault);
}

QString FolderOfFile(const QString& fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
}

QString FolderNotWritableText(const QString& folder)
{
    return QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be written.");
}

bool WriteFileAtomically(
    const QString& fileName, const QByteArray& bytes, QString* reason, AtomicWriteFailure* failure)
{
    auto fail = [&](AtomicWriteFailure kind, const QString& why) {
        if (reason)
            *reason = why;
        if (failure)
            *failure = kind;
        return false;
    };
    if (failure)
        *failure = AtomicWriteFailure::None;
    const QFileInfo target(fileName);
    // A rename replaces even a read-only file (one without its owner's write permission counts as
    // read-only for every user) or a link to a device, so such targets are refused.
    if (target.exists()
        && (!target.isFile() || !target.isWritable() || !target.permission(QFileDevice::WriteOwner)))
        return fail(AtomicWriteFailure::FileNotReplaceable,
            target.isFile() ? QStringLiteral("The file is read-only.")
                            : QStringLiteral("Not a regular file."));
    const QString folder = target.absolutePath();
    if (!FolderWritable(folder))
        return fail(AtomicWriteFailure::FolderNotWritable,
            QFileInfo(folder).isDir() ? QStringLiteral("The folder cannot be written.")
                                      : QStringLiteral("The folder does not exist."));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString why = file.errorString();
        return fail(
            FolderWritable(folder) ? AtomicWriteFailure::WriteFailed : AtomicWriteFailure::FolderNotWritable,
            why);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(AtomicWriteFailure::WriteFailed, why);
    }
    // QSaveFile::commit() can report success after its own final flush failed, so the flush is
    // made and checked here, and the size on disk compared, before the rename.
    const bool faultInjected = Fault() && !Fault()(fileName);
    if (faultInjected || !file.flush()) {
        const QString why = faultInjected ? QStringLiteral("No space left on device") : file.errorString();
        file.cancelWriting();
        return fail(AtomicWriteFailure::WriteFailed, why);
    }
    if (file.size() != bytes.size()) {
        file.cancelWriting();
        return fail(AtomicWriteFailure::WriteFailed, QStringLiteral("The file was not written completely."));
    }
    if (!file.commit())
        return fail(AtomicWriteFailure::WriteFailed, file.errorString());
    return true;
}

} // namespace qel
