/*
 * Pins down the rules behind the histogram plots: how a selection becomes a design code, how means
 * and sets are ordered, how axis items become scale integers, which edits count as changes and how
 * a gesture alters the plot. The rule tests pass tables of inputs to free functions. The gesture
 * tests differ: HistGesture reads and writes shared state (the design code, HistUnit() and globals
 * such as HistXScale), so they first set what they depend on. Later expectations in such a test
 * start from what earlier gestures left, so the order of the calls must be kept.
 */
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramGestures.h"
#include "histograms/HistogramUnit.h"
#include "numeric/AxisLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using qel::HistConfigType;

namespace {

// A set line: ordinal, set number, name, mean text (separator at position 10, ten decimals),
// minimum and maximum in 10 characters.
QString SetLine(int ordinal, int set, double mean, double lo, double hi)
{
    // For -2 the padded text is "000000002.0000000000", and the sign then replaces its first zero,
    // giving "-00000002.0000000000". The field stays 20 characters wide and the separator stays at
    // position 10.
    QString m = QString::number(std::fabs(mean), 'f', 10).rightJustified(20, QLatin1Char('0'));
    if (mean < 0)
        m[0] = QLatin1Char('-');
    // The fields are 6, 6, 10, 20, 10 and 10 characters wide, 62 together. Padding does not cut
    // text, so a value longer than its field would shift the fields after it.
    return QString::number(ordinal).rightJustified(6, QLatin1Char('0'))
        + QString::number(set).rightJustified(6, QLatin1Char('0'))
        + QStringLiteral("Set %1").arg(set).leftJustified(10) + m + QString::number(lo).rightJustified(10)
        + QString::number(hi).rightJustified(10);
}

} // namespace

TEST(HistogramConfigRules, DesignCodes)
{
    // Sources 1 to 4 sit at their own index, which is also the digit they put in the code; index 0
    // stays false in the table.
    struct Row {
        HistConfigType type;
        int sets, means;
        std::array<bool, 5> sources;
        int code;
    };
    // In the error and biological rows the last two digits list the checked sources: 1 and 2 give
    // the 12 of 612, source 1 alone the 10 of 210. The hundreds vary with the type, the number of
    // means and the sources, as 900 against 1130 for one biological mean shows. An error plot
    // without a source or without a mean gets 0, and so does a histogram without sets. A source
    // checked for a histogram is ignored: one set gives 100.
    const Row rows[] = {
        { HistConfigType::PredictedError, 0, 2, { false, true, true, false, false }, 612 },
        { HistConfigType::PredictedError, 0, 1, { false, false, false, true, true }, 334 },
        { HistConfigType::PredictedError, 0, 1, { false, true, false, false, false }, 210 },
        { HistConfigType::PredictedError, 0, 3, { false, false, true, false, true }, 824 },
        { HistConfigType::PredictedError, 0, 2, { false, false, false, false, false }, 0 },
        { HistConfigType::PredictedError, 0, 0, { false, true, false, false, false }, 0 },
        { HistConfigType::Biological, 0, 1, { false, false, false, false, false }, 900 },
        { HistConfigType::Biological, 0, 4, { false, false, false, false, false }, 1300 },
        { HistConfigType::Biological, 0, 3, { false, true, false, false, false }, 1410 },
        { HistConfigType::Biological, 0, 1, { false, false, false, true, false }, 1130 },
        { HistConfigType::Histogram, 1, 0, { false, true, false, false, false }, 100 },
        { HistConfigType::Histogram, 3, 0, {}, 500 },
        { HistConfigType::Histogram, 0, 2, {}, 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(
            qel::HistConfigDesignCode(r.type, r.sets, r.means, qel::HistSourceDigits(r.sources)), r.code)
            << r.code;
}

TEST(HistogramConfigRules, CheckedMeansAreSortedAheadOfTheOthers)
{
    // Slots count from 1, so the text at index 0 is a filler. Boxes 1, 2 and 4 are checked with
    // 30, 10 and 20; they come out as 10, 20, 30, followed by the unchecked 7 and 3 in the order
    // they were entered.
    const std::array<QString, 6> texts { "", "30", "10", "7", "20", "3" };
    const qel::HistMeanOrder o = qel::OrderHistMeans(texts, { false, true, true, false, true, false });
    EXPECT_EQ(o.NumMeans, 3);
    EXPECT_EQ((std::array<double, 5> { o.Means[1], o.Means[2], o.Means[3], o.Means[4], o.Means[5] }),
        (std::array<double, 5> { 10, 20, 30, 7, 3 }));
    EXPECT_TRUE(o.NeedsSorting);

    // The checked means already stand first and ascend, so nothing has to move. The unchecked 7
    // before 3 does not count against the order.
    const qel::HistMeanOrder sorted
        = qel::OrderHistMeans({ "", "10", "20", "30", "7", "3" }, { false, true, true, true, false, false });
    EXPECT_FALSE(sorted.NeedsSorting);
    // A checked box whose text does not convert still asks for the rewrite.
    EXPECT_TRUE(qel::OrderHistMeans({ "", "x", "", "", "", "" }, { false, true }).NeedsSorting);
    // With no box checked, the descending 5 and 4 do not ask for sorting either.
    EXPECT_FALSE(qel::OrderHistMeans({ "", "5", "4", "", "", "" }, {}).NeedsSorting);
}

TEST(HistogramConfigRules, AThirdErrorSourceUnchecksAnother)
{
    struct Row {
        int clicked;
        std::array<bool, 5> checked; // after the click
        int unchecked;
    };
    // Three checked boxes force one out, and it is not the one just clicked. Two are within the
    // limit and give 0, which stands for no box. The last row has three true entries yet gives 0,
    // because box 1 was being cleared, not added.
    const Row rows[] = {
        // User 1 and current file checked; checking the comparison file drops user 1.
        { 4, { false, true, false, true, true }, 1 },
        // Current and comparison file checked; checking user 1 drops the comparison file.
        { 1, { false, true, false, true, true }, 4 }, { 2, { false, true, true, true, false }, 3 },
        { 3, { false, false, true, true, true }, 2 }, { 3, { false, false, false, true, true }, 0 },
        { 1, { false, false, true, true, true }, 0 }, // the clicked box is unchecked
    };
    for (const Row& r : rows)
        EXPECT_EQ(qel::HistErrorBoxToUncheck(r.clicked, r.checked), r.unchecked) << r.clicked;
}

TEST(HistogramConfigRules, ValidMeanRangeOfTheCheckedFiles)
{
    // The files allow 2 to 80 and 10 to 200. With both checked the valid range is their overlap,
    // from the larger low limit to the smaller high one: 10 to 80.
    const qel::HistMeanRange both = qel::HistValidMeanRange(true, 2, 80, true, 10, 200);
    EXPECT_EQ(both.Low, 10);
    EXPECT_EQ(both.High, 80);
    // With neither file checked, the limits passed in play no part and the fixed range applies,
    // whose low end stays just above zero.
    const qel::HistMeanRange users = qel::HistValidMeanRange(false, 2, 80, false, 10, 200);
    EXPECT_EQ(users.Low, 1e-10);
    EXPECT_EQ(users.High, 10000000);
    EXPECT_EQ(qel::HistMeansCaption(both), QStringLiteral(" Select Means (Valid: 10 - 80) "));
}

TEST(HistogramConfigRules, RangesAndOrderOfTheSelectedSets)
{
    const QStringList lines { SetLine(1, 1, 5, 1, 9), SetLine(2, 2, -2, -6, 3), SetLine(3, 3, 0, -1, 1),
        SetLine(4, 4, -10, -12, -8) };
    // The order must follow the numbers, not the text: as text "-00000002" comes ahead of
    // "-00000010", but set 4 with mean -10 has to precede set 2 with mean -2.
    const QStringList sorted = qel::SortSetLinesByMean(lines);
    // Ends the test on a wrong count, since the next check indexes sorted[0] to sorted[3].
    ASSERT_EQ(sorted.size(), 4);
    EXPECT_EQ((std::array<int, 4> { qel::SetLineNumber(sorted[0]), qel::SetLineNumber(sorted[1]),
                  qel::SetLineNumber(sorted[2]), qel::SetLineNumber(sorted[3]) }),
        (std::array<int, 4> { 4, 2, 3, 1 }));
    double lo = 0, hi = 0;
    // The range spans the sets together: -12 is the minimum of set 4, and 9 is the maximum of set
    // 1.
    qel::GetHistRange(lines, lo, hi);
    EXPECT_EQ(lo, -12);
    EXPECT_EQ(hi, 9);
    // The widths are 8, 9, 2 and 4, so set 3, from -1 to 1, decides.
    EXPECT_EQ(qel::GetSmallestRange(lines), 2);
    // Sets wholly below -1e8 keep their own maximum.
    qel::GetHistRange({ SetLine(1, 1, -3e8, -4e8, -2e8) }, lo, hi);
    EXPECT_EQ(hi, -2e8);
}

TEST(HistogramConfigRules, ChangesCountOnlyWhereTheCodeDraws)
{
    // Code 612 has the source digits 1 and 2, so the user CVs matter while the biological CV and
    // the comparison file do not. Means is filled from index 1; with NumMeans at 2, slot 3 is
    // unused.
    qel::HistConfigChoice shown;
    shown.DesignCode = 612;
    shown.NumMeans = 2;
    shown.Means = { 0, 10, 20 };
    shown.UserCV1 = 5;
    shown.UserCV2 = 10;
    shown.BVCV = 10;
    shown.CompFileName = QStringLiteral("/a.KXD");
    struct Row {
        const char* name;
        std::function<void(qel::HistConfigChoice&)> edit;
        bool changed;
    };
    const Row rows[] = {
        { "nothing", [](auto&) {}, false },
        { "biological CV on an error plot", [](auto& c) { c.BVCV = 12; }, false },
        { "comparison file not drawn", [](auto& c) { c.CompFileName = "/b.KXD"; }, false },
        { "user CV 2", [](auto& c) { c.UserCV2 = 11; }, true },
        { "a mean", [](auto& c) { c.Means[2] = 21; }, true },
        { "an unused mean slot", [](auto& c) { c.Means[3] = 21; }, false },
        { "the code", [](auto& c) { c.DesignCode = 210; }, true },
    };
    for (const Row& r : rows) {
        // A fresh copy for each row keeps one edit from adding to the one before.
        qel::HistConfigChoice pending = shown;
        r.edit(pending);
        EXPECT_EQ(qel::HistConfigChanged(pending, shown), r.changed) << r.name;
    }
    // Code 1334 is biological with the source digits 3 and 4, so the two edits that did not count
    // under 612 now do.
    qel::HistConfigChoice bio = shown, bioShown = shown;
    bio.DesignCode = bioShown.DesignCode = 1334;
    bio.BVCV = 12;
    EXPECT_TRUE(qel::HistConfigChanged(bio, bioShown));
    // Puts the CV back to the shown value, leaving the file name as the one difference to detect.
    bio.BVCV = 10;
    bio.CompFileName = QStringLiteral("/b.KXD");
    EXPECT_TRUE(qel::HistConfigChanged(bio, bioShown));
    // A histogram of sets ignores the user CV but compares the set numbers. These count from index
    // 1 too, so index 2 is still in use with NumSets at 2.
    qel::HistConfigChoice hist = shown, histShown = shown;
    hist.DesignCode = histShown.DesignCode = 500;
    hist.NumSets = histShown.NumSets = 2;
    hist.SetNumbers = histShown.SetNumbers = { 0, 3, 5 };
    hist.UserCV1 = 99;
    EXPECT_FALSE(qel::HistConfigChanged(hist, histShown));
    hist.SetNumbers[2] = 6;
    EXPECT_TRUE(qel::HistConfigChanged(hist, histShown));
}

TEST(HistogramAxes, ItemsGiveTheAxisIntegers)
{
    // 4 x 2.5 from 0: step code 25 at 10^-1, one decimal, "10.0" four wide.
    EXPECT_EQ(qel::HistXAxisOfItem(QStringLiteral("4 x 2.5"), 0, true),
        (std::array<int, 8> { 0, 0, 4, 25, -1, MinorTickCount(25, 4), 4, 1 }));
    // The dialog's width takes the longer of start and end: "-100.0" against "10.0".
    const std::array<int, 8> x = qel::HistXAxisOfItem(QStringLiteral("4 x 27.5"), -100, true);
    // Elements 0 and 1 hold the start as a digit and a power of ten: -1 x 10^2 = -100. Four steps
    // of 27.5 then lead to -100 + 110 = 10, the end whose text is compared for the width in
    // element 6.
    EXPECT_EQ(x[0], -1);
    EXPECT_EQ(x[1], 2);
    EXPECT_EQ(x[7], 1);
    EXPECT_EQ(x[6], 6);
    // Without the dialog's rule the width is 4, that of the end "10.0", although the start is
    // longer.
    EXPECT_EQ(qel::HistXAxisOfItem(QStringLiteral("4 x 27.5"), -100, false)[6], 4);
    // The count depends on the step and the number of intervals together. The expected value for
    // step 20 is looked up with 2, so the trailing zero must not affect the result; 125 is looked
    // up whole.
    const struct {
        int step, n, minor;
    } counts[] = { { 1, 8, 0 }, { 4, 6, 4 }, { 5, 4, 5 }, { 15, 6, 3 }, { 20, 5, MinorTickCountY(2, 5) },
        { 125, 4, MinorTickCountY(125, 4) } };
    for (const auto& c : counts)
        EXPECT_EQ(qel::HistCountMinorTicks(c.step, c.n), c.minor) << c.step;
    const qel::HistCountItem item = qel::HistCountAxisOfItem(QStringLiteral("4 x 25"));
    EXPECT_EQ(item.Intervals, 4);
    EXPECT_EQ(item.Step, 25);
}

TEST(HistogramAxes, EditLimitsAndClamping)
{
    // The limits let the axis widen but not cut into the data: for values from -3 to 12 the
    // minimum may go no higher than -3 and the maximum no lower than 12.
    const qel::HistXEditLimits neg = qel::HistXRangeLimits(-3, 12);
    EXPECT_EQ(neg.MinLow, -99999999999.0);
    EXPECT_EQ(neg.MinHigh, -3);
    EXPECT_EQ(neg.MaxLow, 12);
    // With the largest value at 0 the maximum must still be at least 0.000001, so an axis starting
    // at 0 keeps some length.
    EXPECT_EQ(qel::HistXRangeLimits(0, 0).MaxLow, 0.000001);
    // Text that is no number, whether empty, a lone point or letters, falls back to the lower
    // limit 4. The number 200 is cut to the upper limit 150, and 97 passes through.
    EXPECT_EQ(qel::HistClampedEditValue(QStringLiteral(""), 4, 150), 4);
    EXPECT_EQ(qel::HistClampedEditValue(QStringLiteral("."), 4, 150), 4);
    EXPECT_EQ(qel::HistClampedEditValue(QStringLiteral("abc"), 4, 150), 4);
    EXPECT_EQ(qel::HistClampedEditValue(QStringLiteral("200"), 4, 150), 150);
    EXPECT_EQ(qel::HistClampedEditValue(QStringLiteral("97"), 4, 150), 97);
}

namespace {

// The plot covers x 50 to 450 and y 50 to 350, with y growing downwards. The bands lie outside it,
// to the left of the Y axis and below the X axis. The strokes are placed against these borders, so
// a change to the frame can move them into another region.
class HistogramGesturesTest : public ::testing::Test {
protected:
    // Axes from (50, 350), 400 wide and 300 high, bands of 30 pixels.
    qel::HistGestureFrame F { 600, 420, 50, 350, 400, 300, 30 };
    // Two points are enough, because the name of the shape goes to HistGesture separately and the
    // stroke supplies the place and size. That is why "sgiUp" works with a stroke drawn downwards
    // and "sgiLeft" with one drawn to the right.
    qel::GestureStroke Stroke(int x0, int y0, int x1, int y1)
    {
        qel::GestureStroke s;
        s.Start(x0, y0);
        s.Move(x1, y1);
        return s;
    }
    // A vertical stroke inside the plot of dy pixels.
    qel::GestureStroke PlotStroke(int dy) { return Stroke(200, 349 - dy, 202, 349); }
};

} // namespace

TEST_F(HistogramGesturesTest, PeakRisesByTheStrokesShare)
{
    // Under this error plot code, vertical gestures change MaxRelFrequency. Up takes a share of
    // the points left below 0.95: 5 from 0.90, then 3 from 0.92. The 2.5 points of the first
    // stroke must come out as 2; rounding the half up would give 0.93.
    qel::HistDesignCodeRef() = 210;
    qel::HistUnit().MaxRelFrequency = 0.9;
    // Half the axis: round(0.5 x 5) = 2 points.
    EXPECT_TRUE(qel::HistGesture("sgiUp", PlotStroke(150), F).Redraw);
    EXPECT_DOUBLE_EQ(qel::HistUnit().MaxRelFrequency, 0.92);
    // The full height inside the plot: round(298 / 300 x 3) = 3 points.
    EXPECT_TRUE(qel::HistGesture("sgiUp", PlotStroke(298), F).Redraw);
    EXPECT_DOUBLE_EQ(qel::HistUnit().MaxRelFrequency, 0.95);
    // At 0.95 no points are left, so the gesture beeps and the value stays.
    EXPECT_TRUE(qel::HistGesture("sgiUp", PlotStroke(298), F).Beep);
    EXPECT_DOUBLE_EQ(qel::HistUnit().MaxRelFrequency, 0.95);
    // Down over a fifth: 25 x 0.2 = 5 points.
    EXPECT_TRUE(qel::HistGesture("sgiDown", PlotStroke(60), F).Redraw);
    EXPECT_DOUBLE_EQ(qel::HistUnit().MaxRelFrequency, 0.90);
}

TEST_F(HistogramGesturesTest, IntervalsOfTheHistogramBins)
{
    qel::HistDesignCodeRef() = 100;
    // In mode 2 the number of intervals changes directly. NumPointers starts at 3 so that its
    // reset by the redraw can be seen.
    HistCatMode = 2;
    HistNumIntervals = 50;
    qel::HistUnit().NumPointers = 3;
    EXPECT_TRUE(qel::HistGesture("sgiUp", PlotStroke(150), F).Redraw);
    EXPECT_EQ(HistNumIntervals, 75);
    EXPECT_EQ(qel::HistUnit().NumPointers, 0);
    HistNumIntervals = 10;
    EXPECT_TRUE(qel::HistGesture("sgiDown", PlotStroke(150), F).Beep);
    // In mode 1 the gesture walks through AvailBinList instead. A stroke of 10 pixels is enough to
    // move from entry 0 to entry 1, and the 40 in parentheses becomes HistNumBins. Entry 1 is the
    // last, so the next Up beeps.
    HistCatMode = 1;
    qel::HistUnit().AvailBinList = { "0.5 (20)", "0.25 (40)" };
    HistBinIndex = 0;
    EXPECT_TRUE(qel::HistGesture("sgiUp", PlotStroke(10), F).Redraw);
    EXPECT_EQ(HistBinIndex, 1);
    EXPECT_EQ(HistNumBins, 40);
    EXPECT_TRUE(qel::HistGesture("sgiUp", PlotStroke(10), F).Beep);
}

TEST_F(HistogramGesturesTest, XIntervalsStepThroughThePartitions)
{
    qel::HistDesignCodeRef() = 100;
    HistXScale = { 0, 0, 5, 2, 0, 4, 2, 0 }; // 0 to 10 in 5 intervals
    // Runs from y 330 to 370 and so crosses the X axis at 350, which directs the chevrons at its
    // intervals.
    const qel::GestureStroke across = Stroke(200, 330, 240, 370);
    // Five intervals is the finest division on offer here, so Right beeps. Left finds 4 steps of
    // 25 x 10^-1 = 2.5, which still end at 10. A second Left beeps, and Right leads back to 5
    // steps of 2.
    EXPECT_TRUE(qel::HistGesture("sgiChevronRight", across, F).Beep);
    EXPECT_TRUE(qel::HistGesture("sgiChevronLeft", across, F).Redraw);
    EXPECT_EQ(HistXScale[2], 4);
    EXPECT_EQ(HistXScale[3], 25);
    EXPECT_EQ(HistXScale[4], -1);
    EXPECT_FALSE(HistXAxisSet);
    EXPECT_TRUE(qel::HistGesture("sgiChevronLeft", across, F).Beep);
    EXPECT_TRUE(qel::HistGesture("sgiChevronRight", across, F).Redraw);
    EXPECT_EQ(HistXScale[2], 5);
    EXPECT_EQ(HistXScale[3], 2);
}

TEST_F(HistogramGesturesTest, CountAxisTopAndIntervals)
{
    qel::HistDesignCodeRef() = 100;
    qel::HistData& D = qel::HistUnit().D;
    // The automatic axis has 5 steps of 20, a top of 100, and HistYScale starts out equal to it.
    D.AutoYIntervals = 5;
    D.AutoYStep = 20;
    D.AutoYMinor = 4;
    HistYScale = { 5, 20, 0, 4, 3, 0 };
    const qel::GestureStroke across = Stroke(30, 100, 70, 200);
    EXPECT_TRUE(qel::HistGesture("sgiChevronUp", across, F).Beep);
    // The top stays at 100 but is divided into 4 steps of 25, and UserY.On records that the axis
    // is no longer the automatic one.
    EXPECT_TRUE(qel::HistGesture("sgiChevronDown", across, F).Redraw);
    EXPECT_EQ(HistYScale[0], 4);
    EXPECT_EQ(HistYScale[1], 25);
    EXPECT_TRUE(qel::HistUnit().UserY.On);
    // Down in the Y band at the automatic top beeps; Up at the raised top beeps.
    const qel::GestureStroke band = Stroke(30, 100, 40, 250);
    EXPECT_TRUE(qel::HistGesture("sgiDown", band, F).Beep);
    int n = 0, step = 0, minor = 0;
    // Finds an axis for a count of 140, above the automatic top of 100. Its intervals and step are
    // copied to HistYScale to act as the raised top.
    ScaleCountAxis(140, n, step, minor);
    HistYScale[0] = n;
    HistYScale[1] = step;
    EXPECT_TRUE(qel::HistGesture("sgiUp", band, F).Beep);
    // From the raised top a full-height Down returns to a top with partitions at or above 100.
    EXPECT_TRUE(qel::HistGesture("sgiDown", Stroke(30, 51, 40, 349), F).Redraw);
    EXPECT_EQ(HistYScale[0] * HistYScale[1], 100);
    qel::HistDesignCodeRef() = 210;
    EXPECT_TRUE(qel::HistGesture("sgiUp", band, F).Beep);
}

TEST_F(HistogramGesturesTest, SmallStrokesOpenTheMenu)
{
    // A stroke of 3 by 4 pixels opens the menu and one of 5 by 0 does not, although both are 5
    // pixels long. The sides are therefore measured separately, and 5 is already too much.
    EXPECT_TRUE(qel::HistGesture("", Stroke(100, 100, 103, 104), F).Popup);
    EXPECT_FALSE(qel::HistGesture("", Stroke(100, 100, 108, 104), F).Popup);
    EXPECT_FALSE(qel::HistGesture("", Stroke(100, 100, 105, 100), F).Popup);
    qel::GestureStroke off = Stroke(100, 100, 103, 104);
    off.Tracking = false;
    EXPECT_FALSE(qel::HistGesture("", off, F).Popup);
    // Outside the picture nothing happens.
    EXPECT_FALSE(qel::HistGesture("", Stroke(598, 100, 601, 104), F).Popup);
}

TEST_F(HistogramGesturesTest, SetStepsRangeModesAndReservedShapes)
{
    qel::HistDesignCodeRef() = 100;
    // Inside the plot, Right and Left ask for a step between sets; the reply carries the direction
    // as 1 or -1.
    EXPECT_EQ(qel::HistGesture("sgiRight", Stroke(100, 200, 300, 205), F).StepSet, 1);
    EXPECT_EQ(qel::HistGesture("sgiLeft", Stroke(100, 200, 300, 205), F).StepSet, -1);
    EXPECT_TRUE(qel::HistGesture("sgiCircle", Stroke(100, 100, 200, 200), F).Beep);
    EXPECT_TRUE(qel::HistGesture("ForwardCI", Stroke(100, 100, 200, 200), F).Beep);
    EXPECT_TRUE(qel::HistGesture("L1", Stroke(100, 200, 150, 360), F).Beep);
    // Expanded range of sets from -8 to -1 scales over -8..0.
    qel::HistUnit().HistSelSetList = { SetLine(1, 1, -4, -8, -1) };
    // A stroke below the X axis changes the range mode. Right raises it from 1 to 2, and the reply
    // and the global must agree; at 3 there is no further mode and it beeps.
    HistXRangeMode = 1;
    const qel::HistGestureReply r = qel::HistGesture("sgiRight", Stroke(100, 360, 300, 370), F);
    EXPECT_EQ(r.RangeRadio, 2);
    EXPECT_EQ(HistXRangeMode, 2);
    EXPECT_EQ(HistXScale, qel::ScaleHistXAxis(-8, 0, false));
    HistXRangeMode = 3;
    EXPECT_TRUE(qel::HistGesture("sgiRight", Stroke(100, 360, 300, 370), F).Beep);
    // The unit is shared, so the starting value is read first and the test looks for a flip, not
    // for a fixed value.
    const bool before = qel::HistUnit().XMinorTicks;
    EXPECT_TRUE(qel::HistGesture("sgiUpDown", Stroke(100, 330, 110, 370), F).Redraw);
    EXPECT_NE(qel::HistUnit().XMinorTicks, before);
}

#include "histograms/HistogramGroup.h"
#include "histograms/HistogramPopup.h"

TEST(HistogramGroupRules, ChangesTheGroupDialogReports)
{
    // The X axis of the last drawing runs from 0 to 100; marks at 20 and 50 are stored.
    const qel::HistGroupView view { 334, 0, 100, true, true, true };
    qel::HistGroupValues stored;
    stored.ShowRefMarks = true;
    stored.Ref1 = "20";
    stored.Ref2 = "50";
    stored.RefMarkSize = 24;
    stored.AdjustRep = 1;
    stored.CurrText = "Current file error";
    stored.CompText = "Comparison file error";
    stored.XLabel = "TSH";
    struct Row {
        const char* name;
        std::function<void(qel::HistGroupValues&)> edit;
        bool changed;
    };
    // The marks are compared as a pair, so swapping 20 and 50 changes nothing. Moving 50 to 160
    // counts although 160 lies off the axis, because the mark drawn at 50 disappears. Spaces
    // around a text are trimmed before comparing.
    const Row rows[] = {
        { "nothing", [](auto&) {}, false },
        { "marks in the other order", [](auto& d) { std::swap(d.Ref1, d.Ref2); }, false },
        { "a mark moved", [](auto& d) { d.Ref2 = "60"; }, true },
        { "a mark moved off the axis", [](auto& d) { d.Ref2 = "160"; }, true },
        { "marks switched off", [](auto& d) { d.ShowRefMarks = false; }, true },
        { "size", [](auto& d) { d.RefMarkSize = 30; }, true },
        { "replication", [](auto& d) { d.AdjustRep = 2; }, true },
        { "comparison text drawn", [](auto& d) { d.CompText = "Other lab"; }, true },
        { "current text only trimmed", [](auto& d) { d.CurrText = " Current file error "; }, false },
        { "label", [](auto& d) { d.XLabel = "FT4"; }, true },
    };
    for (const Row& r : rows) {
        qel::HistGroupValues d = stored;
        r.edit(d);
        EXPECT_EQ(qel::HistGroupChanged(d, stored, view), r.changed) << r.name;
    }
    // Marks off the axis are ignored: ticking the box with both outside changes nothing.
    qel::HistGroupValues off;
    off.Ref1 = "150";
    off.Ref2 = "200";
    off.XLabel = "TSH";
    // The size differs as well and is ignored for the same reason: with marks at 150 and 200 on an
    // axis ending at 100, none is drawn that could show it.
    qel::HistGroupValues ticked = off;
    ticked.ShowRefMarks = true;
    ticked.RefMarkSize = 30;
    EXPECT_FALSE(qel::HistGroupChanged(ticked, off, view));
    // A plot without the table or the replication adjustment ignores their controls.
    const qel::HistGroupView plain { 100, 0, 100, false, false, false };
    // The copy keeps the stored marks and label, so the two edited controls are the one possible
    // source of a change.
    qel::HistGroupValues other = stored;
    other.AdjustRep = 3;
    other.CompText = "x";
    EXPECT_FALSE(qel::HistGroupChanged(other, stored, plain));
}

TEST(HistogramGroupRules, PopupEntriesByPlot)
{
    qel::HistTypeOptionArrays o {};
    o.HistIDStyle.fill(4);
    o.HistTableCV[3] = true;
    struct Row {
        int code;
        bool tableS, rAdjust, tableText, data;
        const char* yCaption;
    };
    // Source digits alone do not decide: 230 offers RAdjust, but the biological 1130, also ending
    // in 30, does not. The histogram codes 100 and 500 offer Data and a Y-axis range in place of
    // the maximum relative frequency.
    const Row rows[] = {
        { 100, false, false, false, true, "&Y-Axis Range" },
        { 500, false, false, false, true, "&Y-Axis Range" },
        { 334, true, true, true, false, "Max Relative &Frequency" },
        { 230, false, true, false, false, "Max Relative &Frequency" },
        { 212, false, false, false, false, "Max Relative &Frequency" },
        { 1130, false, false, true, false, "Max Relative &Frequency" },
    };
    for (const Row& r : rows) {
        const qel::HistPopupState s = qel::HistPopupFor(r.code, o);
        EXPECT_EQ(s.TableS, r.tableS) << r.code;
        EXPECT_EQ(s.RAdjust, r.rAdjust) << r.code;
        EXPECT_EQ(s.TableText, r.tableText) << r.code;
        EXPECT_EQ(s.Data, r.data) << r.code;
        EXPECT_EQ(s.YRangeCaption, QString::fromLatin1(r.yCaption)) << r.code;
    }
    // No label option has been switched on yet, so LabelS is off for code 100; setting
    // HistLabelMean[1] alone turns it on.
    EXPECT_FALSE(qel::HistPopupFor(100, o).LabelS);
    o.HistLabelMean[1] = true;
    EXPECT_TRUE(qel::HistPopupFor(100, o).LabelS);
}
