/*
 * Gives the grid tests text sizes and dates that do not depend on the machine, and a builder for
 * stream bytes. The set-up functions are called on a fresh grid before its layout is made. The
 * builder's methods append to one byte array and return the builder, so calls can be chained, and
 * their order is the order of the bytes.
 */
#pragma once

#include "grid/GridFontMetrics.h"
#include "grid/GridHost.h"
#include "grid/QELDataGrids.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace gridtest {

// Digits 7 pixels wide (8 bold), every text 15 pixels high.
inline const qel::FixedGridFontMetrics& FixedMetrics()
{
    static const qel::FixedGridFontMetrics metrics(7, 8, 15);
    return metrics;
}

// A grid measured with the fixed metrics and dated by a fixed clock.
inline void UseFixedMetrics(TQELDataGrid& g, double now = 46000.25)
{
    // The grid is given only the address, which stays valid because the metrics object is static.
    g.Metrics = &FixedMetrics();
    // The time is captured by value, so the clock still works after this function has returned.
    g.Clock = [now] { return now; };
}

// A grid set up as the data window's reading grid.
inline void MakeReadingGrid(TQELDataGrid& g)
{
    UseFixedMetrics(g);
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    // With four data columns this limit leaves room for 600000 / 4 = 150000 data rows.
    g.SetMaxActiveCells(600000);
}

// Hand-built stream bytes.
class Bytes {
public:
    QByteArray Data;

    Bytes& Raw(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            Data.append(static_cast<char>(b));
        return *this;
    }
    Bytes& Text(const char* text)
    {
        Data.append(text, static_cast<qsizetype>(std::strlen(text)));
        return *this;
    }
    Bytes& Short(const char* text)
    {
        // The length goes into a single byte, so the text may have at most 255 bytes.
        Raw({ static_cast<int>(std::strlen(text)) });
        return Text(text);
    }
    Bytes& LE(std::uint64_t v, int n)
    {
        // The low byte comes first: 0x0102 in two bytes gives 02 01.
        for (int i = 0; i < n; ++i)
            Data.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Prop(const char* name) { return Short(name); }
    Bytes& Int8(int v) { return Raw({ 2 }).LE(static_cast<std::uint8_t>(v), 1); }
    Bytes& Int16(int v) { return Raw({ 3 }).LE(static_cast<std::uint16_t>(v), 2); }
    Bytes& Int32(std::int32_t v) { return Raw({ 4 }).LE(static_cast<std::uint32_t>(v), 4); }
    Bytes& Int64(std::int64_t v) { return Raw({ 19 }).LE(static_cast<std::uint64_t>(v), 8); }
    Bytes& Dbl(double v)
    {
        std::uint64_t bits;
        // Copying the bytes keeps the bit pattern of the double, where a cast would convert the
        // value: 1.0 has to give 0x3FF0000000000000 and not 1.
        std::memcpy(&bits, &v, 8);
        return Raw({ 21 }).LE(bits, 8);
    }
    // Tag 5 with the mantissa and the sign-and-exponent word given directly.
    Bytes& Ext(std::uint64_t mantissa, int signExponent)
    {
        return Raw({ 5 }).LE(mantissa, 8).LE(signExponent, 2);
    }
    Bytes& ExtZero() { return Ext(0, 0); }
    Bytes& Str(const char* ascii) { return Raw({ 6 }).Short(ascii); }
    Bytes& LStr(const std::string& ascii)
    {
        Raw({ 12 }).LE(ascii.size(), 4);
        Data.append(ascii.data(), static_cast<qsizetype>(ascii.size()));
        return *this;
    }
    Bytes& WStr(const char16_t* text)
    {
        std::size_t n = 0;
        while (text[n])
            ++n;
        // The length counts 16-bit units and not bytes, so a text of two units is followed by four
        // bytes. Utf8 below counts bytes.
        Raw({ 18 }).LE(n, 4);
        for (std::size_t i = 0; i < n; ++i)
            LE(text[i], 2);
        return *this;
    }
    Bytes& Utf8(const char* utf8)
    {
        Raw({ 20 }).LE(std::strlen(utf8), 4);
        return Text(utf8);
    }
    Bytes& Empty() { return Raw({ 18, 0, 0, 0, 0 }); }
    Bytes& Ident(const char* ident) { return Raw({ 7 }).Short(ident); }
    // The tag is the whole value, with no data byte after it.
    Bytes& Bool(bool b) { return Raw({ b ? 9 : 8 }); }
    Bytes& Bools(std::initializer_list<bool> bs)
    {
        for (bool b : bs)
            Bool(b);
        return *this;
    }
    Bytes& ListBegin() { return Raw({ 1 }); }
    Bytes& End() { return Raw({ 0 }); }
};

} // namespace gridtest
