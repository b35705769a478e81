/*
 * Checks the functions that turn the text of the blank histogram's option boxes into axes, limits
 * and change flags. Table rows are run through them: a range or a count maximum gives a list of "n
 * x step" items, a chosen item is decoded into an axis, and an edit that is out of bounds is put
 * back inside its limits. Later tests compare a set of choices with the graph in force or with the
 * stored session options, and check what is written back. No window is opened, and each test
 * builds its own inputs, so none depends on another having run first.
 */
#include "histograms/BlankHistOptions.h"
#include "numeric/AxisLayout.h"

#include <gtest/gtest.h>

namespace {

// Limits that admit the range itself (the automatic axis is the range).
qel::BlankXEditLimits Around(double lo, double hi)
{
    return qel::BlankAutoXLimits(lo, hi);
}

} // namespace

TEST(BlankHistPartitions, XRangesOfferTheirRoundSteps)
{
    // The ends are kept as text because the length of the typed number matters: 100.125 has 7
    // characters and still gets 5 x 0.1, while -100.125 has 8 and loses it although the span is
    // 0.5 in both rows.
    struct Row {
        const char *lo, *hi;
        QStringList items;
    };
    // The ratio case in numbers: 1000.625 / 1000.125 is about 1.0005 and gets nothing, while
    // 100.625 / 100.125 is about 1.005 and still gets its items for the same span of 0.5.
    const Row rows[] = {
        { "0", "1", { "5 x 0.2", "4 x 0.25" } },
        { "0", "7.2", { "4 x 1.8" } },
        { "0", "2.35", {} },
        { "0", "10", { "5 x 2", "4 x 2.5" } },
        { "0", "7.5", { "6 x 1.25", "5 x 1.5" } },
        { "0", "50", { "5 x 10", "4 x 12.5" } },
        { "0", "0.7", { "7 x 0.1" } },
        { "0", "0.05", { "5 x 0.01", "4 x 0.0125" } },
        { "-5", "5", { "5 x 2", "4 x 2.5" } },
        { "1000", "1100", { "5 x 20", "4 x 25" } },
        // Ends of 7 characters leave at most five intervals, of 8 only four.
        { "100.125", "100.625", { "5 x 0.1", "4 x 0.125" } },
        { "-100.125", "-99.625", { "4 x 0.125" } },
        // A positive range of a ratio below 1.001.
        { "1000.125", "1000.625", {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.lo) + ".." + r.hi);
        // The limits are built from the same two strings as the range, so they move with each row
        // and the expected list depends on the range alone.
        const QString lo = QString::fromLatin1(r.lo), hi = QString::fromLatin1(r.hi);
        EXPECT_EQ(qel::ValidXTickIntervals(lo, hi, Around(lo.toDouble(), hi.toDouble())), r.items);
    }
}

TEST(BlankHistPartitions, XRangeOutsideTheEditLimitsOffersNothing)
{
    // Automatic axis 0..1: a hand-set range must hold it.
    const qel::BlankXEditLimits manual = qel::BlankManualXLimits(0, 1, 0);
    EXPECT_EQ(qel::ValidXTickIntervals("0", "1", manual), QStringList({ "5 x 0.2", "4 x 0.25" }));
    // A range wider than the automatic axis is accepted as long as it holds 0..1 completely.
    EXPECT_EQ(qel::ValidXTickIntervals("-5", "5", manual), QStringList({ "5 x 2", "4 x 2.5" }));
    // 0..0.9 cuts off the automatic end 1, and the next range, 0.1..1, cuts off the automatic
    // start 0. One end out of bounds is enough to empty the list.
    EXPECT_TRUE(qel::ValidXTickIntervals("0", "0.9", manual).isEmpty());
    EXPECT_TRUE(qel::ValidXTickIntervals("0.1", "1", manual).isEmpty());
    // 20000000 lies above the fixed upper bound of 10000000 for a maximum.
    EXPECT_TRUE(qel::ValidXTickIntervals("0", "20000000", manual).isEmpty());
    // An empty box or a lone minus sign is not a number, so there is no range to divide, whatever
    // the other box holds.
    EXPECT_TRUE(qel::ValidXTickIntervals("", "1", manual).isEmpty());
    EXPECT_TRUE(qel::ValidXTickIntervals("0", "-", manual).isEmpty());
    // Zero replicates left out: the minimum cannot go below 0.
    const qel::BlankXEditLimits zeros = qel::BlankManualXLimits(0.2, 1, 3);
    // With no zero replicates left out the same field is -9999999, so the third argument is what
    // raises the floor to 0.
    EXPECT_EQ(zeros.MinLow, 0.0);
    // -1..1 holds the automatic axis 0.2..1, so only its start below the floor counts against it.
    // The next range starts on the floor itself, which is allowed.
    EXPECT_TRUE(qel::ValidXTickIntervals("-1", "1", zeros).isEmpty());
    EXPECT_FALSE(qel::ValidXTickIntervals("0", "1", zeros).isEmpty());
}

// The minimum must lie in MinLow..MinHigh and the maximum in MaxLow..MaxHigh. MinHigh is therefore
// the automatic minimum moved up by a tiny factor, and MaxLow the automatic maximum moved down by
// one, so that an edit equal to the automatic end is not refused for a rounding difference.
TEST(BlankHistPartitions, ManualLimitsAreRelaxedTowardsTheOutside)
{
    struct Row {
        double autoMin, autoMax, minHigh, maxLow;
    };
    // The factor has to change with the sign. 2 goes up when multiplied by slightly more than 1,
    // but -4 goes up only when multiplied by slightly less than 1, to -3.99999999996. The second
    // row fails if one factor is used for both signs.
    const Row rows[] = {
        { 2, 10, 2 * 1.000000000001, 10 * 0.99999999999 },
        { -4, -1, -4 * 0.99999999999, -1 * 1.000000000001 },
    };
    for (const Row& r : rows) {
        const qel::BlankXEditLimits L = qel::BlankManualXLimits(r.autoMin, r.autoMax, 0);
        EXPECT_DOUBLE_EQ(L.MinHigh, r.minHigh);
        EXPECT_DOUBLE_EQ(L.MaxLow, r.maxLow);
        // The two strict comparisons check the direction of the shift independently of the
        // products in the table.
        EXPECT_GT(L.MinHigh, r.autoMin);
        EXPECT_LT(L.MaxLow, r.autoMax);
        EXPECT_EQ(L.MinLow, -9999999.0);
        EXPECT_EQ(L.MaxHigh, 10000000.0);
    }
}

// A whole quotient is not enough for an item. 72 gives 4 x 18 but neither 8 x 9 nor 6 x 12, and
// 180 gives 6 x 30 but not 5 x 36 or 4 x 45, so the step itself must also be an accepted one. 23
// has no fitting divisor and gives nothing.
TEST(BlankHistPartitions, CountMaximaOfferWholeSteps)
{
    struct Row {
        int top;
        QStringList items;
    };
    const Row rows[] = {
        { 24, { "8 x 3", "6 x 4", "4 x 6" } },
        { 40, { "8 x 5", "5 x 8", "4 x 10" } },
        { 72, { "4 x 18" } },
        { 1000, { "8 x 125", "5 x 200", "4 x 250" } },
        { 180, { "6 x 30" } },
        { 23, {} },
    };
    // Every top in the table lies inside these limits, so the lists depend on the steps alone.
    const qel::BlankCountLimits wide { 4, 15000 };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.top);
        EXPECT_EQ(qel::ValidYTickIntervals(QString::number(r.top), wide), r.items);
    }
    // Outside the automatic top .. upper limit nothing is offered.
    const qel::BlankCountLimits narrow { 30, 40 };
    // 24 and 48 lie just outside 30..40; 24 was offered three items under the wide limits above.
    // 40 sits on the upper limit and keeps its full list, so the limits are inclusive.
    EXPECT_TRUE(qel::ValidYTickIntervals("24", narrow).isEmpty());
    EXPECT_TRUE(qel::ValidYTickIntervals("48", narrow).isEmpty());
    EXPECT_EQ(qel::ValidYTickIntervals("40", narrow), QStringList({ "8 x 5", "5 x 8", "4 x 10" }));
    // Text with a digit in front is still refused if the whole of it is not a number.
    EXPECT_TRUE(qel::ValidYTickIntervals("4x", narrow).isEmpty());
}

TEST(BlankHistPartitions, CountMaximumLimitsComeFromTheAutomaticAxis)
{
    // Automatic 6 x 4 = 24; 1.4 times it is 33.6, whose count axis is 7 x 5 = 35.
    const qel::BlankCountLimits L = qel::BlankYmaxLimits({ 6, 4, 4 });
    EXPECT_EQ(L.Low, 24);
    // The upper limit is the top of a complete axis, 35, and not the bare product 33.6.
    EXPECT_EQ(L.High, 35);
}

// An axis holds its start and its step as a whole number with a power of ten, without trailing
// zeros: 0.25 is 25 and -2, 20 is 2 and 1, 1000 is 1 and 3. The last two entries are the width and
// decimals of the labels. For 6 x 1.25 from 0.5 the labels need two decimals, as in 0.50, which
// makes the width 4; for 5 x 2 from -5 the minus sign makes it 2.
TEST(BlankHistPartitions, XItemsDecodeIntoAxes)
{
    struct Row {
        const char *item, *min;
        int start, startExp, n, step, stepExp, width, decimals;
    };
    const Row rows[] = {
        { "4 x 0.25", "0", 0, 0, 4, 25, -2, 4, 2 },
        { "5 x 0.2", "0", 0, 0, 5, 2, -1, 3, 1 },
        { "5 x 20", "1000", 1, 3, 5, 2, 1, 4, 0 },
        { "5 x 2", "-5", -5, 0, 5, 2, 0, 2, 0 },
        { "4 x 0.0125", "0", 0, 0, 4, 125, -4, 6, 4 },
        { "6 x 1.25", "0.5", 5, -1, 6, 125, -2, 4, 2 },
    };
    // The table expects no 9 in any column, so a row that wrongly fell back to this axis would
    // show up at once.
    const qel::BlankXAxis none { 9, 9, 9, 9, 9, 9, 9, 9 };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        const qel::BlankXAxis X
            = qel::ExtractXValues(QString::fromLatin1(r.item), QString::fromLatin1(r.min), none);
        EXPECT_EQ(X[0], r.start);
        EXPECT_EQ(X[1], r.startExp);
        EXPECT_EQ(X[2], r.n);
        EXPECT_EQ(X[3], r.step);
        EXPECT_EQ(X[4], r.stepExp);
        // The minor ticks are expected from the step without its power of ten, so steps of 0.2, 2
        // and 20 with the same count share one result.
        EXPECT_EQ(X[5], MinorTickCount(r.step, r.n));
        EXPECT_EQ(X[6], r.width);
        EXPECT_EQ(X[7], r.decimals);
    }
}

TEST(BlankHistPartitions, NoSelectionKeepsTheAxisInForce)
{
    const qel::BlankXAxis X { 0, 0, 6, 15, -1, 3, 3, 1 };
    // Without an item, or without a start to count from, decoding returns the axis it was given
    // unchanged. The second call has a valid item and still falls back, because its minimum is
    // empty.
    EXPECT_EQ(qel::ExtractXValues(QString(), "0", X), X);
    EXPECT_EQ(qel::ExtractXValues("5 x 0.2", "", X), X);
    const qel::BlankCountAxis Y { 7, 9, 3 };
    EXPECT_EQ(qel::ExtractYValues(QString(), Y), Y);
    // The item of an axis not in its list is written as the automatic item would be.
    EXPECT_EQ(qel::BlankXAxisItem(X), QStringLiteral("6 x 1.5"));
    EXPECT_EQ(qel::BlankCountAxisItem(Y), QStringLiteral("7 x 9"));
}

// Steps are counts and stay whole. A step of 1 gets no minor ticks, since no whole count lies
// inside it; for the other rows the minor number divides the step, as 3 divides 15.
TEST(BlankHistPartitions, CountItemsDecodeWithTheirMinorTicks)
{
    struct Row {
        const char* item;
        int n, step, minor;
    };
    const Row rows[] = {
        { "8 x 1", 8, 1, 0 },
        { "8 x 3", 8, 3, 3 },
        { "6 x 4", 6, 4, 4 },
        { "5 x 5", 5, 5, 5 },
        { "6 x 15", 6, 15, 3 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        const qel::BlankCountAxis Y = qel::ExtractYValues(QString::fromLatin1(r.item), {});
        EXPECT_EQ(Y, (qel::BlankCountAxis { r.n, r.step, r.minor }));
    }
}

// Each text is tried both as a maximum and as a minimum. Text that is no number, or that is still
// marked open, gives the automatic end. A value that would cut into 0.2..1 also gives the
// automatic end, so 0.5 becomes 1 as a maximum and 0.2 as a minimum. A value too far out stops at
// the outer bound.
TEST(BlankHistPartitions, LeftEditsAreReplacedOrClamped)
{
    const qel::BlankXEditLimits L = qel::BlankManualXLimits(0.2, 1, 0);
    struct Row {
        const char* text;
        bool open;
        double max, min;
    };
    // Maximum: automatic end 1; minimum: automatic start 0.2.
    const Row rows[] = {
        { "", false, 1, 0.2 },
        { "-", false, 1, 0.2 },
        { "abc", false, 1, 0.2 },
        { "3", true, 1, 0.2 },
        { "3", false, 3, 0.2 },
        { "0.5", false, 1, 0.2 },
        { "0.1", false, 1, 0.1 },
        { "20000000", false, 10000000, 0.2 },
        { "-20000000", false, 1, -9999999 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The tolerance of a few units in the last place is much finer than the relaxation of the
        // limits, so a value that is pulled back must land on the automatic end itself and not on
        // MaxLow or MinHigh.
        EXPECT_DOUBLE_EQ(qel::BlankXmaxLeft(QString::fromLatin1(r.text), r.open, L, 1), r.max);
        EXPECT_DOUBLE_EQ(qel::BlankXminLeft(QString::fromLatin1(r.text), r.open, L, 0.2), r.min);
    }
}

namespace {

// Choices and graph in force that agree in everything, so each row of the test below changes one
// thing from a known "unchanged" state.
struct Fixture {
    qel::BlankGraphChoices C;
    qel::BlankGraphInForce F;
    Fixture()
    {
        F.X = { 0, 0, 5, 2, -1, 4, 3, 1 }; // 0 .. 1 in 5 x 0.2
        // All the bin counts are 20, here and in the choices, so switching the mode alone makes no
        // difference.
        F.BinMode = 1;
        F.NumBins = 20;
        F.BinCount = 20;
        F.YIntervals = 6;
        F.YStep = 4;
        F.DrawnX = 0.5;
        F.DrawnY = 12;
        F.Title = QStringLiteral("Histogram of blank specimen replicates");
        C.X = F.X;
        C.ListedBins = 20;
        C.NumBins = 20;
        C.Y = { 6, 4, 4 };
        C.XPosEnabled = C.YPosEnabled = true;
        // The choices hold label positions as typed text while the graph in force holds numbers,
        // so the comparison has to go through the parsed value.
        C.XPosText = QStringLiteral("0.5");
        C.YPosText = QStringLiteral("12");
        C.Title = F.Title;
    }
};

} // namespace

// Only a changed X span sets the X flag, and only a changed number of bins sets the category flag.
// When both change, the X flag wins and the category flag stays off. Every other difference is
// reported by the return value alone.
TEST(BlankHistGraphRules, ChangeTestNamesWhatChangedFirst)
{
    struct Row {
        const char* name;
        void (*change)(Fixture&);
        bool changed, x, cat, open;
    };
    const Row rows[] = {
        { "nothing", [](Fixture&) {}, false, false, false, false },
        { "X start", [](Fixture& f) { f.C.X[0] = -1; }, true, true, false, false },
        { "X range and bins",
            [](Fixture& f) {
                // 5 x 0.4 moves the end from 1 to 2, so the X change takes precedence over the 25
                // bins set with it.
                f.C.X = { 0, 0, 5, 4, -1, 4, 3, 1 };
                f.C.ListedBins = 25;
            },
            true, true, false, false },
        { "width", [](Fixture& f) { f.C.ListedBins = 25; }, true, false, true, false },
        { "number mode, same count", [](Fixture& f) { f.C.ValueMode = false; }, false, false, false, false },
        { "number mode, other count",
            [](Fixture& f) {
                // Outside value mode NumBins is the count that is compared, 30 against 20. The row
                // before switches the mode with equal counts and is no change.
                f.C.ValueMode = false;
                f.C.NumBins = 30;
            },
            true, false, true, false },
        { "value mode against a typed count",
            [](Fixture& f) {
                // In value mode the listed 20 bins are compared with the 40 in force, so a count
                // typed earlier still registers as different.
                f.F.BinMode = 2;
                f.F.BinCount = 40;
            },
            true, false, true, false },
        { "same span, other intervals",
            [](Fixture& f) {
                // 4 x 0.25 ends at 1 just as 5 x 0.2 does, so the graph has changed but its range
                // has not.
                f.C.X = { 0, 0, 4, 25, -2, 5, 4, 2 };
            },
            true, false, false, false },
        { "count axis",
            [](Fixture& f) {
                // 8 x 3 has the same top, 24, as 6 x 4, so comparing the tops would miss this
                // change.
                f.C.Y = { 8, 3, 3 };
            },
            true, false, false, false },
        { "label X", [](Fixture& f) { f.C.XPosText = QStringLiteral("0.6"); }, true, false, false, false },
        { "label X open", [](Fixture& f) { f.C.XPosText = QStringLiteral("-"); }, true, false, false, true },
        { "label Y empty", [](Fixture& f) { f.C.YPosText.clear(); }, true, false, false, false },
        { "labels off",
            [](Fixture& f) {
                // Positions of labels that are not shown are left out of the comparison; the
                // hidden title further down is treated alike.
                f.F.ShowLabels = false;
                f.C.XPosText = QStringLiteral("0.6");
            },
            false, false, false, false },
        { "title", [](Fixture& f) { f.C.Title = QStringLiteral("Blanks"); }, true, false, false, false },
        { "title blanks", [](Fixture& f) { f.C.Title += QStringLiteral("  "); }, false, false, false, false },
        { "title off",
            [](Fixture& f) {
                f.F.ShowTitle = false;
                f.C.Title = QStringLiteral("Blanks");
            },
            false, false, false, false },
        { "minor X", [](Fixture& f) { f.C.XMinor = false; }, true, false, false, false },
        { "minor Y", [](Fixture& f) { f.C.YMinor = false; }, true, false, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        r.change(f);
        qel::BlankGraphFlags g;
        EXPECT_EQ(qel::BlankGraphChanged(f.C, f.F, g), r.changed);
        EXPECT_EQ(g.XChanged, r.x);
        EXPECT_EQ(g.CatChanged, r.cat);
        EXPECT_EQ(g.LabelTextOpen, r.open);
    }
}

namespace {

// Only entry 1 of each array is filled, the entry that the tests pass as index. The ID line is off
// and the other five lines are on.
qel::HistTypeOptionArrays BlankDefaults()
{
    qel::HistTypeOptionArrays O;
    O.HistColumnStyle[1] = 1;
    O.HistShading[1] = 3;
    O.HistShowTitle[1] = true;
    O.HistShowLabels[1] = true;
    O.HistLabelID[1] = false;
    O.HistLabelN[1] = O.HistLabelMin[1] = O.HistLabelMax[1] = O.HistLabelMean[1] = O.HistLabelSD[1] = true;
    return O;
}

} // namespace

TEST(BlankHistSessionRules, LabelsNeedALineThatCanShow)
{
    struct Row {
        std::array<bool, 6> lines;
        bool parametric, possible;
    };
    // Entries 0, 4 and 5 count only with parametric data: the third row has all three set and
    // still cannot show a label. Entries 1 and 3 are enough without it.
    const Row rows[] = {
        { { false, false, false, false, false, false }, true, false },
        { { true, false, false, false, false, false }, true, true },
        { { true, false, false, false, true, true }, false, false },
        { { false, true, false, false, false, false }, false, true },
        { { false, false, false, true, false, false }, false, true },
        { { false, false, false, false, false, true }, true, true },
    };
    for (const Row& r : rows)
        EXPECT_EQ(qel::BlankLabelLinePossible(r.lines, r.parametric), r.possible);
}

TEST(BlankHistSessionRules, NonparametricLinesAloneSwitchTheLabelsOff)
{
    qel::HistTypeOptionArrays O = BlankDefaults();
    O.HistLabelID[1] = true;
    O.HistLabelN[1] = O.HistLabelMin[1] = O.HistLabelMax[1] = false;
    // The stored switch for labels is still on here. The choices turn it off because ID, mean and
    // SD are the only lines left and the data are not parametric.
    qel::BlankSessionChoices C = qel::BlankSessionOf(O, 1, false);
    EXPECT_FALSE(C.LabelsEnabled);
    EXPECT_FALSE(C.Labels);
    // Writing stores the labels as off but must keep the single line switches, or the user's
    // selection would be lost for later parametric data.
    qel::WriteBlankSession(C, O, 1);
    EXPECT_FALSE(O.HistShowLabels[1]);
    EXPECT_TRUE(O.HistLabelID[1]);
    EXPECT_TRUE(O.HistLabelMean[1]);
    EXPECT_TRUE(O.HistLabelSD[1]);
    // The same lines with parametric data keep the labels.
    O = BlankDefaults();
    O.HistLabelID[1] = true;
    O.HistLabelN[1] = O.HistLabelMin[1] = O.HistLabelMax[1] = false;
    C = qel::BlankSessionOf(O, 1, true);
    EXPECT_TRUE(C.Labels);
}

// Each row is checked in three ways: the choices differ from the options they came from, the
// written options differ from the originals by the same verdict, and the choices no longer differ
// from what was just written.
TEST(BlankHistSessionRules, ChangeTestAndWriter)
{
    const qel::HistTypeOptionArrays O = BlankDefaults();
    struct Row {
        const char* name;
        void (*change)(qel::BlankSessionChoices&);
        bool changed;
    };
    const Row rows[] = {
        { "nothing", [](qel::BlankSessionChoices&) {}, false },
        { "style", [](qel::BlankSessionChoices& c) { c.DataStyle = 2; }, true },
        { "shading", [](qel::BlankSessionChoices& c) { c.Shading = 0; }, true },
        { "title", [](qel::BlankSessionChoices& c) { c.ShowTitle = false; }, true },
        { "labels", [](qel::BlankSessionChoices& c) { c.Labels = false; }, true },
        { "a line", [](qel::BlankSessionChoices& c) { c.Lines[3] = false; }, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::BlankSessionChoices c = qel::BlankSessionOf(O, 1, true);
        r.change(c);
        EXPECT_EQ(qel::BlankSessionChanged(c, O, 1), r.changed);
        // The writer works on a copy so that every row starts from the same options.
        qel::HistTypeOptionArrays written = O;
        qel::WriteBlankSession(c, written, 1);
        EXPECT_EQ(qel::BlankSessionOptionsChanged(O, written, 1), r.changed);
        EXPECT_FALSE(qel::BlankSessionChanged(c, written, 1));
    }
    // With labels off and the box agreeing the lines are not looked at.
    qel::HistTypeOptionArrays off = O;
    off.HistShowLabels[1] = false;
    qel::BlankSessionChoices c = qel::BlankSessionOf(off, 1, true);
    // This would count as a change if the labels were on, as the "a line" row shows.
    c.Lines[1] = false;
    EXPECT_FALSE(qel::BlankSessionChanged(c, off, 1));
}

TEST(BlankHistGroupRules, LabelsCompareAfterValidation)
{
    // Surrounding blanks do not make a label different, and a label left with nothing but blanks
    // is replaced by the second argument.
    EXPECT_FALSE(qel::BlankXLabelChanged("Ferritin", "  Ferritin "));
    EXPECT_TRUE(qel::BlankXLabelChanged("Ferritin", "Ferritin (ug/L)"));
    EXPECT_EQ(qel::BlankXLabelLeft("   ", "Concentration"), QStringLiteral("Concentration"));
    EXPECT_EQ(qel::BlankXLabelLeft(" mg ", "Concentration"), QStringLiteral("mg"));
}
