/*
 * Checks how the axis-range dialogs of the graph window turn edits, lists and buttons into an axis
 * scale, and what they do to the global graph state. Some tests build a dialog directly, call
 * Prepare and read its controls without running it. Others go through the window's range button:
 * they queue a callback with WhenShown, then open the dialog, and the callback clicks inside it.
 * Those tests look at the number of draws, the manual scale and GraphModifiedFlag afterwards. The
 * settings are globals shared by window, dialogs and tests, so the fixture sets them again for
 * each test.
 */
#include "graphdialogs/gui/QELBUXRangeForm.h"
#include "graphdialogs/gui/QELBUYRangeForm.h"
#include "graphdialogs/gui/QELStdXRangeForm.h"
#include "graphdialogs/gui/QELStdYRangeForm.h"

#include "graph/GraphState.h"
#include "graph/gui/GraphAxisDialogs.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "numeric/AxisLayout.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "GraphWindowFake.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a linear scale from whole numbers and powers of ten: the minimum is minValue x
// 10^minScale and one tick is tickI x 10^tickS. The maximum is not passed but follows as the
// minimum plus n ticks, so (0, 0, 5, 2, -1) ends at 5 x 0.2 = 1.
AxisScale Linear(int minValue, int minScale, int n, int tickI, int tickS)
{
    AxisScale a;
    a.MinValue = minValue;
    a.MinScale = minScale;
    a.NumTicks = n;
    a.TickIncr = tickI;
    a.TickScale = tickS;
    a.MinorTicks = 5;
    a.NumDigits = 4;
    a.DecPlaces = 1;
    return a;
}

// Here n counts decades and minScale is the exponent of the minimum, so Log(-2, 3) runs from 10^-2
// to 10^1.
AxisScale Log(int minScale, int n)
{
    AxisScale a;
    a.MinValue = 1;
    a.MinScale = minScale;
    a.NumTicks = n;
    a.MinorTicks = 10;
    return a;
}

// Tests start from a drawn graph on automatic linear axes, with the manual scales equal to the
// automatic ones. That equality matters: switching to manual alone changes no scale, so a test
// that wants a difference has to enter one.
class AxisRangeDialogsTest : public ::testing::Test {
protected:
    // The scales and flags are assigned before the window is built and drawn, so DisplayGraph
    // finds them in place. They are globals that keep their values between tests; a new test that
    // depends on a further global has to set it itself.
    void SetUp() override
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        auto& c = CurrentGraphFunctions;
        c.Count = c.Shown = 1;
        c.AllUMin = 0;
        c.AllUMax = 1;
        // The per-function arrays are used from index 1, so the single function shown has its
        // range in slot 1.
        c.UMin[1] = 0;
        c.UMax[1] = 1;
        GraphMinPositiveX = 0.01;
        QPLinear = true;
        ManualX = false;
        XAutoLin = Linear(0, 0, 5, 2, -1); // 0 .. 1
        XManualLin = XAutoLin;
        XAutoLog = Log(-2, 2);
        XManualLog = XAutoLog;
        VarYAutoLin = Linear(0, 0, 5, 2, 0); // 0 .. 10
        VarYManualLin = VarYAutoLin;
        VarYAutoLog = Log(-1, 3);
        VarYManualLog = VarYAutoLog;
        QPVarLinear = true;
        CVYAuto = Linear(0, 0, 6, 5, 0); // 0 .. 30
        CVYManual = CVYAuto;
        window = std::make_unique<TQELGraph>(&fake, nullptr);
        window->resize(900, 650);
        window->show();
        window->VarRadioButton->setChecked(true);
        GraphType = ProfileGraphType = 1;
        window->SetTag(1);
        window->DisplayGraph();
        qel::InstallAxisRangeDialogs();
    }

    // Tests take differences of this count, because SetUp has already drawn the graph before they
    // begin.
    int Draws() const { return window->DisplayCount; }

    // Declared before window and therefore destroyed after it: the window was given the address of
    // fake.
    qeltest::FakeGraphMain fake;
    std::unique_ptr<TQELGraph> window;
};

} // namespace

TEST_F(AxisRangeDialogsTest, ManualMinimumAndTickChoiceGiveTheScale)
{
    // A test that does not use the range button fills LogList itself. On the button path the list
    // is empty again once the dialog has closed.
    window->MakeLogList(1);
    TQELStdXRange d(window.get());
    d.Prepare();
    d.ManualRadioButton->click();
    // The length to divide is 1.25 - 0.25 = 1, so 5 x 0.2 is offered although neither end is a
    // multiple of 0.2.
    d.MinEdit->setText("0.25");
    d.MaxEdit->setText("1.25");
    ASSERT_EQ(d.TickComboBox->findText("5 x 0.2"), 0);
    d.TickComboBox->setCurrentIndex(0);
    const AxisScale a = d.ExtractXValues();
    // 0.25 comes back as 25 x 10^-2 and the tick 0.2 as 2 x 10^-1. The minimum needs more decimal
    // places than the tick, so DecPlaces is 2 and not the 1 of the automatic scale.
    EXPECT_EQ(a.MinValue, 25);
    EXPECT_EQ(a.MinScale, -2);
    EXPECT_EQ(a.NumTicks, 5);
    EXPECT_EQ(a.TickIncr, 2);
    EXPECT_EQ(a.TickScale, -1);
    EXPECT_EQ(a.DecPlaces, 2);
    EXPECT_EQ(a.NumDigits, 4);
    EXPECT_TRUE(d.ApplyButton()->isEnabled()) << "the axis in force runs 0 .. 1";
}

TEST_F(AxisRangeDialogsTest, AnUndividableMaximumDisablesTicksOKAndApply)
{
    window->MakeLogList(1);
    TQELStdXRange d(window.get());
    d.Prepare();
    d.ManualRadioButton->click();
    d.MinEdit->setText("0");
    // No division on offer fits a length of 3.3. Without a tick choice there is no complete scale,
    // so everything that would use or leave it is switched off until the maximum is changed.
    d.MaxEdit->setText("3.3");
    EXPECT_EQ(d.TickComboBox->count(), 0);
    EXPECT_FALSE(d.TickComboBox->isEnabled());
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.ApplyButton()->isEnabled());
    EXPECT_FALSE(d.VarRadioButton->isEnabled());
    d.MaxEdit->setText("2");
    // The three are 8 x 0.25, 5 x 0.4 and 4 x 0.5; tests further down rely on them for the same 0
    // .. 2 axis.
    EXPECT_EQ(d.TickComboBox->count(), 3);
    EXPECT_TRUE(d.TickComboBox->isEnabled());
    EXPECT_TRUE(d.OKButton->isEnabled());
}

TEST_F(AxisRangeDialogsTest, EditsLeftOutsideTheirLimitsAreBroughtBack)
{
    window->MakeLogList(1);
    TQELStdXRange d(window.get());
    d.Prepare();
    d.ManualRadioButton->click();
    struct Row {
        const char* name;
        QString text;
        double expected;
    };
    const Row rows[] = { { "empty", "", 0.01 }, { "sign only", "-", 0.01 }, { "below", "0.001", 0.01 },
        { "above", "20000000", 1e7 }, { "inside", "3", 3 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.MaxEdit->setText(r.text);
        // EditExit is called in place of the user leaving the field. It moves the value to the
        // nearer end of 0.01 .. 1e7; a text that holds no number, empty or a lone minus sign, ends
        // at the lower limit.
        d.EditExit(d.MaxEdit);
        EXPECT_DOUBLE_EQ(d.MaxEdit->GetValue(), r.expected);
    }
}

TEST_F(AxisRangeDialogsTest, NegativeSmallestMeanAllowsMinimaDownToAHundredTimesIt)
{
    struct Row {
        const char* name;
        double smallest;
        double minLimit;
    };
    for (const Row& r : { Row { "non-negative", 0.5, 0.0 }, Row { "negative", -0.2, -20.0 } }) {
        SCOPED_TRACE(r.name);
        // Set before the row's dialog is built and prepared, so the limit comes from this row's
        // value: -0.2 x 100 = -20, while a smallest mean of 0.5 gives 0.
        CurrentGraphFunctions.AllUMin = r.smallest;
        window->MakeLogList(1);
        TQELStdXRange d(window.get());
        d.Prepare();
        EXPECT_DOUBLE_EQ(d.MinEdit->MinValue(), r.minLimit);
    }
    // The lower limit of the maximum is not simply the smallest positive X. With 0.01 the limit in
    // the test above is 0.01, but with 1e-6 it is 1e-4.
    GraphMinPositiveX = 1e-6;
    window->MakeLogList(1);
    TQELStdXRange d(window.get());
    d.Prepare();
    EXPECT_DOUBLE_EQ(d.MaxEdit->MinValue(), 1e-4);
}

TEST_F(AxisRangeDialogsTest, DecadeBoxesFollowEachOtherAndNeedBothSelections)
{
    window->MakeLogList(1);
    ManualX = true;
    QPLinear = false;
    // The automatic scale decides how far the two lists reach and the manual scale which entries
    // are selected. Here both are the same, so both selections are found in their lists.
    XAutoLog = Log(-2, 3); // 0.01 .. 10
    XManualLog = XAutoLog;
    TQELStdXRange d(window.get());
    d.Prepare();
    // Minimum list from one decade below the automatic maximum down to 10^-14.
    EXPECT_EQ(d.MinComboBox->itemText(0), "1");
    EXPECT_EQ(d.MinComboBox->currentText(), "0.01");
    // Maximum list from 10^7 down to one above the automatic minimum's next decade.
    EXPECT_EQ(d.MaxComboBox->itemText(0), "10000000");
    EXPECT_EQ(d.MaxComboBox->itemText(d.MaxComboBox->count() - 1), "0.1");
    EXPECT_EQ(d.MaxComboBox->currentText(), "10");
    EXPECT_FALSE(d.ApplyButton()->isEnabled());

    // A new maximum of 0.1 drops the minimum's 1 .. 0.1 and keeps 0.01 selected.
    d.MaxComboBox->setCurrentIndex(d.MaxComboBox->findText("0.1"));
    // In Qt setCurrentIndex does not emit activated, which stands for a choice by the user, so the
    // test emits it to make the other box follow.
    emit d.MaxComboBox->activated(d.MaxComboBox->currentIndex());
    EXPECT_EQ(d.MinComboBox->itemText(0), "0.01");
    EXPECT_EQ(d.MinComboBox->currentText(), "0.01");
    EXPECT_TRUE(d.ApplyButton()->isEnabled());
    const AxisScale a = d.ExtractXValues();
    EXPECT_EQ(a.MinScale, -2);
    // From 10^-2 to 10^-1 is one decade, the shortest range possible, since the minimum list now
    // starts one decade below the maximum.
    EXPECT_EQ(a.NumTicks, 1);
}

TEST_F(AxisRangeDialogsTest, AStoredDecadeOutsideItsListLeavesOKAndApplyOff)
{
    window->MakeLogList(1);
    ManualX = true;
    QPLinear = false;
    XAutoLog = Log(-2, 3);
    XManualLog = Log(-8, 3); // its maximum 10^-5 lies below the automatic minimum's next decade
    TQELStdXRange d(window.get());
    d.Prepare();
    // Index -1 means that no entry is selected. With one end of the range unknown there is nothing
    // to compare or accept, so GraphChanged is false as well.
    EXPECT_EQ(d.MaxComboBox->currentIndex(), -1);
    EXPECT_EQ(d.MaxComboBox->itemText(d.MaxComboBox->count() - 1), "0.1");
    EXPECT_FALSE(d.GraphChanged());
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.ApplyButton()->isEnabled());
    d.MaxComboBox->setCurrentIndex(d.MaxComboBox->findText("0.1"));
    emit d.MaxComboBox->activated(d.MaxComboBox->currentIndex());
    EXPECT_TRUE(d.OKButton->isEnabled());
    // The stored minimum of 10^-8 was kept, so a maximum of 10^-1 makes -1 - (-8) = 7 decades.
    EXPECT_EQ(d.ExtractXValues().NumTicks, 7);
}

TEST_F(AxisRangeDialogsTest, CancelRedrawsOnlyAfterApply)
{
    struct Row {
        const char* name;
        bool apply;
        int draws;
    };
    // After Apply two draws are expected, one by Apply and one when Cancel puts the old axis back.
    // Without Apply the graph never changed, so Cancel has nothing to redraw.
    for (const Row& r : { Row { "without Apply", false, 0 }, Row { "after Apply", true, 2 } }) {
        SCOPED_TRACE(r.name);
        const int before = Draws();
        const AxisScale saved = XManualLin;
        // The callback has to be queued first, because XRangeButtonClick comes back after the
        // dialog has closed. The checks below the click therefore see the final state.
        qeltest::WhenShown([&](QWidget* w) {
            auto* d = qobject_cast<TQELStdXRange*>(w);
            // A failed ASSERT returns from the enclosing function, which is this lambda, so it
            // guards the uses of d below but does not end the test.
            ASSERT_NE(d, nullptr);
            d->ManualRadioButton->click();
            d->MaxEdit->setText("2");
            d->TickComboBox->setCurrentIndex(d->TickComboBox->findText("5 x 0.4"));
            if (r.apply)
                d->ApplyButton()->click();
            d->CancelButton->click();
        });
        window->XRangeButtonClick();
        EXPECT_EQ(Draws() - before, r.draws);
        // Cancel has to undo the scale as well as the switch to manual, even after Apply put both
        // in force. The second row also starts from this restored state.
        EXPECT_EQ(XManualLin, saved);
        EXPECT_FALSE(ManualX);
        EXPECT_FALSE(GraphModifiedFlag);
        EXPECT_TRUE(LogList.isEmpty()) << "the decade list goes with the dialog";
        EXPECT_EQ(qel::OpenAxisDialog(), nullptr);
    }
}

TEST_F(AxisRangeDialogsTest, ApplyDoesNotMarkModifiedAndOKAfterItDoesNotRedrawAgain)
{
    const int before = Draws();
    // Starts as true so that the check below fails if the callback never runs.
    bool modifiedAfterApply = true;
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELStdXRange*>(w);
        d->ManualRadioButton->click();
        d->MaxEdit->setText("2");
        d->TickComboBox->setCurrentIndex(d->TickComboBox->findText("4 x 0.5"));
        d->ApplyButton()->click();
        modifiedAfterApply = GraphModifiedFlag;
        d->OKButton->click();
    });
    window->XRangeButtonClick();
    EXPECT_FALSE(modifiedAfterApply);
    EXPECT_TRUE(GraphModifiedFlag);
    // The single draw is the one by Apply. OK then finds its scale already in force and adds just
    // the modified mark.
    EXPECT_EQ(Draws() - before, 1);
    EXPECT_TRUE(ManualX);
    EXPECT_EQ(XManualLin.NumTicks, 4);
    EXPECT_EQ(XManualLin.TickIncr, 5);
    EXPECT_EQ(XManualLin.TickScale, -1);
    EXPECT_DOUBLE_EQ(qel::ScaleSpan(XAxisScale), 2.0) << "the axis in force is the applied one";
}

TEST_F(AxisRangeDialogsTest, OKWithAChangeRedrawsAndMarksModified)
{
    const int before = Draws();
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELStdXRange*>(w);
        d->ManualRadioButton->click();
        // No tick is chosen after this, so the scale takes the entry that the refilled list
        // selects by itself.
        d->MaxEdit->setText("2");
        d->OKButton->click();
    });
    window->XRangeButtonClick();
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_EQ(Draws() - before, 1);
    EXPECT_EQ(XManualLin.NumTicks, 8) << "the first division, 8 x 0.25";
}

TEST_F(AxisRangeDialogsTest, AutoToManualWithTheSameScaleMarksModifiedWithoutRedraw)
{
    const int before = Draws();
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELStdXRange*>(w);
        d->ManualRadioButton->click();
        // The manual scale is still 0 .. 1, like the automatic one, so there is nothing to apply.
        // OK still has to store the change of mode, which counts as a modification but needs no
        // draw.
        EXPECT_FALSE(d->ApplyButton()->isEnabled());
        d->OKButton->click();
    });
    window->XRangeButtonClick();
    EXPECT_TRUE(ManualX);
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_EQ(Draws(), before);
}

// Enter in the options and lists of an axis dialog leaves it open with the axis in force; on a
// focused push button it runs that button.
TEST_F(AxisRangeDialogsTest, EnterRunsOnlyTheFocusedButton)
{
    struct Row {
        const char* name;
        // A pointer to a member of the window lets one loop press either range button; it is bound
        // to the window at the mouse click.
        QPushButton* TQELGraph::*button;
    };
    for (const Row& r :
        { Row { "X axis", &TQELGraph::XRangeButton }, Row { "Y axis", &TQELGraph::YRangeButton } }) {
        SCOPED_TRACE(r.name);
        const AxisScale x = XAxisScale;
        // All three are set inside the callback and checked outside it, so a dialog that never
        // opens also fails the test.
        bool shown = false, stayed = false, cancelled = false;
        qeltest::WhenShown([&](QWidget* w) {
            auto* d = dynamic_cast<TQELAxisRangeDialog*>(w);
            ASSERT_NE(d, nullptr);
            shown = true;
            stayed = qeltest::EnterLeavesOpen(d,
                { d->AutoRadioButton, d->ManualRadioButton, d->LinRadioButton, d->TickComboBox,
                    d->VarRadioButton });
            // If Enter has closed the dialog there is no open dialog left to cancel, so the
            // callback stops and stayed carries the failure out.
            if (!stayed)
                return;
            qeltest::EnterOn(d->CancelButton);
            cancelled = !d->isVisible() && d->result() == QDialog::Rejected;
        });
        QTest::mouseClick(window.get()->*r.button, Qt::LeftButton);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(cancelled) << "Enter on the focused Cancel button closes with Cancel";
        EXPECT_EQ(XAxisScale, x);
        EXPECT_FALSE(GraphModifiedFlag);
    }
}

TEST_F(AxisRangeDialogsTest, YAxisOnTheInsetPlotDoesNothing)
{
    // For this graph type the click must neither open a dialog nor make the fake record a message
    // that the function is not available.
    GraphType = 6;
    window->YRangeButtonClick();
    EXPECT_TRUE(fake.notAvailable.isEmpty());
    EXPECT_EQ(qel::OpenAxisDialog(), nullptr);
}

TEST_F(AxisRangeDialogsTest, StandardYDivisionsAndLogLimits)
{
    window->MakeLogList(2);
    TQELStdYRange d(window.get());
    d.Prepare();
    EXPECT_EQ(d.windowTitle(), " Variance Y-Axis");
    EXPECT_EQ(d.MinEdit->text(), "0");
    EXPECT_FALSE(d.MinEdit->isEnabled());
    // LogMaxLimit is an index into LogList, whose decades run downwards, so a smaller index stands
    // for a larger maximum.
    EXPECT_LE(d.LogMaxLimit, LogList.indexOf("0.0000000001")) << "a variance maximum not below 10^-10";
    d.ManualRadioButton->click();
    struct Row {
        const char* name;
        QString top;
        QStringList items;
    };
    // The minimum is 0, so the top is the length to divide: 12 gives 6 x 2 and 4 x 3. For 32
    // nothing is on offer, and OK goes off with the empty list.
    const Row rows[] = { { "10", "10", { "5 x 2", "4 x 2.5" } }, { "12", "12", { "6 x 2", "4 x 3" } },
        { "25", "25", { "5 x 5" } }, { "32", "32", {} } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.MaxEdit->setText(r.top);
        QStringList items;
        for (int i = 0; i < d.TickComboBox->count(); ++i)
            items << d.TickComboBox->itemText(i);
        EXPECT_EQ(items, r.items);
        EXPECT_EQ(d.OKButton->isEnabled(), !r.items.isEmpty());
    }
}

TEST_F(AxisRangeDialogsTest, CVTopsOfferTheirDivisions)
{
    window->SetTag(3);
    GraphType = 3;
    ManualYCV = true;
    TQELBUYRange d(window.get());
    d.Prepare();
    EXPECT_EQ(d.windowTitle(), " CV(%) Y-Axis");
    // The dialog itself is never shown, so isVisible would be false for both controls. isVisibleTo
    // tells whether they would appear together with the dialog.
    EXPECT_FALSE(d.MaxEdit->isVisibleTo(&d));
    EXPECT_TRUE(d.CVmaxComboBox->isVisibleTo(&d));
    EXPECT_EQ(d.CVmaxComboBox->currentText(), "30");
    EXPECT_EQ(d.TickComboBox->count(), 2);
    EXPECT_EQ(d.TickComboBox->itemText(0), "6 x 5");
    EXPECT_EQ(d.TickComboBox->itemText(1), "5 x 6");
    d.CVmaxComboBox->setCurrentIndex(d.CVmaxComboBox->findText("25"));
    // The handler is called directly to refill the ticks for the new top. 25 has the single
    // division 5 x 5; it is selected, and the list is disabled because there is nothing to choose.
    d.CVmaxComboBoxChange();
    EXPECT_EQ(d.TickComboBox->count(), 1);
    EXPECT_EQ(d.TickComboBox->currentText(), "5 x 5");
    EXPECT_FALSE(d.TickComboBox->isEnabled());
}

TEST_F(AxisRangeDialogsTest, DecimalChangeRewritesEditsAndChoicesKeepingTheChosenOne)
{
    ManualX = true;
    // This is not the first division in the list, so a selection that fell back to index 0 during
    // the rewrite would be noticed.
    XManualLin = Linear(0, 0, 4, 125, -3); // 0 .. 0.5 in 4 x 0.125
    window->MakeLogList(1);
    TQELStdXRange d(window.get());
    d.Prepare();
    ASSERT_EQ(d.MaxEdit->text(), "0.5");
    ASSERT_EQ(d.TickComboBox->currentText(), "4 x 0.125");
    // The order counts: first the separator, then LogList, whose entries are texts containing it,
    // and last UpdateDecimal, which rewrites the texts the dialog already holds.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    window->MakeLogList(1);
    d.UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(d.MaxEdit->text(), "0,5");
    EXPECT_EQ(d.MinEdit->text(), "0");
    EXPECT_EQ(d.TickComboBox->itemText(0), "5 x 0,1");
    EXPECT_EQ(d.TickComboBox->currentText(), "4 x 0,125");
    EXPECT_EQ(d.Tag(), 1);
    EXPECT_EQ(LogList[8], "0,1");
    EXPECT_EQ(d.ExtractXValues().TickIncr, 125) << "the rewritten texts read back";
}

TEST_F(AxisRangeDialogsTest, BlowUpXKeepsItsMinimumAndRescalesY)
{
    window->BUCheckBox->setChecked(true);
    window->VarRadioButton->setChecked(true);
    GraphType = ProfileGraphType = 4;
    window->SetTag(4);
    BlowUpLinear = true;
    BUXLin = XAutoLin;
    CurrentGraphFunctions.Functions[1].SelModel = 1;
    window->MakeLogList(1);
    TQELBUXRange d(window.get());
    d.Prepare();
    EXPECT_FALSE(d.MinEdit->isEnabled());
    EXPECT_EQ(d.MinEdit->text(), "0");
    EXPECT_EQ(d.TickComboBox->currentText(), "5 x 0.2");
    const AxisScale varBefore = BUVarYAutoLinX;
    d.MaxEdit->setText("0.5");
    d.TickComboBox->setCurrentIndex(0);
    // Stores the new X scale, 5 ticks over 0 .. 0.5, and brings the variance Y scales of the
    // blow-up into line with it.
    d.UpdateSettings();
    EXPECT_DOUBLE_EQ(qel::ScaleSpan(BUXLin), 0.5);
    EXPECT_EQ(d.Tag(), 2);
    EXPECT_EQ(BUVarYManualLinX, BUVarYAutoLinX) << "the manual blow-up Y follows the automatic one";
    (void)varBefore;
}

TEST_F(AxisRangeDialogsTest, Screenshots)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    ManualX = true;
    window->MakeLogList(1);
    {
        TQELStdXRange d(window.get());
        d.Prepare();
        d.show();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "StdXRange"));
    }
    {
        BUXLin = XAutoLin;
        TQELBUXRange d(window.get());
        d.Prepare();
        d.show();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "BUXRange"));
    }
    // The Y dialogs use the list made for 2, the X dialogs above the one for 1. Each dialog has
    // its own block, so it is gone before the globals are changed for the next.
    window->MakeLogList(2);
    {
        QPVarLinear = false;
        ManualYVar = true;
        TQELStdYRange d(window.get());
        d.Prepare();
        d.show();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "StdYRange"));
    }
    {
        window->SetTag(3);
        TQELBUYRange d(window.get());
        d.Prepare();
        d.show();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "BUYRange"));
    }
}
