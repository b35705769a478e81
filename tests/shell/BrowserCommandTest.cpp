#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"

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

using BrowserCommandTest = qeltest::MainWindowTest<>;

} // namespace

TEST_F(BrowserCommandTest, TheChosenFileIsOpened)
{
    OpenMainWindow();
    QDir(folder.path()).mkdir("Data");
    for (const char* name : { "TSH_Precision.KXD", "Ferritin_Precision.KXS", "CEA_MethodComparison.KXR" })
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(name), folder.file(QStringLiteral("Data/") + name)));
    QString found;
    qeltest::WhenModal<TQELDataBrowse>([&found](TQELDataBrowse* b) {
        found = b->FoundPanel()->text();
        b->FileListBox()->SetItemIndex(3); // alphabetical: CEA, Ferritin, TSH
        b->accept();
    });
    main->BrowserFileOpenClick();
    EXPECT_EQ(found, " 3");
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    EXPECT_EQ(QFileInfo(QELData->QELDataGrid()->FileName).fileName(), "TSH_Precision.KXD");
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(messages.requests.isEmpty());
}
