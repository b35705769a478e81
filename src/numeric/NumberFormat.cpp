/*
 * Converts numbers to text and back, and fits them into limited widths. The text builders work in
 * ASCII with '.' and round exact halves away from zero; WithSeparator puts in the platform's
 * separator as the last step, and TryStrToFloat goes the opposite way. FormatFixed,
 * FormatScientific and FormatGeneral carry the width-limited layouts. Those layouts signal a
 * number that does not fit with asterisks, which FittedNumberText and FormatNumberOrScientific
 * look for before they try another form.
 */
#include "numeric/NumberFormat.h"

#include "platform/FormatSettings.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Bounds the decimals a caller can ask for, and with them the buffer that FixedAscii allocates.
constexpr int MaxDecimals = 340;

// True when |x| lies exactly halfway between two neighbouring multiples of 10^-decimals. A double
// M * 2^e (M odd) has exactly -e decimals, the last one a 5, so it is a tie at -e - 1 decimals.
bool IsExactTie(double x, int decimals)
{
    x = std::fabs(x);
    if (x == 0 || !std::isfinite(x))
        return false;
    if (decimals >= 0) {
        int exponent = 0;
        const double fraction = std::frexp(x, &exponent);
        // frexp gives a fraction in [0.5, 1), so scaling by 2^53 makes an integer that holds the
        // whole significand without loss. For 0.125 the exponent is -2 and the integer is 2^52
        // with 52 trailing zeros, so the lowest set bit is -2 - 53 + 52 = -3: a tie at 2 decimals.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        const int lowestBit = exponent - 53 + std::countr_zero(mantissa);
        return lowestBit == -(decimals + 1);
    }
    // Negative decimals round to tens, hundreds and so on. Half of such a unit is a whole number,
    // so a fractional x cannot be a tie, and powers of ten are exact doubles only up to 10^22. For
    // 250 at -2 the unit is 100 and the remainder 50, a tie.
    if (decimals < -22 || x != std::trunc(x))
        return false;
    const double unit = std::pow(10.0, -decimals);
    return std::fmod(x, unit) == unit / 2;
}

// The value that correct rounding turns into the half-away-from-zero result.
double NudgeTie(double x, int decimals)
{
    // to_chars rounds the exact binary value and settles a tie towards the even digit, so 0.125 at
    // 2 decimals would give "0.12". One step away from zero moves the value past the tie and gives
    // "0.13"; values that are not ties pass unchanged.
    return IsExactTie(x, decimals) ? std::nextafter(x, std::copysign(INFINITY, x)) : x;
}

QString NonFiniteText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// Fixed text with '.' for a finite x below 1E18 in magnitude.
std::string FixedAscii(double x, int decimals)
{
    // The 32 extra characters hold the sign, the point and the whole digits, which stay few
    // because callers send values of 1E18 and above elsewhere.
    std::string buffer(static_cast<std::size_t>(decimals) + 32, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), NudgeTie(x, decimals),
        std::chars_format::fixed, decimals);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    // A negative value that rounds to zero loses its sign: -0.004 at 2 decimals is "0.00", not
    // "-0.00".
    if (!buffer.empty() && buffer[0] == '-' && buffer.find_first_not_of("-0.") == std::string::npos)
        buffer.erase(0, 1);
    return buffer;
}

// The digits (without point) and the decimal exponent of a finite non-zero |x| rounded to
// `digits` significant digits, halves away from zero.
void ScientificParts(double x, int digits, std::string& mantissaDigits, int& exponent)
{
    x = std::fabs(x);
    char buffer[64] = {};
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, x, std::chars_format::scientific, 16);
    // This first conversion only finds the decimal exponent, which is needed to know at which
    // decimal the last wanted digit stands.
    const int rawExponent = std::atoi(std::find(buffer, result.ptr, 'e') + 1);
    // For 12.5 and 2 digits the raw exponent is 1, so the rounding place is 2 - 1 - 1 = 0
    // decimals; 12.5 is a tie there and becomes "13" with exponent 1.
    const double value = NudgeTie(x, digits - 1 - rawExponent);
    std::string big(static_cast<std::size_t>(digits) + 16, '\0');
    result = std::to_chars(
        big.data(), big.data() + big.size(), value, std::chars_format::scientific, digits - 1);
    big.resize(static_cast<std::size_t>(result.ptr - big.data()));
    const std::size_t e = big.find('e');
    // The exponent is read again because rounding can carry into a new digit: 9.96 to 2 digits is
    // 1.0e+01, exponent 1 instead of 0.
    exponent = std::atoi(big.c_str() + e + 1);
    mantissaDigits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (big[i] != '.')
            mantissaDigits += big[i];
}

// Fixed text of a double with at most 15 significant digits, the decimals beyond them written as
// zeros: 99.1 with 14 decimals is "99.10000000000000", not the binary value's "99.09999999999999".
std::string FixedAsciiFifteen(double x, int decimals)
{
    constexpr int Significant = 15;
    if (x == 0 || !std::isfinite(x))
        return FixedAscii(x, decimals);
    std::string digits;
    int exponent = 0;
    ScientificParts(x, Significant, digits, exponent);
    // The left side is the number of significant digits the fixed text would show. For 99.1 at 14
    // decimals it is 1 + 1 + 14 = 16, one too many, so the text is put together from the 15
    // rounded digits below.
    if (exponent + 1 + decimals <= Significant)
        return FixedAscii(x, decimals);
    std::string text = x < 0 ? "-" : "";
    std::string fraction;
    if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent + 1);
        text += digits.substr(0, std::min(whole, digits.size()));
        // From exponent 15 on, the 15 digits do not reach the point, and zeros fill the remaining
        // whole places.
        if (whole > digits.size())
            text.append(whole - digits.size(), '0');
        else
            fraction = digits.substr(whole);
    } else {
        text += '0';
        // A negative exponent puts -exponent - 1 zeros between the point and the first digit:
        // 0.00123 has exponent -3 and gets two.
        fraction.assign(static_cast<std::size_t>(-exponent - 1), '0');
        fraction += digits;
    }
    // This only adds zeros and never cuts digits: the test above lets a value through only when
    // its fraction here is shorter than the decimals wanted.
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    if (decimals > 0)
        text += '.' + fraction;
    return text;
}

QString WithSeparator(const std::string& ascii)
{
    QString text = QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
    const QChar separator = qel::DecimalSeparator();
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

double StrtodC(const std::string& text)
{
    // Created once and kept for the life of the process, so that strtod_l reads '.' as the decimal
    // point whatever locale the process has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

namespace qel {

QString FormatFixed(double x, int decimals)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    // From here on the text is in exponent form, 1E18 as "1E18", and the decimals are ignored.
    // Callers that trim zeros or look for the separator must expect an 'E'.
    if (std::fabs(x) >= 1e18)
        return FormatGeneral(x, 15);
    return WithSeparator(FixedAscii(x, std::clamp(decimals, 0, MaxDecimals)));
}

QString FormatScientific(double x, int digits)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    digits = std::clamp(digits, 1, 60);
    std::string mantissa;
    int exponent = 0;
    // ScientificParts takes non-zero values only, so the digits of zero are filled in here with
    // exponent 0.
    if (x == 0) {
        mantissa.assign(static_cast<std::size_t>(digits), '0');
    } else {
        ScientificParts(x, digits, mantissa, exponent);
    }
    std::string text = (x < 0) ? "-" : "";
    text += mantissa[0];
    if (digits > 1) {
        text += '.';
        text.append(mantissa, 1, std::string::npos);
    }
    text += exponent < 0 ? "E-" : "E+";
    // The exponent has at least three digits, so 1234.5 with 3 digits is "1.23E+003";
    // FormatScientificFitted counts on this length.
    std::string expDigits = std::to_string(std::abs(exponent));
    if (expDigits.size() < 3)
        expDigits.insert(0, 3 - expDigits.size(), '0');
    text += expDigits;
    return WithSeparator(text);
}

QString FormatGeneral(double x, int digits)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    if (x == 0)
        return QStringLiteral("0");
    digits = std::clamp(digits, 1, 60);
    std::string mantissa;
    int exponent = 0;
    ScientificParts(x, digits, mantissa, exponent);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    std::string text = (x < 0) ? "-" : "";
    // With 15 digits, 1E14 is written out in full and 1E15 becomes "1E15"; at the small end
    // 0.00001 stays fixed and 0.000001 becomes "1E-6".
    if (exponent >= digits || exponent < -5) {
        text += mantissa[0];
        if (mantissa.size() > 1) {
            text += '.';
            text.append(mantissa, 1, std::string::npos);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (exponent >= 0) {
        // Digits short of the point are filled with zeros, which restores those stripped above:
        // 1200 has mantissa "12" and exponent 3, so two zeros follow.
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= integerDigits) {
            text += mantissa;
            text.append(integerDigits - mantissa.size(), '0');
        } else {
            text.append(mantissa, 0, integerDigits);
            text += '.';
            text.append(mantissa, integerDigits, std::string::npos);
        }
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += mantissa;
    }
    return WithSeparator(text);
}

QString FormatFixedPadded(int width, int decimals, double x)
{
    // A text longer than the width is returned whole, not replaced by asterisks as in
    // FormatFixedWidth.
    return FormatFixed(x, decimals).rightJustified(width, QLatin1Char(' '));
}

int DecimalExponent(double x)
{
    if (x == 0 || !std::isfinite(x))
        return 0;
    std::string mantissa;
    int exponent = 0;
    // The exponent is that of the value rounded to 15 digits, so 0.9999999999999999 counts as 1
    // and gives 0, not -1. Zero and non-finite values also give 0.
    ScientificParts(x, 15, mantissa, exponent);
    return exponent;
}

// Checks the text by hand while copying it to an ASCII form with '.', then converts the copy.
// Blanks are allowed at both ends; value is written only on success.
bool TryStrToFloat(const QString& text, double& value)
{
    const QChar separator = DecimalSeparator();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    std::string ascii;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        // A plus sign is skipped instead of copied because from_chars does not accept one in front
        // of a number.
        if (text[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && IsAsciiDigit(text[i])) {
        ascii += static_cast<char>(text[i++].unicode());
        ++mantissaDigits;
    }
    if (i < n && text[i] == separator) {
        ascii += '.';
        ++i;
        while (i < n && IsAsciiDigit(text[i])) {
            ascii += static_cast<char>(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    // Digits on either side of the separator are enough, so "5." and ".5" are read, while a
    // separator alone is refused.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ascii += static_cast<char>(text[i++].unicode());
        int exponentDigits = 0;
        while (i < n && IsAsciiDigit(text[i])) {
            ascii += static_cast<char>(text[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i != n)
        return false;
    double result = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    if (ptr != ascii.data() + ascii.size())
        return false;
    // from_chars reports too large and too small alike and leaves the result unset. strtod tells
    // them apart: "1E400" becomes infinite and is refused, while "1E-400" is accepted as 0.
    if (ec == std::errc::result_out_of_range) {
        result = StrtodC(ascii);
        if (!std::isfinite(result))
            return false;
    } else if (ec != std::errc()) {
        return false;
    }
    value = result;
    return true;
}

bool TryStrToInt(const QString& text, int& value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i == n)
        return false;
    long long result = 0;
    for (; i < n; ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        result = result * 10 + (text[i].unicode() - '0');
        // Checking after each digit keeps a long digit string from overflowing result. INT_MAX + 1
        // is let through because it is the magnitude of INT_MIN; the range test after the sign is
        // applied refuses it as a positive number.
        if (result > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result < INT_MIN || result > INT_MAX)
        return false;
    value = static_cast<int>(result);
    return true;
}

FittedNumber FittedNumberText(double x, int decimals, int extra, int cap)
{
    const auto integerLength = static_cast<int>(FormatFixed(std::trunc(x), 0).size());
    FittedNumber fitted;
    fitted.width = std::min(integerLength + decimals + extra, cap);
    // One place goes to the separator. With extra 1 the decimals come out as asked, unless the cap
    // has cut the width.
    fitted.decimals = fitted.width - integerLength - 1;
    fitted.text = FormatFixedWidth(fitted.width, fitted.decimals, x);
    // The whole part was measured before rounding and without the sign of a value such as -0.5.
    // With 2 decimals, extra 1 and cap 10, -0.5 gets width 4, but "-0.50" needs 5, so the width
    // grows by one. At the cap a decimal is given up instead. There is one retry, so the text can
    // still be asterisks.
    if (fitted.text.startsWith(QLatin1Char('*'))) {
        if (fitted.width == cap)
            --fitted.decimals;
        else
            ++fitted.width;
        fitted.text = FormatFixedWidth(fitted.width, fitted.decimals, x);
    }
    return fitted;
}

} // namespace qel

long long Round(double x)
{
    if (std::isnan(x))
        return 0;
    // Converting a double outside the range of long long is undefined, so both ends are caught
    // before the cast.
    if (x >= 9.2233720368547758e18)
        return LLONG_MAX;
    if (x <= -9.2233720368547758e18)
        return LLONG_MIN;
    const double below = std::floor(x);
    const double fraction = x - below;
    double result = below;
    // Halves go to the even neighbour, unlike in the text functions: 2.5 gives 2, 3.5 gives 4, and
    // -2.5 gives -2 because its floor, -3, is odd.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0))
        result = below + 1;
    return static_cast<long long>(result);
}

QString FloatToStr(double x)
{
    return qel::FormatGeneral(x, 15);
}

double StrToFloat(const QString& text)
{
    double value = 0;
    if (!qel::TryStrToFloat(text, value))
        throw qel::EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
    return value;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!qel::TryStrToInt(text, value))
        throw qel::EConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return value;
}

QString FormatFloat(const QString& pattern, double x)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    int zeros = 0;
    int optional = 0;
    // Only '0' and '#' after the first point count. "0.0##" means one fixed and two optional
    // decimals, so 1.5 is first written "1.500" and then loses two zeros.
    if (point >= 0) {
        for (qsizetype i = point + 1; i < pattern.size(); ++i) {
            if (pattern[i] == QLatin1Char('0'))
                ++zeros;
            else if (pattern[i] == QLatin1Char('#'))
                ++optional;
        }
    }
    const int decimals = std::clamp(zeros + optional, 0, MaxDecimals);
    QString text = std::isfinite(x) && std::fabs(x) < 1e18 ? WithSeparator(FixedAsciiFifteen(x, decimals))
                                                           : qel::FormatFixed(x, decimals);
    // In exponent form a final zero belongs to the exponent: "1E20" must not become "1E2".
    if (optional > 0 && !text.contains(QLatin1Char('E'))) {
        const QChar separator = qel::DecimalSeparator();
        for (int k = 0; k < optional && text.endsWith(QLatin1Char('0')); ++k)
            text.chop(1);
        // A pattern with only optional decimals can lose them all, and the bare separator goes
        // too: 3 with "0.##" is "3".
        if (text.endsWith(separator))
            text.chop(1);
    }
    return text;
}

QString qel::CellValueText(double x, int maxCharacter)
{
    // The text is cut, not rounded, to the limit: two thirds at 5 characters is "0.666".
    return FormatFloat(QStringLiteral("0.00000000000000"), x).left(std::max(maxCharacter, 0));
}

QString FormatIntegerFixedWidth(int n, int width)
{
    const QString text = QString::number(n);
    if (text.size() > width)
        return QString(std::max(width, 0), QLatin1Char('*'));
    return text.rightJustified(width, QLatin1Char(' '));
}

QString FormatFixedWidth(int width, int decimals, double x)
{
    const QString text = qel::FormatFixed(x, decimals > 0 ? decimals : 0);
    if (text.size() > width)
        return QString(std::max(width, 0), QLatin1Char('*'));
    return text.rightJustified(width, QLatin1Char(' '));
}

QString FormatToDecimalPosition(int position, int trimMode, double x)
{
    const QChar separator = qel::DecimalSeparator();
    // p is the 1-based place of the separator, or 0 when the text has none, as for infinities and
    // exponent forms.
    const auto p = static_cast<int>(qel::FormatFixed(x, 14).indexOf(separator)) + 1;
    if (p == position)
        return qel::FormatFixed(x, 1);
    if (p == position + 1)
        return qel::FormatFixed(x, 0);
    if (p > position + 1)
        return QString(std::max(position + 1, 0), QLatin1Char('*'));
    // The decimals fill the text up to position + 1 characters: 12.5 at position 7 has p = 3 and
    // gets 5 decimals, "12.50000". Trim mode 2 then shortens it to "12.5" but keeps at least one
    // decimal.
    QString text = qel::FormatFixed(x, position - p + 1);
    const qsizetype at = text.indexOf(separator);
    if (trimMode == 2 && at >= 0) {
        while (text.size() > at + 2 && text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return text;
}

QString FormatScientificFitted(int width, int decimals, int significant, double x, int mode, bool signRoom)
{
    int room = width;
    // For small values in mode 1 the number is kept no wider than its digits call for; the rest of
    // the width becomes leading blanks.
    if (mode == 1 && std::fabs(x) < 1)
        room = std::min(width, std::max(significant + 6, decimals + 2) + (signRoom ? 1 : 0));
    // Besides its digits the text has a point and a five-character exponent, 6 in all, and one
    // more for a sign. Width 12 without sign room thus leaves 6 digits: "1.23457E+003". At least
    // one digit is written, even if the result is then wider than the width.
    const int digits = std::max(signRoom ? room - 7 : room - 6, 1);
    return qel::FormatScientific(x, digits).rightJustified(width, QLatin1Char(' '));
}

QString FormatNumberOrScientific(
    int width, int decimals, int significant, double x, int mode, int trimMode, bool signRoom)
{
    try {
        const QChar separator = qel::DecimalSeparator();
        // Position width - 1 makes FormatToDecimalPosition fill exactly width characters before
        // trimming.
        const QString r = mode == 1 ? FormatFixedWidth(width, decimals, x)
                                    : FormatToDecimalPosition(width - 1, trimMode, x);
        const auto exponentForm
            = [&] { return FormatScientificFitted(width, decimals, significant, x, mode, signRoom); };
        if (r.startsWith(QLatin1Char('*')) || r.contains(QLatin1Char('E')) || r.contains(QLatin1Char('e')))
            return exponentForm();
        // A non-zero value must not look like zero, so one that has shrunk to "0.0" is shown in
        // exponent form.
        if (mode == 2 && x != 0 && r == QStringLiteral("0") + separator + QStringLiteral("0"))
            return exponentForm();
        if (std::fabs(x) < 1 && (mode == 1 || (mode == 2 && r.size() == width))) {
            int shown = decimals;
            if (mode != 1) {
                const qsizetype at = r.indexOf(separator);
                shown = at < 0 ? 0 : static_cast<int>(r.size() - at - 1);
            }
            // Zeros after the point are not significant: 0.00123 with 4 decimals shows 4 - 3 + 1 =
            // 2 digits, "0.0012".
            const int significantShown = shown + qel::DecimalExponent(x) + 1;
            if (significantShown < 1)
                return exponentForm();
            if (significantShown < significant) {
                const double m = std::fabs(StrToFloat(qel::FormatScientific(x).left(12)));
                // Too few digits matter only if the number has more to show. The limit counts the
                // wanted digits plus the separator: with significant 2, a trimmed "1.5" keeps the
                // fixed form and "1.52" changes to the exponent form.
                if (FormatToDecimalPosition(12, 2, m).size() > significant + 1)
                    return exponentForm();
            }
        }
        return r;
    } catch (const qel::EConvertError&) {
        // A number whose shortened form does not read back is shown blank.
        return QString(std::max(width, 0), QLatin1Char(' '));
    }
}

QString TrimTrailingZeros(const QString& text)
{
    const qsizetype at = text.indexOf(qel::DecimalSeparator());
    // Whole numbers leave here, so "100" keeps its zeros.
    if (at < 0)
        return text;
    qsizetype end = text.size();
    while (end > at + 1 && text[end - 1] == QLatin1Char('0'))
        --end;
    if (end == at + 1)
        end = at;
    return text.left(end);
}

QString NumberToWord(int n, bool capital)
{
    static const char* const lower[]
        = { "one", "two", "three", "four", "five", "six", "seven", "eight", "nine" };
    static const char* const upper[]
        = { "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine" };
    if (n < 1 || n > 9)
        return QString::number(n);
    return QString::fromLatin1(capital ? upper[n - 1] : lower[n - 1]);
}

QString FitNumberToWidth(int width, double x)
{
    const QChar separator = qel::DecimalSeparator();
    const int exponent = qel::DecimalExponent(x);
    int decimals = 0;
    if (x >= 0) {
        // Below 1 the text may be one character too long, since the zero before the point can be
        // dropped later. Width 5 gives 0.123456 four decimals, "0.1235", which ends as ".1235".
        // From 10 up the count is exact: 123.456 in width 6 gets 2 decimals.
        if (exponent < 0)
            decimals = width - 1;
        else if (exponent == 0)
            decimals = width > 15 ? 14 : width - 1;
        else
            decimals = width - 2 - exponent;
    } else {
        // The sign takes one more place than in the cases above; again a leading zero may be
        // dropped, so -0.123 fits width 5 as "-.123".
        decimals = exponent <= 0 ? width - 2 : width - 3 - exponent;
    }
    const QString whole = qel::FormatFixed(x, 0);
    if (decimals <= 0)
        return whole;
    QString text = qel::FormatFixed(x, decimals);
    const qsizetype at = text.indexOf(separator);
    // A separator with no room for a digit behind it is useless, so the rounded whole number is
    // returned, in full even if it is wider than the width.
    if (at < 0 || at + 1 >= width)
        return whole;
    text = TrimTrailingZeros(text);
    if (!text.contains(separator))
        return whole;
    // Zeros were trimmed first, so the leading zero goes only when space is still short: 0.5 in
    // width 5 stays "0.5".
    if (text.size() > width) {
        if (x >= 0 && text.startsWith(QLatin1Char('0')))
            text.remove(0, 1);
        else if (x < 0 && text.size() > 1 && text[1] == QLatin1Char('0'))
            text.remove(1, 1);
        else
            text.truncate(width);
    }
    return text;
}

void ChooseWidthAndDecimals(int maxDecimals, double x, int& width, int& decimals)
{
    width = 8;
    decimals = 2;
    if (x >= 1000000)
        width = 11;
    else if (x >= 100000)
        width = 10;
    else if (x >= 10000)
        width = 9;
    if (x < 10) {
        // This start value marks "no match" and survives the loop when x is below 10^-maxDecimals,
        // as zero and negative numbers are; the test after the loop turns it into 2.
        decimals = maxDecimals + 4;
        for (int c = 0; c <= maxDecimals; ++c) {
            if (x >= std::pow(10.0, -c)) {
                // Three decimals beyond the first significant place: 5 matches at c = 0 and gets
                // 3, 0.05 matches at c = 2 and gets 5, before the cut to maxDecimals.
                decimals = c + 3;
                break;
            }
        }
    }
    if (decimals > maxDecimals + 3)
        decimals = 2;
    if (decimals > maxDecimals)
        decimals = maxDecimals;
    // More than 5 decimals occur only for x below 10, so one whole digit, the separator and one
    // spare place are enough.
    if (decimals > 5)
        width = decimals + 3;
}
