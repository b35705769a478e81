/*
 * Checks that a file write either puts exactly the new bytes in place or leaves the old file as it
 * was, with a failure kind to say why. Each test prepares a target on disk, calls
 * WriteFileAtomically and then looks at the disk again, as the return value alone proves little.
 * Failures come from a fault hook, a small file system that is filled up, a folder without write
 * permission, and targets that are not plain writable files. Out values start at something other
 * than the expected result, so one that was never set shows up.
 */
#include <gtest/gtest.h>

#include "common/SmallTmpfs.h"
#include "common/TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using qel::AtomicWriteFailure;

namespace {

// An unreadable file gives a marker instead of an empty array, so it cannot pass for a file that
// was emptied.
QByteArray FileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The bytes repeat every 23 positions starting from the seed, so old content (seed 'o') and new
// content (seed 'n') differ from the first byte on.
QByteArray Pattern(int size, char seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

// Only the target (and a filler) may remain: no temporary file is left behind.
QStringList OtherFiles(const QString& folder, const QStringList& expected)
{
    // Without Hidden, entryList would leave out names that begin with a dot, and a temporary file
    // named that way would go unnoticed.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

struct AtomicFileTest : ::testing::Test {
    // The hook outlives the test that set it and may hold references to that test's locals, so it
    // is cleared before the next test runs.
    void TearDown() override { qel::SetAtomicWriteFault({}); }
    qeltest::ScratchFolder folder;
};

} // namespace

TEST_F(AtomicFileTest, WritesExactlyTheBytesAndReplacesTheOldFile)
{
    const QString path = folder.file("a.bin");
    // The old file is far longer than the new content, 40000 bytes against 123, so a tail left
    // from it would show.
    WriteBytes(path, Pattern(40000, 'a'));
    const QByteArray bytes = Pattern(123, 'k');
    QString reason = "untouched";
    AtomicWriteFailure failure = AtomicWriteFailure::WriteFailed;
    ASSERT_TRUE(qel::WriteFileAtomically(path, bytes, &reason, &failure));
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(failure, AtomicWriteFailure::None);
    EXPECT_TRUE(OtherFiles(folder.path(), { "a.bin" }).isEmpty());
}

TEST_F(AtomicFileTest, FailedFlushKeepsTheOldFileAndSaysWhy)
{
    const QString path = folder.file("keep.bin");
    const QByteArray old = Pattern(9000, 'o');
    WriteBytes(path, old);
    QStringList faulted;
    // Returning false makes the write fail as if the disk were full; the names collected show that
    // each attempt reached the hook.
    qel::SetAtomicWriteFault([&](const QString& name) {
        faulted.append(name);
        return false;
    });
    // Small writes sit in the write buffer until the flush: these are the ones a full disk
    // used to turn into an empty file.
    for (int size : { 0, 10, 15000, 70000 }) {
        SCOPED_TRACE(size);
        QString reason;
        AtomicWriteFailure failure = AtomicWriteFailure::None;
        EXPECT_FALSE(qel::WriteFileAtomically(path, Pattern(size, 'n'), &reason, &failure));
        EXPECT_EQ(failure, AtomicWriteFailure::WriteFailed);
        EXPECT_EQ(reason, QStringLiteral("No space left on device"));
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_TRUE(OtherFiles(folder.path(), { "keep.bin" }).isEmpty());
    }
    EXPECT_EQ(faulted.size(), 4);
    // The hook is still set: with no old file to keep, the failed write must not leave a new one.
    EXPECT_FALSE(qel::WriteFileAtomically(folder.file("new.bin"), "x"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("new.bin")));
}

TEST_F(AtomicFileTest, ReallyFullFileSystemKeepsTheOldFile)
{
    qeltest::SmallTmpfs disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString path = disk.file("keep.KXD");
    const QByteArray old = Pattern(3000, 'o');
    WriteBytes(path, old);
    ASSERT_TRUE(disk.fill());
    for (int size : { 1, 2000, 15000, 40000, 200000 }) {
        SCOPED_TRACE(size);
        QString reason;
        AtomicWriteFailure failure = AtomicWriteFailure::None;
        EXPECT_FALSE(qel::WriteFileAtomically(path, Pattern(size, 'n'), &reason, &failure));
        EXPECT_EQ(failure, AtomicWriteFailure::WriteFailed);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_TRUE(OtherFiles(QFileInfo(path).absolutePath(), { "keep.KXD", "filler" }).isEmpty());
    }
    // A settings file rewritten on a full disk stays as it was.
    const QString ini = disk.file("QEL.USR");
    // Space is freed so that the first settings write can succeed, then the disk is filled again
    // for the one that has to fail.
    QFile::remove(disk.file("filler"));
    qel::IniFile settings(ini);
    ASSERT_TRUE(settings.writeString("S", "k", "old value"));
    const QByteArray oldIni = FileBytes(ini);
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(settings.writeString("S", "k", QString(3000, QLatin1Char('v'))));
    EXPECT_EQ(FileBytes(ini), oldIni);
}

TEST_F(AtomicFileTest, ReadOnlyFolderSaysTheFolderCannotBeWritten)
{
    QString path;
    std::unique_ptr<qeltest::SmallTmpfs> readOnlyDisk;
    if (geteuid() == 0) {
        // The owner's rights do not stop the administrator: a read-only medium does.
        readOnlyDisk = std::make_unique<qeltest::SmallTmpfs>(64, true);
        if (!readOnlyDisk->mounted())
            GTEST_SKIP() << "no right to mount a read-only file system here";
        path = readOnlyDisk->file("a.KXD");
    } else {
        const QString locked = folder.file("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        path = locked + "/a.KXD";
    }
    QString reason;
    AtomicWriteFailure failure = AtomicWriteFailure::None;
    EXPECT_FALSE(qel::WriteFileAtomically(path, "data", &reason, &failure));
    EXPECT_EQ(failure, AtomicWriteFailure::FolderNotWritable);
    EXPECT_EQ(reason, QStringLiteral("The folder cannot be written."));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(qel::FolderNotWritableText(qel::FolderOfFile(path)),
        QStringLiteral("The folder ") + QFileInfo(path).absolutePath()
            + QStringLiteral(" cannot be written."));
    // Gives the write right back so the scratch folder can be cleaned up; run as root, the folder
    // was never made and the call has no effect.
    QFile::setPermissions(folder.file("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    failure = AtomicWriteFailure::None;
    EXPECT_FALSE(qel::WriteFileAtomically(folder.file("no/such/folder/a.KXD"), "data", &reason, &failure));
    EXPECT_EQ(failure, AtomicWriteFailure::FolderNotWritable);
}

TEST_F(AtomicFileTest, TargetsThatARenameWouldDestroyAreRefused)
{
    const QString readOnly = folder.file("ro.bin");
    WriteBytes(readOnly, "old");
    // No branch for root here: the file has to be refused because of its permissions, even for a
    // user whom they do not stop.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    const QString fifo = folder.file("pipe.KXD");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString sub = folder.file("sub.KXD");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString link = folder.file("link.KXD");
    ASSERT_TRUE(QFile::link(fifo, link));

    const struct {
        const char* name;
        QString path;
    } rows[] = { { "read-only file", readOnly }, { "named pipe", fifo }, { "folder", sub },
        { "link to a pipe", link } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AtomicWriteFailure failure = AtomicWriteFailure::None;
        EXPECT_FALSE(qel::WriteFileAtomically(row.path, "new", nullptr, &failure));
        EXPECT_EQ(failure, AtomicWriteFailure::FileNotReplaceable);
    }
    EXPECT_EQ(FileBytes(readOnly), QByteArray("old"));
    // stat looks at the pipe without opening it, as opening it for reading would wait for a
    // writer.
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A rename onto the link would have put a plain file in its place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(sub).isDir());
}
