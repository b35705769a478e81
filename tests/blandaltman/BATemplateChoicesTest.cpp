#include "blandaltman/BATemplateChoices.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ChangeCase {
    const char* Name;
    std::function<void(TGraphTemplate&)> Edit;
    std::function<void(qel::BATemplateView&)> View;
    bool Changed;
};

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

const auto None = [](qel::BATemplateView&) {};

TEST(BATemplateChoices, ChangesThePlotWouldShow)
{
    using V = qel::BATemplateView;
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
    w.BADataOnTop = !s.BADataOnTop;
    qel::BATemplateView view;
    EXPECT_TRUE(qel::BATemplateChanged(w, s, w, view));
    w.Mono = s.Mono = true;
    EXPECT_FALSE(qel::BATemplateChanged(w, s, w, view));
    w.Mono = s.Mono = false;
    w.BADataColor = s.BADataColor = w.GraphColor;
    EXPECT_FALSE(qel::BATemplateChanged(w, s, w, view));
}

TEST(BATemplateChoices, DecimalIsAskedOfTheTemplateGiven)
{
    const TGraphTemplate s = Base(); // "P"
    TGraphTemplate w = s;
    w.DecSep = QStringLiteral("C");
    qel::BATemplateView view;
    view.GraphDecimalChar = QLatin1Char(',');
    EXPECT_FALSE(qel::BATemplateChanged(w, s, w, view)); // after a reload: W calls for the drawn ','
    EXPECT_TRUE(qel::BATemplateChanged(w, s, s, view)); // on Cancel: S calls for '.'
}

} // namespace
