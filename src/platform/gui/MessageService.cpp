/*
 * Routes message boxes and beeps through a replaceable service. ShowMessage() and Beep() ask
 * CurrentMessageService(), which gives the service installed by the innermost ScopedMessageService
 * or, with none installed, one shared platform service. The platform service turns a request into
 * a modal QMessageBox and returns the button pressed; the recording service stores the request and
 * returns a preset answer without showing anything. The current service is a plain global pointer,
 * so scopes must end in the reverse order of their creation.
 */
#include "platform/gui/MessageService.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <QApplication>
#include <QShowEvent>

namespace qel {

namespace {

// A message box that takes its position once its size is final, before it appears.
class PlacedMessageBox : public QMessageBox {
public:
    PlacedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QWidget* parent, std::function<QPoint(QSize)> placement)
        : QMessageBox(icon, title, text, buttons, parent)
        , m_placement(std::move(placement))
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // QMessageBox settles its size while handling the show event, so size() is read only
        // afterwards. The placement gets the size without the window frame.
        QMessageBox::showEvent(event);
        if (m_placement)
            move(m_placement(size()));
    }

private:
    std::function<QPoint(QSize)> m_placement;
};

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

PlatformMessageService& platformService()
{
    // Created on first use, so it does not depend on the initialization order of other globals.
    static PlatformMessageService service;
    return service;
}

// Null means that the platform service answers. The pointer does not own its target.
MessageService* gCurrent = nullptr;

} // namespace

void PlatformMessageService::beep()
{
    QApplication::beep();
}

QMessageBox::StandardButton PlatformMessageService::show(const MessageRequest& request)
{
    // An empty title falls back to the icon's own, so a Confirmation request is headed "Confirm".
    const QString title = request.title.isEmpty() ? MessageTitle(request.icon) : request.title;
    PlacedMessageBox box(boxIcon(request.icon), title, ShownMessageText(request.text), request.buttons,
        request.parent, request.placement);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (request.details) {
        QAbstractButton* help = box.button(QMessageBox::Help);
        // A Help button already among the requested buttons is reused; otherwise one is added.
        if (!help)
            help = box.addButton(QMessageBox::Help);
        help->setText(QStringLiteral("&Details ..."));
        help->setObjectName(QStringLiteral("DetailsButton"));
        // The button box's own click connection would make the press answer and close the message.
        // With it cut, the press only runs the handler and the box stays open.
        if (auto* row = box.findChild<QDialogButtonBox*>())
            QObject::disconnect(help, &QAbstractButton::clicked, row, nullptr);
        QObject::connect(help, &QAbstractButton::clicked, &box, request.details);
    }
    if (request.help) {
        QAbstractButton* help = box.button(QMessageBox::Help);
        if (!help)
            help = box.addButton(QMessageBox::Help);
        if (auto* row = box.findChild<QDialogButtonBox*>())
            QObject::disconnect(help, &QAbstractButton::clicked, row, nullptr);
        QObject::connect(help, &QAbstractButton::clicked, &box, request.help);
    }
    QCheckBox* check = nullptr;
    if (!request.checkBoxText.isEmpty()) {
        check = new QCheckBox(request.checkBoxText);
        check->setObjectName(QStringLiteral("SuppressCheckBox"));
        QPalette pal = check->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        check->setPalette(pal);
        // The ampersand marks the shortcut key and takes no width of its own, so it is left out of
        // the measurement. A caption 200 pixels wide gives a minimum width of 220.
        const QString caption = QString(request.checkBoxText).remove(QLatin1Char('&'));
        check->setMinimumWidth(int(1.1 * check->fontMetrics().horizontalAdvance(caption)));
        check->setChecked(request.checked && *request.checked);
        box.setCheckBox(check);
    }
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    // The state is written back whichever button ended the box, so a cancelled message also
    // updates the caller's flag.
    if (check && request.checked)
        *request.checked = check->isChecked();
    return answer;
}

QString ShownMessageText(QString text)
{
    // Pairs go first: "a\r\nb" becomes "a\nb", whereas replacing lone returns first would leave
    // two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

MessageService& CurrentMessageService()
{
    return gCurrent ? *gCurrent : platformService();
}

// Keeps only the address of the service, which must therefore outlive this object. The previous
// pointer is saved so that scopes can nest.
ScopedMessageService::ScopedMessageService(MessageService& service)
    : m_previous(gCurrent)
{
    gCurrent = &service;
}

ScopedMessageService::~ScopedMessageService()
{
    gCurrent = m_previous;
}

QMessageBox::StandardButton RecordingMessageService::show(const MessageRequest& request)
{
    requests.append(request);
    // Stays parallel to the request list, one entry for each. ShowMessage() beeps before it calls
    // show(), so the count is taken after the request's own beep.
    beepsBefore.append(beeps);
    // Imitates the user setting the check box, under the condition that there is both a box to
    // show and a flag to fill.
    if (!request.checkBoxText.isEmpty() && request.checked)
        *request.checked = checkBoxAnswer;
    return answer;
}

void Beep()
{
    CurrentMessageService().beep();
}

QMessageBox::StandardButton ShowMessage(const MessageRequest& request)
{
    // Looked up once, so the beep and the message go to the same service.
    MessageService& service = CurrentMessageService();
    if (request.beep)
        service.beep();
    return service.show(request);
}

QMessageBox::StandardButton ShowMessage(
    MessageIcon icon, const QString& text, QMessageBox::StandardButtons buttons, QWidget* parent, bool beep)
{
    MessageRequest request;
    request.icon = icon;
    request.text = text;
    request.buttons = buttons;
    request.parent = parent;
    request.beep = beep;
    return ShowMessage(request);
}

QString MessageTitle(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("Information");
    case MessageIcon::Warning:
        return QStringLiteral("Warning");
    case MessageIcon::Error:
        return QStringLiteral("Error");
    case MessageIcon::Confirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

} // namespace qel
