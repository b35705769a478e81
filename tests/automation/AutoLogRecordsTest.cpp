/*
 * Checks the texts and the file of an automation log. Records are laid out as a time or a blank
 * indent of twelve columns followed by the message, durations are written with their units, and
 * TAutoLogFile puts the records on disk. A failed write surfaces through the warning argument and
 * ends further logging.
 */
#include "automation/AutoLogRecords.h"

#include "platform/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AutoLogRecords, TimeStampsAreFollowedByBlanksUpToColumnTwelve)
{
    struct Row {
        const char* name;
        int clock;
        QTime time;
        const char* expected;
    } rows[] = {
        { "24-hour", 24, QTime(9, 5, 7), "09:05:07    Msg" },
        { "12-hour morning", 12, QTime(9, 5, 7), "9:05:07am   Msg" },
        { "12-hour evening", 12, QTime(22, 5, 7), "10:05:07pm  Msg" },
        { "12-hour noon", 12, QTime(12, 0, 0), "12:00:00pm  Msg" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TimeStampedRecord(r.clock, r.time, QStringLiteral("Msg")), QString::fromLatin1(r.expected));
    }
    EXPECT_EQ(IndentedRecord(QStringLiteral("Note:  x")), QString(12, u' ') + "Note:  x");
    // A text already past column twelve still gets one blank, so the message does not run into it.
    EXPECT_EQ(MakeTab(QString(20, u'x')), QStringLiteral(" "));
}

// Parts that are zero are left out and hours run on past 24: 3725250 ms is 1hr 2mins 5.25secs,
// while 60000 ms is just 1min.
TEST(AutoLogRecords, DurationTexts)
{
    qel::ScopedDecimalSeparator dot(u'.');
    struct Row {
        const char* name;
        qint64 ms;
        const char* expected;
    } rows[] = {
        { "none", 0, "< 0.001secs " },
        { "under ten seconds", 5250, "5.250secs " },
        { "over ten seconds", 12340, "12.34secs " },
        { "hour minutes seconds", 3600000 + 2 * 60000 + 5250, "1hr 2mins 5.25secs " },
        { "whole minute", 60000, "1min " },
        { "over a day", 26 * 3600000LL, "26hrs " },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DurationText(r.ms), QString::fromLatin1(r.expected));
    }
    qel::ScopedDecimalSeparator comma(u',');
    EXPECT_EQ(DurationText(0), QStringLiteral("< 0,001secs "));
}

TEST(AutoLogRecords, FileAppendsLinesAndStopsAfterAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("QELAuto.Log");
    TAutoLogFile log(name, true);
    QString warning;
    log.Append(QStringLiteral(" "), warning);
    log.Append(QStringLiteral("Processing completed."), warning);
    EXPECT_TRUE(warning.isEmpty());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Append puts a blank before the record and CR LF after it, so the record of one blank becomes
    // two.
    EXPECT_EQ(f.readAll(), QByteArray("  \r\n Processing completed.\r\n"));

    TAutoLogFile off(dir.filePath("off.Log"), false);
    off.Append(QStringLiteral("x"), warning);
    EXPECT_FALSE(QFile::exists(dir.filePath("off.Log")));

    // A folder in the log file's place cannot be appended to.
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.Log"));
    TAutoLogFile blocked(dir.filePath("blocked.Log"), true);
    blocked.Append(QStringLiteral("x"), warning);
    EXPECT_EQ(warning,
        QString(12, u' ')
            + "Warning:  The log file could not be written; no further records are written to it.");
    // This call has to empty the warning left by the one before, while the failed state remains.
    blocked.Append(QStringLiteral("y"), warning);
    EXPECT_TRUE(warning.isEmpty()) << "the warning is written once";
    EXPECT_TRUE(blocked.Failed());
}

} // namespace
