#pragma once

#include <cstring>
#include <limits>

#include "estimation/EstimationKernels.h"

// Logarithm, exponential and whole-number powers of several doubles at a time, for the per-set
// passes of the estimation engines. Every lane is computed by the same operations, so a result
// does not depend on where a set falls in a block, nor on the vector width (eight lanes where the
// machine has 512-bit vectors, four elsewhere). Relative error below 1e-15 for every finite result
// (log: the fdlibm reduction and polynomial; exp: Cody-Waite reduction and a degree-13 Taylor
// polynomial). Special values as std::log and std::exp give them.
namespace qel::vec {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Sets per block of the passes; their sums are formed lane by lane over these eight lanes.
inline constexpr int Width = 8;
typedef double V8 __attribute__((vector_size(64)));
typedef long long I8 __attribute__((vector_size(64)));
typedef unsigned long long U8 __attribute__((vector_size(64)));
// Half vectors, for machines without 512-bit vectors (where GCC would do much of the work on
// 512-bit vectors lane by lane in scalar code).
typedef double V4 __attribute__((vector_size(32)));
typedef long long I4 __attribute__((vector_size(32)));
typedef unsigned long long U4 __attribute__((vector_size(32)));

// The lane masks and lane count of a vector type.
template <typename V> struct Lanes;
template <> struct Lanes<V8> {
    typedef I8 Int;
    typedef U8 Unsigned;
    static constexpr int Count = 8;
};
template <> struct Lanes<V4> {
    typedef I4 Int;
    typedef U4 Unsigned;
    static constexpr int Count = 4;
};
template <typename V> using IntOf = typename Lanes<V>::Int;

#define QEL_VEC_INLINE inline __attribute__((always_inline))

template <typename V = V8> QEL_VEC_INLINE V Splat(double x)
{
    return V {} + x;
}
template <typename I = I8> QEL_VEC_INLINE I SplatI(long long x)
{
    return I {} + x;
}
template <typename V = V8> QEL_VEC_INLINE V Load(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V> QEL_VEC_INLINE void Store(double* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}
// A vector cast keeps the bits.
QEL_VEC_INLINE V8 Bits(I8 i)
{
    return (V8)i;
}
QEL_VEC_INLINE I8 Bits(V8 v)
{
    return (I8)v;
}
QEL_VEC_INLINE V4 Bits(I4 i)
{
    return (V4)i;
}
QEL_VEC_INLINE I4 Bits(V4 v)
{
    return (I4)v;
}
// Lane masks of comparisons: all ones (true) or zero.
template <typename V> QEL_VEC_INLINE IntOf<V> Mask(decltype(V {} < V {}) m)
{
    return (IntOf<V>)m;
}
// Lane-wise choice by Mask.
template <typename V> QEL_VEC_INLINE V Select(IntOf<V> Mask, V A, V B)
{
    return Bits((Bits(A) & Mask) | (Bits(B) & ~Mask));
}
template <typename V> QEL_VEC_INLINE IntOf<V> IsFinite(V x)
{
    return Mask<V>((x - x) == Splat<V>(0.0));
}
// Arithmetic shift right by one, built from the logical shift (AVX2 has no 64-bit arithmetic
// shift).
template <typename I> QEL_VEC_INLINE I HalveDown(I i)
{
    typedef decltype((I {} < I {}) ? I {} : I {}) Int;
    typedef typename Lanes<decltype(Bits(Int {}))>::Unsigned U;
    return (I)((U)i >> 1) | (i & SplatI<I>(std::numeric_limits<long long>::min()));
}
// Lanes summed in a fixed order.
QEL_VEC_INLINE double Sum(V8 v)
{
    return ((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]));
}
// The same sum of eight lanes held as two halves.
QEL_VEC_INLINE double Sum(V4 lo, V4 hi)
{
    return ((lo[0] + lo[1]) + (lo[2] + lo[3])) + ((hi[0] + hi[1]) + (hi[2] + hi[3]));
}
template <typename I> QEL_VEC_INLINE bool Any(I m)
{
    long long r = 0;
    for (int i = 0; i < int(sizeof m / sizeof r); ++i)
        r |= m[i];
    return r != 0;
}

// Whole doubles in -2**51..2**51 to and from 64-bit integers.
template <typename I> QEL_VEC_INLINE auto ToDouble(I i)
{
    const double shift = 6755399441055744.0; // 1.5 * 2**52
    typedef decltype(Bits(I {})) V;
    return Bits(i + Bits(Splat<V>(shift))) - shift;
}

template <typename V> QEL_VEC_INLINE V Log(V x)
{
    typedef IntOf<V> I;
    typedef typename Lanes<V>::Unsigned U;
    const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    const double Lg1 = 6.666666666666735130e-01, Lg2 = 3.999999999940941908e-01,
                 Lg3 = 2.857142874366239149e-01, Lg4 = 2.222219843214978396e-01,
                 Lg5 = 1.818357216161805012e-01, Lg6 = 1.531383769920937332e-01,
                 Lg7 = 1.479819860511658591e-01;
    const double inf = std::numeric_limits<double>::infinity();
    const I subnormal = Mask<V>(x < std::numeric_limits<double>::min());
    const V xs = Select<V>(subnormal, x * 18014398509481984.0, x); // 2**54
    const I bits = Bits(xs);
    I e = ((I)((U)bits >> 52) & 0x7ff) - 1023 - (subnormal & 54);
    V m = Bits((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);
    const I big = Mask<V>(m > 1.4142135623730951);
    m = Select<V>(big, m * 0.5, m);
    e -= big; // true lanes are -1
    const V f = m - 1.0;
    const V dk = ToDouble(e);
    const V s = f / (2.0 + f);
    const V z = s * s;
    const V w = z * z;
    const V t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const V t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    const V R = t2 + t1;
    const V hfsq = 0.5 * f * f;
    V r = dk * ln2Hi - ((hfsq - (s * (hfsq + R) + dk * ln2Lo)) - f);
    r = Select<V>(Mask<V>(x == 0.0), Splat<V>(-inf), r);
    r = Select<V>(Mask<V>(x == inf), Splat<V>(inf), r);
    r = Select<V>(Mask<V>(x < 0.0), Splat<V>(std::numeric_limits<double>::quiet_NaN()), r);
    return Select<V>(Mask<V>(x != x), x, r);
}

template <typename V> QEL_VEC_INLINE V Exp(V x)
{
    typedef IntOf<V> I;
    const double log2e = 1.44269504088896338700e+00;
    const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    const double shift = 6755399441055744.0; // 1.5 * 2**52
    x = Select<V>(Mask<V>(x > 800.0), Splat<V>(800.0), x);
    x = Select<V>(Mask<V>(x < -800.0), Splat<V>(-800.0), x);
    const V t = x * log2e + shift;
    const V n = t - shift;
    const I ni = Bits(t) - Bits(Splat<V>(shift));
    const V r = (x - n * ln2Hi) - n * ln2Lo;
    V p = Splat<V>(1.0 / 6227020800.0); // 1/13!
    const double c[13] = { 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
        1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 };
    for (double k : c)
        p = p * r + k;
    // 2**n in two factors, so that results down to the subnormal range round once.
    const I n1 = HalveDown(ni);
    const I n2 = ni - n1;
    const V s1 = Bits((n1 + 1023) << 52);
    const V s2 = Bits((n2 + 1023) << 52);
    return (p * s1) * s2;
}

// B**N by repeated squaring, lane by lane as the scalar rule does it: an overflow on the way gives
// NaN, a zero base with a negative exponent gives infinity.
template <typename V> QEL_VEC_INLINE V IntPow(V b, long long n)
{
    if (n == 0)
        return Splat<V>(1.0);
    V r = kernel::SquareAndMultiply(b, n, Splat<V>(1.0));
    r = Select<V>(IsFinite(r), r, Splat<V>(std::numeric_limits<double>::quiet_NaN()));
    if (n < 0)
        r = Select<V>(Mask<V>(r == 0.0), Splat<V>(std::numeric_limits<double>::infinity()), 1.0 / r);
    return r;
}

#undef QEL_VEC_INLINE

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Whole arrays through the kernels above (Count values from In to Out), for checks and callers
// outside the passes.
void LogArray(const double* In, double* Out, int Count);
void ExpArray(const double* In, double* Out, int Count);
void IntPowArray(const double* In, double* Out, int Count, long long N);

} // namespace qel::vec
