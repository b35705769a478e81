/*
 * Checks how a named mouse gesture changes the graph settings, given where its stroke runs
 * relative to the plot. A test sets GraphType and the global switches, passes a stroke and a plot
 * frame to GraphGesture, and compares both the reply (beep, redraw, popup or a newly selected
 * type) and the globals afterwards. The same name can mean different things inside the plot, on an
 * axis or in the label band beside it, so strokes are built for named regions. The last tests
 * cover the searches that choose tick divisions and axis tops.
 */
#include "GraphTestSupport.h"

#include "datafiles/FileState.h"
#include "graph/GraphGestures.h"
#include "numeric/AxisLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Image 700 x 500; plot from x 100 to 600 and y 100 to 400; label band 40.
qel::GesturePlotFrame Frame()
{
    // Rows grow downwards, so YOrigin is the bottom of the plot and its top is 400 - 300 = 100.
    // The label band takes rows 400 to 440 under the X axis and columns 60 to 100 left of the Y
    // axis.
    qel::GesturePlotFrame f;
    f.ImageWidth = 700;
    f.ImageHeight = 500;
    f.XOrigin = 100;
    f.YOrigin = 400;
    f.XAxisLen = 500;
    f.YAxisLen = 300;
    f.LabelBand = 40;
    return f;
}

// Takes both columns first and then both rows, unlike Start and Move, which take points.
// Stroke(200, 300, 300, 420) goes from (200, 300) to (300, 420).
qel::GestureStroke Stroke(int x0, int x1, int y0, int y1)
{
    qel::GestureStroke s;
    s.Start(x0, y0);
    s.Move(x1, y1);
    return s;
}

// DownThroughX and AcrossY cross an axis from well inside the plot, OnX and OnY stay close to it
// on both sides, and BelowX and LeftOfY lie in the label band.
enum class Region { Inside, DownThroughX, AcrossY, OnX, OnY, BelowX, LeftOfY, Outside, OffImage };

qel::GestureStroke In(Region r)
{
    switch (r) {
    case Region::Inside:
        return Stroke(200, 300, 200, 300);
    case Region::DownThroughX:
        // Starts 100 rows above the X axis and ends 20 below it, while OnX stays within 20 rows on
        // either side. That distance separates the scale gestures from the minor tick gestures.
        return Stroke(200, 300, 300, 420);
    case Region::AcrossY:
        return Stroke(80, 200, 200, 300);
    case Region::OnX:
        return Stroke(200, 300, 380, 420);
    case Region::OnY:
        return Stroke(80, 120, 200, 300);
    case Region::BelowX:
        return Stroke(200, 300, 410, 430);
    case Region::LeftOfY:
        return Stroke(70, 90, 200, 300);
    case Region::Outside:
        // Right of the plot and above it, yet still within the image, so it differs from OffImage.
        return Stroke(610, 650, 50, 60);
    case Region::OffImage:
        // Column -5 is outside the image, which makes the whole stroke void although its other end
        // is inside the plot.
        return Stroke(-5, 200, 200, 300);
    }
    return {};
}

// The axis top for a set that starts at 0, since the start is not added: 1 x 10 x 10^0 gives 10.
double Top(const AxisScale& a)
{
    return a.NumTicks * a.TickIncr * std::pow(10.0, a.TickScale);
}

// Fills in only the start and the steps. Label width, decimals and minor ticks keep their
// defaults, so the tests can see the gesture code compute them.
AxisScale LinearSet(int minValue, int minScale, int n, int incr, int scale)
{
    AxisScale a;
    a.MinValue = minValue;
    a.MinScale = minScale;
    a.NumTicks = n;
    a.TickIncr = incr;
    a.TickScale = scale;
    return a;
}

class GraphGestures : public graphtest::GraphFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, and the two functions are set after it so that it cannot undo
        // them.
        GraphFixture::SetUp();
        ResetGraphGestureLists();
        CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = 2;
    }
    // The last argument tells GraphGesture whether the CV graph may be chosen.
    qel::GestureReply Gesture(const QString& name, Region r, bool cv = true)
    {
        return qel::GraphGesture(name, In(r), Frame(), cv);
    }
};

// The fields are filled by position in the tables below: { true } is a beep alone, { false, true }
// a redraw alone, and {} no reaction. Radio is the graph type to select, or 0 for none.
struct Expect {
    bool Beep = false, Redraw = false, Popup = false;
    int Radio = 0;
};

void Check(const qel::GestureReply& r, const Expect& e)
{
    EXPECT_EQ(r.Beep, e.Beep);
    EXPECT_EQ(r.Redraw, e.Redraw);
    EXPECT_EQ(r.Popup, e.Popup);
    EXPECT_EQ(r.SelectRadio, e.Radio);
}

TEST_F(GraphGestures, EveryRowInsideAndOutsideItsRegion)
{
    struct Row {
        const char* Label;
        const char* Name;
        int Type;
        Region Where;
        std::function<void()> Arrange;
        Expect Reply;
        std::function<bool()> Changed; // the state after the gesture
    };
    // The leading numbers group the rows by gesture. Most groups pair a case that works with one
    // that is refused, and Changed also confirms that a refusal leaves the setting alone. Where it
    // just returns true, the reply is the whole check.
    const Row rows[] = {
        { "1a L1 toggles the X scale", "L1", 1, Region::DownThroughX, [] { QPLinear = false; },
            { false, true }, [] { return QPLinear; } },
        { "1a inside the plot beeps", "L1", 1, Region::Inside, [] { QPLinear = false; }, { true },
            [] { return !QPLinear; } },
        { "1a outside both regions beeps", "sgiDownRight", 2, Region::Outside, [] {}, { true },
            [] { return true; } },
        { "1a blow-up toggles BlowUpLinear", "sgiDownRightLong", 4, Region::DownThroughX,
            [] { BlowUpLinear = true; }, { false, true }, [] { return !BlowUpLinear && QPLinear; } },
        { "1a CV log X with a negative start refuses", "sgiLeftUp", 3, Region::DownThroughX,
            [] {
                // The linear set starts below zero, where a CV graph cannot go, so the change from
                // log to linear is refused and QPLinear stays false.
                QPLinear = false;
                XAutoLin.MinValue = -5;
            },
            { true }, [] { return !QPLinear; } },
        { "1b variance Y scale", "sgiDownRight", 1, Region::AcrossY, [] { QPVarLinear = true; },
            { false, true }, [] { return !QPVarLinear; } },
        { "1b SD Y scale", "L1", 2, Region::AcrossY, [] { QPSDLinear = false; }, { false, true },
            [] { return QPSDLinear; } },
        { "1b CV beeps", "sgiLeftUp", 3, Region::AcrossY, [] {}, { true }, [] { return true; } },
        { "2 minor X ticks", "sgiUpDown", 2, Region::OnX, [] { QPSDMinorX = false; }, { false, true },
            [] { return QPSDMinorX; } },
        { "2 off the X axis does nothing", "sgiDownUp", 2, Region::Inside, [] { QPSDMinorX = false; }, {},
            [] { return !QPSDMinorX; } },
        { "3 minor Y ticks", "sgiRightLeft", 5, Region::OnY, [] { BUSDMinorY = false; }, { false, true },
            [] { return BUSDMinorY; } },
        { "4 ForwardCI shows a hidden band in style 0", "ForwardCI", 1, Region::Inside,
            [] {
                // The band is hidden but its style is 1. The gesture has to show it and also put
                // the style back to 0.
                BaseBandCount = 1;
                QPVarCI = false;
                QPVarCIStyle = 1;
            },
            { false, true }, [] { return QPVarCI && QPVarCIStyle == 0; } },
        { "4 ForwardCI hides style 0", "ForwardCI", 1, Region::Inside,
            [] {
                // The band is already shown in the gesture's own style, so repeating the gesture
                // hides it.
                BaseBandCount = 1;
                QPVarCI = true;
                QPVarCIStyle = 0;
            },
            { false, true }, [] { return !QPVarCI; } },
        { "4 ForwardCI without bands beeps", "ForwardCI", 1, Region::Inside, [] { QPVarCI = false; },
            { true }, [] { return !QPVarCI; } },
        { "5 BackwardCI on style 0 switches to 1", "BackwardCI", 3, Region::Inside,
            [] {
                // The band is shown in the other style, so the gesture changes the style and does
                // not hide it.
                BaseBandCount = 2;
                QPCVCI = true;
                QPCVCIStyle = 0;
            },
            { false, true }, [] { return QPCVCI && QPCVCIStyle == 1; } },
        { "6 closed shapes toggle the data", "Oval2", 1, Region::Inside,
            [] {
                // The toggle needs data on the graph; the next row leaves AnyDataShown unset and
                // gets a beep.
                AnyDataShown = true;
                QPVarData = true;
            },
            { false, true }, [] { return !QPVarData; } },
        { "6 without data shown beeps", "sgiCircle", 1, Region::Inside, [] { QPVarData = true; }, { true },
            [] { return QPVarData; } },
        { "7 up enlarges the symbols", "sgiUp", 2, Region::Inside,
            [] {
                // The smallest and largest sizes are set along with the sizes of both functions,
                // because the limits are judged from them. The hidden data are also switched on.
                BaseDataCount = 1;
                SmallestDataSize = LargestDataSize = 5;
                DataSymbolSize[2][1] = DataSymbolSize[2][2] = 5;
                QPSDData = false;
            },
            { false, true },
            [] { return QPSDData && DataSymbolSize[2][1] == 6 && DataSymbolSize[2][2] == 6; } },
        { "7 at size 12 only switches the data on and beeps", "sgiUp", 1, Region::Inside,
            [] {
                // 12 is the largest size. Redraw and beep come together because the data are
                // switched on while the size cannot grow.
                BaseDataCount = 1;
                SmallestDataSize = LargestDataSize = 12;
                DataSymbolSize[1][1] = DataSymbolSize[1][2] = 12;
                QPVarData = false;
            },
            { true, true }, [] { return QPVarData && DataSymbolSize[1][1] == 12; } },
        { "7 without data beeps", "sgiUp", 1, Region::Inside, [] {}, { true }, [] { return true; } },
        { "8 down at size 0 beeps", "sgiDown", 1, Region::Inside,
            [] {
                // Nothing can shrink below 0, so there is only a beep and the data stay switched
                // on.
                BaseDataCount = 1;
                SmallestDataSize = LargestDataSize = 0;
                QPVarData = true;
            },
            { true }, [] { return QPVarData; } },
        { "8 down shrinks", "sgiDown", 4, Region::Inside,
            [] {
                // The sizes differ, so each one is stepped by itself: 3 becomes 2, while 0 stays 0
                // and does not go negative.
                BaseDataCount = 1;
                SmallestDataSize = LargestDataSize = 3;
                DataSymbolSize[4][1] = 3;
                DataSymbolSize[4][2] = 0;
            },
            { false, true }, [] { return DataSymbolSize[4][1] == 2 && DataSymbolSize[4][2] == 0; } },
        { "9 variance to SD", "sgiRight", 1, Region::Inside, [] {}, { false, false, false, 2 },
            [] { return true; } },
        { "9 blow-up SD to CV", "sgiRight", 5, Region::Inside, [] {}, { false, false, false, 3 },
            [] { return true; } },
        { "9 CV to inset", "sgiRight", 3, Region::Inside, [] {}, { false, false, false, 6 },
            [] { return true; } },
        { "9 inset beeps", "sgiRight", 6, Region::Inside, [] {}, { true }, [] { return true; } },
        { "10 raising the blow-up top beeps for type 1", "sgiRight", 1, Region::BelowX, [] {}, { true },
            [] { return true; } },
        { "11 inset to CV", "sgiLeft", 6, Region::Inside, [] {}, { false, false, false, 3 },
            [] { return true; } },
        { "11 variance beeps", "sgiLeft", 4, Region::Inside, [] {}, { true }, [] { return true; } },
        { "12 lowering the blow-up top beeps for CV", "sgiLeft", 3, Region::BelowX, [] {}, { true },
            [] { return true; } },
        { "15 CV top beeps on other types", "sgiUp", 2, Region::LeftOfY, [] {}, { true },
            [] { return true; } },
        { "16 CV top beeps on the inset", "sgiDown", 6, Region::LeftOfY, [] {}, { true },
            [] { return true; } },
        { "13 log X beeps", "sgiChevronRight", 1, Region::OnX, [] { QPLinear = false; }, { true },
            [] { return true; } },
        { "17 log Y beeps", "sgiChevronUp", 1, Region::OnY, [] { QPVarLinear = false; }, { true },
            [] { return true; } },
        { "inset: minor ticks beep", "sgiUpDown", 6, Region::OnX, [] { QPVarMinorX = false; }, { true },
            [] { return !QPVarMinorX; } },
        { "inset: X scale beeps", "L1", 6, Region::DownThroughX, [] { QPLinear = true; }, { true },
            [] { return QPLinear; } },
        { "inset: band beeps", "ForwardCI", 6, Region::Inside, [] { BaseBandCount = 1; }, { true },
            [] { return true; } },
        { "a stroke leaving the image does nothing", "L1", 1, Region::OffImage, [] {}, {},
            [] { return true; } },
        { "an unlisted gesture does nothing", "sgiChevronUp", 1, Region::Inside, [] {}, {},
            [] { return true; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Label);
        // The switches are globals that the previous row may have changed, so each row starts from
        // a reset state. Arrange runs after the common defaults because several rows override
        // them.
        graphtest::ResetGraphState();
        CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = 2;
        QPLinear = QPVarLinear = true;
        GraphType = row.Type;
        row.Arrange();
        Check(Gesture(QString::fromLatin1(row.Name), row.Where), row.Reply);
        EXPECT_TRUE(row.Changed());
    }
}

TEST_F(GraphGestures, NextTypeSkipsADisabledCV)
{
    GraphType = 2;
    // With CV not allowed, the step right from SD goes to the inset, 6, and the step left from the
    // inset returns to 2. In the table above, where CV is allowed, the same steps involve 3.
    Check(Gesture("sgiRight", Region::Inside, false), { false, false, false, 6 });
    GraphType = 6;
    Check(Gesture("sgiLeft", Region::Inside, false), { false, false, false, 2 });
}

TEST_F(GraphGestures, TinyUnrecognisedStrokeOpensThePopupExceptOnTheInset)
{
    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        GraphType = type;
        // An empty name stands for a stroke that was not recognised. One of 5 pixels counts as a
        // click and opens the popup, but the inset has none.
        const qel::GestureReply r = qel::GraphGesture({}, Stroke(300, 305, 200, 205), Frame(), true);
        Check(r, { false, false, type != 6 });
    }
    // 20 pixels is too long for a click, so nothing happens and there is no beep either.
    Check(qel::GraphGesture({}, Stroke(300, 320, 200, 220), Frame(), true), {});
    qel::GestureStroke untracked = Stroke(300, 305, 200, 205);
    // The same tiny stroke as above, so the missing popup is due to the tracking flag alone.
    untracked.Tracking = false;
    Check(qel::GraphGesture({}, untracked, Frame(), true), {});
    Check(qel::GraphGesture(
              "L1", Stroke(200, 300, 300, 420),
              [] {
                  // The stroke ends in row 420, which is outside once the image is only 410 high.
                  // In the full frame the same gesture would toggle the X scale.
                  auto f = Frame();
                  f.ImageHeight = 410;
                  return f;
              }(),
              true),
        {});
}

TEST_F(GraphGestures, TickChoicesDivideTheTopIntoSimpleSteps)
{
    struct Row {
        const char* Label;
        qel::TickMember Member;
        double V, XTop;
        // The choices run from the most intervals to the fewest. The Y rows leave XTop at 0; for X
        // it matters because the labels need room: a span of 1000 ending at 123456.5 keeps just 4
        // x 250.
        QStringList Entries;
    } rows[] = {
        { "Y top 1", qel::TickMember::Y, 1, 0, { "5 x 0.2", "4 x 0.25" } },
        { "Y top 50", qel::TickMember::Y, 50, 0, { "5 x 10", "4 x 12.5" } },
        { "Y top 40", qel::TickMember::Y, 40, 0, { "4 x 10" } },
        { "Y top 60", qel::TickMember::Y, 60, 0, { "6 x 10", "4 x 15" } },
        { "X span 1 from 0", qel::TickMember::X, 1, 1, { "5 x 0.2", "4 x 0.25" } },
        { "X span 8", qel::TickMember::X, 8, 8, { "8 x 1", "5 x 1.6", "4 x 2" } },
        { "X long labels keep 4 intervals", qel::TickMember::X, 1000, 123456.5, { "4 x 250" } },
        { "CV top 10", qel::TickMember::CV, 10, 0, { "5 x 2", "4 x 2.5" } },
        { "X span 2.55 is not a tenth", qel::TickMember::X, 2.55, 2.55, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Label);
        qel::FillTickChoices(row.Member, row.V, row.XTop);
        // The order is compared too, because the chevron gestures step through the choices by
        // position.
        EXPECT_EQ(TickChoices, row.Entries);
    }
}

TEST_F(GraphGestures, ChevronsStepTheYIntervalsAndBeepAtTheEnds)
{
    GraphType = 1;
    QPVarLinear = true;
    // The top is 5 x 2 x 10^-1 = 1, for which the choices are 5 x 0.2 and 4 x 0.25.
    VarYAutoLin = LinearSet(0, 0, 5, 2, -1); // 5 x 0.2
    // 5 intervals is already the finest choice, so there is nothing to step to, and the refusal
    // must not switch to the manual set.
    Check(Gesture("sgiChevronUp", Region::OnY), { true });
    EXPECT_FALSE(ManualYVar);
    // The step is read from the automatic set and written to the manual one, which is then in
    // force. 0.25 is stored as 25 x 10^-2 and needs two decimals.
    Check(Gesture("sgiChevronDown", Region::OnY), { false, true });
    EXPECT_TRUE(ManualYVar);
    EXPECT_EQ(VarYManualLin.NumTicks, 4);
    EXPECT_EQ(VarYManualLin.TickIncr, 25);
    EXPECT_EQ(VarYManualLin.TickScale, -2);
    EXPECT_EQ(VarYManualLin.DecPlaces, 2);
    EXPECT_EQ(VarYManualLin.NumDigits, 4); // "1.00"
    EXPECT_EQ(VarYManualLin.MinorTicks, MinorTickCountY(25, 4));
    // 4 x 0.25 is the last choice, so a second step down is refused.
    Check(Gesture("sgiChevronDown", Region::OnY), { true });
}

TEST_F(GraphGestures, ChevronsStepTheXIntervalsKeepingTheStart)
{
    GraphType = 2;
    QPLinear = true;
    // The start is 5 x 10^-1 = 0.5 and the span 5 x 0.2 = 1. The choices divide the span, not the
    // top of 1.5.
    XAutoLin = LinearSet(5, -1, 5, 2, -1); // 0.5 .. 1.5 by 0.2
    Check(Gesture("sgiChevronLeft", Region::OnX), { false, true });
    EXPECT_TRUE(ManualX);
    // The start has to be copied to the manual set with the new steps, or the axis would no longer
    // begin at 0.5.
    EXPECT_EQ(XManualLin.MinValue, 5);
    EXPECT_EQ(XManualLin.MinScale, -1);
    EXPECT_EQ(XManualLin.NumTicks, 4);
    EXPECT_EQ(XManualLin.TickIncr, 25);
    EXPECT_EQ(XManualLin.TickScale, -2);
    EXPECT_EQ(XManualLin.DecPlaces, 2);
    EXPECT_EQ(XManualLin.NumDigits, 4); // "1.50"
    // The manual set is in force now, so the step starts from 4 x 0.25 and returns to 5 x 0.2.
    Check(Gesture("sgiChevronRight", Region::OnX), { false, true });
    EXPECT_EQ(XManualLin.NumTicks, 5);
    EXPECT_EQ(XManualLin.TickIncr, 2);
    EXPECT_EQ(XManualLin.TickScale, -1);
    Check(Gesture("sgiChevronRight", Region::OnX), { true });
}

TEST_F(GraphGestures, CVTopSteps)
{
    struct Row {
        int From;
        int Height; // stroke height in pixels of the 300-pixel plot
        bool Up;
        // The rows agree with moving the stroke's share of the way to the limit, 100 or 1, and
        // then on to the next allowed top. From 10, 30 of 300 pixels upwards aim at 10 + 0.1 x 90
        // = 19 and give 20; downwards they aim at 9.1 and give 8.
        int To; // 0: beep
    } rows[] = {
        { 10, 30, true, 20 },
        { 10, 6, true, 12 },
        { 80, 3, true, 100 },
        { 80, 190, true, 100 },
        { 100, 30, true, 0 },
        { 1, 30, false, 0 },
        { 2, 3, false, 1 },
        { 10, 30, false, 8 },
        { 100, 150, false, 50 },
        { 7, 3, true, 8 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.From) + (row.Up ? " up " : " down ") + std::to_string(row.Height));
        graphtest::ResetGraphState();
        GraphType = 3;
        ManualYCV = false;
        // A single interval as high as the starting value, so the top equals From.
        CVYAuto = LinearSet(0, 0, 1, row.From, 0);
        CVYManual = CVYAuto;
        // A label position left over from the old scale, which a change of the top has to discard.
        CurveLabelX[3][1] = 5;
        // The stroke runs down the image for both gestures: the name gives the direction, and the
        // stroke supplies only its height and place.
        const qel::GestureReply r = qel::GraphGesture(QString::fromLatin1(row.Up ? "sgiUp" : "sgiDown"),
            Stroke(70, 90, 200, 200 + row.Height), Frame(), true);
        if (row.To == 0) {
            Check(r, { true });
            EXPECT_FALSE(ManualYCV);
            // A refused step must not redraw or create a manual set, so the checks below do not
            // apply to it.
            continue;
        }
        Check(r, { false, true });
        EXPECT_TRUE(ManualYCV);
        EXPECT_DOUBLE_EQ(Top(CVYManual), row.To);
        // -1 marks a label without a stored position, so it will be placed afresh on the new
        // scale.
        EXPECT_EQ(CurveLabelX[3][1], -1);
    }
}

TEST_F(GraphGestures, SearchForABlowUpTopWithDivisions)
{
    GraphMinPositiveX = 1;
    CurrentGraphFunctions.AllUMax = 1000;
    double last = 0;
    // 37 has no accepted division into ticks, so the search climbs to 40, which divides as 8 x 5.
    // The accepted top comes back through the last argument and its divisions in TickChoices.
    EXPECT_TRUE(qel::SearchBUXMax(true, 37, last));
    EXPECT_DOUBLE_EQ(last, 40);
    EXPECT_EQ(TickChoices.value(0), "8 x 5");
    // The same start searched downwards stops at 36.
    EXPECT_TRUE(qel::SearchBUXMax(false, 37, last));
    EXPECT_DOUBLE_EQ(last, 36);
    // Below 0.0001 the unit is a decade under the candidate's: 0.00005 climbs by 1e-6 to 0.0001.
    GraphMinPositiveX = 0.00001;
    EXPECT_TRUE(qel::SearchBUXMax(true, 0.00005, last));
    EXPECT_DOUBLE_EQ(last, 0.0001);
}

TEST_F(GraphGestures, RaisingTheBlowUpTopAtItsLimitBeeps)
{
    GraphType = 4;
    BlowUpLinear = true;
    GraphMinPositiveX = 1;
    CurrentGraphFunctions.AllUMax = 87;
    const double hi = qel::GetBUXMax();
    ASSERT_GE(hi, 87);
    // One interval of the limit itself puts the top exactly there. TickIncr is an integer, so this
    // relies on the limit being a whole number.
    BUXLin = LinearSet(0, 0, 1, static_cast<int>(hi), 0);
    // A copy of the whole set, so that a refused gesture is seen to leave the divisions alone as
    // well as the top.
    const AxisScale before = BUXLin;
    Check(Gesture("sgiRight", Region::BelowX), { true });
    EXPECT_EQ(BUXLin, before);
}

TEST_F(GraphGestures, RaisingTheBlowUpTopAimsAtTheShareOfTheStroke)
{
    GraphType = 5;
    BlowUpLinear = true;
    GraphMinPositiveX = 1;
    CurrentGraphFunctions.AllUMax = 1000;
    CurrentGraphFunctions.Shown = 0;
    GraphRawData = false;
    const double hi = qel::GetBUXMax();
    ASSERT_GE(hi, 1000);
    BUXLin = LinearSet(0, 0, 5, 2, 0); // top 10
    // A stroke over a tenth of the plot aims at 10 + (hi - 10) / 10 and lands on the first top at or
    // above it whose divisions are accepted.
    const double target = 10 + (hi - 10) / 10;
    double expected = 0;
    // The expected top comes from the same search, run before the gesture, because which tops have
    // accepted divisions cannot be read off the target.
    ASSERT_TRUE(qel::SearchBUXMax(true, target, expected));
    // 50 of the plot's 500 columns make the tenth. The common BelowX stroke covers 100 columns and
    // would aim twice as far.
    Check(qel::GraphGesture("sgiRight", Stroke(200, 250, 410, 430), Frame(), true), { false, true });
    EXPECT_DOUBLE_EQ(AxisTop(BUXLin), expected);
    EXPECT_GE(AxisTop(BUXLin), target);
    EXPECT_FALSE(ManualYBUSD);
}

} // namespace
