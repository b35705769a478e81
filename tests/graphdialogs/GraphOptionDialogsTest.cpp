/*
 * Drives the group and graph option dialogs of a graph window, with its CV calculator button and
 * inset configuration, and checks which settings change and when the graph is drawn again. The
 * dialogs are modal: a test hands WhenModal a lambda, then calls the window method that opens the
 * dialog, and the lambda edits, applies and closes it before that call returns. Settings are
 * globals shared by fixture, window and dialogs, so the fixture writes a known state and draws the
 * graph before each test. Most checks compare a count, setting or picture taken before the dialog
 * with the one found after it.
 */
#include "graphdialogs/gui/GraphOptionHooks.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrGroupForm.h"

#include "graph/GraphDocuments.h"
#include "graph/GraphFixtures.h"
#include "graph/gui/QELGraphForm.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "shell/WhenModal.h"

#include "GraphWindowFake.h"
#include "common/Screenshot.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The main window fake that also counts the position read-outs and records the calculators opened.
class FakeMain : public qeltest::FakeGraphMain {
public:
    // Compared with a value noted before the dialog opens, since drawing in SetUp may already have
    // raised it.
    int focusPosOn = 0;
    void FocusPosOn() override { ++focusPosOn; }
    // Nothing modal opens here, so the button click that leads to this call returns at once and
    // the test can inspect the recorded start values.
    void OpenCVCalculator(const qel::CVCalculatorStart& start, int) override { calculators << start; }
    QList<qel::CVCalculatorStart> calculators;
};

// Gives each test a visible window with three drawn functions on a pretended screen of 1024 by 768
// pixels. Tests that need another number of functions call SetUpProfiles again and redraw.
class OptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed sizes make the dialog positions computable on any machine: a centred dialog 600
        // pixels wide must start at (1024 - 600) / 2 = 212.
        TQELGrGroup::ScreenSizeOverride = QSize(1024, 768);
        TQELGrGraph::ScreenSizeOverride = QSize(1024, 768);
        qel::RegisterGraphOptionDialogs();
        SetDefaultGraphTemplate(WorkingTemplate);
        graphfixture::SetUpProfiles(3, 12);
        GraphDescription = "TSH assays";
        QPTitle = "Precision profiles";
        GraphXLabel = "TSH (mU/L)";
        // The per-type settings count from 1, so the loop runs from 1 to 5. ID kind 3 is the one
        // that the graph dialog shows as LongIDRadioButton.
        for (int t = 1; t <= 5; ++t) {
            qel::TypeTitleFlag(t) = true;
            GraphIDsOn[t] = true;
            GraphIDKind[t] = 3;
        }
        QPVarData = QPSDData = QPCVData = true;
        GraphDrawable = true;
        // The settings above come first because the window draws from them; the DisplayGraph call
        // at the end gives the tests a finished picture and a count to start from.
        window = std::make_unique<TQELGraph>(&fake, nullptr);
        window->resize(900, 600);
        window->GraphPanel->show();
        window->show();
        window->SetTag(1);
        window->DisplayGraph();
    }
    void TearDown() override
    {
        // The window goes while the fake it points to is still alive. The overrides are static and
        // would otherwise carry over into later tests.
        window.reset();
        TQELGrGroup::ScreenSizeOverride = QSize();
        TQELGrGraph::ScreenSizeOverride = QSize();
    }
    void SwitchTo(QRadioButton* button)
    {
        // setChecked emits no clicked signal, so the graph of the new type is drawn by an explicit
        // call.
        button->setChecked(true);
        window->DisplayGraph();
    }
    // Declared before the window, so it is destroyed after it; the window keeps its address.
    FakeMain fake;
    std::unique_ptr<TQELGraph> window;
};

TEST_F(OptionDialogs, GroupCancelAfterApplyRestoresAndRedrawsWhenTheChangeShows)
{
    struct Row {
        const char* name;
        std::function<void(TQELGrGroup*)> edit;
        // Serves both counts. With "title text" and a count of n at the start, Apply gives n + 1
        // and Cancel n + 2; with the description, which is not part of the drawing, the count
        // stays n although Apply wrote the setting.
        bool redrawnOnCancel;
    };
    const std::vector<Row> rows {
        { "title text",
            [](TQELGrGroup* d) {
                d->TitleEdit->setText("Other title");
                d->ApplyButtonClick();
            },
            true },
        { "description only",
            [](TQELGrGroup* d) {
                d->DescEdit->setText("Other assays");
                d->ApplyButtonClick();
            },
            false },
        { "nothing applied", [](TQELGrGroup* d) { d->TitleEdit->setText("Typed, not applied"); }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GraphModifiedFlag = false;
        const int before = window->DisplayCount;
        int afterApply = 0;
        qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
            row.edit(d);
            // Read between Apply and Cancel, so that a redraw by one cannot be taken for a redraw
            // by the other.
            afterApply = window->DisplayCount;
            d->CancelButton->click();
        });
        window->GroupDialog();
        EXPECT_EQ(GraphDescription, "TSH assays");
        EXPECT_EQ(QPTitle, "Precision profiles");
        EXPECT_EQ(window->DisplayCount, afterApply + (row.redrawnOnCancel ? 1 : 0));
        EXPECT_EQ(afterApply, before + (row.redrawnOnCancel ? 1 : 0));
        // Apply followed by Cancel leaves the graph as it was, so it must not count as modified.
        EXPECT_FALSE(GraphModifiedFlag);
        // Both ways of reaching an open group dialog must be empty again, since the next row opens
        // a new one.
        EXPECT_EQ(QELGrGroup, nullptr);
        EXPECT_EQ(qel::OpenGroupDialog(), nullptr);
    }
}

TEST_F(OptionDialogs, GroupOKWithTheDescriptionOnlyMarksTheGraphWithoutARedraw)
{
    const int before = window->DisplayCount;
    const int panel = fake.focusPosOn;
    qeltest::WhenModal<TQELGrGroup>([](TQELGrGroup* d) {
        // The blanks at both ends are there to be trimmed: the setting must end as "Ferritin
        // assays".
        d->DescEdit->setText("  Ferritin assays ");
        d->OKButton->click();
    });
    window->GroupDialog();
    EXPECT_EQ(GraphDescription, "Ferritin assays");
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_GT(fake.focusPosOn, panel);
    EXPECT_EQ(window->DisplayCount, before);
}

TEST_F(OptionDialogs, GroupOKAfterApplyMarksTheGraphWithoutASecondRedraw)
{
    const int before = window->DisplayCount;
    qeltest::WhenModal<TQELGrGroup>([](TQELGrGroup* d) {
        d->XLabelEdit->setText("Ferritin (ug/L)");
        d->ApplyButtonClick();
        // Apply has already written and drawn the label, so OK adds no drawing and the total stays
        // at one. It still has to set the modified flag, which Apply leaves alone.
        d->OKButton->click();
    });
    window->GroupDialog();
    EXPECT_EQ(GraphXLabel, "Ferritin (ug/L)");
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_EQ(window->DisplayCount, before + 1);
}

// Enter never reaches OK from the options and texts of the group and graph dialogs; on a focused
// push button it runs that button.
TEST_F(OptionDialogs, EnterRunsOnlyTheFocusedButton)
{
    // Stays false unless Enter on the OK button itself closed the dialog with Accepted, so an
    // earlier stop in the lambda also fails the check below.
    bool closedWithOK = false;
    qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
        // Qt gives the keyboard focus only to a widget in the active window, and Enter acts on the
        // focused one.
        QApplication::setActiveWindow(d);
        d->DescEdit->setFocus();
        d->DescEdit->selectAll();
        // Typed key by key because setText does not emit textEdited, the signal of a user's
        // change.
        QTest::keyClicks(d->DescEdit, QStringLiteral("Ferritin assays"));
        if (qeltest::EnterLeavesOpen(d, { d->DescEdit, d->XLabelEdit, d->LCheckBoxes[0], d->BUCheckBox })) {
            qeltest::EnterOn(d->ApplyButton);
            EXPECT_EQ(GraphDescription, "Ferritin assays") << "Enter on the focused Apply button applies";
            qeltest::EnterOn(d->OKButton);
            closedWithOK = !d->isVisible() && d->result() == QDialog::Accepted;
        }
        // If Enter did not close the dialog, it is closed here; otherwise the modal call would not
        // return and the test would hang.
        if (d->isVisible())
            static_cast<QDialog*>(d)->reject();
    });
    window->GroupDialog();
    EXPECT_TRUE(closedWithOK) << "group dialog";

    closedWithOK = false;
    const int before = window->DisplayCount;
    const bool minor = QPVarMinorX;
    int drawsAfterApply = 0;
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        QApplication::setActiveWindow(d);
        d->XTickCheckBox->setFocus();
        // Space toggles the box and so creates the change that Apply needs; the toggled value is
        // checked after OK.
        QTest::keyClick(d->XTickCheckBox, Qt::Key_Space);
        if (qeltest::EnterLeavesOpen(d, { d->XTickCheckBox, d->TitleCheckBox, d->NoIDRadioButton })) {
            qeltest::EnterOn(d->ApplyButton);
            // Noted before OK, so the check after the dialog covers the drawing by Apply alone.
            drawsAfterApply = window->DisplayCount;
            qeltest::EnterOn(d->OKButton);
            closedWithOK = !d->isVisible() && d->result() == QDialog::Accepted;
        }
        if (d->isVisible())
            static_cast<QDialog*>(d)->reject();
    });
    window->GraphDialog();
    EXPECT_TRUE(closedWithOK) << "graph dialog";
    EXPECT_EQ(drawsAfterApply, before + 1) << "Enter on the focused Apply button draws";
    EXPECT_EQ(QPVarMinorX, !minor);
    EXPECT_TRUE(GraphModifiedFlag);
}

TEST_F(OptionDialogs, GroupDialogLoadsTheGraph)
{
    // With the raw data off, DataStyleButton is expected to be disabled.
    GraphRawData = false;
    // Functions count from 1 and the dialog's rows from 0, so function 2 appears in row 1. It
    // alone gets these values, which is why the check box of row 1 is enabled and that of row 0 is
    // not.
    CurrentGraphFunctions.Functions[2].NVFAvail = 2;
    CurrentGraphFunctions.Functions[2].DefModel = 4;
    qeltest::WhenModal<TQELGrGroup>([](TQELGrGroup* d) {
        EXPECT_EQ(d->windowTitle(), " Group Options");
        EXPECT_EQ(d->TitleEdit->text(), "Precision profiles");
        EXPECT_EQ(d->IDEdits[1]->text(), "Analyser 2, @ df");
        // Index 2 is the third and last function of the graph; index 3 has no function behind it.
        EXPECT_TRUE(d->IDEdits[2]->isEnabled());
        EXPECT_FALSE(d->IDEdits[3]->isEnabled());
        EXPECT_EQ(d->FLabels[1]->text(), "****");
        EXPECT_TRUE(d->LCheckBoxes[1]->isEnabled());
        EXPECT_FALSE(d->LCheckBoxes[0]->isEnabled());
        EXPECT_FALSE(d->DataStyleButton->isEnabled());
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        // The position follows from the overridden screen size, not from the screen the test runs
        // on.
        EXPECT_EQ(d->pos(), QPoint((1024 - d->width()) / 2, (768 - d->height()) / 2));
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, "GroupOptions");
        d->TitleEdit->setFocus();
        d->TitleEdit->setText("");
        // setText emits textChanged but not textEdited, so the signal of a user's edit is sent by
        // hand.
        emit d->TitleEdit->textEdited("");
        // An emptied title switches the title off for all five graph types at once, before any
        // Apply; Cancel must then switch them on again, as the loop after the dialog checks.
        for (int t = 1; t <= 5; ++t)
            EXPECT_FALSE(qel::TypeTitleFlag(t)) << t;
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        d->CancelButton->click();
    });
    window->GroupDialog();
    for (int t = 1; t <= 5; ++t)
        EXPECT_TRUE(qel::TypeTitleFlag(t)) << t;
}

TEST_F(OptionDialogs, GraphCancelAfterApplyRestoresAndRedraws)
{
    struct Row {
        const char* name;
        bool apply;
    };
    for (const Row& row : { Row { "applied", true }, Row { "not applied", false } }) {
        SCOPED_TRACE(row.name);
        GraphModifiedFlag = false;
        const bool minor = QPVarMinorX;
        const int before = window->DisplayCount;
        qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
            d->XTickCheckBox->click();
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            if (row.apply)
                d->ApplyButtonClick();
            d->CancelButton->click();
        });
        window->GraphDialog();
        EXPECT_EQ(QPVarMinorX, minor);
        // Two drawings belong to the applied row: one by Apply and one when Cancel puts the old
        // tick setting back. Without Apply the graph never changed, so neither happens.
        EXPECT_EQ(window->DisplayCount, before + (row.apply ? 2 : 0));
        EXPECT_FALSE(GraphModifiedFlag);
    }
}

TEST_F(OptionDialogs, GraphOKAfterApplyMarksTheGraph)
{
    const int before = window->DisplayCount;
    qeltest::WhenModal<TQELGrGraph>([](TQELGrGraph* d) {
        d->YTickCheckBox->click();
        d->ApplyButtonClick();
        // Apply changes the graph but does not mark it as modified; that waits for OK, since
        // Cancel could still undo the change.
        EXPECT_FALSE(GraphModifiedFlag);
        d->OKButton->click();
    });
    window->GraphDialog();
    // One click has to end at true, so the test counts on the minor Y ticks being off at the
    // start.
    EXPECT_TRUE(QPVarMinorY);
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_EQ(window->DisplayCount, before + 1);
}

TEST_F(OptionDialogs, GraphDialogSectionsFollowTheGraphType)
{
    struct Row {
        const char* name;
        // A pointer to member lets the table name a button without the window; it is combined with
        // the window of the running test where the row is used.
        QRadioButton* TQELGraph::*type;
        bool refLine;
        bool cvBox, marksEnabled;
    };
    const std::vector<Row> rows {
        { "variance", &TQELGraph::VarRadioButton, true, false, false },
        { "CV with the line on", &TQELGraph::CVRadioButton, true, true, true },
        { "CV with the line off", &TQELGraph::CVRadioButton, false, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPRefLine = row.refLine;
        // On in all rows, so the state of the mark controls depends only on the graph type and the
        // reference line. The variance row has the line on and still expects the marks disabled.
        QPRefMarks = true;
        SwitchTo(window.get()->*row.type);
        qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
            EXPECT_EQ(d->windowTitle(), " Graph Options");
            EXPECT_EQ(d->CVGroupBox->isVisible(), row.cvBox);
            EXPECT_EQ(d->RefMark1Edit->isEnabled(), row.marksEnabled);
            EXPECT_EQ(d->RefMarksCheckBox->isEnabled(), row.cvBox && row.refLine);
            EXPECT_TRUE(d->LongIDRadioButton->isChecked());
            EXPECT_TRUE(d->IDNoSpinEdit->isEnabled());
            // Unlike the centred group dialog, this one stands at the right edge of the screen:
            // 400 pixels wide, it would start at 624.
            EXPECT_EQ(d->x(), 1024 - d->width());
            if (!qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(d, QStringLiteral("GraphOptions %1").arg(row.name));
            d->CancelButton->click();
        });
        window->GraphDialog();
    }
}

TEST_F(OptionDialogs, GraphDialogWithOneFunction)
{
    graphfixture::SetUpProfiles(1, 12);
    GraphRawData = false;
    GraphIDKind[1] = 1; // single characters need two drawn functions: none is left
    // The drawing made in SetUp still shows three functions, so the graph is drawn again before
    // the dialog loads from it.
    window->DisplayGraph();
    qeltest::WhenModal<TQELGrGraph>([](TQELGrGraph* d) {
        EXPECT_TRUE(d->NoIDRadioButton->isChecked());
        EXPECT_FALSE(d->IDNoSpinEdit->isEnabled());
        // click() does not move the focus as a mouse click would, so the focus is set first.
        d->LongIDRadioButton->setFocus();
        d->LongIDRadioButton->click();
        // The ID kind is written as soon as the button is clicked, without Apply.
        EXPECT_EQ(GraphIDKind[1], 3);
        // With one function there is no other number to choose, so the number edit stays disabled
        // at 1 while the position edit becomes usable.
        EXPECT_FALSE(d->IDNoSpinEdit->isEnabled());
        EXPECT_EQ(d->IDNoSpinEdit->text(), "1");
        EXPECT_TRUE(d->IDXPosEdit->isEnabled());
        EXPECT_FALSE(d->DataGroupBox->isEnabled());
        EXPECT_FALSE(d->CharIDRadioButton->isEnabled());
        d->CancelButton->click();
    });
    window->GraphDialog();
}

TEST_F(OptionDialogs, AnotherIDKindAppliesAtOnceAndResetsThePositions)
{
    // Positions set by hand, so that their return after Cancel can be recognised.
    CurveLabelX[1][2] = 3.5;
    IDTableX[1][1] = 2.0;
    const int before = window->DisplayCount;
    qeltest::WhenModal<TQELGrGraph>([](TQELGrGraph* d) {
        d->LongIDRadioButton->click(); // the kind in force: nothing
        EXPECT_EQ(GraphIDKind[1], 3);
        d->CharIDRadioButton->setFocus();
        d->CharIDRadioButton->click();
        EXPECT_EQ(GraphIDKind[1], 1);
        // The new kind is already in force, so nothing is left for Apply.
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->CancelButton->click();
    });
    window->GraphDialog();
    EXPECT_EQ(GraphIDKind[1], 3);
    EXPECT_EQ(CurveLabelX[1][2], 3.5);
    EXPECT_EQ(IDTableX[1][1], 2.0);
    // One drawing for the switch to single characters and one for Cancel switching back; the click
    // on the kind already in force adds none.
    EXPECT_EQ(window->DisplayCount, before + 2);
}

TEST_F(OptionDialogs, PopUpItemsOpenTheirDialogAtTheirControl)
{
    struct Row {
        // The object name of the menu action; the other field is the object name of the widget
        // that must have the focus once the dialog is open.
        const char* item;
        const char* focused;
    };
    const std::vector<Row> rows { { "GPM_Desc", "DescEdit" }, { "GPM_XAxis", "XLabelEdit" },
        { "GPM_TicksS", "XTickCheckBox" }, { "GPM_TitleS", "TitleCheckBox" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        QString focused;
        // The rows lead to different dialogs, so the lambda accepts any QDialog.
        qeltest::WhenModal<QDialog>([&](QDialog* d) {
            // Lets pending focus and show events arrive before the focus is read.
            QApplication::processEvents();
            // An empty name stands for no focused widget, so such a row fails in the comparison
            // instead of using a null pointer.
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            d->reject();
        });
        window->GPopupMenu->findChild<QAction*>(row.item)->trigger();
        EXPECT_EQ(focused, row.focused);
    }
}

TEST_F(OptionDialogs, CVCalculatorNeedsACVThatChanges)
{
    struct Row {
        // With b1 = 0 the SD is 0.1 U and the CV is 10% at any U. With b1 = 0.5 it falls from
        // about 71% at U = 1 (V = 0.51) to about 12% at U = 10 (V = 1.5).
        const char* name;
        int functions;
        double b1; // V = b1 + 0.01 U^2: a constant CV when b1 is 0
        QString message;
    };
    const std::vector<Row> rows {
        { "one constant-CV function", 1, 0,
            "The variance function in the current graph has a horizontal line relationship between CV and "
            "the "
            "Mean.  The CV calculator has no meaning in this situation." },
        { "several constant-CV functions", 3, 0,
            "All variance functions in the current graph have a horizontal line relationship between CV and "
            "the "
            "Mean.  The CV calculator has no meaning in this situation." },
        { "a CV that changes", 3, 0.5, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        graphfixture::SetUpProfiles(row.functions, 12);
        // All functions get the same model, so in the constant rows none is left with a CV that
        // changes.
        for (int k = 1; k <= row.functions; ++k)
            CurrentGraphFunctions.Functions[k] = graphfixture::Model8(row.b1, 0.01);
        SwitchTo(window->CVRadioButton);
        // The fake lives through all rows, so a calculator recorded by one row must not be counted
        // in the next.
        fake.calculators.clear();
        QString shown;
        // Registered only where a box is expected. Otherwise the shown text stays empty and
        // matches the empty message of the row.
        if (!row.message.isEmpty())
            qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
                shown = box->text();
                box->accept();
            });
        window->CVCalcButton->click();
        EXPECT_EQ(shown, row.message);
        EXPECT_EQ(fake.calculators.size(), row.message.isEmpty() ? 1 : 0);
        if (!fake.calculators.isEmpty()) {
            // Only the last row opens a calculator, and that row has three functions.
            EXPECT_EQ(fake.calculators[0].FunctionCount, 3);
            // With b1 = 0.5 the CV rises without limit as U approaches 0; the starting CV must
            // still be no more than 95.
            EXPECT_LE(fake.calculators[0].CV, 95);
        }
        // The flag must be down both after a refusal and after the fake has taken the call.
        EXPECT_FALSE(window->CVCalculatorOpen);
    }
}

// An inset dialog whose Apply the test plays by writing the settings itself.
class FakeInsetDialog : public QDialog, public qel::GraphOptionDialog {
public:
    explicit FakeInsetDialog(QWidget* owner)
        : QDialog(owner)
    {
    }
    QDialog* Dialog() override { return this; }
    void Load() override { }
    void PlaceDialog() override { }
    void FocusStart(int) override { }
    // Tells the window whether OK still has something to write; each row sets the answer.
    bool GraphChanged() override { return pending; }
    // Writes 21, which is neither the starting 32 nor the 12 of the played Apply, so the final
    // inset shows which path was taken.
    void UpdateSettings() override { QPInset = 21; }
    bool pending = false;
};

TEST_F(OptionDialogs, InsetConfigurationKeepsOrPutsBackTheCombination)
{
    struct Row {
        const char* name;
        bool apply; // Apply wrote 12 and moved the inset
        bool pending; // a change waits for OK
        bool ok;
        int inset;
        bool modified;
        // The picture is compared before and after, so this is either 0 or 1. The played Apply
        // writes settings without drawing, which is why "Apply then OK" expects 0 and "Apply then
        // Cancel" 1, the drawing that restores the old inset.
        int redraws;
    };
    const std::vector<Row> rows {
        { "Apply then OK", true, false, true, 12, true, 0 },
        { "Apply then Cancel", true, false, false, 32, false, 1 },
        { "Cancel without Apply", false, false, false, 32, false, 0 },
        { "OK with a change pending", false, true, true, 21, true, 1 },
        { "OK without anything", false, false, true, 32, false, 0 },
    };
    qel::SetInsetDialogMakers({ [](TQELGraph* w) -> std::unique_ptr<qel::GraphOptionDialog> {
                                   // The window is the Qt parent while the unique_ptr owns the
                                   // dialog. Destroyed before the window, the dialog takes itself
                                   // off its parent's list of children and is not deleted twice.
                                   return std::make_unique<FakeInsetDialog>(w);
                               },
        {} });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPInset = 32;
        QPInsetX = QPInsetY = -1001.0;
        GraphModifiedFlag = false;
        // The cache key of a QImage changes when it is replaced or painted on, even if the pixels
        // come out the same, so a different key later means a new drawing.
        const qint64 picture = window->GraphImage->Picture.cacheKey();
        qeltest::WhenModal<QDialog>([&](QDialog* dialog) {
            auto* d = dynamic_cast<FakeInsetDialog*>(dialog);
            ASSERT_NE(d, nullptr);
            // After this, OK must keep 12 and 4.5 without calling UpdateSettings, which would turn
            // 12 into 21; Cancel must bring back 32 and -1001.
            if (row.apply) {
                QPInset = 12;
                QPInsetX = 4.5;
            }
            d->pending = row.pending;
            row.ok ? d->accept() : d->reject();
        });
        window->DefineButtonClick();
        EXPECT_EQ(QPInset, row.inset);
        // The X position moves only in rows that play Apply, and it stays moved only if OK
        // follows. A pending change written by OK does not touch it.
        EXPECT_EQ(QPInsetX, row.apply && row.ok ? 4.5 : -1001.0);
        EXPECT_EQ(GraphModifiedFlag, row.modified);
        EXPECT_EQ(window->GraphImage->Picture.cacheKey() != picture, row.redraws == 1) << "drawn again";
        EXPECT_EQ(qel::OpenInsetDefineDialog(), nullptr);
    }
}

TEST_F(OptionDialogs, ScreenshotsOfTheLowerSections)
{
    // The test only saves pictures and checks nothing, so without a folder it is reported as
    // skipped, not as passed.
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR is not set";
    GraphRawData = true;
    QPCVCI = true;
    SwitchTo(window->CVRadioButton);
    qeltest::WhenModal<QDialog>([](QDialog* d) {
        // Lets the dialog paint itself and settle at its section before the picture is taken.
        QApplication::processEvents();
        qeltest::SaveScreenshot(d, "GroupOptions data styles");
        d->reject();
    });
    window->GPopupMenu->findChild<QAction*>("GPM_DataStyle")->trigger();
    qeltest::WhenModal<QDialog>([](QDialog* d) {
        QApplication::processEvents();
        qeltest::SaveScreenshot(d, "GraphOptions CV section");
        d->reject();
    });
    window->GPopupMenu->findChild<QAction*>("GPM_RAdjust")->trigger();
}

TEST_F(OptionDialogs, AFunctionNamedByTheDialogIsHighlightedUntilTheFocusLeaves)
{
    // QImage shares its pixels and copies them on writing, so this copy keeps the picture without
    // a highlight while the window draws on.
    const QImage plain = window->GraphImage->Picture;
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        d->IDNoSpinEdit->setFocus();
        // Delivers the focus change first, because the highlight depends on which control holds
        // the focus.
        QApplication::processEvents();
        d->IDNoSpinEdit->SetValue(2);
        EXPECT_EQ(CurrentFunction, 2);
        EXPECT_TRUE(LabelBoxShown);
        // QImage compares contents, so this asks for a visible difference and not merely for
        // another drawing.
        EXPECT_NE(window->GraphImage->Picture, plain);
        d->SizeNoSpinEdit->setFocus(); // another highlight control keeps a highlight
        QApplication::processEvents();
        EXPECT_NE(window->GraphImage->Picture, plain);
        // The title box is not a highlight control, so the highlight must go and the picture must
        // match the first one pixel for pixel.
        d->TitleCheckBox->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(CurrentFunction, 0);
        EXPECT_EQ(window->GraphImage->Picture, plain);
        d->CancelButton->click();
    });
    window->GraphDialog();
}

TEST_F(OptionDialogs, DataStylesThatRepeatAreRefusedWithTheMessage)
{
    struct Row {
        const char* name;
        QStringList lines;
        QString message;
        QString first;
    };
    // The codes count from 0 and the list shows them from 1, so the leading "05" appears as "6".
    QStringList good { "05", "00", "01", "02", "03", "04", "06", "07", "08", "09", "10", "11" };
    QStringList repeated = good;
    // Now "05" occurs twice and "00" is missing, so there are still twelve codes but no longer
    // twelve different ones.
    repeated[1] = "05";
    const std::vector<Row> rows {
        { "twelve codes", good, "", "6" },
        { "one code twice", repeated,
            "An error has occurred with the data style specifications.  The original specifications will be "
            "retained.  Contact the program author if the problem persists.",
            QString::number(GraphSymbolStyles[1]) },
    };
    GraphRawData = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qel::GraphOptionShellHooks hooks;
        // Answers in place of a chooser dialog with the codes of the row, so no further window
        // opens for the choice.
        hooks.ChooseDataStyles = [&](QWidget*, int shown, const qel::OneBasedArray<int, 12>&) {
            EXPECT_EQ(shown, 3);
            return std::optional<QStringList>(row.lines);
        };
        qel::SetGraphOptionShellHooks(hooks);
        QString shown, first;
        qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
            // The message box opens inside DataStyleButtonClick, which does not return until the
            // box is closed. Its handler therefore has to be registered before that call, within
            // the handler of the group dialog.
            if (!row.message.isEmpty())
                qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
                    shown = box->text();
                    box->accept();
                });
            d->DataStyleButtonClick();
            // Read while the dialog is open: the first item shows the new style if the codes were
            // taken, and the original one if they were refused.
            first = d->GDataStyleComboBox->itemText(0);
            d->CancelButton->click();
        });
        window->GroupDialog();
        EXPECT_EQ(shown, row.message);
        EXPECT_EQ(first, row.first);
    }
}

TEST_F(OptionDialogs, TheDataIDTableLocksTheTableBoxAndTheDataBox)
{
    GraphRawData = true;
    window->DisplayGraph();
    // The data ID button is expected to be enabled below, which this test ties to at least two
    // data entries; with fewer it stops here.
    ASSERT_GE(BaseDataCount, 2);
    qeltest::WhenModal<TQELGrGraph>([](TQELGrGraph* d) {
        EXPECT_TRUE(d->DataIDRadioButton->isEnabled());
        d->DataIDRadioButton->setFocus();
        d->DataIDRadioButton->click();
        // Kind 2 is drawn as a table, so choosing it switches the table on at once and locks both
        // boxes, while the position of the table can still be edited.
        EXPECT_EQ(GraphIDKind[1], 2);
        EXPECT_TRUE(GraphIDTableOn[1]);
        EXPECT_TRUE(d->TableCheckBox->isChecked());
        EXPECT_FALSE(d->TableCheckBox->isEnabled());
        EXPECT_FALSE(d->DataCheckBox->isEnabled());
        EXPECT_TRUE(d->XPosEdit->isEnabled());
        d->OKButton->click();
    });
    window->GraphDialog();
    EXPECT_EQ(GraphIDKind[1], 2);
    EXPECT_TRUE(GraphModifiedFlag);
}

} // namespace

TEST_F(OptionDialogs, GraphDialogRewritesTheFirstSeparatorOfItsEdits)
{
    // RefLineEdit and Range2Edit belong to the CV section, so the graph type is changed before the
    // dialog opens.
    SwitchTo(window->CVRadioButton);
    qeltest::WhenModal<TQELGrGraph>([](TQELGrGraph* d) {
        d->IDXPosEdit->setText(QStringLiteral("0.5"));
        d->XPosEdit->setText(QStringLiteral("1.5.5"));
        d->RefLineEdit->setText(QStringLiteral("10.25"));
        d->Range2Edit->setText(QStringLiteral("20"));
        // Noted after the texts are set, so the later comparison covers the separator rewrite
        // alone.
        const bool apply = d->ApplyButton->isEnabled();
        d->UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(d->IDXPosEdit->text(), QStringLiteral("0,5"));
        EXPECT_EQ(d->XPosEdit->text(), QStringLiteral("1,5.5")) << "only the first separator";
        EXPECT_EQ(d->RefLineEdit->text(), QStringLiteral("10,25")) << "the CV section too";
        EXPECT_EQ(d->Range2Edit->text(), QStringLiteral("20"));
        EXPECT_EQ(d->ApplyButton->isEnabled(), apply) << "the rewrite is no change";
        d->CancelButton->click();
    });
    window->GraphDialog();
}

// The highlighted curve is drawn over the picture in the function's own colour.
TEST_F(OptionDialogs, TheHighlightDrawsTheCurveInItsColour)
{
    WorkingTemplate.Mono = false;
    // Each function must be drawn in its own colour for the count to mean anything. The colours
    // count from 0, so Colors[1] belongs to function 2, the one selected below.
    WorkingTemplate.VFColors = true;
    window->DisplayGraph();
    const QColor colour = qel::ToQColor(WorkingTemplate.Colors[1]);
    const auto count = [&](const QImage& image) {
        int n = 0;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        // Only exact matches count, so blended pixels at the edges of a smoothed curve are left
        // out.
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                n += QColor(rgb.pixel(x, y)) == colour;
        return n;
    };
    const int before = count(window->GraphImage->Picture);
    int during = 0;
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        d->IDNoSpinEdit->setFocus();
        QApplication::processEvents();
        d->IDNoSpinEdit->SetValue(2);
        // Counted while the spin edit still has the focus, since the highlight lasts no longer
        // than that.
        during = count(window->GraphImage->Picture);
        d->CancelButton->click();
    });
    window->GraphDialog();
    EXPECT_GT(during, before) << "a pen three times as wide adds pixels of the colour";
    EXPECT_EQ(count(window->GraphImage->Picture), before) << "Cancel takes the highlight off";
}

namespace {

// Counts the focus entries of a control.
struct FocusCounter : QObject {
    int entries = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        entries += event->type() == QEvent::FocusIn;
        // False passes the event on, so the watched control behaves as it would without the
        // counter.
        return false;
    }
};

} // namespace

TEST_F(OptionDialogs, AfterApplyTheFocusedControlEntersAgainThroughCancel)
{
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        QApplication::setActiveWindow(d);
        d->IDNoSpinEdit->setFocus();
        QApplication::processEvents();
        FocusCounter cancel;
        d->CancelButton->installEventFilter(&cancel);
        // Creates the change for Apply without moving the focus away from the spin edit.
        d->XTickCheckBox->setChecked(!d->XTickCheckBox->isChecked());
        d->ApplyButtonClick();
        // Apply moves the focus to Cancel and back, so the spin edit is left and entered again. It
        // must end focused, with the cursor at the end and no text selected.
        EXPECT_EQ(cancel.entries, 1);
        EXPECT_EQ(d->focusWidget(), d->IDNoSpinEdit);
        EXPECT_EQ(d->IDNoSpinEdit->selectedText(), QString()) << "entered without selecting its text";
        EXPECT_EQ(d->IDNoSpinEdit->cursorPosition(), d->IDNoSpinEdit->text().size());
        d->CancelButton->removeEventFilter(&cancel);
        d->CancelButton->click();
    });
    window->GraphDialog();
}

TEST_F(OptionDialogs, GroupDialogPopupsFollowTheActivationAndGivenUpClicks)
{
    qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
        auto* chart = d->findChild<TQELSymbols*>();
        ASSERT_NE(chart, nullptr);
        d->SymbolsButton->click();
        EXPECT_EQ(d->SymbolsButton->text(), QStringLiteral("&Close"));
        // The tag follows the chart: 1 while it is open, 2 once the user has closed it but the
        // dialog has not yet reacted, 0 when the dialog has taken note.
        EXPECT_EQ(chart->Tag, 1);
        // The user closes the chart from the keyboard; the dialog is activated again.
        QTest::keyClick(chart, Qt::Key_Escape);
        EXPECT_EQ(chart->Tag, 2);
        QEvent activate(QEvent::WindowActivate);
        // sendEvent delivers at once. On this activation the dialog finds the tag at 2, resets it
        // and gives the button its caption back.
        QApplication::sendEvent(d, &activate);
        EXPECT_EQ(d->SymbolsButton->text(), QStringLiteral("Sy&mbols"));
        EXPECT_EQ(chart->Tag, 0);

        // A press on OK released outside it gives the click up and closes the preview.
        d->PreviewButton->click();
        EXPECT_EQ(d->PreviewButton->text(), QStringLiteral("&Close"));
        QTest::mousePress(d->OKButton, Qt::LeftButton, {}, QPoint(3, 3));
        // The release lies 40 pixels left of the button, so Qt emits released but not clicked, and
        // OK does not run.
        QTest::mouseRelease(d->OKButton, Qt::LeftButton, {}, QPoint(-40, 3));
        EXPECT_EQ(d->PreviewButton->text(), QStringLiteral("Previe&w"));
        EXPECT_TRUE(d->isVisible()) << "no click followed";
        d->CancelButton->click();
    });
    window->GroupDialog();
}

// The symbol chart stands centred above the X-label edit, the dialog below it so that the edit
// lies just under the chart; the label preview appears over the edit of the centred dialog.
TEST_F(OptionDialogs, GroupPopupsStandOverTheXLabelEdit)
{
    qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
        auto* chart = d->findChild<TQELSymbols*>();
        auto* preview = d->findChild<TQELDataTypePreview*>();
        ASSERT_NE(chart, nullptr);
        ASSERT_NE(preview, nullptr);
        QApplication::setActiveWindow(d);
        QTest::mouseClick(d->SymbolsButton, Qt::LeftButton);
        ASSERT_EQ(chart->Tag, 1);
        const QRect c = chart->frameGeometry();
        const QRect g = d->frameGeometry();
        const int editTop = d->XLabelEdit->mapToGlobal(QPoint(0, 0)).y();
        // QRect::bottom() is the last row inside the rectangle, so the row below is bottom() + 1:
        // a chart from 184 with a height of 200 ends at 383, and the edit starts at 384.
        EXPECT_EQ(editTop, c.bottom() + 1) << "the edit lies just under the chart";
        // Chart and the dialog from the edit down are centred together on the 768-pixel screen.
        const int together = c.height() + g.bottom() + 1 - editTop;
        EXPECT_EQ(c.top(), (768 - together) / 2);
        EXPECT_EQ(c.left(), (1024 - c.width()) / 2);
        EXPECT_EQ(g.left(), (1024 - g.width()) / 2);
        QTest::mouseClick(d->SymbolsButton, Qt::LeftButton);
        EXPECT_EQ(chart->Tag, 0);
        // Closing the chart returns the dialog to the middle of the screen.
        EXPECT_EQ(d->frameGeometry().top(), (768 - d->frameGeometry().height()) / 2);

        // Moved away from the centre, so that the next check proves the preview button centres the
        // dialog itself.
        d->move(20, 15);
        QTest::mouseClick(d->PreviewButton, Qt::LeftButton);
        ASSERT_TRUE(preview->isVisible());
        const QRect f = d->frameGeometry();
        EXPECT_EQ(f.topLeft(), QPoint((1024 - f.width()) / 2, (768 - f.height()) / 2))
            << "the dialog centred";
        const QPoint edit = d->XLabelEdit->mapToGlobal(QPoint(0, 0));
        const QRect p = preview->frameGeometry();
        EXPECT_EQ(p.left(), edit.x());
        // The preview ends a fifth of the edit's height above the edit: 4 pixels for an edit 20
        // pixels high.
        EXPECT_EQ(p.bottom() + 1, edit.y() - d->XLabelEdit->height() / 5);
        d->CancelButton->click();
    });
    window->GroupDialog();
}

// The closed data-style list shows its item as the open list does: with one function in the graph,
// the line that ends the assigned positions runs under item 1.
TEST_F(OptionDialogs, TheClosedDataStyleListMarksTheEndOfTheFunctions)
{
    GraphRawData = true;
    const QColor line = qel::ToQColor(WorkingTemplate.GraphColor);
    // If the two colours were equal, the empty background would count as a long run.
    ASSERT_NE(line, qel::ToQColor(WorkingTemplate.BGColor));
    // The longest run of the line's colour along one pixel row of the closed list.
    const auto longestRun = [&] {
        int longest = 0;
        qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
            const QImage image = d->GDataStyleComboBox->grab().toImage();
            for (int y = 0; y < image.height(); ++y) {
                int run = 0;
                for (int x = 0; x < image.width(); ++x) {
                    // A pixel of another colour sets the run back to 0, so separate letter strokes
                    // do not add up to a line.
                    run = QColor(image.pixel(x, y)) == line ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        window->GroupDialog();
        return longest;
    };
    const int width = 140;
    // Half the width tells the two cases apart: strokes of the item text stay below 70 pixels, the
    // ruled line goes beyond.
    EXPECT_LT(longestRun(), width / 2) << "three functions: no line under item 1";
    graphfixture::SetUpProfiles(1, 12);
    // Each call of longestRun opens a new dialog, so the second one loads the graph drawn here.
    window->DisplayGraph();
    EXPECT_GT(longestRun(), width / 2) << "one function: the line under item 1";
}

// A click into the X-label edit brings the end of the dialog into view, also while the edit holds
// the focus already.
TEST_F(OptionDialogs, AClickIntoTheXLabelEditScrollsToTheEnd)
{
    qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
        QApplication::setActiveWindow(d);
        QScrollBar* bar = d->GroupScrollBox->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 50) << "the dialog scrolls on a 768-pixel screen";
        QTest::mouseClick(d->XLabelEdit, Qt::LeftButton);
        ASSERT_TRUE(d->XLabelEdit->hasFocus());
        EXPECT_EQ(bar->value(), bar->maximum());
        // Alt+Up scrolls away from the end but leaves the focus in the edit. The next click
        // therefore brings no focus event, and the scrolling has to come from the click itself.
        QTest::keyClick(d->XLabelEdit, Qt::Key_Up, Qt::AltModifier);
        EXPECT_LT(bar->value(), bar->maximum());
        QTest::mouseClick(d->XLabelEdit, Qt::LeftButton);
        EXPECT_EQ(bar->value(), bar->maximum());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    window->GroupDialog();
}

// Painted on a screen of another width, the group dialog centres itself there.
TEST_F(OptionDialogs, TheGroupDialogCentresItselfOnAScreenOfAnotherWidth)
{
    QPoint before, after;
    qeltest::WhenModal<TQELGrGroup>([&](TQELGrGroup* d) {
        before = d->frameGeometry().topLeft();
        // Changed while the dialog is open. The update and the event processing cause the paint in
        // which the dialog notices the new size; TearDown clears the override.
        TQELGrGroup::ScreenSizeOverride = QSize(1280, 1024);
        d->update();
        QApplication::processEvents();
        after = d->frameGeometry().topLeft();
        const QSize frame = d->frameGeometry().size();
        EXPECT_EQ(after, QPoint((1280 - frame.width()) / 2, (1024 - frame.height()) / 2));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    window->GroupDialog();
    EXPECT_NE(before, after);
}

namespace {

// The CV plot's number edits as the user types into them: a cleared mark or line edit reads 0
// once left, and a line switched on above the Y-axis maximum offers no Apply.
TEST_F(OptionDialogs, CVPlotEditsClearedReadZeroAndALineAboveTheRangeIsNoChange)
{
    SwitchTo(window->CVRadioButton);
    // Type 3 is the CV plot, whose section holds the line and mark edits used here.
    ASSERT_EQ(GraphType, 3);
    // Both kinds of line start switched off, so the first Space on each box switches it on.
    QPRefLine = false;
    QPRangeLines = false;
    const double yMax = YMax;
    ASSERT_GT(yMax, 0);
    bool shown = false;
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        // Checked after the dialog, so the test cannot pass without the lambda having run.
        shown = true;
        QApplication::processEvents(); // the window system's activation of the dialog
        ASSERT_TRUE(d->isActiveWindow());
        d->GraphScrollBox->ensureWidgetVisible(d->RangeLinesCheckBox);
        d->RangeLinesCheckBox->setFocus();
        QTest::keyClick(d->RangeLinesCheckBox, Qt::Key_Space);
        ASSERT_TRUE(d->Range1Edit->isEnabled());
        // Switching the range lines on moves the focus into the first edit, so typing can start
        // there.
        EXPECT_EQ(d->focusWidget(), d->Range1Edit);
        QTest::keyClicks(d->Range1Edit, "5");
        QTest::keyClick(d->Range1Edit, Qt::Key_Backspace);
        // The second Backspace makes sure the edit is empty even if the 5 was added to a text
        // instead of replacing it. Tab then leaves the edit, and the empty text becomes 0.
        QTest::keyClick(d->Range1Edit, Qt::Key_Backspace);
        QTest::keyClick(d->Range1Edit, Qt::Key_Tab);
        EXPECT_EQ(d->Range1Edit->text(), "0");

        // The horizontal line at the Y maximum shows nowhere: no change until it comes below.
        d->GraphScrollBox->ensureWidgetVisible(d->RefLineCheckBox);
        d->RangeLinesCheckBox->setFocus();
        // Switches the range lines off again, so only the reference line decides about Apply from
        // here on.
        QTest::keyClick(d->RangeLinesCheckBox, Qt::Key_Space);
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->RefLineCheckBox->setFocus();
        QTest::keyClick(d->RefLineCheckBox, Qt::Key_Space);
        ASSERT_EQ(d->focusWidget(), d->RefLineEdit);
        d->RefLineEdit->selectAll();
        // Rounded up, the value is never below the axis maximum: 12.5 gives 13, which lies outside
        // the plot. Half of it rounded down gives 6, which would show and so enables Apply.
        QTest::keyClicks(d->RefLineEdit, QString::number(std::ceil(yMax)));
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->RefLineEdit->selectAll();
        QTest::keyClicks(d->RefLineEdit, QString::number(std::floor(yMax / 2)));
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window->GraphDialog();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(QPRefLine);
}

} // namespace

namespace {

// A button pressed by its Alt shortcut clicks when its pressed look ends; that moment is delivered
// at once instead of being waited for.
void EndShortcutPress(QAbstractButton* button)
{
    // registeredTimers returns a list of its own, so the loop is not disturbed when the button
    // stops its timer while handling the event.
    for (const QAbstractEventDispatcher::TimerInfo& t :
        QAbstractEventDispatcher::instance()->registeredTimers(button)) {
        QTimerEvent tick(t.timerId);
        QCoreApplication::sendEvent(button, &tick);
    }
}

} // namespace

TEST_F(OptionDialogs, AltAWithAnEmptyLabelEditAppliesItsMinimum)
{
    // The first label stands at the lowest X its edit allows.
    const double low = LabelXLow[1];
    CurveLabelX[1][1] = low;
    window->DisplayGraph();
    // Compared as the edit writes them, eight characters wide, because the text and not the full
    // number is what the dialog reads back.
    ASSERT_EQ(FitNumberToWidth(8, LabelPosX[1]), FitNumberToWidth(8, low));
    const int before = window->DisplayCount;
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        ASSERT_TRUE(d->IDXPosEdit->isEnabled());
        d->IDXPosEdit->setFocus();
        QApplication::processEvents();
        QTest::keyClick(d->IDXPosEdit, Qt::Key_End);
        // The cursor is at the end, so each Backspace removes one character until the edit is
        // empty.
        while (!d->IDXPosEdit->text().isEmpty())
            QTest::keyClick(d->IDXPosEdit, Qt::Key_Backspace);
        // The shortcut is sent to the edit while it is empty and focused, so Apply has to fill in
        // the minimum itself.
        QTest::keyClick(d->IDXPosEdit, Qt::Key_A, Qt::AltModifier);
        EndShortcutPress(d->ApplyButton);
        QApplication::processEvents();
        // The filled-in minimum equals the position already drawn, so Apply finds no change: no
        // drawing follows and the button ends disabled.
        EXPECT_EQ(window->DisplayCount, before) << "the minimum is the position in force";
        EXPECT_EQ(d->IDXPosEdit->text(), FitNumberToWidth(8, low));
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->CancelButton->click();
    });
    window->GraphDialog();
    EXPECT_EQ(CurveLabelX[1][1], low);
}
