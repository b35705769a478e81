/*
 * Checks how the data and graphs folders are chosen, using real directories inside a scratch
 * folder. Each test builds up the directory state step by step, so the order of the mkdir calls
 * and the expectations matters. The first covers the fallback from subfolder to base folder, the
 * second the choice between a wanted folder and that default.
 */
#include "numeric/DefaultFolders.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(DefaultFolders, SubFolderWhenItExistsElseTheFolder)
{
    qeltest::ScratchFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString withSlash = scratch.path(); // ends with '/'
    const QString withoutSlash = withSlash.chopped(1);

    EXPECT_EQ(DefaultDataFolder(withSlash), withSlash);
    EXPECT_EQ(DefaultGraphsFolder(withoutSlash), withoutSlash);

    ASSERT_TRUE(QDir(withSlash).mkdir(QStringLiteral("Data")));
    EXPECT_EQ(DefaultDataFolder(withSlash), withSlash + QStringLiteral("Data"));
    // A separator is added only when the base lacks one, and a base returned as it is keeps its
    // ending unchanged.
    EXPECT_EQ(DefaultDataFolder(withoutSlash), withoutSlash + QStringLiteral("/Data"));
    EXPECT_EQ(DefaultGraphsFolder(withoutSlash), withoutSlash); // "Graphs" still missing

    // A plain file of that name is not a folder.
    QFile file(withSlash + QStringLiteral("Graphs"));
    // Opening for writing creates the file on disk, which the next expectation depends on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(DefaultGraphsFolder(withSlash), withSlash);
}

TEST(DefaultFolders, ChooseDataFolderPrefersAnExistingWantedFolder)
{
    qeltest::ScratchFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString program = scratch.path().chopped(1);
    ASSERT_TRUE(QDir(program).mkpath(QStringLiteral("Graphs")));
    ASSERT_TRUE(QDir(program).mkpath(QStringLiteral("mine")));
    const QString mine = program + QStringLiteral("/mine");
    const QString gone = program + QStringLiteral("/gone");

    EXPECT_EQ(ChooseDataFolder(program, mine, QLatin1Char('D')), mine);
    EXPECT_EQ(ChooseDataFolder(program, mine, QLatin1Char('G')), mine);
    EXPECT_EQ(ChooseDataFolder(program, gone, QLatin1Char('D')), program); // no "Data" folder
    EXPECT_EQ(ChooseDataFolder(program, gone, QLatin1Char('G')), program + QStringLiteral("/Graphs"));
    EXPECT_EQ(ChooseDataFolder(program, QString(), QLatin1Char('G')), program + QStringLiteral("/Graphs"));
    // A letter other than D or G has no default folder, so the wanted path comes back although it
    // does not exist.
    EXPECT_EQ(ChooseDataFolder(program, gone, QLatin1Char('X')), gone);
}

} // namespace
