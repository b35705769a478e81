#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SingleInstance.h"
#include "shell/StartArgument.h"

namespace {

QString ProgramBinary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qelmarin");
}

} // namespace

TEST(StartArgument, CommandLineRules)
{
    struct Row {
        QStringList args;
        const char* expected;
    };
    const Row rows[] = {
        {{"qelmarin"}, ""},
        {{"qelmarin", "/data/Run 1.kxd"}, "/data/Run 1.kxd"},
        {{"qelmarin", "\"/data/A.KXG\""}, "/data/A.KXG"},
        {{"qelmarin", "\""}, ""},
        {{"qelmarin", "\"\""}, ""},
        {{"qelmarin", "  DailyRun  "}, "DailyRun"},
        {{"qelmarin", "ABCDEFGHIJKLMNOP"}, ""},   // 16 characters: too long for a pointer name
        {{"qelmarin", "notes.txt"}, ""},
        {{"qelmarin", "setup.exe"}, ""},          // ends in ".exe": no argument
        {{"qelmarin", "/data/A.KXS"}, "/data/A.KXS"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join('|').toStdString());
        EXPECT_EQ(ParseStartArgument(r.args), QString::fromUtf8(r.expected));
    }
}

TEST(SingleInstanceBlock, LengthPrefixedAndCut)
{
    const QByteArray block = qel::SingleInstance::EncodeBlock("/data/A.KXD");
    ASSERT_EQ(block.size(), 255);
    EXPECT_EQ(static_cast<unsigned char>(block.at(0)), 11);
    EXPECT_EQ(qel::SingleInstance::DecodeBlock(block), "/data/A.KXD");

    const QByteArray longBlock = qel::SingleInstance::EncodeBlock(QString(400, 'x'));
    EXPECT_EQ(static_cast<unsigned char>(longBlock.at(0)), 254);
    EXPECT_EQ(qel::SingleInstance::DecodeBlock(longBlock).size(), 254);
    EXPECT_TRUE(qel::SingleInstance::DecodeBlock(qel::SingleInstance::EncodeBlock("")).isEmpty());
}

TEST(SingleInstanceHandOver, SecondStartHandsItsFileToTheRunningCopyAndEnds)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString name = QDir(runtime.path()).filePath("QELFileOrPointerName");
    qel::SingleInstance first(name);
    ASSERT_EQ(first.Claim(QString(), 2000), qel::SingleInstance::Role::Primary);
    QSignalSpy spy(&first, &qel::SingleInstance::nameReceived);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(ProgramBinary(), {"/data/Level 3.KXD"});
    ASSERT_TRUE(second.waitForStarted(5000));

    // The running copy answers from its own thread while its main thread is busy starting up, so
    // the second copy ends without this thread processing any event.
    ASSERT_TRUE(second.waitForFinished(8000)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0);

    // Names arriving during start-up are queued until the queue is released.
    QElapsedTimer t;
    t.start();
    while (first.QueuedNames().isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(first.QueuedNames(), QStringList{"/data/Level 3.KXD"});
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
