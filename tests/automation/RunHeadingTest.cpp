/*
 * Checks the functions that put the heading and the end of a run into words: dates, limits, number
 * of files found and processing time. They work on values passed in, with no window and no files,
 * so whole lists of records can be compared. The heading test builds one base heading and copies
 * it for each case, so a case changes only what it names.
 */
#include "automation/RunHeading.h"

#include "platform/FormatSettings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(RunHeading, DatesUseEnglishMonthsInEitherStyle)
{
    // A default-constructed QLocale is the current default, kept to be put back at the end. German
    // writes December as Dez, so a month taken from the default locale would fail the USA case.
    // The checks are EXPECTs, so a failure still reaches the line that restores the locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LogDateText(QStringLiteral("NZ"), QDate(2025, 6, 5)), QStringLiteral("05-Jun-2025"));
    EXPECT_EQ(LogDateText(QStringLiteral("USA"), QDate(2025, 12, 31)), QStringLiteral("Dec-31-2025"));
    EXPECT_EQ(LogDateText(QStringLiteral("NZ"), QDate(2024, 3, 1)), QStringLiteral("01-Mar-2024"));
    QLocale::setDefault(saved);
}

TEST(RunHeading, FilesFoundByExtensionAndDateLimit)
{
    const char* period = " with a last modified date within the specified period.";
    // Without limits, none or one is called "input file" while larger counts read "files"; an
    // extension or a date limit drops the word "input". For example 1, "TXT" and true give "1 .TXT
    // file found" with the period text after it.
    struct Row {
        int n;
        const char* fext;
        bool limit;
        QString expected;
    } rows[] = {
        { 0, "", false, "No input files found." },
        { 1, "", false, "1 input file found." },
        { 7, "", false, "7 files found." },
        { 0, "", true, QStringLiteral("No files found") + period },
        { 1, "", true, QStringLiteral("1 file found") + period },
        { 12, "", true, QStringLiteral("12 files found") + period },
        { 0, "TXT", false, "No .TXT files found." },
        { 1, "TXT", false, "1 .TXT file found." },
        { 3, "TXT", false, "3 .TXT files found." },
        { 0, "TXT", true, QStringLiteral("No .TXT files found") + period },
        { 1, "TXT", true, QStringLiteral("1 .TXT file found") + period },
        { 2, "TXT", true, QStringLiteral("2 .TXT files found") + period },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected.toStdString());
        EXPECT_EQ(FilesFoundRecord(r.n, QString::fromLatin1(r.fext), r.limit), r.expected);
    }
}

TEST(RunHeading, HeadingRecordsWithTheirLimits)
{
    TRunHeading h;
    h.PointerName = QStringLiteral("Daily");
    h.Pointer.TargetDir = QStringLiteral("/data/in");
    h.Start = QDateTime(QDate(2025, 6, 5), QTime(9, 5, 7));
    h.DateStyle = QStringLiteral("NZ");
    h.Files = 2;
    // Records carry no leading space here, unlike the lines of the finished log.
    const QStringList common { " ", "Auto-processing run commenced on 05-Jun-2025 at 09:05:07.", " ",
        "Pointer:  Daily", "Input file location:  /data/in" };
    const QStringList tail { " ", "2 files found.", " ", QString(100, u'=') };
    EXPECT_EQ(AutoHeadingRecords(h), common + tail);

    // Days = 1 and two dates equal to the start day both read as today. Reversed dates are put in
    // order, so 4 June and 30 May read as 30 May to 4 June.
    struct Row {
        const char* name;
        bool byDays;
        int days;
        bool byDates;
        QDate d1, d2;
        const char* expected;
    } rows[] = {
        { "one day", true, 1, false, {}, {}, "Limit to files modified today." },
        { "several days", true, 7, false, {}, {}, "Limit to files modified in last 7 days" },
        { "dates today", false, 0, true, QDate(2025, 6, 5), QDate(2025, 6, 5),
            "Limit to files modified today." },
        { "one date", false, 0, true, QDate(2025, 6, 1), QDate(2025, 6, 1),
            "Limit to files modified on 01-Jun-2025." },
        { "dates reversed", false, 0, true, QDate(2025, 6, 4), QDate(2025, 5, 30),
            "Limit to files modified between 30-May-2025 and 04-Jun-2025." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TRunHeading l = h;
        l.Pointer.LimitByDays = r.byDays;
        l.Pointer.Days = r.days;
        l.Pointer.LimitByDates = r.byDates;
        // The two times differ on purpose: 10:00 and 23:00 on 1 June must still count as one date,
        // so only the day may be compared.
        l.Pointer.Date1 = QDateTime(r.d1, QTime(10, 0));
        l.Pointer.Date2 = QDateTime(r.d2, QTime(23, 0));
        const QString period
            = QStringLiteral("2 files found with a last modified date within the specified period.");
        const QStringList expected
            = common + QStringList { QString::fromLatin1(r.expected), " ", period, " ", QString(100, u'=') };
        EXPECT_EQ(AutoHeadingRecords(l), expected);
    }

    TRunHeading x = h;
    x.Pointer.FExt = QStringLiteral("KXD");
    x.ClockHours = 12;
    // On the 12-hour clock 22:05:07 becomes 10:05:07pm.
    x.Start.setTime(QTime(22, 5, 7));
    // A missing location replaces the count, and the heading ends there without the rule of equals
    // signs.
    x.InvalidLocation = true;
    x.Files = 0;
    EXPECT_EQ(AutoHeadingRecords(x),
        (QStringList { " ", "Auto-processing run commenced on 05-Jun-2025 at 10:05:07pm.", " ",
            "Pointer:  Daily", "Input file location:  /data/in", "Limit to files with .KXD extension.", " ",
            "The input file location does not exist." }));
}

TEST(RunHeading, EndRecords)
{
    qel::ScopedDecimalSeparator dot(u'.');
    // The abort text takes precedence over the count and the time, which are not reported.
    EXPECT_EQ(RunEndRecords(true, 3, 5000), (QStringList { " ", "Processing aborted by user.", " " }));
    // A run with no files has no end records, even though time has passed.
    EXPECT_EQ(RunEndRecords(false, 0, 5000), QStringList());
    EXPECT_EQ(RunEndRecords(false, 1, 0),
        (QStringList { " ", "Processing completed.", "Total processing time = < 0.001secs.", " " }));
    // 3,600,000 + 120,000 + 5,250 ms is one hour, two minutes and 5.25 seconds; the trailing zero
    // is dropped.
    EXPECT_EQ(RunEndRecords(false, 2, 3600000 + 2 * 60000 + 5250),
        (QStringList { " ", "Processing completed.", "Total processing time = 1hr 2mins 5.25secs.", " " }));
    EXPECT_EQ(ClosingRecords(), (QStringList { " ", QString(100, u'*'), QString(100, u'*') }));
}

} // namespace
