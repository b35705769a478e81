/*
 * Runs each row of the failure table as one parameterized test against a newly opened main window.
 * A row makes a handler fail and calls one of the Expect methods, which check how the failure was
 * reported and then pass on to GoesOn. That checks the window is still usable, runs the next input
 * and wants no further error.
 */
#include "WindowFailureGuard.h"

#include "platform/FailurePoints.h"

#include <QApplication>

#include <algorithm>

namespace qeltest {

void WindowFailureGuardTest::SetUp()
{
    MainWindowTest::SetUp();
    OpenMainWindow();
}

void WindowFailureGuardTest::TearDown()
{
    // Comes ahead of the base teardown, so that a point a row armed without reaching it does not
    // fail during teardown or in the next test.
    qel::FailNextAt(QString());
    MainWindowTest::TearDown();
}

void WindowFailureGuardTest::ExpectGuarded(
    const QString& command, QWidget* window, const std::function<void()>& next)
{
    ExpectOneError(
        [&command](const qel::MessageRequest& r) { ExpectInternalFailure(r, command, InjectedFailure); },
        window, next);
}

void WindowFailureGuardTest::ExpectReported(
    const QString& text, QWidget* window, const std::function<void()>& next)
{
    ExpectOneError([&text](const qel::MessageRequest& r) { EXPECT_EQ(r.text, text); }, window, next);
}

void WindowFailureGuardTest::ExpectOneError(const std::function<void(const qel::MessageRequest&)>& check,
    QWidget* window, const std::function<void()>& next)
{
    // Set before the checks, so that a wrong number of errors is not also reported as a row that
    // never got here.
    checked = true;
    QApplication::processEvents();
    const QList<qel::MessageRequest> errors = RecordedErrors(messages);
    // Leaves this method when the count is wrong, so front() is never called on an empty list.
    ASSERT_EQ(errors.size(), 1) << "error boxes after the failure";
    check(errors.front());
    GoesOn(window, next);
}

void WindowFailureGuardTest::ExpectLogged(
    const QStringList& log, const QString& record, QWidget* window, const std::function<void()>& next)
{
    checked = true;
    QApplication::processEvents();
    EXPECT_TRUE(RecordedErrors(messages).isEmpty()) << "an error box for a failure the log reports";
    // The record may be just a part of a log line.
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [&record](const QString& line) { return line.contains(record); }))
        << "no record \"" << record.toStdString() << "\" in the log:\n"
        << log.join(u'\n').toStdString();
    GoesOn(window, next);
}

void WindowFailureGuardTest::GoesOn(QWidget* window, const std::function<void()>& next)
{
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Drops the error already checked, which would otherwise count against the next input below.
    messages.requests.clear();
    if (next)
        next();
    QApplication::processEvents();
    EXPECT_TRUE(RecordedErrors(messages).isEmpty()) << "a message after the next input";
}

namespace {

std::vector<FailureGuardRow> AllRows()
{
    std::vector<FailureGuardRow> rows = ShellFailureRows();
    for (auto part : { AnalysisFailureRows(), GraphFailureRows(), MainWindowFailureRows(),
             SummaryFailureRows(), BrowserFailureRows(), QuickPlotDialogFailureRows(),
             PlotWindowFailureRows(), EstimationFailureRows(), NewInputFailureRows() })
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

struct FailureGuard : WindowFailureGuardTest, ::testing::WithParamInterface<FailureGuardRow> { };

TEST_P(FailureGuard, IsReportedOnceAndTheWindowGoesOn)
{
    GetParam().run(*this);
    EXPECT_TRUE(checked) << "the row never reached its failure";
}

// Googletest needs these names to be unique across all the row lists joined in AllRows.
INSTANTIATE_TEST_SUITE_P(Windows, FailureGuard, ::testing::ValuesIn(AllRows()),
    [](const ::testing::TestParamInfo<FailureGuardRow>& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FailureGuard);

} // namespace

} // namespace qeltest
