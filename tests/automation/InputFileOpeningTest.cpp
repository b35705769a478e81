/*
 * Checks how an input file is loaded into lines and how the outcome is worded for the log. Real
 * files, a folder and a FIFO in a temporary directory give the statuses; the record checks then
 * pass statuses in directly with a fixed time, so they touch no file.
 */
#include "automation/InputFileOpening.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(InputFileOpening, StatusesAndRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString reason;
    ASSERT_TRUE(qel::WriteFileAtomically(dir.filePath("data.txt"), "IN|x|L|\r\n1\r\n2\r\n", &reason));
    ASSERT_TRUE(qel::WriteFileAtomically(dir.filePath("empty.txt"), QByteArray(), &reason));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
    // Opening a FIFO that has no writer blocks a plain reader, so a loader that opened before
    // checking the kind of file would hang here instead of returning -2.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.txt")).constData(), 0600), 0);

    struct Row {
        const char* name;
        const char* file;
        int status;
    } rows[] = { { "readable", "data.txt", 0 }, { "missing", "none.txt", -1 }, { "empty", "empty.txt", -3 },
        { "folder", "folder.txt", -2 }, { "fifo is never opened", "pipe.txt", -2 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The stale entry shows that a failed load also empties the caller's list.
        QStringList lines { "stale" };
        EXPECT_EQ(LoadInputFile(dir.filePath(r.file), lines, {}), r.status);
        EXPECT_EQ(lines.isEmpty(), r.status != 0);
    }
    QStringList lines;
    ASSERT_EQ(LoadInputFile(dir.filePath("data.txt"), lines, {}), 0);
    EXPECT_EQ(lines, QStringList({ "IN|x|L|", "1", "2" }));

    const QTime t(9, 5, 7);
    EXPECT_EQ(OpenInputRecords(-1, 3, "/in/a.txt", 24, t),
        QStringList({ " ", "09:05:07    Input file #3 not found (/in/a.txt)." }));
    EXPECT_EQ(OpenInputRecords(0, 2, "/in/a.txt", 24, t),
        QStringList({ " ", "09:05:07    Read Input file #2;  /in/a.txt" }));
    EXPECT_EQ(OpenInputRecords(-3, 2, "/in/a.txt", 24, t),
        QStringList(
            { " ", "09:05:07    Read Input file #2;  /in/a.txt", "09:05:07    Error:  The file is empty." }));
}

} // namespace
