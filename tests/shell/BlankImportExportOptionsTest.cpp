/*
 * Drives the import, paste and export dialogs of the blanks through the LoB input window and
 * checks their captions, help contexts, focus moves, messages and folder handling. A test sets the
 * session's folder and beep globals, opens the input window through InLoBInput, and from inside
 * that action opens a second modal dialog with RunModal. The checks on a dialog run while it is
 * open, and what it leaves behind, such as the current folder or the written file, is checked
 * after both windows have closed. The fixture resets the globals and the class-wide dialog hooks
 * after each test.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "datafiles/gui/QELExportCBForm.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "platform/AtomicFile.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// The LoB input window over the estimated Ferritin example, with the folder and beep options of
// the session given back afterwards.
struct BlankOptionsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QuietEstimations();
        OpenMainWindow();
        // The values are taken before the options change below, and in the order in which Saved
        // declares its fields, because the braces assign by position: swapping two of the four
        // flags would still compile but restore the wrong option. TearDown also runs after a
        // failed SetUp, so the copy has to be complete before the assertion that opens the
        // example.
        saved = { MaintainDataFolder, BeepOnError, BeepOnWarning, BeepOnInformation, ImpExpFolder,
            CurImpExpFolder };
        MaintainDataFolder = false;
        BeepOnError = BeepOnWarning = BeepOnInformation = false;
        ASSERT_NO_FATAL_FAILURE(OpenExampleForAnalysis("Ferritin_Precision.KXS"));
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        // The chooser a test sets refers to that test's locals, so it is cleared before another
        // test can browse.
        TQELImportText::SetFileChooser({});
        MaintainDataFolder = saved.maintain;
        BeepOnError = saved.error;
        BeepOnWarning = saved.warning;
        BeepOnInformation = saved.information;
        ImpExpFolder = saved.impExp;
        CurImpExpFolder = saved.curImpExp;
        MainWindowTest::TearDown();
    }
    QString Folder(const char* name)
    {
        const QString path = folder.file(QString::fromLatin1(name));
        // The function returns a value, so a fatal ASSERT cannot be used here; a failure is
        // recorded and the path is returned all the same. A folder that exists already counts as
        // success.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // Runs the action in the LoB input window the main window's command opens.
    void InLoBInput(const std::function<void(TQELLoBInput*)>& action)
    {
        bool ran = false;
        // The action is registered first because the click below does not return until the input
        // window closes. A fatal assertion inside action leaves only action, so the answer and the
        // reject that follow still run and the window does not stay open.
        qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
            ran = true;
            action(w);
            messages.answer = QMessageBox::Yes; // closing without accepting the data
            w->reject();
        });
        main->SSLoBInputSBClick();
        EXPECT_TRUE(ran);
    }
    // 60 nonparametric blanks read from a text file, as the window's import starts its dialog.
    void ImportNonparametricBlanks(TQELLoBInput* w)
    {
        QStringList values;
        // The values run from -0.60 to 2.35 in steps of 0.05, so the import also has to take
        // negative blanks.
        for (int i = 0; i < 60; ++i)
            values << QString::number(-0.6 + 0.05 * i, 'f', 2);
        const QString file = folder.file(QStringLiteral("np.txt"));
        ASSERT_TRUE(qel::WriteFileAtomically(file, values.join(QStringLiteral("\r\n")).toUtf8()));
        // The path is captured by value, so the runner does not depend on this function's locals.
        // The reference cast throws for a dialog of another type instead of passing it over.
        ImportOptionsDialog::SetRunner([file](QDialog& d) {
            dynamic_cast<TQELImportText&>(d).FileEdit->setText(file);
            d.done(QDialog::Accepted);
            return d.result();
        });
        w->NonparaRadioButton->click();
        w->NonparaTextRadioButton->setChecked(true);
        QTest::mouseClick(w->NonparaImportButton, Qt::LeftButton);
        // The runner goes as soon as the import is done, so that dialogs opened later in the test
        // are not handed to it: its cast fits the text import dialog alone.
        ImportOptionsDialog::SetRunner({});
        ASSERT_NE(w->NPBlankGrid, nullptr);
    }
    QString LastText() const
    {
        // The check for an empty list comes first because last() must not be called without a
        // message.
        return messages.requests.isEmpty() ? QString() : messages.requests.last().text;
    }

    struct Saved {
        bool maintain, error, warning, information;
        QString impExp, curImpExp;
    } saved {};
};

void ExpectHelpContexts(std::initializer_list<std::pair<QWidget*, int>> controls)
{
    for (const auto& [control, context] : controls) {
        // The trace puts the control's name into a failure, which otherwise would show two numbers
        // without telling which entry of the list they belong to.
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(qel::HelpContextOf(control), context);
    }
}

// A click on the button's indicator end, where a stretched radio button or check box takes it.
void ClickOption(QAbstractButton* b)
{
    // A button 300 wide is clicked at x = 8 and one 10 wide at x = 5, so the point stays inside
    // narrow buttons too.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

// A failed assertion inside a modal dialog's action leaves the dialog: it is closed then.
auto CloseIfStillOpen(QDialog* d)
{
    // The caller has to keep the guard in a named variable, since a discarded one would run at
    // once and close the dialog before the checks. After a normal OK or Cancel the dialog is no
    // longer visible and the guard does nothing.
    return qScopeGuard([d] {
        if (d->isVisible())
            d->reject();
    });
}

// The control the focus moves to from control with Tab.
QWidget* AfterTab(QWidget* control)
{
    // Focus belongs to the active window, so the window is activated before setFocus; without that
    // the Tab key and focusWidget would not show the move being tested.
    QApplication::setActiveWindow(control->window());
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Tab);
    return QApplication::focusWidget();
}

} // namespace

// The text import dialog browses from the session's import folder, and the folder of the file it
// read becomes the next one; the kind of data has its own access key, and Tab passes the
// one-character edits by.
TEST_F(BlankOptionsTest, TextImportBrowsesFromTheImportFolderAndKeepsTheFileFolder)
{
    CurImpExpFolder = Folder("start");
    // The data lies in another folder than the one browsing starts from, so the final checks can
    // tell the start folder from the folder of the chosen file.
    const QString data = Folder("data");
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << (i % 2 ? QStringLiteral("0.2,-0.1") : QStringLiteral("-0.2,0.1"));
    const QString file = QDir(data).filePath(QStringLiteral("blanks.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(file, lines.join(QStringLiteral("\r\n")).toUtf8()));
    QString browsedFrom;
    // Records the start folder the dialog passes and returns the file as if the user had picked
    // it, so no system file dialog opens.
    TQELImportText::SetFileChooser([&](QWidget*, const QString&, const QString& start) {
        browsedFrom = start;
        return file;
    });
    InLoBInput([&](TQELLoBInput* w) {
        w->PredRadioButton->click();
        w->ParaTextRadioButton->setChecked(true);
        const bool shown = qeltest::RunModal<TQELImportText>(
            [&] { QTest::mouseClick(w->ParaImportButton, Qt::LeftButton); },
            [&](TQELImportText* d) {
                const auto leave = CloseIfStillOpen(d);
                QApplication::setActiveWindow(d);
                EXPECT_EQ(
                    d->windowTitle(), QStringLiteral(" Import Blank specimen data from Text (Ascii) file"));
                EXPECT_EQ(d->SDRadioButton->text(), QStringLiteral("Sets of &N, Mean, SD"));
                ClickOption(d->SOtherRadioButton);
                // Choosing the other separator by mouse puts the focus into its edit, while Tab
                // from the same button must not land there.
                EXPECT_EQ(QApplication::focusWidget(), d->SeparatorEdit);
                EXPECT_NE(AfterTab(d->SOtherRadioButton), d->SeparatorEdit);
                // The click on the other separator above changed the choice, and the file's lines,
                // such as -0.2,0.1, need the comma again before OK reads them.
                ClickOption(d->CommaRadioButton);
                QTest::mouseClick(d->BrowseButton, Qt::LeftButton);
                EXPECT_EQ(d->FileEdit->text(), file);
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
        EXPECT_TRUE(shown);
        // If the import is refused there is no grid, and the last message then gives the reason in
        // the test output.
        EXPECT_NE(w->PBlankGrid, nullptr) << LastText().toStdString();
    });
    EXPECT_EQ(browsedFrom, folder.file(QStringLiteral("start")));
    // The folders are compared as plain strings, so a trailing separator on the stored folder
    // would fail here.
    EXPECT_EQ(CurImpExpFolder, data);
}

// A separator or delimiter typed into the other edit is refused with a beep, also above code 255.
TEST_F(BlankOptionsTest, TextImportRefusesTheOtherEditsCharacterAboveLatin1)
{
    InLoBInput([&](TQELLoBInput* w) {
        w->NonparaRadioButton->click();
        w->NonparaTextRadioButton->setChecked(true);
        const bool shown = qeltest::RunModal<TQELImportText>(
            [&] { QTest::mouseClick(w->NonparaImportButton, Qt::LeftButton); },
            [&](TQELImportText* d) {
                const auto leave = CloseIfStillOpen(d);
                QApplication::setActiveWindow(d);
                const QString zCaron(QChar(0x17E));
                const auto type = [&](QLineEdit* e) {
                    // The key code is 0, so the character travels in the event's text alone.
                    // U+017E is 382, beyond what one Latin-1 byte can hold, and a check that
                    // narrowed it would miss the match between the two edits.
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, zCaron);
                    QApplication::sendEvent(e, &press);
                    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, zCaron);
                    QApplication::sendEvent(e, &release);
                };
                ClickOption(d->NamesCheckBox);
                ClickOption(d->SOtherRadioButton);
                type(d->SeparatorEdit);
                EXPECT_EQ(d->SeparatorEdit->text(), zCaron);
                ClickOption(d->DOtherRadioButton);
                // The count is taken just before the second edit gets the letter, so exactly one
                // beep must come from the refusal. SetUp has switched the three beep options off,
                // and this beep is expected all the same.
                const int beeps = messages.beeps;
                type(d->DelimiterEdit);
                EXPECT_EQ(d->DelimiterEdit->text(), QString());
                EXPECT_EQ(messages.beeps, beeps + 1);
                QTest::mouseClick(d->CancelButton, Qt::LeftButton);
            });
        EXPECT_TRUE(shown);
    });
}

// With no text on the clipboard as the paste dialog opens, its buttons are off and the user is
// told once, as the dialog comes to the front.
TEST_F(BlankOptionsTest, PasteWithoutClipboardTextTellsOnceTheDialogIsInFront)
{
    // An image fills the clipboard without giving it text, which is the state the dialog has to
    // notice.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    BeepOnInformation = true;
    InLoBInput([&](TQELLoBInput* w) {
        w->PredRadioButton->click();
        w->ParaPasteRadioButton->setChecked(true);
        // Cleared before the dialog opens, so that the count below covers its messages and none
        // from the steps before.
        messages.requests.clear();
        const bool shown
            = qeltest::RunModal<TQELPasteCB>([&] { QTest::mouseClick(w->ParaImportButton, Qt::LeftButton); },
                [&](TQELPasteCB* d) {
                    const auto leave = CloseIfStillOpen(d);
                    EXPECT_EQ(d->SDRadioButton->text(), QStringLiteral("Sets of &N, Mean, SD"));
                    EXPECT_FALSE(d->ViewCBButton->isEnabled());
                    EXPECT_FALSE(d->OKButton->isEnabled());
                    QApplication::setActiveWindow(d);
                    QApplication::processEvents();
                    // The dialog loses the front to the input window and gets it back. A message
                    // tied to each activation would then be there twice, and one that did not
                    // appear at all would leave the list empty; a size of 1 rules out both.
                    QApplication::setActiveWindow(w);
                    QApplication::setActiveWindow(d);
                    QApplication::processEvents();
                    ASSERT_EQ(messages.requests.size(), 1);
                    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
                    EXPECT_EQ(messages.requests[0].text,
                        QStringLiteral(
                            "The clipboard no longer contains text.  You will need to switch to an "
                            "application that contains data of interest and copy data to the clipboard."));
                    EXPECT_TRUE(messages.requests[0].beep);
                    QTest::mouseClick(d->CancelButton, Qt::LeftButton);
                });
        EXPECT_TRUE(shown);
    });
}

// The clipboard export dialog of the blanks: its caption, captions and help, and Tab passing the
// names box by.
TEST_F(BlankOptionsTest, ClipboardExportDialogOfTheBlanks)
{
    InLoBInput([&](TQELLoBInput* w) {
        // A fatal failure inside the helper returns from the helper only, so the wrapper is what
        // stops this action before it exports from a missing grid.
        ASSERT_NO_FATAL_FAILURE(ImportNonparametricBlanks(w));
        w->CBRadioButton->setChecked(true);
        const bool shown = qeltest::RunModal<TQELExportCB>(
            [&] { QTest::mouseClick(w->ExportButton, Qt::LeftButton); },
            [&](TQELExportCB* d) {
                const auto leave = CloseIfStillOpen(d);
                EXPECT_EQ(d->windowTitle(), QStringLiteral(" Copy data to Clipboard"));
                EXPECT_EQ(d->NamesCheckBox->text(), QStringLiteral("Include Set &Names"));
                ExpectHelpContexts({ { d->ExcelCheckBox, 1252 }, { d->CasesCheckBox, 1254 },
                    { d->DownRadioButton, 1260 }, { d->AcrossRadioButton, 1262 }, { d->NamesCheckBox, 1264 },
                    { d->OKButton, 3000 }, { d->CancelButton, 3002 }, { d->HelpButton, 3004 } });
                EXPECT_NE(AfterTab(d->DownRadioButton), d->NamesCheckBox);
                QTest::mouseClick(d->CancelButton, Qt::LeftButton);
            });
        EXPECT_TRUE(shown);
    });
}

// The text export dialog of the blanks proposes <data name>_Blanks.TXT in the session's folder,
// also to its save dialog, asks by the file's own name before replacing it (with the warning
// beep), and the accepted folder becomes the current one even where it is the folder it started in.
TEST_F(BlankOptionsTest, TextExportDialogOfTheBlanks)
{
    MaintainDataFolder = true;
    ImpExpFolder = Folder("exports");
    // The two folders differ, so the proposed path shows which one the dialog starts from: with
    // MaintainDataFolder on it must be ImpExpFolder and not the current folder.
    CurImpExpFolder = Folder("elsewhere");
    BeepOnWarning = true;
    const QString proposed = QDir(ImpExpFolder).filePath(QStringLiteral("Ferritin_Precision_Blanks.TXT"));
    // The file exists beforehand so that OK has to ask about replacing it, and its old content
    // makes a skipped write visible at the end.
    ASSERT_TRUE(qel::WriteFileAtomically(proposed, "old\r\n"));
    InLoBInput([&](TQELLoBInput* w) {
        ASSERT_NO_FATAL_FAILURE(ImportNonparametricBlanks(w));
        w->TextRadioButton->setChecked(true);
        const bool shown = qeltest::RunModal<TQELExportText>(
            [&] { QTest::mouseClick(w->ExportButton, Qt::LeftButton); },
            [&](TQELExportText* d) {
                const auto leave = CloseIfStillOpen(d);
                QApplication::setActiveWindow(d);
                EXPECT_EQ(d->windowTitle(), QStringLiteral(" Export data to Text (Ascii) file"));
                // The edit's text is made an absolute path first, so a difference in separators
                // alone does not fail the comparison.
                EXPECT_EQ(QFileInfo(d->FileEdit->text()).absoluteFilePath(), proposed);
                EXPECT_EQ(d->NamesCheckBox->text(), QStringLiteral("Export S&et Names"));
                EXPECT_EQ(d->QuotRadioButton->text(), QStringLiteral("\"Quotation\""));
                EXPECT_EQ(d->ApostRadioButton->text(), QStringLiteral("'Apostrophe'"));
                ExpectHelpContexts({ { d->FileEdit, 1220 }, { d->SaveButton, 1250 },
                    { d->ExcelCheckBox, 1252 }, { d->CasesCheckBox, 1254 }, { d->DownRadioButton, 1222 },
                    { d->AcrossRadioButton, 1224 }, { d->NamesCheckBox, 1226 }, { d->CommaRadioButton, 1228 },
                    { d->TabRadioButton, 1230 }, { d->SpaceRadioButton, 1232 }, { d->SemiRadioButton, 1234 },
                    { d->SOtherRadioButton, 1236 }, { d->SeparatorEdit, 1238 }, { d->QuotRadioButton, 1240 },
                    { d->ApostRadioButton, 1242 }, { d->NoneRadioButton, 1244 },
                    { d->DOtherRadioButton, 1246 }, { d->DelimiterEdit, 1248 }, { d->OKButton, 3000 },
                    { d->CancelButton, 3002 }, { d->HelpButton, 3004 } });
                EXPECT_NE(AfterTab(d->DownRadioButton), d->NamesCheckBox);

                // A file that does not exist yet: the save dialog proposes the blanks' name.
                QString offered;
                d->SetSaveDialog(
                    [&](QWidget*, const QString&, const QString&, const QString& name, const QString&) {
                        // Keeps the name offered and returns an empty path, as a cancelled save
                        // dialog would. The name must be that of the blanks although the edit
                        // holds new.TXT.
                        offered = name;
                        return QString();
                    });
                d->FileEdit->setText(QDir(ImpExpFolder).filePath(QStringLiteral("new.TXT")));
                QTest::mouseClick(d->SaveButton, Qt::LeftButton);
                EXPECT_EQ(offered, QStringLiteral("Ferritin_Precision_Blanks.TXT"));

                d->FileEdit->setText(proposed);
                messages.requests.clear();
                // The answer has to be in place before the click, because the question is asked
                // and answered while OK is being handled.
                messages.answer = QMessageBox::Yes;
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                // Fatal on purpose: the checks below index the first request, which must exist.
                ASSERT_EQ(messages.requests.size(), 1);
                EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Confirmation);
                EXPECT_EQ(messages.requests[0].text,
                    QStringLiteral(
                        "Ferritin_Precision_Blanks.TXT already exists.  Do you want to replace it?"));
                EXPECT_TRUE(messages.requests[0].beep);
            });
        EXPECT_TRUE(shown);
    });
    // The current folder started as elsewhere, so equality shows that accepting the export moved
    // it to exports.
    EXPECT_EQ(CurImpExpFolder, ImpExpFolder);
    QFile f(proposed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old text is gone and the first line is the first blank. It was imported as -0.60 and
    // comes back as -0.6, so the export writes the number and not the text that was read.
    EXPECT_TRUE(f.readAll().startsWith("-0.6\r\n"));
}
