#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "WhenModal.h"

#include "analysis/gui/QELAutoVFForm.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "estimation/EstimationData.h"
#include "estimation/gui/EstimationRunDialog.h"
#include "platform/FailurePoints.h"
#include "shell/MainGlobals.h"

#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace qeltest {

namespace {

using namespace failurerows;

// Where a run fails: as its run dialog starts the worker, or in the worker before it estimates;
// as the run dialog sets the run going (before the worker starts), or as it cleans up after the
// worker (before the run is marked finished).
const char* const RunStart = "estimation run start";
const char* const RunWorker = "estimation worker";
const char* const RunActivation = "estimation run activation";
const char* const RunCleanUp = "estimation run clean-up";

// Once a failure's box has been shown while the run dialog D is open, closes the dialog as the
// row's failure if it is still open after Passes more passes of the event loop, rather than wait
// for a dialog that cannot be closed.
void CloseIfOpenAfterTheBox(
    WindowFailureGuardTest& t, const QPointer<qel::EstimationRunDialog>& d, int passes = 100)
{
    if (!d)
        return;
    QMetaObject::invokeMethod(
        d.data(),
        [&t, d, passes] {
            if (!d->isVisible())
                return;
            if (RecordedErrors(t.messages).isEmpty() || passes > 1) {
                CloseIfOpenAfterTheBox(t, d, RecordedErrors(t.messages).isEmpty() ? passes : passes - 1);
                return;
            }
            ADD_FAILURE() << "the run dialog stayed open after the failure";
            d->done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
}

// Watches for the next run dialog that shows, for CloseIfOpenAfterTheBox (from its show event: the
// dialog sets its run going before it is the active modal window).
class RunDialogWatch : public QObject {
public:
    explicit RunDialogWatch(WindowFailureGuardTest& t)
        : QObject(TestScope())
        , m_t(t)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<qel::EstimationRunDialog*>(watched);
        if (event->type() == QEvent::Show && dialog) {
            qApp->removeEventFilter(this);
            CloseIfOpenAfterTheBox(m_t, dialog);
            deleteLater();
        }
        return false;
    }

private:
    WindowFailureGuardTest& m_t;
};

// The main window's estimation of the open precision file fails at Site: the run dialog
// closes, the estimation reports the failure once and the main window goes on; the next
// estimation adopts its estimate.
void MainEstimationFails(WindowFailureGuardTest& t, const char* site)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy(Precision));
    TQELDataGrid* grid = QELData->QELDataGrid();
    t.messages.requests.clear();
    qel::FailNextAt(QString::fromLatin1(site));
    new RunDialogWatch(t);
    Click(t.main->SpeedButton(QStringLiteral("SSEstFreeVFSB")));
    QApplication::processEvents();
    t.checked = true;
    EXPECT_EQ(RecordedErrors(t.messages).size(), 1) << "error boxes after the failure";
    EXPECT_EQ(AbortFlag.load(), -1);
    EXPECT_FALSE(grid->VFEstimated());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the run dialog stayed open";
    EXPECT_TRUE(t.main->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    t.messages.requests.clear();
    Click(t.main->SpeedButton(QStringLiteral("SSEstFreeVFSB")));
    QApplication::processEvents();
    EXPECT_TRUE(RecordedErrors(t.messages).isEmpty()) << "a message after the next estimation";
    EXPECT_TRUE(grid->VFEstimated());
}

void EstimateRunStart(WindowFailureGuardTest& t)
{
    MainEstimationFails(t, RunStart);
}

void EstimateRunActivation(WindowFailureGuardTest& t)
{
    MainEstimationFails(t, RunActivation);
}

void EstimateRunCleanUp(WindowFailureGuardTest& t)
{
    MainEstimationFails(t, RunCleanUp);
}

// The estimate-all window's run fails at Site: Commence reports it once, and the next Commence
// estimates the functions.
void EstimateAllFails(WindowFailureGuardTest& t, const char* site)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleForAnalysis(Precision));
    t.messages.requests.clear();
    InModal<TQELAutoVF>(t.main->SpeedButton(QStringLiteral("SSEstAllVFSB")), [&](TQELAutoVF* a) {
        qel::FailNextAt(QString::fromLatin1(site));
        Click(a->CommenceButton);
        EXPECT_FALSE(a->ViewButton->isEnabled()) << "a failed run shows as finished";
        t.ExpectGuarded(QStringLiteral("Commence"), a, [&] {
            ASSERT_TRUE(a->CommenceButton->isEnabled());
            Click(a->CommenceButton);
            EXPECT_TRUE(a->ViewButton->isEnabled());
        });
        Click(a->CancelButton);
    });
}

void EstimateAllRunStart(WindowFailureGuardTest& t)
{
    EstimateAllFails(t, RunStart);
}

void EstimateAllWorker(WindowFailureGuardTest& t)
{
    EstimateAllFails(t, RunWorker);
}

// The Bland-Altman auto-estimation's run fails at Site: Commence reports it once, and the next
// Commence lists its candidates.
void BAAutoEstimationFails(WindowFailureGuardTest& t, const char* site)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleForAnalysis(MethodComparison));
    t.messages.requests.clear();
    InModal<TQELBlandAltman>(t.main->SpeedButton(QStringLiteral("SSBlandAltmanSB")), [&](TQELBlandAltman* b) {
        InModal<TQELBAAutoVF>(b->AutoVFButton, [&](TQELBAAutoVF* a) {
            const int listed = a->SelectComboBox->count();
            qel::FailNextAt(QString::fromLatin1(site));
            Click(a->CommenceButton1);
            EXPECT_EQ(a->SelectComboBox->count(), listed);
            t.ExpectGuarded(QStringLiteral("Commence"), a, [&] {
                ASSERT_TRUE(a->CommenceButton1->isEnabled());
                Click(a->CommenceButton1);
                EXPECT_GT(a->SelectComboBox->count(), listed);
            });
            Click(a->CancelButton);
        });
    });
}

void BAAutoEstimationRunStart(WindowFailureGuardTest& t)
{
    BAAutoEstimationFails(t, RunStart);
}

void BAAutoEstimationWorker(WindowFailureGuardTest& t)
{
    BAAutoEstimationFails(t, RunWorker);
}

} // namespace

// Rows for the estimation run and the summaries it leaves.
std::vector<FailureGuardRow> EstimationFailureRows()
{
    return {
        { "EstimateRunStart", EstimateRunStart },
        { "EstimateRunActivation", EstimateRunActivation },
        { "EstimateRunCleanUp", EstimateRunCleanUp },
        { "EstimateAllRunStart", EstimateAllRunStart },
        { "EstimateAllWorker", EstimateAllWorker },
        { "BlandAltmanAutoEstimationRunStart", BAAutoEstimationRunStart },
        { "BlandAltmanAutoEstimationWorker", BAAutoEstimationWorker },
    };
}

} // namespace qeltest
