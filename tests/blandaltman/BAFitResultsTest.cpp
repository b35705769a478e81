/*
 * Checks where the results of a variance function fit end up in the auto-estimation record.
 * BACandidateEntry picks the row from the candidate number and the grouping, and StoreBACandidate
 * fills it with coefficients, covariances, the BP statistic and its p-value in columns that depend
 * on the model. The straight line has a row of its own and must be stored or marked as failed
 * before ReplaceByStraightLine can put it in a candidate's place. SuppressVaryingCandidates then
 * withdraws approval within one arrangement.
 */
#include "estimation/QELBAEstLibrary.h"
#include "numeric/Distributions.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>

#include <cmath>

namespace {

// Upper tail of chi-squared with one degree of freedom. The complement is used because 1 - cdf
// would lose digits when the tail is small.
double ChiP(double x)
{
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared(1), x));
}

TBlandAltmanAutoVF FreshRecord(bool grouped)
{
    TBlandAltmanAutoVF A;
    InitBlandAltmanAutoVF(A);
    A.Grouped = grouped;
    return A;
}

} // namespace

TEST(BAFitResults, EntriesByArrangement)
{
    EXPECT_EQ(qel::BACandidateEntry(1, false), 1);
    EXPECT_EQ(qel::BACandidateEntry(6, false), 6);
    // Grouped data shift the candidates by 6, so 1 to 6 become 7 to 12; the straight line follows
    // at 13, or 14 when grouped.
    EXPECT_EQ(qel::BACandidateEntry(1, true), 7);
    EXPECT_EQ(qel::BACandidateEntry(6, true), 12);
    EXPECT_EQ(qel::BACandidateEntry(qel::BAStraightLine, false), 13);
    EXPECT_EQ(qel::BACandidateEntry(qel::BAStraightLine, true), 14);
}

TEST(BAFitResults, RowLayoutsByModel)
{
    const double now = 46000.5;
    {
        auto A = FreshRecord(false);
        qel::StoreBACandidate(A, 1, { .Model = 6, .B1 = 4, .SumR = 25, .BP = 2.5 }, now);
        const auto& r = A.VFDetails[1];
        EXPECT_DOUBLE_EQ(r[1], 4);
        // The divisor 5 is the square root of SumR = 25.
        EXPECT_DOUBLE_EQ(r[2], 4 * 2.77185858152 / 5);
        EXPECT_DOUBLE_EQ(r[3], 2.5);
        EXPECT_NEAR(r[4], ChiP(2.5), 1e-6);
        EXPECT_EQ(A.VFModel[1], 6);
        EXPECT_EQ(A.VFTime[1], now);
        EXPECT_EQ(A.VFDiagnostic[1], qel::BADiagStored);
    }
    {
        auto A = FreshRecord(true);
        qel::StoreBACandidate(A, 2, { .Model = 7, .B1 = 0.01, .SumR = 16, .BP = 0 }, now);
        // Candidate 2 of grouped data is row 2 + 6 = 8. Model 7 divides B1 by the root of SumR =
        // 16 without the extra factor that model 6 has.
        const auto& r = A.VFDetails[8];
        EXPECT_DOUBLE_EQ(r[2], 0.01 / 4);
        EXPECT_EQ(r[3], 0);
        // A statistic of 0 leaves the whole distribution above it, so the p-value is exactly 1.
        EXPECT_EQ(r[4], 1);
        EXPECT_EQ(A.VFModel[8], 7);
    }
    {
        auto A = FreshRecord(false);
        qel::StoreBACandidate(A, 4,
            { .Model = 2,
                .B1 = 1,
                .B2 = 2,
                .J = 1.5,
                .PowerForm = -1,
                .Covariances = { 11, 22, 33, 12, 13, 23 },
                .BP = 1 },
            now);
        const auto& r = A.VFDetails[4];
        // Four parameters come first, then six covariances in columns 5 to 10 and BP in 11; the
        // p-value follows in 12.
        const double want[] = { 1, 2, 1.5, -1, 11, 22, 33, 12, 13, 23, 1 };
        for (int i = 1; i <= 11; ++i)
            EXPECT_EQ(r[i], want[i - 1]) << i;
        EXPECT_NEAR(r[12], ChiP(1), 1e-6);
    }
    {
        auto A = FreshRecord(false);
        qel::BACandidateResult R { .Model = 4, .B1 = 1, .B2 = 2, .B3 = 3, .J = 2.5, .BP = 3 };
        // Ten covariances, 0.1 to 1.0, take columns 5 to 14 and push BP to 15 and its p-value to
        // 16.
        for (int i = 1; i <= 10; ++i)
            R.Covariances.push_back(i / 10.0);
        qel::StoreBACandidate(A, 6, R, now);
        const auto& r = A.VFDetails[6];
        EXPECT_EQ(r[4], 2.5);
        EXPECT_EQ(r[5], 0.1);
        EXPECT_EQ(r[14], 1.0);
        EXPECT_EQ(r[15], 3);
        EXPECT_NEAR(r[16], ChiP(3), 1e-6);
    }
    {
        auto A = FreshRecord(false);
        qel::StoreBACandidate(A, 5,
            { .Model = 3, .B1 = 1, .B2 = 2, .J = 1.2, .Covariances = { 1, 2, 3, 4, 5, 6 }, .BP = 0.5 }, now);
        // Model 3 has no PowerForm column, so its covariances end at 9, one column earlier than
        // for model 2.
        EXPECT_EQ(A.VFDetails[5][9], 6);
        EXPECT_EQ(A.VFDetails[5][10], 0.5);
        qel::StoreBACandidate(
            A, 3, { .Model = 8, .B1 = 1, .B2 = 2, .Covariances = { 7, 8, 9 }, .BP = 0.5 }, now);
        // With two coefficients and three covariances the last covariance lands in column 5 and BP
        // in 6.
        EXPECT_EQ(A.VFDetails[3][5], 9);
        EXPECT_EQ(A.VFDetails[3][6], 0.5);
    }
}

TEST(BAFitResults, StraightLineStandsInAndConstantVarianceSuppresses)
{
    const double now = 46000.25;
    auto A = FreshRecord(false);
    A.VFDetails[4][9] = 99; // left from an earlier run
    qel::StoreBACandidate(A, qel::BAStraightLine,
        { .Model = 1, .B1 = 3, .B2 = 0.5, .Covariances = { 1, 2, 3 }, .BP = 0.7 }, now);
    qel::ReplaceByStraightLine(A, 4, qel::BADiagHook);
    EXPECT_EQ(A.VFModel[4], 1);
    EXPECT_EQ(A.VFDiagnostic[4], qel::BADiagHook);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(A.VFDetails[4][i], A.VFDetails[13][i]) << i;
    // Two coefficients, three covariances, BP and the p-value make seven columns; the copy stops
    // there, so the old value in column 9 survives.
    EXPECT_EQ(A.VFDetails[4][9], 99);

    auto G = FreshRecord(true);
    // The line itself failed, so there is no model to copy: row 5 + 6 = 11 keeps model 0 and takes
    // the reason given, while row 14 keeps its own failure.
    qel::StoreBACandidateFailure(G, qel::BAStraightLine, qel::BADiagNumerical);
    qel::ReplaceByStraightLine(G, 5, qel::BADiagNearLine);
    EXPECT_EQ(G.VFModel[11], 0);
    EXPECT_EQ(G.VFDiagnostic[11], qel::BADiagNearLine);
    EXPECT_EQ(G.VFDiagnostic[14], qel::BADiagNumerical);

    qel::StoreBACandidate(G, 1, { .Model = 6, .B1 = 2, .SumR = 9, .BP = 0 }, now);
    qel::SuppressVaryingCandidates(G);
    EXPECT_EQ(G.VFDiagnostic[7], qel::BADiagConstant);
    EXPECT_EQ(G.VFModel[7], 6);
    EXPECT_TRUE(G.Approved[7]);
    // Only the grouped rows after the constant one lose approval; row 2, from the ungrouped
    // arrangement, keeps it.
    for (int k = 8; k <= 12; ++k)
        EXPECT_FALSE(G.Approved[k]) << k;
    EXPECT_TRUE(G.Approved[2]);
}
