/*
 * Drives the graph output dialog through its buttons, boxes and keys, and checks what reaches the
 * code that prints or draws the graph. A fixture stands in for the surroundings: a fake printer
 * list, a host that answers the file question, a message recorder, and print and picture routines
 * registered for kind 14 that only note their arguments. A test opens the dialog, changes
 * controls, clicks a command, then reads the recorded calls and messages. Settings go to a scratch
 * program folder, so a dialog opened later in the same test sees what an earlier one stored. Much
 * of the state is global, so set-up and tear-down must stay paired. The last test needs no dialog
 * and checks the kind table and the registry.
 */
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/PrinterCheck.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/ProgramDefaults.h"
#include "settings/SettingsFiles.h"
#include "summaries/gui/QELPrinting.h"

#include "common/SmallTmpfs.h"
#include "common/TestSupport.h"
#include "shell/WhenModal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// One recorded call of a picture routine. RegisterOwner fills it by position from the routine's
// arguments, so the field order must match that list: swapping two of the int fields would still
// compile and make the size checks compare the wrong numbers.
struct PictureCall {
    bool bitmap = true;
    int CWid = 0, CHgt = 0, Margin = 0, ShadingOffset = 0;
    bool CalcHgt = false;
    QString FilNam;
};

// A printer list held in plain members. Names and usable are separate lists, so a printer can be
// listed and still be refused, and a test can change them while the dialog is open.
class FakePrinters : public qel::PrinterSystem {
public:
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
    bool isUsable(const QString& name) const override { return usable.contains(name); }
    QStringList names, usable;
    QString defaultName;
};

// Answers the save question at once with chosenFile instead of showing a file dialog, and keeps
// each request so a test can check the title, filter and proposed name. An empty chosenFile leads
// to no picture being written.
class TestHost : public qel::GraphOutputHost {
public:
    QString SaveFileName(QWidget*, const qel::GraphExportFileRequest& request) override
    {
        requests.push_back(request);
        return chosenFile;
    }
    QString DataFileName() const override { return dataFile; }

    std::vector<qel::GraphExportFileRequest> requests;
    QString chosenFile;
    QString dataFile;
};

class GraphOutputDialog : public ::testing::Test {
protected:
    // Puts the global state at a known start before a dialog exists. The hooks capture this
    // fixture, so TearDown has to take them out again before the fixture goes away.
    void SetUp() override
    {
        savedFolder = ProgramFolder;
        qel::SetProgramFolder(scratch.path());
        qel::ResetGraphOutputRegistry();
        qel::SetGraphOutputHost(&host);
        // These are program globals that outlive a test. A spacing, export name or printer flag
        // left by the test before would change what the next dialog shows or does.
        LastPrnShading = 0;
        ExpFileName.clear();
        PrinterOK = true;
        PrintJobKind = 0;
        printers.names = { QStringLiteral("Laser") };
        printers.usable = { QStringLiteral("Laser") };
        printers.defaultName = QStringLiteral("Laser");
        currentPrinter = QStringLiteral("Laser");
        qel::SetSystemPrinterPresence([] { return true; });
        // The check reads printers and currentPrinter when it is called, not now, so a test can
        // take the printer away after opening the dialog and the next click notices it.
        qel::SetPrinterCheck([this] { return qel::CheckPrinterWith(printers, currentPrinter); });
        qel::SetPrinterSetupRunner([this](QPrinter&, QWidget*) {
            ++setups;
            return true;
        });
        // Output goes to a PDF file in the scratch folder, so the trial job of the printer check
        // works on a machine with no printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch.file(QStringLiteral("trial.pdf")));
        scopedPrinter.emplace(printer);
        // The print start dialog closes at once, after Cancel when the test asks for it.
        TQELPrnAbort::TickSourceHook = [this](TQELPrnAbort& start) {
            // The zero timer fires once the start dialog's event loop runs, and having the dialog
            // as its context drops the call if the dialog is gone by then. The timer handler is
            // called directly, up to 30 times or until the dialog hides, so the test neither waits
            // for real ticks nor loops without end.
            QTimer::singleShot(0, &start, [this, &start] {
                if (cancelPrintStart)
                    start.CancelButtonClick();
                for (int i = 0; i < 30 && start.isVisible(); ++i)
                    start.PrnAbortTimerTimer();
            });
        };
        previousBeep = qel::SetEntryBeepHook([this] { ++entryBeeps; });
        RegisterOwner();
    }
    // The dialog goes first, while its host, printer and registered routines are still in place.
    // Only then are the hooks removed and the saved folder and beep hook put back.
    void TearDown() override
    {
        dialog.reset();
        EXPECT_EQ(QELGraphOutput, nullptr) << "a destroyed output dialog is no longer the open one";
        TQELPrnAbort::TickSourceHook = nullptr;
        scopedPrinter.reset();
        qel::SetSystemPrinterPresence({});
        qel::SetPrinterCheck({});
        qel::SetPrinterSetupRunner({});
        PrinterOK = true;
        PrintJobKind = 0;
        qel::SetEntryBeepHook(previousBeep);
        qel::SetGraphOutputHost(nullptr);
        qel::ResetGraphOutputRegistry();
        qel::SetProgramFolder(savedFolder);
    }

    // Registers the routines for kind 14. They write into the fixture's vectors and read its
    // failure flags on each call, so a test can switch a failure on or off between two clicks.
    void RegisterOwner()
    {
        qel::GraphOutputRoutines r;
        r.Print = [this](int spacing) {
            printSpacings.push_back(spacing);
            // A failed print is reported through the global PrintJobKind, not by an exception. The
            // value -2 is what the dialog must turn into its message.
            if (printFails)
                PrintJobKind = -2;
        };
        // Makes one routine for each format. The inner lambda copies the bitmap flag, so it stays
        // valid after this method returns. The call is recorded before a failure is thrown, so
        // failed attempts count in pictures too. The two exception types matter: GraphOutputError
        // is reported as a write problem, the other as a failure of the command.
        auto picture = [this](bool bitmap) {
            return [this, bitmap](int w, int h, int m, int s, bool c, const QString& f) {
                pictures.push_back({ bitmap, w, h, m, s, c, f });
                if (pictureFails)
                    throw qel::GraphOutputError("write failed");
                if (pictureBreaks)
                    throw std::out_of_range("no such element");
            };
        };
        r.Bitmap = picture(true);
        r.Metafile = picture(false);
        // The proposed export name comes from this path: the folder and .KXG are dropped and the
        // extension of the chosen format is added, giving "Glucose run 3.BMP" or "Glucose run
        // 3.EMF".
        r.GraphFileName = [] { return QStringLiteral("/data/graphs/Glucose run 3.KXG"); };
        ASSERT_TRUE(qel::RegisterGraphOutput(14, r));
    }

    // Opens the dialog without showing it, in the order its set-up needs: first the tag and the
    // minimum spacings, then the two calls that enable the spacing buttons, and last the spacing
    // to check. The minimums are kept as widget tags of the group boxes, so they must be there
    // before SetPrnShading and SetExpShading run.
    TQELGraphOutput& Open(int kind = 14, int printMinimum = 2, int exportMinimum = 2)
    {
        dialog = std::make_unique<TQELGraphOutput>();
        QELGraphOutput = dialog.get();
        dialog->setWindowTitle(QStringLiteral(" Output variance function graph"));
        dialog->SetTag(kind);
        qel::SetWidgetTag(dialog->PrnShadingGroupBox, printMinimum);
        qel::SetWidgetTag(dialog->ExpShadingGroupBox, exportMinimum);
        dialog->PrIDCheckBox->setEnabled(true);
        dialog->SetPrnShading();
        dialog->SetExpShading();
        dialog->CheckPrnShading(8);
        // The starting export spacing depends on the destination: 2 for a bitmap meant for
        // PowerPoint, 8 otherwise. Stored settings can already have chosen either, so the buttons
        // are asked here.
        dialog->CheckExpShading(
            dialog->BMPRadioButton->isChecked() && dialog->PPRadioButton->isChecked() ? 2 : 8);
        return *dialog;
    }

    // Closing through the button is what stores or clears the settings, and a write failure is
    // reported then. Tests that look at the stored value must therefore come this way and not just
    // reset the dialog.
    void CloseDialog()
    {
        dialog->CloseButton->click();
        dialog.reset();
        QELGraphOutput = nullptr;
    }

    // Reads the settings file back and packs the nine Booleans and five numbers into one string
    // again, so a test compares the whole set at once. The result is empty if nothing valid is
    // stored.
    QString StoredValue() const
    {
        bool b[9];
        int n[5];
        if (!ReadOutputSettings(scratch.path(), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], n[0],
                n[1], n[2], n[3], n[4]))
            return {};
        return qel::MakeOutputSettingsStr(
            b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], n[0], n[1], n[2], n[3], n[4]);
    }

    // Joins the fields with character 127, the separator of the stored string, so tests can write
    // good and damaged settings by hand.
    static QString Fields(const QStringList& fields) { return fields.join(QChar(127)); }

    qeltest::ScratchFolder scratch;
    QString savedFolder;
    TestHost host;
    FakePrinters printers;
    QString currentPrinter;
    bool cancelPrintStart = false;
    int setups = 0;
    QPrinter printer;
    std::optional<qel::ScopedPrinterRef> scopedPrinter;
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scopedMessages { messages };
    qel::EntryBeepHook previousBeep;
    int entryBeeps = 0;
    std::unique_ptr<TQELGraphOutput> dialog;
    std::vector<int> printSpacings;
    std::vector<PictureCall> pictures;
    bool printFails = false;
    bool pictureFails = false;
    bool pictureBreaks = false; // a picture routine fails otherwise
};

TEST_F(GraphOutputDialog, OpensWithTheDefaultsWithoutStoredSettings)
{
    TQELGraphOutput& d = Open();
    EXPECT_TRUE(d.PrHorzCheckBox->isChecked());
    EXPECT_TRUE(d.PrVertCheckBox->isChecked());
    EXPECT_TRUE(d.PrnBWCheckBox->isChecked());
    EXPECT_FALSE(d.PrIDCheckBox->isChecked());
    EXPECT_TRUE(d.StdCheckBox->isChecked());
    EXPECT_TRUE(d.BMPRadioButton->isChecked());
    EXPECT_TRUE(d.WordRadioButton->isChecked());
    EXPECT_TRUE(d.ShowRadioButton->isChecked());
    EXPECT_TRUE(d.DefSizeRadioButton->isChecked());
    EXPECT_EQ(d.PrSizeSpinEdit->GetValue(), 100);
    EXPECT_EQ(d.PixWidSpinEdit->GetValue(), 1650);
    EXPECT_TRUE(d.HgtCheckBox->isChecked());
    EXPECT_EQ(d.MarginSpinEdit->GetValue(), 0);
    EXPECT_FALSE(d.RetainCheckBox->isChecked());
    // The size controls are locked because the default size is chosen. The PowerPoint box below is
    // locked because the destination is Word.
    for (QWidget* w : std::initializer_list<QWidget*> { d.PixWidSpinEdit, d.PixHgtSpinEdit, d.MarginSpinEdit,
             d.HgtCheckBox, d.PixWidLabel, d.PixHgtLabel, d.MarginLabel })
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(d.PPGroupBox->isEnabled());
    EXPECT_EQ(d.PrintSpacing(), 8);
    EXPECT_EQ(d.ExportSpacing(), 8);
}

TEST_F(GraphOutputDialog, StoredSettingsWithAnyBadFieldAreRejectedAsAWhole)
{
    // Fourteen fields: nine Booleans, then print size, destination, width, height and margin. The
    // values differ from the defaults in the controls checked below, so a partly accepted string
    // would show: print size 55 against 100, width 800 against 1650, destination 3 (Other) against
    // Word.
    const QStringList good = { "0", "0", "0", "1", "0", "0", "0", "0", "1", "55", "3", "800", "600", "4" };
    struct Row {
        const char* name;
        int field; // 1-based; 0 changes the count
        QString value;
    };
    // The number rows lie outside what is accepted, mostly one step past a limit: print size 29
    // and 101, destination 0 and 4. The first two rows spoil the field count, and the last two
    // hold text that is no valid Boolean or number.
    const Row rows[] = {
        { "13 fields", 0, "13" },
        { "15 fields", 0, "15" },
        { "print size 29", 10, "29" },
        { "print size 101", 10, "101" },
        { "destination 0", 11, "0" },
        { "destination 4", 11, "4" },
        { "width 99", 12, "99" },
        { "height 5001", 13, "5001" },
        { "margin 11", 14, "11" },
        { "Boolean 2", 3, "2" },
        { "not a number", 12, "wide" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList fields = good;
        if (row.field == 0) {
            if (row.value == QLatin1String("13"))
                fields.removeLast();
            else
                fields.append(QStringLiteral("1"));
        } else {
            // Fields are counted from 1 in the table and from 0 in the list, so field 10, the
            // print size, is fields[9].
            fields[row.field - 1] = row.value;
        }
        ASSERT_TRUE(WriteOutputSettings(scratch.path(), Fields(fields)));
        TQELGraphOutput& d = Open();
        EXPECT_FALSE(d.RetainCheckBox->isChecked());
        EXPECT_TRUE(d.PrVertCheckBox->isChecked());
        EXPECT_TRUE(d.WordRadioButton->isChecked());
        EXPECT_EQ(d.PrSizeSpinEdit->GetValue(), 100);
        EXPECT_EQ(d.PixWidSpinEdit->GetValue(), 1650);
        // Destroyed without a click on Close, since the next row writes its own string and needs a
        // new dialog to read it.
        dialog.reset();
    }
    // The good value itself is taken.
    ASSERT_TRUE(WriteOutputSettings(scratch.path(), Fields(good)));
    TQELGraphOutput& d = Open();
    EXPECT_TRUE(d.RetainCheckBox->isChecked());
    EXPECT_TRUE(d.OtherRadioButton->isChecked());
    EXPECT_TRUE(d.CustSizeRadioButton->isChecked());
    EXPECT_EQ(d.PrSizeSpinEdit->GetValue(), 55);
    EXPECT_EQ(d.PixWidSpinEdit->GetValue(), 800);
    EXPECT_EQ(d.PixHgtSpinEdit->GetValue(), 600);
    EXPECT_EQ(d.MarginSpinEdit->GetValue(), 4);
    EXPECT_TRUE(d.EMFRadioButton->isChecked());
    EXPECT_TRUE(d.SlideRadioButton->isChecked());
    EXPECT_TRUE(d.PrIDCheckBox->isChecked());
    EXPECT_FALSE(d.PixHgtSpinEdit->isEnabled()); // calculated height
}

TEST_F(GraphOutputDialog, RetainedSettingsRoundTripAndAnUncheckedBoxClearsThem)
{
    TQELGraphOutput& d = Open();
    d.SetTag(14);
    // Choosing Other switches to the custom size and unlocks its controls. Taking the tick from
    // the calculated height then unlocks the height, so both numbers typed below are the user's
    // own.
    d.OtherRadioButton->setChecked(true);
    d.HgtCheckBox->setChecked(false);
    d.PixWidSpinEdit->setText(QStringLiteral("2400"));
    d.PixHgtSpinEdit->setText(QStringLiteral("1300"));
    d.MarginSpinEdit->SetValue(3);
    d.PrSizeSpinEdit->setText(QStringLiteral("75"));
    d.PrHorzCheckBox->setChecked(false);
    d.EMFRadioButton->setChecked(true);
    d.RetainCheckBox->setChecked(true);
    CloseDialog();
    // The five zeros among the nine Booleans come from PrHorzCheckBox, the unticked PrIDCheckBox,
    // the metafile format, the custom size and the typed height. The numbers follow: size 75,
    // destination 3 for Other, 2400 by 1300 pixels and margin 3.
    const QString expected
        = Fields({ "1", "0", "1", "0", "1", "0", "1", "0", "0", "75", "3", "2400", "1300", "3" });
    EXPECT_EQ(StoredValue(), expected);

    TQELGraphOutput& again = Open();
    EXPECT_TRUE(again.RetainCheckBox->isChecked());
    EXPECT_FALSE(again.PrHorzCheckBox->isChecked());
    EXPECT_TRUE(again.OtherRadioButton->isChecked());
    EXPECT_EQ(again.PixWidSpinEdit->GetValue(), 2400);
    EXPECT_EQ(again.PixHgtSpinEdit->GetValue(), 1300);
    EXPECT_TRUE(again.PixHgtSpinEdit->isEnabled());
    // Taking the tick away does nothing to the file until the dialog closes. After that nothing is
    // stored, and the next dialog opens with the box unticked.
    again.RetainCheckBox->setChecked(false);
    CloseDialog();
    EXPECT_EQ(StoredValue(), QString());
    EXPECT_FALSE(Open().RetainCheckBox->isChecked());
}

TEST_F(GraphOutputDialog, SettingsWriteFailureIsReportedOnClosing)
{
    TQELGraphOutput& d = Open();
    // The dialog must open before the folder is put in the way, so that the only failure is the
    // one on writing.
    d.RetainCheckBox->setChecked(true);
    // A folder in the place of the settings file cannot be written.
    ASSERT_TRUE(QDir().mkpath(qel::UserSettingsFile(scratch.path())));
    CloseDialog();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(
        messages.requests[0].text, QStringLiteral("Error writing output settings to disk.  Disk full?"));
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
}

TEST_F(GraphOutputDialog, PrintSpacingMinimumsAndTheBlackPrintingMinimum)
{
    TQELGraphOutput& d = Open(14, 8);
    // Button i stands for a spacing of 2 * (i + 1), so the twelve buttons run from 2 to 24. With a
    // minimum of 8 the first one enabled is P[3].
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(d.P[i]->isEnabled(), 2 * (i + 1) >= 8) << d.P[i]->text().toStdString();
    // Asking for 2 is below the minimum of 8, so the spacing is raised to 8 and no disabled button
    // gets checked.
    d.CheckPrnShading(2);
    EXPECT_EQ(d.PrintSpacing(), 8);

    // With a black-printing minimum of 12 (opener's order: tag, shading, last spacing).
    dialog.reset();
    TQELGraphOutput& b = Open(14, 4);
    // Black printing is off while its minimum of 12 is set, so only the general minimum of 4
    // applies and a spacing of 8 is allowed. Ticking the box later must raise it to 12.
    b.PrnBWCheckBox->setChecked(false);
    qel::SetWidgetTag(b.PrnBWCheckBox, 12);
    b.SetPrnShading();
    b.CheckPrnShading(8);
    LastPrnShading = b.PrintSpacing();
    EXPECT_EQ(LastPrnShading, 8);
    b.PrnBWCheckBox->setChecked(true);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(b.P[i]->isEnabled(), 2 * (i + 1) >= 12) << b.P[i]->text().toStdString();
    EXPECT_EQ(b.PrintSpacing(), 12);
    EXPECT_EQ(LastPrnShading, 8); // the programmatic check is not recorded
    b.P[7]->setChecked(true); // "16", the user's choice
    EXPECT_EQ(LastPrnShading, 16);
    // Back to the general minimum of 4: P[1], which is 4, is enabled again and P[0], which is 2,
    // is not. The user's 16 stays, because it is allowed either way.
    b.PrnBWCheckBox->setChecked(false);
    EXPECT_TRUE(b.P[1]->isEnabled());
    EXPECT_FALSE(b.P[0]->isEnabled());
    EXPECT_EQ(b.PrintSpacing(), 16);
    // The box is already unticked, so the first call below changes nothing and only the second has
    // an effect. It starts from LastPrnShading, not from the 16 now checked, and the larger of 6
    // and 12 is 12.
    LastPrnShading = 6;
    b.PrnBWCheckBox->setChecked(false);
    b.PrnBWCheckBox->setChecked(true);
    EXPECT_EQ(b.PrintSpacing(), 12); // max(LastPrnShading, 12)
}

TEST_F(GraphOutputDialog, WithoutHatchingTheOwnerReceivesSpacingTwo)
{
    TQELGraphOutput& d = Open(14, 8, 8);
    d.DisableShading();
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(d.P[i]->isEnabled());
        EXPECT_FALSE(d.E[i]->isEnabled());
    }
    EXPECT_FALSE(d.StdCheckBox->isEnabled());
    // Changing the format and the destination normally picks a new spacing. Going through several
    // of them shows that none brings one back once hatching is disabled: the owner still gets 2,
    // although the minimum given to Open was 8.
    d.EMFRadioButton->setChecked(true);
    d.PPRadioButton->setChecked(true);
    d.BMPRadioButton->setChecked(true);
    d.OtherRadioButton->setChecked(true);
    EXPECT_EQ(d.ExportSpacing(), 2);
    d.ClipButton->click();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].ShadingOffset, 2);
    d.PrintButton->click();
    ASSERT_EQ(printSpacings.size(), 1u);
    EXPECT_EQ(printSpacings[0], 2);
}

TEST_F(GraphOutputDialog, DestinationPresetsReachTheOwner)
{
    struct Row {
        const char* name;
        int destination; // 1 Word, 2 PowerPoint, 3 Other
        bool defaultSize;
        bool landscape;
        bool bitmap;
        int w, h, m;
        bool calc;
        int spacing;
    };
    // PowerPoint sizes are 1920 by 1440 with margin 6, turned round for portrait, and only its
    // bitmap uses spacing 2. Word by default gets a width of 1650 and leaves the height to be
    // calculated, so the 1650 passed as height is not the final one.
    const Row rows[] = {
        { "Word default", 1, true, true, true, 1650, 1650, 0, true, 8 },
        { "PowerPoint landscape bitmap", 2, true, true, true, 1920, 1440, 6, false, 2 },
        { "PowerPoint portrait metafile", 2, true, false, false, 1440, 1920, 6, false, 8 },
        { "Word custom", 1, false, true, true, 700, 500, 2, false, 8 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pictures.clear();
        TQELGraphOutput& d = Open();
        d.SetTag(14);
        (row.bitmap ? d.BMPRadioButton : d.EMFRadioButton)->setChecked(true);
        (row.landscape ? d.ShowRadioButton : d.SlideRadioButton)->setChecked(true);
        (row.destination == 1          ? d.WordRadioButton
                : row.destination == 2 ? d.PPRadioButton
                                       : d.OtherRadioButton)
            ->setChecked(true);
        (row.defaultSize ? d.DefSizeRadioButton : d.CustSizeRadioButton)->setChecked(true);
        // The height is calculated unless this box is unticked, so it goes first. The three values
        // typed after it must then reach the owner unchanged.
        if (!row.defaultSize) {
            d.HgtCheckBox->setChecked(false);
            d.PixWidSpinEdit->setText(QStringLiteral("700"));
            d.PixHgtSpinEdit->setText(QStringLiteral("500"));
            d.MarginSpinEdit->SetValue(2);
        }
        d.ClipButton->click();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].bitmap, row.bitmap);
        EXPECT_EQ(pictures[0].CWid, row.w);
        EXPECT_EQ(pictures[0].CHgt, row.h);
        EXPECT_EQ(pictures[0].Margin, row.m);
        EXPECT_EQ(pictures[0].CalcHgt, row.calc);
        EXPECT_EQ(pictures[0].ShadingOffset, row.spacing);
        // An empty file name is how the owner's routine is told that the picture goes to the
        // clipboard.
        EXPECT_TRUE(pictures[0].FilNam.isEmpty());
        dialog.reset();
    }
}

TEST_F(GraphOutputDialog, OtherDestinationAndCalculatedHeightSetTheSizeControls)
{
    TQELGraphOutput& d = Open();
    d.PPRadioButton->setChecked(true);
    EXPECT_TRUE(d.PPGroupBox->isEnabled());
    EXPECT_TRUE(d.SlideRadioButton->isEnabled());
    d.SlideRadioButton->setChecked(true);
    EXPECT_EQ(d.PixWidSpinEdit->GetValue(), 1440);
    EXPECT_EQ(d.PixHgtSpinEdit->GetValue(), 1920);
    EXPECT_EQ(d.MarginSpinEdit->GetValue(), 6);
    EXPECT_FALSE(d.HgtCheckBox->isChecked());
    // Leaving PowerPoint for Other keeps the unticked calculated height, so the height edit
    // becomes usable at once. Ticking the box below locks only the height and leaves width and
    // margin open.
    d.OtherRadioButton->setChecked(true);
    EXPECT_TRUE(d.CustSizeRadioButton->isChecked());
    EXPECT_FALSE(d.DefSizeRadioButton->isEnabled());
    EXPECT_FALSE(d.PPGroupBox->isEnabled());
    EXPECT_TRUE(d.PixHgtSpinEdit->isEnabled());
    d.HgtCheckBox->setChecked(true);
    EXPECT_FALSE(d.PixHgtSpinEdit->isEnabled());
    EXPECT_TRUE(d.PixWidSpinEdit->isEnabled());
    EXPECT_TRUE(d.MarginSpinEdit->isEnabled());
}

TEST_F(GraphOutputDialog, ExportFileNamesAndTheirExtensionQuestions)
{
    TQELGraphOutput& d = Open();
    // The lower-case extension counts as .BMP, so no question is asked. After the successful write
    // the file's folder becomes the current export folder.
    host.chosenFile = scratch.file(QStringLiteral("profile.bmp"));
    d.FileButton->click();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].Title, QStringLiteral(" Export Bitmap file"));
    EXPECT_EQ(host.requests[0].Filter, QStringLiteral("Bitmap files (*.BMP)"));
    EXPECT_EQ(host.requests[0].FileName, QStringLiteral("Glucose run 3.BMP"));
    EXPECT_TRUE(messages.requests.isEmpty());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].FilNam, scratch.file(QStringLiteral("profile.bmp")));
    EXPECT_EQ(host.CurGraphExpFolder(), qel::WithoutTrailingSlash(scratch.path()));

    // No extension: the question, and OK writes under that name.
    host.chosenFile = scratch.file(QStringLiteral("profile"));
    messages.answer = QMessageBox::Ok;
    d.FileButton->click();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "The specified file name does not have a .BMP extension and will not be recognised as a "
            "Bitmap file by other applications."));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1].FilNam, scratch.file(QStringLiteral("profile")));

    // Cancel on the question and a name that begins with a dot write nothing.
    messages.answer = QMessageBox::Cancel;
    d.EMFRadioButton->setChecked(true);
    host.chosenFile = scratch.file(QStringLiteral("profile.wmf"));
    d.FileButton->click();
    EXPECT_EQ(messages.requests.last().text,
        QStringLiteral(
            "The specified file name does not have a .EMF extension and will not be recognised as an "
            "Enhanced Metafile by other applications."));
    EXPECT_EQ(host.requests.back().Title, QStringLiteral(" Export Enhanced Metafile"));
    EXPECT_EQ(host.requests.back().Filter, QStringLiteral("Enhanced Metafiles (*.EMF)"));
    EXPECT_EQ(host.requests.back().FileName, QStringLiteral("Glucose run 3.EMF"));
    host.chosenFile = scratch.file(QStringLiteral(".emf"));
    d.FileButton->click();
    EXPECT_EQ(messages.requests.last().text, QStringLiteral("The specified file name is invalid."));
    EXPECT_EQ(messages.requests.last().icon, qel::MessageIcon::Error);
    host.chosenFile.clear();
    d.FileButton->click();
    // The count is still 2 after three more attempts: the question answered with Cancel, the name
    // that is only an extension, and an empty name from the host.
    EXPECT_EQ(pictures.size(), 2u);

    // A picture named .png is written (as PNG) without the question; the extension of another
    // format the dialog writes is refused.
    struct Row {
        const char* file;
        bool bitmap, written;
    };
    // The message answer is still Cancel here, so a .png name that raised the question would not
    // be written. PNG belongs to the bitmap format only, and as a metafile name it is refused like
    // the others.
    const Row rows[] = { { "profile.png", true, true }, { "profile.PNG", true, true },
        { "profile.emf", true, false }, { "profile.bmp", false, false }, { "profile.png", false, false } };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + (r.bitmap ? " as bitmap" : " as metafile"));
        (r.bitmap ? d.BMPRadioButton : d.EMFRadioButton)->setChecked(true);
        host.chosenFile = scratch.file(QString::fromLatin1(r.file));
        messages.requests.clear();
        const std::size_t before = pictures.size();
        d.FileButton->click();
        EXPECT_EQ(pictures.size(), before + (r.written ? 1 : 0));
        if (r.written) {
            EXPECT_TRUE(messages.requests.isEmpty());
            EXPECT_EQ(pictures.back().FilNam, host.chosenFile);
            continue;
        }
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        // "profile" has seven letters, so mid(7) leaves the extension with its dot. For
        // profile.png as a metafile the text names .PNG as the wrong extension and .EMF as the one
        // to give.
        EXPECT_EQ(messages.requests[0].text,
            QStringLiteral(
                "The specified file name has the %1 extension of another file format.  Give it a %2 "
                "extension.")
                .arg(QString::fromLatin1(r.file).mid(7).toUpper(), r.bitmap ? ".BMP" : ".EMF"));
    }
}

TEST_F(GraphOutputDialog, ProposedNameFollowsTheKind)
{
    // These routines give no GraphFileName, so the proposed name has to come from the host's data
    // file: /lab/method.QEL becomes method.BMP.
    qel::GraphOutputRoutines regression;
    regression.Bitmap = [](int, int, int, int, bool, const QString&) {};
    ASSERT_TRUE(qel::RegisterGraphOutput(11, regression));
    // Kind 6 is not in the table of output kinds, so registering it is refused even with usable
    // routines.
    EXPECT_FALSE(qel::RegisterGraphOutput(6, regression));
    host.dataFile = QStringLiteral("/lab/method.QEL");
    TQELGraphOutput& d = Open(11);
    host.chosenFile.clear();
    d.FileButton->click();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].FileName, QStringLiteral("method.BMP"));
    host.dataFile.clear(); // no data window: no proposed name
    d.FileButton->click();
    EXPECT_EQ(host.requests[1].FileName, QString());
}

TEST_F(GraphOutputDialog, NumberEditKeysAndExitClamps)
{
    TQELGraphOutput& d = Open();
    d.show();
    d.OtherRadioButton->setChecked(true);
    d.PixWidSpinEdit->setFocus();
    // Each of the three characters is refused with one beep, as the edits take whole numbers
    // without a sign.
    for (char c : { '+', '-', '.' })
        QTest::keyClick(d.PixWidSpinEdit, c);
    EXPECT_EQ(entryBeeps, 3);
    d.PixWidSpinEdit->setText(QStringLiteral("20"));
    d.PixHgtSpinEdit->setFocus();
    QApplication::processEvents();
    // The exit handler is also called directly, so the clamp from 20 to 100 does not depend on the
    // window system having delivered the focus change.
    d.PixWidSpinEditExit();
    EXPECT_EQ(d.PixWidSpinEdit->GetValue(), 100);
    EXPECT_EQ(d.PixWidSpinEdit->text(), QStringLiteral("100"));
    // A click made by the program does not move the focus, so the edit has not been left. The
    // print command itself must bring 250 down to 100 before printing.
    d.PrSizeSpinEdit->setText(QStringLiteral("250"));
    d.PrintButton->click();
    EXPECT_EQ(d.PrSizeSpinEdit->text(), QStringLiteral("100"));
    QTest::keyClick(d.PixHgtSpinEdit, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.PixHgtSpinEdit, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

// Opened as a plot window opens it: centred on the screen, not over the window; Enter runs the
// focused push button and leaves the dialog open, and is swallowed everywhere else; after an
// output the button that ran it has the focus again.
TEST_F(GraphOutputDialog, OpensCentredAndEnterRunsOnlyTheFocusedButton)
{
    // The window is small and in the corner, so a dialog centred on it would not be at the screen
    // position checked below.
    QWidget window;
    window.setGeometry(0, 0, 200, 150);
    window.show();
    // The checks run inside the callback. Without this flag the test would pass if the dialog
    // never appeared and none of them ran.
    bool ran = false;
    qeltest::WhenModal<TQELGraphOutput>([&](TQELGraphOutput* d) {
        ran = true;
        const QRect screen = qel::ScreenRectOf(d);
        EXPECT_EQ(d->pos(),
            QPoint(screen.left() + (screen.width() - d->width()) / 2,
                screen.top() + (screen.height() - d->height()) / 2));
        EXPECT_EQ(d->focusWidget(), d->PrintButton);
        QTest::keyClick(d->PrintButton, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(printSpacings.size(), 1u) << "Enter on the focused Print button prints";
        EXPECT_EQ(d->focusWidget(), d->PrintButton);

        struct Row {
            const char* name;
            QWidget* control;
        };
        const Row rows[] = { { "centring box", d->PrHorzCheckBox }, { "format button", d->EMFRadioButton },
            { "spacing button", d->P[4] }, { "retain box", d->RetainCheckBox },
            { "size edit", d->PrSizeSpinEdit } };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            row.control->setFocus();
            // Only buttons have a checked state. It is noted before the keys, because an Enter
            // that acted as a click would change a check box or select a radio button.
            const bool checked = qobject_cast<QAbstractButton*>(row.control)
                && static_cast<QAbstractButton*>(row.control)->isChecked();
            for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
                QTest::keyClick(row.control, key);
            ASSERT_TRUE(d->isVisible()) << "Enter closed the dialog";
            if (auto* b = qobject_cast<QAbstractButton*>(row.control)) {
                EXPECT_EQ(b->isChecked(), checked);
            }
        }
        // Still the one print from before the loop: ten key presses, two on each of five controls,
        // have started no output.
        EXPECT_EQ(printSpacings.size(), 1u);
        EXPECT_TRUE(pictures.empty());

        d->ClipButton->setFocus();
        QTest::keyClick(d->ClipButton, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(pictures.size(), 1u);
        EXPECT_TRUE(pictures.empty() || pictures[0].FilNam.isEmpty());
        EXPECT_EQ(d->focusWidget(), d->ClipButton) << "the output gives the focus back";

        d->CloseButton->setFocus();
        QTest::keyClick(d->CloseButton, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible()) << "Enter on the focused Close button closes";
        // If Enter failed to close the dialog, this ends it, as RunPlotOutputDialog would
        // otherwise not return and the test would hang.
        if (d->isVisible())
            d->reject();
    });
    // Runs the dialog modally and returns when it has closed, so the callback has to be in place
    // before this call. This dialog is not the fixture's own, which stays empty in this test.
    qel::RunPlotOutputDialog(&window, QStringLiteral(" Output variance function graph"), 14, true);
    EXPECT_TRUE(ran);
    EXPECT_EQ(QELGraphOutput, nullptr);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(GraphOutputDialog, PrinterMessagesAndPrintFailures)
{
    TQELGraphOutput& d = Open();
    const QString noPrinter = QStringLiteral(
        "Could not find a printer.  To access printing functions you will need to close the program, install "
        "one or more printers, then restart the program.");

    // The current printer went away; the default one is selected but a trial job fails.
    currentPrinter = QStringLiteral("Gone");
    // The folder in this path does not exist, so the PDF file cannot be opened and the trial job
    // fails. The owner's print routine must not be reached.
    printer.setOutputFileName(scratch.file(QStringLiteral("missing/folder/trial.pdf")));
    d.PrintButton->click();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Error while accessing the printer."));
    EXPECT_TRUE(printSpacings.empty());

    // A print that fails inside the owner.
    printer.setOutputFileName(scratch.file(QStringLiteral("trial.pdf")));
    printFails = true;
    d.PrintButton->click();
    ASSERT_EQ(printSpacings.size(), 1u);
    EXPECT_EQ(PrintJobKind, -2);
    EXPECT_EQ(messages.requests.last().text,
        QStringLiteral("An error occurred while printing the graph.  Contact the program author if the "
                       "problem persists."));

    // Cancelled in the print start dialog: nothing printed, nothing said.
    printFails = false;
    cancelPrintStart = true;
    // The message count is kept because a cancelled print must be silent. The recorder still holds
    // the messages of the two failures above.
    const auto said = messages.requests.size();
    d.PrintButton->click();
    EXPECT_EQ(printSpacings.size(), 1u);
    EXPECT_EQ(messages.requests.size(), said);

    // A successful print with the job kind of the table.
    cancelPrintStart = false;
    // The same dialog prints again after a refused, a failed and a cancelled attempt. PrintJobKind
    // goes from the -2 of the failure to 14, the job kind listed for output kind 14.
    d.PrintButton->click();
    EXPECT_EQ(PrintJobKind, 14);
    EXPECT_EQ(printSpacings.size(), 2u);
    EXPECT_EQ(messages.requests.size(), said);

    // No printer at all: the warning, the flag cleared, and later attempts ask no printer.
    printers.names.clear();
    printers.usable.clear();
    printers.defaultName.clear();
    d.PrintButton->click();
    EXPECT_EQ(messages.requests.last().text, noPrinter);
    EXPECT_EQ(messages.requests.last().icon, qel::MessageIcon::Warning);
    EXPECT_FALSE(PrinterOK);
    // With PrinterOK cleared, the setup button gives the same warning and stops there, so the
    // runner's counter stays at 0.
    d.PrSetupButton->click();
    EXPECT_EQ(messages.requests.last().text, noPrinter);
    EXPECT_EQ(setups, 0);
    EXPECT_EQ(printSpacings.size(), 2u);
}

TEST_F(GraphOutputDialog, PdfPrintOnANearlyFullDiskSaysDiskFullAndKeepsTheOldFile)
{
    qeltest::SmallTmpfs disk(256);
    // Mounting needs rights that a test machine may not give, so the test is skipped there and not
    // failed.
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString target = disk.file(QStringLiteral("graph.pdf"));
    const QByteArray old = "%PDF-1.4\nthe old graph\n%%EOF\n";
    {
        // The block closes the file at its end, so the old content is on the disk before the
        // remaining space is filled.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    ASSERT_TRUE(disk.fillLeaving(6000));
    // Without a system printer the print goes to a PDF file whose name is asked for, and the asker
    // answers with the old file's path.
    qel::SetSystemPrinterPresence([] { return false; });
    qel::SetPdfFileNameAsker([&](QWidget*) { return target; });
    // Takes out the fixture's recording routines, since this test needs a print routine that runs
    // a real job and meets the full disk.
    qel::ResetGraphOutputRegistry();
    qel::GraphOutputRoutines r;
    r.Print = [](int) {
        qel::RunPrintJob(QStringLiteral("QEL Graph"), 1, [](QPainter& p, int) {
            for (int line = 0; line < 80; ++line)
                p.drawText(100, 100 + 120 * line, QStringLiteral("curve point %1").arg(line));
        });
    };
    ASSERT_TRUE(qel::RegisterGraphOutput(14, r));
    TQELGraphOutput& d = Open();
    d.PrintButton->click();
    // Removed before the checks, because a failing ASSERT leaves the test at once and TearDown
    // does not reset this hook, which refers to local variables.
    qel::SetPdfFileNameAsker({});
    EXPECT_EQ(PrintJobKind, -2);
    ASSERT_EQ(messages.requests.size(), 1);
    // Just one message, and it names the disk. The general text about a failed print must not come
    // as well, although PrintJobKind is -2 here too.
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Unable to write the PDF file to disk.  Disk full?"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}

TEST_F(GraphOutputDialog, PrinterSetupRunsWithAUsablePrinter)
{
    TQELGraphOutput& d = Open();
    // The runner returns true without showing anything, so the count proves that the printer check
    // passed and the setup was reached.
    d.PrSetupButton->click();
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(d.isEnabled());
}

TEST_F(GraphOutputDialog, ClipboardAndFileFailuresAreReportedAndTheDialogStaysUsable)
{
    // Turns the host's beeps on, so that the recorded message can be checked for carrying one.
    host.SetBeeps(true, true);
    pictureFails = true;
    TQELGraphOutput& d = Open();
    d.ClipButton->click();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "An error occurred while copying the graph to the clipboard.  Contact the program author if "
            "the problem persists."));
    EXPECT_TRUE(messages.requests[0].beep);
    EXPECT_TRUE(d.isEnabled());
    host.chosenFile = scratch.file(QStringLiteral("a.BMP"));
    // The same exception gives another text here than for the clipboard: the command decides the
    // wording, and for a file it names the format and suggests a full disk.
    d.FileButton->click();
    EXPECT_EQ(messages.requests.last().text,
        QStringLiteral("Unable to write the Bitmap file to disk.  Disk full?"));
    d.EMFRadioButton->setChecked(true);
    host.chosenFile = scratch.file(QStringLiteral("a.EMF"));
    d.FileButton->click();
    EXPECT_EQ(messages.requests.last().text,
        QStringLiteral("Unable to write the Metafile file to disk.  Disk full?"));
    EXPECT_EQ(host.CurGraphExpFolder(), QString()); // a failed write keeps the folder
    EXPECT_TRUE(d.isEnabled());
}

// A picture that fails otherwise than in its making or writing is no disk problem: the report names
// the command and its failure, and the dialog stays usable.
TEST_F(GraphOutputDialog, AFileFailureThatIsNoWriteFailureNamesTheCommand)
{
    pictureBreaks = true;
    TQELGraphOutput& d = Open();
    host.chosenFile = scratch.file(QStringLiteral("b.BMP"));
    // Sends real mouse events, so the command runs from Qt's event handling and the exception has
    // to be caught inside the dialog's own code.
    QTest::mouseClick(d.FileButton, Qt::LeftButton);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_FALSE(messages.requests[0].text.contains(QStringLiteral("Disk full?")));
    EXPECT_TRUE(messages.requests[0].text.contains(QStringLiteral("no such element")))
        << messages.requests[0].text.toStdString();
    EXPECT_TRUE(d.isEnabled());
    // A busy cursor set for the command must be taken back on the failing path too, or it would
    // stay over the whole program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(GraphOutputKinds, TableAndRegistry)
{
    // Numbers with no entry: four gaps inside the range, and 0 and 23 at its ends. The lookup
    // answers with a null pointer, so callers have to test it.
    for (int kind : { 6, 16, 17, 21, 0, 23 })
        EXPECT_EQ(qel::FindGraphOutputKind(kind), nullptr) << kind;
    // Pairs of output kind and print job kind. The two numbers are not the same thing: kind 9
    // prints as job 10, and kinds 14 and 15 share job 14.
    const std::pair<int, int> jobKinds[] = { { 1, 4 }, { 7, 7 }, { 9, 10 }, { 13, 13 }, { 14, 14 },
        { 15, 14 }, { 19, 35 }, { 20, 36 }, { 22, 38 } };
    for (auto [kind, job] : jobKinds) {
        ASSERT_NE(qel::FindGraphOutputKind(kind), nullptr) << kind;
        EXPECT_EQ(qel::FindGraphOutputKind(kind)->PrintJobKind, job) << kind;
    }
    EXPECT_STREQ(qel::FindGraphOutputKind(14)->Caption, " Output variance function graph");
    // The registry is global and this test has no fixture, so it empties the registry itself
    // first. Kind 14 is then accepted with no routines set, and it is found until it is
    // unregistered, which leaves the registry empty again.
    qel::ResetGraphOutputRegistry();
    EXPECT_EQ(qel::GraphOutputRoutinesOf(14), nullptr);
    EXPECT_TRUE(qel::RegisterGraphOutput(14, {}));
    EXPECT_NE(qel::GraphOutputRoutinesOf(14), nullptr);
    qel::UnregisterGraphOutput(14);
    EXPECT_EQ(qel::GraphOutputRoutinesOf(14), nullptr);
}

} // namespace
