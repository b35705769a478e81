/*
 * Checks which template edits count as a change to the Bland-Altman plot that is on screen, and
 * how the deferred dialog values are loaded, compared and written back. An edit counts only if the
 * current view would show it, so the cases pair an edit with a BATemplateView that shows or hides
 * the affected part. BATemplateChanged compares two whole templates, while
 * BATemplateChoicesChanged compares the deferred values with a template. Those values come from
 * BATemplateChoicesOf and go back through WriteBATemplateChoices. The decimal sign is the
 * exception: it is judged against the character already drawn, not against the other template.
 */
#include "blandaltman/BATemplateChoices.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One table row: Edit alters the working copy, View adjusts a default view, and Changed is the
// expected answer. Name is printed on failure, as the rows share a single assertion.
struct ChangeCase {
    const char* Name;
    std::function<void(TGraphTemplate&)> Edit;
    std::function<void(qel::BATemplateView&)> View;
    bool Changed;
};

// Starts from the defaults but fixes the fields the cases depend on. Colour mode and a data colour
// unlike the graph colour are needed for the on-top switch to be visible, and "P" matches a plot
// drawn with a period.
TGraphTemplate Base()
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Mono = false;
    t.DecSep = QStringLiteral("P");
    t.GraphColor = 0x000000;
    t.BADataColor = 0x0000FF;
    return t;
}

// Leaves the view at its defaults, which the rows take to be a raw plot with title and labels
// shown, and without regression or minor ticks.
const auto None = [](qel::BATemplateView&) {};

TEST(BATemplateChoices, ChangesThePlotWouldShow)
{
    using V = qel::BATemplateView;
    // Many rows come in pairs, the same edit once where the view shows it and once where it does
    // not. A new template field needs both, or a needless redraw or a stale plot would go
    // unnoticed. Type 1 is the percentage plot and type 2 the one normalised by SD; the latter
    // ignores the label colour.
    const ChangeCase cases[] = {
        { "nothing", [](TGraphTemplate&) {}, None, false },
        { "monochrome", [](TGraphTemplate& t) { t.Mono = true; }, None, true },
        { "background", [](TGraphTemplate& t) { t.BGColor = 0x123456; }, None, true },
        { "tick size", [](TGraphTemplate& t) { t.TickSize += 1; }, None, true },
        { "title font shown", [](TGraphTemplate& t) { t.TitleFont = QStringLiteral("X"); }, None, true },
        { "title font hidden", [](TGraphTemplate& t) { t.TitleFont = QStringLiteral("X"); },
            [](V& v) { v.ShowTitle = false; }, false },
        { "title colour in monochrome",
            [](TGraphTemplate& t) {
                t.TitleColor = 0x111111;
                // Mono now differs from the saved template too, and that alone is enough for a
                // change.
                t.Mono = true;
            },
            None, true },
        { "label colour, normalised type", [](TGraphTemplate& t) { t.LabelColor = 0x111111; },
            [](V& v) { v.GraphType = 2; }, false },
        { "label colour, percentage type", [](TGraphTemplate& t) { t.LabelColor = 0x111111; },
            [](V& v) { v.GraphType = 1; }, true },
        { "data colour, no pair in blow-up", [](TGraphTemplate& t) { t.BADataColor = 0x00FF00; },
            [](V& v) { v.NoPairShown = true; }, false },
        { "regression colour without regression", [](TGraphTemplate& t) { t.BARegColor = 0x00FF00; }, None,
            false },
        { "regression colour shown", [](TGraphTemplate& t) { t.BARegColor = 0x00FF00; },
            [](V& v) { v.ShowRegression = true; }, true },
        { "data on top, data in graph colour",
            [](TGraphTemplate& t) {
                t.BADataOnTop = !t.BADataOnTop;
                t.BADataColor = t.GraphColor;
            },
            None, true }, // the data colour itself changed
        { "minor length without minor ticks", [](TGraphTemplate& t) { t.MinorLen += 1; }, None, false },
        { "minor length with Y minor ticks", [](TGraphTemplate& t) { t.MinorLen += 1; },
            [](V& v) { v.YMinorTicks = true; }, true },
        { "decimal comma", [](TGraphTemplate& t) { t.DecSep = QStringLiteral("C"); }, None, true },
        { "system decimal that is a period", [](TGraphTemplate& t) { t.DecSep = QStringLiteral("S"); }, None,
            false },
        { "aspect", [](TGraphTemplate& t) { t.Aspect += 5; }, None, true },
        { "reference style", [](TGraphTemplate& t) { t.BARefStyle = 1 - t.BARefStyle; }, None, true },
        { "percentage label on raw type", [](TGraphTemplate& t) { t.BAYMean = QStringLiteral("x"); }, None,
            false },
        { "SD label on normalised type", [](TGraphTemplate& t) { t.BAYSD = QStringLiteral("x"); },
            [](V& v) { v.GraphType = 2; }, true },
        { "SD label, back-transformed", [](TGraphTemplate& t) { t.BAYSD = QStringLiteral("x"); },
            [](V& v) {
                // A back-transformed SD plot is drawn on the raw scale, so its Y axis takes the
                // raw label and the SD label is out of sight. The next row checks the other half
                // of this rule.
                v.GraphType = 2;
                v.BackTransform = true;
            },
            false },
        { "raw label, back-transformed", [](TGraphTemplate& t) { t.BAYRaw = QStringLiteral("x"); },
            [](V& v) {
                v.GraphType = 2;
                v.BackTransform = true;
            },
            true },
        { "upper label without labels", [](TGraphTemplate& t) { t.BAUpperLabel = QStringLiteral("x"); },
            [](V& v) { v.ShowLabels = false; }, false },
        { "upper label shown", [](TGraphTemplate& t) { t.BAUpperLabel = QStringLiteral("x"); }, None, true },
    };
    for (const ChangeCase& c : cases) {
        const TGraphTemplate s = Base();
        // The edit works on a copy of s, so the two templates differ only in what the row touches.
        // The third argument is the template whose decimal sign is compared with the drawn one,
        // here the edited one.
        TGraphTemplate w = s;
        c.Edit(w);
        qel::BATemplateView view;
        c.View(view);
        EXPECT_EQ(qel::BATemplateChanged(w, s, w, view), c.Changed) << c.Name;
    }
}

TEST(BATemplateChoices, DataOnTopCountsOnlyWhereItCanBeSeen)
{
    TGraphTemplate s = Base();
    TGraphTemplate w = s;
    // The three checks below keep this difference and vary only the colours. Drawing order can be
    // seen only if the data have a colour of their own, so the switch counts in colour mode, but
    // not in monochrome or when data and graph colours are equal.
    w.BADataOnTop = !s.BADataOnTop;
    qel::BATemplateView view;
    EXPECT_TRUE(qel::BATemplateChanged(w, s, w, view));
    w.Mono = s.Mono = true;
    EXPECT_FALSE(qel::BATemplateChanged(w, s, w, view));
    w.Mono = s.Mono = false;
    // Both templates get the same data colour; otherwise the colour difference itself would count
    // as a change.
    w.BADataColor = s.BADataColor = w.GraphColor;
    EXPECT_FALSE(qel::BATemplateChanged(w, s, w, view));
}

TEST(BATemplateChoices, DecimalIsAskedOfTheTemplateGiven)
{
    const TGraphTemplate s = Base(); // "P"
    TGraphTemplate w = s;
    w.DecSep = QStringLiteral("C");
    qel::BATemplateView view;
    // The plot is taken as already drawn with a comma. The DecSep of w and s differ in both calls
    // below, yet the answer depends on the third argument alone.
    view.GraphDecimalChar = QLatin1Char(',');
    EXPECT_FALSE(qel::BATemplateChanged(w, s, w, view)); // after a reload: W calls for the drawn ','
    EXPECT_TRUE(qel::BATemplateChanged(w, s, s, view)); // on Cancel: S calls for '.'
}

} // namespace

namespace {

// Same layout as ChangeCase, but Edit works on the deferred dialog values instead of a template.
struct ChoiceCase {
    const char* Name;
    std::function<void(qel::BATemplateChoices&)> Edit;
    std::function<void(qel::BATemplateView&)> View;
    bool Changed;
};

TEST(BATemplateChoices, DeferredControlsCountWhereThePlotShowsThem)
{
    using C = qel::BATemplateChoices;
    using V = qel::BATemplateView;
    const TGraphTemplate t = Base();
    // The visibility rules match those for whole templates: minor length needs minor ticks, a Y
    // label counts only on its own plot type, and limit labels need labels switched on and a type
    // other than SD.
    const ChoiceCase cases[] = {
        { "as loaded", [](C&) {}, None, false },
        { "untrimmed title",
            [](C& c) {
                // Texts are compared after trimming, because they are trimmed when written; added
                // blanks alone must not cause a redraw.
                c.Texts[qel::BATextTitle] = QLatin1Char(' ') + c.Texts[qel::BATextTitle] + QLatin1Char(' ');
            },
            None, false },
        { "on top in colour", [](C& c) { c.DataOnTop = !c.DataOnTop; }, None, true },
        { "line width", [](C& c) { c.LineWid += 1; }, None, true },
        { "comma after a period drawing", [](C& c) { c.DecSep = QStringLiteral("C"); }, None, true },
        { "system sign as drawn", [](C& c) { c.DecSep = QStringLiteral("S"); }, None, false },
        { "aspect", [](C& c) { c.Aspect = 60; }, None, true },
        { "minor length without minor ticks", [](C& c) { c.MinorLen = 1; }, None, false },
        { "minor length with X minor ticks", [](C& c) { c.MinorLen = c.MinorLen == 1 ? 2 : 1; },
            [](V& v) { v.XMinorTicks = true; }, true },
        { "summary line width", [](C& c) { c.BALineWid += 1; }, None, true },
        { "reference style", [](C& c) { c.RefStyle = 1 - c.RefStyle; }, None, true },
        { "hidden title", [](C& c) { c.Texts[qel::BATextTitle] = QStringLiteral("T"); },
            [](V& v) { v.ShowTitle = false; }, false },
        { "percentage label on raw", [](C& c) { c.Texts[qel::BATextYMean] = QStringLiteral("P"); }, None,
            false },
        { "percentage label on percentage", [](C& c) { c.Texts[qel::BATextYMean] = QStringLiteral("P"); },
            [](V& v) { v.GraphType = 1; }, true },
        { "SD label on SD", [](C& c) { c.Texts[qel::BATextYSD] = QStringLiteral("S"); },
            [](V& v) { v.GraphType = 2; }, true },
        { "raw label on back-transformed SD", [](C& c) { c.Texts[qel::BATextYRaw] = QStringLiteral("R"); },
            [](V& v) {
                // As above, back-transforming brings the raw label onto the SD plot.
                v.GraphType = 2;
                v.BackTransform = true;
            },
            true },
        { "limit label on raw", [](C& c) { c.Texts[qel::BATextUpper] = QStringLiteral("U"); }, None, true },
        { "limit label on SD", [](C& c) { c.Texts[qel::BATextUpper] = QStringLiteral("U"); },
            [](V& v) { v.GraphType = 2; }, false },
        { "limit label with labels off", [](C& c) { c.Texts[qel::BATextLower] = QStringLiteral("L"); },
            [](V& v) { v.ShowLabels = false; }, false },
    };
    for (const ChoiceCase& k : cases) {
        SCOPED_TRACE(k.Name);
        qel::BATemplateChoices c = qel::BATemplateChoicesOf(t);
        // Takes MinorLen straight from the template, so that this field differs only when a row's
        // edit changes it. It must come before Edit, or it would undo the minor length rows.
        c.MinorLen = t.MinorLen;
        k.Edit(c);
        V view;
        // Both signs are set to a period before View runs. That makes "S" resolve to the drawn
        // sign and count as unchanged, while "C" counts as a change.
        view.GraphDecimalChar = QLatin1Char('.');
        view.SystemDecimalChar = QLatin1Char('.');
        k.View(view);
        EXPECT_EQ(qel::BATemplateChoicesChanged(c, t, view), k.Changed);
    }
    // Monochrome plots draw the data in the graph colour: the on-top switch shows nothing.
    TGraphTemplate mono = t;
    mono.Mono = true;
    qel::BATemplateChoices c = qel::BATemplateChoicesOf(mono);
    c.DataOnTop = !c.DataOnTop;
    EXPECT_FALSE(qel::BATemplateChoicesChanged(c, mono, qel::BATemplateView {}));
}

TEST(BATemplateChoices, WritingTrimsAndStoresEveryDeferredValue)
{
    // The new values go into c alone; t is still untouched until WriteBATemplateChoices copies
    // them over, and the checks then read t.
    TGraphTemplate t = Base();
    qel::BATemplateChoices c = qel::BATemplateChoicesOf(t);
    c.DecSep = QStringLiteral("C");
    c.LineWid = 4;
    c.Aspect = 55;
    c.MajorLen = 6;
    c.MinorLen = 3;
    c.BALineWid = 2;
    c.RefStyle = 1;
    // The blanks on both sides must be gone in the stored label, which is expected as "Bias".
    c.Texts[qel::BATextMean] = QStringLiteral("  Bias ");
    qel::WriteBATemplateChoices(c, t);
    EXPECT_EQ(t.DecSep, QStringLiteral("C"));
    EXPECT_EQ(t.LineWid, 4);
    EXPECT_EQ(t.Aspect, 55);
    EXPECT_EQ(t.MajorLen, 6);
    EXPECT_EQ(t.MinorLen, 3);
    EXPECT_EQ(t.BALineWid, 2);
    EXPECT_EQ(t.BARefStyle, 1);
    EXPECT_EQ(t.BAMeanLabel, QStringLiteral("Bias"));
    EXPECT_TRUE(qel::BATemplateTextsMessage(c).isEmpty());
    // A control character inside a text must produce a message. The letter z ends the \x01 escape
    // because it is not a hex digit; a letter from a to f would be read as part of the number.
    c.Texts[qel::BATextX] = QStringLiteral("a\x01z");
    EXPECT_FALSE(qel::BATemplateTextsMessage(c).isEmpty());
    // A stored sign other than S or P loads as Comma.
    t.DecSep = QStringLiteral("?");
    EXPECT_EQ(qel::BATemplateChoicesOf(t).DecSep, QStringLiteral("C"));
}

TEST(BATemplateChoices, EmptiedTextsGetTheDefaults)
{
    // The table is indexed by the BAText constants, so its order must follow theirs. The checks on
    // title and limit labels would catch entries that had moved.
    const auto& f = qel::BATemplateTextFields();
    EXPECT_STREQ(f[qel::BATextTitle].Default, "Bland-Altman analysis (N = @)");
    EXPECT_EQ(f[qel::BATextTitle].MaxLength, 60);
    EXPECT_STREQ(f[qel::BATextUpper].Default, "+1.96*SD");
    EXPECT_EQ(f[qel::BATextLower].MaxLength, 10);
    TGraphTemplate d;
    SetDefaultGraphTemplate(d);
    // Field is a pointer to a TGraphTemplate member, which lets one loop compare every table
    // default with what SetDefaultGraphTemplate stores. The same texts are thus expected in both
    // places, and changing one means changing the other; the caption names the entry that differs.
    for (const auto& field : f)
        EXPECT_EQ(d.*(field.Field), QString::fromLatin1(field.Default)) << field.Caption;
}

} // namespace
