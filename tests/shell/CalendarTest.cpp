/*
 * Works the calendar form through clicks and key presses, with the program clock fixed at 15 June
 * 2026. OpenFor takes the number of the owner's field, 1 for from and 2 for to, and each change of
 * date is passed on to that field at once. Tag keeps the number while the calendar is open and
 * afterwards tells how it closed: 20 for Esc, Enter or Today, and -2 for a day clicked for field
 * 2. The calendar takes its last year from the clock when it is made, so the clock has to be set
 * first.
 */
#include "platform/ProgramClock.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELCalendarForm.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Keeps the texts the calendar sends, so that a test can see which of the two fields was written.
class TestFields : public TCalendarOwner {
public:
    void SetFromDatePanel(const QString& text) override { from = text; }
    void SetToDatePanel(const QString& text) override { to = text; }
    QString from;
    QString to;
};

QString Field(const QDate& d)
{
    // The calendar puts a blank before the date, and the comparison is exact.
    return QLatin1Char(' ') + qel::ShortDateText(d);
}

class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousClock = qel::SetProgramClock([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 30)); });
        calendar = std::make_unique<TQELCalendar>(nullptr, &fields);
    }
    void TearDown() override
    {
        // Destroyed before the clock is put back, so the calendar never runs on another clock.
        calendar.reset();
        qel::SetProgramClock(previousClock);
    }

    // QCalendarWidget shows its days in an inner table view, and that is where the keys must be
    // sent.
    QAbstractItemView* View() const { return calendar->FileDate->findChild<QTableView*>(); }

    qel::ProgramClock previousClock;
    qel::RecordingMessageService messages;
    // Declared after messages, which it refers to: members are made in this order and destroyed in
    // reverse.
    qel::ScopedMessageService scoped { messages };
    TestFields fields;
    std::unique_ptr<TQELCalendar> calendar;
};

} // namespace

TEST(IntToMonth, NamesTheTwelveMonths)
{
    EXPECT_EQ(IntToMonth(1), "January");
    EXPECT_EQ(IntToMonth(2), "February");
    EXPECT_EQ(IntToMonth(12), "December");
    EXPECT_EQ(IntToMonth(0), "");
    EXPECT_EQ(IntToMonth(13), "");
}

TEST_F(CalendarTest, MonthButtonsKeepTheDayWithinTheMonth)
{
    struct Row {
        const char* name;
        QDate from;
        bool back;
        QDate to;
    };
    // A day the new month lacks becomes that month's last day: 31 March goes back to 29 February
    // in the leap year 2024 and to 28 February in 2023. It does not spill over into the month
    // after.
    const Row rows[] = {
        { "31 March 2024 back", QDate(2024, 3, 31), true, QDate(2024, 2, 29) },
        { "31 March 2023 back", QDate(2023, 3, 31), true, QDate(2023, 2, 28) },
        { "31 March forward", QDate(2023, 3, 31), false, QDate(2023, 4, 30) },
        { "January back", QDate(2020, 1, 15), true, QDate(2019, 12, 15) },
        { "December forward", QDate(2020, 12, 31), false, QDate(2021, 1, 31) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calendar->OpenFor(1, row.from);
        if (row.back)
            calendar->DecSB->click();
        else
            calendar->IncSB->click();
        EXPECT_EQ(calendar->FileDate->selectedDate(), row.to);
        EXPECT_EQ(
            calendar->TopPanel->text(), IntToMonth(row.to.month()) + " " + QString::number(row.to.year()));
        EXPECT_EQ(fields.from, Field(row.to)) << "the owner's field follows";
        EXPECT_EQ(calendar->Tag, 1);
        EXPECT_TRUE(calendar->isVisible());
    }
}

TEST_F(CalendarTest, TheSpanRunsFromJanuary1990ToDecemberOfNextYear)
{
    // The clock's year 2026 plus one.
    EXPECT_EQ(calendar->LYear, 2027);
    calendar->OpenFor(2, QDate(1990, 2, 10));
    EXPECT_TRUE(calendar->DecSB->isEnabled());
    calendar->DecSB->click();
    EXPECT_EQ(calendar->FileDate->selectedDate(), QDate(1990, 1, 10));
    EXPECT_FALSE(calendar->DecSB->isEnabled());
    EXPECT_EQ(fields.to, Field(QDate(1990, 1, 10)));
    // The keyboard does not pass through the disabled button, so the limit has to hold here too.
    QTest::keyClick(View(), Qt::Key_PageUp);
    EXPECT_EQ(messages.beeps, 1) << "Page Up at the first month beeps";
    EXPECT_EQ(calendar->FileDate->selectedDate(), QDate(1990, 1, 10));

    calendar->OpenFor(2, QDate(2027, 11, 30));
    QTest::keyClick(View(), Qt::Key_PageDown);
    EXPECT_EQ(calendar->FileDate->selectedDate(), QDate(2027, 12, 30));
    EXPECT_FALSE(calendar->IncSB->isEnabled());
    EXPECT_TRUE(calendar->DecSB->isEnabled());
    QTest::keyClick(View(), Qt::Key_PageDown);
    // The count includes the beep at the other end.
    EXPECT_EQ(messages.beeps, 2);
    EXPECT_EQ(calendar->FileDate->maximumDate(), QDate(2027, 12, 31));
    EXPECT_EQ(calendar->FileDate->minimumDate(), QDate(1990, 1, 1));
    EXPECT_EQ(calendar->FileDate->firstDayOfWeek(), Qt::Sunday);
}

TEST_F(CalendarTest, EscPutsTheOpeningDateBack)
{
    calendar->OpenFor(1, QDate(2022, 5, 17));
    calendar->IncSB->click();
    calendar->IncSB->click();
    // Two months and one day on from 17 May, so Esc has more than the last step to take back.
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_EQ(fields.from, Field(QDate(2022, 7, 18)));
    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_EQ(fields.from, Field(QDate(2022, 5, 17)));
    EXPECT_EQ(calendar->Tag, 20);
    EXPECT_FALSE(calendar->isVisible());
}

TEST_F(CalendarTest, KeysBrowseAndAMouseClickPicksTheDay)
{
    calendar->OpenFor(2, QDate(2024, 3, 13));
    QTest::keyClick(View(), Qt::Key_Down);
    EXPECT_TRUE(calendar->isVisible()) << "keyboard moves keep the calendar open";
    EXPECT_EQ(calendar->Tag, 2);
    EXPECT_EQ(fields.to, Field(QDate(2024, 3, 20)));
    EXPECT_TRUE(calendar->CalKeyPress);

    QAbstractItemView* view = View();
    ASSERT_NE(view, nullptr);
    // Row 0 holds the day names; the cell below 20 March is 27 March.
    QModelIndex at;
    // The first week shown runs from 25 February to 2 March and has a 27 of its own, so the search
    // accepts only rows after the second.
    for (int r = 1; r < view->model()->rowCount() && !at.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->index(r, c).data().toInt() == 27 && r > 2) {
                at = view->model()->index(r, c);
                break;
            }
    ASSERT_TRUE(at.isValid());
    // Item views take mouse events on their viewport, and visualRect gives its coordinates. The
    // click must close the calendar although the key before it left CalKeyPress set.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    EXPECT_EQ(calendar->Tag, -2);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(fields.to, Field(QDate(2024, 3, 27)));
}

TEST_F(CalendarTest, EnterAndTodayClose)
{
    calendar->OpenFor(1, QDate(2024, 3, 13));
    QTest::keyClick(View(), Qt::Key_Left);
    // Enter keeps the day reached by the keys, where Esc would restore 13 March.
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(calendar->Tag, 20);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(fields.from, Field(QDate(2024, 3, 12)));

    calendar->OpenFor(2, QDate(2024, 3, 13));
    calendar->TodayButton->click();
    EXPECT_EQ(fields.to, Field(QDate(2026, 6, 15)));
    EXPECT_EQ(calendar->Tag, 20);
    EXPECT_FALSE(calendar->isVisible());
}
