/*
 * Checks how a pen or mouse gesture on the plot becomes an action. BAGestureFor weighs the
 * gesture's id, its bounding box against the image and frame, and the state of the plot, and a
 * table of rows gives the expected action for each combination. BAGestureGraphType is tested
 * separately for the graph type that a next or previous step leads to.
 */
#include "blandaltman/BAGestures.h"
#include "numeric/StrokeRecogniser.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using A = qel::BAGestureAction;

// Frame 100..500 across, 50..350 down (X axis at 350), tick band 20, on a 700 x 500 image.
const qel::BAGestureFrame Frame { 100, 400, 300, 350, 20 };
const QSize Image(700, 500);

// Plot templates are searched before the standard names, so a template wins if both use a name. An
// unknown name fails the test but returns -100, so the remaining rows still run.
int IdOf(const char* name)
{
    const QString n = QString::fromLatin1(name);
    if (n == QStringLiteral("sgiNoGesture"))
        return qel::sgiNoGesture;
    for (const qel::GestureTemplate& t : qel::PlotGestureTemplates())
        if (t.Name == n)
            return t.Id;
    for (int id = 0; id <= 40; ++id)
        if (qel::StandardGestureName(id) == n)
            return id;
    ADD_FAILURE() << name;
    return -100;
}

// Takes two corners, while QRect wants a width and height. Equal corners therefore give an empty
// box, and right() is x1 - 1.
QRect Box(int x0, int y0, int x1, int y1)
{
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Inside lies wholly within the frame. DownAcrossX starts in it and ends at 360, past the X axis
// at 350 but still in the tick band of 20.
const QRect Inside = Box(150, 100, 300, 300);
const QRect DownAcrossX = Box(150, 200, 300, 360);

TEST(BAGestures, TableByGestureNameAndRegion)
{
    struct Row {
        const char* name;
        QRect box;
        qel::BAGestureState state;
        A action;
    };
    qel::BAGestureState plain;
    qel::BAGestureState regression = plain;
    regression.Regression = true;
    qel::BAGestureState blowup = plain;
    blowup.Blowup = true;
    qel::BAGestureState big = plain;
    // At size 12 a further enlargement is refused; the plain state, at size 1, is refused a
    // reduction instead.
    big.SymbolSize = 12;
    qel::BAGestureState shiftedNoSD = plain;
    shiftedNoSD.PercentAvailable = false;
    qel::BAGestureState shifted = plain;
    shifted.LogAvailable = false;
    qel::BAGestureState back = plain;
    back.BackTransform = true;
    back.GraphType = 3;
    back.SDAvailable = true;
    // Without a recognised gesture the box size decides: 3 by 3 opens the popup, while an empty
    // box or one 8 wide does nothing. L1 toggles the axis only when it crosses the X axis and
    // neither blow-up, regression nor a missing logarithm forbids it.
    const Row rows[] = {
        { "sgiNoGesture", Box(200, 200, 203, 203), plain, A::Popup },
        { "sgiNoGesture", Box(200, 200, 200, 200), plain, A::Nothing },
        { "sgiNoGesture", Box(200, 200, 208, 203), plain, A::Nothing },
        { "L1", DownAcrossX, plain, A::ToggleLinearX },
        { "sgiDownRight", DownAcrossX, plain, A::ToggleLinearX }, { "L1", DownAcrossX, blowup, A::Beep },
        { "L1", DownAcrossX, regression, A::Beep }, { "L1", Inside, plain, A::Beep },
        { "L1", DownAcrossX, shifted, A::Beep },
        { "sgiUpDown", Box(90, 300, 120, 400), plain, A::ToggleXMinorTicks },
        { "sgiLeftRight", Box(80, 100, 130, 200), plain, A::ToggleYMinorTicks },
        { "sgiLeftRight", Inside, plain, A::Nothing }, { "ForwardCI", Inside, plain, A::ForwardCI },
        { "BackwardCI", Inside, plain, A::BackwardCI }, { "ForwardCI", DownAcrossX, plain, A::Nothing },
        { "Oval1", Inside, plain, A::Beep }, { "sgiCircle", Inside, plain, A::Beep },
        { "sgiUp", Inside, plain, A::LargerSymbols }, { "sgiUp", Inside, big, A::Beep },
        { "sgiDown", Inside, plain, A::Beep }, // size 1
        { "sgiDown", Inside, big, A::SmallerSymbols }, { "sgiUp", Box(85, 100, 95, 200), plain, A::Beep },
        { "sgiRight", Inside, plain, A::NextType }, { "sgiRight", Inside, shiftedNoSD, A::Beep },
        { "sgiRight", Inside, back, A::Beep }, { "sgiRight", Box(150, 355, 300, 365), plain, A::Beep },
        { "sgiLeft", Inside, plain, A::Beep }, // raw has no previous type
        { "sgiChevronRight", Box(150, 300, 300, 400), plain, A::Beep },
        { "sgiChevronUp", Box(90, 100, 120, 200), plain, A::Beep },
        { "sgiSquare", Box(-5, 100, 300, 300), plain, A::Nothing }, // off the image
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Several rows share a gesture name, so the left edge is traced as well to help find the
        // one that failed.
        SCOPED_TRACE(r.box.left());
        EXPECT_EQ(qel::BAGestureFor(IdOf(r.name), r.box, Image, Frame, r.state), r.action);
    }
}

TEST(BAGestures, GraphTypeStepsSkipUnavailableTypes)
{
    qel::BAGestureState s;
    s.SDAvailable = true;
    // Starting from type 1, the next step gives 2, or 3 once the percent type is unavailable.
    EXPECT_EQ(qel::BAGestureGraphType(A::NextType, s), 2);
    s.PercentAvailable = false;
    EXPECT_EQ(qel::BAGestureGraphType(A::NextType, s), 3);
    s.GraphType = 3;
    // Zero means there is no type to go to; the steps do not wrap round from 3 to 1.
    EXPECT_EQ(qel::BAGestureGraphType(A::NextType, s), 0);
    EXPECT_EQ(qel::BAGestureGraphType(A::PreviousType, s), 1);
    s.PercentAvailable = true;
    EXPECT_EQ(qel::BAGestureGraphType(A::PreviousType, s), 2);
    s.GraphType = 2;
    s.SDAvailable = false;
    // Type 3 needs the SD, so without it nothing follows type 2.
    EXPECT_EQ(qel::BAGestureGraphType(A::NextType, s), 0);
    EXPECT_EQ(qel::BAGestureGraphType(A::PreviousType, s), 1);
    s.Regression = true;
    // The same call gave 1 just before; regression rules out any step, even to an available type.
    EXPECT_EQ(qel::BAGestureGraphType(A::PreviousType, s), 0);
}

} // namespace
