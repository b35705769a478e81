/*
 * Drives the histogram configure dialog through its own widgets and checks the design code, the
 * means and the plot state that result. A step is queued first, then the Configure button opens
 * the dialog and the step runs inside it. Values of the dialog must be copied out in the step,
 * while the plot's globals are checked after the dialog has closed. Cancel must bring back the
 * earlier plot even after Apply, and OK must keep the new one.
 */
#include "common/Screenshot.h"
#include "histograms/HistTestSets.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/QELListBox.h"
#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class HistConfigDialog : public histtest::FourSetWindow {
protected:
    static void WhenShown(std::function<void(TQELHistConfig*)> Step) { histtest::WhenConfigShown(Step); }
    // Fills mean boxes by their number, counted from 1. The text is set before the box is checked,
    // so the check finds the new value.
    static void Means(TQELHistConfig* d, std::initializer_list<std::pair<int, double>> boxes)
    {
        for (const auto& [box, v] : boxes) {
            d->ValSpinEdit[std::size_t(box)]->setText(FloatToStr(v));
            d->ValCheckBox[std::size_t(box)]->setChecked(true);
        }
    }
};

} // namespace

// The same dialog gives different codes depending on the kind of plot, the checked sources and the
// number of means. Each row ends with an update call, because boxes set from code do not emit
// their clicked signal.
TEST_F(HistConfigDialog, DesignCodesOfTheChoices)
{
    struct Row {
        const char* name;
        std::function<void(TQELHistConfig*)> choose;
        int code;
    };
    const Row rows[] = {
        { "user CVs 1 and 2 at two means",
            [](TQELHistConfig* d) {
                d->ErrorRadioButton->click();
                Means(d, { { 1, 5 }, { 2, 9 } });
                d->CurrFileCheckBox->setChecked(false);
                d->User1CheckBox->setChecked(true);
                d->User2CheckBox->setChecked(true);
                d->UpdateErrorCheckBox(2);
            },
            612 },
        { "biological alone at one mean",
            [](TQELHistConfig* d) {
                d->BiologicalRadioButton->click();
                // All four sources are unchecked so that biological variation is the only one
                // left.
                for (int s = 1; s <= 4; ++s)
                    d->ErrorBox(s)->setChecked(false);
                Means(d, { { 1, 6 } });
                d->UpdateErrorCheckBox(1);
            },
            900 },
        { "biological with user CV 1 at three means",
            [](TQELHistConfig* d) {
                d->BiologicalRadioButton->click();
                for (int s = 1; s <= 4; ++s)
                    d->ErrorBox(s)->setChecked(false);
                d->User1CheckBox->setChecked(true);
                Means(d, { { 1, 6 }, { 2, 8 }, { 3, 12 } });
                d->UpdateErrorCheckBox(1);
            },
            1410 },
    };
    for (const Row& r : rows) {
        int code = -1;
        WhenShown([&](TQELHistConfig* d) {
            r.choose(d);
            // The code is taken from the dialog before it is rejected. The plot's own code must
            // still be 100 afterwards, since nothing was applied.
            code = d->ConfigDesignCode;
            d->reject();
        });
        window->ConfigButtonClick();
        EXPECT_EQ(code, r.code) << r.name;
        EXPECT_EQ(qel::HistDesignCodeRef(), 100) << r.name;
    }
}

TEST_F(HistConfigDialog, CurrentAndComparisonFileAtOneMean)
{
    HistVFEstimated = true;
    int code = -1;
    QString caption;
    WhenShown([&](TQELHistConfig* d) {
        // The comparison file is entered directly into the dialog's fields and never opened, so
        // its range and the enabled state of its box have to be set by hand as well.
        d->Comp.ConfigCompFileName = QStringLiteral("/data/other.KXD");
        d->Comp.ConfigCompUMin = 2;
        d->Comp.ConfigCompUMax = 200;
        d->ErrorRadioButton->click();
        d->OtherFileCheckBox->setEnabled(true);
        d->User1CheckBox->setChecked(false);
        d->CurrFileCheckBox->setChecked(true);
        d->OtherFileCheckBox->setChecked(true);
        d->UpdateErrorCheckBox(4);
        Means(d, { { 1, 8 } });
        code = d->ConfigDesignCode;
        caption = d->SelMeanGroupBox->title();
        d->reject();
    });
    window->ConfigButtonClick();
    EXPECT_EQ(code, 334);
    // The valid range is the current file's, inside the comparison file's 2..200.
    EXPECT_EQ(caption, qel::HistMeansCaption({ HistMeanLow, HistMeanHigh }));
}

// Checks two rules of the dialog: means are moved into rising order without gaps, and no more than
// two error sources stay checked.
TEST_F(HistConfigDialog, MeansAreRewrittenInOrderAndAThirdSourceUnchecksOne)
{
    HistVFEstimated = true;
    std::array<QString, 4> boxes;
    std::array<bool, 6> checked {};
    bool user1 = true, comparison = false;
    WhenShown([&](TQELHistConfig* d) {
        d->ErrorRadioButton->click();
        d->CurrFileCheckBox->setChecked(false);
        d->User1CheckBox->setChecked(true);
        d->UpdateErrorCheckBox(1);
        // Box 3 is left out on purpose. The values 30, 10 and 20 in boxes 1, 2 and 4 must end up
        // as 10, 20 and 30 in boxes 1 to 3, and box 4 must lose its check mark.
        Means(d, { { 1, 30 }, { 2, 10 }, { 4, 20 } });
        EXPECT_TRUE(d->MeansNeedSorting);
        d->SortMeans();
        for (int i = 1; i <= 3; ++i)
            boxes[std::size_t(i)] = d->ValSpinEdit[std::size_t(i)]->text();
        for (int i = 1; i <= 5; ++i)
            checked[std::size_t(i)] = d->ValCheckBox[std::size_t(i)]->isChecked();
        // User 1 and the current file checked: checking the comparison file drops user 1.
        d->Comp.ConfigCompFileName = QStringLiteral("/data/other.KXD");
        d->Comp.ConfigCompUMin = 1;
        d->Comp.ConfigCompUMax = 100;
        d->OtherFileCheckBox->setEnabled(true);
        // Real clicks are used from here on, because the rule that drops a source is tested as the
        // user triggers it.
        d->CurrFileCheckBox->click();
        d->OtherFileCheckBox->click();
        user1 = d->User1CheckBox->isChecked();
        // Current and comparison file checked: checking user 1 drops the comparison file.
        d->User1CheckBox->click();
        comparison = d->OtherFileCheckBox->isChecked();
        d->reject();
    });
    window->ConfigButtonClick();
    EXPECT_EQ(boxes[1], FloatToStr(10));
    EXPECT_EQ(boxes[2], FloatToStr(20));
    EXPECT_EQ(boxes[3], FloatToStr(30));
    // Entry 0 is unused and stays false, as the boxes are counted from 1.
    EXPECT_EQ(checked, (std::array<bool, 6> { false, true, true, true, false, false }));
    EXPECT_FALSE(user1);
    EXPECT_FALSE(comparison);
}

TEST_F(HistConfigDialog, ApplyThenCancelRestoresThePlot)
{
    qel::THistPlotUnit& U = qel::HistUnit();
    // Scale, label positions and selected sets are copied before the dialog opens, to compare them
    // after Cancel.
    const auto scale = HistXScale;
    const auto labels = U.L.LabelPosX;
    U.NumPointers = 0;
    const QStringList selected = U.HistSelSetList;
    int appliedCode = 0;
    WhenShown([&](TQELHistConfig* d) {
        d->AvailListBox->setFocus();
        d->AddAllButtonClick();
        d->ApplyButtonClick();
        // Apply has already changed the plot to code 500 at this point, so the reject below has
        // something to undo. Without this check the test would also pass if Apply did nothing.
        appliedCode = qel::HistDesignCodeRef();
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("hist-config-dialog"));
        d->reject();
    });
    window->ConfigButtonClick();
    EXPECT_EQ(appliedCode, 500);
    EXPECT_EQ(qel::HistDesignCodeRef(), 100);
    EXPECT_EQ(U.HistSelSetList, selected);
    EXPECT_EQ(HistXScale, scale);
    EXPECT_EQ(U.L.LabelPosX, labels);
    // The list in the dialog must go back too, not only the plot; it is read through the global
    // form after closing.
    EXPECT_EQ(QELHistConfig->SelListBox->count(), 3); // blank, the set, blank
}

TEST_F(HistConfigDialog, OKTakesTwoSetsAndStoresTheBiologicalCV)
{
    WhenShown([](TQELHistConfig* d) {
        d->AvailListBox->setFocus();
        // The list index counts from 0; the item at index 2 turns up as set 3 in HistCurrentSet.
        d->AvailListBox->SetItemIndex(2);
        d->AddButtonClick();
        d->BVSpinEdit->setText(FloatToStr(12.5));
        // With this box checked, OK also stores the typed CV. It is read back from the program
        // folder under the name TSH below.
        d->BVSaveCheckBox->setChecked(true);
        d->accept();
    });
    window->ConfigButtonClick();
    EXPECT_EQ(qel::HistDesignCodeRef(), 500);
    EXPECT_EQ(HistNumSets, 2);
    EXPECT_EQ(HistCurrentSet[1], 1);
    EXPECT_EQ(HistCurrentSet[2], 3);
    double cv = 0;
    EXPECT_TRUE(ReadBiologicalVariation(ProgramFolder, QStringLiteral("TSH"), cv));
    EXPECT_DOUBLE_EQ(cv, 12.5);
}

TEST_F(HistConfigDialog, OKWithNothingToDrawStaysOpen)
{
    bool open = false, okEnabled = true;
    WhenShown([&](TQELHistConfig* d) {
        d->ErrorRadioButton->click();
        for (int i = 1; i <= 5; ++i)
            d->ValCheckBox[std::size_t(i)]->setChecked(false);
        // OK is enabled by force and accept is called directly, so that accept itself has to
        // notice that no mean is checked. It must keep the dialog open and disable the button
        // again.
        d->OKButton->setEnabled(true);
        d->accept();
        open = d->isVisible();
        okEnabled = d->OKButton->isEnabled();
        // The dialog is still open here, so it has to be closed for the Configure call to return.
        d->reject();
    });
    window->ConfigButtonClick();
    EXPECT_TRUE(open);
    EXPECT_FALSE(okEnabled);
}

namespace {

// The Configure button clicked; Step runs on the dialog while it shows.
void InConfigure(TQELHistPlot& window, const std::function<void(TQELHistConfig*)>& Step)
{
    EXPECT_TRUE(histtest::InModal<TQELHistConfig>(window.ConfigButton, Step));
}

// Mean box i typed over as the user does.
void TypeMean(TQELHistConfig* d, int i, const QString& text)
{
    TQELRealSpinEdit* e = d->ValSpinEdit[std::size_t(i)];
    e->setFocus();
    // Selecting the old text first makes the typed characters replace it instead of being added to
    // it. Key events are used because setting the text from code would skip the reaction to
    // typing.
    e->selectAll();
    QTest::keyClicks(e, text);
}

} // namespace

TEST_F(HistConfigDialog, CancelPutsTheMeansOfThePlotBackIntoTheBoxes)
{
    // Typing needs keyboard focus, which a widget gets only in an active window.
    window->show();
    QApplication::setActiveWindow(window.get());
    InConfigure(*window, [](TQELHistConfig* d) {
        QTest::mouseClick(d->ErrorRadioButton, Qt::LeftButton);
        TypeMean(d, 1, QStringLiteral("5"));
        // Typing a mean checks its box without a separate click.
        ASSERT_TRUE(d->ValCheckBox[1]->isChecked());
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // The starting plot for both rows: one mean, 5, taken over with OK.
    ASSERT_EQ(qel::HistDesignCodeRef(), 210);
    ASSERT_EQ(HistSelMeans[1], 5);
    struct Row {
        const char* what;
        bool apply;
    };
    // Both rows must end at 5. In the second, Apply has already put 8 into the plot, so Cancel has
    // to restore the plot as well as the boxes.
    for (const Row r : { Row { "typed only", false }, Row { "typed and applied", true } }) {
        SCOPED_TRACE(r.what);
        InConfigure(*window, [&](TQELHistConfig* d) {
            TypeMean(d, 1, QStringLiteral("8"));
            if (r.apply) {
                QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
                EXPECT_EQ(HistSelMeans[1], 8);
            }
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        EXPECT_EQ(HistSelMeans[1], 5);
        QString shown;
        bool checked = false, applyOn = true;
        // The dialog is opened again because the mistake would only show then: an 8 left in the
        // box while the plot draws 5. Apply must be off, as box and plot agree.
        InConfigure(*window, [&](TQELHistConfig* d) {
            shown = d->ValSpinEdit[1]->text();
            checked = d->ValCheckBox[1]->isChecked();
            applyOn = d->ApplyButton->isEnabled();
        });
        EXPECT_EQ(shown, QStringLiteral("5")) << "the box shows a mean the plot does not draw";
        EXPECT_TRUE(checked);
        EXPECT_FALSE(applyOn);
    }
}

// The configuration dialog gives the focus back to Configure when it closes, with Cancel or OK.
TEST_F(HistConfigDialog, ConfigureKeepsTheFocusAfterTheDialog)
{
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Focus is set anew in each round, so the OK round does not depend on what Cancel left
        // behind.
        window->ConfigButton->setFocus();
        bool shown = false;
        WhenShown([&](TQELHistConfig* d) {
            shown = true;
            QTest::mouseClick(ok ? d->OKButton : d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(window->ConfigButton, Qt::LeftButton);
        ASSERT_TRUE(shown);
        // Pending events are handled first, so that focus changes caused by closing the dialog
        // have taken effect before they are checked.
        QApplication::processEvents();
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->focusWidget(), window->ConfigButton)
            << (window->focusWidget() ? window->focusWidget()->objectName().toStdString() : "none");
    }
}
