/*
 * Shows four Bland-Altman dialogs in turn and expects each to call the CheckSystemSettings hook
 * when it becomes active. The fixture runs a computation on the peak-flow pairs, builds the main
 * window the dialogs are made from, and swaps the hook for a counter. ChecksOnActivation then
 * shows one dialog, lets the events run and returns the count.
 */
#include "BAFixture.h"

#include "blandaltman/BAStatistics.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBAWeightsForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "blandaltman/gui/QELOverrideBATempForm.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

class BADialogActivation : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        // The base class resets the Bland-Altman state, so it has to run before the computation
        // fills it.
        BAStateTest::SetUp();
        grid = batest::PairGrid(batest::PeakFlowLarge, batest::PeakFlowMini);
        const qel::BAComputationResult r = qel::RunBlandAltmanComputation(*grid);
        ASSERT_TRUE(r.OpenWindow) << r.Message.toStdString();
        window = std::make_unique<TQELBlandAltman>(nullptr, grid.get());
        // The hook is static and outlives the fixture, while the counting lambda holds this; the
        // old hook is kept so that TearDown can put it back.
        saved = TQELBlandAltman::CheckSystemSettings;
        TQELBlandAltman::CheckSystemSettings = [this] { ++checks; };
    }
    void TearDown() override
    {
        TQELBlandAltman::CheckSystemSettings = saved;
        // The window was given a plain pointer to the grid, so it goes first and the grid after
        // it.
        window.reset();
        grid.reset();
        BAStateTest::TearDown();
    }
    // Checks counted while the dialog is shown and activated; none before.
    int ChecksOnActivation(QDialog& d)
    {
        // Events still pending are handled first, so that the count below comes from this dialog
        // alone.
        QApplication::processEvents();
        EXPECT_EQ(checks, 0);
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        const int counted = checks;
        d.hide();
        // Cleared after hiding, which drops checks made while the dialog closes and leaves zero
        // for the next one.
        checks = 0;
        return counted;
    }
    std::unique_ptr<TQELDataGrid> grid;
    std::unique_ptr<TQELBlandAltman> window;
    std::function<void()> saved;
    int checks = 0;
};

TEST_F(BADialogActivation, EachDialogChecksTheSystemSettingsWhenActivated)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>(TQELBlandAltman*)> make;
    };
    const Case cases[] = {
        { "design", [](TQELBlandAltman* w) { return std::make_unique<TQELBADesign>(w); } },
        { "template override", [](TQELBlandAltman* w) { return std::make_unique<TQELOverrideBATemp>(w); } },
        { "normalising function", [](TQELBlandAltman* w) { return std::make_unique<TQELBAWeights>(w); } },
        { "regression", [](TQELBlandAltman* w) { return std::make_unique<TQELBAReg>(w, 17, 1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d = c.make(window.get());
        EXPECT_GE(ChecksOnActivation(*d), 1);
    }
}

} // namespace
