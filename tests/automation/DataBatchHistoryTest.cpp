/*
 * Drives the automation window's log history, calendar, scrolling and date captions through its
 * buttons and handlers. The fixture gives each of its tests a scratch program folder, a recording
 * message service in place of real message boxes and a fresh window; write and contents set up and
 * read back the log file that the buttons work on. The date caption test stands apart and uses a
 * window of its own.
 */
#include "automation/LogTrimming.h"
#include "platform/ProgramClock.h"
#include "automation/gui/QELAutoLogForm.h"
#include "automation/gui/QELDataBatchForm.h"

#include "common/TestSupport.h"
#include "shell/WhenModal.h"
#include "grid/gui/QELAutoGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The month is written in English whatever the system locale, since trimming by days reads the
// date back from this heading.
QString EnglishHeading(const QDate& d)
{
    return QStringLiteral(" Auto-processing run commenced on ")
        + QLocale(QLocale::English).toString(d, QStringLiteral("dd-MMM-yyyy"))
        + QStringLiteral(" at 09:05:07.");
}

// Members are destroyed in reverse order, so the window goes first, while the message service and
// the folder still exist. Keep window last.
class DataBatchHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder has to point at the scratch folder first, since the log that the
        // buttons work on is found there.
        qel::SetProgramFolder(folder.path());
        window = std::make_unique<TQELDataBatch>();
        TAutoDataHistory h;
        SetDataHistoryDefaults(h, 200);
        window->FillHistoryPage(h);
        window->Tag = 1;
    }
    QString log() const { return folder.file(QStringLiteral("QELAuto.Log")); }
    void write(const QStringList& lines)
    {
        QFile f(log());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    // A missing file also gives an empty result, so existence has to be checked separately, as the
    // trim test does.
    QByteArray contents() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    qeltest::ScratchFolder folder;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    std::unique_ptr<TQELDataBatch> window;
};

TEST_F(DataBatchHistory, OptionChangeSetsTheButtonAndTheSpinEdits)
{
    struct Row {
        QRadioButton* TQELDataBatch::*button;
        int status;
        bool runs;
        bool days;
        const char* caption;
    };
    // Each retaining option enables its own spin edit and disables the other; clearing disables
    // both.
    const Row rows[] = {
        { &TQELDataBatch::RetainRunsRB, 2, true, false, "Trim &File" },
        { &TQELDataBatch::RetainDaysRB, 3, false, true, "Trim &File" },
        { &TQELDataBatch::DeleteRB, 1, false, false, "Clear &File" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        (window.get()->*row.button)->setChecked(true);
        EXPECT_EQ(AutoDataHistory.TrimStatus, row.status);
        EXPECT_EQ(window->RetainRunsSpinEdit->isEnabled(), row.runs);
        EXPECT_EQ(window->RetainDaysSpinEdit->isEnabled(), row.days);
        EXPECT_EQ(window->TrimLogButton->text(), QString::fromLatin1(row.caption));
    }
}

TEST_F(DataBatchHistory, TrimButton)
{
    // Midnight is near: a trim by days counts from the program's today, not the system's.
    const QDate today(2025, 3, 1);
    qel::SetProgramClock([today] { return QDateTime(today, QTime(23, 59, 59)); });
    // Counted from 1 March 2025, run1 began on 26 February and run2 on 28 February, so the dates
    // cross a month end.
    const QStringList run1
        = { QStringLiteral("  "), EnglishHeading(today.addDays(-3)), QStringLiteral(" one") };
    const QStringList run2
        = { QStringLiteral("  "), EnglishHeading(today.addDays(-1)), QStringLiteral(" two") };
    // In the second heading 28-Feb-2025 becomes 28-Xyz-2025, a date that cannot be read.
    QStringList badMonth = run2;
    badMonth[1].replace(
        QLocale(QLocale::English).toString(today.addDays(-1), QStringLiteral("MMM")), QStringLiteral("Xyz"));
    struct Row {
        const char* name;
        QStringList log;
        QRadioButton* TQELDataBatch::*option;
        int value;
        bool fileLeft;
        QStringList expected; // when the file is left and rewritten
        QString message;
    };
    // Retaining 1 day drops even yesterday's run, and with no run left the file is deleted and not
    // kept empty; 2 days keep the run of 28 February. A rewritten file starts with a line of one
    // blank in place of the run's own two. With an unreadable month the file stays as it was and
    // the error is shown.
    const Row rows[] = {
        { "clear", run1 + run2, &TQELDataBatch::DeleteRB, 0, false, {}, QString() },
        { "retain the last run", run1 + run2, &TQELDataBatch::RetainRunsRB, 1, true,
            QStringList { QStringLiteral(" ") } + run2.mid(1), QString() },
        { "retain 1 day when the newest run began yesterday", run1 + run2, &TQELDataBatch::RetainDaysRB, 1,
            false, {}, QString() },
        { "retain 2 days", run1 + run2, &TQELDataBatch::RetainDaysRB, 2, true,
            QStringList { QStringLiteral(" ") } + run2.mid(1), QString() },
        { "unknown month", run1 + badMonth, &TQELDataBatch::RetainDaysRB, 5, true, run1 + badMonth,
            QString::fromLatin1(TrimDateErrorText) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.requests.clear();
        write(row.log);
        (window.get()->*row.option)->setChecked(true);
        // A value of 0 marks the clearing row, which has no spin edit.
        if (row.value > 0) {
            TQELSpinEdit* spin = row.option == &TQELDataBatch::RetainRunsRB ? window->RetainRunsSpinEdit
                                                                            : window->RetainDaysSpinEdit;
            spin->SetValue(row.value);
        }
        window->TrimLogButtonClick();
        if (row.message.isEmpty()) {
            EXPECT_TRUE(messages.requests.isEmpty());
        } else {
            ASSERT_EQ(messages.requests.size(), 1);
            EXPECT_EQ(messages.requests[0].text, row.message);
        }
        EXPECT_EQ(QFile::exists(log()), row.fileLeft);
        if (row.fileLeft) {
            EXPECT_EQ(
                contents(), (row.expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        }
    }
    QFile::remove(log());
    messages.requests.clear();
    window->DeleteRB->setChecked(true);
    window->TrimLogButtonClick();
    EXPECT_TRUE(messages.requests.isEmpty()) << "a missing log is cleared silently";
}

TEST_F(DataBatchHistory, ViewShowsTheLogOrSaysWhy)
{
    window->ViewLogButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QString::fromLatin1(LogNotFoundText));
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);

    write({ QStringLiteral("  "), EnglishHeading(QDate(2026, 1, 2)), QStringLiteral(" body") });
    int rows = -1;
    QString second;
    // The callback is registered before the click because the viewer is modal: the click returns
    // once the callback has closed it. rows starts at -1, so a viewer that did not open is
    // noticed.
    qeltest::WhenModal<TQELAutoLog>([&](TQELAutoLog* w) {
        rows = w->QELAutoDetails()->RowCount();
        second = w->QELAutoDetails()->Cells(0, 1);
        w->close();
    });
    window->ViewLogButtonClick();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(second, EnglishHeading(QDate(2026, 1, 2)));
    EXPECT_EQ(QELAutoLog, nullptr);
}

TEST_F(DataBatchHistory, CalendarButtonClosesAnOpenCalendar)
{
    window->FromBBClick(window->FromBB);
    EXPECT_EQ(window->Calendar->Tag, 1);
    EXPECT_TRUE(window->Calendar->isVisible());
    // Clicking back into the window hides the calendar; the click on the button then only resets.
    window->Calendar->hide();
    // Tag still holds 1 from the first click although the calendar is hidden, and so this click
    // resets it to 0 without showing the calendar. The third click opens it again.
    window->FromBBClick(window->FromBB);
    EXPECT_EQ(window->Calendar->Tag, 0);
    EXPECT_FALSE(window->Calendar->isVisible());
    window->FromBBClick(window->FromBB);
    EXPECT_EQ(window->Calendar->Tag, 1);
    window->Calendar->hide();
}

TEST_F(DataBatchHistory, ProtocolsPageScrolling)
{
    // A tall page gives the bar room to move. The key steps are fractions of this height: 5000/50
    // = 100 for an arrow, so Left goes from 100 to exactly 0. A taller page would need a higher
    // start in that row, because the bar stops at 0.
    window->ProtocolsScrollContents->setMinimumHeight(5000);
    window->resize(780, 560);
    window->show();
    window->AutoDataPageControl->setCurrentIndex(2);
    QApplication::processEvents();
    QScrollBar* bar = window->ProtocolsScrollBox->verticalScrollBar();
    // The range is the height of the sections; the position goes up to that less the client height.
    const int range = window->ProtocolsScrollContents->height();
    ASSERT_EQ(bar->maximum(), range - window->ProtocolsScrollBox->viewport()->height());
    ASSERT_GT(range, 1000);
    struct Row {
        Qt::Key key;
        int start;
        int expected;
    };
    // A page key moves by the visible height; PageUp from 10 is held at 0.
    const int page = window->ProtocolsScrollBox->viewport()->height();
    const Row rows[] = {
        { Qt::Key_End, 0, bar->maximum() },
        { Qt::Key_Home, 500, 0 },
        { Qt::Key_PageDown, 100, 100 + page },
        { Qt::Key_PageUp, 10, 0 },
        { Qt::Key_Down, 100, 100 + range / 50 },
        { Qt::Key_Left, 100, 100 - range / 50 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        bar->setValue(row.start);
        QKeyEvent key(QEvent::KeyPress, row.key, Qt::AltModifier);
        EXPECT_TRUE(window->FormKeyDown(&key));
        EXPECT_EQ(bar->value(), row.expected);
    }
    bar->setValue(0);
    // One wheel notch down moves a twentieth of the range, 250 at a height of 5000.
    EXPECT_TRUE(window->FormMouseWheel(-120));
    EXPECT_EQ(bar->value(), range / 20);
    window->AutoDataPageControl->setCurrentIndex(0);
    EXPECT_FALSE(window->FormMouseWheel(-120)) << "other pages leave the wheel alone";
    window->hide();
}

} // namespace

namespace {

TEST(DataBatchDates, CaptionsFollowANewShortDateFormat)
{
    TQELDataBatch window;
    struct Row {
        const char* name;
        QString caption;
        QString oldFormat;
        QChar oldSeparator;
        QDate date;
    };
    // The captions carry a leading blank, which the conversion has to cope with. 3/7/2025 is 7
    // March under M/d, so reading it in the wrong order would give 3 July. The expected text comes
    // from ShortDateText and so follows the short date format in force.
    const Row rows[] = {
        { "day first with dots", QStringLiteral(" 15.12.2026"), QStringLiteral("dd.MM.yyyy"),
            QLatin1Char('.'), QDate(2026, 12, 15) },
        { "month first with slashes", QStringLiteral(" 3/7/2025"), QStringLiteral("M/d/yyyy"),
            QLatin1Char('/'), QDate(2025, 3, 7) },
        { "month name", QStringLiteral(" 09-Jun-2024"), QStringLiteral("dd-MMM-yyyy"), QLatin1Char('-'),
            QDate(2024, 6, 9) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.SetFromDatePanel(row.caption);
        window.SetToDatePanel(row.caption);
        window.ConvertDateCaptions(row.oldFormat, row.oldSeparator);
        EXPECT_EQ(window.FromDateText(), QLatin1Char(' ') + qel::ShortDateText(row.date));
        EXPECT_EQ(window.ToDateText(), QLatin1Char(' ') + qel::ShortDateText(row.date));
    }
}

} // namespace
