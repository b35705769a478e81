/*
 * Estimates the variance function of an example file in the main window and checks what happens to
 * the estimation summary: automatic printing, the summary window with its preview, and the
 * reaction to a damaged summary. The fixture sets the global summary options to known values and
 * directs the printer to a PDF file in the test folder. It also replaces the system printer
 * queries, the file name question and the timer of the print abort dialog by hooks. Tests change
 * options or hooks first and then call OpenAndEstimate(), and TearDown removes the hooks again.
 */
#include "MainWindowTest.h"
#include "datafiles/gui/QELDataForm.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProgramDefaults.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/QELPrinting.h"
#include "common/TestSupport.h"
#include "summaries/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString NoAutoPrinter = QStringLiteral(
    "Could not find a printer.  Automatic printing of the estimation summary has been cancelled.");
const QString Corrupt = QStringLiteral(
    "The estimation summary is missing or corrupted.  Restore it by re-estimating the variance function.");

// Asks the external pdfinfo tool and reads its "Pages:" line; mid(6) skips that label, so "Pages:
// 3" gives 3. The result is -1 if the tool cannot be started, takes over a minute or prints no
// such line, which makes a test for at least one page fail.
int PdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { file });
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Saves a picture of the widget when QEL_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget* w, const QString& name)
{
    // The folder has to exist already, as saving a pixmap does not create it.
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

// The example file opened in the main window and estimated, the summary printed to PDF.
class EstSummaryCommandTest : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // These options are globals that outlive a test, so each test starts by setting them
        // again.
        ShowESum = false;
        PrintESum = false;
        PrinterOK = true;
        EstOptions = TEstimationOptions {};
        InitVarFunParams(CurrentVF);
        SetESumDesignDefaults(ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor, ESumTextColor,
            ESumHeadSize, ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle, ESumTextStyle,
            ESumShowSummary, ESumShowNumerical, ESumToPrinter, ESumBlackText, ESumPageBreaks);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        // Automatic printing writes auto.pdf while the file name question below answers out.pdf,
        // so the presence of auto.pdf tells that the automatic route was taken.
        printer.setOutputFileName(folder.file("auto.pdf"));
        qel::SetSystemPrinterPresence([] { return false; });
        qel::SetPdfFileNameAsker([this](QWidget*) { return folder.file("out.pdf"); });
        // Ticks the abort dialog each time the event loop is idle, so printing advances without
        // real waiting. The first tick that finds the dialog hidden stops the timer for good, so
        // the dialog has to be visible by then. Timer and connection both belong to the dialog and
        // end with it.
        TQELPrnAbort::TickSourceHook = [](TQELPrnAbort& d) {
            auto* timer = new QTimer(&d);
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, &d, [&d, timer] {
                if (d.isVisible())
                    d.PrnAbortTimerTimer();
                else
                    timer->stop();
            });
            timer->start();
        };
        OpenMainWindow();
        qel::SetPrintBeeps({}, {});
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        TQELPrnAbort::TickSourceHook = nullptr;
        // The file name hook captures the fixture and a printer check may capture a local of the
        // test, so both must be gone before those objects are. PrinterOK is set back because a
        // rejected printer leaves it false.
        qel::SetSystemPrinterPresence({});
        qel::SetPrinterCheck({});
        qel::SetPdfFileNameAsker({});
        PrinterOK = true;
    }

    QPrinter printer { QPrinter::HighResolution };
    // Declared after printer on purpose: members are destroyed in reverse order, so the reference
    // is released while the printer still exists.
    qel::ScopedPrinterRef scopedPrinter { printer };
};

TEST_F(EstSummaryCommandTest, AutomaticPrintingWithoutPrinterWarnsEachTime)
{
    PrintESum = true;
    ESumShowSummary = true;
    ESumShowNumerical = false;
    ESumToPrinter = false;
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, NoAutoPrinter);
    // PDF output stays available to the interactive commands.
    EXPECT_TRUE(PrinterOK);
    main->SSEstFreeVFSBClick();
    ASSERT_EQ(messages.requests.size(), 2);
    EXPECT_EQ(messages.requests[1].text, NoAutoPrinter);
    EXPECT_FALSE(ESumToPrinter);
    EXPECT_FALSE(QFileInfo::exists(folder.file("auto.pdf")));

    // A system printer that the check rejects: the warning, and afterwards no further check.
    int checks = 0;
    // The first of the next two estimations runs the check, which returns 0 and clears PrinterOK.
    // The second finds PrinterOK false and warns without checking: one check, but two more
    // messages, four in all.
    qel::SetSystemPrinterPresence([] { return true; });
    qel::SetPrinterCheck([&checks] {
        ++checks;
        return 0;
    });
    main->SSEstFreeVFSBClick();
    main->SSEstFreeVFSBClick();
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(PrinterOK);
    ASSERT_EQ(messages.requests.size(), 4);
    EXPECT_EQ(messages.requests[3].text, NoAutoPrinter);
}

TEST_F(EstSummaryCommandTest, AutomaticPrintingPrintsAndKeepsTheOptions)
{
    PrintESum = true;
    ESumShowSummary = false;
    ESumShowNumerical = true;
    ESumToPrinter = false;
    ESumPageBreaks = true;
    qel::SetSystemPrinterPresence([] { return true; });
    qel::SetPrinterCheck([] { return 1; });
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_GE(PdfPages(folder.file("auto.pdf")), 1);
    // Printing may not leave its mark on the user's options, so all three must still have the
    // values set above.
    EXPECT_FALSE(ESumShowSummary);
    EXPECT_TRUE(ESumShowNumerical);
    EXPECT_FALSE(ESumToPrinter);
}

TEST_F(EstSummaryCommandTest, ChangedAfterEstimationBoxIsStoredAndWindowsLookFinished)
{
    ShowESum = true;
    bool shown = false;
    int previewPages = 0;
    // Registered before the estimation, which opens the window itself. The preview callback is
    // likewise registered before the click that opens the preview.
    WhenModal<TQELEstSum>([&](TQELEstSum* w) {
        shown = true;
        QApplication::processEvents();
        Screenshot(w, QStringLiteral("estsum.png"));
        WhenModal<TQELESumPP>([&](TQELESumPP* pp) {
            previewPages = pp->PageCount();
            QApplication::processEvents();
            Screenshot(pp, QStringLiteral("preview-quarter.png"));
            pp->InSBClick();
            Screenshot(pp, QStringLiteral("preview-half.png"));
            pp->InSBClick();
            Screenshot(pp, QStringLiteral("preview-full.png"));
            pp->reject();
        });
        w->PPButton()->click();
        w->PrintCheckBox()->click();
        w->accept();
    });
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    EXPECT_TRUE(shown);
    EXPECT_GE(previewPages, 1);
    EXPECT_FALSE(ShowESum);
    EXPECT_TRUE(PrintESum);
    // The options are read back from the program folder as well, which shows that they were stored
    // and not only changed in memory.
    EXPECT_FALSE(ReadShowESum(ProgramFolder));
    EXPECT_TRUE(ReadPrintESum(ProgramFolder));
    // No system printer is present here, so an attempt at automatic printing would have given the
    // warning. The empty list shows that PrintESum, turned on in the window, did not start a print
    // of this same summary.
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(EstSummaryCommandTest, DamagedSummaryWithdrawsTheEstimate)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    TQELDataGrid* g = QELData->QELDataGrid();
    ASSERT_TRUE(main->SpeedButton(QStringLiteral("SSEstSumSB"))->isEnabled());
    // Replaces the stored summary by a single line that cannot be read as one. Showing it must
    // then give the message and also take back the estimate itself.
    g->VFEstDetails = QStringList { QStringLiteral("1damaged") };
    main->SSEstSumSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, Corrupt);
    EXPECT_FALSE(g->VFEstimated());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
}

} // namespace
