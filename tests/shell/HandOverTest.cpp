#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/SingleInstance.h"
#include "shell/StartArgument.h"

namespace {

QString ProgramBinary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qelmarin");
}

// Only ends a hung test: a slow start under the sanitizers and load never reaches it.
constexpr int HungChildMs = 300000;

// Runs the second copy with its argument to its end: it ends once the running copy has queued
// the name, and that copy's delivery is then already posted to this thread.
void HandOverFromChild(QProcess& second, const QString& runtime, const QString& argument)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(ProgramBinary(), { argument });
    // Waits without processing this thread's events.
    ASSERT_TRUE(second.waitForFinished(HungChildMs)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(StartArgument, CommandLineRules)
{
    struct Row {
        QStringList args;
        const char* expected;
    };
    const Row rows[] = {
        { { "qelmarin" }, "" },
        { { "qelmarin", "/data/Run 1.kxd" }, "/data/Run 1.kxd" },
        { { "qelmarin", "\"/data/A.KXG\"" }, "/data/A.KXG" },
        { { "qelmarin", "\"" }, "" },
        { { "qelmarin", "\"\"" }, "" },
        { { "qelmarin", "  DailyRun  " }, "DailyRun" },
        { { "qelmarin", "ABCDEFGHIJKLMNOP" }, "" }, // 16 characters: too long for a pointer name
        { { "qelmarin", "notes.txt" }, "" },
        { { "qelmarin", "setup.exe" }, "" }, // ends in ".exe": no argument
        { { "qelmarin", "/data/A.KXS" }, "/data/A.KXS" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join('|').toStdString());
        EXPECT_EQ(ParseStartArgument(r.args), QString::fromUtf8(r.expected));
    }
}

TEST(SingleInstanceBlock, CarriesTheWholeNameWithItsLength)
{
    const QByteArray block = qel::SingleInstance::EncodeBlock("/data/A.KXD");
    ASSERT_EQ(block.size(), 4 + 11);
    EXPECT_EQ(block.left(4), QByteArray("\x0b\0\0\0", 4));
    EXPECT_EQ(qel::SingleInstance::DecodeBlock(block), "/data/A.KXD");

    // Long names and names beyond the 8-bit code page pass whole, spaces included.
    const QString longName
        = QStringLiteral("/data/") + QString(400, 'x') + QStringLiteral(" \u00e9\u4e2d .KXD ");
    const QByteArray longBlock = qel::SingleInstance::EncodeBlock(longName);
    EXPECT_EQ(qel::SingleInstance::BlockLength(longBlock), longBlock.size());
    EXPECT_EQ(qel::SingleInstance::DecodeBlock(longBlock), longName);
    EXPECT_TRUE(qel::SingleInstance::DecodeBlock(qel::SingleInstance::EncodeBlock("")).isEmpty());

    // Incomplete and damaged blocks give no name.
    EXPECT_EQ(qel::SingleInstance::BlockLength(longBlock.left(3)), -1);
    EXPECT_TRUE(qel::SingleInstance::DecodeBlock(longBlock.left(longBlock.size() - 1)).isEmpty());
    EXPECT_EQ(qel::SingleInstance::BlockLength(QByteArray("\xff\xff\xff\xff", 4)), -2);
}

TEST(StartArgument, HandedOverNamesAreTheSendersAndWhole)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(
        HandOverName(QStringLiteral("sub/A.KXD")), QDir(dir.path()).filePath(QStringLiteral("sub/A.KXD")));
    EXPECT_EQ(HandOverName(QStringLiteral("/abs/B.KXS")), QStringLiteral("/abs/B.KXS"));
    EXPECT_EQ(HandOverName(QStringLiteral("DailyRun")), QStringLiteral("DailyRun"));
    EXPECT_EQ(HandOverName(QString()), QString());

    // Trailing spaces stay where a file of that exact name exists.
    const QString spaced = QDir(dir.path()).filePath(QStringLiteral("spaced.KXD  "));
    QFile f(spaced);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ParseStartArgument({ "qelmarin", spaced }), spaced);
    EXPECT_EQ(TrimmedUnlessFile(spaced), spaced);
    EXPECT_EQ(TrimmedUnlessFile(QStringLiteral(" /no/such.KXD ")), QStringLiteral("/no/such.KXD"));
    QDir::setCurrent(previous);

    // A name of any length is an argument.
    const QString longName = QStringLiteral("/data/") + QString(330, 'n') + QStringLiteral(".KXD");
    EXPECT_EQ(ParseStartArgument({ "qelmarin", longName }), longName);
}

// A copy that takes the name's block but does not acknowledge it (it stopped half way, or is not
// this program): the second copy reports it at once instead of handing over.
TEST(SingleInstanceHandOver, ARunningCopyThatDoesNotAnswerIsReported)
{
    const char* const replies[] = { nullptr, "XX" };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply ? reply : "no reply");
        QTemporaryDir runtime;
        const QString name = QDir(runtime.path()).filePath("QELFileOrPointerName");
        std::promise<bool> listening;
        std::thread other([&] {
            QLocalServer server;
            listening.set_value(server.listen(name));
            if (!server.waitForNewConnection(HungChildMs))
                return;
            QLocalSocket* socket = server.nextPendingConnection();
            QByteArray block;
            while (qel::SingleInstance::BlockLength(block) < 0
                || block.size() < qel::SingleInstance::BlockLength(block)) {
                if (!socket->waitForReadyRead(HungChildMs))
                    return;
                block += socket->readAll();
            }
            if (reply) {
                socket->write(qel::SingleInstance::EncodeBlock(QString::fromLatin1(reply)));
                socket->waitForBytesWritten(HungChildMs);
            }
            socket->abort();
        });
        const bool listened = listening.get_future().get();
        qel::SingleInstance second(name);
        const qel::SingleInstance::Role role = listened
            ? second.Claim(QStringLiteral("/data/A.KXD"), HungChildMs)
            : qel::SingleInstance::Role::Failed;
        other.join();
        ASSERT_TRUE(listened);
        EXPECT_EQ(role, qel::SingleInstance::Role::NotDelivered);
    }
    EXPECT_TRUE(HandOverFailedText(QStringLiteral("/data/A.KXD")).contains(QStringLiteral("/data/A.KXD")));
}

TEST(SingleInstanceHandOver, SecondStartHandsItsFileToTheRunningCopyAndEnds)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString name = QDir(runtime.path()).filePath("QELFileOrPointerName");
    qel::SingleInstance first(name);
    ASSERT_EQ(first.Claim(QString(), 2000), qel::SingleInstance::Role::Primary);
    QSignalSpy spy(&first, &qel::SingleInstance::nameReceived);

    // The running copy answers from its own thread, so the second copy ends while this thread
    // processes no event; names arriving during start-up are queued until the queue is released.
    QProcess second;
    HandOverFromChild(second, runtime.path(), QStringLiteral("/data/Level 3.KXD"));
    ASSERT_EQ(first.QueuedNames(), QStringList { "/data/Level 3.KXD" });
    EXPECT_EQ(spy.count(), 0);
    first.ReleaseQueue();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "/data/Level 3.KXD");
}

TEST(SingleInstanceHandOver, StaleSocketOfACrashedCopyIsReplaced)
{
    QTemporaryDir runtime;
    const QString name = QDir(runtime.path()).filePath("QELFileOrPointerName");
    // A leftover socket file with nobody listening.
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    qel::SingleInstance copy(name);
    EXPECT_EQ(copy.Claim(QString(), 3000), qel::SingleInstance::Role::Primary);
}

TEST(SingleInstanceHandOver, ALongRelativeNameArrivesWholeAndAbsolute)
{
    QTemporaryDir runtime;
    QTemporaryDir work;
    ASSERT_TRUE(runtime.isValid() && work.isValid());
    const QString name = QDir(runtime.path()).filePath("QELFileOrPointerName");
    qel::SingleInstance first(name);
    ASSERT_EQ(first.Claim(QString(), 2000), qel::SingleInstance::Role::Primary);

    const QString relative = QStringLiteral("deep/") + QString(290, 'r') + QStringLiteral(" Level.KXD");
    QProcess second;
    second.setWorkingDirectory(work.path());
    HandOverFromChild(second, runtime.path(), relative);
    EXPECT_EQ(first.QueuedNames(), QStringList { QDir(work.path()).filePath(relative) });
}
