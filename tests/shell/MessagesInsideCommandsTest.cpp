/*
 * Checks what state the main window is in at the moment a command puts up a message box, not just
 * which text the box shows. A recording message service samples the window into a frame during
 * show(), before the request is answered, and the tests read the frames once the click has
 * returned. One test runs a table of commands that refuse or fail on small documents; the other
 * makes the settings file unwritable and goes through two dialogs. The sampling function has to be
 * set before the click, because the whole command, box included, runs inside it.
 */
#include "MainWindowTest.h"

#include "WhenModal.h"

#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportParamsForm.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "grid/QELDataGrids.h"
#include "platform/FailurePoints.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "settings/SettingsFiles.h"
#include "shell/ShellState.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include <QTest>
#include <QToolButton>

#include <functional>
#include <new>

namespace {

// What the main window looked like while each box was up.
struct FrameAtMessage {
    QString text;
    // This default, noModalDialog's and mainEnabled's are each the opposite of what the tests
    // expect, so a frame that no watch filled in fails the check.
    bool buttonDown = false;
    bool noModalDialog = true;
    bool barShown = false;
    bool mainEnabled = false;
};

class FrameWatchingMessages : public qel::RecordingMessageService {
public:
    QMessageBox::StandardButton show(const qel::MessageRequest& request) override
    {
        FrameAtMessage f;
        f.text = request.text;
        // The window is sampled here, inside the command's call, because the button, the flag and
        // the bar are put back by the time the click returns.
        if (watch)
            watch(f);
        frames.append(f);
        return RecordingMessageService::show(request);
    }
    std::function<void(FrameAtMessage&)> watch;
    QList<FrameAtMessage> frames;
};

using Sets = std::vector<std::vector<const char*>>;

// The template argument makes the inherited messages member a FrameWatchingMessages, which gives
// the tests its watch and frames.
struct MessagesInsideCommandsTest : qeltest::MainWindowTest<FrameWatchingMessages> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        // isVisible() is false for a widget whose window is hidden, so the progress panel could
        // not be seen as up without this.
        main->show();
    }
    // A new data document holding the sets, with a data type, focused on set 1.
    void NewDocument(const Sets& sets)
    {
        // Called once per table row, so the previous row's document is removed first; the pointer
        // is cleared as in TearDown(), so it does not dangle while the new one is made.
        delete QELData;
        QELData = nullptr;
        main->NewDataFileClick();
        TQELDataGrid& g = *QELData->QELDataGrid();
        g.SetRowCount(5);
        g.SetColCount(5);
        for (std::size_t s = 0; s < sets.size(); ++s)
            for (std::size_t p = 0; p < sets[s].size(); ++p)
                g.SetCells(int(s) + 1, int(p) + 1, QString::fromLatin1(sets[s][p]));
        g.DataType = QStringLiteral("Glucose");
        g.FocusCell(1, 1, true);
        g.SetDataModified(false);
        g.SetPropsModified(false);
    }
};

} // namespace

// A refusal or failure is told while the command still holds the window: its button pressed, no
// other modal dialog admitted (and the homogeneity test's bar still up); the command ends after it.
TEST_F(MessagesInsideCommandsTest, RefusalsAndFailuresAreShownBeforeTheCommandEnds)
{
    struct Row {
        const char* name;
        const char* button;
        Sets sets;
        const char* message;
        // Rows that leave out the last two values get no failure and no bar; a row that wants only
        // the bar must spell out false, true.
        bool failExtraction = false;
        bool barUp = false;
    };
    // Equal variances are met by 1, 3 and 5, 7, which both have variance 2 ((1 + 1) / 1). The row
    // with the failing extraction uses 5, 8, variance 4.5, so that its message cannot come from
    // equal variances.
    const Row rows[] = {
        { "detailed summary of a file without data", "SSDetailSumSB", {}, "The file contains no data." },
        { "detailed summary whose extraction fails", "SSDetailSumSB", { { "1", "2" } },
            "Memory problem during preparation of detailed data summary.  Try freeing up some memory by "
            "closing other applications.",
            true },
        { "sorted listing of an empty set", "SSDataListSB", { {}, { "1", "2" } },
            "The focused Set contains no data." },
        { "sorted listing of a set of equal values", "SSDataListSB", { { "4", "4", "4" } },
            "All observations in the focused Set have the same value." },
        { "histogram of a set of one value", "SSHistogramSB", { { "4" }, { "1", "2" } },
            "The focused Set is invalid (single observation)." },
        { "homogeneity of a file without data", "SSHomogeneitySB", {},
            "This file contains no valid data.  At least two valid sets are required to test homogeneity "
            "of variance.",
            false, true },
        { "homogeneity of one set", "SSHomogeneitySB", { { "1", "2" } },
            "This file contains only one valid set.  At least two sets are required to test homogeneity of "
            "variance.",
            false, true },
        { "homogeneity of equal variances", "SSHomogeneitySB", { { "1", "3" }, { "5", "7" } },
            "An error occurred during calculations.  Please contact the program author.", false, true },
        { "homogeneity whose extraction fails", "SSHomogeneitySB", { { "1", "3" }, { "5", "8" } },
            "Memory problem during data organisation.  Try freeing up some memory by closing other "
            "applications.",
            true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NewDocument(row.sets);
        QToolButton* button = main->SpeedButton(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        messages.frames.clear();
        messages.watch = [&](FrameAtMessage& f) {
            f.buttonDown = button->isDown();
            f.noModalDialog = NoModalDialog;
            f.barShown = main->ProgressPanel()->isVisible();
        };
        // Armed after the document is built and just before the click, so the failure is left for
        // the command's own extraction.
        if (row.failExtraction)
            qel::FailNextAt(QStringLiteral("data extraction"), std::make_exception_ptr(std::bad_alloc()));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(messages.frames.size(), 1);
        const FrameAtMessage& f = messages.frames.first();
        EXPECT_EQ(f.text, QString::fromLatin1(row.message));
        EXPECT_TRUE(f.buttonDown) << "the command had ended before its message";
        EXPECT_FALSE(f.noModalDialog);
        EXPECT_EQ(f.barShown, row.barUp);
        EXPECT_FALSE(button->isDown());
        EXPECT_TRUE(NoModalDialog);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(main->ProgressPanel()->isVisible());
        // The function refers to this pass's button and must not be kept beyond it.
        messages.watch = nullptr;
    }
}

// A settings file that cannot be written is told with the main window enabled, so that the box
// takes its OK: after the estimation options saved as defaults, and after the parameter export.
TEST_F(MessagesInsideCommandsTest, SettingsThatCannotBeWrittenAreToldOverAnEnabledWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    // A folder under the file's name cannot be opened for writing. The file goes first, if there
    // is one, because mkdir() fails on a name already taken.
    QDir(folder.path()).remove(qel::UserSettingsFileName);
    ASSERT_TRUE(QDir(folder.path()).mkdir(qel::UserSettingsFileName));
    messages.watch = [&](FrameAtMessage& f) { f.mainEnabled = main->isEnabled(); };
    const QString writeError = QStringLiteral("Error writing user preferences to disk.  Disk full?");

    qeltest::WhenModal<TQELEstOptions>([](TQELEstOptions* d) {
        EXPECT_TRUE(d->SaveCheckBox->isChecked()) << "saved as the new defaults unless unticked";
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSEstOptionsSB")), Qt::LeftButton);
    ASSERT_EQ(messages.frames.size(), 1);
    EXPECT_EQ(messages.frames[0].text, writeError);
    EXPECT_TRUE(messages.frames[0].mainEnabled);
    EXPECT_TRUE(main->isEnabled());

    qeltest::WhenModal<TQELExportParams>(
        [](TQELExportParams* d) { QTest::mouseClick(d->CloseButton(), Qt::LeftButton); });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSExportSB")), Qt::LeftButton);
    // The frames are not cleared between the two dialogs, so the export's message is the second
    // one.
    ASSERT_EQ(messages.frames.size(), 2);
    EXPECT_EQ(messages.frames[1].text, writeError);
    EXPECT_TRUE(messages.frames[1].mainEnabled);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
}
