/*
 * Checks the splitting of delimited text, time stamps, the replacement of month names in dates,
 * and a bounded wait. Stamps and dates depend on settings shared by the whole process, the default
 * locale and the date separator, so tests that change one of these put it back before they end.
 * The wait is driven by a counter in place of a clock.
 */
#include <gtest/gtest.h>

#include "numeric/MessagesAndDates.h"
#include "platform/FormatSettings.h"

#include <QLocale>

namespace {

// English month names for the stamps; the previous default locale comes back afterwards.
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(m_saved); }

private:
    // Filled with the current default before the constructor body runs, which is why the old
    // locale is caught before it is replaced.
    QLocale m_saved;
};

} // namespace

// The delimiter is matched as a whole, so the single colon in "x:y::z" does not split. An empty
// delimiter never splits. "a|" and "a" would leave the same empty rest, so the rest does not tell
// whether a delimiter was there.
TEST(NextField, SplitsOffTheFieldBeforeTheFirstDelimiter)
{
    const struct {
        QString text, delimiter, field, rest;
    } cases[] = {
        { "a|b|c", "|", "a", "b|c" },
        { "abc", "|", "abc", "" },
        { "a|", "|", "a", "" },
        { "|b", "|", "", "b" },
        { "", "|", "", "" },
        { "x::y", "::", "x", "y" },
        { "x:y::z", "::", "x:y", "z" },
        { "abc", "", "abc", "" },
        { "a||", "|", "a", "|" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.text + " / " + c.delimiter).toStdString());
        // A copy, because the call shortens its argument to the rest.
        QString text = c.text;
        EXPECT_EQ(NextField(text, c.delimiter), c.field);
        EXPECT_EQ(text, c.rest);
    }
}

// Kind 2 adds seconds, and kind 3 puts two blanks in place of " on ". A clock of 0 leaves out the
// time but not the separator, hence the leading blanks. "NZ" puts the day first, the other styles
// here the month. Hours are padded to two digits only on the 24-hour clock, and midnight counts as
// 12am.
TEST(FormatTimeStamp, ClocksKindsAndDateStyles)
{
    EnglishLocale english;
    const QDateTime afternoon(QDate(2025, 3, 5), QTime(15, 5, 9));
    const struct {
        int clock, kind;
        const char* style;
        QDateTime when;
        const char* expected;
    } cases[] = {
        { 12, 1, "NZ", afternoon, "3:05pm on 05-Mar-2025" },
        { 12, 2, "USA", afternoon, "3:05:09pm on Mar-05-2025" },
        { 24, 3, "NZ", afternoon, "15:05  05-Mar-2025" },
        { 24, 2, "NZ", afternoon, "15:05:09 on 05-Mar-2025" },
        { 0, 1, "NZ", afternoon, " on 05-Mar-2025" },
        { 0, 3, "USA", afternoon, "  Mar-05-2025" },
        { 12, 3, "", afternoon, "3:05pm  Mar-05-2025" },
        { 12, 1, "NZ", QDateTime(QDate(2025, 12, 31), QTime(0, 30)), "12:30am on 31-Dec-2025" },
        { 12, 1, "NZ", QDateTime(QDate(2025, 1, 1), QTime(12, 30)), "12:30pm on 01-Jan-2025" },
        { 12, 2, "NZ", QDateTime(QDate(2025, 1, 1), QTime(11, 59, 59)), "11:59:59am on 01-Jan-2025" },
        { 24, 1, "NZ", QDateTime(QDate(999, 7, 9), QTime(0, 0)), "00:00 on 09-Jul-0999" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatTimeStamp(c.clock, c.kind, c.style, c.when), c.expected);
    }
}

TEST(FormatTimeStamp, MonthIsTheLocaleShortName)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Asked from the locale, so that the test does not depend on how a given Qt release
    // abbreviates March.
    const QString month = QLocale().monthName(3, QLocale::ShortFormat);
    EXPECT_EQ(FormatTimeStamp(24, 1, "NZ", QDateTime(QDate(2025, 3, 5), QTime(8, 1))),
        "08:01 on 05-" + month + "-2025");
    QLocale::setDefault(saved);
}

// The name may stand in any of three parts. An unknown name in the middle becomes empty, as in
// "05--2025", but an unknown one at the end is left alone. A fourth part is dropped, and so is an
// empty third one with its separator.
TEST(ConvertMonthNameInDate, ReplacesTheMonthNameByItsNumber)
{
    const struct {
        QChar separator;
        QString date, expected;
    } cases[] = {
        { '-', "05-Mar-2025", "05-03-2025" },
        { '-', "Mar-05-2025", "03-05-2025" },
        { '-', "2025-05-mar", "2025-05-03" },
        { '-', "05-Sept-2025", "05-09-2025" },
        { '-', "05-Mar", "05-03" },
        { '-', "05-Avr-2025", "05--2025" },
        { '-', "05-03-2025", "05-03-2025" },
        { '-', "05/Mar/2025", "05/Mar/2025" },
        { '/', "05/Mar/2025", "05/03/2025" },
        { '-', "05-Mar-2025-x", "05-03-2025" },
        { '-', "mar-05-", "03-05" },
        { '-', "2025-05-xyz", "2025-05-xyz" },
        { '-', "dec-31-2025", "12-31-2025" },
        { '-', "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.date + " sep " + c.separator).toStdString());
        EXPECT_EQ(qel::ConvertMonthNameInDate(c.date, c.separator), c.expected);
    }
}

TEST(ConvertMonthNameInDate, UsesThePlatformDateSeparator)
{
    const QChar saved = qel::DateSeparator();
    qel::SetDateSeparator('.');
    EXPECT_EQ(ConvertMonthNameInDate("05.Mar.2025"), "05.03.2025");
    EXPECT_EQ(ConvertMonthNameInDate("05-Mar-2025"), "05-Mar-2025");
    qel::SetDateSeparator(saved);
}

TEST(WaitMilliseconds, WaitsLongerThanAskedAndBelowAMinute)
{
    struct Row {
        quint16 asked;
        qint64 endsAt; // the first elapsed time that ends the wait
    };
    // The last row asks for the largest value the type can hold and is cut short at 59999.
    const Row rows[] = { { 0, 1 }, { 30, 31 }, { 59998, 59999 }, { 65535, 59999 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        qint64 now = -1;
        // Each call moves the counter on by one, starting at 0, so the value left in it is the
        // reading that ended the wait.
        WaitMilliseconds(row.asked, [&now] { return ++now; });
        EXPECT_EQ(now, row.endsAt);
    }
}
