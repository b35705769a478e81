/*
 * Checks the numbers behind the template previews without opening a window: the example data, the
 * axes and line ends, the sizes and positions of the windows, the hatching and the dashes and
 * dots. The fixture builds the example data anew before each of its tests and leaves it in
 * program-wide variables, which the tests then read; SetPreviewAxes likewise leaves its result in
 * GTLayout. The other tests call calculating functions directly and need no fixture. Expected
 * values are mostly literals or short formulas, so a change to the data or a rounding rule shows
 * up as a number.
 */
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "templates/TemplateCommands.h"
#include "templates/TemplatePreviewData.h"
#include "numeric/SmallRoutines.h"
#include "templates/TemplatePreviewLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

class TemplatePreviewDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same 0.85 is expected below as the peak of the first biological curve, so the two
        // have to change together.
        BVPeakScale = 0.85;
        SetArtificialGraphs();
        SetGraphParams();
    }
};

TEST_F(TemplatePreviewDataTest, BiologicalCurvesPeakAndSpanAsTheirSpreads)
{
    // Curve k is a normal density of SD s_k scaled so that curve 1 peaks at 0.85: peak 0.85 * sb / s_k.
    const double mu = 66.7, sb = mu * 0.05;
    // Spreads add as squares: the biological SD is 66.7 * 0.05 = 3.335, and with an assay error of
    // 4 %, 2.668, the second is sqrt(2.668^2 + 3.335^2) = 4.271.
    const double sds[3]
        = { sb, std::sqrt(std::pow(0.04 * mu, 2) + sb * sb), std::sqrt(std::pow(0.08 * mu, 2) + sb * sb) };
    // The ends lie 3.5 SDs either side of the mean: 66.7 - 3.5 * 3.335 = 55.0275 for the first
    // curve. The peaks fall as the spread grows: 0.85 * 3.335 / 4.271 = 0.664 for the second.
    const struct {
        const char* Name;
        double Peak, Lo, Hi;
    } rows[3] = { { "biological", 0.850, 55.0275, 78.3725 }, { "assay 4 %", 0.664, 51.752, 81.648 },
        { "assay 8 %", 0.450, 44.676, 88.724 } };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(rows[k].Name);
        const TBVCurve& c = BVCurves[static_cast<std::size_t>(k)];
        // The search leaves out the first point, which loses nothing because it repeats the
        // second, as checked below.
        const double peak = *std::max_element(c.Y.begin() + 1, c.Y.end());
        EXPECT_NEAR(peak, rows[k].Peak, 0.001);
        EXPECT_NEAR(peak, 0.85 * sb / sds[k], 1e-9);
        EXPECT_NEAR(c.X.front(), rows[k].Lo, 5e-4);
        EXPECT_NEAR(c.X.back(), rows[k].Hi, 5e-4);
        EXPECT_DOUBLE_EQ(c.Y[0], c.Y[1]);
    }
    // 66.7 / 20 is the 5 % SD again, 3.335.
    EXPECT_DOUBLE_EQ(BVPeak, 0.85 * 66.7 / 20);
}

TEST_F(TemplatePreviewDataTest, HistogramFrequenciesAddUpToTheShownCount)
{
    // The count is also held as text, so a changed class count has to keep this sum or the shown
    // number would contradict the bars.
    EXPECT_EQ(std::accumulate(ArtHistCounts.begin(), ArtHistCounts.end(), 0), 123);
    EXPECT_EQ(ArtHistN, QStringLiteral("123"));
    EXPECT_DOUBLE_EQ(ArtHistBounds.front(), 64.5);
    EXPECT_DOUBLE_EQ(ArtHistBounds.back(), 85.5);
}

TEST_F(TemplatePreviewDataTest, BlandAltmanPairsConvertOncePerCreation)
{
    // Copies of the result of the first creation. If the second call converted its own results
    // instead of the given pairs, the first pair would turn from mean 78.86 and difference -2.84
    // into 38.01 and -81.70.
    const auto means = TemplatePreview::BAMeans;
    const auto diffs = TemplatePreview::BADiffs;
    // The first given pair (80.28, 77.44): mean 78.86, difference B - A = -2.84.
    EXPECT_NEAR(TemplatePreview::BAMeans[0], (80.28 + 77.44) / 2, 1e-12);
    EXPECT_NEAR(TemplatePreview::BADiffs[0], 77.44 - 80.28, 1e-12);
    EXPECT_NEAR(TemplatePreview::BAMeans[54], (131.03 + 131.94) / 2, 1e-12);
    SetArtificialGraphs();
    EXPECT_EQ(TemplatePreview::BAMeans, means);
    EXPECT_EQ(TemplatePreview::BADiffs, diffs);
    for (const auto& p : qel::BARawPairs()) {
        EXPECT_GE(p[0], 36.9);
        EXPECT_LE(p[0], 177.36);
        EXPECT_GE(p[1], 42.1);
        EXPECT_LE(p[1], 177.44);
    }
}

TEST_F(TemplatePreviewDataTest, RegressionPairsKeepTheGivenEndsAndBounds)
{
    EXPECT_DOUBLE_EQ(RegX[0], 3.44068767386);
    EXPECT_DOUBLE_EQ(RegY[2], 5.1847841459);
    EXPECT_DOUBLE_EQ(RegX[169], 12.8356715);
    EXPECT_DOUBLE_EQ(RegY[168], 13.40781245);
    // Both upper bounds are below 15, where the regression preview's axes end, so each pair lies
    // within the plot.
    for (int i = 0; i < RegPairCount; ++i) {
        EXPECT_GE(RegX[static_cast<std::size_t>(i)], 0.7199976);
        EXPECT_LE(RegX[static_cast<std::size_t>(i)], 12.8356715);
        EXPECT_GE(RegY[static_cast<std::size_t>(i)], 0.734226124);
        EXPECT_LE(RegY[static_cast<std::size_t>(i)], 14.94209305);
    }
}

TEST_F(TemplatePreviewDataTest, ExampleVariancesAreSquaredSDs)
{
    EXPECT_DOUBLE_EQ(ArtVF[0].Vars[0], 0.00365 * 0.00365);
    EXPECT_DOUBLE_EQ(ArtVF[2].VMax, 0.1715 * 0.1715);
    EXPECT_TRUE(GTCVCI);
    EXPECT_FALSE(GTVarCI);
    EXPECT_FALSE(GTSDCI);
}

TEST_F(TemplatePreviewDataTest, ProfileAxisRunsFourDecades)
{
    // From 0.01 to 100 is four factors of ten, one interval for each. The next call writes over
    // GTLayout, so its values are read before that.
    qel::SetPreviewAxes(1);
    EXPECT_DOUBLE_EQ(GTLayout.XMin, 0.01);
    EXPECT_DOUBLE_EQ(GTLayout.XMax, 100);
    EXPECT_EQ(GTLayout.XIntervals, 4);
    qel::SetPreviewAxes(3);
    EXPECT_DOUBLE_EQ(GTLayout.YMax, 20);
}

TEST_F(TemplatePreviewDataTest, RegressionLinesEndOnTheAxesOrTheTop)
{
    qel::SetPreviewAxes(6);
    // The table of line ends holds only for axes that end at 15, so other axes stop the test here.
    ASSERT_DOUBLE_EQ(GTLayout.XMax, 15);
    ASSERT_DOUBLE_EQ(GTLayout.YMax, 15);
    const struct {
        const char* Name;
        double X1, Y1, X2, Y2;
    } rows[3] = { { "line 1", 0, 0.01848, 15, 14.65848 }, { "line 2", 0.05626, 0, 14.3213, 15 },
        { "line 3", 0.01814, 0, 14.7819, 15 } };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].Name);
        const qel::LineEnds e = qel::RegressionLineEnds(i);
        EXPECT_NEAR(e.X1, rows[i].X1, 5e-5);
        EXPECT_NEAR(e.Y1, rows[i].Y1, 5e-5);
        EXPECT_NEAR(e.X2, rows[i].X2, 5e-5);
        EXPECT_NEAR(e.Y2, rows[i].Y2, 5e-5);
    }
}

TEST(TemplateGeometryTest, WindowOutputAndPrintSizes)
{
    // 1024 * 620 / 640 = 992 and 768 * 400 / 480 = 640.
    const QSize w = qel::TemplatesWindowSize(1024, 768);
    EXPECT_EQ(w.width(), 992);
    EXPECT_EQ(w.height(), 640);
    // 94 % of 1000 is 940, and a seventh of that, rounded, is 134.
    const qel::PreviewFit f = qel::InitialPreviewFit(1000, 94);
    EXPECT_EQ(f.GWid, 940);
    EXPECT_EQ(f.PPI, 134);
    // A measured height of 500 does not fit 376: width 376 * 940 / 500.
    const qel::PreviewFit s = qel::ShrunkPreviewFit(400, 94, 940, 500);
    // 353440 / 500 is cut to 706, and 706 / 7 = 100.86 rounds to 101.
    EXPECT_EQ(s.GWid, 376 * 940 / 500);
    EXPECT_EQ(s.PPI, static_cast<int>(std::lround(s.GWid / 7.0)));
}

TEST(TemplateGeometryTest, FormLeftCentresTheGroupOrPinsItToTheEdges)
{
    // Goes in as the dialog's width and comes back as its left edge on the screen.
    int pos = 430;
    // 992 - 194 + 430 = 1228 > 1024: window at 0, dialog at the right edge.
    EXPECT_EQ(qel::TemplatesFormLeft(1024, 992, 194, pos), 0);
    EXPECT_EQ(pos, 1024 - 430);
    pos = 300;
    // 1600 + 194 - 992 - 300 = 502, halved 251; the dialog starts where the panel would.
    EXPECT_EQ(qel::TemplatesFormLeft(1600, 992, 194, pos), 251);
    // The dialog starts at 1049 and ends at 1349, which leaves the same 251 on the right as on the
    // left.
    EXPECT_EQ(pos, 992 + 251 - 194);
}

TEST(TemplateStringTest, MakeTempStrIsTheWorkingTemplatesText)
{
    SetDefaultGraphTemplate(WorkingTemplate);
    const QString text = qel::MakeTempStr();
    const QStringList values = text.split(QChar(0x7F));
    // The fields are read by position, so their number is settled first. Field 0 is the layout's
    // version and field 29 the description.
    ASSERT_EQ(values.size(), 108);
    EXPECT_EQ(values[0], QStringLiteral("200"));
    EXPECT_EQ(values[1], QStringLiteral("$00D0FFFF"));
    EXPECT_EQ(values[29], QStringLiteral("Program default Template"));
    TGraphTemplate back;
    ParseGraphTemplate(text, back);
    EXPECT_EQ(back, WorkingTemplate);
}

TEST(TemplateDecimalTest, PreviewSeparatorRules)
{
    // C draws with a comma and P with a period whatever the program uses; S keeps the program's
    // own separator.
    const struct {
        const char* DecSep;
        char Program, Drawn, Shown;
    } rows[] = { { "C", '.', ',', ',' }, { "P", ',', '.', '.' }, { "S", ',', ',', ',' },
        { "S", '.', '.', '.' }, { "C", ',', ',', ',' }, { "P", '.', '.', '.' } };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.DecSep) + r.Program);
        EXPECT_EQ(qel::PreviewDrawingSeparator(QString::fromLatin1(r.DecSep), QLatin1Char(r.Program)),
            QLatin1Char(r.Drawn));
        EXPECT_EQ(qel::TemplateDecimalChar(QString::fromLatin1(r.DecSep), QLatin1Char(r.Program)),
            QLatin1Char(r.Shown));
    }
}

} // namespace

namespace {

TEST(BiolHatchTest, ClassesSpacingsAndPhasesOfTheColourCases)
{
    // Counts every pair of slots as overlapping, so no two can share a class.
    const auto all = [](int, int) { return true; };
    // The small numbers stand for colours, and only whether they are equal matters. Three
    // different colours need 3 slots, one equal pair 4, and three equal colours or monochrome 6;
    // the swap is asked for only when BV equals the second error colour.
    const struct {
        const char* Name;
        bool Mono;
        TColor BV, E1, E2;
        int Slots;
        bool Swap;
        int Layers, Spacing;
        std::vector<int> Phases;
    } rows[] = {
        { "distinct colours", false, 1, 2, 3, 3, false, 3, 6, { 1, 3, 5 } },
        { "monochrome", true, 1, 2, 3, 6, false, 6, 8, { 1, 3, 5, 7, 2, 6 } },
        { "all equal", false, 4, 4, 4, 6, false, 6, 8, { 1, 3, 5, 7, 2, 6 } },
        { "BV equals Error 2", false, 5, 6, 5, 4, true, 4, 6, { 1, 3, 5, 2 } },
        { "BV equals Error 1", false, 5, 5, 6, 4, false, 4, 6, { 1, 3, 5, 2 } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        bool swap = false;
        const int n = qel::BiolActiveSlots(r.Mono, r.BV, r.E1, r.E2, swap);
        EXPECT_EQ(n, r.Slots);
        EXPECT_EQ(swap, r.Swap);
        const auto classes = qel::BiolHatchClasses(n, all);
        const int layers = *std::max_element(classes.begin(), classes.end());
        EXPECT_EQ(layers, r.Layers);
        // Three or four classes fit a spacing of 6, six need 8. The phases then take the odd rows
        // first, and even ones once those are used up: 1, 3, 5, then 2.
        const int S = qel::BiolScreenSpacing(layers);
        EXPECT_EQ(S, r.Spacing);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(qel::BiolScreenPhase(classes[static_cast<std::size_t>(i)], S),
                r.Phases[static_cast<std::size_t>(i)]);
    }
    // Black printing of six classes at spacing 24: phase step 4, phases 0, 4, ..., 20.
    EXPECT_EQ(qel::BiolPhaseStep(24, 6), 4);
    // A class count of 0 off screen counts as 1.
    EXPECT_EQ(qel::BiolPhaseStep(8, 0), 8);
}

TEST(BiolHatchTest, SlotsThatDoNotOverlapShareAClass)
{
    // Only slots 0 and 1 overlap, so slot 2 can take class 1 again. The test answers for the lower
    // slot first, so BiolHatchClasses has to ask in that order.
    const auto classes = qel::BiolHatchClasses(3, [](int t, int u) { return t == 0 && u == 1; });
    EXPECT_EQ(classes[0], 1);
    EXPECT_EQ(classes[1], 2);
    EXPECT_EQ(classes[2], 1);
}

TEST(BlandAltmanTextTest, TitleAndLimitLabels)
{
    const struct {
        const char* Raw;
        const char* Title;
    } rows[] = { { "Bland-Altman analysis (N = @)", "Bland-Altman analysis (N = 55)" },
        { "No count", "No count" }, { "@ pairs", "55 pairs" }, { "Pairs: @", "Pairs: 55" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Raw);
        EXPECT_EQ(qel::MakeTitle(QString::fromLatin1(r.Raw), 55), QString::fromLatin1(r.Title));
    }
    EXPECT_EQ(
        qel::LabelWithDecimalSign(QStringLiteral("+1.96*SD"), QLatin1Char(',')), QStringLiteral("+1,96*SD"));
    EXPECT_EQ(
        qel::LabelWithDecimalSign(QStringLiteral("-1,96*SD"), QLatin1Char('.')), QStringLiteral("-1.96*SD"));
    EXPECT_EQ(qel::LabelWithDecimalSign(QStringLiteral("Mean"), QLatin1Char(',')), QStringLiteral("Mean"));
}

} // namespace

namespace {

TEST(ReferencePiecesTest, DashesAndDotsBeginAndEndOnTheLineEnds)
{
    for (int width : { 150, 333, 640, 1201 }) {
        SCOPED_TRACE(width);
        int n = 0, d = 0;
        // Gives the number of dashes and the length of one; the horizontal line has to end at
        // their product, which need not be the width itself.
        SplitIntoDashes(width, n, d);
        const auto h = qel::ProfileHorizontalDashes(width);
        ASSERT_FALSE(h.empty());
        EXPECT_EQ(h.front().From, 0);
        EXPECT_EQ(h.back().To, n * d);
        // The vertical line takes over the horizontal dash length, so its end may miss the full
        // height by one pixel.
        const auto v = qel::ProfileVerticalDashes(width * 7 / 10, d);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.front().From, 0);
        EXPECT_LE(v.back().To, width * 7 / 10);
        EXPECT_GE(v.back().To, width * 7 / 10 - 1);
        const auto ba = qel::BAZeroDashes(width);
        EXPECT_EQ(ba.front().From, 0);
        EXPECT_EQ(ba.back().To, width);
        // The dots run from one spacing in to the end less the dot's half-size.
        const int rho = qel::DotRadius(3), g = rho * qel::DotSpacingFactor(3);
        const auto dots = qel::ProfileHorizontalDots(width, rho, g);
        EXPECT_EQ(dots.front(), g);
        EXPECT_EQ(dots.back(), width - rho);
        const double len = std::hypot(width, width * 0.7);
        // The ends are in pixels along the line, the last rounded: for width 150 the length is
        // hypot(150, 105) = 183.1, so it ends at 183.
        const auto diag = qel::DiagonalDashes(width, len, 2);
        EXPECT_DOUBLE_EQ(diag.front().first, 0);
        EXPECT_DOUBLE_EQ(diag.back().second, std::round(len));
    }
    EXPECT_EQ(qel::DotRadius(1), 1);
    EXPECT_EQ(qel::DotRadius(3), 2);
    EXPECT_EQ(qel::DotRadius(4), 2);
    EXPECT_EQ(qel::DotSpacingFactor(1), 8);
    EXPECT_EQ(qel::DotSpacingFactor(4), 6);
    EXPECT_EQ(qel::DotSpacingFactor(6), 5);
    EXPECT_EQ(qel::DotSpacingFactor(9), 4);
}

} // namespace
