/*
 * Checks that typed data survive closing, replacing, saving and opening, including when the disk
 * or the chosen path refuses. The fixture resets the global state, opens the main window and
 * replaces the save dialog by one that returns saveAnswer, while message boxes are recorded and
 * answered from messages.answer. A test typically makes a modified document, starts a command and
 * then compares the recorded texts, the global QELData and the bytes on disk. Write failures come
 * from an injected fault or from a small mounted file system.
 */
#include "common/SmallTmpfs.h"
#include "MainWindowTest.h"
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// The marker text keeps a file that cannot be opened distinct from one that is empty.
QByteArray FileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The globals reset in SetUp outlive a main window, so each test has to start them afresh. SetUp
// and TearDown are also called from inside the exit test, which needs a new program after every
// exit.
struct DataSafetyTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DataReopenList.clear();
        DataReopenCount = 10;
        LowMeanAllowed = false;
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensSaved);
        LoBManualText.clear();
        LoBManualTextSaved.clear();
        OpenMainWindow();
        main->show();
        // The lambda reads saveAnswer through this when the dialog is asked for, so a test may set
        // the path at any time before it saves.
        qel::SetDataSaveDialog([this](QWidget*, const qel::DataFileDialogRequest&) { return saveAnswer; });
    }
    void TearDown() override
    {
        // The fault is shared by the whole process; left in place it would make the saves of later
        // tests fail.
        qel::SetAtomicWriteFault({});
        MainWindowTest::TearDown();
    }
    // A new data document with a typed value: modified and never saved.
    void ModifiedDocument()
    {
        main->NewDataFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        g.SetCells(1, 1, QStringLiteral("4.5"));
        g.SetDataModified(true);
        g.DataType = QStringLiteral("Glucose");
        // Clearing here lets callers count only the messages that their own command causes.
        messages.requests.clear();
    }
    // Writes a file with 2.5 in its first cell from a local document that is destroyed on return.
    // The value differs from the 4.5 of ModifiedDocument, so the two contents can be told apart.
    QString SavedFile(const QString& path)
    {
        TQELData w(QStringLiteral("NewData"));
        w.QELDataGrid()->SetCells(1, 1, QStringLiteral("2.5"));
        w.QELDataGrid()->DataType = QStringLiteral("Glucose");
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(w.DataSave(path));
        return path;
    }

    QString saveAnswer;
};

// The exact text asked for a document that has never been saved, including the two spaces between
// the sentences.
const QString Question = QStringLiteral("Data in file \"Untitled.KXD\" have been modified.  Save changes?");

} // namespace

// Runs every answer against every way out, 3 paths by 4 rows, so 12 exits in all. The last row of
// each path keeps the program running, so a main window is still there for the fixture's own
// TearDown at the end.
TEST_F(DataSafetyTest, ExitAsksAboutUnsavedWorkOnEveryPath)
{
    enum class Outcome { Runs, Exits };
    struct Row {
        const char* name;
        QMessageBox::StandardButton answer;
        bool saveFails;
        Outcome outcome;
        // Whether the file named by saveAnswer must exist afterwards.
        bool saved;
    };
    const Row rows[] = {
        { "Cancel keeps the program and the document", QMessageBox::Cancel, false, Outcome::Runs, false },
        { "No exits without saving", QMessageBox::No, false, Outcome::Exits, false },
        { "Yes saves, then exits", QMessageBox::Yes, false, Outcome::Exits, true },
        { "Yes with a failed save keeps the program", QMessageBox::Yes, true, Outcome::Runs, false },
    };
    const struct {
        const char* name;
        std::function<void(TQELMain&)> exit;
    } paths[] = {
        { "window manager's close", [](TQELMain& m) { m.close(); } },
        { "File > Exit", [](TQELMain& m) { m.MenuItem("DataFile_Exit")->trigger(); } },
        { "session end",
            [](TQELMain& m) {
                // The close follows only when the query allows the session to end, so a refusal
                // must leave the window as it is.
                if (m.SessionEndQuery(true))
                    m.close();
            } },
    };
    for (const auto& path : paths) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(path.name) + ": " + row.name);
            if (!main)
                SetUp();
            ModifiedDocument();
            saveAnswer = folder.file(QStringLiteral("exit.KXD"));
            // The rows share one path; a file left by the row that saves would make a later row
            // look as if it had saved too.
            QFile::remove(saveAnswer);
            qel::SetAtomicWriteFault(row.saveFails
                    ? qel::AtomicWriteFault([](const QString&) { return false; })
                    : qel::AtomicWriteFault());
            messages.answer = row.answer;
            // Kept to show later that the same document window survived, not a new one with equal
            // contents.
            TQELData* window = QELData;
            path.exit(*main);
            qel::SetAtomicWriteFault({});
            // At least one and not exactly one, because a failed save adds its own message after
            // the question.
            ASSERT_GE(messages.requests.size(), 1);
            EXPECT_EQ(messages.requests[0].text, Question);
            EXPECT_EQ(QFileInfo::exists(saveAnswer), row.saved);
            if (row.saveFails) {
                ASSERT_EQ(messages.requests.size(), 2);
                EXPECT_EQ(messages.requests[1].text, qel::DiskFullText);
            }
            if (row.outcome == Outcome::Runs) {
                EXPECT_TRUE(main->isVisible());
                ASSERT_EQ(QELData, window);
                EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
                EXPECT_EQ(QELData->QELDataGrid()->Cells(1, 1), QStringLiteral("4.5"));
            } else {
                EXPECT_FALSE(main->isVisible());
                EXPECT_EQ(QELData, nullptr);
                // This row used up the program. Tearing down here lets the next pass find main
                // empty and call SetUp again.
                TearDown();
            }
        }
    }
}

// The argument false means that the user cannot be asked. With nothing unsaved the query agrees;
// with unsaved work it refuses at once, without a recorded message and without giving up the
// document.
TEST_F(DataSafetyTest, SessionEndWithoutInteractionIsRefusedWhileWorkIsUnsaved)
{
    EXPECT_TRUE(main->SessionEndQuery(false));
    ModifiedDocument();
    EXPECT_FALSE(main->SessionEndQuery(false));
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_NE(QELData, nullptr);
}

// A new document that was never changed counts as nothing to lose, so closing destroys it without
// a message.
TEST_F(DataSafetyTest, AnUnmodifiedDocumentExitsWithoutAQuestion)
{
    main->NewDataFileClick();
    main->close();
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(QELData, nullptr);
}

// Cancel is tried first because it leaves the modified document in place for the second attempt.
// No then discards it, and QELData must show the other file's name.
TEST_F(DataSafetyTest, HandOverAndDropAskBeforeReplacingTheDocument)
{
    const QString other = SavedFile(folder.file(QStringLiteral("other.KXD")));
    ModifiedDocument();
    messages.answer = QMessageBox::Cancel;
    main->CheckForFileorPointer(other);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, Question);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->FileName, QStringLiteral("Untitled.KXD"));
    messages.answer = QMessageBox::No;
    main->GetSelectedFile(other);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->FileName, other);
}

// The order matters: the file is saved and opened while there is still room, and the disk is
// filled only after the change. The later save must then fail for lack of space, leave the earlier
// bytes intact and keep the document marked as modified.
TEST_F(DataSafetyTest, SavingOnAReallyFullDiskKeepsTheOldFileAndSaysSo)
{
    qeltest::SmallTmpfs disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString path = SavedFile(disk.file(QStringLiteral("small.KXD")));
    const QByteArray before = FileBytes(path);
    ASSERT_LT(before.size(), 16 * 1024);
    // The argument is one string, the word QELNew followed directly by the path.
    main->GetData(QStringLiteral("QELNew") + path);
    ASSERT_NE(QELData, nullptr);
    QELData->QELDataGrid()->SetCells(2, 1, QStringLiteral("7.25"));
    QELData->QELDataGrid()->SetDataModified(true);
    ASSERT_TRUE(disk.fill());
    messages.requests.clear();
    main->MenuItem("DataFile_Save")->trigger();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::DiskFullText);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_FALSE(DataCloseAccepted);
    EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
}

// A read-only mount is used because root may write into a folder whatever its permission bits say,
// whereas a read-only file system refuses root as well.
TEST_F(DataSafetyTest, SavingIntoAReadOnlyFolderSaysTheFolderCannotBeWritten)
{
    qeltest::SmallTmpfs disk(64, true);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a read-only file system here";
    ModifiedDocument();
    saveAnswer = disk.file(QStringLiteral("new.KXD"));
    main->DataFile_SaveAsClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Unable to save file to disk.  The folder ") + QFileInfo(saveAnswer).absolutePath()
            + QStringLiteral(" cannot be written."));
    EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
}

// Takes five special paths through five different ways of opening. Opening a pipe for reading can
// block until someone writes to it, and /dev/zero never ends, so a program that simply read them
// would hang.
TEST_F(DataSafetyTest, OnlyRegularFilesAreOpened)
{
    const QString fifo = folder.file(QStringLiteral("pipe.KXD"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString linkToFifo = folder.file(QStringLiteral("link.KXD"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString device = folder.file(QStringLiteral("zero.KXD"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString socketPath = folder.file(QStringLiteral("sock.KXD"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    // Strictly less leaves room for the closing zero byte, which the zeroed addr already supplies.
    ASSERT_LT(size_t(native.size()), sizeof(addr.sun_path));
    std::copy(native.begin(), native.end(), addr.sun_path);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    const QString sub = folder.file(QStringLiteral("folder.KXD"));
    ASSERT_TRUE(QDir().mkpath(sub));

    const struct {
        const char* name;
        QString path;
        const char* reason;
        std::function<void(const QString&)> open;
    } rows[] = {
        { "pipe by hand-over", fifo, "It is not a regular file.",
            [this](const QString& p) { main->CheckForFileorPointer(p); } },
        { "link to a pipe dropped", linkToFifo, "It is not a regular file.",
            [this](const QString& p) { main->GetSelectedFile(p); } },
        { "device as start argument", device, "It is not a regular file.",
            [this](const QString& p) { main->OpenStartDocument(p); } },
        { "socket by the open dialog", socketPath, "It is not a regular file.",
            [this](const QString& p) {
                qel::SetDataOpenDialog([p](QWidget*, const qel::DataFileDialogRequest&) { return p; });
                main->WindowsFileOpenClick();
                qel::SetDataOpenDialog({});
            } },
        { "folder from the reopen list", sub, "It is a folder, not a file.",
            [this](const QString& p) { main->GetData(QStringLiteral("Reopen") + p); } },
    };
    // With modified data open, a question about saving would be recorded as an extra message, and
    // the count of one below would fail.
    ModifiedDocument();
    TQELData* window = QELData;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.requests.clear();
        row.open(row.path);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text,
            QStringLiteral("Unable to open file\n") + row.path + QStringLiteral("\n\n")
                + QString::fromLatin1(row.reason));
        // Refused before the open document was asked about or touched.
        EXPECT_EQ(QELData, window);
        EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
        EXPECT_TRUE(NoModalDialog);
    }
    ::close(fd);
}

TEST_F(DataSafetyTest, UnreadableFileSaysAccessDenied)
{
    const QString path = SavedFile(folder.file(QStringLiteral("secret.KXD")));
    // Only the owner's write bit is left, so the file exists but cannot be read.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    // The administrator may read every file: for the check the real user becomes nobody's.
    const bool root = geteuid() == 0;
    if (root) {
        // The -1 leaves the effective user at root, and that is what allows the real user to be
        // set back afterwards.
        ASSERT_EQ(::setreuid(65534, -1), 0);
    }
    main->GetData(QStringLiteral("QELNew") + path);
    // The user is restored before the checks, so a failing check cannot leave the process with the
    // changed one.
    if (root) {
        ASSERT_EQ(::setreuid(0, -1), 0);
    }
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("Unable to open file\n") + path + QStringLiteral("\n\nAccess denied."));
    EXPECT_EQ(QELData, nullptr);
}

TEST_F(DataSafetyTest, LongNamesOpenTheFileTheyNameAndSaveBackToIt)
{
    // A name of more than 255 characters whose first 255 characters name another file.
    QString dir = folder.path() + QString(120, 'd');
    // The length is spread over several folders because a single name on Linux may have at most
    // 255 bytes.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/") + QString(120, 'e')));
    dir += QStringLiteral("/") + QString(120, 'e');
    const QString longName = dir + QStringLiteral("/") + QString(30, 'f') + QStringLiteral(".KXD");
    // The parts add 120 + 1 + 120 + 1 + 30 + 4 = 276 characters to the folder's path, so this
    // holds however short that path is.
    ASSERT_GT(longName.size(), 263);
    const QString decoy = longName.left(255);
    SavedFile(longName);
    {
        TQELData w(QStringLiteral("NewData"));
        // 999 against the 2.5 of the long-named file shows which of the two was opened.
        w.QELDataGrid()->SetCells(1, 1, QStringLiteral("999"));
        w.QELDataGrid()->DataType = QStringLiteral("Decoy");
        ASSERT_TRUE(w.DataSave(decoy));
    }
    const QByteArray decoyBytes = FileBytes(decoy);

    main->CheckForFileorPointer(longName);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->FileName, longName);
    EXPECT_DOUBLE_EQ(QELData->QELDataGrid()->Cells(1, 1).toDouble(), 2.5);
    QELData->QELDataGrid()->SetCells(1, 2, QStringLiteral("3"));
    QELData->QELDataGrid()->SetDataModified(true);
    main->SSDataSaveSBClick();
    // Had the name been cut on saving, the decoy would have been overwritten.
    EXPECT_EQ(FileBytes(decoy), decoyBytes);
    EXPECT_EQ(DataReopenList.value(0), longName);

    // The reopen list keeps the whole name across a restart.
    QStringList stored;
    ReadDataReopenList(ProgramFolder, stored);
    EXPECT_EQ(stored, QStringList { longName });
}

// Reads the stored list back while the program is still running, so it must have been written by
// the opening itself and not at exit. The file opened last comes first: a, then b, gives b, a.
TEST_F(DataSafetyTest, ReopenListIsStoredAtEveryChange)
{
    const QString a = SavedFile(folder.file(QStringLiteral("a.KXD")));
    const QString b = SavedFile(folder.file(QStringLiteral("b.KXD")));
    main->GetData(QStringLiteral("QELNew") + a);
    main->GetData(QStringLiteral("QELNew") + b);
    QStringList stored;
    ReadDataReopenList(ProgramFolder, stored);
    EXPECT_EQ(stored, (QStringList { b, a }));

    // A new main window (a restart) reads it and offers the Reopen items.
    main.reset();
    delete QELData;
    QELData = nullptr;
    // Emptied so that the menu entries can come only from what was stored.
    DataReopenList.clear();
    ReadDataReopenList(ProgramFolder, DataReopenList);
    main = std::make_unique<TQELMain>();
    main->UpdateDataReopenMenu();
    QMenu* reopen = main->findChild<QMenu*>(QStringLiteral("DataFile_Reopen"));
    ASSERT_NE(reopen, nullptr);
    EXPECT_TRUE(reopen->menuAction()->isEnabled());
    EXPECT_EQ(reopen->actions().size(), 2);
}

namespace {

// Fails the first box it is asked to show, as an unexpected failure inside a command would.
class FailingOnceMessageService : public qel::RecordingMessageService {
public:
    QMessageBox::StandardButton show(const qel::MessageRequest& request) override
    {
        if (!failed) {
            // Set before the throw, so that the next box, the one reporting the failure, is passed
            // on and recorded.
            failed = true;
            throw std::runtime_error("the box could not be shown");
        }
        return RecordingMessageService::show(request);
    }
    bool failed = false;
};

} // namespace

// The write fault makes the save fail, and the box that should say so throws. The command has to
// catch this and report it in a second box, with the exception's text placed inside the message.
TEST_F(DataSafetyTest, AnUnexpectedFailureOfSaveIsReportedAndKeepsTheDocument)
{
    ModifiedDocument();
    FailingOnceMessageService failing;
    // Takes the place of the fixture's message service until the end of the test.
    qel::ScopedMessageService scope(failing);
    saveAnswer = folder.file(QStringLiteral("fails.KXD"));
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    main->SSDataSaveSBClick();
    // One request and not two, because the first box threw before it reached the recording.
    ASSERT_EQ(failing.requests.size(), 1);
    EXPECT_EQ(failing.requests[0].text,
        QStringLiteral("The command \"Save\" could not be completed because of an unexpected error:  the box "
                       "could not be shown.  Contact the program author if the problem persists."));
    EXPECT_FALSE(DataCloseAccepted);
    EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
    EXPECT_EQ(QELData->QELDataGrid()->FileName, QStringLiteral("Untitled.KXD"));
    EXPECT_TRUE(NoModalDialog);
}
