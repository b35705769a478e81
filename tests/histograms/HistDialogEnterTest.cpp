/*
 * Checks that the Enter key acts on the focused button of the histogram dialogs: on Cancel it
 * rejects the dialog, and on the Y-axis button it opens the Y-axis dialog. The fixture shows and
 * activates the window so that keyboard focus works. EnterOnCancel opens a dialog by a click, runs
 * an optional nested case, presses Enter and stores the outcome by name for the test to read at
 * the end.
 */
#include "histograms/HistTestSets.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "histograms/gui/QELHistYRangeForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <string>

namespace {

class HistDialogEnter : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        histtest::FourSetWindow::SetUp();
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    // Opens a D with a click on Button; Enter on its focused Cancel button must close it as Cancel
    // does. Inner runs on it first.
    template <typename D>
    void EnterOnCancel(const char* Name, QAbstractButton* Button, const std::function<void(D*)>& Inner = {})
    {
        EXPECT_TRUE(histtest::InModal<D>(Button, [&](D* d) {
            if (Inner) {
                Inner(d);
                // The nested dialog took the activation with it, and without an active window the
                // hasFocus test below would fail.
                QApplication::setActiveWindow(d);
            }
            d->CancelButton->setFocus();
            // A failed assertion leaves just this lambda, so closed gets no entry and the count
            // test at the end reports the name.
            ASSERT_TRUE(d->CancelButton->hasFocus());
            QTest::keyClick(d->CancelButton, Qt::Key_Return);
            // Rejected is 0, which is also the result of a dialog that is still open, so the
            // visibility has to be tested as well.
            closed[Name] = !d->isVisible() && d->result() == QDialog::Rejected;
        }));
    }
    std::map<std::string, bool> closed;
};

} // namespace

TEST_F(HistDialogEnter, EnterOnTheFocusedCancelButtonCancels)
{
    EnterOnCancel<TQELHistConfig>("configure", window->ConfigButton,
        [this](TQELHistConfig* c) { EnterOnCancel<TQELHistXRange>("X-range", c->ManualButton); });
    EnterOnCancel<TQELHistGroup>("group", window->GroupButton);
    EnterOnCancel<TQELHistSession>("session", window->SessionButton);
    EnterOnCancel<TQELHistGraph>("graph", window->GraphButton,
        [this](TQELHistGraph* g) { EnterOnCancel<TQELHistYRange>("Y-axis", g->YAxisButton); });
    QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    ASSERT_TRUE(window->AdjustButton->isEnabled());
    EnterOnCancel<TQELOverrideHTemp>("override", window->AdjustButton);
    for (const char* name : { "configure", "X-range", "group", "session", "graph", "Y-axis", "override" }) {
        SCOPED_TRACE(name);
        ASSERT_EQ(closed.count(name), 1u) << "the dialog did not show";
        EXPECT_TRUE(closed[name]);
    }
}

TEST_F(HistDialogEnter, EnterOnTheFocusedYAxisButtonOpensTheYAxisDialog)
{
    bool opened = false, graphOpen = false;
    EXPECT_TRUE(histtest::InModal<TQELHistGraph>(window->GraphButton, [&](TQELHistGraph* g) {
        g->YAxisButton->setFocus();
        ASSERT_TRUE(g->YAxisButton->hasFocus());
        // The key press starts a second modal loop inside the first, so the state of the graph
        // dialog is read while the Y-axis dialog is still up.
        opened = qeltest::RunModal<TQELHistYRange>([&] { QTest::keyClick(g->YAxisButton, Qt::Key_Return); },
            [&](TQELHistYRange* y) {
                graphOpen = g->isVisible();
                y->reject();
            });
    }));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(graphOpen);
}
