/*
 * Drives the auto-estimation dialog from the Bland-Altman window on the CEA example and checks
 * what Cancel and OK leave behind. Control runs inwards through nested WhenModal handlers, from
 * the main window's command to the Bland-Altman window and on to the dialog, then back out through
 * the After step. What the steps have in common lives in the globals BlandAltmanState,
 * BlandAltmanAutoVF and EstimationSets, which the test copies or reads between the steps. The
 * first run cancels and the second accepts, so the second starts from the state the first one had
 * to leave unchanged.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "blandaltman/BAAutoEstRun.h"
#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/BANormalising.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "common/Screenshot.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"
#include "shell/QELMainForm.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

struct BAAutoVFCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        const QString example = qeltest::ExampleFilePath(QStringLiteral("CEA_MethodComparison.KXR"));
        ASSERT_TRUE(QFileInfo::exists(example));
        main->OpenSelectedFile(example);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
    }
    void TearDown() override
    {
        // The flag is global and outlives the fixture, so it goes back to 0 before the next test
        // can see it.
        AbortFlag = 0;
        MainWindowTest::TearDown();
    }
    // The Bland-Altman window with the auto-estimation dialog opened from its button; Dialog acts
    // on the dialog, After on the window once the dialog is closed.
    void RunAutoVF(std::function<void(TQELBAAutoVF*)> Dialog, std::function<void(TQELBlandAltman*)> After,
        std::function<void()> Before = {})
    {
        bool ran = false;
        // Both handlers are registered ahead of the click that opens their window, because that
        // click does not return until the modal window has closed.
        qeltest::WhenModal<TQELBlandAltman>([&](TQELBlandAltman* w) {
            qeltest::WhenModal<TQELBAAutoVF>([&](TQELBAAutoVF* d) {
                ran = true;
                Dialog(d);
            });
            if (Before)
                Before();
            w->AutoVFButton->click();
            EXPECT_EQ(QELBAAutoVF, nullptr);
            After(w);
            w->CancelButton->click();
        });
        main->SSBlandAltmanSBClick();
        EXPECT_TRUE(ran);
    }
    // Counts how many of the six result panels from index first on are green or red; first is 1
    // for the first estimation's row and 7 for the second's.
    static int Coloured(const TQELBAAutoVF* d, int first)
    {
        int n = 0;
        for (int e = first; e < first + 6; ++e) {
            const QColor c = d->ResPanel[std::size_t(e)]->palette().color(QPalette::Window);
            n += c == TQELAutoVF::GreenColour() || c == TQELAutoVF::RedColour();
        }
        return n;
    }
};

} // namespace

TEST_F(BAAutoVFCommandTest, CommenceFillsTheRowsCancelKeepsAndOkMakesTheChoiceTheFunction)
{
    // Filled by the Before step, when the window is already open, so the later comparison shows
    // just what the dialog changed.
    TBlandAltman kept;
    TBlandAltmanAutoVF keptAuto;
    RunAutoVF(
        [&](TQELBAAutoVF* d) {
            EXPECT_EQ(BlandAltmanAutoVF.StoreNSets, 60);
            EXPECT_EQ(d->GroupsSpinEdit->maximum(), 10);
            d->CommenceButton1Click();
            EXPECT_EQ(Coloured(d, 1), 6);
            d->GroupsSpinEdit->setValue(10);
            d->CommenceButton2Click();
            EXPECT_EQ(Coloured(d, 7), 6);
            EXPECT_GT(d->SelectComboBox->count(), 0);
            d->CancelButton->click();
        },
        [&](TQELBlandAltman*) {
            EXPECT_EQ(BlandAltmanAutoVF, keptAuto);
            EXPECT_FALSE(qel::BANormalisingFunctionDiffers(BlandAltmanState, kept));
            EXPECT_EQ(EstimationSets.NSets, 60);
        },
        [&] {
            kept = BlandAltmanState;
            keptAuto = BlandAltmanAutoVF;
        });

    int chosen = 0;
    RunAutoVF(
        [&](TQELBAAutoVF* d) {
            d->CommenceButton1Click();
            d->GroupsSpinEdit->setValue(10);
            d->CommenceButton2Click();
            if (!qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(d, QStringLiteral("ba-autovf-cea"));
            // Read before OK is clicked, while the dialog and its list still exist.
            chosen = qel::BACandidateOfItem(d->SelectComboBox->currentText());
            d->OKButton->click();
        },
        [&](TQELBlandAltman* w) {
            ASSERT_GT(chosen, 0);
            EXPECT_EQ(BlandAltmanState.MModel, BlandAltmanAutoVF.VFModel[chosen]);
            // Candidates 1 to 6 carry the name "?", later ones "?10", matching the 10 set in the
            // groups box. Choice 3 therefore expects 60 less the model's fitted parameters as
            // degrees of freedom, and choice 8 expects GroupDF less them.
            EXPECT_EQ(BlandAltmanState.FileName, chosen <= 6 ? QStringLiteral("?") : QStringLiteral("?10"));
            const int df = chosen <= 6 ? 60 : BlandAltmanAutoVF.GroupDF;
            EXPECT_EQ(BlandAltmanState.VFDF, df - qel::BAFittedParameters(BlandAltmanState.MModel));
            EXPECT_TRUE(w->SDRadioButton->isEnabled());
            EXPECT_TRUE(QELData->QELDataGrid()->PropsModified());
            // The normalised differences come from the chosen function.
            EXPECT_GT(BlandAltmanState.VS, 0);
            // The best candidate by its statistic was preselected and taken.
            EXPECT_EQ(qel::BABestFunctionIndex(BlandAltmanAutoVF), BlandAltmanAutoVF.SelI);
        });
}
