/*
 * Drives the protocols page of the TQELDataBatch window through its own widgets and checks the
 * result in three places: the controls, the CurrentDataProtocol record and the settings file in a
 * scratch folder. The usual path is Open or OpenShown, then Create to start an operation, edits to
 * the controls, a click on ProtOKButton, and Stored to read the protocol back from disk. Message
 * boxes are answered by a recording service, so a test sets the answer before the click and counts
 * the requests after it. Tests of focus, keys, wheel and popups need the shown window, and they
 * wait for it to be exposed or active first. An operation left open by Create must be ended with
 * OK or Cancel before the next one starts.
 */
#include "common/FreshHome.h"
#include "automation/gui/QELDataBatchForm.h"

#include "automation/AutomationState.h"
#include "automation/InputSegments.h"
#include "automation/gui/QELProtDisplayForm.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "shell/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWheelEvent>
#include <QTabBar>
#include <QAbstractItemView>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test its own scratch program folder, a recording message service and a fixed decimal
// separator. The members depend on one another, so their declaration order is part of the setup.
class ProtocolsPageTest : public ::testing::Test {
protected:
    ProtocolsPageTest()
        : messages(recorder)
    {
        // The program folder must point at the scratch folder before a window is built, because
        // the protocols and the default output location are both looked up through it.
        qel::SetProgramFolder(folder.path());
        // Protocols save to the Data folder by default, and OK asks a question when an output
        // folder is missing. Creating it here keeps that question out of tests that expect no
        // message.
        QDir(folder.path()).mkpath(QStringLiteral("Data"));
        setup.DataTypeNames = { QStringLiteral("TSH"), QStringLiteral("Glucose") };
        // Yes is the standing answer to any question. A test that needs No sets it itself, and
        // must set it back if later steps rely on Yes.
        recorder.answer = QMessageBox::Yes;
    }
    // The write fault is set through a free function and would outlast the fixture, so it is
    // cleared here even when a test ends early on a failed ASSERT.
    ~ProtocolsPageTest() override { qel::SetAtomicWriteFault({}); }

    // The window as the opener leaves it, on the protocols page.
    std::unique_ptr<TQELDataBatch> Open()
    {
        // The window receives setup at this point. A test that wants other data types or a help
        // hook changes setup before calling Open, or changes w->FSetup on the finished window.
        auto w = std::make_unique<TQELDataBatch>(nullptr, setup);
        w->FillProtocolsPage();
        w->Tag = 1;
        w->AutoDataPageControl->setCurrentWidget(w->ProtocolsTabSheet);
        return w;
    }

    // The same, shown at the size of a 1024 x 768 screen and active.
    std::unique_ptr<TQELDataBatch> OpenShown()
    {
        auto w = Open();
        w->resize(1024, 740);
        w->show();
        // Qt gives a widget the application's keyboard focus only inside the active window, so the
        // focus checks depend on this call as well as on show().
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Creates a protocol from the default with the data type and name.
    static void Create(TQELDataBatch& w, const QString& dataType, const QString& name)
    {
        // The source must be chosen before the click, since the click loads the page from it. The
        // name and data type come after the click, because starting the operation refills the
        // page. No OK is clicked here: the page is left in the creating state for the caller to
        // finish.
        w.DefaultRadioButton->setChecked(true);
        w.NewProtButton->click();
        w.DataTypeComboBox->setEditText(dataType);
        w.ProtNameEdit->setText(name);
    }

    // Reads a protocol back from the settings file instead of from the window, so it proves what
    // was really written. An unknown name fails the test but does not stop it, and the caller then
    // gets the plain defaults.
    static TAutoDataProtocol Stored(const QString& name)
    {
        QStringList names, texts;
        LoadProtocols(ProgramFolder, QStringLiteral("D"), names, texts);
        TAutoDataProtocol p;
        // The defaults go in first and the stored text is parsed over them, so the record is
        // filled in even when the name is not found.
        SetDataProtocolDefaults(ProgramFolder, p);
        // The search respects letter case. After a rename from "Alpha" to "ALPHA" only the new
        // spelling is found, which the rename test relies on.
        const int i = int(names.indexOf(name));
        EXPECT_GE(i, 0) << name.toStdString();
        if (i >= 0)
            ParseDataProtocol(texts.at(i), p);
        return p;
    }

    // Keeps the order in which LoadProtocols returns the names. Callers compare whole lists, so a
    // change of that order shows up as a failure too.
    static QStringList StoredNames()
    {
        QStringList names, texts;
        LoadProtocols(ProgramFolder, QStringLiteral("D"), names, texts);
        return names;
    }

    // Returns the raw settings file, so that a test can tell whether an OK wrote anything at all.
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray SettingsBytes() const
    {
        QFile f(folder.file(QStringLiteral("AUTOMATE.USR")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Collects the message texts in the order they were raised, both for exact comparison and for
    // printing the unexpected ones when a check fails.
    QStringList Texts() const
    {
        QStringList t;
        for (const qel::MessageRequest& r : recorder.requests)
            t << r.text;
        return t;
    }

    // Members are built from top to bottom and destroyed in reverse. The folder comes first
    // because home takes its path, and recorder stands before messages because messages is
    // constructed from it and must be gone before it.
    qeltest::ScratchFolder folder;
    qeltest::FreshHome home { folder.path() };
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    // Fixes the full stop as the separator, so that texts such as "0.5" or "4 x 12.5" read the
    // same whatever the locale of the machine.
    qel::ScopedDecimalSeparator dot { u'.' };
    TDataBatchSetup setup;
    // Help topics in the order they were asked for, filled by a ShowHelp hook that a test installs
    // itself.
    QList<int> helped;
};

// With an empty list there is nothing to copy, modify, rename, delete or view, so only creating
// from the default is open, and the sections show the default values greyed.
TEST_F(ProtocolsPageTest, WithNoStoredProtocolTheDefaultShowsAndOnlyCreateIsOffered)
{
    auto w = Open();
    EXPECT_EQ(w->ProtocolsComboBox->count(), 0);
    EXPECT_TRUE(w->DefaultRadioButton->isChecked());
    EXPECT_FALSE(w->CurrentRadioButton->isEnabled());
    EXPECT_TRUE(w->NewProtButton->isEnabled());
    for (QPushButton* b :
        { w->ModifyProtButton, w->RenameProtButton, w->DeleteProtButton, w->ViewTextButton })
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(w->InputGB->isEnabled());
    EXPECT_TRUE(w->QELFileCheckBox->isChecked());
    // The text reads as number of ticks times increment, here 4 steps of 5 up to 20.
    EXPECT_EQ(w->YTickComboBox->currentText(), QStringLiteral("4 x 5"));
    EXPECT_TRUE(CurrentProtocolName.isEmpty());
    // The pictures are taken only when a screenshot folder is configured. This block starts an
    // operation and scrolls the page, so it has to stay behind the checks above.
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        w->resize(1024, 740);
        w->show();
        qeltest::SaveScreenshot(w.get(), QStringLiteral("ProtocolsPage"));
        w->NewProtButton->click();
        qeltest::SaveScreenshot(w.get(), QStringLiteral("ProtocolsPageCreating"));
        w->ProtocolsScrollBox->verticalScrollBar()->setValue(
            w->ProtocolsScrollBox->verticalScrollBar()->maximum() / 2);
        qeltest::SaveScreenshot(w.get(), QStringLiteral("ProtocolsPageMiddle"));
        w->ProtocolsScrollBox->verticalScrollBar()->setValue(
            w->ProtocolsScrollBox->verticalScrollBar()->maximum());
        qeltest::SaveScreenshot(w.get(), QStringLiteral("ProtocolsPageEnd"));
    }
}

// Follows values from the controls through OK into the file and back, including the scaled
// integers in which the record keeps its decimal numbers.
TEST_F(ProtocolsPageTest, CreatedProtocolRoundTripsThroughTheSettingsFile)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->SDRadioButton->setChecked(true);
    w->Mean1RadioButton->setChecked(true);
    w->SimpleRB->setChecked(true);
    w->Power2RB->setChecked(true);
    w->ExponentNumEdit->setText(QStringLiteral("1.5"));
    w->CVPlotDataCheckBox->setChecked(true);
    // OK stores the protocol, reads it again and ends the operation. The checks below therefore
    // cover the file, the record and the page together.
    w->ProtOKButton->click();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(QLatin1Char('|')).toStdString();
    // The tag tells which operation is running: 0 while browsing, 1 while creating, 3 while
    // renaming. A return to 0 means OK was accepted.
    EXPECT_EQ(w->ProtocolsComboBoxTag, 0);
    ASSERT_EQ(StoredNames(), QStringList { QStringLiteral("P1") });
    const TAutoDataProtocol p = Stored(QStringLiteral("P1"));
    EXPECT_EQ(p.DataType, QStringLiteral("Glucose"));
    // A data type with an empty X-axis label stores the data type as the label.
    EXPECT_EQ(p.XLabel, QStringLiteral("Glucose"));
    EXPECT_EQ(p.FileType, QStringLiteral("S"));
    // One letter for each column in order; M stands first because Mean1RadioButton was picked.
    EXPECT_EQ(p.KXSOrder, QStringLiteral("MNS"));
    EXPECT_FALSE(p.EstimateFlexible);
    // Power2RB is stored as 5. Power1RB is stored as 4, which the test of the displayed segments
    // checks.
    EXPECT_EQ(p.FunctionIndex, 5);
    // The exponent is kept in ten-thousandths: 1.5 x 10000 = 15000.
    EXPECT_EQ(p.PowerIndex, 15000);
    EXPECT_TRUE(p.CVData);
    // A tick choice is stored as a count, an increment and a power of ten: 4 ticks of 5 x 10^0
    // give the "4 x 5" shown by default.
    EXPECT_EQ(p.YNumTicks, 4);
    EXPECT_EQ(p.YTickIncr, 5);
    EXPECT_EQ(p.YTickScale, 0);
    EXPECT_EQ(p.YMinorTicks, 10);
    EXPECT_EQ(p.YNumDigits, 2);
    EXPECT_EQ(p.YDecPlaces, 0);
    EXPECT_EQ(CurrentProtocolName, QStringLiteral("P1"));
    // The page shows the protocol as re-read.
    EXPECT_TRUE(w->SDRadioButton->isChecked());
    EXPECT_TRUE(w->Power2RB->isChecked());
    EXPECT_EQ(w->ProtNamePanel->text().trimmed(), QStringLiteral("P1"));
}

// Leaving the exponent edit forces its value into the accepted range: the size is held between
// 0.25 and 10, the sign is kept, and zero or a text that is no number becomes 1.
TEST_F(ProtocolsPageTest, ExponentExitRule)
{
    auto w = Open();
    w->NewProtButton->click();
    w->SimpleRB->setChecked(true);
    w->Power1RB->setChecked(true);
    // Stored values are ten-thousandths. "0.1" is raised to 0.25 and gives 2500, "-0.2" becomes
    // -0.25 and gives -2500, "12" is cut to 10 and gives 100000, and "0" and "text" both fall back
    // to 1, which gives 10000.
    struct Row {
        const char* typed;
        int stored;
    } rows[] = { { "0", 10000 }, { "0.1", 2500 }, { "-0.2", -2500 }, { "12", 100000 }, { "text", 10000 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        w->ExponentNumEdit->setText(QString::fromLatin1(r.typed));
        // The window is not shown here, so no real focus change happens and the exit rule is
        // called directly. It has to run before MakeADP, which collects the controls into
        // CurrentDataProtocol.
        w->ExponentNumEditExit();
        w->MakeADP();
        EXPECT_EQ(CurrentDataProtocol.PowerIndex, r.stored);
    }
}

// OK fills in a missing choice: a protocol without any output still saves its results, and one
// without the CV plot still gets it.
TEST_F(ProtocolsPageTest, OutputDefaultsAtOk)
{
    auto w = Open();
    Create(*w, QStringLiteral("TSH"), QStringLiteral("Quiet"));
    w->QELFileCheckBox->setChecked(false);
    w->ProtOKButton->click();
    // Nothing was ticked, yet V is stored, because OK puts the save output back.
    EXPECT_EQ(Stored(QStringLiteral("Quiet")).OutputSpecs, QStringLiteral("V"));

    Create(*w, QStringLiteral("TSH"), QStringLiteral("Printed"));
    w->PrintCheckBox->setChecked(true);
    w->CVPlotCheckBox->setChecked(false);
    w->ProtOKButton->click();
    const TAutoDataProtocol p = Stored(QStringLiteral("Printed"));
    // The save box is ticked by default, so ticking Print adds P behind the V.
    EXPECT_EQ(p.OutputSpecs, QStringLiteral("VP"));
    // C is stored although its box was unticked just before OK.
    EXPECT_EQ(p.GraphSpecs, QStringLiteral("C"));
}

// A user-defined range is stored only when a tick choice goes with it, so the test takes one range
// that offers choices and one that offers none.
TEST_F(ProtocolsPageTest, UserDefinedLinearXAxisIsEncoded)
{
    auto w = Open();
    Create(*w, QStringLiteral("TSH"), QStringLiteral("Lin"));
    w->XAxisLinearRB->click();
    ASSERT_TRUE(w->CVUserXCheckBox->isEnabled());
    w->CVUserXCheckBox->click();
    // Ticking "User defined" sets the maximum to 100 and offers 5 x 20 and 4 x 25.
    EXPECT_EQ(w->XTickComboBox->count(), 2);
    EXPECT_EQ(w->XTickComboBox->itemText(0), QStringLiteral("5 x 20"));
    w->XminEdit->setText(QStringLiteral("0.5"));
    w->XmaxEdit->setText(QStringLiteral("100.5"));
    // The choices are rebuilt from the two limits, so the entry can be looked up only after both
    // are set. From 0.5 to 100.5 is a span of 100, which 4 x 25 divides evenly.
    w->XTickComboBox->setCurrentIndex(w->XTickComboBox->findText(QStringLiteral("4 x 25")));
    w->ProtOKButton->click();
    const TAutoDataProtocol p = Stored(QStringLiteral("Lin"));
    EXPECT_TRUE(p.CVUserX);
    EXPECT_EQ(p.XScale, QStringLiteral("Lin"));
    // The minimum is a whole number with a power of ten: 5 x 10^-1 = 0.5. The one decimal place of
    // the axis numbers, checked below, fits this half.
    EXPECT_EQ(p.XMinValue, 5);
    EXPECT_EQ(p.XMinScale, -1);
    EXPECT_EQ(p.XNumTicks, 4);
    EXPECT_EQ(p.XTickIncr, 25);
    EXPECT_EQ(p.XTickScale, 0);
    EXPECT_EQ(p.XDecPlaces, 1);
    // Shown again from the record: the range and the tick choice come back.
    EXPECT_EQ(w->XTickComboBox->currentText(), QStringLiteral("4 x 25"));
    EXPECT_DOUBLE_EQ(w->XminEdit->GetValue(), 0.5);

    // 10 to 1000 offers no choice; OK stores no user range.
    Create(*w, QStringLiteral("TSH"), QStringLiteral("NoTicks"));
    w->XAxisLinearRB->click();
    w->CVUserXCheckBox->click();
    w->XminEdit->setText(QStringLiteral("10"));
    w->XmaxEdit->setText(QStringLiteral("1000"));
    // The span is 1000 - 10 = 990 and the list stays empty. OK then drops the user range without a
    // message and stores zeros for its minimum and ticks.
    EXPECT_EQ(w->XTickComboBox->count(), 0);
    w->ProtOKButton->click();
    const TAutoDataProtocol q = Stored(QStringLiteral("NoTicks"));
    EXPECT_FALSE(q.CVUserX);
    EXPECT_EQ(q.XMinValue, 0);
    EXPECT_EQ(q.XNumTicks, 0);
    EXPECT_EQ(q.XTickIncr, 0);
}

// On the logarithmic axis the limits are picked from lists of powers of ten, and a change of the
// maximum must leave a minimum that is still valid below it.
TEST_F(ProtocolsPageTest, LogarithmicRangeAndSingleCVChoice)
{
    auto w = Open();
    Create(*w, QStringLiteral("TSH"), QStringLiteral("Log"));
    w->XAxisLogRB->click();
    w->CVUserXCheckBox->click();
    EXPECT_EQ(w->XminComboBox->currentText(), QStringLiteral("1"));
    EXPECT_EQ(w->XmaxComboBox->currentText(), QStringLiteral("100"));
    w->XmaxComboBox->setCurrentIndex(w->XmaxComboBox->findText(QStringLiteral("10")));
    // The change handler is called by hand, as setting the index from code does not emit the
    // signal that QComboBox sends for a choice by the user.
    w->XmaxComboBoxChange();
    EXPECT_EQ(w->XminComboBox->currentText(), QStringLiteral("1"));
    EXPECT_EQ(w->XminComboBox->itemText(0), QStringLiteral("1"));
    // Each of these maxima has a single tick choice, so the list holds one entry and is greyed.
    // The last one, 40, is still selected when OK is clicked and decides the Y values checked
    // below.
    for (const char* single : { "4", "25", "40" }) {
        SCOPED_TRACE(single);
        w->CVmaxComboBox->setCurrentIndex(w->CVmaxComboBox->findText(QString::fromLatin1(single)));
        EXPECT_EQ(w->YTickComboBox->count(), 1);
        EXPECT_FALSE(w->YTickComboBox->isEnabled());
    }
    w->ProtOKButton->click();
    const TAutoDataProtocol p = Stored(QStringLiteral("Log"));
    EXPECT_TRUE(p.CVUserX);
    // The range 1 to 10 starts at 10^0, so the scale is 0, and it spans one decade, so there is
    // one tick step.
    EXPECT_EQ(p.XMinScale, 0);
    EXPECT_EQ(p.XNumTicks, 1);
    // For the maximum of 40 the ticks are 4 x 10, stored as 4 ticks of 1 x 10^1.
    EXPECT_EQ(p.YNumTicks, 4);
    EXPECT_EQ(p.YTickIncr, 1);
    EXPECT_EQ(p.YTickScale, 1);
}

// OK after Modify compares the page with the stored protocol and writes only if they differ.
// Letter case is ignored for the data type and the locations but counts for the X-axis label,
// which is printed as typed.
TEST_F(ProtocolsPageTest, ModifyWritesOnlyRealChanges)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->XLabelEdit->setText(QStringLiteral("Glucose (mmol/L)"));
    w->ProtOKButton->click();
    // Taken once and not refreshed inside the loop, so a row that writes must come after the rows
    // that do not; otherwise those later rows would see a changed file too.
    const QByteArray before = SettingsBytes();
    struct Row {
        const char* name;
        std::function<void(TQELDataBatch&)> edit;
        bool written;
    } rows[] = {
        { "nothing", [](TQELDataBatch&) {}, false },
        { "letter case of the data type",
            [](TQELDataBatch& b) { b.DataTypeComboBox->setEditText(QStringLiteral("GLUCOSE")); }, false },
        { "letter case of a location",
            [](TQELDataBatch& b) { b.QELLocationEdit->setText(b.QELLocationEdit->text().toUpper()); },
            false },
        { "letter case of the X-axis label",
            [](TQELDataBatch& b) { b.XLabelEdit->setText(QStringLiteral("GLUCOSE (mmol/L)")); }, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The protocol stays selected after each OK, so every row modifies P1 again and meets the
        // page as the row before left it.
        w->ModifyProtButton->click();
        r.edit(*w);
        w->ProtOKButton->click();
        EXPECT_EQ(w->ProtocolsComboBoxTag, 0);
        EXPECT_EQ(SettingsBytes() != before, r.written);
    }
    EXPECT_EQ(Stored(QStringLiteral("P1")).XLabel, QStringLiteral("GLUCOSE (mmol/L)"));
    EXPECT_EQ(StoredNames(), QStringList { QStringLiteral("P1") });
}

// When the settings cannot be written, the user gets one message, the file stays byte for byte the
// same, and the page goes back to the stored values instead of showing the failed edit.
TEST_F(ProtocolsPageTest, FailedModifyKeepsTheStoredProtocol)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->ProtOKButton->click();
    const QByteArray before = SettingsBytes();
    w->ModifyProtButton->click();
    w->DeleteCheckBox->setChecked(true);
    // A hook that returns false makes the atomic write fail. It is set after the protocol has been
    // created, so only the OK of the modification is affected.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    w->ProtOKButton->click();
    // Cleared straight after the click, so that nothing later in the test runs with the fault in
    // place.
    qel::SetAtomicWriteFault({});
    EXPECT_EQ(Texts(),
        QStringList { QStringLiteral("An error occurred while storing the protocol modifications.  "
                                     "Contact the program author if the problem persists.") });
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_EQ(StoredNames(), QStringList { QStringLiteral("P1") });
    EXPECT_FALSE(Stored(QStringLiteral("P1")).DeleteInput);
    EXPECT_FALSE(w->DeleteCheckBox->isChecked());
}

// Names are compared without regard to letter case, but a protocol does not collide with itself. A
// change of case alone is therefore a valid rename.
TEST_F(ProtocolsPageTest, RenameRules)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("Alpha"));
    w->ProtOKButton->click();
    Create(*w, QStringLiteral("TSH"), QStringLiteral("Beta"));
    w->ProtOKButton->click();
    // Beta is the current protocol after the second OK, so Alpha has to be selected before Rename
    // acts on it.
    w->ProtocolsComboBox->setCurrentIndex(w->ProtocolsComboBox->findText(QStringLiteral("Alpha")));
    // To another protocol's name in other letter case: refused.
    w->RenameProtButton->click();
    w->ProtNameEdit->setText(QStringLiteral("BETA"));
    w->ProtOKButton->click();
    EXPECT_EQ(Texts(),
        QStringList {
            QStringLiteral("This protocol name is already in use.  Please specify an alternative name.") });
    // A refused name keeps the rename open, so the next attempt can be typed without clicking
    // Rename again.
    EXPECT_EQ(w->ProtocolsComboBoxTag, 3);
    // To its own name in other letter case: stored in the new case, the old entry gone.
    w->ProtNameEdit->setText(QStringLiteral("ALPHA"));
    w->ProtOKButton->click();
    EXPECT_EQ(StoredNames(), QStringList({ QStringLiteral("ALPHA"), QStringLiteral("Beta") }));
    EXPECT_EQ(Stored(QStringLiteral("ALPHA")).DataType, QStringLiteral("Glucose"));
    EXPECT_EQ(CurrentProtocolName, QStringLiteral("ALPHA"));
}

// Each faulty entry raises exactly one message, stores nothing and leaves the creation open, so
// the user can correct it.
TEST_F(ProtocolsPageTest, InputChecksKeepTheOperation)
{
    auto w = Open();
    // A null message means that the wording is not compared; that row still requires exactly one
    // message.
    struct Row {
        const char* name;
        std::function<void(TQELDataBatch&)> edit;
        const char* message;
    } rows[] = {
        { "no data type", [](TQELDataBatch& b) { b.DataTypeComboBox->setEditText(QString()); },
            "Please enter or select a Data Type." },
        { "empty separator",
            [](TQELDataBatch& b) {
                b.RawRadioButton->setChecked(true);
                b.SOtherRadioButton->setChecked(true);
            },
            "A user defined Field Separator character was specified.  Please enter the character." },
        { "no name", [](TQELDataBatch& b) { b.ProtNameEdit->clear(); },
            "Please enter a name for this protocol." },
        { "unstorable location",
            [](TQELDataBatch& b) {
                // U+007F is a control character, put in the middle of an otherwise ordinary path.
                b.QELLocationEdit->setText(QStringLiteral("/data/a") + QChar(0x7F) + QStringLiteral("b"));
            },
            nullptr },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The recorder keeps its requests across rows, so it is emptied here for the count below
        // to mean this row only.
        recorder.requests.clear();
        Create(*w, QStringLiteral("TSH"), QStringLiteral("Checked"));
        r.edit(*w);
        w->ProtOKButton->click();
        ASSERT_EQ(recorder.requests.size(), 1) << Texts().join(QLatin1Char('|')).toStdString();
        if (r.message) {
            EXPECT_EQ(recorder.requests.first().text, QString::fromLatin1(r.message));
        }
        EXPECT_EQ(w->ProtocolsComboBoxTag, 1);
        EXPECT_TRUE(StoredNames().isEmpty());
        // The row leaves the page in the creating state. Without Cancel the Create of the next row
        // would not start from browsing.
        w->ProtCancelButton->click();
    }
}

// Starting a creation clears the selection and loads the default, so Cancel has to bring back both
// the list entry and the values of the protocol shown before.
TEST_F(ProtocolsPageTest, CancelOfCreateBringsBackTheShownProtocol)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    // The logarithmic variance box is off in the default, which makes it a visible mark of whether
    // P1 or the default is on the page.
    w->LogVarCheckBox->setChecked(true);
    w->ProtOKButton->click();
    ASSERT_TRUE(w->LogVarCheckBox->isChecked());
    w->DefaultRadioButton->setChecked(true);
    w->NewProtButton->click();
    EXPECT_FALSE(w->LogVarCheckBox->isChecked());
    // No list entry is selected while the new protocol has no stored name.
    EXPECT_EQ(w->ProtocolsComboBox->currentIndex(), -1);
    w->ProtCancelButton->click();
    EXPECT_TRUE(w->LogVarCheckBox->isChecked());
    EXPECT_EQ(w->ProtocolsComboBox->currentText(), QStringLiteral("P1"));
    EXPECT_FALSE(w->InputGB->isEnabled());
}

// The page control may change its page only while no operation is open. A refusal beeps once, and
// Cancel lifts it.
TEST_F(ProtocolsPageTest, PageChangesAreRefusedWhileEditing)
{
    auto w = Open();
    EXPECT_TRUE(w->AutoDataPageControlChanging());
    const int beeps = recorder.beeps;
    w->NewProtButton->click();
    EXPECT_FALSE(w->AutoDataPageControlChanging());
    EXPECT_EQ(recorder.beeps, beeps + 1);
    w->ProtCancelButton->click();
    EXPECT_TRUE(w->AutoDataPageControlChanging());
}

// Does not use the Create helper, which would switch the source back to the default. Only the name
// is typed, so everything else must come from P1.
TEST_F(ProtocolsPageTest, CreateFromCurrentCopiesTheShownProtocol)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->LogVarCheckBox->setChecked(true);
    w->ProtOKButton->click();
    w->CurrentRadioButton->setChecked(true);
    w->NewProtButton->click();
    w->ProtNameEdit->setText(QStringLiteral("P2"));
    w->ProtOKButton->click();
    EXPECT_EQ(StoredNames(), QStringList({ QStringLiteral("P1"), QStringLiteral("P2") }));
    TAutoDataProtocol a = Stored(QStringLiteral("P1"));
    TAutoDataProtocol b = Stored(QStringLiteral("P2"));
    EXPECT_TRUE(b.LogVar);
    // Compares the complete stored texts, so any field lost in the copy is caught. The name is not
    // part of that text, or the two could not be equal.
    EXPECT_EQ(DataProtocolToStr(a), DataProtocolToStr(b));
}

// The tick in the suppress box takes effect even when the question is answered No: this protocol
// stays, and the next delete runs without asking.
TEST_F(ProtocolsPageTest, SuppressBoxWithNoKeepsTheProtocolAndLaterDeletesDoNotAsk)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->ProtOKButton->click();
    Create(*w, QStringLiteral("TSH"), QStringLiteral("P2"));
    w->ProtOKButton->click();
    // The window already exists, so the help hook is set on its own FSetup instead of on the
    // fixture's setup.
    w->FSetup.ShowHelp = [this](int topic) { helped << topic; };
    recorder.requests.clear();
    recorder.answer = QMessageBox::No;
    recorder.checkBoxAnswer = true;
    int bypassing = 0;
    // Waits for a real QMessageBox that did not go through the service. It is counted and answered
    // No, so the test fails on the count below instead of hanging in a modal loop.
    qeltest::WhenModal<QMessageBox>([&bypassing](QMessageBox* box) {
        ++bypassing;
        box->button(QMessageBox::No)->click();
    });
    w->DeleteProtButton->click();
    EXPECT_EQ(bypassing, 0) << "the query goes through the message service";
    ASSERT_EQ(recorder.requests.size(), 1);
    // This refers into the recorder's list, so it is valid only until the list grows or is
    // cleared. It is last used before the second delete.
    const qel::MessageRequest& query = recorder.requests[0];
    EXPECT_EQ(query.text, QStringLiteral("Please confirm the deletion of protocol;\r\r\"P2\""));
    EXPECT_EQ(query.icon, qel::MessageIcon::Confirmation);
    EXPECT_FALSE(query.beep);
    EXPECT_EQ(query.checkBoxText, QStringLiteral("&Suppress this message for rest of session"));
    ASSERT_TRUE(query.help);
    query.help();
    EXPECT_EQ(helped, QList<int> { 3452 });
    EXPECT_EQ(StoredNames().size(), 2);
    EXPECT_TRUE(SuppressProtocolDeleteQuery);
    // The recorder would still answer No. The protocol disappears nevertheless, which shows that
    // the question was skipped and not just answered differently.
    w->DeleteProtButton->click();
    EXPECT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(StoredNames().size(), 1);
}

TEST_F(ProtocolsPageTest, ViewSegmentsShowsTheProtocol)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->ProtOKButton->click();
    QString title;
    // Replaces the running of the dialog by a callback, so the title can be read without a modal
    // loop that someone would have to close.
    w->RunProtDisplay = [&title](QDialog& d) { title = d.windowTitle(); };
    w->ViewTextButton->click();
    EXPECT_EQ(title, QStringLiteral(" Auto-processing segments translated from protocol P1"));
}

// When the separator changes while the page is open, the numbers are rewritten in the lists and
// edits, the selected entries stay the same, and the texts must still be read back correctly.
TEST_F(ProtocolsPageTest, DecimalSeparatorChangeRewritesTheNumbers)
{
    auto w = Open();
    w->NewProtButton->click();
    // Entry 0 is 1.0 and entry 9 is 0.1, so the entries fall by 0.1 and index 3 stands for 0.7.
    w->FactorCList->setCurrentIndex(3);
    w->CVmaxComboBox->setCurrentIndex(w->CVmaxComboBox->findText(QStringLiteral("5")));
    w->YTickComboBox->setCurrentIndex(1);
    {
        // The nested separator lasts for this block only. The full stop of the fixture is in force
        // again when the block ends.
        qel::ScopedDecimalSeparator comma(u',');
        w->UpdateDecimal();
        EXPECT_EQ(w->FactorCList->itemText(0), QStringLiteral("1,0"));
        EXPECT_EQ(w->FactorCList->itemText(9), QStringLiteral("0,1"));
        EXPECT_EQ(w->FactorCList->currentIndex(), 3);
        EXPECT_EQ(w->YTickComboBox->currentText(), QStringLiteral("4 x 1,25"));
        EXPECT_TRUE(w->CVLabelXSpinEdit->text().contains(u',')) << w->CVLabelXSpinEdit->text().toStdString();
        EXPECT_EQ(w->LogList[8], QStringLiteral("0,1"));
        // Collecting the page under the comma proves that the rewritten texts are parsed with the
        // same separator. "1,25" gives the increment 125, and 0,7 is kept in hundredths as 70.
        w->MakeADP();
        EXPECT_EQ(CurrentDataProtocol.YTickIncr, 125);
        EXPECT_EQ(CurrentDataProtocol.MinVarMult, 70);
    }
}

// The symbol chart and the label preview share one place: opening one closes the other. Each
// button shows Close while its popup is open, so its caption must follow even when the popup is
// closed from elsewhere.
TEST_F(ProtocolsPageTest, SymbolsAndPreviewOpenAndCloseFromTheirButtons)
{
    auto w = Open();
    w->show();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P1"));
    w->PreviewButton->click();
    EXPECT_TRUE(w->LabelPreview->isVisible());
    EXPECT_EQ(w->PreviewButton->text(), QStringLiteral("Close"));
    // Opening the symbol chart closes the preview.
    w->Symbols2Button->click();
    EXPECT_FALSE(w->LabelPreview->isVisible());
    EXPECT_EQ(w->PreviewButton->text(), QStringLiteral("Preview"));
    EXPECT_TRUE(w->SymbolsChart->isVisible());
    EXPECT_EQ(w->Symbols2Button->text(), QStringLiteral("Close"));
    w->Symbols2Button->click();
    EXPECT_FALSE(w->SymbolsChart->isVisible());
    EXPECT_EQ(w->Symbols2Button->text(), QStringLiteral("Symbols"));
}

// Covers how the input controls depend on each other: the file type decides which groups are
// enabled, the two column choices must differ, and the separator and delimiter edits filter each
// typed key.
TEST_F(ProtocolsPageTest, InputSectionRules)
{
    auto w = Open();
    w->show();
    w->NewProtButton->click();
    // The list file greys the layout controls; raw observations brings back all but the columns.
    w->ListRadioButton->setChecked(true);
    for (QWidget* c : std::initializer_list<QWidget*> {
             w->FirstGroupBox, w->OrientGroupBox, w->SeparatorGroupBox, w->DelimiterGroupBox })
        EXPECT_FALSE(c->isEnabled());
    w->RawRadioButton->setChecked(true);
    EXPECT_TRUE(w->OrientGroupBox->isEnabled());
    EXPECT_TRUE(w->SeparatorGroupBox->isEnabled());
    EXPECT_FALSE(w->FirstGroupBox->isEnabled());
    // Same column twice: the second moves to N and its Mean is disabled.
    w->SDRadioButton->setChecked(true);
    // The first column is N and the second Mean when Mean is also picked for the first. The newer
    // pick wins, and the second column takes the N that has become free.
    w->N1RadioButton->setChecked(true);
    w->Mean2RadioButton->setChecked(true);
    w->Mean1RadioButton->setChecked(true);
    EXPECT_TRUE(w->N2RadioButton->isChecked());
    EXPECT_FALSE(w->Mean2RadioButton->isEnabled());
    // Refused characters in the separator and delimiter edits.
    w->SOtherRadioButton->setChecked(true);
    // The delimiter belongs to the imported set names, so this box must be ticked before its edit
    // can be used.
    w->NamesCheckBox->setChecked(true);
    w->DOtherRadioButton->setChecked(true);
    // The order of the rows matters: '#' is accepted as the delimiter first, and only then is it
    // refused as the separator. The digits, comma and full stop are refused because they can
    // belong to a number.
    struct KeyRow {
        const char* name;
        QLineEdit* edit;
        char key;
        bool refused;
    } keys[] = { { "digit in separator", w->SeparatorEdit, '7', true },
        { "comma in separator", w->SeparatorEdit, ',', true },
        { "full stop in separator", w->SeparatorEdit, '.', true },
        { "apostrophe in separator", w->SeparatorEdit, '\'', true },
        { "apostrophe in delimiter", w->DelimiterEdit, '\'', true },
        { "hash in delimiter", w->DelimiterEdit, '#', false },
        { "the delimiter's character in separator", w->SeparatorEdit, '#', true },
        { "slash in separator", w->SeparatorEdit, '/', false } };
    for (const KeyRow& k : keys) {
        SCOPED_TRACE(k.name);
        const int beeps = recorder.beeps;
        k.edit->setFocus();
        // An accepted key should end up as the only character, so the edit is emptied first. For a
        // refused key only the beep is checked.
        if (!k.refused)
            k.edit->clear();
        QTest::keyClicks(k.edit, QString(QLatin1Char(k.key)));
        EXPECT_EQ(recorder.beeps - beeps, k.refused ? 1 : 0);
        if (!k.refused) {
            EXPECT_EQ(k.edit->text(), QString(QLatin1Char(k.key)));
        }
    }
    // Unticking "Import Set Names" greys the delimiter; it is still stored.
    w->NamesCheckBox->setChecked(false);
    EXPECT_FALSE(w->DelimiterGroupBox->isEnabled());
    w->MakeADP();
    // Both values are those left by the last accepted rows of the loop above. A greyed control
    // still keeps its content and is still collected.
    EXPECT_EQ(CurrentDataProtocol.Delimiter, QStringLiteral("#"));
    EXPECT_EQ(CurrentDataProtocol.Separator, QStringLiteral("/"));
}

// Checks the estimation defaults button and the rules that run when a control of the output
// section is left.
TEST_F(ProtocolsPageTest, EstimationAndOutputSectionRules)
{
    auto w = Open();
    w->show();
    w->NewProtButton->click();
    w->SimpleRB->setChecked(true);
    EXPECT_FALSE(w->EstDefaultButton->isEnabled());
    w->Power1RB->setChecked(true);
    w->FlexibleRB->setChecked(true);
    EXPECT_TRUE(w->EstDefaultButton->isEnabled());
    // These lists are moved away from their defaults, and the Est4CB box is unticked, so that the
    // button has something to restore.
    w->FactorAList->setCurrentIndex(0);
    w->FactorCList->setCurrentIndex(5);
    w->LRRed3List->setCurrentIndex(0);
    w->Est4CB->setChecked(false);
    EXPECT_FALSE(w->FactorAList->isEnabled());
    // The button resets the factors, limits and boxes of the flexible estimation, but not the
    // choice made for the simple one: Power1RB stays checked.
    w->EstDefaultButton->click();
    EXPECT_EQ(w->FactorAList->currentText(), QStringLiteral("10"));
    EXPECT_EQ(w->FactorCList->currentText(), QStringLiteral("1.0"));
    EXPECT_EQ(w->LRRed3List->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(w->Est4CB->isChecked());
    EXPECT_TRUE(w->Power1RB->isChecked());
    // Leaving the output section with nothing ticked ticks the save box.
    w->QELFileCheckBox->setChecked(false);
    QApplication::setActiveWindow(w.get());
    // The rule runs on a real loss of focus. The box must first hold the focus in an active window
    // and then lose it to a control of another section.
    w->QELFileCheckBox->setFocus();
    w->XLabelEdit->setFocus();
    EXPECT_TRUE(w->QELFileCheckBox->isChecked());
    // An emptied location gets the default folder back when it is left.
    w->QELLocationEdit->clear();
    w->LocationEditExit(w->QELLocationEdit);
    // ProgramFolder ends with its separator, so the folder name is appended directly.
    EXPECT_EQ(w->QELLocationEdit->text(), ProgramFolder + QStringLiteral("Data"));
    // A pasted name loses its slash and full stop with one message.
    w->ProtNameEdit->setText(QStringLiteral("a/b.c"));
    EXPECT_EQ(w->ProtNameEdit->text(), QStringLiteral("abc"));
    EXPECT_EQ(recorder.requests.size(), 1);
}

// Checks the limits of the X-axis edits and the chain of dependent boxes for the horizontal line
// and its marks.
TEST_F(ProtocolsPageTest, CVPlotSectionRules)
{
    auto w = Open();
    w->show();
    w->NewProtButton->click();
    w->XAxisLinearRB->click();
    w->CVUserXCheckBox->click();
    // An entry that is no number ends at the lower limit, "-" becoming 0.0001, and 20000000 is cut
    // to the upper limit of 10000000.
    struct Row {
        const char* typed;
        const char* shown;
    } rows[] = { { "-", "0.0001" }, { "20000000", "10000000" } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        w->XmaxEdit->setText(QString::fromLatin1(r.typed));
        w->NumberEditExit(w->XmaxEdit);
        EXPECT_EQ(w->XmaxEdit->text(), QString::fromLatin1(r.shown));
    }
    // Back to the calculated default: "User defined" unticked and disabled, no tick choices.
    w->XAxisCalcRB->click();
    EXPECT_FALSE(w->CVUserXCheckBox->isChecked());
    EXPECT_FALSE(w->CVUserXCheckBox->isEnabled());
    EXPECT_EQ(w->XTickComboBox->count(), 0);
    // The line, marks and ranges follow their boxes.
    w->RefLineCheckBox->setChecked(true);
    w->RefMarksCheckBox->setChecked(true);
    EXPECT_TRUE(w->RefMark1Edit->isEnabled());
    w->RefLineCheckBox->setChecked(false);
    EXPECT_FALSE(w->RefMarksCheckBox->isChecked());
    EXPECT_FALSE(w->RefMarksCheckBox->isEnabled());
    EXPECT_FALSE(w->RefMark1Edit->isEnabled());
}

// Takes the segment text shown for a protocol, feeds it through the decoders as if it stood in an
// input file, and expects the stored values back. This ties the encoder and the decoders together:
// a change to one side alone fails here.
TEST_F(ProtocolsPageTest, DisplayedSegmentsCarryTheStoredProtocol)
{
    auto w = Open();
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("Seg"));
    w->RawRadioButton->setChecked(true);
    w->TabRadioButton->setChecked(true);
    w->SimpleRB->setChecked(true);
    w->Power1RB->setChecked(true);
    w->ExponentNumEdit->setText(QStringLiteral("-1.5"));
    w->XAxisLinearRB->click();
    w->CVUserXCheckBox->click();
    w->XminEdit->setText(QStringLiteral("0.5"));
    w->XmaxEdit->setText(QStringLiteral("100.5"));
    w->XTickComboBox->setCurrentIndex(w->XTickComboBox->findText(QStringLiteral("4 x 25")));
    w->CVmaxComboBox->setCurrentIndex(w->CVmaxComboBox->findText(QStringLiteral("50")));
    // The tick choices depend on the maximum set just before: 50 / 4 = 12.5.
    w->YTickComboBox->setCurrentIndex(w->YTickComboBox->findText(QStringLiteral("4 x 12.5")));
    w->RefLineCheckBox->setChecked(true);
    w->RefLineEdit->setText(QStringLiteral("12.5"));
    w->SDPlotCheckBox->setChecked(true);
    w->ProtOKButton->click();
    ASSERT_TRUE(Texts().isEmpty()) << Texts().join(QLatin1Char('|')).toStdString();
    const TAutoDataProtocol stored = Stored(QStringLiteral("Seg"));
    QStringList lines;
    // The summary lines are copied inside the callback, at the moment the dialog would be shown.
    w->RunProtDisplay = [&lines](QDialog&) { lines = ProtSummaryLines; };
    w->ViewTextButton->click();
    ASSERT_FALSE(lines.isEmpty());

    // An input file whose name names no protocol, carrying the lines at its top.
    TFileNameParts parts;
    TAutoDataProtocol p;
    DecodeFileName(QStringLiteral("/in/x.txt"), QString(), {}, {}, ProgramFolder, parts, p);
    TInputSegments seg;
    TakeSegmentLines(lines, seg);
    // The segment lines are taken out of the list as they are recognised, so an empty list means
    // that none was left over as data.
    EXPECT_TRUE(lines.isEmpty());
    DecodeInputStr(seg.InputStr, p);
    DecodeEstimationStr(seg.EstimationStr, p);
    DecodeOutputStr(seg.OutputStr, {}, p);
    DecodeGraphsStr(seg.GraphsStr, p);
    DecodeCVPlotStr(seg.CVPlotStr, p);
    DecodeSDPlotStr(seg.SDPlotStr, p);
    DecodeVarPlotStr(seg.VarPlotStr, p);
    EXPECT_EQ(p.DataType, stored.DataType);
    // Raw observations are stored as file type D.
    EXPECT_EQ(p.FileType, QStringLiteral("D"));
    EXPECT_EQ(p.Separator, QStringLiteral("\t"));
    EXPECT_FALSE(p.EstimateFlexible);
    EXPECT_EQ(p.FunctionIndex, 4);
    // A negative exponent keeps its sign in ten-thousandths: -1.5 x 10000 = -15000.
    EXPECT_EQ(p.PowerIndex, -15000);
    EXPECT_EQ(p.GraphSpecs, stored.GraphSpecs);
    EXPECT_EQ(p.XScale, QStringLiteral("Lin"));
    EXPECT_TRUE(p.CVUserX);
    // Both arrays list the fields in the same order, and the index printed on a failure counts
    // through it from 0.
    const int xs[] = { p.XMinValue, p.XMinScale, p.XNumTicks, p.XTickIncr, p.XTickScale };
    const int xw[]
        = { stored.XMinValue, stored.XMinScale, stored.XNumTicks, stored.XTickIncr, stored.XTickScale };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(xs[i], xw[i]) << "X field " << i;
    EXPECT_EQ(p.YNumTicks, 4);
    // An increment of 12.5 is stored as 125 with the scale -1.
    EXPECT_EQ(p.YTickIncr, 125);
    EXPECT_EQ(p.YTickScale, -1);
    EXPECT_TRUE(p.PlotRef);
    EXPECT_DOUBLE_EQ(p.RefLine, 12.5);
}

} // namespace

namespace {

// The control's rectangle lies inside the scroll box's viewport.
bool InView(const TQELDataBatch& w, const QWidget* control)
{
    // The rectangle is mapped into viewport coordinates, which already include the scroll
    // position. The control must be a descendant of the viewport, and one that is partly cut off
    // counts as not in view.
    const QWidget* viewport = w.ProtocolsScrollBox->viewport();
    const QRect r(control->mapTo(viewport, QPoint(0, 0)), control->size());
    return viewport->rect().contains(r);
}

} // namespace

// When OK refuses an entry, the faulty control must get the focus and be scrolled into sight, even
// if the user clicked OK from the far end of the page.
TEST_F(ProtocolsPageTest, RefusalsScrollTheFocusedControlIntoView)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QScrollBar* bar = w->ProtocolsScrollBox->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // fromTop picks the end of the page from which the control cannot be seen. The row then checks
    // that the page really moved from there.
    struct Row {
        const char* name;
        std::function<void(TQELDataBatch&)> edit;
        bool fromTop;
        std::function<QWidget*(TQELDataBatch&)> focused;
    } rows[] = {
        { "no name", [](TQELDataBatch& b) { b.ProtNameEdit->clear(); }, true,
            [](TQELDataBatch& b) -> QWidget* { return b.ProtNameEdit; } },
        { "name in use", [](TQELDataBatch& b) { b.ProtNameEdit->setText(QStringLiteral("p1")); }, true,
            [](TQELDataBatch& b) -> QWidget* { return b.ProtNameEdit; } },
        { "no data type", [](TQELDataBatch& b) { b.DataTypeComboBox->setEditText(QString()); }, false,
            [](TQELDataBatch& b) -> QWidget* { return b.DataTypeComboBox; } },
        { "empty separator",
            [](TQELDataBatch& b) {
                b.RawRadioButton->setChecked(true);
                b.SOtherRadioButton->setChecked(true);
            },
            false, [](TQELDataBatch& b) -> QWidget* { return b.SeparatorEdit; } },
        { "missing output folder answered No",
            [this](TQELDataBatch& b) {
                b.ExportCheckBox->setChecked(true);
                // This folder does not exist, so OK asks about it. The No answer turns the
                // question into a refusal that points at the location edit.
                b.ExportLocationEdit->setText(folder.file(QStringLiteral("nowhere")));
                recorder.answer = QMessageBox::No;
            },
            false, [](TQELDataBatch& b) -> QWidget* { return b.ExportLocationEdit; } },
    };
    // P1 has to be stored first, because the "name in use" row types "p1", which matches it apart
    // from letter case.
    Create(*w, QStringLiteral("TSH"), QStringLiteral("P1"));
    w->ProtOKButton->click();
    ASSERT_EQ(StoredNames(), QStringList { QStringLiteral("P1") });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        recorder.requests.clear();
        // The last row changes the answer to No within its own edit, so each row starts again from
        // Yes before that edit runs.
        recorder.answer = QMessageBox::Yes;
        Create(*w, QStringLiteral("TSH"), QStringLiteral("P2"));
        r.edit(*w);
        QWidget* control = r.focused(*w);
        const int start = r.fromTop ? 0 : bar->maximum();
        bar->setValue(start);
        // Without this the row would pass even if OK did not scroll at all.
        ASSERT_FALSE(InView(*w, control));
        w->ProtOKButton->click();
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(w->ProtocolsComboBoxTag, 1);
        // Asks the window for its focus widget instead of the application, so the result does not
        // depend on the window being active.
        EXPECT_EQ(w->focusWidget(), control);
        EXPECT_NE(bar->value(), start);
        EXPECT_TRUE(InView(*w, control));
        // The box that switches the export on must be visible together with its location, and the
        // browse button must be set for that location.
        if (control == w->ExportLocationEdit) {
            EXPECT_TRUE(InView(*w, w->ExportCheckBox));
            EXPECT_EQ(w->OutputBrowseButtonTag, 2);
            EXPECT_TRUE(w->OutputBrowseButton->isEnabled());
        }
        w->ProtCancelButton->click();
    }
}

// Esc in an ordinary control must not throw away a running operation, while in the spin and number
// edits it closes the window.
TEST_F(ProtocolsPageTest, EscDuringAnEditClosesOnlyFromTheSpinAndNumberEdits)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // QDialog emits rejected when it is dismissed, so the count tells whether Esc reached the
    // dialog.
    QSignalSpy rejected(w.get(), &QDialog::rejected);
    QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
    ASSERT_EQ(w->ProtocolsComboBoxTag, 1);
    for (QWidget* control : std::initializer_list<QWidget*> {
             w->ProtNameEdit, w->XLabelEdit, w->QELFileCheckBox, w->ProtOKButton, w->ProtCancelButton }) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        w->FocusInView(control);
        ASSERT_EQ(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 0);
        EXPECT_EQ(w->ProtocolsComboBoxTag, 1) << "the edit goes on";
    }
    // The size spin edits close the window as Close does, also while Close is hidden.
    w->FocusInView(w->ReplSpinEdit);
    ASSERT_EQ(QApplication::focusWidget(), w->ReplSpinEdit);
    QTest::keyClick(w->ReplSpinEdit, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

// A press on a control's indicator once it is scrolled into view, as a user clicks it.
void ClickIntoView(QAbstractButton* b)
{
    // The cast is unchecked, so the button must belong to a TQELDataBatch window.
    auto* w = static_cast<TQELDataBatch*>(b->window());
    w->FocusInView(b);
    // The click goes near the left edge, where the indicator is. A stretched box can be much wider
    // than its caption, and a press in its middle could miss the part that reacts.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Esc in a number edit of the graph and plot sections applies the edit's range to what was typed
// and closes the window, abandoning the operation.
TEST_F(ProtocolsPageTest, EscInANumberEditAppliesItsRangeAndCloses)
{
    // prepare ticks whatever enables the edit. Label positions run from 0 to 1, so "7" is cut to
    // 1. The emptied edits here become 0, while "-" in the X maximum becomes its lower limit of
    // 0.0001.
    struct Row {
        const char* name;
        std::function<void(TQELDataBatch&)> prepare;
        std::function<qel::RealEntryEdit*(TQELDataBatch&)> edit;
        const char* typed;
        const char* shown;
    } rows[] = {
        { "label position above its range", [](TQELDataBatch&) {},
            [](TQELDataBatch& b) -> qel::RealEntryEdit* { return b.CVLabelXSpinEdit; }, "7", "1" },
        { "variance label position emptied", [](TQELDataBatch&) {},
            [](TQELDataBatch& b) -> qel::RealEntryEdit* { return b.VarLabelYSpinEdit; }, "", "0" },
        { "X maximum of a user-defined linear axis",
            [](TQELDataBatch& b) {
                ClickIntoView(b.XAxisLinearRB);
                ClickIntoView(b.CVUserXCheckBox);
            },
            [](TQELDataBatch& b) -> qel::RealEntryEdit* { return b.XmaxEdit; }, "-", "0.0001" },
        { "horizontal line emptied", [](TQELDataBatch& b) { ClickIntoView(b.RefLineCheckBox); },
            [](TQELDataBatch& b) -> qel::RealEntryEdit* { return b.RefLineEdit; }, "", "0" },
        { "reference mark emptied",
            [](TQELDataBatch& b) {
                ClickIntoView(b.RefLineCheckBox);
                ClickIntoView(b.RefMarksCheckBox);
            },
            [](TQELDataBatch& b) -> qel::RealEntryEdit* { return b.RefMark1Edit; }, "", "0" },
        { "vertical line emptied", [](TQELDataBatch& b) { ClickIntoView(b.RangeCheckBox); },
            [](TQELDataBatch& b) -> qel::RealEntryEdit* { return b.Range2Edit; }, "", "0" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Esc closes the window, so each row needs a new one.
        auto w = OpenShown();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QSignalSpy rejected(w.get(), &QDialog::rejected);
        QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
        ASSERT_EQ(w->ProtocolsComboBoxTag, 1);
        r.prepare(*w);
        qel::RealEntryEdit* edit = r.edit(*w);
        ASSERT_TRUE(edit->isEnabled());
        w->FocusInView(edit);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        // Selecting all and deleting empties the edit by keys. For the rows that type nothing this
        // already is the whole entry.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(r.typed));
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(edit->text(), QString::fromLatin1(r.shown));
        EXPECT_TRUE(StoredNames().isEmpty());
    }
}

// The window previews every key pressed with Alt and every wheel step on the protocols page: a
// combo box neither drops its list down nor changes its choice, and the page scrolls by its
// range (the height of the sections) / 50 or / 20.
TEST_F(ProtocolsPageTest, AltKeysAndTheWheelReachTheWindowBeforeAnyControl)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Create(*w, QStringLiteral("TSH"), QStringLiteral("P1"));
    QTest::mouseClick(w->ProtOKButton, Qt::LeftButton);
    // A second protocol gives the list another entry to move to, so an unchanged index below means
    // something.
    Create(*w, QStringLiteral("Glucose"), QStringLiteral("P2"));
    QTest::mouseClick(w->ProtOKButton, Qt::LeftButton);
    ASSERT_EQ(w->ProtocolsComboBox->count(), 2);
    QScrollBar* bar = w->ProtocolsScrollBox->verticalScrollBar();
    // For a scroll bar the maximum plus one page is the full height of the content, and the steps
    // are taken from this figure, not from the maximum.
    const int range = bar->maximum() + bar->pageStep();
    ASSERT_EQ(range, w->ProtocolsScrollContents->height());
    // The page must have room for the largest step tested, or the value would stop at the end and
    // the step could not be measured.
    ASSERT_GT(bar->maximum(), range / 20);
    QComboBox* list = w->ProtocolsComboBox;
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    const int chosen = list->currentIndex();

    bar->setValue(0);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(list->view()->isVisible()) << "Alt+Down does not drop the list down";
    EXPECT_EQ(bar->value(), range / 50);
    QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier);
    // The division comes before the doubling because each step is cut to whole pixels: a range of
    // 1999 gives 39 per step and 78 for two, not 79.
    EXPECT_EQ(bar->value(), 2 * (range / 50));
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(bar->value(), range / 50);

    // A dropped list is closed first.
    list->showPopup();
    ASSERT_TRUE(list->view()->isVisible());
    // The key is sent to the open list, which has the keyboard while it is dropped down. Alt+End
    // then closes it and goes to the end of the page.
    QTest::keyClick(list->view(), Qt::Key_End, Qt::AltModifier);
    EXPECT_FALSE(list->view()->isVisible());
    EXPECT_EQ(bar->value(), bar->maximum());

    // The wheel over the list scrolls the page and leaves the choice alone.
    bar->setValue(0);
    const QPoint at = list->rect().center();
    // An angle of -120 is one notch of a common mouse wheel towards the user.
    QWheelEvent down(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(bar->value(), range / 20);
    EXPECT_EQ(list->currentIndex(), chosen);

    // On the other pages Alt keys do nothing at all.
    QTest::mouseClick(w->AutoDataPageControl->tabBar(), Qt::LeftButton, {},
        w->AutoDataPageControl->tabBar()->tabRect(0).center());
    ASSERT_EQ(w->AutoDataPageControl->currentIndex(), 0);
    w->PointerComboBox->addItem(QStringLiteral("Alpha"));
    w->PointerComboBox->setEnabled(true);
    w->PointerComboBox->setFocus();
    QTest::keyClick(w->PointerComboBox, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(w->PointerComboBox->view()->isVisible());
    // Alt with a caption's underlined letter still presses that control.
    QTest::keyClick(w->PointerComboBox, Qt::Key_E, Qt::AltModifier);
    // A shortcut on a Qt push button animates the click, so the button is still held down right
    // after the key.
    EXPECT_TRUE(w->NewPButton->isDown()) << "Cr&eate is being pressed";
}

// Asks the guard directly, without moving the focus, whether a control may be entered in the
// current operation. Browsing allows the list, the buttons and the tabs, renaming adds the name
// edit and OK, and creating opens the sections.
TEST_F(ProtocolsPageTest, FocusGuardKeepsTheFocusInTheListWhileBrowsing)
{
    auto w = Open();
    Create(*w, QStringLiteral("TSH"), QStringLiteral("P1"));
    w->ProtOKButton->click();
    QWidget* tabBar = w->AutoDataPageControl->tabBar();
    struct Row {
        const char* name;
        int operation; // 0 browsing, 1 creating, 3 renaming
        QWidget* next;
        bool allowed;
    } rows[] = {
        { "browsing: list", 0, w->ProtocolsComboBox, true },
        { "browsing: Create in the New Protocol group", 0, w->NewProtButton, true },
        { "browsing: Help of the lower panel", 0, w->HelpButton, true },
        { "browsing: the page control's tabs", 0, tabBar, true },
        { "browsing: a section's control", 0, w->XLabelEdit, false },
        { "browsing: the name edit", 0, w->ProtNameEdit, false },
        { "renaming: the name edit", 3, w->ProtNameEdit, true },
        { "renaming: OK", 3, w->ProtOKButton, true },
        { "renaming: a section's control", 3, w->XLabelEdit, false },
        { "creating: a section's control", 1, w->XLabelEdit, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.operation == 1)
            w->NewProtButton->click();
        else if (r.operation == 3)
            w->RenameProtButton->click();
        const int beeps = recorder.beeps;
        EXPECT_EQ(w->ProtocolsCanExit(w->ModifyProtButton, r.next), r.allowed);
        // A refusal is announced by exactly one beep, and an allowed move stays silent.
        EXPECT_EQ(recorder.beeps - beeps, r.allowed ? 0 : 1);
        if (r.operation != 0)
            w->ProtCancelButton->click();
    }
}

// Here the focus really moves, so the guard has to take it back. Its own correction must not
// trigger a second beep or run the exit rule of the control that is returned to.
TEST_F(ProtocolsPageTest, FocusGuardGivesTheFocusBackOnceAndSkipsTheExitRule)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // A section control left reachable while browsing: the guard sends the focus back.
    w->GraphsGB->setEnabled(true);
    w->XLabelEdit->setText(QString());
    w->DataTypeComboBox->setEditText(QStringLiteral("TSH"));
    // No protocol is stored, so Modify is disabled. It is enabled by hand to have a control that
    // can hold the focus while browsing.
    w->ModifyProtButton->setEnabled(true);
    w->ModifyProtButton->setFocus();
    const int beeps = recorder.beeps;
    w->XLabelEdit->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w->ModifyProtButton);
    EXPECT_EQ(recorder.beeps - beeps, 1);

    // Leaving a location edit for a refused control runs no exit rule: it stays empty.
    w->GraphsGB->setEnabled(false);
    w->OutputGB->setEnabled(true);
    w->InputGB->setEnabled(true);
    w->QELLocationEdit->setEnabled(true);
    // Editing is switched on just long enough for the location edit to take the focus and be
    // emptied. Once it is off again, the next section control is refused.
    w->ProtEditing = true;
    w->QELLocationEdit->setFocus();
    w->QELLocationEdit->clear();
    w->ProtEditing = false;
    w->ProtocolsScrollBox->verticalScrollBar()->setValue(
        w->ProtocolsScrollBox->verticalScrollBar()->maximum());
    ASSERT_FALSE(InView(*w, w->QELLocationEdit));
    const int before = recorder.beeps;
    w->DataTypeComboBox->setFocus();
    // Lets events that are still queued run, so the checks see the focus and the scroll position
    // after everything has settled.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->QELLocationEdit);
    EXPECT_EQ(recorder.beeps - before, 1);
    // The exit rule would have put the default folder back here, so the empty text proves that it
    // did not run.
    EXPECT_TRUE(w->QELLocationEdit->text().isEmpty());
    EXPECT_TRUE(InView(*w, w->QELLocationEdit));
}

// While a popup is open, a press anywhere in the window closes it. On the popup's own button that
// is all it does, as it would otherwise open again at once; on other controls the click goes on to
// take effect.
TEST_F(ProtocolsPageTest, AClickInTheWindowClosesAPopupAndOnlyItsOwnButtonSwallowsTheClick)
{
    // Hides the fixture's list of the same name; only the number of calls is of interest here.
    int helped = 0;
    setup.ShowHelp = [&helped](int) { ++helped; };
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->NewProtButton->click();
    const auto centre = [](QWidget* c) { return c->rect().center(); };
    struct Row {
        const char* name;
        std::function<void(TQELDataBatch&)> act;
    } rows[] = {
        { "its own button", [](TQELDataBatch& b) { QTest::mouseClick(b.SymbolsButton, Qt::LeftButton); } },
        { "a radio button of the input section",
            [](TQELDataBatch& b) { QTest::mouseClick(b.RawRadioButton, Qt::LeftButton); } },
        { "a press on a radio button released outside it",
            [&centre](TQELDataBatch& b) {
                // The popup must close on the press already. The release outside the button means
                // that no click ever follows.
                QTest::mousePress(b.SDRadioButton, Qt::LeftButton, {}, centre(b.SDRadioButton));
                QTest::mouseRelease(b.SDRadioButton, Qt::LeftButton, {}, QPoint(-4, -4));
            } },
        { "the data type box",
            [](TQELDataBatch& b) { QTest::mouseClick(b.DataTypeComboBox, Qt::LeftButton); } },
        { "the Help button", [](TQELDataBatch& b) { QTest::mouseClick(b.HelpButton, Qt::LeftButton); } },
        { "Esc in the chart", [](TQELDataBatch& b) { QTest::keyClick(b.SymbolsChart, Qt::Key_Escape); } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The symbols button and the controls used by the rows are in the upper part of the page,
        // which may have been scrolled by the row before.
        w->ProtocolsScrollBox->verticalScrollBar()->setValue(0);
        w->SymbolsButton->click();
        ASSERT_TRUE(w->SymbolsChart->isVisible());
        ASSERT_EQ(w->SymbolsButton->text(), QStringLiteral("Close"));
        r.act(*w);
        EXPECT_FALSE(w->SymbolsChart->isVisible());
        EXPECT_EQ(w->SymbolsButton->text(), QStringLiteral("Symbols"));
        EXPECT_EQ(w->SymbolsChart->Tag, 0);
        // The next click on the button opens the chart again.
        w->ProtocolsScrollBox->verticalScrollBar()->setValue(0);
        // A real click checks that no leftover state from the closing swallows the next press on
        // the button.
        QTest::mouseClick(w->SymbolsButton, Qt::LeftButton);
        EXPECT_TRUE(w->SymbolsChart->isVisible());
        QTest::mouseClick(w->SymbolsButton, Qt::LeftButton);
        EXPECT_FALSE(w->SymbolsChart->isVisible());
    }
    // A press on the preview's button while the chart is open opens the preview in its place.
    w->SymbolsButton->click();
    QTest::mouseClick(w->PreviewButton, Qt::LeftButton);
    EXPECT_FALSE(w->SymbolsChart->isVisible());
    EXPECT_TRUE(w->LabelPreview->isVisible());
    EXPECT_EQ(w->PreviewButton->text(), QStringLiteral("Close"));
    EXPECT_EQ(w->SymbolsButton->text(), QStringLiteral("Symbols"));
    // One row clicked Help while the chart was open, and it opened once: the click was neither
    // lost nor doubled.
    EXPECT_EQ(helped, 1);
}

// The popups are placed from the screen and from controls of their section, after the page has
// been scrolled. The expected positions are therefore computed after the click.
TEST_F(ProtocolsPageTest, PopupsOpenWhereTheirSectionPlacesThem)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->NewProtButton->click();
    QScrollBar* bar = w->ProtocolsScrollBox->verticalScrollBar();
    const QRect screen = w->screen()->geometry();
    const auto global = [](QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); };
    QWidget* dataGroup = w->InputGB->findChild<QGroupBox*>(QStringLiteral("DataGroupBox"));
    ASSERT_TRUE(dataGroup);

    // Input section: the page at the top; the chart centred on the screen at the input data
    // group's height, the preview at the data type box's left edge.
    bar->setValue(bar->maximum());
    w->SymbolsButton->click();
    EXPECT_EQ(bar->value(), 0);
    // Centred horizontally: on a screen 1920 wide, a chart 600 wide starts (1920 - 600) / 2 = 660
    // from the left edge.
    EXPECT_EQ(w->SymbolsChart->pos(),
        QPoint(screen.left() + (screen.width() - w->SymbolsChart->width()) / 2, global(dataGroup).top()));
    w->SymbolsButton->click();
    w->PreviewButton->click();
    EXPECT_EQ(w->LabelPreview->pos(), QPoint(global(w->DataTypeComboBox).left(), global(dataGroup).top()));
    w->PreviewButton->click();

    // Graph section: scrolled by the section heights; both below the X-axis label edit.
    bar->setValue(0);
    // The distance between the two section tops is the output height plus one gap. Doubling it and
    // taking the height off once leaves the height plus two gaps: with a height of 100 and a gap
    // of 6, 2 x 106 - 100 = 112.
    const int scroll = w->InputGB->height() + w->EstimationGB->height()
        + 2 * (w->GraphsGB->y() - w->OutputGB->y()) - w->OutputGB->height() + 2;
    w->Symbols2Button->click();
    // The scroll bar cannot go beyond its maximum, so the expected value is limited in the same
    // way.
    EXPECT_EQ(bar->value(), std::min(scroll, bar->maximum()));
    const QRect label = global(w->XLabelEdit);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // the edit.
    EXPECT_EQ(w->SymbolsChart->pos(),
        QPoint(screen.left() + (screen.width() - w->SymbolsChart->width()) / 2, label.bottom() + 1));
    w->Symbols2Button->click();
    w->Preview2Button->click();
    EXPECT_EQ(w->LabelPreview->pos(), QPoint(label.left(), label.bottom() + 1));
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(w.get(), QStringLiteral("ProtocolsPagePreview"));
    w->Preview2Button->click();
}

TEST_F(ProtocolsPageTest, TheSectionsScrollOnlyVertically)
{
    auto w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_FALSE(w->ProtocolsScrollBox->horizontalScrollBar()->isVisible());
    // At the window's smallest size the sections still fit beside the vertical scroll bar.
    struct Row {
        const char* name;
        std::function<void(TQELDataBatch&)> state;
    } rows[] = {
        { "browsing", [](TQELDataBatch&) {} },
        { "creating with a logarithmic user range",
            [](TQELDataBatch& b) {
                b.NewProtButton->click();
                b.XAxisLogRB->click();
                b.CVUserXCheckBox->click();
            } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The states build on each other in one window; the second starts from browsing at the
        // smallest size.
        r.state(*w);
        w->resize(w->minimumSizeHint());
        // The new size must pass through the layouts before the viewport width can be compared.
        QApplication::processEvents();
        EXPECT_GE(w->ProtocolsScrollBox->viewport()->width(),
            w->ProtocolsScrollContents->minimumSizeHint().width());
        EXPECT_FALSE(w->ProtocolsScrollBox->horizontalScrollBar()->isVisible());
        EXPECT_LE(w->width(), 1024);
    }
}

// The name edit refuses the characters a name cannot hold as they are typed and removes them once
// from a pasted text; Tab still moves on and the editing shortcuts still edit.
TEST_F(ProtocolsPageTest, NameEditRefusesTypedCharactersButNotTabOrShortcuts)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
    ASSERT_EQ(w->ProtocolsComboBoxTag, 1);
    QLineEdit* name = w->ProtNameEdit;
    w->FocusInView(name);
    ASSERT_EQ(QApplication::focusWidget(), name);
    int beeps = recorder.beeps;
    // The slash, the full stop and the caret are refused one at a time, which gives three beeps
    // and no message. The space is kept.
    QTest::keyClicks(name, QStringLiteral("A/b.c d^e"));
    EXPECT_EQ(name->text(), QStringLiteral("Abc de"));
    EXPECT_EQ(recorder.beeps - beeps, 3);
    EXPECT_TRUE(recorder.requests.isEmpty());

    // Select all and cut, then paste back what a user copied elsewhere; with Ctrl the keys carry
    // their control characters, as the window system delivers them.
    const auto ctrl = [name](Qt::Key key, char letter) {
        // Ctrl with a letter carries the control character of its place in the alphabet: for V
        // that is 22. The filter must not take these for refused characters, or the shortcuts
        // would stop working.
        QTest::sendKeyEvent(QTest::Click, name, key, QString(QChar(letter - 'A' + 1)), Qt::ControlModifier);
    };
    beeps = recorder.beeps;
    ctrl(Qt::Key_A, 'A');
    ctrl(Qt::Key_X, 'X');
    EXPECT_TRUE(name->text().isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("Run/2.x"));
    ctrl(Qt::Key_V, 'V');
    // Pasting does not beep. The text goes in whole, and one message covers both removed
    // characters.
    EXPECT_EQ(recorder.beeps, beeps);
    EXPECT_EQ(name->text(), QStringLiteral("Run2x"));
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests.first().text,
        QStringLiteral("One or more invalid characters (\\ : / * ? \" < > | . ^ and Tab) was inserted into "
                       "the protocol name and will be removed."));

    beeps = recorder.beeps;
    // Tab is among the characters a name cannot hold, but as a key it must still move the focus.
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), name);
    EXPECT_EQ(recorder.beeps, beeps);
    EXPECT_EQ(name->text(), QStringLiteral("Run2x"));
}

// The caption a user reads just left of a control, in the same row of the same group.
QLabel* CaptionLeftOf(const QWidget* control)
{
    QLabel* best = nullptr;
    const QRect g = control->geometry();
    // Only labels with the same parent are searched, so all the rectangles share one coordinate
    // system. A label counts if it ends left of the control and its middle lies within the
    // control's height; the nearest one wins, and null means there is none.
    for (QLabel* l : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = l->geometry();
        if (r.right() < g.left() && r.center().y() >= g.top() && r.center().y() <= g.bottom()
            && (!best || r.right() > best->geometry().right()))
            best = l;
    }
    return best;
}

// A dependent control's caption greys and comes back with it.
TEST_F(ProtocolsPageTest, CaptionsFollowTheirDependentControls)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
    ASSERT_EQ(w->ProtocolsComboBoxTag, 1);
    // Lists each box with the controls it switches, so the same check covers the plots, the labels
    // and the output.
    struct Row {
        const char* name;
        QAbstractButton* box;
        QList<QWidget*> controls;
    } rows[] = {
        { "CV plot data size", w->CVPlotDataCheckBox, { w->CVDataSizeSpinEdit } },
        { "variance plot data size", w->VarPlotDataCheckBox, { w->VarDataSizeSpinEdit } },
        { "label positions", w->PlotLabelCheckBox,
            { w->CVLabelXSpinEdit, w->CVLabelYSpinEdit, w->SDLabelYSpinEdit, w->VarLabelXSpinEdit } },
        { "vertical lines", w->RangeCheckBox, { w->Range1Edit, w->Range2Edit } },
        { "export location", w->ExportCheckBox, { w->ExportLocationEdit } },
        { "metafile template and location", w->EMFCheckBox, { w->EMFTempComboBox, w->EMFLocationEdit } },
        { "print template", w->PrintCheckBox, { w->PrintTempComboBox } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // As the operation starts, then after each of two clicks.
        for (int click = 0; click < 3; ++click) {
            if (click > 0)
                ClickIntoView(r.box);
            for (QWidget* c : r.controls) {
                SCOPED_TRACE(c->objectName().toStdString());
                // An ASSERT, because the caption check below only makes sense when the control
                // itself follows its box.
                ASSERT_EQ(c->isEnabled(), r.box->isChecked());
                QLabel* caption = CaptionLeftOf(c);
                ASSERT_NE(caption, nullptr);
                EXPECT_EQ(caption->isEnabled(), c->isEnabled()) << caption->text().toStdString();
            }
        }
    }
    // The reference marks: both marks and the size, each with its caption.
    ClickIntoView(w->RefLineCheckBox);
    for (int click = 0; click < 2; ++click) {
        ClickIntoView(w->RefMarksCheckBox);
        for (QWidget* c :
            std::initializer_list<QWidget*> { w->RefMark1Edit, w->RefMark2Edit, w->RefSizeSpinEdit }) {
            SCOPED_TRACE(c->objectName().toStdString());
            QLabel* caption = CaptionLeftOf(c);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->isEnabled(), w->RefMarksCheckBox->isChecked())
                << caption->text().toStdString();
        }
    }
    // The first of a pair of label positions carries the row's caption as well.
    ClickIntoView(w->PlotLabelCheckBox);
    ASSERT_FALSE(w->PlotLabelCheckBox->isChecked());
    QLabel* x = CaptionLeftOf(w->SDLabelXSpinEdit);
    ASSERT_NE(x, nullptr);
    // The caption next to the edit names the coordinate only. The one further left describes the
    // whole row, and it is found by the same search starting from that first label.
    QLabel* row = CaptionLeftOf(x);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("Centre Label [0 - 1 scale] at"));
    EXPECT_FALSE(row->isEnabled());
}

// Leaving any control of the sections gives an emptied X-axis label the data type again.
TEST_F(ProtocolsPageTest, LeavingAControlRefillsAnEmptyXAxisLabel)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w->DataTypeComboBox);
    QTest::keyClicks(w->DataTypeComboBox, QStringLiteral("HbA1c"));
    // Leaving the data type copies it into the label, which is still empty in a new protocol.
    QTest::keyClick(w->DataTypeComboBox, Qt::Key_Tab);
    EXPECT_EQ(w->XLabelEdit->text(), QStringLiteral("HbA1c"));
    struct Row {
        const char* name;
        QWidget* left;
    } rows[] = {
        { "the X-axis label itself", w->XLabelEdit },
        { "a check box of the graph section", w->PlotTitleCheckBox },
        { "a radio button of the input section", w->RawRadioButton },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        w->XLabelEdit->clear();
        w->FocusInView(r.left);
        ASSERT_EQ(QApplication::focusWidget(), r.left);
        // The Tab key causes a real loss of focus, which is what triggers the refill. The rows
        // take controls from different sections.
        QTest::keyClick(r.left, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), r.left);
        EXPECT_EQ(w->XLabelEdit->text(), QStringLiteral("HbA1c"));
    }
    // A label with visible text stays.
    w->XLabelEdit->setText(QStringLiteral("Glycated haemoglobin"));
    w->FocusInView(w->PlotTitleCheckBox);
    QTest::keyClick(w->PlotTitleCheckBox, Qt::Key_Tab);
    EXPECT_EQ(w->XLabelEdit->text(), QStringLiteral("Glycated haemoglobin"));
}

// The data type list keeps its items in alphabetical order whatever their letter case.
TEST_F(ProtocolsPageTest, DataTypesAreSortedIgnoringLetterCase)
{
    // Set before the window is built, as the list is filled from these names.
    setup.DataTypeNames = { QStringLiteral("albumin"), QStringLiteral("Glucose"), QStringLiteral("TSH") };
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto items = [&w] {
        QStringList l;
        for (int i = 0; i < w->DataTypeComboBox->count(); ++i)
            l << w->DataTypeComboBox->itemText(i);
        return l;
    };
    EXPECT_EQ(items(), QStringList({ "albumin", "Glucose", "TSH" }));
    QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w->DataTypeComboBox);
    QTest::keyClicks(w->DataTypeComboBox, QStringLiteral("hba1c"));
    // Moves the focus on from the data type box, so the name can be typed as a user would do it.
    w->FocusInView(w->ProtNameEdit);
    QTest::keyClicks(w->ProtNameEdit, QStringLiteral("P1"));
    QTest::mouseClick(w->ProtOKButton, Qt::LeftButton);
    ASSERT_EQ(StoredNames(), QStringList { QStringLiteral("P1") });
    // The new type is sorted in between Glucose and TSH. An order that respects letter case would
    // put both capitalised names before albumin and hba1c.
    EXPECT_EQ(items(), QStringList({ "albumin", "Glucose", "hba1c", "TSH" }));
    // The insertion shifts the entries behind it, but the box must go on showing the new type.
    EXPECT_EQ(w->DataTypeComboBox->currentText(), QStringLiteral("hba1c"));
}

// Only a change of the X-axis scale runs the scale's rule, by a click or an arrow key.
TEST_F(ProtocolsPageTest, OnlyAChangeOfTheScaleRunsTheScaleRule)
{
    auto w = OpenShown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(w->NewProtButton, Qt::LeftButton);
    ASSERT_TRUE(w->XAxisCalcRB->isChecked());
    w->FocusInView(w->XAxisCalcRB);
    // The arrow key moves the check to the next radio button of the group, so the rule has to
    // follow the change of state and not only mouse clicks.
    QTest::keyClick(w->XAxisCalcRB, Qt::Key_Down);
    ASSERT_TRUE(w->XAxisLinearRB->isChecked());
    EXPECT_TRUE(w->CVUserXCheckBox->isEnabled());
    ClickIntoView(w->CVUserXCheckBox);
    ASSERT_TRUE(w->CVUserXCheckBox->isChecked());
    EXPECT_EQ(w->XTickComboBox->count(), 2) << "0 to 100";
    // Picks 4 x 25 instead of the first choice, so a rebuilt list would be noticed by the text
    // checked below.
    w->XTickComboBox->setCurrentIndex(1);
    // A click on the scale already checked changes nothing: the user-defined range stays.
    ClickIntoView(w->XAxisLinearRB);
    EXPECT_TRUE(w->CVUserXCheckBox->isChecked());
    EXPECT_TRUE(w->XmaxEdit->isEnabled());
    EXPECT_EQ(w->XmaxEdit->text(), QStringLiteral("100"));
    EXPECT_EQ(w->XTickComboBox->currentText(), QStringLiteral("4 x 25"));
    w->FocusInView(w->XAxisLinearRB);
    QTest::keyClick(w->XAxisLinearRB, Qt::Key_Down);
    ASSERT_TRUE(w->XAxisLogRB->isChecked());
    // A real change of scale drops the user range, and the number edits give way to the lists of
    // powers of ten.
    EXPECT_FALSE(w->CVUserXCheckBox->isChecked());
    EXPECT_TRUE(w->XmaxComboBox->isVisible());
    EXPECT_FALSE(w->XmaxEdit->isVisible());
    QTest::keyClick(w->XAxisLogRB, Qt::Key_Up);
    // The second step goes from linear back to the calculated scale, where a user range cannot be
    // chosen at all.
    QTest::keyClick(w->XAxisLinearRB, Qt::Key_Up);
    ASSERT_TRUE(w->XAxisCalcRB->isChecked());
    EXPECT_FALSE(w->CVUserXCheckBox->isEnabled());
    EXPECT_EQ(w->XTickComboBox->count(), 0);
}
