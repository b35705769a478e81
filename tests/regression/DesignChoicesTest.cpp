/*
 * Checks how the regression plot's design and template dialogs decide whether the user changed
 * anything that shows. Loaded and Shown build a state in which the controls agree with the plot; a
 * table row then disturbs one thing, and RegDesignChanged or RegTemplateChanged must report it, or
 * ignore it if the plot does not draw it. The remaining cases cover texts that are refused because
 * of a control character, and the trimming and bounding done when template choices are loaded and
 * written back.
 */
#include "regression/RegressionDesignAxes.h"
#include "regression/RegressionDesignChoices.h"
#include "regression/RegressionTemplateChoices.h"

#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The regression plot's controls as the dialog loads them from matching settings.
struct Pair {
    // The choices c are what the controls hold, often as typed text; s is what the plot shows now,
    // with positions as numbers.
    qel::RegDesignChoices c;
    qel::RegDesignShown s;
};

// Sets both sides of the pair to equal values, so that RegDesignChanged finds no difference until
// a row makes one. A field set on one side alone would make rows fail that have nothing to do with
// it.
Pair Loaded(int kind)
{
    Pair p;
    p.c.Kind = kind;
    // Five intervals of 2 fill the range 0 to 10, in agreement with XMax below; the Y axis has
    // four of 25 up to 100.
    p.c.X = p.s.XAxis = qel::DecodeAxisValues(QStringLiteral("5 x 2"), 0, 10);
    p.c.Y = p.s.YAxis = qel::DecodeAxisValues(QStringLiteral("4 x 25"), 0, 100);
    p.c.TitleChecked = p.s.ShowTitle = true;
    p.c.TitleText = p.s.Title = QStringLiteral("# Regression");
    p.c.LabelChecked = p.s.ShowLabel = true;
    p.c.LabelText = p.s.Label = QStringLiteral("N = @");
    p.s.LabelXPos = 1.25;
    p.s.LabelYPos = 80;
    p.c.LabelXText = QStringLiteral("1.25");
    p.c.LabelYText = QStringLiteral("80");
    p.s.IDStyle = 2;
    // Two IDs are in use, so an edit to the third user character belongs to a fit that is not
    // shown.
    p.s.N = 2;
    p.c.CharKind = p.s.CharIDKind = 4;
    // The stored characters carry a leading blank and count from 0, while the edits count from 1:
    // " a" at index 0 belongs to UserEdits[1]. A lone blank means no character.
    p.s.UserIDs = QStringList { " a", " b", " ", " ", " " };
    p.c.UserEdits[1] = QStringLiteral("a");
    p.c.UserEdits[2] = QStringLiteral("b");
    p.c.IDPosEnabled = true;
    // The position edits show ID 1, so their texts must match 2 and 30. ID 2 is compared through
    // its EditIDX and EditIDY values instead.
    p.c.IDNo = 1;
    p.s.DesignIDX[1] = p.s.EditIDX[1] = 2;
    p.s.DesignIDY[1] = p.s.EditIDY[1] = 30;
    p.s.DesignIDX[2] = p.s.EditIDX[2] = 4;
    p.s.DesignIDY[2] = p.s.EditIDY[2] = 50;
    p.c.IDXText = QStringLiteral("2");
    p.c.IDYText = QStringLiteral("30");
    p.c.TableEnabled = true;
    p.c.TableChecked = p.s.ShowIDTable = true;
    p.c.Separators = p.s.IDSeparators = QStringLiteral(":  ");
    p.s.TableXPos = 6;
    p.s.TableYPos = 20;
    p.c.TableXText = QStringLiteral("6");
    p.c.TableYText = QStringLiteral("20");
    // With no points in range the data style would not count, so the baseline needs some.
    p.s.PointsInRange = 60;
    p.c.DataStyle = p.s.DataStyle = 3;
    p.c.DataSize = p.s.DataSize = 4;
    p.s.XMax = 10;
    p.s.YMax = 100;
    p.c.HLines = p.s.ShowHRefLines = true;
    p.s.HRefPos1 = 40;
    p.s.HRefPos2 = 0;
    p.c.H1Text = QStringLiteral("40");
    p.c.H2Text = QStringLiteral("0");
    p.c.XLabel = p.s.XLabel = QStringLiteral("Method B");
    p.c.YLabel = p.s.YLabel = QStringLiteral("Method A");
    return p;
}

struct Row {
    const char* name;
    int kind;
    std::function<void(Pair&)> change;
    bool changed;
    // Expected to be true only when the range of an axis changes. Going from 5 x 2 to 4 x 2.5
    // keeps 0 to 10, so the plot changes but its axes stay where they are.
    bool axesMoved;
};

TEST(RegDesignChoices, ChangeDetectionByKind)
{
    // Numbers are compared as their edits would show them, so a stored 1.2500000001 still matches
    // the text 1.25. Text rules differ by kind: a blank at the end of the title is ignored for
    // kind 1 and counts for kind 2.
    const Row rows[] = {
        { "nothing changed", 1, [](Pair&) {}, false, false },
        { "title box", 1, [](Pair& p) { p.c.TitleChecked = false; }, true, false },
        { "title text while shown", 1, [](Pair& p) { p.c.TitleText = QStringLiteral("Other"); }, true,
            false },
        { "title text while hidden", 1,
            [](Pair& p) {
                // The title is off on both sides, so the box itself is no change and the different
                // text behind it is not seen.
                p.c.TitleChecked = p.s.ShowTitle = false;
                p.c.TitleText = QStringLiteral("Other");
            },
            false, false },
        { "regression title ending in a blank", 1, [](Pair& p) { p.c.TitleText += QLatin1Char(' '); }, false,
            false },
        { "region title ending in a blank", 2, [](Pair& p) { p.c.TitleText += QLatin1Char(' '); }, true,
            false },
        { "label position typed partly", 1, [](Pair& p) { p.c.LabelXText = QStringLiteral("-"); }, true,
            false },
        { "label position as the edit shows it", 1, [](Pair& p) { p.s.LabelXPos = 1.2500000001; }, false,
            false },
        { "label position moved", 1, [](Pair& p) { p.c.LabelYText = QStringLiteral("81"); }, true, false },
        { "character style", 1, [](Pair& p) { p.c.CharKind = 1; }, true, false },
        { "user character", 1, [](Pair& p) { p.c.UserEdits[2] = QStringLiteral("c"); }, true, false },
        { "user character of a fit not shown", 1, [](Pair& p) { p.c.UserEdits[3] = QStringLiteral("c"); },
            false, false },
        { "ID position of the ID shown", 1, [](Pair& p) { p.c.IDYText = QStringLiteral("31"); }, true,
            false },
        { "ID position being edited of another ID", 1, [](Pair& p) { p.s.EditIDX[2] = 5; }, true, false },
        { "separators untrimmed", 1, [](Pair& p) { p.c.Separators = QStringLiteral(": "); }, true, false },
        { "table off", 1, [](Pair& p) { p.c.TableChecked = false; }, true, false },
        { "minor ticks", 1, [](Pair& p) { p.c.YTick = true; }, true, false },
        { "data style without points in range", 1,
            [](Pair& p) {
                // Style 5 differs from the loaded 3, but there is no point to draw with it.
                p.s.PointsInRange = 0;
                p.c.DataStyle = 5;
            },
            false, false },
        { "data size with points", 1, [](Pair& p) { p.c.DataSize = 6; }, true, false },
        { "reference line moved", 1, [](Pair& p) { p.c.H1Text = QStringLiteral("45"); }, true, false },
        { "invisible reference line moved to another invisible value", 1,
            [](Pair& p) {
                // Both 150 and 200 lie above YMax, which is 100, so neither line is drawn and
                // moving one to the other alters nothing.
                p.s.HRefPos1 = 150;
                p.c.H1Text = QStringLiteral("200");
            },
            false, false },
        { "lines swapped", 1,
            [](Pair& p) {
                // The plot has lines at 40 and 60 and the edits hold 60 and 40. The same two lines
                // are drawn, so the order must not matter.
                p.s.HRefPos2 = 60;
                p.c.H1Text = QStringLiteral("60");
                p.c.H2Text = QStringLiteral("40");
            },
            false, false },
        { "vertical lines switched on at a visible value", 1,
            [](Pair& p) {
                // The position 5 lies within 0 to 10, so a line appears that was not there before.
                p.c.VLines = true;
                p.c.V1Text = QStringLiteral("5");
            },
            true, false },
        { "axis label markup only", 1, [](Pair& p) { p.c.XLabel = QStringLiteral(" Method B "); }, false,
            false },
        { "axis label", 1, [](Pair& p) { p.c.YLabel = QStringLiteral("Method C"); }, true, false },
        { "region plot ignores data and axis labels", 2,
            [](Pair& p) {
                // Two edits that would both count for kind 1, made together on the plot that uses
                // neither.
                p.c.DataSize = 9;
                p.c.YLabel = QStringLiteral("Other");
            },
            false, false },
        { "number of intervals only", 1,
            [](Pair& p) { p.c.X = qel::DecodeAxisValues(QStringLiteral("4 x 2.5"), 0, 10); }, true, false },
        { "axis range", 1, [](Pair& p) { p.c.Y = qel::DecodeAxisValues(QStringLiteral("5 x 40"), 0, 200); },
            true, true },
        { "no tick choice selected", 1, [](Pair& p) { p.c.AxesValid = false; }, true, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A row changes its pair in place, so the next one needs a newly loaded pair.
        Pair p = Loaded(r.kind);
        r.change(p);
        const qel::RegDesignChange d = qel::RegDesignChanged(p.c, p.s);
        EXPECT_EQ(d.Changed, r.changed);
        EXPECT_EQ(d.AxesMoved, r.axesMoved);
    }
}

TEST(RegDesignChoices, ResidualAndQQPlots)
{
    // Starts from an empty pair with few fields set: linear X and a clear box agree with each
    // other, and so do the two data sizes.
    const auto plot = [](int kind) {
        Pair p;
        p.c.Kind = kind;
        p.s.ResidLinearX = true;
        p.c.LogChecked = false;
        p.c.DataSize = p.s.DataSize = 2;
        return p;
    };
    Pair p = plot(3);
    EXPECT_FALSE(qel::RegDesignChanged(p.c, p.s).Changed);
    p.c.LogChecked = true; // the box shows the negation of ResidLinearX
    EXPECT_TRUE(qel::RegDesignChanged(p.c, p.s).Changed);
    p = plot(4);
    // The scale is logarithmic on both sides here, which leaves the origin box as the one
    // difference, and it must be ignored.
    p.s.ResidLinearX = false;
    p.c.LogChecked = true;
    p.c.OriginChecked = true; // no zero origin on a logarithmic axis
    EXPECT_FALSE(qel::RegDesignChanged(p.c, p.s).Changed);
    p = plot(5);
    p.c.LogChecked = true; // the Q-Q plot has no X scale
    EXPECT_FALSE(qel::RegDesignChanged(p.c, p.s).Changed);
    // Shows that kind 5 is still compared, and that the false above came from ignoring the scale
    // box.
    p.c.DataSize = 3;
    EXPECT_TRUE(qel::RegDesignChanged(p.c, p.s).Changed);
}

TEST(RegDesignChoices, TextsThatCannotBeStored)
{
    Pair p = Loaded(1);
    EXPECT_TRUE(qel::RegDesignTextsMessage(p.c).isEmpty());
    // One text from each group of controls is spoiled in turn. UserEdits[3] is among them although
    // that fit is not shown: a text is checked whether or not it is visible.
    for (QString* text :
        { &p.c.TitleText, &p.c.LabelText, &p.c.Separators, &p.c.UserEdits[3], &p.c.XLabel }) {
        Pair q = p;
        // The pointer refers to a field of p. Its distance from the start of p.c finds the same
        // field in the copy q.c, so p stays unspoiled and a round tests one text by itself.
        const std::ptrdiff_t offset = reinterpret_cast<char*>(text) - reinterpret_cast<char*>(&p.c);
        QString& t = *reinterpret_cast<QString*>(reinterpret_cast<char*>(&q.c) + offset);
        t += QChar(127);
        const QString m = qel::RegDesignTextsMessage(q.c);
        EXPECT_TRUE(m.contains(QStringLiteral("control character (character code 127"))) << m.toStdString();
    }
    // The stored form is one blank followed by the trimmed character, so " x " becomes " x" and an
    // empty edit becomes a single blank.
    EXPECT_EQ(qel::StoredUserID(QStringLiteral(" x ")), QStringLiteral(" x"));
    EXPECT_EQ(qel::StoredUserID(QString()), QStringLiteral(" "));
}

// The template and a regression plot on which every element shows.
struct TemplateCase {
    // The template as stored, the dialog's choices made from it, and the plot that decides which
    // of the differences can be seen.
    TGraphTemplate t;
    qel::RegTemplateChoices c;
    qel::RegTemplatePlot p;
};

TemplateCase Shown(int kind)
{
    TemplateCase x;
    SetDefaultGraphTemplate(x.t);
    x.t.DecSep = QStringLiteral("P");
    // The data and line colours must differ, since drawing the data on top is tested as a visible
    // change between colours.
    x.t.RegDataColor = 1;
    x.t.RegLineColor = 2;
    // Taken after the template is complete; a template field set later would already count as a
    // change.
    x.c = qel::RegTemplateChoicesOf(x.t);
    x.p.Kind = kind;
    x.p.N = 2;
    x.p.PointsInRange = 10;
    x.p.XMax = 10;
    x.p.YMax = 10;
    // Agrees with the separator P set in the template above, so the decimal separator is no
    // difference at first.
    x.p.GraphDecSep = QLatin1Char('.');
    x.p.IDStyle = 1;
    x.p.ShowIDs = true;
    // Fits 1 and 3 are on, and IDLine maps ID 1 to fit 1 and ID 2 to fit 3. The names of other
    // fits are therefore not on the plot.
    x.p.FitChecked[1] = x.p.FitChecked[3] = true;
    x.p.IDLine[1] = 1;
    x.p.IDLine[2] = 3;
    return x;
}

struct TemplateRow {
    const char* name;
    int kind;
    std::function<void(TemplateCase&)> change;
    bool changed;
};

TEST(RegTemplateChoices, ChangeDetectionByPlot)
{
    // Returns a reference into the choices, so rows can assign or append through it. The rows
    // capture this helper by reference and must not outlive the test.
    const auto text = [](TemplateCase& x, qel::RegTemplateText i) -> QString& {
        return x.c.Texts[static_cast<std::size_t>(i)];
    };
    const TemplateRow rows[] = {
        { "nothing changed", 1, [](TemplateCase&) {}, false },
        { "line width", 3, [](TemplateCase& x) { ++x.c.LineWid; }, true },
        { "comma while the plot shows a period", 1, [](TemplateCase& x) { x.c.DecSep = QStringLiteral("C"); },
            true },
        { "system separator equal to the drawn one", 1,
            [](TemplateCase& x) { x.c.DecSep = QStringLiteral("S"); }, false },
        { "system separator other than the drawn one", 1,
            [](TemplateCase& x) {
                x.c.DecSep = QStringLiteral("S");
                // The choice S follows this separator. With a comma here and a point on the drawn
                // graph, choosing S would redraw the numbers.
                x.p.Separator = QLatin1Char(',');
            },
            true },
        { "data on top with lines in other colours", 1,
            [](TemplateCase& x) { x.c.DataOnTop = !x.c.DataOnTop; }, true },
        { "data on top in monochrome", 1,
            [](TemplateCase& x) {
                // Monochrome is set in both the template and the choices, so that it is not itself
                // the change found.
                x.t.Mono = x.c.Mono = true;
                x.c.DataOnTop = !x.c.DataOnTop;
            },
            false },
        { "minor length without minor ticks", 1, [](TemplateCase& x) { x.c.MinorLen = 0; }, false },
        { "minor length with minor ticks", 1,
            [](TemplateCase& x) {
                x.c.MinorLen = 0;
                x.p.YMinorTicks = true;
            },
            true },
        { "reference style without lines", 1, [](TemplateCase& x) { x.c.RefStyle = 2; }, false },
        { "reference style with a visible vertical line", 1,
            [](TemplateCase& x) {
                x.c.RefStyle = 2;
                x.p.ShowVRefLines = true;
                // XMax is also 10, so this line lies on the edge of the range and must still count
                // as visible.
                x.p.VRefPos2 = 10;
            },
            true },
        { "regression aspect on a common scale", 1,
            [](TemplateCase& x) {
                x.c.RegAspect = 60;
                // On a common scale the plot takes RegAspect; on separate scales it takes Aspect,
                // as the two rows after this one show.
                x.p.CommonScale = true;
            },
            true },
        { "regression aspect on separate scales", 1, [](TemplateCase& x) { x.c.RegAspect = 60; }, false },
        { "general aspect on separate scales", 1, [](TemplateCase& x) { x.c.Aspect = 60; }, true },
        { "name of a fit shown", 1,
            [&](TemplateCase& x) { text(x, qel::RegTextWLSyx) = QStringLiteral("W"); }, true },
        { "name of a fit not shown", 1,
            [&](TemplateCase& x) { text(x, qel::RegTextOLSxy) = QStringLiteral("O"); }, false },
        { "name trimmed", 1, [&](TemplateCase& x) { text(x, qel::RegTextOLSyx) += QLatin1Char(' '); },
            false },
        { "names with user IDs in the table", 1,
            [&](TemplateCase& x) {
                x.p.IDStyle = 2;
                x.p.CharIDKind = 4;
                x.p.ShowIDTable = true;
                // ID 1 has a blank character here and ID 2 has "b". The name belonging to the
                // blank one is left out of the table, so changing it shows nothing; the next row
                // changes the name of the other.
                x.p.UserIDs = QStringList { " ", " b" };
                text(x, qel::RegTextOLSyx) = QStringLiteral("O");
            },
            false },
        { "names with user IDs, the one with a character", 1,
            [&](TemplateCase& x) {
                x.p.IDStyle = 2;
                x.p.CharIDKind = 4;
                x.p.ShowIDTable = true;
                x.p.UserIDs = QStringList { " ", " b" };
                text(x, qel::RegTextWLSyx) = QStringLiteral("W");
            },
            true },
        { "region axis label", 2, [&](TemplateCase& x) { text(x, qel::RegTextCRX) = QStringLiteral("b"); },
            true },
        { "region line width always shows", 2,
            [](TemplateCase& x) {
                // Without IDs the line width must still count for the region plot.
                x.p.N = 0;
                ++x.c.RegLineWid;
            },
            true },
        { "raw residual label on the scaled plot", 4,
            [&](TemplateCase& x) { text(x, qel::RegTextResRawY) = QStringLiteral("r"); }, false },
        { "raw residual label on the raw plot", 3,
            [&](TemplateCase& x) { text(x, qel::RegTextResRawY) = QStringLiteral("r"); }, true },
        { "residual title not shown", 3,
            [&](TemplateCase& x) { text(x, qel::RegTextResTitle) = QStringLiteral("t"); }, false },
        { "Q-Q title shown", 5,
            [&](TemplateCase& x) {
                // The title is switched on first, because the residual row above shows that a
                // hidden title is ignored.
                x.p.ShowTitle = true;
                text(x, qel::RegTextQQTitle) = QStringLiteral("t");
            },
            true },
        { "Q-Q aspect", 5, [](TemplateCase& x) { x.c.QQAspect = 70; }, true },
        { "Q-Q plot ignores the general aspect", 5, [](TemplateCase& x) { x.c.Aspect = 70; }, false },
    };
    for (const TemplateRow& r : rows) {
        SCOPED_TRACE(r.name);
        TemplateCase x = Shown(r.kind);
        r.change(x);
        EXPECT_EQ(qel::RegTemplateChanged(x.c, x.t, x.p), r.changed);
    }
}

TEST(RegTemplateChoices, WrittenTrimmedAndLoadedWithTheMinorLengthLowered)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.MajorLen = 4;
    // Longer than the major ticks, so loading lowers it from 7 to 4.
    t.MinorLen = 7;
    // A value that is none of the separator codes used in these tests; loading turns it into C.
    t.DecSep = QStringLiteral("X");
    qel::RegTemplateChoices c = qel::RegTemplateChoicesOf(t);
    EXPECT_EQ(c.MinorLen, 4);
    EXPECT_EQ(c.DecSep, QStringLiteral("C"));
    c.Texts[qel::RegTextDeming] = QStringLiteral("  EIV  ");
    c.RefStyle = 1;
    c.QQAspect = 66;
    qel::WriteRegTemplateChoices(c, t);
    EXPECT_EQ(t.RegExyStr, QStringLiteral("EIV"));
    // The reference style is kept in the template's UnusedInt1, so that field is in use despite
    // its name.
    EXPECT_EQ(t.UnusedInt1, 1);
    EXPECT_EQ(t.ResQQAspect, 66);
    // Writing back stores the lowered length and the replaced separator, although neither was
    // edited here.
    EXPECT_EQ(t.MinorLen, 4);
    EXPECT_EQ(t.DecSep, QStringLiteral("C"));
    EXPECT_TRUE(qel::RegTemplateTextsMessage(c).isEmpty());
    // The control character sits in the middle of the text, where trimming cannot remove it, and
    // the message has to name the field it was found in.
    c.Texts[qel::RegTextQQY] = QStringLiteral("Data") + QChar(127) + QStringLiteral("Quantiles");
    EXPECT_TRUE(
        qel::RegTemplateTextsMessage(c).startsWith(QStringLiteral("The Y-axis label of the Q-Q plot")));
}

} // namespace
