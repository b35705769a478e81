#pragma once

#include <stdexcept>
#include <string>

// Floating-point failures (overflow, division by zero, logarithm of a non-positive number, an
// invalid operation) are raised as one exception type. Plain C++ arithmetic gives inf and NaN
// silently; every computation that relies on a failure goes through these helpers.
class EMathError : public std::runtime_error {
public:
    explicit EMathError(const std::string& what)
        : std::runtime_error(what)
    {
    }
};

// x^y: a whole y by repeated multiplication (y = 0 gives 1, also for x = 0; a negative x is
// allowed; 0 to a negative whole y is a division by zero); otherwise 0 for x = 0 and exp(y·ln x)
// for any other x, which fails for a negative x. Overflow fails; underflow gives 0.
double Power(double x, double y);

namespace qel {

using ::EMathError;
using ::Power;

// x itself; fails when x is infinite (overflow) or not a number (invalid operation).
double Checked(double x);

// a / b; fails when b is 0 or the quotient overflows.
double CheckedDiv(double a, double b);

// ln x; fails for x <= 0.
double CheckedLn(double x);

// exp x; fails on overflow (underflow gives 0).
double CheckedExp(double x);

// sqrt x; fails for x < 0.
double CheckedSqrt(double x);

// x raised to a whole exponent n by repeated squaring and multiplication.
double IntPower(double x, long long n);

} // namespace qel

namespace qel {

// x rounded to the nearest Integer, halves to even; fails (EMathError) for NaN, infinities and
// values beyond the 32-bit Integer range.
int CheckedRound(double x);

} // namespace qel
