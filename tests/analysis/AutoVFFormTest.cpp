// The estimate-all dialog over real runs: row colours, the choice, clearing rows, the factors
// and K around a run, cancel and a raising engine call.
#include <cmath>
#include <stdexcept>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "analysis/AutoEstimation.h"
#include "analysis/gui/QELAutoDiagnosticsForm.h"
#include "analysis/gui/QELAutoEstAbortForm.h"
#include "analysis/gui/QELAutoPreviewForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "estimation/EstimationData.h"
#include "estimation/EstimationTestData.h"
#include "estimation/QELAutoEstLibrary.h"
#include "estimation/QELEstLibrary.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELNumEdit.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

namespace {

using esttest::Spread;

// Saves a picture of the widget when QEL_SCREENSHOT_DIR names a folder (for looking at it).
void Screenshot(QWidget& w, const char* name)
{
    // An unset variable reads as empty, so ordinary runs write nothing.
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The picture is encoded in memory first, so that the file can be written in one atomic step.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    w.grab().save(&buffer, "PNG");
    qel::WriteFileAtomically(dir + QLatin1Char('/') + QString::fromLatin1(name), bytes);
}

// Runs Act once the modal window that Window() returns is on screen.
void WhenShown(const std::function<QWidget*()>& Window, const std::function<void()>& Act)
{
    // Must be called before the code that opens the window, because that code blocks until the
    // window closes. The timer keeps firing inside the window's own event loop, which is how Act
    // gets to run.
    auto* timer = new QTimer(qeltest::TestScope());
    QObject::connect(timer, &QTimer::timeout, [timer, Window, Act] {
        // Asked again on each tick, as the global form pointers are null until the form has been
        // created.
        QWidget* w = Window();
        if (!w || !w->isVisible() || QApplication::activeModalWidget() != w)
            return;
        // Stopped before Act, so that Act runs once even if it processes events itself. The timer
        // is deleted later because this very function, with the Act it captured, still belongs to
        // it.
        timer->stop();
        timer->deleteLater();
        Act();
    });
    timer->start(10);
}

QColor PanelColour(const TQELAutoVF& d, int n)
{
    return d.ResPanel[std::size_t(n)]->palette().color(QPalette::Window);
}

// Each test runs the dialog against program-wide state: the data sets, the fit status and results,
// the options and the abort flag. Prepare must come first, since it fills that state and creates
// the dialog. The message service is replaced for the test's duration, so beeps and requests are
// recorded and can be checked.
class AutoVFForm : public ::testing::Test {
protected:
    void Prepare(TEstimationSets sets, bool negative = false)
    {
        // The sets and the fit status must be in place before the dialog is created and
        // availability is applied, because both describe the data the dialog works on.
        EstimationSets = std::move(sets);
        qel::StartAutoFitStatus(EstimationSets.NSets, EstimationSets.UMin);
        grid.FileName = QStringLiteral("Example.KXD");
        grid.DataType = QStringLiteral("Glucose");
        dialog = std::make_unique<TQELAutoVF>(&grid);
        // The limits and the sign flag decide which models can be offered, so they are set before
        // ApplyAvailability.
        dialog->UMin = EstimationSets.UMin;
        dialog->UMax = EstimationSets.UMax;
        dialog->UMinPositive = EstimationSets.UMinPositive;
        dialog->MeansReachZero = negative;
        dialog->ApplyAvailability();
        // State -1 leaves a model out of the run and 0 lets it be fitted, so this selects every
        // available model. Those at -2 cannot be used with the data and stay as they are.
        for (int n = 1; n <= 8; ++n)
            if (AutoFitStatus.FitState[n] == -1)
                AutoFitStatus.FitState[n] = 0;
        dialog->Tag = 1;
        // Child widgets report isVisible() only while their window is shown, and some tests ask
        // for that.
        dialog->show();
    }
    static TEstimationSets Curved()
    {
        // The variance is the square of a straight line in U, which makes it curved, over 120
        // means from 1 to 100.
        return esttest::MakeSets(
            Spread(1, 100, 120, true), [](double U) { return std::pow(0.5 + 0.05 * U, 2); }, 5, 4242);
    }
    // Model 5 reported as failed instead of being fitted.
    static void FailModel5()
    {
        // Replaces the function that fits one model. Models 1 to 3 go to the flexible estimator
        // and 4 to 8 to the simple one, which counts from 1: model 7 becomes 4.
        qel::SetAutoEstimationEntry([](int n, const TQELDataGrid* g) {
            if (n == 5) {
                // The current result is reset as well, so that no earlier model's parameters
                // remain for the failed one.
                InitVarFunParams(CurrentVF);
                AutoFitStatus.FitDiag[5] = -1;
                return;
            }
            n <= 3 ? AutoEstimateFlexibleVF(n, g) : AutoEstimateSimpleVF(n - 3, g);
        });
    }

    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    TQELDataGrid grid;
    // Declared last and so destroyed first, while the grid it points to still exists.
    std::unique_ptr<TQELAutoVF> dialog;
};

TEST_F(AutoVFForm, ARunColoursEachRowByItsOutcome)
{
    Prepare(Curved());
    FailModel5();
    // A copy to compare with later: the run works with the factors chosen in the dialog but must
    // leave the program's own options unchanged.
    const TEstimationOptions before = EstOptions;
    dialog->FactorAList->setCurrentText(QStringLiteral("20"));
    int usedA = 0;
    // Reads the option from inside the engine, which proves that the chosen factor 20 really
    // reaches the fit and is not merely shown in the list.
    qel::AutoEstimationEngine().IterationHook
        = [&usedA](qel::FlexibleEngine& e) { usedA = e.Options.UMaxDiv; };
    QString runLabel;
    WhenShown([] { return QELAutoEstAbort; },
        [&runLabel] {
            // The worker names each model as it starts it.
            auto* poll = new QTimer(QELAutoEstAbort);
            // Owned by the abort form, so it cannot outlive the label it reads. The short interval
            // is there to catch the text while the run lasts, as the label is empty until the
            // first model starts.
            poll->setInterval(1);
            QObject::connect(poll, &QTimer::timeout, [poll, &runLabel] {
                if (QELAutoEstAbort->EstLabel->text().isEmpty())
                    return;
                poll->stop();
                runLabel = QELAutoEstAbort->EstLabel->text();
                Screenshot(*QELAutoEstAbort, "autovf-run.png");
            });
            poll->start();
        });
    // Returns only when the run is over, so everything checked below is final.
    dialog->CommenceButtonClick();
    EXPECT_TRUE(runLabel.startsWith(QStringLiteral("Estimating V = "))) << runLabel.toStdString();
    EXPECT_EQ(usedA, 20);
    EXPECT_EQ(EstOptions, before);

    for (int n : { 1, 2, 4, 6, 7, 8 })
        EXPECT_EQ(PanelColour(*dialog, n), TQELAutoVF::GreenColour()) << n;
    EXPECT_EQ(PanelColour(*dialog, 3), TQELAutoVF::AmberColour()) << AutoFitStatus.FitDiag[3];
    EXPECT_EQ(PanelColour(*dialog, 5), TQELAutoVF::RedColour());
    EXPECT_TRUE(dialog->LLabel[5]->text().isEmpty());
    EXPECT_EQ(dialog->LLabel[4]->text(), qel::AutoStatText(AutoFitStatus.FitLogLR[4]));
    // Eight models less the amber 3 and the failed 5, neither of which can be selected.
    EXPECT_EQ(dialog->SelectComboBox->count(), 6);
    // Nothing is left to fit, so another run is pointless until a change clears a row.
    EXPECT_FALSE(dialog->CommenceButton->isEnabled());
    EXPECT_TRUE(dialog->DiagButton->isEnabled());
    EXPECT_TRUE(dialog->OKButton->isEnabled());

    // The preselected model has the smallest Log[LR] among the selectable ones.
    const int chosen = dialog->SelectComboBox->currentText().left(1).toInt();
    for (int n = 1; n <= 8; ++n) {
        // State 2 marks a result that can be selected; the others take no part in the comparison.
        if (AutoFitStatus.FitState[n] == 2) {
            EXPECT_LE(AutoFitStatus.FitLogLR[chosen], AutoFitStatus.FitLogLR[n]) << n;
        }
    }
    Screenshot(*dialog, "autovf-after-run.png");

    // The diagnostics window lists model 3's and model 5's blocks.
    QStringList shown;
    WhenShown([] { return QELAutoDiagnostics; },
        [&] {
            shown = QELAutoDiagnostics->DetailsRichEdit->toPlainText().split(QLatin1Char('\n'));
            Screenshot(*QELAutoDiagnostics, "autovf-diagnostics.png");
            // Closing the window lets DiagButtonClick below return; without it the test would
            // hang.
            QELAutoDiagnostics->CloseButton->click();
        });
    dialog->DiagButtonClick();
    EXPECT_TRUE(shown.contains(QStringLiteral(" 5.  V = B1*(U**2)")));
    EXPECT_TRUE(shown.contains(QStringLiteral(" 3.  V = B1 + B2*U + B3*(U**J)")));

    // OK adopts the selected item.
    dialog->OKButton->click();
    // Tag is the model number plus one, so choosing model 4 gives 5.
    EXPECT_EQ(dialog->Tag, chosen + 1);
}

TEST_F(AutoVFForm, FactorAndExponentChangesClearTheirRowsOnly)
{
    Prepare(Curved());
    dialog->CommenceButtonClick();
    // One more than when model 5 was made to fail, since here it is really fitted.
    ASSERT_EQ(dialog->SelectComboBox->count(), 7);
    // Kept to show that row 1 is neither cleared now nor fitted again by the second run.
    const QString row1 = dialog->LLabel[1]->text();

    dialog->FactorBList->setCurrentText(QStringLiteral("20"));
    EXPECT_TRUE(dialog->LLabel[3]->text().isEmpty());
    EXPECT_EQ(AutoFitStatus.FitState[3], 0);
    // A cleared row gets a huge Log[LR], so it cannot pass for the smallest one.
    EXPECT_EQ(AutoFitStatus.FitLogLR[3], 1e200);
    EXPECT_EQ(dialog->LLabel[1]->text(), row1);
    EXPECT_FALSE(dialog->LLabel[7]->text().isEmpty());
    EXPECT_TRUE(dialog->CommenceButton->isEnabled());

    // Changing the text is enough to take over K, without leaving the field. Only models 7 and 8
    // depend on it, hence row 6 keeps its value.
    dialog->ExponentNumEdit->setText(QStringLiteral("2"));
    EXPECT_EQ(AutoFitStatus.PowerK, 2);
    for (int n : { 7, 8 }) {
        EXPECT_TRUE(dialog->LLabel[n]->text().isEmpty()) << n;
        EXPECT_EQ(AutoFitStatus.FitState[n], 0) << n;
    }
    EXPECT_FALSE(dialog->LLabel[6]->text().isEmpty());
    // Cleared models must also leave the list, or OK could adopt a result that no longer exists.
    for (int i = 0; i < dialog->SelectComboBox->count(); ++i) {
        const QChar lead = dialog->SelectComboBox->itemText(i).at(0);
        EXPECT_TRUE(lead != QLatin1Char('3') && lead != QLatin1Char('7') && lead != QLatin1Char('8'));
    }
    // A second run fits only the cleared rows, with the new K.
    dialog->CommenceButtonClick();
    // The third parameter of model 7 holds the exponent, so 2 here shows that the fit used the new
    // K.
    EXPECT_EQ(AutoFitResult7.VFPara[1][3], 2);
    EXPECT_EQ(dialog->LLabel[1]->text(), row1);

    // A change of the decimal separator rewrites the values, K and the factor C list.
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    dialog->CheckFormSize();
    QString expected = row1;
    // Only the separator may differ, as the values are rewritten and not estimated again. This
    // relies on row 1 containing a decimal point.
    expected[expected.indexOf(QLatin1Char('.'))] = QLatin1Char(',');
    EXPECT_EQ(dialog->LLabel[1]->text(), expected);
    EXPECT_EQ(dialog->FactorCList->itemText(0), QStringLiteral("1,0"));
}

TEST_F(AutoVFForm, StraightLineOfModel1TakesRow2)
{
    // Exact variances on a line, without scatter, so that model 1 settles on its straight-line
    // form.
    Prepare(esttest::ExactSets(
        Spread(1, 50, 40), [](double U) { return 1 + 0.5 * U; }, 5));
    dialog->CommenceButtonClick();
    // Everything below depends on this outcome, so the test stops here if the fit chose another
    // form.
    ASSERT_EQ(AutoFitResult1.SelModel, 1);
    // Label 9 is no ninth model: it takes the place of label 2 and shows the straight line under
    // number 2.
    EXPECT_TRUE(dialog->VFLabel[9]->isVisible());
    EXPECT_FALSE(dialog->VFLabel[2]->isVisible());
    EXPECT_EQ(dialog->VFLabel[9]->text(), QStringLiteral("2.  V = B1 + B2*U"));
    EXPECT_EQ(AutoFitStatus.FitState[3], -2);
    // Selected model 0 means that no result was stored. Row 2 gets its figures from model 1's fit,
    // and row 3 is closed.
    EXPECT_EQ(AutoFitResult2.SelModel, 0); // never fitted
    EXPECT_EQ(AutoFitResult3.SelModel, 0);
    EXPECT_FALSE(dialog->FCheckBox->isEnabled());
    EXPECT_EQ(dialog->LLabel[2]->text(), qel::AutoStatText(AutoFitStatus.FitLogLR[2]));
    const int item = dialog->SelectComboBox->findText(QStringLiteral("2.  V = B1 + B2*U"));
    // findText gives -1 when the item is missing, which must not be used as the current index.
    ASSERT_GE(item, 0);
    dialog->SelectComboBox->setCurrentIndex(item);
    dialog->OKButton->click();
    EXPECT_EQ(dialog->Tag, 3);
}

TEST_F(AutoVFForm, CancelLeavesTheRowsAndCommence)
{
    Prepare(Curved());
    const TEstimationOptions before = EstOptions;
    dialog->FactorAList->setCurrentText(QStringLiteral("30"));
    // With the beep ticked, the silence checked below must come from the cancel and not from the
    // setting.
    WhenShown([] { return QELAutoEstAbort; }, [] { QELAutoEstAbort->BeepCheckBox->setChecked(true); });
    int polls = 0;
    qel::AutoEstimationEngine().IterationHook = [&polls](qel::FlexibleEngine&) {
        // Raised at the second iteration, when a fit is already under way, so this tests stopping
        // in the middle of a model and not before the start.
        if (++polls == 2)
            AbortFlag.store(1);
    };
    dialog->CommenceButtonClick();
    EXPECT_EQ(AbortFlag.load(), 1);
    EXPECT_EQ(messages.beeps, 0);
    EXPECT_TRUE(dialog->CommenceButton->isEnabled());
    // The interrupted model must not leave a partial result, and all rows return to 0 so that
    // Commence can fit them again.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(dialog->LLabel[n]->text().isEmpty()) << n;
        EXPECT_EQ(AutoFitStatus.FitState[n], 0) << n;
    }
    EXPECT_EQ(dialog->SelectComboBox->count(), 0);
    EXPECT_EQ(EstOptions, before);
}

TEST_F(AutoVFForm, ARaisingEngineCallEndsTheRunAndRestoresTheOptions)
{
    Prepare(Curved());
    const TEstimationOptions before = EstOptions;
    // Model 1 is fitted normally and model 2 throws. Sending every other number to the flexible
    // estimator is enough, because the run has to end at 2.
    qel::SetAutoEstimationEntry([](int n, const TQELDataGrid* g) {
        if (n == 2)
            throw std::runtime_error("injected");
        AutoEstimateFlexibleVF(n, g);
    });
    // Chooses a factor other than the first, so that the run has options to put back.
    dialog->FactorCList->setCurrentIndex(3);
    dialog->CommenceButtonClick();
    EXPECT_EQ(EstOptions, before);
    // -1 tells a failed run from a cancelled one, which leaves 1.
    EXPECT_EQ(AbortFlag.load(), -1);
    EXPECT_TRUE(dialog->isEnabled());
    // The result finished before the exception is kept, while row 2 stays empty and can be tried
    // again.
    EXPECT_EQ(PanelColour(*dialog, 1), TQELAutoVF::GreenColour());
    EXPECT_TRUE(dialog->LLabel[2]->text().isEmpty());
    EXPECT_TRUE(dialog->CommenceButton->isEnabled());
}

TEST_F(AutoVFForm, NegativeMeansAndTheExponent)
{
    // Means on both sides of zero, with none at zero itself. The variance depends on U squared, so
    // it stays positive for negative means too.
    std::vector<double> u = Spread(-20, -5, 10);
    for (double x : Spread(5, 20, 10))
        u.push_back(x);
    Prepare(esttest::ExactSets(
                u, [](double U) { return 1 + 0.1 * U * U; }, 5),
        true);
    EXPECT_TRUE(dialog->DiagButton->isEnabled());
    // Models 2 and 3 are closed for such data, and with them the factors.
    EXPECT_EQ(AutoFitStatus.FitState[2], -2);
    EXPECT_EQ(AutoFitStatus.FitState[3], -2);
    EXPECT_FALSE(dialog->FactorAList->isEnabled());

    const struct {
        const char* text;
        double k;
        bool row8;
    } rows[] = { { "1.5", 1.5, false }, { "2", 2, true }, { "0", 1, true }, { "-0.1", -0.25, false } };
    // Leaving the field corrects K before availability is judged: 0 becomes 1, which opens row 8,
    // and -0.1 becomes -0.25, which does not. With negative means 1.5 keeps row 8 closed, while 1
    // and 2 open it.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        dialog->ExponentNumEdit->setText(QString::fromLatin1(r.text));
        dialog->ExponentNumEditExit();
        EXPECT_EQ(dialog->ExponentNumEdit->Value(), r.k);
        EXPECT_EQ(dialog->VFLabel[8]->isEnabled(), r.row8);
        EXPECT_EQ(AutoFitStatus.FitState[8], r.row8 ? 0 : -2);
    }
}

TEST_F(AutoVFForm, AvailabilityBySetCount)
{
    // Each extra set opens one more group: the miscellaneous models at three, the flexible ones at
    // four and the factors at five.
    const struct {
        const char* name;
        int sets;
        bool factors, flexible, misc;
    } rows[] = { { "two", 2, false, false, false }, { "three", 3, false, false, true },
        { "four", 4, false, true, true }, { "five", 5, true, true, true } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row gets a new dialog, which replaces the one before, so no enabled state carries
        // over.
        Prepare(esttest::ExactSets(
            Spread(1, 10, r.sets), [](double U) { return 1 + U * U; }, 3));
        EXPECT_EQ(dialog->FactorAList->isEnabled(), r.factors);
        EXPECT_EQ(dialog->FCheckBox->isEnabled(), r.flexible);
        EXPECT_EQ(dialog->VFLabel[1]->isEnabled(), r.flexible);
        EXPECT_EQ(dialog->MCheckBox->isEnabled(), r.misc);
        EXPECT_EQ(dialog->VFLabel[7]->isEnabled(), r.misc);
    }
}

TEST_F(AutoVFForm, FactorCFollowsTheDecimalNotation)
{
    // Set before the dialog is created, so that the list is filled with commas from the start.
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    Prepare(Curved());
    EXPECT_EQ(dialog->FactorCList->currentText(), QStringLiteral("1,0"));
    EXPECT_EQ(dialog->FactorCList->itemText(9), QStringLiteral("0,1"));
    // The list falls from 1,0 by 0,1 per item, so index 2 is 0,8. The engine takes it as a
    // percentage, 80, which fails if the comma is misread.
    dialog->FactorCList->setCurrentIndex(2);
    int usedC = 0;
    qel::AutoEstimationEngine().IterationHook
        = [&usedC](qel::FlexibleEngine& e) { usedC = e.Options.MinVarMult; };
    // Only model 1 is left to run, which is enough for the hook to see the option.
    AutoFitStatus.FitState[1] = 0;
    for (int n = 2; n <= 8; ++n)
        AutoFitStatus.FitState[n] = -1;
    dialog->CommenceButtonClick();
    EXPECT_EQ(usedC, 80);
}

// The View button opens the preview in the data style the opener gave the dialog, and the
// preview's creation steps the main window's progress bar once.
TEST_F(AutoVFForm, ThePreviewDrawsTheDataInTheProgramsStyle)
{
    // Eight sets half a decade apart, so that their symbols stand apart on the log mean axis.
    Prepare(esttest::ExactSets(
        Spread(1, 3000, 8, true), [](double U) { return 0.5 + 0.01 * U * U; }, 3));
    // A result made by hand instead of a run: model 4 with the constant variance 300. The status,
    // the flag and the list item below complete what a run would have left behind.
    TVarFunParams& r4 = qel::AutoFitResult(4);
    r4 = TVarFunParams {};
    r4.SelModel = 6;
    r4.VFPara[1][1] = 300;
    AutoFitStatus.FitState[4] = 2;
    AutoFitStatus.DialogFlags1[4] = true;
    AutoFitStatus.FitLogLR[4] = 1.5;
    dialog->SelectComboBox->addItem(QStringLiteral("4.  V = B1"));
    dialog->DataStyle = 2; // open squares; the default 1 draws filled ones
    int steps = 0;
    // Counts the steps through a static callback, so it has to be set before the View button
    // creates the form.
    TQELAutoPreview::Progress.update = [&steps] { ++steps; };

    int openStyle = -1, shown = 0, filled = 0;
    WhenShown([] { return QELAutoPreview; },
        [&] {
            TQELAutoPreview& p = *QELAutoPreview;
            openStyle = p.PrevDataStyle;
            // Without the curve and band only the data are drawn in the function colour.
            p.PrevTemplate.VFWid = 0;
            // The colour is packed with red in the lowest byte, then green, then blue.
            const QColor colour(
                p.PrevCurveColor & 0xFF, (p.PrevCurveColor >> 8) & 0xFF, (p.PrevCurveColor >> 16) & 0xFF);
            const auto count = [&p, colour] {
                // Redraws first, so that each count reflects the style and curve width set just
                // before.
                p.DisplayVF();
                const QImage im = p.AutoImage->pixmap().toImage();
                int n = 0;
                for (int y = 0; y < im.height(); ++y)
                    for (int x = 0; x < im.width(); ++x)
                        n += im.pixelColor(x, y) == colour;
                return n;
            };
            shown = count();
            // The same data drawn filled give the symbol size, so the test needs no fixed number
            // of pixels.
            p.PrevDataStyle = 1;
            filled = count();
            p.CloseButton->click();
        });
    dialog->ViewButtonClick();
    EXPECT_EQ(openStyle, 2);
    EXPECT_EQ(steps, 1);
    // Eight filled squares of side a cover 8 a^2 pixels, their outlines 8 x 4 (a - 1).
    const int a = static_cast<int>(std::lround(std::sqrt(filled / 8.0)));
    // Below 3 the two styles cannot be told apart: a square of side 2 has 4 pixels either way,
    // while side 3 has 9 filled and 8 in outline.
    ASSERT_GT(a, 2);
    // For side 5 this is 200 filled and 128 in outline. An exact match also shows that the symbols
    // do not overlap.
    EXPECT_EQ(filled, 8 * a * a);
    EXPECT_EQ(shown, 8 * 4 * (a - 1));
    EXPECT_EQ(QELAutoPreview, nullptr);
}

// Only results that cannot be selected: View still shows them, the first one chosen.
TEST_F(AutoVFForm, ViewShowsResultsThatCannotBeSelected)
{
    Prepare(Curved());
    qel::SetAutoEstimationEntry([](int n, const TQELDataGrid* g) {
        if (n != 5) {
            InitVarFunParams(CurrentVF);
            AutoFitStatus.FitDiag[n] = -1;
            return;
        }
        // Model 5 is the simple estimator's number 2. Its state is then lowered to 1, a result
        // that can be viewed but not selected, whatever the fit itself decided.
        AutoEstimateSimpleVF(2, g);
        AutoFitStatus.FitState[5] = 1;
    });
    // Real clicks also test that the boxes and buttons are connected, which direct calls to the
    // handlers would not.
    QTest::mouseClick(dialog->FCheckBox, Qt::LeftButton);
    QTest::mouseClick(dialog->MCheckBox, Qt::LeftButton);
    QTest::mouseClick(dialog->CommenceButton, Qt::LeftButton);
    ASSERT_EQ(PanelColour(*dialog, 5), TQELAutoVF::AmberColour());
    ASSERT_EQ(dialog->SelectComboBox->count(), 0);
    ASSERT_TRUE(dialog->ViewButton->isEnabled());

    int model = 0;
    bool checked = false;
    QString llr;
    WhenShown([] { return QELAutoPreview; },
        [&] {
            // The values are copied while the form is open, since the global pointer is null once
            // it has closed.
            model = QELAutoPreview->PrevModel;
            checked = QELAutoPreview->VF[5]->isChecked();
            llr = QELAutoPreview->LLRValueLabel->text();
            // Escape must close the preview too; otherwise the click on View would never return.
            QTest::keyClick(QELAutoPreview, Qt::Key_Escape);
        });
    QTest::mouseClick(dialog->ViewButton, Qt::LeftButton);
    EXPECT_EQ(model, 5);
    EXPECT_TRUE(checked);
    EXPECT_EQ(llr, qel::AutoStatText(AutoFitStatus.FitLogLR[5]) + QStringLiteral("  "));
    EXPECT_EQ(QELAutoPreview, nullptr);
    // Viewing such a result must not bring up any message.
    EXPECT_TRUE(messages.requests.isEmpty());
}

} // namespace
