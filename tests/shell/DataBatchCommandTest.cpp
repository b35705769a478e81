/*
 * Runs the data batch command from the main window and checks what it leaves behind: settings on
 * disk, the global pointer and protocol, the graph's template, and the caption and status bar
 * after a run. The command's window is modal, so a test's steps are registered before the command
 * is called, and the checks after the call see the state once that window has closed. Pointers,
 * templates and protocols are stored under ProgramFolder and loaded into global lists. Where a
 * test loops over cases with a new main window each time, it resets main at the end of a pass.
 */
#include "MainWindowTest.h"
#include "RunWindowCloser.h"
#include "TwoFileGraph.h"
#include "WhenModal.h"
#include "automation/AutomationState.h"
#include "automation/gui/QELAutoProgressForm.h"
#include "automation/gui/QELDataBatchForm.h"
#include "automation/gui/QELProtDisplayForm.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphState.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/AtomicFile.h"
#include "settings/AutomationSettings.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "shell/DataBatchOpening.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"
#include "templates/TemplateCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

class DataBatchCommandTest : public qeltest::MainWindowTest<> {
protected:
    void TearDown() override
    {
        // Both hooks are global and may hold references into the finished test, so they are
        // emptied before the base class takes the window down.
        qel::SetDataBatchShowHook({});
        qel::SetAtomicWriteFault({});
        qeltest::MainWindowTest<>::TearDown();
    }
    // Runs the action on the window once its modal loop runs, then closes it (unless it did).
    void WhenShown(std::function<void(TQELDataBatch&)> action)
    {
        // Works in two stages: this hook is called with the new window before its modal loop, and
        // only queues the action, which WhenModal then runs inside the loop. The action is
        // captured by value because WhenShown has returned by then.
        qel::SetDataBatchShowHook([this, action](TQELDataBatch& w) {
            EXPECT_EQ(QELDataBatch, &w);
            EXPECT_EQ(w.Tag, 1);
            qeltest::WhenModal<TQELDataBatch>([action](TQELDataBatch* shown) {
                action(*shown);
                // Starting a run can close the window within the action, and it is then not
                // rejected a second time.
                if (shown->isVisible())
                    shown->reject();
            });
        });
    }
    void LoadTemplates()
    {
        // These two only receive results that the tests do not use; the names and texts go to the
        // global lists.
        int defaultIndex = -1;
        TGraphTemplate unused;
        LoadGraphTemplates(ProgramFolder, TemplateNames, TemplateTexts, defaultIndex, unused);
        // Exactly this one template is expected, so a test has to store "Lab A" before it calls
        // LoadTemplates.
        ASSERT_EQ(TemplateNames, QStringList { QStringLiteral("Lab A") });
    }
    void StorePointer(const QString& name)
    {
        TAutoDataPointer p;
        SetDataPointerDefaults(ProgramFolder, p);
        // Runs started with this pointer look in the test's own scratch folder.
        p.TargetDir = folder.path();
        // A pointer is stored in two parts, its name in the list and its settings under that name;
        // both have to succeed for it to be loaded later.
        ASSERT_TRUE(AddDataPointerName(ProgramFolder, name));
        ASSERT_TRUE(WriteDataPointer(ProgramFolder, name, p));
    }
};

TEST_F(DataBatchCommandTest, NoPointerStored)
{
    OpenMainWindow();
    // Proves that the action ran; otherwise the expectations inside it would be skipped and the
    // test would still pass.
    bool shown = false;
    WhenShown([&](TQELDataBatch& w) {
        shown = true;
        EXPECT_EQ(w.focusWidget(), w.NewPButton);
        EXPECT_FALSE(w.StartButton->isEnabled());
        EXPECT_EQ(w.AutoDataPageControl->currentWidget(), w.ActivateTabSheet);
    });
    main->SSBatchSBClick();
    EXPECT_TRUE(shown);
    EXPECT_EQ(QELDataBatch, nullptr);
    EXPECT_TRUE(CurrentProtocolName.isEmpty());
    // Freshly built defaults are the measure, so the test holds whatever values the program gives
    // them.
    TAutoDataProtocol defaults;
    SetDataProtocolDefaults(ProgramFolder, defaults);
    EXPECT_EQ(CurrentDataProtocol, defaults);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(DataBatchCommandTest, ClosingWithoutStartClearsThePendingPointer)
{
    StorePointer(QStringLiteral("Alpha"));
    OpenMainWindow();
    // Fills the global lists from what StorePointer wrote; the window offers its pointers from
    // them.
    LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
    QString chosen;
    // Copied while the window exists: its own PendingPointer names the chosen pointer, while the
    // global of the same name must be empty after closing without Start.
    WhenShown([&](TQELDataBatch& w) { chosen = w.PendingPointer; });
    main->QELDataAutomationMenuClick();
    EXPECT_EQ(chosen, QStringLiteral("Alpha"));
    EXPECT_TRUE(PendingPointer.isEmpty());
    EXPECT_EQ(DataPointerNames, QStringList { QStringLiteral("Alpha") });
}

TEST_F(DataBatchCommandTest, LogSettingsAreWrittenOnlyWithTheRetainBox)
{
    for (bool retain : { false, true }) {
        SCOPED_TRACE(retain ? "ticked" : "unticked");
        // Both passes use one folder and one global record, so the file and the values in memory
        // are put back; otherwise one pass could decide the result of the other.
        QFile::remove(folder.file(QStringLiteral("AUTOMATE.USR")));
        SetDataHistoryDefaults(AutoDataHistory, GraphVersion);
        OpenMainWindow();
        // Picks a number that differs from the one in force, 7 or, if that is already 7, 8, so
        // that taking it over can be seen.
        const int runs = AutoDataHistory.TrimRunsValue == 7 ? 8 : 7;
        WhenShown([&](TQELDataBatch& w) {
            w.RetainRunsRB->setChecked(true);
            w.RetainRunsSpinEdit->setText(QString::number(runs));
            // setText does not run the handler for leaving the field, so it is called here as a
            // user's move to another control would do.
            w.RetainRunsSpinEditExit(w.RetainRunsSpinEdit);
            w.RetainCheckBox->setChecked(retain);
        });
        main->SSBatchSBClick();
        EXPECT_EQ(AutoDataHistory.TrimRunsValue, runs) << "in force either way";
        TAutoDataHistory stored;
        // Reading fails when no settings were stored, so its result has to match the box: false
        // when unticked, true when ticked.
        const bool read = ReadDataHistory(ProgramFolder, stored, GraphVersion);
        EXPECT_EQ(read, retain);
        if (retain) {
            EXPECT_EQ(stored.TrimRunsValue, runs);
            // 2 is the status that goes with the RetainRunsRB choice made above.
            EXPECT_EQ(stored.TrimStatus, 2);
        }
        main.reset();
    }
}

TEST_F(DataBatchCommandTest, FailedLogSettingsWriteIsReported)
{
    OpenMainWindow();
    WhenShown([&](TQELDataBatch& w) {
        // Inverting the box, instead of setting it, gives a changed setting whatever its state was
        // at the start.
        w.MinimizeCheckBox->setChecked(!w.MinimizeCheckBox->isChecked());
        w.RetainCheckBox->setChecked(true);
    });
    // Makes each atomic write fail from here on. It is set after the main window is open, so only
    // writes made by the command are affected.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    main->SSBatchSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(
        messages.requests[0].text, QStringLiteral("Error writing log file preferences to disk.  Disk full?"));
}

TEST_F(DataBatchCommandTest, FailuresWhilePreparingAreCaught)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = QStringLiteral("stored");
    ASSERT_TRUE(qel::StoreNewTemplate(ProgramFolder, QStringLiteral("Lab A"), qel::MakeGraphTemplateText(t)));
    StorePointer(QStringLiteral("Alpha"));
    OpenMainWindow();
    LoadTemplates();
    LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
    ProgramMode = QLatin1Char('G');
    // Differs from the stored "Lab A" in letter case only, so the template can be restored only if
    // the search ignores case.
    CurrentTemplateName = QStringLiteral("lab a");
    // Set directly and not through WhenShown, because the exception has to leave the hook while
    // the command is still preparing the window, before any modal loop.
    qel::SetDataBatchShowHook([](TQELDataBatch&) {
        // Changes the template before the failure, so that the last check can tell a restored
        // template from one that was never touched.
        WorkingTemplate.Description = QStringLiteral("previewed");
        throw std::runtime_error("broken");
    });
    main->GraphBatchSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("An error occurred while preparing the automated data processing window.  Contact the "
                       "program author if the problem persists."));
    EXPECT_TRUE(PendingPointer.isEmpty());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
    EXPECT_EQ(QELDataBatch, nullptr);
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("stored")) << "the graph's template is back";
}

TEST_F(DataBatchCommandTest, GraphModeRecoversTheTemplate)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = QStringLiteral("stored");
    ASSERT_TRUE(qel::StoreNewTemplate(ProgramFolder, QStringLiteral("Lab A"), qel::MakeGraphTemplateText(t)));
    OpenMainWindow();
    LoadTemplates();
    // A name that is not among the stored templates, such as "Gone" or "Program default", leads
    // back to the program's defaults, so their description is the expected one for those rows.
    TGraphTemplate defaults;
    SetDefaultGraphTemplate(defaults);
    struct Row {
        const char* name;
        QString current;
        QString description;
    };
    const Row rows[] = {
        { "stored template, other letter case", QStringLiteral("LAB A"), QStringLiteral("stored") },
        { "deleted template", QStringLiteral("Gone"), defaults.Description },
        { "program default", QStringLiteral("Program default"), defaults.Description },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramMode = QLatin1Char('G');
        CurrentTemplateName = row.current;
        // Stands for a preview that overwrites the working template; closing the window has to
        // undo it.
        WhenShown([](TQELDataBatch&) { WorkingTemplate.Description = QStringLiteral("previewed"); });
        main->GraphBatchSBClick();
        EXPECT_EQ(WorkingTemplate.Description, row.description);
    }
}

TEST_F(DataBatchCommandTest, StartHandsThePointerAndItsDateRangeToTheRun)
{
    const QString in = folder.file(QStringLiteral("in"));
    // The folder is left empty, so the run has no file to process and its log has to say so.
    ASSERT_TRUE(QDir().mkpath(in));
    TAutoDataPointer p;
    SetDataPointerDefaults(ProgramFolder, p);
    p.TargetDir = in;
    p.FExt = QStringLiteral("txt");
    ASSERT_TRUE(AddDataPointerName(ProgramFolder, QStringLiteral("Nightly")));
    ASSERT_TRUE(WriteDataPointer(ProgramFolder, QStringLiteral("Nightly"), p));
    // The log read at the end is written only if history writing is on.
    AutoDataHistory.WriteHist = true;
    TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
    OpenMainWindow();
    LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
    // The first day lies 18 days after the second. The checks on Date1 and Date2 show that the two
    // are handed over as entered and not swapped.
    const QDate from(2025, 6, 20);
    const QDate to(2025, 6, 2);
    WhenShown([&](TQELDataBatch& w) {
        w.FileModCB->setChecked(true);
        // setChecked does not emit clicked, so the click handlers are called by hand, first for
        // the box and then for the choice of a range.
        w.FileModCBClick();
        w.RangeRB->setChecked(true);
        w.DaysRBClick();
        // The panel's text starts with a space, which is passed along with the date.
        w.SetFromDatePanel(QLatin1Char(' ') + qel::ShortDateText(from));
        w.SetToDatePanel(QLatin1Char(' ') + qel::ShortDateText(to));
        // Arranged before Start, so that it is in place when the run ends and its window has to be
        // closed.
        qeltest::CloseRunWhenFinished();
        w.StartButtonClick();
    });
    main->SSBatchSBClick();
    EXPECT_TRUE(CurrentDataPointer.LimitByDates);
    EXPECT_EQ(CurrentDataPointer.Date1.date(), from);
    EXPECT_EQ(CurrentDataPointer.Date2.date(), to);
    // The name is appended directly, so ProgramFolder has to end with a separator.
    QFile f(ProgramFolder + QStringLiteral("QELAuto.Log"));
    // Opened without text mode, which would turn the line ends into plain newlines and make the
    // check for "\r\n" below fail.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the run wrote its log";
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral(" Pointer:  Nightly\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Limit to files modified between ")));
    EXPECT_TRUE(log.contains(
        QStringLiteral(" No .txt files found with a last modified date within the specified period.")));
}

} // namespace

namespace {

// Creates and stores a protocol of the data type from the program default.
void StoreProtocol(TQELDataBatch& w, const QString& dataType, const QString& name)
{
    // Goes through the page as a user would: the name and data type are filled in after New has
    // opened the entry and before OK stores it. The type is typed as free text, so it need not be
    // in the list yet.
    w.AutoDataPageControl->setCurrentWidget(w.ProtocolsTabSheet);
    w.DefaultRadioButton->setChecked(true);
    w.NewProtButton->click();
    w.DataTypeComboBox->setEditText(dataType);
    w.ProtNameEdit->setText(name);
    w.ProtOKButton->click();
}

} // namespace

TEST_F(DataBatchCommandTest, SegmentsDisplayShowsItsProgressOnTheMainWindowsBar)
{
    OpenMainWindow();
    // A child counts as visible only if its window is shown, so without this the bar could never
    // be seen as visible below.
    main->show();
    auto* bar = main->findChild<QProgressBar*>();
    ASSERT_TRUE(bar);
    bool installed = false;
    int range = -1;
    bool shownDuring = false;
    bool hiddenAfter = false;
    WhenShown([&](TQELDataBatch&) {
        installed = TQELProtDisplay::Progress.setup && TQELProtDisplay::Progress.update
            && TQELProtDisplay::Progress.finalise;
        // Leaves before the hooks are called if one is not set; the expectation on installed after
        // the command then reports it.
        if (!installed)
            return;
        // The 100 becomes the bar's maximum, which range picks up on the next line.
        TQELProtDisplay::Progress.setup(QStringLiteral("Constructing text display"), 100, 4);
        range = bar->maximum();
        shownDuring = bar->isVisible();
        TQELProtDisplay::Progress.finalise(24, 0);
        hiddenAfter = !bar->isVisible();
    });
    main->SSBatchSBClick();
    EXPECT_TRUE(installed);
    EXPECT_EQ(range, 100);
    EXPECT_TRUE(shownDuring);
    EXPECT_TRUE(hiddenAfter);
    // The hooks go with the window.
    EXPECT_FALSE(TQELProtDisplay::Progress.setup);
    EXPECT_FALSE(TQELProtDisplay::Progress.finalise);
}

TEST_F(DataBatchCommandTest, StoredProtocolsBringTheirDataTypesToTheProgramsList)
{
    OpenMainWindow();
    ASSERT_TRUE(QDir(ProgramFolder).mkpath(QStringLiteral("Data")));
    // Both names are in alphabetical order, and the list is expected to keep that order when a
    // type is added.
    DataTypeList = { QStringLiteral("Glucose"), QStringLiteral("TSH") };
    WhenShown([](TQELDataBatch& w) {
        StoreProtocol(w, QStringLiteral("Ferritin"), QStringLiteral("P1"));
        // Known apart from letter case: not added again.
        StoreProtocol(w, QStringLiteral("tsh"), QStringLiteral("P2"));
    });
    main->SSBatchSBClick();
    // Any message means that a protocol was not stored cleanly; its text is put into the test's
    // output.
    for (const auto& r : messages.requests)
        ADD_FAILURE() << r.text.toStdString();
    EXPECT_EQ(DataProtocolNames, QStringList({ QStringLiteral("P1"), QStringLiteral("P2") }));
    // From Glucose and TSH, P1 adds Ferritin, which sorts first; the type "tsh" of P2 matches TSH
    // and adds nothing, so three names remain and the old spelling stays.
    EXPECT_EQ(DataTypeList,
        QStringList({ QStringLiteral("Ferritin"), QStringLiteral("Glucose"), QStringLiteral("TSH") }));
}

// The document the run closed is named neither in the status bar nor in the caption.
TEST_F(DataBatchCommandTest, ARunOverAnOpenDocumentLeavesNoTraceOfItInTheStatusBar)
{
    StorePointer(QStringLiteral("Nightly"));
    TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
    for (const bool graph : { false, true }) {
        SCOPED_TRACE(graph ? "graph" : "data file");
        // The mode is global and outlives the main window, so a pass that ended with a graph must
        // not set the mode for the next.
        ProgramMode = QLatin1Char('D');
        OpenMainWindow();
        LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
        QString status, file;
        if (graph) {
            ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
            ASSERT_TRUE(GraphDocOpen);
            // Ten characters are enough to recognise the description and do not depend on how much
            // of it the status bar shows.
            status = GraphDescription.left(10);
            file = QStringLiteral("TSH.KXG");
            ASSERT_FALSE(status.isEmpty());
            ASSERT_TRUE(main->StatusText().startsWith(status)) << main->StatusText().toStdString();
        } else {
            main->resize(1024, 768);
            main->show();
            ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
            file = QStringLiteral("TSH_Precision");
        }
        // The name has to be there before the run; otherwise its absence afterwards would prove
        // nothing.
        ASSERT_TRUE(main->windowTitle().contains(file)) << main->windowTitle().toStdString();
        bool ran = false;
        WhenShown([&ran](TQELDataBatch& w) {
            ran = true;
            qeltest::CloseRunWhenFinished();
            QTest::mouseClick(w.StartButton, Qt::LeftButton);
        });
        // The batch command has a button of its own for graphs, so the one that belongs to the
        // open document is clicked.
        QTest::mouseClick(
            main->SpeedButton(graph ? QStringLiteral("GraphBatchSB") : QStringLiteral("SSBatchSB")),
            Qt::LeftButton);
        ASSERT_TRUE(ran);
        EXPECT_EQ(QELAutoProgress, nullptr);
        EXPECT_FALSE(GraphDocOpen);
        // Either the data window is gone or it no longer holds a grid; both mean that the document
        // is closed.
        EXPECT_TRUE(QELData == nullptr || QELData->QELDataGrid() == nullptr);
        EXPECT_FALSE(main->windowTitle().contains(file)) << main->windowTitle().toStdString();
        EXPECT_FALSE(main->StatusText().contains(file)) << main->StatusText().toStdString();
        if (graph) {
            EXPECT_FALSE(main->StatusText().startsWith(status)) << main->StatusText().toStdString();
        }
        EXPECT_TRUE(main->isEnabled());
        main.reset();
    }
}

TEST_F(DataBatchCommandTest, AGraphKeptAtTheRunsStartStillShowsItsDescription)
{
    StorePointer(QStringLiteral("Nightly"));
    TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
    ProgramMode = QLatin1Char('D');
    OpenMainWindow();
    LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    ASSERT_TRUE(GraphDocOpen);
    const QString status = GraphDescription.left(10);
    ASSERT_FALSE(status.isEmpty());
    // A modified graph makes Start ask whether to save, and the answer below, Cancel, stops the
    // run before the graph is closed.
    GraphModifiedFlag = true;
    messages.answer = QMessageBox::Cancel;
    bool ran = false;
    WhenShown([&ran](TQELDataBatch& w) {
        ran = true;
        // No closing of a run is arranged here, since none begins; WhenShown closes the batch
        // window afterwards.
        QTest::mouseClick(w.StartButton, Qt::LeftButton);
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("GraphBatchSB")), Qt::LeftButton);
    ASSERT_TRUE(ran);
    // Just the one question: cancelling must bring no further message.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.endsWith(QStringLiteral(" has been modified.  Save changes?")))
        << messages.requests[0].text.toStdString();
    EXPECT_EQ(QELAutoProgress, nullptr);
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_TRUE(main->StatusText().startsWith(status)) << main->StatusText().toStdString();
    EXPECT_TRUE(main->isEnabled());
}
