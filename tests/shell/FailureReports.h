#pragma once

#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace qeltest {

// The internal-failure message of a command: an error box naming the command and the failure's
// own text, closed by the sentence every internal failure ends with.
inline void ExpectInternalFailure(const qel::MessageRequest& r, const QString& command, const QString& detail)
{
    EXPECT_EQ(r.icon, qel::MessageIcon::Error);
    EXPECT_EQ(r.text, CommandFailureText(command, detail));
    EXPECT_TRUE(r.text.endsWith(QStringLiteral("  Contact the program author if the problem persists.")));
}

// The window a failure was reported over stays open, enabled and not busy; nothing is left armed,
// and it draws again without another message.
inline void ExpectWindowGoesOn(QWidget* w, qel::RecordingMessageService& messages)
{
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    messages.requests.clear();
    w->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(messages.requests.isEmpty());
}

} // namespace qeltest
