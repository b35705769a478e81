/*
 * Checks the arithmetic that places an inset plot over a base plot. The fixture puts sizes, pads
 * and scales into globals; qel::GetInsetParams reads them together with QPInset and the wanted
 * position, and leaves limits, position and pixel offsets in other globals for the tests to
 * compare. Further tests cover hatch spacings, which come back through the last two arguments, and
 * the inset text sizes, which are put into WorkingTemplate for a time.
 */
#include "GraphTestSupport.h"

#include "datafiles/FileState.h"
#include "graph/InsetLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class InsetLayout : public graphtest::GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        ResetInsetLayoutState();
        // Base plot: 500 x 300 pixels, X from 0 at 2 pixels a unit after a pad of 20, Y at 1.5 a unit.
        QPInset = 13;
        QPLinear = QPVarLinear = true;
        PlotWidth = 500;
        PlotHeight = 300;
        XPad = 20;
        YPad = 0;
        XMin = 0;
        XScale = 2;
        YMin = 0;
        YScale = 1.5;
        InsetWidth = 250;
        InsetHeight = 150;
        // -1001 asks for the default position; rows that test a chosen position replace it by
        // coordinates in axis units.
        QPInsetX = QPInsetY = -1001.0;
    }
};

TEST_F(InsetLayout, DefaultPlacesTheInsetATwentiethFromTheLeftAndAsHighAsAllowed)
{
    qel::GetInsetParams();
    EXPECT_DOUBLE_EQ(InsetXLeftLimit, -10); // 0 - 20 / 2
    EXPECT_DOUBLE_EQ(InsetXRightLimit, 115); // (500 - 250 - 20) / 2
    EXPECT_DOUBLE_EQ(InsetX, 2.5); // 0 - (20 - 500 div 20) / 2
    EXPECT_EQ(InsetLeftOffset, 25); // a twentieth of the plot width
    EXPECT_DOUBLE_EQ(InsetYBottomLimit, 0);
    EXPECT_DOUBLE_EQ(InsetYTopLimit, 150); // (1.25 x 300 - 150 - 0) / 1.5
    EXPECT_DOUBLE_EQ(InsetY, 150);
    EXPECT_EQ(InsetBottomOffset, 225);
    // The inset rises 225 + 150 - 300 = 75 pixels above the base plot's top.
    EXPECT_EQ(std::max(0, InsetBottomOffset + InsetHeight - PlotHeight), 75);
}

TEST_F(InsetLayout, PositionsOutsideTheLimitsAreDrawnAtTheNearestLimitAndKept)
{
    // With a width of 250 the X limits are -10 and 115 and the Y limits 0 and 150. A width of 600
    // gives a right limit of (500 - 600 - 20) / 2 = -60, which lies left of the left limit, and
    // the left limit wins. With 31 the default X is the right limit, not 2.5.
    struct Row {
        const char* Label;
        int Inset;
        double X, Y;
        int Width;
        double ExpectX, ExpectY;
    } rows[] = {
        { "beyond the right", 13, 500, 20, 250, 115, 20 },
        { "below the bottom", 13, 50, -5, 250, 50, 0 },
        { "above the top", 23, 50, 400, 250, 50, 150 },
        { "CV base plot: right edge", 31, -1001, -1001, 250, 115, 150 },
        { "wider than the plot collapses to the left edge", 13, 30, 20, 600, -10, 20 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        QPInset = r.Inset;
        QPInsetX = r.X;
        QPInsetY = r.Y;
        InsetWidth = r.Width;
        qel::GetInsetParams();
        EXPECT_DOUBLE_EQ(InsetX, r.ExpectX);
        EXPECT_DOUBLE_EQ(InsetY, r.ExpectY);
        // The wanted position is left as given; InsetX and InsetY carry the limited one.
        EXPECT_DOUBLE_EQ(QPInsetX, r.X);
        EXPECT_DOUBLE_EQ(QPInsetY, r.Y);
    }
}

TEST_F(InsetLayout, LogarithmicAxesPlaceTheInsetInDecades)
{
    QPLinear = false;
    QPVarLinear = false;
    XMin = 1;
    XScale = 100; // pixels a decade
    YMin = 0.01;
    YPad = 10;
    YScale = 60;
    qel::GetInsetParams();
    // Pixel distances become exponents: the pad of 20 is 0.2 decades, the right limit (500 - 250 -
    // 20) / 100 = 2.3 and the default (25 - 20) / 100 = 0.05.
    EXPECT_NEAR(InsetXLeftLimit, std::pow(10.0, -0.2), 1e-6);
    EXPECT_NEAR(InsetXRightLimit, std::pow(10.0, 2.3), 1e-4);
    EXPECT_NEAR(InsetX, std::pow(10.0, 0.05), 1e-6);
    EXPECT_EQ(InsetLeftOffset, 25);
    // Top: 0.01 x 10^((375 - 150 - 10) / 60); offset back from it: 215 + 10.
    EXPECT_NEAR(InsetYTopLimit / (0.01 * std::pow(10.0, 215.0 / 60)), 1, 1e-12);
    EXPECT_EQ(InsetBottomOffset, 225);
}

TEST_F(InsetLayout, HatchSpacingsOfTheTwoPlots)
{
    using M = qel::InsetOutputMedium;
    // The plot with more levels keeps Offset; the other gets about 2 x its levels x Offset / Min,
    // rounded, then raised where the medium needs it. Base 1 and inset 4 levels at 8 give the base
    // 2 x 1 x 8 / 8 = 2. Without standardizing, with equal levels or in a metafile below 8, both
    // keep Offset.
    struct Row {
        const char* Label;
        M Medium;
        bool Standardize;
        int BaseLevels, InsetLevels, Offset, Min, Base, Inset;
    } rows[] = {
        { "bitmap, spacing at the minimum", M::Bitmap, true, 3, 1, 6, 6, 6, 2 },
        { "metafile below 8 keeps both", M::MetafileOrPrinter, true, 3, 1, 6, 6, 6, 6 },
        { "bitmap, spacing 8: round(2 x 8 / 6) = 3 raised to 4", M::Bitmap, true, 3, 1, 8, 6, 8, 4 },
        { "not standardized", M::Bitmap, false, 3, 1, 6, 6, 6, 6 },
        { "equal levels", M::Bitmap, true, 2, 2, 8, 4, 8, 8 },
        { "the base has fewer levels", M::Bitmap, true, 1, 4, 8, 8, 2, 8 },
        { "metafile at the minimum, 2 levels", M::MetafileOrPrinter, true, 5, 2, 10, 10, 10, 8 },
        { "metafile at the minimum, 5 levels", M::MetafileOrPrinter, true, 6, 5, 12, 12, 12, 10 },
        { "metafile above: round(2 x 2 x 12 / 10) = 5 -> 6 -> 8", M::MetafileOrPrinter, true, 5, 2, 12, 10,
            12, 8 },
        { "metafile above, wide: round(2 x 4 x 20 / 10) = 16", M::MetafileOrPrinter, true, 5, 4, 20, 10, 20,
            16 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Label);
        int base = 0, inset = 0;
        qel::InsetHatchSpacings(
            r.Medium, r.Standardize, r.BaseLevels, r.InsetLevels, r.Offset, r.Min, base, inset);
        EXPECT_EQ(base, r.Base);
        EXPECT_EQ(inset, r.Inset);
    }
}

TEST_F(InsetLayout, LargerInsetSizesAreUsedAndTheTemplateComesBack)
{
    WorkingTemplate.TickSize = 10;
    WorkingTemplate.AxisSize = 12;
    WorkingTemplate.LabelSize = 9;
    // One size above the template's, one below and one equal: the larger wins for each, so 14, 12
    // and 9 are used.
    QPInsetTickSize = 14;
    QPInsetAxisSize = 8;
    QPInsetLabelSize = 9;
    qel::UseLargerInsetSizes();
    EXPECT_EQ(WorkingTemplate.TickSize, 14);
    EXPECT_EQ(WorkingTemplate.AxisSize, 12);
    EXPECT_EQ(WorkingTemplate.LabelSize, 9);
    // UseLargerInsetSizes changes WorkingTemplate itself, so this call has to follow before the
    // template's own sizes are needed again.
    qel::RestoreTemplateSizes();
    EXPECT_EQ(WorkingTemplate.TickSize, 10);
    EXPECT_EQ(WorkingTemplate.AxisSize, 12);
    EXPECT_EQ(WorkingTemplate.LabelSize, 9);
}

} // namespace
