#include "MainWindowTest.h"
#include "RecordedErrors.h"
#include "ScreenResize.h"
#include "SeparatorChangeFixture.h"
#include "WhenModal.h"

#include "datafiles/gui/QELHomogeneityForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString CheckCommand = QStringLiteral("Adjust Windows to the System Settings");

// Recorded boxes; while the first one is "up", What runs, as a change the user makes meanwhile.
struct BoxWithAChangeDuringIt : qel::RecordingMessageService {
    QMessageBox::StandardButton show(const qel::MessageRequest& request) override
    {
        const QMessageBox::StandardButton answer = RecordingMessageService::show(request);
        if (const std::function<void()> what = std::exchange(during, {}))
            what();
        return answer;
    }
    std::function<void()> during;
};

// The main window, the histogram settings and the screen the tests change.
struct SystemCheckTest : qeltest::MainWindowTest<BoxWithAChangeDuringIt> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        HistogramDesignDefaults();
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        qel::SetActivationHandler({});
        MainWindowTest::TearDown();
    }
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
    qeltest::ScreenResize screen;
};

// The display changes while the check's own failure message is up (an activation found the
// separator changed, and the histogram's redraw with it failed): the check asked for by the
// display change runs after the first, and the window is fitted to the screen as it is now.
TEST_F(SystemCheckTest, ACheckAskedForWhileOneRunsRunsAfterIt)
{
    const QChar system
        = QLocale::system().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
    const QChar other = system == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // The program started while the system used the other separator.
    qel::SetDecimalSeparator(other);
    LocaleChars[1] = other;
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
    const QRect before = screen.Screen()->geometry();
    const QRect changed(0, 0, before.width() == 1152 ? 1280 : 1152, before.height() == 864 ? 1024 : 864);
    bool checked = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        EXPECT_NE(w->width(), changed.width() * 620 / 640);
        // Every activation from now on checks, as the program's start-up arranges.
        TQELMain* m = main.get();
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
        qel::FailNextAt(QStringLiteral("histogram"));
        messages.during = [&] { screen.To(changed, changed); };
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
        checked = true;
        EXPECT_EQ(screen.Screen()->geometry(), changed);
        EXPECT_EQ(w->width(), changed.width() * 620 / 640);
        EXPECT_EQ(w->height(), changed.height() * 420 / 480);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEnabled());
        w->reject();
    });
    main->SpeedButton(QStringLiteral("SSHistogramSB"))->click();
    EXPECT_TRUE(checked);
    const QList<qel::MessageRequest> errors = Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().text.contains(QStringLiteral("\"") + CheckCommand + QStringLiteral("\"")));
}

struct HomogeneitySeparatorTest : qeltest::SeparatorChangeFixture {
    void SetUp() override
    {
        SeparatorChangeFixture::SetUp();
        TQELMain* m = main.get();
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
        // Four sets of unequal spread: Bartlett's statistic and its probability have decimals.
        main->NewDataFileClick();
        TQELDataGrid& g = *QELData->QELDataGrid();
        const int values[4][3] = { { 10, 12, 11 }, { 20, 29, 24 }, { 30, 31, 30 }, { 40, 55, 47 } };
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 3; ++r)
                g.SetCells(c, r, QString::number(values[c - 1][r - 1]));
        g.NValidSets = -1;
        g.SetDataModified(false);
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        qel::SetActivationHandler({});
        SeparatorChangeFixture::TearDown();
    }
    // The homogeneity window from the main window's button; Action runs while it is shown.
    void WithHomogeneityWindow(const std::function<void(TQELHomogeneity*)>& action)
    {
        bool shown = false;
        qeltest::WhenModal<TQELHomogeneity>([&](TQELHomogeneity* w) {
            shown = true;
            action(w);
            w->CloseButton()->click();
        });
        main->SpeedButton(QStringLiteral("SSHomogeneitySB"))->click();
        EXPECT_TRUE(shown);
    }
    void Activate(QWidget* w)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
    }
};

// The separator changes while the homogeneity window is open: its statistic and probability are
// shown with the new one as soon as the window is activated.
TEST_F(HomogeneitySeparatorTest, TheHomogeneityWindowFollowsTheNewSeparator)
{
    WithHomogeneityWindow([&](TQELHomogeneity* w) {
        const QString before = w->HomoRichEdit()->toPlainText();
        EXPECT_TRUE(HasNumbersWith(before, old)) << before.toStdString();
        Activate(w);
        const QString after = w->HomoRichEdit()->toPlainText();
        EXPECT_TRUE(HasNumbersWith(after, now)) << after.toStdString();
        EXPECT_FALSE(HasNumbersWith(after, old)) << after.toStdString();
        EXPECT_EQ(LocaleChars[1], now);
    });
    EXPECT_TRUE(qeltest::RecordedErrors(messages).isEmpty());
}

// The refresh after a separator change fails: the failure is reported, and the new separator is
// recorded all the same, so the next activation does not convert again (the window's numbers keep
// the one conversion they had).
TEST_F(HomogeneitySeparatorTest, AFailedRefreshRecordsTheNewSeparatorAllTheSame)
{
    WithHomogeneityWindow([&](TQELHomogeneity* w) {
        qel::FailNextAt(QStringLiteral("homogeneity text"));
        Activate(w);
        const QList<qel::MessageRequest> errors = qeltest::RecordedErrors(messages);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().text.contains(QStringLiteral("\"") + CheckCommand + QStringLiteral("\"")));
        EXPECT_EQ(LocaleChars[1], now);
        const QStringList converted = HomogeneityLines;
        Activate(w);
        EXPECT_EQ(HomogeneityLines, converted);
        EXPECT_TRUE(w->isVisible());
    });
}

} // namespace

// Each change asked for while a check runs is checked in turn, also one asked for during the second
// run: twice while the program refreshes its windows for a new separator the user changes it again
// and the display too, and the histogram window ends fitted to the screen as it is at the end.
TEST_F(SystemCheckTest, EveryCheckAskedForWhileOneRunsIsRun)
{
    const QChar system = qel::SystemDecimalSeparator();
    const QChar other = system == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    qel::SetDecimalSeparator(other);
    LocaleChars[1] = other;
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
    const QRect sizes[] = { QRect(0, 0, 1152, 864), QRect(0, 0, 1024, 768) };
    int refreshes = 0;
    QObject::connect(main.get(), &TQELMain::decimalSeparatorChanged, main.get(), [&](QChar old, QChar) {
        if (refreshes < 2) {
            qel::SetSystemDecimalPointOverride(QString(old));
            screen.To(sizes[refreshes++]);
        }
    });
    bool checked = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        TQELMain* m = main.get();
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
        checked = true;
        EXPECT_EQ(refreshes, 2);
        EXPECT_EQ(screen.Screen()->geometry(), sizes[1]);
        EXPECT_EQ(w->width(), sizes[1].width() * 620 / 640);
        EXPECT_EQ(w->height(), sizes[1].height() * 420 / 480);
        // The separator changed back and forth, and once more to the system's at the end.
        EXPECT_EQ(LocaleChars[1], system);
        w->reject();
    });
    main->SpeedButton(QStringLiteral("SSHistogramSB"))->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Errors().isEmpty());
    qel::SetSystemDecimalPointOverride(QString());
}
