#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QThread;

namespace qel {

// Only one copy of the program runs at a time. The first copy claims a local socket that only
// the same user can open; a second copy hands its argument over in a block (the length as four
// bytes, low byte first, then the whole name in UTF-8) and ends once the first copy has queued it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // NotDelivered: a copy runs but did not take the argument in time (stopped or hanging).
    enum class Role { Primary, Secondary, NotDelivered, Failed };

    // The longest name a block carries; longer blocks are refused as damaged.
    static constexpr int MaxBlockText = 1 << 20;

    explicit SingleInstance(const QString& serverName = DefaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name: under $XDG_RUNTIME_DIR when set, else the temporary folder with the user id.
    static QString DefaultServerName();

    // Becomes the first copy, or hands the argument to the running copy (at most timeoutMs).
    Role Claim(const QString& argument, int timeoutMs = 10000);

    // Names handed over before this call are kept; afterwards each is reported at once. The
    // socket is served on a thread of its own, so a second copy is answered even while this
    // copy is busy starting up.
    void ReleaseQueue();
    QStringList QueuedNames() const { return m_queue; }

    static QByteArray EncodeBlock(const QString& text);
    // The name of a whole block; empty for an empty or damaged one.
    static QString DecodeBlock(const QByteArray& block);
    // The size of the block starting the bytes, once its length is there (else -1; -2 when the
    // length is beyond MaxBlockText).
    static qsizetype BlockLength(const QByteArray& bytes);

signals:
    // A second copy handed over a name (empty: it only asked to bring this copy to the front).
    void nameReceived(const QString& name);

private:
    enum class HandOverResult { Delivered, NoAnswer, NoServer };
    bool Listen();
    HandOverResult HandOver(const QString& argument, int timeoutMs);
    void Deliver(const QString& name);

    QString m_serverName;
    QThread* m_thread = nullptr;
    bool m_released = false;
    QStringList m_queue;
};

} // namespace qel
