#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "EstimationTestData.h"
#include "estimation/EstimationData.h"
#include "estimation/EstimationGlobals.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/gui/QELEstAbortForm.h"
#include "estimation/gui/QELEstAbortSimpleForm.h"
#include "platform/FailurePoints.h"
#include "platform/gui/MessageService.h"

namespace {

struct DialogRun {
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scope { messages };
    DialogRun() { ResetEstimationGlobals(); }
};

// Holds a worker after each count until the test lets it go on, so that the test acts while the
// worker is known to be running; once let go, the worker runs on freely.
class Pacer {
public:
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Work that counts until it is cancelled (or until Limit iterations), held by the pacer if any.
std::function<void()> CountingWork(int Limit, Pacer* pacer = nullptr)
{
    return [Limit, pacer] {
        while (AbortFlag.load() != 1 && IterCount.load() < Limit) {
            IterCount.fetch_add(1);
            if (pacer)
                pacer->Wait();
        }
    };
}

// Runs the action in the dialog's loop once the worker has counted, however long its start takes.
void OnceCounting(QDialog& dialog, std::function<void()> action)
{
    auto* poll = new QTimer(&dialog);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, action] {
        if (IterCount.load() > 0) {
            poll->stop();
            action();
        }
    });
    poll->start();
}

} // namespace

TEST(EstimationRunDialog, CancelEndsTheRunWithoutBeepAndShowsTheFinalCount)
{
    DialogRun run;
    Pacer pacer;
    TQELEstAbort dialog(nullptr);
    dialog.SetWork(CountingWork(1000000, &pacer));
    dialog.BeepCheckBox->setChecked(true);
    EXPECT_EQ(dialog.EstLabel->text(), "Estimating flexible 3 or 4-parameter variance function");
    EXPECT_EQ(dialog.windowTitle(), " Estimation");
    EXPECT_EQ(dialog.IterCount->text(), " 0");
    OnceCounting(dialog, [&] {
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        pacer.Open();
    });
    dialog.exec();
    EXPECT_EQ(AbortFlag.load(), 1);
    EXPECT_EQ(IterCount.load(), 1);
    EXPECT_EQ(run.messages.beeps, 0);
    EXPECT_EQ(dialog.IterCount->text(), " " + QString::number(IterCount.load()));
    EXPECT_GT(IterCount.load(), 0);
}

TEST(EstimationRunDialog, EscapeCancelsButTheDialogWaitsForTheWorker)
{
    DialogRun run;
    Pacer pacer;
    TQELEstAbort dialog(nullptr);
    dialog.SetWork(CountingWork(1000000, &pacer));
    OnceCounting(dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()); // still open until the worker has returned
        pacer.Open();
    });
    dialog.exec();
    EXPECT_EQ(AbortFlag.load(), 1);
    EXPECT_EQ(IterCount.load(), 1);
}

// The completion beep: box ticked, not cancelled or failed, and the run produced a function.
TEST(EstimationRunDialog, CompletionBeepOnlyForASuccessfulRunWithTheBoxTicked)
{
    struct Row {
        const char* name;
        bool ticked;
        int abortAfter;
        bool succeeded;
        int beeps;
    };
    const Row rows[] = { { "success", true, 0, true, 1 }, { "box not ticked", false, 0, true, 0 },
        { "failed", true, -1, true, 0 }, { "no function", true, 0, false, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DialogRun run;
        TQELEstAbortSimple dialog(nullptr);
        EXPECT_EQ(dialog.EstLabel->text(), "Estimating simple 1 or 2-parameter variance function");
        dialog.SetWork([&] {
            CountingWork(20)();
            AbortFlag = row.abortAfter;
        });
        dialog.SetSucceeded([&] { return row.succeeded; });
        dialog.BeepCheckBox->setChecked(row.ticked);
        dialog.exec();
        EXPECT_EQ(run.messages.beeps, row.beeps);
        EXPECT_EQ(dialog.IterCount->text(), " 20");
    }
}

TEST(EstimationRunDialog, AnEscapedFailureEndsTheRunAsFailed)
{
    DialogRun run;
    TQELEstAbort dialog(nullptr);
    dialog.SetWork([] { throw std::runtime_error("boom"); });
    dialog.exec();
    EXPECT_EQ(AbortFlag.load(), -1);
}

TEST(EstimationRunDialog, FlexibleDialogRunsTheEngineOnTheProgramWideSets)
{
    DialogRun run;
    EstimationSets = esttest::MakeSets(
        esttest::Spread(1, 100, 200), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 5, 3);
    CurrentVF = TVarFunParams {};
    TQELEstAbort dialog(nullptr);
    dialog.exec();
    EXPECT_EQ(AbortFlag.load(), 0);
    EXPECT_GE(CurrentVF.SelModel, 1);
    EXPECT_GT(IterCount.load(), 0);
    EXPECT_EQ(dialog.IterCount->text(), " " + QString::number(IterCount.load()));
}

TEST(EstimationRunDialog, CancelBeforeTheWorkerStartsEndsTheRunUnstarted)
{
    DialogRun run;
    TQELEstAbort dialog(nullptr);
    // Work that, like the engines, clears the flag when it starts.
    bool started = false;
    dialog.SetWork([&] {
        started = true;
        AbortFlag = 0;
    });
    // Before the dialog's own start timer.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.CancelButton, Qt::LeftButton); });
    dialog.exec();
    EXPECT_FALSE(started);
    EXPECT_EQ(AbortFlag.load(), 1);
}

// The dialog clears a flag left over from an earlier run when it opens, and a Cancel pressed the
// moment the worker has started ends the real engine's run as cancelled, without a summary.
TEST(EstimationRunDialog, CancelAsTheWorkerStartsEndsTheEngineRunCancelled)
{
    DialogRun run;
    EstimationSets = esttest::MakeSets(
        esttest::Spread(1, 100, 200), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 5, 3);
    CurrentVF = TVarFunParams {};
    AbortFlag = 1; // left by an earlier cancelled run
    int flagAtStart = -99;
    int summaries = 0;
    qel::FlexibleEngine& engine = FlexibleEstimationEngine();
    TQELEstAbort dialog(nullptr);
    dialog.SetWork([&] {
        flagAtStart = AbortFlag.load();
        QMetaObject::invokeMethod(
            &dialog, [&] { dialog.CancelButtonClick(); }, Qt::BlockingQueuedConnection);
        engine.Summary = [&](qel::FlexibleEngine&) { return ++summaries > 0; };
        engine.EstimateFlexibleVF();
    });
    dialog.exec();
    engine.Summary = nullptr;
    EXPECT_EQ(flagAtStart, 0);
    EXPECT_EQ(AbortFlag.load(), 1);
    EXPECT_EQ(summaries, 0);
    EXPECT_EQ(IterCount.load(), 0);
}

namespace {

// Closes the dialog, as a failure the test reports, if it is still open after the event loop has
// made Passes passes once its run is no longer going (each pass queues the next, so the loop never
// waits for them; while the worker is still on its way to its clean-up, the passes are not counted).
void CloseIfStillOpen(qel::EstimationRunDialog& dialog, int passes = 1000)
{
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog, passes] {
            if (!dialog.isVisible())
                return;
            if (dialog.Running()) {
                QThread::yieldCurrentThread();
                CloseIfStillOpen(dialog, passes);
            } else if (passes > 1) {
                CloseIfStillOpen(dialog, passes - 1);
            } else {
                ADD_FAILURE() << "the run dialog stayed open";
                dialog.done(QDialog::Rejected);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

// A failure as the dialog sets its run going (before the worker starts) or as it cleans up after
// the worker (before it has marked the run finished) ends the run as failed: the dialog closes
// without the busy cursor, and the failure is the one handed to the command that ran it.
TEST(EstimationRunDialog, AFailureInItsActivationOrCleanUpEndsTheRunAndClosesTheDialog)
{
    struct Row {
        const char* site;
        bool workRuns;
    };
    const Row rows[] = { { "estimation run activation", false }, { "estimation run clean-up", true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.site);
        DialogRun run;
        TQELEstAbort dialog(nullptr);
        bool ran = false;
        dialog.SetWork([&] {
            ran = true;
            CountingWork(5)();
            CloseIfStillOpen(dialog);
        });
        qel::FailNextAt(QString::fromLatin1(row.site));
        if (!row.workRuns)
            CloseIfStillOpen(dialog);
        dialog.exec();
        EXPECT_EQ(ran, row.workRuns);
        EXPECT_EQ(AbortFlag.load(), -1);
        EXPECT_TRUE(dialog.Failed());
        EXPECT_THROW(dialog.RethrowFailure(), std::runtime_error);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor stayed up";
        EXPECT_TRUE(run.messages.requests.isEmpty()) << "a message from the dialog itself";
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}
