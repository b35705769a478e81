/*
 * Checks the binary form of a grid document in both directions. Byte sequences built by hand with
 * the Bytes helper are compared with the writer's output or fed to the reader, while other tests
 * write a grid, sometimes replace a few stored bytes, and read the result into a second grid.
 * Hand-built streams must follow the field order of the writer exactly, because the details and
 * cells carry no field names. A recording host captures the messages sent during reading and
 * writing, and it can also ask the reader to stop. Damaged input must end in a StreamReadError
 * with a known message, and values outside a property's range must read as a bounded value that
 * survives another save.
 */
#include "GridTestSupport.h"

#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

using gridtest::Bytes;
using qel::RecordingGridHost;

namespace {

// Gives the raw bit pattern, so that comparisons tell 0.0 from -0.0, which compare equal as
// doubles. The conversion tests rely on this to catch a lost sign bit.
std::uint64_t Bits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

// Lays out the ten bytes of an extended number in little-endian order, eight of mantissa and then
// two of sign and exponent, and passes them to the reader's conversion. For 1.0 the last two bytes
// are FF 3F, from 0x3FFF.
double FromExt(std::uint64_t mantissa, int signExponent)
{
    std::uint8_t b[10];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    b[8] = static_cast<std::uint8_t>(signExponent & 0xFF);
    b[9] = static_cast<std::uint8_t>(signExponent >> 8);
    return qel::ExtendedToDouble(b);
}

// ---------------------------------------------------------------------------------------------
// 80-bit extended floats

TEST(ExtendedFloat, KnownValuesBothWays)
{
    struct Row {
        double value;
        std::uint64_t mantissa;
        // Bit 15 is the sign and the low 15 bits are the exponent with a bias of 16383. A power of
        // two 2^n therefore has 16383 + n here, and its negative has 0x8000 added.
        int signExponent;
    };
    // The mantissa holds its integer bit explicitly, so 0x80... stands for 1.0. For example, 12.5
    // is 1.5625 x 2^3: the top byte is 1.5625 x 128 = 200 = 0xC8, and the exponent is 16383 + 3 =
    // 0x4002.
    const Row rows[] = {
        { 0.0, 0, 0 },
        { -0.0, 0, 0x8000 },
        { 1.0, 0x8000000000000000ull, 0x3FFF },
        { -1.0, 0x8000000000000000ull, 0xBFFF },
        { 1.5, 0xC000000000000000ull, 0x3FFF },
        { 12.5, 0xC800000000000000ull, 0x4002 },
        { 0.25, 0x8000000000000000ull, 0x3FFD },
        { 1000.0, 0xFA00000000000000ull, 0x4008 },
        { -1001.0, 0xFA40000000000000ull, 0xC008 },
        // Smallest subnormal double 2^-1074 and largest finite double.
        { std::numeric_limits<double>::denorm_min(), 0x8000000000000000ull, 16383 - 1074 },
        { std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800ull, 16383 + 1023 },
        { std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0x7FFF },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const auto ext = qel::DoubleToExtended(row.value);
        std::uint64_t mantissa = 0;
        for (int i = 0; i < 8; ++i)
            mantissa |= std::uint64_t(ext[i]) << (8 * i);
        EXPECT_EQ(mantissa, row.mantissa);
        EXPECT_EQ(ext[8] | (ext[9] << 8), row.signExponent);
        // The reading direction starts from the table's own mantissa and exponent, not from the
        // bytes just written, so matching mistakes in the two conversions cannot cancel out.
        EXPECT_EQ(Bits(FromExt(row.mantissa, row.signExponent)), Bits(row.value));
    }
}

// An extended mantissa has 64 bits and a double's has 53, so the low 11 bits are dropped on
// reading. Half of the last kept unit is 0x400: exactly that much is a tie, which goes to the
// neighbour with an even last bit. In 0x...0C00 the kept part ends in an odd 0x800, so the tie
// goes up to 0x...1000, which is 1 + 2^-51.
TEST(ExtendedFloat, ReadingRoundsToNearestEven)
{
    const double one = 1.0;
    const double up = std::nextafter(1.0, 2.0); // 1 + 2^-52
    const double up2 = std::nextafter(up, 2.0); // 1 + 2^-51
    EXPECT_EQ(FromExt(0x8000000000000400ull, 0x3FFF), one); // tie, even below
    EXPECT_EQ(FromExt(0x8000000000000401ull, 0x3FFF), up); // just above the tie
    EXPECT_EQ(FromExt(0x80000000000003FFull, 0x3FFF), one); // just below the tie
    EXPECT_EQ(FromExt(0x8000000000000C00ull, 0x3FFF), up2); // tie, odd below: up
    // All mantissa bits set rounds up into the next binade.
    EXPECT_EQ(FromExt(0xFFFFFFFFFFFFFFFFull, 0x3FFF), 2.0);
    // Beyond the double range: infinity; below half the smallest subnormal: zero.
    EXPECT_TRUE(std::isinf(FromExt(0x8000000000000000ull, 16383 + 1024)));
    EXPECT_EQ(FromExt(0x8000000000000000ull, 16383 - 1076), 0.0);
    // 2^-1075 is a tie between 0 and 2^-1074 and goes to 0; 1.5 x 2^-1075 goes up.
    EXPECT_EQ(FromExt(0x8000000000000000ull, 16383 - 1075), 0.0);
    EXPECT_EQ(FromExt(0xC000000000000000ull, 16383 - 1075), std::numeric_limits<double>::denorm_min());
    // An unnormal (integer bit clear) still has its value.
    EXPECT_EQ(FromExt(0x4000000000000000ull, 0x3FFF), 0.5);
    EXPECT_TRUE(std::isnan(FromExt(0xC000000000000000ull, 0x7FFF)));
}

TEST(ExtendedFloat, EveryDoubleSurvivesTheRoundTrip)
{
    // The fixed seed makes a failure repeatable. Random 64-bit patterns spread over all exponents,
    // so very large, very small and negative values are all met, which random values from a plain
    // range would not give.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(random());
        // NaN patterns are left out, so this test makes no promise about whether the payload bits
        // of a NaN survive. Any other double fits the wider format exactly and must come back bit
        // for bit.
        if (std::isnan(v))
            continue;
        const auto ext = qel::DoubleToExtended(v);
        ASSERT_EQ(Bits(qel::ExtendedToDouble(ext.data())), Bits(v)) << v;
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

// The options of a fresh grid, as a set value.
void ExpectStartOptions(Bytes& b)
{
    // A set value is the tag 11, then each element's name as a length byte and its characters, and
    // finally an empty name, the single 0 byte, which ends the set.
    b.Raw({ 11 });
    for (const char* name : { "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goColSizing",
             "goRowMoving", "goColMoving", "goEditing", "goTabs", "goThumbTracking" })
        b.Short(name);
    b.Raw({ 0 });
}

// The newer tail of a grid with the start values, DecimalPlaces 2 and the given MaxSetName.
void ExpectStartTail(Bytes& b, const char* maxSetName)
{
    // These fields are told apart by position alone, so the sequence here, the one in
    // AppendNewerTail and the reader's order must change together. A field added in only one place
    // shifts the meaning of all that follow it.
    b.Bools({ true, true, false, false, false });
    for (int i = 0; i < 5; ++i)
        b.Empty();
    b.Bools({ true, true, false }).Int8(1).Bools({ false, false, true });
    for (int i = 0; i < 12; ++i)
        b.Bool(false);
    b.Int8(2).Int8(2).Int8(2).Int8(1).Int8(1).Int8(0);
    for (int i = 0; i < 6; ++i)
        b.ExtZero();
    b.Bools({ false, false }).Int8(20).ExtZero().ExtZero().ExtZero().Bool(false).ExtZero().ExtZero();
    b.Int8(30).Int8(1).Int8(32).Int8(50);
    // Both numbers are -1001: 1001 / 512 = 1.955078125, which times 128 is 250.25, giving the
    // leading bytes FA 40. The exponent is 16383 + 9 with the sign bit set, 0xC008. They are the
    // start values of the two inset positions.
    b.Ext(0xFA40000000000000ull, 0xC008).Ext(0xFA40000000000000ull, 0xC008);
    b.Int8(0).Int8(0).Int8(0).Bools({ false, false }).Int8(2).Bools({ false, false, false, false });
    b.Str(maxSetName);
    b.Int8(0).Int8(0).Int8(0).ExtZero().ExtZero().ExtZero().Empty().Empty().Empty();
    b.Bools({ false, false, false });
}

// Pins the complete output of the writer for one small grid, so a change in property order, in the
// choice of tags or in which properties are left out shows up here. Such a change would matter to
// files that already exist, not only to this test.
TEST(DataGridStreamWrite, SmallDataGridIsByteExact)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    RecordingGridHost host;
    g.Host = &host;
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetColCount(3);
    g.Visible = false;
    g.MaxNumeric = 1000;
    g.QELVersion = 200;
    g.LastModDate = 1.5;
    g.DataType = QStringLiteral("KXD data");
    g.Notes = QStringList { QString::fromUtf8("Note \xc3\xa9") };
    g.MaxSetName = QStringLiteral("Set 2");
    g.SetCells(1, 0, QStringLiteral("Set 1"));
    g.SetCells(2, 0, QStringLiteral("Bob"));
    g.SetCells(1, 1, QStringLiteral("12.5"));
    g.SetCells(2, 1, QStringLiteral("3"));
    g.SetCells(2, 2, QStringLiteral("0.25"));

    // The stream opens with the signature, the class name and an empty component name. Properties
    // at their default are not written, which is why nothing about the row count appears between
    // the ones listed here.
    Bytes b;
    b.Text("TPF0").Short("TQELDataGrid").Raw({ 0 });
    b.Prop("Left").Int8(0).Prop("Top").Int8(0).Prop("Width").Int8(0).Prop("Height").Int8(0);
    b.Prop("Align").Ident("alClient").Prop("ColCount").Int8(3);
    b.Prop("DrawingStyle").Ident("gdsClassic").Prop("FixedColor").Ident("clActiveCaption");
    b.Prop("Options");
    ExpectStartOptions(b);
    b.Prop("Visible").Bool(false);
    b.Prop("MinActiveCols").Int8(1).Prop("MinActiveRows").Int8(1).Prop("MaxActiveCells").Int32(300000);
    b.Prop("MaxNumeric").Ext(0xFA00000000000000ull, 0x4008);
    b.Prop("GridDetails").ListBegin();
    // The version 200 takes a two-byte integer because 200 is above 127. After it come the empty
    // file name, a zero creation date, the modification date 1.5 (mantissa 0xC0..., exponent
    // 0x3FFF), the data type and an empty data header.
    b.Int16(200).Empty().ExtZero().Ext(0xC000000000000000ull, 0x3FFF).Str("KXD data").Empty();
    // The four counts of valid and invalid sets and observations start at -1. The set counts are
    // stored as integers, while the observation counts are stored as extended numbers.
    b.Int8(-1).Ext(0x8000000000000000ull, 0xBFFF).Int8(-1).Ext(0x8000000000000000ull, 0xBFFF);
    b.Int8(1).Utf8("Note \xc3\xa9");
    // The estimate flag is false, so its details and parameters are left out and the two date
    // fields follow at once. With a true flag, as in EveryTagStream, the whole estimate block
    // stands between the flag and those fields.
    b.Bool(false).ExtZero().ExtZero();
    ExpectStartTail(b, "Set 2");
    b.End();
    b.Prop("Cells").ListBegin();
    // Cells go column by column: first the name, then for each row a flag and, only when the flag
    // is true, the value. Column 1 has its default name, written empty, then 12.5, and a lone
    // false for its empty second row.
    b.Empty().Bool(true).Ext(0xC800000000000000ull, 0x4002).Bool(false);
    b.Str("Bob").Bool(true).Ext(0xC000000000000000ull, 0x4000).Bool(true).Ext(0x8000000000000000ull, 0x3FFD);
    b.End();
    // One end mark closes the grid's property list and the second closes its list of child
    // components, which is empty here. Both bytes are part of the format even without children.
    b.End().End();

    const QByteArray written = qel::WriteDataGridStream(g);
    EXPECT_EQ(written.toHex(' '), b.Data.toHex(' '));

    // Progress: 0 at both ends of the details, then one step of (3 - 1) x 3 div 21 + 1 per cell.
    const std::vector<RecordingGridHost::Message> expected = { { WM_GRIDPROGRESS, 0 }, { WM_GRIDPROGRESS, 0 },
        { WM_GRIDPROGRESS, 1 }, { WM_GRIDPROGRESS, 1 }, { WM_GRIDPROGRESS, 1 }, { WM_GRIDPROGRESS, 1 } };
    EXPECT_EQ(host.Messages, expected);
}

// Fixes how the writer picks the most compact string form. Plain ASCII takes tag 6 up to 255
// characters and tag 12 beyond, since tag 6 has a one-byte length. Other text takes UTF-8 (tag 20)
// only when that is shorter than two bytes per character, and otherwise the wide form (tag 18).
TEST(DataGridStreamWrite, StringTagRule)
{
    struct Row {
        QString text;
        int tag;
    };
    // For the last three rows the sums are: four characters in 5 bytes of UTF-8 against 8 wide
    // bytes, so UTF-8 wins; two in 4 against 4, so the wide form is kept on a draw; one in 3
    // against 2, so wide again.
    const Row rows[] = {
        { QString(), 18 }, // every empty string
        { QStringLiteral("abc"), 6 }, // short ASCII
        { QString(256, QLatin1Char('a')), 12 }, // long ASCII
        { QString::fromUtf8("caf\xc3\xa9"), 20 }, // UTF-8 shorter than twice the count
        { QString::fromUtf8("\xce\xa9\xce\xa9"), 18 }, // UTF-8 as long as twice the count
        { QString::fromUtf8("\xe2\x82\xac"), 18 }, // UTF-8 longer than twice the count
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        qel::StreamWriter w;
        w.WriteString(row.text);
        ASSERT_FALSE(w.Bytes.isEmpty());
        EXPECT_EQ(static_cast<std::uint8_t>(w.Bytes[0]), row.tag);
        qel::StreamReader r(w.Bytes);
        EXPECT_EQ(r.ReadString(), row.text);
        // Nothing may remain after the string. A length read in the wrong unit, bytes instead of
        // characters for example, would leave bytes over or run past the end, and in a real stream
        // would misplace each value after it.
        EXPECT_EQ(r.Remaining(), 0);
    }
}

TEST(DataGridStreamWrite, IntegerTagsByRange)
{
    // Both sides of each boundary are listed, because the smallest fitting width is chosen: 127
    // takes one byte and 128 takes two, 32767 takes two and 32768 takes four. The tags 2, 3 and 4
    // stand for these three widths.
    const std::pair<int, int> rows[] = { { 0, 2 }, { -128, 2 }, { 127, 2 }, { 128, 3 }, { -129, 3 },
        { 32767, 3 }, { -32768, 3 }, { 32768, 4 }, { -32769, 4 }, { INT_MAX, 4 }, { INT_MIN, 4 } };
    for (auto [value, tag] : rows) {
        SCOPED_TRACE(value);
        qel::StreamWriter w;
        w.WriteInteger(value);
        EXPECT_EQ(static_cast<std::uint8_t>(w.Bytes[0]), tag);
        qel::StreamReader r(w.Bytes);
        EXPECT_EQ(r.ReadInteger(), value);
    }
}

// A name equal to the default for its own column is not stored, since the reader rebuilds it from
// the column number. "Set 3" in column 4 is not that column's default, so it has to be stored or
// it would come back as "Set 4".
TEST(DataGridStreamWrite, DefaultSetNamesAreWrittenEmpty)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetColCount(5);
    g.SetCells(3, 0, QStringLiteral("Set 3"));
    g.SetCells(4, 0, QStringLiteral("Set 3"));
    const QByteArray bytes = qel::WriteDataGridStream(g);
    // The literal is split because a hex escape takes in as many hex digits as follow it. Written
    // in one piece, the C and e of Cells would become part of the escape instead of text.
    const qsizetype cells = bytes.indexOf("\x05"
                                          "Cells");
    ASSERT_GT(cells, 0);
    // Column 3's name is its default and is written as an empty wide string; column 4 keeps it.
    EXPECT_EQ(bytes.count("Set 3"), 1);
    TQELDataGrid back;
    gridtest::MakeReadingGrid(back);
    qel::ReadDataGridStream(back, bytes);
    EXPECT_EQ(back.Cells(3, 0), QStringLiteral("Set 3"));
    EXPECT_EQ(back.Cells(4, 0), QStringLiteral("Set 3"));
    EXPECT_EQ(back.Cells(1, 0), QStringLiteral("Set 1"));
}

// Column widths and row heights belong to the saved form only while FileIO is false. The first
// write proves that this grid does have extents to store, so their absence from the second is due
// to the flag and not to an empty property.
TEST(DataGridStreamWrite, FileIOKeepsExtentsOut)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetNewGrid(0);
    ASSERT_TRUE(g.HasColWidths());
    ASSERT_TRUE(g.HasRowHeights());
    EXPECT_TRUE(qel::WriteDataGridStream(g).contains("ColWidths"));
    g.FileIO = true;
    const QByteArray bytes = qel::WriteDataGridStream(g);
    EXPECT_FALSE(bytes.contains("ColWidths"));
    EXPECT_FALSE(bytes.contains("RowHeights"));
}

// Cells of an ordinary grid are stored as numbers, so writing has to convert their text, and a
// failure surfaces as EConvertError from the write itself. The set-names grids further down store
// their cells as text and accept the same kind of entry.
TEST(DataGridStreamWrite, NonNumericCellFailsWithConversionError)
{
    TQELDataGrid g;
    g.SetCells(1, 1, QStringLiteral("abc"));
    EXPECT_THROW(qel::WriteDataGridStream(g), qel::EConvertError);
}

TEST(DataGridStreamWrite, CellValuesUseTheDecimalSeparator)
{
    // The separator applies on both sides of the trip: "12,5" is parsed as 12.5 when written, and
    // the stored number is formatted with a comma when read. The file holds only the binary
    // number, so it does not depend on the separator that was in use when it was saved.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetCells(1, 1, QStringLiteral("12,5"));
    const QByteArray bytes = qel::WriteDataGridStream(g);
    TQELDataGrid back;
    gridtest::MakeReadingGrid(back);
    qel::ReadDataGridStream(back, bytes);
    EXPECT_EQ(back.Cells(1, 1), QStringLiteral("12,5000000000000"));
}

// ---------------------------------------------------------------------------------------------
// Reading hand-built streams

// The newer tail with distinctive values in every field (no regression details).
void AppendNewerTail(Bytes& b)
{
    // Neighbouring values differ wherever the type allows, and the flags are mixed, so a reader
    // that swaps or skips a field puts a recognisable wrong value in the next one.
    // EveryAcceptedTag checks a selection of them, including values near the end of the tail.
    b.Bools({ false, false, true, true, true });
    b.Str("Title").Str("X label").Str("Var").WStr(u"SD\u00b5").Empty();
    b.Bools({ false, false, true }).Int8(5).Bools({ true, true, false });
    b.Bools({ true, false, true, false, true, false }).Bools({ false, true, false, true, false, true });
    b.Int8(3).Int8(4).Int8(5).Int8(6).Int8(7).Int8(8);
    b.Dbl(0.5).Dbl(1.5).Dbl(2.5).Dbl(3.5).Dbl(4.5).Dbl(5.5);
    b.Bools({ true, true }).Int8(40).Dbl(7).Dbl(8).Dbl(9).Bool(true).Dbl(10).Dbl(11);
    b.Int8(31).Int8(2).Int8(33).Int8(51).Dbl(-5).Dbl(-6).Int8(1).Int8(2).Int8(3);
    b.Bools({ true, true }).Int8(4).Bools({ false, false, false, false });
    b.Str("Serum");
    b.Int8(11).Int8(12).Int8(13).Dbl(21).Dbl(22).Dbl(23).Str("s1").Str("s2").Str("s3");
    b.Bools({ true, false, true });
}

// Builds one valid stream that uses many tags in places where the writer would pick another, such
// as a 64-bit integer for a date. The damage tests cut and mutate this same stream, so a change
// here also changes what they cover.
Bytes EveryTagStream()
{
    Bytes b;
    b.Text("TPF0").Short("TQELDataGrid").Short("Grid1");
    // Platform and window properties that the reader passes over.
    b.Prop("ExplicitLeft").Int16(300).Prop("PixelsPerInch").Int8(96);
    // Tag 10 is a block of raw bytes with a four-byte length in front. The reader has no use for
    // this property but must still step over exactly eight bytes to find the next name.
    b.Prop("DesignSize").Raw({ 10 }).LE(8, 4).Raw({ 1, 2, 3, 4, 5, 6, 7, 8 });
    b.Prop("Font.Name").Str("Tahoma").Prop("Font.Style").Raw({ 11 }).Short("fsBold").Raw({ 0 });
    b.Prop("Font.Height").Int8(-11).Prop("Hint").Empty().Prop("OnClick").Ident("GridClick");
    b.Prop("Tag").Int64(5).Prop("Constraints.MinWidth").Dbl(1);
    // The four positions use three integer widths on purpose: a reader has to accept any width for
    // an integer property, and not only the smallest one that the writer would choose.
    b.Prop("Left").Int16(-200).Prop("Top").Int32(100000).Prop("Width").Int8(5).Prop("Height").Int8(6);
    b.Prop("Align").Ident("alClient").Prop("ColCount").Int8(3).Prop("DefaultRowHeight").Int8(20);
    b.Prop("DrawingStyle").Ident("gdsClassic").Prop("FixedColor").Int32(0x00FF00);
    b.Prop("RowCount").Int8(4).Prop("Options").Raw({ 11 }).Short("goEditing").Short("goRowMoving").Raw({ 0 });
    b.Prop("TabOrder").Int8(0).Prop("GridType").Ident("gtSD").Prop("MinActiveCols").Int8(2);
    b.Prop("MinActiveRows")
        .Int8(3)
        .Prop("MaxActiveCells")
        .Int32(300000)
        .Prop("AllowedEntry")
        .Ident("aeNumeric");
    b.Prop("MaxCharacter").Int8(16).Prop("MaxNumeric").Dbl(1000).Prop("DefaultGridColWidth").Int8(10);
    // The extents come after ColCount and RowCount because the number of items is checked against
    // the counts: three widths for three columns, four heights for four rows.
    b.Prop("ColWidths").ListBegin().Int8(50).Int8(40).Int8(60).End();
    b.Prop("RowHeights").ListBegin().Int8(40).Int16(20).Int8(21).Int8(22).End();
    b.Prop("GridDetails").ListBegin();
    // The details start with the version, a 300-character file name that needs the long string
    // form, and a creation date given as an integer. Integers are accepted where a floating-point
    // field is expected; the opposite case is refused in WrongSignatureTagOrName.
    b.Int16(200)
        .LStr(std::string(300, 'a'))
        .Int64(40000)
        .Dbl(40001.5)
        .Utf8("M\xc3\xa9sure")
        .WStr(u"\u03a9mega");
    b.Int8(3).Int8(9).Int16(0).Int32(2);
    b.Int8(2).Str("line1").Empty();
    // The true flag announces the estimate block: a count and its lines of text, two integers,
    // then a run of numbers stored with mixed tags. The last of the run, 0.5, has to land in
    // GVFPara[13], which shows that none before it was skipped or read twice.
    b.Bool(true).Int8(1).Str("2Estimate").Int8(3).Int8(-1);
    b.Ext(0x8000000000000000ull, 0x3FFF).Int8(2).Int16(3).Int32(4).Int64(5);
    for (int i = 0; i < 13; ++i)
        b.ExtZero();
    b.Dbl(0.5);
    b.ExtZero().Dbl(40002);
    AppendNewerTail(b);
    b.End();
    b.Prop("Cells").ListBegin();
    // In this SD grid the first value of a set is its N. The mantissa 0xD0... with exponent 0x4001
    // is 1.625 x 4 = 6.5, and 0xF0... in the next column is 1.875 x 4 = 7.5, so both are halves
    // that the reader must round to a whole number.
    b.Empty().Bool(true).Ext(0xD000000000000000ull, 0x4001).Bool(true).Dbl(12.5).Bool(true).Int8(3);
    b.Str("Serum").Bool(true).Ext(0xF000000000000000ull, 0x4001).Bool(false).Bool(true).Int16(1000);
    b.End();
    b.End();
    // One child component with a child of its own.
    b.Short("TLabel").Short("Label1").Prop("Caption").Str("x").Prop("Left").Int8(3).End();
    // The prefix byte 0xF2 announces an integer before the class name, which the reader has to
    // consume. Each component then ends with two marks, one for its properties and one for its
    // children, so the marks below close Label1's children and then the grid's.
    b.Raw({ 0xF2 }).Int8(0).Short("TPanel").Short("Inner").End().End();
    b.End();
    b.End();
    return b;
}

TEST(DataGridStreamRead, EveryAcceptedTag)
{
    TQELDataGrid g;
    gridtest::MakeReadingGrid(g);
    RecordingGridHost host;
    g.Host = &host;
    const Bytes b = EveryTagStream();
    // The result 0 means that the whole stream was read. Any other value is the number of the
    // query at which the host asked the reader to stop.
    ASSERT_EQ(qel::ReadDataGridStream(g, b.Data), 0);

    EXPECT_EQ(g.Left, -200);
    EXPECT_EQ(g.Top, 100000);
    EXPECT_EQ(g.Width, 5);
    EXPECT_EQ(g.Height, 6);
    EXPECT_EQ(g.FixedColor, 0x00FF00u);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.GridType, gtSD);
    EXPECT_EQ(g.MinActiveCols(), 2);
    EXPECT_EQ(g.MinActiveRows(), 3);
    EXPECT_EQ(g.MaxActiveCells(), 300000);
    EXPECT_EQ(g.MaxNumeric, 1000.0);
    EXPECT_EQ(g.DefaultGridColWidth(), 10);
    EXPECT_EQ(g.TabOrder, 0);
    // Column 0 exact; data columns snapped to whole characters: 40 px is 5 characters, 39 px.
    EXPECT_EQ(g.ColWidths(0), 50);
    // Measured with the fixed metrics, n characters take 7n + 4 pixels. For 40 pixels that gives 5
    // characters and 39 pixels, while 60 is exactly 8 characters and stays as it is.
    EXPECT_EQ(g.ColWidths(1), 39);
    EXPECT_EQ(g.ColWidths(2), 60);
    EXPECT_EQ(g.RowHeights(0), 40);
    EXPECT_EQ(g.RowHeights(3), 22);

    EXPECT_EQ(g.QELVersion, 200);
    EXPECT_EQ(g.FileName, QString(300, QLatin1Char('a')));
    EXPECT_EQ(g.CreationDate, 40000.0);
    EXPECT_EQ(g.DataType, QString::fromUtf8("M\xc3\xa9sure"));
    EXPECT_EQ(g.DataHeader, QString::fromUtf8("\xce\xa9mega"));
    EXPECT_EQ(g.NValidSets, 3);
    EXPECT_EQ(g.NValidObs, 9.0);
    EXPECT_EQ(g.NInvalidSets, 0);
    EXPECT_EQ(g.NInvalidObs, 2.0);
    EXPECT_EQ(g.Notes, (QStringList { QStringLiteral("line1"), QString() }));
    EXPECT_TRUE(g.VFEstimated());
    EXPECT_EQ(g.VFEstDetails, QStringList { QStringLiteral("2Estimate") });
    EXPECT_EQ(g.GNSets, 3);
    EXPECT_EQ(g.GIDelta, -1);
    EXPECT_EQ(g.GUMin, 1.0);
    EXPECT_EQ(g.GUMax, 2.0);
    EXPECT_EQ(g.GVMin, 3.0);
    EXPECT_EQ(g.GVMax, 4.0);
    EXPECT_EQ(g.GSumR, 5.0);
    EXPECT_EQ(g.GVFPara[13], 0.5);
    EXPECT_EQ(g.EstDate, 40002.0);

    EXPECT_FALSE(g.QPLinear);
    EXPECT_TRUE(g.QPLine);
    EXPECT_EQ(g.QPSDLabel, QString::fromUtf8("SD\xc2\xb5"));
    EXPECT_EQ(g.QPDataStyle, 5);
    EXPECT_EQ(g.QPCVCIStyle, 8);
    EXPECT_EQ(g.QPCVLabelY, 5.5);
    EXPECT_EQ(g.QPCVMax, 40);
    EXPECT_TRUE(g.QPRangeLines);
    EXPECT_EQ(g.QPRange2, 11.0);
    EXPECT_EQ(g.QPInsetSize, 51);
    EXPECT_EQ(g.QPInsetY, -6.0);
    EXPECT_EQ(g.QPInsetLabelSize, 3);
    EXPECT_TRUE(g.QPLineAvail);
    EXPECT_EQ(g.DecimalPlaces(), 4);
    EXPECT_EQ(g.MaxSetName, QStringLiteral("Serum"));
    EXPECT_EQ(g.IUnused3, 13);
    EXPECT_EQ(g.DUnused1, 21.0);
    EXPECT_EQ(g.SUnused2, QStringLiteral("s2"));
    EXPECT_TRUE(g.BUnused3);
    EXPECT_FALSE(g.BUnused2);

    // Cells: the default name comes back; N cells are rounded halves to even.
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Set 1"));
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("6"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("12.5000000000000"));
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("3.00000000000000"));
    EXPECT_EQ(g.Cells(2, 0), QStringLiteral("Serum"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("8"));
    EXPECT_EQ(g.Cells(2, 2), QString());
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("1000.00000000000"));

    // The order of messages shows where the queries fall: 1 after the counts, 2 after the notes, 3
    // at the end of the details and 4 just before the cells. A host can therefore stop before the
    // costly part of a file has been read.
    std::vector<RecordingGridHost::Message> expected = { { WM_GRIDPROGRESS, 0 }, { WM_GRIDREADQUERY, 1 },
        { WM_GRIDREADQUERY, 2 }, { WM_GRIDREADQUERY, 3 }, { WM_GRIDPROGRESS, 0 }, { WM_GRIDREADQUERY, 4 } };
    // (3 - 1) x 4 div 21 + 1 = 1, after each of the 2 x 3 cells.
    for (int i = 0; i < 6; ++i)
        expected.push_back({ WM_GRIDPROGRESS, 1 });
    EXPECT_EQ(host.Messages, expected);
}

TEST(DataGridStreamRead, SDNCellsRoundHalvesToEven)
{
    // Only the N row is rounded, and halves go to the even neighbour: 6.5 gives 6 while 7.5 gives
    // 8. The value 7.4999 is not a half and rounds down normally.
    const std::pair<double, const char*> rows[]
        = { { 7, "7" }, { 6.5, "6" }, { 7.5, "8" }, { 2.5, "2" }, { 7.4999, "7" } };
    for (auto [value, text] : rows) {
        SCOPED_TRACE(value);
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.GridType = gtSD;
        g.SetColCount(5);
        g.SetRowCount(4);
        // Seventeen significant digits are enough for any double to be parsed back to the same
        // value, so the writer stores exactly the number in the table.
        g.SetCells(1, 1, QString::number(value, 'g', 17));
        g.SetCells(1, 2, QStringLiteral("10"));
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        qel::ReadDataGridStream(back, qel::WriteDataGridStream(g));
        EXPECT_EQ(back.Cells(1, 1), QLatin1String(text));
        EXPECT_EQ(back.Cells(1, 2), QStringLiteral("10.0000000000000"));
    }
}

// The binary value of 720.8157 lies just below it: its exact decimals cut to the cell width read
// "720.815699999999", and each save and open took one more unit off the last decimal.
TEST(DataGridStreamRead, ValuesKeepTheirTextThroughSaveAndOpen)
{
    // The text has at most 14 decimals and 16 characters. For -0.0000000001 the 14 decimals make
    // 17 characters with the sign, so one trailing zero is cut; 0.12345678901234567 is rounded at
    // the 14th decimal, which turns ...1234|567 into ...1235.
    const std::pair<const char*, const char*> rows[] = {
        { "720.815700000000", "720.815700000000" },
        { "81.1", "81.1000000000000" },
        { "9999999.99999999", "9999999.99999999" },
        { "-3.3", "-3.3000000000000" },
        { "0.1", "0.10000000000000" },
        { "-0.0000000001", "-0.0000000001000" },
        { "0.12345678901234567", "0.12345678901235" },
    };
    for (auto [typed, opened] : rows) {
        SCOPED_TRACE(typed);
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.SetColCount(5);
        g.SetRowCount(4);
        g.SetCells(1, 1, QLatin1String(typed));
        TQELDataGrid first;
        gridtest::MakeReadingGrid(first);
        qel::ReadDataGridStream(first, qel::WriteDataGridStream(g));
        EXPECT_EQ(first.Cells(1, 1), QLatin1String(opened));
        const QByteArray saved = qel::WriteDataGridStream(first);
        TQELDataGrid second;
        gridtest::MakeReadingGrid(second);
        qel::ReadDataGridStream(second, saved);
        EXPECT_EQ(second.Cells(1, 1), QLatin1String(opened));
        // The first open may change how a value is written, but after that both the text and the
        // bytes must stay fixed. If they did not, each save and open would move the value a little
        // further.
        EXPECT_EQ(qel::WriteDataGridStream(second), saved);
    }
}

// A version-100 regression file: the older tail.
Bytes Version100Stream(int varLinearCode)
{
    // The version number 100 at the start of the details selects the older order of the tail.
    // Fields must be added to this stream in that older order, and the newer helpers cannot be
    // reused for it.
    Bytes b;
    b.Text("TPF0").Short("TQELDataGrid").Raw({ 0 });
    b.Prop("ColCount").Int8(3).Prop("RowCount").Int8(3).Prop("GridType").Ident("gtReg");
    b.Prop("GridDetails").ListBegin();
    b.Int8(100).Str("old.kxr").Dbl(30000).Dbl(30001).Str("Reg").Empty().Int8(-1).Dbl(-1).Int8(-1).Dbl(-1);
    b.Int8(0).Bool(false).Dbl(30002).ExtZero();
    b.Bools({ false, true, true, false }); // QPLinear, QPUserPrefs, QPZeroOrigin, QPLine
    b.Str("T").Str("V").Str("S").Str("C"); // QPTitle, QPVarLabel, QPSDLabel, QPCVLabel
    b.Bools({ false, false, true }).Bools({ true, false, false });
    b.Bools({ true, true, true, true, true, true }).Bools({ false, false, false, true, true, true });
    b.Int8(9).Int8(8).Int8(7).Int8(6).Int8(5).Int8(4);
    b.Dbl(1).Dbl(2).Dbl(3).Dbl(4).Dbl(5).Dbl(6);
    b.Bools({ true, false }).Int8(25).Dbl(7).Dbl(8).Dbl(9);
    b.Int8(35).Int8(0).Int8(36).Int8(55).Dbl(-3).Dbl(-4).Int8(1).Int8(1).Int8(1);
    b.Int8(3).Bools({ false, false, false, false }).Str("2");
    // In the newer layout, the three integers, three numbers, three strings and three flags at the
    // end are the reserved fields. Here the same positions mostly carry real settings, so a reader
    // that ignored the version would put QPDataStyle into IUnused1 and the range limits into
    // DUnused1 and DUnused2.
    b.Int8(2)
        .Int8(varLinearCode)
        .Int8(77)
        .Dbl(0.25)
        .Dbl(0.75)
        .Dbl(88)
        .Str("XL")
        .Str("Deming details")
        .Str("Spare");
    b.Bools({ true, false, true });
    b.End();
    b.Prop("Cells").ListBegin();
    b.Empty().Bool(true).Dbl(1.25).Bool(true).Dbl(2);
    b.Empty().Bool(false).Bool(true).Dbl(3);
    b.End();
    b.End().End();
    return b;
}

TEST(DataGridStreamRead, Version100LayoutGoesToItsFields)
{
    for (int code : { 0, 1 }) {
        SCOPED_TRACE(code);
        TQELDataGrid g;
        gridtest::MakeReadingGrid(g);
        ASSERT_EQ(qel::ReadDataGridStream(g, Version100Stream(code).Data), 0);
        // The stored code is inverted: 0 means true and 1 means false. Running the test with both
        // codes shows that the field is really read and does not merely keep its start value.
        EXPECT_EQ(g.QPVarLinear, code == 0);
        EXPECT_EQ(g.QELVersion, 100);
        EXPECT_FALSE(g.QPLinear);
        EXPECT_TRUE(g.QPUserPrefs);
        EXPECT_TRUE(g.QPZeroOrigin);
        EXPECT_EQ(g.QPTitle, QStringLiteral("T"));
        EXPECT_EQ(g.QPVarLabel, QStringLiteral("V"));
        EXPECT_EQ(g.QPCVLabel, QStringLiteral("C"));
        EXPECT_TRUE(g.QPCVData);
        EXPECT_TRUE(g.QPVarCI);
        EXPECT_TRUE(g.QPCVPlotLabel);
        EXPECT_EQ(g.QPVarDataSize, 9);
        EXPECT_EQ(g.QPCVCIStyle, 4);
        EXPECT_EQ(g.QPCVLabelY, 6.0);
        EXPECT_TRUE(g.QPRefLine);
        EXPECT_EQ(g.QPCVMax, 25);
        EXPECT_EQ(g.QPRef2, 9.0);
        EXPECT_EQ(g.QPRefMarkSize, 35);
        EXPECT_EQ(g.QPInsetSize, 55);
        EXPECT_EQ(g.QPInsetY, -4.0);
        EXPECT_EQ(g.DecimalPlaces(), 3);
        EXPECT_EQ(g.MaxSetName, QStringLiteral("2"));
        EXPECT_EQ(g.QPDataStyle, 2);
        EXPECT_EQ(g.IUnused3, 77);
        EXPECT_EQ(g.QPRange1, 0.25);
        EXPECT_EQ(g.QPRange2, 0.75);
        EXPECT_EQ(g.DUnused3, 88.0);
        EXPECT_EQ(g.QPDataXLabel, QStringLiteral("XL"));
        EXPECT_EQ(g.QELRegDetails, QStringLiteral("Deming details"));
        EXPECT_EQ(g.SUnused3, QStringLiteral("Spare"));
        EXPECT_TRUE(g.QPVarStabilised);
        EXPECT_FALSE(g.QPLineAvail);
        EXPECT_TRUE(g.QPRangeLines);
        // Reserved fields absent from the older layout keep their start values.
        EXPECT_EQ(g.IUnused1, 0);
        EXPECT_EQ(g.DUnused2, 0.0);
        EXPECT_EQ(g.SUnused1, QString());
        EXPECT_FALSE(g.BUnused1);
        // Regression names come back as "Set n" until the data window puts X and Y back.
        EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Set 1"));
        EXPECT_EQ(g.Cells(2, 0), QStringLiteral("Set 2"));
        EXPECT_EQ(g.Cells(1, 1), QStringLiteral("1.25000000000000"));
        EXPECT_EQ(g.Cells(2, 1), QString());
        EXPECT_EQ(g.Cells(2, 2), QStringLiteral("3.00000000000000"));
    }
}

TEST(DataGridStreamRead, Version110DataFileHasNoRegressionDetails)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.QELRegDetails = QStringLiteral("ignored");
    // The same text is set on the grid both times and only the grid type changes. It is stored for
    // a regression grid alone, so other kinds of grid lose it on saving.
    const QByteArray bytes = qel::WriteDataGridStream(g);
    EXPECT_FALSE(bytes.contains("ignored"));
    g.GridType = gtReg;
    EXPECT_TRUE(qel::WriteDataGridStream(g).contains("ignored"));
}

// The reader keeps what it has read before the query that stopped it and leaves the rest at the
// start values. The three blocks stop at queries 1, 3 and 2, and each checks one field just before
// the stop and one just after it.
TEST(DataGridStreamRead, QueryRepliesStopTheRead)
{
    const Bytes b = EveryTagStream();
    {
        TQELDataGrid g;
        gridtest::MakeReadingGrid(g);
        RecordingGridHost host;
        // The three flags belong to queries 1, 2 and 3 in this order, and the read returns the
        // number of the query that was answered with a stop.
        host.ReadStop = { true, false, false };
        g.Host = &host;
        EXPECT_EQ(qel::ReadDataGridStream(g, b.Data), 1);
        EXPECT_EQ(g.NInvalidObs, 2.0);
        EXPECT_EQ(g.DataHeader, QString::fromUtf8("\xce\xa9mega"));
        EXPECT_TRUE(g.Notes.isEmpty());
        EXPECT_FALSE(g.VFEstimated());
        EXPECT_EQ(g.Cells(2, 0), QString());
        EXPECT_EQ(g.Cells(1, 1), QString());
        EXPECT_EQ(host.Messages.back(), (RecordingGridHost::Message { WM_GRIDREADQUERY, 1 }));
    }
    {
        TQELDataGrid g;
        gridtest::MakeReadingGrid(g);
        RecordingGridHost host;
        host.ReadStop = { false, false, true };
        g.Host = &host;
        EXPECT_EQ(qel::ReadDataGridStream(g, b.Data), 3);
        EXPECT_EQ(g.MaxSetName, QStringLiteral("Serum"));
        EXPECT_EQ(g.Cells(1, 1), QString());
        // No closing progress message after a stop at query 3.
        EXPECT_EQ(host.Only(WM_GRIDPROGRESS).size(), 1u);
    }
    {
        TQELDataGrid g;
        gridtest::MakeReadingGrid(g);
        RecordingGridHost host;
        host.ReadStop = { false, true, false };
        g.Host = &host;
        // Query 4 is answered 1 whenever any stop is requested; query 2 comes first here.
        EXPECT_EQ(qel::ReadDataGridStream(g, b.Data), 2);
        EXPECT_EQ(g.Notes.size(), 2);
        EXPECT_FALSE(g.VFEstimated());
    }
}

// A flag answers only its own query, but query 4, which comes before the cells, answers 1 as soon
// as any of the three flags is set. A query number beyond 4 never stops the read here.
TEST(DataGridStreamRead, DataReadStopReplies)
{
    const qel::DataReadStopFlags none { false, false, false };
    const qel::DataReadStopFlags second { false, true, false };
    EXPECT_EQ(qel::DataReadStopReply(none, 1), 0);
    EXPECT_EQ(qel::DataReadStopReply(none, 4), 0);
    EXPECT_EQ(qel::DataReadStopReply(second, 1), 0);
    EXPECT_EQ(qel::DataReadStopReply(second, 2), 1);
    EXPECT_EQ(qel::DataReadStopReply(second, 3), 0);
    EXPECT_EQ(qel::DataReadStopReply(second, 4), 1);
    EXPECT_EQ(qel::DataReadStopReply(second, 5), 0);
}

// ---------------------------------------------------------------------------------------------
// Damaged input

QString ReadError(const QByteArray& bytes)
{
    TQELDataGrid g;
    gridtest::MakeReadingGrid(g);
    try {
        qel::ReadDataGridStream(g, bytes);
    } catch (const qel::StreamReadError& e) {
        return e.Message;
    }
    return QStringLiteral("no error");
}

TEST(DataGridStreamDamage, EveryTruncationFailsAsInvalidFormat)
{
    const QByteArray whole = EveryTagStream().Data;
    // Tries each length from 0 to one byte short of the whole. Even the last end mark is needed,
    // since the stream without it must fail too. The full length is read afterwards to show that
    // the failures come from the cut.
    for (qsizetype n = 0; n < whole.size(); ++n)
        ASSERT_EQ(ReadError(whole.left(n)), qel::InvalidStreamFormat) << "length " << n;
    EXPECT_EQ(ReadError(whole), QStringLiteral("no error"));
}

TEST(DataGridStreamDamage, WrongSignatureTagOrName)
{
    QByteArray wrongSignature = EveryTagStream().Data;
    wrongSignature[3] = '1';
    EXPECT_EQ(ReadError(wrongSignature), qel::InvalidStreamFormat);

    Bytes wrongTag;
    wrongTag.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("ColCount").Str("5").End().End();
    EXPECT_EQ(ReadError(wrongTag.Data), qel::InvalidPropertyValue);

    Bytes floatForInteger;
    // The number 5.0 is whole, but an integer property refuses a floating-point tag whatever its
    // value.
    floatForInteger.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("MaxCharacter").Dbl(5).End().End();
    EXPECT_EQ(ReadError(floatForInteger.Data), qel::InvalidPropertyValue);

    Bytes badIdent;
    badIdent.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("GridType").Ident("gtNone").End().End();
    EXPECT_EQ(ReadError(badIdent.Data), qel::InvalidPropertyValue);

    Bytes unknown;
    unknown.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("Colour").Int8(1).End().End();
    EXPECT_EQ(ReadError(unknown.Data), QStringLiteral("Property Colour does not exist"));

    // A Boolean where an integer count is expected inside the details.
    QByteArray details = qel::WriteDataGridStream(TQELDataGrid());
    // The name GridDetails has 11 characters, so this position holds the list's tag and the next
    // one holds the tag of the first item, the version. Replacing that tag by 9, a true value,
    // leaves the rest of the stream unchanged.
    const qsizetype at = details.indexOf("GridDetails") + 11;
    details[at + 1] = 9;
    EXPECT_EQ(ReadError(details), qel::InvalidPropertyValue);
}

TEST(DataGridStreamDamage, ExtentCountsMustMatch)
{
    // Both directions are refused, three widths for two columns and one width for two. The reader
    // neither ignores the surplus nor fills in what is lacking.
    Bytes extra;
    extra.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("ColCount").Int8(2);
    extra.Prop("ColWidths").ListBegin().Int8(10).Int8(20).Int8(30).End().End().End();
    EXPECT_EQ(ReadError(extra.Data), qel::InvalidPropertyValue);

    Bytes fewer;
    fewer.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("ColCount").Int8(2);
    fewer.Prop("ColWidths").ListBegin().Int8(10).End().End().End();
    EXPECT_EQ(ReadError(fewer.Data), qel::InvalidPropertyValue);
}

TEST(DataGridStreamDamage, HugeCountsFailAtOnce)
{
    auto header = [] {
        Bytes b;
        b.Text("TPF0").Short("TQELDataGrid").Raw({ 0 });
        return b;
    };
    // Builds details whose count of notes is chosen by the caller while only one line follows. A
    // huge or negative count has to be refused before memory is set aside or a loop is started for
    // it.
    auto details = [&](std::int32_t notes) {
        Bytes b = header();
        b.Prop("GridDetails").ListBegin().Int8(110).Empty().ExtZero().ExtZero().Empty().Empty();
        b.Int8(-1).ExtZero().Int8(-1).ExtZero().Int32(notes).Str("only line");
        return b;
    };
    EXPECT_EQ(ReadError(details(0x7FFFFFFF).Data), qel::InvalidStreamFormat);
    EXPECT_EQ(ReadError(details(-5).Data), qel::InvalidStreamFormat);

    Bytes longText = header();
    longText.Prop("GridDetails").ListBegin().Int8(110).Raw({ 12 }).LE(0xFFFFFFFFu, 4).Text("abc");
    EXPECT_EQ(ReadError(longText.Data), qel::InvalidStreamFormat);
    Bytes wideText = header();
    // The length of a wide string counts characters of two bytes, so 0x80000000 of them need 2^32
    // bytes. In 32-bit arithmetic that product wraps to 0 and would look as if it fitted, so the
    // comparison with the bytes left needs a wider type.
    wideText.Prop("GridDetails").ListBegin().Int8(110).Raw({ 18 }).LE(0x80000000u, 4).Text("abcd");
    EXPECT_EQ(ReadError(wideText.Data), qel::InvalidStreamFormat);
    Bytes utf8Text = header();
    utf8Text.Prop("GridDetails").ListBegin().Int8(110).Raw({ 20 }).LE(0x7FFFFFF0u, 4).Text("abcd");
    EXPECT_EQ(ReadError(utf8Text.Data), qel::InvalidStreamFormat);

    // Counts at the grid's limits, but far more cells than bytes left.
    Bytes cells = header();
    // 600000 data columns by one data row is exactly the number of cells the grid allows, so the
    // limit alone does not refuse it. The error has to come from comparing the cells with the few
    // bytes that remain.
    cells.Prop("ColCount").Int32(600001).Prop("RowCount").Int8(2).Prop("Cells").ListBegin().Empty().End();
    EXPECT_EQ(ReadError(cells.Data), qel::InvalidStreamFormat);
    Bytes widths = header();
    widths.Prop("ColCount").Int32(300001).Prop("ColWidths").ListBegin().Int8(1).End();
    EXPECT_EQ(ReadError(widths.Data), qel::InvalidStreamFormat);
}

TEST(DataGridStreamDamage, CountsStayWithinTheReadingGridsLimit)
{
    // A file that raises its own cell limit first cannot make the reading grid take more cells.
    Bytes b;
    b.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("MaxActiveCells").Int32(0x7FFFFFFF);
    b.Prop("ColCount").Int32(0x7FFFFFFF).Prop("RowCount").Int32(0x7FFFFFFF).End().End();
    TQELDataGrid g;
    gridtest::MakeReadingGrid(g);
    ASSERT_NO_THROW(qel::ReadDataGridStream(g, b.Data));
    // The product is formed in 64 bits because two large counts multiplied as int could overflow,
    // and the comparison would then prove nothing.
    EXPECT_LE(qint64(g.ColCount() - 1) * (g.RowCount() - 1), 600000);
    // Both counts within the limit are taken as they are, whatever their order of size.
    Bytes tall;
    // ColCount is read before RowCount, so the final number of cells is not known when it arrives.
    // Cutting 400001 according to the rows the grid has at that moment could lose columns,
    // although 400000 by 1 is within the limit.
    tall.Text("TPF0")
        .Short("TQELDataGrid")
        .Raw({ 0 })
        .Prop("ColCount")
        .Int32(400001)
        .Prop("RowCount")
        .Int8(2);
    tall.End().End();
    TQELDataGrid t;
    gridtest::MakeReadingGrid(t);
    qel::ReadDataGridStream(t, tall.Data);
    EXPECT_EQ(t.ColCount(), 400001);
    EXPECT_EQ(t.RowCount(), 2);
}

TEST(DataGridStreamDamage, DeepNestingFails)
{
    Bytes b;
    // Hint is a property the reader passes over, so the nested lists are met by the code that
    // skips values. If that code goes one call deeper for each list, it needs a limit on depth, or
    // 10000 of them could use up the stack.
    b.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("Hint");
    for (int i = 0; i < 10000; ++i)
        b.ListBegin();
    EXPECT_EQ(ReadError(b.Data), qel::InvalidStreamFormat);
}

TEST(DataGridStreamDamage, RandomBytesNeverCrash)
{
    // The seed is fixed, so a failing round can be run again. Even rounds change one to eight
    // bytes of a valid stream, which reaches deep into the reader; odd rounds put random bytes
    // after a correct header.
    std::mt19937 random(11);
    const QByteArray valid = EveryTagStream().Data;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        if (i % 2 == 0) {
            // Mutations of a valid stream.
            bytes = valid;
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int k = 0; k < changes; ++k)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        } else {
            // The length is given because the text ends in a zero byte that a plain C string would
            // lose: 4 for the signature, 1 for the length byte, 12 for the class name and 1 for
            // the empty name make 18.
            bytes = QByteArray("TPF0\x0cTQELDataGrid\x00", 18);
            const int n = static_cast<int>(random() % 400);
            for (int k = 0; k < n; ++k)
                bytes.append(static_cast<char>(random()));
        }
        TQELDataGrid g;
        gridtest::MakeReadingGrid(g);
        try {
            qel::ReadDataGridStream(g, bytes);
        } catch (const qel::StreamReadError&) {
        }
    }
    SUCCEED();
}

// ---------------------------------------------------------------------------------------------
// Round trips

struct RoundTripCase {
    TGridTypes type;
    bool transposed;
    bool rotated;
};

// Fills a grid so that a save touches most kinds of field, and picks values that a second save
// must store identically. Fields given unusual values here are the ones ExpectSameDocument looks
// at, so an addition belongs in both.
void FillDocument(TQELDataGrid& g, const RoundTripCase& c)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = c.type;
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    const int cols = c.type == gtReg ? 3 : 5;
    const int rows = c.type == gtSD ? 4 : 6;
    // Sets are columns when Transposed equals Rotated; the stored layout follows that.
    const bool setsAreColumns = c.transposed == c.rotated;
    // An SD grid and a regression grid have a fixed number of fields per set. When sets are rows
    // instead of columns, that fixed size moves to the other axis: an SD grid goes from 4 rows to
    // 4 columns, and a regression grid from 3 columns to 3 rows.
    if (c.type == gtSD && !setsAreColumns) {
        g.SetColCount(4);
        g.SetRowCount(6);
    } else if (c.type == gtReg && !setsAreColumns) {
        g.SetColCount(6);
        g.SetRowCount(3);
    } else {
        g.SetColCount(cols);
        g.SetRowCount(rows);
    }
    g.SetNewGrid(0);
    g.SetTransposed(c.transposed);
    g.Rotated = c.rotated;
    g.QELVersion = 200;
    g.FileName = QStringLiteral("C:\\Data\\assay.kxd");
    g.CreationDate = 45000.5;
    g.LastModDate = 45001.25;
    g.LastDataModDate = 45001.125;
    g.DataType = QStringLiteral("Serum \u00b5g/L");
    g.Notes = QStringList { QStringLiteral("first"), QString(), QString(300, QLatin1Char('n')) };
    g.SetVFEstimated(true);
    g.VFEstDetails = QStringList { QStringLiteral("0File"), QStringLiteral("2Heading") };
    g.GNSets = 12;
    g.GIDelta = -1;
    g.GVMax = 1e-300;
    g.GVFPara[4] = 3.14159265358979;
    g.EstDate = 45001.5;
    g.QELRegDetails = QStringLiteral("Deming");
    g.QPTitle = QStringLiteral("Profile");
    g.QPInsetX = 12.75;
    g.QPCVMax = 35;
    g.SetDecimalPlaces(5);
    g.IUnused1 = 3;
    g.SUnused1 = QStringLiteral("blank state");
    g.DUnused1 = 987.5;
    g.BUnused2 = true;
    g.Visible = false;
    g.SetColWidths(1, 100);

    // Texts whose values read back unchanged, so that a second write gives the same bytes.
    const QStringList values = { QStringLiteral("12.5"), QStringLiteral("0.1"), QStringLiteral("3"),
        QStringLiteral("1234567.125"), QStringLiteral("6.5"), QStringLiteral("0.000001"), QString() };
    const QStringList counts = { QStringLiteral("5"), QStringLiteral("12"), QString() };
    int k = 0;
    for (int col = 1; col < g.ColCount(); ++col)
        for (int row = 1; row < g.RowCount(); ++row) {
            // N cells receive whole numbers only. A fraction there would be rounded on reading,
            // and the second save would then differ from the first. Which cells hold N depends on
            // whether sets run down the columns or along the rows.
            const bool nCell = c.type == gtSD && (setsAreColumns ? row == 1 : col == 1);
            // The running index k goes through the texts in turn, seven for values and three for
            // counts. Both lists contain an empty string, so filled and empty cells both occur in
            // the document.
            g.SetCells(col, row, nCell ? counts[k % counts.size()] : values[k % values.size()]);
            ++k;
        }
    if (c.type == gtSetNames) {
        for (int col = 1; col < g.ColCount(); ++col)
            for (int row = 0; row < g.RowCount(); ++row)
                g.SetCells(col, row, QStringLiteral("Name %1/%2").arg(col).arg(row));
    } else if (setsAreColumns) {
        g.SetCells(2, 0, QStringLiteral("Patients"));
    } else {
        g.SetCells(0, 2, QStringLiteral("Patients"));
    }
    // Both flags are stored in the file, and reading a true DataModified discards the estimate and
    // sets a new date. They are cleared last, after the changes above, so that the document comes
    // back as it was saved.
    g.SetDataModified(false);
    g.SetPropsModified(false);
}

// The text a stored cell value reads back as.
QString ReadBackText(const TQELDataGrid& g, int col, int row, const QString& text)
{
    if (text.isEmpty())
        return text;
    // Uses the same rule as FillDocument, so that the text is predicted from the grid's own state.
    // An N is rounded; any other value gets 14 decimals and is cut to the cell width: at 16
    // characters, 1234567.125 becomes 1234567.12500000.
    const bool setsAreColumns = g.Transposed() == g.Rotated;
    const bool nCell = g.GridType == gtSD && (setsAreColumns ? row == 1 : col == 1);
    const double v = StrToFloat(text);
    if (nCell)
        return QString::number(Round(v));
    return qel::FormatFixed(v, 14).left(g.MaxCharacter);
}

// A set name reads back as itself, or as its default when empty or in a regression grid.
QString ExpectedName(const TQELDataGrid& g, const QString& name, int index)
{
    return g.GridType == gtReg || name.isEmpty() ? QStringLiteral("Set %1").arg(index) : name;
}

void ExpectSameDocument(const TQELDataGrid& a, const TQELDataGrid& b)
{
// The macro takes a member or a call without arguments and adds its source text to the failure,
// since a bare pair of values would not show which of the many fields differs.
#define QEL_SAME(field) EXPECT_EQ(a.field, b.field) << #field
    QEL_SAME(ColCount());
    QEL_SAME(RowCount());
    QEL_SAME(GridType);
    QEL_SAME(MinActiveCols());
    QEL_SAME(MinActiveRows());
    QEL_SAME(MaxActiveCells());
    QEL_SAME(AllowedEntry);
    QEL_SAME(MaxCharacter);
    QEL_SAME(MaxNumeric);
    QEL_SAME(DefaultGridColWidth());
    QEL_SAME(DefaultColWidth());
    QEL_SAME(DefaultRowHeight());
    QEL_SAME(Options.bits());
    QEL_SAME(TabOrder);
    QEL_SAME(Visible);
    QEL_SAME(Align);
    QEL_SAME(DrawingStyle);
    QEL_SAME(FixedColor);
    QEL_SAME(QELVersion);
    QEL_SAME(FileName);
    QEL_SAME(CreationDate);
    QEL_SAME(LastModDate);
    QEL_SAME(LastDataModDate);
    QEL_SAME(EstDate);
    QEL_SAME(DataType);
    QEL_SAME(DataHeader);
    QEL_SAME(NValidSets);
    QEL_SAME(NValidObs);
    QEL_SAME(NInvalidSets);
    QEL_SAME(NInvalidObs);
    QEL_SAME(Notes);
    QEL_SAME(VFEstimated());
    QEL_SAME(VFEstDetails);
    QEL_SAME(GNSets);
    QEL_SAME(GIDelta);
    QEL_SAME(GVMax);
    QEL_SAME(GVFPara);
    QEL_SAME(QPTitle);
    QEL_SAME(QPInsetX);
    QEL_SAME(QPCVMax);
    QEL_SAME(DecimalPlaces());
    QEL_SAME(Transposed());
    QEL_SAME(Rotated);
    QEL_SAME(DataModified());
    QEL_SAME(PropsModified());
    QEL_SAME(MaxSetName);
    QEL_SAME(IUnused1);
    QEL_SAME(SUnused1);
    QEL_SAME(DUnused1);
    QEL_SAME(BUnused2);
#undef QEL_SAME
    for (int col = 0; col < a.ColCount(); ++col)
        EXPECT_EQ(a.ColWidths(col), b.ColWidths(col)) << "width " << col;
    for (int row = 0; row < a.RowCount(); ++row)
        EXPECT_EQ(a.RowHeights(row), b.RowHeights(row)) << "height " << row;
    // The regression details are written only for a regression grid, so for the other types the
    // copy is expected to differ from the source and is not compared.
    if (a.GridType == gtReg) {
        EXPECT_EQ(a.QELRegDetails, b.QELRegDetails);
    }
}

class DataGridStreamRoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

// Runs once for each combination of grid type, Transposed and Rotated. It writes a filled grid,
// reads it back, compares properties and cells with what the rules predict, and finally writes the
// copy to compare the bytes.
TEST_P(DataGridStreamRoundTrip, PropertiesCellsAndBytes)
{
    const RoundTripCase c = GetParam();
    TQELDataGrid source;
    FillDocument(source, c);
    const QByteArray first = qel::WriteDataGridStream(source);

    TQELDataGrid back;
    gridtest::MakeReadingGrid(back);
    RecordingGridHost host;
    back.Host = &host;
    ASSERT_EQ(qel::ReadDataGridStream(back, first), 0);
    ExpectSameDocument(source, back);
    // Nothing in a saved document marks it modified or discards its estimate.
    EXPECT_TRUE(host.Only(WM_GRIDESTIMATECLEARED).empty());
    EXPECT_TRUE(host.Only(WM_GRIDDATACHANGED).empty());

    const bool setsAreColumns = c.transposed == c.rotated;
    for (int col = 1; col < source.ColCount(); ++col)
        for (int row = 0; row < source.RowCount(); ++row) {
            SCOPED_TRACE(testing::Message() << "cell " << col << "," << row);
            if (c.type == gtSetNames) {
                // A set-names grid stores text, so its cells are compared directly and not through
                // ReadBackText. When it is transposed, only row 1 is compared; otherwise the
                // header row is included as well.
                if (!c.transposed || row == 1) {
                    EXPECT_EQ(back.Cells(col, row), source.Cells(col, row));
                }
                continue;
            }
            if (row == 0 && setsAreColumns) {
                EXPECT_EQ(back.Cells(col, 0), ExpectedName(source, source.Cells(col, 0), col));
            }
            if (row >= 1) {
                EXPECT_EQ(back.Cells(col, row), ReadBackText(source, col, row, source.Cells(col, row)));
            }
        }
    if (c.type != gtSetNames && !setsAreColumns) {
        // With sets along the rows, the names stand in column 0, which the loop over the cells
        // above does not visit because it begins at column 1.
        for (int row = 1; row < source.RowCount(); ++row)
            EXPECT_EQ(back.Cells(0, row), ExpectedName(source, source.Cells(0, row), row));
    }

    // Equal bytes also cover fields that the comparison above does not list, as long as the writer
    // stores them.
    EXPECT_EQ(qel::WriteDataGridStream(back).toHex(), first.toHex());
}

std::vector<RoundTripCase> AllCases()
{
    std::vector<RoundTripCase> cases;
    for (TGridTypes t : { gtData, gtSD, gtReg, gtSetNames })
        for (bool transposed : { false, true })
            for (bool rotated : { false, true })
                cases.push_back({ t, transposed, rotated });
    return cases;
}

std::string CaseName(const testing::TestParamInfo<RoundTripCase>& info)
{
    // The grid type is used as an index, so this list must keep the order of the enumeration
    // values. Names have to be distinct for the test framework: an SD grid that is only transposed
    // gives "SDTransposed", and a data grid that is only rotated gives "DataPlainRotated".
    static const char* names[] = { "Data", "SD", "Reg", "SetNames" };
    return std::string(names[info.param.type]) + (info.param.transposed ? "Transposed" : "Plain")
        + (info.param.rotated ? "Rotated" : "");
}

INSTANTIATE_TEST_SUITE_P(AllGridTypes, DataGridStreamRoundTrip, testing::ValuesIn(AllCases()), CaseName);

TEST(DataGridStreamRoundTrip, NonNumericSetNamesGridIsWritten)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.GridType = gtSetNames;
    g.AllowedEntry = aeAnyText;
    g.SetNewGrid(0);
    g.SetCells(1, 1, QStringLiteral("not a number"));
    TQELDataGrid back;
    gridtest::MakeReadingGrid(back);
    qel::ReadDataGridStream(back, qel::WriteDataGridStream(g));
    EXPECT_EQ(back.Cells(1, 1), QStringLiteral("not a number"));
    EXPECT_EQ(back.AllowedEntry, aeAnyText);
}

// A text that begins with a byte-order mark (an imported name, say) keeps it through any number
// of saves and opens.
TEST(DataGridStreamRoundTrip, LeadingByteOrderMarksStayInTheText)
{
    // The three names cover both non-ASCII string forms: with the text "type" the UTF-8 form is
    // shorter, 7 bytes against 10 for one mark, while a mark alone takes 3 bytes against 2 and is
    // stored wide. Two marks in a row show a decoder that strips just one.
    const QString bom(QChar(0xFEFF));
    for (const QString& name : { bom + QStringLiteral("type"), bom + bom + QStringLiteral("type"), bom }) {
        SCOPED_TRACE(name.size());
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.GridType = gtSetNames;
        g.AllowedEntry = aeAnyText;
        g.SetNewGrid(0);
        g.SetCells(1, 1, name);
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        qel::ReadDataGridStream(back, qel::WriteDataGridStream(g));
        EXPECT_EQ(back.Cells(1, 1), name);
        // The second trip matters because a loss of one mark per open would leave the doubled name
        // looking plausible after the first.
        TQELDataGrid again;
        gridtest::MakeReadingGrid(again);
        qel::ReadDataGridStream(again, qel::WriteDataGridStream(back));
        EXPECT_EQ(again.Cells(1, 1), name);
    }
}

} // namespace

namespace {

TEST(DataGridStreamRead, ModifiedFlagsReadTakeTheirEffects)
{
    TQELDataGrid source;
    gridtest::UseFixedMetrics(source);
    // The flag is set before the estimate and the date. Reading a true flag discards an estimate
    // that is already present and sets a new date, so this order keeps the setup independent of
    // any such effect.
    source.SetDataModified(true);
    source.SetVFEstimated(true);
    source.VFEstDetails = QStringList { QStringLiteral("1Body") };
    source.LastModDate = 40000;
    source.MaxCharacter = 10;
    source.SetCells(1, 1, QStringLiteral("12.5"));
    const QByteArray bytes = qel::WriteDataGridStream(source);

    TQELDataGrid back;
    gridtest::MakeReadingGrid(back);
    // The clock is replaced by a fixed one, so the new date can be compared exactly. It has to
    // differ from the stored 40000 to show that the date was really taken anew.
    back.Clock = [] { return 46001.0; };
    RecordingGridHost host;
    back.Host = &host;
    qel::ReadDataGridStream(back, bytes);
    // The estimate just read is discarded and the document re-dated.
    EXPECT_FALSE(back.VFEstimated());
    EXPECT_TRUE(back.VFEstDetails.isEmpty());
    EXPECT_TRUE(back.DataModified());
    // The stored PropsModified comes after DataModified and has the last word.
    EXPECT_FALSE(back.PropsModified());
    EXPECT_EQ(back.LastModDate, 46001.0);
    // The two notifications stand between queries 2 and 3, so the stored flag takes effect while
    // the details are being read and before any cell is. A host must expect them in the middle of
    // a read.
    EXPECT_EQ(host.WithoutProgress(),
        (std::vector<RecordingGridHost::Message> { { WM_GRIDREADQUERY, 1 }, { WM_GRIDREADQUERY, 2 },
            { WM_GRIDESTIMATECLEARED, 0 }, { WM_GRIDDATACHANGED, 0 }, { WM_GRIDREADQUERY, 3 },
            { WM_GRIDREADQUERY, 4 } }));
    // Values are cut to the file's MaxCharacter.
    EXPECT_EQ(back.Cells(1, 1), QStringLiteral("12.5000000"));
}

} // namespace

namespace {

TEST(DataGridStreamRead, SkippedPropertiesOfEveryOtherTag)
{
    Bytes b;
    // The prefix byte 0xF0 carries no extra integer, unlike the 0xF2 in EveryTagStream, so the
    // class name follows directly.
    b.Text("TPF0").Raw({ 0xF0 }).Short("TQELDataGrid").Raw({ 0 });
    b.Prop("PopupMenu").Raw({ 13 }); // nil
    b.Prop("Touch.GestureOptions").Raw({ 11 }).Short("goPan").Raw({ 0 }); // set
    b.Prop("Margins.Left").Raw({ 15 }).LE(0x3F800000u, 4); // single
    b.Prop("Constraints.MaxWidth").Raw({ 16 }).LE(10000, 8); // currency
    b.Prop("HelpContext").Raw({ 17 }).LE(0, 8); // date
    b.Prop("CustomHint").Raw({ 14 }); // collection of two items
    // An item of a collection is a property list of its own, and the second one has an integer in
    // front of it. The skipping code has to allow for both forms and for a list nested inside an
    // item before it reaches the end mark of the collection.
    b.ListBegin().Prop("Caption").Str("a").End();
    b.Int8(1).ListBegin().Prop("Width").Int8(4).Prop("Sub").ListBegin().Int8(1).Str("x").End().End();
    b.End();
    b.Prop("DesignSize").Raw({ 10 }).LE(0, 4);
    // This property comes last on purpose. It gets the value 12 only if each skipped value before
    // it was passed over with exactly the right number of bytes.
    b.Prop("MaxCharacter").Int8(12);
    b.End().End();
    TQELDataGrid g;
    gridtest::MakeReadingGrid(g);
    ASSERT_EQ(qel::ReadDataGridStream(g, b.Data), 0);
    EXPECT_EQ(g.MaxCharacter, 12);

    // A tag that no value has.
    Bytes bad;
    bad.Text("TPF0").Short("TQELDataGrid").Raw({ 0 }).Prop("Hint").Raw({ 22 }).End().End();
    EXPECT_EQ(ReadError(bad.Data), qel::InvalidPropertyValue);
}

} // namespace

TEST(DataGridStreamRead, NonFiniteNumbersAreRefused)
{
    // A marker value is written, then its ten bytes are replaced by the damaged number.
    const double marker = 1234.5625;
    const auto markerBytes = qel::DoubleToExtended(marker);
    const QByteArray needle(reinterpret_cast<const char*>(markerBytes.data()), 10);
    const auto ext = [](std::uint64_t mantissa, int signExponent) {
        QByteArray b(10, '\0');
        for (int i = 0; i < 8; ++i)
            b[i] = char(mantissa >> (8 * i));
        b[8] = char(signExponent & 0xFF);
        b[9] = char(signExponent >> 8);
        return b;
    };
    const std::uint64_t top = std::uint64_t(1) << 63;
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        { "NaN", ext(top | 1, 0x7FFF) },
        { "infinity", ext(top, 0x7FFF) },
        { "minus infinity", ext(top, 0xFFFF) },
        // 2^16000: an extended number, but far beyond the double range.
        { "beyond the double range", ext(top, 16383 + 16000) },
    };
    const struct {
        const char* name;
        std::function<void(TQELDataGrid&)> place;
    } places[] = {
        { "data cell", [&](TQELDataGrid& g) { g.SetCells(2, 1, FloatToStr(marker)); } },
        { "SD record",
            [&](TQELDataGrid& g) {
                g.GridType = gtSD;
                g.SetRowCount(4);
                g.SetCells(1, 3, FloatToStr(marker));
            } },
        { "estimate field",
            [&](TQELDataGrid& g) {
                // The estimate parameters are written only while this flag is true. Without it the
                // marker would not be in the file and the search would fail.
                g.SetVFEstimated(true);
                g.VFEstDetails = { QStringLiteral("0 x") };
                g.GVFPara[3] = marker;
            } },
    };
    for (const auto& place : places) {
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        place.place(g);
        const QByteArray good = qel::WriteDataGridStream(g);
        const qsizetype at = good.indexOf(needle);
        ASSERT_GT(at, 0) << place.name;
        {
            TQELDataGrid back;
            gridtest::MakeReadingGrid(back);
            // The unchanged file must read without error first, so that a failure later can only
            // come from the ten replaced bytes. Old and new number have the same size, so nothing
            // else in the stream moves.
            EXPECT_NO_THROW(qel::ReadDataGridStream(back, good)) << place.name;
        }
        for (const auto& d : damaged) {
            SCOPED_TRACE(std::string(place.name) + ": " + d.name);
            QByteArray bad = good;
            bad.replace(at, 10, d.bytes);
            TQELDataGrid back;
            gridtest::MakeReadingGrid(back);
            try {
                qel::ReadDataGridStream(back, bad);
                ADD_FAILURE() << "read without a failure";
            } catch (const qel::StreamReadError& e) {
                EXPECT_EQ(e.Message, qel::InvalidPropertyValue);
            }
        }
    }
}

namespace {

// A document of one named set whose replicate 2 holds a marker value; the file written by the
// program, then the marker's ten bytes replaced by another number.
QByteArray FileWithValue(double value, QStringList* dropped, TQELDataGrid& back)
{
    const double marker = 4321.0625;
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetCells(1, 0, QStringLiteral("Level 1"));
    g.SetCells(1, 1, QStringLiteral("3.5"));
    g.SetCells(1, 2, FloatToStr(marker));
    QByteArray bytes = qel::WriteDataGridStream(g);
    const auto markerBytes = qel::DoubleToExtended(marker);
    const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(markerBytes.data()), 10));
    // The non-fatal check is needed because the fatal form returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_GT(at, 0);
    const auto damaged = qel::DoubleToExtended(value);
    bytes.replace(at, 10, QByteArray(reinterpret_cast<const char*>(damaged.data()), 10));
    gridtest::MakeReadingGrid(back);
    EXPECT_EQ(qel::ReadDataGridStream(back, bytes, dropped), 0);
    return bytes;
}

} // namespace

TEST(DataGridStreamRead, AValueWhoseCellTextWouldChangeItOpensEmptyAndIsNamed)
{
    // Texts worked by hand: 14 decimals, cut to 16 characters.
    const struct {
        double value;
        const char* text; // nullptr: left empty
    } rows[] = {
        { 12.5, "12.5000000000000" },
        { 9999999.99999999, "9999999.99999999" },
        { -0.0000000000000001, "0.00000000000000" },
        { 1.234e15, "1234000000000000" },
        // Whole digits cut off: 1234000000000000 is a hundred times smaller, -123400000000000 ten.
        { 1.234e17, nullptr },
        { -1.234e15, nullptr },
        // Exponent form (fifteen digits): whole, or cut so that it loses the exponent.
        { 7.16e97, "7.16E97" },
        { 7.1589038316708e97, nullptr },
        { -3.5e-300, "0.00000000000000" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        TQELDataGrid back;
        QStringList dropped;
        FileWithValue(row.value, &dropped, back);
        // The neighbouring value in row 1 must be intact, which shows that a dropped value empties
        // its own cell only and that reading goes on in step after it.
        EXPECT_EQ(back.Cells(1, 1), QStringLiteral("3.50000000000000"));
        if (row.text) {
            EXPECT_EQ(back.Cells(1, 2), QString::fromLatin1(row.text));
            EXPECT_TRUE(dropped.isEmpty());
        } else {
            EXPECT_EQ(back.Cells(1, 2), QString());
            ASSERT_EQ(dropped.size(), 1);
            // Only the beginning of the line is fixed here: the set's name, its column and the
            // row. How the value itself is shown is checked in ADroppedValueIsNamedAsStored.
            EXPECT_TRUE(dropped[0].startsWith(QStringLiteral("Set \"Level 1\" (column 1), row 2: ")))
                << dropped[0].toStdString();
        }
        // What opened saves, and what is saved opens the same.
        QByteArray saved;
        // Saving parses the text of the cells again, so a cell left with a broken text such as
        // "7.1589038316708E" would make this write fail. That is one reason why such a cell opens
        // empty.
        ASSERT_NO_THROW(saved = qel::WriteDataGridStream(back));
        TQELDataGrid again;
        gridtest::MakeReadingGrid(again);
        ASSERT_EQ(qel::ReadDataGridStream(again, saved), 0);
        EXPECT_EQ(again.Cells(1, 2), back.Cells(1, 2));
    }
}

// A width from 1 to 34 is kept, and anything else is replaced by 16 instead of the nearest bound.
// The cells follow the width that was read: 2.25 shows as "2.25000000" at 10 and as "2" at 1,
// since decimals may be cut away while whole digits may not.
TEST(DataGridStreamRead, StoredMaxCharacterOutsideOneTo34ReadsAs16)
{
    const struct {
        int stored, read;
    } rows[] = { { 16, 16 }, { 10, 10 }, { 1, 1 }, { 34, 34 }, { 0, 16 }, { -3, 16 }, { 35, 16 },
        { 2147483647, 16 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.MaxCharacter = row.stored;
        g.SetCells(1, 1, QStringLiteral("2.25"));
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        ASSERT_EQ(qel::ReadDataGridStream(back, qel::WriteDataGridStream(g)), 0);
        EXPECT_EQ(back.MaxCharacter, row.read);
        EXPECT_EQ(back.Cells(1, 1), QStringLiteral("2.25000000000000").left(row.read));
    }
}

namespace {

// The fixed metrics, counting the characters measured.
class CountingMetrics final : public qel::GridFontMetrics {
public:
    int TextWidth(const QFont& font, const QString& text) const override
    {
        Measured += text.size();
        return gridtest::FixedMetrics().TextWidth(font, text);
    }
    int TextHeight(const QFont& font, const QString& text) const override
    {
        return gridtest::FixedMetrics().TextHeight(font, text);
    }
    // Mutable because the measuring functions are const. It adds up the lengths of the measured
    // texts, so one very long text counts as much as many short ones.
    mutable qint64 Measured = 0;
};

// The file with one stored integer replaced: item `item` of a list property, or the value of a
// plain one (item 0).
QByteArray WithStoredInteger(const QByteArray& file, const char* name, int item, int value)
{
    QByteArray key(1, static_cast<char>(std::strlen(name)));
    key += name;
    const qsizetype found = file.indexOf(key);
    EXPECT_GT(found, 0) << name;
    qsizetype at = found + key.size();
    const auto skipInteger = [&] {
        const int tag = file[at];
        // An integer takes its tag and one, two or four bytes. Any tag other than the first two is
        // taken as four bytes, so this works only for values stored as 8-, 16- or 32-bit integers.
        at += 1 + (tag == qel::vaInt8 ? 1 : tag == qel::vaInt16 ? 2 : 4);
    };
    if (file[at] == char(qel::vaList)) {
        ++at;
        for (int i = 0; i < item; ++i)
            skipInteger();
    }
    const qsizetype from = at;
    skipInteger();
    Bytes replacement;
    replacement.Int32(value);
    QByteArray damaged = file;
    // The file may grow, for example from 2 to 5 bytes for a small value. That does no harm, as
    // lists end with a mark and store no total length.
    damaged.replace(from, at - from, replacement.Data);
    return damaged;
}

} // namespace

TEST(DataGridStreamRead, StoredColumnWidthsAreBoundedWithoutMeasuringHugeTexts)
{
    // Digits of 7 pixels and 2 pixels of offset either side: n characters are 7n + 4 pixels,
    // at least 1 and at most 24 characters.
    const struct {
        int stored, read;
    } rows[] = { { 60, 60 }, { 63, 60 }, { 64, 67 }, { -5, 11 }, { 0, 11 }, { 1000000, 172 },
        { 2147483647, 172 }, { INT_MIN, 11 }, { INT_MIN + 3, 11 } };
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetColCount(3);
    g.SetColWidths(1, 60);
    g.SetColWidths(2, 60);
    const QByteArray file = qel::WriteDataGridStream(g);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        CountingMetrics metrics;
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        back.Metrics = &metrics;
        ASSERT_EQ(qel::ReadDataGridStream(back, WithStoredInteger(file, "ColWidths", 1, row.stored)), 0);
        EXPECT_EQ(back.ColWidths(1), row.read);
        // Measuring a text as wide as the stored value would take over 140000 characters for
        // 1000000 pixels, so this bound tells a search among the permitted sizes from one that
        // follows the file.
        EXPECT_EQ(back.ColWidths(2), 60);
        // A width is found among at most 25 characters, by halving: a few short texts.
        EXPECT_LT(metrics.Measured, 2000);
    }
}

// Every stored width and height, not only those of the data columns, reads within 0 .. 32767
// pixels, so that nothing the grid computes from it overflows.
TEST(DataGridStreamRead, StoredExtentsReadWithinWhatTheGridShows)
{
    // Negative values read as 0 and large ones as 32767, without a message. The values next to
    // INT_MIN are there because subtracting an offset from them before the check would overflow.
    const struct {
        int stored, read;
    } values[] = { { INT_MIN, 0 }, { INT_MIN + 3, 0 }, { -1, 0 }, { 0, 0 }, { 17, 17 }, { 32767, 32767 },
        { 32768, 32767 }, { INT_MAX, 32767 } };
    const struct {
        const char* name;
        const char* property;
        int item;
        std::function<int(const TQELDataGrid&)> read;
    } places[] = {
        { "column 0", "ColWidths", 0, [](const TQELDataGrid& g) { return g.ColWidths(0); } },
        { "row 0", "RowHeights", 0, [](const TQELDataGrid& g) { return g.RowHeights(0); } },
        { "row 2", "RowHeights", 2, [](const TQELDataGrid& g) { return g.RowHeights(2); } },
        { "default width", "DefaultColWidth", 0, [](const TQELDataGrid& g) { return g.DefaultColWidth(); } },
        { "default height", "DefaultRowHeight", 0,
            [](const TQELDataGrid& g) { return g.DefaultRowHeight(); } },
    };
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    // 8 characters, the declared default, are not stored: the stored default width stays as read.
    g.SetDefaultGridColWidth(8);
    g.SetDefaultRowHeight(30);
    // These values differ from the defaults so that the properties are stored at all, and
    // WithStoredInteger can find them. Column 0 is set with the exact call, which does not snap to
    // whole characters.
    g.SetRowHeights(2, 40);
    g.SetColWidthExact(0, 50);
    const QByteArray file = qel::WriteDataGridStream(g);
    for (const auto& place : places) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(place.name) + " stored as " + std::to_string(value.stored));
            TQELDataGrid back;
            gridtest::MakeReadingGrid(back);
            const QByteArray damaged = WithStoredInteger(file, place.property, place.item, value.stored);
            ASSERT_EQ(qel::ReadDataGridStream(back, damaged), 0);
            EXPECT_EQ(place.read(back), value.read);
            // What was read saves and reads back the same.
            TQELDataGrid again;
            gridtest::MakeReadingGrid(again);
            ASSERT_EQ(qel::ReadDataGridStream(again, qel::WriteDataGridStream(back)), 0);
            EXPECT_EQ(place.read(again), value.read);
        }
    }
}

// The line width, the fixed counts and the least active counts read within bounds, so that the
// grid's sums of extents and lines and its count arithmetic stay within the range of int; what was
// read saves and reads back the same.
TEST(DataGridStreamRead, StoredLineWidthAndCountsReadWithinBounds)
{
    constexpr int Huge = 1000000;
    const struct {
        const char* property;
        int stored, read;
    } rows[] = {
        { "GridLineWidth", INT_MIN, 0 },
        { "GridLineWidth", INT_MIN + 3, 0 },
        { "GridLineWidth", -1, 0 },
        { "GridLineWidth", Huge, 32767 },
        { "GridLineWidth", INT_MAX, 32767 },
        // 40000 columns (rows): a fixed count within them but beyond 16383 reads as 16383.
        { "FixedCols", 16384, 16383 },
        { "FixedCols", 39999, 16383 },
        { "FixedRows", 16384, 16383 },
        { "FixedRows", 39999, 16383 },
        // No grid has more active columns or rows than the reading grid's 600000 cells.
        { "MinActiveCols", 600001, 600000 },
        { "MinActiveCols", Huge, 600000 },
        { "MinActiveCols", INT_MAX, 600000 },
        { "MinActiveRows", Huge, 600000 },
        { "MinActiveRows", INT_MAX, 600000 },
    };
    // Maps a property name from the table to the grid's accessor. Unknown names end in
    // MinActiveRows, so a new property in the table also needs its own branch here.
    const auto readBack = [](const TQELDataGrid& g, const std::string& property) {
        return property == "GridLineWidth" ? g.GridLineWidth
            : property == "FixedCols"      ? g.FixedCols()
            : property == "FixedRows"      ? g.FixedRows()
            : property == "MinActiveCols"  ? g.MinActiveCols()
                                           : g.MinActiveRows();
    };
    const auto fileFor = [](const std::string& property) {
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.GridLineWidth = 3;
        g.SetMinActiveCols(2);
        g.SetMinActiveRows(3);
        // A fixed count has to lie within the number of columns or rows, so only these files are
        // made with 40000 of them. The count is set first and the fixed count after it, and 39999
        // can then be cut by the bound of 16383 alone.
        if (property == "FixedCols") {
            g.SetColCount(40000);
            g.SetFixedCols(2);
        } else if (property == "FixedRows") {
            g.SetRowCount(40000);
            g.SetFixedRows(2);
        }
        return qel::WriteDataGridStream(g);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " stored as " + std::to_string(row.stored));
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        const QByteArray file = WithStoredInteger(fileFor(row.property), row.property, 0, row.stored);
        ASSERT_EQ(qel::ReadDataGridStream(back, file), 0);
        EXPECT_EQ(readBack(back, row.property), row.read);
        TQELDataGrid again;
        gridtest::MakeReadingGrid(again);
        ASSERT_EQ(qel::ReadDataGridStream(again, qel::WriteDataGridStream(back)), 0);
        EXPECT_EQ(readBack(again, row.property), row.read);
    }
}

// The counts of sets of the details read as at most the reading grid's 600000 cells, so that
// their sums over the files of a graph stay within the range of int.
TEST(DataGridStreamRead, StoredSetCountsReadWithinTheCellLimit)
{
    const struct {
        bool valid;
        int stored, read;
    } rows[] = { { true, 600001, 600000 }, { true, 1000000, 600000 }, { true, INT_MAX, 600000 },
        { false, 1000000, 600000 }, { false, INT_MAX, 600000 } };
    // Distinct markers the writer stores as 32-bit integers, found and replaced in the file.
    constexpr int ValidMarker = 123456, InvalidMarker = 234567;
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.NValidSets = ValidMarker;
    g.NInvalidSets = InvalidMarker;
    const QByteArray file = qel::WriteDataGridStream(g);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.valid ? "valid " : "invalid ") + std::to_string(row.stored));
        const QByteArray marker = Bytes().Int32(row.valid ? ValidMarker : InvalidMarker).Data;
        ASSERT_EQ(file.count(marker), 1);
        QByteArray stored = file;
        stored.replace(stored.indexOf(marker), marker.size(), Bytes().Int32(row.stored).Data);
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        ASSERT_EQ(qel::ReadDataGridStream(back, stored), 0);
        EXPECT_EQ(row.valid ? back.NValidSets : back.NInvalidSets, row.read);
        // The other count must still hold its marker, which shows that each count is limited
        // separately.
        EXPECT_EQ(row.valid ? back.NInvalidSets : back.NValidSets, row.valid ? InvalidMarker : ValidMarker);
    }
}

// The writer puts the counts before the cells. A count after them, or a second list of cells,
// would change values already read without a word: such a file fails as a damaged one. A count
// that repeats the present one changes nothing and is taken.
TEST(DataGridStreamDamage, CountsOrCellsAfterTheCellsFail)
{
    TQELDataGrid g;
    gridtest::MakeReadingGrid(g);
    g.SetColCount(4);
    g.SetRowCount(4);
    for (int c = 1; c < 4; ++c)
        for (int r = 1; r < 4; ++r)
            g.SetCells(c, r, QString::number(10 * c + r));
    const QByteArray file = qel::WriteDataGridStream(g);
    const struct {
        const char* name;
        Bytes after;
        const char* error; // nullptr: read
    } rows[] = {
        { "fewer columns", Bytes().Prop("ColCount").Int8(2), "Invalid property value" },
        { "fewer rows", Bytes().Prop("RowCount").Int8(2), "Invalid property value" },
        { "no rows", Bytes().Prop("RowCount").Int8(0), "Invalid property value" },
        { "more columns", Bytes().Prop("ColCount").Int32(300000), "Invalid property value" },
        { "second cells", Bytes().Prop("Cells").ListBegin().End(), "Invalid property value" },
        { "same columns", Bytes().Prop("ColCount").Int8(4), nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The property list and the child list end the file.
        QByteArray damaged = file;
        // The last two bytes are the end marks of the properties and of the children. Inserting
        // before both makes the extra property the last one of the grid, after its cells.
        damaged.insert(damaged.size() - 2, row.after.Data);
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        if (row.error) {
            try {
                qel::ReadDataGridStream(back, damaged);
                ADD_FAILURE() << "read without an error";
            } catch (const qel::StreamReadError& e) {
                EXPECT_EQ(e.Message, QLatin1String(row.error));
            }
            continue;
        }
        ASSERT_EQ(qel::ReadDataGridStream(back, damaged), 0);
        EXPECT_EQ(back.ColCount(), 4);
        EXPECT_EQ(StrToFloat(back.Cells(3, 3)), 33);
    }
}

// An N that rounds to a whole number whose digits fit the cell opens as that number; any other
// opens as an empty cell, named with its set and its value as stored.
TEST(DataGridStreamRead, AnNTheCellCannotHoldOpensEmptyAndIsNamed)
{
    const struct {
        double value;
        int maxCharacter;
        const char* text; // nullptr: left empty
        const char* shown; // the value in the dropped line
    } rows[] = {
        { 12, 16, "12", nullptr },
        { 12.5, 16, "12", nullptr },
        { 13.5, 16, "14", nullptr },
        { -3, 16, "-3", nullptr },
        { 1e15, 16, "1000000000000000", nullptr },
        { 1e16, 16, nullptr, "10000000000000000" },
        { 1234.5, 3, nullptr, "1234.5" },
        { 1e20, 16, nullptr, "100000000000000000000" },
        { 1e20, 34, nullptr, "100000000000000000000" },
        // 2^63 - 1024 is the largest double below 2^63; 2^63 itself is beyond the integers.
        { 9223372036854774784.0, 20, "9223372036854774784", nullptr },
        { 9223372036854775808.0, 20, nullptr, "9223372036854775808" },
        { -9223372036854775808.0, 34, nullptr, "-9223372036854775808" },
        { 1e300, 34, nullptr, "1E300" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(
            QString::number(row.value, 'g', 17).toStdString() + " in " + std::to_string(row.maxCharacter));
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.GridType = gtSD;
        g.SetColCount(5);
        g.SetRowCount(4);
        g.MaxCharacter = row.maxCharacter;
        g.SetCells(2, 0, QStringLiteral("Serum"));
        g.SetCells(2, 1, QString::number(row.value, 'g', 17));
        g.SetCells(2, 2, QStringLiteral("10"));
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        QStringList dropped;
        ASSERT_EQ(qel::ReadDataGridStream(back, qel::WriteDataGridStream(g), &dropped), 0);
        if (row.text) {
            EXPECT_EQ(back.Cells(2, 1), QLatin1String(row.text));
            EXPECT_TRUE(dropped.isEmpty());
        } else {
            EXPECT_EQ(back.Cells(2, 1), QString());
            // The list must hold exactly this one line. It shows the stored value and not the
            // rounded one: 1234.5 would round to 1234, which is too long for three characters, and
            // is named as 1234.5.
            EXPECT_EQ(dropped,
                QStringList {
                    QStringLiteral("Set \"Serum\" (column 2), row 1: ") + QLatin1String(row.shown) });
        }
        TQELDataGrid again;
        gridtest::MakeReadingGrid(again);
        ASSERT_EQ(qel::ReadDataGridStream(again, qel::WriteDataGridStream(back)), 0);
        EXPECT_EQ(again.Cells(2, 1), back.Cells(2, 1));
    }
}

// A dropped value is named with the digits it was stored with, in full where a cell could hold
// its whole digits, and with the decimal separator in use.
TEST(DataGridStreamRead, ADroppedValueIsNamedAsStored)
{
    const struct {
        double value;
        const char* shown;
    } rows[] = { { 1e16, "10000000000000000" }, { 1.234e17, "123400000000000000" },
        { 12345678901234567.0, "12345678901234568" }, { -1.5, "-1,5" },
        { 7.1589038316708e97, "7,1589038316708E97" }, { 1.5e-7, "1,5E-7" }, { 0.25, "0,25" } };
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        // With false as the fourth argument the sets run along the rows, so the line names the row
        // with the set and then the column. In the tests above the sets are columns and the two
        // change places.
        EXPECT_EQ(qel::DroppedValueLine(QStringLiteral("A"), 1, 2, false, row.value),
            QStringLiteral("Set \"A\" (row 2), column 1: ") + QLatin1String(row.shown));
    }
}

// A save leaves out a limit of 0, so a stored 0 opens as the grid's own limit, as its save
// opens again.
TEST(DataGridStreamRead, AStoredMaxNumericOfZeroOpensAsTheGridsOwn)
{
    const double own = TQELDataGrid().MaxNumeric;
    const struct {
        double stored, read;
    } rows[] = { { 5, 5 }, { -2, -2 }, { 0, own }, { -0.0, own } };
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.MaxNumeric = 5;
    const QByteArray file = qel::WriteDataGridStream(g);
    // The search text is the length byte 10, the ten letters of the name and the tag 5 of an
    // extended number, 12 bytes in all. The ten bytes of the value begin right after it, which is
    // why the replacement starts at 12.
    const qsizetype at = file.indexOf(QByteArray("\x0aMaxNumeric\x05", 12));
    ASSERT_GT(at, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        QByteArray stored = file;
        const auto ext = qel::DoubleToExtended(row.stored);
        stored.replace(at + 12, 10, QByteArray(reinterpret_cast<const char*>(ext.data()), 10));
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        ASSERT_EQ(qel::ReadDataGridStream(back, stored), 0);
        EXPECT_EQ(back.MaxNumeric, row.read);
        TQELDataGrid again;
        gridtest::MakeReadingGrid(again);
        // The second trip covers the case of a zero: had the first read kept 0, the next save
        // would leave the property out and the document would open with another limit than before.
        ASSERT_EQ(qel::ReadDataGridStream(again, qel::WriteDataGridStream(back)), 0);
        EXPECT_EQ(again.MaxNumeric, row.read);
    }
}
