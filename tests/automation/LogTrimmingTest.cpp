/*
 * Tests how the automatic run log is shortened, by number of runs or by age in days, and how the
 * file is read and replaced. The trimming tests work on lists of lines built by Heading and
 * RunLines around a fixed date, so neither the clock nor the machine's locale affects them. Cut
 * logs begin with a one-space line that takes the place of the first kept run's own two-space
 * line. The file tests use a real file in a scratch folder and provoke failures with a directory,
 * permissions and a write fault.
 */
#include "automation/LogTrimming.h"

#include "common/TestSupport.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileDevice>

namespace {

// A heading as the run writes it: the date in the style, with the locale's month name.
QString Heading(const QDate& d, bool nz, const QLocale& locale = QLocale(QLocale::English))
{
    const QString month = locale.monthName(d.month(), QLocale::ShortFormat);
    // The day is padded to two digits, so the 9th is written as 09.
    const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString date = nz ? day + '-' + month + '-' + QString::number(d.year())
                            : month + '-' + day + '-' + QString::number(d.year());
    return QStringLiteral(" Auto-processing run commenced on ") + date + QStringLiteral(" at 09:05:07.");
}

// The lines of one run in the file.
QStringList RunLines(const QString& heading, int i)
{
    // The record of the input file contains the heading phrase inside a path on purpose. A search
    // for the phrase anywhere in a line would count two headings for each run.
    return { QStringLiteral("  "), heading, QStringLiteral(" "), QStringLiteral(" Pointer:  P%1").arg(i),
        QStringLiteral(" 09:05:08    Read Input file #1: /data/Auto-processing run commenced on x/f.txt"),
        QStringLiteral(" ") + QString(100, '*') };
}

QStringList Log(const QList<QStringList>& runs)
{
    QStringList all;
    for (const QStringList& r : runs)
        all << r;
    return all;
}

// Fixed so that the ages in days, and with them the expected lines, are the same whenever the test
// runs.
const QDate Today(2026, 12, 15);

} // namespace

TEST(LogTrimming, HeadingsAreFoundByPositionOnly)
{
    EXPECT_TRUE(qel::IsLogHeading(Heading(Today, true)));
    // The phrase must start at the second character, after exactly one space. No space and two
    // spaces both fail.
    EXPECT_FALSE(qel::IsLogHeading(QStringLiteral("Auto-processing run commenced on 05-Jun-2025 at 1.")));
    EXPECT_FALSE(qel::IsLogHeading(QStringLiteral("  Auto-processing run commenced on 05-Jun-2025 at 1.")));
    EXPECT_FALSE(qel::IsLogHeading(
        QStringLiteral(" 09:05:08    Read Input file #1: /data/Auto-processing run commenced on x/f.txt")));
}

TEST(LogTrimming, TrimByRuns)
{
    QList<QStringList> runs;
    // The runs are one day apart: run 1 is four days old and run 5 is from today.
    for (int i = 1; i <= 5; ++i)
        runs << RunLines(Heading(Today.addDays(i - 5), true), i);
    const QStringList preamble = { QStringLiteral(" older text without heading") };
    const QStringList log = preamble + Log(runs);

    struct Row {
        const char* name;
        int n;
        QStringList expected;
    };
    // mid(1) removes the two-space line of the first kept run, since the single-space line
    // replaces it. Later runs keep theirs.
    const QStringList lastThree = QStringList { QStringLiteral(" ") } + runs[2].mid(1) + runs[3] + runs[4];
    const QStringList lastOne = QStringList { QStringLiteral(" ") } + runs[4].mid(1);
    // The last two rows differ in whether a cut is made. With 5 of 5 the log is still cut at the
    // first heading and loses the older text, which is why log.mid(2) skips that text and the
    // run's first line; with 9 it is returned untouched.
    const Row rows[] = {
        { "3 of 5: a blank line and the last three runs", 3, lastThree },
        { "1 of 5", 1, lastOne },
        { "5 of 5 keeps the runs but not the text before them", 5,
            QStringList { QStringLiteral(" ") } + log.mid(2) },
        { "9 of 5: unchanged, text before the first run kept", 9, log },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(qel::TrimLogByRuns(log, row.n), row.expected);
    }
    EXPECT_TRUE(qel::TrimLogByRuns({}, 3).isEmpty());
}

TEST(LogTrimming, TrimByDays)
{
    // Runs 4, 2, 1 and 0 days old; both date styles in one log.
    const QStringList r1 = RunLines(Heading(Today.addDays(-4), true), 1);
    const QStringList r2 = RunLines(Heading(Today.addDays(-2), false), 2);
    const QStringList r3 = RunLines(Heading(Today.addDays(-1), true), 3);
    const QStringList r4 = RunLines(Heading(Today, false), 4);
    const QStringList log = Log({ r1, r2, r3, r4 });
    struct Row {
        const char* name;
        int n;
        QStringList expected;
    };
    const QString blank = QStringLiteral(" ");
    // Today counts as the first day, so a run is kept when its age is less than n. The run two
    // days old is kept for 3 but not for 2.
    const Row rows[] = {
        { "1 day: today's run", 1, QStringList { blank } + r4.mid(1) },
        { "2 days: yesterday's too", 2, QStringList { blank } + r3.mid(1) + r4 },
        { "3 days: from the run two days old", 3, QStringList { blank } + r2.mid(1) + r3 + r4 },
        { "5 days: every run, still after a blank line", 5,
            QStringList { blank } + r1.mid(1) + r2 + r3 + r4 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList kept;
        ASSERT_TRUE(qel::TrimLogByDays(log, row.n, Today, kept, QLocale(QLocale::English)));
        EXPECT_EQ(kept, row.expected);
    }
    // The old entry shows that the list is emptied when no run qualifies. The call still returns
    // true, so an empty result differs from a failure.
    QStringList kept { QStringLiteral("x") };
    const QStringList yesterday = RunLines(Heading(Today.addDays(-1), true), 1);
    ASSERT_TRUE(qel::TrimLogByDays(yesterday, 1, Today, kept, QLocale(QLocale::English)));
    EXPECT_TRUE(kept.isEmpty()) << "every run older than the limit: nothing kept";
}

TEST(LogTrimming, TrimByDaysFailures)
{
    QStringList unknownMonth = RunLines(Heading(Today, true), 1);
    // Element 1 of a run is its heading; only the date in it is damaged.
    unknownMonth[1].replace(QStringLiteral("Dec"), QStringLiteral("Dek"));
    QStringList lowerCase = RunLines(Heading(Today, true), 1);
    // Month names are compared with their letter case, so "dec" is as unknown as "Dek".
    lowerCase[1].replace(QStringLiteral("Dec"), QStringLiteral("dec"));
    QStringList badDay = RunLines(Heading(Today, true), 1);
    badDay[1].replace(QStringLiteral("15-Dec"), QStringLiteral("32-Dec"));
    struct Row {
        const char* name;
        QStringList log;
    };
    const Row rows[] = {
        { "unknown month", unknownMonth },
        { "month in other letter case", lowerCase },
        { "day out of range", badDay },
        { "no heading", { QStringLiteral(" text") } },
        { "empty log", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList kept;
        // A heading whose date can't be read makes the whole trim fail, so the caller does not
        // take the list for a valid result and replace the log with it.
        EXPECT_FALSE(qel::TrimLogByDays(row.log, 3, Today, kept, QLocale(QLocale::English)));
    }
}

TEST(LogTrimming, LogsWrittenUnderOtherLocales)
{
    for (QLocale::Language language :
        { QLocale::German, QLocale::French, QLocale::Spanish, QLocale::English }) {
        // The same locale writes the heading and reads it back, as its month names are the only
        // ones that can match.
        const QLocale locale(language);
        for (bool nz : { true, false }) {
            SCOPED_TRACE(locale.name().toStdString() + (nz ? " NZ" : " USA"));
            // March and December have short names of three letters or more with a full stop.
            const QDate march(2026, 3, 9);
            QDate decoded;
            ASSERT_TRUE(qel::DecodeLogHeadingDate(Heading(march, nz, locale), decoded, locale));
            EXPECT_EQ(decoded, march);
            // With a limit of 2 days the run ten days old goes and yesterday's stays, so both
            // headings have to be decoded.
            const QStringList older = RunLines(Heading(Today.addDays(-10), nz, locale), 1);
            const QStringList recent = RunLines(Heading(Today.addDays(-1), nz, locale), 2);
            QStringList kept;
            ASSERT_TRUE(qel::TrimLogByDays(older + recent, 2, Today, kept, locale));
            EXPECT_EQ(kept, QStringList { QStringLiteral(" ") } + recent.mid(1));
        }
    }
}

class LogFileTest : public ::testing::Test {
protected:
    // The fault is set by a free function and is not tied to the fixture. Clearing it here keeps
    // it from reaching later tests when an assertion ends a test early.
    void TearDown() override { qel::SetAtomicWriteFault({}); }
    qeltest::ScratchFolder folder;
    QString log() const { return folder.file(QStringLiteral("QELAuto.Log")); }
    void write(const QByteArray& bytes)
    {
        QFile f(log());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both give an empty array, so deletion has to be checked with
    // QFile::exists.
    QByteArray contents() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(LogFileTest, ReadMessages)
{
    QStringList lines;
    EXPECT_EQ(qel::ReadAutoLog(log(), lines), QString::fromLatin1(LogNotFoundText));
    write("");
    EXPECT_EQ(qel::ReadAutoLog(log(), lines), QString::fromLatin1(LogEmptyText));
    write(" a\r\n b\r\n");
    EXPECT_EQ(qel::ReadAutoLog(log(), lines), QString());
    EXPECT_EQ(lines, (QStringList { QStringLiteral(" a"), QStringLiteral(" b") }));
    QFile::remove(log());
    // A directory now has the log's name: it exists, so the message must be the access error and
    // not the one for a missing file.
    ASSERT_TRUE(QDir().mkpath(log()));
    EXPECT_EQ(qel::ReadAutoLog(log(), lines), QString::fromLatin1(LogAccessErrorText));
    const qeltest::ScratchFolder other;
    const QString binary = other.file(QStringLiteral("QELAuto.Log"));
    QFile f(binary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed because a plain C string would end at the zero byte, which is the very
    // thing that makes this log unreadable.
    f.write(QByteArray("a\0b", 3));
    f.close();
    EXPECT_EQ(qel::ReadAutoLog(binary, lines), QString::fromLatin1(LogUnreadableText));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(LogFileTest, ReplaceWritesThroughATemporaryFile)
{
    write(" old\r\n");
    EXPECT_EQ(qel::ReplaceAutoLog(log(), { QStringLiteral(" "), QStringLiteral(" kept \u00e9") }), 0);
    // Lines are joined with CR LF, also after the last one, and written as UTF-8: the accented
    // letter takes two bytes.
    EXPECT_EQ(contents(), QByteArray(" \r\n kept \xc3\xa9\r\n"));

    // The hook makes the atomic write fail, which is reported as 3.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    EXPECT_EQ(qel::ReplaceAutoLog(log(), { QStringLiteral(" new") }), 3);
    EXPECT_EQ(contents(), QByteArray(" \r\n kept \xc3\xa9\r\n")) << "the old log stays whole";
    qel::SetAtomicWriteFault({});

    // On Unix, renaming over a file or deleting it needs rights to the folder, not to the file.
    // The log's own permission must therefore be checked, both for new text and for an empty
    // result.
    QFile::setPermissions(log(), QFileDevice::ReadOwner);
    EXPECT_EQ(qel::ReplaceAutoLog(log(), { QStringLiteral(" new") }), 2);
    EXPECT_EQ(qel::ReplaceAutoLog(log(), {}), 2);
    EXPECT_TRUE(QFile::exists(log()));
    QFile::setPermissions(log(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    EXPECT_EQ(qel::ReplaceAutoLog(log(), {}), 0);
    EXPECT_FALSE(QFile::exists(log())) << "an empty result leaves no file";
    // Removing a log that is already gone counts as success.
    EXPECT_EQ(qel::ReplaceAutoLog(log(), {}), 0);
}
