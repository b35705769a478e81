/*
 * Tests the dialogs around graph files: the report of a graph's function files, the graph browser
 * and the new-graph dialog. The fixture resets the global program and graph state around each test
 * and installs a host that scans a scratch folder in place of the main window. Test graphs come
 * from files written there, or from records put straight into GraphFileDetails, which the browser
 * reads when constructed. Messages are recorded and answered from a preset value, and modal
 * windows are closed by a callback that must be registered before they open.
 */
#include "graph/GraphDocsSupport.h"

#include "graph/GraphDocuments.h"
#include "graph/GraphFileScan.h"
#include "graph/GraphOpening.h"
#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "graphdialogs/gui/GraphDocumentsHost.h"
#include "graphdialogs/gui/QELGraphBrowseForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/gui/QELNewGraphForm.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"

#include "common/EstimatedDataFile.h"
#include "common/ProgressCalls.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "common/WheelTurn.h"
#include "shell/WhenModal.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

using graphdocs::DataFileSpec;
using graphdocs::RegularSets;

namespace {

// Stands in for the main window. Its scan ignores the path it is given and reads the scratch
// folder, filling the global GraphFileDetails and the list of data types that DataTypes() then
// returns.
class Host : public qel::GraphDocumentsHost {
public:
    void CollectGraphFiles(const QString&) override
    {
        // Emptied first, so that a second scan does not add to the types of the one before.
        QStringList types;
        qel::GetGraphFileDetails(2, folder, types);
    }
    QStringList DataTypes() override { return types; }
    QString folder;
    QStringList types;
};

class GraphDocumentDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs work on globals, so these are cleared before the host is installed and a
        // test starts from no open graph and no last file.
        qel::ResetProgramState();
        graphtest::ResetGraphState();
        host.folder = folder.path();
        qel::SetGraphDocumentsHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture and dies with it, so the global pointer is withdrawn
        // before anything else.
        qel::SetGraphDocumentsHost(nullptr);
        graphtest::ResetGraphState();
        qel::ResetProgramState();
    }
    // Writes a data file into the scratch folder and returns its full path. With estimated false
    // the file is readable but has no variance function, the case the dialogs refuse.
    QString DataFile(const QString& name, bool estimated = true)
    {
        DataFileSpec spec;
        spec.Sets = RegularSets(8, 4, 0.05, 60);
        spec.Estimated = estimated;
        const QString path = folder.file(name);
        EXPECT_TRUE(graphdocs::WriteDataFile(path, spec));
        return path;
    }
    void Shot(QWidget* w, const char* name)
    {
        // Does nothing unless a picture folder is set, so tests can call it freely at a point
        // where the window is worth showing.
        if (!qeltest::ScreenshotFolder().isEmpty()) {
            // The window may not have been shown by the test yet, and pending events must run so
            // that it is laid out and painted before the picture.
            w->show();
            QApplication::processEvents();
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
        }
    }
    qeltest::ScratchFolder folder;
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    Host host;
};

// Opens the graph as the open graph (its functions read from the data files).
bool OpenGraph(const QString& path)
{
    graphdocs::RecordingOpenHost open;
    // GetGraph() takes no mode argument and reads this global, so it is set before the call. The
    // graph lands in global state, where a test can change it and write it out again.
    GraphOpenMode = 1;
    return qel::GetGraph(path, open) && open.open;
}

bool BoldAt(const QTextEdit* edit, int position)
{
    QTextCursor c(edit->document());
    // charFormat() describes the character before the cursor, so the cursor goes one further:
    // character 0 is read from position 1. The position must therefore name an existing character.
    c.setPosition(position + 1);
    return c.charFormat().fontWeight() >= QFont::Bold;
}

} // namespace

// --- Report of the function files ---------------------------------------------------------------

TEST_F(GraphDocumentDialogs, ReportShowsTheBlocksOfInvalidFilesInBold)
{
    // Invalid files carry a tag in front of the path that says why; the untagged b.KXD is valid.
    GraphCheckLines = { qel::MissingFileTag + QStringLiteral("/data/a.KXD"), QStringLiteral("/data/b.KXD"),
        qel::NotEstimatedTag + QStringLiteral("/data/c.KXD") };
    GraphCheckHeaders = { QString(), QStringLiteral("Pool B"), QStringLiteral("Pool C") };
    // The set counts are indexed by file number from 1, the check lines from 0, so entry 2 belongs
    // to b.KXD, the second line.
    GraphCheckSets[2] = 9;
    GraphCheckSets[3] = 4;
    // Turns the check results into GraphDetailsLines, which the dialog below shows.
    qel::MakeDiagDetails(false);
    TQELGraphDetails d(nullptr, GraphDetailsLines);
    const QString text = d.DetailsRichEdit->toPlainText();
    const auto blocks = qel::InvalidFileBlocks(GraphDetailsLines.join(QLatin1Char('\n')));
    // Files 1 and 3 are invalid with a valid one between them, so they must form two blocks and
    // not one.
    ASSERT_EQ(blocks.size(), 2);
    struct Row {
        const char* name;
        QString from;
        QString to;
        bool bold;
    };
    const Row rows[] = {
        { "first invalid file", QStringLiteral(" 1. File: /data/a.KXD"),
            QStringLiteral("could not find this file)"), true },
        { "valid file between", QStringLiteral(" 2. File: /data/b.KXD"), QStringLiteral("Valid Sets: 9"),
            false },
        { "second invalid file", QStringLiteral(" 3. File: /data/c.KXD"),
            QStringLiteral("variance function not estimated)"), true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The end text is searched from the start of its own block, since the same words could
        // stand in an earlier one.
        const int start = int(text.indexOf(r.from));
        const int end = int(text.indexOf(r.to, start)) + int(r.to.size()) - 1;
        ASSERT_GE(start, 0);
        ASSERT_GT(end, start);
        EXPECT_EQ(BoldAt(d.DetailsRichEdit, start), r.bold);
        EXPECT_EQ(BoldAt(d.DetailsRichEdit, end - 1), r.bold);
    }
    EXPECT_FALSE(BoldAt(d.DetailsRichEdit, int(text.indexOf(QStringLiteral("Total Valid Sets")))));
    EXPECT_EQ(blocks[0].first, 1);
    d.setWindowTitle(QStringLiteral(" Variance functions assigned to Unlocked graph TSH.KXG"));
    Shot(&d, "graph_details");

    // Without an invalid file nothing is bold.
    GraphCheckLines = { QStringLiteral("/data/b.KXD") };
    qel::MakeDiagDetails(false);
    TQELGraphDetails plain(nullptr, GraphDetailsLines);
    EXPECT_TRUE(qel::InvalidFileBlocks(plain.DetailsRichEdit->toPlainText()).isEmpty());
    // ASSERT stops at the first bold character, where EXPECT would report one failure per
    // character of the text.
    for (int p = 0; p + 1 < plain.DetailsRichEdit->toPlainText().size(); ++p)
        ASSERT_FALSE(BoldAt(plain.DetailsRichEdit, p)) << p;
}

TEST_F(GraphDocumentDialogs, ReportFitsTheScreen)
{
    struct Row {
        const char* name;
        int longest, lines;
        QSize screen;
        QSize expected;
    };
    // Width: 2 x 4 frame + longest + 8 + 2 x 10 + 16, between 552 and screen x 1220 / 1280; height:
    // (lines + 1) x 15 + 46 + 8, at most screen x 8 / 10.
    const Row rows[] = {
        { "short list: design width", 100, 5, { 1024, 768 }, { 552, 6 * 15 + 54 } },
        { "wide and long on 1024 x 768", 5000, 400, { 1024, 768 }, { 976, 614 } },
        { "medium", 600, 10, { 1280, 1024 }, { 8 + 600 + 8 + 20 + 16, 11 * 15 + 54 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Short list: 8 + 100 + 8 + 20 + 16 = 152, raised to the design width of 552. Wide list on
        // 1024 x 768: the width is cut to 1024 x 1220 / 1280 = 976, and the height, 401 x 15 + 54
        // = 6069, to 768 x 8 / 10 = 614.
        EXPECT_EQ(qel::GraphDetailsSize(r.longest, 10, 15, r.lines, 4, 16, 46, 552, r.screen), r.expected);
    }
    // The same limits on a real window: 300 lines of 400 characters, measured with the actual font
    // and screen.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QString(400, QLatin1Char('x'));
    TQELGraphDetails big(nullptr, many);
    const QSize screen = big.screen()->availableGeometry().size();
    EXPECT_LE(big.width(), screen.width() * 1220 / 1280);
    EXPECT_LE(big.height(), screen.height() * 8 / 10);
}

// --- Graph browser ------------------------------------------------------------------------------

TEST_F(GraphDocumentDialogs, BrowserWithoutGraphsOffersOnlyRefresh)
{
    // The folder is still empty, so the scan leaves no graph records for the browser.
    host.CollectGraphFiles(QString());
    TQELGraphBrowse b(nullptr);
    b.show();
    QApplication::processEvents();
    EXPECT_EQ(b.FoundPanel->text(), QStringLiteral(" 0"));
    for (QWidget* w :
        std::initializer_list<QWidget*> { b.DTCheckBox, b.DTComboBox, b.AllRadioButton, b.UnlockedRadioButton,
            b.LockedRadioButton, b.AlphaRadioButton, b.CDRadioButton, b.LMDRadioButton, b.AscRadioButton,
            b.DesRadioButton, b.DetailsButton, b.NotesButton, b.OpenButton, b.ApplyButton })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " "
                                     << w->property("text").toString().toStdString();
    // Without an active window no control has the application's focus, which is accepted here; the
    // next check asks the window which control it has set, and that holds either way.
    EXPECT_TRUE(b.RefreshButton->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_EQ(b.focusWidget(), b.RefreshButton);
}

TEST_F(GraphDocumentDialogs, BrowserReversesDetectsDeletedGraphsAndListsLockedFunctions)
{
    const QString d1 = DataFile("d1.KXD");
    const QString d2 = DataFile("d2.KXD");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("a.KXG"), { d1, d2 }));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("b.KXG"), { d1 }));
    // Its one function file does not exist. The scan lists the graph all the same.
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("c.KXG"), { folder.file("gone.KXD") }));
    // A locked graph, read back from an unlocked one so that it carries its functions.
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("tmp.KXG"), { d1, d2 }));
    GraphOpenMode = 1;
    ASSERT_TRUE(OpenGraph(folder.file("tmp.KXG")));
    // The open graph is still in global state, so setting this flag and writing it out produces a
    // locked copy that contains the functions themselves.
    GraphLocked = true;
    ASSERT_TRUE(qel::WriteGraphFile(folder.file("d_locked.KXG")));
    // Removed before the scan, or it would be a fifth graph in the list.
    ASSERT_TRUE(QFile::remove(folder.file("tmp.KXG")));
    host.CollectGraphFiles(QString());
    ASSERT_EQ(GraphFileDetails.size(), 4);

    TQELGraphBrowse b(nullptr);
    EXPECT_EQ(b.FoundPanel->text(), QStringLiteral(" 4"));
    const std::vector<int> ascending = b.ListedEntries();
    // click() emits clicked(), so the browser's own handler runs here, unlike after setChecked().
    b.DesRadioButton->click();
    EXPECT_NE(b.SortCritChange(), 0);
    b.ApplyButtonClick();
    EXPECT_EQ(b.LastListAction(), QStringLiteral("Reversing graphs"));
    EXPECT_EQ(b.ListedEntries(), std::vector<int>(ascending.rbegin(), ascending.rend()));
    // Back to ascending order, because the steps below count on b.KXG on row 2 and d_locked.KXG on
    // row 4.
    b.AscRadioButton->click();
    b.ApplyButtonClick();

    // The locked graph's details come from its file: the data files may be gone.
    ASSERT_TRUE(QFile::remove(d2));
    b.FileListBox->SetItemIndex(4);
    ASSERT_EQ(b.ChosenPath(), folder.file("d_locked.KXG"));
    QString title, report;
    // Registered before the Details button is pressed: the report is modal, so that call does not
    // return until this callback has read the window and closed it.
    qeltest::WhenModal<TQELGraphDetails>([&](TQELGraphDetails* d) {
        title = d->windowTitle();
        report = d->DetailsRichEdit->toPlainText();
        d->CloseButton->click();
    });
    b.DetailsButtonClick();
    EXPECT_EQ(title, QStringLiteral(" Variance functions in Locked graph d_locked.KXG"));
    // The deleted d2.KXD must still appear as function 2, and without the INVALID mark, which
    // would show that the data files had been consulted.
    EXPECT_TRUE(report.contains(QStringLiteral(" 2. File: ") + d2));
    EXPECT_FALSE(report.contains(QStringLiteral("INVALID")));
    EXPECT_TRUE(messages.requests.isEmpty());

    // A graph deleted since the scan is reported and not chosen.
    ASSERT_TRUE(QFile::remove(folder.file("b.KXG")));
    b.FileListBox->SetItemIndex(2);
    b.OpenButton->click();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Could not find graph\r\r") + folder.file("b.KXG")
            + QStringLiteral("\r\rClick the Refresh button to update the list of graphs."));
    // The window has not been closed with a result, and -1 says that no graph was chosen.
    EXPECT_EQ(b.result(), 0);
    EXPECT_EQ(b.Tag(), -1);
}

// The browser sees the keys and the wheel before the control with the focus: Alt keys scroll the
// list from a radio button and leave the selection; the wheel scrolls it three rows from anywhere
// but the data type list.
TEST_F(GraphDocumentDialogs, BrowserTakesAltKeysAndTheWheelFromEveryControl)
{
    const QString d1 = DataFile("d1.KXD");
    // Names g00 to g29 sort in the order of their numbers, and the list becomes long enough to
    // scroll.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(graphdocs::WriteUnlockedGraph(
            folder.file(QStringLiteral("g%1.KXG").arg(i, 2, 10, QLatin1Char('0'))), { d1 }));
    host.CollectGraphFiles(QString());
    TQELGraphBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    TQELListBox* list = b.FileListBox;
    const int v = list->VisibleRows();
    ASSERT_LT(v + 6, 30);
    b.AlphaRadioButton->setFocus();
    // Sent straight to the radio button that has the focus, to show that the browser takes the key
    // first. One page is v rows, and Alt+Down adds one more.
    QTest::keyClick(b.AlphaRadioButton, Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(list->TopIndex(), v);
    QTest::keyClick(b.AlphaRadioButton, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->TopIndex(), v + 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(b.AlphaRadioButton->hasFocus());
    EXPECT_TRUE(b.AlphaRadioButton->isChecked());
    qeltest::TurnWheel(b.CDRadioButton);
    // One turn of the wheel is three rows: v + 1 becomes v + 4.
    EXPECT_EQ(list->TopIndex(), v + 4);
    // A disabled control cannot take the focus, so the list is enabled first.
    b.DTComboBox->setEnabled(true);
    b.DTComboBox->setFocus();
    qeltest::TurnWheel(b.CDRadioButton);
    EXPECT_EQ(list->TopIndex(), v + 4);
}

TEST_F(GraphDocumentDialogs, DeletingAGraphWithoutValidFunctionsKeepsTheFilter)
{
    const QString d1 = DataFile("d1.KXD");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("a.KXG"), { d1 }));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("b.KXG"), { folder.file("gone.KXD") }));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("c.KXG"), { d1 }, QStringLiteral("Ferritin")));
    host.CollectGraphFiles(QString());
    TQELGraphBrowse b(nullptr);
    b.DTCheckBox->click();
    // The data type of graphs written without one of their own. It fits a.KXG and b.KXG and leaves
    // out the Ferritin graph c.KXG.
    b.DTComboBox->setCurrentIndex(b.DTComboBox->findText(QStringLiteral("TSH mU/L")));
    b.UnlockedRadioButton->click();
    b.ApplyButtonClick();
    ASSERT_EQ(b.ShownCount(), 2);
    b.FileListBox->SetItemIndex(2);
    ASSERT_EQ(b.ChosenPath(), folder.file("b.KXG"));
    // The answer is set beforehand, because the question is asked inside the call to
    // DetailsButtonClick().
    messages.answer = QMessageBox::Yes;
    // The report opens first and has to be closed before the call can finish.
    qeltest::WhenModal<TQELGraphDetails>([](TQELGraphDetails* d) { d->CloseButton->click(); });
    b.DetailsButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("The selected graph has no valid variance functions.  Do you want to delete this "
                       "graph file from disk?"));
    // No is the default, so pressing Enter without reading does not delete the file.
    EXPECT_EQ(messages.requests[0].defaultButton, QMessageBox::No);
    EXPECT_FALSE(QFileInfo::exists(folder.file("b.KXG")));
    // The list is made anew under the same filter: b.KXG is gone, a.KXG remains and is chosen, and
    // no change waits for Apply.
    EXPECT_EQ(b.ShownCount(), 1);
    EXPECT_TRUE(b.DTCheckBox->isChecked());
    EXPECT_EQ(b.DTComboBox->currentText(), QStringLiteral("TSH mU/L"));
    EXPECT_TRUE(b.UnlockedRadioButton->isChecked());
    EXPECT_EQ(b.SortCritChange(), 0);
    EXPECT_EQ(b.ChosenPath(), folder.file("a.KXG"));
    Shot(&b, "graph_browser");
}

// --- New-graph dialog ---------------------------------------------------------------------------

TEST_F(GraphDocumentDialogs, NewGraphWithoutALastFileOpensOnTheDataWay)
{
    TQELNewGraph d(nullptr);
    // Chooses the way to start with. The state was reset and names no last file, so that way is
    // disabled and the data way is taken.
    d.PresetWay();
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(d.LastRadioButton->isEnabled());
    EXPECT_TRUE(d.DataRadioButton->isChecked());
    EXPECT_EQ(d.focusWidget(), d.FileEdit);
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_EQ(d.BrowseButton->text(), QStringLiteral("Data Bro&wser..."));

    // Typing the name: OK only once it names an estimated data file.
    const QString good = DataFile("typed.KXD");
    DataFile("raw.KXD", false);
    struct Row {
        const char* name;
        QString text;
        bool ok;
    };
    const Row rows[] = {
        { "part of the name", good.left(good.size() - 3), false },
        { "not estimated", folder.file("raw.KXD"), false },
        { "the whole name", good, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.FileEdit->setText(r.text);
        EXPECT_EQ(d.OKButton->isEnabled(), r.ok);
        // The data type is taken from the file, so it is filled in for a usable file and blank for
        // one that is refused.
        EXPECT_EQ(d.DataTypeComboBox->currentText(), r.ok ? QStringLiteral("TSH mU/L") : QString());
    }
    Shot(&d, "new_graph_data_way");

    // Each way keeps its own entries.
    d.DescriptionEdit->setText(QStringLiteral("From the typed file"));
    // setText() moves no focus, so the exit handler, which stores the text for the current way, is
    // called by hand.
    d.DescriptionEditExit();
    d.NewRadioButton->click();
    // The new way has no entries yet, so the file name typed for the data way must not show up
    // here.
    EXPECT_TRUE(d.FileEdit->text().isEmpty());
    d.DataTypeComboBox->setEditText(QStringLiteral("Glucose"));
    d.DescriptionEdit->setText(QStringLiteral("Blank"));
    d.DescriptionEditExit();
    EXPECT_TRUE(d.OKButton->isEnabled());
    // Switching back has to restore the stored file, and with it the description and an enabled
    // OK.
    d.DataRadioButton->click();
    EXPECT_EQ(d.FileEdit->text(), good);
    EXPECT_EQ(d.DescriptionEdit->text(), QStringLiteral("From the typed file"));
    EXPECT_TRUE(d.OKButton->isEnabled());
    d.NewRadioButton->click();
    EXPECT_EQ(d.DataTypeComboBox->currentText(), QStringLiteral("Glucose"));
    EXPECT_EQ(d.DescriptionEdit->text(), QStringLiteral("Blank"));

    // An empty blank data type is refused with code 10.
    d.DataTypeComboBox->setEditText(QString());
    EXPECT_FALSE(d.OKButton->isEnabled());
    // CloseCode() gives the reason why the dialog may not close; FormCloseQuery() then shows the
    // matching message and refuses.
    EXPECT_EQ(d.CloseCode(), 10);
    EXPECT_FALSE(d.FormCloseQuery());
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Please specify a Data Type for the new graph."));
}

TEST_F(GraphDocumentDialogs, NewGraphClosingCodes)
{
    const QString good = DataFile("good.KXD");
    const QString raw = DataFile("raw.KXD", false);
    QFile broken(folder.file("broken.KXD"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Present on disk but with content that is no data file, which separates unreadable from
    // missing.
    broken.write("no data file");
    broken.close();
    // Codes 1 to 3 report the last file as missing, unreadable or not estimated, and 4 to 6 report
    // the same three states for the data way. Code 0 lets the dialog close.
    struct Row {
        const char* name;
        bool last;
        QString file;
        int code;
    };
    const Row rows[] = {
        { "last file missing", true, folder.file("gone.KXD"), 1 },
        { "last file unreadable", true, folder.file("broken.KXD"), 2 },
        { "last file not estimated", true, raw, 3 },
        { "last file usable", true, good, 0 },
        { "data file missing", false, folder.file("gone.KXD"), 4 },
        { "data file unreadable", false, folder.file("broken.KXD"), 5 },
        { "data file not estimated", false, raw, 6 },
        { "data file usable", false, good, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // PresetWay() chooses the last file's way when a name is set here and the data way when it
        // is empty, so the table decides the way through this global.
        LastFileName = r.last ? r.file : QString();
        LastDataType = r.last ? QStringLiteral("TSH mU/L") : QString();
        TQELNewGraph d(nullptr);
        d.PresetWay();
        if (!r.last) {
            // The data way takes its file from this global, which stands in for a name typed or
            // browsed.
            SourceFileName = r.file;
        }
        EXPECT_EQ(d.CloseCode(), r.code);
        // A last file that fails is given up for good: its way is disabled, the dialog moves to
        // the data way, and the stored name is cleared so that it is not offered again.
        if (r.code >= 1 && r.code <= 3) {
            messages.requests.clear();
            EXPECT_FALSE(d.FormCloseQuery());
            EXPECT_FALSE(d.LastRadioButton->isEnabled());
            EXPECT_TRUE(d.DataRadioButton->isChecked());
            EXPECT_TRUE(LastFileName.isEmpty());
        }
    }
}

TEST_F(GraphDocumentDialogs, BorrowingALockedGraphNeedsNoFunctionFilesAndAnInvalidOneOffersDeletion)
{
    const QString d1 = DataFile("d1.KXD");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("tmp.KXG"), { d1 }));
    GraphOpenMode = 1;
    ASSERT_TRUE(OpenGraph(folder.file("tmp.KXG")));
    GraphLocked = true;
    // Written while d1.KXD still exists. The locked file then carries the function itself, so
    // deleting d1.KXD below must not make it invalid.
    ASSERT_TRUE(qel::WriteGraphFile(folder.file("locked.KXG")));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(
        folder.file("lost.KXG"), { folder.file("gone1.KXD"), folder.file("gone2.KXD") }));
    ASSERT_TRUE(QFile::remove(d1));

    TQELNewGraph d(nullptr);
    d.PresetWay();
    d.BorrowRadioButton->click();
    EXPECT_EQ(d.FileLabel->text(), QStringLiteral("Graph N&ame:"));
    EXPECT_EQ(d.BrowseButton->text(), QStringLiteral("Graph Bro&wser..."));
    d.FileEdit->setText(folder.file("locked.KXG"));
    EXPECT_TRUE(d.OKButton->isEnabled());
    // Code 0 means that functions can be borrowed, 7 that there is no such graph, and 9 that the
    // graph has no valid function left.
    EXPECT_EQ(d.GraphValid(), 0);
    d.FileEdit->setText(folder.file("missing.KXG"));
    EXPECT_EQ(d.GraphValid(), 7);

    d.FileEdit->setText(folder.file("lost.KXG"));
    EXPECT_EQ(d.GraphValid(), 9);
    // GraphValid() leaves the report of the function files in this global, where the details
    // offered with the question can use it.
    EXPECT_TRUE(
        GraphDetailsLines.join(QLatin1Char('\n')).contains(QStringLiteral("could not find this file")));
    messages.requests.clear();
    // With No the graph stays on disk, but the dialog still refuses to close because nothing
    // usable is selected.
    messages.answer = QMessageBox::No;
    EXPECT_FALSE(d.FormCloseQuery());
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "The selected graph has no valid variance functions and cannot be used to borrow from.  Do you "
            "want to delete this graph file from disk?"));
    EXPECT_TRUE(messages.requests[0].details != nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder.file("lost.KXG")));
    // With Yes the file is deleted and its name cleared. Closing is refused once more, since the
    // user now has to name another graph.
    messages.answer = QMessageBox::Yes;
    EXPECT_FALSE(d.FormCloseQuery());
    EXPECT_FALSE(QFileInfo::exists(folder.file("lost.KXG")));
    EXPECT_TRUE(d.FileEdit->text().isEmpty());
    EXPECT_FALSE(d.OKButton->isEnabled());
}

TEST_F(GraphDocumentDialogs, ReportRepaintsOnASystemColourChangeAndChecksSettingsOnActivation)
{
    // The application palette, the static background colour and the activation handler outlive
    // this test, so the first two are kept here and all three are put back at the end. The checks
    // use EXPECT, so a failed one does not skip that.
    const QPalette original = QApplication::palette();
    const TColor keptBG = TQELGraphDetails::BGColor;
    // A system colour, which is looked up in the current palette, in contrast to the fixed yellow
    // used further down.
    TQELGraphDetails::BGColor = qel::clWindow;
    int checks = 0;
    // The handler refers to a local counter and must therefore be removed before the test returns.
    qel::SetActivationHandler([&checks] { ++checks; });
    {
        TQELGraphDetails d(nullptr, QStringList { QStringLiteral("1. File: /data/a.KXD") });
        const QColor before = d.DetailsRichEdit->palette().color(QPalette::Base);
        EXPECT_EQ(before, original.color(QPalette::Active, QPalette::Base));
        QPalette changed = original;
        const QColor sky(200, 230, 255);
        changed.setColor(QPalette::Base, sky);
        QApplication::setPalette(changed);
        // Painting is where a changed system colour is noticed, so the handler is called directly
        // instead of waiting for a repaint.
        d.FormPaint();
        EXPECT_EQ(d.DetailsRichEdit->palette().color(QPalette::Base), sky);
        // Back to the first palette: repainted again.
        QApplication::setPalette(original);
        d.FormPaint();
        EXPECT_EQ(d.DetailsRichEdit->palette().color(QPalette::Base), original.color(QPalette::Base));

        // Sent by hand, so the check does not depend on the window manager activating the window.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&d, &activate);
        EXPECT_EQ(checks, 1);
    }
    // A fixed colour must ignore the palette: the background stays 255, 255, 0 although the base
    // colour has become 1, 2, 3.
    TQELGraphDetails::BGColor = qel::clYellow;
    {
        TQELGraphDetails d(nullptr, QStringList { QStringLiteral("x") });
        QPalette changed = original;
        changed.setColor(QPalette::Base, QColor(1, 2, 3));
        QApplication::setPalette(changed);
        d.FormPaint();
        EXPECT_EQ(d.DetailsRichEdit->palette().color(QPalette::Base), QColor(255, 255, 0));
    }
    QApplication::setPalette(original);
    qel::SetActivationHandler({});
    TQELGraphDetails::BGColor = keptBG;
}

TEST_F(GraphDocumentDialogs, NewGraphPopupsCloseWhenAButtonIsReleasedOutsideIt)
{
    TQELNewGraph d(nullptr);
    d.PresetWay();
    d.show();
    QApplication::processEvents();
    struct Row {
        const char* name;
        // A pointer to the button member, so the table can be written without naming a particular
        // dialog.
        QPushButton* TQELNewGraph::*button;
        bool outside;
    };
    const Row rows[] = {
        { "OK, outside", &TQELNewGraph::OKButton, true },
        { "Cancel, outside", &TQELNewGraph::CancelButton, true },
        { "Help, outside", &TQELNewGraph::HelpButton, true },
        { "Symbols, outside", &TQELNewGraph::SymbolsButton, true },
        { "Preview, outside", &TQELNewGraph::PreviewButton, true },
        { "Cancel, inside", &TQELNewGraph::CancelButton, false },
        { "Preview, inside", &TQELNewGraph::PreviewButton, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Opens the symbols window. Its Tag of 1 marks it as open, and the button that opened it
        // now reads Close.
        d.SymbolsButtonClick();
        ASSERT_EQ(d.QELSymbols->Tag, 1);
        ASSERT_EQ(d.SymbolsButton->text(), QStringLiteral("&Close"));
        QPushButton* b = d.*(r.button);
        // Five pixels right of the button and five above it, or its centre for the rows that
        // release inside.
        const QPoint at = r.outside ? QPoint(b->width() + 5, -5) : b->rect().center();
        // Only the release is sent, because letting go of the mouse outside the button is what
        // closes the popup.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), b->mapToGlobal(QPointF(at)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &release);
        EXPECT_EQ(d.QELSymbols->Tag, r.outside ? 0 : 1);
        EXPECT_EQ(d.QELSymbols->isVisible(), !r.outside);
        EXPECT_EQ(d.SymbolsButton->text(), r.outside ? QStringLiteral("Sym&bols") : QStringLiteral("&Close"));
        if (!r.outside)
            d.SymbolsButtonClick(); // closes it again
        ASSERT_EQ(d.QELSymbols->Tag, 0);
    }
    // The data-type preview likewise.
    d.DataTypeComboBox->setEditText(QStringLiteral("TSH"));
    d.PreviewButtonClick();
    ASSERT_TRUE(d.QELDataTypePreview->isVisible());
    // Three pixels above and left of the button, so outside it; releasing there must close the
    // preview and give its button the old text back.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-3, -3), d.OKButton->mapToGlobal(QPointF(-3, -3)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(d.OKButton, &release);
    EXPECT_FALSE(d.QELDataTypePreview->isVisible());
    EXPECT_EQ(d.PreviewButton->text(), QStringLiteral("&Preview"));
}

TEST_F(GraphDocumentDialogs, ReportTakesTheSchemeInForceAtEveryOpening)
{
    int size = 13;
    // The loader stands for the settings in force. It reads size by reference, so the next window
    // gets whatever the variable holds when it opens.
    TQELGraphDetails::LoadScheme = [&size] {
        TQELGraphDetails::TextFamily = QStringLiteral("Courier New");
        TQELGraphDetails::TextSize = size;
        TQELGraphDetails::BGColor = qel::clYellow;
    };
    // Two openings with different sizes: if the scheme were loaded once and kept, the second
    // window would still show 13.
    for (int s : { 13, 15 }) {
        SCOPED_TRACE(s);
        size = s;
        TQELGraphDetails d(nullptr, QStringList { QStringLiteral("1. File: /data/a.KXD") });
        QTextCursor c(d.DetailsRichEdit->document());
        // Steps over the first character, because the cursor reports the format of the character
        // before it.
        c.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(c.charFormat().font().pointSize(), s);
        EXPECT_EQ(d.DetailsRichEdit->palette().color(QPalette::Base), QColor(255, 255, 0));
    }
    // The loader refers to a local variable, so it must not stay installed after the test.
    TQELGraphDetails::LoadScheme = {};
}

namespace {

// The scan's records of n graphs g1.KXG .. (two-digit names from 10 graphs on) in the folder, created
// on day 45000; even ones locked when lockEven.
void ScannedGraphs(const qeltest::ScratchFolder& folder, int n, bool lockEven = false)
{
    // Replaces whatever was scanned before. No files are written, so these graphs can be listed
    // and selected but not opened.
    GraphFileDetails.clear();
    // The padding keeps alphabetical and numerical order the same: from 10 graphs on, g02 sorts
    // before g10, which g2 would not.
    for (int i = 1; i <= n; ++i)
        GraphFileDetails << QStringList { folder.file(QStringLiteral("g%1.KXG").arg(
                                              i, n >= 10 ? 2 : 1, 10, QLatin1Char('0'))),
            QStringLiteral("TSH"), QStringLiteral("Graph %1").arg(i),
            lockEven && i % 2 == 0 ? QStringLiteral("Locked") : QStringLiteral("Unlocked"),
            QStringLiteral("1"), QStringLiteral("45000.000000000000"), QStringLiteral("45001.000000000000") }
                                .join(QString(qel::RecordSeparator));
}

} // namespace

// Filling the list steps the main window's progress bar once every twentieth of the shown graphs:
// reversing 45 graphs makes 45 checks of 3 rows.
TEST_F(GraphDocumentDialogs, BrowserStepsTheProgressBarWhileTheRowsAreFilled)
{
    ScannedGraphs(folder, 45);
    // Created before the browser, because the first filling of the list is counted as well.
    qeltest::ProgressCalls progress;
    TQELGraphBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    // A twentieth of 45 is 2.25, taken as steps of 3 rows; the check is called for each row, hence
    // 45 calls.
    const QString check = QStringLiteral("check 3");
    EXPECT_EQ(progress.calls.count(check), 45);
    // Forgets the calls of the first filling, so the next count belongs to the reversal alone.
    progress.calls.clear();
    QTest::mouseClick(b.DesRadioButton, Qt::LeftButton);
    ASSERT_TRUE(b.ApplyButton->isEnabled());
    QTest::mouseClick(b.ApplyButton, Qt::LeftButton);
    ASSERT_FALSE(progress.calls.isEmpty());
    EXPECT_EQ(progress.calls.first(), QStringLiteral("setup Reversing graphs 100 4"));
    EXPECT_EQ(progress.calls.count(check), 45);
    EXPECT_EQ(progress.calls.last(), QStringLiteral("finalise 24 10"));
    EXPECT_EQ(b.ChosenPath(), folder.file(QStringLiteral("g45.KXG")));
}

// A click on a blank row, or below the rows of a short list, chooses the nearest graph.
TEST_F(GraphDocumentDialogs, BrowserClicksOffTheGraphsChooseTheNearestGraph)
{
    ScannedGraphs(folder, 3);
    TQELGraphBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    TQELListBox* list = b.FileListBox;
    // The centre of a row in viewport coordinates. Rows 0 and 4 are the blank ones around the
    // three graphs.
    const auto rowAt = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    struct Row {
        const char* name;
        QPoint at;
        int chosen;
    };
    const Row rows[] = {
        { "below the rows", QPoint(20, list->viewport()->height() - 3), 3 },
        { "the top blank row", rowAt(0), 1 },
        { "the bottom blank row", rowAt(4), 3 },
    };
    // Makes sure that the first click really lands below the last row; in a lower window it would
    // hit a row and test something else.
    ASSERT_GT(list->viewport()->height() - 3, list->visualRect(list->model()->index(4, 0)).bottom());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Takes the focus away from the list, so that the click has to bring it back.
        b.RefreshButton->setFocus();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.at);
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(list->ItemIndex(), r.chosen);
        EXPECT_EQ(b.ChosenPath(), folder.file(QStringLiteral("g%1.KXG").arg(r.chosen)));
        EXPECT_EQ(b.HeaderValue->text(), QStringLiteral("Graph %1").arg(r.chosen));
    }
}

// Applying another filter steps the progress bar between its parts: filtering, widths, controls,
// the list (with its own step and rows) and the details.
TEST_F(GraphDocumentDialogs, BrowserFilterStepsTheProgressBarBetweenItsParts)
{
    // Locks the even ones, g2 and g4, so the filter leaves two of the four.
    ScannedGraphs(folder, 4, true);
    qeltest::ProgressCalls progress;
    TQELGraphBrowse b(nullptr);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QApplication::setActiveWindow(&b);
    // Drops the calls made while the browser was built.
    progress.calls.clear();
    QTest::mouseClick(b.LockedRadioButton, Qt::LeftButton);
    QTest::mouseClick(b.ApplyButton, Qt::LeftButton);
    // Three updates for filtering, widths and controls, a fourth for the list's own step, one
    // check for each of the two rows, and a last update once the list is done. With so few graphs
    // the step is 1 row.
    EXPECT_EQ(progress.calls,
        (QStringList { "setup Updating display 100 4", "update", "update", "update", "update", "check 1",
            "check 1", "update", "finalise 24 10" }));
    EXPECT_EQ(b.FoundPanel->text(), QStringLiteral(" 2"));
}
