#pragma once

#include <cstring>
#include <limits>

#include "estimation/EstimationKernels.h"

// Logarithm, exponential and whole-number powers of eight doubles at a time, for the per-set
// passes of the estimation engines. Every lane is computed by the same operations, so a result
// does not depend on where a set falls in a block. Relative error below 1e-15 for every finite
// result (log: the fdlibm reduction and polynomial; exp: Cody-Waite reduction and a degree-13
// Taylor polynomial). Special values as std::log and std::exp give them.
namespace qel::vec {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

inline constexpr int Width = 8;
typedef double V8 __attribute__((vector_size(64)));
typedef long long I8 __attribute__((vector_size(64)));

#define QEL_VEC_INLINE inline __attribute__((always_inline))
#define QEL_VEC_LAMBDA __attribute__((always_inline))

QEL_VEC_INLINE V8 Splat(double x)
{
    return V8 {} + x;
}
QEL_VEC_INLINE I8 SplatI(long long x)
{
    return I8 {} + x;
}
QEL_VEC_INLINE V8 Load(const double* p)
{
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
QEL_VEC_INLINE void Store(double* p, V8 v)
{
    std::memcpy(p, &v, sizeof v);
}
QEL_VEC_INLINE V8 Bits(I8 i)
{
    return (V8)i; // a vector cast keeps the bits
}
QEL_VEC_INLINE I8 Bits(V8 v)
{
    return (I8)v;
}
// Lane-wise choice: Mask lanes are all ones (true) or zero.
QEL_VEC_INLINE V8 Select(I8 Mask, V8 A, V8 B)
{
    return Bits((Bits(A) & Mask) | (Bits(B) & ~Mask));
}
// Lane masks of comparisons. Where the target has no 512-bit vectors, GCC compares 512-bit
// vectors lane by lane in scalar code; Halves compares them as two halves of four lanes instead.
// Both give the same masks.
template <bool Halves, typename T, typename Op> QEL_VEC_INLINE I8 Compare(T a, T b, Op op)
{
    if constexpr (!Halves) {
        return (I8)op(a, b);
    } else {
        const auto l
            = op(__builtin_shufflevector(a, a, 0, 1, 2, 3), __builtin_shufflevector(b, b, 0, 1, 2, 3));
        const auto h
            = op(__builtin_shufflevector(a, a, 4, 5, 6, 7), __builtin_shufflevector(b, b, 4, 5, 6, 7));
        return (I8)__builtin_shufflevector(l, h, 0, 1, 2, 3, 4, 5, 6, 7);
    }
}
template <bool H> QEL_VEC_INLINE I8 Lt(V8 a, V8 b)
{
    return Compare<H>(a, b, [](auto x, auto y) QEL_VEC_LAMBDA { return x < y; });
}
template <bool H> QEL_VEC_INLINE I8 Le(V8 a, V8 b)
{
    return Compare<H>(a, b, [](auto x, auto y) QEL_VEC_LAMBDA { return x <= y; });
}
template <bool H> QEL_VEC_INLINE I8 Gt(V8 a, V8 b)
{
    return Compare<H>(a, b, [](auto x, auto y) QEL_VEC_LAMBDA { return x > y; });
}
template <bool H> QEL_VEC_INLINE I8 Eq(V8 a, V8 b)
{
    return Compare<H>(a, b, [](auto x, auto y) QEL_VEC_LAMBDA { return x == y; });
}
template <bool H> QEL_VEC_INLINE I8 Ne(V8 a, V8 b)
{
    return Compare<H>(a, b, [](auto x, auto y) QEL_VEC_LAMBDA { return x != y; });
}
template <bool H> QEL_VEC_INLINE I8 LtI(I8 a, I8 b)
{
    return Compare<H>(a, b, [](auto x, auto y) QEL_VEC_LAMBDA { return x < y; });
}
template <bool H> QEL_VEC_INLINE I8 IsFinite(V8 x)
{
    return Eq<H>(x - x, Splat(0.0));
}
// Arithmetic shift right by one (AVX2 has no 64-bit arithmetic shift).
template <bool H> QEL_VEC_INLINE I8 HalveDown(I8 i)
{
    if constexpr (!H)
        return i >> 1;
    typedef unsigned long long U8 __attribute__((vector_size(64)));
    return (I8)((U8)i >> 1) | (i & SplatI(std::numeric_limits<long long>::min()));
}
// Lanes summed in a fixed order.
QEL_VEC_INLINE double Sum(V8 v)
{
    return ((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]));
}
QEL_VEC_INLINE bool Any(I8 m)
{
    long long r = 0;
    for (int i = 0; i < Width; ++i)
        r |= m[i];
    return r != 0;
}

// Whole doubles in -2**51..2**51 to and from 64-bit integers.
QEL_VEC_INLINE V8 ToDouble(I8 i)
{
    const double shift = 6755399441055744.0; // 1.5 * 2**52
    return Bits(i + Bits(Splat(shift))) - shift;
}

template <bool H> QEL_VEC_INLINE V8 Log(V8 x)
{
    const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    const double Lg1 = 6.666666666666735130e-01, Lg2 = 3.999999999940941908e-01,
                 Lg3 = 2.857142874366239149e-01, Lg4 = 2.222219843214978396e-01,
                 Lg5 = 1.818357216161805012e-01, Lg6 = 1.531383769920937332e-01,
                 Lg7 = 1.479819860511658591e-01;
    const double inf = std::numeric_limits<double>::infinity();
    const I8 subnormal = Lt<H>(x, Splat(std::numeric_limits<double>::min()));
    const V8 xs = Select(subnormal, x * 18014398509481984.0, x); // 2**54
    const I8 bits = Bits(xs);
    typedef unsigned long long U8 __attribute__((vector_size(64)));
    I8 e = ((I8)((U8)bits >> 52) & 0x7ff) - 1023 - (subnormal & 54);
    V8 m = Bits((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);
    const I8 big = Gt<H>(m, Splat(1.4142135623730951));
    m = Select(big, m * 0.5, m);
    e -= big; // true lanes are -1
    const V8 f = m - 1.0;
    const V8 dk = ToDouble(e);
    const V8 s = f / (2.0 + f);
    const V8 z = s * s;
    const V8 w = z * z;
    const V8 t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const V8 t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    const V8 R = t2 + t1;
    const V8 hfsq = 0.5 * f * f;
    V8 r = dk * ln2Hi - ((hfsq - (s * (hfsq + R) + dk * ln2Lo)) - f);
    r = Select(Eq<H>(x, Splat(0.0)), Splat(-inf), r);
    r = Select(Eq<H>(x, Splat(inf)), Splat(inf), r);
    r = Select(Lt<H>(x, Splat(0.0)), Splat(std::numeric_limits<double>::quiet_NaN()), r);
    return Select(Ne<H>(x, x), x, r);
}

template <bool H> QEL_VEC_INLINE V8 Exp(V8 x)
{
    const double log2e = 1.44269504088896338700e+00;
    const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    const double shift = 6755399441055744.0; // 1.5 * 2**52
    x = Select(Gt<H>(x, Splat(800.0)), Splat(800.0), x);
    x = Select(Lt<H>(x, Splat(-800.0)), Splat(-800.0), x);
    const V8 t = x * log2e + shift;
    const V8 n = t - shift;
    const I8 ni = Bits(t) - Bits(Splat(shift));
    const V8 r = (x - n * ln2Hi) - n * ln2Lo;
    V8 p = Splat(1.0 / 6227020800.0); // 1/13!
    const double c[13] = { 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
        1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 };
    for (double k : c)
        p = p * r + k;
    // 2**n in two factors, so that results down to the subnormal range round once.
    const I8 n1 = HalveDown<H>(ni);
    const I8 n2 = ni - n1;
    const V8 s1 = Bits((n1 + 1023) << 52);
    const V8 s2 = Bits((n2 + 1023) << 52);
    return (p * s1) * s2;
}

// B**N by repeated squaring, lane by lane as the scalar rule does it: an overflow on the way gives
// NaN, a zero base with a negative exponent gives infinity.
template <bool H> QEL_VEC_INLINE V8 IntPow(V8 b, long long n)
{
    if (n == 0)
        return Splat(1.0);
    V8 r = kernel::SquareAndMultiply(b, n, Splat(1.0));
    r = Select(IsFinite<H>(r), r, Splat(std::numeric_limits<double>::quiet_NaN()));
    if (n < 0)
        r = Select(Eq<H>(r, Splat(0.0)), Splat(std::numeric_limits<double>::infinity()), 1.0 / r);
    return r;
}

#undef QEL_VEC_INLINE
#undef QEL_VEC_LAMBDA

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Whole arrays through the kernels above (Count values from In to Out), for checks and callers
// outside the passes.
void LogArray(const double* In, double* Out, int Count);
void ExpArray(const double* In, double* Out, int Count);
void IntPowArray(const double* In, double* Out, int Count, long long N);

} // namespace qel::vec
