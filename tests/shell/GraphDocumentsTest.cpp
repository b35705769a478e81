/*
 * Drives the main window through the life of a graph document: making one from a data file,
 * saving, closing, locking, reopening and browsing. The fixture gives each test a scratch program
 * folder and its own main window, and replaces the message service and the file dialogs, so no box
 * waits for a user. Tests click or call the window's commands, then check the global graph state,
 * the files on disk and the recorded questions. A new graph needs a data file at the head of the
 * data reopen list, and a handler for a modal dialog has to be registered before the command that
 * opens it.
 */
#include "common/FreshHome.h"
#include "graph/GraphDocsSupport.h"

#include "WhenModal.h"
#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGraphBrowseForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/gui/QELNewGraphForm.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/GraphNotesEditor.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using graphdocs::DataFileSpec;
using graphdocs::RegularSets;

namespace {

// Answers the boxes in turn (then OK, or Yes where there is no OK) and keeps them.
class GraphDocumentMessages : public qel::MessageService {
public:
    void beep() override { ++beeps; }
    QMessageBox::StandardButton show(const qel::MessageRequest& r) override
    {
        // Stored before an answer is picked, so the size of the list counts the boxes shown and
        // requests[0] is the first question since the last clear.
        requests << r;
        // One queued answer is used up per box. An answer left over would go to the next box, so
        // the tests assign the whole list anew rather than append to it.
        if (!answers.isEmpty())
            return answers.takeFirst();
        // With an empty queue a Yes/No/Cancel question is thus answered Yes, which means that a
        // test expecting No or Cancel has to queue it.
        return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    }
    // Joined into the failure output of assertions, so that a failed step shows which boxes came
    // up.
    QStringList Texts() const
    {
        QStringList t;
        for (const auto& r : requests)
            t << r.text;
        return t;
    }
    QList<qel::MessageRequest> requests;
    QList<QMessageBox::StandardButton> answers;
    int beeps = 0;
};

// Fixture for tests that share the program's global state. SetUp puts the globals into a known
// state before the main window is built, and TearDown takes the windows down before it resets
// them.
class GraphDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::ResetProgramState();
        graphtest::ResetGraphState();
        // Kept because the program folder is global; TearDown puts it back once the scratch folder
        // is no longer wanted.
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        ProgramMode = QLatin1Char('D');
        GraphReopenList.clear();
        DataReopenList.clear();
        // Not 'L', the value with which entering graph mode opens the most recent graph of the
        // reopen list.
        GraphStartFile = QLatin1Char('N');
        // As many as the reopen list holds, so the menu hides nothing unless a test lowers the
        // count.
        GraphReopenCount = 12;
        SetDefaultGraphTemplate(WorkingTemplate);
        main = std::make_unique<TQELMain>();
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        // The data window goes before the main window, and its global pointer is cleared so that
        // nothing later follows it. Deleting null does nothing, which covers the tests that end
        // without a data window.
        delete QELData;
        QELData = nullptr;
        main.reset();
        // The hooks are global and the dialog of SaveAs captures this fixture, so they have to be
        // emptied before the fixture is destroyed.
        qel::SetDataSaveDialog({});
        qel::SetDataOpenDialog({});
        qel::SetAtomicWriteFault({});
        qel::SetProgramFolder(previousFolder);
        graphtest::ResetGraphState();
    }
    // An estimated data file whose function draws.
    QString DataFile(const QString& name, int sets = 10)
    {
        DataFileSpec spec;
        spec.Sets = RegularSets(sets, 4, 0.05, 60);
        const QString path = folder.file(name);
        // EXPECT and not ASSERT, because a fatal assertion of the test library can only stand in a
        // function returning void.
        EXPECT_TRUE(graphdocs::WriteDataFile(path, spec));
        return path;
    }
    // The graph mode with a drawn graph made from the data file, never saved.
    void NewGraphFrom(const QString& dataFile)
    {
        // The new graph dialog comes up with its last-file choice checked, and that choice takes
        // the head of this list. Pressing OK alone is therefore enough to pick the data file.
        DataReopenList = QStringList { dataFile };
        // Skipped when already in graph mode, so a loop can call this method again for its next
        // graph.
        if (ProgramMode != QLatin1Char('G'))
            main->SwitchToGraphSBClick();
        // Registered before the command, since the dialog runs modally and the command does not
        // return until it is closed.
        qeltest::WhenModal<TQELNewGraph>([](TQELNewGraph* d) { d->OKButton->click(); });
        main->GraphNewSBClick();
    }
    // Saves through the save dialog under the given name (the name the dialog proposed is kept).
    void SaveAs(const QString& path, bool saveAs = false)
    {
        // The hook outlives this call and stays until the next SaveAs or TearDown, hence the copy
        // of path. If a save asks for no name, proposed keeps its former value.
        qel::SetDataSaveDialog([this, path](QWidget*, const qel::DataFileDialogRequest& r) {
            proposed = r.FileName;
            return path;
        });
        // Save reaches the dialog while the graph has no file yet. Save As is the way to give
        // another name to a graph already on disk.
        if (saveAs)
            main->Graph_SaveAsClick();
        else
            main->GraphSaveSBClick();
    }
    QAction* ReopenItem(int i) const
    {
        // Looked up on each call rather than kept, because updating the menu can replace its
        // items. The index counts from 0, and an item that is not there gives null.
        return main->findChild<QMenu*>(QStringLiteral("Graph_Reopen"))
            ->findChild<QAction*>(QStringLiteral("Item%1").arg(i));
    }
    void Shot(QWidget* w, const char* name)
    {
        // Pictures are written only when a screenshot folder is set; no check depends on them.
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }

    // The order of the members matters: home takes the folder's path, and scoped refers to
    // messages. Members are built from top to bottom and destroyed in reverse.
    qeltest::ScratchFolder folder;
    qeltest::FreshHome home { folder.path() };
    QString previousFolder;
    // The file name the save dialog was opened with, filled in by the hook of SaveAs.
    QString proposed;
    GraphDocumentMessages messages;
    qel::ScopedMessageService scoped { messages };
    std::unique_ptr<TQELMain> main;
};

} // namespace

// One run through the whole path of a user, in which each stage uses the result of the one before:
// the data save fills the data reopen list, the new graph takes its head, and the graph save fills
// the list from which the graph is reopened.
TEST_F(GraphDocumentsTest, TheRoadEstimateSaveNewGraphSaveCloseReopen)
{
    // The example file, estimated and saved through the data window.
    const QString data = folder.file("run1.KXD");
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), data));
    // A copied file takes over the permissions of its source, and the data window has to write its
    // estimate back into this one.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    main->GetData(QStringLiteral("Reopen") + data);
    ASSERT_NE(QELData, nullptr);
    // Estimated before saving, so that the file holds a function the graph can draw.
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated()) << messages.Texts().join("\n").toStdString();
    main->SSDataSaveSBClick();
    ASSERT_TRUE(DataCloseAccepted);
    ASSERT_FALSE(DataReopenList.isEmpty());
    // The new graph dialog below relies on this entry for its last-file choice.
    EXPECT_EQ(DataReopenList.first(), data);
    // Cleared so that the later checks for no boxes cover the graph part alone.
    messages.requests.clear();

    main->SwitchToGraphSBClick();
    ASSERT_EQ(ProgramMode, QLatin1Char('G'));
    // Read inside the handler, before OK closes the dialog, and checked after the command has
    // returned.
    bool lastWay = false;
    qeltest::WhenModal<TQELNewGraph>([&](TQELNewGraph* d) {
        lastWay = d->LastRadioButton->isChecked() && d->OKButton->isEnabled();
        Shot(d, "new_graph_last_file");
        d->OKButton->click();
    });
    main->GraphNewSBClick();
    EXPECT_TRUE(lastWay);
    ASSERT_TRUE(GraphDocOpen) << messages.Texts().join("\n").toStdString();
    ASSERT_TRUE(GraphDrawable);
    // Two separate flags: a new graph is unsaved because it has no file, yet not modified because
    // nothing changed since it was made.
    EXPECT_TRUE(GraphUnsaved);
    EXPECT_FALSE(GraphModifiedFlag);
    // The name comes from the data file with the extension exchanged, run1.KXD giving run1.KXG,
    // although no such file exists yet.
    EXPECT_EQ(GraphFileName, folder.file("run1.KXG"));
    EXPECT_EQ(QELGraph->windowTitle(), QStringLiteral("run1.KXG"));
    // The graph window sits inside the main window, so the main caption names the graph.
    const QString titled = TQELMain::ProgramTitle() + QStringLiteral(" - [run1.KXG]");
    EXPECT_EQ(main->windowTitle(), titled);
    ASSERT_FALSE(QELGraph->GraphImage->Picture.isNull());
    QApplication::processEvents();
    Shot(main.get(), "road_new_graph");
    // Kept as a value, so that it is still there for comparison after the graph has been closed
    // and read again.
    const QImage drawn = QELGraph->GraphImage->Picture;

    SaveAs(folder.file("run1.KXG"));
    // The dialog is offered the bare file name, without its folder.
    EXPECT_EQ(proposed, QStringLiteral("run1.KXG"));
    ASSERT_TRUE(QFileInfo(folder.file("run1.KXG")).isFile()) << messages.Texts().join("\n").toStdString();
    EXPECT_FALSE(GraphUnsaved);
    EXPECT_EQ(GraphReopenList, QStringList { folder.file("run1.KXG") });

    main->GraphCloseSBClick();
    EXPECT_FALSE(GraphDocOpen);
    EXPECT_EQ(main->windowTitle(), TQELMain::ProgramTitle());
    // Neither the first save nor the close of a saved, unchanged graph asks anything.
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.Texts().join("\n").toStdString();

    ASSERT_NE(ReopenItem(0), nullptr);
    EXPECT_EQ(ReopenItem(0)->text(), QStringLiteral("&0  ") + folder.file("run1.KXG"));
    ReopenItem(0)->trigger();
    ASSERT_TRUE(GraphDocOpen);
    EXPECT_TRUE(GraphDrawable);
    EXPECT_FALSE(GraphUnsaved);
    EXPECT_EQ(main->windowTitle(), titled);
    QApplication::processEvents();
    // The comparison is of the image content. It needs the same image size both times, so the main
    // window must not be resized between the two drawings.
    EXPECT_TRUE(QELGraph->GraphImage->Picture == drawn) << "the reopened graph draws the same picture";
    Shot(main.get(), "road_reopened_graph");
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.Texts().join("\n").toStdString();
}

// Calls the list update directly with a given list before it, and compares both the global list
// and the copy stored in the program folder.
TEST_F(GraphDocumentsTest, ReopenListKeepsTwelveAndMovesAListedGraphToTheHead)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << folder.file(QStringLiteral("g%1.KXG").arg(i));
    struct Row {
        const char* name;
        QStringList before;
        QString saved;
        QStringList after;
    };
    // With g0 to g11 listed, a new name gives new, g0 to g10, and g11 falls out. Saving g5 gives
    // g5, g0 to g4, g6 to g11, still twelve. The upper-case row shows that the new spelling
    // replaces the old one instead of being added as a second entry.
    const Row rows[] = {
        { "empty list", {}, twelve[0], { twelve[0] } },
        { "a new graph drops the oldest of twelve", twelve, folder.file("new.KXG"),
            QStringList { folder.file("new.KXG") } + twelve.mid(0, 11) },
        { "a listed graph moves to the head", twelve, twelve[5],
            QStringList { twelve[5] } + twelve.mid(0, 5) + twelve.mid(6) },
        { "names compare without case", twelve, twelve[3].toUpper(),
            QStringList { twelve[3].toUpper() } + twelve.mid(0, 3) + twelve.mid(4) },
        { "the head stays", twelve, twelve[0], twelve },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GraphReopenList = r.before;
        main->UpdateGraphsReopenList(r.saved);
        EXPECT_EQ(GraphReopenList, r.after);
        QStringList stored;
        ReadGraphsReopenList(folder.path(), stored);
        // When the head is saved again the list does not change, so that row makes no demand on
        // the stored copy, which may still be that of the row before.
        if (r.before != r.after || r.before.isEmpty()) {
            EXPECT_EQ(stored, r.after);
        }
    }
}

// The menu shows the smaller of the count and the length of the list: a count of 4 gives 4 items,
// and a count of 20 with twelve graphs gives 12.
TEST_F(GraphDocumentsTest, ReopenMenuCaptionsAndCount)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << folder.file(QStringLiteral("g%1.KXG").arg(i));
    GraphReopenList = twelve;
    struct Row {
        const char* name;
        int count;
        int items;
    };
    const Row rows[]
        = { { "all twelve", 12, 12 }, { "count 4 shows four", 4, 4 }, { "count above the list", 20, 12 } };
    // The mark is one character so that it can serve as the item's key; the items at index 10 and
    // 11 therefore get A and B.
    const QString marks = QStringLiteral("0123456789AB");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GraphReopenCount = r.count;
        main->UpdateGraphsReopenMenu();
        QMenu* menu = main->findChild<QMenu*>(QStringLiteral("Graph_Reopen"));
        EXPECT_TRUE(menu->menuAction()->isEnabled());
        // Fatal, because the loop below indexes the actions up to the expected number.
        ASSERT_EQ(menu->actions().size(), r.items);
        for (int i = 0; i < r.items; ++i) {
            EXPECT_EQ(menu->actions()[i]->text(),
                QStringLiteral("&") + marks[i] + QStringLiteral("  ") + twelve[i]);
            // The object name counts in decimal, unlike the mark: the item marked A is Item10.
            // ReopenItem finds the items by this name.
            EXPECT_EQ(menu->actions()[i]->objectName(), QStringLiteral("Item%1").arg(i));
        }
    }
    // With nothing to reopen, the entry of the submenu itself is greyed.
    GraphReopenList.clear();
    main->UpdateGraphsReopenMenu();
    EXPECT_FALSE(main->findChild<QMenu*>(QStringLiteral("Graph_Reopen"))->menuAction()->isEnabled());
}

// Save As with a wrong extension shows the corrected name and waits for consent. The first loop
// leaves other.KXG on disk, which the question about replacing then needs.
TEST_F(GraphDocumentsTest, SaveAsCorrectsTheExtensionAndCancelSavesNothing)
{
    NewGraphFrom(DataFile("run2.KXD"));
    ASSERT_TRUE(GraphDocOpen && GraphDrawable);
    const QString corrected = folder.file("other.KXG");
    const QString lead = QStringLiteral(
        "The specified file name does not have the required .KXG extension and has been corrected to:");
    struct Row {
        const char* name;
        QMessageBox::StandardButton answer;
        bool written;
    };
    // Cancel comes first, while the corrected file does not exist yet; after the OK row it does,
    // and the same check could no longer show that Cancel wrote nothing.
    const Row rows[] = { { "Cancel", QMessageBox::Cancel, false }, { "OK", QMessageBox::Ok, true } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        messages.requests.clear();
        messages.answers = { r.answer };
        SaveAs(folder.file("other.txt"), true);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
        EXPECT_EQ(
            messages.requests[0].text, lead + QStringLiteral("\r\r") + corrected + QStringLiteral("\r"));
        EXPECT_EQ(messages.requests[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(QFileInfo::exists(corrected), r.written);
        EXPECT_FALSE(QFileInfo::exists(folder.file("other.txt")));
        // After Cancel the graph keeps the name it got from its data file, run2.KXG, and stays
        // unsaved. After OK it carries the corrected name.
        EXPECT_EQ(GraphFileName, r.written ? corrected : folder.file("run2.KXG"));
        EXPECT_EQ(GraphUnsaved, !r.written);
    }
    // A corrected name of an existing file asks before replacing it; No keeps it.
    messages.requests.clear();
    messages.answers = { QMessageBox::No };
    const QFileInfo before(corrected);
    // other.dat is corrected to other.KXG, now an existing file, so the buttons change from OK and
    // Cancel to Yes and No. Correction and replacement are asked in a single box.
    SaveAs(folder.file("other.dat"), true);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(messages.requests[0].text.endsWith(QStringLiteral(
        "However, a file with this name already exists.  Do you want to replace the existing file?")));
    // A name that is only an extension is refused.
    messages.requests.clear();
    // The extension is right here but no name stands before it. The queue is empty by now, so the
    // box takes the default answer, and nothing may be written.
    SaveAs(folder.file(".KXG"), true);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("The specified file name is invalid."));
    EXPECT_FALSE(QFileInfo::exists(folder.file(".KXG")));
}

// Each row makes a fresh graph, brings it into the row's state, closes it with one answer and then
// looks at the first question, at whether the graph is still open and at the lock state in the
// file.
TEST_F(GraphDocumentsTest, CloseQuestionsAndLockOnClose)
{
    const QString modified = QStringLiteral("Graph \"run3.KXG\" has been modified.  Save changes?");
    const QString unsaved
        = QStringLiteral("Graph \"run3.KXG\" has not yet been saved to disk.  Do you want to save it?");
    const QString lockQ
        = QStringLiteral("Please confirm that you want Graph \"run3.KXG\" to be closed in a Locked state.");
    struct Row {
        const char* name;
        bool saveFirst;
        bool modify;
        bool lockDown;
        QMessageBox::StandardButton answer;
        // The first question expected; an empty string means that the close must not ask at all.
        QString question;
        bool open;
        // Looked at only in rows that saved first, since the others have no file to read.
        bool fileLocked;
    };
    // A modified graph is asked about its changes first, even with the lock button down. The lock
    // confirmation comes first only when there is nothing to save, and No there still closes the
    // graph, but unlocked.
    const Row rows[] = {
        { "modified with LockSB down, Yes writes it locked", true, true, true, QMessageBox::Yes, modified,
            false, true },
        { "unchanged saved with LockSB down, No closes it unlocked", true, false, true, QMessageBox::No,
            lockQ, false, false },
        { "never saved, Cancel keeps it open", false, false, false, QMessageBox::Cancel, unsaved, true,
            false },
        { "unchanged saved unlocked: no question", true, false, false, QMessageBox::Ok, QString(), false,
            false },
    };
    const QString data = DataFile("run3.KXD");
    const QString graph = folder.file("run3.KXG");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Takes away the file of the row before, so that each row starts with a graph that was
        // never saved. Removing a missing file merely returns false.
        QFile::remove(graph);
        NewGraphFrom(data);
        ASSERT_TRUE(GraphDocOpen && GraphDrawable);
        if (r.saveFirst) {
            SaveAs(graph);
            ASSERT_TRUE(QFileInfo::exists(graph));
        }
        // Set after the optional save, so that the close meets exactly the state given in the row.
        GraphModifiedFlag = r.modify;
        // The lock button is pressed in each row and released again for the unlocked ones, so
        // those rows also show that the menu's check mark goes off again.
        main->SpeedButton("LockSB")->click();
        if (!r.lockDown)
            main->SpeedButton("UnlockSB")->click();
        EXPECT_EQ(main->MenuItem("Graph_Lock")->isChecked(), r.lockDown);
        messages.requests.clear();
        messages.answers = { r.answer };
        main->GraphCloseSBClick();
        if (r.question.isEmpty()) {
            EXPECT_TRUE(messages.requests.isEmpty());
        } else {
            // Only the first box is compared. A further one would find the queue empty and get the
            // default answer.
            ASSERT_FALSE(messages.requests.isEmpty());
            EXPECT_EQ(messages.requests[0].text, r.question);
            EXPECT_EQ(messages.requests[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        }
        EXPECT_EQ(GraphDocOpen, r.open);
        if (r.saveFirst) {
            // Preset to the opposite of what is expected, so that the check can pass only if
            // reading the file sets the flag.
            LoadedGraphLocked = !r.fileLocked;
            qel::ReadGraphFile(graph);
            EXPECT_EQ(LoadedGraphLocked, r.fileLocked);
        }
        // The Cancel row leaves its graph open. It is closed here without saving, so that the next
        // row can start.
        if (GraphDocOpen) {
            messages.answers = { QMessageBox::No };
            main->GraphCloseSBClick();
        }
        // The button belongs to the main window and outlives the graph, so its state would carry
        // over into the next row.
        main->SpeedButton("UnlockSB")->click();
    }
}

// Three commands that must leave an open, modified graph as it is: a cancelled switch to data
// mode, reopening the same graph, and reopening a file that is gone.
TEST_F(GraphDocumentsTest, DataModeAsksTheGraphsQuestionFirstAndReopeningTheOpenGraphDoesNothing)
{
    NewGraphFrom(DataFile("run4.KXD"));
    SaveAs(folder.file("run4.KXG"));
    ASSERT_TRUE(GraphDocOpen);
    GraphModifiedFlag = true;
    messages.requests.clear();
    messages.answers = { QMessageBox::Cancel };
    main->SwitchToDataSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(
        messages.requests[0].text, QStringLiteral("Graph \"run4.KXG\" has been modified.  Save changes?"));
    EXPECT_EQ(ProgramMode, QLatin1Char('G'));
    EXPECT_TRUE(GraphDocOpen);

    // The Reopen item of the graph open: no question, no new reading.
    messages.requests.clear();
    // Goes up with each drawing, so an unchanged number shows that the graph was not drawn again.
    const int displays = QELGraph->DisplayCount;
    ReopenItem(0)->trigger();
    EXPECT_TRUE(messages.requests.isEmpty());
    // The change is still pending, so the graph in memory was not replaced by the one on disk.
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_EQ(QELGraph->DisplayCount, displays);

    // A missing file in the list is reported and stays in it.
    const QString gone = folder.file("gone.KXG");
    GraphReopenList.prepend(gone);
    // Changing the list does not change the menu; without this call item 0 would still be
    // run4.KXG.
    main->UpdateGraphsReopenMenu();
    ReopenItem(0)->trigger();
    // Exactly one box, although the open graph is modified: the missing file is found before
    // anyone is asked about saving.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Could not find graph file\r\r") + gone);
    EXPECT_EQ(GraphReopenList.first(), gone);
    EXPECT_TRUE(GraphDocOpen);
    // Cleared so that TearDown does not take down a window with a modified graph.
    GraphModifiedFlag = false;
}

// Two ways for a save to fail, a target that cannot be replaced and a write that breaks off. After
// each of them the graph in memory must still match the file it came from.
TEST_F(GraphDocumentsTest, FailedSavesKeepTheOldFileAndTheGraphsName)
{
    NewGraphFrom(DataFile("run5.KXD"));
    const QString graph = folder.file("run5.KXG");
    SaveAs(graph);
    ASSERT_TRUE(QFileInfo::exists(graph));
    QFile f(graph);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The full content, not just the size or date, is compared after the failed write.
    const QByteArray old = f.readAll();
    f.close();

    // A folder in place of the target cannot be replaced.
    const QString blocked = folder.file("blocked.KXG");
    ASSERT_TRUE(QDir().mkpath(blocked));
    messages.requests.clear();
    SaveAs(blocked, true);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Cannot overwrite existing file ") + blocked
            + QStringLiteral(".  It might be open in another application."));
    EXPECT_EQ(GraphFileName, graph);
    EXPECT_TRUE(QFileInfo(blocked).isDir());

    // A write that fails leaves the old file, name, version and lock state.
    GraphModifiedFlag = true;
    // Given a known value so that the check after the failed save can show that it did not stick
    // to a new one.
    GraphFileVersion = 150;
    // The button is down, yet GraphLocked must be false afterwards: the graph counts as locked
    // only once it has been written that way.
    main->SpeedButton("LockSB")->click();
    // Makes atomic writes fail until it is emptied. That is done right after the save, so that the
    // fault touches no other write.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    messages.requests.clear();
    main->GraphSaveSBClick();
    qel::SetAtomicWriteFault({});
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Unable to save graph to disk.  Disk full?"));
    EXPECT_EQ(GraphFileName, graph);
    EXPECT_EQ(GraphFileVersion, 150);
    EXPECT_FALSE(GraphLocked);
    EXPECT_TRUE(GraphModifiedFlag);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    f.close();
    main->SpeedButton("UnlockSB")->click();
    GraphModifiedFlag = false;
}

// The notes editor is replaced by a function that fills in lines and says whether they were
// accepted, so both outcomes can be tried without a dialog.
TEST_F(GraphDocumentsTest, NotesMarkTheGraphModifiedOnlyWhenChanged)
{
    NewGraphFrom(DataFile("run6.KXD"));
    SaveAs(folder.file("run6.KXG"));
    ASSERT_FALSE(GraphModifiedFlag);
    struct Row {
        const char* name;
        bool accepted;
        QStringList typed;
        QStringList stored;
        bool modified;
    };
    // Taken before the rows run, because the first row expects exactly these notes to survive.
    const QStringList before = GraphNotes;
    // The first row changes the lines but does not accept them, so they are dropped. In the
    // second, six lines come back and three are stored: empty lines at the end go, the one between
    // two texts stays.
    const Row rows[] = {
        { "closed unchanged", false, { QStringLiteral("ignored") }, before, false },
        { "three empty lines at the end", true,
            { QStringLiteral("Pools of March"), QString(), QStringLiteral("second"), QString(), QString(),
                QString() },
            { QStringLiteral("Pools of March"), QString(), QStringLiteral("second") }, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GraphModifiedFlag = false;
        qel::SetGraphNotesEditor([&r](QWidget*, QStringList& notes) {
            notes = r.typed;
            return r.accepted;
        });
        main->GraphNotesSBClick();
        EXPECT_EQ(GraphNotes, r.stored);
        EXPECT_EQ(GraphModifiedFlag, r.modified);
        EXPECT_FALSE(GraphUnsaved);
    }
    // TearDown does not empty this hook, and its function refers to a row that no longer exists
    // after the loop.
    qel::SetGraphNotesEditor({});
    GraphModifiedFlag = false;
}

// Opens graphs by two routes, the file dialog and the graph browser, and checks when the open
// graph's question comes up.
TEST_F(GraphDocumentsTest, OpenCommandsThroughTheDialogAndTheBrowser)
{
    const QString a = folder.file("a.KXG");
    const QString b = folder.file("b.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(a, { DataFile("fa.KXD") }));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(b, { DataFile("fb.KXD") }));
    main->SwitchToGraphSBClick();

    QString opened = folder.file("a.txt");
    // Captures opened by reference, so assigning another path to the variable below changes what
    // the dialog returns.
    qel::SetDataOpenDialog([&opened](QWidget*, const qel::DataFileDialogRequest& r) {
        EXPECT_EQ(r.Title, QStringLiteral(" Open QEL Graph"));
        return opened;
    });
    main->WindowsGraphOpenClick();
    // No file a.txt was ever written, yet the complaint is about the type: the extension is judged
    // before the file is looked for.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Invalid file type selected.  Graph files must have a .KXG extension."));
    EXPECT_FALSE(GraphDocOpen);
    opened = a;
    main->WindowsGraphOpenClick();
    ASSERT_TRUE(GraphDocOpen);
    EXPECT_EQ(GraphFileName, a);
    // Opening a graph also moves the current graph folder to that graph's own folder.
    EXPECT_EQ(CurGraphFolder, QFileInfo(a).absolutePath());

    // The browser's choice of the graph open does nothing, even when it is modified.
    GraphModifiedFlag = true;
    messages.requests.clear();
    // Prepares the choice for the next opening of the browser, so it has to be called before each
    // browse command. The path is copied because the handler runs later.
    const auto choose = [](const QString& path) {
        qeltest::WhenModal<TQELGraphBrowse>([path](TQELGraphBrowse* w) {
            EXPECT_EQ(w->OpenButton->text(), QStringLiteral("&Open Graph"));
            // The rows of the list box count from 1, so the last one is ShownCount itself. A path
            // that is not listed leaves the selection as it was.
            for (int r = 1; r <= w->ShownCount(); ++r)
                if (w->FileListBox->RowText(r).trimmed() == path)
                    w->FileListBox->SetItemIndex(r);
            w->OpenButton->click();
        });
    };
    choose(a);
    main->BrowserGraphOpenClick();
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(GraphFileName, a);
    // Another graph: the open one's question first; Cancel keeps it.
    messages.answers = { QMessageBox::Cancel };
    choose(b);
    main->BrowserGraphOpenClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Graph \"a.KXG\" has been modified.  Save changes?"));
    EXPECT_EQ(GraphFileName, a);
    // No gives up the change to a.KXG and goes on to open b.KXG; Cancel above had stopped the
    // whole command.
    messages.answers = { QMessageBox::No };
    choose(b);
    main->BrowserGraphOpenClick();
    EXPECT_EQ(GraphFileName, b);
    EXPECT_TRUE(GraphDocOpen && GraphDrawable);
    EXPECT_EQ(GraphReopenList.first(), b);
}

// Three new graphs in a row, each replacing the one before, differing in whether they can be drawn
// and whether they count as unsaved.
TEST_F(GraphDocumentsTest, NewGraphsThatCannotBeDrawnBlankAndBorrowed)
{
    main->SwitchToGraphSBClick();
    // A function whose data hardly spread opens without a drawing.
    DataFileSpec flat;
    // The largest value over the smallest is 10.003 / 10.000 = 1.0003, well under the 1.001 that
    // the message names.
    flat.Sets = { { "10.000", "10.001" }, { "10.002", "10.003" } };
    ASSERT_TRUE(graphdocs::WriteDataFile(folder.file("flat.KXD"), flat));
    NewGraphFrom(folder.file("flat.KXD"));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(
        messages.requests[0].text.startsWith(QStringLiteral("Either the data ratio Umax/Umin is < 1.001")));
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_FALSE(GraphDrawable);
    // Unsaved even without a drawing, since it was made from a data file and has none of its own.
    EXPECT_TRUE(GraphUnsaved);
    EXPECT_EQ(GraphFileName, folder.file("flat.KXG"));

    // A blank graph: untitled, not marked unsaved, no drawing; no question when it is left.
    messages.requests.clear();
    qeltest::WhenModal<TQELNewGraph>([](TQELNewGraph* d) {
        d->NewRadioButton->click();
        // The blanks around the text are there on purpose; the graph's data type must come out as
        // "Glucose".
        d->DataTypeComboBox->setEditText(QStringLiteral("  Glucose  "));
        d->DescriptionEdit->setText(QStringLiteral("Blank one"));
        d->OKButton->click();
    });
    main->GraphNewSBClick();
    // This also shows that the undrawable graph, though flagged unsaved, was left without a
    // question.
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_EQ(GraphFileName, QStringLiteral("Untitled.KXG"));
    EXPECT_EQ(GraphDataType, QStringLiteral("Glucose"));
    EXPECT_EQ(GraphDescription, QStringLiteral("Blank one"));
    EXPECT_FALSE(GraphUnsaved);
    EXPECT_EQ(CurrentGraphFunctions.Count, 0);

    // Borrowing: an untitled, unsaved graph with the borrowed functions and the new description.
    const QString source = folder.file("source.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(source, { DataFile("fs.KXD") }));
    qeltest::WhenModal<TQELNewGraph>([source](TQELNewGraph* d) {
        d->BorrowRadioButton->click();
        d->FileEdit->setText(source);
        d->DescriptionEdit->setText(QStringLiteral("Borrowed"));
        d->OKButton->click();
    });
    main->GraphNewSBClick();
    EXPECT_TRUE(GraphDocOpen && GraphDrawable);
    EXPECT_EQ(GraphFileName, QStringLiteral("Untitled.KXG"));
    EXPECT_EQ(GraphDescription, QStringLiteral("Borrowed"));
    // Unlike the blank graph, the borrowed one counts as unsaved: it already holds the function
    // taken over from the source, which names one data file.
    EXPECT_TRUE(GraphUnsaved);
    EXPECT_EQ(CurrentGraphFunctions.Count, 1);
    // Its first save asks for a name.
    SaveAs(folder.file("borrowed.KXG"));
    // No earlier save in this test filled proposed, so this text proves that the dialog was
    // opened.
    EXPECT_EQ(proposed, QStringLiteral("Untitled.KXG"));
    EXPECT_TRUE(QFileInfo::exists(folder.file("borrowed.KXG")));
}

// An "&" in a caption marks the key of the item, so a path with one must be doubled for display
// while the path used for opening stays as it is.
TEST_F(GraphDocumentsTest, ReopenItemOfAFolderWithAnAmpersandShowsAndOpensIt)
{
    // The subfolder has to exist before the data file and the graph are written into it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("R&D")));
    const QString data = DataFile(QStringLiteral("R&D/f.KXD"));
    const QString graph = folder.file(QStringLiteral("R&D/lab.KXG"));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, { data }));
    main->SwitchToGraphSBClick();
    GraphReopenList = QStringList { graph };
    main->UpdateGraphsReopenMenu();
    QMenu* menu = main->findChild<QMenu*>(QStringLiteral("Graph_Reopen"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    // "&&" is how a caption shows one "&"; the mark stays the item's key.
    QString shown = graph;
    shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&0  ") + shown);
    // popup returns at once, unlike exec, so the key can be sent to the open menu on the next
    // line.
    menu->popup(main->mapToGlobal(QPoint(100, 100)));
    QTest::keyClick(menu, Qt::Key_0);
    ASSERT_TRUE(GraphDocOpen) << messages.Texts().join("\n").toStdString();
    // A single "&" again: the graph opened is the one in the list, not a path read back from the
    // caption.
    EXPECT_EQ(GraphFileName, graph);
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.Texts().join("\n").toStdString();
}

// A hint left in the status bar must give way to the graph's description as soon as the pointer
// moves over the picture.
TEST_F(GraphDocumentsTest, PointerOverTheGraphShowsItsDescriptionAgain)
{
    NewGraphFrom(DataFile(QStringLiteral("run8.KXD")));
    ASSERT_TRUE(GraphDocOpen && GraphDrawable);
    // Set directly, after the graph was opened, so the text can reach the status bar only through
    // the mouse move.
    GraphDescription = QStringLiteral("Serum TSH, analyser 2");
    // The hint of a tool button the pointer passed on its way.
    main->SetStatusText(QStringLiteral("Open a graph from disk"));
    QWidget* image = QELGraph->GraphImage;
    ASSERT_TRUE(image->isVisible());
    const QPoint at(image->width() / 2, image->height() / 2);
    // A move without buttons, handed straight to the image, so the test does not depend on where
    // the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    EXPECT_EQ(main->StatusText(), QStringLiteral("Serum TSH, analyser 2"));
}
