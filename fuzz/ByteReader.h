#pragma once

// The bytes of a harness's input read from the front: whole bytes, little-endian words and
// doubles, UTF-8 texts; past the end every byte reads as zero.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool AtEnd() const { return m_pos >= m_size; }
    int Byte() { return AtEnd() ? 0 : m_data[m_pos++]; }
    std::uint64_t Word(int bytes)
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < bytes; ++i)
            bits |= std::uint64_t(Byte()) << (8 * i);
        return bits;
    }
    double Real()
    {
        const std::uint64_t bits = Word(8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // The next n bytes (fewer at the end) as UTF-8.
    QString Utf8(int n)
    {
        QByteArray b;
        for (int i = 0; i < n && !AtEnd(); ++i)
            b.append(char(Byte()));
        return QString::fromUtf8(b);
    }
    std::size_t Position() const { return m_pos; }
    void Seek(std::size_t pos) { m_pos = pos; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace fuzz
