/*
 * Checks when qel::TemplateGraphChanged reports that an edited template would look different in
 * the graph as last drawn. Drawn sets the globals describing that drawing, each case alters one
 * setting in a copy of the base template, and the answer depends on whether the altered item is on
 * show. The second test repeats this for an inset graph, where the inset's own counts matter as
 * well.
 */
#include "GraphDocsSupport.h"

#include "datafiles/FileState.h"
#include "graph/GraphTemplateChange.h"
#include "graph/InsetLayout.h"

using graphdocs::GraphDocsTest;

namespace {

// A variance graph of n functions as last drawn: curves, data and bands as given.
void Drawn(int n, int curves, int data, int bands)
{
    CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = n;
    GraphType = ProfileGraphType = 1;
    BaseDrawnCount = curves;
    BaseDataCount = data;
    BaseBandCount = bands;
    GraphRawData = true;
    // Data and bands are switched on just when their counts are above zero, so switches and counts
    // cannot contradict each other; both minor tick switches stay off, which the minor tick row
    // relies on.
    QPVarData = data > 0;
    QPVarCI = bands > 0;
    QPVarMinorX = QPVarMinorY = false;
}

} // namespace

TEST_F(GraphDocsTest, OnlyVisibleTemplateChangesCount)
{
    TGraphTemplate base;
    SetDefaultGraphTemplate(base);
    base.Mono = false;
    base.GraphColor = 0x000000;
    base.Colors[0] = 0x000000; // function 1 in the graph colour
    base.Colors[1] = 0x0000FF;
    base.DecSep = QStringLiteral("P");
    GraphDecimalSeparator = QLatin1Char('.');
    struct Row {
        const char* name;
        int functions;
        bool title;
        void (*change)(TGraphTemplate&);
        bool visible;
    };
    // Toggling VFColors shows nothing with one function, because Colors[0] equals GraphColor; a
    // second function brings in Colors[1], which differs.
    const Row rows[] = {
        { "title colour, no title drawn", 2, false, [](TGraphTemplate& t) { t.TitleColor = 0x123456; },
            false },
        { "title colour, title drawn", 2, true, [](TGraphTemplate& t) { t.TitleColor = 0x123456; }, true },
        { "one function in the graph colour, curve colours toggled", 1, false,
            [](TGraphTemplate& t) { t.VFColors = !t.VFColors; }, false },
        { "two functions, curve colours toggled", 2, false,
            [](TGraphTemplate& t) { t.VFColors = !t.VFColors; }, true },
        { "minor tick length without minor ticks", 2, false, [](TGraphTemplate& t) { t.MinorLen += 3; },
            false },
        { "axis line width", 1, false, [](TGraphTemplate& t) { t.LineWid += 4; }, true },
        { "comma while the graph shows periods", 1, false,
            [](TGraphTemplate& t) { t.DecSep = QStringLiteral("C"); }, true },
        { "the CV label on a variance graph", 2, false,
            [](TGraphTemplate& t) { t.CVYLabel = QStringLiteral("x"); }, false },
        { "the variance label", 2, false, [](TGraphTemplate& t) { t.VarYLabel = QStringLiteral("x"); },
            true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Drawn(r.functions, r.functions, r.functions, 0);
        TitleStatus = r.title;
        TGraphTemplate w = base;
        r.change(w);
        EXPECT_EQ(qel::TemplateGraphChanged(w, base, 2, QLatin1Char('.')), r.visible);
        // A template compared with itself must give no change whatever is drawn, which rules out a
        // true that does not come from the edit.
        EXPECT_FALSE(qel::TemplateGraphChanged(base, base, 2, QLatin1Char('.')));
    }
}

TEST_F(GraphDocsTest, InsetPlotChangesCountWithTheInsetsOwnCounts)
{
    TGraphTemplate base;
    SetDefaultGraphTemplate(base);
    base.Mono = false;
    base.GraphColor = 0x000000;
    base.DecSep = QStringLiteral("P");
    GraphDecimalSeparator = QLatin1Char('.');
    // A variance base plot that draws nothing counted, an SD inset that draws two curves.
    Drawn(2, 0, 0, 0);
    GraphType = 6;
    QPInset = 12;
    // With the base plot's counts at zero and no titles, labels or IDs, the inset counts alone
    // decide the answers below.
    QPSDData = QPSDCI = false;
    TitleStatus = LabelStatus = IDStatus = false;
    TGraphTemplate w = base;
    w.VFColors = !w.VFColors;
    InsetDrawnCount = InsetDataCount = InsetBandCount = 0;
    EXPECT_FALSE(qel::TemplateGraphChanged(w, base, 2, QLatin1Char('.')));
    InsetDrawnCount = 2;
    EXPECT_TRUE(qel::TemplateGraphChanged(w, base, 2, QLatin1Char('.')));
    EXPECT_FALSE(qel::TemplateGraphChanged(base, base, 2, QLatin1Char('.')));
    // The curve width shows in the inset's curves although the base plot drew none.
    w = base;
    w.VFWid = base.VFWid + 4;
    InsetDrawnCount = 0;
    EXPECT_FALSE(qel::TemplateGraphChanged(w, base, 2, QLatin1Char('.')));
    InsetDrawnCount = 1;
    EXPECT_TRUE(qel::TemplateGraphChanged(w, base, 1, QLatin1Char('.')));
    // GraphType 2 is not the inset type 6, so the one inset curve no longer counts and the wider
    // line is invisible again.
    GraphType = 2;
    EXPECT_FALSE(qel::TemplateGraphChanged(w, base, 1, QLatin1Char('.')));
    InsetDrawnCount = 0;
    GraphType = 1;
    QPInset = 0;
}
