/*
 * Wraps the basic floating-point operations so that a NaN, an infinity or a domain error surfaces
 * as an EMathError where it arises. Inputs or results pass through Checked, and Power builds on
 * the other helpers, choosing between repeated multiplication and the logarithm form. There is no
 * state.
 */
#include "numeric/CheckedMath.h"

#include <climits>
#include <cmath>

namespace qel {

double Checked(double x)
{
    if (std::isnan(x))
        throw EMathError("Invalid floating point operation");
    if (std::isinf(x))
        throw EMathError("Floating point overflow");
    return x;
}

double CheckedDiv(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        throw EMathError("Invalid floating point operation");
    if (b == 0)
        throw EMathError("Floating point division by zero");
    return Checked(a / b);
}

double CheckedLn(double x)
{
    if (std::isnan(x) || x < 0 || std::isinf(x))
        throw EMathError("Invalid floating point operation");
    if (x == 0)
        throw EMathError("Floating point division by zero");
    return std::log(x);
}

double CheckedExp(double x)
{
    return Checked(std::exp(Checked(x)));
}

double CheckedSqrt(double x)
{
    if (std::isnan(x) || x < 0)
        throw EMathError("Invalid floating point operation");
    return Checked(std::sqrt(x));
}

double IntPower(double x, long long n)
{
    Checked(x);
    if (n == 0)
        return 1;
    // Forms |n| without negating the most negative long long, which has no positive counterpart: n
    // = -3 gives -(-2) + 1 = 3.
    unsigned long long k
        = n < 0 ? static_cast<unsigned long long>(-(n + 1)) + 1 : static_cast<unsigned long long>(n);
    double result = 1;
    double base = x;
    while (true) {
        if (k & 1ULL)
            result *= base;
        k >>= 1;
        if (k == 0)
            break;
        base *= base;
    }
    if (n > 0)
        return Checked(result);
    // 1/x^|n|: an overflowing power underflows to 0; a power that is 0 is a division by zero.
    return CheckedDiv(1, result);
}

} // namespace qel

double Power(double x, double y)
{
    qel::Checked(x);
    qel::Checked(y);
    // Whole exponents avoid the logarithm, which is what admits a negative base: Power(-2, 3) is
    // -8, while Power(-2, 0.5) reaches CheckedLn and throws.
    if (y == std::trunc(y) && std::fabs(y) <= static_cast<double>(INT_MAX))
        return qel::IntPower(x, static_cast<long long>(y));
    if (x == 0)
        return 0;
    return qel::CheckedExp(y * qel::CheckedLn(x));
}

namespace qel {

int CheckedRound(double x)
{
    if (!std::isfinite(x))
        throw EMathError("Invalid floating point operation");
    // The range is tested after rounding, so 2147483647.4 passes and 2147483647.5, which goes to
    // the even neighbour, fails.
    const double r = std::nearbyint(x);
    if (r < -2147483648.0 || r > 2147483647.0)
        throw EMathError("Integer overflow");
    return static_cast<int>(r);
}

} // namespace qel
