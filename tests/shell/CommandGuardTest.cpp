/*
 * Checks that a command which throws ends in one error message and leaves the program usable. Two
 * plain tests call CommandFailureText and GuardCommand directly. The fixture tests click toolbar
 * buttons of a real main window while its message service is set to fail once, so the exception
 * arises inside the command itself. Each of them makes its document, sets failNext, clicks, and
 * passes the button to ExpectReportedAndFree, which needs the list of requests to have been empty
 * before the click.
 */
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/CommandGuard.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "MainWindowTest.h"
#include "common/FailingMessages.h"

#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString InternalFailure = QStringLiteral("  Contact the program author if the problem persists.");

struct CommandGuardTest : qeltest::MainWindowTest<qeltest::FailingOnceMessages> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    // The regression file holds these pairs and the data type Glucose.
    void Pairs(const std::vector<std::pair<double, double>>& xy)
    {
        main->NewRegFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        // Pair 0 goes to row 1, so the six pairs of the regression test fill rows 1 to 6 and row 0
        // is left as the new file made it.
        for (int i = 0; i < static_cast<int>(xy.size()); ++i) {
            g.SetCells(1, i + 1, QString::number(xy[static_cast<std::size_t>(i)].first));
            g.SetCells(2, i + 1, QString::number(xy[static_cast<std::size_t>(i)].second));
        }
        g.DataType = QStringLiteral("Glucose");
        g.NValidSets = -1;
    }
    // After a failed command: its one message, and the main window free for the next command.
    void ExpectReportedAndFree(QToolButton* button)
    {
        // The count of one also shows that the message which failed was not recorded: the one
        // request is the report of its failure. The assertion has to stop here, because
        // requests[0] is read next.
        ASSERT_EQ(messages.requests.size(), 1);
        const qel::MessageRequest& r = messages.requests[0];
        EXPECT_EQ(r.icon, qel::MessageIcon::Error);
        // The command is named by its button's tool tip, so a changed tip changes the expected
        // text with it.
        EXPECT_EQ(r.text, CommandFailureText(button->toolTip(), QStringLiteral("out of memory")));
        EXPECT_TRUE(r.text.endsWith(InternalFailure)) << r.text.toStdString();
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(NoModalDialog);
        EXPECT_FALSE(button->isDown());
        // Qt keeps override cursors on a stack; null means that each one the command set was taken
        // off again in spite of the exception.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(main->ProgressPanel()->isVisible());
    }
};

} // namespace

TEST(CommandFailureText, EndsWithTheInternalFailureSentence)
{
    EXPECT_EQ(CommandFailureText(QStringLiteral("Save"), QStringLiteral("disk gone")),
        QStringLiteral("The command \"Save\" could not be completed because of an unexpected error:  disk "
                       "gone.  Contact the program author if the problem persists."));
    // Without a detail the colon goes too, and the sentence ends directly in its full stop.
    EXPECT_EQ(CommandFailureText(QStringLiteral("Save"), QString()),
        QStringLiteral("The command \"Save\" could not be completed because of an unexpected error.  Contact "
                       "the program author if the problem persists."));
    // A dialog's caption that begins with a space names the command without it.
    EXPECT_TRUE(CommandFailureText(QStringLiteral(" Design Options "), QString())
                    .startsWith(QStringLiteral("The command \"Design Options\" could not")));
}

TEST(GuardCommand, AFailureOfAnyKindBecomesTheMessageAndTheRecoveryRuns)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    // Not derived from std::exception, so a handler for that class alone would let it through. It
    // carries no text, which is why the second entry of details is empty.
    struct NoStandardFailure { };
    const std::function<void()> failures[] = {
        [] { throw std::runtime_error("broken"); },
        [] { throw NoStandardFailure {}; },
    };
    const QString details[] = { QStringLiteral("broken"), QString() };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        messages.requests.clear();
        QWidget window;
        // Stands for a command that disabled its window before it threw; the guard has to enable
        // it again.
        window.setEnabled(false);
        int recovered = 0;
        EXPECT_FALSE(qel::GuardCommand(&window, QStringLiteral("Plot"), failures[i], [&] { ++recovered; }));
        EXPECT_EQ(recovered, 1);
        EXPECT_TRUE(window.isEnabled());
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, CommandFailureText(QStringLiteral("Plot"), details[i]));
    }
    messages.requests.clear();
    bool ran = false;
    // A null window and no recovery function are accepted, and a command that succeeds returns
    // true without a message.
    EXPECT_TRUE(qel::GuardCommand(nullptr, QStringLiteral("Plot"), [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.requests.isEmpty());
}

// The regression window's messages are shown before the window: the first cannot be shown.
TEST_F(CommandGuardTest, AFailureWhileTheRegressionWindowIsBuiltLeavesTheMainWindowEnabled)
{
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 } });
    RegParams.WXModel = 1;
    RegParams.WXB1 = -3;
    RegParams.WXB2 = 1;
    RegParams.WXJ = 1;
    RegParams.WXRepAdj = 1;
    QToolButton* button = main->SpeedButton(QStringLiteral("SSRegressionSB"));
    // click() does nothing on a disabled button, and the later checks would then fail for a reason
    // that has nothing to do with the guard.
    ASSERT_TRUE(button->isEnabled());
    // Set only after the document is complete, so that the failure meets the command's message and
    // not one from making the file.
    messages.failNext = true;
    button->click();
    ExpectReportedAndFree(button);
    EXPECT_EQ(QELRegression, nullptr);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->DataType, QStringLiteral("Glucose"));
}

// Each analysis command of a document without a data type asks for one first: that message
// cannot be shown.
TEST_F(CommandGuardTest, AFailureInsideEachAnalysisCommandIsReported)
{
    struct Row {
        const char* button;
        // Chooses the kind of new document, since the button has to be enabled for the document
        // that is open.
        bool regression;
    };
    const Row rows[] = {
        { "SSEstFreeVFSB", false },
        { "SSEstFixedVFSB", false },
        { "SSEstAllVFSB", false },
        { "SSHistogramSB", false },
        { "SSRegressionSB", true },
        { "SSBlandAltmanSB", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        if (row.regression)
            main->NewRegFileClick();
        else
            main->NewDataFileClick();
        ASSERT_NE(QELData, nullptr);
        QELData->QELDataGrid()->DataType.clear();
        QToolButton* button = main->SpeedButton(QString::fromLatin1(row.button));
        ASSERT_TRUE(button->isEnabled());
        // The rows share one window and one message list; a report left from the row before would
        // break the count of one.
        messages.requests.clear();
        messages.failNext = true;
        button->click();
        ExpectReportedAndFree(button);
    }
}
