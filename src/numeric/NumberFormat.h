#pragma once

#include <QString>

#include <stdexcept>

// Number texts of the whole program. Every routine writes and reads the decimal separator of
// qel::DecimalSeparator() at the moment of the call, keeps no state and may run on any thread.
// Fixed-decimal texts round the exact binary value of the double, an exact tie going away from
// zero (0.125 -> "0.13", 2.675 -> "2.67" because its double lies below the tie).

namespace qel {

// A number text that does not convert (StrToFloat, StrToInt).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fixed(x, k): x rounded to k decimals (k < 0 counts as 0), "-" only before a non-zero rounded
// value, at least one integer digit, no separator for k = 0. Magnitudes of 1E18 and more give
// the general exponent form of FloatToStr ("1E20").
QString FormatFixed(double x, int decimals);

// Sci(x, p): "-"?, one digit, separator, p - 1 digits, "E", sign, at least three exponent digits
// ("1.235E-005"); 15 digits by default, the platform's Format("%e"). 0 gives "0.000...E+000".
QString FormatScientific(double x, int digits = 15);

// The shortest text of x with at most `digits` significant digits: fixed notation for magnitudes
// from 0.00001 up to 10^digits, otherwise exponent form without padding ("1E20", "1.5E-7").
QString FormatGeneral(double x, int digits = 15);

// Format("%*.*f", width, decimals, x): Fixed(x, decimals) right-aligned with spaces in `width`
// characters; a longer text is returned whole.
QString FormatFixedPadded(int width, int decimals, double x);

// The exponent E of x: the power of ten of its first significant digit after rounding to 15
// significant digits (the exponent of FormatScientific(x)); 0 for 0 and for non-finite values.
int DecimalExponent(double x);

// Reads a real number written with the decimal separator in use: optional blanks, sign, digits
// with at most one separator (at least one digit), optional exponent "E"/"e" with sign and
// digits, optional blanks. No other text converts; an overflowing value does not either.
bool TryStrToFloat(const QString& text, double& value);

// Reads a 32-bit integer: optional leading blanks, optional sign, decimal digits, nothing after.
bool TryStrToInt(const QString& text, int& value);

// The fitted number text: x in a field sized to it with `extra` characters besides the integer
// part and `decimals`, the width capped at `cap`; one character more (one decimal less at the
// cap) when it does not fit.
struct FittedNumber {
    QString text;
    int width = 0;
    int decimals = 0;
};
FittedNumber FittedNumberText(double x, int decimals, int extra, int cap);

// The text of a value in a data cell: FormatFloat("0.00000000000000", x) cut to `maxCharacter`
// characters. Its value gives the same text again, so a document opened and saved keeps its bytes.
QString CellValueText(double x, int maxCharacter);

} // namespace qel

// The platform's number texts.

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN gives 0;
// values beyond the 64-bit range saturate.
long long Round(double x);

// FormatGeneral(x, 15).
QString FloatToStr(double x);

// As qel::TryStrToFloat; throws qel::EConvertError for a text that does not convert.
double StrToFloat(const QString& text);

// As qel::TryStrToInt; throws qel::EConvertError for a text that does not convert.
int StrToInt(const QString& text);

// FormatFloat with a pattern of "0" digits: "0" gives Fixed(x, 0), "0.00" Fixed(x, 2); each "#"
// after the point is an optional decimal that is dropped when zero. At most 15 significant digits
// are written; further decimals are zeros.
QString FormatFloat(const QString& pattern, double x);

// Decimal text of n right-aligned with spaces in `width` characters; `width` "*" when longer.
QString FormatIntegerFixedWidth(int n, int width);

// Fixed(x, decimals) (Fixed(x, 0) for decimals <= 0) right-aligned in `width` characters;
// `width` "*" when longer.
QString FormatFixedWidth(int width, int decimals, double x);

// A text of position + 1 characters whose decimals fill the room after the integer part;
// trimMode 2 removes trailing zeros but keeps one decimal; position + 1 "*" when the integer part
// does not fit.
QString FormatToDecimalPosition(int position, int trimMode, double x);

// The exponent-form step of FormatNumberOrScientific.
QString FormatScientificFitted(int width, int decimals, int significant, double x, int mode, bool signRoom);

// The fixed form (mode 1 FormatFixedWidth, mode 2 FormatToDecimalPosition in `width`
// characters), or the exponent form when the fixed form would hide the value or show fewer than
// `significant` digits of it; `width` spaces when a conversion fails.
QString FormatNumberOrScientific(
    int width, int decimals, int significant, double x, int mode, int trimMode, bool signRoom);

// The text without trailing zeros after its decimal separator, and without the separator when no
// decimal is left; a text without separator comes back unchanged.
QString TrimTrailingZeros(const QString& text);

// "one" .. "nine" ("One" .. "Nine" with capital set) for 1 to 9, any other n as its digits.
QString NumberToWord(int n, bool capital);

// x in at most `width` characters with as many decimals as fit; the whole rounded integer when
// even that is wider.
QString FitNumberToWidth(int width, double x);

// Column width (characters) and decimal count for showing x, at most maxDecimals decimals.
void ChooseWidthAndDecimals(int maxDecimals, double x, int& width, int& decimals);
