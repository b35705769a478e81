/*
 * Checks the Bartlett homogeneity test from the statistic to the printed lines. Expected
 * statistics come from TextbookChi2, which works on zero-based vectors, while Sets shifts the same
 * data to start at index 1 before qel::BartlettTest reads it. The tail probability is compared
 * with closed forms where they exist and with Boost otherwise. One test goes through the global
 * EstimationSets instead, which Bartlett reads without being passed any sets, and puts the old
 * contents back afterwards.
 */
#include "analysis/Bartlett.h"
#include "estimation/EstimationData.h"
#include "platform/FormatSettings.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Bartlett's statistic written out from its textbook definition.
double TextbookChi2(const std::vector<int>& nu, const std::vector<double>& s2)
{
    // Needs at least two sets, since k = 1 would make the factor 3 * (k - 1) zero, and positive
    // variances for the logarithm.
    const int k = static_cast<int>(nu.size());
    double N = 0, R = 0, pooled = 0, L = 0;
    for (int i = 0; i < k; ++i) {
        N += nu[i];
        R += 1.0 / nu[i];
        pooled += nu[i] * s2[i];
        L += nu[i] * std::log(s2[i]);
    }
    pooled /= N;
    // For nu 2, 3, 4 and s2 1, 4, 9: N = 9, pooled = 50 / 9 = 5.556, the numerator is about 2.485
    // and the correction 1 + 0.9722 / 6 = 1.162, giving about 2.139.
    return (N * std::log(pooled) - L) / (1 + (R - 1 / N) / (3.0 * (k - 1)));
}

// One-based copies as the per-set arrays hold them.
struct Sets {
    Sets(std::vector<int> df, std::vector<double> vars)
        : DF(std::move(df))
        , Vars(std::move(vars))
    {
        // The element put in front is padding, so { 2, 3, 4 } becomes { 0, 2, 3, 4 } and the first
        // set is found at index 1.
        DF.insert(DF.begin(), 0);
        Vars.insert(Vars.begin(), 0.0);
    }
    // Leaves the padding element out of the count.
    int k() const { return static_cast<int>(DF.size()) - 1; }
    std::vector<int> DF;
    std::vector<double> Vars;
};

TEST(BartlettTest, StatisticAndUpperTail)
{
    // Three sets: 2 degrees of freedom, so the upper tail is exp(-chi2 / 2) exactly.
    const std::vector<int> nu { 2, 3, 4 };
    const std::vector<double> s2 { 1.0, 4.0, 9.0 };
    Sets sets(nu, s2);
    // Neither result can be negative, so -1 shows up if the call leaves an output unwritten.
    double chi2 = -1, p = -1;
    qel::BartlettTest(sets.k(), sets.DF, sets.Vars, chi2, p);
    const double expected = TextbookChi2(nu, s2);
    EXPECT_NEAR(chi2, expected, 1e-12 * expected);
    // The incomplete gamma series stops at a relative error of about 3e-7.
    EXPECT_NEAR(p, std::exp(-expected / 2), 1e-7);

    // A set of one degree of freedom weighs 1 in the correction.
    const std::vector<int> nu1 { 1, 5 };
    // Here R = 1 + 1 / 5 = 1.2 and N = 6, so the correction is 1 + (1.2 - 1 / 6) / 3 = 1.344.
    const std::vector<double> s21 { 0.5, 3.0 };
    Sets one(nu1, s21);
    qel::BartlettTest(one.k(), one.DF, one.Vars, chi2, p);
    EXPECT_NEAR(chi2, TextbookChi2(nu1, s21), 1e-12);
    // Chi-square with 1 degree of freedom: P(X > x) = erfc(sqrt(x / 2)).
    EXPECT_NEAR(p, std::erfc(std::sqrt(chi2 / 2)), 1e-7);
}

TEST(BartlettTest, UpperTailAgreesWithAnIndependentChiSquare)
{
    struct Row {
        const char* name;
        std::vector<int> nu;
        std::vector<double> s2;
    };
    const std::vector<Row> rows {
        { "four sets, 3 degrees of freedom", { 4, 4, 9, 2 }, { 1.2, 3.5, 0.8, 7.0 } },
        { "six sets, 5 degrees of freedom", { 1, 2, 3, 5, 8, 13 }, { 0.5, 2.0, 1.5, 4.0, 0.9, 2.5 } },
        { "a large statistic", { 10, 10, 10 }, { 0.01, 1.0, 100.0 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Sets sets(r.nu, r.s2);
        double chi2 = 0, p = 0;
        qel::BartlettTest(sets.k(), sets.DF, sets.Vars, chi2, p);
        const double expected = TextbookChi2(r.nu, r.s2);
        // The tolerance below is a fraction of the expected statistic, so it only makes sense for
        // a value above zero.
        ASSERT_GT(expected, 0);
        EXPECT_NEAR(chi2, expected, 1e-12 * expected);
        const boost::math::chi_squared dist(sets.k() - 1);
        // The complement gives the upper tail directly; 1 - cdf would lose its digits to
        // cancellation when the tail is tiny.
        const double tail = boost::math::cdf(boost::math::complement(dist, expected));
        // With variances 0.01, 1 and 100 the statistic is about 101 and the tail about 1e-22, so
        // the absolute 1e-12 decides there; in the other rows the relative part does.
        EXPECT_NEAR(p, tail, 1e-6 * tail + 1e-12);
    }
}

TEST(BartlettTest, NoResultLeavesTheProbability)
{
    struct Row {
        const char* name;
        std::vector<int> df;
        std::vector<double> vars;
    };
    const std::vector<Row> rows {
        { "equal variances", { 3, 3 }, { 2.0, 2.0 } },
        { "a zero variance", { 3, 3 }, { 0.0, 2.0 } },
        { "a negative variance", { 3, 3 }, { -1.0, 2.0 } },
        { "zero degrees of freedom", { 0, 3 }, { 1.0, 2.0 } },
        { "a variance that is not a number", { 3, 3 }, { std::nan(""), 2.0 } },
        { "an infinite variance", { 3, 3 }, { HUGE_VAL, 2.0 } },
        { "a single set", { 3 }, { 2.0 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Sets sets(r.df, r.vars);
        // Both start values are ones the call would not produce for these rows: chi2 must be
        // overwritten with 0, while p must come back untouched.
        double chi2 = -1, p = 0.123;
        qel::BartlettTest(sets.k(), sets.DF, sets.Vars, chi2, p);
        EXPECT_EQ(chi2, 0.0);
        EXPECT_EQ(p, 0.123);
    }
}

TEST(BartlettTest, ReadsTheExtractedSets)
{
    // EstimationSets is shared by the whole test program, so its contents are copied here and
    // restored right after the call.
    TEstimationSets saved = EstimationSets;
    EstimationSets.Resize(2);
    EstimationSets.NSets = 2;
    // Index 0 stays unused, so after Resize(2) the indices 1 and 2 must both be valid.
    EstimationSets.SetDF[1] = 4;
    EstimationSets.SetDF[2] = 6;
    EstimationSets.SetVars[1] = 1.5;
    EstimationSets.SetVars[2] = 6.0;
    double chi2 = 0, p = 0;
    Bartlett(chi2, p);
    EstimationSets = saved;
    EXPECT_NEAR(chi2, TextbookChi2({ 4, 6 }, { 1.5, 6.0 }), 1e-12);
}

TEST(BartlettTest, ResultLines)
{
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    const QStringList two = qel::MakeHomogeneityLines(2, 1234567.9, 1e-6);
    // Stops the test here if the count is wrong, because the lines are indexed below.
    ASSERT_EQ(two.size(), 4);
    EXPECT_EQ(two[0], QStringLiteral("Bartlett's Test for Homogeneity of Variance"));
    // The fraction is cut off, not rounded: 1234567.9 would otherwise read 1234568.
    EXPECT_EQ(two[1], QStringLiteral("Test Statistic = 1234567"));
    EXPECT_EQ(two[2],
        QStringLiteral("which has approximately a Chi-square distribution with 1 degree-of-freedom."));
    EXPECT_EQ(two[3], QStringLiteral("p < 0,0001"));

    const QStringList five = qel::MakeHomogeneityLines(5, 7.5, 0.25);
    EXPECT_EQ(five[1], QStringLiteral("Test Statistic = 7,5"));
    EXPECT_EQ(five[2],
        QStringLiteral("which has approximately a Chi-square distribution with 4 degrees-of-freedom."));
    EXPECT_EQ(five[3], QStringLiteral("p = 0,25"));
    // The boundary of the "p <" form.
    EXPECT_EQ(qel::BartlettProbabilityText(0.00010001), QStringLiteral("p = 0,0001"));
    // The limit itself belongs to the "<" form; only values above it are printed with "=".
    EXPECT_EQ(qel::BartlettProbabilityText(0.0001), QStringLiteral("p < 0,0001"));
}

} // namespace
