#include "platform/gui/CommandGuard.h"

#include "platform/ProgramState.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QWidget>

#include <exception>

namespace {

std::function<bool()> FailureBeep;

} // namespace

QEL_STATE_RESET(ResetCommandFailureBeep, FailureBeep)

QString CommandFailureText(const QString& command, const QString& detail)
{
    return QStringLiteral("The command \"") + command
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

void ReportCommandFailure(QWidget* owner, const QString& command, const std::function<void()>& recover)
{
    const QString detail = CurrentFailureDetail();
    try {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (owner && owner->window())
            owner->window()->setEnabled(true);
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

} // namespace qel
