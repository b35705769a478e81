#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>

TEST(ProgramFolder, FolderEndsWithOneSlashAndPathHasNone)
{
    const struct {
        QString given, folder, path;
    } cases[] = {
        { "/opt/qel", "/opt/qel/", "/opt/qel" },
        { "/opt/qel/", "/opt/qel/", "/opt/qel" },
        { "/opt/qel//", "/opt/qel/", "/opt/qel" },
        { "/", "/", "/" },
    };
    const QString savedFolder = ProgramFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        qel::SetProgramFolder(c.given);
        EXPECT_EQ(ProgramFolder, c.folder);
        EXPECT_EQ(ProgramPath, c.path);
    }
    qel::SetProgramFolder(savedFolder);
}

TEST(ProgramFolder, DefaultIsTheWritableExecutableFolder)
{
    qeltest::ScratchFolder folder;
    EXPECT_EQ(qel::DefaultProgramFolder(folder.path()), QDir::cleanPath(folder.path()) + '/');
}

TEST(ProgramFolder, FallsBackToTheUserDataFolder)
{
    qeltest::ScratchFolder folder;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (folder.path() + "data").toLocal8Bit());
    const QString chosen = qel::DefaultProgramFolder(folder.file("no-such-folder"));
    EXPECT_EQ(chosen, folder.path() + "data/qelmarin/");
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}
