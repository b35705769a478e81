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

// Every activation checks the system settings, as the program's start-up arranges.
struct SystemCheckTest : qeltest::MainWindowTest<BoxWithAChangeDuringIt> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, HistTitles, HistTypeOptions);
        TQELMain* m = main.get();
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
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

// The display changes while the check's own failure message is up: the check asked for then runs
// after it, and the window is fitted to the screen as it is now.
TEST_F(SystemCheckTest, ACheckAskedForWhileOneRunsRunsAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
    const QRect before = screen.Screen()->geometry();
    const QRect other(0, 0, before.width() == 1024 ? 1280 : 1024, before.height() == 768 ? 1024 : 768);
    const QRect third(0, 0, 1152, 864);
    bool checked = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        qel::FailNextAt(QStringLiteral("histogram"));
        messages.during = [&] { screen.To(third, third); };
        screen.To(other, other);
        checked = true;
        ASSERT_EQ(Errors().size(), 1);
        EXPECT_TRUE(
            Errors().first().text.contains(QStringLiteral("\"") + CheckCommand + QStringLiteral("\"")));
        EXPECT_EQ(w->width(), third.width() * 620 / 640);
        EXPECT_EQ(w->height(), third.height() * 420 / 480);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEnabled());
        w->reject();
    });
    main->SpeedButton(QStringLiteral("SSHistogramSB"))->click();
    EXPECT_TRUE(checked);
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
