#pragma once

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace qel {

enum class MessageIcon { Information, Warning, Error, Confirmation };

struct MessageRequest {
    MessageIcon icon = MessageIcon::Information;
    QString text;
    // Empty: the kind's title ("Information", "Warning", "Error", "Confirm").
    QString title;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* parent = nullptr;
    // Beep before the box is shown.
    bool beep = false;
    // Top-left screen position of the box from its size; empty: the platform's placement.
    std::function<QPoint(QSize)> placement;
    // When set, the box's Help button reads "&Details ..." and runs this, the box staying open.
    std::function<void()> details;
    // When set, the box has a "&Help" button that runs this, the box staying open.
    std::function<void()> help;
    // When not empty, a blue check box of this caption under the text (a suppress box); its state
    // when the box closes goes to *checked (which also gives its initial state).
    QString checkBoxText;
    bool* checked = nullptr;
};

// Every message box and beep of the program goes through the current service, so tests can
// record them instead of showing modal boxes.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void beep() = 0;
    // Shows the box modally and returns the button chosen.
    virtual QMessageBox::StandardButton show(const MessageRequest& request) = 0;
};

// The platform's message boxes and system beep.
class PlatformMessageService : public MessageService {
public:
    void beep() override;
    QMessageBox::StandardButton show(const MessageRequest& request) override;
};

MessageService& CurrentMessageService();

// Installs a service for the lifetime of the object and restores the previous one.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService& service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* m_previous;
};

// Keeps every request and beep and answers with a preset button (for tests).
class RecordingMessageService : public MessageService {
public:
    void beep() override { ++beeps; }
    QMessageBox::StandardButton show(const MessageRequest& request) override;

    QList<MessageRequest> requests;
    // The beep count at the time each request was shown.
    QList<int> beepsBefore;
    int beeps = 0;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // The state a request's check box is left in.
    bool checkBoxAnswer = false;
};

void Beep();
QMessageBox::StandardButton ShowMessage(const MessageRequest& request);
// A box of the kind with the standard title and placement.
QMessageBox::StandardButton ShowMessage(MessageIcon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok, QWidget* parent = nullptr, bool beep = false);
// The standard title of a kind of box.
QString MessageTitle(MessageIcon icon);
// A message's text as its box shows it: the messages break their lines with carriage returns,
// which the box shows as line breaks.
QString ShownMessageText(QString text);

} // namespace qel
