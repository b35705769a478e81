/*
 * Builds the main window, the splash and about windows, the progress-bar state and the data grids,
 * drives them through their public calls, and checks the resulting widget states, texts and sizes.
 * The main window shares program-wide variables such as ProgramMode, EditingMode and
 * DataReopenList with its tests, so the fixture sets these before a test constructs its form.
 * Tests that do not need that state build their object alone. Where a result depends on queued
 * events, such as a layout or a clipboard change, the test runs the event loop before it looks.
 * Widgets are created throughout, so a QApplication must exist before the tests run.
 */
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QScreen>

#include "common/TestSupport.h"
#include "platform/ProgramFolder.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "grid/QELDataGrids.h"
#include "shell/ProgressBarState.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "shell/QELAboutBoxForm.h"
#include "shell/QELSplashForm.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>

namespace {

// Gives each main-window test the same starting state. The old program folder is saved before the
// scratch folder replaces it. TearDown puts it back while the scratch folder still exists, because
// members are destroyed only after TearDown has run.
struct MainFormTest : ::testing::Test {
    void SetUp() override
    {
        // The reopen list is stored at every change: into a folder of the test's own.
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        // These are globals that outlive a test. TearDown does not restore them, so they are set
        // afresh here and no test depends on the mode or reopen list an earlier one left.
        ProgramMode = QLatin1Char('D');
        EditingMode = true;
        DataReopenList.clear();
        DataReopenCount = 10;
    }
    void TearDown() override { qel::SetProgramFolder(previousFolder); }
    qeltest::ScratchFolder folder;
    QString previousFolder;
};

} // namespace

TEST_F(MainFormTest, CaptionNamesTheProgramAndVersion)
{
    TQELMain form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Qelmarin Dispersion Suite 20.0"));
}

// The count covers the data and graph panels together, whichever is shown, so a button added to or
// removed from either one changes it.
TEST_F(MainFormTest, BothPanelsHoldSixtySpeedButtonsWithDesignGlyphs)
{
    TQELMain form;
    EXPECT_EQ(form.SpeedButtons().size(), 60);
    EXPECT_TRUE(form.StoreSBGlyphs());
}

TEST_F(MainFormTest, ModeSwitchShowsOnePanelAndItsMenus)
{
    TQELMain form;
    form.show();
    // isVisibleTo asks whether the panel would show inside the form, so the answer depends on the
    // panel's own state and not on how the window system treats the test window.
    EXPECT_TRUE(form.DataToolPanel()->isVisibleTo(&form));
    EXPECT_FALSE(form.GraphToolPanel()->isVisibleTo(&form));
    EXPECT_TRUE(form.MainMenu("QELDataFileMenu")->menuAction()->isVisible());
    EXPECT_FALSE(form.MainMenu("QELGraphMenu")->menuAction()->isVisible());

    // The click handler is called directly. It has to change the global mode, the panels and the
    // menus together; the checks below would catch one of them left behind.
    form.SwitchToGraphSBClick();
    EXPECT_EQ(ProgramMode, QLatin1Char('G'));
    EXPECT_FALSE(form.DataToolPanel()->isVisibleTo(&form));
    EXPECT_TRUE(form.GraphToolPanel()->isVisibleTo(&form));
    EXPECT_FALSE(form.MainMenu("QELDataFileMenu")->menuAction()->isVisible());
    EXPECT_FALSE(form.MainMenu("QELDataSummariesMenu")->menuAction()->isVisible());
    EXPECT_TRUE(form.MainMenu("QELGraphMenu")->menuAction()->isVisible());
    // Ctrl+S belongs to the Save item of the mode in use: Graph_Save here, and DataFile_Save after
    // switching back.
    EXPECT_EQ(form.MenuItem("Graph_Save")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    form.SwitchToDataSBClick();
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
    EXPECT_EQ(form.MenuItem("DataFile_Save")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

TEST_F(MainFormTest, StartDefaultsOfTheToolPanel)
{
    TQELMain form;
    EXPECT_TRUE(form.SpeedButton("SSDataEditSB")->isChecked());
    EXPECT_TRUE(form.MenuItem("DataEdit_Editing")->isChecked());
    EXPECT_TRUE(form.SpeedButton("SSDataDownSB")->isChecked());
    // isHidden reports an explicit hide, so it gives a meaningful answer although this form has
    // never been shown. isVisible would be false for every button here.
    EXPECT_TRUE(form.SpeedButton("SSDataSnglColsSB")->isHidden());
    // These commands start disabled. SCOPED_TRACE puts the button's name into a failure message,
    // which would otherwise show only the loop's line.
    for (const char* name : {"SSEstAllVFSB", "SSEstFreeVFSB", "SSQVFPlotsSB", "SSEstSumSB", "SSExportSB",
                             "SSStabiliseSB", "SSHistogramSB", "SSLoBInputSB"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(form.SpeedButton(name)->isEnabled());
    }
    EXPECT_FALSE(form.MenuItem("Calculations_EstSum")->isEnabled());
}

TEST_F(MainFormTest, ReopenListKeepsMostRecentFirstAtMostTwelve)
{
    TQELMain form;
    // Thirteen paths, F0 to F12, go into a list that holds twelve. Each new path goes to the
    // front, so F12 ends up first, F0 drops off the end and F1 is last.
    for (int i = 0; i < 13; ++i)
        form.UpdateDataReopenList(QStringLiteral("/data/F%1.KXD").arg(i));
    ASSERT_EQ(DataReopenList.size(), 12);
    EXPECT_EQ(DataReopenList.first(), "/data/F12.KXD");
    EXPECT_EQ(DataReopenList.last(), "/data/F1.KXD");

    // A path differing only in letter case moves that entry to the top, as just opened.
    form.UpdateDataReopenList("/DATA/f10.kxd");
    EXPECT_EQ(DataReopenList.first(), "/DATA/f10.kxd");
    // The size stays at twelve because the old entry is removed when the new spelling goes in. A
    // case-sensitive comparison would keep both spellings and push F1 off the end.
    EXPECT_EQ(DataReopenList.size(), 12);
    EXPECT_EQ(DataReopenList.count("/data/F10.KXD"), 0);
}

TEST_F(MainFormTest, ReopenMenuShowsTheConfiguredCountWithLetterMarks)
{
    TQELMain form;
    for (int i = 0; i < 12; ++i)
        form.UpdateDataReopenList(QStringLiteral("/d/F%1.KXD").arg(i));
    // The configured count limits only what the menu shows. The list keeps all twelve entries,
    // which is why raising the count to 12 further down brings the older ones back without adding
    // them again.
    DataReopenCount = 5;
    form.UpdateDataReopenMenu();
    QMenu* reopen = form.findChild<QMenu*>("DataFile_Reopen");
    ASSERT_NE(reopen, nullptr);
    ASSERT_EQ(reopen->actions().size(), 5);
    // Entries are marked from 0 in list order, most recent first. With F0 to F11 added, position 0
    // is F11 and position 4 is F7.
    EXPECT_EQ(reopen->actions().at(0)->text(), "&0  /d/F11.KXD");
    EXPECT_EQ(reopen->actions().at(4)->text(), "&4  /d/F7.KXD");

    DataReopenCount = 12;
    form.UpdateDataReopenMenu();
    ASSERT_EQ(reopen->actions().size(), 12);
    // After the digits 0 to 9 the marks go on with letters, so position 10 gets A and position 11
    // gets B. Each entry keeps a single-character access key.
    EXPECT_EQ(reopen->actions().at(10)->text(), "&A  /d/F1.KXD");
    EXPECT_EQ(reopen->actions().at(11)->text(), "&B  /d/F0.KXD");

    DataReopenList.clear();
    form.UpdateDataReopenMenu();
    // An empty list disables the Reopen item itself, so the user cannot open an empty submenu.
    EXPECT_FALSE(form.MenuItem("DataFile_Reopen")->isEnabled());
}

// The size, decimals and widths updaters share one rule, so each row is run through all three. For
// size, the zoom-in menu item must follow its button as well.
TEST_F(MainFormTest, ButtonStateRulesTestTheMaximumFirst)
{
    TQELMain form;
    struct Row {
        int value, min, max;
        bool inc, dec;
    };
    // At the maximum only decrease is enabled, at the minimum only increase, and in between both
    // are. The last row fixes the order of the tests: with 10 as value, minimum and maximum, the
    // maximum is matched first, so increase is off and decrease stays on.
    const Row rows[] = {{48, 8, 48, false, true}, {8, 8, 48, true, false}, {20, 8, 48, true, true},
                        {10, 10, 10, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        form.UpdateSizeSB(r.value, r.min, r.max);
        EXPECT_EQ(form.SpeedButton("SSDataIncSizeSB")->isEnabled(), r.inc);
        EXPECT_EQ(form.MenuItem("DataDisplay_ZoomIn")->isEnabled(), r.inc);
        EXPECT_EQ(form.SpeedButton("SSDataDecSizeSB")->isEnabled(), r.dec);
        form.UpdateDecimalsSB(r.value, r.min, r.max);
        EXPECT_EQ(form.SpeedButton("SSDataIncDecSB")->isEnabled(), r.inc);
        EXPECT_EQ(form.SpeedButton("SSDataDecDecSB")->isEnabled(), r.dec);
        form.UpdateWidthsSB(r.value, r.min, r.max);
        EXPECT_EQ(form.SpeedButton("SSDataIncColsSB")->isEnabled(), r.inc);
        EXPECT_EQ(form.SpeedButton("SSDataDecColsSB")->isEnabled(), r.dec);
    }
}

// Inserting and deleting cells needs both arguments false and EditingMode true. Each step breaks
// one of these conditions, and the middle call shows the enabled state, so the later disabled
// results are real changes.
TEST_F(MainFormTest, TransposeStateEnablesCellInsertOnlyForUntransposedDataAndRegression)
{
    TQELMain form;
    form.UpdateTransposeState(false, true);
    EXPECT_FALSE(form.SpeedButton("SSInsertCellSB")->isEnabled());
    EXPECT_FALSE(form.MenuItem("DataEdit_Delete")->isEnabled());
    form.UpdateTransposeState(false, false);
    EXPECT_TRUE(form.SpeedButton("SSInsertCellSB")->isEnabled());
    EXPECT_TRUE(form.MenuItem("DataEdit_Insert")->isEnabled());
    form.UpdateTransposeState(true, false);
    EXPECT_FALSE(form.SpeedButton("SSDeleteCellSB")->isEnabled());
    // EditingMode is read when the update is called, so changing the global alone does nothing
    // until UpdateTransposeState runs again.
    EditingMode = false;
    form.UpdateTransposeState(false, false);
    EXPECT_FALSE(form.SpeedButton("SSInsertCellSB")->isEnabled());
}

// Setup(100, 4) sets a maximum of 100 and a step of 4, so 25 updates reach exactly 100.
// Finalise(24) then has no steps left to make and only hides the bar.
TEST(ProgressBar, FullRunNeedsNoExtraPasses)
{
    TProgressBarState bar;
    bar.Setup(100, 4);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(bar.Update());
    EXPECT_EQ(bar.Position, 100);
    EXPECT_EQ(bar.Finalise(24), 0);
    EXPECT_FALSE(bar.Shown);
}

// Ten updates bring the bar to 40. Finalise(24) reports 15 further passes, which with the ten made
// gives the 25 of a full run. Max drops from 100 to 92, and the bar must end exactly on that
// lowered maximum.
TEST(ProgressBar, ShortRunIsCompletedWithMaxLowered)
{
    TProgressBarState bar;
    bar.Setup(100, 4);
    for (int i = 0; i < 10; ++i)
        bar.Update();
    EXPECT_EQ(bar.Finalise(24), 15);
    EXPECT_EQ(bar.Max, 92);
    EXPECT_EQ(bar.Position, bar.Max);
}

// With Check(5) only the fifth and tenth of the twelve calls move the bar. The call count starts
// again after each step, so calls 11 and 12 leave it at 2.
TEST(ProgressBar, CheckStepsEveryIncrthCall)
{
    TProgressBarState bar;
    bar.Setup(100, 4);
    int steps = 0;
    for (int i = 0; i < 12; ++i)
        steps += bar.Check(5) ? 1 : 0;
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(bar.ProgressCallCount, 2);
    EXPECT_EQ(bar.ProgressStepCount, 2);
}

// Update and Check may be called before Setup: they return false and leave the position at 0, so
// code that reports progress need not know whether a bar is up.
TEST(ProgressBar, CallsWithoutABarAreIgnored)
{
    TProgressBarState bar;
    EXPECT_FALSE(bar.Update());
    EXPECT_FALSE(bar.Check(1));
    EXPECT_EQ(bar.Position, 0);
    // Finalising right after set-up makes one step and lowers Max.
    bar.Setup(100, 4);
    EXPECT_EQ(bar.Finalise(0), 1);
    EXPECT_EQ(bar.Max, 92);
}

TEST_F(MainFormTest, ProgressPanelGeometryFollowsTheScreen)
{
    TQELMain form;
    form.show();
    // The two status panels together give the width the layout was worked out from. With 1280, the
    // first panel is 1280 * 360 / 640 = 720 wide, and the progress panel starts at 360 and is 352
    // wide. The divisions are integer ones, so the multiplication must come first.
    const int screen = form.StatusPanelWidth(0) + form.StatusPanelWidth(1);
    EXPECT_EQ(form.StatusPanelWidth(0), screen * 360 / 640);
    form.SetupProgressBar("Reading file", 100, 4);
    EXPECT_TRUE(form.ProgressPanel()->isVisible());
    EXPECT_EQ(form.ProgressPanel()->x(), form.StatusPanelWidth(0) / 2);
    EXPECT_EQ(form.ProgressPanel()->width(), screen * 352 / 1280);
    EXPECT_EQ(form.StatusText(), "Reading file");
    // Finalising also clears the status text that SetupProgressBar put up, so no stale "Reading
    // file" is left behind.
    form.FinaliseProgressBar(0, 0);
    EXPECT_FALSE(form.ProgressPanel()->isVisible());
    EXPECT_TRUE(form.StatusText().isEmpty());
}

TEST_F(MainFormTest, TextTruncateKeepsAtLeastOneCharacter)
{
    TQELMain form;
    const QFontMetrics fm(form.statusBar()->font());
    const QString header = "A long description of the open graph";
    const int width = fm.horizontalAdvance(header);
    // The text must be strictly narrower than the limit to stay whole. At width + 1 it is returned
    // unchanged, while at exactly its own width it is already shortened.
    EXPECT_EQ(form.TextTruncate(header, width + 1), header);
    const QString cut = form.TextTruncate(header, width);
    EXPECT_TRUE(cut.endsWith("..."));
    EXPECT_LE(fm.horizontalAdvance(cut), width);
    // At a width of 1 not even the dots fit, yet the first character is kept. The result can
    // therefore be wider than the limit, and callers must not count on it fitting in very narrow
    // spaces.
    EXPECT_EQ(form.TextTruncate(header, 1), "A...");
}

TEST_F(MainFormTest, SimpleHintNamesTheChosenModel)
{
    TQELMain form;
    struct Row {
        int model, power;
        const char* text;
    };
    // The exponent is stored as an integer scaled by 10000, so 20000 stands for 2 and 25000 for
    // 2.5. Model 5 writes the same 20000 as 2.0, unlike models 2 and 3. Model 7 has no formula and
    // leaves only the fixed lead text.
    const Row rows[] = {{1, 0, "V = B1"},
                        {2, 20000, "V = B1*(U**2)"},
                        {3, 20000, "V = B1 + B2*(U**2)"},
                        {4, 25000, "V = (B1 + B2*U)**2.5"},
                        {5, 20000, "V = B1 + B2*(U**2.0)"},
                        {7, 0, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        SimpleVFChoice.Model = r.model;
        SimpleVFChoice.Exponent = r.power;
        const QString half = QStringLiteral("Estimate simple variance function;  ") + r.text;
        // MakeSimpleHint takes the model from the global SimpleVFChoice. The hint holds the same
        // text on both sides of the bar.
        EXPECT_EQ(form.MakeSimpleHint(), half + '|' + half);
    }
}

// The timer handler is called by hand, so the test needs no real time and sees the state after
// every single tick.
TEST(Splash, RevealsSixPanelsAndClosesOnlyAfterFourteenTicks)
{
    TQELSplash splash(nullptr, 96);
    EXPECT_EQ(splash.size(), QSize(550, 402));
    EXPECT_FALSE(splash.CanClose());
    // A panel appears on each odd tick up to 11. After tick 6, for example, the ticks 1, 3 and 5
    // have passed and three panels show. The last three ticks reveal nothing more, and closing is
    // allowed from tick 14.
    const int revealedAfter[] = {1, 3, 5, 7, 9, 11};
    for (int tick = 1; tick <= 14; ++tick) {
        splash.SplashTimerTimer();
        int shown = 0;
        for (QWidget* p : splash.PicturePanels())
            shown += p->isHidden() ? 0 : 1;
        int expected = 0;
        for (int t : revealedAfter)
            expected += tick >= t ? 1 : 0;
        EXPECT_EQ(shown, expected) << "tick " << tick;
        EXPECT_EQ(splash.CanClose(), tick >= 14) << "tick " << tick;
    }
}

TEST(Splash, ScalesWithPixelsPerInch)
{
    // 144 pixels per inch is one and a half times 96, so 550 by 402 becomes 825 by 603.
    TQELSplash splash(nullptr, 144);
    EXPECT_EQ(splash.size(), QSize(825, 603));
    // Each revealed panel lies one step right of and below the one before.
    const QList<QWidget*> panels = splash.PicturePanels();
    // The step is taken from the scaled panel width by integer division, so it grows with the
    // resolution. The first panel is one step from the start panel, and the same step separates
    // the last two.
    const int dx = splash.StartPanel()->width() / 46;
    EXPECT_EQ(panels.at(0)->x() - splash.StartPanel()->x(), dx);
    EXPECT_EQ(panels.at(5)->x() - panels.at(4)->x(), dx);
    EXPECT_EQ(panels.at(0)->size(), splash.StartPanel()->size());
}

// The title in bold italic, the version line bold, the date regular; the contact text bold in a
// box five lines high and a fifth wider than its widest line; the busy start cursor over it all.
TEST(Splash, LinesInTheirFontsAndTheContactBox)
{
    TQELSplash splash(nullptr, 96);
    struct Row {
        const char* name;
        bool bold, italic;
    };
    const Row rows[] = {
        { "TitleLabel", true, true },
        { "VerLabel", true, false },
        { "DateLabel", false, false },
        { "TextImage", true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QLabel* label = splash.findChild<QLabel*>(QString::fromLatin1(row.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().bold(), row.bold);
        EXPECT_EQ(label->font().italic(), row.italic);
    }
    const QLabel* title = splash.findChild<QLabel*>(QStringLiteral("TitleLabel"));
    const QLabel* contact = splash.findChild<QLabel*>(QStringLiteral("TextImage"));
    // The contact font is a third of the title's pixel size, rounded by adding one before the
    // integer division: a title of 32 pixels gives 33 / 3 = 11.
    EXPECT_EQ(contact->font().pixelSize(), (title->font().pixelSize() + 1) / 3);
    const QFontMetrics metrics(contact->font());
    int widest = 0;
    for (const QString& line : contact->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Three line breaks make four lines of text, while the box is five line heights tall, which
    // leaves one line height to spare.
    EXPECT_EQ(contact->text().count(QLatin1Char('\n')), 3);
    EXPECT_EQ(contact->height(), 5 * metrics.height());
    EXPECT_EQ(contact->width(), widest * 6 / 5);
    EXPECT_EQ(splash.cursor().shape(), Qt::BusyCursor);
}

TEST(AboutBox, CaptionAndVersionLines)
{
    TQELAboutBox box;
    EXPECT_EQ(box.windowTitle(), " About Qelmarin Dispersion Suite");
    EXPECT_EQ(box.findChild<QLabel*>("VerLabel")->text(), "Version:  20.0");
    EXPECT_EQ(box.findChild<QLabel*>("RelLabel")->text(), "Released:  June 2025");
}

TEST_F(MainFormTest, PasteFollowsTheClipboard)
{
    TQELMain form;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("1.5\t2.5");
    // The buttons follow the clipboard through its change notification, so the event loop has to
    // run before the new state can be seen.
    QApplication::processEvents();
    EXPECT_TRUE(form.SpeedButton("SSPasteCBSB")->isEnabled());
    EXPECT_TRUE(form.MenuItem("DataFile_Import_Clipboard")->isEnabled());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // An image replaces the text, and paste must switch off again: what counts is whether there is
    // text to import, not whether the clipboard holds something.
    clipboard->setImage(picture);
    QApplication::processEvents();
    EXPECT_FALSE(form.SpeedButton("SSPasteCBSB")->isEnabled());
    EXPECT_FALSE(form.MenuItem("DataFile_Import_Clipboard")->isEnabled());
}

TEST_F(MainFormTest, ReadQueryStopsWhereTheRequestSaysAndNotesIt)
{
    TQELMain form;
    struct Row {
        bool stop1, stop2, stop3;
        int query, reply;
        bool stopped1, stopped2, stopped3;
    };
    // Queries 1 to 3 look at the stop request with the same number; a request under another number
    // gives reply 0. Query 4 stops for a request under any number, and then marks all three as
    // stopped. Query 7 is not a known one and gets 0 even with all three requests set.
    const Row rows[] = {
        {true, false, false, 1, 1, true, false, false},
        {true, false, false, 2, 0, false, false, false},
        {true, false, false, 4, 1, true, true, true},
        {false, false, true, 3, 1, false, false, true},
        {false, false, false, 4, 0, false, false, false},
        {true, true, true, 7, 0, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.query);
        DataReadStop[1] = r.stop1;
        DataReadStop[2] = r.stop2;
        DataReadStop[3] = r.stop3;
        // The notes start as true, so a false afterwards shows that the query cleared them and did
        // not merely leave them alone.
        DataReadStopped[1] = DataReadStopped[2] = DataReadStopped[3] = true;
        EXPECT_EQ(form.SendGridMessage(WM_GRIDREADQUERY, r.query), r.reply);
        EXPECT_EQ(DataReadStopped[1], r.stopped1);
        EXPECT_EQ(DataReadStopped[2], r.stopped2);
        EXPECT_EQ(DataReadStopped[3], r.stopped3);
    }
    // The stop requests are global and the fixture does not reset them, so they are cleared here
    // to keep later reads from being stopped.
    DataReadStop[1] = DataReadStop[2] = DataReadStop[3] = false;
}

TEST_F(MainFormTest, ProgressTickWithZeroDoesNotMoveTheBar)
{
    TQELMain form;
    form.show();
    form.SetupProgressBar("Reading graph functions", 100, 4);
    form.SendGridMessage(WM_GRIDPROGRESS, 0);
    EXPECT_EQ(form.ProgressState().ProgressCallCount, 0);
    form.SendGridMessage(WM_GRIDPROGRESS, 1);
    // One counted tick shows up either as a waiting call or, if it completed a step, as a step.
    // The sum is 1 in both cases, so the check does not depend on how many ticks make a step.
    EXPECT_EQ(form.ProgressState().ProgressCallCount + form.ProgressState().ProgressStepCount, 1);
    form.FinaliseProgressBar(0, 0);
}

TEST_F(MainFormTest, PointerNamesAreFoundIgnoringCase)
{
    TQELMain form;
    // DataPointerNames and DataPointerTexts are parallel lists: the name found at an index selects
    // the settings text at the same index, so both must be filled and cleared together.
    DataPointerNames = QStringList {"DailyRun", "Weekly"};
    TAutoDataPointer p;
    SetDataPointerDefaults("/opt/qel/", p);
    p.TargetDir = "/srv/qel/in";
    p.FExt = "csv";
    DataPointerTexts = QStringList {DataPointerToStr(p), DataPointerToStr(p)};
    QString name = "dailyrun";
    EXPECT_TRUE(form.IsValidPointer(name));
    // The name is kept as it was typed, not in the stored spelling "DailyRun". The matching text
    // is also decoded into CurrentDataPointer, so a successful check changes global state.
    EXPECT_EQ(PendingPointer, "dailyrun");
    EXPECT_EQ(CurrentDataPointer.TargetDir, "/srv/qel/in");
    EXPECT_EQ(CurrentDataPointer.FExt, "csv");
    QString unknown = "ABC";
    // An unknown name is emptied through the reference, and PendingPointer is cleared too, so the
    // earlier match cannot be used by mistake.
    EXPECT_FALSE(form.IsValidPointer(unknown));
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_TRUE(PendingPointer.isEmpty());
    DataPointerNames.clear();
    DataPointerTexts.clear();
}

TEST_F(MainFormTest, AutomatedRunLocksTheFileCommandsAndFinishRestoresThem)
{
    TQELMain form;
    // The file menu, the open button and the switch to graphs are locked together, so an automated
    // run cannot have its data or mode changed under it.
    form.UpdateOnAutoStart();
    EXPECT_FALSE(form.MainMenu("QELDataFileMenu")->menuAction()->isEnabled());
    EXPECT_FALSE(form.SpeedButton("SSDataOpenSB")->isEnabled());
    EXPECT_FALSE(form.SpeedButton("SwitchToGraphSB")->isEnabled());
    form.UpdateOnAutoFinish();
    EXPECT_TRUE(form.MainMenu("QELDataFileMenu")->menuAction()->isEnabled());
    EXPECT_TRUE(form.SpeedButton("SSDataOpenSB")->isEnabled());
}

TEST(FocusCellText, ReadOutPerGridKind)
{
    TQELDataGrid data;
    data.GridType = gtData;
    data.SetColCount(4);
    data.SetRowCount(5);
    // MaxCharacter sets the length of the number shown, decimal point included: at 10, a cell
    // holding 12.5 reads 12.5000000. Cells are addressed by column and then row, and row 0 holds
    // the level's title.
    data.MaxCharacter = 10;
    data.SetCells(2, 0, "Level 2");
    data.SetCells(2, 3, "12.5");
    EXPECT_EQ(FocusCellText(data, 2, 3), "Focus Cell:  Level 2,  Repl 3  [12.5000000]");
    EXPECT_EQ(FocusCellText(data, 2, 4), "Focus Cell:  Level 2,  Repl 4  [ ]");
    // A typed 99.1 reads back as 99.1, not as the nearest double's 99.0999999999999.
    data.MaxCharacter = 16;
    data.SetCells(2, 1, "99.1");
    EXPECT_EQ(FocusCellText(data, 2, 1), "Focus Cell:  Level 2,  Repl 1  [99.1000000000000]");

    TQELDataGrid reg;
    reg.GridType = gtReg;
    reg.SetColCount(4);
    reg.SetRowCount(5);
    reg.SetCells(1, 2, "3");
    // A regression grid names the column and gives the bare row number. Column 3 has no name here,
    // so the row number is left out as well.
    EXPECT_EQ(FocusCellText(reg, 1, 2), "Focus Cell:  X,  2  [3.00000000000000]");
    EXPECT_EQ(FocusCellText(reg, 3, 2), "Focus Cell:    [ ]");

    TQELDataGrid sd;
    sd.GridType = gtSD;
    sd.SetColCount(4);
    sd.SetRowCount(4);
    sd.SetCells(1, 0, "A");
    // In an SD grid the row decides the label, with row 2 giving Mean, while the column title
    // still comes from row 0.
    EXPECT_EQ(FocusCellText(sd, 1, 2), "Focus Cell:  A,  Mean  [ ]");
}

// The window opens no larger than the screen's work area, so the status bar stays in sight.
TEST_F(MainFormTest, FirstSizeFitsTheScreen)
{
    TQELMain form;
    const QSize area = form.screen()->availableGeometry().size();
    EXPECT_LE(form.width(), std::min(1280, area.width()));
    EXPECT_LE(form.height(), std::min(800, area.height()));
}

// The data type in the status bar is drawn in the button-text colour also when the window is
// disabled at that moment (commands draw it while they keep the window disabled).
TEST_F(MainFormTest, DataTypeLabelKeepsItsColourWhileTheWindowIsDisabled)
{
    TQELMain form;
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    auto* cover = form.findChild<QLabel*>(QStringLiteral("CoverImage"));
    ASSERT_NE(cover, nullptr);
    const QColor text = form.palette().color(QPalette::Active, QPalette::ButtonText);
    const QColor face = form.palette().color(QPalette::Active, QPalette::Button);
    // If the active and disabled text colours were the same, the search below would succeed
    // whichever of them was used, so the test stops here in that case.
    ASSERT_NE(text, form.palette().color(QPalette::Disabled, QPalette::ButtonText));
    for (const bool enabled : { true, false }) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        form.setEnabled(enabled);
        form.UpdateDataTypeBitmap(QStringLiteral("TSH mU/L"));
        const QImage image = cover->pixmap().toImage();
        ASSERT_FALSE(image.isNull());
        // Smoothed letters contain many mixed shades, so one pixel of exactly the text colour is
        // enough. Both loops end as soon as it is found.
        bool textColour = false;
        for (int y = 0; y < image.height() && !textColour; ++y)
            for (int x = 0; x < image.width() && !textColour; ++x)
                textColour = QColor(image.pixel(x, y)) == text;
        EXPECT_TRUE(textColour);
        // The top right corner lies outside the text and must show the button face, which means
        // the background also ignores the disabled state.
        EXPECT_EQ(QColor(image.pixel(image.width() - 1, 0)), face);
    }
    form.setEnabled(true);
}

// At 1024x768 every speed button of the shown panel lies wholly inside the window and its panel,
// none over another, in both modes and after switching back and forth.
TEST_F(MainFormTest, SpeedButtonsFitTheWindowAt1024x768InBothModes)
{
    TQELMain form;
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    const QRect window = form.rect();
    // Each mode is visited twice, so a layout that is right at first but drifts when its panel is
    // shown again is caught too.
    for (const QChar mode : { QLatin1Char('D'), QLatin1Char('G'), QLatin1Char('D'), QLatin1Char('G') }) {
        SCOPED_TRACE(QString(mode).toStdString());
        if (mode == QLatin1Char('G'))
            form.SwitchToGraphSBClick();
        else
            form.SwitchToDataSBClick();
        QApplication::processEvents();
        EXPECT_LE(form.width(), 1024);
        EXPECT_LE(form.height(), 768);
        QWidget* panel = mode == QLatin1Char('D') ? form.DataToolPanel() : form.GraphToolPanel();
        // Panel and buttons are both mapped to the form's coordinates, so their rectangles can be
        // compared directly although they have different parents.
        const QRect panelRect(panel->mapTo(&form, QPoint(0, 0)), panel->size());
        QList<QRect> placed;
        for (QToolButton* b : form.SpeedButtons()) {
            if (!b->isVisibleTo(&form))
                continue;
            const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
            EXPECT_TRUE(window.contains(r)) << b->objectName().toStdString();
            EXPECT_TRUE(panelRect.contains(r)) << b->objectName().toStdString();
            // Each button is compared with those already placed, which covers every pair once.
            for (const QRect& other : placed)
                EXPECT_FALSE(r.intersects(other)) << b->objectName().toStdString();
            placed.append(r);
        }
        // Hidden buttons are skipped above, so without a lower limit a panel showing no buttons
        // would pass every check.
        EXPECT_GE(placed.size(), mode == QLatin1Char('D') ? 40 : 11);
    }
    // A narrow window wraps the groups onto more rows instead of keeping the window wide.
    EXPECT_LT(form.minimumSizeHint().width(), 700);
}

// Opening the Edit menu shows its items and no message.
TEST_F(MainFormTest, EditMenuOpensWithoutAMessage)
{
    qel::RecordingMessageService messages;
    // The recorder is installed before the form is built, so messages from the constructor count
    // as well. Being declared after the recorder, the scope is destroyed before it.
    qel::ScopedMessageService scope { messages };
    TQELMain form;
    form.show();
    QMenu* edit = form.MainMenu("QELDataEditMenu");
    ASSERT_NE(edit, nullptr);
    // Emitting the signal runs the handlers connected to the menu's opening without a popup, which
    // would wait for input.
    emit edit->aboutToShow();
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(MainFormTest, Screenshot)
{
    // This test writes pictures for a person to look at and checks nothing itself. It runs only
    // when the variable names a folder, and is otherwise reported as skipped.
    const QByteArray folder = qgetenv("QEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELMain form;
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("MainData1024.png"));
    form.SwitchToGraphSBClick();
    QApplication::processEvents();
    form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("MainGraph1024.png"));
    form.SwitchToDataSBClick();
    form.resize(700, 500);
    QApplication::processEvents();
    form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("MainData700.png"));
}

// The set-up of the first mode ends with the main window's resize handler, which shows the window.
TEST_F(MainFormTest, TheSetUpOfTheModeShowsTheMainWindow)
{
    StartMode = QLatin1Char('D');
    TQELMain form;
    ASSERT_FALSE(form.isVisible());
    // The form must still be hidden before this call, as asserted above; otherwise its being
    // visible afterwards would prove nothing about the set-up.
    form.InitialSetup(QString());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
}
