/*
 * Tests the browser window that lists data files and lets the user sort, limit and choose among
 * them. The fixture writes five small files, reads each header back and appends one record per
 * file to the global DataFileDetails, from which a browser takes its list when it is constructed;
 * a test that wants another list therefore changes the records first. The list has a blank row
 * above and below the files, so the file on row n of the unsorted list is also file number n.
 * Tests drive the window through its handlers, or through real key, mouse and wheel events where
 * focus and event routing matter.
 */
#include "graphdialogs/gui/QELDataBrowseForm.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "graph/VFFileChecks.h"
#include "graphdialogs/BrowserHandOver.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "settings/SettingsFiles.h"

#include "common/EstimatedDataFile.h"
#include "common/ProgressCalls.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "common/WheelTurn.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <vector>

namespace {

// One data file to be written. The number of valid observations is not kept here, since SetUp
// derives it as three times sets, for example 90 for the 30 sets of file A.
struct Example {
    const char* name;
    TGridTypes type;
    const char* dataType;
    int sets;
    // Day numbers whose orders differ from each other and from the alphabet: creation ranks the
    // files B D A C E, modification ranks them C A D B E. A new example has to keep the values
    // distinct, or the expected orders in the sorting tests become ambiguous.
    double created, modified;
};

// Distinct keys for every sort; listed alphabetically as the header scan lists them.
const Example Examples[] = {
    { "A_ferritin.KXS", gtSD, "Ferritin", 30, 45003, 45102 },
    { "B_tsh.KXD", gtData, "TSH", 12, 45001, 45104 },
    { "C_cea.KXR", gtReg, "CEA", 40, 45004, 45101 },
    { "D_tsh2.KXD", gtData, "TSH", 25, 45002, 45103 },
    { "E_long.KXD", gtData,
        "A data type far too long to be shown whole in the data type label of the browser window", 7, 45005,
        45105 },
};

// Gives each test the five example files in a scratch folder, their records in DataFileDetails and
// a message service that records requests in place of showing them.
class DataBrowse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the files are written and read back, so that the locale of the machine has no
        // say in how numbers look.
        qel::SetDecimalSeparator(QLatin1Char('.'));
        for (const Example& e : Examples) {
            const QString path = folder.file(e.name);
            {
                // The writing has its own block, so the file is complete before its header is read
                // below.
                qeltest::EstimatedFileSpec spec;
                spec.type = e.type;
                spec.dataType = e.dataType;
                spec.validSets = e.sets;
                spec.validObs = 3 * e.sets;
                spec.created = e.created;
                spec.modified = e.modified;
                // The regression file C is the one example without an estimated variance function.
                spec.estimated = e.type != gtReg;
                spec.notes = QStringList { QStringLiteral("Notes of ") + e.name };
                qeltest::WriteEstimatedFile(path, spec);
            }
            // A new grid for each file, so that nothing read from the previous header can leak
            // into the next record.
            TQELDataGrid g;
            // A fatal failure in SetUp makes the test framework skip the test body, so no test
            // runs on a partly filled list.
            ASSERT_TRUE(qel::ReadDataFileHeader(path, g)) << e.name;
            DataFileDetails << qel::DataFileHeaderRecord(path, g);
        }
    }
    // File numbers (1 = A .. 5 = E) of the list, top to bottom.
    static std::vector<int> Order(const TQELDataBrowse& b) { return b.ListedFiles(); }

    qeltest::ScratchFolder folder;
    qel::RecordingMessageService messages;
    // Built from messages and therefore declared after it: members are destroyed in reverse order,
    // so the scope ends while the recorder still exists.
    qel::ScopedMessageService scoped { messages };
};

} // namespace

TEST_F(DataBrowse, ListsEveryFileWithBlankMarginsAndDetails)
{
    TQELDataBrowse b(nullptr, 1);
    EXPECT_EQ(b.FoundPanel()->text(), " 5");
    // Five files plus the two blank margin rows, 0 and 6.
    EXPECT_EQ(b.FileListBox()->count(), 7);
    EXPECT_TRUE(b.FileListBox()->RowText(0).trimmed().isEmpty());
    EXPECT_TRUE(b.FileListBox()->RowText(6).trimmed().isEmpty());
    EXPECT_EQ(Order(b), (std::vector<int> { 1, 2, 3, 4, 5 }));
    // Row 0 is blank, so the initial selection is row 1, the first file; the details checked below
    // are those of file A.
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 1);
    EXPECT_EQ(b.ChosenPath(), folder.file("A_ferritin.KXS"));
    EXPECT_EQ(b.FileTypeValue()->text(), "SD");
    EXPECT_EQ(b.SetsValue()->text(), "30");
    EXPECT_TRUE(b.RegRadioButton()->isEnabled());
    // Apply stays off until a criterion differs from the one the list was made with.
    EXPECT_FALSE(b.ApplyButton()->isEnabled());
    EXPECT_EQ(b.windowTitle(), " Variance Function data browser");
    EXPECT_EQ(b.OpenButton()->text(), "&Open File");
    EXPECT_EQ(b.DFRadioButton()->text(), "No. Se&ts or X, Y pairs");
}

TEST_F(DataBrowse, SortsByEachCriterionAndOrder)
{
    // The criterion is a pointer to an accessor, so the table can name a radio button before the
    // browser that owns it exists.
    struct Row {
        const char* name;
        QRadioButton* (TQELDataBrowse::*criterion)() const;
        bool descending;
        std::vector<int> order;
    } rows[] = {
        { "alphabetical descending", &TQELDataBrowse::AlphaRadioButton, true, { 5, 4, 3, 2, 1 } },
        { "creation date", &TQELDataBrowse::CDRadioButton, false, { 2, 4, 1, 3, 5 } },
        { "last modified descending", &TQELDataBrowse::LMDRadioButton, true, { 5, 2, 4, 1, 3 } },
        { "number of sets", &TQELDataBrowse::DFRadioButton, false, { 5, 2, 4, 1, 3 } },
    };
    // Each row gets a new browser, which starts alphabetical and ascending, so the expected order
    // does not depend on the row before. Creation days 45001 (B), 45002 (D), 45003 (A), 45004 (C),
    // 45005 (E), for instance, give 2 4 1 3 5.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELDataBrowse b(nullptr, 1);
        (b.*r.criterion)()->setChecked(true);
        (r.descending ? b.DesRadioButton() : b.AscRadioButton())->setChecked(true);
        // setChecked() does not emit clicked(), so the handler that compares the criteria and
        // switches Apply is called by hand.
        b.AllRadioButtonClick();
        EXPECT_TRUE(b.ApplyButton()->isEnabled());
        b.ApplyButtonClick();
        EXPECT_EQ(Order(b), r.order);
        EXPECT_FALSE(b.ApplyButton()->isEnabled());
        // The selection goes back to the first file row after a sort; it does not follow the file
        // that was selected before.
        EXPECT_EQ(b.FileListBox()->ItemIndex(), 1);
    }
}

TEST_F(DataBrowse, ChangingOnlyTheOrderReversesWithoutSorting)
{
    TQELDataBrowse b(nullptr, 1);
    b.CDRadioButton()->setChecked(true);
    b.ApplyButtonClick();
    EXPECT_EQ(b.LastListAction(), "Sorting files");
    // The creation sort left 2 4 1 3 5. With the criterion unchanged the browser may turn that
    // list round, giving 5 3 1 4 2, and LastListAction() tells which of the two paths was taken.
    b.DesRadioButton()->setChecked(true);
    b.ApplyButtonClick();
    EXPECT_EQ(b.LastListAction(), "Reversing files");
    EXPECT_EQ(Order(b), (std::vector<int> { 5, 3, 1, 4, 2 }));
    b.AllRadioButtonClick(); // nothing changed since
    EXPECT_FALSE(b.ApplyButton()->isEnabled());
}

// Making the list moves the main window's progress bar on by one step: at creation, and after the
// step of the sort the user applies.
TEST_F(DataBrowse, MakingTheListAdvancesTheProgressBarOneStep)
{
    // Must exist before the browser, because the first step is reported while the browser is being
    // constructed.
    qeltest::ProgressCalls host;
    TQELDataBrowse b(nullptr, 1);
    EXPECT_EQ(host.calls, QStringList { "update" });
    host.calls.clear();
    b.show();
    // A radio button reacts to clicks on its indicator and text, not on its whole width, so the
    // click goes near the left edge.
    QTest::mouseClick(b.CDRadioButton(), Qt::LeftButton, {}, QPoint(4, b.CDRadioButton()->height() / 2));
    ASSERT_TRUE(b.ApplyButton()->isEnabled());
    QTest::mouseClick(b.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList({ "setup Sorting files 100 4", "update", "update", "finalise 24 10" }));
    EXPECT_EQ(Order(b), (std::vector<int> { 2, 4, 1, 3, 5 }));
}

TEST_F(DataBrowse, LimitsByKindAndFullDataType)
{
    // A null type means that the data type check box stays off and the kind alone limits the list.
    struct Row {
        const char* name;
        QRadioButton* (TQELDataBrowse::*kind)() const;
        const char* type;
        std::vector<int> shown;
    } rows[] = {
        { "data files", &TQELDataBrowse::DataRadioButton, nullptr, { 2, 4, 5 } },
        { "SD files", &TQELDataBrowse::SDRadioButton, nullptr, { 1 } },
        { "regression", &TQELDataBrowse::RegRadioButton, nullptr, { 3 } },
        { "type TSH", &TQELDataBrowse::AllRadioButton, "TSH", { 2, 4 } },
        { "data files of the long type", &TQELDataBrowse::DataRadioButton, Examples[4].dataType, { 5 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELDataBrowse b(nullptr, 1);
        (b.*r.kind)()->setChecked(true);
        if (r.type) {
            b.DTCheckBox()->setChecked(true);
            // Looks the type up by its full text, including the long one, which shows that the
            // list box holds uncut names.
            b.DTComboBox()->setCurrentIndex(b.DTComboBox()->findText(r.type));
        }
        b.ApplyButtonClick();
        EXPECT_EQ(Order(b), r.shown);
        EXPECT_EQ(b.FoundPanel()->text(), " " + QString::number(r.shown.size()));
        // Sorting one file is pointless, so the sort and order buttons are off for a single hit:
        // on for the data files 2 4 5, off for the one SD file.
        const bool several = r.shown.size() > 1;
        EXPECT_EQ(b.CDRadioButton()->isEnabled(), several);
        EXPECT_EQ(b.DesRadioButton()->isEnabled(), several);
    }
    // With the long type as the sole limit, file E is left and selected, so its details label can
    // be checked for the cut.
    TQELDataBrowse b(nullptr, 1);
    b.DTCheckBox()->setChecked(true);
    b.DTComboBox()->setCurrentIndex(b.DTComboBox()->findText(Examples[4].dataType));
    b.ApplyButtonClick();
    EXPECT_TRUE(b.DTValue()->text().endsWith("...")); // shown cut, yet the limit matched
}

TEST_F(DataBrowse, EmptyListDisablesTheControls)
{
    // Drops the records made by SetUp; this has to come before the constructor, which builds the
    // list.
    DataFileDetails.clear();
    TQELDataBrowse b(nullptr, 1);
    EXPECT_EQ(b.FoundPanel()->text(), " 0");
    for (QWidget* w : std::initializer_list<QWidget*> { b.ApplyButton(), b.NotesButton(), b.OpenButton(),
             b.AllRadioButton(), b.DataRadioButton(), b.SDRadioButton(), b.RegRadioButton(), b.DTCheckBox(),
             b.DTComboBox(), b.FileListBox() })
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Closes as if accepted although Open is disabled: with no file to return, the result must
    // still be -1.
    b.done(QDialog::Accepted);
    EXPECT_EQ(b.ResultTag(), -1);
}

TEST_F(DataBrowse, ComparisonTagsShowOnlyTheOpenType)
{
    // The third argument is the type of what is already open. It becomes the sole entry of the
    // type list, and the check box is on and locked, so the user cannot lift the limit.
    TQELDataBrowse b(nullptr, 4, "TSH");
    EXPECT_EQ(b.windowTitle(), " Variance Function browser");
    EXPECT_EQ(b.OpenButton()->text(), "Select F&ile");
    EXPECT_TRUE(b.DTCheckBox()->isChecked());
    EXPECT_FALSE(b.DTCheckBox()->isEnabled());
    EXPECT_EQ(b.DTComboBox()->count(), 1);
    EXPECT_EQ(b.DTComboBox()->currentText(), "TSH");
    EXPECT_FALSE(b.RegRadioButton()->isEnabled());
}

TEST_F(DataBrowse, KeysNeverSelectTheBlankMargins)
{
    TQELDataBrowse b(nullptr, 1);
    b.show();
    b.FileListBox()->setFocus();
    QApplication::setActiveWindow(&b);
    // The keys are sent to the window itself, which moves the selection while the list has the
    // focus. Up and Home on row 1 must stop there and not reach blank row 0.
    QTest::keyClick(&b, Qt::Key_Up);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 1);
    QTest::keyClick(&b, Qt::Key_Home);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 1);
    QTest::keyClick(&b, Qt::Key_End);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 5);
    QTest::keyClick(&b, Qt::Key_Down);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 5);
    // From row 5 a page up would pass the top of this short list, so it ends on row 1.
    QTest::keyClick(&b, Qt::Key_PageUp);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 1);
    QTest::keyClick(&b, Qt::Key_Down);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 2);
    EXPECT_EQ(b.FileTypeValue()->text(), "Data");
    // A blank margin that becomes current is corrected to the nearest file: row 6 to 5, and row 0
    // to 1.
    b.FileListBox()->setCurrentRow(6); // a click on the trailing blank line
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 5);
    b.FileListBox()->setCurrentRow(0);
    EXPECT_EQ(b.FileListBox()->ItemIndex(), 1);
}

namespace {

// Records of n more files (F00.KXD ...) that the list shows; the files need not exist.
void AddListedRecords(const qeltest::ScratchFolder& folder, int n)
{
    // Two-digit names F00, F01 and so on sort after the examples A to E, which therefore keep rows
    // 1 to 5. The fields are positional, so their order must match that of the scan's own records.
    for (int i = 0; i < n; ++i)
        DataFileDetails << qel::JoinFields(
            { folder.file(QStringLiteral("F%1.KXD").arg(i, 2, 10, QLatin1Char('0'))), QStringLiteral("TSH"),
                QStringLiteral("Header"), QStringLiteral("Data"), QStringLiteral("5"), QStringLiteral("15"),
                QStringLiteral("10"), QStringLiteral("45000"), QStringLiteral("45001") });
}

// The browser shown and active, as the window manager leaves a new modal window.
void ShowActive(TQELDataBrowse& b)
{
    b.show();
    // A failed ASSERT returns from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    b.FileListBox()->setFocus();
}

// Sends the key to the control that has the focus, as a real key press would arrive, so the
// browser has to intercept it on the way. The cast picks the Qt::Key overload of keyClick, which a
// plain int would not.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

} // namespace

// The browser sees the keys before the control with the focus: with Alt they scroll the list from
// the list and the buttons alike and leave the selection; without Alt they move the selection
// only while the list has the focus.
TEST_F(DataBrowse, KeysReachTheBrowserBeforeTheFocusedControl)
{
    AddListedRecords(folder, 40);
    TQELDataBrowse b(nullptr, 1);
    ASSERT_NO_FATAL_FAILURE(ShowActive(b));
    TQELListBox* list = b.FileListBox();
    // Five examples and 40 added records: files on rows 1 to 45, blank rows 0 and 46.
    const int S = 45;
    const int v = list->VisibleRows();
    ASSERT_GT(v, 2);
    ASSERT_LT(2 * v + 2, S);
    const int bottom = list->count() - v; // the top row that shows the trailing blank row
    // The steps build on each other, so their order matters: each starts from the top row and
    // selection the previous one left. With v = 10 the top row goes 10, 11, 10, 20, 21, 0, and End
    // then selects row 45 with top row 47 - 10 = 37.
    struct Step {
        const char* name;
        QWidget* focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        int selection, top;
    } steps[] = {
        { "Alt+Page Down in the list", list, Qt::Key_PageDown, Qt::AltModifier, 1, v },
        { "Alt+Down in the list", list, Qt::Key_Down, Qt::AltModifier, 1, v + 1 },
        { "Alt+Up on a radio button", b.AlphaRadioButton(), Qt::Key_Up, Qt::AltModifier, 1, v },
        { "Alt+Page Down on a push button", b.OpenButton(), Qt::Key_PageDown, Qt::AltModifier, 1, 2 * v },
        { "Alt+Down on the data type list", b.DTComboBox(), Qt::Key_Down, Qt::AltModifier, 1, 2 * v + 1 },
        { "Alt+Home on Refresh", b.RefreshButton(), Qt::Key_Home, Qt::AltModifier, 1, 0 },
        { "Page Down on a button moves nothing", b.OpenButton(), Qt::Key_PageDown, Qt::NoModifier, 1, 0 },
        { "End in the list", list, Qt::Key_End, Qt::NoModifier, S, bottom },
        { "Down on the last file", list, Qt::Key_Down, Qt::NoModifier, S, bottom },
        { "Alt+Home in the list", list, Qt::Key_Home, Qt::AltModifier, S, 0 },
        { "Home in the list", list, Qt::Key_Home, Qt::NoModifier, 1, 0 },
        { "Up on the first file", list, Qt::Key_Up, Qt::NoModifier, 1, 0 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), s.focus);
        Key(s.key, s.modifiers);
        EXPECT_EQ(list->ItemIndex(), s.selection);
        EXPECT_EQ(list->TopIndex(), s.top);
        EXPECT_EQ(QApplication::focusWidget(), s.focus);
    }
    // An arrow key handled by a radio button would move the check to its neighbour; that nothing
    // is checked anew proves the browser took Alt+Up first.
    EXPECT_TRUE(b.AlphaRadioButton()->isChecked());
    EXPECT_FALSE(b.ApplyButton()->isEnabled());
}

// The wheel scrolls the list three rows wherever it turns in the browser, except while the data
// type list has the focus.
TEST_F(DataBrowse, WheelScrollsTheListAnywhereButFromTheDataTypeList)
{
    AddListedRecords(folder, 40);
    TQELDataBrowse b(nullptr, 1);
    ASSERT_NO_FATAL_FAILURE(ShowActive(b));
    TQELListBox* list = b.FileListBox();
    qeltest::TurnWheel(b.AlphaRadioButton());
    EXPECT_EQ(list->TopIndex(), 3);
    qeltest::TurnWheel(list->viewport());
    EXPECT_EQ(list->TopIndex(), 6);
    qeltest::TurnWheel(b.FoundPanel());
    EXPECT_EQ(list->TopIndex(), 9);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Switching the type limit on moves the focus into the data type list, the one place from
    // which the wheel must leave the file list at row 9.
    QTest::mouseClick(b.DTCheckBox(), Qt::LeftButton, {}, QPoint(6, b.DTCheckBox()->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), b.DTComboBox());
    qeltest::TurnWheel(b.AlphaRadioButton());
    EXPECT_EQ(list->TopIndex(), 9);
}

// Entering the list from the keyboard with the selected file on its top row scrolls one row up,
// so that the row above it shows.
TEST_F(DataBrowse, EnteringTheListShowsTheRowAboveTheSelection)
{
    AddListedRecords(folder, 40);
    TQELDataBrowse b(nullptr, 1);
    ASSERT_NO_FATAL_FAILURE(ShowActive(b));
    TQELListBox* list = b.FileListBox();
    Key(Qt::Key_PageDown);
    const int selected = list->ItemIndex();
    ASSERT_GT(selected, 1);
    // Puts the selected file on the top row, the state in which the row above it is hidden.
    list->SetTopIndex(selected);
    // Leaves the list and comes back by keyboard, because the extra row is tied to entering with
    // the focus, not to the selection. With file 10 selected the top row must end as 9.
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), b.NotesButton());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->ItemIndex(), selected);
    EXPECT_EQ(list->TopIndex(), selected - 1);
}

TEST_F(DataBrowse, ChoosingAFile)
{
    {
        TQELDataBrowse b(nullptr, 1);
        b.FileListBox()->SetItemIndex(3);
        b.done(QDialog::Accepted);
        EXPECT_EQ(b.ResultTag(), 3);
        EXPECT_EQ(b.ChosenPath(), folder.file("C_cea.KXR"));
        EXPECT_TRUE(messages.requests.isEmpty());
    }
    {
        TQELDataBrowse b(nullptr, 1);
        // Deleted after the browser took its list, so the file is still offered and the check
        // happens on accepting.
        QFile::remove(folder.file("B_tsh.KXD"));
        b.FileListBox()->SetItemIndex(2);
        b.show();
        b.done(QDialog::Accepted);
        EXPECT_TRUE(b.isVisible()); // stays open
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_TRUE(messages.requests[0].text.startsWith("Could not find file\r\r"));
        // Rejecting does not check the file, so it closes the window after the refused accept and
        // leaves -1 as the result.
        b.done(QDialog::Rejected);
        EXPECT_EQ(b.ResultTag(), -1);
    }
    {
        // File B is gone from disk by now, but its record is still in DataFileDetails, so D is
        // still on row 4. With this tag, accepting also hands the file's data type on in
        // NewGraphDataType.
        TQELDataBrowse b(nullptr, 2);
        b.FileListBox()->SetItemIndex(4);
        b.done(QDialog::Accepted);
        EXPECT_EQ(b.ResultTag(), 4);
        EXPECT_EQ(NewGraphDataType, "TSH");
    }
}

TEST_F(DataBrowse, Screenshot)
{
    // Skipped unless a folder for the pictures is set, so ordinary runs write none.
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELDataBrowse b(nullptr, 1);
    b.FileListBox()->SetItemIndex(2);
    // Brings the details in step with row 2, file B, before the window is drawn.
    b.UpdateFileDetails();
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    ASSERT_TRUE(qeltest::SaveScreenshot(&b, "data-browser"));
}
