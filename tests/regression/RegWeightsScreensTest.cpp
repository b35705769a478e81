/*
 * Exercises the weighting plot window, and takes pictures of the dialogs around it, on real
 * widgets with 20 fixed pairs loaded. Plot options live in the WgtPlot globals: each opening sets
 * them first and then builds the window, so the tests compare the state of the widgets with those
 * globals. Other tests read the printed PDF back as text, or count coloured pixels in the drawn
 * picture. The graph template and the two static callbacks are shared as well, so the fixture sets
 * them again for each test.
 */
#include "RegressionFixture.h"

#include "regression/RegWeights.h"
#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "graphdialogs/gui/PlotPicture.h"

#include "common/Screenshot.h"
#include "numeric/gui/FontsGui.h"
#include "settings/DisplaySchemes.h"
#include "settings/GraphTemplateText.h"
#include "summaries/PrintFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace regtest;

namespace {

// Fields not set here keep their defaults. Model 2 is V = (B1 + B2*X)**J, so 0.3, 0.04 and 2 give
// at X = 100 a variance of 4.3 squared, 18.49, that is an SD of 4.3.
qel::TWeightingFunction Function(double b1, double b2, double j)
{
    qel::TWeightingFunction f;
    f.Model = 2;
    f.B1 = b1;
    f.B2 = b2;
    f.J = j;
    return f;
}

class RegWgtPlotWindowTest : public PrintFixture {
protected:
    RegWgtPlotWindowTest()
    {
        // X runs from 5 to 100 and Y from 5.7 to 104; the i % 4 term scatters Y a little without
        // random numbers, so every run draws the same picture.
        std::vector<double> x, y;
        for (int i = 1; i <= 20; ++i) {
            x.push_back(5.0 * i);
            y.push_back(5.2 * i + 0.5 * (i % 4));
        }
        LoadPairs(x, y);
        // Done again for each test, so a template changed by one test does not reach the next.
        SetDefaultGraphTemplate(WorkingTemplate);
        TQELRegWgtPlot::DataType = [] { return QStringLiteral("CEA ug/L"); };
        TQELRegWgtPlot::DataFileName = [] { return QStringLiteral("/data/CEA_MethodComparison.KXR"); };
    }
    // The callbacks are static and would otherwise stay installed after the fixture is gone.
    ~RegWgtPlotWindowTest() override
    {
        TQELRegWgtPlot::DataType = nullptr;
        TQELRegWgtPlot::DataFileName = nullptr;
    }
    std::unique_ptr<TQELRegWgtPlot> Open(bool x, bool y)
    {
        // Must run before the window is made, because it fills the globals the window shows. Its
        // result says whether the zero origin is offered, and OpenWith needs it.
        const bool zero = qel::SetWeightPlotOptions(Function(0.3, 0.04, 2), Function(0.5, 0.05, 2), x, y);
        auto w = std::make_unique<TQELRegWgtPlot>(nullptr);
        w->resize(800, 600);
        w->OpenWith(zero);
        return w;
    }
};

// The lengths of the vertical runs of exactly the colour in each column that holds one run.
std::map<int, int> ColumnRuns(const QImage& image, const QColor& colour)
{
    // Only exact matches count, so blended edge pixels are left out. A column reading off, on, on,
    // off gives a length of 2; one reading on, off, on has two runs and is dropped, since
    // something else in that colour, or a gap, would falsify the thickness.
    std::map<int, int> runs;
    const QRgb c = colour.rgb();
    for (int x = 0; x < image.width(); ++x) {
        int count = 0, length = 0;
        bool in = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool on = image.pixel(x, y) == c;
            if (on && !in)
                ++count;
            length += on;
            in = on;
        }
        if (count == 1)
            runs[x] = length;
    }
    return runs;
}

// Calls the label's handler directly, without going through the event queue, so the effect is
// there on return. On release the set of held buttons is empty, as Qt reports it for the button
// just let go.
void Press(TQELQPHandle* label, QEvent::Type type)
{
    QMouseEvent e(type, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    (type == QEvent::MouseButtonPress ? label->Pressed : label->Released)(&e);
}

} // namespace

TEST_F(RegWgtPlotWindowTest, OneFunctionAlwaysStaysShown)
{
    auto w = Open(true, true);
    EXPECT_TRUE(w->XVisible());
    EXPECT_TRUE(w->YVisible());
    EXPECT_TRUE(w->LabelsCheckBox->isEnabled());
    EXPECT_EQ(WgtPlotTitleText, QStringLiteral("X and Y Variance (Weighting) Functions"));
    w->XCheckBox->click();
    EXPECT_FALSE(WgtPlotShowX);
    EXPECT_FALSE(w->YonTopCheckBox->isEnabled());
    EXPECT_EQ(WgtPlotTitleText, QStringLiteral("Y Variance (Weighting) Function"));
    // Y is the last curve shown, so switching it off must bring X back rather than leave an empty
    // graph.
    w->YCheckBox->click();
    EXPECT_TRUE(w->XCheckBox->isChecked());
    EXPECT_TRUE(WgtPlotShowX);
    EXPECT_FALSE(WgtPlotShowY);
}

TEST_F(RegWgtPlotWindowTest, CVGraphOffersItsMaximumOnly)
{
    auto w = Open(true, false);
    EXPECT_FALSE(w->CVmaxComboBox->isEnabled());
    // setChecked raises toggled but not clicked, so the window has to follow the toggled state.
    w->CVRadioButton->setChecked(true);
    EXPECT_EQ(WgtPlotGraphType, 3);
    EXPECT_EQ(w->Tag(), 3);
    EXPECT_TRUE(w->CVmaxComboBox->isEnabled());
    EXPECT_FALSE(w->LogSDCheckBox->isEnabled());
    w->SDRadioButton->setChecked(true);
    EXPECT_FALSE(w->CVmaxComboBox->isEnabled());
    EXPECT_TRUE(w->LogSDCheckBox->isEnabled());
}

TEST_F(RegWgtPlotWindowTest, LogMeanSwitchesTheZeroOriginOffer)
{
    // X and Y from 5 to 104: ratio about 21, the zero origin is not offered but on.
    auto w = Open(true, true);
    EXPECT_FALSE(w->ZeroOriginCheckBox->isEnabled());
    EXPECT_TRUE(w->ZeroOriginCheckBox->isChecked());
    w->LogMeanCheckBox->setChecked(true);
    EXPECT_FALSE(WgtPlotLinearMean);
    // A logarithmic axis cannot reach zero, so the offer stays off.
    EXPECT_FALSE(w->ZeroOriginCheckBox->isEnabled());
}

TEST_F(RegWgtPlotWindowTest, PrintsOnePageWithItsTitle)
{
    auto w = Open(true, true);
    PrintJobKind = 12;
    w->PrintRegWgts(4);
    EXPECT_GT(PrintJobKind, 0);
    EXPECT_EQ(PdfPages(folder.file("out.pdf")), 1);
    // Joining the lines with spaces lets a title that is broken between words over two lines still
    // be found.
    const QString text = PdfPageLines(folder.file("out.pdf"), 1).join(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("X and Y Variance (Weighting) Functions")));
    EXPECT_TRUE(text.contains(QStringLiteral("CEA ug/L")));
}

// Writes pictures of the weights dialog, the weighting plot and the summary for a person to look at
// (QEL_SCREENSHOT_DIR); a helper, not a check of what the windows show.
TEST_F(RegWgtPlotWindowTest, ScreenshotHelperForTheWindows)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    {
        // Set before the dialog is constructed, so that it has a Y function to show.
        RegParams.WYModel = 2;
        RegParams.WYB1 = 0.5;
        RegParams.WYB2 = 0.05;
        RegParams.WYJ = 2;
        RegParams.WYRepAdj = 1;
        TQELRegWeights d(nullptr);
        d.show();
        d.move(144, 104);
        QApplication::processEvents();
        qeltest::SaveScreenshot(&d, QStringLiteral("weights-dialog"));
    }
    {
        auto w = Open(true, true);
        w->show();
        w->CheckFormSize();
        // Events are processed before drawing so that the shown window has its real size when
        // DisplayRWP runs.
        QApplication::processEvents();
        w->DisplayRWP();
        QApplication::processEvents();
        qeltest::SaveScreenshot(w.get(), QStringLiteral("weighting-plot"));
        w->CVRadioButton->setChecked(true);
        QApplication::processEvents();
        qeltest::SaveScreenshot(w.get(), QStringLiteral("weighting-plot-cv"));
    }
    qel::SummaryDesignScheme s;
    SetRSumDesignDefaults(s.HeadFont, s.TextFont, s.BGColor, s.HeadColor, s.TextColor, s.HeadSize, s.TextSize,
        s.PHeadSize, s.PTextSize, s.HeadStyle, s.TextStyle, s.BlackText, s.PageBreaks);
    // Each line starts with a digit that is not part of its text: 0 on the first, 2 on the
    // headings, 1 on the rest.
    QStringList lines { QStringLiteral("0File: CEA_MethodComparison.KXR"),
        QStringLiteral("2Regression Analysis Summary"), QStringLiteral("1 "),
        QStringLiteral("1File: CEA_MethodComparison.KXR    Data type: CEA ug/L"), QStringLiteral("1 "),
        QStringLiteral("2Ordinary least squares, Y on X") };
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("1  Slope  %1    Intercept  %2")
                     .arg(1 + i / 1000.0, 0, 'f', 4)
                     .arg(i / 10.0, 0, 'f', 3);
    bool all = false;
    TQELRegSum sum(nullptr, qel::RegressionSumKind(), lines, s, all, true);
    sum.show();
    QApplication::processEvents();
    qeltest::SaveScreenshot(&sum, QStringLiteral("regression-summary"));
    {
        qel::SummaryDesignerOptions o;
        // The designer, and the preview below, are handed &sum. They are declared after it and so
        // destroyed before it, which stack objects with a stack parent need.
        TQELRSumDesign d(&sum, 1, lines, s, o);
        d.show();
        QApplication::processEvents();
        qeltest::SaveScreenshot(&d, QStringLiteral("summary-designer"));
    }
    // The extents and the printed information go into the layout before the preview is constructed
    // from it.
    sum.GetPrinterExtents();
    sum.RSumLayout().PrintedInfo = qel::SumPrintedInfo(lines, QStringLiteral("16/12/2026 12:00:00"));
    TQELRSumPP pp(&sum, qel::RegressionSumKind(), sum.RSumLayout(), lines, s);
    pp.show();
    pp.InSBClick();
    QApplication::processEvents();
    qeltest::SaveScreenshot(&pp, QStringLiteral("summary-preview"));
}

TEST_F(RegWgtPlotWindowTest, APressedLabelDrawsItsCurveThreeTimesAsWide)
{
    // The template has to be changed before Open, and the two curves need different colours
    // because the pixels are told apart by colour alone.
    WorkingTemplate.VFWid = 10;
    WorkingTemplate.Mono = false;
    WorkingTemplate.VFColors = true;
    auto w = Open(true, true);
    w->show();
    QApplication::processEvents();
    w->DisplayRWP();
    ASSERT_TRUE(WgtPlotLabels);
    ASSERT_TRUE(w->XVisible() && w->YVisible());
    const QImage before = w->Picture();
    const QColor x = qel::ToQColor(WgtPlotColorX);
    ASSERT_NE(x, qel::ToQColor(WgtPlotColorY));

    Press(w->RWLabelX, QEvent::MouseButtonPress);
    const QImage pressed = w->Picture();
    const std::map<int, int> thin = ColumnRuns(before, x), thick = ColumnRuns(pressed, x);
    std::vector<double> ratios;
    // A steep curve has a longer vertical run than a flat one of the same width. Dividing the two
    // lengths in the same column cancels the slope and leaves the change in width.
    for (const auto& [column, length] : thin) {
        const auto it = thick.find(column);
        if (it != thick.end())
            ratios.push_back(double(it->second) / length);
    }
    ASSERT_GT(ratios.size(), 50u);
    // The median ignores the few columns where a label or a curve's end distorts the run.
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    // The curve's width is 10 x PPI div 288 pixels, the picked-out one 30 x PPI div 288.
    const int ppi = w->ScreenPPI();
    // The divisions are whole-number ones, as pixels are. At 96 PPI they give 960 / 288 = 3 and
    // 2880 / 288 = 10, so the expected ratio is 3.33 and the tolerance 0.67.
    const double normal = std::max(1, 10 * ppi / 288), wide = std::max(1, 30 * ppi / 288);
    // Below 58 PPI the normal width falls to 1 pixel, and rounding would then swamp the ratio.
    ASSERT_GE(normal, 2) << "a picture too small to tell the widths apart";
    EXPECT_NEAR(ratios[ratios.size() / 2], wide / normal, 0.2 * wide / normal);

    // Let go where it was: the picture as drawn.
    Press(w->RWLabelX, QEvent::MouseButtonRelease);
    EXPECT_EQ(w->Picture(), before);

    // With one curve shown there is nothing to pick out.
    auto one = Open(true, false);
    ASSERT_FALSE(one->YVisible());
    const QImage alone = one->Picture();
    Press(one->RWLabelX, QEvent::MouseButtonPress);
    EXPECT_EQ(one->Picture(), alone);
    Press(one->RWLabelX, QEvent::MouseButtonRelease);
}
