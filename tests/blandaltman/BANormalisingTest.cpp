/*
 * Checks how the Bland-Altman analysis turns a fitted variance function into numbers: the SD it
 * predicts at a mean, the half width of that variance, the grouping limit, and the rules for a
 * chosen mean and its blowup view. Several cases fill a local TBlandAltman by hand and call one
 * function on it. The renormalising case analyses pairs first, because it works on the shared
 * BlandAltmanState that the analysis leaves behind.
 */
#include "BAFixture.h"

#include "blandaltman/BANormalising.h"
#include "blandaltman/BAStatistics.h"

using namespace batest;

TEST_F(BAStateTest, PredictedSDByModel)
{
    TBlandAltman B;
    // Here v is a variance while BAPV returns an SD, hence the root below. MDelta picks the form
    // of model 2 at U = 10: 1 gives 2 * (3 + 10)^2 = 338, -1 gives 2 * (30 - 10)^2 = 800 and 0
    // gives (1 + 0.2 * 10)^1.5.
    const struct {
        int model, delta;
        double b1, b2, b3, j, u, v;
    } rows[] = {
        { 1, 0, 2, 0.5, 0, 0, 10, 2 + 5 }, { 2, 0, 1, 0.2, 0, 1.5, 10, std::pow(3.0, 1.5) },
        { 2, 1, 2, 3, 0, 2, 10, 2 * 169.0 }, { 2, -1, 2, 30, 0, 2, 10, 2 * 400.0 },
        { 3, 0, 1, 0.1, 0, 1.8, 10, 1 + 0.1 * std::pow(10.0, 1.8) },
        { 4, 0, 1, 0.2, 0.01, 2.2, 10, 1 + 2 + 0.01 * std::pow(10.0, 2.2) }, { 6, 0, 9, 0, 0, 0, 10, 9 },
        { 7, 0, 0.04, 0, 0, 0, 10, 4 }, { 8, 0, 1, 0.01, 0, 0, 10, 2 },
        { 9, 0, 1, 0.2, 0, 1.5, 10, std::pow(3.0, 1.5) },
        { 10, 0, 1, 0.1, 0, 1.8, 10, 1 + 0.1 * std::pow(10.0, 1.8) },
        { 1, 0, -5, 0.1, 0, 0, 10, 1e-14 }, // not positive: floored
        { 9, 0, -5, 0.1, 0, 1.5, 10, 1e-14 }, // a failing power: floored
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.model);
        B.MModel = r.model;
        B.MDelta = r.delta;
        B.MB1 = r.b1;
        B.MB2 = r.b2;
        B.MB3 = r.b3;
        B.MJ = r.j;
        // The expected SDs run from 1e-7 (the floor) to about 28, so the tolerance is relative; a
        // fixed one would let the floored rows pass with almost any small value.
        EXPECT_NEAR(qel::BAPV(B, r.u), std::sqrt(r.v), 1e-12 * std::sqrt(r.v));
    }
}

TEST_F(BAStateTest, ConfidenceHalfWidthOfThePredictedVariance)
{
    TBlandAltman B;
    InitBlandAltman(B);
    B.MModel = 3;
    B.MB1 = 1;
    B.MB2 = 0.1;
    B.MJ = 1.8;
    EXPECT_EQ(qel::BACI(B, 10), 0); // covariances not available
    // Order from Covar[10] on: the variances of B1, B2 and J, then the covariances B1-B2, B1-J and
    // B2-J.
    const double c[] = { 0.04, 0.0009, 0.01, -0.001, 0.002, -0.0015 };
    for (int i = 0; i < 6; ++i)
        B.Covar[10 + i] = c[i];
    const double U = 10, uj = std::pow(U, 1.8);
    // The derivatives of V = B1 + B2*U^J by B1, B2 and J. The variance of V is the quadratic form
    // of these with the covariances, and the half width is 2.94 times its root.
    const double g1 = 1, g2 = uj, g3 = 0.1 * uj * std::log(U);
    const double q = c[0] * g1 * g1 + c[1] * g2 * g2 + c[2] * g3 * g3
        + 2 * (c[3] * g1 * g2 + c[4] * g1 * g3 + c[5] * g2 * g3);
    EXPECT_NEAR(qel::BACI(B, U), 2.94 * std::sqrt(q), 1e-12 * std::sqrt(q));

    TBlandAltman S;
    InitBlandAltman(S);
    S.MModel = 6;
    S.MB1 = 4;
    // Model 6 takes Covar[1] as the half width itself, whereas model 7 scales it with U squared:
    // 2.94 * 2500 * 0.7 = 5145 at U = 50. Model 5 has none.
    S.Covar[1] = 0.7;
    EXPECT_DOUBLE_EQ(qel::BACI(S, 50), 0.7);
    S.MModel = 7;
    EXPECT_DOUBLE_EQ(qel::BACI(S, 50), 2.94 * 2500 * 0.7);
    S.MModel = 5;
    EXPECT_EQ(qel::BACI(S, 50), 0);
}

TEST_F(BAStateTest, AutoEstimationGroupLimits)
{
    // The maximum is n / 5 rounded down, zero below 25 pairs and at most 10: 44 gives 8, 400 gives
    // 10.
    const struct {
        int n, max;
    } rows[] = { { 24, 0 }, { 25, 5 }, { 29, 5 }, { 30, 6 }, { 44, 8 }, { 49, 9 }, { 50, 10 }, { 400, 10 } };
    for (const auto& r : rows)
        EXPECT_EQ(qel::BAAutoVFGroupMaximum(r.n), r.max) << r.n;
}

TEST_F(BAStateTest, AChangedFunctionIsRenormalised)
{
    auto g = PairGrid(PeakFlowLarge, PeakFlowMini);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    const TBlandAltman before = BlandAltmanState;
    TBlandAltman after = before;
    EXPECT_FALSE(qel::BANormalisingFunctionDiffers(before, after));
    after.Covar[35] = 0.5;
    EXPECT_TRUE(qel::BANormalisingFunctionDiffers(before, after));
    after = before;
    after.FileName = QStringLiteral("?");
    EXPECT_TRUE(qel::BANormalisingFunctionDiffers(before, after));
    after = before;
    after.RM = 99; // a statistic, not the function
    EXPECT_FALSE(qel::BANormalisingFunctionDiffers(before, after));

    // A constant variance of 100 means an SD of 10 at each mean, so the normalised SD must be a
    // tenth of the raw one.
    BlandAltmanState.MModel = 6;
    BlandAltmanState.MB1 = 100;
    auto r = qel::RenormaliseBlandAltman();
    EXPECT_TRUE(r.SDTypeAvailable);
    EXPECT_NEAR(BlandAltmanState.VS, BlandAltmanState.RS / 10, 1e-12);

    // Model 0 has nothing to normalise by: no SD type, no message, and the left-over parameter is
    // cleared.
    BlandAltmanState.MModel = 0;
    BlandAltmanState.MB1 = 3;
    r = qel::RenormaliseBlandAltman();
    EXPECT_FALSE(r.SDTypeAvailable);
    EXPECT_TRUE(r.Message.isEmpty());
    EXPECT_EQ(BlandAltmanState.MB1, 0);
}

TEST_F(BAStateTest, ChosenMeanIsUnshifted)
{
    TBlandAltman B;
    B.MinX = 0.1; // -3.2 + 3.3
    B.MaxX = 153.3;
    EXPECT_NEAR(qel::BADefaultChosenMean(B, 3.3, 0), (0.1 + 153.3) / 2 - 3.3, 1e-12);
    // The midpoint 1.5 less the shift 3.3 would be -1.8, and a negative default becomes 0.
    B.MinX = 1;
    B.MaxX = 2;
    EXPECT_EQ(qel::BADefaultChosenMean(B, 3.3, 0), 0);

    EXPECT_EQ(qel::BAAcceptedChosenMean(50, 10, 100), 50);
    // Rounding error just past the largest mean is let through unchanged; -1 marks a refused mean,
    // and zero is refused even inside the range.
    EXPECT_EQ(qel::BAAcceptedChosenMean(100 + 5e-14, 10, 100), 100 + 5e-14);
    EXPECT_EQ(qel::BAAcceptedChosenMean(120, 10, 100), -1);
    EXPECT_EQ(qel::BAAcceptedChosenMean(0, -10, 100), -1);

    // The span at C in pixels against ten frame heights: SD 2 × (VMU − VML) 4 × 10 px per unit.
    TBlandAltman V;
    // The span is 2 * 4 * 10 = 80 pixels: under ten heights of 9 but not under ten of 8, so the
    // limit itself is refused. Percent units double it to 160.
    V.MModel = 6;
    V.MB1 = 4;
    V.VMU = 2;
    V.VML = -2;
    EXPECT_TRUE(qel::BABlowupAllowed(V, 0, 50, false, 10, 9));
    EXPECT_FALSE(qel::BABlowupAllowed(V, 0, 50, false, 10, 8));
    EXPECT_FALSE(qel::BABlowupAllowed(V, 0, 50, true, 10, 9)); // f = 100 / 50
}
