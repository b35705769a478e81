// The flexible engine's likelihood and derivative passes, eight sets at a time. Built once per
// instruction set (AVX-512, AVX2, baseline) and picked at load time; no step is fused, so every
// build gives the same bits. Builds without 512-bit vectors hold the eight lanes of a block as two
// vectors of four: each lane still adds up the same sets in the same order.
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

#define QEL_PASS_INLINE inline __attribute__((always_inline))
#define QEL_PASS_LAMBDA __attribute__((always_inline))

namespace qel::pass {
namespace {

using vec::IntOf;
using vec::Select;
using vec::Splat;
using vec::V4;
using vec::V8;
using vec::Width;

// Vectors of type V per block of Width sets.
template <typename V> constexpr int Parts = Width / vec::Lanes<V>::Count;

template <typename V> struct Block {
    V u, s2, df, lnU, lnS2, pw;
    IntOf<V> live;
};

// The lanes of V from set K on, Count of them live (Count <= the lane count); lanes that are not
// live read set First (the block's first set), so that nothing past the sets is read.
template <typename V> QEL_PASS_INLINE Block<V> LoadBlock(const SetArrays& a, int first, int k, int count)
{
    constexpr int L = vec::Lanes<V>::Count;
    typedef IntOf<V> I;
    Block<V> b;
    if (count == L) {
        b.u = vec::Load<V>(a.U + k);
        b.s2 = vec::Load<V>(a.S2 + k);
        b.df = vec::Load<V>(a.DF + k);
        b.lnU = vec::Load<V>(a.LnU + k);
        b.lnS2 = vec::Load<V>(a.LnS2 + k);
        b.pw = a.UPowJ ? vec::Load<V>(a.UPowJ + k) : Splat<V>(0.0);
        b.live = vec::SplatI<I>(-1);
        return b;
    }
    double t[6][L];
    I lane;
    for (int i = 0; i < L; ++i) {
        const int at = i < count ? k + i : first;
        t[0][i] = a.U[at];
        t[1][i] = a.S2[at];
        t[2][i] = a.DF[at];
        t[3][i] = a.LnU[at];
        t[4][i] = a.LnS2[at];
        t[5][i] = a.UPowJ ? a.UPowJ[at] : 0.0;
        lane[i] = i;
    }
    b.u = vec::Load<V>(t[0]);
    b.s2 = vec::Load<V>(t[1]);
    b.df = vec::Load<V>(t[2]);
    b.lnU = vec::Load<V>(t[3]);
    b.lnS2 = vec::Load<V>(t[4]);
    b.pw = vec::Load<V>(t[5]);
    b.live = (I)(lane < vec::SplatI<I>(count));
    return b;
}

// Calls Body(Part, Block) for the vectors of the block of sets K..K+Count-1 (Count <= Width).
template <typename V, typename Body>
QEL_PASS_INLINE void ForBlockParts(const SetArrays& a, int k, int count, Body body)
{
    constexpr int L = vec::Lanes<V>::Count;
    for (int h = 0; h < Parts<V>; ++h) {
        const int c = count - h * L;
        body(h, LoadBlock<V>(a, k, k + h * L, c < 0 ? 0 : (c > L ? L : c)));
    }
}

// The eight lanes of a block summed in the fixed order.
template <typename V> QEL_PASS_INLINE double SumParts(const V* parts)
{
    if constexpr (Parts<V> == 1)
        return vec::Sum(parts[0]);
    else
        return vec::Sum(parts[0], parts[1]);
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
template <typename V> QEL_PASS_INLINE V FormUPow(const Block<V>& b, const Exponent& e)
{
    if (e.integral)
        return vec::IntPow(b.u, e.n);
    return Select<V>((IntOf<V>)(b.u == 0.0), Splat<V>(0.0), vec::Exp(e.J * b.lnU));
}

// U**J given with the sets, or formed here.
template <typename V> QEL_PASS_INLINE V UPow(const SetArrays& a, const Block<V>& b, const Exponent& e)
{
    return a.UPowJ ? b.pw : FormUPow(b, e);
}

template <typename V>
QEL_PASS_INLINE void UPowBody(const SetArrays& a, double J, int begin, int end, double* out)
{
    constexpr int L = vec::Lanes<V>::Count;
    SetArrays own = a;
    own.UPowJ = nullptr;
    const Exponent e(J);
    int k = begin;
    for (; k + Width <= end; k += Width)
        ForBlockParts<V>(own, k, Width,
            [&](int h, const Block<V>& b) QEL_PASS_LAMBDA { vec::Store(out + k + h * L, FormUPow(b, e)); });
    if (k < end) {
        double t[Width];
        ForBlockParts<V>(own, k, end - k,
            [&](int h, const Block<V>& b) QEL_PASS_LAMBDA { vec::Store(t + h * L, FormUPow(b, e)); });
        for (int i = 0; k + i < end; ++i)
            out[k + i] = t[i];
    }
}

template <typename V>
QEL_PASS_INLINE double LogLRBody(const SetArrays& a, const ModelSpec& m, int begin, int end, double ceiling)
{
    const double b1 = m.P[1], b2 = m.P[2], p3 = m.P[3], p4 = m.P[4];
    const Exponent e(m.Model == 4 ? p4 : p3);
    V acc[Parts<V>];
    for (V& x : acc)
        x = Splat<V>(0.0);
    // Formed once: std::log may set errno, so it is not moved out of the loop by itself.
    const double scale = m.Form == 0 ? 1.0 : b1;
    const double lnScale = m.Model != 2 || m.Form == 0 ? 0.0 : std::log(b1); // NaN for B1 <= 0
    const double a0 = m.Form == 0 ? b1 : b2;
    const double a1 = m.Form == 0 ? b2 : double(m.Form);
    auto term = [&](const Block<V>& b) QEL_PASS_LAMBDA -> V {
        if (m.Model == 2) {
            const V base = a0 + a1 * b.u;
            V v, lnV;
            if (e.integral) {
                v = scale * vec::IntPow(base, e.n);
                lnV = vec::Log(v);
            } else {
                const V lb = vec::Log(base);
                v = Select<V>((IntOf<V>)(base == 0.0), Splat<V>(0.0), scale * vec::Exp(e.J * lb));
                lnV = e.J * lb + lnScale;
            }
            return b.df * (lnV - b.lnS2 + b.s2 / v - 1.0);
        }
        const double lin = m.Model == 4 ? b2 : 0.0;
        const double mul = m.Model == 4 ? p3 : b2;
        const V v = b1 + lin * b.u + mul * UPow(a, b, e);
        return b.df * (vec::Log(v) - b.lnS2 + b.s2 / v - 1.0);
    };
    // The running sum is looked at every StopCheck sets; the sum itself does not change.
    constexpr int StopCheck = 8 * Width;
    int k = begin;
    for (int next = begin + StopCheck; k + Width <= end; k += Width) {
        ForBlockParts<V>(a, k, Width, [&](int h, const Block<V>& b) QEL_PASS_LAMBDA { acc[h] += term(b); });
        if (k + Width >= next) {
            next += StopCheck;
            const double running = SumParts(acc);
            if (running > ceiling)
                return running;
        }
    }
    if (k < end)
        ForBlockParts<V>(a, k, end - k, [&](int h, const Block<V>& b) QEL_PASS_LAMBDA {
            acc[h] += Select<V>(b.live, term(b), Splat<V>(0.0));
        });
    return SumParts(acc);
}

// N (the parameters the derivatives cover) is fixed here, so that the sums stay in registers;
// Observed gives the observed information as the matrix; Model, when not 0, fixes the model
// (the four-parameter fits, which run most often) so that only its own case is built.
template <typename V, int N, bool Observed = false, int Model = 0>
QEL_PASS_INLINE void DerivativeLoop(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    typedef IntOf<V> I;
    constexpr int P = Parts<V>;
    const double B1 = m.P[1], B2 = m.P[2], P3 = m.P[3], P4 = m.P[4];
    const bool withExp = N >= 3;
    // J is the last of the fitted parameters (models 3 and 4 with all theirs).
    const int model = Model != 0 ? Model : m.Model;
    const bool jFitted = (model == 3 && N == 3) || (model == 4 && N == 4);
    const Exponent e(model == 4 ? P4 : P3);
    const Exponent e1(e.J - 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    V g[4][P], mm[4][4][P];
    for (int h = 0; h < P; ++h)
        for (int i = 0; i < 4; ++i) {
            g[i][h] = Splat<V>(0.0);
            for (int j = 0; j < 4; ++j)
                mm[i][j][h] = Splat<V>(0.0);
        }
    I bad = vec::SplatI<I>(0);

    // Full: every lane of the block is live, so no lane has to be masked out.
    auto block = [&]<bool Full>(std::bool_constant<Full>, int h, const Block<V>& b) QEL_PASS_LAMBDA {
        auto keep = [&](V x) QEL_PASS_LAMBDA {
            if constexpr (Full)
                return x;
            else
                return Select<V>(b.live, x, Splat<V>(0.0));
        };
        V Var, F[4] = { Splat<V>(0.0), Splat<V>(0.0), Splat<V>(0.0), Splat<V>(0.0) };
        // U**J ln U: with J among the parameters, V's one second derivative that is not 0 is
        // the one in J and its multiplier (B2 of model 3, B3 of model 4): U**J ln U again.
        V pl = Splat<V>(0.0);
        I fail = vec::SplatI<I>(0);
        switch (model) {
        case 1:
            Var = B1 + B2 * b.u;
            F[0] = Splat<V>(1.0);
            F[1] = b.u;
            break;
        case 2: {
            const V base = m.Form == 0 ? B1 + B2 * b.u : double(m.Form) * b.u + B2;
            V lb = Splat<V>(0.0), bJ, bJ1;
            if (!e.integral || !e1.integral || withExp)
                lb = vec::Log(base);
            const I positive = (I)(base > 0.0);
            const V zeroOrNaN = Select<V>((I)(base == 0.0), Splat<V>(0.0), Splat<V>(nan));
            if (e.integral)
                bJ = vec::IntPow(base, e.n);
            else
                bJ = Select<V>(positive, vec::Exp(e.J * lb), zeroOrNaN);
            if (e1.integral)
                bJ1 = vec::IntPow(base, e.integral ? e.n - 1 : e1.n);
            else
                bJ1 = Select<V>(positive, vec::Exp(e1.J * lb), zeroOrNaN);
            if (m.Form == 0) {
                Var = bJ;
                F[0] = e.J * bJ1;
                F[1] = b.u * F[0];
            } else {
                Var = B1 * bJ;
                F[0] = bJ;
                F[1] = e.J * B1 * bJ1;
            }
            if (withExp) {
                fail |= ~positive;
                F[2] = lb * Var;
            }
            break;
        }
        case 3: {
            const V p = UPow(a, b, e);
            Var = B1 + B2 * p;
            F[0] = Splat<V>(1.0);
            F[1] = p;
            if (withExp) {
                fail |= ~(I)(b.u > 0.0);
                F[2] = B2 * p * b.lnU;
                if constexpr (Observed)
                    pl = p * b.lnU;
            }
            break;
        }
        default: {
            const V p = UPow(a, b, e);
            Var = B1 + B2 * b.u + P3 * p;
            F[0] = Splat<V>(1.0);
            F[1] = b.u;
            F[2] = p;
            if (N >= 4) {
                fail |= ~(I)(b.u > 0.0);
                F[3] = P3 * p * b.lnU;
                if constexpr (Observed)
                    pl = p * b.lnU;
            }
            break;
        }
        }
        const V v2 = Var * Var;
        fail |= ~(vec::IsFinite(v2) & (I)(v2 != 0.0));
        // A failed set makes the whole pass fail, so what it adds does not matter; lanes that
        // are not live add nothing.
        fail &= b.live;
        bad |= fail;
        const V w = keep(b.df / v2);
        const V r = w * (Var - b.s2);
        // The weight of the matrix: df/V**2, or df*(2*S2 - V)/V**3 for the observed information.
        V wm = w;
        if constexpr (Observed)
            wm = (w / Var) * (2.0 * b.s2 - Var);
        V f[4];
        for (int i = 0; i < N; ++i)
            f[i] = keep(F[i]);
        for (int i = 0; i < N; ++i) {
            g[i][h] += r * f[i];
            const V wi = wm * f[i];
            for (int j = i; j < N; ++j)
                mm[i][j][h] += wi * f[j];
        }
        // The observed information over J as well: the terms of V's second derivatives, with
        // J the last parameter and its multiplier the one before.
        if constexpr (Observed && N >= 3) {
            if (jFitted) {
                mm[N - 2][N - 1][h] += r * keep(pl);
                mm[N - 1][N - 1][h] += r * (f[N - 1] * keep(b.lnU));
            }
        }
    };
    int k = begin;
    for (; k + Width <= end; k += Width)
        ForBlockParts<V>(a, k, Width,
            [&](int h, const Block<V>& b) QEL_PASS_LAMBDA { block(std::true_type {}, h, b); });
    if (k < end)
        ForBlockParts<V>(a, k, end - k,
            [&](int h, const Block<V>& b) QEL_PASS_LAMBDA { block(std::false_type {}, h, b); });

    for (int i = 0; i < 4; ++i) {
        out.G[i] = i < N ? SumParts(g[i]) : 0.0;
        for (int j = 0; j < 4; ++j)
            out.M[i][j] = i < N && j >= i && j < N ? SumParts(mm[i][j]) : 0.0;
    }
    out.Bad = vec::Any(bad);
}

template <typename V>
QEL_PASS_INLINE void DerivativeBody(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    switch (m.ParamCount) {
    case 1:
        DerivativeLoop<V, 1>(a, m, begin, end, out);
        break;
    case 2:
        if (m.Observed && m.Model == 3)
            DerivativeLoop<V, 2, true>(a, m, begin, end, out);
        else
            DerivativeLoop<V, 2>(a, m, begin, end, out);
        break;
    case 3:
        if (m.Model == 4 && m.Observed)
            DerivativeLoop<V, 3, true, 4>(a, m, begin, end, out);
        else if (m.Model == 4)
            DerivativeLoop<V, 3, false, 4>(a, m, begin, end, out);
        else if (m.Observed && m.Model == 3)
            DerivativeLoop<V, 3, true>(a, m, begin, end, out);
        else
            DerivativeLoop<V, 3>(a, m, begin, end, out);
        break;
    default:
        if (m.Observed && m.Model == 4)
            DerivativeLoop<V, 4, true, 4>(a, m, begin, end, out);
        else
            DerivativeLoop<V, 4>(a, m, begin, end, out);
        break;
    }
}

} // namespace

// The AVX-512 build works on vectors of eight lanes; the others on halves of four.
QEL_PASS_CLONES void UPowChunk(const SetArrays& a, double J, int begin, int end, double* out)
{
    if (QEL_PASS_WIDE())
        UPowBody<V8>(a, J, begin, end, out);
    else
        UPowBody<V4>(a, J, begin, end, out);
}

QEL_PASS_CLONES double LogLRChunk(const SetArrays& a, const ModelSpec& m, int begin, int end, double ceiling)
{
    return QEL_PASS_WIDE() ? LogLRBody<V8>(a, m, begin, end, ceiling)
                           : LogLRBody<V4>(a, m, begin, end, ceiling);
}

// The derivative pass runs on four-lane vectors in every build: with its many sums GCC makes
// slower code of it on eight lanes (measured on AVX-512: 15 to 60 % longer).
QEL_PASS_CLONES void DerivativeChunk(
    const SetArrays& a, const ModelSpec& m, int begin, int end, DerivativeSums& out)
{
    DerivativeBody<V4>(a, m, begin, end, out);
}

QEL_PASS_CLONES double LogLRChunkInHalves(
    const SetArrays& a, const ModelSpec& m, int begin, int end, double ceiling)
{
    return LogLRBody<V4>(a, m, begin, end, ceiling);
}

} // namespace qel::pass

namespace qel::vec {

namespace {

// Count values from In through Kernel(x) to Out, a block of eight at a time, on the vectors the
// build works on (see above).
template <typename V, typename Kernel>
QEL_PASS_INLINE void MapArrayOf(const double* in, double* out, int count, Kernel kernel)
{
    constexpr int L = Lanes<V>::Count;
    double t[Width];
    for (int k = 0; k < count; k += Width) {
        const int n = count - k < Width ? count - k : Width;
        for (int i = 0; i < Width; ++i)
            t[i] = in[k + (i < n ? i : 0)];
        for (int h = 0; h < Width / L; ++h)
            Store(t + h * L, kernel(Load<V>(t + h * L)));
        for (int i = 0; i < n; ++i)
            out[k + i] = t[i];
    }
}

template <typename Kernel>
QEL_PASS_INLINE void MapArray(const double* in, double* out, int count, Kernel kernel)
{
    if (QEL_PASS_WIDE())
        MapArrayOf<V8>(in, out, count, kernel);
    else
        MapArrayOf<V4>(in, out, count, kernel);
}

} // namespace

QEL_PASS_CLONES void LogArray(const double* in, double* out, int count)
{
    MapArray(in, out, count, [](auto x) QEL_PASS_LAMBDA { return Log(x); });
}

QEL_PASS_CLONES void ExpArray(const double* in, double* out, int count)
{
    MapArray(in, out, count, [](auto x) QEL_PASS_LAMBDA { return Exp(x); });
}

QEL_PASS_CLONES void IntPowArray(const double* in, double* out, int count, long long n)
{
    MapArray(in, out, count, [n](auto x) QEL_PASS_LAMBDA { return IntPow(x, n); });
}

} // namespace qel::vec
