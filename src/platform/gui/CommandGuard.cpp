#include "platform/gui/CommandGuard.h"

#include "platform/ProgramState.h"
#include "platform/gui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace {

std::function<bool()> FailureBeep;
std::function<void()> FailureRepair;
// The widgets whose painting failed and was reported, until one paints again.
QSet<const QWidget*> FailedPainters;
// The repeated updates whose failure was reported, by window and update, until they succeed
// again or the user acts again (an entry whose window has gone counts for nothing).
struct FailedUpdate {
    QPointer<const QWidget> Window;
    QString Key;
};
QList<FailedUpdate> FailedUpdates;
// The stamp the failed work began with, while the program's repair runs.
qel::ChangeStamp RepairBegan = 0;
// The failure boxes up, and the reports that wait for them to close.
int BoxesUp = 0;
struct WaitingReport {
    QPointer<QWidget> Owner;
    QString Command;
    QString Detail;
};
QList<WaitingReport> WaitingReports;

} // namespace

QEL_STATE_RESET(ResetCommandFailureBeep, FailureBeep, FailedPainters, FailedUpdates, BoxesUp, WaitingReports)

QString CommandFailureText(const QString& command, const QString& detail)
{
    return QStringLiteral("The command \"") + command.trimmed()
        + QStringLiteral("\" could not be completed because of an unexpected error")
        + (detail.isEmpty() ? QString() : QStringLiteral(":  ") + detail) + QStringLiteral(".")
        + QStringLiteral("  Contact the program author if the problem persists.");
}

namespace qel {

QString CurrentFailureDetail()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing more is known of a failure that is no standard exception.
    }
    return {};
}

void SetCommandFailureBeep(std::function<bool()> beep)
{
    FailureBeep = std::move(beep);
}

void SetFailureRepair(std::function<void()> repair)
{
    FailureRepair = std::move(repair);
}

namespace {

// A failed stretch of work that had turned a widget's drawing off (to rebuild a list or a window
// without flicker) never turns it on again: the widget would go on showing what it showed before.
void DrawingBackOn()
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->testAttribute(Qt::WA_ForceUpdatesDisabled))
            w->setUpdatesEnabled(true);
}

} // namespace

bool MadeByFailedWork(ChangeStamp stamp)
{
    return stamp > RepairBegan;
}

void RepairAfterFailure(ChangeStamp began)
{
    try {
        const QScopedValueRollback<ChangeStamp> since(RepairBegan, began);
        DrawingBackOn();
        if (FailureRepair)
            FailureRepair();
    } catch (...) {
        // The repair's own failure adds nothing for the user; the report goes on.
        qWarning("%s", qPrintable(CurrentFailureDetail()));
    }
}

bool FailureBoxUp()
{
    return BoxesUp > 0;
}

void ForgetReportedUpdates()
{
    FailedUpdates.clear();
}

namespace {

// One error box over Owner (over the window the user works in when Owner has gone). A window
// that the work around the failure keeps disabled is enabled while the box is up, so that the
// box answers.
void ShowOneBox(QWidget* owner, const QString& command, const QString& detail)
{
    ++BoxesUp;
    const auto down = qScopeGuard([] { --BoxesUp; });
    QWidget* parent = owner ? owner : QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    const EnabledWhileScope answering(parent ? parent->window() : nullptr);
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Error;
    request.text = CommandFailureText(command, detail);
    request.parent = parent;
    request.beep = FailureBeep && FailureBeep();
    qel::ShowMessage(request);
}

} // namespace

void ShowFailureBox(QWidget* owner, const QString& command, const QString& detail)
{
    try {
        if (BoxesUp > 0) {
            for (const WaitingReport& w : WaitingReports)
                if (w.Command.trimmed() == command.trimmed())
                    return;
            WaitingReports.append({ owner, command, detail });
            return;
        }
        ShowOneBox(owner, command, detail);
        while (!WaitingReports.isEmpty()) {
            const WaitingReport next = WaitingReports.takeFirst();
            ShowOneBox(next.Owner, next.Command, next.Detail);
        }
    } catch (...) {
        // The report itself failed (no memory for the box): the state was put right all the
        // same, and the event loop must not see the failure.
        WaitingReports.clear();
        qWarning("%s", qPrintable(CommandFailureText(command, detail)));
    }
}

namespace {

void ShowCommandFailure(
    QWidget* owner, const QString& command, const QString& detail, const std::function<void()>& recover)
{
    try {
        PutRightFailedDelivery(owner);
        RepairAfterFailure(DeliveryBegan());
        if (recover)
            recover();
    } catch (...) {
        qWarning("%s", qPrintable(CurrentFailureDetail()));
    }
    ShowFailureBox(owner, command, detail);
}

// Runs the recovery of a failure reported already or later: a failure of its own adds nothing
// for the user and is only written to the debug output.
void GuardQuietly(const std::function<void()>& recover)
{
    try {
        recover();
    } catch (...) {
        qWarning("%s", qPrintable(CurrentFailureDetail()));
    }
}

} // namespace

void ReportCommandFailure(QWidget* owner, const QString& command, const std::function<void()>& recover)
{
    ShowCommandFailure(owner, command, CurrentFailureDetail(), recover);
}

bool GuardCommand(QWidget* owner, const QString& command, const std::function<void()>& body,
    const std::function<void()>& recover)
{
    try {
        body();
        return true;
    } catch (...) {
        ReportCommandFailure(owner, command, recover);
    }
    return false;
}

bool GuardRedraw(QWidget* owner, const std::function<void()>& redraw, const std::function<void()>& recover)
{
    return GuardCommand(owner, owner->window()->windowTitle(), redraw, recover);
}

void ConnectGuardedClick(QAbstractButton* button, QWidget* owner, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, owner,
        [owner, handler = std::move(handler)] { GuardRedraw(owner, handler); });
}

namespace {

// Whether the update Key of Window fails for the first time since it last worked or the user last
// acted; it is noted as failed.
bool FirstFailureOf(const QWidget* window, const QString& key)
{
    bool first = true;
    for (qsizetype i = FailedUpdates.size() - 1; i >= 0; --i) {
        const FailedUpdate& f = FailedUpdates.at(i);
        if (!f.Window)
            FailedUpdates.removeAt(i);
        else if (f.Window == window && f.Key == key)
            first = false;
    }
    if (first)
        FailedUpdates.append({ window, key });
    return first;
}

void UpdateWorked(const QWidget* window, const QString& key)
{
    if (FailedUpdates.isEmpty())
        return;
    FailedUpdates.removeIf(
        [window, key](const FailedUpdate& f) { return f.Window == window && f.Key == key; });
}

} // namespace

bool GuardRepeatedUpdate(QWidget* owner, const QString& command, const QString& key,
    const std::function<void()>& body, const std::function<void()>& recover, RepeatedReport when)
{
    const QWidget* window = owner ? owner->window() : nullptr;
    try {
        body();
        UpdateWorked(window, key);
        return true;
    } catch (...) {
        const bool first = FirstFailureOf(window, key);
        if (first && when == RepeatedReport::Now) {
            ReportCommandFailure(owner, command, recover);
        } else {
            PutRightFailedDelivery(owner);
            RepairAfterFailure(DeliveryBegan());
            if (recover)
                GuardQuietly(recover);
            if (first)
                QTimer::singleShot(
                    0, owner, [owner = QPointer<QWidget>(owner), command, detail = CurrentFailureDetail()] {
                        if (owner)
                            ShowFailureBox(owner, command, detail);
                    });
        }
    }
    return false;
}

bool GuardPaint(QWidget* painter, const QString& command, const std::function<void()>& body)
{
    try {
        body();
        FailedPainters.remove(painter);
        return true;
    } catch (...) {
        // The box must not be shown from inside the paint event: the box's own repaints would
        // paint again and fail again. One report, after the event, until the widget paints again.
        PutRightFailedDelivery(painter);
        if (!FailedPainters.contains(painter)) {
            FailedPainters.insert(painter);
            QObject::connect(painter, &QObject::destroyed, [painter] { FailedPainters.remove(painter); });
            const QString detail = CurrentFailureDetail();
            QTimer::singleShot(
                0, painter, [owner = QPointer<QWidget>(painter), command, detail, began = DeliveryBegan()] {
                    if (!owner)
                        return;
                    RepairAfterFailure(began);
                    ShowFailureBox(owner, command, detail);
                });
        }
    }
    return false;
}

} // namespace qel
