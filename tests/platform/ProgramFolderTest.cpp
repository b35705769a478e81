/*
 * Checks how the program's data folder is written, chosen and created, and where the help and
 * example files are found. One test sets the globals ProgramFolder and ProgramPath and then sets
 * the former folder again. Two others steer DefaultProgramFolder through environment variables,
 * which ScopedEnvironment changes for the length of a test, with the data placed in a scratch
 * folder.
 */
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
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
    // SetProgramFolder writes both globals, so the folder in force is kept and set again after the
    // loop; later tests in the same process would otherwise run with "/" as their folder.
    const QString savedFolder = ProgramFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        qel::SetProgramFolder(c.given);
        EXPECT_EQ(ProgramFolder, c.folder);
        EXPECT_EQ(ProgramPath, c.path);
    }
    qel::SetProgramFolder(savedFolder);
}

namespace {

// Sets an environment variable (or removes it, for a null value) for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    QByteArray m_saved;
    // Tells an unset variable from one set to an empty value: the destructor removes the first and
    // writes the second back.
    bool m_wasSet;
};

} // namespace

// Each user has their own folder, also when the executable's folder is writable (as in a build).
TEST(ProgramFolder, DefaultIsThePerUserDataFolderCreatedOnFirstUse)
{
    qeltest::ScratchFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", (folder.path() + "data").toLocal8Bit());
    // The null value removes the variable, so an override in the surrounding environment cannot
    // decide the result.
    ScopedEnvironment override("QEL_PROGRAM_FOLDER", QByteArray());
    const QString chosen = qel::DefaultProgramFolder();
    EXPECT_EQ(chosen, folder.path() + "data/qelmarin/");
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_NE(chosen, qel::WithTrailingSlash(QCoreApplication::applicationDirPath()));
}

TEST(ProgramFolder, EnvironmentOverrideWins)
{
    qeltest::ScratchFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", (folder.path() + "data").toLocal8Bit());
    ScopedEnvironment override("QEL_PROGRAM_FOLDER", (folder.path() + "portable//").toLocal8Bit());
    EXPECT_EQ(qel::DefaultProgramFolder(), folder.path() + "portable/");
    EXPECT_TRUE(QFileInfo(folder.path() + "portable").isDir());
    // The per-user folder must not appear even as a side effect while the override is in force.
    EXPECT_FALSE(QFileInfo(folder.path() + "data/qelmarin").exists());
}

// In a build tree the help pages and examples come from the source tree.
TEST(ProgramFolder, ResourcesOfABuildComeFromTheSourceTree)
{
    const QString help = qel::ResourceFolder("help");
    // An empty result means that no folder was found; going on would test a path relative to the
    // working directory.
    ASSERT_FALSE(help.isEmpty());
    EXPECT_TRUE(QFileInfo(help + "QELPopups.Txt").isFile()) << help.toStdString();
    const QString examples = qel::ResourceFolder("examples");
    ASSERT_FALSE(examples.isEmpty());
    EXPECT_FALSE(QDir(examples).entryList({ "*.KXD" }, QDir::Files).isEmpty()) << examples.toStdString();
    EXPECT_TRUE(qel::ResourceFolder("no-such-kind").isEmpty());
}
