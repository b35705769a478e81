/*
 * Pins down where the checked arithmetic returns a value and where it throws EMathError. Overflow,
 * NaN and arguments outside a function's domain throw, while underflow quietly gives zero. Power
 * takes separate paths for whole and fractional exponents, which differ for negative and zero
 * bases.
 */
#include "numeric/CheckedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CheckedMath, PowerWithWholeExponentsMultiplies)
{
    EXPECT_EQ(Power(-2, 3), -8.0);
    EXPECT_EQ(Power(-2, 4), 16.0);
    EXPECT_EQ(Power(0, 0), 1.0);
    EXPECT_EQ(Power(-5, 0), 1.0);
    EXPECT_EQ(Power(3, -2), 1.0 / 9);
    EXPECT_EQ(Power(-2, -3), -0.125);
    // Exact equality holds because the whole exponent multiplies; a route through logarithms could
    // differ in the last bit.
    EXPECT_EQ(Power(1.1, 2), 1.1 * 1.1);
    EXPECT_EQ(Power(10, -400), 0.0); // underflow is not a failure
    EXPECT_THROW(Power(0, -1), EMathError);
    EXPECT_THROW(Power(10, 400), EMathError);
    EXPECT_THROW(Power(1e-200, -2), EMathError);
}

TEST(CheckedMath, PowerWithFractionalExponentsUsesLogarithms)
{
    EXPECT_EQ(Power(0, 0.5), 0.0);
    // A zero base gives 0 here even for a negative exponent, whereas Power(0, -1) throws.
    EXPECT_EQ(Power(0, -0.5), 0.0);
    EXPECT_NEAR(Power(2, 0.5), std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(Power(8, 1.0 / 3), 2.0, 1e-14);
    // 1.0 / 3 is just a fractional exponent, so the real cube root -2 is not returned.
    EXPECT_THROW(Power(-8, 1.0 / 3), EMathError);
    EXPECT_THROW(Power(-2, 0.5), EMathError);
    EXPECT_THROW(Power(1e300, 1.5), EMathError);
    EXPECT_THROW(Power(2, 1e10 + 0.5), EMathError);
    EXPECT_THROW(Power(2, 1e12), EMathError);
    EXPECT_THROW(Power(std::numeric_limits<double>::quiet_NaN(), 2), EMathError);
    EXPECT_THROW(Power(std::numeric_limits<double>::infinity(), 2), EMathError);
}

TEST(CheckedMath, FailuresRaiseOneExceptionType)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(qel::CheckedDiv(1, 0), EMathError);
    EXPECT_THROW(qel::CheckedDiv(0, 0), EMathError);
    EXPECT_THROW(qel::CheckedDiv(1e300, 1e-300), EMathError);
    EXPECT_THROW(qel::CheckedLn(0), EMathError);
    EXPECT_THROW(qel::CheckedLn(-1), EMathError);
    // The largest double is about e^709.78, so 710 overflows.
    EXPECT_THROW(qel::CheckedExp(710), EMathError);
    EXPECT_THROW(qel::CheckedSqrt(-1e-300), EMathError);
    EXPECT_THROW(qel::Checked(inf), EMathError);
    EXPECT_THROW(qel::Checked(nan), EMathError);
    EXPECT_EQ(qel::CheckedExp(-1000), 0.0);
    EXPECT_EQ(qel::CheckedDiv(1, inf), 0.0);
    EXPECT_EQ(qel::CheckedLn(1), 0.0);
    EXPECT_EQ(qel::CheckedSqrt(0), 0.0);
    EXPECT_EQ(qel::CheckedDiv(6, 3), 2.0);
}

} // namespace
