/*
 * Drives the main window's text-file and clipboard import commands with the option dialogs
 * answered by a runner in place of a user. A test prepares its data, installs the runner, issues
 * the command, and then reads the global data window, the cells of its grid and the recorded
 * message requests. The runner is shared state: it has to be in place before the command runs, and
 * the fixture removes it afterwards.
 */
#include "MainWindowTest.h"

#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "platform/AtomicFile.h"
#include "settings/ProcGlobals.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class ImportDispatch : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    void TearDown() override
    {
        // The runner would outlive the test, and it may hold a pointer to one of the test's
        // locals, so it goes before the window is taken down.
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }

    // A text file in the scratch folder.
    QString TextFile(const QByteArray& bytes)
    {
        const QString path = folder.file(QStringLiteral("import.txt"));
        EXPECT_TRUE(qel::WriteFileAtomically(path, bytes));
        return path;
    }

    // The text dialog answers with the file and the given storage choice (null: as it is).
    void RunTextDialog(const QString& path, const char* store, bool* appendOffered = nullptr)
    {
        // The captures are copies because the runner is called after this method has returned.
        // Only appendOffered still points to the caller, whose variable must live until the
        // command is done.
        ImportOptionsDialog::SetRunner([=](QDialog& d) {
            // A cast to a reference throws if the command opens some other dialog, so a wrong
            // dialog cannot pass unnoticed.
            auto& t = dynamic_cast<TQELImportText&>(d);
            t.FileEdit->setText(path);
            // Read before a storage choice is made, so it reports what the dialog itself offered.
            if (appendOffered)
                *appendOffered = t.AddRadioButton->isEnabled();
            if (store)
                (QLatin1String(store) == QLatin1String("Add") ? t.AddRadioButton : t.ReplaceRadioButton)
                    ->setChecked(true);
            t.done(QDialog::Accepted);
            return t.result();
        });
    }
};

} // namespace

TEST_F(ImportDispatch, TextFileBecomesANewDocument)
{
    RunTextDialog(TextFile("1,2\n3,4\n5,6\n"), nullptr);
    main->DataFile_Import_AsciiClick();
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    const TQELDataGrid& g = *QELData->QELDataGrid();
    EXPECT_EQ(g.FileName, QStringLiteral("Untitled.KXD"));
    // Sets down columns, as the dialog starts.
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("3.00000000000000"));
    // Cells takes the column, then the row, and row 0 is the heading. The second column holds 2,
    // 4, 6, so its row 3 is 6.
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("6.00000000000000"));
    EXPECT_TRUE(TextLines.isEmpty());
    EXPECT_EQ(CurImpExpFolder, QFileInfo(folder.file(QStringLiteral("import.txt"))).absolutePath());
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(ImportDispatch, RefusedDataLeaveNoDataWindow)
{
    RunTextDialog(TextFile("0,-1\n-2,0\n"), nullptr);
    main->DataFile_Import_AsciiClick();
    EXPECT_EQ(QELData, nullptr);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.startsWith(QStringLiteral("Importing has been aborted.")));
}

TEST_F(ImportDispatch, OnlyANewFileWithoutEditing)
{
    ASSERT_NO_FATAL_FAILURE(OpenDataDocument());
    EditingMode = false;
    // Starts at the opposite of the expected value, so the check fails if the runner was never
    // called.
    bool offered = true;
    RunTextDialog(TextFile("1,2\n"), nullptr, &offered);
    messages.answer = QMessageBox::No; // keep the open document
    main->DataFile_Import_AsciiClick();
    EXPECT_FALSE(offered);
}

TEST_F(ImportDispatch, AppendWithTheOpenDocument)
{
    ASSERT_NO_FATAL_FAILURE(OpenDataDocument());
    bool offered = false;
    RunTextDialog(TextFile("1,2\n3,4\n"), "Add", &offered);
    main->DataFile_Import_AsciiClick();
    EXPECT_TRUE(offered);
    const TQELDataGrid& g = *QELData->QELDataGrid();
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("11"));
    // A new data document has ten sets: the two sets read down the columns follow them.
    EXPECT_EQ(g.ColCount(), 13);
    // ColCount includes column 0: 1 + 10 + 2 = 13. The file's second column (2, 4) becomes set 12,
    // with 4 in its row 2.
    EXPECT_EQ(g.Cells(12, 2), QStringLiteral("4.00000000000000"));
    EXPECT_EQ(g.Cells(11, 0), QStringLiteral("Set 11"));
    EXPECT_TRUE(g.DataModified());
    EXPECT_EQ(g.UndoStrings.size(), 1);
    EXPECT_TRUE(main->SpeedButton(QStringLiteral("SSUndoSB"))->isEnabled());
}

TEST_F(ImportDispatch, ZeroOrNegativeValuesAskBeforeANewDocument)
{
    for (const auto answer : { QMessageBox::No, QMessageBox::Yes }) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        // The round before leaves its document open. Each answer has to start from a fresh one, or
        // the Yes round would begin with the No round's grid.
        delete QELData;
        QELData = nullptr;
        messages.requests.clear();
        ASSERT_NO_FATAL_FAILURE(OpenDataDocument());
        const TQELDataGrid* before = QELData->QELDataGrid();
        messages.answer = answer;
        RunTextDialog(TextFile("0,2\n3,4\n"), "Add");
        main->DataFile_Import_AsciiClick();
        ASSERT_FALSE(messages.requests.isEmpty());
        EXPECT_TRUE(messages.requests[0].text.startsWith(
            QStringLiteral("The incoming data includes one or more zero")));
        // The grid that held the incoming data while the question was open must be gone after
        // either answer.
        EXPECT_EQ(IncomingGrid, nullptr);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        const TQELDataGrid& g = *QELData->QELDataGrid();
        if (answer == QMessageBox::No) {
            // No keeps the same grid object, not an equal copy, with nothing added to it.
            EXPECT_EQ(&g, before);
            EXPECT_EQ(g.Cells(1, 1), QStringLiteral("11"));
            EXPECT_TRUE(g.Cells(5, 1).isEmpty());
        } else {
            EXPECT_EQ(g.Cells(1, 1), QStringLiteral("0.00000000000000"));
            EXPECT_EQ(g.Cells(2, 2), QStringLiteral("4.00000000000000"));
            EXPECT_TRUE(g.Cells(3, 1).isEmpty());
            EXPECT_EQ(g.FileName, QStringLiteral("Untitled.KXD"));
            EXPECT_TRUE(g.DataModified());
            EXPECT_TRUE(g.BUnused2);
            EXPECT_TRUE(LowMeanAllowed);
            // An append leaves one undo step, but a new document has no earlier state to go back
            // to.
            EXPECT_TRUE(g.UndoStrings.isEmpty());
        }
    }
}

TEST_F(ImportDispatch, ClipboardPaste)
{
    // Tabs part the columns and CR LF ends the lines; the x in the second line is what the import
    // refuses.
    QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\tx\r\n"));
    ImportOptionsDialog::SetRunner([](QDialog& d) {
        auto& p = dynamic_cast<TQELPasteCB&>(d);
        EXPECT_TRUE(p.OKButton->isEnabled());
        p.AcrossRadioButton->setChecked(true);
        p.done(QDialog::Accepted);
        return p.result();
    });
    main->SSPasteCBSBClick();
    EXPECT_EQ(QELData, nullptr);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.startsWith(
        QStringLiteral("The clipboard contained a non-numeric character")));
    // The button must come up again even though the command ended in a refusal.
    EXPECT_FALSE(main->SpeedButton(QStringLiteral("SSPasteCBSB"))->isDown());
}
