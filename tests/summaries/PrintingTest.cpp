/*
 * Checks the path of a print job from the start dialog to the finished PDF, along with its
 * captions, header texts and page geometry. PrintWithStartDialog() shows the dialog, which the
 * fixture's ticks drive, and then calls the job, which normally draws its pages through
 * RunPrintJob(). The outcome is read from the return value and from the global PrintJobKind, which
 * is -1 after a cancel and -2 after an error. Failures must also leave the right message in the
 * recorder and no partial file on disk.
 */
#include "PrintFixture.h"

#include "common/SmallTmpfs.h"
#include "common/TestSupport.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class PrintingTest : public PrintFixture { };

// The kind picks the caption, refined by the mode for kind 6 and by the histogram number for kind
// 10. A kind outside the table gives an empty caption.
TEST_F(PrintingTest, CaptionsOfTheJobTable)
{
    struct Row {
        const char* name;
        int kind;
        char mode;
        int hist;
        const char* caption;
    };
    const Row rows[] = {
        { "summary 2", 2, 'D', 0, "Printing estimation summary" },
        { "summary 3", 3, 'D', 0, "Printing estimation summary" },
        { "notes data", 6, 'D', 0, "Printing file notes" },
        { "notes graph", 6, 'G', 0, "Printing graph notes" },
        { "histogram 100", 10, 'D', 100, "Printing histogram plot" },
        { "histogram 500", 10, 'D', 500, "Printing histogram plot" },
        { "error 800", 10, 'D', 800, "Printing error distribution plot" },
        { "biological 900", 10, 'D', 900, "Printing biological variation plot" },
        { "plot 38", 38, 'G', 0, "Printing variance function plot" },
        { "Bland-Altman 13", 13, 'D', 0, "Printing a Bland-Altman plot" },
        { "unknown 1", 1, 'D', 0, "" },
        { "unknown 15", 15, 'D', 0, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::PrintJobCaption(r.kind, QLatin1Char(r.mode), r.hist), QString::fromUtf8(r.caption));
    }
}

// Twenty characters pass unchanged. With 21, the first 17 and three dots are kept, which makes 20
// again.
TEST_F(PrintingTest, HeaderFileNamesAreShortenedFrom21Characters)
{
    EXPECT_EQ(qel::PrintHeaderFileName(QStringLiteral("12345678901234567890")),
        QStringLiteral("12345678901234567890"));
    EXPECT_EQ(qel::PrintHeaderFileName(QStringLiteral("123456789012345678901")),
        QStringLiteral("12345678901234567..."));
    EXPECT_EQ(qel::PrintedAtHeader(QStringLiteral("A.KXD"), QStringLiteral("1/2/2026 10:00"), true),
        QStringLiteral("File: A.KXD; Notes printed at 1/2/2026 10:00."));
}

// Nobody touches the dialog, so it closes by itself on tick 25 and the job runs. For kind 6 the
// mode G decides the caption, and the 800 has no effect.
TEST_F(PrintingTest, UntouchedStartDialogClosesAtThe25thTickAndTheJobPrints)
{
    qel::SetPrintCaptionSources([] { return QLatin1Char('G'); }, [] { return 800; });
    int pages = 0;
    const bool ok = qel::PrintWithStartDialog(nullptr, nullptr, 6, [&] {
        // The drawing function is called once for each page, with page numbers from 1.
        qel::RunPrintJob(QStringLiteral("QEL Graph Notes"), 2, [&](QPainter& p, int page) {
            ++pages;
            qel::DrawTextTop(p, 100, 100, QStringLiteral("page %1").arg(page));
        });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ticks, 25);
    EXPECT_EQ(caption, QStringLiteral("Printing graph notes"));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(PdfPages(folder.file("out.pdf")), 2);
    EXPECT_TRUE(recorder.requests.isEmpty());
}

TEST_F(PrintingTest, CancelInTheStartDialogPrintsNothing)
{
    // Replaces the tick source that the fixture's constructor set up without a cancel.
    DriveTicks(3);
    bool ran = false;
    EXPECT_FALSE(qel::PrintWithStartDialog(nullptr, nullptr, 3, [&] { ran = true; }));
    EXPECT_EQ(PrintJobKind, -1);
    // Cancel after the third tick: the fourth closes the dialog.
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(QFile::exists(folder.file("out.pdf")));
}

// An empty file name counts as a cancel, with the same -1 as the Cancel button, and the job isn't
// started.
TEST_F(PrintingTest, CancelOfThePdfFileNameIsCancelOfTheJob)
{
    qel::SetPdfFileNameAsker([](QWidget*) { return QString(); });
    bool ran = false;
    EXPECT_FALSE(qel::PrintWithStartDialog(nullptr, nullptr, 3, [&] { ran = true; }));
    EXPECT_EQ(PrintJobKind, -1);
    EXPECT_FALSE(ran);
}

// The exception comes on page 2, when page 1 is already drawn. It must not leave
// PrintWithStartDialog(), but turn into a false result, the code -2 and a single message, and the
// page already drawn must not survive as a PDF.
TEST_F(PrintingTest, DrawingExceptionAbortsTheJobAndLeavesNoPdf)
{
    const bool ok = qel::PrintWithStartDialog(nullptr, nullptr, 3, [&] {
        qel::RunPrintJob(QStringLiteral("QEL Estimation Summary"), 3, [&](QPainter& p, int page) {
            qel::DrawTextTop(p, 100, 100, QStringLiteral("x"));
            if (page == 2)
                throw std::runtime_error("drawing failed");
        });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(PrintJobKind, -2);
    EXPECT_FALSE(QFile::exists(folder.file("out.pdf")));
    // An assertion, because the next check reads the first entry.
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests[0].text,
        QStringLiteral(
            "An error occurred while constructing the printer output.  Contact the program author if the "
            "problem persists."));
    // No temporary file is left in the folder either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(PrintingTest, PdfThatCannotBeWrittenWholeKeepsTheOldFileAndSaysDiskFull)
{
    // A full disk: the PDF engine writes nothing and still ends without error. A nearly full one:
    // the document is cut short.
    for (const qint64 leftOver : { qint64(0), qint64(6000) }) {
        SCOPED_TRACE(leftOver);
        // A new disk for each round. The files opened on it below are declared later, so they are
        // closed before it goes away.
        qeltest::SmallTmpfs disk(256);
        if (!disk.mounted())
            GTEST_SKIP() << "no right to mount a small file system here";
        const QString target = disk.file(QStringLiteral("graph.pdf"));
        const QByteArray old = "%PDF-1.4\nthe old printout\n%%EOF\n";
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(old), old.size());
        }
        ASSERT_TRUE(leftOver == 0 ? disk.fill() : disk.fillLeaving(leftOver));
        qel::SetPdfFileNameAsker([&](QWidget*) { return target; });
        // Messages of the round before would otherwise be counted in this one.
        recorder.requests.clear();
        const bool ok = qel::PrintWithStartDialog(nullptr, nullptr, 3, [&] {
            qel::RunPrintJob(QStringLiteral("QEL Estimation Summary"), 3, [&](QPainter& p, int page) {
                for (int line = 0; line < 60; ++line)
                    qel::DrawTextTop(
                        p, 100, 100 + 150 * line, QStringLiteral("page %1 line %2").arg(page).arg(line));
            });
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(PrintJobKind, -2);
        // PrintJobKind is -2 for a drawing error as well; this flag and the message text tell the
        // two cases apart.
        EXPECT_TRUE(qel::LastPrintPdfUnwritten());
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(recorder.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(
            recorder.requests[0].text, QStringLiteral("Unable to write the PDF file to disk.  Disk full?"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The old printout has to be intact byte for byte, so the target can't be overwritten
        // until the new document is known to be whole.
        EXPECT_EQ(f.readAll(), old);
        // Names with a leading dot are hidden files, which the listing leaves out unless asked for
        // them.
        EXPECT_EQ(QDir(QFileInfo(target).absolutePath())
                      .entryList({ QStringLiteral(".qelprint*") }, QDir::Files | QDir::Hidden),
            QStringList());
    }
}

// The first call asks the printer, gets 0 and clears PrinterOK. The second call and the set-up
// step then report from that flag, which makes three messages for one check, and the set-up dialog
// isn't opened.
TEST_F(PrintingTest, MissingPrinterIsReportedAgainWithoutAskingThePrinter)
{
    // Overrides the fixture, which claims that there is no system printer; the printer check
    // matters only when there is one.
    qel::SetSystemPrinterPresence([] { return true; });
    int checks = 0;
    qel::SetPrinterCheck([&] {
        ++checks;
        return 0;
    });
    EXPECT_FALSE(qel::PrinterReady(nullptr));
    EXPECT_FALSE(PrinterOK);
    EXPECT_FALSE(qel::PrinterReady(nullptr));
    qel::PrinterSetupStep(nullptr, nullptr);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(setups, 0);
    ASSERT_EQ(recorder.requests.size(), 3);
    for (const qel::MessageRequest& r : recorder.requests)
        EXPECT_TRUE(
            r.text.startsWith(QStringLiteral("Could not find a printer.  To access printing functions")));
}

// The tolerance of 10 dots covers rounding to whole points. One point is 1200 / 72 = 16.7 dots, so
// rounding is off by at most 8.3; for example, 210 mm is 9921 dots, but 595 points are 9917.
TEST_F(PrintingTest, PageGeometryOfA4WithMargins)
{
    const qel::TextPageGeometry g = qel::PrinterPageGeometry(printer);
    // A4 at 1200 dpi: 210 mm and 297 mm (whole points); margins 10 mm (whole points).
    EXPECT_NEAR(g.PhysWidth, 210.0 / 25.4 * 1200, 10);
    EXPECT_NEAR(g.PhysHeight, 297.0 / 25.4 * 1200, 10);
    EXPECT_NEAR(g.PhysOffsetX, 10.0 / 25.4 * 1200, 10);
    EXPECT_NEAR(g.PhysOffsetY, 10.0 / 25.4 * 1200, 10);
    // The left margin is 5 percent of the width between the physical offsets, in integers, with
    // the multiplication first so that little is lost.
    EXPECT_EQ(g.LeftMargin(), (g.PhysWidth - 2 * g.PhysOffsetX) * 5 / 100);
}

} // namespace

namespace {

// The start dialog of a job: the label centred in its panel, whatever the caption, and the
// application-start cursor while it shows; the normal cursor once the job is over.
TEST_F(PrintingTest, StartDialogCentresItsCaptionAndShowsTheStartCursor)
{
    qel::SetPrintCaptionSources([] { return QLatin1Char('D'); }, [] { return 900; });
    for (const int kind : { 3, 5, 10, 35, 38 }) {
        SCOPED_TRACE(kind);
        // The two start values differ on purpose: if the hook is never called, the comparison of
        // left and expectedLeft fails.
        int left = -1, expectedLeft = -2, labelRight = 0, panelWidth = 0;
        Qt::CursorShape shown = Qt::ArrowCursor;
        // Measures while the dialog exists, then clicks Cancel and ticks once by hand, so this
        // test needs no timer. It captures locals of the loop by reference, so each round installs
        // its own.
        TQELPrnAbort::TickSourceHook = [&](TQELPrnAbort& d) {
            QLabel* label = d.PrnLabel();
            const QWidget* panel = label->parentWidget();
            left = label->x();
            expectedLeft = (panel->width() - label->width()) / 2;
            labelRight = label->geometry().right();
            panelWidth = panel->width();
            // Without an override cursor the arrow is recorded, which fails the check for the busy
            // cursor below.
            shown
                = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
            d.PrnAbortTimerTimer();
        };
        EXPECT_FALSE(qel::PrintWithStartDialog(nullptr, nullptr, kind, [] {}));
        EXPECT_EQ(left, expectedLeft);
        EXPECT_GE(left, 0);
        EXPECT_LT(labelRight, panelWidth);
        EXPECT_EQ(shown, Qt::BusyCursor);
        // The override has to be taken back after a cancelled job too, or the busy cursor would
        // stay for the whole application.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
