#include "../shell/WhenModal.h"
#include "histograms/HistTestSets.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "histograms/gui/QELHistYRangeForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Checks of the system settings the main window is asked for.
class HistDialogActivation : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        histtest::FourSetWindow::SetUp();
        qel::HistPlotHost().CheckSystemSettings = [this] { ++checks; };
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        qel::HistPlotHost().CheckSystemSettings = [] {};
        histtest::FourSetWindow::TearDown();
    }
    // The checks that activating d asks for.
    int ChecksOnActivation(QWidget* d)
    {
        const int before = checks;
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        return checks - before;
    }
    int checks = 0;
};

// Opens a modal dialog of type D with a click on button and runs step on it; step closes it.
template <typename D> bool InDialog(QPushButton* button, const std::function<void(D*)>& step)
{
    return qeltest::RunModal<D>([button] { QTest::mouseClick(button, Qt::LeftButton); },
        [step](D* d) {
            step(d);
            if (d->isVisible())
                d->reject();
        });
}

} // namespace

TEST_F(HistDialogActivation, EveryOptionDialogHasTheSystemSettingsCheckedWhenActivated)
{
    std::map<std::string, int> seen;
    EXPECT_TRUE(InDialog<TQELHistConfig>(window->ConfigButton, [&](TQELHistConfig* c) {
        seen["configure"] = ChecksOnActivation(c);
        EXPECT_TRUE(InDialog<TQELHistXRange>(
            c->ManualButton, [&](TQELHistXRange* x) { seen["X-range"] = ChecksOnActivation(x); }));
    }));
    EXPECT_TRUE(InDialog<TQELHistGroup>(
        window->GroupButton, [&](TQELHistGroup* g) { seen["group"] = ChecksOnActivation(g); }));
    EXPECT_TRUE(InDialog<TQELHistGraph>(window->GraphButton, [&](TQELHistGraph* g) {
        seen["graph"] = ChecksOnActivation(g);
        EXPECT_TRUE(InDialog<TQELHistYRange>(
            g->YAxisButton, [&](TQELHistYRange* y) { seen["Y-axis"] = ChecksOnActivation(y); }));
    }));
    QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    ASSERT_TRUE(window->AdjustButton->isEnabled());
    EXPECT_TRUE(InDialog<TQELOverrideHTemp>(
        window->AdjustButton, [&](TQELOverrideHTemp* o) { seen["override"] = ChecksOnActivation(o); }));
    for (const char* name : { "configure", "X-range", "group", "graph", "Y-axis", "override" }) {
        SCOPED_TRACE(name);
        ASSERT_EQ(seen.count(name), 1u) << "the dialog did not show";
        EXPECT_GE(seen[name], 1);
    }
}
