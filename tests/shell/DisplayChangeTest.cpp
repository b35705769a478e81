#include "MainWindowTest.h"
#include "RecordedErrors.h"
#include "ScreenResize.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "datafiles/gui/QELDataForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using qeltest::ScreenResize;

const QString DisplayCheckCommand = QStringLiteral("Adjust Windows to the System Settings");

struct DisplayChangeTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        HistogramDesignDefaults();
    }
    void OpenPrecision()
    {
        const QString copy = QDir(folder.path()).filePath(QStringLiteral("TSH_Precision.KXD"));
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD")), copy));
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        qel::SetActivationHandler({});
        MainWindowTest::TearDown();
    }
    // The histogram window from the main window's button, with its configure dialog open.
    void WithConfigureDialog(const std::function<void(TQELHistPlot*, TQELHistConfig*)>& action)
    {
        ASSERT_NO_FATAL_FAILURE(OpenPrecision());
        bool configured = false;
        qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
            qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* c) {
                configured = true;
                action(w, c);
                c->CancelButton->click();
            });
            w->ConfigButton->click();
            w->reject();
        });
        QToolButton* b = main->SpeedButton(QStringLiteral("SSHistogramSB"));
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
        EXPECT_TRUE(configured);
        EXPECT_TRUE(main->isEnabled());
    }
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
    qeltest::ScreenResize screen;
};

} // namespace

// A larger screen while the configure dialog is open: the window takes its share of the new
// screen and the dialog goes to the right edge of the new work area again.
TEST_F(DisplayChangeTest, ConfigureDialogIsPlacedAgainWhenTheScreenChanges)
{
    const QRect before = screen.Screen()->geometry();
    // Another size than the one the window was opened on, whatever that was.
    const QRect larger(0, 0, before.width() == 1024 ? 1280 : 1024, before.height() == 768 ? 1024 : 768);
    const QRect work = larger.adjusted(0, 0, 0, -28);
    WithConfigureDialog([&](TQELHistPlot* w, TQELHistConfig* c) {
        const QRect dialogBefore = c->frameGeometry();
        screen.To(larger, work);
        EXPECT_EQ(screen.Screen()->geometry(), larger);
        EXPECT_EQ(w->width(), larger.width() * 620 / 640);
        EXPECT_EQ(w->height(), larger.height() * 420 / 480);
        EXPECT_EQ(c->frameGeometry().right(), work.right());
        EXPECT_NE(c->frameGeometry().topLeft(), dialogBefore.topLeft());
        EXPECT_TRUE(c->isVisible());
    });
    EXPECT_TRUE(Errors().isEmpty());
}

// The configure dialog's first placement, on screens of several sizes: its whole frame lies within
// the work area, at its right edge.
TEST_F(DisplayChangeTest, ConfigureDialogIsFirstPlacedWithinTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenPrecision());
    const QRect screens[] = { QRect(0, 0, 800, 600), QRect(0, 0, 1024, 768) };
    for (const QRect& shape : screens) {
        SCOPED_TRACE(shape.width());
        const QRect work = shape.adjusted(0, 0, 0, -28);
        screen.To(shape, work);
        bool placed = false;
        qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
            qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* c) {
                placed = true;
                const QRect f = c->frameGeometry();
                EXPECT_TRUE(work.contains(f))
                    << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
                EXPECT_EQ(f.right(), work.right());
                c->CancelButton->click();
            });
            w->ConfigButton->click();
            w->reject();
        });
        main->SpeedButton(QStringLiteral("SSHistogramSB"))->click();
        EXPECT_TRUE(placed);
    }
    EXPECT_TRUE(Errors().isEmpty());
}

// The redraw that a display change starts fails: the failure is reported over the dialog, which
// stays open and usable, and the program goes on.
TEST_F(DisplayChangeTest, FailedRedrawAfterADisplayChangeIsReported)
{
    const QRect before = screen.Screen()->geometry();
    const QRect other(0, 0, before.width() == 1024 ? 1280 : 1024, before.height() == 768 ? 1024 : 768);
    bool checked = false;
    WithConfigureDialog([&](TQELHistPlot*, TQELHistConfig* c) {
        qel::FailNextAt(QStringLiteral("histogram"));
        screen.To(other, other);
        const QList<qel::MessageRequest> errors = Errors();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(
            errors.first().text.contains(QStringLiteral("\"") + DisplayCheckCommand + QStringLiteral("\"")))
            << errors.first().text.toStdString();
        EXPECT_TRUE(errors.first().text.contains(QStringLiteral("injected failure")));
        EXPECT_TRUE(c->isVisible());
        EXPECT_TRUE(c->isEnabled());
        // The next change is checked again, without a message.
        screen.To(before, before);
        EXPECT_EQ(Errors().size(), 1);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// A window activated while the system's decimal separator is no longer the one the program
// records: the histogram is drawn again and that drawing fails. The activation's check reports
// the failure; the window stays open and the next activation checks without a message.
TEST_F(DisplayChangeTest, FailedRedrawOnActivationIsReported)
{
    const QChar system
        = QLocale::system().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
    const QChar other = system == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // The program started while the system used the other separator.
    qel::SetDecimalSeparator(other);
    LocaleChars[1] = other;
    ASSERT_NO_FATAL_FAILURE(OpenPrecision());
    bool checked = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        // Every activation from now on checks, as the program's start-up arranges.
        TQELMain* m = main.get();
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
        qel::FailNextAt(QStringLiteral("histogram"));
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
        checked = true;
        const QList<qel::MessageRequest> errors = Errors();
        EXPECT_EQ(errors.size(), 1);
        if (!errors.isEmpty()) {
            EXPECT_TRUE(errors.first().text.contains(
                QStringLiteral("\"") + DisplayCheckCommand + QStringLiteral("\"")))
                << errors.first().text.toStdString();
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(LocaleChars[1], system);
        QApplication::sendEvent(w, &activate);
        EXPECT_EQ(Errors().size(), 1);
        w->reject();
    });
    main->SpeedButton(QStringLiteral("SSHistogramSB"))->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(main->isEnabled());
}
