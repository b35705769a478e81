/*
 * Checks how mouse work on a graph window changes the graph's state: drops converted to data
 * units, inset resizing, label and inset drags, gesture strokes and the button that picks the
 * functions. The geometry tests call the conversion functions directly on hand-set values. The
 * window tests first open a small graph file, then send Qt mouse events or call the window's
 * handlers, and read the result from shared graph variables such as GraphModifiedFlag, QPLinear
 * and CurrentGraphFunctions. Because that state is shared, a test resets the flags and recorders
 * it relies on before the step it measures. The function-button tests put lambdas in place of the
 * function browser, so a choice, OK or Cancel is played by code.
 */
#include "GraphWindowSupport.h"

#include "common/Screenshot.h"

#include "datafiles/FileState.h"
#include "graph/GraphMouse.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <cmath>

using namespace graphwindow;

namespace {

class GraphMouseGeometry : public graphtest::GraphFixture { };

// X is taken from the pixels right of PlotLeft less XPad, divided by XScale, and is an exponent of
// ten on a log axis. Y subtracts YPad only on a log axis: with q = 100 a linear Y uses 100 and a
// log Y uses 95. Pixel positions are divided by the image scale first, so 300 and 600 at scale 2
// give the same point as 150 and 300 at scale 1.
TEST_F(GraphMouseGeometry, DropsConvertToDataUnitsOfThePlotType)
{
    PlotLeft = 50;
    PlotBottom = 400;
    XPad = 10;
    YPad = 5;
    struct Row {
        const char* Label;
        int Type;
        bool LinX, LinY;
        double XMin, XScale, YMin, YScale, ImageScale;
        int Left, Bottom;
        double X, Y;
    } rows[] = {
        // p = 150 - 50 = 100, q = 400 - 300 = 100.
        { "linear", 1, true, true, 0, 2, 0, 0.5, 1, 150, 300, (100 - 10) / 2.0, 100 / 0.5 },
        { "log X, log Y", 1, false, false, 1, 100, 0.01, 50, 1, 150, 300, std::pow(10.0, 0.9),
            0.01 * std::pow(10.0, 95 / 50.0) },
        { "SD log Y", 2, true, false, 2, 4, 0.1, 20, 1, 150, 300, 2 + 90 / 4.0,
            0.1 * std::pow(10.0, 95 / 20.0) },
        { "CV is linear in Y", 3, true, false, 0, 2, 0, 0.25, 1, 150, 300, 45, 400 },
        { "blow-up uses BlowUpLinear", 4, false, true, 0, 2, 0, 1, 1, 150, 300, 45, 100 },
        { "left of the plot counts as its edge", 1, true, true, 0, 2, 0, 1, 1, 20, 450, -5, 0 },
        { "scaled image", 1, true, true, 0, 2, 0, 1, 2, 300, 600, 45, 100 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        // QPLinear and BlowUpLinear get opposite values in each row, so a conversion that reads
        // the wrong one for its plot type gives a wrong X.
        QPLinear = r.LinX;
        BlowUpLinear = !r.LinX; // the blow-up row reads BlowUpLinear only
        if (r.Type == 4)
            QPLinear = false, BlowUpLinear = true;
        // The CV row sets both flags to false and still expects 100 / 0.25 = 400, which shows that
        // type 3 ignores them.
        QPVarLinear = QPSDLinear = r.LinY;
        XMin = r.XMin;
        XScale = r.XScale;
        YMin = r.YMin;
        YScale = r.YScale;
        const QPointF at = qel::DropToData(r.Left, r.Bottom, r.Type, r.ImageScale, r.ImageScale);
        // The tolerance is relative above 1 and absolute below it: an expected 400 may be off by
        // 4e-7, an expected 0 by 1e-9.
        EXPECT_NEAR(at.x(), r.X, 1e-9 * std::max(1.0, std::fabs(r.X)));
        EXPECT_NEAR(at.y(), r.Y, 1e-9 * std::max(1.0, std::fabs(r.Y)));
    }
}

// The edges are not treated alike. Left 10 and bottom 100 lie on the border and are refused, while
// top 10 and right 100 are accepted, so the left and bottom limits are exclusive and the other two
// inclusive.
TEST_F(GraphMouseGeometry, DragAreaKeepsTheRectangleInside)
{
    // A QRect built from two points includes both of them, so its right and bottom are 100 here,
    // not 99.
    const qel::DragRect area = qel::DragAreaOf(QRect(QPoint(10, 10), QPoint(100, 100)));
    struct Row {
        const char* Label;
        qel::DragRect R;
        bool Inside;
    } rows[] = {
        { "inside", { 11, 10, 100, 99 }, true },
        { "on the left edge", { 10, 20, 50, 50 }, false },
        { "above the top", { 20, 9, 50, 50 }, false },
        { "past the right", { 20, 20, 101, 50 }, false },
        { "on the bottom", { 20, 20, 50, 100 }, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        EXPECT_EQ(qel::InsideDragArea(r.R, area), r.Inside);
    }
}

// The corner opposite the dragged one stays fixed, and the leading side is the one that gives the
// larger rectangle of the same aspect, so the pointer is never left outside the result. In the
// first row a leading height would give only 240 x 120, short of the pointer's 250.
TEST_F(GraphMouseGeometry, ResizeKeepsTheAspectAndTheOppositeCorner)
{
    const qel::DragRect start { 100, 100, 300, 200 }; // 200 x 100
    struct Row {
        const char* Label;
        qel::InsetCorner Corner;
        QPoint Pointer;
        qel::DragRect Expected;
    } rows[] = {
        // SE: from (100, 100), c = 250, b = 120; 2 <= 250 / 120, so the width leads: 250 x 125.
        { "SE wide", qel::InsetCorner::SE, { 350, 220 }, { 100, 100, 350, 225 } },
        // NW: from (300, 200), c = 150, b = 80; 2 > 1.875, so the height leads: 160 x 80.
        { "NW tall", qel::InsetCorner::NW, { 150, 120 }, { 140, 120, 300, 200 } },
        // NE: from (100, 200), c = 100, b = 50: exactly 2, the width leads: 100 x 50.
        { "NE", qel::InsetCorner::NE, { 200, 150 }, { 100, 150, 200, 200 } },
        // SW: from (300, 100), c = 180, b = 60; 2 < 3, so the width leads: 180 x 90.
        { "SW", qel::InsetCorner::SW, { 120, 160 }, { 120, 100, 300, 190 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        const qel::DragRect got = qel::ResizedInset(start, r.Corner, r.Pointer);
        EXPECT_EQ(got.Left, r.Expected.Left);
        EXPECT_EQ(got.Top, r.Expected.Top);
        EXPECT_EQ(got.Right, r.Expected.Right);
        EXPECT_EQ(got.Bottom, r.Expected.Bottom);
    }
    // The size is scaled by the first width over the second and kept within limits: 150 / 200 * 55
    // = 41.25 comes back as 45 and 82.5 as 65. The last case, 59.95, must round up to 60 and not
    // be cut to 59.
    EXPECT_EQ(qel::ResizedInsetSize(200, 200, 55), 55);
    EXPECT_EQ(qel::ResizedInsetSize(150, 200, 55), 45); // 41.25
    EXPECT_EQ(qel::ResizedInsetSize(300, 200, 55), 65); // 82.5
    EXPECT_EQ(qel::ResizedInsetSize(218, 200, 55), 60); // 59.95
}

class GraphMouseWindow : public GraphWindowTest {
protected:
    // Opens a graph of two functions with 12 and 9 sets, in that order; later tests count on these
    // numbers. It has to return void because the ASSERT macros leave it with a plain return.
    void OpenTwoFunctionGraph()
    {
        const QStringList files = SDFiles(folder, { 12, 9 });
        ASSERT_EQ(files.size(), 2);
        const QString graph = folder.file("two.KXG");
        ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
        GraphOpenMode = 1;
        ASSERT_TRUE(qel::GetGraph(graph, fake));
        ASSERT_TRUE(GraphDrawable);
        fake.open = true;
        // Cleared last, so that a flag found set later comes from the test's own action and not
        // from opening the graph.
        GraphModifiedFlag = false;
    }
    // Both points are in the label's own coordinates, so a target of press + (-20, 0) asks for a
    // shift of 20 pixels to the left.
    void Drag(QLabel* label, QPoint from, QPoint to)
    {
        QTest::mousePress(label, Qt::LeftButton, {}, from);
        // A move event has no button of its own; the held left button is passed in the buttons
        // state instead. sendEvent delivers it at once, so it is handled before the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), label->mapToGlobal(QPointF(to)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(label, &move);
        QTest::mouseRelease(label, Qt::LeftButton, {}, to);
    }
};

TEST_F(GraphMouseWindow, LabelDropStoresItsDataPositionAndMarksTheGraph)
{
    OpenTwoFunctionGraph();
    // The window's labels count from 0 and the curve arrays from 1, so VFID[0] belongs to
    // CurveLabelX[type][1].
    QLabel* label = window->VFID[0];
    ASSERT_TRUE(label->isVisible());
    const int type = ProfileGraphType;
    const QRect before = label->geometry();
    const QPoint press(label->width() / 2, label->height() / 2);

    // A press and release without a move stores nothing.
    const double x0 = CurveLabelX[type][1];
    QTest::mousePress(label, Qt::LeftButton, {}, press);
    QTest::mouseRelease(label, Qt::LeftButton, {}, press);
    EXPECT_EQ(CurveLabelX[type][1], x0);
    EXPECT_FALSE(GraphModifiedFlag);

    // A drop outside the label area is refused.
    Drag(label, press, press + QPoint(-before.x() - 5, 0));
    EXPECT_EQ(CurveLabelX[type][1], x0);
    EXPECT_FALSE(GraphModifiedFlag);

    // A drop 20 pixels to the left: the left edge converted on the plot drawn.
    const int newLeft = before.x() - 20, newBottom = before.y() + before.height();
    // Worked out before the drag, from the scales of the plot on screen at that moment. The
    // label's left and bottom edges are what gets converted, not the pointer position.
    const QPointF expected = qel::DropToData(newLeft, newBottom, type, ImageScaleX, ImageScaleY);
    // Repeats the X conversion by hand as a check on DropToData. It applies no image scale, so it
    // agrees only while ImageScaleX is 1.
    const double p = std::max(0, newLeft - PlotLeft);
    EXPECT_NEAR(expected.x(),
        QPLinear ? XMin + (p - XPad) / XScale : XMin * std::pow(10.0, (p - XPad) / XScale),
        1e-9 * std::fabs(expected.x()) + 1e-12);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        // The highlighted curve and the focus rectangle while the label is carried.
        QTest::mousePress(label, Qt::LeftButton, {}, press);
        QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(-40, -30)), QPointF(), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(label, &move);
        qeltest::SaveScreenshot(window.get(), QStringLiteral("label-drag"));
        // Released at the press point, because the drop that follows is measured from the geometry
        // held in before.
        QTest::mouseRelease(label, Qt::LeftButton, {}, press);
    }
    Drag(label, press, press + QPoint(-20, 0));
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_DOUBLE_EQ(CurveLabelX[type][1], expected.x());
    EXPECT_DOUBLE_EQ(CurveLabelY[type][1], expected.y());
}

// The flag depends on the comparison with FileUserXY, not on the click itself: the same checked
// box marks the graph when the file holds false and leaves the flag alone when it holds true.
TEST_F(GraphMouseWindow, UserXYBoxMarksTheGraphWhenItDiffersFromTheFile)
{
    OpenTwoFunctionGraph();
    FileUserXY = false;
    window->UserXYCheckBox->setEnabled(true);
    window->UserXYCheckBox->setChecked(true);
    window->UserXYCheckBoxClick();
    EXPECT_TRUE(UserXY);
    EXPECT_TRUE(GraphModifiedFlag);
    GraphModifiedFlag = false;
    FileUserXY = true;
    window->UserXYCheckBoxClick();
    EXPECT_FALSE(GraphModifiedFlag);
}

TEST_F(GraphMouseWindow, StrokeLeavingTheImageDoesNothing)
{
    OpenTwoFunctionGraph();
    const bool linear = QPLinear;
    window->GraphImageMouseDown(Qt::LeftButton, PlotLeft + 20, PlotBottom - 50);
    // This point is below the image's bottom edge, which ends the tracking. FormGesture gets the
    // same string in both halves of the test, so only the tracked points can make the difference.
    window->GraphImageMouseMove(PlotLeft + 20, window->GraphImage->height() + 5);
    window->FormGesture(QStringLiteral("L1"));
    EXPECT_EQ(QPLinear, linear);
    EXPECT_FALSE(window->GestureTrack.Tracking);
    // Drawn down through the X axis it toggles the X scale and marks the graph.
    window->GraphImageMouseDown(Qt::LeftButton, PlotLeft + 20, PlotBottom - 50);
    // The stroke runs from 50 pixels above the X axis to 5 below it, and so crosses the axis while
    // staying in the image.
    window->GraphImageMouseMove(PlotLeft + 40, PlotBottom + 5);
    window->FormGesture(QStringLiteral("L1"));
    EXPECT_NE(QPLinear, linear);
    EXPECT_TRUE(GraphModifiedFlag);
}

} // namespace

#include "graph/InsetLayout.h"

#include <QRadioButton>

namespace {

class InsetWindow : public GraphMouseWindow {
protected:
    // The tens digit of code is the plot type of the base plot and the units digit that of the
    // inset: 12 is type 1 with an inset of type 2. The settings are assigned before the click
    // because the click draws from them.
    void ShowInset(int code, bool insetTitle = false)
    {
        OpenTwoFunctionGraph();
        QPSDPlotTitle = insetTitle;
        QPTitle = QStringLiteral("Inset test");
        QPInset = code;
        QPInsetSize = 55;
        // -1001 stands for "not placed yet"; drawing then uses the default position, and a move
        // replaces it with real coordinates.
        QPInsetX = QPInsetY = -1001.0;
        window->InsetRadioButton->setChecked(true);
        window->VarRadioButtonClick();
        ASSERT_EQ(GraphType, 6);
    }
};

TEST_F(InsetWindow, InsetGraphIsDrawnWithItsLabelOverTheInset)
{
    ShowInset(12, true); // variance base plot, SD inset
    EXPECT_TRUE(QPSDPlotTitle); // the inset never shows its title, and its flag comes back
    EXPECT_EQ(ProfileGraphType, 1);
    ASSERT_TRUE(window->GraphLabel->isVisible());
    const QRect inset = window->GraphLabel->geometry();
    EXPECT_EQ(inset.width(), InsetWidth);
    EXPECT_TRUE(window->GraphImage->rect().contains(inset));
    // Default position: a twentieth of the base plot's width from its left edge.
    EXPECT_EQ(inset.x(), PlotLeft + PlotWidth / 20);
    EXPECT_LE(InsetDragRect.top(), inset.y());
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(window.get(), QStringLiteral("inset-graph"));
}

// Unlike a dropped curve label, a moved inset leaves GraphModifiedFlag false. The order of steps
// matters: the click shows the handles, the refused resize hides them again, and the move then
// starts with no handle visible.
TEST_F(InsetWindow, MovingTheInsetStoresItsPositionWithoutMarkingTheGraph)
{
    ShowInset(13);
    QLabel* g = window->GraphLabel;
    const QPoint press(g->width() / 2, g->height() / 2);
    // A press and release without a move selects the inset and shows its handles.
    QTest::mousePress(g, Qt::LeftButton, {}, press);
    QTest::mouseRelease(g, Qt::LeftButton, {}, press);
    EXPECT_TRUE(window->GStart);
    EXPECT_TRUE(window->SELabel->isVisible());
    // Resizing below 45 % of the base width is refused.
    const int size = QPInsetSize;
    const double x = QPInsetX;
    QLabel* se = window->SELabel;
    QTest::mousePress(se, Qt::LeftButton, {}, QPoint(1, 1));
    // The pointer goes up and left by half the inset, which would take the size from 55 to about
    // 27.
    QMouseEvent shrink(QEvent::MouseMove, QPointF(-g->width() / 2, -g->height() / 2), QPointF(), Qt::NoButton,
        Qt::LeftButton, {});
    QApplication::sendEvent(se, &shrink);
    QTest::mouseRelease(se, Qt::LeftButton, {}, QPoint(-g->width() / 2, -g->height() / 2));
    // The size stays at 55 instead of stopping at the lower limit of 45, and the position is kept
    // too, so the whole drag is dropped.
    EXPECT_EQ(QPInsetSize, size);
    EXPECT_EQ(QPInsetX, x);
    EXPECT_FALSE(window->SELabel->isVisible());
    // A move 10 pixels right: its left and bottom edges in base-plot units.
    const QRect before = g->geometry();
    // QPInset / 10 is an integer division, 13 / 10 = 1, which picks the base plot's type and with
    // it the axes used for the conversion.
    const QPointF expected = qel::DropToData(
        before.x() + 10, before.y() + before.height(), QPInset / 10, ImageScaleX, ImageScaleY);
    Drag(g, press, press + QPoint(10, 0));
    EXPECT_NE(QPInsetX, -1001.0);
    EXPECT_NEAR(QPInsetX, expected.x(), 1e-9 * std::fabs(expected.x()) + 1e-12);
    EXPECT_FALSE(GraphModifiedFlag);
}

} // namespace

#include "graph/FunctionAssignment.h"
#include "graph/GraphDocuments.h"
#include "graph/gui/FunctionBrowserHooks.h"

#include <QDir>

namespace {

// Stands in for the function browser. A test sets choose to edit SelectedFileDetails as a user
// would, accept for OK or Cancel and chosenTotal for the reported number of sets; the other
// members record what the window called.
class FunctionButton : public GraphMouseWindow {
protected:
    void SetUp() override
    {
        GraphMouseWindow::SetUp();
        qel::FunctionBrowserHooks hooks;
        hooks.FillAvailable = [this](const QString&) { ++fills; };
        hooks.Run = [this](QWidget*, bool locked, int& total) {
            ranLocked = locked;
            if (choose)
                choose();
            total = chosenTotal;
            return accept;
        };
        hooks.MainGraphState = [this](bool open) { states << open; };
        hooks.SetupProgress = [this](const QString& caption, int, int) { captions << caption; };
        qel::SetFunctionBrowserHooks(std::move(hooks));
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are replaced by empty ones before it goes away.
        qel::SetFunctionBrowserHooks({});
        GraphMouseWindow::TearDown();
    }
    int fills = 0;
    bool ranLocked = false;
    bool accept = true;
    int chosenTotal = 0;
    std::function<void()> choose;
    QList<bool> states;
    QStringList captions;
};

TEST_F(FunctionButton, OKWithoutAChangeModifiesNothing)
{
    OpenTwoFunctionGraph();
    const QStringList ids = GraphFunctionIDs;
    // The browser reports the total the graph already has, as it would for an untouched list.
    chosenTotal = CurrentGraphFunctions.TotalSets;
    window->VFButtonClick();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(GraphFunctionIDs, ids);
    EXPECT_FALSE(GraphModifiedFlag);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(InitialFileDetails.isEmpty());
}

TEST_F(FunctionButton, LockedGraphReordersWithoutReadingAFile)
{
    OpenTwoFunctionGraph();
    GraphLocked = true;
    const QStringList ids = GraphFunctionIDs;
    // With the function files deleted, the reordering can only succeed from the data held in the
    // graph itself.
    for (const QString& f : ids)
        QFile::remove(f);
    const double firstMax = CurrentGraphFunctions.UMax[1], secondMax = CurrentGraphFunctions.UMax[2];
    const int firstSets = CurrentGraphFunctions.FunctionSets[1];
    const double firstMean = EstimationSets.SetMeans[1];
    // Switched off so that finding the entries on again proves the reorder reset them.
    GraphIDsOn.fill(false);
    // The braces copy both records before the assignment replaces the list, so the swap needs no
    // temporary.
    choose = [] { SelectedFileDetails = { SelectedFileDetails[1], SelectedFileDetails[0] }; };
    window->VFButtonClick();
    EXPECT_TRUE(ranLocked);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(GraphFunctionIDs, QStringList({ ids[1], ids[0] }));
    EXPECT_EQ(CurrentGraphFunctions.UMax[1], secondMax);
    EXPECT_EQ(CurrentGraphFunctions.UMax[2], firstMax);
    EXPECT_TRUE(GraphModifiedFlag);
    EXPECT_EQ(states, QList<bool>({ true }));
    for (int t = 1; t <= 5; ++t)
        EXPECT_TRUE(GraphIDsOn[t]);
    // The raw pairs follow: the first function's first pair is now after the second's pairs.
    ASSERT_TRUE(GraphRawData);
    // FunctionSets holds a count per function, not a running total. After the swap the first place
    // has 9 sets, so the pair that was at index 1 is now at 9 + 1 = 10.
    EXPECT_EQ(EstimationSets.SetMeans[std::size_t(CurrentGraphFunctions.FunctionSets[1] + 1)], firstMean);
    EXPECT_EQ(CurrentGraphFunctions.FunctionSets[2], firstSets);
}

// A locked graph that keeps a function hidden: reordering the shown ones leaves the sets the graph
// draws (and searches for its blow-up axes) those of the shown functions.
TEST_F(FunctionButton, ReorderingALockedGraphKeepsItsHiddenFunctionsSetsOut)
{
    const QStringList files = SDFiles(folder, { 12, 9, 7 });
    ASSERT_EQ(files.size(), 3);
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("three.KXG"), files));
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(folder.file("three.KXG"), fake));
    ASSERT_TRUE(GraphDrawable);
    fake.open = true;
    GraphLocked = true;
    auto& c = CurrentGraphFunctions;
    ASSERT_EQ(c.TotalSets, 12 + 9 + 7);

    // In a locked graph, taking a function off the list only hides it: Count stays 3 while Shown
    // falls to 2 and TotalSets to 21.
    choose = [] { SelectedFileDetails.removeLast(); };
    window->VFButtonClick();
    ASSERT_EQ(c.Count, 3);
    ASSERT_EQ(c.Shown, 2);
    EXPECT_EQ(c.TotalSets, 12 + 9);

    const double firstMean = EstimationSets.SetMeans[1];
    // Only the two shown records are put back, yet the hidden function must keep its place at the
    // end of GraphFunctionIDs. Were its 7 sets counted again, TotalSets would be 28 instead of 21.
    choose = [] { SelectedFileDetails = { SelectedFileDetails[1], SelectedFileDetails[0] }; };
    window->VFButtonClick();
    EXPECT_EQ(GraphFunctionIDs, QStringList({ files[1], files[0], files[2] }));
    EXPECT_EQ(c.Shown, 2);
    EXPECT_EQ(c.TotalSets, 9 + 12);
    EXPECT_EQ(EstimationSets.SetMeans[10], firstMean);
}

TEST_F(FunctionButton, NoModalDialogIsOffWhileTheBrowserIsOpenAndTheStatusIsRefreshed)
{
    struct Row {
        const char* name;
        bool accept;
    };
    for (const Row& r : { Row { "OK", true }, Row { "Cancel", false } }) {
        SCOPED_TRACE(r.name);
        OpenTwoFunctionGraph();
        // Reset after the graph is opened, so that only calls made by the button are recorded, and
        // reset for each row because both share the same fake.
        fake.noModal.clear();
        fake.focusPosOn = 0;
        accept = r.accept;
        chosenTotal = CurrentGraphFunctions.TotalSets;
        QList<bool> whileOpen;
        // Starts at -1 so that a 0 afterwards proves choose really ran while the browser was open.
        int focusWhileOpen = -1;
        // Captures locals of this pass by reference, so it must not be called after the pass ends;
        // the next pass assigns a new one before its click.
        choose = [&] {
            whileOpen = fake.noModal;
            focusWhileOpen = fake.focusPosOn;
        };
        window->VFButtonClick();
        EXPECT_EQ(whileOpen, QList<bool>({ false }));
        EXPECT_EQ(focusWhileOpen, 0);
        EXPECT_EQ(fake.noModal, QList<bool>({ false, true }));
        EXPECT_EQ(fake.focusPosOn, 1);
    }
}

TEST_F(FunctionButton, CancelChangesNothing)
{
    OpenTwoFunctionGraph();
    accept = false;
    const QStringList ids = GraphFunctionIDs;
    // The selection is really edited before Cancel, so the test shows that the edit is not carried
    // over to the graph.
    choose = [] { SelectedFileDetails.removeLast(); };
    window->VFButtonClick();
    EXPECT_EQ(GraphFunctionIDs, ids);
    EXPECT_FALSE(GraphModifiedFlag);
}

} // namespace

#include "settings/SettingsFiles.h"

namespace {

TEST_F(FunctionButton, EveryChosenFileInvalidOffersDeletionOnlyForAGraphWithItsOwnFile)
{
    struct Row {
        const char* Label;
        bool OwnFile;
    } rows[] = { { "a graph never saved", false }, { "a graph read from its file", true } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        OpenTwoFunctionGraph();
        GraphLocked = false;
        // The graph file exists on disk in both rows, so the offer to delete it hangs on
        // GraphUnsaved and not on whether a file is found.
        GraphUnsaved = !r.OwnFile;
        const QString graphFile = GraphFileName;
        ASSERT_TRUE(QFileInfo(graphFile).isFile());
        choose = [this] {
            SelectedFileDetails = { folder.file("missing.KXS") + qel::FieldSeparator + QStringLiteral("x") };
        };
        qel::RecordingMessageService messages;
        // Answering No is what lets the later check expect the file to be still there.
        messages.answer = QMessageBox::No;
        // Declared after messages so that it is destroyed first and never refers to a service that
        // is already gone.
        qel::ScopedMessageService scoped(messages);
        window->VFButtonClick();
        ASSERT_EQ(messages.requests.size(), 1);
        const qel::MessageRequest& m = messages.requests[0];
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("The single variance function assigned to graph \r\r")));
        EXPECT_EQ(
            m.text.contains(QStringLiteral("Do you want to delete this graph file from disk?")), r.OwnFile);
        EXPECT_EQ(m.buttons, r.OwnFile ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
        if (r.OwnFile) {
            EXPECT_EQ(m.defaultButton, QMessageBox::No);
        }
        EXPECT_TRUE(QFileInfo(graphFile).isFile());
        EXPECT_FALSE(GraphDrawable);
        EXPECT_TRUE(GraphModifiedFlag);
        // The recorder belongs to the fixture and would otherwise carry its entries into the next
        // row.
        states.clear();
    }
}

} // namespace

namespace {

TEST_F(FunctionButton, AGraphWithoutFunctionsIsOrganizedFromTheChosenFiles)
{
    OpenTwoFunctionGraph();
    GraphLocked = false;
    QStringList records;
    for (int i = 1; i <= 2; ++i)
        records << qel::StoredFunctionRecord(i);
    CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = 0;
    GraphFunctionIDs.clear();
    GraphIDsOn.fill(false);
    choose = [records] { SelectedFileDetails = records; };
    window->VFButtonClick();
    // The caption tells the two paths apart: a graph with no functions is built anew instead of
    // being rearranged.
    EXPECT_TRUE(captions.contains(QStringLiteral("Organizing graph")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Reorganizing graph")));
    EXPECT_EQ(CurrentGraphFunctions.Count, 2);
    EXPECT_TRUE(GraphDrawable);
    EXPECT_EQ(GraphOpenMode, 9);
    for (int t = 1; t <= 5; ++t)
        EXPECT_TRUE(GraphIDsOn[t]);
}

} // namespace
