/*
 * Cuts the bytes of an enhanced metafile into records and replays them to find which colours its
 * shapes, lines and texts were drawn in. ReadEmfDrawing handles a whole picture: ParseEmfRecords
 * splits it, then one pass in file order tracks the current pen, brush and text colour, since a
 * selection affects only the records after it. The totals land in an EmfDrawing, whose helpers
 * answer zero for a type or colour that did not occur. Malformed input is reported through gtest
 * expectations, so the parsing belongs inside a running test.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Reading back the enhanced metafiles the program writes: records, their texts and what each
// drawing record was drawn with.
namespace qeltest {

// Records of other types are still kept and counted, because EmfRecord holds the type as a plain
// number.
enum EmfType : quint32 {
    EmfHeader = 1,
    EmfPolygon = 3,
    EmfPolyline = 4,
    EmfEof = 14,
    EmfSetTextColor = 24,
    EmfMoveTo = 27,
    EmfSelectObject = 37,
    EmfCreateBrush = 39,
    EmfDeleteObject = 40,
    EmfEllipse = 42,
    EmfRectangle = 43,
    EmfLineTo = 54,
    EmfBeginPath = 59,
    EmfStretchDIBits = 81,
    EmfCreateFont = 82,
    EmfTextOut = 84,
    EmfPolygon16 = 86,
    EmfPolyline16 = 87,
    EmfPolyPolygon16 = 91,
    EmfCreatePen = 95,
};

struct EmfRecord {
    quint32 type = 0;
    quint32 size = 0;
    QByteArray bytes; // the whole record

    // Offsets count from the start of the record, type and size included, so the first field after
    // those two is at 8. The caller must keep the offset plus the width read within bytes.
    quint32 u32(int offset) const { return qFromLittleEndian<quint32>(bytes.constData() + offset); }
    qint32 i32(int offset) const { return qFromLittleEndian<qint32>(bytes.constData() + offset); }
    qint16 i16(int offset) const { return qFromLittleEndian<qint16>(bytes.constData() + offset); }
    quint16 u16(int offset) const { return qFromLittleEndian<quint16>(bytes.constData() + offset); }
};

// Splits EMF bytes into records, failing the test on a record that overruns the file.
inline std::vector<EmfRecord> ParseEmfRecords(const QByteArray& bytes)
{
    std::vector<EmfRecord> records;
    qsizetype pos = 0;
    while (pos + 8 <= bytes.size()) {
        EmfRecord r;
        r.type = qFromLittleEndian<quint32>(bytes.constData() + pos);
        r.size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        EXPECT_GE(r.size, 8u) << "record " << records.size();
        EXPECT_EQ(r.size % 4, 0u) << "record " << records.size() << " type " << r.type;
        EXPECT_LE(pos + r.size, bytes.size());
        // The expectations above do not leave the function, so this stops the walk. A size of 0
        // would otherwise leave pos where it is and loop forever.
        if (r.size < 8 || pos + r.size > bytes.size())
            break;
        r.bytes = bytes.mid(pos, r.size);
        records.push_back(r);
        pos += r.size;
    }
    // Fails after the break above, and also when 1 to 7 bytes are left over, too few for another
    // type and size.
    EXPECT_EQ(pos, bytes.size());
    return records;
}

inline std::vector<EmfRecord> EmfRecordsOfType(const std::vector<EmfRecord>& records, quint32 type)
{
    std::vector<EmfRecord> out;
    for (const EmfRecord& r : records)
        if (r.type == type)
            out.push_back(r);
    return out;
}

// The characters of an EMR_EXTTEXTOUTW record.
inline QString EmfText(const EmfRecord& t)
{
    QString text;
    // The character count is at 44 and the byte offset of the string, from the start of the
    // record, at 48. With an offset of 76, the third character (i = 2) is read at 80.
    const quint32 chars = t.u32(44);
    for (quint32 i = 0; i < chars; ++i)
        text += QChar(t.u16(static_cast<int>(t.u32(48) + 2 * i)));
    return text;
}

inline QColor FromColorRef(quint32 ref)
{
    // Red is in the lowest byte, the reverse of QRgb: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// What a metafile draws, in the pen, brush and text colours selected at each drawing record.
struct EmfDrawing {
    std::vector<EmfRecord> records;
    QStringList texts;
    std::map<quint32, int> counts; // records by type
    std::map<QRgb, int> polylineColours; // by pen colour
    std::map<QRgb, int> lineColours; // separate lines, by pen colour
    // An ellipse is counted here and again in ellipseColours, so the two maps overlap.
    std::map<QRgb, int> fillColours; // polygons, ellipses and rectangles, by brush colour
    std::map<QRgb, int> textColours;
    std::map<QRgb, int> ellipseColours; // by pen colour

    int count(quint32 type) const
    {
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    int polylines() const { return count(EmfPolyline) + count(EmfPolyline16); }
    // A poly-polygon record adds one, however many polygons it holds.
    int polygons() const { return count(EmfPolygon) + count(EmfPolygon16) + count(EmfPolyPolygon16); }
    int ellipses() const { return count(EmfEllipse); }
    int lines() const { return count(EmfLineTo); }
    static int Of(const std::map<QRgb, int>& m, const QColor& c)
    {
        // The stored keys are opaque, so the alpha of c is overridden and plays no part in the
        // match.
        const auto it = m.find(c.rgb() | 0xFF000000u);
        return it == m.end() ? 0 : it->second;
    }
};

inline EmfDrawing ReadEmfDrawing(const QByteArray& bytes)
{
    EmfDrawing d;
    d.records = ParseEmfRecords(bytes);
    std::map<quint32, QRgb> pens, brushes;
    // Black pen, white brush and black text hold until a record changes them, as in a new device
    // context.
    QRgb pen = 0xFF000000u, brush = 0xFFFFFFFFu, text = 0xFF000000u;
    for (const EmfRecord& r : d.records) {
        ++d.counts[r.type];
        switch (r.type) {
        case EmfCreatePen: // a handle is used again once deleted
            pens[r.u32(8)] = FromColorRef(r.u32(40)).rgb();
            brushes.erase(r.u32(8));
            break;
        case EmfCreateBrush:
            brushes[r.u32(8)] = FromColorRef(r.u32(16)).rgb();
            // Pens are looked up first on selection, so a pen left under this handle would hide
            // the new brush and change the pen colour instead.
            pens.erase(r.u32(8));
            break;
        case EmfSelectObject: {
            const quint32 h = r.u32(8);
            // The colour is copied here, so it stays current even if the handle is later given to
            // another object. A handle in neither table changes nothing.
            if (pens.count(h))
                pen = pens[h];
            else if (brushes.count(h))
                brush = brushes[h];
            break;
        }
        case EmfSetTextColor:
            text = FromColorRef(r.u32(8)).rgb();
            break;
        case EmfPolyline:
        case EmfPolyline16:
            ++d.polylineColours[pen];
            break;
        case EmfLineTo:
            ++d.lineColours[pen];
            break;
        case EmfEllipse:
            ++d.ellipseColours[pen];
            ++d.fillColours[brush];
            break;
        case EmfPolygon:
        case EmfPolygon16:
        case EmfPolyPolygon16:
        case EmfRectangle:
            ++d.fillColours[brush];
            break;
        case EmfTextOut:
            d.texts << EmfText(r);
            ++d.textColours[text];
            break;
        default:
            break;
        }
    }
    return d;
}

} // namespace qeltest
