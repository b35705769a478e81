#pragma once

#include "FailureReports.h"
#include "MainWindowTest.h"
#include "RecordedErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qeltest {

// The text every injected failure carries.
inline const QString InjectedFailure = QStringLiteral("injected failure");

// A left click on the middle of the button, delivered as the event loop delivers the user's; a
// check box or a radio button is clicked on its indicator (the middle of one that a layout made
// wider than its text lies outside what it answers to).
inline void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QPoint at = button->rect().center();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (radio || qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        at = button->style()
                 ->subElementRect(
                     radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button)
                 .center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// A copy of the example in the scratch folder (the one made before, when there is one).
inline QString ExampleCopy(const ScratchFolder& folder, const char* name)
{
    const QString copy = QDir(folder.path()).filePath(QString::fromLatin1(name));
    if (!QFile::exists(copy)) {
        EXPECT_TRUE(QFile::copy(ExampleFilePath(QString::fromLatin1(name)), copy)) << name;
    }
    return copy;
}

// The main window over a scratch folder with recorded messages. A row opens what it needs the
// user's way, arms a failure point, delivers the input that reaches it and, while the window the
// failure happened in is still open, calls ExpectGuarded.
struct WindowFailureGuardTest : MainWindowTest<> {
    // What the rows, which live outside the fixture, use of it.
    using MainWindowTest::folder;
    using MainWindowTest::main;
    using MainWindowTest::messages;
    using MainWindowTest::OpenAndEstimate;
    using MainWindowTest::OpenDataDocument;
    using MainWindowTest::OpenExampleCopy;
    using MainWindowTest::OpenExampleForAnalysis;

    void SetUp() override;
    void TearDown() override;

    // Exactly one error box, naming Command with the injected failure's text; Window still open
    // and enabled; no busy cursor. Then Next (the next Apply, redraw or input, delivered as the
    // user gives it) works without any further message.
    void ExpectGuarded(const QString& command, QWidget* window, const std::function<void()>& next);

    // For a failure the window reports in its own words: exactly one error box, Text; then as
    // ExpectGuarded.
    void ExpectReported(const QString& text, QWidget* window, const std::function<void()>& next);

    // For a run that reports its failures as records of its own log, never in a box (the batch
    // run): no error box at all, Log holds Record, Window (where the user is once the run is over)
    // open and enabled, no busy cursor. Then Next works without any message.
    void ExpectLogged(
        const QStringList& log, const QString& record, QWidget* window, const std::function<void()>& next);

    // Whether a row reached ExpectGuarded or ExpectLogged: a row whose data did not reach its case
    // fails.
    bool checked = false;

private:
    // Exactly one error box, which Check accepts; then GoesOn.
    void ExpectOneError(const std::function<void(const qel::MessageRequest&)>& check, QWidget* window,
        const std::function<void()>& next);
    // Window open and enabled, no busy cursor; then Next without any further message.
    void GoesOn(QWidget* window, const std::function<void()>& next);
};

// One handler made to fail: Name is the test's parameter name (letters, digits and underscores).
struct FailureGuardRow {
    const char* name;
    std::function<void(WindowFailureGuardTest&)> run;
};

// The rows, by the windows they fail in: the main window's own entry points, the net under every
// event and the failure points of the data window; the analysis windows; the graph window,
// templates, hand-over and timers; the main window's menus, pop-ups, reopen lists and close; the
// summaries and print previews; the browsers; the quick plot's dialogs; further plot handlers; the
// estimation; updates that fail again after new input.
std::vector<FailureGuardRow> ShellFailureRows();
std::vector<FailureGuardRow> AnalysisFailureRows();
std::vector<FailureGuardRow> GraphFailureRows();
std::vector<FailureGuardRow> MainWindowFailureRows();
std::vector<FailureGuardRow> SummaryFailureRows();
std::vector<FailureGuardRow> BrowserFailureRows();
std::vector<FailureGuardRow> QuickPlotDialogFailureRows();
std::vector<FailureGuardRow> PlotWindowFailureRows();
std::vector<FailureGuardRow> EstimationFailureRows();
std::vector<FailureGuardRow> NewInputFailureRows();

} // namespace qeltest
