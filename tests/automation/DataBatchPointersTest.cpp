/*
 * Drives a TQELDataBatch window through its handlers, mouse clicks and key presses, then checks
 * widget state, recorded messages and what reached the settings file. The fixture supplies a
 * scratch program folder, and Open stores pointers there, loads them into a new window and fills
 * its pages. A test then starts an edit, fills the edits and presses OK or Cancel.
 * PointerComboBoxTag tells which edit is running: 0 none, 1 create, 2 modify, 3 rename. Message
 * requests go to a recording service that also supplies the answers. Two smaller suites at the end
 * check the button layout and page changes without the fixture.
 */
#include "common/FreshHome.h"
#include "automation/gui/QELDataBatchForm.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "shell/WhenModal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Each test gets its own folder, message recorder and window. ProgramFolder, AutoDataHistory,
// CurrentDataPointer and the write hook are globals outside the fixture, so a test must set or
// reset what it relies on.
class DataBatchPointers : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::SetProgramFolder(folder.path());
        // The folder has to exist on disk, because pressing OK with a missing location raises a
        // question, and many tests expect no message at all.
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("in"))));
        // The cleaned form can be compared as a plain string with the TargetDir read back from the
        // settings file.
        existing = QDir::cleanPath(folder.file(QStringLiteral("in")));
    }
    void TearDown() override
    {
        // The window goes first, while the message recorder and the scratch folder it may use are
        // still alive.
        window.reset();
        // The hook outlives a test that leaves early through an ASSERT, and one test's hook holds
        // a reference to a local counter, so it is cleared here too.
        qel::SetAtomicWriteFault({});
    }
    // Stores pointers, then opens the window as the main window does.
    void Open(const QList<QPair<QString, QString>>& pointers = {})
    {
        // Pointers are added to whatever the settings file already holds. A test that calls Open
        // in a loop therefore removes AUTOMATE.USR first, or the names of the previous pass would
        // still be there.
        for (const auto& [name, dir] : pointers) {
            TAutoDataPointer p;
            SetDataPointerDefaults(ProgramFolder, p);
            p.TargetDir = dir;
            p.FExt = QStringLiteral("TXT");
            ASSERT_TRUE(AddDataPointerName(ProgramFolder, name));
            ASSERT_TRUE(WriteDataPointer(ProgramFolder, name, p));
        }
        window = std::make_unique<TQELDataBatch>();
        // The name and text lists are loaded before FillPointerPage runs, so that the page is
        // built from the stored pointers.
        LoadDataPointers(ProgramFolder, window->DataPointerNames, window->DataPointerTexts);
        window->FillHistoryPage(AutoDataHistory);
        window->FillPointerPage();
        window->Tag = 1;
    }
    // Reads the names from the settings file instead of window->DataPointerNames, so a change made
    // only in the window's memory does not count as saved.
    QStringList StoredNames()
    {
        QStringList names, texts;
        LoadDataPointers(ProgramFolder, names, texts);
        return names;
    }
    // Names and texts are parallel lists: the index of the name picks the text to parse. The
    // lookup is case-sensitive, and an unknown name gives a default-constructed pointer, which
    // then fails the caller's comparison.
    TAutoDataPointer Stored(const QString& name)
    {
        QStringList names, texts;
        LoadDataPointers(ProgramFolder, names, texts);
        TAutoDataPointer p;
        const int i = names.indexOf(name);
        if (i >= 0)
            ParseDataPointer(ProgramFolder, texts[i], p);
        return p;
    }
    // Gives the failure output of the "no message" checks something to show; it is empty when
    // nothing was recorded.
    QString LastMessage() const
    {
        return messages.requests.isEmpty() ? QString() : messages.requests.last().text;
    }

    // The declaration order matters: home is built from folder.path(), and scoped refers to
    // messages. Destruction runs the other way round, so the window goes before the service and
    // the folder.
    qeltest::ScratchFolder folder;
    qeltest::FreshHome home { folder.path() };
    QString existing;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    std::unique_ptr<TQELDataBatch> window;
};

// With nothing stored, creating is the one pointer operation on offer. The date limit and Start
// are disabled as well, as there is no pointer for them to act on.
TEST_F(DataBatchPointers, NoPointerStored)
{
    Open();
    auto* w = window.get();
    EXPECT_EQ(w->PointerComboBox->count(), 0);
    EXPECT_TRUE(w->NewPButton->isEnabled());
    EXPECT_FALSE(w->ModifyPButton->isEnabled());
    EXPECT_FALSE(w->RenamePButton->isEnabled());
    EXPECT_FALSE(w->DeletePButton->isEnabled());
    EXPECT_FALSE(w->FileModCB->isEnabled());
    EXPECT_FALSE(w->DaysRB->isEnabled());
    EXPECT_FALSE(w->StartButton->isEnabled());
    EXPECT_TRUE(w->PendingPointer.isEmpty());
}

// Follows one pointer from the suggested defaults through OK to the file and back through the
// parser.
TEST_F(DataBatchPointers, CreateRoundTripsThroughTheSettingsFile)
{
    Open();
    window->NewPButtonClick();
    EXPECT_EQ(window->OperationLabel->text(), QStringLiteral("Creating Pointer"));
    EXPECT_EQ(window->PLocationEdit->text(), ProgramFolder + QStringLiteral("Data"));
    EXPECT_EQ(window->PExtensionEdit->text(), QStringLiteral("TXT"));
    // Blanks are put around the path on purpose: the stored TargetDir must equal the path without
    // them.
    window->PLocationEdit->setText(QStringLiteral("  ") + existing + QStringLiteral(" "));
    window->PExtensionEdit->setText(QStringLiteral("dat"));
    window->PNameEdit->setText(QStringLiteral("Lab_A"));
    window->PointerOKButtonClick();
    EXPECT_TRUE(messages.requests.isEmpty()) << LastMessage().toStdString();
    EXPECT_EQ(StoredNames(), QStringList { QStringLiteral("Lab_A") });
    const TAutoDataPointer p = Stored(QStringLiteral("Lab_A"));
    EXPECT_EQ(p.TargetDir, existing);
    EXPECT_EQ(p.FExt, QStringLiteral("dat")) << "stored as typed";
    EXPECT_EQ(window->PendingPointer, QStringLiteral("Lab_A"));
    // Tag 0 and the visible Close button show that the window has left the edit and is browsing
    // again.
    EXPECT_EQ(window->PointerComboBoxTag, 0);
    EXPECT_FALSE(window->CloseButton->isHidden());
    EXPECT_TRUE(window->StartButton->isEnabled());
}

// Each row makes OK refuse for one reason. A refusal means exactly one error message, the focus in
// the offending edit, the edit still running and the stored names unchanged.
TEST_F(DataBatchPointers, ValidationRefusals)
{
    struct Row {
        const char* name;
        // Uses the same numbers as PointerComboBoxTag, which lets the loop compare the two
        // directly.
        int kind; // 1 create, 2 modify, 3 rename
        QString location;
        QString extension;
        QString pointerName;
        // When empty, the wording is not checked, but one error message is still required.
        QString message;
        const char* focus;
    };
    const QString inUse
        = QStringLiteral("This pointer name is already in use.  Please specify an alternative name.");
    // Reserved extensions and names in use are matched without regard to case: "kxd" and "Exe" are
    // refused and quoted as typed, and "BETA" collides with the stored Beta. The rename row starts
    // from Alpha, the pointer selected after Open, so "beta" belongs to another pointer.
    const Row rows[] = {
        { "one-character location", 1, QStringLiteral("/"), QStringLiteral("TXT"), QStringLiteral("New"),
            QStringLiteral("Please specify the input file location."), "location" },
        { "reserved extension in lower case", 1, existing, QStringLiteral("kxd"), QStringLiteral("New"),
            QStringLiteral(
                "The specified file extension \"kxd\" is a reserved extension and cannot be used.  "
                "Specify an alternative extension."),
            "extension" },
        { "reserved extension on modify", 2, existing, QStringLiteral("Exe"), QString(),
            QStringLiteral(
                "The specified file extension \"Exe\" is a reserved extension and cannot be used.  "
                "Specify an alternative extension."),
            "extension" },
        { "empty name", 1, existing, QStringLiteral("TXT"), QString(),
            QStringLiteral("Please enter a name for this pointer."), "name" },
        { "name of another pointer in other case", 1, existing, QStringLiteral("TXT"), QStringLiteral("BETA"),
            inUse, "name" },
        { "rename onto another pointer", 3, QString(), QString(), QStringLiteral("beta"), inUse, "name" },
        { "control character in the name", 1, existing, QStringLiteral("TXT"), QStringLiteral("a\x7f"),
            QString(), "name" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(folder.path()).remove(QStringLiteral("AUTOMATE.USR"));
        Open({ { QStringLiteral("Alpha"), existing }, { QStringLiteral("Beta"), existing } });
        // The recorder is shared by all rows, so it is emptied before the count of one is checked.
        messages.requests.clear();
        const QStringList before = StoredNames();
        if (row.kind == 1)
            window->NewPButtonClick();
        else if (row.kind == 2)
            window->ModifyPButtonClick();
        else
            window->RenamePButtonClick();
        // A rename leaves the location and extension alone, and a modify leaves the name alone, so
        // a row's empty strings for those fields are never typed in.
        if (row.kind != 3) {
            window->PLocationEdit->setText(row.location);
            window->PExtensionEdit->setText(row.extension);
        }
        if (row.kind != 2)
            window->PNameEdit->setText(row.pointerName);
        window->PointerOKButtonClick();
        // Has to be fatal, because the lines below index the first request.
        ASSERT_EQ(messages.requests.size(), 1);
        if (!row.message.isEmpty()) {
            EXPECT_EQ(messages.requests[0].text, row.message);
        }
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(window->PointerComboBoxTag, row.kind) << "the edit goes on";
        // The cast gives both branches of the conditional a common type. A focus text other than
        // "location" or "extension" stands for the name edit.
        QWidget* focus = QString(row.focus) == "location" ? static_cast<QWidget*>(window->PLocationEdit)
            : QString(row.focus) == "extension"           ? window->PExtensionEdit
                                                          : window->PNameEdit;
        // Asks the window for its own focus child, which is set even though this window is never
        // shown or activated. QApplication::focusWidget() would need an active window.
        EXPECT_EQ(window->focusWidget(), focus);
        EXPECT_EQ(StoredNames(), before);
    }
}

// A location that does not exist is a question and not an error: Yes stores the pointer and ends
// the edit, No stores nothing and leaves the create running.
TEST_F(DataBatchPointers, MissingFolderIsStoredOnlyAfterYes)
{
    const QString missing = folder.file(QStringLiteral("nowhere"));
    for (QMessageBox::StandardButton answer : { QMessageBox::No, QMessageBox::Yes }) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QDir(folder.path()).remove(QStringLiteral("AUTOMATE.USR"));
        Open();
        // The recorder returns this as the user's choice, so it must be set before OK is pressed.
        messages.answer = answer;
        window->NewPButtonClick();
        window->PLocationEdit->setText(missing);
        window->PNameEdit->setText(QStringLiteral("Far"));
        window->PointerOKButtonClick();
        ASSERT_FALSE(messages.requests.isEmpty());
        EXPECT_EQ(messages.requests[0].text,
            QStringLiteral(
                "The directory specified as the input file location does not exist.  Do you want to save "
                "this new pointer?"));
        EXPECT_EQ(StoredNames().contains(QStringLiteral("Far")), answer == QMessageBox::Yes);
        EXPECT_EQ(window->PointerComboBoxTag, answer == QMessageBox::Yes ? 0 : 1);
        // The next pass reads the first request again, so the old ones have to go.
        messages.requests.clear();
    }
}

// Checks when OK writes and when it finds nothing to do. Either way the edit ends without a
// message and the resulting name becomes the pending pointer.
TEST_F(DataBatchPointers, ModifyAndRename)
{
    struct Row {
        const char* name;
        int kind;
        QString location;
        QString extension;
        QString newName;
        // Whether OK is expected to touch the settings file at all.
        bool writes;
        QStringList namesAfter;
    };
    // An existing folder different from the stored one, so that the change does not raise the
    // missing-folder question.
    const QString other = folder.path();
    // In the first row " <path> " and "txt " match the stored path and "TXT" once blanks and
    // letter case are set aside, so nothing is written. Renaming Alpha to "ALPHA" is a real
    // change: a pointer does not collide with its own name, and the new letter case must reach the
    // file.
    const Row rows[] = {
        { "modify unchanged apart from blanks and extension case", 2,
            QStringLiteral(" ") + existing + QStringLiteral(" "), QStringLiteral("txt "), QString(), false,
            { QStringLiteral("Alpha") } },
        { "modify the location", 2, other, QStringLiteral("TXT"), QString(), true,
            { QStringLiteral("Alpha") } },
        { "rename to other letter case", 3, QString(), QString(), QStringLiteral("ALPHA"), true,
            { QStringLiteral("ALPHA") } },
        { "rename to a new name", 3, QString(), QString(), QStringLiteral("Gamma"), true,
            { QStringLiteral("Gamma") } },
        { "rename unchanged", 3, QString(), QString(), QStringLiteral("Alpha"), false,
            { QStringLiteral("Alpha") } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(folder.path()).remove(QStringLiteral("AUTOMATE.USR"));
        Open({ { QStringLiteral("Alpha"), existing } });
        messages.requests.clear();
        // Takes the bytes after Open has stored its pointer, as the reference for rows that must
        // not write.
        const QByteArray before = [&] {
            QFile f(folder.file(QStringLiteral("AUTOMATE.USR")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        int writes = 0;
        // Returning true lets the write go ahead, so this hook only counts. It is installed after
        // Open, whose own writes would otherwise be included.
        qel::SetAtomicWriteFault([&writes](const QString&) {
            ++writes;
            return true;
        });
        if (row.kind == 2) {
            window->ModifyPButtonClick();
            window->PLocationEdit->setText(row.location);
            window->PExtensionEdit->setText(row.extension);
        } else {
            window->RenamePButtonClick();
            window->PNameEdit->setText(row.newName);
        }
        window->PointerOKButtonClick();
        // Removed before the checks, as the lambda refers to the local counter of this pass.
        qel::SetAtomicWriteFault({});
        EXPECT_TRUE(messages.requests.isEmpty()) << LastMessage().toStdString();
        // Only zero or non-zero matters; how many atomic writes one save takes is left open.
        EXPECT_EQ(writes > 0, row.writes);
        EXPECT_EQ(StoredNames(), row.namesAfter);
        EXPECT_EQ(window->PointerComboBoxTag, 0);
        EXPECT_EQ(window->PendingPointer, row.namesAfter.first());
        if (row.kind == 2 && row.writes) {
            EXPECT_EQ(Stored(QStringLiteral("Alpha")).TargetDir, other);
        }
        // Comparing the bytes also catches a rewrite that would parse to the same pointer but
        // change the file.
        if (!row.writes) {
            QFile f(folder.file(QStringLiteral("AUTOMATE.USR")));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
    }
}

// When the settings file cannot be written, modify and rename each report their own message, and
// both the stored entry and the name shown in the combo box stay as they were.
TEST_F(DataBatchPointers, FailedWriteKeepsThePreviousEntry)
{
    for (int kind : { 2, 3 }) {
        SCOPED_TRACE(kind == 2 ? "modify" : "rename");
        QDir(folder.path()).remove(QStringLiteral("AUTOMATE.USR"));
        Open({ { QStringLiteral("Alpha"), existing } });
        messages.requests.clear();
        if (kind == 2) {
            window->ModifyPButtonClick();
            window->PLocationEdit->setText(folder.path());
        } else {
            window->RenamePButtonClick();
            window->PNameEdit->setText(QStringLiteral("Gamma"));
        }
        // A hook returning false makes the write fail. It has to come after Open, which needs
        // working writes to store Alpha.
        qel::SetAtomicWriteFault([](const QString&) { return false; });
        window->PointerOKButtonClick();
        qel::SetAtomicWriteFault({});
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text,
            kind == 2
                ? QStringLiteral("An error occurred while storing the pointer modifications.  Contact the "
                                 "program author if the problem persists.")
                : QStringLiteral("An error occurred while storing the renamed pointer.  Contact the program "
                                 "author if the problem persists."));
        EXPECT_EQ(StoredNames(), QStringList { QStringLiteral("Alpha") });
        // For the rename this also shows that the old entry kept its data and not just its name.
        EXPECT_EQ(Stored(QStringLiteral("Alpha")).TargetDir, existing);
        EXPECT_EQ(window->PointerComboBox->currentText(), QStringLiteral("Alpha"));
    }
}

TEST_F(DataBatchPointers, CancelRestoresTheSelection)
{
    // The two pointers have different folders, so the location text tells which of them was
    // restored.
    Open({ { QStringLiteral("Alpha"), existing }, { QStringLiteral("Beta"), folder.path() } });
    window->PointerComboBox->setCurrentIndex(1);
    window->NewPButtonClick();
    // Creating clears the selection, so Cancel has to remember the index from before the edit.
    EXPECT_EQ(window->PointerComboBox->currentIndex(), -1);
    window->PointerCancelButtonClick();
    EXPECT_EQ(window->PointerComboBox->currentIndex(), 1);
    EXPECT_EQ(window->PLocationEdit->text(), folder.path());
    EXPECT_EQ(window->PointerComboBoxTag, 0);
    EXPECT_FALSE(window->CloseButton->isHidden());
}

// A running edit holds the window on its page: the change is undone with one beep. After Cancel
// the same change goes through.
TEST_F(DataBatchPointers, PageChangesRefusedWhileEditing)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    window->ModifyPButtonClick();
    // The beep count runs on for the whole test, so it is compared with a starting value.
    const int beeps = messages.beeps;
    window->AutoDataPageControl->setCurrentIndex(1);
    EXPECT_EQ(window->AutoDataPageControl->currentIndex(), 0);
    EXPECT_EQ(messages.beeps, beeps + 1);
    window->PointerCancelButtonClick();
    window->AutoDataPageControl->setCurrentIndex(1);
    EXPECT_EQ(window->AutoDataPageControl->currentIndex(), 1);
}

TEST_F(DataBatchPointers, ClickingADisplayOnlyEditGivesTheFocusBackWithOneBeep)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    window->show();
    // QApplication::focusWidget() and real clicks depend on the window being shown and active.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // setChecked does not emit clicked, so the click handler is called by hand to update the
    // controls that depend on the box.
    window->FileModCB->setChecked(true);
    window->FileModCBClick();
    // The spin edit's exit rule asks the guard too; the answer is shared.
    window->DaysSpinEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->DaysSpinEdit);
    const int beeps = messages.beeps;
    // No edit is running, so the location edit is display-only. Two guards see this click, yet the
    // user must hear a single beep.
    QTest::mouseClick(window->PLocationEdit, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window->DaysSpinEdit);
    EXPECT_EQ(messages.beeps, beeps + 1);
    // A control that may take the focus gets it.
    QTest::mouseClick(window->FileModCB, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window->FileModCB);
    EXPECT_EQ(messages.beeps, beeps + 1);
}

// Checks the calendar's position against the date panel: centred below it, above it when there is
// too little room below, and kept on the screen at the left.
TEST_F(DataBatchPointers, CalendarOpensCentredUnderItsPanelOrAboveNearTheBottom)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->FileModCB->setChecked(true);
    window->RangeRB->setChecked(true);
    window->FileModCBClick();
    const QRect screen = window->screen()->geometry();
    struct Row {
        const char* name;
        QPoint windowAt;
        bool above;
        bool atLeftEdge;
    } rows[] = {
        { "high on the screen", QPoint(20, 0), false, false },
        { "low on the screen", QPoint(20, screen.height() - 300), true, false },
        { "past the left edge", QPoint(-600, 0), false, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window->move(r.windowAt);
        // Lets the move take effect before the click reads the panel's position.
        QApplication::processEvents();
        window->Calendar->Tag = 0;
        window->FromBB->click();
        ASSERT_TRUE(window->Calendar->isVisible());
        // The panel is mapped to global coordinates because the calendar's geometry is compared
        // with it and with the screen directly.
        const QRect panel(window->FromDatePanel->mapToGlobal(QPoint(0, 0)), window->FromDatePanel->size());
        const QRect cal = window->Calendar->geometry();
        // With a panel at 300, 100 wide, and a calendar 200 wide, this gives 300 + (100 - 200) / 2
        // = 250, so a wider calendar sticks out equally on both sides.
        const int centred = panel.left() + (panel.width() - cal.width()) / 2;
        EXPECT_EQ(cal.left(), r.atLeftEdge ? screen.left() + 1 : centred);
        // The gap is a fifth of the panel's height on either side. For a panel at 500, 25 high,
        // and a calendar 160 high, the top is 500 - 5 - 160 = 335 above, or 500 + 25 * 6 / 5 = 530
        // below.
        if (r.above) {
            EXPECT_EQ(cal.top(), panel.top() - panel.height() / 5 - cal.height());
            EXPECT_LT(cal.bottom(), panel.top());
        } else {
            EXPECT_EQ(cal.top(), panel.top() + panel.height() * 6 / 5);
            EXPECT_GT(cal.top(), panel.bottom());
        }
        // Hidden again so that the next row's click has to open it at the new place.
        window->Calendar->hide();
    }
}

// The edits filter their text as soon as it changes, without waiting for OK.
TEST_F(DataBatchPointers, InvalidCharactersAreRemoved)
{
    Open();
    window->NewPButtonClick();
    // The space, the asterisk and the dot go while the accented letter stays. Three characters are
    // removed, but only one message appears for the whole text.
    window->PNameEdit->setText(QStringLiteral("a b*c.d\u00e9"));
    EXPECT_EQ(window->PNameEdit->text(), QStringLiteral("abcd\u00e9"));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "One or more invalid characters (\\ : / * ? \" < > | . ^ Tab and Space) was inserted into the "
            "pointer name and will be removed."));
    window->PExtensionEdit->setText(QStringLiteral("t|x"));
    EXPECT_EQ(window->PExtensionEdit->text(), QStringLiteral("tx"));
    // The requests pile up within the test, so the extension's message is the last one.
    EXPECT_TRUE(messages.requests.last().text.endsWith(
        QStringLiteral("into the file extension and will be removed.")));
}

// Covers the whole query as it is handed to the message service, then the effect of its check box
// on the next deletion.
TEST_F(DataBatchPointers, DeletionQueryAndItsSuppressBox)
{
    Open({ { QStringLiteral("Alpha"), existing }, { QStringLiteral("Beta"), existing },
        { QStringLiteral("Gamma"), existing } });
    window->FSetup.BeepOnWarning = true;
    QList<int> helped;
    // Replaces the help viewer by a recorder, so the topic passed on by the query's help callback
    // can be checked.
    window->FSetup.ShowHelp = [&helped](int topic) { helped << topic; };
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A box that does not go through the message service is answered No, and counted.
    int bypassing = 0;
    qeltest::WhenModal<QMessageBox>([&bypassing](QMessageBox* box) {
        ++bypassing;
        box->button(QMessageBox::No)->click();
    });
    // No together with a ticked box is the telling combination: the pointer is kept, yet the tick
    // must still count.
    messages.answer = QMessageBox::No;
    messages.checkBoxAnswer = true;
    QTest::mouseClick(window->DeletePButton, Qt::LeftButton);
    EXPECT_EQ(bypassing, 0);
    ASSERT_EQ(messages.requests.size(), 1);
    // Refers into the recorder's list, so it may only be used until another request is recorded.
    const qel::MessageRequest& query = messages.requests[0];
    EXPECT_EQ(query.icon, qel::MessageIcon::Confirmation);
    EXPECT_EQ(query.text, QStringLiteral("Please confirm the deletion of pointer;\r\r\"Alpha\""));
    EXPECT_EQ(query.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(query.defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(query.beep) << "beeping before warnings is on";
    EXPECT_EQ(query.checkBoxText, QStringLiteral("&Suppress this message for rest of session"));
    ASSERT_TRUE(query.help);
    query.help();
    EXPECT_EQ(helped, QList<int> { 3182 });
    EXPECT_EQ(StoredNames().size(), 3) << "No keeps the pointer";
    EXPECT_TRUE(SuppressPointerDeleteQuery);
    // With the query suppressed the click deletes Alpha at once. Beta, the next pointer, becomes
    // the pending one, and the focus stays on Delete for a further click.
    QTest::mouseClick(window->DeletePButton, Qt::LeftButton);
    EXPECT_EQ(messages.requests.size(), 1) << "no query now";
    EXPECT_EQ(StoredNames(), (QStringList { QStringLiteral("Beta"), QStringLiteral("Gamma") }));
    EXPECT_EQ(window->PendingPointer, QStringLiteral("Beta"));
    EXPECT_EQ(QApplication::focusWidget(), window->DeletePButton);
}

// During an edit Close is hidden, and Esc must neither close the window nor cancel the edit,
// whichever control has the focus.
TEST_F(DataBatchPointers, EscClosesThroughCloseOnlyAndNeverEndsAnEdit)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    auto* w = window.get();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QSignalSpy rejected(w, &QDialog::rejected);
    struct Row {
        const char* name;
        QPushButton* start;
        QWidget* escIn;
        bool beeps;
    };
    // The extension and name edits treat Esc as a refused control character and beep; the location
    // edit and the buttons stay silent.
    const Row rows[] = {
        { "creating, in the location", w->NewPButton, w->PLocationEdit, false },
        { "creating, in the name", w->NewPButton, w->PNameEdit, true },
        { "creating, on Create", w->NewPButton, w->NewPButton, false },
        { "creating, on OK", w->NewPButton, w->PointerOKButton, false },
        { "modifying, in the extension", w->ModifyPButton, w->PExtensionEdit, true },
        { "modifying, on Browse", w->ModifyPButton, w->PointerBrowseButton, false },
        { "renaming, in the name", w->RenamePButton, w->PNameEdit, true },
        { "renaming, on Cancel", w->RenamePButton, w->PointerCancelButton, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(row.start, Qt::LeftButton);
        // Makes sure the edit really started; otherwise the Esc below would be tested in browsing
        // state and close the window.
        ASSERT_NE(w->PointerComboBoxTag, 0);
        row.escIn->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), row.escIn);
        const int beeps = messages.beeps;
        QTest::keyClick(row.escIn, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->PointerCancelButton->isHidden()) << "the edit goes on";
        EXPECT_TRUE(w->CloseButton->isHidden());
        EXPECT_EQ(messages.beeps, beeps + (row.beeps ? 1 : 0)) << "a control character typed into the edit";
        EXPECT_TRUE(messages.requests.isEmpty());
        // Ends the edit so that the next row can start its own from the browsing state.
        QTest::mouseClick(w->PointerCancelButton, Qt::LeftButton);
        ASSERT_EQ(w->PointerComboBoxTag, 0);
    }
    // Browsing again, Esc is the Close button's.
    w->PointerComboBox->setFocus();
    QTest::keyClick(w->PointerComboBox, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(w->isVisible());
}

// There is no default button: Enter on a focused button is its click, and in the extension and
// name edits it is a control character, refused with a beep.
TEST_F(DataBatchPointers, EnterPressesTheFocusedButtonAndBeepsInTheNameEdits)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    auto* w = window.get();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->NewPButton->setFocus();
    QTest::keyClick(w->NewPButton, Qt::Key_Return);
    EXPECT_EQ(w->PointerComboBoxTag, 1) << "Cr&eate";
    EXPECT_EQ(QApplication::focusWidget(), w->PLocationEdit);
    // Key_Enter is the key on the numeric pad, while the buttons in this test get Key_Return, so
    // both keys are exercised.
    for (QLineEdit* edit : { w->PExtensionEdit, w->PNameEdit }) {
        edit->setFocus();
        const QString text = edit->text();
        const int beeps = messages.beeps;
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_EQ(messages.beeps, beeps + 1);
        EXPECT_EQ(edit->text(), text);
        EXPECT_EQ(w->PointerComboBoxTag, 1);
    }
    // A name is typed before Cancel is pressed, so the unchanged stored names prove that the new
    // pointer was dropped.
    w->PNameEdit->setText(QStringLiteral("Beta"));
    w->PointerCancelButton->setFocus();
    QTest::keyClick(w->PointerCancelButton, Qt::Key_Return);
    EXPECT_EQ(w->PointerComboBoxTag, 0);
    EXPECT_EQ(StoredNames(), QStringList { QStringLiteral("Alpha") });
    EXPECT_TRUE(w->isVisible());
}

// Start copies the chosen limit into the global CurrentDataPointer and sets StartButtonTag to 1.
// The first half uses a date range, the second a number of days.
TEST_F(DataBatchPointers, StartRequests)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    window->FileModCB->setChecked(true);
    window->FileModCBClick();
    window->RangeRB->setChecked(true);
    // The one handler serves both radio buttons; it enables the range buttons and disables the
    // days edit.
    window->DaysRBClick();
    EXPECT_TRUE(window->FromBB->isEnabled());
    EXPECT_FALSE(window->DaysSpinEdit->isEnabled());
    // The range runs backwards, from 20 March to 2 March. Date1 and Date2 must still come out as
    // entered, without being swapped.
    const QDate from(2026, 3, 20);
    const QDate to(2026, 3, 2);
    window->SetFromDatePanel(QLatin1Char(' ') + qel::ShortDateText(from));
    window->SetToDatePanel(QLatin1Char(' ') + qel::ShortDateText(to));
    window->StartButtonClick();
    EXPECT_EQ(window->StartButtonTag, 1);
    EXPECT_TRUE(CurrentDataPointer.LimitByDates);
    EXPECT_FALSE(CurrentDataPointer.LimitByDays);
    EXPECT_EQ(CurrentDataPointer.Date1.date(), from);
    EXPECT_EQ(CurrentDataPointer.Date2.date(), to);

    // Opening with an empty list stores nothing new, but Alpha is still in the settings file and
    // appears at index 0 of the new window. No radio button is touched below, so the days limit is
    // what a new window starts with.
    Open({});
    window.reset();
    Open({});
    window->PointerComboBox->setCurrentIndex(0);
    window->FileModCB->setChecked(true);
    window->FileModCBClick();
    window->DaysSpinEdit->setText(QStringLiteral("5"));
    window->StartButtonClick();
    EXPECT_EQ(window->StartButtonTag, 1);
    EXPECT_TRUE(CurrentDataPointer.LimitByDays);
    EXPECT_EQ(CurrentDataPointer.Days, 5);
}

// A date text that cannot be read stops Start: one message, no start request, and the focus on the
// button that picks the first date.
TEST_F(DataBatchPointers, UnreadableDateRangeCancelsTheStart)
{
    Open({ { QStringLiteral("Alpha"), existing } });
    window->FileModCB->setChecked(true);
    window->FileModCBClick();
    window->RangeRB->setChecked(true);
    window->DaysRBClick();
    window->SetFromDatePanel(QStringLiteral(" 45/99/x"));
    window->DaysSpinEdit->setFocus();
    window->StartButtonClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "The file modified date range could not be calculated because the date format appears to be "
            "invalid."));
    EXPECT_EQ(window->StartButtonTag, 0);
    EXPECT_EQ(window->result(), 0) << "the window stays open";
    EXPECT_EQ(window->focusWidget(), window->FromBB);
}

// Leaving a spin edit turns its text into a value of at least 1 and puts it in both the edit and
// the global AutoDataHistory.
TEST_F(DataBatchPointers, SpinEditExitRule)
{
    Open();
    struct Row {
        const char* text;
        int value;
    };
    // Empty text, "0", a lone minus sign and letters all end up as 1, while 27 and 999 pass
    // through unchanged.
    const Row rows[]
        = { { "", 1 }, { "0", 1 }, { "-", 1 }, { "1", 1 }, { "27", 27 }, { "999", 999 }, { "abc", 1 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        window->RetainRunsSpinEdit->setText(QString::fromLatin1(row.text));
        // Called directly because the window is not shown and no real focus change takes place.
        window->RetainRunsSpinEditExit(window->RetainRunsSpinEdit);
        EXPECT_EQ(window->RetainRunsSpinEdit->Value(), row.value);
        EXPECT_EQ(AutoDataHistory.TrimRunsValue, row.value);
    }
    // Esc applies the rule, then closes the window as Close does.
    QSignalSpy rejected(window.get(), &QDialog::rejected);
    window->RetainDaysSpinEdit->setText(QStringLiteral("0"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the closing and the corrected value can be
    // checked on the next lines.
    QApplication::sendEvent(window->RetainDaysSpinEdit, &esc);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(AutoDataHistory.TrimDaysValue, 1);
}

TEST_F(DataBatchPointers, Screenshots)
{
    // Skips unless an output folder is configured, so ordinary runs write no pictures.
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    Open({ { QStringLiteral("Alpha"), existing }, { QStringLiteral("Beta"), folder.path() } });
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(qeltest::SaveScreenshot(window.get(), QStringLiteral("databatch-pointers")));
    window->NewPButtonClick();
    QApplication::processEvents();
    EXPECT_TRUE(qeltest::SaveScreenshot(window.get(), QStringLiteral("databatch-creating")));
    // The edit has to end first, because page changes are refused while one is running.
    window->PointerCancelButtonClick();
    window->AutoDataPageControl->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(qeltest::SaveScreenshot(window.get(), QStringLiteral("databatch-history")));
    window->AutoDataPageControl->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(qeltest::SaveScreenshot(window.get(), QStringLiteral("databatch-protocols")));
}

} // namespace

namespace {

// Recomputes the lower panel's layout from the widget sizes, so the expected positions follow the
// style and font in use.
TEST(DataBatchButtons, LowerPanelLayout)
{
    TQELDataBatch window;
    window.resize(780, 560);
    window.show();
    QApplication::processEvents();
    const int c = window.ButtonPanel->width() / 2;
    const int hw = window.HelpButton->width();
    // The gap is a sixth of a button. With the centre at 390 and buttons 84 wide it is 14, which
    // puts Close at 299 and Help at 397, a gap of 14 around the centre.
    const int g = hw / 6;
    window.SetButtons(1);
    EXPECT_EQ(window.CloseButton->x(), c - hw - g / 2);
    EXPECT_EQ(window.HelpButton->x(), c + g / 2);
    EXPECT_TRUE(window.OperationLabel->isHidden());
    for (int index : { 3, 6 }) {
        SCOPED_TRACE(index);
        window.SetButtons(index);
        EXPECT_EQ(window.OperationLabel->text(),
            index == 3 ? QStringLiteral("Modifying Pointer") : QStringLiteral("Modifying Protocol"));
        QPushButton* ok = index == 3 ? window.PointerOKButton : window.ProtOKButton;
        QPushButton* cancel = index == 3 ? window.PointerCancelButton : window.ProtCancelButton;
        EXPECT_FALSE(ok->isHidden());
        EXPECT_TRUE(window.CloseButton->isHidden());
        const int lw = window.OperationLabel->width();
        // The group of label, OK, Cancel and Help is centred as a whole, with a double gap after
        // the label. For a label 120 wide the total is 120 + 56 + 252 = 428, so it starts at 390 -
        // 214 = 176, with OK at 324, Cancel at 422 and Help at 520.
        const int left = c - (lw + 4 * g + 3 * hw) / 2;
        EXPECT_EQ(window.OperationLabel->x(), left);
        EXPECT_EQ(ok->x(), left + lw + 2 * g);
        EXPECT_EQ(cancel->x(), ok->x() + hw + g);
        EXPECT_EQ(window.HelpButton->x(), cancel->x() + hw + g);
    }
    window.hide();
}

} // namespace

namespace {

// No edit is running, so the pointer edits refuse the focus. That refusal must not be taken for a
// reason to undo a page change.
TEST(DataBatchFocus, PagesCanBeVisitedWhileTheGuardsRefuseTheFocus)
{
    qeltest::ScratchFolder folder;
    qeltest::FreshHome home { folder.path() };
    qel::SetProgramFolder(folder.path());
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    TQELDataBatch window;
    window.FillPointerPage();
    window.Tag = 1;
    window.show();
    QApplication::processEvents();
    // Page 2 comes up twice, so it is reached both from the first page and after the focus was
    // refused on the others.
    for (int page : { 2, 0, 1, 2 }) {
        SCOPED_TRACE(page);
        window.AutoDataPageControl->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_EQ(window.AutoDataPageControl->currentIndex(), page);
        // A display-only pointer edit refuses the focus and sends it back.
        window.NewPButton->setFocus();
        window.PLocationEdit->setFocus();
        QApplication::processEvents();
    }
    window.hide();
}

} // namespace
