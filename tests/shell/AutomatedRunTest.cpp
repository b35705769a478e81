/*
 * Drives whole automated data processing runs through the main window and compares the log they
 * leave, line by line, with the expected text. The fixture prepares an input and an output folder,
 * two protocols, a pointer to the input folder and a frozen clock, all held in program globals. A
 * test first writes its input files, then calls the fixture's run method, which validates the
 * pointer, initializes and starts the processing and hands back the log as a list of lines. Input
 * files must therefore exist before the run, and the order in which they are written decides their
 * number in the log. Two tests also step into a run through a static hook, and the last one stops
 * after initialization to look at the state in between.
 */
#include "MainWindowTest.h"
#include "RunWindowCloser.h"

#include "common/AutoRunInputs.h"
#include "platform/ProgramClock.h"

#include "automation/gui/QELAutoProgressForm.h"
#include "grid/gui/QELAutoGrids.h"
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// The clock stands still at this moment during a run, so start and end times are equal and the
// log's total is the constant "< 0.001secs".
const QDateTime Fixed(QDate(2025, 6, 5), QTime(9, 5, 7));
// The time of Fixed as the log prints it with a 24-hour clock, padded by four blanks. It has to
// change together with Fixed.
const QString Stamp = QStringLiteral(" 09:05:07    ");

// Log lines that carry no time start with one blank of their own before the shared indentation;
// model results and warnings take this form, while errors start with Stamp.
QString Ind(const QString& text)
{
    return QStringLiteral(" ") + qeltest::Indented(text);
}

// Turns each comma-separated replicate row into a vertical list: one value per line, then a line
// of text that closes the set. The values are those of the row layout, so both layouts must lead
// to the same estimated model.
QStringList ListLines()
{
    QStringList lines;
    for (const QString& row : qeltest::ReplicateRows()) {
        lines << row.split(u',');
        lines << QStringLiteral("end of set");
    }
    return lines;
}

QStringList SDRows()
{
    QStringList rows;
    for (int s = 0; s < 6; ++s) {
        const double u = std::pow(2.0, s);
        rows << QStringLiteral("5,%1,%2").arg(u, 0, 'f', 4).arg(0.05 * u + 0.1, 0, 'f', 4);
    }
    return rows;
}

// GoogleTest builds a new fixture for each test, so the folder paths and the minute counter start
// afresh, but the settings that SetUp assigns are program globals and a test that changes them
// affects the runs that follow within it.
class AutomatedRun : public qeltest::MainWindowTest<> {
protected:
    QString in, out;
    // Minute of the next file's modification time, counted up by Write. QTime accepts minutes up
    // to 59, so one test can write at most 60 files.
    int minute = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("in")));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
        in = folder.file(QStringLiteral("in"));
        out = folder.file(QStringLiteral("out"));

        // Both protocols write to the output folder and differ only in DeleteInput. Inputs whose
        // names start with "Del^" are removed after success, those with "Std^" are kept.
        TAutoDataProtocol p = qeltest::ReplicateRowsProtocol(ProgramFolder, out, QStringLiteral("VE"));
        TAutoDataProtocol d = p;
        d.DeleteInput = true;
        // Names and texts are parallel lists: entry 0 is the deleting protocol, entry 1 the
        // standard one. Keep both in the same order.
        DataProtocolNames = QStringList { QStringLiteral("Del"), QStringLiteral("Std") };
        DataProtocolTexts = QStringList { DataProtocolToStr(d), DataProtocolToStr(p) };

        DataPointerNames = QStringList { QStringLiteral("Nightly") };
        DataPointerTexts = QStringList { qeltest::TxtFilesPointer(ProgramFolder, in) };

        AutoDataHistory.WriteHist = true;
        // These two settings shape the expected text: "05-Jun-2025" for the date and "09:05:07"
        // without am or pm. The twelve-hour test overrides both.
        ClockHours = 24;
        DateStyle = QStringLiteral("NZ");
        qel::SetProgramClock([] { return Fixed; });
        TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
    }

    // The files are listed oldest first: each new one is a minute younger.
    QString Write(const QString& name, const QStringList& lines)
    {
        const QString path = in + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write(l.toUtf8() + "\r\n");
        // Closing first flushes the text, so no later write can replace the time set below. The
        // file is then reopened because setFileTime needs an open file, and in ReadWrite mode
        // because WriteOnly alone would truncate it.
        f.close();
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        // The first file gets 08:00, the second 08:01 and so on. Explicit times keep the order
        // certain even when files are created within the same clock tick.
        EXPECT_TRUE(f.setFileTime(
            QDateTime(QDate(2025, 6, 1), QTime(8, minute++)), QFileDevice::FileModificationTime));
        return path;
    }

    // Returns the log without its line ends. The closer must be armed before the processing
    // starts, since the log is read as soon as StartDataProcessing returns. A log that cannot be
    // opened gives an empty list, which then fails the caller's comparison.
    QStringList Run()
    {
        qeltest::CloseRunWhenFinished();
        // Lower case on purpose of the check: the stored pointer is "Nightly", so the lookup has
        // to ignore case, and the log heading shows the name as given here.
        QString name = QStringLiteral("nightly");
        EXPECT_TRUE(main->IsValidPointer(name));
        main->InitializeDataProcessing();
        // A pending pointer shows that initialization accepted the run; the data file menu must be
        // locked from here until the run has ended.
        EXPECT_FALSE(PendingPointer.isEmpty());
        EXPECT_FALSE(main->MainMenu("QELDataFileMenu")->menuAction()->isEnabled());
        main->StartDataProcessing();
        QFile f(ProgramFolder + QStringLiteral("QELAuto.Log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Text that ends in a line break splits into one extra empty string, which is dropped. The
        // log's blank lines hold two spaces, so they are not empty and stay in the list.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// Covers the ways a file finds its protocol: the name before "^", an ID segment inside the file,
// or neither. The last case costs only that file an error line, and the run still completes.
TEST_F(AutomatedRun, EstimatesSavesAndExportsAsTheProtocolsSay)
{
    const QString a = Write(QStringLiteral("Std^Run A.txt"), qeltest::ReplicateRows());
    // The name holds no protocol, so the ID segment supplies it. The OUT segment asks for V alone,
    // so only a .KXD is saved although the Std protocol by itself also exports.
    const QString list
        = Write(QStringLiteral("list.txt"), QStringList { "ID|Std", "IN||L|", "OUT|V|" } + ListLines());
    // The last ID field replaces the input's own name for the output, giving "sd values.TXT"
    // rather than "sd.TXT". With E alone in the OUT segment no .KXD is saved.
    const QString sd = Write(QStringLiteral("sd.txt"),
        QStringList { "ID|Std||||sd values", "IN||S|NMS|A|N|,|", "EST|S|N|N|1|", "OUT|E|" } + SDRows());
    const QString none = Write(QStringLiteral("none.txt"), qeltest::ReplicateRows());
    Write(QStringLiteral("other.dat"), qeltest::ReplicateRows()); // not a .txt file
    // Marker values set before the run. The checks at the end expect them back, whatever the
    // protocols chose for the estimation in between.
    EstOptions.UMaxDiv = 7;
    SimpleVFChoice.Model = 4;

    const QStringList log = Run();

    const QString model = Ind(QStringLiteral("The simple constant variance model, V = B1, was estimated."));
    const QString commenced = Stamp + QStringLiteral("Commenced variance function estimation.");
    const QStringList expected { "  ", " Auto-processing run commenced on 05-Jun-2025 at 09:05:07.", "  ",
        " Pointer:  nightly", " Input file location:  " + in, " Limit to files with .txt extension.", "  ",
        " 4 .txt files found.", "  ", " " + QString(100, u'='),
        // The stored protocol from the file name.
        "  ", Stamp + "Read Input file #1;  " + a, commenced, model,
        Stamp + "Data saved to file " + out + "/Std^Run A.KXD.",
        Stamp + "Variance function parameters exported to file " + out + "/Std^Run A.TXT.",
        // A list file through its segments.
        "  ", Stamp + "Read Input file #2;  " + list, commenced, model,
        Stamp + "Data saved to file " + out + "/list.KXD.",
        // An SD file, exported only, under its own save name.
        "  ", Stamp + "Read Input file #3;  " + sd, commenced, model,
        Stamp + "Variance function parameters exported to file " + out + "/sd values.TXT.",
        // No protocol.
        "  ", Stamp + "Read Input file #4;  " + none,
        Stamp + "Error:  File name or an ID segment failed to specify a valid Protocol name.", "  ",
        " Processing completed.", " Total processing time = < 0.001secs.", "  ", "  ",
        " " + QString(100, u'*'), " " + QString(100, u'*') };
    // The length is asserted first, as the loop below indexes both lists by the same counter; a
    // mismatch prints the whole log.
    ASSERT_EQ(log.size(), expected.size()) << log.join(u'\n').toStdString();
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].toStdString(), expected[i].toStdString());
    }

    // Reading the saved file back proves that the vertical list was rebuilt into six valid sets
    // and that the estimate was stored with the data.
    TQELDataGrid saved;
    ASSERT_TRUE(qel::ReadDataFile(out + QStringLiteral("/list.KXD"), saved));
    EXPECT_TRUE(saved.VFEstimated());
    EXPECT_EQ(saved.NValidSets, 6);
    EXPECT_EQ(saved.DataType, QStringLiteral("TSH"));
    QFile exported(out + QStringLiteral("/sd values.TXT"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(rows.value(0), QStringLiteral("TSH\tData Type  (character data)"));
    EXPECT_EQ(rows.value(1), QStringLiteral("6\tValid sets = data points = N  (integer)"));
    // Four degrees of freedom per set.
    EXPECT_EQ(rows.value(2), QStringLiteral("24\tDegrees-of-Freedom  (integer)"));
    // The smallest and largest means from SDRows, 2^0 and 2^5, written with a three-digit
    // exponent.
    EXPECT_EQ(rows.value(3), QStringLiteral("1.00000000000000E+000\tMinimum Mean value = Umin  (real)"));
    EXPECT_EQ(rows.value(4), QStringLiteral("3.20000000000000E+001\tMaximum Mean value = Umax  (real)"));
    EXPECT_TRUE(QFile::exists(a) && QFile::exists(list) && QFile::exists(sd));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/none.KXD")));

    // The main window is given back and the run's estimation choices are undone.
    EXPECT_EQ(QELAutoProgress, nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(main->MainMenu("QELDataFileMenu")->menuAction()->isEnabled());
    EXPECT_EQ(EstOptions.UMaxDiv, 7);
    EXPECT_EQ(SimpleVFChoice.Model, 4);
    EXPECT_TRUE(DataTypeList.contains(QStringLiteral("TSH")));
}

TEST_F(AutomatedRun, PlotsAreWrittenAndTheInputDeletedWhenEveryOutputSucceeded)
{
    // The second OUT field picks the graphs by letter: C, S and V give three plots with the
    // suffixes _C, _S and _V. No export line is expected, because the segment's outputs replace
    // those of the protocol.
    const QString three
        = Write(QStringLiteral("Std^three.txt"), QStringList { "OUT|VB|CSV|" } + qeltest::ReplicateRows());
    // The dot inside the name checks that just the last extension is replaced: "Del^run.2025.txt"
    // becomes "Del^run.2025.BMP".
    const QString one
        = Write(QStringLiteral("Del^run.2025.txt"), QStringList { "OUT|B|C|" } + qeltest::ReplicateRows());
    const QStringList log = Run();
    const QString model = Ind(QStringLiteral("The simple constant variance model, V = B1, was estimated."));
    const QString commenced = Stamp + QStringLiteral("Commenced variance function estimation.");
    const QStringList expected { "  ", " Auto-processing run commenced on 05-Jun-2025 at 09:05:07.", "  ",
        " Pointer:  nightly", " Input file location:  " + in, " Limit to files with .txt extension.", "  ",
        " 2 .txt files found.", "  ", " " + QString(100, u'='),
        // Three graphs: one file each, with their suffixes.
        "  ", Stamp + "Read Input file #1;  " + three, commenced, model,
        Stamp + "Data saved to file " + out + "/Std^three.KXD.",
        Stamp + "Bitmap plot of CV(%) versus Mean saved to file " + out + "/Std^three_C.BMP.",
        Stamp + "Bitmap plot of SD versus Mean saved to file " + out + "/Std^three_S.BMP.",
        Stamp + "Bitmap plot of Variance versus Mean saved to file " + out + "/Std^three_V.BMP.",
        // One graph without a suffix; the protocol deletes the input.
        "  ", Stamp + "Read Input file #2;  " + one, commenced, model,
        Stamp + "Bitmap plot of CV(%) versus Mean saved to file " + out + "/Del^run.2025.BMP.",
        Stamp + "Deleted input file " + one + ".", "  ", " Processing completed.",
        " Total processing time = < 0.001secs.", "  ", "  ", " " + QString(100, u'*'),
        " " + QString(100, u'*') };
    ASSERT_EQ(log.size(), expected.size()) << log.join(u'\n').toStdString();
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].toStdString(), expected[i].toStdString());
    }
    // QImage is null for a missing file and for one it cannot decode, so this checks the contents
    // as well as the existence of each plot.
    for (const char* name :
        { "/Std^three_C.BMP", "/Std^three_S.BMP", "/Std^three_V.BMP", "/Del^run.2025.BMP" }) {
        SCOPED_TRACE(name);
        QImage picture(out + QString::fromLatin1(name));
        EXPECT_FALSE(picture.isNull());
    }
    EXPECT_TRUE(QFile::exists(three));
    EXPECT_FALSE(QFile::exists(one));
}

// An input file may order its own deletion; a data folder it names that does not exist is reported,
// and the file is then kept.
TEST_F(AutomatedRun, SegmentsDeleteTheInputAndReportAMissingFolder)
{
    // The Std protocol keeps its inputs, so this deletion can come only from the Y in the file's
    // IN segment.
    const QString keep = Write(
        QStringLiteral("Std^gone.txt"), QStringList { "IN||||||||Y|", "OUT|V|" } + qeltest::ReplicateRows());
    const QString typo = Write(QStringLiteral("Std^typo.txt"),
        QStringList { "IN||||||||y|", "OUT|V||" + out + "/missing|" } + qeltest::ReplicateRows());
    const QStringList log = Run();
    const QString model = Ind(QStringLiteral("The simple constant variance model, V = B1, was estimated."));
    const QString commenced = Stamp + QStringLiteral("Commenced variance function estimation.");
    const QStringList expected { "  ", Stamp + "Read Input file #1;  " + keep, commenced, model,
        Stamp + "Data saved to file " + out + "/Std^gone.KXD.", Stamp + "Deleted input file " + keep + ".",
        "  ", Stamp + "Read Input file #2;  " + typo, commenced, model,
        Stamp + "Error:  The location specified for saving the data (.KXD file) does not exist.", "  ",
        " Processing completed." };
    ASSERT_GE(log.size(), 10 + expected.size()) << log.join(u'\n').toStdString();
    // The first ten lines are the run heading, from the opening blank line to the row of "="
    // signs. The comparison starts at index 10, the blank line before the first file.
    EXPECT_EQ(log.mid(10, expected.size()), expected) << log.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(keep));
    EXPECT_TRUE(QFile::exists(typo));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/Std^typo.KXD")));
}

// An SD line across the rows holds numbers only: an empty or lone-mark field is no number. Sets the
// reader discarded are reported before the screen's error.
TEST_F(AutomatedRun, SDLinesAcrossTheRowsAreReadAsTheyStand)
{
    const QString sdIn = QStringLiteral("IN|TSH|S|NMS|A|N|,|");
    // The first two cases append one bad row to six good ones, and that single field must stop the
    // file before any estimation. In the third, the only positive mean belongs to the set with N =
    // 1; the error about zero or negative means appears only because that set was discarded.
    struct Row {
        const char* name;
        QStringList lines;
        QStringList records; // after the read record
    } rows[] = {
        { "empty N field", SDRows() << "5,,0.3",
            { Stamp + "Error:  Non-numeric character where a data value was expected." } },
        { "lone mark as the mean", SDRows() << "5,.,0.3",
            { Stamp + "Error:  Non-numeric character where a data value was expected." } },
        { "all kept means below zero", { "5,-1,0.1", "5,-2,0.1", "1,3,0.1" },
            { Ind(QStringLiteral(
                  "Warning:  One or more sets contained out-of-range or missing values and were discarded.")),
                Stamp + "Error:  All set mean values are zero or negative." } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The cases share one fixture, so the earlier input and the log are removed. Otherwise the
        // new file would not be the sole input, and counting ten heading lines from the top relies
        // on a fresh log.
        QDir(in).removeRecursively();
        QDir().mkpath(in);
        QFile::remove(ProgramFolder + QStringLiteral("QELAuto.Log"));
        const QString file = Write(QStringLiteral("Std^sd.txt"), QStringList { sdIn } + r.lines);
        const QStringList log = Run();
        const QStringList expected = QStringList { "  ", Stamp + "Read Input file #1;  " + file } + r.records
            + QStringList { "  ", " Processing completed." };
        ASSERT_GE(log.size(), 10 + expected.size()) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.mid(10, expected.size()), expected) << log.join(u'\n').toStdString();
    }
}

// An input file someone else deleted during its pass is reported as deleted.
TEST_F(AutomatedRun, AnInputDeletedMeanwhileIsReportedAsDeleted)
{
    const QString file = Write(QStringLiteral("Del^x.txt"), qeltest::ReplicateRows());
    const QString saved = out + QStringLiteral("/Del^x.KXD");
    // Removes the input as soon as a step finds the saved .KXD, which is after reading and before
    // the protocol's own deletion. Later steps call remove on a missing file, which merely returns
    // false. The hook refers to local variables, so they must outlive the run.
    TQELAutoProgress::StepHook = [&](TQELAutoProgress*) {
        if (QFile::exists(saved))
            QFile::remove(file);
    };
    const QStringList log = Run();
    const QStringList expected { Stamp + "Data saved to file " + saved + ".",
        Stamp + "Variance function parameters exported to file " + out + "/Del^x.TXT.",
        Stamp + "Deleted input file " + file + ".", "  ", " Processing completed." };
    // Only the end of the file's records matters here, so the comparison starts at the save line;
    // indexOf gives -1 if that line is absent.
    const qsizetype at = log.indexOf(expected.first());
    ASSERT_GE(at, 0) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.mid(at, expected.size()), expected) << log.join(u'\n').toStdString();
}

TEST_F(AutomatedRun, AbortEndsTheRunAfterTheFileInHand)
{
    const QString first = Write(QStringLiteral("Std^first.txt"), qeltest::ReplicateRows());
    Write(QStringLiteral("Std^second.txt"), qeltest::ReplicateRows());
    int refusals = 0;
    // The ten heading lines, a blank line and the first read record make twelve, which is where
    // the row limit below sits. The hook keeps clicking on later steps, and the log must still
    // show a single abort line.
    TQELAutoProgress::StepHook = [this, &refusals](TQELAutoProgress* run) {
        // The program cannot be closed while the run window exists.
        if (!main->FormCloseQuery())
            ++refusals;
        // Abort once the first file has been read.
        if (run->QELAutoDetails()->RowCount() > 12)
            run->AbortButton()->click();
    };
    const QStringList log = Run();
    // The abort takes effect before the estimation of the first file: no "Commenced" line, no .KXD
    // and no record of the second file. The closing lines also lack the total processing time.
    const QStringList expected { "  ", " Auto-processing run commenced on 05-Jun-2025 at 09:05:07.", "  ",
        " Pointer:  nightly", " Input file location:  " + in, " Limit to files with .txt extension.", "  ",
        " 2 .txt files found.", "  ", " " + QString(100, u'='), "  ", Stamp + "Read Input file #1;  " + first,
        "  ", " Processing aborted by user.", "  ", "  ", " " + QString(100, u'*'),
        " " + QString(100, u'*') };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/Std^first.KXD")));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_GT(refusals, 0);
    // Each refused attempt to close the program sounds exactly one beep.
    EXPECT_EQ(messages.beeps, refusals);
}

// The padding keeps every stamp 13 characters wide: one blank, 9 characters and three blanks for
// 9:05:07am, or one blank, 10 characters and two blanks for 10:05:07pm. The 24-hour form reaches
// the same width with four blanks.
TEST_F(AutomatedRun, TwelveHourStampsAreFollowedByThreeOrTwoBlanks)
{
    ClockHours = 12;
    DateStyle = QStringLiteral("USA");
    struct Row {
        QTime time;
        const char* stamp;
        const char* heading;
    } rows[] = {
        { QTime(9, 5, 7), " 9:05:07am   ", " Auto-processing run commenced on Jun-05-2025 at 9:05:07am." },
        { QTime(22, 5, 7), " 10:05:07pm  ", " Auto-processing run commenced on Jun-05-2025 at 10:05:07pm." },
    };
    // Written once for both cases, which works because the Std protocol does not delete its input.
    const QString file
        = Write(QStringLiteral("Std^here.txt"), QStringList { "OUT||" } + qeltest::ReplicateRows());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stamp);
        QFile::remove(ProgramFolder + QStringLiteral("QELAuto.Log"));
        qel::SetProgramClock([&r] { return QDateTime(QDate(2025, 6, 5), r.time); });
        const QStringList log = Run();
        ASSERT_GE(log.size(), 14);
        EXPECT_EQ(log[1], QString::fromLatin1(r.heading));
        // Index 10 is the blank line after the heading, so the first read record stands at 11.
        EXPECT_EQ(log[11], QString::fromLatin1(r.stamp) + "Read Input file #1;  " + file);
    }
}

// With nothing to process, the log goes from the count straight to the closing rows of asterisks,
// without the "=" row, the completion line or a total time.
TEST_F(AutomatedRun, AnEmptyFolderEndsAtTheCount)
{
    const QStringList log = Run();
    const QStringList expected { "  ", " Auto-processing run commenced on 05-Jun-2025 at 09:05:07.", "  ",
        " Pointer:  nightly", " Input file location:  " + in, " Limit to files with .txt extension.", "  ",
        " No .txt files found.", "  ", " " + QString(100, u'*'), " " + QString(100, u'*') };
    EXPECT_EQ(log, expected);
}

// Calls the initialization directly instead of Run, which expects the run to be accepted.
TEST_F(AutomatedRun, AKeptDocumentCancelsTheRun)
{
    main->NewDataFileClick();
    ASSERT_NE(QELData, nullptr);
    QELData->QELDataGrid()->SetCells(1, 1, QStringLiteral("2.5"));
    QELData->QELDataGrid()->SetDataModified(true);
    // The scripted reply to the question about the modified document. Cancel must leave everything
    // as it was: the document open and still modified, no pending pointer, and the window and menu
    // enabled.
    messages.answer = QMessageBox::Cancel;
    QString name = QStringLiteral("Nightly");
    ASSERT_TRUE(main->IsValidPointer(name));
    main->InitializeDataProcessing();
    EXPECT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(PendingPointer.isEmpty());
    ASSERT_NE(QELData, nullptr);
    EXPECT_TRUE(QELData->QELDataGrid()->DataModified());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
    EXPECT_TRUE(main->MainMenu("QELDataFileMenu")->menuAction()->isEnabled());

    // Without changes the document closes without a question and the run may start.
    QELData->QELDataGrid()->SetDataModified(false);
    // Data and properties carry separate modified flags, and both are cleared so that the document
    // closes without a question.
    QELData->QELDataGrid()->SetPropsModified(false);
    ASSERT_TRUE(main->IsValidPointer(name));
    main->InitializeDataProcessing();
    EXPECT_EQ(QELData, nullptr);
    EXPECT_EQ(PendingPointer, QStringLiteral("Nightly"));
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(NoModalDialog);
    // StartDataProcessing is not called here, so no run will end and release the window; the test
    // undoes the initialized state itself.
    main->UpdateOnAutoFinish();
    main->setEnabled(true);
}

} // namespace
