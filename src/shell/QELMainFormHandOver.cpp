// Names handed over by a second start, and files dropped on the main window.
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "shell/ShellState.h"
#include "shell/StartArgument.h"

// Opens documents named from outside the main window, either as a handed-over string or as a
// dropped file, and starts an automated processing run when the string is a pointer instead.
// NoModalDialog is the shared gate: both entrances refuse with a message while it is false, and
// the message helpers and GetSelectedFile hold it false while they work. Both entrances lead to
// GetSelectedFile, which picks data or graph mode by the extension.
void TQELMain::ShowInformation(const QString& text, bool beep)
{
    const bool wasFree = NoModalDialog;
    NoModalDialog = false;
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Information;
    request.text = text;
    request.parent = this;
    request.beep = beep;
    qel::ShowMessage(request);
    // The earlier value is put back rather than true, because a refusal is shown while another
    // dialog already holds the flag false.
    NoModalDialog = wasFree;
}

void TQELMain::ReportCommandFailure(const QString& command)
{
    // Pending events are handled first, so that repaints already queued are done before the
    // message opens.
    QApplication::processEvents();
    qel::ReportCommandFailure(this, command);
}

void TQELMain::ShowError(const QString& text, bool beep)
{
    const bool wasFree = NoModalDialog;
    NoModalDialog = false;
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Error;
    request.text = text;
    request.parent = this;
    request.beep = beep;
    qel::ShowMessage(request);
    NoModalDialog = wasFree;
}

void TQELMain::CheckForFileorPointer(const QString& handedOver)
{
    const QString name = TrimmedUnlessFile(handedOver);
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // An empty name still brings the window to the front, so this test has to follow the raise.
    if (name.isEmpty())
        return;
    if (HasDocumentExtension(name)) {
        if (NoModalDialog) {
            GetSelectedFile(name);
            return;
        }
        ShowInformation(QStringLiteral("The Qelmarin Dispersion Suite cannot open file ") + name
                            + QStringLiteral(" while a dialog or program message is open.  Close all dialogs "
                                             "and messages then try again."),
                        BeepOnInformation);
        return;
    }
    QString pointer = name;
    // A name without a document extension is tried as a pointer, and one that fails the test is
    // dropped without a message.
    if (!IsValidPointer(pointer))
        return;
    if (!NoModalDialog) {
        ShowInformation(QStringLiteral("The Qelmarin Dispersion Suite cannot start an auto-processing run while "
                                       "a dialog or program message is open.  Close all dialogs and messages "
                                       "then try again."),
                        BeepOnInformation);
        return;
    }
    qel::GuardCommand(
        this, QStringLiteral("Automated data processing"),
        [this] {
            InitializeDataProcessing();
            // The run starts only if PendingPointer is still filled once the initialisation has
            // returned.
            if (!PendingPointer.isEmpty())
                StartDataProcessing();
        },
        [this] { RecoverFromRunFailure(); });
}

void TQELMain::GetSelectedFile(const QString& fpName)
{
    // Held false from here on, so that a drop or hand-over delivered by processEvents below is
    // refused instead of starting a second opening inside this one.
    NoModalDialog = false;
    QThread::msleep(100);
    QApplication::processEvents();
    const QString ext = UpperExtension(fpName);
    // A switch of mode closes the other mode's window first, which may save a changed graph or
    // document: a failure there is reported under the opening, and drops and hand-overs are
    // taken again afterwards.
    const auto recover = [this] { RecoverFromCommandFailure(); };
    if (ext == QLatin1String(".KXD") || ext == QLatin1String(".KXS") || ext == QLatin1String(".KXR")) {
        // In mode D a .KXD file goes out through documentRequested; in another mode SwitchToData
        // takes the name and changes the mode as well.
        if (ProgramMode != QLatin1Char('D'))
            qel::GuardCommand(this, QStringLiteral("Open Data File"), [&] { SwitchToData(fpName); }, recover);
        else
            emit documentRequested(fpName);
    } else if (ext == QLatin1String(".KXG")) {
        if (ProgramMode != QLatin1Char('G'))
            qel::GuardCommand(this, QStringLiteral("Open Graph File"), [&] { SwitchToGraph(fpName); }, recover);
        else
            emit documentRequested(fpName);
    }
    // Set to true outright, not restored, so callers must have found the flag true before calling,
    // as both do here.
    NoModalDialog = true;
}

void TQELMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt delivers no drop event. The extension is not looked at until the
    // drop, where a wrong one gets a message.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TQELMain::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (!NoModalDialog) {
        ShowInformation(QStringLiteral("The Qelmarin Dispersion Suite cannot accept a dropped file while a dialog "
                                       "or program message is open.  Close all dialogs and messages then try "
                                       "again."),
                        BeepOnInformation);
        return;
    }
    raise();
    activateWindow();
    if (urls.size() > 1) {
        ShowInformation(QStringLiteral("Please drag and drop files one at a time.  The Qelmarin Dispersion Suite "
                                       "cannot accept multiple dropped files."),
                        BeepOnInformation);
        return;
    }
    if (urls.isEmpty())
        return;
    // A URL that is not a local file gives an empty name here.
    const QString name = urls.first().toLocalFile();
    if (HasDocumentExtension(name))
        GetSelectedFile(name);
    else
        ShowError(QStringLiteral("Invalid file type.  The Qelmarin Dispersion Suite accepts Data files (.KXD), SD "
                                 "files (.KXS), Regression files (.KXR) or Graph files (.KXG)."),
                  BeepOnError);
    raise();
}
