// The flexible engine's likelihood and derivative passes, eight sets at a time. Built once per
// instruction set (AVX-512, AVX2, baseline) and picked at load time; no step is fused, so every
// build gives the same bits. Builds without 512-bit vectors compare in halves (see vec::Compare).
#pragma GCC optimize("fp-contract=off")

#include "estimation/EstimationPasses.h"

#include <cmath>
#include <type_traits>

#include "estimation/EstimationKernels.h"
#include "estimation/EstimationVectorMath.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define QEL_PASS_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#define QEL_PASS_WIDE() __builtin_cpu_supports("avx512f")
#else
#define QEL_PASS_CLONES
#define QEL_PASS_WIDE() false
#endif

namespace qel::pass {
namespace {

using vec::Eq;
using vec::Gt;
using vec::I8;
using vec::Select;
using vec::Splat;
using vec::V8;
using vec::Width;

struct Block {
    V8 u, s2, df, lnU, lnS2, pw;
    I8 live;
};

// Sets K..K+Count-1 (Count <= Width); lanes past Count repeat set K and are not live.
template <bool H> inline __attribute__((always_inline)) Block LoadBlock(const SetArrays& a, int k, int count)
{
    Block b;
    if (count == Width) {
        b.u = vec::Load(a.U + k);
        b.s2 = vec::Load(a.S2 + k);
        b.df = vec::Load(a.DF + k);
        b.lnU = vec::Load(a.LnU + k);
        b.lnS2 = vec::Load(a.LnS2 + k);
        b.pw = a.UPowJ ? vec::Load(a.UPowJ + k) : Splat(0.0);
        b.live = vec::SplatI(-1);
        return b;
    }
    double t[6][Width];
    for (int i = 0; i < Width; ++i) {
        const int at = k + (i < count ? i : 0);
        t[0][i] = a.U[at];
        t[1][i] = a.S2[at];
        t[2][i] = a.DF[at];
        t[3][i] = a.LnU[at];
        t[4][i] = a.LnS2[at];
        t[5][i] = a.UPowJ ? a.UPowJ[at] : 0.0;
    }
    b.u = vec::Load(t[0]);
    b.s2 = vec::Load(t[1]);
    b.df = vec::Load(t[2]);
    b.lnU = vec::Load(t[3]);
    b.lnS2 = vec::Load(t[4]);
    b.pw = vec::Load(t[5]);
    const I8 lane = { 0, 1, 2, 3, 4, 5, 6, 7 };
    b.live = vec::LtI<H>(lane, vec::SplatI(count));
    return b;
}

struct Exponent {
    double J;
    bool integral;
    long long n;
    explicit Exponent(double j)
        : J(j)
        , integral(kernel::IsIntegral(j))
        , n(integral ? static_cast<long long>(j) : 0)
    {
    }
};

// U**J by the power rule: repeated squaring for a whole J, 0 at U = 0, else exp(J ln U).
template <bool H> inline __attribute__((always_inline)) V8 FormUPow(const Block& b, const Exponent& e)
{
    if (e.integral)
        return vec::IntPow<H>(b.u, e.n);
    return Select(Eq<H>(b.u, Splat(0.0)), Splat(0.0), vec::Exp<H>(e.J * b.lnU));
}

// U**J given with the sets, or formed here.
template <bool H>
inline __attribute__((always_inline)) V8 UPow(const SetArrays& a, const Block& b, const Exponent& e)
{
    return a.UPowJ ? b.pw : FormUPow<H>(b, e);
}

template <bool H>
inline __attribute__((always_inline)) void UPowBody(
    const SetArrays& a, double J, int begin, int end, double* out)
{
    SetArrays own = a;
    own.UPowJ = nullptr;
    const Exponent e(J);
    int k = begin;
    for (; k + Width <= end; k += Width)
        vec::Store(out + k, FormUPow<H>(LoadBlock<H>(own, k, Width), e));
    if (k < end) {
        double t[Width];
        vec::Store(t, FormUPow<H>(LoadBlock<H>(own, k, end - k), e));
        for (int i = 0; k + i < end; ++i)
            out[k + i] = t[i];
    }
}

template <bool H>
inline __attribute__((always_inline)) double LogLRBody(
    const SetArrays& a, const ModelSpec& m, int begin, int end, double ceiling)
{
    const double b1 = m.P[1], b2 = m.P[2], p3 = m.P[3], p4 = m.P[4];
    const Exponent e(m.Model == 4 ? p4 : p3);
    V8 acc = Splat(0.0);
    // Formed once: std::log may set errno, so it is not moved out of the loop by itself.
    const double scale = m.Form == 0 ? 1.0 : b1;
    const double lnScale = m.Model != 2 || m.Form == 0 ? 0.0 : std::log(b1); // NaN for B1 <= 0
    const double a0 = m.Form == 0 ? b1 : b2;
    const double a1 = m.Form == 0 ? b2 : double(m.Form);
    auto term = [&](const Block& b) __attribute__((always_inline))->V8
    {
        if (m.Model == 2) {
            const V8 base = a0 + a1 * b.u;
            V8 v, lnV;
            if (e.integral) {
                v = scale * vec::IntPow<H>(base, e.n);
                lnV = vec::Log<H>(v);
            } else {
                const V8 lb = vec::Log<H>(base);
                v = Select(Eq<H>(base, Splat(0.0)), Splat(0.0), scale * vec::Exp<H>(e.J * lb));
                lnV = e.J * lb + lnScale;
            }
            return b.df * (lnV - b.lnS2 + b.s2 / v - 1.0);
        }
        const double lin = m.Model == 4 ? b2 : 0.0;
        const double mul = m.Model == 4 ? p3 : b2;
        const V8 v = b1 + lin * b.u + mul * UPow<H>(a, b, e);
        return b.df * (vec::Log<H>(v) - b.lnS2 + b.s2 / v - 1.0);
    };
    // The running sum is looked at every StopCheck sets; the sum itself does not change.
    constexpr int StopCheck = 8 * Width;
    int k = begin;
    for (int next = begin + StopCheck; k + Width <= end; k += Width) {
        acc += term(LoadBlock<H>(a, k, Width));
        if (k + Width >= next) {
            next += StopCheck;
            const double running = vec::Sum(acc);
            if (running > ceiling)
                return running;
        }
    }
    if (k < end) {
        const Block b = LoadBlock<H>(a, k, end - k);
        acc += Select(b.live, term(b), Splat(0.0));
    }
    return vec::Sum(acc);
}

// N (the parameters the derivatives cover) is fixed here, so that the sums stay in registers.
template <bool H, int N>
inline __attribute__((always_inline)) void DerivativeLoop(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    const double B1 = m.P[1], B2 = m.P[2], P3 = m.P[3], P4 = m.P[4];
    const bool withExp = N >= 3;
    const Exponent e(m.Model == 4 ? P4 : P3);
    const Exponent e1(e.J - 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    V8 g[4], mm[4][4];
    for (int i = 0; i < 4; ++i) {
        g[i] = Splat(0.0);
        for (int j = 0; j < 4; ++j)
            mm[i][j] = Splat(0.0);
    }
    I8 bad = vec::SplatI(0);

    auto block = [&](const Block& b) __attribute__((always_inline))
    {
        V8 V, F[4] = { Splat(0.0), Splat(0.0), Splat(0.0), Splat(0.0) };
        I8 fail = vec::SplatI(0);
        switch (m.Model) {
        case 1:
            V = B1 + B2 * b.u;
            F[0] = Splat(1.0);
            F[1] = b.u;
            break;
        case 2: {
            const V8 base = m.Form == 0 ? B1 + B2 * b.u : double(m.Form) * b.u + B2;
            V8 lb = Splat(0.0), bJ, bJ1;
            if (!e.integral || !e1.integral || withExp)
                lb = vec::Log<H>(base);
            const I8 positive = Gt<H>(base, Splat(0.0));
            const V8 zeroOrNaN = Select(Eq<H>(base, Splat(0.0)), Splat(0.0), Splat(nan));
            if (e.integral)
                bJ = vec::IntPow<H>(base, e.n);
            else
                bJ = Select(positive, vec::Exp<H>(e.J * lb), zeroOrNaN);
            if (e1.integral)
                bJ1 = vec::IntPow<H>(base, e.integral ? e.n - 1 : e1.n);
            else
                bJ1 = Select(positive, vec::Exp<H>(e1.J * lb), zeroOrNaN);
            if (m.Form == 0) {
                V = bJ;
                F[0] = e.J * bJ1;
                F[1] = b.u * F[0];
            } else {
                V = B1 * bJ;
                F[0] = bJ;
                F[1] = e.J * B1 * bJ1;
            }
            if (withExp) {
                fail |= ~positive;
                F[2] = lb * V;
            }
            break;
        }
        case 3: {
            const V8 p = UPow<H>(a, b, e);
            V = B1 + B2 * p;
            F[0] = Splat(1.0);
            F[1] = p;
            if (withExp) {
                fail |= ~Gt<H>(b.u, Splat(0.0));
                F[2] = B2 * p * b.lnU;
            }
            break;
        }
        default: {
            const V8 p = UPow<H>(a, b, e);
            V = B1 + B2 * b.u + P3 * p;
            F[0] = Splat(1.0);
            F[1] = b.u;
            F[2] = p;
            if (N >= 4) {
                fail |= ~Gt<H>(b.u, Splat(0.0));
                F[3] = P3 * p * b.lnU;
            }
            break;
        }
        }
        const V8 v2 = V * V;
        fail |= ~(vec::IsFinite<H>(v2) & vec::Ne<H>(v2, Splat(0.0)));
        // A failed set makes the whole pass fail, so what it adds does not matter; lanes that
        // are not live add nothing.
        fail &= b.live;
        bad |= fail;
        const V8 w = Select(b.live, b.df / v2, Splat(0.0));
        const V8 r = w * (V - b.s2);
        for (int i = 0; i < N; ++i) {
            const V8 fi = Select(b.live, F[i], Splat(0.0));
            g[i] += r * fi;
            const V8 wi = w * fi;
            for (int j = i; j < N; ++j)
                mm[i][j] += wi * Select(b.live, F[j], Splat(0.0));
        }
    };
    int k = begin;
    for (; k + Width <= end; k += Width)
        block(LoadBlock<H>(a, k, Width));
    if (k < end)
        block(LoadBlock<H>(a, k, end - k));

    for (int i = 0; i < 4; ++i) {
        out.G[i] = i < N ? vec::Sum(g[i]) : 0.0;
        for (int j = 0; j < 4; ++j)
            out.M[i][j] = i < N && j >= i && j < N ? vec::Sum(mm[i][j]) : 0.0;
    }
    out.Bad = vec::Any(bad);
}

template <bool H>
inline __attribute__((always_inline)) void DerivativeBody(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    switch (m.ParamCount) {
    case 1:
        DerivativeLoop<H, 1>(a, m, begin, end, out);
        break;
    case 2:
        DerivativeLoop<H, 2>(a, m, begin, end, out);
        break;
    case 3:
        DerivativeLoop<H, 3>(a, m, begin, end, out);
        break;
    default:
        DerivativeLoop<H, 4>(a, m, begin, end, out);
        break;
    }
}

} // namespace

// The AVX-512 build compares whole vectors; the others compare in halves.
QEL_PASS_CLONES void UPowChunk(const SetArrays& a, double J, int begin, int end, double* out)
{
    if (QEL_PASS_WIDE())
        UPowBody<false>(a, J, begin, end, out);
    else
        UPowBody<true>(a, J, begin, end, out);
}

QEL_PASS_CLONES double LogLRChunk(const SetArrays& a, const ModelSpec& m, int begin, int end, double ceiling)
{
    return QEL_PASS_WIDE() ? LogLRBody<false>(a, m, begin, end, ceiling)
                           : LogLRBody<true>(a, m, begin, end, ceiling);
}

QEL_PASS_CLONES void DerivativeChunk(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    if (QEL_PASS_WIDE())
        DerivativeBody<false>(a, m, begin, end, out);
    else
        DerivativeBody<true>(a, m, begin, end, out);
}

QEL_PASS_CLONES double LogLRChunkInHalves(
    const SetArrays& a, const ModelSpec& m, int begin, int end, double ceiling)
{
    return LogLRBody<true>(a, m, begin, end, ceiling);
}

QEL_PASS_CLONES void DerivativeChunkInHalves(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    DerivativeBody<true>(a, m, begin, end, out);
}

} // namespace qel::pass

namespace qel::vec {

namespace {

// Count values from In through Kernel<Halves>(x) to Out, a vector at a time; Halves as the build
// needs it (see above).
template <typename Kernel>
inline __attribute__((always_inline)) void MapArray(const double* in, double* out, int count, Kernel kernel)
{
    const bool wide = QEL_PASS_WIDE();
    double t[Width];
    for (int k = 0; k < count; k += Width) {
        const int n = count - k < Width ? count - k : Width;
        for (int i = 0; i < Width; ++i)
            t[i] = in[k + (i < n ? i : 0)];
        const V8 x = Load(t);
        Store(t, wide ? kernel(std::false_type {}, x) : kernel(std::true_type {}, x));
        for (int i = 0; i < n; ++i)
            out[k + i] = t[i];
    }
}

} // namespace

QEL_PASS_CLONES void LogArray(const double* in, double* out, int count)
{
    MapArray(
        in, out, count,
        [](auto halves, V8 x) __attribute__((always_inline)) { return Log<decltype(halves)::value>(x); });
}

QEL_PASS_CLONES void ExpArray(const double* in, double* out, int count)
{
    MapArray(
        in, out, count,
        [](auto halves, V8 x) __attribute__((always_inline)) { return Exp<decltype(halves)::value>(x); });
}

QEL_PASS_CLONES void IntPowArray(const double* in, double* out, int count, long long n)
{
    MapArray(
        in, out, count, [n](auto halves, V8 x) __attribute__((always_inline)) {
            return IntPow<decltype(halves)::value>(x, n);
        });
}

} // namespace qel::vec
