/*
 * Runs the automatic processing window against real files in a scratch folder and compares the log
 * file, the grid rows and the progress panel it leaves. The fixture prepares one setup record; a
 * test writes files, lists them as inputs and then calls Run, which builds the window from that
 * setup, activates it, closes it and returns the log lines. Tests that must act in the middle of a
 * run install the static step hook, which is called as the run proceeds and can press a button,
 * send a key or throw. The clock is fixed, so dates and time stamps in the expected records are
 * constants.
 */
#include "automation/gui/QELAutoProgressForm.h"
#include "platform/ProgramClock.h"

#include "common/Screenshot.h"
#include "common/AutoRunInputs.h"
#include "common/TestSupport.h"
#include "datafiles/DataFiles.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELAutoGrids.h"
#include "platform/FormatSettings.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The prefix of time-stamped records under the clock fixed in SetUp: the time and four spaces.
// Change it together with that time.
const QString Stamp = QStringLiteral("09:05:07    ");

// GoogleTest builds a new fixture for each test, so the setup and the counters start fresh. The
// callbacks in the setup capture this object, which outlives the windows because those are locals
// of the tests or of Run.
class AutoProgressRun : public ::testing::Test {
protected:
    // Holds the decimal point for the life of the fixture, because records such as "< 0.001secs"
    // are compared as exact text.
    qel::ScopedDecimalSeparator dot { u'.' };
    // Serves as the program folder, so QELAuto.Log is written here, beside the in and out folders.
    qeltest::ScratchFolder program;
    QString in, out;
    TAutoRunSetup setup;
    // Counts calls of the Finished callback; the tests expect exactly one per window.
    int finished = 0;
    QStringList dataTypes;

    void SetUp() override
    {
        SetPDispDesignDefaults(ProtDisplayParams);
        // The override is static and the screenshot test changes it, so each test sets it again.
        // The window geometry test depends on this 1280 x 1024.
        TQELAutoProgress::ScreenSizeOverride = QSize(1280, 1024);
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no run starts
        // without its folders.
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("in")));
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("out")));
        in = program.file(QStringLiteral("in"));
        out = program.file(QStringLiteral("out"));
        TAutoDataProtocol p = qeltest::ReplicateRowsProtocol(program.path(), out, QStringLiteral("VE"));
        // Names and texts are parallel lists: entry 0 of one belongs to entry 0 of the other.
        // Input files select this protocol by the name Std.
        setup.ProtocolNames = QStringList { QStringLiteral("Std") };
        setup.ProtocolTexts = QStringList { DataProtocolToStr(p) };
        setup.PointerName = QStringLiteral("Daily");
        setup.Pointer.TargetDir = in;
        setup.History.WriteHist = true;
        setup.ProgramFolder = program.path();
        setup.DateStyle = QStringLiteral("NZ");
        setup.ClockHours = 24;
        // Each reading of this clock gives the same moment, which the heading, the stamps and the
        // expected total processing time rely on.
        qel::SetProgramClock([] { return QDateTime(QDate(2025, 6, 5), QTime(9, 5, 7)); });
        setup.Finished = [this] { ++finished; };
        setup.AddDataType = [this](const QString& t) { dataTypes << t; };
    }

    // Writes a file into the input folder with CRLF after each line; an empty list leaves a file
    // of zero bytes. It does not add the file to the run, which is the job of Input. A failed open
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    QString Write(const QString& name, const QStringList& lines)
    {
        const QString path = in + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write(l.toUtf8() + "\r\n");
        return path;
    }

    // Adds an entry to the run's list: a date number in a field of fixed width, then the path. The
    // file need not exist, which is how the tests list missing ones.
    void Input(const QString& path)
    {
        char buffer[64];
        // The first entry gives "45000.00000000000000", 5 + 1 + 14 = 20 characters, so the path
        // starts at index 20. The number grows by one per entry, so dates are distinct and rise in
        // the order of adding.
        std::snprintf(buffer, sizeof buffer, "%20.14f", 45000.0 + setup.Inputs.size());
        setup.Inputs << QString::fromLatin1(buffer) + path;
    }

    // Returns the log without line ends, or an empty list when it cannot be opened, as when no log
    // was written.
    QStringList LogLines()
    {
        QFile f(program.file(QStringLiteral("QELAuto.Log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The log ends with CRLF, so "a\r\nb\r\n" splits into "a", "b" and an empty piece; just
        // that last piece is removed.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Performs a whole run by calling FormActivate directly, without waiting for the event loop.
    // The run is over when that call returns, which is why the completed state and the buttons can
    // be checked on the next lines.
    QStringList Run()
    {
        TQELAutoProgress run(nullptr, setup);
        run.show();
        run.FormActivate();
        EXPECT_TRUE(run.RunCompleted());
        EXPECT_FALSE(run.AbortButton()->isEnabled());
        EXPECT_TRUE(run.CloseButton()->isEnabled());
        progressText = run.ProgressPanel()->text();
        grid.clear();
        for (int r = 0; r < run.QELAutoDetails()->RowCount(); ++r)
            grid << run.QELAutoDetails()->Cells(0, r);
        run.FormActivate(); // a later activation starts nothing
        // An unchanged row count shows that the second activation added no records.
        EXPECT_EQ(run.QELAutoDetails()->RowCount(), grid.size());
        run.CloseButtonClick();
        return LogLines();
    }

    // Copies taken by Run, since its window no longer exists when the test looks at them.
    QString progressText;
    QStringList grid;
};

// The log puts one space before each record, so a blank record of one space appears here as two.
const QStringList Heading { "  ", " Auto-processing run commenced on 05-Jun-2025 at 09:05:07.", "  ",
    " Pointer:  Daily" };
// Three lines; the grid comparison for an empty folder cuts exactly this number from the end of
// the log.
const QStringList Closing { "  ", " " + QString(100, u'*'), " " + QString(100, u'*') };

TEST_F(AutoProgressRun, EmptyFolderWritesTheHeadingTheCountAndTheClosingSeparator)
{
    const QStringList log = Run();
    const QStringList expected
        = Heading + QStringList { " Input file location:  " + in, "  ", " No input files found." } + Closing;
    EXPECT_EQ(log, expected);
    // The grid shows the same lines without the closing separator, then one empty row.
    EXPECT_EQ(grid, log.mid(0, log.size() - 3) + QStringList { QString() });
    // The callback comes once even when the run had nothing to process.
    EXPECT_EQ(finished, 1);
}

TEST_F(AutoProgressRun, MissingFolderIsReportedInPlaceOfTheCount)
{
    // This single entry marks the folder as missing. The folder itself does exist here, so the
    // expected message comes from the entry and not from a look at the disk.
    setup.Inputs = QStringList { QStringLiteral("Invalid_Location") };
    setup.Pointer.FExt = QStringLiteral("TXT");
    const QStringList log = Run();
    const QStringList expected = Heading
        + QStringList { " Input file location:  " + in, " Limit to files with .TXT extension.", "  ",
              " The input file location does not exist." }
        + Closing;
    EXPECT_EQ(log, expected);
}

// Five inputs take five paths: protocol from the file name, no protocol, empty file, missing file,
// and protocol from an ID segment. The run must carry on after each failure and number the files
// by their place in the list.
TEST_F(AutoProgressRun, FilesAreProcessedSkippedAndCounted)
{
    // The part before ^ names the protocol, and the output files take the whole name with a new
    // extension.
    const QString a = Write(QStringLiteral("Std^Label A.txt"), qeltest::ReplicateRows());
    const QString plain = Write(QStringLiteral("plain.txt"), qeltest::ReplicateRows());
    const QString empty = Write(QStringLiteral("Std^empty.txt"), {});
    QFile::resize(empty, 0);
    const QString missing = in + QStringLiteral("/Std^gone.txt");
    // This file name gives no protocol, so the ID segment supplies Std and the output name
    // seg.out, saved as seg.KXD. Its OUT segment asks for V alone, so the parameter export that
    // the first file gets from the protocol's VE is absent.
    const QString seg = Write(QStringLiteral("anything.dat"),
        QStringList { "ID|Std||||seg.out", "OUT|V|" } + qeltest::ReplicateRows());
    for (const QString& f : { a, plain, empty, missing, seg })
        Input(f);
    const QStringList log = Run();

    const QString model = qeltest::Indented("The simple constant variance model, V = B1, was estimated.");
    const QString commenced = " " + Stamp + "Commenced variance function estimation.";
    // The rule of 100 equals signs follows the count when there are files; with an empty folder
    // the heading ends at the count.
    QStringList expected = Heading
        + QStringList { " Input file location:  " + in, "  ", " 5 files found.", "  ",
              " " + QString(100, u'=') };
    expected << "  "
             << " " + Stamp + "Read Input file #1;  " + a << commenced << " " + model
             << " " + Stamp + "Data saved to file " + out + "/Std^Label A.KXD."
             << " " + Stamp + "Variance function parameters exported to file " + out + "/Std^Label A.TXT.";
    Q_UNUSED(a);
    // The read record comes first because the file is loaded before a protocol is looked for; an
    // ID segment inside it might still name one.
    expected << "  "
             << " " + Stamp + "Read Input file #2;  " + plain
             << " " + Stamp + "Error:  File name or an ID segment failed to specify a valid Protocol name.";
    expected << "  "
             << " " + Stamp + "Read Input file #3;  " + empty << " " + Stamp + "Error:  The file is empty.";
    // A missing file gets no read record but still uses up its number, so the next one is #5.
    expected << "  "
             << " " + Stamp + "Input file #4 not found (" + missing + ").";
    expected << "  "
             << " " + Stamp + "Read Input file #5;  " + seg << commenced << " " + model
             << " " + Stamp + "Data saved to file " + out + "/seg.KXD.";
    expected << "  "
             << " Processing completed."
             << " Total processing time = < 0.001secs."
             << "  ";
    expected += Closing;
    // Stops here on a different length, since the loop below indexes both lists; the message then
    // shows the whole log.
    ASSERT_EQ(log.size(), expected.size()) << log.join(u'\n').toStdString();
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].toStdString(), expected[i].toStdString());
    }
    // Failed files count as dealt with: only two of the five produced output.
    EXPECT_EQ(progressText, QStringLiteral(" 5 of 5"));
    // The callback is told once per processed file, repeats included; the three failed files
    // report nothing.
    EXPECT_EQ(dataTypes, (QStringList { "TSH", "TSH" }));
    TQELDataGrid back;
    // Reading the saved file back shows that it was written after the estimation, with the fitted
    // function in it.
    ASSERT_TRUE(qel::ReadDataFile(out + QStringLiteral("/Std^Label A.KXD"), back));
    EXPECT_TRUE(back.VFEstimated());
    EXPECT_EQ(back.NValidSets, 6);
    EXPECT_TRUE(QFile::exists(a));
}

TEST_F(AutoProgressRun, AbortStopsTheRunWithItsRecords)
{
    Input(Write(QStringLiteral("Std^one.txt"), qeltest::ReplicateRows()));
    Input(Write(QStringLiteral("Std^two.txt"), qeltest::ReplicateRows()));
    int steps = 0;
    TQELAutoProgress::StepHook = [&steps](TQELAutoProgress* run) {
        // The third step falls within the first file, so the second must never be read.
        if (++steps == 3)
            run->AbortButtonClick();
    };
    const QStringList log = Run();
    // Six lines are the three end records and the three closing ones; the check keeps the start
    // position below from going negative.
    ASSERT_GE(log.size(), 6);
    const QStringList end = QStringList { "  ", " Processing aborted by user.", "  " } + Closing;
    EXPECT_EQ(log.mid(log.size() - 6), end);
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("Total processing time")));
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("Read Input file #2")));
}

TEST_F(AutoProgressRun, AFailureEscapingAStepEndsThatFileOnly)
{
    const QString one = Write(QStringLiteral("Std^one.txt"), qeltest::ReplicateRows());
    const QString two = Write(QStringLiteral("Std^two.txt"), qeltest::ReplicateRows());
    Input(one);
    Input(two);
    int steps = 0;
    // The first file has already been read at step 2, so the exception ends it before its output
    // is saved.
    TQELAutoProgress::StepHook = [&steps](TQELAutoProgress*) {
        if (++steps == 2)
            throw std::runtime_error("Injected failure");
    };
    const QStringList log = Run();
    const QString text = log.join(u'\n');
    // Searching the joined text proves that the error record directly follows the read record. The
    // exception's text is logged with a full stop added.
    EXPECT_TRUE(text.contains(
        " " + Stamp + "Read Input file #1;  " + one + "\n " + Stamp + "Error:  Injected failure."))
        << text.toStdString();
    EXPECT_TRUE(text.contains(" " + Stamp + "Data saved to file " + out + "/Std^two.KXD."));
    EXPECT_FALSE(text.contains("Std^one.KXD"));
    EXPECT_TRUE(text.contains(" Processing completed."));
    EXPECT_EQ(progressText, QStringLiteral(" 2 of 2"));
}

// The run starts from a timer: a failure that is no standard exception ends the file in hand with
// a record too, and never leaves the run.
TEST_F(AutoProgressRun, AFailureOfAnyKindEndsThatFileOnly)
{
    const QString one = Write(QStringLiteral("Std^one.txt"), qeltest::ReplicateRows());
    const QString two = Write(QStringLiteral("Std^two.txt"), qeltest::ReplicateRows());
    Input(one);
    Input(two);
    int steps = 0;
    // A thrown int carries no text, so the record falls back to the general message.
    TQELAutoProgress::StepHook = [&steps](TQELAutoProgress*) {
        if (++steps == 2)
            throw 7;
    };
    const QStringList log = Run();
    const QString text = log.join(u'\n');
    EXPECT_TRUE(text.contains(" " + Stamp + "Read Input file #1;  " + one + "\n " + Stamp
        + "Error:  An unexpected error occurred."))
        << text.toStdString();
    EXPECT_TRUE(text.contains(" " + Stamp + "Data saved to file " + out + "/Std^two.KXD."));
    EXPECT_TRUE(text.contains(" Processing completed."));
    EXPECT_EQ(progressText, QStringLiteral(" 2 of 2"));
}

TEST_F(AutoProgressRun, ALogThatCannotBeWrittenIsReportedOnceInTheGrid)
{
    // A folder with the log's name makes opening the log fail, whatever rights the user has.
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("QELAuto.Log")));
    Input(Write(QStringLiteral("Std^one.txt"), qeltest::ReplicateRows()));
    Run();
    const QString warning = " "
        + qeltest::Indented(
            "Warning:  The log file could not be written; no further records are written to it.");
    EXPECT_EQ(grid.count(warning), 1);
    ASSERT_GE(grid.size(), 2);
    // The warning comes right after the first heading record, the first write to fail. Later
    // records still reach the grid, but without a second warning.
    EXPECT_EQ(grid[0], QStringLiteral("  "));
    EXPECT_EQ(grid[1], warning);
    EXPECT_TRUE(grid.contains(QStringLiteral(" Processing completed.")));
}

TEST_F(AutoProgressRun, ClosingIsRefusedUntilTheRunHasFinished)
{
    TQELAutoProgress run(nullptr, setup);
    // The override screen leaves equal margins: 60 + 1160 + 60 = 1280 and 75 + 874 + 75 = 1024.
    EXPECT_EQ(run.geometry(), QRect(60, 75, 1160, 874));
    EXPECT_EQ(run.windowTitle(), QStringLiteral(" Qelmarin Dispersion Suite 20.0  -  Auto-processing run"));
    EXPECT_FALSE(run.close());
    EXPECT_FALSE(run.CloseButton()->isEnabled());
    const int pw = run.ViewPanel()->width();
    const int bw = run.AbortButton()->width();
    // Buttons stand 1.2 widths apart, measured from the right edge. For a width of 100 they start
    // 360, 240 and 120 before it, which leaves gaps of 20. The product comes before the integer
    // division, so the fraction is not lost.
    EXPECT_EQ(run.AbortButton()->x(), pw - bw * 18 / 5);
    EXPECT_EQ(run.CloseButton()->x(), pw - bw * 12 / 5);
    EXPECT_EQ(run.HelpButton()->x(), pw - bw * 6 / 5);
    run.FormActivate();
    EXPECT_TRUE(run.close());
}

TEST_F(AutoProgressRun, ClearLogDeletesTheOldLogAndNoneIsWrittenWithoutHistory)
{
    {
        // The inner block closes the file before the run has to delete it.
        QFile old(program.file(QStringLiteral("QELAuto.Log")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("  \r\n old run\r\n");
    }
    setup.History.ClearLog = true;
    setup.History.WriteHist = false;
    // Clearing the log does not depend on writing history: the old file goes although no new one
    // is made.
    EXPECT_EQ(Run(), QStringList());
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("QELAuto.Log"))));
}

// The run the window's first showing starts, as the opener shows it.
void ShowAndRun(TQELAutoProgress& run)
{
    // Unlike Run, this leaves the start to the window itself: showing it schedules the run, and
    // processing events carries it out. The assertion leaves just this helper, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    run.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(run.RunCompleted());
}

// A file that yields no line is loaded again; an abort meanwhile ends the run, with the file counted.
TEST_F(AutoProgressRun, AbortWhileAFileIsBeingLoadedStillCountsIt)
{
    const QString bom = Write(QStringLiteral("Std^bom.txt"), {});
    {
        QFile f(bom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three bytes of byte order mark: the file is not empty by size, yet it holds no line.
        f.write("\xEF\xBB\xBF");
    }
    Input(bom);
    Input(Write(QStringLiteral("Std^two.txt"), qeltest::ReplicateRows()));
    int steps = 0;
    TQELAutoProgress::StepHook = [&steps](TQELAutoProgress* run) {
        // The first step starts the file, the second is the first reload.
        if (++steps == 2)
            QTest::mouseClick(run->AbortButton(), Qt::LeftButton);
    };
    TQELAutoProgress run(nullptr, setup);
    ASSERT_NO_FATAL_FAILURE(ShowAndRun(run));
    EXPECT_EQ(run.ProgressPanel()->text(), QStringLiteral(" 1 of 2"));
    // No read record for file #1 appears, since the abort came before its loading succeeded.
    const QStringList expected = Heading
        + QStringList { " Input file location:  " + in, "  ", " 2 files found.", "  ",
              " " + QString(100, u'='), "  ", " Processing aborted by user.", "  " }
        + Closing;
    EXPECT_EQ(LogLines(), expected);
}

// Esc presses the disabled Close: nothing happens; the border icon is refused with a beep.
TEST_F(AutoProgressRun, EscDuringTheRunDoesNothingAndClosesTheFinishedWindow)
{
    qel::RecordingMessageService messages;
    // Declared after the service it installs, so it is destroyed first and the service is never
    // replaced too late.
    qel::ScopedMessageService scoped { messages };
    Input(Write(QStringLiteral("Std^one.txt"), qeltest::ReplicateRows()));
    bool visibleAfterEsc = false;
    int beepsAfterEsc = -1;
    TQELAutoProgress::StepHook = [&](TQELAutoProgress* run) {
        // The value -1 means not yet tried, so the keys are sent at the first step only.
        if (beepsAfterEsc >= 0)
            return;
        QTest::keyClick(run->AbortButton(), Qt::Key_Escape);
        visibleAfterEsc = run->isVisible();
        // Taken before the close below, so that its beep is not mistaken for one caused by Esc.
        beepsAfterEsc = messages.beeps;
        EXPECT_FALSE(run->close());
    };
    TQELAutoProgress run(nullptr, setup);
    ASSERT_NO_FATAL_FAILURE(ShowAndRun(run));
    EXPECT_TRUE(visibleAfterEsc);
    EXPECT_EQ(beepsAfterEsc, 0);
    EXPECT_EQ(messages.beeps, 1) << "the refused close beeps";
    EXPECT_EQ(run.focusWidget(), run.CloseButton()) << "the finished run gives Close the focus";
    QTest::keyClick(run.CloseButton(), Qt::Key_Escape);
    EXPECT_FALSE(run.isVisible());
    EXPECT_EQ(messages.beeps, 1);
}

// The wheel scrolls the log wherever the pointer is over the window.
TEST_F(AutoProgressRun, WheelOverTheButtonPanelScrollsTheLog)
{
    // Missing files fill the grid with records quickly, with no estimation to wait for.
    for (int i = 0; i < 100; ++i)
        Input(in + QStringLiteral("/Std^gone%1.txt").arg(i));
    TQELAutoProgress run(nullptr, setup);
    ASSERT_NO_FATAL_FAILURE(ShowAndRun(run));
    TQELAutoGrid* grid = run.QELAutoDetails();
    // Leaves enough rows below, so the end of the grid cannot limit the scrolling.
    ASSERT_GT(grid->RowCount(), grid->VisibleRowCount() + 10);
    for (QWidget* over : { static_cast<QWidget*>(run.CloseButton()), run.ViewPanel() }) {
        SCOPED_TRACE(over->objectName().toStdString());
        // Starting again at row 5 for each widget, one notch of -120 moves three rows, to 8.
        grid->SetTopRow(5);
        QWheelEvent down(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &down);
        EXPECT_EQ(grid->TopRow(), 8);
    }
}

TEST_F(AutoProgressRun, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
    Input(Write(QStringLiteral("Std^Label A.txt"), qeltest::ReplicateRows()));
    Input(in + QStringLiteral("/Std^gone.txt"));
    TQELAutoProgress run(nullptr, setup);
    run.show();
    run.FormActivate();
    EXPECT_TRUE(qeltest::SaveScreenshot(&run, QStringLiteral("AutoProgress")));
}

TEST_F(AutoProgressRun, DestroyingTheWindowHandsTheMainWindowBack)
{
    {
        // The constructor sets the global pointer; the destructor clears it and calls Finished,
        // even though no run was started.
        TQELAutoProgress run(nullptr, setup);
        EXPECT_EQ(QELAutoProgress, &run);
    }
    EXPECT_EQ(QELAutoProgress, nullptr);
    EXPECT_EQ(finished, 1);
}

} // namespace
