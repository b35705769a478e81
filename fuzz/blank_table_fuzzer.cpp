// libFuzzer target: the blank-specimen import from a database table. The bytes build the table
// as the database reader hands it over (field names and kinds, records of numbers, texts and
// Nulls); any table gives the read work area, an abort or a message.
#include "BlankWorkChecks.h"
#include "ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A text of up to 23 bytes, its length first.
QString Text(fuzz::ByteReader& in)
{
    return in.Utf8(in.Byte() % 24);
}

} // namespace

// Byte 0 the options, byte 1 the field count, then per field its kinds and name, then the
// records: per value a kind byte (Null, number, text) and the value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qel::lob;
    fuzz::ByteReader in(data, size);
    const int mode = in.Byte();
    BlankDBOptions o;
    o.Table = QStringLiteral("Blanks");
    o.DFType = (mode & 1) ? QStringLiteral("S") : QStringLiteral("D");
    o.SetsDown = mode & 2;
    o.ReadNames = mode & 4;
    o.SDOrder = (mode & 8) ? QStringLiteral("312") : QStringLiteral("123");
    BlankDBTable t;
    const int fields = in.Byte() % 16 + 1;
    for (int f = 0; f < fields; ++f) {
        const int kind = in.Byte();
        t.Numeric.push_back(kind & 1);
        t.Nameable.push_back(kind & 2);
        t.FieldNames << Text(in);
    }
    while (!in.AtEnd() && t.Records.size() < 2000) {
        std::vector<QVariant> record;
        for (int f = 0; f < fields; ++f) {
            const int kind = in.Byte() % 4;
            if (kind == 0)
                record.emplace_back();
            else if (kind == 3)
                record.emplace_back(Text(in));
            else if (kind == 2)
                record.emplace_back(double(static_cast<std::int8_t>(in.Byte())) / 16.0);
            else
                record.emplace_back(in.Real());
        }
        t.Records.push_back(std::move(record));
    }
    const BlankLimits limits { -0.025, -0.025, 0.5 };
    BlankWork w;
    QString warning;
    const ParseOutcome outcome = ParseBlankTable(t, o, limits, w, warning);
    if (outcome.End == ParseEnd::Message)
        fuzz::Check(!outcome.Text.isEmpty(), "a message says something");
    if (outcome.End == ParseEnd::Read)
        fuzz::CheckBlankWork(w, limits);
    return 0;
}
