/*
 * Checks the group dialog of the histogram window and the gestures made on the window itself. The
 * fixture fills a grid with three sets, prepares the global histogram state and builds the window
 * on it. A test sets some of that state, queues a step with WhenShown, opens the dialog from the
 * button or the popup, and afterwards looks at what OK or Cancel left in the state. The gesture
 * test uses no dialog and feeds strokes to the window directly.
 */
#include "common/Screenshot.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Three sets of 40 values each around 5, 9 and 14.
void ThreeSets(TQELDataGrid& g)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = gtData;
    g.DataType = QStringLiteral("TSH");
    g.SetColCount(4);
    g.SetRowCount(41);
    const double centre[3] = { 5, 9, 14 };
    for (int s = 1; s <= 3; ++s) {
        g.SetCells(s, 0, QStringLiteral("S%1").arg(s));
        // The same 40 offsets serve each set in a mixed order. For r = 40 the remainder is 0, so
        // set 3 gets 14 - 1.4 = 12.6, its smallest value.
        for (int r = 1; r <= 40; ++r)
            g.SetCells(s, r, QString::number(centre[s - 1] + 0.07 * ((r * 7) % 40 - 20)));
    }
}

class HistGroupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        ThreeSets(grid);
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    // Runs Step on the open group dialog once it shows.
    void WhenShown(std::function<void(TQELHistGroup*)> Step)
    {
        // Runs in the dialog's own loop, so it is queued before the dialog is opened. Step has to
        // accept or reject the dialog, or the opening call does not return.
        QTimer::singleShot(0, [Step] {
            ASSERT_NE(QELHistGroup, nullptr);
            Step(QELHistGroup);
        });
    }
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace

TEST_F(HistGroupDialog, PopupEntriesFocusTheirControl)
{
    struct Row {
        QAction* TQELHistPlot::*entry;
        std::function<QWidget*(TQELHistGroup*)> control;
        // The value the popup entry must leave in the global GroupFocus.
        int focus;
    };
    const Row rows[] = {
        { &TQELHistPlot::HPM_Ref, [](TQELHistGroup* d) { return d->RefMarksCheckBox; }, 0 },
        { &TQELHistPlot::HPM_XLabel, [](TQELHistGroup* d) { return d->XLabelEdit; }, 3 },
    };
    for (const Row& r : rows) {
        bool focused = false;
        WhenShown([&](TQELHistGroup* d) {
            focused = d->focusWidget() == r.control(d);
            d->reject();
        });
        (window.get()->*r.entry)->trigger();
        EXPECT_EQ(GroupFocus, r.focus);
        EXPECT_TRUE(focused) << r.focus;
        // The global pointer has to be null again after closing; the next row relies on it to find
        // its own dialog.
        EXPECT_EQ(QELHistGroup, nullptr);
    }
}

TEST_F(HistGroupDialog, ApplyThenCancelBringsTheOpeningSettingsBack)
{
    qel::THistPlotUnit& U = qel::HistUnit();
    U.ShowRefMarks = false;
    U.GroupXLabel = QStringLiteral("TSH");
    const auto positions = U.L.LabelPosX;
    const double left = U.G.XLeftValue, right = U.G.XRightValue;
    // The middle of the X axis is certain to lie on it, so this mark changes the drawing and Apply
    // must become available.
    const double mark = (left + right) / 2;
    bool applyEnabled = false, replEnabled = true;
    int replValue = -1;
    WhenShown([&](TQELHistGroup* d) {
        replEnabled = d->ReplSpinEdit->isEnabled();
        replValue = d->ReplSpinEdit->value();
        d->RefMarksCheckBox->click();
        d->RefMark1Edit->setText(FloatToStr(mark));
        // Read before the label text is edited, so the marks alone account for the enabled button.
        applyEnabled = d->ApplyButton->isEnabled();
        d->XLabelEdit->setText(QStringLiteral("FT4"));
        d->ApplyButton->click();
        qel::HistUnit().L.LabelPosX[1] += 1; // a label moved while the dialog is open
        EXPECT_TRUE(qel::HistUnit().ShowRefMarks);
        EXPECT_EQ(qel::HistUnit().GroupXLabel, QStringLiteral("FT4"));
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("hist-group-dialog"));
        d->reject();
    });
    window->GroupButtonClick();
    EXPECT_TRUE(applyEnabled);
    EXPECT_FALSE(replEnabled); // a single histogram has no predicted curves
    EXPECT_EQ(replValue, 0);
    EXPECT_FALSE(U.ShowRefMarks);
    EXPECT_EQ(U.GroupXLabel, QStringLiteral("TSH"));
    // The positions were copied before the dialog opened, so Cancel must also undo the shift made
    // after Apply.
    EXPECT_EQ(U.L.LabelPosX, positions);
    EXPECT_EQ(U.GroupAdjustRep, 1);
}

TEST_F(HistGroupDialog, MarksOffTheAxisLeaveApplyOffAndOKKeepsTheReplication)
{
    qel::THistPlotUnit& U = qel::HistUnit();
    // The control for this value is disabled and shows 0 for a single histogram; OK must keep the
    // 2 and not store that 0.
    U.GroupAdjustRep = 2;
    U.ShowRefMarks = false;
    bool applyEnabled = true;
    WhenShown([&](TQELHistGroup* d) {
        // Both marks lie past the right end of the axis, so switching them on draws nothing new.
        // Apply therefore stays off, while OK still stores the switch.
        d->RefMark1Edit->setText(FloatToStr(U.G.XRightValue + 50));
        d->RefMark2Edit->setText(FloatToStr(U.G.XRightValue + 80));
        d->RefMarksCheckBox->click();
        applyEnabled = d->ApplyButton->isEnabled();
        d->accept();
    });
    window->GroupButtonClick();
    EXPECT_FALSE(applyEnabled);
    EXPECT_TRUE(U.ShowRefMarks);
    EXPECT_EQ(U.GroupAdjustRep, 2);
}

TEST_F(HistGroupDialog, AnEmptyLabelBecomesTheDataType)
{
    WhenShown([](TQELHistGroup* d) {
        d->XLabelEdit->setFocus();
        d->XLabelEdit->clear();
        d->accept();
    });
    window->GroupButtonClick();
    EXPECT_EQ(qel::HistUnit().GroupXLabel, QStringLiteral("TSH"));
}

TEST_F(HistGroupDialog, GesturesOnTheWindowChangeTheBins)
{
    // A copy, because the strokes change the bins and with them the drawing.
    const qel::HistGeometry G = qel::HistUnit().G;
    HistCatMode = 1;
    const int index = HistBinIndex;
    // There must be a wider step left in the list: with 5 entries the index may be at most 3 for
    // the stroke to reach 4.
    ASSERT_LT(index, qel::HistUnit().AvailBinList.size() - 1);
    // An Up stroke in the middle of the plot.
    window->Gesture.Start(G.PlotLeft + G.XLength / 2, G.PlotBottom - 10);
    window->GestureMove(QPoint(G.PlotLeft + G.XLength / 2, G.PlotBottom - G.YLength / 2));
    window->FormGesture(QStringLiteral("sgiUp"));
    EXPECT_EQ(HistBinIndex, index + 1);
    // The finished stroke ends the tracking, which is why the same gesture name has no effect when
    // it comes again.
    EXPECT_FALSE(window->Gesture.Tracking);
    // A stroke the window never started does nothing.
    window->FormGesture(QStringLiteral("sgiUp"));
    EXPECT_EQ(HistBinIndex, index + 1);
    // A small unnamed stroke opens the pop-up menu.
    window->Gesture.Start(G.PlotLeft + 20, G.PlotBottom - 20);
    window->GestureMove(QPoint(G.PlotLeft + 23, G.PlotBottom - 24));
    // Queued first so that the check runs while the menu is up, whether in the menu's own loop or
    // in the processEvents below.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(window->HPopupMenu->isVisible());
        window->HPopupMenu->close();
    });
    window->FormGesture(QString());
    QApplication::processEvents();
}
