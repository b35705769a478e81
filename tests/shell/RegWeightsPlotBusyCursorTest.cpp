/*
 * Opens three modal windows inside one another, regression, weights and plot, and checks that no
 * program-wide cursor is left once a plot is drawn. A handler for each window is set up before the
 * click that opens it, because that click returns only after the window closes. The handlers
 * therefore run nested, and each ends by rejecting its own window so that the one below can go on.
 * Flags set inside them show at the end that the inner checks were reached.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "datafiles/gui/QELDataForm.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELNumEdit.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The shape the user sees: the program-wide override when there is one.
Qt::CursorShape BusyTestShapeShownOver(const QWidget* w)
{
    // Qt shows an override cursor in place of the widget's own, so it has to be looked at first.
    if (const QCursor* c = QApplication::overrideCursor())
        return c->shape();
    return w->cursor().shape();
}

struct RegWeightsPlotBusyCursorTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->NewRegFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        // Twelve pairs close to a line but not on it: i = 1 gives 2 and 2.4, i = 2 gives 4 and
        // 4.8, i = 3 gives 6 and 6.3.
        for (int i = 1; i <= 12; ++i) {
            g.SetCells(1, i, QString::number(2.0 * i));
            g.SetCells(2, i, QString::number(2.1 * i + 0.3 * (i % 3)));
        }
        g.DataType = QStringLiteral("Glucose");
        g.NValidSets = -1;
    }
    // Enters text by key strokes, as a user would, so it passes through the edit's own key
    // handling. The old text is selected and deleted first, or the new digits would be added to
    // it.
    static void Type(TQELNumEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
};

} // namespace

TEST_F(RegWeightsPlotBusyCursorTest, TheHourglassEndsOnceThePlotIsDrawnAndLabelDragsShowTheirCursor)
{
    bool plotted = false, weightsShown = false;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        qeltest::WhenModal<TQELRegWeights>([&](TQELRegWeights* d) {
            weightsShown = true;
            // Both groups are filled before the Plot button is checked, as the test expects it to
            // be enabled from then on.
            for (int v : { 1, 2 }) {
                Type(d->G(v).B1Edit, QStringLiteral("1"));
                Type(d->G(v).B2Edit, QStringLiteral("0.1"));
                Type(d->G(v).JEdit, QStringLiteral("1"));
            }
            ASSERT_TRUE(d->PlotButton()->isEnabled());
            qeltest::WhenModal<TQELRegWgtPlot>([&](TQELRegWgtPlot* plot) {
                plotted = true;
                EXPECT_FALSE(plot->Picture().isNull());
                // No override may be left, and the window's own cursor must not be the hourglass
                // either; the next check covers that second case.
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                EXPECT_NE(BusyTestShapeShownOver(plot), Qt::WaitCursor);
                EXPECT_TRUE(plot->isEnabled());
                // A pressed function label shows the drag cursor, not the hourglass.
                ASSERT_TRUE(plot->LabelsCheckBox->isChecked());
                // The middle of the label is used for press and release alike, so the label is
                // gripped but not moved.
                const QPoint grip(plot->RWLabelX->width() / 2, plot->RWLabelX->height() / 2);
                QTest::mousePress(plot->RWLabelX, Qt::LeftButton, Qt::NoModifier, grip);
                EXPECT_EQ(BusyTestShapeShownOver(plot), Qt::DragMoveCursor);
                QTest::mouseRelease(plot->RWLabelX, Qt::LeftButton, Qt::NoModifier, grip);
                // A redraw the window starts has its own hourglass, which ends with it.
                plot->SDRadioButton->click();
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                plot->reject();
            });
            // The click returns after the plot is rejected, so the two checks below are about the
            // weights window once it is in use again.
            d->PlotButton()->click();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_TRUE(d->isEnabled());
            // Opened a second time, the plot again shows without the hourglass.
            bool again = false;
            qeltest::WhenModal<TQELRegWgtPlot>([&](TQELRegWgtPlot* plot) {
                again = true;
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                plot->reject();
            });
            d->PlotButton()->click();
            EXPECT_TRUE(again);
            d->reject();
        });
        w->WgtsButton->click();
        w->reject();
    });
    main->SSRegressionSBClick();
    // If a window never opened, its checks would be skipped without a failure; these flags turn
    // that into one.
    EXPECT_TRUE(weightsShown);
    EXPECT_TRUE(plotted);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
