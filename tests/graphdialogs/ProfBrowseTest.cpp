/*
 * Tests the form that moves data files between an available and a selected list for a graph. Lists
 * fills the global record lists, and the form, made afterwards, builds its rows from them; the
 * tests then act through its handlers, DropRows or simulated keys and mouse, and check the rows,
 * the globals and the texts shown. Both list boxes hold a blank row above and below the files, so
 * file i stands on row i and a list of n files has n + 2 rows. Tests that send keys or mouse
 * clicks first show the form and make it the active window.
 */
#include "graphdialogs/gui/QELProfBrowseForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphState.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"

#include "common/EstimatedDataFile.h"
#include "common/ProgressCalls.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "common/WheelTurn.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A data-file record as the header scan writes it.
QString Record(
    const QString& path, int sets, double created = 45000, const QString& dataType = QStringLiteral("TSH"))
{
    const QString sep(qel::RecordSeparator);
    // The path comes first, where SelectedPaths reads it, and the header text third; the form
    // shows that as HeaderValue, which lets a test tell from the text which file the details
    // belong to. The set count is the fifth field and feeds TotalSetsPanel.
    return QStringList { path, dataType, QStringLiteral("Header of ") + path, QStringLiteral("Data"),
        QString::number(sets), QString::number(sets * 4), QString::number(sets * 3),
        QString::number(created, 'f', 12), QString::number(created + 1, 'f', 12) }
        .join(sep);
}

class OpenDialogHost : public qel::GraphDocumentsHost {
public:
    QString OpenFileDialog(QWidget*, const QString&, QChar, const QString&) override { return chosen; }
    QString chosen;
};

class ProfBrowse : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::ResetProgramState();
        GraphDataType = QStringLiteral("TSH");
        GraphFileName = folder.file("graph.KXG");
        GraphLocked = false;
        qel::SetGraphDocumentsHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the global pointer to it is taken back before
        // the fixture is destroyed.
        qel::SetGraphDocumentsHost(nullptr);
        qel::ResetProgramState();
    }
    // Available a*.KXD and selected s*.KXD records; the selection as it was at the start.
    void Lists(int available, int selected)
    {
        ::DataFileDetails.clear();
        SelectedFileDetails.clear();
        // (i * 7) % 5 gives the first four files the dates 45002, 45004, 45001 and 45003: all
        // different and not in name order, so sorting by date changes the rows. From the sixth
        // file on the dates repeat.
        for (int i = 1; i <= available; ++i)
            ::DataFileDetails << Record(
                folder.file(QStringLiteral("a%1.KXD").arg(i, 2, 10, QLatin1Char('0'))), i,
                45000 + (i * 7) % 5);
        // Selected file i has 10 + i sets, so n files have 10 * n + n * (n + 1) / 2 in all: 23 for
        // two files, 198 for twelve.
        for (int i = 1; i <= selected; ++i)
            SelectedFileDetails << Record(
                folder.file(QStringLiteral("s%1.KXD").arg(i, 2, 10, QLatin1Char('0'))), 10 + i);
        // The OK button is judged against this copy, so it has to be taken after the selected
        // records are in.
        InitialFileDetails = SelectedFileDetails;
    }
    QStringList SelectedPaths() const
    {
        QStringList p;
        for (const QString& r : SelectedFileDetails)
            p << r.section(qel::RecordSeparator, 0, 0);
        return p;
    }

public:
    // Public because the lambdas in DropsPlaceTheFilesWhereTheyFall call it through a ProfBrowse
    // reference, and a derived test class cannot reach a protected member of its base that way.
    // The number is padded to two digits, so A(5) is a05.KXD.
    QString A(int i) const { return folder.file(QStringLiteral("a%1.KXD").arg(i, 2, 10, QLatin1Char('0'))); }
    QString S(int i) const { return folder.file(QStringLiteral("s%1.KXD").arg(i, 2, 10, QLatin1Char('0'))); }

protected:
    qeltest::ScratchFolder folder;
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
    qel::RecordingMessageService messages;
    // Declared after messages because it refers to it: members are destroyed in reverse order, so
    // the service is taken out of use before it goes.
    qel::ScopedMessageService scoped { messages };
    OpenDialogHost host;
};

} // namespace

TEST_F(ProfBrowse, TwelveSelectedRefuseEveryAddButReorderingWorks)
{
    // Twelve files fill the selected list while three wait in the available one, so a refusal
    // comes from the limit and not from a lack of files.
    Lists(3, 12);
    TQELProfBrowse b(nullptr);
    EXPECT_EQ(b.AvailableCount(), 3);
    EXPECT_EQ(b.SelectedCount(), 12);
    EXPECT_EQ(b.windowTitle(), QStringLiteral(" Unlocked graph graph.KXG - TSH"));
    // With a file marked the Add button would have something to add, so its disabled state shows
    // the limit at work.
    b.FileListBox->SetRowSelected(1, true);
    b.UpdateMoveControls();
    EXPECT_FALSE(b.AddButton->isEnabled());
    EXPECT_FALSE(b.AddAllButton->isEnabled());
    EXPECT_FALSE(b.DropRows(b.FileListBox, b.GraphListBox, 3));
    // The handler is called directly, past the disabled button: it has to refuse by itself as
    // well.
    b.AddAllButtonClick();
    EXPECT_EQ(SelectedFileDetails.size(), 12);
    EXPECT_EQ(b.TotalSetsPanel->text(), QStringLiteral(" ") + QString::number(12 * 10 + 78));
    // Row 12 dragged to the top.
    b.GraphListBox->clearSelection();
    b.GraphListBox->SetRowSelected(12, true);
    ASSERT_TRUE(b.DropRows(b.GraphListBox, b.GraphListBox, 1));
    EXPECT_EQ(SelectedPaths().first(), S(12));
    EXPECT_EQ(SelectedPaths().size(), 12);
    EXPECT_TRUE(b.OKButton->isEnabled());
}

// The browser sees the keys and the wheel before the control with the focus: Alt scrolls the
// available list and Alt+Shift the selected one from any button; the wheel scrolls the focused
// list (else the available one) wherever it turns.
TEST_F(ProfBrowse, AltKeysAndTheWheelScrollTheListsFromEveryControl)
{
    Lists(40, 30);
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    const int v = b.FileListBox->VisibleRows();
    const int w = b.GraphListBox->VisibleRows();
    ASSERT_LT(v + 3, 40);
    ASSERT_LT(w + 3, 30);
    b.HelpButton->setFocus();
    QTest::keyClick(b.HelpButton, Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(b.FileListBox->TopIndex(), v);
    QTest::keyClick(b.HelpButton, Qt::Key_PageDown, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(b.GraphListBox->TopIndex(), w);
    EXPECT_TRUE(b.HelpButton->hasFocus());
    b.AlphaRadioButton->setFocus();
    // A radio button takes the Down key itself and moves the focus and the check to its neighbour;
    // both staying put shows that the form took the key first.
    QTest::keyClick(b.AlphaRadioButton, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(b.FileListBox->TopIndex(), v + 1);
    EXPECT_TRUE(b.AlphaRadioButton->hasFocus());
    EXPECT_TRUE(b.AlphaRadioButton->isChecked());
    // One turn of the wheel moves three rows, from v + 1 to v + 4; the focus is on a radio button
    // and in neither list, so the available list is the one scrolled.
    qeltest::TurnWheel(b.AlphaRadioButton);
    EXPECT_EQ(b.FileListBox->TopIndex(), v + 4);
    EXPECT_EQ(b.GraphListBox->TopIndex(), w);
}

TEST_F(ProfBrowse, DropsPlaceTheFilesWhereTheyFall)
{
    struct Row {
        const char* name;
        int available, selected;
        bool fromAvailable;
        std::vector<int> rows;
        int dropRow;
        std::function<QStringList(const ProfBrowse&)> expected;
    };
    // The files land in front of the file on the drop row and keep their own order: A(1) to A(3)
    // dropped on row 2 stand between S(1) and S(2). Row 5 below four files is the bottom blank row
    // and means the end, so rows 1 and 2 dropped there give S(3), S(4), S(1), S(2).
    const Row rows[] = {
        { "three available onto row 2 of five", 5, 5, true, { 1, 2, 3 }, 2,
            [](const ProfBrowse& t) {
                return QStringList { t.S(1), t.A(1), t.A(2), t.A(3), t.S(2), t.S(3), t.S(4), t.S(5) };
            } },
        { "selected rows 1 and 2 onto the bottom blank row of four", 0, 4, false, { 1, 2 }, 5,
            [](const ProfBrowse& t) {
                return QStringList { t.S(3), t.S(4), t.S(1), t.S(2) };
            } },
        { "selected row 4 onto row 1", 0, 4, false, { 4 }, 1,
            [](const ProfBrowse& t) {
                return QStringList { t.S(4), t.S(1), t.S(2), t.S(3) };
            } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Lists(r.available, r.selected);
        TQELProfBrowse b(nullptr);
        TQELListBox* source = r.fromAvailable ? b.FileListBox : b.GraphListBox;
        source->clearSelection();
        for (int row : r.rows)
            source->SetRowSelected(row, true);
        ASSERT_TRUE(b.DropRows(source, b.GraphListBox, r.dropRow));
        EXPECT_EQ(SelectedPaths(), r.expected(*this));
        EXPECT_EQ(b.SelectedCount(), int(r.expected(*this).size()));
        // Files dropped from the available list leave it, 5 - 3 = 2 in the first case; a move
        // inside the selected list leaves the count as it is.
        EXPECT_EQ(b.AvailableCount(), r.available - (r.fromAvailable ? int(r.rows.size()) : 0));
        // The row labels follow the new order.
        EXPECT_TRUE(b.GraphListBox->RowText(1).startsWith(QStringLiteral("1: ") + r.expected(*this).first()));
    }
}

TEST_F(ProfBrowse, OkWaitsForAChangeOfMembershipOrOrder)
{
    Lists(2, 3);
    TQELProfBrowse b(nullptr);
    EXPECT_FALSE(b.OKButton->isEnabled());
    EXPECT_FALSE(b.FormCloseQuery());
    // Remove and add back the same file at the end: another order.
    b.GraphListBox->SetRowSelected(1, true);
    b.RemoveButtonClick();
    EXPECT_EQ(b.SelectedCount(), 2);
    EXPECT_EQ(b.AvailableCount(), 3);
    EXPECT_TRUE(b.OKButton->isEnabled());
    // Back at its place: unchanged again.
    b.FileListBox->clearSelection();
    // The place of the returned file among the available ones is not assumed: it is found by its
    // path, trimmed because the rows begin with a blank.
    for (int r = 1; r <= b.AvailableCount(); ++r)
        if (b.FileListBox->RowText(r).trimmed() == S(1))
            b.FileListBox->SetRowSelected(r, true);
    // Row 1 is where the file stood, so the records match the initial ones in order as well as in
    // membership.
    ASSERT_TRUE(b.DropRows(b.FileListBox, b.GraphListBox, 1));
    EXPECT_EQ(SelectedFileDetails, InitialFileDetails);
    EXPECT_FALSE(b.OKButton->isEnabled());
    // Clear All moves everything back and gives the available list the focus.
    b.ClearAllButtonClick();
    EXPECT_EQ(b.SelectedCount(), 0);
    EXPECT_EQ(b.AvailableCount(), 5);
    // An empty selection is a change as well, yet it does not enable OK.
    EXPECT_FALSE(b.OKButton->isEnabled());
}

TEST_F(ProfBrowse, OrderOnlyReversesAndCountsAbove9999LoseTheirBlank)
{
    Lists(4, 1);
    TQELProfBrowse b(nullptr);
    b.CDRadioButton->click();
    b.ApplyButtonClick();
    EXPECT_EQ(b.LastListAction(), QStringLiteral("Sorting files"));
    QStringList ascending;
    for (int r = 1; r <= 4; ++r)
        ascending << b.FileListBox->RowText(r).trimmed();
    // Only the direction changes here, so the sorted rows can be turned round without a new sort;
    // LastListAction tells the two ways apart.
    b.DesRadioButton->click();
    EXPECT_TRUE(b.ApplyButton->isEnabled());
    b.ApplyButtonClick();
    EXPECT_EQ(b.LastListAction(), QStringLiteral("Reversing files"));
    QStringList descending;
    for (int r = 4; r >= 1; --r)
        descending << b.FileListBox->RowText(r).trimmed();
    EXPECT_EQ(descending, ascending);
    EXPECT_EQ(b.AvailablePanel->text(), QStringLiteral(" 4"));

    // The panel text starts with a blank up to four digits; the fifth digit of 10000 takes its
    // place.
    Lists(10000, 0);
    TQELProfBrowse many(nullptr);
    EXPECT_EQ(many.AvailablePanel->text(), QStringLiteral("10000"));
}

TEST_F(ProfBrowse, AddFileRefusalsHaveTheirOwnMessages)
{
    // At 48 characters it is over the limit of 40, so the message leaves the name out instead of
    // quoting it like Ferritin.
    const QString longType = QStringLiteral("A data type of more than forty characters in all");
    struct Row {
        const char* name;
        QString file;
        QString dataType;
        bool estimated;
        QString message;
    };
    Lists(1, 1);
    const Row rows[] = {
        { "another extension", folder.file("x.txt"), QStringLiteral("TSH"), true,
            QStringLiteral("Invalid file type selected.  Files must have either a .KXD or .KXS extension.") },
        { "already available", A(1), QStringLiteral("TSH"), true,
            QStringLiteral("This file is already present in the list of available variance functions.") },
        { "already selected", S(1), QStringLiteral("TSH"), true,
            QStringLiteral("This file is already present in the list of selected variance functions.") },
        { "unreadable", folder.file("broken.KXD"), QString(), true,
            QStringLiteral(
                "Could not read the selected file.  Either it is not a valid variance function file or "
                "it is corrupted.") },
        { "another data type", folder.file("ferritin.KXD"), QStringLiteral("Ferritin"), true,
            QStringLiteral(
                "Invalid file selection.  The Data Type;\r\r\"Ferritin\"\r\rdoes not match the Data Type "
                "of the current graph.") },
        { "a data type over 40 characters", folder.file("long.KXD"), longType, true,
            QStringLiteral("Invalid file selection.  The Data Type does not match the Data Type of the "
                           "current graph.") },
        { "not estimated", folder.file("raw.KXD"), QStringLiteral("TSH"), false,
            QStringLiteral("Invalid file selection.  The variance function has not been estimated.") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.name == std::string("unreadable")) {
            QFile f(r.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a data file");
        } else if (!r.file.endsWith(QLatin1String(".txt")) && !QFileInfo::exists(r.file)) {
            // Files that do not exist yet are written here, the two already listed among them:
            // they are valid, so their refusal comes from their place in a list. The .txt file is
            // not written; its extension is enough to refuse it.
            qeltest::EstimatedFileSpec spec;
            spec.dataType = r.dataType;
            spec.estimated = r.estimated;
            qeltest::WriteEstimatedFile(r.file, spec);
        }
        TQELProfBrowse b(nullptr);
        messages.requests.clear();
        host.chosen = r.file;
        b.AddFileButtonClick();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, r.message);
        EXPECT_EQ(b.SelectedCount(), 1);
        EXPECT_EQ(b.AvailableCount(), 1);
    }
    // A valid file goes to the selected list while it has room.
    qeltest::EstimatedFileSpec spec;
    spec.dataType = QStringLiteral("TSH");
    qeltest::WriteEstimatedFile(folder.file("good.KXD"), spec);
    TQELProfBrowse b(nullptr);
    messages.requests.clear();
    host.chosen = folder.file("good.KXD");
    b.AddFileButtonClick();
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(SelectedPaths().last(), folder.file("good.KXD"));
    EXPECT_EQ(b.GraphListBox->ItemIndex(), 2);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        b.show();
        qeltest::SaveScreenshot(&b, QStringLiteral("prof_browse"));
    }
}

TEST_F(ProfBrowse, LockedGraphShowsTheTotalOnlyWithRawData)
{
    GraphLocked = true;
    struct Row {
        const char* name;
        bool raw;
        QString total;
    };
    // The two selected files have 11 and 12 sets, 23 together; without raw data the panel stays
    // empty and its label is disabled.
    const Row rows[] = { { "raw data", true, QStringLiteral(" 23") }, { "no raw data", false, QString() } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GraphRawData = r.raw;
        Lists(1, 2);
        TQELProfBrowse b(nullptr);
        EXPECT_EQ(b.windowTitle(), QStringLiteral(" Locked graph graph.KXG - TSH"));
        EXPECT_EQ(b.TotalSetsPanel->text(), r.total);
        EXPECT_EQ(b.TotalSetsLabel->isEnabled(), r.raw);
        EXPECT_FALSE(b.ViewNotesButton->isEnabled());
    }
}

namespace {

// Gives the point in viewport coordinates, so clicks have to be sent to the viewport, and the row
// has to be in view. Row 0 is the top blank row.
QPoint RowCentre(TQELListBox* list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

} // namespace

// The selected list shows the row after its chosen file: a file added onto the last visible row
// scrolls the view one row down. Twelve files and the blank rows fill the list in its own font;
// a larger one makes it scroll.
TEST_F(ProfBrowse, AnAddedFileOnTheLastVisibleRowScrollsTheRowBelowIntoView)
{
    const auto enlarge = [](TQELListBox* list) {
        QFont f = list->font();
        f.setPixelSize(30);
        list->setFont(f);
    };
    // The visible rows depend on the font and the platform, so they are counted on a form of its
    // own that is gone before the lists are filled again.
    int v = 0;
    {
        Lists(1, 1);
        TQELProfBrowse measure(nullptr);
        enlarge(measure.GraphListBox);
        v = measure.GraphListBox->VisibleRows();
    }
    // With v at least 3 the selected list starts with a file in it; v - 1, the count after the
    // add, must not go over the limit.
    ASSERT_GE(v, 3);
    ASSERT_LE(v - 1, qel::MaxGraphFunctions);
    // With v = 10, for example, eight files stand on rows 1 to 8 of the visible rows 0 to 9. The
    // added ninth lands on row 9, the last one in view, and the view moves to rows 1 to 10, where
    // row 10 is the blank one.
    Lists(1, v - 2);
    TQELProfBrowse b(nullptr);
    enlarge(b.GraphListBox);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    ASSERT_EQ(b.GraphListBox->VisibleRows(), v);
    QTest::mouseClick(b.FileListBox->viewport(), Qt::LeftButton, {}, RowCentre(b.FileListBox, 1));
    ASSERT_TRUE(b.AddButton->isEnabled());
    QTest::mouseClick(b.AddButton, Qt::LeftButton);
    ASSERT_EQ(b.SelectedCount(), v - 1);
    EXPECT_EQ(b.GraphListBox->ItemIndex(), v - 1);
    EXPECT_TRUE(b.GraphListBox->RowSelected(v - 1));
    EXPECT_EQ(b.GraphListBox->TopIndex(), 1) << "the bottom blank row shows";
    EXPECT_TRUE(b.GraphListBox->hasFocus());
}

// Entering a list by the keyboard with its chosen file on an edge of the view brings the row
// beyond that file into view.
TEST_F(ProfBrowse, EnteringAListAtAnEdgeOfTheViewShowsTheRowBeyond)
{
    const int n = 60;
    Lists(n, 1);
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    TQELListBox* list = b.FileListBox;
    const int v = list->VisibleRows();
    ASSERT_LT(v + 2, n);

    // File 1 at the top of the view.
    b.HelpButton->setFocus();
    ASSERT_EQ(list->ItemIndex(), 1);
    // Alt+Down scrolls the view without moving the chosen file, so the blank row 0 goes out of
    // sight and file 1 is the top row.
    QTest::keyClick(b.HelpButton, Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(list->TopIndex(), 1);
    QTest::keyClick(b.HelpButton, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->TopIndex(), 0) << "the blank row above file 1 shows";

    // The last file on the last visible row.
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->ItemIndex(), n);
    const int bottom = list->TopIndex();
    // The 60 files with their blank rows take rows 0 to 61. With v = 20, say, the lowest view
    // starts at 62 - 20 = 42.
    ASSERT_EQ(bottom, n + 2 - v);
    b.HelpButton->setFocus();
    // Scrolling one row up hides the bottom blank row 61 and leaves file 60 on the last visible
    // row.
    QTest::keyClick(b.HelpButton, Qt::Key_Up, Qt::AltModifier);
    ASSERT_EQ(list->TopIndex(), bottom - 1);
    QTest::keyClick(b.HelpButton, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->ItemIndex(), n);
    EXPECT_EQ(list->TopIndex(), bottom) << "the blank row below the last file shows";

    // A file inside the view keeps the view as it is.
    QTest::keyClick(list, Qt::Key_Up);
    b.HelpButton->setFocus();
    QTest::keyClick(b.HelpButton, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(list->ItemIndex(), n - 1);
    EXPECT_EQ(list->TopIndex(), bottom);
}

// Filling a list steps the main window's progress bar once every twentieth of the available files
// per row: reversing 45 files makes 45 checks of 3 rows.
TEST_F(ProfBrowse, ReversingTheFilesStepsTheProgressBarWhileTheRowsAreFilled)
{
    Lists(45, 3);
    qeltest::ProgressCalls progress;
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    const QString check = QStringLiteral("check 3");
    // The step comes from the available files for both lists: 45 / 20 = 2.25 gives 3, and the
    // three selected rows report 3 as well.
    EXPECT_EQ(progress.calls.count(check), 45 + 3) << "the available and the selected rows";
    progress.calls.clear();
    QTest::mouseClick(b.DesRadioButton, Qt::LeftButton);
    ASSERT_TRUE(b.ApplyButton->isEnabled());
    QTest::mouseClick(b.ApplyButton, Qt::LeftButton);
    ASSERT_FALSE(progress.calls.isEmpty());
    EXPECT_EQ(progress.calls.first(), QStringLiteral("setup Reversing files 100 4"));
    EXPECT_EQ(progress.calls.count(check), 45);
    EXPECT_EQ(progress.calls.last(), QStringLiteral("finalise 24 10"));
    EXPECT_EQ(b.FileListBox->RowText(1).trimmed(), A(45));
}

// A click on a blank row, or below the rows of a short list, chooses the nearest file.
TEST_F(ProfBrowse, ClicksOffTheFilesChooseTheNearestFile)
{
    Lists(3, 2);
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    struct Row {
        const char* name;
        TQELListBox* list;
        std::function<QPoint(TQELListBox*)> at;
        int chosen;
    };
    const auto below = [](TQELListBox* l) { return QPoint(20, l->viewport()->height() - 3); };
    const Row rows[] = {
        { "top blank row of the available list", b.FileListBox,
            [](TQELListBox* l) { return RowCentre(l, 0); }, 1 },
        { "bottom blank row of the available list", b.FileListBox,
            [](TQELListBox* l) { return RowCentre(l, 4); }, 3 },
        { "below the available rows", b.FileListBox, below, 3 },
        { "below the selected rows", b.GraphListBox, below, 2 },
        { "top blank row of the selected list", b.GraphListBox,
            [](TQELListBox* l) { return RowCentre(l, 0); }, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_GT(r.list->viewport()->height() - 3,
            r.list->visualRect(r.list->model()->index(r.list->count() - 1, 0)).bottom());
        QTest::mouseClick(r.list->viewport(), Qt::LeftButton, {}, r.at(r.list));
        EXPECT_TRUE(r.list->hasFocus());
        EXPECT_EQ(r.list->ItemIndex(), r.chosen);
        for (int row = 0; row < r.list->count(); ++row)
            EXPECT_EQ(r.list->RowSelected(row), row == r.chosen) << "row " << row;
    }
}

// Refresh steps the progress bar after reading the records, after the available list and after
// the selected list, besides the step each list takes when it is made.
TEST_F(ProfBrowse, RefreshStepsTheProgressBarAfterEachPart)
{
    Lists(4, 2);
    qeltest::ProgressCalls progress;
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    // The four and two rows each give a check, with 4 / 20 coming out as a step of 1. The five
    // updates are one after the reading, then for either list one as it is made and one when it is
    // done.
    progress.calls.clear();
    QTest::mouseClick(b.RefreshButton, Qt::LeftButton);
    // The test's host reads no records and shows no bar of its own.
    EXPECT_EQ(progress.calls,
        (QStringList { "update", "update", "check 1", "check 1", "check 1", "check 1", "update", "update",
            "check 1", "check 1", "update", "finalise 24 10" }));
}

// Typing a blank searches the rows, which all begin with one: the caret never stays on a blank
// row, and the details follow the file it lands on.
TEST_F(ProfBrowse, TypedBlanksKeepTheCaretOnTheFiles)
{
    Lists(3, 0);
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    QTest::keyClick(b.HelpButton, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(b.FileListBox->hasFocus());
    // Six blanks are more than the five rows of the list, which gives the search the chance to go
    // round past both blank rows.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(b.FileListBox, Qt::Key_Space);
        const int row = b.FileListBox->ItemIndex();
        ASSERT_GE(row, 1);
        ASSERT_LE(row, 3);
        EXPECT_EQ(b.HeaderValue->text(), QStringLiteral("Header of ") + A(row));
        EXPECT_FALSE(b.FileListBox->RowSelected(0));
        EXPECT_FALSE(b.FileListBox->RowSelected(4));
    }
}

// Alt with Ctrl is no scroll key: in a list it moves the selection as the key alone does, on a
// button it does nothing to the lists.
TEST_F(ProfBrowse, AltWithCtrlMovesTheSelectionOfTheFocusedList)
{
    Lists(40, 3);
    TQELProfBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    const Qt::KeyboardModifiers altCtrl = Qt::AltModifier | Qt::ControlModifier;
    b.HelpButton->setFocus();
    // Without Ctrl these two keys would scroll the lists by a page; here both stay at the top.
    QTest::keyClick(b.HelpButton, Qt::Key_PageDown, altCtrl);
    QTest::keyClick(b.HelpButton, Qt::Key_PageDown, altCtrl | Qt::ShiftModifier);
    EXPECT_EQ(b.FileListBox->TopIndex(), 0);
    EXPECT_EQ(b.GraphListBox->TopIndex(), 0);
    QTest::keyClick(b.HelpButton, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(b.FileListBox->hasFocus());
    QTest::keyClick(b.FileListBox, Qt::Key_Down, altCtrl);
    EXPECT_EQ(b.FileListBox->ItemIndex(), 2);
    EXPECT_EQ(b.HeaderValue->text(), QStringLiteral("Header of ") + A(2));
    QTest::keyClick(b.HelpButton, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(b.GraphListBox->hasFocus());
    QTest::keyClick(b.GraphListBox, Qt::Key_End, altCtrl | Qt::ShiftModifier);
    // End stops at the last file, row 3, and not on the blank row 4.
    EXPECT_EQ(b.GraphListBox->ItemIndex(), 3);
    EXPECT_EQ(b.HeaderValue->text(), QStringLiteral("Header of ") + S(3));
    EXPECT_EQ(b.FileListBox->TopIndex(), 0);
}
