/*
 * Runs the auto-estimation dialog modally and records the function numbers it hands to its
 * callback. One test lets all six functions finish; the other cancels during the run and then
 * opens a second dialog to take up the rest. Results live in the global BlandAltmanAutoVF and the
 * stop request in AbortFlag, so the fixture resets both before and after each test.
 */
#include "BAFixture.h"
#include "common/Screenshot.h"

#include "blandaltman/BAAutoVFData.h"
#include "blandaltman/gui/QELBAEstAbortForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

namespace {

class BAEstAbortForm : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        BAStateTest::SetUp();
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        AbortFlag = 0;
        std::vector<double> x, y;
        for (int i = 1; i <= 60; ++i) {
            // The scatter is fixed, not random, and its SD grows with u: about 2.2 at u = 10 and
            // about 60 at u = 600. The remainders shift x and y by at most one SD either way.
            const double u = 10.0 * i, sd = std::sqrt(4 + 0.01 * u * u);
            x.push_back(u - sd * ((i * 7) % 5 - 2) / 2);
            y.push_back(u + sd * ((i * 3) % 7 - 3) / 3);
            // These arrays are filled from index 1, unlike the vectors x and y, which start at 0.
            BAMeans[std::size_t(i)] = (x.back() + y.back()) / 2;
            BADiffs[std::size_t(i)] = y.back() - x.back();
        }
        grid = batest::PairGrid(x, y);
        ASSERT_TRUE(GetQELBAAutoVFData(*grid));
    }
    void TearDown() override
    {
        AbortFlag = 0;
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        BAStateTest::TearDown();
    }
    std::unique_ptr<TQELDataGrid> grid;
};

} // namespace

TEST_F(BAEstAbortForm, RunShowsEachResultOnTheMainThread)
{
    std::vector<int> shown;
    std::vector<QString> labels;
    bool onMain = true;
    TQELBAEstAbort dialog(nullptr,
        [&](int k) {
            // One call from another thread turns this false for good, so a single check after the
            // run covers them all.
            onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
            shown.push_back(k);
            labels.push_back(QELBAEstAbort->EstLabel->text());
            if (k == 4 && !qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(QELBAEstAbort, QStringLiteral("ba-est-abort"));
        },
        {});
    // The callback reads the label through this global, so it must be set before exec and cleared
    // while the dialog still exists.
    QELBAEstAbort = &dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Auto-estimation"));
    EXPECT_EQ(dialog.EstLabel->text(), QStringLiteral("Estimating V = B1"));
    dialog.exec();
    QELBAEstAbort = nullptr;
    EXPECT_EQ(shown, (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(onMain);
    // Stops the test here if a label is missing, since entries 1 and 5 are read next. Entry k - 1
    // belongs to function k.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[1], QStringLiteral("Estimating V = B1*(U**2)"));
    EXPECT_EQ(labels[5], QStringLiteral("Estimating V = B1 + B2*U + B3*(U**J)"));
    EXPECT_EQ(BlandAltmanAutoVF.VFModel[1], 6);
    EXPECT_EQ(AbortFlag.load(), 0);
}

TEST_F(BAEstAbortForm, CancelEndsTheRunAfterTheCurrentFit)
{
    BAShift = 0.25; // function 2 is refused and the Diagnostics button enabled
    std::vector<int> shown;
    int diag = 0;
    // The callback is built before the form exists, so it reaches the form through this pointer,
    // which is set before exec.
    TQELBAEstAbort* dialog = nullptr;
    TQELBAEstAbort form(
        nullptr,
        [&](int k) {
            shown.push_back(k);
            if (k == 3)
                dialog->CancelButtonClick();
        },
        [&] { ++diag; });
    dialog = &form;
    form.exec();
    // Function 2 is refused and never shown. The cancel comes while 3 is being reported, so 3 is
    // kept and 4 does not start.
    EXPECT_EQ(shown, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(diag, 1);
    // The flag stays set after a cancelled run, so it is cleared by hand before the second dialog.
    EXPECT_EQ(AbortFlag.load(), 1);
    EXPECT_EQ(BlandAltmanAutoVF.VFDiagnostic[2], -10);
    // Model and diagnostic both at zero mark function 4 as untried, and the second run begins
    // there.
    EXPECT_EQ(BlandAltmanAutoVF.VFModel[4], 0);
    EXPECT_EQ(BlandAltmanAutoVF.VFDiagnostic[4], 0);
    // The next run continues with the candidates left.
    AbortFlag = 0;
    shown.clear();
    TQELBAEstAbort again(nullptr, [&](int k) { shown.push_back(k); }, {});
    again.exec();
    EXPECT_EQ(shown, (std::vector<int> { 4, 5, 6 }));
}
