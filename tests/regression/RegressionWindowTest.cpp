/*
 * Checks the calculations behind the regression window without opening one: axis layouts, region
 * extents, label texts, gestures, drops, zooming, closing and template comparison. Before each
 * test the fixture resets the default template, the window state and the axis store. A test then
 * writes the plot kind and its inputs into the shared state S and into globals such as AxisStore,
 * RegCRLimits and RegParams, calls one function and reads the result back from the same places.
 * RegParams is not reset between tests, so a test that depends on the fits has to fill it first.
 */
#include "RegressionFixture.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionGestures.h"
#include "regression/RegressionPlotLayout.h"
#include "regression/RegressionState.h"
#include "regression/RegressionWindowChoices.h"
#include "regression/RegressionWindowState.h"

#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

using namespace regtest;
using qel::RegAxisLayout;

namespace {

// Text measures without fonts: every character 10 units wide, every line 12 high.
class FixedMeasure : public qel::GraphTextMeasure {
public:
    // The font is ignored, so a width follows from the text alone: "5" takes 10 units and "-3"
    // takes 20, the numbers used for the Q-Q margin.
    int TextWidth(qel::GraphFont, const QString& text) const override
    {
        return 10 * static_cast<int>(text.size());
    }
    int TextHeight(qel::GraphFont, const QString&) const override { return 12; }
    int InternalLeading(qel::GraphFont) const override { return 2; }
};

class RegressionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are globals that outlive a test, so they are put back here rather than relying on
        // what the previous test left behind.
        SetDefaultGraphTemplate(WorkingTemplate);
        qel::ResetRegressionWindowState();
        for (TAxisParams& a : AxisStore)
            a = {};
    }
    // Bound when the fixture is constructed, before SetUp runs, so the reset has to work on this
    // same object for S to stay usable.
    qel::RegressionWindowState& S = qel::RegWindow();
    // Fixes the decimal sign, because expected texts such as "4 x 2.5" would otherwise hinge on
    // the machine's locale.
    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

// Writes the same four limits at indexes 1 to 3, so an expected extent does not depend on which of
// them ProbabilityIndex selects.
void SetRegion(int m, double interceptLow, double interceptHigh, double slopeLow, double slopeHigh)
{
    for (int L = 1; L <= 3; ++L)
        RegCRLimits[L][m] = { { interceptLow, interceptHigh, slopeLow, slopeHigh } };
}

} // namespace

TEST_F(RegressionWindowTest, QQPlotRunsFromMinusToPlusThreeWithAGapOfOneFourteenthAtBothEnds)
{
    S.RegGraphKind = 5;
    const FixedMeasure m;
    const int PPI = 100, GWid = 700;
    qel::LayoutRegressionPlot(S, m, PPI, GWid);
    // The layout starts at -3 and has six major steps of 1 times ten to the power 0, so it ends at
    // -3 + 6 * 1 = 3.
    EXPECT_EQ(S.RegXAxis, (RegAxisLayout { -3, 0, 6, 1, 0, 5, 1, 0 }));
    EXPECT_EQ(S.RegYAxis, S.RegXAxis);
    EXPECT_DOUBLE_EQ(S.RegXMin, -3);
    EXPECT_DOUBLE_EQ(S.RegXMax, 3);
    // Left margin: the Y title, "5" and "-3", the tick gap and the line; no overhang on the right.
    const TGraphTemplate& t = WorkingTemplate;
    // MajorLen + 3 is scaled by PPI / 72. The line term is an integer division held to at least 1:
    // at 100 PPI a LineWid of 2 gives 200 / 288 = 0 and still takes one unit.
    const int margin = 12 + 10 + 20 + static_cast<int>(Round(PPI * (t.MajorLen + 3) / 72.0))
        + std::max(1, PPI * t.LineWid / 288);
    const int G = GWid - margin;
    EXPECT_EQ(S.XLenL, G / 14);
    // What is left between the two gaps is rounded down to a multiple of six, so each major step
    // is a whole number of units. If G were 640, the gap would be 45, 640 - 90 = 550 would become
    // 546, and XLen would be 636.
    EXPECT_EQ(S.XLenU, (G - 2 * (G / 14)) / 6 * 6);
    EXPECT_EQ(S.XLen, S.XLenU + 2 * S.XLenL);
    // The aspect is a percentage of the final XLen, after the rounding to whole steps, not of the
    // available width G.
    const int H = t.ResQQAspect * S.XLen / 100;
    EXPECT_EQ(S.YLenL, H / 14);
    EXPECT_EQ(S.YLen, S.YLenU + 2 * S.YLenL);
    // -3 and 3 sit one gap inside both ends.
    EXPECT_EQ(qel::DeviceX(S, -3) - S.XOrigin, S.XLenL);
    EXPECT_EQ(S.XOrigin + S.XLen - qel::DeviceX(S, 3), S.XLenL);
    // Device Y falls as values rise, so the height of 3 above the origin is YOrigin minus its
    // device position; the gap above it completes the axis length.
    EXPECT_EQ(S.YOrigin - qel::DeviceY(S, 3) + S.YLenL, S.YLen);
}

TEST_F(RegressionWindowTest, LogarithmicResidualAxisUsesSmallDecadeLabelsOnlyOverManyDecades)
{
    S.RegGraphKind = 3;
    S.LRegResType = 1;
    S.ResidLinearX = false;
    // Y runs from -5 in two steps of 5 up to 5. It has to be usable as well, since
    // AssignAxesParams fails when either axis has no layout.
    qel::SetAxisLayout(AxisStore[5], 2, { -5, 0, 2, 5, 0, 5, 2, 0 });
    // The switch lies between the cases of five and six decades: 5 keeps the normal labels, while
    // 6 and 7 take the small ones whatever the starting power.
    for (const auto& [minS, decades, small] : { std::tuple { -7, 7, true }, std::tuple { 0, 5, false },
             std::tuple { -6, 6, true }, std::tuple { 1, 7, true } }) {
        // On a logarithmic axis the start and the steps count powers of ten, so minS -7 with 7
        // decades runs from 1e-7 to 1.
        qel::SetAxisLayout(AxisStore[13], 1, { 1, minS, decades, 1, 0, 9, 1, 0 });
        ASSERT_TRUE(qel::AssignAxesParams(S));
        EXPECT_EQ(S.SmallLogLabel, small) << minS << " " << decades;
        EXPECT_DOUBLE_EQ(S.RegXMin, std::pow(10.0, minS));
        EXPECT_DOUBLE_EQ(S.RegXMax, std::pow(10.0, minS + decades));
    }
}

TEST_F(RegressionWindowTest, RegionExtentTakesInTheReferenceLines)
{
    S.ProbabilityIndex = 1;
    S.CRShowRegion(1) = true;
    S.ShowYXLine(2) = true;
    // Slopes of 1.2 to 1.4 miss the reference slope 1, so the low end moves to 1 less a millionth
    // and the line does not fall exactly on the limit. The range 0.9 to 1.05 already holds 1 and
    // stays as it is.
    for (const auto& [sLow, sHigh, xLow, xHigh] :
        { std::tuple { 1.2, 1.4, 0.999999, 1.4 }, std::tuple { 0.9, 1.05, 0.9, 1.05 } }) {
        SetRegion(1, -2, 3, sLow, sHigh);
        qel::UpdateCIAxes(S, true);
        EXPECT_DOUBLE_EQ(S.CRXLow, xLow);
        EXPECT_DOUBLE_EQ(S.CRXHigh, xHigh);
        EXPECT_DOUBLE_EQ(S.CRYLow, -2);
        EXPECT_DOUBLE_EQ(S.CRYHigh, 3);
        // The stored layout is rounded to whole steps, so it may reach beyond the extent but must
        // not cut into it.
        const RegAxisLayout x = qel::AxisLayoutOf(AxisStore[2], 1);
        EXPECT_LE(qel::LayoutStart(x), xLow);
        EXPECT_GE(qel::LayoutEnd(x), xHigh);
    }
    // Intercepts above zero reach down to it.
    SetRegion(1, 2, 3, 1.2, 1.4);
    qel::UpdateCIAxes(S, true);
    // The reference intercept 0 gets the same margin of a millionth as the slope, hence -1e-6
    // instead of 0.
    EXPECT_DOUBLE_EQ(S.CRYLow, -1e-6);
}

TEST_F(RegressionWindowTest, MovedRegionAxesPutTheRegionPlotsLabelsBackToAutomatic)
{
    S.ProbabilityIndex = 1;
    S.CRShowRegion(1) = true;
    SetRegion(1, -2, 3, 0.9, 1.05);
    qel::UpdateCIAxes(S, true);
    S.LabelX(2) = 1.0;
    S.CRIDX(3) = 1.0;
    S.TableY(2) = 1.0;
    // The limits have not changed, so this second update arrives at the same axes and has no
    // reason to discard positions chosen by hand.
    qel::UpdateCIAxes(S, true);
    EXPECT_DOUBLE_EQ(S.LabelX(2), 1.0) << "the same axes keep the positions";
    // Raising just the upper intercept from 3 to 4 is enough: the positions along X go back to
    // automatic together with those along Y.
    SetRegion(1, -2, 4, 0.9, 1.05);
    qel::UpdateCIAxes(S, true);
    // An automatic position is marked by a huge negative number, so the test asks for a value
    // below -1e199 instead of comparing with the exact marker.
    EXPECT_LT(S.LabelX(2), -1e199);
    EXPECT_LT(S.CRIDX(3), -1e199);
    EXPECT_LT(S.TableY(2), -1e199);
}

TEST_F(RegressionWindowTest, NoRegionAndNoReferenceLinesLeaveNothingToDraw)
{
    S.ProbabilityIndex = 1;
    S.ShowYXLine(2) = false;
    // With neither a region nor a reference line there is no extent to build axes from, and
    // AssignAxesParams has to report that through its result and through PlotDrawable.
    qel::UpdateCIAxes(S, true);
    S.RegGraphKind = 2;
    EXPECT_FALSE(qel::AssignAxesParams(S));
    EXPECT_FALSE(S.PlotDrawable);
    const FixedMeasure m;
    // The painter's layout may be requested even when the axes failed, so it has to return quietly
    // and leave PlotDrawable false.
    EXPECT_NO_THROW(qel::LayoutRegressionPlot(S, m, 100, 700));
    EXPECT_FALSE(S.PlotDrawable);
}

TEST_F(RegressionWindowTest, AManualLayoutThatCannotBeDrawnGivesWayToTheAutomaticOne)
{
    const RegAxisLayout automatic { 0, 0, 5, 5, 1, 5, 3, 0 };
    qel::SetAxisLayout(AxisStore[0], 1, automatic);
    qel::SetAxisLayout(AxisStore[0], 2, automatic);
    S.RegGraphKind = 1;
    // Each layout has a zero in one place: the number of major steps, the size of a step, or the
    // minor tick count.
    for (const RegAxisLayout& bad : { RegAxisLayout { 0, 0, 0, 5, 1, 5, 3, 0 },
             RegAxisLayout { 0, 0, 5, 0, 1, 5, 3, 0 }, RegAxisLayout { 0, 0, 5, 5, 1, 0, 3, 0 } }) {
        qel::SetAxisLayout(S.RegManualAxes, 1, bad);
        // Set again in each round, because rejecting the layout switches the manual flag off.
        S.RegXManual() = true;
        ASSERT_TRUE(qel::AssignAxesParams(S));
        EXPECT_EQ(S.RegXAxis, automatic);
        EXPECT_FALSE(S.RegXManual());
    }
    // A drawable manual layout is used.
    const RegAxisLayout manual { 0, 0, 4, 25, 0, 5, 3, 0 };
    qel::SetAxisLayout(S.RegManualAxes, 1, manual);
    S.RegXManual() = true;
    ASSERT_TRUE(qel::AssignAxesParams(S));
    EXPECT_EQ(S.RegXAxis, manual);
    // Four steps of 25 give 100, which tells the manual layout apart from the automatic one ending
    // at 5 * 50 = 250.
    EXPECT_DOUBLE_EQ(S.RegXMax, 100);
    // Neither usable: no plot, and the layout of the painter divides by nothing.
    qel::SetAxisLayout(AxisStore[0], 2, {});
    EXPECT_FALSE(qel::AssignAxesParams(S));
}

TEST_F(RegressionWindowTest, ScreenOf1280By1024GivesAWindowOf1252By885)
{
    // Both screens give nearly the same shares, about 0.978 of the width and 0.864 of the height,
    // in whole pixels.
    EXPECT_EQ(qel::RegressionWindowSize({ 1280, 1024 }), QSize(1252, 885));
    EXPECT_EQ(qel::RegressionWindowSize({ 1024, 768 }), QSize(1001, 664));
}

TEST_F(RegressionWindowTest, DashesAreFittedToTheLineLength)
{
    for (const auto& [G, n, L, c, e] :
        { std::tuple { 520, 27, 19, 7, 1 }, std::tuple { 500, 25, 20, 0, 1 } }) {
        // FitDashes takes the wanted dash length and writes the fitted one back. It is set anew in
        // each round so that the cases do not affect each other.
        int length = 20;
        const qel::DashPlan d = qel::FitDashes(G, length);
        EXPECT_EQ(d.N, n) << G;
        EXPECT_EQ(d.L, L);
        EXPECT_EQ(d.C, c);
        EXPECT_EQ(d.E, e);
        EXPECT_EQ(length, L) << "the length carries over to the next group";
        // C segments are longer by E and the rest have length L. For 520 that is 7 * 20 + 20 * 19
        // = 140 + 380 = 520.
        EXPECT_EQ(d.C * (d.L + d.E) + (d.N - d.C) * d.L, G) << "the segments cover the line";
    }
    // A remainder above the count is halved and spread two units at a time.
    int length = 20;
    const qel::DashPlan d = qel::FitDashes(70, length);
    EXPECT_EQ(d.N, 3);
    EXPECT_EQ(d.C, 5);
    EXPECT_EQ(d.E, 2);
}

TEST_F(RegressionWindowTest, TitlesLabelsAndIDs)
{
    std::vector<double> x(25, 1.0), y(25, 1.0);
    LoadPairs(x, y);
    S.LRegResType = 3;
    // '#' becomes the method name chosen by LRegResType, here 3 for Deming, and '@' becomes the
    // number of pairs loaded above.
    EXPECT_EQ(qel::MakeTitle(S, QStringLiteral("# Regression (N = @)")),
        QStringLiteral("Deming Regression (N = 25)"));
    EXPECT_EQ(qel::MakeTitle(S, QStringLiteral("@")), QStringLiteral("25"));
    EXPECT_EQ(qel::MakeTitle(S, QStringLiteral("Plain title")), QStringLiteral("Plain title"));
    S.LRegResType = 2;
    // The first '@' is replaced and a second one stays as typed.
    EXPECT_EQ(qel::MakeTitle(S, QStringLiteral("#: Normal Q-Q Plot (N = @) @")),
        QStringLiteral("WLS: Normal Q-Q Plot (N = 25) @"));
    // What '@' stands for in a label depends on the plot kind: the confidence level in kind 2, the
    // number of pairs in kind 1, and nothing in kind 3.
    S.RegGraphKind = 2;
    S.ProbabilityIndex = 1;
    EXPECT_EQ(
        qel::MakeLabel(S, QStringLiteral("@% Confidence Region")), QStringLiteral("95% Confidence Region"));
    S.RegGraphKind = 1;
    EXPECT_EQ(qel::MakeLabel(S, QStringLiteral("N = @")), QStringLiteral("N = 25"));
    S.RegGraphKind = 3;
    EXPECT_EQ(qel::MakeLabel(S, QStringLiteral("N = @")), QStringLiteral("N = "));
    S.RegGraphKind = 2;
    for (const auto& [kind, first, fifth] :
        { std::tuple { 1, "1", "5" }, std::tuple { 2, "A", "E" }, std::tuple { 3, "a", "e" } }) {
        S.CharIDKind(2) = kind;
        EXPECT_EQ(qel::MakeCharLabel(S, 1), QLatin1String(first));
        EXPECT_EQ(qel::MakeCharLabel(S, 5), QLatin1String(fifth));
    }
    S.CharIDKind(2) = 4;
    // Kind 4 takes the user's own characters. Each entry carries a leading blank that is dropped,
    // so a lone blank gives an empty label. MakeCharLabel counts from 1, so 1 reads the first
    // entry.
    S.CRUserIDs() = { QStringLiteral(" *"), QStringLiteral(" "), QStringLiteral(" q"), QStringLiteral(" "),
        QStringLiteral(" ") };
    EXPECT_EQ(qel::MakeCharLabel(S, 1), QStringLiteral("*"));
    EXPECT_EQ(qel::MakeCharLabel(S, 2), QString());
    S.CRIDRegion(2) = 5;
    EXPECT_EQ(qel::MakeLongLabel(S, 2), WorkingTemplate.RegExyStr);
    // Zero means that no region is assigned, which gives an empty text, whereas 5 above picks a
    // text from the template.
    S.CRIDRegion(3) = 0;
    EXPECT_EQ(qel::MakeLongLabel(S, 3), QString());
}

TEST_F(RegressionWindowTest, GestureDispatchByNameAndZone)
{
    using A = qel::RegGestureAction;
    // Axes' corner (100, 400), 300 long both ways, band 20, image 600 x 500.
    const qel::RegPlotZones z { 100, 400, 300, 300, 20 };
    // The plot area spans 100 to 400 both ways. The X band lies just below Y = 400 and the Y band
    // just left of X = 100, each box fitting within the 20 units of the band.
    const QRect inside(150, 150, 100, 100), xBand(150, 405, 100, 10), yBand(85, 150, 10, 100);
    // The first two boxes straddle an axis, 390 to 409 and 90 to 109. The last one starts inside
    // the plot and ends at 449, past the band but still on the image.
    const QRect acrossX(150, 390, 100, 20), acrossY(90, 150, 20, 100), lZone(150, 150, 100, 300);
    struct Row {
        const char* name;
        QRect box;
        int kind;
        A action;
    };
    // The same stroke means different things by zone and kind. "sgiUp" enlarges the plot when
    // drawn inside kind 1, extends the axis in the Y band and beeps inside kind 2. An unnamed
    // stroke opens the popup at 5 by 5, but not at 1 by 1 or 9 by 5.
    const Row rows[] = {
        { "", QRect(200, 200, 5, 5), 1, A::Popup }, { "", QRect(200, 200, 1, 1), 1, A::None },
        { "", QRect(200, 200, 9, 5), 1, A::None }, { "sgiDownRight", lZone, 3, A::ToggleLogX },
        { "L1", lZone, 4, A::ToggleLogX }, { "sgiLeftUp", lZone, 1, A::Beep },
        { "sgiDownRightLong", inside, 3, A::Beep }, { "sgiUpDown", acrossX, 2, A::ToggleMinorX },
        { "sgiUpDown", inside, 2, A::None }, { "sgiRightLeft", acrossY, 5, A::ToggleMinorY },
        { "ForwardCI", inside, 1, A::Beep }, { "Oval2", inside, 1, A::Beep },
        { "sgiUp", inside, 1, A::SizeUp }, { "sgiUp", inside, 2, A::Beep },
        { "sgiDown", inside, 5, A::SizeDown }, { "sgiRight", inside, 1, A::ShowCR },
        { "sgiRight", inside, 2, A::ShowResid }, { "sgiRight", inside, 3, A::Beep },
        { "sgiRight", xBand, 1, A::ExtendX }, { "sgiRight", xBand, 2, A::Beep },
        { "sgiLeft", inside, 4, A::ShowCR }, { "sgiLeft", inside, 2, A::ShowReg },
        { "sgiLeft", xBand, 1, A::ShrinkX }, { "sgiChevronRight", acrossX, 1, A::MoreX },
        { "sgiChevronLeft", acrossX, 3, A::Beep }, { "sgiUp", yBand, 1, A::ExtendY },
        { "sgiDown", yBand, 1, A::ShrinkY }, { "sgiChevronUp", acrossY, 1, A::MoreY },
        { "sgiChevronDown", acrossY, 1, A::FewerY },
        { "sgiUp", QRect(150, 150, 100, 400), 1, A::None }, // the box leaves the image
    };
    for (const Row& r : rows)
        EXPECT_EQ(qel::RegGestureFor(QLatin1String(r.name), r.box, z, r.kind, 600, 500), r.action)
            << r.name << " kind " << r.kind << " box " << r.box.x() << "," << r.box.y();
}

TEST_F(RegressionWindowTest, DropsNeedTheLeftEdgeStrictlyInsideAndAcceptTheTopEdge)
{
    // Built from two corner points, so right() and bottom() are exactly 400; with a width and
    // height QRect would put them one less.
    const QRect bounds(QPoint(100, 100), QPoint(400, 400));
    EXPECT_FALSE(qel::RegDropAccepted(QRect(100, 150, 50, 20), bounds));
    EXPECT_TRUE(qel::RegDropAccepted(QRect(101, 150, 50, 20), bounds));
    EXPECT_TRUE(qel::RegDropAccepted(QRect(150, 100, 50, 20), bounds));
    EXPECT_FALSE(qel::RegDropAccepted(QRect(150, 99, 50, 20), bounds));
    // 350 + 50 = 400 is accepted on the right, whereas 380 + 20 = 400 is refused at the bottom, so
    // the two edges follow different rules.
    EXPECT_TRUE(qel::RegDropAccepted(QRect(350, 150, 50, 20), bounds)) << "right edge on the bound";
    EXPECT_FALSE(qel::RegDropAccepted(QRect(150, 380, 50, 20), bounds)) << "bottom edge on the bound";
}

TEST_F(RegressionWindowTest, NiceLayoutsOfAMaximum)
{
    // Each item is a step count times a step size whose product is the maximum, as in 5 * 2 and 4
    // * 2.5. The order counts too: more steps come first.
    EXPECT_EQ(qel::NiceAxisLayouts(10), (QStringList { QStringLiteral("5 x 2"), QStringLiteral("4 x 2.5") }));
    EXPECT_EQ(qel::NiceAxisLayouts(1.2),
        (QStringList { QStringLiteral("8 x 0.15"), QStringLiteral("6 x 0.2"), QStringLiteral("4 x 0.3") }));
    EXPECT_TRUE(qel::NiceAxisLayouts(23.5).isEmpty());
    // The predicate can veto a maximum; 10 is not below 5, so no layout remains.
    EXPECT_TRUE(qel::NiceAxisLayouts(10, [](double M) { return M < 5; }).isEmpty());
    // The step 0.15 is kept as 15 times ten to the power -2, which also calls for two decimals.
    EXPECT_EQ(qel::LayoutFromItem(QStringLiteral("8 x 0.15")),
        (RegAxisLayout { 0, 0, 8, 15, -2, MinorTickCount(15, 8), 4, 2 }));
    // Here 250 is reduced to 25 times ten, so the scale is 1 and no decimals are needed.
    const RegAxisLayout L = qel::LayoutFromItem(QStringLiteral("4 x 250"));
    EXPECT_EQ(L.TickI, 25);
    EXPECT_EQ(L.TickS, 1);
    EXPECT_EQ(L.NDec, 0);
    EXPECT_DOUBLE_EQ(qel::LayoutEnd(L), 1000);
}

TEST_F(RegressionWindowTest, AxisZoomOfTheRegressionPlot)
{
    std::vector<double> x, y;
    for (int i = 1; i <= 40; ++i) {
        x.push_back(5.0 * i);
        y.push_back(5.0 * i + 1);
    }
    LoadPairs(x, y);
    // The lines are set by hand to match the data, Y = X + 1 and its inverse X = Y - 1, so the
    // zoom limits do not depend on running a fit.
    RegParams.Slopeyx = 1;
    RegParams.Interceptyx = 1;
    RegParams.Slopexy = 1;
    RegParams.Interceptxy = -1;
    const RegAxisLayout automatic { 0, 0, 5, 5, 1, 5, 3, 0 }; // 0 .. 250
    qel::SetAxisLayout(AxisStore[0], 1, automatic);
    qel::SetAxisLayout(AxisStore[0], 2, automatic);
    // Already at the automatic range: extending beeps.
    EXPECT_FALSE(qel::ExtendAxis(S, 1, 0.5));
    EXPECT_FALSE(S.RegXManual());
    // Equal axes: shrinking X takes Y along and switches both to manual.
    AxisStore[0].Flag = true;
    ASSERT_TRUE(qel::ShrinkAxis(S, 1, 0.5));
    EXPECT_TRUE(S.RegXManual());
    EXPECT_TRUE(S.RegYManual());
    const double xm = qel::ZoomCurrentMax(S, 1);
    EXPECT_LT(xm, 250);
    EXPECT_DOUBLE_EQ(qel::ZoomCurrentMax(S, 2), xm);
    EXPECT_LT(S.LabelX(1), -1e199);
    // The range must now cut off some of the 40 pairs but not all of them, which shows that the
    // count follows the new axes.
    EXPECT_GT(S.RegPointsInRange(), 0);
    EXPECT_LT(S.RegPointsInRange(), 40);
    // Extending again reaches towards the automatic maximum.
    ASSERT_TRUE(qel::ExtendAxis(S, 2, 1.0));
    EXPECT_GT(qel::ZoomCurrentMax(S, 2), xm);
    EXPECT_DOUBLE_EQ(qel::ZoomCurrentMax(S, 1), qel::ZoomCurrentMax(S, 2));
    // A falling fit: the lowest allowed maximum is the automatic one, shrinking beeps.
    qel::ResetRegressionWindowState();
    RegParams.Slopexy = -1;
    EXPECT_DOUBLE_EQ(qel::ZoomLowestMax(1), 250);
    EXPECT_FALSE(qel::ShrinkAxis(S, 1, 0.5));
}

TEST_F(RegressionWindowTest, CancelRestoresTheFitsAndOKStoresOnlyChanges)
{
    std::vector<double> x, y;
    MakeComparison(
        30, 1, 100, 1.02, 0.5, [](double t) { return 0.1 + 0.03 * t; },
        [](double t) { return 0.1 + 0.03 * t; }, 7, x, y);
    LoadPairs(x, y);
    // 0.01 and 0.0009 are the squares of 0.1 and 0.03, the two parts of the standard deviation
    // used to generate the data.
    SetFunction(2, 8, 0.01, 0.0009);
    ASSERT_EQ(qel::RunRegressionFits({ .DataType = QStringLiteral("CEA") }).Failure, qel::OLSFailure::None);
    const TQELRegressionParams fits = RegParams;
    const TRegDetailSettings file = RegDetailSettings;
    // Comes before the edits in each round, so that closing has the opening state to compare with
    // or return to.
    qel::SetDesignVars(S);
    // The weights dialog's kind of change, then Cancel.
    RegParams.WYB2 = 0.0016;
    RegParams.WYSlope = 2;
    EXPECT_FALSE(qel::CloseRegressionWindow(S, false));
    EXPECT_EQ(RegParams, fits);
    // OK after only looking.
    qel::SetDesignVars(S);
    EXPECT_FALSE(qel::CloseRegressionWindow(S, true));
    EXPECT_EQ(RegDetailSettings, file);
    // OK after moving the plot label.
    qel::SetDesignVars(S);
    S.LabelX(1) = 12.5;
    // The result tells whether settings were stored: false after Cancel and after an unchanged OK,
    // true here, where the moved label ends up in RegLimit[5].
    EXPECT_TRUE(qel::CloseRegressionWindow(S, true));
    EXPECT_DOUBLE_EQ(RegDetailSettings.RegLimit[5], 12.5);
    EXPECT_TRUE(qel::RegSettingsKept());
}

TEST_F(RegressionWindowTest, TemplateChangesThatShowByPlotKind)
{
    TGraphTemplate a;
    SetDefaultGraphTemplate(a);
    a.Mono = false;
    S.GraphDecSep = QLatin1Char('.');
    // A shown plot label makes any comparison report a change, so the texts are emptied to let
    // each row test its own property.
    S.RegLabelText(1).clear();
    S.RegLabelText(2).clear();
    struct Row {
        const char* what;
        std::function<void(TGraphTemplate&)> change;
        std::array<bool, 5> shows; // kinds 1..5
    };
    // Flipping bits with ^= 0xFF guarantees a different colour whatever the default is. The aspect
    // rows complement each other: ResQQAspect matters in kind 5, Aspect in kinds 1 to 4.
    const Row rows[] = {
        { "nothing", [](TGraphTemplate&) {}, { false, false, false, false, false } },
        { "background", [](TGraphTemplate& t) { t.BGColor ^= 0xFF; }, { true, true, true, true, true } },
        { "region colour", [](TGraphTemplate& t) { t.RegCRColor ^= 0xFF; },
            { true, true, false, false, false } },
        { "data colour", [](TGraphTemplate& t) { t.RegDataColor ^= 0xFF; },
            { true, false, true, true, true } },
        { "Q-Q aspect", [](TGraphTemplate& t) { t.ResQQAspect = 60; }, { false, false, false, false, true } },
        { "general aspect", [](TGraphTemplate& t) { t.Aspect = 60; }, { true, true, true, true, false } },
        { "scaled Y label", [](TGraphTemplate& t) { t.ResScalYLabel = QStringLiteral("s"); },
            { false, false, false, true, false } },
        { "region X label", [](TGraphTemplate& t) { t.RegCRXLabel = QStringLiteral("b"); },
            { false, true, false, false, false } },
        { "data on top", [](TGraphTemplate& t) { t.RegDataOnTop = !t.RegDataOnTop; },
            { true, false, false, false, false } },
        { "title colour, titles off", [](TGraphTemplate& t) { t.TitleColor ^= 0xFF; },
            { false, false, false, false, false } },
    };
    // With titles and reference lines off, the title colour has nothing to act on, which is what
    // the last row expects.
    S.ShowTitleRaw = S.ShowTitleScaled = S.ShowTitleQQ = false;
    S.ResidRefLine = S.QQRefLine = false;
    for (const Row& r : rows)
        for (int kind = 1; kind <= 5; ++kind) {
            S.RegGraphKind = kind;
            // A fresh copy for each kind keeps toggles such as RegDataOnTop from being undone by
            // the next round.
            TGraphTemplate b = a;
            r.change(b);
            EXPECT_EQ(qel::RegTemplateGraphChanged(S, a, b, b.DecSep, QLatin1Char('.')),
                r.shows[static_cast<std::size_t>(kind - 1)])
                << r.what << ", kind " << kind;
        }
    // A shown plot label counts as changed whatever the change; with Mono the colours do not show.
    S.RegGraphKind = 1;
    S.RegLabelText(1) = QStringLiteral("N = @");
    S.ShowLabel(1) = true;
    EXPECT_TRUE(qel::RegTemplateGraphChanged(S, a, a, a.DecSep, QLatin1Char('.')));
    S.RegGraphKind = 3;
    TGraphTemplate mono = a, monoData = a;
    mono.Mono = monoData.Mono = true;
    monoData.RegDataColor ^= 0xFF;
    EXPECT_FALSE(qel::RegTemplateGraphChanged(S, mono, monoData, mono.DecSep, QLatin1Char('.')));
    // The decimal sign: a "C" template drawn with '.' shows.
    TGraphTemplate comma = a;
    comma.DecSep = QStringLiteral("C");
    EXPECT_TRUE(qel::RegTemplateGraphChanged(S, a, comma, comma.DecSep, QLatin1Char('.')));
}
