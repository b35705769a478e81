/*
 * Checks the list of files that a run takes as input: its order, its filters by extension, days
 * and dates, and the date text at the start of a line. The tests create files with chosen
 * modification times in a scratch folder and pass the present time as an argument, so results do
 * not depend on the clock. One TAutoDataPointer carries the folder and limits, and a limit stays
 * in force until it is reset.
 */
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "settings/AutomationSettings.h"
#include "shell/RunInputList.h"

namespace {

// The time is set last, with the file open again: setFileTime needs an open file, and writing
// afterwards would replace the chosen time.
void Touch(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

TEST(RunInputList, SerialDatesCountFromTheEndOf1899)
{
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 30 December 1899 is day 0, so 1 January 1900 is day 2, and noon adds a half.
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // 1 January 2000 is day 36526.
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(2000, 1, 1), QTime(6, 0))), 36526.25);
}

TEST(RunInputList, MissingFolderGivesInvalidLocation)
{
    TAutoDataPointer pointer;
    pointer.TargetDir = "/no/such/folder/for/the/run";
    EXPECT_EQ(MakeRunInputList(pointer, QDateTime(QDate(2026, 12, 15), QTime(10, 0))),
        QStringList { "Invalid_Location" });
}

TEST(RunInputList, OldestFirstWithDayAndDateLimits)
{
    qeltest::ScratchFolder folder;
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
    Touch(folder.file("today.txt"), QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Touch(folder.file("yesterday.txt"), QDateTime(QDate(2026, 12, 14), QTime(23, 0)));
    Touch(folder.file("older.dat"), QDateTime(QDate(2026, 12, 1), QTime(9, 0)));

    TAutoDataPointer pointer;
    pointer.TargetDir = folder.path();
    QStringList all = MakeRunInputList(pointer, now);
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all.at(0).endsWith("/older.dat"));
    EXPECT_TRUE(all.at(2).endsWith("/today.txt"));
    // The line begins with the date as 20 characters. 1 December 2026 at 9:00 is 46357.375: five
    // digits, the point and 14 decimals fill the width exactly.
    EXPECT_EQ(all.at(0).left(20),
        QString::asprintf("%20.14f", DateTimeToSerial(QDateTime(QDate(2026, 12, 1), QTime(9, 0)))));

    pointer.FExt = "txt";
    EXPECT_EQ(MakeRunInputList(pointer, now).size(), 2);

    pointer.FExt.clear();
    pointer.LimitByDays = true;
    // One day means the calendar day of now. The file from 23:00 yesterday is only 11 hours old
    // and still left out.
    pointer.Days = 1;
    const QStringList today = MakeRunInputList(pointer, now);
    ASSERT_EQ(today.size(), 1);
    EXPECT_TRUE(today.first().endsWith("/today.txt"));

    // Date limits given in the wrong order still span the two dates.
    pointer.LimitByDays = false;
    pointer.LimitByDates = true;
    // The later limit has the time 0:00, yet the file from 23:00 that day is counted, so the whole
    // last day belongs to the span. Today's file falls outside.
    pointer.Date1 = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    pointer.Date2 = QDateTime(QDate(2026, 11, 30), QTime(0, 0));
    EXPECT_EQ(MakeRunInputList(pointer, now).size(), 2);
}

TEST(RunInputList, DateTextUsesTheSeparatorInForce)
{
    qeltest::ScratchFolder folder;
    Touch(folder.file("a.kxd"), QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    TAutoDataPointer pointer;
    pointer.TargetDir = folder.path();
    qel::ScopedDecimalSeparator comma(',');
    const QStringList lines = MakeRunInputList(pointer, QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    ASSERT_EQ(lines.size(), 1);
    // Five digits of the day number take places 0 to 4, so the separator stands at place 5.
    EXPECT_EQ(lines.first().at(5), QChar(','));
}

TEST(RunInputList, OnlyRegularFilesAreListed)
{
    qeltest::ScratchFolder folder;
    TAutoDataPointer pointer;
    pointer.TargetDir = folder.path();
    Touch(folder.file("data.txt"), QDateTime(QDate(2025, 1, 2), QTime(3, 4)));
    // A named pipe and a link to a file that does not exist both have a matching folder entry, but
    // neither could be read as data; opening the pipe could even block the run.
    ASSERT_EQ(mkfifo(folder.file("pipe.txt").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder.file("missing.txt"), folder.file("dangling.txt")));
    const QStringList list = MakeRunInputList(pointer, QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.first().endsWith("/data.txt"));
}
