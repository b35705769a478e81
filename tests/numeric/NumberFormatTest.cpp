/*
 * Checks the conversion between numbers and text: fixed, exponent and general forms, fields of
 * limited width, parsing, and the choice of width and decimals. Two ways of rounding must be kept
 * apart. The fixed and exponent forms round the exact binary value with ties away from zero, while
 * FormatFloat first reduces the value to 15 significant digits. Tests that depend on the decimal
 * separator run once with a period and once with a comma, through a fixture that sets it before
 * the test body starts.
 */
#include "numeric/NumberFormat.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Every formatting test runs with both decimal separators; expected texts are written with '.'.
class NumberFormatTest : public ::testing::TestWithParam<char> {
protected:
    // The test framework builds a new fixture for each test and parameter, so the separator is
    // held for just that run.
    NumberFormatTest()
        : m_separator(QChar::fromLatin1(GetParam()))
    {
    }
    // Replaces every period, so it must not be given text in which a period means something else.
    QString Local(const char* text) const
    {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QChar::fromLatin1(GetParam()));
    }

private:
    qel::ScopedDecimalSeparator m_separator;
};

INSTANTIATE_TEST_SUITE_P(Separators, NumberFormatTest, ::testing::Values('.', ','),
    [](const ::testing::TestParamInfo<char>& info) {
        // Test names may hold only letters, digits and underscores, so the signs themselves cannot
        // serve as suffixes.
        return info.param == '.' ? std::string("Period") : std::string("Comma");
    });

// Decimal rounding on the exact digits of the double, done on a string: an independent
// implementation of Fixed for moderate magnitudes.
std::string ReferenceFixed(double x, int k)
{
    // Room for 80 decimals, the point, the closing null and well over a hundred integer digits;
    // the values passed in here stay within a million.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%.80f", std::fabs(x));
    std::string digits(buffer);
    // The C library writes the point of its own locale, which may be a comma.
    for (char& c : digits)
        if (c == ',')
            c = '.';
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(k));
    // One digit decides, because whatever follows it can only add to the remainder. 0.125 with k =
    // 2 has a 5 there and goes up; 2.675 is stored as 2.67499... and has a 4.
    const bool up = digits[point + 1 + static_cast<std::size_t>(k)] >= '5';
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        // Carries through the nines. 99.96 with k = 1 keeps "999", turns into "000" and gets a 1
        // in front: "1000", that is 100.0.
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(0, "1");
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    // Split from the right, since a carry may have made the integer part one digit longer.
    std::string text = kept.substr(0, kept.size() - static_cast<std::size_t>(k));
    if (k > 0)
        text += "." + kept.substr(kept.size() - static_cast<std::size_t>(k));
    // The sign is added only if a digit other than zero is left, so -0.001 with two decimals is
    // "0.00".
    if (x < 0 && text.find_first_not_of("0.") != std::string::npos)
        text.insert(0, "-");
    return text;
}

struct FixedCase {
    double x;
    int k;
    const char* expected;
};

TEST_P(NumberFormatTest, FixedRoundsExactBinaryValueTiesAwayFromZero)
{
    const FixedCase cases[] = {
        { 0.125, 2, "0.13" }, // exact tie
        { -0.125, 2, "-0.13" }, // exact tie, negative
        { 0.375, 2, "0.38" }, // exact tie where even rounding would go down too
        { 2.675, 2, "2.67" }, // double lies below the tie
        { 1.005, 2, "1.00" }, // double lies below the tie
        { 0.05, 1, "0.1" }, // double lies above the tie
        { 0.35, 1, "0.3" }, // double lies below the tie
        { 0.5, 0, "1" }, // exact tie, no separator
        { 1.5, 0, "2" }, { 2.5, 0, "3" }, { -2.5, 0, "-3" }, { 0.5, 1, "0.5" }, // at least one integer digit
        { -0.001, 2, "0.00" }, // no sign before a value that rounds to zero
        { 3, 0, "3" }, { 3, 3, "3.000" }, { 99.96, 1, "100.0" },
        { 1e20, 2, "1E20" }, // 1E18 and more: general exponent form
        { -1e18, 0, "-1E18" }, { 123456789012345678.0, 0, "123456789012345680" }, // the double's exact value
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " k=" + std::to_string(c.k));
        EXPECT_EQ(qel::FormatFixed(c.x, c.k), Local(c.expected));
    }
}

TEST_P(NumberFormatTest, FixedAgreesWithStringRoundingOnRandomValues)
{
    // A fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other values with another one.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-3, 6);
    std::uniform_int_distribution<int> decimals(0, 8);
    for (int n = 0; n < 20000; ++n) {
        double x = mantissa(random) * std::pow(10.0, exponent(random));
        // 0.3 becomes 307 / 1024 = 0.2998046875, which a double holds exactly. Values with so few
        // binary places can end in a true 5, which random doubles hardly ever do.
        if (n % 4 == 0) // many exact ties: multiples of 1/8, 1/16, ...
            x = std::ldexp(std::round(x * 1024), -10);
        const int k = decimals(random);
        SCOPED_TRACE(std::to_string(x) + " k=" + std::to_string(k));
        // Stops at the first mismatch, where a plain expectation could report thousands.
        ASSERT_EQ(qel::FormatFixed(x, k), Local(ReferenceFixed(x, k).c_str()));
    }
}

// The second argument counts all significant digits, not decimals: 3 gives 1.23E-006, and 1 gives
// a lone digit without a separator.
TEST_P(NumberFormatTest, ScientificHasThreeDigitExponentAndFixedLength)
{
    const struct {
        double x;
        int p;
        const char* expected;
    } cases[] = {
        { 0.0000012346, 3, "1.23E-006" },
        { -12345678901.0, 3, "-1.23E+010" },
        { 0.000012346, 4, "1.235E-005" },
        { 0, 15, "0.00000000000000E+000" },
        { 1.5, 15, "1.50000000000000E+000" },
        { 1e100, 15, "1.00000000000000E+100" },
        { 1e-300, 15, "1.00000000000000E-300" },
        { 9.9996, 4, "1.000E+001" }, // carry into the exponent
        { 0.125, 2, "1.3E-001" }, // exact tie goes away from zero
        { 125, 2, "1.3E+002" }, // exact tie of an integer
        { 135, 2, "1.4E+002" },
        { 2.5, 1, "3E+000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(qel::FormatScientific(c.x, c.p), Local(c.expected));
    }
    // With 15 digits by default: one digit, the separator, 14 decimals and the five characters of
    // "E+002" make 21. A minus sign adds one and moves the exponent's sign to index 18, as the
    // last check relies on.
    EXPECT_EQ(qel::FormatScientific(123.456).size(), 21);
    EXPECT_EQ(qel::FormatScientific(-123.456).size(), 22);
    EXPECT_EQ(qel::FormatScientific(-123.456).mid(18, 4), QStringLiteral("+002"));
}

// The exponent is that of the value after rounding to 15 digits, not the floor of its logarithm.
// 9.999999999999996e5 rounds to 1000000 and has exponent 6, the neighbour ending in 4 stays at 5.
// Zero, which has no logarithm, gives 0.
TEST_P(NumberFormatTest, DecimalExponentComesFromFifteenDigitText)
{
    EXPECT_EQ(qel::DecimalExponent(0), 0);
    EXPECT_EQ(qel::DecimalExponent(1), 0);
    EXPECT_EQ(qel::DecimalExponent(9.99), 0);
    EXPECT_EQ(qel::DecimalExponent(10), 1);
    EXPECT_EQ(qel::DecimalExponent(-0.012346), -2);
    EXPECT_EQ(qel::DecimalExponent(9.9999999999999999e-3), -2); // the nearest double is 0.01 itself
    EXPECT_EQ(qel::DecimalExponent(9.99999999999999999e5), 6);
    EXPECT_EQ(qel::DecimalExponent(9.999999999999996e5), 6); // rounds up at 15 digits
    EXPECT_EQ(qel::DecimalExponent(9.999999999999994e5), 5);
}

// Sums such as 0.1 + 0.2 lose their binary tail, because it lies beyond the fifteenth digit. The
// exponent form begins at 1E15 and, for small values, below 0.00001; it has no plus sign and no
// padding, unlike FormatScientific.
TEST_P(NumberFormatTest, FloatToStrIsShortestFifteenDigitText)
{
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        { 0.1 + 0.2, "0.3" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 2.0 / 3.0, "0.666666666666667" },
        { 1.23456789012345678, "1.23456789012346" },
        { -123.456, "-123.456" },
        { 100, "100" },
        { 0, "0" },
        { 999999999999999.0, "999999999999999" },
        { 1e15, "1E15" },
        { 1e20, "1E20" },
        { 0.00001, "0.00001" },
        { 0.000001, "1E-6" },
        { 1.5e-7, "1.5E-7" },
        { -2.5e30, "-2.5E30" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToStr(c.x), Local(c.expected));
    }
    EXPECT_EQ(FloatToStr(std::nan("")), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStr(-INFINITY), QStringLiteral("-INF"));
}

// In a pattern "0" is a digit that is written even if zero, and "#" one that is dropped when it is
// a trailing zero: 2 with "0.##" is "2", without a separator.
TEST_P(NumberFormatTest, FormatFloatPatternsAndPaddedFixed)
{
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0000000000"), 1.0 / 3.0), Local("0.3333333333"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0"), 2.5), Local("3"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 0.125), Local("0.13"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.000000000000"), 12345.678), Local("12345.678000000000"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0#"), 1.5), Local("1.5"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.##"), 2.0), Local("2"));
    EXPECT_EQ(qel::FormatFixedPadded(20, 14, 0.5), Local("    0.50000000000000"));
    // The width is only a minimum, so a longer number is written in full.
    EXPECT_EQ(qel::FormatFixedPadded(2, 3, 12.5), Local("12.500"));
    EXPECT_EQ(qel::FormatGeneral(1234567.891, 10), Local("1234567.891"));
    // Eleven integer digits do not fit into 10 significant ones, so the general form changes to an
    // exponent.
    EXPECT_EQ(qel::FormatGeneral(12345678901.0, 10), Local("1.23456789E10"));
}

// A double carries 15 significant decimal digits; a pattern asking for more pads with zeros, so a
// typed 99.1 is shown as 99.1 and not as the nearest binary value's 99.0999999999999943...
TEST_P(NumberFormatTest, FormatFloatWritesFifteenSignificantDigits)
{
    // Both limits apply, first 15 significant digits and then the decimals of the pattern.
    // 123456789.123456789 becomes 123456789.123457 and is filled with zeros; 0.000123... is cut by
    // its 14 decimals. The large integer ends in 346000 here, where FormatFixed writes its exact
    // value.
    const struct {
        const char* pattern;
        double x;
        const char* expected;
    } cases[] = {
        { "0.00000000000000", 99.1, "99.10000000000000" },
        { "0.00000000000000", -99.1, "-99.10000000000000" },
        { "0.00000000000000", 0.1, "0.10000000000000" },
        { "0.00000000000000", 1234.567, "1234.56700000000000" },
        { "0.00000000000000", 0.000123456789012345678, "0.00012345678901" },
        { "0.00000000000000", 123456789.123456789, "123456789.12345700000000" },
        { "0.00000000000000", 2.0 / 3.0, "0.66666666666667" },
        { "0.00000000000000", 9.99999999999999999, "10.00000000000000" },
        { "0", 123456789012345678.0, "123456789012346000" },
        { "0.000000000000", 46000.123456789012, "46000.123456789000" },
        { "0.0#############", 99.1, "99.1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.expected);
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.x), Local(c.expected));
    }
}

TEST_P(NumberFormatTest, StrToFloatReadsOnlyTheSeparatorInUse)
{
    const QChar other = GetParam() == '.' ? QLatin1Char(',') : QLatin1Char('.');
    const struct {
        const char* text;
        // Blanks around the number are accepted, and a value too small for a double reads as 0.
        double value;
    } good[] = {
        { "1.5", 1.5 },
        { " 2.5 ", 2.5 },
        { "-.5", -0.5 },
        { "1.", 1 },
        { "+3", 3 },
        { "1e5", 1e5 },
        { "1.5E+005", 1.5e5 },
        { "2E-3", 0.002 },
        { "1e-400", 0 },
        { "007", 7 },
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        // Starts at a value that no row expects, so a result that was never written shows up.
        double value = -1;
        ASSERT_TRUE(qel::TryStrToFloat(Local(c.text), value));
        EXPECT_EQ(value, c.value);
    }
    // A value too large is an error, unlike one too small. Hexadecimal, "inf" and "nan" are
    // refused too, although the C library's strtod reads them.
    const char* bad[]
        = { "", " ", ".", "-", "1e", "1e+", "abc", "1 2", "0x10", "1e400", "inf", "nan", "1..2" };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double value = -1;
        EXPECT_FALSE(qel::TryStrToFloat(Local(text), value));
        EXPECT_THROW(StrToFloat(Local(text)), qel::EConvertError);
    }
    double value = 0;
    // The separator not in use makes the text invalid; it is neither skipped, giving 15, nor taken
    // as the end of the number.
    EXPECT_FALSE(qel::TryStrToFloat(QStringLiteral("1") + other + QStringLiteral("5"), value));
}

TEST(NumberFormatPlain, StrToIntAndRound)
{
    EXPECT_EQ(StrToInt(QStringLiteral("42")), 42);
    EXPECT_EQ(StrToInt(QStringLiteral("  -7")), -7);
    EXPECT_EQ(StrToInt(QStringLiteral("2147483647")), INT_MAX);
    EXPECT_EQ(StrToInt(QStringLiteral("-2147483648")), INT_MIN);
    // A trailing blank is refused here, although leading ones are accepted and TryStrToFloat
    // allows both.
    for (const char* text : { "", "2147483648", "1.0", "4 ", "x", "-" })
        EXPECT_THROW(StrToInt(QString::fromLatin1(text)), qel::EConvertError) << text;

    // Ties go to the even neighbour, so 2.5 gives 2, while FormatFixed writes it as "3". The last
    // row is 2^52 + 1: adding 0.5 to it is not exact and would end at the next even number, so a
    // floor of x + 0.5 would fail.
    const struct {
        double x;
        long long expected;
    } cases[] = {
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { -3.5, -4 },
        { 0.5, 0 },
        { -0.5, 0 },
        { 1.5, 2 },
        { 2.4999999, 2 },
        { 2.5000001, 3 },
        { -7.2, -7 },
        { 4503599627370497.0, 4503599627370497LL },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
    // Values outside the integer range are held at its ends and NaN gives 0; a bare conversion of
    // these is undefined in C++.
    EXPECT_EQ(Round(1e300), LLONG_MAX);
    EXPECT_EQ(Round(-1e300), LLONG_MIN);
    EXPECT_EQ(Round(std::nan("")), 0);
}

// Numbers stand at the right of the field, and the sign counts towards the width: -42 just fills
// three places, -420 does not fit. Negative decimals count as none. 1234.50 needs seven places and
// fills a field of five with stars, where FormatFixedPadded would let it run over.
TEST_P(NumberFormatTest, FixedWidthFieldsFillWithStarsOnOverflow)
{
    EXPECT_EQ(FormatIntegerFixedWidth(42, 5), QStringLiteral("   42"));
    EXPECT_EQ(FormatIntegerFixedWidth(123456, 5), QStringLiteral("*****"));
    EXPECT_EQ(FormatIntegerFixedWidth(-42, 3), QStringLiteral("-42"));
    EXPECT_EQ(FormatIntegerFixedWidth(-420, 3), QStringLiteral("***"));
    EXPECT_EQ(FormatFixedWidth(8, 2, 3.14159), Local("    3.14"));
    EXPECT_EQ(FormatFixedWidth(5, 2, 1234.5), QStringLiteral("*****"));
    EXPECT_EQ(FormatFixedWidth(6, 0, 2.5), QStringLiteral("     3"));
    EXPECT_EQ(FormatFixedWidth(6, -1, 2.5), QStringLiteral("     3"));
    EXPECT_EQ(FormatFixedWidth(4, 2, 0.125), Local("0.13"));
}

// The n digits are shared between both sides of the separator: with n = 5, 3.14159 gets four
// decimals and 1234.56 one. A minus sign uses up one of them. With t = 2 trailing zeros are
// dropped, but one decimal stays, as in "3.0". 99.96 with n = 3 keeps the one decimal that its two
// integer digits leave, even though it is carried to 100.0.
TEST_P(NumberFormatTest, DecimalPositionFields)
{
    const struct {
        int n;
        int t;
        double x;
        const char* expected;
    } cases[] = {
        { 5, 1, 3.14159, "3.1416" },
        { 5, 2, 3.1, "3.1" },
        { 5, 1, 3.1, "3.1000" },
        { 5, 2, 3.0, "3.0" },
        { 5, 1, 1234.56, "1234.6" },
        { 5, 1, 12345.6, "12346" },
        { 5, 1, 123456, "******" },
        { 5, 2, 0.5, "0.5" },
        { 3, 1, 99.96, "100.0" },
        { 5, 1, -3.14159, "-3.142" },
        { 5, 2, 1234.56, "1234.6" },
        { 9, 2, 0.000012346, "0.00001235" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatToDecimalPosition(c.n, c.t, c.x), Local(c.expected));
    }
}

// Zeros are dropped only after a separator, so "120" is kept, and a separator left at the end goes
// as well.
TEST_P(NumberFormatTest, TrimTrailingZerosAndNumberWords)
{
    const char* cases[][2] = {
        { "12.500", "12.5" },
        { "12.000", "12" },
        { "120", "120" },
        { "12.", "12" },
        { "", "" },
        { "0.0", "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimTrailingZeros(Local(c[0])), Local(c[1])) << c[0];
    // The other separator is not a separator.
    const QString foreign = GetParam() == '.' ? QStringLiteral("12,500") : QStringLiteral("12.500");
    EXPECT_EQ(TrimTrailingZeros(foreign), foreign);

    EXPECT_EQ(NumberToWord(3, false), QStringLiteral("three"));
    EXPECT_EQ(NumberToWord(3, true), QStringLiteral("Three"));
    EXPECT_EQ(NumberToWord(9, true), QStringLiteral("Nine"));
    EXPECT_EQ(NumberToWord(0, true), QStringLiteral("0"));
    EXPECT_EQ(NumberToWord(12, false), QStringLiteral("12"));
    EXPECT_EQ(NumberToWord(-2, false), QStringLiteral("-2"));
}

// The zero before the separator is given up when that makes room for another digit: 0.012346 in
// six places is ".01235". Trailing zeros are dropped, so 99.99 in four places is "100". A value
// that vanishes loses its sign, and an integer part wider than the field is written in full
// instead of as stars.
TEST_P(NumberFormatTest, FitNumberToWidth)
{
    const struct {
        int w;
        double x;
        const char* expected;
    } cases[] = {
        { 8, 0.012346, "0.012346" },
        { 6, 0.012346, ".01235" },
        { 6, -0.012346, "-.0123" },
        { 5, 1.23456, "1.234" },
        { 16, 1.23456, "1.23456" },
        { 4, 123.456, "123" },
        { 5, 123.456, "123.5" },
        { 4, 99.99, "100" },
        { 4, 9.99999, "10" },
        { 4, 0.00012, "0" },
        { 8, 0.0000001, ".0000001" },
        { 8, 3, "3" },
        { 8, 123456.789, "123456.8" },
        { 6, -0.5, "-0.5" },
        { 5, -1234567, "-1234567" },
        { 1, 0, "0" },
        { 8, 0, "0" },
        { 20, 0, "0" },
        { 4, -0.00012, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + ", " + c.expected);
        EXPECT_EQ(FitNumberToWidth(c.w, c.x), Local(c.expected));
    }
}

// Four significant digits are asked for in ten places. 0.00001235 shows four and stays plain;
// 0.0000012346 would show only three and takes the exponent form. 0.0000012 stays plain, as two
// digits are all it has. A minus sign costs a digit, which tips -0.000012346 over.
TEST_P(NumberFormatTest, NumberOrScientificInDecimalPositionMode)
{
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        { 123.456, "123.456" },
        { 0.000012346, "0.00001235" },
        { 0.0000012346, " 1.23E-006" },
        { 0.0000012, "0.0000012" },
        { -0.000012346, "-1.23E-005" },
        { 12345678901.0, " 1.23E+010" },
        { 0, "0.0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatNumberOrScientific(10, 1, 4, c.x, 2, 2, true), Local(c.expected));
    }
}

// Here the plain form has two decimals and is padded to ten places. It would show 0.000012346 as
// 0.00, so that value takes the exponent form, while a true zero stays plain.
TEST_P(NumberFormatTest, NumberOrScientificInFixedDecimalsMode)
{
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        { 123.456, "    123.46" }, { 0.000012346, "1.235E-005" }, { 0, "      0.00" },
        { 1e20, "1.000E+020" }, // "1E20" from the fixed form switches to the exponent form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatNumberOrScientific(10, 2, 4, c.x, 1, 1, false), Local(c.expected));
    }
    // A field too small for the value shows the exponent form, never stars.
    EXPECT_EQ(FormatNumberOrScientific(10, 2, 4, 123456789.0, 1, 1, false), Local("1.235E+008"));
    // With sign room a negative value fills the field exactly and a positive one leaves a blank.
    EXPECT_EQ(FormatNumberOrScientific(10, 2, 4, -0.000012346, 1, 1, true), Local("-1.23E-005"));
    // The place kept for a sign costs a digit: without it the same value is 1.235E-005.
    EXPECT_EQ(FormatNumberOrScientific(10, 2, 4, 0.000012346, 1, 1, true), Local(" 1.23E-005"));
    // Below 1 the exponent field is no wider than S + 6 (or D + 2) characters.
    EXPECT_EQ(FormatNumberOrScientific(14, 2, 4, 0.000012346, 1, 1, false), Local("    1.235E-005"));
    // Few significant digits below 1 keep the fixed form.
    EXPECT_EQ(FormatNumberOrScientific(6, 2, 4, 0.5, 1, 1, false), Local("  0.50"));
}

// Smaller values get more decimals, from 2 for 15 up to 6 for 0.0004, while zero and negative
// values get 2. A maximum of 3 cuts 0.5 from 4 to 3 but sends 0.0004 back to 2. The width is at
// least 8 and otherwise leaves one spare place: 12345.00 takes eight characters and gets 9.
TEST(NumberFormatPlain, ChooseWidthAndDecimals)
{
    const struct {
        int maxDec;
        double x;
        int width;
        int decimals;
    } cases[] = {
        { 6, 0.5, 8, 4 },
        { 6, 3.25, 8, 3 },
        { 6, 0.03, 8, 5 },
        { 6, 0.0004, 9, 6 },
        { 6, 15, 8, 2 },
        { 6, 12345, 9, 2 },
        { 6, 250000, 10, 2 },
        { 6, 2000000, 11, 2 },
        { 6, -3, 8, 2 },
        { 3, 0.0004, 8, 2 },
        { 3, 0.5, 8, 3 },
        { 6, 0, 8, 2 },
    };
    for (const auto& c : cases) {
        // Both are outputs, set to 0 so that a result left unwritten fails the checks.
        int width = 0;
        int decimals = 0;
        ChooseWidthAndDecimals(c.maxDec, c.x, width, decimals);
        EXPECT_EQ(width, c.width) << c.maxDec << " " << c.x;
        EXPECT_EQ(decimals, c.decimals) << c.maxDec << " " << c.x;
    }
}

// For ordinary values the decimals make up d + e significant digits: 2 with d = 2 and e = 2 has
// one integer digit and gets three decimals. Without decimals the place of the separator stays as
// a blank, so 123 takes four places. With one decimal 9999999999.96 would round to 10000000000.0,
// 13 characters against a cap of 12; the decimal is dropped and the text padded to 12.
TEST_P(NumberFormatTest, FittedNumberTextGrowsOrDropsADecimal)
{
    const struct {
        double x;
        int d, e, cap;
        const char* text;
        int width, decimals;
    } cases[] = {
        { 2.0, 2, 2, 12, "2.000", 5, 3 }, // mean of 1, 2, 3
        { 1.0, 2, 3, 12, "1.0000", 6, 4 }, // its SD
        { 3.0, 2, 1, 16, "3.00", 4, 2 }, // listing value
        { 9.9996, 2, 1, 16, "10.00", 5, 2 }, // carry: one character more
        { -0.4, 2, 2, 12, "-0.400", 6, 3 }, // "0" counts one character, the sign needs one more
        { 9999999999.96, 2, 2, 12, " 10000000000", 12, 0 }, // at the cap: one decimal less
        { 123.456, 0, 1, 16, " 123", 4, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const qel::FittedNumber fitted = qel::FittedNumberText(c.x, c.d, c.e, c.cap);
        EXPECT_EQ(fitted.text, Local(c.text));
        EXPECT_EQ(fitted.width, c.width);
        EXPECT_EQ(fitted.decimals, c.decimals);
    }
}

} // namespace
