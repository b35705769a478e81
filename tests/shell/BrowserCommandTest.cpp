/*
 * Drives the main window's file browser command on a Data folder holding copies of example files.
 * The command shows a modal dialog, so each test first registers with WhenModal or RejectNextModal
 * what is to happen inside it, then calls BrowserFileOpenClick and checks the results once that
 * returns. The results are read from the globals QELData and DataTypeList and from what the
 * handlers copied out of the dialog.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"

#include "graph/VFFileChecks.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/QELListBox.h"
#include "shell/ShellState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using BrowserCommandTest = qeltest::MainWindowTest<>;

} // namespace

TEST_F(BrowserCommandTest, TheChosenFileIsOpened)
{
    OpenMainWindow();
    // QFile::copy does not create folders, so Data has to exist before the first copy.
    QDir(folder.path()).mkdir("Data");
    for (const char* name : { "TSH_Precision.KXD", "Ferritin_Precision.KXS", "CEA_MethodComparison.KXR" })
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(name), folder.file(QStringLiteral("Data/") + name)));
    QString found;
    qeltest::WhenModal<TQELDataBrowse>([&found](TQELDataBrowse* b) {
        found = b->FoundPanel()->text();
        // The files start at index 1, so 3 is the third of them, TSH.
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

// Choosing the open file in the browser does nothing: no save question, the document and its
// changes stay as they are.
TEST_F(BrowserCommandTest, ChoosingTheOpenFileDoesNothing)
{
    OpenMainWindow();
    QDir(folder.path()).mkdir("Data");
    const QString path = folder.file(QStringLiteral("Data/TSH_Precision.KXD"));
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), path));
    // Opened without the browser, so that the command later meets a file that is already open.
    main->GetData(QStringLiteral("QELNew") + path);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    TQELData* window = QELData;
    // An unsaved change gives the command a reason to ask about saving, and the value 9.75 would
    // be lost if the file were read again.
    window->QELDataGrid()->SetCells(1, 1, QStringLiteral("9.75"));
    window->QELDataGrid()->SetDataModified(true);
    QString chosen;
    qeltest::WhenModal<TQELDataBrowse>([&chosen](TQELDataBrowse* b) {
        b->FileListBox()->SetItemIndex(1);
        // Read before accept, while the dialog is still there to ask.
        chosen = b->ChosenPath();
        b->accept();
    });
    main->BrowserFileOpenClick();
    // Compared without regard to letter case. If another file had been chosen, the checks below
    // would prove nothing.
    ASSERT_EQ(chosen.toUpper(), path.toUpper());
    EXPECT_EQ(QELData, window);
    EXPECT_EQ(QELData->QELDataGrid()->Cells(1, 1), QStringLiteral("9.75"));
    EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(NoModalDialog);
}

// The data types of the files the browser lists join the data types the program knows.
TEST_F(BrowserCommandTest, TheListedFilesDataTypesBecomeKnown)
{
    OpenMainWindow();
    QDir(folder.path()).mkdir("Data");
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"),
        folder.file(QStringLiteral("Data/TSH_Precision.KXD"))));
    TQELDataGrid g;
    ASSERT_TRUE(qel::ReadDataFileHeader(folder.file(QStringLiteral("Data/TSH_Precision.KXD")), g));
    ASSERT_FALSE(g.DataType.isEmpty());
    // Emptied so that whatever the list holds afterwards was put there by the browser, even though
    // the dialog is rejected.
    DataTypeList.clear();
    int shown = 0;
    qeltest::RejectNextModal<TQELDataBrowse>(shown);
    main->BrowserFileOpenClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(DataTypeList, QStringList { g.DataType });
}

// The data type list of File > Open's browser offers every data type the program knows, also one
// that no listed file has.
TEST_F(BrowserCommandTest, TheDataTypeListOffersEveryKnownDataType)
{
    OpenMainWindow();
    QDir(folder.path()).mkdir("Data");
    const QString path = folder.file(QStringLiteral("Data/TSH_Precision.KXD"));
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), path));
    TQELDataGrid g;
    ASSERT_TRUE(qel::ReadDataFileHeader(path, g));
    ASSERT_FALSE(g.DataType.isEmpty());
    const QString elsewhere = QStringLiteral("Albumin (saved elsewhere)");
    // Two equal names would make the expected list of two entries wrong.
    ASSERT_NE(g.DataType, elsewhere);
    DataTypeList = QStringList { elsewhere };
    QStringList expected { elsewhere, g.DataType };
    std::sort(expected.begin(), expected.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    QStringList offered;
    QString shown;
    qeltest::WhenModal<TQELDataBrowse>([&](TQELDataBrowse* b) {
        // Clicked near the left edge, on the box itself, because a check box ignores clicks beyond
        // its label. The list is read only after this click.
        QTest::mouseClick(b->DTCheckBox(), Qt::LeftButton, {}, QPoint(4, b->DTCheckBox()->height() / 2));
        for (int i = 0; i < b->DTComboBox()->count(); ++i)
            offered << b->DTComboBox()->itemText(i);
        shown = b->DTComboBox()->currentText();
        b->reject();
    });
    main->BrowserFileOpenClick();
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(shown, expected.first());
    EXPECT_EQ(QELData, nullptr);
}
