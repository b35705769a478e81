/*
 * Makes real settings writes fail, in a folder that does not exist and in one that cannot be
 * written, and checks the message a recording service captures instead of showing it. The report
 * call is given no folder, so the last test has to point the global ProgramFolder at the
 * unwritable one to see it named in the text.
 */
#include "settings/gui/SettingsWriteReport.h"

#include "common/SmallTmpfs.h"
#include "common/TestSupport.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProgramDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <memory>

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
        // The report is made only when the save fails, so the count of one below also proves that
        // the save failed. Both texts are expected to become "new" even then.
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

TEST(SettingsWriteReportFolder, ReadOnlyProgramFolderIsNamedInsteadOfAFullDisk)
{
    const QString previous = ProgramFolder;
    // Declared outside the branch so that the mount outlives it and lasts through the writes
    // below.
    std::unique_ptr<qeltest::SmallTmpfs> disk;
    qeltest::ScratchFolder scratch;
    QString folder;
    // Root is not held back by permission bits, so a locked folder would still take the write; a
    // read-only mount refuses it.
    if (geteuid() == 0) {
        disk = std::make_unique<qeltest::SmallTmpfs>(64, true);
        if (!disk->mounted())
            GTEST_SKIP() << "no right to mount a read-only file system here";
        folder = QFileInfo(disk->file("x")).absolutePath();
    } else {
        folder = scratch.path() + "locked";
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    qel::SetProgramFolder(folder);
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    EXPECT_FALSE(WriteShowQSum(ProgramFolder, true));
    qel::ReportSettingsWriteFailure(qel::UserPreferencesWriteError, false);
    qel::ReportSettingsWriteFailure(qel::OutputSettingsWriteError, false);
    // Put back before the ASSERT, which leaves the test at once when it fails and would let later
    // tests run with the unwritable folder.
    qel::SetProgramFolder(previous);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(messages.requests.size(), 2);
    EXPECT_EQ(messages.requests[0].text,
        "Error writing user preferences to disk.  The folder " + folder + " cannot be written.");
    EXPECT_EQ(messages.requests[1].text,
        "Error writing output settings to disk.  The folder " + folder + " cannot be written.");
}
