/*
 * Drives the graph dialog of the histogram window and checks what enables Apply, what Cancel
 * restores, which control a popup entry focuses and how the number of intervals is limited. The
 * fixture fills a grid with two sets, prepares the global histogram state from it and then builds
 * and draws the window on that state. Most tests queue a step with WhenShown and then open the
 * dialog; the step runs inside the dialog's loop, notes its findings in locals and closes the
 * dialog, and the expectations follow.
 */
#include "common/Screenshot.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/NumberFormat.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Two sets of 40 values each around 5 and 9.
void TwoSets(TQELDataGrid& g)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = gtData;
    g.DataType = QStringLiteral("TSH");
    g.SetColCount(3);
    g.SetRowCount(41);
    const double centre[2] = { 5, 9 };
    for (int s = 1; s <= 2; ++s) {
        g.SetCells(s, 0, QStringLiteral("S%1").arg(s));
        // 7 and 40 have no common factor, so (r * 7) % 40 takes each value from 0 to 39 once and
        // the 40 values differ. For r = 1 it is 7, giving 5 - 0.91 = 4.09; set 1 runs from 3.6 to
        // 6.33 and set 2 from 7.6 to 10.33.
        for (int r = 1; r <= 40; ++r)
            g.SetCells(s, r, QString::number(centre[s - 1] + 0.07 * ((r * 7) % 40 - 20)));
    }
}

class HistGraphDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Titles and options are global, so all 16 plot types go back to their defaults and no
        // test inherits the settings of another.
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        TwoSets(grid);
        ASSERT_TRUE(dir.isValid());
        // The result is the text of a refusal; an empty string means the state is ready for a
        // window.
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        qel::HistOptionsRef().HistShowLabels[1] = true;
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    void TearDown() override { qel::HistUnit().NumPointers = 0; }
    // Runs Step on the open histogram graph dialog once it shows.
    void WhenShown(std::function<void(TQELHistGraphBase*)> Step)
    {
        // The timer fires once an event loop runs, which is the dialog's own loop, so this has to
        // be called before the dialog is opened. Step is copied because this method returns before
        // it runs, and Step must close the dialog for the opening call to return.
        QTimer::singleShot(0, [Step] {
            // The histogram and the predicted-error dialogs have separate globals; the second is
            // taken when the first is null.
            TQELHistGraphBase* d
                = QELHistGraph ? static_cast<TQELHistGraphBase*>(QELHistGraph) : QELPredGraph;
            ASSERT_NE(d, nullptr);
            Step(d);
        });
    }
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace

TEST_F(HistGraphDialog, ChangesThatTheDrawingShowsEnableApply)
{
    ASSERT_EQ(qel::HistDesignCodeRef(), 100);
    qel::THistPlotUnit& U = qel::HistUnit();
    // The rows below need these: the label rows edit label 1, and the listed-width row needs a
    // second width to move to.
    ASSERT_GE(U.L.NumLabels, 1);
    ASSERT_GE(U.AvailBinList.size(), 2);
    U.MeanArrows = { false, false, false, false, false, false };
    struct Row {
        const char* what;
        std::function<void(TQELHistGraphBase*)> edit;
        bool changed;
    };
    const Row rows[] = {
        { "nothing", [](TQELHistGraphBase*) {}, false },
        { "same bins by number",
            [](TQELHistGraphBase* d) {
                // Asking by number for the count the listed width already gives leaves the drawing
                // the same, so this must not count as a change.
                d->NumSpinEdit->SetValue(d->ListedBins());
                d->NumRadioButton->click();
            },
            false },
        { "another listed width",
            [](TQELHistGraphBase* d) {
                // The remainder wraps the last entry to the first: with three widths, index 2 goes
                // to 0. With two or more widths the index always changes.
                d->ValueComboBox->setCurrentIndex(
                    (d->ValueComboBox->currentIndex() + 1) % d->ValueComboBox->count());
            },
            true },
        { "mean arrow on", [](TQELHistGraphBase* d) { d->ArrowCheckBox[1]->click(); }, true },
        { "size without arrows", [](TQELHistGraphBase* d) { d->MeanSizeSpinEdit->setValue(35); }, false },
        { "minor X ticks", [](TQELHistGraphBase* d) { d->XTickCheckBox->click(); }, true },
        { "label X typed '-'",
            [](TQELHistGraphBase* d) {
                d->IDXPosEdit->setFocus();
                d->IDXPosEdit->setText(QStringLiteral("-"));
            },
            true },
        { "label X moved",
            [](TQELHistGraphBase* d) {
                const qel::HistLabelState& L = qel::HistUnit().L;
                // A point 0.37 past the middle of the label's limits; limits of 2 and 8 would give
                // 5.37.
                d->IDXPosEdit->setText(FitNumberToWidth(11, (L.LabelMinX[1] + L.LabelMaxX[1]) / 2 + 0.37));
            },
            true },
    };
    for (const Row& r : rows) {
        // Starts as the opposite of the expected value, so a step that never ran fails the
        // comparison.
        bool changed = !r.changed;
        WhenShown([&](TQELHistGraphBase* d) {
            EXPECT_FALSE(d->ApplyButton->isEnabled()) << r.what;
            r.edit(d);
            changed = d->GraphChanged();
            d->reject();
        });
        window->GraphButtonClick();
        EXPECT_EQ(changed, r.changed) << r.what;
        EXPECT_EQ(QELHistGraph, nullptr);
        // Clears the first arrow flag again so that the next row opens with the arrows off, as the
        // first row did.
        U.MeanArrows[0] = false;
    }
}

TEST_F(HistGraphDialog, ApplyThenCancelRestoresBinsAxisAndLabels)
{
    qel::THistPlotUnit& U = qel::HistUnit();
    // Switches a user's Y axis on before the dialog opens, so that Apply has one to drop and
    // Cancel has one to bring back.
    U.UserY = { true, 5, 20, 4 };
    window->DisplayHist();
    const int bins = HistNumBins, mode = HistCatMode;
    const auto scale = HistYScale;
    const qel::HistLabelState labels = U.L;
    bool applied = false;
    WhenShown([&](TQELHistGraphBase* d) {
        d->NumRadioButton->click();
        // The count has to differ from the present one, so a histogram that already has 37 bins
        // gets 38.
        d->NumSpinEdit->SetValue(bins == 37 ? 38 : 37);
        d->XTickCheckBox->click();
        d->ApplyButton->click();
        // Apply must take over the typed count, set mode 2, remove the pointers, drop the user's Y
        // axis and switch itself off again.
        applied = HistNumIntervals == d->NumSpinEdit->Value() && HistCatMode == 2 && U.NumPointers == 0
            && !U.UserY.On && !d->ApplyButton->isEnabled();
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("hist-graph-dialog"));
        d->reject();
    });
    window->GraphButtonClick();
    EXPECT_TRUE(applied);
    EXPECT_EQ(HistCatMode, mode);
    EXPECT_EQ(HistNumBins, bins);
    EXPECT_EQ(HistYScale, scale);
    EXPECT_TRUE(U.UserY.On);
    EXPECT_EQ(U.L.LabelPosX, labels.LabelPosX);
    EXPECT_EQ(U.L.LabelDrawnX, labels.LabelDrawnX);
}

TEST_F(HistGraphDialog, PopupEntriesOpenTheDialogForThePlotWithTheirFocus)
{
    struct Row {
        int code;
        // A pointer to member lets the table name an action without a window; it is resolved
        // against the fixture's window when the entry is triggered.
        QAction* TQELHistPlot::*entry;
        bool pred;
        std::function<QWidget*(TQELHistGraphBase*)> control;
        QString caption;
    };
    const Row rows[] = {
        { 100, &TQELHistPlot::HPM_YRange, false, [](TQELHistGraphBase* d) { return d->YAxisButton; },
            QStringLiteral("&Y-Axis Range") },
        { 100, &TQELHistPlot::HPM_Arrows, false, [](TQELHistGraphBase* d) { return d->ArrowCheckBox[1]; },
            {} },
        { 100, &TQELHistPlot::HPM_Ticks, false, [](TQELHistGraphBase* d) { return d->XTickCheckBox; }, {} },
        { 200, &TQELHistPlot::HPM_YRange, true, [](TQELHistGraphBase* d) { return d->HeightSpinEdit; },
            QStringLiteral("Max Relative &Frequency") },
    };
    for (const Row& r : rows) {
        // The code is set directly, so the popup has to be updated by hand before its captions and
        // enabled states fit the plot.
        qel::HistDesignCodeRef() = r.code;
        window->UpdateHistPopup();
        if (!r.caption.isEmpty()) {
            EXPECT_EQ((window.get()->*r.entry)->text(), r.caption);
        }
        EXPECT_EQ(window->HPM_Data->isEnabled(), r.code == 100);
        bool focused = false, pred = !r.pred;
        WhenShown([&](TQELHistGraphBase* d) {
            // The dialog's own focusWidget is asked, which gives the focused child even when the
            // dialog is not the active window.
            focused = d->focusWidget() == r.control(d);
            pred = d->Pred;
            if (r.pred && !qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(d, QStringLiteral("hist-pred-graph-dialog"));
            d->reject();
        });
        (window.get()->*r.entry)->trigger();
        EXPECT_TRUE(focused) << r.code;
        EXPECT_EQ(pred, r.pred) << r.code;
    }
    qel::HistDesignCodeRef() = 100;
}

TEST_F(HistGraphDialog, ANumberOfIntervalsOutsideItsRangeIsClampedOnLeavingAndCancelReadsAsItsKey)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    const struct {
        const char* typed;
        const char* left;
    } rows[] = { { "5", "10" }, { "", "10" }, { "150", "100" }, { "37", "37" } };
    const bool ran = histtest::InModal<TQELHistGraph>(window->GraphButton, [&](TQELHistGraph* d) {
        EXPECT_EQ(d->CancelButton->text(), QStringLiteral("&Cancel"));
        QTest::mouseClick(d->NumRadioButton, Qt::LeftButton);
        QLineEdit* e = d->NumSpinEdit;
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isEnabled());
        for (const auto& r : rows) {
            SCOPED_TRACE(r.typed);
            histtest::TypeAndLeave(e, QString::fromLatin1(r.typed));
            EXPECT_EQ(e->text(), QLatin1String(r.left));
            const int left = QString::fromLatin1(r.left).toInt();
            // Apply follows the clamped number and not the typed text: it is enabled when that
            // number differs from the listed width's bin count.
            EXPECT_EQ(d->ApplyButton->isEnabled(), left != d->ListedBins());
        }
        // The signs and the decimal separator are refused.
        e->setFocus();
        // With the text of the last row selected, the first accepted key replaces it; otherwise
        // the digits would be added to 37.
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("-2.5"));
        EXPECT_EQ(e->text(), QStringLiteral("25"));
    });
    EXPECT_TRUE(ran);
}
