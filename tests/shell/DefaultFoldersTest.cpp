/*
 * Checks where the default folders point when the program folder and HOME are separate scratch
 * folders. The fixture sets the program folder and creates Documents; StartUp then reads the
 * stored defaults and builds the main window, so folders and stored options must be in place
 * before it is called. The tests compare the folder globals, the start folders handed to the open
 * and import dialogs, and the places where settings files land.
 */
#include "common/FreshHome.h"
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"

#include "datafiles/gui/QELImportTextForm.h"
#include "numeric/DefaultFolders.h"
#include "settings/ProgramDefaults.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The program folder and HOME apart, as on a fresh machine: HOME holds "Documents" only.
struct DefaultFoldersTest : ::testing::Test {
    void SetUp() override
    {
        // The program folder is a global that outlives the test, so its value is kept for TearDown
        // to put back.
        previousFolder = ProgramFolder;
        ASSERT_TRUE(QDir().mkpath(program.path()));
        qel::SetProgramFolder(program.path());
        documents = qel::WithoutTrailingSlash(homeFolder.path()) + QStringLiteral("/Documents");
        ASSERT_TRUE(QDir().mkpath(documents));
    }
    void TearDown() override
    {
        // The document goes before the main window, and the global pointer is nulled so that
        // nothing later reaches the deleted object.
        delete QELData;
        QELData = nullptr;
        main.reset();
        qel::SetDataOpenDialog({});
        qel::SetProgramFolder(previousFolder);
    }
    void StartUp()
    {
        // The defaults are read before the window is built. On a second call the new window is
        // constructed first and the old one destroyed by the assignment.
        qel::ReadStartupProgramDefaults();
        main = std::make_unique<TQELMain>();
    }
    QString OpenDialogFolder()
    {
        QString folder;
        // Stands in for the file dialog: it notes the folder asked for and returns no file name.
        // It refers to the local variable, so it serves just the click below; a later call
        // installs its own.
        qel::SetDataOpenDialog([&folder](QWidget*, const qel::DataFileDialogRequest& r) {
            folder = r.Folder;
            return QString();
        });
        main->WindowsFileOpenClick();
        return folder;
    }

    qeltest::ScratchFolder program;
    qeltest::ScratchFolder homeFolder;
    // Members are built in the order declared, so the scratch folder must stand above the HOME
    // that uses its path; likewise the message service stands above the scope that installs it.
    qeltest::FreshHome home { homeFolder.path() };
    QString documents;
    QString previousFolder;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    std::unique_ptr<TQELMain> main;
};

} // namespace

TEST_F(DefaultFoldersTest, AFreshHomeStartsEveryDialogInTheDocumentsFolder)
{
    StartUp();
    EXPECT_EQ(qel::UserFilesPath(), documents);
    for (const QString* f : { &DataFolder, &ImpExpFolder, &GraphFolder, &GraphExpFolder, &CurDataFolder,
             &CurImpExpFolder, &CurGraphFolder, &CurGraphExpFolder })
        EXPECT_EQ(*f, documents);
    EXPECT_EQ(OpenDialogFolder(), documents);

    // Import starts its file dialog there too.
    QString importFolder;
    // Armed before the command, because the command returns only after the modal dialog has
    // closed.
    qeltest::WhenModal<TQELImportText>([&importFolder](TQELImportText* d) {
        importFolder = d->BrowseStartFolder;
        d->reject();
    });
    main->DataFile_Import_AsciiClick();
    EXPECT_EQ(importFolder, documents);

    // The graph output dialog's folder: the options' graph export folder, else the documents folder.
    EXPECT_EQ(ChooseDataFolder(qel::UserFilesPath(), GraphExpFolder, QLatin1Char('G')), documents);
    EXPECT_EQ(ChooseDataFolder(qel::UserFilesPath(), documents + QStringLiteral("/gone"), QLatin1Char('G')),
        documents);

    // The data browser lists the documents' files, sub-folders included, and not the program folder's.
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/lab")));
    ASSERT_TRUE(
        QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), documents + QStringLiteral("/lab/a.KXD")));
    ASSERT_TRUE(
        QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), program.file(QStringLiteral("b.KXD"))));
    main->GetDataFileDetails(2, QString());
    // One entry proves both halves: a.KXD is found one level down in lab, and b.KXD in the program
    // folder is not listed.
    ASSERT_EQ(DataFileDetails.size(), 1);
    EXPECT_TRUE(DataFileDetails[0].startsWith(documents + QStringLiteral("/lab/a.KXD")));

    // The settings stay in the program folder.
    ASSERT_TRUE(WriteGlobalOptions(ProgramFolder, qel::MakeMainGeneralOptionsStr()));
    EXPECT_TRUE(QFileInfo::exists(program.file(QStringLiteral("QEL.USR"))));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/QEL.USR")));
    TVFExpParams exportParams;
    ReadVFExpParams(ProgramFolder, qel::UserFilesFolder(), exportParams);
    EXPECT_EQ(exportParams.TargetDir, documents + QStringLiteral("/VFParams"));
}

TEST_F(DefaultFoldersTest, SubFoldersAndAMissingDocumentsFolder)
{
    // The sub-folders must exist before StartUp, since that is when the defaults are chosen.
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Data")));
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Graphs")));
    StartUp();
    EXPECT_EQ(DataFolder, documents + QStringLiteral("/Data"));
    EXPECT_EQ(GraphExpFolder, documents + QStringLiteral("/Graphs"));

    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(qel::UserFilesPath(), qel::WithoutTrailingSlash(homeFolder.path()));
    // The folder globals keep their values when a folder vanishes; the defaults have to be set
    // again before DataFolder moves to HOME itself.
    qel::SetMainGlobalOptionsDefaults();
    EXPECT_EQ(DataFolder, qel::WithoutTrailingSlash(homeFolder.path()));
}

TEST_F(DefaultFoldersTest, AStoredFolderIsKeptAndMaintainChoosesIt)
{
    const QString stored = qel::WithoutTrailingSlash(homeFolder.path()) + QStringLiteral("/assays");
    const QString picked = qel::WithoutTrailingSlash(homeFolder.path()) + QStringLiteral("/picked");
    ASSERT_TRUE(QDir().mkpath(stored));
    ASSERT_TRUE(QDir().mkpath(picked));
    qel::SetMainGlobalOptionsDefaults();
    DataFolder = stored;
    MaintainDataFolder = true;
    ASSERT_TRUE(WriteGlobalOptions(ProgramFolder,
        qel::MakeMainGeneralOptionsStr() + QChar(0x7f) + MakeEstOptionsStr(EstOptions, SimpleVFChoice)));
    // Cleared so that the value seen after StartUp comes from the stored options and is not left
    // over from the assignment above.
    DataFolder.clear();
    StartUp();
    EXPECT_EQ(DataFolder, stored);
    EXPECT_EQ(ImpExpFolder, documents);

    // Maintained: the stored folder whatever the session picked; not maintained: the session's.
    CurDataFolder = picked;
    EXPECT_EQ(OpenDialogFolder(), stored);
    MaintainDataFolder = false;
    EXPECT_EQ(OpenDialogFolder(), picked);

    // A stored folder that no longer exists gives the documents folder.
    ASSERT_TRUE(QDir(stored).removeRecursively());
    // The stored options are the same as before; the missing folder alone turns the result from
    // the stored one into Documents.
    StartUp();
    EXPECT_EQ(DataFolder, documents);
}
