/*
 * Exercises the data window's text and clipboard exports, then the two dialogs that ask for their
 * options, by comparing exact bytes, texts and message counts. The base fixture fills a grid with
 * two sets of three values and puts recorders in place of the progress bar and the message boxes,
 * so nothing waits for a user. Export tests call the window directly; dialog tests derive from the
 * same fixture, call done() and read the outcome from result() and the recorded messages. Blank
 * specimen data, window host, decimal separator and write fault outlive a single test, so set-up,
 * tear-down and scoped objects renew or restore them.
 */
#include "datafiles/DataExport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportCBForm.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "platform/AtomicFile.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Records how an export drives the progress bar. Finals gains one entry per close, so its length
// tells how often the bar was closed and its entries tell with which maximum. The ranges passed to
// SetupProgressBar are dropped.
class ProgressHost : public qel::DataWindowHost {
public:
    QStringList Labels;
    int Checks = 0;
    std::vector<int> Finals;
    void SetupProgressBar(const QString& label, int, int) override { Labels << label; }
    void CheckProgressBar(int) override { ++Checks; }
    void FinaliseProgressBar(int maxCount, unsigned short) override { Finals.push_back(maxCount); }
    bool BeepOnError() override { return true; }
};

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is installed before the window is built and, in TearDown, removed only after
        // the window is gone, so the window has a host for its whole life.
        qel::SetDataWindowHost(&host);
        // BlankSpecimens is global and some tests change it, so each test starts from a fresh
        // initialisation.
        InitLoBLoD(BlankSpecimens);
        window = std::make_unique<TQELData>(QStringLiteral("NewData"));
        TQELDataGrid& g = *window->QELDataGrid();
        // Row 0 holds the set names; sets are columns counted from 1 and values are rows counted
        // from 1.
        g.SetCells(1, 0, QStringLiteral("Low"));
        g.SetCells(2, 0, QStringLiteral("High"));
        // Set 1 becomes 0.75, 1, 1.25 and set 2 becomes 11, 12, 13: for r = 1 that is 1 * 0.25 +
        // 0.5 = 0.75 and 1 + 10 = 11. Quarters are exact in binary, so the expected texts need no
        // rounding.
        for (int r = 1; r <= 3; ++r) {
            g.SetCells(1, r, QString::number(r * 0.25 + 0.5));
            g.SetCells(2, r, QString::number(r + 10));
        }
    }
    void TearDown() override
    {
        window.reset();
        qel::SetDataWindowHost(nullptr);
        // Clearing the fault here also covers a test that an ASSERT ended early; otherwise writes
        // would go on failing in the tests that follow.
        qel::SetAtomicWriteFault({});
    }
    // Describes the fixture's grid as the dialogs expect it, with counts that match the cells
    // filled in SetUp. Grid points into window, so a dialog built from this must not be used after
    // window is reset. Tests alter single fields of the result, such as UsedSets = 3001, to reach
    // a special case.
    qel::ExportDialogContext Context() const
    {
        qel::ExportDialogContext c;
        c.Grid = window->QELDataGrid();
        c.UsedSets = 2;
        c.UsedReplicates = 3;
        c.Blanks = BlankSpecimens;
        c.BeepOnError = true;
        return c;
    }

    ProgressHost host;
    qel::RecordingMessageService messages;
    // Declared after messages because it refers to it: members are destroyed in reverse order, so
    // the redirection ends before the recorder goes away.
    qel::ScopedMessageService scoped { messages };
    qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    qeltest::ScratchFolder folder;
    std::unique_ptr<TQELData> window;
};

TEST_F(ExportTest, TextFileHoldsTheLinesWithCrLf)
{
    const QString path = folder.file("out.txt");
    ASSERT_TRUE(window->ExportAscii(path, ",", "\"", true, true, false, false, 2, 3));
    // Only the names are wrapped in the delimiter, the numbers stay bare. The last line ends with
    // CR LF too, unlike the clipboard text further down.
    EXPECT_EQ(FileBytes(path), QByteArray("\"Low\",\"High\"\r\n0.75,11\r\n1,12\r\n1.25,13\r\n"));
    EXPECT_EQ(host.Labels, QStringList { "Exporting to Text file" });
    // Eight checks agree with two columns of one name and three values each: 2 * (1 + 3) = 8.
    EXPECT_EQ(host.Checks, 8);
    EXPECT_EQ(host.Finals, std::vector<int> { 24 });
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(ExportTest, ShiftedDocumentExportsTheImportedValues)
{
    // With a metric set, the adjustment is taken off each value as it is exported: 0.75 - 0.25 =
    // 0.5 in the first set and 11 - 0.25 = 10.75 in the second.
    BlankSpecimens.LoBMetric = 1;
    BlankSpecimens.NumBlanks = 1;
    BlankSpecimens.BlankAdjustment = 0.25;
    const QString path = folder.file("shift.txt");
    // With names and the down orientation both off, a line holds one set's three values instead of
    // one value from each set.
    ASSERT_TRUE(window->ExportAscii(path, ";", "", false, false, false, false, 2, 3));
    EXPECT_EQ(FileBytes(path), QByteArray("0.5;0.75;1\r\n10.75;11.75;12.75\r\n"));
}

TEST_F(ExportTest, FailuresKeepTheOldFileAndSayWhy)
{
    const QString readOnly = folder.file("locked.txt");
    ASSERT_TRUE(qel::WriteFileAtomically(readOnly, "old"));
    // Taking the write permission away after the file is written sets up the overwrite refusal;
    // the owner can still read it for the comparison at the end.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    QDir(folder.path()).mkdir(QStringLiteral("dir"));
    const QString faulty = folder.file("faulty.txt");
    ASSERT_TRUE(qel::WriteFileAtomically(faulty, "before"));
    struct Row {
        const char* name;
        QString target;
        QString message;
        bool fault;
    };
    // Two messages are told apart: a target that exists but cannot be replaced gets this one,
    // while a missing folder or a write that breaks off gets the next.
    const QString cannot
        = QStringLiteral("Cannot overwrite existing file %1.  It might be open in another application.");
    const QString error
        = QStringLiteral("Error writing data to Text file %1.  Invalid file name or disk full?");
    const Row rows[] = {
        { "target is a folder", folder.file("dir"), cannot.arg(folder.file("dir")), false },
        { "missing folder", folder.file("none/x.txt"), error.arg(folder.file("none/x.txt")), false },
        { "write fails", faulty, error.arg(faulty), true },
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    // Permission bits do not hold back root, so under root the read-only row would export
    // successfully; it is added for other users only.
    if (geteuid() != 0)
        all.push_back({ "read-only file", readOnly, cannot.arg(readOnly), false });
    for (const Row& r : all) {
        SCOPED_TRACE(r.name);
        // The recorders keep their contents between rows, so they are emptied for the counts of
        // one message and one beep to apply to the current row alone.
        messages.requests.clear();
        messages.beeps = 0;
        host.Finals.clear();
        // Set anew for each row, with an empty fault where none is wanted, so a failure asked for
        // by one row cannot reach the next.
        qel::SetAtomicWriteFault(
            r.fault ? qel::AtomicWriteFault([](const QString&) { return false; }) : qel::AtomicWriteFault());
        EXPECT_FALSE(window->ExportAscii(r.target, ",", "", true, false, false, false, 2, 3));
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, r.message);
        // The beep depends on the host, whose BeepOnError() answers true in this fixture.
        EXPECT_EQ(messages.beeps, 1);
    }
    qel::SetAtomicWriteFault({});
    // Whichever way the export failed, the earlier contents must still be there in full, and the
    // missing folder must not have been created on the way.
    EXPECT_EQ(FileBytes(readOnly), QByteArray("old"));
    EXPECT_EQ(FileBytes(faulty), QByteArray("before"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("none")));
}

TEST_F(ExportTest, ClipboardGetsTabSeparatedLines)
{
    BlankSpecimens.LoBMetric = 1;
    BlankSpecimens.BlankAdjustment = 0.75;
    ASSERT_TRUE(window->ExportCB("\t", "", true, true, false, false, 2, 3));
    // The adjustment of 0.75 turns 0.75 into 0 and 11 into 10.25. Lines are joined by CR LF with
    // none after the last one.
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("Low\tHigh\r\n0\t10.25\r\n0.25\t11.25\r\n0.5\t12.25"));
    EXPECT_EQ(host.Labels, QStringList { "Copying file to clipboard" });
}

// Lines that cannot be made are no failure of the file, the disk or the clipboard: the failure goes
// on to the command's report with the progress closed, and nothing is written.
TEST_F(ExportTest, LinesThatCannotBeMadeGoOnToTheCommandsReport)
{
    const QString target = folder.file("lines.txt");
    // Disarms the failure point on every way out, including a failed ASSERT or an unexpected
    // exception, so it cannot go off in a later test.
    const auto cleared = qScopeGuard([] { qel::FailNextAt(QString()); });
    qel::FailNextAt(QStringLiteral("export lines"));
    EXPECT_THROW(window->ExportAscii(target, ",", "", true, false, false, false, 2, 3), std::exception);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The point fails only the next time it is reached, and the text export has used it up, so it
    // is armed again for the clipboard export.
    qel::FailNextAt(QStringLiteral("export lines"));
    // A known text goes onto the clipboard first, because only then does finding it again prove
    // that the failed export did not touch the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_THROW(window->ExportCB("\t", "", true, true, false, false, 2, 3), std::exception);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(messages.requests.isEmpty());
    // Two entries mean that each of the two exports closed its progress bar once although it
    // threw, with a maximum of 0 in place of the 24 of a finished export.
    EXPECT_EQ(host.Finals, (std::vector<int> { 0, 0 }));
}

// ---- the text export dialog

class ExportTextDialogTest : public ExportTest {
protected:
    // Builds the dialog with the scratch folder as start folder and a data file elsewhere, so the
    // proposed path must combine the folder of one with the base name of the other. The save
    // dialog is replaced by a callback that notes its four arguments in saveRequest and returns
    // saveAnswer; it captures the fixture, which outlives the dialog.
    std::unique_ptr<TQELExportText> Dialog(const qel::ExportDialogContext& c)
    {
        auto d = std::make_unique<TQELExportText>(c, folder.path(), QStringLiteral("/data/Glucose.KXD"));
        d->SetSaveDialog([this](QWidget*, const QString& title, const QString& f, const QString& name,
                             const QString& filter) {
            saveRequest = { title, f, name, filter };
            return saveAnswer;
        });
        return d;
    }
    // Presses OK without an event loop. The result is first set to -1, which is neither Accepted
    // nor Rejected, so a refused OK shows as an unchanged -1. Messages are cleared so that only
    // those of this attempt are counted.
    void Accept(TQELExportText& d)
    {
        messages.requests.clear();
        d.setResult(-1);
        d.done(QDialog::Accepted);
    }
    QStringList saveRequest;
    QString saveAnswer;
};

TEST_F(ExportTextDialogTest, CreationProposesTheDataFileNameInTheStartFolder)
{
    auto d = Dialog(Context());
    EXPECT_EQ(d->windowTitle(), QStringLiteral(" Export as Text (Ascii) file"));
    // folder.path() already ends with a slash, so the name is appended directly. ChosenFolder()
    // comes without one, which is why other tests add it before comparing.
    EXPECT_EQ(d->FileEdit->text(), folder.path() + QStringLiteral("Glucose.TXT"));
    EXPECT_TRUE(d->OKButton->isEnabled());
    EXPECT_TRUE(d->CommaRadioButton->isChecked());
    EXPECT_TRUE(d->DownRadioButton->isChecked());
    // Delimiters serve the set names only, so the group stays disabled until the names box is
    // ticked.
    EXPECT_FALSE(d->DelimiterGroupBox->isEnabled());
    EXPECT_FALSE(d->ExcelCheckBox->isEnabled());
    EXPECT_FALSE(d->CasesCheckBox->isEnabled());
    EXPECT_EQ(d->DownRadioButton->text(), QStringLiteral("Sets do&wn columns"));
}

TEST_F(ExportTextDialogTest, CommaDecimalSeparatorTakesTheCommaAway)
{
    // Has to be in force before the dialog is created, as it overrides the fixture's point and the
    // dialog picks its separator at creation. A value such as 0,75 could not be told from two
    // fields if the comma separated fields as well.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    auto d = Dialog(Context());
    EXPECT_FALSE(d->CommaRadioButton->isEnabled());
    EXPECT_TRUE(d->TabRadioButton->isChecked());
    EXPECT_EQ(d->Separator(), QStringLiteral("\t"));
}

TEST_F(ExportTextDialogTest, RegressionDocumentsExportPairsWithoutNames)
{
    // Declared before the dialog, and so destroyed after it, because the context points into this
    // window's grid.
    TQELData reg(QStringLiteral("NewReg"));
    qel::ExportDialogContext c = Context();
    c.Grid = reg.QELDataGrid();
    auto d = Dialog(c);
    EXPECT_EQ(d->DownRadioButton->text(), QStringLiteral("Pairs &down columns"));
    EXPECT_EQ(d->AcrossRadioButton->text(), QStringLiteral("Pairs &across rows"));
    EXPECT_FALSE(d->NamesCheckBox->isEnabled());
}

TEST_F(ExportTextDialogTest, NamesExcelAndOtherCharacterRules)
{
    auto d = Dialog(Context());
    d->NamesCheckBox->click();
    EXPECT_TRUE(d->DelimiterGroupBox->isEnabled());
    // Enabling the group is not enough for the edit: it also needs the button for another
    // character to be chosen.
    EXPECT_FALSE(d->DelimiterEdit->isEnabled());
    d->DOtherRadioButton->setChecked(true);
    EXPECT_TRUE(d->DelimiterEdit->isEnabled());
    EXPECT_EQ(d->Delimiter(), QString());

    // The box is disabled at creation, and click() does nothing on a disabled button, so it is
    // enabled by hand.
    d->ExcelCheckBox->setEnabled(true);
    // The tag decides whether ticking the Excel box makes the cases box available: with 0 it stays
    // disabled, with 1 it is enabled. In both cases Excel takes over the orientation, names and
    // delimiter choices, and unticking it gives them back.
    d->SetCasesTag(0);
    d->ExcelCheckBox->click();
    EXPECT_FALSE(d->CasesCheckBox->isEnabled());
    EXPECT_FALSE(d->OrientGroupBox->isEnabled());
    EXPECT_FALSE(d->NamesCheckBox->isEnabled());
    EXPECT_FALSE(d->DelimiterEdit->isEnabled());
    d->ExcelCheckBox->click();
    EXPECT_TRUE(d->NamesCheckBox->isEnabled());
    EXPECT_TRUE(d->DelimiterEdit->isEnabled());
    d->SetCasesTag(1);
    d->ExcelCheckBox->click();
    EXPECT_TRUE(d->CasesCheckBox->isEnabled());
    // Leaves Excel mode again, since it would keep the delimiter edit disabled for the keystroke
    // checks that follow.
    d->ExcelCheckBox->click();

    // Refused characters of the separator edit, including the delimiter's.
    d->DelimiterEdit->setText(QStringLiteral("#"));
    d->SOtherRadioButton->setChecked(true);
    ASSERT_TRUE(d->SeparatorEdit->isEnabled());
    // Refused are a character that has its own button (;), digits, the decimal separator, a sign,
    // the current delimiter # and the quote. Each one must leave the edit empty and beep exactly
    // once.
    for (const char* key : { ";", "5", ".", "+", "#", "\"" }) {
        SCOPED_TRACE(key);
        const int before = messages.beeps;
        QTest::keyClicks(d->SeparatorEdit, QString::fromLatin1(key));
        EXPECT_TRUE(d->SeparatorEdit->text().isEmpty());
        EXPECT_EQ(messages.beeps, before + 1);
    }
    QTest::keyClicks(d->SeparatorEdit, QStringLiteral("|"));
    EXPECT_EQ(d->Separator(), QStringLiteral("|"));
    QTest::keyClicks(d->DelimiterEdit, QString());
    d->DelimiterEdit->clear();
    // The rule works both ways: with | now taken as the separator, the delimiter edit refuses it
    // too.
    QTest::keyClicks(d->DelimiterEdit, QStringLiteral("|"));
    EXPECT_TRUE(d->DelimiterEdit->text().isEmpty());
    // The Left key in the edit moves the choice back to the semicolon button, and leaving the
    // choice of another character empties and disables the edit.
    QTest::keyClick(d->SeparatorEdit, Qt::Key_Left);
    EXPECT_TRUE(d->SemiRadioButton->isChecked());
    EXPECT_FALSE(d->SeparatorEdit->isEnabled());
    EXPECT_TRUE(d->SeparatorEdit->text().isEmpty());
}

TEST_F(ExportTextDialogTest, OkChecksInOrder)
{
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    struct Row {
        const char* name;
        QString file;
        // May be empty; rows that need no change to the dialog's buttons leave it so, and calling
        // an empty std::function would throw, hence the test in the loop.
        std::function<void(TQELExportText&)> prepare;
        QString message;
    };
    const Row rows[] = {
        { "empty", "", {}, "Please specify a path and filename." },
        { "no file name", folder.path(), {}, "Please specify a filename." },
        { "dot name", folder.file(".txt"), {}, "The specified file name is invalid." },
        { "folder", folder.file("sub"), {},
            "\"" + folder.file("sub") + "\" is a directory.  Please add a filename." },
        { "missing folder", folder.file("no/x.txt"), {}, "The specified path does not exist." },
        { "reserved in any case", folder.file("x.kXt"), {},
            "The specified file extension \".KXT\" is a reserved extension and cannot be used.  Specify an "
            "alternative extension." },
        { "both others empty", folder.file("x.txt"),
            [](TQELExportText& d) {
                d.NamesCheckBox->click();
                d.SOtherRadioButton->setChecked(true);
                d.DOtherRadioButton->setChecked(true);
            },
            "User defined Field Separator and Text Delimiter characters were specified.  Please enter the "
            "characters." },
        { "separator other empty", folder.file("x.txt"),
            [](TQELExportText& d) { d.SOtherRadioButton->setChecked(true); },
            "A user defined Field Separator character was specified.  Please enter the character." },
        { "delimiter other empty", folder.file("x.txt"),
            [](TQELExportText& d) {
                d.NamesCheckBox->click();
                d.DOtherRadioButton->setChecked(true);
            },
            "A user defined Text Delimiter character was specified.  Please enter the character." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh dialog for each row keeps one row's button choices out of the next. Exactly one
        // message is expected, so checking has to stop at the first problem found.
        auto d = Dialog(Context());
        d->FileEdit->setText(r.file);
        if (r.prepare)
            r.prepare(*d);
        Accept(*d);
        EXPECT_EQ(d->result(), -1);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, r.message);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
    }
    // A disabled delimiter group does not hold OK back.
    auto d = Dialog(Context());
    d->FileEdit->setText(folder.file("x.txt"));
    d->NamesCheckBox->click();
    d->DOtherRadioButton->setChecked(true);
    d->NamesCheckBox->click();
    Accept(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(d->ChosenFolder() + QLatin1Char('/'), folder.path());
}

TEST_F(ExportTextDialogTest, SetNamesHoldingDelimiterAndSeparatorAreRefused)
{
    // The name a",b contains the default delimiter followed by the default separator, which would
    // look like the end of a field. It stands in column 3, beyond the two used sets of the
    // context, and is still taken into account.
    window->QELDataGrid()->SetCells(3, 0, QStringLiteral("a\",b"));
    auto d = Dialog(Context());
    d->FileEdit->setText(folder.file("x.txt"));
    d->NamesCheckBox->click();
    Accept(*d);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
    EXPECT_TRUE(
        messages.requests[0].text.startsWith("The selected Delimiter + Separator combination (\",) is"));
    // Without a delimiter nothing shields the comma inside the name, so the separator alone is now
    // the reason for refusal. The semicolon chosen next does not occur in the name and passes.
    d->NoneRadioButton->setChecked(true);
    Accept(*d);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.startsWith("The selected Separator character is present"));
    d->SemiRadioButton->setChecked(true);
    Accept(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(ExportTextDialogTest, ReplaceAndLongLineConfirmations)
{
    const QString existing = folder.file("old.txt");
    ASSERT_TRUE(qel::WriteFileAtomically(existing, "x"));
    qel::ExportDialogContext c = Context();
    // Sets run down columns by default, so a line has one field per set and 3001 of them bring up
    // the long line question.
    c.UsedSets = 3001;
    auto d = Dialog(c);
    d->FileEdit->setText(existing);
    messages.answer = QMessageBox::No;
    Accept(*d);
    // Only one request: a No to the replacement ends the checks before the long line question is
    // reached, and no folder is taken.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(
        messages.requests[0].text, existing + QStringLiteral(" already exists.  Do you want to replace it?"));
    EXPECT_TRUE(d->ChosenFolder().isEmpty());

    // Yes to the replacement, No to the long lines: the folder is taken all the same.
    int asked = 0;
    // Answers Yes to the first question and No to later ones, counting through a pointer so that
    // the test can start the sequence again.
    class Answers : public qel::RecordingMessageService {
    public:
        int* count;
        QMessageBox::StandardButton show(const qel::MessageRequest& r) override
        {
            requests << r;
            return ++*count == 1 ? QMessageBox::Yes : QMessageBox::No;
        }
    } answers;
    answers.count = &asked;
    qel::ScopedMessageService scopedAnswers(answers);
    d->done(QDialog::Accepted);
    ASSERT_EQ(answers.requests.size(), 2);
    EXPECT_TRUE(
        answers.requests[1].text.contains("This export operation (and any subsequent import operation)"));
    EXPECT_EQ(d->ChosenFolder() + QLatin1Char('/'), folder.path());
    // The result still holds the -1 set by the earlier Accept(), as a refused done() leaves it
    // alone.
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Across rows a line holds a set's three replicates, so the long line question falls away and
    // only the replacement is asked. The counter goes back to 0 so that this question gets the Yes
    // again.
    d->AcrossRadioButton->setChecked(true);
    asked = 0;
    answers.requests.clear();
    d->done(QDialog::Accepted);
    EXPECT_EQ(answers.requests.size(), 1);
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(ExportTextDialogTest, SaveDialogStartsFromTheEdit)
{
    auto d = Dialog(Context());
    saveAnswer = folder.file("chosen.csv");
    d->SaveButton->click();
    ASSERT_EQ(saveRequest.size(), 4);
    EXPECT_EQ(saveRequest[0], QStringLiteral(" Specify Text file path and name"));
    EXPECT_EQ(saveRequest[1] + QLatin1Char('/'), folder.path());
    EXPECT_EQ(saveRequest[2], QStringLiteral("Glucose.TXT"));
    EXPECT_EQ(d->FileEdit->text(), folder.file("chosen.csv"));
    // An empty answer stands for a cancelled save dialog and must leave the path in the edit as it
    // was.
    saveAnswer.clear();
    d->SaveButton->click();
    EXPECT_EQ(d->FileEdit->text(), folder.file("chosen.csv"));
}

TEST_F(ExportTextDialogTest, ShiftIsExplainedWhenTheDialogCloses)
{
    qel::ExportDialogContext c = Context();
    c.Blanks.LoBMetric = 1;
    c.Blanks.NumBlanks = 3;
    c.Blanks.BlankAdjustment = 1.5;
    auto d = Dialog(c);
    d->FileEdit->setText(folder.file("x.txt"));
    Accept(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The explanation comes with an accepted result and is the only message; it spells the number
    // of blanks as a word and gives the adjustment as a number.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests[0].text.startsWith("This file contains data from three blank specimens"));
    EXPECT_TRUE(messages.requests[0].text.contains("subtracting 1.5 from all observations."));
}

TEST_F(ExportTextDialogTest, ClipboardDialogAsksOnlyTheLongLineQuestion)
{
    qel::ExportDialogContext c = Context();
    // Here the replicates are the long side, so the question comes up across rows; down columns a
    // line has just two fields. The answer stays No for the second attempt, so its acceptance
    // shows that nothing was asked.
    c.UsedReplicates = 3001;
    TQELExportCB d(c);
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" Copy file to Clipboard"));
    EXPECT_EQ(d.NamesCheckBox->text(), QStringLiteral("Include Set Na&mes"));
    d.AcrossRadioButton->setChecked(true);
    messages.answer = QMessageBox::No;
    d.setResult(-1);
    d.done(QDialog::Accepted);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(
        messages.requests[0].text.contains("This copy to clipboard operation (and any subsequent pasting"));
    EXPECT_EQ(d.result(), -1);
    d.DownRadioButton->setChecked(true);
    d.done(QDialog::Accepted);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(ExportTextDialogTest, Screenshots)
{
    if (qEnvironmentVariableIsEmpty("QEL_SCREENSHOTS"))
        GTEST_SKIP() << "set QEL_SCREENSHOTS to a folder to write the dialogs' pictures";
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOTS");
    auto d = Dialog(Context());
    d->ExcelCheckBox->setEnabled(true);
    d->NamesCheckBox->click();
    d->show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    d->grab().save(dir + QStringLiteral("/export-text.png"));
    TQELExportCB cb(Context());
    cb.ExcelCheckBox->setEnabled(true);
    cb.show();
    QApplication::processEvents();
    cb.grab().save(dir + QStringLiteral("/export-clipboard.png"));
}

} // namespace
