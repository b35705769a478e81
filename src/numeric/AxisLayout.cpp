/*
 * Chooses round starts, steps and interval counts for plot axes, with their minor ticks, label
 * widths and decimals. A linear layout looks up the leading digits of the span in a step table,
 * turns the code found there into a step and may then trim spare intervals at both ends. Signed
 * ranges are laid out on a nonnegative working range, and the result is turned over or shifted
 * below zero. NumTicks counts intervals, so the top is the start plus NumTicks steps. Log axes
 * count decades, while the CV and count axes come from fixed tables.
 */
#include "numeric/AxisLayout.h"

#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using qel::AxisDescription;

// x in scientific notation with 15 significant digits: the digits as written and the exponent.
struct SciDigits {
    bool negative = false;
    std::string digits = std::string(15, '0');
    int exponent = 0;
};

SciDigits Sci(double x)
{
    SciDigits s;
    // Infinities and NaN keep the defaults and so read as zero with exponent 0.
    if (!std::isfinite(x))
        return s;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    std::size_t i = 0;
    if (text[i] == '-') {
        s.negative = true;
        ++i;
    }
    s.digits.clear();
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            s.digits.push_back(text[i]);
    }
    s.digits.resize(15, '0');
    if (i < text.size())
        s.exponent = std::atoi(text.c_str() + i + 1);
    return s;
}

long long DigitsValue(const std::string& digits)
{
    long long v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

double Pow10(int n)
{
    return Power(10, n);
}

long long IntPow10(int n)
{
    long long v = 1;
    // Stops at 10^18, the largest power of ten a signed 64-bit integer holds; a zero or negative n
    // gives 1.
    for (int i = 0; i < std::min(n, 18); ++i)
        v *= 10;
    return v;
}

// Up(m) = Round(10·m + 0.5) on the mantissa as written (16 characters: 14 digits after a sign).
int UpOfMantissa(const SciDigits& s)
{
    const int significant = s.negative ? 14 : 15;
    const int tenfold = (s.digits[0] - '0') * 10 + (s.digits[1] - '0');
    bool fraction = false;
    for (int i = 2; i < significant; ++i)
        fraction = fraction || s.digits[static_cast<std::size_t>(i)] != '0';
    // With a remainder past the second digit the sum rounds to the next integer: 1.72 gives
    // Round(17.7) = 18.
    if (fraction)
        return tenfold + 1;
    // Without a remainder the sum lies halfway and goes to the even neighbour: 1.2 gives 12 but
    // 1.5 gives 16, so a span of exactly 15 is looked up as a slightly longer one.
    return tenfold % 2 == 0 ? tenfold : tenfold + 1;
}

// A row of a step table, for rounded mantissas t up to upTo. The code is the axis length in
// hundredths of the span's leading power of ten: {20, 200, 8} turns a span of 172 into a length of
// 200 in 8 steps of 25.
struct StepEntry {
    int upTo;
    int code;
    int intervals;
};

// Five to eight intervals, for the linear axis. The rows must ascend in upTo, as Lookup takes the
// first that fits.
constexpr StepEntry TableA[] = { { 10, 100, 5 }, { 12, 125, 5 }, { 15, 150, 6 }, { 17, 175, 7 },
    { 20, 200, 8 }, { 25, 250, 5 }, { 30, 300, 6 }, { 35, 350, 7 }, { 40, 400, 8 }, { 50, 500, 5 },
    { 60, 600, 6 }, { 70, 700, 7 }, { 80, 800, 8 }, { 100, 1000, 5 } };
// Four intervals throughout, the fallback when the labels of a finer division are too long.
constexpr StepEntry TableB[] = { { 10, 100, 4 }, { 12, 120, 4 }, { 16, 160, 4 }, { 20, 200, 4 },
    { 24, 240, 4 }, { 28, 280, 4 }, { 32, 320, 4 }, { 36, 360, 4 }, { 40, 400, 4 }, { 50, 500, 4 },
    { 60, 600, 4 }, { 64, 640, 4 }, { 72, 720, 4 }, { 80, 800, 4 }, { 100, 1000, 4 } };
// Four to six intervals, for the signed axes and ScaleAxisFromZero.
constexpr StepEntry TableC[] = { { 10, 100, 5 }, { 12, 125, 5 }, { 15, 150, 6 }, { 20, 200, 4 },
    { 25, 250, 5 }, { 30, 300, 6 }, { 36, 360, 6 }, { 40, 400, 4 }, { 50, 500, 5 }, { 60, 600, 6 },
    { 64, 640, 4 }, { 80, 800, 4 }, { 100, 1000, 5 } };

template <std::size_t N> StepEntry Lookup(const StepEntry (&table)[N], int t)
{
    // UpOfMantissa gives at most 100, where the tables end, so a row is found; a zero span falls
    // into the first.
    for (const StepEntry& e : table) {
        if (t <= e.upTo)
            return e;
    }
    return table[N - 1];
}

double Start(const AxisDescription& a)
{
    return a.MinValue * Pow10(a.MinScale);
}

double Step(const AxisDescription& a)
{
    return a.TickIncr * Pow10(a.TickScale);
}

double Top(const AxisDescription& a)
{
    return Start(a) + a.NumTicks * Step(a);
}

int Label(double v, int decimals)
{
    return static_cast<int>(qel::FormatFixed(v, decimals).trimmed().length());
}

// Span reduced to t of the step tables; sets TickScale = e − 2 and returns the step code.
template <std::size_t N>
int ChooseStep(AxisDescription& a, const StepEntry (&table)[N], double span, bool setIntervals = true)
{
    const SciDigits s = Sci(span);
    const StepEntry e = Lookup(table, UpOfMantissa(s));
    if (setIntervals)
        a.NumTicks = e.intervals;
    // The axis length is now code × 10^TickScale: a span of 37 gives t = 38, code 400 and scale
    // -1, thus a length of 40.
    a.TickScale = s.exponent - 2;
    return e.code;
}

// TickScale comes in as the scale of the code and goes out as that of the step, so repeating the
// call needs the first scale restored. Code 400 in 4 intervals at scale -1 gives a step of 100 ×
// 0.1 = 10, stored as TickIncr 1 and TickScale 1.
void StepFromCode(AxisDescription& a, int stepCode)
{
    const double q = static_cast<double>(stepCode) / a.NumTicks;
    const SciDigits s = Sci(q * Pow10(a.TickScale));
    const std::string d3 = s.digits.substr(0, 3);
    a.TickIncr = static_cast<int>(DigitsValue(d3));
    a.TickScale = s.exponent - 2;
    // Trailing zeros move into the scale, so 250 becomes 25 with the scale one higher. The minor
    // tick functions select on this reduced mantissa.
    if (d3[1] == '0' && d3[2] == '0') {
        a.TickIncr = d3[0] - '0';
        a.TickScale = s.exponent;
    } else if (d3[2] == '0') {
        a.TickIncr = static_cast<int>(DigitsValue(d3.substr(0, 2)));
        a.TickScale = s.exponent - 1;
    }
}

// Enough decimals to show both start and step exactly: a start of 12 × 10^-1 with a step of 25 ×
// 10^-2 needs 2.
int LinearDecimals(const AxisDescription& a)
{
    if (a.MinScale >= 0 && a.TickScale >= 0)
        return 0;
    if (a.TickScale >= 0)
        return -a.MinScale;
    if (a.MinScale >= 0)
        return -a.TickScale;
    return std::max(-a.MinScale, -a.TickScale);
}

void LinearAxisLabelFormat(AxisDescription& a, int stepCode)
{
    StepFromCode(a, stepCode);
    a.DecPlaces = LinearDecimals(a);
    // The start is not negative here, so no label is wider than that of the top.
    a.NumDigits = Label(Top(a), a.DecPlaces);
}

void ZeroAxisLabelFormat(AxisDescription& a, int stepCode)
{
    StepFromCode(a, stepCode);
    a.DecPlaces = a.TickScale < 0 ? -a.TickScale : 0;
    a.NumDigits = Label(Top(a), a.DecPlaces);
}

void SignedAxisLabelFormat(AxisDescription& a, int stepCode)
{
    StepFromCode(a, stepCode);
    a.DecPlaces = LinearDecimals(a);
    a.NumDigits = std::max(Label(Start(a), a.DecPlaces), Label(Top(a), a.DecPlaces));
}

// Mantissa and exponent of a digit text with its trailing zeros removed.
void SetStartFromDigits(AxisDescription& a, const std::string& digits, int exponentOfLast)
{
    std::size_t k = digits.find_last_not_of('0');
    if (k == std::string::npos) {
        a.MinValue = 0;
        a.MinScale = 0;
        return;
    }
    ++k;
    a.MinValue = static_cast<int>(DigitsValue(digits.substr(0, k)));
    a.MinScale = exponentOfLast + static_cast<int>(digits.size() - k);
}

// Rounds low down to few leading digits. A gap under half the range is accepted, a gap of the
// whole range or more asks for another digit, up to four, and one in between ends the search, with
// the next digit cut to 5 if it is greater. For low 172, a range of 100 gives 150 and a range of
// 20 gives 170.
void RoundedStart(AxisDescription& a, double low, double range)
{
    const SciDigits s = Sci(low);
    const std::string d5 = s.digits.substr(0, 5);
    const int minScale = s.exponent - 4;
    std::string c;
    for (int i = 1; i <= 4; ++i) {
        c = d5.substr(0, static_cast<std::size_t>(i)) + std::string(static_cast<std::size_t>(5 - i), '0');
        const double diff = static_cast<double>(DigitsValue(d5) - DigitsValue(c)) * Pow10(minScale);
        if (diff < range / 2)
            break;
        if (diff >= range)
            continue;
        if (d5[static_cast<std::size_t>(i)] > '5')
            c[static_cast<std::size_t>(i)] = '5';
        break;
    }
    SetStartFromDigits(a, c, minScale);
}

// Drops intervals above the data but keeps at least five. The comparison is strict, so a value on
// a mark keeps the interval above it, if there is one. With 8 steps of 25 from 0, upper 172 lies
// below 175 and leaves 7.
void TrimTop(AxisDescription& a, double upper)
{
    if (a.NumTicks <= 4)
        return;
    const double start = Start(a), step = Step(a);
    for (int i = 5; i <= a.NumTicks; ++i) {
        if (upper < start + i * step) {
            a.NumTicks = i;
            return;
        }
    }
}

// Drops intervals below the data but keeps at least four. The top stays in place, as the start
// rises by the steps taken off NumTicks: from 100 with 6 steps of 10, lower 125 gives a start of
// 120 and 4 intervals.
void RaiseStart(AxisDescription& a, double lower)
{
    if (a.MinValue <= 0 || a.NumTicks <= 4)
        return;
    const double start = Start(a), step = Step(a);
    for (int j = a.NumTicks - 4; j >= 1; --j) {
        if (lower > start + j * step) {
            a.NumTicks -= j;
            const SciDigits s = Sci(start + j * step);
            SetStartFromDigits(a, s.digits.substr(0, 7), s.exponent - 6);
            return;
        }
    }
}

// An integer P × 10^E with its trailing zeros moved into the exponent, as a negative start.
void SetNegativeStart(AxisDescription& a, long long P, int E)
{
    P = P < 0 ? -P : P;
    // Zero has to leave here, because the loop below would go on dividing it without end.
    if (P == 0) {
        a.MinValue = 0;
        a.MinScale = 0;
        return;
    }
    while (P % 10 == 0) {
        P /= 10;
        ++E;
    }
    a.MinValue = static_cast<int>(-P);
    a.MinScale = E;
}

// Mirrors the finished axis: its negated top becomes the start, while step and count stay. The top
// is summed in integers at the smaller of the two scales. A start of 2 × 10^1 with 6 steps of 5
// gives P = 10 × 2 + 30 = 50, thus an axis from -50 to -20.
void TurnOver(AxisDescription& a)
{
    long long P;
    int E;
    const long long ticks = static_cast<long long>(a.NumTicks) * a.TickIncr;
    if (a.MinScale == a.TickScale) {
        P = ticks + a.MinValue;
        E = a.MinScale;
    } else if (a.TickScale > a.MinScale) {
        P = IntPow10(a.TickScale - a.MinScale) * ticks + a.MinValue;
        E = a.MinScale;
    } else {
        P = IntPow10(a.MinScale - a.TickScale) * a.MinValue + ticks;
        E = a.TickScale;
    }
    SetNegativeStart(a, P, E);
    // Room for the minus sign.
    a.NumDigits += 1;
}

// Moves an axis laid out from 0 over the length Max - Min down by K whole steps, so that zero
// stays on a mark. For -3 to 7 the length 10 gives 5 steps of 2; K becomes 2 and the start -4.
void ShiftBelowZero(AxisDescription& a, double Min, double Max)
{
    const double start = Start(a), step = Step(a);
    int K = a.NumTicks;
    for (int i = 1; i <= a.NumTicks - 1; ++i) {
        // The slack keeps a Min that lies on a mark from taking another step through rounding.
        if (Min > start - i * step - 1e-10) {
            K = i;
            break;
        }
    }
    const long long down = static_cast<long long>(a.TickIncr) * K;
    if (a.MinScale == a.TickScale)
        SetNegativeStart(a, a.MinValue - down, a.MinScale);
    else if (a.TickScale > a.MinScale)
        SetNegativeStart(a, a.MinValue - IntPow10(a.TickScale - a.MinScale) * down, a.MinScale);
    else
        SetNegativeStart(a, IntPow10(a.MinScale - a.TickScale) * a.MinValue - down, a.TickScale);
    // The start lies less than a step below Min, so the top falls short of Max by less than a step
    // and one more interval is enough. For -3 to 7 the top moves from 6 to 8.
    if (Max > Top(a) + 1e-10)
        a.NumTicks += 1;
    a.NumDigits = std::max(Label(Start(a), a.DecPlaces), Label(Top(a), a.DecPlaces));
}

// How LayOutSigned treats long labels. None keeps them; Guarded goes to 4 intervals beyond six
// characters, or beyond four if the range crosses zero; Refined does so beyond six in either case.
enum class Retry { None, Guarded, Refined };

// Steps common to the signed routines once the working ends are prepared.
void LayOutSigned(AxisDescription& a, double Min, double Max, double lo, double hi, bool mirrored,
    bool crossing, bool startAtZero, Retry retry)
{
    if (startAtZero) {
        a.MinValue = 0;
        a.MinScale = 0;
    } else {
        RoundedStart(a, lo, hi - lo);
    }
    // The span is taken from the rounded start, which can lie below lo; measured from lo, the axis
    // could end short of hi.
    SignedAxisLabelFormat(a, ChooseStep(a, TableC, hi - Start(a)));
    const bool longLabels = retry == Retry::Guarded
        ? (a.NumDigits > 6 && a.NumTicks > 4 && !crossing) || (a.NumDigits > 4 && a.NumTicks > 4 && crossing)
        : retry == Retry::Refined && a.NumDigits > 6 && a.NumTicks > 4;
    if (longLabels) {
        a.NumTicks = 4;
        SignedAxisLabelFormat(a, ChooseStep(a, TableB, hi - Start(a), false));
    }
    // Trimming needs the nonnegative working axis, so it comes before the turn or shift;
    // RaiseStart ignores a negative start.
    TrimTop(a, hi);
    RaiseStart(a, lo);
    if (mirrored)
        TurnOver(a);
    if (crossing)
        ShiftBelowZero(a, Min, Max);
    // Comes last, as the steps above can change NumTicks.
    a.MinorTicks = MinorTickCount(a.TickIncr, a.NumTicks);
}

// Maps the range onto a nonnegative one and notes how to undo it: -50 to -20 becomes 20 to 50 with
// mirrored set, and -3 to 7 becomes 0 to 10 with crossing set. A positive range passes unchanged.
void PrepareEnds(double& lo, double& hi, bool& mirrored, bool& crossing)
{
    mirrored = hi <= 0;
    crossing = lo < 0 && hi > 0;
    if (mirrored) {
        const double l = lo;
        lo = -hi;
        hi = -l;
    } else if (crossing) {
        hi = hi - lo;
        lo = 0;
    }
}

void LinearAxis(AxisDescription& a, double Min, double Max)
{
    // A refused range leaves with NumTicks 0: a NaN, a top below 1e-6, or positive ends within
    // 0.1% of each other.
    a.MinValue = 0;
    a.NumTicks = 0;
    if (std::isnan(Min) || std::isnan(Max) || !(Max >= 1e-6))
        return;
    if (Min > 0 && !(Max / Min >= 1.001))
        return;
    if (Min <= 0 || Max / Min >= 6) {
        a.MinValue = 0;
        a.MinScale = 0;
    } else {
        RoundedStart(a, Min, Max - Min);
    }
    int code = ChooseStep(a, TableA, Max - Start(a));
    // LinearAxisLabelFormat replaces this scale with that of the step, but the retry needs the one
    // belonging to the code.
    const int savedScale = a.TickScale;
    LinearAxisLabelFormat(a, code);
    if (a.NumDigits > 5 && a.NumTicks > 6) {
        // Seven intervals do not divide into four round steps, so the length is stretched to
        // eight: 175 becomes 200, in 4 steps of 50. The division is exact for the codes 175, 350
        // and 700.
        if (a.NumTicks == 7)
            code = code * 8 / 7;
        a.NumTicks = 4;
        a.TickScale = savedScale;
        LinearAxisLabelFormat(a, code);
    }
    // Catches the axes of 5 or 6 intervals, which the first retry passes over.
    if (a.NumDigits > 6 && a.NumTicks > 4) {
        a.NumTicks = 4;
        LinearAxisLabelFormat(a, ChooseStep(a, TableB, Max - Start(a), false));
    }
    TrimTop(a, Max);
    RaiseStart(a, Min);
    a.MinorTicks = MinorTickCount(a.TickIncr, a.NumTicks);
}

void SignedAxis(AxisDescription& a, double Min, double Max)
{
    // With a positive Max, a minimum of exactly zero counts as crossing, so ShiftBelowZero puts
    // one interval below zero.
    double lo = Min == 0 ? -1e-10 : Min;
    double hi = Max;
    bool mirrored, crossing;
    PrepareEnds(lo, hi, mirrored, crossing);
    a.NumTicks = 0;
    if (std::isnan(Min) || std::isnan(Max))
        return;
    // Refused ranges leave with NumTicks 0. By now hi is the larger magnitude, or the full length
    // of a crossing range.
    if ((Min > 0 && Max / Min < 1.001) || (Max < 0 && Min / Max < 1.001) || (!crossing && hi < 1e-6)
        || hi > 1e8 || std::fabs(Max - Min) < 9.999e-7 || Max >= 1e7 || Min <= -9999999)
        return;
    LayOutSigned(a, Min, Max, lo, hi, mirrored, crossing, lo == 0 || hi / lo >= 6, Retry::Guarded);
}

// A positive range of nearly one value is widened by 4% each way, and its top is at least 1e-6;
// true when the top is then six times the start or more (the axis is to start at zero).
bool WidenPositiveRange(double& lo, double& hi)
{
    // Needs a positive lo. Equal ends of 100 become 96 and 104, far enough apart for LinearAxis to
    // accept.
    if (hi / lo <= 1.001001) {
        lo *= 0.96;
        hi *= 1.04;
    }
    if (!(hi > 1e-6))
        hi = 1e-6;
    return hi / lo >= 6;
}

void AutoSignedAxis(AxisDescription& a, double Min, double Max, Retry retry)
{
    double lo = Min, hi = Max;
    // Here a minimum of exactly zero starts the axis at zero, not a step below as in SignedAxis.
    bool fromZero = Min == 0;
    if (lo > 0) {
        fromZero = WidenPositiveRange(lo, hi);
    } else if (hi < 0) {
        if (lo / hi <= 1.001001) {
            lo *= 1.04;
            hi *= 0.96;
        }
        if (!(std::fabs(lo) > 1e-6))
            lo = -1e-6;
        // PrepareEnds turns this zero into the working start, so the finished axis ends at zero:
        // -60 to -5 gives -60 to 0.
        if (lo / hi >= 6)
            hi = 0;
    }
    bool mirrored, crossing;
    PrepareEnds(lo, hi, mirrored, crossing);
    if (crossing && std::fabs(hi) < 9.999e-7)
        hi = 1e-6;
    a.NumTicks = 0;
    LayOutSigned(a, Min, Max, lo, hi, mirrored, crossing, fromZero || lo == 0, retry);
}

void LogAxis(AxisDescription& a, double Min, double Max)
{
    a.MinValue = 1;
    a.MinScale = Sci(Min).exponent;
    const SciDigits top = Sci(Max);
    a.NumTicks = top.exponent + 1;
    // An exact power of ten is itself the top mark and needs no decade above it: 1 to 1000 takes 3
    // decades, 1 to 1500 takes 4.
    if (!top.negative && top.digits == "100000000000000")
        a.NumTicks -= 1;
    a.NumTicks = std::max(1, a.NumTicks - a.MinScale);
    a.TickIncr = 0;
    a.TickScale = 0;
    a.MinorTicks = 10;
    a.NumDigits = 0;
    a.DecPlaces = 0;
}

// Runs a layout on the eight outputs passed by reference.
template <typename F>
void OnAxis(int& MinValue, int& MinScale, int& NumTicks, int& TickIncr, int& TickScale, int& MinorTicks,
    int& NumDigits, int& DecPlaces, F layout)
{
    // Filled by position, so the order must match AxisDescription. Starting from the caller's
    // values, a layout that stops early hands back unchanged what it did not set.
    AxisDescription a { MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces };
    layout(a);
    MinValue = a.MinValue;
    MinScale = a.MinScale;
    NumTicks = a.NumTicks;
    TickIncr = a.TickIncr;
    TickScale = a.TickScale;
    MinorTicks = a.MinorTicks;
    NumDigits = a.NumDigits;
    DecPlaces = a.DecPlaces;
}

} // namespace

void ScaleLinearAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) { LinearAxis(a, Min, Max); });
}

void AutoScaleLinearAxis(bool FromZero, int& MinValue, int& MinScale, double Min, double Max, int& NumTicks,
    int& TickIncr, int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    double lo = Min, hi = Max;
    if (lo > 0) {
        if (WidenPositiveRange(lo, hi))
            FromZero = true;
    } else {
        FromZero = true;
        if (!(hi > 1e-6))
            hi = 1e-6;
    }
    // LinearAxis starts at zero for a Min that is not positive; -1 serves only as that signal.
    if (FromZero)
        lo = -1;
    ScaleLinearAxis(
        MinValue, MinScale, NumTicks, lo, hi, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces);
}

void ScaleAxisFromZero(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) {
            a.MinValue = 0;
            a.MinScale = 0;
            // Half of Min is added above Max: 10 and 100 give 105, hence t = 11 and 5 steps of 25
            // up to 125.
            double top = Max + Min * 0.5;
            // The negated comparison also catches NaN.
            if (!(top >= 1e-14))
                top = 1e-14;
            if (top > 1e30)
                top = 1e30;
            ZeroAxisLabelFormat(a, ChooseStep(a, TableC, top));
            a.MinorTicks = MinorTickCountY(a.TickIncr, a.NumTicks);
        });
}

void ScaleSignedAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) { SignedAxis(a, Min, Max); });
}

void AutoScaleSignedAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) { AutoSignedAxis(a, Min, Max, Retry::None); });
}

void AutoScaleSignedAxisRefined(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max,
    int& TickIncr, int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) { AutoSignedAxis(a, Min, Max, Retry::Refined); });
}

void ScaleLogAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) { LogAxis(a, Min, Max); });
}

void ScaleLogAxisTrimmed(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    OnAxis(MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces,
        [&](AxisDescription& a) {
            LogAxis(a, Min, Max);
            // A single decade has to stay, or no interval would be left.
            if (a.NumTicks == 1)
                return;
            const double b = Pow10(a.MinScale + 1) * a.MinValue;
            const double T = Pow10(a.MinScale + a.NumTicks);
            // The first decade goes if Min lies above its end b or only a little below. For 9 to
            // 1000, b is 10, T is 1000 and the threshold about 10.5 × 0.803 = 8.43, so the axis
            // starts at 10.
            const double threshold = 1.05 * b * std::pow(10.0, -std::log10(T / b) / 21);
            if (Min > threshold) {
                a.MinScale += 1;
                a.NumTicks -= 1;
            }
        });
}

void CVAxisScale(int& MinValue, int& MinScale, int& NumTicks, double /*Min*/, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces)
{
    struct CVTop {
        int top, numTicks, tickIncr, tickScale, minorTicks, numDigits, decPlaces;
    };
    // In each row the intervals times the step give the top: 15 is 6 steps of 25 × 10^-1.
    static constexpr CVTop tops[] = {
        { 1, 5, 2, -1, 4, 3, 1 },
        { 2, 4, 5, -1, 10, 3, 1 },
        { 3, 6, 5, -1, 5, 3, 1 },
        { 4, 4, 1, 0, 10, 1, 0 },
        { 5, 5, 1, 0, 5, 1, 0 },
        { 6, 6, 1, 0, 5, 1, 0 },
        { 8, 4, 2, 0, 10, 1, 0 },
        { 10, 5, 2, 0, 4, 2, 0 },
        { 12, 6, 2, 0, 4, 2, 0 },
        { 15, 6, 25, -1, 5, 4, 1 },
        { 20, 4, 5, 0, 10, 2, 0 },
        { 25, 5, 5, 0, 5, 2, 0 },
        { 30, 6, 5, 0, 5, 2, 0 },
        { 40, 4, 1, 1, 10, 2, 0 },
        { 50, 5, 1, 1, 5, 2, 0 },
        { 60, 6, 1, 1, 5, 2, 0 },
        { 80, 4, 2, 1, 4, 2, 0 },
        { 100, 5, 2, 1, 4, 3, 0 },
    };
    // A rounded Max that is not among the tops sets the start to zero and leaves the other outputs
    // as they were.
    const long long c = Round(Max);
    MinValue = 0;
    MinScale = 0;
    for (const CVTop& t : tops) {
        if (t.top == c) {
            NumTicks = t.numTicks;
            TickIncr = t.tickIncr;
            TickScale = t.tickScale;
            MinorTicks = t.minorTicks;
            NumDigits = t.numDigits;
            DecPlaces = t.decPlaces;
            return;
        }
    }
}

void ScaleCountAxis(int MaxCount, int& NumTicks, int& TickIncr, int& MinorTicks)
{
    struct CountStep {
        int upTo, numTicks, tickIncr, minorTicks;
    };
    // Every row but the last ends its axis one above upTo, so the largest count stays below the
    // top: 17 gets 6 steps of 3, up to 18. The last row ends exactly at 100000.
    static constexpr CountStep steps[] = {
        { 3, 4, 1, 0 },
        { 4, 5, 1, 0 },
        { 5, 6, 1, 0 },
        { 6, 7, 1, 0 },
        { 7, 8, 1, 0 },
        { 9, 5, 2, 2 },
        { 11, 6, 2, 2 },
        { 13, 7, 2, 2 },
        { 15, 8, 2, 2 },
        { 17, 6, 3, 3 },
        { 19, 4, 5, 5 },
        { 23, 6, 4, 4 },
        { 24, 5, 5, 5 },
        { 29, 6, 5, 5 },
        { 34, 7, 5, 5 },
        { 39, 8, 5, 5 },
        { 49, 5, 10, 5 },
        { 59, 6, 10, 5 },
        { 69, 7, 10, 5 },
        { 79, 8, 10, 5 },
        { 89, 6, 15, 3 },
        { 99, 5, 20, 4 },
        { 119, 6, 20, 4 },
        { 139, 7, 20, 4 },
        { 149, 6, 25, 5 },
        { 159, 8, 20, 4 },
        { 179, 6, 30, 6 },
        { 199, 8, 25, 5 },
        { 239, 6, 40, 4 },
        { 249, 5, 50, 5 },
        { 299, 6, 50, 5 },
        { 349, 7, 50, 5 },
        { 399, 8, 50, 5 },
        { 449, 6, 75, 5 },
        { 499, 5, 100, 5 },
        { 599, 6, 100, 5 },
        { 699, 7, 100, 5 },
        { 749, 6, 125, 5 },
        { 799, 8, 100, 5 },
        { 899, 6, 150, 6 },
        { 999, 5, 200, 4 },
        { 1199, 6, 200, 4 },
        { 1399, 7, 200, 4 },
        { 1499, 6, 250, 5 },
        { 1599, 8, 200, 4 },
        { 1799, 6, 300, 6 },
        { 1999, 8, 250, 5 },
        { 2399, 6, 400, 4 },
        { 2499, 5, 500, 5 },
        { 2999, 6, 500, 5 },
        { 3499, 7, 500, 5 },
        { 3999, 8, 500, 5 },
        { 4499, 6, 750, 5 },
        { 4999, 5, 1000, 5 },
        { 5999, 6, 1000, 5 },
        { 6999, 7, 1000, 5 },
        { 7499, 6, 1250, 5 },
        { 7999, 8, 1000, 5 },
        { 8999, 6, 1500, 6 },
        { 9999, 5, 2000, 4 },
        { 11999, 6, 2000, 4 },
        { 13999, 7, 2000, 4 },
        { 14999, 6, 2500, 5 },
        { 15999, 8, 2000, 4 },
        { 17999, 6, 3000, 6 },
        { 19999, 8, 2500, 5 },
        { 23999, 6, 4000, 4 },
        { 24999, 5, 5000, 5 },
        { 29999, 6, 5000, 5 },
        { 34999, 7, 5000, 5 },
        { 39999, 8, 5000, 5 },
        { 44999, 6, 7500, 5 },
        { 49999, 5, 10000, 5 },
        { 59999, 6, 10000, 5 },
        { 69999, 7, 10000, 5 },
        { 79999, 8, 10000, 5 },
        { 100000, 5, 20000, 5 },
    };
    // Outside 1 to 100000 the outputs keep the caller's values.
    if (MaxCount <= 0 || MaxCount > 100000)
        return;
    for (const CountStep& s : steps) {
        if (MaxCount <= s.upTo) {
            NumTicks = s.numTicks;
            TickIncr = s.tickIncr;
            MinorTicks = s.minorTicks;
            return;
        }
    }
}

// Expects the mantissa without trailing zeros, as StepFromCode leaves it. Some steps are divided
// more finely when intervals are few: 2 gets 10 up to five intervals and 4 beyond.
int MinorTickCount(int Mantissa, int NumTicks)
{
    const int n = NumTicks;
    switch (Mantissa) {
    case 1:
    case 5:
        return n > 5 ? 5 : 10;
    case 2:
        return n > 5 ? 4 : 10;
    case 3:
    case 6:
    case 15:
        return 6;
    case 4:
        return n > 6 ? 4 : 8;
    case 7:
        return 7;
    case 8:
    case 16:
        return 8;
    case 9:
    case 18:
        return 9;
    case 25:
    case 125:
        return 5;
    default:
        return 10;
    }
}

// Turns to the coarser division at a lower count for some steps: with 5 intervals of 2 it gives 4,
// where MinorTickCount gives 10.
int MinorTickCountY(int Mantissa, int NumTicks)
{
    const int n = NumTicks;
    switch (Mantissa) {
    case 1:
    case 5:
        return n > 4 ? 5 : 10;
    case 2:
        return n > 4 ? 4 : 10;
    case 3:
    case 6:
    case 15:
        return n > 6 ? 3 : 6;
    case 4:
    case 8:
    case 16:
        return n > 5 ? 4 : 8;
    case 7:
        return 7;
    case 9:
    case 18:
        return 9;
    case 25:
    case 75:
    case 125:
        return 5;
    default:
        return 10;
    }
}

// Space for 10^Exponent written out: 3 needs width 4 for 1000, and -2 needs width 4 with 2
// decimals for 0.01.
void DecadeLabelFormat(int Exponent, int& Width, int& Decimals)
{
    if (Exponent >= 0) {
        Width = Exponent + 1;
        Decimals = 0;
    } else {
        Width = 2 - Exponent;
        Decimals = -Exponent;
    }
}

int ScaledFontHeight(int Size, int ZoomPercent, int PixelsPerInch)
{
    // A resolution of zero or less counts as 96, which also keeps the division below defined.
    const long long ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
    const long long rounded = Round(static_cast<double>(Size) * ZoomPercent / 80);
    // Integer division cuts toward zero: size 12 at 100% gives 15, thus -15 at 96 pixels per inch
    // and -7 at 192.
    return static_cast<int>((-rounded * 96) / ppi);
}

namespace qel {

double AxisStart(const AxisDescription& A)
{
    return Start(A);
}

double AxisStep(const AxisDescription& A)
{
    return Step(A);
}

double AxisTop(const AxisDescription& A)
{
    // For an axis refused with NumTicks 0 this equals AxisStart.
    return Top(A);
}

} // namespace qel
