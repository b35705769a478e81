#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>

class TQELDataGrid;

namespace qel {

// A failed read of a component stream; Message is the text the calling window reports.
class StreamReadError : public std::exception {
public:
    explicit StreamReadError(const QString& message)
        : Message(message)
        , m_utf8(message.toUtf8())
    {
    }
    const char* what() const noexcept override { return m_utf8.constData(); }
    QString Message;

private:
    QByteArray m_utf8;
};

inline const QString InvalidStreamFormat = QStringLiteral("Invalid stream format");
inline const QString InvalidPropertyValue = QStringLiteral("Invalid property value");
inline const QString PropertyDoesNotExist = QStringLiteral("Property %1 does not exist");

// Value tags of the component stream.
enum ValueTag : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// 80-bit x87 extended floats: a double converts exactly; the other way rounds to the nearest
// double (halves to even), overflowing to infinity.
std::array<std::uint8_t, 10> DoubleToExtended(double value);
double ExtendedToDouble(const std::uint8_t* bytes);

class StreamWriter {
public:
    QByteArray Bytes;

    void WriteSignature();
    void WriteShortString(const QString& text);
    void WritePropName(const char* name) { WriteShortString(QString::fromLatin1(name)); }
    void WriteTag(ValueTag tag) { Bytes.append(static_cast<char>(tag)); }
    void WriteInteger(std::int32_t value);
    void WriteFloat(double value);
    void WriteString(const QString& text);
    void WriteIdent(const QString& ident);
    void WriteBoolean(bool value) { WriteTag(value ? vaTrue : vaFalse); }
    void WriteSet(const QStringList& elements);
    void WriteListBegin() { WriteTag(vaList); }
    void WriteListEnd() { WriteTag(vaNull); }

private:
    void AppendLE(std::uint64_t value, int bytes);
};

class StreamReader {
public:
    explicit StreamReader(QByteArrayView bytes);

    qsizetype Remaining() const { return m_size - m_pos; }
    qsizetype Position() const { return m_pos; }
    // Fails with "Invalid stream format" unless n more bytes are there.
    void Require(qsizetype n) const;

    void ReadSignature();
    QString ReadShortString();
    ValueTag PeekTag() const;
    ValueTag ReadTag();
    bool EndOfList() const { return PeekTag() == vaNull; }
    void ReadListBegin();
    void ReadListEnd();

    std::int32_t ReadInteger();
    double ReadFloat();
    QString ReadString();
    QString ReadIdent();
    bool ReadBoolean();
    QStringList ReadSet();
    // An integer or an identifier, as a colour property may be either.
    QString ReadIdentOrInteger(std::int32_t& integer, bool& isInteger);

    // Skips one value of any tag (lists and collections with their contents).
    void SkipValue(int depth = 0);

    // Fails at once when count items of at least minBytes bytes each cannot be in the rest.
    void RequireItems(std::int64_t count, qsizetype minBytes) const;

private:
    std::uint8_t Byte();
    std::uint64_t LE(int bytes);
    QByteArrayView Take(qsizetype n);

    const std::uint8_t* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Writes the document as a "TPF0" component stream; sends the progress messages to its host.
// A cell text of a numeric grid that is not a number fails with qel::EConvertError.
QByteArray WriteDataGridStream(const TQELDataGrid& grid);

// Reads a component stream into the grid, through the grid's property writes. Returns 0 when the
// whole stream was read, or the read query (1 to 4) whose reply 1 stopped the read.
// Throws StreamReadError; the grid then holds what was read before the failure. A stored value
// whose cell text would read back as another number, and an SD grid's N that is no whole number
// its cell holds, leave the cell empty; Dropped receives a line for each (DroppedValueLine).
// Stored extents and line widths read within 0 .. 32767 pixels, fixed and set counts within
// bounds, so no arithmetic overflows; a changed count or a second "Cells" after the cells fails.
int ReadDataGridStream(TQELDataGrid& grid, QByteArrayView bytes, QStringList* dropped = nullptr);

// The line of a value left out: the set's name, its cell and the value.
QString DroppedValueLine(const QString& setName, int col, int row, bool setsAreColumns, double value);

// The longest text a value takes in the cells' pattern (sign, 18 whole digits, separator and 14
// decimals); a stored MaxCharacter outside 1 .. this reads as the default 16.
inline constexpr int MostCellCharacters = 34;

} // namespace qel
