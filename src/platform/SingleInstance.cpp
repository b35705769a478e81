/*
 * Makes a starting copy either the listener on a local socket or a client that passes its argument
 * to the copy already listening. Claim holds a lock file while it tries HandOver, and goes on to
 * Listen only when no connection could be made. The listener gathers bytes on its own thread until
 * a block is whole, then posts the name to the SingleInstance object's thread. There Deliver
 * queues it until ReleaseQueue has been called, and emits it directly afterwards.
 */
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

#include <unistd.h>

namespace qel {

namespace {

// The two words of the handshake: the running copy's acknowledgement and the second copy's answer.
const QString kAcknowledge = QStringLiteral("QA");
const QString kAnswer = QStringLiteral("QB");

bool ReadBlock(QLocalSocket& socket, QByteArray& block, int msecs)
{
    QDeadlineTimer deadline(msecs);
    for (;;) {
        const qsizetype need = SingleInstance::BlockLength(block);
        if (need == -2)
            return false;
        if (need >= 0 && block.size() >= need)
            return true;
        // Bytes already buffered are read without waiting, since waitForReadyRead reports only
        // newly arriving data.
        if (socket.bytesAvailable() == 0
            && !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        block += socket.readAll();
        if (deadline.hasExpired() && SingleInstance::BlockLength(block) < 0)
            return false;
    }
}

// Serves the socket on its own thread; every block read is passed on as a queued signal.
class HandOverListener : public QObject {
public:
    explicit HandOverListener(QLocalServer* server)
        : m_server(server)
    {
        // As a child, the server moves along when the listener is moved to its thread, and is
        // deleted with it.
        m_server->setParent(this);
        connect(m_server, &QLocalServer::newConnection, this, &HandOverListener::Accept);
    }
    std::function<void(const QString&)> received;

private:
    void Accept()
    {
        while (QLocalSocket* raw = m_server->nextPendingConnection()) {
            QPointer<QLocalSocket> socket(raw);
            connect(raw, &QLocalSocket::disconnected, raw, &QObject::deleteLater);
            // Buffer and flag are shared by the copies of the lambda, so each connection keeps its
            // own state between reads.
            auto buffer = std::make_shared<QByteArray>();
            auto acknowledged = std::make_shared<bool>(false);
            const auto take = [this, socket, buffer, acknowledged] {
                if (!socket)
                    return;
                *buffer += socket->readAll();
                const qsizetype need = SingleInstance::BlockLength(*buffer);
                if (need == -2) {
                    socket->abort();
                    return;
                }
                // A name may arrive in pieces, so nothing happens until the block is whole. The
                // flag lets one connection deliver one name; later bytes, such as the client's
                // answer, are only collected.
                if (!*acknowledged && need >= 0 && buffer->size() >= need) {
                    const QString name = SingleInstance::DecodeBlock(buffer->left(need));
                    buffer->remove(0, need);
                    *acknowledged = true;
                    // The name is queued before the second copy is told, so it is never lost.
                    received(name);
                    socket->write(SingleInstance::EncodeBlock(kAcknowledge));
                    socket->flush();
                }
            };
            connect(raw, &QLocalSocket::readyRead, this, take);
            // Data may have arrived before readyRead was connected, and no further signal need
            // follow for it.
            if (raw->bytesAvailable() > 0)
                take();
        }
    }
    QLocalServer* m_server;
};

} // namespace

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

SingleInstance::~SingleInstance()
{
    // Waiting for the thread to end ensures that the listener can no longer call back into this
    // object.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

QString SingleInstance::DefaultServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("QELFileOrPointerName"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("QELFileOrPointerName-%1").arg(getuid()));
}

QByteArray SingleInstance::EncodeBlock(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray block(4, '\0');
    const quint32 n = quint32(bytes.size());
    // A text of 300 bytes gets the prefix 2C 01 00 00 (hex), and BlockLength then returns 304.
    for (int i = 0; i < 4; ++i)
        block[i] = char((n >> (8 * i)) & 0xFF);
    return block + bytes;
}

qsizetype SingleInstance::BlockLength(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return -1;
    quint32 n = 0;
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and set all the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        n |= quint32(static_cast<unsigned char>(bytes.at(i))) << (8 * i);
    if (n > quint32(MaxBlockText))
        return -2;
    return qsizetype(n) + 4;
}

QString SingleInstance::DecodeBlock(const QByteArray& block)
{
    const qsizetype need = BlockLength(block);
    // Covers both negative results of BlockLength; a block of empty text has length 4 and passes.
    if (need < 4 || block.size() < need)
        return QString();
    return QString::fromUtf8(block.mid(4, need - 4));
}

SingleInstance::Role SingleInstance::Claim(const QString& argument, int timeoutMs)
{
    // The lock makes two starts at the same moment take turns: listening replaces a socket file,
    // so a copy only listens after finding that nobody answers on the name.
    QLockFile lock(m_serverName + QStringLiteral(".lock"));
    // With the default timeout a claim holds the lock for about 22 s at most (1 to connect, 10 to
    // write, 10 to read, 1 for the answer), so a waiting copy does not take it for stale.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(timeoutMs))
        return Role::Failed;
    switch (HandOver(argument, timeoutMs)) {
    case HandOverResult::Delivered:
        return Role::Secondary;
    case HandOverResult::NoAnswer:
        return Role::NotDelivered;
    case HandOverResult::NoServer:
        break;
    }
    // A socket file left by a crashed copy would make listen fail. Removing it relies on the lock
    // still being held and on HandOver having found no server.
    QLocalServer::removeServer(m_serverName);
    return Listen() ? Role::Primary : Role::Failed;
}

bool SingleInstance::Listen()
{
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    auto* listener = new HandOverListener(server);
    // Set before the thread starts, so the listener never calls an empty function. The queued call
    // runs Deliver on this object's thread, which keeps the queue and the released flag off the
    // listener's thread.
    listener->received = [this](const QString& name) {
        QMetaObject::invokeMethod(this, [this, name] { Deliver(name); }, Qt::QueuedConnection);
    };
    m_thread = new QThread(this);
    listener->moveToThread(m_thread);
    // The listener lives on that thread, so its deletion is left to the thread's end rather than
    // done from here.
    connect(m_thread, &QThread::finished, listener, &QObject::deleteLater);
    m_thread->start();
    return true;
}

SingleInstance::HandOverResult SingleInstance::HandOver(const QString& argument, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(std::min(timeoutMs, 1000)))
        return HandOverResult::NoServer;
    socket.write(EncodeBlock(argument));
    QByteArray reply;
    // Once connected, a failure counts as NoAnswer, not NoServer, so that Claim does not remove
    // the socket of a copy that is merely slow.
    if (!socket.waitForBytesWritten(timeoutMs) || !ReadBlock(socket, reply, timeoutMs)
        || DecodeBlock(reply) != kAcknowledge)
        return HandOverResult::NoAnswer;
    socket.write(EncodeBlock(kAnswer));
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return HandOverResult::Delivered;
}

void SingleInstance::Deliver(const QString& name)
{
    if (!m_released) {
        m_queue.append(name);
        return;
    }
    emit nameReceived(name);
}

void SingleInstance::ReleaseQueue()
{
    // Set before emitting, and the list is copied: a slot that runs an event loop may let Deliver
    // in, which then emits directly and leaves this loop undisturbed.
    m_released = true;
    const QStringList queued = m_queue;
    m_queue.clear();
    for (const QString& name : queued)
        emit nameReceived(name);
}

} // namespace qel
