/*
 * Checks how UpdateAssociations registers the program's file types with a Linux desktop. Each test
 * passes a scratch folder as the user's data folder, so the real associations are not touched. The
 * function writes a MIME package, a desktop entry and mimeapps.list below that folder, and its
 * FilesWritten result tells the tests whether a repeated call rewrote anything. Later tests cover
 * a moved program, entries of other programs, a folder that cannot be used and the database built
 * from the package.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "shell/FileAssociations.h"

namespace {

QString Read(const QString& path)
{
    // A file that cannot be opened reads as empty text, so a check that it contains something
    // fails.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void Write(const QString& path, const QString& text)
{
    // QFile creates a file but not its parent folders, and these do not exist before
    // UpdateAssociations has run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

} // namespace

TEST(FileAssociations, FirstStartRegistersTheFourTypesForThisUserOnly)
{
    qeltest::ScratchFolder home;
    const TAssociationResult r = UpdateAssociations("/opt/qel/qelmarin", home.path());
    EXPECT_TRUE(r.Ok);
    // The three files are the MIME package, the desktop entry and mimeapps.list, read back below.
    EXPECT_EQ(r.FilesWritten, 3);
    const QString mime = Read(home.file("mime/packages/qelmarin-dispersion-suite.xml"));
    for (const char* glob : {"*.KXD", "*.KXS", "*.KXR", "*.KXG", "*.kxd"})
        EXPECT_TRUE(mime.contains(QString("pattern=\"%1\"").arg(glob))) << glob;
    const QString desktop = Read(home.file("applications/qelmarin-dispersion-suite.desktop"));
    // The quotes keep a program path with spaces as one argument; %f is the desktop entry code for
    // a single file.
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/qel/qelmarin\" %f"));
    const QString apps = Read(home.file("applications/mimeapps.list"));
    EXPECT_TRUE(apps.contains("application/x-qelmarin-data=qelmarin-dispersion-suite.desktop"));
    EXPECT_TRUE(apps.contains("application/x-qelmarin-graph=qelmarin-dispersion-suite.desktop"));
}

TEST(FileAssociations, UnchangedEntriesAreNotWrittenAgain)
{
    qeltest::ScratchFolder home;
    UpdateAssociations("/opt/qel/qelmarin", home.path());
    EXPECT_EQ(UpdateAssociations("/opt/qel/qelmarin", home.path()).FilesWritten, 0);
    // A command differing only in letter case is left as it is.
    EXPECT_EQ(UpdateAssociations("/OPT/QEL/QELMARIN", home.path()).FilesWritten, 0);
}

TEST(FileAssociations, MovedProgramRewritesTheOpenCommand)
{
    qeltest::ScratchFolder home;
    UpdateAssociations("/opt/qel/qelmarin", home.path());
    // Just the desktop entry holds the program's path. The other two files refer to types and to
    // the entry's name, so they stay unchanged and the count is 1.
    EXPECT_EQ(UpdateAssociations("/usr/local/bin/qelmarin", home.path()).FilesWritten, 1);
    EXPECT_TRUE(Read(home.file("applications/qelmarin-dispersion-suite.desktop"))
                    .contains("Exec=\"/usr/local/bin/qelmarin\" %f"));
}

TEST(FileAssociations, OtherProgramsAssociationsAreKept)
{
    qeltest::ScratchFolder home;
    Write(home.file("applications/mimeapps.list"),
          "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop\n");
    UpdateAssociations("/opt/qel/qelmarin", home.path());
    const QString apps = Read(home.file("applications/mimeapps.list"));
    EXPECT_TRUE(apps.contains("text/plain=editor.desktop"));
    EXPECT_TRUE(apps.contains("[Added Associations]\nimage/png=viewer.desktop"));
    EXPECT_TRUE(apps.contains("application/x-qelmarin-sd=qelmarin-dispersion-suite.desktop"));
    // Position matters in this format: the new line must come before the next section header to
    // belong to [Default Applications].
    EXPECT_LT(apps.indexOf("application/x-qelmarin-sd"), apps.indexOf("[Added Associations]"));
}

TEST(FileAssociations, UnwritableFolderFailsSilently)
{
    qeltest::ScratchFolder home;
    // An ordinary file stands where the data folder should be, so no subfolder can be created
    // under it, whatever rights the test runs with.
    Write(home.file("blocker"), "x");
    const TAssociationResult r = UpdateAssociations("/opt/qel/qelmarin", home.file("blocker"));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.FilesWritten, 0);
}

// The desktop finds the four types in the user's MIME database, which the system's tool builds
// from the package.
TEST(FileAssociations, TheUsersMimeDatabaseKnowsTheFourExtensions)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        << "no update-mime-database to build the database (scripts/install-deps.sh installs it)";
    qeltest::ScratchFolder home;
    UpdateAssociations("/opt/qel/qelmarin", home.path());
    // Lines in globs2 begin with a weight, as in weight:type:pattern, so the test looks for the
    // type and pattern part alone.
    const QString globs = Read(home.file("mime/globs2"));
    for (const char* line : { "application/x-qelmarin-data:*.kxd", "application/x-qelmarin-sd:*.kxs",
             "application/x-qelmarin-regression:*.kxr", "application/x-qelmarin-graph:*.kxg" })
        EXPECT_TRUE(globs.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(QFile::exists(home.file("mime/mime.cache")));
}
