/*
 * Lets the user paste clipboard text as data, keeping the dialog in step with the clipboard while
 * it is open. Each clipboard change reaches ClipboardChanged, which sets the buttons and either
 * reports lost text at once or leaves CBText false for event to report on the next activation.
 * Accepting runs done and then FormCloseQuery, which reads the clipboard afresh and splits it into
 * TextLines.
 */
#include "datafiles/gui/QELPasteCBForm.h"

#include "datafiles/TextImport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataViewerForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPointer>

QPointer<TQELPasteCB> QELPasteCB;

TQELPasteCB::TQELPasteCB(const OpenDocument& open, QWidget* owner)
    : ImportOptionsDialog(
        open, QStringLiteral(" Paste "), QStringLiteral("Se&ts of N, Mean, SD"), false, owner)
{
    setObjectName(QStringLiteral("QELPasteCB"));
    setWindowTitle(QStringLiteral(" Paste clipboard data"));
    QELPasteCB = this;
    auto* source = new QHBoxLayout;
    ViewCBButton = new QPushButton(QStringLiteral("&View Clipboard Data"), this);
    ViewCBButton->setObjectName(QStringLiteral("ViewCBButton"));
    qel::SetHelpContext(ViewCBButton, 1122);
    source->addWidget(ViewCBButton);
    source->addStretch();
    Grid()->addLayout(source, 0, 0, 1, 2);
    connect(ViewCBButton, &QPushButton::clicked, this, &TQELPasteCB::ViewClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1105, this); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TQELPasteCB::ClipboardChanged);
    // Sets the buttons for the present clipboard, since dataChanged fires only on later changes.
    ClipboardChanged();
    // Drops a missing text found by the call above, so that the first activation does not report
    // it as lost.
    CBText = true;
    Viewing = false;
    ApplyCreationRules();
    qel::InstallContextHelp(this, 1105);
}

TQELPasteCB::~TQELPasteCB()
{
    if (QELPasteCB == this)
        QELPasteCB = nullptr;
}

void TQELPasteCB::LostTextBox()
{
    qel::ShowMessage(qel::MessageIcon::Information, qel::ClipboardLostPasteText, QMessageBox::Ok, this,
        qel::CurrentDataWindowHost().BeepOnInformation());
}

void TQELPasteCB::ClipboardChanged()
{
    QString text;
    const bool hasText = qel::ClipboardText(text);
    ViewCBButton->setEnabled(hasText);
    OKButton->setEnabled(hasText);
    CBText = hasText;
    if (!hasText && isActiveWindow()) {
        // Set before the message appears: closing the message box activates this window again, and
        // a false CBText would make event report the same loss twice.
        CBText = true;
        LostTextBox();
    }
}

bool TQELPasteCB::event(QEvent* e)
{
    // Viewing holds the report back while ViewClick is still running, when activation does not
    // mean that the user has come back from elsewhere.
    if (e->type() == QEvent::WindowActivate && !CBText && !Viewing) {
        CBText = true;
        LostTextBox();
    }
    return ImportOptionsDialog::event(e);
}

void TQELPasteCB::ViewClick()
{
    Viewing = true;
    qel::ViewClipboard(this, 1);
    // A loss during viewing is not reported afterwards, but the buttons stay as ClipboardChanged
    // set them.
    CBText = true;
    Viewing = false;
}

bool TQELPasteCB::FormCloseQuery()
{
    // Shows the message and returns false, so callers can report and refuse to close in one
    // statement.
    const auto error = [this](const QString& text) {
        qel::ShowMessage(
            qel::MessageIcon::Error, text, QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
        return false;
    };
    QString text;
    if (!qel::ClipboardText(text))
        return error(qel::ClipboardNoTextText);
    TextLines.clear();
    switch (qel::LoadTextFromString(text, TextLines)) {
    case qel::TextLoad::Loaded:
        return true;
    case qel::TextLoad::NoLine:
        return error(QStringLiteral("The program was unable to read the clipboard contents.  This is an "
                                    "intermittent problem that occurs "
                                    "mainly when the clipboard contains a large amount of data.  Continue "
                                    "clicking the OK button; the read "
                                    "process will succeed eventually."));
    case qel::TextLoad::Failed:
        break;
    }
    // A failed split may leave some lines behind, so they are removed before the message.
    TextLines.clear();
    return error(qel::ClipboardNoTextText);
}

void TQELPasteCB::done(int r)
{
    // Only OK has to pass the checks; Cancel closes at once.
    if (r == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(r);
}

qel::ImportOptions TQELPasteCB::PasteOptions() const
{
    qel::ImportOptions o = Options();
    // The separator is always a tab here, as this dialog offers no choice of one.
    o.Separator = QStringLiteral("\t");
    o.Delimiter.clear();
    return o;
}
