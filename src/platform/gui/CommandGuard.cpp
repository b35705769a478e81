#include "platform/gui/CommandGuard.h"

#include "platform/ProgramState.h"
#include "platform/gui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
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
// The repeated updates whose failure was reported, until they succeed again.
QSet<QString> FailedUpdates;

} // namespace

QEL_STATE_RESET(ResetCommandFailureBeep, FailureBeep, FailedPainters, FailedUpdates)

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

void RepairAfterFailure()
{
    try {
        DrawingBackOn();
        if (FailureRepair)
            FailureRepair();
    } catch (...) {
        // The repair's own failure adds nothing for the user; the report goes on.
        qWarning("%s", qPrintable(CurrentFailureDetail()));
    }
}

namespace {

void ShowCommandFailure(
    QWidget* owner, const QString& command, const QString& detail, const std::function<void()>& recover)
{
    try {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (owner && owner->window())
            owner->window()->setEnabled(true);
        RepairAfterFailure();
        if (recover)
            recover();
        const bool beep = FailureBeep && FailureBeep();
        qel::MessageRequest request;
        request.icon = qel::MessageIcon::Error;
        request.text = CommandFailureText(command, detail);
        request.parent = owner;
        request.beep = beep;
        qel::ShowMessage(request);
    } catch (...) {
        // The report itself failed (no memory for the box): the state is put right all the same,
        // and the event loop must not see the failure.
        qWarning("%s", qPrintable(CommandFailureText(command, detail)));
    }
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

bool GuardRepeatedUpdate(QWidget* owner, const QString& command, const QString& key,
    const std::function<void()>& body, const std::function<void()>& recover, RepeatedReport when)
{
    try {
        body();
        FailedUpdates.remove(key);
        return true;
    } catch (...) {
        const bool first = !FailedUpdates.contains(key);
        FailedUpdates.insert(key);
        if (first && when == RepeatedReport::Now) {
            ReportCommandFailure(owner, command, recover);
        } else {
            RepairAfterFailure();
            if (recover)
                GuardQuietly(recover);
            if (first)
                QTimer::singleShot(
                    0, owner, [owner = QPointer<QWidget>(owner), command, detail = CurrentFailureDetail()] {
                        if (owner)
                            ShowCommandFailure(owner, command, detail, {});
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
        if (!FailedPainters.contains(painter)) {
            FailedPainters.insert(painter);
            QObject::connect(painter, &QObject::destroyed, [painter] { FailedPainters.remove(painter); });
            const QString detail = CurrentFailureDetail();
            QTimer::singleShot(0, painter, [owner = QPointer<QWidget>(painter), command, detail] {
                if (owner)
                    ShowCommandFailure(owner, command, detail, {});
            });
        }
    }
    return false;
}

} // namespace qel
