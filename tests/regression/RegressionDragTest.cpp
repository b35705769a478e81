/*
 * Drags labels and axes of the regression plot with simulated mouse strokes and checks where
 * things end up, what is drawn meanwhile and which stored positions change. A test opens the
 * window with its settings, presses and moves, looks at the picture while the button is down and
 * then releases. S is the window state that the gestures change. The last test needs no window and
 * calls the zoom limit directly.
 */
#include "RegressionWindowFixture.h"

#include "regression/RegressionGestures.h"
#include "regression/RegressionPlotLayout.h"

#include "numeric/gui/FontsGui.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace regtest;

namespace {

class RegressionDragTest : public RegressionWindowFixture { };

} // namespace

TEST_F(RegressionDragTest, TheIDTableIsDroppedIntoThePlotWhileThePlotLabelIsHidden)
{
    Open([](qel::RegressionWindowState& f) {
        f.ShowLabel(1) = false;
        f.RegShowLine(2) = true;
        f.RegNumLines() = 2;
    });
    ASSERT_FALSE(window->RegLabel->isVisible());
    ASSERT_TRUE(window->TableLabel->isVisible());
    const QRect table = window->TableLabel->geometry();
    const double placed = S.TableX(1);
    // Its top-left corner 30 pixels inside the plot's top-left corner.
    const QPoint target(S.XOrigin + 30, S.YOrigin - S.YLen + 30);
    // Mouse positions are relative to the label. Moving the grip by delta brings the pointer to
    // target + (4, 4), which puts the label's own corner on the target.
    const QPoint grip(4, 4), delta = target - table.topLeft();
    PressAndMove(window->TableLabel, grip, { grip + delta / 2, grip + delta });
    Release(window->TableLabel, grip + delta);
    // The table stands where it was dropped, and stays there.
    EXPECT_NE(S.TableX(1), placed);
    // The drop is stored as a plot position and turned back into pixels, so one pixel of rounding
    // in each direction is allowed.
    EXPECT_LE((window->TableLabel->geometry().topLeft() - target).manhattanLength(), 2)
        << window->TableLabel->geometry().x() << "," << window->TableLabel->geometry().y();
}

TEST_F(RegressionDragTest, ThePressOutlineStaysWhileTheFocusRectangleFollowsTheMouse)
{
    Open();
    ASSERT_TRUE(window->RegLabel->isVisible());
    const QRect label = window->RegLabel->geometry();
    const QPoint grip(3, 3);
    PressAndMove(window->RegLabel, grip, { grip + QPoint(10, 6), grip + QPoint(20, 12) });
    EXPECT_EQ(window->RegImage->Outlines, QList<QRect> { label });
    EXPECT_EQ(window->RegImage->OutlineStyle, Qt::SolidLine);
    // A single rectangle at the last offset shows that the one drawn for the first move, at (10,
    // 6), was replaced and not added to.
    EXPECT_EQ(window->RegImage->FocusRects, QList<QRect> { label.translated(20, 12) });
    Release(window->RegLabel, grip + QPoint(20, 12));
    EXPECT_TRUE(window->RegImage->Outlines.isEmpty());
    EXPECT_TRUE(window->RegImage->FocusRects.isEmpty());
}

TEST_F(RegressionDragTest, ALabelDraggedBackToWhereItWasPressedChangesNothing)
{
    Open();
    const QRect label = window->RegLabel->geometry();
    const double x = S.LabelX(1), y = S.LabelY(1);
    // This must stay a reference: a copy would keep its starting value whatever the drag draws.
    const int& drawn = CountDrawings();
    const QPoint grip(3, 3);
    PressAndMove(window->RegLabel, grip, { grip + QPoint(25, 15), grip });
    Release(window->RegLabel, grip);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(S.LabelX(1), x);
    EXPECT_EQ(S.LabelY(1), y);
    EXPECT_EQ(window->RegLabel->geometry(), label);
}

TEST_F(RegressionDragTest, APressedRegionLabelShowsItsCentreAtThreeTimesItsSize)
{
    Open([](qel::RegressionWindowState& f) {
        f.CRShowRegion(1) = true;
        f.CRShowRegion(2) = true;
    });
    QTest::mouseClick(window->CRRadioButton, Qt::LeftButton);
    ASSERT_EQ(S.RegGraphKind, 2);
    ASSERT_EQ(S.CRNumRegions(), 2);
    ASSERT_TRUE(window->RegID[0]->isVisible());
    ASSERT_EQ(S.IDFit(2, 1), 1);
    const int R = S.CentreDotRadius;
    // The test point lies 2R + 1 pixels from the centre, between the normal radius R and the
    // tripled 3R. For R = 1 that is 3 against 1 and 3, for R = 2 it is 5 against 2 and 6. With R =
    // 0 it would fall outside both.
    ASSERT_GE(R, 1);
    // Right of the OLS y/x centre by twice its radius and a pixel: inside the tripled marker only.
    const QPoint at(qel::DeviceX(S, RegParams.Slopeyx) + 2 * R + 1, qel::DeviceY(S, RegParams.Interceptyx));
    const QColor region = qel::ToQColor(WorkingTemplate.RegCRColor);
    // The pixel must differ before the press, or finding the region colour afterwards would prove
    // nothing.
    ASSERT_NE(window->StoreImage.pixelColor(at), region);
    QTest::mousePress(window->RegID[0], Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(window->RegImage->Picture.pixelColor(at), region);
    EXPECT_EQ(S.CentreDotRadius, R);
    Release(window->RegID[0], QPoint(2, 2));
    EXPECT_EQ(window->RegImage->Picture, window->StoreImage);
}

TEST_F(RegressionDragTest, ShrinkingTheXAxisForgetsOnlyTheShownLinesIDPositions)
{
    // The file keeps positions of ID labels 2 and 3, whose lines are no longer shown.
    Open([](qel::RegressionWindowState& f) {
        for (int i : { 2, 3 }) {
            f.RegIDX(i) = 12.5;
            f.RegIDY(i) = 20;
        }
    });
    ASSERT_EQ(S.RegNumLines(), 1);
    const double before = qel::ZoomCurrentMax(S, 1);
    // A stroke to the left below the X axis, inside its band.
    const int y = S.YOrigin + S.MajorBand / 2;
    std::vector<QPoint> via;
    // The stroke runs from 80% to 30% of the axis in steps of 8 pixels. With an axis of 500 pixels
    // it goes from 400 to 152 past the origin, and pulling left shrinks the maximum.
    for (int x = S.XOrigin + S.XLen * 8 / 10; x >= S.XOrigin + S.XLen * 3 / 10; x -= 8)
        via.emplace_back(x, y);
    PressAndMove(window->RegImage, via.front(), via);
    Release(window->RegImage, via.back());
    ASSERT_TRUE(S.RegXManual());
    EXPECT_LT(qel::ZoomCurrentMax(S, 1), before);
    for (int i : { 2, 3 }) {
        SCOPED_TRACE(i);
        EXPECT_EQ(S.RegIDX(i), 12.5);
        EXPECT_EQ(S.RegIDY(i), 20);
    }
}

TEST(RegressionZoom, TheLowestMaximumCountsOnlyAvailableFits)
{
    qel::ResetRegressionWindowState();
    LoadPairs({ 10, 20, 30, 40, 50 }, { 12, 22, 31, 43, 52 });
    for (TAxisParams& a : AxisStore)
        a = {};
    const qel::RegAxisLayout automatic { 0, 0, 5, 2, 1, 5, 3, 0 }; // 0 .. 100
    qel::SetAxisLayout(AxisStore[0], 1, automatic);
    qel::SetAxisLayout(AxisStore[0], 2, automatic);
    TQELRegressionParams& R = RegParams;
    // Marking the y/x fit as unavailable leaves the x/y line below to decide the result.
    R.Slopeyx = R.Interceptyx = qel::RegNotAvailable;
    // X = 5 + 0.8 Y reaches X = 0 at Y = -6.25 and Y = 0 at X = 5.
    R.Slopexy = 0.8;
    R.Interceptxy = 5;
    struct Row {
        const char* name;
        int axis;
        double lowest;
    } rows[] = { { "X axis: 1.01 x 5", 1, 5.05 }, { "Y axis: below 0.0001", 2, 1e-4 } };
    // On the X axis the line crosses at 5, and the limit is 1% above that, 5.05. On the Y axis the
    // crossing at -6.25 is below zero, so the floor of 0.0001 applies.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(qel::ZoomLowestMax(row.axis), row.lowest, 1e-12);
    }
}
