/*
 * Drives the blank histogram's counting, bin choice, axis changes, stroke gestures, label texts
 * and snapshots, and compares the state they leave with numbers worked out by hand or counted
 * afresh. A counting test fills the data with SetValues, sets the axis with SetAxis, picks a bin
 * mode and then calls GetHistFrequencies, which needs all three; CountsOf reads the classes back.
 * The tests work on one window state that BlankHistWindow returns by reference, and some also on
 * the options behind HistOptionsRef. What one test writes stays there for the next, so a test has
 * to set the fields its expectations rest on.
 */
#include "lob/BlankHistState.h"
#include "lob/BlankHistogram.h"

#include "histograms/HistogramState.h"
#include "numeric/StrokeRecogniser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qel::lob;

namespace {

// An axis from 0 to Intervals x Step x 10^Exp.
void SetAxis(BlankHistWindowState& S, int Intervals, int Step, int Exp, int Minor = 2)
{
    // The last entry is the number of decimals a step needs: 0 for 2 x 10^0, 1 for 2 x 10^-1 and 2
    // for 25 x 10^-2. So SetAxis(S, 5, 2, -1) runs from 0 to 1 in steps of 0.2.
    SetCurrentXAxis(S, { 0, 0, Intervals, Step, Exp, Minor, 4, Exp < 0 ? -Exp : 0 });
}

// The vector must not be empty, because front() and back() are read from it. It is taken by value,
// so the sort leaves the caller's order alone.
void SetValues(BlankHistWindowState& S, std::vector<double> v, bool Parametric)
{
    // Sorting puts the smallest value first and the largest last, which the minimum and maximum
    // texts below rely on.
    std::sort(v.begin(), v.end());
    // Clears what an earlier test left in the data before the new set goes in.
    S.Data = {};
    S.Data.Values = v;
    S.Data.HN = int(v.size());
    S.Data.HistNVal = QString::number(v.size());
    S.Data.HistMinVal = QString::number(v.front());
    S.Data.HistMaxVal = QString::number(v.back());
    S.Parametric = Parametric;
}

// The classes of B bins over Lo..Hi counted afresh: a value goes to 1 + the number of upper bounds
// Lo + (2k - 1)(Hi - Lo)/2B (k = 1..B) strictly below it, so B + 1 classes in all.
std::vector<int> ExpectedCounts(const std::vector<double>& v, double Lo, double Hi, int B)
{
    // One more class than bins: the B upper bounds cut the number line into B + 1 pieces, the last
    // of them open to the right.
    std::vector<int> c(std::size_t(B + 1), 0);
    for (double x : v) {
        int below = 0;
        // With Lo 0, Hi 8 and B 4 the bounds are 1, 3, 5 and 7. A value of 3 has just the bound 1
        // strictly below it and gets index 1, while 3.1 has two and gets index 2.
        for (int k = 1; k <= B; ++k)
            if (Lo + (2.0 * k - 1) * (Hi - Lo) / (2.0 * B) < x)
                ++below;
        // The number of bounds below a value lies between 0 and B, so values far outside Lo..Hi
        // still get a valid index: the first class takes those on the left, the last those on the
        // right.
        ++c[std::size_t(below)];
    }
    return c;
}

// The classes are held from index 1, so slot 0 is skipped. The end is exclusive: 8 bins use slots
// 1 to 9, and the range runs up to, but not including, slot 10.
std::vector<int> CountsOf(const BlankHistWindowState& S)
{
    return { S.BlankHistCounts.begin() + 1, S.BlankHistCounts.begin() + S.BlankHistBinsUsed + 2 };
}

} // namespace

// In the second case the 8 bins have bounds 0.5, 1.5 up to 7.5. The values -4, -1 and 0 share the
// first class, 1 falls in the second, and 9 and 100 fall in the ninth, which gives 3, 1, six zeros
// and 2.
TEST(BlankHistogramCounts, ClassCountsEqualCountsComputedAfresh)
{
    struct Case {
        std::vector<double> Values;
        int Bins;
    };
    // 0..8 with 8 bins has the bounds 1, 3, 5, 7 exactly (and 15 at 16 bins: 0.5, 1, 1.5 ...).
    const std::vector<Case> cases {
        { { 3.0, 3.0, 2.9, 3.1, 0.2, 7.0, 7.5, 8.0 }, 8 },
        { { -4.0, -1.0, 0.0, 1.0, 100.0, 9.0 }, 8 },
        { { 0.5, 1.0, 1.5, 2.0, 2.25, 6.0, 6.5, 7.75, 7.76 }, 16 },
        { { 4.0, 4.0, 4.0, 4.0 }, 10 },
    };
    for (const Case& c : cases) {
        auto& S = BlankHistWindow();
        // Marking the data as parametric keeps zeros in the count, so the fresh count can run over
        // the full list.
        SetValues(S, c.Values, true);
        SetAxis(S, 4, 2, 0);
        // In mode 2 the number of bins comes from HistBinCount; in mode 1, used by the next test,
        // it comes from HistNumBins.
        S.HistBinMode = 2;
        S.HistBinCount = c.Bins;
        GetHistFrequencies(S, 2);
        EXPECT_EQ(S.BlankHistBinsUsed, c.Bins);
        auto sorted = c.Values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(CountsOf(S), ExpectedCounts(sorted, 0, 8, c.Bins)) << c.Bins;
    }
}

TEST(BlankHistogramCounts, BoundaryValuesGoToTheLowerBinAndTheLastBinTakesTheRest)
{
    auto& S = BlankHistWindow();
    SetValues(S, { 1.0, 3.0, 7.0, 7.0001, 50.0 }, true);
    SetAxis(S, 4, 2, 0);
    S.HistBinMode = 1;
    S.HistNumBins = 4; // bounds 1, 3, 5, 7
    GetHistFrequencies(S, 2);
    // 1 lies on the first bound and stays in class 1, 3 goes to class 2, nothing falls in 3 to 5,
    // 7 stays in class 4, and 7.0001 and 50 share the fifth.
    EXPECT_EQ(CountsOf(S), (std::vector<int> { 1, 1, 0, 1, 2 }));
    // The bounds are held from index 1 like the classes. Exact comparison works here because these
    // whole numbers have an exact binary form.
    EXPECT_EQ(S.BlankHistEdges[1], 1.0);
    EXPECT_EQ(S.BlankHistEdges[4], 7.0);
}

// Nonparametric data whose smallest value is zero lose their zeros before counting. The set's
// texts and the choice of title have to follow that, or the label would give a number of values
// the bars do not add up to.
TEST(BlankHistogramCounts, LeadingZerosOfNonparametricDataAreLeftOut)
{
    auto& S = BlankHistWindow();
    SetValues(S, { 0.0, 0.0, 0.0, 0.4, 1.25, 2.0, 0.0 }, false);
    SetAxis(S, 4, 2, 0);
    S.HistBinMode = 2;
    S.HistBinCount = 8;
    GetHistFrequencies(S, 2);
    // The zero at the end of the list counts too, since SetValues sorts it to the front: four
    // zeros in all, and 7 - 4 = 3 values remain.
    EXPECT_EQ(S.BlankHistZeroCount, 4);
    EXPECT_EQ(S.BlankHistSetTexts[1].value(1), QStringLiteral("3"));
    // The smallest value shown is the first one left after the zeros, not the 0 that HistMinVal
    // still holds.
    EXPECT_EQ(S.BlankHistSetTexts[2].value(1), QStringLiteral("0.40"));
    EXPECT_EQ(CountsOf(S), ExpectedCounts({ 0.4, 1.25, 2.0 }, 0, 8, 8));
    EXPECT_EQ(BlankHistTitleEntry(S), int(TitleNonparaNonZero));

    // A negative smallest value keeps every zero.
    SetValues(S, { -0.5, 0.0, 0.0, 1.0 }, false);
    // Axis and bin settings are still those from above; just the data have changed. The sorted
    // list now begins with -0.5, so its zeros are not leading ones and stay in the count.
    GetHistFrequencies(S, 2);
    EXPECT_EQ(S.BlankHistZeroCount, 0);
    EXPECT_EQ(CountsOf(S), ExpectedCounts({ -0.5, 0.0, 0.0, 1.0 }, 0, 8, 8));
    EXPECT_EQ(BlankHistTitleEntry(S), int(TitleNonpara));

    // Parametric data keep their zeros.
    SetValues(S, { 0.0, 0.0, 1.0 }, true);
    GetHistFrequencies(S, 2);
    // Zero here means that no values were taken out, although the data start with two zeros.
    EXPECT_EQ(S.BlankHistZeroCount, 0);
}

// With 23 equal values a single class holds them all, so the largest count is known to be 23 and
// the count axis has to reach at least that far.
TEST(BlankHistogramCounts, CountAxisFollowsTheLargestCountUnlessSetByHand)
{
    auto& S = BlankHistWindow();
    SetValues(S, std::vector<double>(23, 2.0), true);
    SetAxis(S, 4, 2, 0);
    S.HistBinMode = 2;
    S.HistBinCount = 8;
    GetHistFrequencies(S, 2);
    EXPECT_GE(S.BlankHistYTop, 23);
    // The top has to be a whole number of steps, otherwise the last tick would not meet the end of
    // the axis.
    EXPECT_EQ(S.BlankHistYTop, S.HistYIntervals * S.HistYStep);
    S.BlankHistManualY = true;
    // The three entries are intervals, step and minor ticks: 6 x 5 gives the top of 30 expected
    // below, and the final 5 shows up in HistYMinor.
    S.BlankHistManualYAxis = { 6, 5, 5 };
    GetHistFrequencies(S, 2);
    EXPECT_EQ(S.BlankHistYTop, 30);
    EXPECT_EQ(S.HistYMinor, 5);
}

TEST(BlankHistogramBins, AnAxisOfOneOffersFiveWidths)
{
    auto& S = BlankHistWindow();
    SetAxis(S, 5, 2, -1);
    GetAvailFrequencies(S);
    EXPECT_EQ(S.BlankHistAvailWidths,
        (QStringList { "0.10   (10) ", "0.05   (20) ", "0.04   (25) ", "0.02   (50) ", "0.01   (100) " }));
}

// The smaller the part of the axis the data cover, the more bins are chosen, so that enough of
// them fall inside the data: a span of 0.9 gives 25 bins, 0.4 gives 50, and 0.2 or 0.15 gives 100.
TEST(BlankHistogramBins, DefaultBinsByTheShareOfTheAxisTheDataCover)
{
    struct Case {
        double Lo, Hi;
        int Bins;
    };
    // On 0..1: 10, 20, 25, 50 and 100 bins are offered.
    const Case cases[] { { 0.0, 0.9, 25 }, { 0.1, 0.5, 50 }, { 0.4, 0.55, 100 }, { 0.3, 0.5, 100 } };
    for (const Case& c : cases) {
        auto& S = BlankHistWindow();
        SetAxis(S, 5, 2, -1);
        S.HistDataMin = c.Lo;
        S.HistDataMax = c.Hi;
        // The list of offered bin numbers has to be built before ChooseDefaultBins, which picks
        // from it.
        GetAvailFrequencies(S);
        ChooseDefaultBins(S);
        EXPECT_EQ(S.HistNumBins, c.Bins) << c.Lo << ".." << c.Hi;
        // The default goes into the fields of both modes, so switching the mode afterwards starts
        // from the same number of bins.
        EXPECT_EQ(S.HistBinCount, c.Bins);
    }
    // 15 bins lie as near 10 as 20: the larger count wins.
    auto& S = BlankHistWindow();
    // The list is still the one the last loop pass left for 0..1. The argument goes in as the
    // wanted number of bins and comes back as the position of the chosen entry, counted from 0: 20
    // is at position 1.
    int target = 15;
    EXPECT_EQ(GetDefFrequency(S, target), 20);
    EXPECT_EQ(target, 1);
}

TEST(BlankHistogramSets, PreparingASetResetsAxesLabelsAndBins)
{
    auto& S = BlankHistWindow();
    SetValues(S, { 0.12, 0.3, 0.45, 0.9 }, true);
    // Sets the manual flags, a manual axis, a label position and mode 2 first, so that a reset
    // which skips one of them fails below.
    S.BlankHistManualX = S.BlankHistManualY = true;
    S.BlankHistManualYAxis = { 4, 6, 2 };
    S.BlankHistLabels[1].BlankHistLabelY = 3;
    S.HistBinMode = 2;
    PrepareBlankSet(S);
    EXPECT_FALSE(S.BlankHistManualX);
    EXPECT_FALSE(S.BlankHistManualY);
    EXPECT_EQ(S.BlankHistManualYAxis, (std::array<int, 3> { 0, 0, 0 }));
    // A negative Y is what the reset leaves for a label without a place of its own. Counts start
    // at 0, so it cannot be confused with a position on the count axis.
    EXPECT_LT(S.BlankHistLabels[1].BlankHistLabelY, 0);
    EXPECT_EQ(S.HistBinMode, 1);
    // After the reset the automatic axis and the one in use are the same, which makes a later
    // change by hand recognisable as a difference.
    EXPECT_EQ(S.BlankHistAutoXAxis, CurrentXAxis(S));
    EXPECT_LE(XAxisMinimum(S), 0.12);
    EXPECT_GE(XAxisMaximum(S), 0.9);
    EXPECT_DOUBLE_EQ(S.BlankHistAutoXMax, XAxisMaximum(S));
    EXPECT_FALSE(S.BlankHistAvailWidths.isEmpty());
}

// The first two buttons lead back and the last two forward, so at set 1 of 3 the first pair is off
// and at set 3 the last pair.
TEST(BlankHistogramSets, SetButtonsByPosition)
{
    struct Case {
        int First, Last, Current;
        bool Changed;
        std::array<bool, 4> Enabled;
    };
    const Case cases[] {
        { 1, 1, 1, false, { false, false, false, false } },
        { 1, 3, 1, true, { false, false, true, true } },
        { 1, 3, 2, true, { true, true, true, true } },
        { 1, 3, 3, true, { true, true, false, false } },
    };
    for (const Case& c : cases) {
        auto& S = BlankHistWindow();
        S.HistFirstSet = c.First;
        S.HistLastSet = c.Last;
        S.HistCurrentSet = c.Current;
        const BlankSetButtons b = UpdateSBStatus(S);
        EXPECT_EQ(b.Changed, c.Changed);
        // When the answer says nothing has changed, its button states carry no meaning and are not
        // compared.
        if (c.Changed) {
            EXPECT_EQ(b.Enabled, c.Enabled);
        }
    }
    auto& S = BlankHistWindow();
    // The first set is still 1 from the last case of the loop. From set 1 there is no step back;
    // the jump to the last set lands on 3, and from there no step forward.
    S.HistLastSet = 3;
    S.HistCurrentSet = 1;
    EXPECT_FALSE(StepBlankSet(S, BlankSetStep::Previous));
    EXPECT_TRUE(StepBlankSet(S, BlankSetStep::Last));
    EXPECT_EQ(S.HistCurrentSet, 3);
    EXPECT_FALSE(StepBlankSet(S, BlankSetStep::Next));
    S.Parametric = false;
    // Nonparametric data refuse the step even though set 3 is not the first, and the current set
    // stays where it was.
    EXPECT_FALSE(StepBlankSet(S, BlankSetStep::First));
    EXPECT_EQ(S.HistCurrentSet, 3);
}

TEST(BlankHistogramTexts, TitlesLabelsAndSeparators)
{
    EXPECT_EQ(BlankHistDrawnTitle(QStringLiteral("@ and @"), QStringLiteral("Blank 1")),
        QStringLiteral("Blank 1 and Blank 1"));
    EXPECT_EQ(BlankHistDrawnTitle(QStringLiteral("@"), QString(70, QLatin1Char('x'))).size(), 60);
    // A name that itself contains the placeholder is put in once and not searched again; replacing
    // until no placeholder is left would not end here.
    EXPECT_EQ(BlankHistDrawnTitle(QStringLiteral("@"), QStringLiteral("@")), QStringLiteral("@"));

    auto& S = BlankHistWindow();
    // Entry 1 of a list is the text of the current set. List 0 holds its name, list 1 the number
    // of values and list 2 the smallest value.
    S.BlankHistSetTexts = { QStringList { " ", "Blank set 12345" }, { " ", "20" }, { " ", "0.12" },
        { " ", "1.5" }, { " ", "0.75" }, { " ", "0.25" } };
    auto& o = qel::HistOptionsRef();
    o.HistLabelID[1] = o.HistLabelN[1] = o.HistLabelMin[1] = o.HistLabelMax[1] = o.HistLabelMean[1]
        = o.HistLabelSD[1] = true;
    TGraphTemplate T;
    T.HistNStr = QStringLiteral("N =");
    S.Parametric = true;
    const QStringList lines = BlankHistLabelLines(S, T);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Blank set 1")); // the name alone, cut to 11
    EXPECT_EQ(lines[1], QStringLiteral("N = 20"));
    S.Parametric = false;
    EXPECT_EQ(BlankHistLabelLines(S, T).size(), 3); // no ID, mean or SD
    o.HistLabelN[1] = o.HistLabelMin[1] = o.HistLabelMax[1] = false;
    // The name, mean and SD options are still on, but nonparametric data do not show those lines,
    // so nothing is left to draw. The same options give lines again once the data are parametric.
    EXPECT_FALSE(BlankHistLabelLinesAvailable(S));
    S.Parametric = true;
    EXPECT_TRUE(BlankHistLabelLinesAvailable(S));

    MakeLabelValues(S, QLatin1Char(','));
    EXPECT_EQ(S.BlankHistSetTexts[2].value(1), QStringLiteral("0,12"));
    EXPECT_EQ(S.BlankHistSetTexts[1].value(1), QStringLiteral("20"));
    S.BlankHistAvailWidths = { "0.10   (10) " };
    // The widths are kept as finished texts, so a change of decimal separator has to rewrite them
    // in place, from the old character to the new one.
    UpdateWidthsDecimal(S, QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(S.BlankHistAvailWidths[0], QStringLiteral("0,10   (10) "));

    EXPECT_EQ(BlankHistMinimumText(0.4, 2), QStringLiteral("0.40"));
    // Rounded to the given decimals, not cut: 3.6 without decimals gives 4.
    EXPECT_EQ(BlankHistMinimumText(3.6, 0), QStringLiteral("4"));
    EXPECT_EQ(BlankHistMinimumText(12.5, 1), QStringLiteral("12.5"));
}

TEST(BlankHistogramTexts, DisplayRangeAndRefusal)
{
    EXPECT_TRUE(BlankHistRangeTooSmall(1.0, 1.0000005));
    // A comparison with NaN is false, so a plain test for a difference below the limit would let
    // it pass as a usable range.
    EXPECT_TRUE(BlankHistRangeTooSmall(std::nan(""), 1.0));
    EXPECT_FALSE(BlankHistRangeTooSmall(0.1, 0.2));
    // Nine decimal positions give 0.123456789, ten characters 0.12345679.
    EXPECT_DOUBLE_EQ(BlankHistDisplayValue(0.123456789012), 0.12345679);
}

namespace {

// Writes a fixed geometry into the shared window state before a gesture test, so that strokes can
// be given in pixels. Y grows downwards: the plot covers x 50 to 450 and y 50 to 350, the Y-axis
// band lies left of x 50 and the X-axis band below y 350.
class BlankHistogramGestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& G = BlankHistWindow().Geo;
        // Axes from (50, 350), 400 wide and 300 high, bands of 30 pixels, on a 600 x 420 picture.
        G.BlankHistPlotLeft = 50;
        G.BlankHistPlotBottom = 350;
        G.BlankHistPlotWidth = 400;
        G.BlankHistPlotHeight = 300;
        G.BlankHistAxisBand = 30;
    }
    static qel::GestureStroke Stroke(int x0, int y0, int x1, int y1)
    {
        qel::GestureStroke s;
        s.Start(x0, y0);
        s.Move(x1, y1);
        return s;
    }
    // A vertical stroke inside the plot of dy pixels.
    static qel::GestureStroke InPlot(int dy) { return Stroke(200, 349 - dy, 202, 349); }
    // Turns the gesture's number into the name that BlankHistGesture expects. The two flags say
    // whether there is a next and a previous set to step to.
    static BlankHistGestureReply Do(int id, const qel::GestureStroke& s, bool next = true, bool prev = true)
    {
        return BlankHistGesture(BlankHistWindow(), qel::StandardGestureName(id), s, 600, 420, next, prev);
    }
};

} // namespace

// The stroke's share of the plot height is applied to the bins still free up to 100: 150 of 300
// pixels is half, and half of 5 is 2.5. With 97 bins, 2 pixels give 0.02, which would round to no
// change without the minimum of one.
TEST_F(BlankHistogramGestures, BinsByNumberGrowByTheStrokesShare)
{
    auto& S = BlankHistWindow();
    S.HistBinMode = 2;
    S.HistBinCount = 95;
    S.BlankHistManualY = true;
    S.BlankHistLabels[1].BlankHistLabelY = 2;
    EXPECT_TRUE(Do(qel::sgiUp, InPlot(150)).Redraw);
    EXPECT_EQ(S.HistBinCount, 97); // round(0.5 x 5) = 2, half to even
    // New bins mean new counts, so a count axis set by hand and a label placed among the bars no
    // longer fit and are dropped.
    EXPECT_FALSE(S.BlankHistManualY);
    EXPECT_LT(S.BlankHistLabels[1].BlankHistLabelY, 0);
    EXPECT_TRUE(Do(qel::sgiUp, InPlot(2)).Redraw);
    EXPECT_EQ(S.HistBinCount, 98); // at least one
    S.HistBinCount = 100;
    EXPECT_TRUE(Do(qel::sgiUp, InPlot(150)).Beep);
    S.HistBinCount = 10;
    EXPECT_TRUE(Do(qel::sgiDown, InPlot(150)).Beep);
    EXPECT_EQ(S.HistBinCount, 10);
}

TEST_F(BlankHistogramGestures, BinsByWidthStepThroughTheList)
{
    auto& S = BlankHistWindow();
    SetAxis(S, 5, 2, -1);
    GetAvailFrequencies(S);
    S.HistBinMode = 1;
    // Position 4 is the last of the five widths, the one with 100 bins, so an upward stroke has
    // nowhere to go.
    S.HistBinIndex = 4;
    S.HistNumBins = 100;
    // A refused stroke beeps, asks for no redraw and leaves the position as it was.
    const BlankHistGestureReply up = Do(qel::sgiUp, InPlot(100));
    EXPECT_TRUE(up.Beep);
    EXPECT_FALSE(up.Redraw);
    EXPECT_EQ(S.HistBinIndex, 4);
    EXPECT_TRUE(Do(qel::sgiDown, InPlot(100)).Redraw);
    EXPECT_EQ(S.HistBinIndex, 3);
    EXPECT_EQ(S.HistNumBins, 50);
    S.HistBinIndex = 0;
    EXPECT_TRUE(Do(qel::sgiDown, InPlot(100)).Beep);
}

TEST_F(BlankHistogramGestures, ChevronsStepThroughThePartitions)
{
    auto& S = BlankHistWindow();
    SetAxis(S, 5, 2, -1); // 0..1: 5 x 0.2 and 4 x 0.25
    const qel::GestureStroke acrossX = Stroke(200, 330, 260, 370);
    EXPECT_TRUE(Do(qel::sgiChevronRight, acrossX).Beep); // already the most intervals
    EXPECT_FALSE(S.BlankHistManualX);
    // Left takes the partition with fewer intervals: from 5 x 0.2 to 4 x 0.25. The end of the axis
    // stays at 1, so the bins keep their bounds.
    EXPECT_TRUE(Do(qel::sgiChevronLeft, acrossX).Redraw);
    EXPECT_EQ(S.HistXIntervals, 4);
    EXPECT_TRUE(S.BlankHistManualX);
    EXPECT_EQ(S.BlankHistManualXAxis, CurrentXAxis(S));
    EXPECT_DOUBLE_EQ(XAxisMaximum(S), 1.0);
    EXPECT_TRUE(Do(qel::sgiChevronLeft, acrossX).Beep); // the last partition

    // A count top of 24: 8 x 3, 6 x 4 and 4 x 6.
    S.BlankHistAutoYAxis = { 4, 6, 2 };
    // 4 intervals of 6 is the partition with the fewest intervals, so the chevron down is refused
    // and two chevrons up lead through 6 x 4 to 8 x 3.
    SetCurrentYAxis(S, { 4, 6, 2 });
    const qel::GestureStroke acrossY = Stroke(30, 100, 70, 200);
    EXPECT_TRUE(Do(qel::sgiChevronDown, acrossY).Beep);
    EXPECT_TRUE(Do(qel::sgiChevronUp, acrossY).Redraw);
    EXPECT_EQ(S.HistYIntervals, 6);
    EXPECT_EQ(S.HistYStep, 4);
    EXPECT_TRUE(S.BlankHistManualY);
    EXPECT_TRUE(Do(qel::sgiChevronUp, acrossY).Redraw);
    EXPECT_EQ(S.HistYIntervals, 8);
    EXPECT_TRUE(Do(qel::sgiChevronUp, acrossY).Beep);
}

TEST_F(BlankHistogramGestures, CountTopBetweenTheAutomaticAndTheRaisedTop)
{
    auto& S = BlankHistWindow();
    S.BlankHistAutoYAxis = { 4, 5, 5 };
    SetCurrentYAxis(S, { 4, 5, 5 });
    const qel::GestureStroke yBand = Stroke(30, 100, 32, 250);
    // The automatic axis of 4 x 5 ends at 20. Going lower could cut off the highest bar, so this
    // stroke is refused.
    EXPECT_TRUE(Do(qel::sgiDown, yBand).Beep); // at the automatic top
    EXPECT_TRUE(Do(qel::sgiUp, yBand).Redraw);
    EXPECT_TRUE(S.BlankHistManualY);
    EXPECT_GT(S.BlankHistYTop, 20);
    EXPECT_LE(S.BlankHistYTop, BlankHistRaisedTop(S));
    // Repeats the stroke until it is refused. The loop ends because the top rises to the raised
    // limit and beeps there; a stroke at the limit that did not beep would keep the test running
    // for good.
    while (!Do(qel::sgiUp, yBand).Beep)
        ;
    EXPECT_EQ(S.BlankHistYTop, BlankHistRaisedTop(S));
}

TEST_F(BlankHistogramGestures, TogglesSetStepsPopupAndBeeps)
{
    auto& S = BlankHistWindow();
    // Without minor ticks there is nothing to switch on or off, so the stroke across the axis
    // beeps.
    S.HistYMinor = 0;
    const qel::GestureStroke acrossY = Stroke(30, 100, 70, 200);
    EXPECT_TRUE(Do(qel::sgiLeftRight, acrossY).Beep);
    S.HistYMinor = 2;
    EXPECT_TRUE(Do(qel::sgiLeftRight, acrossY).Redraw);
    EXPECT_FALSE(S.BlankHistYMinorOn);
    EXPECT_TRUE(Do(qel::sgiUpDown, Stroke(200, 330, 202, 370)).Redraw);
    EXPECT_FALSE(S.BlankHistXMinorOn);

    // The reply just names the direction, 1 or -1; the step to the other set is left to the
    // caller.
    EXPECT_EQ(Do(qel::sgiRight, Stroke(100, 200, 300, 202)).StepSet, 1);
    EXPECT_TRUE(Do(qel::sgiRight, Stroke(100, 200, 300, 202), false, true).Beep);
    EXPECT_EQ(Do(qel::sgiLeft, Stroke(100, 200, 300, 202)).StepSet, -1);
    EXPECT_TRUE(Do(qel::sgiRight, Stroke(100, 360, 300, 362)).Beep); // the X-axis band
    EXPECT_TRUE(Do(qel::sgiCircle, Stroke(100, 100, 200, 200)).Beep);

    // An empty name stands for a stroke that was not recognised. A small box, 5 by 4 pixels here,
    // then opens the popup, while a box without height or one 10 pixels wide does not.
    const auto none = [](const qel::GestureStroke& s) {
        return BlankHistGesture(BlankHistWindow(), QString(), s, 600, 420, true, true);
    };
    EXPECT_TRUE(none(Stroke(100, 100, 105, 104)).Popup);
    EXPECT_FALSE(none(Stroke(100, 100, 105, 100)).Popup); // no height
    EXPECT_FALSE(none(Stroke(100, 100, 110, 104)).Popup);
    // A box outside the picture does nothing.
    const BlankHistGestureReply outside = Do(qel::sgiUp, Stroke(200, -5, 202, 300));
    EXPECT_FALSE(outside.Beep || outside.Redraw || outside.Popup);
}

TEST(BlankHistogramLabels, DroppedLabelsInDataUnits)
{
    auto& S = BlankHistWindow();
    auto& G = S.Geo;
    G.BlankHistPlotLeft = 50;
    G.BlankHistPlotBottom = 350;
    G.BlankHistXOffset = 20;
    G.BlankHistXScale = 360.0; // pixels per unit
    G.BlankHistYScale = 10.0; // pixels per count
    G.BlankHistXMin = 0.5;
    S.BlankHistDisplayScaleX = S.BlankHistDisplayScaleY = 1.0;
    // This point is left of the plot and below it, so it is first moved to the corner (50, 350).
    // Data start 20 pixels further right at 0.5, hence X is 0.5 - 20/360 and Y is 0.
    DropBlankHistLabel(S, 1, 30, 400);
    EXPECT_DOUBLE_EQ(S.BlankHistLabels[1].BlankHistLabelX, 0.5 - 20.0 / 360.0);
    EXPECT_DOUBLE_EQ(S.BlankHistLabels[1].BlankHistLabelY, 0.0);
    // 180 pixels right of the data start are 180/360 = 0.5 units, giving 1.0, and 45 pixels above
    // the axis are 4.5 counts.
    DropBlankHistLabel(S, 1, 50 + 20 + 180, 350 - 45);
    EXPECT_DOUBLE_EQ(S.BlankHistLabels[1].BlankHistLabelX, 1.0);
    EXPECT_DOUBLE_EQ(S.BlankHistLabels[1].BlankHistLabelY, 4.5);
}

TEST(BlankHistogramState, ExportsRestoreTheWholeScreenDrawingState)
{
    auto& S = BlankHistWindow();
    S.Geo.BlankHistPlotWidth = 400;
    S.Geo.BlankHistPlotHeight = 300;
    S.Geo.BlankHistAxisBand = 30;
    S.Geo.BlankHistXMax = 1.0;
    S.Geo.BlankHistLabelCount = 1;
    S.Geo.BlankHistLabelShown[1] = true;
    S.BlankHistLabels[1].BlankHistDrawnX = 0.25;
    S.BlankHistLabels[1].BlankHistDrawnY = 3;
    S.BlankHistLabels[1].BlankHistLabelXMax = 0.8;
    const BlankHistGeometry screen = S.Geo;
    const BlankHistScreenState saved = SaveScreenState(S);
    // Stands in for an export that draws at another size and overwrites the geometry and the label
    // positions used on the screen.
    S.Geo = {};
    S.Geo.BlankHistPlotWidth = 1800;
    S.BlankHistLabels[1].BlankHistDrawnX = 9;
    S.BlankHistLabels[1].BlankHistLabelXMax = 7;
    RestoreScreenState(S, saved);
    EXPECT_EQ(S.Geo, screen);
    // The drawn positions and limits are held in the labels, not in the geometry, so they need
    // checks of their own. Without them, dragging a label on the screen after an export would use
    // the export's numbers.
    EXPECT_EQ(S.BlankHistLabels[1].BlankHistDrawnX, 0.25);
    EXPECT_EQ(S.BlankHistLabels[1].BlankHistDrawnY, 3);
    EXPECT_EQ(S.BlankHistLabels[1].BlankHistLabelXMax, 0.8);
}

TEST(BlankHistogramState, GraphSnapshotDifferenceAndRestore)
{
    auto& S = BlankHistWindow();
    S.BlankHistTitles = BlankHistDefaultTitleTexts();
    S.BlankHistTitle = S.BlankHistTitles[0];
    SetAxis(S, 5, 2, -1);
    S.BlankHistAutoXAxis = CurrentXAxis(S);
    S.BlankHistAutoYAxis = { 4, 5, 5 };
    SetCurrentYAxis(S, S.BlankHistAutoYAxis);
    S.HistBinMode = 1;
    S.HistNumBins = 20;
    // In mode 1 this number is not in use; it differs from 20 on purpose, to show that the
    // comparison goes by the bins of the active mode.
    S.HistBinCount = 25;
    const BlankHistGraphSnapshot snap = TakeGraphSnapshot(S);
    EXPECT_FALSE(GraphSnapshotDiffers(S, snap));
    // A change of mode that keeps the number of bins is no difference.
    S.HistBinMode = 2;
    S.HistBinCount = 20;
    EXPECT_FALSE(GraphSnapshotDiffers(S, snap));
    S.HistBinCount = 30;
    EXPECT_TRUE(GraphSnapshotDiffers(S, snap));
    S.HistBinCount = 20;
    // The title counts as a difference while it is shown and stops counting once it is hidden,
    // since the drawing is then the same.
    qel::HistOptionsRef().HistShowTitle[1] = true;
    S.BlankHistTitle = QStringLiteral("Other");
    EXPECT_TRUE(GraphSnapshotDiffers(S, snap));
    qel::HistOptionsRef().HistShowTitle[1] = false;
    EXPECT_FALSE(GraphSnapshotDiffers(S, snap));
    // 4 x 0.25 covers the same 0 to 1 as 5 x 0.2, but the ticks differ and so does the drawing.
    SetAxis(S, 4, 25, -2);
    S.BlankHistManualX = true;
    EXPECT_TRUE(GraphSnapshotDiffers(S, snap));

    S.Parametric = true;
    S.BlankHistTitles[0] = QStringLiteral("Other");
    // The restore has to bring back the manual flag, the axis, the bin mode and the list of titles
    // together; a flag left on would keep treating the restored axis as one set by hand.
    RestoreGraphSnapshot(S, snap);
    EXPECT_FALSE(S.BlankHistManualX);
    EXPECT_EQ(S.HistXIntervals, 5);
    EXPECT_EQ(S.HistBinMode, 1);
    EXPECT_EQ(S.BlankHistTitles[0], QStringLiteral("Histogram plot of @"));
    EXPECT_EQ(S.BlankHistTitles.size(), 3);
}

// The return value tells whether the label was stored: not on cancel, yes on OK with a new text,
// and not on a second OK, when both texts already agree.
TEST(BlankHistogramState, CloseStoresTheXLabelOnlyOnOKWithAChange)
{
    auto& S = BlankHistWindow();
    QString fileLabel = QStringLiteral("ng/mL");
    S.BlankHistXLabel = QStringLiteral("Ferritin");
    EXPECT_FALSE(CloseBlankHist(S, false, fileLabel));
    EXPECT_EQ(fileLabel, QStringLiteral("ng/mL"));
    EXPECT_TRUE(CloseBlankHist(S, true, fileLabel));
    EXPECT_EQ(fileLabel, QStringLiteral("Ferritin"));
    EXPECT_FALSE(CloseBlankHist(S, true, fileLabel));
}

TEST(BlankHistogramState, TemplateChangesCountOnlyWhereTheDrawingShowsThem)
{
    auto& S = BlankHistWindow();
    auto& o = qel::HistOptionsRef();
    o.HistShowTitle[1] = false;
    o.HistShowLabels[1] = true;
    o.HistIDStyle[1] = 4;
    o.HistLabelN[1] = true;
    o.HistLabelMean[1] = true;
    S.BlankHistDecSep = QLatin1Char('.');
    S.Parametric = false;
    TGraphTemplate W;
    SetDefaultGraphTemplate(W);
    W.DecSep = QStringLiteral("P");
    struct Case {
        const char* What;
        void (*Change)(TGraphTemplate&);
        bool Changed;
    };
    const Case cases[] {
        { "nothing", [](TGraphTemplate&) {}, false },
        { "title size, title hidden", [](TGraphTemplate& t) { t.TitleSize += 2; }, false },
        { "label size, labels shown", [](TGraphTemplate& t) { t.LabelSize += 2; }, true },
        { "N word", [](TGraphTemplate& t) { t.HistNStr = QStringLiteral("n ="); }, true },
        { "mean word, nonparametric", [](TGraphTemplate& t) { t.HistMeanStr = QStringLiteral("Avg"); },
            false },
        { "comma", [](TGraphTemplate& t) { t.DecSep = QStringLiteral("C"); }, true },
        { "aspect", [](TGraphTemplate& t) { t.Aspect += 5; }, true },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        TGraphTemplate B = W;
        c.Change(B);
        EXPECT_EQ(BlankHistTemplateChanged(W, B, B.DecSep, S, QLatin1Char('.')), c.Changed) << c.What;
    }
    // The same change of the mean word counts now, because parametric data do draw the mean line.
    S.Parametric = true;
    TGraphTemplate B = W;
    B.HistMeanStr = QStringLiteral("Avg");
    EXPECT_TRUE(BlankHistTemplateChanged(W, B, B.DecSep, S, QLatin1Char('.')));
}

TEST(BlankHistogramLayout, ScreenFitAndGlyphScale)
{
    // Both sizes leave 1/32 of the screen width and 1/8 of its height free: 1280 - 40 and 1024 -
    // 128, then 1024 - 32 and 768 - 96.
    EXPECT_EQ(BlankHistFormSize(1280, 1024), QSize(1240, 896));
    EXPECT_EQ(BlankHistFormSize(1024, 768), QSize(992, 672));
    struct Case {
        int PPI, Class, Side;
    };
    // 96 dpi is 100 %, 115 is 119 %, 120 is 125 %, 130 is 135 %, 144 is 150 %, 192 is 200 %.
    const Case cases[] { { 96, 0, 24 }, { 115, 0, 24 }, { 120, 0, 24 }, { 130, 1, 28 }, { 144, 2, 36 },
        { 191, 2, 36 }, { 192, 3, 48 } };
    // The side follows the class, not the exact scale: 24, 28, 36 or 48 pixels. A resolution just
    // below a step keeps the smaller glyph, as 191 does beside 192.
    for (const Case& c : cases) {
        EXPECT_EQ(BlankHistGlyphScaleClass(c.PPI), c.Class) << c.PPI;
        EXPECT_EQ(BlankHistGlyphSide(24, c.Class), c.Side) << c.PPI;
    }
}
