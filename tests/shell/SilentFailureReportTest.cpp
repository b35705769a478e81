#include "MainWindowTest.h"
#include "RecordedErrors.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "editing/gui/QELDataGridDesignForm.h"
#include "grid/gui/QELDataGridView.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/AtomicFile.h"
#include "platform/gui/CommandGuard.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/QELQuickSumForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString SilentCaseDetail = QStringLiteral("injected failure");

struct SilentFailureReportTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShowQSum = false;
        ShowESum = false;
        PrintESum = false;
        LowMeanAllowed = false;
        OpenMainWindow();
        HistogramDesignDefaults();
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        qel::FailNextAt(QString());
        ShowESum = false;
        MainWindowTest::TearDown();
    }
    void OpenExample(const char* name)
    {
        const QString copy = QDir(folder.path()).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QString::fromLatin1(name)), copy)) << name;
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid()) << name;
    }
    void Click(const char* button)
    {
        QToolButton* b = main->SpeedButton(QString::fromLatin1(button));
        ASSERT_TRUE(b && b->isEnabled()) << button;
        b->click();
    }
    // The one error message naming the command, with the failure's own text and the sentence of
    // every internal failure; the main window usable again.
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
    void ExpectReported(const QString& command, const char* button)
    {
        const QList<qel::MessageRequest> errors = Errors();
        ASSERT_EQ(errors.size(), 1) << command.toStdString() << ": "
                                    << (errors.isEmpty() ? std::string() : errors.last().text.toStdString());
        const QString& text = errors.first().text;
        EXPECT_TRUE(text.contains(QStringLiteral("\"") + command + QStringLiteral("\"")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(SilentCaseDetail)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("  Contact the program author if the problem persists.")))
            << text.toStdString();
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(NoModalDialog);
        if (button) {
            EXPECT_FALSE(main->SpeedButton(QString::fromLatin1(button))->isDown());
        }
    }
};

} // namespace

// The histogram's first drawing fails: the window does not vanish without a word.
TEST_F(SilentFailureReportTest, HistogramWindowThatCannotBeDrawnIsReported)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("TSH_Precision.KXD"));
    bool shown = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        shown = true;
        w->reject();
    });
    qel::FailNextAt(QStringLiteral("histogram"));
    ASSERT_NO_FATAL_FAILURE(Click("SSHistogramSB"));
    EXPECT_FALSE(shown);
    EXPECT_EQ(QELHistPlot, nullptr);
    ExpectReported(QStringLiteral("Histogram and Distribution Plots"), "SSHistogramSB");
    // The command works again at once.
    messages.requests.clear();
    ASSERT_NO_FATAL_FAILURE(Click("SSHistogramSB"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.requests.isEmpty());
}

// The quick summary cannot be built; the choice of showing it on opening stays as it was.
TEST_F(SilentFailureReportTest, QuickSummaryThatCannotBeBuiltIsReported)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("TSH_Precision.KXD"));
    qel::FailNextAt(QStringLiteral("quick summary"));
    ASSERT_NO_FATAL_FAILURE(Click("SSQuickSumSB"));
    EXPECT_EQ(QELQuickSum, nullptr);
    EXPECT_FALSE(ShowQSum);
    ExpectReported(QStringLiteral("Quick Data Summary"), "SSQuickSumSB");
}

// The grid cannot be drawn with the design chosen and accepted: the user is told and the file
// stays open.
TEST_F(SilentFailureReportTest, SpreadsheetDesignThatCannotBeAppliedIsReported)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("TSH_Precision.KXD"));
    bool shown = false;
    qeltest::WhenModal<TQELDataGridDesign>([&](TQELDataGridDesign* d) {
        shown = true;
        qel::FailNextAt(QStringLiteral("spreadsheet design"));
        d->OKButton->click();
    });
    ASSERT_NO_FATAL_FAILURE(Click("SSDataDesignerSB"));
    EXPECT_TRUE(shown);
    ExpectReported(QStringLiteral("Spreadsheet Designer"), "SSDataDesignerSB");
    EXPECT_TRUE(QELData && QELData->QELDataGrid());
}

// Data with zero values added to the open file become a new document once the user agreed to
// close the open one; building it fails: the user is told that the import failed and why.
TEST_F(SilentFailureReportTest, IncomingDataThatCannotBecomeADocumentAreReported)
{
    ASSERT_NO_FATAL_FAILURE(OpenDataDocument());
    const QString path = folder.file(QStringLiteral("zeros.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(path, "0,2\n3,4\n"));
    ImportOptionsDialog::SetRunner([path](QDialog& d) {
        auto& t = dynamic_cast<TQELImportText&>(d);
        t.FileEdit->setText(path);
        t.AddRadioButton->setChecked(true);
        qel::FailNextAt(QStringLiteral("incoming document"));
        t.done(QDialog::Accepted);
        return t.result();
    });
    messages.answer = QMessageBox::Yes; // close the open file for a new one
    main->MenuItem(QStringLiteral("DataFile_Import_Ascii"))->trigger();
    ASSERT_FALSE(messages.requests.isEmpty());
    EXPECT_TRUE(messages.requests.first().text.startsWith(
        QStringLiteral("The incoming data includes one or more zero")));
    EXPECT_EQ(IncomingGrid, nullptr);
    EXPECT_EQ(QELData, nullptr);
    ExpectReported(QStringLiteral("Import Data"), nullptr);
}

// The data window for the file or the data chosen cannot be made: the command says so and the main
// window is usable again (it stayed disabled before).
TEST_F(SilentFailureReportTest, DataWindowThatCannotBeMadeIsReported)
{
    const QString example = QDir(folder.path()).filePath(QStringLiteral("TSH_Precision.KXD"));
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD")), example));
    const QString text = folder.file(QStringLiteral("values.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(text, "1,2\n3,4\n"));
    struct Case {
        const char* name;
        QString command;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "open", QStringLiteral("Open Data File"),
            [&] {
                qel::SetDataOpenDialog(
                    [example](QWidget*, const qel::DataFileDialogRequest&) { return example; });
                main->MenuItem(QStringLiteral("DataFile_OpenWindows"))->trigger();
            } },
        { "import as a new file", QStringLiteral("Import Data"),
            [&] {
                ImportOptionsDialog::SetRunner([text](QDialog& d) {
                    dynamic_cast<TQELImportText&>(d).FileEdit->setText(text);
                    d.done(QDialog::Accepted);
                    return d.result();
                });
                main->MenuItem(QStringLiteral("DataFile_Import_Ascii"))->trigger();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.requests.clear();
        ASSERT_EQ(QELData, nullptr);
        qel::FailNextAt(QStringLiteral("data window"));
        c.run();
        EXPECT_EQ(QELData, nullptr);
        ExpectReported(c.command, nullptr);
    }
}

// The estimation summary's designer cannot be shown: the summary window says so and stays open.
TEST_F(SilentFailureReportTest, SummaryDesignerThatCannotBeShownIsReported)
{
    ShowESum = true;
    PrintESum = false;
    bool checked = false;
    qeltest::WhenModal<TQELEstSum>([&](TQELEstSum* w) {
        qel::FailNextAt(QStringLiteral("summary designer"));
        w->DesignButton()->click();
        const QList<qel::MessageRequest> errors = Errors();
        EXPECT_EQ(errors.size(), 1);
        if (!errors.isEmpty()) {
            EXPECT_TRUE(errors.first().text.contains(QStringLiteral("\"Design\"")))
                << errors.first().text.toStdString();
            EXPECT_TRUE(errors.first().text.contains(SilentCaseDetail));
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEnabled());
        checked = true;
        w->accept();
    });
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    EXPECT_TRUE(checked);
}

namespace {

// The errors recorded that name the command.
int ReportsNaming(const QList<qel::MessageRequest>& errors, const QString& command)
{
    int n = 0;
    for (const qel::MessageRequest& m : errors)
        n += m.text.contains(QStringLiteral("\"") + command + QStringLiteral("\"")) ? 1 : 0;
    return n;
}

} // namespace

// An update that runs by itself with nearly every command (the spreadsheet's focus given back)
// fails: the first failure is reported, one that persists is not reported again, and after the
// update worked once a new failure is reported.
TEST_F(SilentFailureReportTest, RepeatedUpdatesThatFailAreReportedOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("TSH_Precision.KXD"));
    struct Case {
        const char* site;
        QString command;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "spreadsheet focus", QStringLiteral("Focus the Spreadsheet"),
            [this] { main->MenuItem(QStringLiteral("DataFile_NewData"))->trigger(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        messages.answer = QMessageBox::No; // keep no changes of the file being replaced
        const auto failing = [&] {
            qel::FailNextAt(QString::fromLatin1(c.site));
            c.run();
            QApplication::processEvents();
        };
        failing();
        EXPECT_EQ(ReportsNaming(Errors(), c.command), 1);
        failing();
        EXPECT_EQ(ReportsNaming(Errors(), c.command), 1);
        c.run();
        QApplication::processEvents();
        failing();
        EXPECT_EQ(ReportsNaming(Errors(), c.command), 2);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(QELData && QELData->QELDataGrid());
    }
}

// Find Minimum whose search fails says that it failed, not that the set holds no value; the focus
// stays where it was.
TEST_F(SilentFailureReportTest, FailedSearchForTheMinimumIsReportedAsAFailure)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("TSH_Precision.KXD"));
    const TGridCoord before = QELData->QELDataGrid()->Current;
    qel::FailNextAt(QStringLiteral("set search"));
    QELData->PopupItem(QStringLiteral("GridPM_Minimum"))->trigger();
    ExpectReported(QStringLiteral("Find Minimum"), nullptr);
    EXPECT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(QELData->QELDataGrid()->Current, before);
}

// The data window cannot be closed for the switch to graphs: the switch stops, the data window
// stays open with its data, and the user is told.
TEST_F(SilentFailureReportTest, SwitchToGraphsThatCannotCloseTheDataStopsAndIsReported)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("TSH_Precision.KXD"));
    TQELData* window = QELData;
    qel::FailNextAt(QStringLiteral("switch to graphs"));
    ASSERT_NO_FATAL_FAILURE(Click("SwitchToGraphSB"));
    ExpectReported(QStringLiteral("Switch to Graphs"), "SwitchToGraphSB");
    EXPECT_EQ(QELData, window);
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
    EXPECT_TRUE(QELData->QELDataGrid());
}

// A typed entry whose check fails: the user is told, and the text typed stays in its cell.
TEST_F(SilentFailureReportTest, EntryThatCannotBeCheckedIsReported)
{
    main->NewDataFileClick();
    ASSERT_TRUE(QELData && QELData->GridView());
    TQELDataGridView* view = QELData->GridView();
    TQELDataGrid& g = *QELData->QELDataGrid();
    view->setFocus();
    const TGridCoord cell = g.Current;
    QTest::keyClicks(view, QStringLiteral("5"));
    ASSERT_TRUE(view->EditorMode());
    qel::FailNextAt(QStringLiteral("entry check"));
    QTest::keyClick(view->QELEditor(), Qt::Key_Return);
    QApplication::processEvents();
    ExpectReported(QStringLiteral("Data Entry"), nullptr);
    EXPECT_EQ(g.Cells(cell.X, cell.Y), QStringLiteral("5"));
    EXPECT_FALSE(view->EditorMode());
}

// The names of a text import cannot be kept: the data come in with the program's names and the
// closing warning says so.
TEST_F(SilentFailureReportTest, TextImportWithoutItsNamesSaysSo)
{
    const QString path = folder.file(QStringLiteral("named.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(path, "A,B\n1,2\n3,4\n5,6\n"));
    ImportOptionsDialog::SetRunner([path](QDialog& d) {
        auto& t = dynamic_cast<TQELImportText&>(d);
        t.FileEdit->setText(path);
        t.NamesCheckBox->setChecked(true);
        qel::FailNextAt(QStringLiteral("set names"));
        t.done(QDialog::Accepted);
        return t.result();
    });
    main->MenuItem(QStringLiteral("DataFile_Import_Ascii"))->trigger();
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    ASSERT_FALSE(messages.requests.isEmpty());
    EXPECT_EQ(messages.requests.last().icon, qel::MessageIcon::Warning);
    EXPECT_TRUE(messages.requests.last().text.startsWith(
        QStringLiteral("An error occurred reading Set Names.  Program default names have been substituted.")))
        << messages.requests.last().text.toStdString();
}
