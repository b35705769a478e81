/*
 * Drives the auto preview window and its painter and judges them by what is drawn and by the state
 * of the controls. The window tests put sets and fit results into global variables, show a window,
 * call Open for a model and then operate the controls or handlers. The painter tests skip the
 * window and draw straight into an image from a filled input structure. Drawn content is checked
 * by counting pixels of a colour, and a redraw is detected by a changed cache key of the pixmap.
 * The globals are not restored afterwards, so a test that depends on the sets or results fills
 * them itself before it opens or draws.
 */
#include "analysis/gui/QELAutoPreviewForm.h"

#include "analysis/AutoEstimation.h"

#include "common/Screenshot.h"
#include "estimation/EstimationData.h"
#include "settings/ProcGlobals.h"
#include "numeric/StrokeRecogniser.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QScreen>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include "grid/gui/QELSpinEdit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

// 60 sets with means from 1 to 1000 and variances of V = 0.5 + 0.01 U^2.
void FillSets()
{
    TEstimationSets& s = EstimationSets;
    s.Resize(60);
    s.NSets = 60;
    for (int i = 1; i <= 60; ++i) {
        // The means are evenly spaced on a log scale: i = 1 gives 1000^0 = 1 and i = 60 gives
        // 1000^1 = 1000.
        const double u = std::pow(1000.0, (i - 1) / 59.0);
        s.SetMeans[i] = u;
        // The scatter is a fixed cycle of 0.8, 1.0 and 1.3, not random, so pixel counts repeat
        // from run to run. The first variance is 0.51 x 0.8 = 0.408 and the last is 10000.5 x 1.3
        // = 13000.65, close to the VMax of 13000 that painter tests pass.
        s.SetVars[i] = (0.5 + 0.01 * u * u) * (i % 3 == 0 ? 1.3 : i % 3 == 1 ? 0.8 : 1.0);
        s.SetDF[i] = 2;
    }
    // Comes after the loop because the range has to reflect the new means; the painter tests read
    // UMin, UMax and UMinPositive from the sets right after this helper.
    s.UpdateRange();
}

// Model 3 (V = B1 + B2 U^J) with confidence limits; model 4 without.
void FillResults()
{
    // A reference to the global slot, so the assignments below change what the window will show.
    TVarFunParams& r3 = qel::AutoFitResult(3);
    // Clears whatever an earlier test left in the slot before the few needed fields are set.
    r3 = TVarFunParams {};
    r3.SelModel = 3;
    r3.VFPara[3][1] = 0.5;
    r3.VFPara[3][2] = 0.01;
    r3.VFPara[3][3] = 2;
    r3.CIAvail[4] = true;
    for (int k = 10; k <= 15; ++k)
        r3.Covar[k] = 0;
    // Elements 10 to 15 are the six values of a symmetric 3 by 3 matrix stored as a triangle, so
    // 10, 13 and 15 are its diagonal. The variances 0.01, 1e-6 and 4e-4 give standard errors of
    // 0.1 for B1, 0.001 for B2 and 0.02 for J; the covariances stay zero.
    r3.Covar[10] = 0.01;
    r3.Covar[13] = 1e-6;
    r3.Covar[15] = 4e-4;
    TVarFunParams& r4 = qel::AutoFitResult(4);
    r4 = TVarFunParams {};
    // SelModel is not the model number here: the constant variance of model 4 is stored as 6, with
    // its single parameter in row 1.
    r4.SelModel = 6;
    r4.VFPara[1][1] = 300;
    AutoFitStatus.FitState[3] = 2;
    AutoFitStatus.FitState[4] = 2;
    // Only models 3 and 4 are marked here. A test that shows another model has to set that model's
    // flag itself.
    AutoFitStatus.DialogFlags1[3] = true;
    AutoFitStatus.DialogFlags1[4] = true;
}

// Pixels in the default template's first function colour (blue): data and band.
int CurvePixels(const TQELAutoPreview& w)
{
    // Reads the pixmap the window last put in its image label, so the count reflects the most
    // recent redraw.
    const QImage im = w.AutoImage->pixmap().toImage();
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QColor c = im.pixelColor(x, y);
            // Adds 1 when all three conditions hold. White fails on red and green and black fails
            // on blue, so the background and black axes are not counted, while darker or lighter
            // shades of the curve colour still are.
            n += c.blue() > 150 && c.green() < 100 && c.red() < 100;
        }
    return n;
}

// Checks that the confidence band follows the chosen model. Model 4 has no intervals, so its
// choice must disable the box and drop the band, and going back to model 3 must bring the band
// back without a click. The two pixel counts are both taken on model 3, so they differ only by the
// band.
TEST(AutoPreviewForm, ModelChoiceSetsTheBandAndEveryGraphTypeDraws)
{
    FillSets();
    FillResults();
    TQELAutoPreview w;
    w.show();
    QApplication::processEvents();
    w.Open(3, QStringLiteral("TSH (mIU/L)"), QStringLiteral("12.3"));
    EXPECT_FALSE(w.PrevLinearMean); // 1000 / 1 > 100
    EXPECT_TRUE(w.CICheckBox->isEnabled());
    EXPECT_TRUE(w.PrevShowCI);
    const int withBand = CurvePixels(w);
    w.VF[4]->setChecked(true);
    EXPECT_FALSE(w.CICheckBox->isEnabled());
    EXPECT_FALSE(w.PrevShowCI);
    w.VF[3]->setChecked(true);
    EXPECT_TRUE(w.PrevShowCI);
    w.CICheckBox->setChecked(false);
    const int noBand = CurvePixels(w);
    EXPECT_GT(noBand, 0);
    EXPECT_GT(withBand, noBand);
    // Screenshots are written only when a folder is configured; the checks themselves do not
    // depend on it.
    const bool shots = !qeltest::ScreenshotFolder().isEmpty();
    if (shots)
        qeltest::SaveScreenshot(&w, QStringLiteral("autopreview-variance-noband"));
    // The band is switched on again so that the three graph types below are drawn with it.
    w.CICheckBox->setChecked(true);
    struct Row {
        const char* name;
        QRadioButton* button;
    };
    const Row rows[]
        = { { "variance", w.VarRadioButton }, { "sd", w.SDRadioButton }, { "cv", w.CVRadioButton } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.button->setChecked(true);
        EXPECT_GT(CurvePixels(w), 0);
        if (shots)
            qeltest::SaveScreenshot(&w, QStringLiteral("autopreview-") + QLatin1String(r.name));
    }
}

} // namespace

namespace {

// The counterpart of CurvePixels for images painted directly: there the curve and data come out
// red by the defaults of the input structure, not in the blue of the window's template.
int RedPixels(const QImage& im)
{
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QColor c = im.pixelColor(x, y);
            n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    return n;
}

// The sets and results above, with model 1 ended as the straight line V = 0.5 + 10 U.
void FillStraightLineOfModel1()
{
    FillSets();
    FillResults();
    AutoFitResult1 = TVarFunParams {};
    // SelModel 1 means the straight line with its parameters in row 1 of VFPara. The power form of
    // the same model uses row 2, which stays zero here until a test fills it.
    AutoFitResult1.SelModel = 1;
    AutoFitResult1.VFPara[1][1] = 0.5;
    AutoFitResult1.VFPara[1][2] = 10;
}

// Model 1 that ended in the straight line stands as model 2: the caption, the slot, the CI flag.
TEST(AutoPreviewForm, StraightLineOfModel1IsShownAsModel2)
{
    FillStraightLineOfModel1();
    // With -1 the power form is B1*(B2 - U)**J, which is the caption expected for button 1 below,
    // even though the fit itself ended as the line.
    AutoFitResult1.VFPara[2][4] = -1; // the form indicator of the falling power form
    AutoFitResult1.CIAvail[1] = true;
    // Elements 1 and 3 are the diagonal for the two line parameters, in the same triangular order
    // as the three-parameter matrix: 1 and 3 variances, 2 the covariance.
    AutoFitResult1.Covar[1] = 0.01;
    AutoFitResult1.Covar[3] = 0.0001;
    AutoFitStatus.DialogFlags1[1] = AutoFitStatus.DialogFlags1[2] = true;
    AutoFitStatus.FitState[2] = -2; // no longer listed by its own fit
    // Open receives its statistic as text, but choosing a model later takes the value from
    // FitLogLR. Distinct values for models 2 and 3 show that the caption follows the choice.
    AutoFitStatus.FitLogLR[2] = 2.5;
    AutoFitStatus.FitLogLR[3] = 7.25;
    TQELAutoPreview w;
    w.show();
    QApplication::processEvents();
    w.Open(2, QStringLiteral("TSH"), qel::AutoStatText(2.5));
    EXPECT_EQ(w.VF[1]->text(), QStringLiteral(" 1.  V = B1*(B2 - U)**J"));
    EXPECT_EQ(w.VF[2]->text(), QStringLiteral(" 2.  V = B1 + B2*U"));
    EXPECT_TRUE(w.VF[2]->isEnabled());
    EXPECT_TRUE(w.VF[2]->isChecked());
    EXPECT_FALSE(w.VF[5]->isEnabled()); // never estimated
    // Model 2 is on display, yet the current function must be the one from the slot of model 1,
    // recognised by SelModel 1 and the slope 10.
    EXPECT_EQ(CurrentVF.SelModel, 1);
    EXPECT_DOUBLE_EQ(CurrentVF.VFPara[1][2], 10);
    EXPECT_TRUE(w.CICheckBox->isEnabled());
    EXPECT_TRUE(w.PrevShowCI);
    EXPECT_GT(CurvePixels(w), 0);
    // Another model shows its own slot and statistic.
    w.VF[3]->setChecked(true);
    EXPECT_EQ(CurrentVF.SelModel, 3);
    EXPECT_EQ(w.LLRValueLabel->text(), qel::AutoStatText(7.25) + QStringLiteral("  "));
    // Returning to model 2 must lead to the slot of model 1 again, not only on the first opening.
    w.VF[2]->setChecked(true);
    EXPECT_EQ(CurrentVF.SelModel, 1);
    EXPECT_EQ(w.LLRValueLabel->text(), qel::AutoStatText(2.5) + QStringLiteral("  "));
}

// Model 1 whose fit ended as the straight line is drawn in its three-parameter form, and so is
// its band: the box follows that form's intervals, also when it is ticked again.
TEST(AutoPreviewForm, Model1AfterTheStraightLineKeepsTheBandOfItsOwnForm)
{
    FillStraightLineOfModel1();
    // Fills row 2, the three-parameter form, while SelModel stays 1. The matching intervals are
    // CIAvail[2] with elements 4 to 9 of Covar, whose diagonal is 4, 7 and 9.
    AutoFitResult1.VFPara[2][1] = 0.7;
    AutoFitResult1.VFPara[2][2] = 0.1;
    AutoFitResult1.VFPara[2][3] = 2;
    AutoFitResult1.CIAvail[1] = false; // the straight line has no intervals
    AutoFitResult1.CIAvail[2] = true;
    for (int k = 4; k <= 9; ++k)
        AutoFitResult1.Covar[k] = 0;
    AutoFitResult1.Covar[4] = 1e-3;
    AutoFitResult1.Covar[7] = 1e-5;
    AutoFitResult1.Covar[9] = 1e-4;
    AutoFitStatus.DialogFlags1[1] = true;
    TQELAutoPreview w;
    w.show();
    QApplication::processEvents();
    w.Open(1, QStringLiteral("TSH"), qel::AutoStatText(3.5));
    ASSERT_TRUE(w.CICheckBox->isEnabled());
    ASSERT_TRUE(w.PrevShowCI);
    const int withBand = CurvePixels(w);
    // On the box itself, at its left end.
    const QPoint box(5, w.CICheckBox->height() / 2);
    // A real mouse click runs the same path as a user's, including the toggling of the box, which
    // a direct call of the handler would skip.
    QTest::mouseClick(w.CICheckBox, Qt::LeftButton, {}, box);
    ASSERT_FALSE(w.PrevShowCI);
    const int noBand = CurvePixels(w);
    EXPECT_GT(withBand, noBand);
    QTest::mouseClick(w.CICheckBox, Qt::LeftButton, {}, box);
    EXPECT_TRUE(w.PrevShowCI);
    // The same state must give exactly the same picture, so equality is required here, not just
    // more pixels than without the band.
    EXPECT_EQ(CurvePixels(w), withBand);
}

// Each option must cause a redraw and still hold the keyboard focus afterwards, so a keyboard user
// can go on from the same control.
TEST(AutoPreviewForm, AnOptionKeepsTheFocusThroughItsRedraw)
{
    FillSets();
    FillResults();
    TQELAutoPreview w;
    w.show();
    // QApplication::focusWidget reports a widget only for the active window, so the window has to
    // be activated before the focus is checked.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    w.Open(3, QStringLiteral("TSH"), QStringLiteral("1.0"));
    for (QCheckBox* c : { w.MinorTicksCheckBox, w.LogSDCheckBox, w.CICheckBox }) {
        SCOPED_TRACE(c->text().toStdString());
        c->setFocus();
        // A pixmap's cache key identifies its contents, so a different key after the click shows
        // that a new picture was set.
        const qint64 before = w.AutoImage->pixmap().cacheKey();
        c->click();
        EXPECT_NE(w.AutoImage->pixmap().cacheKey(), before);
        EXPECT_EQ(QApplication::focusWidget(), c);
    }
}

// Calls the change handlers directly while the controls still hold their current values. The
// picture must then stay the very same pixmap, and a real change at the end proves that the key
// does react.
TEST(AutoPreviewForm, UnchangedChoicesDoNotRedraw)
{
    FillSets();
    FillResults();
    TQELAutoPreview w;
    w.resize(800, 500);
    w.show();
    QApplication::processEvents();
    w.Open(3, QStringLiteral("TSH"), QStringLiteral("1.0"));
    w.CVRadioButton->setChecked(true);
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    const Row rows[] = {
        { "same graph type", [&w] { w.VarRadioButtonClick(); } },
        { "same CV top", [&w] { w.CVmaxComboBoxChange(); } },
        { "same data size", [&w] { w.DSizeSpinEditChange(); } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const qint64 before = w.AutoImage->pixmap().cacheKey();
        r.change();
        EXPECT_EQ(w.AutoImage->pixmap().cacheKey(), before);
    }
    const qint64 before = w.AutoImage->pixmap().cacheKey();
    // Picks a size that surely differs from the present one: 11 if it is 12, otherwise 12. Setting
    // the same value would change nothing and the check would fail.
    w.DSizeSpinEdit->SetValue(w.PrevDataSize == 12 ? 11 : 12);
    EXPECT_NE(w.AutoImage->pixmap().cacheKey(), before);
}

// A curve width of zero must suppress the band as well as the curve: ShowCI stays true in all
// rows, and yet the row without width and data may contain no red at all.
TEST(AutoPreviewPainter, CurveWidthZeroDrawsOnlyTheData)
{
    FillSets();
    FillResults();
    struct Row {
        const char* name;
        int vfWid;
        bool data;
        bool expectRed;
    };
    const Row rows[] = {
        { "curve, band and data", 8, true, true },
        { "no curve width, no data", 0, false, false },
        { "no curve width, data", 0, true, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::AutoPreviewInputs in;
        in.Axis.GraphType = 2;
        in.Axis.LinearSD = true;
        in.Ranges.UMin = EstimationSets.UMin;
        in.Ranges.UMax = EstimationSets.UMax;
        in.Ranges.UMinPositive = EstimationSets.UMinPositive;
        in.Ranges.VMin = 0.5;
        in.Ranges.VMax = 13000;
        in.Ranges.MinPredVar = 0.5;
        in.VF = qel::AutoFitResult(3);
        in.ShowCI = true;
        in.VFWid = r.vfWid;
        // The inputs hold pointers to the global vectors, not copies, so the sets must stay
        // unchanged until the drawing is done.
        in.Means = &EstimationSets.SetMeans;
        in.Vars = &EstimationSets.SetVars;
        // Zero sets switches the data off although the pointers remain valid.
        in.NSets = r.data ? EstimationSets.NSets : 0;
        // An image made from size and format starts with undefined pixels, so a count of zero red
        // relies on the painter covering the whole area.
        QImage im(640, 480, QImage::Format_RGB32);
        QPainter p(&im);
        qel::DisplayAutoPreview(p, 640, 480, in);
        p.end();
        EXPECT_EQ(RedPixels(im) > 0, r.expectRed);
    }
}

} // namespace

namespace {

// Counts exact matches only, unlike the threshold counts above: a pixel blended with its
// neighbours does not count.
int PixelsOf(const QImage& im, QColor colour)
{
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            n += im.pixelColor(x, y) == colour;
    return n;
}

// Choosing a template must bring its curve colour and decimal sign, choosing it again must not
// redraw, and going back to the first entry must restore the defaults.
TEST(AutoPreviewForm, ATemplateChangeRedrawsWithItsColoursAndDecimalSign)
{
    FillSets();
    FillResults();
    TQELAutoPreview w;
    w.resize(900, 560);
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Colors[0] = 0x00C000; // green (TColor is BGR)
    t.DecSep = QStringLiteral("C");
    // The two lists run in parallel. Item 0 of the box is the default, so box index 1 belongs to
    // entry 0 of the lists.
    w.TemplateNames = { QStringLiteral("Green") };
    w.TemplateTexts = { qel::MakeGraphTemplateText(t) };
    {
        // Adding an item may change the current index; blocking the signals keeps the change
        // handler from running before the window is opened.
        const QSignalBlocker block(w.TempBox);
        w.TempBox->addItem(QStringLiteral("Green"));
    }
    w.show();
    QApplication::processEvents();
    w.Open(3, QStringLiteral("TSH"), QStringLiteral("1.5"));
    const QColor green(0, 0xC0, 0);
    // Taken before the change, so the green found later can only come from the template.
    EXPECT_EQ(PixelsOf(w.AutoImage->pixmap().toImage(), green), 0);
    w.TempBox->setCurrentIndex(1);
    EXPECT_EQ(w.PrevTemplateIndex, 1);
    EXPECT_EQ(w.PrevTemplateName, QStringLiteral("Green"));
    EXPECT_EQ(w.PrevCurveColor, TColor(0x00C000));
    EXPECT_GT(PixelsOf(w.AutoImage->pixmap().toImage(), green), 0);
    EXPECT_EQ(w.PrevDecimalChar, QLatin1Char(','));
    const qint64 drawn = w.AutoImage->pixmap().cacheKey();
    w.TempBoxChange(); // the same template again
    EXPECT_EQ(w.AutoImage->pixmap().cacheKey(), drawn);
    w.TempBox->setCurrentIndex(0);
    EXPECT_EQ(PixelsOf(w.AutoImage->pixmap().toImage(), green), 0);
    EXPECT_EQ(w.PrevDecimalChar, qel::TemplateDecimalChar(QStringLiteral("S")));
}

TEST(AutoPreviewForm, LLRCaptionTakesTheNewSeparator)
{
    TQELAutoPreview w;
    const QChar now = qel::DecimalSeparator();
    // Chooses a separator other than the current one, so the test works whichever sign is in
    // force. If the current one is a point, the caption "12,5" must become "12.5".
    const QChar other = now == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    struct Row {
        const char* name;
        QString before;
        QString after;
    };
    const Row rows[] = {
        { "first separator replaced", QStringLiteral("12") + other + QStringLiteral("5  "),
            QStringLiteral("12") + now + QStringLiteral("5  ") },
        { "no separator, unchanged", QStringLiteral("125  "), QStringLiteral("125  ") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        w.LLRValueLabel->setText(r.before);
        w.UpDateLLRDec(other);
        EXPECT_EQ(w.LLRValueLabel->text(), r.after);
    }
}

// Goes through the window's own mouse and gesture handlers in sequence: press, move, then the
// recognised name. What a stroke does depends on where it starts, so the positions are derived
// from the frame of the last drawing.
TEST(AutoPreviewForm, DataSizeKeysAndGesturesThroughTheWindow)
{
    FillSets();
    FillResults();
    TQELAutoPreview w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    w.Open(3, QStringLiteral("TSH"), QStringLiteral("1.5"));
    EXPECT_EQ(w.DSizeSpinEdit->MaxValue(), 12);
    EXPECT_EQ(w.DSizeSpinEdit->MinValue(), 1);

    // A tap changes nothing and ends the tracking.
    const qint64 drawn = w.AutoImage->pixmap().cacheKey();
    // Pixel rows grow downward and YOrigin is the lower end of the axis, so half the axis length
    // is subtracted to reach the middle of the plot.
    const int cx = w.Frame.XOrigin + w.Frame.XAxisLen / 2, cy = w.Frame.YOrigin - w.Frame.YAxisLen / 2;
    w.AutoImageMouseDown(cx, cy);
    EXPECT_TRUE(w.GestureTracking());
    // An empty name stands for a press without a recognised stroke; it must end the tracking
    // without a redraw or a beep.
    w.FormGesture(QString());
    EXPECT_FALSE(w.GestureTracking());
    EXPECT_EQ(w.AutoImage->pixmap().cacheKey(), drawn);
    EXPECT_EQ(w.GestureBeeps, 0);

    // A stroke up inside the plot: one size larger (the spin edit shows it).
    w.DSizeSpinEdit->SetValue(6);
    ASSERT_EQ(w.PrevDataSize, 6);
    w.AutoImageMouseDown(cx, cy + 20);
    w.AutoImageMouseMove(cx, cy - 20);
    w.FormGesture(qel::StandardGestureName(qel::sgiUp));
    EXPECT_EQ(w.PrevDataSize, 7);
    EXPECT_EQ(w.DSizeSpinEdit->GetValue(), 7);

    // Right inside the plot: variance to SD.
    w.AutoImageMouseDown(cx - 20, cy);
    w.AutoImageMouseMove(cx + 20, cy);
    w.FormGesture(qel::StandardGestureName(qel::sgiRight));
    EXPECT_EQ(w.PrevGraphType, 2);
    EXPECT_TRUE(w.SDRadioButton->isChecked());

    // The CV top by a stroke up in the strip left of the Y axis.
    w.CVRadioButton->setChecked(true);
    w.Open(3, QStringLiteral("TSH"), QStringLiteral("1.5")); // frame of the CV graph
    // Read after the second Open and before the stroke, so the expected step starts from the value
    // the window really has.
    const int start = w.PrevCVMax;
    const int x = w.Frame.XOrigin - w.Frame.Strip / 2;
    w.AutoImageMouseDown(x, w.Frame.YOrigin - 40);
    w.AutoImageMouseMove(x, w.Frame.YOrigin - 40 - w.Frame.YAxisLen / 10);
    w.FormGesture(qel::StandardGestureName(qel::sgiUp));
    // The steps themselves are checked by hand in the gesture tests; here the window carries one out.
    EXPECT_EQ(w.PrevCVMax, qel::PreviewCVTopStep(true, start, w.Frame.YAxisLen / 10, w.Frame.YAxisLen));
    // The expected value above comes from the same step function the preview uses; this check
    // makes sure that the step is not zero.
    EXPECT_GT(w.PrevCVMax, start);
    EXPECT_EQ(w.CVmaxComboBox->currentText().toInt(), w.PrevCVMax);
    EXPECT_TRUE(w.CVmaxComboBox->isEnabled());

    // Escape in the data size closes the window; Enter is swallowed.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.DSizeSpinEdit, &enter);
    EXPECT_TRUE(w.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.DSizeSpinEdit, &escape);
    EXPECT_FALSE(w.isVisible());
}

// The shift is half the height change in integer division, which truncates toward zero: 101 gives
// 50, 7 gives 3 and -3 gives -1. It is limited to -8 because the top group starts at 8, so for
// -100 the group ends at 0 instead of -42.
TEST(AutoPreviewForm, OptionControlsMoveByHalfTheChangeOfHeight)
{
    TQELAutoPreview w;
    w.show();
    QApplication::processEvents();
    // The order must match DesignTops, because both arrays are compared index by index.
    QWidget* const controls[7] = { w.VFGroupBox, w.GraphTypeGroupBox, w.GraphOptionsGroupBox, w.TempLabel,
        w.TempBox, w.OutputButton, w.CloseButton };
    const auto tops = [&] {
        std::array<int, 7> t {};
        // Positions are mapped to the window because a control's own y is relative to its parent,
        // not to the window.
        for (int i = 0; i < 7; ++i)
            t[static_cast<std::size_t>(i)] = controls[i]->mapTo(&w, QPoint(0, 0)).y();
        return t;
    };
    // The design stacks the groups from the top and puts the template list beside its label.
    const std::array<int, 7> design = w.DesignTops;
    EXPECT_EQ(design[0], 8);
    EXPECT_LT(design[0], design[1]);
    EXPECT_LT(design[1], design[2]);
    EXPECT_LT(design[2], design[3]);
    EXPECT_EQ(design[3], design[4]);
    EXPECT_LT(design[4], design[5]);
    EXPECT_GT(w.DesignHgt, design[6]);
    const int H = w.DesignHgt;
    struct Row {
        const char* name;
        int height;
        int shift;
    };
    const Row rows[] = {
        { "as designed", H, 0 },
        { "101 higher", H + 101, 50 },
        { "7 higher", H + 7, 3 },
        { "3 lower, truncated toward zero", H - 3, -1 },
        { "far lower, the top group stays in the window", H - 100, -8 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        w.resize(w.width(), r.height);
        QApplication::processEvents();
        // Guards the row: if the window refused the height, for example through a minimum size,
        // the expected shifts would be meaningless.
        ASSERT_EQ(w.height(), r.height);
        const std::array<int, 7> now = tops();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(now[static_cast<std::size_t>(i)], design[static_cast<std::size_t>(i)] + r.shift) << i;
        EXPECT_EQ(w.HelpButton->y(), w.CloseButton->y());
        // QRect::right is x + width - 1, so this says that the panel touches the window's right
        // edge; the next check gives the image all the space to its left.
        EXPECT_EQ(w.OptionsPanel->geometry().right(), w.width() - 1);
        EXPECT_EQ(w.AutoImage->width(), w.OptionsPanel->x());
    }
    // A change of screen size gives the window its size again, and the controls their places; an
    // open dialog of the window (the output dialog) is centred too.
    QDialog output(&w);
    output.resize(300, 200);
    output.show();
    // Moves the dialog to the corner first, so that a centred position afterwards must come from
    // CheckFormSize.
    output.move(0, 0);
    w.resize(w.width() - 40, H + 40);
    w.CheckFormSize();
    const QSize sc = w.screen()->size();
    EXPECT_EQ(output.pos(), QPoint((sc.width() - 300) / 2, (sc.height() - 200) / 2));
    const QSize s = w.screen()->size();
    ASSERT_EQ(w.height(), s.height() * 410 / 480);
    const std::array<int, 7> now = tops();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(now[static_cast<std::size_t>(i)],
            design[static_cast<std::size_t>(i)] + std::max((w.height() - H) / 2, -8))
            << i;
}

// The products are formed before the integer division. On a 1920 x 1080 screen the width is 1920 x
// 620 / 640 = 1860 and the height 1080 x 410 / 480 = 922, placed at x = 30 and y = 79.
TEST(AutoPreviewForm, SizeFollowsTheScreen)
{
    TQELAutoPreview w;
    const QSize s = w.screen()->size();
    EXPECT_EQ(w.width(), s.width() * 620 / 640);
    EXPECT_EQ(w.height(), s.height() * 410 / 480);
    EXPECT_EQ(w.x(), (s.width() - w.width()) / 2);
    EXPECT_EQ(w.y(), (s.height() - w.height()) / 2);
    // Constructing the window also sets the global pointer to it.
    EXPECT_EQ(QELAutoPreview, &w);
}

} // namespace

namespace {

// DataVisible is both an input and a result. On screen it is determined anew, so the first two
// rows pass in the opposite of the expected answer; for output the passed value is kept, so the
// last row draws no data although a top of 100 % would show some.
TEST(AutoPreviewPainter, CVGraphWithoutVisibleSetsDrawsNoData)
{
    FillSets();
    FillResults();
    // CVs of the sets: 100 sqrt(v) / u, at least about 9 %; a top of 1 % leaves none visible.
    struct Row {
        const char* name;
        double cvMax;
        bool onScreen;
        bool lastVisible;
        bool visible;
    };
    const Row rows[] = {
        { "screen, top 1 %", 1, true, true, false },
        { "screen, top 100 %", 100, true, false, true },
        { "output keeps the screen's answer", 100, false, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::AutoPreviewInputs in;
        in.Axis.GraphType = 3;
        in.Axis.CVMax = r.cvMax;
        in.Ranges.UMin = EstimationSets.UMin;
        in.Ranges.UMax = EstimationSets.UMax;
        in.Ranges.UMinPositive = EstimationSets.UMinPositive;
        in.VF = qel::AutoFitResult(3);
        // Without curve and band the red pixels can only be data symbols.
        in.VFWid = 0; // data only
        in.Means = &EstimationSets.SetMeans;
        in.Vars = &EstimationSets.SetVars;
        in.NSets = EstimationSets.NSets;
        in.OnScreen = r.onScreen;
        in.DataVisible = r.lastVisible;
        QImage im(640, 480, QImage::Format_RGB32);
        QPainter p(&im);
        const qel::PreviewDrawnFrame f = qel::DisplayAutoPreview(p, 640, 480, in);
        p.end();
        EXPECT_EQ(f.DataVisible, r.visible);
        EXPECT_EQ(RedPixels(im) > 0, r.visible);
    }
}

} // namespace

namespace {

// Draws the same picture twice with only the drawing order changed. With the data on top the black
// symbols are whole; otherwise the red band and curve cover part of them, so fewer black pixels
// remain.
TEST(AutoPreviewPainter, DataOnTopLieOverBandAndCurve)
{
    FillSets();
    FillResults();
    const auto blackPixels = [](bool dataOnTop) {
        qel::AutoPreviewInputs in;
        in.Axis.GraphType = 2;
        in.Axis.LinearSD = true;
        in.Ranges.UMin = EstimationSets.UMin;
        in.Ranges.UMax = EstimationSets.UMax;
        in.Ranges.UMinPositive = EstimationSets.UMinPositive;
        in.Ranges.VMin = 0.5;
        in.Ranges.VMax = 13000;
        in.VF = qel::AutoFitResult(3);
        in.ShowCI = true;
        in.CIStyle = 0;
        // The largest size the window offers, so that the symbols overlap the band clearly enough
        // for the counts to differ.
        in.DataSize = 12;
        in.DataColors = false; // data black, band and curve red
        in.DataOnTop = dataOnTop;
        in.Means = &EstimationSets.SetMeans;
        in.Vars = &EstimationSets.SetVars;
        in.NSets = EstimationSets.NSets;
        QImage im(800, 600, QImage::Format_RGB32);
        QPainter p(&im);
        qel::DisplayAutoPreview(p, 800, 600, in);
        p.end();
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += im.pixelColor(x, y) == QColor(Qt::black);
        return n;
    };
    // The axes and labels are the same in both; only the symbols covered by hatch lines differ.
    EXPECT_GT(blackPixels(true), blackPixels(false));
}

} // namespace
