/*
 * Checks the two kinds of message service: the recorder, which notes requests and returns a preset
 * answer, and the platform service, which opens a real QMessageBox. Since show() blocks until the
 * box is answered, the platform tests queue a zero timer beforehand. It fires inside the box's
 * event loop, finds the active modal widget, copies what it sees into local variables and clicks a
 * button. The expectations on those variables follow after show() has returned.
 */
#include <gtest/gtest.h>

#include "platform/gui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace qel;

TEST(MessageService, RecordsRequestsAndBeepsInTheirOrder)
{
    RecordingMessageService recorder;
    // The preset answer that ShowMessage() returns while the recorder is the current service.
    recorder.answer = QMessageBox::No;
    {
        ScopedMessageService scope(recorder);
        MessageRequest request;
        request.icon = MessageIcon::Confirmation;
        request.text = "Save changes?";
        request.buttons = QMessageBox::Yes | QMessageBox::No;
        request.beep = true;
        EXPECT_EQ(ShowMessage(request), QMessageBox::No);
        Beep();
        request.beep = false;
        ShowMessage(request);
    }
    ASSERT_EQ(recorder.requests.size(), 2);
    // Each request notes how many beeps had sounded by then. The first beeps itself, giving 1; the
    // separate Beep() makes 2; the last request is silent and stays at 2.
    EXPECT_EQ(recorder.beepsBefore, QList<int>({ 1, 2 })) << "the beep comes before its box";
    EXPECT_EQ(recorder.requests[0].text, "Save changes?");
    // Compares addresses, so it shows that the recorder is no longer current once the inner block
    // has ended.
    EXPECT_NE(&CurrentMessageService(), &recorder) << "the scope restores the previous service";
}

TEST(MessageService, StandardTitles)
{
    EXPECT_EQ(MessageTitle(MessageIcon::Information), "Information");
    EXPECT_EQ(MessageTitle(MessageIcon::Warning), "Warning");
    EXPECT_EQ(MessageTitle(MessageIcon::Error), "Error");
    // The one title that differs from the name of its icon value.
    EXPECT_EQ(MessageTitle(MessageIcon::Confirmation), "Confirm");
}

TEST(MessageService, PlatformBoxShowsTextTitleAndPlacement)
{
    QString seenText, seenTitle;
    QPoint seenPos;
    QSize seenSize;
    // Must be queued before show(), which does not return until a button is clicked.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        // Position and size are copied while the box is open, before the click ends it.
        seenPos = box->pos();
        seenSize = box->size();
        box->button(QMessageBox::Ok)->click();
    });
    MessageRequest request;
    request.icon = MessageIcon::Warning;
    request.text = "Careful.";
    QSize sizeAsked;
    // Called with the box's size; the returned point becomes its top left corner.
    request.placement = [&](QSize size) {
        sizeAsked = size;
        return QPoint(40, 30);
    };
    PlatformMessageService service;
    EXPECT_EQ(service.show(request), QMessageBox::Ok);
    EXPECT_EQ(seenText, "Careful.");
    EXPECT_EQ(seenTitle, "Warning");
    EXPECT_EQ(seenPos, QPoint(40, 30));
    // A box placed before its layout was finished would have passed on another size than the one
    // on screen.
    EXPECT_EQ(sizeAsked, seenSize) << "placed with its final size";
}

// A message breaks its lines with carriage returns: the box shows each as a line break, so that a
// file name stands on its own line.
TEST(MessageService, PlatformBoxBreaksLinesAtCarriageReturns)
{
    QString seenText;
    int seenHeight = 0, singleLineHeight = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        // This is the object name QMessageBox gives the label that holds its text.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        seenHeight = label->sizeHint().height();
        singleLineHeight = QFontMetrics(label->font()).lineSpacing();
        box->button(QMessageBox::Ok)->click();
    });
    MessageRequest request;
    request.icon = MessageIcon::Information;
    // Two carriage returns in a row make an empty line between the sentence and the path, three
    // lines in all, which is what the height check counts on.
    request.text = "Could not find the most recently open file;\r\r/home/user/TSH.KXD";
    PlatformMessageService service;
    service.show(request);
    EXPECT_EQ(seenText, "Could not find the most recently open file;\n\n/home/user/TSH.KXD");
    EXPECT_GE(seenHeight, 3 * singleLineHeight);
}

// A deletion query's suppress box and Help button: Help runs while the box stays open, the box's
// state reaches the caller whatever the answer.
TEST(MessageService, PlatformBoxCarriesASuppressBoxAndAHelpButtonThatKeepsItOpen)
{
    int helped = 0;
    bool openAfterHelp = false;
    QString caption;
    QColor captionColour;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->checkBox(), nullptr);
        caption = box->checkBox()->text();
        // WindowText is the palette role that a check box draws its caption with.
        captionColour = box->checkBox()->palette().color(QPalette::WindowText);
        EXPECT_FALSE(box->checkBox()->isChecked());
        ASSERT_NE(box->button(QMessageBox::Help), nullptr);
        // Help has to call back without ending the box. Otherwise the tick and the answer No that
        // follow would find no open box.
        QTest::mouseClick(box->button(QMessageBox::Help), Qt::LeftButton);
        openAfterHelp = box->isVisible();
        // Ticked before the answer, as the state is handed over when the box closes.
        QTest::mouseClick(box->checkBox(), Qt::LeftButton);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    MessageRequest request;
    request.icon = MessageIcon::Confirmation;
    request.text = "Please confirm the deletion of pointer;\r\r\"Alpha\"";
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    request.help = [&helped] { ++helped; };
    request.checkBoxText = "&Suppress this message for rest of session";
    bool suppress = false;
    // The caller's variable receives the state through this pointer, so it has to live until
    // show() returns.
    request.checked = &suppress;
    PlatformMessageService service;
    EXPECT_EQ(service.show(request), QMessageBox::No);
    EXPECT_EQ(helped, 1);
    EXPECT_TRUE(openAfterHelp);
    // The ampersand marks the shortcut letter and remains part of the text that the check box
    // returns.
    EXPECT_EQ(caption, "&Suppress this message for rest of session");
    EXPECT_EQ(captionColour, QColor(Qt::blue));
    EXPECT_TRUE(suppress) << "ticked, answered No";
}
