/*
 * Draws through QPainter onto a device that records an enhanced metafile, then parses the bytes
 * back and checks the records. DrawSample supplies a picture with many kinds of drawing; other
 * tests draw a few shapes whose record values can be worked out by hand. Offsets passed to the
 * record accessors count bytes from the start of the record, whose type and size come first.
 * ClipAtEachLine replays the clip records as a reader would, and the last test has an office
 * program render the file, so the result does not rest on this code's own reading of the format.
 */
#include "platform/gui/EmfPaintDevice.h"

#include "common/EmfRecords.h"
#include "common/OfficeRendering.h"
#include "common/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

using qeltest::EmfRecord;

std::vector<EmfRecord> ParseRecords(const QByteArray& bytes)
{
    return qeltest::ParseEmfRecords(bytes);
}

std::vector<EmfRecord> OfType(const std::vector<EmfRecord>& records, quint32 type)
{
    return qeltest::EmfRecordsOfType(records, type);
}

QByteArray DrawSample(int w, int h)
{
    qel::EmfPaintDevice device(w, h);
    QPainter p(&device);
    // Window and viewport are the same, so logical units are device pixels. The shapes keep their
    // fixed coordinates, up to about 520, whatever size is asked for.
    p.setWindow(0, 0, w, h);
    p.setViewport(0, 0, w, h);
    p.fillRect(QRect(0, 0, w, h), Qt::white);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(10, 10, 200, 10);
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    p.drawPolyline(QPolygon({ QPoint(10, 50), QPoint(60, 80), QPoint(120, 40) }));
    p.setBrush(Qt::red);
    p.drawPolygon(QPolygon({ QPoint(200, 200), QPoint(260, 200), QPoint(230, 250) }));
    p.drawRect(QRect(300, 300, 50, 40));
    p.drawEllipse(QRect(400, 300, 30, 30));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    p.setPen(Qt::darkGreen);
    p.drawText(QPoint(50, 400), QStringLiteral("Concentration"));
    p.save();
    p.translate(30, 300);
    p.rotate(-90);
    p.drawText(QPoint(0, 0), QStringLiteral("SD"));
    p.restore();
    // A slanted band is not a rectangle, so it cannot be clipped by a plain box and takes the path
    // form of clipping.
    QPainterPath band;
    band.addPolygon(
        QPolygonF({ QPointF(100, 100), QPointF(300, 120), QPointF(300, 180), QPointF(100, 160) }));
    band.closeSubpath();
    p.setClipPath(band);
    p.setPen(QPen(Qt::gray, 1));
    for (int x = 0; x < 400; x += 8)
        p.drawLine(x, 200, x + 100, 100);
    p.setClipping(false);
    // A second clip, this time from a region, so that both ways of storing a clip occur in the
    // file.
    p.setClipRegion(QRegion(QRect(500, 500, 20, 20)));
    p.drawImage(QPoint(500, 500), QImage(4, 3, QImage::Format_RGB32));
    // The painter ends before the bytes are taken, so that the closing record and the totals in
    // the header cover all that was drawn.
    p.end();
    return device.bytes();
}

TEST(EmfPaintDevice, FileParsesBackWithHeaderFrameAndEndRecord)
{
    const int w = 1650;
    const int h = 1200;
    const QByteArray bytes = DrawSample(w, h);
    ASSERT_GE(bytes.size(), 108);
    const std::vector<EmfRecord> records = ParseRecords(bytes);
    ASSERT_GE(records.size(), 3u);
    const EmfRecord& header = records.front();
    EXPECT_EQ(header.type, 1u);
    EXPECT_EQ(header.size, 108u);
    EXPECT_EQ(header.u32(40), 0x464D4520u); // " EMF"
    EXPECT_EQ(header.u32(44), 0x10000u);
    EXPECT_EQ(header.u32(48), static_cast<quint32>(bytes.size()));
    EXPECT_EQ(header.u32(52), static_cast<quint32>(records.size()));
    // Bounds in device pixels, inclusive.
    EXPECT_EQ(header.i32(8), 0);
    EXPECT_EQ(header.i32(12), 0);
    EXPECT_EQ(header.i32(16), w - 1);
    EXPECT_EQ(header.i32(20), h - 1);
    // Frame in 0.01 mm: the pixels at 96 per inch (1650 / 96 x 2540 = 43656.25).
    EXPECT_EQ(header.i32(24), 0);
    EXPECT_EQ(header.i32(28), 0);
    EXPECT_EQ(header.i32(32), 43656);
    EXPECT_EQ(header.i32(36), 31750);
    // The reference device states the same resolution: pixels / millimetres x 25.4 = 96.
    const double dpiX = header.i32(72) * 25.4 / header.i32(80);
    const double dpiY = header.i32(76) * 25.4 / header.i32(84);
    EXPECT_NEAR(dpiX, 96.0, 1e-9);
    EXPECT_NEAR(dpiY, 96.0, 1e-9);
    EXPECT_EQ(header.u32(100), static_cast<quint32>(header.i32(80)) * 1000); // micrometres

    const EmfRecord& last = records.back();
    EXPECT_EQ(last.type, 14u);
    EXPECT_EQ(last.size, 20u);
    // The closing record repeats its own size in its last four bytes, from 16 to 19, which lets a
    // reader find it from the end of the file.
    EXPECT_EQ(last.u32(16), 20u);
    for (size_t i = 1; i + 1 < records.size(); ++i)
        EXPECT_NE(records[i].type, 14u) << "end of file before the last record";

    // Each type listed has to occur at least once; a type outside the list is not an error, so new
    // kinds of record do not break this test.
    const std::set<quint32> expected { 17, 9, 11, 18, 22, 24, 27, 54, 87, 86, 43, 42, 95, 39, 37, 40, 82, 84,
        59, 60, 67, 75, 81 };
    std::set<quint32> seen;
    for (const EmfRecord& r : records)
        seen.insert(r.type);
    for (quint32 type : expected)
        EXPECT_TRUE(seen.count(type)) << "record type " << type << " missing";
}

TEST(EmfPaintDevice, ObjectsAreCreatedSelectedAndDeletedInTurn)
{
    const QByteArray bytes = DrawSample(800, 600);
    const std::vector<EmfRecord> records = ParseRecords(bytes);
    // The header states the size of the handle table. Slot 0 is reserved for the metafile itself,
    // so created handles run from 1 to one less than this number.
    const quint16 handles = records.front().u16(56);
    std::set<quint32> alive;
    for (const EmfRecord& r : records) {
        if (r.type == 95 || r.type == 39 || r.type == 82) {
            const quint32 h = r.u32(8);
            EXPECT_GT(h, 0u);
            EXPECT_LT(h, handles);
            EXPECT_FALSE(alive.count(h)) << "handle " << h << " created while in use";
            alive.insert(h);
        } else if (r.type == 37) {
            // The high bit marks a stock object, which exists without being created and so is not
            // in the set.
            const quint32 h = r.u32(8);
            EXPECT_TRUE((h & 0x80000000u) || alive.count(h)) << "selecting unknown handle " << h;
        } else if (r.type == 40) {
            // erase gives 1 only for a handle in use, so deleting twice or deleting an unknown
            // handle fails.
            EXPECT_EQ(alive.erase(r.u32(8)), 1u);
        }
    }
    EXPECT_TRUE(alive.empty());
}

TEST(EmfPaintDevice, CoordinatesFollowThePainterMapping)
{
    qel::EmfPaintDevice device(400, 400);
    QPainter p(&device);
    // 100 units across 200 pixels and 100 down 400: x is doubled and y multiplied by 4. The line
    // from (10, 10) to (20, 30) becomes (20, 40) to (40, 120), and the rectangle at 5 with size 10
    // spans 10 to 30 across and 20 to 60 down.
    p.setWindow(0, 0, 100, 100);
    p.setViewport(0, 0, 200, 400);
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(QPoint(10, 10), QPoint(20, 30));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(5, 5, 10, 10));
    QPainterPath clip;
    clip.addRect(QRectF(50, 50, 25, 25));
    p.setClipPath(clip);
    p.drawLine(QPoint(0, 0), QPoint(1, 1));
    p.end();
    const std::vector<EmfRecord> records = ParseRecords(device.bytes());
    const auto moves = OfType(records, 27);
    const auto lines = OfType(records, 54);
    ASSERT_GE(moves.size(), 1u);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(moves[0].i32(8), 20);
    EXPECT_EQ(moves[0].i32(12), 40);
    EXPECT_EQ(lines[0].i32(8), 40);
    EXPECT_EQ(lines[0].i32(12), 120);
    const auto rects = OfType(records, 43);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].i32(8), 10);
    EXPECT_EQ(rects[0].i32(12), 20);
    EXPECT_EQ(rects[0].i32(16), 30);
    EXPECT_EQ(rects[0].i32(20), 60);
    // The clip path is defined in device pixels within a path bracket.
    size_t begin = 0;
    while (begin < records.size() && records[begin].type != 59)
        ++begin;
    ASSERT_LT(begin + 1, records.size());
    const EmfRecord& outline = records[begin + 1];
    ASSERT_EQ(outline.type, 86u);
    EXPECT_EQ(outline.i32(8), 100); // bounds left
    EXPECT_EQ(outline.i32(12), 200); // top
    EXPECT_EQ(outline.i32(16), 150); // right
    EXPECT_EQ(outline.i32(20), 300); // bottom
    const auto select = OfType(records, 67);
    ASSERT_EQ(select.size(), 1u);
    EXPECT_EQ(select[0].u32(8), 5u); // replaces the clip
}

TEST(EmfPaintDevice, TextKeepsItsCharactersFontSizeAndRotation)
{
    qel::EmfPaintDevice device(600, 600);
    QPainter p(&device);
    QFont font(QStringLiteral("Liberation Sans"), 12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(10, 20, 30));
    p.translate(40, 500);
    p.rotate(-90);
    const QString label = QStringLiteral("CV (%)");
    p.drawText(QPoint(0, 0), label);
    // Measured against the device, so it uses the resolution of the metafile, and before end(),
    // while the painter still holds the font.
    const qreal advance = QFontMetricsF(p.font(), &device).horizontalAdvance(label);
    p.end();
    const std::vector<EmfRecord> records = ParseRecords(device.bytes());
    const auto fonts = OfType(records, 82);
    ASSERT_EQ(fonts.size(), 1u);
    // 12 x 96 / 72 = 16. The minus sign says that the height is that of the characters, without
    // the leading inside the line.
    EXPECT_EQ(fonts[0].i32(12), -16); // 12 points at 96 per inch
    EXPECT_EQ(fonts[0].i32(20), 900); // escapement: reading upwards
    EXPECT_EQ(fonts[0].i32(24), 900);
    EXPECT_EQ(fonts[0].i32(28), 700);
    QString face;
    for (int i = 0; i < 32 && fonts[0].u16(40 + 2 * i) != 0; ++i)
        face += QChar(fonts[0].u16(40 + 2 * i));
    // The font asked for is Liberation Sans, but the file has to name Arial.
    EXPECT_EQ(face, QStringLiteral("Arial"));

    const auto colours = OfType(records, 24);
    ASSERT_FALSE(colours.empty());
    // Red sits in the lowest byte: 10 + 20 x 256 + 30 x 65536 = 1971210.
    EXPECT_EQ(colours.back().u32(8), 10u | (20u << 8) | (30u << 16));

    const auto texts = OfType(records, 84);
    ASSERT_EQ(texts.size(), 1u);
    const EmfRecord& t = texts[0];
    EXPECT_EQ(t.i32(36), 40);
    EXPECT_EQ(t.i32(40), 500);
    const quint32 chars = t.u32(44);
    ASSERT_EQ(chars, static_cast<quint32>(label.size()));
    EXPECT_EQ(qeltest::EmfText(t), label);
    // Offset 72 holds where the list of character widths begins, four bytes each. They are whole
    // numbers, so their sum may differ a little from the measured advance; one pixel is allowed.
    qint64 sum = 0;
    for (quint32 i = 0; i < chars; ++i)
        sum += t.i32(static_cast<int>(t.u32(72) + 4 * i));
    EXPECT_NEAR(static_cast<double>(sum), advance, 1.0);
}

TEST(EmfPaintDevice, BackgroundModeIsTransparentBeforeAnyText)
{
    qel::EmfPaintDevice device(100, 100);
    QPainter p(&device);
    p.drawText(QPoint(10, 50), QStringLiteral("x"));
    p.end();
    const std::vector<EmfRecord> records = ParseRecords(device.bytes());
    // Holds the mode set most recently; the first text record decides the test, and what comes
    // later is not looked at.
    bool transparent = false;
    for (const EmfRecord& r : records) {
        if (r.type == 18)
            transparent = r.u32(8) == 1;
        if (r.type == 84) {
            EXPECT_TRUE(transparent);
            return;
        }
    }
    // Reached only when no text was recorded, which must not count as a pass.
    ADD_FAILURE() << "no text record";
}

TEST(EmfPaintDevice, ClipboardOffersMetafileAndPng)
{
    const QByteArray emf = DrawSample(200, 200);
    // A size unlike the 200 by 200 drawing shows that the PNG comes from this image.
    QImage rendering(20, 10, QImage::Format_RGB32);
    rendering.fill(Qt::white);
    qel::SetClipboardMetafile(emf, rendering);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("image/emf")), emf);
    const QImage back = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(back.size(), QSize(20, 10));
}

// The clip a reader holds at each line, from the clip records as the format defines them (no value:
// the whole picture). A copied region must carry no rectangles: some readers take it as no clip.
std::vector<std::optional<QRegion>> ClipAtEachLine(const std::vector<EmfRecord>& records)
{
    std::vector<std::optional<QRegion>> clips;
    std::optional<QRegion> clip;
    for (const EmfRecord& r : records) {
        if (r.type == 75) {
            const quint32 bytes = r.u32(8);
            const quint32 mode = r.u32(12);
            if (bytes == 0) {
                // A clip record without region data takes the clip away, so lines after it get no
                // value.
                EXPECT_EQ(mode, 5u);
                clip.reset();
                continue;
            }
            EXPECT_EQ(mode, 1u) << "a region copied in";
            EXPECT_EQ(r.u32(16), 32u);
            EXPECT_EQ(r.u32(20), 1u);
            const quint32 count = r.u32(24);
            // 32 bytes of region header and 16 for each rectangle; the record's own fields take 16
            // more, so the first rectangle is at 48.
            EXPECT_EQ(bytes, 32 + 16 * count);
            QRegion region;
            for (quint32 i = 0; i < count; ++i) {
                const int at = static_cast<int>(48 + 16 * i);
                // Right and bottom are exclusive in the file, while a QRect built from two points
                // includes both, hence the minus one: 100 to 300 becomes 100 to 299.
                region
                    += QRect(QPoint(r.i32(at), r.i32(at + 4)), QPoint(r.i32(at + 8) - 1, r.i32(at + 12) - 1));
            }
            clip = clip ? clip->intersected(region) : region;
        } else if (r.type == 54) {
            clips.push_back(clip);
        }
    }
    return clips;
}

TEST(EmfPaintDevice, RegionClipsReadTheSameInEveryReader)
{
    const QRegion twoBoxes = QRegion(QRect(50, 100, 100, 100)) + QRegion(QRect(250, 100, 100, 100));
    struct Row {
        const char* name;
        std::function<void(QPainter&)> clip;
        QRegion expected; // of the picture, 400 x 300
    } rows[] = {
        { "rectangle", [](QPainter& p) { p.setClipRect(QRect(100, 100, 200, 100)); },
            QRegion(100, 100, 200, 100) },
        { "two boxes", [&](QPainter& p) { p.setClipRegion(twoBoxes); }, twoBoxes },
        { "intersected",
            [](QPainter& p) {
                // 100..300 and 150..450 overlap in 150..300 across, 100..200 and 50..130 in
                // 100..130 down: 150 wide and 30 high.
                p.setClipRect(QRect(100, 100, 200, 100));
                p.setClipRect(QRect(150, 50, 300, 80), Qt::IntersectClip);
            },
            QRegion(150, 100, 150, 30) },
        { "translated",
            [](QPainter& p) {
                p.translate(30, 40);
                p.setClipRect(QRect(10, 10, 50, 60));
            },
            QRegion(40, 50, 50, 60) },
        { "empty",
            [](QPainter& p) {
                p.setClipRect(QRect(0, 0, 10, 10));
                p.setClipRect(QRect(50, 50, 10, 10), Qt::IntersectClip);
            },
            QRegion() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qel::EmfPaintDevice device(400, 300);
        QPainter p(&device);
        row.clip(p);
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(QPoint(-40, 150), QPoint(400, 150));
        p.setClipping(false);
        p.drawLine(QPoint(0, 0), QPoint(10, 10));
        p.end();
        const std::vector<std::optional<QRegion>> clips = ClipAtEachLine(ParseRecords(device.bytes()));
        ASSERT_EQ(clips.size(), 2u);
        // An empty clip is a value with an empty region; no value would mean no clip at all.
        ASSERT_TRUE(clips[0].has_value());
        EXPECT_EQ(clips[0]->intersected(QRect(0, 0, 400, 300)), row.expected);
        EXPECT_FALSE(clips[1].has_value()) << "the clip switched off still holds";
    }
}

TEST(EmfPaintDevice, OfficeRendersNothingOutsideTheClip)
{
    const QString soffice = qeltest::OfficeRenderer();
    if (soffice.isEmpty())
        GTEST_SKIP() << "no soffice to render the metafile";
    const int W = 400, H = 300;
    const QRect box(100, 100, 200, 100);
    qel::EmfPaintDevice device(W, H);
    QPainter p(&device);
    p.fillRect(QRect(0, 0, W, H), Qt::white);
    p.setPen(QPen(QColor(0, 160, 0), 2));
    p.drawRect(QRect(1, 1, W - 3, H - 3)); // the picture's frame, unclipped
    p.setClipRect(box);
    p.setPen(QPen(Qt::red, 6));
    p.drawLine(0, 150, W, 150);
    p.setBrush(Qt::blue);
    p.setPen(Qt::NoPen);
    p.drawRect(20, 120, W - 40, 20);
    p.drawEllipse(QRect(0, 0, 120, 120));
    p.setClipRect(QRect(0, 0, 10, 10));
    p.setClipRect(QRect(50, 50, 10, 10), Qt::IntersectClip);
    p.setPen(QPen(Qt::magenta, 6));
    p.drawLine(0, 250, W, 250);
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 6));
    p.drawLine(20, 270, W - 20, 270);
    p.end();
    qeltest::ScratchFolder scratch;
    const QString file = scratch.file(QStringLiteral("clip.emf"));
    {
        // The inner block closes the file, so all bytes are written out before the renderer opens
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(device.bytes()), device.bytes().size());
    }
    const QImage png = qeltest::RenderWithOffice(soffice, file, scratch);
    ASSERT_FALSE(png.isNull());
    // The frame gives where the picture landed and its scale.
    QRect frame;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const QColor c = png.pixelColor(x, y);
            if (c.green() > 100 && c.red() < 80 && c.blue() < 80)
                frame |= QRect(x, y, 1, 1);
        }
    // Too small a frame means it was not found, and the scales below would be useless.
    ASSERT_GT(frame.width(), W / 2);
    const double sx = frame.width() / double(W), sy = frame.height() / double(H);
    // Three pixels of slack on each side allow for rounding and smoothed edges. At scale 1 with
    // the frame at 0, the box from 100 to 299 across becomes 97 to 302.
    const QRect inside(frame.left() + qRound(box.left() * sx) - 3, frame.top() + qRound(box.top() * sy) - 3,
        qRound(box.width() * sx) + 6, qRound(box.height() * sy) + 6);
    int in = 0, out = 0, cleared = 0, after = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const QColor c = png.pixelColor(x, y);
            const bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
            const bool blue = c.blue() > 150 && c.red() < 100 && c.green() < 100;
            if (red || blue)
                (inside.contains(x, y) ? in : out) += 1;
            cleared += c.red() > 150 && c.blue() > 150 && c.green() < 100;
            // Pure red and blue have a lightness of 127 and the frame's green 80, so of the
            // colours drawn only black is this dark.
            after += c.lightness() < 60;
        }
    // Without this, a blank rendering would pass the two checks that follow.
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0) << "drawn outside the clip rectangle";
    EXPECT_EQ(cleared, 0) << "drawn under an empty clip";
    EXPECT_GT(after, 100) << "nothing drawn once the clip was switched off";
}

} // namespace
