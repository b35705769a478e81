#include "MainWindowTest.h"

#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/QELListBox.h"
#include "shell/ShellState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace {

QString Example(const QString& name)
{
    const QDir build(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QFileInfo source(build, QStringLiteral(__FILE__));
    return source.dir().filePath(QStringLiteral("../../examples/") + name);
}

void WhenBrowserShows(std::function<void()> action)
{
    QTimer::singleShot(10, [action] {
        if (QELDataBrowse && QELDataBrowse->isVisible())
            action();
        else
            WhenBrowserShows(action);
    });
}

using BrowserCommandTest = qeltest::MainWindowTest<>;

} // namespace

TEST_F(BrowserCommandTest, TheChosenFileIsOpened)
{
    OpenMainWindow();
    QDir(folder.path()).mkdir("Data");
    for (const char* name : { "TSH_Precision.KXD", "Ferritin_Precision.KXS", "CEA_MethodComparison.KXR" })
        ASSERT_TRUE(QFile::copy(Example(name), folder.file(QStringLiteral("Data/") + name)));
    QString found;
    WhenBrowserShows([&found] {
        found = QELDataBrowse->FoundPanel()->text();
        QELDataBrowse->FileListBox()->SetItemIndex(3); // alphabetical: CEA, Ferritin, TSH
        QELDataBrowse->accept();
    });
    main->BrowserFileOpenClick();
    EXPECT_EQ(found, " 3");
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    EXPECT_EQ(QFileInfo(QELData->QELDataGrid()->FileName).fileName(), "TSH_Precision.KXD");
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(messages.requests.isEmpty());
}
