/*
 * Drives the text import and clipboard paste dialogs, and the data viewer they open, through their
 * widgets and checks the options that come out. The two dialogs share a base class, so the storage
 * rules are run on both. Closing with OK is simulated by calling FormCloseQuery, which either
 * records a message or leaves the lines read in the shared TextLines. The viewer is intercepted by
 * a hook that examines it and returns. The clipboard, the decimal separator, the hook and the data
 * window host are shared by the whole process, so a test that changes one affects what later steps
 * see.
 */
#include "common/TestSupport.h"
#include "common/WheelTurn.h"
#include "datafiles/DataFiles.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataViewerForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Supplies a recorder for messages and beeps, a scratch folder and a fixed decimal point, plus
// helpers that make the open document the dialogs ask about.
class ImportDialogs : public ::testing::Test {
protected:
    // Hooks capture test locals by reference. Removing them here also covers a test that an ASSERT
    // ended early.
    void TearDown() override { qel::SetViewerShowHook({}); }

    // A document of the kind with values in every cell.
    std::unique_ptr<TQELDataGrid> Document(const char* startAction, int cols = 0, int rows = 0)
    {
        auto g = std::make_unique<TQELDataGrid>();
        qel::SetupNewDocument(*g, QString::fromLatin1(startAction));
        // With cols left at 0 the document keeps the size that SetupNewDocument gave it. Otherwise
        // both counts are set, so rows has to be passed as well.
        if (cols > 0) {
            g->SetRowCount(rows);
            g->SetColCount(cols);
        }
        g->SetCells(1, 1, QStringLiteral("5"));
        return g;
    }
    // Describes the open document to a dialog. The grid is passed as a plain pointer and stays
    // owned by the test, so it must outlive the dialog; nullptr stands for no open document.
    ImportOptionsDialog::OpenDocument Open(const TQELDataGrid* g, bool editing = true, bool empty = false)
    {
        return { editing, empty, g };
    }

    qel::ScopedDecimalSeparator point { u'.' };
    qel::RecordingMessageService messages;
    // Depends on messages, so it has to be declared after it.
    qel::ScopedMessageService scoped { messages };
    qeltest::ScratchFolder folder;
};

} // namespace

TEST_F(ImportDialogs, StorageOffered)
{
    const auto data = Document("NewData");
    const auto reg = Document("NewReg");
    // 100000 sets of two replicates: no room for one more set.
    const auto full = Document("NewData", 100001, 3);
    struct Row {
        const char* name;
        ImportOptionsDialog::OpenDocument open;
        const char* kind;
        int blanks;
        bool add, replace;
    };
    // A full document refuses Add but not Replace, because replacing doesn't need a free set.
    // Wrong data kind, blanks with raw data, an empty document or editing switched off refuse
    // both.
    const Row rows[] = {
        { "editing off", Open(data.get(), false), "raw", 0, false, false },
        { "open document empty", Open(data.get(), true, true), "raw", 0, false, false },
        { "raw into data", Open(data.get()), "raw", 0, true, true },
        { "SD into data", Open(data.get()), "sd", 0, false, false },
        { "raw with two blanks", Open(data.get()), "raw", 2, false, false },
        { "full document", Open(full.get()), "raw", 0, false, true },
        { "pairs into regression, leftover blanks", Open(reg.get()), "reg", 3, true, true },
    };
    for (const Row& r : rows) {
        // The same table is run on the text dialog and on the paste dialog, through the base class
        // pointer, so the two can't drift apart in these rules.
        for (int clipboard = 0; clipboard < 2; ++clipboard) {
            SCOPED_TRACE(std::string(r.name) + (clipboard ? " (clipboard)" : " (text)"));
            std::unique_ptr<ImportOptionsDialog> d;
            if (clipboard)
                d = std::make_unique<TQELPasteCB>(r.open);
            else
                d = std::make_unique<TQELImportText>(r.open);
            // The blanks are set before the data kind. In the regression row the 3 is thus left
            // over from another kind, and must not block storage there as blanks do for raw data.
            if (r.blanks > 0)
                d->BlankSpecSpinEdit->SetValue(r.blanks);
            (QLatin1String(r.kind) == QLatin1String("sd")           ? d->SDRadioButton
                    : QLatin1String(r.kind) == QLatin1String("reg") ? d->RegRadioButton
                                                                    : d->RawRadioButton)
                ->setChecked(true);
            EXPECT_EQ(d->AddRadioButton->isEnabled(), r.add);
            EXPECT_EQ(d->ReplaceRadioButton->isEnabled(), r.replace);
            // Checking a disabled radio button from code works in Qt, so DataStore has to fall
            // back to New by itself where Add isn't offered.
            d->AddRadioButton->setChecked(true);
            EXPECT_EQ(d->DataStore(), r.add ? QStringLiteral("Add") : QStringLiteral("New"));
        }
    }
}

TEST_F(ImportDialogs, SDOrderRule)
{
    TQELImportText d(Open(nullptr));
    d.SDRadioButton->setChecked(true);
    EXPECT_TRUE(d.FirstGroupBox->isEnabled());
    // The digits list the columns from left to right: 1 is N, 2 the mean, 3 the SD. The default
    // 123 thus means N, mean, SD.
    EXPECT_EQ(d.SDOrder(), QStringLiteral("123"));
    // SD is made the second column and then the first. As it can't be both, its second-column
    // button is disabled and the choice there moves to N, giving SD, N, mean, or 312.
    d.SD2RadioButton->setChecked(true);
    d.SD1RadioButton->setChecked(true);
    EXPECT_FALSE(d.SD2RadioButton->isEnabled());
    EXPECT_TRUE(d.N2RadioButton->isChecked());
    EXPECT_EQ(d.Options().SDOrder, QStringLiteral("312"));
    // N is still second, so putting the mean first leaves the SD for last: 213.
    d.Mean1RadioButton->setChecked(true);
    EXPECT_EQ(d.Options().SDOrder, QStringLiteral("213"));
    // Regression data have no SD columns, so the order becomes 000 and the blanks 0, and the
    // orientation captions speak of pairs.
    d.RegRadioButton->setChecked(true);
    EXPECT_FALSE(d.FirstGroupBox->isEnabled());
    EXPECT_FALSE(d.NamesCheckBox->isEnabled());
    EXPECT_EQ(d.DownRadioButton->text(), QStringLiteral("Pairs &down columns"));
    EXPECT_EQ(d.Options().SDOrder, QStringLiteral("000"));
    EXPECT_EQ(d.BlankSpecimens(), 0);
}

TEST_F(ImportDialogs, ExcelLayoutAndDelimiters)
{
    TQELImportText d(Open(nullptr));
    // A click does nothing on a disabled check box, so it is enabled by hand first.
    d.ExcelCheckBox->setEnabled(true);
    EXPECT_FALSE(d.DelimiterGroupBox->isEnabled());
    // The Excel layout fixes the data kind and orientation, so those controls go off. Delimiters
    // matter just for names, so their group waits until names are to be read.
    d.ExcelCheckBox->click();
    EXPECT_TRUE(d.CasesCheckBox->isEnabled());
    EXPECT_FALSE(d.OrientationGroupBox->isEnabled());
    EXPECT_FALSE(d.RawRadioButton->isEnabled());
    EXPECT_FALSE(d.DelimiterGroupBox->isEnabled());
    d.CasesCheckBox->click();
    EXPECT_TRUE(d.DelimiterGroupBox->isEnabled());
    const qel::ImportOptions o = d.TextOptions();
    EXPECT_TRUE(o.ExcelFormat);
    EXPECT_TRUE(o.ReadNames);
    EXPECT_EQ(o.Delimiter, QStringLiteral("\""));
    // The orientation can't be chosen in the Excel layout, and the option comes out as false.
    EXPECT_FALSE(o.SetsDown);
}

TEST_F(ImportDialogs, SeparatorKeysAndOkChecks)
{
    const QString path = folder.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(path, QByteArray("1;2\n")));
    TQELImportText d(Open(nullptr));
    EXPECT_FALSE(d.OKButton->isEnabled());
    d.FileEdit->setText(path);
    EXPECT_TRUE(d.OKButton->isEnabled());
    d.SOtherRadioButton->setChecked(true);
    EXPECT_TRUE(d.SeparatorEdit->isEnabled());
    d.show();
    // A refused key must leave the edit empty, so the first close query below still finds no
    // separator.
    QTest::keyClick(d.SeparatorEdit, ';');
    EXPECT_TRUE(d.SeparatorEdit->text().isEmpty()); // refused with a beep
    EXPECT_EQ(messages.beeps, 1);
    // Other is checked without a character, so closing is refused and the message asks for one.
    EXPECT_FALSE(d.FormCloseQuery());
    EXPECT_EQ(messages.requests.back().text,
        QStringLiteral(
            "A user defined Field Separator character was specified.  Please enter the character."));
    QTest::keyClick(d.SeparatorEdit, '|');
    EXPECT_EQ(d.SeparatorEdit->text(), QStringLiteral("|"));
    // A checked delimiter "Other:" with an empty edit does not block OK while its group is disabled.
    d.DOtherRadioButton->setChecked(true);
    EXPECT_FALSE(d.DelimiterGroupBox->isEnabled());
    EXPECT_TRUE(d.FormCloseQuery());
    // The accepted query has read the file. Lines are stored whole, without being split at the
    // separator, so 1;2 stays one string.
    EXPECT_EQ(TextLines, QStringList({ "1;2" }));
    EXPECT_EQ(d.TextOptions().Separator, QStringLiteral("|"));
    // The arrow key leaves the edit for the Comma button. Since Other is then no longer checked,
    // the edit is disabled.
    QTest::keyClick(d.SeparatorEdit, Qt::Key_Right);
    EXPECT_TRUE(d.CommaRadioButton->isChecked());
    EXPECT_FALSE(d.SeparatorEdit->isEnabled());

    // The decimal separator changed to the comma while Comma is checked.
    const qel::ScopedDecimalSeparator comma(u',');
    // A comma can't separate fields and decimals at once. The query checks this again at closing
    // time, refuses, and moves the choice to Tab.
    EXPECT_FALSE(d.FormCloseQuery());
    EXPECT_TRUE(
        messages.requests.back().text.startsWith(QStringLiteral("The system decimal separator was changed")));
    EXPECT_TRUE(d.TabRadioButton->isChecked());
    EXPECT_FALSE(d.CommaRadioButton->isEnabled());
    // A dialog created while the comma is the decimal separator starts out with Comma disabled and
    // Tab checked, without any message.
    TQELImportText withComma(Open(nullptr));
    EXPECT_FALSE(withComma.CommaRadioButton->isEnabled());
    EXPECT_TRUE(withComma.TabRadioButton->isChecked());
}

// View File and OK come on only for a typed name that is a file, never for a folder.
TEST_F(ImportDialogs, ButtonsFollowTheTypedFileName)
{
    const QString path = folder.file(QStringLiteral("b.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(path, QByteArray("1,2\n")));
    // The folder has a text file's extension, so the buttons can't go by the name alone; the
    // dialog must look at what is on disk.
    QDir(folder.path()).mkdir(QStringLiteral("sub.txt"));
    struct Row {
        const char* name;
        QString typed;
        bool usable;
    } rows[] = {
        { "a folder", folder.file(QStringLiteral("sub.txt")), false },
        { "a file", path, true },
        { "a file with blanks around it", QStringLiteral("  ") + path + QStringLiteral(" "), true },
        { "a missing file", folder.file(QStringLiteral("none.txt")), false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELImportText d(Open(nullptr));
        d.show();
        // Types the name key by key, so the buttons are updated for many partial paths and must
        // end in the right state.
        QTest::keyClicks(d.FileEdit, r.typed);
        // Blanks stay in the edit as typed. They are ignored when the file is looked up, not
        // removed from the text.
        EXPECT_EQ(d.FileEdit->text(), r.typed);
        EXPECT_EQ(d.OKButton->isEnabled(), r.usable);
        EXPECT_EQ(d.ViewButton->isEnabled(), r.usable);
    }
}

TEST_F(ImportDialogs, FileChecks)
{
    struct Row {
        const char* name;
        QString file;
        QString text;
    };
    const QString empty = folder.file(QStringLiteral("empty.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(empty, QByteArray()));
    const QString nul = folder.file(QStringLiteral("nul.txt"));
    // The length is given because a QByteArray made from a plain C string would stop at the NUL,
    // leaving an ordinary file of three characters.
    ASSERT_TRUE(qel::WriteFileAtomically(nul, QByteArray("1,2\0", 4)));
    // A folder exists and so isn't reported as missing; it gets the no-access text, the same as a
    // file with NUL bytes.
    const Row rows[] = {
        { "no name", QString(), qel::NoFileNameText },
        { "missing", folder.file(QStringLiteral("none.txt")), qel::FileNotFoundText },
        { "empty", empty, qel::FileEmptyText },
        { "folder", folder.path(), qel::FileNoAccessText },
        { "NUL bytes", nul, qel::FileNoAccessText },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELImportText d(Open(nullptr));
        d.FileEdit->setText(r.file);
        // Called directly, because OK may be disabled for such names and a click would then do
        // nothing.
        EXPECT_FALSE(d.FormCloseQuery());
        EXPECT_EQ(messages.requests.back().text, r.text);
        // A refused file must leave no lines behind for a later import to pick up.
        EXPECT_TRUE(TextLines.isEmpty());
    }
}

TEST_F(ImportDialogs, FileViewer)
{
    const QString path = folder.file(QStringLiteral("view.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(path, QByteArray("a,b\r\n1,2\r\n3,4\r\n")));
    // Counts the hook's calls. Without it, the expectations inside the hook would pass unnoticed
    // if the viewer were not opened.
    int shown = 0;
    qel::SetViewerShowHook([&](TQELDataViewer& v) {
        ++shown;
        EXPECT_EQ(v.windowTitle(), QStringLiteral(" Viewing Text file view.txt"));
        // The viewer's tag tells its source: 3 here for a text file, 1 for the clipboard in the
        // test further down.
        EXPECT_EQ(v.Tag, 3);
        // The file ends with a line break, which must not count as a fourth, empty line.
        EXPECT_EQ(v.LineCount(), 3);
        EXPECT_TRUE(v.DataRichEdit->isReadOnly());
        EXPECT_FALSE(v.RefreshButton->isEnabled());
        return 0;
    });
    // The spreadsheet design of a user who likes large grid text.
    struct DesignHost : qel::DataWindowHost {
        qel::GridDesignScheme design;
        const qel::GridDesignScheme* GridDesign() override { return &design; }
    } host;
    host.design.GridFontName = QStringLiteral("Arial");
    host.design.GridFontSize = 16;
    host.design.GridTextFontStyle = TFontStyles { fsBold };
    qel::SetDataWindowHost(&host);
    TQELImportText d(Open(nullptr));
    d.FileEdit->setText(path);
    // Taken before the viewer opens, to be compared once it has closed.
    const QFont dialogFont = d.font();
    const QSize dialogSize = d.sizeHint();
    d.ViewButton->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(d.isEnabled());
    // The viewer's font is the spreadsheet's; the dialog behind it keeps its own font and size.
    EXPECT_FALSE(d.testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(d.font(), dialogFont);
    EXPECT_EQ(d.sizeHint(), dialogSize);
    // The host is a local object and TearDown resets just the viewer hook, so it has to be removed
    // here.
    qel::SetDataWindowHost(nullptr);
}

// The viewer sees the keys and the wheel before the control with the focus: Alt with an arrow
// scrolls the text also while a button has the focus, and the wheel scrolls three lines over the
// buttons too.
TEST_F(ImportDialogs, FileViewerScrollsFromItsButtons)
{
    // Three hundred lines are far more than the window shows, so the scroll bar has room to move
    // in each step.
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += QByteArray::number(i) + "\r\n";
    const QString path = folder.file(QStringLiteral("long.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(path, text));
    // Values are gathered inside the hook and compared after it. The -1 defaults make a hook that
    // didn't run fail.
    struct Seen {
        int afterDown = -1, afterUp = -1, afterWheel = -1;
        bool focusKept = false;
    } seen;
    qel::SetViewerShowHook([&seen](TQELDataViewer& v) {
        v.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
        // Keyboard focus needs an active window; without this the button might not report that it
        // has the focus.
        QApplication::setActiveWindow(&v);
        v.CloseButton->setFocus();
        QScrollBar* bar = v.DataRichEdit->verticalScrollBar();
        // The keys are sent to the Close button, not to the text. Two steps down and one up take
        // the bar to 2 and then 1.
        QTest::keyClick(v.CloseButton, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(v.CloseButton, Qt::Key_Down, Qt::AltModifier);
        seen.afterDown = bar->value();
        QTest::keyClick(v.CloseButton, Qt::Key_Up, Qt::AltModifier);
        seen.afterUp = bar->value();
        // One wheel turn over the button adds three lines: from 1 to 4.
        qeltest::TurnWheel(v.CloseButton);
        seen.afterWheel = bar->value();
        seen.focusKept = v.CloseButton->hasFocus();
        return 0;
    });
    TQELImportText d(Open(nullptr));
    d.FileEdit->setText(path);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.ViewButton, Qt::LeftButton);
    qel::SetViewerShowHook({});
    EXPECT_EQ(seen.afterDown, 2);
    EXPECT_EQ(seen.afterUp, 1);
    EXPECT_EQ(seen.afterWheel, 4);
    EXPECT_TRUE(seen.focusKept);
}

TEST_F(ImportDialogs, ClipboardViewerFollowsTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4"));
    TQELDataViewer* viewer = nullptr;
    int lostReports = 0;
    // Empties the clipboard while the viewer is open, then checks that the viewer follows and
    // reports the loss once.
    qel::SetViewerShowHook([&](TQELDataViewer& v) {
        viewer = &v;
        EXPECT_EQ(v.Tag, 1);
        EXPECT_EQ(v.LineCount(), 2);
        QApplication::clipboard()->clear();
        // Calls the handler directly, so the test doesn't depend on when the platform announces
        // the change.
        v.ClipboardChanged();
        EXPECT_EQ(v.LineCount(), 0);
        EXPECT_FALSE(v.CBText);
        const qsizetype before = messages.requests.size();
        // The loss is reported when the window is activated. The second activation must add
        // nothing, so the difference in message count is 1.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&v, &activate);
        QApplication::sendEvent(&v, &activate);
        lostReports = static_cast<int>(messages.requests.size() - before);
        return 0;
    });
    TQELPasteCB d(Open(nullptr));
    d.ViewCBButton->click();
    // The pointer is just compared with null to prove that the hook ran. The viewer may be gone by
    // now, so it must not be used.
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(lostReports, 1);
    EXPECT_EQ(messages.requests.back().text, qel::ClipboardLostPasteText);
    // The loss seen by the viewer must reach the paste dialog behind it too, which has nothing
    // left to import.
    EXPECT_FALSE(d.OKButton->isEnabled());
}

TEST_F(ImportDialogs, PasteDialogReportsALostClipboardOnce)
{
    QApplication::clipboard()->setText(QStringLiteral("1\t2"));
    TQELPasteCB d(Open(nullptr));
    EXPECT_TRUE(d.OKButton->isEnabled());
    QApplication::clipboard()->clear();
    d.ClipboardChanged(); // in the background: no box yet
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_FALSE(d.OKButton->isEnabled());
    // Activation is simulated twice: the first shows the pending report, the second must stay
    // silent.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&d, &activate);
    QApplication::sendEvent(&d, &activate);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, qel::ClipboardLostPasteText);
    // Trying to close with an empty clipboard gives a different text, that there is none to paste,
    // and not the loss report again.
    EXPECT_FALSE(d.FormCloseQuery());
    EXPECT_EQ(messages.requests.back().text, qel::ClipboardNoTextText);

    // The query reads the clipboard afresh, so new text is accepted after the loss. Windows line
    // ends are removed and the final one adds no empty line.
    QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    EXPECT_TRUE(d.FormCloseQuery());
    EXPECT_EQ(TextLines, QStringList({ "1\t2", "3\t4" }));
    // Pasted cells are separated by tabs and carry no text delimiter, whatever was on the
    // clipboard before.
    EXPECT_EQ(d.PasteOptions().Separator, QStringLiteral("\t"));
    EXPECT_TRUE(d.PasteOptions().Delimiter.isEmpty());
}
