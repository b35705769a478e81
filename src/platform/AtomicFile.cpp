#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace qel {

namespace {
AtomicWriteFault& Fault()
{
    static AtomicWriteFault fault;
    return fault;
}
} // namespace

void SetAtomicWriteFault(AtomicWriteFault fault)
{
    Fault() = std::move(fault);
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason)
{
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // QSaveFile::commit() can report success after its own final flush failed, so the flush is
    // made and checked here, and the size on disk compared, before the rename.
    const bool faultInjected = Fault() && !Fault()(fileName);
    if (faultInjected || !file.flush()) {
        const QString why = faultInjected ? QStringLiteral("No space left on device") : file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (file.size() != bytes.size()) {
        file.cancelWriting();
        return fail(QStringLiteral("The file was not written completely."));
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace qel
