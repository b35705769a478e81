/*
 * Drives the Bland-Altman window, its dialogs and its plot painter, and checks both widget states
 * and painted pixels. Window tests run pairs through the real computation, which fills shared
 * global state, and then operate the controls as a user would. Modal dialogs block the click that
 * opens them, so their handler is registered beforehand and must close the dialog. Painter tests
 * skip the window: they point a geometry at the computed pairs, paint it on an image and look for
 * ink at places derived from that geometry. The template and the global results must be filled
 * before a window or geometry is built on them.
 */
#include "BAFixture.h"
#include "common/DialogKeys.h"
#include "shell/WhenModal.h"

#include "blandaltman/BAPlotGeometry.h"
#include "blandaltman/BAStatistics.h"
#include "blandaltman/gui/BAPlotPainter.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBAWeightsForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "blandaltman/gui/QELOverrideBATempForm.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "numeric/SmallRoutines.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <set>

namespace {

// Ordinary values are rounded, so 12.3456789 gives 12.3457, while p keeps four decimals. A p of
// 0.00010001 still prints as 0.0001, but 0.00005 becomes "p < 0.0001". A statistic too small to
// show prints as 0.0 with p = 1.0, even where the p passed in is 0.9.
TEST(BAWindowTexts, TestLabelKeepsFourDecimalsOfP)
{
    const struct {
        double s, p;
        char sep;
        const char* text;
    } rows[] = {
        { 2.5, 0.25, '.', "Test Statistic = 2.5;  p = 0.2500" },
        { 12.3456789, 0.05, '.', "Test Statistic = 12.3457;  p = 0.0500" },
        { 150.25, 0.00010001, '.', "Test Statistic = 150.25;  p = 0.0001" },
        { 2500000.7, 0.00005, '.', "Test Statistic = 2500000;  p < 0.0001" },
        { 0.000004, 0.9, '.', "Test Statistic = 0.0;  p = 1.0" },
        { 2.5, 0.25, ',', "Test Statistic = 2,5;  p = 0,2500" },
        { 0, 1, ',', "Test Statistic = 0,0;  p = 1,0" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Sets the decimal separator for one row; its destructor ends the setting, so the comma
        // rows do not affect later tests.
        const qel::ScopedDecimalSeparator sep { QLatin1Char(r.sep) };
        EXPECT_EQ(qel::BATestText(r.s, r.p), QString::fromLatin1(r.text));
    }
}

// Labels that would overlap form a group spaced by exactly one height around their average
// position. Tops 100 and 110 with height 20 average 105 and become 95 and 115; 200 and 205 with
// height 30 average 202.5 and round to 188 and 218. The order given is kept even when the tops
// contradict it: 50 and 10 become 25 and 35. Rows may turn negative, as in the chain.
TEST(BAWindowTexts, LabelRowsMoveApartJustEnoughInTheirOrder)
{
    const struct {
        const char* name;
        std::vector<int> tops;
        int height;
        std::vector<int> rows;
    } cases[] = {
        { "apart", { 0, 100, 200 }, 20, { 0, 100, 200 } },
        { "touching", { 0, 20, 40 }, 20, { 0, 20, 40 } },
        { "one place", { 100, 100, 100 }, 20, { 80, 100, 120 } },
        { "first two", { 100, 110, 300 }, 20, { 95, 115, 300 } },
        { "last two", { 0, 200, 205 }, 30, { 0, 188, 218 } },
        { "a chain", { 0, 5, 10 }, 20, { -15, 5, 25 } },
        { "out of order", { 50, 10, 60 }, 10, { 25, 35, 60 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qel::SpreadLabelRows(c.tops, c.height), c.rows);
    }
}

// A window over pairs run through the Bland-Altman computation.
class BAWindowTest : public batest::BAStateTest {
protected:
    // Follows the program's order: template, grid, computation, window, drawing. The computation
    // fills the globals the window draws from, so the window is created only once the result says
    // it may open.
    void Open(const std::vector<double>& x, const std::vector<double>& y)
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        grid = batest::PairGrid(x, y);
        const qel::BAComputationResult r = qel::RunBlandAltmanComputation(*grid);
        ASSERT_TRUE(r.OpenWindow) << r.Message.toStdString();
        window = std::make_unique<TQELBlandAltman>(nullptr, grid.get());
        // A non-zero tag lets the unit buttons act; with tag 0 they change nothing, as the units
        // test checks.
        window->SetTag(1);
        window->show();
        window->DisplayBA();
    }
    // A normalising SD of 2 at every mean, the normalised type shown and back-transformed.
    void ShowBackTransformedByConstantSD()
    {
        // Model 6 is the constant variance V = B1, so B1 = 4 gives an SD of 2 whatever the mean.
        // The function must be in the state before GetQELBlandAltmanVFData derives the normalised
        // results from it.
        BlandAltmanState.MModel = 6;
        BlandAltmanState.MB1 = 4;
        BlandAltmanState.Covar[1] = 0.01;
        ASSERT_TRUE(GetQELBlandAltmanVFData());
        window->SDRadioButton->setEnabled(true);
        window->SDRadioButton->setChecked(true);
        // click() is used rather than setChecked so that the clicked signal is sent as for a user.
        // It does nothing on a disabled box, hence the graph type is chosen first.
        window->BTCheckBox->click();
    }
    void TearDown() override
    {
        // The window was given a bare pointer to the grid, so it goes first.
        window.reset();
        grid.reset();
        BAStateTest::TearDown();
    }
    std::unique_ptr<TQELDataGrid> grid;
    std::unique_ptr<TQELBlandAltman> window;
};

TEST_F(BAWindowTest, ShiftedMeansLeaveTheDesignDialogNoLogarithmicAxis)
{
    // Negative pair means: every mean is shifted to make it positive.
    Open({ -10, -4, 1, 6, 12, 20, 27, 33, 38, 44, 51 }, { -9, -5, 2, 5, 14, 19, 29, 32, 40, 43, 53 });
    ASSERT_GT(BAShift, 0);
    bool ran = false;
    // Registered before the click, because the click returns only when the modal dialog has
    // closed. The flag proves that the handler ran; without it a dialog that failed to open would
    // pass unnoticed.
    qeltest::WhenModal<TQELBADesign>([&](TQELBADesign* d) {
        ran = true;
        EXPECT_FALSE(d->LogCheckBox->isEnabled());
        d->reject();
    });
    window->DesignerButton->click();
    EXPECT_TRUE(ran);
}

TEST_F(BAWindowTest, TheChosenMeanKeepsItsDecimalsAndTheLimitPanelsFollowIt)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    // The back-transformed limits are the raw ones.
    ShowBackTransformedByConstantSD();
    ASSERT_TRUE(window->BTCheckBox->isChecked());
    // The expected limits are worked out here from the raw differences, second series minus first.
    // Dividing by a constant SD and multiplying by it again cancels out, so the back-transformed
    // limits must equal mean ± 1.96 SD.
    std::vector<double> d;
    for (size_t i = 0; i < batest::PeakFlowLarge.size(); ++i)
        d.push_back(batest::PeakFlowMini[i] - batest::PeakFlowLarge[i]);
    double m = 0, s = 0;
    batest::MeanSD(d, m, s);
    // Six decimals, to show that neither the edit's text nor the mean taken from it is rounded.
    window->MeanSpinEdit->setText(QStringLiteral("450.123456"));
    EXPECT_EQ(window->MeanSpinEdit->text(), QStringLiteral("450.123456"));
    EXPECT_DOUBLE_EQ(window->Geometry().S.BAChosenMean, 450.123456);
    const struct {
        QLabel* panel;
        double value;
        bool percent;
    } rows[] = { { window->UpperLimitPanel, m + 1.96 * s, false }, { window->MeanPanel, m, false },
        { window->LowerLimitPanel, m - 1.96 * s, false },
        { window->UpperPPanel, 100 * (m + 1.96 * s) / 450.123456, true },
        { window->MeanPPanel, 100 * m / 450.123456, true },
        { window->LowerPPanel, 100 * (m - 1.96 * s) / 450.123456, true } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        QString t = r.panel->text();
        if (r.percent) {
            ASSERT_TRUE(t.endsWith(QLatin1Char('%')));
            t.chop(1);
        }
        // The tolerance is relative, 0.05 % of the value, because the panels show rounded text: a
        // limit of 80 may be off by 0.04.
        EXPECT_NEAR(t.toDouble(), r.value, 5e-4 * std::fabs(r.value));
    }
    // A mean outside the pairs empties the panels.
    window->MeanSpinEdit->setText(QStringLiteral("5"));
    // A negative chosen mean stands for no mean chosen.
    EXPECT_LT(window->Geometry().S.BAChosenMean, 0);
    EXPECT_TRUE(window->UpperLimitPanel->text().isEmpty());
    EXPECT_TRUE(window->UpperPPanel->text().isEmpty());
}

TEST_F(BAWindowTest, EscClosesTheWindowOnlyFromTheMeanEditAndEnterOnlyClicksAFocusedButton)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    ShowBackTransformedByConstantSD();
    ASSERT_TRUE(window->MeanSpinEdit->isEnabled());
    const std::pair<const char*, QWidget*> controls[] = { { "graph type", window->SDRadioButton },
        { "back-transform", window->BTCheckBox }, { "units", window->RURadioButton },
        { "mean edit", window->MeanSpinEdit }, { "templates", window->TempBox },
        { "designer", window->DesignerButton }, { "plot", window->BAImage } };
    for (const auto& [name, w] : controls) {
        SCOPED_TRACE(name);
        w->setFocus();
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            // Enter on the focused designer button opens its dialog, so a rejecting handler is set
            // up for each of the two keys. On the other controls Enter must leave the window open.
            if (w == window->DesignerButton) {
                int shown = 0;
                qeltest::RejectNextModal<TQELBADesign>(shown);
                QTest::keyClick(w, key);
                EXPECT_EQ(shown, 1);
            } else {
                QTest::keyClick(w, key);
            }
            EXPECT_TRUE(window->isVisible());
        }
        // Esc in the mean edit closes the window, so that case is kept for the end; inside the
        // loop it would leave the remaining controls on a hidden window.
        if (w != window->MeanSpinEdit) {
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_TRUE(window->isVisible());
        }
    }
    window->MeanSpinEdit->setFocus();
    QTest::keyClick(window->MeanSpinEdit, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(BAWindowTest, WithoutAPositivePairMeanTheLimitPanelsStayEmpty)
{
    // The highest pair mean here is -5.25, from -5 and -5.5, so no positive mean exists to choose.
    // Zero, positive and negative entries must all be turned down.
    Open({ -40, -35, -31, -27, -22, -18, -15, -12, -9, -7, -5 },
        { -41, -33, -32, -25, -23, -17, -16, -10, -10, -6, -5.5 });
    ShowBackTransformedByConstantSD();
    for (const char* text : { "0", "1", "-20", "20" }) {
        SCOPED_TRACE(text);
        window->MeanSpinEdit->setText(QString::fromLatin1(text));
        EXPECT_LT(window->Geometry().S.BAChosenMean, 0);
        for (QLabel* l : { window->UpperLimitPanel, window->MeanPanel, window->LowerLimitPanel,
                 window->UpperPPanel, window->MeanPPanel, window->LowerPPanel })
            EXPECT_TRUE(l->text().isEmpty());
    }
}

TEST_F(BAWindowTest, OpenDialogsArePlacedAgainAfterAScreenChange)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    const QRect screen = window->screen()->geometry();
    // A screen change: the window no longer has its share of the screen.
    const auto screenChange = [this] {
        window->resize(window->width() - 100, window->height() - 50);
        window->CheckFormSize();
        // CheckFormSize must bring the width back to 626/640 of the screen, in whole numbers: 1252
        // on a screen 1280 wide.
        EXPECT_EQ(window->width(), window->screen()->geometry().width() * 626 / 640);
    };
    bool design = false, weights = false;
    qeltest::WhenModal<TQELBADesign>([&](TQELBADesign* d) {
        design = true;
        // Moved into the corner first, so that the position checked below can come only from the
        // new placement.
        d->move(screen.topLeft());
        screenChange();
        const QRect f = d->frameGeometry(), win = window->frameGeometry();
        const QWidget* panel = window->OptionsPanel();
        EXPECT_EQ(f.top(), screen.top() + (screen.height() - f.height()) / 2);
        // This dialog is centred across the options panel at the window's right end. With a window
        // 1252 wide at 0, a panel of 252 and a dialog of 200, the left edge is 1252 - 252 + 26 =
        // 1026. The weights dialog below is centred on the screen instead.
        EXPECT_EQ(f.left(), win.left() + win.width() - panel->width() + (panel->width() - f.width()) / 2);
        d->reject();
    });
    window->DesignerButton->click();
    qeltest::WhenModal<TQELBAWeights>([&](TQELBAWeights* d) {
        weights = true;
        d->move(screen.topLeft());
        screenChange();
        const QRect f = d->frameGeometry();
        EXPECT_EQ(f.left(), screen.left() + (screen.width() - f.width()) / 2);
        EXPECT_EQ(f.top(), screen.top() + (screen.height() - f.height()) / 2);
        d->reject();
    });
    window->VFButton->click();
    EXPECT_TRUE(design);
    EXPECT_TRUE(weights);
}

TEST_F(BAWindowTest, UnitsButtonsSwitchTheBackTransformedLimitsToPercentages)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    ShowBackTransformedByConstantSD();
    // The picture is kept so that the test sees a changed drawing, not just a changed flag.
    const QImage raw = window->Picture();
    window->PURadioButton->click();
    EXPECT_TRUE(window->Geometry().S.BAPercentUnits);
    EXPECT_NE(window->Picture(), raw);
    window->RURadioButton->click();
    EXPECT_FALSE(window->Geometry().S.BAPercentUnits);
    // Before the first drawing the buttons change nothing.
    window->SetTag(0);
    window->PURadioButton->click();
    EXPECT_FALSE(window->Geometry().S.BAPercentUnits);
}

TEST_F(BAWindowTest, TheBlowupViewZoomsOnTheChosenMeanAndGivesItBack)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    ShowBackTransformedByConstantSD();
    window->MeanSpinEdit->setText(QStringLiteral("450"));
    ASSERT_DOUBLE_EQ(window->Geometry().S.BAChosenMean, 450);
    // The limits at 450 span (VMU - VML) * 2 on the difference axis: far less than ten frames.
    const qel::BAPlotGeometry& g = window->Geometry();
    // The factor 2 is the normalising SD, which turns the normalised limits back into difference
    // units; BAYScale then turns these into pixels, to be compared with the frame's height.
    const double span = (BlandAltmanState.VMU - BlandAltmanState.VML) * 2 * g.BAYScale;
    ASSERT_LT(span / g.BAPlotHeight, 10);
    ASSERT_TRUE(window->BlowupCheckBox->isEnabled());
    const QImage whole = window->Picture();
    window->BlowupCheckBox->click();
    EXPECT_TRUE(window->Geometry().S.BABlowup);
    // Back-transformation is locked while the zoom is on and released afterwards, and the X axis
    // item follows the same pattern. The chosen mean must survive the round trip.
    EXPECT_FALSE(window->BTCheckBox->isEnabled());
    EXPECT_NE(window->Picture(), whole);
    EXPECT_FALSE(window->BAPM_XAxis->isEnabled());
    window->BlowupCheckBox->click();
    EXPECT_FALSE(window->Geometry().S.BABlowup);
    EXPECT_TRUE(window->BTCheckBox->isEnabled());
    EXPECT_DOUBLE_EQ(window->Geometry().S.BAChosenMean, 450);
    EXPECT_TRUE(window->BAPM_XAxis->isEnabled());
}

// The plot painted alone on an image of a geometry over the pairs.
class BAPainterTest : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        BAStateTest::SetUp();
        SetDefaultGraphTemplate(T);
        // White ground and black graph colour leave a two-tone picture, so a simple darkness test
        // can tell lines and hatching from everything else.
        T.BGColor = 0xFFFFFF;
        T.GraphColor = 0x000000;
        T.BADataColor = 0xFFFFFF; // the symbols vanish into the background
        T.Mono = false;
        std::vector<double> x, y;
        for (int i = 0; i < 40; ++i) {
            // The differences alternate around 1.5 and spread with the mean: 1.0 for the first
            // pair, 2.02 for the second. Placing x and y half a difference either side of u makes
            // u the pair's mean, so the first pair is 19.5 and 20.5.
            const double u = 20 + 2 * i, d = 1.5 + (i % 2 ? 1.0 : -1.0) * (0.5 + 0.02 * i);
            x.push_back(u - d / 2);
            y.push_back(u + d / 2);
        }
        grid = batest::PairGrid(x, y);
        ASSERT_EQ(GetQELBlandAltmanData(*grid), 2);
        geo = std::make_unique<qel::BAPlotGeometry>(BlandAltmanState, T);
        geo->Pairs = EstimationSets.NSets;
        // The geometry borrows these arrays from the global vectors, so the pairs must be computed
        // before and must not be recomputed while it is in use.
        geo->Means = BAMeans.data();
        geo->Diffs = BADiffs.data();
        geo->Shift = BAShift;
        geo->MinPositiveMean = BAMinPositiveMean;
        geo->S.BAShowTitle = geo->S.BAShowLabels = false;
        geo->S.BAOnScreen = true;
    }
    QImage Paint()
    {
        QImage image(800, 700, QImage::Format_RGB32);
        QPainter p(&image);
        // The 107 here returns in the line-width formulas of the tests below, so the two must be
        // changed together.
        qel::PaintBAPlot(p, *geo, {}, 800, 700, 750, 650, 107, 0, 25, 25, 4, 0);
        return image;
    }
    static bool Ink(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }
    TGraphTemplate T;
    std::unique_ptr<TQELDataGrid> grid;
    std::unique_ptr<qel::BAPlotGeometry> geo;
};

TEST_F(BAPainterTest, ScreenHatchingStartsAtPhaseOneAndTheBandsHaveNoOutline)
{
    T.BARefStyle = 2;
    const QImage image = Paint();
    const qel::BAPlotGeometry& g = *geo;
    const int L = g.BAPlotLeft, W = g.BAPlotWidth;
    // The bias band alone: one layer, spacing 4, its rows clear of the bias line.
    const QRect band = g.BandPolygons()[2].boundingRect();
    ASSERT_GT(band.height(), 12);
    const int bias = g.YPixel(BlandAltmanState.RM), SW = std::max(1, T.BALineWid * 107 / 288);
    std::set<int> phases;
    int inked = 0;
    for (int y = band.top() + 1; y < band.bottom(); ++y) {
        // Rows covered by the bias line itself are solid ink and would add every phase to the set.
        if (std::abs(y - bias) <= SW + 1)
            continue;
        for (int x = L + 10; x < L + W - 10; ++x)
            if (Ink(image, x, y)) {
                // Along a hatch line x + y is constant, so the remainder by the spacing of 4
                // identifies it. In row 301 the pixel 12 right of the frame's left gives 313 % 4 =
                // 1 and is inked; one row lower the same line is at 11. A second layer or a
                // shifted start would add another remainder.
                phases.insert((y + x - L) % 4);
                ++inked;
            }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(phases, std::set<int> { 1 });
    // Its top edge is hatched, not stroked.
    int edge = 0;
    for (int x = L + 10; x < L + W - 10; ++x)
        edge += Ink(image, x, band.top());
    // Hatching inks about one pixel in four, a stroked outline nearly all. For a width of 400, 380
    // pixels are looked at: some 95 inked against a limit of 190.
    EXPECT_LT(edge, (W - 20) / 2);
}

TEST_F(BAPainterTest, ZeroLinesAreDashedOrDotted)
{
    // Switched off to keep hatching out of the row that is scanned for the zero line.
    geo->S.BAShowCI = false;
    const struct {
        const char* name;
        int style;
    } cases[] = { { "dashed", 0 }, { "dotted", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T.BARefStyle = c.style;
        const QImage image = Paint();
        const qel::BAPlotGeometry& g = *geo;
        const int L = g.BAPlotLeft, W = g.BAPlotWidth, LW = std::max(1, T.LineWid * 107 / 288);
        const int z = g.YPixel(0);
        // The lower limit's line must be well clear, or its ink would be counted as part of the
        // zero line.
        ASSERT_GT(std::abs(z - g.YPixel(BlandAltmanState.RML)), 10);
        // Runs of ink along the zero line, from just right of the axis to the frame's right edge.
        std::vector<std::pair<int, int>> runs;
        // Adjoining inked pixels are joined to one run: ink at 5, 6, 7 and 10 gives the runs 5 to
        // 7 and 10 to 10. The scan starts beyond the axis line, which would otherwise lengthen the
        // first run.
        for (int x = L + LW + 1; x <= L + W + 1; ++x)
            if (Ink(image, x, z) && (runs.empty() || runs.back().second != x - 1))
                runs.push_back({ x, x });
            else if (Ink(image, x, z))
                runs.back().second = x;
        ASSERT_GT(runs.size(), 5u);
        if (c.style == 0) {
            // An odd number of equal segments: dashes at both ends, the last ending at the frame's edge.
            const int len = runs[1].first - runs[0].first;
            EXPECT_GE(runs.back().second, L + W - 1);
            for (size_t i = 1; i + 1 < runs.size(); ++i) {
                const int dash = runs[i].second - runs[i].first + 1;
                EXPECT_GE(dash, len / 2 - 1);
                EXPECT_LE(dash, len / 2 + 2);
            }
        } else {
            // K + 1 squares 2r wide, the first centred d right of the axis, the last r left of the edge.
            const int r = std::max(1, (LW + 1) / 2), lw = T.LineWid;
            // The spacing is a multiple of the half-width r that shrinks as the line gets thicker.
            // With a line width of 4, LW and r are 1 and d is 6; a frame 400 wide then gives K =
            // 393 / 6 = 65, so 66 squares, each 2 pixels wide.
            const int d = lw <= 2 ? 8 * r : lw <= 4 ? 6 * r : lw <= 6 ? 5 * r : 4 * r;
            const int K = (W - r - d) / d;
            EXPECT_EQ(int(runs.size()), K + 1);
            EXPECT_EQ(runs.front().first, L + d - r);
            EXPECT_EQ(runs.back().second, L + W - 1);
            for (const auto& run : runs)
                EXPECT_EQ(run.second - run.first + 1, 2 * r);
        }
    }
}

TEST(BAPlotLabels, LabelsOfLimitsCloseTogetherDoNotOverlap)
{
    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    TGraphTemplate T;
    SetDefaultGraphTemplate(T);
    // Many pairs close to zero and one far off: the limits lie a few pixels apart.
    std::vector<double> x, y;
    for (int i = 0; i < 5000; ++i) {
        const double u = 20 + 0.05 * i, d = (i % 2 ? 0.05 : -0.05);
        x.push_back(u - d / 2);
        y.push_back(u + d / 2);
    }
    // This pair differs by 600 while the others differ by 0.05. It stretches the axis, yet among
    // 5001 pairs it raises the SD to only about 8.5, so 1.96 SD is some 17 units, a small part of
    // the axis.
    x.push_back(100);
    y.push_back(700);
    const auto grid = batest::PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*grid), 2);
    qel::BAPlotGeometry g(BlandAltmanState, T);
    g.Pairs = EstimationSets.NSets;
    g.Means = BAMeans.data();
    g.Diffs = BADiffs.data();
    g.Shift = BAShift;
    g.MinPositiveMean = BAMinPositiveMean;
    g.S.BAOnScreen = true;
    g.S.BAShowValues = false;
    QImage image(800, 700, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter p(&image);
        qel::PaintBAPlot(p, g, {}, 800, 700, 750, 650, 107, 0, 25, 25, 4, 0);
    }
    // Pixel rows grow downwards, so the lower limit has the larger number. The limits must be this
    // close, or the labels would have no need to move apart.
    ASSERT_LT(g.YPixel(BlandAltmanState.RML) - g.YPixel(BlandAltmanState.RMU), 30);
    // Right of the frame only the three labels are drawn: three bands of inked rows, in order.
    const QRgb bg = image.pixel(image.width() - 1, image.height() - 1);
    std::vector<std::pair<int, int>> bands;
    for (int row = g.BAPlotBottom - g.BAPlotHeight; row <= g.BAPlotBottom; ++row) {
        bool ink = false;
        // Starts 3 pixels beyond the frame so that its right edge is not taken for a label.
        for (int col = g.BAPlotLeft + g.BAPlotWidth + 3; col < image.width() && !ink; ++col)
            ink = image.pixel(col, row) != bg;
        if (ink && (bands.empty() || bands.back().second != row - 1))
            bands.push_back({ row, row });
        else if (ink)
            bands.back().second = row;
    }
    // Labels that overlapped or touched would merge into one band, so three bands prove a clear
    // row between neighbours.
    ASSERT_EQ(bands.size(), 3u);
    // Each label as near its line as the others leave it: the middle one on the bias line.
    const int bias = g.YPixel(BlandAltmanState.RM);
    EXPECT_LE(bands[1].first, bias);
    EXPECT_GE(bands[1].second, bias);
}

TEST_F(BAWindowTest, EnterInTheOverridesSpinEditsAndStyleListKeepsItOpenAndEscCancels)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    const TGraphTemplate before = WorkingTemplate;
    int enters = 0;
    bool shown = false;
    qeltest::WhenModal<TQELOverrideBATemp>([&](TQELOverrideBATemp* d) {
        shown = true;
        enters = qeltest::EntersKeepingDialogOpen(d, d->TempScrollBox,
            { { "line width", d->AxesWidthSpinEdit }, { "aspect", d->AspectSpinEdit },
                { "major ticks", d->MajorSpinEdit }, { "minor ticks", d->MinorSpinEdit },
                { "reference-line style", d->BARefStyleComboBox } });
        // If an Enter has closed the dialog, the Esc check would say nothing, so the handler stops
        // here and the count after the click reports the failure.
        if (!d->isVisible())
            return;
        d->AxesWidthSpinEdit->setFocus();
        QTest::keyClick(d->AxesWidthSpinEdit, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        // A fallback for when Esc did not work: without it the modal loop would go on and the test
        // would hang.
        if (d->isVisible())
            d->reject();
    });
    QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    QTest::mouseClick(window->AdjustButton, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Five controls, with both Enter keys tried on each.
    EXPECT_EQ(enters, 10);
    EXPECT_EQ(WorkingTemplate, before);
}

TEST_F(BAWindowTest, EnterInTheOverridesTextsAndBoxesKeepsItOpenAndAFocusedButtonTakesIt)
{
    Open(batest::PeakFlowLarge, batest::PeakFlowMini);
    const TGraphTemplate before = WorkingTemplate;
    int enters = 0, colourDialogs = 0;
    bool shown = false;
    qeltest::WhenModal<TQELOverrideBATemp>([&](TQELOverrideBATemp* d) {
        shown = true;
        std::vector<std::pair<const char*, QWidget*>> controls { { "monochrome", d->MonoCheckBox },
            { "data on top", d->BAOnTopCheckBox }, { "period", d->PeriodRadioButton },
            { "graph type", d->ORRawRadioButton } };
        // The text edits are added from the dialog's own list, so the expected count is formed
        // from BATemplateTextCount rather than a fixed number.
        for (QLineEdit* e : d->TextEdits)
            controls.push_back({ "text", e });
        enters = qeltest::EntersKeepingDialogOpen(d, d->TempScrollBox, controls);
        if (!d->isVisible())
            return;
        // Enter on the colour button opens a colour dialog, which is rejected at once. The counter
        // reaching 1 shows that the button took the key; the unchanged template at the end shows
        // that rejecting both dialogs leaves no trace.
        qeltest::RejectNextModal<QColorDialog>(colourDialogs);
        qeltest::EnterOnButton(d, d->TempScrollBox, d->BGColorButton, Qt::Key_Return);
        d->reject();
    });
    QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    QTest::mouseClick(window->AdjustButton, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(enters, 2 * (4 + qel::BATemplateTextCount));
    EXPECT_EQ(colourDialogs, 1);
    EXPECT_EQ(WorkingTemplate, before);
}

} // namespace
