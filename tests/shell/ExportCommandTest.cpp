/*
 * Drives the export command of the main window from a data file through to text output, and checks
 * that writing an estimate out does not alter the estimate held in memory. The fixture opens the
 * main window, the test estimates a variance function on a copied example file, and each export
 * goes through the command's dialog. The first export serves as the reference: the second must
 * match it byte for byte, and so must a third made after the data file has been saved.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"

#include "datafiles/DataFiles.h"
#include "datafiles/gui/QELExportParamsForm.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/VFFileChecks.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/ShellState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

QByteArray Contents(const QString& path)
{
    // A file that cannot be opened gives an empty array, so the test checks that the first export
    // is not empty before comparing; two missing files would otherwise compare equal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportCommandTest : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShowESum = false;
        PrintESum = false;
        InitVarFunParams(CurrentVF);
        OpenMainWindow();
    }
    // One export to a text file through the command's dialog.
    void ExportTo(const QString& target)
    {
        // The handler is armed before the click because the command does not return while its
        // modal dialog is open.
        qeltest::WhenModal<TQELExportParams>([target](TQELExportParams* d) {
            d->FileEdit()->setText(target);
            d->OverwriteCheckBox()->setChecked(true);
            d->ExportButtonClick();
            d->reject();
        });
        main->SSExportSBClick();
    }
};

} // namespace

TEST_F(ExportCommandTest, ExportsLeaveTheStoredEstimateUnchanged)
{
    const QString data = folder.file("TSH.KXD");
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), data));
    main->OpenSelectedFile(data);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    // Copied by value after estimation and before the first export, so later changes to CurrentVF
    // show up against it.
    const TVarFunParams stored = CurrentVF;
    TVFExpParams p;
    InitVFExpParams(p);
    p.Viewer = false;
    p.TextFile = true;
    p.Retain = true;
    p.TargetDir = folder.path();
    ASSERT_TRUE(WriteVFExpParams(ProgramFolder, p));

    ExportTo(folder.file("first.txt"));
    ExportTo(folder.file("second.txt"));
    const QByteArray first = Contents(folder.file("first.txt"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, Contents(folder.file("second.txt")));
    EXPECT_EQ(CurrentVF, stored);
    // line 6 holds the decoded expected value of Log[LR], not the stored form
    const QList<QByteArray> lines = first.split('\n');
    ASSERT_GT(lines.size(), 8);
    EXPECT_LT(lines[5].split('\t')[0].trimmed().toDouble(), 100000);

    main->SSDataSaveSBClick();
    TQELDataGrid saved;
    // Read back from disk into a separate grid, so the comparison tests what was saved and not
    // what is still in memory.
    ASSERT_TRUE(qel::ReadDataFileHeader(data, saved));
    TVarFunParams reread;
    ASSERT_TRUE(qel::ReadStoredEstimate(saved, 0, 0, reread));
    EXPECT_EQ(reread.VFPara, stored.VFPara);
    ExportTo(folder.file("third.txt"));
    EXPECT_EQ(first, Contents(folder.file("third.txt")));
    EXPECT_TRUE(messages.requests.isEmpty());
}
