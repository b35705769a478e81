/*
 * Exercises the options dialog against the program-wide option variables and the settings file it
 * saves to. Some tests build a TQELOptions themselves and call LoadOptions(), StoreOptions() or
 * FormCloseQuery(); the others run the main window's command, with WhenOptionsShown() given
 * beforehand the action that works the controls and closes the dialog. Values pass from the
 * variables to the controls, back on OK, and on to GlobalOptionsText and the settings file when
 * saving is ticked. SetUp() puts the main options at their defaults before each test.
 */
#include "MainWindowTest.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "settings/SettingsFiles.h"
#include "shell/DataStylePickers.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELOptionsForm.h"
#include "shell/ShellState.h"
#include "common/TestSupport.h"
#include "WhenModal.h"
#include "WindowFailureGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString InvalidFolders = QStringLiteral(
    "One or more directories for Opening/Closing or Importing/Exporting data or graphs have either not been "
    "specified or are invalid.  Program default directories will be substituted.");
const QString WriteError = QStringLiteral("Error writing user preferences to disk.  Disk full?");

// Call it before the command: the modal dialog keeps the command from returning, so the action
// must already be waiting. The action has to close the dialog, and may refer to the test's locals
// because it runs while the command does.
void WhenOptionsShown(std::function<void(TQELOptions*)> action)
{
    qeltest::WhenModal<TQELOptions>(std::move(action));
}

// A file that cannot be opened gives the same empty result as an empty one, so a comparison means
// something only when the file is known to exist.
QByteArray FileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OptionsDialogTest : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        NoModalDialog = true;
        qel::SetMainGlobalOptionsDefaults();
        // Made after the defaults are set, so the stored texts and the variables agree; tests
        // later use GlobalOptionsText to tell whether a save took place.
        GlobalOptionsText = qel::MakeMainGeneralOptionsStr();
        EstOptionsText = MakeEstOptionsStr(EstOptions, SimpleVFChoice);
        OpenMainWindow();
    }

    QString Settings() const { return folder.file(qel::UserSettingsFileName); }
};

} // namespace

// Folders that do not exist are shown as the Data or Graphs sub-folder of the program's default
// place, or as that place itself where the sub-folder is missing.
TEST_F(OptionsDialogTest, MissingStoredFolderShowsTheProgramDefault)
{
    struct Row {
        const char* name;
        bool dataSubFolder;
        bool graphsSubFolder;
    };
    // The last row has one sub-folder only, which shows that the two defaults are found
    // independently.
    const Row rows[] = { { "sub-folders exist", true, true }, { "no sub-folders", false, false },
        { "only Data", true, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The documents stand-in (HOME without "Documents") holds the sub-folders.
        qeltest::ScratchFolder program;
        qeltest::FreshHome home { program.path() };
        qel::SetProgramFolder(program.path());
        if (row.dataSubFolder)
            QDir(program.path()).mkdir("Data");
        if (row.graphsSubFolder)
            QDir(program.path()).mkdir("Graphs");
        DataFolder = program.file("gone/away");
        ImpExpFolder = program.path();
        GraphFolder = program.file("also gone");
        GraphExpFolder = program.file("also gone");

        TQELOptions d;
        d.LoadOptions();
        EXPECT_EQ(d.DataOSPathEdit->text(), row.dataSubFolder ? ProgramPath + "/Data" : ProgramPath);
        EXPECT_EQ(d.ImpExpPathEdit->text(), program.path()) << "an existing folder is shown as it is";
        EXPECT_EQ(d.GraphOSPathEdit->text(), row.graphsSubFolder ? ProgramPath + "/Graphs" : ProgramPath);
        EXPECT_FALSE(d.DataBrowseButton->isEnabled());
        EXPECT_FALSE(d.GraphBrowseButton->isEnabled());
        EXPECT_TRUE(d.SaveCheckBox->isChecked());
        EXPECT_EQ(d.OptionsPageControl->currentWidget(), d.GlobalSheet);
    }
    // The last row's folder has gone out of scope, so the program folder goes back to the
    // fixture's own.
    qel::SetProgramFolder(folder.path());
}

// Works on a dialog that is never shown: LoadOptions() fills the controls from the variables and
// StoreOptions() writes them back, with no command between.
TEST_F(OptionsDialogTest, ControlsShowAndStoreEveryVariable)
{
    StartMode = QLatin1Char('X');
    DateStyle = QStringLiteral("USA");
    ClockHours = 24;
    BeepOnError = true;
    BeepOnWarning = false;
    BeepOnInformation = true;
    DataStartFile = QStringLiteral("S");
    // The counts lie on either side of the range 1 to 10: 14 shows as 10 and 0 as 1, and
    // StoreOptions() then writes the limits into the variables.
    DataReopenCount = 14;
    GraphReopenCount = 0;
    DataStyle = 9;
    GraphStartFile = QLatin1Char('L');
    DefCVCI = true;
    DefVarData = false;
    // Gives 14 - i: 13 for the first, 7 for the seventh, 2 for the twelfth. All differ, so entries
    // stored in reverse order would show at the ends.
    for (int i = 1; i <= 12; ++i)
        GraphDataStyles[i] = 13 - i + 1;

    TQELOptions d;
    d.LoadOptions();
    EXPECT_TRUE(d.StartGraphs->isChecked()) << "any mode other than 'D' shows the graphs module";
    EXPECT_TRUE(d.USADate->isChecked());
    EXPECT_TRUE(d.Hour24->isChecked());
    EXPECT_TRUE(d.EBeep->isChecked());
    EXPECT_FALSE(d.WBeep->isChecked());
    EXPECT_TRUE(d.DataStartNewSD->isChecked());
    EXPECT_EQ(d.FReopenSpinEdit->text(), "10") << "a stored count above 10 shows as 10";
    EXPECT_EQ(d.GReopenSpinEdit->text(), "1");
    // The list counts from 0 and the variable from 1: style 9 is index 8, and index 13 set below
    // is stored as style 14.
    EXPECT_EQ(d.DataStyleComboBox->currentIndex(), 8);
    EXPECT_EQ(d.GDataStyleComboBox->count(), 12);
    EXPECT_EQ(d.GDataStyleComboBox->itemText(0), "13");
    EXPECT_EQ(d.GDataStyleComboBox->currentIndex(), 0);
    EXPECT_TRUE(d.GraphStartLast->isChecked());

    // Each control set here is moved away from the value loaded above, so a variable that
    // StoreOptions() failed to write would keep its old value and fail.
    d.DataStartNone->setChecked(true);
    d.NZDate->setChecked(true);
    d.Hour12->setChecked(true);
    d.StartData->setChecked(true);
    d.DataStyleComboBox->setCurrentIndex(13);
    d.GraphStartNone->setChecked(true);
    d.CVCICB->setChecked(false);
    d.VarDataCB->setChecked(true);
    d.StoreOptions();
    EXPECT_EQ(StartMode, QLatin1Char('D'));
    EXPECT_EQ(DateStyle, "NZ");
    EXPECT_EQ(ClockHours, 12);
    EXPECT_EQ(DataStartFile, "N");
    EXPECT_EQ(DataReopenCount, 10) << "stored as 10";
    EXPECT_EQ(GraphReopenCount, 1);
    EXPECT_EQ(DataStyle, 14);
    EXPECT_EQ(GraphStartFile, QLatin1Char('N'));
    EXPECT_FALSE(DefCVCI);
    EXPECT_TRUE(DefVarData);
    EXPECT_EQ(GraphDataStyles[1], 13);
    EXPECT_EQ(GraphDataStyles[12], 2);
}

TEST_F(OptionsDialogTest, SaveWritesOptionsThatReadBackToTheSameVariables)
{
    // The folder has to exist, or OK would ask about invalid folders and the check for no messages
    // would fail.
    QDir(folder.path()).mkdir("mine");
    WhenOptionsShown([&](TQELOptions* d) {
        d->OptionsPageControl->setCurrentWidget(d->DataSheet);
        d->DataStartNewReg->setChecked(true);
        d->DataOSPathEdit->setText(folder.file("mine"));
        d->WBeep->setChecked(true);
        d->GraphHints->setChecked(false);
        d->DataStyleComboBox->setCurrentIndex(6);
        // The save box is left as LoadOptions() ticks it, so OK also writes the settings file.
        d->OKButton->click();
    });
    main->DataOptions_GeneralClick();

    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(DataStartFile, "R");
    EXPECT_EQ(DataFolder, folder.file("mine"));
    EXPECT_EQ(GlobalOptionsText, qel::MakeMainGeneralOptionsStr());

    const QChar startMode = StartMode;
    const QString dataStart = DataStartFile, dataFolder = DataFolder;
    const bool warn = BeepOnWarning, hints = ShowGraphHints;
    const int style = DataStyle;
    const qel::GraphDataStyleArray styles = GraphDataStyles;
    // The variables are copied and then reset, so that the saved changes can come back only from
    // the file.
    qel::SetMainGlobalOptionsDefaults();
    int status = 0;
    ASSERT_TRUE(qel::ReadMainGlobalOptions(status)) << status;
    EXPECT_EQ(StartMode, startMode);
    EXPECT_EQ(DataStartFile, dataStart);
    EXPECT_EQ(DataFolder, dataFolder);
    EXPECT_EQ(BeepOnWarning, warn);
    EXPECT_EQ(ShowGraphHints, hints);
    EXPECT_EQ(DataStyle, style);
    EXPECT_EQ(GraphDataStyles, styles);
    EXPECT_EQ(qel::MakeMainGeneralOptionsStr(), GlobalOptionsText);
}

TEST_F(OptionsDialogTest, WithoutSaveTheProgramChangesAndTheSettingsFileDoesNot)
{
    // Puts a file in place, general and estimation texts joined by character 127, so that the
    // comparison of bytes has something to compare.
    ASSERT_TRUE(WriteGlobalOptions(ProgramFolder, GlobalOptionsText + QChar(127) + EstOptionsText));
    const QByteArray before = FileBytes(Settings());
    const QString generalBefore = GlobalOptionsText;
    WhenOptionsShown([&](TQELOptions* d) {
        d->EBeep->setChecked(!BeepOnError);
        d->DataHints->setChecked(false);
        d->SaveCheckBox->setChecked(false);
        d->OKButton->click();
    });
    const bool beep = BeepOnError;
    main->DataOptions_GeneralClick();
    EXPECT_NE(BeepOnError, beep) << "the running program takes the new option";
    EXPECT_FALSE(ShowDataHints);
    EXPECT_EQ(FileBytes(Settings()), before);
    EXPECT_EQ(GlobalOptionsText, generalBefore);
}

TEST_F(OptionsDialogTest, CancelLeavesEveryVariable)
{
    const QString general = qel::MakeMainGeneralOptionsStr();
    WhenOptionsShown([&](TQELOptions* d) {
        d->StartGraphs->setChecked(true);
        d->DataStyleComboBox->setCurrentIndex(13);
        d->CancelButton->click();
    });
    main->DataOptions_GeneralClick();
    EXPECT_EQ(qel::MakeMainGeneralOptionsStr(), general);
    // No file was written at any point, neither by the cancelled dialog nor by opening the main
    // window.
    EXPECT_FALSE(QFile::exists(Settings()));
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(OptionsDialogTest, UnwritableSettingsFileGivesTheErrorAndKeepsTheNewOptions)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(qel::UserSettingsFileName));
    BeepOnError = true;
    WhenOptionsShown([&](TQELOptions* d) {
        d->Hour12->setChecked(true);
        d->OKButton->click();
    });
    main->DataOptions_GeneralClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, WriteError);
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(ClockHours, 12);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(OptionsDialogTest, InvalidFoldersAskAndTakeTheProgramDefaults)
{
    // With Graphs present and Data absent, the replaced graph folders become ProgramPath/Graphs
    // and the data folder ProgramPath itself.
    QDir(folder.path()).mkdir("Graphs");
    // A folder name with the stored-list separator is legal here but cannot be stored.
    const QString unstorable = folder.file(QStringLiteral("odd") + QChar(127) + "name");
    ASSERT_TRUE(QDir().mkdir(unstorable));
    struct Row {
        const char* name;
        std::function<void(TQELOptions*)> change;
        std::function<bool()> stored;
    };
    const Row rows[] = {
        { "cleared Export edit", [](TQELOptions* d) { d->ExpPathEdit->clear(); },
            [] { return GraphExpFolder == ProgramPath + "/Graphs"; } },
        { "data folder that does not exist",
            [&](TQELOptions* d) { d->DataOSPathEdit->setText(folder.file("none")); },
            [] { return DataFolder == ProgramPath; } },
        { "folder name with a control character",
            [&](TQELOptions* d) { d->GraphOSPathEdit->setText(unstorable); },
            [] { return GraphFolder == ProgramPath + "/Graphs"; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.requests.clear();
        BeepOnWarning = true;
        messages.beeps = 0;
        messages.answer = QMessageBox::Ok;
        WhenOptionsShown([&](TQELOptions* d) {
            row.change(d);
            d->OKButton->click();
        });
        main->DataOptions_GeneralClick();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, InvalidFolders);
        EXPECT_EQ(messages.requests[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(messages.beeps, 1);
        EXPECT_TRUE(row.stored());
        // Stored as it is, the name would put character 127 followed by "name" into the text,
        // where that character separates entries, and so split the folder in two.
        EXPECT_FALSE(GlobalOptionsText.contains(QChar(127) + QStringLiteral("name")));
    }
}

TEST_F(OptionsDialogTest, CancelOnTheConfirmationShowsTheFirstInvalidEdit)
{
    struct Row {
        const char* name;
        // Pointers to members, so that each row can name the controls of the dialog built for it.
        // Both edits are made invalid, and first is the one expected to get the focus.
        QLineEdit* TQELOptions::*first;
        QLineEdit* TQELOptions::*second;
        QWidget* TQELOptions::*page;
    };
    const Row rows[] = {
        { "import before graph", &TQELOptions::ImpExpPathEdit, &TQELOptions::ExpPathEdit,
            &TQELOptions::DataSheet },
        { "graph open/save before export", &TQELOptions::GraphOSPathEdit, &TQELOptions::ExpPathEdit,
            &TQELOptions::GraphSheet },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TQELOptions d;
        d.LoadOptions();
        d.show();
        (d.*row.first)->setText(folder.file("missing one"));
        (d.*row.second)->clear();
        messages.requests.clear();
        messages.answer = QMessageBox::Cancel;
        EXPECT_FALSE(d.FormCloseQuery());
        EXPECT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(d.OptionsPageControl->currentWidget(), d.*row.page);
        // focusWidget() gives the dialog's own focus child even when its window is not active, so
        // this does not depend on the window system.
        EXPECT_EQ(d.focusWidget(), d.*row.first);
        EXPECT_EQ((d.*row.first)->cursorPosition(), (d.*row.first)->text().size());

        d.OKButton->click();
        EXPECT_TRUE(d.isVisible()) << "Cancel keeps the dialog open";
    }
}

TEST_F(OptionsDialogTest, EnterInAReopenSpinEditClosesWithOK)
{
    bool closedOk = false;
    WhenOptionsShown([&](TQELOptions* d) {
        d->OptionsPageControl->setCurrentWidget(d->GraphSheet);
        // Set directly because typed digits are refused; a value above 10 lets the limit be seen
        // at work.
        d->GReopenSpinEdit->setText("12");
        QTest::keyClick(d->GReopenSpinEdit, Qt::Key_Return);
        closedOk = d->result() == QDialog::Accepted;
    });
    main->DataOptions_GeneralClick();
    EXPECT_TRUE(closedOk);
    EXPECT_EQ(GraphReopenCount, 10) << "the exit rule runs before OK";
}

TEST_F(OptionsDialogTest, EscInAReopenSpinEditCancels)
{
    const int before = DataReopenCount;
    WhenOptionsShown([&](TQELOptions* d) {
        d->OptionsPageControl->setCurrentWidget(d->DataSheet);
        d->FReopenSpinEdit->StepDown();
        QTest::keyClick(d->FReopenSpinEdit, Qt::Key_Escape);
    });
    main->DataOptions_GeneralClick();
    EXPECT_EQ(DataReopenCount, before);
}

TEST_F(OptionsDialogTest, BrowseServesTheEditThatHadTheFocus)
{
    QStringList captions;
    // Replaces the folder dialog: records each caption and gives the same folder back. The
    // previous chooser is kept, because this one refers to the test's locals and has to be
    // replaced before they go.
    auto previous = TQELOptions::SetFolderChooser([&](QWidget*, const QString& caption) {
        captions << caption;
        return folder.file("picked");
    });
    TQELOptions d;
    d.LoadOptions();
    d.show();
    d.activateWindow();
    // Focus events reach the edits only in an active window, and the tags below depend on them.
    QApplication::setActiveWindow(&d);
    d.OptionsPageControl->setCurrentWidget(d.DataSheet);

    d.ImpExpPathEdit->setFocus();
    QApplication::processEvents();
    // The tag holds which edit Browse fills: 2 for importing and exporting, 1 for opening and
    // saving, 0 for none, which also disables the button.
    EXPECT_EQ(d.DataBrowseTag, 2);
    EXPECT_TRUE(d.DataBrowseButton->isEnabled());
    // A click on Browse moves the focus off the edit; if that cleared the tag, the chosen folder
    // would have nowhere to go.
    d.DataBrowseButton->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.DataBrowseTag, 2) << "moving onto Browse keeps the tag";
    d.DataBrowseButtonClick();
    EXPECT_EQ(d.ImpExpPathEdit->text(), folder.file("picked"));
    EXPECT_EQ(d.focusWidget(), d.ImpExpPathEdit);

    d.DataOSPathEdit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.DataBrowseTag, 1);
    d.DataBrowseButtonClick();
    EXPECT_EQ(d.DataOSPathEdit->text(), folder.file("picked"));

    d.DataPathMaintain->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.DataBrowseTag, 0);
    EXPECT_FALSE(d.DataBrowseButton->isEnabled());
    d.DFilterReopenCB->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(d.DataBrowseButton->isEnabled());

    d.OptionsPageControl->setCurrentWidget(d.GraphSheet);
    d.ExpPathEdit->setFocus();
    QApplication::processEvents();
    d.GraphBrowseButtonClick();
    EXPECT_EQ(captions,
        QStringList({ "Select default directory for Importing/Exporting data",
            "Select default directory for Opening/Closing files",
            "Select default directory for Exporting graphs" }));
    TQELOptions::SetFolderChooser(previous);
}

TEST_F(OptionsDialogTest, TheCommandHoldsItsModeButtonAndRefusesHandOversWhileOpen)
{
    struct Row {
        const char* name;
        QChar mode;
        const char* button;
    };
    const Row rows[] = { { "data mode", QLatin1Char('D'), "SSGenOptionsSB" },
        { "graph mode", QLatin1Char('G'), "GraphGenOptionsSB" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The one command serves both modes; ProgramMode decides which of the two buttons is held
        // down.
        ProgramMode = row.mode;
        // Started at the opposite of what is expected, so the test fails if the action never runs.
        bool modalFlag = true, down = false, mainEnabled = false;
        WhenOptionsShown([&](TQELOptions* d) {
            modalFlag = NoModalDialog;
            down = main->SpeedButton(row.button)->isChecked();
            mainEnabled = main->isEnabled();
            d->GraphToolBar->setChecked(!ShowGraphToolBar);
            d->OKButton->click();
        });
        const bool toolBar = ShowGraphToolBar;
        main->DataOptions_GeneralClick();
        EXPECT_FALSE(modalFlag);
        EXPECT_TRUE(down);
        EXPECT_TRUE(mainEnabled) << "enabled just before the dialog is shown";
        EXPECT_NE(ShowGraphToolBar, toolBar);
        EXPECT_TRUE(NoModalDialog);
        EXPECT_FALSE(main->SpeedButton(row.button)->isChecked());
        EXPECT_TRUE(main->isEnabled());
    }
}

TEST_F(OptionsDialogTest, ReopenCountsChangeWithTheirArrowsOnly)
{
    int beeps = 0;
    auto previous = qel::SetEntryBeepHook([&] { ++beeps; });
    TQELOptions d;
    // A middle value, so that the step up has room below the limit of 10.
    DataReopenCount = 5;
    d.LoadOptions();
    d.show();
    d.OptionsPageControl->setCurrentWidget(d.DataSheet);
    d.FReopenSpinEdit->setFocus();
    for (const char* key : { "+", "-", "." }) {
        SCOPED_TRACE(key);
        QTest::keyClicks(d.FReopenSpinEdit, QString::fromLatin1(key));
        EXPECT_EQ(d.FReopenSpinEdit->text(), "5");
    }
    // Counted before the digit is typed, so whether a refused digit beeps is left open.
    EXPECT_EQ(beeps, 3) << "each refused character beeps";
    QTest::keyClicks(d.FReopenSpinEdit, "7");
    EXPECT_EQ(d.FReopenSpinEdit->text(), "5") << "the count is not typed";
    d.FReopenSpinEdit->StepUp();
    EXPECT_EQ(d.FReopenSpinEdit->text(), "6");
    // The hook refers to the local counter and must not outlive it.
    qel::SetEntryBeepHook(previous);
}

// Reopen counts stored out of range show at the nearest limit and are kept there by OK.
TEST_F(OptionsDialogTest, StoredReopenCountsOutOfRangeShowAndStoreTheLimit)
{
    DataReopenCount = 14;
    GraphReopenCount = 0;
    QString dataShown;
    QString graphShown;
    WhenOptionsShown([&](TQELOptions* d) {
        dataShown = d->FReopenSpinEdit->text();
        graphShown = d->GReopenSpinEdit->text();
        // Without a save the limits still reach the variables, as they are taken over on OK in any
        // case.
        d->SaveCheckBox->setChecked(false);
        qeltest::Click(d->OKButton);
    });
    qeltest::Click(main->SpeedButton(QStringLiteral("SSGenOptionsSB")));
    EXPECT_EQ(dataShown, QStringLiteral("10"));
    EXPECT_EQ(graphShown, QStringLiteral("1"));
    EXPECT_EQ(DataReopenCount, 10);
    EXPECT_EQ(GraphReopenCount, 1);
}
