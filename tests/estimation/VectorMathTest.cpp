// The vector logarithm, exponential and whole-number power of the likelihood passes: relative
// error against the long-double library functions, the special values, the power rule's
// failures, and the passes against the likelihood and derivatives written out in long double.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "estimation/EstimationKernels.h"
#include "estimation/EstimationPasses.h"
#include "estimation/EstimationVectorMath.h"

namespace {

// About 4.5 times the double epsilon of 2.2e-16. The tests compare with less-than, so a worst
// error equal to it fails.
constexpr double Bound = 1e-15;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double RelativeError(double got, long double want)
{
    // A true value of 0 leaves no relative distance to measure, so anything but an exact 0 counts
    // as infinitely wrong.
    if (want == 0)
        return got == 0 ? 0 : Inf;
    return double(std::fabs((static_cast<long double>(got) - want) / want));
}

// NaN wants NaN, an infinity the same infinity, anything else a relative distance below Rel.
void ExpectClose(double got, double want, double rel)
{
    // NaN is asked for first, as it compares unequal to itself; infinities need EXPECT_EQ because
    // their difference is NaN. A wanted 0 makes the margin 0 and so demands an exact 0.
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << got;
    else if (std::isinf(want))
        EXPECT_EQ(got, want);
    else
        EXPECT_NEAR(got, want, std::fabs(want) * rel);
}

std::vector<double> LogUniform(double lo, double hi, int n, unsigned seed)
{
    std::mt19937_64 rng(seed);
    // Drawing the logarithm evenly gives each decade about the same share: 200000 draws over
    // 1e-300 to 1e300 put some 333 in each of 600 decades, where an even draw would crowd nearly
    // all of them near the top.
    std::uniform_real_distribution<double> t(std::log(lo), std::log(hi));
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x)
        v = std::exp(t(rng));
    return x;
}

std::vector<double> Uniform(double lo, double hi, int n, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> t(lo, hi);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x)
        v = t(rng);
    return x;
}

TEST(VectorMath, LogIsWithinTheBoundOverTheWholeRange)
{
    // Close to 1 the logarithm goes to 0, so a tiny absolute error becomes a large relative one.
    // Subnormal inputs lack the implicit leading mantissa bit, and the values beside the square
    // roots of 2 and 1/2 lie where logarithm reductions usually change the exponent.
    const struct {
        const char* name;
        std::vector<double> x;
    } rows[] = {
        { "normal range", LogUniform(1e-300, 1e300, 200000, 1) },
        { "near one", Uniform(0.75, 1.5, 200000, 2) },
        { "very near one", Uniform(1 - 1e-9, 1 + 1e-9, 20000, 3) },
        { "subnormal", LogUniform(5e-324, 2e-308, 20000, 4) },
        { "edges",
            { std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::denorm_min(), 1.4142135623730951, 1.4142135623730949,
                0.7071067811865476, 2, 0.5, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0) } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<double> got(row.x.size());
        qel::vec::LogArray(row.x.data(), got.data(), int(row.x.size()));
        double worst = 0;
        for (std::size_t i = 0; i < row.x.size(); ++i)
            worst = std::max(worst, RelativeError(got[i], std::log(static_cast<long double>(row.x[i]))));
        EXPECT_LT(worst, Bound);
    }
    // log(1) is exactly 0.
    const double one = 1;
    // Starting from -1 shows a missing write, which a start at 0 would hide.
    double r = -1;
    qel::vec::LogArray(&one, &r, 1);
    EXPECT_EQ(r, 0.0);
}

TEST(VectorMath, ExpIsWithinTheBoundWhereTheResultIsNormal)
{
    // Just above 709.78 the result overflows and just below -708.39 it stops being normal. 0.34657
    // is ln(2) / 2, the edge of the reduced range once whole multiples of ln(2) are taken out; one
    // row straddles it and the last row holds it with both signs.
    const struct {
        const char* name;
        std::vector<double> x;
    } rows[] = {
        { "whole range", Uniform(-708, 709.7, 200000, 5) },
        { "near zero", Uniform(-1e-3, 1e-3, 50000, 6) },
        { "reduction edges", Uniform(-0.36, 0.36, 50000, 7) },
        { "edges", { 0, 709.78, -708.39, 1, -1, 0.34657359027997264, -0.34657359027997264, 1e-300 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<double> got(row.x.size());
        qel::vec::ExpArray(row.x.data(), got.data(), int(row.x.size()));
        double worst = 0;
        for (std::size_t i = 0; i < row.x.size(); ++i)
            worst = std::max(worst, RelativeError(got[i], std::exp(static_cast<long double>(row.x[i]))));
        EXPECT_LT(worst, Bound);
    }
}

TEST(VectorMath, SpecialValuesAsTheLibraryGivesThem)
{
    // The smallest subnormal, 4.9e-324, is exp of about -744.4 and half of it exp of about -745.1,
    // so -746 rounds to 0. At the other end 710 is just past the overflow point, while its
    // logarithm is an ordinary number.
    const struct {
        const char* name;
        double x, log, exp;
    } rows[] = {
        { "zero", 0.0, -Inf, 1 },
        { "negative zero", -0.0, -Inf, 1 },
        { "negative", -2.5, NaN, std::exp(-2.5) },
        { "infinity", Inf, Inf, Inf },
        { "minus infinity", -Inf, NaN, 0 },
        { "not a number", NaN, NaN, NaN },
        { "exp overflows", 710, std::log(710.0), Inf },
        { "exp underflows", -746, NaN, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        double l = 0, e = 0;
        qel::vec::LogArray(&row.x, &l, 1);
        qel::vec::ExpArray(&row.x, &e, 1);
        ExpectClose(l, row.log, Bound);
        ExpectClose(e, row.exp, Bound);
    }
    // Subnormal results of exp: within one unit of the smallest subnormal.
    const double x = -740;
    double e = 0;
    qel::vec::ExpArray(&x, &e, 1);
    // exp(-740) is about 4.2e-322, some 85 units of the smallest subnormal. One unit is then more
    // than 1 % of the value, so the relative bound cannot be applied.
    EXPECT_NEAR(e, double(std::exp(static_cast<long double>(x))), std::numeric_limits<double>::denorm_min());
}

// The power rule for whole exponents: repeated squaring, so a negative base is allowed; an overflow
// on the way is a failure (NaN); a zero base with a negative exponent is a division by zero.
TEST(VectorMath, WholePowersKeepThePowerRule)
{
    // The reciprocal for a negative exponent is taken after the power is built, which decides the
    // extreme rows. 1e200 with -2 overflows on the way and fails instead of giving 0, while 1e-200
    // with -2 first underflows to 0 and its reciprocal is infinite.
    const struct {
        const char* name;
        double b;
        long long n;
        double want; // NaN: a failure
    } rows[] = {
        { "square", 3, 2, 9 },
        { "negative base, odd", -2, 5, -32 },
        { "negative base, even", -2, 4, 16 },
        { "reciprocal", 4, -1, 0.25 },
        { "negative base, negative exponent", -2, -3, -0.125 },
        { "zero exponent", 0, 0, 1 },
        { "zero base, negative exponent", 0, -2, Inf },
        { "overflow", 1e200, 2, NaN },
        { "overflow with a negative exponent", 1e200, -2, NaN },
        { "underflow", 1e-200, 2, 0 },
        { "underflow with a negative exponent", 1e-200, -2, Inf },
        { "large exponent", 1.0000001, 64, std::pow(1.0000001, 64) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Eight doubles fill one 512-bit vector; with the same base throughout, each lane must
        // give the same answer.
        double in[8], out[8];
        for (double& v : in)
            v = row.b;
        qel::vec::IntPowArray(in, out, 8, row.n);
        const double scalar = qel::kernel::IntPow(row.b, row.n);
        for (double v : out) {
            ExpectClose(v, row.want, 2e-15); // six roundings at most
            EXPECT_EQ(std::isnan(v), std::isnan(scalar));
            if (!std::isnan(v)) {
                EXPECT_EQ(v, scalar); // the same bits as the scalar rule
            }
        }
    }
}

// Sets with df > 0 in the pass layout.
struct PassData {
    std::vector<double> U, S2, DF, LnU, LnS2;
    explicit PassData(int n)
    {
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> chi(0.2, 3);
        for (int i = 0; i < n; ++i) {
            // n must be at least 2, as n - 1 divides. The means run evenly from 1 to 1000, and the
            // variances are the curve (0.5 + 0.05 * U)^2 times a random factor from 0.2 to 3, so
            // they scatter to both sides of it.
            const double u = 1 + 999.0 * i / (n - 1);
            const double v = (0.5 + 0.05 * u) * (0.5 + 0.05 * u);
            U.push_back(u);
            S2.push_back(v * chi(rng));
            DF.push_back(1 + i % 4);
            LnU.push_back(std::log(u));
            LnS2.push_back(std::log(S2.back()));
        }
    }
    qel::pass::SetArrays Arrays() const
    {
        // Only pointers are handed out: they hold while this object lives and its vectors are not
        // resized, and a changed element is seen by the next pass. UPowJ is not given here.
        return { U.data(), S2.data(), DF.data(), LnU.data(), LnS2.data() };
    }
};

// The model's variance written out in long double.
long double ModelVariance(const qel::pass::ModelSpec& m, long double u)
{
    const long double b1 = m.P[1], b2 = m.P[2], p3 = m.P[3], p4 = m.P[4];
    // P counts from 1. In model 2, Form 0 raises a line to the power, while Form 1 or -1 gives B1
    // * (U + B2)^P3 or B1 * (B2 - U)^P3.
    switch (m.Model) {
    case 2:
        return m.Form == 0 ? std::pow(b1 + b2 * u, p3) : b1 * std::pow(m.Form * u + b2, p3);
    case 3:
        return b1 + b2 * std::pow(u, p3);
    default:
        return b1 + b2 * u + p3 * std::pow(u, p4);
    }
}

TEST(VectorMath, LikelihoodPassMatchesTheSumWrittenOut)
{
    const PassData d(1003); // not a multiple of the vector width
    // A spec lists model, form, P[0] to P[4] and the parameter count. The power form restates the
    // standard curve: 0.05 * (U + 10) is 0.5 + 0.05 * U, and 0.05 squared is the 0.0025 in front,
    // so with exponent 2 the two would be equal.
    const struct {
        const char* name;
        qel::pass::ModelSpec spec;
    } rows[] = {
        { "standard, whole exponent", { 2, 0, { 0, 0.5, 0.05, 2, 0 }, 3 } },
        { "standard, fractional exponent", { 2, 0, { 0, 0.5, 0.05, 1.7, 0 }, 3 } },
        { "standard, power form", { 2, 1, { 0, 0.0025, 10, 2.1, 0 }, 3 } },
        { "alternative", { 3, 0, { 0, 0.3, 0.002, 1.9, 0 }, 3 } },
        { "alternative, negative exponent", { 3, 0, { 0, 0.3, 2, -0.5, 0 }, 3 } },
        { "four-parameter", { 4, 0, { 0, 0.3, 0.05, 0.0025, 2.2 }, 4 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        long double want = 0;
        for (std::size_t i = 0; i < d.U.size(); ++i) {
            const long double v = ModelVariance(row.spec, d.U[i]);
            // A term is 0 where V equals S2 and positive elsewhere, so the sum has no cancellation
            // and a purely relative tolerance suits it.
            want += d.DF[i] * (std::log(v / d.S2[i]) + d.S2[i] / v - 1);
        }
        const double got = qel::pass::LogLRChunk(d.Arrays(), row.spec, 0, int(d.U.size()));
        EXPECT_NEAR(got, double(want), 1e-12 * std::fabs(double(want)));
    }
}

// A ceiling changes nothing when the sum stays at or below it; above it the pass may stop early,
// but what it gives is still above the ceiling and no more than the whole sum.
TEST(VectorMath, LikelihoodPassWithACeilingStopsOnlyAboveIt)
{
    const PassData d(1003);
    const qel::pass::ModelSpec spec { 4, 0, { 0, 0.3, 0.05, 0.0025, 2.2 }, 4 };
    const int n = int(d.U.size());
    // Since no term is negative, a partial sum above the ceiling proves that the whole sum is
    // above it, which is what allows an early stop. The first 64 sets are summed apart to get a
    // ceiling that is passed near the start.
    long double want = 0, firstBlock = 0;
    for (int i = 0; i < n; ++i) {
        const long double v = ModelVariance(spec, d.U[std::size_t(i)]);
        const long double t
            = d.DF[std::size_t(i)] * (std::log(v / d.S2[std::size_t(i)]) + d.S2[std::size_t(i)] / v - 1);
        want += t;
        if (i < 64)
            firstBlock += t;
    }
    const double whole = qel::pass::LogLRChunk(d.Arrays(), spec, 0, n);
    ASSERT_NEAR(whole, double(want), 1e-12 * double(want));
    // For 0.999 of the sum no early stop is demanded, because the ceiling may be passed only in
    // the last sets.
    const struct {
        const char* name;
        double ceiling;
        bool stops; // the pass must stop before the last sets
    } rows[] = {
        { "far above the sum", 10 * double(want), false },
        { "just above the sum", whole, false },
        { "just below the sum", 0.999 * double(want), false },
        { "below the first 64 sets", 0.5 * double(firstBlock), true },
        { "zero", 0, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double got = qel::pass::LogLRChunk(d.Arrays(), spec, 0, n, row.ceiling);
        if (double(want) <= row.ceiling) {
            EXPECT_EQ(got, whole);
            continue;
        }
        EXPECT_GT(got, row.ceiling);
        EXPECT_LE(got, whole);
        // 64 of 1003 sets are about 6 % of the terms, so a pass that stops in good time returns
        // far less than half of the whole.
        if (row.stops) {
            EXPECT_LT(got, 0.5 * whole);
        }
    }
}

TEST(VectorMath, DerivativePassMatchesTheSumsWrittenOut)
{
    const PassData d(1003);
    // With Form -1 the base is 1100 - U, at least 100 for means up to 1000. The last row counts
    // three parameters, so the exponent is held at 3 and its derivative stays out of the sums.
    const struct {
        const char* name;
        qel::pass::ModelSpec spec;
    } rows[] = {
        { "line", { 1, 0, { 0, 0.5, 0.05, 0, 0 }, 2 } },
        { "standard, fractional exponent", { 2, 0, { 0, 0.5, 0.05, 1.7, 0 }, 3 } },
        { "standard, power form", { 2, -1, { 0, 0.0025, 1100, 2.1, 0 }, 3 } },
        { "alternative", { 3, 0, { 0, 0.3, 0.002, 1.9, 0 }, 3 } },
        { "four-parameter", { 4, 0, { 0, 0.3, 0.05, 0.0025, 2.2 }, 4 } },
        { "four-parameter, J fixed", { 4, 0, { 0, 0.3, 0.05, 0.0025, 3 }, 3 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& m = row.spec;
        const int N = m.ParamCount;
        // Only the upper triangle of M is filled and compared, as the matrix is symmetric.
        long double g[4] = {}, M[4][4] = {};
        for (std::size_t i = 0; i < d.U.size(); ++i) {
            const long double u = d.U[i], lnU = std::log(u);
            long double V = 0, F[4] = {};
            const long double b1 = m.P[1], b2 = m.P[2], p3 = m.P[3], p4 = m.P[4];
            if (m.Model == 1) {
                V = b1 + b2 * u;
                F[0] = 1;
                F[1] = u;
            } else if (m.Model == 2) {
                const long double b = m.Form == 0 ? b1 + b2 * u : m.Form * u + b2;
                if (m.Form == 0) {
                    V = std::pow(b, p3);
                    F[0] = p3 * std::pow(b, p3 - 1);
                    F[1] = u * F[0];
                } else {
                    V = b1 * std::pow(b, p3);
                    F[0] = std::pow(b, p3);
                    F[1] = p3 * b1 * std::pow(b, p3 - 1);
                }
                // The derivative with respect to an exponent is the power times the logarithm of
                // its base; in the power form V already carries the factor B1.
                F[2] = std::log(b) * V;
            } else if (m.Model == 3) {
                const long double p = std::pow(u, p3);
                V = b1 + b2 * p;
                F[0] = 1;
                F[1] = p;
                F[2] = b2 * p * lnU;
            } else {
                const long double p = std::pow(u, p4);
                V = b1 + b2 * u + p3 * p;
                F[0] = 1;
                F[1] = u;
                F[2] = p;
                F[3] = p3 * p * lnU;
            }
            // r is the derivative of the set's likelihood term with respect to V, df * (1/V -
            // S2/V^2), and w weights the products of derivatives. With df = 8, V = 4 and S2 = 2, r
            // = 8 * 2 / 16 = 1 and w = 0.5.
            const long double r = d.DF[i] * (V - d.S2[i]) / (V * V), w = d.DF[i] / (V * V);
            for (int a = 0; a < N; ++a) {
                g[a] += r * F[a];
                for (int b = a; b < N; ++b)
                    M[a][b] += w * F[a] * F[b];
            }
        }
        qel::pass::DerivativeSums got {};
        qel::pass::DerivativeChunk(d.Arrays(), m, 0, int(d.U.size()), got);
        EXPECT_FALSE(got.Bad);
        for (int a = 0; a < N; ++a) {
            // r takes both signs, so the gradient sums partly cancel, which costs relative
            // accuracy. The added 1e-300 keeps the margin above 0 should a sum be 0.
            EXPECT_NEAR(got.G[a], double(g[a]), 1e-11 * std::fabs(double(g[a])) + 1e-300) << a;
            for (int b = a; b < N; ++b)
                EXPECT_NEAR(got.M[a][b], double(M[a][b]), 1e-11 * std::fabs(double(M[a][b]))) << a << b;
        }
    }
}

// A set whose variance cannot be formed fails the pass; sets past the end of the chunk never do.
TEST(VectorMath, PassesReportFailedSets)
{
    // 13 sets are one vector of eight and five over, leaving three idle lanes that must not report
    // a failure. The means start at 1 and rise in steps of 83.25.
    PassData d(13);
    const qel::pass::ModelSpec negative { 3, 0, { 0, -1, 0.001, 0.5, 0 }, 3 }; // V < 0 at small U
    EXPECT_FALSE(std::isfinite(qel::pass::LogLRChunk(d.Arrays(), negative, 0, 13)));
    qel::pass::DerivativeSums out {};
    const qel::pass::ModelSpec zeroVariance { 1, 0, { 0, -1, 1, 0, 0 }, 2 }; // V = 0 at U = 1
    qel::pass::DerivativeChunk(d.Arrays(), zeroVariance, 0, 13, out);
    EXPECT_TRUE(out.Bad);
    qel::pass::DerivativeChunk(d.Arrays(), zeroVariance, 1, 13, out); // the failing set left out
    // out still carried Bad from the call before, so this also checks that a pass clears it. The
    // first mean is now 84.25, where V = 83.25.
    EXPECT_FALSE(out.Bad);
    // Standard form with a fractional exponent and a negative base: the power rule fails.
    const qel::pass::ModelSpec negativeBase { 2, 0, { 0, -2, 1, 1.5, 0 }, 3 };
    EXPECT_FALSE(std::isfinite(qel::pass::LogLRChunk(d.Arrays(), negativeBase, 0, 13)));
    qel::pass::DerivativeChunk(d.Arrays(), negativeBase, 0, 13, out);
    EXPECT_TRUE(out.Bad);
}

// Powers formed beforehand give the passes the very bits they form themselves.
TEST(VectorMath, PowersGivenBeforehandGiveTheSameBits)
{
    const PassData d(1003);
    // J is not among the fitted parameters here: the counts are one below the 3 and 4 of the full
    // models.
    const struct {
        const char* name;
        qel::pass::ModelSpec spec;
    } rows[] = {
        { "alternative, fractional exponent", { 3, 0, { 0, 0.3, 0.002, 1.9, 0 }, 2 } },
        { "alternative, whole exponent", { 3, 0, { 0, 0.3, 0.002, 2, 0 }, 2 } },
        { "four-parameter", { 4, 0, { 0, 0.3, 0.05, 0.0025, 2.25 }, 3 } },
        { "four-parameter, negative exponent", { 4, 0, { 0, 0.3, 0.05, 0.0025, -0.5 }, 3 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& m = row.spec;
        const double J = m.Model == 4 ? m.P[4] : m.P[3];
        std::vector<double> pw(d.U.size());
        qel::pass::UPowChunk(d.Arrays(), J, 0, int(d.U.size()), pw.data());
        // 97 leaves remainder 1 on division by 8, so the 11 sets sampled move through all eight
        // lanes.
        for (std::size_t i = 0; i < d.U.size(); i += 97)
            EXPECT_NEAR(pw[i], std::pow(d.U[i], J), 1e-14 * std::pow(d.U[i], J));
        qel::pass::SetArrays given = d.Arrays();
        given.UPowJ = pw.data();
        const int n = int(d.U.size());
        // Exact equality demands that UPowChunk and the passes form the power alike; otherwise a
        // result would depend on whether the powers were stored.
        EXPECT_EQ(qel::pass::LogLRChunk(given, m, 0, n), qel::pass::LogLRChunk(d.Arrays(), m, 0, n));
        qel::pass::DerivativeSums a {}, b {};
        qel::pass::DerivativeChunk(given, m, 0, n, a);
        qel::pass::DerivativeChunk(d.Arrays(), m, 0, n, b);
        for (int i = 0; i < m.ParamCount; ++i) {
            EXPECT_EQ(a.G[i], b.G[i]);
            for (int j = i; j < m.ParamCount; ++j)
                EXPECT_EQ(a.M[i][j], b.M[i][j]);
        }
    }
}

// Machines without 512-bit vectors run the likelihood pass on vectors of four lanes: it gives the
// very bits of the pass here, also where a set fails or a special value is met.
TEST(VectorMath, LikelihoodPassOnFourLaneVectorsGivesTheSameBits)
{
    // Comparing bytes lets a NaN match the same NaN and tells 0 from -0, neither of which == does.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    PassData d(1003);
    // Special sets: a zero mean, a tiny mean, a subnormal variance.
    d.U[5] = 0;
    // U and S2 are stored apart from their logarithms, so each changed value has its logarithm set
    // with it. All three special sets sit below index 8, which lets a start at 8 skip them.
    d.LnU[5] = -Inf;
    d.U[6] = 1e-300;
    d.LnU[6] = std::log(1e-300);
    d.S2[7] = 1e-310;
    d.LnS2[7] = std::log(1e-310);
    // Some rows are meant to fail: U^400 overflows from about U = 6, and the base -2 + U is
    // negative below 2. The two widths have to agree on the failing result too.
    const struct {
        const char* name;
        qel::pass::ModelSpec spec;
    } rows[] = {
        { "standard, whole exponent", { 2, 0, { 0, 0.5, 0.05, 2, 0 }, 3 } },
        { "standard, fractional exponent", { 2, 0, { 0, 0.5, 0.05, 1.7, 0 }, 3 } },
        { "standard, power form", { 2, 1, { 0, 0.0025, 10, 2.1, 0 }, 3 } },
        { "standard, negative base", { 2, 0, { 0, -2, 1, 1.5, 0 }, 3 } },
        { "alternative", { 3, 0, { 0, 0.3, 0.002, 1.9, 0 }, 3 } },
        { "alternative, negative exponent", { 3, 0, { 0, 0.3, 2, -0.5, 0 }, 3 } },
        { "alternative, negative variance", { 3, 0, { 0, -1, 0.001, 0.5, 0 }, 3 } },
        { "four-parameter", { 4, 0, { 0, 0.3, 0.05, 0.0025, 2.2 }, 4 } },
        { "four-parameter, whole negative exponent", { 4, 0, { 0, 0.3, 0.05, 0.0025, -3 }, 4 } },
        { "four-parameter, overflowing power", { 4, 0, { 0, 0.3, 0.05, 0.0025, 400 }, 4 } },
    };
    const int n = int(d.U.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int begin : { 0, 8 }) { // with and without the special sets
            EXPECT_TRUE(same(qel::pass::LogLRChunk(d.Arrays(), row.spec, begin, n),
                qel::pass::LogLRChunkInHalves(d.Arrays(), row.spec, begin, n)));
            // The ceiling is taken from set 8 on, clear of the special sets. Where the sum is
            // finite, a quarter of it is passed partway, so both widths must stop at the same
            // place to match.
            const double ceiling = 0.25 * qel::pass::LogLRChunk(d.Arrays(), row.spec, 8, n);
            EXPECT_TRUE(same(qel::pass::LogLRChunk(d.Arrays(), row.spec, begin, n, ceiling),
                qel::pass::LogLRChunkInHalves(d.Arrays(), row.spec, begin, n, ceiling)));
        }
    }
}

} // namespace
