/*
 * Turns a data grid into a tagged binary component stream and rebuilds a grid from one.
 * WriteDataGridStream emits a signature, two names, the properties that differ from their
 * defaults, the extents, the details and the cells; ReadDataGridStream walks the same sequence and
 * hands each property name to ReadProperty, which writes straight into the grid. Details and cells
 * carry no names or coordinates, so the order of the fields is the format, and counts, grid type
 * and details have to come before the cells. ReadState carries the stop request, the starting cell
 * limit and the list of dropped values through the read. Malformed input raises StreamReadError
 * and leaves in the grid whatever was read until then.
 */
#include "grid/DataGridStream.h"

#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <QStringDecoder>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qel {

// ---------------------------------------------------------------------------------------------
// 80-bit extended floats

namespace {

// m / 2^shift rounded to the nearest integer, halves to even.
std::uint64_t RoundShiftRight(std::uint64_t m, int shift)
{
    // A shift of zero or less returns m unchanged; no left shift is done for a negative one.
    if (shift <= 0)
        return m;
    // m is below 2^64, so divided by 2^65 or more it is less than one half and rounds to 0.
    if (shift > 64)
        return 0;
    std::uint64_t q, rem, half;
    // Shifting a 64-bit value by 64 is undefined in C++, so that case is spelled out: all of m is
    // remainder and one half is 2^63.
    if (shift == 64) {
        q = 0;
        rem = m;
        half = std::uint64_t(1) << 63;
    } else {
        q = m >> shift;
        rem = m & ((std::uint64_t(1) << shift) - 1);
        half = std::uint64_t(1) << (shift - 1);
    }
    // Ties go to the even quotient. With shift 2, m = 6 is 1.5: q = 1 is odd and the remainder 2
    // equals half, so the result is 2. m = 10 is 2.5: q = 2 is even and stays 2.
    if (rem > half || (rem == half && (q & 1)))
        ++q;
    return q;
}

} // namespace

// The ten bytes are a 64-bit mantissa with its leading one stored explicitly, then the sign and a
// 15-bit exponent with bias 16383, lowest byte first. Each double fits exactly, so nothing is
// rounded. 1.0 has exponent field 1023, which becomes 16383 (0x3FFF) with mantissa 2^63: seven
// zero bytes, then 80 FF 3F.
std::array<std::uint8_t, 10> DoubleToExtended(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    std::uint64_t mantissa = 0;
    int biased = 0;
    if (exponent == 0x7FF) {
        // Infinities and NaNs keep the all-ones exponent; the fraction moves up with it, so a NaN
        // stays distinguishable from an infinity.
        biased = 0x7FFF;
        mantissa = (std::uint64_t(1) << 63) | (fraction << 11);
    } else if (exponent != 0) {
        biased = exponent - 1023 + 16383;
        // The 52 fraction bits move up by 11 to end at bit 62, and the leading one that a double
        // only implies is set at bit 63.
        mantissa = (std::uint64_t(1) << 63) | (fraction << 11);
    } else if (fraction != 0) {
        // A subnormal double is fraction * 2^-1074. The wider exponent can hold it normalized, so
        // the fraction is shifted until bit 63 is set and the exponent lowered to match: 15372 =
        // 16383 + 63 - 1074. The smallest one, fraction 1, has lz = 63 and gives 15309, which is
        // 2^(15309 - 16383) = 2^-1074.
        const int lz = std::countl_zero(fraction);
        mantissa = fraction << lz;
        biased = 15372 - lz;
    }
    std::array<std::uint8_t, 10> out {};
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    // A zero arrives here with mantissa and exponent still 0, so the sign bit alone tells -0.0
    // from 0.0.
    const std::uint16_t se = sign | static_cast<std::uint16_t>(biased);
    out[8] = static_cast<std::uint8_t>(se & 0xFF);
    out[9] = static_cast<std::uint8_t>(se >> 8);
    return out;
}

// Needs ten readable bytes. The mantissa loses 11 bits, rounded half to even; a result too large
// becomes an infinity and one too small a subnormal or a signed zero. ReadFloat refuses the
// infinities and NaNs that come out of here.
double ExtendedToDouble(const std::uint8_t* bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= std::uint64_t(bytes[i]) << (8 * i);
    const int se = bytes[8] | (bytes[9] << 8);
    const bool negative = se & 0x8000;
    const int biased = se & 0x7FFF;
    std::uint64_t bits = negative ? (std::uint64_t(1) << 63) : 0;
    if (biased == 0x7FFF) {
        // The explicit leading bit is no part of the NaN payload and is masked off. When the
        // payload lies wholly in the 11 bits that are lost, bit 51 is set instead, since an empty
        // fraction would turn the NaN into an infinity.
        const std::uint64_t payload = mantissa & ~(std::uint64_t(1) << 63);
        bits |= std::uint64_t(0x7FF) << 52;
        if (payload != 0)
            bits |= (payload >> 11) ? (payload >> 11) : (std::uint64_t(1) << 51);
        return std::bit_cast<double>(bits);
    }
    // Without a mantissa the value is zero whatever the exponent says; the normalizing below also
    // needs a set bit to find.
    if (mantissa == 0)
        return std::bit_cast<double>(bits);
    // value = mantissa * 2^e2
    int e2 = (biased == 0 ? 1 : biased) - 16383 - 63;
    // A stored mantissa may lack its leading one. It is shifted up until bit 63 is set and e2
    // lowered by as much, so the value stays the same and the leading bit then weighs 2^(e2 + 63).
    const int lz = std::countl_zero(mantissa);
    mantissa <<= lz;
    e2 -= lz;
    int unbiased = e2 + 63;
    if (unbiased >= -1022) {
        std::uint64_t q = RoundShiftRight(mantissa, 11);
        // Rounding can carry into a 54th bit. A mantissa of 64 ones gives 2^53 - 1 with a
        // remainder above half, so q becomes 2^53; halving it and raising the exponent by one
        // restores the 53-bit form.
        if (q >> 53) {
            q >>= 1;
            ++unbiased;
        }
        // Tested after the carry, so that a value rounding up to 2^1024 is also taken as an
        // infinity.
        if (unbiased > 1023)
            return std::bit_cast<double>(bits | (std::uint64_t(0x7FF) << 52));
        // The mask removes the leading one of q, which a normal double implies by its exponent
        // field.
        bits |= (std::uint64_t(unbiased + 1023) << 52) | (q & ((std::uint64_t(1) << 52) - 1));
        return std::bit_cast<double>(bits);
    }
    // Subnormal results are counted in units of 2^-1074. An unbiased exponent of -1023 means e2 =
    // -1086 and a shift of 12. Should rounding reach 2^52, that bit falls into the exponent field
    // and gives the smallest normal double, so the carry needs no case of its own.
    const int shift = -(e2 + 1074);
    bits |= RoundShiftRight(mantissa, shift);
    return std::bit_cast<double>(bits);
}

// ---------------------------------------------------------------------------------------------
// Writer

void StreamWriter::AppendLE(std::uint64_t value, int bytes)
{
    // Bytes are taken from the value by shifting, lowest first, so the output does not depend on
    // the byte order of the machine.
    for (int i = 0; i < bytes; ++i)
        Bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void StreamWriter::WriteSignature()
{
    Bytes.append("TPF0", 4);
}

// The length prefix is a single byte that counts UTF-8 bytes, not characters, so longer text is
// cut at 255 bytes. An empty text is one zero byte, which sets use as their terminator.
void StreamWriter::WriteShortString(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 255)
        utf8.truncate(255);
    Bytes.append(static_cast<char>(utf8.size()));
    Bytes.append(utf8);
}

// Takes the narrowest of three sizes and tags it. 100 takes one byte after its tag, while 200 is
// beyond 127 and goes out as a 16-bit C8 00. ReadInteger extends the sign from the tagged width,
// so -1 stored as FF comes back as -1.
void StreamWriter::WriteInteger(std::int32_t value)
{
    if (value >= -128 && value <= 127) {
        WriteTag(vaInt8);
        AppendLE(static_cast<std::uint8_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        WriteTag(vaInt16);
        AppendLE(static_cast<std::uint16_t>(value), 2);
    } else {
        WriteTag(vaInt32);
        AppendLE(static_cast<std::uint32_t>(value), 4);
    }
}

// Floats go out in the ten-byte form, to which a double converts without loss. ReadFloat also
// accepts doubles and integers.
void StreamWriter::WriteFloat(double value)
{
    WriteTag(vaExtended);
    const auto ext = DoubleToExtended(value);
    Bytes.append(reinterpret_cast<const char*>(ext.data()), 10);
}

void StreamWriter::WriteString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The wide form is taken when UTF-8 would need at least two bytes per UTF-16 unit, as a lone
    // "é" does (2 >= 2 * 1), while "aé" needs 3 against 4 and stays UTF-8. An empty text also
    // meets the test, 0 >= 0, and is stored as a wide string of length 0.
    if (utf8.size() >= 2 * text.size()) {
        WriteTag(vaWString);
        AppendLE(static_cast<std::uint32_t>(text.size()), 4);
        for (QChar c : text)
            AppendLE(c.unicode(), 2);
        return;
    }
    // The two untagged-encoding string forms are read back as Windows-1252, which agrees with
    // UTF-8 on ASCII alone. One byte with the high bit set therefore calls for the UTF-8 tag.
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) & 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        WriteTag(vaUTF8String);
        AppendLE(static_cast<std::uint32_t>(utf8.size()), 4);
    } else if (utf8.size() <= 255) {
        WriteTag(vaString);
        AppendLE(static_cast<std::uint8_t>(utf8.size()), 1);
    } else {
        WriteTag(vaLString);
        AppendLE(static_cast<std::uint32_t>(utf8.size()), 4);
    }
    Bytes.append(utf8);
}

void StreamWriter::WriteIdent(const QString& ident)
{
    WriteTag(vaIdent);
    WriteShortString(ident);
}

// The elements follow one another without a count; the empty name at the end closes the set, so an
// empty element would end it early for the reader.
void StreamWriter::WriteSet(const QStringList& elements)
{
    WriteTag(vaSet);
    for (const QString& e : elements)
        WriteShortString(e);
    WriteShortString(QString());
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// Windows-1252 characters 0x80 .. 0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// Each byte becomes exactly one character, so the result can be sized up front. 0x80 maps through
// the table to the euro sign, 0xE9 lies outside it and is taken as its own code, "é".
QString FromAnsi(QByteArrayView bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return result;
}

// Stored UTF-8 text as it was written: a leading byte-order mark is a character of the text,
// not a mark to drop (dropping it changed a text at every save and open).
QString FromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Limits the recursion of SkipValue, so that deeply nested lists in a file end in a
// StreamReadError and not in an exhausted stack.
constexpr int MaxNesting = 32;

} // namespace

// Keeps a pointer into the caller's bytes and copies nothing, so these bytes have to outlive the
// reader and the views Take returns.
StreamReader::StreamReader(QByteArrayView bytes)
    : m_data(reinterpret_cast<const std::uint8_t*>(bytes.data()))
    , m_size(bytes.size())
{
}

// The bounds check behind the reading methods. It compares n with the bytes left and does not add
// n to the position, so a huge length from the file cannot overflow the test.
void StreamReader::Require(qsizetype n) const
{
    if (n < 0 || n > Remaining())
        throw StreamReadError(InvalidStreamFormat);
}

// Checks a count from the file, or derived from the grid, before memory is reserved or a long loop
// begins. Dividing the bytes left avoids an overflowing product: with 11 bytes left and at least 2
// per item, 5 items pass and 6 fail.
void StreamReader::RequireItems(std::int64_t count, qsizetype minBytes) const
{
    if (count < 0 || count > Remaining() / std::max<qsizetype>(minBytes, 1))
        throw StreamReadError(InvalidStreamFormat);
}

std::uint8_t StreamReader::Byte()
{
    Require(1);
    return m_data[m_pos++];
}

// Assembles the value without extending its sign; callers that want a signed number cast to the
// stored width first.
std::uint64_t StreamReader::LE(int bytes)
{
    Require(bytes);
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
    m_pos += bytes;
    return v;
}

// The view points into the input itself; callers convert it to text or a number before keeping it.
QByteArrayView StreamReader::Take(qsizetype n)
{
    Require(n);
    QByteArrayView v(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n;
    return v;
}

void StreamReader::ReadSignature()
{
    // The position moves on only after all four bytes match.
    if (Remaining() < 4 || std::memcmp(m_data + m_pos, "TPF0", 4) != 0)
        throw StreamReadError(InvalidStreamFormat);
    m_pos += 4;
}

QString StreamReader::ReadShortString()
{
    const int n = Byte();
    return FromUtf8(Take(n));
}

// Leaves the position where it is, so the caller can decide on the tag and then let the matching
// read method consume it.
ValueTag StreamReader::PeekTag() const
{
    Require(1);
    return static_cast<ValueTag>(m_data[m_pos]);
}

ValueTag StreamReader::ReadTag()
{
    return static_cast<ValueTag>(Byte());
}

void StreamReader::ReadListBegin()
{
    if (ReadTag() != vaList)
        throw StreamReadError(InvalidPropertyValue);
}

void StreamReader::ReadListEnd()
{
    if (ReadTag() != vaNull)
        throw StreamReadError(InvalidPropertyValue);
}

// The cast to the stored width comes before the widening to 32 bits, which is what restores
// negative numbers. A 64-bit integer is refused here, though ReadFloat takes one.
std::int32_t StreamReader::ReadInteger()
{
    switch (ReadTag()) {
    case vaInt8:
        return static_cast<std::int8_t>(LE(1));
    case vaInt16:
        return static_cast<std::int16_t>(LE(2));
    case vaInt32:
        return static_cast<std::int32_t>(LE(4));
    default:
        throw StreamReadError(InvalidPropertyValue);
    }
}

// A NaN, an infinity or a value beyond the double range is no number of a document.
static double Finite(double value)
{
    if (!std::isfinite(value))
        throw StreamReadError(InvalidPropertyValue);
    return value;
}

// Integer tags are accepted because a whole number may be stored as one. 64-bit integers beyond
// 2^53 are rounded to the nearest double. Both float forms pass through Finite, so callers get no
// NaN or infinity.
double StreamReader::ReadFloat()
{
    switch (ReadTag()) {
    case vaInt8:
        return static_cast<std::int8_t>(LE(1));
    case vaInt16:
        return static_cast<std::int16_t>(LE(2));
    case vaInt32:
        return static_cast<std::int32_t>(LE(4));
    case vaInt64:
        return static_cast<double>(static_cast<std::int64_t>(LE(8)));
    case vaDouble:
        return Finite(std::bit_cast<double>(LE(8)));
    case vaExtended: {
        const QByteArrayView v = Take(10);
        return Finite(ExtendedToDouble(reinterpret_cast<const std::uint8_t*>(v.data())));
    }
    default:
        throw StreamReadError(InvalidPropertyValue);
    }
}

QString StreamReader::ReadString()
{
    switch (ReadTag()) {
    case vaString:
        // Byte is evaluated first and gives the length Take then checks, so a length running past
        // the end fails before any text is built.
        return FromAnsi(Take(Byte()));
    case vaLString: {
        const std::uint64_t n = LE(4);
        Require(static_cast<qsizetype>(n));
        return FromAnsi(Take(static_cast<qsizetype>(n)));
    }
    case vaUTF8String: {
        const std::uint64_t n = LE(4);
        Require(static_cast<qsizetype>(n));
        return FromUtf8(Take(static_cast<qsizetype>(n)));
    }
    case vaWString: {
        const std::uint64_t n = LE(4);
        // The length counts UTF-16 units of two bytes. Comparing it with half of the bytes left
        // comes before the string is allocated, so a false length cannot ask for gigabytes.
        if (n > static_cast<std::uint64_t>(Remaining() / 2))
            throw StreamReadError(InvalidStreamFormat);
        const QByteArrayView v = Take(static_cast<qsizetype>(2 * n));
        QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
        QChar* out = s.data();
        for (qsizetype i = 0; i < static_cast<qsizetype>(n); ++i)
            out[i] = QChar(char16_t(
                static_cast<std::uint8_t>(v[2 * i]) | (static_cast<std::uint8_t>(v[2 * i + 1]) << 8)));
        return s;
    }
    default:
        throw StreamReadError(InvalidPropertyValue);
    }
}

// Five identifiers have tags of their own or may be stored as plain names; the special tags are
// turned back into their names so that callers compare text in one way.
QString StreamReader::ReadIdent()
{
    switch (ReadTag()) {
    case vaIdent:
        return ReadShortString();
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        throw StreamReadError(InvalidPropertyValue);
    }
}

// Looks at the tag first, because ReadInteger and ReadIdent both consume it themselves. For an
// integer the returned text is empty and isInteger decides; for an identifier the integer argument
// is left untouched. The special tags for True, False, nil and Null are refused.
QString StreamReader::ReadIdentOrInteger(std::int32_t& integer, bool& isInteger)
{
    const ValueTag tag = PeekTag();
    if (tag == vaInt8 || tag == vaInt16 || tag == vaInt32) {
        isInteger = true;
        integer = ReadInteger();
        return QString();
    }
    isInteger = false;
    if (tag != vaIdent)
        throw StreamReadError(InvalidPropertyValue);
    return ReadIdent();
}

bool StreamReader::ReadBoolean()
{
    switch (ReadTag()) {
    case vaFalse:
        return false;
    case vaTrue:
        return true;
    default:
        throw StreamReadError(InvalidPropertyValue);
    }
}

QStringList StreamReader::ReadSet()
{
    if (ReadTag() != vaSet)
        throw StreamReadError(InvalidPropertyValue);
    QStringList elements;
    // Ends at the empty name; a set without one runs into the end of the data, where Byte throws.
    for (;;) {
        const QString e = ReadShortString();
        if (e.isEmpty())
            return elements;
        elements.append(e);
    }
}

// Moves past one value of whatever kind without interpreting it. Each case has to consume exactly
// the bytes of its layout, or the next property name would be read from the middle of a value.
void StreamReader::SkipValue(int depth)
{
    if (depth > MaxNesting)
        throw StreamReadError(InvalidStreamFormat);
    const ValueTag tag = ReadTag();
    switch (tag) {
    case vaList:
        while (!EndOfList())
            SkipValue(depth + 1);
        // EndOfList leaves the closing tag in place, so it is consumed here; otherwise the
        // enclosing list would take it for its own end.
        ReadTag();
        break;
    case vaInt8:
        Take(1);
        break;
    case vaInt16:
        Take(2);
        break;
    case vaInt32:
        Take(4);
        break;
    case vaExtended:
        Take(10);
        break;
    case vaString:
    case vaIdent:
        Take(Byte());
        break;
    case vaFalse:
    case vaTrue:
    case vaNil:
    case vaNull:
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String: {
        const std::uint64_t n = LE(4);
        Require(static_cast<qsizetype>(n));
        Take(static_cast<qsizetype>(n));
        break;
    }
    case vaWString: {
        const std::uint64_t n = LE(4);
        if (n > static_cast<std::uint64_t>(Remaining() / 2))
            throw StreamReadError(InvalidStreamFormat);
        Take(static_cast<qsizetype>(2 * n));
        break;
    }
    case vaSet:
        for (int n = Byte(); n != 0; n = Byte())
            Take(n);
        break;
    case vaCollection:
        // Each item may start with an integer and is then a list of name and value pairs. The
        // inner values count as one level deeper, so collections inside collections are limited by
        // MaxNesting too.
        while (!EndOfList()) {
            const ValueTag t = PeekTag();
            if (t == vaInt8 || t == vaInt16 || t == vaInt32)
                ReadInteger();
            ReadListBegin();
            while (!EndOfList()) {
                ReadShortString();
                SkipValue(depth + 1);
            }
            ReadTag();
        }
        ReadTag();
        break;
    case vaSingle:
        Take(4);
        break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
        Take(8);
        break;
    // The length of an unknown kind of value cannot be known, so reading on is impossible.
    default:
        throw StreamReadError(InvalidPropertyValue);
    }
}

// ---------------------------------------------------------------------------------------------
// The data grid's stream

namespace {

// These tables are indexed by the enum values when writing, and the index found is cast back to
// the enum when reading. Their order therefore has to follow the enum declarations; an entry out
// of place would give files another meaning.
const char* const AlignNames[]
    = { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom" };
const char* const DrawingStyleNames[] = { "gdsClassic", "gdsThemed", "gdsGradient" };
const char* const GridTypeNames[] = { "gtData", "gtSD", "gtReg", "gtSetNames" };
const char* const AllowedEntryNames[] = { "aeNumeric", "aeAnyText" };
const char* const OptionNames[] = { "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
    "goRangeSelect", "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
    "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking", "goFixedColClick",
    "goFixedRowClick", "goFixedHotTrack" };

struct NamedColor {
    const char* Name;
    GridColor Value;
};
// Plain colours hold blue in the high byte and red in the low one, so clRed is 0x0000FF and clBlue
// 0xFF0000. WriteColor searches by value and ReadColor by name; a value missing here is stored as
// a number.
const NamedColor ColorNames[] = { { "clBlack", 0x000000 }, { "clMaroon", 0x000080 }, { "clGreen", 0x008000 },
    { "clOlive", 0x008080 }, { "clNavy", 0x800000 }, { "clPurple", 0x800080 }, { "clTeal", 0x808000 },
    { "clGray", 0x808080 }, { "clSilver", 0xC0C0C0 }, { "clRed", 0x0000FF }, { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF }, { "clBlue", 0xFF0000 }, { "clFuchsia", 0xFF00FF }, { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF }, { "clMoneyGreen", 0xC0DCC0 }, { "clSkyBlue", 0xF0CAA6 }, { "clCream", 0xF0FBFF },
    { "clMedGray", 0xA4A0A0 }, { "clScrollBar", 0xFF000000 }, { "clBackground", 0xFF000001 },
    { "clActiveCaption", 0xFF000002 }, { "clInactiveCaption", 0xFF000003 }, { "clMenu", 0xFF000004 },
    { "clWindow", 0xFF000005 }, { "clWindowFrame", 0xFF000006 }, { "clMenuText", 0xFF000007 },
    { "clWindowText", 0xFF000008 }, { "clCaptionText", 0xFF000009 }, { "clActiveBorder", 0xFF00000A },
    { "clInactiveBorder", 0xFF00000B }, { "clAppWorkSpace", 0xFF00000C }, { "clHighlight", 0xFF00000D },
    { "clHighlightText", 0xFF00000E }, { "clBtnFace", 0xFF00000F }, { "clBtnShadow", 0xFF000010 },
    { "clGrayText", 0xFF000011 }, { "clBtnText", 0xFF000012 }, { "clInactiveCaptionText", 0xFF000013 },
    { "clBtnHighlight", 0xFF000014 }, { "cl3DDkShadow", 0xFF000015 }, { "cl3DLight", 0xFF000016 },
    { "clInfoText", 0xFF000017 }, { "clInfoBk", 0xFF000018 }, { "clHotLight", 0xFF00001A },
    { "clGradientActiveCaption", 0xFF00001B }, { "clGradientInactiveCaption", 0xFF00001C },
    { "clMenuHighlight", 0xFF00001D }, { "clMenuBar", 0xFF00001E }, { "clNone", 0x1FFFFFFF },
    { "clDefault", 0x20000000 } };

// Published and platform property names the grid reads past without using them.
const char* const SkippedNames[] = { "Tag", "AlignWithMargins", "Cursor", "Hint", "HelpType", "HelpKeyword",
    "HelpContext", "CustomHint", "ParentCustomHint", "QELEditor", "TabStop", "Anchors", "BevelEdges",
    "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BiDiMode", "BorderStyle", "Ctl3D",
    "DoubleBuffered", "DragCursor", "DragKind", "DragMode", "Enabled", "GradientEndColor",
    "GradientStartColor", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentDoubleBuffered",
    "ParentFont", "ParentShowHint", "PopupMenu", "ScrollBars", "ShowHint", "VisibleColCount",
    "VisibleRowCount", "OnClick", "OnColumnMoved", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver",
    "OnDrawCell", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnFixedCellClick", "OnGesture",
    "OnGetEditMask", "OnGetEditText", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseActivate", "OnMouseDown",
    "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnMouseWheelDown", "OnMouseWheelUp",
    "OnRowMoved", "OnSelectCell", "OnSetEditText", "OnStartDock", "OnStartDrag", "OnTopLeftChanged",
    "ExplicitLeft", "ExplicitTop", "ExplicitWidth", "ExplicitHeight", "PixelsPerInch", "DesignSize", "Name" };
const char* const SkippedPrefixes[] = { "Font.", "Constraints.", "Margins.", "Touch." };

// The comparison is case-sensitive, and -1 means not found. The array size comes from the
// argument, so a table can grow without a count to maintain.
template <std::size_t N> int IndexOfName(const char* const (&names)[N], const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    return -1;
}

bool IsSkippedName(const QString& name)
{
    if (IndexOfName(SkippedNames, name) >= 0)
        return true;
    // A prefix counts only with something after it: "Font.Size" is skipped, while "Font." alone is
    // reported as an unknown property.
    for (const char* prefix : SkippedPrefixes)
        if (name.startsWith(QLatin1String(prefix)) && name.size() > qsizetype(std::strlen(prefix)))
            return true;
    return false;
}

void WriteColor(StreamWriter& w, GridColor color)
{
    for (const NamedColor& c : ColorNames)
        if (c.Value == color) {
            w.WriteIdent(QLatin1String(c.Name));
            return;
        }
    // Values above 0x7FFFFFFF turn negative in the cast; ReadColor casts them back to the same bit
    // pattern.
    w.WriteInteger(static_cast<std::int32_t>(color));
}

GridColor ReadColor(StreamReader& r)
{
    std::int32_t integer = 0;
    bool isInteger = false;
    const QString ident = r.ReadIdentOrInteger(integer, isInteger);
    if (isInteger)
        return static_cast<GridColor>(integer);
    for (const NamedColor& c : ColorNames)
        if (ident == QLatin1String(c.Name))
            return c.Value;
    throw StreamReadError(InvalidPropertyValue);
}

template <std::size_t N> int ReadEnum(StreamReader& r, const char* const (&names)[N])
{
    // ReadIdent may also return "True" or "nil" for the special tags; no table passed here holds
    // these, so they fail like any other unknown name.
    const int i = IndexOfName(names, r.ReadIdent());
    if (i < 0)
        throw StreamReadError(InvalidPropertyValue);
    return i;
}

TGridOptions ReadOptions(StreamReader& r)
{
    TGridOptions options;
    for (const QString& e : r.ReadSet()) {
        const int i = IndexOfName(OptionNames, e);
        if (i < 0)
            throw StreamReadError(InvalidPropertyValue);
        options.insert(static_cast<TGridOption>(i));
    }
    return options;
}

// WritePublished leaves Options out when they equal this set. A grid about to be read has to start
// with the same options, or the omission would open as something else.
const TGridOptions DeclaredOptions { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
    goRangeSelect };

// Gives "Set 3" for index 3. WriteCells stores a name equal to this as an empty string and
// ReadCells puts it back, so a set really named that way and an unnamed one are the same in a
// file.
QString DefaultSetName(int index)
{
    return QStringLiteral("Set ") + QString::number(index);
}

// The amount reported with each progress message, one more than a twenty-first of the cell count.
// 101 columns and 2100 rows give 100 * 2100 / 21 + 1 = 10001; a small grid gives 1. The product is
// formed in 64 bits since it may exceed int.
int ProgressStep(const TQELDataGrid& g)
{
    const qint64 step = qint64(g.ColCount() - 1) * g.RowCount() / 21 + 1;
    return static_cast<int>(std::clamp<qint64>(step, 1, INT_MAX));
}

// Sets lie in columns when neither flag is set or when both are, because the two changes of layout
// cancel out. With just one of them set, the sets are rows.
bool SetsAreColumns(const TQELDataGrid& g)
{
    return g.Transposed() == g.Rotated;
}

// ---- writing

void WritePublished(StreamWriter& w, const TQELDataGrid& g)
{
    auto intProp = [&w](const char* name, int value) {
        w.WritePropName(name);
        w.WriteInteger(value);
    };
    auto identProp = [&w](const char* name, const char* ident) {
        w.WritePropName(name);
        w.WriteIdent(QLatin1String(ident));
    };
    auto colorProp = [&w](const char* name, GridColor color) {
        w.WritePropName(name);
        WriteColor(w, color);
    };
    auto falseProp = [&w](const char* name) {
        w.WritePropName(name);
        w.WriteBoolean(false);
    };
    // Position and size are written whatever their values. The properties after them are left out
    // when they equal a fixed default, so each constant tested below has to match what a new grid
    // starts with, or leaving the value out changes the grid on opening.
    intProp("Left", g.Left);
    intProp("Top", g.Top);
    intProp("Width", g.Width);
    intProp("Height", g.Height);
    if (g.Align != GridAlign::alNone)
        identProp("Align", AlignNames[static_cast<int>(g.Align)]);
    if (g.Color != GridClWindow)
        colorProp("Color", g.Color);
    if (g.ColCount() != 5)
        intProp("ColCount", g.ColCount());
    if (g.DefaultColWidth() != 64)
        intProp("DefaultColWidth", g.DefaultColWidth());
    if (g.DefaultRowHeight() != 24)
        intProp("DefaultRowHeight", g.DefaultRowHeight());
    if (!g.DefaultDrawing)
        falseProp("DefaultDrawing");
    if (g.DrawingStyle != gdsThemed)
        identProp("DrawingStyle", DrawingStyleNames[g.DrawingStyle]);
    if (g.FixedColor != GridClBtnFace)
        colorProp("FixedColor", g.FixedColor);
    if (g.FixedCols() != 1)
        intProp("FixedCols", g.FixedCols());
    // The counts precede the fixed counts because the reader checks a fixed count against the
    // columns or rows the grid has at that moment. A file with 6 fixed rows would fail on a grid
    // that still has 3.
    if (g.RowCount() != 3)
        intProp("RowCount", g.RowCount());
    if (g.FixedRows() != 1)
        intProp("FixedRows", g.FixedRows());
    if (g.GridLineWidth != 1)
        intProp("GridLineWidth", g.GridLineWidth);
    if (!(g.Options == DeclaredOptions)) {
        QStringList names;
        for (int i = 0; i <= goFixedHotTrack; ++i)
            if (g.Options.contains(static_cast<TGridOption>(i)))
                names.append(QLatin1String(OptionNames[i]));
        w.WritePropName("Options");
        w.WriteSet(names);
    }
    if (g.TabOrder != -1)
        intProp("TabOrder", g.TabOrder);
    if (!g.Visible)
        falseProp("Visible");
    if (g.GridType != gtData)
        identProp("GridType", GridTypeNames[g.GridType]);
    if (g.MinActiveCols() != 4)
        intProp("MinActiveCols", g.MinActiveCols());
    if (g.MinActiveRows() != 2)
        intProp("MinActiveRows", g.MinActiveRows());
    if (g.MaxActiveCells() != 200000)
        intProp("MaxActiveCells", g.MaxActiveCells());
    if (g.AllowedEntry != aeNumeric)
        identProp("AllowedEntry", AllowedEntryNames[g.AllowedEntry]);
    if (g.MaxCharacter != 16)
        intProp("MaxCharacter", g.MaxCharacter);
    // The value 0 is left out, and the reader likewise ignores a stored 0 and keeps the limit the
    // grid already has.
    if (g.MaxNumeric != 0) {
        w.WritePropName("MaxNumeric");
        w.WriteFloat(g.MaxNumeric);
    }
    if (g.DefaultGridColWidth() != 8)
        intProp("DefaultGridColWidth", g.DefaultGridColWidth());
}

// One flat list of values without names. ReadGridDetails and ReadNewerTail take them by position,
// so a field added, removed or moved here needs the same change there; a mismatch shows as a wrong
// tag or, between fields of one type, as swapped values.
void WriteGridDetails(StreamWriter& w, const TQELDataGrid& g)
{
    w.WriteListBegin();
    g.SendMessage(WM_GRIDPROGRESS, 0);
    // The reader chooses its layout by this number: below 110 it expects the older order, from 110
    // on the order written here.
    w.WriteInteger(g.QELVersion);
    w.WriteString(g.FileName);
    w.WriteFloat(g.CreationDate);
    w.WriteFloat(g.LastModDate);
    w.WriteString(g.DataType);
    w.WriteString(g.DataHeader);
    w.WriteInteger(g.NValidSets);
    w.WriteFloat(g.NValidObs);
    w.WriteInteger(g.NInvalidSets);
    w.WriteFloat(g.NInvalidObs);
    // The count goes before the lines, so that ReadLines can check it against the bytes left
    // before it reserves room.
    w.WriteInteger(static_cast<std::int32_t>(g.Notes.size()));
    for (const QString& line : g.Notes)
        w.WriteString(line);
    w.WriteBoolean(g.VFEstimated());
    // The estimate's fields exist in the stream only when the flag just written is true; the
    // reader tests the same flag to know whether to expect them.
    if (g.VFEstimated()) {
        w.WriteInteger(static_cast<std::int32_t>(g.VFEstDetails.size()));
        for (const QString& line : g.VFEstDetails)
            w.WriteString(line);
        w.WriteInteger(g.GNSets);
        w.WriteInteger(g.GIDelta);
        for (double v : { g.GUMin, g.GUMax, g.GVMin, g.GVMax, g.GSumR })
            w.WriteFloat(v);
        for (double v : g.GVFPara)
            w.WriteFloat(v);
    }
    w.WriteFloat(g.LastDataModDate);
    w.WriteFloat(g.EstDate);

    // Present for this grid type alone. The reader decides by the GridType property, which is
    // written before the details.
    if (g.GridType == gtReg)
        w.WriteString(g.QELRegDetails);
    for (bool b : { g.QPLinear, g.QPVarLinear, g.QPUserPrefs, g.QPZeroOrigin, g.QPLine })
        w.WriteBoolean(b);
    for (const QString* s : { &g.QPTitle, &g.QPDataXLabel, &g.QPVarLabel, &g.QPSDLabel, &g.QPCVLabel })
        w.WriteString(*s);
    for (bool b : { g.QPVarData, g.QPSDData, g.QPCVData })
        w.WriteBoolean(b);
    w.WriteInteger(g.QPDataStyle);
    for (bool b : { g.QPVarCI, g.QPSDCI, g.QPCVCI, g.QPVarMinorX, g.QPSDMinorX, g.QPCVMinorX, g.QPVarMinorY,
             g.QPSDMinorY, g.QPCVMinorY, g.QPVarPlotTitle, g.QPSDPlotTitle, g.QPCVPlotTitle, g.QPVarPlotLabel,
             g.QPSDPlotLabel, g.QPCVPlotLabel })
        w.WriteBoolean(b);
    for (int i :
        { g.QPVarDataSize, g.QPSDDataSize, g.QPCVDataSize, g.QPVarCIStyle, g.QPSDCIStyle, g.QPCVCIStyle })
        w.WriteInteger(i);
    for (double v : { g.QPVarLabelX, g.QPSDLabelX, g.QPCVLabelX, g.QPVarLabelY, g.QPSDLabelY, g.QPCVLabelY })
        w.WriteFloat(v);
    w.WriteBoolean(g.QPRefLine);
    w.WriteBoolean(g.QPRefMarks);
    w.WriteInteger(g.QPCVMax);
    for (double v : { g.QPRefLinePos, g.QPRef1, g.QPRef2 })
        w.WriteFloat(v);
    w.WriteBoolean(g.QPRangeLines);
    w.WriteFloat(g.QPRange1);
    w.WriteFloat(g.QPRange2);
    for (int i : { g.QPRefMarkSize, g.QPAdjustRep, g.QPInset, g.QPInsetSize })
        w.WriteInteger(i);
    w.WriteFloat(g.QPInsetX);
    w.WriteFloat(g.QPInsetY);
    for (int i : { g.QPInsetTickSize, g.QPInsetAxisSize, g.QPInsetLabelSize })
        w.WriteInteger(i);
    w.WriteBoolean(g.QPVarStabilised);
    w.WriteBoolean(g.QPLineAvail);
    w.WriteInteger(g.DecimalPlaces());
    // The first two flags decide whether WriteCells puts the sets in columns or rows. ReadCells
    // needs them in the grid already, which is why the details go before the cells.
    for (bool b : { g.Transposed(), g.Rotated, g.DataModified(), g.PropsModified() })
        w.WriteBoolean(b);
    w.WriteString(g.MaxSetName);
    for (int i : { g.IUnused1, g.IUnused2, g.IUnused3 })
        w.WriteInteger(i);
    for (double v : { g.DUnused1, g.DUnused2, g.DUnused3 })
        w.WriteFloat(v);
    for (const QString* s : { &g.SUnused1, &g.SUnused2, &g.SUnused3 })
        w.WriteString(*s);
    for (bool b : { g.BUnused1, g.BUnused2, g.BUnused3 })
        w.WriteBoolean(b);
    g.SendMessage(WM_GRIDPROGRESS, 0);
    w.WriteListEnd();
}

// An empty cell takes just its boolean; a filled one adds the float. A filled cell's text has to
// be readable by StrToFloat. The number is stored and not the text, so the reader formats it anew.
void WriteCellValue(StreamWriter& w, const QString& text)
{
    const bool present = !text.isEmpty();
    w.WriteBoolean(present);
    if (present)
        w.WriteFloat(StrToFloat(text));
}

// Cells are stored set by set without their positions. The loops of the four layouts below are
// mirrored in ReadCells, and the two have to visit the cells in the same order.
void WriteCells(StreamWriter& w, const TQELDataGrid& g)
{
    const int cols = g.ColCount();
    const int rows = g.RowCount();
    const int step = ProgressStep(g);
    w.WriteListBegin();
    if (g.GridType == gtSetNames) {
        // A names grid that is not transposed stores all its rows as text, row 0 included; the
        // transposed one stores just row 1 of each column.
        if (!g.Transposed()) {
            for (int c = 1; c < cols; ++c)
                for (int r = 0; r < rows; ++r)
                    w.WriteString(g.Cells(c, r));
        } else {
            for (int c = 1; c < cols; ++c) {
                const QString name = g.Cells(c, 1);
                w.WriteString(name == DefaultSetName(c) ? QString() : name);
                g.SendMessage(WM_GRIDPROGRESS, step);
            }
        }
    } else if (SetsAreColumns(g)) {
        for (int c = 1; c < cols; ++c) {
            const QString name = g.Cells(c, 0);
            // A default name is stored empty, and in a gtReg grid each name is. On opening, both
            // come back as "Set " and the column number.
            w.WriteString(g.GridType == gtReg || name == DefaultSetName(c) ? QString() : name);
            for (int r = 1; r < rows; ++r) {
                WriteCellValue(w, g.Cells(c, r));
                g.SendMessage(WM_GRIDPROGRESS, step);
            }
        }
    } else {
        for (int r = 1; r < rows; ++r) {
            const QString name = g.Cells(0, r);
            w.WriteString(g.GridType == gtReg || name == DefaultSetName(r) ? QString() : name);
            for (int c = 1; c < cols; ++c) {
                WriteCellValue(w, g.Cells(c, r));
                g.SendMessage(WM_GRIDPROGRESS, step);
            }
        }
    }
    w.WriteListEnd();
}

// ---- reading

// The cell limit of the reading grid: no grid has more sets, active columns or rows than cells.
constexpr int MostStoredCount = 600000;

// A stored count of sets, or least number of active columns (rows), at most MostStoredCount, so
// that sums of such counts over many files stay within int.
int ReadStoredCount(StreamReader& r)
{
    return std::min(r.ReadInteger(), MostStoredCount);
}

// Reading state: the query at which the parent form stopped the read (0 while going on) and the
// cell limit of the reading grid when the read began.
struct ReadState {
    // Doubles as the result of ReadDataGridStream: the number of the query, 1 to 4, that was
    // answered with a stop.
    int StoppedAt = 0;
    int CellLimit = 0;
    // The caller's list for values that could not be shown in a cell; null when the caller does
    // not want it, and such cells are then left empty without a line.
    QStringList* Dropped = nullptr;
    // Set once "Cells" was read: the values then in the grid are the file's.
    bool CellsRead = false;
};

// Asks the parent form whether to go on; an answer of 1 stops the read. Callers then return at
// once in the middle of a list, so nothing more may be read from the stream. Query 1 follows the
// counts, 2 the notes, 3 the rest of the details, and 4 comes before the first cell.
bool Query(TQELDataGrid& g, ReadState& state, int query)
{
    if (g.SendMessage(WM_GRIDREADQUERY, query) == 1) {
        state.StoppedAt = query;
        return true;
    }
    return false;
}

// The runs of fields both layouts of the grid details store in the same order.
void ReadPlotSizesAndReferences(StreamReader& r, TQELDataGrid& g)
{
    for (int* i : { &g.QPVarDataSize, &g.QPSDDataSize, &g.QPCVDataSize, &g.QPVarCIStyle, &g.QPSDCIStyle,
             &g.QPCVCIStyle })
        *i = r.ReadInteger();
    for (double* v :
        { &g.QPVarLabelX, &g.QPSDLabelX, &g.QPCVLabelX, &g.QPVarLabelY, &g.QPSDLabelY, &g.QPCVLabelY })
        *v = r.ReadFloat();
    g.QPRefLine = r.ReadBoolean();
    g.QPRefMarks = r.ReadBoolean();
    g.QPCVMax = r.ReadInteger();
    for (double* v : { &g.QPRefLinePos, &g.QPRef1, &g.QPRef2 })
        *v = r.ReadFloat();
}

void ReadInsetLayout(StreamReader& r, TQELDataGrid& g)
{
    for (int* i : { &g.QPRefMarkSize, &g.QPAdjustRep, &g.QPInset, &g.QPInsetSize })
        *i = r.ReadInteger();
    g.QPInsetX = r.ReadFloat();
    g.QPInsetY = r.ReadFloat();
    for (int* i : { &g.QPInsetTickSize, &g.QPInsetAxisSize, &g.QPInsetLabelSize })
        *i = r.ReadInteger();
}

void ReadGridLayoutState(StreamReader& r, TQELDataGrid& g)
{
    g.SetDecimalPlaces(r.ReadInteger());
    g.SetTransposed(r.ReadBoolean());
    g.Rotated = r.ReadBoolean();
    g.SetDataModified(r.ReadBoolean());
    g.SetPropsModified(r.ReadBoolean());
    g.MaxSetName = r.ReadString();
}

// The layout for versions below 110. It holds mostly the fields of ReadNewerTail in another order,
// so the runs both share sit in common functions and the others have to stay separate.
void ReadOlderTail(StreamReader& r, TQELDataGrid& g)
{
    for (bool* b : { &g.QPLinear, &g.QPUserPrefs, &g.QPZeroOrigin, &g.QPLine })
        *b = r.ReadBoolean();
    for (QString* s : { &g.QPTitle, &g.QPVarLabel, &g.QPSDLabel, &g.QPCVLabel })
        *s = r.ReadString();
    for (bool* b : { &g.QPVarData, &g.QPSDData, &g.QPCVData, &g.QPVarCI, &g.QPSDCI, &g.QPCVCI, &g.QPVarMinorX,
             &g.QPSDMinorX, &g.QPCVMinorX, &g.QPVarMinorY, &g.QPSDMinorY, &g.QPCVMinorY, &g.QPVarPlotTitle,
             &g.QPSDPlotTitle, &g.QPCVPlotTitle, &g.QPVarPlotLabel, &g.QPSDPlotLabel, &g.QPCVPlotLabel })
        *b = r.ReadBoolean();
    ReadPlotSizesAndReferences(r, g);
    ReadInsetLayout(r, g);
    ReadGridLayoutState(r, g);
    // From here on come three integers, three floats, three strings and three booleans, the shape
    // in which the newer layout ends with its unused fields. In the older files some of these
    // places hold real settings, such as the data style and the range limits.
    g.QPDataStyle = r.ReadInteger();
    // Stored as an integer with the sense reversed: 0 means linear, any other number not linear.
    g.QPVarLinear = r.ReadInteger() == 0;
    g.IUnused3 = r.ReadInteger();
    g.QPRange1 = r.ReadFloat();
    g.QPRange2 = r.ReadFloat();
    g.DUnused3 = r.ReadFloat();
    g.QPDataXLabel = r.ReadString();
    // Read for each grid type here, while the newer layout holds it for gtReg alone.
    g.QELRegDetails = r.ReadString();
    g.SUnused3 = r.ReadString();
    g.QPVarStabilised = r.ReadBoolean();
    g.QPLineAvail = r.ReadBoolean();
    g.QPRangeLines = r.ReadBoolean();
}

// The counterpart of WriteGridDetails from the regression details to the end; both have to list
// the fields in the same order.
void ReadNewerTail(StreamReader& r, TQELDataGrid& g)
{
    if (g.GridType == gtReg)
        g.QELRegDetails = r.ReadString();
    for (bool* b : { &g.QPLinear, &g.QPVarLinear, &g.QPUserPrefs, &g.QPZeroOrigin, &g.QPLine })
        *b = r.ReadBoolean();
    for (QString* s : { &g.QPTitle, &g.QPDataXLabel, &g.QPVarLabel, &g.QPSDLabel, &g.QPCVLabel })
        *s = r.ReadString();
    for (bool* b : { &g.QPVarData, &g.QPSDData, &g.QPCVData })
        *b = r.ReadBoolean();
    g.QPDataStyle = r.ReadInteger();
    for (bool* b : { &g.QPVarCI, &g.QPSDCI, &g.QPCVCI, &g.QPVarMinorX, &g.QPSDMinorX, &g.QPCVMinorX,
             &g.QPVarMinorY, &g.QPSDMinorY, &g.QPCVMinorY, &g.QPVarPlotTitle, &g.QPSDPlotTitle,
             &g.QPCVPlotTitle, &g.QPVarPlotLabel, &g.QPSDPlotLabel, &g.QPCVPlotLabel })
        *b = r.ReadBoolean();
    ReadPlotSizesAndReferences(r, g);
    g.QPRangeLines = r.ReadBoolean();
    g.QPRange1 = r.ReadFloat();
    g.QPRange2 = r.ReadFloat();
    ReadInsetLayout(r, g);
    g.QPVarStabilised = r.ReadBoolean();
    g.QPLineAvail = r.ReadBoolean();
    ReadGridLayoutState(r, g);
    for (int* i : { &g.IUnused1, &g.IUnused2, &g.IUnused3 })
        *i = r.ReadInteger();
    for (double* v : { &g.DUnused1, &g.DUnused2, &g.DUnused3 })
        *v = r.ReadFloat();
    for (QString* s : { &g.SUnused1, &g.SUnused2, &g.SUnused3 })
        *s = r.ReadString();
    for (bool* b : { &g.BUnused1, &g.BUnused2, &g.BUnused3 })
        *b = r.ReadBoolean();
}

void ReadLines(StreamReader& r, QStringList& lines)
{
    const std::int32_t n = r.ReadInteger();
    // A string takes at least two bytes, its tag and a length byte. The check also turns away a
    // negative count before reserve sees it.
    r.RequireItems(n, 2);
    lines.reserve(lines.size() + n);
    // The lines are added behind those already in the list; nothing is cleared first.
    for (std::int32_t i = 0; i < n; ++i)
        lines.append(r.ReadString());
}

// Fills the grid field by field as it reads, so the parent form can look at what has arrived
// whenever it is queried. When stopped, the list's end stays unread, and ReadProperty reports the
// stop upward.
void ReadGridDetails(StreamReader& r, TQELDataGrid& g, ReadState& state)
{
    r.ReadListBegin();
    g.SendMessage(WM_GRIDPROGRESS, 0);
    g.QELVersion = r.ReadInteger();
    g.FileName = r.ReadString();
    g.CreationDate = r.ReadFloat();
    g.LastModDate = r.ReadFloat();
    g.DataType = r.ReadString();
    g.DataHeader = r.ReadString();
    g.NValidSets = ReadStoredCount(r);
    g.NValidObs = r.ReadFloat();
    g.NInvalidSets = ReadStoredCount(r);
    g.NInvalidObs = r.ReadFloat();
    if (Query(g, state, 1))
        return;
    ReadLines(r, g.Notes);
    if (Query(g, state, 2))
        return;
    g.SetVFEstimated(r.ReadBoolean());
    if (g.VFEstimated()) {
        ReadLines(r, g.VFEstDetails);
        g.GNSets = r.ReadInteger();
        g.GIDelta = r.ReadInteger();
        for (double* v : { &g.GUMin, &g.GUMax, &g.GVMin, &g.GVMax, &g.GSumR })
            *v = r.ReadFloat();
        for (double& v : g.GVFPara)
            v = r.ReadFloat();
    }
    g.LastDataModDate = r.ReadFloat();
    g.EstDate = r.ReadFloat();
    // The version was read at the head of this same list, so it is known in time to choose the
    // order of the remaining fields.
    if (g.QELVersion < 110)
        ReadOlderTail(r, g);
    else
        ReadNewerTail(r, g);
    if (Query(g, state, 3))
        return;
    g.SendMessage(WM_GRIDPROGRESS, 0);
    r.ReadListEnd();
}

// Whether a cell text of x reads back as x: within its last kept decimal and the fifteen
// significant digits of the pattern. False when the cut took whole digits or the exponent away.
bool CellTextKeepsValue(const QString& text, double x)
{
    double back = 0;
    if (!TryStrToFloat(text, back))
        return false;
    // The number of characters behind the separator sets the tolerance of one unit in the last
    // place. "3.14" for 3.14159 keeps 2, allows 0.01 and differs by 0.00159, so it passes. "1234"
    // cut from 123456 keeps 0, allows about 1 and differs by 122222, so it fails.
    const qsizetype separator = text.indexOf(DecimalSeparator());
    const int kept = separator < 0 ? 0 : static_cast<int>(text.size() - separator - 1);
    return std::fabs(back - x) <= std::pow(10.0, -kept) + 1e-14 * std::fabs(x);
}

// The text of an N cell: the value rounded to a whole number, or empty when that number is
// beyond the 64-bit integers or its digits do not fit the cell.
QString NCellText(double v, int maxCharacter)
{
    constexpr double Beyond = 9223372036854775808.0; // 2^63
    // 2^63 itself is one more than the largest 64-bit integer and is refused with everything
    // beyond it. Written as a negation, the test also catches a NaN, for which each comparison is
    // false.
    if (!(std::fabs(v) < Beyond))
        return QString();
    const QString text = QString::number(Round(v));
    // A minus sign counts as a character too. The digits are not cut to fit, since a shortened
    // whole number would be a different one.
    return text.size() <= maxCharacter ? text : QString();
}

// The text of the cell (col, row). A value whose cut text would read back as another number, and
// an N that is no whole number the cell holds, leave the cell empty and are listed with their set
// and cell, so that no save changes them.
QString ReadCellValue(
    StreamReader& r, const TQELDataGrid& g, bool isNCell, int col, int row, ReadState& state)
{
    if (!r.ReadBoolean())
        return QString();
    // The float is consumed before its fit is judged, so a value that is dropped still leaves the
    // stream at the next cell.
    const double v = r.ReadFloat();
    const QString text = isNCell ? NCellText(v, g.MaxCharacter) : CellValueText(v, g.MaxCharacter);
    if (isNCell ? !text.isEmpty() : CellTextKeepsValue(text, v))
        return text;
    if (state.Dropped) {
        const bool columns = SetsAreColumns(g);
        // ReadCells puts each set's name into row 0 or column 0 before it reads that set's values,
        // so the name is already in the grid here.
        const QString name = columns ? g.Cells(col, 0) : g.Cells(0, row);
        state.Dropped->append(DroppedValueLine(name, col, row, columns, v));
    }
    return QString();
}

void ReadCells(StreamReader& r, TQELDataGrid& g, ReadState& state)
{
    // A second list of cells would write over the values of the first.
    if (state.CellsRead)
        throw StreamReadError(InvalidPropertyValue);
    state.CellsRead = true;
    r.ReadListBegin();
    if (Query(g, state, 4))
        return;
    // The stream gives no cell count of its own; the loops run over the size the grid has now,
    // which the count properties have set before.
    const int cols = g.ColCount();
    const int rows = g.RowCount();
    const int step = ProgressStep(g);
    const bool sd = g.GridType == gtSD;
    g.BeginUpdate();
    // Pairs BeginUpdate with EndUpdate on each way out, including an exception from a malformed
    // cell, which would otherwise leave the grid locked in its update.
    struct EndUpdate {
        TQELDataGrid& Grid;
        ~EndUpdate() { Grid.EndUpdate(); }
    } endUpdate { g };
    if (g.GridType == gtSetNames) {
        if (!g.Transposed()) {
            // Checked before the loop so that a large grid with little data behind it fails at
            // once. The product is formed in 64 bits because columns times rows may exceed int.
            r.RequireItems(qint64(cols - 1) * rows, 2);
            for (int c = 1; c < cols; ++c)
                for (int row = 0; row < rows; ++row)
                    g.SetCells(c, row, r.ReadString());
        } else {
            r.RequireItems(cols - 1, 2);
            for (int c = 1; c < cols; ++c) {
                const QString name = r.ReadString();
                g.SetCells(c, 1, name.isEmpty() ? DefaultSetName(c) : name);
                g.SendMessage(WM_GRIDPROGRESS, step);
            }
        }
    } else if (SetsAreColumns(g)) {
        // A set stores one name and rows - 1 values, which makes rows items of at least one byte
        // each. 5 columns and 3 rows need 4 * 3 = 12 bytes or more.
        r.RequireItems(qint64(cols - 1) * rows, 1);
        for (int c = 1; c < cols; ++c) {
            const QString name = r.ReadString();
            g.SetCells(c, 0, name.isEmpty() ? DefaultSetName(c) : name);
            for (int row = 1; row < rows; ++row) {
                // In a gtSD grid the first value of each set is its N and is read as a whole
                // number; the branch for sets in rows tests column 1 for the same reason.
                g.SetCells(c, row, ReadCellValue(r, g, sd && row == 1, c, row, state));
                g.SendMessage(WM_GRIDPROGRESS, step);
            }
        }
    } else {
        r.RequireItems(qint64(rows - 1) * cols, 1);
        for (int row = 1; row < rows; ++row) {
            const QString name = r.ReadString();
            g.SetCells(0, row, name.isEmpty() ? DefaultSetName(row) : name);
            for (int c = 1; c < cols; ++c) {
                g.SetCells(c, row, ReadCellValue(r, g, sd && c == 1, c, row, state));
                g.SendMessage(WM_GRIDPROGRESS, step);
            }
        }
    }
    r.ReadListEnd();
}

// The widest column and the highest row a stored file can give, in pixels, larger than any
// screen; a stored extent outside 0 .. this reads as the nearest of the two.
constexpr int MostExtentPixels = 32767;

// A stored pixel width, height or line width, within what the grid can show: a negative one
// reads as 0, so that no arithmetic on it leaves the range of int.
int ReadExtent(StreamReader& r)
{
    return std::clamp(r.ReadInteger(), 0, MostExtentPixels);
}

// The most fixed columns (rows) a stored file can give: with every extent and line at its
// largest their sum stays below half the range of int.
constexpr int MostFixedCells = 16383;

// A stored fixed count: one outside the grid's columns (rows) fails as the grid's own write
// does; one beyond MostFixedCells reads as that.
void ReadFixedCount(StreamReader& r, TQELDataGrid& g, bool columns)
{
    const int v = std::min(r.ReadInteger(), MostFixedCells);
    // A count the grid already has needs no change and is not passed to the setter, which may
    // refuse it.
    if (v == (columns ? g.FixedCols() : g.FixedRows()))
        return;
    try {
        columns ? g.SetFixedCols(v) : g.SetFixedRows(v);
    } catch (const EInvalidGridOperation&) {
        throw StreamReadError(InvalidPropertyValue);
    }
}

void ReadExtents(StreamReader& r, TQELDataGrid& g, bool columns)
{
    r.ReadListBegin();
    // The number of extents is taken from the grid, so the count properties have to be read
    // before. A file with more entries fails at ReadListEnd, one with fewer when the next integer
    // is missing.
    const int count = columns ? g.ColCount() : g.RowCount();
    r.RequireItems(count, 2);
    for (int i = 0; i < count; ++i) {
        const int v = ReadExtent(r);
        if (columns)
            g.SetColWidths(i, v);
        else
            g.SetRowHeights(i, v);
    }
    r.ReadListEnd();
}

// Column and row counts are applied so that neither cuts the other, within the cell limit the
// reading grid had when the read began.
void ApplyCount(TQELDataGrid& g, int value, bool columns, const ReadState& state)
{
    // After the cells a new count would cut or move values read: the stream is malformed.
    if (state.CellsRead) {
        // A count repeated after the cells is harmless when it equals the present one and is
        // accepted; a different one is refused.
        if (value != (columns ? g.ColCount() : g.RowCount()))
            throw StreamReadError(InvalidPropertyValue);
        return;
    }
    // The limit is lowered for the time of the change alone. A MaxActiveCells read from the file
    // may be higher than the one the reading grid began with, and that must not let the file's
    // counts grow beyond it.
    const int saved = g.MaxActiveCells();
    g.SetMaxActiveCells(std::min(saved, state.CellLimit));
    // At least one data row is assumed, so that a grid made up of fixed rows still gives a usable
    // product in the test below.
    const qint64 dataRows = std::max(g.RowCount() - g.FixedRows(), 1);
    if (columns && (qint64(value) - g.FixedCols()) * dataRows > g.MaxActiveCells()) {
        // The reading grid's own row count must not cut the file's column count.
        const int rows = g.RowCount();
        // With a limit of 200000, 1 fixed column and 1000 data rows, a file's 301 columns would
        // need 300 * 1000 cells and be cut, although the file's own row count may be small. The
        // rows are lowered first, the columns set, and the rows then asked for again until the
        // file's RowCount arrives.
        g.SetRowCount(0);
        g.SetColCount(value);
        g.SetRowCount(rows);
    } else if (columns) {
        g.SetColCount(value);
    } else {
        g.SetRowCount(value);
    }
    g.SetMaxActiveCells(saved);
}

// Reads the value that belongs to name and stores it in the grid. The branch taken has to consume
// exactly that value. A name that is neither handled nor listed as skipped is an error. Returns
// false once a query has stopped the read.
bool ReadProperty(StreamReader& r, TQELDataGrid& g, const QString& name, ReadState& state)
{
    if (name == QLatin1String("Left"))
        g.Left = r.ReadInteger();
    else if (name == QLatin1String("Top"))
        g.Top = r.ReadInteger();
    else if (name == QLatin1String("Width"))
        g.Width = r.ReadInteger();
    else if (name == QLatin1String("Height"))
        g.Height = r.ReadInteger();
    else if (name == QLatin1String("Align"))
        g.Align = static_cast<GridAlign>(ReadEnum(r, AlignNames));
    else if (name == QLatin1String("Color"))
        g.Color = ReadColor(r);
    else if (name == QLatin1String("ColCount"))
        ApplyCount(g, r.ReadInteger(), true, state);
    else if (name == QLatin1String("DefaultColWidth"))
        g.SetDefaultColWidth(ReadExtent(r));
    else if (name == QLatin1String("DefaultRowHeight"))
        g.SetDefaultRowHeight(ReadExtent(r));
    else if (name == QLatin1String("DefaultDrawing"))
        g.DefaultDrawing = r.ReadBoolean();
    else if (name == QLatin1String("DrawingStyle"))
        g.DrawingStyle = static_cast<TGridDrawingStyle>(ReadEnum(r, DrawingStyleNames));
    else if (name == QLatin1String("FixedColor"))
        g.FixedColor = ReadColor(r);
    else if (name == QLatin1String("FixedCols"))
        ReadFixedCount(r, g, true);
    else if (name == QLatin1String("FixedRows"))
        ReadFixedCount(r, g, false);
    else if (name == QLatin1String("RowCount"))
        ApplyCount(g, r.ReadInteger(), false, state);
    else if (name == QLatin1String("GridLineWidth"))
        g.GridLineWidth = ReadExtent(r);
    else if (name == QLatin1String("Options"))
        g.Options = ReadOptions(r);
    else if (name == QLatin1String("TabOrder"))
        g.TabOrder = r.ReadInteger();
    else if (name == QLatin1String("Visible"))
        g.Visible = r.ReadBoolean();
    else if (name == QLatin1String("GridType"))
        g.GridType = static_cast<TGridTypes>(ReadEnum(r, GridTypeNames));
    else if (name == QLatin1String("MinActiveCols"))
        g.SetMinActiveCols(ReadStoredCount(r));
    else if (name == QLatin1String("MinActiveRows"))
        g.SetMinActiveRows(ReadStoredCount(r));
    else if (name == QLatin1String("MaxActiveCells"))
        g.SetMaxActiveCells(r.ReadInteger());
    else if (name == QLatin1String("AllowedEntry"))
        g.AllowedEntry = static_cast<TAllowedEntries>(ReadEnum(r, AllowedEntryNames));
    else if (name == QLatin1String("MaxCharacter")) {
        // A limit below 1 or above MostCellCharacters falls back to 16. It takes effect on the
        // cells read later, whose texts are shortened to it, so it belongs before Cells in the
        // stream.
        const int stored = r.ReadInteger();
        g.MaxCharacter = stored >= 1 && stored <= MostCellCharacters ? stored : 16;
    } else if (name == QLatin1String("MaxNumeric")) {
        // A save leaves out a limit of 0, which then opens as the grid's own: so it does here.
        const double stored = r.ReadFloat();
        if (stored != 0)
            g.MaxNumeric = stored;
    } else if (name == QLatin1String("DefaultGridColWidth"))
        g.SetDefaultGridColWidth(r.ReadInteger());
    else if (name == QLatin1String("ColWidths"))
        ReadExtents(r, g, true);
    else if (name == QLatin1String("RowHeights"))
        ReadExtents(r, g, false);
    else if (name == QLatin1String("GridDetails"))
        ReadGridDetails(r, g, state);
    else if (name == QLatin1String("Cells"))
        ReadCells(r, g, state);
    else if (IsSkippedName(name))
        r.SkipValue();
    else
        throw StreamReadError(PropertyDoesNotExist.arg(name));
    return state.StoppedAt == 0;
}

// The optional prefix of a component entry: flags in the high nibble F, a child position after
// the child-position flag.
void SkipComponentPrefix(StreamReader& r)
{
    // Only peeked at, because without a prefix this byte is already the length of the class name.
    // 0xF2, for example, has the high nibble F and the bit 0x02, so an integer follows it; 0xF0
    // stands alone.
    const std::uint8_t b = static_cast<std::uint8_t>(r.PeekTag());
    if ((b & 0xF0) != 0xF0)
        return;
    r.ReadTag();
    if (b & 0x02)
        r.ReadInteger();
}

// Passes over a whole component: prefix, class name, instance name, properties up to their end,
// then its children in the same way up to theirs. The depth limit keeps a chain of nested children
// from exhausting the stack.
void SkipComponent(StreamReader& r, int depth)
{
    if (depth > 16)
        throw StreamReadError(InvalidStreamFormat);
    SkipComponentPrefix(r);
    r.ReadShortString();
    r.ReadShortString();
    while (!r.EndOfList()) {
        r.ReadShortString();
        r.SkipValue();
    }
    r.ReadTag();
    while (!r.EndOfList())
        SkipComponent(r, depth + 1);
    r.ReadTag();
}

} // namespace

QByteArray WriteDataGridStream(const TQELDataGrid& g)
{
    StreamWriter w;
    // A filled cell takes 12 bytes, one for the boolean and eleven for the tagged float; 256
    // covers the rest roughly. This merely saves reallocations, and the buffer grows past it when
    // needed. The cast makes the product 64 bits wide.
    w.Bytes.reserve(256 + qsizetype(g.ColCount()) * g.RowCount() * 12);
    w.WriteSignature();
    w.WriteShortString(QStringLiteral("TQELDataGrid"));
    w.WriteShortString(QString());
    WritePublished(w, g);
    // Widths are written when the grid has its own and FileIO is off. They follow the published
    // properties because the reader takes their number from the column count.
    if (g.HasColWidths() && !g.FileIO) {
        w.WritePropName("ColWidths");
        w.WriteListBegin();
        for (int c = 0; c < g.ColCount(); ++c)
            w.WriteInteger(g.ColWidths(c));
        w.WriteListEnd();
    }
    if (g.HasRowHeights() && !g.FileIO) {
        w.WritePropName("RowHeights");
        w.WriteListBegin();
        for (int row = 0; row < g.RowCount(); ++row)
            w.WriteInteger(g.RowHeights(row));
        w.WriteListEnd();
    }
    w.WritePropName("GridDetails");
    WriteGridDetails(w, g);
    w.WritePropName("Cells");
    WriteCells(w, g);
    // The first end closes the property list and the second the list of child components, which is
    // empty; ReadComponent expects both.
    w.WriteListEnd();
    w.WriteListEnd();
    return w.Bytes;
}

namespace {

int ReadComponent(TQELDataGrid& g, QByteArrayView bytes, QStringList* dropped)
{
    StreamReader r(bytes);
    ReadState state;
    state.Dropped = dropped;
    // Taken before any property is read, since the file's own MaxActiveCells would otherwise set
    // the bound for its own counts.
    state.CellLimit = g.MaxActiveCells();
    r.ReadSignature();
    SkipComponentPrefix(r);
    // The class name and the instance name are read past; neither has an influence on what
    // follows.
    r.ReadShortString();
    r.ReadShortString();
    while (!r.EndOfList()) {
        const QString name = r.ReadShortString();
        // A stop returns the query's number at once and leaves the rest of the stream unread; the
        // grid keeps what was stored up to there.
        if (!ReadProperty(r, g, name, state))
            return state.StoppedAt;
    }
    r.ReadTag();
    while (!r.EndOfList())
        SkipComponent(r, 0);
    r.ReadTag();
    return 0;
}

} // namespace

namespace {

// A value as stored, with the digits that read back as it: written out in full while its whole
// digits are no more than the widest cell's, in exponent form ("1.5E-7", "1E300") beyond.
QString StoredValueText(double value)
{
    char buffer[64];
    const double size = std::fabs(value);
    // From 1E34 on a number would have 35 whole digits, and below 1E-5 a row of leading zeros, so
    // both go to exponent form. Zero needs its own test because it lies below the lower bound. The
    // longest full form stays well within the 64 characters.
    const bool full = size == 0 || (size >= 1e-5 && size < 1e34);
    // Without a precision to_chars gives the shortest digits that read back as the same double,
    // and it ignores the locale; the decimal separator is therefore put in at the end.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
        full ? std::chars_format::fixed : std::chars_format::scientific)
                         .ptr;
    std::string text(buffer, end);
    const std::size_t e = text.find('e');
    if (e != std::string::npos) {
        // to_chars writes the exponent with a sign and at least two digits. Passing it through an
        // integer shortens this: "1.5e-07" becomes "1.5E-7" and "1e+300" becomes "1E300".
        const int exponent = std::atoi(text.c_str() + e + 1);
        text = text.substr(0, e) + 'E' + std::to_string(exponent);
    }
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return result.replace(QLatin1Char('.'), DecimalSeparator());
}

} // namespace

// Names the set by its column or row first and then the cell within it, so that the user can find
// the emptied cell: Set "Set 3" (column 3), row 2: 1.5E-7 for sets in columns.
QString DroppedValueLine(const QString& setName, int col, int row, bool setsAreColumns, double value)
{
    const QString shown = StoredValueText(value);
    return setsAreColumns
        ? QStringLiteral("Set \"%1\" (column %2), row %3: %4").arg(setName).arg(col).arg(row).arg(shown)
        : QStringLiteral("Set \"%1\" (row %2), column %3: %4").arg(setName).arg(row).arg(col).arg(shown);
}

// Returns 0 after a complete read or the number of the query that stopped it. A refusal by the
// grid's own setters is turned into StreamReadError, so callers can treat it as any other
// malformed value.
int ReadDataGridStream(TQELDataGrid& g, QByteArrayView bytes, QStringList* dropped)
{
    try {
        return ReadComponent(g, bytes, dropped);
    } catch (const EInvalidGridOperation&) {
        throw StreamReadError(InvalidPropertyValue);
    }
}

} // namespace qel
