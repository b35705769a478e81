#pragma once

#include <cmath>
#include <limits>

// Unchecked forms of the engine's power rule for the per-set passes: a failure gives a value
// that is not finite (or a zero divisor), which the pass detects when it checks its sums.
namespace qel::kernel {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

inline bool IsIntegral(double e)
{
    return e == std::trunc(e) && std::fabs(e) <= 2147483647.0;
}

// b**n by repeated squaring; an overflow on the way gives NaN, a zero base with a negative
// exponent gives infinity.
// R times B**|N| by repeated squaring and multiplication; T is a double or a vector of doubles
// (always inlined, so a vector never crosses a call).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <typename T> inline __attribute__((always_inline)) T SquareAndMultiply(T b, long long n, T r)
{
    unsigned long long k
        = n < 0 ? static_cast<unsigned long long>(-(n + 1)) + 1 : static_cast<unsigned long long>(n);
    T p = b;
    while (k != 0) {
        if (k & 1ULL)
            r *= p;
        k >>= 1;
        if (k != 0)
            p *= p;
    }
    return r;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

inline double IntPow(double b, long long n)
{
    if (n == 0)
        return 1;
    const double r = SquareAndMultiply(b, n, 1.0);
    if (!std::isfinite(r))
        return NaN;
    if (n < 0)
        return r == 0 ? Inf : 1 / r;
    return r;
}

// b**e for a non-integral e given ln b (only called with b > 0).
inline double ExpPow(double lnB, double e)
{
    return std::exp(e * lnB);
}

// b**e for any e by the rule; negative base with a non-integral exponent gives NaN.
inline double Pow(double b, double e)
{
    if (IsIntegral(e))
        return IntPow(b, static_cast<long long>(e));
    if (b == 0)
        return 0;
    if (b < 0)
        return NaN;
    return std::exp(e * std::log(b));
}

// U**e with ln U precomputed (LnU is NaN for U < 0).
struct UPower {
    bool integral;
    long long n;
    double e;
    explicit UPower(double exponent)
        : integral(IsIntegral(exponent))
        , n(integral ? static_cast<long long>(exponent) : 0)
        , e(exponent)
    {
    }
    double operator()(double U, double LnU) const
    {
        if (integral)
            return IntPow(U, n);
        if (U == 0)
            return 0;
        return std::exp(e * LnU); // NaN for U < 0
    }
};

} // namespace qel::kernel
