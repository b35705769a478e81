/*
 * Drives the main window's data commands as a user would and checks the state they leave behind.
 * The fixture resets shared globals, opens the window and replaces the file dialogs with hooks
 * that record the request and return a path chosen by the test. A test therefore sets the answer
 * first, fires the command, then examines the global QELData, its grid, the dialog request and the
 * recorded messages. Those messages pile up until a test clears them, so a count holds only from
 * the last clear. A second fixture uses a message service that can fail once, to test a close that
 * breaks midway.
 */
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/DataGridStream.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"
#include "shell/ShellState.h"
#include "MainWindowTest.h"
#include "common/FailingMessages.h"
#include "grid/gui/QELDataGridView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture for the commands that need file dialogs. Paths come from the base's folder, messages are
// recorded there instead of shown, and the two hooks below stand in for the dialogs.
struct DataCommandsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // These globals outlive a single test when several run in one process. Entries left in the
        // reopen list would break the tests that expect their own file as Item0 or exactly one
        // menu item, so the list is emptied before the window is opened.
        DataReopenList.clear();
        DataReopenCount = 10;
        LowMeanAllowed = false;
        InitLoBLoD(BlankSpecimens);
        OpenMainWindow();
        // The hook captures the fixture by pointer and reads saveAnswer at the moment of the call,
        // so a test may change the answer between two commands without installing the hook again.
        qel::SetDataSaveDialog([this](QWidget*, const qel::DataFileDialogRequest& r) {
            lastSaveRequest = r;
            return saveAnswer;
        });
        qel::SetDataOpenDialog([this](QWidget*, const qel::DataFileDialogRequest& r) {
            lastOpenRequest = r;
            return openAnswer;
        });
    }
    // A saved data document with one value, closed again.
    QString SavedFile(const QString& name, const char* kind = "NewData")
    {
        // Cells are addressed column first, then row: 2.5 and 3.5 go to row 1 of columns 1 and 2.
        // The kind has to fit the extension in the name, as the callers pair them: NewData with
        // .KXD, NewSD with .KXS, NewReg with .KXR.
        const QString path = folder.file(name);
        TQELData w(QString::fromLatin1(kind));
        w.QELDataGrid()->SetCells(1, 1, QStringLiteral("2.5"));
        w.QELDataGrid()->SetCells(2, 1, QStringLiteral("3.5"));
        w.QELDataGrid()->DataType = QStringLiteral("Glucose");
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        // The path is returned even when the save failed, and the test goes on with the failure
        // recorded.
        EXPECT_TRUE(w.DataSave(path));
        return path;
    }

    // Path the save hook returns. It stays in force until changed, so a second save-as in the same
    // test gets the same name again.
    QString saveAnswer;
    // Copy of the last open request. Commands don't clear it, so it still holds the older request
    // if a later command opens no dialog.
    qel::DataFileDialogRequest lastOpenRequest;
    QString openAnswer;
    qel::DataFileDialogRequest lastSaveRequest;
};

} // namespace

TEST_F(DataCommandsTest, NewDocumentsSetTheCommandsOfTheirKind)
{
    main->NewDataFileClick();
    ASSERT_NE(QELData, nullptr);
    EXPECT_TRUE(Enabled("SSDataSaveSB"));
    EXPECT_TRUE(Enabled("SSEstFreeVFSB"));
    EXPECT_FALSE(Enabled("SSEstSumSB"));
    EXPECT_TRUE(Hidden("SSRegressionSB"));
    EXPECT_TRUE(Enabled("DataFile_Close"));
    // Ctrl+A belongs to the calculation that fits the open kind. It has to move, not be added: Qt
    // runs neither action when two enabled ones in the same context share a shortcut, which is why
    // the regression half also checks that the old owner lost it.
    EXPECT_EQ(main->MenuItem("Calculations_EstAllVF")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

    // The first document is still open, so this also covers replacing one kind by another, where
    // the commands of the old kind must be switched off again.
    main->NewRegFileClick();
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->GridType, gtReg);
    EXPECT_FALSE(Hidden("SSRegressionSB"));
    EXPECT_TRUE(Enabled("SSRegressionSB"));
    EXPECT_FALSE(Enabled("SSEstFreeVFSB"));
    EXPECT_EQ(main->MenuItem("Calculations_Regression")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_NE(main->MenuItem("Calculations_EstAllVF")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("Untitled.KXR  (100 X, Y Pairs)")));
}

TEST_F(DataCommandsTest, CloseResetsTheMainWindow)
{
    main->NewSDFileClick();
    main->SSDataCloseSBClick();
    EXPECT_EQ(QELData, nullptr);
    // The flag carries the outcome of the last close or save: true here and after a completed
    // save, false after a declined replacement or a failed close.
    EXPECT_TRUE(DataCloseAccepted);
    EXPECT_FALSE(Enabled("DataFile_Save"));
    EXPECT_FALSE(Enabled("SSDataSaveSB"));
    EXPECT_FALSE(main->MainMenu("QELCalculationsMenu")->menuAction()->isVisible());
    EXPECT_TRUE(Hidden("SSRegressionSB"));
    EXPECT_FALSE(Hidden("SSLoBInputSB"));
}

TEST_F(DataCommandsTest, AfterCloseTheExportDataItemsStayOff)
{
    openAnswer = SavedFile(QStringLiteral("export.KXD"));
    main->MenuItem(QStringLiteral("DataFile_OpenWindows"))->trigger();
    ASSERT_NE(QELData, nullptr);
    // The menu pointer is kept across the close and the second open, so the same action objects
    // are checked in all three states.
    QMenu* exportMenu = main->MenuItem(QStringLiteral("DataFile_Export"))->menu();
    ASSERT_NE(exportMenu, nullptr);
    ASSERT_EQ(exportMenu->actions().size(), 2);
    for (QAction* item : exportMenu->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();

    main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
    ASSERT_EQ(QELData, nullptr);
    ASSERT_TRUE(main->isEnabled());
    messages.requests.clear();
    for (QAction* item : exportMenu->actions()) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_FALSE(item->isEnabled());
        // QAction::trigger does nothing on a disabled action. An item left enabled would run its
        // export without a document, and a message from it would show up in the check below.
        item->trigger();
    }
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.requests.value(0).text.toStdString();

    // openAnswer still names the same file. The second open proves that the close switched the
    // items off only until the next document.
    main->MenuItem(QStringLiteral("DataFile_OpenWindows"))->trigger();
    ASSERT_NE(QELData, nullptr);
    for (QAction* item : exportMenu->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

TEST_F(DataCommandsTest, SaveAsksOnceThenWritesWithoutADialog)
{
    main->NewDataFileClick();
    TQELDataGrid& g = *QELData->QELDataGrid();
    g.SetCells(1, 1, QStringLiteral("12"));
    g.DataType = QStringLiteral("Glucose");
    saveAnswer = folder.file(QStringLiteral("first.KXD"));
    main->SSDataSaveSBClick();
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(lastSaveRequest.Title, QStringLiteral(" Save QEL Data file"));
    EXPECT_TRUE(DataCloseAccepted);
    EXPECT_EQ(g.FileName, saveAnswer);
    // The name before the save is kept beside the new one, here the default name of an untitled
    // document.
    EXPECT_EQ(g.OldFileName, QStringLiteral("Untitled.KXD"));
    EXPECT_FALSE(g.DataModified());
    // One value in column 1 is not yet a valid set. After 13 joins 12 in the same column, the
    // second save below leaves the count at 1.
    EXPECT_EQ(g.NValidSets, 0);
    EXPECT_EQ(DataReopenList.value(0), saveAnswer);
    EXPECT_TRUE(DataTypeList.contains(QStringLiteral("Glucose")));

    // This path is a trap: its folder does not exist. If the second save asked for a name again it
    // would receive this one, so the unchanged FileName shows that the dialog was skipped.
    saveAnswer = QStringLiteral("/nonexistent/never.KXD");
    g.SetCells(1, 2, QStringLiteral("13"));
    main->SSDataSaveSBClick();
    EXPECT_EQ(g.FileName, folder.file(QStringLiteral("first.KXD")));
    EXPECT_EQ(g.NValidSets, 1);
}

TEST_F(DataCommandsTest, SaveAsCorrectsTheExtension)
{
    main->NewDataFileClick();
    TQELDataGrid& g = *QELData->QELDataGrid();
    g.DataType = QStringLiteral("Glucose");
    saveAnswer = folder.file(QStringLiteral("values.txt"));
    // The correction is itself a message that needs an answer; Ok lets the save go on under
    // values.KXD.
    messages.answer = QMessageBox::Ok;
    main->DataFile_SaveAsClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "The specified file name does not have the required \".KXD\" extension and has been corrected "
            "to:\n\nvalues.KXD\n"));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("values.KXD"))));

    // The corrected file exists now: No writes nothing.
    messages.requests.clear();
    // The dialog still returns values.txt, which is corrected to values.KXD as before, but that
    // file now exists. Correction and replace question come as one message, and No ends the save.
    messages.answer = QMessageBox::No;
    g.SetCells(1, 1, QStringLiteral("1"));
    main->DataFile_SaveAsClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.endsWith(QStringLiteral(
        "However, a file with this name already exists.  Do you want to replace the existing file?")));
    EXPECT_FALSE(DataCloseAccepted);

    messages.requests.clear();
    // A bare extension has no base name, so it is refused instead of becoming a hidden file called
    // .KXD.
    saveAnswer = folder.file(QStringLiteral(".KXD"));
    main->DataFile_SaveAsClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("The specified file name is invalid."));

    messages.requests.clear();
    // The extension is compared without regard to case: lower.kxd passes with no message and keeps
    // its spelling.
    saveAnswer = folder.file(QStringLiteral("lower.kxd"));
    main->DataFile_SaveAsClick();
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(g.FileName, folder.file(QStringLiteral("lower.kxd")));
}

// A stored value whose cell text would be another number opens as an empty cell, with a warning
// that names the set and the cell; the document then saves, and opens again the same.
TEST_F(DataCommandsTest, AValueTheCellsCannotHoldOpensEmptyAndTheDocumentSaves)
{
    // 4321.0625 is 69137/16, exact in binary, so it survives the trip through cell text and its
    // ten stored bytes can be predicted and searched for in the file.
    const double marker = 4321.0625;
    const struct {
        const char* name;
        double value;
    } rows[] = { { "seventeen whole digits", 1.234e17 }, { "exponent form", 7.1589038316708e97 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.file(QStringLiteral("huge.KXD"));
        {
            TQELData w(QStringLiteral("NewData"));
            TQELDataGrid& g = *w.QELDataGrid();
            // Row 0 holds the set's name, which the warning must quote. The 1.5 in row 1 is a good
            // neighbour that has to survive the damaged cell in row 3.
            g.SetCells(2, 0, QStringLiteral("Level 2"));
            g.SetCells(2, 1, QStringLiteral("1.5"));
            g.SetCells(2, 3, FloatToStr(marker));
            g.DataType = QStringLiteral("Glucose");
            ASSERT_TRUE(w.DataSave(path));
        }
        // The marker's ten bytes replaced by the damaged number.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        const auto from = qel::DoubleToExtended(marker);
        const auto to = qel::DoubleToExtended(row.value);
        const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(from.data()), 10));
        // indexOf gives -1 when the marker is not found, and 0 would mean the very start of the
        // file; both are ruled out before any byte is replaced.
        ASSERT_GT(at, 0);
        // Ten bytes replace ten bytes, so everything behind them keeps its offset and only this
        // one number is damaged.
        bytes.replace(at, 10, QByteArray(reinterpret_cast<const char*>(to.data()), 10));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        messages.requests.clear();
        openAnswer = path;
        main->WindowsFileOpenClick();
        ASSERT_NE(QELData, nullptr);
        EXPECT_EQ(QELData->QELDataGrid()->Cells(2, 3), QString());
        EXPECT_EQ(QELData->QELDataGrid()->Cells(2, 1), QStringLiteral("1.50000000000000"));
        ASSERT_EQ(messages.requests.size(), 1);
        const QString text = messages.requests[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Some values stored in file ") + path
            + QStringLiteral(" cannot be shown in 16 characters")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Set \"Level 2\" (column 2), row 3: ")))
            << text.toStdString();

        messages.requests.clear();
        saveAnswer = folder.file(QStringLiteral("again.KXD"));
        // Saving under a new name without a message shows that the emptied cell does not block the
        // save. The next open must then be silent too, since the unshowable number is no longer in
        // the file.
        main->DataFile_SaveAsClick();
        EXPECT_TRUE(messages.requests.isEmpty());
        EXPECT_EQ(QELData->QELDataGrid()->FileName, saveAnswer);
        main->SSDataCloseSBClick();
        ASSERT_EQ(QELData, nullptr);

        openAnswer = saveAnswer;
        main->WindowsFileOpenClick();
        ASSERT_NE(QELData, nullptr);
        EXPECT_EQ(QELData->QELDataGrid()->Cells(2, 3), QString());
        EXPECT_EQ(QELData->QELDataGrid()->Cells(2, 1), QStringLiteral("1.50000000000000"));
        EXPECT_TRUE(messages.requests.isEmpty());
        main->SSDataCloseSBClick();
        // The next round saves under the same name, so the copy is removed to start from the same
        // state.
        QFile::remove(saveAnswer);
    }
}

TEST_F(DataCommandsTest, OpeningTheOpenFileAgainDoesNothing)
{
    const QString path = SavedFile(QStringLiteral("open.KXD"));
    main->GetData(QStringLiteral("QELNew") + path);
    ASSERT_NE(QELData, nullptr);
    TQELData* window = QELData;
    // The unsaved 9 is the probe. Loading the file again would lose it, and replacing a modified
    // document could raise a question; the checks at the end rule out both.
    window->QELDataGrid()->SetCells(3, 3, QStringLiteral("9"));
    window->QELDataGrid()->SetDataModified(true);
    // Upper-casing everything and then lowering the extension turns .../open.KXD into
    // .../OPEN.kxd. On a case-sensitive file system no such file need exist, so the match with the
    // open document has to be found before anything is read.
    main->GetData(
        QStringLiteral("QELNew") + path.toUpper().replace(QStringLiteral(".KXD"), QStringLiteral(".kxd")));
    main->GetData(QStringLiteral("QELNew") + path);
    openAnswer = path;
    main->WindowsFileOpenClick();
    EXPECT_EQ(QELData, window);
    EXPECT_EQ(QELData->QELDataGrid()->Cells(3, 3), QStringLiteral("9"));
    EXPECT_TRUE(messages.requests.isEmpty());
}

// A header longer than the window is cut with "..." to the header panel and never holds the main
// window wider than the user makes it.
TEST_F(DataCommandsTest, ALongHeaderIsCutToTheWindowAndNeverWidensIt)
{
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QString path = folder.file(QStringLiteral("header.KXD"));
    {
        TQELData w(QStringLiteral("NewData"));
        w.QELDataGrid()->SetCells(1, 1, QStringLiteral("2.5"));
        w.QELDataGrid()->DataType = QStringLiteral("Glucose");
        // Thirty repeats of 16 characters give a header of 480, far wider than the window.
        w.QELDataGrid()->DataHeader = QStringLiteral("Precision study ").repeated(30);
        ASSERT_TRUE(w.DataSave(path));
    }
    // The narrowest the main window can be with a document of a short header.
    main->NewDataFileClick();
    // Layout changes are applied through posted events, so they must be processed before a size
    // hint or width is read.
    QApplication::processEvents();
    // The width is taken while a short header is shown: the larger of the window's minimum hint
    // and 300, plus 40 of slack. A hint of 500 gives 540, a hint of 200 gives 340. It must stay
    // below the starting 1000, or the resize further down would not shrink anything.
    const int narrow = std::max(main->minimumSizeHint().width(), 300) + 40;
    ASSERT_LT(narrow, 1000);
    main->GetData(QStringLiteral("QELNew") + path);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    QApplication::processEvents();
    // Qt holds a resize at the window's minimum size. If the label asked for the width of its full
    // text, the window would stop wider than requested and the next check would fail.
    main->resize(narrow, 700);
    QApplication::processEvents();
    EXPECT_EQ(main->width(), narrow);
    const QLabel* label = QELData->HeaderLabel();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("...")));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_LE(label->width(), QELData->width());
}

// The dialogs start in the open document's folder; without a document in the options' data folder.
TEST_F(DataCommandsTest, DialogsStartInTheOpenDocumentsFolder)
{
    const QString dataFolder = folder.file(QStringLiteral("data"));
    const QString documents = folder.file(QStringLiteral("documents"));
    QDir().mkpath(dataFolder);
    QDir().mkpath(documents);
    MaintainDataFolder = false;
    CurDataFolder = dataFolder;
    // With an empty answer no file is chosen; only the recorded request matters here and in the
    // last open below.
    openAnswer.clear();
    main->WindowsFileOpenClick();
    EXPECT_EQ(lastOpenRequest.Folder, dataFolder);

    main->NewDataFileClick();
    TQELDataGrid& g = *QELData->QELDataGrid();
    g.DataType = QStringLiteral("Glucose");
    saveAnswer = documents + QStringLiteral("/first.KXD");
    main->DataFile_SaveAsClick();
    EXPECT_EQ(lastSaveRequest.Folder, dataFolder) << "an untitled document has no folder";
    ASSERT_EQ(g.FileName, saveAnswer);
    // Set back so that the options' folder and the document's folder surely differ. The documents
    // path can then come only from the open file, not from a folder remembered by the save.
    CurDataFolder = dataFolder;
    main->DataFile_SaveAsClick();
    EXPECT_EQ(lastSaveRequest.Folder, documents);
    main->WindowsFileOpenClick();
    EXPECT_EQ(lastOpenRequest.Folder, documents);
}

TEST_F(DataCommandsTest, OpenDialogRefusesOtherFileTypes)
{
    // The file is never created, so the message about its type shows that the extension is checked
    // before the file is looked for.
    openAnswer = folder.file(QStringLiteral("notes.txt"));
    main->WindowsFileOpenClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "Invalid file type selected.  Files must have either a .KXD, .KXS or .KXR extension."));
    EXPECT_EQ(QELData, nullptr);
}

TEST_F(DataCommandsTest, ReopenListOpensTheFile)
{
    const QString path = SavedFile(QStringLiteral("reopen.KXD"));
    main->UpdateDataReopenList(path);
    QMenu* reopen = main->findChild<QMenu*>(QStringLiteral("DataFile_Reopen"));
    ASSERT_NE(reopen, nullptr);
    QAction* item = reopen->findChild<QAction*>(QStringLiteral("Item0"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->FileName, path);
    EXPECT_TRUE(NoModalDialog);

    // The window is dropped without the close command, so the global is cleared by hand; otherwise
    // it would point to a deleted object.
    delete QELData;
    QELData = nullptr;
    QFile::remove(path);
    // Looked up anew, since opening a file may have rebuilt the menu and the earlier action
    // pointer may no longer be valid.
    item = reopen->findChild<QAction*>(QStringLiteral("Item0"));
    item->trigger();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Could not find file\n\n") + path);
    // A file that cannot be found keeps its place in the list, so it can be opened again once it
    // is back.
    EXPECT_EQ(DataReopenList.value(0), path);
}

TEST_F(DataCommandsTest, ReopenItemOfAFolderWithAnAmpersandShowsAndOpensIt)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("R&D")));
    const QString path = SavedFile(QStringLiteral("R&D/reopen.KXD"));
    main->UpdateDataReopenList(path);
    QMenu* reopen = main->findChild<QMenu*>(QStringLiteral("DataFile_Reopen"));
    ASSERT_NE(reopen, nullptr);
    ASSERT_EQ(reopen->actions().size(), 1);
    QString shown = path;
    // In a menu text a single & marks the next letter as the shortcut key and is not drawn. R&D
    // must be written R&&D to show correctly, while the &0 in front stays single to make 0 the
    // key.
    shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
    EXPECT_EQ(reopen->actions()[0]->text(), QStringLiteral("&0  ") + shown);
    // popup returns at once, where exec would wait for a choice. The key then selects the item,
    // and the file opened must have the real path with one &, not the doubled menu text.
    reopen->popup(main->mapToGlobal(QPoint(100, 100)));
    QTest::keyClick(reopen, Qt::Key_0);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->FileName, path);
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(DataCommandsTest, ExportOfAnEmptyDocumentSaysSo)
{
    main->NewDataFileClick();
    main->SSCopyCBSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("The file contains no data."));
}

TEST_F(DataCommandsTest, HeaderScanListsFilesByIndex)
{
    QDir(folder.path()).mkpath(QStringLiteral("Data/sub"));
    // A folder whose name starts with a dot is left out of the scan, so the valid file saved there
    // must not be listed.
    QDir(folder.path()).mkpath(QStringLiteral(".hidden"));
    SavedFile(QStringLiteral("Data/plain.KXD"));
    SavedFile(QStringLiteral("Data/sub/sd.KXS"), "NewSD");
    SavedFile(QStringLiteral("Data/pairs.KXR"), "NewReg");
    SavedFile(QStringLiteral(".hidden/skipped.KXD"));
    {
        TQELData w(QStringLiteral("NewData"));
        w.QELDataGrid()->DataType = QStringLiteral("TSH");
        w.QELDataGrid()->VFEstDetails = { QStringLiteral("0 TSH") };
        w.QELDataGrid()->SetVFEstimated(true);
        ASSERT_TRUE(w.DataSave(folder.file(QStringLiteral("Data/estimated.KXD"))));
        // Estimated like the one above but saved without a data type, which keeps it out of both
        // the list of index 2 and that of index 3.
        TQELData u(QStringLiteral("NewSD"));
        u.QELDataGrid()->VFEstDetails = { QStringLiteral("0 none") };
        u.QELDataGrid()->SetVFEstimated(true);
        ASSERT_TRUE(u.DataSave(folder.file(QStringLiteral("Data/untyped.KXS"))));
    }
    QFile junk(folder.file(QStringLiteral("Data/junk.KXD")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The right extension with four bytes of content: the scan has to pass over a file it cannot
    // read as a document and go on with the others.
    junk.write("junk");
    junk.close();

    main->GetDataFileDetails(2, QString());
    QStringList names;
    for (const QString& r : DataFileDetails)
        names << QFileInfo(qel::SplitFields(r).value(0)).fileName();
    // Sorted because the order in which folders are walked is not part of what is tested.
    names.sort();
    EXPECT_EQ(names, (QStringList { "estimated.KXD", "pairs.KXR", "plain.KXD", "sd.KXS" }));
    for (const QString& r : DataFileDetails)
        if (r.contains(QStringLiteral("pairs.KXR"))) {
            EXPECT_EQ(qel::SplitFields(r).value(3), QStringLiteral("Regression"));
        }

    // Each finished scan replaces the list: four records from index 2 shrink to the one typed file
    // with estimates.
    main->GetDataFileDetails(3, QString());
    ASSERT_EQ(DataFileDetails.size(), 1);
    EXPECT_TRUE(DataFileDetails[0].startsWith(folder.file(QStringLiteral("Data/estimated.KXD"))));
    // The data type is matched with regard to case, so tsh finds nothing where TSH finds one file.
    main->GetDataFileDetails(4, QStringLiteral("tsh"));
    EXPECT_TRUE(DataFileDetails.isEmpty());
    main->GetDataFileDetails(4, QStringLiteral("TSH"));
    EXPECT_EQ(DataFileDetails.size(), 1);
    // Without an open document index 5 ends at once and keeps the list.
    main->GetDataFileDetails(5, QStringLiteral("TSH"));
    EXPECT_EQ(DataFileDetails.size(), 1);
    main->GetDataFileDetails(1, QString());
    // Three of the scanned files hold Glucose, yet each type appears once.
    EXPECT_EQ(DataTypeList, (QStringList { "Glucose", "TSH" }));
    EXPECT_FALSE(DataReadStop[1] || DataReadStop[3]);
    EXPECT_EQ(HeaderGrid, nullptr);
}

namespace {

// Fixture whose message service can be told to fail on its next call. The window is shown because
// the test depends on real keyboard focus and a visible cell editor.
struct FailedCloseTest : qeltest::MainWindowTest<qeltest::FailingOnceMessages> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->resize(900, 700);
        main->show();
    }
};

// The close of the import's "Create new file", of File > Close and of opening another file.
TEST_F(FailedCloseTest, ACloseQueryThatFailsKeepsTheWindowAndItsData)
{
    main->NewDataFileClick();
    TQELData* window = QELData;
    ASSERT_NE(window, nullptr);
    TQELDataGrid& g = *window->QELDataGrid();
    g.SetCells(1, 1, QStringLiteral("12.5"));
    g.SetCells(1, 2, QStringLiteral("4"));
    // Marked as modified so that the close has unsaved data to protect.
    g.SetDataModified(true);
    TQELDataGridView* view = window->GridView();
    view->setFocus();
    // Typing into the focused grid opens the cell editor; its text is then replaced directly,
    // leaving an entry that is not yet stored when the close begins.
    QTest::keyClicks(view, QStringLiteral("7"));
    ASSERT_TRUE(view->QELEditor() && view->QELEditor()->isVisible());
    view->QELEditor()->setText(QStringLiteral("99999999999")); // adjusted down: its message fails
    // Armed only now, so the single failure falls on the message raised by the close and not on
    // anything during the preparation.
    messages.failNext = true;
    EXPECT_FALSE(main->CloseDataWindow());
    EXPECT_FALSE(DataCloseAccepted);
    EXPECT_EQ(QELData, window);
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("4"));
    EXPECT_TRUE(g.DataModified());
    // The close disables the main window while it works; a refused close has to enable it again or
    // the user could not go on.
    EXPECT_TRUE(main->isEnabled());
    // The single record is the refusal. The message that failed left none, and no question about
    // saving was asked, so the close stopped before that point.
    ASSERT_EQ(messages.requests.size(), 1);
    // The commit failed as the window was disabled and its editor lost the focus: the failure is
    // kept past Qt's focus change and refuses the close, never unwinding through Qt's frames.
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "The data window was not closed: the cell being edited could not be stored (out of memory)."));
}

} // namespace
