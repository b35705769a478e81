#pragma once

#include "WhenModal.h"

#include "lob/gui/QELLoBInputForm.h"
#include "shell/QELMainForm.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qeltest {

// Runs the LoB command and the action on its input window once that is active; the window then
// closes as with Esc. A command that shows no input window fails the test.
inline void RunLoBInput(TQELMain& main, const std::function<void(TQELLoBInput*)>& action)
{
    bool ran = false;
    WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        ran = true;
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        action(w);
        w->reject();
    });
    main.SSLoBInputSBClick();
    EXPECT_TRUE(ran);
}

} // namespace qeltest
