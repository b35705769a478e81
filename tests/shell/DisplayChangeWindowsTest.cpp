#include "MainWindowTest.h"
#include "RecordedErrors.h"
#include "ScreenResize.h"
#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "graph/gui/QELGraphForm.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QRect Large(0, 0, 1280, 1024);
const QRect Small(0, 0, 1024, 768);

// The program on a 1280 x 1024 screen, its main window shown as the program shows it.
struct DisplayChangeWindowsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        screen.To(Large);
        OpenMainWindow();
        HistogramDesignDefaults();
        QuietEstimations();
        main->show();
    }
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
    qeltest::ScreenResize screen;
};

// The windows that show, each with its frame where it lies outside the available area.
QStringList WindowsOffScreen(const QRect& area)
{
    QStringList off;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        const QRect f = w->frameGeometry();
        if (!area.contains(f))
            off << QStringLiteral("%1 %2x%3%4%5")
                        .arg(w->metaObject()->className())
                        .arg(f.width())
                        .arg(f.height())
                        .arg(f.x() >= 0 ? "+" : "")
                        .arg(f.x())
                    + QStringLiteral("%1%2").arg(f.y() >= 0 ? "+" : "").arg(f.y());
    }
    return off;
}

struct OpenedRow {
    const char* name;
    bool graph; // in graph mode with a graph of two files; otherwise the estimated precision example
    // The button that shows the window, found when the row runs.
    std::function<QAbstractButton*(TQELMain&)> button;
};

const OpenedRow OpenedRows[] = {
    { "detailed data summary", false,
        [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSDetailSumSB")); } },
    { "estimation summary", false, [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSEstSumSB")); } },
    { "quick summary", false, [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSQuickSumSB")); } },
    { "estimation options", false,
        [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSEstOptionsSB")); } },
    { "histogram window", false, [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSHistogramSB")); } },
    { "quick plot", false, [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSQVFPlotsSB")); } },
    { "sorted listing", false, [](TQELMain& m) { return m.SpeedButton(QStringLiteral("SSDataListSB")); } },
    // Last: the example's document is closed for the graph.
    { "graph options", true, [](TQELMain&) { return static_cast<QAbstractButton*>(QELGraph->GraphButton); } },
};

} // namespace

// The screen goes from 1280 x 1024 to 1024 x 768 while a window or dialog is open: the main window
// and every window and dialog that shows lie wholly on the new screen, so that their buttons can
// be reached.
TEST_F(DisplayChangeWindowsTest, EveryShownWindowLiesOnTheSmallerScreen)
{
    for (const OpenedRow& row : OpenedRows) {
        SCOPED_TRACE(row.name);
        screen.To(Large);
        if (row.graph) {
            messages.answer = QMessageBox::No; // the estimated example is not saved
            ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
        } else if (!QELData) {
            ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
        }
        main->move(0, 0);
        main->resize(1200, 900);
        QAbstractButton* b = row.button(*main);
        ASSERT_TRUE(b && b->isEnabled());
        QStringList after;
        bool shown = false;
        qeltest::WhenModal<QDialog>([&](QDialog* d) {
            shown = true;
            screen.To(Small);
            after = WindowsOffScreen(Small);
            d->reject();
        });
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Errors().isEmpty());
    }
}

// The template-override dialog stands at the right edge of the screen; when the screen shrinks
// while it is open, it is placed again at the right edge of the new screen.
TEST_F(DisplayChangeWindowsTest, TemplateOverrideDialogFollowsTheSmallerScreen)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    main->move(0, 0);
    main->resize(1200, 900);
    QStringList after;
    QRect frame;
    bool shown = false;
    qeltest::WhenModal<QDialog>([&](QDialog* d) {
        shown = true;
        EXPECT_EQ(d->frameGeometry().right(), Large.right());
        screen.To(Small);
        after = WindowsOffScreen(Small);
        frame = d->frameGeometry();
        d->reject();
    });
    QTest::mouseClick(QELGraph->OverrideCheckBox, Qt::LeftButton);
    ASSERT_TRUE(QELGraph->AdjustButton->isEnabled());
    QTest::mouseClick(QELGraph->AdjustButton, Qt::LeftButton);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frame.right(), Small.right());
    EXPECT_EQ(frame.top(), (Small.height() - frame.height()) / 2);
    EXPECT_TRUE(Errors().isEmpty());
}
