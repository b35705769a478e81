#include "settings/gui/SettingsWriteReport.h"

#include "common/TestSupport.h"
#include "platform/gui/MessageService.h"
#include "settings/ProgramDefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsWriteReportTest, FailedWriteShowsTheMessageAfterTheErrorBeep)
{
    qeltest::ScratchFolder scratch;
    const QString missing = scratch.path() + "gone/";
    for (const bool beep : { true, false }) {
        SCOPED_TRACE(beep);
        qel::RecordingMessageService messages;
        qel::ScopedMessageService scoped(messages);
        QString globalText = "g";
        QString estText = "e";
        if (!qel::SaveGeneralOptionsHalf(missing, "new", globalText, estText))
            qel::ReportSettingsWriteFailure(qel::UserPreferencesWriteError, beep);
        EXPECT_EQ(globalText, "new");
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(messages.requests[0].text, "Error writing user preferences to disk.  Disk full?");
        EXPECT_EQ(messages.beepsBefore[0], beep ? 1 : 0);
    }
}

TEST(SettingsWriteReportTest, MessageVariants)
{
    EXPECT_EQ(qel::OutputSettingsWriteError, "Error writing output settings to disk.  Disk full?");
    EXPECT_EQ(
        qel::BiologicalVariationWriteError, "Error writing biological variation value to disk.  Disk full?");
}

} // namespace
