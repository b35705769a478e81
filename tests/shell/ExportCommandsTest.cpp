/*
 * Runs the text-file and clipboard export commands against small documents built in memory. Fill
 * makes a document whose values encode their own set and item, and the tests answer the export
 * dialog from a handler armed before the command is clicked. What comes out is then compared with
 * exact text. The fixture works on program-wide globals such as QELData, CurImpExpFolder and the
 * program folder, so setup and teardown must stay paired.
 */
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportCBForm.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"
#include "shell/ShellState.h"
#include "common/TestSupport.h"
#include "WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

struct ExportCommandsTest : ::testing::Test {
    void SetUp() override
    {
        // Saved before it is replaced, so TearDown can put the program folder back for later
        // tests.
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        ProgramMode = QLatin1Char('D');
        InitLoBLoD(BlankSpecimens);
        MaintainDataFolder = false;
        CurImpExpFolder = folder.path();
        main = std::make_unique<TQELMain>();
    }
    void TearDown() override
    {
        // QELData is a global that outlives the fixture. Resetting it to null matters because Fill
        // deletes whatever it points to, and a stale pointer would be deleted twice.
        delete QELData;
        QELData = nullptr;
        main.reset();
        qel::SetProgramFolder(previousFolder);
    }
    // A new document of the kind with Sets x Items values along its set axis.
    void Fill(const char* kind, int sets, int items)
    {
        delete QELData;
        QELData = nullptr;
        if (QLatin1String(kind) == QLatin1String("NewReg"))
            main->NewRegFileClick();
        else
            main->NewDataFileClick();
        TQELDataGrid& g = *QELData->QELDataGrid();
        for (int s = 1; s <= sets; ++s)
            for (int i = 1; i <= items; ++i) {
                // The tens digit is the set and the units digit the item, so set 2, item 1 holds
                // 21 and a misplaced value shows where it came from. Keep items below 10 for this
                // to hold.
                const QString v = QString::number(s * 10 + i);
                // The first index of SetCells is the column and the second the row. Regression
                // documents keep a set along a row, the others keep it down a column.
                if (g.GridType == gtReg)
                    g.SetCells(i, s, v);
                else
                    g.SetCells(s, i, v);
            }
    }

    qeltest::ScratchFolder folder;
    QString previousFolder;
    // Declared before scoped, which is built from it; members are destroyed in reverse order, so
    // messages also outlives scoped.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
    std::unique_ptr<TQELMain> main;
};

TEST_F(ExportCommandsTest, OrientationFollowsTheExtentOfTheValues)
{
    // One document and the dialog state expected for it: two columns of five values start with
    // Across off and Excel available, three rows of two start with Across on and Excel disabled.
    struct Row {
        const char* name;
        const char* kind;
        int sets, items;
        bool across, excel;
    };
    const Row rows[] = {
        { "two sets of five", "NewData", 2, 5, false, true },
        { "three pairs", "NewReg", 3, 2, true, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fill(r.kind, r.sets, r.items);
        // Without this flag the test would pass if the dialog never opened, since the expectations
        // inside the handler would not run.
        bool seen = false;
        qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
            seen = true;
            EXPECT_EQ(d->AcrossRadioButton->isChecked(), r.across);
            EXPECT_EQ(d->ExcelCheckBox->isEnabled(), r.excel);
            d->CancelButton->click();
        });
        main->DataFile_Export_AsciiClick();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(NoModalDialog);
    }
}

TEST_F(ExportCommandsTest, TextExportWritesTheChosenFileAndKeepsItsFolder)
{
    Fill("NewData", 2, 2);
    QELData->QELDataGrid()->FileName = QStringLiteral("/elsewhere/Assay.KXD");
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const QString target = folder.file("out/assay.csv");
    qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
        // The proposed name takes Assay from the document but its folder from CurImpExpFolder, not
        // from /elsewhere.
        EXPECT_EQ(d->FileEdit->text(), folder.path() + QStringLiteral("Assay.TXT"));
        d->FileEdit->setText(target);
        d->SemiRadioButton->setChecked(true);
        d->OKButton->click();
    });
    main->DataFile_Export_AsciiClick();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Set 1 holds 11 and 12, set 2 holds 21 and 22. With sets in columns the first line takes item
    // 1 of both, giving 11;21, and lines end in CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("11;21\r\n12;22\r\n"));
    EXPECT_EQ(CurImpExpFolder, folder.file("out"));
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(ExportCommandsTest, ClipboardCopyUsesTabsAndNames)
{
    Fill("NewData", 2, 1);
    // Row 0 holds the set names. The quote in this one must reach the clipboard as it is, neither
    // doubled nor enclosed.
    QELData->QELDataGrid()->SetCells(1, 0, QStringLiteral("a\"b"));
    qeltest::WhenModal<TQELExportCB>([&](TQELExportCB* d) {
        d->AcrossRadioButton->setChecked(true);
        d->NamesCheckBox->setChecked(true);
        d->OKButton->click();
    });
    main->SSCopyCBSBClick();
    // Across puts one set on a line, led by its name. The second set was not renamed, so it
    // appears as Set 2.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\"b\t11\r\nSet 2\t21"));
}

} // namespace
