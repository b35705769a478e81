/*
 * Drives the histogram plot and its configuration and group dialogs through a main window, on an
 * example file whose variance function is estimated first. Each dialog is answered by a handler
 * registered before the click that opens it, so the handlers nest: the plot's handler registers
 * those for the dialogs it opens. The checks read the histogram design from globals that the
 * dialogs share, before and after Apply, Cancel and OK.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

struct HistogramDialogsCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        // The design is held in globals, so it is set to its defaults before each test; the
        // expected starting code and single mean depend on it.
        HistogramDesignDefaults();
    }
    static void Shot(QWidget* w, const char* name)
    {
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(HistogramDialogsCommandTest, ConfigureThreeMeansOnTheEstimatedSDFile)
{
    const QString example = qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"));
    ASSERT_TRUE(QFileInfo::exists(example));
    main->OpenSelectedFile(example);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    TQELDataGrid* g = QELData->QELDataGrid();
    g->FocusCell(1, 1, true);
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(g->VFEstimated()) << "Ferritin_Precision.KXS was not estimated";
    bool ran = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        ran = true;
        EXPECT_EQ(qel::HistDesignCodeRef(), 330);
        // Copied before the dialog opens, so the value after Cancel can be compared with it.
        const auto scale = HistXScale;
        // Apply three means, then Cancel: the single mean comes back.
        qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* d) {
            d->CopySetsButton->setEnabled(true);
            d->ValSpinEdit[1]->setText(FloatToStr(ValidMeanMin * 20));
            d->ValSpinEdit[2]->setText(FloatToStr(ValidMeanMin * 40));
            d->ValSpinEdit[3]->setText(FloatToStr(ValidMeanMin * 80));
            for (int i = 1; i <= 3; ++i)
                d->ValCheckBox[std::size_t(i)]->setChecked(true);
            // The dialog's own code changes as soon as the boxes are checked; the shared code is
            // checked only after Apply.
            EXPECT_EQ(d->ConfigDesignCode, 730);
            Shot(d, "histogram_configure_ferritin");
            d->ApplyButton->click();
            EXPECT_EQ(qel::HistDesignCodeRef(), 730);
            Shot(w, "histogram_three_means_applied");
            d->CancelButton->click();
        });
        w->ConfigButton->click();
        EXPECT_EQ(qel::HistDesignCodeRef(), 330);
        EXPECT_EQ(HistXScale, scale);
        EXPECT_EQ(HistNumMeans, 1);
        // The same with OK keeps them.
        qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* d) {
            // Only two means are entered this time, so a count of 2 also shows that nothing
            // remains of the three cancelled ones.
            d->ValSpinEdit[1]->setText(FloatToStr(ValidMeanMin * 20));
            d->ValSpinEdit[2]->setText(FloatToStr(ValidMeanMin * 80));
            d->ValCheckBox[1]->setChecked(true);
            d->ValCheckBox[2]->setChecked(true);
            d->OKButton->click();
        });
        w->ConfigButton->click();
        EXPECT_EQ(qel::HistDesignCodeRef(), 730);
        EXPECT_EQ(HistNumMeans, 2);
        Shot(w, "histogram_two_means");
        // An Up stroke two fifths of the plot high raises the peak from 90 % by round(0.4 x 5) points.
        const qel::HistGeometry G = qel::HistUnit().G;
        // Screen y grows downwards, so subtracting moves up: the stroke runs from 0.25 to 0.65 of
        // the plot height above its bottom. round(0.4 x 5) is 2, hence 0.92.
        w->Gesture.Start(G.PlotLeft + G.XLength / 2, G.PlotBottom - G.YLength / 4);
        w->GestureMove(QPoint(G.PlotLeft + G.XLength / 2, G.PlotBottom - G.YLength / 4 - G.YLength * 2 / 5));
        w->FormGesture(QStringLiteral("sgiUp"));
        EXPECT_DOUBLE_EQ(qel::HistUnit().MaxRelFrequency, 0.92);
        qeltest::WhenModal<TQELHistGroup>([&](TQELHistGroup* d) {
            EXPECT_TRUE(d->ReplSpinEdit->isEnabled());
            Shot(d, "histogram_group_ferritin");
            d->CancelButton->click();
        });
        w->GroupButton->click();
        w->CancelButton->click();
    });
    main->SSHistogramSBClick();
    // The checks above sit inside the handler; without this one the test would pass if the plot
    // never opened.
    EXPECT_TRUE(ran);
}
