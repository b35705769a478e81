/*
 * Works the histogram window and its session dialog as a user would and checks that the labels of
 * three sets stay, or come back, when columns are drawn separately. RunHistogram opens the plot
 * window and runs a callback inside it; Session opens the dialog on top of that window, and
 * ExpectLabels compares global options, plot unit and widgets. ChooseThreeSets must run first in
 * each window, because the other helpers read the options of the design it selects. The options
 * are global and outlive the window, which the second run relies on.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "histograms/HistogramState.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "platform/gui/QELListBox.h"
#include "shell/MainGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The multiple histogram of TSH_Precision.KXD's first three sets, its session dialog and the ways a
// user has to show its set labels.
struct HistSeparateColumnsLabels : qeltest::MainWindowTest<> {
    // The main window must exist before a file can be opened in it. A failed ASSERT here keeps the
    // test body from running, so the tests can use the grid without checking it again.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        qel::ReadStartupHistogramSchemes();
        const QString example = qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD"));
        ASSERT_TRUE(QFileInfo(example).isFile()) << "TSH_Precision.KXD is missing";
        main->OpenSelectedFile(example);
        ASSERT_TRUE(QELData && QELData->QELDataGrid()) << "TSH_Precision.KXD did not open";
    }

    // The histogram command; action runs in the window, which it must close.
    void RunHistogram(std::function<void(TQELHistPlot*)> action)
    {
        // The command returns only once the modal window is closed, so a null global pointer
        // afterwards shows that the window is really gone.
        EXPECT_TRUE(qeltest::RunModal<TQELHistPlot>([this] { main->SSHistogramSBClick(); }, action));
        EXPECT_EQ(QELHistPlot, nullptr);
    }

    // Configure: the next two available sets join the first, OK.
    static void ChooseThreeSets(TQELHistPlot* w)
    {
        // Registered before the click below, which blocks in the dialog's own event loop until OK
        // closes it. Clearing the selection first makes sure that just the two chosen rows are
        // added: 1 set already there + 2 = 3.
        qeltest::WhenModal<TQELHistConfig>([](TQELHistConfig* d) {
            d->AvailListBox->setFocus();
            d->AvailListBox->clearSelection();
            d->AvailListBox->SetRowSelected(1, true);
            d->AvailListBox->SetRowSelected(2, true);
            d->AddButton->click();
            d->OKButton->click();
        });
        w->ConfigButton->click();
        // Design code 500 is plot type 5 (500 / 100), hence the index 5 into the label and column
        // options elsewhere in this fixture.
        ASSERT_EQ(qel::HistDesignCodeRef(), 500);
        ASSERT_EQ(HistNumSets, 3);
    }

    // Opens the session dialog from the button (or the pop-up item) and runs step in it.
    static void Session(TQELHistPlot* w, std::function<void(TQELHistSession*)> step, QAction* item = nullptr)
    {
        EXPECT_TRUE(qeltest::RunModal<TQELHistSession>(
            [w, item] { item ? item->trigger() : w->SessionButton->click(); }, step));
    }

    // Counts labels the user can see: isVisible is also false when a parent is hidden. The label
    // array is used from index 1.
    static int ShownLabels(const TQELHistPlot* w)
    {
        int n = 0;
        for (int i = 1; i <= qel::HistMaxLabels; ++i)
            n += w->HEID[std::size_t(i)]->isVisible() ? 1 : 0;
        return n;
    }

    // Three data-detail labels drawn, the session box ticked and pointers offered.
    static void ExpectLabels(TQELHistPlot* w)
    {
        EXPECT_TRUE(qel::HistOptionsRef().HistShowLabels[5]);
        EXPECT_EQ(ShownLabels(w), 3);
        EXPECT_EQ(qel::HistUnit().L.NumLabels, 3);
        EXPECT_TRUE(w->LineRadioButton->isEnabled()) << "the Pointers group is disabled";
        // Cancel closes the dialog, so this check applies nothing and can be repeated between
        // steps.
        Session(w, [](TQELHistSession* d) {
            EXPECT_TRUE(d->LabelCheckBox->isEnabled());
            EXPECT_TRUE(d->LabelCheckBox->isChecked());
            d->CancelButton->click();
        });
    }

    static void SeparateColumns(TQELHistPlot* w)
    {
        Session(w, [](TQELHistSession* d) {
            d->SepRadioButton->click();
            d->OKButton->click();
        });
        // 2 is the stored value for separate columns; it is read after OK, when the dialog has
        // applied it.
        EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[5], 2);
    }

    static void Shot(QWidget* w, const char* name)
    {
        // Pictures are written only when a screenshot folder is set; otherwise the test runs
        // without them.
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
};

} // namespace

// Separate columns keep the labels; with them switched off under separate columns, each way back
// (the label box with OK or Apply, the pop-up's "Label On/Off", Restore of the program default)
// shows them; touching columns again and a new window keep them.
TEST_F(HistSeparateColumnsLabels, SeparateColumnsKeepTheSetLabels)
{
    RunHistogram([&](TQELHistPlot* w) {
        ChooseThreeSets(w);
        ExpectLabels(w);
        SeparateColumns(w);
        {
            SCOPED_TRACE("Separate Columns, OK");
            ExpectLabels(w);
        }
        Shot(w, "hist_separate_columns_labels");
        struct Way {
            const char* Name;
            std::function<void(TQELHistSession*)> Step;
            QAction* Item;
        };
        // A click toggles the box. Each pass of the loop below has just unticked it, so here the
        // click ticks it.
        const auto tickAndOK = [](TQELHistSession* d) {
            d->LabelCheckBox->click();
            d->OKButton->click();
        };
        const Way ways[] = {
            { "Show Graph Labels, OK", tickAndOK, nullptr },
            { "Show Graph Labels, Apply, OK",
                [](TQELHistSession* d) {
                    d->LabelCheckBox->click();
                    d->ApplyButton->click();
                    d->OKButton->click();
                },
                nullptr },
            { "pop-up Label On/Off",
                [&](TQELHistSession* d) {
                    // The pop-up item opens the same dialog but with the focus already on the
                    // label box.
                    EXPECT_EQ(d->focusWidget(), d->LabelCheckBox);
                    tickAndOK(d);
                },
                w->HPM_LabelS },
            { "Restore of the program default",
                [](TQELHistSession* d) {
                    // The program default is chosen before Restore is pressed, and OK then applies
                    // it. This way stands last, so no later pass needs separate columns to have
                    // survived the restore.
                    d->ProgramRestoreButton->click();
                    d->RestoreButton->click();
                    d->OKButton->click();
                },
                nullptr },
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.Name);
            // Each pass starts from labels shown and switches them off under separate columns, so
            // the way tested next has to bring them back by itself.
            Session(w, [](TQELHistSession* d) {
                ASSERT_TRUE(d->SepRadioButton->isChecked());
                d->LabelCheckBox->click();
                d->OKButton->click();
            });
            EXPECT_EQ(ShownLabels(w), 0);
            EXPECT_FALSE(qel::HistOptionsRef().HistShowLabels[5]);
            Session(w, way.Step, way.Item);
            ExpectLabels(w);
        }
        {
            SCOPED_TRACE("Touching Columns again");
            Session(w, [](TQELHistSession* d) {
                d->TouchRadioButton->click();
                d->OKButton->click();
            });
            ExpectLabels(w);
        }
        // Separate columns are chosen again before the window closes with OK, so that the next
        // window has a setting other than touching columns to take over.
        SeparateColumns(w);
        w->OKButton->click();
    });
    SCOPED_TRACE("a new histogram window");
    RunHistogram([&](TQELHistPlot* w) {
        ChooseThreeSets(w);
        // Nothing has set the style in this window, so the 2 comes from the options kept since the
        // first one.
        EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[5], 2);
        ExpectLabels(w);
        Shot(w, "hist_separate_columns_new_window");
        w->CancelButton->click();
    });
}
