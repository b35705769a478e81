/*
 * Turns a recognised stroke into a change of the graph's shared settings: axis scales and tops,
 * tick intervals, bands, symbols or the plot type. GraphGesture picks the action from the stroke's
 * name and the place of its bounding box, and the reply asks the caller to redraw, beep, select a
 * radio button or open a popup. Tick changes pass through the shared list TickChoices: one
 * function fills it for a given axis length, and another applies an entry by index. A fill has to
 * come directly before its apply, because each fill replaces the list.
 */
#include "graph/GraphGestures.h"

#include "datafiles/FileState.h"
#include "datafiles/StoredPlotSizes.h"
#include "estimation/EstimationData.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/AxisLayout.h"
#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Tops a CV axis can step through, in ascending order. StepCVTop relies on that order and on the
// 18 entries.
const std::array<int, 18> CVMaxValues { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100 };
// Entries of the form "5 x 20", intervals times step, ordered from most intervals to fewest.
// ParseEntry reads them back, so the text form is part of the contract.
QStringList TickChoices;

QEL_STATE_RESET(ResetGraphGestureLists, TickChoices);

namespace qel {

namespace {

double Pow10(int e)
{
    return std::pow(10.0, e);
}

// Holds for axes that start at zero, since the start is not added: 5 ticks of 2 with scale 1 give
// 5 * 2 * 10 = 100.
double YTop(const AxisScale& a)
{
    return a.NumTicks * a.TickIncr * Pow10(a.TickScale);
}

bool BlowUp(int type)
{
    return type == 4 || type == 5;
}

AxisScale& XSetInForce()
{
    return ManualX ? XManualLin : XAutoLin;
}

// The Y sets (user, automatic) and manual flag of a type's linear Y axis; the blow-up types take the
// sets of the blow-up X scale in force.
struct YSets {
    AxisScale* User = nullptr;
    AxisScale* Auto = nullptr;
    bool* Manual = nullptr;
    // Dereferences Manual, so a set from YSetsOf must be tested first when the type could lie
    // outside 1 to 5.
    const AxisScale& InForce() const { return *Manual ? *User : *Auto; }
};

YSets YSetsOf(int type)
{
    switch (type) {
    case 1:
        return { &VarYManualLin, &VarYAutoLin, &ManualYVar };
    case 2:
        return { &SDYManualLin, &SDYAutoLin, &ManualYSD };
    case 3:
        return { &CVYManual, &CVYAuto, &ManualYCV };
    case 4:
        return BlowUpLinear ? YSets { &BUVarYManualLinX, &BUVarYAutoLinX, &ManualYBUVar }
                            : YSets { &BUVarYManualLogX, &BUVarYAutoLogX, &ManualYBUVar };
    case 5:
        return BlowUpLinear ? YSets { &BUSDYManualLinX, &BUSDYAutoLinX, &ManualYBUSD }
                            : YSets { &BUSDYManualLogX, &BUSDYAutoLogX, &ManualYBUSD };
    default:
        // Null pointers tell callers that the type has no linear Y axis to change.
        return {};
    }
}

AxisScale ScaledFromZero(double low, double high)
{
    AxisScale a;
    ScaleAxisFromZero(a.MinValue, a.MinScale, a.NumTicks, low, high, a.TickIncr, a.TickScale, a.MinorTicks,
        a.NumDigits, a.DecPlaces);
    return a;
}

// Counts the characters after the separator, trailing zeros included: 2 for "2.50" and 0 for a
// whole number.
int Decimals(const QString& text)
{
    const qsizetype p = text.indexOf(DecimalSeparator());
    return p < 0 ? 0 : static_cast<int>(text.size() - p - 1);
}

// The digits of x in scientific notation with 15 significant digits, and its exponent.
QString ScientificDigits(double x, int& exponent)
{
    // The sign is dropped and the caller has to restore it. 0.025 gives the digits
    // "250000000000000" and the exponent -2.
    const QString s = FormatScientific(std::fabs(x), 15);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    exponent = s.mid(e + 1).toInt();
    QString digits = s.left(e);
    digits.remove(DecimalSeparator());
    return digits;
}

// An entry "N x step" as intervals, step mantissa without trailing zero (1..999) and exponent.
bool ParseEntry(int index, int& n, int& m, int& e)
{
    // Also covers an empty list, so applying entry 0 after an unsuccessful fill changes nothing.
    if (index < 0 || index >= TickChoices.size())
        return false;
    const QString entry = TickChoices[index];
    const qsizetype x = entry.indexOf(QLatin1Char('x'));
    if (x < 0 || !TryStrToInt(entry.left(x).trimmed(), n))
        return false;
    double step = 0;
    if (!TryStrToFloat(entry.mid(x + 1).trimmed(), step) || !(step > 0))
        return false;
    const QString d = ScientificDigits(step, e);
    m = d.left(3).toInt();
    // The first three digits are read as a whole number, which shifts the exponent by two. "5 x
    // 0.25" starts as 250 with -3 and, with its last zero dropped, becomes 25 with -2.
    e -= 2;
    if (d[1] == QLatin1Char('0') && d[2] == QLatin1Char('0')) {
        m = d.left(1).toInt();
        e += 2;
    } else if (d[2] == QLatin1Char('0')) {
        m = d.left(2).toInt();
        e += 1;
    }
    return true;
}

int LabelWidthOf(double value, int decimals)
{
    return static_cast<int>(FormatFixed(value, decimals).size());
}

// Intervals, step and label form of an X set from an entry; the start is left to the caller.
bool ApplyXEntry(int index, AxisScale& set)
{
    int n = 0, m = 0, e = 0;
    if (!ParseEntry(index, n, m, e))
        return false;
    // Reached only after the entry parsed, so a bad index leaves the set untouched.
    set.NumTicks = n;
    set.TickIncr = m;
    set.TickScale = e;
    set.MinorTicks = MinorTickCount(m, n);
    // A step of 25 with exponent -2 needs two decimals, while a step with a positive exponent
    // needs none.
    set.DecPlaces = std::max(0, -e);
    return true;
}

// Decides whether n intervals with this step mantissa (1 up to below 10) make a readable axis.
// Whole mantissas up to 6 pass for each n. The larger ones and most fractions are tied to the
// number of intervals, with different limits for X and Y.
bool AcceptDivision(bool x, int n, const QString& mantissa, bool whole)
{
    const double m = mantissa.toDouble();
    if (whole) {
        const int d = static_cast<int>(std::lround(m));
        if (d <= 6)
            return true;
        if (x)
            return (d == 7 && n < 8) || (d == 8 && n < 7) || (d == 9 && n < 6);
        return (d == 7 && n < 6) || (d == 9 && n == 4);
    }
    if (x)
        return (m == 1.25 && n < 8) || m == 1.5 || (m == 1.6 && n < 7) || (m == 1.8 && n < 6) || m == 2.5;
    // The exact comparisons work because the mantissa is parsed from decimal text, and "1.25"
    // followed by zeros gives the same double as the literal.
    return m == 1.25 || m == 1.5 || m == 1.6 || (m == 1.8 && n == 4) || m == 2.5;
}

QString Zeros(int count)
{
    return QString(count, QLatin1Char('0'));
}

} // namespace

void GestureStroke::Start(int x, int y)
{
    // The extremes start inverted, so the first point sets all four. A stroke of one point has a
    // box of zero width and height.
    Tracking = true;
    MinX = MinY = 100000000;
    MaxX = MaxY = -100000000;
    Move(x, y);
}

// Expects an earlier Start; the box can only grow from then on.
void GestureStroke::Move(int x, int y)
{
    LastPoint = QPoint(x, y);
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
}

// Fills the list with the divisions of an axis of length V. For a Y axis of 100, six intervals
// fail (16.67), and the list becomes "5 x 20" and "4 x 25". The result true means that V was
// usable, but the list may still be empty, which is why callers test both.
bool FillTickChoices(TickMember member, double V, double xTop)
{
    TickChoices.clear();
    const bool x = member == TickMember::X || member == TickMember::BlowUpX;
    const int nMax = x ? 8 : 6;
    const int P = x ? 7 : (member == TickMember::CV ? 14 : 15);
    const int Q = x ? 7 : 15;
    const double T = x ? 1e-10 : 1e-13;
    const int M = x ? 6 : 14;
    // The detour through fixed decimals removes rounding noise from V before it is compared and
    // divided.
    if (!TryStrToFloat(FormatFixed(V, P), V) || !std::isfinite(V))
        return false;
    // 2 and 20 are the limits between the number formats below, so values a hair off are snapped
    // to them to get the right branch.
    if (std::fabs(V - 2) <= T)
        V = 2;
    else if (std::fabs(V - 20) <= T)
        V = 20;
    if (!(V > 0))
        return false;
    QString primary, secondary;
    if (V <= 2) {
        const QString text = FormatFixed(V, Q);
        const QString after = text.mid(text.indexOf(DecimalSeparator()) + 1);
        // Counts the zeros after the separator, so that small steps keep enough digits: 0.05 has
        // one and gets a pattern with four decimals. V = 1 or 2 has no nonzero decimal and gets
        // two.
        const qsizetype k = after.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
        primary = k < 0 ? QStringLiteral("0.00") : QStringLiteral("0.") + Zeros(static_cast<int>(k) + 3);
    } else if (V <= 20) {
        // Between 2 and 20 at most one decimal is allowed: 7.5 passes and 7.25 is refused.
        if (std::fabs(10 * V - std::round(10 * V)) > T)
            return false;
        primary = QStringLiteral("0.0");
        // 5 / 4 and 7.5 / 6 are both 1.25, which the one-decimal pattern would round to a wrong
        // step. Above 20 the same holds for 50 / 4 and 75 / 6, which are 12.5.
        if (V == 5 || V == 7.5)
            secondary = QStringLiteral("0.00");
    } else {
        if (std::fabs(V - std::round(V)) > T)
            return false;
        primary = QStringLiteral("0");
        if (V == 50 || V == 75)
            secondary = QStringLiteral("0.0");
    }
    for (int n = nMax; n >= 4; --n) {
        const double I = V / n;
        int exponent = 0;
        const QString digits = ScientificDigits(I, exponent);
        const QString fraction = digits.mid(1, M);
        const bool whole = fraction == Zeros(M);
        const QString mantissa = digits.left(1) + QLatin1Char('.') + fraction;
        if (!AcceptDivision(x, n, mantissa, whole))
            continue;
        const bool useSecondary = !secondary.isEmpty() && !whole && mantissa.toDouble() == 1.25;
        const QString step = TrimTrailingZeros(FormatFloat(useSecondary ? secondary : primary, I));
        if (x) {
            // X labels stand side by side, so wide ones limit the count. With a top of 1000.5 and
            // a step of two decimals the label "1000.50" has 7 characters, and at most five
            // intervals are kept.
            const QString topText = TrimTrailingZeros(FormatFixed(xTop, 7));
            const int d = std::max(Decimals(step), Decimals(topText));
            const int L = static_cast<int>(FormatFixed(xTop, d).size());
            if ((L > 7 && n > 4) || (L == 7 && n > 5) || (L == 6 && n > 6))
                continue;
        }
        TickChoices << QString::number(n) + QStringLiteral(" x ") + step;
    }
    return true;
}

// Works on GraphType, not on a type handed in, and on the scale in force, be it the user's or the
// automatic one.
bool YTickChoices()
{
    const YSets s = YSetsOf(GraphType);
    if (!s.Manual)
        return false;
    return FillTickChoices(TickMember::Y, YTop(s.InForce())) && !TickChoices.isEmpty();
}

void CVTickChoices(int top)
{
    FillTickChoices(TickMember::CV, top);
}

bool XTickChoices()
{
    const AxisScale& a = XSetInForce();
    const double lo = AxisStart(a), hi = AxisTop(a);
    const double span = hi - lo;
    // Cleared before the range test, so that a refusal leaves no choices of another axis behind.
    TickChoices.clear();
    // Refuses an empty span, and a range that is too narrow for its distance from zero, such as
    // 1000 to 1000.5.
    if (!(span > 0) || (lo > 0 && hi / lo <= 1.001))
        return false;
    // The intervals divide the span, but the label width is judged at the upper end of the axis.
    return FillTickChoices(TickMember::X, span, hi) && !TickChoices.isEmpty();
}

double GetBUXMax()
{
    // Scales into a local set, so asking for the limit does not disturb the blow-up axis in use.
    AxisScale a;
    ScaleLinearAxis(a.MinValue, a.MinScale, a.NumTicks, -1, CurrentGraphFunctions.AllUMax, a.TickIncr,
        a.TickScale, a.MinorTicks, a.NumDigits, a.DecPlaces);
    return a.NumTicks * a.TickIncr * Pow10(a.TickScale);
}

double BlowUpXLow()
{
    // The lower limit is at least 0.0001, so it can be used as a divisor.
    return GraphMinPositiveX > 0.0001 ? GraphMinPositiveX : 0.0001;
}

double BlowUpXHigh()
{
    const double hi = GetBUXMax();
    // Makes a top that is 0.0001 up to rounding exactly equal to the lowest limit; otherwise the
    // range test in BUXTickChoices could fail by the last bit.
    return std::fabs(hi - 0.0001) < 1e-14 ? 0.0001 : hi;
}

bool BUXTickChoices(double candidate)
{
    TickChoices.clear();
    if (!(BlowUpXLow() <= candidate && candidate <= BlowUpXHigh()))
        return false;
    return FillTickChoices(TickMember::BlowUpX, candidate, candidate) && !TickChoices.isEmpty();
}

// Returns the index of the entry next to the current count, or -1 at either end, for a single
// entry, or when the count is not in the list.
int NeighbourTickChoice(int currentCount, bool towardsMore)
{
    if (TickChoices.size() == 1)
        return -1;
    for (int i = 0; i < TickChoices.size(); ++i) {
        const QString entry = TickChoices[i];
        int n = 0;
        if (!TryStrToInt(entry.left(entry.indexOf(QLatin1Char('x'))).trimmed(), n) || n != currentCount)
            continue;
        // The list runs from many intervals to few, so more intervals means the entry before.
        if (towardsMore)
            return i == 0 ? -1 : i - 1;
        return i == TickChoices.size() - 1 ? -1 : i + 1;
    }
    return -1;
}

void ApplyYTickChoice(int index, AxisScale& set)
{
    int n = 0, m = 0, e = 0;
    if (!ParseEntry(index, n, m, e))
        return;
    set.NumTicks = n;
    set.TickIncr = m;
    set.TickScale = e;
    set.MinorTicks = MinorTickCountY(m, n);
    set.DecPlaces = std::max(0, -e);
    // The width of the top label at the chosen decimals: 4 x 0.25 has its top at 1 and is measured
    // as "1.00", 4 characters.
    set.NumDigits = LabelWidthOf(n * m * Pow10(e), set.DecPlaces);
}

void ApplyBUXTickChoice(int index)
{
    if (!ApplyXEntry(index, BUXLin))
        return;
    // The blow-up axis starts at zero, so any earlier start is removed.
    BUXLin.MinValue = 0;
    BUXLin.MinScale = 0;
    BUXLin.NumDigits = LabelWidthOf(BUXLin.NumTicks * AxisStep(BUXLin), BUXLin.DecPlaces);
}

void ApplyXTickChoice(int index)
{
    // Read first, from the set in force. The new manual set must keep the start of the axis the
    // user sees, even if that is the automatic one.
    const double minimum = AxisStart(XSetInForce());
    AxisScale set = XManualLin;
    if (!ApplyXEntry(index, set))
        return;
    set.MinValue = 0;
    set.MinScale = 0;
    if (minimum != 0) {
        int exponent = 0;
        // Turns the start into a whole number and a power of ten. 0.5 gives 50000000 with exponent
        // -8, and dropping the zeros leaves 5 with -1. Eight digits fit an int.
        QString digits = ScientificDigits(minimum, exponent).left(8);
        exponent -= 7;
        while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) {
            digits.chop(1);
            ++exponent;
        }
        set.MinValue = digits.toInt() * (minimum < 0 ? -1 : 1);
        set.MinScale = exponent;
    }
    // The labels need the decimals of the start or of the step, whichever has more.
    set.DecPlaces = std::max({ 0, -set.MinScale, -set.TickScale });
    set.NumDigits = LabelWidthOf(AxisTop(set), set.DecPlaces);
    XManualLin = set;
}

// Looks for the nearest top in the given direction that has at least one tick division, trying at
// most 101 whole units. On success TickChoices holds the divisions of that top. On failure last is
// the last value tried, which RaiseBlowUpTop still uses.
bool SearchBUXMax(bool up, double candidate, double& last)
{
    // Unit 10^c: 5 from a million down to -5 from 0.0001; below, one decade under the candidate's.
    static constexpr double Sizes[] = { 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1, 1e-1, 1e-2, 1e-3, 1e-4 };
    int c = -5;
    bool found = false;
    for (int k = 0; k < 11 && !found; ++k)
        if (candidate >= Sizes[k]) {
            c = 5 - k;
            found = true;
        }
    if (!found && candidate > 0)
        c = static_cast<int>(std::floor(std::log10(candidate))) - 1;
    const double u = Pow10(c);
    // Candidates as whole units over an exact power of ten, so that 100 x 1e-6 is 0.0001.
    auto value = [c](double units) { return c < 0 ? units / Pow10(-c) : units * Pow10(c); };
    // Going up from 37 in units of 1, the first try is 37 itself; 37, 38 and 39 have no division
    // and 40 is taken (8 x 5), provided it lies within the blow-up limits. Going down, the first
    // try is 36, so a whole candidate is not tried itself.
    const double k = up ? std::trunc((candidate + 0.999999999999 * u) / u)
                        : std::trunc((candidate - 0.999999999999 * u) / u);
    last = value(k);
    for (int i = 0; i <= 100; ++i) {
        const double v = value(up ? k + i : k - i);
        last = v;
        // A downward search ends as soon as it reaches zero.
        if (!(v > 0))
            return false;
        if (BUXTickChoices(v))
            return true;
    }
    return false;
}

// Fits both blow-up Y axes to what lies at or below xTop: the stored sets, if the graph keeps
// them, and the curves.
void RescaleBlowUpY(double xTop)
{
    auto& c = CurrentGraphFunctions;
    double low = 1e30, high = 0;
    int count = 0;
    if (GraphRawData) {
        const auto& s = EstimationSets;
        for (int j = 1; j <= c.TotalSets && j < static_cast<int>(s.SetMeans.size()); ++j)
            if (s.SetMeans[static_cast<std::size_t>(j)] <= xTop) {
                ++count;
                low = std::min(low, s.SetVars[static_cast<std::size_t>(j)]);
                high = std::max(high, s.SetVars[static_cast<std::size_t>(j)]);
            }
        const int size = SymbolSizeForCount(count);
        // Symbol sizes are reset only if the number of points moves into another size class, so
        // sizes the user has stepped survive smaller changes. The old count is still needed here
        // and is replaced afterwards.
        if (size != SymbolSizeForCount(c.BlowUpSets))
            for (int i = 1; i <= c.Shown; ++i)
                DataSymbolSize[4][i] = DataSymbolSize[5][i] = size;
        c.BlowUpSets = count;
    }
    double curveHigh = 0;
    // A curve counts only if it begins below the top, and only up to the top or its own end.
    for (int i = 1; i <= c.Shown; ++i)
        if (c.UMin[i] < xTop)
            curveHigh = std::max(
                curveHigh, MaxVarianceAtEnds(c.Functions[i], c.UMin[i], std::min(xTop, c.UMax[i])));
    // A curve may rise above all points. Without any points low still holds its start value of
    // 1e30, so it is put to 0.
    if (high < curveHigh) {
        high = curveHigh;
        if (count == 0)
            low = 0;
    }
    if (low > high)
        low = 0; // nothing below the top: an axis from zero
    const AxisScale var = ScaledFromZero(low, high);
    const AxisScale sd = ScaledFromZero(std::sqrt(std::max(0.0, low)), std::sqrt(high));
    // The manual set is overwritten together with the automatic one, so a Y scale set by the user
    // is lost. The sets of the other X scale stay as they are.
    if (BlowUpLinear) {
        BUVarYAutoLinX = BUVarYManualLinX = var;
        BUSDYAutoLinX = BUSDYManualLinX = sd;
    } else {
        BUVarYAutoLogX = BUVarYManualLogX = var;
        BUSDYAutoLogX = BUSDYManualLogX = sd;
    }
}

namespace {

void ResetPositions(int type)
{
    for (int i = 1; i <= MaxGraphFunctions; ++i)
        CurveLabelX[type][i] = CurveLabelY[type][i] = -1;
    for (int k = 1; k <= 2; ++k) {
        IDTableX[type][k] = -1000000;
        IDTableY[type][k] = -1;
    }
}

} // namespace

void ResetBlowUpPositions()
{
    // Dropping the manual flags puts the automatic scales just computed by RescaleBlowUpY in
    // force.
    ManualYBUVar = ManualYBUSD = false;
    ResetPositions(4);
    ResetPositions(5);
}

void ResetCVPositions()
{
    ResetPositions(3);
}

// Each step ends at the range end before it adds, so that no size can step past it.
void EnlargeDataSymbols(int type)
{
    for (int i = 1; i <= CurrentGraphFunctions.Shown; ++i) {
        int& size = DataSymbolSize[type][i];
        size = size >= MaxDataSize ? MaxDataSize : size + 1;
    }
}

// Stops at 0 and also brings a negative size back to 0.
void ShrinkDataSymbols(int type)
{
    for (int i = 1; i <= CurrentGraphFunctions.Shown; ++i) {
        int& size = DataSymbolSize[type][i];
        size = size <= 0 ? 0 : size - 1;
    }
}

} // namespace qel

namespace qel {

namespace {

// The stroke's box against the plot, in image coordinates with y growing downwards. The X axis
// lies at y = B, the Y axis at x = L, and the plot reaches up to B - H. The tests are strict, so a
// stroke that touches a limit does not count as inside it. With B = 300 and H = 250, a stroke from
// y = 280 to 320 goes down through the X axis.
struct Box {
    int L, B, W, H, D, x0, x1, y0, y1;
    bool Inside() const { return L < x0 && x1 < L + W && B - H < y0 && y1 < B; }
    bool DownThroughX() const { return L < x0 && x1 < L + W && B - H < y0 && y0 < B && B < y1; }
    bool AcrossY() const { return x0 < L && L < x1 && x1 < L + W && B - H < y0 && y1 < B; }
    // Needs just an overlap with the length of the axis, while XInsideHorizontally wants the whole
    // stroke between its ends.
    bool OnX() const { return L < x1 && x0 < L + W && y0 < B && B < y1; }
    bool OnY() const { return x0 < L && L < x1 && y0 < B && B - H < y1; }
    bool XInsideHorizontally() const { return L < x0 && x1 < L + W && y0 < B && B < y1; }
    bool YInsideVertically() const { return x0 < L && L < x1 && B - H < y0 && y1 < B; }
    // The band of depth D under the X axis; LeftOfY tests the same depth beside the Y axis.
    bool BelowX() const { return L < x0 && x1 < L + W && B < y0 && y1 < B + D; }
    bool LeftOfY() const { return L - D < x0 && x1 < L && B - H < y0 && y1 < B; }
};

// Matches either the recogniser's standard names, given by number, or names of custom gestures,
// given as text.
bool NameIn(
    const QString& name, std::initializer_list<int> ids, std::initializer_list<const char*> custom = {})
{
    for (int id : ids)
        if (name == StandardGestureName(id))
            return true;
    for (const char* c : custom)
        if (name == QLatin1String(c))
            return true;
    return false;
}

GestureReply Beep()
{
    GestureReply r;
    r.Beep = true;
    return r;
}

GestureReply Redraw()
{
    GestureReply r;
    r.Redraw = true;
    return r;
}

GestureReply Select(int radio)
{
    GestureReply r;
    r.SelectRadio = radio;
    return r;
}

// A blow-up plot shares the button of its parent: type 4 counts as 1 and type 5 as 2. Any other
// type counts as 6.
int SelectedRadio()
{
    switch (GraphType) {
    case 1:
    case 4:
        return 1;
    case 2:
    case 5:
        return 2;
    case 3:
        return 3;
    default:
        return 6;
    }
}

GestureReply ToggleXScale(int type)
{
    if (BlowUp(type)) {
        BlowUpLinear = !BlowUpLinear;
        return Redraw();
    }
    // A CV plot does not go back to a linear X axis whose start is negative; the gesture is
    // refused instead.
    if (type == 3 && !QPLinear && XSetInForce().MinValue < 0)
        return Beep();
    QPLinear = !QPLinear;
    return Redraw();
}

GestureReply ToggleYScale(int type)
{
    if (type == 1)
        QPVarLinear = !QPVarLinear;
    else if (type == 2)
        QPSDLinear = !QPSDLinear;
    else
        return Beep();
    return Redraw();
}

GestureReply CycleBand(int type, int first)
{
    if (BaseBandCount < 1)
        return Beep();
    bool& shown = TypeBandFlag(type);
    int& style = TypeBandStyle(type);
    // The same gesture twice shows and then hides the band, while the gesture of the other style
    // switches a visible band to that style.
    if (!shown || style != first) {
        shown = true;
        style = first;
    } else {
        shown = false;
    }
    return Redraw();
}

GestureReply StepSymbols(int type, bool larger)
{
    if (BaseDataCount < 1)
        return Beep();
    bool& data = TypeDataFlag(type);
    // Symbols can grow while the smallest is below the limit, and shrink while the largest is at
    // least 1. Those already at the end stay there.
    if (larger ? SmallestDataSize < MaxDataSize : LargestDataSize >= 1) {
        data = true;
        if (larger)
            EnlargeDataSymbols(type);
        else
            ShrinkDataSymbols(type);
        return Redraw();
    }
    GestureReply r = Beep();
    // Even when the size cannot change, hidden data points are brought back, so the reply can ask
    // for a beep and a redraw together.
    if (!data) {
        data = true;
        r.Redraw = true;
    }
    return r;
}

// Steps through the buttons 1, 2, 3, 6 and leaves out 3 when CV is not available. There is no wrap
// from the last to the first.
GestureReply NextType(bool cvEnabled)
{
    switch (SelectedRadio()) {
    case 1:
        return Select(2);
    case 2:
        return Select(cvEnabled ? 3 : 6);
    case 3:
        return Select(6);
    default:
        return Beep();
    }
}

GestureReply PreviousType(bool cvEnabled)
{
    switch (SelectedRadio()) {
    case 6:
        return Select(cvEnabled ? 3 : 2);
    case 3:
        return Select(2);
    case 2:
        return Select(1);
    default:
        return Beep();
    }
}

// Call it after the X axis has its new top. The Y axes are fitted to that top before the manual
// flags and label positions are dropped.
GestureReply BlowUpChanged(double top)
{
    RescaleBlowUpY(top);
    ResetBlowUpPositions();
    return Redraw();
}

GestureReply RaiseBlowUpTop(double share)
{
    if (!BlowUpLinear) {
        // A logarithmic axis moves by whole decades and cannot get longer than the automatic one.
        if (BUXLog.NumTicks >= XAutoLog.NumTicks)
            return Beep();
        ++BUXLog.NumTicks;
        return BlowUpChanged(Pow10(BUXLog.MinScale + BUXLog.NumTicks));
    }
    const double lo = BlowUpXLow(), hi = BlowUpXHigh(), cur = AxisTop(BUXLin);
    if (std::fabs(hi - cur) < 1e-9 || std::fabs(hi - lo) < 1e-9)
        return Beep();
    // The stroke's share of the axis width is applied to the room that is left: from 10 towards a
    // limit of 50, a share of 0.25 aims at 20.
    const double target = std::min(hi, cur + share * (hi - cur));
    double v = 0;
    if (SearchBUXMax(true, target, v)) {
        ApplyBUXTickChoice(0);
        return BlowUpChanged(v);
    }
    // The search ran up to the limit without finding a division, so the axis scaled for the
    // largest value is used. It counts as a change only if its top differs from the present one.
    if (v >= hi || std::fabs(v - hi) < 1e-9) {
        AxisScale a;
        ScaleLinearAxis(a.MinValue, a.MinScale, a.NumTicks, -1, CurrentGraphFunctions.AllUMax, a.TickIncr,
            a.TickScale, a.MinorTicks, a.NumDigits, a.DecPlaces);
        BUXLin = a;
        const double t = AxisTop(BUXLin);
        if (std::fabs(t - cur) >= 1e-9)
            return BlowUpChanged(t);
    }
    return Beep();
}

GestureReply LowerBlowUpTop(double share)
{
    if (!BlowUpLinear) {
        if (BUXLog.NumTicks <= 1)
            return Beep();
        --BUXLog.NumTicks;
        return BlowUpChanged(Pow10(BUXLog.MinScale + BUXLog.NumTicks));
    }
    const double lo = BlowUpXLow(), hi = BlowUpXHigh(), cur = AxisTop(BUXLin);
    if (std::fabs(cur - lo) < 1e-9 || std::fabs(hi - lo) < 1e-9)
        return Beep();
    // The second try measures the gap over two tick steps, which can lead further down when the
    // first finds no new top.
    for (int k = 1; k <= 2; ++k) {
        const double prev = AxisStart(BUXLin) + (BUXLin.NumTicks - k) * AxisStep(BUXLin);
        const double gap = prev > lo ? cur - prev : 0;
        const double r = (cur - lo) / lo;
        // Close to the lower limit a small share would hardly move the top. Up to 30 % above the
        // limit the drop is at least half the remaining distance, and up to 100 % above it a
        // fifth.
        const double least = r <= 0.3 ? (cur - lo) / 2 : (r <= 1 ? (cur - lo) / 5 : 0);
        // The largest of the three wins. From 10 with steps of 2, a share of 0.5 and a limit near
        // zero, the drop is about 5 and not the gap of 2.
        const double drop = std::max({ gap, least, share * (cur - lo) });
        const double target = std::max(lo, cur - drop);
        double v = 0;
        if (SearchBUXMax(false, target, v) && std::fabs(v - cur) > 1e-9) {
            ApplyBUXTickChoice(0);
            return BlowUpChanged(v);
        }
    }
    return Beep();
}

GestureReply StepXIntervals(int type, bool more)
{
    if (BlowUp(type)) {
        if (!BlowUpLinear || !BUXTickChoices(AxisTop(BUXLin)))
            return Beep();
        const int index = NeighbourTickChoice(BUXLin.NumTicks, more);
        if (index < 0)
            return Beep();
        ApplyBUXTickChoice(index);
        return Redraw();
    }
    if (!QPLinear || !XTickChoices())
        return Beep();
    const int index = NeighbourTickChoice(XSetInForce().NumTicks, more);
    if (index < 0)
        return Beep();
    // Has to come before ManualX is set, because it takes the start from the set in force.
    ApplyXTickChoice(index);
    ManualX = true;
    return Redraw();
}

GestureReply StepYIntervals(int type, bool more)
{
    const YSets s = YSetsOf(type);
    if (!s.Manual)
        return Beep();
    if (type == 3) {
        // The top of a CV axis is handled as a whole number.
        CVTickChoices(static_cast<int>(Round(YTop(s.InForce()))));
    } else {
        // Intervals can be stepped on linear axes only; the Y axes of the blow-up plots count as
        // linear here.
        const bool linear = type == 1 ? QPVarLinear : (type == 2 ? QPSDLinear : true);
        if (!linear || !YTickChoices())
            return Beep();
    }
    const int index = NeighbourTickChoice(s.InForce().NumTicks, more);
    if (index < 0)
        return Beep();
    *s.Manual = true;
    // The neighbour was found in the scale in force, but the result goes to the user's set, which
    // the manual flag now selects.
    ApplyYTickChoice(index, *s.User);
    return Redraw();
}

// Moves the CV top to another entry of CVMaxValues, at least one place and further for a longer
// stroke.
GestureReply StepCVTop(bool up, double share)
{
    const YSets s = YSetsOf(3);
    const int T = static_cast<int>(Round(YTop(s.InForce())));
    const auto& v = CVMaxValues;
    int p = -1;
    for (int i = 0; i < 18; ++i)
        if (v[static_cast<std::size_t>(i)] == T)
            p = i;
    auto at = [&v](int i) { return v[static_cast<std::size_t>(i)]; };
    int top = 0;
    if (up) {
        if (T == 100)
            return Beep();
        // The share applies to the distance to 100: from 20, a share of 0.25 aims at 40.
        const int t = std::min(100, T + static_cast<int>(Round(share * (100 - T))));
        if (T == 80 || t >= 90) {
            top = 100;
        } else if (t < at(p + 1)) {
            top = at(p + 1);
        } else {
            top = 100;
            for (int j = p + 2; j <= 17; ++j)
                if (t <= at(j)) {
                    // Takes the nearer neighbour: an aim of 33 lies between 30 and 40, below their
                    // middle of 35, and gives 30.
                    top = t < (at(j - 1) + at(j)) / 2 ? at(j - 1) : at(j);
                    break;
                }
        }
    } else {
        if (T == 1)
            return Beep();
        // A top that is not in the table counts as one past the end, so that p - 1 is the last
        // entry.
        if (p < 0)
            p = 18;
        const int t = std::max(1, T - static_cast<int>(Round(share * T)));
        if (T == 2) {
            top = 1;
        } else if (t >= at(p - 1)) {
            top = at(p - 1);
        } else {
            top = 1;
            for (int j = p - 2; j >= 0; --j)
                if (t >= at(j)) {
                    // From 100, a share of 0.35 aims at 65. That is not above 70, the middle of 60
                    // and 80, so the top becomes 60.
                    top = t > (at(j) + at(j + 1)) / 2 ? at(j + 1) : at(j);
                    break;
                }
        }
    }
    ManualYCV = true;
    CVTickChoices(top);
    // Entry 0 is the division with the most intervals that FillTickChoices accepted for the new
    // top.
    ApplyYTickChoice(0, CVYManual);
    ResetCVPositions();
    return Redraw();
}

} // namespace

GestureReply GraphGesture(
    const QString& name, const GestureStroke& stroke, const GesturePlotFrame& frame, bool cvEnabled)
{
    const Box b { frame.XOrigin, frame.YOrigin, frame.XAxisLen, frame.YAxisLen, frame.LabelBand, stroke.MinX,
        stroke.MaxX, stroke.MinY, stroke.MaxY };
    // A stroke that was not started or that left the image gets an empty reply, without a beep.
    if (!stroke.Tracking || stroke.MinX < 0 || stroke.MinY < 0 || stroke.MaxX > frame.ImageWidth
        || stroke.MaxY > frame.ImageHeight)
        return {};
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (name.isEmpty()) {
        GestureReply r;
        // An unnamed stroke of 1 to 7 pixels in both directions is taken as a click and asks for
        // the popup, except for type 6.
        r.Popup = GraphType != 6 && 0 < w && w < 8 && 0 < h && h < 8;
        return r;
    }
    const int type = GraphType;
    const bool inset = type == 6;
    // The stroke's length as a share of the axis, which sets how far a top moves: 100 pixels on an
    // axis of 400 give 0.25. A missing axis gives 0 and no division by zero.
    const double widthShare = b.W > 0 ? double(w) / b.W : 0;
    const double heightShare = b.H > 0 ? double(h) / b.H : 0;
    // For type 6 the action is not run and the reply is a beep, so these actions do not touch
    // settings of a type that lacks them.
    auto acts = [inset](auto action) { return inset ? Beep() : action(); };

    if (NameIn(name, { sgiDownRight, sgiLeftUp, sgiDownRightLong }, { "L1" })) {
        if (b.DownThroughX())
            return acts([&] { return ToggleXScale(type); });
        if (b.AcrossY())
            return acts([&] { return ToggleYScale(type); });
        return Beep();
    }
    // The place is part of the condition. A stroke elsewhere falls through to the tests below and,
    // if none fits, ends with an empty reply, unlike the corner strokes above, which beep.
    if (NameIn(name, { sgiUpDown, sgiDownUp }) && b.OnX())
        return acts([&] {
            TypeMinorXFlag(type) = !TypeMinorXFlag(type);
            return Redraw();
        });
    if (NameIn(name, { sgiLeftRight, sgiRightLeft }) && b.OnY())
        return acts([&] {
            TypeMinorYFlag(type) = !TypeMinorYFlag(type);
            return Redraw();
        });
    if (name == QLatin1String("ForwardCI") && b.Inside())
        return acts([&] { return CycleBand(type, 0); });
    if (name == QLatin1String("BackwardCI") && b.Inside())
        return acts([&] { return CycleBand(type, 1); });
    if (NameIn(
            name, { sgiSquare, sgiCircle, sgiDoubleCircle }, { "Oval1", "Oval2", "Rectangle1", "Rectangle2" })
        && b.Inside())
        return acts([&] {
            if (!AnyDataShown)
                return Beep();
            TypeDataFlag(type) = !TypeDataFlag(type);
            return Redraw();
        });
    if (NameIn(name, { sgiUp }) && b.Inside())
        return acts([&] { return StepSymbols(type, true); });
    if (NameIn(name, { sgiDown }) && b.Inside())
        return acts([&] { return StepSymbols(type, false); });
    // Does not go through acts, because changing the type has to work from type 6 as well.
    if (NameIn(name, { sgiRight }) && b.Inside())
        return NextType(cvEnabled);
    if (NameIn(name, { sgiRight }) && b.BelowX())
        return BlowUp(type) ? RaiseBlowUpTop(widthShare) : Beep();
    if (NameIn(name, { sgiLeft }) && b.Inside())
        return PreviousType(cvEnabled);
    if (NameIn(name, { sgiLeft }) && b.BelowX())
        return BlowUp(type) ? LowerBlowUpTop(widthShare) : Beep();
    if (NameIn(name, { sgiChevronRight, sgiChevronLeft }) && b.XInsideHorizontally())
        return acts([&] { return StepXIntervals(type, name == StandardGestureName(sgiChevronRight)); });
    // The same up and down strokes change the symbol size inside the plot; beside the Y axis they
    // move the top, for the CV plot alone.
    if (NameIn(name, { sgiUp, sgiDown }) && b.LeftOfY())
        return type == 3 ? StepCVTop(name == StandardGestureName(sgiUp), heightShare) : Beep();
    if (NameIn(name, { sgiChevronUp, sgiChevronDown }) && b.YInsideVertically())
        return acts([&] { return StepYIntervals(type, name == StandardGestureName(sgiChevronUp)); });
    return {};
}

} // namespace qel
