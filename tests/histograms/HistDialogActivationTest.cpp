/*
 * Opens the option dialogs of the histogram window through their buttons and counts how often the
 * host's CheckSystemSettings hook runs while each one comes up. The fixture points the hook at its
 * own counter, Count stores the increase under the dialog's name, and the test reads the stored
 * figures once the dialogs have closed. Dialogs reached from another dialog are opened by a nested
 * Count.
 */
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
#include <map>
#include <string>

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
        // The hook outlives the fixture and its lambda holds this, so it is replaced before the
        // counter goes away.
        qel::HistPlotHost().CheckSystemSettings = [] {};
        histtest::FourSetWindow::TearDown();
    }
    // Opens a D with a click on Button and notes the checks its activation asked for; Inner runs
    // on it afterwards.
    template <typename D>
    void Count(const char* Name, QAbstractButton* Button, const std::function<void(D*)>& Inner = {})
    {
        const int before = checks;
        EXPECT_TRUE(histtest::InModal<D>(Button, [&](D* d) {
            QApplication::processEvents();
            // Stored before Inner runs, so the checks a nested dialog asks for are not added to
            // the outer dialog's figure.
            seen[Name] = checks - before;
            if (Inner)
                Inner(d);
        }));
    }
    std::map<std::string, int> seen;
    int checks = 0;
};

} // namespace

TEST_F(HistDialogActivation, EveryOptionDialogHasTheSystemSettingsCheckedWhenActivated)
{
    Count<TQELHistConfig>("configure", window->ConfigButton,
        [this](TQELHistConfig* c) { Count<TQELHistXRange>("X-range", c->ManualButton); });
    Count<TQELHistGroup>("group", window->GroupButton);
    Count<TQELHistGraph>("graph", window->GraphButton,
        [this](TQELHistGraph* g) { Count<TQELHistYRange>("Y-axis", g->YAxisButton); });
    QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    ASSERT_TRUE(window->AdjustButton->isEnabled());
    Count<TQELOverrideHTemp>("override", window->AdjustButton);
    for (const char* name : { "configure", "X-range", "group", "graph", "Y-axis", "override" }) {
        SCOPED_TRACE(name);
        // Tested first because seen[name] would insert a 0 for a missing name and hide that the
        // dialog never came up.
        ASSERT_EQ(seen.count(name), 1u) << "the dialog did not show";
        EXPECT_GE(seen[name], 1);
    }
}
