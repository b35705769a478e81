/*
 * Exercises the three session options dialogs, one each for the Hist, Pred and BV kinds, together
 * with the plot window that opens them. The design code in the shared histogram state decides
 * which dialog opens and which controls it offers. Tests of the open dialog queue their steps with
 * WhenShown and then press a button or menu entry, which blocks until the dialog closes. Tests of
 * rules, help numbers and patterns set the design code directly, build the dialog without showing
 * it, and put code 100 back at the end.
 */
#include "common/Screenshot.h"
#include "histograms/HistTestSets.h"
#include "datafiles/gui/DataWindowHost.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PatternComboBox.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

using Kind = TQELSessionOptions::Kind;

// Looks through the three global dialog pointers and returns the one that is set, as their common
// base. The result is null when no session dialog is open, which the tests also use to check that
// closing has cleared the pointer.
TQELSessionOptions* OpenSession()
{
    if (QELHistSession)
        return QELHistSession;
    if (QELPredSession)
        return QELPredSession;
    return QELBVSession;
}

class HistSessionKinds : public histtest::FourSetWindow {
protected:
    void TearDown() override
    {
        // The base fixture is torn down first; the pointer count and the program folder are then
        // reset because both are global and would otherwise carry over into the next test.
        histtest::FourSetWindow::TearDown();
        qel::HistUnit().NumPointers = 0;
        ResetProgramFolder();
    }
    // User CVs 1 and 2 at the means 5 and 9 (612), or the biological CV with user CV 1 at 6, 8 and
    // 12 (1410), drawn through the configure dialog's OK.
    void Configure(int Code)
    {
        // The steps have to be registered before ConfigButtonClick, since that call opens the
        // dialog they act on and the design code is checked as soon as it returns.
        histtest::WhenConfigShown([Code](TQELHistConfig* d) {
            (Code >= 900 ? d->BiologicalRadioButton : d->ErrorRadioButton)->click();
            // Ticks left from an earlier configuration would add to the design and change its
            // code, so the four error boxes are cleared first.
            for (int s = 1; s <= 4; ++s)
                d->ErrorBox(s)->setChecked(false);
            const std::vector<double> means
                = Code >= 900 ? std::vector<double> { 6, 8, 12 } : std::vector<double> { 5, 9 };
            for (std::size_t i = 0; i < means.size(); ++i) {
                // The spin edits and check boxes are numbered from 1 while the means are numbered
                // from 0, so mean 5 of the 612 design goes into box 1 and mean 9 into box 2.
                d->ValSpinEdit[i + 1]->setText(FloatToStr(means[i]));
                d->ValCheckBox[i + 1]->setChecked(true);
            }
            d->User1CheckBox->setChecked(true);
            if (Code < 900)
                d->User2CheckBox->setChecked(true);
            // setChecked does not emit clicked, so the update that follows a user's click is
            // requested explicitly. The argument matches the last user CV box ticked: 1 for the
            // biological design, 2 for the error design.
            d->UpdateErrorCheckBox(Code >= 900 ? 1 : 2);
            d->accept();
        });
        window->ConfigButtonClick();
        ASSERT_EQ(qel::HistDesignCodeRef(), Code);
    }
    // Runs Step on the session dialog once it shows, then cancels it unless Step closed it.
    void WhenShown(std::function<void(TQELSessionOptions*)> Step)
    {
        // Step is copied into the timer because the timer fires after WhenShown has returned.
        // Whatever Step captures by reference must live until the click that opens the dialog
        // returns, so callers declare their flags in the test body.
        QTimer::singleShot(0, [Step] {
            TQELSessionOptions* d = OpenSession();
            ASSERT_NE(d, nullptr);
            Step(d);
            // Without this the dialog would stay open whenever Step leaves it so, and the click
            // that opened it would never return.
            if (d->isVisible())
                d->reject();
        });
    }
    // Plot type of the current design: the tests pair code 100 with type 1, 612 with type 6 and
    // 1130 with type 11. It is read afresh on each call, so it follows Configure.
    static int Type() { return qel::HistPlotType(qel::HistDesignCodeRef()); }
    // The same type as an unsigned index into the option arrays, whose entries are addressed by
    // type number.
    static std::size_t K() { return std::size_t(Type()); }
};

} // namespace

TEST_F(HistSessionKinds, TheSessionButtonOpensTheDialogOfThePlotType)
{
    struct Row {
        int code;
        Kind kind;
        int shadings;
        QStringList elements;
        QString titleCheck, labelCheck;
        bool table;
    };
    const Row rows[] = {
        { 100, Kind::Hist, 4,
            { QStringLiteral("Set &ID"), QStringLiteral("&N"), QStringLiteral("&Minimum"),
                QStringLiteral("Ma&ximum"), QStringLiteral("M&ean"), QStringLiteral("S&D"),
                QStringLiteral("C&V") },
            QStringLiteral("Show Graph Title"), QStringLiteral("Show &Graph Labels"), false },
        { 612, Kind::Pred, 2, { QStringLiteral("S&D"), QStringLiteral("C&V") },
            QStringLiteral("Show &Graph Title"), QStringLiteral("Show Graph &Labels"), true },
        { 1410, Kind::BV, 2, { QStringLiteral("Bio&logical"), QStringLiteral("&Error") },
            QStringLiteral("Show Graph Title"), QStringLiteral("Show &Graph Labels"), true },
    };
    for (const Row& r : rows) {
        // The row for code 100 comes first and uses the design the fixture starts with, because
        // Configure can only build the two other designs.
        if (r.code != 100)
            Configure(r.code);
        // The expectations sit in a callback, so a dialog that never opened would fail none of
        // them; this flag makes that case fail.
        bool seen = false;
        WhenShown([&](TQELSessionOptions* d) {
            seen = true;
            EXPECT_EQ(d->K, r.kind) << r.code;
            EXPECT_EQ(d->windowTitle(), QStringLiteral(" Session Options"));
            EXPECT_EQ(d->ShadingComboBox->count(), r.shadings) << r.code;
            QStringList captions;
            // The captions are compared with their ampersands, so a changed Alt shortcut fails the
            // test just as a changed word does.
            for (const auto& e : d->Elements)
                captions << e.Box->text();
            EXPECT_EQ(captions, r.elements) << r.code;
            EXPECT_EQ(d->TitleCheckBox->text(), r.titleCheck) << r.code;
            EXPECT_EQ(d->LabelCheckBox->text(), r.labelCheck) << r.code;
            EXPECT_EQ(d->DataTableCheckBox != nullptr, r.table) << r.code;
            EXPECT_EQ(d->TouchRadioButton != nullptr, r.kind == Kind::Hist) << r.code;
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            EXPECT_FALSE(d->GraphChanged()) << r.code;
            if (!qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(d, QStringLiteral("hist-session-%1").arg(r.code));
        });
        EXPECT_TRUE(window->SessionButton->isEnabled());
        window->SessionButton->click();
        EXPECT_TRUE(seen) << r.code;
        EXPECT_EQ(OpenSession(), nullptr);
    }
}

TEST_F(HistSessionKinds, ErrorPlotApplyThenCancelRestoresOptionsTitlesAndLabels)
{
    Configure(612);
    const std::size_t k = K();
    // The starting state has the table shown and the CV label off, so the first click on the CV
    // label has something to push out.
    qel::HistOptionsRef().HistShowTitle[k] = true;
    qel::HistOptionsRef().HistShowTable[k] = true;
    qel::HistOptionsRef().HistLabelCV[k] = false;
    // Redrawing first makes the label state copied below belong to these options, which is the
    // state Cancel has to return to.
    window->DisplayHist();
    const QStringList titles = qel::HistTitlesRef();
    const qel::HistTypeOptionArrays options = qel::HistOptionsRef();
    const qel::HistLabelState labels = qel::HistUnit().L;
    bool excluded = false, applied = false, applyOff = false;
    WhenShown([&](TQELSessionOptions* d) {
        // Type 6 shows the CV either in the labels or in the table.
        d->StyleRadios[4]->click();
        // Element 1 is the CV label. Ticking it must untick the table, and ticking the table two
        // lines further on must untick the label again, so the exclusion is tested both ways.
        d->Elements[1].Box->click();
        excluded = d->Elements[1].Box->isChecked() && !d->DataTableCheckBox->isChecked();
        d->DataTableCheckBox->click();
        excluded = excluded && !d->Elements[1].Box->isChecked();
        d->TitleEditComboBox->setEditText(QStringLiteral("Two means"));
        d->TitleEditComboBoxExit();
        d->ApplyButton->click();
        const qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
        // Titles lie in one flat list with six per type, so type 6 begins at 6 * 5 = 30 and a
        // title index of 2 would mean entry 32. The table was clicked last, which is why it is
        // expected on and the CV label off.
        applied = O.HistIDStyle[k] == 4 && O.HistShowTable[k] && !O.HistLabelCV[k]
            && qel::HistTitlesRef().value(6 * 5 + O.HistTitleIndex[k]) == QStringLiteral("Two means");
        applyOff = !d->ApplyButton->isEnabled();
    });
    window->SessionButton->click();
    EXPECT_TRUE(excluded);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(applyOff);
    EXPECT_EQ(qel::HistTitlesRef(), titles);
    // The complete option set is compared, so Cancel must also leave fields alone that the steps
    // above never touched.
    EXPECT_EQ(qel::HistOptionsRef(), options);
    EXPECT_EQ(qel::HistUnit().L.LabelPosX, labels.LabelPosX);
    EXPECT_EQ(qel::HistUnit().L.LabelDrawnX, labels.LabelDrawnX);
    EXPECT_EQ(qel::HistUnit().L.NumLabels, labels.NumLabels);
}

TEST_F(HistSessionKinds, EnablingRulesByPlotType)
{
    struct Row {
        int code;
        Kind kind;
        bool tableShown; // the table control (check box or group) is offered
        bool radiosEnabled, detailsEnabled;
        int shadings;
    };
    const Row rows[] = {
        { 210, Kind::Pred, false, false, false, 2 },
        { 330, Kind::Pred, true, false, false, 2 },
        { 413, Kind::Pred, false, false, false, 2 },
        { 612, Kind::Pred, true, true, true, 2 },
        { 813, Kind::Pred, false, true, true, 2 },
        { 900, Kind::BV, false, false, false, 4 },
        { 1010, Kind::BV, false, false, false, 2 },
        { 1130, Kind::BV, true, false, false, 2 },
        { 1300, Kind::BV, true, true, false, 2 },
        { 1530, Kind::BV, true, true, true, 2 },
    };
    for (const Row& r : rows) {
        // Only the design code changes here; no plot of that design is drawn. The dialog is built
        // and filled by hand, and Fill has to come after the code is set because the controls
        // depend on it.
        qel::HistDesignCodeRef() = r.code;
        std::unique_ptr<TQELSessionOptions> d;
        if (r.kind == Kind::Pred)
            d = std::make_unique<TQELPredSession>(window.get());
        else
            d = std::make_unique<TQELBVSession>(window.get());
        d->Fill();
        // Some dialogs offer a group of table controls and others a single check box; the group
        // takes precedence where there is one.
        QWidget* table = d->TableGroupBox ? static_cast<QWidget*>(d->TableGroupBox) : d->DataTableCheckBox;
        // The dialog is never shown, so isVisible would be false for every child. isVisibleTo asks
        // instead whether the control would appear if the dialog did.
        EXPECT_EQ(table->isVisibleTo(d.get()), r.tableShown) << r.code;
        EXPECT_EQ(table->isEnabled(), r.tableShown) << r.code;
        EXPECT_EQ(d->StyleRadios[1]->isEnabled(), r.radiosEnabled) << r.code;
        EXPECT_EQ(d->StyleRadios[4]->isEnabled(), r.detailsEnabled) << r.code;
        EXPECT_EQ(d->ShadingComboBox->count(), r.shadings) << r.code;
        // The shading in force is the item index + 1 on two-item lists, the index on four.
        d->ShadingComboBox->setCurrentIndex(1);
        EXPECT_EQ(d->ShadingOf(1), r.shadings == 4 ? 1 : 2) << r.code;
    }
    qel::HistDesignCodeRef() = 100;
}

TEST_F(HistSessionKinds, BiologicalTypeElevenKeepsTheBiologicalValueInOnePlace)
{
    qel::HistDesignCodeRef() = 1130;
    const std::size_t k = 11;
    // The biological value starts in the table and not in the labels, so that the first click
    // below has to move it.
    qel::HistOptionsRef().HistIDStyle[k] = 4;
    qel::HistOptionsRef().HistLabelBV[k] = false;
    qel::HistOptionsRef().HistTableBV[k] = true;
    qel::HistOptionsRef().HistShowTable[k] = true;
    TQELBVSession d(window.get());
    d.Fill();
    d.Tag = qel::HistDesignCodeRef();
    QCheckBox* labBV = d.Elements[0].Box;
    QCheckBox* tabBV = d.TableBoxes[0].Box;
    ASSERT_TRUE(labBV->isEnabled());
    ASSERT_TRUE(tabBV->isChecked());
    EXPECT_FALSE(d.TableBoxes[1].Box->isEnabled()); // no error values on type 11
    // This click unticks table box 0, and box 1 is disabled on this type, so box 2 alone decides
    // whether a table can still be shown. That is why the expectation further down is taken from
    // box 2 and not from a constant.
    labBV->click();
    EXPECT_TRUE(labBV->isChecked());
    EXPECT_FALSE(tabBV->isChecked());
    // No table row left: the table cannot be shown.
    EXPECT_EQ(d.DataTableCheckBox->isEnabled(), d.TableBoxes[2].Box->isChecked());
    // The way back: ticking the value in the table takes it out of the labels, and with one row
    // certain again the table must be available.
    tabBV->click();
    EXPECT_TRUE(tabBV->isChecked());
    EXPECT_FALSE(labBV->isChecked());
    EXPECT_TRUE(d.DataTableCheckBox->isEnabled());
    qel::HistDesignCodeRef() = 100;
}

TEST_F(HistSessionKinds, PopupEntriesOpenTheSessionDialogWithTheirFocus)
{
    struct Row {
        int code;
        // A pointer to member lets the rows name a menu entry without a window; it is resolved
        // against the fixture's window inside the loop.
        QAction* TQELHistPlot::*entry;
        Kind kind;
        std::function<QWidget*(TQELSessionOptions*)> control;
    };
    const Row rows[] = {
        { 100, &TQELHistPlot::HPM_Title, Kind::Hist,
            [](TQELSessionOptions* d) { return d->TitleEditComboBox; } },
        { 100, &TQELHistPlot::HPM_Restore, Kind::Hist,
            [](TQELSessionOptions* d) { return d->UserRestoreButton; } },
        { 612, &TQELHistPlot::HPM_TitleS, Kind::Pred,
            [](TQELSessionOptions* d) { return d->TitleCheckBox; } },
        { 612, &TQELHistPlot::HPM_DataStyle, Kind::Pred,
            [](TQELSessionOptions* d) { return d->ShadingComboBox; } },
        { 1410, &TQELHistPlot::HPM_TableS, Kind::BV,
            [](TQELSessionOptions* d) { return d->DataTableCheckBox; } },
        { 1410, &TQELHistPlot::HPM_LabelS, Kind::BV, [](TQELSessionOptions* d) { return d->LabelCheckBox; } },
    };
    // Remembers the design in force, so that neighbouring rows with the same code share one
    // configuration. Rows have to stay grouped by code with 100 in front, since Configure cannot
    // return to 100.
    int configured = 100;
    for (const Row& r : rows) {
        if (r.code != configured) {
            Configure(r.code);
            configured = r.code;
        }
        // The tests need every entry enabled, so labels and table values are switched on before
        // UpdateHistPopup, which sets the entries from the current options.
        qel::HistOptionsRef().HistShowLabels[K()] = true;
        qel::HistOptionsRef().HistTableBV[K()] = true;
        qel::HistOptionsRef().HistTableCV[K()] = true;
        window->UpdateHistPopup();
        // get() is needed because unique_ptr does not provide the ->* operator.
        QAction* a = window.get()->*r.entry;
        ASSERT_TRUE(a->isEnabled()) << r.code << " " << a->text().toStdString();
        bool focused = false;
        Kind kind = Kind::Hist;
        WhenShown([&](TQELSessionOptions* d) {
            kind = d->K;
            // The application has a focus widget only while one of its windows is active, which a
            // test run cannot count on. The dialog's own focusWidget names the child that holds
            // the focus within it either way.
            focused = QApplication::focusWidget() == r.control(d) || d->focusWidget() == r.control(d);
        });
        a->trigger();
        EXPECT_EQ(kind, r.kind) << r.code << " " << a->text().toStdString();
        EXPECT_TRUE(focused) << r.code << " " << a->text().toStdString();
    }
    // Type 6 has a data table but no pop-up entry for it: focus code 5 still reaches its box.
    Configure(612);
    bool focused = false;
    WhenShown([&](TQELSessionOptions* d) {
        focused = d->K == Kind::Pred && d->focusWidget() == d->DataTableCheckBox;
    });
    window->SessionDialogFocus(5);
    EXPECT_TRUE(focused);
}

TEST_F(HistSessionKinds, SavedDefaultsComeBackThroughRestore)
{
    const std::size_t k = 1;
    qel::RecordingMessageService messages;
    // Messages are recorded instead of shown while this object lives, so no message box can hold
    // up the test.
    const qel::ScopedMessageService scoped(messages);
    // Nothing stored yet: Restore from the user default tells so and changes nothing.
    bool unchanged = false;
    WhenShown([&](TQELSessionOptions* d) {
        // The button that is not selected is chosen, so the click makes a real change whatever the
        // starting style; that change must survive the failed restore.
        QRadioButton* other = d->TouchRadioButton->isChecked() ? d->SepRadioButton : d->TouchRadioButton;
        other->click();
        d->UserRestoreButton->setChecked(true);
        d->RestoreButton->click();
        unchanged = other->isChecked() && d->ApplyButton->isEnabled();
    });
    window->SessionButton->click();
    EXPECT_TRUE(unchanged);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Could not find a stored User default scheme."));
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);

    // OK with the save box stores the scheme of the type in the settings file.
    const int style = qel::HistOptionsRef().HistColumnStyle[k];
    WhenShown([&](TQELSessionOptions* d) {
        (style == 1 ? d->SepRadioButton : d->TouchRadioButton)->click();
        d->TitleCheckBox->setChecked(true);
        d->TitleEditComboBox->setEditText(QStringLiteral("Stored title"));
        d->TitleEditComboBoxExit();
        d->SaveCheckBox->setChecked(true);
        d->accept();
    });
    window->SessionButton->click();
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("QEL.USR"))));
    const qel::HistTypeOptionArrays saved = qel::HistOptionsRef();
    const QStringList savedTitles = qel::HistTitlesRef();
    // The column style is 1 for touching and 2 for separate columns, so 3 - style is the other
    // one: 3 - 1 = 2 and 3 - 2 = 1.
    EXPECT_EQ(saved.HistColumnStyle[k], 3 - style);

    // Read back independently of the dialog.
    QStringList readTitles;
    // The list gets its full length, 6 titles for each of 16 types, before reading; type 1 owns
    // entries 0 to 5, which are compared below.
    for (int i = 0; i < 96; ++i)
        readTitles.append(QString());
    qel::HistTypeOptionArrays read;
    int status = -1;
    ASSERT_TRUE(ReadHistErrorDesignDefaults(ProgramFolder, 1, readTitles, read, status));
    EXPECT_EQ(read.HistColumnStyle[k], saved.HistColumnStyle[k]);
    EXPECT_EQ(readTitles.mid(0, 6), savedTitles.mid(0, 6));

    // The program default, then Restore of the user default: the stored scheme is in force again.
    SetHistErrorDesignDefaults(1, qel::HistTitlesRef(), qel::HistOptionsRef());
    window->DisplayHist();
    bool restored = false, applyOff = false;
    WhenShown([&](TQELSessionOptions* d) {
        d->UserRestoreButton->setChecked(true);
        d->RestoreButton->click();
        // Both the controls and the shared options must show the stored style while the dialog is
        // still open, because Restore takes effect at once and leaves nothing for Apply.
        restored = (d->TouchRadioButton->isChecked() ? 1 : 2) == saved.HistColumnStyle[k]
            && qel::HistOptionsRef().HistColumnStyle[k] == saved.HistColumnStyle[k]
            && d->TitleEditComboBox->currentText() == QStringLiteral("Stored title");
        applyOff = !d->ApplyButton->isEnabled();
        d->accept();
    });
    window->SessionButton->click();
    EXPECT_TRUE(restored);
    EXPECT_TRUE(applyOff);
    EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[k], saved.HistColumnStyle[k]);
    // The count is still the one message from the first step, so neither the save nor the
    // successful restore reported anything.
    EXPECT_EQ(messages.requests.size(), 1);

    // Restore of the program default.
    WhenShown([&](TQELSessionOptions* d) {
        d->ProgramRestoreButton->setChecked(true);
        d->RestoreButton->click();
        d->accept();
    });
    window->SessionButton->click();
    QStringList programTitles;
    // Starts as a copy of the current options and then has type 1 set to the program defaults,
    // which gives the expected value without going through the dialog.
    qel::HistTypeOptionArrays program = qel::HistOptionsRef();
    SetHistErrorDesignDefaults(1, programTitles, program);
    EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[k], program.HistColumnStyle[k]);
}

TEST_F(HistSessionKinds, AltKeysAndTheWheelScrollWithinTheRange)
{
    WhenShown([&](TQELSessionOptions* d) {
        QScrollBar* bar = d->SessionScrollBox->verticalScrollBar();
        // A box lower than the dialog, so that it scrolls.
        d->SessionScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        d->resize(d->width(), 220);
        // The resize changes the scroll range only once the layout has been processed, so the
        // range is read after this.
        QApplication::processEvents();
        const int max = bar->maximum();
        // A fatal failure here leaves only the step function; WhenShown then still closes the
        // dialog and the test can end.
        ASSERT_GT(max, 0);
        // Maximum plus page step is the full height of the contents. With 600, for example, an
        // Alt+Down moves by 600 / 50 = 12 and a wheel notch by 600 / 20 = 30.
        const int range = max + bar->pageStep();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::AltModifier);
        // The keys are sent to a check box, not to the dialog, so the test also shows that they
        // scroll while a child control has the focus.
        QApplication::sendEvent(d->TitleCheckBox, &end);
        EXPECT_EQ(bar->value(), max);
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::AltModifier);
        QApplication::sendEvent(d->TitleCheckBox, &home);
        EXPECT_EQ(bar->value(), 0);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QApplication::sendEvent(d->TitleCheckBox, &down);
        EXPECT_EQ(bar->value(), std::min(max, range / 50));
        const QPointF at(5, 5);
        QWheelEvent up(at, d->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->TitleCheckBox, &up);
        // The bar stands at most one key step down, less than a wheel notch, so the first notch
        // already reaches the top and the second shows that the value stays at 0.
        QApplication::sendEvent(d->TitleCheckBox, &up);
        EXPECT_EQ(bar->value(), 0);
        QWheelEvent wheelDown(at, d->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->TitleCheckBox, &wheelDown);
        EXPECT_EQ(bar->value(), std::min(max, range / 20));
    });
    window->SessionButton->click();
}

TEST_F(HistSessionKinds, ActivationChecksTheSystemSettingsFirst)
{
    int checks = 0;
    // The callback refers to a local counter, so it is replaced by an empty one before the test
    // ends.
    qel::HistPlotHost().CheckSystemSettings = [&checks] { ++checks; };
    int sessionChecks = 0, graphChecks = 0;
    WhenShown([&](TQELSessionOptions* d) {
        // Opening the dialog may already have run the check, so only calls made after this point
        // are counted.
        const int before = checks;
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        sessionChecks = checks - before;
    });
    window->SessionButton->click();
    // WhenShown knows only the session dialogs, so the graph dialog gets its own timer and has to
    // be closed here for GraphButtonClick to return.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(QELHistGraph, nullptr);
        const int before = checks;
        QApplication::setActiveWindow(QELHistGraph);
        QApplication::processEvents();
        graphChecks = checks - before;
        QELHistGraph->reject();
    });
    window->GraphButtonClick();
    qel::HistPlotHost().CheckSystemSettings = [] {};
    EXPECT_GE(sessionChecks, 1);
    EXPECT_GE(graphChecks, 1);
}

TEST_F(HistSessionKinds, EachControlCarriesItsHelpNumber)
{
    struct Row {
        int code;
        // Builds the dialog of the row's kind directly, without opening it through the window.
        std::function<std::unique_ptr<TQELSessionOptions>(TQELHistPlot*)> make;
        std::vector<int> elements, table;
    };
    const Row rows[] = {
        { 100, [](TQELHistPlot* w) { return std::make_unique<TQELHistSession>(w); },
            { 2268, 2270, 2272, 2274, 2276, 2278, 2280 }, {} },
        { 612, [](TQELHistPlot* w) { return std::make_unique<TQELPredSession>(w); }, { 2278, 2280 }, {} },
        { 1530, [](TQELHistPlot* w) { return std::make_unique<TQELBVSession>(w); }, { 2282, 2283 },
            { 2286, 2288, 2290 } },
    };
    for (const Row& r : rows) {
        qel::HistDesignCodeRef() = r.code;
        const auto d = r.make(window.get());
        // The two column style buttons exist only in the dialog for code 100 and are null in the
        // others.
        if (d->TouchRadioButton) {
            EXPECT_EQ(qel::HelpContextOf(d->TouchRadioButton), 2250);
            EXPECT_EQ(qel::HelpContextOf(d->SepRadioButton), 2252);
        }
        EXPECT_EQ(qel::HelpContextOf(d->ShadingComboBox), 2254) << r.code;
        EXPECT_EQ(qel::HelpContextOf(d->TitleEditComboBox), 2256) << r.code;
        EXPECT_EQ(qel::HelpContextOf(d->TitleCheckBox), 2258) << r.code;
        // The four style buttons have consecutive even numbers: 2260, 2262, 2264 and 2266.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(qel::HelpContextOf(d->StyleRadios[std::size_t(i)]), 2258 + 2 * i) << r.code;
        // Checked as a fatal condition because the loop below indexes Elements by the length of
        // the expected list.
        ASSERT_EQ(d->Elements.size(), r.elements.size());
        for (std::size_t i = 0; i < r.elements.size(); ++i)
            EXPECT_EQ(qel::HelpContextOf(d->Elements[i].Box), r.elements[i]) << r.code;
        for (std::size_t i = 0; i < r.table.size(); ++i)
            EXPECT_EQ(qel::HelpContextOf(d->TableBoxes[i].Box), r.table[i]) << r.code;
        if (d->DataTableCheckBox) {
            EXPECT_EQ(qel::HelpContextOf(d->DataTableCheckBox), 2292) << r.code;
        }
        const std::pair<QWidget*, int> fixed[]
            = { { d->LabelCheckBox, 2284 }, { d->UserRestoreButton, 2294 }, { d->ProgramRestoreButton, 2296 },
                  { d->RestoreButton, 2298 }, { d->ApplyButton, 2300 }, { d->SaveCheckBox, 2302 },
                  { d->OKButton, 3000 }, { d->CancelButton, 3002 }, { d->HelpButton, 3004 } };
        for (const auto& [w, number] : fixed)
            EXPECT_EQ(qel::HelpContextOf(w), number) << r.code;
    }
    qel::HistDesignCodeRef() = 100;
}

TEST_F(HistSessionKinds, ShadingItemsAreDrawnAsTheirPatterns)
{
    // Row bytes from the top, repeated every four rows; 0 bits in the data colour.
    const std::array<unsigned char, 4> rising { 0xEE, 0xDD, 0xBB, 0x77 }, falling { 0x77, 0xBB, 0xDD, 0xEE },
        cross { 0xEE, 0x55, 0xBB, 0x55 }, solid { 0, 0, 0, 0 };
    struct Row {
        int code;
        int item;
        std::array<unsigned char, 4> rows;
        bool mono;
    };
    const Row rows[] = { { 100, 0, solid, false }, { 100, 1, rising, false }, { 100, 2, falling, false },
        { 100, 3, cross, false }, { 612, 0, rising, false }, { 612, 1, falling, true },
        { 900, 3, cross, false }, { 1530, 0, rising, true } };
    for (const Row& r : rows) {
        qel::HistDesignCodeRef() = r.code;
        // Both the design code and the colour mode are set before the dialog is built, so the box
        // belongs to this row from the start.
        WorkingTemplate.Mono = r.mono;
        const std::unique_ptr<TQELSessionOptions> d = r.code >= 900
            ? std::unique_ptr<TQELSessionOptions>(std::make_unique<TQELBVSession>(window.get()))
            : r.code == 100
            ? std::unique_ptr<TQELSessionOptions>(std::make_unique<TQELHistSession>(window.get()))
            : std::make_unique<TQELPredSession>(window.get());
        auto* box = dynamic_cast<qel::PatternComboBox*>(d->ShadingComboBox);
        ASSERT_NE(box, nullptr);
        // Three repeats of the pattern in each direction, 8 pixels wide and 4 rows high, so a
        // pattern that fails to tile shows up as well.
        QImage image(24, 12, QImage::Format_RGB32);
        // Grey marks pixels that Paint leaves untouched; they count as wrong as long as neither
        // pattern colour is this grey.
        image.fill(Qt::gray);
        {
            // The painter has its own scope so that it is finished before the pixels are read.
            QPainter p(&image);
            box->Paint(p, image.rect(), r.item);
        }
        const QColor ink = qel::ToQColor(r.mono ? WorkingTemplate.GraphColor : WorkingTemplate.HistDataColor);
        const QColor paper = qel::ToQColor(WorkingTemplate.BGColor);
        // If the two colours were equal, every pattern would compare as correct.
        ASSERT_NE(ink, paper);
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The highest bit is the leftmost pixel: x = 0 shifts by 7, x = 7 by 0, and x = 9
                // wraps to 1 and shifts by 6. A bit of 0 means ink.
                const bool inked = ((r.rows[std::size_t(y % 4)] >> (7 - x % 8)) & 1) == 0;
                // Mismatches are added up, so a bad pattern gives one failure with its row instead
                // of up to 24 * 12 = 288.
                wrong += image.pixelColor(x, y) != (inked ? ink : paper) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << r.code << " item " << r.item;
    }
    WorkingTemplate.Mono = false;
    qel::HistDesignCodeRef() = 100;
}

TEST_F(HistSessionKinds, EnterInTheTitleIsSwallowedAndEscCancels)
{
    const QStringList titles = qel::HistTitlesRef();
    bool openAfterEnter = false;
    WhenShown([&](TQELSessionOptions* d) {
        d->TitleEditComboBox->setEditText(QStringLiteral("Typed"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The keys go to the line edit inside the combo box, which is the widget that has the
        // focus while a title is typed.
        QApplication::sendEvent(d->TitleEditComboBox->lineEdit(), &enter);
        // A result of 0 alone would also fit a rejected dialog, so visibility is checked too.
        openAfterEnter = d->isVisible() && d->result() == 0;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc has to close the dialog by itself; WhenShown rejects it only if it is still visible.
        QApplication::sendEvent(d->TitleEditComboBox->lineEdit(), &esc);
    });
    window->SessionButton->click();
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(qel::HistTitlesRef(), titles);
}

TEST_F(HistSessionKinds, RestoringTheSchemeInForceResetsTheControlsWithoutRedrawing)
{
    // The scheme written is the one in force, so Restore will find options that match the drawing
    // already on screen.
    ASSERT_TRUE(WriteHistErrorDesignDefaults(ProgramFolder, 1, qel::HistTitlesRef(), qel::HistOptionsRef()));
    const int style = qel::HistOptionsRef().HistColumnStyle[1];
    // drawnAgain starts as true so that the test fails if the steps never run.
    bool back = false, applyOff = false, drawnAgain = true;
    WhenShown([&](TQELSessionOptions* d) {
        // The cache key of an image changes when its contents are altered or replaced, so an equal
        // key afterwards means nothing was redrawn.
        const qint64 drawing = window->StoreImage.cacheKey();
        (style == 1 ? d->SepRadioButton : d->TouchRadioButton)->click();
        ASSERT_TRUE(d->ApplyButton->isEnabled());
        d->UserRestoreButton->setChecked(true);
        d->RestoreButton->click();
        back = (d->TouchRadioButton->isChecked() ? 1 : 2) == style;
        applyOff = !d->ApplyButton->isEnabled();
        drawnAgain = window->StoreImage.cacheKey() != drawing;
    });
    window->SessionButton->click();
    EXPECT_TRUE(back);
    EXPECT_TRUE(applyOff);
    EXPECT_FALSE(drawnAgain);
}

TEST_F(HistSessionKinds, MessagesBeepAsTheSettingsSay)
{
    histtest::BeepSettings host;
    qel::RecordingMessageService messages;
    const qel::ScopedMessageService scoped(messages);
    struct Row {
        bool onError, onInformation;
    };
    // No row turns both settings on, so a beep can be traced to the one kind of message that is
    // allowed to make it.
    const Row rows[] = { { false, true }, { true, false }, { false, false } };
    // Restore of a user default that was never stored is information.
    for (const Row& r : rows) {
        host.OnError = r.onError;
        host.OnInformation = r.onInformation;
        // The recorder counts beeps over the whole test, so each row looks at the difference: 1
        // for the first row here and 0 for the other two.
        const int before = messages.beeps;
        WhenShown([&](TQELSessionOptions* d) {
            d->UserRestoreButton->setChecked(true);
            d->RestoreButton->click();
        });
        window->SessionButton->click();
        ASSERT_EQ(messages.requests.last().icon, qel::MessageIcon::Information);
        EXPECT_EQ(messages.beeps - before, r.onInformation ? 1 : 0) << r.onError << r.onInformation;
    }
    // Saving the defaults where the settings file cannot be written is an error.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("QEL.USR")));
    // A directory now holds the settings file's name, so opening it for writing fails in each row.
    // This part comes second because the loop above needs a folder in which nothing has been
    // stored.
    for (const Row& r : rows) {
        host.OnError = r.onError;
        host.OnInformation = r.onInformation;
        const int before = messages.beeps;
        // The message count is taken per row as well, so a failed save must report exactly once,
        // whether or not it beeps.
        const qsizetype shown = messages.requests.size();
        WhenShown([&](TQELSessionOptions* d) {
            d->SaveCheckBox->setChecked(true);
            d->accept();
        });
        window->SessionButton->click();
        ASSERT_EQ(messages.requests.size(), shown + 1);
        EXPECT_EQ(messages.requests.last().text,
            QStringLiteral("Error writing user preferences to disk.  Disk full?"));
        EXPECT_EQ(messages.beeps - before, r.onError ? 1 : 0) << r.onError << r.onInformation;
    }
}
